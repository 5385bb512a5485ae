/*
 * Runs prepared statements through Firebird's C client library on an attachment borrowed from an
 * open QtSql connection. A transaction takes that attachment's handle, a statement is prepared in
 * it and described once, and both descriptions point into buffers that later runs use again.
 * Values flow from variants through Bind into the parameter buffer, Execute runs the statement,
 * and answers arrive in the column buffer, at once or by Fetch. Digests read the same two buffers
 * as they stand. The transaction object must stay alive while its statements bind or run.
 */
#include "FirebirdStatement.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "FDConnection.h"
#include "FirebirdStatus.h"
#include "FmtBcd.h"
#include "Variants.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A failed call raises the database's message, its lines joined as the QtSql driver joins
// them.
void Check(const ISC_STATUS *status)
{
    if (FirebirdFailed(status))
        DatabaseError(FirebirdStatusMessage(status, QStringLiteral(" - ")));
}

// The attachment of the QtSql connection, or none when its driver is not Firebird's.
isc_db_handle AttachmentOf(TFDConnection &Connection)
{
    if (Connection.DriverKind() != dkFirebird || !Connection.Connected())
        return 0;
    const QSqlDatabase database = Connection.Database();
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // An invalid variant, left by a missing driver or handle, fails this test as well, so 0 is the
    // one answer for no attachment.
    if (handle.metaType() != QMetaType::fromType<isc_db_handle>())
        return 0;
    return handle.value<isc_db_handle>();
}

// The message the engine gives for a value longer than its parameter.
[[noreturn]] void TooLong(qsizetype Length, int Limit)
{
    DatabaseError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation - string right "
                                 "truncation - expected length %1, actual %2")
                      .arg(Limit)
                      .arg(Length));
}

[[noreturn]] void NumericOverflow()
{
    DatabaseError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation - numeric value is "
                                 "out of range"));
}

[[noreturn]] void NotANumber(const QVariant &Value)
{
    DatabaseError(QStringLiteral("conversion error from string \"%1\"").arg(Value.toString()));
}

// The value as an integer scaled by ten to the scale's digits, rounded half away from zero.
qint64 ScaledInteger(const QVariant &Value, int Scale)
{
    // Signed integers and booleans without decimals need no text. Other values, unsigned ones
    // among them, go the long way, where rounding and range are seen to.
    if (Scale == 0) {
        switch (Value.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Char:
        case QMetaType::SChar: case QMetaType::Long: case QMetaType::Bool:
            return Value.toLongLong();
        default:
            break;
        }
    }
    QString text;
    if (!TryBcdTextOf(Value, text))
        NotANumber(Value);
    // With scale 2, -123.456 becomes "-123.46", is split into "123" and "46", gathered as 12346
    // and answered as -12346.
    text = RoundBcdText(text, Scale);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = text.mid(negative ? 1 : 0, point < 0 ? -1 : point - (negative ? 1 : 0));
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Missing decimals are filled with zeros: 12.5 at scale 2 has the fraction "5", made "50", so
    // the digits read 1250.
    fraction += QString(Scale - fraction.size(), QLatin1Char('0'));
    quint64 magnitude = 0;
    for (const QChar digit : whole + fraction) {
        // Tested before multiplying, since unsigned arithmetic wraps without notice: up to this
        // bound, ten times the magnitude plus a digit of 9 still fits.
        if (magnitude > (std::numeric_limits<quint64>::max() - 9) / 10)
            NumericOverflow();
        magnitude = magnitude * 10 + quint64(digit.unicode() - u'0');
    }
    // A negative number reaches one further than a positive one: 9223372036854775808 is allowed
    // only with a minus sign.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        NumericOverflow();
    // Negated while unsigned, because the lowest qint64 has no positive counterpart.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The scaled value must fit the parameter's own width, or the cast would cut it: 327.68 for a
// two-byte parameter of scale 2 is 32768, one past the largest, and raises the overflow.
template <typename T>
void StoreInteger(char *Data, qint64 Value)
{
    if (Value < std::numeric_limits<T>::min() || Value > std::numeric_limits<T>::max())
        NumericOverflow();
    const T stored = T(Value);
    std::memcpy(Data, &stored, sizeof stored);
}

template <typename T>
void Store(char *Data, T Value)
{
    std::memcpy(Data, &Value, sizeof Value);
}

double FloatOf(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::Double)
        return Value.toDouble();
    QString text;
    if (!TryBcdTextOf(Value, text))
        NotANumber(Value);
    return BcdTextToDouble(text);
}

