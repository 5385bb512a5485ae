/*
 * Turns date values into text through format strings and reads text back into date values, both
 * steered by a settings object. Formatting splits the value into parts once, then walks the format
 * token by token; a token that stands for a whole settings format sends that format through the
 * same walk. Parsing moves a scanner over the text and succeeds when nothing but blanks is left.
 * The public functions are thin layers over these two paths, differing in where the settings come
 * from and in whether bad text gives false, an EConvertError or a default.
 */
#include "DateText.h"
#include "Exceptions.h"

#include <QDate>

namespace {

// Letter tokens are compared without case.
QChar Upper(QChar ch)
{
    return ch.toUpper();
}

// The letter must already be upper case, because only the format's side is folded; Dd counts as a
// run of 2.
int CountRun(const QString &format, int index, QChar letter)
{
    int count = 0;
    while (index + count < format.size() && Upper(format.at(index + count)) == letter)
        ++count;
    return count;
}

QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

bool MatchesAt(const QString &format, int index, const char *text)
{
    return format.mid(index, int(qstrlen(text))).compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// Searches the whole format before anything is written, because the hour can stand ahead of the
// marker: in h:nn am/pm the h must already be twelve-hour. Markers inside quotes are literal text
// and do not count.
bool HasDayHalfMarker(const QString &format)
{
    QChar quote;
    for (int i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\''))
            quote = ch;
        else if (MatchesAt(format, i, "am/pm") || MatchesAt(format, i, "a/p") || MatchesAt(format, i, "ampm"))
            return true;
    }
    return false;
}

struct TDateParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    int dayOfWeek = 1;
    bool hasTime = false;
};

TDateParts PartsOf(TDateTime value)
{
    TDateParts parts;
    DecodeDateTime(value, parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second, parts.msec);
    parts.dayOfWeek = DayOfWeek(value);
    parts.hasTime = TimeOf(value).Value != 0.0;
    return parts;
}

// Builds the output for one value. The output and the last letter carry on through nested formats,
// while the twelve-hour choice is made afresh for each format string. The settings are held by
// reference and have to outlive the formatter.
class TDateFormatter
{
public:
    TDateFormatter(const TDateParts &parts, const TFormatSettings &settings)
        : m_parts(parts), m_settings(settings) {}

    void Append(const QString &format, int depth)
    {
        // A settings format may contain c, t or ddddd itself and so lead back to itself. The limit
        // ends that recursion: the caller's format runs at depth 0, expansions at 1 and 2, and
        // anything deeper adds nothing.
        if (depth > 2)
            return;
        const bool twelveHour = HasDayHalfMarker(format);
        int i = 0;
        while (i < format.size())
            i = AppendToken(format, i, twelveHour, depth);
    }

