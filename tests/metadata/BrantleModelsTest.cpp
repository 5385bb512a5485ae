/*
 * Checks how model texts turn into names, labels, keys, captions and catalog entries. Most tests
 * write model files through the fixture and then fetch the models with Model() or Models(). The
 * open catalog keeps what it has read, so a file written after the first look-up stays unseen
 * until the catalog is refreshed or invalidated, and the order of writing and asking matters
 * throughout. The naming tests need no files: they call free functions over tables of input and
 * expected result.
 */
#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "MetadataTestSupport.h"
#include "ModelsTestSupport.h"

#include "QFUtils.h"

#include "DateUtils.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace {

// Descends from TQFObject and not from TBModel, which gives the registry test a class it has to
// refuse.
class TFoo : public TQFObject
{
    QF_CLASS(TFoo, TQFObject)
};

} // namespace

// ---------------------------------------------------------------------------------------
// Labels and names

TEST_F(ModelsTest, ModelDefaultsComeFromTheModelName)
{
    // Each model leaves a different part to be derived. Invoice names neither table nor image,
    // Order sets just its table and CUSTOMER_TYPE just its image, so every override is seen to
    // touch its own property and nothing else: INV_HEAD replaces the table name while the label
    // stays "Order".
    WriteModel(QStringLiteral("Invoice"), "Fields:\r\n  Id: Integer primary key\r\n");
    WriteModel(QStringLiteral("Order"), "PhysicalName: INV_HEAD\r\n");
    WriteModel(QStringLiteral("CUSTOMER_TYPE"), "ImageName: types\r\n");
    struct TCase
    {
        const char *Name;
        const char *TableName;
        const char *Label;
        const char *PluralModelName;
        const char *PluralLabel;
        const char *ImageName;
    };
    // The last row shows that labels and names part ways: CUSTOMER_TYPE becomes the label
    // "Customer Type", but its plural model name keeps capitals and underscore and just gains an
    // S.
    const TCase cases[] = {
        {"Invoice", "Invoice", "Invoice", "Invoices", "Invoices", "default_model"},
        {"Order", "INV_HEAD", "Order", "Orders", "Orders", "default_model"},
        {"CUSTOMER_TYPE", "CUSTOMER_TYPE", "Customer Type", "CUSTOMER_TYPES", "Customer Types", "types"},
    };
    for (const TCase &row : cases) {
        // Adds the model name to failure messages; without it the expectations shared by all rows
        // would not tell which model failed.
        SCOPED_TRACE(row.Name);
        TBModel *model = Model(row.Name);
        EXPECT_EQ(model->DBTableName(), QString::fromLatin1(row.TableName));
        EXPECT_EQ(model->DisplayLabel(), QString::fromLatin1(row.Label));
        EXPECT_EQ(model->PluralModelName(), QString::fromLatin1(row.PluralModelName));
        EXPECT_EQ(model->PluralDisplayLabel(), QString::fromLatin1(row.PluralLabel));
        EXPECT_EQ(model->ImageName(), QString::fromLatin1(row.ImageName));
        EXPECT_EQ(model->KindName(), QStringLiteral("Model"));
        // The resource address is built from the model's name and not from its table, so Order
        // does not appear as INV_HEAD in it.
        EXPECT_EQ(model->GetResourceURI(), QStringLiteral("metadata://Model/") + row.Name);
    }
}

TEST(BrantleNamingTest, NamesBecomeLabels)
{
    // Two styles are told apart. A mixed-case name gets a space before an inner capital or a
    // number, so "Address2" becomes "Address 2". A name with underscores or in capitals is split
    // at the underscores and each word is capitalized. "customer" fits neither and comes back as
    // it is, whereas the underscore alone is enough to turn "order_line" into "Order Line".
    const std::pair<const char *, const char *> cases[] = {
        {"CustomerName", "Customer Name"}, {"Address2", "Address 2"},     {"customer", "customer"},
        {"CUSTOMER_NAME", "Customer Name"}, {"ORDERS", "Orders"},         {"order_line", "Order Line"},
        {"", ""},
    };
    for (const auto &[name, label] : cases)
        EXPECT_EQ(NameToDisplayLabel(QString::fromLatin1(name)), QString::fromLatin1(label)) << name;
}

