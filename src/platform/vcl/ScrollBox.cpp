/*
 * Keeps the inner widget of a scroll area as large as the view or the reach of its children that
 * are not hidden, whichever is greater. Events filtered from that widget and its children grow it
 * at once or schedule a full recount; a resize of the box recounts directly.
 */
#include "ScrollBox.h"

#include <QChildEvent>
#include <QScrollBar>
#include <QTimer>

#include "Forms.h"

TScrollBox::TScrollBox(TComponentCore *owner) : TControlOf<QScrollArea>(owner)
{
    auto *client = new QWidget;
    setWidget(client);
    // Otherwise the scroll area would size the client itself and override UpdateClientSize.
    setWidgetResizable(false);
    client->installEventFilter(this);
    SetBounds(0, 0, 185, 41);
}

int TScrollBox::VertScrollPosition() const
{
    return verticalScrollBar()->value();
}

int TScrollBox::HorzScrollPosition() const
{
    return horizontalScrollBar()->value();
}

int TScrollBox::LineHeight() const
{
    return verticalScrollBar()->singleStep();
}

void TScrollBox::ScrollLines(int lines)
{
    QScrollBar *bar = verticalScrollBar();
    // The bar clamps the value to its range; negative counts scroll up.
    bar->setValue(bar->value() + lines * bar->singleStep());
}

// The client area follows its children: added ones and their moves and resizes. A child
// that reaches further grows the area at once; shrinking needs every child measured, which is
// done once per turn of the event loop, so placing n children costs n steps, not n squared.
bool TScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == widget() && type == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType()) {
            child->installEventFilter(this);
            // Has no effect on a child still hidden; its ShowToParent event grows the area later.
            GrowClientFor(static_cast<QWidget *>(child));
        }
    } else if (watched != widget() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::ShowToParent)) {
        GrowClientFor(static_cast<QWidget *>(watched));
        ScheduleClientRecount();
    } else if ((watched != widget() && type == QEvent::HideToParent) ||
               (watched == widget() && type == QEvent::ChildRemoved)) {
        ScheduleClientRecount();
    }
    return TControlOf<QScrollArea>::eventFilter(watched, event);
}

void TScrollBox::resizeEvent(QResizeEvent *event)
{
    // Must run first: it lays out the viewport whose size is read next.
    TControlOf<QScrollArea>::resizeEvent(event);
    UpdateClientSize();
}

void TScrollBox::UpdateClientSize()
{
    QWidget *client = widget();
    if (!client)
        return;
    QRect used;
    for (QObject *child : client->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Unlike isVisible, this also counts shown children while the box itself is off screen.
        if (widget && !widget->isHidden())
            used |= widget->geometry();
    }
    const QSize view = viewport()->size();
    // A QRect's right edge is left + width - 1: a child at 10, 100 wide, has right 109 and needs
    // 110. Without children the reach is 0 and the view decides.
    client->resize(std::max(view.width(), used.right() + 1), std::max(view.height(), used.bottom() + 1));
}

void TScrollBox::GrowClientFor(const QWidget *child)
{
    QWidget *client = widget();
    if (!client || child->isHidden())
        return;
    const QRect reach = child->geometry();
    const int width = std::max(client->width(), reach.right() + 1);
    const int height = std::max(client->height(), reach.bottom() + 1);
    if (width != client->width() || height != client->height())
        client->resize(width, height);
}

void TScrollBox::ScheduleClientRecount()
{
    if (FRecountPending)
        return;
    FRecountPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the recount, so a change that the resize sets off can schedule another.
        FRecountPending = false;
        UpdateClientSize();
    });
}

void TScrollBox::FrameChanged()
{
    setFrameShape(FrameBorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}
