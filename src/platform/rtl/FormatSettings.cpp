/*
 * Builds number, date, time and currency settings from a Qt locale and keeps the set the program
 * uses by default. Create starts from the English names of Invariant and overwrites what the
 * locale supplies, translating Qt's patterns on the way. FormatSettings holds one shared,
 * changeable instance, which TFormatSettingsScope replaces for its lifetime and then puts back.
 */
#include "FormatSettings.h"

#include <optional>

namespace {

const char *const EnglishLongMonths[12] = {"January", "February", "March", "April", "May", "June",
                                           "July", "August", "September", "October", "November", "December"};
const char *const EnglishLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Qt counts days from Monday (1) to Sunday (7); the original from Sunday.
int QtDayOfWeek(int originalIndex)
{
    // Only Sunday moves, from 0 to 7; Monday to Saturday are 1 to 6 in both counts.
    return originalIndex == 0 ? 7 : originalIndex;
}

// Qt's date pattern letters map onto the original's: M is the month, y the year, d the day.
// Two-digit years become four-digit ones: a dictionary tool should not guess centuries.
QString ConvertDatePattern(const QString &pattern)
{
    QString result = pattern;
    // The test for "yyyy" comes first, since a four-digit year also contains "yy" and would be
    // doubled. "dd/MM/yy" becomes "dd/MM/yyyy".
    if (!result.contains(QLatin1String("yyyy")) && result.contains(QLatin1String("yy")))
        result.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return result;
}

// Qt's time letters: H/h hours, m minutes, s seconds, AP/ap the day half, t the zone.
QString ConvertTimePattern(const QString &pattern)
{
    // Minutes become "n", because "m" stands for the month in the target patterns. "HH:mm:ss t"
    // becomes "hh:nn:ss" and "h:mm AP" becomes "h:nn AMPM".
    QString result;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('H') || ch == QLatin1Char('h'))
            result += QLatin1Char('h');
        else if (ch == QLatin1Char('m'))
            result += QLatin1Char('n');
        else if (ch == QLatin1Char('t'))
            continue;
        else if ((ch == QLatin1Char('A') || ch == QLatin1Char('a')) && i + 1 < pattern.size()
                 && (pattern.at(i + 1) == QLatin1Char('P') || pattern.at(i + 1) == QLatin1Char('p'))) {
            result += QLatin1String("AMPM");
            // Steps over the "P", which would otherwise be copied after "AMPM".
            ++i;
        } else {
            result += ch;
        }
    }
    // Removes the blank that a dropped zone letter leaves at the end.
    return result.trimmed();
}

// The first character of a pattern that is not a pattern letter: its separator.
std::optional<QChar> SeparatorOf(const QString &pattern)
{
    for (QChar ch : pattern) {
        if (!ch.isLetter() && ch != QLatin1Char('\'') && ch != QLatin1Char('"') && !ch.isSpace())
            return ch;
    }
    return std::nullopt;
}

// One or two "M" stand for a number; "MMM" and longer stand for a month name.
bool HasNumericMonth(const QString &pattern)
{
    return pattern.contains(QLatin1Char('M')) && !pattern.contains(QLatin1String("MMM"));
}

// Reads the layout off two sample amounts, 1 and -1, as the locale writes them. A locale without a
// currency symbol keeps the formats already set.
void FillCurrencyFormats(TFormatSettings &settings, const QLocale &locale)
{
    settings.CurrencyString = locale.currencySymbol();
    if (settings.CurrencyString.isEmpty())
        return;
    const QString positive = locale.toCurrencyString(1.0);
    const QString negative = locale.toCurrencyString(-1.0);
    const bool symbolFirst = positive.startsWith(settings.CurrencyString);
    const bool spaced = positive.contains(QChar(0x00A0)) || positive.contains(QLatin1Char(' '));
    // For "1,00 €" the symbol is not first and there is a space, which gives 3; its negative
    // "-1,00 €" has no parenthesis and gives 8 below.
    settings.CurrencyFormat = symbolFirst ? (spaced ? 2 : 0) : (spaced ? 3 : 1);
    const bool parenthesised = negative.startsWith(QLatin1Char('('));
    if (symbolFirst)
        settings.NegCurrFormat = parenthesised ? (spaced ? 14 : 0) : (spaced ? 9 : 1);
    else
        settings.NegCurrFormat = parenthesised ? (spaced ? 15 : 4) : (spaced ? 8 : 5);
}

} // namespace

