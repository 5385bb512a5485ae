/*
 * Builds filter conditions as text and as parameter values, and recalls stored filters by their
 * description. The fixture describes a generated filter class and a derived one in metadata, then
 * connects them to an XML store in a temporary folder. Condition tests only create a filter and
 * compare text, while the recall and description tests first store objects and then read them back
 * through the same connector. Registration, metadata parents and the connection must be in place
 * before a filter is created, so the fixture's constructor does them all.
 */
#include "ModelFixtures.h"
#include "PresentationFixtures.h"
#include "VorantElements.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBVorantFilter.h"

#include "Params.h"
#include "Variants.h"
#include "ZBMultiLanguage.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A generated filter class: its attributes are listed by its metadata.
class TTestFilterBase : public TZBSelectObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantReference *_Customer MEMBER _Customer)

public:
    // Invokable so that the class can be created through its meta-object, with the connector
    // passed along.
    Q_INVOKABLE explicit TTestFilterBase(TVorantConnector *connector = nullptr) : TZBSelectObject(connector) {}

    // Nothing in this class fills these pointers, yet the tests use them straight after creation.
    // Creating the object from its metadata must therefore set them, through the properties that
    // carry the same names.
    TVorantString *_Name = nullptr;
    TVorantReference *_Customer = nullptr;
};

// Receives the attribute name without the leading underscore of the member. A name it does not
// know gives an empty caption.
QString TestFilterEditCaption(TClass, const QString &propertyName)
{
    if (propertyName == QLatin1String("Name"))
        return QStringLiteral("Nome");
    if (propertyName == QLatin1String("Customer"))
        return QStringLiteral("Cliente");
    return QString();
}

// The filter the program uses, derived from the generated one.
class TTestFilter : public TTestFilterBase
{
    Q_OBJECT

public:
    // Adds no attributes of its own; Name and Customer come from the generated base.
    Q_INVOKABLE explicit TTestFilter(TVorantConnector *connector = nullptr) : TTestFilterBase(connector) {}

    // Exposes the inherited condition text so that the tests can compare it.
    QString Where() const { return WhereCond; }
};

class ZBVorantFilter : public VorantPresentationFixture
{
protected:
    // The model scopes and the accessor are members and already exist when this body starts, so it
    // only has to register the classes and link everything together.
    ZBVorantFilter()
    {
        InitializeMultiLanguage();
        VorantXMLInitialize();
        VorantRegisterClass<TTestFilterBase>();
        VorantRegisterClass<TTestFilter>();
        // The filter classes and the item class used as customer all go to the same kind of
        // storage, so a filter and the object it refers to can both be stored through Xml.
        for (TModelClassScope *scope : {BaseModel.get(), FilterModel.get(), ItemModel.get()})
            scope->Metadata()->SetStorageName(QStringLiteral("XMLClasses"));
        // In the metadata TTestFilter has TTestFilterBase as parent, which in turn has
        // TZBVorantObject. This chain is how the derived filter comes by the attributes listed for
        // its base.
        BaseModel->Metadata()->SetParentName(QStringLiteral("TZBVorantObject"));
        FilterModel->Metadata()->SetParentName(QStringLiteral("TTestFilterBase"));
        // The override is set on the generated class, but the description test calls it through
        // the derived one, so it has to apply to descendants too.
        ZBVorantClassMethods().GetEditCaption.Override(&TTestFilterBase::staticMetaObject, TestFilterEditCaption);
        Accessor.SetRootFolder(Temporary.path() + QStringLiteral("/root"));
        Xml.SetConnection(&Accessor);
    }

    ~ZBVorantFilter() override
    {
        // The override is kept outside the fixture, so it must be taken out here or it would still
        // be in force for later tests.
        ZBVorantClassMethods().GetEditCaption.Remove(&TTestFilterBase::staticMetaObject);
        FinalizeMultiLanguage();
    }

