#pragma once

// The minimal XML writer and reader under the XML text form of object streams: elements
// without attributes, character data with the five entity escapes, one leading
// processing instruction. The producer writes UTF-8 with CR LF line ends and two blanks
// of indentation per level; the processor reads UTF-16 text.

#include "Streams.h"

#include <QString>
#include <QStringList>

#include <vector>

enum TVorantXMLToken { xtNone, xtStartTag, xtEndTag, xtAnyTag, xtData };

QString VorantXMLTokenName(TVorantXMLToken token);

// Blanks of indentation per nesting level.
constexpr int VorantXMLIndentationSize = 2;

// Writes elements and their data to a stream (not owned).
class TVorantXMLProducer
{
public:
    explicit TVorantXMLProducer(TStream &stream);

    TStream &Stream() const { return m_stream; }
    // A start tag on a line of its own, indented by the open elements.
    void WriteStartTag(const QString &tag);
    // Closes the innermost element: on the data's line, or on a line of its own.
    void WriteEndTag();
    // Text unchanged.
    void WriteData(const QString &data);
    // Text with " & ' < > written as &quot; &amp; &apos; &lt; &gt;.
    void WriteEscapedData(const QString &data);
    // The innermost open element; empty when none is open.
    QString CurrentTag() const;
    qint64 Position() const { return m_stream.Position(); }
    void SetPosition(qint64 position) { m_stream.SetPosition(position); }
    bool Eof() const { return m_stream.Position() == m_stream.Size(); }

private:
    void WriteText(const QString &text);
    void WriteIndentation();

    TStream &m_stream;
    QStringList m_tagStack;
    TVorantXMLToken m_lastToken = xtNone;
};

// Reads tags and data from a stream of UTF-16 text (not owned), from its position.
// Tags ignore their attributes; a self-closing tag reads as an empty element; comments
// are skipped. Unknown or empty entities and a lone "&" are kept as written.
class TVorantXMLProcessor
{
public:
    explicit TVorantXMLProcessor(TStream &stream);
    ~TVorantXMLProcessor();
    TVorantXMLProcessor(const TVorantXMLProcessor &) = delete;
    TVorantXMLProcessor &operator=(const TVorantXMLProcessor &) = delete;

    TStream &Stream() const { return m_stream; }
    // What comes next after white space, without consuming it: xtAnyTag or xtData.
    TVorantXMLToken Token();
    // The next tag ("<Name>", "</Name>"), consumed. EVorantError "Token non valido 'xtData'"
    // when data comes first, with the position kept.
    QString ReadTag();
    // ReadTag without "<" and ">"; an end tag's name keeps its "/".
    QString ReadTagName();
    QString PeekTag();
    QString PeekTagName();
    // Consumes the next tag as ReadTagName does, without making its name: mostly the tag
    // just peeked.
    void SkipTag();
    // Whether the next tag is the end tag "/" + name (ASCII case ignored, as SameText), then
    // consumed when consume is set: 1 when it is, 0 when it is not, -1 when that cannot be
    // told in place (data, a comment, a tag with attributes or self-closing, the end of a
    // self-closing element still to be read) and PeekTagName or ReadTagName must answer.
    // Nothing moves unless it answers 1 with consume set; no string is made.
    int MatchEndTag(const QString &name, bool consume);
    // The character data up to the next tag, entities decoded; empty when a tag follows.
    QString ReadData();
    // The character data up to the next tag as it stands in the text, consumed, when it
    // holds no entity and no comment follows: valid while the processor lives. False, with
    // nothing moved, when ReadData must read it.
    bool ReadPlainData(QStringView &data);
    // The same, written to target as UTF-16 (2 bytes a character); the next item must
    // be data (else the token error with "xtAnyTag").
    void ReadData(TStream &target);
    // Consumes the next element with everything inside it.
    void Skip();
    // Consumes the next tag when its name begins with "?".
    void SkipProcessingInstruction();

    qint64 Position();
    void SetPosition(qint64 position);
    bool Eof();
    // Whether nothing but white space and comments is left, nothing consumed: a document
    // holds one root element.
    bool OnlyBlanksLeft();

private:
    class TCallScope;

    // Plain offsets only: the state is saved and put back around every call.
    struct TState
    {
        qint64 Offset = 0;
        // The end of a self-closing element still to be read: the offsets of its name in
        // the text (read as "/Name"); PendingFrom < 0 when there is none.
        qint64 PendingFrom = -1;
        qint64 PendingTo = -1;
        bool HasPending() const { return PendingFrom >= 0; }
    };

    // Consumes a processing instruction found in the text; false, with nothing moved, when
    // there is none or the tag reading must decide.
    bool SkipProcessingInstructionInPlace();
    // The pending end tag's name ("/Name"), which is then no longer pending.
    QString TakePendingEndName();
    // Reads the whole rest of the text.
    void LoadText();
    // The steps every tag and datum takes are declared inline and defined in the source:
    // they are made part of their callers there.
    // The next tag's name, consumed or not; an end tag's name keeps its "/".
    inline QString ReadNextTagName();
    inline QString PeekNextTagName();
    // ReadNextTagName's work on the state alone: the stream is not moved, and a failure
    // leaves the state for the caller to put back.
    inline QString TakeNextTagName();
    inline void Load();
    inline void Sync();
    bool AtEnd() const { return m_state.Offset + 2 > m_text.size(); }
    // The end of the whole characters from from on (an odd last byte is no character).
    qint64 WholeEnd(qint64 from) const { return from + ((m_text.size() - from) & ~qint64(1)); }
    inline bool CommentAt(qint64 offset) const;
    inline QChar PeekChar() const;
    inline QChar ReadChar();
    // The offset of the first ch from from on; the end of the text when there is none.
    qint64 FindChar(qint64 from, char16_t ch) const;
    bool LookingAt(const QString &text) const;
    // The offset of the first character from from on that is no white space; the end of
    // the whole characters when there is none.
    inline qint64 BlanksEnd(qint64 from);
    inline void SkipWhiteSpace();
    inline bool SkipComment();
    // The characters between the two offsets (in bytes), as one string.
    QString TextAt(qint64 from, qint64 to) const;
    void AppendText(QString &text, qint64 from, qint64 to) const;
    // TextAt for a tag name: a name met before in the text is answered by the same string.
    inline QString NameAt(qint64 from, qint64 to);
    inline QString ReadTagNameText();
    // Whether name is one of the names this processor read (the strings it keeps), which
    // are known to hold nothing a tag's name ends at.
    inline bool IsKnownName(const QString &name) const;
    void ReadEntity(QString &data);
    [[noreturn]] void RaiseToken(TVorantXMLToken found);

    TStream &m_stream;
    QByteArray m_text;
    qint64 m_base = 0;
    bool m_loaded = false;
    TState m_state;
    // The last tag peeked, so that reading it next does not parse it again.
    struct TPeeked
    {
        qint64 Offset = -1;
        QString Name;
        TState After;
    } m_peeked;
    // The last run of white space skipped: the blanks before a tag are looked at by the
    // end tag test and then by the tag reading.
    qint64 m_blanksFrom = -1;
    qint64 m_blanksTo = -1;
    // The names met, by a hash of their characters, two places for each: an object record
    // repeats a few dozen tag names for each of its parts, and every record of a class the
    // same ones. The table goes over to the next processor on the thread.
    static std::vector<QString> &SpareNames();
    std::vector<QString> m_names;
};
