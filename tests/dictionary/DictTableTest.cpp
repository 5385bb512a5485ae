// Table behaviour: the exclusive kind flags, the parent-class check, the parent's fields
// and layouts taken over at store, the help ids of the parts and the look-ups.

#include "DictModelFixture.h"

#include "VorantClasses.h"

#include <map>

// Drives the table object of the dictionary through a test dictionary: tables are made with
// NewTable, given parts through AddField, AddLayout and similar calls, and then stored. Store is
// the step at which a child takes over its parent's fields and layouts, so the inheritance tests
// store the parent first and check the child after its own Store. The first two tests need just
// the base fixture; the later ones share a fixture that puts field types and kinds into the
// dictionary beforehand. Checks mostly read the same object in memory, while the root class is
// read back over a second connection.
TEST_F(DictModelTest, KindFlagsExcludeEachOtherAndEmbeddingDropsPredefinedRecords)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCountry"), QStringLiteral("Countries"));
    table->SetTabReadonly(true);
    // Given before the switch to cache, so that the later check for an empty text proves the
    // records were dropped and not merely absent.
    table->SetTimRecords(QStringLiteral("IT;Italia"));
    EXPECT_EQ(table->TableKind(), 0);
    table->SetTabCache(true);
    EXPECT_FALSE(table->TabReadonly());
    EXPECT_EQ(table->TimRecords(), QString());
    // Read-only does not show in the kind: with it set the number is still 0, against 1 for cache
    // and 2 for in-memory.
    EXPECT_EQ(table->TableKind(), 1);
    table->SetTabInMem(true);
    EXPECT_FALSE(table->TabCache());
    EXPECT_EQ(table->TableKind(), 2);
    // Read-only also pushes out the in-memory flag, so the kind falls from 2 back to 0. Cache was
    // cleared one step earlier and must not come back.
    table->SetTabReadonly(true);
    EXPECT_FALSE(table->TabInMem());
    EXPECT_FALSE(table->TabCache());
    EXPECT_EQ(table->TableKind(), 0);
}

TEST_F(DictModelTest, ParentClassMustBeTheRootOrAClassOfTheDictionary)
{
    // The error text depends on the language, so it is fixed before the message is compared.
    SetCurrentLanguage(mlEnglish);
    // Stored so that the look-up of "tcustomer" further down has a class to find.
    Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"))->Store();
    auto table = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    try {
        table->SetParentClassName(QStringLiteral("TNope"));
        // Reached when the setter did not raise. ADD_FAILURE lets the test go on, so the next
        // check still shows what the setter left behind.
        ADD_FAILURE() << "TNope accepted";
    } catch (const EDictionaryError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error: class \"TNope\" not found in this dictionary"));
    }
    // A refused name leaves the previous value, here none, in place.
    EXPECT_EQ(table->ParentClassName(), QString());
    // Accepted although this test stores no table of that name: the root class needs no entry of
    // its own.
    table->SetParentClassName(QStringLiteral("TVorantObject"));
    EXPECT_EQ(table->ParentClassName(), QStringLiteral("TVorantObject"));
    // The class is found without regard to case, but the name is kept as typed and not corrected
    // to "TCustomer".
    table->SetParentClassName(QStringLiteral("tcustomer"));
    EXPECT_EQ(table->ParentClassName(), QStringLiteral("tcustomer"));
    // An empty name raises no error and takes the parent away again.
    table->SetParentClassName(QString());
    EXPECT_EQ(table->ParentClassName(), QString());
}

// ---------------------------------------------------------------------------------------
// Inheritance, look-ups and help ids

namespace {

// Keeps the stored types and kinds as members for the length of a test, because Type and Kind hand
// out bare pointers taken from these references.
class DictTableBehaviourTest : public DictModelTest
{
protected:
    void SetUp() override
    {
        SetCurrentLanguage(mlEnglish);
        // The id is the number as text, the map key the number itself. All three types share the
        // caption "T", so tests tell them apart by ordinal.
        for (const int code : {1, 2, 28})
            Types[code] = Dictionary.StoredLookup<TDictFieldType>(QString::number(code), QStringLiteral("T"));
        // The caption "K" differs from the "T" of the types, so a mix-up of the two descriptions
        // would show.
        for (const int code : {0, 1})
            Kinds[code] = Dictionary.StoredLookup<TDictFieldKind>(QString::number(code), QStringLiteral("K"));
    }

    // Ask just for codes loaded in SetUp: operator[] would add an empty reference for another code
    // instead of failing.
    TDictFieldType *Type(int code) { return Types[code].Get(); }
    TDictFieldKind *Kind(int code) { return Kinds[code].Get(); }

