/*
 * Checks the conversions between a double and the ten-byte extended format in both directions.
 * Outside the round-trip test, one side of the comparison is spelled out as raw bytes or built
 * from sign, biased exponent and significand, so an error in one conversion cannot cancel the same
 * error in the other. The cases go from the byte layout through exact round trips to rounding and
 * values outside the double range.
 */
#include "Extended80.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Stores the significand low byte first, then sign and exponent as a 16-bit word: for -2.0 that is
// 0x8000 | 0x4000 = 0xC000, so byte 8 is 0x00 and byte 9 is 0xC0.
TExtended80 Extended(bool negative, int exponent, quint64 significand)
{
    TExtended80 bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = quint8(significand >> (8 * i));
    const int top = (negative ? 0x8000 : 0) | exponent;
    bytes[8] = quint8(top);
    bytes[9] = quint8(top >> 8);
    return bytes;
}

} // namespace

TEST(Extended80, OneHasTheExplicitIntegerBitAndTheBiasedExponent)
{
    const TExtended80 expected = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    EXPECT_EQ(DoubleToExtended(1.0), expected);
    EXPECT_EQ(DoubleToExtended(-2.0), Extended(true, 0x4000, quint64(1) << 63));
}

TEST(Extended80, EveryDoubleRoundTripsBitForBit)
{
    const double values[] = {
        0.0, -0.0, 1e-310, -1e-310, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(), 1.0 / 3.0, 3.141592653589793, -1.5, 1e300,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    };
    for (const double value : values) {
        const double back = ExtendedToDouble(DoubleToExtended(value));
        // Bit patterns tell -0.0 from 0.0, which compare equal as doubles.
        EXPECT_EQ(std::bit_cast<quint64>(back), std::bit_cast<quint64>(value)) << value;
    }
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::numeric_limits<double>::quiet_NaN()))));
}

TEST(Extended80, ExtraBitsRoundToNearestEven)
{
    const quint64 one = quint64(1) << 63;
    struct Case { quint64 significand; double expected; };
    // The significand has 11 bits more than a double's, so bit 11 is the last one kept and bit 10
    // alone is exactly half a unit.
    const Case cases[] = {
        {one | (quint64(1) << 10), 1.0},                                        // half: stays even
        {one | (quint64(1) << 11) | (quint64(1) << 10), 1.0 + std::ldexp(1.0, -51)}, // half: up to even
        {one | (quint64(1) << 10) | 1, 1.0 + std::ldexp(1.0, -52)},              // above half
        {~quint64(0), 2.0},                                                      // carry into the exponent
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExtendedToDouble(Extended(false, 0x3FFF, c.significand)), c.expected) << c.significand;
}

TEST(Extended80, ValuesBeyondTheDoubleRangeBecomeInfinityOrZero)
{
    EXPECT_EQ(ExtendedToDouble(Extended(false, 0x3FFF + 1024, quint64(1) << 63)),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(ExtendedToDouble(Extended(true, 0x3FFF + 1024, quint64(1) << 63)),
              -std::numeric_limits<double>::infinity());
    // Exponent 1 stands for 2^-16382, far below the smallest double, 2^-1074. Since -0.0 equals
    // 0.0, the sign needs its own check.
    const double tiny = ExtendedToDouble(Extended(true, 1, quint64(1) << 63));
    EXPECT_EQ(tiny, 0.0);
    EXPECT_TRUE(std::signbit(tiny));
    EXPECT_EQ(ExtendedToDouble(Extended(false, 0x3FFF - 1074, quint64(1) << 63)),
              std::numeric_limits<double>::denorm_min());
}
