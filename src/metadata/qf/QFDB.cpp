/*
 * Holds the database layer that adapters build on: schema descriptions, commands and queries, SQL
 * dialect, connections with nested transactions, and the registry of adapters. An adapter is
 * looked up in the shared registry and makes a connection; the connection makes commands, queries,
 * schema info and its engine type. Base methods that depend on the database raise an abstract
 * error until an adapter overrides them, while helpers such as SQLLookup are built on top of those
 * overrides. Schema objects are owned downwards, from schema to table to column and key, and point
 * back up without owning.
 */
#include "QFDB.h"

#include "QFLogger.h"
#include "QFUtils.h"

#include "DataSet.h"
#include "DateText.h"
#include "Fields.h"
#include "Params.h"
#include "SysUtils.h"
#include "Variants.h"

#include <algorithm>

namespace {

QString SOpening() { return QStringLiteral("Opening DB connection."); }
QString SClosing() { return QStringLiteral("Closing DB connection."); }
QString SDuplicateAdapter() { return QStringLiteral("Duplicates not allowed"); }
QString SAdapterNotFound() { return QStringLiteral("Item not found"); }
QString SAdapterIndex() { return QStringLiteral("List index out of bounds (%1)"); }
QString SNoAdapter() { return QStringLiteral("An adapter must be given"); }
QString SNoOrderBy() { return QStringLiteral("Cannot add limit clause without order by clause."); }
QString SInnerRollback() { return QStringLiteral("Transaction rolled back by an inner rollback."); }
QString SNoColumn() { return QStringLiteral("A column must be given"); }
QString SNoTable() { return QStringLiteral("A table must be given"); }
QString SNoForeignKey() { return QStringLiteral("A foreign key must be given"); }
QString SNoList() { return QStringLiteral("A list must be given"); }
QString SNoTableInfo() { return QStringLiteral("The column belongs to no table"); }
QString SMissingKeyColumn() { return QStringLiteral("Column %1 of foreign key %2 not found"); }
QString SNoConnection() { return QStringLiteral("A connection must be given"); }
QString SNoField() { return QStringLiteral("A field must be given"); }
QString SForeignField() { return QStringLiteral("The field belongs to another dataset"); }
QString SNoStatement() { return QStringLiteral("A statement must be given"); }

struct TCommandMacro
{
    const char16_t *Macro;
    const char16_t *Text;
};

constexpr TCommandMacro CommandMacros[] = {
    {u"%DB.CURRENT_DATE%", u"current_date"},
    {u"%DB.FROM_DUAL%", u"FROM DUAL"},
    {u"%DB.CONCAT%", u"||"},
};

constexpr int ConnectionLogLevel = 4;

// The static inside the function is built on the first call, so nothing is done at load time, and
// the slot can be filled again after QFDBFinalize has emptied it.
std::unique_ptr<TQFDBAdapterRegistry> &RegistrySlot()
{
    static std::unique_ptr<TQFDBAdapterRegistry> registry;
    return registry;
}

void LogConnection(const QString &text)
{
    if (TQFLogger *logger = SharedLogger())
        logger->Log(text, ConnectionLogLevel);
}

bool HasName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

template <typename T>
T *FindByName(const std::vector<std::unique_ptr<T>> &items, const QString &name)
{
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const std::unique_ptr<T> &item) { return SameText(item->Name, name); });
    return found == items.end() ? nullptr : found->get();
}

// Closes the query however the work ends.
class TQueryCloser
{
public:
    explicit TQueryCloser(TQFDBQuery *query) : m_query(query) {}
    ~TQueryCloser()
    {
        // An exception that leaves a destructor ends the program, so errors of Close stay in here.
        try {
            m_query->Close();
        } catch (...) {
            // The work's own error, if any, is the one the caller needs.
        }
    }
    TQueryCloser(const TQueryCloser &) = delete;
    TQueryCloser &operator=(const TQueryCloser &) = delete;

private:
    TQFDBQuery *m_query;
};

