// Naming rules: identifiers and class names, names unique across the repository, physical
// names and descriptions derived from class and attribute names, captions that follow a
// field's description, and the refusals that leave an object as it was.

#include "DictModelFixture.h"
#include "DictNames.h"
#include "TDictField.h"
#include "TDictIndex.h"
#include "TDictRelation.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTrigger.h"
#include "TDictView.h"

#include "PvxGlobalMessages.h"

#include "Format.h"
#include "VorantClasses.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Base for the cases that compare message texts. Dictionary and its helpers come from
// DictModelTest, and only the language is settled here.
class DictNamesTest : public DictModelTest
{
protected:
    // The expected messages are English literals, so the language has to be fixed before any case
    // runs. The one case that needs Italian switches it in its own body.
    void SetUp() override { SetCurrentLanguage(mlEnglish); }
};

// Turns the check into a text: the message of the EDictionaryError that ValidateClassName throws,
// or "<no error>" when the name passes. Accepted and refused names can then be compared in the
// same way.
QString ClassNameMessage(const QString &name)
{
    return MessageOf<EDictionaryError>([&] { ValidateClassName(name); });
}

} // namespace

TEST(DictNames, CamelCaseConversions)
{
    EXPECT_EQ(CamelCaseToUpperUnderscore(QStringLiteral("CustomerName")), QStringLiteral("CUSTOMER_NAME"));
    EXPECT_EQ(CamelCaseToSpaced(QStringLiteral("CustomerName")), QStringLiteral("Customer Name"));
    // A digit opens a new word just as a capital does, so Code2 splits into CODE and 2.
    EXPECT_EQ(CamelCaseToUpperUnderscore(QStringLiteral("Code2")), QStringLiteral("CODE_2"));
    EXPECT_EQ(CamelCaseToUpperUnderscore(QStringLiteral("OrderLine")), QStringLiteral("ORDER_LINE"));
    EXPECT_EQ(CamelCaseToUpperUnderscore(QString()), QString());
}

TEST(DictNames, DictionaryIdentifiers)
{
    // The empty name counts as valid, so a caller that needs a name must check for one separately.
    // Digits, underscores and $ are accepted after the first letter, but an underscore or a digit
    // cannot open the name. The UTF-16 literals carry the accented letter of Città unchanged into
    // QString.
    const std::pair<const char16_t *, bool> cases[] = {
        {u"", true},         {u"Code", true},  {u"A_1$", true},   {u"_Code", false}, {u"1Code", false},
        {u"ORDER LINE", false}, {u"X;DROP", false}, {u"Città", false}, {u"a.b", false},
    };
    for (const auto &[name, valid] : cases)
        EXPECT_EQ(IsValidDictIdentifier(QString::fromUtf16(name)), valid) << QString::fromUtf16(name).toStdString();
    // The qualified form accepts a dot between two identifiers, which the plain check refuses (a.b
    // above). Each part must have text: SALES..ORDERS has an empty middle part and SALES. an empty
    // last one.
    EXPECT_TRUE(IsValidDictQualifiedIdentifier(QStringLiteral("SALES.ORDERS")));
    EXPECT_FALSE(IsValidDictQualifiedIdentifier(QStringLiteral("SALES..ORDERS")));
    EXPECT_FALSE(IsValidDictQualifiedIdentifier(QStringLiteral("SALES.")));
}

