// The help topics read from a dictionary folder: contents lines, table, procedure and root
// topics, the for-print topic, and topics that stay valid RTF whatever the dictionary holds.

#include "DateText.h"
#include "DictionaryFolder.h"
#include "ExchangeTestSupport.h"
#include "HVWorkBenchHelpGen.h"
#include "HVWorkBenchHelpModel.h"
#include "PvxGlobal.h"
#include "RtfReader.h"
#include "RtfTestSupport.h"
#include "RtfWriter.h"
#include "TDictStoredProc.h"
#include "TDictView.h"
#include "TextFiles.h"
#include "ZBHelpScribble.h"
#include "ZBVorantPersistence.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Fixed at 4 March 2025, 09:15. SetUp installs it as the clock, so the revision row can be
// compared with DateTimeToStr(FixedNow) and not with a moving time.
const TDateTime FixedNow = EncodeDateTime(2025, 3, 4, 9, 15, 0, 0);

// Gives each case a new dictionary folder and help project. A case fills Dictionary, writes topics
// into Project with Create() or a direct WriteTableHelpTopic call, and reads them back by id with
// Rows() or HelpTopicFind().
class HelpModelTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        PvxGlobalInitialize();
        // The pair restarts the generator's shared settings, which outlive a fixture object:
        // TheUserGuideHasNoRevisionRows, for one, switches SetHelpForUserGuide on and does not
        // switch it off.
        HVWorkBenchHelpGenFinalize();
        HVWorkBenchHelpGenInitialize();
        // Prefix and topic id together make a context: topic 120000 becomes Scribble120000.
        SetHelpContextPrefix(QStringLiteral("Scribble"));
        SetZBVorantClock([] { return FixedNow; });
        HelpProjectInit(Project);
    }

    // Undoes SetUp in reverse order, so the project is released while the generator and the
    // globals still stand. The empty function takes the fixed clock away, and the generator is
    // left initialized, not merely finalized, for the next user in the process.
    void TearDown() override
    {
        HelpProjectDone(Project);
        SetZBVorantClock({});
        HVWorkBenchHelpGenFinalize();
        HVWorkBenchHelpGenInitialize();
        PvxGlobalFinalize();
        ExchangeTest::TearDown();
    }

    // A stored table with its help number, described alike in both languages.
    TVorantRef<TDictTable> Table(const QString &name, int helpId, const QString &description)
    {
        // Comes back unstored, so that the caller can add fields and then call Store(). A table
        // passed straight to WriteTableHelpTopic is used from memory.
        TVorantRef<TDictTable> table = Dictionary.NewTable(name, description);
        table->SetDescription2(description);
        // The number times 10000 gives the topic id: 12 leads to 120000, 7 to 70000. With 0 the
        // table gets no topic.
        table->SetId_help(helpId);
        return table;
    }

    TDictField *Field(TDictTable *table, const QString &name, const QString &description)
    {
        TDictField *field = Dictionary.AddField(table, name, description);
        field->SetDescription2(description);
        return field;
    }

    // TCustomer (12) with a reference to TCountry (7), an amount and an index; THidden (0)
    // with one field.
    void CustomerDictionary()
    {
        Table(QStringLiteral("TCountry"), 7, QStringLiteral("Countries"))->Store();
        const auto customer = Table(QStringLiteral("TCustomer"), 12, QStringLiteral("Customers"));
        TDictField *country = Field(customer.Get(), QStringLiteral("Country"), QStringLiteral("Country"));
        country->SetFldLkTable(QStringLiteral("TCountry"));
        country->SetFldLkClass(QStringLiteral("TCountry"));
        TDictField *amount = Field(customer.Get(), QStringLiteral("Amount"), QStringLiteral("Amount"));
        // As a stored file may hold them, whatever the field's type admits today.
        amount->_FldPrcsn->SetValue(10);
        amount->_FldDec->SetValue(2);
        Dictionary.AddIndex(customer.Get(), QStringLiteral("ByCountry"), QStringLiteral("Country"));
        customer->Store();
        const auto hidden = Table(QStringLiteral("THidden"), 0, QStringLiteral("Hidden"));
        Field(hidden.Get(), QStringLiteral("Secret"), QStringLiteral("Secret"));
        hidden->Store();
    }

    // Runs the whole generator with 1000 as the root topic and Sales as the model's caption. A
    // progress function that answers false ends the run early, and the result is then false.
    bool Create(const TZBProgressEvent &progress = {})
    {
        return CreateModelHelp(Dictionary.Connector(), 1000, QStringLiteral("Sales"), progress, Project);
    }

    QStringList Rows(int id)
    {
        QStringList rows;
        HelpTopicRows(id, Project, rows);
        return rows;
    }

    TDictionaryFolder Dictionary;
    THelpPrjOptions Project;
};

