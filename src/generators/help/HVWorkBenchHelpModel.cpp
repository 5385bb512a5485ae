/*
 * Builds the help topics of a data dictionary as lists of RTF rows and hands each finished list to
 * HelpTopicWrite. CreateModelHelp drives a full run: it assigns help numbers, adds contents lines
 * and table and procedure topics to the project, and meanwhile gathers the rows of the root topic,
 * which it writes last. WriteTableHelpTopic builds one table's topic and, when asked, first writes
 * a topic for each numbered field, index, relation and trigger that its rows name. Help numbers
 * tie the parts together, since links and topics must use the same number, and 0 means that an
 * element has none. A progress callback that answers false ends a model run early, and what was
 * already added to the project stays there.
 */
#include "HVWorkBenchHelpModel.h"

#include "FloatText.h"
#include "Format.h"
#include "HVWorkBenchHelpGen.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictView.h"
#include "VorantConnector.h"
#include "SysUtils.h"
#include "VorantRef.h"
#include "ZBCommonMessages.h"
#include "ZBHelpScribble.h"
#include "ZBVorantPersistence.h"

#include <memory>
#include <span>
#include <vector>

namespace {

const QString &ParagraphBreak()
{
    return HelpParagraphBreak();
}

const QString &Tab()
{
    return HelpTab();
}

const QString &TitleStart()
{
    return HelpTitleStart();
}

// Table topics are numbered by ten thousands of the table's help number.
constexpr int TableTopicFactor = 10000;
// The padding widths are passed to HelpPadded as character counts, and they are applied before the
// text is escaped.
constexpr int ReferencePadding = 30;
constexpr int TypePadding = 12;
constexpr int NumberPadding = 3;
// Keywords take at most this many characters of a description; QString::left returns a shorter
// description whole.
constexpr int KeywordDescriptionLength = 50;

// The answer means "go on". An empty callback counts as yes, so callers can run without progress,
// and a false from the callback is passed up through the section methods to CreateModelHelp.
bool Report(const TZBProgressEvent &progress, const QString &operation)
{
    return !progress || progress(operation, 1);
}

// These rows must stay first in the root topic: RTF expects the font and colour tables ahead of
// the text that refers to them by index. The help name is the one free text here, so it alone is
// escaped.
QStringList RootHeading(const QString &helpName)
{
    return {RtfFontTable(),
            RtfColorTable(),
            TitleStart() + RtfTitleStyle() + QLatin1Char(' ') + RtfEscape(helpName) + QLatin1Char(' '),
            Format(PvxGlobal::CST_DEF_SCHEMA_DB(), {ParagraphBreak(), RtfSubtitleStyle(), HelpKeepMarker()}),
            ParagraphBreak()};
}

QString ListHeading(const QString &message)
{
    return Format(message, {ParagraphBreak(), ListTabs(), RtfLabelStyle(), Tab()});
}

// A list row: a name (a link when it has a number) and a text, each in the body style.
QString LinkedListRow(int number, const QString &name, const QString &text)
{
    return ParagraphBreak() + RtfTextStyle() + HelpLink(number, name) + Tab() + RtfTextStyle() + RtfEscapeAfterStyle(text);
}

// Adds one kind's heading, its table topics and its rows in the root topic. It is called once for
// each kind and reads the whole table list each time, filtering in the loop. On false, the rows
// and topics added so far are left in place and the caller must give up the root topic.
bool WriteTableKindList(TVorantConnector *connector, int kind, const QString &titleMessage,
                        const TZBProgressEvent &progress, THelpPrjOptions &project, QStringList &rows)
{
    HelpContextLine(project, 2, TableKindCaption(kind), 0, HelpContextPrefix());
    rows.append(ParagraphBreak());
    rows.append(Format(titleMessage, {ParagraphBreak(), RtfHeadingStyle()}));
    rows.append(Format(PvxGlobal::CST_TABELLA_NOME_CLASSE_DES(),
                       {ParagraphBreak(), RtfLabelStyle(), ListTabs(), Tab(), Tab(), Tab()}));
    THelpDictQuery query(connector, QStringLiteral("SELECT * FROM TDictTable ORDER BY Description"));
    for (int i = 0; i < query.Count(); ++i) {
        TDictTable *table = query.At<TDictTable>(i);
        // The null test must come first, because At gives nullptr for an object of another class.
        // Tables without a help number are left out altogether, as a number of 0 would give no
        // topic of their own to link to. The filter comes before the progress report, so tables
        // passed over are not reported.
        if (table == nullptr || table->Id_help() == 0 || table->TableKind() != kind)
            continue;
        if (!Report(progress, Format(PvxGlobal::MSG_CREA_HELP_TABELLA(), {table->TabLgName()})))
            return false;
        // A table with help number 12 gets topic 120000. TableLink, FieldReference and
        // AddTableReferenceRow multiply by the same factor, so changing the rule in one place
        // breaks the links. With a 32-bit int the product fits up to help number 214748.
        const int number = table->Id_help() * TableTopicFactor;
        HelpContextLine(project, 3, table->TabLgName() + QStringLiteral(" - ") + table->TranslatedDescription(), number,
                        HelpContextPrefix());
        // Element topics are off here, so in a model run the names of fields, indexes, relations
        // and triggers appear as plain text within the table topic.
        WriteTableHelpTopic(*table, number, project, 0, false, false);
        // The physical name is the shown text and the logical name is the class id to look up and
        // link, so the row starts with the logical name.
        AddTableReferenceRow(connector, table->TabPhName(), table->TabLgName(), rows);
    }
    return true;
}

// With no procedures the section is left out, heading included, and the answer is still true
// because nothing was stopped.
bool AddProcedureSection(TVorantConnector *connector, const TZBProgressEvent &progress, THelpPrjOptions &project,
                         QStringList &rows)
{
    THelpDictQuery query(connector, QStringLiteral("SELECT * FROM TDictStoredProc"));
    if (query.Count() == 0)
        return true;
    rows.append(Format(PvxGlobal::CST_TITOLETTO_STORED_PROC(), {ParagraphBreak(), RtfHeadingStyle()}));
    rows.append(ListHeading(PvxGlobal::CST_STORED_PROC_DES()));
    for (int i = 0; i < query.Count(); ++i) {
        TDictStoredProc *procedure = query.At<TDictStoredProc>(i);
        if (procedure == nullptr)
            continue;
        if (!Report(progress, Format(PvxGlobal::MSG_CREA_HELP_PROCEDURE(), {procedure->SpLgName()})))
            return false;
        // Unlike tables, procedures use their help number as the topic number without a factor. A
        // procedure numbered 0 has been reported to the progress by now, but gets no contents
        // line, topic or row.
        const int number = procedure->Id_Help();
        if (number == 0)
            continue;
        const QString description = procedure->GetDescription();
        HelpContextLine(project, 3, procedure->SpLgName() + QStringLiteral(" - ") + description, number,
                        HelpContextPrefix());
        WriteStoredProcHelpTopic(*procedure, number, project, true);
        rows.append(LinkedListRow(number, procedure->SpLgName(), description));
    }
    return true;
}

// Views get a row in the root topic but no topic of their own, which is why this section needs no
// project.
bool AddViewSection(TVorantConnector *connector, const TZBProgressEvent &progress, QStringList &rows)
{
    THelpDictQuery query(connector, QStringLiteral("SELECT * FROM TDictView"));
    if (query.Count() == 0)
        return true;
    rows.append(Format(PvxGlobal::CST_TITOLETTO_VISTE_LOGICHE(), {ParagraphBreak(), RtfHeadingStyle()}));
    rows.append(ListHeading(PvxGlobal::CST_VISTE_NOME_DESCRIZIONE()));
    for (int i = 0; i < query.Count(); ++i) {
        TDictView *view = query.At<TDictView>(i);
        if (view == nullptr)
            continue;
        if (!Report(progress, Format(PvxGlobal::MSG_CREA_HELP_VISTA(), {view->ViLgName()})))
            return false;
        rows.append(HelpViewRow(view->ViLgName(), view->GetDescription()));
    }
    return true;
}

// Reads the shared list that AddLocalizedField fills, not the dictionary, so it must run after
// whatever adds to that list. An empty list leaves the whole section out.
bool AddLocalizedSection(const TZBProgressEvent &progress, QStringList &rows)
{
    TStringList &list = LocalizedFieldsList();
    if (list.Count() == 0)
        return true;
    rows.append(ParagraphBreak());
    rows.append(Format(PvxGlobal::CST_TITOLETTO_CAMPI_MULTILINGUA(), {ParagraphBreak(), RtfHeadingStyle()}));
    rows.append(ListHeading(PvxGlobal::CST_MULTILINGUA_TABELLA_CAMPI()));
    for (int i = 0; i < list.Count(); ++i) {
        // Each entry is a name=value pair: "Customer=Notes" gives the name "Customer" and the
        // value "Notes", reported to the progress as "Customer.Notes".
        const QString name = list.Names(i);
        const QString value = list.ValueFromIndex(i);
        if (!Report(progress, Format(PvxGlobal::MSG_CREA_HELP_MULTILINGUA(), {name + QLatin1Char('.') + value})))
            return false;
        rows.append(ParagraphBreak() + RtfTextStyle() + RtfEscapeAfterStyle(name) + Tab() + RtfTextStyle()
                    + RtfEscapeAfterStyle(value));
    }
    return true;
}

// The SQL text of an object for one database, under its heading.
struct THelpSqlText
{
    // The heading is held as a function, not as a string, so it is fetched only when a text is
    // really written.
    QString (*Message)();
    QString Text;
};

// Texts appear in the order of the caller's array. A database without a text gets neither heading
// nor blank row, so an object with no SQL at all adds nothing.
void AddSqlTextRows(QStringList &rows, std::span<const THelpSqlText> texts)
{
    for (const THelpSqlText &text : texts) {
        if (text.Text.isEmpty())
            continue;
        rows.append(Format(text.Message(), {ParagraphBreak(), RtfLabelStyle(), ParagraphBreak()}));
        AddTextRows(rows, text.Text);
        rows.append(ParagraphBreak());
    }
}

// ---- Element topics

QString TableLink(const TDictTable &table)
{
    return HelpLink(table.Id_help() * TableTopicFactor, table.TabLgName());
}

void AddBelongsToTableRow(const TDictTable &table, QStringList &rows)
{
    rows.append(Format(PvxGlobal::CST_APPARTIENE_TABELLA(), {ParagraphBreak(), RtfTextStyle()}) + TableLink(table) + Tab()
                + RtfTextStyle() + RtfEscapeAfterStyle(table.TranslatedDescription()));
}

// Adds one row for a field named in an index or relation. The first field whose logical name
// matches is used, ignoring case and surrounding spaces, so " code" finds "Code". A name that
// matches no field is still shown, as plain text without a description, so the reader sees the
// full list.
void AddFieldReferenceRow(TDictTable &table, const QString &name, QStringList &rows)
{
    TDictField *field = nullptr;
    // The test on field in the loop condition ends the search at the first match.
    for (int i = 0; i < table.DictFieldCount() && field == nullptr; ++i) {
        if (SameText(table.GetDictFields(i)->FldLgName(), name.trimmed()))
            field = table.GetDictFields(i);
    }
    if (field == nullptr) {
        rows.append(ParagraphBreak() + RtfTextStyle() + RtfEscapeAfterStyle(name));
        return;
    }
    // A link is made only for a field with a help number; a field without one shows its escaped
    // name, followed by the description all the same.
    const QString shown = field->Id_help() != 0 ? HelpLink(field->Id_help(), field->FldLgName())
                                                : RtfEscapeAfterStyle(field->FldLgName());
    rows.append(ParagraphBreak() + RtfTextStyle() + shown + Tab() + RtfTextStyle()
                + RtfEscapeAfterStyle(field->TranslatedDescription()));
}

// The names come as one string parted by semicolons. Empty parts are dropped, so "Code;;Date;"
// gives two rows, Code and Date, in that order.
void AddFieldReferenceRows(TDictTable &table, const QString &names, QStringList &rows)
{
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        AddFieldReferenceRow(table, name, rows);
}

// The rows every element topic starts with.
QStringList ElementTopicStart(const QString &title, const QString &description)
{
    // The title must come ready formatted and escaped, as it is put in unchanged. The font and
    // colour tables have to stay in front of it.
    return {RtfFontTable(), RtfColorTable(), title, HelpSubtitleRow(description, true), ParagraphBreak()};
}

// Closes and writes an element topic, so it must be the caller's last step: it adds the notes, the
// revision and the topic end to rows, and anything appended later would miss the written topic.
// The number must be the element's own help number, since the links made by the table topic and
// the reference rows point there.
void WriteElementTopic(QStringList &rows, const QString &note, TDateTime revision, int number,
                       THelpPrjOptions &project, const QString &title, const QString &keywords)
{
    AddNoteRows(rows, note, true);
    rows.append(ParagraphBreak());
    AddRevisionRow(rows, revision);
    AddTopicEnd(rows);
    HelpTopicWrite(number, rows, project, HelpContextPrefix(), title, keywords, QString(), QString());
}

// The value is put in as it stands, because it may already be RTF, such as a link. Callers must
// therefore escape dictionary text before passing it.
QString DefinitionRow(QString (*message)(), const QString &value)
{
    return Format(message(), {ParagraphBreak(), FieldTabs(), RtfLabelStyle(), RtfTextStyle(), value});
}

// Adds the definition rows of a field topic. The names, description and captions are written even
// when blank, while the other rows appear only when the field has something to tell. It also has a
// side effect on the shared list of localized fields.
void AddDefinitionRows(TDictTable &table, TDictField &field, QStringList &rows)
{
    rows.append(DefinitionRow(PvxGlobal::CST_NOME_PROPRIETA, RtfEscape(field.FldLgName())));
    rows.append(DefinitionRow(PvxGlobal::CST_NOME_CAMPO, RtfEscape(field.FldPhName())));
    if (!field.FldLkClass().isEmpty()) {
        // The lookup goes by class name, while the link shows the field's table name. Without a
        // dictionary entry or a help number there is no topic to point at, so the row is dropped.
        const THelpTableInfo info = HelpTableInfo(table.Connector(), field.FldLkClass(), false);
        if (info.Found && info.HelpId != 0)
            rows.append(DefinitionRow(PvxGlobal::CST_REF_CAMPO, HelpLink(info.HelpId * TableTopicFactor, field.FldLkTable())));
    }
    rows.append(DefinitionRow(PvxGlobal::CST_DESC_CAMPO, RtfEscape(field.TranslatedDescription())));
    rows.append(DefinitionRow(PvxGlobal::CST_EDIT_CAPTION, RtfEscape(field.FldEditCap())));
    rows.append(DefinitionRow(PvxGlobal::CST_COLUMN_TITLE, RtfEscape(field.FldColTit())));
    // Length wins over precision: length 30 with precision 10 shows 30, while length 0 with
    // precision 10 shows 10. With both at 0 there is no row.
    if (field.FldLen() != 0 || field.FldPrcsn() != 0)
        rows.append(DefinitionRow(PvxGlobal::CST_DIM_CAMPO,
                                  QString::number(field.FldLen() != 0 ? field.FldLen() : field.FldPrcsn())));
    if (field.FldDec() != 0)
        rows.append(DefinitionRow(PvxGlobal::CST_DEC_CAMPO, QString::number(field.FldDec())));
    if (!field.FldDspFmt().isEmpty())
        rows.append(DefinitionRow(PvxGlobal::CST_DISPLAY_FORMAT, RtfEscape(field.FldDspFmt())));
    if (!field.FldEdtMask().isEmpty())
        rows.append(DefinitionRow(PvxGlobal::CST_EDIT_MASK, RtfEscape(field.FldEdtMask())));
    if (field.FldRqd())
        rows.append(DefinitionRow(PvxGlobal::CST_CAMPO_OBBLIG, HelpYesNo(true)));
    if (field.FldLocalized()) {
        rows.append(DefinitionRow(PvxGlobal::CST_CAMPO_TRAD, HelpYesNo(true)));
        // Adds the field to the list that AddLocalizedSection reads, so this entry is made only
        // when a field topic is written.
        AddLocalizedField(table.TabLgName(), field.FldLgName());
    }
    if (!field.FldDflVal().isEmpty())
        rows.append(DefinitionRow(PvxGlobal::CST_VALORE_DEFAULT, RtfEscape(field.FldDflVal())));
    // The two limits are shown as a pair. A range of 0 to 100 gives both rows, including the
    // minimum of 0; two zeros count as no limits set.
    if (field.FldMinVal() != 0 || field.FldMaxVal() != 0) {
        rows.append(DefinitionRow(PvxGlobal::CST_VALORE_MINIMO, RtfEscape(FloatToStr(field.FldMinVal()))));
        rows.append(DefinitionRow(PvxGlobal::CST_VALORE_MASSIMO, RtfEscape(FloatToStr(field.FldMaxVal()))));
    }
}

// Runs for fields with a help number only, as AddFieldRows skips the others, and writes the topic
// under that number. The topic title joins table and field, as in "Customer_Code", which keeps
// fields of the same name in different tables apart.
void WriteFieldHelpTopic(TDictTable &table, TDictField &field, THelpPrjOptions &project)
{
    const QString description = field.TranslatedDescription();
    QStringList rows = ElementTopicStart(Format(PvxGlobal::CST_TITOLETTO_PAGINA_FIELD(),
                                                {TitleStart(), RtfTitleStyle(), RtfEscape(field.FldLgName()),
                                                 RtfEscape(field.FldPhName())}),
                                         description);
    AddBelongsToTableRow(table, rows);
    rows.append(ParagraphBreak());
    rows.append(Format(PvxGlobal::CST_TITOLETTO_CAMPO(), {ParagraphBreak(), RtfHeadingStyle()}));
    AddDefinitionRows(table, field, rows);
    WriteElementTopic(rows, field.Note(), field.UpdateTimeStamp(), field.Id_help(), project,
                      table.TabLgName() + QLatin1Char('_') + field.FldLgName(),
                      field.FldLgName() + QLatin1Char(';') + description.left(KeywordDescriptionLength));
}

void WriteIndexHelpTopic(TDictTable &table, TDictIndex &index, THelpPrjOptions &project)
{
    const QString description = index.GetDescription();
    QStringList rows = ElementTopicStart(
        Format(PvxGlobal::CST_TITOLETTO_INDICE(), {TitleStart(), RtfTitleStyle(), RtfEscape(index.KeyLgName())}),
        description);
    AddBelongsToTableRow(table, rows);
    rows.append(ParagraphBreak());
    rows.append(Format(PvxGlobal::CST_DEFINIZIONE_INDICE(), {ParagraphBreak(), RtfHeadingStyle()}));
    rows.append(Format(PvxGlobal::CST_DESCRIZIONE_INDICE(), {ParagraphBreak(), FieldTabs(), RtfLabelStyle(), Tab()}));
    AddFieldReferenceRows(table, index.KeyFlds(), rows);
    rows.append(ParagraphBreak());
    rows.append(Format(PvxGlobal::CST_ATTRIBUTI_INDICE(),
                       {ParagraphBreak(), IndexTabs(), RtfLabelStyle(), Tab(), Tab(), Tab()}));
    // The four yes or no answers follow the column order of the heading above: primary, unique,
    // descending, case-sensitive. Moving one here without changing the heading message would
    // mislabel it.
    rows.append(ParagraphBreak() + IndexTabs() + RtfLabelStyle() + QLatin1Char(' ') + HelpYesNo(index.KeyPrimary())
                + Tab() + HelpYesNo(index.KeyUnique()) + Tab() + HelpYesNo(index.KeyDscndg()) + Tab()
                + HelpYesNo(index.KeyCaseSen()));
    WriteElementTopic(rows, index.Note(), index.UpdateTimeStamp(), index.Id_Help(), project,
                      table.TabLgName() + QLatin1Char('_') + index.KeyLgName(),
                      index.KeyLgName() + QLatin1Char(';') + description.left(KeywordDescriptionLength));
}

// Writes both sides of a relation: first this table with its own fields, then the related table
// with the matching fields. The second set is looked up in the related table, so it needs that
// table's object and not just its name.
void WriteRelationHelpTopic(TDictTable &table, TDictRelation &relation, THelpPrjOptions &project)
{
    QStringList rows = ElementTopicStart(
        Format(PvxGlobal::CST_TITOLETTO_RELAZIONE(), {TitleStart(), RtfTitleStyle(), RtfEscape(relation.RelName())}),
        relation.GetDescription());
    rows.append(Format(PvxGlobal::CST_DEFINIZIONE_RELAZIONE(), {ParagraphBreak(), RtfHeadingStyle()}));
    rows.append(Format(PvxGlobal::CST_REL_MAIN_TAB(), {ParagraphBreak(), RtfLabelStyle()}));
    rows.append(ParagraphBreak() + RtfTextStyle() + TableLink(table) + Tab() + RtfTextStyle()
                + RtfEscapeAfterStyle(table.TranslatedDescription()));
    rows.append(Format(PvxGlobal::CST_REL_MASTER_FIELDS(), {ParagraphBreak(), FieldTabs(), RtfLabelStyle()}));
    AddFieldReferenceRows(table, relation.RelLgTFlds(), rows);
    rows.append(ParagraphBreak());
    rows.append(Format(PvxGlobal::CST_TAB_RELAZIONATA(), {ParagraphBreak(), ListTabs(), RtfLabelStyle()}));
    // The reference stays empty when the relation names no table, and the test below also covers a
    // lookup that finds none. In both cases the related table's heading stands without rows.
    // Holding it in a TVorantRef keeps the table usable while its fields are read.
    const TVorantRef<TDictTable> related =
        relation.RelLookTab().isEmpty()
            ? TVorantRef<TDictTable>()
            : VorantRetrieve<TDictTable>(relation.RelLookTab(), false, false, table.Connector());
    if (related) {
        AddTableReferenceRow(table.Connector(), relation.RelLookTab(), relation.RelLookTab(), rows);
        rows.append(Format(PvxGlobal::CST_CAMPI_RELAZIONATI(), {ParagraphBreak(), ListTabs(), RtfLabelStyle()}));
        AddFieldReferenceRows(*related, relation.RelLkTFlds(), rows);
    }
    rows.append(Format(PvxGlobal::CST_RELAZIONE_ATTIVA(), {ParagraphBreak(), IndexTabs(), RtfLabelStyle(), Tab(), Tab()}));
    // The update answer is yes only for the mode "B" and the delete answer only for "C". The
    // comparison is case-sensitive, and any other value, an empty one included, shows as no.
    rows.append(ParagraphBreak() + IndexTabs() + RtfLabelStyle() + QLatin1Char(' ') + HelpYesNo(relation.RelActive())
                + Tab() + HelpYesNo(relation.RelUpdMode() == QLatin1String("B")) + Tab()
                + HelpYesNo(relation.RelDelMode() == QLatin1String("C")) + Tab());
    rows.append(ParagraphBreak());
    WriteElementTopic(rows, relation.Note(), relation.UpdateTimeStamp(), relation.Id_Help(), project,
                      table.TabLgName() + QLatin1Char('_') + relation.RelName(), relation.RelName());
}

void WriteTriggerHelpTopic(TDictTable &table, TDictTrigger &trigger, THelpPrjOptions &project)
{
    // Pairs each database's heading with its text; the order here is the order in the topic.
    // AddSqlTextRows drops the empty ones.
    const THelpSqlText texts[] = {{PvxGlobal::CST_TRIGGER_SQL, trigger.TrgMsSql()},
                              {PvxGlobal::CST_TRIGGER_ORACLE, trigger.TrgOracle()},
                              {PvxGlobal::CST_TRIGGER_DB2, trigger.TrgDb2()},
                              {PvxGlobal::CST_TRIGGER_IB, trigger.TrgIb()}};
    QStringList rows = ElementTopicStart(
        Format(PvxGlobal::CST_TITOLETTO_TRIGGER(),
               {TitleStart(), RtfTitleStyle(),
                RtfEscape(trigger.TrgName() + QStringLiteral(" (") + trigger.DesTrgAuto() + QLatin1Char(')'))}),
        trigger.GetDescription());
    AddBelongsToTableRow(table, rows);
    rows.append(ParagraphBreak());
    AddSqlTextRows(rows, texts);
    // A trigger topic carries no notes.
    WriteElementTopic(rows, QString(), trigger.UpdateTimeStamp(), trigger.Id_Help(), project,
                      table.TabLgName() + QLatin1Char('_') + trigger.TrgName(), trigger.TrgName());
}

// ---- The table topic

// One table topic being written: element topics are written first when asked, and the
// element names link to them unless the topic is for print.
struct TTableTopicRun
{
    // Table and Project are references, so a run must not outlive the objects passed to
    // WriteTableHelpTopic, where it is a local variable.
    TDictTable &Table;
    THelpPrjOptions &Project;
    QString Caption;
    bool WithElements;
    bool ForPrint;

