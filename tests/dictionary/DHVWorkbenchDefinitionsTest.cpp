// Tables copied for editing, and dictionary entries built from the data-access library's
// field and index definitions.

#include "DHVWorkbenchOperationsFixture.h"

#include "PvxGlobalMessages.h"
#include "TDictField.h"
#include "TDictIndex.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "FieldDefs.h"
#include "Format.h"
#include "IndexDefs.h"
#include "ZBVorantPresentation.h"

namespace {

class DefinitionsTest : public WorkbenchOperationsTest
{
protected:
    // Stores the module and the table before the dictionary is opened, so the opened workbench
    // finds them, and leaves TCustomer as the current table. The table starts with the two fields
    // Code and Name; the cases below count from there, so a first added field has index 2.
    TdmHVWorkbench &OpenOnCustomer()
    {
        Dictionary.NewModule(QStringLiteral("Sales"))->Store();
        StoreTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"), {QStringLiteral("Code"), QStringLiteral("Name")}, 4);
        TdmHVWorkbench &module = OpenWithoutRootClass();
        GoToTable(QStringLiteral("TCustomer"));
        return module;
    }
    // New tables need no root class of the program's persistent classes.
    TdmHVWorkbench &OpenWithoutRootClass()
    {
        return OpenDictionary({QStringLiteral("[SENDRIX]"), QStringLiteral("NAME=Test"), QStringLiteral("[DBUpgrade]"),
                               QStringLiteral("VorantObjectSupport=0")});
    }
    // The path is relative to the dictionary's root, the form in which the cases hand it to
    // ReadFile.
    QString CustomerFile() const { return QStringLiteral("XMLClasses/TDictTable.TCustomer.1.xml"); }
    // A field without a type gives -1, so a comparison with an expected type number fails as an
    // ordinary expectation and no null pointer is followed.
    int TypeOf(TDictField *field) const { return field->FldType() ? field->FldType()->Id().toInt() : -1; }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Copying the current table

TEST_F(DefinitionsTest, ACancelledCopyLeavesNoFile)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    // The list is taken after the opening, so only files that the copy itself makes could change
    // it.
    const QStringList files = FilesUnderRoot();
    module.CloneEditCurrentTable();
    EXPECT_EQ(module.tbTables->State(), dsEdit);
    // The copy starts with the original's class name but with an empty physical name; the two have
    // to be changed before the copy can stand beside its original.
    EXPECT_EQ(module.tbTables->FieldByName(QStringLiteral("TabLgName"))->AsString(), QStringLiteral("TCustomer"));
    EXPECT_EQ(module.tbTables->FieldByName(QStringLiteral("TabPhName"))->AsString(), QString());
    module.tbTables->Cancel();
    EXPECT_EQ(FilesUnderRoot(), files);
}

TEST_F(DefinitionsTest, APostedCopyIsASecondTableWithTheFieldsAndNoHelpId)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    // The bytes are kept so that the end of the case can prove the original was not rewritten, not
    // even with equal content in another form.
    const QByteArray original = Dictionary.ReadFile(CustomerFile());
    module.CloneEditCurrentTable();
    // The help number belongs to the original table, so the copy starts at 0 and, as checked
    // below, is also stored with 0.
    EXPECT_EQ(module.tbTables->FieldByName(QStringLiteral("Id_help"))->AsInteger(), 0);
    module.tbTables->FieldByName(QStringLiteral("TabLgName"))->SetAsString(QStringLiteral("TSupplier"));
    module.tbTables->FieldByName(QStringLiteral("TabPhName"))->SetAsString(QStringLiteral("SUPPLIERS"));
    module.tbTables->Post();

    // The copy is looked up through Fresh and not in tbTables, so the checks concern what the post
    // stored and not the record still held by the list.
    const auto copy = Fresh(QStringLiteral("TSupplier"));
    ASSERT_TRUE(copy.Object);
    EXPECT_EQ(copy.Object->TabPhName(), QStringLiteral("SUPPLIERS"));
    EXPECT_EQ(copy.Object->Id_help(), 0);
    // The module was given as "Sales" and is compared in upper case, the form in which the table
    // returns it.
    EXPECT_EQ(copy.Object->ModuleName(), QStringLiteral("SALES"));
    ASSERT_EQ(copy.Object->DictFieldCount(), 2);
    EXPECT_EQ(copy.Object->GetDictFields(0)->FldLgName(), QStringLiteral("Code"));
    EXPECT_EQ(copy.Object->GetDictFields(1)->FldLgName(), QStringLiteral("Name"));
    EXPECT_EQ(Dictionary.ReadFile(CustomerFile()), original);
    // Copying must duplicate the fields. If they were moved to the copy, the original would be
    // left with fewer than two.
    EXPECT_EQ(Fresh(QStringLiteral("TCustomer")).Object->DictFieldCount(), 2);
}

