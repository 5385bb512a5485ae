/*
 * Turns fixed-width or delimited text into dataset records, guided by one definition line per
 * column. ParseFieldDefinitions reads and bounds the definitions first; each text line then goes
 * through ParseFixedLine or ParseDelimitedLine, which walk the dataset's fields in order, cut out
 * a value for each field that has a definition and convert it by the definition's type. A dataset
 * that is not yet open needs its field definitions, as BuildClientFieldDefs makes them, before a
 * load creates it. The first value that fails stops the load; records posted before it stay.
 */
#include "ZBImportTextFile.h"

#include "ClientDataSet.h"
#include "Currency.h"
#include "DateText.h"
#include "DateUtils.h"
#include "Fields.h"
#include "FloatText.h"
#include "Format.h"
#include "FormatSettings.h"
#include "TextFiles.h"
#include "Variants.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct TTypeName
{
    const char16_t *Name;
    TFieldType Type;
};

// Matched without regard to case by TypeOfName; a name not listed gives ftUnknown, whose values
// SetFieldText stores as plain text.
constexpr TTypeName TypeNames[] = {
    {u"string", ftString}, {u"date", ftDate}, {u"datetime", ftDateTime}, {u"currency", ftCurrency},
    {u"float", ftFloat},   {u"integer", ftInteger}, {u"boolean", ftBoolean},
};

// Any other word, a misspelt one included, reads as false without an error.
constexpr const char16_t *TrueWords[] = {u"si", u"true", u"yes", u"t", u"y", u"s", u"1"};

[[noreturn]] void RaiseWrongDefinition(const QString &line)
{
    throw Exception(QStringLiteral("Field definition \"%1\" is wrong").arg(line));
}

// A field's width and a pattern's digit run are bounded when the definition is read, so
// that positions and parsed numbers stay within their integers.
constexpr int MaxFieldSize = 1 << 20;
constexpr qint64 MaxLineWidth = qint64(1) << 30;
constexpr int MaxPatternDigits = 4;
// The order is that of the slots in ParseByPattern's parts array, so a letter's index here is its
// slot there.
constexpr QStringView PatternLetters = u"ymdhns";

[[noreturn]] void RaiseDefinitionBound(const QString &line, const QString &what)
{
    throw Exception(QStringLiteral("Field definition \"%1\": %2").arg(line, what));
}

// The longest run of one pattern letter (any case).
int LongestPatternRun(const QString &pattern)
{
    int longest = 0;
    for (int p = 0; p < pattern.size();) {
        const QChar ch = pattern.at(p).toLower();
        int run = 1;
        while (p + run < pattern.size() && pattern.at(p + run).toLower() == ch)
            ++run;
        if (PatternLetters.contains(ch))
            longest = std::max(longest, run);
        p += run;
    }
    return longest;
}

[[noreturn]] void RaiseNotANumber(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(text));
}

