/*
 * Tests reading, changing and writing help project files, and building the RTF text of their
 * topics. The project cases start from a template read into a record; they alter the record or the
 * template's lines, then compare what is written by line index or byte for byte. Writing empties
 * the record, so its content has to be checked before the write or after reading the file again.
 * The RTF cases compare constants and escapes with literal text and give finished topics to a
 * checker, which has a test of its own.
 */
#include "ExchangeTestSupport.h"
#include "ReadOnlyFolder.h"
#include "RtfTestSupport.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "ZBHelpScribble.h"

#include <gtest/gtest.h>

namespace {

QString TemplateFile()
{
    return QStringLiteral(HV_TEST_FIXTURES "/generators/help/EmptyHelp.hsc");
}

// The file ends with a line break, so the split leaves an empty piece that is not a line. It is
// removed so that the size of the list equals the number of lines, on which the test with the cut
// template depends.
QStringList TemplateLines()
{
    QStringList lines = DecodeText(ReadFileBytes(TemplateFile())).Text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// Line indexes of the template's counts.
constexpr int ConfigurationCountLine = 12;
constexpr int HtmlBackgroundLine = 21;
// The indexes below this one hold as long as the project has no topics. A topic moves everything
// after it down by 13 lines plus its rows.
constexpr int TopicCountLine = 47;
constexpr int ContentsCountLine = 52;
constexpr int LinkCountLine = 54;

// The last row closes the RTF group, so a topic written with these rows gets no extra closing row
// and keeps exactly two.
const QStringList SomeRows{QStringLiteral("{\\rtf1 first"), QStringLiteral("\\par text }")};

// English messages, a temporary folder, and the template project read.
class HelpScribbleTest : public ExchangeTest
{
protected:
    // The base class has to run first, as it provides the language and the folder; the project is
    // then read afresh for each test.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        HelpProjectReadFile(m_project, TemplateFile());
    }

    // The project written and its lines; the write releases the record.
    QStringList WrittenLines()
    {
        THelpLineWriter writer;
        HelpProjectWrite(m_project, writer);
        return writer.Lines();
    }

    // The IDs of the written topic blocks, in file order.
    static QList<int> WrittenTopicIds(const QStringList &lines)
    {
        // A topic block is 13 fixed lines, with the ID first and the row count at offset 12,
        // followed by the rows. The first block starts at index 48, and if it has two rows the
        // next one starts at 48 + 13 + 2 = 63.
        QList<int> ids;
        qsizetype line = TopicCountLine + 1;
        for (int i = 0; i < lines.at(TopicCountLine).toInt(); ++i) {
            ids.append(lines.at(line).toInt());
            line += 13 + lines.at(line + 12).toInt();
        }
        return ids;
    }

    // Prefix and ID together form the topic's context, such as "Scribble1000". Writing an ID that
    // already exists replaces that topic.
    void WriteTopic(int id, const QStringList &rows = SomeRows)
    {
        HelpTopicWrite(id, rows, m_project, QStringLiteral("Scribble"), QStringLiteral("Title %1").arg(id),
                       QStringLiteral("key"), QString(), QString());
    }

    // After SetUp it holds two configuration lines, one baggage file, one contents line, one link
    // and no topics. The counts expected in the tests build on these.
    THelpPrjOptions m_project;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Reading and writing

TEST_F(HelpScribbleTest, TemplateReadAndWrittenBackGivesTheSameBytes)
{
    // An empty topic list is also what the line indexes above assume.
    EXPECT_EQ(m_project.Topic_Count, 0);
    EXPECT_TRUE(m_project.Topics.empty());
    const QString target = m_folder.File(QStringLiteral("Out.hsc"));
    // Comparing bytes and not lines covers the encoding and the line ends as well.
    HelpProjectWriteFile(m_project, target);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(TemplateFile()));
}

// Values are found by their position alone, so one line skipped or read twice would shift every
// field after it. The checks therefore reach from the first line down to the link near the end.
TEST_F(HelpScribbleTest, EveryValueGroupIsReadIntoItsField)
{
    EXPECT_EQ(m_project.Project_File, QStringLiteral("HelpScribble project file."));
    EXPECT_EQ(m_project.num_8, 8);
    EXPECT_EQ(m_project.Tipo_Help, 1);
    EXPECT_EQ(m_project.Copyright, QStringLiteral("Copyright (c) Corvane"));
    EXPECT_EQ(m_project.Configuration_Count, 2);
    EXPECT_EQ(m_project.Configuration_Lines.value(1), QStringLiteral("RegisterRoutine(\"hlpext.dll\",\"Keywords\",\"S\")"));
    EXPECT_EQ(m_project.Baggage_Lines, QStringList{QStringLiteral("logo.bmp")});
    EXPECT_EQ(m_project.Html_Links, 16711680);
    EXPECT_EQ(m_project.HTML_Help_Win_Pos_X, -1);
    EXPECT_EQ(m_project.HTML_Help_Win_Pos_H, 480);
    EXPECT_EQ(m_project.HTML_OutPut_Format, 2);
    EXPECT_EQ(m_project.HTML_Prec_Page, QStringLiteral("Previous page"));
    EXPECT_EQ(m_project.HTML_dummy2, QString());
    EXPECT_EQ(m_project.Windows_count, 1);
    EXPECT_EQ(m_project.Context_Lines, QStringList{QStringLiteral(":Title Data model")});
    // Stops the test before front() is called on an empty list.
    ASSERT_EQ(m_project.Link_defs.size(), 1u);
    const THelpLink &link = m_project.Link_defs.front();
    EXPECT_EQ(link.Title, QStringLiteral("Halverin"));
    EXPECT_EQ(link.Font, QStringLiteral("Arial"));
    EXPECT_EQ(link.FontSize, 8);
    EXPECT_EQ(link.FontStyle, QStringLiteral("B"));
}

// Sorting belongs to the write. In the record topics stay in the order in which they were added.
TEST_F(HelpScribbleTest, TopicsAreWrittenInAscendingIdWhateverTheirOrder)
{
    WriteTopic(1003);
    WriteTopic(1000);
    WriteTopic(2000);
    EXPECT_EQ(WrittenTopicIds(WrittenLines()), (QList<int>{1000, 1003, 2000}));
}

// The count fields are set to wrong numbers on purpose. The writer has to take the sizes of the
// lists, since a wrong count in the file would make the next read lose its place.
TEST_F(HelpScribbleTest, WrittenCountsAreTheListSizes)
{
    HelpContextLine(m_project, 1, QStringLiteral("Model"), 0, QString());
    m_project.Configuration_Count = 7;
    m_project.Link_Count = 0;
    m_project.Topic_Count = 3;
    WriteTopic(1000);
    // Set after WriteTopic, which stores the right count itself.
    m_project.Topics.front().RowCount = 9;
    const QStringList lines = WrittenLines();
    EXPECT_EQ(lines.at(ConfigurationCountLine), QStringLiteral("2"));
    EXPECT_EQ(lines.at(TopicCountLine), QStringLiteral("1"));
    EXPECT_EQ(lines.at(TopicCountLine + 13), QStringLiteral("2")) << "row count of the topic";
    // The topic puts 13 fixed lines and two rows before the contents, so their count moves from 52
    // to 67. The added contents line moves the link count by one more, from 54 to 70.
    const int shift = 13 + 2;
    EXPECT_EQ(lines.at(ContentsCountLine + shift), QStringLiteral("2"));
    EXPECT_EQ(lines.at(ContentsCountLine + shift + 2), QStringLiteral("1 Model"));
    EXPECT_EQ(lines.at(LinkCountLine + shift + 1), QStringLiteral("1"));
}

// Lists and counts are emptied together, which leaves the record consistent. Code that wants to
// write the same project twice has to fill or read it again.
TEST_F(HelpScribbleTest, WriteReleasesTheRecord)
{
    WriteTopic(1000);
    WrittenLines();
    EXPECT_TRUE(m_project.Topics.empty());
    EXPECT_TRUE(m_project.Configuration_Lines.isEmpty());
    EXPECT_TRUE(m_project.Baggage_Lines.isEmpty());
    EXPECT_TRUE(m_project.Windows_Lines.isEmpty());
    EXPECT_TRUE(m_project.Context_Lines.isEmpty());
    EXPECT_TRUE(m_project.Link_defs.empty());
    EXPECT_EQ(m_project.Configuration_Count + m_project.Context_Count + m_project.Link_Count, 0);
}

TEST_F(HelpScribbleTest, WindowsTitleSurvivesReadAndWrite)
{
    QByteArray bytes = ReadFileBytes(TemplateFile());
    // The byte E8 is an accented e in Windows-1252 and, followed by a blank, is not valid UTF-8.
    // The reader therefore has to recognise the encoding, and the writer has to choose the same
    // one to give back equal bytes.
    bytes.replace("Data model of the Halverin application", "Modello dati \xE8 Halverin");
    const QString source = m_folder.Write(QStringLiteral("Cp1252.hsc"), bytes);
    HelpProjectReadFile(m_project, source);
    EXPECT_EQ(m_project.Title, QStringLiteral("Modello dati \u00e8 Halverin"));
    const QString target = m_folder.File(QStringLiteral("Out.hsc"));
    HelpProjectWriteFile(m_project, target);
    EXPECT_EQ(ReadFileBytes(target), bytes);
}

// The Greek letter has no place in Windows-1252, so the file becomes UTF-8, where that letter is
// CE A9. As no mark announces the encoding, the second half checks that the reader recognises it
// from the content.
TEST_F(HelpScribbleTest, TextOutsideWindows1252IsWrittenAsUtf8WithoutByteOrderMark)
{
    m_project.Title = QStringLiteral("\u03a9 model");
    const QString target = m_folder.File(QStringLiteral("Out.hsc"));
    HelpProjectWriteFile(m_project, target);
    const QByteArray bytes = ReadFileBytes(target);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\xCE\xA9 model\r\n"));
    HelpProjectReadFile(m_project, target);
    EXPECT_EQ(m_project.Title, QStringLiteral("\u03a9 model"));
}

// Line ends are not remembered from the source: whatever was read, the writer uses CR LF.
TEST_F(HelpScribbleTest, ProjectWithLfLineEndsReadsAlike)
{
    QByteArray bytes = ReadFileBytes(TemplateFile());
    bytes.replace("\r\n", "\n");
    HelpProjectReadFile(m_project, m_folder.Write(QStringLiteral("Lf.hsc"), bytes));
    const QString target = m_folder.File(QStringLiteral("Out.hsc"));
    HelpProjectWriteFile(m_project, target);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(TemplateFile()));
}