TEST_F(DefinitionsTest, ACopyPostedUnderTheOriginalsClassNameIsRefused)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    const QByteArray original = Dictionary.ReadFile(CustomerFile());
    const QStringList files = FilesUnderRoot();
    module.CloneEditCurrentTable();
    // Only the physical name is changed. The class name is still TCustomer, so the clash of class
    // names is the one reason left for the refusal.
    module.tbTables->FieldByName(QStringLiteral("TabPhName"))->SetAsString(QStringLiteral("SUPPLIERS"));
    EXPECT_TRUE(ErrorMessageOf([&] { module.tbTables->Post(); }).contains(QStringLiteral("TCustomer")));
    // The refused post leaves the record in edit state, so the values can still be corrected or
    // dropped; the Cancel below then has to remove the copy without a trace.
    EXPECT_EQ(module.tbTables->State(), dsEdit);
    module.tbTables->Cancel();
    EXPECT_EQ(FilesUnderRoot(), files);
    EXPECT_EQ(Dictionary.ReadFile(CustomerFile()), original);
}

// ---------------------------------------------------------------------------------------
// Index definitions

TEST_F(DefinitionsTest, IndexDefinitionsTheTableCannotHoldAreRefusedBeforeARecordExists)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    const QByteArray before = Dictionary.ReadFile(CustomerFile());
    // The count is compared after each refusal, to show that no half-filled index record stays in
    // the list.
    const int records = module.tbIndex->RecordCount();
    // Each case breaks one rule and the lengths lie just past their limits: 31 characters against
    // 30 for the name, 201 against 200 for the field list. The first case is treated as a primary
    // key because of its name PK_T and lacks ixUnique.
    const struct
    {
        const char *Case;
        QString Name;
        QString Fields;
        TIndexOptions Options;
        QString Message;
    } cases[] = {
        {"primary key not unique", QStringLiteral("PK_T"), QStringLiteral("CODE"), {},
         QStringLiteral("Index PK_T in table T is not unique.")},
        {"name of 31 characters", QString(31, QLatin1Char('I')), QStringLiteral("CODE"), ixUnique,
         QStringLiteral("Index %1 in table T has a name longer than 30 chars.").arg(QString(31, QLatin1Char('I')))},
        {"field list of 201 characters", QStringLiteral("IX_LONG"), QString(201, QLatin1Char('C')), {},
         QStringLiteral("Definition of index IX_LONG in table T is longer 200 chars.")},
    };
    for (const auto &item : cases) {
        const TIndexDef definition(item.Name, item.Fields, item.Options);
        // The whole text is compared, because it has to name both the index and the table to be of
        // use to the reader of the message.
        EXPECT_EQ(MessageOf<EDictionaryError>([&] { module.AddIndexDefinition(QStringLiteral("T"), definition); }),
                  item.Message)
            << item.Case;
        // Browse state and an unchanged count together show that the checks run before an insert
        // is begun.
        EXPECT_EQ(module.tbIndex->State(), dsBrowse) << item.Case;
        EXPECT_EQ(module.tbIndex->RecordCount(), records) << item.Case;
    }
    // A column the table lacks fails in the model's writer: the insert is taken back.
    EXPECT_ANY_THROW(module.AddIndexDefinition(QStringLiteral("CUSTOMER"),
                                               TIndexDef(QStringLiteral("IX_NONE"), QStringLiteral("NONE"), {})));
    EXPECT_EQ(module.tbIndex->State(), dsBrowse);
    EXPECT_EQ(module.tbIndex->RecordCount(), records);
    // One comparison at the end covers the four refusals, since none of them may have written the
    // table's file.
    EXPECT_EQ(Dictionary.ReadFile(CustomerFile()), before);
}

