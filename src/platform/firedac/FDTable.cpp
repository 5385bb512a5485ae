/*
 * Reads a whole Firebird table into memory when the dataset opens and serves its records from
 * there. ReadRows runs the select, derives the field definitions from the driver's record and the
 * system tables, and converts the values to the form their fields keep. Navigation then moves
 * m_cursor over m_rows, and FillBuffer copies a row into a record buffer without asking the
 * database again. Opening needs a plain table name and a connection that is already connected.
 */
#include "FDTable.h"

#include "DBConsts.h"
#include "DateUtils.h"
#include "FDConnection.h"
#include "FDIdentifiers.h"
#include "FieldDefs.h"
#include "Variants.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstring>

namespace {

// The Firebird column kinds as the driver reports them in QSqlField::typeID.
enum TFirebirdType {
    fbVarying = 448, fbText = 452, fbDouble = 480, fbFloat = 482, fbLong = 496, fbShort = 500,
    fbTimeStamp = 510, fbBlob = 520, fbTime = 560, fbDate = 570, fbInt64 = 580, fbBoolean = 32764
};

struct TColumnInfo
{
    TFieldType DataType = ftUnknown;
    int Size = 0;
};

// What the driver does not tell of a column: the length of a text in characters (the
// driver counts bytes) and whether a blob holds text.
struct TCatalogueColumn
{
    int CharacterLength = 0;
    bool TextBlob = false;
};

constexpr int CatalogueBlobType = 261;

// Reads the details from the system tables, keyed by column name. TRIM removes the blank padding
// of catalogue names, without which a lookup by the driver's field name would miss. If the query
// fails the map is empty, and ColumnInfo relies on what the driver reports.
QHash<QString, TCatalogueColumn> CatalogueColumns(const QSqlDatabase &database, const QString &tableName)
{
    QHash<QString, TCatalogueColumn> columns;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // The name is a plain identifier (checked before), stored in upper case.
    const QString statement = QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$CHARACTER_LENGTH "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = '%1'").arg(tableName.toUpper());
    if (!query.exec(statement))
        return columns;
    while (query.next()) {
        TCatalogueColumn column;
        column.CharacterLength = query.value(3).toInt();
        column.TextBlob = query.value(1).toInt() == CatalogueBlobType && query.value(2).toInt() == 1;
        columns.insert(query.value(0).toString(), column);
    }
    return columns;
}

TColumnInfo ColumnInfo(const QSqlField &column, const TCatalogueColumn &catalogue)
{
    // Firebird sets the lowest bit of a type code when the column may be null. Clearing it lets
    // both 448 and 449 match fbVarying.
    const int nativeType = column.typeID() & ~1;
    // Tested before the driver's type, since a text blob reported as a byte array would otherwise
    // become ftBlob.
    if (catalogue.TextBlob)
        return {ftMemo, 0};
    switch (column.metaType().id()) {
    case QMetaType::Int:
        return {nativeType == fbShort ? ftSmallint : ftInteger, 0};
    case QMetaType::LongLong:
        return {ftLargeint, 0};
    case QMetaType::Double:
        return {ftFloat, 0};
    case QMetaType::Bool:
        return {ftBoolean, 0};
    case QMetaType::QDate:
        return {ftDate, 0};
    case QMetaType::QTime:
        return {ftTime, 0};
    case QMetaType::QDateTime:
        return {ftDateTime, 0};
    case QMetaType::QByteArray:
        return {ftBlob, 0};
    case QMetaType::QString:
        if (nativeType == fbBlob)
            return {ftMemo, 0};
        // The catalogue's length wins because it counts characters: a VARCHAR(10) in UTF8 can take
        // 40 bytes but gets size 10. The driver's length is the fallback, and the size is at least
        // 1 even if that length is unknown.
        return {nativeType == fbText ? ftFixedChar : ftString,
                std::max(1, catalogue.CharacterLength > 0 ? catalogue.CharacterLength : column.length())};
    default:
        return {ftVariant, 0};
    }
}

// A driver value as the field of that type keeps it.
QVariant StoredValue(const QVariant &value, TFieldType type, int size)
{
    // A null that still carries a type becomes a plain empty QVariant, so fields of every type see
    // the same null.
    if (value.isNull() || !value.isValid())
        return QVariant();
    // The type is the one ColumnInfo chose, so values and field definitions agree. For fixed texts
    // the size cuts the padding: "AB" in a CHAR(3) that arrives 12 characters wide is kept as "AB"
    // and one blank.
    switch (type) {
    case ftSmallint: case ftInteger: return value.toInt();
    case ftLargeint: return value.toLongLong();
    case ftFloat: return value.toDouble();
    case ftBoolean: return value.toBool();
    case ftDate: return VarFromDateTime(QDateToDateTime(value.toDate()));
    case ftTime: return VarFromDateTime(QTimeToDateTime(value.toTime()));
    case ftDateTime: return VarFromDateTime(QDateTimeToDateTime(value.toDateTime()));
    case ftBlob: return value.toByteArray();
    case ftMemo:
        return value.metaType().id() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(value.toByteArray()))
                                                              : QVariant(value.toString());
    case ftString: return value.toString();
    // The driver pads fixed texts to their length in bytes.
    case ftFixedChar: return value.toString().left(size);
    default: return value;
    }
}

// A bookmark is the raw bytes of the zero-based row index, so it means something only for the rows
// now loaded.
TBookmark RowBookmark(qint32 index)
{
    return TBookmark(reinterpret_cast<const char *>(&index), sizeof index);
}

