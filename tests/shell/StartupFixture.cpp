/*
 * Prepares a clean start for each start-up test and puts the executable back afterwards. SetUp
 * ends the running layers, redirects the program folder, clears the stored choices and then
 * installs the trace hook and a file dialog that cancels. TearDown undoes this and restarts the
 * layers last. Choices a test stores go to the registry under the maker's key, which is deleted at
 * both ends.
 */
#include "StartupFixture.h"

#include "FileDialogs.h"
#include "ProgramTestSupport.h"

#include "HVWorkbench7.h"
#include "MultiLanguageDefine.h"
#include "TrxSeed.h"

#include "DictModel.h"
#include "HVModel.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBVorantPersistence.h"

#include "AppInfo.h"
#include "FilePaths.h"
#include "Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>

void ClearStoredChoices()
{
    TRegistry registry;
    registry.DeleteKey(QStringLiteral("\\Software\\") + MakerName());
}

namespace {

void StoreText(const QString &appName, const QString &name, const QString &value)
{
    TRegistry registry;
    // A failed assertion leaves only this function; the calling test goes on without the stored
    // value.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\%1\\%2").arg(MakerName(), appName), true));
    registry.WriteString(name, value);
}

} // namespace

void StoreLanguageValue(const QString &value)
{
    StoreText(LanguageAppName(), QStringLiteral("Language"), value);
}

void StoreAppearanceText(const QString &name, const QString &value)
{
    StoreText(ExtractFileName(ProgramFileName()), name, value);
}

// Ends the layers in exactly the reverse of the order in which the destructor starts them.
TSuspendedDictionaryLayers::TSuspendedDictionaryLayers()
{
    FrameworkClassesFinalize();
    DictModelFinalize();
    ZBVorantPersistenceFinalize();
    VorantXMLFinalize();
    VorantPersistenceFinalize();
}

TSuspendedDictionaryLayers::~TSuspendedDictionaryLayers()
{
    VorantPersistenceInitialize();
    VorantXMLInitialize();
    ZBVorantPersistenceInitialize();
    DictModelInitialize();
    FrameworkClassesInitialize();
}

void StartupTest::SetUp()
{
    m_layers = std::make_unique<TSuspendedDictionaryLayers>();
    QDir().mkpath(ProgramFolder());
    SetProgramFolderOverride(ProgramFolder());
    ClearStoredChoices();
    m_previousTrace = SetStartupTraceHook([this](const QString &step) { Steps << step; });
    // A start without a folder asks for one: these runs answer it as a user who cancels.
    SetFileDialogExecutor([](const TFileDialogRequest &) { return TFileDialogAnswer(); });
}

void StartupTest::TearDown()
{
    // The installed hook captures this test object, so it must be replaced before the object is
    // destroyed.
    SetStartupTraceHook(std::move(m_previousTrace));
    SetFileDialogExecutor({});
    ClearStoredChoices();
    SetProgramFolderOverride(QString());
    m_layers.reset();
}

QStringList StartupTest::StepsStartingWith(const QString &prefix) const
{
    QStringList steps;
    for (const QString &step : Steps)
        if (step.startsWith(prefix))
            steps << step;
    return steps;
}
