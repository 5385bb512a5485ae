#include "FlowPanel.h"

#include <QChildEvent>
#include <QCoreApplication>

#include <algorithm>

namespace {

// The room a child takes in its row, its margins included when it keeps them.
QRect OuterRect(const TControl &control)
{
    const QRect bounds = control.BoundsRect();
    if (!control.AlignWithMargins())
        return bounds;
    const TMargins margins = control.Margins();
    return bounds.adjusted(-margins.Left, -margins.Top, margins.Right, margins.Bottom);
}

QPoint MarginOffset(const TControl &control)
{
    if (!control.AlignWithMargins())
        return {};
    return {control.Margins().Left, control.Margins().Top};
}

} // namespace

TFlowPanel::TFlowPanel(TComponentCore *owner) : TPanel(owner), m_flow(new QWidget(this))
{
    m_flow->installEventFilter(this);
    SetShowCaption(false);
    SetCaptionFollowsName(false);
    SetBounds(0, 0, 185, 41);
    PlaceFlowArea();
}

// The children may outlive the panel's own part while the widgets go: they no longer
// report to it.
TFlowPanel::~TFlowPanel()
{
    m_flow->removeEventFilter(this);
    for (QObject *child : m_flow->children())
        child->removeEventFilter(this);
}

void TFlowPanel::SetAutoSize(bool value)
{
    m_autoSize = value;
    Reflow();
}

void TFlowPanel::Loaded()
{
    TPanel::Loaded();
    Reflow();
}

void TFlowPanel::Resize()
{
    TPanel::Resize();
    PlaceFlowArea();
}

void TFlowPanel::FrameChanged()
{
    TPanel::FrameChanged();
    PlaceFlowArea();
}

void TFlowPanel::PlaceFlowArea()
{
    if (m_flow->geometry() != ClientRect())
        m_flow->setGeometry(ClientRect());
    Reflow();
}

void TFlowPanel::Reflow()
{
    if (m_flowing || ComponentState().testAnyFlags(csLoading | csDestroying))
        return;
    m_flowing = true;
    const int width = m_flow->width();
    int left = 0;
    int top = 0;
    int rowHeight = 0;
    for (QObject *child : m_flow->children()) {
        TControl *control = TControl::ControlOf(child);
        if (!control || !control->Visible())
            continue;
        const QRect outer = OuterRect(*control);
        if (left > 0 && left + outer.width() > width) {
            top += rowHeight;
            left = 0;
            rowHeight = 0;
        }
        control->Widget()->move(QPoint(left, top) + MarginOffset(*control));
        left += outer.width();
        rowHeight = std::max(rowHeight, outer.height());
    }
    m_contentHeight = top + rowHeight;
    m_flowing = false;
    FitHeight();
}

void TFlowPanel::FitHeight()
{
    if (!m_autoSize)
        return;
    const int frame = Height() - ClientRect().height();
    if (Height() != m_contentHeight + frame)
        SetHeight(m_contentHeight + frame);
}

// The rows follow children that come, go, change size or show and hide. A child is placed
// on the panel before it is given its bounds, and a hidden child reports no resize: the
// rows are placed once more when the events under way are done, and when the panel shows.
bool TFlowPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_flow) {
        if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (type == QEvent::ChildAdded && child->isWidgetType())
                child->installEventFilter(this);
            Reflow();
            QCoreApplication::postEvent(m_flow, new QEvent(QEvent::LayoutRequest));
        } else if (type == QEvent::LayoutRequest || type == QEvent::Show) {
            Reflow();
        }
    } else if (type == QEvent::Resize || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        Reflow();
    }
    return TPanel::eventFilter(watched, event);
}
