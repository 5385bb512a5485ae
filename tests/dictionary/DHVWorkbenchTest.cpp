// The central data module's repository and folder: opening a dictionary folder end to end,
// the failures that leave nothing open, the object cache over two openings, the settings
// read once per folder, an empty folder that is no folder, and the project name.

#include "DHVWorkbenchFixture.h"

#include "FormTranslatorVCL.h"
#include "ImageList.h"
#include "PvxGlobalMessages.h"
#include "TDictView.h"
#include "ZBDB.h"
#include "ZBVorantPresentation.h"

#include "Format.h"
#include "VorantPersistence.h"

#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSet>

namespace {

// The one file under the folder whose name holds the text.
QString FileNamed(const QString &folder, const QString &part)
{
    // Hidden files are passed over, since QDir::Files is given without QDir::Hidden. The walk's
    // order is unspecified, so a text that fits several names gives whichever file is met first.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The comparison takes the last part of the path and heeds letter case, so a folder whose
        // own name holds the text does not match.
        if (QFileInfo(path).fileName().contains(part))
            return path;
    }
    // No match gives an empty string; a caller asserts on it before opening the file.
    return {};
}

QString OpenErrorText(const QString &folder, const QString &reason)
{
    // With an empty reason the result is the message up to the point where the reason begins,
    // which lets a test check the fixed part with startsWith when the reason's wording comes from
    // elsewhere.
    return Format(PvxGlobal::ERR_OPEN_DICTIONARY(), {folder, reason});
}

