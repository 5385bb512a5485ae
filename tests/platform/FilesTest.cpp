/*
 * Checks settings files, text encodings, file replacement and path searches against real files in
 * a temporary folder. The settings and encoding tests compare exact bytes, so a changed line end,
 * key spelling or encoding mark counts as a failure. The tests of failed writes then look at the
 * old content, and some also at the folder's list of files, to find leftovers. The path tests
 * cover both separators, names written in another case, and the filtering and order of a folder
 * listing.
 */
#include "FilePaths.h"
#include "FolderNames.h"
#include "IniFiles.h"
#include "Streams.h"
#include "StringList.h"
#include "TextFiles.h"

#include "ReadOnlyFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A settings file as a Windows editor leaves it: CR LF, Windows-1252 accents, keys in mixed
// case, a repeated key, comments, blanks around "=".
const QByteArray WindowsIni =
    "; dictionary settings\r\n"
    "[SENDRIX]\r\n"
    "DictionaryName = Anagrafica Clienti\r\n"
    "READONLYMODULES=MFramework;MMultiLanguage\r\n"
    "dictionaryname=ignored second value\r\n"
    "Descrizione=Perch\xE9 \xE8 cos\xEC \x80 5\r\n"
    "Path=C:\\Program Files\\HV\\\r\n"
    "Quoted=\"kept as written\"\r\n"
    "Flag=0\r\n"
    "Other=yes\r\n"
    "Number= 0x1F \r\n"
    "\r\n"
    "[Modules]\r\n"
    "MAnag=Company A\r\n"
    ";MOld=commented out\r\n"
    "MVend=Company B\r\n";

} // namespace

TEST(TIniFile, ReadsAWindowsFileExactly)
{
    TTestFolder folder;
    const TMemIniFile ini(folder.Write("HVWorkbench.ini", WindowsIni));
    // Section and key are found in whatever case they are asked. The file holds this key twice,
    // and the first one counts.
    EXPECT_EQ(ini.ReadString("sendrix", "DICTIONARYNAME", "x"), "Anagrafica Clienti");
    // The accents and the euro sign are single Windows-1252 bytes in the file: E9, E8, EC and 80.
    EXPECT_EQ(ini.ReadString("SENDRIX", "Descrizione", ""), QString::fromUtf8("Perché è così € 5"));
    EXPECT_EQ(ini.ReadString("SENDRIX", "Path", ""), "C:\\Program Files\\HV\\");
    EXPECT_EQ(ini.ReadString("SENDRIX", "Quoted", ""), "\"kept as written\"");
    EXPECT_EQ(ini.ReadString("SENDRIX", "Missing", "default"), "default");
    EXPECT_FALSE(ini.ReadBool("SENDRIX", "Flag", true));
    EXPECT_TRUE(ini.ReadBool("SENDRIX", "Other", false));
    EXPECT_TRUE(ini.ReadBool("SENDRIX", "Missing", true));
    // The value is written as 0x1F with blanks around it: 1 * 16 + 15 = 31. A text that is no
    // number, such as the path below, gives the default.
    EXPECT_EQ(ini.ReadInteger("SENDRIX", "Number", 0), 31);
    EXPECT_EQ(ini.ReadInteger("SENDRIX", "Path", -1), -1);
    EXPECT_TRUE(ini.SectionExists("modules"));
    EXPECT_FALSE(ini.ValueExists("Modules", "MOld"));

    TStringList values;
    ini.ReadSectionValues("MODULES", values);
    // The line that starts with ";" is a comment, so MOld does not appear among the values.
    EXPECT_EQ(values.ToStringList(), QStringList({"MAnag=Company A", "MVend=Company B"}));
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.ToStringList(), QStringList({"SENDRIX", "Modules"}));
    TStringList keys;
    ini.ReadSection("sendrix", keys);
    // The repeated key counts here too, although ReadString can reach only its first entry.
    EXPECT_EQ(keys.Count(), 9);
}

