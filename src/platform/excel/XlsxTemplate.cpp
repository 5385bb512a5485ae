/*
 * Rebuilds one worksheet of a template and swaps it into a copy of the package. The constructor
 * takes the sheet's entry name and header texts from the template; rows then gather in memory
 * until WriteInto has FilledSheet parse the template's sheet afresh, add them to its XML tree and
 * serialize it, after which libzip replaces the entry in the copy. Writing changes nothing in the
 * filler, so a further call starts again from the template's sheet and the rows gathered so far.
 * The copy must already exist, because the archive is opened without a create flag.
 */
#include "XlsxTemplate.h"
#include "XlsxReader.h"
#include "XlsxXml.h"

#include <QFile>

#include <zip.h>

namespace {

int RowNumber(const xmlNode *row)
{
    return XmlAttribute(row, "r").toInt();
}

void SetAttribute(xmlNode *node, const char *name, const QString &value)
{
    // xmlSetProp copies the value, so the temporary UTF-8 bytes may go at the end of the
    // statement; an attribute of that name already there is overwritten.
    xmlSetProp(node, XmlName(name), XmlName(value.toUtf8().constData()));
}

xmlNode *NewRow(xmlNode *sheetData, xmlNode *before, int number)
{
    // The row shares sheetData's namespace, so it is serialized as an element of the same
    // vocabulary as its neighbours.
    xmlNode *row = xmlNewDocNode(sheetData->doc, sheetData->ns, XmlName("row"), nullptr);
    SetAttribute(row, "r", QString::number(number));
    if (before)
        xmlAddPrevSibling(before, row);
    else
        xmlAddChild(sheetData, row);
    return row;
}

// The row element numbered number: the one there emptied of its cells, else a new one in order.
xmlNode *ClearedRow(xmlNode *sheetData, int number)
{
    // Relies on the rows standing in ascending order: for number 3 among rows 1, 2 and 5 the loop
    // stops at 5 and puts the new row before it.
    for (xmlNode *row : XmlChildren(sheetData, "row")) {
        const int at = RowNumber(row);
        if (at == number) {
            // XmlChildren returns a list of its own, so freeing a cell does not lose the way to
            // the next one.
            for (xmlNode *cell : XmlChildren(row, "c")) {
                xmlUnlinkNode(cell);
                xmlFreeNode(cell);
            }
            // The spans described the removed cells' columns and need not fit the new ones; the
            // attribute is optional.
            xmlUnsetProp(row, XmlName("spans"));
            return row;
        }
        if (at > number)
            return NewRow(sheetData, row, number);
    }
    return NewRow(sheetData, nullptr, number);
}

void AddCell(xmlNode *row, int column, int number, const TXlsxCell &value, const QString &style)
{
    // An empty value makes no element at all, so the sample row's style is not applied to it
    // either.
    if (value.Kind == TXlsxCell::ckEmpty || (value.Kind == TXlsxCell::ckText && value.Text.isEmpty()))
        return;
    xmlNode *cell = xmlNewChild(row, row->ns, XmlName("c"), nullptr);
    SetAttribute(cell, "r", XlsxColumnLetters(column) + QString::number(number));
    if (!style.isEmpty())
        SetAttribute(cell, "s", style);
    switch (value.Kind) {
    case TXlsxCell::ckNumber:
        // Seventeen significant digits bring back the same double: 0.1 is written as
        // 0.10000000000000001. A cell without a type attribute is a number.
        xmlNewTextChild(cell, row->ns, XmlName("v"), XmlName(QByteArray::number(value.Number, 'g', 17).constData()));
        break;
    case TXlsxCell::ckBoolean:
        SetAttribute(cell, "t", QStringLiteral("b"));
        xmlNewTextChild(cell, row->ns, XmlName("v"), XmlName(value.Boolean ? "1" : "0"));
        break;
    // Error cells land here along with texts and are written as their text.
    default: {
        // Inline strings leave the shared-string part of the template untouched.
        SetAttribute(cell, "t", QStringLiteral("inlineStr"));
        xmlNode *item = xmlNewChild(cell, row->ns, XmlName("is"), nullptr);
        // xmlNewTextChild escapes characters such as & and <, which xmlNewChild would take as
        // markup. Without the preserve mark below, leading and trailing blanks could be dropped on
        // reading.
        xmlNode *text = xmlNewTextChild(item, row->ns, XmlName("t"), XmlName(XlsxEscapeText(value.Text).toUtf8().constData()));
        if (xmlNs *xmlNamespace = xmlSearchNs(row->doc, text, XmlName("xml")))
            xmlSetNsProp(text, xmlNamespace, XmlName("space"), XmlName("preserve"));
        break;
    }
    }
}

[[noreturn]] void RaiseZip(zip_t *archive, const QString &fileName)
{
    const QString reason = archive ? QString::fromUtf8(zip_strerror(archive)) : QString();
    throw EXlsxError(QStringLiteral("Cannot write workbook \"%1\": %2").arg(fileName, reason));
}

// The source refers to bytes without copying them, and libzip reads it only in zip_close, so the
// caller must keep the array alive and unchanged until then.
void ReplaceEntry(zip_t *archive, const QString &fileName, const QString &entry, const QByteArray &bytes)
{
    const zip_int64_t index = zip_name_locate(archive, entry.toUtf8().constData(), 0);
    zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (index < 0 || !source)
        RaiseZip(archive, fileName);
    // A successful replace hands the source over to the archive; after a failed one it still
    // belongs to this function.
    if (zip_file_replace(archive, zip_uint64_t(index), source, 0) != 0) {
        zip_source_free(source);
        RaiseZip(archive, fileName);
    }
}

} // namespace