    QString ElementName(const QString &name, int number) const
    {
        // A link needs a target, and element topics are written only when WithElements is set.
        // With elements on and print off the name may be a link; in the other three combinations
        // it is plain text.
        return HelpLinkOrName(number, name, WithElements && !ForPrint);
    }
};

// Gives the reference column one of three texts: " No " when the field names no lookup table, the
// table's name when the dictionary knows it and it has a help number, and a plain yes otherwise.
// The name depends on forPrint alone and not on element topics, because it leads to a table topic.
QString FieldReference(TVorantConnector *connector, const TDictField &field, bool forPrint)
{
    if (field.FldLkTable().isEmpty())
        return QStringLiteral(" No ");
    const THelpTableInfo info = HelpTableInfo(connector, field.FldLkClass(), false);
    if (info.Found && info.HelpId != 0)
        return HelpLinkOrName(info.HelpId * TableTopicFactor, info.TabLgName, !forPrint);
    // The help tool's readers see this text in every language.
    return QStringLiteral(" S\u00ec ");
}

// Builds one row of the field list in either of two layouts. The pieces must keep the column order
// of the tab stops and of the heading chosen in AddFieldRows.
QString FieldRow(const TTableTopicRun &run, TDictField &field)
{
    const THelpFieldSize size = HelpFieldSize(field.FldLen(), field.FldPrcsn(), field.FldDec());
    const QString name = RtfTextStyle() + QLatin1Char(' ') + run.ElementName(field.FldLgName(), field.Id_help());
    const QString description = RtfEscape(field.TranslatedDescription());
    // Padding comes before escaping, so the width counts the characters the reader sees and not
    // the backslashes that escaping adds.
    const QString type = RtfTextStyle() + RtfEscapeAfterStyle(HelpPadded(field.DesType(), TypePadding));
    // This run of columns ends with a tab, so the full layout can put the description straight
    // after it.
    const QString numbers = FieldReference(run.Table.Connector(), field, run.ForPrint) + RtfTextStyle() + Tab()
                            + HelpPadded(size.Size, NumberPadding) + Tab()
                            + HelpPadded(QString::number(field.FldDispWidth()), NumberPadding) + Tab()
                            + HelpPadded(size.Decimals, NumberPadding) + Tab() + HelpYesNo(field.FldRqd()) + Tab()
                            + HelpYesNo(field.FldLocalized()) + Tab();
    // Without physical names the description moves up to second place. In the full layout the
    // physical name takes that place and the description goes last.
    if (PvxGlobals().HELPNOFIELDS)
        return ParagraphBreak() + FieldTabsNoNames() + name + Tab() + description + Tab() + type + Tab() + numbers;
    return ParagraphBreak() + FieldTabs() + name + Tab() + RtfTextStyle()
           + RtfEscapeAfterStyle(HelpPadded(field.FldPhName(), ReferencePadding)) + Tab() + type + Tab() + numbers
           + description;
}

// Writes the field list, and each field's own topic when elements are asked for. Fields without a
// help number are left out of both.
void AddFieldRows(const TTableTopicRun &run, QStringList &rows)
{
    TDictTable &table = run.Table;
    rows.append(Format(PvxGlobal::CST_TITOLETTO_STRUTTURA(), {ParagraphBreak(), RtfHeadingStyle(), run.Caption}));
    // FieldRow tests the same setting, and the two must agree, or the headings would stand over
    // the wrong columns.
    const bool noNames = PvxGlobals().HELPNOFIELDS;
    QVariantList headingArgs{ParagraphBreak(), noNames ? FieldTabsNoNames() : FieldTabs(), RtfLabelStyle()};
    // The heading gets 13 arguments in all: the three above and ten tabs. A message with more
    // columns needs a higher count here.
    for (int i = 0; i < 10; ++i)
        headingArgs.append(Tab());
    rows.append(Format(noNames ? PvxGlobal::CST_STRUTTURA_CAMPI_NO_FIELDS() : PvxGlobal::CST_STRUTTURA_CAMPI(),
                       headingArgs));
    for (int i = 0; i < table.DictFieldCount(); ++i) {
        TDictField *field = table.GetDictFields(i);
        if (field->Id_help() == 0)
            continue;
        if (run.WithElements)
            WriteFieldHelpTopic(table, *field, run.Project);
        rows.append(FieldRow(run, *field));
    }
}

// The two notes are independent: a table that is both cached and in memory gets both, and an
// ordinary table gets just the empty row.
void AddKindNotes(const TDictTable &table, QStringList &rows)
{
    rows.append(ParagraphBreak());
    if (table.TabCache())
        rows.append(Format(PvxGlobal::CST_TAB_CACHE(), {ParagraphBreak(), RtfLabelStyle(), RtfTextStyle()}));
    if (table.TabInMem())
        rows.append(Format(PvxGlobal::CST_TAB_MEMORIA(), {ParagraphBreak(), RtfLabelStyle(), RtfTextStyle()}));
}

QString ListPairHeading(const QString &message, const QString &tabs)
{
    return Format(message, {ParagraphBreak(), tabs, RtfLabelStyle(), Tab()});
}

// The heading of an element list: an empty row, its title and the two rows of column names.
void AddListHeadings(QStringList &rows, const QString &title, const QString &first, const QString &second,
                     const QString &tabs)
{
    // Each element takes up two rows in these lists, so there are two heading rows, and both use
    // the same tab stops as the element rows.
    rows.append(ParagraphBreak());
    rows.append(title);
    rows.append(ListPairHeading(first, tabs));
    rows.append(ListPairHeading(second, tabs));
}

// A row of an element list: the tabs, the body style, then the pieces joined by tabs, each
// after the body style.
QString ElementRow(const QString &tabs, const QString &first, const QString &second)
{
    // The first piece goes in as it is, because it may hold a link, so callers must pass it ready
    // for RTF. The second is plain text and is escaped here; passing it escaped would show the
    // backslashes.
    return ParagraphBreak() + tabs + RtfTextStyle() + first + Tab() + RtfTextStyle() + RtfEscapeAfterStyle(second);
}

// The section depends on the number of indexes, not on how many have help numbers, so a table
// whose indexes all lack one still gets the headings.
void AddIndexRows(const TTableTopicRun &run, QStringList &rows)
{
    TDictTable &table = run.Table;
    if (table.DictIndexeCount() == 0)
        return;
    AddListHeadings(rows, Format(PvxGlobal::CST_TITOLETTO_INDICI(), {ParagraphBreak(), RtfHeadingStyle(), run.Caption}),
                    PvxGlobal::CST_STRUTT_INDICI_CAMPI(), PvxGlobal::CST_STRUTT_INDICI_DESC(), IndexTabs());
    for (int i = 0; i < table.DictIndexeCount(); ++i) {
        TDictIndex *index = table.GetDictIndexes(i);
        if (index->Id_Help() == 0)
            continue;
        if (run.WithElements)
            WriteIndexHelpTopic(table, *index, run.Project);
        // An index takes three rows: its name with its field list as stored, its description under
        // the second column, and an empty row.
        rows.append(ElementRow(IndexTabs(), QStringLiteral(" ") + run.ElementName(index->KeyLgName(), index->Id_Help()),
                               index->KeyFlds()));
        rows.append(ParagraphBreak() + IndexTabs() + RtfTextStyle() + Tab() + RtfEscape(index->GetDescription()));
        rows.append(ParagraphBreak());
    }
}

// Each relation shows its name beside this table's fields, then the related table's name beside
// the matching fields, so the two field lists stand under each other.
void AddRelationRows(const TTableTopicRun &run, QStringList &rows)
{
    TDictTable &table = run.Table;
    if (table.DictRelationCount() == 0)
        return;
    AddListHeadings(rows, Format(PvxGlobal::CST_TITOLETTO_RELAZIONI(), {ParagraphBreak(), RtfHeadingStyle()}),
                    PvxGlobal::CST_STRUTT_REL_NOME(), PvxGlobal::CST_STRUTT_REL_TAB_CAMPI(), RelationTabs());
    for (int i = 0; i < table.DictRelationCount(); ++i) {
        TDictRelation *relation = table.GetDictRelations(i);
        if (relation->Id_Help() == 0)
            continue;
        if (run.WithElements)
            WriteRelationHelpTopic(table, *relation, run.Project);
        rows.append(ElementRow(RelationTabs(), QStringLiteral(" ") + run.ElementName(relation->RelName(), relation->Id_Help()),
                               relation->RelLgTFlds()));
        // The related table is shown by name without a link; the relation's own topic is where it
        // is linked.
        rows.append(ElementRow(RelationTabs(), QStringLiteral(" ") + RtfEscape(relation->RelLookTab()),
                               relation->RelLkTFlds()));
        rows.append(ParagraphBreak());
    }
}

// Follows the same pattern as the indexes and relations: a topic first when asked, then the name
// with the description, then the table and field the trigger names.
void AddTriggerRows(const TTableTopicRun &run, QStringList &rows)
{
    TDictTable &table = run.Table;
    if (table.DictTriggerCount() == 0)
        return;
    AddListHeadings(rows, Format(PvxGlobal::CST_TITOLETTO_TRIGGERS(), {ParagraphBreak(), RtfHeadingStyle()}),
                    PvxGlobal::CST_TRIGGERS_NOME_DESC(), PvxGlobal::CST_TRIGGERS_TAB_CAMPI(), TriggerTabs());
    for (int i = 0; i < table.DictTriggerCount(); ++i) {
        TDictTrigger *trigger = table.GetDictTriggers(i);
        if (trigger->Id_Help() == 0)
            continue;
        if (run.WithElements)
            WriteTriggerHelpTopic(table, *trigger, run.Project);
        rows.append(ElementRow(TriggerTabs(), QStringLiteral(" ") + run.ElementName(trigger->TrgName(), trigger->Id_Help()),
                               trigger->GetDescription()));
        rows.append(ElementRow(TriggerTabs(), QStringLiteral(" ") + RtfEscape(trigger->TrgStLgTab()), trigger->TrgStFld()));
        rows.append(ParagraphBreak());
    }
}

// Columns are built from all fields in dictionary order, including those without a help number
// that AddFieldRows leaves out.
void AddRecordRows(TDictTable &table, QStringList &rows)
{
    std::vector<THelpRecordColumn> columns;
    for (int i = 0; i < table.DictFieldCount(); ++i) {
        TDictField *field = table.GetDictFields(i);
        columns.push_back({field->FldLgName(), field->FldDispWidth()});
    }
    AddPredefinedRecordRows(rows, columns, table.TimRecords());
}

} // namespace

