/*
 * Describes tables, fields and indexes as nested collections and fills them from an object model.
 * A TVorantScheme owns a catalog and the table collection; SetCatalog joins them and has the
 * catalog fill the tables at once. TVorantModelCatalog turns the model's classes into storage maps
 * and makes a table for each map, with fixed key fields, a primary index and the fields its
 * attributes need, plus link tables for lists stored externally. Items find their table or scheme
 * by going up through the collection that holds them. The scheme supplies the ID type, ID size and
 * BLOB format during the fill, so set these before the catalog.
 */
#include "VorantScheme.h"

#include "VorantPersistence.h"

#include "SysUtils.h"

namespace {

QString ClassFieldName() { return QStringLiteral("Class"); }
QString IdFieldName() { return QStringLiteral("Id"); }
// Shared by the Class, ParentClass and ChildClass fields and by the class half of each reference,
// so a change here alters all of them. Longer class names do not fit.
constexpr int ClassNameSize = 32;

// The names of a ";" list, trimmed.
QStringList FieldNamesOf(const QString &fields)
{
    QStringList names;
    // "Class; Id;" gives "Class" and "Id": the empty part after the last semicolon is dropped, and
    // the blank before Id is trimmed.
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names.append(name.trimmed());
    return names;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Fields and indexes

TVorantFieldMetadata::TVorantFieldMetadata(TCollection *collection) : TVorantMetadata(collection) {}

TVorantTableMetadata *TVorantFieldMetadata::TableMetadata() const
{
    // The table is not stored in the field but found through its collection, so a field outside a
    // TVorantFieldMetadatas answers null.
    const auto *fields = qobject_cast<TVorantFieldMetadatas *>(TCollectionItem::Collection());
    return fields ? fields->Owner() : nullptr;
}

bool TVorantFieldMetadata::DataTypesEqual(const TVorantFieldMetadata *other) const
{
    if (!other)
        return false;
    // Turns a type into its bit in the alternates set: ordinal 3 becomes 1 << 3 = 8. This holds
    // only while the set's members take their bits in the order of TVorantDataType.
    const auto memberOf = [](TVorantDataType type) {
        return VorantDataTypeSets::TVorantDataTypeMember(1 << int(type));
    };
    // Checked in both directions, so it is enough that either field lists the other's type among
    // its alternates.
    return m_dataType == other->m_dataType || other->m_alternateDataTypes.testFlag(memberOf(m_dataType)) ||
           m_alternateDataTypes.testFlag(memberOf(other->m_dataType));
}

bool TVorantFieldMetadata::Equals(const TVorantMetadata *other) const
{
    const auto *field = qobject_cast<const TVorantFieldMetadata *>(other);
    if (!field || !TVorantMetadata::Equals(other) || !DataTypesEqual(field))
        return false;
    // Size matters for strings alone: lengths 50 and 100 make two string fields differ, while two
    // integer fields with sizes 0 and 32 still match.
    return m_dataType != dtString || m_size == field->m_size;
}

TVorantIndexMetadata::TVorantIndexMetadata(TCollection *collection) : TVorantMetadata(collection) {}

TVorantTableMetadata *TVorantIndexMetadata::TableMetadata() const
{
    const auto *indexes = qobject_cast<TVorantIndexMetadatas *>(TCollectionItem::Collection());
    return indexes ? indexes->Owner() : nullptr;
}

bool TVorantIndexMetadata::Equals(const TVorantMetadata *other) const
{
    const auto *index = qobject_cast<const TVorantIndexMetadata *>(other);
    // Case is ignored but order is not: "Class;Id" equals "class;id" and differs from "Id;Class".
    return index && TVorantMetadata::Equals(other) && m_options == index->m_options &&
           SameText(m_fields, index->m_fields);
}

bool TVorantIndexMetadata::IsFieldIndexed(const TVorantFieldMetadata *fieldMetadata) const
{
    if (!fieldMetadata)
        return false;
    const QStringList names = FieldNamesOf(m_fields);
    // Any position in a compound index counts, so with "ParentClass;ParentId" both fields are
    // reported as indexed.
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &name) { return SameText(name, fieldMetadata->Name()); });
}

TVorantFieldMetadatas::TVorantFieldMetadatas(TVorantTableMetadata *owner)
    : TVorantMetadatas(owner, &TVorantFieldMetadata::staticMetaObject)
{
}

TVorantFieldMetadata *TVorantFieldMetadatas::AddFieldMetadata(const QString &name, TVorantDataType dataType, int size,
                                                              TVorantFieldOptions options)
{
    auto *field = new TVorantFieldMetadata(this);
    field->SetName(name);
    field->SetDataType(dataType);
    field->SetSize(size);
    field->SetOptions(options);
    return field;
}

