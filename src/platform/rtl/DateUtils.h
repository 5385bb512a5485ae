#pragma once

#include <QDateTime>
#include <QMetaType>

#include <cstdint>

// A point in time as the original stores it: days since 1899-12-30, the fraction being
// the time of day. A distinct type (not a typedef of double) so that variants and
// published properties keep it apart from a plain float.
struct TDateTime
{
    double Value = 0.0;

    constexpr TDateTime() = default;
    constexpr TDateTime(double value) : Value(value) {}
    constexpr operator double() const { return Value; }
};

// A date without time; kept apart from TDateTime for properties and variants.
struct TDate : TDateTime
{
    using TDateTime::TDateTime;
    constexpr TDate(TDateTime value) : TDateTime(value.Value) {}
};

// A time of day without date; kept apart from TDateTime for properties and variants.
struct TTime : TDateTime
{
    using TDateTime::TDateTime;
    constexpr TTime(TDateTime value) : TDateTime(value.Value) {}
};

Q_DECLARE_METATYPE(TDateTime)
Q_DECLARE_METATYPE(TDate)
Q_DECLARE_METATYPE(TTime)

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;
// Days from 0001-01-01 to 1899-12-30, the origin of TDateTime.
constexpr int DateDelta = 693594;

// Registers the date-time and currency meta-types with Qt; safe to call more than once.
void RegisterRtlMetaTypes();

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInAYear(int year);

bool TryEncodeDate(int year, int month, int day, TDateTime &result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result);
// Raise EConvertError for an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
// The decoders, and everything that splits a date-time into days and milliseconds, raise
// EConvertError for NaN, infinities and values more than 10^10 days from the origin.
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);
void DecodeDateTime(TDateTime value, int &year, int &month, int &day,
                    int &hour, int &min, int &sec, int &msec);

TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// 1 = Sunday ... 7 = Saturday, as the original counts.
int DayOfWeek(TDateTime value);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int MilliSecondOf(TDateTime value);

TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncWeek(TDateTime value, int weeks = 1);
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime IncHour(TDateTime value, qint64 hours = 1);
TDateTime IncMinute(TDateTime value, qint64 minutes = 1);
TDateTime IncSecond(TDateTime value, qint64 seconds = 1);
TDateTime IncMilliSecond(TDateTime value, qint64 milliseconds = 1);

qint64 DaysBetween(TDateTime a, TDateTime b);
qint64 SecondsBetween(TDateTime a, TDateTime b);
qint64 MilliSecondsBetween(TDateTime a, TDateTime b);
bool SameDate(TDateTime a, TDateTime b);
// Equal to the millisecond.
bool SameDateTime(TDateTime a, TDateTime b);

// Local date and time, with milliseconds; an invalid QDateTime answers 0.
TDateTime QDateTimeToDateTime(const QDateTime &value);
TDateTime QDateToDateTime(const QDate &value);
TDateTime QTimeToDateTime(const QTime &value);
QDateTime DateTimeToQDateTime(TDateTime value);
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);

// Whole milliseconds since 0001-01-01, the exact form for comparing and storing date-times.
qint64 DateTimeToMSecs(TDateTime value);
TDateTime MSecsToDateTime(qint64 msecs);
