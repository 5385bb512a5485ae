/*
 * Drives stores, disposals, transactions, refreshes and frees of a test item against a memory
 * broker and connector that count calls and fail on demand. Most tests store an item, edit it, arm
 * a failure, run the operation, then compare the item's ids, update count and changed flag with
 * the cache and the connector's counters. Who undoes a failed operation depends on the
 * transaction: alone, the object is restored at once, while inside an outer transaction it waits
 * in the connector's transacted list until that transaction ends. Verdict, FinalizeError and Log
 * are static, so they act on whichever test item comes next.
 */
#include "ObjectFixtures.h"

#include "TestSupport.h"

#include <QPointer>
#include <QtGlobal>

#include <vector>

namespace {

using VorantObjectProtocol = VorantObjectFixture;

// One row of the failure table: the broker fails `failures` times with "disk full" and
// the error handler answers `actions` in turn.
struct TFailureCase
{
    const char *Name;
    // Also the number of storage rollbacks expected, because each failed attempt rolls back its
    // own transaction before the handler's answer takes effect.
    int Failures;
    // Holds one answer for each failure. A question too many makes at() throw, and one too few
    // shows in the check on the number answered.
    std::vector<TVorantErrorAction> Actions;
    // The failed attempts plus the successful one, if there is one: "retry that succeeds" has 1
    // failure and 2 calls.
    int BrokerStores;
    // What the broker was passed at each attempt. A retry repeats caIgnore, while an ignore answer
    // runs the second attempt with caFail.
    QList<TVorantConflictAction> ConflictActions;
    // Empty where the store is to return without raising: after cancel, after revert and after a
    // retry that succeeds.
    const char *Raised;
    // After the store:
    const char *PersistentId;
    // Differs from PersistentId while the change of id is still unsaved. Error and cancel keep
    // that pending X2, revert takes it back to X1, and a successful store makes both X2.
    const char *Id;
    bool IsChanged;
    // Stays 1 after a failure even though the broker raises it during the attempt, so these rows
    // also prove the restore. Only the successful retry reaches 2.
    int UpdateCount;
};

// The messages passed to qCritical while it lives.
class TCriticalMessages
{
public:
    // The message handler belongs to the whole process, so the previous one is kept for the
    // destructor to put back. Instances must therefore end in the reverse order of their making.
    TCriticalMessages() { m_previous = qInstallMessageHandler(&TCriticalMessages::Handle); }
    ~TCriticalMessages() { qInstallMessageHandler(m_previous); }
    TCriticalMessages(const TCriticalMessages &) = delete;
    TCriticalMessages &operator=(const TCriticalMessages &) = delete;

