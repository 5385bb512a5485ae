/*
 * Delivers events inside Guarded; handled stays true when a delivery throws.
 */
#include "GuardedApplication.h"

#include "ExceptionGuard.h"

bool TGuardedApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = true;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
