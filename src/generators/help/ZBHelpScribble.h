#pragma once

// The project file of HelpScribble, the outside help-authoring tool: the project record,
// its line-exact reading and writing, the topics and contents lines the help generators
// add, and the RTF pieces every generated topic is built from. Values the generators do
// not touch pass through a read and a write unchanged.

#include "ZBMultiLanguage.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// One topic: its number, the texts the help tool keeps with it, and its RTF rows.
struct THelpTopic
{
    int ID = 0;
    QString Context;
    QString Title;
    QString Keywords;
    QString Dummy1;
    QString BuildTag;
    QString BrowseSequence;
    QString Status;
    QString Dummy2;
    QString Dummy3;
    QString A_Keywords;
    QString Bool;
    int RowCount = 0;
    QStringList Rows;
};

// One link definition of the project.
struct THelpLink
{
    QString Title;
    int Number = 0;
    QString Font;
    int HelpLink1 = 0;
    int FontSize = 0;
    int HelpLink2 = 0;
    QString FontStyle;
    int HelpLink3 = 0;
    int HelpLink4 = 0;
    int HelpLink5 = 0;
    int HelpLink6 = 0;
    int HelpLink7 = 0;
    int HelpLink8 = 0;
};

// The project record, a plain value that owns its line lists, topics and links. The counts
// are what the file said; the lists are what is written.
struct THelpPrjOptions
{
    QString Project_File;
    int num_8 = 0;
    QString dots;
    int num_0 = 0;
    int Tipo_Help = 0;
    QString Title;
    QString Build_Tag;
    QString Citation;
    QString Copyright;
    QString Compress;
    QString Locale_ID;
    QString Bitmap_paths;
    int Configuration_Count = 0;
    QStringList Configuration_Lines;
    int Baggage_Count = 0;
    QStringList Baggage_Lines;
    QString Generate_C_include;
    QString OutPutDir;
    QString ValoreBooleano;
    QString Html_PNG_GIF;
    int Html_Background = 0;
    int Html_Text = 0;
    int Html_Links = 0;
    int Html_VisitedLinks = 0;
    int Html_ActiveLinks = 0;
    QString HTML_dummy1;
    QString Html_FullTextCompiled;
    QString Html_EnableAdvancedFullTextSearch;
    QString Html_ShowFavoriteTabs;
    int HTML_Help_Win_Pos_X = 0;
    int HTML_Help_Win_Pos_Y = 0;
    int HTML_Help_Win_Pos_W = 0;
    int HTML_Help_Win_Pos_H = 0;
    QString HTML_Rememeber_user_position;
    QString HTML_ConvertPopUp_To_regular;
    int HTML_OutPut_Format = 0;
    QString HTML_Use_Style_Attributes;
    QString HTML_Big_Font_Style;
    QString HTML_Content;
    QString HTML_Content_Of;
    QString HTML_Index;
    QString HTML_Index_Of;
    QString HTML_Next_Page;
    QString HTML_Prec_Page;
    QString HTML_Use_Build_Tags;
    QString HTML_dummy2;
    int Topic_Count = 0;
    std::vector<THelpTopic> Topics;
    int Windows_count = 0;
    QStringList Windows_Lines;
    int Dummy1Count = 0;
    int Dummy2Count = 0;
    int Context_Count = 0;
    QStringList Context_Lines;
    int Link_Count = 0;
    std::vector<THelpLink> Link_defs;
};

// The lines of a project being read, from a position the caller chooses. Every failure
// names the source and the line: a project that ends early, a non-number where a number is
// due, a negative count.
class THelpLineReader
{
public:
    THelpLineReader(QStringList lines, QString sourceName);
    // Splits a text at CR LF or LF; a final line end adds no empty line.
    static THelpLineReader FromText(const QString &text, const QString &sourceName);

    bool Eof() const { return m_position >= m_lines.size(); }
    // The index of the next line to read.
    qsizetype Position() const { return m_position; }
    void SetPosition(qsizetype position);
    QString SourceName() const { return m_sourceName; }

    // The whole next line.
    QString ReadText();
    // Blank lines and blanks before the number are skipped; the rest of its line is not read.
    int ReadInteger();
    // A number that is not negative.
    int ReadCount();

private:
    [[noreturn]] void RaiseEndOfProject() const;

