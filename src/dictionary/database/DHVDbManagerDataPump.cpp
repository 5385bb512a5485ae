// The data pump of the database manager: table rows out to client-dataset XML files and
// back in. File and field names come from outside, so each must be a plain identifier
// before it reaches a statement; row values are always bound as parameters. Every table
// is imported in one transaction, so a failed file leaves its table as it was.

#include "DHVDbManagerFireDAC.h"

#include "Exceptions.h"
#include "FDDataSet.h"
#include "FDIdentifiers.h"
#include "Fields.h"
#include "FilePaths.h"
#include "Format.h"
#include "StringList.h"
#include "ZBDBClient.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBStrUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <memory>

namespace Msg = DHVDbManagerFireDAC;

namespace {

// The import's transaction: its own when the connection has none open, committed only when
// asked and rolled back otherwise; inside a caller's transaction it leaves both to the caller.
class TImportTransaction
{
public:
    explicit TImportTransaction(TFDConnection &Connection)
        : FConnection(Connection), FOwn(!Connection.InTransaction())
    {
        if (FOwn)
            FConnection.StartTransaction();
    }
    ~TImportTransaction()
    {
        if (!FOwn)
            return;
        try {
            FConnection.Rollback();
        } catch (...) {
            // The error that ended the import is the one the caller must see.
        }
    }
    TImportTransaction(const TImportTransaction &) = delete;
    TImportTransaction &operator=(const TImportTransaction &) = delete;

    void Commit()
    {
        if (FOwn)
            FConnection.Commit();
        FOwn = false;
    }

private:
    TFDConnection &FConnection;
    bool FOwn;
};

// What the client library says when the server or the network went away mid-statement.
bool IsConnectionLostMessage(const QString &Message)
{
    static const char16_t *const Texts[] = {
        u"connection shutdown",
        u"connection lost to database",
        u"Error reading data from the connection",
        u"Error writing data to the connection",
        u"Unable to complete network request",
    };
    for (const char16_t *text : Texts)
        if (Message.contains(QStringView(text), Qt::CaseInsensitive))
            return true;
    return false;
}

int RecordCount(TFDConnection &Connection, const QString &TableName)
{
    if (auto *connection = qobject_cast<TZBFDConnection *>(&Connection))
        return connection->GetSQLRecordCount(TableName);
    return Connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM ") + TableName).toInt();
}

// The statement prepared once for the table, run once per row with the row's values.
class TRowStatement
{
public:
    TRowStatement(TFDConnection &Connection, const QString &Text) : FText(Text)
    {
        FQuery.SetConnection(&Connection);
        FQuery.SQL().SetText(Text);
        FQuery.Prepare();
    }
    const QString &Text() const { return FText; }
    // The rows the statement affected.
    int Run(const TFields &Fields)
    {
        AssignParamsFromFields(Fields, FQuery.Params());
        FQuery.ExecSQL();
        return FQuery.RowsAffected();
    }
    // Runs the statement with the values of one row of a block, its parameters in the
    // order of the fields.
    void RunValues(const QVariantList &Values, const std::vector<TFieldType> &Types, int First, int Count)
    {
        FQuery.ExecSQLValues(Values.mid(First, Count),
                             std::vector<TFieldType>(Types.begin() + First, Types.begin() + First + Count));
    }

private:
    QString FText;
    TFDQuery FQuery;
};

// The rows a block inserts at most, and the statement length it keeps under: Firebird 3
// refuses a statement over 64 KB, so a wide row makes the block smaller. The engine bounds
// the block's values too (their count and their message): a block it refuses to prepare
// is tried again at half its rows. Beyond 64 rows a larger block gains no speed, as the
// work left is per row.
constexpr int RowsPerBlock = 64;
constexpr int MaxBlockTextBytes = 60000;
// The message of a block's values is kept under this size: the engine takes a larger one
// from the system and gives it back on every execution, a page fault per page of it.
constexpr int MaxBlockMessageBytes = 40000;

// The bytes a row's values take in the engine's message at most: a text four per character
// (UTF-8) and its length, any other value eight, each with its null flag.
int RowMessageBytes(const TFields &Fields)
{
    int bytes = 0;
    for (const TField *field : Fields) {
        switch (field->DataType()) {
        case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar:
            bytes += 4 * std::max(1, field->Size()) + 2;
            break;
        default:
            bytes += 8;
        }
        bytes += 2;
    }
    return bytes;
}

// Inserts a block of rows with one execution: the per-execution work of the engine and
// the driver is paid once per block instead of once per row. The rows gather in the
// block's parameters; a block not full at the end goes through the row statement, and so
// does a block the database refuses, so the row at fault is the one that fails.
class TRowBlockStatement
{
public:
    // The block of the table, or none when the engine takes no block of two rows.
    static std::unique_ptr<TRowBlockStatement> Create(TFDConnection &Connection, const QString &TableName,
                                                      const TFields &Fields)
    {
        if (Fields.Count() == 0)
            return nullptr;
        int rows = std::clamp(MaxBlockMessageBytes / RowMessageBytes(Fields), 1, RowsPerBlock);
        while (rows > 1 && BlockText(TableName, Fields, rows).toUtf8().size() > MaxBlockTextBytes)
            rows /= 2;
        for (; rows > 1; rows /= 2) {
            try {
                return std::unique_ptr<TRowBlockStatement>(new TRowBlockStatement(Connection, TableName, Fields, rows));
            } catch (const EDatabaseError &) {
                // Too large for the engine: half the rows.
            }
        }
        return nullptr;
    }

