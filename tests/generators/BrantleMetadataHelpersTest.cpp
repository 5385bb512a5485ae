// The mapping and matching rules: definition texts, type names, model names, the name
// filter, and a field that matches exactly when writing its plan would change nothing.

#include "ModelGeneratorTestSupport.h"

#include "BrantleMetadataHelpers.h"
#include "BrantleModelActions.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "DictFieldTypes.h"
#include "PvxGlobal.h"
#include "QFDataTypes.h"
#include "QFTree.h"

namespace {

using ModelHelpersTest = ModelGeneratorTest;

// CreateNode returns an owner of the base type; releasing it and wrapping the cast pointer at once
// keeps exactly one owner. The field belongs to no model, which is enough for the tests that look
// at its definition text.
std::unique_ptr<TBModelField> NewField(const QString &name)
{
    return std::unique_ptr<TBModelField>(
        static_cast<TBModelField *>(TQFNode::CreateNode(TBModelField::StaticClass(), name).release()));
}

// The arguments of SetFieldDefinition next to the text they must produce.
struct TDefinitionCase
{
    const char *DataType;
    int Size;
    const char *ReferencedModel;
    bool IsKey;
    bool IsRequired;
    int Scale;
    const char *Expected;
};

// What stands in the brackets depends on the case: a size alone gives String(32), a size of 10
// with a scale of 2 gives Float(10, 2), a referenced model takes the place of the size, and with
// neither the brackets are left out. "not null" comes before "primary key".
constexpr TDefinitionCase DefinitionCases[] = {
    {"String", 32, "", true, true, 0, "String(32) not null primary key"},
    {"Reference", 0, "Customer", false, true, 0, "Reference(Customer) not null"},
    {"Float", 10, "", false, false, 2, "Float(10, 2)"},
    {"Integer", 0, "", false, false, 0, "Integer"},
    {"String", 40, "", false, false, 0, "String(40)"},
};

} // namespace

TEST_F(ModelHelpersTest, DefinitionsTypeNamesAndModelNames)
{
    for (const TDefinitionCase &c : DefinitionCases) {
        auto field = NewField(QStringLiteral("F"));
        SetFieldDefinition(field.get(), QString::fromLatin1(c.DataType), c.Size, QString::fromLatin1(c.ReferencedModel),
                           c.IsKey, c.IsRequired, c.Scale);
        EXPECT_EQ(field->AsString(), QString::fromLatin1(c.Expected));
    }
    // Several dictionary codes share one type name, as 25, 2 and 3 all give Integer, so the code
    // cannot be found again from the name.
    const std::pair<int, const char *> types[] = {{25, "Integer"}, {2, "Integer"}, {3, "Integer"}, {13, "String"},
                                                  {31, "String"},  {18, "HTMLMemo"}, {17, "Blob"},  {9, "Date"},
                                                  {6, "Float"},    {16, "Memo"}};
    for (const auto &[fieldType, name] : types)
        EXPECT_EQ(FieldTypeToDataTypeName(fieldType), QString::fromLatin1(name)) << fieldType;
    // A leading T is dropped in either case; a name without it is kept as it is.
    EXPECT_EQ(ClassNameToModelName(QStringLiteral("tOrder")), QStringLiteral("Order"));
    EXPECT_EQ(ClassNameToModelName(QStringLiteral("TOrder")), QStringLiteral("Order"));
    EXPECT_EQ(ClassNameToModelName(QStringLiteral("Order")), QStringLiteral("Order"));
}

TEST_F(ModelHelpersTest, AKeyFlagRewritesOnlyTheKeyPartOfTheDefinition)
{
    auto field = NewField(QStringLiteral("Id"));
    // Upper case on purpose: the clause is recognised in any case and comes back in lower case,
    // because setting the flag writes the definition text anew.
    field->SetValue(QStringLiteral("String(10) NOT NULL"));
    SetFieldIsKey(field.get(), true);
    EXPECT_EQ(field->AsString(), QStringLiteral("String(10) not null primary key"));
    SetFieldIsKey(field.get(), false);
    EXPECT_EQ(field->AsString(), QStringLiteral("String(10) not null"));
    // Clearing a flag that is not set must leave the rest alone, here the model name in the
    // brackets.
    field->SetValue(QStringLiteral("Reference(Customer) not null"));
    SetFieldIsKey(field.get(), false);
    EXPECT_EQ(field->AsString(), QStringLiteral("Reference(Customer) not null"));
}

