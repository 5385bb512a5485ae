#pragma once

// A new workbook of one named sheet, written row by row from the top (header row first)
// and put in place of the target only by Commit.

#include "XlsxCells.h"

#include <memory>

class TXlsxWriter
{
public:
    TXlsxWriter(const QString &fileName, const QString &sheetName);
    ~TXlsxWriter();
    TXlsxWriter(const TXlsxWriter &) = delete;
    TXlsxWriter &operator=(const TXlsxWriter &) = delete;

    // Rows must come in increasing order; an Empty cell writes nothing.
    void WriteCell(int row, int column, const TXlsxCell &cell);
    void WriteRow(int row, const TXlsxRow &cells);
    void Commit();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
