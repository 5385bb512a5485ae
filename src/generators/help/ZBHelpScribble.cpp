#include "ZBHelpScribble.h"

#include "Exceptions.h"
#include "Format.h"
#include "GeneratedTextFile.h"
#include "RtfText.h"
#include "TextFiles.h"
#include "ZBCommonMessages.h"

#include <algorithm>

namespace ZBHelpScribble {

#define ZB_MESSAGE_UNIT "ZBHelpScribble"
#define ZB_MESSAGE_TABLE "ZBHelpScribble.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBHelpScribble

using namespace ZBHelpScribble;

namespace {

// ---------------------------------------------------------------------------------------
// RTF constants

constexpr const char *FontEntries[] = {
    "{\\f0\\fswiss MS Sans Serif;}",
    "{\\f1\\fswiss\\fcharset2 Arial;}",
    "{\\f2\\fswiss\\fcharset1 Arial;}",
    "{\\f3\\fswiss\\fprq2 System;}",
    "{\\f4\\froman Times New Roman;}",
    "{\\f5\\froman\\fcharset2 Symbol;}",
    "{\\f6\\fswiss\\fcharset1 MS Sans Serif;}",
    "{\\f7\\fswiss\\fcharset0 Arial;}",
};

constexpr const char *ColorEntries[] = {
    "\\red0\\green0\\blue0;",       "\\red128\\green0\\blue0;",     "\\red0\\green0\\blue255;",
    "\\red128\\green128\\blue0;",   "\\red128\\green0\\blue128;",   "\\red0\\green128\\blue128;",
    "\\red0\\green128\\blue0;",     "\\red0\\green0\\blue128;",     "\\red192\\green192\\blue192;",
    "\\red255\\green0\\blue0;",     "\\red0\\green255\\blue0;",     "\\red128\\green128\\blue128;",
    "\\red255\\green0\\blue255;",   "\\red0\\green255\\blue255;",   "\\red255\\green255\\blue0;",
    "\\red255\\green255\\blue255;",
};

struct TRtfStyleSpec
{
    int Font;
    int HalfPoints;
    int Color; // -1: none
    bool Bold;
    bool Italic;
};

constexpr TRtfStyleSpec TitleSpec{1, 28, 2, true, false};
constexpr TRtfStyleSpec SubtitleSpec{1, 24, -1, true, true};
constexpr TRtfStyleSpec LabelSpec{1, 18, -1, true, false};
constexpr TRtfStyleSpec HeadingSpec{1, 20, 9, true, false};
constexpr TRtfStyleSpec TextSpec{1, 16, -1, false, false};
constexpr TRtfStyleSpec NoteSpec{4, 16, 9, false, false};

constexpr int TopicEndColor = 9;

struct TRtfConstants
{
    QString FontTable;
    QString ColorTable;
    QString TitleStyle;
    QString SubtitleStyle;
    QString LabelStyle;
    QString HeadingStyle;
    QString TextStyle;
    QString NoteStyle;
    QString TopicEnd;
};

TRtfConstants &Rtf()
{
    static TRtfConstants constants;
    return constants;
}

QString RtfStyle(const TRtfStyleSpec &spec)
{
    QString style = QStringLiteral("\\plain\\f%1\\fs%2").arg(spec.Font).arg(spec.HalfPoints);
    if (spec.Color >= 0)
        style += QStringLiteral("\\cf%1").arg(spec.Color);
    if (spec.Bold)
        style += QStringLiteral("\\b");
    if (spec.Italic)
        style += QStringLiteral("\\i");
    return style;
}

template <std::size_t N>
QString RtfTable(const char *opening, const char *const (&entries)[N])
{
    QString table = QLatin1String(opening);
    for (const char *entry : entries)
        table += QLatin1String(entry);
    table += QLatin1Char('}');
    return table;
}

TRtfConstants BuildRtfConstants()
{
    TRtfConstants constants;
    constants.FontTable = RtfTable("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl", FontEntries);
    constants.ColorTable = RtfTable("{\\colortbl", ColorEntries);
    constants.TitleStyle = RtfStyle(TitleSpec);
    constants.SubtitleStyle = RtfStyle(SubtitleSpec);
    constants.LabelStyle = RtfStyle(LabelSpec);
    constants.HeadingStyle = RtfStyle(HeadingSpec);
    constants.TextStyle = RtfStyle(TextSpec);
    constants.NoteStyle = RtfStyle(NoteSpec);
    constants.TopicEnd = QStringLiteral("\\par ") + constants.NoteStyle + QStringLiteral("\\cf%1 ").arg(TopicEndColor)
                         + constants.TextStyle;
    return constants;
}

QString RtfByte(unsigned char byte)
{
    return QStringLiteral("\\'%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------
// The project's values in file order. An entry is one text, one number, or a list written
// as its count followed by its lines.

template <class TRecord>
struct TProjectValue
{
    QString TRecord::*Text = nullptr;
    int TRecord::*Number = nullptr;
    QStringList TRecord::*Lines = nullptr;
    int TRecord::*LineCount = nullptr;
};

using TPrjValue = TProjectValue<THelpPrjOptions>;
using P = THelpPrjOptions;

constexpr TPrjValue HeaderValues[] = {
    {.Text = &P::Project_File},
    {.Number = &P::num_8},
    {.Text = &P::dots},
    {.Number = &P::num_0},
    {.Number = &P::Tipo_Help},
    {.Text = &P::Title},
    {.Text = &P::Build_Tag},
    {.Text = &P::Citation},
    {.Text = &P::Copyright},
    {.Text = &P::Compress},
    {.Text = &P::Locale_ID},
    {.Text = &P::Bitmap_paths},
    {.Lines = &P::Configuration_Lines, .LineCount = &P::Configuration_Count},
    {.Lines = &P::Baggage_Lines, .LineCount = &P::Baggage_Count},
    {.Text = &P::Generate_C_include},
    {.Text = &P::OutPutDir},
    {.Text = &P::ValoreBooleano},
    {.Text = &P::Html_PNG_GIF},
    {.Number = &P::Html_Background},
    {.Number = &P::Html_Text},
    {.Number = &P::Html_Links},
    {.Number = &P::Html_VisitedLinks},
    {.Number = &P::Html_ActiveLinks},
    {.Text = &P::HTML_dummy1},
    {.Text = &P::Html_FullTextCompiled},
    {.Text = &P::Html_EnableAdvancedFullTextSearch},
    {.Text = &P::Html_ShowFavoriteTabs},
    {.Number = &P::HTML_Help_Win_Pos_X},
    {.Number = &P::HTML_Help_Win_Pos_Y},
    {.Number = &P::HTML_Help_Win_Pos_W},
    {.Number = &P::HTML_Help_Win_Pos_H},
    {.Text = &P::HTML_Rememeber_user_position},
    {.Text = &P::HTML_ConvertPopUp_To_regular},
    {.Number = &P::HTML_OutPut_Format},
    {.Text = &P::HTML_Use_Style_Attributes},
    {.Text = &P::HTML_Big_Font_Style},
    {.Text = &P::HTML_Content},
    {.Text = &P::HTML_Content_Of},
    {.Text = &P::HTML_Index},
    {.Text = &P::HTML_Index_Of},
    {.Text = &P::HTML_Next_Page},
    {.Text = &P::HTML_Prec_Page},
    {.Text = &P::HTML_Use_Build_Tags},
    {.Text = &P::HTML_dummy2},
};

// What follows the topics, before the links.
constexpr TPrjValue TrailerValues[] = {
    {.Lines = &P::Windows_Lines, .LineCount = &P::Windows_count},
    {.Number = &P::Dummy1Count},
    {.Number = &P::Dummy2Count},
    {.Lines = &P::Context_Lines, .LineCount = &P::Context_Count},
};

using T = THelpTopic;

// A topic block after its ID: the texts, then the rows.
constexpr TProjectValue<THelpTopic> TopicValues[] = {
    {.Text = &T::Context},   {.Text = &T::Title},          {.Text = &T::Keywords}, {.Text = &T::Dummy1},
    {.Text = &T::BuildTag},  {.Text = &T::BrowseSequence}, {.Text = &T::Status},   {.Text = &T::Dummy2},
    {.Text = &T::Dummy3},    {.Text = &T::A_Keywords},     {.Text = &T::Bool},
    {.Lines = &T::Rows, .LineCount = &T::RowCount},
};

using L = THelpLink;

constexpr TProjectValue<THelpLink> LinkValues[] = {
    {.Text = &L::Title},        {.Number = &L::Number},    {.Text = &L::Font},
    {.Number = &L::HelpLink1},  {.Number = &L::FontSize},  {.Number = &L::HelpLink2},
    {.Text = &L::FontStyle},    {.Number = &L::HelpLink3}, {.Number = &L::HelpLink4},
    {.Number = &L::HelpLink5},  {.Number = &L::HelpLink6}, {.Number = &L::HelpLink7},
    {.Number = &L::HelpLink8},
};

// Lines are appended one by one as they are read: a count promises nothing until its lines
// are there.
template <class TRecord, std::size_t N>
void ReadValues(TRecord &record, THelpLineReader &reader, const TProjectValue<TRecord> (&values)[N])
{
    for (const TProjectValue<TRecord> &value : values) {
        if (value.Text) {
            record.*value.Text = reader.ReadText();
        } else if (value.Number) {
            record.*value.Number = reader.ReadInteger();
        } else {
            QStringList &lines = record.*value.Lines;
            lines.clear();
            const int count = reader.ReadCount();
            record.*value.LineCount = count;
            for (int i = 0; i < count; ++i)
                lines.append(reader.ReadText());
        }
    }
}

template <class TRecord, std::size_t N>
void WriteValues(const TRecord &record, THelpLineWriter &writer, const TProjectValue<TRecord> (&values)[N])
{
    for (const TProjectValue<TRecord> &value : values) {
        if (value.Text) {
            writer.WriteText(record.*value.Text);
        } else if (value.Number) {
            writer.WriteInteger(record.*value.Number);
        } else {
            const QStringList &lines = record.*value.Lines;
            writer.WriteInteger(int(lines.size()));
            for (const QString &line : lines)
                writer.WriteText(line);
        }
    }
}

template <class TItem, std::size_t N>
int ReadBlocks(std::vector<TItem> &items, THelpLineReader &reader, const TProjectValue<TItem> (&values)[N],
               int TItem::*leadingNumber = nullptr)
{
    items.clear();
    const int count = reader.ReadCount();
    for (int i = 0; i < count; ++i) {
        TItem &item = items.emplace_back();
        if (leadingNumber)
            item.*leadingNumber = reader.ReadInteger();
        ReadValues(item, reader, values);
    }
    return count;
}

template <class TItem, std::size_t N>
void WriteBlocks(const std::vector<TItem> &items, THelpLineWriter &writer, const TProjectValue<TItem> (&values)[N],
                 int TItem::*leadingNumber = nullptr)
{
    writer.WriteInteger(int(items.size()));
    for (const TItem &item : items) {
        if (leadingNumber)
            writer.WriteInteger(item.*leadingNumber);
        WriteValues(item, writer, values);
    }
}

bool IsLineBreak(QChar ch)
{
    return ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

bool IsBlankOrControl(QChar ch)
{
    return ch.unicode() <= u' ';
}

bool IsAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

} // namespace

// ---------------------------------------------------------------------------------------
// THelpLineReader

THelpLineReader::THelpLineReader(QStringList lines, QString sourceName)
    : m_lines(std::move(lines)), m_sourceName(std::move(sourceName))
{
}

THelpLineReader THelpLineReader::FromText(const QString &text, const QString &sourceName)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return THelpLineReader(std::move(lines), sourceName);
}

void THelpLineReader::SetPosition(qsizetype position)
{
    m_position = std::clamp<qsizetype>(position, 0, m_lines.size());
}

void THelpLineReader::RaiseEndOfProject() const
{
    throw EInOutError(Format(ERR_HELP_PRJ_TRONCATO(), {m_sourceName, int(m_position + 1)}));
}

QString THelpLineReader::ReadText()
{
    if (Eof())
        RaiseEndOfProject();
    return m_lines.at(m_position++);
}

int THelpLineReader::ReadInteger()
{
    for (;;) {
        if (Eof())
            RaiseEndOfProject();
        const QString &line = m_lines.at(m_position++);
        qsizetype start = 0;
        while (start < line.size() && IsBlankOrControl(line.at(start)))
            ++start;
        if (start == line.size())
            continue;
        qsizetype end = start;
        while (end < line.size() && !IsBlankOrControl(line.at(end)))
            ++end;
        const QString token = line.mid(start, end - start);
        bool isNumber = false;
        const int value = token.toInt(&isNumber, 10);
        if (!isNumber)
            throw EInOutError(Format(ERR_HELP_PRJ_NUMERO(), {m_sourceName, int(m_position), token}));
        return value;
    }
}

int THelpLineReader::ReadCount()
{
    const int count = ReadInteger();
    if (count < 0)
        throw EInOutError(Format(ERR_HELP_PRJ_CONTEGGIO(), {m_sourceName, int(m_position), count}));
    return count;
}

// ---------------------------------------------------------------------------------------
// THelpLineWriter

void THelpLineWriter::WriteText(const QString &value)
{
    m_lines.append(SingleLineText(value));
}

void THelpLineWriter::WriteInteger(int value)
{
    m_lines.append(QString::number(value));
}

QString THelpLineWriter::Text() const
{
    qsizetype length = 0;
    for (const QString &line : m_lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &line : m_lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

// ---------------------------------------------------------------------------------------
// The project

void HelpProjectInit(THelpPrjOptions &project)
{
    project.Configuration_Count = 0;
    project.Baggage_Count = 0;
    project.Topic_Count = 0;
    project.Windows_count = 0;
    project.Context_Count = 0;
    project.Link_Count = 0;
    project.Configuration_Lines.clear();
    project.Baggage_Lines.clear();
    project.Topics.clear();
    project.Windows_Lines.clear();
    project.Context_Lines.clear();
    project.Link_defs.clear();
}

void HelpProjectDone(THelpPrjOptions &project)
{
    HelpProjectInit(project);
}

void HelpProjectRead(THelpPrjOptions &project, THelpLineReader &reader)
{
    HelpProjectInit(project);
    ReadValues(project, reader, HeaderValues);
    project.Topic_Count = ReadBlocks(project.Topics, reader, TopicValues, &THelpTopic::ID);
    ReadValues(project, reader, TrailerValues);
    project.Link_Count = ReadBlocks(project.Link_defs, reader, LinkValues);
}

void HelpProjectWrite(THelpPrjOptions &project, THelpLineWriter &writer)
{
    std::stable_sort(project.Topics.begin(), project.Topics.end(),
                     [](const THelpTopic &left, const THelpTopic &right) { return left.ID < right.ID; });
    WriteValues(project, writer, HeaderValues);
    WriteBlocks(project.Topics, writer, TopicValues, &THelpTopic::ID);
    WriteValues(project, writer, TrailerValues);
    WriteBlocks(project.Link_defs, writer, LinkValues);
    HelpProjectDone(project);
}

void HelpProjectReadFile(THelpPrjOptions &project, const QString &fileName)
{
    THelpLineReader reader = THelpLineReader::FromText(LoadTextFile(fileName).Text, fileName);
    HelpProjectRead(project, reader);
}

void HelpProjectWriteFile(THelpPrjOptions &project, const QString &fileName)
{
    THelpLineWriter writer;
    HelpProjectWrite(project, writer);
    TGeneratedTextFile file(fileName, TTextEncoding::UTF8);
    file.Write(writer.Text());
    file.Save();
}

// ---------------------------------------------------------------------------------------
// Topics and contents

THelpTopic *HelpTopicFind(int id, THelpPrjOptions &project)
{
    const auto found = std::find_if(project.Topics.begin(), project.Topics.end(),
                                    [id](const THelpTopic &topic) { return topic.ID == id; });
    return found == project.Topics.end() ? nullptr : &*found;
}

const THelpTopic *HelpTopicFind(int id, const THelpPrjOptions &project)
{
    return HelpTopicFind(id, const_cast<THelpPrjOptions &>(project));
}

void HelpTopicWrite(int id, const QStringList &rows, THelpPrjOptions &project, const QString &contextPrefix,
                    const QString &title, const QString &keywords, const QString &browseSequence,
                    const QString &aKeywords)
{
    if (rows.isEmpty())
        throw EListError(Format(ERR_HELP_TOPIC_VUOTO(), {id}));
    THelpTopic *topic = HelpTopicFind(id, project);
    if (!topic)
        topic = &project.Topics.emplace_back();
    topic->ID = id;
    topic->Context = SingleLineText(contextPrefix) + QString::number(id);
    topic->Title = SingleLineText(title);
    topic->Keywords = SingleLineText(keywords);
    topic->BrowseSequence = SingleLineText(browseSequence);
    topic->A_Keywords = SingleLineText(aKeywords);
    topic->Status = QStringLiteral("Writing");
    topic->Bool = QStringLiteral("FALSE");
    topic->Dummy1.clear();
    topic->BuildTag.clear();
    topic->Dummy2.clear();
    topic->Dummy3.clear();
    topic->Rows.clear();
    topic->Rows.reserve(rows.size() + 1);
    for (const QString &row : rows)
        topic->Rows.append(RtfEncodeRow(SingleLineText(row)));
    if (!RtfRowClosesGroup(topic->Rows.constLast()))
        topic->Rows.append(RtfTextStyle() + QStringLiteral("\\par  }"));
    topic->RowCount = int(topic->Rows.size());
}

void HelpTopicRows(int id, const THelpPrjOptions &project, QStringList &rows)
{
    const THelpTopic *topic = HelpTopicFind(id, project);
    if (!topic)
        throw EListError(Format(ZBCommonMessages::ERR_TOPIC(), {id}));
    rows = topic->Rows;
}

void HelpContextLine(THelpPrjOptions &project, int level, const QString &title, int targetId,
                     const QString &contextPrefix)
{
    QString line = QString::number(level) + QLatin1Char(' ') + SingleLineText(title);
    if (targetId != 0)
        line += QLatin1Char('=') + SingleLineText(contextPrefix) + QString::number(targetId);
    project.Context_Lines.append(line);
}

// ---------------------------------------------------------------------------------------
// RTF

const QString &RtfFontTable()
{
    return Rtf().FontTable;
}

const QString &RtfColorTable()
{
    return Rtf().ColorTable;
}

const QString &RtfTitleStyle()
{
    return Rtf().TitleStyle;
}

const QString &RtfSubtitleStyle()
{
    return Rtf().SubtitleStyle;
}

const QString &RtfLabelStyle()
{
    return Rtf().LabelStyle;
}

const QString &RtfHeadingStyle()
{
    return Rtf().HeadingStyle;
}

const QString &RtfTextStyle()
{
    return Rtf().TextStyle;
}

const QString &RtfNoteStyle()
{
    return Rtf().NoteStyle;
}

const QString &RtfTopicEnd()
{
    return Rtf().TopicEnd;
}

QString SingleLineText(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), IsLineBreak))
        return text;
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString RtfEscape(const QString &value)
{
    const QString line = SingleLineText(value);
    QString escaped;
    escaped.reserve(line.size() + 8);
    for (const QChar ch : line) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return escaped;
}

QString RtfEscapeAfterStyle(const QString &value)
{
    QString escaped = RtfEscape(value);
    if (!escaped.isEmpty() && (IsAsciiDigit(escaped.front()) || escaped.front() == QLatin1Char(' ')))
        escaped.replace(0, 1, RtfByte(static_cast<unsigned char>(escaped.front().unicode())));
    return escaped;
}

QString RtfEncodeRow(const QString &row)
{
    return RtfEncodeNonAscii(row);
}

bool RtfRowClosesGroup(const QString &row)
{
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row.at(i) == QLatin1Char('\\'))
            ++i;
        else if (row.at(i) == QLatin1Char('}'))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Unit start and end

void ZBHelpScribbleInitialize()
{
    Rtf() = BuildRtfConstants();
}

void ZBHelpScribbleFinalize()
{
    Rtf() = TRtfConstants();
}