TVorantFieldMetadata *TVorantFieldMetadatas::Find(const QString &name) const
{
    return qobject_cast<TVorantFieldMetadata *>(TVorantMetadatas::Find(name));
}

TVorantFieldMetadata *TVorantFieldMetadatas::Items(int index) const
{
    return qobject_cast<TVorantFieldMetadata *>(TVorantMetadatas::Items(index));
}

TVorantTableMetadata *TVorantFieldMetadatas::Owner() const
{
    return qobject_cast<TVorantTableMetadata *>(GetOwner());
}

TVorantIndexMetadatas::TVorantIndexMetadatas(TVorantTableMetadata *owner)
    : TVorantMetadatas(owner, &TVorantIndexMetadata::staticMetaObject)
{
}

TVorantIndexMetadata *TVorantIndexMetadatas::AddIndexMetadata(const QString &name, const QString &fields,
                                                              TIndexOptions options)
{
    auto *index = new TVorantIndexMetadata(this);
    index->SetName(name);
    index->SetFields(fields);
    index->SetOptions(options);
    return index;
}

TVorantIndexMetadata *TVorantIndexMetadatas::Find(const QString &name) const
{
    return qobject_cast<TVorantIndexMetadata *>(TVorantMetadatas::Find(name));
}

TVorantIndexMetadata *TVorantIndexMetadatas::Items(int index) const
{
    return qobject_cast<TVorantIndexMetadata *>(TVorantMetadatas::Items(index));
}

TVorantTableMetadata *TVorantIndexMetadatas::Owner() const
{
    return qobject_cast<TVorantTableMetadata *>(GetOwner());
}

bool TVorantIndexMetadatas::IsFieldIndexed(const TVorantFieldMetadata *fieldMetadata) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->IsFieldIndexed(fieldMetadata))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Tables

TVorantTableMetadata::TVorantTableMetadata(TCollection *collection) : TVorantMetadata(collection) {}

TVorantTableMetadata::~TVorantTableMetadata() = default;

TVorantFieldMetadatas *TVorantTableMetadata::FieldMetadatas() const
{
    // Made at first use, so callers of this getter need no null test. The const_cast lets the
    // collection know its owner, which fields need to find their table.
    if (!m_fieldMetadatas)
        m_fieldMetadatas = std::make_unique<TVorantFieldMetadatas>(const_cast<TVorantTableMetadata *>(this));
    return m_fieldMetadatas.get();
}

TVorantIndexMetadatas *TVorantTableMetadata::IndexMetadatas() const
{
    if (!m_indexMetadatas)
        m_indexMetadatas = std::make_unique<TVorantIndexMetadatas>(const_cast<TVorantTableMetadata *>(this));
    return m_indexMetadatas.get();
}

TVorantFieldMetadata *TVorantTableMetadata::FindFieldMetadata(const QString &name) const
{
    // Looks without creating: a table whose fields were never requested answers null and gets no
    // empty collection. FindIndexMetadata and FindTableMetadata work the same way.
    return m_fieldMetadatas ? m_fieldMetadatas->Find(name) : nullptr;
}

TVorantIndexMetadata *TVorantTableMetadata::FindIndexMetadata(const QString &name) const
{
    return m_indexMetadatas ? m_indexMetadatas->Find(name) : nullptr;
}

TVorantScheme *TVorantTableMetadata::Scheme() const
{
    const auto *tables = qobject_cast<TVorantTableMetadatas *>(TCollectionItem::Collection());
    return tables ? tables->Owner() : nullptr;
}

TVorantTableMetadatas::TVorantTableMetadatas(TVorantScheme *owner)
    : TVorantMetadatas(owner, &TVorantTableMetadata::staticMetaObject)
{
}

TVorantTableMetadata *TVorantTableMetadatas::Add(const QString &name)
{
    // Does not look for an existing table of that name; a caller that may meet a name twice must
    // call Find first, as AddLinkTable does.
    auto *table = new TVorantTableMetadata(this);
    table->SetName(name);
    return table;
}

TVorantTableMetadata *TVorantTableMetadatas::Find(const QString &name) const
{
    return qobject_cast<TVorantTableMetadata *>(TVorantMetadatas::Find(name));
}

TVorantTableMetadata *TVorantTableMetadatas::Items(int index) const
{
    return qobject_cast<TVorantTableMetadata *>(TVorantMetadatas::Items(index));
}

TVorantScheme *TVorantTableMetadatas::Owner() const
{
    return qobject_cast<TVorantScheme *>(GetOwner());
}