TEST_F(DictNamesTest, ClassNamesAreCheckedRuleByRule)
{
    EXPECT_EQ(ClassNameMessage(QStringLiteral("customers")), QStringLiteral("Class name must start with a capital T."));
    // Only the leading T is asked for; a digit may follow it directly. The empty name passes too,
    // as it does in the identifier check.
    EXPECT_EQ(ClassNameMessage(QStringLiteral("T1Customer")), QStringLiteral("<no error>"));
    EXPECT_EQ(ClassNameMessage(QString()), QStringLiteral("<no error>"));
    // The $ that a dictionary identifier may contain is refused in a class name, so the two checks
    // are not interchangeable.
    EXPECT_EQ(ClassNameMessage(QStringLiteral("TCliente$")), QStringLiteral("Class name must be a valid Delphi identifier."));
    EXPECT_EQ(ClassNameMessage(QStringLiteral("T Customer")), QStringLiteral("Class name must be a valid Delphi identifier."));
    // An accented letter gets a different message from a blank or a $. The texts show which rule
    // stopped the name, so changing the order of the checks can change the answer.
    EXPECT_EQ(ClassNameMessage(QString::fromUtf16(u"TCittà")),
              QString::fromUtf16(u"Name TCittà contains invalid characters or spaces."));
    EXPECT_TRUE(IsReservedTableName(QStringLiteral("sysobjects")));
    EXPECT_TRUE(IsReservedTableName(QStringLiteral("BIN$X")));
    EXPECT_TRUE(IsReservedTableName(QStringLiteral("dtproperties")));
    // SYS further inside a name does not reserve it.
    EXPECT_FALSE(IsReservedTableName(QStringLiteral("TSYS")));
}

TEST_F(DictNamesTest, NamesAreUniqueAcrossTheRepositoryInAnyCase)
{
    // TableWithParts also gives the table an index, a relation and a trigger. Storing the table
    // puts the names of these parts into the repository along with its own.
    auto customer = Dictionary.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    customer->Store();
    auto view = VorantCreate<TDictView>(Dictionary.Connector());
    view->SetViLgName(QStringLiteral("vOrders"));
    view->Store();

    // The new table is not stored. Its parts serve as the objects being renamed, while the names
    // they run into belong to the stored customer and view.
    auto order = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    TDictTrigger *trigger = Dictionary.AddTrigger(order.Get(), QStringLiteral("TR_ORDER"), QStringLiteral("BEGIN END"));
    // Names are shared by all kinds of object: a trigger is refused the name of a table. The
    // message quotes the name as typed and states the kind of the object that holds it.
    EXPECT_EQ(MessageOf<EVorantError>([&] { trigger->SetTrgName(QStringLiteral("tcustomer")); }),
              QStringLiteral("Name tcustomer already used by another table."));
    EXPECT_EQ(trigger->TrgName(), QStringLiteral("TR_ORDER"));
    TDictIndex *index = Dictionary.AddIndex(order.Get(), QStringLiteral("IX_ORDER"), QStringLiteral("CODE"));
    EXPECT_EQ(MessageOf<EVorantError>([&] { index->SetKeyLgName(QStringLiteral("VORDERS")); }),
              Format(PvxGlobal::ERR_NOME_VISTA_ESISTENTE(), {QStringLiteral("VORDERS")}));
    EXPECT_EQ(MessageOf<EVorantError>([&] { index->SetKeyLgName(QStringLiteral("ix_customer")); }),
              QStringLiteral("Name ix_customer already used by another index."));
    // TR_Customer starts with a capital T and is a valid identifier, so it gets past the class
    // name rules and is stopped by the uniqueness check alone.
    EXPECT_EQ(MessageOf<EVorantError>([&] { order->SetTabLgName(QStringLiteral("TR_Customer")); }),
              QStringLiteral("Name TR_Customer already used by another trigger."));
    EXPECT_EQ(order->TabLgName(), QStringLiteral("TOrder"));
    // The Id follows the name, so a refusal must leave both untouched; otherwise the object would
    // be stored under a name it does not have.
    EXPECT_EQ(order->Id(), QStringLiteral("TOrder"));

    // A stored object renamed in another case is no conflict with itself, nor are its parts.
    customer->GetDictIndexes(0)->SetKeyLgName(QStringLiteral("ix_customer"));
    EXPECT_EQ(customer->GetDictIndexes(0)->KeyLgName(), QStringLiteral("ix_customer"));
    // Only the case changes, and the only holder of the name is the view itself, so the writer
    // accepts it and the Id takes the new spelling.
    view->SetViLgName(QStringLiteral("VORDERS"));
    EXPECT_EQ(view->Id(), QStringLiteral("VORDERS"));
}