TEST_F(DefinitionsTest, IndexDefinitionsArePostedWithTheirOptions)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    // The field list is left empty here and the columns are given as an expression, so this
    // definition also covers the case where the columns come from there.
    TIndexDef byName(QStringLiteral("IX_NAME"), QString(), TIndexOptions(ixDescending | ixCaseInsensitive));
    byName.SetExpression(QStringLiteral("name;code"));
    module.AddIndexDefinition(QStringLiteral("CUSTOMER"), byName);
    // The primary key is added second and yet expected at index 0 below, so the case also covers
    // the reordering. It is given ixUnique, without which a name beginning with pk is refused.
    module.AddIndexDefinition(QStringLiteral("CUSTOMER"),
                              TIndexDef(QStringLiteral("pk_customer"), QStringLiteral("code"), ixUnique));

    const auto stored = Fresh(QStringLiteral("TCustomer"));
    ASSERT_TRUE(stored.Object);
    ASSERT_EQ(stored.Object->DictIndexeCount(), 2);
    // The model keeps the primary key first and names it after the class.
    TDictIndex *name = stored.Object->GetDictIndexes(1);
    EXPECT_EQ(name->KeyLgName(), QStringLiteral("IX_NAME"));
    EXPECT_EQ(name->GetDescription(), QStringLiteral("IX_NAME"));
    // The columns were given as "name;code" and come back in upper case with their order kept; the
    // order matters, as it is the sort order of the index.
    EXPECT_EQ(name->KeyFlds(), QStringLiteral("NAME;CODE"));
    EXPECT_FALSE(name->KeyPrimary());
    EXPECT_FALSE(name->KeyUnique());
    EXPECT_TRUE(name->KeyDscndg());
    // The flag has the opposite sense of the option: ixCaseInsensitive gives false here, and the
    // primary key, which lacks the option, gives true.
    EXPECT_FALSE(name->KeyCaseSen());
    TDictIndex *key = stored.Object->GetDictIndexes(0);
    // The description keeps the name exactly as the definition gave it, in lower case, although
    // the model names the key itself after the class.
    EXPECT_EQ(key->GetDescription(), QStringLiteral("pk_customer"));
    EXPECT_EQ(key->KeyFlds(), QStringLiteral("CODE"));
    // No option asked for a primary key: the definition carries only ixUnique, so the name
    // pk_customer is what makes it one.
    EXPECT_TRUE(key->KeyPrimary());
    EXPECT_TRUE(key->KeyUnique());
    EXPECT_FALSE(key->KeyDscndg());
    EXPECT_TRUE(key->KeyCaseSen());
}

// ---------------------------------------------------------------------------------------
// Field definitions

