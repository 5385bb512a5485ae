/*
 * Runs SELECT statements into a client-side store and writes the store's changes back as INSERT,
 * UPDATE and DELETE statements. Opening prepares and binds the text, executes it through the
 * connection, types the columns from the catalogue or else from the driver, and converts each row
 * for the store. Writing back builds one set of statement texts per batch and runs it in the
 * caller's transaction or in one of its own. Queries can also keep a prepared statement between
 * executions; its validity hangs on the SQL text, the connection and the connection's session
 * serial.
 */
#include "FDDataSet.h"

#include "ClientDataStore.h"
#include "DBConsts.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FDCatalogue.h"
#include "FDConsts.h"
#include "FDIdentifiers.h"
#include "FieldDefs.h"
#include "FmtBcd.h"
#include "Variants.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <utility>

namespace {

// The Firebird column kinds as its driver reports them in QSqlField::typeID.
enum TFirebirdSqlType { fbVarying = 448, fbText = 452, fbLong = 496, fbShort = 500, fbBlob = 520, fbInt64 = 580 };

// A column the catalogue does not know (an expression, a join), typed from the driver.
TFDCatalogueColumn DriverColumn(const QSqlField &field)
{
    TFDCatalogueColumn column;
    column.Name = field.name();
    // Firebird marks a nullable column in the lowest bit of its type code: a nullable VARCHAR is
    // 449, and clearing the bit gives 448, the value of the enum.
    const int nativeType = field.typeID() & ~1;
    switch (field.metaType().id()) {
    case QMetaType::Int: column.DataType = nativeType == fbShort ? ftSmallint : ftInteger; break;
    case QMetaType::LongLong: column.DataType = ftLargeint; break;
    case QMetaType::Double: column.DataType = ftFloat; break;
    case QMetaType::Bool: column.DataType = ftBoolean; break;
    case QMetaType::QDate: column.DataType = ftDate; break;
    case QMetaType::QTime: column.DataType = ftTime; break;
    case QMetaType::QDateTime: column.DataType = ftTimeStamp; break;
    case QMetaType::QByteArray: column.DataType = ftBlob; break;
    default:
        // An integer code that arrives here has no integer or floating metatype, which is how a
        // scaled decimal looks under the high-precision policy set in PrepareStatement.
        if (nativeType == fbShort || nativeType == fbLong || nativeType == fbInt64) {
            // Decimals come as exact texts.
            column.DataType = ftFMTBcd;
            // A 64-bit integer holds any decimal of 18 digits.
            column.Precision = 18;
            // Qt answers a negative precision when it is unknown; that becomes 0.
            column.Size = std::max(0, field.precision());
        } else if (nativeType == fbBlob) {
            column.DataType = ftMemo;
        } else {
            column.DataType = nativeType == fbText ? ftFixedChar : ftString;
            // An unknown length is negative in Qt, and a text column gets a size of at least 1.
            column.Size = std::max(1, field.length());
        }
    }
    return column;
}

// Byte arrays are decoded as UTF-8 explicitly, since a text blob may arrive as raw bytes.
QString TextOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

// A driver value as the field of that type keeps it.
QVariant StoredValue(const QVariant &value, const TFDCatalogueColumn &column)
{
    // A typed null of the driver becomes an invalid variant, so the conversions below cannot turn
    // NULL into 0, false or an empty text.
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (column.DataType) {
    case ftSmallint: case ftInteger: return value.toInt();
    case ftLargeint: return value.toLongLong();
    case ftFloat: case ftCurrency: return value.toDouble();
    case ftBoolean: return value.toBool();
    case ftDate: return VarFromDateTime(QDateToDateTime(value.toDate()));
    case ftTime: return VarFromDateTime(QTimeToDateTime(value.toTime()));
    case ftDateTime: case ftTimeStamp: return VarFromDateTime(QDateTimeToDateTime(value.toDateTime()));
    case ftBlob: case ftBytes: case ftVarBytes: return value.toByteArray();
    case ftFMTBcd: {
        QString text;
        if (!TryNormalizeBcdText(value.toString(), text))
            return QVariant();
        return text;
    }
    case ftMemo: case ftString: return TextOf(value);
    // The driver pads fixed texts to their length in bytes.
    case ftFixedChar: return TextOf(value).left(column.Size);
    default: return value;
    }
}

// A field value as the driver binds it: exact decimals as text, date-times as Qt's. The
// driver stores a date-time's own date and time, so it is made without a time zone: the
// local clock's rules cost a look-up per value and would move a time in a daylight-saving
// gap.
QVariant BindValue(const QVariant &value, TFieldType type)
{
    if (VarIsNull(value) || VarIsEmpty(value))
        return QVariant();
    switch (type) {
    // A date of 0 is bound as NULL, whereas a time of 0 below is bound as midnight, a valid time.
    case ftDate: return VarToDateTime(value) == 0 ? QVariant() : QVariant(DateTimeToQDate(VarToDateTime(value)));
    case ftTime: return DateTimeToQTime(VarToDateTime(value));
    case ftDateTime: case ftTimeStamp: {
        const TDateTime moment = VarToDateTime(value);
        return QDateTime(DateTimeToQDate(moment), DateTimeToQTime(moment), Qt::UTC);
    }
    case ftFMTBcd: return value.toString();
    default: return value;
    }
}

// The keys "ID" and "LINE" give "ID = ? AND LINE = ?". The values must be bound in the order of
// the keys, which ApplyChange does through KeySlots.
QString Conditions(const QStringList &keys)
{
    QStringList parts;
    for (const QString &key : keys)
        parts << key + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

// Prepares the text with its ":name" parameters made positional; answers their names in order.
QStringList PrepareStatement(QSqlQuery &query, const QString &text, const QObject *owner)
{
    TParams parser;
    QStringList occurrences;
    const QString statement = parser.ParseSQL(text, false, &occurrences);
    // Rows are read once from first to last, so the driver need not keep those passed. Both
    // settings must precede the execution to take effect on it.
    query.setForwardOnly(true);
    // Asks for decimals as texts instead of doubles; DriverColumn recognises them by that, and
    // StoredValue keeps their exact digits.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(statement))
        DatabaseError(DriverMessage(query.lastError()), owner);
    // One entry per position, repeats included: "A = :X OR B = :X" answers X twice, and both
    // positions need a value.
    return occurrences;
}

// The position of the parameter an occurrence names. Parameters parsed from the text stand
// in the order of their first occurrence, so the one after the last found is tried before
// the search by name: a statement of many parameters binds in time linear in their count.
int OccurrenceIndex(const TParams &params, const QString &name, int guess)
{
    if (guess < params.Count() && params[guess]->Name() == name)
        return guess;
    return params.IndexOf(name);
}

// The values a prepared statement runs with. Qt's bindValue formats a placeholder name and
// looks it up in a hash for every value; once every position of the statement has been
// bound, a statement run again per row rewrites its values in place instead.
class TBoundValues : public QSqlResult
{
public:
    static QVariantList &Of(const QSqlQuery &query)
    {
        // QSqlResult keeps boundValues protected. Naming it through a derived class yields a
        // pointer to a member of QSqlResult, which may then be called on the query's own result;
        // no TBoundValues object is ever made.
        return (query.result()->*(&TBoundValues::boundValues))();
    }
};

// The statement's bound values to rewrite in place, or none while some position is still
// to be bound through the driver.
QVariantList *BoundInPlace(const QSqlQuery &query, qsizetype count)
{
    // With three parameters, the first run finds no bound values and goes through bindValue; the
    // second finds three and writes in place. A statement without parameters has nothing to
    // rewrite.
    return count > 0 && query.boundValues().size() == count ? &TBoundValues::Of(query) : nullptr;
}

void BindParams(QSqlQuery &query, const QStringList &occurrences, const TParams *params, const QObject *owner)
{
    // Settled once before the loop, because bindValue itself makes the count of bound values grow.
    QVariantList *bound = BoundInPlace(query, occurrences.size());
    int next = 0;
    for (int i = 0; i < occurrences.size(); ++i) {
        // For the occurrences A, B, A, C and the parameters A, B, C, the guesses 0 and 1 hit. The
        // second A is guessed at 2, misses and is searched for, giving 0; C is then guessed at 1,
        // misses and is found at 2. Without a parameter list the first occurrence raises, while a
        // statement with none passes.
        const int index = params ? OccurrenceIndex(*params, occurrences[i], next) : -1;
        if (index < 0)
            DatabaseError(SParameterNotFound().arg(occurrences[i]), owner);
        next = index + 1;
        const TParam *param = (*params)[index];
        if (bound)
            (*bound)[i] = BindValue(param->Value(), param->DataType());
        else
            query.bindValue(i, BindValue(param->Value(), param->DataType()));
    }
}

} // namespace

void AddCatalogueFieldDef(TFieldDefs &defs, const TFDCatalogueColumn &column)
{
    TFieldDef *def = defs.AddFieldDef();
    def->SetName(column.Name);
    def->SetDataType(column.DataType);
    def->SetSize(column.Size);
    def->SetPrecision(column.Precision);
    // Taken after the definition was added, so field numbers start at 1.
    def->SetFieldNo(defs.Count());
}

// --- TFDDataSet

TFDDataSet::TFDDataSet(TComponent *owner) : TClientDataSet(owner)
{
}

void TFDDataSet::SetConnection(TFDConnection *connection)
{
    CheckInactive();
    m_connection = connection;
}

// Answers an open connection or raises. A closed one is opened on demand unless its AutoConnect
// option is off.
TFDConnection *TFDDataSet::CheckedConnection() const
{
    if (!m_connection)
        DatabaseError(SNoConnection().arg(Name()));
    if (!m_connection->Connected()) {
        if (!m_connection->ResourceOptions().AutoConnect)
            DatabaseError(SNoConnection().arg(Name()));
        m_connection->Open();
    }
    return m_connection;
}

void TFDDataSet::PrepareQuery(QSqlQuery &query, const QString &text, const TParams *params) const
{
    BindParams(query, PrepareStatement(query, text, this), params, this);
}

// Executes the SELECT and answers one column description per result column, in result order; the
// caller's query is left standing before the first row. NextRow relies on that order, since it
// matches values to columns by index.
std::vector<TFDCatalogueColumn> TFDDataSet::RunSelect(QSqlQuery &query) const
{
    const QString text = SelectText();
    if (text.trimmed().isEmpty())
        DatabaseError(SCommandTextEmpty().arg(Name()));
    TFDConnection *connection = CheckedConnection();
    query = QSqlQuery(connection->Database());
    PrepareQuery(query, text, SelectParams());
    connection->ExecPrepared(query);
    const QSqlRecord record = query.record();
    const QString table = UpdateTableName();
    // Without a known table, or with a name that is no plain identifier, the list stays empty and
    // the driver types every column.
    const auto catalogued = table.isEmpty() || !IsPlainSQLIdentifier(table, true)
                                ? std::vector<const TFDCatalogueColumn *>()
                                : connection->Catalogue().Columns(table);
    std::vector<TFDCatalogueColumn> columns;
    for (int i = 0; i < record.count(); ++i) {
        const auto known = std::find_if(catalogued.begin(), catalogued.end(), [&](const TFDCatalogueColumn *column) {
            return column->Name.compare(record.fieldName(i), Qt::CaseInsensitive) == 0;
        });
        TFDCatalogueColumn column = known != catalogued.end() ? **known : DriverColumn(record.field(i));
        // The match ignored case, so the catalogue's spelling is replaced by the one the result
        // uses.
        column.Name = record.fieldName(i);
        columns.push_back(std::move(column));
    }
    return columns;
}

// The store's fields follow the order of the columns, so a row built by NextRow fits it slot for
// slot.
std::unique_ptr<TClientDataStore> TFDDataSet::EmptyStore(const std::vector<TFDCatalogueColumn> &columns)
{
    std::vector<TCdsFieldInfo> infos;
    for (const TFDCatalogueColumn &column : columns)
        infos.push_back({column.Name, column.DataType, column.Size, column.Precision, TFieldAttributes()});
    return std::make_unique<TClientDataStore>(std::move(infos));
}

bool TFDDataSet::NextRow(QSqlQuery &query, const std::vector<TFDCatalogueColumn> &columns, QVector<QVariant> &row) const
{
    if (!query.next()) {
        // QSqlQuery::next answers false both at the end and on a failed fetch. The error tells
        // them apart, so a broken read is not taken for a shorter result.
        if (query.lastError().isValid())
            DatabaseError(DriverMessage(query.lastError()), this);
        return false;
    }
    // Needed for each row, because FetchRows takes the vector's contents away after loading.
    row.resize(qsizetype(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i)
        row[qsizetype(i)] = StoredValue(query.value(int(i)), columns[i]);
    return true;
}

// Reads the whole result into a new store and hands it over at the end, so a failure midway leaves
// the dataset without a half-filled one.
void TFDDataSet::FetchRows()
{
    QSqlQuery query;
    const std::vector<TFDCatalogueColumn> columns = RunSelect(query);
    auto store = EmptyStore(columns);
    QVector<QVariant> row;
    // The exchange passes the row on and leaves a fresh vector for the next.
    while (NextRow(query, columns, row))
        store->Load(std::exchange(row, QVector<QVariant>()));
    SetStore(std::move(store));
}

// Streams the result to the handler without collecting it: the store stays empty however many rows
// come. One vector is refilled for all rows, so a handler must not count on its contents after
// returning.
void TFDDataSet::OpenForwardOnly(const std::function<void()> &opened, const TFDRowHandler &eachRow)
{
    CheckInactive();
    QSqlQuery query;
    const std::vector<TFDCatalogueColumn> columns = RunSelect(query);
    // Must come before Open: InternalOpen finds a store and does not run the query a second time.
    SetStore(EmptyStore(columns));
    Open();
    if (opened)
        opened();
    QVector<QVariant> row;
    while (NextRow(query, columns, row))
        eachRow(row);
}

void TFDDataSet::InternalOpen()
{
    // A store already set, by OpenForwardOnly or otherwise, is used as it is.
    if (!Store())
        FetchRows();
    TClientDataSet::InternalOpen();
}

void TFDDataSet::InternalPost()
{
    // The base class comes first because ApplyChanges sends what the store lists as pending.
    // Without cached updates the change then goes to the database at once, and a refusal raises to
    // the caller.
    TClientDataSet::InternalPost();
    if (!m_cachedUpdates)
        ApplyChanges(0, true);
}

void TFDDataSet::InternalDelete()
{
    TClientDataSet::InternalDelete();
    if (!m_cachedUpdates)
        ApplyChanges(0, true);
}

int TFDDataSet::ApplyUpdates(int maxErrors)
{
    CheckBrowseMode();
    return ApplyChanges(maxErrors, false);
}

// Sends the pending changes and answers how many failed. With maxErrors 0 the loop ends at the
// first failure, with 2 at the third, and with a negative value it tries all of them. Reaching the
// limit does not undo anything: changes applied before it are committed and merged, the others
// stay pending. With raiseFirstError a failure leaves by exception instead, rolling back a
// transaction started here.
int TFDDataSet::ApplyChanges(int maxErrors, bool raiseFirstError)
{
    TClientDataStore *store = Store();
    if (!store || !store->HasChanges())
        return 0;
    const QString table = UpdateTableName();
    if (table.isEmpty())
        DatabaseError(SNoUpdateTable().arg(Name()));
    TFDConnection *connection = CheckedConnection();
    // Key fields set on the dataset, such as "ID;LINE", take precedence over the catalogue's
    // primary key.
    const QStringList keys = m_keyFields.isEmpty() ? connection->Catalogue().PrimaryKeyFields(table)
                                                   : m_keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (keys.isEmpty())
        DatabaseError(SNoKeyFields().arg(Name(), table));
    const TUpdateCommands commands = UpdateCommands(*store, table, keys);
    // Inside a caller's transaction nothing is committed or rolled back here; that stays with the
    // caller.
    const bool ownTransaction = !connection->InTransaction();
    if (ownTransaction)
        connection->StartTransaction();
    std::vector<qint32> applied;
    int errors = 0;
    try {
        for (const TClientDataStore::TPendingChange &change : store->PendingChanges()) {
            if (ApplyChange(*connection, commands, change, raiseFirstError)) {
                applied.push_back(change.Id);
                continue;
            }
            ++errors;
            if (maxErrors >= 0 && errors > maxErrors)
                break;
        }
        if (ownTransaction)
            connection->Commit();
    } catch (...) {
        // A lost connection has nothing left to roll back, and trying could hide the error being
        // rethrown.
        if (ownTransaction && connection->Connected())
            connection->Rollback();
        throw;
    }
    // Merged after the commit, so that a refused commit leaves every change pending in the store.
    store->MergeChanges(applied);
    StoreChanged();
    return errors;
}

// For a table T with the fields ID and NAME and the key ID this gives "INSERT INTO T (ID, NAME)
// VALUES (?, ?)", "UPDATE T SET ID = ?, NAME = ? WHERE ID = ?" and "DELETE FROM T WHERE ID = ?".
// All fields of the store are written, so each must be a column of the table.
TFDDataSet::TUpdateCommands TFDDataSet::UpdateCommands(const TClientDataStore &store, const QString &table,
                                                       const QStringList &keys) const
{
    // Names cannot be bound as parameters and go into the text itself, so the table, each field
    // and each key are checked first.
    CheckSQLIdentifier(table, true);
    TUpdateCommands commands;
    QStringList names;
    QStringList assignments;
    for (const TCdsFieldInfo &field : store.Fields()) {
        CheckSQLIdentifier(field.Name);
        names << field.Name;
        assignments << field.Name + QStringLiteral(" = ?");
        commands.FieldTypes.push_back(field.DataType);
    }
    for (const QString &key : keys) {
        CheckSQLIdentifier(key);
        // The slot later picks both the old value and its type, so a key field must be among the
        // fields selected.
        const int slot = store.SlotOf(key);
        if (slot < 0)
            DatabaseError(SFieldNotFound().arg(key), const_cast<TFDDataSet *>(this));
        commands.KeySlots.push_back(slot);
    }
    commands.Insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, names.join(QStringLiteral(", ")),
                               QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    commands.Update =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignments.join(QStringLiteral(", ")), Conditions(keys));
    commands.Delete = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, Conditions(keys));
    commands.Table = table;
    return commands;
}

