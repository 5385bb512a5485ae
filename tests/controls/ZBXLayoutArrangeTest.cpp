/*
 * Checks where the multi-edit puts its controls and how wide it makes them, for custom,
 * horizontal, vertical and single-column layouts. The fixture opens a dataset with one appended
 * record and measures the character width and row height of the editor's font. Each test sets its
 * layout lines and options, binds the source to build the controls, then compares their bounds
 * with positions worked out from those two measures. The flow tests repeat the wrapping arithmetic
 * themselves, so a change to margins, gaps or reserve must be made in both places.
 */
#include "ControlsFixture.h"
#include "FieldDataSetFixture.h"

#include "ZBDbReferenceButtons.h"
#include "ZBXButtonEdit.h"
#include "ZBXLayoutControls.h"
#include "ZBXTypes.h"

#include <algorithm>
#include <memory>

namespace {

// A record of plain text fields placed by the editor; the expected positions come from
// the character width and row height of the editor's own font.
class ZBXLayoutArrangeTest : public ControlsTest
{
protected:
    // The fields are created from their definitions first, so that REF can get its key fields
    // before the dataset is opened. The source is filled but not yet bound to the editor, which
    // lets each test choose its layout beforehand.
    void SetUp() override
    {
        ControlsTest::SetUp();
        for (int i = 0; i < 10; ++i)
            m_data.FieldDefs().Add(QStringLiteral("F%1").arg(i), ftString, 10);
        m_data.FieldDefs().Add("DAY", ftDate);
        m_data.FieldDefs().Add("REF", ftInteger);
        m_data.CreateDefinedFields();
        m_data.FieldAs("REF")->SetKeyFields("REF");
        m_data.CreateDataSet();
        m_data.Append();
        m_source.SetDataSet(&m_data);
        m_editor = std::make_unique<TZBXDBMultiEdit>();
        m_editor->SetBounds(0, 0, 600, 400);
        GetEditMetrics(m_editor->Font(), m_editor->Ctl3D(), cw, rh);
        // The flow tests divide by cw, so a zero width has to stop the test here.
        ASSERT_GT(cw, 0);
    }

    void AddLine(const char *field, const char *top, const char *left, int width, int height = 1)
    {
        m_editor->CustomLayout().AddLayoutInfo(QString::fromLatin1(field), QString::fromLatin1(top),
                                               QString::fromLatin1(left), width, height, QString());
    }

    // Call this after the AddLine calls, since binding the source builds the controls from the
    // lines present at that moment.
    void BuildCustom()
    {
        m_editor->SetLayout(meCustomLayout);
        m_editor->SetDataSource(&m_source);
    }

    TControl *Control(const char *field) const
    {
        TControl *control = m_editor->GetEditControlByFieldName(QString::fromLatin1(field));
        EXPECT_NE(control, nullptr) << field;
        return control;
    }

    // 8 is the margin and 1 the pixel between rows, so row 2 starts at 8 + 2 * (1 + rh).
    int Top(int row) const { return 8 + (1 + rh) * row; }