TEST_F(DefinitionsTest, FieldDefinitionsBecomeFieldsOfTheDictionarysTypes)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    TFieldDefs definitions(nullptr);
    // Class and UPDATECOUNT leave no field behind. Eight definitions are added to a table with two
    // fields, and the count expected below is 8, made of the two old fields and the six other
    // definitions.
    definitions.Add(QStringLiteral("Class"), ftString, 40);
    definitions.Add(QStringLiteral("UPDATECOUNT"), ftInteger);
    // The last argument marks the field as required; it is the only definition here that sets it,
    // and both required flags are checked for it below.
    definitions.Add(QStringLiteral("Changed"), ftTimeStamp, 0, true);
    definitions.Add(QStringLiteral("Quantity"), ftInteger);
    definitions.Add(QStringLiteral("Step"), ftSmallint);
    definitions.Add(QStringLiteral("Price"), ftFMTBcd, 4);
    definitions.Add(QStringLiteral("Notes"), ftMemo);
    definitions.Add(QStringLiteral("City"), ftString, 40);
    // The attribute goes to the definition added last, which is City. A definition added after it
    // would move the index to another field.
    definitions.Items(definitions.Count() - 1)->SetAttributes(faReadonly);
    TDictTable *table = module.CurrentTable();
    for (int i = 0; i < definitions.Count(); ++i)
        module.AddFieldDefinition(table, *definitions.Items(i));

    ASSERT_EQ(table->DictFieldCount(), 8);
    // The size of a definition goes to different places by type: 40 for the string City becomes
    // the length, 4 for the decimal number Price becomes the decimals and leaves the length 0. The
    // integers are given no size and get their lengths, 10 and 3, from their type.
    const struct
    {
        const char *Name;
        int Type;
        int Length;
        int Decimals;
    } expected[] = {
        {"Changed", 11, 0, 0}, {"Quantity", 3, 10, 0}, {"Step", 2, 3, 0},
        {"Price", 6, 0, 4},    {"Notes", 16, 0, 0},    {"City", 1, 40, 0},
    };
    for (int i = 0; i < 6; ++i) {
        // The offset 2 passes over Code and Name, so expected[0] is compared with the field at
        // index 2.
        TDictField *field = table->GetDictFields(i + 2);
        const QString name = QString::fromLatin1(expected[i].Name);
        EXPECT_EQ(field->FldLgName(), name);
        // Only the physical name is put in upper case; the logical name keeps the spelling of the
        // definition, and the description, column title and edit caption take it in lower case.
        EXPECT_EQ(field->FldPhName(), name.toUpper());
        EXPECT_EQ(TypeOf(field), expected[i].Type) << expected[i].Name;
        EXPECT_EQ(field->FldLen(), expected[i].Length) << expected[i].Name;
        EXPECT_EQ(field->FldDec(), expected[i].Decimals) << expected[i].Name;
        EXPECT_EQ(field->GetDescription(), name.toLower());
        EXPECT_EQ(field->FldColTit(), name.toLower());
        EXPECT_EQ(field->FldEditCap(), name.toLower());
        // No kind of the repository is the platform's field kind: a new field keeps the
        // kind the model gives it when it is made.
        ASSERT_TRUE(field->FldKind()) << expected[i].Name;
        EXPECT_EQ(field->FldKind()->Id(), QStringLiteral("0")) << expected[i].Name;
    }
    // Index 2 is Changed, the one required definition, and index 3 is Quantity, which shows that
    // the flags are not set for every field.
    EXPECT_TRUE(table->GetDictFields(2)->FldRqd());
    EXPECT_TRUE(table->GetDictFields(2)->FldRqdVal());
    EXPECT_FALSE(table->GetDictFields(3)->FldRqd());
    // Index 6 is Notes: a memo has no size to derive a display width from and gets 1000.
    EXPECT_EQ(table->GetDictFields(6)->FldDispWidth(), 1000);
    EXPECT_TRUE(table->GetDictFields(7)->FldRdOnly());
}

TEST_F(DefinitionsTest, ARefusedFieldDefinitionLeavesTheFieldsAsTheyWere)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    TDictTable *table = module.CurrentTable();
    TFieldDefs definitions(nullptr);
    // The blank in the name makes the definition fail. The count below stays 2, so the field begun
    // for it has been removed again.
    definitions.Add(QStringLiteral("Bad Name"), ftString, 10);
    EXPECT_ANY_THROW(module.AddFieldDefinition(table, *definitions.Items(0)));
    EXPECT_EQ(table->DictFieldCount(), 2);
    // An existing field of that name keeps its values when a writer refuses one.
    definitions.Add(QStringLiteral("Code"), ftString, -1);
    // The length and the description are read before the failing call. The definition names the
    // existing field Code and brings the length -1, so a value written before the refusal would
    // show as a difference here.
    const int length = table->GetDictFields(0)->FldLen();
    const QString description = table->GetDictFields(0)->GetDescription();
    EXPECT_ANY_THROW(module.AddFieldDefinition(table, *definitions.Items(1)));
    // This time no field was added, so taking the failure back must not remove the existing field
    // either.
    EXPECT_EQ(table->DictFieldCount(), 2);
    EXPECT_EQ(table->GetDictFields(0)->FldLen(), length);
    EXPECT_EQ(table->GetDictFields(0)->GetDescription(), description);
}

// ---------------------------------------------------------------------------------------
// Table definitions