// Goes through each block's runs of equal formatting and stops at the first one that passes the
// test. An empty document gives false, as its single block holds no fragment.
bool AnyFragmentIn(const QTextDocument &document, const std::function<bool(const QTextCharFormat &)> &test)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (test(fragment.fragment().charFormat()))
                return true;
        }
    }
    return false;
}

// Looks inside one row at a time, so a text broken over two rows is not found. Tests that count
// occurrences join the rows first.
bool AnyRowHas(const QStringList &rows, const QString &text)
{
    for (const QString &row : rows) {
        if (row.contains(text))
            return true;
    }
    return false;
}

} // namespace

TEST_F(HelpModelTest, ATableGetsItsContentsLineTitleAndReferenceLink)
{
    CustomerDictionary();
    ASSERT_TRUE(Create());
    // The leading 3 is the depth in the contents tree, below the level 2 headings; after the
    // equals sign comes the context of the topic to open.
    EXPECT_TRUE(Project.Context_Lines.contains(QStringLiteral("3 TCustomer - Customers=Scribble120000")));
    const THelpTopic *topic = HelpTopicFind(120000, Project);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->Title, QStringLiteral("CLASS/TABLE_TCustomer"));
    EXPECT_EQ(topic->Context, QStringLiteral("Scribble120000"));
    const QStringList rows = Rows(120000);
    // The title is the third row. \fs counts half-points, so \fs28 is 14 points.
    EXPECT_EQ(rows.at(2), QStringLiteral("\\deflang1040\\pard\\plain\\f1\\fs28\\cf2\\b Class/Table TCustomer (CUSTOMER)"));
    // A link is struck-out text followed by its target in escaped braces. TCountry has the number
    // 7, hence linkID=70000.
    EXPECT_TRUE(AnyRowHas(
        rows, QStringLiteral("\\plain\\f1\\fs16\\cf6\\strike TCountry\\plain\\plain\\f1\\fs16\\cf1 \\{linkID=70000\\}")));
    // Precision and decimals stand for the size of an attribute without length.
    EXPECT_TRUE(AnyRowHas(rows, QStringLiteral("\\tab 10 \\tab 0  \\tab 2  \\tab ")));
    // Only the reference column links; the names are marked, not linked.
    EXPECT_EQ(rows.join(QString()).count(QStringLiteral("linkID")), 1);
    EXPECT_TRUE(AnyRowHas(rows, QStringLiteral("\\cf2Last date revision ") + DateTimeToStr(FixedNow)));
}

TEST_F(HelpModelTest, TablesWithoutHelpNumberAppearNowhere)
{
    CustomerDictionary();
    ASSERT_TRUE(Create());
    for (const QString &line : Project.Context_Lines)
        EXPECT_FALSE(line.contains(QStringLiteral("THidden"))) << line.toStdString();
    for (const THelpTopic &topic : Project.Topics)
        EXPECT_FALSE(AnyRowHas(topic.Rows, QStringLiteral("THidden"))) << topic.ID;
    // The root, TCountry and TCustomer.
    EXPECT_EQ(Project.Topics.size(), 3u);
    EXPECT_TRUE(AnyRowHas(Rows(1000), QStringLiteral("\\{linkID=120000\\}")));
}

TEST_F(HelpModelTest, AnEmptyDictionaryGivesTheRootWithThreeEmptyKindLists)
{
    ASSERT_TRUE(Create());
    // Comparing the whole list checks the order too: the caption at level 1, the root's own line,
    // then a heading for each of the three table kinds although none has a table.
    EXPECT_EQ(Project.Context_Lines,
              (QStringList{QStringLiteral("1 Sales"), QStringLiteral("2 Schema database=Scribble1000"),
                           QStringLiteral("2 Class/Table"), QStringLiteral("2 ") + TableKindCaption(1),
                           QStringLiteral("2 ") + TableKindCaption(2)}));
    ASSERT_EQ(Project.Topics.size(), 1u);
    const THelpTopic &root = Project.Topics.front();
    EXPECT_EQ(root.ID, 1000);
    EXPECT_EQ(root.Title, QStringLiteral("Data Model"));
    EXPECT_EQ(root.Keywords, QStringLiteral("Sales;Class/Table;Classes Tables;Database schema"));
    const QStringList rows = Rows(1000);
    EXPECT_EQ(rows.at(2), QStringLiteral("\\deflang1040\\pard\\plain\\f1\\fs28\\cf2\\b Sales "));
    // An empty list keeps its column headings, so they occur once for each table kind. The
    // sections for procedures and views are left out altogether when there are none.
    EXPECT_EQ(rows.join(QString()).count(QStringLiteral("Table Name")), 3);
    EXPECT_FALSE(AnyRowHas(rows, QStringLiteral("stored procedures")));
    EXPECT_FALSE(AnyRowHas(rows, QStringLiteral("SQL views")));
    EXPECT_TRUE(AnyRowHas(rows, QStringLiteral("Last date revision")));
}

