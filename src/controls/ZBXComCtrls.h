#pragma once

// The library's common controls: the page control of the tabbed windows, which can put a
// close button on every tab, and the list view that ignores clicks beside its items.

#include "ZBXTypes.h"

#include "ListView.h"
#include "PageControl.h"

#include <QRect>

#include <vector>

using TCloseTabEvent = std::function<void(QObject *Sender, int ItemIndex)>;

// A page control whose tabs can carry a close button. The buttons are drawn by the
// control's own tab painting, by OnDrawTab while the window draws the tabs itself (then the
// control's handler replaces any other) or over the row's normal painting otherwise; the
// one under the mouse is drawn hot. A left-button release on a button frees that page and
// reports its index; any other release is handled as the page control handles it.
class TZBXPageControl : public TPageControl
{
    Q_OBJECT
    Q_PROPERTY(bool ShowCloseButton READ ShowCloseButton WRITE SetShowCloseButton)

public:
    // The blanks after each caption that leave room for the button.
    static constexpr int CaptionPadding = 8;

    Q_INVOKABLE explicit TZBXPageControl(TComponentCore *owner = nullptr);

    bool ShowCloseButton() const { return m_showCloseButton; }
    void SetShowCloseButton(bool value);
    // Where each tab's button was last drawn; empty while none is shown.
    const std::vector<QRect> &CloseButtonsRect() const { return m_closeButtonsRect; }
    // The tab whose button is under the mouse, -1 for none.
    int HotIndex() const { return m_hotIndex; }
    // The button's place on a tab's rectangle.
    static QRect CloseButtonRect(const QRect &tabRect, bool active);

    // Frees the page and then reports its index to OnCloseButtonClick.
    virtual void CloseTab(int index);

    TCloseTabEvent OnCloseButtonClick;

protected:
    void UpdateActivePage() override;
    void TabsPainted(TCanvas &canvas) override;
    bool MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    void UpdateCloseButtons();
    void TrimCaptions(bool padded);
    void DrawTabWithCloseButton(QObject *control, int tabIndex, const QRect &rect, bool active);
    // Stores and draws one tab's button.
    void PlaceCloseButton(TCanvas &canvas, int tabIndex, const QRect &tabRect, bool active);
    int CloseButtonAt(int x, int y) const;
    void SetHotIndex(int index);

    std::vector<QRect> m_closeButtonsRect;
    bool m_showCloseButton = false;
    bool m_updatingCaptions = false;
    int m_hotIndex = -1;
};

// A list view whose presses and double clicks on the empty area are dropped whole: the
// selection stays and no double click fires. It has no border and a raised outer bevel,
// none of either while the library's switches suppress them.
class TZBXListView : public TZBXSuppressibleFrame<TListView>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXListView(TComponentCore *owner = nullptr);

protected:
    bool ListMouse(QMouseEvent *event) override;
};
