// Modules and their members: the member list kept in step with stores, renames and
// deletes, repository paths that move members' files into a sub-folder (and refuse paths
// that leave the root), and the scripts' types, objects, names and help ids.

#include "DictModelFixture.h"

#include "DictModules.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictView.h"

#include "FilePaths.h"
#include "TestSupport.h"
#include "VorantConnector.h"

#include <QDirIterator>
#include <QFile>

namespace {

// The files below the folder as sorted paths relative to it. The folder has to end in a slash, as
// Root() does, or each path would start with one. Sorting is needed because the iterator promises
// no order, and the tests compare whole lists. A folder without files gives an empty list.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(folder.size()));
    files.sort();
    return files;
}

// The members a module lists, as "class id", read from a fresh connection.
QStringList MembersOf(TDictionaryFolder &dictionary, const QString &moduleId)
{
    // A separate connection reads what was really stored, not objects the test's own connector may
    // still hold. It is declared before the module so that it outlives it.
    const auto fresh = dictionary.FreshConnection();
    const auto module = VorantRetrieve<TDictModule>(moduleId, false, false, fresh->Connector());
    // A module that cannot be found yields the single text "<no module>", so a test can tell that
    // apart from a module with an empty list.
    QStringList members;
    if (!module)
        return {QStringLiteral("<no module>")};
    // An entry keeps the member's class name in its description and the member's id in its own id,
    // giving for example "TDictTable TCustomer".
    for (int i = 0; i < module->DictClassListCount(); ++i)
        members << module->GetDictClassList(i)->GetDescription() + QLatin1Char(' ') + module->GetDictClassList(i)->Id();
    return members;
}