// A moment as the engine keeps it: days since 17 November 1858 and tenths of a millisecond.
ISC_DATE EngineDate(const QDate &Date)
{
    // Julian day 2400001 is the engine's day 0, so 18 November 1858 gives 1 and days before the
    // start give negative numbers.
    return ISC_DATE(Date.toJulianDay() - 2400001);
}

// Half past midnight is 1800000 milliseconds and so 18000000 units.
ISC_TIME EngineTime(const QTime &Time)
{
    return ISC_TIME(Time.msecsSinceStartOfDay()) * 10;
}

// Brings a value to one form before its date and time parts are taken; a date alone stands for the
// first moment of its day.
TDateTime MomentOf(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::QDateTime)
        return QDateTimeToDateTime(Value.toDateTime());
    if (Value.typeId() == QMetaType::QDate)
        return QDateTimeToDateTime(Value.toDate().startOfDay());
    return VarToDateTime(Value);
}

// A byte array passes untouched, as recoding would spoil binary data; any other value gives its
// text in UTF-8.
QByteArray BytesOf(const QVariant &Value)
{
    return Value.typeId() == QMetaType::QByteArray ? Value.toByteArray() : Value.toString().toUtf8();
}

// A varying text of at most Limit bytes: its length, then its bytes. A text is written in
// UTF-8 straight into the buffer when even its longest encoding fits there, as nearly every
// one of a load does.
void StoreText(char *Data, int Limit, const QVariant &Value)
{
    char *const text = Data + sizeof(ISC_USHORT);
    if (Value.typeId() == QMetaType::QString) {
        const QString &string = *static_cast<const QString *>(Value.constData());
        QStringEncoder encoder(QStringEncoder::Utf8);
        // This is a worst-case bound, so failing it does not mean the text is too long: twenty
        // ASCII letters for a 30-byte parameter fail here and pass below, where their 20 encoded
        // bytes are counted.
        if (encoder.requiredSpace(string.size()) <= Limit) {
            const qsizetype length = encoder.appendToBuffer(text, string) - text;
            Store(Data, ISC_USHORT(length));
            return;
        }
    }
    const QByteArray bytes = BytesOf(Value);
    // The limit counts bytes, not characters, and is tested before the copy, which would otherwise
    // run into the next value's place.
    if (bytes.size() > Limit)
        TooLong(bytes.size(), Limit);
    Store(Data, ISC_USHORT(bytes.size()));
    std::memcpy(text, bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

// --- TFirebirdTransaction

bool TFirebirdTransaction::Available(TFDConnection &Connection)
{
    return AttachmentOf(Connection) != 0;
}

TFirebirdTransaction::TFirebirdTransaction(TFDConnection &Connection, bool AutoUndo)
    : FDatabase(AttachmentOf(Connection))
{
    if (!FDatabase)
        DatabaseError(QStringLiteral("The connection is not open on a Firebird database"));
    QByteArray parameters;
    for (const char item : {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait})
        parameters.append(item);
    if (!AutoUndo)
        parameters.append(char(isc_tpb_no_auto_undo));
    ISC_STATUS_ARRAY status;
    isc_db_handle database = FDatabase;
    isc_tr_handle transaction = 0;
    isc_start_transaction(status, &transaction, 1, &database, ISC_USHORT(parameters.size()), parameters.constData());
    Check(status);
    // Kept only once the start has succeeded; Commit and the destructor go by this handle.
    FHandle = transaction;
}

TFirebirdTransaction::~TFirebirdTransaction()
{
    if (FHandle) {
        ISC_STATUS_ARRAY status;
        isc_tr_handle transaction = FHandle;
        // A transaction whose connection went away is gone with it: nothing to report.
        isc_rollback_transaction(status, &transaction);
    }
}

void TFirebirdTransaction::Commit()
{
    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = FHandle;
    isc_commit_transaction(status, &transaction);
    // The client library zeroes the handle when the commit succeeds. Storing it before the check
    // lets the destructor skip a finished transaction and still roll back one whose commit failed.
    FHandle = transaction;
    Check(status);
}

void TFirebirdTransaction::ExecSQL(const QString &Text)
{
    ISC_STATUS_ARRAY status;
    isc_db_handle database = FDatabase;
    isc_tr_handle transaction = FHandle;
    const QByteArray text = Text.toUtf8();
    // A length of 0 makes the library read the text up to its terminating zero, which QByteArray
    // supplies.
    isc_dsql_execute_immediate(status, &database, &transaction, 0, text.constData(), SQL_DIALECT_V6, nullptr);
    Check(status);
}

// --- TFirebirdStatement

// The descriptions of a statement's parameters or of its columns, and the buffers their
// values are written to or read from.
struct TFirebirdStatement::TDescriptor
{
    // The byte length is turned into whole XSQLVAR elements, with one more to cover the remainder
    // of the division. Even a statement without values gets room for one entry.
    explicit TDescriptor(int Count) : Area(XSQLDA_LENGTH(std::max(Count, 1)) / sizeof(XSQLVAR) + 1)
    {
        Descriptor()->version = SQLDA_VERSION1;
        Descriptor()->sqln = ISC_SHORT(std::max(Count, 1));
    }
    XSQLDA *Descriptor() { return reinterpret_cast<XSQLDA *>(Area.data()); }
    XSQLVAR &Var(int Index) { return Descriptor()->sqlvar[Index]; }
    int Count() const { return int(Types.size()); }

    // The descriptor's storage, aligned for it.
    std::vector<XSQLVAR> Area;
    // The variables' sqldata and sqlind point into Data and Nulls, so neither vector may be
    // resized once Describe has set them.
    std::vector<char> Data;
    std::vector<ISC_SHORT> Nulls;
    // The type the engine described for each value, before a parameter's text was made
    // varying.
    std::vector<int> Types;
};

namespace {

using TDescribe = ISC_STATUS (*)(ISC_STATUS *, isc_stmt_handle *, unsigned short, XSQLDA *);

// Describes the statement's parameters or columns and gives each value its place in one
// buffer, eight-byte aligned. A parameter's text goes as a varying text of the parameter's
// length, so that no value is padded; a column is read as the engine describes it. The
// descriptor's type is given by the statement, whose own type it is.
template <typename TDescriptor>
std::unique_ptr<TDescriptor> Describe(isc_stmt_handle Statement, TDescribe Call, bool Parameters)
{
    ISC_STATUS_ARRAY status;
    auto descriptor = std::make_unique<TDescriptor>(1);
    Call(status, &Statement, SQLDA_VERSION1, descriptor->Descriptor());
    Check(status);
    const int count = descriptor->Descriptor()->sqld;
    // The first call has room for one entry, and sqld tells how many there are: with three values,
    // 3 exceeds 1 and a descriptor of three entries is filled by a second call.
    if (count > descriptor->Descriptor()->sqln) {
        descriptor = std::make_unique<TDescriptor>(count);
        Call(status, &Statement, SQLDA_VERSION1, descriptor->Descriptor());
        Check(status);
    }
    std::vector<std::size_t> offsets;
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        XSQLVAR &var = descriptor->Var(i);
        // The lowest bit of sqltype only says whether nulls are allowed, so it is cleared before
        // types are compared.
        const int type = var.sqltype & ~1;
        descriptor->Types.push_back(type);
        std::size_t length = std::size_t(var.sqllen);
        if (type == SQL_VARYING || (Parameters && type == SQL_TEXT)) {
            var.sqltype = SQL_VARYING;
            length = std::size_t(var.sqllen) + sizeof(ISC_USHORT);
        }
        // Marked as nullable whatever the engine described, so that the indicator in sqlind counts
        // for every value.
        var.sqltype = ISC_SHORT(var.sqltype | 1);
        offsets.push_back(size);
        // Each place is rounded up to a multiple of eight: a varying text of 10 bytes takes 12
        // with its length and gets 16, a four-byte integer gets 8.
        size += (std::max<std::size_t>(length, 1) + 7) & ~std::size_t(7);
    }
    descriptor->Data.resize(std::max<std::size_t>(size, 1));
    descriptor->Nulls.resize(std::size_t(count));
    // Pointers wait for a second pass, since the buffer is sized only when all lengths are known
    // and resizing may move it.
    for (int i = 0; i < count; ++i) {
        descriptor->Var(i).sqldata = descriptor->Data.data() + offsets[std::size_t(i)];
        descriptor->Var(i).sqlind = &descriptor->Nulls[std::size_t(i)];
    }
    return descriptor;
}

// Whether the prepared statement is a select, which opens a cursor, rather than one that
// runs once and may give back a row of values.
bool IsSelect(isc_stmt_handle Statement)
{
    ISC_STATUS_ARRAY status;
    const char items[] = {isc_info_sql_stmt_type};
    char answer[16];
    isc_dsql_sql_info(status, &Statement, sizeof items, items, sizeof answer, answer);
    Check(status);
    if (answer[0] != isc_info_sql_stmt_type)
        return false;
    // The answer is an item byte, a two-byte length with its low byte first, then the number: a
    // length of 4 puts the type in bytes 3 to 6.
    const auto length = short(isc_vax_integer(answer + 1, 2));
    return isc_vax_integer(answer + 3, length) == isc_info_sql_stmt_select;
}

} // namespace

TFirebirdStatement::TFirebirdStatement(TFirebirdTransaction &Transaction, const QString &Text)
    : FTransaction(Transaction)
{
    ISC_STATUS_ARRAY status;
    isc_db_handle database = FTransaction.FDatabase;
    isc_stmt_handle statement = 0;
    isc_dsql_allocate_statement(status, &database, &statement);
    Check(status);
    FHandle = statement;
    isc_tr_handle transaction = FTransaction.FHandle;
    const QByteArray text = Text.toUtf8();
    isc_dsql_prepare(status, &transaction, &statement, 0, text.constData(), SQL_DIALECT_V6, nullptr);
    Check(status);
    FParameters = Describe<TDescriptor>(statement, isc_dsql_describe_bind, true);
    FColumns = Describe<TDescriptor>(statement, isc_dsql_describe, false);
    // Columns alone do not make a select, as a RETURNING clause gives them too. Without columns
    // the engine is not asked.
    FSelect = FColumns->Count() > 0 && IsSelect(statement);
}

TFirebirdStatement::~TFirebirdStatement()
{
    if (FHandle) {
        ISC_STATUS_ARRAY status;
        isc_stmt_handle statement = FHandle;
        // Dropping frees the statement together with an open cursor. The status is left unread
        // because a destructor must not raise.
        isc_dsql_free_statement(status, &statement, DSQL_drop);
    }
}

int TFirebirdStatement::ParamCount() const
{
    return FParameters->Count();
}

namespace {

// Writes a blob of the transaction and answers its id.
ISC_QUAD WriteBlob(isc_db_handle Database, isc_tr_handle Transaction, const QByteArray &Bytes)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(status, &Database, &Transaction, &blob, &id, 0, nullptr);
    Check(status);
    constexpr qsizetype Segment = 32768;
    // A segment's length travels in 16 bits, so the bytes are cut up: 70000 go as 32768, 32768 and
    // 4464. An empty value writes no segment and yields an empty blob, not a null.
    for (qsizetype at = 0; at < Bytes.size(); at += Segment) {
        const auto length = ISC_USHORT(std::min(Segment, Bytes.size() - at));
        if (isc_put_segment(status, &blob, length, Bytes.constData() + at)) {
            // Cancelling fills a status of its own, so that the check below still reports why the
            // write failed.
            ISC_STATUS_ARRAY cancelStatus;
            isc_cancel_blob(cancelStatus, &blob);
            Check(status);
        }
    }
    isc_close_blob(status, &blob);
    Check(status);
    return id;
}

} // namespace

