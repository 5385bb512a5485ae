/*
 * Replaces the database operations of TdmHVDBManagerFireDAC with overrides that do no database
 * work, so the code that drives them can be checked by which operations it calls, with which flags
 * and in which order. A test sets the answers and texts first, runs the code, then compares Calls.
 * Entries of operations and of progress questions stand in one list, so the list also proves where
 * a question came between two operations. Only the view, stored procedure, relation, trigger and
 * CreateDB operations leave an entry; the remaining overrides give a fixed result or do nothing.
 */
#pragma once

// A database manager for the tests: the tables it processes come from a set, and the
// operations of the structure module record their calls (with the progress questions the
// tests put in the same list) and answer what the test sets.

#include "ClassRegistry.h"
#include "DHVDbManagerFireDAC.h"
#include "ZBFDMetadata.h"

#include <QSet>
#include <QStringList>

class TTestDBManager : public TdmHVDBManagerFireDAC
{
    Q_OBJECT

public:
    // Being invokable, this constructor can be reached through the meta-object, which is how a
    // class registry creates an instance from a class. An arg.Object that is null or no TComponent
    // gives the base a null pointer.
    Q_INVOKABLE explicit TTestDBManager(const TInstanceArg &arg)
        : TdmHVDBManagerFireDAC(qobject_cast<TComponent *>(arg.Object))
    {
    }
    TTestDBManager() : TdmHVDBManagerFireDAC(nullptr) {}

    // Put the names in upper case: IsTableProcessed converts the name it is asked for but not the
    // entries here, so an entry "Customer" would match nothing. An empty set means that no table
    // is processed.
    QSet<QString> ProcessedTables;
    // Nothing in this class clears the list, so a test that checks a second run has to clear it in
    // between.
    QStringList Calls;
    // The three answers are returned after the call was recorded. Setting one to false therefore
    // shows both that the operation was reached and how the caller goes on after a failure.
    bool RelationsAnswer = true;
    bool TriggersAnswer = true;
    bool CreateDBAnswer = true;
    // CreateDB appends each of the three texts that is not empty, whatever CreateDBAnswer says, so
    // a successful run with a warning can be set up too.
    QString CreateDBLogLine;
    QString CreateDBWarning;
    QString CreateDBError;

    // The progress callback the tests pass: it records the question and answers True
    // until the given number of questions was asked (-1: always).
    TZBProgressEvent Progress(int answerTrueTimes = -1)
    {
        // The callback holds a pointer to this manager and must not be called after the manager is
        // gone.
        return [this, answerTrueTimes](const QString &text, int step) {
            Calls << QStringLiteral("progress %1 %2").arg(text).arg(step);
            // With answerTrueTimes 2 the counter becomes 1 and 2 for the first two questions,
            // which get true, and 3 for the third, which gets false. A negative limit ends the
            // test before the increment, so such a callback does not advance the counter.
            return answerTrueTimes < 0 || ++FProgressAsked <= answerTrueTimes;
        };
    }
    // Whether the table-scroll reaction is suspended, seen through the detail lists.
    bool Scrolling() const { return tbCampiTabella->ControlsDisabled(); }

    bool IsTableProcessed(const QString &TableName, TDictTable *) override
    {
        return ProcessedTables.contains(TableName.toUpper());
    }
    void FillDictDefinition(const QString &, const QString &, TFieldDefs &, TIndexDefs &, TStrings *, bool, bool,
                            bool) override
    {
    }
    bool IsSQLView(const QString &) override { return false; }
    bool IsSQLStoredProc(const QString &) override { return false; }
    void ImportaTabella(const QString &, const QString &) override {}
    bool VerifyDB(bool, bool, bool, const QString &, const QString &, const QString &, const TZBProgressEvent &) override
    {
        return true;
    }
    bool UpdateZeroDatesToNullDB(bool, bool, bool, const TZBProgressEvent &) override { return true; }
    bool GetReadOnlyTablesData(bool, bool, bool, const TZBProgressEvent &) override { return true; }
    bool ComputeViews(bool DropView, bool CreateView, bool, const QString &, const QString &,
                      const TZBProgressEvent &) override
    {
        Calls << QStringLiteral("ComputeViews") + Action(DropView, CreateView);
        return true;
    }
    bool ComputeStoredProc(bool DropSP, bool CreateSP, bool OnlySysSP, bool, const QString &, const QString &,
                           const TZBProgressEvent &) override
    {
        // A full rebuild of the system procedures reads "ComputeStoredProc drop create system".
        Calls << QStringLiteral("ComputeStoredProc") + Action(DropSP, CreateSP)
                     + (OnlySysSP ? QStringLiteral(" system") : QString());
        return true;
    }
    bool CreateDB(TUpgradeMode, bool, bool, bool, bool UpdateViews, bool UpdateSP, bool UpdateRelations,
                  bool UpdateTriggers, bool ExecuteScriptSQL, bool ExecuteTablesToCopy, bool ExecuteTablesToReplace,
                  bool ExecuteTablesTranslated, bool, const QString &, const QString &, const QString &,
                  const TZBProgressEvent &) override
    {
        // The eight digits follow the order of the arguments below. A call with only UpdateViews
        // and UpdateTriggers set is recorded as "CreateDB 10010000".
        Calls << QStringLiteral("CreateDB %1%2%3%4%5%6%7%8")
                     .arg(int(UpdateViews))
                     .arg(int(UpdateSP))
                     .arg(int(UpdateRelations))
                     .arg(int(UpdateTriggers))
                     .arg(int(ExecuteScriptSQL))
                     .arg(int(ExecuteTablesToCopy))
                     .arg(int(ExecuteTablesToReplace))
                     .arg(int(ExecuteTablesTranslated));
        if (!CreateDBLogLine.isEmpty())
            AppendMsg(CreateDBLogLine);
        if (!CreateDBWarning.isEmpty())
            AppendWarning(CreateDBWarning);
        if (!CreateDBError.isEmpty())
            AppendError(CreateDBError);
        return CreateDBAnswer;
    }
    bool ComputeRelations(bool DropRelation, bool CreateRelation, bool, bool, const QString &, const QString &,
                          const QString &, const TZBProgressEvent &) override
    {
        Calls << QStringLiteral("ComputeRelations") + Action(DropRelation, CreateRelation);
        return RelationsAnswer;
    }
    bool ComputeTriggers(bool DropTrigger, bool CreateTrigger, bool, const QString &, const QString &, const QString &,
                         const TZBProgressEvent &) override
    {
        Calls << QStringLiteral("ComputeTriggers") + Action(DropTrigger, CreateTrigger);
        return TriggersAnswer;
    }
    bool ComputeIORelations(const QString &, bool, bool, bool, const QString &, const QString &,
                            const QString &) override
    {
        return true;
    }
    void CreateSingleView(const QString &, bool) override {}
    void CreateSingleSP(const QString &, bool) override {}
    int GetTablesCount() override { return 0; }
    int GetViewsCount() override { return 0; }
    int GetStoredProcCount() override { return 0; }
    int GetScriptsCount() override { return 0; }

private:
    // Each word brings its own leading space, so the result can be appended directly to an
    // operation's name; with both flags false it is empty and the entry is the bare name.
    static QString Action(bool drop, bool create)
    {
        return (drop ? QStringLiteral(" drop") : QString()) + (create ? QStringLiteral(" create") : QString());
    }

    // Shared by the callbacks Progress returns: a second limited callback of the same manager goes
    // on counting where the first one stopped.
    int FProgressAsked = 0;
};