TEST_F(HelpScribbleTest, NumbersSkipBlankLinesAndIgnoreTheRestOfTheirLine)
{
    QStringList lines = TemplateLines();
    // Leading blanks and tabs are passed over and the number ends at the next blank, which leaves
    // 12. The words behind it must not be taken for the next value, so Html_Text is checked too.
    lines[HtmlBackgroundLine] = QStringLiteral("  \t12 colour of the page");
    // The empty line goes in at the same index and pushes the number down by one. Reaching the end
    // of the input afterwards shows that the extra line was absorbed without shifting later
    // values.
    lines.insert(HtmlBackgroundLine, QString());
    THelpLineReader reader(lines, QStringLiteral("Spaced.hsc"));
    HelpProjectRead(m_project, reader);
    EXPECT_EQ(m_project.Html_Background, 12);
    EXPECT_EQ(m_project.Html_Text, 0);
    EXPECT_TRUE(reader.Eof());
}

// Reading continues from the reader's current line and does not go back to the first, so a project
// may follow other lines in the same input.
TEST_F(HelpScribbleTest, ReaderStartsWhereTheCallerPutsIt)
{
    QStringList lines = TemplateLines();
    lines.prepend(QStringLiteral("a line the caller has read"));
    THelpLineReader reader(lines, QStringLiteral("Positioned.hsc"));
    EXPECT_EQ(reader.ReadText(), QStringLiteral("a line the caller has read"));
    HelpProjectRead(m_project, reader);
    EXPECT_EQ(m_project.Project_File, QStringLiteral("HelpScribble project file."));
}

