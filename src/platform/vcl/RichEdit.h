#pragma once

// The rich-text edit control over QTextEdit: character attributes of the selection or of
// the default format, paragraph attributes of the selected paragraphs, the text as a live
// list of lines, and loading and saving as RTF through our own reader and writer (plain
// text with PlainText on, or when what is loaded is not RTF).

#include "Controls.h"
#include "StdCtrls.h"
#include "StringList.h"

#include <QTextEdit>

class TRichEdit;
class TPrinter;
class TStream;

enum TAttributeType { atSelected, atDefaultText };
enum TNumberingStyle { nsNone, nsBullet };

// The font of the selection (atSelected: setting it formats the selection, or the text
// typed next when nothing is selected) or of the whole control's default text. Sizes are
// points.
class TTextAttributes
{
public:
    TTextAttributes(TRichEdit &edit, TAttributeType type) : m_edit(edit), m_type(type) {}

    QString Name() const;
    void SetName(const QString &name);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const;
    void SetStyle(TFontStyles style);
    TColor Color() const;
    void SetColor(TColor color);

    void Assign(const TFont &font);
    void AssignTo(TFont &font) const;

private:
    QTextCharFormat Format() const;
    void Merge(const QTextCharFormat &format);

    TRichEdit &m_edit;
    TAttributeType m_type;
};

// The paragraph settings of the paragraphs the selection touches (read from the first).
// Indents are points, as the original's ruler sums them: FirstIndent is the first line's
// distance from the left margin, LeftIndent that of the other lines from the first line's.
class TParaAttributes
{
public:
    explicit TParaAttributes(TRichEdit &edit) : m_edit(edit) {}

    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    int FirstIndent() const;
    void SetFirstIndent(int points);
    int LeftIndent() const;
    void SetLeftIndent(int points);
    int RightIndent() const;
    void SetRightIndent(int points);
    TNumberingStyle Numbering() const;
    void SetNumbering(TNumberingStyle numbering);

private:
    QTextBlockFormat Format() const;
    void Merge(const QTextBlockFormat &format);

    TRichEdit &m_edit;
};

// The paragraphs of the control as a string list: reading and changing it reads and
// changes the document. Loading and saving read and write the control's own format.
class TRichEditStrings : public TStrings
{
public:
    explicit TRichEditStrings(TRichEdit &edit) : m_edit(edit) {}

    int Count() const override;
    QString Get(int index) const override;
    void Put(int index, const QString &text) override;
    void Insert(int index, const QString &text) override;
    void Delete(int index) override;
    void Clear() override;

    void LoadFromFile(const QString &fileName);
    void LoadFromStream(TStream &stream);
    void SaveToFile(const QString &fileName) const;
    void SaveToStream(TStream &stream) const;

private:
    TRichEdit &m_edit;
};

class TRichEdit : public TControlOf<QTextEdit>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool PlainText READ PlainText WRITE SetPlainText)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    Q_INVOKABLE explicit TRichEdit(TComponentCore *owner = nullptr);
    ~TRichEdit() override;

    TTextAttributes &SelAttributes() { return m_selAttributes; }
    TTextAttributes &DefAttributes() { return m_defAttributes; }
    TParaAttributes &Paragraph() { return m_paragraph; }
    TRichEditStrings &Lines() { return m_lines; }
    const TRichEditStrings &Lines() const { return m_lines; }

    QString Text() const { return toPlainText(); }
    void SetText(const QString &text);

    bool Modified() const;
    void SetModified(bool value);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    bool PlainText() const { return m_plainText; }
    void SetPlainText(bool value);
    bool WordWrap() const { return lineWrapMode() != QTextEdit::NoWrap; }
    void SetWordWrap(bool value);

    // Character positions count a paragraph break as one character.
    int SelStart() const;
    void SetSelStart(int position);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString &text);
    // The paragraph holding the character (0-based), and the first character of a paragraph.
    int LineFromChar(int position) const;
    int LineIndex(int line) const;

    bool CanUndo() const;
    void Undo() { undo(); }
    void ClearUndo();
    void SelectAll() { selectAll(); }
    void Clear() { clear(); }
    void CutToClipboard() { cut(); }
    void CopyToClipboard() { copy(); }
    void PasteFromClipboard() { paste(); }

    // RTF, or plain text when PlainText is on or the bytes are not RTF; the document and
    // its undo history are replaced, Modified is cleared.
    void LoadFromBytes(const QByteArray &bytes);
    // The document as RTF (plain ASCII), or as text with CR LF breaks when PlainText is on:
    // in the encoding it was read in, UTF-8 for a new text or one the code page cannot hold.
    QByteArray SaveToBytes() const;
    // The same for a text held in memory, where every character is itself: RTF is read
    // as RTF (its escapes in the declared code page), anything else as plain text; the
    // RTF given back is plain ASCII, so nothing is lost whatever the holder's encoding.
    void LoadFromText(const QString &text);
    QString SaveToText() const;

    // Prints the document, paged, on the printer with the title as the job's title.
    // EPrinter when the printer is busy or fails.
    void Print(const QString &title);
    void Print(const QString &title, TPrinter &printer);

    // Told after every change of the text or its formatting.
    TNotifyEvent OnChange;
    // Told after every move of the caret or change of the selection.
    TNotifyEvent OnSelectionChange;

protected:
    // The document's default font is kept in points, the unit RTF writes.
    void changeEvent(QEvent *event) override;
    // Files dropped from the desktop are the window's to open, not text to insert.
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    void PointSizedDefaultFont();
    int ClampedPosition(int position) const;

    TTextAttributes m_selAttributes{*this, atSelected};
    TTextAttributes m_defAttributes{*this, atDefaultText};
    TParaAttributes m_paragraph{*this};
    TRichEditStrings m_lines{*this};
    bool m_plainText = false;
    TTextEncoding m_plainEncoding = TTextEncoding::UTF8;
};
