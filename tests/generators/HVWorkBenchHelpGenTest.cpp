/*
 * Checks the RTF rows of the model help as exact strings, from single links and tab stops up to a
 * whole topic. The row helpers append to a list the test owns, while the context prefix, the user
 * guide flag and the localized fields are run settings shared by the unit. The fixture therefore
 * resets the unit around the tests. The last test joins the rows into one topic, stores it in a
 * project and parses it back, to show that the pieces also fit together.
 */
#include "DateText.h"
#include "ExchangeTestSupport.h"
#include "HVWorkBenchHelpGen.h"
#include "RtfTestSupport.h"
#include "StringList.h"
#include "ZBHelpScribble.h"

#include <gtest/gtest.h>

namespace {

// English messages, and the run settings as the shell leaves them for the model help.
class HelpRowsTest : public ExchangeTest
{
protected:
    // The base class comes first so that English is current when the unit starts. Finalizing
    // before initializing drops settings left by whatever ran earlier; the prefix is set last
    // because the reset clears it.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        HVWorkBenchHelpGenFinalize();
        HVWorkBenchHelpGenInitialize();
        SetHelpContextPrefix(QStringLiteral("Scribble"));
    }

    void TearDown() override
    {
        // Resets the unit before the base class restores the language and possibly finalizes its
        // engine.
        HVWorkBenchHelpGenFinalize();
        HVWorkBenchHelpGenInitialize();
        ExchangeTest::TearDown();
    }
};

} // namespace

TEST_F(HelpRowsTest, LinkAndMarkedNameShowTheReference)
{
    EXPECT_EQ(HelpLink(70000, QStringLiteral("TCountry")),
              QStringLiteral("\\plain\\f1\\fs16\\cf6\\strike TCountry\\plain\\plain\\f1\\fs16\\cf1 \\{linkID=70000\\}"));
    EXPECT_EQ(HelpMarkedName(QStringLiteral("TCountry")), QStringLiteral("\\plain\\f1\\fs16\\cf6 TCountry\\plain\\plain\\f1\\fs16"));
    // With false the number 70000 is dropped and only the marked name remains, its braces escaped
    // so that RTF does not take them for a group.
    EXPECT_EQ(HelpLinkOrName(70000, QStringLiteral("T{1}"), false),
              QStringLiteral("\\plain\\f1\\fs16\\cf6 T\\{1\\}\\plain\\plain\\f1\\fs16"));
    EXPECT_EQ(HelpLinkOrName(70000, QStringLiteral("TCountry"), true), HelpLink(70000, QStringLiteral("TCountry")));
}

// RTF measures tab stops in twips, 1440 to the inch, so \tx3000 lies a little over two inches from
// the margin.
TEST_F(HelpRowsTest, TabStopsAreExact)
{
    EXPECT_EQ(FieldTabs(), QStringLiteral("\\pard\\tx3000\\tx6000\\tx8000\\tx10200\\tx11000\\tx11800\\tx12600\\tx13400\\tx14200"));
    EXPECT_EQ(FieldTabsNoNames(), QStringLiteral("\\pard\\tx3000\\tx8200\\tx10000\\tx12400\\tx13200\\tx14000\\tx14800\\tx15600"));
    EXPECT_EQ(IndexTabs(), QStringLiteral("\\pard\\tx3000\\tx4500\\tx6000\\tx75000"));
    EXPECT_EQ(RelationTabs(), QStringLiteral("\\pard\\tx4000\\tx6000\\tx8000"));
    EXPECT_EQ(TriggerTabs(), QStringLiteral("\\pard\\tx4000\\tx6000\\tx8000"));
    EXPECT_EQ(ListTabs(), QStringLiteral("\\pard\\tx3000\\tx6000\\tx9000"));
}

TEST_F(HelpRowsTest, SizeColumnsFollowLengthElsePrecision)
{
    struct TCase
    {
        int Length, Precision, Decimals;
        const char *Size, *Decimal;
    };
    // A length above zero wins and blanks the decimals: 30, 10, 2 shows 30 alone. Without a length
    // the precision is shown with its decimals, and a precision of 0 is still written when there
    // are decimals, as in 0, 0, 3. All zeros leave both columns blank. The 1000 is wider than the
    // 3 places and is kept whole.
    const TCase cases[] = {
        {0, 10, 2, "10 ", "2  "},
        {30, 10, 2, "30 ", "   "},
        {0, 0, 3, "0  ", "3  "},
        {0, 0, 0, "   ", "   "},
        {1000, 0, 0, "1000", "   "},
    };
    for (const TCase &testCase : cases) {
        const THelpFieldSize size = HelpFieldSize(testCase.Length, testCase.Precision, testCase.Decimals);
        EXPECT_EQ(HelpPadded(size.Size, 3), QString::fromUtf8(testCase.Size)) << testCase.Length;
        EXPECT_EQ(HelpPadded(size.Decimals, 3), QString::fromUtf8(testCase.Decimal)) << testCase.Length;
    }
}

