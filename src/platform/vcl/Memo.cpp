/*
 * Presents the text of a plain text edit as a list of lines and sets up the memo around it. No
 * lines are stored: Put, Insert and Delete split the current text, change that copy and write the
 * whole text back, which also resets the undo history and reaches OnChange through textChanged.
 */
#include "Memo.h"

#include "FileDrop.h"

QStringList TMemoStrings::Lines() const
{
    const QString text = m_edit.toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\n\n" splits into "a", "" and "", and two lines remain: only one closing break is ignored.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TMemoStrings::SetLines(const QStringList &lines)
{
    m_edit.setPlainText(lines.join(QLatin1Char('\n')));
}

QString TMemoStrings::Get(int index) const
{
    const QStringList lines = Lines();
    if (index < 0 || index >= lines.size())
        IndexError(index);
    return lines.at(index);
}

void TMemoStrings::Put(int index, const QString &text)
{
    QStringList lines = Lines();
    if (index < 0 || index >= lines.size())
        IndexError(index);
    lines[index] = text;
    SetLines(lines);
}

void TMemoStrings::Insert(int index, const QString &text)
{
    QStringList lines = Lines();
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > lines.size())
        IndexError(index);
    lines.insert(index, text);
    SetLines(lines);
}

void TMemoStrings::Delete(int index)
{
    QStringList lines = Lines();
    if (index < 0 || index >= lines.size())
        IndexError(index);
    lines.removeAt(index);
    SetLines(lines);
}

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    // Dropped files can also offer themselves as text, which the base class would accept, so they
    // are turned down first.
    if (!DroppedFilePaths(*source).isEmpty())
        return false;
    return QPlainTextEdit::canInsertFromMimeData(source);
}

TMemo::TMemo(TComponentCore *owner) : TControlOf<QPlainTextEdit>(owner)
{
    SetBevelOuter(bvLowered);
    SetBevelInner(bvRaised);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    SetBounds(0, 0, 185, 89);
}

void TMemo::SetWordWrap(bool value)
{
    setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::FrameChanged()
{
    setFrameShape(FrameBorderStyle() != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
}