// The objects of the class, each read.
int CountOf(TVorantConnector *connector, const QString &className)
{
    // The class name goes into the command as it is, so callers have to pass the name of a class.
    std::unique_ptr<TVorantQuery> query(connector->CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM ") + className);
    query->Open();
    int count = 0;
    // Asking for each object makes the query really fetch it. One that comes back null is not
    // counted, so the result can be lower than ObjectCount().
    for (int i = 0; i < query->ObjectCount(); ++i)
        count += query->Objects(i) ? 1 : 0;
    return count;
}

// Every file name the accessor builds asks the modules for the repository path.
void RouteThroughModules(TZBXMLFilesAccessor *accessor, TVorantConnector *connector)
{
    // The storage argument works both ways: it comes in as the default folder and leaves changed
    // if a module moves the object. The hook belongs to one accessor, so each fresh connection
    // needs a call of its own. The connector is captured as a bare pointer and has to live as long
    // as the hook may be called.
    accessor->XMLStorageInfo = [connector](const QString &className, const QString &objectId, QString &storage) {
        GetModuleStorageFolder(connector, className, objectId, storage);
    };
}

// Adds to the dictionary fixture a fixed language, storage routed through the modules, and helpers
// that build the members. The Stored helpers write the object before returning it; NewScript
// leaves storing to the test.
class DictModulesTest : public DictModelTest
{
protected:
    DictModulesTest()
    {
        // The tests compare whole English messages, so the language is fixed first. The base
        // fixture has already started the translation engine by the time this body runs.
        SetCurrentLanguage(mlEnglish);
        RouteThroughModules(Dictionary.Accessor(), Dictionary.Connector());
    }

    // The module's id is its name in upper case: "Sales" is found again as "SALES". Store() also
    // checks the repository path and raises when the path leaves the root.
    TVorantRef<TDictModule> StoredModule(const QString &name, const QString &repositoryPath = QString())
    {
        auto module = Dictionary.NewModule(name);
        module->SetRepositoryPath(repositoryPath);
        module->Store();
        return module;
    }
    TVorantRef<TDictTable> StoredTable(const QString &className, const QString &moduleName)
    {
        // The second name is the class name without its first letter, so "TCustomer" gives
        // "Customer".
        auto table = Dictionary.NewTable(className, className.mid(1));
        table->SetModuleName(moduleName);
        table->Store();
        return table;
    }
    TVorantRef<TDictView> StoredView(const QString &name, const QString &moduleName)
    {
        // The name doubles as the description. Storing with a module name also enters the view in
        // that module's list, so the module has to be stored beforehand.
        auto view = VorantCreate<TDictView>(Dictionary.Connector());
        view->SetViLgName(name);
        view->SetDescription(name);
        view->SetModuleName(moduleName);
        view->Store();
        return view;
    }
    TVorantRef<TDictStoredProc> StoredProc(const QString &name, const QString &moduleName)
    {
        auto procedure = VorantCreate<TDictStoredProc>(Dictionary.Connector());
        procedure->SetSpLgName(name);
        procedure->SetDescription(name);
        procedure->SetModuleName(moduleName);
        procedure->Store();
        return procedure;
    }
    TVorantRef<TDictScript> NewScript(const QString &name)
    {
        // Creation already gives the script its help id, based on the scripts stored so far. The
        // moment at which this is called therefore matters to the help id test.
        auto script = VorantCreate<TDictScript>(Dictionary.Connector());
        script->SetScLgName(name);
        script->SetDescription(name);
        return script;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Membership

TEST_F(DictModulesTest, AStoredTableJoinsItsModuleOnce)
{
    // The module is stored as "Sales" and the table asks for "sales". Both end up as SALES, so the
    // spelling of the case does not decide whether the member finds its module.
    StoredModule(QStringLiteral("Sales"));
    auto table = StoredTable(QStringLiteral("TCustomer"), QStringLiteral("sales"));
    EXPECT_EQ(table->ModuleName(), QStringLiteral("SALES"));
    EXPECT_EQ(MembersOf(Dictionary, QStringLiteral("SALES")), QStringList{QStringLiteral("TDictTable TCustomer")});
    table->SetDescription(QStringLiteral("Customers"));
    // Storing again after an unrelated change must leave one entry; an entry added at each store
    // would show up here as a second, equal line.
    table->Store();
    EXPECT_EQ(MembersOf(Dictionary, QStringLiteral("SALES")), QStringList{QStringLiteral("TDictTable TCustomer")});
}

TEST_F(DictModulesTest, ARenamedViewReplacesItsEntry)
{
    StoredModule(QStringLiteral("Sales"));
    auto view = StoredView(QStringLiteral("vOrders"), QStringLiteral("Sales"));
    // The new name takes effect when the view is stored. The single entry expected afterwards
    // proves both halves: the old name is gone and the new one is in.
    view->SetViLgName(QStringLiteral("vSales"));
    view->Store();
    EXPECT_EQ(MembersOf(Dictionary, QStringLiteral("SALES")), QStringList{QStringLiteral("TDictView vSales")});
}

TEST_F(DictModulesTest, ADeletedMemberLeavesItsModule)
{
    StoredModule(QStringLiteral("Sales"));
    auto table = StoredTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"));
    // A second member that stays, so the test shows that just the deleted table's entry goes and
    // not the module's whole list.
    StoredProc(QStringLiteral("SP_TOTALS"), QStringLiteral("Sales"));
    table->Dispose();
    EXPECT_EQ(MembersOf(Dictionary, QStringLiteral("SALES")), QStringList{QStringLiteral("TDictStoredProc SP_TOTALS")});
    EXPECT_FALSE(QFile::exists(Dictionary.FileOf(QStringLiteral("XMLClasses"), QStringLiteral("TDictTable"),
                                                 QStringLiteral("TCustomer"))));
}

// The module is looked up before anything is written or removed. That order is what keeps the
// files unchanged when the lookup fails.
TEST_F(DictModulesTest, AnUnknownModuleRefusesStoreAndDeleteAndTouchesNoFile)
{
    // Storing and deleting both have to raise this text, which carries the module's name as the
    // table holds it.
    const QString expected = QStringLiteral("Error: module \"X\" doesn't exists in module list of this dictionary");
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"));
    table->SetModuleName(QStringLiteral("X"));
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { table->Store(); }), expected);
    EXPECT_EQ(FilesUnder(Dictionary.Root()), QStringList());

    // A member whose module has gone cannot be deleted either.
    auto module = StoredModule(QStringLiteral("X"));
    // The same table object that was refused can be stored once its module exists, so the failed
    // attempt left it usable.
    table->Store();
    // Deleting the module goes through although the table is still stored. The table keeps the
    // module's name, which now leads nowhere.
    module->Dispose();
    const QStringList before = FilesUnder(Dictionary.Root());
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { table->Dispose(); }), expected);
    EXPECT_EQ(FilesUnder(Dictionary.Root()), before);
    EXPECT_TRUE(before.contains(QStringLiteral("XMLClasses/TDictTable.TCustomer.1.xml")));
}

