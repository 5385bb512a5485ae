// The rules the writers of a table's parts keep: primary and unique indexes over columns of
// their table, relations named after the table and columns they refer to, history triggers
// over existing tables and columns, layout letters and types with standard names.

#include "DictModelFixture.h"

#include "PvxGlobalMessages.h"

#include "Format.h"
#include "VorantClasses.h"

namespace {

// Gives each case a table of known columns and a way to attach an empty relation, so that the part
// writers themselves do the work under test.
class DictPartRulesTest : public DictModelTest
{
protected:
    void SetUp() override
    {
        SetCurrentLanguage(mlEnglish);
        // The cases expect upper case names such as CUSTOMER and PK_TCUSTOMER, so this must be set
        // before the first table or index is named.
        PvxGlobals().STORAGEUPPERCASE = true;
    }

    // TCustomer (CUSTOMER) with the columns ID, CODE and NAME.
    TVorantRef<TDictTable> Customer()
    {
        auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
        // The order fixes the positions the cases rely on: field 0 is ID, 1 is CODE and 2 is NAME.
        // The table is returned unstored, and cases that look it up in the repository store it
        // first.
        for (const char *name : {"Id", "Code", "Name"})
            Dictionary.AddField(table.Get(), QLatin1String(name), QLatin1String(name));
        return table;
    }

    // A relation of the table with the referenced table and columns written through the
    // writers.
    TDictRelation *Relation(TDictTable *table)
    {
        auto relation = VorantCreate<TDictRelation>(Dictionary.Connector());
        table->_DictRelations->Add(relation.Get());
        // Detach gives up the local reference without releasing the relation, which now belongs to
        // the table's list. The pointer is good only while the table is held.
        return relation.Detach();
    }
};

} // namespace

TEST_F(DictPartRulesTest, ASecondPrimaryIndexTakesThePrimaryKeyOver)
{
    auto table = Customer();
    TDictIndex *first = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_ID"), QStringLiteral("ID"));
    // Making an index primary also renames it, to PK_ followed by the class name of the table,
    // here in capitals.
    first->SetKeyPrimary(true);
    EXPECT_EQ(first->KeyLgName(), QStringLiteral("PK_TCUSTOMER"));
    TDictIndex *second = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_CODE"), QStringLiteral("CODE; NAME"));
    // Checked beforehand, so that the required flags seen below are known to come from the change
    // of primary key.
    EXPECT_FALSE(table->GetDictFields(1)->FldRqd());
    // One call does it all: the other index loses its flag, this one becomes unique and takes the
    // standard name, and both of its columns become required.
    second->SetKeyPrimary(true);
    EXPECT_FALSE(first->KeyPrimary());
    EXPECT_TRUE(second->KeyPrimary());
    EXPECT_TRUE(second->KeyUnique());
    EXPECT_TRUE(table->GetDictFields(1)->FldRqd());
    EXPECT_TRUE(table->GetDictFields(2)->FldRqd());
    EXPECT_EQ(second->KeyLgName(), QStringLiteral("PK_TCUSTOMER"));
    // The blank after the semicolon is dropped when the list is split, so it cannot end up in a
    // column name.
    EXPECT_EQ(second->KeyFieldList(), QStringList({"CODE", "NAME"}));

    // A primary index cannot give up uniqueness. The first index is no longer primary, so the same
    // call succeeds on it below.
    EXPECT_EQ(MessageOf<EVorantError>([&] { second->SetKeyUnique(false); }),
              QStringLiteral("Primary keys must have the Unique attribute."));
    EXPECT_TRUE(second->KeyUnique());
    first->SetKeyUnique(false);
    EXPECT_FALSE(first->KeyUnique());
}

// The new primary index takes the old one's name: on a stored table that name was found in
// use only after the old index had lost its flag.
TEST_F(DictPartRulesTest, ThePrimaryKeyMovesOnlyOnceItsNameIsFree)
{
    auto table = Customer();
    TDictIndex *first = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_ID"), QStringLiteral("ID"));
    first->SetKeyPrimary(true);
    TDictIndex *second = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_CODE"), QStringLiteral("CODE"));
    // Storing makes the name of the first index known to the repository, which is what sets this
    // case apart from the one before.
    table->Store();
    // The message shows PK_TCustomer, the name as built from the class name, before it is put in
    // capitals.
    EXPECT_EQ(MessageOf<EVorantError>([&] { second->SetKeyPrimary(true); }),
              Format(PvxGlobal::ERR_NOME_INDICE_ESISTENTE(), {QStringLiteral("PK_TCustomer")}));
    // The refusal must come before any change: both flags, the unique attribute and the required
    // column are as they were.
    EXPECT_TRUE(first->KeyPrimary());
    EXPECT_FALSE(second->KeyPrimary());
    EXPECT_FALSE(second->KeyUnique());
    EXPECT_FALSE(table->GetDictFields(1)->FldRqd());
    // Renaming the old index frees the standard name even before the table is stored again, so the
    // move can now go through.
    first->SetKeyLgName(QStringLiteral("IX_ID"));
    second->SetKeyPrimary(true);
    EXPECT_FALSE(first->KeyPrimary());
    EXPECT_EQ(second->KeyLgName(), QStringLiteral("PK_TCUSTOMER"));
    table->Store();
}

