#pragma once

// Number texts with the original's rules: float and currency to text in the general,
// exponent, fixed, number and currency forms, format patterns ("#,##0.00"), and text to
// number under the locale's separators.

#include "Currency.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <QByteArray>
#include <QString>

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// A number as decimal digits: value = 0.Digits x 10^Exponent. No digits means zero.
struct TFloatRec
{
    QByteArray Digits;
    int Exponent = 0;
    bool Negative = false;
    bool NaN = false;
    bool Infinite = false;
};

// At most precision significant digits, the last one rounded half away from zero.
TFloatRec FloatToDecimal(double value, int precision);
TFloatRec CurrToDecimal(Currency value);

QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings &settings);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings &settings);
QString FormatFloat(const QString &format, double value);
QString FormatFloat(const QString &format, double value, const TFormatSettings &settings);

QString CurrToStr(Currency value);
QString CurrToStr(Currency value, const TFormatSettings &settings);
QString CurrToStrF(Currency value, TFloatFormat format, int digits);
QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings &settings);
QString FormatCurr(const QString &format, Currency value);
QString FormatCurr(const QString &format, Currency value, const TFormatSettings &settings);

// Blanks around the number, a sign, digits with the locale's decimal separator and an
// optional exponent; anything else is refused.
bool TryStrToFloat(const QString &text, double &value);
bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &settings);
double StrToFloat(const QString &text);
double StrToFloat(const QString &text, const TFormatSettings &settings);
double StrToFloatDef(const QString &text, double defaultValue);
bool TryStrToCurr(const QString &text, Currency &value);
bool TryStrToCurr(const QString &text, Currency &value, const TFormatSettings &settings);
Currency StrToCurr(const QString &text);
Currency StrToCurr(const QString &text, const TFormatSettings &settings);
Currency StrToCurrDef(const QString &text, Currency defaultValue);

// Locale-independent texts for files: "." as separator, no grouping, the shortest text
// that reads back the same double.
QString FloatToInvariantStr(double value);
bool TryInvariantStrToFloat(const QString &text, double &value);
QString CurrToInvariantStr(Currency value);
bool TryInvariantStrToCurr(const QString &text, Currency &value);

// The number of a file's text with "." as its decimal separator and no digit groups, when
// the text was written where the locale puts "," there or groups digits ("9.999.999,99",
// "9,999,999.99", "9 999 999,99"); empty when the text is no such number.
QString DecimalPointText(const QString &text);

// A number a file holds, whatever locale wrote it: "." as the separator, else a text
// DecimalPointText reads; false for a text that is neither.
bool TryFileStrToFloat(const QString &text, double &value);
bool TryFileStrToCurr(const QString &text, Currency &value);
