/*
 * Runs a Qt tab bar inside a control and routes its painting and mouse events through the
 * control's virtual methods. The bar's currentChanged signal leads to Change, whether a click or
 * code moved the selection; a page control then shows the sheet at the bar's current index. This
 * rests on one rule: a sheet's position in m_pages equals its tab's index, so both must be changed
 * together. SetPageControl is the way in and out of a page control, and it keeps the sheet's back
 * pointer in step with that list.
 */
#include "PageControl.h"

#include "ExceptionGuard.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Only the brush colour is put back afterwards; the pen keeps the colour of the cross.
void DrawCloseButton(TCanvas &canvas, const QRect &rect, bool hot)
{
    const TColor saved = canvas.Brush().Color();
    if (hot) {
        canvas.Brush().SetColor(HotCloseButtonColor);
        canvas.FillRect(rect);
    }
    canvas.Pen().SetColor(hot ? clWhite : clBtnText);
    // For a 16 by 16 rectangle at 0,0 the strokes run from 4,4 to 12,12 and from 11,4 to 3,12:
    // each ends one pixel beyond the inset corner.
    const QRect cross = rect.adjusted(4, 4, -4, -4);
    canvas.Polyline({cross.topLeft(), cross.bottomRight() + QPoint(1, 1)});
    canvas.Polyline({cross.topRight(), cross.bottomLeft() + QPoint(-1, 1)});
    canvas.Brush().SetColor(saved);
}

// The tab row: hands painting and the mouse to its control first.
class TTabRow : public QTabBar
{
public:
    TTabRow(TCustomTabControl &control) : QTabBar(&control), m_control(control)
    {
        // Without tracking, moves would arrive only while a button is held.
        setMouseTracking(true);
        setDrawBase(false);
        setExpanding(false);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base call finishes with its own painter before the next one opens, as a widget takes
        // one active painter at a time. What the control paints therefore lies on top of Qt's
        // tabs.
        if (!m_control.OwnerDraw())
            QTabBar::paintEvent(event);
        QPainter painter(this);
        Guarded([this, &painter] { m_control.PaintTabs(painter); });
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The control sees the press before the bar selects a tab, so an override of MouseDown can
        // prevent the selection by answering false.
        if (PassedOn(event, &TCustomTabControl::MouseDown))
            QTabBar::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (PassedOn(event, &TCustomTabControl::MouseUp))
            QTabBar::mouseReleaseEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        QTabBar::mouseMoveEvent(event);
        const QPoint at = event->position().toPoint();
        Guarded([&] { m_control.MouseMove(MouseShiftOf(*event), at.x(), at.y()); });
    }
    void enterEvent(QEnterEvent *event) override
    {
        QTabBar::enterEvent(event);
        Guarded([this] { m_control.MouseEnter(); });
    }
    void leaveEvent(QEvent *event) override
    {
        QTabBar::leaveEvent(event);
        Guarded([this] { m_control.MouseLeave(); });
    }

private:
    using TMouseStep = bool (TCustomTabControl::*)(TMouseButton, TShiftState, int, int);

    // Runs the control's step for the press or release: whether the bar's own handling
    // follows.
    bool PassedOn(QMouseEvent *event, TMouseStep step)
    {
        const QPoint at = event->position().toPoint();
        // Stays false unless the step reaches its answer, so the bar does not act on a step that
        // was broken off.
        bool passOn = false;
        Guarded([&] { passOn = (m_control.*step)(MouseButtonOf(event->button()), MouseShiftOf(*event), at.x(), at.y()); });
        return passOn;
    }

    TCustomTabControl &m_control;
};

// ---------------------------------------------------------------------------------------
// TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponentCore *owner)
    : TControlOf<QWidget>(owner), m_tabBar(new TTabRow(*this))
{
    // The signal also comes when adding or removing tabs changes the current one, so Change must
    // cope with a half-finished update of the tabs.
    QObject::connect(m_tabBar, &QTabBar::currentChanged, this, [this](int) { Guarded([this] { Change(); }); });
    m_tabBar->move(0, 0);
    SetBounds(0, 0, 289, 193);
}

TCustomTabControl::~TCustomTabControl() = default;

QRect TCustomTabControl::DisplayRect() const
{
    const int top = m_tabBar->height();
    // Leaves two pixels on each side: a 289 by 193 control with a row 25 high gives 2,27 with size
    // 285 by 164. A control too small for that gets an empty area, not a negative one.
    return QRect(2, top + 2, std::max(0, Width() - 4), std::max(0, Height() - top - 4));
}

void TCustomTabControl::SetOwnerDraw(bool value)
{
    if (m_ownerDraw == value)
        return;
    m_ownerDraw = value;
    InvalidateTabs();
}

// Uses m_canvas, so it may run only from within PaintTabs.
void TCustomTabControl::DrawTab(int index, const QRect &rect, bool active)
{
    if (OnDrawTab) {
        OnDrawTab(this, index, rect, active);
        return;
    }
    m_canvas->FillRect(rect);
    m_canvas->TextOut(rect.left() + (active ? 6 : 3), rect.top() + 3, m_tabBar->tabText(index));
}

void TCustomTabControl::TabsPainted(TCanvas &) {}

void TCustomTabControl::PaintTabs(QPainter &painter)
{
    TCanvas canvas(painter);
    canvas.Font() = Font();
    canvas.Brush().SetColor(Color());
    m_canvas = &canvas;
    // Clears m_canvas on every way out, also when a drawing handler throws; otherwise Canvas()
    // would point to a destroyed local. Being declared after canvas, reset is destroyed before it.
    struct TReset
    {
        TCanvas *&canvas;
        ~TReset() { canvas = nullptr; }
    } reset{m_canvas};
    if (m_ownerDraw) {
        for (int index = 0; index < m_tabBar->count(); ++index)
            DrawTab(index, m_tabBar->tabRect(index), index == m_tabBar->currentIndex());
    }
    TabsPainted(canvas);
}