TEST_F(HelpModelTest, TheUserGuideHasNoRevisionRows)
{
    CustomerDictionary();
    SetHelpForUserGuide(true);
    ASSERT_TRUE(Create());
    for (const THelpTopic &topic : Project.Topics)
        EXPECT_FALSE(AnyRowHas(topic.Rows, QStringLiteral("Last date revision"))) << topic.ID;
}

TEST_F(HelpModelTest, AProgressAnsweringFalseStopsBeforeTheRootTopic)
{
    CustomerDictionary();
    // Stops once during the numbering of the parts and once during the table topics. The stage is
    // recognised by how the reported text begins; if that wording changes, the callback answers
    // true throughout, the run succeeds and the test fails.
    for (const char *stopAt : {"reassign", "Creating Help for table"}) {
        HelpProjectInit(Project);
        const QString stop = QString::fromLatin1(stopAt);
        EXPECT_FALSE(Create([&](const QString &operation, int step) {
            EXPECT_EQ(step, 1);
            return !operation.startsWith(stop);
        })) << stopAt;
        // The root is written after the tables, so a run stopped at either stage has not reached
        // it.
        EXPECT_EQ(HelpTopicFind(1000, Project), nullptr) << stopAt;
    }
}

TEST_F(HelpModelTest, HelpNumbersOfThePartsAreStoredWithEachTable)
{
    CustomerDictionary();
    QStringList reported;
    // Numbers the parts without writing topics. Progress is reported once per table, THidden with
    // its number 0 included, hence three reports.
    ASSERT_TRUE(AssignAllHelpIds(Dictionary.Connector(), [&](const QString &operation, int) {
        reported.append(operation);
        return true;
    }));
    EXPECT_EQ(reported.size(), 3);
    // A second connection reads what was really saved; the first might still hold the tables in
    // memory and hide a missing store.
    const auto fresh = Dictionary.FreshConnection();
    const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, fresh->Connector());
    ASSERT_TRUE(customer);
    // Field 1 is Amount. Its number is the table's topic id plus the field's own number, which
    // keeps the fields of one table apart.
    EXPECT_EQ(customer->GetDictFields(1)->Id_help(), 120000 + customer->GetDictFields(1)->FldNumFld());
    EXPECT_NE(customer->GetDictFields(0)->Id_help(), customer->GetDictFields(1)->Id_help());
    // The first index gets the table's topic id plus 900, clear of the low numbers the fields use.
    EXPECT_EQ(customer->GetDictIndexes(0)->Id_Help(), 120900);
    const auto hidden = VorantRetrieve<TDictTable>(QStringLiteral("THidden"), false, false, fresh->Connector());
    ASSERT_TRUE(hidden);
    // A table without a number passes 0 on to its fields, so they lead to no topic either.
    EXPECT_EQ(hidden->GetDictFields(0)->Id_help(), 0);
}

TEST_F(HelpModelTest, TheTopicForPrintHoldsNoLink)
{
    CustomerDictionary();
    const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, Dictionary.Connector());
    customer->AssignHelpIds();
    // The last two arguments ask for topics of the single elements and for the print form. In
    // print the reference keeps its colour but loses the strike-out and the linkID mark.
    WriteTableHelpTopic(*customer, 120000, Project, 0, false, true);
    const QStringList rows = Rows(120000);
    EXPECT_EQ(rows.first(), RtfFontTable());
    EXPECT_TRUE(RtfRowClosesGroup(rows.last()));
    EXPECT_FALSE(AnyRowHas(rows, QStringLiteral("\\strike")));
    EXPECT_FALSE(AnyRowHas(rows, QStringLiteral("linkID")));
    EXPECT_TRUE(AnyRowHas(rows, QStringLiteral("\\plain\\f1\\fs16\\cf6 TCountry\\plain\\plain\\f1\\fs16")));
}