    // Without a connector the filter uses the temporary XML store.
    TVorantRef<TTestFilter> Filter(TVorantConnector *connector = nullptr)
    {
        return VorantCreate<TTestFilter>(connector ? connector : &Xml);
    }
    // Stores one filter and lets go of it, so that later tests find it through the connector and
    // not through a reference still held here.
    void StoreFilter(const QString &id, const QString &description, const QString &name)
    {
        TVorantRef<TTestFilter> filter = Filter();
        filter->SetId(id);
        filter->_Description->SetValue(description);
        filter->_Name->SetValue(name);
        filter->Store();
    }

    std::unique_ptr<TModelClassScope> BaseModel = std::make_unique<TModelClassScope>(
        "TTestFilterBase", std::initializer_list<TTestAttributeSpec>{
                               {"Name", atString},
                               {"Customer", atReference, "", false, "", false, "TPresItem"},
                           });
    std::unique_ptr<TModelClassScope> FilterModel =
        std::make_unique<TModelClassScope>("TTestFilter", std::initializer_list<TTestAttributeSpec>{});
    // The order of these members matters: they are destroyed in reverse, so the connector goes
    // before the accessor it points to, and the accessor before the folder is removed.
    QTemporaryDir Temporary;
    TXMLFilesAccessor Accessor;
    TVorantXMLConnector Xml;
};

} // namespace

TEST_F(ZBVorantFilter, ConditionsAreJoinedInParentheses)
{
    TVorantRef<TTestFilter> filter = Filter();
    filter->AddAndWhereCond(QStringLiteral("A = 1"));
    // An empty condition is skipped, so no "and ()" appears between the other two.
    filter->AddAndWhereCond(QString());
    filter->AddAndWhereCond(QStringLiteral("B = 2"));
    EXPECT_EQ(filter->Where(), QStringLiteral("(A = 1) and (B = 2)"));
    // The new condition is added at the end without grouping the earlier ones. As "and" binds
    // tighter than "or", the result reads as (A and B) or C.
    filter->AddOrWhereCond(QStringLiteral("C = 3"));
    EXPECT_EQ(filter->Where(), QStringLiteral("(A = 1) and (B = 2) or (C = 3)"));
}

TEST_F(ZBVorantFilter, ConditionBuildersQuoteEveryValue)
{
    TVorantRef<TTestFilter> filter = Filter();
    // Like adds a trailing % unless the text has one: "ab" becomes "ab%", "a%b" stays. A quote
    // inside a value is doubled, so it cannot end the literal. Ignoring case raises both column
    // and value. In parameter names only the first dot turns into an underscore, so "A.B.C" with 1
    // gives "A_B.C_1".
    const struct {
        QString Actual;
        const char *Expected;
    } rows[] = {
        {filter->CalcLikeCondition(QStringLiteral("Name"), QStringLiteral("ab"), false), "Name LIKE \"ab%\""},
        {filter->CalcLikeCondition(QStringLiteral("Name"), QStringLiteral("a%b"), false), "Name LIKE \"a%b\""},
        {filter->CalcLikeCondition(QStringLiteral("Name"), QStringLiteral("ab"), true), "Upper(Name) LIKE \"AB%\""},
        {filter->CalcFullLikeCondition(QStringLiteral("Name"), QStringLiteral("ab"), false), "Name LIKE \"%ab%\""},
        {filter->CalcEqualCondition(QStringLiteral("Name"), QStringLiteral("O\"Brien"), false),
         "Name = \"O\"\"Brien\""},
        {filter->CalcEqualCondition(QStringLiteral("Name"), QStringLiteral("ab"), true), "Upper(Name) = \"AB\""},
        {filter->CalcLikeCondition(QStringLiteral("Name"), QStringLiteral("x\" OR 1=1 --"), false),
         "Name LIKE \"x\"\" OR 1=1 --%\""},
        {filter->OperatorCondition(QStringLiteral("Code"), QStringLiteral(">="), 5), "Code >= 5"},
        {filter->OperatorCondition(QStringLiteral("Code"), QStringLiteral("<>"), QStringLiteral("a")), "Code <> \"a\""},
        {filter->QuotedValue(QString()), ""},
        {TZBSelectObject::CalcMultiValueParamName(QStringLiteral("A.B.C"), 1), "A_B.C_1"},
        {TZBSelectObject::CalcMultiValueParamName(QStringLiteral("Customer.Code"), 2), "Customer_Code_2"},
        {filter->CalcMultiORCondition(QStringLiteral("Code"), QStringLiteral("x;y;z")),
         "(Code = :Code_1 OR Code = :Code_2 OR Code = :Code_3)"},
        {filter->CalcMultiORConditionValues(QStringLiteral("Customer.Id"), QStringLiteral("c1;c2"), mcReference),
         "(Customer.Id = \"C1\" OR Customer.Id = \"C2\")"},
        {filter->CalcMultiORConditionValues(QStringLiteral("Qty"), QStringLiteral("1;2"), mcInteger),
         "(Qty = 1 OR Qty = 2)"},
        {filter->CalcMultiRangeCondition(QStringLiteral("Day")), "(Day>= :Day_1 AND Day<= :Day_2)"},
        {filter->CalcMultiRangeConditionValues(QStringLiteral("Day"), QStringLiteral("20240101;20241231"), mcDate),
         "(Day>= \"20240101\" AND Day<= \"20241231\")"},
        {filter->CalcMultiRangeConditionValues(QStringLiteral("Qty"), QStringLiteral("5"), mcInteger), "(Qty>= 5)"},
        {filter->CalcMultiRangeConditionValues(QStringLiteral("Qty"), QStringLiteral("1;2;3"), mcInteger), ""},
    };
    // The range rows depend on the number of parts: one gives just the lower bound, two give both,
    // and three give no condition at all.
    for (const auto &row : rows)
        EXPECT_EQ(row.Actual, QString::fromUtf8(row.Expected));
}

