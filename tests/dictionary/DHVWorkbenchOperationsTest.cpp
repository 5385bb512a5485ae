// The central data module's dictionary commands over a dictionary folder: moving tables
// and fields, help ids, jumping to a class, the class of a physical name, "ID" renames,
// virtual containers, and moving objects between modules without ever losing one.

#include "DHVWorkbenchOperationsFixture.h"

#include "DictModules.h"
#include "PvxGlobalMessages.h"
#include "TDictField.h"
#include "TDictIndex.h"
#include "TDictModule.h"
#include "TDictRelation.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTrigger.h"
#include "TDictView.h"
#include "ZBVorantPresentation.h"
#include "ZBVorantXML.h"

#include "VorantMetadata.h"

#include "Exceptions.h"
#include "Format.h"
#include "VorantPersistence.h"

#include <QDirIterator>
#include <QFile>

#include <functional>

// ---------------------------------------------------------------------------------------
// Finding classes

TEST_F(WorkbenchOperationsTest, TheClassOfAPhysicalNameIgnoresCase)
{
    StoreModuleWithTables(QStringLiteral("Sales"), {QStringLiteral("TCustomer"), QStringLiteral("TOrder")});
    TdmHVWorkbench &module = OpenDictionary();
    // The two look-ups use different cases, one all lower and one all upper, so neither spelling
    // of a stored name is favoured. A name that no table has gives a string equal to QString()
    // instead of raising, unlike JumpToClass.
    EXPECT_EQ(module.GetClassName(QStringLiteral("customer")), QStringLiteral("TCustomer"));
    EXPECT_EQ(module.GetClassName(QStringLiteral("ORDER")), QStringLiteral("TOrder"));
    EXPECT_EQ(module.GetClassName(QStringLiteral("nothing")), QString());
}

TEST_F(WorkbenchOperationsTest, JumpToClassPutsBothListsOnTheClass)
{
    StoreModuleWithTables(QStringLiteral("Sales"), {QStringLiteral("TCustomer")});
    // TStore sits in a different module from TCustomer and is the second table stored in Stock.
    // The jump therefore has to move the module list and the table list together, and landing on
    // the first module would not pass.
    StoreModuleWithTables(QStringLiteral("Stock"), {QStringLiteral("TItem"), QStringLiteral("TStore")});
    TdmHVWorkbench &module = OpenDictionary();
    EXPECT_TRUE(module.JumpToClass(QStringLiteral("TStore")));
    // The assertion ends the test on a null reference, before the next line reads through it.
    ASSERT_TRUE(module.CurrentModule());
    EXPECT_EQ(module.CurrentModule()->ModName(), QStringLiteral("Stock"));
    ASSERT_TRUE(module.CurrentTable());
    EXPECT_EQ(module.CurrentTable()->TabLgName(), QStringLiteral("TStore"));
    // Jumping back starts from Stock and TStore, so the result cannot come from where the lists
    // stood when the folder was opened.
    EXPECT_TRUE(module.JumpToClass(QStringLiteral("TCustomer")));
    EXPECT_EQ(module.CurrentModule()->ModName(), QStringLiteral("Sales"));
    EXPECT_EQ(module.CurrentTable()->TabLgName(), QStringLiteral("TCustomer"));
}

TEST_F(WorkbenchOperationsTest, JumpToClassRaisesForAClassItCannotShow)
{
    StoreModuleWithTables(QStringLiteral("Sales"), {QStringLiteral("TCustomer"), QStringLiteral("TOrder")});
    TdmHVWorkbench &module = OpenDictionary();
    // The expected text is built from the same message template, then pinned as a literal two
    // lines below. That literal is English because the fixture's SetUp selects mlEnglish.
    const QString unknown = Format(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {QStringLiteral("TNothing")});
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { module.JumpToClass(QStringLiteral("TNothing")); }), unknown);
    EXPECT_EQ(unknown, QStringLiteral("Error: class \"TNothing\" not found in this dictionary"));
    // Hidden by the table filter.
    module.SetTableFilter(QStringLiteral("CUSTOMER"));
    // TOrder is stored in the dictionary, yet the error is the same as for an unknown class:
    // JumpToClass can only go to a table that the filtered list shows. A caller that needs any
    // class has to clear the filter first.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { module.JumpToClass(QStringLiteral("TOrder")); }),
              Format(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {QStringLiteral("TOrder")}));
    // The filter is still set here and TCustomer matches it, so a failed jump leaves the module
    // able to make the next one.
    EXPECT_TRUE(module.JumpToClass(QStringLiteral("TCustomer")));
}

