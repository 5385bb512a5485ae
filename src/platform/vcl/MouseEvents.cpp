#include "MouseEvents.h"

#include "ExceptionGuard.h"

#include <QMouseEvent>

TMouseButton MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

TShiftState MouseShiftOf(const QMouseEvent &event)
{
    TShiftState shift = ModifiersToShiftState(event.modifiers());
    if (event.buttons() & Qt::LeftButton)
        shift |= ssLeft;
    if (event.buttons() & Qt::RightButton)
        shift |= ssRight;
    return shift;
}

bool GuardedMouseEvent(QEvent *event, const std::function<bool(QMouseEvent *event)> &handler)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        bool handled = false;
        Guarded([&] { handled = handler(static_cast<QMouseEvent *>(event)); });
        return handled;
    }
    default:
        return false;
    }
}