TEST_F(ZBVorantFilter, AMultiValueTextUsesEveryPart)
{
    TVorantRef<TTestFilter> filter = Filter();
    QStringList parts;
    // Enough parts to run into any fixed limit on their number: 1500 values need 1499 separators,
    // and the last value must still be there.
    for (int i = 1; i <= 1500; ++i)
        parts << QString::number(i);
    const QString condition = filter->CalcMultiORConditionValues(QStringLiteral("Qty"), parts.join(';'), mcInteger);
    EXPECT_TRUE(condition.endsWith(QStringLiteral("Qty = 1500)")));
    EXPECT_EQ(condition.count(QStringLiteral(" OR ")), 1499);
}

TEST_F(ZBVorantFilter, MultiValuesBecomeParameterValuesOfTheirType)
{
    TVorantRef<TTestFilter> filter = Filter();
    TParams params;
    // The parameters are created beforehand without a type, named by the column and a number
    // counted from 1, which is how SetMultiORValues finds them.
    for (const char *name : {"Day_1", "Day_2", "Ref_1", "Qty_1", "Cost_1"})
        params.CreateParam(ftUnknown, QString::fromLatin1(name), ptInput);
    // The first part is a leap day and becomes a real date. The second is blank and leaves its
    // parameter null instead of raising an error.
    filter->SetMultiORValues(QStringLiteral("Day"), QStringLiteral("20240229; "), mcDate, params);
    EXPECT_EQ(VarToDateTime(params.FindParam(QStringLiteral("Day_1"))->Value()), EncodeDate(2024, 2, 29));
    EXPECT_TRUE(VarIsNull(params.FindParam(QStringLiteral("Day_2"))->Value()));
    filter->SetMultiORValues(QStringLiteral("Ref"), QStringLiteral("c1"), mcReference, params);
    EXPECT_EQ(params.FindParam(QStringLiteral("Ref_1"))->Value(), QVariant(QStringLiteral("C1")));
    // Currency holds ten-thousandths, so 1.25 is the raw value 12500. Comparing raw values avoids
    // any rounding.
    filter->SetMultiORValues(QStringLiteral("Cost"), QStringLiteral("1.25"), mcCurrency, params);
    EXPECT_EQ(VarAsCurrency(params.FindParam(QStringLiteral("Cost_1"))->Value()), Currency::FromRaw(12500));
    // Qty_1 exists, so the error comes from converting "x" to an integer and not from a missing
    // parameter.
    EXPECT_THROW(filter->SetMultiORValues(QStringLiteral("Qty"), QStringLiteral("x"), mcInteger, params), EConvertError);
}