TEST_F(WorkbenchOperationsTest, JumpToClassRaisesForAModuleTheListLacks)
{
    StoreModuleWithTables(QStringLiteral("Ghost"), {QStringLiteral("TCustomer")});
    // Removing the module's file leaves a table that names a module the list cannot show. It has
    // to happen before OpenDictionary, so that the module reads the folder without it. The file
    // carries the id GHOST in capitals although the module was named Ghost, and the assertion
    // stops the test if nothing was removed.
    ASSERT_TRUE(QFile::remove(Dictionary.FileOf(QStringLiteral("XMLModules"), QStringLiteral("TDictModule"),
                                                QStringLiteral("GHOST"))));
    TdmHVWorkbench &module = OpenDictionary();
    // The class itself is found here, so the error is about its module and quotes the module's id,
    // GHOST, not the name it was created with.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { module.JumpToClass(QStringLiteral("TCustomer")); }),
              QStringLiteral("Error: module \"GHOST\" doesn't exists in module list of this dictionary"));
}

// ---------------------------------------------------------------------------------------
// Help ids

TEST_F(WorkbenchOperationsTest, AssignIdHelpNumbersThePartsFromTheTableAndStoresIt)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    {
        auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
        table->SetModuleName(QStringLiteral("Sales"));
        // The table's help id is the base of the numbers checked below, which fit 12 * 10000 plus
        // an offset for the kind of part and its position.
        table->SetId_help(12);
        Dictionary.AddField(table.Get(), QStringLiteral("Code"), QStringLiteral("Code"));
        Dictionary.AddField(table.Get(), QStringLiteral("Name"), QStringLiteral("Name"));
        Dictionary.AddIndex(table.Get(), QStringLiteral("IX_CODE"), QStringLiteral("CODE"));
        Dictionary.AddIndex(table.Get(), QStringLiteral("IX_NAME"), QStringLiteral("NAME"));
        Dictionary.AddRelation(table.Get(), QStringLiteral("FK_ONE"), QStringLiteral("COUNTRY"));
        Dictionary.AddRelation(table.Get(), QStringLiteral("FK_TWO"), QStringLiteral("COUNTRY"));
        Dictionary.AddTrigger(table.Get(), QStringLiteral("TR_ONE"), QStringLiteral("BEGIN END"));
        table->Store();
    }
    TdmHVWorkbench &module = OpenDictionary();
    // AssignIdHelp takes no argument and works on the current record of tbTables, so the cursor
    // must be on the table first.
    GoToTable(QStringLiteral("TCustomer"));
    module.AssignIdHelp();

    // The result is kept in a local because it owns the connection as well as the object. Its
    // members are destroyed in reverse order, so the object's reference goes before the connection
    // it was read through.
    const auto stored = Fresh(QStringLiteral("TCustomer"));
    ASSERT_TRUE(stored.Object);
    // Fields count from 1: 120000 + 1 for Code and 120000 + 2 for Name.
    EXPECT_EQ(stored.Object->GetDictFields(0)->Id_help(), 120001);
    EXPECT_EQ(stored.Object->GetDictFields(1)->Id_help(), 120002);
    // Indexes count from 0 at offset 900, unlike the fields, giving 120900 and 120901.
    EXPECT_EQ(stored.Object->GetDictIndexes(0)->Id_Help(), 120900);
    EXPECT_EQ(stored.Object->GetDictIndexes(1)->Id_Help(), 120901);
    // The second relation has position 1, and 120951 is 120000 + 950 + 1. That leaves fifty
    // numbers, 900 to 949, between the first index and the first relation.
    EXPECT_EQ(stored.Object->GetDictRelations(1)->Id_Help(), 120951);
    // The first trigger gets 120000 + 9900, well above the fields, indexes and relations of the
    // same table.
    EXPECT_EQ(stored.Object->GetDictTriggers(0)->Id_Help(), 129900);
}

// ---------------------------------------------------------------------------------------
// Moving tables and fields

