// ZBFireDAC: the database kind of a connection, the isolation names, and the DDL statements
// of TZBFDConnection worded per database kind.

#include "ZBFireDAC.h"

#include "FDIdentifiers.h"
#include "FieldDefs.h"
#include "Format.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "SysUtils.h"
#include "ZBCommonMessages.h"

#include <array>

namespace {

// Recognises which database a connection talks to and words table, index, relation, trigger and
// default statements for it. GetDatabaseKind turns the driver name into a TSQLType, which picks
// the row of Wordings that holds the differences. A typical builder clears SQL, checks the names,
// composes the text into SQL and passes it to ExecSQLInTransaction, which runs it only when asked
// to, so the same call can also just deliver the text. A failed statement comes back as
// EDatabaseError, or as EDatabaseUnusable when the message says the database cannot be used.
const QString CRLF = QStringLiteral("\r\n");

// The wording that differs between the database kinds, in TSQLType order.
struct TKindWording
{
    const char16_t *DriverMatch;
    // CREATE TABLE: where the DEFAULT clause goes and what an optional column gets.
    const char16_t *DefaultBeforeNull; // " DEFAULT %s " or nullptr
    const char16_t *DefaultAfterNull;  // " WITH DEFAULT %s " or nullptr
    bool ExplicitNull;                 // " NULL " for optional columns, auto-increments NOT NULL
    const char16_t *TableSpaceWord;    // before a table space, or nullptr
    // Foreign keys.
    bool WithNoCheck;
    // False leaves out both the ON UPDATE and the ON DELETE clause, as for Oracle.
    bool ActionClauses;
    const char16_t *NoAction;
    // Indexes and triggers.
    bool TableQualifiedIndexDrop;
    const char16_t *TriggerHead;
    const char16_t *TriggerTableWord; // "ON " or "FOR ", nullptr for none
    // Column defaults: the clause naming the column, and how one is set and dropped.
    const char16_t *DefaultColumnWord;
    const char16_t *SetDefaultWord;
    const char16_t *DropDefaultWord;
    // When true, the default is a named constraint and the three words above may be null. When
    // false they are needed, because Text turns a null into an empty string and the clause would
    // silently vanish.
    bool DefaultIsConstraint;
};

// What the databases say when nothing more can be written: a read-only database, a full
// disk, a connection that is gone.
constexpr const char16_t *UnusableDatabaseTexts[] = {
    u"read-only database",
    u"No space left on device",
    u"not enough space on the disk",
    u"Error reading data from the connection",
    u"Error writing data to the connection",
    u"connection shutdown",
    u"connection lost to database",
    u"Unable to complete network request",
};

// Indexed by TSQLType and filled by position, so rows and fields have to stay in step with the
// enum and with TKindWording. NexusDB and SQL Server have neither default template: CREATE TABLE
// writes no defaults for them, and SetSQLDefaultValue can add them afterwards.
constexpr std::array<TKindWording, SQLTypeCount> Wordings = {{
    // NexusDB
    {u"NexusDB1", nullptr, nullptr, false, nullptr, false, true, u"RESTRICT", false, u"CREATE OR ALTER TRIGGER ",
     u"FOR ", u"ALTER COLUMN", u"SET DEFAULT ", u"DROP DEFAULT", false},
    // Firebird
    {u"FB", u" DEFAULT %s ", nullptr, false, nullptr, false, true, u"NO ACTION", false, u"CREATE OR ALTER TRIGGER ",
     u"FOR ", u"ALTER COLUMN", u"SET DEFAULT ", u"DROP DEFAULT", false},
    // Microsoft SQL Server
    {u"MSSQL", nullptr, nullptr, true, nullptr, true, true, u"NO ACTION", true, u"CREATE OR ALTER TRIGGER ", u"ON ",
     nullptr, nullptr, nullptr, true},
    // Oracle
    {u"Ora", u" DEFAULT %s ", nullptr, false, u" TABLESPACE ", false, false, u"NO ACTION", false,
     u"CREATE OR REPLACE TRIGGER ", nullptr, u"MODIFY", u"DEFAULT ", u"DEFAULT NULL", false},
    // DB2
    {u"DB2", nullptr, u" WITH DEFAULT %s ", false, u" IN  ", false, true, u"NO ACTION", false,
     u"CREATE OR ALTER TRIGGER ", u"FOR ", u"ALTER COLUMN", u"SET DEFAULT ", u"DROP DEFAULT", false},
}};

// The position in this list is cast to TFDTxIsolation, so the order has to be that of the enum.
constexpr const char *IsolationNames[] = {"xiUnspecified", "xiDirtyRead", "xiReadCommitted", "xiRepeatableRead",
                                          "xiSnapshot", "xiSerializible"};

QString Text(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

const TKindWording &WordingOf(const TFDConnection *connection)
{
    return Wordings[std::size_t(GetDatabaseKind(connection))];
}

// Checks every name before any text is built; tables may carry a schema.
void CheckTableName(const QString &name)
{
    CheckSQLIdentifier(name, true);
}

void CheckName(const QString &name)
{
    CheckSQLIdentifier(name);
}

// A ";" list of names written with "," in SQL; blanks around each name are the list's
// ("ID; CLASS"), not the name's.
QString CheckedNameList(const QString &names)
{
    QStringList parts = names.split(QLatin1Char(';'));
    for (QString &part : parts) {
        part = part.trimmed();
        CheckName(part);
    }
    return parts.join(QLatin1Char(','));
}

// An absent list and an index past its end both read as an empty text, which the callers take as
// no default.
QString ItemAt(const TStrings *list, int index)
{
    return list && index >= 0 && index < list->Count() ? list->Get(index) : QString();
}

// A default starting with = belongs to the application and is left out of the DDL; CopyExpression
// uses it instead to fill a new column.
bool HasDefaultClause(const TStrings *defaults, int index, bool noConstraints)
{
    const QString item = ItemAt(defaults, index);
    return !noConstraints && !item.isEmpty() && !item.startsWith(QLatin1Char('='));
}

// Builds one column of CREATE TABLE, with the default on the side of the null clause the kind
// wants. For a required QTY with default 0, Firebird gets DEFAULT 0 and then NOT NULL, DB2 gets
// NOT NULL and then WITH DEFAULT 0. The index is the field's position, which is also its place in
// the defaults list.
QString ColumnLine(const TFieldDef &def, TSQLType kind, const TKindWording &wording, bool noConstraints,
                   const TStrings *defaults, int index)
{
    QString line = def.Name() + QLatin1Char(' ') + SQLFieldTypeName(def.DataType(), kind, def.Size(), def.Precision());
    const bool withDefault = HasDefaultClause(defaults, index, noConstraints);
    const QString defaultValue = ItemAt(defaults, index);
    if (withDefault && wording.DefaultBeforeNull)
        line += Text(wording.DefaultBeforeNull).replace(QLatin1String("%s"), defaultValue);
    const bool required = !noConstraints && def.Required();
    // With ExplicitNull the clause is written for each column, and an auto-increment column is NOT
    // NULL even when constraints are left out.
    if (wording.ExplicitNull)
        line += required || def.DataType() == ftAutoInc ? QStringLiteral(" NOT NULL ") : QStringLiteral(" NULL ");
    else if (required)
        line += QStringLiteral(" NOT NULL ");
    if (withDefault && wording.DefaultAfterNull)
        line += Text(wording.DefaultAfterNull).replace(QLatin1String("%s"), defaultValue);
    return line;
}

TFieldDef *FieldDefNamed(const TFieldDefs &defs, const QString &name)
{
    for (int i = 0; i < defs.Count(); ++i) {
        if (defs.Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return defs.Items(i);
    }
    return nullptr;
}

// Gives the SELECT expression that fills one target column. A column the source also has is copied
// by name, with a cast when a text column gets shorter: from size 100 to 40 it becomes CAST(NAME
// AS VARCHAR(40)). A new column takes its default, where =1 is written as 1, or a null when it has
// none.
QString CopyExpression(const TFieldDef &target, const TFieldDef *source, TSQLType kind, const TStrings *defaults, int index)
{
    if (source) {
        const bool narrowed = (target.DataType() == ftString || target.DataType() == ftFixedChar)
                              && source->Size() > target.Size();
        if (narrowed)
            return QStringLiteral("CAST(") + target.Name() + QStringLiteral(" AS VARCHAR(") + QString::number(target.Size())
                   + QStringLiteral("))");
        return target.Name();
    }
    const QString item = ItemAt(defaults, index);
    if (!item.isEmpty())
        return item.startsWith(QLatin1Char('=')) ? item.mid(1) : item;
    switch (target.DataType()) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo:
        return QStringLiteral("NULL");
    default:
        return QStringLiteral("CAST (NULL AS ") + SQLFieldTypeName(target.DataType(), kind, target.Size(), target.Precision())
               + QLatin1Char(')');
    }
}

} // namespace

// Takes the first kind whose match text contains the driver name, ignoring case. DB2 is found in
// the last text only, while the shorter DB would already stop at NexusDB1. A null connection, an
// empty name and an unknown one end in the exception, so callers can index the per-kind arrays
// with the result.
TSQLType GetDatabaseKind(const TFDConnection *Connection)
{
    const QString driver = Connection ? Connection->DriverName() : QString();
    // An empty name would be found in every match text.
    if (!driver.isEmpty()) {
        for (int kind = 0; kind < SQLTypeCount; ++kind) {
            if (Text(Wordings[std::size_t(kind)].DriverMatch).toUpper().contains(driver.toUpper()))
                return TSQLType(kind);
        }
    }
    throw EDatabaseError(Format(ZBCommonMessages::ERR_DRIVER_NOT_SUPPORTED(), {driver}));
}

// Accepts a part of a name, ignoring case, and the first name containing it wins: REPEATABLE gives
// the fourth entry, READ the second, since xiDirtyRead comes before xiReadCommitted. Empty and
// unknown texts fall back to xiReadCommitted instead of throwing.
TFDTxIsolation IsolationFromText(const QString &Text)
{
    if (Text.isEmpty())
        return xiReadCommitted;
    // The library spells the last level "Serializible"; the standard spelling means it too.
    QString text = Text.toUpper();
    text.replace(QLatin1String("SERIALIZABLE"), QLatin1String("SERIALIZIBLE"));
    for (int i = 0; i < int(std::size(IsolationNames)); ++i) {
        if (QString::fromLatin1(IsolationNames[i]).toUpper().contains(text))
            return TFDTxIsolation(i);
    }
    return xiReadCommitted;
}

// Used when the caller gives no constraint name, for example DF_ORDERS_QTY. Setting and dropping a
// default both derive it here, so after a change of the pattern, constraints made earlier would no
// longer be found.
QString DefaultConstraintName(const QString &TableName, const QString &ColumnName)
{
    return QStringLiteral("DF_") + TableName + QLatin1Char('_') + ColumnName;
}

namespace {

// The bytes of one field in a Firebird index key, before a key of several fields packs them.
int FirebirdKeyBytes(const TFieldDef &field, bool alone)
{
    switch (field.DataType()) {
    case ftString:
    case ftWideString:
    case ftVarBytes:
        // UTF8 counts four bytes a character; a key of one field keeps the length too.
        return 4 * field.Size() + (alone ? 2 : 0);
    case ftFixedChar:
    case ftFixedWideChar:
        return 4 * field.Size();
    case ftDate:
    case ftTime:
        return 4;
    case ftLargeint:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return 10;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftAutoInc:
    case ftFloat:
    case ftDateTime:
    case ftTimeStamp:
        return 8;
    default:
        return 0;
    }
}

} // namespace

// Adds up the key bytes of the index fields. A single ftString of size 20 takes 4 * 20 + 2 = 82.
// Together with an ftInteger it takes 80, which is 20 groups of four at five bytes each, so 100;
// the integer's 8 bytes become 10, and the key 110.
int FirebirdIndexKeySize(const TIndexDef &IndexDef, const TFieldDefs &FieldDefs)
{
    const QStringList names = IndexDef.Fields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const bool alone = names.size() == 1;
    int size = 0;
    for (const QString &name : names) {
        const int position = FieldDefs.IndexOf(name.trimmed());
        // A name without a field definition adds nothing to the size, though it has already
        // counted in deciding alone.
        if (position < 0)
            continue;
        const int bytes = FirebirdKeyBytes(*FieldDefs[position], alone);
        // In a key of several fields Firebird puts a marker byte to each group of four, and a
        // partly filled group counts as a whole one: 10 bytes make three groups and take 15.
        size += alone ? bytes : (bytes + 3) / 4 * 5;
    }
    return size;
}

// Looks for the phrases anywhere in the message, ignoring case, so text around them does not
// matter.
bool IsDatabaseUnusableMessage(const QString &Message)
{
    for (const char16_t *text : UnusableDatabaseTexts)
        if (Message.contains(QStringView(text), Qt::CaseInsensitive))
            return true;
    return false;
}

// Error and Statement stand for texts that are filled in only once a statement has failed; other
// arguments carry a value fixed at the call.
QString TZBFDConnection::TMessageArg::Text(const QString &error, const QString &statement) const
{
    switch (Kind) {
    case Error: return error;
    case Statement: return statement;
    default: return Value;
    }
}

// Runs one statement and turns a failure into the caller's message. The order of messageArgs has
// to fit the placeholders of messageFormat. Without executeImmediate nothing is run, and the
// caller is left with the SQL text it has built.
void TZBFDConnection::ExecSQLInTransaction(const QString &sql, bool executeImmediate, const QString &messageFormat,
                                           std::initializer_list<TMessageArg> messageArgs)
{
    if (!executeImmediate)
        return;
    // The connection's own state: this class's InTransaction answers False by design.
    const bool ownTransaction = !TFDConnection::InTransaction();
    try {
        // A transaction that is already running is joined: it is neither committed nor rolled back
        // here, so its owner decides about it after a failure too.
        if (ownTransaction)
            StartTransaction();
        ExecSQL(sql);
        if (ownTransaction)
            Commit();
    } catch (const Exception &error) {
        // Asked again because the failure may have come from StartTransaction itself, or the
        // transaction may have ended, and then there is nothing to roll back.
        if (ownTransaction && TFDConnection::InTransaction()) {
            try {
                Rollback();
            } catch (const Exception &) {
                // The statement's own error is the one to report.
            }
        }
        QVariantList args;
        for (const TMessageArg &arg : messageArgs)
            args << arg.Text(error.Message(), sql);
        // The raw message is tested, not the formatted one, which may contain names and SQL text
        // that match by chance. The separate type lets callers tell an unusable database from a
        // rejected statement.
        if (IsDatabaseUnusableMessage(error.Message()))
            throw EDatabaseUnusable(Format(messageFormat, args));
        throw EDatabaseError(Format(messageFormat, args));
    }
}

void TZBFDConnection::CreateSQLTable(const QString &TableName, const QString &TableSpace, const TFieldDefs &FieldDefs,
                                     bool NoConstraints, const TStrings *DefaultValues, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckTableName(TableName);
    if (!TableSpace.isEmpty())
        CheckName(TableSpace);
    for (int i = 0; i < FieldDefs.Count(); ++i)
        CheckName(FieldDefs.Items(i)->Name());
    const TSQLType kind = GetDatabaseKind(this);
    const TKindWording &wording = Wordings[std::size_t(kind)];
    QStringList lines;
    for (int i = 0; i < FieldDefs.Count(); ++i)
        lines << ColumnLine(*FieldDefs.Items(i), kind, wording, NoConstraints, DefaultValues, i);
    SQL = QStringLiteral("CREATE TABLE") + CRLF + TableName + QLatin1Char('(') + CRLF + lines.join(QLatin1Char(',') + CRLF)
          + CRLF + QLatin1Char(')');
    // A table space name is checked for each kind but written only for Oracle and DB2, which have
    // a word for it.
    if (!TableSpace.isEmpty() && wording.TableSpaceWord)
        SQL += Text(wording.TableSpaceWord) + TableSpace;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_CREATE_TABLE(), {TableName, ErrorText, StatementText});
}

