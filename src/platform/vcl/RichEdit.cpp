/*
 * Maps the control's properties onto a QTextEdit and its document. The attribute objects and the
 * line list hold no text or format of their own: their calls read the selection or the document
 * afresh and write back through a cursor, the default font or the palette. Indents change between
 * whole points and document pixels on the way. Loading picks RTF or plain text from the PlainText
 * switch and the content, then clears the undo history and the modified mark. Saving goes by the
 * switch alone, so a plain text loaded with the switch off is written as RTF.
 */
#include "RichEdit.h"

#include "ExceptionGuard.h"
#include "FileDrop.h"
#include "Printers.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "Streams.h"
#include "TextFiles.h"

#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The ruler's points of an indent, and back to the document's pixels.
constexpr qreal PixelsPerPoint = qreal(ScreenPixelsPerInch) / 72;

// Rounds to the nearest point, so that an indent set in whole points reads back unchanged: at 96
// pixels an inch, 7 points are 9.33 pixels and come back as 7.
int PixelsToIndentPoints(qreal pixels)
{
    return int(std::lround(pixels / PixelsPerPoint));
}

qreal IndentPointsToPixels(int points)
{
    return points * PixelsPerPoint;
}

// Looks in the family list first, then in the single-family property for formats that carry just
// that. Empty when neither is set; Name() then answers with the document's default family.
QString FirstFamily(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return format.property(QTextFormat::FontFamily).toString();
}

TFontStyles StylesOf(const QTextCharFormat &format)
{
    TFontStyles styles;
    // Weights from DemiBold up count as bold. SetStyle() writes Bold or Normal, so a style read
    // and set again turns 600 into 700.
    styles.setFlag(fsBold, format.fontWeight() >= QFont::DemiBold);
    styles.setFlag(fsItalic, format.fontItalic());
    styles.setFlag(fsUnderline, format.fontUnderline());
    styles.setFlag(fsStrikeOut, format.fontStrikeOut());
    return styles;
}

// The first and the last paragraph the selection touches, each changed in one undo step.
void ForEachSelectedBlock(QTextEdit &edit, const std::function<void(QTextCursor &, const QTextBlock &)> &change)
{
    const QTextCursor selection = edit.textCursor();
    QTextDocument *document = edit.document();
    // Without a selection both ends lie in the caret's paragraph, which is then the one changed. A
    // selection that ends at the very start of a paragraph counts that paragraph in.
    const QTextBlock last = document->findBlock(selection.selectionEnd());
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->findBlock(selection.selectionStart()); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        change(cursor, block);
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TTextAttributes

QTextCharFormat TTextAttributes::Format() const
{
    if (m_type == atDefaultText) {
        QTextCharFormat format;
        // FontPropertiesAll writes each font property into the format, so that Merge() can turn
        // the merged format back into a complete font.
        format.setFont(m_edit.document()->defaultFont(), QTextCharFormat::FontPropertiesAll);
        format.setForeground(m_edit.palette().color(QPalette::Text));
        return format;
    }
    QTextCursor cursor = m_edit.textCursor();
    if (!cursor.hasSelection())
        return m_edit.currentCharFormat();
    // A cursor's format is that of the character before it: the selection's first one.
    cursor.setPosition(cursor.selectionStart());
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

void TTextAttributes::Merge(const QTextCharFormat &format)
{
    if (m_type == atSelected) {
        m_edit.mergeCurrentCharFormat(format);
        return;
    }
    // The default text's format lives in two places, the document's font and the palette's text
    // colour. The change is laid over the present values first, so what the caller left out stays
    // as it was.
    QTextCharFormat merged = Format();
    merged.merge(format);
    m_edit.document()->setDefaultFont(merged.font());
    QPalette palette = m_edit.palette();
    palette.setColor(QPalette::Text, merged.foreground().color());
    m_edit.setPalette(palette);
}

QString TTextAttributes::Name() const
{
    const QString family = FirstFamily(Format());
    return family.isEmpty() ? m_edit.document()->defaultFont().family() : family;
}

void TTextAttributes::SetName(const QString &name)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QtFontFamily(name)});
    Merge(format);
}

