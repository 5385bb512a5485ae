// Opening a repository: the look-ups seeded in the interface language, every object loaded
// once in its class's turn, a failed load that leaves its objects to be freed, the cached
// table look-up by class name, the framework base classes and the settings preset at start.

#include "DictModelFixture.h"

#include "DictLoading.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictView.h"

#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>

namespace {

QStringList FilesIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    return files;
}

QStringList ClassNamesOf(const TDictObjectList &list)
{
    QStringList names;
    for (TVorantObject *object : list)
        names << object->ClassName();
    return names;
}

void AppendToFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(text);
}

// Frees the list's references also when a check fails.
class TListGuard
{
public:
    explicit TListGuard(TDictObjectList &list) : m_list(list) {}
    ~TListGuard() { FreeDictionaryObjects(m_list); }

private:
    TDictObjectList &m_list;
};

class DictLoadingTest : public DictModelTest
{
protected:
    // One object of every loaded class and a script type, each stored.
    void StoreOneOfEach()
    {
        auto module = Dictionary.NewModule(QStringLiteral("Sales"));
        module->Store();
        Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("1"), QStringLiteral("Character"));
        Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("0"), QStringLiteral("Read/write"));
        Dictionary.StoredLookup<TDictTriggerType>(QStringLiteral("GEN"), QStringLiteral("Generic"));
        Dictionary.StoredLookup<TDictScriptType>(QStringLiteral("BCD"), QStringLiteral("Before db"));
        Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"))->Store();
        auto procedure = VorantCreate<TDictStoredProc>(Dictionary.Connector());
        procedure->SetSpLgName(QStringLiteral("SP_TOTALS"));
        procedure->SetModuleName(QStringLiteral("Sales"));
        procedure->Store();
        auto view = VorantCreate<TDictView>(Dictionary.Connector());
        view->SetViLgName(QStringLiteral("vOrders"));
        view->Store();
        auto script = VorantCreate<TDictScript>(Dictionary.Connector());
        script->SetScLgName(QStringLiteral("SC_SETUP"));
        script->Store();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Seeding

TEST_F(DictLoadingTest, SeedingAnEmptyRepositoryWritesEveryLookup)
{
    SeedDictionaryLookups(Dictionary.Connector());
    EXPECT_EQ(FilesIn(Dictionary.Root() + QStringLiteral("XMLFieldKind")),
              (QStringList{QStringLiteral("TDictFieldKind.0.1.xml"), QStringLiteral("TDictFieldKind.1.1.xml")}));
    QStringList typeIds;
    const auto fresh = Dictionary.FreshConnection();
    for (const int code : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 15, 16, 17, 18, 25, 27, 28, 29, 30, 31, 39}) {
        EXPECT_TRUE(VorantRetrieve<TDictFieldType>(QString::number(code), false, false, fresh->Connector()))
            << code;
    }
    EXPECT_EQ(FilesIn(Dictionary.Root() + QStringLiteral("XMLFieldType")).size(), 21);
    EXPECT_EQ(FilesIn(Dictionary.Root() + QStringLiteral("XMLTriggerType")),
              (QStringList{QStringLiteral("TDictTriggerType.ACF.1.xml"), QStringLiteral("TDictTriggerType.AMC.1.xml"),
                           QStringLiteral("TDictTriggerType.GEN.1.xml"), QStringLiteral("TDictTriggerType.SSA.1.xml")}));
    EXPECT_EQ(FilesIn(Dictionary.Root() + QStringLiteral("XMLScriptType")),
              (QStringList{QStringLiteral("TDictScriptType.ACD.1.xml"), QStringLiteral("TDictScriptType.ACT.1.xml"),
                           QStringLiteral("TDictScriptType.BCD.1.xml"), QStringLiteral("TDictScriptType.BCT.1.xml")}));
}