TEST_F(HelpRowsTest, PredefinedRecordTabsGrowWithTheColumns)
{
    // The expected stops fit 120 twips a character: 8 gives 960, while 80 adds only 6000, as 50
    // characters would, which makes 6960.
    const THelpRecordColumn twoColumns[] = {{QStringLiteral("Code"), 8}, {QStringLiteral("Colour"), 80}};
    EXPECT_EQ(PredefinedRecordTabs(twoColumns), QStringLiteral("\\pard\\tx960\\tx6960"));
    // A width of 3 would give 360, but the first stop is 400. LongColumnName counts by its 14
    // letters, not its size 5, so the next stop is (3 + 14) * 120 = 2040. The updatetimestamp
    // column gets no stop.
    const THelpRecordColumn narrow[] = {{QStringLiteral("Id"), 3},
                                        {QStringLiteral("updatetimestamp"), 20},
                                        {QStringLiteral("LongColumnName"), 5}};
    EXPECT_EQ(PredefinedRecordTabs(narrow), QStringLiteral("\\pard\\tx400\\tx2040"));
}

TEST_F(HelpRowsTest, PredefinedRecordsGiveHeadingNamesAndOneRowPerLine)
{
    const THelpRecordColumn columns[] = {{QStringLiteral("Code"), 8},
                                         {QStringLiteral("UpdateTimeStamp"), 20},
                                         {QStringLiteral("Colour"), 80}};
    QStringList rows;
    // Without records not even the heading is written.
    AddPredefinedRecordRows(rows, columns, QString());
    EXPECT_TRUE(rows.isEmpty());
    // The UpdateTimeStamp column has no heading and uses up no value, so Red falls under Colour. A
    // value beyond the columns, here "extra", is still written, and the final line break adds no
    // empty row.
    AddPredefinedRecordRows(rows, columns, QStringLiteral("1|Red\r\n2|{Green}|extra\r\n"));
    const QString tabs = QStringLiteral("\\pard\\tx960\\tx6960");
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("\\par "),
                        QStringLiteral("\\par \\plain\\f1\\fs20\\cf9\\b Predefined records of Class/Table"),
                        QStringLiteral("\\par ") + tabs + QStringLiteral("\\plain\\f1\\fs18\\b Code\\tab Colour\\tab "),
                        QStringLiteral("\\par ") + tabs + QStringLiteral("\\plain\\f1\\fs16 1\\tab Red\\tab "),
                        QStringLiteral("\\par ") + tabs
                            + QStringLiteral("\\plain\\f1\\fs16 2\\tab \\{Green\\}\\tab extra\\tab "),
                    }));
}

TEST_F(HelpRowsTest, NoteRowsCarryEveryLineEscaped)
{
    QStringList rows;
    AddNoteRows(rows, QString(), true);
    EXPECT_TRUE(rows.isEmpty());
    // The flag adds the heading row. In the last expected row the first blank after \fs16 only
    // ends the control word; the second is the note's own leading blank.
    AddNoteRows(rows, QStringLiteral("First {line}\r\n 2 x"), true);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("\\par "),
                                 QStringLiteral("\\par \\plain\\f1\\fs18\\b Extended description: "),
                                 QStringLiteral("\\par \\plain\\f1\\fs16 First \\{line\\}"),
                                 QStringLiteral("\\par \\plain\\f1\\fs16  2 x")}));
    rows.clear();
    AddNoteRows(rows, QStringLiteral("only"), false);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("\\par "), QStringLiteral("\\par \\plain\\f1\\fs16 only")}));
}

// These rows put no blank after \fs16, so a leading 3 would be read as part of the font size and a
// leading blank would be swallowed as the delimiter. The first character is therefore written in
// hex: \'33 for "3", \'20 for a blank. The second blank of the SELECT line can stay as it is.
TEST_F(HelpRowsTest, TextRowsKeepLeadingDigitsAndBlanks)
{
    QStringList rows;
    AddTextRows(rows, QStringLiteral("  SELECT {fn NOW()}\n3 FROM T\\X"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("\\par \\plain\\f1\\fs16\\'20 SELECT \\{fn NOW()\\}"),
                                 QStringLiteral("\\par \\plain\\f1\\fs16\\'33 FROM T\\\\X")}));
}

TEST_F(HelpRowsTest, ViewRowShowsNameAndDescriptionWithoutLink)
{
    // \'32 takes exactly two hex digits, so \'32025 reads as "2" followed by "025". VOrders needs
    // no such escape, since a letter already ends the number of \fs16.
    EXPECT_EQ(HelpViewRow(QStringLiteral("VOrders"), QStringLiteral("2025 orders")),
              QStringLiteral("\\par \\plain\\f1\\fs16VOrders\\tab \\plain\\f1\\fs16\\'32025 orders"));
}