// Changes go into the existing lines: a known key keeps its spelling and place, a new key goes to
// the end of its section and a new section to the end of the file. Comments, blanks and the
// repeated key stay byte for byte.
TEST(TIniFile, WritingKeepsTheRestOfTheFile)
{
    TTestFolder folder;
    const QString path = folder.Write("settings.ini", WindowsIni);
    {
        TIniFile ini(path);
        ini.WriteString("modules", "MNew", "Company C");
        // The key is asked as "flag", yet the file keeps "Flag" and only the value changes.
        ini.WriteString("SENDRIX", "flag", "1");
        ini.WriteString("New Section", "Key", QString::fromUtf8("è"));
    }
    QByteArray expected = WindowsIni;
    expected.replace("Flag=0", "Flag=1");
    // The new text is written in the encoding of the file, so the accented letter is the single
    // byte E8 and not two bytes of UTF-8.
    expected.append("MNew=Company C\r\n[New Section]\r\nKey=\xE8\r\n");
    EXPECT_EQ(folder.Read(path), expected);

    TMemIniFile memory(path);
    memory.DeleteKey("Modules", "MAnag");
    memory.EraseSection("New Section");
    EXPECT_EQ(folder.Read(path), expected) << "a memory ini file writes only on UpdateFile";
    memory.UpdateFile();
    // A new object reads the file again, so this checks what reached the disk and not what the
    // first object holds.
    EXPECT_FALSE(TMemIniFile(path).ValueExists("Modules", "MAnag"));
    EXPECT_FALSE(TMemIniFile(path).SectionExists("New Section"));
}

TEST(TIniFile, AMissingFileReadsDefaultsAndIsCreatedOnWrite)
{
    TTestFolder folder;
    const QString path = folder.File("new.ini");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "B", "none"), "none");
    ini.WriteInteger("A", "B", 7);
    // The settings object still exists here: a write reaches the file at once, not when the object
    // is destroyed.
    EXPECT_EQ(folder.Read(path), QByteArray("[A]\r\nB=7\r\n"));
    // Opening a path whose folder is missing raises nothing; the error comes with the first write.
    TIniFile unwritable(folder.File("no/such/folder/x.ini"));
    EXPECT_THROW(unwritable.WriteString("A", "B", "C"), EIniFileException);
}

TEST(TIniFile, ALineBreakInSectionKeyOrValueIsRefused)
{
    struct Case { const char *section; const char *key; const char *value; };
    // If the first value went through, its line breaks would close the entry and start a section
    // of its own with a further key. A lone carriage return or line feed is refused as well, in
    // any of the three parts.
    const Case cases[] = {
        {"SENDRIX", "Flag", "1\r\n[Injected]\r\nKey=2"},
        {"SENDRIX", "Flag", "1\nOther=2"},
        {"SENDRIX", "Flag", "1\r"},
        {"New\nSection", "Key", "v"},
        {"SENDRIX", "Key\r\nOther", "v"},
    };
    TTestFolder folder;
    const QString path = folder.Write("settings.ini", WindowsIni);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        TIniFile direct(path);
        // The message names the section and the key, so the caller can tell which entry was
        // refused.
        EXPECT_EQ(ErrorMessageOf([&] { direct.WriteString(c.section, c.key, c.value); }),
                  QStringLiteral("Cannot write key \"%2\" of section [%1]: a line break in a section, key or value "
                                 "would change the file's other entries").arg(c.section, c.key));
        TMemIniFile memory(path);
        EXPECT_THROW(memory.WriteString(c.section, c.key, c.value), EIniFileException);
        // The check comes before any change, so the object in memory still reads the old value and
        // has nothing to save.
        EXPECT_FALSE(memory.Modified());
        EXPECT_EQ(memory.ReadString("SENDRIX", "Flag", ""), "0");
        EXPECT_FALSE(memory.SectionExists("Injected"));
        EXPECT_EQ(folder.Read(path), WindowsIni);
    }
    TMemIniFile memory(path);
    // Adding a section without a key passes the same check.
    EXPECT_THROW(memory.AddSection("A]\r\n[B"), EIniFileException);
    EXPECT_FALSE(memory.Modified());
}