TEST_F(DefinitionsTest, ANewTableDefinitionTakesTheNextNumberAndIsStored)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    TFieldDefs definitions(nullptr);
    definitions.Add(QStringLiteral("Code"), ftString, 10);
    definitions.Add(QStringLiteral("Amount"), ftFloat, 2);
    TIndexDefs indexes;
    // The number goes in as the last one used and comes out as the one taken: 7 becomes 8, and 8
    // is the new table's help number.
    int number = 7;
    module.AddNewTableDefinition(QStringLiteral("TOrder"), QStringLiteral("ORDERS"), QStringLiteral("Sales"),
                                 definitions, indexes, number, QString(), nullptr);
    EXPECT_EQ(number, 8);
    const auto stored = Fresh(QStringLiteral("TOrder"));
    ASSERT_TRUE(stored.Object);
    EXPECT_EQ(stored.Object->TabPhName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(stored.Object->ModuleName(), QStringLiteral("SALES"));
    EXPECT_EQ(stored.Object->Id_help(), 8);
    ASSERT_EQ(stored.Object->DictFieldCount(), 2);
    // A field's help number is built from the table's number and the field's position: 8 * 10000 +
    // 1 = 80001 for Code and 80002 for Amount. The field added later at position 3 follows with
    // 80003.
    EXPECT_EQ(stored.Object->GetDictFields(0)->Id_help(), 80001);
    EXPECT_EQ(stored.Object->GetDictFields(1)->Id_help(), 80002);
    // The new table must also be found in the open list, without opening the dictionary again.
    EXPECT_TRUE(module.tbTables->Locate(QStringLiteral("TabLgName"), QStringLiteral("TOrder"), {}));

    // The same physical name again completes that table and takes no number.
    TFieldDefs more(nullptr);
    // The second definition overlaps with the stored table. Code goes from length 10 to 12, Amount
    // is not mentioned and stays, Note is new, which makes three fields.
    more.Add(QStringLiteral("Code"), ftString, 12);
    more.Add(QStringLiteral("Note"), ftString, 50);
    module.AddNewTableDefinition(QStringLiteral("TOther"), QStringLiteral("orders"), QStringLiteral("Sales"), more,
                                 indexes, number, QString(), nullptr);
    // The physical name was given as "orders" and the stored one is "ORDERS": the match ignores
    // case. As it leads to an existing table, no new number is used up.
    EXPECT_EQ(number, 8);
    // The class name TOther of the second call is dropped in favour of the one the table already
    // has.
    EXPECT_FALSE(Fresh(QStringLiteral("TOther")).Object);
    const auto completed = Fresh(QStringLiteral("TOrder"));
    ASSERT_EQ(completed.Object->DictFieldCount(), 3);
    EXPECT_EQ(completed.Object->GetDictFields(0)->FldLen(), 12);
    EXPECT_EQ(completed.Object->GetDictFields(2)->FldLgName(), QStringLiteral("Note"));
    EXPECT_EQ(completed.Object->GetDictFields(2)->Id_help(), 80003);
}

TEST_F(DefinitionsTest, AFailedTableDefinitionLeavesTheTableAndTheNumber)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    const QByteArray before = Dictionary.ReadFile(CustomerFile());
    TFieldDefs definitions(nullptr);
    // Extra is valid and comes before the bad name, so the failure happens after one field has
    // already been accepted. That is the state which has to be taken back.
    definitions.Add(QStringLiteral("Extra"), ftString, 10);
    definitions.Add(QStringLiteral("Bad Name"), ftString, 10);
    TIndexDefs indexes;
    int number = 4;
    // The first call meets the existing table CUSTOMER and the second would make a new one, so
    // both ways through the method are shown to end without a result.
    EXPECT_ANY_THROW(module.AddNewTableDefinition(QStringLiteral("TCustomer"), QStringLiteral("CUSTOMER"),
                                                  QStringLiteral("Sales"), definitions, indexes, number, QString(),
                                                  nullptr));
    EXPECT_ANY_THROW(module.AddNewTableDefinition(QStringLiteral("TNew"), QStringLiteral("NEWS"), QStringLiteral("Sales"),
                                                  definitions, indexes, number, QString(), nullptr));
    // A number that was advanced and not given back would leave a gap in the help numbers of the
    // tables made afterwards.
    EXPECT_EQ(number, 4);
    EXPECT_EQ(Dictionary.ReadFile(CustomerFile()), before);
    EXPECT_FALSE(Fresh(QStringLiteral("TNew")).Object);
    // The held table is the stored one again, so a later store writes nothing of the failure.
    ASSERT_TRUE(module.tbTables->Locate(QStringLiteral("TabLgName"), QStringLiteral("TCustomer"), {}));
    // The count 2 shows that Extra is gone from the object in memory too, not only from the file.
    EXPECT_EQ(module.CurrentTable()->DictFieldCount(), 2);
}

