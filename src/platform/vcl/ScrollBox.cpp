#include "ScrollBox.h"

#include <QChildEvent>
#include <QScrollBar>

#include "Forms.h"

TScrollBox::TScrollBox(TComponentCore *owner) : TControlOf<QScrollArea>(owner)
{
    auto *client = new QWidget;
    setWidget(client);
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
    bar->setValue(bar->value() + lines * bar->singleStep());
}

// The client area follows its children: added ones and their moves and resizes.
bool TScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == widget() && type == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
        UpdateClientSize();
    } else if (watched != widget() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::ShowToParent ||
                                       type == QEvent::HideToParent)) {
        UpdateClientSize();
    } else if (watched == widget() && type == QEvent::ChildRemoved) {
        UpdateClientSize();
    }
    return TControlOf<QScrollArea>::eventFilter(watched, event);
}

void TScrollBox::resizeEvent(QResizeEvent *event)
{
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
        if (widget && !widget->isHidden())
            used |= widget->geometry();
    }
    const QSize view = viewport()->size();
    client->resize(std::max(view.width(), used.right() + 1), std::max(view.height(), used.bottom() + 1));
}

void TScrollBox::FrameChanged()
{
    setFrameShape(FrameBorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}