TEST(TIniFile, AWriteIntoAnUnwritableFolderLeavesTheOldFile)
{
    TTestFolder folder;
    const QString path = folder.Write("settings.ini", WindowsIni);
    TIniFile ini(path);
    // The order matters: the file has to be written before the folder is closed to writing.
    TReadOnlyFolder readOnly(folder.Path());
    // Folder permissions do not bind in every setting, for example for a privileged user. The
    // write would then succeed, so the test is skipped and does not fail.
    if (!readOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    EXPECT_THROW(ini.WriteString("SENDRIX", "Flag", "1"), EIniFileException);
    EXPECT_EQ(folder.Read(path), WindowsIni);
}

TEST(TextFiles, DetectsEncodings)
{
    // The byte arrays with zero bytes are given a length, because without it they would end at the
    // first zero. Some literals are split after a hex escape, which would otherwise swallow a
    // following letter such as "c" or "a" as a further digit.
    struct Case { QByteArray bytes; TTextEncoding encoding; QString text; };
    // A leading mark decides first. Without one, bytes that form valid UTF-8 are taken as UTF-8
    // and others as Windows-1252, so the lone E8 in "caff\xE8" turns the whole text to the code
    // page.
    const Case cases[] = {
        {"plain", TTextEncoding::UTF8, "plain"},
        {"caff\xC3\xA8", TTextEncoding::UTF8, QString::fromUtf8("caffè")},
        {"\xEF\xBB\xBF" "caff\xC3\xA8", TTextEncoding::UTF8BOM, QString::fromUtf8("caffè")},
        {QByteArray("\xFF\xFE" "a\0\xE8\0", 6), TTextEncoding::UTF16LE, QString::fromUtf8("aè")},
        {QByteArray("\xFE\xFF\0a\0\xE8", 6), TTextEncoding::UTF16BE, QString::fromUtf8("aè")},
        {"caff\xE8 \x80\x93", TTextEncoding::Windows1252, QString::fromUtf8("caffè €“")},
        // Only the first mark tells the encoding: a second one is text.
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a", TTextEncoding::UTF8BOM, QString(QChar(0xFEFF)) + QLatin1Char('a')},
        {QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6), TTextEncoding::UTF16LE, QString(QChar(0xFEFF)) + QLatin1Char('a')},
        {QByteArray("\xFE\xFF\xFE\xFF\0a", 6), TTextEncoding::UTF16BE, QString(QChar(0xFEFF)) + QLatin1Char('a')},
    };
    for (const Case &c : cases) {
        const TDecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.Encoding, c.encoding);
        EXPECT_EQ(decoded.Text, c.text);
        // Encoding the text again must give the same bytes, so the mark removed from the text has
        // to be kept in the encoding value.
        EXPECT_EQ(EncodeText(decoded.Text, decoded.Encoding), c.bytes);
    }
    // A character outside the code page becomes "?", so this direction can lose text;
    // FitsWindows1252 tells beforehand.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("€ 日")), QByteArray("\x80 ?"));
}

TEST(TextFiles, FitsWindows1252KnowsTheCodePage)
{
    // The euro sign, the dash and the ligature lie above U+00FF but have places in the code page,
    // so a plain comparison with 255 would be wrong.
    EXPECT_TRUE(FitsWindows1252(QString::fromUtf8("Perché € – œ ÿ")));
    EXPECT_TRUE(FitsWindows1252(QString()));
    EXPECT_FALSE(FitsWindows1252(QString::fromUtf8("日")));
    // Both U+0100 and U+2000 have a low byte of zero; a check that looked at the low byte alone
    // would let them pass.
    EXPECT_FALSE(FitsWindows1252(QString::fromUtf8("\u0100")));
    EXPECT_FALSE(FitsWindows1252(QString(QChar(0x2000))));
}