// The query is opened here, so Count and At can be used at once. The connector is dereferenced
// without a test and must not be null.
THelpDictQuery::THelpDictQuery(TVorantConnector *connector, const QString &command) : m_query(connector->CreateQuery())
{
    m_query->SetCommand(command);
    m_query->Open();
}

// Defined here and not in the header, where TVorantQuery is only declared: unique_ptr needs the
// complete type to delete it.
THelpDictQuery::~THelpDictQuery() = default;

int THelpDictQuery::Count()
{
    return m_query->ObjectCount();
}

QObject *THelpDictQuery::Object(int index)
{
    return m_query->Objects(index);
}

// An empty class name is answered without asking the dictionary, with Found false and the other
// members at their defaults. Callers must test Found, and HelpId as well before they build a link.
THelpTableInfo HelpTableInfo(TVorantConnector *connector, const QString &className, bool translated)
{
    THelpTableInfo info;
    if (!className.isEmpty())
        info.Found = GetTableInfo(connector, className, info.HelpId, info.Description, info.TabLgName, info.Embedded,
                                  translated);
    return info;
}

// Each table is stored as soon as its numbers are assigned, so a stop part way leaves the earlier
// tables stored with their numbers and the later ones untouched.
bool AssignAllHelpIds(TVorantConnector *connector, const TZBProgressEvent &progress)
{
    THelpDictQuery query(connector, QStringLiteral("SELECT * FROM TDictTable"));
    for (int i = 0; i < query.Count(); ++i) {
        TDictTable *table = query.At<TDictTable>(i);
        if (table == nullptr)
            continue;
        if (!Report(progress, Format(PvxGlobal::MSG_ASSEGNA_HELP_ID(), {table->TabLgName()})))
            return false;
        table->AssignHelpIds();
        table->Store(caFail);
    }
    return true;
}

