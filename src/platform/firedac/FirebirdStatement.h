#pragma once

// Statements run through Firebird's own client library on the attachment of a connection,
// in a transaction of their own: a statement run many times with new values (a load of
// rows) costs the engine's work and little more, where the QtSql driver closes the
// statement and looks up texts on every execution. Errors raise EDatabaseError with the
// database's message, worded as the connection words it.

#include "DataTypes.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TFDConnection;

// A transaction on the attachment of an open Firebird connection, beside any the
// connection runs: it reads committed rows, waits for locks, and is rolled back unless
// committed. Without automatic undo the engine keeps no undo log of the whole transaction
// (what a bulk load needs); a rollback still leaves nothing of it, and a statement that
// fails still leaves nothing of itself.
class TFirebirdTransaction
{
public:
    TFirebirdTransaction(TFDConnection &Connection, bool AutoUndo);
    ~TFirebirdTransaction();
    TFirebirdTransaction(const TFirebirdTransaction &) = delete;
    TFirebirdTransaction &operator=(const TFirebirdTransaction &) = delete;

    // Whether the connection is open on Firebird, so that a transaction can be made on it.
    static bool Available(TFDConnection &Connection);

    void Commit();
    // Runs a statement without parameters once.
    void ExecSQL(const QString &Text);

private:
    friend class TFirebirdStatement;
    unsigned FDatabase = 0;
    unsigned FHandle = 0;
};

// A statement prepared once in a transaction, its "?" parameters bound by position. A value
// goes to its parameter as the parameter's own type: texts in UTF-8, exact numbers without
// passing through a float, dates and times to a tenth of a millisecond, blobs written whole.
class TFirebirdStatement
{
public:
    TFirebirdStatement(TFirebirdTransaction &Transaction, const QString &Text);
    ~TFirebirdStatement();
    TFirebirdStatement(const TFirebirdStatement &) = delete;
    TFirebirdStatement &operator=(const TFirebirdStatement &) = delete;

    int ParamCount() const;
    // Runs the statement with a value and a field type for each parameter; an invalid or
    // null value is null, and so is a date field's zero.
    void Execute(const QVariant *Values, const TFieldType *Types);
    // The rows the last execution inserted, updated or deleted.
    int RowsAffected();

private:
    struct TParameters;
    TFirebirdTransaction &FTransaction;
    unsigned FHandle = 0;
    std::unique_ptr<TParameters> FParameters;
};