TEST_F(HelpRowsTest, SubtitleRevisionAndEndRows)
{
    // With true the row ends in a {keepn} mark, its braces escaped so that it stays in the topic
    // as text.
    EXPECT_EQ(HelpSubtitleRow(QStringLiteral("Customers"), true),
              QStringLiteral("\\par \\plain\\f1\\fs24\\b\\i Customers\\plain\\f3\\fs20\\cf1 \\{keepn\\}"));
    EXPECT_EQ(HelpSubtitleRow(QStringLiteral("Customers"), false), QStringLiteral("\\par \\plain\\f1\\fs24\\b\\i Customers"));
    const TDateTime revision = EncodeDateTime(2025, 1, 15, 10, 30, 0, 0);
    QStringList rows;
    AddRevisionRow(rows, revision);
    AddTopicEnd(rows);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("\\par \\plain\\f4\\fs16\\cf9\\cf2Last date revision ")
                                     + DateTimeToStr(revision),
                                 QStringLiteral("\\par "), RtfTopicEnd()}));
    // In user guide mode the revision row is left out. The flag outlives the call, and TearDown's
    // reset clears it.
    SetHelpForUserGuide(true);
    rows.clear();
    AddRevisionRow(rows, revision);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(HelpRowsTest, YesNoAndPadding)
{
    EXPECT_EQ(HelpYesNo(true), QStringLiteral("Yes"));
    EXPECT_EQ(HelpYesNo(false), QStringLiteral("No"));
    EXPECT_EQ(HelpPadded(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    // A text longer than the width is returned uncut, so a column can overflow but loses nothing.
    EXPECT_EQ(HelpPadded(QStringLiteral("abcdef"), 3), QStringLiteral("abcdef"));
}

TEST_F(HelpRowsTest, LocalizedFieldsAreJoinedPerTable)
{
    AddLocalizedField(QStringLiteral("TCustomer"), QStringLiteral("Name"));
    AddLocalizedField(QStringLiteral("TCountry"), QStringLiteral("Caption"));
    AddLocalizedField(QStringLiteral("TCustomer"), QStringLiteral("Notes"));
    // Tables stand in the order they were first added, not sorted, and a later field joins its
    // table's entry after "; ".
    EXPECT_EQ(LocalizedFieldsList().ToStringList(),
              (QStringList{QStringLiteral("TCustomer=Name; Notes"), QStringLiteral("TCountry=Caption")}));
}

TEST_F(HelpRowsTest, UnitEndClearsTheRunSettings)
{
    SetHelpForUserGuide(true);
    AddLocalizedField(QStringLiteral("TCustomer"), QStringLiteral("Name"));
    HVWorkBenchHelpGenFinalize();
    HVWorkBenchHelpGenInitialize();
    // SetUp had set this prefix to "Scribble", so an empty one shows that the reset reached it
    // too.
    EXPECT_EQ(HelpContextPrefix(), QString());
    EXPECT_FALSE(HelpForUserGuide());
    EXPECT_EQ(LocalizedFieldsList().Count(), 0);
}

TEST_F(HelpRowsTest, TopicBuiltFromTheRowsIsValidRtf)
{
    // Brings together what RTF can misread: a leading digit, braces, a backslash and letters
    // outside ASCII.
    const QString description = QStringLiteral("3D {VIP} \\ citt\u00e0 \u03a9");
    QStringList rows{RtfFontTable(), RtfColorTable(),
                     QStringLiteral("\\deflang1040\\pard") + RtfTitleStyle() + QStringLiteral(" Class/Table ")
                         + RtfEscape(QStringLiteral("TCustomer (CUSTOMER)")),
                     HelpSubtitleRow(description, true), QStringLiteral("\\par ")};
    rows.append(QStringLiteral("\\par ") + RtfTextStyle() + QStringLiteral(" ") + HelpLink(70000, QStringLiteral("TCountry")));
    AddNoteRows(rows, description + QStringLiteral("\r\nsecond line"), true);
    AddTextRows(rows, QStringLiteral("SELECT {fn NOW()}\r\n  FROM RDB$DATABASE"));
    AddRevisionRow(rows, EncodeDateTime(2025, 1, 15, 10, 30, 0, 0));
    AddTopicEnd(rows);
    THelpPrjOptions project;
    HelpTopicWrite(120000, rows, project, HelpContextPrefix(), QStringLiteral("CLASS/TABLE_TCustomer"),
                   QStringLiteral("TCustomer"), QString(), QString());
    // The topic is looked up under the number and project it was written with; the result is used
    // directly, so a topic that was not stored would break the test here.
    const TRtfCheck check = CheckRtf(HelpTopicFind(120000, project)->Rows);
    EXPECT_EQ(check.Error, QString());
    // The line breaks on both sides make the match a whole line, so stray characters around the
    // description would fail it.
    EXPECT_TRUE(check.Text.contains(QStringLiteral("\n") + description + QStringLiteral("\n"))) << check.Text.toStdString();
    EXPECT_TRUE(check.Text.contains(QStringLiteral("{keepn}")));
    // The two blanks before FROM must survive the escaping and the parsing.
    EXPECT_TRUE(check.Text.contains(QStringLiteral("\nSELECT {fn NOW()}\n  FROM RDB$DATABASE\n")));
}
