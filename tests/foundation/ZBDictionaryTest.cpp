#include "ZBDictionary.h"

#include "ZBFieldsFixture.h"

#include "FieldsNumeric.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace {

// A resolver over a table of known items, counting what it is asked.
class TTestResolver : public TZBDictionaryResolver
{
public:
    using TZBDictionaryResolver::TZBDictionaryResolver;

    int Connects = 0;
    int Disconnects = 0;
    int Inits = 0;
    int Dones = 0;
    // Holds one "class.name" entry per lookup in call order, so a test can check the sequence as
    // well as the number of questions.
    QStringList Asked;

    bool ConnectDictionary(const QString &, bool) override
    {
        ++Connects;
        return true;
    }
    bool DisconnectDictionary() override
    {
        ++Disconnects;
        return true;
    }
    void InitResolver() override { ++Inits; }
    void DoneResolver() override { ++Dones; }
    bool FindProperties(TAttributeAndFieldProperties &properties, const QString &className, const QString &name,
                        TNameType, TNameType, int reserved1, int reserved2) override
    {
        // EXPECT rather than ASSERT: a non-zero value marks the running test as failed, but the
        // lookup still goes on and returns its answer.
        EXPECT_EQ(reserved1, 0);
        EXPECT_EQ(reserved2, 0);
        // Recorded before any matching, so names that turn out to be unknown are listed too.
        Asked << className + QLatin1Char('.') + name;
        // Only the attribute name is compared; the class name is recorded but does not affect the
        // answer.
        if (name == QLatin1String("Code")) {
            properties.DisplayLabel = QStringLiteral("Codice");
            properties.EditCaption = QStringLiteral("Codice:");
            properties.ColumnTitle = QStringLiteral("Cod.");
            // Differs from the length of 20 that OpenDataSet gives Code, so a width of 12 seen on
            // the field points to this value.
            properties.DisplayWidth = 12;
            properties.EditMask = QStringLiteral(">AAAA;0;_");
            properties.Editable = false;
            properties.Visible = true;
            // Tells two cases apart: an open data set must leave the field's key fields empty,
            // while a closed one must take this value.
            properties.KeyFields = QStringLiteral("TCustomer");
            return true;
        }
        if (name == QLatin1String("Number")) {
            properties.DisplayLabel = QStringLiteral("Colore");
            properties.ForColor = true;
            properties.Visible = true;
            properties.Editable = true;
            properties.DisplayWidth = 6;
            return true;
        }
        // False means the name is unknown. GetAttributeProperties turns that into an
        // EComponentError, whereas GetFieldsProperties just leaves the field out of its count.
        return false;
    }
};

class ZBDictionaryTest : public ::testing::Test
{
protected:
    // Runs even when an assertion ends the test early, so a default left behind cannot reach the
    // next test. The flag is cleared on the current default itself, because clearing it on another
    // dictionary changes nothing.
    void TearDown() override
    {
        if (TZBDictionary *dictionary = TZBDictionary::GetDefaultDictionary())
            dictionary->SetIsDefault(false);
    }

    // The definitions must be added before CreateDataSet, which opens the data set with them.
    // Their order matters, since the tests expect the resolver to be asked about Code, Number and
    // Amount in that sequence.
    std::unique_ptr<TZBTestDataSet> OpenDataSet()
    {
        auto dataSet = std::make_unique<TZBTestDataSet>();
        dataSet->FieldDefs().Add(QStringLiteral("Code"), ftString, 20);
        dataSet->FieldDefs().Add(QStringLiteral("Number"), ftInteger);
        dataSet->FieldDefs().Add(QStringLiteral("Amount"), ftFloat);
        dataSet->CreateDataSet();
        return dataSet;
    }
};

} // namespace

TEST_F(ZBDictionaryTest, PathNameKeepsTheFolderAndDisconnectsOnlyWhenItChanges)
{
    TZBDictionary dictionary;
    dictionary.SetPathName(QStringLiteral("/data/dict/dictionary.xml"));
    EXPECT_EQ(dictionary.PathName(), QStringLiteral("/data/dict/"));

    std::unique_ptr<TTestResolver> resolver(TZBDictionaryResolver::Create<TTestResolver>());
    dictionary.SetDictionaryResolver(resolver.get());
    // Backslash paths are cut after the last separator just like slash paths, whatever platform
    // runs the test.
    dictionary.SetPathName(QStringLiteral("C:\\Dict\\dictionary.xml"));
    EXPECT_EQ(dictionary.PathName(), QStringLiteral("C:\\Dict\\"));
    dictionary.SetActive(true);
    ASSERT_TRUE(dictionary.Active());

    // Only the file name differs, so the stored folder stays "C:\\Dict\\" and the connection is
    // kept.
    dictionary.SetPathName(QStringLiteral("C:\\Dict\\other.xml"));
    EXPECT_EQ(dictionary.PathName(), QStringLiteral("C:\\Dict\\"));
    EXPECT_TRUE(dictionary.Active());
    EXPECT_EQ(resolver->Disconnects, 0);

    dictionary.SetPathName(QStringLiteral("/other/dictionary.xml"));
    EXPECT_FALSE(dictionary.Active());
    EXPECT_EQ(resolver->Disconnects, 1);
    // The resolver is declared after the dictionary and so is destroyed first; it is detached here
    // while both still exist.
    dictionary.SetDictionaryResolver(nullptr);
}

