#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// The locale values that number and date texts are written and read with.
// Date and time patterns use the original's letters ("dd/mm/yyyy", "hh:nn:ss").
struct TFormatSettings
{
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar ListSeparator = QLatin1Char(',');

    QString CurrencyString = QStringLiteral("\u00A4");
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
    // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;

    QString ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, dd MMMMM yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");

    // Index 0 is January; day names start with Sunday, as the original's do.
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7];
    QString LongDayNames[7];

    int TwoDigitYearCenturyWindow = 50;

    // The settings of a locale; the C locale gives the invariant settings.
    static TFormatSettings Create(const QLocale &locale);
    // The locale-independent settings: "." decimals, "MM/dd/yyyy", English names.
    static TFormatSettings Invariant();
};

// The process-wide settings, filled from the user's locale at first use. Tests replace
// them to run under a given locale.
TFormatSettings &FormatSettings();

// Replaces the process-wide settings for its lifetime and puts the old ones back after.
class TFormatSettingsScope
{
public:
    explicit TFormatSettingsScope(const TFormatSettings &settings);
    explicit TFormatSettingsScope(const QLocale &locale);
    ~TFormatSettingsScope();
    TFormatSettingsScope(const TFormatSettingsScope &) = delete;
    TFormatSettingsScope &operator=(const TFormatSettingsScope &) = delete;

private:
    TFormatSettings m_saved;
};
