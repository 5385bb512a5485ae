#pragma once

// Fills one sheet of a workbook template: the sheet's first row holds the column names,
// the first row added overwrites the row under it, later rows follow the sheet's last used
// row. Only the sheet part is rewritten: every other part of the package stays as it was.

#include "XlsxCells.h"

#include <QStringList>

#include <memory>

class TXlsxReader;

class TXlsxTemplateFiller
{
public:
    // Raises EXlsxError when the file is no workbook or has no such sheet.
    TXlsxTemplateFiller(const QString &templateFile, const QString &sheetName);
    ~TXlsxTemplateFiller();
    TXlsxTemplateFiller(const TXlsxTemplateFiller &) = delete;
    TXlsxTemplateFiller &operator=(const TXlsxTemplateFiller &) = delete;

    // The texts of the header row, one per column up to its last cell.
    QStringList HeaderNames() const { return m_headers; }
    void AddRow(const TXlsxRow &cells) { m_rows.append(cells); }
    // Rewrites the sheet inside copyFileName, a copy of the template. With asWorkbook a
    // template's content type becomes the workbook's.
    void WriteInto(const QString &copyFileName, bool asWorkbook) const;

private:
    QByteArray FilledSheet() const;

    std::unique_ptr<TXlsxReader> m_reader;
    QString m_templateFile;
    QString m_sheetEntry;
    QStringList m_headers;
    QList<TXlsxRow> m_rows;
};
