/*
 * Builds the user guide from the application's menu: CreaHelpMenu opens the menu repository,
 * assigns the help numbers, walks the root menus and lets a TUserGuideRun describe their entries.
 * For an entry with a function the run adds a contents line, a row in the root topic and the
 * topics that its table, fields and detail tables need. The run remembers the numbers it has
 * written, which keeps a table page from being written twice and tells WriteUnreachedTables what
 * is still missing. The root topic collects rows during the whole walk, so it is written last.
 */
#include "DVorantHelpFunzioniEnt.h"

#include "DictModel.h"
#include "FilePaths.h"
#include "FloatText.h"
#include "Format.h"
#include "HVModel.h"
#include "HVWorkBenchHelpGen.h"
#include "HVWorkBenchHelpModel.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "SysUtils.h"
#include "TDictTable.h"
#include "VorantExposer.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"
#include "ZBHelpScribble.h"
#include "ZBLibMessages.h"
#include "ZBVorantPersistence.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

// Table topics are numbered by ten thousands of the table's help number.
constexpr int TableTopicFactor = 10000;
// The contents entry of the menu always opens the root topic the shell writes.
constexpr int MenuContentsTarget = 1000;
constexpr int ContainerFieldType = 29;
constexpr int KeywordDescriptionLength = 50;
// Predefined records of a function page: each character 170 twips, no minimum.
constexpr int RecordTwipsPerCharacter = 170;

bool Report(const TZBProgressEvent &progress, const QString &operation)
{
    // Without a callback the run cannot be stopped.
    return !progress || progress(operation, 1);
}

QString Indent(int level)
{
    // Two blanks a level: level 2 gives four. The clamp keeps a negative level from becoming a
    // negative length.
    return QString(2 * std::max(level, 0), QLatin1Char(' '));
}

// The help number of the table of that class, 0 when it has none or is missing.
int TableHelpId(TVorantConnector *connector, const QString &className)
{
    int helpId = 0;
    QString description;
    QString tabLgName;
    bool embedded = false;
    if (className.isEmpty() || !GetTableInfo(connector, className, helpId, description, tabLgName, embedded, false))
        return 0;
    return helpId;
}

bool IsContainer(TDictField &field)
{
    return field.FieldTypeOrdinal() == ContainerFieldType;
}

// A row of the field description: the message with the field tabs and the body style.
QString FieldMessageRow(const QString &message, const QVariantList &values = {})
{
    // These three come first in each field message, so a message's own values start at the fourth
    // argument.
    QVariantList args{HelpParagraphBreak(), FieldTabs(), RtfTextStyle()};
    args.append(values);
    return Format(message, args);
}

// What a function page or a field topic tells of one field, in the user's words.
void AddFunctionFieldRows(TDictField &field, QStringList &rows)
{
    AddNoteRows(rows, field.Note(), false);
    if (!field.FldLkTable().isEmpty()) {
        // A linked table without a help number has no topic to open, so the row is left out
        // altogether. Help number 12 leads to topic 120000.
        const int helpId = TableHelpId(field.Connector(), field.FldLkClass());
        if (helpId != 0) {
            const QString link = HelpLink(helpId * TableTopicFactor, PvxGlobal::CST_GO());
            rows.append(FieldMessageRow(field.FldContainer().isEmpty() ? PvxGlobal::CST_FUNC_CAMPO()
                                                                       : PvxGlobal::CST_FUNC_OWNER(),
                                        {link}));
        }
    }
    // A field without a length shows its precision instead; with neither, or when read-only, it
    // gets no length row.
    const int length = field.FldLen() != 0 ? field.FldLen() : field.FldPrcsn();
    if (length != 0 && !field.FldRdOnly())
        rows.append(FieldMessageRow(PvxGlobal::CST_LUNGHEZZA_CAMPO(), {QString::number(length)}));
    if (field.FldRqd())
        rows.append(FieldMessageRow(PvxGlobal::CST_CAMPO_OBBLIGATORIO()));
    if (field.FldLocalized())
        rows.append(FieldMessageRow(PvxGlobal::CST_CAMPO_TRADOTTO()));
    if (!field.FldDflVal().isEmpty())
        rows.append(FieldMessageRow(PvxGlobal::CST_VALORE_CAMPO_DEFAULT(), {RtfEscape(field.FldDflVal())}));
    // Two zeros mean that no limits are set; a range from 0 to 100 is still shown, since one of
    // them differs.
    if (field.FldMinVal() != 0 || field.FldMaxVal() != 0)
        rows.append(FieldMessageRow(PvxGlobal::CST_VALORE_CAMPO_MINMAX(),
                                    {RtfEscape(FloatToStr(field.FldMinVal())), RtfEscape(FloatToStr(field.FldMaxVal()))}));
    rows.append(HelpParagraphBreak());
    AddRevisionRow(rows, field.UpdateTimeStamp());
    rows.append(HelpParagraphBreak());
}

