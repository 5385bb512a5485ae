#pragma once

// Decimal values of FMT BCD fields, kept exactly as text: an optional "-", the integer
// digits without leading zeros ("0" when none) and, when the value has a fraction, "."
// and its digits without trailing zeros ("12345678901234567890.123456", "-0.000001").
// Up to MaxBcdDigits digits; no arithmetic.

#include "Currency.h"

#include <QString>
#include <QStringView>
#include <QVariant>

constexpr int MaxBcdDigits = 64;

// Reads a decimal number ("+1.50", "-.5", "1.2345678901234567E19") into its normal text.
// False for anything else, for NaN and infinities, and beyond MaxBcdDigits digits.
bool TryNormalizeBcdText(QStringView text, QString &normalized, QChar decimalSeparator = QLatin1Char('.'));
// The normal text rounded half away from zero to at most the given decimals.
QString RoundBcdText(const QString &normalized, int decimals);
// Orders two normal texts by value.
int CompareBcdTexts(QStringView a, QStringView b);
// The shortest decimal text that reads back as the double; false for NaN and infinities.
bool TryBcdTextFromDouble(double value, QString &normalized);
double BcdTextToDouble(QStringView normalized);
// The normal text of a stored value or of a number (double, integer, Currency); false when
// the value is neither.
bool TryBcdTextOf(const QVariant &value, QString &normalized);
