/*
 * Checks who is told about an object's changes, in what order, and who owns the notifiers. Each
 * test registers logging notifiers by constructing them with a list, calls Notify on that list,
 * and compares the shared log with the expected lines. The list frees the notifiers it still
 * holds, so most tests create them with new and never delete them. Later tests change the list
 * from inside a running notification.
 */
#include "ModelFixtures.h"
#include "VorantObjectNotifier.h"
#include "VorantPersistence.h"

#include <gtest/gtest.h>

namespace {

// Records what it is told, its hook included, in a shared log.
class TLoggingNotifier : public TVorantObjectNotifier
{
public:
    TLoggingNotifier(QStringList &log, const QString &name, TVorantObjectNotifiers *owner, bool includeOwned = false,
                     TVorantObjectClass objectClass = nullptr, bool *destroyed = nullptr)
        : TVorantObjectNotifier(objectClass, includeOwned, owner), m_log(log), m_name(name), m_destroyed(destroyed)
    {
        // The number in the log is the enum value, so expected lines read "a:notify5" for
        // onStored, "a:notify1" for onCreated and "a:notify0" for onChanged.
        OnNotify = [this](TVorantObject *, TVorantObjectNotification notification) {
            m_log.append(m_name + QStringLiteral(":notify") + QString::number(int(notification)));
        };
        OnObjectStored = [this](TVorantObject *) { m_log.append(m_name + QStringLiteral(":stored")); };
    }
    ~TLoggingNotifier() override
    {
        // The flag belongs to the test and must outlive the notifier, as it is written during
        // destruction.
        if (m_destroyed)
            *m_destroyed = true;
    }

protected:
    void ObjectStored(TVorantObject *) override { m_log.append(m_name + QStringLiteral(":hook")); }

private:
    QStringList &m_log;
    QString m_name;
    bool *m_destroyed;
};

class VorantObjectNotifier : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so List frees its notifiers while the log they refer
    // to still exists, and Part goes before the Whole that owns it.
    QStringList Log;
    TVorantObjectNotifiers List;
    TTestPart Whole;
    TTestPart Part;

    void SetUp() override { Part.SetOwnerInfo(&Whole, nullptr); }
};

} // namespace

TEST_F(VorantObjectNotifier, TellsOnNotifyThenTheEventThenTheHook)
{
    new TLoggingNotifier(Log, QStringLiteral("a"), &List);
    List.Notify(&Whole, onStored);
    EXPECT_EQ(Log, QStringList({"a:notify5", "a:stored", "a:hook"}));
    Log.clear();
    List.Notify(&Whole, onCreated);
    // The logger sets no handler for creation and overrides no hook for it, so the general
    // OnNotify line stands alone.
    EXPECT_EQ(Log, QStringList({"a:notify1"}));
}

TEST_F(VorantObjectNotifier, PartsReachOnlyNotifiersThatIncludeOwned)
{
    new TLoggingNotifier(Log, QStringLiteral("plain"), &List);
    new TLoggingNotifier(Log, QStringLiteral("owned"), &List, true);
    // Part has an owner, so "plain" is passed over. Whole has none and reaches both, in the order
    // they were registered.
    List.Notify(&Part, onChanged);
    EXPECT_EQ(Log, QStringList({"owned:notify0"}));
    Log.clear();
    List.Notify(&Whole, onChanged);
    EXPECT_EQ(Log, QStringList({"plain:notify0", "owned:notify0"}));
}