TEST_F(DefinitionsTest, AnotherRepositoryGivesDescriptionsSizesAndTypes)
{
    TdmHVWorkbench &module = OpenOnCustomer();
    TDictionaryFolder other;
    {
        // The lookup types are stored first, because the fields below fetch them by their id
        // through the same connector.
        other.StoredLookup<TDictFieldType>(QStringLiteral("6"), QStringLiteral("Float"));
        other.StoredLookup<TDictFieldType>(QStringLiteral("1"), QStringLiteral("String"));
        // The table defined further down is the class TOrder with the physical name TOrders, and
        // TOrders is the name under which this other repository knows it.
        auto source = other.NewTable(QStringLiteral("TOrders"), QStringLiteral("Ordini"));
        source->SetDescription2(QStringLiteral("Orders"));
        TDictField *amount = other.AddField(source.Get(), QStringLiteral("AMOUNT"), QStringLiteral("Importo"));
        amount->SetFldType(VorantRetrieve<TDictFieldType>(QStringLiteral("6"), false, false, other.Connector()).Get());
        amount->SetFldDec(3);
        amount->SetDescription2(QStringLiteral("Amount"));
        TDictField *notes = other.AddField(source.Get(), QStringLiteral("NOTES"), QString());
        notes->SetFldType(VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, other.Connector()).Get());
        notes->SetFldLen(16);
        // The method under test is handed nothing but this folder's connector, so the table has to
        // be stored there before the call.
        source->Store();
    }
    TFieldDefs definitions(nullptr);
    // The definition says integer, while the other repository has type 6 with 3 decimals; the
    // checks below expect the values of the repository to win.
    definitions.Add(QStringLiteral("Amount"), ftInteger);
    definitions.Add(QStringLiteral("Notes"), ftMemo);
    TIndexDefs indexes;
    int number = 0;
    module.AddNewTableDefinition(QStringLiteral("TOrder"), QStringLiteral("TOrders"), QStringLiteral("Sales"),
                                 definitions, indexes, number, QString(), other.Connector());
    const auto stored = Fresh(QStringLiteral("TOrder"));
    ASSERT_TRUE(stored.Object);
    // Both descriptions of the table come from the other repository, since the definition itself
    // carries no text for them.
    EXPECT_EQ(stored.Object->GetDescription(), QStringLiteral("Ordini"));
    EXPECT_EQ(stored.Object->Description2(), QStringLiteral("Orders"));
    TDictField *amount = stored.Object->GetDictFields(0);
    EXPECT_EQ(amount->GetDescription(), QStringLiteral("Importo"));
    EXPECT_EQ(amount->Description2(), QStringLiteral("Amount"));
    EXPECT_EQ(TypeOf(amount), 6);
    EXPECT_EQ(amount->FldDec(), 3);
    // A memo stays a memo over a string; an empty description is not taken.
    TDictField *notes = stored.Object->GetDictFields(1);
    EXPECT_EQ(TypeOf(notes), 16);
    // The source field was given an empty description, so the text derived from the definition
    // remains, which is the field's name in lower case.
    EXPECT_EQ(notes->GetDescription(), QStringLiteral("notes"));
}

// ---------------------------------------------------------------------------------------
// Display width

TEST_F(DefinitionsTest, TheDisplayWidthOfTheFieldNamedFldPhName)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    StoreTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"), {QStringLiteral("Code")});
    {
        auto table = Dictionary.NewTable(QStringLiteral("TColumn"), QStringLiteral("Columns"));
        table->SetModuleName(QStringLiteral("Sales"));
        // The method looks for a field with this very name, so TColumn has one with a width and
        // TCustomer, stored above, has none.
        Dictionary.AddField(table.Get(), QStringLiteral("FldPhName"), QStringLiteral("Column"))->SetFldDispWidth(25);
        table->Store();
    }
    TdmHVWorkbench &module = OpenWithoutRootClass();
    // Starting from -1 shows that the method writes the width even when it returns false; a value
    // left over from an earlier call cannot be taken for an answer.
    int width = -1;
    EXPECT_FALSE(module.GetTableDXLength(QStringLiteral("TNothing"), width));
    EXPECT_EQ(width, 0);
    width = -1;
    // The return value tells whether the table was found, not whether it has the field: TCustomer
    // gives true with the width 0.
    EXPECT_TRUE(module.GetTableDXLength(QStringLiteral("TCustomer"), width));
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(module.GetTableDXLength(QStringLiteral("TColumn"), width));
    EXPECT_EQ(width, 25);
}