// Restores the working folder at the end of the case.
class TCurrentFolderScope
{
public:
    // The old folder is read in the initializer list, before the body changes it; the other way
    // round the destructor would restore the new folder.
    explicit TCurrentFolderScope(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TCurrentFolderScope() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Every file under the folder with its bytes.
QMap<QString, QByteArray> FolderSnapshot(const QString &folder)
{
    // Keyed by path, so two snapshots compare equal whatever order the iterator took, and a file
    // added, removed or renamed shows as a difference just as changed bytes do.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        // A file that cannot be opened is entered with empty bytes, so its name still counts in
        // the comparison.
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Components

TEST_F(WorkbenchTest, ComponentsAreMadeInCreationOrderWithTheirSettings)
{
    // Components() also holds the fields of the data sets and the form translator. Both are left
    // out, so the list below fixes the order of the module's own data sets, sources, connectors
    // and image list.
    TdmHVWorkbench &module = Workbench();
    QStringList names;
    for (int index = 0; index < module.ComponentCount(); ++index)
        if (!qobject_cast<TField *>(module.Components(index)->ComponentObject())
            && module.Components(index) != module.FormTranslatorVCL())
            names << module.Components(index)->Name();
    EXPECT_EQ(names, QStringList({"tbTables", "tbFields", "tbIndex", "tbRelations", "tbTriggers", "tbStoredProc",
                                  "tbViews", "tbModels", "dsTables", "dsFields", "dsIndex", "dsRelations",
                                  "dsTriggers", "dsStoredProc", "dsViews", "dsModels", "tbLayouts", "dsLayouts",
                                  "tbKind", "tbType", "tbTpTrigger", "faDictXML", "vcDictXML", "dsTpTrigger",
                                  "dsTbType", "dsTbKind", "LanguageList", "tbScripts", "dsScripts", "tbtpScripts",
                                  "dstpScripts"}));
    EXPECT_EQ(module.Name(), QStringLiteral("dmHVWorkbench"));
    // The line ends are part of the command text and are compared too. The stored procedures get
    // their order from the query, while the tables have no ORDER BY and rely on Sorted.
    EXPECT_EQ(module.tbStoredProc->Command()->Text(),
              QStringLiteral("SELECT * FROM ANY TDictStoredProc\r\n ORDER BY Id_Help\r\n"));
    EXPECT_EQ(module.tbTables->Command()->Text(), QStringLiteral("SELECT * FROM TDictTable\r\n"));
    EXPECT_TRUE(module.tbTables->Sorted());
    EXPECT_FALSE(module.tbModels->Sorted());
    EXPECT_EQ(module.tbFields->Mode(), amContent);
    EXPECT_EQ(module.tbLayouts->ContainerName(), QStringLiteral("DictLayouts"));
    EXPECT_EQ(module.tbFields->FieldOptions(), TVorantExposerFieldOptions(foObjects | foThorough));
    EXPECT_FALSE(module.tbTables->GetDictionaryAttributes());
    EXPECT_EQ(module.tbScripts->Connector(), module.vcDictXML);
    EXPECT_TRUE(module.dsTables->AutoEdit());
    EXPECT_EQ(module.dsTbKind->DataSet(), module.tbKind);
    EXPECT_EQ(module.CurrentTableIndexField(), QStringLiteral("Id_Help"));
    EXPECT_FALSE(module.ModuleFilterEnabled());
    ASSERT_EQ(module.LanguageList->Count(), 2);
    EXPECT_EQ(module.LanguageList->Image(0).size(), QSize(16, 16));
    EXPECT_FALSE(module.LanguageList->Image(1).isNull());
    // Building the module opens nothing; Connected() turns true with OpenXMLRepository.
    EXPECT_FALSE(module.Connected());
}

TEST_F(WorkbenchTest, ModulePickerUnsetAnswersAsACancel)
{
    // The name holds a value beforehand to show that a cancel returns false and leaves the
    // caller's text as it was.
    QString name = QStringLiteral("Sales");
    EXPECT_FALSE(SelectModuleDialog(name));
    EXPECT_EQ(name, QStringLiteral("Sales"));
    SetSelectModuleDialog([](QString &picked) {
        picked = QStringLiteral("Stock");
        return true;
    });
    EXPECT_TRUE(SelectModuleDialog(name));
    EXPECT_EQ(name, QStringLiteral("Stock"));
}

// ---------------------------------------------------------------------------------------
// Opening and closing

TEST_F(WorkbenchTest, FolderWithOnlySendrixIniOpens)
{
    // WriteSettings gives back the path of the file it wrote, which is then renamed, so
    // Sendrix.ini stands in the folder in place of HVWorkbench.ini.
    QFile::rename(Dictionary.WriteSettings({QStringLiteral("[SENDRIX]")}), Dictionary.Root() + "Sendrix.ini");
    TdmHVWorkbench &module = Workbench();
    module.SetDictionaryDir(Dictionary.Root());
    module.OpenXMLRepository(Dictionary.Root());
    EXPECT_TRUE(module.Connected());
    EXPECT_TRUE(module.tbTables->Active());
}

// What a folder that is no dictionary is told: the missing file and what belongs in the folder.
const QString MissingSettings = QStringLiteral("the file HVWorkbench.ini is missing. A dictionary folder holds HVWorkbench.ini, the project's settings, and the XML files of its objects, one file per object.");

TEST_F(WorkbenchTest, FolderWithoutSettingsFileRaisesAndLeavesNothingOpen)
{
    // The expected message is spelled out in English, so the language is fixed before the module
    // raises it.
    SetCurrentLanguage(mlEnglish);
    TdmHVWorkbench &module = Workbench();
    const QString root = Dictionary.Root();
    EXPECT_EQ(MessageOf<EVorantAccessError>([&] { module.OpenXMLRepository(root); }),
              QStringLiteral("Error opening dictionary from folder ") + root + QStringLiteral(": ") + MissingSettings);
    // A failed opening has to undo itself: no connection, no active list and no cached object may
    // remain, because the caller gets an exception and no sign of how far the opening came.
    EXPECT_FALSE(module.Connected());
    EXPECT_FALSE(module.tbTables->Active());
    EXPECT_TRUE(module.DictCacheList().isEmpty());
}

TEST_F(WorkbenchTest, SettingsFileFoundInAnyLetterCase)
{
    Dictionary.WriteSettings({QStringLiteral("[SENDRIX]")});
    // On a file system that heeds letter case, the lower-case name is found by a search that
    // ignores case, not by opening the fixed name.
    QFile::rename(Dictionary.Root() + "HVWorkbench.ini", Dictionary.Root() + "hvworkbench.ini");
    TdmHVWorkbench &module = Workbench();
    module.OpenXMLRepository(Dictionary.Root());
    EXPECT_TRUE(module.Connected());
}

TEST_F(WorkbenchTest, TableFileCutInHalfClosesTheRepository)
{
    StoreModuleWithTables(QStringLiteral("Sales"), {QStringLiteral("TCustomer")});
    const QString file = FileNamed(Dictionary.Root(), QStringLiteral("TCustomer"));
    // Guards the steps below: with no file found there would be nothing to cut, and the opening
    // would succeed.
    ASSERT_FALSE(file.isEmpty());
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    // Half of the bytes leaves XML whose root element is not closed, so the file exists and is
    // found but cannot be parsed.
    cut.resize(cut.size() / 2);
    cut.close();

    const QString message = ErrorMessageOf([&] { OpenDictionary(); });
    // The parser's wording is not fixed here. The message must begin with the text for this
    // folder, and the next check, on its length, proves that some reason follows.
    EXPECT_TRUE(message.startsWith(OpenErrorText(Dictionary.Root(), QString()))) << message.toStdString();
    EXPECT_GT(message.size(), OpenErrorText(Dictionary.Root(), QString()).size());
    // A second try on the same module must fail in the same way, which shows that the first
    // failure left no half-open state that would be taken for an open dictionary.
    EXPECT_THROW(OpenDictionary(), EVorantAccessError);
    EXPECT_FALSE(Module->Connected());
    EXPECT_TRUE(Module->DictCacheList().isEmpty());
    // tbKind and tbModels come before tbTables in the opening order, so lists that were already
    // open when the broken table was met must be closed again. The casts give the braced list one
    // element type.
    for (TDataSet *list : {static_cast<TDataSet *>(Module->tbTables), static_cast<TDataSet *>(Module->tbModels),
                           static_cast<TDataSet *>(Module->tbKind), static_cast<TDataSet *>(Module->tbFields)})
        EXPECT_FALSE(list->Active()) << list->Name().toStdString();
}

TEST_F(WorkbenchTest, OpenedTwiceCachesEachObjectOnceAndCloseGivesBackEveryReference)
{
    StoreModuleWithTables(QStringLiteral("Sales"), {QStringLiteral("TCustomer"), QStringLiteral("TOrder")});
    TdmHVWorkbench &module = OpenDictionary();
    // The caller's own reference to an object of the module's connector.
    TVorantRef<TDictTable> held =
        VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, module.vcDictXML);
    ASSERT_TRUE(held);
    module.CloseXMLRepository();
    // One reference is left, the test's own, so the close gave back what the module held on this
    // object without touching the caller's.
    EXPECT_EQ(held->RefCount(), 1);

    // The object outlives the close through held, so the same instance can be counted across the
    // openings that follow.
    module.OpenXMLRepository(Dictionary.Root());
    const int openCount = held->RefCount();
    // Opening again without a close in between must first give up the earlier references.
    // Otherwise the count would grow with each opening and a single close could not bring it back
    // to 1.
    module.OpenXMLRepository(Dictionary.Root());
    EXPECT_EQ(held->RefCount(), openCount);
    // Bound by reference to the module's own list, so the isEmpty check after the close sees the
    // emptied cache and not a copy.
    const TDictObjectList &cache = module.DictCacheList();
    const QSet<TVorantObject *> distinct(cache.begin(), cache.end());
    // A set drops repeated pointers, so equal sizes mean that no object was cached twice. The
    // expected total is 34.
    EXPECT_EQ(distinct.size(), cache.size());
    // The module, 21 field types, 2 field kinds, 4 trigger and 4 script types, 2 classes.
    EXPECT_EQ(cache.size(), 1 + 21 + 2 + 4 + 4 + 2);
    // The count compares pointers: the cache holds the very instance the test holds, not a second
    // copy read from the file.
    EXPECT_EQ(cache.count(held.Get()), 1);

    module.CloseXMLRepository();
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_FALSE(module.Connected());
    EXPECT_EQ(held->RefCount(), 1);
    // Closing a closed repository must change nothing; a second release would take the count below
    // the test's own reference.
    module.CloseXMLRepository();
    EXPECT_EQ(held->RefCount(), 1);
}

TEST_F(WorkbenchTest, OpenSeedsLookupsOpensTheListsInOrderAndShowsTheFirstTablesFields)
{
    Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    // TableWithParts brings the field Code, one index and one layout, which the checks at the end
    // count; NewTable is enough for the second table, whose parts are not looked at.
    auto first = Dictionary.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customer"));
    first->SetModuleName(QStringLiteral("Sales"));
    // The default table order is Id_Help, so the values 1 and 2 make TCustomer the first record.
    first->SetId_help(1);
    Dictionary.AddField(first.Get(), QStringLiteral("Name"), QStringLiteral("Nome"));
    first->Store();
    auto second = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Order"));
    second->SetModuleName(QStringLiteral("Sales"));
    second->SetId_help(2);
    second->Store();

    TdmHVWorkbench &module = Workbench();
    QStringList opened;
    // The handlers are attached before the opening so that no list is missed. The sequence in the
    // braces does not matter; the order in which the events arrive is what gets recorded.
    for (TDataSet *list : {static_cast<TDataSet *>(module.tbKind), static_cast<TDataSet *>(module.tbType),
                           static_cast<TDataSet *>(module.tbTpTrigger), static_cast<TDataSet *>(module.tbtpScripts),
                           static_cast<TDataSet *>(module.tbStoredProc), static_cast<TDataSet *>(module.tbViews),
                           static_cast<TDataSet *>(module.tbScripts), static_cast<TDataSet *>(module.tbModels),
                           static_cast<TDataSet *>(module.tbTables)})
        list->AfterOpen = [&opened](TDataSet *dataSet) {
            // A list may be opened more than once during one opening, so the first time alone is
            // noted.
            if (!opened.contains(dataSet->Name()))
                opened << dataSet->Name();
        };
    OpenDictionary();

    // The look-up lists come first and the tables last, so what a table refers to is already there
    // when its record becomes current.
    EXPECT_EQ(opened, QStringList({"tbKind", "tbType", "tbTpTrigger", "tbtpScripts", "tbStoredProc", "tbViews",
                                   "tbScripts", "tbModels", "tbTables"}));
    // No look-up was stored by this test, so the 2, 21, 4 and 4 records were put there by the
    // opening itself.
    EXPECT_EQ(module.tbKind->RecordCount(), 2);
    EXPECT_EQ(module.tbType->RecordCount(), 21);
    EXPECT_EQ(module.tbTpTrigger->RecordCount(), 4);
    EXPECT_EQ(module.tbtpScripts->RecordCount(), 4);
    // Nothing was moved by hand: the opening leaves the first table current, and the field, index
    // and layout lists already show its parts.
    ASSERT_NE(module.CurrentTable(), nullptr);
    EXPECT_EQ(module.CurrentTable()->TabLgName(), QStringLiteral("TCustomer"));
    EXPECT_EQ(ColumnOf(module.tbFields, QStringLiteral("FldLgName")), QStringList({"Code", "Name"}));
    EXPECT_EQ(module.tbIndex->RecordCount(), 1);
    EXPECT_EQ(module.tbLayouts->RecordCount(), 1);
    EXPECT_EQ(module.CurrentModule()->ModName(), QStringLiteral("Sales"));
    EXPECT_FALSE(module.isXMLRepositoryEmpty());
}

namespace {

// A generator's walk: every module with its tables, every table with its parts, every
// field of every record read. The objects passed on the way are watched.
QList<QPointer<TVorantObject>> WalkEveryList(TdmHVWorkbench &module)
{
    // A QPointer turns null when its object is destroyed, so the list can be checked after a close
    // without keeping anything alive. An object is entered once for each visit.
    QList<QPointer<TVorantObject>> passed;
    const auto readRecord = [&passed](TVorantCustomExposer *list) {
        // The text is thrown away; reading it makes each field fetch its value, including values
        // that come through a reference to another object.
        for (int f = 0; f < list->FieldCount(); ++f)
            list->Fields()[f]->AsString();
        // The cast gives null for a record whose current object is no TVorantObject, and such a
        // record is not watched.
        if (auto *object = qobject_cast<TVorantObject *>(list->CurrentObject()))
            passed << QPointer<TVorantObject>(object);
    };
    // With the filter on, tbTables shows the tables of the current module. Without it both modules
    // of the test below would pass all six tables, and the walk would count 2 + 12 * 7 = 86
    // objects instead of 44.
    module.SetModuleFilterEnabled(true);
    for (module.tbModels->First(); !module.tbModels->Eof(); module.tbModels->Next()) {
        readRecord(module.tbModels);
        for (module.tbTables->First(); !module.tbTables->Eof(); module.tbTables->Next()) {
            readRecord(module.tbTables);
            // The part lists follow the current table, so they are walked inside the table loop,
            // before the next step of tbTables replaces their records.
            for (TZBVorantExposer *part :
                 {module.tbFields, module.tbIndex, module.tbRelations, module.tbTriggers, module.tbLayouts})
                for (part->First(); !part->Eof(); part->Next())
                    readRecord(part);
        }
    }
    module.SetModuleFilterEnabled(false);
    return passed;
}

} // namespace

// A dictionary whose look-ups were written in Italian opens in English without a byte
// written: the lists show the English captions, the files keep the Italian ones.
TEST_F(WorkbenchTest, OpeningInAnotherLanguageShowsTheLookupCaptionsAndWritesNothing)
{
    SetCurrentLanguage(mlItalian);
    SeedDictionaryLookups(Dictionary.Connector());
    Dictionary.WriteSettings({QStringLiteral("[SENDRIX]"), QStringLiteral("NAME=Test")});
    // Taken after the look-ups and the settings are on disk, so what differs later was written by
    // the opening or the close.
    const auto before = FolderSnapshot(Dictionary.Root());
    // The language changes before the dictionary is opened, so the files still hold Italian
    // captions when the lists are filled.
    SetCurrentLanguage(mlEnglish);
    TdmHVWorkbench &module = OpenDictionary();
    ASSERT_TRUE(module.tbType->Locate(QStringLiteral("Id"), QStringLiteral("1"), {}));
    EXPECT_EQ(module.tbType->FieldByName(QStringLiteral("Description"))->AsString(), QStringLiteral("Character"));
    ASSERT_TRUE(module.tbTpTrigger->Locate(QStringLiteral("Id"), QStringLiteral("AMC"), {}));
    EXPECT_EQ(module.tbTpTrigger->FieldByName(QStringLiteral("Description"))->AsString(),
              QStringLiteral("Master Containers update"));
    // The close comes before the comparison, so a write held back until then would be caught as
    // well.
    module.CloseXMLRepository();
    EXPECT_EQ(FolderSnapshot(Dictionary.Root()), before);
}

TEST_F(WorkbenchTest, ACloseAfterAWalkFreesEveryObjectAndLeavesNoHolder)
{
    // Seeded first, so that every field made below names its type and kind.
    SeedDictionaryLookups(Dictionary.Connector());
    for (const QString &moduleName : {QStringLiteral("Sales"), QStringLiteral("Stock")}) {
        Dictionary.NewModule(moduleName)->Store();
        for (int t = 0; t < 3; ++t) {
            // Gives TSales0 to TStock2, six tables in all; mid(1) drops the leading T, so the
            // second argument for TSales0 is Sales0.
            const QString className = QStringLiteral("T%1%2").arg(moduleName).arg(t);
            auto table = Dictionary.TableWithParts(className, className.mid(1));
            Dictionary.AddField(table.Get(), QStringLiteral("Name"), QStringLiteral("Nome"));
            table->SetModuleName(moduleName);
            table->Store();
        }
    }
    TdmHVWorkbench &module = OpenDictionary();
    // The cached objects are noted before the walk and the objects met on the way are added after
    // it, so both groups are checked once the repository is closed.
    QList<QPointer<TVorantObject>> watched;
    for (TVorantObject *object : module.DictCacheList())
        watched << QPointer<TVorantObject>(object);
    // The caller's own reference to the look-up every field names.
    TVorantRef<TDictFieldType> held = VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, module.vcDictXML);
    ASSERT_TRUE(held);

    const QList<QPointer<TVorantObject>> passed = WalkEveryList(module);
    // Two modules, and for each of six tables the table itself, two fields, one index, one
    // relation, one trigger and one layout: 2 + 6 * 7 = 44.
    EXPECT_EQ(passed.size(), 2 + 6 * (1 + 2 + 1 + 1 + 1 + 1));
    watched << passed;
    // Each of the six tables has two fields, Code and the added Name, and each field refers to
    // this type: 12 holders.
    EXPECT_EQ(held->RefByCount(), 6 * 2);

    module.CloseXMLRepository();
    // RefByCount falls to 0 because the fields that named the type are gone, while RefCount stays
    // at 1 for the test's own reference. That one object is therefore left out of the check below.
    EXPECT_EQ(held->RefByCount(), 0);
    EXPECT_EQ(held->RefCount(), 1);
    for (const QPointer<TVorantObject> &object : watched)
        if (object != held.Get())
            EXPECT_TRUE(object.isNull()) << (object ? object->ClassName().toStdString() : std::string());
}

TEST_F(WorkbenchTest, DestroyingAnOpenModuleReleasesTheCacheAndDisconnects)
{
    StoreModuleWithTables(QStringLiteral("Sales"), {QStringLiteral("TCustomer")});
    OpenDictionary();
    QList<QPointer<TVorantObject>> cached;
    for (TVorantObject *object : Module->DictCacheList())
        cached << QPointer<TVorantObject>(object);
    // An empty list would let the loop at the end pass without checking anything.
    ASSERT_FALSE(cached.isEmpty());
    // The module is destroyed without CloseXMLRepository, so its destruction alone has to release
    // the cached objects.
    Module.reset();
    for (const QPointer<TVorantObject> &object : cached)
        EXPECT_TRUE(object.isNull());
}

TEST_F(WorkbenchTest, AModuleWhoseTranslationFileIsCorruptRaisesAndLeavesNothingBehind)
{
    // The translations live in a folder of their own, apart from the dictionary.
    TTestFolder repository;
    const QString root = repository.Path() + QStringLiteral("/TrxRepository/");
    SetupMultiLanguage(root, mlEnglish, true);
    // The file bears the module's name, and its two elements are opened but not closed, so reading
    // it fails while the module is being built.
    repository.Write(QStringLiteral("TrxRepository/ENG/Forms/dmHVWorkbench.xml"), "<DATAPACKET Version=\"2.0\"><ROWDATA>");
    // The constructor raises after the module's creation handler ran; its destruction
    // handler must not run over members already gone (the sanitizers watch).
    const QString message = ErrorMessageOf([] { TdmHVWorkbench module; });
    EXPECT_FALSE(message.isEmpty());
}

// ---------------------------------------------------------------------------------------
// Dictionary folder

TEST_F(WorkbenchTest, FolderWithAndWithoutTrailingDelimiterReadsTheSettingsOnce)
{
    Dictionary.WriteSettings({QStringLiteral("[SENDRIX]"), QStringLiteral("NAME=First")});
    TdmHVWorkbench &module = Workbench();
    QString folder = Dictionary.Root();
    // Root() ends with a delimiter; chopping it gives the same folder in its other spelling.
    folder.chop(1);
    module.SetDictionaryDir(folder);
    // The folder is kept with its trailing delimiter whichever way it was passed, so both
    // spellings compare as one.
    EXPECT_EQ(module.DictionaryDir(), Dictionary.Root());
    Dictionary.WriteSettings({QStringLiteral("[SENDRIX]"), QStringLiteral("NAME=Second")});
    module.SetDictionaryDir(Dictionary.Root());
    // The file now says Second, but the folder did not change, so the settings were not read
    // again. A caller that rewrites the file cannot refresh them by setting the same folder.
    EXPECT_EQ(PvxGlobals().NAME, QStringLiteral("First"));
    // The macro expands without the trailing delimiter, hence the slash added before the
    // comparison.
    EXPECT_EQ(ExpandPathMacros(0, QStringLiteral("{DictionaryPath}")) + QLatin1Char('/'), Dictionary.Root());
}

TEST_F(WorkbenchTest, EmptyFolderIsNoFolderWithDefaultSettings)
{
    // A settings file in the working folder and at the file-system root is never read.
    Dictionary.WriteSettings({QStringLiteral("[SENDRIX]"), QStringLiteral("NAME=Working"),
                              QStringLiteral("DEFAULTCLASSORDER=TabLgName")});
    // Makes the settings file reachable by its bare name, which is what an empty folder joined to
    // the file name would give.
    TCurrentFolderScope working(Dictionary.Root());
    TdmHVWorkbench &module = Workbench();
    module.SetDictionaryDir(Dictionary.Root());
    // Proves that the settings hold values other than the defaults before the folder is emptied;
    // otherwise the checks below would pass even if nothing had been reset.
    ASSERT_EQ(PvxGlobals().NAME, QStringLiteral("Working"));

    module.SetDictionaryDir(QString());
    EXPECT_EQ(module.DictionaryDir(), QString());
    EXPECT_EQ(PvxGlobals().DictionaryFolder, QString());
    EXPECT_EQ(PvxGlobals().NAME, PvxGlobal::DEFAULT_DICTIONARY_NAME());
    EXPECT_EQ(PvxGlobals().DEFAULTCLASSORDER, QStringLiteral("Id_Help"));
    EXPECT_EQ(module.CurrentTableIndexField(), QStringLiteral("Id_Help"));
    // No delimiter is left behind either: the macro vanishes, and the x stands alone rather than
    // as /x.
    EXPECT_EQ(ExpandPathMacros(0, QStringLiteral("{DictionaryPath}x")), QStringLiteral("x"));
    EXPECT_EQ(module.ProjectName(), QString());

    SetCurrentLanguage(mlEnglish);
    // The folder's place in the message stays empty, and the reason is the same as for a folder
    // without a settings file, although the working folder does hold one.
    EXPECT_EQ(MessageOf<EVorantAccessError>([&] { module.OpenXMLRepository(QString()); }),
              QStringLiteral("Error opening dictionary from folder : ") + MissingSettings);
    EXPECT_FALSE(module.Connected());
}

TEST_F(WorkbenchTest, ProjectNameIsTheParentOfTheDictionaryFolder)
{
    // The name is the part before the last folder: My Project for /home/u/My Project/Dict/. Both
    // delimiters are understood on each platform, a bare drive counts as a name, and a path with
    // nothing before its last folder gives an empty one.
    const struct
    {
        const char *Folder;
        const char *Project;
    } cases[] = {
        {"/home/u/My Project/Dict/", "My Project"},
        {"C:\\Work\\Dict\\", "Work"},
        {"C:\\Dict\\", "C:"},
        {"/Dict/", ""},
        {"Dict/", ""},
    };
    TdmHVWorkbench &module = Workbench();
    for (const auto &sample : cases) {
        // One module serves all samples, so the name must follow the latest folder. The paths are
        // not created by the test; setting a folder does not need a dictionary in it.
        module.SetDictionaryDir(QString::fromUtf8(sample.Folder));
        EXPECT_EQ(module.ProjectName(), QString::fromUtf8(sample.Project)) << sample.Folder;
    }
}