// ---------------------------------------------------------------------------------------
// TVorantScheme

TVorantScheme::TVorantScheme(QObject *parent) : TPersistent(parent) {}

TVorantScheme::~TVorantScheme()
{
    // The catalog goes first because it points back to this scheme and its warning handler
    // captures it. The explicit resets keep this order whatever order the members are declared in.
    m_catalog.reset();
    m_tableMetadatas.reset();
}

void TVorantScheme::SetCatalog(TVorantCatalog *catalog)
{
    // Takes ownership and deletes the former catalog, so the argument must not be the catalog
    // already held. With null, the tables described so far remain.
    m_catalog.reset(catalog);
    if (!catalog)
        return;
    catalog->SetScheme(this);
    // Passes the catalog's warnings on with the scheme as sender. The scheme's own OnWarning is
    // tested at each warning, so it may be assigned after the catalog.
    catalog->OnWarning = [this](QObject *, const QString &warningText) {
        if (OnWarning)
            OnWarning(this, warningText);
    };
    // Must come last: TVorantModelCatalog adds no tables without a scheme, and a warning raised
    // during the fill needs the handler set above.
    catalog->InitTableMetadatas(TableMetadatas());
}

TVorantTableMetadatas *TVorantScheme::TableMetadatas() const
{
    if (!m_tableMetadatas)
        m_tableMetadatas = std::make_unique<TVorantTableMetadatas>(const_cast<TVorantScheme *>(this));
    return m_tableMetadatas.get();
}

TVorantTableMetadata *TVorantScheme::FindTableMetadata(const QString &name) const
{
    return m_tableMetadatas ? m_tableMetadatas->Find(name) : nullptr;
}

TVorantDataType TVorantScheme::DataTypeForAttribute(TVorantAttributeType attributeType) const
{
    // The format is consulted at each call, so changing it later does not alter fields already
    // added to the tables.
    return VorantAttributeDataType(attributeType, m_blobStreamFormat == sfXML);
}

// ---------------------------------------------------------------------------------------
// Catalogs

TVorantCatalog::TVorantCatalog(TVorantScheme *scheme) : m_scheme(scheme) {}

TVorantCatalogFeatures TVorantCatalog::Features() const
{
    return cfReadTableInfo | cfReadColumnInfo | cfReadIndexInfo;
}

void TVorantCatalog::Warning(const QString &warningText)
{
    if (OnWarning)
        OnWarning(this, warningText);
}

TVorantModelCatalog::TVorantModelCatalog(TVorantScheme *scheme, TVorantModel *model)
    : TVorantCatalog(scheme), m_model(model)
{
}

void TVorantModelCatalog::InitTableMetadatas(TVorantTableMetadatas *tableMetadatas)
{
    if (!tableMetadatas || !m_model || !Scheme())
        return;
    // The maps are freed when this method returns, so the tables take names, types and sizes from
    // them and keep no pointer to a map or attribute.
    const std::unique_ptr<TVorantAttributeMaps> maps = VorantCreateStorageMaps(m_model->ClassMetadatas());
    for (int i = 0; i < maps->Count(); ++i)
        AddMapTable(tableMetadatas, *maps->Items(i));
}

void TVorantModelCatalog::AddMapTable(TVorantTableMetadatas *tableMetadatas, const TVorantAttributeMap &map) const
{
    const TVorantScheme *scheme = Scheme();
    TVorantTableMetadata *table = tableMetadatas->Add(map.Name());
    TVorantFieldMetadatas *fields = table->FieldMetadatas();
    fields->AddFieldMetadata(ClassFieldName(), dtString, ClassNameSize, foRequired | foIndexed);
    fields->AddFieldMetadata(IdFieldName(), scheme->IdDataType(), scheme->IdSize(), foRequired | foIndexed);
    fields->AddFieldMetadata(QStringLiteral("UpdateCount"), dtInteger, 0, {});
    // A row is identified by class and ID together, so objects of different classes may share a
    // table and even an ID value. The text repeats the names from ClassFieldName and IdFieldName
    // and must change with them.
    table->IndexMetadatas()->AddIndexMetadata(QString(), QStringLiteral("Class;Id"), ixPrimary | ixUnique);
    for (int i = 0; i < map.Count(); ++i)
        AddAttributeFields(tableMetadatas, table, map, *map.Items(i));
}