// Goes back to the row that was current however the walk ends.
class TRowKeeper
{
public:
    explicit TRowKeeper(TDataSet *dataSet) : m_dataSet(dataSet), m_bookmark(dataSet->Bookmark())
    {
        m_dataSet->DisableControls();
    }
    ~TRowKeeper()
    {
        try {
            if (!m_bookmark.isEmpty() && m_dataSet->BookmarkValid(m_bookmark))
                m_dataSet->GotoBookmark(m_bookmark);
        } catch (...) {
            // A row that cannot be reached again leaves the cursor where the walk stopped.
        }
        // This stands outside the try so that the DisableControls of the constructor gets its
        // EnableControls even when the row cannot be restored.
        m_dataSet->EnableControls();
    }
    TRowKeeper(const TRowKeeper &) = delete;
    TRowKeeper &operator=(const TRowKeeper &) = delete;

private:
    TDataSet *m_dataSet;
    TBookmark m_bookmark;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Schema descriptions

bool TQFDBColumnInfo::IsKey() const
{
    Assert(m_tableInfo != nullptr, SNoTableInfo());
    return HasName(m_tableInfo->PrimaryKey()->ColumnNames, Name);
}

bool TQFDBColumnInfo::IsForeignKey() const
{
    Assert(m_tableInfo != nullptr, SNoTableInfo());
    for (int i = 0; i < m_tableInfo->ForeignKeyCount(); ++i) {
        if (HasName(m_tableInfo->ForeignKeys(i)->ColumnNames, Name))
            return true;
    }
    return false;
}

bool TQFDBForeignKeyInfo::IsRequired() const
{
    for (const QString &columnName : ColumnNames) {
        const TQFDBColumnInfo *column = m_tableInfo ? m_tableInfo->FindColumn(columnName) : nullptr;
        Assert(column != nullptr, SMissingKeyColumn().arg(columnName, Name));
        // One required column is enough: with column A optional and B required the key is
        // required, with both optional it is not.
        if (column->IsRequired)
            return true;
    }
    return false;
}

TQFDBTableInfo::TQFDBTableInfo() : m_primaryKey(std::make_unique<TQFDBPrimaryKeyInfo>(this)) {}
TQFDBTableInfo::~TQFDBTableInfo() = default;

int TQFDBTableInfo::AddColumn(std::unique_ptr<TQFDBColumnInfo> column)
{
    Assert(column != nullptr, SNoColumn());
    column->SetTableInfo(this);
    m_columns.push_back(std::move(column));
    return ColumnCount() - 1;
}

TQFDBColumnInfo *TQFDBTableInfo::FindColumn(const QString &columnName) const
{
    return FindByName(m_columns, columnName);
}

int TQFDBTableInfo::AddForeignKey(std::unique_ptr<TQFDBForeignKeyInfo> foreignKey)
{
    Assert(foreignKey != nullptr, SNoForeignKey());
    foreignKey->SetTableInfo(this);
    m_foreignKeys.push_back(std::move(foreignKey));
    return ForeignKeyCount() - 1;
}

TQFDBForeignKeyInfo *TQFDBTableInfo::FindForeignKey(const QString &foreignKeyName) const
{
    return FindByName(m_foreignKeys, foreignKeyName);
}

void TQFDBTableInfo::GetForeignKeysTo(const QString &tableName, QList<TQFDBForeignKeyInfo *> *list) const
{
    Assert(list != nullptr, SNoList());
    for (const std::unique_ptr<TQFDBForeignKeyInfo> &foreignKey : m_foreignKeys) {
        if (SameText(foreignKey->ForeignTableName, tableName))
            list->append(foreignKey.get());
    }
}

void TQFDBTableInfo::GetReferencingForeignKeys(QList<TQFDBForeignKeyInfo *> *list) const
{
    Assert(list != nullptr, SNoList());
    if (!m_schemaInfo)
        return;
    // The walk includes this table too, so keys by which it refers to itself are listed. Found
    // keys are added to what the list already holds.
    for (int i = 0; i < m_schemaInfo->TableCount(); ++i)
        m_schemaInfo->Tables(i)->GetForeignKeysTo(Name, list);
}

TQFDBSchemaInfo::TQFDBSchemaInfo() = default;
TQFDBSchemaInfo::~TQFDBSchemaInfo() = default;

int TQFDBSchemaInfo::AddTable(std::unique_ptr<TQFDBTableInfo> table)
{
    Assert(table != nullptr, SNoTable());
    table->SetSchemaInfo(this);
    m_tables.push_back(std::move(table));
    return TableCount() - 1;
}

TQFDBTableInfo *TQFDBSchemaInfo::FindTable(const QString &tableName) const
{
    return FindByName(m_tables, tableName);
}

TQFDBForeignKeyInfo *TQFDBSchemaInfo::FindForeignKey(const QString &foreignKeyName) const
{
    // Without this check an empty name would match the first foreign key that has no name.
    if (foreignKeyName.isEmpty())
        return nullptr;
    for (const std::unique_ptr<TQFDBTableInfo> &table : m_tables) {
        if (TQFDBForeignKeyInfo *foreignKey = table->FindForeignKey(foreignKeyName))
            return foreignKey;
    }
    return nullptr;
}

void TQFDBSchemaInfo::ClearTables()
{
    // Destroys the tables with their columns and keys, so pointers got from FindTable or Tables
    // are dead afterwards.
    m_tables.clear();
}

// ---------------------------------------------------------------------------------------
// TQFDBInfo

TQFDBInfo::TQFDBInfo() : m_schema(std::make_unique<TQFDBSchemaInfo>()) {}
TQFDBInfo::~TQFDBInfo() = default;

TQFDBSchemaInfo *TQFDBInfo::Schema()
{
    if (!m_isInfoFetched) {
        // The flag is set only after the fetch succeeds; if it raises, the next call tries again.
        FetchInfo();
        m_isInfoFetched = true;
    }
    return m_schema.get();
}

void TQFDBInfo::BeforeFetchInfo() {}

void TQFDBInfo::FetchTables(TQFDBSchemaInfo *)
{
    RaiseAbstractError();
}

void TQFDBInfo::FetchInfo()
{
    BeforeFetchInfo();
    // Tables left by an attempt that failed midway are dropped here, or the next attempt would add
    // them twice.
    m_schema->ClearTables();
    FetchTables(m_schema.get());
}

// ---------------------------------------------------------------------------------------
// Commands and queries

void TQFDBComponent::SetConnection(TQFDBConnection *connection)
{
    m_connection = connection;
    ConnectionChanged();
}

void TQFDBComponent::ConnectionChanged() {}

void TQFDBComponent::EnsureConnectionOpen()
{
    Assert(m_connection != nullptr, SNoConnection());
    if (!m_connection->IsOpen())
        m_connection->Open();
}

QString TQFDBCommand::CommandText() const
{
    RaiseAbstractError();
}

void TQFDBCommand::SetCommandText(const QString &)
{
    RaiseAbstractError();
}

bool TQFDBCommand::Prepared() const
{
    RaiseAbstractError();
}

void TQFDBCommand::SetPrepared(bool)
{
    RaiseAbstractError();
}

TParams *TQFDBCommand::Params() const
{
    RaiseAbstractError();
}

void TQFDBCommand::SetParams(const TParams *)
{
    RaiseAbstractError();
}

int TQFDBCommand::Execute()
{
    // The base only makes sure that the connection is open and reports no rows; running the
    // statement is up to the derived class.
    EnsureConnectionOpen();
    return 0;
}

TDataSource *TQFDBQuery::MasterSource() const
{
    RaiseAbstractError();
}

void TQFDBQuery::SetMasterSource(TDataSource *)
{
    RaiseAbstractError();
}

TDataSet *TQFDBQuery::DataSet() const
{
    RaiseAbstractError();
}

void TQFDBQuery::Open()
{
    RaiseAbstractError();
}

void TQFDBQuery::Close()
{
    RaiseAbstractError();
}

bool TQFDBQuery::IsOpen() const
{
    RaiseAbstractError();
}

QStringList TQFDBQuery::GetFieldValuesAsStrings(TField *field)
{
    Assert(field != nullptr, SNoField());
    TDataSet *dataSet = DataSet();
    // A field of another dataset would not move with this one, and each row would yield the same
    // value.
    Assert(field->DataSet() == dataSet, SForeignField());
    // One element per row, as read: joining and splitting again would lose empty values and
    // cut values that hold the joining character.
    QStringList values;
    // The keeper is made before First() so that the bookmark holds the caller's row, not the first
    // one.
    const TRowKeeper keeper(dataSet);
    dataSet->First();
    while (!dataSet->Eof()) {
        values.append(field->AsString());
        dataSet->Next();
    }
    return values;
}

QVariant TQFDBQuery::SQLLookup()
{
    // Made before Open(), so the query is closed even if opening fails halfway. The values are
    // copied into the result before the closer runs.
    const TQueryCloser closer(this);
    Open();
    TDataSet *dataSet = DataSet();
    if (dataSet->IsEmpty())
        return Null();
    QVariantList values;
    values.reserve(dataSet->FieldCount());
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        values.append(dataSet->Fields()[i]->Value());
    // A single column still comes back as an array of one value, unlike GetSingletonValue, which
    // answers the bare value.
    return VarArrayOf(values);
}

// ---------------------------------------------------------------------------------------
// TQFDBEngineType

QString TQFDBEngineType::AddLimitClause(const QString &selectClause, const QString &fromClause,
                                        const QString &whereClause, const QString &orderByClause, int from,
                                        int forCount)
{
    const QString text = selectClause + QLatin1Char(' ') + fromClause + QLatin1Char(' ') + whereClause;
    if (from == 0 && forCount == 0)
        return text + QLatin1Char(' ') + orderByClause;
    if (orderByClause.isEmpty())
        throw EQFError(SNoOrderBy());
    // The argument from counts from zero, while the rows clause counts from one and includes both
    // ends: from 20 with forCount 10 gives rows 21 to 30. Only the literal passes through arg(),
    // so a %1 inside a clause stays as it is.
    return text + QLatin1Char(' ') + orderByClause + QStringLiteral(" rows %1 to %2").arg(from + 1).arg(from + forCount);
}

QString TQFDBEngineType::ExpandCommandText(const QString &commandText)
{
    QString text = commandText;
    // Case does not matter, and the text around a macro is kept: a %db.concat% b becomes a || b. A
    // macro not in the table stays in the text.
    for (const TCommandMacro &macro : CommandMacros)
        text.replace(QString::fromUtf16(macro.Macro), QString::fromUtf16(macro.Text), Qt::CaseInsensitive);
    return text;
}

void TQFDBEngineType::BeforeExecute(QString &, TParams *) {}

QString TQFDBEngineType::FormatDateTime(TDateTime value)
{
    // A value at exactly midnight is written as a date alone; with 14:30 as its time it gets
    // 14:30:00.000 after the date. The quoted separators keep regional settings out of the text.
    if (TimeOf(value) == 0)
        return ::FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd"), value);
    return ::FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd hh':'mm':'ss'.'zzz"), value);
}

// ---------------------------------------------------------------------------------------
// TQFDBConnection

TQFDBConnection::~TQFDBConnection() = default;

void TQFDBConnection::AfterConstruction()
{
    TQFComponent::AfterConstruction();
    m_standardFormatSettings = GetDefaultFormatSettings();
    m_standardFormatSettings.DecimalSeparator = QLatin1Char('.');
    m_standardFormatSettings.DateSeparator = QLatin1Char('-');
    m_standardFormatSettings.TimeSeparator = QLatin1Char(':');
}

void TQFDBConnection::Open()
{
    if (!IsOpen())
        LogConnection(SOpening());
    // DoOpen runs even when the connection is already open, so an override has to accept that.
    DoOpen();
}

void TQFDBConnection::Close()
{
    LogConnection(SClosing());
    DoClose();
    // The engine type goes with the connection, so a pointer got from DBEngineType() must not be
    // kept past a Close.
    m_dbEngineType.reset();
}

TQFDBEngineType *TQFDBConnection::DBEngineType()
{
    if (!IsOpen())
        Open();
    if (!m_dbEngineType)
        m_dbEngineType = CreateDBEngineType();
    return m_dbEngineType.get();
}

std::unique_ptr<TQFDBEngineType> TQFDBConnection::CreateDBEngineType()
{
    auto engineType = std::make_unique<TQFDBEngineType>();
    engineType->AfterConstruction();
    return engineType;
}

// Calls nest on one database transaction: only the outermost start and end reach the database, and
// the count says how deep the calls are. After two starts the count is 2; an inner commit takes it
// to 1, and the outer commit then ends the transaction.
void TQFDBConnection::StartTransaction()
{
    if (!IsOpen())
        Open();
    if (IsInTransaction()) {
        ++m_transactionCount;
        return;
    }
    // The database is asked first; if it raises, the count and the rollback mark stay as they
    // were.
    DoStartTransaction();
    m_transactionCount = 1;
    m_rollbackOnly = false;
}

void TQFDBConnection::CommitTransaction()
{
    if (m_transactionCount != 1) {
        --m_transactionCount;
        return;
    }
    // Reset before the database call, so that a failing commit does not leave a level open in the
    // count.
    m_transactionCount = 0;
    // With two starts, an inner rollback and an outer commit, the outer call lands here: it rolls
    // back all the work and raises, so the caller does not take the work for saved.
    if (m_rollbackOnly) {
        m_rollbackOnly = false;
        if (IsInTransaction())
            DoRollbackTransaction();
        throw EQFError(TranslateText(SInnerRollback()));
    }
    if (IsInTransaction())
        DoCommitTransaction();
}

void TQFDBConnection::RollbackTransaction()
{
    if (m_transactionCount != 1) {
        --m_transactionCount;
        // An inner rollback does not undo its part alone; it marks the whole transaction, and the
        // work stays in the database transaction until the outermost call.
        m_rollbackOnly = true;
        return;
    }
    m_transactionCount = 0;
    m_rollbackOnly = false;
    // The database may have ended the transaction itself, in which case there is nothing left to
    // undo.
    if (IsInTransaction())
        DoRollbackTransaction();
}

bool TQFDBConnection::IsInTransaction()
{
    RaiseAbstractError();
}

void TQFDBConnection::DoStartTransaction()
{
    RaiseAbstractError();
}

void TQFDBConnection::DoCommitTransaction()
{
    RaiseAbstractError();
}

void TQFDBConnection::DoRollbackTransaction()
{
    RaiseAbstractError();
}

std::unique_ptr<TQFDBInfo> TQFDBConnection::CreateDBInfo()
{
    return DoCreateDBInfo();
}

std::unique_ptr<TQFDBInfo> TQFDBConnection::DoCreateDBInfo()
{
    RaiseAbstractError();
}

void TQFDBConnection::ExecuteImmediate(const QString &)
{
    RaiseAbstractError();
}

qint64 TQFDBConnection::FetchSequenceGeneratorValue(const QString &)
{
    RaiseAbstractError();
}

qint64 TQFDBConnection::GetLastAutoincValue(const QString &)
{
    RaiseAbstractError();
}

std::unique_ptr<TQFDBCommand> TQFDBConnection::CreateDBCommand()
{
    RaiseAbstractError();
}

std::unique_ptr<TQFDBQuery> TQFDBConnection::CreateDBQuery()
{
    RaiseAbstractError();
}

QObject *TQFDBConnection::GetConnection()
{
    RaiseAbstractError();
}

QVariant TQFDBConnection::GetSingletonValue(const QString &sqlStatement)
{
    Assert(!sqlStatement.isEmpty(), SNoStatement());
    const std::unique_ptr<TQFDBQuery> query = CreateDBQuery();
    query->SetCommandText(sqlStatement);
    // Declared after the query so that it is destroyed before it: the closer calls into the query.
    const TQueryCloser closer(query.get());
    query->Open();
    TDataSet *dataSet = query->DataSet();
    if (dataSet->IsEmpty() || dataSet->FieldCount() == 0)
        return Null();
    return dataSet->Fields()[0]->Value();
}

QVariant TQFDBConnection::SQLLookup(const QString &sqlStatement, const TParams *dbParams)
{
    const std::unique_ptr<TQFDBQuery> query = CreateDBQuery();
    query->SetCommandText(sqlStatement);
    if (dbParams) {
        TParams *params = query->Params();
        for (int i = 0; i < params->Count(); ++i) {
            TParam *param = params->Items(i);
            if (const TParam *given = dbParams->FindParam(param->Name()))
                param->SetValue(given->Value());
        }
    }
    return query->SQLLookup();
}

void TQFDBConnection::CloseIfOpen()
{
    // Close() writes its log line without asking whether the connection is open; this guard avoids
    // that for a connection never opened.
    if (IsOpen())
        Close();
}

// ---------------------------------------------------------------------------------------
// TQFDBAdapter

std::unique_ptr<TQFDBConnection> TQFDBAdapter::CreateDBConnection()
{
    return DoCreateDBConnection();
}

// ---------------------------------------------------------------------------------------
// TQFDBAdapterRegistry

TQFDBAdapterRegistry::TQFDBAdapterRegistry() = default;
TQFDBAdapterRegistry::~TQFDBAdapterRegistry() = default;

void TQFDBAdapterRegistry::RegisterDBAdapter(const QString &id, std::unique_ptr<TQFDBAdapter> adapter)
{
    Assert(adapter != nullptr, SNoAdapter());
    // Checked before anything is stored; on a duplicate the passed adapter is destroyed with the
    // argument.
    if (m_adapters.count(id) != 0)
        throw EListError(SDuplicateAdapter());
    // The move below empties adapter, so the plain pointer is taken first for the default.
    TQFDBAdapter *registered = adapter.get();
    m_adapters.emplace(id, std::move(adapter));
    m_order.append(id);
    if (!m_defaultAdapter)
        m_defaultAdapter = registered;
}

void TQFDBAdapterRegistry::UnregisterDBAdapter(const QString &id)
{
    const auto found = m_adapters.find(id);
    if (found == m_adapters.end())
        return;
    // This comparison has to come before erase, which destroys the adapter. No other adapter moves
    // up: the default stays empty until the next registration.
    if (found->second.get() == m_defaultAdapter)
        m_defaultAdapter = nullptr;
    m_adapters.erase(found);
    m_order.removeAll(id);
}

TQFDBAdapter *TQFDBAdapterRegistry::GetDBAdapter(const QString &id) const
{
    if (id.isEmpty() && m_defaultAdapter)
        return m_defaultAdapter;
    const auto found = m_adapters.find(id);
    if (found == m_adapters.end())
        throw EListError(SAdapterNotFound());
    return found->second.get();
}

TQFDBAdapter *TQFDBAdapterRegistry::GetDBAdapterByIndex(int index) const
{
    if (index < 0 || index >= m_order.size())
        throw EListError(SAdapterIndex().arg(index));
    // m_order holds the ids in the order of registration and is kept in step with the map, so at()
    // finds the id.
    return m_adapters.at(m_order.at(index)).get();
}

TQFDBAdapterRegistry *SharedDBAdapterRegistry()
{
    // After QFDBFinalize this makes a new, empty registry, so adapters have to be registered
    // again.
    std::unique_ptr<TQFDBAdapterRegistry> &registry = RegistrySlot();
    if (!registry)
        registry = std::make_unique<TQFDBAdapterRegistry>();
    return registry.get();
}

void QFDBFinalize()
{
    // Destroys the adapters with the registry; calling it with no registry does nothing.
    RegistrySlot().reset();
}
