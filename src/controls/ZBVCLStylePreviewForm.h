#pragma once

// A real miniature window (menu, tabs, edits, buttons, a ticked box) drawn in the Qt style
// and palette of a registered style other than the active one, so that several styles show
// side by side. Qt sets a style per widget, not per tree: the preview sets it on each of
// its widgets.

#include "Forms.h"

#include <QStringList>

class QMenuBar;
class TButton;
class TCheckBox;
class TEdit;
class TTabControl;

namespace Vcl {
class TMainMenu;
class TMenuItem;
} // namespace Vcl

class TZBVCLPreviewForm : public TForm
{
    Q_OBJECT

public:
    explicit TZBVCLPreviewForm(TComponentCore *owner);

    // The registered style the preview is drawn in; the system style when none is set.
    QString CustomStyle() const { return m_customStyle; }
    void SetCustomStyle(const QString &styleName);
    // One text per line, in the order menus (4), plain edit, button at rest, hot, pressed,
    // disabled, "required" edit, "read-only" edit, check box, tabs (3); missing lines keep
    // the current text.
    void SetCaptions(const QString &ACaptions);
    // Gives the preview's widgets the style, then shows it.
    void FormShow(QObject *Sender);

    QString FButtonNormalCaption = QStringLiteral("Normal");
    QString FButtonHotCaption = QStringLiteral("Hot");
    QString FButtonPressedCaption = QStringLiteral("Pressed");

    Vcl::TMainMenu *MainMenu = nullptr;
    Vcl::TMenuItem *FMenu1 = nullptr;
    Vcl::TMenuItem *FMenu2 = nullptr;
    Vcl::TMenuItem *FMenu3 = nullptr;
    Vcl::TMenuItem *FMenu4 = nullptr;
    TTabControl *TabControl = nullptr;
    TEdit *FNormalTextEdit = nullptr;
    TEdit *FRequiredTextEdit = nullptr;
    TEdit *FReadOnlyTextEdit = nullptr;
    TButton *FButtonNormal = nullptr;
    TButton *FButtonDisabled = nullptr;
    TCheckBox *CheckBox = nullptr;

    // A preview never closes on its own.
    bool CloseQuery() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenu();
    void BuildSamples();
    void ApplyCustomStyle();

    QString m_customStyle;
    // The style the widgets carry now: applying it again would only cost time.
    QString m_appliedStyle;
    QMenuBar *m_menuBar = nullptr;
};
