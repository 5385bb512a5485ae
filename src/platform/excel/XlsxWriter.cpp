/*
 * Writes a new workbook through libxlsxwriter into a staged file. The constructor opens the
 * workbook and adds its sheet, WriteRow passes its cells one by one to WriteCell, and Commit
 * closes the workbook before committing the staged file. The workbook pointer in the shared state
 * tells whether a close is still due: Commit clears it, else the destructor does the closing.
 */
#include "XlsxWriter.h"

#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

struct TXlsxWriter::TState
{
    explicit TState(const QString &fileName) : Staged(fileName) {}

    TXlsxStagedFile Staged;
    lxw_workbook *Workbook = nullptr;
    lxw_worksheet *Sheet = nullptr;
    // One format per number format index, shared by the cells that use it. The workbook owns the
    // formats and frees them when closed.
    QHash<int, lxw_format *> Formats;
};

namespace {

[[noreturn]] void RaiseWriterError(const QString &fileName, lxw_error error)
{
    throw EXlsxError(QStringLiteral("Cannot write workbook \"%1\": %2")
                         .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
}

} // namespace

TXlsxWriter::TXlsxWriter(const QString &fileName, const QString &sheetName)
    : m_state(std::make_unique<TState>(fileName))
{
    lxw_workbook_options options = {};
    // Rows are written once from the top: the rows stream to disk and strings stay inline.
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(m_state->Staged.FileName());
    m_state->Workbook = workbook_new_opt(name.constData(), &options);
    if (!m_state->Workbook)
        throw EXlsxError(QStringLiteral("Cannot create workbook \"%1\"").arg(fileName));
    const QByteArray sheet = sheetName.toUtf8();
    if (workbook_validate_sheet_name(m_state->Workbook, sheet.constData()) != LXW_NO_ERROR)
        throw EXlsxError(QStringLiteral("Invalid sheet name \"%1\"").arg(sheetName));
    m_state->Sheet = workbook_add_worksheet(m_state->Workbook, sheet.constData());
    if (!m_state->Sheet)
        throw EXlsxError(QStringLiteral("Cannot add sheet \"%1\"").arg(sheetName));
}

// Closing is also how the library frees a workbook, so one that was not committed is still written
// out, but to the staged name and without the staged file's Commit.
TXlsxWriter::~TXlsxWriter()
{
    if (m_state && m_state->Workbook)
        workbook_close(m_state->Workbook);
}

void TXlsxWriter::WriteCell(int row, int column, const TXlsxCell &cell)
{
    lxw_format *format = nullptr;
    // Index 0 means no format. Otherwise the first cell with an index, say 14, creates the format
    // and later cells with 14 reuse it.
    if (cell.NumberFormat != 0) {
        format = m_state->Formats.value(cell.NumberFormat);
        if (!format) {
            format = workbook_add_format(m_state->Workbook);
            format_set_num_format_index(format, uint8_t(cell.NumberFormat));
            m_state->Formats.insert(cell.NumberFormat, format);
        }
    }
    lxw_error error = LXW_NO_ERROR;
    switch (cell.Kind) {
    case TXlsxCell::ckNumber:
        error = worksheet_write_number(m_state->Sheet, lxw_row_t(row), lxw_col_t(column), cell.Number, format);
        break;
    case TXlsxCell::ckBoolean:
        error = worksheet_write_boolean(m_state->Sheet, lxw_row_t(row), lxw_col_t(column), cell.Boolean ? 1 : 0, format);
        break;
    case TXlsxCell::ckText:
    case TXlsxCell::ckError: {
        // Empty texts are skipped like empty cells; an error cell is stored as a plain string of
        // its text.
        if (cell.Text.isEmpty())
            break;
        const QByteArray text = XlsxEscapeText(cell.Text).toUtf8();
        error = worksheet_write_string(m_state->Sheet, lxw_row_t(row), lxw_col_t(column), text.constData(), format);
        break;
    }
    case TXlsxCell::ckEmpty:
        break;
    }
    if (error != LXW_NO_ERROR)
        RaiseWriterError(m_state->Staged.Target(), error);
}

void TXlsxWriter::WriteRow(int row, const TXlsxRow &cells)
{
    for (int column = 0; column < cells.size(); ++column)
        WriteCell(row, column, cells.at(column));
}

void TXlsxWriter::Commit()
{
    lxw_workbook *workbook = m_state->Workbook;
    // Cleared before the close, since workbook_close frees the workbook even when it fails and the
    // destructor must not close it again.
    m_state->Workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        RaiseWriterError(m_state->Staged.Target(), error);
    // Reached only after a close without error, so an incomplete file is not committed.
    m_state->Staged.Commit();
}
