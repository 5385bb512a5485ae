/*
 * Moves UTF-16 text through a byte stream while column and line keep step with it. Reading rests
 * on ReadChar, which takes two bytes and passes the character to Advance; the higher readers save
 * a Position before a doubtful character and return to it with SetPosition. SkipToTokenStart
 * records where a token begins, ReadToken then picks the string, number or plain form, and
 * UnreadToken returns to the recorded place, so it belongs after a token read. The writer stores
 * two bytes per character and advances in the same way.
 */
#include "VorantTextFiler.h"

#include "VorantClasses.h"
#include "VorantStreams.h"

#include "SysUtils.h"

#include <QtEndian>

#include <vector>

namespace {

QString SStreamNotAssigned() { return QStringLiteral("Stream non assegnato"); }
QString SNoProgress() { return QStringLiteral("Unreadable text at line %1, column %2"); }

constexpr char16_t LineFeed = 10;
constexpr char16_t CarriageReturn = 13;

bool IsAsciiLetter(char16_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }
bool IsDigit(char16_t code) { return code >= '0' && code <= '9'; }

// Folds a to z alone, so "é" and "É" stay different for ReadNext.
QChar FoldAscii(QChar ch)
{
    const char16_t code = ch.unicode();
    return code >= 'a' && code <= 'z' ? QChar(char16_t(code - 'a' + 'A')) : ch;
}

bool IsIdentStart(QChar ch) { return ch.isLetter() || ch == QLatin1Char('_'); }

bool IsIdentContinuation(QChar ch, bool allowDots)
{
    return ch.isLetter() || ch.isDigit() || ch == QLatin1Char('_') || (allowDots && ch == QLatin1Char('.'));
}

// The longest proper prefix of each prefix of the pattern that is also its suffix, letter
// case folded: where a search goes on after a mismatch without reading text again.
std::vector<int> MatchFallbacks(const QString &pattern)
{
    // Indexed by the number of characters matched so far, hence one entry more than the pattern
    // has. For "aab" the entries are 0, 0, 1, 0: when "aa" has matched and no "b" follows, one "a"
    // still counts as matched.
    std::vector<int> fallbacks(pattern.size() + 1, 0);
    int length = 0;
    for (int i = 1; i < pattern.size(); ++i) {
        while (length > 0 && FoldAscii(pattern.at(i)) != FoldAscii(pattern.at(length)))
            length = fallbacks[length];
        if (FoldAscii(pattern.at(i)) == FoldAscii(pattern.at(length)))
            ++length;
        fallbacks[i + 1] = length;
    }
    return fallbacks;
}

} // namespace