    QString Result() const { return m_out; }

private:
    int AppendToken(const QString &format, int i, bool twelveHour, int depth)
    {
        const QChar ch = format.at(i);
        const QChar letter = Upper(ch);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int close = int(format.indexOf(ch, i + 1));
            // An unclosed quote takes the rest of the format as literal text; the index returned
            // is then past the end, which stops the loop in Append.
            const int end = close < 0 ? int(format.size()) : close;
            m_out += format.mid(i + 1, end - i - 1);
            return end + 1;
        }
        if (ch == QLatin1Char('/')) {
            m_out += m_settings.DateSeparator;
            return i + 1;
        }
        if (ch == QLatin1Char(':')) {
            m_out += m_settings.TimeSeparator;
            return i + 1;
        }
        // Markers are tried before letter runs, which would read the m in am/pm as a month or
        // minute. This form and a/p print the format's own letters, so their case is kept; ampm
        // takes its text from the settings.
        if (MatchesAt(format, i, "am/pm")) {
            AppendDayHalf(format.mid(i, 2), format.mid(i + 3, 2));
            return i + 5;
        }
        if (MatchesAt(format, i, "a/p")) {
            AppendDayHalf(format.mid(i, 1), format.mid(i + 2, 1));
            return i + 3;
        }
        if (MatchesAt(format, i, "ampm")) {
            m_out += m_parts.hour < 12 ? m_settings.TimeAMString : m_settings.TimePMString;
            m_lastLetter = QLatin1Char('A');
            return i + 4;
        }
        // Digits, blanks, punctuation and letters beyond Z go out unchanged. Like separators and
        // quoted text, they leave m_lastLetter alone, so in hh:mm the m still follows an H.
        if (!letter.isLetter() || letter.unicode() > 'Z') {
            m_out += ch;
            return i + 1;
        }
        const int count = CountRun(format, i, letter);
        AppendLetterRun(letter, count, twelveHour, depth);
        m_lastLetter = letter;
        return i + count;
    }

    void AppendDayHalf(const QString &am, const QString &pm)
    {
        m_out += m_parts.hour < 12 ? am : pm;
        // Ends the effect of an earlier H, so an m after the marker is a month.
        m_lastLetter = QLatin1Char('A');
    }

    void AppendLetterRun(QChar letter, int count, bool twelveHour, int depth)
    {
        switch (letter.unicode()) {
        case 'C':
            Append(m_settings.ShortDateFormat, depth + 1);
            // A value whose time is exactly zero prints as the date alone.
            if (m_parts.hasTime) {
                m_out += QLatin1Char(' ');
                Append(m_settings.LongTimeFormat, depth + 1);
            }
            break;
        case 'D':
            AppendDay(count, depth);
            break;
        case 'M':
            // An m means minutes only when the last letter token was an hour. In hh:mm it is the
            // minute, but in hh:ss mm the s comes between and mm is the month.
            if (m_lastLetter == QLatin1Char('H'))
                m_out += count >= 2 ? Padded(m_parts.minute, 2) : QString::number(m_parts.minute);
            else
                AppendMonth(count);
            break;
        case 'Y':
            m_out += count <= 2 ? Padded(m_parts.year % 100, 2) : Padded(m_parts.year, 4);
            break;
        case 'H': {
            int hour = m_parts.hour;
            if (twelveHour) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            m_out += count >= 2 ? Padded(hour, 2) : QString::number(hour);
            break;
        }
        case 'N':
            m_out += count >= 2 ? Padded(m_parts.minute, 2) : QString::number(m_parts.minute);
            break;
        case 'S':
            m_out += count >= 2 ? Padded(m_parts.second, 2) : QString::number(m_parts.second);
            break;
        case 'Z':
            m_out += count >= 3 ? Padded(m_parts.msec, 3) : QString::number(m_parts.msec);
            break;
        case 'T':
            Append(count >= 2 ? m_settings.LongTimeFormat : m_settings.ShortTimeFormat, depth + 1);
            break;
        default:
            m_out += QString(count, letter);
            break;
        }
    }

    void AppendDay(int count, int depth)
    {
        // One to four letters give the day as a number or name; five expand the short date format
        // and six or more the long one. The names are indexed from 0 while dayOfWeek counts from
        // 1.
        switch (count) {
        case 1: m_out += QString::number(m_parts.day); break;
        case 2: m_out += Padded(m_parts.day, 2); break;
        case 3: m_out += m_settings.ShortDayNames[m_parts.dayOfWeek - 1]; break;
        case 4: m_out += m_settings.LongDayNames[m_parts.dayOfWeek - 1]; break;
        case 5: Append(m_settings.ShortDateFormat, depth + 1); break;
        default: Append(m_settings.LongDateFormat, depth + 1); break;
        }
    }

    void AppendMonth(int count)
    {
        switch (count) {
        case 1: m_out += QString::number(m_parts.month); break;
        case 2: m_out += Padded(m_parts.month, 2); break;
        case 3: m_out += m_settings.ShortMonthNames[m_parts.month - 1]; break;
        default: m_out += m_settings.LongMonthNames[m_parts.month - 1]; break;
        }
    }

    const TDateParts m_parts;
    const TFormatSettings &m_settings;
    QString m_out;
    QChar m_lastLetter;
};

// ---- parsing ----

enum TDateOrder { doMDY, doDMY, doYMD };

// The first d, m or y in the short date format settles how typed numbers are read, so dd/mm/yyyy
// means day first. A format with none of them counts as month first.
TDateOrder DateOrderOf(const QString &shortDateFormat)
{
    for (QChar ch : shortDateFormat) {
        switch (Upper(ch).unicode()) {
        case 'D': return doDMY;
        case 'Y': return doYMD;
        case 'M': return doMDY;
        default: break;
        }
    }
    return doMDY;
}

