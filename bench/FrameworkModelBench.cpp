// Timings of reading an application's configuration repository: "config-5k" writes 5,000
// menu items in a tree (each with up to five sub-items) and 1,000 functions as the XML
// store keeps them, then, on a fresh connector, opens "SELECT * FROM THVMenuItem" and
// resolves every item's ID_Function, reading the function's VOClassName and HelpContext,
// as the user-guide generator does. The baseline is libxml2 alone parsing the same 6,000
// files, read from disk the same way.

#include "BenchTiming.h"
#include "HVModel.h"
#include "TextFiles.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"
#include "ZBVorantPersistence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int MenuItemCount = 5000;
constexpr int FunctionCount = 1000;
constexpr int SubItemsPerItem = 5;

// Zero-padded to five digits, so 42 gives M00042 and the order by name is the order by number. The
// same id goes into the file name, the item's own Id and its parent's sub-item list.
QString ItemId(int i)
{
    return QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
}

QString FunctionId(int i)
{
    return QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
}

void WriteText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// The values derive from the index: function 41 gets the id F0041, the class TBench41, image 2 (1
// + 41 % 40) and help context 10041.
QString FunctionText(int i)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<THVFunction>\r\n  <Id>%1</Id>\r\n"
                          "  <FormClass>TfmBrowse%2</FormClass>\r\n  <VOClassName>TBench%2</VOClassName>\r\n"
                          "  <Flag_Menu>TRUE</Flag_Menu>\r\n  <ImageIndex>%3</ImageIndex>\r\n"
                          "  <HelpContext>%4</HelpContext>\r\n  <Description>Funzione n\u00B0 %2 &amp; altro</Description>\r\n"
                          "  <UpdateTimeStamp>20250115093000000</UpdateTimeStamp>\r\n</THVFunction>\r\n")
        .arg(FunctionId(i))
        .arg(i)
        .arg(1 + i % 40)
        .arg(10000 + i);
}

// The tree is laid out by arithmetic: the children of item i are 5i+1 to 5i+5, cut off at
// MenuItemCount. Item 0 lists 1 to 5, item 999 lists only 4996 to 4999, and items from 1000 on are
// leaves. Every item but 0 thus has exactly one parent.
QString MenuItemText(int i)
{
    QString subItems;
    for (int child = i * SubItemsPerItem + 1; child <= i * SubItemsPerItem + SubItemsPerItem && child < MenuItemCount;
         ++child)
        subItems += QStringLiteral("    <THVMenuItem>\r\n      <Id>%1</Id>\r\n    </THVMenuItem>\r\n").arg(ItemId(child));
    // A leaf gets no SubItems element at all rather than an empty one.
    if (!subItems.isEmpty())
        subItems = QStringLiteral("  <SubItems>\r\n") + subItems + QStringLiteral("  </SubItems>\r\n");
    // Functions are shared by the remainder: items 234, 1234, 2234, 3234 and 4234 all refer to
    // F0234. Only the function's Id is stored here.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<THVMenuItem>\r\n  <Id>%1</Id>\r\n"
                          "  <RootIndex>%2</RootIndex>\r\n  <Hint>Voce di men\u00F9 %2</Hint>\r\n"
                          "  <ID_Function>\r\n    <THVFunction>\r\n      <Id>%3</Id>\r\n    </THVFunction>\r\n"
                          "  </ID_Function>\r\n%4  <Favorites>FALSE</Favorites>\r\n"
                          "  <Description>Voce %2</Description>\r\n"
                          "  <UpdateTimeStamp>20250115093000000</UpdateTimeStamp>\r\n</THVMenuItem>\r\n")
        .arg(ItemId(i))
        .arg(i)
        .arg(FunctionId(i % FunctionCount))
        .arg(subItems);
}