// The column list comes from the target's fields, so columns found only in the source are not
// copied. DefaultValues goes by target position.
void TZBFDConnection::CopySQLTableData(const QString &SourceTable, const QString &TargetTable,
                                       const TFieldDefs &SourceFieldDefs, const TFieldDefs &TargetFieldDefs,
                                       const TStrings *DefaultValues, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckTableName(SourceTable);
    CheckTableName(TargetTable);
    for (int i = 0; i < TargetFieldDefs.Count(); ++i)
        CheckName(TargetFieldDefs.Items(i)->Name());
    const TSQLType kind = GetDatabaseKind(this);
    QStringList columns;
    QStringList expressions;
    bool hasAutoInc = false;
    // Both lists grow together, so the expression at a position fills the column at the same
    // position.
    for (int i = 0; i < TargetFieldDefs.Count(); ++i) {
        const TFieldDef &target = *TargetFieldDefs.Items(i);
        columns << target.Name();
        expressions << CopyExpression(target, FieldDefNamed(SourceFieldDefs, target.Name()), kind, DefaultValues, i);
        hasAutoInc = hasAutoInc || target.DataType() == ftAutoInc;
    }
    SQL = QStringLiteral("INSERT INTO ") + TargetTable + CRLF + QLatin1Char('(') + columns.join(QLatin1Char(',') + CRLF)
          + QLatin1Char(')') + CRLF + QStringLiteral(" SELECT ") + CRLF + expressions.join(QLatin1Char(',') + CRLF) + CRLF
          + QStringLiteral(" FROM ") + SourceTable;
    // SQL Server takes explicit values for an identity column only while the switch is on;
    // the switch is run, never scripted.
    const bool identitySwitch = kind == TSQLMsSQL && hasAutoInc && ExecuteImmediate;
    // A text of its own, so that SQL still returns the INSERT and not the switch statement.
    QString switchText;
    if (identitySwitch)
        SetSQLIdentityInsert(QStringLiteral(" ON "), TargetTable, true, switchText);
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_COPY_DATA(),
                         {SourceTable, TargetTable, ErrorText, StatementText});
    if (identitySwitch)
        SetSQLIdentityInsert(QStringLiteral(" OFF "), TargetTable, true, switchText);
}

