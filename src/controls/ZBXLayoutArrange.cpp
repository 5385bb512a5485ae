// The placement of the editor's controls: on a character grid measured from the editor's
// font, flowing in rows or columns or at the positions of the field layout's lines.

#include "ZBXLayoutControls.h"

#include "DataSet.h"
#include "Fields.h"
#include "ZBDbReferenceButtons.h"
#include "ZBFields.h"
#include "ZBXButtonEdit.h"
#include "ZBXDBEdits.h"
#include "ZBXTypes.h"

#include <QComboBox>
#include <QScrollBar>

#include <algorithm>

// Running state of one arrangement pass. ArrangeControls builds it fresh and PlaceControl updates
// it after each visible control. X, Y, the maxima and the Prev members count grid cells, not
// pixels.
struct TZBXDBCustomMultiEdit::TArrangeState
{
    int CharWidth = 0;
    int RowHeight = 0;
    // Caption rows: 1 while captions show above the controls.
    int CaptionRows = 0;
    int X = 0;
    int Y = 0;
    // Tallest control of the current row and widest of the current column, which say how far a
    // wrap has to move.
    int MaxRowHeight = 0;
    int MaxColumnWidth = 0;
    // Cell rectangle of the last placed control, the base for "+n" and "-n". It starts at zero, so
    // "+2" on the first control means 2.
    int PrevX = 0;
    int PrevY = 0;
    int PrevW = 0;
    int PrevH = 0;
    bool First = true;
    TColor LabelColor = clNone;
};

namespace {

// Rounds up, so that a part of a cell counts as a whole one: 50 pixels at 8 per column give 57 / 8
// = 7 columns.
int CeilDiv(int value, int divisor)
{
    return divisor > 0 ? (value + divisor - 1) / divisor : 0;
}

// "+n" and "-n" are offsets from the previous control's far edge; other texts absolute.
int GridPosition(const QString &text, int previousStart, int previousSize)
{
    const QString trimmed = text.trimmed();
    // The sign is part of the number: after a control at 10 with size 20, "+2" gives 32 and "-1"
    // gives 29. Text that is no number counts as 0.
    const int value = trimmed.toInt();
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-'))
        return value + previousStart + previousSize;
    return value;
}

bool IsBesideCaption(TZBXLabelPosition position)
{
    // Depends on the order of the enum: positions from lpLeftTop on are treated as beside the
    // control.
    return position >= lpLeftTop;
}

bool IsComboBox(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) != nullptr;
}

} // namespace

void TZBXDBCustomMultiEdit::SetArrangeSetting(int &setting, int value)
{
    // The setting is a reference to the member itself. While the editor is busy the new value is
    // stored, but ArrangeControls returns at once.
    if (setting == value)
        return;
    setting = value;
    ArrangeControls();
}

void TZBXDBCustomMultiEdit::ArrangeControls()
{
    if (IsBusy() || !DataSource() || !DataSet())
        return;
    // Called before the metrics are read, so what the handler changes already counts in this pass.
    if (BeforeArrangeControls)
        BeforeArrangeControls(this);
    TArrangeState state;
    GetEditMetrics(Font(), Ctl3D(), state.CharWidth, state.RowHeight);
    state.CaptionRows = FDisplayCaptions ? 1 : 0;
    state.Y = state.CaptionRows;
    state.LabelColor = LabelTextColor();
    // PlaceControl only lets these two grow, so without the reset an area could never shrink.
    FEditAreaWidth = 0;
    FEditAreaHeight = 0;
    // Must exist before Hide, because it remembers the visibility to restore. It also makes IsBusy
    // true, which stops nested arrangements.
    TUpdatingGuard guard(this, false);
    // Hidden, the controls are placed without a paint or a scroll-area update each; a
    // focused control keeps the editor shown, so that the focus stays where it is.
    if (!GetFocusedEditControl())
        Hide();
    ScrollToTopLeft();
    ArrangeEach(state);
    if (AfterArrangeControls)
        AfterArrangeControls(this);
    ScrollToTopLeft();
}

