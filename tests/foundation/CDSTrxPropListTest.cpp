/*
 * Checks the list that says which properties of which classes get translated: rows keyed by class
 * name and property name, each with a kind number. Three of the tests set up the multi-language
 * engine and then open a list over TrxDefine.xml in the fixture's folder; lists opened one after
 * another share that file, so a later one reads what an earlier one saved. The last test calls the
 * class check directly, without engine or list.
 */
#include "MultiLanguageFixture.h"

#include "CDSTrxPropList.h"
#include "ClassRegistry.h"
#include "Fields.h"
#include "TrxTestWindow.h"

#include <memory>

namespace {

class PropListTest : public TMultiLanguageTest
{
protected:
    std::unique_ptr<TCDSTrxPropList> Open()
    {
        auto list = std::make_unique<TCDSTrxPropList>();
        list->SetFileName(m_folder.File(QStringLiteral("TrxDefine.xml")));
        list->OpenCDS();
        return list;
    }
};

TEST_F(PropListTest, KeepsOneRowPerClassAndProperty)
{
    SetupMultiLanguage(Repository(), mlEnglish, true);
    auto list = Open();
    EXPECT_EQ(list->IndexName(), QStringLiteral("PK"));
    EXPECT_TRUE(list->AddProperty(QStringLiteral("TComponent"), QStringLiteral("Caption"), 0));
    EXPECT_TRUE(list->AddProperty(QStringLiteral("TActionManager"), QStringLiteral("ActionBars"), 6));
    EXPECT_TRUE(list->AddProperty(QStringLiteral("TComponent"), QStringLiteral("Hint"), 0));
    // The key is class plus property, so another kind does not make a new row: the add is refused,
    // the count stays at 3 and the stored kind stays 0.
    EXPECT_FALSE(list->AddProperty(QStringLiteral("TComponent"), QStringLiteral("Caption"), 3));
    EXPECT_EQ(list->RecordCount(), 3);
    ASSERT_TRUE(list->FindKey({QStringLiteral("TComponent"), QStringLiteral("Caption")}));
    EXPECT_EQ(list->FieldTrxKind()->AsInteger(), 0);
    // Rows are walked in key order, not in the order added: TActionManager went in second but
    // sorts before TComponent.
    list->First();
    EXPECT_EQ(list->FieldComponentClassName()->AsString(), QStringLiteral("TActionManager"));
    EXPECT_EQ(list->FieldPropertyName()->AsString(), QStringLiteral("ActionBars"));
    EXPECT_EQ(list->FieldTrxKind()->AsInteger(), 6);
}

TEST_F(PropListTest, SavedRowsOpenAgain)
{
    SetupMultiLanguage(Repository(), mlEnglish, true);
    {
        // This list is gone at the end of the block, so the row read afterwards can only come from
        // the saved file.
        auto list = Open();
        list->AddProperty(QStringLiteral("TRadioGroup"), QStringLiteral("Items"), 1);
        list->SaveReformatXMLUTF8(false);
    }
    auto list = Open();
    ASSERT_EQ(list->RecordCount(), 1);
    EXPECT_EQ(list->FieldTrxKind()->AsInteger(), 1);
    list->Close();
    EXPECT_EQ(list->FieldTrxKind(), nullptr);
}

TEST_F(PropListTest, RowClassesAreFoundByNameAndKeptOnceFound)
{
    SetupMultiLanguage(Repository(), mlEnglish, true);
    auto list = Open();
    // A miss is not remembered: the same name is found as soon as the class is registered,
    // whatever its case.
    EXPECT_EQ(list->RegisteredClass(QStringLiteral("TTestBoundLabel")), nullptr);
    RegisterClass(&TTestBoundLabel::staticMetaObject);
    EXPECT_EQ(list->RegisteredClass(QStringLiteral("ttestboundlabel")), &TTestBoundLabel::staticMetaObject);
    UnRegisterClass(&TTestBoundLabel::staticMetaObject);
    // Found once, the class stays known to the list.
    EXPECT_EQ(list->RegisteredClass(QStringLiteral("TTestBoundLabel")), &TTestBoundLabel::staticMetaObject);
    EXPECT_EQ(list->RegisteredClass(QStringLiteral("TTestNowhere")), nullptr);
}

TEST_F(PropListTest, ComponentRowsApplyToEveryQObject)
{
    TTestLabel label;
    TTestBoundLabel bound;
    TTestRadioGroup group;
    // A row for a base class covers derived ones but not the reverse, and a null row class matches
    // nothing.
    const struct
    {
        const QObject *Component;
        TClass RowClass;
        bool Applies;
    } cases[] = {
        {&label, &TComponent::staticMetaObject, true},
        {&group, &TComponent::staticMetaObject, true},
        {&label, &TTestLabel::staticMetaObject, true},
        {&bound, &TTestLabel::staticMetaObject, true},
        {&label, &TTestBoundLabel::staticMetaObject, false},
        {&group, &TTestLabel::staticMetaObject, false},
        {&label, nullptr, false},
    };
    for (const auto &item : cases)
        EXPECT_EQ(TCDSTrxPropList::IsInstanceOf(item.Component, item.RowClass), item.Applies)
            << item.Component->metaObject()->className() << " "
            << (item.RowClass ? item.RowClass->className() : "no class");
}

} // namespace