TEST(BrantleNamingTest, NamesBecomePlurals)
{
    // The ending follows the case of the name, so CITY gives CITIES and Category gives Categories.
    // A name that ends in s already, such as Address, is left alone, the _( ) wrapper is dropped
    // before the plural is formed, and an empty name stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"Category", "Categories"}, {"Order", "Orders"}, {"Address", "Address"}, {"CITY", "CITIES"},
        {"_(Customer)", "Customers"}, {"Day", "Daies"},  {"", ""},
    };
    for (const auto &[name, plural] : cases)
        EXPECT_EQ(PluralizeName(QString::fromLatin1(name)), QString::fromLatin1(plural)) << name;
}

TEST(BrantleNamingTest, DateAndTimeDefaultsFollowTheClock)
{
    const TDateTime now = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    // A fixed clock lets the expected values be exact; with the real one, {now} would have moved
    // on between the call and the comparison.
    SetFrameworkClock([&] { return now; });
    struct TCase
    {
        QVariant Value;
        QVariant Expected;
    };
    // At the fixed moment, 5 March 2024 14:07:09, {date} keeps the day alone, {TIME} the time
    // alone, and {now} and {DateTime} both. The case of the macro name does not matter. The text x
    // and the number 42 are no macros and have to come back unchanged.
    const TCase cases[] = {
        {QStringLiteral("{date}"), VarFromDateTime(EncodeDate(2024, 3, 5))},
        {QStringLiteral("{TIME}"), VarFromDateTime(EncodeTime(14, 7, 9, 0))},
        {QStringLiteral("{now}"), VarFromDateTime(now)},
        {QStringLiteral("{DateTime}"), VarFromDateTime(now)},
        {QStringLiteral("x"), QStringLiteral("x")},
        {42, 42},
    };
    for (const TCase &row : cases) {
        const QVariant result = ExpandDateTimeDefault(row.Value);
        // The type is compared beside the value, so a date handed back as text or as a plain
        // number fails here.
        EXPECT_EQ(VarType(result), VarType(row.Expected)) << row.Value.toString().toStdString();
        EXPECT_TRUE(VarSameValue(result, row.Expected)) << row.Value.toString().toStdString();
    }
    EXPECT_TRUE(VarIsNull(ExpandDateTimeDefault(Null())));
}

// ---------------------------------------------------------------------------------------
// Keys and captions

TEST_F(ModelsTest, KeyReferenceFieldGivesItsSubFields)
{
    WriteModel(QStringLiteral("Customer"), CustomerText);
    // The reference is marked as the primary key but is no column itself: its two sub-fields stand
    // in for it, in the order they are written. One has a physical name of its own and the other
    // does not, to cover both ways of naming a key column.
    WriteModel(QStringLiteral("Order"), "PhysicalName: ORDERS\r\n"
                                        "Fields:\r\n"
                                        "  Customer: Reference(Customer) not null primary key\r\n"
                                        "    Fields:\r\n"
                                        "      CustomerCLASS:\r\n"
                                        "        PhysicalName: CUST_CLASS\r\n"
                                        "      CustomerID:\r\n"
                                        "  Number: Integer\r\n");
    TBModel *order = Model("Order");
    EXPECT_EQ(order->GetKeyFieldNames(), (QStringList{QStringLiteral("CustomerCLASS"), QStringLiteral("CustomerID")}));
    EXPECT_EQ(order->KeyFieldCount(), 2);
    EXPECT_EQ(order->GetKeyField(1)->FieldName(), QStringLiteral("CustomerID"));
    // Each column is qualified with its table, and an alias follows just where column and field
    // name differ: CUST_CLASS is read as CustomerCLASS, while CustomerID needs none. The default
    // sorting below uses the same columns without aliases.
    EXPECT_EQ(order->GetKeyDBColumnNames(true, true),
              (QStringList{QStringLiteral("ORDERS.CUST_CLASS CustomerCLASS"), QStringLiteral("ORDERS.CustomerID")}));
    EXPECT_EQ(order->DefaultSorting(), QStringLiteral("ORDERS.CUST_CLASS, ORDERS.CustomerID"));
}

