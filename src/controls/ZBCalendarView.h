#pragma once

// The library's calendar: the platform's calendar view, asked through OnCanChangeDate
// whether a pick may change the date; the mouse shows the hand while it may.

#include "CalendarView.h"

using TCanChange = std::function<bool()>;

class TZBCalendarView : public TCalendarView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBCalendarView(TComponentCore *owner = nullptr);

    // True without a handler.
    bool CanChangeDate() const { return !OnCanChangeDate || OnCanChangeDate(); }

    TCanChange OnCanChangeDate;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
