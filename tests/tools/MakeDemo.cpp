// Writes the demo dictionary into the folder given as the only argument (examples/Demo of
// the source tree when none is given) and its application configuration into "Config"
// beside it, replacing an earlier demo there.
// With "--database <folder>" it creates instead the demo's database: the connection "Demo"
// of the folder's "FDconnections.ini" (an embedded Firebird file made on first connection)
// gets every table, view, procedure, trigger, foreign key and script of the folder's
// dictionary.
// With "--e2e <folder>" it writes the end-to-end cases' dictionary into that folder, which
// must be missing or empty (tests/fixtures/e2e/Dict is the committed copy).

#include "DemoConfig.h"
#include "DemoDictionary.h"
#include "E2EDictionary.h"
#include "DictionaryFolder.h"

#include "DDBStructureFireDAC.h"
#include "DHVWorkbench.h"
#include "HVModel.h"
#include "PvxGlobal.h"
#include "ZBMultiLanguage.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The process-wide settings and the framework classes of the demo's configuration live
// while the demo is written.
class TSettingsScope
{
public:
    TSettingsScope()
    {
        PvxGlobalInitialize();
        FrameworkClassesInitialize();
    }
    ~TSettingsScope()
    {
        FrameworkClassesFinalize();
        PvxGlobalFinalize();
    }
    TSettingsScope(const TSettingsScope &) = delete;
    TSettingsScope &operator=(const TSettingsScope &) = delete;
};

int Usage()
{
    QTextStream(stderr) << "usage: hv_make_demo [folder] | hv_make_demo --database <folder> | hv_make_demo --e2e <folder>\n";
    return 2;
}

// The structure the main window's "create database" gives a dictionary of framework classes.
bool CreateDemoDatabase(const QString &folder)
{
    TdmHVWorkbench dictionary;
    dictionary.SetDictionaryDir(folder);
    dictionary.OpenXMLRepository(dictionary.DictionaryDir());
    TdmDBStructureFireDAC structure;
    structure.SetDictionaryParams(dictionary.DictionaryDir(), QStringLiteral("FDconnections.ini"), dictionary.vcDictXML);
    bool blobStreamingXML = false;
    bool useAlterTable = false;
    QString company;
    structure.OpenDB(QStringLiteral("Demo"), blobStreamingXML, useAlterTable, company);
    const bool multilanguage = PvxGlobals().LANGUAGES.contains(QLatin1Char(';'));
    const bool created = structure.CreateDB(useAlterTable ? umAlterTable : umTempTables, true, multilanguage,
                                            blobStreamingXML, true, true, true, true, true, false, false, false, true,
                                            QString(), QString(), company, {});
    // The structure module logs a statement the database refuses and goes on with the next
    // object, so only its error count tells a complete database from a broken one.
    const bool clean = created && structure.Errors() == 0;
    QTextStream out(clean ? stdout : stderr);
    for (int i = 0; i < structure.LogResult().Count(); ++i)
        out << structure.LogResult()[i] << '\n';
    if (!created)
        out << "hv_make_demo: the creation of the demo database was interrupted\n";
    else if (!clean)
        out << "hv_make_demo: the demo database was created with " << structure.Errors() << " error(s)\n";
    return clean;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool database = arguments.size() == 3 && arguments.at(1) == QLatin1String("--database");
    const bool e2e = arguments.size() == 3 && arguments.at(1) == QLatin1String("--e2e");
    if (arguments.size() > 2 && !database && !e2e)
        return Usage();
    try {
        TDictModelScope layers;
        TSettingsScope settings;
        if (database) {
            SetCurrentLanguage(mlEnglish);
            return CreateDemoDatabase(arguments.at(2)) ? 0 : 1;
        }
        if (e2e) {
            WriteE2EDictionary(arguments.at(2));
            QTextStream(stdout) << DemoFilesUnder(arguments.at(2)).size() << " files written to " << arguments.at(2)
                                << '\n';
            return 0;
        }
        const QString folder = arguments.size() == 2 ? arguments.at(1) : QStringLiteral(HV_DEMO_FOLDER);
        MakeDemoFolder(folder);
        const QString config = DemoConfigFolderBeside(folder);
        QTextStream(stdout) << DemoFilesUnder(folder).size() << " files written to " << folder << ", "
                            << DemoFilesUnder(config).size() << " to " << config << '\n';
    } catch (const Exception &error) {
        QTextStream(stderr) << "hv_make_demo: " << error.Message() << '\n';
        return 1;
    }
    return 0;
}