bool TCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
    return true;
}

bool TCustomTabControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
    return true;
}

void TCustomTabControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TCustomTabControl::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomTabControl::Resize()
{
    // The row spans the full width at its own preferred height, which DisplayRect then reads from
    // the bar.
    m_tabBar->setGeometry(0, 0, Width(), m_tabBar->sizeHint().height());
    TControlOf<QWidget>::Resize();
}

// ---------------------------------------------------------------------------------------
// TTabControl

TTabControl::TTabControl(TComponentCore *owner) : TCustomTabControl(owner) {}

QStringList TTabControl::Tabs() const
{
    QStringList tabs;
    for (int index = 0; index < TabCount(); ++index)
        tabs << TabBar()->tabText(index);
    return tabs;
}

void TTabControl::SetTabs(const QStringList &tabs)
{
    // Removing from the end keeps the first tab current for as long as possible if it was current.
    // OnChange may still fire during the exchange, when the last tab goes and the first new one
    // comes.
    while (TabBar()->count() > 0)
        TabBar()->removeTab(TabBar()->count() - 1);
    for (const QString &tab : tabs)
        TabBar()->addTab(tab);
    // The preferred height of the row can change with its tabs.
    Resize();
}

// ---------------------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponentCore *owner) : TCustomTabControl(owner) {}

// Without clearing the back pointers, a sheet deleted later by the QWidget base would call
// RemovePage on a page control whose own part is already gone.
TPageControl::~TPageControl()
{
    // The sheets go with the widget; they need not leave a control that goes too.
    for (TTabSheet *page : m_pages)
        page->m_pageControl = nullptr;
    m_pages.clear();
}

TTabSheet *TPageControl::Pages(int index) const
{
    // The unchecked access below relies on ListIndexError not returning.
    if (index < 0 || index >= PageCount())
        ListIndexError(index);
    return m_pages[size_t(index)];
}

TTabSheet *TPageControl::ActivePage() const
{
    const int index = ActivePageIndex();
    // The index is -1 without tabs. It can also lie past the list while RemovePage has dropped the
    // sheet but not yet the tab.
    return index >= 0 && index < PageCount() ? m_pages[size_t(index)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet *page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found != m_pages.end())
        SetActivePageIndex(int(found - m_pages.begin()));
}

void TPageControl::SetActivePageIndex(int index)
{
    if (index >= 0 && index < PageCount())
        TabBar()->setCurrentIndex(index);
}

// Without an active page all sheets are hidden. The QWidget:: calls go straight to Qt's
// setVisible, past any override in the sheet's classes.
void TPageControl::UpdateActivePage()
{
    const TTabSheet *active = ActivePage();
    const QRect area = DisplayRect();
    for (TTabSheet *page : m_pages) {
        if (page == active) {
            page->SetBounds(area.left(), area.top(), area.width(), area.height());
            page->QWidget::setVisible(true);
        } else {
            page->QWidget::setVisible(false);
        }
    }
}

void TPageControl::Change()
{
    // The sheets are switched first, so OnChange finds the new page already showing.
    UpdateActivePage();
    TCustomTabControl::Change();
}

void TPageControl::Resize()
{
    // The base sets the height of the row, from which UpdateActivePage works out the page area.
    TCustomTabControl::Resize();
    UpdateActivePage();
}

// Expects m_pageControl to be set already and the sheet not to be listed yet; SetPageControl sees
// to both.
void TPageControl::InsertPage(TTabSheet *page)
{
    m_pages.push_back(page);
    page->SetParent(this);
    const bool first = m_pages.size() == 1;
    // The first tab becomes the current one inside addTab: the page must be listed by then.
    TabBar()->addTab(page->Caption());
    Resize();
    if (!first)
        UpdateActivePage();
}

// Also runs from the sheet's destructor, so it touches nothing of the sheet but its back pointer.
// The sheet's parent is left to SetPageControl.
void TPageControl::RemovePage(TTabSheet *page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found == m_pages.end())
        return;
    const int index = int(found - m_pages.begin());
    // Must come before removeTab, which can signal a new current tab at once: its index has to fit
    // the shortened list. With A, B and C and B removed, index 1 must already mean C.
    m_pages.erase(found);
    page->m_pageControl = nullptr;
    TabBar()->removeTab(index);
    UpdateActivePage();
}

void TPageControl::PageCaptionChanged(TTabSheet *page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found != m_pages.end())
        TabBar()->setTabText(int(found - m_pages.begin()), page->Caption());
}

// ---------------------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponentCore *owner) : TControlOf<QWidget>(owner) {}

TTabSheet::~TTabSheet()
{
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl *pageControl)
{
    if (m_pageControl == pageControl)
        return;
    // RemovePage clears m_pageControl, so the new control is stored only afterwards.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
    m_pageControl = pageControl;
    if (pageControl)
        pageControl->InsertPage(this);
    else
        SetParent(nullptr);
}

int TTabSheet::PageIndex() const
{
    if (!m_pageControl)
        return -1;
    const auto &pages = m_pageControl->m_pages;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetCaptionText(const QString &caption)
{
    // The base goes first because PageCaptionChanged reads the new text back through Caption().
    TControlOf<QWidget>::SetCaptionText(caption);
    if (m_pageControl)
        m_pageControl->PageCaptionChanged(this);
}
