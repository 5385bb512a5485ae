/*
 * Adds comment handling, statements and directives to the text reader, and a margin and an origin
 * to the text writer. Reading rests on the ReadChar override, which drops comments before tokens
 * are formed; methods that need the raw text switch this off for a scope with
 * TVorantCommentSkipping. Methods that try a word and do not find it put the reader back, and
 * syntax errors leave through ErrorMessage with the current position. Writing passes through
 * WriteChar, which fills the margin, while the stream position overrides shift by the origin.
 */
#include "VorantCodeReader.h"

#include "VorantStreams.h"

#include "Format.h"
#include "SysUtils.h"

namespace {

QString SExpected() { return QStringLiteral("Expected %1"); }
QString SIntegerValue() { return QStringLiteral("integer value"); }

constexpr char16_t LineFeed = 10;
constexpr char16_t CarriageReturn = 13;

} // namespace

// ---------------------------------------------------------------------------------------
// EVorantCodeError

EVorantCodeError::EVorantCodeError(const QString &message, const TVorantCodeReader &reader)
    : EVorantCodeError(message, reader.Position(), reader.ErrorSeverity())
{
}

EVorantCodeError::EVorantCodeError(const QString &message, const TVorantTextPos &position,
                                   TVorantCodeErrorSeverity severity)
    : Exception(message), m_position(position), m_severity(severity)
{
}

TVorantCodeReaderContinueProc &VorantCodeReaderContinue()
{
    // One check shared by all readers; while it is empty, Finished depends on the end of the text
    // alone.
    static TVorantCodeReaderContinueProc check;
    return check;
}

// ---------------------------------------------------------------------------------------
// TVorantCodeReader

TVorantCodeReader::TVorantCodeReader(TStream *stream, bool freeStream) : TVorantTextReader(stream, freeStream)
{
    SetConstAware(true);
}

TVorantCodeReader::TVorantCodeReader(const QString &text)
    : TVorantCodeReader(new TVorantStringStream(text), true)
{
}

QChar TVorantCodeReader::ReadChar()
{
    QChar ch = TVorantTextReader::ReadChar();
    if (!m_ignoreComments)
        return ch;
    bool skipped = false;
    // A loop, because comments can follow each other directly: "{a}{b}x" skips twice and returns
    // "x".
    while (SkipCommentAfter(ch)) {
        skipped = true;
        ch = TVorantTextReader::ReadChar();
    }
    // A comment that ends the text reads as a blank, so that callers stop at the end
    // without ever stepping back into the comment.
    if (skipped && ch.isNull() && Eof())
        return QLatin1Char(' ');
    return ch;
}

bool TVorantCodeReader::SkipCommentAfter(QChar ch)
{
    if (ch == QLatin1Char('{')) {
        SkipThrough(QStringLiteral("}"));
        return true;
    }
    if (ch == QLatin1Char('(') && NextChar() == QLatin1Char('*')) {
        // The "*" is consumed before the search for the end, otherwise "(*)" would count as a
        // complete comment.
        TVorantTextReader::ReadChar();
        SkipThrough(QStringLiteral("*)"));
        return true;
    }
    if (ch == QLatin1Char('/') && NextChar() == QLatin1Char('/')) {
        // The line end stays: it separates what stands before the comment from the next line.
        while (!Eof()) {
            const char16_t next = NextChar().unicode();
            if (next == CarriageReturn || next == LineFeed)
                break;
            TVorantTextReader::ReadChar();
        }
        return true;
    }
    return false;
}

void TVorantCodeReader::SkipThrough(const QString &closing)
{
    // Holds the last character for the two-character closing "*)". It moves on with every
    // character, so "**)" closes as well. Openings inside the comment mean nothing: "{ (* }" ends
    // at the "}".
    QChar previous;
    while (!Eof()) {
        const QChar ch = TVorantTextReader::ReadChar();
        if (closing.size() == 1 ? ch == closing.at(0) : (previous == closing.at(0) && ch == closing.at(1)))
            return;
        previous = ch;
    }
    // An open comment would swallow the rest of the unit, which would then be edited
    // without a word about what was never read.
    ErrorExpected(closing, true);
}

QChar TVorantCodeReader::ReadTextChar()
{
    return TVorantTextReader::ReadChar();
}

