#pragma once

// Statements run through Firebird's own client library on the attachment of a connection,
// in a transaction of their own: a statement run many times with new values (a load of
// rows) costs the engine's work and little more, where the QtSql driver closes the
// statement and looks up texts on every execution. Errors raise EDatabaseError with the
// database's message, worded as the connection words it.

#include "DataTypes.h"
#include "ValueDigest.h"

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
// What a statement answers (a select's rows, the values a block or a RETURNING clause
// gives back) is read a column at a time, as the engine gives it.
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
    // Gives the parameters their values as Execute does, without running the statement.
    void Bind(const QVariant *Values, const TFieldType *Types);
    // The rows the last execution inserted, updated or deleted.
    int RowsAffected();

    // The columns the statement answers: a select's (a block that gives values back is one),
    // or the values a RETURNING clause gives back, there to read once Execute returns.
    int ColumnCount() const;
    // Whether the statement is a select (a block that gives values back is one), whose
    // rows are fetched after Execute; any other gives its values back at once.
    bool Selects() const { return FSelect; }
    // Moves to the next row of a select the last Execute opened; false past its last row.
    bool Fetch();
    // Closes the rows of a select before their last one; nothing when none are open.
    void Close();
    // A column of the current answer: null when the engine gave none, else its bytes as the
    // engine holds them (a text in its character set, a CHAR padded to its length).
    QByteArray ColumnBytes(int Index) const;
    // A whole-number column of the current answer (a count); 0 when null.
    qint64 ColumnInteger(int Index) const;

    // Whether each parameter is of the type of the column of the other statement's answer
    // at its place (counted from the given column on), and none is a blob: a parameter's
    // value then reaches the table as the bytes of its column would hold it.
    bool ParametersMatchColumns(const TFirebirdStatement &Other, int FromColumn) const;
    // The digest of the values last bound, and of the current answer's columns from the given
    // one on: a parameter and a column of one type that store the same value give the same
    // digest (a fixed-length text is taken without its padding, a null without its bytes).
    TValueDigest ParameterDigest(TValueDigester &Digester) const;
    TValueDigest ColumnDigest(int FromColumn, TValueDigester &Digester) const;

private:
    struct TDescriptor;
    TFirebirdTransaction &FTransaction;
    unsigned FHandle = 0;
    std::unique_ptr<TDescriptor> FParameters;
    std::unique_ptr<TDescriptor> FColumns;
    // Whether the statement is a select, whose rows are fetched, and whether its cursor is open.
    bool FSelect = false;
    bool FCursorOpen = false;
};