    QStringList m_lines;
    QString m_sourceName;
    qsizetype m_position = 0;
};

// Collects the lines of a project being written. A line break inside a value becomes a
// blank, so that no value can shift the lines that follow it.
class THelpLineWriter
{
public:
    void WriteText(const QString &value);
    void WriteInteger(int value);
    const QStringList &Lines() const { return m_lines; }
    // Every line followed by CR LF.
    QString Text() const;

private:
    QStringList m_lines;
};

// Clears the counts and gives the record empty lists; other fields stay as they are.
void HelpProjectInit(THelpPrjOptions &project);
// Init, then every value in file order. On an error the record holds what was read.
void HelpProjectRead(THelpPrjOptions &project, THelpLineReader &reader);
// Every value in file order, the topics by ascending ID and each count the size of its
// list; then releases the record (as HelpProjectDone).
void HelpProjectWrite(THelpPrjOptions &project, THelpLineWriter &writer);
// Releases the lists, topics and links of the record.
void HelpProjectDone(THelpPrjOptions &project);

// A whole project file, read as UTF-8 or, when its bytes are not UTF-8, Windows-1252.
void HelpProjectReadFile(THelpPrjOptions &project, const QString &fileName);
// Writes the whole file in place of the old one only once all of it is written: in
// Windows-1252 when every character fits, else in UTF-8 without a byte-order mark (the help
// tool reads none), lines ended by CR LF. Releases the record as HelpProjectWrite does.
void HelpProjectWriteFile(THelpPrjOptions &project, const QString &fileName);

// The first topic with the ID, or nullptr. Valid until the project's topic list changes.
THelpTopic *HelpTopicFind(int id, THelpPrjOptions &project);
const THelpTopic *HelpTopicFind(int id, const THelpPrjOptions &project);
// Adds the topic or replaces the one with the ID in its place. Every character above 127
// in the rows is written as an RTF escape, and a closing row is added when the last row
// closes no group. Raises EListError for no rows.
void HelpTopicWrite(int id, const QStringList &rows, THelpPrjOptions &project, const QString &contextPrefix,
                    const QString &title, const QString &keywords, const QString &browseSequence,
                    const QString &aKeywords);
// Replaces the list with the rows of the topic; raises EListError, leaving the list as it
// was, when no topic has the ID.
void HelpTopicRows(int id, const THelpPrjOptions &project, QStringList &rows);
// Appends "level title", with "=" + prefix + target when the target is not 0.
void HelpContextLine(THelpPrjOptions &project, int level, const QString &title, int targetId,
                     const QString &contextPrefix);

// The RTF pieces every generated topic shares, built when the unit starts.
const QString &RtfFontTable();
const QString &RtfColorTable();
const QString &RtfTitleStyle();
const QString &RtfSubtitleStyle();
const QString &RtfLabelStyle();
const QString &RtfHeadingStyle();
const QString &RtfTextStyle();
const QString &RtfNoteStyle();
const QString &RtfTopicEnd();

// A line break (CR LF, CR or LF) becomes one blank.
QString SingleLineText(const QString &text);
// A value for a topic row: on one line, with "\", "{" and "}" escaped.
QString RtfEscape(const QString &value);
// RtfEscape for a value that follows a control word ending in a digit with no blank
// between (as after RtfTextStyle): a leading digit or blank is written as "\'hh", so that
// it is neither read as part of the number nor swallowed as the word's delimiter.
QString RtfEscapeAfterStyle(const QString &value);
// Every character above 127 as "\'hh" when Windows-1252 has it, else as "\uN?".
QString RtfEncodeRow(const QString &row);
// Whether the row holds a "}" that is not escaped.
bool RtfRowClosesGroup(const QString &row);

void ZBHelpScribbleInitialize();
void ZBHelpScribbleFinalize();

namespace ZBHelpScribble {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBHelpScribble.inc"
#undef ZB_MESSAGE

// The unit's messages in registration order: key, Italian text, English text.
std::span<const TMessageText> Messages();
// Makes the unit's translation file list exactly its current messages (update mode, a
// language other than the base language); does nothing under the base language.
void RegisterMessages();

} // namespace ZBHelpScribble