TEST_F(DictLoadingTest, SeedingAgainInTheSameLanguageRewritesNoFile)
{
    SeedDictionaryLookups(Dictionary.Connector());
    // A comment only a rewrite would drop.
    QStringList files;
    QDirIterator it(Dictionary.Root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_EQ(files.size(), 31);
    for (const QString &file : files)
        AppendToFile(file, "<!-- kept -->");
    SeedDictionaryLookups(Dictionary.Connector());
    for (const QString &file : files) {
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_TRUE(read.readAll().endsWith("<!-- kept -->")) << file.toStdString();
    }
}

TEST_F(DictLoadingTest, SeedingInEnglishAfterItalianChangesTheCaptions)
{
    SetCurrentLanguage(mlItalian);
    SeedDictionaryLookups(Dictionary.Connector());
    const auto italian = Dictionary.FreshConnection();
    EXPECT_EQ(VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, italian->Connector())->GetDescription(),
              QStringLiteral("Carattere"));
    SetCurrentLanguage(mlEnglish);
    SeedDictionaryLookups(Dictionary.Connector());
    const auto english = Dictionary.FreshConnection();
    EXPECT_EQ(VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, english->Connector())->GetDescription(),
              QStringLiteral("Character"));
    EXPECT_EQ(VorantRetrieve<TDictTriggerType>(QStringLiteral("AMC"), false, false, english->Connector())->GetDescription(),
              QStringLiteral("Master Containers update"));
    EXPECT_EQ(VorantRetrieve<TDictScriptType>(QStringLiteral("BCT"), false, false, english->Connector())->GetDescription(),
              QStringLiteral("Before creation of table"));
    EXPECT_EQ(VorantRetrieve<TDictFieldKind>(QStringLiteral("1"), false, false, english->Connector())->GetDescription(),
              ReadOnlyStateText(1));
}

TEST_F(DictLoadingTest, ATypeTheDictionaryDoesNotAdmitIsLeftAlone)
{
    Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("8"), QStringLiteral("Mine"));
    const QByteArray before = Dictionary.ReadFile(QStringLiteral("XMLFieldType/TDictFieldType.8.1.xml"));
    SeedDictionaryLookups(Dictionary.Connector());
    EXPECT_EQ(Dictionary.ReadFile(QStringLiteral("XMLFieldType/TDictFieldType.8.1.xml")), before);
    EXPECT_EQ(FilesIn(Dictionary.Root() + QStringLiteral("XMLFieldType")).size(), 22);
}

// ---------------------------------------------------------------------------------------
// Loading

TEST_F(DictLoadingTest, ObjectsLoadClassByClassWithTablesOnlyWhenAsked)
{
    StoreOneOfEach();
    const auto fresh = Dictionary.FreshConnection();
    TDictObjectList list;
    TListGuard guard(list);
    LoadDictionaryObjects(fresh->Connector(), list, false);
    EXPECT_EQ(ClassNamesOf(list),
              (QStringList{QStringLiteral("TDictModule"), QStringLiteral("TDictFieldType"),
                           QStringLiteral("TDictFieldKind"), QStringLiteral("TDictTriggerType"),
                           QStringLiteral("TDictScriptType"), QStringLiteral("TDictStoredProc"),
                           QStringLiteral("TDictView"), QStringLiteral("TDictScript")}));
    const int references = list.first()->RefCount();
    FreeDictionaryObjects(list);
    LoadDictionaryObjects(fresh->Connector(), list, true);
    EXPECT_EQ(ClassNamesOf(list),
              (QStringList{QStringLiteral("TDictModule"), QStringLiteral("TDictFieldType"),
                           QStringLiteral("TDictFieldKind"), QStringLiteral("TDictTriggerType"),
                           QStringLiteral("TDictScriptType"), QStringLiteral("TDictTable"),
                           QStringLiteral("TDictStoredProc"), QStringLiteral("TDictView"), QStringLiteral("TDictScript")}));
    EXPECT_EQ(list.first()->RefCount(), references);
}

