#pragma once

// The tool bar and its buttons. A button is placed on the bar like any control (owner
// first, then SetParent(bar)); the bar lines its visible buttons up from the left in the
// order they came, separators and dividers as narrow gaps. A button linked to an action
// shows its caption, hint, state, picture and check mark and runs it when clicked.

#include "Menus.h"

#include <QToolButton>

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };

class TToolButton;

class TToolBar : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)

public:
    Q_INVOKABLE explicit TToolBar(TComponentCore *owner = nullptr);
    ~TToolBar() override;

    // The buttons in the bar's order, hidden ones included.
    int ButtonCount() const;
    // EListError outside 0..ButtonCount - 1.
    TToolButton *Buttons(int index) const;

    bool ShowCaptions() const { return m_showCaptions; }
    void SetShowCaptions(bool value);
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int width);
    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int height);
    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *images);

    // Places the buttons again (a button changed its style, caption or visibility).
    void ArrangeButtons();

protected:
    bool event(QEvent *event) override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    std::vector<TToolButton *> ButtonList() const;
    void RefreshButtons();

    bool m_showCaptions = false;
    int m_buttonWidth = 23;
    int m_buttonHeight = 22;
    TImageList *m_images = nullptr;
    bool m_arranging = false;
};

class TToolButton : public TControlOf<QToolButton>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Style READ StyleValue WRITE SetStyleValue)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)

public:
    Q_INVOKABLE explicit TToolButton(TComponentCore *owner = nullptr);
    ~TToolButton() override;

    TToolButtonStyle Style() const { return m_style; }
    void SetStyle(TToolButtonStyle style);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // Pressed in: the check mark of a check button.
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    // The menu a drop-down button opens from its arrow.
    Vcl::TPopupMenu *DropdownMenu() const { return m_dropdownMenu; }
    void SetDropdownMenu(Vcl::TPopupMenu *menu);
    TToolBar *ToolBar() const;
    // The position on the bar; -1 off a bar.
    int Index() const;

    void Click() override;
    // Shows the bar's settings: picture, text beside it, size.
    void RefreshLook();

protected:
    QString GetCaptionText() const override { return m_buttonCaption; }
    void SetCaptionText(const QString &caption) override;
    std::unique_ptr<TActionLink> CreateActionLink() override;
    void Notification(TComponentCore *component, TOperation operation) override;
    // Showing or hiding moves the buttons after it.
    bool event(QEvent *event) override;

private:
    class TToolButtonActionLink;

    int StyleValue() const { return m_style; }
    void SetStyleValue(int style) { SetStyle(TToolButtonStyle(style)); }
    void ArrangeBar();

    TToolButtonStyle m_style = tbsButton;
    int m_imageIndex = -1;
    QString m_buttonCaption;
    Vcl::TPopupMenu *m_dropdownMenu = nullptr;
};