TEST_F(DictPartRulesTest, AnIndexNamedAsThePrimaryKeyBecomesIt)
{
    auto table = Customer();
    TDictIndex *index = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_ID"), QStringLiteral("ID"));
    // The standard name is recognised in any case, and giving it to an index has the same effect
    // as setting the primary flag.
    index->SetKeyLgName(QStringLiteral("pk_tcustomer"));
    EXPECT_TRUE(index->KeyPrimary());
    EXPECT_TRUE(index->KeyUnique());
    EXPECT_EQ(index->KeyLgName(), QStringLiteral("PK_TCUSTOMER"));
}

TEST_F(DictPartRulesTest, IndexColumnsMustBeColumnsOfTheTable)
{
    auto table = Customer();
    TDictIndex *index = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_CODE"), QStringLiteral("CODE"));
    // The column code is found despite its case, but one unknown column is enough to refuse the
    // whole list, and the earlier list stays.
    EXPECT_EQ(MessageOf<EVorantError>([&] { index->SetKeyFlds(QStringLiteral("code;NOPE")); }),
              QStringLiteral("Field NOPE of index IX_CODE does not exist in table TCustomer."));
    EXPECT_EQ(index->KeyFlds(), QStringLiteral("CODE"));
    index->SetKeyFlds(QStringLiteral("code; name"));
    // The list is kept exactly as typed, with its case and its blank, so readers must split and
    // compare it accordingly.
    EXPECT_EQ(index->KeyFlds(), QStringLiteral("code; name"));
}

// A missing key column used to be found only after the other index had lost its flag.
TEST_F(DictPartRulesTest, APrimaryIndexOverAMissingColumnKeepsTheOldPrimaryKey)
{
    auto table = Customer();
    TDictIndex *primary = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_ID"), QStringLiteral("ID"));
    primary->SetKeyPrimary(true);
    // The helper accepts a column that SetKeyFlds would refuse, so the missing column is met only
    // when the index is made primary.
    TDictIndex *other = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_OTHER"), QStringLiteral("CODE;NOPE"));
    EXPECT_EQ(MessageOf<EVorantError>([&] { other->SetKeyPrimary(true); }),
              QStringLiteral("Field NOPE of index IX_OTHER does not exist in table TCustomer."));
    EXPECT_TRUE(primary->KeyPrimary());
    EXPECT_FALSE(other->KeyPrimary());
    EXPECT_FALSE(other->KeyUnique());
    // CODE does exist and comes first in the list, so it would be required by now if columns were
    // changed while the list was still being checked.
    EXPECT_FALSE(table->GetDictFields(1)->FldRqd());
    EXPECT_EQ(other->KeyLgName(), QStringLiteral("IX_OTHER"));
}

