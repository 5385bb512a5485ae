// DHVDbManagerStructure: one dictionary table against its live table: the comparison and
// its report, the creation, rebuilding or altering of the structure, its indexes, and the
// zero dates set to NULL.

#include "DHVDbManagerFireDAC.h"

#include "FDIdentifiers.h"
#include "FieldDefs.h"
#include "Format.h"
#include "IndexDefs.h"
#include "Params.h"
#include "PvxGlobalMessages.h"
#include "ZBCommonMessages.h"
#include "ZBDBClient.h"
#include "ZBFireDAC.h"
#include "ZBStrUtils.h"

#include <functional>

namespace Msg = DHVDbManagerFireDAC;

namespace {

// Ends single messages and separates the column reports that UpdateZeroDatesOfTable joins into one
// text.
const QString CRLF = QStringLiteral("\r\n");
// Put before the table name to name the rebuild's copy: ORDERS is copied to APP_ORDERS. The name
// is the same on every run, which is why a copy left behind collides with the next one.
const QString CopyPrefix = QStringLiteral("APP_");
// Must stay in upper case, because the column name is converted with toUpper() before the
// comparison.
const QString TimestampColumn = QStringLiteral("UPDTIMESTAMP");

QString MissingDefinitions()
{
    return QStringLiteral("Unable to evolve field definition: source or destination definitions are missing");
}

QString ItemAt(const TStrings &list, int index)
{
    // A position outside the list, -1 included, yields an empty string, which the callers read as
    // "no default". A defaults list shorter than its field list therefore needs no special
    // handling.
    return index >= 0 && index < list.Count() ? list.Get(index) : QString();
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The defaults the database holds for the dictionary's: none for an "=expression", which
// only the application computes.
TStringList DatabaseDefaults(const TStrings &dictDefaults)
{
    // Entries are blanked, not removed, because the list is read by field position: "0", "=Expr",
    // "N" becomes "0", "", "N", and the third default still belongs to the third field.
    QStringList values = dictDefaults.ToStringList();
    for (QString &value : values)
        if (value.startsWith(QLatin1Char('=')))
            value.clear();
    return TStringList(values);
}

bool IsDateType(TFieldType type)
{
    return type == ftDate || type == ftDateTime || type == ftTimeStamp;
}

// Runs the work inside a transaction of the connection when asked, committed at its end and
// rolled back when it fails.
void RunInTransaction(TZBFDConnection &connection, bool active, const std::function<void()> &work)
{
    // Without a transaction the work runs directly, and its exceptions pass through unchanged.
    if (!active) {
        work();
        return;
    }
    // Started outside the try block: if the start itself fails, there is no transaction to roll
    // back.
    connection.StartTransaction();
    try {
        work();
        // The commit is inside the try block, so an error the database raises only at commit is
        // rolled back and reported like a failing statement.
        connection.Commit();
    } catch (...) {
        try {
            connection.Rollback();
        } catch (const Exception &) {
            // The work's own error is the one to report.
        }
        throw;
    }
}

// Every name a statement of the evolution words: plain identifiers only, the live ones
// included, since they come from the database's catalogue.
void CheckNames(const QString &tableName, const TFieldDefs &liveDefs, const TFieldDefs &dictDefs)
{
    // Table and column names cannot be bound as SQL parameters, so they are joined into the
    // statement text. Checking both lists here, before the first statement, stops the evolution
    // while the table is still unchanged.
    CheckSQLIdentifier(tableName, true);
    for (const TFieldDefs *defs : {&liveDefs, &dictDefs})
        for (int i = 0; i < defs->Count(); ++i)
            CheckSQLIdentifier(defs->Items(i)->Name());
}

// The number of renames the two lists show, position by position; 0 as soon as a dictionary
// name stands elsewhere in the live list.
int CountRenames(const TFieldDefs &liveDefs, const TFieldDefs &dictDefs, const TStrings &dictDefaults,
                 const TStrings &liveDefaults)
{
    // Example: live ID, NAME, CITY against dictionary ID, FULLNAME, CITY gives 1, provided NAME
    // and FULLNAME are otherwise alike. The lists must be equally long, since the loop reads
    // liveDefs at each dictionary position; AlterSQLTable checks that before calling.
    int renames = 0;
    for (int i = 0; i < dictDefs.Count(); ++i) {
        const TFieldDef &dictDef = *dictDefs[i];
        const TFieldDef &liveDef = *liveDefs[i];
        const int livePosition = liveDefs.IndexOf(dictDef.Name());
        // A dictionary name found at another live position means the columns were reordered, and
        // pairing by position would then rename the wrong ones.
        if (livePosition >= 0 && livePosition != i)
            return 0;
        // A pair counts only when the names differ and the live name is gone from the dictionary;
        // otherwise the live column still exists there under its own name.
        if (SameName(dictDef.Name(), liveDef.Name()) || dictDefs.Contains(liveDef.Name()))
            continue;
        // A temporary definition with the live name and the dictionary's attributes: the
        // comparison then cannot trip over the name, and whatever it reports is a real difference
        // between the two columns.
        TFieldDef renamed(nullptr, liveDef.Name(), dictDef.DataType(), dictDef.Size(), dictDef.Required(), 0);
        renamed.SetPrecision(dictDef.Precision());
        QString difference;
        CompareFieldDef(renamed, liveDef, i, false, false, ItemAt(dictDefaults, i), ItemAt(liveDefaults, i), difference);
        // Only a pair that matches in everything but its name is taken for a rename.
        if (difference.isEmpty())
            ++renames;
    }
    return renames;
}

} // namespace

// The state of one rebuild through the copy: what has been done, so that a failure undoes
// exactly that.
struct TdmHVDBManagerFireDAC::TTableRebuild
{
    // UpdateTableStructure fills the members by position in a braced list, from TableName to
    // ExecuteImmediate, so their order must match that list. The flags after it start false and
    // are set as the steps succeed.
    QString TableName;
    QString CopyName;
    QString TableSpace;
    // The definitions and defaults are held by reference: the caller's lists must outlive the
    // rebuild and stay unchanged, because a restore reads the live ones again after the table has
    // been dropped.
    const TFieldDefs &LiveFields;
    const TIndexDefs &LiveIndexes;
    const TStringList &LiveDefaults;
    const TFieldDefs &DictFields;
    const TStringList &DictDefaults;
    // When false, the same steps run but the statements are only worded for the script.
    bool ExecuteImmediate = false;
    // An empty table needs no copy, so both the copying out and the copying back are skipped.
    bool HasRows = false;
    bool CopyCreated = false;
    // Set only after the copy statement has succeeded; it tells the restore that there are rows to
    // bring back.
    bool RowsInCopy = false;
    // Set once the drop can no longer be rolled back. While it is false, the restore leaves the
    // original table alone.
    bool OriginalDropped = false;
    // Tells the restore that a table in the new structure occupies the name and must be dropped
    // before the original is created.
    bool NewCreated = false;
};

void TdmHVDBManagerFireDAC::ExecuteAndScript(const QString &Statement, bool ExecuteImmediate)
{
    // An empty statement is never executed, even in immediate mode, but it still goes through the
    // script call.
    ScriptStatement([&](QString &sql) {
        SQLMetaData->ExecSQLScriptStatement(Statement, ExecuteImmediate && !Statement.isEmpty(), sql);
    });
}

void TdmHVDBManagerFireDAC::ScriptInTransaction(bool OneTransaction,
                                                std::initializer_list<std::function<void(QString &)>> Generators)
{
    // Each generator runs and is scripted on its own, so a failure in the second leaves the first
    // in effect.
    if (!OneTransaction) {
        for (const auto &generator : Generators)
            ScriptStatement(generator);
        return;
    }
    // Statements are collected here and reach the script only after the commit, because until then
    // a later failure can still undo them.
    QStringList statements;
    QString sql;
    try {
        RunInTransaction(*SQLMetaData, true, [&] {
            for (const auto &generator : Generators) {
                // Cleared before the call, so that a generator that fails before wording anything
                // leaves it empty and no blank or stale statement is listed as failed.
                sql.clear();
                generator(sql);
                statements << sql;
                // Cleared once stored: if the commit then fails, the last statement is not added a
                // second time in the handler.
                sql.clear();
            }
        });
    } catch (const Exception &error) {
        // What the transaction undid failed with it.
        if (!sql.isEmpty())
            statements << sql;
        // Example: the DROP succeeds and the CREATE fails. The DROP is in the list, the CREATE
        // text has just been appended from sql, and both are recorded as failed with the same
        // message.
        for (const QString &statement : std::as_const(statements))
            AddFailedScript(statement, error.Message());
        throw;
    }
    for (const QString &statement : std::as_const(statements))
        AddScript(statement);
}

void TdmHVDBManagerFireDAC::PrepareTableDefs(const QString &ClassName, const QString &TableName,
                                             TStringList &DictDefaults, TStringList &LiveDefaults,
                                             bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                             bool &isSQLView, bool &isSQLSP)
{
    // Both datasets are members shared by every call, so the definitions of the previous table
    // must go before the new ones are filled in. Callers that need the live definitions after
    // closing ZBSQLTable copy them first.
    cdsDictDefinition->Close();
    cdsDictDefinition->FieldDefs().Clear();
    cdsDictDefinition->IndexDefs().Clear();
    DictDefaults.Clear();
    FillDictDefinition(ClassName, TableName, cdsDictDefinition->FieldDefs(), cdsDictDefinition->IndexDefs(),
                       &DictDefaults, ForVorantObjects, Multilanguage, BlobStreamingXML);
    GetSQLTableDef(TableName, isSQLView, isSQLSP, LiveDefaults);
    // For these objects the key is the table name plus a suffix, so ORDER gives ORDER_ID; for
    // other tables PrimaryKeyName decides.
    const QString primaryKey = ForVorantObjects ? TableName + QStringLiteral("_ID") : PrimaryKeyName(TableName);
    // Runs last because it needs both sides loaded. The dictionary defaults are passed along with
    // the definitions, as the two lists are matched by position.
    AlignFieldDefsForCompare(SQLMetaData, *cdsDictDefinition, *ZBSQLTable, primaryKey, &DictDefaults);
}

void TdmHVDBManagerFireDAC::VerifyTable(const QString &ClassName, const QString &TableName, bool ForVorantObjects,
                                        bool Multilanguage, bool BlobStreamingXML)
{
    TStringList dictDefaults;
    TStringList liveDefaults;
    bool isView = false;
    bool isStoredProc = false;
    try {
        PrepareTableDefs(ClassName, TableName, dictDefaults, liveDefaults, ForVorantObjects, Multilanguage,
                         BlobStreamingXML, isView, isStoredProc);
        // A stored procedure has no table structure to compare, so it is left without a report.
        if (isStoredProc)
            return;
        // No live fields is how a missing table shows itself here. The error raised goes to the
        // handler below, which writes the report.
        if (ZBSQLTable->FieldDefs().Count() == 0)
            DatabaseError(Format(PvxGlobal::ERR_TABELLA_NON_ESISTE_IN_DB(), {TableName}) + CRLF);
        const TStringList databaseDefaults = DatabaseDefaults(dictDefaults);
        // The returned value is not used: a difference reaches the report only as an
        // EDatabaseError caught below. A field difference raised this way also ends the check
        // before the indexes are compared.
        CompareFieldDefs(cdsDictDefinition->FieldDefs(), ZBSQLTable->FieldDefs(), false, false, &databaseDefaults,
                         &liveDefaults, true);
        // Indexes are compared for tables only.
        if (!isView)
            CompareIndexDefs(cdsDictDefinition->IndexDefs(), ZBSQLTable->IndexDefs(), false, false, true);
    } catch (const EDatabaseError &error) {
        AppendErrorFmt(Msg::VERIFICA_TABELLA_FALLITA(), {TableName});
        AppendMsg(error.Message());
    }
}

void TdmHVDBManagerFireDAC::UpdateTableStructure(TUpgradeMode UpgradeMode, const QString &ClassName,
                                                 const QString &TableName, const QString &TableSpace,
                                                 bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                                 bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    // Tested before anything is loaded: a view has no structure of its own to create or alter.
    if (IsSQLView(TableName))
        return;
    TStringList dictDefaults;
    TStringList liveDefaults;
    TFieldDefs liveFields(nullptr);
    TIndexDefs liveIndexes;
    // Declared outside the try block so that the handler can still read it: the rebuild raises its
    // own error again and passes a failed restore back through this text.
    QString restoreFailure;
    try {
        bool isView = false;
        bool isStoredProc = false;
        PrepareTableDefs(ClassName, TableName, dictDefaults, liveDefaults, ForVorantObjects, Multilanguage,
                         BlobStreamingXML, isView, isStoredProc);
        // Copied before the close, because these lists are needed until the end: for the
        // comparison, for the rebuild and its restore, and for the index update.
        liveFields.Assign(ZBSQLTable->FieldDefs());
        liveIndexes.Assign(ZBSQLTable->IndexDefs());
        ZBSQLTable->Close();
        if (IsSQLStoredProc(TableName))
            return;
        const TFieldDefs &dictFields = cdsDictDefinition->FieldDefs();
        bool rebuilt = false;
        // For the comparison only. An "=expression" default does not exist in the database, so
        // comparing it as it stands would set the column apart even when nothing changed.
        const TStringList databaseDefaults = DatabaseDefaults(dictDefaults);
        if (!CompareFieldDefs(dictFields, liveFields, false, false, &databaseDefaults, &liveDefaults, false)) {
            // The table does not exist yet, so it is created in either upgrade mode.
            if (liveFields.Count() == 0) {
                if (ProgressEvent)
                    ProgressEvent(Format(Msg::CREA_STRUTTURA_TABELLA(), {TableName}), 0);
                try {
                    ScriptStatement([&](QString &sql) {
                        SQLMetaData->CreateSQLTable(TableName, TableSpace, dictFields, false, &dictDefaults,
                                                    ExecuteImmediate, sql);
                    });
                } catch (const EDatabaseUnusable &) {
                    // Caught first because EDatabaseUnusable is itself an EDatabaseError; the
                    // handler below would otherwise go on to word index statements for a database
                    // that takes none.
                    throw;
                } catch (const EDatabaseError &) {
                    // The table was not created, so its index statements cannot run. They are
                    // still written, marked with the reason, to keep the script complete.
                    ScriptIndexesNotRun(TableName, cdsDictDefinition->IndexDefs(),
                                        Format(Msg::CREA_AGGIORNA_TABELLA_FALLITA(), {TableName}));
                    throw;
                }
                // A table just created has no indexes of its own, so from here on every dictionary
                // index must be created without looking at the live list.
                rebuilt = true;
            } else if (UpgradeMode == umAlterTable) {
                AlterSQLTable(TableName, &liveFields, &dictFields, dictDefaults, liveDefaults, ExecuteImmediate);
            } else {
                TTableRebuild rebuild{TableName, CopyPrefix + TableName, TableSpace, liveFields, liveIndexes,
                                      liveDefaults, dictFields, dictDefaults, ExecuteImmediate};
                RebuildSQLTable(rebuild, ProgressEvent, restoreFailure);
                rebuilt = true;
            }
        }
        const TIndexDefs &dictIndexes = cdsDictDefinition->IndexDefs();
        // After a creation or rebuild the live list describes a table that is gone, so equal lists
        // prove nothing and the comparison is skipped.
        if (!rebuilt && CompareIndexDefs(dictIndexes, liveIndexes, false, false, false))
            return;
        // The loop follows the dictionary, so in a table that was not rebuilt, a live index
        // unknown to the dictionary is left as it is.
        for (int i = 0; i < dictIndexes.Count(); ++i)
            UpdateTableIndex(TableName, *dictIndexes[i], rebuilt ? nullptr : &liveIndexes, dictFields,
                             ExecuteImmediate);
    } catch (const EDatabaseError &error) {
        // A database that takes no more statements is named once, by the operation it stops.
        const bool unusable = dynamic_cast<const EDatabaseUnusable *>(&error) != nullptr;
        if (!unusable) {
            AppendErrorFmt(Msg::CREA_AGGIORNA_TABELLA_FALLITA(), {TableName});
            AppendMsg(error.Message());
        }
        // Reported even when the database is unusable: the message names both the table and its
        // copy, since the rows may now be only in the copy.
        if (!restoreFailure.isEmpty()) {
            AppendErrorFmt(Msg::ERR_RIPRISTINO_TABELLA_FALLITO(), {TableName, CopyPrefix + TableName});
            AppendMsg(restoreFailure);
        }
        if (unusable)
            throw;
    }
}

void TdmHVDBManagerFireDAC::UpdateTableIndex(const QString &TableName, const TIndexDef &DictIndex,
                                             const TIndexDefs *LiveIndexes, const TFieldDefs &DictFields,
                                             bool ExecuteImmediate)
{
    try {
        // A null list means the table is new and there is nothing to compare or drop. Otherwise an
        // index of the same name is kept if equal, and dropped before being created again if not.
        if (const TIndexDef *liveIndex = LiveIndexes ? FindIndexDefByName(*LiveIndexes, DictIndex.Name()) : nullptr) {
            QString difference;
            CompareIndexDef(DictIndex, *liveIndex, difference);
            if (difference.isEmpty())
                return;
            ScriptStatement([&](QString &sql) { SQLMetaData->DropSQLIndex(TableName, DictIndex, ExecuteImmediate, sql); });
        }
        ScriptStatement([&](QString &sql) {
            // A key the page cannot hold is refused before the statement, in a dry run too.
            const int limit = SQLMetaData->IndexKeyLimit();
            // A limit of 0 or less means no check. With limit 0 the size is also 0, so the 0 <= 0
            // below still lets the statement run.
            const int keySize = limit > 0 ? FirebirdIndexKeySize(DictIndex, DictFields) : 0;
            // For a key that is too long the statement is worded but not executed, so sql is
            // already filled when the error is raised. With a limit of 1000 and a key of 1200,
            // execution is off and the error follows.
            SQLMetaData->CreateSQLIndex(TableName, DictIndex, ExecuteImmediate && keySize <= limit, sql);
            if (keySize > limit)
                DatabaseError(Format(Msg::CHIAVE_INDICE_TROPPO_LUNGA(), {DictIndex.Name(), TableName, keySize, limit}));
        });
    } catch (const EDatabaseUnusable &) {
        // Passed on to stop the whole run. Any other database error is reported for this index
        // alone, and the caller goes on to the next.
        throw;
    } catch (const EDatabaseError &error) {
        AppendErrorFmt(Msg::CREAZIONE_INDICE_FALLITA(), {DictIndex.Name(), TableName});
        AppendMsg(error.Message());
    }
}

void TdmHVDBManagerFireDAC::ScriptIndexesNotRun(const QString &TableName, const TIndexDefs &DictIndexes,
                                                const QString &Reason)
{
    for (int i = 0; i < DictIndexes.Count(); ++i) {
        QString sql;
        try {
            // Execution is off whatever the mode of the run: only the text is wanted.
            SQLMetaData->CreateSQLIndex(TableName, *DictIndexes[i], false, sql);
        } catch (const EDatabaseError &) {
            // A name no statement can hold makes none, here as in a dry run.
            continue;
        }
        AddMarkedScript(sql, Format(Msg::ISTRUZIONE_NON_ESEGUITA(), {Reason}));
    }
}

// The rows go to the copy and are committed there before the table is dropped; on Firebird
// the DROP and the CREATE share one transaction, so a refused CREATE leaves the table. Any
// failure is undone (RestoreSQLTable) before it is raised again.
void TdmHVDBManagerFireDAC::RebuildSQLTable(TTableRebuild &Rebuild, const TZBProgressEvent &ProgressEvent,
                                            QString &RestoreFailure)
{
    TZBFDConnection &connection = *SQLMetaData;
    const bool execute = Rebuild.ExecuteImmediate;
    try {
        // This query runs in a dry run too, so the script includes the copy steps exactly when the
        // table holds rows.
        Rebuild.HasRows = !connection.IsSQLTableEmpty(Rebuild.TableName);
        if (Rebuild.HasRows) {
            if (ProgressEvent)
                ProgressEvent(Format(Msg::CREA_STRUTTURA_TABELLA(), {Rebuild.TableName}), 0);
            // A copy left by an earlier run may hold its rows: its CREATE fails, and it is
            // neither dropped nor written.
            ScriptStatement([&](QString &sql) {
                // The copy has the live columns and no defaults, so the rows go across column for
                // column, whatever the dictionary says.
                connection.CreateSQLTable(Rebuild.CopyName, QString(), Rebuild.LiveFields, true, nullptr, execute, sql);
            });
            // Set only after the CREATE succeeded. If it failed because the copy already existed,
            // the flag stays false and the restore does not drop a table this run did not make.
            Rebuild.CopyCreated = true;
            ScriptStatement([&](QString &sql) {
                connection.CopySQLTableData(Rebuild.TableName, Rebuild.CopyName, Rebuild.LiveFields,
                                            Rebuild.LiveFields, nullptr, execute, sql);
            });
            Rebuild.RowsInCopy = true;
        }
        // Firebird can roll back a DROP TABLE. Elsewhere, and in a dry run, the two statements go
        // one by one.
        const bool oneTransaction = execute && connection.IsFirebird();
        ScriptInTransaction(oneTransaction, {[&](QString &sql) {
                                                 connection.DropSQLTable(Rebuild.TableName, execute, sql);
                                                 // With separate statements the drop is final at once
                                                 // and must be noted before the CREATE can fail.
                                                 // Inside one transaction it is still pending, so the
                                                 // flag stays false and a rollback leaves nothing to
                                                 // recreate.
                                                 Rebuild.OriginalDropped = !oneTransaction;
                                             },
                                             [&](QString &sql) {
                                                 connection.CreateSQLTable(Rebuild.TableName, Rebuild.TableSpace,
                                                                           Rebuild.DictFields, false,
                                                                           &Rebuild.DictDefaults, execute, sql);
                                             }});
        // Both statements are now final, committed together or one after the other, so a later
        // failure needs the full restore.
        Rebuild.OriginalDropped = true;
        Rebuild.NewCreated = true;
        if (Rebuild.HasRows) {
            ScriptStatement([&](QString &sql) {
                // From the live columns to the dictionary's, with the dictionary defaults passed
                // along for the new structure.
                connection.CopySQLTableData(Rebuild.CopyName, Rebuild.TableName, Rebuild.LiveFields,
                                            Rebuild.DictFields, &Rebuild.DictDefaults, execute, sql);
            });
            ScriptStatement([&](QString &sql) { connection.DropSQLTable(Rebuild.CopyName, execute, sql); });
        }
    } catch (const EDatabaseError &) {
        try {
            RestoreSQLTable(Rebuild);
        } catch (const EDatabaseError &error) {
            // Kept apart rather than thrown, so that it does not replace the error that made the
            // rebuild fail.
            RestoreFailure = error.Message();
        }
        // The inner handler has ended by now, so this raises the rebuild's own error again, not
        // that of the restore.
        throw;
    }
}

// Puts the table back as it was read before the rebuild: columns, required flags, live
// defaults and indexes, with the rows of the copy. The copy is dropped only once its rows
// are back.
void TdmHVDBManagerFireDAC::RestoreSQLTable(TTableRebuild &Rebuild)
{
    TZBFDConnection &connection = *SQLMetaData;
    const bool execute = Rebuild.ExecuteImmediate;
    // False when the failure came before the drop or when the drop was rolled back: the original
    // still stands with its rows, and only the copy may have to go.
    if (Rebuild.OriginalDropped) {
        const auto createOriginal = [&](QString &sql) {
            connection.CreateSQLTable(Rebuild.TableName, Rebuild.TableSpace, Rebuild.LiveFields, false,
                                      &Rebuild.LiveDefaults, execute, sql);
        };
        const bool oneTransaction = execute && connection.IsFirebird();
        // When the failure came while the rows were being copied back, the new table has to make
        // way first; when the CREATE itself was refused, the name is free.
        if (Rebuild.NewCreated)
            ScriptInTransaction(oneTransaction,
                                {[&](QString &sql) { connection.DropSQLTable(Rebuild.TableName, execute, sql); },
                                 createOriginal});
        else
            ScriptInTransaction(oneTransaction, {createOriginal});
        // An error here, or in the copy below, leaves the method before the last step, so the copy
        // and its rows stay in the database.
        for (int i = 0; i < Rebuild.LiveIndexes.Count(); ++i)
            ScriptStatement([&](QString &sql) {
                connection.CreateSQLIndex(Rebuild.TableName, *Rebuild.LiveIndexes[i], execute, sql);
            });
        if (Rebuild.RowsInCopy)
            ScriptStatement([&](QString &sql) {
                connection.CopySQLTableData(Rebuild.CopyName, Rebuild.TableName, Rebuild.LiveFields,
                                            Rebuild.LiveFields, nullptr, execute, sql);
            });
    }
    // A copy made by this run is ours to drop; the original holds the rows again.
    if (Rebuild.CopyCreated)
        ScriptStatement([&](QString &sql) { connection.DropSQLTable(Rebuild.CopyName, execute, sql); });
}

void TdmHVDBManagerFireDAC::AlterSQLTable(const QString &TableName, const TFieldDefs *LiveDefs,
                                          const TFieldDefs *DictDefs, const TStrings &DictDefaults,
                                          const TStrings &LiveDefaults, bool ExecuteImmediate)
{
    if (!LiveDefs || !DictDefs)
        throw Exception(MissingDefinitions());
    // Comes before every other step, because the queries and statements below are built from these
    // names.
    CheckNames(TableName, *LiveDefs, *DictDefs);
    const TSQLType kind = DatabaseKind();
    const TStringList databaseDefaults = DatabaseDefaults(DictDefaults);
    // Reads the rows before the transaction opens, and only when the statements will really run.
    // An "=expression" counts as no default here, since the blanked list is passed.
    if (ExecuteImmediate && kind == TSQLFirebird)
        CheckRequiredColumnsFilled(TableName, *LiveDefs, *DictDefs, databaseDefaults);
    // With nothing run, nothing could roll back: no transaction then.
    RunInTransaction(*SQLMetaData, ExecuteImmediate, [&] {
        // Renaming pairs columns by position, so it is considered only when both lists have the
        // same length.
        const bool renaming = (kind == TSQLFirebird || kind == TSQLOracle || kind == TSQLDb2)
                              && LiveDefs->Count() == DictDefs->Count();
        // With no rename recognised, a changed name is handled below as a new column plus an old
        // one to drop, which does not carry its values over.
        if (renaming && CountRenames(*LiveDefs, *DictDefs, databaseDefaults, LiveDefaults) > 0) {
            for (int i = 0; i < DictDefs->Count(); ++i) {
                const QString liveName = LiveDefs->Items(i)->Name();
                const QString dictName = DictDefs->Items(i)->Name();
                if (!SameName(liveName, dictName))
                    ExecuteAndScript(RenameColumnSQL(TableName, liveName, dictName), ExecuteImmediate);
            }
            // The live definitions still hold the old names, so the steps below would take the
            // renamed columns for missing ones and add them again.
            return;
        }
        // Adding comes before dropping because a table must keep at least one column: if every
        // name changed, dropping first would fail at the last one. ChangeColumns touches only the
        // columns present in both lists.
        AddNewColumns(TableName, *LiveDefs, *DictDefs, databaseDefaults, ExecuteImmediate);
        DropOldColumns(TableName, *LiveDefs, *DictDefs, LiveDefaults, ExecuteImmediate);
        ChangeColumns(TableName, *LiveDefs, *DictDefs, databaseDefaults, LiveDefaults, ExecuteImmediate);
    });
}

// Firebird checks NOT NULL only when the transaction commits, and the connection that asked
// keeps a refused NOT NULL in its cache until it reconnects: the rows that would refuse it are
// counted first.
void TdmHVDBManagerFireDAC::CheckRequiredColumnsFilled(const QString &TableName, const TFieldDefs &LiveDefs,
                                                       const TFieldDefs &DictDefs, const TStrings &DictDefaults)
{
    for (int i = 0; i < DictDefs.Count(); ++i) {
        const TFieldDef &dictDef = *DictDefs[i];
        if (!dictDef.Required())
            continue;
        const TFieldDef *liveDef = LiveDefs.Find(dictDef.Name());
        QString query;
        // A new required column without a default would be NULL in every existing row, so a single
        // row is enough to refuse it. A column going from nullable to required is refused only if
        // it holds NULLs: with 10 rows and 2 of them NULL the count is 2 and the error is raised.
        if (!liveDef && ItemAt(DictDefaults, i).isEmpty())
            query = QStringLiteral("SELECT COUNT(*) FROM ") + TableName;
        else if (liveDef && !liveDef->Required())
            query = QStringLiteral("SELECT COUNT(*) FROM ") + TableName + QStringLiteral(" WHERE ") + liveDef->Name()
                    + QStringLiteral(" IS NULL");
        // Columns that match neither case leave the query empty and cost no round trip.
        if (!query.isEmpty() && SQLMetaData->ExecSQLScalar(query).toInt() > 0)
            DatabaseError(Format(ZBCommonMessages::CAMPO_OBBLIGATORIO(), {TableName + QLatin1Char('.') + dictDef.Name()}));
    }
}

void TdmHVDBManagerFireDAC::AddNewColumns(const QString &TableName, const TFieldDefs &LiveDefs,
                                          const TFieldDefs &DictDefs, const TStrings &DictDefaults,
                                          bool ExecuteImmediate)
{
    const bool msSQL = DatabaseKind() == TSQLMsSQL;
    for (int i = 0; i < DictDefs.Count(); ++i) {
        const TFieldDef &dictDef = *DictDefs[i];
        if (LiveDefs.Contains(dictDef.Name()))
            continue;
        const QString defaultValue = ItemAt(DictDefaults, i);
        ExecuteAndScript(AddColumnSQL(TableName, &dictDef, defaultValue, true), ExecuteImmediate);
        // SQL Server gets the default and the NOT NULL as separate statements after the column
        // exists, in that order; for the other databases the ADD statement above is all that is
        // issued.
        if (msSQL && !defaultValue.isEmpty()) {
            QString sql;
            AddDefaultValue(dictDef.Name(), TableName, defaultValue, dictDef.DataType(), QString(), ExecuteImmediate, sql);
            AddScript(sql);
        }
        if (msSQL && dictDef.Required())
            ExecuteAndScript(NotNullColumnSQL(TableName, dictDef.Name(), &DictDefs), ExecuteImmediate);
    }
}

void TdmHVDBManagerFireDAC::DropOldColumns(const QString &TableName, const TFieldDefs &LiveDefs,
                                           const TFieldDefs &DictDefs, const TStrings &LiveDefaults,
                                           bool ExecuteImmediate)
{
    const bool msSQL = DatabaseKind() == TSQLMsSQL;
    for (int i = 0; i < LiveDefs.Count(); ++i) {
        const QString name = LiveDefs[i]->Name();
        if (DictDefs.Contains(name))
            continue;
        // SQL Server keeps a default as a constraint that blocks the column's drop, in the
        // written script as much as here.
        if (msSQL && !ItemAt(LiveDefaults, i).isEmpty()) {
            // LiveDefaults is read by live position, the index of this loop, not by the position
            // in the dictionary.
            QString sql;
            DropDefaultValue(name, TableName, QString(), ExecuteImmediate, sql);
            AddScript(sql);
        }
        ExecuteAndScript(DropColumnSQL(TableName, name), ExecuteImmediate);
    }
}

void TdmHVDBManagerFireDAC::ChangeColumns(const QString &TableName, const TFieldDefs &LiveDefs,
                                          const TFieldDefs &DictDefs, const TStrings &DictDefaults,
                                          const TStrings &LiveDefaults, bool ExecuteImmediate)
{
    const bool msSQL = DatabaseKind() == TSQLMsSQL;
    for (int livePosition = 0; livePosition < LiveDefs.Count(); ++livePosition) {
        const TFieldDef &liveDef = *LiveDefs[livePosition];
        // The same column can stand at different positions in the two lists. If CITY is at 4 in
        // the dictionary and at 2 in the table, its defaults are read at 4 and at 2 respectively.
        const int dictPosition = DictDefs.IndexOf(liveDef.Name());
        // Columns missing from the dictionary belong to DropOldColumns.
        if (dictPosition < 0)
            continue;
        const TFieldDef &dictDef = *DictDefs[dictPosition];
        const QString name = liveDef.Name();
        const QString dictDefault = ItemAt(DictDefaults, dictPosition);
        const QString liveDefault = ItemAt(LiveDefaults, livePosition);
        QString difference;
        CompareFieldDef(dictDef, liveDef, dictPosition, false, false, dictDefault, liveDefault, difference);
        if (difference.isEmpty())
            continue;
        const bool nullabilityChanged = dictDef.Required() != liveDef.Required();
        QString sql;
        if (nullabilityChanged)
            ExecuteAndScript(NullabilityColumnSQL(TableName, name, dictDef), ExecuteImmediate);
        // A column that differs only in its default or its required flag gets no type statement.
        if (dictDef.Size() != liveDef.Size() || dictDef.DataType() != liveDef.DataType()
            || dictDef.Precision() != liveDef.Precision())
            ExecuteAndScript(AlterColumnTypeSQL(TableName, name, dictDef), ExecuteImmediate);
        // The old default goes before the new one is added, and either half is skipped when its
        // text is empty, so this also covers a default that is only added or only removed.
        const auto replaceDefault = [&] {
            if (!liveDefault.isEmpty()) {
                DropDefaultValue(name, TableName, QString(), ExecuteImmediate, sql);
                AddScript(sql);
            }
            if (!dictDefault.isEmpty()) {
                AddDefaultValue(name, TableName, dictDefault, dictDef.DataType(), QString(), ExecuteImmediate, sql);
                AddScript(sql);
            }
        };
        if (!SameName(dictDefault, liveDefault))
            replaceDefault();
        if (msSQL && nullabilityChanged && !dictDefault.isEmpty())
            replaceDefault();
        // On SQL Server an ALTER COLUMN that does not state the nullability can leave the column
        // nullable, so a required column has its NOT NULL stated again after the other changes.
        if (msSQL && dictDef.Required())
            ExecuteAndScript(NotNullColumnSQL(TableName, name, &DictDefs), ExecuteImmediate);
    }
}

void TdmHVDBManagerFireDAC::UpdateZeroDatesOfTable(const QString &ClassName, const QString &TableName,
                                                   bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML)
{
    TStringList dictDefaults;
    TStringList liveDefaults;
    bool isView = false;
    bool isStoredProc = false;
    try {
        PrepareTableDefs(ClassName, TableName, dictDefaults, liveDefaults, ForVorantObjects, Multilanguage,
                         BlobStreamingXML, isView, isStoredProc);
        const TFieldDefs &dictFields = cdsDictDefinition->FieldDefs();
        TFieldDefs liveFields(nullptr);
        liveFields.Assign(ZBSQLTable->FieldDefs());
        ZBSQLTable->Close();
        if (!isView && !isStoredProc) {
            // Equal counts plus every dictionary name found in the table mean the same set of
            // columns, in whatever order.
            if (dictFields.Count() != liveFields.Count())
                DatabaseError(Format(ZBDbLib::ERR_NUM_CAMPI_DIVERSI(), {dictFields.Count(), liveFields.Count()}) + CRLF);
            for (int i = 0; i < dictFields.Count(); ++i)
                if (!liveFields.Contains(dictFields[i]->Name()))
                    DatabaseError(Format(ZBDbLib::ERR_CAMPO_NON_TROVATO(), {dictFields[i]->Name()}) + CRLF);
        }
        QStringList reports;
        for (int i = 0; i < dictFields.Count(); ++i) {
            const TFieldDef &dictDef = *dictFields[i];
            const TFieldDef *liveDef = liveFields.Find(dictDef.Name());
            // Reached only for a view or a stored procedure, since for a table the check above has
            // already raised an error.
            if (!liveDef)
                continue;
            QString report;
            if (dictDef.DataType() != liveDef->DataType())
                report = Format(PvxGlobal::ERR_TIPO_CAMPO_DIVERSO(),
                                {TableName, dictDef.Name(), ZBDbLib::FieldTypeName(dictDef.DataType()),
                                 ZBDbLib::FieldTypeName(liveDef->DataType())});
            // Appended to a possible type difference, so one column can report both. Any text here
            // also keeps its dates from being updated below.
            if (dictDef.Required() != liveDef->Required())
                report += Format(ZBDbLib::ERR_OBBL_CAMPO_DIVERSO(), {dictDef.Name(), BoolToYesNo(dictDef.Required()),
                                                                    BoolToYesNo(liveDef->Required())});
            // Only the framework's own time stamp is left alone, whatever other date
            // columns are called.
            if (report.isEmpty() && !dictDef.Required() && IsDateType(dictDef.DataType())
                && dictDef.Name().toUpper() != TimestampColumn)
                report = Format(ZBDbLib::STR_RECORD_AGGIORNATI(), {SetZeroDatesToNull(TableName, dictDef.Name()), TableName});
            if (!report.isEmpty())
                reports << report;
        }
        // Successful updates travel as an exception too, because the handler below is the one
        // place that writes to the log. Raising it here undoes nothing: this method opens no
        // transaction.
        if (!reports.isEmpty())
            DatabaseError(reports.join(CRLF));
    } catch (const EDatabaseError &error) {
        AppendMsgFmt(Msg::AGGIORNA_CAMPI_DATA_ZERO(), {TableName});
        AppendMsg(error.Message());
    }
}

int TdmHVDBManagerFireDAC::SetZeroDatesToNull(const QString &TableName, const QString &ColumnName)
{
    // Both names are put into the statement text by Format, so they are checked first.
    CheckSQLIdentifier(TableName, true);
    CheckSQLIdentifier(ColumnName);
    TZBFDQuery query;
    query.SetConnection(SQLMetaData);
    query.SQL().SetText(Format(QStringLiteral("UPDATE %s SET %s = NULL WHERE %s = :DATA_ZERO"),
                               {TableName, ColumnName, ColumnName}));
    // Bound as a parameter, so the statement does not depend on how each database writes a date
    // literal. Only values exactly equal to it are changed.
    query.ParamByName(QStringLiteral("DATA_ZERO"))->SetAsDateTime(0);
    query.ExecSQL();
    return query.RowsAffected();
}