// Values and Types must each hold ParamCount() entries. Places are overwritten in order, so when a
// value is refused, those before it have already been replaced.
void TFirebirdStatement::Bind(const QVariant *Values, const TFieldType *Types)
{
    TDescriptor &parameters = *FParameters;
    for (int i = 0; i < ParamCount(); ++i) {
        const QVariant &value = Values[i];
        XSQLVAR &var = parameters.Var(i);
        // A date field's zero is no date, as the connection's own binding takes it.
        const bool null = VarIsNull(value) || VarIsEmpty(value) || (Types[i] == ftDate && VarToDateTime(value) == 0);
        // A null sets only the indicator; its place keeps the bytes of an earlier binding, which
        // the digest passes over.
        parameters.Nulls[std::size_t(i)] = null ? -1 : 0;
        if (null)
            continue;
        char *data = var.sqldata;
        // Goes by the type the engine described, since sqltype now says varying for a CHAR
        // parameter too.
        switch (parameters.Types[std::size_t(i)]) {
        case SQL_TEXT: case SQL_VARYING:
            StoreText(data, var.sqllen, value);
            break;
        // The engine gives decimals as a negative scale: a sqlscale of -2 asks for two, and 12.5
        // is stored as 1250.
        case SQL_SHORT: StoreInteger<ISC_SHORT>(data, ScaledInteger(value, -var.sqlscale)); break;
        case SQL_LONG: StoreInteger<ISC_LONG>(data, ScaledInteger(value, -var.sqlscale)); break;
        case SQL_INT64: Store(data, ISC_INT64(ScaledInteger(value, -var.sqlscale))); break;
        case SQL_FLOAT: Store(data, float(FloatOf(value))); break;
        case SQL_DOUBLE: case SQL_D_FLOAT: Store(data, FloatOf(value)); break;
        case SQL_BOOLEAN: Store(data, FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE)); break;
        case SQL_TYPE_DATE: Store(data, EngineDate(DateTimeToQDate(MomentOf(value)))); break;
        case SQL_TYPE_TIME: Store(data, EngineTime(DateTimeToQTime(MomentOf(value)))); break;
        case SQL_TIMESTAMP: {
            const TDateTime moment = MomentOf(value);
            Store(data, ISC_TIMESTAMP{EngineDate(DateTimeToQDate(moment)), EngineTime(DateTimeToQTime(moment))});
            break;
        }
        // Each binding writes a new blob, even when the statement is not run afterwards; the
        // buffer holds only its id.
        case SQL_BLOB:
            Store(data, WriteBlob(FTransaction.FDatabase, FTransaction.FHandle, BytesOf(value)));
            break;
        default:
            DatabaseError(QStringLiteral("The type %1 of parameter %2 cannot be given a value")
                              .arg(parameters.Types[std::size_t(i)])
                              .arg(i + 1));
        }
    }
}