TEST(TextFiles, Utf8CheckRefusesWhatIsNoUtf8)
{
    struct Case { QByteArray bytes; bool valid; };
    // E0 80 AF is the same "/" as C0 AF, stretched to three bytes. EF BF BF is U+FFFF, which is
    // valid in encoded form. In E2 28 A1 the second byte is no continuation byte, and F8 would
    // begin a five-byte sequence, which UTF-8 does not have.
    const Case cases[] = {
        {"plain text longer than eight bytes", true},
        {"\xE2\x82\xAC and \xC3\xA8", true},
        {"\xF0\x9F\x98\x80 after four bytes", true},
        {"\xEF\xBF\xBF", true},
        {"\xC0\xAF", false},                 // an overlong "/"
        {"\xE0\x80\xAF", false},
        {"\xED\xA0\x80", false},             // a surrogate
        {"\xF4\x90\x80\x80", false},         // beyond U+10FFFF
        {"twelve bytes\xE2\x82", false},       // cut short
        {"\x80", false},
        {"\xE2\x28\xA1", false},
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
}

TEST(TextFiles, AFailedWriteLeavesTheOldFile)
{
    TTestFolder folder;
    const QString path = folder.Write("repository.xml", "old content");
    try {
        // The exception leaves the block before the writer is told to finish, so its destructor
        // has to drop the half-written content. The old file stays, and the folder list shows no
        // second file beside it.
        TSafeFileWriter writer(path);
        writer.Write("new first half");
        throw EInOutError("disk full");
    } catch (const EInOutError &) {
    }
    EXPECT_EQ(folder.Read(path), QByteArray("old content"));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"repository.xml"}));

    // A missing folder and a target that is itself a folder both raise the error for creating a
    // file.
    EXPECT_THROW(WriteFileBytes(folder.File("missing/x.txt"), "x"), EFCreateError);
    QDir(folder.Path()).mkdir("adir");
    EXPECT_THROW(WriteFileBytes(folder.File("adir"), "x"), EFCreateError);

    SaveTextFile(path, QString::fromUtf8("è"), TTextEncoding::UTF8);
    EXPECT_EQ(folder.Read(path), QByteArray("\xC3\xA8"));
    EXPECT_THROW(ReadFileBytes(folder.File("nothing.txt")), EFOpenError);
}

