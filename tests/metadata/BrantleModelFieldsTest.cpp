/*
 * Turns field definition strings and whole model files into typed fields, references and detail
 * references, and compares the derived properties with expected values. The definition tests need
 * no files: they parse a string directly or ask the shared type factory. The model tests first
 * write YAML text through the ModelsTest fixture and then look objects up by name, so what they
 * see has passed through the loader. They share the fixture's home folder, configuration and model
 * store, so every model that a reference points to is written before the lookups begin. The last
 * test runs the other way, building a model in code, saving it, and comparing the file with a
 * stored copy before and after a reload.
 */
#include "ModelsTestSupport.h"

#include "QFUtils.h"
#include "QFYAML.h"

#include "DateUtils.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Holds the six results of ParseFieldDefinition. The case table fills it by position, so the
// member order matters: swapping the two ints or the two bools would still compile but compare the
// wrong values.
struct TParsed
{
    QString DataTypeName;
    int Size = 0;
    int Decimals = 0;
    bool IsRequired = false;
    bool IsKey = false;
    QString ReferencedModelName;
};

// Errors are not caught here, whether the constructor or the parse call raises them, because the
// tests of bad definitions wrap this function to read the message.
TParsed Parse(const QString &definition)
{
    TBModelField field(QStringLiteral("F"), definition);
    TParsed parsed;
    field.ParseFieldDefinition(parsed.DataTypeName, parsed.Size, parsed.Decimals, parsed.IsRequired, parsed.IsKey,
                               parsed.ReferencedModelName);
    return parsed;
}

