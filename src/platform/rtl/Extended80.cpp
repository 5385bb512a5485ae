#include "Extended80.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
constexpr int DoubleFractionBits = 52;
constexpr int DoubleMinExponent = -1022;
constexpr int DoubleMaxExponent = 1023;

TExtended80 Pack(bool negative, int exponent, quint64 significand)
{
    TExtended80 bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = quint8(significand >> (8 * i));
    const quint16 top = quint16((negative ? 0x8000 : 0) | (exponent & 0x7FFF));
    bytes[8] = quint8(top);
    bytes[9] = quint8(top >> 8);
    return bytes;
}

// significand x 2^scale rounded to a double: the kept bits are shifted down to the
// double's last place and rounded half to even, then scaled back exactly.
double RoundToDouble(quint64 significand, int scale)
{
    const int highBit = 63 - std::countl_zero(significand);
    const int exponent = scale + highBit;
    if (exponent > DoubleMaxExponent)
        return std::numeric_limits<double>::infinity();
    const int lastPlace = std::max(exponent - DoubleFractionBits, DoubleMinExponent - DoubleFractionBits);
    const int shift = lastPlace - scale;
    quint64 kept = 0;
    if (shift <= 0) {
        kept = significand << -shift;
    } else if (shift <= 64) {
        kept = shift == 64 ? 0 : significand >> shift;
        const quint64 dropped = shift == 64 ? significand : significand & ((quint64(1) << shift) - 1);
        const quint64 half = quint64(1) << (shift - 1);
        if (dropped > half || (dropped == half && (kept & 1)))
            ++kept;
    }
    // kept has at most 53 bits (54 after a carry, which ldexp scales exactly).
    return std::ldexp(double(kept), lastPlace);
}

} // namespace

TExtended80 DoubleToExtended(double value)
{
    const auto bits = std::bit_cast<quint64>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = int((bits >> DoubleFractionBits) & 0x7FF);
    const quint64 fraction = bits & ((quint64(1) << DoubleFractionBits) - 1);
    if (exponent == 0x7FF)
        return Pack(negative, 0x7FFF, (quint64(1) << 63) | (fraction << 11));
    if (exponent == 0) {
        if (fraction == 0)
            return Pack(negative, 0, 0);
        // A subnormal double is a normal extended: move its highest bit to the top.
        const int highBit = 63 - std::countl_zero(fraction);
        const int unbiased = highBit - (DoubleBias - 1 + DoubleFractionBits);
        return Pack(negative, unbiased + ExtendedBias, fraction << (63 - highBit));
    }
    return Pack(negative, exponent - DoubleBias + ExtendedBias, (quint64(1) << 63) | (fraction << 11));
}

double ExtendedToDouble(const TExtended80 &bytes)
{
    quint64 significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | bytes[size_t(i)];
    const int top = int(bytes[8]) | (int(bytes[9]) << 8);
    const bool negative = (top & 0x8000) != 0;
    const int exponent = top & 0x7FFF;
    double result = 0;
    if (exponent == 0x7FFF) {
        result = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::quiet_NaN();
    } else if (significand != 0) {
        // An exponent field of 0 scales like 1 (the denormal range).
        const int effective = exponent == 0 ? 1 : exponent;
        result = RoundToDouble(significand, effective - ExtendedBias - 63);
    }
    return negative ? -result : result;
}
