// DHVDbManagerFireDAC: the database manager data module, its messages and the registration
// of the data-module class the structure window creates.

#include "DHVDbManagerFireDAC.h"

#include "Exceptions.h"
#include "FDConnectionDefs.h"
#include "FDIdentifiers.h"
#include "FieldDefs.h"
#include "FilePaths.h"
#include "Format.h"
#include "IndexDefs.h"
#include "IniFiles.h"
#include "ZBDBClient.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBWin32.h"

#include <QDir>
#include <QRegularExpression>

namespace DHVDbManagerFireDAC {

// The message functions called through Msg further down, such as Msg::ERROR_INI_PARAMS(), have to
// land in this namespace, so the include stands inside it and both macros are set before it.
#define ZB_MESSAGE_UNIT "DHVDbManagerFireDAC"
#define ZB_MESSAGE_TABLE "DHVDbManagerFireDACMessages.inc"
#include "ZBMessageCatalogue.inc"

} // namespace DHVDbManagerFireDAC

namespace Msg = DHVDbManagerFireDAC;

namespace {

const QString DictionaryPathMacro = QStringLiteral("{DictionaryPath}");
const QString TableNameField = QStringLiteral("TABLE_NAME");

// Setter and getter share this one slot. It is a local static behind a function, so a registration
// made during static initialisation of another unit finds it ready. It holds nullptr until
// SetDBManagerClass runs.
TClass &DBManagerClass()
{
    static TClass managerClass = nullptr;
    return managerClass;
}

// Sets a flag for the lifetime of the object and resets it in every case.
class TFlagScope
{
public:
    TFlagScope(const std::function<void(bool)> &setter) : FSetter(setter) { FSetter(true); }
    ~TFlagScope() { FSetter(false); }
    // A copy would reset the flag when it died, while the first object still relied on it, hence
    // no copying. Scopes on the same flag do not stack either: the end of an inner one sets false
    // even if an outer one is still alive.
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    std::function<void(bool)> FSetter;
};

// The comparison is exact and case-sensitive: "FB" matches, "fb" does not.
bool IsDriver(const TStrings &Params, const char *DriverID)
{
    return Params.Values(QStringLiteral("DriverID")) == QLatin1String(DriverID);
}

// A database on a server (a "Server" key, or "host:" before the path) is a server's path,
// passed as written; a drive letter before ":" is no host.
bool IsServerDatabase(const TStrings &Params, const QString &Database)
{
    // The position of the first colon decides. "C:/data/a.fdb" has it at 1 and is local,
    // "srv:/data/a.fdb" has it at 3 and is a server path, and a path without a colon gives -1 and
    // is local. A host name of a single letter is therefore taken for a drive.
    return !Params.Values(QStringLiteral("Server")).isEmpty() || Database.indexOf(QLatin1Char(':')) > 1;
}

// "{DictionaryPath}.." gets a path delimiter after the macro, which stands for the folder
// without its trailing delimiter; a local path then has every macro expanded and its "."
// and ".." steps resolved.
QString ExpandedDatabase(const TStrings &Params)
{
    QString database = Params.Values(QStringLiteral("Database"));
    if (IsDriver(Params, "Ora") || IsServerDatabase(Params, database))
        return database;
    // The search ignores case, and the macro's own length gives the place of the delimiter. With
    // the dictionary in /srv/dict, "{DictionaryPath}../db/a.fdb" becomes
    // "{DictionaryPath}/../db/a.fdb", then "/srv/dict/../db/a.fdb", and cleanPath turns that into
    // "/srv/db/a.fdb". Without the inserted delimiter ".." would stick to the folder name and not
    // count as a step up.
    const qsizetype position = database.toUpper().indexOf(DictionaryPathMacro.toUpper() + QStringLiteral(".."));
    if (position >= 0)
        database.insert(position + DictionaryPathMacro.size(), QLatin1Char('/'));
    // Each call expands one macro.
    for (int pass = 0; pass < 8; ++pass) {
        const QString expanded = ExpandPathMacros(0, database);
        // An unchanged text means no macro is left. The limit of eight passes ends the loop even
        // if an expansion keeps producing new macros.
        if (expanded == database)
            break;
        database = expanded;
    }
    return database.isEmpty() ? database : QDir::cleanPath(database);
}

// Closes the list and opens it on the table, unless no table is named.
void OpenListOfTable(TZBFDMetadata &List, const QString &TableName)
{
    // The list is closed before the name is looked at, so an empty name leaves it closed instead
    // of showing the rows of the previous table.
    List.Close();
    if (TableName.isEmpty())
        return;
    List.SetObjectName(TableName);
    List.Open();
}

} // namespace

// --- definitions and kinds