TEST_F(ModelHelpersTest, TheNameFilterLeavesOutEmbeddedAndInMemoryTables)
{
    // The filter is given a connector and a class name, not the table object, so the flags count
    // once the table is stored.
    auto cached = Table(QStringLiteral("TCached"), QStringLiteral("CACHED"), QStringLiteral("Cached"));
    cached->SetTabCache(true);
    cached->Store();
    auto memory = Table(QStringLiteral("TMemory"), QStringLiteral("MEMORY"), QStringLiteral("Memory"));
    memory->SetTabInMem(true);
    memory->Store();
    Table(QStringLiteral("TPlain"), QStringLiteral("PLAIN"), QStringLiteral("Plain"))->Store();
    TVorantConnector *connector = Dictionary.Connector();
    EXPECT_FALSE(MatchesNameFilter(connector, QStringLiteral("TCached"), QStringLiteral("*")));
    EXPECT_FALSE(MatchesNameFilter(connector, QStringLiteral("TMemory"), QStringLiteral("*")));
    EXPECT_TRUE(MatchesNameFilter(connector, QStringLiteral("TPlain"), QStringLiteral("*")));
    // A class the dictionary does not hold is let through: a table is left out for a flag it has,
    // not for being unknown.
    EXPECT_TRUE(MatchesNameFilter(connector, QStringLiteral("TUnknown"), QStringLiteral("*")));
    // Patterns are separated by blanks, and one that matches is enough: TX* fails, TP* accepts
    // TPlain. A leading ~ turns a pattern into an exclusion, and letter case counts, so tp* finds
    // nothing.
    EXPECT_TRUE(MatchesNameFilter(connector, QStringLiteral("TPlain"), QStringLiteral("TX* TP*")));
    EXPECT_FALSE(MatchesNameFilter(connector, QStringLiteral("TPlain"), QStringLiteral("TX* ~TP*")));
    EXPECT_FALSE(MatchesNameFilter(connector, QStringLiteral("TPlain"), QStringLiteral("tp*")));

    // The answer comes back through the last argument. The refused tables come first, which leaves
    // allow at false, so the true for TUnknown has to be written by the call itself.
    bool allow = false;
    AllowModelForTable(connector, QStringLiteral("TCached"), allow);
    EXPECT_FALSE(allow);
    AllowModelForTable(connector, QStringLiteral("TMemory"), allow);
    EXPECT_FALSE(allow);
    AllowModelForTable(connector, QStringLiteral("TUnknown"), allow);
    EXPECT_TRUE(allow);
    AllowModelForTable(connector, QStringLiteral("TPlain"), allow);
    EXPECT_TRUE(allow);
}

TEST_F(ModelHelpersTest, ForeignKeyNamesFollowTheirFormats)
{
    SalesDictionary();
    // The three sides of the sales tables: the plain reference from an order to its customer, the
    // container of rows in the order, and the reference from a row back to its order.
    TDictField *customer = Order->GetDictFields(0);
    TDictField *rows = Order->GetDictFields(2);
    TDictField *back = OrderRow->GetDictFields(0);
    EXPECT_EQ(ForeignKeyPhysicalName(customer), QStringLiteral("ORDERS_CUSTOMER"));
    EXPECT_EQ(ForeignKeyPhysicalName(back), QStringLiteral("ORDERROW_ORDER"));
    // The container on the master's side and the reference on the row's side describe the same
    // column, so both functions must arrive at the same name.
    EXPECT_EQ(DetailForeignKeyPhysicalName(rows), QStringLiteral("ORDERROW_ORDER"));
    // Different prefixes show which format is at work. The reference back to the master takes the
    // detail format even when asked for through ForeignKeyPhysicalName, hence DK_ORDERROW_ORDER,
    // while the customer reference becomes FK_ORDERS_CUSTOMER.
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    PvxGlobals().DETAILFOREIGNKEYFORMAT = QStringLiteral("DK_%s_%s");
    EXPECT_EQ(ForeignKeyPhysicalName(customer), QStringLiteral("FK_ORDERS_CUSTOMER"));
    EXPECT_EQ(ForeignKeyPhysicalName(back), QStringLiteral("DK_ORDERROW_ORDER"));
    EXPECT_EQ(DetailForeignKeyPhysicalName(rows), QStringLiteral("DK_ORDERROW_ORDER"));
}

