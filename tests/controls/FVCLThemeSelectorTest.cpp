// The theme chooser over a set of seven styles: its sizing, its columns, the choice and
// its label, the previews it shows under each active style, and the attribute error.

#include "FVCLThemeSelector.h"

#include "ActnList.h"
#include "FlowPanel.h"
#include "FormTestSupport.h"
#include "ScrollBox.h"
#include "ThemeSelectorFixture.h"
#include "ZBVCLStylePreview.h"
#include "ZBVCLStylePreviewForm.h"
#include "ZBXButtons.h"
#include "ZBXExtCtrls.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The large monitor has room for four 312-pixel cells side by side (1248 pixels). The small one
// fits only two in its 800 pixels, so the pair covers both the unrestricted layout and the reduced
// one.
const QRect LargeMonitor(0, 0, 1920, 1080);
const QRect SmallMonitor(0, 0, 800, 600);

class ThemeSelectorFormTest : public ThemeSelectorTest
{
protected:
    // Builds the form without showing it, so the layout and the buttons can be checked without a
    // modal loop. The form gets no owner, hence the unique_ptr: it is destroyed at the end of the
    // scope that holds it.
    std::unique_ptr<TVCLThemeSelectorForm> Make(bool excludeWindows = false, int maxRows = 3, int maxColumns = 4)
    {
        return std::unique_ptr<TVCLThemeSelectorForm>(
            CreateForm<TVCLThemeSelectorForm>(nullptr, excludeWindows, maxRows, maxColumns));
    }

    // The cast only serves to reach Font() from a const button; the style is read and not changed.
    static bool IsBold(const TZBXButton *button)
    {
        return const_cast<TZBXButton *>(button)->Font().Style().testFlag(fsBold);
    }

    // Collects the bold captions in button order. Comparing the result with a one-name list checks
    // two things at once: that this style is bold and that no other one is.
    static QStringList BoldNames(const TVCLThemeSelectorForm &form)
    {
        QStringList names;
        for (const TZBXButton *button : form.StyleButtons())
            if (IsBold(button))
                names << button->Caption();
        return names;
    }
};