TDBManagerKindSettings DBManagerKindSettings(TSQLType Kind, const TStrings &Params)
{
    // Both values come from the kind of database and the connection parameters. A kind without a
    // case in the switch keeps MetadataSchema at its default, and SetMetadataSchema hands that on
    // to the lists as it is.
    TDBManagerKindSettings settings;
    settings.SQLScriptSeparator = Params.Values(QStringLiteral("SQLScriptSeparator"));
    // A separator in the parameters wins over the default. "GO" is the batch separator of the SQL
    // Server tools, while the other kinds end a statement with a semicolon.
    if (settings.SQLScriptSeparator.isEmpty())
        settings.SQLScriptSeparator = Kind == TSQLMsSQL ? QStringLiteral("GO") : QStringLiteral(";");
    switch (Kind) {
    case TSQLMsSQL:
        settings.MetadataSchema = QStringLiteral("dbo");
        break;
    case TSQLNexusDB:
        settings.MetadataSchema = Params.Values(QStringLiteral("Database"));
        break;
    case TSQLOracle: {
        const QString schema = Params.Values(QStringLiteral("MetaDefSchema"));
        // MetaDefSchema has precedence over the user name. Oracle stores unquoted names in upper
        // case, so User_Name=scott without a MetaDefSchema gives SCOTT; the lower-case form would
        // match nothing in the catalogue.
        settings.MetadataSchema = (schema.isEmpty() ? Params.Values(QStringLiteral("User_Name")) : schema).toUpper();
        break;
    }
    case TSQLFirebird:
    case TSQLDb2:
        settings.MetadataSchema = Params.Values(QStringLiteral("User_Name"));
        break;
    }
    return settings;
}

// Turns the raw text parameters of a connection into typed settings. A missing key is legal for
// the options and selects the default noted at each of them.
TDBManagerDefinition DBManagerDefinition(const TStrings &Params)
{
    TDBManagerDefinition definition;
    definition.Isolation = IsolationFromText(Params.Values(QStringLiteral("Isolation")));
    definition.Database = ExpandedDatabase(Params);
    // Tested on the expanded path, because a macro can hide the form of the real one. An empty
    // path or one on a server does not count as a local file.
    definition.LocalFile = IsDriver(Params, "FB") && !definition.Database.isEmpty()
                           && !IsServerDatabase(Params, definition.Database);
    const QString blobFormat = Params.Values(QStringLiteral("BlobStreamFormat"));
    // A missing BlobStreamFormat means XML. If the key is present, any value other than sfXML, in
    // whatever case, turns XML off.
    definition.BlobStreamingXML = blobFormat.isEmpty() || blobFormat.compare(QLatin1String("sfXML"), Qt::CaseInsensitive) == 0;
    // Opt-out setting: just "No", in any case, disables it, so a missing key or an unknown word
    // leaves ALTER TABLE in use.
    definition.UseAlterTable = Params.Values(QStringLiteral("UseAlterTable")).compare(QLatin1String("No"), Qt::CaseInsensitive) != 0;
    definition.ActiveCompany = Params.Values(QStringLiteral("ActiveCompany"));
    return definition;
}

// --- class registration

void SetDBManagerClass(TClass AClass)
{
    DBManagerClass() = AClass;
}

TClass GetDBManagerClass()
{
    return DBManagerClass();
}

// --- lifecycle

TdmHVDBManagerFireDAC::TdmHVDBManagerFireDAC(TComponentCore *owner) : TDataModule(owner)
{
    SetName(QStringLiteral("dmHVDBManagerFireDAC"));
    // The components must exist before DoCreate, because DataModuleCreate, the handler assigned to
    // OnCreate below, already sets options on SQLMetaData.
    CreateComponents();
    OnCreate = [this](QObject *sender) { DataModuleCreate(sender); };
    OnDestroy = [this](QObject *sender) { DataModuleDestroy(sender); };
    DoCreate();
}

TdmHVDBManagerFireDAC::~TdmHVDBManagerFireDAC()
{
    // The components go one by one after this body: none may reach a sibling already gone.
    SQLMetaData->BeforeDisconnect = nullptr;
    // Clearing the handlers matters because closing a dataset during its own destruction would
    // still fire them, and tbTabelle's BeforeClose, for example, closes three other lists.
    SQLMetaData->AfterConnect = nullptr;
    for (TZBFDMetadata *list : {tbTabelle, tbCampiTabella, tbIndiciTabella, tbIndiciTabellaCampi}) {
        list->AfterOpen = nullptr;
        list->BeforeClose = nullptr;
        list->AfterScroll = nullptr;
    }
    DoDestroy();
}

