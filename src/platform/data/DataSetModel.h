#pragma once

// A Qt item model over a data source: one row per record, one column per visible field,
// display and edit texts, headers from DisplayLabel; it follows the dataset's cursor and
// changes and writes edits through the fields (the dataset enters edit mode through the
// data source's AutoEdit; submit posts, revert cancels). The rows are the records the
// dataset yields, read once per change and kept as bookmarks: a dataset's RecordCount and
// RecNo may count records its filter refuses, or a record being inserted twice.

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class TDataSource;
class TField;

class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The field's value (AsVariant) of a cell.
    static constexpr int FieldValueRole = Qt::UserRole + 1;

    explicit TDataSetModel(QObject *parent = nullptr);
    ~TDataSetModel() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *dataSource);
    TField *ColumnField(int column) const;
    int ColumnOfField(const TField *field) const;
    // The row of the dataset's current record, -1 when there is none.
    int CurrentRow() const;
    // Makes the record of a row the current one (posting a pending edit first).
    void SetCurrentRow(int row);
    // Runs reader with the fields showing the record of a row (the current one as it is
    // being edited); the cursor stays. False when the row holds no record.
    bool ReadRow(int row, const std::function<void()> &reader) const;
    // The message of the last error that setData, submit or revert caught.
    QString LastError() const { return m_lastError; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

public slots:
    bool submit() override;
    void revert() override;

signals:
    void CurrentRowChanged(int row);

private:
    class TLink;
    friend class TLink;

    // The records shown, in order; the row of a record being inserted has no bookmark.
    struct TRows
    {
        QList<TBookmark> Bookmarks;
        QHash<TBookmark, int> RowOfBookmark;
        int InsertRow = -1;
    };

    TDataSet *DataSet() const;
    TRows ReadRows() const;
    void ResetModel();
    void ResetTo(TRows rows);
    void DataSetChanged();
    void RecordChanged(TField *field);
    void Scrolled();
    void EditingChanged();
    void NoteCurrentRow();
    bool ShowsCurrentRecord() const;
    int RowCount() const { return int(m_rows.Bookmarks.size()); }
    bool ReadRecordOfRow(int row, const std::function<void()> &reader) const;
    bool FillCache(int row) const;

    std::unique_ptr<TLink> m_link;
    QList<QPointer<TField>> m_columns;
    TRows m_rows;
    int m_lastCurrentRow = -1;
    mutable bool m_reading = false;
    QString m_lastError;
    mutable int m_cachedRow = -1;
    mutable QStringList m_cachedDisplay;
    mutable QStringList m_cachedEdit;
    mutable QVariantList m_cachedValues;
};
