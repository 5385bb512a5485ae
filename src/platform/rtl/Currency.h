/*
 * Keeps amounts as a whole count of ten-thousandths, so sums, differences and comparisons are
 * plain integer operations, while products, quotients and conversion from double need the
 * out-of-line code that rescales and rounds.
 */
#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <compare>

// A fixed-point amount: a 64-bit integer scaled by 10,000, exact to four decimals.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    // Whole units are scaled on entry, so 3 is stored as 30000; a count that is already scaled has
    // to come in through FromRaw.
    constexpr Currency(int value) : m_raw(qint64(value) * Scale) {}
    constexpr Currency(qint64 value) : m_raw(value * Scale) {}

    static constexpr Currency FromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    // Rounds to four decimals, halves to even, as the original's conversion does.
    static Currency FromDouble(double value);

    constexpr qint64 Raw() const { return m_raw; }
    double ToDouble() const { return double(m_raw) / Scale; }
    explicit operator double() const { return ToDouble(); }

    constexpr auto operator<=>(const Currency &) const = default;

    Currency operator-() const { return FromRaw(-m_raw); }
    Currency operator+(Currency other) const { return FromRaw(m_raw + other.m_raw); }
    Currency operator-(Currency other) const { return FromRaw(m_raw - other.m_raw); }
    Currency operator*(Currency other) const;
    Currency operator/(Currency other) const;
    Currency &operator+=(Currency other) { m_raw += other.m_raw; return *this; }
    Currency &operator-=(Currency other) { m_raw -= other.m_raw; return *this; }

private:
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
