/*
 * Runs an accessor that keeps an object as one XML file in a storage folder under a root, and
 * compares what it does with the bytes and names found on disk. The fixture points the accessor at
 * a root inside a temporary folder, and Write and Read use the fixed storage XMLClasses, so a test
 * can spoil or rename a file between the two. No connector is involved, so tests set the
 * persistent id by hand after a write; it marks the object as already stored under that id. The
 * second fixture puts a richer accessor over the same root, with extra folders, a storage event
 * and class name prefixes.
 */
#include "ObjectFixtures.h"
#include "VorantXMLFiles.h"
#include "ZBVorantXML.h"

#include "FilePaths.h"
#include "ReadOnlyFolder.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

// The accessor over a root folder inside a temporary folder, and items of TTestItem.
class VorantXMLFiles : public VorantObjectFixture
{
protected:
    // This sets the path without making the folder. Tests that put raw files under the root make
    // it with ForceDirectories first, while a plain Write is expected to make what it needs.
    VorantXMLFiles() { Accessor.SetRootFolder(Root()); }

    QString Root() const { return Temporary.path() + QStringLiteral("/root"); }
    // The path is spelled out here instead of being asked of the accessor, so a change in its
    // naming fails the tests. Id A1B2 gives root/XMLClasses/TTestItem.A1B2.1.xml, where the 1
    // before the extension is the update count.
    QString FileOf(const QString &id) const
    {
        return Root() + QStringLiteral("/XMLClasses/TTestItem.") + id + QStringLiteral(".1.xml");
    }
    // The default name holds an accent and a CRLF, and the ratio has fifteen decimals, so one
    // round trip checks encoding, line ends and number precision together.
    TVorantRef<TTestItem> Item(const QString &id, const QString &name = QStringLiteral("Città\r\nnuova"))
    {
        TVorantRef<TTestItem> item = NewItem();
        item->SetId(id);
        item->_Code->SetValue(QStringLiteral("C-") + id);
        item->_Name->SetValue(name);
        item->_Ratio->SetValue(0.123456789012345);
        return item;
    }
    // A write that succeeds must report an update count of 1. When the accessor throws, the
    // exception leaves before that check, so tests of failing writes can use this helper too.
    bool Write(TTestItem *item)
    {
        int count = 0;
        const bool written = Accessor.WriteVorantObject(item, QStringLiteral("XMLClasses"), count);
        EXPECT_EQ(count, 1);
        return written;
    }
    // Answers false when there is no such file and lets the accessor's exceptions through. The
    // count is dropped.
    bool Read(TTestItem *item, const QString &id)
    {
        int count = -1;
        return Accessor.ReadVorantObject(item, QStringLiteral("XMLClasses"), id, count);
    }
    // Every entry under the temporary folder, root included, with its size.
    QStringList Tree() const
    {
        // Folders get the fixed size -1, since the size a file system reports for a folder can
        // vary. The iterator promises no order, so the entries are sorted to make two snapshots
        // comparable.
        QStringList entries;
        QDirIterator it(Temporary.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            entries << info.filePath() + QLatin1Char(' ') + QString::number(info.isDir() ? -1 : info.size());
        }
        entries.sort();
        return entries;
    }
    // A folder that does not exist gives an empty list, not an error.
    QStringList StoredFiles() const { return QDir(Root() + QStringLiteral("/XMLClasses")).entryList(QDir::Files); }

    // Declared before the accessor, so the folder is there when the constructor asks for Root()
    // and is removed after the accessor is gone.
    QTemporaryDir Temporary;
    TXMLFilesAccessor Accessor;
};

} // namespace