// A cursor over the text. Each scan skips leading blanks and moves past what it accepts, so calls
// must follow the order of the text. The text is held by reference and has to outlive the scanner.
class TScanner
{
public:
    explicit TScanner(const QString &text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
    }
    bool AtEnd() { SkipBlanks(); return m_pos >= m_text.size(); }
    bool ScanChar(QChar ch)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == ch) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Decimal digits; the number of digits read goes to length.
    bool ScanNumber(int &value, int &length)
    {
        SkipBlanks();
        value = 0;
        length = 0;
        // Stopping at nine digits keeps value at 999,999,999 or less, which fits an int. A tenth
        // digit stays unread for the next scan.
        while (m_pos < m_text.size() && m_text.at(m_pos).unicode() >= '0' && m_text.at(m_pos).unicode() <= '9'
               && length < 9) {
            value = value * 10 + (m_text.at(m_pos).unicode() - '0');
            ++m_pos;
            ++length;
        }
        return length > 0;
    }
    bool ScanWord(const QString &word)
    {
        SkipBlanks();
        // An empty settings string must not match, or it would succeed at every position without
        // consuming anything.
        if (!word.isEmpty() && m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
            m_pos += int(word.size());
            return true;
        }
        return false;
    }

private:
    const QString &m_text;
    int m_pos = 0;
};

int ExpandTwoDigitYear(int year, int length, const TFormatSettings &settings)
{
    if (year > 99 || length > 2)
        return year;
    const int currentYear = QDate::currentDate().year();
    const int window = settings.TwoDigitYearCenturyWindow;
    // The window sets the earliest year a short one can mean. With a current year of 2024 and a
    // window of 50 the base is 1974: 80 becomes 1980, while 30 first becomes 1930, falls before
    // the base and moves to 2030. A window of 0 keeps the year in the current century.
    const int centuryBase = currentYear - window;
    year += centuryBase / 100 * 100;
    if (window > 0 && year < centuryBase)
        year += 100;
    return year;
}

// Reads two or three numbers joined by the date separator. A separator after the second number
// commits the text to a third, so 3/4/ fails. Month and day are not range-checked here; the result
// is what TryEncodeDate reports.
bool ScanDate(TScanner &scanner, const TFormatSettings &settings, TDateTime &value)
{
    int n1, n2, n3, l1, l2, l3 = 0;
    if (!scanner.ScanNumber(n1, l1) || !scanner.ScanChar(settings.DateSeparator) || !scanner.ScanNumber(n2, l2))
        return false;
    bool hasThird = false;
    if (scanner.ScanChar(settings.DateSeparator)) {
        if (!scanner.ScanNumber(n3, l3))
            return false;
        hasThird = true;
    }
    int year = 0, month = 0, day = 0, yearLength = 4;
    const TDateOrder order = DateOrderOf(settings.ShortDateFormat);
    if (hasThird) {
        switch (order) {
        case doMDY: month = n1; day = n2; year = n3; yearLength = l3; break;
        case doDMY: day = n1; month = n2; year = n3; yearLength = l3; break;
        case doYMD: year = n1; yearLength = l1; month = n2; day = n3; break;
        }
        year = ExpandTwoDigitYear(year, yearLength, settings);
    } else {
        // Two numbers mean a day in the current year. A year-first format then reads month before
        // day, as a month-first one does.
        year = QDate::currentDate().year();
        if (order == doDMY) {
            day = n1;
            month = n2;
        } else {
            month = n1;
            day = n2;
        }
    }
    return TryEncodeDate(year, month, day, value);
}

// Minutes, seconds and milliseconds stay 0 when absent, so 3 PM and a bare 3 both reach the
// encoding step. The day-half marker may stand before or after the digits.
bool ScanTime(TScanner &scanner, const TFormatSettings &settings, TDateTime &value)
{
    enum { None, AM, PM } half = None;
    auto scanDayHalf = [&]() {
        if (scanner.ScanWord(settings.TimeAMString) || scanner.ScanWord(QStringLiteral("AM")))
            half = AM;
        else if (scanner.ScanWord(settings.TimePMString) || scanner.ScanWord(QStringLiteral("PM")))
            half = PM;
    };
    scanDayHalf();
    int hour, minute = 0, second = 0, msec = 0, length;
    if (!scanner.ScanNumber(hour, length))
        return false;
    if (scanner.ScanChar(settings.TimeSeparator)) {
        if (!scanner.ScanNumber(minute, length))
            return false;
        if (scanner.ScanChar(settings.TimeSeparator)) {
            if (!scanner.ScanNumber(second, length))
                return false;
            if (scanner.ScanChar(settings.DecimalSeparator)) {
                if (!scanner.ScanNumber(msec, length) || length > 3)
                    return false;
            }
        }
    }
    // A marker read in front is not looked for again; in AM 3 PM the trailing PM stays unread and
    // the callers' AtEnd check refuses the text.
    if (half == None)
        scanDayHalf();
    // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    if (half != None) {
        if (hour == 0 || hour > 12)
            return false;
        if (half == AM && hour == 12)
            hour = 0;
        else if (half == PM && hour < 12)
            hour += 12;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

// The whole text read by one scan, or nothing.
bool ScanWhole(const QString &text, const TFormatSettings &settings,
               bool (*scan)(TScanner &, const TFormatSettings &, TDateTime &), TDateTime &value)
{
    // The scan fills a local, so value keeps its old contents when the scan fails or text is left
    // over, as in 10:30x.
    TScanner scanner(text);
    TDateTime parsed;
    if (!scan(scanner, settings, parsed) || !scanner.AtEnd())
        return false;
    value = parsed;
    return true;
}

using TTryParse = bool (*)(const QString &, TDateTime &, const TFormatSettings &);

// The pointer type TTryParse picks the overload that takes settings when a caller passes an
// overloaded name such as TryStrToDate.
TDateTime ParseOrRaise(TTryParse tryParse, const QString &text, const TFormatSettings &settings, const char *message)
{
    TDateTime value;
    if (!tryParse(text, value, settings))
        throw EConvertError(QString::fromLatin1(message).arg(text));
    return value;
}

TDateTime ParseOrDefault(TTryParse tryParse, const QString &text, TDateTime defaultValue)
{
    TDateTime value;
    return tryParse(text, value, FormatSettings()) ? value : defaultValue;
}

} // namespace

