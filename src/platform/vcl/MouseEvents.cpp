/*
 * Turns a Qt mouse event's button, keyboard modifiers and held buttons into the VCL-style types; a
 * button that is neither right nor middle counts as mbLeft.
 */
#include "MouseEvents.h"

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