TEST_F(VorantXMLFiles, ObjectIsOneUtf8FileNamedAfterClassAndId)
{
    TVorantRef<TTestItem> item = Item(QStringLiteral("A1B2"));
    EXPECT_EQ(Accessor.GetObjectFileName(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                         QStringLiteral("A1B2")),
              FileOf(QStringLiteral("A1B2")));
    ASSERT_TRUE(Write(item.Get()));
    const QByteArray bytes = ReadFileBytes(FileOf(QStringLiteral("A1B2")));
    // The declaration must be the very first bytes, with no byte-order mark before it.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("3C3F786D6C")));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    EXPECT_TRUE(bytes.startsWith(head));
    // Past the declaration the file is exactly what the stream writer gives for the object, so the
    // accessor adds nothing else.
    EXPECT_EQ(bytes.mid(head.size()), Written(sfXML, item.Get()));

    TVorantRef<TTestItem> copy = NewItem();
    ASSERT_TRUE(Read(copy.Get(), QStringLiteral("A1B2")));
    EXPECT_EQ(Written(sfXML, copy.Get()), Written(sfXML, item.Get()));
    EXPECT_EQ(copy->_Name->Value(), QStringLiteral("Città\r\nnuova"));
    // Compared exactly, with no tolerance: the text must carry enough digits to give back the same
    // double.
    EXPECT_EQ(copy->_Ratio->Value(), 0.123456789012345);

    // The format is kept for the editor only: the bytes stay UTF-8.
    item->SetPersistentId(QStringLiteral("A1B2"));
    Accessor.SetXMLFileFormat(xffIso);
    // With the persistent id equal to the id this is a rewrite of the object's own file. Without
    // it the object would count as new and be refused, as a file of that id exists.
    ASSERT_TRUE(Write(item.Get()));
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("A1B2"))), bytes);
}

// The class ends at the first dot, and a number just before the extension is the update count;
// what lies between is the id, dots included. So TDictTable.A.B.1.xml gives TDictTable, A.B and 1,
// while TDictTable.X.xml has no number and gives id X and count 0.
TEST_F(VorantXMLFiles, BareFileNamesSplitIntoClassIdAndUpdateCount)
{
    const struct
    {
        const char *Name;
        const char *ClassName;
        const char *Id;
        int UpdateCount;
    } cases[] = {
        {"TDictTable.A1B2.1.xml", "TDictTable", "A1B2", 1},
        {"TDictTable.A.B.1.xml", "TDictTable", "A.B", 1},
        {"TDictTable.X.xml", "TDictTable", "X", 0},
        {"TDictTable.X.12.xml", "TDictTable", "X", 12},
        {"TDictTable.xml", "TDictTable", "", 0},
    };
    for (const auto &test : cases) {
        const QString name = QString::fromLatin1(test.Name);
        EXPECT_EQ(XMLFileClassName(name), QString::fromLatin1(test.ClassName)) << test.Name;
        EXPECT_EQ(XMLFileObjectId(name), QString::fromLatin1(test.Id)) << test.Name;
        EXPECT_EQ(XMLFileUpdateCount(name), test.UpdateCount) << test.Name;
    }
}

TEST_F(VorantXMLFiles, MissingFileIsNoErrorAndACorruptOneNamesItself)
{
    TVorantRef<TTestItem> item = NewItem();
    // Nothing has made the root or the storage folder yet, so a missing folder answers like a
    // missing file.
    EXPECT_FALSE(Read(item.Get(), QStringLiteral("NONE")));
    EXPECT_FALSE(Accessor.LocateVorantObject(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                             QStringLiteral("NONE")));
    ForceDirectories(Root() + QStringLiteral("/XMLClasses"));
    WriteFileBytes(FileOf(QStringLiteral("BAD")), "<?xml version=\"1.0\"?>\r\n<object class=");
    const QString message = ErrorMessageOf([&] { Read(item.Get(), QStringLiteral("BAD")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Errore nel caricamento del file \"%1\": ")
                                       .arg(FileOf(QStringLiteral("BAD")))))
        << message.toStdString();
    // Some reason has to follow the prefix; a message that stops after the file name is not
    // enough.
    EXPECT_GT(message.size(), QStringLiteral("Errore nel caricamento del file \"%1\": ")
                                  .arg(FileOf(QStringLiteral("BAD")))
                                  .size());
}