void TdmHVDBManagerFireDAC::CreateComponents()
{
    // The connection comes first, since the datasets below are attached to it. Every component is
    // owned by this module, so nothing here deletes them explicitly.
    SQLMetaData = new TZBFDConnection(this);
    SQLMetaData->SetName(QStringLiteral("SQLMetaData"));
    SQLMetaData->AfterConnect = [this](TFDConnection *) { SQLMetaDataAfterConnect(); };
    SQLMetaData->BeforeDisconnect = [this](TFDConnection *) { SQLMetaDataBeforeDisconnect(); };

    ZBSQLTable = new TZBFDTable(this);
    ZBSQLTable->SetName(QStringLiteral("ZBSQLTable"));
    ZBSQLTable->SetConnection(SQLMetaData);

    // Each row holds a reference to a member pointer, so the assignment in the loop fills the
    // member itself. CallBackValue is the number OnCallBackEvent receives once that list has
    // opened, which lets the listener tell the lists apart.
    const struct
    {
        TZBFDMetadata *&Dataset;
        const char *Name;
        TFDPhysMetaInfoKind Kind;
        int CallBackValue;
    } lists[] = {{tbTabelle, "tbTabelle", mkTables, 0},
                 {tbCampiTabella, "tbCampiTabella", mkTableFields, 1},
                 {tbIndiciTabella, "tbIndiciTabella", mkIndexes, 2},
                 {tbIndiciTabellaCampi, "tbIndiciTabellaCampi", mkIndexFields, 3}};
    for (const auto &list : lists) {
        list.Dataset = new TZBFDMetadata(this);
        list.Dataset->SetName(QLatin1String(list.Name));
        list.Dataset->SetConnection(SQLMetaData);
        list.Dataset->SetMetaInfoKind(list.Kind);
        // Copied to a local so that the handler captures the number by value; the lists array is
        // gone by the time the handler runs.
        const int value = list.CallBackValue;
        list.Dataset->AfterOpen = [this, value](TDataSet *) { CallBack(value); };
    }
    tbTabelle->SetFiltered(true);
    tbTabelle->BeforeClose = [this](TDataSet *) { tbTabelleBeforeClose(); };
    // The two scroll handlers form a chain: moving to a table opens its fields and indexes, and
    // moving to an index opens the index's fields.
    tbTabelle->AfterScroll = [this](TDataSet *) { tbTabelleAfterScroll(); };
    tbIndiciTabella->AfterScroll = [this](TDataSet *) { tbIndiciTabellaAfterScroll(); };

    cdsDictDefinition = new TZBClientDataSet(this);
    cdsDictDefinition->SetName(QStringLiteral("cdsDictDefinition"));
    cdsImportExport = new TZBClientDataSet(this);
    cdsImportExport->SetName(QStringLiteral("cdsImportExport"));

    tbDati = new TZBFDTable(this);
    tbDati->SetName(QStringLiteral("tbDati"));
    tbDati->SetConnection(SQLMetaData);
}

// Creates the log and the script that the Append and AddScript methods write to without a null
// check, so those methods may run only between this handler and DataModuleDestroy.
void TdmHVDBManagerFireDAC::DataModuleCreate(QObject *)
{
    FLogResult = std::make_unique<TStringList>();
    FSQLScript = std::make_unique<TStringList>();
    SQLMetaData->ResourceOptions().Persistent = true;
    // With AutoConnect off, a dataset does not open the connection by itself; code has to open
    // SQLMetaData first, as OpenDB and Reconnect do.
    SQLMetaData->ResourceOptions().AutoConnect = false;
}

void TdmHVDBManagerFireDAC::DataModuleDestroy(QObject *)
{
    FLogResult.reset();
    FSQLScript.reset();
}

// --- connection

TSQLType TdmHVDBManagerFireDAC::DatabaseKind() const
{
    return GetDatabaseKind(SQLMetaData);
}

TStringList TdmHVDBManagerFireDAC::DefinitionParams() const
{
    TStringList params;
    SQLMetaData->GetResultParams(params);
    return params;
}

void TdmHVDBManagerFireDAC::SetDictionaryParams(const QString &DictionaryDir, const QString &IniFileName, QObject *)
{
    // Stored with forward slashes and a trailing delimiter. The folder getters at the end of the
    // file append to it directly and depend on that.
    FDictionaryDir = IncludeTrailingPathDelimiter(QDir::fromNativeSeparators(DictionaryDir));
    // A bare file name is looked up in the dictionary folder regardless of case; a name with
    // either kind of slash is taken as a path and used as given.
    const bool noFolder = !IniFileName.contains(QLatin1Char('/')) && !IniFileName.contains(QLatin1Char('\\'));
    FConnectionIniFileName = noFolder ? FindFileIgnoringCase(FDictionaryDir, IniFileName) : IniFileName;
    TFDManager &manager = FDManager();
    // The connection manager is shared by the whole process. It is closed before it gets another
    // definition file, and automatic loading is switched off so that the explicit load below
    // decides which file counts.
    if (manager.ConnectionDefFileLoaded())
        manager.Close();
    manager.SetConnectionDefFileAutoLoad(false);
    manager.SetConnectionDefFileName(FConnectionIniFileName);
    manager.LoadConnectionDefFile();
    manager.Open();
    SetDictionaryPath(FDictionaryDir);
}