void AddBelongsToFunctionRow(const TDictTable &table, QStringList &rows)
{
    // Leads to the table's number times ten thousand, even when the menu entry opens a page under
    // a help context of its own.
    rows.append(Format(PvxGlobal::CST_APPARTIENE_FUNZIONE(), {HelpParagraphBreak(), RtfHeadingStyle()})
                + HelpLink(table.Id_help() * TableTopicFactor, table.TranslatedDescription(), RtfHeadingStyle()));
}

void WriteFunctionFieldTopic(TDictTable &table, TDictField &field, int number, THelpPrjOptions &project)
{
    const QString description = field.TranslatedDescription();
    QStringList rows{RtfFontTable(), RtfColorTable()};
    rows.append(Format(PvxGlobal::CST_TITOLETTO_PAGINA_CAMPO(), {HelpTitleStart(), RtfTitleStyle(), RtfEscape(description)}));
    rows.append(HelpParagraphBreak() + RtfSubtitleStyle() + QLatin1Char(' ')
                + Format(PvxGlobal::CST_TIPO_CAMPO(), {RtfEscape(field.DesType())}) + HelpKeepMarker());
    AddBelongsToFunctionRow(table, rows);
    rows.append(HelpParagraphBreak());
    AddFunctionFieldRows(field, rows);
    HelpTopicWrite(number, rows, project, HelpContextPrefix(), table.TabLgName() + QLatin1Char('_') + field.FldLgName(),
                   field.FldLgName() + QLatin1Char(';') + description.left(KeywordDescriptionLength), QString(),
                   QString());
}

QString FieldTitleRow(const QString &style, const QString &text)
{
    return Format(PvxGlobal::CST_TITOLO_CAMPO(), {HelpTitleStart(), style, RtfEscape(text)});
}

// The predefined records of a function page: every field a column, as wide as its length
// or, when longer, its name.
void AddFunctionRecordRows(TDictTable &table, QStringList &rows)
{
    // \pard drops the tab stops of earlier paragraphs, so that only the ones added here hold.
    QString tabs = QStringLiteral("\\pard");
    QStringList names;
    int runningWidth = 0;
    for (int i = 0; i < table.DictFieldCount(); ++i) {
        TDictField *field = table.GetDictFields(i);
        const QString name = field->FldLgName();
        // Each stop is the sum of all widths so far: a 10-character column and then a 30-character
        // one give stops at 1700 and 6800 twips. The stops and the names must stay in step, one of
        // each per field.
        runningWidth += name.size() < field->FldLen() ? field->FldLen() : int(name.size());
        tabs += QStringLiteral("\\tx") + QString::number(runningWidth * RecordTwipsPerCharacter);
        names.append(name);
    }
    AddPredefinedRecordRows(rows, tabs, names, table.TimRecords());
}

// One user-guide run: the dictionary, the project, what has been written and the log.
class TUserGuideRun
{
public:
    // The cache, project, progress and log are held by reference and must outlive the run.
    TUserGuideRun(TDictObjectList &cache, TVorantConnector *connector, THelpPrjOptions &project,
                  const TZBProgressEvent &progress, TStringList &log)
        : m_cache(cache), m_connector(connector), m_project(project), m_progress(progress), m_log(log)
    {
    }