QString FormatDateTime(const QString &format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings());
}

QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings)
{
    TDateFormatter formatter(PartsOf(value), settings);
    // An empty format acts as c: the short date, then the long time if it is not zero.
    formatter.Append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return formatter.Result();
}

QString DateToStr(TDateTime value)
{
    return DateToStr(value, FormatSettings());
}

QString DateToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString TimeToStr(TDateTime value)
{
    return TimeToStr(value, FormatSettings());
}

QString TimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("tt"), value, settings);
}

QString DateTimeToStr(TDateTime value)
{
    return DateTimeToStr(value, FormatSettings());
}

QString DateTimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

bool TryStrToDate(const QString &text, TDateTime &value)
{
    return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    return ScanWhole(text, settings, &ScanDate, value);
}

TDateTime StrToDate(const QString &text)
{
    return StrToDate(text, FormatSettings());
}

TDateTime StrToDate(const QString &text, const TFormatSettings &settings)
{
    return ParseOrRaise(TryStrToDate, text, settings, "'%1' is not a valid date");
}

TDateTime StrToDateDef(const QString &text, TDateTime defaultValue)
{
    return ParseOrDefault(TryStrToDate, text, defaultValue);
}

bool TryStrToTime(const QString &text, TDateTime &value)
{
    return TryStrToTime(text, value, FormatSettings());
}

bool TryStrToTime(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    return ScanWhole(text, settings, &ScanTime, value);
}

TDateTime StrToTime(const QString &text)
{
    return StrToTime(text, FormatSettings());
}

TDateTime StrToTime(const QString &text, const TFormatSettings &settings)
{
    return ParseOrRaise(TryStrToTime, text, settings, "'%1' is not a valid time");
}

TDateTime StrToTimeDef(const QString &text, TDateTime defaultValue)
{
    return ParseOrDefault(TryStrToTime, text, defaultValue);
}

bool TryStrToDateTime(const QString &text, TDateTime &value)
{
    return TryStrToDateTime(text, value, FormatSettings());
}

bool TryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    TScanner scanner(text);
    TDateTime date;
    if (!ScanDate(scanner, settings, date)) {
        // The date scan may have consumed digits before failing, like the 10 of 10:30, so the time
        // is read from the start by a new scanner.
        TScanner timeOnly(text);
        TDateTime time;
        if (!ScanTime(timeOnly, settings, time) || !timeOnly.AtEnd())
            return false;
        value = time;
        return true;
    }
    if (scanner.AtEnd()) {
        value = date;
        return true;
    }
    TDateTime time;
    if (!ScanTime(scanner, settings, time) || !scanner.AtEnd())
        return false;
    // The time moves the value away from zero, so the whole part still names the day: a date of -2
    // with a time of 0.25 gives -2.25, not -1.75.
    value = date.Value < 0 ? date.Value - time.Value : date.Value + time.Value;
    return true;
}

TDateTime StrToDateTime(const QString &text)
{
    return StrToDateTime(text, FormatSettings());
}

TDateTime StrToDateTime(const QString &text, const TFormatSettings &settings)
{
    return ParseOrRaise(TryStrToDateTime, text, settings, "'%1' is not a valid date and time");
}

TDateTime StrToDateTimeDef(const QString &text, TDateTime defaultValue)
{
    return ParseOrDefault(TryStrToDateTime, text, defaultValue);
}