void TZBFDConnection::SetSQLIdentityInsert(const QString &OnOff, const QString &TableName, bool ExecuteImmediate,
                                           QString &SQL)
{
    SQL.clear();
    CheckTableName(TableName);
    const QString keyword = OnOff.trimmed().toUpper();
    if (keyword != QLatin1String("ON") && keyword != QLatin1String("OFF"))
        CheckName(OnOff);
    // OnOff is joined as given and has to bring its leading blank, or the word would run into the
    // table name.
    SQL = QStringLiteral("SET IDENTITY_INSERT ") + TableName + OnOff;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_SWITCH_IDENTITY(), {TableName, ErrorText, StatementText});
}

void TZBFDConnection::DropSQLTable(const QString &TableName, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckTableName(TableName);
    SQL = QStringLiteral("DROP TABLE ") + TableName;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DELETE_TABLE(), {TableName, ErrorText, StatementText});
}

void TZBFDConnection::DeleteSQLTableRows(const QString &TableName, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckTableName(TableName);
    SQL = QStringLiteral("DELETE FROM ") + TableName;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DELETE_TABLE(), {TableName, ErrorText, StatementText});
}

// A primary key is added as a table constraint and takes neither UNIQUE nor DESC from the options;
// another index gets these words from its flags. Fields are written in the order of the
// definition, which fixes the key order.
void TZBFDConnection::CreateSQLIndex(const QString &TableName, const TIndexDef &IndexDef, bool ExecuteImmediate,
                                     QString &SQL)
{
    SQL.clear();
    CheckTableName(TableName);
    CheckName(IndexDef.Name());
    const QString fields = CheckedNameList(IndexDef.Fields());
    const TSQLType kind = GetDatabaseKind(this);
    const TIndexOptions options = IndexDef.Options();
    if (options.testFlag(ixPrimary)) {
        // The key is named after its table, which may already take the kind's whole limit.
        SQL = QStringLiteral("ALTER TABLE ") + TableName + QStringLiteral(" ADD CONSTRAINT ")
              + TruncateDbIdentifier(IndexDef.Name(), kind, 0) + QStringLiteral(" PRIMARY KEY (") + fields
              + QLatin1Char(')');
    } else {
        SQL = QStringLiteral("CREATE ") + (options.testFlag(ixUnique) ? QStringLiteral("UNIQUE ") : QString())
              + (options.testFlag(ixDescending) ? QStringLiteral("DESC ") : QString()) + QStringLiteral("INDEX ")
              + IndexDef.Name() + QStringLiteral(" ON ") + TableName + QLatin1Char('(') + fields + QLatin1Char(')');
    }
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_CREATE_INDEX(), {IndexDef.Name(), TableName, ErrorText, StatementText});
}