    const QString &Text() const { return FText; }
    bool Full() const { return FPending == FRows; }
    // Adds the dataset's current row to the block: its values go to the statement as they
    // are, past the parameter list, as every row of the file passes here.
    void Add(const TFields &Fields)
    {
        const int first = FPending * FColumns;
        for (int i = 0; i < FColumns; ++i)
            FValues[first + i] = Fields[i]->AsVariant();
        ++FPending;
    }
    // Inserts the gathered rows; the log names the statement that failed.
    void Flush(TRowStatement &Single, QString &Sql)
    {
        if (Full()) {
            Sql = FText;
            try {
                FQuery.ExecSQLValues(FValues, FTypes);
                FPending = 0;
                return;
            } catch (const EDatabaseError &) {
                // The engine undid the block: its rows one at a time find the one at fault.
            }
        }
        Sql = Single.Text();
        for (int row = 0; row < FPending; ++row)
            Single.RunValues(FValues, FTypes, row * FColumns, FColumns);
        FPending = 0;
    }

private:
    TRowBlockStatement(TFDConnection &Connection, const QString &TableName, const TFields &Fields, int Rows)
        : FText(BlockText(TableName, Fields, Rows)), FRows(Rows), FColumns(Fields.Count()),
          FValues(qsizetype(Rows) * Fields.Count())
    {
        for (int row = 0; row < Rows; ++row) {
            for (const TField *field : Fields)
                FTypes.push_back(field->DataType() == ftAutoInc ? ftInteger : field->DataType());
        }
        FQuery.SetConnection(&Connection);
        FQuery.SQL().SetText(FText);
        FQuery.Prepare();
    }

    // The block's parameters are named by position (row, then column), each of its column's
    // type (the names were checked for the row statement); "::" keeps the colon of a block
    // variable out of the parameter parsing.
    static QString BlockText(const QString &TableName, const TFields &Fields, int Rows)
    {
        QStringList names;
        for (const TField *field : Fields)
            names << field->FieldName();
        const QString columns = names.join(QLatin1Char(','));
        QStringList declarations;
        QString body;
        for (int row = 0; row < Rows; ++row) {
            QStringList values;
            for (int column = 0; column < names.size(); ++column) {
                const QString name = QStringLiteral("P%1_%2").arg(row).arg(column);
                declarations << name + QStringLiteral(" TYPE OF COLUMN ") + TableName + QLatin1Char('.')
                                    + names[column] + QStringLiteral(" = :") + name;
                values << QStringLiteral("::") + name;
            }
            body += QStringLiteral("INSERT INTO ") + TableName + QLatin1Char('(') + columns
                    + QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QStringLiteral(");\n");
        }
        return QStringLiteral("EXECUTE BLOCK (\n") + declarations.join(QStringLiteral(",\n"))
               + QStringLiteral(")\nAS BEGIN\n") + body + QStringLiteral("END");
    }

    QString FText;
    int FRows;
    int FColumns;
    int FPending = 0;
    // The rows gathered, row after row, and each value's type.
    QVariantList FValues;
    std::vector<TFieldType> FTypes;
    TFDQuery FQuery;
};

// Runs a folder operation with the table-list reaction suspended, back on in every case;
// the table list is reopened after a finished run.
bool RunWithTablesScrolling(TdmHVDBManagerFireDAC &Module, const std::function<bool()> &Body)
{
    Module.SetTablesScrolling(true);
    bool finished = false;
    try {
        finished = Body();
    } catch (...) {
        Module.SetTablesScrolling(false);
        throw;
    }
    Module.SetTablesScrolling(false);
    if (finished)
        Module.ReopenMetadata();
    return finished;
}

} // namespace

TDataPacketFormat DataPumpPacketFormat(TSQLType Kind)
{
    return Kind == TSQLNexusDB ? dfXML : dfXMLUTF8;
}