TEST_F(HelpScribbleTest, TemplateCutAfterAnyLineReadsWholeOrRaises)
{
    const QStringList lines = TemplateLines();
    for (qsizetype kept = 0; kept <= lines.size(); ++kept) {
        // A new record for each pass, so that values from a longer or shorter cut cannot mix.
        THelpPrjOptions project;
        THelpLineReader reader(lines.mid(0, kept), QStringLiteral("Cut.hsc"));
        const QString error = ErrorMessageOf([&] { HelpProjectRead(project, reader); });
        if (kept == lines.size()) {
            EXPECT_EQ(error, QString());
        } else {
            EXPECT_EQ(error, QStringLiteral("The help project \"Cut.hsc\" ends before line %1").arg(kept + 1))
                << "kept " << kept;
        }
    }
}

// "12px" is refused although "12 colour" is accepted elsewhere: a number has to be followed by a
// blank or the end of the line. The value with eleven digits consists of digits only but does not
// fit a 32-bit integer.
TEST_F(HelpScribbleTest, CountsAndNumbersThatAreNotValidRaiseNamingFileAndLine)
{
    struct TCase
    {
        int Line;
        const char *Value;
        const char *Error;
    };
    const TCase cases[] = {
        {TopicCountLine, "-1", "Help project \"Bad.hsc\", line 48: the count -1 is negative"},
        {ConfigurationCountLine, "-2", "Help project \"Bad.hsc\", line 13: the count -2 is negative"},
        {ContentsCountLine, "one", "Help project \"Bad.hsc\", line 53: \"one\" is not a number"},
        {HtmlBackgroundLine, "12px", "Help project \"Bad.hsc\", line 22: \"12px\" is not a number"},
        {HtmlBackgroundLine, "99999999999", "Help project \"Bad.hsc\", line 22: \"99999999999\" is not a number"},
        {LinkCountLine + 2, "x1", "Help project \"Bad.hsc\", line 57: \"x1\" is not a number"},
    };
    for (const TCase &testCase : cases) {
        QStringList lines = TemplateLines();
        lines[testCase.Line] = QString::fromUtf8(testCase.Value);
        // Goes through a real file so that the message carries its full path, which is put into
        // the expected text below.
        const QString file = m_folder.Write(QStringLiteral("Bad.hsc"), (lines.join(QStringLiteral("\r\n"))).toUtf8());
        THelpPrjOptions project;
        try {
            HelpProjectReadFile(project, file);
            ADD_FAILURE() << testCase.Value << " was read";
        } catch (const EInOutError &error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(testCase.Error).replace("Bad.hsc", file));
        }
    }
}