TEST_F(DictPartRulesTest, ARelationIsNamedAfterItsTableAndColumnsUniqueInTheRepository)
{
    const auto customer = Customer();
    // The referenced table has to be stored before the relation is pointed at it, as it is looked
    // up in the repository.
    customer->Store();
    auto order = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    Dictionary.AddField(order.Get(), QStringLiteral("CustomerId"), QStringLiteral("Customer"));
    TDictRelation *relation = Relation(order.Get());
    relation->SetRelLookTab(QStringLiteral("CUSTOMER"));
    EXPECT_EQ(relation->RelName(), QString());
    relation->SetRelLgTFlds(QStringLiteral("CUSTOMERID"));
    relation->SetRelLkTFlds(QStringLiteral("ID"));
    // The name is put together from the referenced table and its columns, CUSTOMER and ID; the
    // relation's own column CUSTOMERID plays no part. It is formed only once the referenced
    // columns are known.
    EXPECT_EQ(relation->RelName(), QStringLiteral("CUSTOMER_ID"));
    // Writing the relation also changes the other table: the column it refers to becomes required,
    // and this is visible in the object already held.
    EXPECT_TRUE(customer->FindFieldByPhName(QStringLiteral("ID"))->FldRqd());
    order->Store();

    auto invoice = Dictionary.NewTable(QStringLiteral("TInvoice"), QStringLiteral("Invoices"));
    Dictionary.AddField(invoice.Get(), QStringLiteral("CustomerId"), QStringLiteral("Customer"));
    TDictRelation *second = Relation(invoice.Get());
    // The table name is kept as typed, so the derived name is customer_ID. It clashes with the
    // stored CUSTOMER_ID because names are compared without their case.
    second->SetRelLookTab(QStringLiteral("customer"));
    EXPECT_EQ(MessageOf<EVorantError>([&] { second->SetRelLkTFlds(QStringLiteral("ID")); }),
              Format(PvxGlobal::ERR_NOME_RELAZIONE_ESISTENTE(), {QStringLiteral("customer_ID")}));
    // This refusal concerns the name alone. The referenced columns have been accepted and stay,
    // and the relation remains unnamed until it is given a free name by hand.
    EXPECT_EQ(second->RelLkTFlds(), QStringLiteral("ID"));
    EXPECT_EQ(second->RelName(), QString());
    second->SetRelName(QStringLiteral("FK_INVOICE_CUSTOMER"));
    EXPECT_EQ(second->RelName(), QStringLiteral("FK_INVOICE_CUSTOMER"));
    invoice->Store();
}

TEST_F(DictPartRulesTest, RelationWritersRefuseUnknownModesTablesAndColumns)
{
    // The table is let go straight after it is stored; the look-up needs only the repository.
    Customer()->Store();
    auto order = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    Dictionary.AddField(order.Get(), QStringLiteral("CustomerId"), QStringLiteral("Customer"));
    TDictRelation *relation = Relation(order.Get());
    relation->SetRelLookTab(QStringLiteral("CUSTOMER"));
    relation->SetRelLkTFlds(QStringLiteral("ID"));

    // Mode letters are compared with their case, so c is refused although C is accepted below. An
    // empty mode is refused as well.
    EXPECT_EQ(MessageOf<EVorantError>([&] { relation->SetRelUpdMode(QStringLiteral("c")); }),
              PvxGlobal::ERR_MOD_AGGIORNAMENTO_RELAZIONE_ERRATA());
    EXPECT_EQ(MessageOf<EVorantError>([&] { relation->SetRelDelMode(QString()); }),
              QStringLiteral("The relationship cannot be deleted in this way."));
    // These are the modes a new relation starts with, and a refused value leaves them in place.
    EXPECT_EQ(relation->RelUpdMode(), QStringLiteral("B"));
    EXPECT_EQ(relation->RelDelMode(), QStringLiteral("C"));
    relation->SetRelUpdMode(QStringLiteral("C"));
    relation->SetRelDelMode(QStringLiteral("B"));
    EXPECT_EQ(relation->RelUpdMode(), QStringLiteral("C"));

    EXPECT_EQ(MessageOf<EVorantError>([&] { relation->SetRelLookTab(QStringLiteral("NOPE")); }),
              QStringLiteral("Class NOPE referenced by the relation CUSTOMER_ID not found in this dictionary"));
    EXPECT_EQ(relation->RelLookTab(), QStringLiteral("CUSTOMER"));
    // The relation's own columns are looked for in the table it belongs to, here TOrder, and not
    // in the referenced one.
    EXPECT_EQ(MessageOf<EVorantError>([&] { relation->SetRelLgTFlds(QStringLiteral("NOPE")); }),
              QStringLiteral("Field NOPE of relationship CUSTOMER_ID does not exist in table TOrder."));
    EXPECT_EQ(relation->RelLgTFlds(), QString());
    EXPECT_EQ(relation->RelName(), QStringLiteral("CUSTOMER_ID"));
}

// The referenced columns used to be made required one by one, up to the missing one.
TEST_F(DictPartRulesTest, ReferencedColumnsAreAllCheckedBeforeAnyIsMadeRequired)
{
    const auto customer = Customer();
    customer->Store();
    auto order = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    TDictRelation *relation = Relation(order.Get());
    relation->SetRelLookTab(QStringLiteral("CUSTOMER"));
    // The relation has no name yet, hence the two blanks in the expected message.
    EXPECT_EQ(MessageOf<EVorantError>([&] { relation->SetRelLkTFlds(QStringLiteral("CODE;NOPE")); }),
              QStringLiteral("Field NOPE of relationship  does not exist in table TCustomer."));
    // CODE precedes the missing column in the list, so it shows whether anything was changed
    // before the whole list had been checked.
    EXPECT_FALSE(customer->FindFieldByPhName(QStringLiteral("CODE"))->FldRqd());
    EXPECT_EQ(relation->RelLkTFlds(), QString());
    EXPECT_EQ(relation->RelName(), QString());
    relation->SetRelLkTFlds(QStringLiteral("CODE;NAME"));
    EXPECT_TRUE(customer->FindFieldByPhName(QStringLiteral("CODE"))->FldRqd());
    EXPECT_TRUE(customer->FindFieldByPhName(QStringLiteral("NAME"))->FldRqd());
    // With several columns each one is added to the name in list order: CUSTOMER, CODE, NAME.
    EXPECT_EQ(relation->RelName(), QStringLiteral("CUSTOMER_CODE_NAME"));
}