int TTextAttributes::Size() const
{
    // A format that sets no size gives 0, and its text shows in the default size. That fallback
    // relies on PointSizedDefaultFont(), since pointSizeF() is -1 for a font sized in pixels. Half
    // sizes round up: 8.5 reads as 9.
    qreal points = Format().fontPointSize();
    if (points <= 0)
        points = m_edit.document()->defaultFont().pointSizeF();
    return int(std::lround(points));
}

void TTextAttributes::SetSize(int points)
{
    QTextCharFormat format;
    format.setFontPointSize(std::max(1, points));
    Merge(format);
}

TFontStyles TTextAttributes::Style() const
{
    return StylesOf(Format());
}

void TTextAttributes::SetStyle(TFontStyles style)
{
    QTextCharFormat format;
    // The absent styles are written as off, since a merge leaves alone whatever the format does
    // not mention: setting italic on bold text has to clear the bold.
    format.setFontWeight(style.testFlag(fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.testFlag(fsItalic));
    format.setFontUnderline(style.testFlag(fsUnderline));
    format.setFontStrikeOut(style.testFlag(fsStrikeOut));
    Merge(format);
}

TColor TTextAttributes::Color() const
{
    const QTextCharFormat format = Format();
    // Text without a foreground brush is painted in the palette's text colour, so that colour is
    // the answer; the colour of an unset brush would read as black.
    if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
        return QColorToColor(m_edit.palette().color(QPalette::Text));
    return QColorToColor(format.foreground().color());
}

void TTextAttributes::SetColor(TColor color)
{
    QTextCharFormat format;
    format.setForeground(ColorToQColor(color, m_edit.palette()));
    Merge(format);
}

void TTextAttributes::Assign(const TFont &font)
{
    // One format merged once makes a single change of the text, where calling the four setters
    // would make four.
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QtFontFamily(font.Name())});
    format.setFontPointSize(std::max(1, font.Size()));
    format.setFontWeight(font.Style().testFlag(fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.Style().testFlag(fsItalic));
    format.setFontUnderline(font.Style().testFlag(fsUnderline));
    format.setFontStrikeOut(font.Style().testFlag(fsStrikeOut));
    format.setForeground(ColorToQColor(font.Color(), m_edit.palette()));
    Merge(format);
}

void TTextAttributes::AssignTo(TFont &font) const
{
    font.SetName(Name());
    font.SetSize(Size());
    font.SetStyle(Style());
    font.SetColor(Color());
}

// ---------------------------------------------------------------------------------------
// TParaAttributes

QTextBlockFormat TParaAttributes::Format() const
{
    const QTextCursor cursor = m_edit.textCursor();
    // The start of the selection, not the caret, picks the paragraph, so the answer is the same
    // whichever way the selection was dragged.
    return m_edit.document()->findBlock(cursor.selectionStart()).blockFormat();
}

void TParaAttributes::Merge(const QTextBlockFormat &format)
{
    // Changes just the properties set in the format, in each selected paragraph. That suits
    // alignment and right indent; the first and left indents are worked out from each paragraph's
    // old values and go through ForEachSelectedBlock().
    m_edit.textCursor().mergeBlockFormat(format);
}

TAlignment TParaAttributes::Alignment() const
{
    // Justified text matches neither test below and reads as taLeftJustify.
    const Qt::Alignment horizontal = Format().alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        return taRightJustify;
    if (horizontal & Qt::AlignHCenter)
        return taCenter;
    return taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment alignment)
{
    // Indexed by the enum's value, so the entries must keep the order left, right, centre.
    static constexpr Qt::Alignment Horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    QTextBlockFormat format;
    format.setAlignment(Horizontal[alignment]);
    Merge(format);
}