TEST_F(VorantObjectNotifier, OnlyObjectsOfTheClassAreTold)
{
    new TLoggingNotifier(Log, QStringLiteral("parts"), &List, false, &TTestPart::staticMetaObject);
    TVorantObject plain;
    List.Notify(&plain, onChanged);
    EXPECT_TRUE(Log.isEmpty());
    List.Notify(&Whole, onChanged);
    EXPECT_EQ(Log, QStringList({"parts:notify0"}));

    // The class can also be limited on the list. This notifier names no class of its own, yet the
    // list holds back the plain object, and a null object is ignored.
    TVorantObjectNotifiers partsOnly(&TTestPart::staticMetaObject);
    new TLoggingNotifier(Log, QStringLiteral("any"), &partsOnly);
    Log.clear();
    partsOnly.Notify(&plain, onChanged);
    partsOnly.Notify(nullptr, onChanged);
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(VorantObjectNotifier, DisabledNotifiersAndListsStaySilent)
{
    auto *notifier = new TLoggingNotifier(Log, QStringLiteral("a"), &List);
    notifier->Disable();
    notifier->Disable();
    // Disabling nests: after two Disable calls and one Enable the notifier is still silent. The
    // next Enable wakes it, and a surplus one leaves it enabled.
    notifier->Enable();
    List.Notify(&Whole, onChanged);
    notifier->Enable();
    notifier->Enable();
    EXPECT_FALSE(notifier->Disabled());
    List.Disable();
    List.Notify(&Whole, onChanged);
    EXPECT_TRUE(Log.isEmpty());
    List.Enable();
    List.Notify(&Whole, onChanged);
    EXPECT_EQ(Log, QStringList({"a:notify0"}));
}

TEST_F(VorantObjectNotifier, NotifierFreeingItselfLeavesTheOthersTold)
{
    new TLoggingNotifier(Log, QStringLiteral("a"), &List);
    bool destroyed = false;
    auto *leaving = new TLoggingNotifier(Log, QStringLiteral("b"), &List, false, nullptr, &destroyed);
    // This replaces the handler set in the constructor, so "b:stored" is never logged. Logging
    // comes before the delete because the notifier holds this handler and its captures. "b:hook"
    // is missing too, since the notifier is gone before its hook would be called.
    leaving->OnObjectStored = [leaving, this](TVorantObject *) {
        Log.append(QStringLiteral("b:leaves"));
        delete leaving;
    };
    new TLoggingNotifier(Log, QStringLiteral("c"), &List);
    List.Notify(&Whole, onStored);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Log, QStringList({"a:notify5", "a:stored", "a:hook", "b:notify5", "b:leaves", "c:notify5", "c:stored",
                                "c:hook"}));
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(List.IndexOf(leaving), -1);
}

TEST_F(VorantObjectNotifier, NotifiersJoiningOrLeavingDuringANotification)
{
    auto *first = new TLoggingNotifier(Log, QStringLiteral("a"), &List);
    auto *removed = new TLoggingNotifier(Log, QStringLiteral("b"), &List);
    first->OnObjectChanged = [this, first, removed](TVorantObject *) {
        EXPECT_EQ(List.Remove(removed), 1);
        // During a notification a removed notifier leaves an empty slot instead of moving the
        // later ones up, so positions stay valid for the running loop. The slot is gone once
        // Notify returns, leaving "a" and "late".
        EXPECT_EQ(List.Items(1), nullptr);
        new TLoggingNotifier(Log, QStringLiteral("late"), &List);
        // Clears itself so that the second Notify doesn't repeat the removal, and does so last
        // because the assignment discards the running handler.
        first->OnObjectChanged = nullptr;
    };
    List.Notify(&Whole, onChanged);
    // "b" was removed before its turn, and "late" joined too late for this round; it is first told
    // in the next one.
    EXPECT_EQ(Log, QStringList({"a:notify0"}));
    EXPECT_EQ(List.Count(), 2);
    Log.clear();
    List.Notify(&Whole, onChanged);
    EXPECT_EQ(Log, QStringList({"a:notify0", "late:notify0"}));
}

TEST_F(VorantObjectNotifier, ExtractHandsTheNotifierBack)
{
    auto *notifier = new TLoggingNotifier(Log, QStringLiteral("a"), &List);
    EXPECT_EQ(notifier->Owner(), &List);
    EXPECT_EQ(List.Extract(notifier), notifier);
    EXPECT_EQ(notifier->Owner(), nullptr);
    EXPECT_EQ(List.Count(), 0);
    // A notifier that is no longer in the list gives null from Extract and -1 from Remove. The
    // list has given up ownership, so the test deletes it.
    EXPECT_EQ(List.Extract(notifier), nullptr);
    EXPECT_EQ(List.Remove(notifier), -1);
    delete notifier;
}

TEST_F(VorantObjectNotifier, ListFreesItsNotifiersAndDefaultsToTheProcessWideOne)
{
    // Declared outside the inner block, so it can still be read after the list has freed the
    // notifier.
    bool destroyed = false;
    {
        TVorantObjectNotifiers list;
        EXPECT_EQ(list.ObjectClass(), &TVorantObject::staticMetaObject);
        new TLoggingNotifier(Log, QStringLiteral("a"), &list, false, nullptr, &destroyed);
    }
    EXPECT_TRUE(destroyed);

    // Without an owner argument the notifier joins the process-wide list, and deleting it takes it
    // out again. The count is compared relatively, as that list may hold other notifiers.
    auto *global = new TVorantObjectNotifier();
    EXPECT_EQ(global->Owner(), VorantObjectNotifiers());
    EXPECT_EQ(global->ObjectClass(), &TVorantObject::staticMetaObject);
    const int count = VorantObjectNotifiers()->Count();
    delete global;
    EXPECT_EQ(VorantObjectNotifiers()->Count(), count - 1);
}