bool TFDDataSet::ApplyChange(TFDConnection &connection, const TUpdateCommands &commands,
                             const TClientDataStore::TPendingChange &change, bool raiseError)
{
    QSqlQuery query(connection.Database());
    query.prepare(change.Kind == usInserted ? commands.Insert : change.Kind == usModified ? commands.Update : commands.Delete);
    // Runs on across both loops to follow the placeholders: in an UPDATE of two fields with one
    // key, positions 0 and 1 take the new values and 2 the old key. An insert must therefore carry
    // new values alone, a modification both sets, and a deletion old values alone.
    int position = 0;
    if (change.NewValues) {
        for (std::size_t i = 0; i < commands.FieldTypes.size(); ++i)
            query.bindValue(position++, BindValue((*change.NewValues)[qsizetype(i)], commands.FieldTypes[i]));
    }
    if (change.OldValues) {
        // The old key finds the row even when the change gives it a new key.
        for (const int slot : commands.KeySlots)
            query.bindValue(position++, BindValue((*change.OldValues)[slot], commands.FieldTypes[std::size_t(slot)]));
    }
    TFDErrorAction action = eaApplied;
    try {
        // The test that follows looks for exactly 0 rows; a driver that answers -1, for an unknown
        // count, passes it.
        connection.ExecPrepared(query);
        // A row that is gone, or whose key changed meanwhile, is not silently lost.
        if (change.Kind != usInserted && query.numRowsAffected() == 0)
            DatabaseError(SUpdateRowNotFound().arg(Name(), commands.Table));
    } catch (const EDatabaseError &error) {
        if (raiseError)
            throw;
        // The failure stands unless the handler sets the action to eaApplied; the change then
        // counts as applied, is merged and does not add to the errors.
        action = eaFail;
        if (OnUpdateError)
            OnUpdateError(this, error, change.Kind, action);
    }
    return action == eaApplied;
}

