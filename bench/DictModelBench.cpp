// Timings of the dictionary model: "dict-2k" stores 2,000 tables (20 fields, 3 indexes and
// 2 relations each, every part in its table's file) into a repository holding one seed
// table, keeping the stored tables in memory, then, on a fresh connector, opens "SELECT * FROM TDictTable" and reads every part
// of every table. Parts are filled through their writers once they belong to their table,
// so the column look-ups, the primary key's renaming and the names unique across the
// repository (one walk of the repository per index or relation name) are part of the store.
// Each relation refers to the table stored before it (the seed for the first), over a
// column of its own, since a relation is named after the table and columns it refers to.
// The baselines, measured in the same run: writing the same file bytes through the same
// atomic file writer into another empty folder, and libxml2 alone parsing the same files
// into its trees.

#include "BenchDictTables.h"
#include "BenchTiming.h"

#include "DictModel.h"
#include "PvxGlobal.h"
#include "TDictTable.h"

#include "TextFiles.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace BenchDict;

// The workload's table count; a smaller one may be given as the first argument, since the
// store grows with the square of the count (each name walks the repository stored so far),
// and "released" as the second to store with no table kept in memory.
int StoredTables = TableCount;

// With held, every stored table stays in memory, as in an editor that keeps the dictionary
// open: the walks of the repository then reuse the objects instead of reading their files.
int StoreAll(const QString &root, bool held)
{
    TZBXMLFilesAccessor accessor;
    accessor.SetRootFolder(root);
    TVorantXMLConnector connector;
    connector.SetConnection(&accessor);
    StoreSeed(&connector);
    QList<TVorantRef<TDictTable>> open;
    int stored = 0;
    for (int t = 0; t < StoredTables; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(&connector);
        FillTable(table.Get(), t, &connector);
        table->Store();
        if (held)
            open.append(table);
        ++stored;
    }
    return stored;
}

struct TReadCounts
{
    int Tables = 0;
    int Parts = 0;
};

TReadCounts ReadAll(const QString &root)
{
    TReadCounts counts;
    TZBXMLFilesAccessor accessor;
    accessor.SetRootFolder(root);
    TVorantXMLConnector connector;
    connector.SetConnection(&accessor);
    std::unique_ptr<TVorantQuery> query(connector.CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM TDictTable"));
    query->Open();
    for (int i = 0; i < query->ObjectCount(); ++i) {
        auto *table = qobject_cast<TDictTable *>(query->Objects(i));
        if (!table)
            continue;
        ++counts.Tables;
        for (int f = 0; f < table->DictFieldCount(); ++f)
            counts.Parts += table->GetDictFields(f)->FldLgName().isEmpty() ? 0 : 1;
        for (int k = 0; k < table->DictIndexeCount(); ++k)
            counts.Parts += table->GetDictIndexes(k)->KeyLgName().isEmpty() ? 0 : 1;
        for (int r = 0; r < table->DictRelationCount(); ++r)
            counts.Parts += table->GetDictRelations(r)->RelName().isEmpty() ? 0 : 1;
    }
    query->Close();
    return counts;
}

QStringList TableFiles(const QString &root)
{
    const QString folder = root + QStringLiteral("/XMLClasses/");
    QStringList files = QDir(folder).entryList({QStringLiteral("TDictTable.*.xml")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file.prepend(folder);
    return files;
}

// The same bytes written file by file through the atomic writer into an empty folder.
void WriteBytesAlone(const QList<QByteArray> &contents, const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < contents.size(); ++i)
        WriteFileBytes(folder + QStringLiteral("/TDictTable.T%1.1.xml").arg(i), contents.at(i));
}

int ParseWithLibxml2(const QStringList &files)
{
    int parsed = 0;
    for (const QString &file : files) {
        const QByteArray bytes = ReadFileBytes(file);
        xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        if (document) {
            ++parsed;
            xmlFreeDoc(document);
        }
    }
    return parsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::atoi(argv[1]) > 0)
        StoredTables = std::atoi(argv[1]);
    // "released" lets each table go once stored: every walk then reads the files again.
    const bool held = !(argc > 2 && QByteArray(argv[2]) == "released");
    const TDictLayers layers;
    xmlInitParser();

    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root"));
    int stored = 0;
    const double storeMs = BestOfRounds(1, [&] { stored = StoreAll(root, held); });

    const QStringList files = TableFiles(root);
    QList<QByteArray> contents;
    qint64 bytes = 0;
    for (const QString &file : files) {
        contents.append(ReadFileBytes(file));
        bytes += contents.last().size();
    }
    const double writeAloneMs = BestOfRounds(1, [&] { WriteBytesAlone(contents, folder.filePath(QStringLiteral("plain"))); });

    int parsed = ParseWithLibxml2(files); // warms the file cache for both readers
    TReadCounts counts;
    const double readMs = BestOfRounds(3, [&] { counts = ReadAll(root); });
    const double libxmlMs = BestOfRounds(3, [&] { parsed = ParseWithLibxml2(files); });

    const int expectedTables = StoredTables + 1;
    const int expectedParts = StoredTables * (FieldCount + IndexCount + RelationCount) + RelationCount;
    std::printf("dict-2k  %d tables stored (%s) in %lld files (%.1f MB), %d tables and %d parts read back (%s), %d parsed by libxml2\n",
                stored, held ? "held" : "released", static_cast<long long>(files.size()), double(bytes) / 1e6, counts.Tables, counts.Parts,
                counts.Tables == expectedTables && counts.Parts == expectedParts ? "complete" : "INCOMPLETE", parsed);
    ReportAgainstBaseline("dict-2k store the tables vs writing their bytes", storeMs, writeAloneMs);
    ReportAgainstBaseline("dict-2k read on a fresh connector vs libxml2 parsing", readMs, libxmlMs);
    std::printf("%-52s %9.3f ms\n", "dict-2k store per table", storeMs / StoredTables);
    std::printf("%-52s %9.3f ms\n", "dict-2k read per table", readMs / StoredTables);

    xmlCleanupParser();
    return 0;
}
