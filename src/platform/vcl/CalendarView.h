#pragma once

// A month calendar over QCalendarWidget: the date picked, the first day of the week, the
// fonts of the dates, the header and the names of the days, and a hook that colours the
// text of each day. OnChange follows every change of the date, also one made from code.

#include "Controls.h"
#include "DateUtils.h"

#include <QCalendarWidget>

enum TDaysOfWeek { dwSunday, dwMonday, dwTuesday, dwWednesday, dwThursday, dwFriday, dwSaturday };

// The colour of one day's text; Color arrives as the calendar's own choice.
using TDayColorEvent = std::function<void(QObject *Sender, TDateTime Day, TColor &Color)>;

class TCalendarView : public TControlOf<QCalendarWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TCalendarView(TComponentCore *owner = nullptr);

    // The date without its time; setting it drops the time.
    TDateTime Date() const;
    void SetDate(TDateTime value);
    TDaysOfWeek FirstDayOfWeek() const;
    void SetFirstDayOfWeek(TDaysOfWeek day);
    // The fonts of the header (month and year) and of the day names; the dates take the
    // control's Font.
    TFont &HeaderFont() { return m_headerFont; }
    TFont &DaysOfWeekFont() { return m_daysOfWeekFont; }
    // The text colour the hook gives the day (clWindowText without one).
    TColor DayColor(TDateTime day) const;

    TNotifyEvent OnChange;
    TDayColorEvent OnDayColor;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    void ApplyHeaderFont();
    void ApplyDaysOfWeekFont();

    TFont m_headerFont;
    TFont m_daysOfWeekFont;
};