// The folders come first because QFile does not create missing directories; mkpath makes the root
// along with them.
void WriteRepository(const QString &root)
{
    QDir().mkpath(root + QStringLiteral("/HVFUNCTION"));
    QDir().mkpath(root + QStringLiteral("/MENUITEM"));
    for (int i = 0; i < FunctionCount; ++i)
        WriteText(root + QStringLiteral("/HVFUNCTION/THVFunction.%1.1.xml").arg(FunctionId(i)), FunctionText(i));
    for (int i = 0; i < MenuItemCount; ++i)
        WriteText(root + QStringLiteral("/MENUITEM/THVMenuItem.%1.1.xml").arg(ItemId(i)), MenuItemText(i));
}

// Totals that show whether a run was complete. With everything read as written they are 5000
// items, 4999 sub-item links (all but item 0), 5000 functions, and a checksum of 52541950: the
// help contexts plus the lengths of the class names.
struct TReadResult
{
    int Items = 0;
    int SubItems = 0;
    int Functions = 0;
    qint64 HelpContexts = 0;
};

// The accessor and connector are made anew on each call, so no round starts with a connector that
// has already loaded objects. Declaration order matters: the query is destroyed first, then the
// connector, then the accessor it was given.
TReadResult ReadMenu(const QString &root)
{
    TReadResult result;
    TXMLFilesAccessor accessor;
    accessor.SetRootFolder(root);
    TVorantXMLConnector connector;
    connector.SetConnection(&accessor);
    std::unique_ptr<TVorantQuery> query(connector.CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM THVMenuItem"));
    query->Open();
    for (int i = 0; i < query->ObjectCount(); ++i) {
        auto *item = qobject_cast<THVMenuItem *>(query->Objects(i));
        if (!item)
            continue;
        ++result.Items;
        result.SubItems += item->SubItemsCount();
        // HelpContext and VOClassName stand only in the function's own file, so adding them up
        // makes the run depend on that file's content and not just on the reference.
        if (TFunction *function = item->GetID_Function()) {
            ++result.Functions;
            result.HelpContexts += function->GetHelpContext() + function->GetVOClassName().size();
        }
    }
    query->Close();
    return result;
}

// Returns how many files gave a document; one that cannot be parsed is left out, so a full run
// answers 6000. Listing the folders is part of the measured time.
int ParseWithLibxml2(const QString &root)
{
    int parsed = 0;
    for (const char *folder : {"HVFUNCTION", "MENUITEM"}) {
        const QString path = root + QLatin1Char('/') + QLatin1String(folder);
        for (const QString &name : QDir(path).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            const QByteArray bytes = ReadFileBytes(path + QLatin1Char('/') + name);
            // No encoding is passed, so libxml2 takes it from the XML declaration. The tree
            // belongs to the caller and is freed below before the next file.
            xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
            if (document) {
                ++parsed;
                xmlFreeDoc(document);
            }
        }
    }
    return parsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The layers are started in this order and finalized in reverse at the end of main.
    VorantPersistenceInitialize();
    ZBVorantPersistenceInitialize();
    VorantXMLInitialize();
    FrameworkClassesInitialize();
    xmlInitParser();

    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Config"));
    WriteRepository(root);
    // An untimed pass that reads every file once, so that the first timed round does not alone pay
    // for a cold file cache. Its count is overwritten by the timed rounds.
    int parsed = ParseWithLibxml2(root);
    TReadResult result;
    // Each round replaces the result, so the totals printed are those of the last round, not a sum
    // over three.
    const double readMs = BestOfRounds(3, [&] { result = ReadMenu(root); });
    const double libxmlMs = BestOfRounds(3, [&] { parsed = ParseWithLibxml2(root); });
    std::printf("config-5k  %d menu items read (%d sub-item links), %d functions resolved, %d files parsed by "
                "libxml2 (checksum %lld)\n",
                result.Items, result.SubItems, result.Functions, parsed, result.HelpContexts);
    ReportAgainstBaseline("config-5k query + every ID_Function vs libxml2", readMs, libxmlMs);
    xmlCleanupParser();
    FrameworkClassesFinalize();
    VorantXMLFinalize();
    ZBVorantPersistenceFinalize();
    VorantPersistenceFinalize();
    return 0;
}