// The file still holds a proper UTF-8 sequence in its name, so it is read as UTF-8 and the two
// stray bytes are taken one by one: FF becomes U+00FF and FE becomes U+00FE.
TEST_F(VorantXMLFiles, OneBadByteIsReadAsItselfAndEveryOtherCharacterAsWritten)
{
    ASSERT_TRUE(Write(Item(QStringLiteral("U1"), QStringLiteral("così\r\nnuova")).Get()));
    QByteArray bytes = ReadFileBytes(FileOf(QStringLiteral("U1")));
    const qsizetype code = bytes.indexOf("C-U1");
    // indexOf answers -1 when the text is not found, and the insertion below would then land in
    // the wrong place.
    ASSERT_GT(code, 0);
    // Two past the start is just after "C-", so the code becomes "C-", the two bytes, then "U1".
    bytes.insert(code + 2, "\xFF\xFE");
    WriteFileBytes(FileOf(QStringLiteral("U1")), bytes);
    // Lines count from 1: the number of line feeds before the code, plus one. The inserted bytes
    // hold no line feed, so the code's line stays the same.
    const int badLine = int(bytes.left(code).count('\n')) + 1;

    TVorantRef<TTestItem> item = NewItem();
    {
        TWarningCapture warnings;
        ASSERT_TRUE(Read(item.Get(), QStringLiteral("U1")));
        // Two bad bytes in one file make a single warning.
        ASSERT_EQ(warnings.Messages().size(), 1);
        EXPECT_TRUE(warnings.Messages().first().contains(FileOf(QStringLiteral("U1"))));
        EXPECT_TRUE(warnings.Messages().first().contains(QStringLiteral(" %1 ").arg(badLine)))
            << warnings.Messages().first().toStdString();
    }
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("così\r\nnuova"));
    EXPECT_EQ(item->_Code->Value(), QStringLiteral("C-\u00FF\u00FEU1"));
    // Stored back, only the bad bytes change: each becomes its character's UTF-8.
    item->SetPersistentId(QStringLiteral("U1"));
    ASSERT_TRUE(Write(item.Get()));
    QByteArray expected = bytes;
    // U+00FF is C3 BF in UTF-8 and U+00FE is C3 BE. Starting from the spoiled bytes checks that
    // the rest of the file comes back unchanged.
    expected.replace("\xFF\xFE", "\xC3\xBF\xC3\xBE");
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("U1"))), expected);
}

// In Windows-1252 the accented letter is the byte E0, here followed by a space, and the euro sign
// is 80. Neither forms a UTF-8 sequence, so the whole file is decoded as the legacy code page.
// Getting U+20AC back tells it from Latin-1, where 80 is a control character.
TEST_F(VorantXMLFiles, AFileWithoutOneUtf8SequenceIsALegacyWindows1252Copy)
{
    ASSERT_TRUE(Write(Item(QStringLiteral("L1"), QStringLiteral("citt\u00E0 \u20AC")).Get()));
    const QByteArray utf8 = ReadFileBytes(FileOf(QStringLiteral("L1")));
    WriteFileBytes(FileOf(QStringLiteral("L1")), EncodeWindows1252(QString::fromUtf8(utf8)));
    TVorantRef<TTestItem> item = NewItem();
    TWarningCapture warnings;
    ASSERT_TRUE(Read(item.Get(), QStringLiteral("L1")));
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("citt\u00E0 \u20AC"));
}

