#pragma once

// Finding the open date or time popup of a button edit, and letting closed popups go.

#include <QApplication>
#include <QWidget>

// The visible popup of that class, nullptr when none is open.
template <typename Popup>
Popup *OpenPopup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<Popup *>(widget); popup && popup->isVisible())
            return popup;
    return nullptr;
}

// Frees the popups that closed and runs what their closing posted.
inline void SettlePopups()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