void TVorantModelCatalog::AddAttributeFields(TVorantTableMetadatas *tableMetadatas, TVorantTableMetadata *table,
                                             const TVorantAttributeMap &map,
                                             const TVorantAttributeMetadata &attribute) const
{
    const TVorantScheme *scheme = Scheme();
    const TVorantAttributeType type = attribute.AttributeType();
    const QString fieldName = attribute.FieldName();
    // Parts and references return from within their case, so the index and option handling below
    // applies to plain values only.
    switch (type) {
    case atReference:
        AddReferenceFields(table, fieldName);
        return;
    case atPart:
        // An embedded part takes one field of this table, an external one a class and ID pair
        // pointing to its own row. Any other storage kind adds no field.
        if (attribute.StorageKind() == skEmbedded)
            table->FieldMetadatas()->AddFieldMetadata(fieldName, scheme->DataTypeForAttribute(type), attribute.Size(),
                                                      {});
        else if (attribute.StorageKind() == skExternal)
            AddReferenceFields(table, fieldName);
        return;
    case atParts:
    case atReferences:
        // An external list adds no field here: the number of its members varies, so they go into a
        // link table with a row for each.
        if (attribute.StorageKind() == skEmbedded)
            table->FieldMetadatas()->AddFieldMetadata(fieldName, scheme->DataTypeForAttribute(type), attribute.Size(),
                                                      {});
        else if (attribute.StorageKind() == skExternal)
            AddLinkTable(tableMetadatas, attribute.ExternalStorageName());
        return;
    default:
        break;
    }
    TVorantFieldOptions options;
    if (attribute.IsIndexed()) {
        // An index without a name of its own is called after table and field: map "Contact" with
        // field "City" gives "ContactCity".
        const QString indexName = attribute.HasIndexName() ? attribute.IndexName() : map.Name() + fieldName;
        if (attribute.IsUnique()) {
            table->IndexMetadatas()->AddIndexMetadata(indexName, fieldName, ixUnique);
            options = foIndexed | foUnique;
        } else {
            table->IndexMetadatas()->AddIndexMetadata(indexName, fieldName, {});
            options = foIndexed;
        }
    } else if (attribute.IsRequired()) {
        options = foRequired;
    }
    if (attribute.IsLocalized())
        options |= foMultiLanguage;
    table->FieldMetadatas()->AddFieldMetadata(fieldName, scheme->DataTypeForAttribute(type), attribute.Size(),
                                              options);
}

void TVorantModelCatalog::AddLinkTable(TVorantTableMetadatas *tableMetadatas, const QString &name) const
{
    // Several attributes may name the same external storage. The layout does not depend on the
    // attribute, so the first call makes the table and later ones leave it alone.
    if (tableMetadatas->Find(name))
        return;
    const TVorantScheme *scheme = Scheme();
    const TVorantDataType idType = scheme->IdDataType();
    const int idSize = scheme->IdSize();
    TVorantTableMetadata *table = tableMetadatas->Add(name);
    TVorantFieldMetadatas *fields = table->FieldMetadatas();
    fields->AddFieldMetadata(IdFieldName(), idType, idSize, foRequired | foIndexed);
    // Parent and child are each held as class and ID, the same pair that keys the tables of
    // AddMapTable, so one link table can join objects of several classes.
    fields->AddFieldMetadata(QStringLiteral("ParentClass"), dtString, ClassNameSize, {});
    fields->AddFieldMetadata(QStringLiteral("ParentId"), idType, idSize, {});
    fields->AddFieldMetadata(QStringLiteral("ChildClass"), dtString, ClassNameSize, {});
    fields->AddFieldMetadata(QStringLiteral("ChildId"), idType, idSize, {});
    fields->AddFieldMetadata(QStringLiteral("SequenceNo"), dtInteger, 32, {});
    table->IndexMetadatas()->AddIndexMetadata(QString(), IdFieldName(), ixPrimary | ixUnique);
    // Lets the rows of one parent be found without reading the whole table. It is not unique,
    // since a parent has a row for each child; for "Contact_Phones" it is called
    // "Contact_Phones_PL".
    table->IndexMetadatas()->AddIndexMetadata(name + QStringLiteral("_PL"), QStringLiteral("ParentClass;ParentId"), {});
}

void TVorantModelCatalog::AddReferenceFields(TVorantTableMetadata *table, const QString &fieldName) const
{
    const TVorantScheme *scheme = Scheme();
    TVorantFieldMetadatas *fields = table->FieldMetadatas();
    // A reference "Owner" becomes the fields "OwnerClass" and "OwnerId", since an ID alone does
    // not tell the class of its object. Neither is required, so a row can be stored without a
    // referenced object.
    fields->AddFieldMetadata(fieldName + ClassFieldName(), scheme->DataTypeForAttribute(atString), ClassNameSize, {});
    fields->AddFieldMetadata(fieldName + IdFieldName(), scheme->IdDataType(), scheme->IdSize(), {});
}