    // Rows of the root topic: CreaHelpMenu adds the heading and menu titles, the walk adds the
    // entries in between, in menu order.
    QStringList RootRows;

    bool IsWritten(int number) const { return m_written.contains(number); }

    // False when the progress asked to stop.
    bool WriteMenuLevelHelp(TMenuItem &item, const QString &menuPath, int level);
    void WriteFunctionHelpTopic(TDictTable &table, int number, bool withPage, const QString &subtitle);

private:
    // False when the progress asked to stop.
    bool WriteSubItem(TMenuItem &subItem, TFunction *function, const QString &menuPath, int level);
    bool WriteNestedMenu(TMenuItem &subItem, int level);
    void AddMenuFunctionRow(const QString &physicalName, const QString &className, const QString &indent,
                            const QString &description);
    void LogSkipped(const QString &description, const QString &reason);
    void AddFieldEntries(TDictTable &table, bool withPage, QStringList &rows);
    QStringList AddDetailEntries(TDictTable &table, bool withPage, QStringList &rows);

    TDictObjectList &m_cache;
    TVorantConnector *m_connector;
    THelpPrjOptions &m_project;
    const TZBProgressEvent &m_progress;
    TStringList &m_log;
    // Holds the numbers of function pages and of field topics in one set. A page number gets in
    // only when a page is built for it, so a table reached only without a page is still open to
    // WriteUnreachedTables.
    QSet<int> m_written;
};

void TUserGuideRun::LogSkipped(const QString &description, const QString &reason)
{
    m_log.Add(Format(PvxGlobal::MSG_CREA_HELP_VOCE_MENU(), {description}) + QStringLiteral(": ") + reason);
}

void TUserGuideRun::AddMenuFunctionRow(const QString &physicalName, const QString &className, const QString &indent,
                                       const QString &description)
{
    int helpId = 0;
    QString tableDescription;
    QString tabLgName;
    bool embedded = false;
    // Three outcomes: a table that is not found is shown by its physical name, one with a help
    // number becomes a link, and one without is listed as plain text. The table description,
    // logical name and embedded flag belong to the call but are not used here.
    if (!GetTableInfo(m_connector, className, helpId, tableDescription, tabLgName, embedded, true)) {
        RootRows.append(HelpParagraphBreak() + RtfTextStyle() + RtfEscapeAfterStyle(physicalName) + HelpTab() + RtfTextStyle());
    } else if (helpId != 0) {
        RootRows.append(HelpParagraphBreak() + indent + QStringLiteral(" - ")
                        + HelpLink(helpId * TableTopicFactor, description));
    } else {
        RootRows.append(HelpParagraphBreak() + RtfTextStyle() + indent + QStringLiteral(" - ") + HelpTab() + RtfTextStyle()
                        + RtfEscapeAfterStyle(description));
    }
}

bool TUserGuideRun::WriteMenuLevelHelp(TMenuItem &item, const QString &menuPath, int level)
{
    for (int i = 0; i < item.SubItemsCount(); ++i) {
        // Declared outside the try so that the handler can name the entry when only its function
        // failed to load; it is still null when the entry itself did.
        TMenuItem *subItem = nullptr;
        TFunction *function = nullptr;
        // The try covers only the reading. Errors while topics are written pass on and end the
        // run.
        try {
            subItem = item.GetSubItems(i);
            if (subItem != nullptr)
                function = subItem->GetID_Function();
        } catch (const Exception &error) {
            // An entry whose function cannot be read is left out; the rest of the menu is
            // still described.
            LogSkipped(subItem != nullptr ? subItem->GetDescription() : QString(), error.Message());
            continue;
        }
        if (subItem == nullptr)
            continue;
        const bool goOn = function != nullptr ? WriteSubItem(*subItem, function, menuPath, level)
                                              : WriteNestedMenu(*subItem, level);
        if (!goOn)
            return false;
    }
    return true;
}

