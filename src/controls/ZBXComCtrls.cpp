/*
 * Puts close buttons on the tabs of a page control and turns a left release on one into the
 * freeing of its page. Painting the tabs stores each button's rectangle, and mouse moves and
 * releases search those stored rectangles, so a button can be hit only after it was painted.
 * Turning the buttons on, or changing the active page, fits that store to the page count and pads
 * the captions. The list view at the end sets its frame and filters left presses by whether an
 * item lies under them.
 */
#include "ZBXComCtrls.h"

#include "Fonts.h"
#include "Forms.h"
#include "ZBAppearanceSettings.h"

#include <QMouseEvent>

// ---------------------------------------------------------------------------------------
// TZBXPageControl

TZBXPageControl::TZBXPageControl(TComponentCore *owner) : TPageControl(owner) {}

void TZBXPageControl::SetShowCloseButton(bool value)
{
    if (m_showCloseButton == value)
        return;
    m_showCloseButton = value;
    UpdateCloseButtons();
    InvalidateTabs();
}

QRect TZBXPageControl::CloseButtonRect(const QRect &tabRect, bool active)
{
    // Counted from the tab's outer right edge, the first pixel past it.
    const int right = tabRect.left() + tabRect.width();
    // A tab with left 10 and width 100 gives right 110: the button covers x 91 to 104 and leaves
    // five pixels free before the tab's edge. On the active tab it sits one pixel lower.
    return QRect(right - 19, tabRect.top() + (active ? 4 : 3), 14, 14);
}

void TZBXPageControl::UpdateCloseButtons()
{
    if (m_showCloseButton) {
        OnDrawTab = [this](QObject *control, int tabIndex, const QRect &rect, bool active) {
            DrawTabWithCloseButton(control, tabIndex, rect, active);
        };
        // A press on another tab's button makes that tab active before the release comes:
        // the places drawn last stay until the row is painted again, so that the release
        // still finds its button.
        m_closeButtonsRect.resize(size_t(PageCount()));
    } else {
        SetOwnerDraw(false);
        OnDrawTab = nullptr;
        m_closeButtonsRect.clear();
        m_hotIndex = -1;
    }
    TrimCaptions(m_showCloseButton);
}

void TZBXPageControl::TrimCaptions(bool padded)
{
    for (int index = 0; index < PageCount(); ++index) {
        TTabSheet *page = Pages(index);
        // Trimming comes first because this runs again on each page change; otherwise every call
        // would add another CaptionPadding blanks.
        const QString trimmed = page->Caption().trimmed();
        page->SetCaption(padded ? trimmed + QString(CaptionPadding, QLatin1Char(' ')) : trimmed);
    }
}

void TZBXPageControl::UpdateActivePage()
{
    TPageControl::UpdateActivePage();
    UpdateCloseButtons();
}

void TZBXPageControl::DrawTabWithCloseButton(QObject *, int tabIndex, const QRect &rect, bool active)
{
    // The stored rectangles and the pages can differ in number for a while, so the index has to
    // fit both.
    if (tabIndex < 0 || size_t(tabIndex) >= m_closeButtonsRect.size() || tabIndex >= PageCount())
        return;
    TCanvas &canvas = *Canvas();
    canvas.FillRect(rect);
    canvas.TextOut(rect.left() + (active ? 6 : 3), rect.top() + 3, Pages(tabIndex)->Caption());
    PlaceCloseButton(canvas, tabIndex, rect, active);
}

void TZBXPageControl::TabsPainted(TCanvas &canvas)
{
    TPageControl::TabsPainted(canvas);
    // Owner-drawn tabs got their buttons from the drawing handler.
    if (!m_showCloseButton || OwnerDraw())
        return;
    const int active = ActivePageIndex();
    for (int index = 0; index < TabCount() && size_t(index) < m_closeButtonsRect.size(); ++index)
        PlaceCloseButton(canvas, index, TabRect(index), index == active);
}

void TZBXPageControl::PlaceCloseButton(TCanvas &canvas, int tabIndex, const QRect &tabRect, bool active)
{
    const QRect button = CloseButtonRect(tabRect, active);
    m_closeButtonsRect[size_t(tabIndex)] = button;
    DrawCloseButton(canvas, button, tabIndex == m_hotIndex);
}

int TZBXPageControl::CloseButtonAt(int x, int y) const
{
    // Entries added by a resize and not painted yet are default rectangles, which contain no
    // point, so they never match.
    for (size_t index = 0; index < m_closeButtonsRect.size(); ++index)
        if (m_closeButtonsRect[index].contains(x, y))
            return int(index);
    return -1;
}

void TZBXPageControl::CloseTab(int index)
{
    TTabSheet *page = Pages(index);
    // Erased before the page goes, so that the later rectangles move down together with their
    // pages: when tab 2 closes, the entry of tab 3 becomes entry 2.
    if (size_t(index) < m_closeButtonsRect.size())
        m_closeButtonsRect.erase(m_closeButtonsRect.begin() + index);
    delete page;
    if (OnCloseButtonClick)
        OnCloseButtonClick(this, index);
}

bool TZBXPageControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && m_showCloseButton) {
        const int index = CloseButtonAt(x, y);
        if (index >= 0 && index < PageCount()) {
            // Cleared before closing, since the same index would afterwards mean the tab that
            // followed the closed one.
            m_hotIndex = -1;
            CloseTab(index);
            return false;
        }
    }
    return TPageControl::MouseUp(button, shift, x, y);
}

void TZBXPageControl::MouseMove(TShiftState shift, int x, int y)
{
    TPageControl::MouseMove(shift, x, y);
    SetHotIndex(m_showCloseButton ? CloseButtonAt(x, y) : -1);
}

void TZBXPageControl::MouseEnter()
{
    m_hotIndex = -1;
}

void TZBXPageControl::MouseLeave()
{
    SetHotIndex(-1);
}

void TZBXPageControl::SetHotIndex(int index)
{
    // Moves within one button, or outside all of them, end here and cause no repaint.
    if (m_hotIndex == index)
        return;
    m_hotIndex = index;
    InvalidateTabs();
}

// ---------------------------------------------------------------------------------------
// TZBXListView

TZBXListView::TZBXListView(TComponentCore *owner) : TZBXSuppressibleFrame<TListView>(owner)
{
    SetFrameBorderStyle(bsNone);
    SetBevelInner(bvNone);
    SetBevelOuter(bvRaised);
}

bool TZBXListView::ListMouse(QMouseEvent *event)
{
    const bool pressOrDouble = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (pressOrDouble && event->button() == Qt::LeftButton) {
        // The event's position is relative to the viewport, while the item is looked up in the
        // list view's own coordinates.
        const QPoint at = viewport()->mapTo(this, event->position().toPoint());
        if (!GetItemAt(at.x(), at.y()))
            return true;
    }
    return TListView::ListMouse(event);
}