// Lines are added as they are read, so a false count costs no more memory than the file has lines.
// Space for two billion entries up front could exhaust memory before the error is noticed.
TEST_F(HelpScribbleTest, HugeCountOfAShortFileRaisesWithoutReservingIt)
{
    QStringList lines = TemplateLines();
    lines[ConfigurationCountLine] = QStringLiteral("2000000000");
    THelpLineReader reader(lines, QStringLiteral("Huge.hsc"));
    EXPECT_THROW(HelpProjectRead(m_project, reader), EInOutError);
    // Everything after the count line was taken as configuration until the input ran out, and the
    // record keeps that partial result.
    EXPECT_EQ(m_project.Configuration_Lines.size(), lines.size() - ConfigurationCountLine - 1);
}

// A file that cannot be opened raises a different type than one with bad content, so callers can
// tell them apart.
TEST_F(HelpScribbleTest, MissingFileRaisesOpenError)
{
    EXPECT_THROW(HelpProjectReadFile(m_project, m_folder.File(QStringLiteral("None.hsc"))), EFOpenError);
}

// A failed write must leave the previous project as it was and add nothing beside it, so both the
// content and the list of files in the folder are checked.
TEST_F(HelpScribbleTest, FailedWriteLeavesTheOldProject)
{
    const QString target = m_folder.Write(QStringLiteral("locked/Out.hsc"), "previous");
    TReadOnlyFolder locked(m_folder.File(QStringLiteral("locked")));
    // Some users, such as root, can write to a read-only folder; the write would then succeed and
    // the test would prove nothing.
    if (!locked.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_FALSE(ErrorMessageOf([&] { HelpProjectWriteFile(m_project, target); }).isEmpty());
    EXPECT_EQ(ReadFileBytes(target), QByteArray("previous"));
    EXPECT_EQ(FolderEntries(m_folder.File(QStringLiteral("locked"))), QStringList{QStringLiteral("Out.hsc")});
}

// The format stores one value a line, so a line break inside a value would shift everything after
// it. A CR LF pair counts as one break and gives one blank: "Two\r\nlines" becomes "Two lines".
TEST_F(HelpScribbleTest, LineBreaksInSingleLineValuesBecomeBlanks)
{
    HelpTopicWrite(1000, {QStringLiteral("{\\rtf1 a\r\nb"), QStringLiteral("c\nd }")}, m_project,
                   QStringLiteral("Scrib\nble"), QStringLiteral("Two\r\nlines"), QStringLiteral("k1\rk2"),
                   QStringLiteral("b\ns"), QStringLiteral("a\nk"));
    HelpContextLine(m_project, 3, QStringLiteral("TCustomer -\r\nCustomers"), 120000, QStringLiteral("Scribble"));
    // Set directly in the record, past the functions that clean their arguments. It can come back
    // as "first second" only because the writer replaces breaks too.
    m_project.Copyright = QStringLiteral("first\nsecond");
    const THelpTopic &topic = m_project.Topics.back();
    EXPECT_EQ(topic.Context, QStringLiteral("Scrib ble1000"));
    EXPECT_EQ(topic.Title, QStringLiteral("Two lines"));
    EXPECT_EQ(topic.Keywords, QStringLiteral("k1 k2"));
    EXPECT_EQ(topic.BrowseSequence, QStringLiteral("b s"));
    EXPECT_EQ(topic.A_Keywords, QStringLiteral("a k"));
    EXPECT_EQ(topic.Rows, (QStringList{QStringLiteral("{\\rtf1 a b"), QStringLiteral("c d }")}));
    EXPECT_EQ(m_project.Context_Lines.back(), QStringLiteral("3 TCustomer - Customers=Scribble120000"));

    const QString target = m_folder.File(QStringLiteral("Out.hsc"));
    HelpProjectWriteFile(m_project, target);
    HelpProjectReadFile(m_project, target);
    EXPECT_EQ(m_project.Copyright, QStringLiteral("first second"));
    ASSERT_EQ(m_project.Topics.size(), 1u);
    EXPECT_EQ(m_project.Topics.front().Title, QStringLiteral("Two lines"));
    EXPECT_EQ(m_project.Context_Lines.size(), 2);
}

// ---------------------------------------------------------------------------------------
// Topics and contents

TEST_F(HelpScribbleTest, TopicWriteSetsContextStatusAndTexts)
{
    // Fills fields for which HelpTopicWrite has no argument. They have to be empty afterwards, or
    // a replaced topic would keep parts of the old one.
    THelpTopic &old = m_project.Topics.emplace_back();
    old.ID = 1000;
    old.Dummy1 = QStringLiteral("d1");
    old.BuildTag = QStringLiteral("tag");
    old.Dummy2 = QStringLiteral("d2");
    old.Dummy3 = QStringLiteral("d3");
    HelpTopicWrite(1000, SomeRows, m_project, QStringLiteral("Scribble"), QStringLiteral("Schema"),
                   QStringLiteral("Model;Tables"), QStringLiteral("seq"), QStringLiteral("ak"));
    const THelpTopic *topic = HelpTopicFind(1000, m_project);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->Context, QStringLiteral("Scribble1000"));
    EXPECT_EQ(topic->Status, QStringLiteral("Writing"));
    EXPECT_EQ(topic->Bool, QStringLiteral("FALSE"));
    EXPECT_EQ(topic->Title, QStringLiteral("Schema"));
    EXPECT_EQ(topic->Keywords, QStringLiteral("Model;Tables"));
    EXPECT_EQ(topic->BrowseSequence, QStringLiteral("seq"));
    EXPECT_EQ(topic->A_Keywords, QStringLiteral("ak"));
    // The joined text is empty only if all four fields are.
    EXPECT_EQ(topic->Dummy1 + topic->BuildTag + topic->Dummy2 + topic->Dummy3, QString());
    EXPECT_EQ(topic->RowCount, 2);
}

