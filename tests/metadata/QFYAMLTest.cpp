/*
 * Tests how trees and YAML text turn into each other: the exact bytes the writer gives, the type
 * or error the reader derives from a line, and what survives writing and reading. Most tests go
 * through the short helpers Read and Written, which work on text without a byte order mark. Round
 * trips compare a second writing with the first, so reader and writer check each other. The file
 * tests add the byte order mark, other encodings, unchanged files and failed saves.
 */
#include "MetadataTestSupport.h"
#include "QFUtils.h"
#include "QFYAML.h"

#include "DateUtils.h"
#include "FilePaths.h"
#include "FormatSettings.h"
#include "ReadOnlyFolder.h"
#include "Streams.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QThread>

namespace {

// Begins the bytes for files and streams, while the text from TreeAsString goes without it.
const QByteArray Bom("\xEF\xBB\xBF");

// The caller owns the tree, so nodes taken from it must not be used after it is gone.
std::unique_ptr<TQFTree> Read(const QString &text)
{
    return TQFYAMLReader::LoadTreeFromString(text);
}

QString TypeAt(TQFTree *tree, const char *path)
{
    return tree->GetNode(QString::fromLatin1(path))->DataType()->GetTypeName();
}

QString Written(TQFTree *tree)
{
    return TQFYAMLWriter::TreeAsString(tree);
}

// Gives an empty text when the reader accepts the input, so one helper serves both outcomes.
QString SyntaxErrorOf(const QString &text)
{
    return ErrorMessageOf([&] { Read(text); });
}

// Writes the tree, reads what was written and writes again: the bytes and the node's text
// must not change.
void ExpectRoundTrip(TQFTree *tree, const QString &path, const QString &expectedText)
{
    // The first text is the yardstick: had a name or value been misread, the second writing or the
    // node's text would usually differ from what went in.
    const QString first = Written(tree);
    std::unique_ptr<TQFTree> back = Read(first);
    EXPECT_EQ(Written(back.get()), first) << first.toStdString();
    TQFNode *node = back->FindNode(path, false);
    // ASSERT leaves only this helper, so the calling loop goes on with its next case.
    ASSERT_NE(node, nullptr) << first.toStdString();
    EXPECT_EQ(node->AsString(), expectedText) << first.toStdString();
}

} // namespace

TEST(QFYAMLWriterTest, GoldenBytesOfAModel)
{
    TQFTree tree;
    tree.SetString(QStringLiteral("PhysicalName"), QStringLiteral("INV_HEAD"));
    tree.SetString(QStringLiteral("Fields/Id"), QStringLiteral("Integer not null primary key"));
    tree.SetString(QStringLiteral("Fields/Name"), QStringLiteral("String(40)"));
    // Fixes the format: two blanks a level, CR LF after each line including the last, no blank
    // after the colon of a node without a value, and children in the order they were added.
    const QByteArray text = "PhysicalName: INV_HEAD\r\nFields:\r\n  Id: Integer not null primary key\r\n"
                            "  Name: String(40)\r\n";
    EXPECT_EQ(TQFYAMLWriter().TreeBytes(&tree), Bom + text);
    EXPECT_EQ(Written(&tree), QString::fromUtf8(text));
    TMemoryStream stream;
    TQFYAMLWriter().SaveTreeToStream(&tree, stream);
    // The stream gets the mark too, so its size is three bytes more than the text.
    EXPECT_EQ(stream.Size(), Bom.size() + text.size());
}

