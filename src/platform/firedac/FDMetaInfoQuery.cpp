/*
 * Fills a client dataset from the connection's catalogue when it opens. FillStore lays out the
 * columns for the chosen kind, loads a record per catalogue entry and hands over the store, which
 * the inherited open then shows. The setters call CheckInactive first, because the rows depend on
 * their values. The catalogue's serial is noted with the rows, so that ShowsCurrentCatalogue can
 * later tell whether they are still up to date.
 */
#include "FDMetaInfoQuery.h"

#include "ClientDataStore.h"
#include "DBConsts.h"
#include "FDCatalogue.h"
#include "FDConsts.h"

namespace {

constexpr int NameSize = 128;

struct TMetaColumn
{
    const char *Name;
    TFieldType DataType;
    int Size;
};

// The leading columns every list shares.
constexpr TMetaColumn CommonColumns[] = {
    {"RECNO", ftInteger, 0}, {"CATALOG_NAME", ftString, NameSize}, {"SCHEMA_NAME", ftString, NameSize},
    {"TABLE_NAME", ftString, NameSize}};
constexpr TMetaColumn TableColumns[] = {{"TABLE_TYPE", ftInteger, 0}, {"TABLE_SCOPE", ftInteger, 0}};
constexpr TMetaColumn FieldColumns[] = {
    {"COLUMN_NAME", ftString, NameSize}, {"COLUMN_POSITION", ftInteger, 0}, {"COLUMN_DATATYPE", ftInteger, 0},
    {"COLUMN_TYPENAME", ftString, 64},   {"COLUMN_ATTRIBUTES", ftInteger, 0}, {"COLUMN_PRECISION", ftInteger, 0},
    {"COLUMN_SCALE", ftInteger, 0},      {"COLUMN_LENGTH", ftInteger, 0}};
constexpr TMetaColumn IndexColumns[] = {{"INDEX_NAME", ftString, NameSize}, {"INDEX_TYPE", ftInteger, 0}};
constexpr TMetaColumn IndexFieldColumns[] = {
    {"INDEX_NAME", ftString, NameSize}, {"COLUMN_NAME", ftString, NameSize}, {"COLUMN_POSITION", ftInteger, 0},
    {"SORT_ORDER", ftString, 1}};

// The column's attribute bit that marks a required column.
constexpr int RequiredAttribute = 1;

// N is deduced from the array, so a column list can grow without a count to maintain. The order of
// the entries becomes the order of the columns, which the values added in FillStore must follow.
template <std::size_t N>
void AddColumns(std::vector<TCdsFieldInfo> &infos, const TMetaColumn (&columns)[N])
{
    for (const TMetaColumn &column : columns)
        infos.push_back({QLatin1String(column.Name), column.DataType, column.Size, 0, TFieldAttributes()});
}

} // namespace

TFDMetaInfoQuery::TFDMetaInfoQuery(TComponent *owner) : TClientDataSet(owner)
{
}

void TFDMetaInfoQuery::SetConnection(TFDConnection *connection)
{
    CheckInactive();
    m_connection = connection;
}

void TFDMetaInfoQuery::SetMetaInfoKind(TFDPhysMetaInfoKind kind)
{
    CheckInactive();
    m_kind = kind;
}

void TFDMetaInfoQuery::SetObjectName(const QString &name)
{
    CheckInactive();
    m_objectName = name;
}

void TFDMetaInfoQuery::SetBaseObjectName(const QString &name)
{
    CheckInactive();
    m_baseObjectName = name;
}

void TFDMetaInfoQuery::SetSchemaName(const QString &name)
{
    CheckInactive();
    m_schemaName = name;
}

void TFDMetaInfoQuery::SetCatalogName(const QString &name)
{
    CheckInactive();
    m_catalogName = name;
}

bool TFDMetaInfoQuery::ShowsCurrentCatalogue() const
{
    // The connection is held by a QPointer, so one that was destroyed reads as null and the answer
    // is false.
    return Active() && m_connection && m_connection->Connected()
           && m_catalogueSerial == m_connection->CatalogueSerial();
}

void TFDMetaInfoQuery::InternalOpen()
{
    // A store that is already there is shown as it stands; the catalogue is not read again for it.
    if (!Store())
        FillStore();
    TClientDataSet::InternalOpen();
}

void TFDMetaInfoQuery::FillStore()
{
    if (!m_connection)
        DatabaseError(SNoConnection().arg(Name()));
    if (!m_connection->Connected())
        m_connection->Open();
    TFDCatalogue &catalogue = m_connection->Catalogue();
    m_catalogueSerial = m_connection->CatalogueSerial();
    std::vector<TCdsFieldInfo> infos;
    AddColumns(infos, CommonColumns);
    switch (m_kind) {
    case mkTables: AddColumns(infos, TableColumns); break;
    case mkTableFields: AddColumns(infos, FieldColumns); break;
    case mkIndexes: AddColumns(infos, IndexColumns); break;
    case mkIndexFields: AddColumns(infos, IndexFieldColumns); break;
    // This kind gets the common columns and, in the second switch, no rows.
    case mkNone: break;
    }
    auto store = std::make_unique<TClientDataStore>(std::move(infos));
    int recNo = 0;
    // Puts the four common values before those of the kind. They are matched to columns by
    // position, so each call must pass its values in the order of the column array used above. The
    // catalogue and schema names are copied from the properties, null when empty; they do not
    // filter the rows. Record numbers start at 1.
    auto add = [&](const QString &table, QVector<QVariant> values) {
        QVector<QVariant> row{++recNo, m_catalogName.isEmpty() ? QVariant() : QVariant(m_catalogName),
                              m_schemaName.isEmpty() ? QVariant() : QVariant(m_schemaName), table};
        row += values;
        store->Load(std::move(row));
    };
    switch (m_kind) {
    case mkTables:
        for (const TFDCatalogueTable &table : catalogue.Tables())
            add(table.Name, {table.TableType, 0});
        break;
    case mkTableFields:
        for (const TFDCatalogueColumn *column : catalogue.Columns(m_objectName))
            add(column->TableName, {column->Name, column->Position, int(column->DataType), column->TypeName,
                                    column->Required ? RequiredAttribute : 0, column->Precision, column->Scale,
                                    column->Size});
        break;
    case mkIndexes:
        for (const TFDCatalogueIndex *index : catalogue.Indexes(m_objectName))
            add(index->TableName, {index->Name, index->IndexType});
        break;
    case mkIndexFields:
        // An unknown index gives an empty list, not an error. The direction belongs to the whole
        // index and is repeated on each row: a descending index on A and B gives (A, 1, D) and (B,
        // 2, D).
        if (const TFDCatalogueIndex *index = catalogue.FindIndex(m_baseObjectName, m_objectName)) {
            for (int i = 0; i < index->Fields.size(); ++i)
                add(index->TableName, {index->Name, index->Fields[i], i + 1,
                                       QString(index->Descending ? QLatin1Char('D') : QLatin1Char('A'))});
        }
        break;
    case mkNone:
        break;
    }
    // Handing the store over last means that an exception while reading the catalogue leaves no
    // half-filled store behind.
    SetStore(std::move(store));
}