void TFirebirdStatement::Execute(const QVariant *Values, const TFieldType *Types)
{
    // Binding comes first, so a refused value raises before the earlier cursor is closed or
    // anything runs. Closing must follow, as a statement cannot be executed again while its cursor
    // is open.
    Bind(Values, Types);
    Close();
    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = FTransaction.FHandle;
    isc_stmt_handle statement = FHandle;
    // A statement that gives back values has them in its columns at once; a select's rows
    // are fetched.
    XSQLDA *answer = FColumns->Count() > 0 && !FSelect ? FColumns->Descriptor() : nullptr;
    isc_dsql_execute2(status, &transaction, &statement, SQLDA_VERSION1, FParameters->Descriptor(), answer);
    Check(status);
    // Reached only after a successful execution, so a failed select leaves no cursor to fetch
    // from.
    FCursorOpen = FSelect;
}

void TFirebirdStatement::Close()
{
    if (!FCursorOpen)
        return;
    ISC_STATUS_ARRAY status;
    isc_stmt_handle statement = FHandle;
    isc_dsql_free_statement(status, &statement, DSQL_close);
    // Cleared before the check, so a failed close is reported once and not tried again by the next
    // Execute.
    FCursorOpen = false;
    Check(status);
}

int TFirebirdStatement::ColumnCount() const
{
    return FColumns->Count();
}