TFieldType TypeOfName(const QString &name)
{
    for (const TTypeName &entry : TypeNames) {
        if (name.compare(QString::fromUtf16(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Type;
    }
    return ftUnknown;
}

// A first comma becomes the decimal point, so "12,5" gives 12.5; a second comma stays and makes
// the conversion fail. Thousands separators must therefore be gone by then, which is
// NormalizeNumberText's work when the format names them.
double DecimalNumber(const QString &text, const TImportFieldDef &definition)
{
    QString normal = NormalizeNumberText(text, definition);
    const int comma = normal.indexOf(QLatin1Char(','));
    if (comma >= 0)
        normal[comma] = QLatin1Char('.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        RaiseNotANumber(text);
    return value;
}

// A value whose ten-thousandths no double can count (from 2^53 of them) has no decimals to
// round: scaling it would only overflow (1E308) or change it.
double RoundTo4(double value)
{
    constexpr double Exact = 9007199254740992.0; // 2^53
    // 1.23456 scales to 12345.6, rounds to 12346 and comes back as 1.2346.
    const double scaled = value * 10000.0;
    if (!(std::fabs(scaled) < Exact))
        return value;
    return std::round(scaled) / 10000.0;
}

// The exact amount of a currency text ("." or the first "," as decimal point), with the
// implied decimals of a fixed-width column taken off it, rounding half away from zero: a
// double would lose the last digits near the ends of the range.
Currency CurrencyNumber(const QString &text, const TImportFieldDef &definition, bool impliedDecimals)
{
    QString normal = NormalizeNumberText(text, definition);
    const int comma = int(normal.indexOf(QLatin1Char(',')));
    if (comma >= 0)
        normal[comma] = QLatin1Char('.');
    Currency value;
    if (!TryInvariantStrToCurr(normal, value))
        RaiseNotANumber(text);
    if (!impliedDecimals || definition.Precision <= 0)
        return value;
    // The text has been checked as a number by now. 10^18 is the highest power of ten a qint64
    // holds, so the loop below must not run further.
    if (definition.Precision > 18)
        return Currency();
    qint64 divisor = 1;
    for (int i = 0; i < definition.Precision; ++i)
        divisor *= 10;
    // Implied decimals: "12345" with Precision 2 is divided by 100 and gives 123.45.
    const qint64 raw = value.Raw();
    qint64 quotient = raw / divisor;
    const qint64 remainder = raw % divisor;
    // The remainder is compared with what is missing to the divisor instead of being doubled,
    // which could overflow. Raw 15 by 10 gives 1 remainder 5, and 5 >= 5 makes it 2; raw -15 gives
    // -1 remainder -5 and becomes -2.
    if (remainder >= divisor - remainder)
        ++quotient;
    else if (-remainder >= divisor + remainder)
        --quotient;
    return Currency::FromRaw(quotient);
}

// Reads digits and literals along a pattern of y, m, d, h, n, s runs; a run followed by
// another letter takes exactly its width (fixed positions, as in "yyyymmdd").
bool ParseByPattern(const QString &text, const QString &pattern, TDateTime &value)
{
    int parts[6] = {0, 1, 1, 0, 0, 0}; // year, month, day, hour, minute, second
    constexpr QStringView letters = PatternLetters;
    int at = 0;
    for (int p = 0; p < pattern.size();) {
        const QChar ch = pattern.at(p).toLower();
        const int slot = int(letters.indexOf(ch));
        if (slot < 0) {
            if (at >= text.size() || text.at(at) != pattern.at(p))
                return false;
            ++at;
            ++p;
            continue;
        }
        int run = 0;
        while (p + run < pattern.size() && pattern.at(p + run).toLower() == ch)
            ++run;
        p += run;
        // In "yyyymmdd" the year and month are fixed because a letter follows at once; the day is
        // not, so "2024015" reads as 5 January 2024. A run that is not fixed may take up to four
        // digits for a year and two for any other part, whatever its own length.
        const bool fixed = p < pattern.size() && letters.contains(pattern.at(p).toLower());
        // More digits than a definition allows never form a number (nor overflow one).
        const int most = std::min(fixed ? run : (slot == 0 ? 4 : 2), MaxPatternDigits + 1);
        int digits = 0;
        int number = 0;
        while (digits < most && at < text.size() && text.at(at).isDigit()) {
            number = number * 10 + text.at(at).digitValue();
            ++digits;
            ++at;
        }
        if (digits == 0 || (fixed && digits != run))
            return false;
        // A year of one or two digits gets 2000 added: "24" gives 2024, while "0024" has four
        // digits and stays 24.
        if (slot == 0 && digits <= 2)
            number += 2000;
        parts[slot] = number;
    }
    // Text left over means another pattern: this lets DateValue try "yyyymmdd" on
    // "20240131-10:20:30", see it fail after the eighth character and go on to the next.
    if (at != text.size())
        return false;
    TDateTime date, time;
    if (!TryEncodeDate(parts[0], parts[1], parts[2], date) || !TryEncodeTime(parts[3], parts[4], parts[5], 0, time))
        return false;
    // Before 30 December 1899 the day count is negative and the time counts away from zero.
    value = EncodeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 0);
    return true;
}

QVariant DateValue(const QString &text, const TImportFieldDef &definition)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Null();
    TDateTime value;
    if (!definition.Format.isEmpty()) {
        QString pattern = definition.Format;
        // A datetime column whose format names no hour still accepts a time: with "yyyy-mm-dd",
        // the longer text "2024-01-31 10:20:30" is read by "yyyy-mm-dd hh:nn:ss", while a bare
        // date keeps the short pattern.
        if (definition.DataType == ftDateTime && !pattern.contains(QLatin1Char('h'), Qt::CaseInsensitive)
            && trimmed.size() > pattern.size())
            pattern += QStringLiteral(" hh:nn:ss");
        if (ParseByPattern(trimmed, pattern, value))
            return VarFromDateTime(value);
    } else {
        for (const char *pattern : {"yyyymmdd", "hh:nn:ss", "yyyymmdd-hh:nn:ss"}) {
            if (ParseByPattern(trimmed, QString::fromLatin1(pattern), value))
                return VarFromDateTime(value);
        }
        if (TryStrToDateTime(trimmed, value))
            return VarFromDateTime(value);
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

void SetFieldText(TField *field, const QString &text, const TImportFieldDef &definition, bool impliedDecimals)
{
    // Blanks are the null of every kind but a text (the exporters write a null so).
    if (definition.DataType != ftString && text.trimmed().isEmpty()) {
        field->Clear();
        return;
    }
    switch (definition.DataType) {
    case ftInteger: {
        const QString normal = NormalizeNumberText(text, definition);
        bool ok = false;
        const qint64 value = normal.toLongLong(&ok);
        if (!ok)
            RaiseNotANumber(text);
        field->SetAsLargeInt(value);
        break;
    }
    case ftBoolean: {
        const QString word = text.trimmed();
        bool value = false;
        for (const char16_t *candidate : TrueWords)
            value = value || word.compare(QString::fromUtf16(candidate), Qt::CaseInsensitive) == 0;
        field->SetAsBoolean(value);
        break;
    }
    case ftFloat:
        field->SetAsFloat(RoundTo4(DecimalNumber(text, definition)));
        break;
    case ftCurrency:
        field->SetAsCurrency(CurrencyNumber(text, definition, impliedDecimals));
        break;
    case ftDate:
    case ftDateTime:
        field->SetValue(DateValue(text, definition));
        break;
    default:
        field->SetAsString(text);
        break;
    }
}

void SetFieldChecked(TField *field, const QString &text, const TImportFieldDef &definition, int row, int position,
                     bool impliedDecimals)
{
    // The conversion error is replaced by a plain Exception, so its class is lost and only its
    // message goes on, after the field, text and place. row counts from 0 at the file's first
    // line: the first data row is 0 in a fixed-width file and 1 after a delimited file's header.
    try {
        SetFieldText(field, text, definition, impliedDecimals);
    } catch (const Exception &error) {
        throw Exception(QStringLiteral("Error reading Field \"%1\" value: \"%2\" from row %3, position %4 and length %5:")
                            .arg(field->FieldName(), text)
                            .arg(row)
                            .arg(position)
                            .arg(definition.Size)
                        + QStringLiteral("\r\nError Message: \"%1\"").arg(error.Message()));
    }
}

// Appends a record, fills it and posts it; any error drops the record and is passed on.
template <typename Fill>
void AppendFilled(TDataSet &dataSet, const Fill &fill)
{
    dataSet.Append();
    try {
        fill();
        // Post stands inside the try so that a record the dataset refuses is cancelled like one
        // that could not be filled.
        dataSet.Post();
    } catch (...) {
        dataSet.Cancel();
        throw;
    }
}

// The next delimited value: quoted (up to the closing quote, doubled quotes as one) or up
// to the next delimiter; remaining moves past the delimiter that ends it.
QString NextDelimitedValue(QString &remaining, const QString &delimiter, QChar quote, int &delimiterPosition)
{
    // With ; as delimiter and " as quote, the rest "a;""b""";c gives the value a;"b" and leaves c.
    // A null quote character turns quoting off.
    if (!quote.isNull() && remaining.startsWith(quote)) {
        QString value;
        int i = 1;
        for (; i < remaining.size(); ++i) {
            if (remaining.at(i) == quote) {
                if (i + 1 < remaining.size() && remaining.at(i + 1) == quote) {
                    value += quote;
                    ++i;
                    continue;
                }
                break;
            }
            value += remaining.at(i);
        }
        // Whatever stands between the closing quote and the delimiter is dropped; a quote that is
        // never closed takes the rest of the line.
        const int next = int(remaining.indexOf(delimiter, i));
        delimiterPosition = next + 1;
        remaining = next < 0 ? QString() : remaining.mid(next + delimiter.size());
        return value;
    }
    const int next = delimiter.isEmpty() ? -1 : int(remaining.indexOf(delimiter));
    // Counted from 1 within the rest of the line as it came in, not within the whole line; 0 when
    // no delimiter follows.
    delimiterPosition = next + 1;
    // The last value empties remaining, so later fields of a short line get empty text, which
    // clears all but the text columns.
    if (next < 0) {
        const QString value = remaining;
        remaining.clear();
        return value;
    }
    const QString value = remaining.left(next);
    remaining = remaining.mid(next + delimiter.size());
    return value;
}

QStringList FileLines(const QString &fileName)
{
    QString text = LoadTextFile(fileName).Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end that closes a file would otherwise make an extra record; an empty file gives no
    // lines. Blank lines inside it stay and become records.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void OpenForLoading(TClientDataSet &dataSet)
{
    // An open dataset is used as it is: its records stay and the new ones are appended.
    if (!dataSet.Active())
        dataSet.CreateDataSet();
}

} // namespace

TImportFieldDef ParseFieldDefinition(const QString &Line)
{
    const int firstSemicolon = int(Line.indexOf(QLatin1Char(';')));
    const int open = int(Line.indexOf(QLatin1Char('(')));
    const int close = int(Line.indexOf(QLatin1Char(')')));
    if (firstSemicolon < 0 || open < 0 || close < open)
        RaiseWrongDefinition(Line);
    // "PRICE;currency(10,2);9.999" gives the name PRICE, ftCurrency, Size 10, Precision 2 and the
    // format "9.999".
    TImportFieldDef definition;
    definition.FieldName = Line.left(firstSemicolon);
    definition.DataType = TypeOfName(Line.mid(firstSemicolon + 1, open - firstSemicolon - 1).trimmed());
    const QStringList numbers = Line.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    bool sizeOk = false;
    bool decimalsOk = true;
    definition.Size = numbers.value(0).trimmed().toInt(&sizeOk);
    if (numbers.size() > 1)
        definition.Precision = numbers.at(1).trimmed().toInt(&decimalsOk);
    // An unreadable size or decimal count zeroes both, so that the size test below raises for
    // either.
    if (!sizeOk || !decimalsOk) {
        definition.Size = 0;
        definition.Precision = 0;
    }
    if (definition.Size <= 0)
        RaiseWrongDefinition(Line);
    if (definition.Size > MaxFieldSize)
        RaiseDefinitionBound(Line, QStringLiteral("a field is at most %1 characters wide").arg(MaxFieldSize));
    // The format is what follows the last semicolon, and only if that is not the one after the
    // name.
    const int lastSemicolon = int(Line.lastIndexOf(QLatin1Char(';')));
    if (lastSemicolon != firstSemicolon)
        definition.Format = Line.mid(lastSemicolon + 1);
    const bool dated = definition.DataType == ftDate || definition.DataType == ftDateTime;
    if (dated && LongestPatternRun(definition.Format) > MaxPatternDigits)
        RaiseDefinitionBound(Line, QStringLiteral("a date pattern has at most %1 digits per part").arg(MaxPatternDigits));
    return definition;
}

TImportFieldDefs ParseFieldDefinitions(const QStringList &Lines)
{
    TImportFieldDefs definitions;
    definitions.reserve(size_t(Lines.size()));
    qint64 width = 0;
    for (const QString &line : Lines) {
        definitions.push_back(line.trimmed().isEmpty() ? TImportFieldDef() : ParseFieldDefinition(line));
        width += definitions.back().Size;
        if (width > MaxLineWidth)
            RaiseDefinitionBound(line, QStringLiteral("the fields are wider than %1 characters together").arg(MaxLineWidth));
    }
    return definitions;
}

void BuildClientFieldDefs(const QStringList &Lines, TClientDataSet &DataSet)
{
    DataSet.FieldDefs().Clear();
    for (const QString &line : Lines) {
        if (line.trimmed().isEmpty()) {
            DataSet.FieldDefs().AddFieldDef();
            continue;
        }
        const TImportFieldDef definition = ParseFieldDefinition(line);
        // A currency column is kept as an exact amount of four decimals, never as a double.
        if (definition.DataType == ftCurrency)
            DataSet.FieldDefs().Add(definition.FieldName, ftBCD, 4);
        else
            DataSet.FieldDefs().Add(definition.FieldName, definition.DataType,
                                    definition.DataType == ftString ? definition.Size : 0);
    }
}

// The first match wins when names repeat. The pointer leads into Definitions and lasts only as
// long as that vector is unchanged.
const TImportFieldDef *FindFieldDefinition(const QString &Name, const TImportFieldDefs &Definitions)
{
    for (const TImportFieldDef &definition : Definitions) {
        if (definition.FieldName.compare(Name, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

// Blanks around a number are padding of its column, not part of it.
QString NormalizeNumberText(const QString &Text, const TImportFieldDef &Definition)
{
    // With the format "9.999,99", "1.234,50-" becomes "-1.234,50" and then "-1234,50". Without a
    // format that names a separator nothing is removed, and the callers that take decimals read
    // "1,234" as 1.234.
    QString text = Text.trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    const QChar last = text.back();
    if (last == QLatin1Char('-') || last == QLatin1Char('+')) {
        text.chop(1);
        text.prepend(last);
    }
    const QString lead = Definition.Format.left(5);
    if (lead == QStringLiteral("9,999"))
        text.remove(QLatin1Char(','));
    else if (lead == QStringLiteral("9.999"))
        text.remove(QLatin1Char('.'));
    return text;
}

void ParseFixedLine(const QString &Line, int Row, const TImportFieldDefs &Definitions, TDataSet &DataSet)
{
    AppendFilled(DataSet, [&] {
        // Counts from 1 and moves only by the sizes of fields that have a definition, so the
        // dataset's field order must be the column order of the file. A line too short gives empty
        // text for the columns it lacks; text columns keep their padding.
        int position = 1;
        for (TField *field : DataSet.Fields()) {
            const TImportFieldDef *definition = FindFieldDefinition(field->FieldName(), Definitions);
            if (!definition)
                continue;
            SetFieldChecked(field, Line.mid(position - 1, definition->Size), *definition, Row, position, true);
            position += definition->Size;
        }
    });
}

void ParseDelimitedLine(const QString &Line, int Row, const TImportFieldDefs &Definitions, const QString &Delimiter,
                        TDataSet &DataSet, QChar QuoteChar)
{
    AppendFilled(DataSet, [&] {
        QString remaining = Line;
        // A field without a definition takes no value from the line; the next defined field gets
        // it.
        for (TField *field : DataSet.Fields()) {
            const TImportFieldDef *definition = FindFieldDefinition(field->FieldName(), Definitions);
            if (!definition)
                continue;
            int position = 0;
            const QString value = NextDelimitedValue(remaining, Delimiter, QuoteChar, position);
            SetFieldChecked(field, value, *definition, Row, position, false);
        }
    });
}

void LoadFixedTextFile(const QStringList &Definitions, const QString &FileName, TClientDataSet &DataSet)
{
    OpenForLoading(DataSet);
    // Definitions are checked before the file is read, so a wrong one raises with no record added.
    const TImportFieldDefs definitions = ParseFieldDefinitions(Definitions);
    const QStringList lines = FileLines(FileName);
    for (int row = 0; row < lines.size(); ++row)
        ParseFixedLine(lines.at(row), row, definitions, DataSet);
}

void LoadDelimitedTextFile(const QStringList &Definitions, const QString &FileName, TClientDataSet &DataSet,
                           const QString &Delimiter, QChar QuoteChar)
{
    OpenForLoading(DataSet);
    const TImportFieldDefs definitions = ParseFieldDefinitions(Definitions);
    const QStringList lines = FileLines(FileName);
    for (int row = 1; row < lines.size(); ++row)
        ParseDelimitedLine(lines.at(row), row, definitions, Delimiter, DataSet, QuoteChar);
}
