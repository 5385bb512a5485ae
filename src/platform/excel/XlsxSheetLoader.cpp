#include "XlsxSheetLoader.h"

#include "ClientDataSet.h"
#include "DateUtils.h"
#include "XlsxReader.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The cells of one sheet row: a run of the sheet's ordered cells.
struct TRowCells
{
    const TXlsxPlacedCell *Begin = nullptr;
    const TXlsxPlacedCell *End = nullptr;
    int Row = 0;
};

std::vector<TRowCells> RowsOf(const TXlsxSheetCells &sheet)
{
    std::vector<TRowCells> rows;
    const TXlsxPlacedCell *cells = sheet.Cells.data();
    const size_t count = sheet.Cells.size();
    for (size_t i = 0; i < count;) {
        size_t next = i + 1;
        while (next < count && cells[next].Row == cells[i].Row)
            ++next;
        rows.push_back({cells + i, cells + next, cells[i].Row});
        i = next;
    }
    return rows;
}

// One name per column up to the header's last cell; names are checked for repeats
// through a set, so that a wide header costs what its cells do.
QStringList FieldNames(const TRowCells &header)
{
    const int width = (header.End - 1)->Column + 1;
    std::vector<const TXlsxCell *> cells(size_t(width), nullptr);
    for (const TXlsxPlacedCell *placed = header.Begin; placed != header.End; ++placed)
        cells[size_t(placed->Column)] = &placed->Cell;
    QStringList names;
    QSet<QString> seen;
    for (int column = 0; column < width; ++column) {
        const QString text = cells[size_t(column)] ? CellText(*cells[size_t(column)]) : QString();
        const bool repeated = seen.contains(text.toCaseFolded());
        names << (text.isEmpty() || repeated ? QStringLiteral("F%1").arg(column + 1) : text);
        seen.insert(names.last().toCaseFolded());
    }
    return names;
}

struct TColumnKind
{
    bool Any = false;
    bool Numbers = true;
    bool Dates = true;
    bool Booleans = true;
    int Longest = 1;

    void Add(const TXlsxCell &cell)
    {
        Any = true;
        Numbers = Numbers && cell.Kind == TXlsxCell::ckNumber;
        Dates = Dates && cell.Kind == TXlsxCell::ckNumber && cell.IsDate;
        Booleans = Booleans && cell.Kind == TXlsxCell::ckBoolean;
        Longest = std::max(Longest, int(CellText(cell).size()));
    }

    TFieldType Type() const
    {
        if (Any && Dates)
            return ftDateTime;
        if (Any && Numbers)
            return ftFloat;
        if (Any && Booleans)
            return ftBoolean;
        return ftWideString;
    }

    int Size() const { return Type() == ftWideString ? Longest : 0; }
};

bool RowHasValues(const TRowCells &row, int width)
{
    return std::any_of(row.Begin, row.End,
                       [width](const TXlsxPlacedCell &placed) { return placed.Column < width && HasValue(placed.Cell); });
}

void SetCell(TField *field, const TXlsxCell &cell)
{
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
    const TXlsxSheetCells sheet = reader.ReadSheetCells(SheetName);
    const std::vector<TRowCells> rows = RowsOf(sheet);
    if (rows.empty() || rows.front().Row != 0)
        throw EDatabaseError(QStringLiteral("Sheet \"%1\" of \"%2\" has no header row").arg(SheetName, FileName));
    const QStringList names = FieldNames(rows.front());
    const int width = int(names.size());
    // The dataset holds every field of every record: its size is checked before it is made.
    std::vector<TRowCells> records;
    for (size_t r = 1; r < rows.size(); ++r) {
        if (!RowHasValues(rows[r], width))
            continue;
        if (qint64(records.size() + 1) * width > XlsxMaxSheetCells)
            XlsxSheetTooLarge(FileName, width - 1, rows[r].Row);
        records.push_back(rows[r]);
    }
    std::vector<TColumnKind> kinds(static_cast<size_t>(width));
    for (const TRowCells &record : records) {
        for (const TXlsxPlacedCell *placed = record.Begin; placed != record.End; ++placed) {
            if (placed->Column < width && HasValue(placed->Cell))
                kinds[size_t(placed->Column)].Add(placed->Cell);
        }
    }
    DataSet.Close();
    DataSet.FieldDefs().Clear();
    for (int column = 0; column < width; ++column)
        DataSet.FieldDefs().Add(names.at(column), kinds[size_t(column)].Type(), kinds[size_t(column)].Size());
    DataSet.CreateDataSet();
    for (const TRowCells &record : records) {
        DataSet.Append();
        // A new record's fields are null: only the cells with values are set.
        for (const TXlsxPlacedCell *placed = record.Begin; placed != record.End; ++placed) {
            if (placed->Column < width && HasValue(placed->Cell))
                SetCell(DataSet.Fields()[placed->Column], placed->Cell);
        }
        DataSet.Post();
    }
    DataSet.First();
}