// Each row overwrites the one before it in the column buffer, so its values must be read before
// the next call.
bool TFirebirdStatement::Fetch()
{
    if (!FCursorOpen)
        return false;
    ISC_STATUS_ARRAY status;
    isc_stmt_handle statement = FHandle;
    const ISC_STATUS result = isc_dsql_fetch(status, &statement, SQLDA_VERSION1, FColumns->Descriptor());
    // The library answers 100 past the last row, which is no error. The cursor is closed at once,
    // and further calls return false.
    if (result == 100) {
        Close();
        return false;
    }
    Check(status);
    return true;
}

// Copies the bytes out, so the result outlasts the next Fetch. An empty text gives an empty array,
// distinct from the null one.
QByteArray TFirebirdStatement::ColumnBytes(int Index) const
{
    TDescriptor &columns = *FColumns;
    const XSQLVAR &var = columns.Var(Index);
    if (columns.Nulls[std::size_t(Index)] < 0)
        return {};
    if ((var.sqltype & ~1) == SQL_VARYING) {
        ISC_USHORT length = 0;
        std::memcpy(&length, var.sqldata, sizeof length);
        return QByteArray(var.sqldata + sizeof length, length);
    }
    return QByteArray(var.sqldata, var.sqllen);
}

qint64 TFirebirdStatement::ColumnInteger(int Index) const
{
    TDescriptor &columns = *FColumns;
    const XSQLVAR &var = columns.Var(Index);
    if (columns.Nulls[std::size_t(Index)] < 0)
        return 0;
    switch (columns.Types[std::size_t(Index)]) {
    case SQL_SHORT: { ISC_SHORT value; std::memcpy(&value, var.sqldata, sizeof value); return value; }
    case SQL_LONG: { ISC_LONG value; std::memcpy(&value, var.sqldata, sizeof value); return value; }
    case SQL_INT64: { ISC_INT64 value; std::memcpy(&value, var.sqldata, sizeof value); return value; }
    default:
        DatabaseError(QStringLiteral("Column %1 does not hold a whole number").arg(Index + 1));
    }
}