TEST_F(VorantXMLFiles, WhatIsNoRegularObjectFileIsRefusedByItsPath)
{
    ASSERT_TRUE(Write(Item(QStringLiteral("GOOD")).Get()));
    const QByteArray good = ReadFileBytes(FileOf(QStringLiteral("GOOD")));
    // The object's element without the XML declaration, so that appending it to the good file
    // makes a second root and nothing else that is wrong.
    const QByteArray secondRoot = good.mid(good.indexOf("<TTestItem"));
    const struct
    {
        const char *Id;
        // Puts the odd entry at the path where the object's file would be.
        std::function<void(const QString &path)> Make;
    } cases[] = {
        {"FOLDER", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"FIFO", [](const QString &path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"DANGLING",
         [&](const QString &path) { ASSERT_TRUE(QFile::link(Temporary.filePath(QStringLiteral("gone")), path)); }},
        {"TWOROOTS", [&](const QString &path) { WriteFileBytes(path, good + secondRoot); }},
    };
    for (const auto &test : cases) {
        const QString path = FileOf(QLatin1String(test.Id));
        test.Make(path);
        TVorantRef<TTestItem> item = NewItem();
        // Opening a FIFO for reading waits until somebody opens it for writing, so an accessor
        // that did not look at the kind of entry first would hang here instead of failing.
        const QString message = ErrorMessageOf([&] { Read(item.Get(), QLatin1String(test.Id)); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Errore nel caricamento del file \"%1\": ").arg(path)))
            << test.Id << ": " << message.toStdString();
    }
    QStringList files;
    // The listing still names the entries that cannot be read. They are refused when read, not
    // when listed.
    Accessor.LoadFileList(files, {QStringLiteral("XMLClasses")}, QString());
    EXPECT_EQ(files, QStringList({"TTestItem.DANGLING.1.xml", "TTestItem.FIFO.1.xml", "TTestItem.FOLDER.1.xml",
                                  "TTestItem.GOOD.1.xml", "TTestItem.TWOROOTS.1.xml"}));
}

TEST_F(VorantXMLFiles, UnsafeIdsAndStorageNamesTouchNothing)
{
    // Made before the snapshot, so that the root itself does not count as a change.
    ForceDirectories(Root());
    const QStringList before = Tree();
    TVorantRef<TTestItem> item = NewItem();
    // Separators of both systems, a NUL character and the two dot names: each could lead the built
    // path away from a plain file in the storage folder.
    for (const QString &id : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                              QStringLiteral("a") + QChar(u'\0'), QStringLiteral(".."), QStringLiteral(".")}) {
        item->SetId(id);
        // The message quotes the id as it was given. Reading and deleting must refuse it as well,
        // but there any exception will do.
        EXPECT_EQ(ErrorMessageOf([&] { Write(item.Get()); }),
                  QStringLiteral("Id non valido ('%1') per l'oggetto della classe TTestItem").arg(id));
        EXPECT_ANY_THROW(Read(item.Get(), id));
        EXPECT_ANY_THROW(Accessor.DeleteVorantObject(item.Get(), QStringLiteral("XMLClasses")));
    }
    // A valid id, so the errors below can come from the storage name alone.
    item->SetId(QStringLiteral("OK1"));
    int count = 0;
    for (const QString &storage : {QStringLiteral("../Other"), QStringLiteral("/tmp/x"), QStringLiteral("a\\..\\..\\b"),
                                   QStringLiteral("a") + QChar(u'\0')}) {
        EXPECT_EQ(ErrorMessageOf([&] { Accessor.WriteVorantObject(item.Get(), storage, count); }),
                  QStringLiteral("Cartella di archiviazione non valida: '%1'").arg(storage));
        QStringList files;
        EXPECT_ANY_THROW(Accessor.LoadFileList(files, {storage}, QString()));
    }
    // The snapshot lists folders as well as files, so a folder made before the name was refused
    // would show up here.
    EXPECT_EQ(Tree(), before);
}

TEST_F(VorantXMLFiles, UnsetRootIsNoFolder)
{
    TXMLFilesAccessor unset;
    // A lone backslash stands for a root that has not been set.
    EXPECT_EQ(unset.RootFolder(), QStringLiteral("\\"));
    TVorantRef<TTestItem> item = Item(QStringLiteral("A1"));
    int count = 0;
    // The error has to come before a path is built, or the file would be written relative to no
    // chosen folder.
    EXPECT_EQ(ErrorMessageOf([&] { unset.WriteVorantObject(item.Get(), QStringLiteral("XMLClasses"), count); }),
              QStringLiteral("Cartella radice non impostata"));
    // Setting the backslash explicitly leaves the root as unset as it was at first.
    unset.SetRootFolder(QStringLiteral("\\"));
    EXPECT_EQ(ErrorMessageOf([&] { unset.Open(); }), QStringLiteral("Cartella radice non impostata"));
    EXPECT_FALSE(unset.Connected());
    // The accessor adds the trailing delimiter to the root it was given.
    EXPECT_EQ(Accessor.RootFolder(), Root() + QLatin1Char('/'));
}