// A sub-menu without a function of its own: its heading, then its entries.
bool TUserGuideRun::WriteNestedMenu(TMenuItem &subItem, int level)
{
    // An empty sub-menu gets no heading.
    if (subItem.SubItemsCount() == 0)
        return true;
    // The guide's title stands at contents level 1 and the root menus at 2, so entries of level 0
    // go to 3. Headings carry the topic number 0.
    HelpContextLine(m_project, level + 3, subItem.GetDescription(), 0, HelpContextPrefix());
    // Only this sub-menu's name goes down as the path; the names above it are not carried along.
    return WriteMenuLevelHelp(subItem, QStringLiteral(" - ") + subItem.GetDescription(), level + 1);
}

bool TUserGuideRun::WriteSubItem(TMenuItem &subItem, TFunction *function, const QString &menuPath, int level)
{
    const QString description = subItem.GetDescription();
    // Asked before anything is written, so a stop here leaves nothing of this entry behind.
    if (!Report(m_progress, Format(PvxGlobal::MSG_CREA_HELP_VOCE_MENU(), {description})))
        return false;
    const QString voClassName = function->GetVOClassName();
    QString className = voClassName;
    const auto table = TVorantRef<TDictTable>::Adopt(FindCachedDictTable(m_connector, m_cache, className));
    if (!table) {
        // A window on a class outside the dictionary (users, menus) is named in the log,
        // and the entries after it are still described.
        LogSkipped(description, Format(PvxGlobal::ERR_TABELLA_NON_TROVATA(), {voClassName}));
        return true;
    }
    const int helpContext = function->GetHelpContext();
    // A help context set on the function wins; otherwise the table's help number decides: 12 gives
    // page 120000.
    const int page = helpContext != 0 ? helpContext : table->Id_help() * TableTopicFactor;
    HelpContextLine(m_project, level + 3, description, page, HelpContextPrefix());
    const QString indent = Indent(level);
    const QString subtitle = QStringLiteral("Menu: ") + menuPath;
    // With a help context of its own the page is not written here, only linked; the call still
    // writes the field topics and the pages of the detail tables.
    if (helpContext != 0) {
        RootRows.append(HelpParagraphBreak() + indent + QStringLiteral(" - ") + HelpLink(page, description));
        WriteFunctionHelpTopic(*table, page, false, subtitle);
    } else {
        WriteFunctionHelpTopic(*table, page, true, subtitle);
        AddMenuFunctionRow(table->TabPhName(), className, indent, description);
    }
    // An entry that opens a function and also has entries below it appears twice in the contents:
    // once with its page and once as the heading of what follows.
    if (subItem.SubItemsCount() > 0) {
        HelpContextLine(m_project, level + 3, description, 0, HelpContextPrefix());
        return WriteMenuLevelHelp(subItem, QStringLiteral(" - ") + description, level + 1);
    }
    return true;
}

void TUserGuideRun::AddFieldEntries(TDictTable &table, bool withPage, QStringList &rows)
{
    for (int i = 0; i < table.DictFieldCount(); ++i) {
        TDictField *field = table.GetDictFields(i);
        // Containers are left to AddDetailEntries. A field without a help number has no topic
        // number, so it is missing from the page as well.
        if (field->FldHidden() || IsContainer(*field) || field->Id_help() == 0)
            continue;
        // Field topics are written with or without a page; the rows below only repeat the field on
        // the page.
        WriteFunctionFieldTopic(table, *field, field->Id_help(), m_project);
        m_written.insert(field->Id_help());
        if (!withPage)
            continue;
        rows.append(HelpParagraphBreak());
        rows.append(FieldTitleRow(RtfSubtitleStyle(), field->FldEditCap()));
        if (field->GetDescription() != field->FldEditCap())
            rows.append(HelpParagraphBreak() + FieldTitleRow(RtfLabelStyle(), field->GetDescription()));
        AddFunctionFieldRows(*field, rows);
    }
}

