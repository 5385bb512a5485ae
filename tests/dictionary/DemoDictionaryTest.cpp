// The demo dictionary: writing it again gives the committed examples/Demo byte for byte,
// and what it writes is the dictionary the demo promises (settings, connection definition,
// modules with a repository path, classes with their parts, view, procedure, script,
// trigger templates and Italian look-ups).

#include "DemoDictionary.h"
#include "DictModelFixture.h"

#include "DictModules.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictView.h"

#include "Exceptions.h"
#include "FDConnectionDefs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

const QString CommittedDemo = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Demo/");
const QString CommittedConfig = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Config/");

QByteArray BytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The demo is written once for the suite: every case reads the same folder.
class DemoDictionaryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Written = new TTestFolder;
        TDictCaseScope scope;
        WriteDemoDictionary(Root());
    }
    static void TearDownTestSuite()
    {
        delete Written;
        Written = nullptr;
    }

    static QString Root() { return Written->Path() + QStringLiteral("/Demo/"); }
    static QString ConfigRoot() { return Written->Path() + QStringLiteral("/Config/"); }

    TDictCaseScope Scope;
    static TTestFolder *Written;
};

TTestFolder *DemoDictionaryTest::Written = nullptr;

TEST_F(DemoDictionaryTest, WritesTheCommittedFilesByteForByte)
{
    const struct
    {
        QString Written;
        QString Committed;
    } folders[] = {{Root(), CommittedDemo}, {ConfigRoot(), CommittedConfig}};
    for (const auto &folder : folders) {
        const QStringList written = DemoFilesUnder(folder.Written);
        ASSERT_FALSE(written.isEmpty()) << folder.Written.toStdString();
        ASSERT_EQ(written, DemoFilesUnder(folder.Committed)) << "run hv_make_demo to refresh examples/";
        for (const QString &file : written) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_TRUE(BytesOf(folder.Written + file) == BytesOf(folder.Committed + file));
        }
    }
}

TEST_F(DemoDictionaryTest, HelpTemplatesOfBothLanguagesAreTheEmptyProject)
{
    const QByteArray empty = BytesOf(QStringLiteral(HV_TEST_FIXTURES "/generators/help/EmptyHelp.hsc"));
    ASSERT_TRUE(empty.startsWith("HelpScribble project file."));
    for (const char *name : {"HelpVuoto.hsc", "EmptyHelp.hsc", "FunzioniVuoto.hsc", "FunctionsEmpty.hsc"})
        EXPECT_TRUE(BytesOf(Root() + QLatin1String(name)) == empty) << name;
}

TEST_F(DemoDictionaryTest, WritesOnlyIntoAnEmptyFolder)
{
    for (const char *stray : {"Demo/notes.txt", "Config/notes.txt"}) {
        SCOPED_TRACE(stray);
        TTestFolder folder;
        const QString path = folder.Write(QLatin1String(stray), "keep");
        EXPECT_THROW(WriteDemoDictionary(folder.Path() + QStringLiteral("/Demo")), EFCreateError);
        EXPECT_EQ(DemoFilesUnder(folder.Path()), QStringList{QLatin1String(stray)});
        EXPECT_EQ(folder.Read(path), QByteArray("keep"));
    }
}

TEST_F(DemoDictionaryTest, MakeDemoFolderReplacesAnEarlierDemoAndItsConfiguration)
{
    // The demo before it had help templates and a configuration: its settings ended sooner.
    const QByteArray earlierSettings = "[SENDRIX]\r\nNAME=Demo\r\n\r\n[MULTILANGUAGE]\r\nLANGUAGES=ITA;ENG\r\n";
    for (const QByteArray &settings : {BytesOf(CommittedDemo + QStringLiteral("HVWorkbench.ini")), earlierSettings}) {
        TTestFolder folder;
        const QString target = folder.Path() + QStringLiteral("/Demo");
        folder.Write(QStringLiteral("Demo/HVWorkbench.ini"), settings);
        folder.Write(QStringLiteral("Demo/XMLClasses/TDictTable.TRemoved.1.xml"), "<TDictTable/>");
        folder.Write(QStringLiteral("Config/MENUITEM/THVMenuItem.REMOVED.1.xml"), "<THVMenuItem/>");
        MakeDemoFolder(target);
        EXPECT_EQ(DemoFilesUnder(target), DemoFilesUnder(CommittedDemo));
        EXPECT_EQ(DemoFilesUnder(folder.Path() + QStringLiteral("/Config")), DemoFilesUnder(CommittedConfig));
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("Config"), QStringLiteral("Demo")}));
    }
}