bool TVorantCodeReader::EnterComment()
{
    if (NextChar() != QLatin1Char('{'))
        return false;
    ReadTextChar();
    SkipSpace();
    return true;
}

void TVorantCodeReader::SkipBlanks()
{
    // With skipping off, a "{" is an ordinary character to SkipSpace, which therefore stops there.
    TVorantCommentSkipping textOnly(*this, false);
    SkipSpace();
}

QString TVorantCodeReader::ReadString()
{
    // Braces and slashes inside a quoted string are text and must not be taken for comments.
    TVorantCommentSkipping textOnly(*this, false);
    return TVorantTextReader::ReadString();
}

QString TVorantCodeReader::ReadStringValue()
{
    const QString quoted = ReadString();
    // A quoted abc has five characters, of which mid(1, 3) keeps the inner three. Fewer than two
    // characters give an empty string.
    return quoted.size() >= 2 ? quoted.mid(1, quoted.size() - 2) : QString();
}

QString TVorantCodeReader::ReadStatement()
{
    return ReadNext(QStringLiteral(";"), false);
}

QString TVorantCodeReader::ReadRestOfStatement()
{
    QString text;
    while (!Eof()) {
        // Taken before each character because ReadChar may pass a comment before it returns the
        // ";". Going back then lands before that comment, which the next read skips again.
        const TVorantTextPos before = Position();
        const QChar ch = ReadChar();
        if (ch == QLatin1Char(';')) {
            SetPosition(before);
            break;
        }
        text += ch;
    }
    return text;
}

bool TVorantCodeReader::ReadEndOfStatement(bool required)
{
    SkipSpace();
    if (NextChar() == QLatin1Char(';')) {
        ReadChar();
        return true;
    }
    if (required)
        ErrorExpected(QStringLiteral(";"), true);
    return false;
}

void TVorantCodeReader::ReadTokenMatching(const QString &match)
{
    const QString token = ReadToken();
    if (SameText(token, match))
        return;
    // Goes back first so that the error reports the place of the wrong token, not the place behind
    // it.
    UnreadToken();
    ErrorExpected(match, true);
}

QString TVorantCodeReader::ReadTokenIgnoring(const QString &ignore)
{
    for (;;) {
        const QString token = ReadToken();
        // The empty token ends the loop, which would otherwise never stop at the end of the text.
        if (token.isEmpty() || !SameText(token, ignore))
            return token;
    }
}

int TVorantCodeReader::ReadInteger()
{
    int value = 0;
    // The token is not put back, so the error position lies behind it.
    if (!TryStrToInt(ReadToken(), value))
        ErrorExpected(SIntegerValue(), false);
    return value;
}

QString TVorantCodeReader::ReadMacro(const QStringList &macros)
{
    SkipSpace();
    const QString token = ReadToken();
    // Steps through the names at even places; a last name without a value is left out.
    for (int i = 0; i + 1 < macros.size(); i += 2) {
        if (SameText(macros.at(i), token))
            return macros.at(i + 1);
    }
    UnreadToken();
    return ReadString();
}

// Directives are added to the flags passed in, so a caller that wants only those read here clears
// them first, as the prototype does.
bool TVorantCodeReader::ReadFlags(int &flags, const QMetaEnum &names, const QString &prefix)
{
    bool read = false;
    while (!Finished()) {
        const TVorantTextPos before = Position();
        const QString word = prefix + ReadToken();
        int found = -1;
        for (int i = 0; i < names.keyCount() && found < 0; ++i) {
            if (SameText(QString::fromLatin1(names.key(i)), word))
                found = i;
        }
        if (found < 0) {
            // The word belongs to what follows the directives, so it stays unread for the next
            // reader.
            SetPosition(before);
            break;
        }
        flags |= names.value(found);
        read = true;
        // Passes the closing ";" and anything between the directive and it.
        ReadStatement();
    }
    return read;
}

bool TVorantCodeReader::Find(const QString &text)
{
    if (text.isEmpty())
        return false;
    const TVorantTextPos start = Position();
    ReadNext(text, true);
    // A found occurrence leaves the position before it; a search without one ends the text.
    if (!Eof())
        return true;
    SetPosition(start);
    return false;
}