TEST_F(DictLoadingTest, AFailedLoadLeavesItsObjectsToBeFreed)
{
    StoreOneOfEach();
    QFile broken(Dictionary.FileOf(QStringLiteral("XMLViews"), QStringLiteral("TDictView"), QStringLiteral("vOrders")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<not xml");
    broken.close();
    const auto fresh = Dictionary.FreshConnection();
    TDictObjectList list;
    TListGuard guard(list);
    EXPECT_THROW(LoadDictionaryObjects(fresh->Connector(), list, true), Exception);
    EXPECT_EQ(ClassNamesOf(list),
              (QStringList{QStringLiteral("TDictModule"), QStringLiteral("TDictFieldType"),
                           QStringLiteral("TDictFieldKind"), QStringLiteral("TDictTriggerType"),
                           QStringLiteral("TDictScriptType"), QStringLiteral("TDictTable"),
                           QStringLiteral("TDictStoredProc")}));
    FreeDictionaryObjects(list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(DictLoadingTest, ACachedTableIsFoundByItsPrefixedClassName)
{
    const QString prefix = VOClassPrefix();
    SetVOClassPrefix(QStringLiteral("HV"));
    Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"))->Store();
    Dictionary.NewTable(QStringLiteral("TAgent"), QStringLiteral("Agent"))->Store();
    TDictObjectList list;
    TListGuard guard(list);
    LoadDictionaryObjects(Dictionary.Connector(), list, true);
    TVorantObject *customerInList = list.at(0);
    // Only TAgent stays out of the list.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (qobject_cast<TDictTable *>(list.at(i))->TabLgName() == QLatin1String("TAgent")) {
            list.takeAt(i)->Free();
            break;
        }
    }
    customerInList = list.at(0);
    ASSERT_EQ(list.size(), 1);

    QString className = QStringLiteral("THVCustomer");
    auto found = TVorantRef<TDictTable>::Adopt(FindCachedDictTable(Dictionary.Connector(), list, className));
    EXPECT_EQ(found.Get(), customerInList);
    EXPECT_EQ(className, QStringLiteral("TCustomer"));
    EXPECT_EQ(list.size(), 1);

    className = QStringLiteral("THVAgent");
    auto agent = TVorantRef<TDictTable>::Adopt(FindCachedDictTable(Dictionary.Connector(), list, className));
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->TabLgName(), QStringLiteral("TAgent"));
    EXPECT_EQ(className, QStringLiteral("THVAgent"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1), agent.Get());

    className = QStringLiteral("THVNobody");
    EXPECT_EQ(FindCachedDictTable(Dictionary.Connector(), list, className), nullptr);
    EXPECT_EQ(list.size(), 2);
    SetVOClassPrefix(prefix);
}

// ---------------------------------------------------------------------------------------
// Start and end

TEST_F(DictLoadingTest, FrameworkBaseClassesAreKnownIgnoringCase)
{
    EXPECT_TRUE(IsFrameworkBaseClass(QStringLiteral("tzbvorantobject")));
    EXPECT_TRUE(IsFrameworkBaseClass(QStringLiteral("TZBSelectObject")));
    EXPECT_FALSE(IsFrameworkBaseClass(QStringLiteral("TVorantObject")));
}

TEST_F(DictLoadingTest, TheStartPresetsTheSettingsAndTheEndFreesTheRegistry)
{
    DictModelFinalize();
    EXPECT_FALSE(IsFrameworkBaseClass(QStringLiteral("TZBVorantObject")));
    EXPECT_THROW(RegisterFrameworkBaseClass(QStringLiteral("TX"), QStringLiteral("TY"), QStringLiteral("X"), 1),
                 EInvalidOperation);
    DictModelInitialize();
    EXPECT_TRUE(IsFrameworkBaseClass(QStringLiteral("TZBVorantObject")));
    EXPECT_TRUE(PvxGlobals().STORAGEUPPERCASE);
    EXPECT_FALSE(PvxGlobals().USEBLOBSTORAGENAMES);
    EXPECT_EQ(PvxGlobals().FOREIGNKEYFORMAT, QStringLiteral("%s_%s"));
    EXPECT_EQ(PvxGlobals().DETAILFOREIGNKEYFORMAT, QStringLiteral("%s_%s"));
}