// Used for the root topic's table lists and for the related table of a relation. A table the
// dictionary does not hold still gets a row with its class id and shown text, but no link and no
// description.
void AddTableReferenceRow(TVorantConnector *connector, const QString &shownText, const QString &classId,
                          QStringList &rows)
{
    // Asks for the translated description, since this text is shown to the reader; the lookups
    // made just for a link pass false.
    const THelpTableInfo info = HelpTableInfo(connector, classId, true);
    const QString shown = RtfEscapeAfterStyle(HelpPadded(shownText, ReferencePadding));
    if (!info.Found) {
        rows.append(ParagraphBreak() + RtfTextStyle() + RtfEscapeAfterStyle(classId) + Tab() + RtfTextStyle() + shown);
        return;
    }
    const QString name = info.HelpId != 0 ? HelpLink(info.HelpId * TableTopicFactor, classId)
                                          : RtfEscapeAfterStyle(classId);
    rows.append(ParagraphBreak() + RtfTextStyle() + name + Tab() + RtfTextStyle() + shown + Tab() + RtfTextStyle()
                + RtfEscapeAfterStyle(info.Description));
}

void WriteTableHelpTopic(TDictTable &table, int number, THelpPrjOptions &project, int kind, bool withElementTopics,
                         bool forPrint)
{
    const QString caption = TableKindCaption(kind);
    // The run carries the choices shared by the list sections, so the field, index, relation and
    // trigger rows all follow the same rule on links.
    const TTableTopicRun run{table, project, caption, withElementTopics, forPrint};
    const QString description = table.TranslatedDescription();
    QStringList rows{RtfFontTable(), RtfColorTable()};
    rows.append(TitleStart() + RtfTitleStyle() + QLatin1Char(' ') + caption + QLatin1Char(' ')
                + RtfEscape(table.TabLgName()) + QStringLiteral(" (") + RtfEscape(table.TabPhName())
                + QLatin1Char(')'));
    rows.append(HelpSubtitleRow(description, withElementTopics));
    rows.append(ParagraphBreak());
    // The sections append to rows in reading order. With element topics on, they also write those
    // topics to the project as they go, so the element topics come before the table's own, which
    // is written at the end.
    AddFieldRows(run, rows);
    AddKindNotes(table, rows);
    AddIndexRows(run, rows);
    AddRelationRows(run, rows);
    AddTriggerRows(run, rows);
    AddRecordRows(table, rows);
    AddNoteRows(rows, table.Note(), true);
    rows.append(ParagraphBreak());
    // A table topic shows the time it was made, whereas element and procedure topics show the
    // object's own update time.
    AddRevisionRow(rows, ZBVorantNow());
    AddTopicEnd(rows);
    HelpTopicWrite(number, rows, project, HelpContextPrefix(), caption.toUpper() + QLatin1Char('_') + table.TabLgName(),
                   table.TabLgName() + QLatin1Char(';') + description.left(KeywordDescriptionLength), QString(),
                   QString());
}