TEST_F(ZBDictionaryTest, OneDefaultDictionaryWhichDestructionClears)
{
    auto first = std::make_unique<TZBDictionary>();
    auto second = std::make_unique<TZBDictionary>();
    EXPECT_EQ(TZBDictionary::GetDefaultDictionary(), nullptr);
    first->SetIsDefault(true);
    second->SetIsDefault(true);
    EXPECT_FALSE(first->isDefault());
    // The first dictionary already lost the role when the second took it, so this call must not
    // clear the second one's default.
    first->SetIsDefault(false);
    EXPECT_EQ(TZBDictionary::GetDefaultDictionary(), second.get());
    EXPECT_TRUE(second->isDefault());
    second.reset();
    EXPECT_EQ(TZBDictionary::GetDefaultDictionary(), nullptr);
}

TEST_F(ZBDictionaryTest, StandardLayoutCodes)
{
    EXPECT_EQ(TZBDictionary::GetCodiceLayoutElencoStd(QStringLiteral("TDictTable")), QStringLiteral("TDictTable_E"));
    EXPECT_EQ(TZBDictionary::GetCodiceLayoutMappaStd(QStringLiteral("TDictTable")), QStringLiteral("TDictTable_M"));
}

TEST_F(ZBDictionaryTest, DisconnectWhenInactiveAsksNoResolver)
{
    TZBDictionary dictionary;
    TTestResolver resolver;
    dictionary.SetDictionaryResolver(&resolver);
    // Nothing is connected yet, so the counter stays at 0; the same call after Connect raises it
    // to 1.
    dictionary.Disconnect();
    EXPECT_EQ(resolver.Disconnects, 0);
    dictionary.Connect(false);
    dictionary.Disconnect();
    EXPECT_EQ(resolver.Disconnects, 1);
    EXPECT_FALSE(dictionary.Active());
}

TEST_F(ZBDictionaryTest, OperationsWithoutResolverNameTheProperty)
{
    TZBDictionary dictionary;
    dictionary.SetName(QStringLiteral("Dict1"));
    const QString expected = QStringLiteral("La proprietà \"DictionaryResolver\" del componente \"Dict1\" non è stata assegnata");
    // Disconnect is in the list although this dictionary was never connected: a missing resolver
    // has to be reported before the inactive state allows a quiet return.
    const std::function<void()> operations[] = {
        [&] { dictionary.Connect(true); },
        [&] { dictionary.Disconnect(); },
        [&] { dictionary.GetAttributeProperties(QStringLiteral("TDictTable"), QStringLiteral("Code")); },
        [&] { dictionary.CheckPath(); },
        [&] { QString layout; dictionary.GetStandardLayout(QStringLiteral("T"), QStringLiteral("T_E"), layout); },
    };
    for (const auto &operation : operations) {
        try {
            operation();
            // Reached only if the operation returned normally. The failure is not fatal, so the
            // remaining operations are still tried.
            ADD_FAILURE() << "no error";
        } catch (const EComponentError &error) {
            EXPECT_EQ(error.Message(), expected);
        }
    }
}

TEST_F(ZBDictionaryTest, AnUnknownAttributeIsNamed)
{
    TZBDictionary dictionary;
    TTestResolver resolver;
    dictionary.SetDictionaryResolver(&resolver);
    EXPECT_EQ(dictionary.GetAttributeProperties(QStringLiteral("TDictTable"), QStringLiteral("Number")).DisplayLabel,
              QStringLiteral("Colore"));
    try {
        dictionary.GetAttributeProperties(QStringLiteral("TDictTable"), QStringLiteral("Missing"));
        ADD_FAILURE() << "no error";
    } catch (const EComponentError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Attributo \"Missing\" di \"TDictTable\" non trovato!"));
    }
}