TEST_F(HelpModelTest, PredefinedRecordsGetTabStopsFromNamesAndWidths)
{
    const auto table = Table(QStringLiteral("TColour"), 3, QStringLiteral("Colours"));
    // The widths 8 and 80 put the first stop at 960 twips and the second 6000 further on. The wide
    // column thus gets 6.25 times the room of the narrow one, not ten times: a large width does
    // not count in full.
    Field(table.Get(), QStringLiteral("Code"), QStringLiteral("Code"))->SetFldDispWidth(8);
    Field(table.Get(), QStringLiteral("Remark"), QStringLiteral("Remark"))->SetFldDispWidth(80);
    // One record per line, its values split at the bar in field order: G belongs to Code and Green
    // to Remark.
    table->SetTimRecords(QStringLiteral("R|Red\nG|Green"));
    table->AssignHelpIds();
    WriteTableHelpTopic(*table, 30000, Project, 0, false, false);
    const QStringList rows = Rows(30000);
    EXPECT_TRUE(AnyRowHas(rows, QStringLiteral("\\pard\\tx960\\tx6960\\plain")));
    EXPECT_TRUE(AnyRowHas(rows, QStringLiteral("Green\\tab ")));
}

TEST_F(HelpModelTest, TopicsStayValidRtfWhateverTheDictionaryHolds)
{
    // Braces and a backslash have a meaning in RTF; the two letters lie above 127, one inside
    // Latin-1 and one outside. Written raw, they would upset the group or break the seven-bit rule
    // that CheckRtf applies.
    const QString description = QStringLiteral("3D {VIP} \\ citt\u00e0 \u03a9");
    const auto table = Table(QStringLiteral("TVip"), 5, description);
    Field(table.Get(), QStringLiteral("Code"), description);
    table->SetNote(QStringLiteral("First {line}\r\nSecond \\ line"));
    table->Store();
    TVorantRef<TDictStoredProc> procedure = VorantCreate<TDictStoredProc>(Dictionary.Connector());
    procedure->SetSpLgName(QStringLiteral("SpStamp"));
    procedure->SetDescription(description);
    // A procedure's number is the topic id as it stands, unlike the table's 5, which becomes
    // 50000.
    procedure->SetId_Help(900000);
    procedure->SetSpMsSql(QStringLiteral("  SELECT {fn NOW()}\nFROM DUAL"));
    procedure->Store();
    ASSERT_TRUE(Create());
    for (int id : {50000, 900000, 1000}) {
        const TRtfCheck check = CheckRtf(Rows(id));
        EXPECT_TRUE(check.Error.isEmpty()) << id << ": " << check.Error.toStdString();
        EXPECT_TRUE(check.Text.contains(description)) << id << ": " << check.Text.toStdString();
    }
    EXPECT_TRUE(CheckRtf(Rows(900000)).Text.contains(QStringLiteral("  SELECT {fn NOW()}")));
    EXPECT_TRUE(CheckRtf(Rows(50000)).Text.contains(QStringLiteral("Second \\ line")));
}

TEST_F(HelpModelTest, AnOfficeSuiteReadsTheTableTopic)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    const QString description = QStringLiteral("3D {VIP} \\ citt\u00e0 \u03a9");
    const auto table = Table(QStringLiteral("TVip"), 5, description);
    Field(table.Get(), QStringLiteral("Code"), description);
    table->AssignHelpIds();
    WriteTableHelpTopic(*table, 50000, Project, 0, false, false);
    const QString rtfFile = m_folder.File(QStringLiteral("topic.rtf"));
    // Latin-1 loses nothing here, because letters such as the omega are already RTF escapes and
    // the rows are plain ASCII.
    WriteFileBytes(rtfFile, Rows(50000).join(QStringLiteral("\r\n")).toLatin1());
    QProcess process;
    // The UTF-8 filter keeps the omega, which a Latin-1 text could not hold. The converter names
    // its result after the input, so topic.rtf gives topic.txt in the same folder.
    process.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                            QStringLiteral("--outdir"), m_folder.Path(), rtfFile});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString text = QString::fromUtf8(ReadFileBytes(m_folder.File(QStringLiteral("topic.txt"))));
    EXPECT_TRUE(text.contains(description)) << text.toStdString();
}