bool VorantIsNumericText(const QString &text)
{
    int i = 0;
    const int size = int(text.size());
    int mantissaDigits = 0;
    bool seenPoint = false;
    for (; i < size; ++i) {
        const char16_t code = text.at(i).unicode();
        if (IsDigit(code))
            ++mantissaDigits;
        else if (code == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    // Refuses the empty text, a lone "." and a signed number: "-1" stops the loop before a digit
    // is counted.
    if (mantissaDigits == 0)
        return false;
    if (i < size && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        int exponentDigits = 0;
        for (; i < size && IsDigit(text.at(i).unicode()); ++i)
            ++exponentDigits;
        // An "e" commits the text to an exponent: "1e" and "1e+" fail, "1.5e+3" passes.
        if (exponentDigits == 0)
            return false;
    }
    // Leftover characters make the text no number: "1.2.3" stops at index 3 of 5, at the second
    // point.
    return i == size;
}

// ---------------------------------------------------------------------------------------
// TVorantTextFiler

TVorantTextFiler::TVorantTextFiler(TStream *stream, bool freeStream) : m_stream(stream), m_freeStream(freeStream)
{
    if (!m_stream)
        throw EVorantError(SStreamNotAssigned());
    // Called from a constructor, this reaches the Reset of this class even when a descendant
    // overrides it.
    Reset();
}

TVorantTextFiler::TVorantTextFiler(const QString &text) : TVorantTextFiler(new TVorantStringStream(text), true) {}

TVorantTextFiler::~TVorantTextFiler()
{
    if (m_freeStream)
        delete m_stream;
}

TVorantTextPos TVorantTextFiler::Position() const
{
    TVorantTextPos position = m_position;
    // The stream decides the offset; the one counted in m_position is replaced. A character takes
    // two bytes, so byte position 10 is offset 5.
    position.Offset = GetStreamPos() / 2;
    return position;
}

void TVorantTextFiler::SetPosition(const TVorantTextPos &position)
{
    m_position = position;
    SetStreamPos(position.Offset * 2);
}

bool TVorantTextFiler::Bof() const
{
    return m_stream->Size() == 0;
}

bool TVorantTextFiler::Eof() const
{
    return m_stream->Size() == 0;
}

void TVorantTextFiler::Reset()
{
    SetStreamPos(0);
    m_position = TVorantTextPos();
}

bool TVorantTextFiler::IsBlankChar(QChar ch) const
{
    const char16_t code = ch.unicode();
    return code == 9 || code == LineFeed || code == CarriageReturn || code == 32;
}

bool TVorantTextFiler::IsTokenChar(QChar ch) const
{
    const char16_t code = ch.unicode();
    return IsAsciiLetter(code) || IsDigit(code) || code == '#' || code == '_';
}

qint64 TVorantTextFiler::GetStreamPos() const
{
    return m_stream->Position();
}

void TVorantTextFiler::SetStreamPos(qint64 bytePosition)
{
    m_stream->SetPosition(bytePosition);
}

void TVorantTextFiler::Advance(QChar ch)
{
    if (ch.unicode() == LineFeed)
        ++m_position.Line;
    else if (ch.unicode() == CarriageReturn)
        m_position.Column = 1;
    else
        ++m_position.Column;
    ++m_position.Offset;
}

void TVorantTextFiler::Retreat(QChar ch)
{
    if (ch.unicode() == LineFeed)
        --m_position.Line;
    else if (ch.unicode() == CarriageReturn)
        m_position.Column = 0;
    else
        --m_position.Column;
    --m_position.Offset;
}

// ---------------------------------------------------------------------------------------
// TVorantTextReader

bool TVorantTextReader::Bof() const
{
    return GetStreamPos() == 0;
}

bool TVorantTextReader::Eof() const
{
    return GetStreamPos() >= Stream()->Size();
}

QChar TVorantTextReader::ReadChar()
{
    uchar bytes[2];
    // A short read answers NUL and leaves column and line alone. A NUL stored in the text gives
    // the same answer, so the loops test Eof rather than the character.
    if (Stream()->Read(bytes, 2) != 2)
        return QChar();
    const QChar ch(qFromLittleEndian<quint16>(bytes));
    Advance(ch);
    return ch;
}

QChar TVorantTextReader::NextChar()
{
    const qint64 streamPos = GetStreamPos();
    uchar bytes[2];
    const bool read = Stream()->Read(bytes, 2) == 2;
    // Advance was not called, so putting the stream back is enough to undo the read.
    SetStreamPos(streamPos);
    return read ? QChar(qFromLittleEndian<quint16>(bytes)) : QChar();
}

bool TVorantTextReader::AtSpace()
{
    return IsBlankChar(NextChar());
}

QChar TVorantTextReader::BackChar()
{
    const qint64 streamPos = GetStreamPos();
    if (streamPos > 0)
        SetStreamPos(streamPos - 2);
    const qint64 charPos = GetStreamPos();
    uchar bytes[2];
    const QChar ch = Stream()->Read(bytes, 2) == 2 ? QChar(qFromLittleEndian<quint16>(bytes)) : QChar();
    // The read moved the stream forward again; set back, it gives this same character to the next
    // ReadChar.
    SetStreamPos(charPos);
    Retreat(ch);
    return ch;
}

bool TVorantTextReader::SkipSpace()
{
    while (!Eof()) {
        if (!IsBlankChar(ReadChar())) {
            // With the blanks defined above, this character is neither line feed nor carriage
            // return, so Retreat undoes Advance exactly.
            BackChar();
            break;
        }
    }
    return Eof();
}

bool TVorantTextReader::SkipToTokenStart(QChar &ch)
{
    if (Eof())
        return false;
    // Recorded before each read, so it ends up just before the first non-blank character.
    m_tokenPos = Position();
    ch = ReadChar();
    while (IsBlankChar(ch)) {
        m_tokenPos = Position();
        if (Eof())
            return false;
        ch = ReadChar();
    }
    return true;
}

QString TVorantTextReader::ReadToken()
{
    QChar ch;
    if (!SkipToTokenStart(ch))
        return QString();
    if (m_constAware && IsQuoteChar(ch)) {
        // Back over the quote alone: a reader that skips comments may have passed one
        // before it, and ReadString must start at the quote, not in the comment.
        BackChar();
        return ReadString();
    }
    if (m_constAware && IsNumberStart(ch)) {
        // ReadNumeric reads its own first character, so the one already taken is given back. If it
        // answers empty, the same place is read as a plain token. "12ab" gives "12" and then "ab";
        // without m_constAware it is one token.
        SetPosition(m_tokenPos);
        const QString number = ReadNumeric();
        if (!number.isEmpty())
            return number;
        return ReadTokenChars(ReadChar());
    }
    return ReadTokenChars(ch);
}

QString TVorantTextReader::ReadTokenChars(QChar first)
{
    // A character outside the token set is a token by itself: "a+b" gives three.
    if (!IsTokenChar(first))
        return QString(first);
    QString token(first);
    while (!Eof()) {
        const TVorantTextPos before = Position();
        const QChar ch = ReadChar();
        if (!IsTokenChar(ch)) {
            // The saved position is used rather than BackChar: after "abc" at the start of a line,
            // a carriage return is put back with column 4, where Retreat would leave 0.
            SetPosition(before);
            break;
        }
        token += ch;
    }
    return token;
}

void TVorantTextReader::UnreadToken()
{
    SetPosition(m_tokenPos);
}

QString TVorantTextReader::NextToken()
{
    const QString token = ReadToken();
    UnreadToken();
    return token;
}

QString TVorantTextReader::ReadIdent(bool allowDots)
{
    QChar ch;
    if (!SkipToTokenStart(ch))
        return QString();
    // Letters are Unicode letters here, so an accented name is one identifier, while ReadToken
    // would break it at the accented letter.
    if (!IsIdentStart(ch)) {
        SetPosition(m_tokenPos);
        return QString();
    }
    QString ident;
    for (;;) {
        ident += ch;
        if (Eof())
            return ident;
        const TVorantTextPos before = Position();
        ch = ReadChar();
        if (!IsIdentContinuation(ch, allowDots)) {
            SetPosition(before);
            return ident;
        }
    }
}

QString TVorantTextReader::ReadString()
{
    const TVorantTextPos start = Position();
    SkipSpace();
    QChar ch = ReadChar();
    if (!m_constAware || !IsQuoteChar(ch)) {
        // Goes back before the skipped blanks too, so the caller can try another form from the
        // same place.
        SetPosition(start);
        return QString();
    }
    const QChar quote = ch;
    QString text;
    for (;;) {
        text += ch;
        if (Eof())
            break;
        ch = ReadChar();
        if (ch != quote)
            continue;
        // In 'it''s' the quote after "t" is followed by another, so both are added and reading
        // goes on; the quote after "s" is not, so it closes the string.
        if (NextChar() != quote) {
            text += ch;
            break;
        }
        // A doubled quote stands for one inside the string; both are kept.
        text += ch;
        ch = ReadChar();
    }
    return text;
}

QString TVorantTextReader::ReadNumeric()
{
    const TVorantTextPos start = Position();
    SkipSpace();
    const QChar ch = ReadChar();
    QString number;
    if (m_constAware && IsNumberStart(ch)) {
        number = ch;
        // The number grows while it stays numeric text. Each character is judged against
        // what the number holds so far (digits, at most one point), so reading is linear;
        // no prefix of a number ends in "e", so an exponent is never taken.
        int digits = IsDigit(ch.unicode()) ? 1 : 0;
        // "1.2.3" gives "1.2" and leaves ".3" to be read. A lone "." is answered as it stands,
        // though VorantIsNumericText refuses it.
        bool point = ch == QLatin1Char('.');
        while (!Eof()) {
            const QChar next = NextChar();
            if (IsDigit(next.unicode()))
                ++digits;
            else if (next == QLatin1Char('.') && !point && digits > 0)
                point = true;
            else
                break;
            number += ReadChar();
        }
    }
    if (number.isEmpty())
        SetPosition(start);
    return number;
}

// Blanks are not skipped and no word end is required: "select" matches at the start of
// "selection". An empty text matches without moving.
bool TVorantTextReader::ReadMatching(const QString &text)
{
    const TVorantTextPos start = Position();
    for (const QChar expected : text) {
        if (Eof() || ReadChar() != expected) {
            SetPosition(start);
            return false;
        }
    }
    return true;
}

QString TVorantTextReader::ReadNext(const QString &text, bool stopBefore)
{
    QString result;
    // Without this an empty text would leave matchedAt empty, and front() below would have nothing
    // to answer.
    if (text.isEmpty())
        return result;
    const std::vector<int> fallbacks = MatchFallbacks(text);
    // The positions of the characters of the partial match, so a fallback knows where the
    // shorter match began.
    std::vector<TVorantTextPos> matchedAt;
    int matched = 0;
    while (!Eof() && matched < text.size()) {
        const TVorantTextPos before = Position();
        const QChar ch = ReadChar();
        if (m_constAware && IsQuoteChar(ch)) {
            // Back over the quote alone, as in ReadToken; a string that reads nothing
            // would leave the search standing where it is for ever.
            BackChar();
            const QString quoted = ReadString();
            if (Position().Offset <= before.Offset)
                throw EVorantError(SNoProgress().arg(before.Line).arg(before.Column));
            result += quoted;
            continue;
        }
        result += ch;
        // Searching "aaab" for "aab", the third "a" meets the "b" of the pattern with two matched.
        // The fallback keeps one, matchedAt drops its first entry, and the same "a" makes two
        // again. The "b" completes a match that began at offset 1.
        while (matched > 0 && FoldAscii(ch) != FoldAscii(text.at(matched))) {
            matched = fallbacks[matched];
            matchedAt.erase(matchedAt.begin(), matchedAt.end() - matched);
        }
        if (FoldAscii(ch) == FoldAscii(text.at(matched))) {
            ++matched;
            matchedAt.push_back(before);
        }
    }
    // Only the position goes back; the answer still ends with the occurrence.
    if (matched == text.size() && stopBefore)
        SetPosition(matchedAt.front());
    return result;
}

bool TVorantTextReader::GotoToken(const QString &token, bool skip, bool ignoreCase)
{
    for (;;) {
        const QString read = ReadToken();
        // Both tests are needed: the last token is still compared although reading it may have
        // reached the end.
        if (read.isEmpty() && Eof())
            return false;
        // Whole tokens are compared, and strings carry their quotes, so the token name does not
        // match the same word in quotes.
        if (ignoreCase ? SameText(read, token) : read == token) {
            if (!skip)
                UnreadToken();
            return true;
        }
    }
}

bool TVorantTextReader::IsQuoteChar(QChar ch) const
{
    return ch == QLatin1Char('"') || ch == QLatin1Char('\'');
}

// A "." counts before any digit is seen, so that ".5" is read as one number.
bool TVorantTextReader::IsNumberStart(QChar ch) const
{
    return IsDigit(ch.unicode()) || ch == QLatin1Char('.');
}

// ---------------------------------------------------------------------------------------
// TVorantTextWriter

void TVorantTextWriter::WriteChar(QChar ch)
{
    uchar bytes[2];
    qToLittleEndian<quint16>(ch.unicode(), bytes);
    // The bytes go out before Advance, so a write that throws leaves column and line as they were.
    Stream()->WriteBuffer(bytes, 2);
    Advance(ch);
}

void TVorantTextWriter::WriteString(const QString &text)
{
    // Goes through the virtual WriteChar, so a descendant that overrides it sees each character.
    for (const QChar ch : text)
        WriteChar(ch);
}