// Opening makes the root when its parent exists. For a/b the parent a is missing too, so opening
// throws instead of making both levels.
TEST_F(VorantXMLFiles, ConnectingMakesTheRootOneLevelDeep)
{
    Accessor.Open();
    EXPECT_TRUE(Accessor.Connected());
    EXPECT_TRUE(DirectoryExists(Root()));
    Accessor.Close();
    EXPECT_FALSE(Accessor.Connected());
    TXMLFilesAccessor deep;
    deep.SetRootFolder(Temporary.path() + QStringLiteral("/a/b"));
    EXPECT_THROW(deep.Open(), EInOutError);
}

TEST_F(VorantXMLFiles, ChangedIdWritesTheNewFileBeforeDeletingTheOld)
{
    TVorantRef<TTestItem> item = Item(QStringLiteral("X1"));
    ASSERT_TRUE(Write(item.Get()));
    item->SetPersistentId(QStringLiteral("X1"));
    const QByteArray old = ReadFileBytes(FileOf(QStringLiteral("X1")));

    item->SetId(QStringLiteral("X2"));
    // Takes the place of the save and fails, as a full disk would, while the object is moving from
    // X1 to X2. Its error reaches the caller with the message unchanged.
    Accessor.OnCustomSaveToXMLFile = [](TVorantObject *, const QString &) -> bool {
        throw EInOutError(QStringLiteral("disk full"));
    };
    EXPECT_EQ(ErrorMessageOf([&] { Write(item.Get()); }), QStringLiteral("disk full"));
    // Had the old file been deleted first, the failed save would have left the object with no file
    // at all.
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("X1"))), old);

    Accessor.OnCustomSaveToXMLFile = nullptr;
    ASSERT_TRUE(Write(item.Get()));
    // Once the new file is written the old one goes, so the object is not stored twice.
    EXPECT_EQ(StoredFiles(), QStringList({"TTestItem.X2.1.xml"}));

    // Disposal deletes the file of the id it was stored under.
    item->SetPersistentId(QStringLiteral("X2"));
    item->SetId(QStringLiteral("X3"));
    EXPECT_TRUE(Accessor.DeleteVorantObject(item.Get(), QStringLiteral("XMLClasses")));
    EXPECT_EQ(StoredFiles(), QStringList());
}

TEST_F(VorantXMLFiles, NewIdNeverTakesAnotherObjectsFile)
{
    TVorantRef<TTestItem> first = Item(QStringLiteral("K1"), QStringLiteral("first"));
    ASSERT_TRUE(Write(first.Get()));
    const QByteArray kept = ReadFileBytes(FileOf(QStringLiteral("K1")));
    // Differs from the stored K1 in case alone and has no persistent id. On a file system that
    // ignores case both would be one file, so the id counts as taken.
    TVorantRef<TTestItem> second = Item(QStringLiteral("k1"), QStringLiteral("second"));
    EXPECT_EQ(ErrorMessageOf([&] { Write(second.Get()); }), QStringLiteral("L'oggetto TTestItem('k1') esiste già"));
    TVorantRef<TTestItem> renamed = Item(QStringLiteral("K2"), QStringLiteral("renamed"));
    ASSERT_TRUE(Write(renamed.Get()));
    renamed->SetPersistentId(QStringLiteral("K2"));
    renamed->SetId(QStringLiteral("K1"));
    // A rename onto a taken id is refused like a new object. K1 keeps its bytes, and K2 keeps the
    // file it already had.
    EXPECT_THROW(Write(renamed.Get()), EVorantConflict);
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("K1"))), kept);
    EXPECT_EQ(StoredFiles(), QStringList({"TTestItem.K1.1.xml", "TTestItem.K2.1.xml"}));
}