TEST_F(DictNamesTest, FieldNamesAreUniqueWithinTheirTableWithCase)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    // Unlike repository names, field names are compared with their case: Code and code can stand
    // side by side, and only an exact repeat is refused.
    Dictionary.AddField(table.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
    TDictField *second = Dictionary.AddField(table.Get(), QStringLiteral("code"), QStringLiteral("Codice 2"));
    EXPECT_EQ(second->FldLgName(), QStringLiteral("code"));
    EXPECT_EQ(MessageOf<EVorantError>([&] { second->SetFldLgName(QStringLiteral("Code")); }),
              QStringLiteral("Duplicate field name Code in the same table."));
    EXPECT_EQ(second->FldLgName(), QStringLiteral("code"));
}

TEST_F(DictNamesTest, PhysicalNamesAndDescriptionsFollowTheStorageSettings)
{
    struct TCase
    {
        bool UpperCase;
        const char *Table;
        const char *Column;
    };
    // The two rows differ only in the upper case setting. With underscores on, the table name
    // comes out as ORDER_LINE in both, while the column is DELIVERY_DATE in the first row and
    // stays DeliveryDate in the second.
    const TCase cases[] = {{true, "ORDER_LINE", "DELIVERY_DATE"}, {false, "ORDER_LINE", "DeliveryDate"}};
    for (const TCase &entry : cases) {
        SCOPED_TRACE(entry.UpperCase);
        // The settings must be in place before a name is set, because the writers of the logical
        // names derive the physical ones at that moment. Each row therefore creates new objects.
        PvxGlobals().STORAGEUPPERCASE = entry.UpperCase;
        PvxGlobals().STORAGEWITHUNDERSCORES = true;
        auto table = VorantCreate<TDictTable>(Dictionary.Connector());
        table->SetTabLgName(QStringLiteral("TOrderLine"));
        EXPECT_EQ(table->TabPhName(), QLatin1String(entry.Table));
        // The description is the class name without its T and is not split into words, while the
        // Id keeps the full class name.
        EXPECT_EQ(table->GetDescription(), QStringLiteral("OrderLine"));
        EXPECT_EQ(table->Id(), QStringLiteral("TOrderLine"));
        auto field = VorantCreate<TDictField>(Dictionary.Connector());
        field->SetFldLgName(QStringLiteral("DeliveryDate"));
        EXPECT_EQ(field->FldPhName(), QLatin1String(entry.Column));
    }
    // With this setting a capital inside the field name starts a new word in the description:
    // DeliveryDate gives Delivery Date.
    PvxGlobals().SPACEDFIELDDESCRIPTION = true;
    auto spaced = VorantCreate<TDictField>(Dictionary.Connector());
    spaced->SetFldLgName(QStringLiteral("DeliveryDate"));
    EXPECT_EQ(spaced->GetDescription(), QStringLiteral("Delivery Date"));

    PvxGlobals().SPACEDFIELDDESCRIPTION = false;
    auto field = VorantCreate<TDictField>(Dictionary.Connector());
    // With the setting off an underscore still becomes a blank. The column title and the edit
    // caption are filled from the same description.
    field->SetFldLgName(QStringLiteral("Delivery_Date"));
    EXPECT_EQ(field->GetDescription(), QStringLiteral("Delivery Date"));
    EXPECT_EQ(field->FldColTit(), QStringLiteral("Delivery Date"));
    EXPECT_EQ(field->FldEditCap(), QStringLiteral("Delivery Date"));
}

TEST_F(DictNamesTest, CaptionsFollowTheDescriptionUntilTheUserChangesThem)
{
    auto field = VorantCreate<TDictField>(Dictionary.Connector());
    field->SetDescription(QStringLiteral("Code"));
    // The edit caption now has a text of its own, so the next change of description must pass it
    // by. The column title, never touched by hand, still follows.
    field->SetFldEditCap(QStringLiteral("My title"));
    field->SetDescription(QStringLiteral("Customer code"));
    EXPECT_EQ(field->FldColTit(), QStringLiteral("Customer code"));
    EXPECT_EQ(field->FldEditCap(), QStringLiteral("My title"));

    // The text is forty characters long and captions hold thirty, so the column title ends up as
    // "A description of exactly forty".
    const QString long40 = QStringLiteral("A description of exactly forty letters..");
    field->SetDescription(long40);
    EXPECT_EQ(field->FldColTit(), long40.left(30));
    // The second description drives its own pair of captions, with the same cut at thirty
    // characters.
    field->SetDescription2(long40);
    EXPECT_EQ(field->FldColTit2(), long40.left(30));
    EXPECT_EQ(field->FldEditCap2(), long40.left(30));
}