// The options choose the form, so the definition has to carry ixPrimary just as it did on
// creation. The constraint name is shortened as in CreateSQLIndex, or a long one would not be
// found. SQL Server names the index with its table, as in ORDERS.IX_QTY.
void TZBFDConnection::DropSQLIndex(const QString &TableName, const TIndexDef &IndexDef, bool ExecuteImmediate,
                                   QString &SQL)
{
    SQL.clear();
    CheckTableName(TableName);
    CheckName(IndexDef.Name());
    const TKindWording &wording = WordingOf(this);
    if (IndexDef.Options().testFlag(ixPrimary))
        SQL = QStringLiteral("ALTER TABLE ") + TableName + QStringLiteral(" DROP CONSTRAINT ")
              + TruncateDbIdentifier(IndexDef.Name(), GetDatabaseKind(this), 0);
    else
        SQL = QStringLiteral("DROP INDEX ") + (wording.TableQualifiedIndexDrop ? TableName + QLatin1Char('.') : QString())
              + IndexDef.Name();
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DELETE_INDEX(), {IndexDef.Name(), TableName, ErrorText, StatementText});
}

// ReferencedFields and Fields pair up by position, so both lists need the same order and length.
// Clearing WithCheck matters only for SQL Server, where WITH NOCHECK adds the constraint without
// testing existing rows.
void TZBFDConnection::CreateSQLRelation(const QString &ReferencedTable, const QString &TableName,
                                        const QString &ReferencedFields, const QString &Fields,
                                        const QString &ConstraintName, const QString &UpdateMode,
                                        const QString &DeleteMode, bool WithCheck, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckTableName(ReferencedTable);
    CheckTableName(TableName);
    CheckName(ConstraintName);
    const QString referencedFields = CheckedNameList(ReferencedFields);
    const QString fields = CheckedNameList(Fields);
    const TSQLType kind = GetDatabaseKind(this);
    const TKindWording &wording = Wordings[std::size_t(kind)];
    SQL = QStringLiteral("ALTER TABLE ") + TableName
          + (!WithCheck && wording.WithNoCheck ? QStringLiteral(" WITH NOCHECK") : QString()) + CRLF
          + QStringLiteral("ADD CONSTRAINT ") + TruncateDbIdentifier(ConstraintName, kind, 0) + CRLF
          + QStringLiteral("FOREIGN KEY (") + fields + QLatin1Char(')') + CRLF + QStringLiteral("REFERENCES ")
          + ReferencedTable + QStringLiteral(" (") + referencedFields + QLatin1Char(')') + CRLF;
    if (wording.ActionClauses) {
        const auto action = [&](bool cascade) { return cascade ? QStringLiteral("CASCADE") : Text(wording.NoAction); };
        // Only the exact text C asks for a cascade, and only where the connection supports it.
        // Otherwise the kind's own word is written, such as RESTRICT for NexusDB.
        SQL += QStringLiteral("ON UPDATE ") + action(SupportsUpdateCascade() && UpdateMode == QLatin1String("C")) + CRLF;
        SQL += QStringLiteral("ON DELETE ") + action(SupportsDeleteCascade() && DeleteMode == QLatin1String("C")) + CRLF;
    }
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_SET_REF_INTEGRITY(), {ErrorText, ConstraintName, StatementText});
}