TEST_F(DictModulesTest, AnObjectWithoutModuleIsAMemberOfNone)
{
    auto table = StoredTable(QStringLiteral("TCustomer"), QString());
    // The list holds the table's file alone, so no module file was created on the way. Deleting
    // also works, because without a module name there is no lookup that could fail.
    EXPECT_EQ(FilesUnder(Dictionary.Root()), QStringList{QStringLiteral("XMLClasses/TDictTable.TCustomer.1.xml")});
    EXPECT_NO_THROW(table->Dispose());
}

TEST_F(DictModulesTest, CleaningRemovesEntriesOfMembersDeletedOutside)
{
    StoredModule(QStringLiteral("Sales"));
    StoredTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"));
    StoredTable(QStringLiteral("TAgent"), QStringLiteral("Sales"));
    // Removes the file directly, so the module is not told and its entry for TCustomer stays
    // behind.
    ASSERT_TRUE(QFile::remove(
        Dictionary.FileOf(QStringLiteral("XMLClasses"), QStringLiteral("TDictTable"), QStringLiteral("TCustomer"))));
    const auto fresh = Dictionary.FreshConnection();
    const auto module = VorantRetrieve<TDictModule>(QStringLiteral("SALES"), false, false, fresh->Connector());
    // Reading a module does not check its entries: both are still listed, including the one whose
    // file is gone.
    ASSERT_EQ(module->DictClassListCount(), 2);
    // The result says whether anything was removed. The first call drops TCustomer and gives true;
    // the second finds nothing left to drop and gives false.
    EXPECT_TRUE(module->CleanDictClassList());
    EXPECT_EQ(module->DictClassListCount(), 1);
    EXPECT_EQ(module->GetDictClassList(0)->Id(), QStringLiteral("TAgent"));
    EXPECT_FALSE(module->CleanDictClassList());
    EXPECT_TRUE(module->GetDictClassList(0)->ObjectExists());
}

// A class name that is not registered leads to null and false, not to an error, so a list holding
// such an entry can still be walked.
TEST_F(DictModulesTest, AnIdentifierOfAnUnregisteredClassFindsNothing)
{
    auto identifier = VorantCreate<TDictObjectIdentifier>(Dictionary.Connector());
    identifier->SetDescription(QStringLiteral("TNoSuchClass"));
    identifier->SetId(QStringLiteral("X"));
    EXPECT_EQ(identifier->RetrieveObject(), nullptr);
    EXPECT_FALSE(identifier->ObjectExists());
}

// ---------------------------------------------------------------------------------------
// Repository paths

TEST_F(DictModulesTest, ARepositoryPathHoldsTablesViewsAndProceduresOnly)
{
    // The trailing backslash here and its absence in the next path have to make no difference.
    // Both turn into forward slashes: "Area\\Stock" places TItem under Area/Stock/XMLClasses.
    StoredModule(QStringLiteral("Sales"), QStringLiteral("Sales\\"));
    // Without trailing delimiter, two levels deep.
    StoredModule(QStringLiteral("Stock"), QStringLiteral("Area\\Stock"));
    StoredTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"));
    StoredTable(QStringLiteral("TItem"), QStringLiteral("Stock"));
    StoredTable(QStringLiteral("TCountry"), QString());
    StoredView(QStringLiteral("vOrders"), QStringLiteral("Sales"));
    StoredProc(QStringLiteral("SP_TOTALS"), QStringLiteral("Sales"));
    auto script = NewScript(QStringLiteral("SC_SETUP"));
    // The script names the same module, yet its file is expected in the plain XMLScripts folder
    // below. The same goes for the module files, which stay in XMLModules.
    script->SetModuleName(QStringLiteral("Sales"));
    script->Store();
    // Joined into one text so that a failure prints both complete lists. The expected paths have
    // to stand in the sorted order FilesUnder gives.
    EXPECT_EQ(FilesUnder(Dictionary.Root()).join(QLatin1Char(' ')),
              (QStringList{QStringLiteral("Area/Stock/XMLClasses/TDictTable.TItem.1.xml"),
                           QStringLiteral("Sales/XMLClasses/TDictTable.TCustomer.1.xml"),
                           QStringLiteral("Sales/XMLStoredProc/TDictStoredProc.SP_TOTALS.1.xml"),
                           QStringLiteral("Sales/XMLViews/TDictView.vOrders.1.xml"),
                           QStringLiteral("XMLClasses/TDictTable.TCountry.1.xml"),
                           QStringLiteral("XMLModules/TDictModule.SALES.1.xml"),
                           QStringLiteral("XMLModules/TDictModule.STOCK.1.xml"),
                           QStringLiteral("XMLScripts/TDictScript.SC_SETUP.1.xml")})
                  .join(QLatin1Char(' ')));

    // A fresh connection lists them once it has read the modules.
    const auto fresh = Dictionary.FreshConnection();
    // The fresh accessor starts without the hook, so it is routed before the first query. The
    // modules are then counted ahead of the tables, since their repository paths tell where to
    // look.
    RouteThroughModules(fresh->Accessor(), fresh->Connector());
    EXPECT_EQ(CountOf(fresh->Connector(), QStringLiteral("TDictModule")), 2);
    // The three tables lie in three folders: TCustomer under Sales, TItem under Area/Stock and
    // TCountry in the default one.
    EXPECT_EQ(CountOf(fresh->Connector(), QStringLiteral("TDictTable")), 3);
    EXPECT_EQ(ViewCount(fresh->Connector()), 1);
    EXPECT_EQ(StoredProcCount(fresh->Connector()), 1);
    EXPECT_EQ(ScriptCount(fresh->Connector()), 1);
    const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, fresh->Connector());
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->ModuleName(), QStringLiteral("SALES"));
}