TEST_F(DictNamesTest, ViewsProceduresAndScriptsStoreUpperCaseAndKeepTheirIdAsTyped)
{
    // Upper case storage applies to the name of the view but not to its Id: vOrders is kept as
    // VORDERS while the Id remains vOrders. Code that looks a view up must not take the two for
    // the same text.
    PvxGlobals().STORAGEUPPERCASE = true;
    auto view = VorantCreate<TDictView>(Dictionary.Connector());
    view->SetViLgName(QStringLiteral("vOrders"));
    EXPECT_EQ(view->ViLgName(), QStringLiteral("VORDERS"));
    EXPECT_EQ(view->Id(), QStringLiteral("vOrders"));
    // The blank is refused before either value is written, so the name and the Id keep their
    // earlier, differing spellings.
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { view->SetViLgName(QStringLiteral("v Orders")); }),
              QStringLiteral("Name v Orders contains invalid characters or spaces."));
    EXPECT_EQ(view->ViLgName(), QStringLiteral("VORDERS"));
    EXPECT_EQ(view->Id(), QStringLiteral("vOrders"));
}

TEST_F(DictNamesTest, TableNamesAreTrimmedAndRefusalsChangeNothing)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    table->Store();
    // The blanks are cut before the checks; otherwise they would make the name an invalid
    // identifier. What remains is the table's own stored name, which is no conflict.
    table->SetTabLgName(QStringLiteral(" TCustomer "));
    EXPECT_EQ(table->TabLgName(), QStringLiteral("TCustomer"));
    // The two names break different rules, the leading capital T and the allowed characters.
    // Either way the name and the Id must stay as they were.
    for (const char *name : {"customers", "TCliente$"}) {
        EXPECT_THROW(table->SetTabLgName(QLatin1String(name)), EDictionaryError);
        EXPECT_EQ(table->TabLgName(), QStringLiteral("TCustomer"));
        EXPECT_EQ(table->Id(), QStringLiteral("TCustomer"));
    }
}

TEST_F(DictNamesTest, NamesWrittenIntoStatementsMustBeIdentifiers)
{
    auto table = Dictionary.NewTable(QStringLiteral("TOrderLine"), QStringLiteral("Lines"));
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { table->SetTabPhName(QStringLiteral("ORDER LINE")); }),
              QStringLiteral("Name ORDER LINE contains invalid characters or spaces."));
    // This is the name derived from TOrderLine, without its T, in capitals and with no underscore.
    // It is still there after the refusal.
    EXPECT_EQ(table->TabPhName(), QStringLiteral("ORDERLINE"));
    // A physical table name may carry a qualifier, so the dotted form is accepted here.
    table->SetTabPhName(QStringLiteral("SALES.ORDER_LINE"));
    EXPECT_EQ(table->TabPhName(), QStringLiteral("SALES.ORDER_LINE"));
    TDictIndex *index = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_LINE"), QStringLiteral("CODE"));
    // Index names and physical column names end up in statements as well, so text that could close
    // or comment out part of a statement is refused in the same way.
    EXPECT_THROW(index->SetKeyLgName(QStringLiteral("X;DROP")), EDictionaryError);
    EXPECT_EQ(index->KeyLgName(), QStringLiteral("IX_LINE"));
    TDictField *field = Dictionary.AddField(table.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
    EXPECT_THROW(field->SetFldPhName(QStringLiteral("CODE--")), EDictionaryError);
    // The field has never had a name. If the physical name were derived before the check, a
    // refused first name would leave half of the pair filled.
    auto unnamed = VorantCreate<TDictField>(Dictionary.Connector());
    EXPECT_THROW(unnamed->SetFldLgName(QStringLiteral("Bad Name")), EDictionaryError);
    EXPECT_EQ(unnamed->FldLgName(), QString());
    EXPECT_EQ(unnamed->FldPhName(), QString());
}

