/*
 * Checks that a data module runs its creation and destruction handlers once each, while the
 * component it owns can still be reached. DoCreate comes last in the constructor, after both
 * handlers are set, and DoDestroy runs in the destructor's body, so the order of events shows in
 * the list afterwards.
 */
#include "DataModule.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A module whose components exist from its constructor until its destructor's body ends.
class TTestModule : public TDataModule
{
public:
    TTestModule(TComponent *owner, QStringList &events) : TDataModule(owner), FEvents(events)
    {
        FPart = new TComponent(this);
        FPart->SetName(QStringLiteral("Part"));
        OnCreate = [this](QObject *sender) { FEvents << QStringLiteral("create %1").arg(sender == this); };
        OnDestroy = [this](QObject *) { FEvents << QStringLiteral("destroy ") + FPart->Name(); };
        DoCreate();
    }
    ~TTestModule() override { DoDestroy(); }

private:
    // A reference, because the test reads the list after the module is deleted.
    QStringList &FEvents;
    TComponent *FPart = nullptr;
};

} // namespace

TEST(DataModule, CreateAndDestroyRunOnceWithTheComponentsInPlace)
{
    QStringList events;
    TComponent owner;
    auto *module = new TTestModule(&owner, events);
    EXPECT_EQ(module->Owner(), &owner);
    EXPECT_EQ(events, QStringList({QStringLiteral("create 1")}));
    delete module;
    EXPECT_EQ(events, QStringList({QStringLiteral("create 1"), QStringLiteral("destroy Part")}));
    EXPECT_EQ(owner.ComponentCount(), 0);
}
