/*
 * Converts between TDateTime and calendar fields, Qt's date and time types and a 64-bit
 * millisecond count, and does date arithmetic on top of that. Reading goes through SplitDateTime,
 * which rounds to the millisecond once, so date and time of one value agree; writing a day and a
 * time together goes through ComposeDateTime, its inverse. The fixed-length steps and the
 * comparisons by duration work on the millisecond count instead of the raw double, whose fraction
 * runs the wrong way before the origin. Months and years go through calendar fields, because their
 * length varies.
 */
#include "DateUtils.h"
#include "Currency.h"
#include "Exceptions.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {

// Julian day number of 1899-12-30, day 0 of TDateTime.
constexpr qint64 JulianDayOfOrigin = 2415019;

struct DateTimeParts
{
    qint64 days = 0;     // whole days since 1899-12-30
    int msecOfDay = 0;   // 0 .. MSecsPerDay - 1
};

// Days either side of the origin a date-time may lie (some 27 million years): its
// milliseconds, and the difference of two of them, still fit a 64-bit integer.
constexpr double MaxDateTimeDays = 1e10;

// Splits a date-time into whole days and milliseconds of the day, rounding to the
// millisecond as the original does. Before the origin the fraction still counts forward.
// EConvertError for NaN, infinities and values too far out to split.
DateTimeParts SplitDateTime(TDateTime value)
{
    if (!std::isfinite(value.Value) || std::fabs(value.Value) > MaxDateTimeDays)
        throw EConvertError(QStringLiteral("Invalid date-time value %1").arg(value.Value));
    DateTimeParts parts;
    // From the origin on, rounding the total lets a carry reach the day: a value a few
    // microseconds short of 2.0 becomes day 2 at midnight, not day 1 with an out-of-range time.
    if (value.Value >= 0) {
        const qint64 total = std::llround(value.Value * MSecsPerDay);
        parts.days = total / MSecsPerDay;
        parts.msecOfDay = int(total % MSecsPerDay);
        return parts;
    }
    // Truncation, not floor: -1.25 is day -1 at 06:00, so the whole part is -1 and the fraction's
    // size, 0.25, is the time.
    const double whole = std::trunc(value.Value);
    qint64 msec = std::llround(std::fabs(value.Value - whole) * MSecsPerDay);
    parts.days = qint64(whole);
    if (msec >= MSecsPerDay) {
        msec -= MSecsPerDay;
        parts.days -= 1;
    }
    parts.msecOfDay = int(msec);
    return parts;
}

// Joins a whole day and a time that must not be negative. Before the origin the time is
// subtracted, so day -1 with 0.25 gives -1.25, which SplitDateTime reads back as day -1, 06:00;
// adding would give -0.75, which is 18:00 on day 0.
TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    if (date.Value < 0)
        return date.Value - time.Value;
    return date.Value + time.Value;
}

} // namespace

void RegisterRtlMetaTypes()
{
    qRegisterMetaType<TDateTime>("TDateTime");
    qRegisterMetaType<TDate>("TDate");
    qRegisterMetaType<TTime>("TTime");
    qRegisterMetaType<Currency>("Currency");
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

// A month outside 1 to 12 has 0 days, so no day number can pass a check against the result.
int DaysInAMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : days[month - 1];
}

int DaysInAYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

// Leaves result untouched when it answers false. Years stop at 1 and 9999, although QDate itself
// reaches further.
bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > DaysInAMonth(year, month))
        return false;
    result = double(QDate(year, month, day).toJulianDay() - JulianDayOfOrigin);
    return true;
}

// Accepts 00:00:00.000 to 23:59:59.999, so the fraction stays below 1; hour 24 and second 60 are
// refused. 12:00 is 43200000 ms, stored as 0.5.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0
        || msec >= 1000)
        return false;
    result = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    const QDate date = QDate::fromJulianDay(SplitDateTime(value).days + JulianDayOfOrigin);
    year = date.year();
    month = date.month();
    day = date.day();
}

void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec)
{
    int rest = SplitDateTime(value).msecOfDay;
    msec = rest % 1000;
    rest /= 1000;
    sec = rest % 60;
    rest /= 60;
    min = rest % 60;
    hour = rest / 60;
}

void DecodeDateTime(TDateTime value, int &year, int &month, int &day,
                    int &hour, int &min, int &sec, int &msec)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

// Date and time come from a single clock reading; calling Date() and Time() separately could
// straddle midnight and be a day off.
TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return QDateToDateTime(QDate::currentDate());
}

TDateTime Time()
{
    return QTimeToDateTime(QTime::currentTime());
}

TDateTime DateOf(TDateTime value)
{
    return double(SplitDateTime(value).days);
}

// Not negative even for a value before the origin, as ComposeDateTime requires.
TDateTime TimeOf(TDateTime value)
{
    return double(SplitDateTime(value).msecOfDay) / MSecsPerDay;
}

int DayOfWeek(TDateTime value)
{
    // Day 0 of TDateTime was a Saturday.
    const qint64 days = SplitDateTime(value).days;
    // The second modulo is for days before the origin, where % can be negative: day -8 gives -2,
    // then 5, and the answer 6, Friday. Day 0 gives 6 and the answer 7.
    return int(((days + 6) % 7 + 7) % 7) + 1;
}