bool TFirebirdStatement::ParametersMatchColumns(const TFirebirdStatement &Other, int FromColumn) const
{
    TDescriptor &parameters = *FParameters;
    TDescriptor &columns = *Other.FColumns;
    // With FromColumn 2, five columns suit three parameters, and parameter 0 is set against column
    // 2.
    if (columns.Count() - FromColumn != parameters.Count())
        return false;
    for (int i = 0; i < parameters.Count(); ++i) {
        const int type = parameters.Types[std::size_t(i)];
        const XSQLVAR &parameter = parameters.Var(i);
        const XSQLVAR &column = columns.Var(FromColumn + i);
        // Described types are compared, since a CHAR parameter is sent as varying while its column
        // stays fixed. The scale must agree because it changes the bytes: 12.5 is 125 at one
        // decimal and 1250 at two. A blob's place holds an id, not its content.
        if (type == SQL_BLOB || type == SQL_ARRAY || type != columns.Types[std::size_t(FromColumn + i)]
            || parameter.sqllen != column.sqllen || parameter.sqlscale != column.sqlscale
            || parameter.sqlsubtype != column.sqlsubtype)
            return false;
    }
    return true;
}

namespace {

// The length of a fixed-length text without the padding the engine gives it: zeros for
// octets, blanks for any other character set.
std::size_t UnpaddedLength(const XSQLVAR &Var, const char *Data, std::size_t Length)
{
    // The low byte of a text's sqlsubtype is its character set. "ab" in a blank-padded column of
    // five bytes shrinks from 5 to 2, and a text of nothing but padding to 0.
    constexpr int Octets = 1;
    const char padding = (Var.sqlsubtype & 0xFF) == Octets ? '\0' : ' ';
    while (Length > 0 && Data[Length - 1] == padding)
        --Length;
    return Length;
}

// Adds a value of the described type to a digest: a null as a mark alone, a text as its
// length and bytes (a fixed-length one without its padding, which a parameter's lacks), any
// other value as its bytes.
void AddValue(TValueDigester &Digester, const XSQLVAR &Var, int Type, bool Null)
{
    // The mark keeps a null apart from an empty text, which adds a 1 and a length of 0.
    if (Null) {
        Digester.AddByte(0);
        return;
    }
    Digester.AddByte(1);
    const char *data = Var.sqldata;
    std::size_t length = std::size_t(Var.sqllen);
    const bool varying = (Var.sqltype & ~1) == SQL_VARYING;
    if (varying) {
        ISC_USHORT stored = 0;
        std::memcpy(&stored, data, sizeof stored);
        data += sizeof stored;
        length = stored;
    }
    // Both sides are trimmed alike: a CHAR parameter bound as "ab" and its column read as "ab"
    // with three blanks both add the length 2 and the same two bytes.
    if (Type == SQL_TEXT)
        length = UnpaddedLength(Var, data, length);
    // The length fixes where a text ends, so that bytes inside it cannot pass for the mark of the
    // next value. Other types have a fixed size and need none.
    if (varying || Type == SQL_TEXT) {
        const auto stored = ISC_USHORT(length);
        Digester.Add(&stored, sizeof stored);
    }
    Digester.Add(data, length);
}

} // namespace

