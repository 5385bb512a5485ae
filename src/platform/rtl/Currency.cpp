#include "Currency.h"
#include "Exceptions.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void RaiseOutOfRange()
{
    throw EConvertError(QStringLiteral("Floating point value out of currency range"));
}

} // namespace

Currency Currency::FromDouble(double value)
{
    // Scaling the whole value would round a large one to the double's own spacing (2,048
    // ten-thousandths near the top of the range): the whole part is an exact integer and
    // the fraction is exact too, so each is scaled on its own.
    constexpr double Limit = 922337203685477.5808; // 2^63 ten-thousandths
    if (!std::isfinite(value) || value >= Limit || value < -Limit)
        RaiseOutOfRange();
    const double whole = std::trunc(value);
    const qint64 fraction = qint64(std::nearbyint((value - whole) * Scale));
    const __int128 raw = __int128(qint64(whole)) * Scale + fraction;
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        RaiseOutOfRange();
    return FromRaw(qint64(raw));
}

Currency Currency::operator*(Currency other) const
{
    // The product of two scaled values carries the scale twice; 128 bits keep it exact.
    const __int128 product = __int128(m_raw) * other.m_raw;
    __int128 quotient = product / Scale;
    const __int128 remainder = product % Scale;
    if (remainder * 2 >= Scale)
        ++quotient;
    else if (remainder * 2 <= -Scale)
        --quotient;
    return FromRaw(qint64(quotient));
}

Currency Currency::operator/(Currency other) const
{
    if (other.m_raw == 0)
        throw EInvalidOperation(QStringLiteral("Division by zero"));
    const __int128 numerator = __int128(m_raw) * Scale;
    __int128 quotient = numerator / other.m_raw;
    const __int128 remainder = numerator % other.m_raw;
    const __int128 absRemainder = remainder < 0 ? -remainder : remainder;
    const __int128 absDivisor = other.m_raw < 0 ? -__int128(other.m_raw) : __int128(other.m_raw);
    if (absRemainder * 2 >= absDivisor)
        quotient += ((numerator < 0) != (other.m_raw < 0)) ? -1 : 1;
    return FromRaw(qint64(quotient));
}