TEST(QFYAMLWriterTest, SampleFileReadsAndWritesBackByteForByte)
{
    const QString fileName = QStringLiteral(HV_TEST_FIXTURES "/metadata/Sample.yaml");
    const QByteArray original = ReadFileBytes(fileName);
    std::unique_ptr<TQFTree> tree = TQFYAMLReader::LoadTree(fileName);
    EXPECT_EQ(tree->GetString(QStringLiteral("Fields/a:b")), QStringLiteral("x"));
    EXPECT_EQ(tree->GetString(QStringLiteral("Caption")), QStringLiteral("007"));
    EXPECT_EQ(tree->GetString(QStringLiteral("Notes")), QStringLiteral("first line\r\nsecond line"));
    EXPECT_EQ(tree->GetString(QStringLiteral("Description")),
              QStringLiteral("A folded text that is long enough to be wrapped at forty-five columns by the writer"));
    // Comment lines above a node are kept with it, number sign included, and an empty line counts
    // as an empty annotation. Without them the file could not come back byte for byte.
    EXPECT_EQ(tree->GetNode(QStringLiteral("Fields/Name"))->Annotations(), QStringList{QStringLiteral("# the name")});
    EXPECT_EQ(tree->GetNode(QStringLiteral("Fields"))->Annotations(),
              (QStringList{QString(), QStringLiteral("# The fields")}));
    // Also covers quoting, annotations and the wrapping of the folded text, which the separate
    // checks above do not compare in written form.
    EXPECT_EQ(TQFYAMLWriter().TreeBytes(tree.get()), original);
}

TEST(QFYAMLReaderTest, TypingAsTable)
{
    struct TCase
    {
        const char *Line;
        const char *Type;
        const char *Text;
    };
    // The spelling decides the type. Quotes keep 1 a String but do not stop a date. Hexadecimal
    // works as 0x10 and as $FF, and 4294967296, too large for 32 bits, becomes a Float. The value
    // starts after the first colon and its blank, so "b: c" is one value; a number sign after a
    // value starts no comment, and single quotes belong to the text.
    constexpr TCase cases[] = {
        {"a: 1", "Integer", "1"},         {"a: \"1\"", "String", "1"},        {"a: 1.5", "Float", "1.5"},
        {"a: 2013/05/01", "Date", ""},     {"a: 12:30", "Time", ""},           {"a: true", "Boolean", "True"},
        {"a: 0x10", "Integer", "16"},      {"a: abc", "String", "abc"},        {"a:", "String", ""},
        {"a: \"2013/05/01\"", "Date", ""}, {"a: x # y", "String", "x # y"},    {"a: 'q'", "String", "'q'"},
        {"a: b: c", "String", "b: c"},     {"a: $FF", "Integer", "255"},       {"a: 4294967296", "Float", ""},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TQFTree> tree = Read(QString::fromLatin1(c.Line));
        EXPECT_EQ(TypeAt(tree.get(), "a"), QString::fromLatin1(c.Type)) << c.Line;
        // An empty Text means that only the type is checked.
        if (*c.Text) {
            EXPECT_EQ(tree->GetString(QStringLiteral("a")), QString::fromLatin1(c.Text)) << c.Line;
        }
    }
    std::unique_ptr<TQFTree> quoted = Read(QStringLiteral("a: \"1\""));
    // The quote is remembered as an attribute of the node, so the writer puts it back and the
    // value does not turn into an Integer at the next reading.
    EXPECT_EQ(quoted->GetNode(QStringLiteral("a"))->ValueAttributes(), QStringLiteral("\""));
    EXPECT_EQ(Written(quoted.get()), QStringLiteral("a: \"1\"\r\n"));
    std::unique_ptr<TQFTree> date = Read(QStringLiteral("a: 2013/05/01"));
    EXPECT_EQ(double(date->GetDate(QStringLiteral("a"))), double(EncodeDate(2013, 5, 1)));
}