    int cw = 0;
    int rh = 0;
    TZBFieldDataSet m_data;
    TDataSource m_source;
    std::unique_ptr<TZBXDBMultiEdit> m_editor;
};

// "2" counts from the margin, "+2" from the previous control's right edge, "-1" overlaps it.
TEST_F(ZBXLayoutArrangeTest, LayoutLinesPlaceControlsOnTheCharacterGrid)
{
    // In characters, F0 runs from 2 to 12, F1 from 12 + 2 = 14 to 19, and F2 from 19 - 1 = 18 to
    // 22. F3 takes rows 2 to 4, so F4 with "+1" lands on row 5 + 1 = 6, and its "+0" puts it
    // against F3's right edge at 10.
    AddLine("F0", "0", "2", 10);
    AddLine("F1", "0", "+2", 5);
    AddLine("F2", "0", "-1", 4);
    AddLine("F3", "2", "0", 10, 3);
    AddLine("F4", "+1", "+0", 6);
    BuildCustom();
    const struct
    {
        const char *Field;
        QRect Bounds;
    } cases[] = {
        {"F0", QRect(8 + 2 * cw, Top(0), 10 * cw, rh)},
        {"F1", QRect(8 + 14 * cw, Top(0), 5 * cw, rh)},
        {"F2", QRect(8 + 18 * cw, Top(0), 4 * cw, rh)},
        {"F3", QRect(8, Top(2), 10 * cw, 3 * rh + 2)},
        {"F4", QRect(8 + 10 * cw, Top(6), 6 * cw, rh)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Control(c.Field)->BoundsRect(), c.Bounds) << c.Field;
    // The area ends at the rightmost control, F2 at 22 characters, not at the last one placed,
    // with a margin of 8 on both sides.
    EXPECT_EQ(m_editor->EditAreaWidth(), 8 + 18 * cw + 4 * cw + 8);
    EXPECT_EQ(m_editor->EditAreaHeight(), Top(6) + rh + 8);
}

// In rows, a control that would end past the editor's width (with 4 characters of
// reserve) starts a new row, one caption row and one control row further down.
TEST_F(ZBXLayoutArrangeTest, HorizontalFlowStartsANewRowAtTheEditorsWidth)
{
    m_editor->SetLayout(meHorizontal);
    m_editor->SetDataSource(&m_source);
    int x = 0;
    // Row 0 holds the captions, so the first controls sit on row 1.
    int row = 1;
    int breaks = 0;
    for (int i = 0; i < 10; ++i) {
        TControl *control = m_editor->GetEditControl(i);
        const int w = control->Width() / cw;
        EXPECT_EQ(control->Width(), w * cw);
        // With cw at 10, a control 10 wide at x = 50 needs (50 + 10 + 4) * 10 = 640 pixels and
        // wraps; at x = 40 it needs 540 and stays.
        if (i > 0 && (x + w + 4) * cw > 600) {
            x = 0;
            row += 2;
            ++breaks;
        }
        EXPECT_EQ(control->Left(), 8 + x * cw) << i;
        EXPECT_EQ(control->Top(), Top(row)) << i;
        x += w + 1;
    }
    // Ten controls allow nine breaks at most. At least one shows that wrapping happened, and fewer
    // than nine that some row held two controls.
    EXPECT_GT(breaks, 0);
    EXPECT_LT(breaks, 9);
    // A reference field always starts its own row.
    EXPECT_EQ(Control("REF")->Left(), 8);
}

TEST_F(ZBXLayoutArrangeTest, AFlowingTextFieldIsItsWidthPlusTheOffsetWide)
{
    m_editor->SetLayout(meSingleColumn);
    m_editor->SetDisplayCaptions(false);
    m_editor->SetDataSource(&m_source);
    int w = 0;
    int h = 0;
    GetFieldLayoutSize(m_data.FieldAs("F0"), w, h);
    EXPECT_EQ(Control("F0")->Width(), (w + 2) * cw);
    // Without captions no row is set aside for them, so the second field starts right below the h
    // rows of the first.
    EXPECT_EQ(Control("F1")->Top(), Top(h));
    m_editor->SetMinOffsetWidth(5);
    EXPECT_EQ(Control("F0")->Width(), (w + 5) * cw);
    // The maximum caps the finished width, offset included, so the result is 4 characters and not
    // 4 + 5.
    m_editor->SetMaxEditControlWidth(4);
    EXPECT_EQ(Control("F0")->Width(), 4 * cw);
}

TEST_F(ZBXLayoutArrangeTest, AButtonEditOfLayoutWidthZeroCollapsesToItsButton)
{
    AddLine("DAY", "0", "0", 0);
    AddLine("F0", "1", "0", 8);
    BuildCustom();
    auto *day = qobject_cast<TZBXDBButtonEdit *>(Control("DAY")->Widget());
    ASSERT_NE(day, nullptr);
    EXPECT_TRUE(day->Collapsed());
    EXPECT_EQ(Control("DAY")->Width(), 3 * cw);

    // Rebuilding can replace the controls, so the button edit is looked up again afterwards
    // instead of reusing the old pointer.
    m_editor->CustomLayout().Clear();
    AddLine("DAY", "0", "0", 8);
    m_editor->RecreateLayout();
    day = qobject_cast<TZBXDBButtonEdit *>(Control("DAY")->Widget());
    EXPECT_FALSE(day->Collapsed());
    EXPECT_EQ(Control("DAY")->Width(), 8 * cw);
}

TEST_F(ZBXLayoutArrangeTest, ReferenceButtonsAreSixCharactersWide)
{
    m_editor->SetUseReferenceButtons(true);
    m_editor->SetLayout(meSingleColumn);
    m_editor->SetDataSource(&m_source);
    ASSERT_NE(qobject_cast<TZBDbReferenceButtons *>(Control("REF")->Widget()), nullptr);
    EXPECT_EQ(Control("REF")->Width(), 6 * cw);
}

TEST_F(ZBXLayoutArrangeTest, GeometryChangesWaitForUpdatingControls)
{
    AddLine("F0", "1", "1", 5);
    BuildCustom();
    EXPECT_EQ(Control("F0")->Left(), 8 + cw);
    m_editor->SetUpdatingControls(true);
    m_editor->SetMargin(20);
    m_editor->SetVertPixelSpacing(3);
    // Margin and spacing are already changed, yet the control stays at the old margin of 8 while
    // the hold lasts.
    EXPECT_EQ(Control("F0")->Left(), 8 + cw);
    m_editor->SetUpdatingControls(false);
    m_editor->RefreshLayout();
    EXPECT_EQ(Control("F0")->Left(), 20 + cw);
    // Row 1 with the new values is the margin 20 plus one row of rh and its spacing of 3.
    EXPECT_EQ(Control("F0")->Top(), 20 + 3 + rh);
}

// In columns, a control that would end below the editor's height (with a row of reserve)
// starts a new column beside the widest control of the previous one.
TEST_F(ZBXLayoutArrangeTest, VerticalFlowStartsANewColumnAtTheEditorsHeight)
{
    m_editor->SetBounds(0, 0, 600, 10 * rh);
    m_editor->SetLayout(meVertical);
    m_editor->SetDataSource(&m_source);
    int x = 0;
    int y = 1;
    int columnWidth = 0;
    int columns = 1;
    for (int i = 0; i < 10; ++i) {
        TControl *control = m_editor->GetEditControl(i);
        const int w = control->Width() / cw;
        // The height is 10 * rh, and y goes 1, 3, 5, 7, 9. At 7 the sum is 10 and still fits; at 9
        // it is 12, so the fifth control opens a new column.
        if (i > 0 && (y + 1 + 1 + 1) * rh > m_editor->Height()) {
            y = 1;
            x += columnWidth + 1;
            columnWidth = 0;
            ++columns;
        }
        EXPECT_EQ(control->Left(), 8 + x * cw) << i;
        EXPECT_EQ(control->Top(), Top(y)) << i;
        columnWidth = std::max(columnWidth, w);
        y += 1 + 1;
    }
    EXPECT_GT(columns, 1);
}

} // namespace
