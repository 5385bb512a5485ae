/*
 * Turns RTF into the paragraphs, character formats and lists of a QTextDocument in one pass.
 * Braces push and pop a stack of states, control words change the top state, and text goes where
 * that state's destination sends it: the document, the font or colour table, or nowhere. Bytes of
 * a code page and runs of equal formatting are gathered and written late, so whatever could alter
 * their meaning flushes them first. Paragraph settings are applied when the paragraph ends.
 * Unknown words are passed over; the one error raised here is for a text without the RTF opening.
 */
#include "RtfReader.h"

#include "RtfUnits.h"
#include "TextFiles.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

QString SRtfNotRtf()
{
    return QStringLiteral("The text is not in the Rich Text Format: it does not begin with \"{\\rtf\"");
}

namespace {

// What RTF assumes when a text does not say: 24 half-points are 12 points, 720 twips half an inch.
constexpr int DefaultHalfPoints = 24;
constexpr int DefaultTabTwips = 720;
constexpr int DefaultCodePage = 1252;
// Deeper groups still count, but share the state of the deepest kept one.
constexpr std::size_t MaxGroupDepth = 1024;
// Caps on what a text can ask for, so that a huge number or an endless row of stops has a bounded
// cost.
constexpr int MaxTabsPerParagraph = 256;
constexpr int MaxUnicodeSkip = 1024;
constexpr std::size_t MaxControlWordLength = 32;
// The largest value an int holds, so a parameter capped here passes through Bounded() into an int
// unchanged.
constexpr qint64 MaxParameter = 0x7FFFFFFF;

constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ReplacementCharacter = 0xFFFD;
constexpr char16_t ParagraphSeparator = 0x2029;
// Qt's document marks the start and end of a frame with these two characters, so they must not get
// in as text.
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

enum class TNumbering { None, Bullet, Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman };
enum class TNumberLevel { Unset, Bullet, Body, Continue };

// AppendToRun() compares these as a whole to decide whether a run goes on. A new setting that
// changes how text looks belongs here, or two looks would end up in one run.
struct TCharacterState
{
    int Font = -1; // -1: the default font (\deff)
    int HalfPoints = DefaultHalfPoints;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    int Color = -1; // -1: automatic
    bool operator==(const TCharacterState &) const = default;
};

struct TParagraphState
{
    Qt::Alignment Alignment = Qt::AlignLeft;
    int LeftTwips = 0;
    int RightTwips = 0;
    int FirstTwips = 0;
    QList<QTextOption::Tab> Tabs;
    // RTF names a stop's kind before its position, so the kind waits here for the next "\tx".
    QTextOption::TabType NextTabType = QTextOption::LeftTab;
    TNumbering Numbering = TNumbering::None;
};

// What a "\pn" group says, resolved into a numbering when the group closes.
struct TNumberingGroup
{
    TNumberLevel Level = TNumberLevel::Unset;
    std::optional<TNumbering> Style;
};

enum class TDestination { Text, FontTable, ColorTable, Numbering, Skip };

// What a closing brace takes back. A group starts as a copy of the one around it; the tables, the
// default font and the code page outlive their group and are kept in the parser instead.
struct TGroupState
{
    TCharacterState Character;
    TParagraphState Paragraph;
    TNumberingGroup NumberingGroup;
    TDestination Destination = TDestination::Text;
    int UnicodeSkip = 1;
    // Set by "\*" and settled by the next control word of the group.
    bool StarPending = false;
};

enum class TKeyword {
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, DefaultLanguage, DefaultTab,
    FontTable, ColorTable, SkipDestination, Red, Green, Blue,
    Font, FontSize, Bold, Italic, Underline, UnderlineNone, Strike, Color, Plain,
    ParagraphDefault, Paragraph, Line, Tab, TabStop, TabRight, TabCenter,
    AlignLeft, AlignRight, AlignCenter, AlignJustify, LeftIndent, RightIndent, FirstIndent,
    Unicode, UnicodeSkip, Binary, Character,
    Numbering, NumberBullet, NumberBody, NumberLevel, NumberContinue,
    NumberDecimal, NumberUpperLetter, NumberLowerLetter, NumberUpperRoman, NumberLowerRoman,
};

struct TKeywordEntry
{
    std::string_view Name;
    TKeyword Keyword;
    // Used by the TKeyword::Character entries: the character the word stands for.
    char16_t Character = 0;
};

// A word missing here has no effect, but the text of its group still reaches the document. A group
// whose text must not show therefore needs a SkipDestination entry, unless "\*" opens it.
constexpr TKeywordEntry Keywords[] = {
    {"ansi", TKeyword::Ansi}, {"mac", TKeyword::Mac}, {"pc", TKeyword::Pc}, {"pca", TKeyword::Pca},
    {"ansicpg", TKeyword::AnsiCodePage}, {"deff", TKeyword::DefaultFont}, {"deflang", TKeyword::DefaultLanguage},
    {"deftab", TKeyword::DefaultTab}, {"fonttbl", TKeyword::FontTable}, {"colortbl", TKeyword::ColorTable},
    {"red", TKeyword::Red}, {"green", TKeyword::Green}, {"blue", TKeyword::Blue},
    {"f", TKeyword::Font}, {"fs", TKeyword::FontSize}, {"b", TKeyword::Bold}, {"i", TKeyword::Italic},
    {"ul", TKeyword::Underline}, {"uld", TKeyword::Underline}, {"uldb", TKeyword::Underline},
    {"uldash", TKeyword::Underline}, {"ulth", TKeyword::Underline}, {"ulw", TKeyword::Underline},
    {"ulwave", TKeyword::Underline}, {"ulnone", TKeyword::UnderlineNone}, {"strike", TKeyword::Strike},
    {"cf", TKeyword::Color}, {"plain", TKeyword::Plain}, {"pard", TKeyword::ParagraphDefault},
    {"par", TKeyword::Paragraph}, {"line", TKeyword::Line}, {"tab", TKeyword::Tab}, {"tx", TKeyword::TabStop},
    {"tqr", TKeyword::TabRight}, {"tqc", TKeyword::TabCenter}, {"ql", TKeyword::AlignLeft},
    {"qr", TKeyword::AlignRight}, {"qc", TKeyword::AlignCenter}, {"qj", TKeyword::AlignJustify},
    {"li", TKeyword::LeftIndent}, {"ri", TKeyword::RightIndent}, {"fi", TKeyword::FirstIndent},
    {"u", TKeyword::Unicode}, {"uc", TKeyword::UnicodeSkip}, {"bin", TKeyword::Binary},
    {"pn", TKeyword::Numbering}, {"pnlvlblt", TKeyword::NumberBullet}, {"pnlvlbody", TKeyword::NumberBody},
    {"pnlvl", TKeyword::NumberLevel}, {"pnlvlcont", TKeyword::NumberContinue},
    {"pndec", TKeyword::NumberDecimal}, {"pnucltr", TKeyword::NumberUpperLetter},
    {"pnlcltr", TKeyword::NumberLowerLetter}, {"pnucrm", TKeyword::NumberUpperRoman},
    {"pnlcrm", TKeyword::NumberLowerRoman},
    // Characters written as words.
    {"emdash", TKeyword::Character, 0x2014}, {"endash", TKeyword::Character, 0x2013},
    {"bullet", TKeyword::Character, 0x2022}, {"lquote", TKeyword::Character, 0x2018},
    {"rquote", TKeyword::Character, 0x2019}, {"ldblquote", TKeyword::Character, 0x201C},
    {"rdblquote", TKeyword::Character, 0x201D}, {"emspace", TKeyword::Character, 0x2003},
    {"enspace", TKeyword::Character, 0x2002},
    // Groups whose text is not part of the document (the bullet text "\pntext" included:
    // the paragraph's numbering shows it).
    {"stylesheet", TKeyword::SkipDestination}, {"info", TKeyword::SkipDestination},
    {"pict", TKeyword::SkipDestination}, {"object", TKeyword::SkipDestination},
    {"header", TKeyword::SkipDestination}, {"headerl", TKeyword::SkipDestination},
    {"headerr", TKeyword::SkipDestination}, {"headerf", TKeyword::SkipDestination},
    {"footer", TKeyword::SkipDestination}, {"footerl", TKeyword::SkipDestination},
    {"footerr", TKeyword::SkipDestination}, {"footerf", TKeyword::SkipDestination},
    {"footnote", TKeyword::SkipDestination}, {"annotation", TKeyword::SkipDestination},
    {"xe", TKeyword::SkipDestination}, {"tc", TKeyword::SkipDestination}, {"txe", TKeyword::SkipDestination},
    {"rxe", TKeyword::SkipDestination}, {"fldinst", TKeyword::SkipDestination},
    {"listtable", TKeyword::SkipDestination}, {"listoverridetable", TKeyword::SkipDestination},
    {"revtbl", TKeyword::SkipDestination}, {"rsidtbl", TKeyword::SkipDestination},
    {"falt", TKeyword::SkipDestination}, {"panose", TKeyword::SkipDestination},
    {"pntext", TKeyword::SkipDestination}, {"pntxta", TKeyword::SkipDestination},
    {"pntxtb", TKeyword::SkipDestination}, {"nonshppict", TKeyword::SkipDestination},
};

const TKeywordEntry *FindKeyword(std::string_view name)
{
    // Built on the first call. The keys and pointers look into the constant table, which lives as
    // long as the program, and emplace keeps the first entry should a name be listed twice.
    static const auto table = [] {
        std::unordered_map<std::string_view, const TKeywordEntry *> map;
        for (const TKeywordEntry &entry : Keywords)
            map.emplace(entry.Name, &entry);
        return map;
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

// QChar's own tests also accept letters and digits of other scripts, which would then be taken
// into a control word; these two keep to ASCII.
bool IsAsciiLetter(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

bool IsAsciiDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

int HexDigit(char16_t ch)
{
    if (IsAsciiDigit(ch))
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

int Bounded(qint64 value, int lowest, int highest)
{
    // Clamps in 64 bits before narrowing, so a value too large for an int lands on the bound
    // instead of wrapping.
    return int(std::clamp<qint64>(value, lowest, highest));
}

// A decoder for the bytes of a code page; none means Windows-1252, which the run-time
// library decodes itself.
std::optional<QStringDecoder> CodePageDecoder(int codePage)
{
    if (codePage == DefaultCodePage)
        return std::nullopt;
    // Stateless, here and below, so that an incomplete sequence at the end of one batch of bytes
    // does not spill into the next.
    if (codePage == 65001)
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    if (codePage == 28591)
        return QStringDecoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    // Tries the names a converter may go by: 1251 becomes "windows-1251", then "cp1251", then
    // "ibm1251". Which of them exist depends on the Qt build; a page without any is read as
    // Windows-1252.
    for (const char *prefix : {"windows-", "cp", "ibm"}) {
        QStringDecoder decoder(QByteArray(prefix + QByteArray::number(codePage)).constData(),
                               QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder;
    }
    return std::nullopt;
}

struct TControlWord
{
    // Looks into the parser's word buffer, so it holds until the next word is read.
    std::string_view Name;
    // Empty when the word has no number, which differs from 0: "\b" switches bold on and "\b0"
    // off.
    std::optional<qint64> Parameter;
};

// Switches off the undo history and gathers the changes into one edit while the document
// is filled; both come back on every way out.
class TDocumentFilling
{
public:
    explicit TDocumentFilling(QTextDocument &document)
        : m_document(document), m_undoWasEnabled(document.isUndoRedoEnabled()), m_cursor(&document)
    {
        m_document.setUndoRedoEnabled(false);
        m_cursor.beginEditBlock();
    }
    ~TDocumentFilling()
    {
        // The edit closes while undo is still off, so the filling does not become an undo step.
        m_cursor.endEditBlock();
        m_document.setUndoRedoEnabled(m_undoWasEnabled);
    }
    TDocumentFilling(const TDocumentFilling &) = delete;
    TDocumentFilling &operator=(const TDocumentFilling &) = delete;

private:
    QTextDocument &m_document;
    bool m_undoWasEnabled;
    QTextCursor m_cursor;
};

// One pass over one text: Run() is called once. The document and the text are held by reference
// and must outlive the parser.
class TRtfParser
{
public:
    // With highCharactersAreBytes, characters from 0x80 up are raw bytes still to be decoded in
    // the text's code page; without it they are Unicode already.
    TRtfParser(QTextDocument &document, const QString &text, bool highCharactersAreBytes)
        : m_document(document), m_text(text), m_highCharactersAreBytes(highCharactersAreBytes), m_cursor(&document)
    {
        // A base state beneath the document's own group, so that State() has something to return
        // before the first brace. CloseGroup() counts on it when it compares the stack with 2.
        m_groups.emplace_back();
    }

    void Run()
    {
        // Each step moves m_position on by at least one character, so the loop comes to an end on
        // any input.
        while (m_position < m_text.size() && !m_finished)
            Step();
        // Finishes a text that breaks off before its last brace. After a proper end this call
        // returns at once.
        FinishDocument();
    }

private:
    // The innermost group. Pushing or popping a group ends the validity of the reference, so it is
    // fetched anew after either.
    TGroupState &State() { return m_groups.back(); }

    void Step()
    {
        const char16_t ch = m_text.at(m_position).unicode();
        switch (ch) {
        case u'{':
            ++m_position;
            OpenGroup();
            break;
        case u'}':
            ++m_position;
            CloseGroup();
            break;
        case u'\\':
            ++m_position;
            Control();
            break;
        // Line ends just wrap the RTF source; paragraphs come from "\par".
        case u'\r':
        case u'\n':
        case 0:
            ++m_position;
            break;
        default:
            PlainText();
        }
    }

    // ---------------------------------------------------------------------------------
    // Groups

    void OpenGroup()
    {
        FlushBytes();
        m_unicodeSkipLeft = 0;
        // The base state takes one place, so 1024 groups are kept. Deeper ones are counted, so
        // that each closing brace still finds its match.
        if (m_groups.size() > MaxGroupDepth) {
            ++m_overflowDepth;
            return;
        }
        m_groups.push_back(State());
        // A "\*" speaks for the group it stands in and is not inherited.
        State().StarPending = false;
    }

    void CloseGroup()
    {
        FlushBytes();
        m_unicodeSkipLeft = 0;
        // Groups past the limit had no state of their own, so what they changed stays in force
        // until the deepest kept group closes.
        if (m_overflowDepth > 0) {
            --m_overflowDepth;
            return;
        }
        // Ends an entry that has no semicolon before the brace; one already entered is not
        // touched.
        if (State().Destination == TDestination::FontTable)
            CommitFont();
        // Two states are the base and the document's group. That group is not popped, because
        // FinishDocument() still needs its settings for the last paragraph.
        if (m_groups.size() <= 2) {
            // The document's own group ends: what follows it is not part of the document.
            FinishDocument();
            return;
        }
        // Taken off the stack first, as the numbering it gathered must go to the group around it;
        // its own settings end with the brace.
        const TGroupState closed = std::move(m_groups.back());
        m_groups.pop_back();
        if (closed.Destination == TDestination::Numbering && State().Destination == TDestination::Text)
            ApplyNumberingGroup(closed.NumberingGroup);
    }

    // ---------------------------------------------------------------------------------
    // Control words and symbols

    void Control()
    {
        if (m_position >= m_text.size())
            return;
        const char16_t ch = m_text.at(m_position).unicode();
        if (IsAsciiLetter(ch)) {
            // Read before the fallback test, so that a skipped word goes with its number and blank
            // and counts as one character.
            const TControlWord word = ReadControlWord();
            if (SkippingFallback())
                return;
            ApplyControlWord(word);
            return;
        }
        ++m_position;
        if (ch == u'\'') {
            // Makes the fallback test itself, since the two digits have to be passed over along
            // with the escape.
            HexByte();
            return;
        }
        if (SkippingFallback())
            return;
        ControlSymbol(ch);
    }

    // A character, escape, control word or symbol that stands for the character of a
    // "\u" for readers without Unicode is passed over.
    bool SkippingFallback()
    {
        if (m_unicodeSkipLeft == 0)
            return false;
        --m_unicodeSkipLeft;
        return true;
    }

    TControlWord ReadControlWord()
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size() && IsAsciiLetter(m_text.at(m_position).unicode()))
            ++m_position;
        const qsizetype length = m_position - start;
        if (length <= qsizetype(MaxControlWordLength)) {
            for (qsizetype i = 0; i < length; ++i)
                m_wordBuffer[i] = char(m_text.at(start + i).unicode());
        }
        TControlWord word;
        // A word longer than the buffer cannot be in the table, so it gets a name that matches no
        // entry. Its number is still read off and does not turn into text.
        word.Name = length <= qsizetype(MaxControlWordLength) ? std::string_view(m_wordBuffer, length)
                                                                : std::string_view("?");
        word.Parameter = ReadParameter();
        // One blank after a word ends it and is not text; a second blank is.
        if (m_position < m_text.size() && m_text.at(m_position) == QLatin1Char(' '))
            ++m_position;
        return word;
    }

    std::optional<qint64> ReadParameter()
    {
        // A minus counts just before a digit. In "\b-x" the word is "\b" and "-x" is text.
        const bool negative = m_position + 1 < m_text.size() && m_text.at(m_position) == QLatin1Char('-')
                              && IsAsciiDigit(m_text.at(m_position + 1).unicode());
        if (negative)
            ++m_position;
        if (m_position >= m_text.size() || !IsAsciiDigit(m_text.at(m_position).unicode()))
            return std::nullopt;
        qint64 value = 0;
        while (m_position < m_text.size() && IsAsciiDigit(m_text.at(m_position).unicode())) {
            // Capped at each digit, so a long row of them cannot overflow: the largest step is
            // 0x7FFFFFFF * 10 + 9, far within 64 bits.
            value = std::min(value * 10 + (m_text.at(m_position).unicode() - u'0'), MaxParameter);
            ++m_position;
        }
        return negative ? -value : value;
    }

    void HexByte()
    {
        if (m_position + 2 > m_text.size()) {
            m_position = m_text.size();
            return;
        }
        const int high = HexDigit(m_text.at(m_position).unicode());
        const int low = HexDigit(m_text.at(m_position + 1).unicode());
        // Without two hex digits the escape is dropped, and the characters after it are read for
        // what they are.
        if (high < 0 || low < 0)
            return;
        m_position += 2;
        if (SkippingFallback())
            return;
        // Gathered instead of decoded one by one, since a character can take several bytes:
        // \'e2\'80\'93 in UTF-8 is a single en dash.
        m_pendingBytes.append(char(high * 16 + low));
    }

    void ControlSymbol(char16_t ch)
    {
        FlushBytes();
        switch (ch) {
        case u'\\':
        case u'{':
        case u'}':
            Emit(ch);
            break;
        // RTF's no-break space; the two after it are the optional and the no-break hyphen.
        case u'~':
            Emit(char16_t(0x00A0));
            break;
        case u'-':
            Emit(char16_t(0x00AD));
            break;
        case u'_':
            Emit(char16_t(0x2011));
            break;
        case u'*':
            State().StarPending = true;
            break;
        // A backslash before a line end stands for "\par". With CR LF the CR makes the paragraph
        // and Step() passes over the LF, so there is one break and not two.
        case u'\r':
        case u'\n':
            if (State().Destination == TDestination::Text)
                NewParagraph();
            break;
        default:
            break;
        }
    }

    void ApplyControlWord(const TControlWord &word)
    {
        // The word may change the code page, the destination or the look, and the bytes gathered
        // so far came before it.
        FlushBytes();
        const TKeywordEntry *entry = FindKeyword(word.Name);
        TGroupState &state = State();
        if (state.StarPending) {
            // An ignorable destination is skipped whole unless it is one this reader knows.
            state.StarPending = false;
            // A starred "\pn" goes on to TextWord(), which opens the numbering group.
            if (!entry || entry->Keyword != TKeyword::Numbering) {
                state.Destination = TDestination::Skip;
                return;
            }
        }
        if (!entry)
            return;
        // Handled before the destination is looked at, as binary data also stands in skipped
        // groups, where a brace among its bytes would upset the count of groups.
        if (entry->Keyword == TKeyword::Binary) {
            SkipBinary(word.Parameter.value_or(0));
            return;
        }
        if (entry->Keyword == TKeyword::SkipDestination) {
            state.Destination = TDestination::Skip;
            return;
        }
        // A skipped group needs neither the character nor its fallback count, as its text is
        // dropped anyway.
        if (state.Destination != TDestination::Skip && UnicodeWord(entry->Keyword, word.Parameter))
            return;
        switch (state.Destination) {
        case TDestination::Skip:
            return;
        case TDestination::FontTable:
            FontTableWord(entry->Keyword, word.Parameter);
            return;
        case TDestination::ColorTable:
            ColorTableWord(entry->Keyword, word.Parameter);
            return;
        case TDestination::Numbering:
            NumberingWord(entry->Keyword, word.Parameter);
            return;
        case TDestination::Text:
            TextWord(*entry, word.Parameter);
            return;
        }
    }

    void SkipBinary(qint64 count)
    {
        // Never moves back or past the end, whatever the count says. The count is of bytes, which
        // are single characters in a text made from bytes.
        m_position += qsizetype(std::clamp<qint64>(count, 0, m_text.size() - m_position));
    }

    void TextWord(const TKeywordEntry &entry, const std::optional<qint64> &parameter)
    {
        // Asked in turn until one knows the word. No keyword is handled by two of them, so their
        // order does not matter.
        if (DocumentWord(entry.Keyword, parameter) || CharacterWord(entry.Keyword, parameter)
            || ParagraphWord(entry.Keyword, parameter))
            return;
        switch (entry.Keyword) {
        case TKeyword::Paragraph:
            NewParagraph();
            break;
        case TKeyword::Line:
            Emit(LineSeparator);
            break;
        case TKeyword::Tab:
            Emit(u'\t');
            break;
        case TKeyword::Character:
            Emit(entry.Character);
            break;
        case TKeyword::Numbering:
            // From here to the closing brace the words go to NumberingWord() and text is dropped;
            // CloseGroup() then applies what was gathered.
            State().Destination = TDestination::Numbering;
            State().NumberingGroup = {};
            break;
        default:
            break;
        }
    }

    // Unicode characters count in every destination that holds text, the tables included.
    bool UnicodeWord(TKeyword keyword, const std::optional<qint64> &parameter)
    {
        if (keyword == TKeyword::Unicode) {
            if (parameter)
                UnicodeCharacter(*parameter);
            return true;
        }
        if (keyword == TKeyword::UnicodeSkip) {
            State().UnicodeSkip = Bounded(parameter.value_or(1), 0, MaxUnicodeSkip);
            return true;
        }
        return false;
    }

    bool DocumentWord(TKeyword keyword, const std::optional<qint64> &parameter)
    {
        switch (keyword) {
        case TKeyword::Ansi:
            SetCodePage(DefaultCodePage);
            return true;
        case TKeyword::Mac:
            SetCodePage(10000);
            return true;
        case TKeyword::Pc:
            SetCodePage(437);
            return true;
        case TKeyword::Pca:
            SetCodePage(850);
            return true;
        case TKeyword::AnsiCodePage:
            // The latest of these words wins: "\ansi\ansicpg1251" sets 1252 first and then 1251.
            SetCodePage(Bounded(parameter.value_or(DefaultCodePage), 0, 65535));
            return true;
        case TKeyword::DefaultFont:
            m_defaultFont = Bounded(parameter.value_or(0), 0, int(MaxParameter));
            return true;
        case TKeyword::DefaultLanguage:
            m_defaultLanguage = Bounded(parameter.value_or(0), 0, 65535);
            return true;
        case TKeyword::DefaultTab:
            // A missing, zero or negative distance keeps the one in force. The test also makes
            // sure that there is a number to read below.
            if (parameter.value_or(0) > 0)
                m_defaultTabTwips = Bounded(*parameter, 1, MaxRtfTwips);
            return true;
        case TKeyword::FontTable:
            State().Destination = TDestination::FontTable;
            return true;
        case TKeyword::ColorTable:
            State().Destination = TDestination::ColorTable;
            // Another table replaces the first, so the numbers of "\cf" count from the start of
            // the latest one.
            m_colors.clear();
            return true;
        default:
            return false;
        }
    }

    static bool Toggle(const std::optional<qint64> &parameter) { return parameter.value_or(1) != 0; }

    bool CharacterWord(TKeyword keyword, const std::optional<qint64> &parameter)
    {
        TCharacterState &character = State().Character;
        switch (keyword) {
        case TKeyword::Font:
            character.Font = Bounded(parameter.value_or(0), 0, int(MaxParameter));
            return true;
        case TKeyword::FontSize:
            // The unit is half a point: "\fs21" is 10.5 points. Without a number the size goes
            // back to 12 points.
            character.HalfPoints = parameter ? Bounded(*parameter, MinRtfHalfPoints, MaxRtfHalfPoints) : DefaultHalfPoints;
            return true;
        case TKeyword::Bold:
            character.Bold = Toggle(parameter);
            return true;
        case TKeyword::Italic:
            character.Italic = Toggle(parameter);
            return true;
        case TKeyword::Underline:
            character.Underline = Toggle(parameter);
            return true;
        case TKeyword::UnderlineNone:
            character.Underline = false;
            return true;
        case TKeyword::Strike:
            character.Strike = Toggle(parameter);
            return true;
        case TKeyword::Color:
            character.Color = Bounded(parameter.value_or(0), 0, int(MaxParameter));
            return true;
        case TKeyword::Plain:
            // The fresh state's -1 values bring back the default font and the automatic colour as
            // well.
            character = TCharacterState();
            return true;
        default:
            return false;
        }
    }

    static int Twips(const std::optional<qint64> &parameter)
    {
        // The range runs both ways because indents may be negative: a hanging first line has a
        // first indent below 0.
        return Bounded(parameter.value_or(0), -MaxRtfTwips, MaxRtfTwips);
    }

    bool ParagraphWord(TKeyword keyword, const std::optional<qint64> &parameter)
    {
        TParagraphState &paragraph = State().Paragraph;
        switch (keyword) {
        case TKeyword::ParagraphDefault:
            // Clears tab stops and numbering too, so a list ends here unless another "\pn" group
            // follows.
            paragraph = TParagraphState();
            return true;
        case TKeyword::AlignLeft:
            paragraph.Alignment = Qt::AlignLeft;
            return true;
        case TKeyword::AlignRight:
            paragraph.Alignment = Qt::AlignRight;
            return true;
        case TKeyword::AlignCenter:
            paragraph.Alignment = Qt::AlignHCenter;
            return true;
        case TKeyword::AlignJustify:
            paragraph.Alignment = Qt::AlignJustify;
            return true;
        case TKeyword::LeftIndent:
            paragraph.LeftTwips = Twips(parameter);
            return true;
        case TKeyword::RightIndent:
            paragraph.RightTwips = Twips(parameter);
            return true;
        case TKeyword::FirstIndent:
            paragraph.FirstTwips = Twips(parameter);
            return true;
        case TKeyword::TabRight:
            paragraph.NextTabType = QTextOption::RightTab;
            return true;
        case TKeyword::TabCenter:
            paragraph.NextTabType = QTextOption::CenterTab;
            return true;
        case TKeyword::TabStop:
            AddTabStop(paragraph, Twips(parameter));
            return true;
        default:
            return false;
        }
    }

    // Tab stops are kept in ascending order, one per position.
    static void AddTabStop(TParagraphState &paragraph, int twips)
    {
        // The kind is used up even when the stop is refused below; otherwise it would pass to the
        // next stop.
        const QTextOption::TabType type = std::exchange(paragraph.NextTabType, QTextOption::LeftTab);
        if (twips < 0 || paragraph.Tabs.size() >= MaxTabsPerParagraph)
            return;
        const qreal position = TwipsToPixels(twips);
        const auto place = std::lower_bound(paragraph.Tabs.begin(), paragraph.Tabs.end(), position,
                                            [](const QTextOption::Tab &tab, qreal at) { return tab.position < at; });
        const QTextOption::Tab tab(position, type);
        // Equal twips give equal pixels, so comparing the positions exactly is enough. A later
        // stop at the same place takes over with its own kind.
        if (place != paragraph.Tabs.end() && place->position == position)
            *place = tab;
        else
            paragraph.Tabs.insert(place, tab);
    }

    void UnicodeCharacter(qint64 value)
    {
        // RTF writes the number as a signed 16-bit value: -3913 stands for 65536 - 3913 = 61623,
        // which is U+F0B7. A character above U+FFFF comes as two such words, and its halves meet
        // again in the run.
        if (value < 0)
            value += 65536;
        Emit(value >= 0 && value <= 0xFFFF ? char16_t(value) : ReplacementCharacter);
        m_unicodeSkipLeft = State().UnicodeSkip;
    }

    // ---------------------------------------------------------------------------------
    // Font and colour tables, numbering groups

    void FontTableWord(TKeyword keyword, const std::optional<qint64> &parameter)
    {
        if (keyword != TKeyword::Font)
            return;
        // A new number also ends an entry that has no semicolon.
        CommitFont();
        m_fontNumber = Bounded(parameter.value_or(0), 0, int(MaxParameter));
        m_fontOpen = true;
    }

    void FontTableText(QStringView text)
    {
        for (const QChar ch : text) {
            if (ch == QLatin1Char(';')) {
                CommitFont();
                continue;
            }
            // A font name is one line.
            if (ch.unicode() < 0x20)
                continue;
            if (!m_fontOpen) {
                // An entry without its "\f" number takes the one after the entry before.
                m_fontNumber = m_lastFontNumber < int(MaxParameter) ? m_lastFontNumber + 1 : m_lastFontNumber;
                m_fontOpen = true;
            }
            m_fontName += ch;
        }
    }

    void CommitFont()
    {
        if (!m_fontOpen)
            return;
        // A number given twice keeps the later name.
        m_fonts.insert(m_fontNumber, m_fontName.trimmed());
        m_lastFontNumber = m_fontNumber;
        m_fontName.clear();
        m_fontOpen = false;
    }

    void ColorTableWord(TKeyword keyword, const std::optional<qint64> &parameter)
    {
        const int value = Bounded(parameter.value_or(0), 0, 255);
        switch (keyword) {
        case TKeyword::Red:
            m_colorPending.setRed(value);
            break;
        case TKeyword::Green:
            m_colorPending.setGreen(value);
            break;
        case TKeyword::Blue:
            m_colorPending.setBlue(value);
            break;
        default:
            return;
        }
        // Black written as three zeros counts as components too, which tells it from the empty
        // entry for the automatic colour.
        m_colorHasComponents = true;
    }

    // Each semicolon ends an entry: ";\red255\green0\blue0;" makes entry 0 automatic and entry 1
    // red.
    void ColorTableText(QStringView text)
    {
        for (const QChar ch : text) {
            if (ch != QLatin1Char(';'))
                continue;
            // An entry without components is the automatic colour.
            m_colors.push_back(m_colorHasComponents ? m_colorPending : QColor());
            // Back to black, so that a component the next entry leaves out counts as 0.
            m_colorPending = QColor(0, 0, 0);
            m_colorHasComponents = false;
        }
    }

    void NumberingWord(TKeyword keyword, const std::optional<qint64> &)
    {
        TNumberingGroup &group = State().NumberingGroup;
        switch (keyword) {
        case TKeyword::NumberBullet:
            group.Level = TNumberLevel::Bullet;
            break;
        case TKeyword::NumberBody:
        case TKeyword::NumberLevel:
            group.Level = TNumberLevel::Body;
            break;
        case TKeyword::NumberContinue:
            group.Level = TNumberLevel::Continue;
            break;
        case TKeyword::NumberDecimal:
            group.Style = TNumbering::Decimal;
            break;
        case TKeyword::NumberUpperLetter:
            group.Style = TNumbering::UpperLetter;
            break;
        case TKeyword::NumberLowerLetter:
            group.Style = TNumbering::LowerLetter;
            break;
        case TKeyword::NumberUpperRoman:
            group.Style = TNumbering::UpperRoman;
            break;
        case TKeyword::NumberLowerRoman:
            group.Style = TNumbering::LowerRoman;
            break;
        default:
            break;
        }
    }

    void ApplyNumberingGroup(const TNumberingGroup &group)
    {
        TParagraphState &paragraph = State().Paragraph;
        // The level decides first: a bullet or a continued paragraph ignores the style. A numbered
        // level without a style counts in decimals, and a group that names neither gives bullets.
        switch (group.Level) {
        case TNumberLevel::Bullet:
            paragraph.Numbering = TNumbering::Bullet;
            break;
        case TNumberLevel::Continue:
            paragraph.Numbering = TNumbering::None;
            break;
        case TNumberLevel::Body:
            paragraph.Numbering = group.Style.value_or(TNumbering::Decimal);
            break;
        case TNumberLevel::Unset:
            paragraph.Numbering = group.Style.value_or(TNumbering::Bullet);
            break;
        }
    }

    // ---------------------------------------------------------------------------------
    // Text

    void SetCodePage(int codePage)
    {
        // The bytes gathered so far were written in the old code page.
        FlushBytes();
        m_decoder = CodePageDecoder(codePage);
    }

    void PlainText()
    {
        const char16_t first = m_text.at(m_position).unicode();
        // Joins the bytes of "\'" escapes, so that raw and escaped bytes can make up one character
        // between them.
        if (m_highCharactersAreBytes && first >= 0x80) {
            ++m_position;
            if (!SkippingFallback())
                m_pendingBytes.append(char(first));
            return;
        }
        // While a fallback is due, characters go one at a time; the call after the last of them
        // takes the rest as a stretch.
        if (m_unicodeSkipLeft > 0) {
            ++m_position;
            --m_unicodeSkipLeft;
            return;
        }
        const qsizetype start = m_position;
        while (m_position < m_text.size() && !EndsPlainText(m_text.at(m_position).unicode()))
            ++m_position;
        // The bytes stand before this stretch in the text and have to be written first.
        FlushBytes();
        Emit(QStringView(m_text).mid(start, m_position - start));
    }

    bool EndsPlainText(char16_t ch) const
    {
        // Must list what Step() handles itself, or PlainText() would swallow it. The character a
        // stretch starts with is not among these, so the stretch is at least one long.
        return ch == u'{' || ch == u'}' || ch == u'\\' || ch == u'\r' || ch == u'\n' || ch == 0
               || (m_highCharactersAreBytes && ch >= 0x80);
    }

    void FlushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        const QString text = m_decoder ? QString(m_decoder->decode(m_pendingBytes)) : DecodeWindows1252(m_pendingBytes);
        // Emptied before Emit(), because a decoded line end leads through NewParagraph() back into
        // this method, which would decode the same bytes again.
        m_pendingBytes.clear();
        Emit(text);
    }

    void Emit(char16_t ch) { Emit(QStringView(&ch, 1)); }

    void Emit(QStringView text)
    {
        switch (State().Destination) {
        case TDestination::Text:
            DocumentText(text);
            break;
        case TDestination::FontTable:
            FontTableText(text);
            break;
        case TDestination::ColorTable:
            ColorTableText(text);
            break;
        // Text in numbering and skipped groups is dropped.
        default:
            break;
        }
    }

    // Characters the document takes as its own structure come as escapes only: line ends
    // and the paragraph separator end the paragraph, the frame marks become U+FFFD.
    static bool IsStructureCharacter(char16_t ch)
    {
        return ch == u'\r' || ch == u'\n' || ch == ParagraphSeparator || ch == FrameStart || ch == FrameEnd;
    }

    void DocumentText(QStringView text)
    {
        // Cuts the text at the structure characters: "A", a line feed and "B" give A to the run,
        // end the paragraph, then start a new run with B.
        while (!text.isEmpty()) {
            const auto special = std::find_if(text.begin(), text.end(),
                                              [](QChar ch) { return IsStructureCharacter(ch.unicode()); });
            const qsizetype plain = special - text.begin();
            AppendToRun(text.first(plain));
            if (plain == text.size())
                return;
            const char16_t ch = text.at(plain).unicode();
            if (ch == FrameStart || ch == FrameEnd)
                AppendToRun(QStringView(&ReplacementCharacter, 1));
            else
                NewParagraph();
            text = text.sliced(plain + 1);
        }
    }

    void AppendToRun(QStringView text)
    {
        if (text.isEmpty())
            return;
        // Settings are compared when text arrives, so words with no text between them, as in
        // "\b\b0", do not split the run.
        if (!m_run.isEmpty() && !(State().Character == m_runState))
            FlushRun();
        m_runState = State().Character;
        m_run += text;
    }

    void FlushRun()
    {
        if (m_run.isEmpty())
            return;
        // Font and colour numbers are looked up at this point, so the tables have to stand before
        // the text that uses them, as they do in an RTF header.
        m_cursor.insertText(m_run, CharFormat(m_runState));
        m_run.clear();
    }

    QString FontName(int font) const
    {
        // The font asked for comes first, then the one "\deff" names, then the document's own
        // family. A negative number means the default font.
        const auto found = m_fonts.constFind(font < 0 ? m_defaultFont : font);
        if (found != m_fonts.constEnd())
            return found.value();
        // Without a table the text shows, and is written again in, the document's font.
        return m_fonts.value(m_defaultFont, m_document.defaultFont().family());
    }

    QTextCharFormat CharFormat(const TCharacterState &state) const
    {
        QTextCharFormat format;
        const QString family = FontName(state.Font);
        if (!family.isEmpty())
            format.setFontFamilies(QStringList{family});
        format.setFontPointSize(HalfPointsToPoints(state.HalfPoints));
        format.setFontWeight(state.Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state.Italic);
        format.setFontUnderline(state.Underline);
        format.setFontStrikeOut(state.Strike);
        // The automatic entry is an invalid colour. It and a number past the table leave the
        // foreground unset, so the text follows the control's text colour.
        if (state.Color >= 0 && state.Color < qsizetype(m_colors.size()) && m_colors[state.Color].isValid())
            format.setForeground(m_colors[state.Color]);
        return format;
    }

    static QTextBlockFormat BlockFormat(const TParagraphState &paragraph)
    {
        QTextBlockFormat format;
        format.setAlignment(paragraph.Alignment);
        format.setLeftMargin(TwipsToPixels(paragraph.LeftTwips));
        format.setRightMargin(TwipsToPixels(paragraph.RightTwips));
        // Both RTF and Qt measure the first line from the left indent, so the value carries over
        // with its sign: 720 and -360 twips start the first line at 360.
        format.setTextIndent(TwipsToPixels(paragraph.FirstTwips));
        format.setTabPositions(paragraph.Tabs);
        return format;
    }

    static QTextListFormat::Style ListStyle(TNumbering numbering)
    {
        switch (numbering) {
        case TNumbering::Decimal:
            return QTextListFormat::ListDecimal;
        case TNumbering::LowerLetter:
            return QTextListFormat::ListLowerAlpha;
        case TNumbering::UpperLetter:
            return QTextListFormat::ListUpperAlpha;
        case TNumbering::LowerRoman:
            return QTextListFormat::ListLowerRoman;
        case TNumbering::UpperRoman:
            return QTextListFormat::ListUpperRoman;
        default:
            return QTextListFormat::ListDisc;
        }
    }

    // ---------------------------------------------------------------------------------
    // Paragraphs

    // The paragraph takes the paragraph and character settings in force at its end.
    void FinishParagraph()
    {
        // In this order, as the bytes decode into the run and the run goes into the document.
        FlushBytes();
        FlushRun();
        const TParagraphState &paragraph = State().Paragraph;
        m_cursor.setBlockFormat(BlockFormat(paragraph));
        // Keeps the look of a paragraph without text, which has no run to carry it.
        m_cursor.setBlockCharFormat(CharFormat(State().Character));
        if (State().Destination != TDestination::Text || paragraph.Numbering == TNumbering::None) {
            // A paragraph without numbering breaks the list: the next numbered one starts a new
            // list and counts from the beginning.
            m_list = nullptr;
            return;
        }
        // Consecutive paragraphs of one numbering make one list, as they number on.
        if (m_list && m_listNumbering == paragraph.Numbering) {
            m_list->add(m_cursor.block());
            return;
        }
        QTextListFormat listFormat;
        listFormat.setStyle(ListStyle(paragraph.Numbering));
        listFormat.setIndent(1);
        m_list = m_cursor.createList(listFormat);
        m_listNumbering = paragraph.Numbering;
    }

    void NewParagraph()
    {
        FinishParagraph();
        // The empty block format keeps the new paragraph from inheriting indents and list from the
        // last one; it gets its own when it ends.
        m_cursor.insertBlock(QTextBlockFormat(), CharFormat(State().Character));
    }

    void FinishDocument()
    {
        if (m_finished)
            return;
        m_finished = true;
        // Closes the paragraph in progress without starting another.
        FinishParagraph();
        QTextOption option = m_document.defaultTextOption();
        option.setTabStopDistance(TwipsToPixels(m_defaultTabTwips));
        m_document.setDefaultTextOption(option);
        // An invalid QVariant removes the property, so a language from an earlier load does not
        // stay on the document.
        m_document.setProperty(RtfDefaultLanguageProperty,
                               m_defaultLanguage ? QVariant(*m_defaultLanguage) : QVariant());
    }

    QTextDocument &m_document;
    const QString &m_text;
    const bool m_highCharactersAreBytes;
    QTextCursor m_cursor;
    qsizetype m_position = 0;
    bool m_finished = false;

    // The base state, then one state for each open group up to the limit, the innermost last.
    std::vector<TGroupState> m_groups;
    int m_overflowDepth = 0;
    int m_unicodeSkipLeft = 0;
    char m_wordBuffer[MaxControlWordLength] = {};

    std::optional<QStringDecoder> m_decoder;
    QByteArray m_pendingBytes;
    // Text not yet in the document; all of it has the look in m_runState.
    QString m_run;
    TCharacterState m_runState;

    QHash<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontNumber = 0;
    // Starts at -1, so that a first entry without a number becomes font 0.
    int m_lastFontNumber = -1;
    QString m_fontName;
    bool m_fontOpen = false;

    std::vector<QColor> m_colors;
    QColor m_colorPending{0, 0, 0};
    bool m_colorHasComponents = false;

    std::optional<int> m_defaultLanguage;
    int m_defaultTabTwips = DefaultTabTwips;

    // The list the paragraph before belongs to, or null when it has none. The document owns it.
    QTextList *m_list = nullptr;
    TNumbering m_listNumbering = TNumbering::None;
};

void LoadText(QTextDocument &document, const QString &rtf, bool highCharactersAreBytes)
{
    // Checked before the document is cleared, so a refused text leaves the old content in place.
    if (!TRtfReader::IsRtf(rtf))
        throw ERtfError(SRtfNotRtf());
    document.clear();
    {
        TDocumentFilling filling(document);
        TRtfParser(document, rtf, highCharactersAreBytes).Run();
    }
    // Stands outside the block, when the edit has closed, since the filling itself marks the
    // document as modified.
    document.setModified(false);
}

} // namespace

bool TRtfReader::IsRtf(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    // The opening alone decides: neither a version number nor a closing brace is asked for.
    return QStringView(text).mid(start).startsWith(QLatin1String("{\\rtf"));
}

void TRtfReader::Load(QTextDocument &document, const QString &rtf)
{
    LoadText(document, rtf, false);
}

void TRtfReader::Load(QTextDocument &document, const QByteArray &rtf)
{
    // Latin-1 gives each byte the character of the same number, so the parser gets the raw bytes
    // back and decodes them in the code page the text declares.
    LoadText(document, QString::fromLatin1(rtf), true);
}