TEST_F(DictNamesTest, WithObjectSupportATableNeedsTheRootClassFirst)
{
    PvxGlobals().VorantObjectSupport = true;
    // The missing root class is found before anything is written, so the name, physical name,
    // description, parent and Id all stay empty and the same object can be used again below.
    auto table = VorantCreate<TDictTable>(Dictionary.Connector());
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { table->SetTabLgName(QStringLiteral("TCustomer")); }),
              QStringLiteral("Error: class \"TZBVorantObject\" not found in this dictionary"));
    EXPECT_EQ(table->TabLgName(), QString());
    EXPECT_EQ(table->TabPhName(), QString());
    EXPECT_EQ(table->GetDescription(), QString());
    EXPECT_EQ(table->ParentClassName(), QString());
    EXPECT_EQ(table->Id(), QString());

    auto root = VorantCreate<TDictTable>(Dictionary.Connector());
    // The root class is the one table that can be named without a root already present, and it
    // gets no parent. It is stored before the second attempt, which has to find it in the
    // dictionary.
    root->SetTabLgName(QStringLiteral("TZBVorantObject"));
    EXPECT_EQ(root->ParentClassName(), QString());
    root->Store();
    // The same call on the same object now succeeds and also fills in the parent class, which the
    // case never sets itself.
    table->SetTabLgName(QStringLiteral("TCustomer"));
    EXPECT_EQ(table->ParentClassName(), QStringLiteral("TZBVorantObject"));
    EXPECT_EQ(table->Id(), QStringLiteral("TCustomer"));
}

TEST_F(DictNamesTest, ANewUnnamedTableReportsEveryMissingValueAtOnce)
{
    // Codice and Descrizione are the Italian labels of two of the missing values, so the language
    // has to be switched before the message is built.
    SetCurrentLanguage(mlItalian);
    auto table = VorantCreate<TDictTable>(Dictionary.Connector());
    const QString message = MessageOf<EVorantError>([&] { table->ValidateValues(); });
    // One exception must list all four values. The quotes are part of the text looked for, so a
    // name is found only as a whole, not as a piece of a longer one.
    for (const char *name : {"Codice", "Descrizione", "TabLgName", "TabPhName"})
        EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QLatin1String(name)))) << message.toStdString();
}

namespace {

// A repository holding the stored table TCustomer (with its index, relation and trigger),
// already asked once for a name, so that what a case does next must reach a look-up that
// has met the repository before.
struct TNamedRepository
{
    // Members are destroyed in reverse order, so both table references are released before the
    // folder they came from. Keep the folder declared first.
    TDictionaryFolder Folder;
    TVorantRef<TDictTable> Customer;
    TVorantRef<TDictTable> Order;
    // Not owned here: the index belongs to Order and is valid only as long as that reference is
    // held.
    TDictIndex *Probe = nullptr;

    TNamedRepository()
    {
        Customer = Folder.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
        // Set by hand so that the physical name CUSTOMERS differs from the class name. The
        // relation case looks the table up by this name.
        Customer->SetTabPhName(QStringLiteral("CUSTOMERS"));
        Customer->Store();
        // Order is never stored, so the names it and its index carry are not part of the stored
        // repository.
        Order = Folder.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
        Probe = Folder.AddIndex(Order.Get(), QStringLiteral("IX_ORDER"), QStringLiteral("CODE"));
        // This is the first look-up, and it must already find the table in another case. Without
        // it, a look-up that kept stale answers would go unnoticed in the cases below.
        EXPECT_EQ(Answer(QStringLiteral("TCUSTOMER")), QStringLiteral("Name TCUSTOMER already used by another table."));
    }