void TZBXDBCustomMultiEdit::ScrollToTopLeft()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TZBXDBCustomMultiEdit::ArrangeEach(TArrangeState &state)
{
    for (TControl *control : FControlList) {
        // A control whose field is not found stays visible. A hidden one never reaches
        // PlaceControl and so leaves no gap in the flow.
        TField *field = FieldOfControl(control);
        const bool visible = !field || field->Visible();
        control->SetVisible(visible);
        if (visible)
            PlaceControl(control, field, state);
    }
}

void TZBXDBCustomMultiEdit::PlaceControl(TControl *control, TField *field, TArrangeState &state)
{
    const int cw = state.CharWidth;
    const TZBLayoutInfo *item = LayoutItemOf(field);
    // A control without a layout line takes the flowing path even in the custom layout.
    const bool custom = FLayout == meCustomLayout && item;
    int w = field ? GetFieldDisplayWidth(field) : 0;
    int h = 1;
    int x = state.X;
    int y = state.Y;
    bool explicitWidth = false;
    if (custom)
        SizeFromLayoutItem(*item, control, field, state, x, y, w, h, explicitWidth);
    else if (field)
        GetFieldLayoutSize(field, w, h);
    // A width from the layout line is taken as it is, without offset or cap. A width of 0 stays 0,
    // which lets a button edit shrink to its button below.
    if (!explicitWidth) {
        if (w != 0)
            w += FMinOffsetWidth;
        w = std::min(w, FMaxEditControlWidth);
    }
    PlaceLabel(control, field, custom ? item : nullptr, cw, w);

    QWidget *widget = control->Widget();
    // The check box is measured with its caption, so this has to follow PlaceLabel. The measured
    // width replaces even one from the layout line.
    if (auto *checkBox = qobject_cast<TZBXDBCheckBox *>(widget)) {
        checkBox->adjustSize();
        w = std::min(CeilDiv(checkBox->width(), cw), FMaxEditControlWidth);
    }
    auto *buttonEdit = qobject_cast<TZBXDBButtonEdit *>(widget);
    // Three columns for the button: a field width of 10 becomes 13, while an explicit 10 already
    // includes them. A result of exactly 3 leaves only the button, hence the collapsed state.
    if (buttonEdit || IsComboBox(widget)) {
        if (!explicitWidth)
            w += 3;
        else if (w == 0)
            w = 3;
    }
    if (buttonEdit)
        buttonEdit->SetCollapsed(w == 3);
    if (qobject_cast<TZBDbReferenceButtons *>(widget))
        w = 6;
    if (field)
        SetControlAttributes(control, field, state.LabelColor);

    // The wrap test needs the final width, so the position is read again only after all the width
    // changes above.
    if (!custom) {
        FlowBeforePlacing(field, w, h, state);
        x = state.X;
        y = state.Y;
    }
    // Spans the gaps between the rows it covers: with rows of 20 and a spacing of 4, h = 3 gives
    // 68, which ends level with a one-row control two rows further down.
    const int height = h * state.RowHeight + (h > 1 ? FVertPixelSpacing * (h - 1) : 0);
    control->SetBounds(x * cw + FMargin, FMargin + (FVertPixelSpacing + state.RowHeight) * y, w * cw, height);
    state.PrevX = x;
    state.PrevY = y;
    state.PrevW = w;
    state.PrevH = h;
    state.First = false;
    FEditAreaWidth = std::max(FEditAreaWidth, control->Left() + control->Width() + FMargin);
    FEditAreaHeight = std::max(FEditAreaHeight, control->Top() + control->Height() + FMargin);
    if (!custom)
        AdvanceAfterPlacing(w, h, state);
}

void TZBXDBCustomMultiEdit::SizeFromLayoutItem(const TZBLayoutInfo &item, TControl *control, TField *field,
                                               TArrangeState &state, int &x, int &y, int &w, int &h,
                                               bool &explicitWidth) const
{
    x = GridPosition(item.Left, state.PrevX, state.PrevW);
    y = GridPosition(item.Top, state.PrevY, state.PrevH);
    // The field's size is fetched first, so that a -1 in the line keeps it and any other value
    // replaces it.
    if (field && (item.Width == -1 || item.Height == -1))
        GetFieldLayoutSize(field, w, h);
    if (item.Width != -1) {
        w = item.Width;
        explicitWidth = true;
    }
    if (item.Height != -1)
        h = item.Height;
    // SetControlAttributes later copies the field's alignment to the check box, so it is passed on
    // through the field.
    if (field && qobject_cast<TZBXDBCheckBox *>(control->Widget()))
        field->SetAlignment(item.CaptionAlignment);
}

