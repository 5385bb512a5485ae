/*
 * Tests text, file, path, command-line, link and URI helpers against small inputs with exact
 * expected results. The file tests write into the fixture's folder, call a helper, then read back
 * bytes, names or modification times to see what really happened on disk. Failure cases also check
 * that the old target survives and that no extra file is left beside it. The command line is
 * shared by the whole process, so a scope object swaps it and puts it back, while the remaining
 * tests work on strings alone.
 */
#include "MultiLanguageFixture.h"
#include "ReadOnlyFolder.h"

#include "ZBStrUtils.h"

#include "AppInfo.h"
#include "FilePaths.h"
#include "Format.h"
#include "StringList.h"
#include "ZBCommonMessages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using StrUtilsFilesTest = TMultiLanguageTest;

// Builds a new QFileInfo for each call, because an existing one may answer from cached file data.
QDateTime ModificationTime(const QString &fileName)
{
    return QFileInfo(fileName).lastModified();
}

// A failed ASSERT leaves this helper but not the test that called it, so the caller goes on with
// the old time.
void SetModificationTime(const QString &fileName, const QDateTime &time)
{
    QFile file(fileName);
    // setFileTime needs an open file, and ReadWrite keeps the content, whereas WriteOnly alone
    // would truncate it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Restores the process's command line when the test ends.
class TCommandLineScope
{
public:
    explicit TCommandLineScope(const QStringList &arguments) { SetCommandLine(arguments); }
    // Restores the arguments of the running QCoreApplication, not those in force before the
    // constructor, so nested scopes would not return to the outer list.
    ~TCommandLineScope() { SetCommandLine(QCoreApplication::arguments()); }
};

} // namespace