int TParaAttributes::FirstIndent() const
{
    // Qt's left margin places all the lines and the text indent shifts the first one from there. A
    // margin of 48 and an indent of -24 pixels put the first line at 24 pixels, 18 points at 96
    // pixels an inch.
    const QTextBlockFormat format = Format();
    return PixelsToIndentPoints(format.leftMargin() + format.textIndent());
}

int TParaAttributes::LeftIndent() const
{
    // The sign turns because Qt measures the first line from the others, and this property the
    // others from the first: a text indent of -24 pixels is a left indent of +24.
    return PixelsToIndentPoints(-Format().textIndent());
}

int TParaAttributes::RightIndent() const
{
    return PixelsToIndentPoints(Format().rightMargin());
}

// Each paragraph keeps the indent that is not set.
void TParaAttributes::SetFirstIndent(int points)
{
    ForEachSelectedBlock(m_edit, [points](QTextCursor &cursor, const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        // Moves the margin and leaves the text indent, so all lines shift together. For 36 points
        // (48 pixels at 96 an inch) and a text indent of -24, the margin becomes 72 and the first
        // line stands at 48.
        format.setLeftMargin(IndentPointsToPixels(points) - format.textIndent());
        // Replaces the paragraph's whole format, which is why the change starts from a copy of it:
        // alignment and tab stops would be lost with a fresh one.
        cursor.setBlockFormat(format);
    });
}

void TParaAttributes::SetLeftIndent(int points)
{
    ForEachSelectedBlock(m_edit, [points](QTextCursor &cursor, const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        // Taken before either part changes, because the first line must stay where it is. With
        // margin 48, indent -24 and a new left indent of 48 pixels, first is 24, the indent
        // becomes -48 and the margin 72: the first line is still at 24.
        const qreal first = format.leftMargin() + format.textIndent();
        format.setTextIndent(-IndentPointsToPixels(points));
        format.setLeftMargin(first + IndentPointsToPixels(points));
        cursor.setBlockFormat(format);
    });
}

void TParaAttributes::SetRightIndent(int points)
{
    QTextBlockFormat format;
    format.setRightMargin(IndentPointsToPixels(points));
    Merge(format);
}

TNumberingStyle TParaAttributes::Numbering() const
{
    const QTextCursor cursor = m_edit.textCursor();
    // Any list counts as bullets, the numbered ones read from RTF included, as TNumberingStyle has
    // no value for them.
    return m_edit.document()->findBlock(cursor.selectionStart()).textList() ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle numbering)
{
    if (numbering == nsNone) {
        ForEachSelectedBlock(m_edit, [](QTextCursor &, const QTextBlock &block) {
            if (QTextList *list = block.textList())
                list->remove(block);
        });
        return;
    }
    // One list for the whole selection, so that its paragraphs number on.
    QTextList *bullets = nullptr;
    ForEachSelectedBlock(m_edit, [&bullets](QTextCursor &cursor, const QTextBlock &block) {
        // A paragraph already in a list, bulleted or numbered, stays in that list.
        if (block.textList())
            return;
        if (bullets) {
            bullets->add(block);
            return;
        }
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(1);
        bullets = cursor.createList(format);
    });
}

// ---------------------------------------------------------------------------------------
// TRichEditStrings

int TRichEditStrings::Count() const
{
    const QTextDocument *document = m_edit.document();
    // A QTextDocument holds one block even when it is empty, which would otherwise count as a
    // line.
    return document->isEmpty() ? 0 : document->blockCount();
}

QString TRichEditStrings::Get(int index) const
{
    if (index < 0 || index >= Count())
        IndexError(index);
    return m_edit.document()->findBlockByNumber(index).text();
}

