#pragma once

// The font dialog: the user picks a family, size, styles and colour starting from Font,
// and on OK Font takes the choice. The dialog runs through a process-wide executor,
// QFontDialog by default, that tests replace to answer it.

#include "Classes.h"
#include "Fonts.h"

#include <QStringList>

#include <functional>

// What the font dialog is asked to show, and what the user chose.
struct TFontDialogRequest
{
    QString Title;
    TFont Font;
};

struct TFontDialogAnswer
{
    bool Accepted = false;
    TFont Font;
};

using TFontDialogExecutor = std::function<TFontDialogAnswer(const TFontDialogRequest &Request)>;
// Puts an executor in place of QFontDialog; an empty one brings QFontDialog back.
void SetFontDialogExecutor(TFontDialogExecutor executor);

class TFontDialog : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    Q_INVOKABLE explicit TFontDialog(TComponentCore *owner = nullptr);

    TFont &Font() { return m_font; }
    const TFont &Font() const { return m_font; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // Shows the dialog; on OK Font takes the chosen font and the answer is true.
    bool Execute();

private:
    TFont m_font;
    QString m_title;
};

// The names of the fonts the screen offers: the desktop's font families, sorted
// without regard to case.
QStringList ScreenFontNames();