    // Static because Qt takes a plain function as handler, with no room for an object pointer. The
    // list outlives each instance, so a test has to clear it before counting on its content.
    static QStringList &Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    // Messages of other types are dropped, not passed on to the previous handler, so warnings stay
    // silent while an instance lives.
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtCriticalMsg)
            Messages().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace

// A persistent object X1 (update count 1) whose id became X2 and whose name changed is
// stored with caIgnore while the broker fails.
TEST_F(VorantObjectProtocol, FailedStoreIsRestoredThenHandledAsTheErrorHandlerSays)
{
    const TFailureCase cases[] = {
        {"error", 1, {eaError}, 1, {caIgnore}, "disk full", "X1", "X2", true, 1},
        {"cancel", 1, {eaCancel}, 1, {caIgnore}, "", "X1", "X2", true, 1},
        {"revert", 1, {eaRevert}, 1, {caIgnore}, "", "X1", "X1", false, 1},
        {"retry, then error", 2, {eaRetry, eaError}, 2, {caIgnore, caIgnore}, "disk full", "X1", "X2", true, 1},
        {"ignore, then error", 2, {eaIgnore, eaError}, 2, {caIgnore, caFail}, "disk full", "X1", "X2", true, 1},
        {"retry that succeeds", 1, {eaRetry}, 2, {caIgnore, caIgnore}, "", "X2", "X2", false, 2},
    };
    for (const TFailureCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new connector for each row gives an empty cache and counters at zero, which the checks
        // on Count and RollbackCalls rely on.
        TMemoryConnector connector;
        TVorantRef<TTestItem> item = VorantCreate<TTestItem>(&connector);
        item->SetId(QStringLiteral("X1"));
        item->_Name->SetValue(QStringLiteral("stored"));
        item->Store();
        item->SetId(QStringLiteral("X2"));
        item->_Name->SetValue(QStringLiteral("edited"));
        TMemoryBroker &broker = *connector.MemoryBroker();
        // The preparing store above has already been counted, so the broker's records are emptied
        // to leave just the attempts of the store under test.
        broker.StoreCalls = 0;
        broker.StoreConflictActions.clear();
        broker.FailNext(c.Failures);
        std::size_t answered = 0;
        QStringList handled;
        item->Events().OnError = [&](TVorantObject *, TVorantOperationType type, const Exception &error,
                            TVorantErrorAction &action) {
            handled.append(QString::number(int(type)) + QLatin1Char(':') + error.Message());
            action = c.Actions.at(answered++);
        };

        EXPECT_EQ(ErrorMessageOf([&] { item->Store(caIgnore); }), QString::fromLatin1(c.Raised));
        EXPECT_EQ(broker.StoreCalls, c.BrokerStores);
        EXPECT_EQ(broker.StoreConflictActions, c.ConflictActions);
        EXPECT_EQ(answered, c.Actions.size());
        // The number before the colon is the operation type the handler was given, joined with the
        // broker's message, so one comparison covers both.
        EXPECT_EQ(handled.first(), QStringLiteral("2:disk full"));
        EXPECT_EQ(item->PersistentId(), QString::fromLatin1(c.PersistentId));
        EXPECT_EQ(item->Id(), QString::fromLatin1(c.Id));
        EXPECT_EQ(item->IsChanged(), c.IsChanged);
        EXPECT_EQ(item->UpdateCount(), c.UpdateCount);
        TVorantObjectStore *store = connector.EnsureObjectStore(&TTestItem::staticMetaObject);
        // The cache must list the item under its persistent id, not its edited one: after an error
        // it is found under X1 although Id() is X2. The count of 1 shows that no second entry was
        // left behind.
        EXPECT_EQ(store->Find(QString::fromLatin1(c.PersistentId)), item.Get());
        EXPECT_EQ(store->Count(), 1);
        EXPECT_EQ(connector.TransactedObjectCount(), 0);
        EXPECT_EQ(connector.RollbackCalls, c.Failures);
    }
}

TEST_F(VorantObjectProtocol, HandlerAnsweringRetryRunsTheStoreEachTime)
{
    TVorantRef<TTestItem> item = NewItem();
    Broker().FailNext(5);
    int answers = 0;
    item->Events().OnError = [&answers](TVorantObject *, TVorantOperationType, const Exception &, TVorantErrorAction &action) {
        // The increment comes first, so answers 1 to 4 ask for a retry and the fifth gives up.
        // That uses up exactly the five armed failures, and a limit on retries inside the store
        // would show as fewer calls.
        action = ++answers < 5 ? eaRetry : eaError;
    };
    EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }), QStringLiteral("disk full"));
    EXPECT_EQ(Broker().StoreCalls, 5);
}

TEST_F(VorantObjectProtocol, SilentAbortIsRaisedWithoutAskingTheHandler)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    item->_Name->SetValue(QStringLiteral("edited"));
    bool asked = false;
    item->Events().OnError = [&asked](TVorantObject *, TVorantOperationType, const Exception &, TVorantErrorAction &) {
        asked = true;
    };
    // Set only after the item has been stored, so that the verdict meets the second store alone.
    TTestItem::Verdict() = ovAbort;
    EXPECT_THROW(item->Store(), EAbort);
    EXPECT_FALSE(asked);
    // The edit survives the abort and can still be stored later.
    EXPECT_TRUE(item->IsChanged());
}

TEST_F(VorantObjectProtocol, FailureAfterTheBrokerPutsTheObjectBackUnderItsId)
{
    // The broker disposes the object, then a listener of onDisposed fails.
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    auto *failing = new TVorantObjectNotifier(&TTestItem::staticMetaObject);
    // Runs after the broker has done its part, as DisposeCalls shows, so the object has already
    // lost its persistent state when this is raised and has to be given it back.
    failing->OnObjectDisposed = [](TVorantObject *) { throw EVorantError(QStringLiteral("listener failed")); };
    EXPECT_EQ(ErrorMessageOf([&] { item->Dispose(); }), QStringLiteral("listener failed"));
    delete failing;
    EXPECT_EQ(Broker().DisposeCalls, 1);
    EXPECT_EQ(item->PersistentId(), QStringLiteral("X1"));
    EXPECT_EQ(item->UpdateCount(), 1);
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), item.Get());
}

// ---------------------------------------------------------------------------------------
// Transactions