// What matters is whether the last row contains a closing brace that is not escaped, wherever it
// stands, so "\par }{" counts as closed. A backslash takes the next character with it: "\}" is a
// visible brace, whereas in "\\}" the two backslashes belong together and the brace closes the
// group.
TEST_F(HelpScribbleTest, ClosingRowIsAddedOnlyWhenTheLastRowClosesNoGroup)
{
    struct TCase
    {
        const char *LastRow;
        bool Closed;
    };
    const TCase cases[] = {
        {"\\par end", false},
        {"\\par end }", true},
        {"}", true},
        {"\\par a brace \\} escaped", false},
        {"\\par a backslash \\\\}", true},
        {"\\par \\{linkID=70000\\}", false},
        {"\\par }{", true},
    };
    for (const TCase &testCase : cases) {
        const QStringList rows{QStringLiteral("{\\rtf1"), QString::fromUtf8(testCase.LastRow)};
        WriteTopic(1000, rows);
        // The added row ends with the missing brace and counts as a row of the topic.
        QStringList expected = rows;
        if (!testCase.Closed)
            expected.append(QStringLiteral("\\plain\\f1\\fs16\\par  }"));
        EXPECT_EQ(HelpTopicFind(1000, m_project)->Rows, expected) << testCase.LastRow;
        EXPECT_EQ(HelpTopicFind(1000, m_project)->RowCount, expected.size());
    }
}

