/*
 * Puts a metadata value between quotes it does not hold itself; IsWritableMetadataValue has to be
 * asked first, since some values have no such quotes.
 */
#include "VorantMetadataQuoting.h"

QString QuoteMetadataValue(const QString &value, QChar preferredQuote)
{
    const QChar other = preferredQuote == QLatin1Char('\'') ? QLatin1Char('"') : QLatin1Char('\'');
    const QChar quote = value.contains(preferredQuote) ? other : preferredQuote;
    return quote + value + quote;
}

bool IsWritableMetadataValue(const QString &value)
{
    return !value.contains(QLatin1Char('}')) &&
           !(value.contains(QLatin1Char('\'')) && value.contains(QLatin1Char('"')));
}