TEST_F(ThemeSelectorFormTest, SevenStylesInFourColumnsTakeTwoRowsOfCells)
{
    // Four columns for seven styles give two rows, 7 / 4 rounded up.
    auto form = Make();
    EXPECT_EQ(TVCLThemeSelectorForm::CellWidth(), 312);
    EXPECT_EQ(TVCLThemeSelectorForm::CellHeight(), 202);
    EXPECT_EQ(form->StyleCount(), 7);
    EXPECT_EQ(form->LightCount(), 5);
    EXPECT_EQ(form->DarkCount(), 2);
    EXPECT_EQ(form->Rows(), 2);
    // Two rows of 202 plus the fixed 38 and 25 make 467 pixels.
    EXPECT_EQ(form->WantedHeight(), 2 * 202 + 38 + 25);
    // 467 is well below the monitor's 1080, so the client area takes the wanted height as it is
    // and no vertical scroll bar is needed.
    form->SizeForMonitor(LargeMonitor);
    EXPECT_EQ(form->ClientHeight(), 467);
    EXPECT_EQ(form->ClientWidth(), 4 * 312);
    EXPECT_EQ(form->LeftScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // More light styles than dark: the light column takes the client area.
    EXPECT_EQ(form->LeftScrollBox->Align(), alClient);
    EXPECT_EQ(form->RightScrollBox->Align(), alRight);
    // The right box takes half of 1248, which is 624, and the light panel one pixel less, 623.
    EXPECT_EQ(form->RightScrollBox->Width(), form->ClientWidth() / 2);
    EXPECT_EQ(form->LightPanel->Width(), form->ClientWidth() / 2 - 1);
    QStringList names;
    for (const TZBXButton *button : form->StyleButtons())
        names << button->Caption();
    // The buttons come in one alphabetical order over all styles: the dark Night names stand
    // between Gamma Light and Windows, not in a group of their own.
    EXPECT_EQ(names, (QStringList{"Alpha Light", "Beta Light", "Delta Light", "Gamma Light", "Night One", "Night Two",
                                  "Windows"}));
}

TEST_F(ThemeSelectorFormTest, ASmallMonitorGetsScrollBarsAndTheColumnsThatFit)
{
    auto form = Make();
    form->SizeForMonitor(SmallMonitor);
    // The limit is the monitor's height less 100, so 500 pixels. Even three rows of cells would
    // want 3 * 202 + 38 + 25 = 669.
    EXPECT_EQ(form->ClientHeight(), 600 - 100);
    // The scroll bar's width depends on the Qt style in use, so it is read from the form rather
    // than written as a number.
    const int scrollBar = form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Four columns would take 1248 of the 800 pixels available; two take 624, to which the two
    // scroll bars and 6 pixels are added.
    EXPECT_EQ(form->ClientWidth(), 2 * 312 + 2 * scrollBar + 6);
    EXPECT_EQ(form->LeftScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->RightScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(ThemeSelectorFormTest, ExcludingWindowsDropsItsPanelButStillCountsItForTheRows)
{
    // Six columns make the difference visible: the six styles shown would fit in one row, while
    // the seven counted need two.
    auto form = Make(true, 3, 6);
    EXPECT_EQ(form->StyleButtons().size(), 6u);
    // A style without a panel gives a null button, so a test that clicks the result directly must
    // name a listed style.
    EXPECT_EQ(form->StyleButton(QStringLiteral("Windows")), nullptr);
    EXPECT_EQ(form->StyleCount(), 7);
    EXPECT_EQ(form->Rows(), 2);
    // Only four names carry the word Light; Windows is the fifth light style and stays in the
    // count although its panel is gone.
    EXPECT_EQ(form->LightCount(), 5);
}

TEST_F(ThemeSelectorFormTest, TheActiveStyleIsBoldAndNothingIsToApply)
{
    auto form = Make();
    // The style active when the form is built is both the previous and the chosen one. As long as
    // the two agree, the label stays hidden and the apply action disabled.
    EXPECT_EQ(form->PreviousStyleName(), QStringLiteral("Windows"));
    EXPECT_EQ(form->StyleName(), QStringLiteral("Windows"));
    EXPECT_EQ(BoldNames(*form), QStringList{QStringLiteral("Windows")});
    EXPECT_FALSE(form->StyleLabel->Visible());
    EXPECT_FALSE(form->acApplyStyle->Enabled());
    EXPECT_EQ(form->Caption(), QStringLiteral("Select theme (light or dark)"));
    EXPECT_EQ(form->LightPanel->Caption(), QStringLiteral("Light themes"));
    EXPECT_EQ(form->btApply->Caption(), QStringLiteral("Apply"));
    EXPECT_EQ(form->btApply->Action(), form->acApplyStyle);
    EXPECT_EQ(form->Font().Name(), Screen->IconFont().Name());
}

TEST_F(ThemeSelectorFormTest, ClickingADarkStyleAfterALightOneLeavesOnlyItBold)
{
    auto form = Make();
    // Light and dark buttons stand in separate columns. Clicking one on each side catches a bold
    // caption left behind in the other column.
    form->StyleButton(QStringLiteral("Beta Light"))->Click();
    form->StyleButton(QStringLiteral("Night One"))->Click();
    EXPECT_EQ(BoldNames(*form), QStringList{QStringLiteral("Night One")});
    EXPECT_EQ(form->StyleName(), QStringLiteral("Night One"));
    EXPECT_TRUE(form->StyleLabel->Visible());
    EXPECT_EQ(form->StyleLabel->Caption(), QStringLiteral("New selected theme: Night One"));
    EXPECT_TRUE(form->acApplyStyle->Enabled());

    // Back to the style active at opening: nothing to apply.
    form->StyleButton(QStringLiteral("Windows"))->Click();
    // The label and the action follow the comparison with the opening style, not the mere fact
    // that something was clicked.
    EXPECT_FALSE(form->StyleLabel->Visible());
    EXPECT_FALSE(form->acApplyStyle->Enabled());
    EXPECT_EQ(BoldNames(*form), QStringList{QStringLiteral("Windows")});
}

TEST_F(ThemeSelectorFormTest, ApplyAnswersTheChosenNameAndCancelNothing)
{
    // The answer has to be registered before SelectVCLTheme is called, because that call blocks in
    // the modal loop until the form is closed.
    AnswerNextModalForm([](TCustomForm &form) {
        auto &selector = dynamic_cast<TVCLThemeSelectorForm &>(form);
        selector.StyleButton(QStringLiteral("Night Two"))->Click();
        selector.btApply->Click();
    });
    // The starting text tells a name written by the call from one left alone.
    QString chosen = QStringLiteral("unchanged");
    EXPECT_TRUE(SelectVCLTheme(chosen, false, 4, 3));
    EXPECT_EQ(chosen, QStringLiteral("Night Two"));
    // Whatever cursor is shown while the chooser is being built, the default one must be back
    // after the call.
    EXPECT_EQ(Screen->Cursor(), crDefault);

    AnswerNextModalForm([](TCustomForm &form) {
        auto &selector = dynamic_cast<TVCLThemeSelectorForm &>(form);
        selector.StyleButton(QStringLiteral("Night One"))->Click();
        selector.btCancel->Click();
    });
    // Night One was clicked before cancelling, yet the variable must still hold Night Two from the
    // first run.
    EXPECT_FALSE(SelectVCLTheme(chosen, false, 4, 3));
    EXPECT_EQ(chosen, QStringLiteral("Night Two"));
}

TEST_F(ThemeSelectorFormTest, TheLivePreviewsThatNeverCloseLetTheChooserClose)
{
    // With a style other than Windows active, the cells hold live preview forms instead of painted
    // ones, which is the condition this test needs.
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Night One")));
    AnswerNextModalForm([](TCustomForm &form) {
        auto &selector = dynamic_cast<TVCLThemeSelectorForm &>(form);
        // Makes sure the preview forms are really there; without them the closing below would
        // prove nothing.
        EXPECT_FALSE(selector.findChildren<TZBVCLPreviewForm *>().isEmpty());
        selector.StyleButton(QStringLiteral("Alpha Light"))->Click();
        selector.btApply->Click();
    });
    QString chosen;
    // The call returns only once the chooser has closed, so its true answer shows that the
    // embedded forms did not hold the closing back.
    EXPECT_TRUE(SelectVCLTheme(chosen, true, 4, 3));
    EXPECT_EQ(chosen, QStringLiteral("Alpha Light"));
}

TEST_F(ThemeSelectorFormTest, AStyleWithoutThemeAttributesRaisesTheErrorAndShowsNoWindow)
{
    // The style is registered with a palette kind but no theme attributes, so the chooser meets it
    // in the list and fails on looking them up.
    TStyleManager::RegisterStyle(QStringLiteral("Orphan"), TStylePaletteKind::Light);
    const int formsBefore = Screen->FormCount();
    QString chosen;
    try {
        SelectVCLTheme(chosen, false, 4, 3);
        // Reached only when the call returns normally, which is the failure here.
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Attributes for Style \"Orphan\" not found!")))
            << error.Message().toStdString();
    }
    // The error arises while the chooser is being built; a partly built form left on the screen's
    // list would raise this count.
    EXPECT_EQ(Screen->FormCount(), formsBefore);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(ThemeSelectorFormTest, UnderWindowsEveryCellIsPaintedAndUnderAnotherStyleALiveForm)
{
    {
        // This form lives in an inner scope so that it is gone before the active style changes
        // below.
        auto form = Make();
        EXPECT_EQ(form->findChildren<TZBVclStylesPreview *>().size(), 7);
        EXPECT_TRUE(form->findChildren<TZBVCLPreviewForm *>().isEmpty());
        const auto painted = form->findChildren<TZBVclStylesPreview *>();
        for (const TZBVclStylesPreview *preview : painted) {
            // The colour is looked up by the preview's own style, so seven cells in the active
            // style's colours would not pass.
            EXPECT_EQ(preview->EditRequiredColor(), FindThemeAttributes(preview->CustomStyle()).EditRequiredColor);
            EXPECT_EQ(preview->Captions(5), QStringLiteral("Normal"));
        }
    }
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Night One")));
    auto form = Make();
    const auto live = form->findChildren<TZBVCLPreviewForm *>();
    ASSERT_EQ(live.size(), 7);
    EXPECT_TRUE(form->findChildren<TZBVclStylesPreview *>().isEmpty());
    EXPECT_EQ(BoldNames(*form), QStringList{QStringLiteral("Night One")});
    for (TZBVCLPreviewForm *preview : live) {
        // A form class is used as a child widget here; as a window of its own it would open beside
        // the chooser.
        EXPECT_FALSE(preview->isWindow());
        EXPECT_EQ(preview->FRequiredTextEdit->Color(), FindThemeAttributes(preview->CustomStyle()).EditRequiredColor);
        EXPECT_EQ(preview->Caption(), QStringLiteral("Preview"));
        EXPECT_EQ(preview->FButtonHotCaption, QStringLiteral("Hot"));
    }
    // Night Two is picked because it is dark but not active: its style object can be told from
    // that of the active Night One.
    const TZBVCLPreviewForm *night = nullptr;
    for (TZBVCLPreviewForm *preview : live)
        if (preview->CustomStyle() == QStringLiteral("Night Two"))
            night = preview;
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->FNormalTextEdit->style(), TStyleManager::QtStyleOf(QStringLiteral("Night Two")));
    EXPECT_EQ(night->palette().color(QPalette::Window),
              TStyleManager::PaletteOf(TStylePaletteKind::Dark).color(QPalette::Window));
}

