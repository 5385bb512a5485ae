/*
 * Sets up and tears down what the framework tests share. The constructor starts the translation
 * engine, adds the four product classes to the global model, creates the two folders and only then
 * connects the accessor and connector. The destructor undoes the global part, so the next test can
 * add the same classes again.
 */
#include "MFrameworkFixtures.h"

#include "MUser.h"
#include "VorantPersistence.h"
#include "ZBMultiLanguage.h"

#include <QDir>

namespace {

struct TApplicationModelClass
{
    const char *Name;
    const char *Parent;
    const char *StorageName;
};

// What an application's model says of the product classes the workbench's model omits.
constexpr TApplicationModelClass ApplicationModelClasses[] = {
    {"THVUser", "TUser", "APPUSER"},
    {"THVProfile", "TProfile", "PROFILE"},
    {"THVAccessRole", "TAccessRole", "ACCESSROLE"},
    {"THVAccessPrivilege", "TAccessPrivilege", "ACCESSPRIVILEGE"},
};

} // namespace

FrameworkTest::FrameworkTest()
{
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    VorantXMLInitialize();
    TVorantClassMetadatas *classes = VorantModel().ClassMetadatas();
    for (const TApplicationModelClass &entry : ApplicationModelClasses) {
        TVorantClassMetadata *metadata = classes->Add();
        metadata->SetName(QLatin1String(entry.Name));
        metadata->SetParentName(QLatin1String(entry.Parent));
        metadata->SetPersistence(peStored);
        metadata->SetStorageName(QLatin1String(entry.StorageName));
        // The names are kept so that the destructor removes exactly the entries added here.
        m_modelClasses.push_back(metadata->Name());
    }
    // The dictionary folder must exist although it stays empty: ConfigRoot goes through it with
    // "..".
    QDir().mkpath(DictionaryFolder());
    QDir().mkpath(Folder.Path() + QStringLiteral("/Config"));
    Accessor.SetRootFolder(ConfigRoot());
    Connector.SetConnection(&Accessor);
}

// The members are destroyed after this body, connector first, then accessor, then folder.
FrameworkTest::~FrameworkTest()
{
    SetCurrentUser(nullptr);
    TVorantClassMetadatas *classes = VorantModel().ClassMetadatas();
    for (const QString &name : m_modelClasses)
        classes->Remove(classes->Find(name));
    FinalizeMultiLanguage();
}

QString FrameworkTest::ConfigFile(const QString &relativePath) const
{
    return Folder.Path() + QStringLiteral("/Config/") + relativePath;
}

// The connector receives only the accessor's address, so the caller has to declare the accessor
// first and keep it alive longer.
std::unique_ptr<TVorantXMLConnector> FrameworkTest::FreshConnector(TXMLFilesAccessor &accessor) const
{
    accessor.SetRootFolder(ConfigRoot());
    auto connector = std::make_unique<TVorantXMLConnector>();
    connector->SetConnection(&accessor);
    return connector;
}
