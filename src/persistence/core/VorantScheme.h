#pragma once

// The relational scheme: the tables, fields and indexes a store needs, described the same
// way whether they come from the model or from a live database, so that the two can be
// compared and the database made or changed to fit. A scheme owns its catalog, which fills
// the scheme's tables once when it is set: the model catalog derives them from the model's
// storage maps; a broker's catalog reads a database.

#include "VorantMetadata.h"
#include "VorantTypes.h"

#include "DataTypes.h"

#include <QString>

#include <memory>

class TVorantCatalog;
class TVorantScheme;
class TVorantTableMetadata;
class TVorantTableMetadatas;

// One column.
class TVorantFieldMetadata : public TVorantMetadata
{
    Q_OBJECT
    Q_PROPERTY(VorantTypes::TVorantDataType DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(VorantTypes::TVorantFieldOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(VorantDataTypeSets::TVorantDataTypes AlternateDataTypes READ AlternateDataTypes WRITE
                   SetAlternateDataTypes)

public:
    explicit TVorantFieldMetadata(TCollection *collection = nullptr);

    TVorantDataType DataType() const { return m_dataType; }
    void SetDataType(TVorantDataType value) { m_dataType = value; }
    TVorantFieldOptions Options() const { return m_options; }
    void SetOptions(TVorantFieldOptions value) { m_options = value; }
    int Size() const { return m_size; }
    void SetSize(int value) { m_size = value; }
    // Other data types a database may report for this column.
    TVorantDataTypes AlternateDataTypes() const { return m_alternateDataTypes; }
    void SetAlternateDataTypes(TVorantDataTypes value) { m_alternateDataTypes = value; }
    TVorantTableMetadata *TableMetadata() const;

    // Equal data types, or either one among the other's alternates.
    bool DataTypesEqual(const TVorantFieldMetadata *other) const;
    // Equal names and data types, and for strings equal sizes; options do not count.
    bool Equals(const TVorantMetadata *other) const override;

private:
    TVorantDataType m_dataType = dtInteger;
    TVorantFieldOptions m_options;
    int m_size = 0;
    TVorantDataTypes m_alternateDataTypes;
};

// One index: its fields separated by ";".
class TVorantIndexMetadata : public TVorantMetadata
{
    Q_OBJECT
    Q_PROPERTY(QString Fields READ Fields WRITE SetFields)
    Q_PROPERTY(int Options READ OptionsValue WRITE SetOptionsValue)

public:
    explicit TVorantIndexMetadata(TCollection *collection = nullptr);

    QString Fields() const { return m_fields; }
    void SetFields(const QString &value) { m_fields = value; }
    TIndexOptions Options() const { return m_options; }
    void SetOptions(TIndexOptions value) { m_options = value; }
    TVorantTableMetadata *TableMetadata() const;

    // Equal names and options, and the same fields ignoring ASCII case.
    bool Equals(const TVorantMetadata *other) const override;
    // The field is one of the index's fields (ASCII case ignored).
    bool IsFieldIndexed(const TVorantFieldMetadata *fieldMetadata) const;

private:
    int OptionsValue() const { return int(m_options); }
    void SetOptionsValue(int value) { m_options = TIndexOptions(value); }

    QString m_fields;
    TIndexOptions m_options;
};

class TVorantFieldMetadatas : public TVorantMetadatas
{
    Q_OBJECT

public:
    explicit TVorantFieldMetadatas(TVorantTableMetadata *owner = nullptr);

    TVorantFieldMetadata *AddFieldMetadata(const QString &name, TVorantDataType dataType, int size,
                                           TVorantFieldOptions options);
    TVorantFieldMetadata *Find(const QString &name) const;
    TVorantFieldMetadata *Items(int index) const;
    TVorantTableMetadata *Owner() const;
};

class TVorantIndexMetadatas : public TVorantMetadatas
{
    Q_OBJECT

public:
    explicit TVorantIndexMetadatas(TVorantTableMetadata *owner = nullptr);

    TVorantIndexMetadata *AddIndexMetadata(const QString &name, const QString &fields, TIndexOptions options);
    TVorantIndexMetadata *Find(const QString &name) const;
    TVorantIndexMetadata *Items(int index) const;
    TVorantTableMetadata *Owner() const;
    // Some index holds the field.
    bool IsFieldIndexed(const TVorantFieldMetadata *fieldMetadata) const;
};

// One table with its fields and indexes, which it owns.
class TVorantTableMetadata : public TVorantMetadata
{
    Q_OBJECT

public:
    explicit TVorantTableMetadata(TCollection *collection = nullptr);
    ~TVorantTableMetadata() override;

    // Made on first use.
    TVorantFieldMetadatas *FieldMetadatas() const;
    TVorantIndexMetadatas *IndexMetadatas() const;
    int FieldMetadataCount() const { return m_fieldMetadatas ? m_fieldMetadatas->Count() : 0; }
    int IndexMetadataCount() const { return m_indexMetadatas ? m_indexMetadatas->Count() : 0; }
    TVorantFieldMetadata *FindFieldMetadata(const QString &name) const;
    TVorantIndexMetadata *FindIndexMetadata(const QString &name) const;
    // The scheme whose collection holds the table; nil otherwise.
    TVorantScheme *Scheme() const;

private:
    mutable std::unique_ptr<TVorantFieldMetadatas> m_fieldMetadatas;
    mutable std::unique_ptr<TVorantIndexMetadatas> m_indexMetadatas;
};

class TVorantTableMetadatas : public TVorantMetadatas
{
    Q_OBJECT

public:
    explicit TVorantTableMetadatas(TVorantScheme *owner = nullptr);

    // A new table of that name, appended.
    TVorantTableMetadata *Add(const QString &name);
    TVorantTableMetadata *Find(const QString &name) const;
    TVorantTableMetadata *Items(int index) const;
    TVorantScheme *Owner() const;
};

// The tables of a store, filled by the scheme's catalog.
class TVorantScheme : public TPersistent
{
    Q_OBJECT

public:
    explicit TVorantScheme(QObject *parent = nullptr);
    ~TVorantScheme() override;

    TVorantCatalog *Catalog() const { return m_catalog.get(); }
    // Takes the catalog over (the previous one is freed); it fills the tables at once and
    // its warnings reach OnWarning.
    void SetCatalog(TVorantCatalog *catalog);

    // Made on first use.
    TVorantTableMetadatas *TableMetadatas() const;
    int TableMetadataCount() const { return m_tableMetadatas ? m_tableMetadatas->Count() : 0; }
    TVorantTableMetadata *TableMetadatas(int index) const { return TableMetadatas()->Items(index); }
    TVorantTableMetadata *FindTableMetadata(const QString &name) const;

    TVorantStreamFormat BlobStreamFormat() const { return m_blobStreamFormat; }
    void SetBlobStreamFormat(TVorantStreamFormat value) { m_blobStreamFormat = value; }
    TVorantDataType IdDataType() const { return m_idDataType; }
    void SetIdDataType(TVorantDataType value) { m_idDataType = value; }
    int IdSize() const { return m_idSize; }
    void SetIdSize(int value) { m_idSize = value; }

    // The column type of an attribute type: containers and parts are blobs, or memos when
    // blobs are XML text.
    virtual TVorantDataType DataTypeForAttribute(TVorantAttributeType attributeType) const;

    TVorantWarningEvent OnWarning;

private:
    std::unique_ptr<TVorantCatalog> m_catalog;
    mutable std::unique_ptr<TVorantTableMetadatas> m_tableMetadatas;
    TVorantStreamFormat m_blobStreamFormat = sfBinary;
    TVorantDataType m_idDataType = dtString;
    int m_idSize = 32;
};

// What fills a scheme's tables.
class TVorantCatalog : public QObject
{
    Q_OBJECT

public:
    explicit TVorantCatalog(TVorantScheme *scheme = nullptr);

    TVorantScheme *Scheme() const { return m_scheme; }
    void SetScheme(TVorantScheme *scheme) { m_scheme = scheme; }
    // What it can read; here tables, columns and indexes.
    virtual TVorantCatalogFeatures Features() const;
    virtual void InitTableMetadatas(TVorantTableMetadatas *tableMetadatas) = 0;
    // Tells OnWarning, when set.
    void Warning(const QString &warningText);

    TVorantWarningEvent OnWarning;

private:
    TVorantScheme *m_scheme = nullptr;
};

// The tables the model's stored classes need: one per storage map (maps of one name are
// merged), with the class, id and update count columns and a primary key on class and id;
// a link table for each container stored apart.
class TVorantModelCatalog : public TVorantCatalog
{
    Q_OBJECT

public:
    TVorantModelCatalog(TVorantScheme *scheme, TVorantModel *model);

    TVorantModel *Model() const { return m_model; }
    void InitTableMetadatas(TVorantTableMetadatas *tableMetadatas) override;

private:
    void AddMapTable(TVorantTableMetadatas *tableMetadatas, const TVorantAttributeMap &map) const;
    void AddAttributeFields(TVorantTableMetadatas *tableMetadatas, TVorantTableMetadata *table,
                            const TVorantAttributeMap &map, const TVorantAttributeMetadata &attribute) const;
    void AddLinkTable(TVorantTableMetadatas *tableMetadatas, const QString &name) const;
    // The FieldName + "Class" and FieldName + "Id" columns of a reference.
    void AddReferenceFields(TVorantTableMetadata *table, const QString &fieldName) const;

    TVorantModel *m_model = nullptr;
};
