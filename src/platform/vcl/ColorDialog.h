#pragma once

// The colour dialog: a start colour, the user's custom colours (the original's
// "ColorA=RRGGBB" lines, up to sixteen) and whether any colour may be mixed. It runs
// through a process-wide executor, QColorDialog by default, that tests replace to answer it.

#include "Classes.h"
#include "Colors.h"

#include <QStringList>

#include <functional>

enum TColorDialogOption : unsigned {
    cdFullOpen = 0x1,
    cdPreventFullOpen = 0x2,
    cdShowHelp = 0x4,
    cdSolidColor = 0x8,
    cdAnyColor = 0x10,
};
Q_DECLARE_FLAGS(TColorDialogOptions, TColorDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TColorDialogOptions)

struct TColorDialogRequest
{
    QString Title;
    TColor Color = clBlack;
    // The custom colours in the dialog's order, as RGB colours.
    QList<TColor> CustomColors;
};

struct TColorDialogAnswer
{
    bool Accepted = false;
    TColor Color = clBlack;
};

using TColorDialogExecutor = std::function<TColorDialogAnswer(const TColorDialogRequest &Request)>;
// Puts an executor in place of QColorDialog; an empty one brings QColorDialog back.
void SetColorDialogExecutor(TColorDialogExecutor executor);

class TColorDialog : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)

public:
    Q_INVOKABLE explicit TColorDialog(TComponentCore *owner = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }
    // "ColorA=FF0000" to "ColorP=...": the letter is the place, the value six hexadecimal
    // digits, blue first as the original writes them. Other lines are ignored.
    QStringList CustomColors() const { return m_customColors; }
    void SetCustomColors(const QStringList &lines) { m_customColors = lines; }
    TColorDialogOptions Options() const { return m_options; }
    void SetOptions(TColorDialogOptions options) { m_options = options; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // Shows the dialog; on OK takes the chosen colour and answers true.
    bool Execute();

private:
    TColor m_color = clBlack;
    QStringList m_customColors;
    TColorDialogOptions m_options;
    QString m_title;
};