TEST_F(WorkbenchOperationsTest, MovingATableSwapsTheHelpIdsOfNeighbours)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    StoreTable(QStringLiteral("TAlpha"), QStringLiteral("Sales"), {}, 3);
    StoreTable(QStringLiteral("TBeta"), QStringLiteral("Sales"), {}, 5);
    TdmHVWorkbench &module = OpenDictionary();
    // With the list on Id_help, TAlpha (3) comes just before TBeta (5), so moving TAlpha down has
    // a neighbour to trade places with.
    module.SetCurrentTableIndexField(QStringLiteral("Id_help"));
    GoToTable(QStringLiteral("TAlpha"));
    // False moves down and true moves up. A table has no stored position of its own: the move
    // exchanges the two help ids, 3 and 5, and both tables must reach their files, since the
    // checks read them through fresh connections.
    module.RecordMove(false, module.tbTables);
    EXPECT_EQ(Fresh(QStringLiteral("TAlpha")).Object->Id_help(), 5);
    EXPECT_EQ(Fresh(QStringLiteral("TBeta")).Object->Id_help(), 3);
    // The move must leave the dataset of the current table's fields open.
    EXPECT_TRUE(module.tbFields->Active());
}

TEST_F(WorkbenchOperationsTest, TheFirstTableMovedUpKeepsEveryHelpId)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    StoreTable(QStringLiteral("TAlpha"), QStringLiteral("Sales"), {}, 3);
    StoreTable(QStringLiteral("TBeta"), QStringLiteral("Sales"), {}, 5);
    TdmHVWorkbench &module = OpenDictionary();
    module.SetCurrentTableIndexField(QStringLiteral("Id_help"));
    module.tbTables->First();
    ASSERT_EQ(module.CurrentTable()->TabLgName(), QStringLiteral("TAlpha"));
    // There is no record above TAlpha, so the call returns without an exception and both ids stay
    // 3 and 5. A field moved past an end raises instead.
    module.RecordMove(true, module.tbTables);
    EXPECT_EQ(Fresh(QStringLiteral("TAlpha")).Object->Id_help(), 3);
    EXPECT_EQ(Fresh(QStringLiteral("TBeta")).Object->Id_help(), 5);
}

TEST_F(WorkbenchOperationsTest, AFieldMovedDownTakesTheNextPlaceWithTheCursor)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    StoreTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"),
               {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("City")});
    TdmHVWorkbench &module = OpenDictionary();
    GoToTable(QStringLiteral("TCustomer"));
    ASSERT_TRUE(module.tbFields->Locate(QStringLiteral("FldLgName"), QStringLiteral("Name"), {}));
    // Name goes from place 2 to place 3, so Code, Name, City becomes Code, City, Name. Unlike
    // tables, fields move by changing their order within the table, which is stored at once.
    module.RecordMove(false, module.tbFields);
    EXPECT_EQ(FieldNamesOf(QStringLiteral("TCustomer")),
              QStringList({QStringLiteral("Code"), QStringLiteral("City"), QStringLiteral("Name")}));
    EXPECT_EQ(module.tbFields->FieldByName(QStringLiteral("FldLgName"))->AsString(), QStringLiteral("Name"));
    // FldNumFld counts from 1, so 3 is the last of the three fields. The cursor has followed Name
    // to its new place, which the next two calls rely on.
    EXPECT_EQ(module.tbFields->FieldByName(QStringLiteral("FldNumFld"))->AsInteger(), 3);
    // Two moves up take Name from place 3 to place 1, giving first Code, Name, City and then Name,
    // Code, City. Without the cursor following the field, the second call would move a different
    // one.
    module.RecordMove(true, module.tbFields);
    module.RecordMove(true, module.tbFields);
    EXPECT_EQ(FieldNamesOf(QStringLiteral("TCustomer")),
              QStringList({QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("City")}));
    EXPECT_EQ(module.tbFields->FieldByName(QStringLiteral("FldLgName"))->AsString(), QStringLiteral("Name"));
}

TEST_F(WorkbenchOperationsTest, AFieldMovedPastAnEndRaisesBeforeAnythingIsStored)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    StoreTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"), {QStringLiteral("Code"), QStringLiteral("Name")});
    const QString file = QStringLiteral("XMLClasses/TDictTable.TCustomer.1.xml");
    const QByteArray before = Dictionary.ReadFile(file);
    // Without this check, a wrong path could give two empty results that compare equal at the end
    // and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    TdmHVWorkbench &module = OpenDictionary();
    GoToTable(QStringLiteral("TCustomer"));
    ASSERT_TRUE(module.tbFields->Locate(QStringLiteral("FldLgName"), QStringLiteral("Name"), {}));
    // Place 2 is the last of two fields, so the move down has nowhere to go.
    ASSERT_EQ(module.tbFields->FieldByName(QStringLiteral("FldNumFld"))->AsInteger(), 2);
    EXPECT_ANY_THROW(module.RecordMove(false, module.tbFields));
    // The first failure must leave the dataset usable, because the cursor now goes to Code to try
    // the other end.
    module.tbFields->First();
    EXPECT_ANY_THROW(module.RecordMove(true, module.tbFields));
    // The whole file is compared byte for byte, so neither failed move may have stored a changed
    // order or rewritten the table differently.
    EXPECT_EQ(Dictionary.ReadFile(file), before);
}