qint32 RowOfBookmark(const TBookmark &bookmark)
{
    qint32 index = -1;
    if (bookmark.size() == sizeof index)
        std::memcpy(&index, bookmark.constData(), sizeof index);
    return index;
}

} // namespace

TFDTable::TFDTable(TComponent *owner) : TDataSet(owner)
{
    BookmarkSize = int(sizeof(qint32));
}

TFDTable::~TFDTable()
{
    // Closing here, while the object is still a TFDTable, lets the virtual InternalClose run; from
    // a base destructor the call would not reach it.
    try {
        Close();
    } catch (const Exception &) {
        // Closing a read-only table discards rows only.
    }
}

void TFDTable::SetTableName(const QString &name)
{
    // An empty name is accepted to clear the property, but ReadRows refuses it on opening.
    if (!name.isEmpty())
        CheckSQLIdentifier(name);
    CheckInactive();
    m_tableName = name;
}

void TFDTable::SetConnection(TFDConnection *connection)
{
    CheckInactive();
    m_connection = connection;
}

void TFDTable::ReadRows()
{
    CheckSQLIdentifier(m_tableName);
    if (!m_connection || !m_connection->Connected())
        DatabaseError(SDataSetClosed(), this);
    const QSqlDatabase database = m_connection->Database();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM ") + m_tableName))
        DatabaseError(query.lastError().text(), this);
    const QSqlRecord record = query.record();
    const QHash<QString, TCatalogueColumn> catalogue = CatalogueColumns(database, m_tableName);
    // The definitions are rebuilt at each opening, so they follow a table altered in the meantime.
    // Field numbers count from 1, while the row vectors are indexed from 0.
    FieldDefs().Clear();
    std::vector<TColumnInfo> columns;
    for (int i = 0; i < record.count(); ++i) {
        const TColumnInfo info = ColumnInfo(record.field(i), catalogue.value(record.fieldName(i)));
        TFieldDef *def = FieldDefs().AddFieldDef();
        def->SetName(record.fieldName(i));
        def->SetDataType(info.DataType);
        def->SetSize(info.Size);
        def->SetFieldNo(i + 1);
        columns.push_back(info);
    }
    m_rows.clear();
    while (query.next()) {
        QVector<QVariant> row(record.count());
        for (int i = 0; i < record.count(); ++i)
            row[i] = StoredValue(query.value(i), columns[std::size_t(i)].DataType, columns[std::size_t(i)].Size);
        m_rows.push_back(std::move(row));
    }
    // next() answers false both at the end and on a failure. Without this check a read that broke
    // off would pass for a shorter table.
    if (query.lastError().isValid())
        DatabaseError(query.lastError().text(), this);
}

void TFDTable::InternalOpen()
{
    // The order matters: ReadRows makes the definitions from which CreateFields builds the default
    // fields, and BindFields needs those fields to exist.
    ReadRows();
    if (DefaultFields())
        CreateFields();
    BindFields(true);
    m_cursor = -1;
    m_open = true;
}

void TFDTable::InternalClose()
{
    m_open = false;
    // The fields are unbound while they still exist; default ones are destroyed afterwards.
    BindFields(false);
    if (DefaultFields())
        DestroyFields();
    m_rows.clear();
    m_cursor = -1;
}

void TFDTable::InternalInitFieldDefs()
{
    // The definitions come with the rows: the table's columns are known only from its query.
}

void TFDTable::FillBuffer(TRecordBuffer buffer, int index)
{
    buffer->Values = m_rows[std::size_t(index)];
    buffer->RecordNumber = index + 1;
    buffer->UpdateStatus = usUnmodified;
    buffer->BookmarkFlag = bfCurrent;
    buffer->Bookmark = RowBookmark(index);
    // Comes last, so that calculated fields can use the values just copied.
    GetCalcFields(buffer);
}

TGetResult TFDTable::GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck)
{
    Q_UNUSED(doCheck);
    const int count = int(m_rows.size());
    // The cursor stays between -1 and the row count. With 3 rows, gmNext at index 2 moves to 3 and
    // answers grEOF; gmPrior from there returns to 2. gmCurrent moves nothing and reads the row
    // under the cursor.
    if (getMode == gmNext && m_cursor < count)
        ++m_cursor;
    else if (getMode == gmPrior && m_cursor >= 0)
        --m_cursor;
    if (m_cursor < 0) {
        m_cursor = -1;
        return grBOF;
    }
    if (m_cursor >= count) {
        m_cursor = count;
        return grEOF;
    }
    FillBuffer(buffer, m_cursor);
    return grOK;
}

bool TFDTable::GetRecordAt(int recNo, TRecordBuffer buffer)
{
    // Reads by the one-based record number and leaves the cursor where it is.
    if (recNo < 1 || recNo > int(m_rows.size()))
        return false;
    FillBuffer(buffer, recNo - 1);
    return true;
}

void TFDTable::InternalFirst()
{
    // Before the first row, so that the next gmNext reads index 0.
    m_cursor = -1;
}

void TFDTable::InternalLast()
{
    m_cursor = int(m_rows.size());
}

void TFDTable::InternalGotoBookmark(const TBookmark &bookmark)
{
    const int index = RowOfBookmark(bookmark);
    // A bookmark of the wrong size decodes to -1, and like an index past the end it leaves the
    // cursor unmoved.
    if (index >= 0 && index < int(m_rows.size()))
        m_cursor = index;
}

int TFDTable::GetRecordCount() const
{
    return int(m_rows.size());
}

int TFDTable::GetRecNo() const
{
    // Taken from the active buffer, since the cursor may stand on another row after the dataset
    // has read further records.
    const TRecordBuffer buffer = ActiveRecordBuffer();
    return buffer ? buffer->RecordNumber : -1;
}