TXlsxTemplateFiller::TXlsxTemplateFiller(const QString &templateFile, const QString &sheetName)
    : m_reader(std::make_unique<TXlsxReader>(templateFile)), m_templateFile(templateFile)
{
    m_sheetEntry = m_reader->SheetEntry(sheetName);
    if (m_sheetEntry.isEmpty())
        throw EXlsxError(QStringLiteral("Sheet \"%1\" not found in \"%2\"").arg(sheetName, templateFile));
    const QList<TXlsxRow> rows = m_reader->ReadSheet(sheetName);
    if (!rows.isEmpty()) {
        // A header cell that is no text still adds an empty string, so that list positions go on
        // matching columns.
        for (const TXlsxCell &cell : rows.first())
            m_headers << (cell.Kind == TXlsxCell::ckText ? cell.Text : QString());
    }
}

TXlsxTemplateFiller::~TXlsxTemplateFiller() = default;

QByteArray TXlsxTemplateFiller::FilledSheet() const
{
    const TXlsxXmlPart sheet(m_reader->ReadEntry(m_sheetEntry), m_templateFile);
    xmlNode *sheetData = XmlChild(sheet.Root(), "sheetData");
    if (!sheetData)
        throw EXlsxError(QStringLiteral("\"%1\" holds a sheet without data").arg(m_templateFile));
    const QList<xmlNode *> existing = XmlChildren(sheetData, "row");
    // The header is the first row element present, whatever its number; an empty sheet counts as
    // having it in row 1.
    const int headerRow = existing.isEmpty() ? 1 : RowNumber(existing.first());
    int lastRow = headerRow;
    QStringList styles; // the sample row's styles, so that new rows look like it
    for (xmlNode *row : existing) {
        lastRow = std::max(lastRow, RowNumber(row));
        if (RowNumber(row) != headerRow + 1)
            continue;
        for (xmlNode *cell : XmlChildren(row, "c")) {
            int column = 0, ignored = 0;
            if (XlsxParseReference(XmlAttribute(cell, "r"), column, ignored)) {
                // Cells may be missing from the sample row, so the gaps are filled with empty
                // strings to keep the list indexed by column.
                while (styles.size() <= column)
                    styles << QString();
                styles[column] = XmlAttribute(cell, "s");
            }
        }
    }
    int lastColumn = int(m_headers.size()) - 1;
    for (int i = 0; i < m_rows.size(); ++i) {
        // With the header in row 1 and the last used row 10, the added rows get the numbers 2, 11,
        // 12; with nothing under the header, 2, 3, 4.
        const int number = i == 0 ? headerRow + 1 : lastRow + 1;
        lastRow = std::max(lastRow, number);
        xmlNode *row = i == 0 ? ClearedRow(sheetData, number) : NewRow(sheetData, nullptr, number);
        const TXlsxRow &cells = m_rows.at(i);
        for (int column = 0; column < cells.size(); ++column)
            AddCell(row, column, number, cells.at(column), column < styles.size() ? styles.at(column) : QString());
        lastColumn = std::max(lastColumn, int(cells.size()) - 1);
    }
    // Without headers or added cells lastColumn is -1, which the lower bound turns into the first
    // column.
    if (xmlNode *dimension = XmlChild(sheet.Root(), "dimension"))
        SetAttribute(dimension, "ref",
                     QStringLiteral("A1:") + XlsxColumnLetters(std::max(lastColumn, 0)) + QString::number(lastRow));
    return sheet.Serialize();
}

void TXlsxTemplateFiller::WriteInto(const QString &copyFileName, bool asWorkbook) const
{
    // Built before the archive is opened, so a failure here leaves the copy untouched.
    const QByteArray sheet = FilledSheet();
    QByteArray contentTypes;
    const QString contentTypesEntry = QStringLiteral("[Content_Types].xml");
    if (asWorkbook) {
        contentTypes = m_reader->ReadEntry(contentTypesEntry);
        contentTypes.replace("spreadsheetml.template.main+xml", "spreadsheetml.sheet.main+xml");
    }
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(copyFileName).constData(), 0, &error);
    if (!archive)
        RaiseZip(nullptr, copyFileName);
    try {
        ReplaceEntry(archive, copyFileName, m_sheetEntry, sheet);
        if (asWorkbook)
            ReplaceEntry(archive, copyFileName, contentTypesEntry, contentTypes);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    // The package is written only here. A failed close leaves the archive open, so its error text
    // is copied out first and the handle then discarded.
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        throw EXlsxError(QStringLiteral("Cannot write workbook \"%1\": %2").arg(copyFileName, reason));
    }
}