// Merges the parameters into the section named after the connection: keys listed in Params are
// overwritten, other keys of the section stay. The definitions already loaded in the connection
// manager are not refreshed here; SetDictionaryParams does that.
void TdmHVDBManagerFireDAC::UpdateDictionaryParams(const QString &ConnectionName, const QString &DictionaryDir,
                                                   const QString &IniFileName, const TStrings &Params)
{
    TMemIniFile file(FindFileIgnoringCase(IncludeTrailingPathDelimiter(QDir::fromNativeSeparators(DictionaryDir)),
                                          IniFileName));
    for (int i = 0; i < Params.Count(); ++i) {
        const QString name = Params.Names(i);
        // Lines without a "name=" part have no key to write under and are skipped.
        if (!name.isEmpty())
            file.WriteString(ConnectionName, name, Params.ValueFromIndex(i));
    }
    // TMemIniFile works in memory, so the changes reach the disk with this call and not before.
    file.UpdateFile();
}

bool TdmHVDBManagerFireDAC::isModuleActive(const QString &, const QString &)
{
    return true;
}

// Points the connection at a definition without opening it. If the definition is unknown it throws
// before FDbConnectionName, VOBlobStreamingXML and UseAlterTable are touched, but by then the old
// connection is closed and AActiveCompany is empty.
void TdmHVDBManagerFireDAC::InitDBParams(const QString &DbConnectionName, bool &VOBlobStreamingXML,
                                         bool &UseAlterTable, QString &AActiveCompany)
{
    AActiveCompany.clear();
    // Connection parameters can be changed only while disconnected. The Clear that follows drops
    // the overrides of the previous connection, such as its Database entry, which would otherwise
    // win over the new definition.
    SQLMetaData->Close();
    SQLMetaData->Params().Clear();
    SQLMetaData->SetConnectionDefName(DbConnectionName);
    const TStringList params = SQLMetaData->ConnectionParams();
    // No parameters at all means that the name was not found among the loaded definitions, so the
    // message gives both the name and the ini file.
    if (params.Count() == 0)
        throw EIniFileException(Format(Msg::ERROR_INI_PARAMS(), {DbConnectionName, FConnectionIniFileName}));
    const TDBManagerDefinition definition = DBManagerDefinition(params);
    SQLMetaData->SetTxIsolation(definition.Isolation);
    // Overrides the definition's Database with the expanded path, since the driver knows nothing
    // of the dictionary macros. For Oracle the value is a service name and not a path, so the
    // definition's own entry stays in force.
    if (!IsDriver(params, "Ora"))
        SQLMetaData->Params().Add(QStringLiteral("Database=") + definition.Database);
    FDbConnectionName = DbConnectionName;
    VOBlobStreamingXML = definition.BlobStreamingXML;
    UseAlterTable = definition.UseAlterTable;
    AActiveCompany = definition.ActiveCompany;
}

// Opens twice in effect: once with the login prompt as needed, then again through
// SetMetadataSchema, which reconnects and opens the table list. On failure the connection is
// closed and the exception goes on to the caller.
void TdmHVDBManagerFireDAC::OpenDB(const QString &DbConnectionName, bool &VOBlobStreamingXML, bool &UseAlterTable,
                                   QString &AActiveCompany, const TFDConnectionLoginEvent &OnLoginEvent)
{
    InitDBParams(DbConnectionName, VOBlobStreamingXML, UseAlterTable, AActiveCompany);
    TFDConnection *connection = SQLMetaData;
    const TFlagScope reconnect([connection](bool on) { connection->ResourceOptions().AutoReconnect = on; });
    try {
        SQLMetaData->OnLogin = OnLoginEvent;
        // The user is asked when the caller supplies a login handler or when no password is
        // stored.
        SQLMetaData->SetLoginPrompt(OnLoginEvent
                                    || SQLMetaData->ConnectionParams().Values(QStringLiteral("Password")).isEmpty());
        SQLMetaData->Open();
        // Needs an open connection, because the schema depends on the kind of database.
        SetMetadataSchema();
        SQLMetaData->SetLoginPrompt(false);
    } catch (...) {
        // The prompt is switched off on both paths, so that a later reconnect does not ask again.
        SQLMetaData->SetLoginPrompt(false);
        SQLMetaData->Close();
        throw;
    }
}