TEST_F(VorantXMLFiles, WindowsCopyIsFoundIgnoringCaseAndWrittenInPlace)
{
    TVorantRef<TTestItem> original = Item(QStringLiteral("A1B2"));
    ASSERT_TRUE(Write(original.Get()));
    const QByteArray bytes = ReadFileBytes(FileOf(QStringLiteral("A1B2")));
    // Folder, id and extension all change case, as may happen to a tree copied by way of Windows.
    QDir(Root()).rename(QStringLiteral("XMLClasses"), QStringLiteral("xmlclasses"));
    const QString copy = Root() + QStringLiteral("/xmlclasses/TTestItem.a1b2.1.XML");
    QDir().rename(Root() + QStringLiteral("/xmlclasses/TTestItem.A1B2.1.xml"), copy);

    // A fresh accessor, which has not met the folder under its former name.
    TXMLFilesAccessor fresh;
    fresh.SetRootFolder(Root());
    EXPECT_TRUE(fresh.LocateVorantObject(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                         QStringLiteral("A1B2")));
    TVorantRef<TTestItem> item = NewItem();
    int count = 0;
    ASSERT_TRUE(fresh.ReadVorantObject(item.Get(), QStringLiteral("XMLClasses"), QStringLiteral("A1B2"), count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(item->_Code->Value(), QStringLiteral("C-A1B2"));
    item->SetPersistentId(QStringLiteral("A1B2"));
    item->_Name->SetValue(QStringLiteral("changed"));
    ASSERT_TRUE(fresh.WriteVorantObject(item.Get(), QStringLiteral("XMLClasses"), count));
    EXPECT_EQ(QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"xmlclasses"}));
    // The write goes to the file that was found, under its present name. A second XMLClasses
    // folder or a second file differing in case would split the object in two.
    EXPECT_EQ(QDir(Root() + QStringLiteral("/xmlclasses")).entryList(QDir::Files),
              QStringList({"TTestItem.a1b2.1.XML"}));
    // The changed bytes show that the write really reached the copy.
    EXPECT_NE(ReadFileBytes(copy), bytes);
    QStringList files;
    fresh.LoadFileList(files, {QStringLiteral("XMLClasses")}, QString());
    EXPECT_EQ(files, QStringList({"TTestItem.a1b2.1.XML"}));
}

TEST_F(VorantXMLFiles, ListingsTakeFilesOfEachFolderInTurnSortedIgnoringCase)
{
    // A folder whose name ends in .xml. It stays out of both listings below, even with the
    // wildcard that takes any name.
    ForceDirectories(Root() + QStringLiteral("/B/sub.xml"));
    ForceDirectories(Root() + QStringLiteral("/A"));
    for (const char *name : {"B/b.xml", "B/A.XML", "B/c.txt", "A/z.xml", "A/Y.xml"})
        WriteFileBytes(Root() + QLatin1Char('/') + QLatin1String(name), "x");
    // The list is cleared before it is filled, so this entry must be gone.
    QStringList files{QStringLiteral("stale")};
    // The missing folder is passed over without an error. An empty wildcard takes the .xml
    // extension in any case, so c.txt appears only when "*" is asked for.
    Accessor.LoadFileList(files, {QStringLiteral("B"), QStringLiteral("Missing"), QStringLiteral("A")}, QString());
    EXPECT_EQ(files, QStringList({"A.XML", "b.xml", "Y.xml", "z.xml"}));
    Accessor.LoadFileList(files, {QStringLiteral("B")}, QStringLiteral("*"));
    EXPECT_EQ(files, QStringList({"A.XML", "b.xml", "c.txt"}));
}

