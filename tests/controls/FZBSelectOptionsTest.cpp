// The option dialog: its columns and size from the options' text, and what each way of
// closing it answers.

#include "FZBSelectOptions.h"

#include "ChooserFixture.h"
#include "FormTestSupport.h"
#include "ZBXButtons.h"
#include "ZBXExtCtrls.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens the dialog through SelectOption itself, so each test sees what a caller gets. The font is
// fixed, because the dialog's size is derived from its metrics.
class SelectOptionTest : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        m_font.SetName(QStringLiteral("DejaVu Sans"));
        // A negative height gives the size of the characters, without the internal leading, as in
        // the VCL.
        m_font.SetHeight(-12);
    }

    // Makes each option a run of one letter: Lines(2, 3) gives "aaa" and "bbb", each followed by a
    // line break. The letters start again at a after 26 options. The break after the last one must
    // not count as a further option.
    static QString Lines(int count, int length = 1)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QString(length, QLatin1Char('a' + i % 26)) + QStringLiteral("\r\n");
        return text;
    }

    // Opens the dialog, hands it to the action and answers what SelectOption answered.
    int Run(const QString &options, int helpContext, int selected, std::function<void(TfmSelectOption &)> action)
    {
        // Capturing by reference is sound here, since SelectOption runs the action before Run
        // returns. The cast to a reference throws if another kind of form comes up.
        AnswerNextModalForm([&](TCustomForm &form) { action(dynamic_cast<TfmSelectOption &>(form)); });
        return SelectOption(options, &m_font, false, QStringLiteral("Pick"), helpContext, selected);
    }

    // Repeats the dialog's own measure: the character width of the edit metrics plus 4 pixels. If
    // the dialog changes that allowance, the expected widths here must follow.
    void EditMetrics(int &charWidth, int &editHeight) const
    {
        GetEditMetrics(m_font, false, charWidth, editHeight);
        charWidth += 4;
    }

    TFont m_font;
};

TEST_F(SelectOptionTest, OneColumnPerTwentyOptionsAndTheSizeFollowsTheEditMetrics)
{
    struct Case
    {
        int Options;
        int Columns;
    };
    // The pairs sit on both sides of the limits: 20 options still fit one column, 21 open the
    // second, 41 the third.
    const Case cases[] = {{1, 1}, {5, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}};
    int charWidth = 0;
    int editHeight = 0;
    EditMetrics(charWidth, editHeight);
    for (const Case &c : cases) {
        int columns = 0;
        QSize client;
        // Sixty characters make the options, not the buttons, decide the width. The sizes are
        // copied out because the dialog can be read only while it is open.
        Run(Lines(c.Options, 60), 0, -1, [&](TfmSelectOption &dialog) {
            columns = dialog.gb->Columns();
            client = {dialog.ClientWidth(), dialog.ClientHeight()};
            dialog.bbCancel->Click();
        });
        EXPECT_EQ(columns, c.Columns) << c.Options;
        EXPECT_EQ(client.width(), 60 * charWidth * c.Columns) << c.Options;
        // The rows are not rounded up: 21 options in 2 columns count as 10.5 rows. With an edit
        // height of 17 that is 178.5, cut to 178, plus 74 for the two strips of 37.
        EXPECT_EQ(client.height(), int(double(c.Options) / c.Columns * editHeight) + 2 * 37) << c.Options;
    }
}

TEST_F(SelectOptionTest, TwentyFiveOptionsTakeTwiceTheWidthPerCharacterOfOneColumn)
{
    int oneColumn = 0;
    int twoColumns = 0;
    Run(Lines(5, 50), 0, -1, [&](TfmSelectOption &dialog) {
        oneColumn = dialog.ClientWidth();
        dialog.bbCancel->Click();
    });
    // Twenty-five options fall into two columns. The text length is the same 50 as above, so the
    // width can differ only by the number of columns.
    Run(Lines(25, 50), 0, -1, [&](TfmSelectOption &dialog) {
        twoColumns = dialog.ClientWidth();
        dialog.bbCancel->Click();
    });
    EXPECT_GT(oneColumn, 0);
    EXPECT_EQ(twoColumns, 2 * oneColumn);
}

TEST_F(SelectOptionTest, ShortOptionsStillLeaveRoomForTheButtonsAndTheTitleCounts)
{
    // One-letter options would give a dialog narrower than its buttons, so the button and help
    // panels plus 10 pixels set the lower limit.
    Run(QStringLiteral("a\r\nb"), 0, -1, [&](TfmSelectOption &dialog) {
        EXPECT_EQ(dialog.ClientWidth(), dialog.paButtons->Width() + dialog.paHelp->Width() + 10);
        dialog.bbCancel->Click();
    });
    int charWidth = 0;
    int editHeight = 0;
    EditMetrics(charWidth, editHeight);
    // Registered directly, since Run fixes the title to a short one. Here the 60-character title
    // is the longest text and sets the width by the same measure as an option.
    AnswerNextModalForm([&](TCustomForm &form) {
        EXPECT_EQ(form.ClientWidth(), 60 * charWidth);
        EXPECT_EQ(form.Caption(), QString(60, QLatin1Char('T')));
        form.SetModalResult(mrCancel);
    });
    SelectOption(QStringLiteral("a\r\nb"), &m_font, false, QString(60, QLatin1Char('T')), 0, -1);
}

