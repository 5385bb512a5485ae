/*
 * Turns indented "name: value" text into a TQFTree and writes a tree back as such text. On load
 * the text is split into lines, TQFYAMLParser takes them in order and reports name, value and
 * change of level, and the reader places nodes with a stack of open ancestors and guesses a
 * value's kind from its text. On save a node's comments, name and value come before its children,
 * and text values are tested against that same guess to choose their form. Both directions share
 * YamlFormatSettings, which holds plain invariant settings until QFYAMLInitialize replaces them.
 * The parser carries state from line to line, so it is Reset before a new text.
 */
#include "QFYAML.h"

#include "QFUtils.h"

#include "DateText.h"
#include "FilePaths.h"
#include "FloatText.h"
#include "Format.h"
#include "Streams.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "Variants.h"

#include <algorithm>
#include <limits>

namespace {

QString STabNotAllowed()
{
    return QStringLiteral("YAML syntax error. Tab character (#9) not allowed. Use spaces only for indentation. Line: %s");
}
QString SMissingColon() { return QStringLiteral("YAML syntax error. Missing \":\" in line: %s"); }
QString SBadQuoting() { return QStringLiteral("YAML syntax error. Bad quoting in line: %s"); }
QString SIndentationError() { return QStringLiteral("YAML syntax error. Indentation error in line: %s"); }
// The limit is spelled out in the message, so a change of TQFYAMLParser::MaxLevels needs this text
// changed too.
QString SNestingTooDeep() { return QStringLiteral("YAML syntax error. Nesting deeper than 100 levels in line: %s"); }
QString SErrorLoadingFile() { return QStringLiteral("Error %s while loading file %s."); }
QString SNameNotWritable() { return QStringLiteral("Node name %s cannot be written to YAML."); }
QString SNoTree() { return QStringLiteral("A tree must be given"); }
QString SNoFileName() { return QStringLiteral("A file name must be given"); }
QString SNoFile() { return QStringLiteral("The file must exist"); }
QString SNoNode() { return QStringLiteral("A node must be given"); }

// Joins the lines of a block in memory as well as in the file; the folded branch of the reader
// also tests for it to see where a paragraph ended.
const QString LineEnd = QStringLiteral("\r\n");
const QByteArray Utf8Bom("\xEF\xBB\xBF");
// Counts characters of the value only; the indentation written before a folded line comes on top.
constexpr int FoldColumns = 45;

[[noreturn]] void RaiseSyntaxError(const QString &message, const QString &line)
{
    throw EQFError(Format(TranslateText(message), {line}));
}

// Counts spaces only, so a tab ends the indentation.
int LeadingBlanks(const QString &line)
{
    return CountLeadingChars(line, QLatin1Char(' '));
}

// An empty line counts as blank, because all_of holds for an empty range; a line with a tab does
// not.
bool IsBlank(const QString &line)
{
    return std::all_of(line.begin(), line.end(), [](QChar ch) { return ch == u' '; });
}

// Takes CR, LF and CR LF as line ends and returns at least one line. "a\r\nb\n" gives "a", "b" and
// a last empty line, and an empty text gives one empty line.
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != u'\r' && ch != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Passes over the LF of a CR LF pair, which would otherwise add an empty line.
        if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

QString QuotedText(const QString &text)
{
    return AnsiQuotedStr(text, QLatin1Char('"'));
}

// The text between the outer double quotes, doubled quotes made single.
QString UnquotedText(const QString &text)
{
    int index = 0;
    return AnsiExtractQuotedStr(text, index, QLatin1Char('"'));
}

bool IsQuotedValue(const QString &value)
{
    // The length test keeps a single quote character from counting as both the opening and the
    // closing quote.
    return value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
}

// The integer syntax of the files: a sign, then decimal digits, or hexadecimal digits after
// "$", "x" or "0x"; the value fits in 32 bits.
bool TryYamlInteger(const QString &text, int &value)
{
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+'))
        negative = text.at(pos++) == u'-';
    int base = 10;
    if (text.mid(pos, 2).compare(QStringLiteral("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        pos += 2;
    } else if (pos < text.size() && (text.at(pos) == u'$' || text.at(pos) == u'x' || text.at(pos) == u'X')) {
        base = 16;
        ++pos;
    }
    if (pos >= text.size())
        return false;
    quint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = text.at(pos).isDigit() ? text.at(pos).digitValue()
                          : base == 16 && QStringLiteral("abcdefABCDEF").contains(text.at(pos))
                              ? QString(text.at(pos)).toInt(nullptr, 16)
                              : -1;
        // isDigit also accepts digits of other scripts, so characters beyond ASCII are turned down
        // here.
        if (digit < 0 || text.at(pos).unicode() > 127)
            return false;
        magnitude = magnitude * base + quint64(digit);
        // Stopping at the first value above 32 bits keeps the 64-bit accumulator from overflowing,
        // however long the digit string is.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    // Hexadecimal text names a 32-bit pattern and wraps into the negative range: "$FFFFFFFF" gives
    // -1, while the decimal 4294967295 is refused below. A minus before "$80000000" fails, since
    // the negated minimum does not fit in an int.
    if (base == 16) {
        const qint64 wrapped = qint64(qint32(quint32(magnitude)));
        value = int(negative ? -wrapped : wrapped);
        return !(negative && wrapped == std::numeric_limits<int>::min());
    }
    const qint64 signedValue = negative ? -qint64(magnitude) : qint64(magnitude);
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    value = int(signedValue);
    return true;
}

enum TYamlKind { ykString, ykInteger, ykFloat, ykDateTime, ykDate, ykTime, ykBoolean };

// Kind tells which field counts; the others may hold leftovers from failed attempts. With ykString
// no field is used and the caller keeps the original text.
struct TYamlGuess
{
    TYamlKind Kind = ykString;
    int Integer = 0;
    double Float = 0;
    TDateTime DateTime;
    bool Boolean = false;
};

// Kind must still be ykString on entry, because the result is read from it. The first form that
// parses wins, and text under five characters is not tried as a date or time.
bool GuessDate(const QString &text, const TFormatSettings &settings, TYamlGuess &guess)
{
    if (text.size() < 5)
        return false;
    if (TryStrToDateTime(text, guess.DateTime, settings))
        guess.Kind = ykDateTime;
    else if (TryStrToDate(text, guess.DateTime, settings))
        guess.Kind = ykDate;
    else if (TryStrToTime(text, guess.DateTime, settings))
        guess.Kind = ykTime;
    return guess.Kind != ykString;
}

TYamlGuess GuessValue(const QString &text, const TFormatSettings &settings, bool preferStrings)
{
    TYamlGuess guess;
    // Quoted text skips the number and Boolean tests, so "12" in quotes stays a text, but a date
    // in quotes still becomes a date.
    if (preferStrings) {
        GuessDate(text, settings, guess);
        return guess;
    }
    // Integer comes before float because "11" would pass as both. A decimal too large for 32 bits,
    // such as 3000000000, fails here and goes on to the float test.
    if (TryYamlInteger(text, guess.Integer))
        guess.Kind = ykInteger;
    else if (TryStrToFloat(text, guess.Float, settings))
        guess.Kind = ykFloat;
    else if (GuessDate(text, settings, guess))
        return guess;
    else if (SameText(text, QStringLiteral("True")) || SameText(text, QStringLiteral("False"))) {
        guess.Kind = ykBoolean;
        guess.Boolean = SameText(text, QStringLiteral("True"));
    }
    return guess;
}

// A CR LF pair passes; a CR or LF on its own, or a tab, gives true.
bool HasLoneLineBreakOrTab(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\t')
            return true;
        if (ch == u'\n' && (i == 0 || text.at(i - 1) != u'\r'))
            return true;
        if (ch == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n'))
            return true;
    }
    return false;
}

// Quoted whenever a bare name would not read back unchanged: the reader trims every
// control character and blank from its ends, ends the name at the first colon, and takes
// "#" for a comment.
bool NeedsQuotedName(const QString &name)
{
    return name.contains(u':') || name.startsWith(u'#') || name.startsWith(u'"') || Trim(name) != name;
}

// The closing quote of the quoted text opening at the index, doubled quotes passed over;
// -1 without one.
qsizetype ClosingQuote(const QString &line, qsizetype opening)
{
    for (qsizetype i = opening + 1; i < line.size(); ++i) {
        if (line.at(i) != u'"')
            continue;
        if (i + 1 < line.size() && line.at(i + 1) == u'"') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// How a text value reads back: bare when the bare text gives it again, quoted when the
// quoted text does, else only a literal block keeps it.
enum TTextForm { tfBare, tfQuoted, tfLiteral };

// Runs the reader's own guess on the text. A word such as abc stays bare; 12 or True needs quotes
// to remain a text; a date-like text needs a block, because quotes do not stop the date guess
// while block lines are stored as text without guessing.
TTextForm FormOfText(const QString &text)
{
    const TFormatSettings &settings = YamlFormatSettings();
    const QString bare = Trim(text);
    // A bare "|" or ">" would open a block, and text already wrapped in quotes would lose them on
    // reading.
    if (bare == text && bare != QStringLiteral("|") && bare != QStringLiteral(">") && !IsQuotedValue(bare)
        && GuessValue(bare, settings, false).Kind == ykString)
        return tfBare;
    if (GuessValue(text, settings, true).Kind == ykString)
        return tfQuoted;
    return tfLiteral;
}

QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Parser

void TQFYAMLParser::Reset()
{
    m_indents.clear();
    m_prevIndent = 0;
    m_nextValueType = vtSingleLine;
    m_multiLineFirstLineIndent = -1;
    m_lastAnnotations.clear();
    m_lastValueQuoted = false;
    m_pendingBlankLines = 0;
    m_lastBlankLinesInBlock = 0;
}

void TQFYAMLParser::FlushPendingBlankLines()
{
    for (; m_pendingBlankLines > 0; --m_pendingBlankLines)
        m_lastAnnotations.append(QString());
}

// Returns true when the line has been dealt with here, and isContinuation then says whether it
// carried text. False means the block has ended and ParseLine must go on to treat the same line as
// an ordinary one.
bool TQFYAMLParser::ParseContinuation(const QString &line, QString &value, bool &isContinuation)
{
    isContinuation = false;
    // An empty line inside a block belongs to it only when a continuation line follows.
    if (IsBlank(line)) {
        ++m_pendingBlankLines;
        return true;
    }
    const int blanks = LeadingBlanks(line);
    // The first line with text fixes how much indentation is cut from the lines of this block.
    if (m_multiLineFirstLineIndent < 0)
        m_multiLineFirstLineIndent = blanks;
    if (blanks > m_prevIndent) {
        // Deeper lines keep their extra blanks: with a first line at 4, a line at 6 keeps 2. The
        // minimum stops a line at 3 from losing a character of its text.
        value = line.mid(std::min(blanks, m_multiLineFirstLineIndent));
        m_lastValueType = m_nextValueType;
        m_lastBlankLinesInBlock = m_pendingBlankLines;
        m_pendingBlankLines = 0;
        isContinuation = true;
        return true;
    }
    m_multiLineFirstLineIndent = -1;
    // The empty lines held back turn out to stand after the block, so they go to the comments of
    // the next node.
    FlushPendingBlankLines();
    return false;
}

// Returns how many levels the line lies below the previous name line, negative when it goes back
// up. Widths are kept in rising order for the whole text, and a narrower line must match one
// already seen: after 0 and 4, a line at 2 raises an error.
int TQFYAMLParser::IndentLevel(int width, const QString &line)
{
    if (m_indents.empty() || width > m_indents.back()) {
        if (int(m_indents.size()) >= MaxLevels)
            RaiseSyntaxError(SNestingTooDeep(), line);
        m_indents.push_back(width);
    } else if (std::find(m_indents.begin(), m_indents.end(), width) == m_indents.end()) {
        RaiseSyntaxError(SIndentationError(), line);
    }
    const auto positionOf = [&](int indent) {
        const auto found = std::find(m_indents.begin(), m_indents.end(), indent);
        // Only an indented first line gets -1, for the starting width 0 that was not recorded; its
        // increment is then 1.
        return found == m_indents.end() ? -1 : int(found - m_indents.begin());
    };
    return positionOf(width) - positionOf(m_prevIndent);
}

bool TQFYAMLParser::ParseLine(const QString &line, QString &name, QString &value)
{
    name.clear();
    value.clear();
    m_lastValueType = vtSingleLine;
    m_lastValueQuoted = false;
    m_lastBlankLinesInBlock = 0;

    // Must come before the tab, comment and colon checks, because text inside a block may contain
    // tabs, start with "#" or lack a colon.
    if (m_nextValueType != vtSingleLine) {
        bool isContinuation = false;
        if (ParseContinuation(line, value, isContinuation))
            return isContinuation;
    }
    if (line.contains(u'\t'))
        RaiseSyntaxError(STabNotAllowed(), line);
    const QString trimmed = Trim(line);
    if (trimmed.isEmpty() || trimmed.startsWith(u'#')) {
        m_lastAnnotations.append(trimmed);
        return false;
    }
    if (!line.contains(u':'))
        RaiseSyntaxError(SMissingColon(), line);

    const int blanks = LeadingBlanks(line);
    qsizetype colon = -1;
    // A quoted name may contain colons, so the separator is looked for after the closing quote: in
    // "a:b": 1 it is the second colon.
    const qsizetype closing = trimmed.startsWith(u'"') ? ClosingQuote(line, line.indexOf(u'"')) : -1;
    if (closing >= 0 && closing + 1 < line.size() && line.at(closing + 1) == u':') {
        colon = closing + 1;
    } else if (trimmed.startsWith(u'"')) {
        // Lines written by hand, where the quotes do not pair up.
        for (qsizetype i = blanks + 1; i + 1 < line.size(); ++i) {
            if (line.at(i) == u'"' && line.at(i + 1) == u':' && line.at(i - 1) != u'"') {
                colon = i + 1;
                break;
            }
        }
        if (colon < 0)
            RaiseSyntaxError(SBadQuoting(), line);
    } else {
        colon = line.indexOf(u':');
    }

    // Needs the indentation of the previous name line, so m_prevIndent may change only after this
    // call.
    const int increment = IndentLevel(blanks, line);
    name = Trim(line.left(colon));
    if (trimmed.startsWith(u'"'))
        name = UnquotedText(name);

    value = Trim(line.mid(colon + 1));
    // Compared before quotes are removed, so a quoted "|" is an ordinary value and opens no block.
    if (value == QStringLiteral("|")) {
        m_nextValueType = vtMultiLineWithNL;
        value.clear();
    } else if (value == QStringLiteral(">")) {
        m_nextValueType = vtMultiLineWithSpace;
        value.clear();
    } else {
        m_nextValueType = vtSingleLine;
        if (IsQuotedValue(value)) {
            m_lastValueQuoted = true;
            value = UnquotedText(value);
        }
    }
    m_lastIndentIncrement = increment;
    m_prevIndent = blanks;
    return true;
}

// ---------------------------------------------------------------------------------------
// Reader

TQFYAMLParser *TQFYAMLReader::Parser()
{
    if (!m_parser)
        m_parser = std::make_unique<TQFYAMLParser>();
    return m_parser.get();
}

void TQFYAMLReader::LoadTreeFromStream(TQFTree *tree, TStream &stream)
{
    LoadTreeFromBytes(tree, stream.ReadAll());
}

void TQFYAMLReader::LoadTreeFromBytes(TQFTree *tree, const QByteArray &bytes)
{
    LoadTreeFromText(tree, DecodeText(bytes).Text);
}

void TQFYAMLReader::LoadTreeFromString(TQFTree *tree, const QString &text)
{
    LoadTreeFromText(tree, text);
}

// The old children go before parsing starts, so an error part way leaves the tree with the nodes
// read up to that line.
void TQFYAMLReader::LoadTreeFromText(TQFTree *tree, const QString &text)
{
    Assert(tree != nullptr, SNoTree());
    tree->ClearChildren();
    TQFYAMLParser *parser = Parser();
    parser->Reset();
    auto *targetNode = dynamic_cast<TQFNode *>(tree);
    std::vector<TQFNode *> stack;
    bool blockStarted = false;
    QString name;
    QString value;
    for (const QString &line : SplitLines(text)) {
        if (!parser->ParseLine(line, name, value))
            continue;
        if (parser->LastValueType() != vtSingleLine) {
            // A continuation can only follow the name line that opened the block, and that line
            // pushed its node, so the stack has a top here.
            TQFNode *node = stack.back();
            QString content = node->AsString();
            const bool literal = parser->LastValueType() == vtMultiLineWithNL;
            // Empty lines held by the parser come first, in the place they had before this line.
            QStringList pieces(parser->LastBlankLinesInBlock(), QString());
            pieces.append(value);
            for (const QString &piece : pieces) {
                // blockStarted, not an empty content, marks the first piece, so a literal block
                // that begins with an empty line keeps it.
                if (literal)
                    content = blockStarted ? content + LineEnd + piece : piece;
                else if (piece.isEmpty())
                    content += LineEnd;
                else if (content.isEmpty() || content.endsWith(LineEnd))
                    content += piece;
                else
                    content += QLatin1Char(' ') + piece;
                blockStarted = true;
            }
            node->SetAsString(content);
            node->SetValueAttributes(literal ? QStringLiteral("|") : QStringLiteral(">"));
            continue;
        }
        blockStarted = false;
        // The stack holds the path to the last node. One level deeper (+1) pops nothing and adds a
        // child; the same level (0) pops one and adds a sibling; two levels back (-2) pops three.
        for (int pops = 1 - parser->LastIndentIncrement(); pops > 0 && !stack.empty(); --pops)
            stack.pop_back();
        TQFNode *node = nullptr;
        // When the target is itself a node, a top-level line names and fills that node instead of
        // adding a child to it.
        if (stack.empty() && targetNode) {
            node = targetNode;
            node->SetName(name);
        } else {
            node = (stack.empty() ? tree : stack.back())->AddChild(name);
        }
        SetNodeDataTypeAndValueFromYaml(value, node, YamlFormatSettings(), parser->LastValueQuoted());
        if (!parser->LastAnnotations().isEmpty()) {
            node->AssignAnnotations(parser->LastAnnotations());
            // Emptied once handed over, or the same comments would be given to the next node as
            // well.
            parser->LastAnnotations().clear();
        }
        // Remembers the quotes so that WriteNode can put them back.
        node->SetValueAttributes(parser->LastValueQuoted() ? QStringLiteral("\"") : QString());
        stack.push_back(node);
    }
}

void TQFYAMLReader::LoadTreeFromFile(TQFTree *tree, const QString &fileName)
{
    Assert(tree != nullptr, SNoTree());
    const QByteArray bytes = ReadFileBytes(fileName);
    try {
        LoadTreeFromBytes(tree, bytes);
    } catch (const Exception &error) {
        // Whatever type was caught, callers get a plain Exception here, with the original message
        // inside the new one.
        throw Exception(Format(TranslateText(SErrorLoadingFile()), {error.Message(), fileName}));
    }
}

void TQFYAMLReader::LoadTree(TQFTree *tree, const QString &fileName)
{
    Assert(!fileName.isEmpty(), SNoFileName());
    Assert(FileExists(fileName), SNoFile());
    Assert(tree != nullptr, SNoTree());
    TQFYAMLReader().LoadTreeFromFile(tree, fileName);
}

std::unique_ptr<TQFTree> TQFYAMLReader::LoadTree(const QString &fileName)
{
    auto tree = std::make_unique<TQFTree>();
    LoadTree(tree.get(), fileName);
    return tree;
}

void TQFYAMLReader::ReadTree(TQFTree *tree, const QString &text)
{
    Assert(tree != nullptr, SNoTree());
    TQFYAMLReader().LoadTreeFromString(tree, text);
}

std::unique_ptr<TQFTree> TQFYAMLReader::LoadTreeFromString(const QString &text)
{
    auto tree = std::make_unique<TQFTree>();
    ReadTree(tree.get(), text);
    return tree;
}

// ---------------------------------------------------------------------------------------
// Writer

void TQFYAMLWriter::CheckNames(TQFTree *tree) const
{
    auto check = [](TQFNode *node) {
        const QString name = node->Name();
        if (name.contains(u'\t') || name.contains(u'\r') || name.contains(u'\n'))
            throw EQFError(Format(TranslateText(SNameNotWritable()), {node->GetPath()}));
    };
    if (auto *node = dynamic_cast<TQFNode *>(tree))
        check(node);
    tree->FindChildByPredicate(
        [&](TQFNode *node) {
            check(node);
            return false;
        },
        true);
}

// Empty lines of the value are written as indentation only, which the parser counts as blank.
void TQFYAMLWriter::WriteBlock(QString &out, const QString &text, bool folded, int indent) const
{
    const QStringList lines = folded ? WrapFoldedText(text) : SplitLines(text);
    for (const QString &line : lines)
        out += Blanks(indent) + line + LineEnd;
}

// Tries the forms in order: nothing for an empty value, a block, the quotes remembered from
// reading, then the form FormOfText picks.
void TQFYAMLWriter::WriteNode(QString &out, TQFNode *node, int indent) const
{
    for (const QString &annotation : node->Annotations())
        out += (annotation.isEmpty() ? QString() : Blanks(indent) + annotation) + LineEnd;
    const QString name = node->Name();
    out += Blanks(indent) + (NeedsQuotedName(name) ? QuotedText(name) : name) + QLatin1Char(':');

    const QString text = YamlValueText(node);
    const QString attributes = node->ValueAttributes();
    const QString spacing = Blanks(m_spacingChars);
    const bool hasBreak = text.contains(u'\r') || text.contains(u'\n');
    const bool textValue = node->Value().typeId() == QMetaType::QString;
    if (text.isEmpty()) {
        out += LineEnd;
    } else if (attributes.contains(u'|') || attributes.contains(u'>') || hasBreak || HasLoneLineBreakOrTab(text)) {
        // A line break or tab forces the literal form even on a node marked ">", because folding
        // would not keep the breaks as they are. A folded value read with an empty line inside
        // therefore goes out as "|".
        const bool literal = attributes.contains(u'|') || hasBreak || text.contains(u'\t');
        out += spacing + (literal ? QStringLiteral("|") : QStringLiteral(">")) + LineEnd;
        WriteBlock(out, text, !literal, indent + m_indentChars);
    } else if (attributes.contains(u'"')) {
        out += spacing + QuotedText(text) + LineEnd;
    } else {
        // Numbers, dates and Booleans go out bare so that the reader guesses their kind again;
        // only text values need protection from that guess.
        switch (textValue ? FormOfText(text) : tfBare) {
        case tfBare:
            out += spacing + text + LineEnd;
            break;
        case tfQuoted:
            out += spacing + QuotedText(text) + LineEnd;
            break;
        case tfLiteral:
            out += spacing + QStringLiteral("|") + LineEnd;
            WriteBlock(out, text, false, indent + m_indentChars);
            break;
        }
    }
    for (TQFNode *child : node->ToArray())
        WriteNode(out, child, indent + m_indentChars);
}

QByteArray TQFYAMLWriter::TreeBytes(TQFTree *tree)
{
    Assert(tree != nullptr, SNoTree());
    tree->BeforeSave();
    CheckNames(tree);
    QString out;
    // Mirrors the reader: a tree that is itself a node becomes the single top-level entry,
    // otherwise its children do.
    if (auto *node = dynamic_cast<TQFNode *>(tree)) {
        WriteNode(out, node, 0);
    } else {
        for (int i = 0; i < tree->ChildCount(); ++i)
            WriteNode(out, tree->GetChild(i), 0);
    }
    return Utf8Bom + out.toUtf8();
}

void TQFYAMLWriter::SaveTreeToStream(TQFTree *tree, TStream &stream)
{
    const QByteArray bytes = TreeBytes(tree);
    // The BOM belongs only at the very start, so it is cut off when the stream already has content
    // before this point.
    stream.WriteBytes(stream.Position() == 0 ? bytes : bytes.mid(Utf8Bom.size()));
}

void TQFYAMLWriter::SaveTreeToFile(TQFTree *tree, const QString &fileName)
{
    // Built before the disk is touched, so a name that cannot be written leaves no new folder and
    // no changed file.
    const QByteArray bytes = TreeBytes(tree);
    ForceDirectories(ExtractFileDir(fileName));
    if (FileExists(fileName) && ReadFileBytes(fileName) == bytes)
        return;
    WriteFileBytes(fileName, bytes);
}

void TQFYAMLWriter::SaveTree(TQFTree *tree, const QString &fileName)
{
    Assert(tree != nullptr, SNoTree());
    Assert(!fileName.isEmpty(), SNoFileName());
    TQFYAMLWriter().SaveTreeToFile(tree, fileName);
}

QString TQFYAMLWriter::TreeAsString(TQFTree *tree)
{
    Assert(tree != nullptr, SNoTree());
    return QString::fromUtf8(TQFYAMLWriter().TreeBytes(tree).mid(Utf8Bom.size()));
}

// ---------------------------------------------------------------------------------------

void TQFTreeFactory::ReloadFromFile(TQFTree *tree, const QString &fileName)
{
    Assert(tree != nullptr, SNoTree());
    TQFYAMLReader().LoadTreeFromFile(tree, fileName);
}

TQFTree *TQFTreeFactory::LoadFromFile(TQFTree *tree, const QString &fileName)
{
    TQFYAMLReader::LoadTree(tree, fileName);
    return tree;
}

// Returns one shared object by reference; a change through it affects reading and writing alike.
TFormatSettings &YamlFormatSettings()
{
    static TFormatSettings settings = TFormatSettings::Invariant();
    return settings;
}

void QFYAMLInitialize()
{
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.DecimalSeparator = QLatin1Char('.');
    settings.ThousandSeparator = QLatin1Char(',');
    settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    settings.DateSeparator = QLatin1Char('/');
    settings.ShortTimeFormat = QStringLiteral("hh:nn:ss");
    settings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    settings.TimeSeparator = QLatin1Char(':');
    // Replaces the shared settings as a whole. With them a date and time is written like
    // 2024/03/05 14:30:00.
    YamlFormatSettings() = settings;
}

void SetNodeDataTypeAndValueFromYaml(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings,
                                     bool preferStrings)
{
    Assert(node != nullptr, SNoNode());
    const TYamlGuess guess = GuessValue(yamlValue, settings, preferStrings);
    switch (guess.Kind) {
    case ykInteger:
        node->SetAsInteger(guess.Integer);
        break;
    case ykFloat:
        node->SetAsFloat(guess.Float);
        break;
    case ykDateTime:
        node->SetAsDateTime(guess.DateTime);
        break;
    case ykDate:
        node->SetAsDate(guess.DateTime);
        break;
    case ykTime:
        node->SetAsTime(guess.DateTime);
        break;
    case ykBoolean:
        node->SetAsBoolean(guess.Boolean);
        break;
    case ykString:
        node->SetAsString(yamlValue);
        break;
    }
}

QString YamlValueText(TQFNode *node)
{
    const QVariant value = node->Value();
    const TFormatSettings &settings = YamlFormatSettings();
    switch (VarType(value)) {
    case varEmpty:
    case varNull:
        return QString();
    case varUString:
        return value.toString();
    case varDouble:
    case varSingle: {
        // A whole float keeps a fraction: "11" would read back as an Integer.
        QString text = FloatToInvariantStr(value.toDouble());
        int whole = 0;
        // Asks the reader's own integer test, so 11 becomes "11.0" while a whole number beyond 32
        // bits stays as it is and still reads back as a float.
        if (TryYamlInteger(text, whole))
            text += QStringLiteral(".0");
        return text;
    }
    case varCurrency:
        return CurrToInvariantStr(value.value<Currency>());
    case varBoolean:
        // Gives the words True and False, which GuessValue looks for.
        return BoolToStr(value.toBool(), true);
    case varDate: {
        const TDateTime moment = VarAsDateTime(value);
        // The variant type is the same for all three kinds, so the node's data type name decides
        // between time, date and both.
        const QString typeName = node->ValueDataType()->GetTypeName();
        if (typeName == QStringLiteral("Time"))
            return FormatDateTime(settings.LongTimeFormat, moment, settings);
        if (typeName == QStringLiteral("Date"))
            return FormatDateTime(settings.ShortDateFormat, moment, settings);
        return FormatDateTime(settings.ShortDateFormat, moment, settings) + QLatin1Char(' ')
               + FormatDateTime(settings.LongTimeFormat, moment, settings);
    }
    default:
        break;
    }
    return node->AsString();
}

QStringList WrapFoldedText(const QString &text)
{
    // Quoted passages are never broken, as in the files the framework writes.
    std::vector<bool> quoted(size_t(text.size()), false);
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Marked before the state changes, so blanks between the quotes count as quoted. An
        // apostrophe, as in don't, also opens a passage that lasts until the next one or the end
        // of the text.
        quoted[size_t(i)] = !quote.isNull();
        if (quote.isNull() && (ch == u'\'' || ch == u'"'))
            quote = ch;
        else if (!quote.isNull() && ch == quote)
            quote = QChar();
    }
    auto canBreakAt = [&](qsizetype i) {
        // The reader puts exactly one blank between folded lines, so only a blank standing alone
        // can be replaced by a line break.
        return text.at(i) == u' ' && !quoted[size_t(i)] && i > 0 && text.at(i - 1) != u' '
               && i + 1 < text.size() && text.at(i + 1) != u' ';
    };
    QStringList lines;
    qsizetype start = 0;
    while (text.size() - start > FoldColumns) {
        qsizetype breakAt = -1;
        // Takes the last possible break within the limit or, if there is none, the first one after
        // it. With 60 characters and blanks at 20, 40 and 50, the first line ends at 40 and the
        // remaining 19 characters form the last line.
        for (qsizetype i = start + 1; i < text.size() && (i - start <= FoldColumns || breakAt < 0); ++i) {
            if (canBreakAt(i))
                breakAt = i;
        }
        // With nowhere left to break, the rest goes out as one long line.
        if (breakAt < 0)
            break;
        lines.append(text.mid(start, breakAt - start));
        start = breakAt + 1;
    }
    lines.append(text.mid(start));
    return lines;
}
