#pragma once

// Reading and writing text held in a stream of UTF-16 little-endian characters while
// keeping a text position (column, line, character offset). The reader splits text into
// the tokens of the query language and of the source-code model; the writer is the base
// of their writers.

#include <QString>

class TStream;

// A place in the text. Column and line are counted as the characters pass (see
// TVorantTextFiler::Advance), the offset in characters from the start of the stream.
struct TVorantTextPos
{
    qint32 Column = 1;
    qint32 Line = 1;
    qint64 Offset = 0;

    bool operator==(const TVorantTextPos &other) const = default;
};

// The text position over a stream, owned or not. Descendants set their own start state
// in their constructors.
class TVorantTextFiler
{
public:
    // EVorantError "Stream non assegnato" without a stream.
    TVorantTextFiler(TStream *stream, bool freeStream);
    // Over a string stream of the text, owned by the filer.
    explicit TVorantTextFiler(const QString &text);
    virtual ~TVorantTextFiler();
    TVorantTextFiler(const TVorantTextFiler &) = delete;
    TVorantTextFiler &operator=(const TVorantTextFiler &) = delete;

    TStream *Stream() const { return m_stream; }
    bool FreeStream() const { return m_freeStream; }

    // The kept column and line with the offset of the stream's position.
    TVorantTextPos Position() const;
    // Keeps column, line and offset as given and moves the stream to the offset: a saved
    // position is written back exactly as it was read.
    void SetPosition(const TVorantTextPos &position);

    // Both answer whether the stream is empty; the reader answers start and end.
    virtual bool Bof() const;
    virtual bool Eof() const;
    // Stream position 0, column 1, line 1.
    virtual void Reset();

    // The character classes shared by the reader and the code model: tab, line feed,
    // carriage return and space; ASCII letters, digits, "#" and "_".
    virtual bool IsBlankChar(QChar ch) const;
    virtual bool IsTokenChar(QChar ch) const;

protected:
    virtual qint64 GetStreamPos() const;
    virtual void SetStreamPos(qint64 bytePosition);

    // Line feed: next line, same column; carriage return: column 1; any other: next
    // column. A bare line feed therefore keeps counting columns.
    void Advance(QChar ch);
    // The inverse step: line feed: previous line; carriage return: column 0; any other:
    // previous column.
    void Retreat(QChar ch);

private:
    TStream *m_stream = nullptr;
    bool m_freeStream = false;
    TVorantTextPos m_position;
};

// Splits text into tokens: a quoted string with its quotes, a number, a run of token
// characters, or any other single character.
class TVorantTextReader : public TVorantTextFiler
{
public:
    using TVorantTextFiler::TVorantTextFiler;

    bool Bof() const override;
    bool Eof() const override;

    // Quotes and numbers are read as whole tokens while set (the start state).
    bool ConstAware() const { return m_constAware; }
    void SetConstAware(bool constAware) { m_constAware = constAware; }
    // Where the last token read began.
    TVorantTextPos TokenPos() const { return m_tokenPos; }

    // The next character, advancing the position; NUL at the end of the text.
    virtual QChar ReadChar();
    // The next character without moving; NUL at the end of the text.
    QChar NextChar();
    bool AtSpace();
    // Steps back one character and answers it.
    QChar BackChar();
    // Skips blanks; answers Eof.
    bool SkipSpace();

    // The next token; empty at the end of the text. Sets TokenPos.
    QString ReadToken();
    // Goes back to TokenPos, so the last token is read again.
    void UnreadToken();
    // The next token without consuming it.
    QString NextToken();
    // The next identifier: a letter or "_", then letters, digits, "_" and, with allowDots,
    // ".". Empty, and nothing consumed but blanks, when none starts here. Sets TokenPos.
    QString ReadIdent(bool allowDots);
    // A quoted string as written, quotes and doubled quotes kept; an unterminated one runs
    // to the end of the text. Empty, and nothing consumed, when no quote follows.
    virtual QString ReadString();
    // Digits with at most one "." and an exponent only with its digits, in the C syntax
    // whatever the locale. Empty, and nothing consumed, when no number follows.
    virtual QString ReadNumeric();
    // Consumes text when it begins exactly (case counts) with the given text; otherwise
    // nothing moves and the answer is False.
    bool ReadMatching(const QString &text);
    // The text up to and including the next occurrence of the given text (letter case
    // ignored; quoted strings never match); with stopBefore, the position is left before
    // the occurrence. Without one, everything to the end of the text.
    QString ReadNext(const QString &text, bool stopBefore);
    // Reads tokens until one equals the given token; the position is left after it with
    // skip, before it otherwise. False at the end of the text.
    bool GotoToken(const QString &token, bool skip, bool ignoreCase);

protected:
    void SetTokenPos(const TVorantTextPos &position) { m_tokenPos = position; }
    bool IsQuoteChar(QChar ch) const;
    bool IsNumberStart(QChar ch) const;
    // Consumes blanks and the first other character, which it answers, with TokenPos where
    // that character began. False, the blanks consumed, at the end of the text.
    bool SkipToTokenStart(QChar &ch);

private:
    // Appends token characters to the first one, putting back the first other character.
    QString ReadTokenChars(QChar first);

    bool m_constAware = true;
    TVorantTextPos m_tokenPos;
};

// Writes characters and keeps the text position.
class TVorantTextWriter : public TVorantTextFiler
{
public:
    using TVorantTextFiler::TVorantTextFiler;

    virtual void WriteChar(QChar ch);
    void WriteString(const QString &text);
};

// Whether the whole text is a number in the C syntax the reader accepts: digits with at
// most one "." (leading or trailing allowed) and an optional exponent with its digits.
bool VorantIsNumericText(const QString &text);
