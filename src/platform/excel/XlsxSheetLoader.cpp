#include "XlsxSheetLoader.h"

#include "ClientDataSet.h"
#include "DateUtils.h"
#include "XlsxReader.h"

#include <algorithm>
#include <cmath>

namespace {

bool HasValue(const TXlsxCell &cell)
{
    return cell.Kind != TXlsxCell::ckEmpty && cell.Kind != TXlsxCell::ckError;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A date as "YYYY-MM-DD", with " HH:MM:SS" when it has a time.
QString DateCellText(double value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateTime(TDateTime(value), year, month, day, hour, minute, second, msec);
    QString text = QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(TwoDigits(month), TwoDigits(day));
    if (hour != 0 || minute != 0 || second != 0)
        text += QLatin1Char(' ') + TwoDigits(hour) + QLatin1Char(':') + TwoDigits(minute) + QLatin1Char(':')
                + TwoDigits(second);
    return text;
}

// A whole number as all its digits (a large integer in a column of texts reads back
// exactly); any other with "." and up to 15 significant digits.
QString NumberText(double value)
{
    constexpr double LargestExactInteger = 9007199254740992.0; // 2^53
    if (std::trunc(value) == value && std::fabs(value) <= LargestExactInteger)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// The text a cell shows in a column of mixed kinds (and in the header): numbers as
// NumberText, Booleans as TRUE and FALSE.
QString CellText(const TXlsxCell &cell)
{
    switch (cell.Kind) {
    case TXlsxCell::ckText:
        return cell.Text;
    case TXlsxCell::ckNumber:
        return cell.IsDate ? DateCellText(cell.Number) : NumberText(cell.Number);
    case TXlsxCell::ckBoolean:
        return cell.Boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return QString();
    }
}

const TXlsxCell &CellAt(const TXlsxRow &row, int column)
{
    static const TXlsxCell empty;
    return column < row.size() ? row.at(column) : empty;
}

QStringList FieldNames(const TXlsxRow &header)
{
    QStringList names;
    for (int column = 0; column < header.size(); ++column) {
        const QString text = CellText(header.at(column));
        const bool repeated = names.contains(text, Qt::CaseInsensitive);
        names << (text.isEmpty() || repeated ? QStringLiteral("F%1").arg(column + 1) : text);
    }
    return names;
}

struct TColumnKind
{
    TFieldType Type = ftWideString;
    int Size = 1;
};

TColumnKind KindOfColumn(const QList<TXlsxRow> &rows, int column)
{
    bool any = false, numbers = true, dates = true, booleans = true;
    int longest = 1;
    for (int r = 1; r < rows.size(); ++r) {
        const TXlsxCell &cell = CellAt(rows.at(r), column);
        if (!HasValue(cell))
            continue;
        any = true;
        numbers = numbers && cell.Kind == TXlsxCell::ckNumber;
        dates = dates && cell.Kind == TXlsxCell::ckNumber && cell.IsDate;
        booleans = booleans && cell.Kind == TXlsxCell::ckBoolean;
        longest = std::max(longest, int(CellText(cell).size()));
    }
    if (any && dates)
        return {ftDateTime, 0};
    if (any && numbers)
        return {ftFloat, 0};
    if (any && booleans)
        return {ftBoolean, 0};
    return {ftWideString, longest};
}

bool RowHasValues(const TXlsxRow &row)
{
    return std::any_of(row.begin(), row.end(), HasValue);
}

void SetCell(TField *field, const TXlsxCell &cell)
{
    if (!HasValue(cell)) {
        field->Clear();
        return;
    }
    switch (field->DataType()) {
    case ftDateTime:
        field->SetAsDateTime(TDateTime(cell.Number));
        break;
    case ftFloat:
        field->SetAsFloat(cell.Number);
        break;
    case ftBoolean:
        field->SetAsBoolean(cell.Boolean);
        break;
    default:
        field->SetAsString(CellText(cell));
        break;
    }
}

} // namespace

void LoadXlsxSheet(const QString &FileName, const QString &SheetName, TClientDataSet &DataSet)
{
    const TXlsxReader reader(FileName);
    if (!reader.HasSheet(SheetName))
        throw EDatabaseError(QStringLiteral("Sheet \"%1\" not found in \"%2\"").arg(SheetName, FileName));
    const QList<TXlsxRow> rows = reader.ReadSheet(SheetName);
    if (rows.isEmpty() || rows.first().isEmpty())
        throw EDatabaseError(QStringLiteral("Sheet \"%1\" of \"%2\" has no header row").arg(SheetName, FileName));
    const QStringList names = FieldNames(rows.first());
    DataSet.Close();
    DataSet.FieldDefs().Clear();
    for (int column = 0; column < names.size(); ++column) {
        const TColumnKind kind = KindOfColumn(rows, column);
        DataSet.FieldDefs().Add(names.at(column), kind.Type, kind.Size);
    }
    DataSet.CreateDataSet();
    for (int r = 1; r < rows.size(); ++r) {
        if (!RowHasValues(rows.at(r)))
            continue;
        DataSet.Append();
        for (int column = 0; column < names.size(); ++column)
            SetCell(DataSet.Fields()[column], CellAt(rows.at(r), column));
        DataSet.Post();
    }
    DataSet.First();
}
