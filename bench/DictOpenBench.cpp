// Opening a dictionary folder through the central data module. "dict-2000": the generated
// dictionary "dict-2k" (2,000 tables of 20 fields with their indexes and relations) placed
// in 20 modules, 5 of them with a repository path; one round makes a fresh data module,
// opens the folder (load, seed, lists open, first scroll) and closes it. The baseline,
// measured in the same run, is libxml2 alone parsing the same files. The peak memory of
// the process is printed at the end.

#include "BenchDictRepository.h"
#include "BenchLibxml2.h"
#include "BenchDictTables.h"
#include "BenchTiming.h"

#include "DHVWorkbench.h"
#include "DictModules.h"
#include "TDictModule.h"

#include "VorantXML.h"
#include "ZBVorantPresentation.h"
#include "ZBVorantXML.h"
#include "ZBWin32.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

int TableCount = BenchDict::TableCount;
constexpr int ModuleCount = 20;
constexpr int ModulesWithPath = 5;

void StoreDictionary(const QString &root)
{
    BenchDict::TRepository repository(root);
    TVorantConnector *connector = repository.Connector();
    BenchDict::StoreModules(connector, ModuleCount, ModulesWithPath);
    BenchDict::StoreSeed(connector);
    for (int t = 0; t < TableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        BenchDict::FillTable(table.Get(), t, connector, BenchDict::TNameWriting::Direct);
        table->SetModuleName(BenchDict::ModuleName(t % ModuleCount));
        table->Store();
    }
    QFile settings(root + QStringLiteral("HVWorkbench.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[SENDRIX]\r\nNAME=dict-2k\r\n");
}

long PeakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        TableCount = std::max(1, std::atoi(argv[1]));
    BenchDict::TDictLayers layers;
    InitializeZBWin32();
    QTemporaryDir folder;
    const QString root = folder.path() + QStringLiteral("/dict/");
    QDir().mkpath(root);
    StoreDictionary(root);

    int fields = 0;
    const double openMs = BestOfRounds(3, [&] {
        TdmHVWorkbench module;
        module.SetDictionaryDir(root);
        module.OpenXMLRepository(root);
        fields = module.tbFields->RecordCount();
        module.CloseXMLRepository();
        module.SetDictionaryDir(QString());
    });
    int files = 0;
    const double parseMs = BestOfRounds(3, [&] { files = ParseWithLibxml2(root); });

    std::printf("dict-%d  %d tables x %d fields in %d modules (%d with a repository path), %d files; "
                "first table shows %d fields\n",
                TableCount, TableCount, BenchDict::FieldCount, ModuleCount, ModulesWithPath, files, fields);
    ReportAgainstBaseline("open and close through the data module vs libxml2", openMs, parseMs);
    std::printf("%-52s %9ld KiB\n", "peak memory (VmHWM)", PeakMemoryKiB());
    FinalizeZBWin32();
    return 0;
}
