// The data pump of the database manager: table rows out to client-dataset XML files and
// back in. File and field names come from outside, so each must be a plain identifier
// before it reaches a statement; row values are always bound as parameters. Every table
// is imported in one transaction, so a failed file leaves its table as it was.

#include "DHVDbManagerFireDAC.h"

#include "Exceptions.h"
#include "FDDataSet.h"
#include "FDIdentifiers.h"
#include "Fields.h"
#include "FilePaths.h"
#include "FirebirdStatement.h"
#include "Format.h"
#include "Params.h"
#include "StringList.h"
#include "ZBDBClient.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBStrUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace Msg = DHVDbManagerFireDAC;

namespace {

// A statement of the import, prepared once: its ":name" parameters run by position, a value
// and a field type for each occurrence.
class TImportStatement
{
public:
    virtual ~TImportStatement() = default;
    // The name of each parameter occurrence, in order.
    const QStringList &Occurrences() const { return FOccurrences; }
    virtual void Execute(const QVariantList &Values, const std::vector<TFieldType> &Types) = 0;
    // The rows the last execution inserted, updated or deleted.
    virtual int RowsAffected() = 0;
    // A value the last execution gave back (a block's output, a RETURNING clause), as the
    // engine holds it; none through the driver, whose statements give none back here.
    virtual QByteArray Answer(int) const { return {}; }

protected:
    QStringList FOccurrences;
};

// Through the connection's driver, in the connection's transaction.
class TQueryImportStatement : public TImportStatement
{
public:
    TQueryImportStatement(TFDConnection &Connection, const QString &Text)
    {
        TParams().ParseSQL(Text, false, &FOccurrences);
        FQuery.SetConnection(&Connection);
        FQuery.SQL().SetText(Text);
        FQuery.Prepare();
    }
    void Execute(const QVariantList &Values, const std::vector<TFieldType> &Types) override
    {
        FQuery.ExecSQLValues(Values, Types);
    }
    int RowsAffected() override { return FQuery.RowsAffected(); }

private:
    TFDQuery FQuery;
};

// Through Firebird's own client, in the import's own transaction.
class TFirebirdImportStatement : public TImportStatement
{
public:
    TFirebirdImportStatement(TFirebirdTransaction &Transaction, const QString &Text)
        : FStatement(Transaction, TParams().ParseSQL(Text, false, &FOccurrences))
    {
    }
    void Execute(const QVariantList &Values, const std::vector<TFieldType> &Types) override
    {
        Assert(Values.size() == FOccurrences.size() && Types.size() == std::size_t(Values.size())
                   && FStatement.ParamCount() == FOccurrences.size(),
               QStringLiteral("A value and a type for each parameter of the statement"));
        FStatement.Execute(Values.constData(), Types.data());
        // A block's values come with its one row.
        if (FStatement.Selects())
            FStatement.Fetch();
    }
    int RowsAffected() override { return FStatement.RowsAffected(); }
    QByteArray Answer(int Column) const override { return FStatement.ColumnBytes(Column); }

private:
    TFirebirdStatement FStatement;
};

// The import's transaction and the statements run in it. Its own when the connection has
// none open, committed only when asked and rolled back otherwise; inside a caller's
// transaction it leaves both to the caller. An own transaction on Firebird runs through
// Firebird's own client without automatic undo: a load of many rows then costs the engine
// no undo log of them, and the driver's work per execution is saved.
class TImportTransaction
{
public:
    explicit TImportTransaction(TFDConnection &Connection)
        : FConnection(Connection), FOwn(!Connection.InTransaction())
    {
        if (FOwn && TFirebirdTransaction::Available(Connection))
            FFirebird = std::make_unique<TFirebirdTransaction>(Connection, false);
        else if (FOwn)
            FConnection.StartTransaction();
    }
    ~TImportTransaction()
    {
        if (!FOwn || FFirebird)
            return;
        try {
            FConnection.Rollback();
        } catch (...) {
            // The error that ended the import is the one the caller must see.
        }
    }
    TImportTransaction(const TImportTransaction &) = delete;
    TImportTransaction &operator=(const TImportTransaction &) = delete;