namespace {

// Makes the module's table the named one, its columns read; views and procedures hold no
// rows of their own to copy.
void PrepareTableToCopy(TdmHVDBManagerFireDAC &Module, const QString &TableName)
{
    bool isView = false;
    bool isStoredProc = false;
    TStringList defaults;
    Module.GetSQLTableDef(TableName, isView, isStoredProc, defaults);
    if (isView || isStoredProc)
        DatabaseError(Format(Msg::OPERAZIONE_VISTA_NON_CONSENTITA(), {TableName}));
}

} // namespace

void TdmHVDBManagerFireDAC::LoadTableIntoDataSet(TZBClientDataSet *DataSet, const QString &TableName)
{
    PrepareTableToCopy(*this, TableName);
    DataSet->LoadFromFDTable(ZBSQLTable);
}

void TdmHVDBManagerFireDAC::ExportToClientDataSet(const QString &TableName, const QString &FileName)
{
    // The rows go from the table to the file as they are read: a table of any size is
    // exported in the memory of one row.
    try {
        PrepareTableToCopy(*this, TableName);
        cdsImportExport->Close();
        cdsImportExport->SetFileName(FileName);
        cdsImportExport->SaveFDTableToFile(ZBSQLTable, DataPumpPacketFormat(DatabaseKind()));
    } catch (...) {
        cdsImportExport->Close();
        cdsImportExport->SetFileName(QString());
        throw;
    }
    cdsImportExport->Close();
    cdsImportExport->SetFileName(QString());
}

bool TdmHVDBManagerFireDAC::ExportXMLTablesFromDB(const QString &DataPumpPath, bool,
                                                  const TZBProgressEvent &ProgressEvent)
{
    Reconnect();
    return RunWithTablesScrolling(*this, [&] {
        if (!tbTabelle->Active())
            tbTabelle->Open();
        const TTablesWalk walk(*this);
        for (tbTabelle->First(); !tbTabelle->Eof(); tbTabelle->Next()) {
            const QString tableName = tbTabelle->FieldByName(QStringLiteral("TABLE_NAME"))->AsString();
            if (ProgressEvent && !ProgressEvent(Format(Msg::ESPORTA_TABELLA_XML(), {tableName}), 1))
                return false;
            if (!IsTableProcessed(tableName, nullptr))
                continue;
            // The catalogue's name becomes a file name: nothing but a plain name may.
            CheckSQLIdentifier(tableName);
            ExportToClientDataSet(tableName, DataPumpPath + tableName + QStringLiteral(".xml"));
        }
        return true;
    });
}

namespace {

// The rows a packet read a part at a time puts in the dataset at once: few enough that
// memory does not grow with the file, enough that the window moves seldom.
constexpr int RowsPerWindow = 256;

// Opens the dataset on the file: on its metadata alone when the file can be read a part at
// a time (the rows then come through the answer), else on the whole packet.
std::unique_ptr<TDataPacketStreamReader> OpenPacketFile(TZBClientDataSet &DataSet, const QString &FileName)
{
    DataSet.Close();
    auto stream = std::make_unique<TDataPacketStreamReader>(FileName);
    if (!stream->Streamable()) {
        DataSet.SetFileName(FileName);
        DataSet.Open();
        return nullptr;
    }
    TDataPacket metadata;
    metadata.Fields = stream->Fields();
    metadata.Params = stream->Params();
    DataSet.LoadFromPacket(std::move(metadata));
    return stream;
}

// Moves the dataset's window to the next rows of the stream; false when none is left.
bool LoadNextRows(TDataPacketStreamReader &Stream, TZBClientDataSet &DataSet)
{
    std::vector<QVector<QVariant>> rows;
    rows.reserve(RowsPerWindow);
    QVector<QVariant> values;
    while (int(rows.size()) < RowsPerWindow && Stream.ReadRow(values))
        rows.push_back(std::move(values));
    if (rows.empty())
        return false;
    DataSet.ReplaceRecords(std::move(rows));
    return true;
}

} // namespace

bool TdmHVDBManagerFireDAC::ImportFromClientDataSet(const QString &FileName, TZBAppendMode AppendMode,
                                                    TFDConnection *AConnection, bool RaiseError)
{
    const QString tableName = QFileInfo(FileName).completeBaseName();
    const auto logFailure = [&] { AppendMsg(Format(Msg::COPIA_TABELLA_FALLITA(), {tableName})); };
    const auto closeDataSet = [&] {
        cdsImportExport->Close();
        cdsImportExport->SetFileName(QString());
    };
    // A file of any size is imported in the memory of a few rows: the stream's rows pass
    // through the dataset a window at a time.
    std::unique_ptr<TDataPacketStreamReader> stream;
    try {
        stream = OpenPacketFile(*cdsImportExport, FileName);
    } catch (...) {
        logFailure();
        closeDataSet();
        throw;
    }
    std::function<bool()> nextRows;
    if (stream)
        nextRows = [&] { return LoadNextRows(*stream, *cdsImportExport); };
    FNothingImported = false;
    try {
        if (!ImportDataSetRows(tableName, cdsImportExport, AConnection, AppendMode, nextRows) && RaiseError)
            DatabaseError(LogResult().Text());
    } catch (...) {
        logFailure();
        closeDataSet();
        throw;
    }
    closeDataSet();
    return !FNothingImported;
}