QStringList TUserGuideRun::AddDetailEntries(TDictTable &table, bool withPage, QStringList &rows)
{
    QStringList details;
    for (int i = 0; i < table.DictFieldCount(); ++i) {
        TDictField *field = table.GetDictFields(i);
        if (!IsContainer(*field))
            continue;
        // Collected even when no page is built, because the caller writes the pages of the detail
        // tables in both cases. A table may be listed twice; IsWritten stops the second visit.
        details.append(field->FldLkTable());
        if (!withPage)
            continue;
        // The section heading comes with the first container only, so a table without details has
        // none.
        if (details.size() == 1) {
            rows.append(Format(PvxGlobal::CST_DETTAGLI(), {HelpParagraphBreak(), RtfHeadingStyle()}));
            rows.append(HelpParagraphBreak());
        }
        rows.append(FieldTitleRow(RtfSubtitleStyle(), field->FldEditCap()));
        if (field->GetDescription() != field->FldEditCap()) {
            rows.append(HelpParagraphBreak());
            rows.append(FieldTitleRow(RtfLabelStyle(), field->GetDescription()));
        }
        AddFunctionFieldRows(*field, rows);
    }
    return details;
}

void TUserGuideRun::WriteFunctionHelpTopic(TDictTable &table, int number, bool withPage, const QString &subtitle)
{
    if (IsWritten(number))
        return;
    QStringList rows;
    if (withPage) {
        // Marked before the fields and details are handled: when a detail table leads back to this
        // one, the recursion finds the number and returns instead of going round for ever.
        m_written.insert(number);
        rows = {RtfFontTable(), RtfColorTable()};
        rows.append(HelpTitleStart() + QStringLiteral("%1\\cf1\\{bmct %2\\}").arg(RtfTextStyle(), QStringLiteral("TObject.gif"))
                    + RtfTitleStyle() + HelpTab() + RtfEscape(table.TranslatedDescription()));
        rows.append(HelpSubtitleRow(subtitle, true));
        AddNoteRows(rows, table.Note(), false);
        rows.append(HelpParagraphBreak());
        rows.append(Format(PvxGlobal::CST_TITOLETTO_DATI(), {HelpParagraphBreak(), RtfHeadingStyle()}));
        rows.append(HelpParagraphBreak());
    }
    AddFieldEntries(table, withPage, rows);
    if (withPage) {
        rows.append(HelpParagraphBreak());
        if (table.TabInMem()) {
            rows.append(Format(PvxGlobal::CST_TAB_SISTEMA(), {HelpParagraphBreak(), RtfLabelStyle(), RtfTextStyle()}));
            AddFunctionRecordRows(table, rows);
        }
    }
    // Detail pages are finished before this page is handed over at the end. Each call has rows of
    // its own, so the two never mix.
    for (const QString &physicalName : AddDetailEntries(table, withPage, rows)) {
        const TVorantRef<TDictTable> detail = FindDictTableByPhName(m_connector, physicalName);
        // Unlike a menu entry whose table is missing, which is only logged, a missing detail table
        // ends the run: no caller in the walk catches this error.
        if (!detail)
            RaiseDictionaryErrorFmt(PvxGlobal::ERR_TABELLA_NON_TROVATA(), {physicalName});
        WriteFunctionHelpTopic(*detail, detail->Id_help() * TableTopicFactor, true, detail->TranslatedDescription());
    }
    if (!withPage)
        return;
    AddTopicEnd(rows);
    const QString description = table.TranslatedDescription();
    HelpTopicWrite(number, rows, m_project, HelpContextPrefix(), description, description, QString(), QString());
}

// Closes the configuration repository however the run ends.
class TMenuRepositoryScope
{
public:
    explicit TMenuRepositoryScope(TdmVorantHelpFunzioni &module) : m_module(module) {}
    ~TMenuRepositoryScope()
    {
        try {
            m_module.CloseMenuRepository();
        } catch (...) {
            // Closing only drops what was read; a failure there must not hide the run's own.
        }
    }
    TMenuRepositoryScope(const TMenuRepositoryScope &) = delete;
    TMenuRepositoryScope &operator=(const TMenuRepositoryScope &) = delete;

private:
    TdmVorantHelpFunzioni &m_module;
};