TEST_F(SelectOptionTest, SelectAnswersTheChosenIndexAndEveryOtherCloseMinusOne)
{
    EXPECT_EQ(Run(Lines(5), 0, 3, [](TfmSelectOption &dialog) { dialog.bbOK->Click(); }), 3);
    EXPECT_EQ(Run(Lines(5), 0, -1,
                  [](TfmSelectOption &dialog) {
                      // Nothing is selected at first, so the 1 answered can come only from this
                      // click.
                      dialog.gb->Buttons(1)->click();
                      dialog.bbOK->Click();
                  }),
              1);
    // Option 2 is preselected in both of these runs; cancelling or closing must answer -1 and not
    // that index.
    EXPECT_EQ(Run(Lines(5), 0, 2, [](TfmSelectOption &dialog) { dialog.bbCancel->Click(); }), -1);
    EXPECT_EQ(Run(Lines(5), 0, 2, [](TfmSelectOption &dialog) { dialog.Close(); }), -1);
    // Confirming with nothing selected answers the group's own -1.
    EXPECT_EQ(Run(Lines(5), 0, -1, [](TfmSelectOption &dialog) { dialog.bbOK->Click(); }), -1);
}

TEST_F(SelectOptionTest, HelpShowsTheContextAndAnswersMinusOneAndContextZeroHidesIt)
{
    std::vector<int> asked;
    // The hook writes to a local vector, so it is removed at the end of the test, before the
    // vector goes.
    Application->SetHelpHook([&](int context) {
        asked.push_back(context);
        return true;
    });
    bool helpVisible = false;
    EXPECT_EQ(Run(Lines(5), 1234, 2,
                  [&](TfmSelectOption &dialog) {
                      // The visibility has to be read while the dialog is open; once it closes,
                      // its children are no longer visible.
                      helpVisible = dialog.btHelp->isVisible();
                      EXPECT_EQ(dialog.HelpContext(), 1234);
                      // Asking for help also ends the dialog, and it does so without a choice: the
                      // preselected 2 is not answered.
                      dialog.btHelp->Click();
                  }),
              -1);
    EXPECT_TRUE(helpVisible);
    EXPECT_EQ(asked, std::vector<int>{1234});
    Run(Lines(5), 0, 2, [&](TfmSelectOption &dialog) {
        helpVisible = dialog.btHelp->isVisible();
        dialog.bbCancel->Click();
    });
    EXPECT_FALSE(helpVisible);
    Application->SetHelpHook({});
}

TEST_F(SelectOptionTest, ShowsItsTextsTitleAndOptionsWithTheGroupFocused)
{
    Run(QStringLiteral("Model help\r\nUser guide\r\n"), 0, 1, [](TfmSelectOption &dialog) {
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Pick"));
        EXPECT_EQ(dialog.gb->Caption(), QStringLiteral("Options"));
        EXPECT_EQ(dialog.bbOK->Caption(), QStringLiteral("Select"));
        EXPECT_EQ(dialog.bbCancel->Caption(), QStringLiteral("Exit"));
        EXPECT_EQ(dialog.btHelp->Caption(), QStringLiteral("Help"));
        // Guards the two index reads below; the text ends in a line break, and still there must be
        // two buttons, not three.
        ASSERT_EQ(dialog.gb->ButtonCount(), 2);
        EXPECT_EQ(dialog.gb->Buttons(0)->text(), QStringLiteral("Model help"));
        EXPECT_TRUE(dialog.gb->Buttons(1)->isChecked());
        EXPECT_EQ(dialog.Font().Name(), QStringLiteral("DejaVu Sans"));
        EXPECT_NE(dialog.DmActionResources, nullptr);
        // The keys choose among the options at once.
        QWidget *focused = dialog.focusWidget();
        // The focus may lie on the group or on a radio button inside it; both let the arrow keys
        // work.
        EXPECT_TRUE(focused && (focused == dialog.gb || dialog.gb->isAncestorOf(focused)))
            << (focused ? focused->objectName().toStdString() : std::string("nothing focused"));
        dialog.bbCancel->Click();
    });
}

TEST_F(SelectOptionTest, AnEmptyTextAnswersMinusOneWithoutAWindow)
{
    const int formsBefore = Screen->FormCount();
    // No answer is registered, so a dialog opened here would wait in its modal loop. The empty
    // text must be settled first, even with a valid index 0 as the selection.
    EXPECT_EQ(SelectOption(QString(), nullptr, true, QStringLiteral("Pick"), 0, 0), -1);
    EXPECT_EQ(Screen->FormCount(), formsBefore);
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace
