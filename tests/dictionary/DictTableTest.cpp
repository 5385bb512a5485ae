// Table behaviour: the exclusive kind flags and the parent-class check.

#include "DictModelFixture.h"

#include "VorantClasses.h"

TEST_F(DictModelTest, KindFlagsExcludeEachOtherAndEmbeddingDropsPredefinedRecords)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCountry"), QStringLiteral("Countries"));
    table->SetTabReadonly(true);
    table->SetTimRecords(QStringLiteral("IT;Italia"));
    EXPECT_EQ(table->TableKind(), 0);
    table->SetTabCache(true);
    EXPECT_FALSE(table->TabReadonly());
    EXPECT_EQ(table->TimRecords(), QString());
    EXPECT_EQ(table->TableKind(), 1);
    table->SetTabInMem(true);
    EXPECT_FALSE(table->TabCache());
    EXPECT_EQ(table->TableKind(), 2);
    table->SetTabReadonly(true);
    EXPECT_FALSE(table->TabInMem());
    EXPECT_FALSE(table->TabCache());
    EXPECT_EQ(table->TableKind(), 0);
}

TEST_F(DictModelTest, ParentClassMustBeTheRootOrAClassOfTheDictionary)
{
    SetCurrentLanguage(mlEnglish);
    Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"))->Store();
    auto table = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    try {
        table->SetParentClassName(QStringLiteral("TNope"));
        ADD_FAILURE() << "TNope accepted";
    } catch (const EDictionaryError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error: class \"TNope\" not found in this dictionary"));
    }
    EXPECT_EQ(table->ParentClassName(), QString());
    table->SetParentClassName(QStringLiteral("TVorantObject"));
    EXPECT_EQ(table->ParentClassName(), QStringLiteral("TVorantObject"));
    table->SetParentClassName(QStringLiteral("tcustomer"));
    EXPECT_EQ(table->ParentClassName(), QStringLiteral("tcustomer"));
    table->SetParentClassName(QString());
    EXPECT_EQ(table->ParentClassName(), QString());
}