QStringList MenuRootHeading(const QString &helpName)
{
    // The font and colour tables lead the topic because the style codes after them refer to their
    // entries.
    return {RtfFontTable(), RtfColorTable(),
            HelpTitleStart() + RtfTitleStyle() + QLatin1Char(' ') + RtfEscape(helpName) + QLatin1Char(' '),
            Format(PvxGlobal::CST_ELENCO_FUNZIONI(), {HelpParagraphBreak(), RtfSubtitleStyle(), HelpKeepMarker()}),
            HelpParagraphBreak()};
}

// The model's table topic for every table with a help number no menu page has described;
// the framework's root table never gets one.
void WriteUnreachedTables(TVorantConnector *connector, const TUserGuideRun &run, THelpPrjOptions &project)
{
    THelpDictQuery query(connector, QStringLiteral("SELECT * FROM TDictTable ORDER BY Description"));
    for (int i = 0; i < query.Count(); ++i) {
        TDictTable *table = query.At<TDictTable>(i);
        if (table == nullptr || table->Id_help() == 0)
            continue;
        // Same formula as for the menu pages, so the numbers can be compared with those the run
        // has written.
        const int number = table->Id_help() * TableTopicFactor;
        if (run.IsWritten(number) || SameText(table->TabPhName(), QStringLiteral("ZBVO")))
            continue;
        WriteTableHelpTopic(*table, number, project, 0, false, false);
    }
}

} // namespace

TdmVorantHelpFunzioni::TdmVorantHelpFunzioni(TComponent *owner)
    : TComponent(owner), m_xmlfa(new TXMLFilesAccessor(this)), m_xmlConn(new TVorantXMLConnector(this)),
      m_voslMenu(new TVorantSelector(this))
{
    m_xmlfa->SetName(QStringLiteral("XMLfa"));
    // Only a start value: OpenMenuRepository sets the real folder before it connects.
    m_xmlfa->SetRootFolder(QStringLiteral("\\"));
    m_xmlConn->SetName(QStringLiteral("XMLConn"));
    m_xmlConn->SetConnection(m_xmlfa);
    m_voslMenu->SetName(QStringLiteral("voslMenu"));
    TStringList command;
    // Every menu item is selected, sub-items too; CreaHelpMenu later picks the ones with a root
    // index.
    command.SetText(QStringLiteral("SELECT * FROM THVMenuItem"));
    m_voslMenu->SetCommand(command);
    m_voslMenu->SetConnector(m_xmlConn);
    m_voslMenu->SetSorted(true);
    m_voslMenu->SetOnCompare([this](QObject *sender, QObject *object1, QObject *object2, int &compare) {
        voslMenuCompare(sender, object1, object2, compare);
    });
}

TdmVorantHelpFunzioni::~TdmVorantHelpFunzioni()
{
    // Users before what they use: the selector, its connector, then the files.
    delete m_voslMenu;
    delete m_xmlConn;
    delete m_xmlfa;
}

void TdmVorantHelpFunzioni::voslMenuCompare(QObject *sender, QObject *object1, QObject *object2, int &compare)
{
    Q_UNUSED(sender);
    // An object that is no TMenuItem counts as index 0 and so sorts with the sub-items, ahead of
    // root menus with a positive index.
    const auto *item1 = qobject_cast<TMenuItem *>(object1);
    const auto *item2 = qobject_cast<TMenuItem *>(object2);
    const int index1 = item1 != nullptr ? item1->GetRootIndex() : 0;
    const int index2 = item2 != nullptr ? item2->GetRootIndex() : 0;
    compare = index1 < index2 ? -1 : (index1 == index2 ? 0 : 1);
}