void TdmHVDBManagerFireDAC::SetMetadataSchema()
{
    const QString schema = DBManagerKindSettings(DatabaseKind(), DefinitionParams()).MetadataSchema;
    for (TZBFDMetadata *list : {tbTabelle, tbCampiTabella, tbIndiciTabella, tbIndiciTabellaCampi}) {
        // The schema is set on closed lists, so that the rows shown after reopening all belong to
        // the new one.
        list->Close();
        list->SetSchemaName(schema);
    }
    ReopenMetadata();
}

void TdmHVDBManagerFireDAC::ReopenMetadata()
{
    // The login has been done by now; the Close and Open in Reconnect must not bring the prompt up
    // a second time.
    SQLMetaData->SetLoginPrompt(false);
    TFDConnection *connection = SQLMetaData;
    const TFlagScope reconnect([connection](bool on) { connection->ResourceOptions().AutoReconnect = on; });
    Reconnect();
    // The reconnect has closed the table list, so it is opened again here. Its scroll handler then
    // refills the dependent lists, unless table scrolling is switched on.
    tbTabelle->Open();
}

// Close runs SQLMetaDataBeforeDisconnect and Open runs SQLMetaDataAfterConnect. The table list and
// tbDati are thus closed afterwards, and a caller that needs them must open them.
void TdmHVDBManagerFireDAC::Reconnect()
{
    SQLMetaData->Close();
    SQLMetaData->Open();
}

void TdmHVDBManagerFireDAC::SQLMetaDataAfterConnect()
{
    tbTabelle->SetIndexFieldNames(TableNameField);
    tbCampiTabella->SetIndexFieldNames(QStringLiteral("COLUMN_POSITION"));
    tbIndiciTabella->SetIndexFieldNames(QStringLiteral("INDEX_NAME"));
    tbIndiciTabellaCampi->SetIndexFieldNames(QStringLiteral("INDEX_NAME"));
    // Worked out at every connect, because the next connection may be to another kind of database.
    // Statements scripted afterwards are followed by this separator.
    FSQLScriptSeparator = DBManagerKindSettings(DatabaseKind(), DefinitionParams()).SQLScriptSeparator;
}

void TdmHVDBManagerFireDAC::SQLMetaDataBeforeDisconnect()
{
    // Closing the table list is enough for the fields, indexes and index fields, as
    // tbTabelleBeforeClose closes those. tbDati hangs on no other list and needs its own Close.
    tbTabelle->Close();
    tbDati->Close();
}

// --- browsing

void TdmHVDBManagerFireDAC::CallBack(int Value) const
{
    if (OnCallBackEvent)
        OnCallBackEvent(Value);
}

void TdmHVDBManagerFireDAC::tbTabelleBeforeClose()
{
    tbCampiTabella->Close();
    tbIndiciTabella->Close();
    tbIndiciTabellaCampi->Close();
}

void TdmHVDBManagerFireDAC::tbTabelleAfterScroll()
{
    // Set during whole-database work, where the cursor passes over every table and opening three
    // catalogue lists for each would be wasted effort.
    if (FtbTabelleScrolling)
        return;
    const QString tableName = tbTabelle->FieldByName(TableNameField)->AsString();
    // In an empty table list the name is empty, and both lists then simply stay closed.
    OpenTableFields(tableName);
    OpenTableIndexes(tableName);
    SetDataTable(tableName);
}

void TdmHVDBManagerFireDAC::tbIndiciTabellaAfterScroll()
{
    // Closed before the test, so that a table without indexes does not keep showing the fields of
    // the index visited before.
    tbIndiciTabellaCampi->Close();
    const QString indexName = tbIndiciTabella->FieldByName(QStringLiteral("INDEX_NAME"))->AsString();
    if (indexName.isEmpty())
        return;
    // An index is looked up within its table, so both names are needed: the table as base object
    // and the index as object.
    tbIndiciTabellaCampi->SetBaseObjectName(tbIndiciTabella->FieldByName(TableNameField)->AsString());
    tbIndiciTabellaCampi->SetObjectName(indexName);
    tbIndiciTabellaCampi->Open();
}

void TdmHVDBManagerFireDAC::OpenTableFields(const QString &TableName)
{
    OpenListOfTable(*tbCampiTabella, TableName);
}

void TdmHVDBManagerFireDAC::OpenTableIndexes(const QString &TableName)
{
    OpenListOfTable(*tbIndiciTabella, TableName);
}

void TdmHVDBManagerFireDAC::SetDataTable(const QString &TableName)
{
    // The table is reopened only if it was open before, so moving through the table list reads no
    // rows until someone has opened the data.
    const bool wasOpen = tbDati->Active();
    tbDati->Close();
    // The field and index definitions describe the previous table and would not fit the columns of
    // the new one.
    tbDati->FieldDefs().Clear();
    tbDati->IndexDefs().Clear();
    tbDati->SetTableName(TableName);
    if (wasOpen)
        tbDati->Open();
}