// The second write replaces the topic where it stands, in the middle of three. An empty argument
// also overwrites: the keywords are cleared, not kept from the first write.
TEST_F(HelpScribbleTest, TopicWrittenTwiceStaysInItsFirstPlaceWithTheSecondRows)
{
    WriteTopic(1003);
    WriteTopic(1000, {QStringLiteral("{\\rtf1 first }")});
    WriteTopic(2000);
    HelpTopicWrite(1000, {QStringLiteral("{\\rtf1 second }")}, m_project, QStringLiteral("Scribble"),
                   QStringLiteral("Second"), QString(), QString(), QString());
    ASSERT_EQ(m_project.Topics.size(), 3u);
    const THelpTopic &topic = m_project.Topics.at(1);
    EXPECT_EQ(topic.ID, 1000);
    EXPECT_EQ(topic.Title, QStringLiteral("Second"));
    EXPECT_EQ(topic.Keywords, QString());
    EXPECT_EQ(topic.Rows, QStringList{QStringLiteral("{\\rtf1 second }")});
}

// The refusal comes before the list is touched, so no empty topic with this ID is left behind.
TEST_F(HelpScribbleTest, TopicWithoutRowsIsRefused)
{
    EXPECT_EQ(ErrorMessageOf([&] { WriteTopic(1000, {}); }), QStringLiteral("Error: help page 1000 has no rows"));
    EXPECT_EQ(HelpTopicFind(1000, m_project), nullptr);
}

// A contents line is the level, the title and, for an ID other than 0, an equals sign with prefix
// and ID. With ID 0 the entry has no target and the prefix is not used. The first line is skipped
// because it comes from the template.
TEST_F(HelpScribbleTest, ContentsLineTargetsThePrefixedTopic)
{
    HelpContextLine(m_project, 3, QStringLiteral("TCustomer - Customers"), 120000, QStringLiteral("Scribble"));
    HelpContextLine(m_project, 2, QStringLiteral("Archives"), 0, QStringLiteral("Scribble"));
    EXPECT_EQ(m_project.Context_Lines.mid(1), (QStringList{QStringLiteral("3 TCustomer - Customers=Scribble120000"),
                                                           QStringLiteral("2 Archives")}));
}

// The caller's list changes only on success, and is then replaced, not extended: "kept" survives
// the error but not the second call.
TEST_F(HelpScribbleTest, TopicRowsCopiesTheRowsOrRaisesLeavingTheListAlone)
{
    WriteTopic(1000, {QStringLiteral("{\\rtf1 text }")});
    QStringList rows{QStringLiteral("kept")};
    try {
        HelpTopicRows(5, m_project, rows);
        ADD_FAILURE() << "no error";
    } catch (const EListError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error: help page 5 not found"));
    }
    EXPECT_EQ(rows, QStringList{QStringLiteral("kept")});
    HelpTopicRows(1000, m_project, rows);
    EXPECT_EQ(rows, QStringList{QStringLiteral("{\\rtf1 text }")});
}

TEST_F(HelpScribbleTest, TemplateTopicRowsPassUnchanged)
{
    QStringList lines = TemplateLines();
    // The 13 fixed lines of a topic followed by its single row, which is why the rows are compared
    // from index 13 on. The row holds the same accented letter once as a character and once as an
    // escape, to show that neither form is turned into the other.
    const QStringList topic{QStringLiteral("1000"), QStringLiteral("Scribble1000"), QStringLiteral("Caf\u00e9"),
                            "", "", "", "", QStringLiteral("Writing"), "", "", "", QStringLiteral("FALSE"),
                            QStringLiteral("1"), QStringLiteral("{\\rtf1 caff\u00e8 \\'e8 }")};
    lines[TopicCountLine] = QStringLiteral("1");
    // Inserting at a rising index keeps the lines in order directly below the topic count.
    for (qsizetype i = 0; i < topic.size(); ++i)
        lines.insert(TopicCountLine + 1 + i, topic.at(i));
    THelpLineReader reader(lines, QStringLiteral("Topic.hsc"));
    HelpProjectRead(m_project, reader);
    ASSERT_EQ(m_project.Topics.size(), 1u);
    EXPECT_EQ(m_project.Topics.front().Rows, topic.mid(13));
    EXPECT_EQ(WrittenLines(), lines);
}

// The expected keys are in alphabetical order, as the translation file keeps them.
TEST_F(HelpScribbleTest, RegistrationWritesTheUnitsMessages)
{
    const QString repository = m_folder.File(QStringLiteral("TrxRepository/"));
    SetupMultiLanguage(repository, mlEnglish, true);
    ZBHelpScribble::RegisterMessages();
    EXPECT_EQ(RegisteredMessageKeys(repository, QStringLiteral("ZBHelpScribble")), (QStringList{"ERR_HELP_PRJ_CONTEGGIO", "ERR_HELP_PRJ_NUMERO", "ERR_HELP_PRJ_TRONCATO",
                                 "ERR_HELP_TOPIC_VUOTO"}));
    // The exception text follows the language set at the moment the error is raised.
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(ErrorMessageOf([&] { WriteTopic(7, {}); }), QStringLiteral("Errore: Pagina di Help 7 senza righe"));
}