void TdmVorantHelpFunzioni::OpenMenuRepository(const QString &dictionaryDir)
{
    const QString folder = IncludeTrailingPathDelimiter(
        QDir::cleanPath(ConfigRepositoryFolder(NormalizePathSeparators(dictionaryDir))));
    // Connecting would make a missing folder: a guide without menu is no guide.
    if (!DirectoryExists(folder))
        throw EInOutError(Format(ZBLibMessages::FILE_NOT_FOUND(), {ExcludeTrailingPathDelimiter(folder)}));
    // The order counts: the connector reads through the accessor, and the selector through the
    // connector.
    m_xmlfa->SetRootFolder(folder);
    m_xmlConn->Connect();
    m_voslMenu->Open();
}

void TdmVorantHelpFunzioni::CloseMenuRepository()
{
    // Reverse of the opening order: the selector lets go before its connection ends.
    m_voslMenu->Close();
    m_xmlConn->Disconnect();
}

bool TdmVorantHelpFunzioni::CreaHelpMenu(TDictObjectList &dictCacheList, TVorantConnector *connector,
                                         const QString &dictionaryDir, int id, const QString &helpName,
                                         THelpPrjOptions &project, const TZBProgressEvent &progress)
{
    m_logResult.Clear();
    // Stands before the opening, so a repository that opened only in part is closed too.
    TMenuRepositoryScope repository(*this);
    OpenMenuRepository(dictionaryDir);
    TUserGuideRun run(dictCacheList, connector, project, progress, m_logResult);
    HelpContextLine(project, 1, helpName, 0, HelpContextPrefix());
    // The first two arguments, paragraph break and style in the root topic, are blank here because
    // a contents line needs only the name.
    HelpContextLine(project, 2, Format(PvxGlobal::CST_TITOLETTO_MENU(), {QString(), QString(), PvxGlobals().NAME}),
                    MenuContentsTarget, HelpContextPrefix());
    run.RootRows = MenuRootHeading(helpName);
    // Page and field numbers derive from the help numbers, so these must be assigned before the
    // walk. Any return of false, here or below, leaves the root topic unwritten.
    if (!AssignAllHelpIds(connector, progress))
        return false;
    const int count = m_voslMenu->RecordCount();
    for (int recNo = 1; recNo <= count; ++recNo) {
        TMenuItem *item = nullptr;
        try {
            // Record numbers start at 1, while Objects, used in the handler, starts at 0.
            m_voslMenu->SetRecNo(recNo);
            item = qobject_cast<TMenuItem *>(m_voslMenu->CurrentObject());
        } catch (const Exception &error) {
            // A record the menu cannot move to is passed over and the walk goes on after it.
            // A sub-item's record would not have been described here: its parent names it.
            const auto *skipped = qobject_cast<TMenuItem *>(m_voslMenu->Objects(recNo - 1));
            if (skipped == nullptr || skipped->GetRootIndex() != 0)
                m_logResult.Add(Format(PvxGlobal::MSG_CREA_HELP_VOCE_MENU(),
                                       {skipped != nullptr ? skipped->GetDescription() : QString()})
                                + QStringLiteral(": ") + error.Message());
            continue;
        }
        // Root index 0 marks a sub-item, which its parent's walk describes.
        if (item == nullptr || item->GetRootIndex() == 0)
            continue;
        const QString description = item->GetDescription();
        run.RootRows.append(Format(PvxGlobal::CST_TITOLETTO_MENU(), {HelpParagraphBreak(), RtfHeadingStyle(), RtfEscape(description)}));
        HelpContextLine(project, 2, description, 0, HelpContextPrefix());
        if (!run.WriteMenuLevelHelp(*item, description, 0))
            return false;
        run.RootRows.append(HelpParagraphBreak());
    }
    // Only now, when the walk is complete, does the set of written numbers tell which tables no
    // page covers.
    WriteUnreachedTables(connector, run, project);
    run.RootRows.append(HelpParagraphBreak());
    run.RootRows.append(HelpParagraphBreak());
    run.RootRows.append(RtfTopicEnd());
    HelpTopicWrite(id, run.RootRows, project, HelpContextPrefix(), QStringLiteral("MENU"),
                   helpName + QStringLiteral(";Struttura del men\u00f9 pricipale"), QString(), QString());
    return true;
}