TEST_F(ModelsTest, KeysGiveTheDefaultSortingAndAliases)
{
    // One model with two keys, one with a renamed key column and one without a key. Customer also
    // lies over a table with another name, so its key shows table name, column name and alias
    // together.
    WriteModel(QStringLiteral("T"), "Fields:\r\n  A: Integer primary key\r\n  B: String(5) primary key\r\n  C: String\r\n");
    WriteModel(QStringLiteral("Customer"), "PhysicalName: T\r\n"
                                           "Fields:\r\n"
                                           "  CustomerId: Integer not null primary key\r\n"
                                           "    PhysicalName: CUST_ID\r\n");
    WriteModel(QStringLiteral("X"), "Fields:\r\n  Name: String(10)\r\n");
    EXPECT_EQ(Model("T")->DefaultSorting(), QStringLiteral("T.A, T.B"));
    // With false as first argument the table is left out: A and B in place of T.A and T.B.
    EXPECT_EQ(Model("T")->GetKeyDBColumnNames(false, true), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(Model("Customer")->GetKeyDBColumnNames(true, true), QStringList{QStringLiteral("T.CUST_ID CustomerId")});
    // Without a primary key, asking for the key fields or their number is an error, while the
    // column names and the default sorting are merely empty. A caller has to be ready for both.
    EXPECT_EQ(ErrorMessageOf([&] { Model("X")->GetKeyFieldNames(); }), QStringLiteral("Model X has no primary key."));
    EXPECT_EQ(ErrorMessageOf([&] { Model("X")->KeyFieldCount(); }), QStringLiteral("Model X has no primary key."));
    EXPECT_TRUE(Model("X")->GetKeyDBColumnNames(true, true).isEmpty());
    EXPECT_EQ(Model("X")->DefaultSorting(), QString());
}

TEST_F(ModelsTest, DefaultCaptionFieldPrefersVisibleValueFields)
{
    WriteModel(QStringLiteral("Customer"), CustomerText);
    struct TCase
    {
        const char *Name;
        const char *Fields;
        const char *Caption;
    };
    // The rows walk down the order of preference. A visible value field wins over the key (Code
    // over Id), an invisible field is passed over (Name), and so is a reference that stands first.
    // With keys alone, the first visible key is taken; if nothing else is left, even the invisible
    // reference Owner serves.
    const TCase cases[] = {
        {"Plain", "  Id: Integer primary key\r\n  Code: String(5)\r\n  Name: String(40)\r\n", "Code"},
        {"Hidden", "  Id: Integer primary key\r\n  Code: String(5)\r\n    IsVisible: False\r\n  Name: String\r\n", "Name"},
        {"RefFirst", "  Owner: Reference(Customer)\r\n  Id: Integer primary key\r\n  Name: String\r\n", "Name"},
        {"Keys", "  Secret: Integer primary key\r\n    IsVisible: False\r\n  Id: Integer primary key\r\n", "Id"},
        {"Nothing", "  Owner: Reference(Customer)\r\n    IsVisible: False\r\n", "Owner"},
    };
    // Every model is written before the first look-up opens the catalog, which is why this is a
    // loop of its own.
    for (const TCase &row : cases)
        WriteModel(QString::fromLatin1(row.Name), (QByteArray("Fields:\r\n") + row.Fields).constData());
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.Name);
        TBModelField *caption = Model(row.Name)->FindDefaultCaptionField();
        // Stops the test here, since the next line would follow a null pointer.
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->FieldName(), QString::fromLatin1(row.Caption));
    }
    WriteModel(QStringLiteral("Empty"), "Fields:\r\n");
    // The catalog is open by now and needs a refresh to see the new file. A model without fields
    // is the one case here where the caption is null.
    Models()->Refresh();
    EXPECT_EQ(Model("Empty")->FindDefaultCaptionField(), nullptr);
    WriteModel(QStringLiteral("Named"), "CaptionField: name\r\nFields:\r\n  Id: Integer primary key\r\n  Name: String\r\n");
    Models()->Refresh();
    // The caption was asked for as "name", so the match ignores case and gives the field with its
    // own spelling. The look-up sorting then follows the caption and not the key.
    EXPECT_EQ(Model("Named")->CaptionField()->FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(Model("Named")->LookupSorting(), QStringLiteral("Name"));
}

// ---------------------------------------------------------------------------------------
// Catalog and registry