// Covers a path to the parent, an absolute path, and one that goes down a level and then up two:
// "a\\..\\..\\x" ends beside the root although it starts inside it.
TEST_F(DictModulesTest, ARepositoryPathLeavingTheRootIsRefused)
{
    StoredModule(QStringLiteral("Sales"));
    const QStringList before = FilesUnder(Dictionary.Root());
    for (const QString &path : {QStringLiteral("../x"), QStringLiteral("/tmp/x"), QStringLiteral("a\\..\\..\\x")}) {
        // Each path gets a new module, so a refusal of one cannot influence the next.
        auto module = Dictionary.NewModule(QStringLiteral("Stock"));
        module->SetRepositoryPath(path);
        // Just the start of the message is compared, since the text after the quote depends on the
        // path. Validation alone already raises, before any attempt to store.
        EXPECT_TRUE(MessageOf<EVorantError>([&] { module->ValidateValues(); })
                        .startsWith(QStringLiteral("Cartella di archiviazione non valida: '")))
            << path.toStdString();
        EXPECT_NE(MessageOf<EVorantError>([&] { module->Store(); }), QStringLiteral("<no error>")) << path.toStdString();
        EXPECT_EQ(FilesUnder(Dictionary.Root()), before) << path.toStdString();
    }
    // The refused paths must not be left in the accessor's list of folders either, where later
    // searches could pick them up.
    EXPECT_TRUE(Dictionary.Accessor()->ClassFolderList().isEmpty());
}