    // The message naming the new index that way raises, or "<no error>".
    QString Answer(const QString &name)
    {
        // Asking is not free of effect: a name that is free is really given to the index, which
        // keeps it until the next free one. A refused name leaves the index as it was.
        return MessageOf<EVorantError>([&] { Probe->SetKeyLgName(name); });
    }
    // Creates an object, lets the callback name it and then stores it. The naming has to come
    // first, as the object is stored under the name and Id it has by then.
    template <typename T>
    TVorantRef<T> Stored(const std::function<void(T *)> &name)
    {
        TVorantRef<T> object = VorantCreate<T>(Folder.Connector());
        name(object.Get());
        object->Store();
        return object;
    }
};

// Builds the expected refusal with the name spelled as it was asked for, not as the repository
// holds it.
QString Used(const char *name, const char *kind)
{
    return QStringLiteral("Name %1 already used by another %2.").arg(QLatin1String(name), QLatin1String(kind));
}

} // namespace

// Every case changes the repository after a first look-up, then asks for names: those
// given up are free again, the new ones taken, whichever way they came.
TEST_F(DictNamesTest, NameChecksFollowEveryChangeOfTheRepository)
{
    // Change acts on a repository that has already answered one question, and Answers are then
    // asked in order, on the same index.
    struct TCase
    {
        const char *Title;
        std::function<void(TNamedRepository &)> Change;
        std::vector<std::pair<const char *, QString>> Answers;
    };
    const QString free = QStringLiteral("<no error>");
    const TCase cases[] = {
        {"a table renamed and stored",
         [](TNamedRepository &r) {
             // The rename and the store together must free the old name and take the new one.
             r.Customer->SetTabLgName(QStringLiteral("TClient"));
             r.Customer->Store();
         },
         {{"TCustomer", free}, {"tclient", Used("tclient", "table")}}},
        {"an index renamed and stored",
         [](TNamedRepository &r) {
             // The index has no store of its own here; its new name reaches the repository with
             // its table.
             r.Customer->GetDictIndexes(0)->SetKeyLgName(QStringLiteral("IX_CLIENT"));
             r.Customer->Store();
         },
         {{"IX_CUSTOMER", free}, {"ix_Client", Used("ix_Client", "index")}}},
        {"a table disposed",
         [](TNamedRepository &r) { r.Customer->Dispose(); },
         {{"TCustomer", free}, {"TR_CUSTOMER", free}, {"fk_customer", free}}},
        {"a view, a procedure and a script stored",
         [](TNamedRepository &r) {
             // The returned references are dropped at once, so the look-up has to find these
             // objects through what was stored.
             r.Stored<TDictView>([](TDictView *view) { view->SetViLgName(QStringLiteral("V_SALES")); });
             r.Stored<TDictStoredProc>([](TDictStoredProc *procedure) { procedure->SetSpLgName(QStringLiteral("P_SALES")); });
             r.Stored<TDictScript>([](TDictScript *script) { script->SetScLgName(QStringLiteral("S_SALES")); });
         },
         {{"v_sales", Format(PvxGlobal::ERR_NOME_VISTA_ESISTENTE(), {QStringLiteral("v_sales")})},
          {"P_Sales", Format(PvxGlobal::ERR_NOME_STOREDPROC_ESISTENTE(), {QStringLiteral("P_Sales")})},
          {"s_SALES", Format(PvxGlobal::ERR_NOME_SCRIPT_ESISTENTE(), {QStringLiteral("s_SALES")})}}},
        {"a view named past the writers, the name of a trigger stored before it",
         [](TNamedRepository &r) {
             // Writing the attribute directly skips the uniqueness check, the only way to have one
             // name held twice. The Id must then be set by hand, since the skipped writer would
             // have done it.
             r.Stored<TDictView>([](TDictView *view) {
                 view->_ViLgName->SetValue(QStringLiteral("TR_CUSTOMER"));
                 view->SetId(QStringLiteral("TR_CUSTOMER"));
             });
         },
         // The table's parts come before the views.
         {{"tr_customer", Used("tr_customer", "trigger")}}},
        {"a table stored through another connector over the same folder",
         [](TNamedRepository &r) {
             // The table is written by a second connection, so the first one gets no call that
             // tells it about the change and must still see the new name.
             const auto other = r.Folder.FreshConnection();
             auto table = VorantCreate<TDictTable>(other->Connector());
             // The writers are bypassed again, so the physical name and the Id they would derive
             // are given one by one.
             table->_TabLgName->SetValue(QStringLiteral("TSupplier"));
             table->_TabPhName->SetValue(QStringLiteral("SUPPLIERS"));
             table->SetId(QStringLiteral("TSupplier"));
             table->Store();
         },
         {{"tsupplier", Used("tsupplier", "table")}}},
        {"a trigger renamed in memory only",
         [](TNamedRepository &r) { r.Customer->GetDictTriggers(0)->SetTrgName(QStringLiteral("TR_CLIENT")); },
         {{"TR_CUSTOMER", free}, {"tr_client", Used("tr_client", "trigger")}}},
        {"a trigger renamed in memory, then the table let go unsaved",
         [](TNamedRepository &r) {
             r.Customer->GetDictTriggers(0)->SetTrgName(QStringLiteral("TR_CLIENT"));
             // Asking in between makes the look-up meet the unsaved name, so the answers that
             // follow prove that it is forgotten again.
             EXPECT_EQ(r.Answer(QStringLiteral("TR_CLIENT")), Used("TR_CLIENT", "trigger"));
             // Assigning an empty reference lets the table go. Its unsaved rename goes with it and
             // the stored trigger name counts again.
             r.Customer = TVorantRef<TDictTable>();
         },
         {{"tr_customer", Used("tr_customer", "trigger")}, {"TR_CLIENT", free}}},
        {"a trigger renamed in memory, then read back from its file",
         [](TNamedRepository &r) {
             r.Customer->GetDictTriggers(0)->SetTrgName(QStringLiteral("TR_CLIENT"));
             EXPECT_EQ(r.Answer(QStringLiteral("TR_CLIENT")), Used("TR_CLIENT", "trigger"));
             // Refresh replaces the values in memory with the stored ones while the table stays
             // held, so the old name must return without the object being released.
             r.Customer->Refresh();
         },
         {{"tr_customer", Used("tr_customer", "trigger")}, {"TR_CLIENT", free}}},
    };
    for (const TCase &entry : cases) {
        SCOPED_TRACE(entry.Title);
        // Each case gets a repository of its own, so names taken or freed by one cannot affect the
        // next.
        TNamedRepository repository;
        entry.Change(repository);
        for (const auto &[name, expected] : entry.Answers)
            EXPECT_EQ(repository.Answer(QLatin1String(name)), expected) << name;
    }
}