void TdmHVDBManagerFireDAC::SetTablesScrolling(bool Value)
{
    // DisableControls and EnableControls are counted, so a repeated call with the same value would
    // upset the balance. This test also lets a method switch the flag off early and leave its
    // TFlagScope to switch it off once more without effect.
    if (Value == FtbTabelleScrolling)
        return;
    FtbTabelleScrolling = Value;
    for (TZBFDMetadata *list : {tbCampiTabella, tbIndiciTabella, tbIndiciTabellaCampi}) {
        if (Value)
            list->DisableControls();
        else
            list->EnableControls();
    }
    // The data is closed for the time of the mass operation and is not reopened when the flag goes
    // back to false.
    if (Value)
        tbDati->Close();
}

// --- log and script

void TdmHVDBManagerFireDAC::ClearResults()
{
    FLogResult->Clear();
    FSQLScript->Clear();
    // The counters belong to the log and go back to zero with it; UpgradeDatabaseStructure judges
    // its run by FErrors.
    FErrors = 0;
    FWarnings = 0;
}

void TdmHVDBManagerFireDAC::ClearSQLScript()
{
    FSQLScript->Clear();
}

void TdmHVDBManagerFireDAC::AppendMsg(const QString &S)
{
    FLogResult->Add(S);
}

// Logs the line and counts it. A single error logged this way makes UpgradeDatabaseStructure
// return false, whereas AppendWarning raises a separate counter that has no such effect.
void TdmHVDBManagerFireDAC::AppendError(const QString &S)
{
    FLogResult->Add(Msg::ERROR_PREFIX() + QStringLiteral(": ") + S);
    ++FErrors;
}

void TdmHVDBManagerFireDAC::AppendWarning(const QString &S)
{
    FLogResult->Add(Msg::WARNING_PREFIX() + QStringLiteral(": ") + S);
    ++FWarnings;
}

void TdmHVDBManagerFireDAC::AppendMsgFmt(const QString &S, const QVariantList &Args)
{
    AppendMsg(Format(S, Args));
}

void TdmHVDBManagerFireDAC::AppendErrorFmt(const QString &S, const QVariantList &Args)
{
    AppendError(Format(S, Args));
}

void TdmHVDBManagerFireDAC::AppendWarningFmt(const QString &S, const QVariantList &Args)
{
    AppendWarning(Format(S, Args));
}

void TdmHVDBManagerFireDAC::AddScript(const QString &S)
{
    AddMarkedScript(S, QString());
}

void TdmHVDBManagerFireDAC::AddMarkedScript(const QString &S, const QString &Mark)
{
    // The mark takes the empty line's place: the script keeps three lines per statement and
    // stays a script the database can run.
    FSQLScript->Add(S);
    FSQLScript->Add(FSQLScriptSeparator);
    FSQLScript->Add(Mark);
}

void TdmHVDBManagerFireDAC::AddFailedScript(const QString &S, const QString &Error)
{
    // Database errors often span several lines, but the mark must fill just one to keep the
    // three-line pattern. The first line that is not empty is taken: "Table in use\r\nDetail"
    // gives "Table in use".
    const QString cause = Error.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0,
                                        QString::SectionSkipEmpty);
    AddMarkedScript(S, Format(Msg::ISTRUZIONE_FALLITA(), {cause}));
}

// Runs a generator that writes its SQL into the reference and may also execute it. Because the
// text is held here, outside the generator, it is still available when execution throws, and the
// failed statement can be scripted with its cause. The exception is then passed on.
void TdmHVDBManagerFireDAC::ScriptStatement(const std::function<void(QString &)> &Generator)
{
    QString sql;
    try {
        Generator(sql);
    } catch (const Exception &error) {
        // An empty text means the failure came before any SQL was produced, so there is nothing to
        // record.
        if (!sql.isEmpty())
            AddFailedScript(sql, error.Message());
        throw;
    }
    AddScript(sql);
}

// --- live structure