TEST_F(VorantObjectProtocol, InsideAnOuterTransactionTheSnapshotLivesUntilRollback)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    item->_Name->SetValue(QStringLiteral("edited"));
    item->Events().OnError = [](TVorantObject *, TVorantOperationType, const Exception &, TVorantErrorAction &action) {
        action = eaError;
    };
    Connector.StartTransaction();
    Broker().FailNext(1);
    EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }), QStringLiteral("disk full"));
    // Not restored yet: the broker's raised update count is still there.
    EXPECT_EQ(item->UpdateCount(), 2);
    EXPECT_EQ(Connector.TransactedObjectCount(), 1);
    // One start belongs to the store inside StoredItem and one to the outer transaction. The
    // failed store joined the outer one and started nothing in the storage.
    EXPECT_EQ(Connector.StartCalls, 2);
    Connector.RollbackTransaction();
    EXPECT_EQ(item->UpdateCount(), 1);
    EXPECT_TRUE(item->IsChanged());
    EXPECT_EQ(Connector.TransactedObjectCount(), 0);
    // The failed inner store did not roll the storage back itself; only the outer rollback reached
    // it.
    EXPECT_EQ(Connector.RollbackCalls, 1);
}

TEST_F(VorantObjectProtocol, InsideAnOuterTransactionTheSnapshotLivesUntilCommit)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    item->_Name->SetValue(QStringLiteral("edited"));
    Connector.StartTransaction();
    item->Store();
    EXPECT_EQ(Connector.TransactedObjectCount(), 1);
    // This one commit comes from StoredItem. The store inside the outer transaction has ended its
    // own level without reaching the storage.
    EXPECT_EQ(Connector.CommitCalls, 1);
    Connector.CommitTransaction();
    EXPECT_EQ(Connector.CommitCalls, 2);
    EXPECT_EQ(Connector.TransactedObjectCount(), 0);
    EXPECT_EQ(item->UpdateCount(), 2);
    EXPECT_FALSE(item->IsChanged());
    // The snapshot ended: a later failure is restored by the object itself.
    item->_Name->SetValue(QStringLiteral("again"));
    Broker().FailNext(1);
    EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }), QStringLiteral("disk full"));
    // The count would be 3 if the broker's raise had been left in place. With no outer transaction
    // open, the restore happens before the error gets out.
    EXPECT_EQ(item->UpdateCount(), 2);
}

TEST_F(VorantObjectProtocol, NestedTransactionsReachTheStorageOnce)
{
    Connector.StartTransaction();
    Connector.StartTransaction();
    EXPECT_EQ(Connector.TransactionLevel(), 2);
    Connector.CommitTransaction();
    // The inner commit only lowers the level from 2 to 1.
    EXPECT_EQ(Connector.CommitCalls, 0);
    Connector.CommitTransaction();
    EXPECT_EQ(Connector.StartCalls, 1);
    EXPECT_EQ(Connector.CommitCalls, 1);
    // At level 0 a surplus commit or rollback is ignored, so neither counter moves.
    Connector.CommitTransaction();
    Connector.RollbackTransaction();
    EXPECT_EQ(Connector.CommitCalls, 1);
    EXPECT_EQ(Connector.RollbackCalls, 0);

    // With transactions switched off, a start is accepted but opens no level.
    Connector.SetUseTransactions(false);
    Connector.StartTransaction();
    EXPECT_FALSE(Connector.InTransaction());
}

TEST_F(VorantObjectProtocol, FailedStorageCommitRestoresTheTransactedObjects)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    item->_Name->SetValue(QStringLiteral("edited"));
    Connector.StartTransaction();
    item->Store();
    EXPECT_EQ(item->UpdateCount(), 2);
    // Armed after the store, so that the item has already reached update count 2 and the failing
    // commit has something to undo. For the objects a failed commit then counts as a rollback.
    Connector.FailCommit = true;
    EXPECT_EQ(ErrorMessageOf([&] { Connector.CommitTransaction(); }), QStringLiteral("commit failed"));
    EXPECT_EQ(Connector.TransactedObjectCount(), 0);
    EXPECT_FALSE(Connector.InTransaction());
    EXPECT_EQ(item->UpdateCount(), 1);
    EXPECT_TRUE(item->IsChanged());
    // No snapshot is left waiting: the next failure is restored at once.
    Broker().FailNext(1);
    EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }), QStringLiteral("disk full"));
    EXPECT_EQ(item->UpdateCount(), 1);
}

// ---------------------------------------------------------------------------------------
// Refreshing every cached object