// A relation finds the table it refers to by its physical name, in any case, as it is now.
TEST_F(DictNamesTest, RelationsFindTheReferencedTableAsItIsNow)
{
    TNamedRepository repository;
    TDictRelation *relation =
        repository.Folder.AddRelation(repository.Order.Get(), QStringLiteral("FK_ORDER"), QStringLiteral("COUNTRY"));
    // The lower case spelling matches the physical name CUSTOMERS, not the class name TCustomer.
    relation->SetRelLookTab(QStringLiteral("customers"));
    repository.Customer->SetTabPhName(QStringLiteral("CLIENTS"));
    repository.Customer->Store();
    // Composed before the call that fails, with the relation's name as it stands at that point.
    const QString expected =
        Format(PvxGlobal::ERR_TABELLA_LOOKUP_REL_NON_ESISTE(), {QStringLiteral("CUSTOMERS"), relation->RelName()});
    EXPECT_EQ(MessageOf<EVorantError>([&] { relation->SetRelLookTab(QStringLiteral("CUSTOMERS")); }), expected);
    // The new physical name is found at once, in any case, and is kept as typed rather than in the
    // table's own spelling.
    relation->SetRelLookTab(QStringLiteral("Clients"));
    EXPECT_EQ(relation->RelLookTab(), QStringLiteral("Clients"));
    repository.Customer->Dispose();
    // The name was accepted a moment ago; after the disposal it must not be answered from an
    // earlier look-up.
    EXPECT_THROW(relation->SetRelLookTab(QStringLiteral("CLIENTS")), EVorantError);
}