bool TVorantCodeReader::Finished()
{
    bool goOn = true;
    // The check is asked before the end of the text is tested, so it is called there as well.
    if (const TVorantCodeReaderContinueProc &check = VorantCodeReaderContinue())
        check(*this, goOn);
    return Eof() || !goOn;
}

void TVorantCodeReader::ErrorExpected(const QString &expected, bool quoted)
{
    ErrorMessage(SExpected().arg(quoted ? QLatin1Char('\'') + expected + QLatin1Char('\'') : expected));
}

void TVorantCodeReader::ErrorMessage(const QString &message)
{
    throw EVorantCodeError(message, *this);
}

TVorantCommentSkipping::TVorantCommentSkipping(TVorantCodeReader &reader, bool ignoreComments)
    : m_reader(reader), m_saved(reader.IgnoreComments())
{
    m_reader.SetIgnoreComments(ignoreComments);
}

TVorantCommentSkipping::~TVorantCommentSkipping()
{
    m_reader.SetIgnoreComments(m_saved);
}

// ---------------------------------------------------------------------------------------
// TVorantCodeWriter

TVorantCodeWriter::TVorantCodeWriter(TStream *stream, bool freeStream) : TVorantTextWriter(stream, freeStream) {}

TVorantCodeWriter::TVorantCodeWriter() : TVorantCodeWriter(new TVorantStringStream(), true) {}

QString TVorantCodeWriter::Text() const
{
    const auto *strings = dynamic_cast<const TStringStream *>(Stream());
    // A writer over any other kind of stream gives an empty text.
    return strings ? strings->DataString() : QString();
}

void TVorantCodeWriter::SetOrigin(const TVorantTextPos &origin)
{
    // Stored before the position is set, because SetStreamPos subtracts the origin.
    m_origin = origin;
    SetPosition(origin);
}

void TVorantCodeWriter::WriteChar(QChar ch)
{
    // A line feed gets no margin, so no blanks can come between CR and LF. The CR does get it, so
    // an empty line is filled with blanks up to the margin.
    if (ch.unicode() != LineFeed)
        WriteMargin();
    TVorantTextWriter::WriteChar(ch);
}

void TVorantCodeWriter::Write(const QString &text)
{
    // Goes character by character so that line breaks inside the text also lead to an indented
    // next line.
    for (const QChar ch : text)
        WriteChar(ch);
}

void TVorantCodeWriter::WriteMargin()
{
    // With a margin of 2, blanks fill columns 1 and 2 and the text starts in column 3; further
    // along the line nothing is added. Calls the base WriteChar, as the own one would come back
    // here without end.
    while (Position().Column <= m_margin)
        TVorantTextWriter::WriteChar(QLatin1Char(' '));
}

void TVorantCodeWriter::WriteLn(const QString &text)
{
    Write(text);
    Write(QStringLiteral("\r\n"));
}

void TVorantCodeWriter::WriteFmt(const QString &format, const QVariantList &args)
{
    Write(Format(format, args));
}

void TVorantCodeWriter::WriteLnFmt(const QString &format, const QVariantList &args)
{
    WriteLn(Format(format, args));
}

void TVorantCodeWriter::WriteFlags(int flags, const QMetaEnum &names, const QString &prefix)
{
    for (int i = 0; i < names.keyCount(); ++i) {
        const int value = names.value(i);
        // A key of value 0 would match any flags and is left out; a key of several bits is written
        // only when all are set. With the prefix "pf" a key "pfVirtual" becomes " Virtual;".
        if (value != 0 && (flags & value) == value)
            Write(QLatin1Char(' ') + QString::fromLatin1(names.key(i)).mid(prefix.size()) + QLatin1Char(';'));
    }
}

qint64 TVorantCodeWriter::GetStreamPos() const
{
    // Offset counts characters of two bytes each: with an origin at 10, byte 6 of the own stream
    // is reported as 26, and SetStreamPos turns 26 back into 6.
    return TVorantTextWriter::GetStreamPos() + 2 * m_origin.Offset;
}

void TVorantCodeWriter::SetStreamPos(qint64 bytePosition)
{
    TVorantTextWriter::SetStreamPos(bytePosition - 2 * m_origin.Offset);
}