    // Returns the field so that the caller can chain one more setting, as StoredPerson does.
    TDictField *AddTypedField(TDictTable *table, const QString &name, int typeCode, int length)
    {
        TDictField *field = Dictionary.AddField(table, name, name);
        field->SetFldType(Type(typeCode));
        field->SetFldLen(length);
        return field;
    }

    // TPerson: Code (character 10, required), Name (character 40), Age (integer).
    TVorantRef<TDictTable> StoredPerson()
    {
        auto person = Dictionary.NewTable(QStringLiteral("TPerson"), QStringLiteral("People"));
        // Each field carries a mark of its own: Code is required, Name has an edit caption and Age
        // has kind 1. A child's fields can then be checked for having taken each attribute from
        // the right parent field.
        AddTypedField(person.Get(), QStringLiteral("Code"), 1, 10)->SetFldRqd(true);
        AddTypedField(person.Get(), QStringLiteral("Name"), 1, 40)->SetFldEditCap(QStringLiteral("Person name"));
        AddTypedField(person.Get(), QStringLiteral("Age"), 2, 0)->SetFldKind(Kind(1));
        person->Store();
        return person;
    }

    std::map<int, TVorantRef<TDictFieldType>> Types;
    std::map<int, TVorantRef<TDictFieldKind>> Kinds;
};

// Lists the names in the table's own order, so one comparison checks both which fields exist and
// how they are sorted.
QStringList FieldNames(TDictTable *table)
{
    QStringList names;
    for (int i = 0; i < table->DictFieldCount(); ++i)
        names << table->GetDictFields(i)->FldLgName();
    return names;
}

} // namespace

// Reads the table through a fresh connection, which proves that the two added fields were really
// stored and do not just sit in the object in memory.
TEST_F(DictTableBehaviourTest, TheRootClassStoredWithoutFieldsGetsIdAndDescription)
{
    auto root = Dictionary.NewTable(QStringLiteral("TZBVorantObject"), QStringLiteral("Root"));
    root->Store();
    const auto fresh = Dictionary.FreshConnection();
    const auto read = VorantRetrieve<TDictTable>(QStringLiteral("TZBVorantObject"), false, false, fresh->Connector());
    ASSERT_TRUE(read);
    // Asserted rather than expected, as the loop below reads two fields by index.
    ASSERT_EQ(read->DictFieldCount(), 2);
    struct TExpected
    {
        const char *Name, *Column, *Description;
        int Length;
        bool Inherited;
    };
    // Id counts as inherited although the table was given no parent; Description does not, and its
    // column is named DX. Both are required and of type 1, which the loop checks with fixed
    // values.
    const TExpected expected[] = {{"Id", "ID", "Id", 32, true}, {"Description", "DX", "Description", 200, false}};
    for (int i = 0; i < 2; ++i) {
        TDictField *field = read->GetDictFields(i);
        EXPECT_EQ(field->FldLgName(), QLatin1String(expected[i].Name));
        EXPECT_EQ(field->FldPhName(), QLatin1String(expected[i].Column));
        EXPECT_EQ(field->GetDescription(), QLatin1String(expected[i].Description));
        EXPECT_EQ(field->FldLen(), expected[i].Length);
        EXPECT_EQ(field->FldInherited(), expected[i].Inherited);
        EXPECT_TRUE(field->FldRqd());
        EXPECT_EQ(field->FieldTypeOrdinal(), 1);
    }
    // The table now has fields, so a second Store must leave it at 2 and not add the pair again.
    root->Store();
    EXPECT_EQ(root->DictFieldCount(), 2);
}

TEST_F(DictTableBehaviourTest, AChildWithoutFieldsTakesOverItsParentsInOrder)
{
    StoredPerson();
    auto employee = Dictionary.NewTable(QStringLiteral("TEmployee"), QStringLiteral("Employees"));
    employee->SetParentClassName(QStringLiteral("TPerson"));
    employee->Store();
    EXPECT_EQ(FieldNames(employee.Get()), QStringList({"Code", "Name", "Age"}));
    // Field numbers start at 1 while the index starts at 0, so Code at index 0 has number 1 and
    // Age at index 2 has number 3. Required is true for index 0 alone, as in the parent.
    for (int i = 0; i < 3; ++i) {
        TDictField *field = employee->GetDictFields(i);
        EXPECT_TRUE(field->FldInherited()) << i;
        EXPECT_EQ(field->FldRqd(), i == 0) << i;
        EXPECT_EQ(field->FldNumFld(), i + 1);
    }
    EXPECT_EQ(employee->GetDictFields(1)->FldLen(), 40);
    EXPECT_EQ(employee->GetDictFields(1)->FldEditCap(), QStringLiteral("Person name"));
    EXPECT_EQ(employee->GetDictFields(2)->FieldTypeOrdinal(), 2);
    EXPECT_EQ(employee->GetDictFields(2)->FieldKindOrdinal(), 1);
    // Storing again must recognise the inherited fields by name; otherwise the count would grow
    // from 3 to 6.
    employee->Store();
    EXPECT_EQ(employee->DictFieldCount(), 3);
}

