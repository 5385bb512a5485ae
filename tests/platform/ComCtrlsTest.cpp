/*
 * Puts a status bar and an up-down control on a real form and checks their geometry, text and
 * stepping. The fixture makes a new form for each test; controls are created with the form as
 * owner, which is why the tests hold plain pointers to them. Where layout or mouse clicks matter,
 * the form is shown first. The up-down tests cover its limits, wrapping, extreme integers and the
 * edit control it can be tied to.
 */
#include "ComCtrls.h"

#include "Forms.h"

#include "FormTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An edit of the test's own, for the up-down's associate.
class TNumberEdit : public TControlOf<QLineEdit>
{
public:
    explicit TNumberEdit(TComponentCore *owner) : TControlOf<QLineEdit>(owner) {}
};

class CommonControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 300);
    }

    std::unique_ptr<TForm> form;
};

TEST_F(CommonControls, StatusBarShowsItsPanelsAtTheirWidthsAtTheBottom)
{
    auto *bar = new TStatusBar(form.get());
    bar->SetParent(form.get());
    struct TPanelSpec
    {
        int Width;
        TAlignment Alignment;
    };
    // The third width, 50, does not show in the layout, because the last panel is stretched: it
    // starts at 120 + 60 = 180 and runs to the end of the bar.
    const TPanelSpec specs[] = {{120, taLeftJustify}, {60, taCenter}, {50, taRightJustify}};
    for (const TPanelSpec &spec : specs) {
        TStatusPanel *panel = bar->Panels().Add();
        panel->SetWidth(spec.Width);
        panel->SetAlignment(spec.Alignment);
    }
    ASSERT_TRUE(ShowActive(*form));

    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    EXPECT_EQ(bar->PanelLabel(0)->geometry(), QRect(0, 0, 120, bar->Height()));
    EXPECT_EQ(bar->PanelLabel(1)->geometry(), QRect(120, 0, 60, bar->Height()));
    // The last panel takes the rest of the bar.
    EXPECT_EQ(bar->PanelLabel(2)->geometry(), QRect(180, 0, bar->Width() - 180, bar->Height()));
    // alignment() also carries the vertical flags, so the mask leaves just the horizontal part to
    // compare.
    EXPECT_EQ(bar->PanelLabel(1)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(bar->PanelLabel(2)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(bar->PanelLabel(3), nullptr);

    bar->Panels()[1]->SetText(QStringLiteral("Modified"));
    EXPECT_EQ(bar->PanelLabel(1)->text(), QStringLiteral("Modified"));
    // Narrowing the first panel from 120 to 100 has to move the second one's left edge to 100 as
    // well.
    bar->Panels()[0]->SetWidth(100);
    EXPECT_EQ(bar->PanelLabel(1)->x(), 100);

    // After the deletion the label at place 2 must be gone too, while the text of panel 1 stays
    // where it was.
    bar->Panels().Delete(2);
    EXPECT_EQ(bar->PanelLabel(2), nullptr);
    EXPECT_EQ(bar->PanelLabel(1)->text(), QStringLiteral("Modified"));
}

TEST_F(CommonControls, SimplePanelShowsOneTextInPlaceOfThePanels)
{
    auto *bar = new TStatusBar(form.get());
    bar->SetParent(form.get());
    bar->Panels().Add()->SetText(QStringLiteral("panel"));
    ASSERT_TRUE(ShowActive(*form));
    bar->SetSimpleText(QStringLiteral("simple"));
    bar->SetSimplePanel(true);
    EXPECT_TRUE(bar->SimpleLabel()->isVisible());
    EXPECT_EQ(bar->SimpleLabel()->text(), QStringLiteral("simple"));
    EXPECT_EQ(bar->SimpleLabel()->width(), bar->Width());
    EXPECT_FALSE(bar->PanelLabel(0)->isVisible());
    // Turning the simple panel off brings the panels back, so their labels are hidden meanwhile
    // and not destroyed.
    bar->SetSimplePanel(false);
    EXPECT_FALSE(bar->SimpleLabel()->isVisible());
    EXPECT_TRUE(bar->PanelLabel(0)->isVisible());
}

TEST_F(CommonControls, UpDownStepsWithinItsLimitsAndTellsEveryClick)
{
    auto *upDown = new TUpDown(form.get());
    upDown->SetParent(form.get());
    upDown->SetMin(6);
    upDown->SetMax(10);
    upDown->SetIncrement(3);
    upDown->SetPosition(7);
    QList<TUDBtnType> clicks;
    upDown->OnClick = [&clicks](QObject *, TUDBtnType button) { clicks.append(button); };
    ASSERT_TRUE(ShowActive(*form));

    struct TStep
    {
        QToolButton *Button;
        int Position;
    };
    // From 7 with a step of 3: 4 is cut to the minimum 6 and stays there, then 9, then 12 is cut
    // to the maximum 10 and stays there.
    const TStep steps[] = {{upDown->PrevButton(), 6}, {upDown->PrevButton(), 6}, {upDown->NextButton(), 9},
                           {upDown->NextButton(), 10}, {upDown->NextButton(), 10}};
    for (const TStep &step : steps) {
        QTest::mouseClick(step.Button, Qt::LeftButton);
        EXPECT_EQ(upDown->Position(), step.Position);
    }
    // Five clicks give five entries, although the second and the last did not move the position.
    EXPECT_EQ(clicks, (QList<TUDBtnType>{btPrev, btPrev, btNext, btNext, btNext}));

    // With wrapping on, a step past 10 lands on 6 and a step below 6 lands on 10. Setting a
    // position directly does not wrap: 99 is still cut to 10.
    upDown->SetWrap(true);
    upDown->ClickButton(btNext);
    EXPECT_EQ(upDown->Position(), 6);
    upDown->ClickButton(btPrev);
    EXPECT_EQ(upDown->Position(), 10);
    upDown->SetPosition(99);
    EXPECT_EQ(upDown->Position(), 10);
}

TEST_F(CommonControls, UpDownExtremeStepsStayAtTheLimit)
{
    auto *upDown = new TUpDown(form.get());
    upDown->SetMin(INT_MIN);
    upDown->SetMax(INT_MAX);
    upDown->SetIncrement(INT_MAX);
    // INT_MAX - 1 plus a step of INT_MAX does not fit an int, and signed overflow is undefined in
    // C++. The step has to end at the limit instead of turning negative; the second half checks
    // the same at the lower end.
    upDown->SetPosition(INT_MAX - 1);
    upDown->ClickButton(btNext);
    EXPECT_EQ(upDown->Position(), INT_MAX);
    upDown->SetPosition(INT_MIN + 1);
    upDown->ClickButton(btPrev);
    EXPECT_EQ(upDown->Position(), INT_MIN);
}

TEST_F(CommonControls, UpDownShowsItsPositionInTheAssociateAndStartsFromItsText)
{
    auto *edit = new TNumberEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 60, 22);
    auto *upDown = new TUpDown(form.get());
    upDown->SetPosition(10);
    // Tying the edit passes the position into its text and takes over its parent and its height of
    // 22. The edit gives up the up-down's width, so that both together still fill the 60 pixels it
    // had.
    upDown->SetAssociate(edit);

    EXPECT_EQ(upDown->Associate(), edit);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(edit->Width(), 60 - upDown->Width());
    EXPECT_EQ(upDown->Left(), edit->Left() + edit->Width());
    EXPECT_EQ(upDown->Height(), 22);
    EXPECT_EQ(upDown->Parent(), form.get());

    // A step starts from the number typed in the edit: 42 becomes 43. Text that is no number is
    // ignored and the last position counts, so the next step goes from 43 back to 42.
    edit->setText(QStringLiteral("42"));
    upDown->ClickButton(btNext);
    EXPECT_EQ(upDown->Position(), 43);
    EXPECT_EQ(edit->text(), QStringLiteral("43"));
    edit->setText(QStringLiteral("x"));
    upDown->ClickButton(btPrev);
    EXPECT_EQ(upDown->Position(), 42);

    // Deleting the edit must clear the link; stepping then goes on from the control's own
    // position, 42 to 43.
    delete edit;
    EXPECT_EQ(upDown->Associate(), nullptr);
    upDown->ClickButton(btNext);
    EXPECT_EQ(upDown->Position(), 43);
}

} // namespace