// Writing the plan of a field with a description, a column title and a default value, and
// matching the result, agree; so does every change the plan would undo.
TEST_F(ModelHelpersTest, AFieldWrittenFromItsPlanMatchesUntilTheDictionaryChanges)
{
    SalesDictionary();
    TDictField *code = Order->GetDictFields(1);
    code->SetFldColTit(QStringLiteral("Order code"));
    code->SetFldRdOnly(true);
    // False asks for the options of the first pass, which deals with models and their fields and
    // leaves details to the second.
    const TModelUpdateOptions options = InitModelUpdateOptions(Dictionary.Connector(), false);
    TBModels *models = ReadModels();
    auto model = std::unique_ptr<TBModel>(static_cast<TBModel *>(TBModel::StaticClass()->CreateInstance().release()));
    SetModelName(model.get(), QStringLiteral("Order"));
    // The action works on values taken from the dictionary field, and Execute writes them into
    // this model, from which they are read back below.
    TAddField add(models, model.get(), DictFieldValues(code), options);
    add.Execute();
    TBModelField *field = model->FieldByName(QStringLiteral("Code"));
    EXPECT_EQ(field->AsString(), QStringLiteral("String(10)"));
    // The caption and the column title go to separate nodes. No form label is set, so no node is
    // written for it, not even an empty one.
    EXPECT_EQ(field->GetString(QStringLiteral("DisplayLabel")), QStringLiteral("Code"));
    EXPECT_EQ(field->GetString(QStringLiteral("DisplayLabel_Grid")), QStringLiteral("Order code"));
    EXPECT_EQ(field->GetString(QStringLiteral("Hint")), code->GetDescription());
    EXPECT_FALSE(field->HasChild(QStringLiteral("DisplayLabel_Form")));
    EXPECT_FALSE(field->HasChild(QStringLiteral("Hint2")) && code->Description2() == code->FldEditCap2());
    EXPECT_TRUE(ModelFieldMatches(field, code));

    // Nodes added by hand where the plan is empty stay out of the comparison.
    field->SetString(QStringLiteral("DisplayLabel_Form"), QStringLiteral("By hand"));
    field->SetBoolean(QStringLiteral("IsVisible"), false);
    EXPECT_TRUE(ModelFieldMatches(field, code));
    // A size of 0 matches any length.
    field->SetValue(QStringLiteral("String"));
    EXPECT_TRUE(ModelFieldMatches(field, code));

    const QString description = code->GetDescription();
    // Brings both sides, dictionary field and model field, back to a state that matches, including
    // the size taken off above. Without it the first change would still be in force and make the
    // later cases differ whatever they do.
    auto restore = [&] {
        code->SetFldEditCap(QStringLiteral("Code"));
        code->SetDescription(description);
        code->SetFldColTit(QStringLiteral("Order code"));
        code->SetFldDflVal(QStringLiteral("007"));
        code->SetFldRdOnly(true);
        code->SetFldLen(10);
        code->SetFldRqd(false);
        field->SetBoolean(QStringLiteral("IsReadOnly"), true);
        field->SetValue(QStringLiteral("String(10)"));
    };
    // The changes differ in side: "read-only" alters the model field, the others the dictionary
    // field. For "length" the dictionary says 12 against String(10) in the model.
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"caption", [&] { code->SetFldEditCap(QStringLiteral("Number")); }},
        {"hint", [&] { code->SetDescription(QStringLiteral("Another text")); }},
        {"default", [&] { code->SetFldDflVal(QStringLiteral("008")); }},
        {"read-only", [&] { field->SetBoolean(QStringLiteral("IsReadOnly"), false); }},
        {"length", [&] { code->SetFldLen(12); }},
        {"required", [&] { code->SetFldRqd(true); }},
    };
    for (const auto &[what, change] : changes) {
        restore();
        // Checked before the change, because a mismatch left over from an earlier case would make
        // the check after it pass for the wrong reason.
        ASSERT_TRUE(ModelFieldMatches(field, code)) << what;
        change();
        EXPECT_FALSE(ModelFieldMatches(field, code)) << what;
    }
    // Null is an accepted argument for the dictionary field and matches nothing.
    EXPECT_FALSE(ModelFieldMatches(field, static_cast<TDictField *>(nullptr)));
}