TEST_F(DictModulesTest, AnUnsafePathReadFromAModuleFileTouchesNoFile)
{
    StoredModule(QStringLiteral("Sales"), QStringLiteral("Sales"));
    const QString moduleFile = Dictionary.FileOf(QStringLiteral("XMLModules"), QStringLiteral("TDictModule"),
                                                 QStringLiteral("SALES"));
    // Writes the path into the stored file directly, which bypasses the validation that Store()
    // performs. This shows that the check is repeated when a path is used, not just when it is
    // set.
    QFile file(moduleFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Ensures the replacement has something to replace; otherwise the file would stay valid and
    // the test would prove nothing.
    ASSERT_TRUE(text.contains(">Sales<"));
    text.replace(">Sales<", ">../escape<");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // Taken after the edit, so the changed module file is part of the state that must not alter.
    const QStringList before = FilesUnder(Dictionary.Root());

    // The first connection has handled the module with its good path, so a fresh one is used to
    // read the edited file.
    const auto fresh = Dictionary.FreshConnection();
    RouteThroughModules(fresh->Accessor(), fresh->Connector());
    auto table = VorantCreate<TDictTable>(fresh->Connector());
    table->SetTabLgName(QStringLiteral("TCustomer"));
    table->SetModuleName(QStringLiteral("Sales"));
    EXPECT_THROW(table->Store(), Exception);
    EXPECT_EQ(FilesUnder(Dictionary.Root()), before);
    // The storage folder is a variable because the function changes it in place. Asking for the
    // folder has to raise by itself, apart from any store.
    QString storage = QStringLiteral("XMLClasses");
    EXPECT_THROW(GetModuleStorageFolder(fresh->Connector(), QStringLiteral("TDictTable"), QStringLiteral("TCustomer"), storage),
                 Exception);
    // Root() ends in a slash, so this is the folder next to the root that the edited path points
    // to.
    EXPECT_FALSE(QDir(Dictionary.Root() + QStringLiteral("../escape")).exists());
}

TEST_F(DictModulesTest, TheStorageFolderOfModulesAndOtherClassesStays)
{
    StoredModule(QStringLiteral("Sales"), QStringLiteral("Sales"));
    auto module = VorantRetrieve<TDictModule>(QStringLiteral("SALES"), false, false, Dictionary.Connector());
    // These entries are added in memory and not stored. The last expectation still depends on
    // them, so the lookup on this connector sees the changed module.
    module->AddObject(QStringLiteral("TDictModule"), QStringLiteral("SALES"));
    module->AddObject(QStringLiteral("TDictScript"), QStringLiteral("SC"));
    module->AddObject(QStringLiteral("TDictTable"), QStringLiteral("TCustomer"));
    for (const char *className : {"TDictModule", "tdictmodule", "TDictScript", "TDictFieldType", "tdicttable"}) {
        // An arbitrary starting value, so that "unchanged" is easy to recognise. TDictScript with
        // "SC" is an entry the module does list, and it still stays, because scripts are not moved
        // by a repository path.
        QString storage = QStringLiteral("XMLX");
        GetModuleStorageFolder(Dictionary.Connector(), QString::fromLatin1(className), QStringLiteral("SC"), storage);
        EXPECT_EQ(storage, QStringLiteral("XMLX")) << className;
    }
    QString storage = QStringLiteral("XMLClasses");
    // The id is matched without regard to case: "tcustomer" finds the entry TCustomer, and the
    // module's path goes in front of the folder passed in.
    GetModuleStorageFolder(Dictionary.Connector(), QStringLiteral("TDictTable"), QStringLiteral("tcustomer"), storage);
    EXPECT_EQ(storage, QStringLiteral("Sales/XMLClasses"));
}

// The listings read once answer every question as asking each module does, until a
// module changes; that span is the caller's to keep.
TEST_F(DictModulesTest, ModuleListingsReadOnceGiveTheSameFoldersAsAskingEachModule)
{
    StoredModule(QStringLiteral("Sales"), QStringLiteral("Sales"));
    // A module without a repository path: its member TProduct is listed but keeps the default
    // folder.
    StoredModule(QStringLiteral("Stock"));
    StoredModule(QStringLiteral("Archive"), QStringLiteral("Old\\Archive"));
    StoredTable(QStringLiteral("TCustomer"), QStringLiteral("Sales"));
    StoredTable(QStringLiteral("TProduct"), QStringLiteral("Stock"));
    StoredTable(QStringLiteral("TOldOrder"), QStringLiteral("Archive"));
    StoredView(QStringLiteral("VSales"), QStringLiteral("Sales"));
    StoredProc(QStringLiteral("PArchive"), QStringLiteral("Archive"));
    // A member listed by two modules takes the first one's path either way.
    auto stock = VorantRetrieve<TDictModule>(QStringLiteral("STOCK"), false, false, Dictionary.Connector());
    // TCustomer is now listed by both Sales, which has a path, and Stock, which has none.
    stock->AddObject(QStringLiteral("TDictTable"), QStringLiteral("TCustomer"));
    auto archive = VorantRetrieve<TDictModule>(QStringLiteral("ARCHIVE"), false, false, Dictionary.Connector());
    archive->AddObject(QStringLiteral("TDictScript"), QStringLiteral("SC"));

    struct TCase
    {
        const char *ClassName;
        const char *ObjectId;
    };
    // Pairs chosen for the ways a match can go: ids and class names in another case, an object no
    // module lists, classes that are not moved, and TCustomer asked for as a view, which must not
    // match the table of that id.
    constexpr TCase Cases[] = {
        {"TDictTable", "TCustomer"}, {"TDictTable", "tcustomer"}, {"TDictTable", "TProduct"},
        {"TDictTable", "TOldOrder"}, {"TDictView", "VSales"},     {"TDictStoredProc", "PArchive"},
        {"TDictTable", "TNobody"},   {"TDictScript", "SC"},       {"TDictModule", "SALES"},
        {"tdicttable", "TCustomer"}, {"TDictView", "TCustomer"},
    };
    // Built after the last AddObject, because it answers from listings read once. A module changed
    // later would need a new instance.
    TModuleStorageFolders folders(Dictionary.Connector());
    for (const TCase &Case : Cases) {
        const QString className = QString::fromLatin1(Case.ClassName);
        const QString objectId = QString::fromLatin1(Case.ObjectId);
        // Both ways start from the same default folder, so any difference in the results comes
        // from the lookup.
        QString asked = QStringLiteral("XMLClasses");
        GetModuleStorageFolder(Dictionary.Connector(), className, objectId, asked);
        QString read = QStringLiteral("XMLClasses");
        folders.Get(className, objectId, read);
        EXPECT_EQ(read, asked) << Case.ClassName << ' ' << Case.ObjectId;
    }
    // The loop would also pass if neither way moved anything. These checks rule that out:
    // TCustomer has to leave the default folder, and TOldOrder has to land in
    // Old/Archive/XMLClasses.
    QString customer = QStringLiteral("XMLClasses");
    folders.Get(QStringLiteral("TDictTable"), QStringLiteral("TCustomer"), customer);
    EXPECT_NE(customer, QStringLiteral("XMLClasses"));
    QString oldOrder = QStringLiteral("XMLClasses");
    folders.Get(QStringLiteral("TDictTable"), QStringLiteral("TOldOrder"), oldOrder);
    EXPECT_EQ(oldOrder, QStringLiteral("Old/Archive/XMLClasses"));
}

// ---------------------------------------------------------------------------------------
// Scripts

TEST_F(DictModulesTest, ATableScriptIsNamedAfterTypeAndTable)
{
    // The script object below is given as "orders", which has to match this table although neither
    // the case nor the leading T is the same.
    Dictionary.NewTable(QStringLiteral("TOrders"), QStringLiteral("Orders"))->Store();
    const auto bct = Dictionary.StoredLookup<TDictScriptType>(QStringLiteral("BCT"), QStringLiteral("Before table"));
    const auto acd = Dictionary.StoredLookup<TDictScriptType>(QStringLiteral("ACD"), QStringLiteral("After db"));
    auto script = NewScript(QStringLiteral("SC_FIRST"));
    script->SetScriptType(bct.Get());
    EXPECT_TRUE(script->ScriptTypeNeedsObject());
    // Setting the object replaces the name with the type's id, an underscore and the object in
    // upper case: BCT and "orders" give BCT_ORDERS. The type is set first because its id is part
    // of the name.
    script->SetScriptObject(QStringLiteral("orders"));
    EXPECT_EQ(script->ScLgName(), QStringLiteral("BCT_ORDERS"));
    EXPECT_EQ(script->Id(), QStringLiteral("BCT_ORDERS"));
    // A type that needs no object clears the object, but the name already built stays, as the
    // expectations below show. Having no type at all also counts as needing none.
    script->SetScriptType(acd.Get());
    EXPECT_FALSE(script->ScriptTypeNeedsObject());
    EXPECT_EQ(script->ScriptObject(), QString());
    EXPECT_EQ(script->ScLgName(), QStringLiteral("BCT_ORDERS"));
    script->SetScriptType(nullptr);
    EXPECT_FALSE(script->ScriptTypeNeedsObject());
}

TEST_F(DictModulesTest, AScriptObjectMustNameATable)
{
    auto script = NewScript(QStringLiteral("SC_FIRST"));
    // The check runs when the object is set, even though this script has no type yet. It raises
    // before the value is taken over, so the object is still empty afterwards.
    EXPECT_EQ(MessageOf<EVorantError>([&] { script->SetScriptObject(QStringLiteral("NOPE")); }),
              QStringLiteral("Class NOPE referenced by the relation SC_FIRST not found in this dictionary"));
    EXPECT_EQ(script->ScriptObject(), QString());
}

TEST_F(DictModulesTest, NewScriptsTakeTheNextHelpId)
{
    // Without scripts the highest id is 0. A new script takes the highest stored id plus 10, which
    // makes the first one 10.
    EXPECT_EQ(MaxScriptHelpId(Dictionary.Connector()), 0);
    auto first = NewScript(QStringLiteral("SC_A"));
    EXPECT_EQ(first->Id_Help(), 10);
    first->Store();
    auto second = NewScript(QStringLiteral("SC_B"));
    EXPECT_EQ(second->Id_Help(), 20);
    // An id set by hand moves the sequence on without rounding: the next script gets 35 + 10 = 45,
    // not 40 or 50.
    second->SetId_Help(35);
    second->Store();
    EXPECT_EQ(NewScript(QStringLiteral("SC_C"))->Id_Help(), 45);
    // The third script was created to read its id but not stored, so two remain.
    EXPECT_EQ(ScriptCount(Dictionary.Connector()), 2);
}