void TdmHVDBManagerFireDAC::GetSQLTableDef(const QString &TableName, bool &isSQLView, bool &isSQLSP,
                                           TStringList &SQLDefaultValues)
{
    ZBSQLTable->Close();
    const bool listWasOpen = tbTabelle->Active();
    tbTabelle->Open();
    // Puts the table list back as it was found. It has to run last, since closing that list also
    // closes tbCampiTabella, from which the required flags and default values are read.
    const auto closeList = [&] {
        if (!listWasOpen)
            tbTabelle->Close();
    };
    try {
        isSQLView = false;
        isSQLSP = false;
        if (!tbTabelle->Locate(TableNameField, TableName, TLocateOptions(loCaseInsensitive))) {
            ZBSQLTable->FieldDefs().Clear();
            ZBSQLTable->IndexDefs().Clear();
            SQLDefaultValues.Clear();
            closeList();
            return;
        }
        const QString tableType = tbTabelle->FieldByName(QStringLiteral("TABLE_TYPE"))->AsString();
        // The table type may arrive as the word View or as the text "2"; both are accepted.
        isSQLView = tableType.compare(QLatin1String("View"), Qt::CaseInsensitive) == 0 || tableType == QLatin1String("2");
        // The definitions come from the catalogue: no row of the table is read.
        ZBSQLTable->SetTableName(TableName);
        ZBSQLTable->FieldDefs().Update();
        // The list already open on the table (the table list's scroll opens it) would
        // show the same rows again.
        if (!tbCampiTabella->ShowsCurrentCatalogue() || tbCampiTabella->ObjectName() != TableName)
            OpenTableFields(TableName);
        const TSQLType kind = DatabaseKind();
        // Works on the definitions loaded by Update above, so it must come after it.
        tbCampiTabella->UpdateFieldDefsRequired(kind, ZBSQLTable->FieldDefs());
        ReadSQLIndexDefs(SQLMetaData, tbTabelle->SchemaName(), TableName, ZBSQLTable->IndexDefs(), true);
        tbCampiTabella->UpdateDefaultValues(kind, SQLDefaultValues);
    } catch (...) {
        closeList();
        throw;
    }
    closeList();
}

// --- whole-database maintenance

bool TdmHVDBManagerFireDAC::ForEachProcessedTable(const std::function<QString(const QString &)> &Message,
                                                  const std::function<void(const QString &, QString &)> &Statement,
                                                  const TZBProgressEvent &ProgressEvent)
{
    if (!tbTabelle->Active())
        tbTabelle->Open();
    const TTablesWalk walk(*this);
    for (tbTabelle->First(); !tbTabelle->Eof(); tbTabelle->Next()) {
        const QString tableName = tbTabelle->FieldByName(TableNameField)->AsString();
        if (!IsTableProcessed(tableName, nullptr))
            continue;
        // Asked before the statement, so a refusal leaves the current table untouched, while
        // statements already run stay in effect. The message is built only if someone listens.
        if (ProgressEvent && !ProgressEvent(Message(tableName), 1))
            return false;
        ScriptStatement([&](QString &sql) { Statement(tableName, sql); });
    }
    return true;
}

bool TdmHVDBManagerFireDAC::ComputeRelationsAndTriggers(bool Drop, bool UpdateRelations, bool UpdateTriggers,
                                                        bool ForVorantObjects, bool ExecuteImmediate,
                                                        const TZBProgressEvent &ProgressEvent)
{
    // Drop and its negation are passed as a pair, so one call either drops or creates. A stop
    // during the relations skips the triggers, and if neither is requested the result is true.
    if (UpdateRelations
        && !ComputeRelations(Drop, !Drop, ForVorantObjects, ExecuteImmediate, QString(), QString(), QString(), ProgressEvent))
        return false;
    return !UpdateTriggers || ComputeTriggers(Drop, !Drop, ExecuteImmediate, QString(), QString(), QString(), ProgressEvent);
}

bool TdmHVDBManagerFireDAC::DeleteDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers,
                                     bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    Reconnect();
    // Procedures, views and relations of every module go first, whatever was asked: a
    // table cannot be dropped while anything still refers to it.
    ComputeStoredProc(true, false, false, ExecuteImmediate, QString(), QString(), ProgressEvent);
    ComputeViews(true, false, ExecuteImmediate, QString(), QString(), ProgressEvent);
    ComputeStoredProc(true, false, true, ExecuteImmediate, QString(), QString(), ProgressEvent);
    ComputeRelations(true, false, ForVorantObjects, ExecuteImmediate, QString(), QString(), QString(), ProgressEvent);
    // Holds back the detail lists while tables disappear, and brings the controls back on every
    // way out, including an early return or an exception.
    const TFlagScope scrolling([this](bool on) { SetTablesScrolling(on); });
    if (!ComputeRelationsAndTriggers(true, UpdateRelations, UpdateTriggers, ForVorantObjects, ExecuteImmediate, ProgressEvent))
        return false;
    const bool done = ForEachProcessedTable(
        [](const QString &tableName) { return Format(Msg::ELIMINA_TABELLA(), {tableName}); },
        [&](const QString &tableName, QString &sql) { SQLMetaData->DropSQLTable(tableName, ExecuteImmediate, sql); },
        ProgressEvent);
    if (!done)
        return false;
    // Must come before ReopenMetadata: while the flag is set, tbTabelleAfterScroll returns at once
    // and the detail lists would stay closed after the table list opens.
    SetTablesScrolling(false);
    ReopenMetadata();
    return true;
}

