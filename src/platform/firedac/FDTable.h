#pragma once

// A database table as a dataset: the rows of "SELECT * FROM <TableName>" with fields made
// from the columns, read whole when the table opens. The table name must be a plain
// identifier; any other name is refused before a statement is built.

#include "DataSet.h"
#include "FDConnection.h"

#include <QPointer>
#include <QString>

#include <vector>

class TFDTable : public TDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)

public:
    Q_INVOKABLE explicit TFDTable(TComponent *owner = nullptr);
    ~TFDTable() override;

    QString TableName() const { return m_tableName; }
    // Raises EDatabaseError naming the text when it is not a plain identifier.
    void SetTableName(const QString &name);
    TFDConnection *Connection() const { return m_connection; }
    void SetConnection(TFDConnection *connection);

protected:
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) override;
    bool GetRecordAt(int recNo, TRecordBuffer buffer) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return m_open; }
    void InternalInitFieldDefs() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalGotoBookmark(const TBookmark &bookmark) override;
    int GetRecordCount() const override;
    int GetRecNo() const override;
    bool GetCanModify() const override { return false; }

private:
    void ReadRows();
    void FillBuffer(TRecordBuffer buffer, int index);

    QString m_tableName;
    QPointer<TFDConnection> m_connection;
    bool m_open = false;
    std::vector<QVector<QVariant>> m_rows;
    // Position of the cursor: -1 before the first row, the row count after the last.
    int m_cursor = -1;
};
