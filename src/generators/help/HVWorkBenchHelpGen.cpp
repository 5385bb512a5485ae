/*
 * Turns names, notes, sizes and predefined records into the RTF fragments from which help topics
 * are put together. Small functions return pieces of a row, and the Add functions append finished
 * rows to the caller's string list, so the order of calls is the order on the page. Text rows open
 * with a paragraph break instead of ending with one. The context prefix, the user-guide flag and
 * the localized-field list are one state shared by the whole process, and the flag is read while
 * rows are built, so it has to be set beforehand.
 */
#include "HVWorkBenchHelpGen.h"

#include "DateText.h"
#include "Format.h"
#include "PvxGlobalMessages.h"
#include "StringList.h"
#include "SysUtils.h"
#include "ZBCommonMessages.h"
#include "ZBHelpScribble.h"

#include <algorithm>

namespace {

struct THelpRunSettings
{
    QString ContextPrefix;
    bool ForUserGuide = false;
    TStringList LocalizedFields;
};

THelpRunSettings &Settings()
{
    // Built on the first call, so it is ready even when the start-up code of another unit asks for
    // it.
    static THelpRunSettings settings;
    return settings;
}

// A column's width is counted in characters, each 120 twips; no stop closer than 400.
constexpr int TwipsPerCharacter = 120;
constexpr int MinimumTabPosition = 400;
constexpr int WidestRecordColumn = 50;

const QString &ParagraphBreak()
{
    return HelpParagraphBreak();
}

const QString &Tab()
{
    return HelpTab();
}

// The lines of a multi-line text; a final line break adds no empty line.
QStringList TextLines(const QString &text)
{
    // Pairs are replaced before single returns; the other way round "\r\n" would count as two
    // breaks. "a\r\nb\r\n" becomes "a\nb\n", splits into "a", "b" and an empty tail, and the tail
    // is dropped. An empty text still gives one empty line.
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    if (normalized.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

// The tab stops and the column names both go through this test, so they stay in step. Record lines
// are not filtered, so they must arrive without a value for the excluded column. Letter case is
// ignored.
bool IsRecordColumn(const THelpRecordColumn &column)
{
    return !SameText(column.Name, QStringLiteral("UpdateTimeStamp"));
}

// A row of the records table: the style, then each cell followed by a tab.
QString RecordRow(const QString &tabs, const QString &style, const QStringList &cells)
{
    // Each row repeats its tab stops because they begin with a paragraph reset, which makes it
    // independent of the row above.
    QString row = ParagraphBreak() + tabs + style + QLatin1Char(' ');
    for (const QString &cell : cells)
        row += RtfEscape(cell) + Tab();
    return row;
}

} // namespace

const QString &HelpParagraphBreak()
{
    // The final blank ends the control word and is not shown; without it, letters that follow
    // would be read as part of the word.
    static const QString text = QStringLiteral("\\par ");
    return text;
}

const QString &HelpTab()
{
    static const QString text = QStringLiteral("\\tab ");
    return text;
}

QString HelpContextPrefix()
{
    return Settings().ContextPrefix;
}

void SetHelpContextPrefix(const QString &prefix)
{
    Settings().ContextPrefix = prefix;
}

bool HelpForUserGuide()
{
    return Settings().ForUserGuide;
}

void SetHelpForUserGuide(bool forUserGuide)
{
    Settings().ForUserGuide = forUserGuide;
}

TStringList &LocalizedFieldsList()
{
    return Settings().LocalizedFields;
}

const QString &FieldTabs()
{
    // There is no closing blank, so whatever is appended must begin with a backslash or a blank,
    // or its first digits would run into the last position.
    static const QString tabs =
        QStringLiteral("\\pard\\tx3000\\tx6000\\tx8000\\tx10200\\tx11000\\tx11800\\tx12600\\tx13400\\tx14200");
    return tabs;
}

const QString &FieldTabsNoNames()
{
    static const QString tabs =
        QStringLiteral("\\pard\\tx3000\\tx8200\\tx10000\\tx12400\\tx13200\\tx14000\\tx14800\\tx15600");
    return tabs;
}

const QString &IndexTabs()
{
    // The help tool's templates have always carried the last stop at 75000.
    static const QString tabs = QStringLiteral("\\pard\\tx3000\\tx4500\\tx6000\\tx75000");
    return tabs;
}

const QString &RelationTabs()
{
    static const QString tabs = QStringLiteral("\\pard\\tx4000\\tx6000\\tx8000");
    return tabs;
}

const QString &TriggerTabs()
{
    static const QString tabs = QStringLiteral("\\pard\\tx4000\\tx6000\\tx8000");
    return tabs;
}

const QString &ListTabs()
{
    static const QString tabs = QStringLiteral("\\pard\\tx3000\\tx6000\\tx9000");
    return tabs;
}

const QString &HelpTitleStart()
{
    static const QString text = QStringLiteral("\\deflang1040\\pard");
    return text;
}

QString HelpKeepMarker()
{
    // The braces are escaped so that they stay in the topic as visible characters instead of
    // opening an RTF group.
    return QStringLiteral("\\plain\\f3\\fs20\\cf1 \\{keepn\\}");
}

QString HelpLink(int number, const QString &text)
{
    return HelpLink(number, text, RtfTextStyle());
}

QString HelpLink(int number, const QString &text, const QString &style)
{
    // "\plain" ends the colour and strike-through of the link text but also drops the font, so the
    // style is given again before the marker. Number 12 ends as "\{linkID=12\}", without the
    // context prefix.
    return style + QStringLiteral("\\cf6\\strike ") + RtfEscape(text) + QStringLiteral("\\plain") + style
           + QStringLiteral("\\cf1 \\{linkID=") + QString::number(number) + QStringLiteral("\\}");
}

QString HelpMarkedName(const QString &text)
{
    return RtfTextStyle() + QStringLiteral("\\cf6 ") + RtfEscape(text) + QStringLiteral("\\plain") + RtfTextStyle();
}

QString HelpLinkOrName(int number, const QString &text, bool withLink)
{
    return withLink ? HelpLink(number, text) : HelpMarkedName(text);
}

QString HelpSubtitleRow(const QString &text, bool keep)
{
    QString row = ParagraphBreak() + RtfSubtitleStyle() + QLatin1Char(' ') + RtfEscape(text);
    if (keep)
        row += HelpKeepMarker();
    return row;
}

void AddRevisionRow(QStringList &rows, TDateTime revision)
{
    if (HelpForUserGuide())
        return;
    const QString text = Format(PvxGlobal::CST_ULTIMA_VERSIONE(), {DateTimeToStr(revision)});
    rows.append(ParagraphBreak() + RtfNoteStyle() + QStringLiteral("\\cf2") + RtfEscapeAfterStyle(text));
}

void AddTopicEnd(QStringList &rows)
{
    rows.append(ParagraphBreak());
    rows.append(RtfTopicEnd());
}

QString HelpYesNo(bool value)
{
    return value ? ZBCommonMessages::STR_YES() : ZBCommonMessages::STR_NO();
}

QString HelpPadded(const QString &text, int length)
{
    return text.leftJustified(length, QLatin1Char(' '));
}

THelpFieldSize HelpFieldSize(int length, int precision, int decimals)
{
    // A length wins over the other two: 30, 0, 0 gives "30" and a blank, while 0, 10, 2 gives "10"
    // and "2". With only decimals set, the size reads "0".
    if (length != 0)
        return {QString::number(length), QStringLiteral(" ")};
    if (precision != 0 || decimals != 0)
        return {QString::number(precision), QString::number(decimals)};
    return {QStringLiteral(" "), QStringLiteral(" ")};
}

void AddNoteRows(QStringList &rows, const QString &text, bool withHeading)
{
    if (text.isEmpty())
        return;
    rows.append(ParagraphBreak());
    if (withHeading)
        rows.append(Format(PvxGlobal::CST_NOTE(), {ParagraphBreak(), RtfLabelStyle()}));
    for (const QString &line : TextLines(text))
        rows.append(ParagraphBreak() + RtfTextStyle() + QLatin1Char(' ') + RtfEscape(line));
}

void AddTextRows(QStringList &rows, const QString &text)
{
    // Unlike the note rows, an empty text is not skipped here and adds one empty row.
    for (const QString &line : TextLines(text))
        rows.append(ParagraphBreak() + RtfTextStyle() + RtfEscapeAfterStyle(line));
}

QString HelpViewRow(const QString &name, const QString &description)
{
    return ParagraphBreak() + RtfTextStyle() + RtfEscapeAfterStyle(name) + Tab() + RtfTextStyle()
           + RtfEscapeAfterStyle(description);
}

void AddLocalizedField(const QString &tableName, const QString &fieldName)
{
    TStringList &list = LocalizedFieldsList();
    // The first field of a table creates the entry and later ones extend it: "Orders=Title", then
    // "Orders=Title; Notes". A field added twice is listed twice, so the list has to be cleared
    // between runs.
    const int index = list.IndexOfName(tableName);
    if (index < 0)
        list.Add(tableName + list.NameValueSeparator + fieldName);
    else
        list.SetValueFromIndex(index, list.ValueFromIndex(index) + QStringLiteral("; ") + fieldName);
}

QString PredefinedRecordTabs(std::span<const THelpRecordColumn> columns)
{
    QString tabs = QStringLiteral("\\pard");
    int runningWidth = 0;
    for (const THelpRecordColumn &column : columns) {
        if (!IsRecordColumn(column))
            continue;
        // A column takes the wider of its name and its display width, the latter capped at 50; a
        // longer name is not cut. "Code" with width 2 counts 4 and stops at 480; "Description"
        // with width 80 adds 50, so its stop is 54 * 120 = 6480. The minimum lifts only the stop,
        // not the running width: a first column of 2 characters gives 240 and is set at 400.
        runningWidth += std::max(int(column.Name.size()), std::min(column.DisplayWidth, WidestRecordColumn));
        tabs += QStringLiteral("\\tx") + QString::number(std::max(runningWidth * TwipsPerCharacter, MinimumTabPosition));
    }
    return tabs;
}

void AddPredefinedRecordRows(QStringList &rows, std::span<const THelpRecordColumn> columns, const QString &records)
{
    QStringList names;
    for (const THelpRecordColumn &column : columns) {
        if (IsRecordColumn(column))
            names.append(column.Name);
    }
    AddPredefinedRecordRows(rows, PredefinedRecordTabs(columns), names, records);
}

void AddPredefinedRecordRows(QStringList &rows, const QString &tabs, const QStringList &names, const QString &records)
{
    if (records.isEmpty())
        return;
    rows.append(ParagraphBreak());
    rows.append(Format(PvxGlobal::CST_TITOLETTO_TAB_MEMORIA(), {ParagraphBreak(), RtfHeadingStyle()}));
    rows.append(RecordRow(tabs, RtfLabelStyle(), names));
    // Empty values are kept by the split, so "1||x" gives three cells and "x" stays under the
    // third name. Splitting comes before escaping, so a "|" inside a value would start a new cell.
    for (const QString &line : TextLines(records))
        rows.append(RecordRow(tabs, RtfTextStyle(), line.split(QLatin1Char('|'))));
}

void HVWorkBenchHelpGenInitialize()
{
    // The prefix and the guide flag are left alone, so values set before this call survive it.
    Settings().LocalizedFields.Clear();
}

void HVWorkBenchHelpGenFinalize()
{
    // Puts the settings back to their starting values, so a later run does not inherit the prefix
    // or leave out revision rows.
    Settings().ContextPrefix.clear();
    Settings().ForUserGuide = false;
    Settings().LocalizedFields.Clear();
}
