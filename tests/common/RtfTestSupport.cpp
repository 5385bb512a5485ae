/*
 * Checks RTF text and compares rich text documents. CheckRtf joins the rows and runs a one-pass
 * tokenizer over them, which tracks the group depth, collects the shown text and stops at the
 * first error. The other functions work on QTextDocument: one compares two documents paragraph by
 * paragraph and fragment by fragment, the others find a word and return its block or its character
 * format.
 */
#include "RtfTestSupport.h"

#include "TextFiles.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

bool IsLetter(QChar ch)
{
    return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'));
}

bool IsDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// The digit test is needed because toInt gives 0 for a character that is not hexadecimal, which
// would look like a real "0". Such characters give -1.
int HexValue(QChar ch)
{
    const int value = QString(ch).toInt(nullptr, 16);
    const bool isHex = IsDigit(ch) || QStringLiteral("abcdefABCDEF").contains(ch);
    return isHex ? value : -1;
}

// Good for one Run: position, depths and result carry over from step to step and are not reset.
// Each handler leaves m_position on the first character it has not used.
class TRtfTokenizer
{
public:
    explicit TRtfTokenizer(QString text) : m_text(std::move(text)) {}

    TRtfCheck Run()
    {
        if (!m_text.startsWith(QLatin1String("{\\rtf1")))
            return Fail(QStringLiteral("does not begin with {\\rtf1"));
        while (m_position < m_text.size() && m_check.Error.isEmpty())
            Step();
        if (m_check.Error.isEmpty() && m_depth != 0)
            Fail(QStringLiteral("%1 groups left open").arg(m_depth));
        return m_check;
    }

private:
    // Keeps the first error, with the position reached; later ones are ignored.
    TRtfCheck Fail(const QString &what)
    {
        if (m_check.Error.isEmpty())
            m_check.Error = QStringLiteral("%1 at %2").arg(what).arg(m_position);
        return m_check;
    }

    bool Shown() const { return m_hiddenDepth == 0; }

    void Emit(const QString &text)
    {
        if (Shown())
            m_check.Text += text;
    }

    void Step()
    {
        const QChar ch = m_text.at(m_position);
        if (ch.unicode() > 127) {
            Fail(QStringLiteral("character above 127"));
            return;
        }
        // Depth 0 is right only before the first character. After the last "}" even a line break
        // is an error.
        if (m_depth == 0 && m_position > 0) {
            Fail(QStringLiteral("text after the closing brace"));
            return;
        }
        ++m_position;
        if (ch == QLatin1Char('{')) {
            ++m_depth;
        } else if (ch == QLatin1Char('}')) {
            // Compared before the depth drops. In "{\rtf1{\fonttbl{\f0 Arial;}}x}" the table hides
            // from depth 2; the inner "}" closes depth 3 and changes nothing, the next closes
            // depth 2 and shows text again, so "x" is kept.
            if (m_hiddenDepth == m_depth)
                m_hiddenDepth = 0;
            --m_depth;
        } else if (ch == QLatin1Char('\\')) {
            Control();
        } else if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n')) {
            // Raw line breaks only lay out the source; shown ones come from \par.
            Emit(QString(ch));
        }
    }

    void Control()
    {
        if (m_position >= m_text.size()) {
            Fail(QStringLiteral("backslash at the end"));
            return;
        }
        const QChar next = m_text.at(m_position);
        if (next == QLatin1Char('\'')) {
            HexEscape();
        } else if (IsLetter(next)) {
            Word();
        } else {
            // A symbol stands for itself, so "\{" shows a brace without opening a group.
            ++m_position;
            Emit(QString(next));
        }
    }

    // Starts on the apostrophe. "\'e9" gives 14 * 16 + 9 = 233, decoded as Windows-1252. With
    // shown false the escape is checked and skipped but adds no text.
    void HexEscape(bool shown = true)
    {
        ++m_position;
        if (m_position + 2 > m_text.size() || HexValue(m_text.at(m_position)) < 0
            || HexValue(m_text.at(m_position + 1)) < 0) {
            Fail(QStringLiteral("malformed \\'hh"));
            return;
        }
        const char byte = char(HexValue(m_text.at(m_position)) * 16 + HexValue(m_text.at(m_position + 1)));
        m_position += 2;
        if (shown)
            Emit(DecodeWindows1252(QByteArray(1, byte)));
    }

    void Word()
    {
        QString word;
        while (m_position < m_text.size() && IsLetter(m_text.at(m_position)))
            word += m_text.at(m_position++);
        QString number;
        if (m_position < m_text.size() && m_text.at(m_position) == QLatin1Char('-'))
            number += m_text.at(m_position++);
        while (m_position < m_text.size() && IsDigit(m_text.at(m_position)))
            number += m_text.at(m_position++);
        if (m_position < m_text.size() && m_text.at(m_position) == QLatin1Char(' '))
            ++m_position;
        Apply(word, number);
    }

    void Apply(const QString &word, const QString &number)
    {
        // Readers match control words case-sensitively and skip the ones they do not know.
        if (word != word.toLower()) {
            Fail(QStringLiteral("control word \\%1 is not lower case").arg(word));
            return;
        }
        if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl")) {
            // The outermost table keeps its depth, so a table word nested in it cannot end the
            // hiding early.
            if (m_hiddenDepth == 0)
                m_hiddenDepth = m_depth;
        } else if (word == QLatin1String("par")) {
            Emit(QStringLiteral("\n"));
        } else if (word == QLatin1String("tab")) {
            Emit(QStringLiteral("\t"));
        } else if (word == QLatin1String("u")) {
            Unicode(number);
        }
    }

    // N is a signed 16-bit number, so code units above 32767 are written as negatives: -10179
    // becomes 65536 - 10179 = 55357, the first half of a surrogate pair. Two such words in a row
    // join into one character in the text.
    void Unicode(const QString &number)
    {
        bool isNumber = false;
        const int value = number.toInt(&isNumber);
        if (!isNumber || value < -32768 || value > 32767) {
            Fail(QStringLiteral("malformed \\uN"));
            return;
        }
        Emit(QString(QChar(char16_t(value))));
        // A reader skips one fallback character after the number; without it, the next
        // character of the text would be lost.
        if (m_position >= m_text.size() || m_text.at(m_position) == QLatin1Char('{')
            || m_text.at(m_position) == QLatin1Char('}')) {
            Fail(QStringLiteral("\\u%1 without its fallback").arg(number));
            return;
        }
        if (m_text.at(m_position) == QLatin1Char('\\')) {
            // An escaped fallback ("\\'3f") counts as the one character.
            if (m_position + 1 < m_text.size() && m_text.at(m_position + 1) == QLatin1Char('\'')) {
                // Steps over the backslash, since HexEscape expects to start on the apostrophe.
                ++m_position;
                HexEscape(false);
                return;
            }
            Fail(QStringLiteral("\\u%1 without its fallback").arg(number));
            return;
        }
        ++m_position;
    }

    QString m_text;
    qsizetype m_position = 0;
    int m_depth = 0;
    // Depth of the group being hidden, or 0 while text is shown. No group has depth 0, so the two
    // cannot be confused.
    int m_hiddenDepth = 0;
    TRtfCheck m_check;
};

} // namespace