// The caller chooses the number and has to use the same one in its contents line and link. Its
// title and keyword are both the logical name.
void WriteStoredProcHelpTopic(TDictStoredProc &procedure, int number, THelpPrjOptions &project, bool keep)
{
    const THelpSqlText texts[] = {{PvxGlobal::CST_STORED_PROC_SQL, procedure.SpMsSql()},
                              {PvxGlobal::CST_STORED_PROC_ORACLE, procedure.SpOracle()},
                              {PvxGlobal::CST_STORED_PROC_DB2, procedure.SpDb2()},
                              {PvxGlobal::CST_STORED_PROC_IB, procedure.SpIB()}};
    QStringList rows{RtfFontTable(), RtfColorTable()};
    rows.append(Format(PvxGlobal::CST_STORED_PROC(), {TitleStart(), RtfTitleStyle(), RtfEscape(procedure.SpLgName())}));
    rows.append(HelpSubtitleRow(procedure.GetDescription(), keep));
    rows.append(ParagraphBreak());
    AddSqlTextRows(rows, texts);
    rows.append(ParagraphBreak());
    AddRevisionRow(rows, procedure.UpdateTimeStamp());
    AddTopicEnd(rows);
    HelpTopicWrite(number, rows, project, HelpContextPrefix(), procedure.SpLgName(), procedure.SpLgName(), QString(),
                   QString());
}