bool TdmHVDBManagerFireDAC::EmptyDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers,
                                    bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    Reconnect();
    const TFlagScope scrolling([this](bool on) { SetTablesScrolling(on); });
    // Relations and triggers are dropped first, because a foreign key could refuse the deletion of
    // rows still referred to and the walk follows the table list, not the dependencies. Once the
    // tables are empty, the same helper creates them again.
    if (!ComputeRelationsAndTriggers(true, UpdateRelations, UpdateTriggers, ForVorantObjects, ExecuteImmediate, ProgressEvent))
        return false;
    const bool done = ForEachProcessedTable(
        [](const QString &tableName) { return Format(Msg::SVUOTA_TABELLA(), {tableName}); },
        [&](const QString &tableName, QString &sql) { SQLMetaData->DeleteSQLTableRows(tableName, ExecuteImmediate, sql); },
        ProgressEvent);
    if (!done)
        return false;
    if (!ComputeRelationsAndTriggers(false, UpdateRelations, UpdateTriggers, ForVorantObjects, ExecuteImmediate, ProgressEvent))
        return false;
    SetTablesScrolling(false);
    ReopenMetadata();
    return true;
}

void TdmHVDBManagerFireDAC::DeleteSQLTable(const QString &TableName, bool ExecuteImmediate)
{
    // Closed for the drop and reopened on both paths, so the list is read afresh and no longer
    // shows a dropped table. It ends up open even if it was closed before the call.
    tbTabelle->Close();
    try {
        ScriptStatement([&](QString &sql) { SQLMetaData->DropSQLTable(TableName, ExecuteImmediate, sql); });
    } catch (...) {
        tbTabelle->Open();
        throw;
    }
    tbTabelle->Open();
}

void TdmHVDBManagerFireDAC::EmptySQLTable(const QString &TableName)
{
    // The name goes into the statement as plain text, so it is checked as an identifier before
    // anything else happens.
    CheckSQLIdentifier(TableName, true);
    const TFlagScope scrolling([this](bool on) { SetTablesScrolling(on); });
    // Executed directly, without ScriptStatement, so the deletion does not appear in the script.
    SQLMetaData->ExecSQL(QStringLiteral("DELETE FROM ") + TableName);
}

// Reads the version from the first row of the table. An empty table, a missing field and an empty
// value all end in the same database error, so a caller never receives an empty version.
QString TdmHVDBManagerFireDAC::GetDbVersion(const QString &ConfigTableName, const QString &VersionFieldName)
{
    ZBSQLTable->Close();
    ZBSQLTable->SetTableName(ConfigTableName);
    ZBSQLTable->Open();
    QString version;
    // FindField gives null for an unknown name where FieldByName would raise, which lets a missing
    // column end in the version message below.
    const TField *field = ZBSQLTable->FindField(VersionFieldName);
    if (!ZBSQLTable->IsEmpty() && field)
        version = field->AsString();
    ZBSQLTable->Close();
    if (version.isEmpty())
        DatabaseError(Msg::DBVERSION_NOT_FOUND());
    return version;
}

bool TdmHVDBManagerFireDAC::UpgradeDatabaseStructure(TUpgradeMode UpgradeMode, bool ForVorantObjects,
                                                     bool MultiLanguage, bool BlobStreamingXML, bool ExecuteImmediate,
                                                     const QString &ASingleTable, const QString &ASingleModule,
                                                     const QString &AActiveCompany,
                                                     const TZBProgressEvent &ProgressEvent)
{
    // Must precede CreateDB: FErrors would otherwise still hold errors of an earlier run and spoil
    // the result.
    ClearResults();
    const bool done = CreateDB(UpgradeMode, ForVorantObjects, MultiLanguage, BlobStreamingXML, true, true, true, true,
                               true, true, true, true, ExecuteImmediate, ASingleTable, ASingleModule, AActiveCompany,
                               ProgressEvent);
    // An interrupted run is no successful upgrade, even without an error; warnings (a drop
    // the database refused, an object without text) leave it successful.
    return done && FErrors == 0;
}

// Like the two getters below, relies on SetDictionaryParams having run; before that FDictionaryDir
// is empty and the result is a relative path. The trailing slash lets callers append a file name
// directly.
QString TdmHVDBManagerFireDAC::GetTablesToCopyPathDelim() const
{
    return FDictionaryDir + QStringLiteral("TablesToCopy/");
}

QString TdmHVDBManagerFireDAC::GetTablesToReplacePathDelim() const
{
    return FDictionaryDir + QStringLiteral("TablesToReplace/");
}

QString TdmHVDBManagerFireDAC::GetTablesTranslatedPathDelim() const
{
    return FDictionaryDir + QStringLiteral("TablesTranslated/");
}