// Returns the bytes untranslated, since the file is opened without the Text flag and CRLF line
// ends must survive the comparison. A file that can't be opened gives the same empty result as an
// empty one, so callers have to check for that.
QByteArray FixtureBytes(const char *name)
{
    QFile file(QStringLiteral(HV_TEST_FIXTURES "/metadata/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The definition goes in as the node's own value, as it stands after the colon in a model file.
// The tree takes ownership; the returned pointer only borrows, and the cast relies on AddChild
// handing back the node it was given.
TBModelField *AddField(TQFTree *fields, const char *name, const char *definition)
{
    auto field = std::make_unique<TBModelField>(QString::fromLatin1(name));
    field->SetAsString(QString::fromLatin1(definition));
    return static_cast<TBModelField *>(fields->AddChild(std::move(field)));
}

// Sub-fields here carry definitions that disagree with their references: CustomerCLASS says
// Integer, and SellerCLASS claims to be a required key under a reference that is neither. The rest
// have no definition at all, so their types must be derived.
const char OrderText[] = "Fields:\r\n"
                         "  Customer: Reference(Customer) not null primary key\r\n"
                         "    Fields:\r\n"
                         "      CustomerCLASS: Integer\r\n"
                         "      CustomerID:\r\n"
                         "  Seller: Reference(Customer)\r\n"
                         "    Fields:\r\n"
                         "      SellerCLASS: String primary key not null\r\n"
                         "      SellerID:\r\n"
                         "  Priced: Reference(Price)\r\n"
                         "    Fields:\r\n"
                         "      PricedCode:\r\n";

} // namespace

// ---------------------------------------------------------------------------------------
// Definitions

TEST(BrantleFieldDefinitionTest, DefinitionsParse)
{
    // Pairs a definition with the result it must give. Being an aggregate, it lets each row of the
    // table be written as nested braces.
    struct TCase
    {
        const char *Definition;
        TParsed Expected;
    };
    // The rows fix the defaults and the tolerated spellings. An empty definition means String, a
    // size left out or given as empty parentheses is 0, and "not null" and "primary key" are
    // accepted in either order and in any letter case. Decimals are 0 unless given, except for a
    // reference, which reports -1 and puts the text in parentheses into the model name instead of
    // the size.
    const TCase cases[] = {
        {"", {QStringLiteral("String"), 0, 0, false, false, QString()}},
        {"Integer not null", {QStringLiteral("Integer"), 0, 0, true, false, QString()}},
        {"String(50) not null primary key", {QStringLiteral("String"), 50, 0, true, true, QString()}},
        {"Decimal(10, 2)", {QStringLiteral("Decimal"), 10, 2, false, false, QString()}},
        {"Reference(Customer) not null", {QStringLiteral("Reference"), 0, -1, true, false, QStringLiteral("Customer")}},
        {"String(10) NOT NULL", {QStringLiteral("String"), 10, 0, true, false, QString()}},
        {"Date()", {QStringLiteral("Date"), 0, 0, false, false, QString()}},
        {"String(10) primary key not null", {QStringLiteral("String"), 10, 0, true, true, QString()}},
        {"Integer Primary Key", {QStringLiteral("Integer"), 0, 0, false, true, QString()}},
    };
    for (const TCase &row : cases) {
        // The expectations below don't stop the loop, so this adds the definition to each failure
        // message to tell the rows apart.
        SCOPED_TRACE(row.Definition);
        const TParsed parsed = Parse(QString::fromLatin1(row.Definition));
        EXPECT_EQ(parsed.DataTypeName, row.Expected.DataTypeName);
        EXPECT_EQ(parsed.Size, row.Expected.Size);
        EXPECT_EQ(parsed.Decimals, row.Expected.Decimals);
        EXPECT_EQ(parsed.IsRequired, row.Expected.IsRequired);
        EXPECT_EQ(parsed.IsKey, row.Expected.IsKey);
        EXPECT_EQ(parsed.ReferencedModelName, row.Expected.ReferencedModelName);
    }
}

TEST(BrantleFieldDefinitionTest, BadDefinitionsRaise)
{
    // The type name is everything before the parenthesis, untrimmed. "String (10)" therefore looks
    // up "String" plus a space, which is why the message has two spaces before "not".
    EXPECT_EQ(ErrorMessageOf([] { Parse(QStringLiteral("String (10)")); }), QStringLiteral("Class String  not found."));
    // For a size or precision that is not a number, only the presence of an error is checked, so
    // the wording of these messages may change freely.
    EXPECT_FALSE(ErrorMessageOf([] { Parse(QStringLiteral("String(ten)")); }).isEmpty());
    EXPECT_FALSE(ErrorMessageOf([] { Parse(QStringLiteral("Decimal(10, x)")); }).isEmpty());
}

TEST(BrantleFieldDefinitionTest, ReferenceTypeRefusesYaml)
{
    // A reference is a registered type like the others, but it has no value format of its own:
    // asking it to convert YAML text raises an error naming the internal method.
    TQFDataType *reference = SharedDataTypeFactory()->GetDataType(QStringLiteral("Reference"));
    EXPECT_EQ(reference->GetTypeName(), QStringLiteral("Reference"));
    EXPECT_TRUE(reference->SupportsEmptyAsNull());
    EXPECT_TRUE(reference->GetDefaultEmptyAsNull());
    TQFNode node(QStringLiteral("Customer"));
    EXPECT_EQ(ErrorMessageOf([&] { reference->YamlValueToNode(QStringLiteral("x"), &node, YamlFormatSettings()); }),
              QStringLiteral("TBReferenceDataType.InternalYamlValueToNode: Unsupported call."));
}

// ---------------------------------------------------------------------------------------
// Field properties

TEST_F(ModelsTest, ColumnNamesAndAliases)
{
    // Covers three kinds of column: one with its own physical name, one stored under its field
    // name, and one computed from an expression.
    WriteModel(QStringLiteral("Customer"), "PhysicalName: CUSTOMERS\r\n"
                                           "Fields:\r\n"
                                           "  CustomerId: Integer primary key\r\n"
                                           "    PhysicalName: CUST_ID\r\n"
                                           "  Name: String(40)\r\n"
                                           "  FullName: String\r\n"
                                           "    Expression: {Q}FIRST || {Q}LAST\r\n");
    // Field lookup ignores case: "customerid" finds CustomerId. The alias in the next checks still
    // uses the spelling from the model file.
    TBModelField *id = Field("Customer", "customerid");
    EXPECT_EQ(id->DBColumnName(), QStringLiteral("CUST_ID"));
    EXPECT_EQ(id->AliasedDBColumnName(), QStringLiteral("CUST_ID CustomerId"));
    // The qualifier is the model's physical name, CUSTOMERS, and not the model name Customer.
    EXPECT_EQ(id->QualifiedDBColumnName(), QStringLiteral("CUSTOMERS.CUST_ID"));
    TBModelField *name = Field("Customer", "Name");
    EXPECT_EQ(name->DBColumnName(), QStringLiteral("Name"));
    // An alias is added only when the column name differs from the field name, so this gives
    // "Name" and not "Name Name".
    EXPECT_EQ(name->AliasedDBColumnName(), QStringLiteral("Name"));
    EXPECT_EQ(name->GetResourceURI(), QStringLiteral("metadata://Model/Customer/Name"));
    TBModelField *full = Field("Customer", "FullName");
    // The {Q} markers come back unexpanded. An expression takes the field name as alias, but the
    // qualified form gets no table prefix, since a prefix would apply only to the first operand.
    EXPECT_EQ(full->DBColumnNameOrExpression(), QStringLiteral("{Q}FIRST || {Q}LAST"));
    EXPECT_EQ(full->AliasedDBColumnNameOrExpression(), QStringLiteral("{Q}FIRST || {Q}LAST FullName"));
    EXPECT_EQ(full->QualifiedDBColumnNameOrExpression(), QStringLiteral("{Q}FIRST || {Q}LAST"));
    // Compares pointers, so the search by physical name must return the same field object as the
    // search by field name, again ignoring case.
    EXPECT_EQ(Model("Customer")->FindFieldByPhysicalName(QStringLiteral("cust_id")), id);
    EXPECT_EQ(ErrorMessageOf([&] { Model("Customer")->FieldByName(QStringLiteral("Nope")); }),
              QStringLiteral("Field Nope not found."));
}

TEST_F(ModelsTest, SubFieldsTakeKeyAndTypeFromTheirReference)
{
    // Order refers to both Customer and Price, and its sub-fields take their types through those
    // references, so all three files have to exist before Order's fields are examined.
    WriteModel(QStringLiteral("Customer"), CustomerText);
    WriteModel(QStringLiteral("Price"), "Fields:\r\n  Code: Decimal(9, 4) not null primary key\r\n");
    WriteModel(QStringLiteral("Order"), OrderText);
    TBModel *order = Model("Order");
    TBModelField *customerClass = order->FindField(QStringLiteral("CustomerCLASS"));
    ASSERT_NE(customerClass, nullptr);
    EXPECT_TRUE(customerClass->IsContained());
    EXPECT_EQ(customerClass->ParentField(), order->FieldByName(QStringLiteral("Customer")));
    // The sub-field's own text has neither "primary key" nor "not null"; both come from the
    // enclosing Customer reference.
    EXPECT_TRUE(customerClass->IsKey());
    EXPECT_TRUE(customerClass->IsRequired());
    // The declared Integer is overruled: a CLASS sub-field is reported as String with size 32.
    EXPECT_EQ(customerClass->DataType()->GetTypeName(), QStringLiteral("String"));
    EXPECT_EQ(customerClass->Size(), 32);
    EXPECT_EQ(customerClass->ReferencedModelName(), QStringLiteral("Customer"));
    TBModelField *customerId = order->FindField(QStringLiteral("CustomerID"));
    EXPECT_EQ(customerId->DataType()->GetTypeName(), QStringLiteral("Integer"));

    TBModelField *sellerClass = order->FindField(QStringLiteral("SellerCLASS"));
    // The reverse of the Customer case: SellerCLASS says "primary key not null", but the Seller
    // reference says neither, and the reference wins.
    EXPECT_FALSE(sellerClass->IsKey());
    EXPECT_FALSE(sellerClass->IsRequired());

    // PricedCode has no definition, so size 9 and precision 4 come from Code, declared as
    // Decimal(9, 4) in Price.
    TBModelField *priced = order->FindField(QStringLiteral("PricedCode"));
    EXPECT_EQ(priced->Size(), 9);
    EXPECT_EQ(priced->DecimalPrecision(), 4);
    EXPECT_EQ(priced->DataType()->GetTypeName(), QStringLiteral("Decimal"));

    TBModelField *customer = order->FieldByName(QStringLiteral("Customer"));
    EXPECT_TRUE(customer->IsReference());
    EXPECT_EQ(customer->DecimalPrecision(), -1);
    EXPECT_EQ(customer->ReferencedModel(), Model("Customer"));
    // The extra parentheses are required: without them the macro would split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(customer->ReferenceFieldNames(), (QStringList{QStringLiteral("CustomerCLASS"), QStringLiteral("CustomerID")}));
    EXPECT_EQ(customer->GetActualDataType()->GetTypeName(), QStringLiteral("String"));
    // Seller and Customer both point to the Customer model, so the name list decides. It may hold
    // the reference's own name in any letter case or, as in the next check, the sub-field names in
    // any order.
    EXPECT_EQ(order->FindReferenceField(QStringLiteral("Customer"), QStringList{QStringLiteral("seller")}),
              order->FieldByName(QStringLiteral("Seller")));
    EXPECT_EQ(order->FindReferenceField(QStringLiteral("Customer"),
                                        {QStringLiteral("CustomerID"), QStringLiteral("CustomerCLASS")}),
              customer);
    // With the model alone as the search key, two references match and the answer is null, not the
    // first one found. Price has a single reference, so the same call succeeds there.
    EXPECT_EQ(order->FindReferenceField(Model("Customer")), nullptr);
    EXPECT_EQ(order->FindReferenceField(Model("Price")), order->FieldByName(QStringLiteral("Priced")));

    QStringList physical;
    // Reference fields themselves are not visited, only the sub-fields that stand for columns, in
    // file order. Three references thus yield five names.
    order->EnumPhysicalFields([&](TBModelField *field) { physical << field->FieldName(); });
    EXPECT_EQ(physical, (QStringList{QStringLiteral("CustomerCLASS"), QStringLiteral("CustomerID"),
                                     QStringLiteral("SellerCLASS"), QStringLiteral("SellerID"),
                                     QStringLiteral("PricedCode")}));
}

TEST_F(ModelsTest, PrecisionFormatsAndModifiability)
{
    // Total has both an expression and CanUpdate: True, which puts the two rules in conflict. The
    // other fields mostly leave their properties out, to expose the defaults.
    WriteModel(QStringLiteral("Item"), "Fields:\r\n"
                                       "  Id: Integer primary key\r\n"
                                       "  Weight: Float\r\n"
                                       "  Price: Decimal(10, 3)\r\n"
                                       "  Cost: Currency\r\n"
                                       "  Total: Decimal(10, 2)\r\n"
                                       "    Expression: Price * 2\r\n"
                                       "    CanUpdate: True\r\n"
                                       "    CanInsert: False\r\n"
                                       "  Name: String(40)\r\n"
                                       "    DisplayWidth: 12\r\n");
    // A Float without a stated precision reports 2, yet gets no display format. Decimal and
    // Currency do get one, with as many zeros after the point as they have decimals: 3 gives
    // ",0.000" and 2 gives ",0.00".
    EXPECT_EQ(Field("Item", "Weight")->DecimalPrecision(), 2);
    EXPECT_EQ(Field("Item", "Weight")->DisplayFormat(), QString());
    EXPECT_EQ(Field("Item", "Price")->DisplayFormat(), QStringLiteral(",0.000"));
    EXPECT_EQ(Field("Item", "Cost")->DisplayFormat(), QStringLiteral(",0.00"));
    TBModelField *total = Field("Item", "Total");
    EXPECT_FALSE(total->CanActuallyModify());
    // The expression overrides the explicit CanUpdate: True, since a computed column can't be
    // written.
    EXPECT_FALSE(total->CanUpdate());
    EXPECT_FALSE(total->CanInsert());
    TBModelField *name = Field("Item", "Name");
    EXPECT_TRUE(name->CanUpdate());
    // The explicit width of 12 wins over the declared size of 40. Weight has neither, so it falls
    // back to its type's default width for size 0.
    EXPECT_EQ(name->DisplayWidth(), 12);
    EXPECT_EQ(Field("Item", "Weight")->DisplayWidth(), Field("Item", "Weight")->DataType()->GetDefaultDisplayWidth(0));
    EXPECT_EQ(name->DisplayLabel(), QStringLiteral("Name"));
    EXPECT_EQ(name->DisplayLabel_Grid(), QStringLiteral("Name"));
    // From here on the values are defaults, as the model text sets none of these properties.
    EXPECT_TRUE(name->EmptyAsNull());
    EXPECT_TRUE(Field("Item", "Id")->IsVisible());
    EXPECT_EQ(Field("Item", "Id")->DefaultFilterConnector(), QStringLiteral("and"));
    EXPECT_EQ(Field("Item", "Id")->AutoCompleteMinChars(), 4);
}

TEST_F(ModelsTest, DefaultValuesAreExpanded)
{
    // Pins the clock so that {date} has a predictable value. The time 14:07:09 is deliberately not
    // midnight: the expected default is the bare date, so a leftover time of day would show up as
    // a difference.
    SetFrameworkClock([] { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0); });
    WriteConfig("AppTitle: Shop\r\n");
    // The first two defaults are quoted because YAML gives a leading % or { a special meaning;
    // without quotes {date} would be read as a mapping.
    WriteModel(QStringLiteral("Item"), "Fields:\r\n"
                                       "  Title: String\r\n"
                                       "    DefaultValue: \"%Config:AppTitle%\"\r\n"
                                       "  Born: Date\r\n"
                                       "    DefaultValue: \"{date}\"\r\n"
                                       "  Count: Integer\r\n"
                                       "    DefaultValue: 5\r\n"
                                       "  Note: String\r\n");
    EXPECT_EQ(Field("Item", "Title")->DefaultValue(), QVariant(QStringLiteral("Shop")));
    EXPECT_TRUE(VarSameValue(Field("Item", "Born")->DefaultValue(), VarFromDateTime(EncodeDate(2024, 3, 5))));
    EXPECT_EQ(Field("Item", "Count")->DefaultValue().toInt(), 5);
    // A String field without a DefaultValue is expected to give a variant holding an empty string.
    EXPECT_EQ(Field("Item", "Note")->DefaultValue(), QVariant(QString()));
}

TEST_F(ModelsTest, AllowedValuesAndFilters)
{
    WriteModel(QStringLiteral("Customer"), CustomerText);
    WriteModel(QStringLiteral("Item"), "Fields:\r\n"
                                       "  Kind: String(1)\r\n"
                                       "    AllowedValues:\r\n"
                                       "      A: Active\r\n"
                                       "      S: Suspended\r\n"
                                       "  Owner: Reference(Customer)\r\n"
                                       "    FilterBy:\r\n"
                                       "      OwnerCLASS: THVCustomer\r\n"
                                       "    Fields:\r\n"
                                       "      OwnerCLASS:\r\n"
                                       "      OwnerID:\r\n");
    // The pairs keep the file order, with the stored code first and the text shown for it second.
    EXPECT_EQ(Field("Item", "Kind")->AllowedValues(),
              (TQFPairs{{QStringLiteral("A"), QStringLiteral("Active")}, {QStringLiteral("S"), QStringLiteral("Suspended")}}));
    TBModelField *owner = Field("Item", "Owner");
    const auto filters = owner->GetFilterByFields();
    // Stops the test here if the count is wrong, because calling first() on an empty list is not
    // allowed.
    ASSERT_EQ(filters.size(), 1);
    // The key under FilterBy is resolved to the actual sub-field of the reference, while its value
    // stays plain text.
    EXPECT_EQ(filters.first().first, owner->FieldByName(QStringLiteral("OwnerCLASS")));
    EXPECT_EQ(filters.first().second, QStringLiteral("THVCustomer"));
    EXPECT_TRUE(Field("Item", "Kind")->GetFilterByFields().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Detail references

TEST_F(ModelsTest, DetailReferenceFindsTheReferenceBack)
{
    // The three entries take different routes to their reference field: Lines has to find it by
    // searching the detail model, Notes has none to find, and Copies names it because InvoiceCopy
    // refers to Invoice twice.
    WriteModel(QStringLiteral("Invoice"), "Fields:\r\n"
                                          "  Id: Integer primary key\r\n"
                                          "DetailReferences:\r\n"
                                          "  Lines: InvoiceLine\r\n"
                                          "    PhysicalName: FK_LINES\r\n"
                                          "  Notes: Note\r\n"
                                          "  Copies: InvoiceCopy\r\n"
                                          "    ReferenceField: Original\r\n");
    WriteModel(QStringLiteral("InvoiceLine"), "Fields:\r\n"
                                              "  Invoice: Reference(Invoice)\r\n"
                                              "    Fields:\r\n"
                                              "      InvoiceId:\r\n"
                                              "  Line: Integer primary key\r\n");
    WriteModel(QStringLiteral("Note"), "Fields:\r\n  Id: Integer primary key\r\n");
    WriteModel(QStringLiteral("InvoiceCopy"), "Fields:\r\n"
                                              "  Current: Reference(Invoice)\r\n"
                                              "    Fields:\r\n"
                                              "      CurrentId:\r\n"
                                              "  Original: Reference(Invoice)\r\n"
                                              "    Fields:\r\n"
                                              "      OriginalId:\r\n");
    TBModel *invoice = Model("Invoice");
    TBModelDetailReference *lines = invoice->DetailReferenceByName(QStringLiteral("lines"));
    EXPECT_EQ(lines->Model(), invoice);
    EXPECT_EQ(lines->DetailModel(), Model("InvoiceLine"));
    // No ReferenceField is given for Lines. InvoiceLine has just one reference to Invoice, so the
    // search settles on that.
    EXPECT_EQ(lines->ReferenceField(), Field("InvoiceLine", "Invoice"));
    // The label comes from the detail model, whose name InvoiceLine is split into words, and not
    // from the entry's name, Lines.
    EXPECT_EQ(lines->DisplayLabel(), QStringLiteral("Invoice Line"));
    EXPECT_EQ(lines->DBForeignKeyName(), QStringLiteral("FK_LINES"));
    EXPECT_EQ(invoice->FindDetailReferenceByPhysicalName(QStringLiteral("fk_lines")), lines);
    EXPECT_EQ(invoice->FindDetailReferenceByModel(Model("InvoiceLine")), lines);
    EXPECT_EQ(invoice->FindDetailReferenceByField(Field("InvoiceLine", "Invoice")), lines);
    // Current also refers to Invoice and comes first in the file, so getting Original shows that
    // the ReferenceField setting was followed.
    EXPECT_EQ(invoice->FindDetailReference(QStringLiteral("Copies"))->ReferenceField(), Field("InvoiceCopy", "Original"));
    // An entry without a matching reference still loads and can be found; the error appears only
    // when its reference field is requested.
    EXPECT_EQ(ErrorMessageOf([&] { invoice->FindDetailReference(QStringLiteral("Notes"))->ReferenceField(); }),
              QStringLiteral("No reference field in detail model Note to detail reference Notes in master model Invoice."));
    EXPECT_EQ(ErrorMessageOf([&] { invoice->DetailReferenceByName(QStringLiteral("Missing")); }),
              QStringLiteral("Node Missing not found."));
    // Also confirms that the failed lookup of "Missing" left no new entry behind.
    EXPECT_EQ(invoice->DetailReferenceCount(), 3);
}

TEST_F(ModelsTest, TwoDetailReferencesToOneModelAnswerNone)
{
    // Two entries lead to InvoiceLine and one to Note, so a search by detail model is ambiguous
    // for the first and unique for the second.
    WriteModel(QStringLiteral("Invoice"), "Fields:\r\n"
                                          "  Id: Integer primary key\r\n"
                                          "DetailReferences:\r\n"
                                          "  Lines: InvoiceLine\r\n"
                                          "  MoreLines: InvoiceLine\r\n"
                                          "  Note: Note\r\n");
    WriteModel(QStringLiteral("InvoiceLine"), "Fields:\r\n  Line: Integer primary key\r\n");
    WriteModel(QStringLiteral("Note"), "DisplayLabel: Remark\r\nFields:\r\n");
    TBModelDetailReferences *details = Model("Invoice")->GetDetailReferences();
    // Ambiguity gives null and not an error, and the overloads taking a name and a model must
    // agree on this.
    EXPECT_EQ(details->FindDetailReferenceToModel(QStringLiteral("invoiceline")), nullptr);
    EXPECT_EQ(details->FindDetailReferenceToModel(Model("InvoiceLine")), nullptr);
    EXPECT_EQ(details->FindDetailReferenceToModel(QStringLiteral("Note")), details->FindDetailReference(QStringLiteral("Note")));
    // The entry has no label of its own, so it shows the detail model's DisplayLabel, Remark,
    // instead of its own name.
    EXPECT_EQ(details->FindDetailReference(QStringLiteral("Note"))->DisplayLabel(), QStringLiteral("Remark"));
}

// ---------------------------------------------------------------------------------------
// Files

TEST_F(ModelsTest, GeneratedModelIsWrittenInTheFrameworksLayout)
{
    auto model = std::make_unique<TBModel>();
    model->SetPersistentName(QStringLiteral("Invoice"));
    model->SetString(QStringLiteral("ModelName"), QStringLiteral("Invoice"));
    model->SetString(QStringLiteral("PhysicalName"), QStringLiteral("INV_HEAD"));
    model->SetString(QStringLiteral("DisplayLabel"), QStringLiteral("Invoice"));
    model->SetString(QStringLiteral("PluralDisplayLabel"), QStringLiteral("Invoices"));
    model->SetString(QStringLiteral("PluralModelName"), QStringLiteral("Invoices"));
    model->SetString(QStringLiteral("DisplayLabel2"), QStringLiteral("Fattura"));
    model->SetString(QStringLiteral("PluralDisplayLabel2"), QStringLiteral("Fatture"));
    model->SetString(QStringLiteral("PluralModelName2"), QStringLiteral("Fatture"));
    // This pointer and the field pointers below belong to the model. They remain valid when the
    // unique_ptr is moved later, since that transfers ownership without relocating the object.
    TBModelFields *fields = model->GetFields();

    TBModelField *classField = AddField(fields, "Class", "String(32) not null primary key");
    classField->SetString(QStringLiteral("PhysicalName"), QStringLiteral("CLASS"));
    classField->SetString(QStringLiteral("DisplayLabel"), QStringLiteral("Class Name"));
    classField->SetString(QStringLiteral("DisplayLabel_Grid"), QStringLiteral("Class"));
    classField->SetBoolean(QStringLiteral("IsVisible"), false);
    classField->SetString(QStringLiteral("DefaultValue"), QStringLiteral("THVInvoice"));

    TBModelField *id = AddField(fields, "Id", "Integer not null primary key");
    id->SetString(QStringLiteral("PhysicalName"), QStringLiteral("ID"));
    id->SetString(QStringLiteral("DisplayLabel"), QStringLiteral("Id"));
    id->SetBoolean(QStringLiteral("IsVisible"), false);
    // Set as a number, unlike the text default of Class, so the saved file covers both kinds of
    // value.
    id->SetValue(QStringLiteral("DefaultValue"), 0);

    TBModelField *customer = AddField(fields, "Customer", "Reference(Customer) not null");
    customer->SetString(QStringLiteral("PhysicalName"), QStringLiteral("INV_HEAD_CUSTOMER"));
    customer->SetString(QStringLiteral("DisplayLabel"), QStringLiteral("Customer"));
    // The slash makes this a path: Id is stored as a child of AutoAddFields.
    customer->SetString(QStringLiteral("AutoAddFields/Id"), QStringLiteral("Customer_Id"));
    // Adds CustomerCLASS and CustomerID without definitions, as their types follow from the
    // reference. They go into the reference's own field list, not the model's.
    for (const char *part : {"CLASS", "ID"}) {
        auto subField = std::make_unique<TBModelField>(QStringLiteral("Customer") + QLatin1String(part));
        subField->SetString(QStringLiteral("PhysicalName"), QStringLiteral("CUSTOMER") + QLatin1String(part));
        customer->GetFields()->AddChild(std::move(subField));
    }

    TBModelField *amount = AddField(fields, "Amount", "Decimal(12, 2)");
    amount->SetString(QStringLiteral("PhysicalName"), QStringLiteral("AMOUNT"));
    amount->SetString(QStringLiteral("DisplayLabel"), QStringLiteral("Amount"));
    amount->SetString(QStringLiteral("Hint"), QStringLiteral("Total of the invoice"));
    amount->SetBoolean(QStringLiteral("IsReadOnly"), true);
    amount->SetInteger(QStringLiteral("DisplayWidth"), 14);
    // These counts are read before saving on purpose: if asking for an empty section left a trace
    // in the tree, the byte comparison below would reveal it.
    EXPECT_EQ(amount->FieldCount(), 0);
    EXPECT_EQ(model->GetDetailReferences()->DetailReferenceCount(), 0);

    // The store owns the model from here on and the local pointer is null, so all building has to
    // be finished by this point.
    Models()->AddObject(std::move(model));
    Models()->SaveAll();
    const QString fileName = Home.File(QStringLiteral("Metadata/Models/Invoice.yaml"));
    const QByteArray expected = FixtureBytes("Invoice.yaml");
    // Without this check, a missing fixture would be hard to tell from a layout difference,
    // because it reads as empty bytes.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(Home.Read(QStringLiteral("Metadata/Models/Invoice.yaml")), expected);

    // Drops the loaded configuration so that the next lookup reads the saved file instead of
    // returning the model built above. Pointers obtained earlier must not be used after this.
    Config.reset();
    TBModel *reread = Model("Invoice");
    EXPECT_EQ(reread->FieldByName(QStringLiteral("Customer"))->ReferenceFieldNames(),
              (QStringList{QStringLiteral("CustomerCLASS"), QStringLiteral("CustomerID")}));
    EXPECT_EQ(reread->GetKeyFieldNames(), (QStringList{QStringLiteral("Class"), QStringLiteral("Id")}));
    // The results are ignored: these two lookups only touch parts that the file doesn't contain.
    // Saving again must then reproduce the same bytes, so reading a model may not change what is
    // written.
    reread->GetDetailReferences();
    reread->FieldByName(QStringLiteral("Amount"))->FindField(QStringLiteral("x"));
    Models()->SaveAll();
    EXPECT_EQ(Home.Read(QStringLiteral("Metadata/Models/Invoice.yaml")), expected);
    EXPECT_TRUE(QFile::exists(fileName));
}