TEST_F(VorantXMLFiles, ListingsSortAccentedAndSameLetterNamesAsBefore)
{
    ForceDirectories(Root() + QStringLiteral("/C"));
    // B.xml and b.xml are two files only where the file system tells case apart. They share the
    // key B.XML, so the names as written decide, and B comes before b.
    const QStringList names{QStringLiteral("\u00E0.xml"), QStringLiteral("b.xml"), QStringLiteral("B.xml"),
                            QStringLiteral("a.xml"), QStringLiteral("\u00C9t\u00E9.XML"), QStringLiteral("zz.xml")};
    for (const QString &name : names)
        WriteFileBytes(Root() + QStringLiteral("/C/") + name, "x");
    QStringList files;
    Accessor.LoadFileList(files, {QStringLiteral("C")}, QString());
    // Upper-cased keys first ("A.XML" < "B.XML" < "ZZ.XML" < "\u00C0.XML" < "\u00C9T\u00C9.XML"), then as written.
    EXPECT_EQ(files, QStringList({QStringLiteral("a.xml"), QStringLiteral("B.xml"), QStringLiteral("b.xml"),
                                  QStringLiteral("zz.xml"), QStringLiteral("\u00E0.xml"),
                                  QStringLiteral("\u00C9t\u00E9.XML")}));
}

TEST_F(VorantXMLFiles, FailedWriteLeavesTheOldFileWhole)
{
    TVorantRef<TTestItem> item = Item(QStringLiteral("W1"));
    ASSERT_TRUE(Write(item.Get()));
    const QByteArray old = ReadFileBytes(FileOf(QStringLiteral("W1")));
    item->SetPersistentId(QStringLiteral("W1"));
    // Much longer than the stored name, so a write that had begun over the old file would leave it
    // visibly changed.
    item->_Name->SetValue(QString(10000, QLatin1Char('n')));
    TReadOnlyFolder readOnly(Root() + QStringLiteral("/XMLClasses"));
    // The superuser, for one, is not held back by a folder's permissions, and then the write would
    // succeed and prove nothing.
    if (!readOnly.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    // On POSIX systems a folder's permission governs making and replacing its entries, not writing
    // into a file already there. The error therefore fits a write that makes a new file and then
    // puts it in place of the old.
    EXPECT_THROW(Write(item.Get()), EInOutError);
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("W1"))), old);
}

// ---------------------------------------------------------------------------------------
// The program's accessor

namespace {

// Program shares its root with the Accessor of the base fixture, so FileOf and Tree serve both.
// Write and Read still go through Accessor, which is why the tests here call Program directly.
class ZBVorantXML : public VorantXMLFiles
{
protected:
    ZBVorantXML() { Program.SetRootFolder(Root()); }

    TZBXMLFilesAccessor Program;
};

} // namespace

TEST_F(ZBVorantXML, ExtraFoldersAreListedAfterTheRootStorageByStorage)
{
    for (const char *folder : {"XMLClasses", "XMLModules", "A/XMLClasses", "A/XMLModules", "B/XMLModules"}) {
        ForceDirectories(Root() + QLatin1Char('/') + QLatin1String(folder));
        // The name tells the folder it came from: A/XMLClasses gets T.A_XMLClasses.1.xml. The
        // order of the listing can then be read off the names alone.
        WriteFileBytes(Root() + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/T.") +
                           QString(QLatin1String(folder)).replace(QLatin1Char('/'), QLatin1Char('_')) +
                           QStringLiteral(".1.xml"),
                       "x");
    }
    Program.RegisterExtraFolder(QStringLiteral("A"));
    Program.RegisterExtraFolder(QStringLiteral("B/"));
    QStringList files;
    // Storages are gone through within the root, then within A, then within B. B has no XMLClasses
    // and is passed over without an error.
    Program.LoadFileList(files, {QStringLiteral("XMLClasses"), QStringLiteral("XMLModules")}, QString());
    EXPECT_EQ(files, QStringList({"T.XMLClasses.1.xml", "T.XMLModules.1.xml", "T.A_XMLClasses.1.xml",
                                  "T.A_XMLModules.1.xml", "T.B_XMLModules.1.xml"}));
}

TEST_F(ZBVorantXML, ExtraFolderIsRegisteredOnceWhateverItsCaseOrDelimiter)
{
    // The three spellings differ in case and closing delimiter and count as one folder. The first
    // one is kept, with a slash added, and unregistering finds it by another spelling.
    Program.RegisterExtraFolder(QStringLiteral("a"));
    Program.RegisterExtraFolder(QStringLiteral("A/"));
    Program.RegisterExtraFolder(QStringLiteral("a\\"));
    EXPECT_EQ(Program.ClassFolderList(), QStringList({"a/"}));
    EXPECT_THROW(Program.RegisterExtraFolder(QStringLiteral("../up")), EVorantError);
    Program.UnregisterExtraFolder(QStringLiteral("A"));
    EXPECT_EQ(Program.ClassFolderList(), QStringList());
}

