#pragma once

// The help topics of the data model: the pieces every topic row is built from (tab stops,
// links, marked names, subtitle, revision and closing rows), the note and text rows, the
// predefined-record table, and the process-wide settings of a help run. Every value taken
// from the dictionary goes through the RTF escaper before it reaches a row.

#include "DateUtils.h"

#include <QString>
#include <QStringList>

#include <span>

class TStringList;

// Put before every topic number to form a topic's context and a contents target.
QString HelpContextPrefix();
void SetHelpContextPrefix(const QString &prefix);
// True while the user guide is made: its topics carry no revision row.
bool HelpForUserGuide();
void SetHelpForUserGuide(bool forUserGuide);
// Table name = its localized attribute names joined by "; ".
TStringList &LocalizedFieldsList();

// "\par " and "\tab ", the row and column breaks of every topic.
const QString &HelpParagraphBreak();
const QString &HelpTab();

// Paragraph resets with the tab positions of each kind of list.
const QString &FieldTabs();
const QString &FieldTabsNoNames();
const QString &IndexTabs();
const QString &RelationTabs();
const QString &TriggerTabs();
const QString &ListTabs();

// "\deflang1040\pard", the start of every title row.
const QString &HelpTitleStart();
// The marker that keeps the title area of a topic together.
QString HelpKeepMarker();
// A link to the topic with the number, showing the text.
QString HelpLink(int number, const QString &text);
// The same link in another style.
QString HelpLink(int number, const QString &text, const QString &style);
// The text in the link colour, without a link (topics for print).
QString HelpMarkedName(const QString &text);
// A link, or a marked name when there is to be none.
QString HelpLinkOrName(int number, const QString &text, bool withLink);
// "\par " + subtitle style + " " + the text, with the keep marker when asked.
QString HelpSubtitleRow(const QString &text, bool keep);
// The revision row with the date and time in the user's locale; none for the user guide.
void AddRevisionRow(QStringList &rows, TDateTime revision);
// The two rows that end every topic.
void AddTopicEnd(QStringList &rows);
// The common catalogue's Yes or No.
QString HelpYesNo(bool value);
// The text followed by blanks up to the length; a longer text stays whole.
QString HelpPadded(const QString &text, int length);
// The size and decimals columns of an attribute: the length and a blank when it has one,
// else precision and decimals when either is set, else a blank each.
struct THelpFieldSize
{
    QString Size;
    QString Decimals;
};
THelpFieldSize HelpFieldSize(int length, int precision, int decimals);

// Nothing for an empty text; otherwise an empty row, the heading when asked, and one row per
// line of the text.
void AddNoteRows(QStringList &rows, const QString &text, bool withHeading);
// One row per line of the text, in the body style.
void AddTextRows(QStringList &rows, const QString &text);
// A row of the view list: the view's name and its description, without a link.
QString HelpViewRow(const QString &name, const QString &description);
// A localized attribute added under its table's name.
void AddLocalizedField(const QString &tableName, const QString &fieldName);

// A column of the predefined records: the attribute's name and its display width.
struct THelpRecordColumn
{
    QString Name;
    int DisplayWidth = 0;
};
// The tab stops of the predefined records: one per column except "UpdateTimeStamp".
QString PredefinedRecordTabs(std::span<const THelpRecordColumn> columns);
// The heading, the column names and one row per line of the records (values split at "|");
// nothing when there are no records.
void AddPredefinedRecordRows(QStringList &rows, std::span<const THelpRecordColumn> columns, const QString &records);
// The same rows under tab stops and column names laid out by the caller.
void AddPredefinedRecordRows(QStringList &rows, const QString &tabs, const QStringList &names, const QString &records);

void HVWorkBenchHelpGenInitialize();
void HVWorkBenchHelpGenFinalize();
