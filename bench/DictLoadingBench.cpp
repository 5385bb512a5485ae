// Timings of opening a repository. "tables-2000": 2,000 tables in 20 modules, 5 of them
// with a repository path, loaded by LoadDictionaryObjects on a fresh connector whose every
// file name goes through the module look-up; the baseline, measured in the same run, loads
// the same 2,000 tables kept in the root without modules. Then the class-fields trigger
// text of a table with 50 optional stored references built 1,000 times, against the same
// 50 blocks put together by plain text replacement from names known beforehand.

#include "BenchDictLayers.h"
#include "BenchDictRepository.h"
#include "BenchTiming.h"

#include "DictLoading.h"
#include "DictModel.h"
#include "DictModules.h"
#include "DictTriggerTemplates.h"
#include "PvxGlobal.h"
#include "TDictModule.h"
#include "TDictTable.h"

#include "AppInfo.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// "tables-2000" by default; a smaller count may be given as the first argument.
int TableCount = 2000;
// Tables are dealt out by t % ModuleCount, so the default 2,000 tables give 100 to each module.
constexpr int ModuleCount = 20;
constexpr int ModulesWithPath = 5;
constexpr int FieldsPerTable = 10;
constexpr int ReferenceCount = 50;
constexpr int TextRounds = 1000;

using BenchDict::ModuleName;
using BenchDict::TRepository;

// Builds a field whose physical name is the logical one in capitals, "Field3" giving "FIELD3".
// Detach gives up the local reference as the field is handed to the table, so leaving this
// function does not release it.
void AddField(TDictTable *table, TVorantConnector *connector, const QString &name)
{
    TVorantRef<TDictField> field = VorantCreate<TDictField>(connector);
    field->SetFldLgName(name);
    field->SetFldPhName(name.toUpper());
    field->SetDescription(name);
    table->AddDictField(field.Detach());
}

// The tables, each with a few plain fields; in modules when asked.
void StoreTables(const QString &root, bool withModules)
{
    TRepository repository(root, withModules);
    TVorantConnector *connector = repository.Connector();
    // Modules are stored before the tables that name them.
    if (withModules)
        BenchDict::StoreModules(connector, ModuleCount, ModulesWithPath);
    for (int t = 0; t < TableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        // Padding to four digits gives "TTable0007" for t = 7, and dropping the leading T gives
        // the physical name "TABLE0007". Numbers above 9999 just grow wider and stay unique.
        const QString name = QStringLiteral("TTable%1").arg(t, 4, 10, QLatin1Char('0'));
        // The stored name set directly: the name writer's repository-wide uniqueness walk
        // would make the set-up grow with the square of the count, and the names are
        // unique by construction.
        table->_TabLgName->SetValue(name);
        table->SetId(name);
        table->SetTabPhName(name.mid(1).toUpper());
        table->SetDescription(name);
        for (int f = 0; f < FieldsPerTable; ++f)
            AddField(table.Get(), connector, QStringLiteral("Field%1").arg(f));
        // Table 25 goes to the module with index 5. The name is set before Store so that the table
        // is written with its module.
        if (withModules)
            table->SetModuleName(ModuleName(t % ModuleCount));
        table->Store();
    }
}

// Loads everything under root and returns how many of the loaded objects are tables. A new
// repository is opened on each call, so a timed round does not reuse the connector of the round
// before. The routed flag has to match the way the root was stored.
int LoadTables(const QString &root, bool routed)
{
    TRepository repository(root, routed);
    TDictObjectList list;
    LoadDictionaryObjects(repository.Connector(), list, true);
    int tables = 0;
    // The list can hold other dictionary objects too, so only those that cast to TDictTable are
    // counted.
    for (TVorantObject *object : list)
        tables += qobject_cast<TDictTable *>(object) ? 1 : 0;
    // The objects are freed while the repository they were loaded through is still alive.
    FreeDictionaryObjects(list);
    return tables;
}