// Fields are matched by name without regard to case. The child's object survives, but its name's
// spelling, type and length come from the parent, while edit caption and description stay the
// child's.
TEST_F(DictTableBehaviourTest, ARedefinedParentFieldKeepsItsCaptionsAndTakesTheParentsTypeAndSize)
{
    StoredPerson();
    auto customer = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    // Length 5 is wrong on purpose: Store has to replace it with the parent's 10.
    TDictField *code = AddTypedField(customer.Get(), QStringLiteral("code"), 1, 5);
    // Type 2 with length 0 must turn into the parent's type 1 with length 40.
    TDictField *name = AddTypedField(customer.Get(), QStringLiteral("name"), 2, 0);
    name->SetFldEditCap(QStringLiteral("Customer name"));
    name->SetDescription(QStringLiteral("Name of the customer"));
    AddTypedField(customer.Get(), QStringLiteral("Vat"), 1, 11);
    customer->SetParentClassName(QStringLiteral("TPerson"));
    customer->Store();
    // The parent's fields come first in the parent's order. Age, which the child lacked, is put in
    // third place, so Vat moves from third to fourth.
    EXPECT_EQ(FieldNames(customer.Get()), QStringList({"Code", "Name", "Age", "Vat"}));
    // The same pointer as before Store: a redefined field is changed in place, so pointers taken
    // earlier stay usable.
    EXPECT_EQ(customer->GetDictFields(0), code);
    EXPECT_EQ(code->FldLen(), 10);
    EXPECT_EQ(customer->GetDictFields(1), name);
    EXPECT_EQ(name->FieldTypeOrdinal(), 1);
    EXPECT_EQ(name->FldLen(), 40);
    EXPECT_EQ(name->FldEditCap(), QStringLiteral("Customer name"));
    EXPECT_EQ(name->GetDescription(), QStringLiteral("Name of the customer"));
    // A redefined field counts as inherited too; Vat, unknown to the parent, is the one that does
    // not.
    const bool inherited[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(customer->GetDictFields(i)->FldInherited(), inherited[i]) << i;
}

TEST_F(DictTableBehaviourTest, AChildWithoutLayoutsTakesOverItsParentsUnderItsOwnNames)
{
    auto person = StoredPerson();
    // A layout name that begins with the parent's class name gets the child's instead, so
    // "TPerson_M" becomes "TEmployee_M". "Compact" has no such beginning and keeps its name.
    Dictionary.AddLayout(person.Get(), QStringLiteral("TPerson_M"), QStringLiteral("Code=1"));
    Dictionary.AddLayout(person.Get(), QStringLiteral("TPerson_E"), QStringLiteral("Code=2"))->SetLayObject(QStringLiteral("E"));
    Dictionary.AddLayout(person.Get(), QStringLiteral("Compact"), QStringLiteral("Code=3"));
    // The layouts were added after StoredPerson had stored the table, so it is stored once more
    // before the child takes them over.
    person->Store();
    auto employee = Dictionary.NewTable(QStringLiteral("TEmployee"), QStringLiteral("Employees"));
    employee->SetParentClassName(QStringLiteral("TPerson"));
    employee->Store();
    ASSERT_EQ(employee->DictLayoutCount(), 3);
    EXPECT_EQ(employee->GetDictLayouts(0)->LayLgName(), QStringLiteral("TEmployee_M"));
    EXPECT_EQ(employee->GetDictLayouts(1)->LayLgName(), QStringLiteral("TEmployee_E"));
    EXPECT_EQ(employee->GetDictLayouts(2)->LayLgName(), QStringLiteral("Compact"));
    EXPECT_EQ(employee->GetDictLayouts(1)->LayCustomLayout(), QStringLiteral("Code=2"));
    // Renaming touches the child's layouts and leaves the parent's names as they were.
    EXPECT_EQ(person->GetDictLayouts(0)->LayLgName(), QStringLiteral("TPerson_M"));

    auto own = Dictionary.NewTable(QStringLiteral("TManager"), QStringLiteral("Managers"));
    own->SetParentClassName(QStringLiteral("TPerson"));
    // One layout of its own is enough to stop the take-over: the count stays 1 and does not become
    // 4. Fields, in contrast, are merged with the parent's.
    Dictionary.AddLayout(own.Get(), QStringLiteral("Mine"), QString());
    own->Store();
    ASSERT_EQ(own->DictLayoutCount(), 1);
    EXPECT_EQ(own->GetDictLayouts(0)->LayLgName(), QStringLiteral("Mine"));
}

TEST_F(DictTableBehaviourTest, HelpIdsOfThePartsFollowTheTablesOwn)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    for (const char *name : {"Id", "Code", "Name"})
        Dictionary.AddField(table.Get(), QLatin1String(name), QLatin1String(name));
    Dictionary.AddIndex(table.Get(), QStringLiteral("IX_A"), QStringLiteral("ID"));
    Dictionary.AddRelation(table.Get(), QStringLiteral("FK_A"), QStringLiteral("COUNTRY"));
    Dictionary.AddRelation(table.Get(), QStringLiteral("FK_B"), QStringLiteral("REGION"));
    Dictionary.AddTrigger(table.Get(), QStringLiteral("TR_A"), QString());
    // A value set by hand, to show that AssignHelpIds changes nothing while the table has no help
    // id of its own.
    table->GetDictFields(2)->SetId_help(7);
    table->AssignHelpIds();
    EXPECT_EQ(table->GetDictFields(2)->Id_help(), 7);

    // The table's id times 10000 is the base, here 120000. Fields count from base + 1, so the
    // third gets 120003, and the 7 set by hand is overwritten.
    table->SetId_help(12);
    table->AssignHelpIds();
    EXPECT_EQ(table->GetDictFields(0)->Id_help(), 120001);
    EXPECT_EQ(table->GetDictFields(2)->Id_help(), 120003);
    // The other parts start at fixed distances from the base: indexes at 900, relations at 950 and
    // triggers at 9900. The second relation follows with 120951.
    EXPECT_EQ(table->GetDictIndexes(0)->Id_Help(), 120900);
    EXPECT_EQ(table->GetDictRelations(0)->Id_Help(), 120950);
    EXPECT_EQ(table->GetDictRelations(1)->Id_Help(), 120951);
    EXPECT_EQ(table->GetDictTriggers(0)->Id_Help(), 129900);
    // No type or kind was set on this field, yet both descriptions show the captions stored in
    // SetUp, so a new field starts with defaults.
    EXPECT_EQ(table->GetDictFields(0)->_DesType->Value(), QStringLiteral("T"));
    EXPECT_EQ(table->GetDictFields(0)->_DesKind->Value(), QStringLiteral("K"));
}

