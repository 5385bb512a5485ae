// The font chooser: the height on the track bar and back, the selected name, the drawing of
// the list and what Cancel leaves.

#include "FZBXSelectFont.h"

#include "Canvas.h"
#include "ChooserFixture.h"
#include "FormTestSupport.h"
#include "StdCtrls.h"
#include "TrackBar.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXScreenFonts.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Adds to the chooser fixture two known font names and a helper that runs the dialog with a
// scripted answer.
class SelectFontTest : public ChooserTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the steps below and the tests build on it.
        ChooserTest::SetUp();
        const QStringList fonts = ScreenFontNames();
        // With a single font, the first and last names would be the same and a changed selection
        // could not be seen.
        ASSERT_GE(fonts.size(), 2) << "the tests need two screen fonts";
        m_first = fonts.first();
        m_last = fonts.last();
    }

    // Opens the chooser and performs the action on it. Both name and height go in as the starting
    // values and come back changed after OK; the result is true for OK and false for Cancel or
    // closing.
    bool Run(QString &name, int &height, std::function<void(TfmSelectFont &)> action)
    {
        // Capturing by reference works because the answer is used while SelectFont is still
        // running.
        AnswerNextModalForm([&](TCustomForm &form) { action(dynamic_cast<TfmSelectFont &>(form)); });
        return SelectFont(QStringLiteral("Font"), name, height);
    }

    QString m_first;
    QString m_last;
};

TEST_F(SelectFontTest, TheHeightsSignComesBackAsItCameIn)
{
    struct Case
    {
        // The height passed in, the position the bar then shows, the position chosen, and the
        // height handed back.
        int Height;
        int Shown;
        int Chosen;
        int Answer;
    };
    // The bar shows the height without its sign, held between 8 and 26: 30 shows as 26 and 5 as 8.
    // The sign is put back on OK, so -12 with 14 chosen gives -14. Zero counts as negative: it
    // shows 8, and choosing 9 gives -9. Confirming the 8 shown for 5 returns 8, not the original
    // 5.
    const Case cases[] = {{-12, 12, 14, -14}, {12, 12, 14, 14}, {0, 8, 9, -9}, {30, 26, 20, 20}, {5, 8, 8, 8},
                          {-40, 26, 26, -26}};
    for (const Case &c : cases) {
        QString name = m_first;
        int height = c.Height;
        // No row expects 0, so a dialog that never opened fails the comparison.
        int shown = 0;
        QString label;
        EXPECT_TRUE(Run(name, height, [&](TfmSelectFont &dialog) {
            shown = dialog.FontTrackBar->Position();
            label = dialog.FontSizeLabel->Caption();
            dialog.FontTrackBar->SetPosition(c.Chosen);
            // The label must follow the bar at once, before OK is pressed.
            EXPECT_EQ(dialog.FontSizeLabel->Caption(), QString::number(c.Chosen));
            dialog.bbOK->Click();
        })) << c.Height;
        EXPECT_EQ(shown, c.Shown) << c.Height;
        EXPECT_EQ(label, QString::number(c.Shown)) << c.Height;
        EXPECT_EQ(height, c.Answer) << c.Height;
        EXPECT_EQ(name, m_first);
    }
}

TEST_F(SelectFontTest, OkGivesTheSelectedNameAndCancelChangesNothing)
{
    QString name = m_first;
    int height = -12;
    EXPECT_TRUE(Run(name, height, [&](TfmSelectFont &dialog) {
        EXPECT_EQ(dialog.FontName(), m_first);
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Font"));
        EXPECT_EQ(dialog.ActiveControl(), dialog.FontListBox);
        dialog.FontListBox->SetItemIndex(dialog.FontListBox->Items().Count() - 1);
        dialog.bbOK->Click();
    }));
    EXPECT_EQ(name, m_last);

    // Both values are changed before Cancel. The height going in is still -12, because the first
    // run confirmed the bar untouched at 12.
    EXPECT_FALSE(Run(name, height, [&](TfmSelectFont &dialog) {
        dialog.FontListBox->SetItemIndex(0);
        dialog.FontTrackBar->SetPosition(20);
        dialog.bbCancel->Click();
    }));
    EXPECT_EQ(name, m_last);
    EXPECT_EQ(height, -12);
    // Closing the window counts as Cancel.
    EXPECT_FALSE(Run(name, height, [&](TfmSelectFont &dialog) { dialog.Close(); }));
    EXPECT_EQ(height, -12);
}

TEST_F(SelectFontTest, AnUnlistedNameLeavesNoSelectionAndOkWaitsForOne)
{
    QString name = QStringLiteral("No Such Font Family");
    int height = 10;
    // Both flags start opposite to the expected values, so they fail if the answer never runs.
    bool okEnabled = true;
    bool okEnabledAfterChoice = false;
    EXPECT_TRUE(Run(name, height, [&](TfmSelectFont &dialog) {
        EXPECT_EQ(dialog.FontListBox->ItemIndex(), -1);
        okEnabled = dialog.bbOK->Enabled();
        // Neither Enter nor a click confirms while the button is disabled.
        QTest::keyClick(dialog.FontListBox, Qt::Key_Return);
        QTest::mouseClick(dialog.bbOK, Qt::LeftButton);
        // No modal result means the dialog is still open, so the steps below can go on using it.
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        // Selecting an entry from code must enable OK just as a user's choice would.
        dialog.FontListBox->SetItemIndex(0);
        okEnabledAfterChoice = dialog.bbOK->Enabled();
        dialog.bbOK->Click();
    }));
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(okEnabledAfterChoice);
    EXPECT_EQ(name, m_first);
}

TEST_F(SelectFontTest, ListsTheSortedScreenFontsAndDrawsEachInItsOwnBoldFont)
{
    QString name = m_first;
    int height = 10;
    QStringList drawnNames;
    bool allBold = true;
    bool sizeOfWindow = true;
    Run(name, height, [&](TfmSelectFont &dialog) {
        EXPECT_EQ(dialog.FontListBox->Items().ToStringList(), ScreenFontNames());
        EXPECT_EQ(dialog.FontHeightLabel->Caption(), QStringLiteral("Dimension"));
        EXPECT_EQ(dialog.bbOK->Caption(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.bbCancel->Caption(), QStringLiteral("Cancel"));
        // The dialog's own handler is kept and called from a wrapper, which then inspects the font
        // it left on the canvas. The wrapper holds its own copy because it stays on the list box
        // after this answer returns.
        const auto draw = dialog.FontListBox->OnDrawItem;
        dialog.FontListBox->OnDrawItem = [&, draw](TListBox *control, int index, const QRect &rect, TOwnerDrawState state) {
            draw(control, index, rect, state);
            const TFont &font = control->Canvas().Font();
            // Names are collected where the font in use matches the item, so a list drawn in one
            // common font would add few or none.
            if (font.Name() == control->Items()[index])
                drawnNames << font.Name();
            allBold = allBold && font.Style().testFlag(fsBold);
            sizeOfWindow = sizeOfWindow && font.Size() == dialog.Font().Size();
        };
        // Grabbing the widget makes it paint right away, so the handler has run before the dialog
        // closes.
        dialog.FontListBox->grab();
        dialog.bbCancel->Click();
    });
    // If nothing was drawn, the two flags would still be true and prove nothing.
    ASSERT_FALSE(drawnNames.isEmpty());
    EXPECT_EQ(drawnNames.first(), m_first);
    EXPECT_TRUE(allBold);
    EXPECT_TRUE(sizeOfWindow);
}

} // namespace