int YearOf(TDateTime value) { int y, m, d; DecodeDate(value, y, m, d); return y; }
int MonthOf(TDateTime value) { int y, m, d; DecodeDate(value, y, m, d); return m; }
int DayOf(TDateTime value) { int y, m, d; DecodeDate(value, y, m, d); return d; }
int HourOf(TDateTime value) { int h, n, s, z; DecodeTime(value, h, n, s, z); return h; }
int MinuteOf(TDateTime value) { int h, n, s, z; DecodeTime(value, h, n, s, z); return n; }
int SecondOf(TDateTime value) { int h, n, s, z; DecodeTime(value, h, n, s, z); return s; }
int MilliSecondOf(TDateTime value) { int h, n, s, z; DecodeTime(value, h, n, s, z); return z; }

TDateTime IncMonth(TDateTime value, int months)
{
    int year, month, day;
    DecodeDate(value, year, month, day);
    // Months are counted from year 0 with January as 0, so division and remainder carry across
    // years. 31 January 2023 plus 1 gives 24277, which is year 2023, month 2, and the day is cut
    // to 28. A result outside years 1 to 9999 makes EncodeDate raise EConvertError.
    int monthIndex = year * 12 + (month - 1) + months;
    year = monthIndex / 12;
    month = monthIndex % 12 + 1;
    day = qMin(day, DaysInAMonth(year, month));
    return ComposeDateTime(EncodeDate(year, month, day), TimeOf(value));
}

// 29 February moved to a common year becomes the 28th, through IncMonth's cut.
TDateTime IncYear(TDateTime value, int years)
{
    return IncMonth(value, years * 12);
}

TDateTime IncWeek(TDateTime value, int weeks)
{
    return IncDay(value, weeks * 7);
}

TDateTime IncDay(TDateTime value, int days)
{
    // Widened before multiplying: 25 days of milliseconds already exceed a 32-bit int.
    return IncMilliSecond(value, qint64(days) * MSecsPerDay);
}

TDateTime IncHour(TDateTime value, qint64 hours)
{
    return IncMilliSecond(value, hours * 3600000);
}

TDateTime IncMinute(TDateTime value, qint64 minutes)
{
    return IncMilliSecond(value, minutes * 60000);
}

TDateTime IncSecond(TDateTime value, qint64 seconds)
{
    return IncMilliSecond(value, seconds * 1000);
}

// The other fixed-length steps end here. The value is rounded to the millisecond first, so
// repeated steps don't pile up fractions of one.
TDateTime IncMilliSecond(TDateTime value, qint64 milliseconds)
{
    return MSecsToDateTime(DateTimeToMSecs(value) + milliseconds);
}

qint64 MilliSecondsBetween(TDateTime a, TDateTime b)
{
    const qint64 difference = DateTimeToMSecs(a) - DateTimeToMSecs(b);
    return difference < 0 ? -difference : difference;
}

qint64 SecondsBetween(TDateTime a, TDateTime b)
{
    return MilliSecondsBetween(a, b) / 1000;
}

// Counts full 24-hour spans, not calendar days: 23:00 to 01:00 the next day gives 0, though
// SameDate is false.
qint64 DaysBetween(TDateTime a, TDateTime b)
{
    return MilliSecondsBetween(a, b) / MSecsPerDay;
}

bool SameDate(TDateTime a, TDateTime b)
{
    return SplitDateTime(a).days == SplitDateTime(b).days;
}

bool SameDateTime(TDateTime a, TDateTime b)
{
    return DateTimeToMSecs(a) == DateTimeToMSecs(b);
}

// An invalid date gives 0.0, which can't be told apart from a real 1899-12-30.
TDateTime QDateToDateTime(const QDate &value)
{
    if (!value.isValid())
        return 0.0;
    return double(value.toJulianDay() - JulianDayOfOrigin);
}

TDateTime QTimeToDateTime(const QTime &value)
{
    if (!value.isValid())
        return 0.0;
    return double(value.msecsSinceStartOfDay()) / MSecsPerDay;
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0.0;
    // TDateTime carries no time zone, so the value is brought to local time before its fields are
    // taken.
    const QDateTime local = value.toLocalTime();
    return ComposeDateTime(QDateToDateTime(local.date()), QTimeToDateTime(local.time()));
}

QDate DateTimeToQDate(TDateTime value)
{
    return QDate::fromJulianDay(SplitDateTime(value).days + JulianDayOfOrigin);
}

QTime DateTimeToQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(SplitDateTime(value).msecOfDay);
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value));
}

qint64 DateTimeToMSecs(TDateTime value)
{
    const DateTimeParts parts = SplitDateTime(value);
    return (parts.days + DateDelta) * qint64(MSecsPerDay) + parts.msecOfDay;
}

TDateTime MSecsToDateTime(qint64 msecs)
{
    qint64 days = msecs / MSecsPerDay;
    qint64 msecOfDay = msecs % MSecsPerDay;
    // Division truncates toward zero, so a negative count is moved to the day below: -1 becomes
    // day count -1 with 86399999 ms. ComposeDateTime needs that non-negative time.
    if (msecOfDay < 0) {
        msecOfDay += MSecsPerDay;
        days -= 1;
    }
    return ComposeDateTime(double(days - DateDelta), double(msecOfDay) / MSecsPerDay);
}