TEST_F(DictTableBehaviourTest, MasterAndReferenceAttributesAreFoundByName)
{
    auto order = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    Dictionary.AddField(order.Get(), QStringLiteral("Id"), QStringLiteral("Id"));
    order->Store();
    auto line = Dictionary.NewTable(QStringLiteral("TOrderLine"), QStringLiteral("Lines"));
    Dictionary.AddField(line.Get(), QStringLiteral("Code"), QStringLiteral("Code"));
    // Both fields refer to TOrder, so the class alone cannot tell them apart and the container
    // name has to decide.
    for (const char *container : {"Notes", "Lines"}) {
        TDictField *field = Dictionary.AddField(line.Get(), QStringLiteral("Ref%1").arg(QLatin1String(container)),
                                                QStringLiteral("Order"));
        field->SetFldType(Type(28));
        field->SetFldLkClass(QStringLiteral("TOrder"));
        field->SetFldContainer(QLatin1String(container));
    }
    line->Store();

    // Filled beforehand so that the checks prove both output values are written.
    QString column = QStringLiteral("x");
    QString attribute = QStringLiteral("x");
    // All three names differ in case from the stored ones. The column comes back in upper case,
    // the attribute in its declared spelling.
    line->FindMasterAttribute(QStringLiteral("torder"), QStringLiteral("TORDERLINE"), QStringLiteral("LINES"), column,
                              attribute);
    EXPECT_EQ(column, QStringLiteral("REFLINES"));
    EXPECT_EQ(attribute, QStringLiteral("RefLines"));
    // A miss empties both outputs; leaving them alone would pass on the result of the call before.
    line->FindMasterAttribute(QStringLiteral("TNope"), QStringLiteral("TOrderLine"), QStringLiteral("Lines"), column,
                              attribute);
    EXPECT_EQ(column, QString());
    EXPECT_EQ(attribute, QString());
    // An empty container matches neither of the two references, even though class and table fit.
    line->FindMasterAttribute(QStringLiteral("TOrder"), QStringLiteral("TOrderLine"), QString(), column, attribute);
    EXPECT_EQ(column, QString());

    EXPECT_EQ(line->FindReferenceAttribute(QStringLiteral("TOrderLine"), QStringLiteral("refnotes"),
                                           QStringLiteral("TORDER")),
              QStringLiteral("RefNotes"));
    // Without a target class a plain field is found as well. With one, as in the next call, the
    // field must refer to that class, which Code does not.
    EXPECT_EQ(line->FindReferenceAttribute(QStringLiteral("TOrderLine"), QStringLiteral("CODE"), QString()),
              QStringLiteral("Code"));
    EXPECT_EQ(line->FindReferenceAttribute(QStringLiteral("TOrderLine"), QStringLiteral("CODE"), QStringLiteral("TOrder")),
              QString());
    EXPECT_EQ(line->FindReferenceAttribute(QStringLiteral("TNope"), QStringLiteral("CODE"), QString()), QString());
}

