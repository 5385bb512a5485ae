// Timing of the model help: "help-500" makes the help of a dictionary of 500 tables with
// 30 fields each (contents, every table topic and the root topic) and writes the project
// file. The baseline, measured in the same run: opening "SELECT * FROM TDictTable" on a
// fresh connector and reading every field of every table, the dictionary read the help
// cannot do without.

#include "BenchDictionary.h"
#include "BenchTiming.h"

#include "DictModel.h"
#include "HVWorkBenchHelpGen.h"
#include "HVWorkBenchHelpModel.h"
#include "PvxGlobal.h"
#include "TDictTable.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBHelpScribble.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int TableCount = 500;
constexpr int FieldCount = 30;

void StoreDictionary(const QString &root)
{
    TBenchConnection connection(root);
    for (int t = 0; t < TableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connection.Connector());
        const QString name = QStringLiteral("TTable%1").arg(t, 3, 10, QLatin1Char('0'));
        table->SetTabLgName(name);
        table->SetTabPhName(name.mid(1).toUpper());
        table->SetDescription(QStringLiteral("Tabella %1 {citt\u00e0}").arg(t));
        table->SetDescription2(QStringLiteral("Table %1 {city}").arg(t));
        table->SetId_help(t + 1);
        table->SetNote(QStringLiteral("First line\r\nSecond line"));
        for (int f = 0; f < FieldCount; ++f) {
            TVorantRef<TDictField> field = VorantCreate<TDictField>(connection.Connector());
            field->SetFldLgName(QStringLiteral("Field%1").arg(f));
            field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
            field->SetDescription(QStringLiteral("Campo %1").arg(f));
            field->SetDescription2(QStringLiteral("Field %1").arg(f));
            field->SetFldLen(f % 5 == 0 ? 0 : 10 + f);
            if (f == 1) {
                field->SetFldLkTable(QStringLiteral("TTable000"));
                field->SetFldLkClass(QStringLiteral("TTable000"));
            }
            table->AddDictField(field.Get());
            field.Detach();
        }
        table->Store();
    }
}

int MakeHelp(const QString &root, const QString &projectFile)
{
    TBenchConnection connection(root);
    THelpPrjOptions project;
    HelpProjectInit(project);
    CreateModelHelp(connection.Connector(), 1000, QStringLiteral("Bench"), {}, project);
    const int topics = int(project.Topics.size());
    HelpProjectWriteFile(project, projectFile);
    return topics;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    VorantPersistenceInitialize();
    VorantXMLInitialize();
    ZBVorantPersistenceInitialize();
    DictModelInitialize();
    PvxGlobalInitialize();
    ZBHelpScribbleInitialize();
    HVWorkBenchHelpGenInitialize();
    SetHelpContextPrefix(QStringLiteral("Scribble"));

    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root/"));
    StoreDictionary(root);
    int fields = ReadDictionary(root); // warms the file cache for both
    const double readMs = BestOfRounds(3, [&] { fields = ReadDictionary(root); });
    int topics = 0;
    const QString projectFile = folder.filePath(QStringLiteral("help.hsc"));
    const double helpMs = BestOfRounds(3, [&] { topics = MakeHelp(root, projectFile); });

    std::printf("help-500  %d tables x %d fields, %d fields read, %d topics written (%s)\n", TableCount, FieldCount,
                fields, topics, topics == TableCount + 1 ? "complete" : "INCOMPLETE");
    ReportAgainstBaseline("help-500 model help and project file vs reading the dictionary", helpMs, readMs);
    std::printf("%-52s %9.3f ms\n", "help-500 per table", helpMs / TableCount);

    HVWorkBenchHelpGenFinalize();
    ZBHelpScribbleFinalize();
    PvxGlobalFinalize();
    DictModelFinalize();
    ZBVorantPersistenceFinalize();
    VorantXMLFinalize();
    VorantPersistenceFinalize();
    FinalizeMultiLanguage();
    return 0;
}