// Shortens the name exactly as CreateSQLRelation does, so a long name leads to the constraint that
// was created.
void TZBFDConnection::DropSQLRelation(const QString &TableName, const QString &ConstraintName, bool ExecuteImmediate,
                                      QString &SQL)
{
    SQL.clear();
    CheckTableName(TableName);
    CheckName(ConstraintName);
    const TSQLType kind = GetDatabaseKind(this);
    SQL = QStringLiteral("ALTER TABLE ") + TableName + CRLF + QStringLiteral("DROP CONSTRAINT ")
          + TruncateDbIdentifier(ConstraintName, kind, 0);
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DROP_SQL_REF_INTEGRITY(), {ErrorText, ConstraintName, StatementText});
}

// For Oracle no table line is written, so there Body has to name the table itself. Body follows on
// its own line as given.
void TZBFDConnection::CreateSQLTrigger(const QString &TriggerName, const QString &TableName, const QString &Body,
                                       bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckName(TriggerName);
    CheckTableName(TableName);
    const TKindWording &wording = WordingOf(this);
    SQL = Text(wording.TriggerHead) + TriggerName + CRLF;
    if (wording.TriggerTableWord)
        SQL += Text(wording.TriggerTableWord) + TableName + CRLF;
    SQL += Body;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_ADD_TRIGGER(), {ErrorText, TriggerName, StatementText});
}