TFormatSettings TFormatSettings::Invariant()
{
    TFormatSettings settings;
    for (int i = 0; i < 12; ++i) {
        settings.LongMonthNames[i] = QLatin1String(EnglishLongMonths[i]);
        // The short names are the first three letters, such as "Sep" and, for the days below,
        // "Wed". Fields not set here keep their defaults.
        settings.ShortMonthNames[i] = settings.LongMonthNames[i].left(3);
    }
    for (int i = 0; i < 7; ++i) {
        settings.LongDayNames[i] = QLatin1String(EnglishLongDays[i]);
        settings.ShortDayNames[i] = settings.LongDayNames[i].left(3);
    }
    return settings;
}

TFormatSettings TFormatSettings::Create(const QLocale &locale)
{
    TFormatSettings settings = Invariant();
    // The C locale gets the invariant settings unchanged.
    if (locale.language() == QLocale::C)
        return settings;

    settings.DecimalSeparator = locale.decimalPoint().at(0);
    settings.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    // A no-break space as group separator is typed as a blank.
    if (settings.ThousandSeparator == QChar(0x00A0) || settings.ThousandSeparator == QChar(0x202F))
        settings.ThousandSeparator = QLatin1Char(' ');
    // Must differ from the decimal separator, or a list such as "1,5;2,5" could not be split
    // again.
    settings.ListSeparator = settings.DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');

    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // A short date with a month name is not taken over; the invariant format and separator then
    // stay together.
    if (HasNumericMonth(shortDate)) {
        settings.ShortDateFormat = ConvertDatePattern(shortDate);
        settings.DateSeparator = SeparatorOf(shortDate).value_or(QLatin1Char('/'));
    }
    settings.LongDateFormat = locale.dateFormat(QLocale::LongFormat);
    settings.ShortTimeFormat = ConvertTimePattern(locale.timeFormat(QLocale::ShortFormat));
    settings.LongTimeFormat = ConvertTimePattern(locale.timeFormat(QLocale::LongFormat));
    // Searched in the converted pattern, where "AMPM" is skipped as letters.
    settings.TimeSeparator = SeparatorOf(settings.LongTimeFormat).value_or(QLatin1Char(':'));
    settings.TimeAMString = locale.amText();
    settings.TimePMString = locale.pmText();

    for (int i = 0; i < 12; ++i) {
        // Qt numbers months from 1, the arrays from 0.
        settings.LongMonthNames[i] = locale.monthName(i + 1, QLocale::LongFormat);
        settings.ShortMonthNames[i] = locale.monthName(i + 1, QLocale::ShortFormat);
    }
    for (int i = 0; i < 7; ++i) {
        settings.LongDayNames[i] = locale.dayName(QtDayOfWeek(i), QLocale::LongFormat);
        settings.ShortDayNames[i] = locale.dayName(QtDayOfWeek(i), QLocale::ShortFormat);
    }
    FillCurrencyFormats(settings, locale);
    return settings;
}

// Created from the system locale on the first call. Callers get a reference, so an assignment
// through it changes the defaults for all later calls.
TFormatSettings &FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::Create(QLocale::system());
    return settings;
}

// m_saved is filled before the body overwrites the shared settings. Nested scopes must end in
// reverse order, as local variables do, or an outer set would be restored too early.
TFormatSettingsScope::TFormatSettingsScope(const TFormatSettings &settings)
    : m_saved(FormatSettings())
{
    FormatSettings() = settings;
}

TFormatSettingsScope::TFormatSettingsScope(const QLocale &locale)
    : TFormatSettingsScope(TFormatSettings::Create(locale))
{
}

TFormatSettingsScope::~TFormatSettingsScope()
{
    // Also discards changes made directly to the shared settings while the scope was open.
    FormatSettings() = m_saved;
}