TEST_F(DemoDictionaryTest, MakeDemoFolderLeavesAConfigurationWithOtherFilesAlone)
{
    TTestFolder folder;
    folder.Write(QStringLiteral("Config/readme.txt"), "mine");
    EXPECT_THROW(MakeDemoFolder(folder.Path() + QStringLiteral("/Demo")), EFCreateError);
    EXPECT_EQ(DemoFilesUnder(folder.Path()), QStringList{QStringLiteral("Config/readme.txt")});
}

TEST_F(DemoDictionaryTest, MakeDemoFolderLeavesAnyOtherFolderAlone)
{
    TTestFolder folder;
    const QString target = folder.Path() + QStringLiteral("/Mine");
    folder.Write(QStringLiteral("Mine/HVWorkbench.ini"), "[SENDRIX]\r\nNAME=Mine\r\n");
    EXPECT_THROW(MakeDemoFolder(target), EFCreateError);
    EXPECT_EQ(DemoFilesUnder(target), QStringList{QStringLiteral("HVWorkbench.ini")});
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Mine")});
}

TEST_F(DemoDictionaryTest, SettingsNameTheDemoItsLanguagesAndCompany)
{
    ReadDictionarySettings(Root());
    const TPvxGlobals &settings = PvxGlobals();
    EXPECT_EQ(settings.NAME, QStringLiteral("Demo"));
    EXPECT_EQ(settings.LANGUAGES, QStringLiteral("ITA;ENG"));
    EXPECT_TRUE(settings.AutoClassFields);
    // The models folder inside the dictionary, however the platform writes its separators.
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(settings.HOMEFOLDER).replace(QLatin1Char('\\'), QLatin1Char('/'))),
              QDir::cleanPath(Root() + QStringLiteral("Models")));
    ASSERT_EQ(settings.ModulesList.Count(), 1);
    EXPECT_EQ(settings.ModulesList.Strings(0), QStringLiteral("DEMO=Demo S.r.l."));
}

TEST_F(DemoDictionaryTest, ConnectionDefinitionDemoHasNoPassword)
{
    TFDManager manager;
    manager.SetConnectionDefFileName(Root() + QStringLiteral("FDconnections.ini"));
    manager.LoadConnectionDefFile();
    TStringList names;
    manager.GetConnectionNames(names);
    EXPECT_EQ(names.ToStringList(), QStringList{QStringLiteral("Demo")});
    TStringList params;
    manager.GetConnectionDefParams(QStringLiteral("Demo"), params);
    EXPECT_EQ(params.ToStringList(), QStringList({QStringLiteral("DriverID=FB"),
                                                  QStringLiteral("Database={DictionaryPath}..\\DemoData\\DEMO.FDB"),
                                                  QStringLiteral("User_Name=SYSDBA"),
                                                  QStringLiteral("CreateDatabase=Yes")}));
}

TEST_F(DemoDictionaryTest, SalesMembersLiveUnderTheModulesRepositoryPath)
{
    const QStringList files = DemoFilesUnder(Root());
    for (const char *file : {"Sales/XMLClasses/TDictTable.TCustomer.1.xml", "Sales/XMLClasses/TDictTable.TOrder.1.xml",
                             "Sales/XMLClasses/TDictTable.TOrderLine.1.xml",
                             "Sales/XMLViews/TDictView.V_CUSTOMER_ORDERS.1.xml",
                             "Sales/XMLStoredProc/TDictStoredProc.SP_CUSTOMER_ORDER_COUNT.1.xml",
                             "XMLClasses/TDictTable.TProduct.1.xml", "XMLClasses/TDictTable.TZBVorantObject.1.xml",
                             "XMLScripts/TDictScript.BCT_ORDERS.1.xml", "XMLModules/TDictModule.MFRAMEWORK.1.xml",
                             "XMLModules/TDictModule.MSALES.1.xml", "XMLModules/TDictModule.MSTOCK.1.xml",
                             "Templates/TSQLFirebird_AutoClassFields_Template.txt",
                             "Templates/TSQLFirebird_AutoClassField.txt"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(file))) << file;
}