void TZBFDConnection::DropSQLTrigger(const QString &TriggerName, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckName(TriggerName);
    SQL = QStringLiteral("DROP TRIGGER ") + TriggerName;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DROP_TRIGGER(), {ErrorText, TriggerName, StatementText});
}

// Body has to bring what follows the name, such as parameters and AS; only a line break is put
// between them.
void TZBFDConnection::CreateSQLStoredProc(const QString &ProcedureName, const QString &Body, bool ExecuteImmediate,
                                          QString &SQL)
{
    SQL.clear();
    CheckName(ProcedureName);
    SQL = QStringLiteral("CREATE PROCEDURE ") + ProcedureName + CRLF + Body;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_ADD_STORED_PROC(), {ErrorText, ProcedureName, StatementText});
}

void TZBFDConnection::DropSQLStoredProc(const QString &ProcedureName, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckName(ProcedureName);
    SQL = QStringLiteral("DROP PROCEDURE ") + ProcedureName;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DROP_PROCEDURE(), {ErrorText, ProcedureName, StatementText});
}

// ViewText is the complete statement, not just its SELECT, so there is no separate view name for
// the error message.
void TZBFDConnection::CreateSQLView(const QString &ViewText, bool ExecuteImmediate, QString &SQL)
{
    SQL = ViewText;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_ADD_VIEW(), {ErrorText, StatementText});
}