TEST_F(ModelsTest, ModelsAreFoundByPhysicalName)
{
    WriteModel(QStringLiteral("Customer"), CustomerText);
    WriteModel(QStringLiteral("Invoice"), "PhysicalName: INV_HEAD\r\n");
    EXPECT_EQ(Models()->FindModelByPhysicalName(QStringLiteral("CUSTOMER")), Model("Customer"));
    // The physical name matches in any case. Once a model has one, its own name no longer finds it
    // this way, as the next expectation shows.
    EXPECT_EQ(Models()->FindModelByPhysicalName(QStringLiteral("inv_head")), Model("Invoice"));
    EXPECT_EQ(Models()->FindModelByPhysicalName(QStringLiteral("Invoice")), nullptr);
    EXPECT_EQ(Models()->ModelCount(), 2);
    EXPECT_EQ(Models()->GetModel(0)->Catalog(), Models());
}

TEST_F(ModelsTest, RegistryTakesOnlyModels)
{
    // The class is checked on registration, before any model asks for it, and the message gives
    // both the class and the id it was to have.
    EXPECT_EQ(ErrorMessageOf([] { ModelRegistry()->RegisterClass(QStringLiteral("Foo"), TFoo::StaticClass()); }),
              QStringLiteral("Cannot register class TFoo (Id Foo). Class is not a TBModel subclass."));
    EXPECT_EQ(TBModels::DefaultModelClassType(), TBModel::StaticClass());
}

TEST_F(ModelsTest, ConfigurationPassesOnTheCatalogsNotifications)
{
    WriteModel(QStringLiteral("Customer"), CustomerText);
    // Opens the catalog before the observer is attached, so that the single entry expected below
    // can come from nothing but the added model.
    Models();
    TNotificationLog log;
    Config->AttachObserver(&log);
    auto model = std::make_unique<TBModel>();
    model->SetPersistentName(QStringLiteral("Invoice"));
    Models()->AddObject(std::move(model));
    // The observer sits on the configuration while the model is added to the catalog, so one entry
    // proves that the notification was passed on. It also has to be there before first() may be
    // called.
    ASSERT_EQ(log.Contexts.size(), 1);
    // The context is the event, a tab and the path of the model's file. The start of the path
    // depends on the test's folder, so just the two ends are compared.
    EXPECT_TRUE(log.Contexts.first().startsWith(QStringLiteral("ObjectAdded\t")));
    EXPECT_TRUE(log.Contexts.first().endsWith(QStringLiteral("/Models/Invoice.yaml")));
}

TEST_F(ModelsTest, ModelRouterNamesTheDatabase)
{
    WriteConfig("DefaultDatabaseName: Stock\r\n");
    WriteModel(QStringLiteral("Local"), "Fields:\r\n");
    // This model's static router names its own database, which wins over the default from the
    // configuration; Local has no router and falls back to Stock.
    WriteModel(QStringLiteral("Routed"), "DatabaseRouter: Static\r\n  DatabaseName: Archive\r\nFields:\r\n");
    TBConfig::SetAppHomePath(Home.Path());
    EXPECT_EQ(Model("Local")->DatabaseName(), QStringLiteral("Stock"));
    EXPECT_EQ(Model("Routed")->DatabaseName(), QStringLiteral("Archive"));
}

TEST_F(ModelsTest, EmptyFieldsStayAndEmptyDetailReferencesGo)
{
    auto model = std::make_unique<TBModel>();
    model->SetPersistentName(QStringLiteral("Bare"));
    // The results are not used: the calls touch the three sections before saving. Fields and Rules
    // are then written although they are empty, and the detail references are not.
    model->GetFields();
    model->GetDetailReferences();
    model->Rules();
    Models()->AddObject(std::move(model));
    Models()->SaveAll();
    // The file starts with the UTF-8 byte order mark. The literal is split after it because a hex
    // escape runs on over every hex digit that follows, and the F of Fields is one.
    EXPECT_EQ(Home.Read(QStringLiteral("Metadata/Models/Bare.yaml")), QByteArray("\xEF\xBB\xBF" "Fields:\r\nRules:\r\n"));
}

TEST_F(ModelsTest, InvalidatedCatalogsOpenAgain)
{
    WriteModel(QStringLiteral("Customer"), CustomerText);
    EXPECT_EQ(Models()->ModelCount(), 1);
    // The file is on disk, yet the open catalog still counts one model. The next Models() after
    // the invalidation reads the folder again and counts two.
    WriteModel(QStringLiteral("Invoice"), "Fields:\r\n");
    EXPECT_EQ(Models()->ModelCount(), 1);
    Config->InvalidateCatalogs();
    EXPECT_EQ(Models()->ModelCount(), 2);
}