// The order of steps is the order of the contents lines and of the root topic's sections. Rows are
// gathered from start to end and written once, so each early return leaves the project without a
// root topic, though with the lines and topics added before it.
bool CreateModelHelp(TVorantConnector *connector, int rootNumber, const QString &helpName,
                     const TZBProgressEvent &progress, THelpPrjOptions &project)
{
    // The list is shared and outlives a run, so entries left by an earlier one would otherwise
    // turn up in this model's section.
    LocalizedFieldsList().Clear();
    HelpContextLine(project, 1, helpName, 0, HelpContextPrefix());
    // The schema entry has always targeted the root topic the shell writes.
    HelpContextLine(project, 2, QStringLiteral("Schema database"), 1000, HelpContextPrefix());
    QStringList rows = RootHeading(helpName);
    // Must come before the lists: they open queries of their own and skip tables whose help number
    // is 0, so the numbers have to be stored by then.
    if (!AssignAllHelpIds(connector, progress))
        return false;
    // The tests run from left to right and stop at the first false, so the kinds appear in the
    // order 0, 1, 2 and nothing more is written after a stop. A table of any other kind is not
    // listed.
    if (!WriteTableKindList(connector, 0, PvxGlobal::CST_TITOLETTO_ARCHIVI(), progress, project, rows)
        || !WriteTableKindList(connector, 1, PvxGlobal::CST_TITOLETTO_TAB_MEM(), progress, project, rows)
        || !WriteTableKindList(connector, 2, PvxGlobal::CST_TITOLETTO_TAB_SYS(), progress, project, rows))
        return false;
    rows.append(ParagraphBreak());
    if (!AddProcedureSection(connector, progress, project, rows))
        return false;
    rows.append(ParagraphBreak());
    if (!AddViewSection(connector, progress, rows) || !AddLocalizedSection(progress, rows))
        return false;
    rows.append(ParagraphBreak());
    AddRevisionRow(rows, ZBVorantNow());
    AddTopicEnd(rows);
    // Comes last, when all sections have added their rows. The keywords are one string parted by
    // semicolons, starting with the help name.
    HelpTopicWrite(rootNumber, rows, project, HelpContextPrefix(), PvxGlobal::DEFAULT_DICTIONARY_NAME(),
                   helpName + QLatin1Char(';') + PvxGlobal::STR_ARCHIVIO() + QLatin1Char(';') + PvxGlobal::STR_TABELLE()
                       + QLatin1Char(';') + PvxGlobal::STR_SCHEMA(),
                   QString(), QString());
    return true;
}