TEST_F(ZBVorantXML, StorageEventMovesObjectsAndMakesTheirFolder)
{
    ForceDirectories(Root());
    // The storage comes in by reference and the handler changes it in place: XMLClasses becomes
    // MOD1/XMLClasses.
    Program.XMLStorageInfo = [](const QString &, const QString &, QString &storage) {
        storage = QStringLiteral("MOD1/") + storage;
    };
    ForceDirectories(Root() + QStringLiteral("/MOD1"));
    // There is no object to find, yet looking for one already makes the storage folder.
    EXPECT_FALSE(Program.LocateVorantObject(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                            QStringLiteral("A1")));
    EXPECT_TRUE(DirectoryExists(Root() + QStringLiteral("/MOD1/XMLClasses")));
    TVorantRef<TTestItem> item = Item(QStringLiteral("A1"));
    int count = 0;
    ASSERT_TRUE(Program.WriteVorantObject(item.Get(), QStringLiteral("XMLClasses"), count));
    EXPECT_TRUE(FileExists(Root() + QStringLiteral("/MOD1/XMLClasses/TTestItem.A1.1.xml")));

    Program.XMLStorageInfo = [](const QString &, const QString &, QString &storage) {
        storage = QStringLiteral("M1/M2/") + storage;
    };
    // Only the last level of a storage path is made. MOD1 existed, so MOD1/XMLClasses could be
    // made; here M1 and M2 are both missing and the call fails.
    EXPECT_THROW(Program.LocateVorantObject(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                            QStringLiteral("A1")),
                 EInOutError);

    const QStringList before = Tree();
    for (const QString &answer : {QStringLiteral("../Other"), QStringLiteral("/tmp/x")}) {
        // The answer is captured by value because the handler stays set after this turn of the
        // loop. What a handler answers passes the same check as a storage named by the caller.
        Program.XMLStorageInfo = [answer](const QString &, const QString &, QString &storage) { storage = answer; };
        EXPECT_EQ(ErrorMessageOf([&] {
                      Program.LocateVorantObject(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                                 QStringLiteral("A1"));
                  }),
                  QStringLiteral("Cartella di archiviazione non valida: '%1'").arg(answer));
    }
    EXPECT_EQ(Tree(), before);
}

TEST_F(ZBVorantXML, PrefixesSwapOnlyWhenBothAreSet)
{
    EXPECT_EQ(Program.GetObjectFileName(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                        QStringLiteral("A1")),
              FileOf(QStringLiteral("A1")));
    // With just one of the two prefixes set the class name stays as it is.
    Program.SetOriginClassNamePrefix(QStringLiteral("TTest"));
    EXPECT_EQ(Program.GetObjectFileName(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                        QStringLiteral("A1")),
              FileOf(QStringLiteral("A1")));
    // Now both are set, and TTestItem loses TTest and gains TDisk, which makes TDiskItem.
    Program.SetClassNamePrefix(QStringLiteral("TDisk"));
    EXPECT_EQ(Program.GetObjectFileName(QStringLiteral("XMLClasses"), QStringLiteral("TTestItem"),
                                        QStringLiteral("A1")),
              Root() + QStringLiteral("/XMLClasses/TDiskItem.A1.1.xml"));
    // A storage folder whose name holds the prefix keeps it.
    ASSERT_TRUE(QDir(Root()).mkpath(QStringLiteral("TTestData")));
    // The swap works on the class name and not on the finished path, or the folder TTestData would
    // turn into TDiskData.
    EXPECT_EQ(Program.GetObjectFileName(QStringLiteral("TTestData"), QStringLiteral("TTestItem"),
                                        QStringLiteral("A1")),
              Root() + QStringLiteral("/TTestData/TDiskItem.A1.1.xml"));
}
