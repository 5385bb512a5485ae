#pragma once

// The cell values of xlsx sheets, cell references, the staging of a workbook file beside
// its target, and the errors of the workbook layer.

#include "Exceptions.h"

#include <QList>
#include <QString>

#include <vector>

struct TXlsxCell
{
    enum TKind { ckEmpty, ckNumber, ckBoolean, ckText, ckError };

    TKind Kind = ckEmpty;
    double Number = 0;
    bool Boolean = false;
    QString Text;
    // Built-in number format of a written cell (0 General, 4 "#,##0.00", 14 date, 21 time,
    // 22 date and time); 0 when read.
    int NumberFormat = 0;
    // A read number shown by a date or time format: Number is then the run-time day count
    // (day 0 is 30 December 1899) whatever the workbook's date system; the 1900 system's
    // serials before 1 March 1900 are a day behind it.
    bool IsDate = false;

    static TXlsxCell FromNumber(double value, int numberFormat = 0);
    static TXlsxCell FromBoolean(bool value);
    static TXlsxCell FromText(const QString &value);
};

using TXlsxRow = QList<TXlsxCell>;

// A cell with its 0-based place in its sheet.
struct TXlsxPlacedCell
{
    int Row = 0;
    int Column = 0;
    TXlsxCell Cell;
};

// The cells of a sheet as its document holds them, ordered by row then column, each place
// once: a sheet with one cell at column XFD holds one cell, not 16,384.
struct TXlsxSheetCells
{
    std::vector<TXlsxPlacedCell> Cells;
    // One more than the last row the document names, with or without cells.
    int RowCount = 0;
};

// The most characters a cell holds.
constexpr int XlsxMaxCellText = 32767;
// The most columns a sheet has (A to XFD).
constexpr int XlsxMaxColumns = 16384;
// The most cells a sheet read whole may span: its rows each as long as its last cell, or
// a dataset of its columns and records. A sheet beyond it is refused, naming the cell that
// takes it there, before the memory is spent.
constexpr qint64 XlsxMaxSheetCells = 4 * 1024 * 1024;

// The cell text of a workbook's string: "_xHHHH_" stands for the character of code HHHH,
// which is how control characters (that XML cannot carry) and a literal "_x0041_"
// (written "_x005F_x0041_") are stored.
QString XlsxUnescapeText(const QString &text);
QString XlsxEscapeText(const QString &text);

HV_DECLARE_EXCEPTION(EXlsxError, Exception)

// "A" for 0, "Z" for 25, "AA" for 26.
QString XlsxColumnLetters(int column);
// "XFD3" for column 16383 and row 2.
QString XlsxCellReference(int column, int row);
// The error for a sheet of the file that the cell takes beyond XlsxMaxSheetCells.
[[noreturn]] void XlsxSheetTooLarge(const QString &fileName, int column, int row);
// The 0-based column and row of a reference such as "B12"; false when it is none.
bool XlsxParseReference(const QString &reference, int &column, int &row);

// A temporary file name in the target's folder, removed on destruction unless Commit has
// renamed it over the target. Raises EFCreateError when the folder takes no new file.
class TXlsxStagedFile
{
public:
    explicit TXlsxStagedFile(const QString &target);
    ~TXlsxStagedFile();
    TXlsxStagedFile(const TXlsxStagedFile &) = delete;
    TXlsxStagedFile &operator=(const TXlsxStagedFile &) = delete;

    QString FileName() const { return m_fileName; }
    QString Target() const { return m_target; }
    // Replaces the target; raises EInOutError when it cannot.
    void Commit();

private:
    QString m_target;
    QString m_fileName;
    bool m_committed = false;
};