// What a fresh connection over the written folder reads back.
class DemoDictionaryReadTest : public DemoDictionaryTest
{
protected:
    DemoDictionaryReadTest() : Dictionary(Root())
    {
        TVorantXMLConnector *connector = Dictionary.Connector();
        Dictionary.Accessor()->XMLStorageInfo = [connector](const QString &className, const QString &objectId,
                                                            QString &storage) {
            GetModuleStorageFolder(connector, className, objectId, storage);
        };
    }

    template <typename T>
    TVorantRef<T> Read(const QString &id)
    {
        return VorantRetrieve<T>(id, false, false, Dictionary.Connector());
    }

    TDictionaryFolder Dictionary;
};

TEST_F(DemoDictionaryReadTest, OrderHasItsReferencesContainerIndexAndClassFieldsTrigger)
{
    const auto order = Read<TDictTable>(QStringLiteral("TOrder"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->ModuleName(), QStringLiteral("MSALES"));
    EXPECT_EQ(order->ParentClassName(), QStringLiteral("TZBVorantObject"));
    QStringList fields;
    for (int i = 0; i < order->DictFieldCount(); ++i) {
        TDictField *field = order->GetDictFields(i);
        fields << field->FldPhName() + QLatin1Char(':') + QString::number(field->FieldTypeOrdinal()) +
                      (field->FldRqd() ? QStringLiteral(":R") : QString()) +
                      (field->FldLkClass().isEmpty() ? QString() : QLatin1Char(':') + field->FldLkClass());
    }
    EXPECT_EQ(fields, QStringList({"ID:1:R", "DX:1:R", "NUMBER:3", "ORDERDATE:9", "CUSTOMER:28:R:TCustomer",
                                   "INVOICECUSTOMER:28:TCustomer", "LINES:29:TOrderLine"}));
    ASSERT_EQ(order->DictIndexeCount(), 1);
    EXPECT_EQ(order->GetDictIndexes(0)->KeyFlds(), QStringLiteral("NUMBER"));
    // The Customer reference is the order's foreign key; there is no hand-written relation.
    EXPECT_EQ(order->DictRelationCount(), 0);
    ASSERT_EQ(order->DictTriggerCount(), 1);
    const TDictTrigger *trigger = order->GetDictTriggers(0);
    EXPECT_EQ(trigger->TrgName(), QStringLiteral("ORDERS_ACF"));
    EXPECT_TRUE(trigger->TrgIb().contains(QStringLiteral("NEW.INVOICECUSTOMERCLASS = 'THVCustomer';")));
    EXPECT_FALSE(trigger->TrgIb().contains(QStringLiteral("NEW.CUSTOMERCLASS")));
}

TEST_F(DemoDictionaryReadTest, ViewProcedureAndScriptBelongToSales)
{
    const auto view = Read<TDictView>(QStringLiteral("V_CUSTOMER_ORDERS"));
    const auto procedure = Read<TDictStoredProc>(QStringLiteral("SP_CUSTOMER_ORDER_COUNT"));
    const auto script = Read<TDictScript>(QStringLiteral("BCT_ORDERS"));
    ASSERT_TRUE(view && procedure && script);
    EXPECT_EQ(view->ModuleName(), QStringLiteral("MSALES"));
    EXPECT_EQ(procedure->ModuleName(), QStringLiteral("MSALES"));
    EXPECT_EQ(script->ModuleName(), QStringLiteral("MSALES"));
    EXPECT_EQ(script->ScriptObject(), QStringLiteral("ORDERS"));
    EXPECT_EQ(script->ScriptType()->Id(), QStringLiteral("BCT"));
    const auto sales = Read<TDictModule>(QStringLiteral("MSALES"));
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->RepositoryPath(), QStringLiteral("Sales\\"));
    EXPECT_EQ(sales->DictClassListCount(), 6);
}

TEST_F(DemoDictionaryReadTest, LookupsCarryItalianCaptions)
{
    EXPECT_EQ(Read<TDictFieldType>(QStringLiteral("1"))->GetDescription(), QStringLiteral("Carattere"));
    EXPECT_EQ(Read<TDictFieldKind>(QStringLiteral("1"))->GetDescription(), QStringLiteral("Campo readonly"));
    EXPECT_EQ(Read<TDictTriggerType>(QStringLiteral("GEN"))->GetDescription(), QStringLiteral("Generico"));
    EXPECT_EQ(Read<TDictScriptType>(QStringLiteral("BCT"))->GetDescription(),
              QStringLiteral("Prima della creazione di una tabella"));
}

} // namespace