void TZBFDConnection::DropSQLView(const QString &ViewName, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    // A view name may carry a schema, so it is checked like a table name.
    CheckTableName(ViewName);
    SQL = QStringLiteral("DROP VIEW ") + ViewName;
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DROP_VIEW(), {ErrorText, ViewName, StatementText});
}

// DefaultValue goes in as SQL, so a text has to arrive already quoted, the way
// AlignFieldDefsForCompare leaves it. An empty value returns with SQL empty and runs nothing; a
// default is removed with DropSQLDefaultValue.
void TZBFDConnection::SetSQLDefaultValue(const QString &ColumnName, const QString &TableName,
                                         const QString &DefaultValue, TFieldType DataType,
                                         const QString &ConstraintName, bool ExecuteImmediate, QString &SQL)
{
    Q_UNUSED(DataType);
    SQL.clear();
    if (DefaultValue.isEmpty())
        return;
    CheckName(ColumnName);
    CheckTableName(TableName);
    if (!ConstraintName.isEmpty())
        CheckName(ConstraintName);
    const TKindWording &wording = WordingOf(this);
    if (wording.DefaultIsConstraint) {
        const QString name = ConstraintName.isEmpty() ? DefaultConstraintName(TableName, ColumnName) : ConstraintName;
        // The derived name is checked as well, since joining two accepted names gives a longer
        // one. The statement then reads, for example, ADD CONSTRAINT DF_ORDERS_QTY DEFAULT 0 FOR
        // QTY.
        CheckName(name);
        SQL = QStringLiteral("ALTER TABLE ") + TableName + CRLF + QStringLiteral("ADD CONSTRAINT") + QLatin1Char(' ') + name
              + CRLF + QStringLiteral("DEFAULT ") + DefaultValue + QStringLiteral(" FOR") + QLatin1Char(' ') + ColumnName + CRLF;
    } else {
        SQL = QStringLiteral("ALTER TABLE ") + TableName + CRLF + Text(wording.DefaultColumnWord) + QLatin1Char(' ')
              + ColumnName + CRLF + Text(wording.SetDefaultWord) + DefaultValue + CRLF;
    }
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_SET_DEFAULT_VALUE(), {ErrorText, StatementText});
}

