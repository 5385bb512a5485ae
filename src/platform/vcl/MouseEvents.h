#pragma once

// The mouse events of the controls that raise the original's OnMouseDown, OnMouseUp and
// OnMouseMove, and the conversion of a Qt mouse event into their button and shift state.

#include "ShortCuts.h"

#include <QObject>

#include <functional>

class QMouseEvent;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(QObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject *Sender, TShiftState Shift, int X, int Y)>;

TMouseButton MouseButtonOf(Qt::MouseButton button);
// The keyboard modifiers and the buttons held while the event happened.
TShiftState MouseShiftOf(const QMouseEvent &event);
