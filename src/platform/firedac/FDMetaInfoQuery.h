#pragma once

// A list of the live catalogue as a read-only dataset: the tables and views of the
// database, the columns of a table, its indexes, or the columns of one index, answered
// from the connection's catalogue (read in bulk, see TFDCatalogue).

#include "ClientDataSet.h"
#include "FDConnection.h"

#include <QPointer>

enum TFDPhysMetaInfoKind { mkNone, mkTables, mkTableFields, mkIndexes, mkIndexFields };

class TFDMetaInfoQuery : public TClientDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString ObjectName READ ObjectName WRITE SetObjectName)
    Q_PROPERTY(QString BaseObjectName READ BaseObjectName WRITE SetBaseObjectName)
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString CatalogName READ CatalogName WRITE SetCatalogName)

public:
    Q_INVOKABLE explicit TFDMetaInfoQuery(TComponent *owner = nullptr);

    TFDConnection *Connection() const { return m_connection; }
    void SetConnection(TFDConnection *connection);
    TFDPhysMetaInfoKind MetaInfoKind() const { return m_kind; }
    void SetMetaInfoKind(TFDPhysMetaInfoKind kind);
    // The table (fields, indexes) or the index (index fields).
    QString ObjectName() const { return m_objectName; }
    void SetObjectName(const QString &name);
    // The table of an index (index fields).
    QString BaseObjectName() const { return m_baseObjectName; }
    void SetBaseObjectName(const QString &name);
    QString SchemaName() const { return m_schemaName; }
    void SetSchemaName(const QString &name);
    QString CatalogName() const { return m_catalogName; }
    void SetCatalogName(const QString &name);
    // Whether the list is open and shows what opening it again would: the same object of
    // the catalogue the connection holds now.
    bool ShowsCurrentCatalogue() const;

protected:
    void InternalOpen() override;
    bool GetCanModify() const override { return false; }

private:
    void FillStore();

    QPointer<TFDConnection> m_connection;
    TFDPhysMetaInfoKind m_kind = mkTables;
    QString m_objectName;
    QString m_baseObjectName;
    QString m_schemaName;
    QString m_catalogName;
    // The connection's catalogue serial when the rows were read.
    int m_catalogueSerial = 0;
};