// --- TFDQuery

// The statement the driver prepared, with what it was prepared for.
struct TFDQuery::TPreparedStatement
{
    QSqlQuery Query;
    QString Text;
    // The change serial of the SQL lines when they were last compared; an equal serial spares
    // joining them.
    quint64 TextSerial = 0;
    QStringList Occurrences;
    // Becomes null when the connection is destroyed, so a new connection at the same address is
    // not taken for the old one.
    QPointer<TFDConnection> Connection;
    int SessionSerial = 0;
};

TFDQuery::TFDQuery(TComponent *owner) : TFDDataSet(owner)
{
}

// Defined here because TPreparedStatement is complete in this file, which destroying m_prepared
// requires.
TFDQuery::~TFDQuery() = default;

// The parameters are brought up to date when asked for, not when the SQL changes. An equal serial
// returns at once; a changed serial with the same text keeps the list untouched; a new text is
// parsed and takes over the values from the previous list. After changing the SQL, call this again
// before using a parameter obtained earlier.
TParams &TFDQuery::Params()
{
    if (m_sql.ChangeSerial() == m_parsedSerial)
        return m_params;
    const QString text = m_sql.Text();
    if (text != m_parsedText) {
        TParams previous;
        previous.Assign(m_params);
        m_params.ParseSQL(text, true);
        m_params.AssignValues(previous);
        m_parsedText = text;
    }
    m_parsedSerial = m_sql.ChangeSerial();
    return m_params;
}