TEST(QFYAMLReaderTest, NestingByIndentation)
{
    // The three kinds of line break are mixed on purpose, and each ends a line, even the lone
    // carriage return before d.
    std::unique_ptr<TQFTree> tree = Read(QStringLiteral("a:\r\n  b: 1\n  c: 2\rd: 3"));
    EXPECT_EQ(tree->ChildCount(), 2);
    EXPECT_EQ(tree->GetNode(QStringLiteral("a"))->GetChildNames(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(tree->GetInteger(QStringLiteral("d")), 3);

    // The indentation of the first line becomes the base level, so a and b are both at the top
    // although neither starts at the margin.
    std::unique_ptr<TQFTree> indented = Read(QStringLiteral("  a: 1\r\n  b:\r\n    c: 2"));
    EXPECT_EQ(indented->GetInteger(QStringLiteral("b/c")), 2);

    // Nodes of the same name are not merged; both stay and are written in order.
    std::unique_ptr<TQFTree> twins = Read(QStringLiteral("x: 1\r\nx: 2\r\n# after the last node"));
    EXPECT_EQ(twins->ChildCount(), 2);
    EXPECT_EQ(Written(twins.get()), QStringLiteral("x: 1\r\nx: 2\r\n")) << "a comment after the last node is dropped";

    TQFNode target(QStringLiteral("old"));
    // Loading into a node instead of a tree renames it: the first line gives its name and value,
    // and the lines below become its children.
    TQFYAMLReader().LoadTreeFromString(&target, QStringLiteral("Model: Customer\r\n  Field: x"));
    EXPECT_EQ(target.Name(), QStringLiteral("Model"));
    EXPECT_EQ(target.AsString(), QStringLiteral("Customer"));
    EXPECT_EQ(target.GetString(QStringLiteral("Field")), QStringLiteral("x"));
}

TEST(QFYAMLReaderTest, ErrorsAsTable)
{
    struct TCase
    {
        const char *Text;
        const char *Message;
    };
    // In the first case b sets a level at four blanks, and c at two fits neither that level nor
    // the margin. The messages repeat the line with its leading blanks.
    constexpr TCase cases[] = {
        {"a:\r\n    b: 1\r\n  c: 2", "YAML syntax error. Indentation error in line:   c: 2"},
        {"a:\tb", "YAML syntax error. Tab character (#9) not allowed. Use spaces only for indentation. Line: a:\tb"},
        {"just words", "YAML syntax error. Missing \":\" in line: just words"},
        {"\"a:b: 1", "YAML syntax error. Bad quoting in line: \"a:b: 1"},
    };
    TTestFolder folder;
    for (const TCase &c : cases) {
        EXPECT_EQ(SyntaxErrorOf(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Message)) << c.Text;
        const QString file = folder.Write(QStringLiteral("bad.yaml"), QByteArray(c.Text));
        // A new tree for each case, because a failed load leaves behind the nodes it had already
        // read.
        TQFTree tree;
        // The same fault read from a file is reported with the file name around the message, so
        // the bare wording and the wrapped one are both fixed.
        EXPECT_EQ(ErrorMessageOf([&] { TQFYAMLReader().LoadTreeFromFile(&tree, file); }),
                  QStringLiteral("Error %1 while loading file %2.").arg(QString::fromLatin1(c.Message), file));
    }
    // Inside a literal block a tab is content, not indentation, and is accepted.
    EXPECT_EQ(SyntaxErrorOf(QStringLiteral("t: |\r\n  a\tb\r\nu: 1")), QString());
    EXPECT_THROW(TQFYAMLReader().LoadTreeFromFile(nullptr, QStringLiteral("x")), EAssertionFailed);
    TQFTree tree;
    // A file that cannot be opened raises its own error type, not a syntax error.
    EXPECT_THROW(TQFYAMLReader().LoadTreeFromFile(&tree, folder.File(QStringLiteral("missing.yaml"))), EFOpenError);
}

TEST(QFYAMLReaderTest, KeepsWhatWasReadBeforeAnError)
{
    TQFTree tree;
    // The two good lines stay in the tree when the third raises. A caller that wants all or
    // nothing has to load into a spare tree.
    EXPECT_THROW(TQFYAMLReader().LoadTreeFromString(&tree, QStringLiteral("a: 1\r\nb: 2\r\nbroken")), EQFError);
    EXPECT_EQ(tree.ChildCount(), 2);
}

TEST(QFYAMLReaderTest, DepthIsLimitedToOneHundredLevels)
{
    // Writes one node a level, each two blanks deeper than its parent: three levels give n0, n1
    // and n2.
    auto nested = [](int levels) {
        QString text;
        for (int level = 0; level < levels; ++level)
            text += QString(level * 2, QLatin1Char(' ')) + QStringLiteral("n%1:\r\n").arg(level);
        return text;
    };
    std::unique_ptr<TQFTree> deep = Read(nested(100));
    QString path = QStringLiteral("n0");
    for (int level = 1; level < 100; ++level)
        path += QStringLiteral("/n%1").arg(level);
    EXPECT_NE(deep->FindNode(path), nullptr);
    // The node that breaks the limit is n100, the 101st, which stands behind 100 times two blanks.
    EXPECT_EQ(SyntaxErrorOf(nested(101)),
              QStringLiteral("YAML syntax error. Nesting deeper than 100 levels in line: ") + QString(200, QLatin1Char(' '))
                  + QStringLiteral("n100:"));
}

TEST(QFYAMLReaderTest, BlocksKeepTheirEmptyLines)
{
    // The empty line inside the block belongs to the text, so u must not get it as an annotation.
    // It is written back with the indentation of the block.
    std::unique_ptr<TQFTree> literal = Read(QStringLiteral("t: |\r\n  one\r\n\r\n  two\r\nu: 1"));
    EXPECT_EQ(literal->GetString(QStringLiteral("t")), QStringLiteral("one\r\n\r\ntwo"));
    EXPECT_EQ(literal->GetNode(QStringLiteral("u"))->AnnotationCount(), 0);
    EXPECT_EQ(Written(literal.get()), QStringLiteral("t: |\r\n  one\r\n  \r\n  two\r\nu: 1\r\n"));

    // In a folded block a single break becomes a blank, and an empty line becomes a break. The
    // empty line after the block is not part of its text and goes to g as an annotation.
    std::unique_ptr<TQFTree> folded = Read(QStringLiteral("f: >\r\n  one\r\n  two\r\n\r\n  three\r\n\r\ng: 1"));
    EXPECT_EQ(folded->GetString(QStringLiteral("f")), QStringLiteral("one two\r\nthree"));
    EXPECT_EQ(folded->GetNode(QStringLiteral("g"))->Annotations(), QStringList{QString()});

    // The second line is less indented than the first but still deeper than t, so it stays in the
    // block, and neither line keeps leading blanks.
    std::unique_ptr<TQFTree> shallow = Read(QStringLiteral("x:\r\n  t: |\r\n      deep\r\n     less\r\n"));
    EXPECT_EQ(shallow->GetString(QStringLiteral("x/t")), QStringLiteral("deep\r\nless"));
}

TEST(QFYAMLRoundTripTest, ValuesAndNamesUnderEveryLocale)
{
    struct TCase
    {
        QString Name;
        QString Value;
        QString ReadBack;
    };
    // A bare line would change many of these values: 007 and true would change type, a leading
    // blank could get lost, and a lone bar would open a block. ReadBack differs from Value only
    // for a single line feed or carriage return, since both come back as CR LF.
    const TCase cases[] = {
        {QStringLiteral("v"), QStringLiteral("007"), QStringLiteral("007")},
        {QStringLiteral("v"), QStringLiteral("1.50"), QStringLiteral("1.50")},
        {QStringLiteral("v"), QStringLiteral("true"), QStringLiteral("true")},
        {QStringLiteral("v"), QStringLiteral(" x"), QStringLiteral(" x")},
        {QStringLiteral("v"), QStringLiteral("|"), QStringLiteral("|")},
        {QStringLiteral("v"), QStringLiteral("\"x\""), QStringLiteral("\"x\"")},
        {QStringLiteral("v"), QStringLiteral("13/05/01"), QStringLiteral("13/05/01")},
        {QStringLiteral("v"), QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {QStringLiteral("v"), QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
        {QStringLiteral("v"), QStringLiteral("a\rb"), QStringLiteral("a\r\nb")},
        {QStringLiteral("#tag"), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral(" a"), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("a:b"), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("\"q"), QStringLiteral("x"), QStringLiteral("x")},
        // Names that need quotes and end in one, or that a bare line would lose a
        // control character of.
        {QStringLiteral("a:\""), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("\""), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("\"\":\"\""), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("\x01a"), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("a\x1F"), QStringLiteral("x"), QStringLiteral("x")},
        {QString(QChar(0)), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("a "), QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("a\"b"), QStringLiteral("x"), QStringLiteral("x")},
    };
    // Italian writes decimals with a comma, and the three locales order dates differently. The
    // written text must follow none of them.
    for (const char *localeName : {"C", "en_US", "it_IT"}) {
        TLocaleScope locale{QLocale(QString::fromLatin1(localeName))};
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(localeName) + " " + c.Name.toStdString() + "=" + c.Value.toStdString());
            TQFTree tree;
            tree.AddChild(c.Name)->SetAsString(c.Value);
            ExpectRoundTrip(&tree, c.Name, c.ReadBack);
        }
        TQFTree numbers;
        numbers.SetFloat(QStringLiteral("f"), 1.5);
        numbers.GetNode(QStringLiteral("d"), true)->SetAsDate(EncodeDate(2013, 5, 1));
        numbers.GetNode(QStringLiteral("t"), true)->SetAsTime(EncodeTime(12, 30, 5, 0));
        numbers.GetNode(QStringLiteral("c"), true)->SetAsCurrency(Currency::FromDouble(-12.25));
        // Whole floats keep a fraction, so that they read back as floats, not integers.
        numbers.SetFloat(QStringLiteral("w"), 11.0);
        numbers.SetFloat(QStringLiteral("n"), -3.0);
        numbers.SetFloat(QStringLiteral("z"), 0.0);
        // One expected text for the three locales: decimal point, year first, and no digit
        // grouping.
        EXPECT_EQ(Written(&numbers), QStringLiteral("f: 1.5\r\nd: 2013/05/01\r\nt: 12:30:05\r\nc: -12.25\r\n"
                                                    "w: 11.0\r\nn: -3.0\r\nz: 0.0\r\n")) << localeName;
        std::unique_ptr<TQFTree> back = Read(Written(&numbers));
        EXPECT_EQ(back->GetFloat(QStringLiteral("f")), 1.5) << localeName;
        for (const char *name : {"w", "n", "z"})
            EXPECT_EQ(TypeAt(back.get(), name), QStringLiteral("Float")) << localeName << " " << name;
        EXPECT_EQ(back->GetFloat(QStringLiteral("w")), 11.0) << localeName;
        EXPECT_EQ(TypeAt(back.get(), "d"), QStringLiteral("Date")) << localeName;
        EXPECT_EQ(TypeAt(back.get(), "t"), QStringLiteral("Time")) << localeName;
    }
}

TEST(QFYAMLRoundTripTest, FoldedTextSurvivesThreeCycles)
{
    QString text;
    for (int i = 0; text.size() < 200; ++i)
        text += QStringLiteral("word%1 well-known ").arg(i);
    // Cutting at 200 characters may leave a blank at the end, which is trimmed so that the
    // comparison does not depend on it.
    text = text.left(200).trimmed();
    TQFTree tree;
    TQFNode *node = tree.AddChild(QStringLiteral("f"));
    node->SetAsString(text);
    // Asks the writer for the folded form.
    node->SetValueAttributes(QStringLiteral(">"));
    std::unique_ptr<TQFTree> current = Read(Written(&tree));
    for (int cycle = 0; cycle < 3; ++cycle)
        current = Read(Written(current.get()));
    // A line broken after the hyphen of "well-known" would come back with a blank inside the word,
    // and this comparison would show it.
    EXPECT_EQ(current->GetString(QStringLiteral("f")), text);
    // Two blanks of indentation, 45 columns of text and one character to spare.
    for (const QString &line : Written(current.get()).split(QStringLiteral("\r\n")))
        EXPECT_LE(line.size(), 2 + 45 + 1) << line.toStdString();
}

TEST(QFYAMLRoundTripTest, UnwritableNamesAreRefusedBeforeWriting)
{
    TQFTree tree;
    tree.SetString(QStringLiteral("ok"), QStringLiteral("1"));
    // Unlike a tab in a value, a tab in a name cannot be written.
    tree.GetNode(QStringLiteral("ok"))->AddChild(QStringLiteral("bad\tname"));
    // The message gives the path from the top, so the node can be found in a large tree.
    EXPECT_EQ(ErrorMessageOf([&] { Written(&tree); }), QStringLiteral("Node name ok/bad\tname cannot be written to YAML."));
    TTestFolder folder;
    EXPECT_THROW(TQFYAMLWriter::SaveTree(&tree, folder.File(QStringLiteral("x.yaml"))), EQFError);
    // The names are checked before the file is opened, so a refused tree leaves no empty or
    // partial file.
    EXPECT_FALSE(FileExists(folder.File(QStringLiteral("x.yaml"))));
}

TEST(QFYAMLFileTest, SavesThroughMissingFoldersAndKeepsUnchangedFiles)
{
    TTestFolder folder;
    const QString fileName = folder.File(QStringLiteral("Metadata/Models/Customer.yaml"));
    TQFTree tree;
    tree.SetString(QStringLiteral("Name"), QStringLiteral("Customer"));
    TQFYAMLWriter::SaveTree(&tree, fileName);
    EXPECT_EQ(ReadFileBytes(fileName), Bom + "Name: Customer\r\n");

    const QDateTime written = QFileInfo(fileName).lastModified();
    // Gives the file clock time to move on; a second write would then show as a later time stamp.
    QThread::msleep(20);
    TQFYAMLWriter::SaveTree(&tree, fileName);
    // Saving the same content again must not touch the file.
    EXPECT_EQ(QFileInfo(fileName).lastModified(), written);

    TQFTree loaded;
    TQFTreeFactory::ReloadFromFile(&loaded, fileName);
    EXPECT_EQ(loaded.GetString(QStringLiteral("Name")), QStringLiteral("Customer"));
}

TEST(QFYAMLFileTest, FailedWriteLeavesTheOldFile)
{
    TTestFolder folder;
    const QString fileName = folder.File(QStringLiteral("Model.yaml"));
    TQFTree tree;
    tree.SetString(QStringLiteral("Name"), QStringLiteral("Old"));
    TQFYAMLWriter::SaveTree(&tree, fileName);
    const QByteArray before = ReadFileBytes(fileName);
    tree.SetString(QStringLiteral("Name"), QStringLiteral("New"));
    {
        // Holds only within this block, so the folder is released before the file is read back.
        TReadOnlyFolder readOnly(folder.Path());
        // If the folder can still be written to, the failure cannot be brought about, and the test
        // is skipped instead of failing.
        if (!readOnly.Effective())
            GTEST_SKIP() << "writes cannot be stopped here";
        EXPECT_THROW(TQFYAMLWriter::SaveTree(&tree, fileName), Exception);
    }
    // The old content has to survive whole, so the writer must not empty the file before the new
    // content is ready.
    EXPECT_EQ(ReadFileBytes(fileName), before);
}

TEST(QFYAMLReaderTest, ReadsUtf16AndWindows1252Files)
{
    TTestFolder folder;
    // The length of 10 is the two bytes of the mark and four characters of two bytes each. It has
    // to be given because the text holds zero bytes.
    const QString utf16 = folder.Write(QStringLiteral("u16.yaml"), QByteArray("\xFF\xFE" "a\0:\0 \0\xE8\0", 10));
    EXPECT_EQ(TQFYAMLReader::LoadTree(utf16)->GetString(QStringLiteral("a")), QStringLiteral("\u00E8"));
    const QString ansi = folder.Write(QStringLiteral("ansi.yaml"), "a: caf\xE9");
    EXPECT_EQ(TQFYAMLReader::LoadTree(ansi)->GetString(QStringLiteral("a")), QStringLiteral("caf\u00E9"));
}