// Clears the caller's digester first, so one can serve many rows. A Bind beforehand is enough;
// nothing need be executed.
TValueDigest TFirebirdStatement::ParameterDigest(TValueDigester &Digester) const
{
    TDescriptor &parameters = *FParameters;
    Digester.Clear();
    for (int i = 0; i < parameters.Count(); ++i)
        AddValue(Digester, parameters.Var(i), parameters.Types[std::size_t(i)], parameters.Nulls[std::size_t(i)] < 0);
    return Digester.Digest();
}

TValueDigest TFirebirdStatement::ColumnDigest(int FromColumn, TValueDigester &Digester) const
{
    TDescriptor &columns = *FColumns;
    Digester.Clear();
    for (int i = FromColumn; i < columns.Count(); ++i)
        AddValue(Digester, columns.Var(i), columns.Types[std::size_t(i)], columns.Nulls[std::size_t(i)] < 0);
    return Digester.Digest();
}

int TFirebirdStatement::RowsAffected()
{
    ISC_STATUS_ARRAY status;
    isc_stmt_handle statement = FHandle;
    const char items[] = {isc_info_sql_records};
    char answer[64];
    isc_dsql_sql_info(status, &statement, sizeof items, items, sizeof answer, answer);
    Check(status);
    // An answer of -1 means that the engine gave no counts, unlike 0 for no rows.
    if (answer[0] != isc_info_sql_records)
        return -1;
    int rows = 0;
    // After the item byte and a two-byte total length come the counters, each an item byte, a
    // two-byte length and a number. Other counters are stepped over: 2 inserted, 3 updated and 9
    // selected rows give 5.
    const char *at = answer + 3;
    const char *const end = answer + sizeof answer;
    while (at < end && *at != isc_info_end) {
        const char item = *at++;
        const auto length = short(isc_vax_integer(at, 2));
        at += 2;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            rows += int(isc_vax_integer(at, length));
        at += length;
    }
    return rows;
}
