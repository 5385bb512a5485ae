#pragma once

// Reads xlsx workbooks: the sheet names, the shared strings, the date styles and the cells
// of a sheet, and any package entry as bytes. Nothing is fetched from the network, no
// document with a type declaration (and so no entity) is accepted, and an entry declaring
// more than 256 MB is refused before it is read.

#include "XlsxCells.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class TXlsxReader
{
public:
    // Raises EXlsxError for a file that is no xlsx workbook.
    explicit TXlsxReader(const QString &fileName);
    ~TXlsxReader();
    TXlsxReader(const TXlsxReader &) = delete;
    TXlsxReader &operator=(const TXlsxReader &) = delete;

    QStringList SheetNames() const;
    bool HasSheet(const QString &sheetName) const;
    bool Date1904() const;
    // The package entry of the sheet (exact name first, then ignoring case); "" for none.
    QString SheetEntry(const QString &sheetName) const;
    QStringList EntryNames() const;
    QByteArray ReadEntry(const QString &entryName) const;
    // One row per sheet row from the first, each as long as its last cell; rows without
    // cells are empty. Rows that would span more than XlsxMaxSheetCells raise EXlsxError.
    QList<TXlsxRow> ReadSheet(const QString &sheetName) const;
    // Cells of a sheet document (for a document already in hand).
    QList<TXlsxRow> ReadSheetXml(const QByteArray &xml) const;
    // The cells the sheet holds, in the memory they take in the document.
    TXlsxSheetCells ReadSheetCells(const QString &sheetName) const;
    TXlsxSheetCells ReadSheetCellsXml(const QByteArray &xml) const;
    // The text of a shared string; "" out of range.
    QString SharedString(int index) const;
    bool IsDateStyle(int styleIndex) const;

    static constexpr qint64 MaxEntrySize = 256LL * 1024 * 1024;

private:
    // The sheet's package entry; EXlsxError when there is no such sheet.
    QString CheckedSheetEntry(const QString &sheetName) const;

    struct TState;
    std::unique_ptr<TState> m_state;
};