TEST_F(DictTableBehaviourTest, TablesFieldsAndTriggersAreLookedUpWithoutRegardToCase)
{
    // The types and kinds stored by SetUp are not counted as tables.
    EXPECT_EQ(DictTableCount(Dictionary.Connector()), 0);
    auto customer = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    Dictionary.AddField(customer.Get(), QStringLiteral("CustomerCode"), QStringLiteral("Code"));
    Dictionary.AddTrigger(customer.Get(), QStringLiteral("TR_CUSTOMER"), QString());
    customer->Store();
    Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"))->Store();
    EXPECT_EQ(DictTableCount(Dictionary.Connector()), 2);

    // No physical name was set: it follows from the class name without its leading T, so TCustomer
    // is found as "customer".
    const auto found = FindDictTableByPhName(Dictionary.Connector(), QStringLiteral("customer"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->TabLgName(), QStringLiteral("TCustomer"));
    EXPECT_FALSE(FindDictTableByPhName(Dictionary.Connector(), QStringLiteral("NOPE")));

    // Comparing pointers shows that the look-up answers the table's own field and not a copy.
    EXPECT_EQ(customer->FindFieldByLgName(QStringLiteral("customercode")), customer->GetDictFields(0));
    EXPECT_EQ(customer->FindFieldByPhName(QStringLiteral("customercode")), customer->GetDictFields(0));
    EXPECT_EQ(customer->FindFieldByLgName(QStringLiteral("Nope")), nullptr);
    EXPECT_EQ(FindTriggerByName(customer.Get(), QStringLiteral("tr_customer")), customer->GetDictTriggers(0));
    EXPECT_EQ(FindTriggerByName(customer.Get(), QStringLiteral("TR_NOPE")), nullptr);
}

TEST_F(DictTableBehaviourTest, AParentFieldWithoutTypeOrKindLeavesTheInheritingFieldsOwn)
{
    auto parent = Dictionary.NewTable(QStringLiteral("TBase"), QStringLiteral("Base"));
    TDictField *loose = Dictionary.AddField(parent.Get(), QStringLiteral("Loose"), QStringLiteral("Loose"));
    // As a file may hold it.
    loose->_FldType->SetValue(nullptr);
    loose->_FldKind->SetValue(nullptr);
    parent->Store();
    auto child = Dictionary.NewTable(QStringLiteral("TChild"), QStringLiteral("Child"));
    // Type 2 and kind 1 have to survive Store, since the parent field offers nothing to replace
    // them with.
    TDictField *own = AddTypedField(child.Get(), QStringLiteral("Loose"), 2, 0);
    own->SetFldKind(Kind(1));
    child->SetParentClassName(QStringLiteral("TBase"));
    child->Store();
    ASSERT_EQ(child->DictFieldCount(), 1);
    EXPECT_EQ(own->FieldTypeOrdinal(), 2);
    EXPECT_EQ(own->FieldKindOrdinal(), 1);

    // A child that does not declare the field still gets one, and with type 1 and kind 0 instead
    // of the parent's missing values.
    auto other = Dictionary.NewTable(QStringLiteral("TOther"), QStringLiteral("Other"));
    other->SetParentClassName(QStringLiteral("TBase"));
    other->Store();
    ASSERT_EQ(other->DictFieldCount(), 1);
    EXPECT_EQ(other->GetDictFields(0)->FieldTypeOrdinal(), 1);
    EXPECT_EQ(other->GetDictFields(0)->FieldKindOrdinal(), 0);
    EXPECT_TRUE(other->GetDictFields(0)->FldInherited());
}
