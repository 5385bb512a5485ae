#pragma once

// The 80-bit extended float of the binary object stream, converted to and from double
// by hand: sign bit, 15-bit exponent biased by 16383, 64-bit significand with an explicit
// integer bit, the whole little-endian (significand first).

#include <QtGlobal>

#include <array>

using TExtended80 = std::array<quint8, 10>;

// Exact: every double, subnormals, infinities and NaN included, has an extended form.
TExtended80 DoubleToExtended(double value);
// Rounded to the nearest double (ties to even); beyond the double's range, an infinity
// or zero of the same sign.
double ExtendedToDouble(const TExtended80 &bytes);