TEST_F(DictPartRulesTest, HistoryTriggersNeedAnExistingTableAndColumns)
{
    auto table = Customer();
    table->Store();
    TDictTrigger *trigger = Dictionary.AddTrigger(table.Get(), QStringLiteral("TR_HISTORY"), QString());
    // A trigger refers to its table by class name, while relations use the physical name.
    EXPECT_EQ(MessageOf<EVorantError>([&] { trigger->SetTrgStLgTab(QStringLiteral("TNope")); }),
              QStringLiteral("Table TNope referred by trigger TR_HISTORY not found in the dictionary."));
    EXPECT_EQ(trigger->TrgStLgTab(), QString());
    trigger->SetTrgStLgTab(QStringLiteral("TCustomer"));
    EXPECT_EQ(trigger->TrgStLgTab(), QStringLiteral("TCustomer"));
    // The columns are checked against the table named just before, so that table has to be set
    // first.
    EXPECT_EQ(MessageOf<EVorantError>([&] { trigger->SetTrgStFld(QStringLiteral("CODE;NOPE")); }),
              QStringLiteral("Field NOPE of trigger TR_HISTORY does not exist in table TCustomer."));
    EXPECT_EQ(trigger->TrgStFld(), QString());
    // Columns are found in any case and the list is kept as typed, as for an index.
    trigger->SetTrgStFld(QStringLiteral("code;Name"));
    EXPECT_EQ(trigger->TrgStFld(), QStringLiteral("code;Name"));
}

TEST_F(DictPartRulesTest, LayoutsKeepTheirLetterAndTypeAndFollowTheStandardName)
{
    auto table = Customer();
    auto layout = VorantCreate<TDictLayout>(Dictionary.Connector());
    table->_DictLayouts->Add(layout.Get());
    TDictLayout *standard = layout.Detach();
    standard->SetLayObject(QStringLiteral("M"));
    // The standard name is the class name, an underscore and the letter of the layout. The
    // description takes the same text.
    EXPECT_EQ(standard->LayLgName(), QStringLiteral("TCustomer_M"));
    EXPECT_EQ(standard->GetDescription(), QStringLiteral("TCustomer_M"));
    // Name and description still have their standard form, so both move from TCustomer_M to
    // TCustomer_E with the letter.
    standard->SetLayObject(QStringLiteral("E"));
    EXPECT_EQ(standard->LayLgName(), QStringLiteral("TCustomer_E"));
    EXPECT_EQ(standard->GetDescription(), QStringLiteral("TCustomer_E"));
    EXPECT_EQ(MessageOf<EVorantError>([&] { standard->SetLayObject(QStringLiteral("X")); }),
              QStringLiteral("The subject of the layout is wrong (must be \"M\" or \"E\")"));
    EXPECT_EQ(standard->LayObject(), QStringLiteral("E"));
    // The type is compared with its case, so the lower case letter is refused.
    EXPECT_EQ(MessageOf<EVorantError>([&] { standard->SetLayStdType(QStringLiteral("l")); }),
              QStringLiteral("Layout type is wrong"));
    standard->SetLayStdType(QStringLiteral("T"));
    EXPECT_EQ(standard->LayStdType(), QStringLiteral("T"));

    TDictLayout *byHand = Dictionary.AddLayout(table.Get(), QStringLiteral("Mine"), QString());
    byHand->SetDescription(QStringLiteral("My layout"));
    // This layout was named by hand, so setting the letter must not replace its name with
    // TCustomer_E.
    byHand->SetLayObject(QStringLiteral("E"));
    EXPECT_EQ(byHand->LayLgName(), QStringLiteral("Mine"));
    byHand->SetLayLgName(QStringLiteral("Ours"));
    // A description written by hand survives a change of name; only the standard one follows.
    EXPECT_EQ(byHand->GetDescription(), QStringLiteral("My layout"));
}
