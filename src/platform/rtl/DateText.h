#pragma once

// Date and time texts with the original's pattern letters (d, m, y, h, n, s, z, am/pm,
// c, t, tt, ddddd...) and parsing along the locale's short date order.

#include "DateUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <QString>

QString FormatDateTime(const QString &format, TDateTime value);
QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings);

QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const TFormatSettings &settings);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const TFormatSettings &settings);
// The date, and the long time only when the value has one.
QString DateTimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value, const TFormatSettings &settings);

bool TryStrToDate(const QString &text, TDateTime &value);
bool TryStrToDate(const QString &text, TDateTime &value, const TFormatSettings &settings);
TDateTime StrToDate(const QString &text);
TDateTime StrToDate(const QString &text, const TFormatSettings &settings);
TDateTime StrToDateDef(const QString &text, TDateTime defaultValue);

bool TryStrToTime(const QString &text, TDateTime &value);
bool TryStrToTime(const QString &text, TDateTime &value, const TFormatSettings &settings);
TDateTime StrToTime(const QString &text);
TDateTime StrToTime(const QString &text, const TFormatSettings &settings);
TDateTime StrToTimeDef(const QString &text, TDateTime defaultValue);

bool TryStrToDateTime(const QString &text, TDateTime &value);
bool TryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &settings);
TDateTime StrToDateTime(const QString &text);
TDateTime StrToDateTime(const QString &text, const TFormatSettings &settings);
TDateTime StrToDateTimeDef(const QString &text, TDateTime defaultValue);