TEST_F(ThemeSelectorFormTest, AWheelNotchScrollsBothColumnsTogether)
{
    // One row at most, on a small monitor, leaves the seven styles more height than the columns
    // can show.
    auto form = Make(false, 1, 4);
    form->SizeForMonitor(SmallMonitor);
    form->show();
    QScrollBar *left = form->LeftScrollBox->verticalScrollBar();
    QScrollBar *right = form->RightScrollBox->verticalScrollBar();
    // Without an overflow the maximum would be 0, and so would the expected value, and the test
    // would pass without any scrolling.
    ASSERT_GT(left->maximum(), 0);
    // Equal ranges are what lets one value be valid in both columns; otherwise one of them could
    // stop earlier.
    EXPECT_EQ(left->maximum(), right->maximum());
    QWidget *viewport = form->RightScrollBox->viewport();
    // Qt counts the wheel in eighths of a degree, so 120 is one usual notch of 15 degrees;
    // negative turns towards the user and scrolls down.
    QWheelEvent down(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    // A notch moves four times the system's line count in single steps, but not past the end. With
    // 3 lines and a single step of 20 that is 4 * 3 * 20 = 240, or the maximum if that is smaller.
    const int expected = std::min(left->maximum(), 4 * QApplication::wheelScrollLines() * left->singleStep());
    EXPECT_EQ(left->value(), expected);
    EXPECT_EQ(right->value(), expected);
    // The way back is sent to the left column, so the coupling is checked from both sides. It ends
    // at 0 even if the way down stopped early at the maximum.
    QWheelEvent up(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->LeftScrollBox->viewport(), &up);
    EXPECT_EQ(left->value(), 0);
    EXPECT_EQ(right->value(), 0);
}

} // namespace
