#pragma once

// The text layer of the source-code model: a reader that splits a Delphi unit into tokens
// and statements with its comments removed, and a writer that indents what the code
// objects write and can count positions as if its text stood inside an existing unit.

#include "VorantCodeTypes.h"

#include "VorantTextFiler.h"

#include "Exceptions.h"

#include <QMetaEnum>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class TVorantCodeReader;

// A syntax error of a unit: where the reader stood, how grave it is, and the unit's file
// once the project that loaded it has named it.
class EVorantCodeError : public Exception
{
public:
    EVorantCodeError(const QString &message, const TVorantCodeReader &reader);
    EVorantCodeError(const QString &message, const TVorantTextPos &position, TVorantCodeErrorSeverity severity);

    TVorantTextPos Position() const { return m_position; }
    TVorantCodeErrorSeverity Severity() const { return m_severity; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    QString ClassName() const override { return QStringLiteral("EVorantCodeError"); }
    std::shared_ptr<Exception> Clone() const override { return std::make_shared<EVorantCodeError>(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    TVorantTextPos m_position;
    TVorantCodeErrorSeverity m_severity = esWarning;
    QString m_fileName;
};

// Asked whenever a reader is asked whether it is finished; clearing the flag stops the
// reading as if the text ended there. Unset unless a host wants to interrupt long reads.
using TVorantCodeReaderContinueProc = std::function<void(TVorantCodeReader &reader, bool &goOn)>;
TVorantCodeReaderContinueProc &VorantCodeReaderContinue();

// Reads a unit's text: tokens as the text reader forms them, with "{ }", "(* *)" and "//"
// comments removed underneath while IgnoreComments is set, so that text on both sides of
// a comment without blanks joins into one token. Every error it raises is an
// EVorantCodeError at its current position.
class TVorantCodeReader : public TVorantTextReader
{
public:
    // Over a stream of UTF-16 little-endian characters, owned when freeStream.
    TVorantCodeReader(TStream *stream, bool freeStream);
    // Over a string stream of the text, owned by the reader.
    explicit TVorantCodeReader(const QString &text);

    TVorantCodeErrorSeverity ErrorSeverity() const { return m_errorSeverity; }
    void SetErrorSeverity(TVorantCodeErrorSeverity severity) { m_errorSeverity = severity; }
    bool IgnoreComments() const { return m_ignoreComments; }
    void SetIgnoreComments(bool ignoreComments) { m_ignoreComments = ignoreComments; }

    // One character, comments skipped while IgnoreComments is set. An unterminated "{" or
    // "(*" comment raises "Expected '}'" or "Expected '*)'" at the end of the text.
    QChar ReadChar() override;
    // One character with comment skipping off.
    QChar ReadTextChar();
    // At a "{": consumes it as text, then spaces and comments after it, and answers True.
    bool EnterComment();
    // Skips blanks only: a comment stops it.
    void SkipBlanks();
    // A quoted string with its quotes, read with comment skipping off.
    QString ReadString() override;
    // ReadString without its first and last character.
    QString ReadStringValue();
    // The text through the next ";" outside quoted strings and comments.
    QString ReadStatement();
    // The characters before the next ";", which stays unread; to the end without one.
    QString ReadRestOfStatement();
    // Consumes a ";" after spaces and comments; without one False, or with required the
    // error "Expected ';'".
    bool ReadEndOfStatement(bool required);
    // Reads a token that must equal the text (any case); otherwise goes back before it and
    // raises "Expected '<text>'".
    void ReadTokenMatching(const QString &match);
    // The first token that does not equal ignore (any case).
    QString ReadTokenIgnoring(const QString &ignore);
    // One token as an integer; "Expected integer value" otherwise.
    int ReadInteger();
    // macros holds pairs (name, value): the value of the pair named by the next token (any
    // case); without one, a quoted string read instead, quotes kept.
    QString ReadMacro(const QStringList &macros);
    // Directives named by the enumeration's keys without prefix, each ended by its own ";",
    // added to flags. True when at least one was read.
    bool ReadFlags(int &flags, const QMetaEnum &names, const QString &prefix);
    template <typename Flags>
    bool ReadFlags(Flags &flags, const QString &prefix)
    {
        int value = int(flags.toInt());
        const bool read = ReadFlags(value, QMetaEnum::fromType<Flags>(), prefix);
        flags = Flags::fromInt(value);
        return read;
    }
    // Moves before the next occurrence of the text (letter case ignored, quoted strings
    // whole); when there is none, nothing moves and the answer is False.
    bool Find(const QString &text);
    // At the end of the text, or the continue check said to stop.
    bool Finished();

    [[noreturn]] void ErrorExpected(const QString &expected, bool quoted);
    [[noreturn]] void ErrorMessage(const QString &message);

private:
    // Consumes the comment that the character just read opens; False when it opens none.
    bool SkipCommentAfter(QChar ch);
    void SkipThrough(const QString &closing);

    TVorantCodeErrorSeverity m_errorSeverity = esWarning;
    bool m_ignoreComments = true;
};

// Switches a reader's comment skipping for a scope and back.
class TVorantCommentSkipping
{
public:
    TVorantCommentSkipping(TVorantCodeReader &reader, bool ignoreComments);
    ~TVorantCommentSkipping();
    TVorantCommentSkipping(const TVorantCommentSkipping &) = delete;
    TVorantCommentSkipping &operator=(const TVorantCommentSkipping &) = delete;

private:
    TVorantCodeReader &m_reader;
    bool m_saved;
};

// Writes code objects' text: each line is filled with blanks up to the margin before its
// first character, lines end with CR LF. With an origin, every position it reports is
// counted as if its text began at that place of a larger text.
class TVorantCodeWriter : public TVorantTextWriter
{
public:
    TVorantCodeWriter(TStream *stream, bool freeStream);
    // Over a string stream of its own.
    TVorantCodeWriter();

    // The text written so far, when the writer writes into a string stream.
    QString Text() const;

    int Margin() const { return m_margin; }
    void SetMargin(int margin) { m_margin = margin; }
    void Indent() { m_margin += 2; }
    void Unindent() { m_margin -= 2; }

    TVorantTextPos Origin() const { return m_origin; }
    void SetOrigin(const TVorantTextPos &origin);

    void WriteChar(QChar ch) override;
    void Write(const QString &text);
    void WriteMargin();
    void WriteLn(const QString &text = QString());
    // Write and WriteLn of the text formatted with the Format function's "%s" and "%d".
    void WriteFmt(const QString &format, const QVariantList &args);
    void WriteLnFmt(const QString &format, const QVariantList &args);
    // " " + key without prefix + ";" for every key of the enumeration set in flags.
    void WriteFlags(int flags, const QMetaEnum &names, const QString &prefix);
    template <typename Flags>
    void WriteFlags(Flags flags, const QString &prefix)
    {
        WriteFlags(int(flags.toInt()), QMetaEnum::fromType<Flags>(), prefix);
    }

protected:
    qint64 GetStreamPos() const override;
    void SetStreamPos(qint64 bytePosition) override;

private:
    int m_margin = 0;
    TVorantTextPos m_origin{0, 0, 0};
};

// Indents a writer for a scope and back.
class TVorantCodeIndent
{
public:
    explicit TVorantCodeIndent(TVorantCodeWriter &writer) : m_writer(writer) { m_writer.Indent(); }
    ~TVorantCodeIndent() { m_writer.Unindent(); }
    TVorantCodeIndent(const TVorantCodeIndent &) = delete;
    TVorantCodeIndent &operator=(const TVorantCodeIndent &) = delete;

private:
    TVorantCodeWriter &m_writer;
};