bool TdmHVDBManagerFireDAC::ImportDataSetRows(const QString &TableName, TZBClientDataSet *DataSet,
                                              TFDConnection *AConnection, TZBAppendMode AppendMode,
                                              const std::function<bool()> &NextRows)
{
    TFDConnection &connection = AConnection ? *AConnection : *SQLMetaData;
    QString sql;
    try {
        CheckSQLIdentifier(TableName);
        if (AppendMode == amAppendIfEmpty && RecordCount(connection, TableName) != 0) {
            AppendMsgFmt(Msg::TABELLA_NON_VUOTA(), {TableName});
            FNothingImported = true;
            return true;
        }
        // Every name is checked before the first statement runs.
        const TFields &fields = DataSet->Fields();
        const bool updates = AppendMode == amMerge || AppendMode == amTranslations;
        const QString insertText = AppendMode == amTranslations ? QString() : BuildInsertSQL(fields, TableName);
        const QString updateText =
            updates ? BuildUpdateSQL(fields, TableName, {QStringLiteral("CLASS"), QStringLiteral("ID")}, AppendMode)
                    : QString();
        // A translation file without a language column has nothing to update.
        if (AppendMode == amTranslations && updateText.isEmpty())
            return true;
        TImportTransaction transaction(connection);
        if (AppendMode == amReplace) {
            sql = QStringLiteral("DELETE FROM ") + TableName;
            connection.ExecSQL(sql);
        }
        // Prepared once for every row; a statement the database refuses is the one logged.
        std::unique_ptr<TRowStatement> insert;
        if (!insertText.isEmpty()) {
            sql = insertText;
            insert = std::make_unique<TRowStatement>(connection, insertText);
        }
        std::unique_ptr<TRowStatement> update;
        if (!updateText.isEmpty()) {
            sql = updateText;
            update = std::make_unique<TRowStatement>(connection, updateText);
        }
        // The appending modes insert a block of rows at a time.
        std::unique_ptr<TRowBlockStatement> block;
        if (insert && !update)
            block = TRowBlockStatement::Create(connection, TableName, fields);
        // Merge and translations find each row in the database by its key: the UPDATE
        // answers whether the row was there.
        do {
            for (; !DataSet->Eof(); DataSet->Next()) {
                if (block) {
                    block->Add(fields);
                    if (block->Full())
                        block->Flush(*insert, sql);
                    continue;
                }
                bool updated = false;
                if (update) {
                    sql = update->Text();
                    updated = update->Run(fields) > 0;
                }
                if (!updated && insert) {
                    sql = insert->Text();
                    insert->Run(fields);
                }
            }
            // A fault of the packet is no statement's.
            sql.clear();
        } while (NextRows && NextRows());
        if (block)
            block->Flush(*insert, sql);
        sql.clear();
        transaction.Commit();
    } catch (const EDatabaseError &error) {
        AppendErrorFmt(Msg::IMPORT_FILE_XML_FALLITO(), {TableName});
        // The import's transaction went with the connection: nothing of it was kept.
        if (IsConnectionLostMessage(error.Message()))
            AppendMsg(Msg::CONNESSIONE_PERSA());
        AppendMsg(error.Message());
        if (!sql.isEmpty())
            AppendMsg(sql);
        return false;
    }
    return true;
}

bool TdmHVDBManagerFireDAC::ImportXMLTablesIntoDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers,
                                                  const QString &DataPumpPath, TZBAppendMode AppendMode,
                                                  bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    Reconnect();
    return RunWithTablesScrolling(*this, [&] {
        if (!ComputeRelationsAndTriggers(true, UpdateRelations, UpdateTriggers, ForVorantObjects, ExecuteImmediate,
                                         ProgressEvent))
            return false;
        TStringList files;
        GetFileListFullPath(files, DataPumpPath + QStringLiteral("*.xml"), faAnyFile);
        if (tbTabelle->Active())
            tbTabelle->First();
        else
            tbTabelle->Open();
        for (int i = 0; i < files.Count(); ++i) {
            const QString fileName = files[i];
            if (ProgressEvent && !ProgressEvent(Format(Msg::IMPORTAZIONE_CDS(), {fileName}), 1))
                return false;
            if (FileExists(fileName))
                ImportFromClientDataSet(fileName, AppendMode, SQLMetaData, false);
        }
        return ComputeRelationsAndTriggers(false, UpdateRelations, UpdateTriggers, ForVorantObjects, ExecuteImmediate,
                                           ProgressEvent);
    });
}
