#include "Currency.h"
#include "Exceptions.h"

#include <cmath>

Currency Currency::FromDouble(double value)
{
    const double scaled = value * Scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18)
        throw EConvertError(QStringLiteral("Floating point value out of currency range"));
    return FromRaw(qint64(std::nearbyint(scaled)));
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