// The line break between rows ends a control word, so a word cannot run on into the next row. An
// empty row after the closing brace is reported as an error.
TRtfCheck CheckRtf(const QStringList &rows)
{
    return TRtfTokenizer(rows.join(QStringLiteral("\r\n"))).Run();
}

namespace {

// 0 stands for no list; Qt's real list styles have other values.
int ListStyle(const QTextBlock &block)
{
    return block.textList() ? int(block.textList()->format().style()) : 0;
}

void ExpectSameParagraph(const QTextBlock &expected, const QTextBlock &actual)
{
    const std::string where = expected.text().left(40).toStdString();
    EXPECT_EQ(expected.text(), actual.text());
    const QTextBlockFormat expectedFormat = expected.blockFormat();
    const QTextBlockFormat actualFormat = actual.blockFormat();
    EXPECT_EQ(expectedFormat.alignment(), actualFormat.alignment()) << where;
    EXPECT_EQ(expectedFormat.leftMargin(), actualFormat.leftMargin()) << where;
    EXPECT_EQ(expectedFormat.rightMargin(), actualFormat.rightMargin()) << where;
    EXPECT_EQ(expectedFormat.textIndent(), actualFormat.textIndent()) << where;
    EXPECT_EQ(expectedFormat.tabPositions(), actualFormat.tabPositions()) << where;
    EXPECT_EQ(ListStyle(expected), ListStyle(actual)) << where;
    auto expectedFragment = expected.begin();
    auto actualFragment = actual.begin();
    // Stops at the shorter paragraph, so the check after the loop is what catches extra fragments.
    for (; !expectedFragment.atEnd() && !actualFragment.atEnd(); ++expectedFragment, ++actualFragment) {
        EXPECT_EQ(expectedFragment.fragment().text(), actualFragment.fragment().text()) << where;
        EXPECT_TRUE(expectedFragment.fragment().charFormat() == actualFragment.fragment().charFormat())
            << where << ": " << expectedFragment.fragment().text().toStdString();
    }
    EXPECT_TRUE(expectedFragment.atEnd() && actualFragment.atEnd()) << where << ": fragment count differs";
}

} // namespace

void ExpectSameRichText(const QTextDocument &expected, const QTextDocument &actual)
{
    // Must stop the function on a mismatch: the loop below watches the left block alone and relies
    // on the right document having as many.
    ASSERT_EQ(expected.blockCount(), actual.blockCount());
    for (QTextBlock left = expected.begin(), right = actual.begin(); left.isValid(); left = left.next(), right = right.next())
        ExpectSameParagraph(left, right);
}

QTextBlock BlockWithWord(const QTextDocument &document, const QString &word)
{
    const QTextCursor found = document.find(word, 0, QTextDocument::FindWholeWords);
    if (found.isNull())
        ADD_FAILURE() << "not found: " << word.toStdString();
    return found.block();
}

QTextCharFormat FormatOfWord(const QTextDocument &document, const QString &word)
{
    const QTextCursor found = document.find(word, 0, QTextDocument::FindWholeWords);
    if (found.isNull()) {
        ADD_FAILURE() << "not found: " << word.toStdString();
        return {};
    }
    QTextCursor cursor(found.block());
    // charFormat describes the character before the cursor. For a word starting at 10 the cursor
    // goes to 11, to read the format of the character at 10.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}
