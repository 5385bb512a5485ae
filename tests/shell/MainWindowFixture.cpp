/*
 * Prepares and clears away what a main window case needs: the process-wide units, a copy of the
 * demo dictionary with its configuration, the data module and, on request, the window. The
 * persistence and dictionary layers start once per test run through a global environment, while
 * SetUp and TearDown frame each case. OpenWindow needs the module made by SetUp and passes its
 * folder through the process's command line.
 */
#include "MainWindowFixture.h"

#include "DHVWorkbench.h"
#include "DemoDictionary.h"
#include "DataSet.h"
#include "DictModel.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "HVModel.h"
#include "PvxGlobal.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBWin32.h"
#include "ZBXMsgDlg.h"
#include "ZBXTypes.h"
#include "AppInfo.h"

#include <QDirIterator>
#include <QTextDocument>

namespace {

const QString CommittedDemo = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Demo/");
const QString CommittedConfig = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Config/");

// The persistence layers and the dictionary classes start once for the whole run, as the
// program starts them once.
class DictionaryLayers : public ::testing::Environment
{
public:
    void SetUp() override
    {
        VorantPersistenceInitialize();
        VorantXMLInitialize();
        ZBVorantPersistenceInitialize();
        DictModelInitialize();
        FrameworkClassesInitialize();
    }
    // The exact reverse of SetUp, so each layer ends before the ones started ahead of it.
    void TearDown() override
    {
        FrameworkClassesFinalize();
        DictModelFinalize();
        ZBVorantPersistenceFinalize();
        VorantXMLFinalize();
        VorantPersistenceFinalize();
    }
};

// Registered while the statics are initialised, before any test runs, so no main function has to
// do it. googletest owns the environment and deletes it.
[[maybe_unused]] ::testing::Environment *const Layers = ::testing::AddGlobalTestEnvironment(new DictionaryLayers);


} // namespace

void MainWindowTest::SetUp()
{
    InitializeMultiLanguage();
    PvxGlobalInitialize();
    InitializeZBWin32();
    InitializeZBXTypes();
    SetCurrentLanguage(mlEnglish);
    SetClassicMessageDialogs(true);
    CopyFolderFiles(CommittedDemo, DemoFolder());
    CopyFolderFiles(CommittedConfig, Folder.Path() + QStringLiteral("/Config/"));
    Module = std::make_unique<TdmHVWorkbench>();
    dmHVWorkbench = Module.get();
    Application->SetTitle(QStringLiteral("HVWorkbench 7.5 for Halverin"));
    PvxGlobals().VersionText = QStringLiteral("7.5.0");
}

void MainWindowTest::TearDown()
{
    // A case that failed before its boxes showed leaves their answers behind: the next case
    // must not meet them.
    const int unusedAnswers = PendingModalAnswers();
    DiscardModalAnswers();
    // The window works over the module, so it has to go first.
    Window.reset();
    Module.reset();
    dmHVWorkbench = nullptr;
    SetCommandLine({});
    Application->OnException = {};
    SetClassicMessageDialogs(false);
    FinalizeZBXTypes();
    FinalizeZBWin32();
    PvxGlobalFinalize();
    FinalizeMultiLanguage();
    EXPECT_EQ(unusedAnswers, 0) << "modal answers left unused";
}

QString MainWindowTest::CopyDemo(const QString &name) const
{
    const QString folder = Folder.Path() + QLatin1Char('/') + name + QLatin1Char('/');
    CopyFolderFiles(CommittedDemo, folder);
    return folder;
}

TfmParvixEnt &MainWindowTest::OpenWindow(const QString &firstArgument)
{
    QStringList arguments{QStringLiteral("HVWorkbench7")};
    // Only a null string means no argument; an empty string that is not null is passed on as an
    // empty first argument.
    if (!firstArgument.isNull())
        arguments.append(firstArgument);
    SetCommandLine(arguments);
    Window.reset(CreateForm<TfmParvixEnt>(nullptr));
    fmParvixEnt = Window.get();
    Window->Show();
    Application->UpdateActions();
    return *Window;
}

// Moves the data set's current record and leaves it at the end.
QStringList ColumnOf(TDataSet *dataSet, const char *fieldName)
{
    QStringList values;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        values << dataSet->FieldByName(QString::fromLatin1(fieldName))->AsString();
    return values;
}