// ---------------------------------------------------------------------------------------
// RTF

TEST(HelpScribbleRtfTest, ConstantsAreExact)
{
    // The string opens the document group and leaves it open, since the topic's last row has to
    // close it. The styles below refer to this table by number, so moving an entry would change
    // the font of every style that uses it.
    EXPECT_EQ(RtfFontTable(),
              QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
                             "{\\f1\\fswiss\\fcharset2 Arial;}{\\f2\\fswiss\\fcharset1 Arial;}{\\f3\\fswiss\\fprq2 System;}"
                             "{\\f4\\froman Times New Roman;}{\\f5\\froman\\fcharset2 Symbol;}"
                             "{\\f6\\fswiss\\fcharset1 MS Sans Serif;}{\\f7\\fswiss\\fcharset0 Arial;}}"));
    // Colours are counted from 0, so \cf2 is blue and \cf9 is red. As with the fonts, a changed
    // order would recolour the styles.
    EXPECT_EQ(RtfColorTable(),
              QStringLiteral("{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green0\\blue255;"
                             "\\red128\\green128\\blue0;\\red128\\green0\\blue128;\\red0\\green128\\blue128;"
                             "\\red0\\green128\\blue0;\\red0\\green0\\blue128;\\red192\\green192\\blue192;"
                             "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red128\\green128\\blue128;"
                             "\\red255\\green0\\blue255;\\red0\\green255\\blue255;\\red255\\green255\\blue0;"
                             "\\red255\\green255\\blue255;}"));
    // RTF gives font sizes in half points: \fs28 is 14 points, and the \fs16 of the plain text is
    // 8.
    EXPECT_EQ(RtfTitleStyle(), QStringLiteral("\\plain\\f1\\fs28\\cf2\\b"));
    EXPECT_EQ(RtfSubtitleStyle(), QStringLiteral("\\plain\\f1\\fs24\\b\\i"));
    EXPECT_EQ(RtfLabelStyle(), QStringLiteral("\\plain\\f1\\fs18\\b"));
    EXPECT_EQ(RtfHeadingStyle(), QStringLiteral("\\plain\\f1\\fs20\\cf9\\b"));
    EXPECT_EQ(RtfTextStyle(), QStringLiteral("\\plain\\f1\\fs16"));
    EXPECT_EQ(RtfNoteStyle(), QStringLiteral("\\plain\\f4\\fs16\\cf9"));
    EXPECT_EQ(RtfTopicEnd(), QStringLiteral("\\par \\plain\\f4\\fs16\\cf9\\cf9 \\plain\\f1\\fs16"));
}

// The unit has to be started again at the end, because later tests use the same strings and would
// otherwise get empty ones.
TEST(HelpScribbleRtfTest, ConstantsLiveBetweenUnitStartAndEnd)
{
    ZBHelpScribbleFinalize();
    EXPECT_EQ(RtfTextStyle(), QString());
    ZBHelpScribbleInitialize();
    EXPECT_EQ(RtfTextStyle(), QStringLiteral("\\plain\\f1\\fs16"));
}

// Backslash and braces get a backslash in front, since "C:\temp" would otherwise be read as a
// control word and a lone brace would upset the groups. A CR LF pair becomes one blank, so the
// value stays on one row.
TEST(HelpScribbleRtfTest, EscaperMakesAnyValueOneRowOfPlainText)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("{fn NOW()}"), QStringLiteral("\\{fn NOW()\\}")},
        {QStringLiteral("C:\\temp"), QStringLiteral("C:\\\\temp")},
        {QStringLiteral("3D {VIP}"), QStringLiteral("3D \\{VIP\\}")},
        {QStringLiteral("two\r\nlines\nand\rmore"), QStringLiteral("two lines and more")},
        {QString(), QString()},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(RtfEscape(value), expected) << value.toStdString();
}