QString TFDQuery::UpdateTableName() const
{
    const QString own = TFDDataSet::UpdateTableName();
    if (!own.isEmpty())
        return own;
    // The name must be followed by the end, a semicolon, WHERE, ORDER or GROUP. "SELECT ID FROM T
    // WHERE ID = 1" gives T, while "SELECT * FROM A JOIN B ON A.ID = B.ID" gives nothing, and
    // applying changes then needs a table name set on the dataset.
    static const QRegularExpression singleTable(
        QStringLiteral("^\\s*SELECT\\b.*?\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$.]*)\\s*(?:$|;|\\bWHERE\\b|\\bORDER\\b|\\bGROUP\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = singleTable.match(m_sql.Text());
    return match.hasMatch() ? match.captured(1) : QString();
}

void TFDQuery::Prepare()
{
    TFDConnection *connection = CheckedConnection();
    // A statement run once per row asks this every time: the lines are joined only when
    // they changed since.
    if (m_prepared && m_prepared->Connection == connection && m_prepared->SessionSerial == connection->SessionSerial()
        && (m_prepared->TextSerial == m_sql.ChangeSerial() || m_prepared->Text == m_sql.Text())) {
        // Notes the serial even when the texts were compared, so the next call is settled by the
        // numbers alone.
        m_prepared->TextSerial = m_sql.ChangeSerial();
        return;
    }
    const QString text = m_sql.Text();
    // The old statement is let go first, so a failed preparation keeps none.
    m_prepared.reset();
    if (text.trimmed().isEmpty())
        DatabaseError(SCommandTextEmpty().arg(Name()));
    auto prepared = std::make_unique<TPreparedStatement>();
    prepared->Query = QSqlQuery(connection->Database());
    prepared->Occurrences = PrepareStatement(prepared->Query, text, this);
    prepared->Text = text;
    prepared->TextSerial = m_sql.ChangeSerial();
    prepared->Connection = connection;
    prepared->SessionSerial = connection->SessionSerial();
    // Kept once it is complete; an exception above leaves no prepared statement.
    m_prepared = std::move(prepared);
}

void TFDQuery::Unprepare()
{
    m_prepared.reset();
}

void TFDQuery::ExecSQL()
{
    // A statement prepared earlier is reused, after Prepare has renewed it if the text, the
    // connection or the session changed. Otherwise the statement is prepared for this run and
    // dropped on return, so repeated runs gain from calling Prepare first.
    if (m_prepared) {
        Prepare();
        BindParams(m_prepared->Query, m_prepared->Occurrences, &Params(), this);
        m_prepared->Connection->ExecPrepared(m_prepared->Query);
        m_rowsAffected = m_prepared->Query.numRowsAffected();
        return;
    }
    const QString text = m_sql.Text();
    if (text.trimmed().isEmpty())
        DatabaseError(SCommandTextEmpty().arg(Name()));
    TFDConnection *connection = CheckedConnection();
    QSqlQuery query(connection->Database());
    PrepareQuery(query, text, &Params());
    connection->ExecPrepared(query);
    m_rowsAffected = query.numRowsAffected();
}

// Runs the statement with values given by position, bypassing Params, and leaves it prepared for
// the next call. A value is needed per occurrence, not per name: ":A, :B, :A" takes three.
void TFDQuery::ExecSQLValues(const QVariantList &Values, const std::vector<TFieldType> &Types)
{
    Prepare();
    QSqlQuery &query = m_prepared->Query;
    // The loop indexes the types and the bound values by the position in Values, so the three
    // counts must agree.
    Assert(m_prepared->Occurrences.size() == Values.size() && std::size_t(Values.size()) == Types.size(),
           QStringLiteral("A value and a type for each parameter of the statement"));
    QVariantList *bound = BoundInPlace(query, Values.size());
    for (qsizetype i = 0; i < Values.size(); ++i) {
        if (bound)
            (*bound)[i] = BindValue(Values[i], Types[std::size_t(i)]);
        else
            query.bindValue(int(i), BindValue(Values[i], Types[std::size_t(i)]));
    }
    m_prepared->Connection->ExecPrepared(query);
    m_rowsAffected = query.numRowsAffected();
}

// --- TFDTable

TFDTable::TFDTable(TComponent *owner) : TFDDataSet(owner)
{
}

void TFDTable::SetTableName(const QString &name)
{
    if (!name.isEmpty())
        CheckSQLIdentifier(name, true);
    CheckInactive();
    m_tableName = name;
    // The definitions belong to the former table, so they are marked for renewal.
    FieldDefs().SetUpdated(false);
}

QString TFDTable::SelectText() const
{
    // Checked again because SetTableName lets an empty name through.
    CheckSQLIdentifier(m_tableName, true);
    return QStringLiteral("SELECT * FROM ") + m_tableName;
}

// Before the table is opened, the definitions come from the catalogue without running the SELECT;
// once there is a store, the base class supplies them.
void TFDTable::InternalInitFieldDefs()
{
    if (Store()) {
        TFDDataSet::InternalInitFieldDefs();
        return;
    }
    CheckSQLIdentifier(m_tableName, true);
    TFDConnection *connection = CheckedConnection();
    FieldDefs().Clear();
    for (const TFDCatalogueColumn *column : connection->Catalogue().Columns(m_tableName))
        AddCatalogueFieldDef(FieldDefs(), *column);
}
