// The central data module's dictionary commands over many objects. "dictops-500": 500
// tables of 20 fields (with their indexes and relations) in module ModA; both ModA and ModB
// keep their files under a repository path. Timed, each once on the open dictionary:
// AssignIdHelp on every table of the list, UpdateContainersToVirtual, 100 tables moved
// from ModA to ModB, and UpdateTranslations of every empty second-language text against an
// HTTPS server in this process. Baselines, measured in the same run: writing the same
// tables directly (every command stores each table it touches once), and for the
// translations the same number of requests posted bare through the HTTPS client.

#include "BenchDictRepository.h"
#include "BenchDictTables.h"
#include "BenchTiming.h"
#include "LocalHttpsServer.h"

#include "DHVWorkbench.h"
#include "DictModules.h"
#include "TDictModule.h"

#include "HttpsClient.h"
#include "VorantXML.h"
#include "ZBMSAzureTranslator.h"
#include "ZBVorantPresentation.h"
#include "ZBVorantXML.h"
#include "ZBWin32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

int TableCount = 500;
constexpr int MoveCount = 100;

QString TableName(int t)
{
    return QStringLiteral("TTable%1").arg(t, 4, 10, QLatin1Char('0'));
}

void StoreDictionary(const QString &root)
{
    BenchDict::TRepository repository(root);
    TVorantConnector *connector = repository.Connector();
    for (const QString &name : {QStringLiteral("ModA"), QStringLiteral("ModB")}) {
        TVorantRef<TDictModule> module = VorantCreate<TDictModule>(connector);
        module->SetModName(name);
        module->SetDescription(name);
        module->SetRepositoryPath(name + QLatin1Char('/'));
        module->Store();
    }
    BenchDict::StoreSeed(connector);
    for (int t = 0; t < TableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        BenchDict::FillTable(table.Get(), t, connector, BenchDict::TNameWriting::Direct);
        table->SetModuleName(QStringLiteral("ModA"));
        table->Store();
    }
    QFile settings(root + QStringLiteral("HVWorkbench.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[SENDRIX]\r\nNAME=dictops\r\n");
}

double TimeOnce(const std::function<void()> &work)
{
    return BestOfRounds(1, work);
}

// Every generated table written once, straight through the module's connector: one value
// changes, since an unchanged object is not written.
double StoreTables(TdmHVWorkbench &module, int count)
{
    return TimeOnce([&] {
        for (int t = 0; t < count; ++t) {
            const auto table = VorantRetrieve<TDictTable>(TableName(t), false, false, module.vcDictXML);
            table->SetNote(table->Note() + QLatin1Char('.'));
            table->Store(caFail);
        }
    });
}

TScriptedAnswer Serve(const TRecordedRequest &request)
{
    if (request.Target.startsWith("/sts/"))
        return {200, "OK", "bench-token"};
    return {200, "OK", R"([{"translations":[{"text":"Field of the table","to":"en"}]}])"};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        TableCount = std::max(MoveCount, std::atoi(argv[1]));
    BenchDict::TDictLayers layers;
    InitializeZBWin32();
    QTemporaryDir folder;
    const QString root = folder.path() + QStringLiteral("/dict/");
    QDir().mkpath(root);
    StoreDictionary(root);

    TdmHVWorkbench module;
    module.SetDictionaryDir(root);
    module.OpenXMLRepository(root);
    std::printf("dictops-%d  %d tables x %d fields in ModA; ModA and ModB under repository paths\n", TableCount,
                TableCount, BenchDict::FieldCount);

    const double storeAll = StoreTables(module, TableCount);
    const double walk = TimeOnce([&] {
        for (module.tbTables->First(); !module.tbTables->Eof(); module.tbTables->Next()) {
        }
    });
    const double assign = TimeOnce([&] {
        for (module.tbTables->First(); !module.tbTables->Eof(); module.tbTables->Next())
            module.AssignIdHelp();
    });
    ReportAgainstBaseline("AssignIdHelp on every table vs storing each", assign, storeAll);
    ReportAgainstBaseline("  the table list walked alone vs storing each", walk, storeAll);
    const double containers = TimeOnce([&] { module.UpdateContainersToVirtual({}); });
    ReportAgainstBaseline("UpdateContainersToVirtual vs storing each table", containers, storeAll);

    const double storeMoved = StoreTables(module, MoveCount);
    const double moves = TimeOnce([&] {
        for (int t = 0; t < MoveCount; ++t) {
            module.tbTables->Locate(QStringLiteral("TabLgName"), TableName(t), {});
            module.ChangeModuleOfCurrentTable(QStringLiteral("ModB"));
        }
    });
    ReportAgainstBaseline("100 tables moved ModA -> ModB vs storing each", moves, storeMoved);
    const int movedFiles = int(QDir(root + QStringLiteral("ModB/XMLClasses")).entryList(QDir::Files).size());

    TLocalHttpsServer server(QStringLiteral(HV_TLS_FIXTURES));
    server.Script = Serve;
    const QList<QSslCertificate> testCa = TLocalHttpsServer::TestCaCertificates(QStringLiteral(HV_TLS_FIXTURES));
    InitializeAzureTranslator();
    TAzureTranslatorSettings settings;
    settings.TokenBaseUrl = settings.TranslationBaseUrl = server.BaseUrl();
    settings.ExtraCaCertificates = testCa;
    SetAzureTranslatorSettings(settings);
    AzureTranslatorInit(QStringLiteral("bench-key"));
    const double translate = TimeOnce([&] { module.UpdateTranslations(QString(), {}); });
    FinalizeAzureTranslator();
    int requests = 0;
    for (const TRecordedRequest &request : server.Requests)
        requests += request.Target.startsWith("/translate") ? 1 : 0;

    THttpsClient bare;
    bare.SetExtraCaCertificates(testCa);
    const QUrl url(server.BaseUrl() + QStringLiteral("/translate?api-version=3.0&from=en&to=it"));
    const QByteArray body = AzureRequestBody(QStringLiteral("Campo 1"));
    const double posts = TimeOnce([&] {
        for (int r = 0; r < requests; ++r)
            bare.Post(url, {{"Content-Type", "application/json"}}, body);
    });
    std::printf("moved files under ModB: %d; translation requests: %d\n", movedFiles, requests);
    ReportAgainstBaseline("UpdateTranslations vs the same bare HTTPS posts", translate, posts);

    module.CloseXMLRepository();
    module.SetDictionaryDir(QString());
    FinalizeZBWin32();
    return 0;
}