// Where the default is a constraint, ConstraintName has to be the one it was set with, or empty
// both times. For Oracle the wording does not drop the default but sets it to NULL.
void TZBFDConnection::DropSQLDefaultValue(const QString &ColumnName, const QString &TableName,
                                          const QString &ConstraintName, bool ExecuteImmediate, QString &SQL)
{
    SQL.clear();
    CheckName(ColumnName);
    CheckTableName(TableName);
    if (!ConstraintName.isEmpty())
        CheckName(ConstraintName);
    const TKindWording &wording = WordingOf(this);
    if (wording.DefaultIsConstraint) {
        const QString name = ConstraintName.isEmpty() ? DefaultConstraintName(TableName, ColumnName) : ConstraintName;
        CheckName(name);
        SQL = QStringLiteral("ALTER TABLE ") + TableName + CRLF + QStringLiteral("DROP CONSTRAINT") + QLatin1Char(' ') + name;
    } else {
        SQL = QStringLiteral("ALTER TABLE ") + TableName + CRLF + Text(wording.DefaultColumnWord) + QLatin1Char(' ')
              + ColumnName + CRLF + Text(wording.DropDefaultWord);
    }
    ExecSQLInTransaction(SQL, ExecuteImmediate, ZBCommonMessages::ERR_DROP_DEFAULT_VALUE(), {ErrorText, StatementText});
}

// Starts, commits and rolls back no transaction, so that is left to the script or the caller.
// Failures are sorted into the same two exception types as in ExecSQLInTransaction.
void TZBFDConnection::ExecSQLScriptStatement(const QString &Statement, bool ExecuteImmediate, QString &SQL)
{
    SQL = Statement;
    if (!ExecuteImmediate)
        return;
    try {
        ExecSQL(Statement);
    } catch (const Exception &error) {
        const QString message = Format(ZBCommonMessages::ERR_EXEC_SCRIPT(), {error.Message(), Statement});
        if (IsDatabaseUnusableMessage(error.Message()))
            throw EDatabaseUnusable(message);
        throw EDatabaseError(message);
    }
}

// Errors of the query pass through as they are, without the wrapping the DDL methods add.
int TZBFDConnection::GetSQLRecordCount(const QString &TableName)
{
    CheckTableName(TableName);
    return ExecSQLScalar(QStringLiteral("SELECT COUNT(*) AS CONTEGGIO FROM ") + TableName).toInt();
}

// Costs a full count of the table, since it relies on GetSQLRecordCount.
bool TZBFDConnection::IsSQLTableEmpty(const QString &TableName)
{
    return GetSQLRecordCount(TableName) == 0;
}