TEST(TextFiles, AWriteIntoAnUnwritableFolderLeavesTheOldFile)
{
    TTestFolder folder;
    const QByteArray old("old \xC3\xA8 content\r\n");
    const QString path = folder.Write("notes.txt", old);
    TReadOnlyFolder readOnly(folder.Path());
    if (!readOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    TStringList lines;
    lines.Add(QStringLiteral("new"));
    TMemoryStream stream(QByteArray("new"));
    // Four ways to save over the same file; they share the rule that a failure must raise and
    // leave the old bytes.
    const std::function<void()> writers[] = {
        [&] { SaveTextFile(path, QStringLiteral("new"), TTextEncoding::UTF16LE); },
        [&] { WriteFileBytes(path, "new"); },
        [&] { lines.SaveToFile(path); },
        [&] { stream.SaveToFile(path); },
    };
    // The base class is expected, since the savers need not raise the same kind of error.
    for (const auto &write : writers)
        EXPECT_THROW(write(), Exception);
    EXPECT_EQ(folder.Read(path), old);
    // A refused write must not leave a further file in the folder either.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"notes.txt"}));
}

TEST(FilePaths, SplitsNamesWithEitherSeparator)
{
    struct Case { const char *name; const char *path; const char *file; const char *ext; };
    // Path and file name joined give the input again, as the path keeps its last separator. The
    // extension begins at the last dot of the file name: "a.tar.gz" gives ".gz", and the dot in
    // "dir.x/file" belongs to the folder, so there is none.
    const Case cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir\\", "file.txt", ".txt"},
        {"/a/b.c", "/a/", "b.c", ".c"},
        {"a.tar.gz", "", "a.tar.gz", ".gz"},
        {"dir.x/file", "dir.x/", "file", ""},
        {"/a/b/", "/a/b/", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
        EXPECT_EQ(ExtractFileName(c.name), c.file);
        EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    }
    EXPECT_EQ(ChangeFileExt("a/b.txt", ".xml"), "a/b.xml");
    // With no extension to replace, the new one is appended; the dot in the folder name is left
    // alone.
    EXPECT_EQ(ChangeFileExt("a.d/b", ".x"), "a.d/b.x");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
    // A backslash at the end already counts as a delimiter, so nothing is added. Removing takes
    // away repeated ones too, as in "a//".
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a//"), "a");
    EXPECT_EQ(NormalizePathSeparators("..\\TrxRepository\\"), "../TrxRepository/");
    EXPECT_EQ(ExpandFileName("/x/./y/../z"), "/x/z");
}

TEST(FilePaths, FindsNamesWrittenInAnotherCase)
{
    TTestFolder folder;
    folder.Write("XMLClasses/TDictTable.ABC.1.xml", "x");
    const QString expected = folder.File("XMLClasses/TDictTable.ABC.1.xml");
    // The folder part and the file name both differ in case, and the result has the spelling found
    // on disk.
    EXPECT_EQ(ResolvePathCase(folder.File("xmlclasses/tdicttable.abc.1.XML")), expected);
    EXPECT_EQ(ResolvePathCase(expected), expected);
    EXPECT_EQ(FindFileIgnoringCase(folder.File("XMLCLASSES"), "tdicttable.abc.1.xml"), expected);
    const QString missing = folder.File("xmlclasses/none.xml");
    // A path that is not found comes back exactly as given, even though its folder exists in
    // another spelling.
    EXPECT_EQ(ResolvePathCase(missing), missing);
}

// The names of a folder listed once find what a search of the folder finds, for every name a
// generator asks for: written in another case, in the case asked, or not there yet.
TEST(FilePaths, FolderNamesFindWhatASearchOfTheFolderFinds)
{
    TTestFolder folder;
    folder.Write("Src/Unit1.pas", "x");
    folder.Write("Src/UNIT2.PAS", "x");
    // One object serves all the questions, so later ones can be answered from a folder it has
    // already listed.
    TFolderNames names;
    // The second spelling differs in case and ends with a separator, and must lead to the same
    // results as the first.
    for (const QString &inFolder : {folder.File("Src"), folder.File("SRC/")}) {
        for (const char *name : {"Unit1.pas", "unit1.pas", "Unit2.pas", "Unit3.pas"}) {
            const QString asked = QString::fromLatin1(name);
            EXPECT_EQ(names.Find(inFolder, asked), FindFileIgnoringCase(inFolder, asked))
                << inFolder.toStdString() << " " << name;
        }
    }
    EXPECT_EQ(names.Find(folder.File("src"), "unit2.pas"), folder.File("Src/UNIT2.PAS"));
    // A file the run writes under the name it asked for is found by that name.
    folder.Write("Src/Unit3.pas", "x");
    // The folder was listed before this file was there, yet asking for its exact name must find
    // it.
    EXPECT_EQ(names.Find(folder.File("Src"), "Unit3.pas"), folder.File("Src/Unit3.pas"));
}

TEST(FilePaths, SearchFolderListsFoldersAndHiddenNamesOnlyWhenAsked)
{
    TTestFolder folder;
    // The name "Sub.txt/x" makes a folder that fits the mask "*.txt", which shows whether folders
    // are left out.
    for (const char *name : {"b.txt", "A.TXT", "_c.txt", ".hidden.txt", "Sub.txt/x", "other.xml"})
        folder.Write(name, "x");
    // Upper-cased ordinal order: "_" sorts after the letters.
    EXPECT_EQ(SearchFolder(folder.Path(), "*.txt", 0), QStringList({"A.TXT", "b.txt", "_c.txt"}));
    // The attribute adds folders to the plain files and does not limit the result to them. The
    // mask ignores case.
    EXPECT_EQ(SearchFolder(folder.Path(), "*.TXT", faDirectory), QStringList({"A.TXT", "b.txt", "Sub.txt", "_c.txt"}));
    // "?" stands for exactly one character, so ".hidden.txt" and "_c.txt" do not fit even though
    // hidden names are asked for.
    EXPECT_EQ(SearchFolder(folder.Path(), "?.txt", faHidden), QStringList({"A.TXT", "b.txt"}));
    EXPECT_EQ(SearchFolder(folder.Path(), "*", faAnyFile),
              QStringList({".hidden.txt", "A.TXT", "b.txt", "other.xml", "Sub.txt", "_c.txt"}));
    // Four plain files and the hidden one make five; the folder is not counted without
    // faDirectory.
    EXPECT_EQ(SearchFolder(folder.Path(), "*.*", faHidden).size(), 5);
    // A missing folder gives an empty list and no error.
    EXPECT_TRUE(SearchFolder(folder.File("missing"), "*", faAnyFile).isEmpty());
}