TEST_F(WorkbenchOperationsTest, RecordMoveOfAnotherDataSetDoesNothing)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    StoreTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"), {QStringLiteral("Code")});
    TdmHVWorkbench &module = OpenDictionary();
    const QStringList before = FilesUnderRoot();
    // RecordMove acts on tbTables and tbFields in the cases above; for tbModels it must return
    // quietly. The comparison is of paths under the root, so no file may appear or disappear.
    module.RecordMove(true, module.tbModels);
    EXPECT_EQ(FilesUnderRoot(), before);
}

// ---------------------------------------------------------------------------------------
// Renames and kinds

namespace {

// Tables made through the open module's connection, where the look-ups are seeded.
class VirtualContainersTest : public WorkbenchOperationsTest
{
protected:
    // A table with a container field of the kind (none for an empty id).
    void StoreContainerTable(TdmHVWorkbench &module, const QString &className, const QString &description,
                             const QString &kindId)
    {
        auto table = VorantCreate<TDictTable>(module.vcDictXML);
        table->SetTabLgName(className);
        table->SetDescription(description);
        table->SetModuleName(QStringLiteral("Sales"));
        // The table takes over the new field's reference.
        TDictField *field = VorantCreate<TDictField>(module.vcDictXML).Detach();
        field->SetFldLgName(QStringLiteral("Lines"));
        field->SetFldPhName(QStringLiteral("LINES"));
        field->SetDescription(QStringLiteral("Lines"));
        table->AddDictField(field);
        field->SetFldType(VorantRetrieve<TDictFieldType>(QStringLiteral("29"), false, false, module.vcDictXML).Get());
        // An empty id skips SetFldKind altogether, which is how a container without an explicit
        // kind is stored.
        if (!kindId.isEmpty())
            field->SetFldKind(
                VorantRetrieve<TDictFieldKind>(kindId, false, false, module.vcDictXML).Get());
        table->Store();
    }
    // A table whose fields are strings of the read and write kind.
    void StoreStringTable(TdmHVWorkbench &module, const QString &className, const QStringList &fields)
    {
        auto table = VorantCreate<TDictTable>(module.vcDictXML);
        table->SetTabLgName(className);
        table->SetModuleName(QStringLiteral("Sales"));
        for (int i = 0; i < fields.size(); ++i) {
            // The table takes over the new field's reference.
        TDictField *field = VorantCreate<TDictField>(module.vcDictXML).Detach();
            field->SetFldLgName(fields[i]);
            // The physical names come from the position, F0, F1 and so on, so logical names that
            // differ only in case, such as id and Id, still get different physical names.
            field->SetFldPhName(QStringLiteral("F%1").arg(i));
            field->SetDescription(fields[i]);
            field->SetFldLen(10);
            table->AddDictField(field);
            field->SetFldType(VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, module.vcDictXML).Get());
            field->SetFldKind(VorantRetrieve<TDictFieldKind>(QStringLiteral("0"), false, false, module.vcDictXML).Get());
        }
        table->Store();
    }
    // The settings reach the folder only if this is the first open of the case, because
    // OpenDictionary writes HVWorkbench.ini only when there is none. The module Sales is stored
    // beforehand, as the tables made later name it.
    TdmHVWorkbench &OpenWithoutRootClass()
    {
        Dictionary.NewModule(QStringLiteral("Sales"))->Store();
        return OpenDictionary({QStringLiteral("[SENDRIX]"), QStringLiteral("NAME=Test"), QStringLiteral("[DBUpgrade]"),
                               QStringLiteral("VorantObjectSupport=0")});
    }
    QString KindOf(const QString &className)
    {
        const auto table = Fresh(className);
        TDictFieldKind *kind = table.Object->GetDictFields(0)->FldKind();
        return kind ? kind->Id() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(VirtualContainersTest, AggiornaIdpropertyRenamesOnlyUpperCaseID)
{
    TdmHVWorkbench &module = OpenWithoutRootClass();
    StoreStringTable(module, QStringLiteral("TCustomer"), {QStringLiteral("Code"), QStringLiteral("ID")});
    StoreStringTable(module, QStringLiteral("TOrder"), {QStringLiteral("id"), QStringLiteral("Id")});
    // Both tables were stored after the folder was opened. The refresh and the reopening of
    // tbTables come before GoToTable, which can only locate records the list has loaded.
    module.RefreshData();
    module.tbTables->Close();
    module.tbTables->Open();
    GoToTable(QStringLiteral("TCustomer"));
    module.AggiornaIdproperty();
    EXPECT_EQ(FieldNamesOf(QStringLiteral("TCustomer")), QStringList({QStringLiteral("Code"), QStringLiteral("Id")}));
    // The bytes are taken before the command runs on TOrder, whose fields are id and Id. Neither
    // is exactly ID, so the file must come out identical.
    const QByteArray otherFile = Dictionary.ReadFile(QStringLiteral("XMLClasses/TDictTable.TOrder.1.xml"));
    GoToTable(QStringLiteral("TOrder"));
    module.AggiornaIdproperty();
    EXPECT_EQ(FieldNamesOf(QStringLiteral("TOrder")), QStringList({QStringLiteral("id"), QStringLiteral("Id")}));
    EXPECT_EQ(Dictionary.ReadFile(QStringLiteral("XMLClasses/TDictTable.TOrder.1.xml")), otherFile);
}

TEST_F(VirtualContainersTest, ReadAndWriteContainersBecomeReadOnly)
{
    TdmHVWorkbench &module = OpenWithoutRootClass();
    // The tables are stored in the order B, A, C of their descriptions, while the progress below
    // is expected as A, B, C. The three start from a read and write kind, no kind, and the
    // read-only kind.
    StoreContainerTable(module, QStringLiteral("TOrder"), QStringLiteral("B orders"), QStringLiteral("0"));
    StoreContainerTable(module, QStringLiteral("TInvoice"), QStringLiteral("A invoices"), QString());
    StoreContainerTable(module, QStringLiteral("TStock"), QStringLiteral("C stock"), QStringLiteral("1"));

    QStringList progress;
    // The callback is called once per table with a step of 1, and returning true lets the run go
    // on to the next table.
    EXPECT_TRUE(module.UpdateContainersToVirtual([&](const QString &text, int step) {
        EXPECT_EQ(step, 1);
        progress << text;
        return true;
    }));
    // STOCK is reported too although its container is already read-only, so progress counts the
    // tables visited, not the ones changed.
    EXPECT_EQ(progress, QStringList({QStringLiteral("Update of table \"INVOICE\""),
                                     QStringLiteral("Update of table \"ORDER\""),
                                     QStringLiteral("Update of table \"STOCK\"")}));
    EXPECT_EQ(KindOf(QStringLiteral("TOrder")), QStringLiteral("1"));
    EXPECT_EQ(KindOf(QStringLiteral("TStock")), QStringLiteral("1"));
    // The model gives a container stored without a kind the read and write one.
    EXPECT_EQ(KindOf(QStringLiteral("TInvoice")), QStringLiteral("1"));
}

TEST_F(VirtualContainersTest, AStopAnswerReturnsFalseBeforeTheTable)
{
    TdmHVWorkbench &module = OpenWithoutRootClass();
    StoreContainerTable(module, QStringLiteral("TOrder"), QStringLiteral("Orders"), QStringLiteral("0"));
    int calls = 0;
    // Answering false to the first call ends the run with a false result. The callback is asked
    // before the table is touched, so the kind is still "0" and no second call is made.
    EXPECT_FALSE(module.UpdateContainersToVirtual([&](const QString &, int) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(KindOf(QStringLiteral("TOrder")), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------
// Moving objects between modules

namespace {

// View vOrders in module A (no repository path) and module B under "Sales/".
class ModuleMoveTest : public WorkbenchOperationsTest
{
protected:
    // The base SetUp runs first because it initialises the library and the language before any
    // dictionary object is made. The view is stored through the folder's own connection, so the
    // central module finds it when it opens.
    void SetUp() override
    {
        WorkbenchOperationsTest::SetUp();
        Dictionary.NewModule(QStringLiteral("A"))->Store();
        auto target = Dictionary.NewModule(QStringLiteral("B"));
        // The path is put directly in front of the storage folder, so its trailing slash matters:
        // "Sales/" + "XMLViews/..." gives the file SalesViewFile names.
        target->SetRepositoryPath(QStringLiteral("Sales/"));
        target->Store();
        auto view = VorantCreate<TDictView>(Dictionary.Connector());
        view->SetViLgName(QStringLiteral("vOrders"));
        view->SetDescription(QStringLiteral("Orders"));
        view->SetModuleName(QStringLiteral("A"));
        view->Store();
    }
    TdmHVWorkbench &OpenOnView()
    {
        TdmHVWorkbench &module = OpenDictionary();
        // This is an EXPECT because the ASSERT macros return without a value and so cannot be used
        // in a function that returns a reference.
        EXPECT_TRUE(module.tbViews->Locate(QStringLiteral("ViLgName"), QStringLiteral("vOrders"), {}));
        return module;
    }
    QString RootViewFile() { return Dictionary.Root() + QStringLiteral("XMLViews/TDictView.vOrders.1.xml"); }
    QString SalesViewFile() { return Dictionary.Root() + QStringLiteral("Sales/XMLViews/TDictView.vOrders.1.xml"); }
};

} // namespace

TEST_F(ModuleMoveTest, AViewMovesWithItsIdIntoTheRepositoryPath)
{
    TdmHVWorkbench &module = OpenOnView();
    module.ChangeModuleOfCurrentViste(QStringLiteral("B"));
    EXPECT_TRUE(QFileInfo::exists(SalesViewFile()));
    EXPECT_FALSE(QFileInfo::exists(RootViewFile()));
    // An empty list means that A was read and has no members. A module that could not be read
    // would give "<no module>" and fail.
    EXPECT_EQ(MembersOf(QStringLiteral("A")), QStringList());
    EXPECT_EQ(MembersOf(QStringLiteral("B")), QStringList{QStringLiteral("TDictView vOrders")});
    const auto fresh = Dictionary.FreshConnection();
    // A new connection does not know B's folder. The extra folder is registered and the storage
    // handler set before the retrieval, so that the view is looked for under Sales/ and not just
    // under the root.
    fresh->Accessor()->RegisterExtraFolder(QStringLiteral("Sales/"));
    fresh->Accessor()->XMLStorageInfo = [&](const QString &className, const QString &objectId, QString &storage) {
        GetModuleStorageFolder(fresh->Connector(), className, objectId, storage);
    };
    const auto view = VorantRetrieve<TDictView>(QStringLiteral("vOrders"), false, false, fresh->Connector());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->ModuleName(), QStringLiteral("B"));
    EXPECT_EQ(view->Id(), QStringLiteral("vOrders"));
    // The open module must also end on the moved view, with the same id and the new module name,
    // without the caller locating it again.
    ASSERT_TRUE(module.CurrentView());
    EXPECT_EQ(module.CurrentView()->Id(), QStringLiteral("vOrders"));
    EXPECT_EQ(module.CurrentView()->ModuleName(), QStringLiteral("B"));
}

TEST_F(ModuleMoveTest, ATableMovesWithItsFieldsAndIndexes)
{
    {
        auto table = Dictionary.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
        table->SetModuleName(QStringLiteral("A"));
        table->Store();
    }
    // Taken before the move, so the number of times TDictField occurs in the file can be compared
    // afterwards: a field lost or written twice on the way would change the count.
    const QByteArray before = Dictionary.ReadFile(QStringLiteral("XMLClasses/TDictTable.TCustomer.1.xml"));
    TdmHVWorkbench &module = OpenDictionary();
    GoToTable(QStringLiteral("TCustomer"));
    module.ChangeModuleOfCurrentTable(QStringLiteral("B"));
    EXPECT_FALSE(QFileInfo::exists(Dictionary.Root() + QStringLiteral("XMLClasses/TDictTable.TCustomer.1.xml")));
    const QByteArray after = Dictionary.ReadFile(QStringLiteral("Sales/XMLClasses/TDictTable.TCustomer.1.xml"));
    ASSERT_FALSE(after.isEmpty());
    EXPECT_TRUE(after.contains("IX_CUSTOMER"));
    EXPECT_TRUE(after.contains("CODE"));
    EXPECT_EQ(QString::fromUtf8(after).count(QStringLiteral("TDictField")),
              QString::fromUtf8(before).count(QStringLiteral("TDictField")));
    EXPECT_EQ(MembersOf(QStringLiteral("B")), QStringList{QStringLiteral("TDictTable TCustomer")});
    // The view stored by SetUp stays in A, so moving the table takes only its own entry out of the
    // member list.
    EXPECT_EQ(MembersOf(QStringLiteral("A")), QStringList{QStringLiteral("TDictView vOrders")});
}

TEST_F(ModuleMoveTest, AMissingModuleRaisesBeforeAnythingChanges)
{
    TdmHVWorkbench &module = OpenOnView();
    const QStringList files = FilesUnderRoot();
    // The message has the wording JumpToClass uses, but the exception here is an EDictionaryError,
    // not an EDatabaseError.
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { module.ChangeModuleOfCurrentViste(QStringLiteral("X")); }),
              QStringLiteral("Error: module \"X\" doesn't exists in module list of this dictionary"));
    // The target module is checked before any writing starts, so the files and the member lists of
    // both modules are as they were.
    EXPECT_EQ(FilesUnderRoot(), files);
    EXPECT_EQ(MembersOf(QStringLiteral("A")), QStringList{QStringLiteral("TDictView vOrders")});
    EXPECT_EQ(MembersOf(QStringLiteral("B")), QStringList());
}

TEST_F(ModuleMoveTest, AFailedWriteLeavesTheViewWhereItWas)
{
    TdmHVWorkbench &module = OpenOnView();
    const QByteArray before = Dictionary.ReadFile(QStringLiteral("XMLViews/TDictView.vOrders.1.xml"));
    // Every other file is written as usual, by the accessor itself with the handler unset.
    TXMLFileSaveEvent failViews;
    // Returning false for a view's file makes that write fail, while the module files can still be
    // written. So the move fails partway and has to put back what it changed.
    failViews = [&](TVorantObject *object, const QString &fileName) {
        if (fileName.contains(QStringLiteral("TDictView")))
            return false;
        // The handler is unset around the accessor's own write, which would otherwise call it
        // again without end. The installed handler is just a wrapper, so replacing it leaves the
        // running code, held in failViews, in place.
        module.faDictXML->OnCustomSaveToXMLFile = nullptr;
        int updateCount = 1;
        const bool saved =
            module.faDictXML->WriteVorantObject(object, object->Metadata()->TableName(), updateCount);
        module.faDictXML->OnCustomSaveToXMLFile = [&](TVorantObject *o, const QString &f) { return failViews(o, f); };
        return saved;
    };
    module.faDictXML->OnCustomSaveToXMLFile = [&](TVorantObject *o, const QString &f) { return failViews(o, f); };
    EXPECT_ANY_THROW(module.ChangeModuleOfCurrentViste(QStringLiteral("B")));
    // The old file keeps its bytes and there is no file under Sales/. Both member lists must also
    // read as before, including any that had been written by the time the view failed.
    EXPECT_EQ(Dictionary.ReadFile(QStringLiteral("XMLViews/TDictView.vOrders.1.xml")), before);
    EXPECT_FALSE(QFileInfo::exists(SalesViewFile()));
    EXPECT_EQ(MembersOf(QStringLiteral("A")), QStringList{QStringLiteral("TDictView vOrders")});
    EXPECT_EQ(MembersOf(QStringLiteral("B")), QStringList());
    const auto view = Fresh<TDictView>(QStringLiteral("vOrders"));
    ASSERT_TRUE(view.Object);
    EXPECT_EQ(view.Object->GetDescription(), QStringLiteral("Orders"));
    EXPECT_EQ(view.Object->ModuleName(), QStringLiteral("A"));
}

namespace {

// One object of each kind the module lists, moved from A into B. Tables, views and
// procedures land under B's repository path; scripts always stay under the root.
struct TMoveCase
{
    const char *Kind;
    // The class name is used both in the stored file's name and in the "class id" entries that
    // MembersOf returns.
    const char *ListedClass;
    bool UnderRepositoryPath;
    // Creates the object in module A before the folder is opened. It does nothing for the view,
    // which SetUp has already stored.
    std::function<void(TVorantConnector *)> Store;
    std::function<void(TdmHVWorkbench &)> Move;
    // The list whose current record the move command acts on. The pointer is fetched again for
    // each case, as the module is replaced between cases.
    std::function<TZBVorantSelector *(TdmHVWorkbench &)> List;
};

// Finds the path ending in "/class.id.1.xml", whatever folder it is in. The leading slash makes
// the class name match from its start. If no path matches, the result is the text "<no file>",
// which shows up in a failed comparison.
QString StoredFileOf(const QStringList &files, const QString &className, const QString &id)
{
    for (const QString &file : files)
        if (file.endsWith(QStringLiteral("/%1.%2.1.xml").arg(className, id)))
            return file;
    return QStringLiteral("<no file>");
}

} // namespace

TEST_F(ModuleMoveTest, ProceduresScriptsViewsAndTablesMoveAlike)
{
    const TMoveCase cases[] = {
        {"view", "TDictView", true, [](TVorantConnector *) {},
         [](TdmHVWorkbench &m) { m.ChangeModuleOfCurrentViste(QStringLiteral("B")); },
         [](TdmHVWorkbench &m) { return m.tbViews; }},
        {"procedure", "TDictStoredProc", true,
         [](TVorantConnector *connector) {
             auto procedure = VorantCreate<TDictStoredProc>(connector);
             procedure->SetSpLgName(QStringLiteral("SP_TOTALS"));
             procedure->SetDescription(QStringLiteral("Totals"));
             procedure->SetModuleName(QStringLiteral("A"));
             procedure->Store();
         },
         [](TdmHVWorkbench &m) { m.ChangeModuleOfCurrentProcedure(QStringLiteral("B")); },
         [](TdmHVWorkbench &m) { return m.tbStoredProc; }},
        {"script", "TDictScript", false,
         [](TVorantConnector *connector) {
             auto script = VorantCreate<TDictScript>(connector);
             script->SetScLgName(QStringLiteral("SC_FILL"));
             script->SetDescription(QStringLiteral("Fill"));
             script->SetModuleName(QStringLiteral("A"));
             script->Store();
         },
         [](TdmHVWorkbench &m) { m.ChangeModuleOfCurrentScripts(QStringLiteral("B")); },
         [](TdmHVWorkbench &m) { return m.tbScripts; }},
        {"table", "TDictTable", true,
         [](TVorantConnector *connector) {
             auto table = VorantCreate<TDictTable>(connector);
             // The name and the id are both set to TCustomer explicitly, so the file name and the
             // member entry carry that id.
             table->_TabLgName->SetValue(QStringLiteral("TCustomer"));
             table->SetId(QStringLiteral("TCustomer"));
             table->SetTabPhName(QStringLiteral("CUSTOMERS"));
             table->SetModuleName(QStringLiteral("A"));
             table->Store();
         },
         [](TdmHVWorkbench &m) { m.ChangeModuleOfCurrentTable(QStringLiteral("B")); },
         [](TdmHVWorkbench &m) { return m.tbTables; }},
    };
    for (const TMoveCase &item : cases) {
        SCOPED_TRACE(item.Kind);
        // The object has to be stored before the folder is opened, so that the new module's list
        // contains it. Objects moved by earlier cases stay in B, but each case uses a different
        // class and list.
        item.Store(Dictionary.Connector());
        TdmHVWorkbench &module = OpenDictionary();
        TZBVorantSelector *list = item.List(module);
        ASSERT_TRUE(list->Active());
        ASSERT_FALSE(list->IsEmpty());
        list->First();
        const QString className = QString::fromLatin1(item.ListedClass);
        // The id is read from the record because the procedure and the script are given a name but
        // no explicit id.
        const QString id = list->FieldByName(QStringLiteral("Id"))->AsString();
        const QString oldFile = StoredFileOf(FilesUnderRoot(), className, id);
        ASSERT_FALSE(oldFile.startsWith(QStringLiteral("Sales/"))) << oldFile.toStdString();
        ASSERT_TRUE(MembersOf(QStringLiteral("A")).contains(className + QLatin1Char(' ') + id));

        item.Move(module);
        const QStringList after = FilesUnderRoot();

        // For the view, XMLViews/TDictView.vOrders.1.xml becomes
        // Sales/XMLViews/TDictView.vOrders.1.xml. A script keeps its path, and only its module
        // changes.
        const QString newFile = item.UnderRepositoryPath ? QStringLiteral("Sales/") + oldFile : oldFile;
        EXPECT_EQ(StoredFileOf(after, className, id), newFile);
        // The dots around the id match it as a whole part of the file name. Exactly one hit means
        // that no copy was left at the old place.
        EXPECT_EQ(after.filter(QStringLiteral(".%1.").arg(id)).size(), 1);
        EXPECT_FALSE(MembersOf(QStringLiteral("A")).contains(className + QLatin1Char(' ') + id));
        EXPECT_TRUE(MembersOf(QStringLiteral("B")).contains(className + QLatin1Char(' ') + id));
        EXPECT_EQ(list->FieldByName(QStringLiteral("Id"))->AsString(), id);
        EXPECT_EQ(list->FieldByName(QStringLiteral("ModuleName"))->AsString(), QStringLiteral("B"));
        // Dropping the module makes the next OpenDictionary create a new one, which reads the
        // folder afresh with the next case's object in it.
        Module.reset();
    }
}