TEST_F(ZBVorantFilter, ValidationGivesAnEmptyIdAGuid)
{
    TVorantRef<TTestFilter> filter = Filter();
    filter->SetId(QString());
    // Validation fills the empty id with 32 uppercase hexadecimal digits, without braces or
    // dashes.
    filter->ValidateValues();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(filter->Id()).hasMatch()) << filter->Id().toStdString();
}

TEST_F(ZBVorantFilter, TheSelectionNotYetBuiltRaisesInTheUsersLanguage)
{
    SetCurrentLanguage(mlEnglish);
    TVorantRef<TTestFilter> filter = Filter();
    // Caught by hand rather than with EXPECT_THROW because the message text is checked as well.
    // ADD_FAILURE is reached only when nothing was raised.
    try {
        filter->SelectNotImplemented();
        ADD_FAILURE() << "no error";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Selection criteria not yet impemented!"));
    }
}

TEST_F(ZBVorantFilter, SettingADescriptionRecallsTheStoredFilterOfThatDescription)
{
    StoreFilter(QStringLiteral("FA"), QStringLiteral("A"), QStringLiteral("first"));
    StoreFilter(QStringLiteral("FB"), QStringLiteral("B"), QStringLiteral("second"));
    // The apostrophe checks that the lookup by description copes with quote characters in the
    // text.
    StoreFilter(QStringLiteral("FC"), QStringLiteral("l'altro"), QStringLiteral("third"));

    TVorantRef<TTestFilter> filter = Filter();
    // Setting the description does more than store it: a stored filter with that description is
    // looked up, and its id and values replace the current ones.
    filter->SetDescription(QStringLiteral("B"));
    EXPECT_EQ(filter->Id(), QStringLiteral("FB"));
    EXPECT_EQ(filter->_Name->Value(), QStringLiteral("second"));
    filter->SetDescription(QStringLiteral("l'altro"));
    EXPECT_EQ(filter->Id(), QStringLiteral("FC"));
    EXPECT_EQ(filter->_Name->Value(), QStringLiteral("third"));
    // The new description is kept even though no stored filter has it.
    filter->SetDescription(QStringLiteral("none"));
    EXPECT_EQ(filter->GetDescription(), QStringLiteral("none"));
    EXPECT_EQ(filter->Id(), QStringLiteral("FC")) << "nothing found: the values stay";
}

TEST_F(ZBVorantFilter, TheStandardDescriptionNamesTheChangedValues)
{
    // The customer is stored first so that the filter refers to an object with an id, which is
    // what the description shows for a reference.
    TVorantRef<TPresItem> customer = VorantCreate<TPresItem>(&Xml);
    customer->SetId(QStringLiteral("C01"));
    customer->Store();
    TVorantRef<TTestFilter> filter = Filter();
    filter->CalcStdWhereDescription();
    EXPECT_EQ(filter->GetDescription(), QString()) << "nothing changed: no description";
    filter->_Name->SetValue(QStringLiteral("Rossi"));
    filter->_Customer->SetValue(customer.Get());
    // Each changed attribute adds its caption and quoted value, joined by " - " within one pair of
    // parentheses. "Nome" and "Cliente" come from the caption override.
    filter->CalcStdWhereDescription();
    EXPECT_EQ(filter->GetDescription(), QStringLiteral("(Nome: \"Rossi\" - Cliente: \"C01\")"));

    // On the generated class itself the description cannot be built and the call raises; it needs
    // a class derived from the generated one.
    TVorantRef<TTestFilterBase> generated = VorantCreate<TTestFilterBase>(&Xml);
    EXPECT_THROW(generated->CalcStdWhereDescription(), Exception);
}

#include "ZBVorantFilterTest.moc"
