#pragma once

// The datasets of the data-access layer: the rows of a statement fetched whole when the
// dataset opens, kept as client-dataset records that can be edited. With cached updates the
// changes wait for ApplyUpdates; without, each post or delete is applied at once. Changes
// go to one table as parameterised statements that find rows by its primary key (or by
// KeyFields); a failing row can be skipped by the error handler and stays pending.
//
// TFDQuery runs its SQL with every parameter bound; TFDTable shows a whole table, its
// field definitions taken from the catalogue without reading a row.

#include "ClientDataSet.h"
#include "ClientDataStore.h"
#include "FDConnection.h"
#include "Params.h"
#include "StringList.h"

#include <QPointer>

#include <functional>
#include <memory>

class QSqlQuery;
class QSqlRecord;
struct TFDCatalogueColumn;

// What an error handler asks for a row that failed to apply.
enum TFDErrorAction { eaFail, eaSkip, eaApplied, eaDefault };

using TFDUpdateErrorEvent =
    std::function<void(TDataSet *dataSet, const EDatabaseError &error, TUpdateStatus kind, TFDErrorAction &action)>;

class TFDDataSet : public TClientDataSet
{
    Q_OBJECT
    Q_PROPERTY(bool CachedUpdates READ CachedUpdates WRITE SetCachedUpdates)
    Q_PROPERTY(QString UpdateTableName READ UpdateTableName WRITE SetUpdateTableName)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)

public:
    explicit TFDDataSet(TComponent *owner = nullptr);

    TFDConnection *Connection() const { return m_connection; }
    void SetConnection(TFDConnection *connection);
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool value) { m_cachedUpdates = value; }
    // The table the changes go to; a plain identifier (a schema may be joined by ".").
    virtual QString UpdateTableName() const { return m_updateTableName; }
    void SetUpdateTableName(const QString &name) { m_updateTableName = name; }
    // ";"-separated; empty: the table's primary key.
    QString KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString &names) { m_keyFields = names; }
    TFDUpdateErrorEvent OnUpdateError;

    // Applies the pending changes, each row in its own statement, inside a transaction of
    // its own unless one is open; answers the rows that failed. Applying stops once more
    // than maxErrors rows failed (-1: never). The applied rows leave the change log.
    int ApplyUpdates(int maxErrors = -1) override;

    using TFDRowHandler = std::function<void(const QVector<QVariant> &values)>;
    // Opens the dataset on its statement's columns without keeping a row and calls opened;
    // then reads the rows forward, one at a time, handing each to eachRow with the values in
    // field order as the fields keep them. Only one row is held at any time; the dataset is
    // left open and empty.
    void OpenForwardOnly(const std::function<void()> &opened, const TFDRowHandler &eachRow);

protected:
    // The statement whose rows the dataset shows, with its ":name" parameters.
    virtual QString SelectText() const = 0;
    virtual const TParams *SelectParams() const { return nullptr; }

    void InternalOpen() override;
    void InternalPost() override;
    void InternalDelete() override;
    bool GetCanModify() const override { return true; }
    TFDConnection *CheckedConnection() const;
    // Prepares the text with its ":name" parameters bound from the list.
    void PrepareQuery(QSqlQuery &query, const QString &text, const TParams *params) const;

private:
    // The parameterised statements that apply a change of each kind to the table.
    struct TUpdateCommands
    {
        QString Table;
        QString Insert;
        QString Update;
        QString Delete;
        std::vector<TFieldType> FieldTypes;
        std::vector<int> KeySlots;
    };

    // Runs the statement; its columns as the fields will keep them.
    std::vector<TFDCatalogueColumn> RunSelect(QSqlQuery &query) const;
    static std::unique_ptr<TClientDataStore> EmptyStore(const std::vector<TFDCatalogueColumn> &columns);
    // The next row's values, or false after the last.
    bool NextRow(QSqlQuery &query, const std::vector<TFDCatalogueColumn> &columns, QVector<QVariant> &row) const;
    void FetchRows();
    int ApplyChanges(int maxErrors, bool raiseFirstError);
    TUpdateCommands UpdateCommands(const TClientDataStore &store, const QString &table, const QStringList &keys) const;
    // True when the change was applied (or the error handler counts it applied).
    bool ApplyChange(TFDConnection &connection, const TUpdateCommands &commands,
                     const TClientDataStore::TPendingChange &change, bool raiseError);

    QPointer<TFDConnection> m_connection;
    bool m_cachedUpdates = false;
    QString m_updateTableName;
    QString m_keyFields;
};

// The lines of a statement's text, counting their changes: a statement run once per row
// joins them again only after a change.
class TFDSQLLines : public TStringList
{
public:
    quint64 ChangeSerial() const { return m_changeSerial; }

protected:
    void Changed() override
    {
        ++m_changeSerial;
        TStringList::Changed();
    }

private:
    quint64 m_changeSerial = 1;
};

class TFDQuery : public TFDDataSet
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFDQuery(TComponent *owner = nullptr);
    ~TFDQuery() override;

    TStringList &SQL() { return m_sql; }
    const TStringList &SQL() const { return m_sql; }
    // The parameters of the SQL text, one per ":name", their values kept across edits of the text.
    TParams &Params();
    TParam *ParamByName(const QString &name) { return Params().ParamByName(name); }
    // The single table after FROM, unless UpdateTableName was set.
    QString UpdateTableName() const override;
    // Runs the text as a statement; RowsAffected answers its rows.
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }
    // Runs the text prepared with a value for each of its parameters in the order they stand
    // in the text, each of its type, past the parameter list: for a statement run once per
    // row of many, whose values are at hand. The text must name each parameter once.
    void ExecSQLValues(const QVariantList &Values, const std::vector<TFieldType> &Types);
    // Keeps the text prepared on the connection, so each ExecSQL only binds the parameters'
    // values and runs it. A change of text or connection, a reconnection or a transaction
    // started or ended makes the next run prepare it again; Unprepare lets it go (a kept
    // statement holds the tables it names in use).
    void Prepare();
    void Unprepare();
    bool Prepared() const { return m_prepared != nullptr; }

protected:
    QString SelectText() const override { return m_sql.Text(); }
    const TParams *SelectParams() const override { return &const_cast<TFDQuery *>(this)->Params(); }

private:
    struct TPreparedStatement;

    TFDSQLLines m_sql;
    TParams m_params;
    QString m_parsedText;
    quint64 m_parsedSerial = 0;
    int m_rowsAffected = -1;
    std::unique_ptr<TPreparedStatement> m_prepared;
};

class TFDTable : public TFDDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)

public:
    Q_INVOKABLE explicit TFDTable(TComponent *owner = nullptr);

    QString TableName() const { return m_tableName; }
    // Raises EDatabaseError naming the text when it is not a plain identifier.
    void SetTableName(const QString &name);
    QString UpdateTableName() const override { return m_tableName; }

protected:
    QString SelectText() const override;
    void InternalInitFieldDefs() override;

private:
    QString m_tableName;
};

// The field definition of a catalogue column.
void AddCatalogueFieldDef(TFieldDefs &defs, const TFDCatalogueColumn &column);