TEST_F(ModelHelpersTest, AReferenceFieldMatchesOnlyWithBothKeyParts)
{
    SalesDictionary();
    TBModels *models = ReadModels();
    const TModelUpdateOptions options = InitModelUpdateOptions(Dictionary.Connector(), false);
    auto model = std::unique_ptr<TBModel>(static_cast<TBModel *>(TBModel::StaticClass()->CreateInstance().release()));
    SetModelName(model.get(), QStringLiteral("Order"));
    TDictField *customer = Order->GetDictFields(0);
    TAddReferenceField add(models, model.get(), DictFieldValues(customer), options);
    add.Execute();
    TBModelField *field = model->FieldByName(QStringLiteral("Customer"));
    EXPECT_EQ(field->AsString(), QStringLiteral("Reference(Customer)"));
    EXPECT_EQ(field->GetString(QStringLiteral("PhysicalName")), QStringLiteral("ORDERS_CUSTOMER"));
    // The slash leads to a node below another: Id under AutoAddFields.
    EXPECT_EQ(field->GetString(QStringLiteral("AutoAddFields/Id")), QStringLiteral("Customer_Id"));
    // One reference stands for two database columns, the class and the id of the customer, kept as
    // fields nested in the reference field.
    EXPECT_EQ(field->GetFields()->GetDBColumnNames(),
              (QStringList{QStringLiteral("CUSTOMERCLASS"), QStringLiteral("CUSTOMERID")}));
    EXPECT_TRUE(ReferenceFieldMatches(field, customer));
    // With the first nested field gone, the definition text is still Reference(Customer), yet the
    // match must fail: it has to look at the key parts and not just at the text.
    field->GetFields()->RemoveChild(field->GetField(0));
    EXPECT_FALSE(ReferenceFieldMatches(field, customer));
}

TEST_F(ModelHelpersTest, PhysicalNamesEqualToTheNameAreLeftOutUnlessPreserved)
{
    SalesDictionary();
    TBModels *models = ReadModels();
    TModelUpdateOptions options = InitModelUpdateOptions(Dictionary.Connector(), false);
    // The flag is also the expected result: the PhysicalName node is there with true and missing
    // with false. A new model for each round keeps the field of the first round out of the second.
    for (const bool preserve : {true, false}) {
        options.PreservePhisicalNames = preserve;
        auto model = std::unique_ptr<TBModel>(static_cast<TBModel *>(TBModel::StaticClass()->CreateInstance().release()));
        SetModelName(model.get(), QStringLiteral("Customer"));
        TAddField add(models, model.get(), DictFieldValues(Customer->GetDictFields(0)), options);
        add.Execute();
        EXPECT_EQ(model->FieldByName(QStringLiteral("Name"))->HasChild(QStringLiteral("PhysicalName")), preserve);
        EXPECT_EQ(add.AsString(), QStringLiteral("Name"));
        EXPECT_EQ(add.ImageIndex(), 8);
    }
}

TEST_F(ModelHelpersTest, EveryDictionaryFieldTypeWritesATypeNameTheModelReaderKnows)
{
    // Walks the whole code range rather than a list of known types, so a type admitted to the
    // dictionary later is checked here without a change to the test. The type name is the link
    // between both sides: the generator writes it and the registry must find a class for it.
    for (int code = 0; code < 64; ++code) {
        // Containers become detail models, never a field with a type.
        if (!DictCodeInSet(DictTypeSet::Admitted, code) || DictCodeInSet(DictTypeSet::IsContainer, code))
            continue;
        const QString name = FieldTypeToDataTypeName(code);
        EXPECT_TRUE(SharedDataTypeRegistry()->HasClass(name)) << code << " " << name.toStdString();
    }
}