// A style ends in a number such as \fs16, so a digit right after it would extend that number, and
// a first blank would be swallowed as its end. Writing just that first character as hex avoids
// both: "3D" becomes \'33D, and of two blanks the second stays as it is. A leading minus needs
// nothing, as it cannot continue a number.
TEST(HelpScribbleRtfTest, LeadingDigitOrBlankAfterAStyleIsWrittenAsHex)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("3D"), QStringLiteral("\\'33D")},
        {QStringLiteral("  SELECT"), QStringLiteral("\\'20 SELECT")},
        {QStringLiteral("0"), QStringLiteral("\\'30")},
        {QStringLiteral("A3"), QStringLiteral("A3")},
        {QStringLiteral("-1"), QStringLiteral("-1")},
        {QStringLiteral("{x}"), QStringLiteral("\\{x\\}")},
        {QString(), QString()},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(RtfEscapeAfterStyle(value), expected) << value.toStdString();
    // After the style, the reader shows the digit instead of reading font size 163.
    const TRtfCheck check = CheckRtf({QStringLiteral("{\\rtf1") + RtfTextStyle() + RtfEscapeAfterStyle("3D") + "}"});
    EXPECT_EQ(check.Error, QString());
    EXPECT_EQ(check.Text, QStringLiteral("3D"));
}

TEST(HelpScribbleRtfTest, CharactersAbove127BecomeHexOrUnicodeEscapes)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("citt\u00e0"), QStringLiteral("citt\\'e0")},
        {QStringLiteral("\u20ac 5"), QStringLiteral("\\'80 5")},
        {QStringLiteral("\u03a9"), QStringLiteral("\\u937?")},
        {QStringLiteral("\uff21"), QStringLiteral("\\u-223?")},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("\\u-10179?\\u-8704?")},
        {QStringLiteral("ascii {\\b}"), QStringLiteral("ascii {\\b}")},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(RtfEncodeRow(value), expected) << value.toStdString();
}

TEST_F(HelpScribbleTest, TopicOfAnyTextIsValidRtf)
{
    // Combines the difficult cases: a leading digit, braces, a backslash, a Windows-1252 letter, a
    // Greek letter and a character that needs two surrogates. In the title a blank ends the style,
    // so RtfEscape is enough; where the text follows the style directly, RtfEscapeAfterStyle is
    // needed.
    const QString description = QStringLiteral("3D {VIP} \\ citt\u00e0 \u03a9 \U0001F600");
    const QStringList rows{
        RtfFontTable(),
        RtfColorTable(),
        QStringLiteral("\\deflang1040\\pard") + RtfTitleStyle() + QStringLiteral(" ") + RtfEscape(description),
        QStringLiteral("\\par ") + RtfTextStyle() + RtfEscapeAfterStyle(description),
        QStringLiteral("\\par ") + RtfTextStyle() + RtfEscapeAfterStyle(QStringLiteral("  {fn NOW()}")),
        QStringLiteral("\\par "),
        RtfTopicEnd(),
    };
    // None of these rows closes the group, so HelpTopicWrite has to add its closing row for the
    // topic to be valid.
    WriteTopic(120000, rows);
    const TRtfCheck check = CheckRtf(HelpTopicFind(120000, m_project)->Rows);
    EXPECT_EQ(check.Error, QString());
    // The three breaks at the end come from the row with a lone \par, from the topic end and from
    // the added closing row. The final blank is the second one after \par in that closing row, as
    // the first merely ends the control word.
    EXPECT_EQ(check.Text, QStringLiteral("%1\n%1\n  {fn NOW()}\n\n\n ").arg(description));
}

// The topic checker itself: what a strict reader refuses, it refuses.
TEST(HelpScribbleRtfTest, TheTopicCheckerRefusesWhatAStrictReaderWould)
{
    const std::pair<const char *, bool> cases[] = {
        {"{\\rtf1 \\f4 A\\par}", true},
        {"{\\rtf1 \\F4 A}", false},              // control words are lower case
        {"{\\rtf1 \\plain\\bFields}", false},    // a style running into a word
        {"{\\rtf1 \\u937?x}", true},
        {"{\\rtf1 \\u937\\'3fx}", true},         // an escaped fallback
        {"{\\rtf1 \\u937\\par}", false},         // no fallback: the reader eats "\"
        {"{\\rtf1 \\u937}", false},
        {"{\\rtf1 \\'e}", false},
        {"{\\rtf1 {A}", false},
        {"{\\rtf1 A}B", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(CheckRtf({QString::fromLatin1(text)}).Error.isEmpty(), valid) << text;
    // The question mark is the skipped fallback, so the omega is followed directly by the x.
    EXPECT_EQ(CheckRtf({QStringLiteral("{\\rtf1 \\u937?x}")}).Text, QStringLiteral("\u03a9x"));
}