TEST_F(VorantObjectProtocol, RefreshAllWalksTheObjectsCachedAtTheStart)
{
    TVorantRef<TTestItem> a = StoredItem(QStringLiteral("A"));
    TVorantRef<TTestItem> b = StoredItem(QStringLiteral("B"));
    TVorantRef<TTestItem> c = StoredItem(QStringLiteral("C"));
    // Removed from the storage behind the cache's back, so the walk meets a cached object that can
    // no longer be read.
    Broker().Remove(QStringLiteral("TTestItem"), QStringLiteral("B"));
    QList<int> progress;
    QObject *sender = nullptr;
    TVorantObject::RefreshAll(&TTestItem::staticMetaObject, &Connector,
                              [&](QObject *from, int count, bool &) {
                                  sender = from;
                                  progress.append(count);
                              });
    // Percentages of the 3 objects cached at the start, cut to whole numbers: 1/3 gives 33 and 2/3
    // gives 66. The divisor stays 3 although B leaves the cache on the way.
    EXPECT_EQ(progress, QList<int>({33, 66, 100}));
    EXPECT_EQ(sender, Store());
    EXPECT_FALSE(b->IsPersistent());
    EXPECT_EQ(Store()->Count(), 2);
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(b->RefCount(), 1);
}

TEST_F(VorantObjectProtocol, RefreshAllStopsWhenProgressSaysSo)
{
    TVorantRef<TTestItem> a = StoredItem(QStringLiteral("A"), QStringLiteral("a"));
    TVorantRef<TTestItem> b = StoredItem(QStringLiteral("B"), QStringLiteral("b"));
    a->_Name->SetValue(QStringLiteral("edited"));
    b->_Name->SetValue(QStringLiteral("edited"));
    int calls = 0;
    TVorantObject::RefreshAll(&TTestItem::staticMetaObject, &Connector, [&calls](QObject *, int, bool &goOn) {
        ++calls;
        // Progress is reported after an object has been refreshed, so stopping at the first call
        // still leaves A reread and B with its edit.
        goOn = false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a->_Name->Value(), QStringLiteral("a"));
    EXPECT_EQ(b->_Name->Value(), QStringLiteral("edited"));
}

// ---------------------------------------------------------------------------------------
// Destruction

TEST_F(VorantObjectProtocol, FailingFinalizeStillFreesTheObjectAndReportsIt)
{
    // Detach takes the pointer out of the temporary ref without freeing the object, so the test
    // can call Free itself and catch what it raises.
    TTestItem *item = StoredItem(QStringLiteral("X1")).Detach();
    const QPointer<TTestItem> watch(item);
    TTestItem::FinalizeError() = QStringLiteral("boom");
    EXPECT_EQ(ErrorMessageOf([&] { item->Free(); }),
              QStringLiteral("Finalizzazione fallita per l'oggetto TTestItem('X1'): \"boom\""));
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), nullptr);
    EXPECT_EQ(Connector.ClientCount(), 0);

    TTestItem::FinalizeError().clear();
    // A further read proves that no trace of the freed instance is answered from the cache. The
    // error text is cleared first, as the new instance is finalized too.
    const int reads = Broker().RetrieveCalls;
    TVorantRef<TTestItem> again = Retrieved(QStringLiteral("X1"));
    ASSERT_TRUE(again);
    EXPECT_EQ(Broker().RetrieveCalls, reads + 1);
}

TEST_F(VorantObjectProtocol, FailingFinalizeInsideATransactionLeavesTheTransactedList)
{
    TTestItem *item = StoredItem(QStringLiteral("X1")).Detach();
    item->_Name->SetValue(QStringLiteral("edited"));
    Connector.StartTransaction();
    item->Store();
    EXPECT_EQ(Connector.TransactedObjectCount(), 1);
    TTestItem::FinalizeError() = QStringLiteral("boom");
    EXPECT_FALSE(ErrorMessageOf([&] { item->Free(); }).isEmpty());
    // Had the freed object stayed in the list, the commit below would reach a deleted object.
    EXPECT_EQ(Connector.TransactedObjectCount(), 0);
    Connector.CommitTransaction();
}

TEST_F(VorantObjectProtocol, RefDestructorReportsAFailingFinalizeInsteadOfRaising)
{
    const TCriticalMessages critical;
    TCriticalMessages::Messages().clear();
    {
        TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
        // The ref's destructor runs at the end of this block. An exception leaving a destructor
        // would end the program, so the failure has to go to qCritical.
        TTestItem::FinalizeError() = QStringLiteral("boom");
    }
    EXPECT_EQ(TCriticalMessages::Messages(),
              QStringList({"Finalizzazione fallita per l'oggetto TTestItem('X1'): \"boom\""}));
}

TEST_F(VorantObjectProtocol, NewObjectRunsFinalizeNonPersistentToo)
{
    // The returned ref is a temporary that dies at the end of this statement, so the object is
    // finalized before the log is read.
    NewItem();
    const QStringList &log = TTestItem::Log();
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({"Finalize", "FinalizeNonPersistent"}));
}