    void ExecSQL(const QString &Text)
    {
        if (FFirebird)
            FFirebird->ExecSQL(Text);
        else
            FConnection.ExecSQL(Text);
    }
    // Whether the statements run through Firebird's own client, and its transaction.
    bool Native() const { return FFirebird != nullptr; }
    TFirebirdTransaction &Firebird() { return *FFirebird; }
    std::unique_ptr<TImportStatement> Prepare(const QString &Text)
    {
        if (FFirebird)
            return std::make_unique<TFirebirdImportStatement>(*FFirebird, Text);
        return std::make_unique<TQueryImportStatement>(FConnection, Text);
    }
    void Commit()
    {
        if (FFirebird) {
            FFirebird->Commit();
            FConnection.CatalogueChanged();
        } else if (FOwn)
            FConnection.Commit();
        FOwn = false;
    }

private:
    TFDConnection &FConnection;
    bool FOwn;
    std::unique_ptr<TFirebirdTransaction> FFirebird;
};

// What the client library says when the server or the network went away mid-statement.
bool IsConnectionLostMessage(const QString &Message)
{
    static const char16_t *const Texts[] = {
        u"connection shutdown",
        u"connection lost to database",
        u"Error reading data from the connection",
        u"Error writing data to the connection",
        u"Unable to complete network request",
    };
    for (const char16_t *text : Texts)
        if (Message.contains(QStringView(text), Qt::CaseInsensitive))
            return true;
    return false;
}

int RecordCount(TFDConnection &Connection, const QString &TableName)
{
    if (auto *connection = qobject_cast<TZBFDConnection *>(&Connection))
        return connection->GetSQLRecordCount(TableName);
    return Connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM ") + TableName).toInt();
}

// The field type a value of the field is bound as.
TFieldType BindType(const TField &Field)
{
    return Field.DataType() == ftAutoInc ? ftInteger : Field.DataType();
}

// The statement prepared once for the table, run once per row with the row's values: each
// parameter takes the value of the column it names, none when no column does.
class TRowStatement
{
public:
    TRowStatement(TImportTransaction &Transaction, const QString &Text, const TFields &Fields)
        : FText(Text), FStatement(Transaction.Prepare(Text))
    {
        for (const QString &name : FStatement->Occurrences()) {
            int column = -1;
            for (int i = 0; i < Fields.Count() && column < 0; ++i) {
                if (Fields[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
                    column = i;
            }
            FColumns.push_back(column);
            FTypes.push_back(column < 0 ? ftUnknown : BindType(*Fields[column]));
        }
        FValues.resize(FStatement->Occurrences().size());
    }
    const QString &Text() const { return FText; }
    // Runs the statement on a row holding a value for each column.
    void Run(const QVariant *Row)
    {
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            FValues[qsizetype(i)] = FColumns[i] < 0 ? QVariant() : Row[FColumns[i]];
        FStatement->Execute(FValues, FTypes);
    }
    // The rows the last run affected.
    int RowsAffected() { return FStatement->RowsAffected(); }
    // The row identity the last run gave back, null when it touched no row.
    QByteArray RowKey() const { return FStatement->Answer(0); }

private:
    QString FText;
    std::unique_ptr<TImportStatement> FStatement;
    // The column of each parameter occurrence, or -1, and the type it is bound as.
    std::vector<int> FColumns;
    std::vector<TFieldType> FTypes;
    QVariantList FValues;
};

// The rows a block inserts at most, and the statement length it keeps under: Firebird 3
// refuses a statement over 64 KB, so a wide row makes the block smaller. The engine bounds
// the block's values too (their count and their message): a block it refuses to prepare
// is tried again at half its rows. Beyond 64 rows a larger block gains no speed, as the
// work left is per row.
constexpr int RowsPerBlock = 64;
constexpr int MaxBlockTextBytes = 60000;
// The message of a block's values is kept under this size: the engine takes a larger one
// from the system and gives it back on every execution, a page fault per page of it.
constexpr int MaxBlockMessageBytes = 40000;

// The bytes a row's values take in the engine's message at most: a text four per character
// (UTF-8) and its length, any other value eight, each with its null flag.
int RowMessageBytes(const TFields &Fields)
{
    int bytes = 0;
    for (const TField *field : Fields) {
        switch (field->DataType()) {
        case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar:
            bytes += 4 * std::max(1, field->Size()) + 2;
            break;
        default:
            bytes += 8;
        }
        bytes += 2;
    }
    return bytes;
}

QStringList FieldNamesOf(const TFields &Fields)
{
    QStringList names;
    for (const TField *field : Fields)
        names << field->FieldName();
    return names;
}

// The key a merge finds its rows by.
const QStringList &MergeKeyNames()
{
    static const QStringList names{QStringLiteral("CLASS"), QStringLiteral("ID")};
    return names;
}

// The column of each key field, or an empty list when a key field is not among the columns.
std::vector<int> KeyColumns(const QStringList &Keys, const QStringList &Names)
{
    std::vector<int> columns;
    for (const QString &key : Keys) {
        const auto found = std::find_if(Names.begin(), Names.end(), [&](const QString &name) {
            return name.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (found == Names.end())
            return {};
        columns.push_back(int(found - Names.begin()));
    }
    return columns;
}

// How a merge's blocks treat the table, read from the catalogue before the first row.
struct TMergePlan
{
    // The table held no row and a unique key lies within the merge's key: the rows are
    // inserted, and a block that meets a row already there (a key the file holds twice, a
    // row another connection added) runs again row by row, updating it.
    bool InsertFirst = false;
    // The table has no trigger (nor a check, which the engine keeps as one), no blob, array
    // or computed column nor one of a checked domain, and its texts compare byte for byte
    // (no character set, bytes, or UTF8 in its own order): a row equal to the file's in
    // every column is then left as it is, as writing it again would change nothing (and
    // check nothing anew), and the rest are written.
    bool SkipUnchanged = false;
    // The table's text and floating-point columns: equal texts are compared by their bytes
    // too (equality ignores trailing blanks), and a zero is always written (equality does
    // not tell a negative zero from a positive one).
    QStringList TextColumns;
    QStringList FloatColumns;
    // A replace over a table with rows, found by its primary key: nothing is deleted first;
    // each row of the file is inserted when its key finds none, else written where it
    // differs, and the table's rows the file does not hold are deleted at the end. Taken
    // only where nothing could tell it from deleting every row and inserting the file's:
    // rows are skipped as above, the file holds every column of the table (none is left to
    // its default), no other unique key could clash on the way, and no foreign key refers
    // to the table (a delete could not cascade nor be refused).
    bool KeepRows = false;
    // The primary key's columns, as the file names them.
    QStringList KeyNames;
};

// Whether the table holds a row; its name is a checked plain identifier.
bool HasRows(TFDConnection &Connection, const QString &TableName)
{
    return !Connection.ExecSQLScalar(QStringLiteral("SELECT FIRST 1 1 FROM ") + TableName).isNull();
}

// The table's name as a text of the catalogue; the name is a checked plain identifier.
QString RelationLiteral(const QString &TableName)
{
    return QStringLiteral("'") + TableName.toUpper() + QStringLiteral("'");
}

// A list the catalogue gives as one text, its items joined by commas.
QStringList CatalogueList(TFDConnection &Connection, const QString &Text)
{
    return Connection.ExecSQLScalar(Text).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Whether the table's rows can be skipped where equal to the file's, and its text and
// floating-point columns when they can.
void ReadSkipUnchanged(TFDConnection &Connection, const QString &TableName, TMergePlan &Plan)
{
    const QString relation = RelationLiteral(TableName);
    const auto scalar = [&](const QString &text) { return Connection.ExecSQLScalar(text); };
    const QString columns = QStringLiteral("FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                                           "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ")
                            + relation;
    const bool triggers =
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 AND "
                              "RDB$RELATION_NAME = ")
               + relation)
            .toInt()
        > 0;
    const bool inexact =
        scalar(QStringLiteral("SELECT COUNT(*) ") + columns
               + QStringLiteral(" AND (F.RDB$FIELD_TYPE = 261 OR F.RDB$DIMENSIONS IS NOT NULL OR F.RDB$COMPUTED_BLR "
                                "IS NOT NULL OR F.RDB$VALIDATION_BLR IS NOT NULL OR (F.RDB$FIELD_TYPE IN (14, 37) AND "
                                "(COALESCE(F.RDB$CHARACTER_SET_ID, 0) NOT IN (0, 1, 4) OR "
                                "COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) <> 0)))"))
            .toInt()
        > 0;
    Plan.SkipUnchanged = !triggers && !inexact;
    const auto names = [&](const char *types) {
        return CatalogueList(Connection, QStringLiteral("SELECT LIST(TRIM(RF.RDB$FIELD_NAME), ',') ") + columns
                                             + QStringLiteral(" AND F.RDB$FIELD_TYPE IN (") + QLatin1String(types)
                                             + QLatin1Char(')'));
    };
    if (Plan.SkipUnchanged) {
        Plan.TextColumns = names("14, 37");
        Plan.FloatColumns = names("10, 11, 27");
    }
}

// The plan of a merge into the table on Firebird; its name is a checked plain identifier.
TMergePlan ReadMergePlan(TFDConnection &Connection, const QString &TableName)
{
    const QString relation = RelationLiteral(TableName);
    const auto scalar = [&](const QString &text) { return Connection.ExecSQLScalar(text); };
    TMergePlan plan;
    if (!HasRows(Connection, TableName)) {
        plan.InsertFirst =
            scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = ") + relation
                   + QStringLiteral(" AND I.RDB$UNIQUE_FLAG = 1 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND "
                                    "I.RDB$EXPRESSION_BLR IS NULL AND NOT EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS S "
                                    "WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME AND S.RDB$FIELD_NAME NOT IN ('")
                   + MergeKeyNames().join(QStringLiteral("', '")) + QStringLiteral("'))"))
                .toInt()
            > 0;
        return plan;
    }
    ReadSkipUnchanged(Connection, TableName, plan);
    return plan;
}

// The plan of a replace of the table's rows by the file's, whose field names are given;
// a plain replace (every row deleted, then the file's inserted) unless it keeps rows.
TMergePlan ReadReplacePlan(TFDConnection &Connection, const QString &TableName, const QStringList &FieldNames)
{
    const QString relation = RelationLiteral(TableName);
    const auto count = [&](const QString &text) { return Connection.ExecSQLScalar(text).toInt(); };
    // An empty table costs its delete nothing.
    if (!HasRows(Connection, TableName))
        return {};
    TMergePlan plan;
    ReadSkipUnchanged(Connection, TableName, plan);
    if (!plan.SkipUnchanged)
        return {};
    // The file's name of a column of the catalogue: a plain name, which the catalogue holds
    // in capitals; none when the file has no such field.
    const auto fileName = [&](const QString &column) {
        const auto found = std::find_if(FieldNames.begin(), FieldNames.end(),
                                        [&](const QString &name) { return name.toUpper() == column; });
        return found == FieldNames.end() ? QString() : *found;
    };
    // The count tells a name holding a comma, which the list would split.
    const QStringList columns = CatalogueList(
        Connection, QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM RDB$RELATION_FIELDS WHERE "
                                   "RDB$RELATION_NAME = ")
                        + relation);
    if (columns.size() != count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ")
                                + relation))
        return {};
    if (std::any_of(columns.begin(), columns.end(), [&](const QString &column) { return fileName(column).isEmpty(); }))
        return {};
    const QStringList keys = CatalogueList(
        Connection, QStringLiteral("SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM RDB$RELATION_CONSTRAINTS C JOIN "
                                   "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                                   "C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = ")
                        + relation);
    // A table of key columns only has nothing to write over.
    if (keys.isEmpty() || keys.size() >= columns.size())
        return {};
    const int otherUniqueKeys =
        count(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = ") + relation
              + QStringLiteral(" AND I.RDB$UNIQUE_FLAG = 1 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND NOT EXISTS "
                               "(SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                               "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY')"));
    const int references =
        count(QStringLiteral("SELECT COUNT(*) FROM RDB$REF_CONSTRAINTS R JOIN RDB$RELATION_CONSTRAINTS C ON "
                             "C.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ WHERE C.RDB$RELATION_NAME = ")
              + relation);
    if (otherUniqueKeys > 0 || references > 0)
        return {};
    for (const QString &key : keys)
        plan.KeyNames << fileName(key);
    if (plan.KeyNames.contains(QString()))
        return {};
    plan.KeepRows = true;
    return plan;
}

// Runs a block of rows with one execution: the per-execution work of the engine and the
// driver is paid once per block instead of once per row. An appending block inserts each
// row; a merging block updates the row of the same key and inserts it when none was there,
// as the row statements do. The rows gather in the block's parameters; a block not full at
// the end goes through the row statements, and so does a block the database refuses (the
// engine undid it whole), so the row at fault is the one that fails.
class TRowBlockStatement
{
public:
    // The block of the table, or none when the engine takes no block of two rows or a
    // merge has no key to find its rows by.
    static std::unique_ptr<TRowBlockStatement> Create(TImportTransaction &Transaction, const QString &TableName,
                                                      const TFields &Fields, const TMergePlan *Merge)
    {
        if (Fields.Count() == 0)
            return nullptr;
        TBlockShape shape{TableName, FieldNamesOf(Fields), {}, Merge && !Merge->InsertFirst ? Merge : nullptr};
        if (shape.Merge) {
            shape.Keys = KeyColumns(Merge->KeepRows ? Merge->KeyNames : MergeKeyNames(), shape.Names);
            if (shape.Keys.empty())
                return nullptr;
        }
        int rows = std::clamp(MaxBlockMessageBytes / RowMessageBytes(Fields), 1, RowsPerBlock);
        while (rows > 1 && BlockText(shape, rows).toUtf8().size() > MaxBlockTextBytes)
            rows /= 2;
        for (; rows > 1; rows /= 2) {
            try {
                return std::unique_ptr<TRowBlockStatement>(new TRowBlockStatement(Transaction, shape, Fields, rows));
            } catch (const EDatabaseError &) {
                // Too large for the engine: half the rows.
            }
        }
        return nullptr;
    }

    const QString &Text() const { return FText; }
    int Rows() const { return FRows; }
    bool Full() const { return FPending == FRows; }
    int Pending() const { return FPending; }
    // The values of the block's row, one per column.
    const QVariant *Row(int Index) const { return FValues.constData() + qsizetype(Index) * FColumns; }
    // The identity of the table row a block that keeps rows found or inserted for its row,
    // once it ran.
    QByteArray RowKey(int Index) const { return FStatement->Answer(Index); }
    // Adds a row to the block: its values move to the statement as they are, past the
    // parameter list, as every row of the file passes here.
    void Add(QVector<QVariant> &&Values)
    {
        std::move(Values.begin(), Values.begin() + FColumns, FValues.begin() + qsizetype(FPending) * FColumns);
        ++FPending;
    }
    // Runs the full block; false when the database refused it.
    bool Execute()
    {
        try {
            FStatement->Execute(FValues, FTypes);
        } catch (const EDatabaseError &) {
            return false;
        }
        FPending = 0;
        return true;
    }
    void Clear() { FPending = 0; }

private:
    // What the text of a block is made of: the table, its columns, and for a merge the
    // columns of the key.
    struct TBlockShape
    {
        QString Table;
        QStringList Names;
        std::vector<int> Keys;
        // The merge's plan; none when the rows are inserted.
        const TMergePlan *Merge;
    };

    TRowBlockStatement(TImportTransaction &Transaction, const TBlockShape &Shape, const TFields &Fields, int Rows)
        : FText(BlockText(Shape, Rows)), FRows(Rows), FColumns(Fields.Count()),
          FValues(qsizetype(Rows) * Fields.Count()), FStatement(Transaction.Prepare(FText))
    {
        for (int row = 0; row < Rows; ++row) {
            for (const TField *field : Fields)
                FTypes.push_back(BindType(*field));
        }
    }

    // The block variable of a row's column.
    static QString Variable(int Row, int Column) { return QStringLiteral("::P%1_%2").arg(Row).arg(Column); }

    static QString InsertText(const TBlockShape &Shape, int Row)
    {
        QStringList values;
        for (int column = 0; column < Shape.Names.size(); ++column)
            values << Variable(Row, column);
        return QStringLiteral("INSERT INTO ") + Shape.Table + QLatin1Char('(') + Shape.Names.join(QLatin1Char(','))
               + QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QStringLiteral(");\n");
    }

    // The row updated by its key, inserted when the key found none; a table of key columns
    // only is inserted into.
    static QString MergeText(const TBlockShape &Shape, int Row)
    {
        QStringList assignments;
        for (int column = 0; column < Shape.Names.size(); ++column) {
            if (std::find(Shape.Keys.begin(), Shape.Keys.end(), column) == Shape.Keys.end())
                assignments << Shape.Names[column] + QStringLiteral(" = ") + Variable(Row, column);
        }
        if (Shape.Merge->KeepRows)
            return KeepText(Shape, Row);
        if (assignments.isEmpty())
            return InsertText(Shape, Row);
        if (Shape.Merge->SkipUnchanged)
            return MergeChangedText(Shape, Row, assignments);
        return QStringLiteral("UPDATE ") + Shape.Table + QStringLiteral(" T SET ") + assignments.join(QLatin1Char(','))
               + QStringLiteral(" WHERE ") + KeyConditions(Shape, Row) + QStringLiteral(";\n")
               + QStringLiteral("IF (ROW_COUNT = 0) THEN\n") + InsertText(Shape, Row);
    }

    // The conditions that find the row's key in the table aliased T.
    static QString KeyConditions(const TBlockShape &Shape, int Row)
    {
        QStringList conditions;
        for (const int column : Shape.Keys)
            conditions << QStringLiteral("(T.") + Shape.Names[column] + QStringLiteral(" = ") + Variable(Row, column)
                              + QLatin1Char(')');
        return conditions.join(QStringLiteral(" AND "));
    }

    // Whether the table's row, aliased T, differs from the file's in any column but the key:
    // texts by their bytes too, and a zero always (it may be a negative one). With the key,
    // its texts and zeros too: the key found the row, yet its bytes may differ.
    static QString Differences(const TBlockShape &Shape, int Row, bool WithKey)
    {
        const auto among = [](const QStringList &names, const QString &name) {
            return names.contains(name, Qt::CaseInsensitive);
        };
        QStringList differences;
        for (int column = 0; column < Shape.Names.size(); ++column) {
            const bool key = std::find(Shape.Keys.begin(), Shape.Keys.end(), column) != Shape.Keys.end();
            if (key && !WithKey)
                continue;
            const QString &name = Shape.Names[column];
            const QString variable = Variable(Row, column);
            if (!key)
                differences << QStringLiteral("T.") + name + QStringLiteral(" IS DISTINCT FROM ") + variable;
            if (among(Shape.Merge->TextColumns, name))
                differences << QStringLiteral("OCTET_LENGTH(T.") + name + QStringLiteral(") <> OCTET_LENGTH(") + variable
                                   + QLatin1Char(')');
            if (among(Shape.Merge->FloatColumns, name))
                differences << variable + QStringLiteral(" = 0");
        }
        return differences.join(QStringLiteral(" OR "));
    }

    static QString Values(const TBlockShape &Shape, int Row)
    {
        QStringList values;
        for (int column = 0; column < Shape.Names.size(); ++column)
            values << Variable(Row, column);
        return values.join(QLatin1Char(','));
    }

    // The row inserted when its key finds none, else written where it differs from the file's.
    static QString MergeChangedText(const TBlockShape &Shape, int Row, const QStringList &Assignments)
    {
        return QStringLiteral("MERGE INTO ") + Shape.Table + QStringLiteral(" T USING RDB$DATABASE ON ")
               + KeyConditions(Shape, Row) + QStringLiteral("\nWHEN MATCHED AND (") + Differences(Shape, Row, false)
               + QStringLiteral(") THEN UPDATE SET ") + Assignments.join(QLatin1Char(','))
               + QStringLiteral("\nWHEN NOT MATCHED THEN INSERT (") + Shape.Names.join(QLatin1Char(','))
               + QStringLiteral(") VALUES (") + Values(Shape, Row) + QStringLiteral(");\n");
    }

    // The block's variable that tells whether the row found differs from the file's.
    static constexpr QLatin1StringView DiffersVariable{"D"};

    // The block's output of a row: the identity of the table row its key found or inserted.
    static QString KeyOutput(int Row) { return QStringLiteral("K%1").arg(Row); }

    // As the merge that skips equal rows, and the table row's identity given back: found by
    // the key, or the one the insert made. Whether the row differs is read with its lookup,
    // so that an equal row runs no update. The row takes the file's key too, where its bytes
    // differ from the one that found it (a trailing blank).
    static QString KeepText(const TBlockShape &Shape, int Row)
    {
        QStringList assignments;
        for (int column = 0; column < Shape.Names.size(); ++column)
            assignments << Shape.Names[column] + QStringLiteral(" = ") + Variable(Row, column);
        const QString key = QStringLiteral("::") + KeyOutput(Row);
        return QStringLiteral("SELECT RDB$DB_KEY, IIF(") + Differences(Shape, Row, true) + QStringLiteral(", 1, 0) FROM ")
               + Shape.Table + QStringLiteral(" T WHERE ") + KeyConditions(Shape, Row) + QStringLiteral(" INTO ") + key
               + QStringLiteral(", ::") + DiffersVariable + QStringLiteral(";\nIF (") + key
               + QStringLiteral(" IS NULL) THEN\nINSERT INTO ") + Shape.Table + QLatin1Char('(')
               + Shape.Names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + Values(Shape, Row)
               + QStringLiteral(") RETURNING RDB$DB_KEY INTO ") + key + QStringLiteral(";\nELSE IF (")
               + DiffersVariable + QStringLiteral(" = 1) THEN\nUPDATE ") + Shape.Table + QStringLiteral(" SET ")
               + assignments.join(QLatin1Char(',')) + QStringLiteral(" WHERE RDB$DB_KEY = ") + key
               + QStringLiteral(";\n");
    }

    // The block's parameters are named by position (row, then column), each of its column's
    // type (the names were checked for the row statement); "::" keeps the colon of a block
    // variable out of the parameter parsing.
    static QString BlockText(const TBlockShape &Shape, int Rows)
    {
        QStringList declarations;
        QStringList outputs;
        QString body;
        for (int row = 0; row < Rows; ++row) {
            if (Shape.Merge && Shape.Merge->KeepRows)
                outputs << KeyOutput(row) + QStringLiteral(" CHAR(8) CHARACTER SET OCTETS");
            for (int column = 0; column < Shape.Names.size(); ++column) {
                const QString name = QStringLiteral("P%1_%2").arg(row).arg(column);
                declarations << name + QStringLiteral(" TYPE OF COLUMN ") + Shape.Table + QLatin1Char('.')
                                    + Shape.Names[column] + QStringLiteral(" = :") + name;
            }
            body += Shape.Merge ? MergeText(Shape, row) : InsertText(Shape, row);
        }
        // A block that gives values back is a select of one row: its body runs to the SUSPEND
        // as the row is fetched.
        QString returns;
        QString variables;
        if (!outputs.isEmpty()) {
            returns = QStringLiteral("RETURNS (") + outputs.join(QStringLiteral(", ")) + QStringLiteral(")\n");
            variables = QStringLiteral("DECLARE ") + DiffersVariable + QStringLiteral(" SMALLINT;\n");
            body += QStringLiteral("SUSPEND;\n");
        }
        return QStringLiteral("EXECUTE BLOCK (\n") + declarations.join(QStringLiteral(",\n")) + QStringLiteral(")\n")
               + returns + QStringLiteral("AS\n") + variables + QStringLiteral("BEGIN\n") + body + QStringLiteral("END");
    }

    QString FText;
    int FRows;
    int FColumns;
    int FPending = 0;
    // The rows gathered, row after row, and each value's type.
    QVariantList FValues;
    std::vector<TFieldType> FTypes;
    std::unique_ptr<TImportStatement> FStatement;
};

// The update of a row a replace keeps, found by its key: every column takes the file's
// value, the key's too (its bytes may differ from those that found the row). The names
// are checked plain identifiers.
QString KeptRowUpdateText(const QStringList &Names, const QString &TableName, const QStringList &Keys)
{
    QStringList assignments;
    for (const QString &name : Names)
        assignments << name + QStringLiteral(" = :") + name;
    QStringList conditions;
    for (const QString &key : Keys)
        conditions << QLatin1Char('(') + key + QStringLiteral(" = :") + key + QLatin1Char(')');
    return QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "))
           + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// A row identity as the engine gives it: eight bytes.
quint64 RowIdentity(const QByteArray &Key)
{
    quint64 identity = 0;
    Assert(Key.size() == sizeof identity, QStringLiteral("A row identity of eight bytes"));
    std::memcpy(&identity, Key.constData(), sizeof identity);
    return identity;
}

// The rows of a table as they stood before the import, each known by the digest of its
// values, so that a row of the file equal to the table's in every byte is found with no
// statement: the engine then reads the table once instead of looking each row up by its
// key. A file exported from the table holds its rows in the table's order: while the file's
// rows follow the table's, each is compared with the table's next row as it is read, and
// nothing is held. At the first that does not, the rest of the table is read and held, each
// row by its digest and identity, and a row is sought there, first right after the one
// found before it.
class TTableRowDigests
{
public:
    // The table's rows, read in the import's transaction as the file's rows come; none when
    // the columns cannot be compared by their bytes (a blob, a type the file's values are not
    // bound to). The file's fields are all the table's columns, their names checked plain
    // identifiers, and InsertText is the insert of a file's row; Sql names the statement
    // that runs.
    static std::unique_ptr<TTableRowDigests> Open(TFirebirdTransaction &Transaction, const QString &TableName,
                                                  const TFields &Fields, const QString &InsertText, QString &Sql)
    {
        Sql = QStringLiteral("SELECT RDB$DB_KEY,") + FieldNamesOf(Fields).join(QLatin1Char(',')) + QStringLiteral(" FROM ")
              + TableName;
        const QString binder = TParams().ParseSQL(InsertText, false);
        std::unique_ptr<TTableRowDigests> digests(new TTableRowDigests(Transaction, Sql, binder, Fields));
        if (!digests->FBinder.ParametersMatchColumns(digests->FScan, 1))
            return nullptr;
        digests->FScan.Execute(nullptr, nullptr);
        return digests;
    }

    // Whether a row of the table holds the file's row as it is; the row's identity then goes
    // to Identities (a row found twice goes twice: the file holds its key twice). None is
    // when the row's values cannot be bound: its statement will say why.
    bool Find(const QVariant *Row, std::vector<quint64> &Identities, QString &Sql)
    {
        try {
            FBinder.Bind(Row, FTypes.data());
        } catch (const EDatabaseError &) {
            return false;
        }
        const TValueDigest digest = FBinder.ParameterDigest(FDigester);
        if (FInStep) {
            Sql = FScanText;
            if (FScan.Fetch()) {
                const TTableRow next{FScan.ColumnDigest(1, FDigester), RowIdentity(FScan.ColumnBytes(0))};
                if (next.Digest == digest) {
                    Identities.push_back(next.Identity);
                    return true;
                }
                FRows.push_back(next);
            }
            FInStep = false;
            ReadRest();
        }
        const std::optional<std::size_t> index = Held(digest);
        if (!index)
            return false;
        FNext = *index + 1;
        if (FFound[*index])
            Identities.push_back(FRows[*index].Identity);
        FFound[*index] = true;
        return true;
    }

    // Adds the identity of each row held that was found to the list, once.
    void MoveFoundTo(std::vector<quint64> &Identities)
    {
        FByDigest = {};
        Identities.reserve(Identities.size() + std::size_t(std::count(FFound.begin(), FFound.end(), true)));
        for (std::size_t i = 0; i < FFound.size(); ++i) {
            if (FFound[i])
                Identities.push_back(FRows[i].Identity);
        }
    }

private:
    struct TTableRow
    {
        TValueDigest Digest;
        quint64 Identity;
    };

    // The rows held at most: about 56 MB of them. Past them the rest of the file's rows are
    // looked up by their key.
    static constexpr std::size_t MaxRows = 2000000;

    TTableRowDigests(TFirebirdTransaction &Transaction, const QString &Scan, const QString &Binder, const TFields &Fields)
        : FScanText(Scan), FScan(Transaction, Scan), FBinder(Transaction, Binder)
    {
        for (const TField *field : Fields)
            FTypes.push_back(BindType(*field));
    }

    // Reads the rest of the table and indexes its rows by their digests; holds none when
    // they are too many.
    void ReadRest()
    {
        while (FScan.Fetch()) {
            if (FRows.size() == MaxRows) {
                FRows = {};
                break;
            }
            FRows.push_back({FScan.ColumnDigest(1, FDigester), RowIdentity(FScan.ColumnBytes(0))});
        }
        // Read to its end or not, the scan is done with.
        FScan.Close();
        FFound.assign(FRows.size(), false);
        FByDigest.resize(FRows.size());
        for (std::size_t i = 0; i < FRows.size(); ++i)
            FByDigest[i] = quint32(i);
        std::sort(FByDigest.begin(), FByDigest.end(),
                  [&](quint32 a, quint32 b) { return FRows[a].Digest < FRows[b].Digest; });
    }

    // The row held of the digest: first the one after the row found before.
    std::optional<std::size_t> Held(const TValueDigest &Digest) const
    {
        if (FNext < FRows.size() && FRows[FNext].Digest == Digest)
            return FNext;
        const auto found = std::lower_bound(FByDigest.begin(), FByDigest.end(), Digest,
                                            [&](quint32 at, const TValueDigest &sought) {
                                                return FRows[at].Digest < sought;
                                            });
        if (found == FByDigest.end() || FRows[*found].Digest != Digest)
            return std::nullopt;
        return *found;
    }

    QString FScanText;
    TFirebirdStatement FScan;
    // The file's row is bound to the parameters of its insert, never run, as the statements
    // that write the row bind it.
    TFirebirdStatement FBinder;
    std::vector<TFieldType> FTypes;
    TValueDigester FDigester;
    // Whether the file's rows have followed the table's so far.
    bool FInStep = true;
    // The table's rows from the first the file's did not follow, in the table's order; a
    // deque grows without moving what it holds.
    std::deque<TTableRow> FRows;
    std::vector<quint32> FByDigest;
    std::vector<bool> FFound;
    std::size_t FNext = 0;
};

// The rows a replace that keeps rows found or inserted, by their identity in the table,
// eight bytes a row. At the end a row found twice is a key the file holds twice, refused
// as a plain replace's insert refuses it, and the table's rows not found are the ones the
// file lacks, deleted.
class TKeptRows
{
public:
    // Reads the table's rows as the file's come, so that those the file holds unchanged are
    // found without a statement; InsertText is the insert of a file's row, Sql names the
    // statement that runs.
    void ReadTable(TFirebirdTransaction &Transaction, const QString &TableName, const TFields &Fields,
                   const QString &InsertText, QString &Sql)
    {
        FTable = TTableRowDigests::Open(Transaction, TableName, Fields, InsertText, Sql);
    }
    // Whether the file's row is one of the table's as it stands, byte for byte: it is then
    // found, and needs no statement.
    bool FoundUnchanged(const QVariant *Row, QString &Sql) { return FTable && FTable->Find(Row, FIdentities, Sql); }
    void Add(const QByteArray &Key) { FIdentities.push_back(RowIdentity(Key)); }

    // Sql names the statement that runs, InsertText the file's row insert.
    void Finish(TFirebirdTransaction &Transaction, const QString &TableName, const QString &InsertText, QString &Sql)
    {
        if (FTable)
            FTable->MoveFoundTo(FIdentities);
        FTable.reset();
        std::sort(FIdentities.begin(), FIdentities.end());
        const auto twice = std::adjacent_find(FIdentities.begin(), FIdentities.end());
        if (twice != FIdentities.end())
            RefuseTwice(Transaction, TableName, InsertText, *twice, Sql);
        Sql = QStringLiteral("SELECT COUNT(*) FROM ") + TableName;
        TFirebirdStatement count(Transaction, Sql);
        count.Execute(nullptr, nullptr);
        const qint64 rows = count.Fetch() ? count.ColumnInteger(0) : 0;
        // A row found equal and left as it was is no longer there: another connection
        // deleted it, and the table would lack a row of the file.
        if (rows < qint64(FIdentities.size()))
            DatabaseError(Format(Msg::RIGHE_CANCELLATE_DURANTE_IMPORTAZIONE(), {TableName}));
        if (rows == qint64(FIdentities.size()))
            return;
        DeleteRows(Transaction, TableName, Absent(Transaction, TableName, rows - qint64(FIdentities.size()), Sql), Sql);
    }

private:
    static QVariant Bytes(quint64 Identity)
    {
        return QByteArray(reinterpret_cast<const char *>(&Identity), sizeof Identity);
    }

    // The row inserted once more, which the engine refuses in its own words.
    [[noreturn]] static void RefuseTwice(TFirebirdTransaction &Transaction, const QString &TableName,
                                         const QString &InsertText, quint64 Identity, QString &Sql)
    {
        Sql = InsertText;
        TFirebirdStatement again(Transaction, QStringLiteral("INSERT INTO ") + TableName + QStringLiteral(" SELECT * FROM ")
                                                  + TableName + QStringLiteral(" WHERE RDB$DB_KEY = ?"));
        const QVariant identity = Bytes(Identity);
        const TFieldType type = ftBytes;
        again.Execute(&identity, &type);
        DatabaseError(QStringLiteral("The file holds a key of table %1 twice").arg(TableName));
    }

    // The table's rows not found, as many as the count says there are.
    std::vector<quint64> Absent(TFirebirdTransaction &Transaction, const QString &TableName, qint64 Count,
                                QString &Sql) const
    {
        Sql = QStringLiteral("SELECT RDB$DB_KEY FROM ") + TableName;
        TFirebirdStatement scan(Transaction, Sql);
        scan.Execute(nullptr, nullptr);
        std::vector<quint64> absent;
        while (qint64(absent.size()) < Count && scan.Fetch()) {
            const quint64 identity = RowIdentity(scan.ColumnBytes(0));
            if (!std::binary_search(FIdentities.begin(), FIdentities.end(), identity))
                absent.push_back(identity);
        }
        return absent;
    }

    // Deletes the rows a block of them at a time, the last ones one by one.
    static void DeleteRows(TFirebirdTransaction &Transaction, const QString &TableName,
                           const std::vector<quint64> &Identities, QString &Sql)
    {
        constexpr std::size_t Block = 64;
        const QString one = QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" WHERE RDB$DB_KEY = ");
        std::size_t done = 0;
        if (Identities.size() >= Block) {
            QStringList parameters;
            QString body;
            for (std::size_t i = 0; i < Block; ++i) {
                parameters << QStringLiteral("K%1 CHAR(8) CHARACTER SET OCTETS = ?").arg(i);
                body += one + QStringLiteral(":K%1;\n").arg(i);
            }
            Sql = QStringLiteral("EXECUTE BLOCK (") + parameters.join(QStringLiteral(", ")) + QStringLiteral(")\nAS BEGIN\n")
                  + body + QStringLiteral("END");
            TFirebirdStatement block(Transaction, Sql);
            const std::vector<TFieldType> types(Block, ftBytes);
            std::vector<QVariant> values(Block);
            for (; done + Block <= Identities.size(); done += Block) {
                for (std::size_t i = 0; i < Block; ++i)
                    values[i] = Bytes(Identities[done + i]);
                block.Execute(values.data(), types.data());
            }
        }
        Sql = one + QLatin1Char('?');
        TFirebirdStatement row(Transaction, Sql);
        const TFieldType type = ftBytes;
        for (; done < Identities.size(); ++done) {
            const QVariant value = Bytes(Identities[done]);
            row.Execute(&value, &type);
        }
    }

    std::vector<quint64> FIdentities;
    std::unique_ptr<TTableRowDigests> FTable;
};

// Runs a folder operation with the table-list reaction suspended, back on in every case;
// the table list is reopened after a finished run.
bool RunWithTablesScrolling(TdmHVDBManagerFireDAC &Module, const std::function<bool()> &Body)
{
    Module.SetTablesScrolling(true);
    bool finished = false;
    try {
        finished = Body();
    } catch (...) {
        Module.SetTablesScrolling(false);
        throw;
    }
    Module.SetTablesScrolling(false);
    if (finished)
        Module.ReopenMetadata();
    return finished;
}

} // namespace

TDataPacketFormat DataPumpPacketFormat(TSQLType Kind)
{
    return Kind == TSQLNexusDB ? dfXML : dfXMLUTF8;
}

namespace {

// Makes the module's table the named one, its columns read; views and procedures hold no
// rows of their own to copy.
void PrepareTableToCopy(TdmHVDBManagerFireDAC &Module, const QString &TableName)
{
    bool isView = false;
    bool isStoredProc = false;
    TStringList defaults;
    Module.GetSQLTableDef(TableName, isView, isStoredProc, defaults);
    if (isView || isStoredProc)
        DatabaseError(Format(Msg::OPERAZIONE_VISTA_NON_CONSENTITA(), {TableName}));
}

} // namespace

void TdmHVDBManagerFireDAC::LoadTableIntoDataSet(TZBClientDataSet *DataSet, const QString &TableName)
{
    PrepareTableToCopy(*this, TableName);
    DataSet->LoadFromFDTable(ZBSQLTable);
}

void TdmHVDBManagerFireDAC::ExportToClientDataSet(const QString &TableName, const QString &FileName)
{
    // The rows go from the table to the file as they are read: a table of any size is
    // exported in the memory of one row.
    try {
        PrepareTableToCopy(*this, TableName);
        cdsImportExport->Close();
        cdsImportExport->SetFileName(FileName);
        cdsImportExport->SaveFDTableToFile(ZBSQLTable, DataPumpPacketFormat(DatabaseKind()));
    } catch (...) {
        cdsImportExport->Close();
        cdsImportExport->SetFileName(QString());
        throw;
    }
    cdsImportExport->Close();
    cdsImportExport->SetFileName(QString());
}

bool TdmHVDBManagerFireDAC::ExportXMLTablesFromDB(const QString &DataPumpPath, bool,
                                                  const TZBProgressEvent &ProgressEvent)
{
    Reconnect();
    return RunWithTablesScrolling(*this, [&] {
        if (!tbTabelle->Active())
            tbTabelle->Open();
        const TTablesWalk walk(*this);
        for (tbTabelle->First(); !tbTabelle->Eof(); tbTabelle->Next()) {
            const QString tableName = tbTabelle->FieldByName(QStringLiteral("TABLE_NAME"))->AsString();
            if (ProgressEvent && !ProgressEvent(Format(Msg::ESPORTA_TABELLA_XML(), {tableName}), 1))
                return false;
            if (!IsTableProcessed(tableName, nullptr))
                continue;
            // The catalogue's name becomes a file name: nothing but a plain name may.
            CheckSQLIdentifier(tableName);
            ExportToClientDataSet(tableName, DataPumpPath + tableName + QStringLiteral(".xml"));
        }
        return true;
    });
}

namespace {

// Opens the dataset on the file: on its metadata alone when the file can be read a part at
// a time (the rows then come from the stream), else on the whole packet.
std::unique_ptr<TDataPacketStreamReader> OpenPacketFile(TZBClientDataSet &DataSet, const QString &FileName)
{
    DataSet.Close();
    auto stream = std::make_unique<TDataPacketStreamReader>(FileName);
    if (!stream->Streamable()) {
        DataSet.SetFileName(FileName);
        DataSet.Open();
        return nullptr;
    }
    TDataPacket metadata;
    metadata.Fields = stream->Fields();
    metadata.Params = stream->Params();
    DataSet.LoadFromPacket(std::move(metadata));
    return stream;
}

// Reads the stream's rows on a thread of its own while the database takes the rows read
// before, so that parsing the file and the engine's work overlap. A few batches of rows wait
// at most: memory stays that of a few hundred rows. A fault of the file is raised after the
// rows before it, as the stream raises it; a reader let go early stops the thread.
class TReadAheadRows
{
public:
    explicit TReadAheadRows(TDataPacketStreamReader &Stream) : FStream(Stream), FThread([this] { Produce(); }) {}
    ~TReadAheadRows()
    {
        {
            const std::lock_guard lock(FMutex);
            FStopped = true;
        }
        FChanged.notify_all();
        FThread.join();
    }
    TReadAheadRows(const TReadAheadRows &) = delete;
    TReadAheadRows &operator=(const TReadAheadRows &) = delete;

    bool ReadRow(QVector<QVariant> &Values)
    {
        while (FNext >= FBatch.size()) {
            std::unique_lock lock(FMutex);
            FChanged.wait(lock, [&] { return !FReady.empty() || FEnded; });
            if (FReady.empty()) {
                if (FFailure)
                    std::rethrow_exception(std::exchange(FFailure, nullptr));
                return false;
            }
            FBatch = std::move(FReady.front());
            FReady.pop_front();
            FNext = 0;
            lock.unlock();
            FChanged.notify_all();
        }
        Values = std::move(FBatch[FNext++]);
        return true;
    }

private:
    static constexpr std::size_t RowsPerBatch = 256;
    static constexpr std::size_t MaxBatches = 4;

    void Produce()
    {
        for (bool last = false; !last;) {
            std::vector<QVector<QVariant>> batch;
            batch.reserve(RowsPerBatch);
            std::exception_ptr failure;
            try {
                QVector<QVariant> values;
                while (batch.size() < RowsPerBatch && FStream.ReadRow(values))
                    batch.push_back(std::move(values));
            } catch (...) {
                failure = std::current_exception();
            }
            last = failure || batch.size() < RowsPerBatch;
            std::unique_lock lock(FMutex);
            FChanged.wait(lock, [&] { return FReady.size() < MaxBatches || FStopped; });
            if (FStopped)
                return;
            if (!batch.empty())
                FReady.push_back(std::move(batch));
            FFailure = failure;
            FEnded = last;
            lock.unlock();
            FChanged.notify_all();
        }
    }

    TDataPacketStreamReader &FStream;
    std::mutex FMutex;
    std::condition_variable FChanged;
    // Guarded by the mutex: the batches read and not yet taken, and how the reading ended.
    std::deque<std::vector<QVector<QVariant>>> FReady;
    std::exception_ptr FFailure;
    bool FEnded = false;
    bool FStopped = false;
    // The reading side's batch and its next row.
    std::vector<QVector<QVariant>> FBatch;
    std::size_t FNext = 0;
    // Made last: the thread starts on the members above.
    std::thread FThread;
};

// The dataset's rows from its current one, each value as its field gives it.
bool ReadDataSetRow(TZBClientDataSet &DataSet, QVector<QVariant> &Values)
{
    if (DataSet.Eof())
        return false;
    const TFields &fields = DataSet.Fields();
    Values.resize(fields.Count());
    for (int i = 0; i < fields.Count(); ++i)
        Values[i] = fields[i]->IsNull() ? QVariant() : fields[i]->AsVariant();
    DataSet.Next();
    return true;
}

} // namespace

bool TdmHVDBManagerFireDAC::ImportFromClientDataSet(const QString &FileName, TZBAppendMode AppendMode,
                                                    TFDConnection *AConnection, bool RaiseError)
{
    const QString tableName = QFileInfo(FileName).completeBaseName();
    const auto logFailure = [&] { AppendMsg(Format(Msg::COPIA_TABELLA_FALLITA(), {tableName})); };
    const auto closeDataSet = [&] {
        cdsImportExport->Close();
        cdsImportExport->SetFileName(QString());
    };
    // A file of any size is imported in the memory of a few rows: the stream's rows go to
    // the database as they are read, the dataset holding only the fields.
    std::unique_ptr<TDataPacketStreamReader> stream;
    try {
        stream = OpenPacketFile(*cdsImportExport, FileName);
    } catch (...) {
        logFailure();
        closeDataSet();
        throw;
    }
    std::unique_ptr<TReadAheadRows> readAhead;
    TImportRowReader readRow;
    if (stream) {
        readAhead = std::make_unique<TReadAheadRows>(*stream);
        readRow = [&](QVector<QVariant> &values) { return readAhead->ReadRow(values); };
    } else
        readRow = [&](QVector<QVariant> &values) { return ReadDataSetRow(*cdsImportExport, values); };
    FNothingImported = false;
    try {
        if (!ImportRows(tableName, cdsImportExport->Fields(), AConnection, AppendMode, readRow) && RaiseError)
            DatabaseError(LogResult().Text());
    } catch (...) {
        logFailure();
        closeDataSet();
        throw;
    }
    closeDataSet();
    return !FNothingImported;
}

bool TdmHVDBManagerFireDAC::ImportDataSetRows(const QString &TableName, TZBClientDataSet *DataSet,
                                              TFDConnection *AConnection, TZBAppendMode AppendMode)
{
    return ImportRows(TableName, DataSet->Fields(), AConnection, AppendMode,
                      [&](QVector<QVariant> &values) { return ReadDataSetRow(*DataSet, values); });
}

bool TdmHVDBManagerFireDAC::ImportRows(const QString &TableName, const TFields &Fields, TFDConnection *AConnection,
                                       TZBAppendMode AppendMode, const TImportRowReader &ReadRow)
{
    TFDConnection &connection = AConnection ? *AConnection : *SQLMetaData;
    QString sql;
    try {
        CheckSQLIdentifier(TableName);
        if (AppendMode == amAppendIfEmpty && RecordCount(connection, TableName) != 0) {
            AppendMsgFmt(Msg::TABELLA_NON_VUOTA(), {TableName});
            FNothingImported = true;
            return true;
        }
        // Every name is checked before the first statement runs.
        const bool updates = AppendMode == amMerge || AppendMode == amTranslations;
        QString insertText = AppendMode == amTranslations ? QString() : BuildInsertSQL(Fields, TableName);
        QString updateText = updates ? BuildUpdateSQL(Fields, TableName, MergeKeyNames(), AppendMode) : QString();
        // A translation file without a language column has nothing to update.
        if (AppendMode == amTranslations && updateText.isEmpty())
            return true;
        TImportTransaction transaction(connection);
        TMergePlan plan;
        if (AppendMode == amReplace && transaction.Native())
            plan = ReadReplacePlan(connection, TableName, FieldNamesOf(Fields));
        // A replace that keeps rows updates each by its primary key, and every statement
        // gives back the identity of the row it found or inserted.
        std::optional<TKeptRows> kept;
        if (plan.KeepRows) {
            kept.emplace();
            kept->ReadTable(transaction.Firebird(), TableName, Fields, insertText, sql);
            const QString returning = QStringLiteral(" RETURNING RDB$DB_KEY");
            insertText += returning;
            updateText = KeptRowUpdateText(FieldNamesOf(Fields), TableName, plan.KeyNames) + returning;
        } else if (AppendMode == amReplace) {
            sql = QStringLiteral("DELETE FROM ") + TableName;
            transaction.ExecSQL(sql);
        }
        // Prepared once for every row; a statement the database refuses is the one logged.
        std::unique_ptr<TRowStatement> insert;
        if (!insertText.isEmpty()) {
            sql = insertText;
            insert = std::make_unique<TRowStatement>(transaction, insertText, Fields);
        }
        std::unique_ptr<TRowStatement> update;
        if (!updateText.isEmpty()) {
            sql = updateText;
            update = std::make_unique<TRowStatement>(transaction, updateText, Fields);
        }
        // The appending modes and the merge run a block of rows at a time.
        std::unique_ptr<TRowBlockStatement> block;
        // Only a merge and a replace that keeps rows run blocks that update; translations
        // update row by row.
        if (insert && update && transaction.Native() && !kept)
            plan = ReadMergePlan(connection, TableName);
        if (insert)
            block = TRowBlockStatement::Create(transaction, TableName, Fields, update ? &plan : nullptr);
        // Merge and translations find each row in the database by its key: the UPDATE
        // answers whether the row was there.
        const auto runRow = [&](const QVariant *row) {
            bool updated = false;
            if (update) {
                sql = update->Text();
                update->Run(row);
                updated = kept ? !update->RowKey().isNull() : update->RowsAffected() > 0;
                if (kept && updated)
                    kept->Add(update->RowKey());
            }
            if (!updated && insert) {
                sql = insert->Text();
                insert->Run(row);
                if (kept)
                    kept->Add(insert->RowKey());
            }
        };
        const auto flush = [&] {
            sql = block->Text();
            if (block->Full() && block->Execute()) {
                for (int row = 0; kept && row < block->Rows(); ++row)
                    kept->Add(block->RowKey(row));
                return;
            }
            for (int row = 0; row < block->Pending(); ++row)
                runRow(block->Row(row));
            block->Clear();
        };
        QVector<QVariant> values;
        for (;;) {
            // A fault of the packet is no statement's.
            sql.clear();
            if (!ReadRow(values))
                break;
            if (kept && kept->FoundUnchanged(values.constData(), sql))
                continue;
            if (!block) {
                runRow(values.constData());
                continue;
            }
            block->Add(std::move(values));
            if (block->Full())
                flush();
        }
        if (block)
            flush();
        if (kept)
            kept->Finish(transaction.Firebird(), TableName, insert->Text(), sql);
        sql.clear();
        transaction.Commit();
    } catch (const EDatabaseError &error) {
        AppendErrorFmt(Msg::IMPORT_FILE_XML_FALLITO(), {TableName});
        // The import's transaction went with the connection: nothing of it was kept.
        if (IsConnectionLostMessage(error.Message()))
            AppendMsg(Msg::CONNESSIONE_PERSA());
        AppendMsg(error.Message());
        if (!sql.isEmpty())
            AppendMsg(sql);
        return false;
    }
    return true;
}

bool TdmHVDBManagerFireDAC::ImportXMLTablesIntoDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers,
                                                  const QString &DataPumpPath, TZBAppendMode AppendMode,
                                                  bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    Reconnect();
    return RunWithTablesScrolling(*this, [&] {
        if (!ComputeRelationsAndTriggers(true, UpdateRelations, UpdateTriggers, ForVorantObjects, ExecuteImmediate,
                                         ProgressEvent))
            return false;
        TStringList files;
        GetFileListFullPath(files, DataPumpPath + QStringLiteral("*.xml"), faAnyFile);
        if (tbTabelle->Active())
            tbTabelle->First();
        else
            tbTabelle->Open();
        for (int i = 0; i < files.Count(); ++i) {
            const QString fileName = files[i];
            if (ProgressEvent && !ProgressEvent(Format(Msg::IMPORTAZIONE_CDS(), {fileName}), 1))
                return false;
            if (FileExists(fileName))
                ImportFromClientDataSet(fileName, AppendMode, SQLMetaData, false);
        }
        return ComputeRelationsAndTriggers(false, UpdateRelations, UpdateTriggers, ForVorantObjects, ExecuteImmediate,
                                           ProgressEvent);
    });
}
