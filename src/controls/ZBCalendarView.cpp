/*
 * A calendar view that filters mouse events over its days and shows a pointing hand while the date
 * may be changed, an arrow otherwise.
 */
#include "ZBCalendarView.h"

#include <QAbstractItemView>
#include <QEvent>

TZBCalendarView::TZBCalendarView(TComponentCore *owner) : TCalendarView(owner)
{
    SetParentFont(true);
    // Item views receive the mouse on their viewport, so the filter goes there.
    if (auto *days = findChild<QAbstractItemView *>())
        days->viewport()->installEventFilter(this);
}

bool TZBCalendarView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        auto *viewport = static_cast<QWidget *>(watched);
        viewport->setCursor(CanChangeDate() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return TCalendarView::eventFilter(watched, event);
}