TEST_F(StrUtilsFilesTest, ReadTextFileDecodesUtf8OrWindows1252AndEndsEveryLineWithCrLf)
{
    // A lone E8 byte is not valid UTF-8, so the first case is read as Windows-1252. The BOM is
    // dropped, and its literal is split because the "c" of "caff" would otherwise be taken as
    // another hex digit of the last escape. In "a\rb\r\n\nc" a lone CR, a CR LF pair and a lone LF
    // each end one line, which leaves an empty line before "c". Empty bytes hold no line and so
    // gain no CR LF.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"cp1252.txt", QByteArray("caff\xE8"), QStringLiteral("caff\u00E8\r\n")},
        {"bom.txt", QByteArray("\xEF\xBB\xBF" "caff\xC3\xA8\nx"), QStringLiteral("caff\u00E8\r\nx\r\n")},
        {"utf8.txt", QByteArray("\xF0\x9F\x98\x80 \xEE\x80\x80\r\n"), QStringLiteral("\U0001F600 \uE000\r\n")},
        {"breaks.txt", QByteArray("a\rb\r\n\nc"), QStringLiteral("a\r\nb\r\n\r\nc\r\n")},
        {"empty.txt", QByteArray(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString fileName = m_folder.Write(QString::fromLatin1(c.Name), c.Bytes);
        EXPECT_EQ(ReadTextFile(fileName, true), c.Text);
        // The flag makes no difference to these inputs: the bytes decide the decoding.
        EXPECT_EQ(ReadTextFile(fileName, false), c.Text);
    }
    EXPECT_THROW(ReadTextFile(m_folder.File(QStringLiteral("missing.txt"))), EFOpenError);
}

TEST_F(StrUtilsFilesTest, WriteTextFileWritesUtf8WithoutBomInBothModes)
{
    const QString text = QStringLiteral("caff\u00E8 \U0001F600\r\nriga");
    for (const bool utf8 : {true, false}) {
        // Both passes use the same name, so the second also shows that an existing file is
        // replaced.
        const QString fileName = m_folder.File(QStringLiteral("out.txt"));
        WriteTextFile(text, fileName, utf8);
        EXPECT_EQ(m_folder.Read(QStringLiteral("out.txt")), text.toUtf8());
        // The file has no final line break, as the byte comparison above shows; the added CR LF
        // comes from ReadTextFile. Writing back what was read therefore makes this file longer.
        EXPECT_EQ(ReadTextFile(fileName), text + QStringLiteral("\r\n"));
    }
}

TEST_F(StrUtilsFilesTest, FailedWriteLeavesTheOldFile)
{
    const QString fileName = m_folder.Write(QStringLiteral("locked/old.txt"), "old");
    TReadOnlyFolder readOnly(m_folder.File(QStringLiteral("locked")));
    // Permissions do not stop some processes, root on Linux for instance; the write would then
    // succeed and the expectations below would not apply.
    if (!readOnly.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_ANY_THROW(WriteTextFile(QStringLiteral("new"), fileName));
    EXPECT_EQ(m_folder.Read(QStringLiteral("locked/old.txt")), QByteArray("old"));
    // Hidden files are counted too, so a temporary file left by the failed write would show up as
    // a second entry.
    EXPECT_EQ(QDir(m_folder.File(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(StrUtilsFilesTest, CopyFileIfChangedSkipsAnIdenticalFileOfTheSameName)
{
    // The names differ in case only and the contents are equal, which together are enough to skip
    // the copy.
    const QString source = m_folder.Write(QStringLiteral("a/Data.xml"), "same");
    const QString target = m_folder.Write(QStringLiteral("b/data.XML"), "same");
    // Three days back, so that a rewrite of the target would show as a clearly newer time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    SetModificationTime(target, old);
    CopyFileIfChanged(source, target, false);
    EXPECT_EQ(ModificationTime(target), ModificationTime(target));
    // Compared in whole seconds, since a file system may store times less finely than QDateTime
    // does.
    EXPECT_EQ(ModificationTime(target).toSecsSinceEpoch(), old.toSecsSinceEpoch());
    // The same name is skipped even when overwriting is refused.
    EXPECT_NO_THROW(CopyFileIfChanged(source, target, true));
}

TEST_F(StrUtilsFilesTest, CopyFileIfChangedCopiesChangedContentAndKeepsTheSourceTime)
{
    const QString source = m_folder.Write(QStringLiteral("a/Data.xml"), "new content");
    const QString target = m_folder.Write(QStringLiteral("b/Data.xml"), "old");
    const QDateTime sourceTime = QDateTime::currentDateTime().addDays(-10);
    SetModificationTime(source, sourceTime);
    CopyFileIfChanged(source, target, false);
    EXPECT_EQ(m_folder.Read(QStringLiteral("b/Data.xml")), QByteArray("new content"));
    // The copy carries the source's time of ten days ago, not the moment of copying.
    EXPECT_EQ(ModificationTime(target).toSecsSinceEpoch(), sourceTime.toSecsSinceEpoch());

    const QString fresh = m_folder.File(QStringLiteral("b/Fresh.xml"));
    // The last argument refuses to overwrite an existing target; no Fresh.xml exists yet, so the
    // copy goes ahead.
    CopyFileIfChanged(source, fresh, true);
    EXPECT_EQ(m_folder.Read(QStringLiteral("b/Fresh.xml")), QByteArray("new content"));
}

TEST_F(StrUtilsFilesTest, CopyFileIfChangedRaisesWhenTheCopyFails)
{
    SetCurrentLanguage(mlEnglish);
    const QString source = m_folder.Write(QStringLiteral("a"), "one");
    const QString target = m_folder.Write(QStringLiteral("b"), "two");
    // With true, the existing target blocks the copy, and its content "two" must survive. The
    // expected text is filled by the two-argument arg(), which replaces both markers in one pass,
    // so a marker inside a path stays as it is.
    EXPECT_EQ(ErrorMessageOf([&] { CopyFileIfChanged(source, target, true); }),
              QStringLiteral("Cannot copy file \"%1\" as \"%2\"").arg(source, target));
    EXPECT_EQ(m_folder.Read(QStringLiteral("b")), QByteArray("two"));

    const QString missing = m_folder.File(QStringLiteral("missing"));
    // A missing source gives the same message as a refused overwrite, so the text alone does not
    // tell a caller which of the two happened.
    EXPECT_EQ(ErrorMessageOf([&] { CopyFileIfChanged(missing, target, false); }),
              Format(ZBCommonMessages::ERR_COPY_FILE(), {missing, target}));
}

TEST_F(StrUtilsFilesTest, CopyIntoAFolderThatRefusesWritesLeavesTheTarget)
{
    const QString source = m_folder.Write(QStringLiteral("a/Data.xml"), "new content");
    const QString target = m_folder.Write(QStringLiteral("locked/Data.xml"), "old");
    TReadOnlyFolder readOnly(m_folder.File(QStringLiteral("locked")));
    if (!readOnly.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    // Overwriting is allowed here, so the refusal comes from the folder and surfaces as
    // EInOutError.
    EXPECT_THROW(CopyFileIfChanged(source, target, false), EInOutError);
    EXPECT_EQ(m_folder.Read(QStringLiteral("locked/Data.xml")), QByteArray("old"));
    EXPECT_EQ(QDir(m_folder.File(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(StrUtilsFilesTest, IsSameFileComparesCanonicalPaths)
{
    const QString file = m_folder.Write(QStringLiteral("Sub/File.txt"), "x");
    m_folder.Write(QStringLiteral("Sub/Other.txt"), "y");
    EXPECT_TRUE(IsSameFile(file, m_folder.File(QStringLiteral("Sub/../Sub/File.txt"))));
    // Letter case is ignored, even where the file system itself distinguishes "sub" from "Sub".
    EXPECT_TRUE(IsSameFile(file, m_folder.File(QStringLiteral("sub/file.TXT"))));
    EXPECT_TRUE(IsSameFile(m_folder.File(QStringLiteral("Sub")), m_folder.File(QStringLiteral("Sub/"))));
    EXPECT_FALSE(IsSameFile(file, m_folder.File(QStringLiteral("Sub/Other.txt"))));
    QFile::link(file, m_folder.File(QStringLiteral("Link.txt")));
    // A link counts as the file it points to, which a comparison of the two path texts would miss.
    EXPECT_TRUE(IsSameFile(file, m_folder.File(QStringLiteral("Link.txt"))));
}

TEST_F(StrUtilsFilesTest, FileListsMatchTheMaskIgnoringCaseAndAskForFoldersAndHiddenNames)
{
    // The last name creates a folder called Folder.xml, so the mask also meets a directory that
    // looks like a file.
    for (const char *name : {"b.XML", "A.xml", "c.txt", ".hidden.xml", "Folder.xml/x.txt"})
        m_folder.Write(QString::fromLatin1(name), "x");
    const QString mask = m_folder.Path() + QStringLiteral("/*.xml");
    // Plain files come back for each attribute; faDirectory adds folders, faHidden adds dot names
    // and faAnyFile adds both. The order ignores case: "b.XML" stands before "Folder.xml",
    // although a capital F has the lower character code.
    const struct
    {
        int Attributes;
        QStringList Names;
    } cases[] = {
        {faArchive, {"A.xml", "b.XML"}},
        {faDirectory, {"A.xml", "b.XML", "Folder.xml"}},
        {faHidden, {".hidden.xml", "A.xml", "b.XML"}},
        {faAnyFile, {".hidden.xml", "A.xml", "b.XML", "Folder.xml"}},
    };
    TStringList list;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Attributes);
        // Puts a leftover in the list to show that GetFileList replaces the content instead of
        // appending to it.
        list.Add(QStringLiteral("stale"));
        GetFileList(list, mask, c.Attributes);
        EXPECT_EQ(list.ToStringList(), c.Names);
    }
    // The mask "*.*" widens the names but not the attributes: the folder and the hidden file stay
    // out under faArchive.
    GetFileList(list, m_folder.Path() + QStringLiteral("/*.*"), faArchive);
    EXPECT_EQ(list.ToStringList(), QStringList({"A.xml", "b.XML", "c.txt"}));

    GetFileListFullPath(list, m_folder.Path() + QStringLiteral("/*.XML"), faArchive);
    EXPECT_EQ(list.ToStringList(),
              QStringList({m_folder.File(QStringLiteral("A.xml")), m_folder.File(QStringLiteral("b.XML"))}));
}

TEST_F(StrUtilsFilesTest, FolderPathsAndFileNames)
{
    EXPECT_EQ(NormalizeFolderPath(QStringLiteral("C:\\Data\\Dict")), QStringLiteral("C:/Data/Dict/"));
    EXPECT_EQ(NormalizeFolderPath(QStringLiteral("/data/dict/")), QStringLiteral("/data/dict/"));
    // Stays empty rather than becoming "/", which would turn "no folder" into the root folder.
    EXPECT_EQ(NormalizeFolderPath(QString()), QString());
    EXPECT_EQ(RemoveFileExt(QStringLiteral("/a.b/name.ext")), QStringLiteral("/a.b/name"));
    // The dot in "/a.b" belongs to a folder, so a name without an extension comes back unchanged.
    EXPECT_EQ(RemoveFileExt(QStringLiteral("/a.b/name")), QStringLiteral("/a.b/name"));
    EXPECT_EQ(ExeFileNameNoExt(), ProgramFileName());
}

TEST_F(StrUtilsFilesTest, CommandLineParametersAndSwitches)
{
    const QString existing = m_folder.Path();
    // Parameters are numbered from 1 with switches left out: the folder is 1, the empty argument 2
    // and "second" 3. On Unix the folder path starts with a slash just as /LANGUAGE=it does, yet
    // it counts as a parameter.
    TCommandLineScope scope({"/opt/hv/bin/hvworkbench", "-x", existing, "/LANGUAGE=it", "", "second", "-lang=en"});
    EXPECT_EQ(GetCommandLineParam(1), existing);
    EXPECT_EQ(GetCommandLineParam(2), QString());
    EXPECT_EQ(GetCommandLineParam(3), QStringLiteral("second"));
    // Past the end the answer is empty, the same as for the empty argument 2, so the result does
    // not tell the two apart.
    EXPECT_EQ(GetCommandLineParam(4), QString());
    EXPECT_EQ(GetCommandLineParam(0), QString());

    bool found = false;
    QString value;
    // The name is compared as a prefix without regard to case, and the first hit wins: "lang"
    // matches "/LANGUAGE=it", the rest "UAGE=it" becomes the value, and "-lang=en" is not reached.
    GetCommandLineSwitch(QStringLiteral("lang"), found, value);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, QStringLiteral("UAGE=it"));
    // An empty name is a prefix of anything, so the first switch "-x" matches and its whole text
    // is the value.
    GetCommandLineSwitch(QString(), found, value);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, QStringLiteral("x"));
    GetCommandLineSwitch(QStringLiteral("missing"), found, value);
    EXPECT_FALSE(found);
    // A failed search clears the value left by the previous call.
    EXPECT_EQ(value, QString());
}

TEST_F(StrUtilsFilesTest, GuidTexts)
{
    const QString first = NewGuidHex();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, NewGuidHex());
    // Dashes split the digits into groups of 8, 4, 4, 4 and 12; the digits keep their order, with
    // no byte swapping.
    EXPECT_EQ(HexToGuidString(QStringLiteral("00112233445566778899AABBCCDDEEFF")),
              QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
}

TEST_F(StrUtilsFilesTest, XmlEscapingKeepsAnEscapedAmpersand)
{
    EXPECT_EQ(EscapeXMLText(QStringLiteral("a&b<c")), QStringLiteral("a&amp;b&lt;c"));
    // An existing "&amp;" is left alone, so escaping twice does not double it. The incomplete
    // "&am" in the next check has no such form and becomes "&amp;am"; the apostrophe there stays
    // as it is.
    EXPECT_EQ(EscapeXMLText(QStringLiteral("x &amp; y")), QStringLiteral("x &amp; y"));
    EXPECT_EQ(EscapeXMLText(QStringLiteral("\"it's\" > &am")), QStringLiteral("&quot;it's&quot; &gt; &amp;am"));
}

TEST_F(StrUtilsFilesTest, HtmlLinksBecomeText)
{
    QString url;
    QString text;
    EXPECT_TRUE(ParseHTMLLink(QStringLiteral("<a href=\"doc.pdf\">Manual</A>"), url, text));
    EXPECT_EQ(url, QStringLiteral("doc.pdf"));
    EXPECT_EQ(text, QStringLiteral("Manual"));
    EXPECT_FALSE(ParseHTMLLink(QStringLiteral("plain"), url, text));
    // On failure the whole input lands in url and text is cleared, so both outputs are overwritten
    // whatever the result.
    EXPECT_EQ(url, QStringLiteral("plain"));
    EXPECT_EQ(text, QString());

    EXPECT_EQ(HTMLLinkToText(QStringLiteral("<A HREF=\"doc.pdf\">Manual</A>")), QStringLiteral("Manual (doc.pdf)"));
    // Address and label are equal apart from case, so the label stands alone instead of being
    // repeated in brackets.
    EXPECT_EQ(HTMLLinkToText(QStringLiteral("<A HREF=\"Doc.PDF\">doc.pdf</A>")), QStringLiteral("doc.pdf"));
    EXPECT_EQ(HTMLLinkToText(QStringLiteral("no link")), QStringLiteral("no link"));

    const QString existing = m_folder.Write(QStringLiteral("guide.pdf"), "x");
    const QString link = QStringLiteral("<A HREF=\"%1\">Guide</A>").arg(existing);
    const QString message = QStringLiteral("See <a HREF=\"doc.pdf\">Manual</a> and ") + link + QStringLiteral(".");
    EXPECT_EQ(StripHTMLLinks(message, false),
              QStringLiteral("See Manual (doc.pdf) and Guide (%1).").arg(existing));
    // With true, the link to the existing guide.pdf keeps its markup while the one to doc.pdf
    // still becomes text.
    EXPECT_EQ(StripHTMLLinks(message, true), QStringLiteral("See Manual (doc.pdf) and ") + link + QStringLiteral("."));
    // A closing tag before any link is left as text.
    EXPECT_EQ(StripHTMLLinks(QStringLiteral("x</A> <A HREF=\"u\">t</A>"), false), QStringLiteral("x</A> t (u)"));
}

TEST_F(StrUtilsFilesTest, UrlParametersSkipEmptyNamesAndAreEncoded)
{
    const QStringList names{"a", "", "c"};
    const QStringList values{"1", "2", "3"};
    // The empty second name drops its value "2" as well, so the later pairs keep their own values.
    EXPECT_EQ(BuildURLParams(names, values, false), QStringLiteral("?a=1&c=3"));
    // The last argument selects "&" as the first character, for adding to a URL that already has
    // parameters.
    EXPECT_EQ(BuildURLParams(names, values, true), QStringLiteral("&a=1&c=3"));
    EXPECT_EQ(BuildURLParams({"q"}, {"x&y"}, false), QStringLiteral("?q=x%26y"));
    // A space becomes %20 rather than a plus sign, "è" is encoded as its two UTF-8 bytes, "=" and
    // "/" are escaped, and "~-._" pass unchanged.
    EXPECT_EQ(BuildURLParams({"n a"}, {"caff\u00E8=1/2~-._"}, false), QStringLiteral("?n%20a=caff%C3%A8%3D1%2F2~-._"));
    EXPECT_EQ(BuildURL(QStringLiteral("https"), QStringLiteral("example.org"), {"a"}, {"1"}, false),
              QStringLiteral("https://example.org/?a=1"));
    // Names and values have to be equally long; one name without a value raises instead of
    // producing an empty one.
    EXPECT_THROW(BuildURLParams({"a"}, {}, false), EAssertionFailed);
}

TEST_F(StrUtilsFilesTest, WildcardsAndParameterPatterns)
{
    // The pattern has to cover the whole text and respects case; "?" needs exactly one character,
    // while "*" may stand for none. "abcbc" against "*bc" needs a second attempt, because the
    // first "bc" does not reach the end of the text.
    const struct
    {
        const char *Text;
        const char *Pattern;
        bool Matches;
    } cases[] = {
        {"", "*", true},       {"", "?", false},    {"", "", true},        {"abc", "a*c", true},
        {"abc", "a?c", true},  {"abc", "A*", false}, {"abc", "*", true},   {"ac", "a*c", true},
        {"abcd", "a*c", false}, {"a", "a*", true},   {"abcbc", "*bc", true}, {"x", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WildcardMatch(QString::fromLatin1(c.Text), QString::fromLatin1(c.Pattern)), c.Matches)
            << c.Text << " ~ " << c.Pattern;
    // The bar separates alternatives and the tilde negates one, and a single hit is enough. "B"
    // fails "A" and also fails "~B", whereas "C" passes through "~B".
    EXPECT_FALSE(MatchesParamPattern(QStringLiteral("B"), QStringLiteral("A|~B")));
    EXPECT_TRUE(MatchesParamPattern(QStringLiteral("C"), QStringLiteral("A|~B")));
    EXPECT_TRUE(MatchesParamPattern(QStringLiteral("A"), QStringLiteral("A|~B")));
    EXPECT_TRUE(MatchesParamPattern(QStringLiteral("Axy"), QStringLiteral("A*")));
    EXPECT_FALSE(MatchesParamPattern(QStringLiteral("Axy"), QStringLiteral("~A*")));
}

TEST_F(StrUtilsFilesTest, UriParametersAreReadAsWritten)
{
    // The raw text keeps the doubled "&" and ends before "#", but the empty part between the
    // ampersands is not counted, leaving kind, mode and flag at indexes 0 to 2.
    TZBURI uri(QStringLiteral("app://host/Form?kind=Order&&mode=edit&flag#part"));
    EXPECT_EQ(uri.Params(), QStringLiteral("kind=Order&&mode=edit&flag"));
    // Stops the test if the count is wrong, since the lines below use indexes 1 and 2.
    ASSERT_EQ(uri.ParamCount(), 3);
    EXPECT_EQ(uri.GetParamString(1), QStringLiteral("mode=edit"));
    EXPECT_EQ(uri.GetParamName(1), QStringLiteral("mode"));
    EXPECT_EQ(uri.GetParamValue(1), QStringLiteral("edit"));
    EXPECT_EQ(uri.GetParamName(2), QStringLiteral("flag"));
    EXPECT_EQ(uri.GetParamValue(2), QString());
    // Names are found without regard to case. A missing name gives an empty text, just as a
    // parameter without "=" does.
    EXPECT_EQ(uri.ParamByName(QStringLiteral("MODE")), QStringLiteral("edit"));
    EXPECT_EQ(uri.ParamByName(QStringLiteral("none")), QString());
    // Percent codes are not decoded, so text encoded by BuildURLParams comes back here in its
    // encoded form.
    EXPECT_EQ(TZBURI(QStringLiteral("app://host/x?a=1%26b")).ParamByName(QStringLiteral("a")), QStringLiteral("1%26b"));
    EXPECT_EQ(TZBURI(QStringLiteral("app://host/x")).ParamCount(), 0);
}

TEST_F(StrUtilsFilesTest, UriPatternsMatchConcreteUris)
{
    const TZBURI any(QStringLiteral("app://host/Form"));
    const TZBURI pattern(QStringLiteral("app://host/Form?kind=A*"));
    const TZBURI orders(QStringLiteral("app://host/Form?kind=Articles"));
    const TZBURI other(QStringLiteral("app://host/Form?kind=Articles&mode=edit"));
    const TZBURI wrong(QStringLiteral("app://host/Form?kind=Orders"));
    // A pattern without parameters accepts a URI whatever parameters it carries, here kind and
    // mode.
    EXPECT_TRUE(any.ParamsMatch(other));
    EXPECT_TRUE(pattern.ParamsMatch(orders));
    // Once a pattern names a parameter, an extra one counts against the match: kind fits "A*", but
    // mode does not occur in the pattern.
    EXPECT_FALSE(pattern.ParamsMatch(other));
    EXPECT_FALSE(pattern.ParamsMatch(wrong));
    // A parameter missing from the concrete URI is no mismatch, so the two directions of this call
    // follow different rules and the receiver has to be the pattern.
    EXPECT_TRUE(pattern.ParamsMatch(any));
}