void TRichEditStrings::Put(int index, const QString &text)
{
    if (index < 0 || index >= Count())
        IndexError(index);
    const QTextBlock block = m_edit.document()->findBlockByNumber(index);
    QTextCursor cursor(block);
    // The selection stops before the paragraph break, so the neighbouring paragraphs stay apart. A
    // line break inside the new text starts a further paragraph and moves the later indexes on.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void TRichEditStrings::Insert(int index, const QString &text)
{
    const int count = Count();
    if (index < 0 || index > count)
        IndexError(index);
    QTextDocument *document = m_edit.document();
    // The block an empty document already has becomes the first line; adding another would leave a
    // blank line beside it.
    if (count == 0) {
        QTextCursor(document).insertText(text);
        return;
    }
    if (index == count) {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(text);
        return;
    }
    // The text goes in front of the old paragraph and the break after it pushes that one down:
    // inserting B at 1 into A, C makes "BC" and then B, C.
    QTextCursor cursor(document->findBlockByNumber(index));
    cursor.insertText(text);
    cursor.insertBlock();
}

void TRichEditStrings::Delete(int index)
{
    const int count = Count();
    if (index < 0 || index >= count)
        IndexError(index);
    const QTextBlock block = m_edit.document()->findBlockByNumber(index);
    QTextCursor cursor(block);
    if (index + 1 < count) {
        // Reaches to the start of the next paragraph, so that the break goes along with the text.
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (index > 0) {
        // The last paragraph goes with the break before it.
        cursor.setPosition(block.position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        // The closing break of a document cannot be removed; emptying the one paragraph is enough
        // for Count() to give 0.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TRichEditStrings::Clear()
{
    m_edit.Clear();
}

void TRichEditStrings::LoadFromFile(const QString &fileName)
{
    m_edit.LoadFromBytes(ReadFileBytes(fileName));
}

void TRichEditStrings::LoadFromStream(TStream &stream)
{
    m_edit.LoadFromBytes(stream.ReadAll());
}

void TRichEditStrings::SaveToFile(const QString &fileName) const
{
    WriteFileBytes(fileName, m_edit.SaveToBytes());
}

void TRichEditStrings::SaveToStream(TStream &stream) const
{
    stream.WriteBytes(m_edit.SaveToBytes());
}

// ---------------------------------------------------------------------------------------
// TRichEdit

TRichEdit::TRichEdit(TComponentCore *owner) : TControlOf<QTextEdit>(owner)
{
    SetParentColor(false);
    SetColor(clWindow);
    setTabChangesFocus(false);
    PointSizedDefaultFont();
    connect(this, &QTextEdit::textChanged, this, [this] {
        Guarded([this] {
            if (OnChange)
                OnChange(this);
        });
    });
    // Serves two signals, and a change of the selection that also moves the caret raises both, so
    // OnSelectionChange can run twice for one action.
    const auto selectionChanged = [this] {
        Guarded([this] {
            if (OnSelectionChange)
                OnSelectionChange(this);
        });
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, selectionChanged);
    connect(this, &QTextEdit::selectionChanged, this, selectionChanged);
    SetBounds(0, 0, 185, 89);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::changeEvent(QEvent *event)
{
    // The base class goes first because it hands the widget's font to the document; the conversion
    // below has to see that new default font.
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        PointSizedDefaultFont();
}

void TRichEdit::PointSizedDefaultFont()
{
    QFont font = document()->defaultFont();
    // A font sized in points reports -1 here and is left as it is, so repeated calls change
    // nothing. A font of 16 pixels at 96 an inch becomes 12 points.
    if (font.pixelSize() <= 0)
        return;
    font.setPointSizeF(font.pixelSize() * 72.0 / ScreenPixelsPerInch);
    document()->setDefaultFont(font);
}

void TRichEdit::SetText(const QString &text)
{
    setPlainText(text);
}

bool TRichEdit::Modified() const
{
    return document()->isModified();
}

void TRichEdit::SetModified(bool value)
{
    document()->setModified(value);
}

void TRichEdit::SetPlainText(bool value)
{
    m_plainText = value;
    // Governs what is pasted or dropped from now on. The document already there keeps its
    // formatting, though SaveToText() leaves it out while the switch is on.
    setAcceptRichText(!value);
}

void TRichEdit::SetWordWrap(bool value)
{
    setLineWrapMode(value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// The positions are 0 to the one before the document's closing paragraph break.
int TRichEdit::ClampedPosition(int position) const
{
    // Even an empty document counts one character, so the upper bound is at least 0, as std::clamp
    // needs.
    return std::clamp(position, 0, document()->characterCount() - 1);
}

int TRichEdit::SelStart() const
{
    return textCursor().selectionStart();
}

void TRichEdit::SetSelStart(int position)
{
    QTextCursor cursor = textCursor();
    // Moves anchor and caret together and so drops the selection: a caller sets SelStart first and
    // SelLength after it.
    cursor.setPosition(ClampedPosition(position));
    setTextCursor(cursor);
}

int TRichEdit::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TRichEdit::SetSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    // The anchor stays at the start while the caret moves, stopping at the end of the text. A
    // negative length selects backwards: start 5 and length -2 select 3 to 5.
    cursor.setPosition(ClampedPosition(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TRichEdit::SelText() const
{
    // Qt marks paragraph breaks in a selection with U+2029. Replacing one character by one keeps
    // the text as long as SelLength() says.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TRichEdit::SetSelText(const QString &text)
{
    textCursor().insertText(text);
}

int TRichEdit::LineFromChar(int position) const
{
    // A line is a paragraph here, whatever the wrapping on the screen, so the number is an index
    // into Lines().
    return document()->findBlock(ClampedPosition(position)).blockNumber();
}

int TRichEdit::LineIndex(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : -1;
}

bool TRichEdit::CanUndo() const
{
    return document()->isUndoAvailable();
}

void TRichEdit::ClearUndo()
{
    document()->clearUndoRedoStacks();
}

void TRichEdit::LoadFromBytes(const QByteArray &bytes)
{
    // Latin-1 turns each byte into one character, which is enough to look for the ASCII opening.
    // Blanks before it are allowed within these 4096 bytes.
    if (!m_plainText && TRtfReader::IsRtf(QString::fromLatin1(bytes.left(4096)))) {
        TRtfReader::Load(*document(), bytes);
    } else {
        const TDecodedText decoded = DecodeText(bytes);
        m_plainEncoding = decoded.Encoding;
        setPlainText(decoded.Text);
    }
    // Comes after the filling, so that nothing the load did can be undone or counts as a change.
    ClearUndo();
    SetModified(false);
}

QByteArray TRichEdit::SaveToBytes() const
{
    const QString text = SaveToText();
    if (!m_plainText)
        return text.toLatin1();
    // A text read in the ANSI code page goes back to it only while nothing would be lost.
    const bool fits = m_plainEncoding != TTextEncoding::Windows1252 || FitsWindows1252(text);
    // One character outside the code page, such as a Cyrillic letter typed into a Windows-1252
    // text, moves the whole text to UTF-8.
    return EncodeText(text, fits ? m_plainEncoding : TTextEncoding::UTF8);
}

void TRichEdit::LoadFromText(const QString &text)
{
    // Takes the reader's QString overload, which leaves characters from 0x80 up as they are
    // instead of decoding them as bytes.
    if (!m_plainText && TRtfReader::IsRtf(text.left(4096)))
        TRtfReader::Load(*document(), text);
    else
        setPlainText(text);
    ClearUndo();
    SetModified(false);
}

QString TRichEdit::SaveToText() const
{
    if (m_plainText)
        return toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return TRtfWriter::Save(*document());
}

void TRichEdit::Print(const QString &title)
{
    Print(title, Printer());
}

void TRichEdit::Print(const QString &title, TPrinter &printer)
{
    // Asked before anything is set: Printer() is shared by the process, and a new title would
    // reach the document already open on it.
    if (printer.Printing())
        throw EPrinter(SPrinting());
    printer.SetTitle(title);
    // Qt paints and pages the document itself, so BeginDoc() is not used. The call returns
    // nothing; a failure shows in the printer's state afterwards.
    document()->print(&printer.Handle());
    if (printer.Handle().printerState() == QPrinter::Error)
        throw EPrinter(SPrinterCannotStart().arg(title));
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    if (!DroppedFilePaths(*source).isEmpty())
        return false;
    return QTextEdit::canInsertFromMimeData(source);
}