TEST_F(ZBDictionaryTest, FieldsTakeTheDictionaryProperties)
{
    TZBDictionary dictionary;
    TTestResolver resolver;
    dictionary.SetDictionaryResolver(&resolver);
    auto dataSet = OpenDataSet();

    // The result counts the fields the resolver recognised, not those asked about: three lookups,
    // Amount unknown, hence 2.
    EXPECT_EQ(dictionary.GetFieldsProperties(*dataSet, QStringLiteral("TDictTable"), ntClassName, ntClassName), 2);
    EXPECT_EQ(resolver.Asked, (QStringList{QStringLiteral("TDictTable.Code"), QStringLiteral("TDictTable.Number"),
                                           QStringLiteral("TDictTable.Amount")}));
    auto *code = dynamic_cast<TZBStringField *>(dataSet->FieldByName(QStringLiteral("Code")));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->DisplayLabel(), QStringLiteral("Codice"));
    EXPECT_EQ(code->EditCaption(), QStringLiteral("Codice:"));
    EXPECT_EQ(code->ColumnTitle(), QStringLiteral("Cod."));
    EXPECT_EQ(code->DisplayWidth(), 12);
    EXPECT_EQ(code->EditMask(), QStringLiteral(">AAAA;0;_"));
    EXPECT_FALSE(code->Editable());
    // The resolver did supply "TCustomer" for Code, but key fields are not changed while the data
    // set is open.
    EXPECT_TRUE(code->KeyFields().isEmpty()) << "an active dataset keeps its key fields";
    auto *number = dynamic_cast<TZBIntegerField *>(dataSet->FieldByName(QStringLiteral("Number")));
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->ForColor());
    EXPECT_EQ(number->DisplayLabel(), QStringLiteral("Colore"));
    // An unrecognised field keeps its label, which here is still the field name.
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("Amount"))->DisplayLabel(), QStringLiteral("Amount"));

    // Never opened, so its single field is built by hand. The same lookup for Code now does set
    // the key fields.
    TZBTestDataSet inactive;
    auto *field = new TZBStringField(&inactive);
    field->SetFieldName(QStringLiteral("Code"));
    field->SetDataSet(&inactive);
    EXPECT_EQ(dictionary.GetFieldsProperties(inactive, QStringLiteral("TDictTable"), ntClassName, ntClassName), 1);
    EXPECT_EQ(field->KeyFields(), QStringLiteral("TCustomer"));
}

TEST_F(ZBDictionaryTest, FieldPropertiesSurviveARoundTrip)
{
    auto dataSet = OpenDataSet();
    auto *amount = dynamic_cast<TNumericField *>(dataSet->FieldByName(QStringLiteral("Amount")));
    ASSERT_NE(amount, nullptr);
    amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
    amount->SetDisplayLabel(QStringLiteral("Importo"));
    amount->SetRequired(true);
    // Takes a snapshot of the field. ClassName stays empty in it, and Editable comes out true
    // because the field is not read-only yet.
    TAttributeAndFieldProperties properties = TZBDictionary::InitAttributeAndFieldProperties(*amount);
    EXPECT_EQ(properties.FieldName, QStringLiteral("Amount"));
    EXPECT_EQ(properties.DisplayFormat, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(properties.Required);
    EXPECT_TRUE(properties.Editable);
    EXPECT_TRUE(properties.ClassName.isEmpty());
    EXPECT_FALSE(properties.ForColor);

    // Both values are overwritten first, so finding "Importo" and "#,##0.00" again proves that
    // UpdateFieldProperties wrote them back from the snapshot.
    amount->SetDisplayLabel(QStringLiteral("Other"));
    amount->SetDisplayFormat(QString());
    TZBDictionary::UpdateFieldProperties(*amount, properties);
    EXPECT_EQ(amount->DisplayLabel(), QStringLiteral("Importo"));
    EXPECT_EQ(amount->DisplayFormat(), QStringLiteral("#,##0.00"));

    amount->SetReadOnly(true);
    EXPECT_FALSE(TZBDictionary::InitAttributeAndFieldProperties(*amount).Editable);
}

TEST_F(ZBDictionaryTest, OperationsTheResolverLacksAreAbstract)
{
    TZBDictionary dictionary;
    // The base resolver can be instantiated, so its unimplemented operations are not pure virtual;
    // they report themselves at run time by throwing EAbstractError, which the dictionary lets
    // through to the caller.
    TZBDictionaryResolver resolver;
    dictionary.SetDictionaryResolver(&resolver);
    EXPECT_THROW(dictionary.Connect(true), EAbstractError);
    EXPECT_THROW(dictionary.GetHelpContext(QStringLiteral("T"), QStringLiteral("P")), EAbstractError);
    QString name = QStringLiteral("T");
    EXPECT_THROW(dictionary.AdjustClassName(name), EAbstractError);
    EXPECT_THROW(dictionary.GetConnectionObject(), EAbstractError);
    try {
        dictionary.CheckPath();
    } catch (const EAbstractError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Abstract Error"));
    }
}

TEST_F(ZBDictionaryTest, ResolverStepsRunAroundItsLife)
{
    TZBDictionary dictionary;
    auto *resolver = TZBDictionaryResolver::Create<TTestResolver>();
    // Create has to run InitResolver once the object is complete, since a call from the base
    // constructor would not reach the override that counts.
    EXPECT_EQ(resolver->Inits, 1);
    dictionary.SetDictionaryResolver(resolver);
    // The resolver must not be touched after Free, so the check looks at the dictionary, which has
    // to drop its pointer by itself.
    resolver->Free();
    EXPECT_EQ(dictionary.DictionaryResolver(), nullptr);
}
