/*
 * Checks name lookup, construction, ancestry and per-class dispatch, all working on the address of
 * a class's static meta-object. The registry is reached through free functions and is shared by
 * the whole process, so a class registered in one test stays known to later ones until it is
 * unregistered. For that reason the tests register what they need themselves, and the one with the
 * twin names removes its classes again. The moc include at the end supplies the meta-objects of
 * the classes declared here.
 */
#include "Classes.h"
#include "ClassRegistry.h"
#include "PropertyFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ClassRegistry, FindsClassesIgnoringAsciiCaseAndAnswersTheRegisteredSpelling)
{
    RegisterClass<TSample>();
    EXPECT_EQ(FindClass(QStringLiteral("tsample")), &TSample::staticMetaObject);
    EXPECT_EQ(ClassName(FindClass(QStringLiteral("TSAMPLE"))), QStringLiteral("TSample"));
    EXPECT_EQ(FindClass(QStringLiteral("TNope")), nullptr);
    EXPECT_TRUE(IsClassRegistered(&TSample::staticMetaObject));
}

namespace {

// Two classes whose names differ only in letter case: one name for the registry.
class TCaseTwin : public QObject
{
    Q_OBJECT
};

class TCASETWIN : public QObject
{
    Q_OBJECT
};

} // namespace

TEST(ClassRegistry, AClassRegisteredUnderATakenNameReplacesTheOtherForEverySpelling)
{
    RegisterClass(&TCaseTwin::staticMetaObject);
    EXPECT_EQ(FindClass(QStringLiteral("TCaseTwin")), &TCaseTwin::staticMetaObject);
    // Both spellings fold to one key, so this registration takes over the entry of the first
    // class.
    RegisterClass(&TCASETWIN::staticMetaObject);
    for (const QString &name : {QStringLiteral("TCaseTwin"), QStringLiteral("TCASETWIN"), QStringLiteral("tcasetwin")})
        EXPECT_EQ(FindClass(name), &TCASETWIN::staticMetaObject) << name.toStdString();
    // Asked by class and not by name: the name is still taken, but by the other class.
    EXPECT_FALSE(IsClassRegistered(&TCaseTwin::staticMetaObject));
    // Removing the replacement does not bring back the class it displaced.
    UnRegisterClass(&TCASETWIN::staticMetaObject);
    for (const QString &name : {QStringLiteral("TCaseTwin"), QStringLiteral("TCASETWIN")})
        EXPECT_EQ(FindClass(name), nullptr) << name.toStdString();
    RegisterClass(&TCaseTwin::staticMetaObject);
    EXPECT_EQ(FindClass(QStringLiteral("TCASETWIN")), &TCaseTwin::staticMetaObject);
    UnRegisterClass(&TCaseTwin::staticMetaObject);
}

TEST(ClassRegistry, GetClassOfAnUnknownNameRaisesClassNotFound)
{
    try {
        // FindClass answers null for this same name, while GetClass raises, so its callers need no
        // null check.
        GetClass(QStringLiteral("TNope"));
        FAIL() << "no error";
    } catch (const EClassNotFound &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Class TNope not found"));
    }
}

TEST(ClassRegistry, CreatesInstancesByTheirClassesOwnConstructor)
{
    RegisterClass<TSample>();
    RegisterClass<TDerivedSample>();
    RegisterClass<TSampleItem>();
    // The result arrives as a QObject owned by the caller. metaObject() is virtual, so it matches
    // only if the derived constructor ran.
    std::unique_ptr<QObject> made(ConstructClass(GetClass(QStringLiteral("TDerivedSample"))));
    EXPECT_EQ(made->metaObject(), &TDerivedSample::staticMetaObject);

    TCollection collection(&TSampleItem::staticMetaObject);
    // The argument reaches the item's constructor, and the item joins the collection, which then
    // owns it. Hence no unique_ptr here.
    QObject *item = ConstructClass(&TSampleItem::staticMetaObject, TInstanceArg(&collection));
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_EQ(collection.Items(0), item);

    EXPECT_FALSE(HasConstructor(&TOtherSample::staticMetaObject));
    EXPECT_THROW(ConstructClass(&TOtherSample::staticMetaObject), EClassNotFound);
}

TEST(ClassRegistry, InheritanceTestFollowsTheClassTree)
{
    EXPECT_TRUE(InheritsFrom(&TDerivedSample::staticMetaObject, &TSample::staticMetaObject));
    // A class counts as its own descendant.
    EXPECT_TRUE(InheritsFrom(&TSample::staticMetaObject, &TSample::staticMetaObject));
    EXPECT_FALSE(InheritsFrom(&TSample::staticMetaObject, &TDerivedSample::staticMetaObject));
    EXPECT_FALSE(InheritsFrom(TClass(nullptr), &TSample::staticMetaObject));
}

TEST(ClassRegistry, ClassMethodsRunTheEntryOfTheNearestAncestorUnlessOverridden)
{
    TClassMethod<QString(TClass, int)> describe;
    describe.Override(&TPersistent::staticMetaObject,
                      [](TClass aClass, int n) { return QStringLiteral("base %1 %2").arg(ClassName(aClass)).arg(n); });
    // The search climbs from TDerivedSample to the entry at TPersistent, yet the entry receives
    // the class that was asked for, so the text names TDerivedSample.
    EXPECT_EQ(describe(&TDerivedSample::staticMetaObject, 1), QStringLiteral("base TDerivedSample 1"));

    describe.Override(&TSample::staticMetaObject, [](TClass, int n) { return QStringLiteral("sample %1").arg(n); });
    EXPECT_EQ(describe(&TDerivedSample::staticMetaObject, 2), QStringLiteral("sample 2"));
    EXPECT_EQ(describe(&TOtherSample::staticMetaObject, 3), QStringLiteral("base TOtherSample 3"));
    // QObject lies above TPersistent, so no entry is found and the call gives a
    // default-constructed QString.
    EXPECT_EQ(describe(&QObject::staticMetaObject, 4), QString());
    EXPECT_FALSE(describe.Has(&QObject::staticMetaObject));
}

#include "ClassRegistryTest.moc"