// The folder must end with a separator, since the name is simply appended to it.
void WriteTemplate(const QString &folder, const QString &name, const QString &text)
{
    QFile file(folder + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

// These two texts serve both sides of the comparison: they are written out as template files for
// the trigger builder and used directly by PlainText. A change here therefore reaches both.
const QString OuterTemplate = QStringLiteral(
    "CREATE TRIGGER <POSITION> FOR X\r\nAS\r\nBEGIN\r\n<BODY>END\r\n");
const QString ItemTemplate = QStringLiteral(
    "  IF (NEW.<FIELD_ID> IS NOT NULL AND NEW.<FIELD_CLASS> IS NULL) THEN\r\n"
    "    NEW.<FIELD_CLASS> = <FIELD_CLASS_DEFAULTVALUE>;\r\n");

// The same text from names known beforehand: no fields walked, no classes looked up.
QString PlainText(const QStringList &physicalNames, const QStringList &childClasses)
{
    // Makes one block per reference and joins them in list order. The two lists run in parallel:
    // entry i of each describes the same field.
    QString body;
    for (int i = 0; i < physicalNames.size(); ++i) {
        QString block = ItemTemplate;
        block.replace(QStringLiteral("<FIELD_ID>"), physicalNames.at(i) + QStringLiteral("ID"), Qt::CaseInsensitive);
        // The closing bracket is part of the search text, so this leaves
        // <FIELD_CLASS_DEFAULTVALUE> alone for the next replacement. For REF3 the block gets
        // REF3ID and REF3CLASS.
        block.replace(QStringLiteral("<FIELD_CLASS>"), physicalNames.at(i) + QStringLiteral("CLASS"), Qt::CaseInsensitive);
        block.replace(QStringLiteral("<FIELD_CLASS_DEFAULTVALUE>"), QLatin1Char('\'') + childClasses.at(i) + QLatin1Char('\''),
                      Qt::CaseInsensitive);
        body += block;
    }
    QString text = OuterTemplate;
    text.replace(QStringLiteral("<BODY>"), body, Qt::CaseInsensitive);
    // The position becomes empty text, leaving two spaces after TRIGGER. The result must equal the
    // builder's text character for character, or main's report says DIFFERENT.
    return text.replace(QStringLiteral("<POSITION>"), QString(), Qt::CaseInsensitive);
}

// Sets up template files, a small repository and one table with 50 references, then times the real
// builder against PlainText. The program folder override and the globals are process-wide, so this
// runs after the loading measures.
void BenchTriggerText(const QString &root)
{
    const QString programFolder = root + QStringLiteral("/bin/");
    const QString templates = root + QStringLiteral("/Templates/");
    QDir().mkpath(programFolder);
    QDir().mkpath(templates);
    WriteTemplate(templates, QStringLiteral("TSQLFirebird_AutoClassFields_Template.txt"), OuterTemplate);
    WriteTemplate(templates, QStringLiteral("TSQLFirebird_AutoClassField.txt"), ItemTemplate);
    SetProgramFolderOverride(programFolder);
    // Set before the loop below derives child class names, so that those names and the builder's
    // text come from the same prefix.
    PvxGlobals().CHILDPREFIX = QStringLiteral("HV");

    const QString repositoryRoot = root + QStringLiteral("/refs/");
    TRepository repository(repositoryRoot, false);
    TVorantConnector *connector = repository.Connector();
    // One field type object is shared by all the reference fields, and it is stored before any of
    // them points to it.
    TVorantRef<TDictFieldType> reference = VorantCreate<TDictFieldType>(connector);
    reference->SetId(QStringLiteral("28"));
    reference->SetDescription(QStringLiteral("Reference"));
    reference->Store();
    QStringList physicalNames;
    QStringList childClasses;
    // This table stays in memory and is passed to the builder directly, whereas the target tables
    // below are stored.
    TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
    table->SetTabLgName(QStringLiteral("TOrders"));
    table->SetTabPhName(QStringLiteral("ORDERS"));
    for (int r = 0; r < ReferenceCount; ++r) {
        const QString className = QStringLiteral("TTarget%1").arg(r, 2, 10, QLatin1Char('0'));
        TVorantRef<TDictTable> target = VorantCreate<TDictTable>(connector);
        target->SetTabLgName(className);
        target->SetTabPhName(className.mid(1).toUpper());
        target->Store();
        TVorantRef<TDictField> field = VorantCreate<TDictField>(connector);
        field->SetFldLgName(QStringLiteral("Ref%1").arg(r));
        field->SetFldPhName(QStringLiteral("REF%1").arg(r));
        field->SetFldType(reference.Get());
        // The field knows its target by class name alone, not by pointer.
        field->SetFldLkClass(className);
        table->AddDictField(field.Detach());
        // Names are collected in the order the fields are added, which keeps PlainText's blocks in
        // the same order as the table's fields.
        physicalNames << QStringLiteral("REF%1").arg(r);
        childClasses << ChildClassName(className);
    }

    QString built;
    // Each round builds the text 1,000 times, so a figure in milliseconds reads as microseconds
    // per text: 12 ms means 12 microseconds each. The last text is kept for the comparison below.
    const double buildMs = BestOfRounds(3, [&] {
        for (int round = 0; round < TextRounds; ++round)
            built = AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 0, true);
    });
    QString plain;
    const double plainMs = BestOfRounds(3, [&] {
        for (int round = 0; round < TextRounds; ++round)
            plain = PlainText(physicalNames, childClasses);
    });
    std::printf("acf-50  %d references, text %lld characters (%s)\n", ReferenceCount,
                static_cast<long long>(built.size()), plain == built ? "same as plain" : "DIFFERENT");
    ReportAgainstBaseline("acf-50 class-fields text x1,000 vs plain replacement", buildMs, plainMs);
    // Undoes the process-wide override, whose folder is about to disappear with the temporary
    // directory.
    SetProgramFolderOverride(QString());
    ClearTriggerTemplates();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0, so it leaves the default count in place, as do zero
    // and negative values.
    if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
        TableCount = QByteArray(argv[1]).toInt();
    BenchDict::TDictLayers layers;

    QTemporaryDir folder;
    // Two separate roots keep the baseline from seeing any module.
    const QString routedRoot = folder.filePath(QStringLiteral("modules/"));
    const QString plainRoot = folder.filePath(QStringLiteral("plain/"));
    // Storing is timed once only, because a second round would write into a root that already
    // holds the tables.
    const double storeRoutedMs = BestOfRounds(1, [&] { StoreTables(routedRoot, true); });
    const double storePlainMs = BestOfRounds(1, [&] { StoreTables(plainRoot, false); });

    int routedTables = LoadTables(routedRoot, true); // warms the file cache for both
    int plainTables = LoadTables(plainRoot, false);
    const double routedMs = BestOfRounds(3, [&] { routedTables = LoadTables(routedRoot, true); });
    const double plainMs = BestOfRounds(3, [&] { plainTables = LoadTables(plainRoot, false); });
    // Both table counts should equal TableCount; a lower one means that some tables were not
    // loaded and the times do not compare.
    std::printf("tables-%d  %d tables in %d modules (%d with a repository path) loaded, %d without modules\n",
                TableCount, routedTables, ModuleCount, ModulesWithPath, plainTables);
    ReportAgainstBaseline("tables load through modules vs root only", routedMs, plainMs);
    // Divides the whole load by the number of tables: 400 ms for 2,000 tables prints 0.200 ms.
    std::printf("%-52s %9.3f ms\n", "tables load per table", routedMs / TableCount);
    ReportAgainstBaseline("tables store into modules vs root only (setup)", storeRoutedMs, storePlainMs);

    BenchTriggerText(folder.path());

    return 0;
}