TEST_F(HelpModelTest, TheRichEditorLoadsATableTopicAndSavesItBackUnchanged)
{
    CustomerDictionary();
    const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, Dictionary.Connector());
    customer->AssignHelpIds();
    customer->SetNote(QStringLiteral("Citt\u00e0 \u03a9 \U0001F600 {note}"));
    WriteTableHelpTopic(*customer, 120000, Project, 0, false, false);
    const QStringList rows = Rows(120000);
    QTextDocument document;
    TRtfReader::Load(document, rows.join(QStringLiteral("\r\n")));

    // Paragraph breaks, tabs and escapes as the strict tokenizer reads them.
    EXPECT_EQ(document.toPlainText(), CheckRtf(rows).Text);
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("Citt\u00e0 \u03a9 \U0001F600 {note}")));
    const QTextCharFormat title = FormatOfWord(document, QStringLiteral("TCustomer"));
    EXPECT_EQ(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    // Point sizes are half the \fs figures: 28 gives 14 here, and the 16 of the link gives 8
    // below.
    EXPECT_EQ(title.fontPointSize(), 14.0);
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_FALSE(title.fontItalic());
    EXPECT_EQ(title.foreground().color(), QColor(0, 0, 255));
    const QTextCharFormat subtitle = FormatOfWord(document, QStringLiteral("Customers"));
    EXPECT_EQ(subtitle.fontPointSize(), 12.0);
    EXPECT_TRUE(subtitle.fontItalic());
    EXPECT_EQ(subtitle.fontWeight(), QFont::Bold);
    const QTextCharFormat link = FormatOfWord(document, QStringLiteral("TCountry"));
    EXPECT_TRUE(link.fontStrikeOut());
    EXPECT_EQ(link.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(link.fontWeight(), QFont::Normal);
    EXPECT_EQ(link.fontPointSize(), 8.0);
    // The revision line is in the fifth font, written "\F4" by the template of old.
    EXPECT_TRUE(AnyFragmentIn(document, [](const QTextCharFormat &format) {
        return format.fontFamilies().toStringList() == QStringList{QStringLiteral("Times New Roman")};
    }));
    const QTextBlock fieldRow = BlockWithWord(document, QStringLiteral("TCountry"));
    EXPECT_TRUE(fieldRow.text().contains(QLatin1Char('\t')));
    const QList<QTextOption::Tab> tabs = fieldRow.blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 9);
    // RTF sets tab stops in twips and the document in pixels, 96 to the inch or 15 twips each:
    // 3000 twips become 200 pixels, 14200 about 946.7.
    EXPECT_EQ(tabs.first().position, 200.0);
    EXPECT_EQ(tabs.last().position, 14200.0 / 15);

    // The round trip compares the two documents and not the RTF texts, so the writer may phrase
    // the same formatting in its own way.
    const QString saved = TRtfWriter::Save(document);
    EXPECT_EQ(CheckRtf({saved}).Error, QString());
    QTextDocument reloaded;
    TRtfReader::Load(reloaded, saved);
    ExpectSameRichText(document, reloaded);
}

TEST_F(HelpModelTest, ElementTopicsAreWrittenAndLinkedWhenAsked)
{
    CustomerDictionary();
    const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, Dictionary.Connector());
    customer->AssignHelpIds();
    TDictField *country = customer->GetDictFields(0);
    // Writing the topic is what enters Country under TCustomer in the localized fields list
    // checked below, so the flag has to be set before that.
    country->SetFldLocalized(true);
    // With the fifth argument true, the fields and indexes get topics of their own under their
    // help numbers, which AssignHelpIds() must have set before.
    WriteTableHelpTopic(*customer, 120000, Project, 0, true, false);
    const THelpTopic *field = HelpTopicFind(country->Id_help(), Project);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Title, QStringLiteral("TCustomer_Country"));
    EXPECT_TRUE(AnyRowHas(field->Rows, QStringLiteral("\\{linkID=70000\\}")));
    EXPECT_TRUE(AnyRowHas(field->Rows, QStringLiteral("\\{linkID=120000\\}")));
    const THelpTopic *index = HelpTopicFind(120900, Project);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Title, QStringLiteral("TCustomer_ByCountry"));
    EXPECT_TRUE(AnyRowHas(Rows(120000), QStringLiteral("\\{linkID=120900\\}")));
    EXPECT_EQ(LocalizedFieldsList().Values(QStringLiteral("TCustomer")), QStringLiteral("Country"));
    for (const THelpTopic &topic : Project.Topics)
        EXPECT_EQ(CheckRtf(Rows(topic.ID)).Error, QString()) << topic.ID;
    // The index list's column headings read as two headings, none swallowed by a style.
    EXPECT_TRUE(CheckRtf(Rows(120000)).Text.contains(QStringLiteral("\nIndex name\tFields\n")))
        << CheckRtf(Rows(120000)).Text.toStdString();
    // For print the element topics are still written but no row of the table links.
    WriteTableHelpTopic(*customer, 120000, Project, 0, true, true);
    // The second write to 120000 has to replace the first, whose rows held linkID=120900.
    EXPECT_FALSE(AnyRowHas(Rows(120000), QStringLiteral("linkID")));
}
