#pragma once

// The framework reaches databases only through these abstract classes: connections made by
// adapters, one adapter per data-access technology, kept in a process-wide registry by id.
// The framework itself defines no adapter; an application registers the ones it brings.

#include "QFComponent.h"

#include "FormatSettings.h"

#include <QString>
#include <QStringList>

#include "DateUtils.h"

#include <map>
#include <memory>
#include <vector>

class TParams;

// The SQL dialect of a database engine. The base writes limits as "rows m to n", a table-less
// select with "FROM DUAL" and concatenation with "||"; an adapter brings its engine's own.
class TQFDBEngineType : public TQFObject
{
    QF_CLASS(TQFDBEngineType, TQFObject)

public:
    // The four parts joined by blanks, the rows to skip (from) and to return (forCount) as a
    // limit after the order part. Raises EQFError without an order part when a limit is asked.
    virtual QString AddLimitClause(const QString &selectClause, const QString &fromClause, const QString &whereClause,
                                   const QString &orderByClause, int from, int forCount);
    // "%DB.CURRENT_DATE%", "%DB.FROM_DUAL%" and "%DB.CONCAT%" in any letter case.
    virtual QString ExpandCommandText(const QString &commandText);
    virtual void BeforeExecute(QString &commandText, TParams *params);
    // "2024-03-05" for a date alone, else "2024-03-05 14:07:09.250", whatever the locale.
    virtual QString FormatDateTime(TDateTime value);
};

// A connection to one database. Descendants supply the abstract operations, and close an
// open connection in their destructor with CloseIfOpen: the base's destructor can no longer
// reach their DoClose.
class TQFDBConnection : public TQFComponent
{
    QF_CLASS(TQFDBConnection, TQFComponent)

public:
    ~TQFDBConnection() override;

    void AfterConstruction() override;

    // Opens the connection (again, when it is already open).
    virtual void Open();
    virtual void Close();
    virtual bool IsOpen() = 0;

    // Opens the connection, and makes the engine type at first use after each Close.
    TQFDBEngineType *DBEngineType();

    // Nested transactions: only the outermost start, commit or rollback reaches the database.
    // A rollback inside marks the transaction, and the outermost commit then rolls back and
    // raises EQFError, so that work an inner step undid is never committed.
    virtual void StartTransaction();
    virtual void CommitTransaction();
    virtual void RollbackTransaction();
    virtual bool IsInTransaction();
    int TransactionCount() const { return m_transactionCount; }

    // Literals for descendants that write them: the user's settings with "." decimals, "-"
    // between date parts and ":" between time parts.
    const TFormatSettings &StandardFormatSettings() const { return m_standardFormatSettings; }

protected:
    virtual void DoOpen() = 0;
    virtual void DoClose() = 0;
    virtual std::unique_ptr<TQFDBEngineType> CreateDBEngineType();
    // A descendant that runs transactions supplies these and IsInTransaction.
    virtual void DoStartTransaction();
    virtual void DoCommitTransaction();
    virtual void DoRollbackTransaction();

    void CloseIfOpen();

private:
    TFormatSettings m_standardFormatSettings;
    std::unique_ptr<TQFDBEngineType> m_dbEngineType;
    int m_transactionCount = 0;
    bool m_rollbackOnly = false;
};

// Makes the connections of one data-access technology; the caller owns each.
class TQFDBAdapter : public TQFObject
{
    QF_CLASS(TQFDBAdapter, TQFObject)

public:
    std::unique_ptr<TQFDBConnection> CreateDBConnection();

protected:
    virtual std::unique_ptr<TQFDBConnection> DoCreateDBConnection() = 0;
};

// The adapters by id, owned; the first one registered while there is no default becomes it.
class TQFDBAdapterRegistry : public TQFObject
{
    QF_CLASS(TQFDBAdapterRegistry, TQFObject)

public:
    TQFDBAdapterRegistry();
    ~TQFDBAdapterRegistry() override;

    // Raises EListError for an id already taken.
    void RegisterDBAdapter(const QString &id, std::unique_ptr<TQFDBAdapter> adapter);
    void UnregisterDBAdapter(const QString &id);
    // The empty id asks for the default adapter. Raises EListError for an id not registered,
    // and for the empty id while there is no default.
    TQFDBAdapter *GetDBAdapter(const QString &id) const;
    // In the order the adapters were registered.
    TQFDBAdapter *GetDBAdapterByIndex(int index) const;
    int DBAdapterCount() const { return int(m_order.size()); }

private:
    std::map<QString, std::unique_ptr<TQFDBAdapter>> m_adapters;
    QStringList m_order;
    TQFDBAdapter *m_defaultAdapter = nullptr;
};

// The process-wide adapter registry, made at first use and freed when the framework ends.
TQFDBAdapterRegistry *SharedDBAdapterRegistry();

void QFDBFinalize();
