#pragma once

// Tabbed controls: a row of tabs over a client area. A tab control only shows and selects
// its tabs; a page control shows one tab sheet per tab, the active one below the row. The
// row is a Qt tab bar placed at the control's top left, so the tabs' rectangles are the
// same in the control's and in the bar's coordinates. With OwnerDraw the control paints
// each tab itself through OnDrawTab (or a plain caption without one).

#include "Canvas.h"
#include "Controls.h"
#include "MouseEvents.h"

#include <QStringList>
#include <QTabBar>

#include <vector>

class TTabSheet;

using TDrawTabEvent = std::function<void(QObject *Control, int TabIndex, const QRect &Rect, bool Active)>;

// A flat close button of a window caption: a cross, on the hot colour while the mouse is
// over it.
void DrawCloseButton(TCanvas &canvas, const QRect &rect, bool hot);
// The fill of a close button under the mouse.
constexpr TColor HotCloseButtonColor = 0x2311E8;

class TCustomTabControl : public TControlOf<QWidget>
{
    Q_OBJECT

public:
    ~TCustomTabControl() override;

    QTabBar *TabBar() const { return m_tabBar; }
    int TabCount() const { return m_tabBar->count(); }
    // The tab's rectangle in the control's coordinates; empty outside the tabs.
    QRect TabRect(int index) const { return m_tabBar->tabRect(index); }
    // The tab at the point, -1 for none.
    int IndexOfTabAt(int x, int y) const { return m_tabBar->tabAt(QPoint(x, y)); }
    // The area below the tabs that the pages fill.
    QRect DisplayRect() const;

    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool value);
    // The canvas of the tab row while it is being painted, nullptr otherwise.
    TCanvas *Canvas() const { return m_canvas; }

    TDrawTabEvent OnDrawTab;
    TNotifyEvent OnChange;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    explicit TCustomTabControl(TComponentCore *owner);

    // One tab of an owner-drawn row: OnDrawTab, or the caption on the brush.
    virtual void DrawTab(int index, const QRect &rect, bool active);
    // After the row is painted, by either way.
    virtual void TabsPainted(TCanvas &canvas);
    // The mouse over the tab row, in the control's coordinates. The control's handling
    // raises the events; the tab bar's own (selecting a tab) runs only when the step
    // tells so by answering true.
    virtual bool MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // The selected tab changed.
    virtual void Change();
    void Resize() override;
    // Repaints the tab row.
    void InvalidateTabs() { m_tabBar->update(); }

private:
    friend class TTabRow;

    void PaintTabs(QPainter &painter);

    QTabBar *m_tabBar = nullptr;
    TCanvas *m_canvas = nullptr;
    bool m_ownerDraw = false;
};

// Tabs without pages: the window changes what the area shows when the tab changes.
class TTabControl : public TCustomTabControl
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)

public:
    Q_INVOKABLE explicit TTabControl(TComponentCore *owner = nullptr);

    QStringList Tabs() const;
    void SetTabs(const QStringList &tabs);
    int TabIndex() const { return TabBar()->currentIndex(); }
    void SetTabIndex(int index) { TabBar()->setCurrentIndex(index); }
};

class TPageControl : public TCustomTabControl
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)

public:
    Q_INVOKABLE explicit TPageControl(TComponentCore *owner = nullptr);
    ~TPageControl() override;

    int PageCount() const { return int(m_pages.size()); }
    // EListError outside 0..PageCount - 1.
    TTabSheet *Pages(int index) const;
    TTabSheet *ActivePage() const;
    void SetActivePage(TTabSheet *page);
    int ActivePageIndex() const { return TabBar()->currentIndex(); }
    void SetActivePageIndex(int index);

protected:
    // The active page changed, or the pages did: shows the active one.
    virtual void UpdateActivePage();
    void Change() override;
    void Resize() override;

private:
    friend class TTabSheet;

    void InsertPage(TTabSheet *page);
    void RemovePage(TTabSheet *page);
    void PageCaptionChanged(TTabSheet *page);

    std::vector<TTabSheet *> m_pages;
};

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    Q_INVOKABLE explicit TTabSheet(TComponentCore *owner = nullptr);
    ~TTabSheet() override;

    TPageControl *PageControl() const { return m_pageControl; }
    // Moves the sheet to the end of that control's pages (nullptr: out of any).
    void SetPageControl(TPageControl *pageControl);
    int PageIndex() const;

protected:
    void SetCaptionText(const QString &caption) override;

private:
    friend class TPageControl;

    TPageControl *m_pageControl = nullptr;
};