// The caption above the control in the flowing modes, where the layout line puts it in
// the custom one.
void TZBXDBCustomMultiEdit::PlaceLabel(TControl *control, TField *field, const TZBLayoutInfo *item, int cw, int &w)
{
    ApplyCaption(control, field);
    auto *labelOwner = dynamic_cast<TZBXBoundLabelOwner *>(control);
    TZBXBoundLabel *label = labelOwner ? labelOwner->BoundLabel() : nullptr;
    if (!label || labelOwner->BoundCaption().isEmpty())
        return;
    if (!item) {
        label->SetLabelPosition(lpTopLeft);
        label->SetAlignment(taLeftJustify);
        label->SetParentColor(true);
        label->SetLabelSpacing(1);
        // Widens the control to its caption, so that the next caption in the row does not run into
        // this one.
        w = std::max(w, CeilDiv(label->Width(), cw));
        return;
    }
    label->SetLabelPosition(item->CaptionPosition);
    if (item->CaptionWidth < 0) {
        label->SetAlignment(taLeftJustify);
        return;
    }
    if (IsBesideCaption(item->CaptionPosition)) {
        label->SetAutoSize(false);
        // The missing column comes back as label spacing: a caption width of 15 at 8 pixels gives
        // 112 + 8 = 120.
        label->SetWidth((item->CaptionWidth - 1) * cw);
        label->SetLabelSpacing(cw);
    } else {
        label->SetLabelSpacing(1);
    }
    label->SetAlignment(item->CaptionAlignment);
}

void TZBXDBCustomMultiEdit::FlowBeforePlacing(TField *field, int w, int h, TArrangeState &state) const
{
    // The first control never wraps, even when it is larger than the box; otherwise it would leave
    // an empty row or column.
    if (state.First)
        return;
    if (FLayout == meHorizontal) {
        // Four columns are kept in reserve: X = 40 and w = 10 at 8 pixels need 432, which wraps in
        // a box 400 wide.
        const bool full = (state.X + w + 4) * state.CharWidth > Width();
        if (full || (field && (IsMultiLineField(field) || IsReferenceField(field)))) {
            state.X = 0;
            state.Y += state.MaxRowHeight + state.CaptionRows;
            state.MaxRowHeight = 0;
        }
    } else if (FLayout == meVertical) {
        if ((state.Y + h + state.CaptionRows + 1) * state.RowHeight > Height()) {
            state.Y = state.CaptionRows;
            state.X += state.MaxColumnWidth + 1;
            state.MaxColumnWidth = 0;
        }
    }
}

void TZBXDBCustomMultiEdit::AdvanceAfterPlacing(int w, int h, TArrangeState &state) const
{
    state.MaxColumnWidth = std::max(state.MaxColumnWidth, w);
    state.MaxRowHeight = std::max(state.MaxRowHeight, h);
    if (FLayout == meHorizontal || FLayout == meSingleLine) {
        state.X += w + 1;
        state.MaxColumnWidth = 0;
    } else {
        state.Y += h + state.CaptionRows;
        state.MaxRowHeight = 0;
    }
}

void TZBXDBCustomMultiEdit::Resize()
{
    TZBXDBMultiControls::Resize();
    // Only these two modes wrap at the box's edge, so only they depend on its size.
    if (UpdatingControls() || (FLayout != meHorizontal && FLayout != meVertical))
        return;
    if (FScrollSize == QSize(Width(), Height()))
        return;
    // Stored before arranging, so that a resize to the same size set off by the arrangement ends
    // at the test above.
    FScrollSize = QSize(Width(), Height());
    ArrangeControls();
}
