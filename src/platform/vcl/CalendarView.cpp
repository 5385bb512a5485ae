/*
 * Translates between the program's dates, weekdays and colours and those of QCalendarWidget, which
 * itself keeps the selected date and the first day of the week. The two extra fonts are held here
 * and pushed into Qt's buttons and header format when they report a change. Once OnDayColor is
 * set, the cells other than the selected one are painted here.
 */
#include "CalendarView.h"

#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

// Indexed by TDaysOfWeek. A cast would not do, as Qt counts from Monday = 1 to Sunday = 7:
// dwSunday (0) must become 7.
constexpr Qt::DayOfWeek QtDays[] = {Qt::Sunday,   Qt::Monday, Qt::Tuesday, Qt::Wednesday,
                                    Qt::Thursday, Qt::Friday, Qt::Saturday};

} // namespace

TCalendarView::TCalendarView(TComponentCore *owner) : TControlOf(owner)
{
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    SetFirstDayOfWeek(dwMonday);
    m_headerFont.OnChange = [this] { ApplyHeaderFont(); };
    m_daysOfWeekFont.OnChange = [this] { ApplyDaysOfWeekFont(); };
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

TDateTime TCalendarView::Date() const
{
    return QDateToDateTime(selectedDate());
}

void TCalendarView::SetDate(TDateTime value)
{
    setSelectedDate(DateTimeToQDate(value));
}

TDaysOfWeek TCalendarView::FirstDayOfWeek() const
{
    for (int i = 0; i < 7; ++i)
        if (QtDays[i] == firstDayOfWeek())
            return TDaysOfWeek(i);
    return dwSunday;
}

void TCalendarView::SetFirstDayOfWeek(TDaysOfWeek day)
{
    setFirstDayOfWeek(QtDays[day]);
}

TColor TCalendarView::DayColor(TDateTime day) const
{
    TColor color = clWindowText;
    if (OnDayColor)
        OnDayColor(const_cast<TCalendarView *>(this), day, color);
    return color;
}

void TCalendarView::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // The selected day stays with Qt, so that it keeps its selection highlight.
    if (!OnDayColor || date == selectedDate()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    const bool otherMonth = date.month() != monthShown();
    painter->save();
    painter->fillRect(rect, palette().base());
    QColor color = ColorToQColor(DayColor(QDateToDateTime(date)), palette());
    // Alpha 110 of 255 pales the days of the neighbouring months but keeps the hue the hook chose.
    if (otherMonth)
        color.setAlpha(110);
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

void TCalendarView::ApplyHeaderFont()
{
    const QFont font = m_headerFont.ToQFont();
    for (QToolButton *button : findChildren<QToolButton *>())
        button->setFont(font);
}

void TCalendarView::ApplyDaysOfWeekFont()
{
    // Starts from the present format, so that its other attributes survive the change of font.
    QTextCharFormat format = headerTextFormat();
    format.setFont(m_daysOfWeekFont.ToQFont());
    setHeaderTextFormat(format);
}
