/*
 * Opens the workbook as a zip archive and turns its XML parts into cells. The constructor reads
 * the workbook-wide tables (sheet entries, shared strings, date styles) into TState, while a sheet
 * is parsed anew on each call. ReadEntry supplies the bytes of the parts, and XmlCellValue
 * receives the reader itself while a sheet is parsed, so the tables must be complete by then.
 * ReadSheetCellsXml produces the sparse, ordered cells; ReadSheetXml builds on it and lays them
 * out as padded rows.
 */
#include "XlsxReader.h"
#include "XlsxXml.h"

#include <QFile>
#include <QHash>

#include <algorithm>

#include <zip.h>

namespace {

// Built-in number formats that show dates or times.
constexpr int DateFormatIds[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                 45, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 58};

bool IsBuiltInDateFormat(int id)
{
    for (const int candidate : DateFormatIds) {
        if (candidate == id)
            return true;
    }
    return false;
}

// A custom format shows a date when it holds a date or time letter outside quotes,
// brackets and escapes.
bool IsDateFormatCode(const QString &code)
{
    bool quoted = false;
    bool bracket = false;
    // The character after a backslash or underscore is skipped, as it is literal or only a width.
    // "[Red]0.0" is no date although the bracket holds a "d", while "yyyy-mm" is decided at its
    // first letter.
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == QLatin1Char('['))
            bracket = true;
        else if (ch == QLatin1Char(']'))
            bracket = false;
        else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_'))
            ++i;
        else if (!bracket && QStringLiteral("dmyhsDMYHS").contains(ch))
            return true;
    }
    return false;
}

// "worksheets/sheet1.xml" from the workbook's folder, or a path from the package root.
QString ResolveTarget(const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    // Each pass removes one folder together with the "../" after it: in "xl/../custom/a.xml" at is
    // 2 and start is -1, so six characters go and "custom/a.xml" is left.
    while (path.contains(QStringLiteral("/../"))) {
        const int at = path.indexOf(QStringLiteral("/../"));
        const int start = path.lastIndexOf(QLatin1Char('/'), at - 1);
        path.remove(start + 1, at + 4 - start - 1);
    }
    return path;
}

// Orders the cells of a document that names its rows or cells out of order; of two cells
// at one place the later one stays, as it overwrote the earlier when read.
void SortCells(std::vector<TXlsxPlacedCell> &cells)
{
    // The sort must be stable: cells of one place then stand side by side in document order, and
    // the loop below lets the last of them win.
    std::stable_sort(cells.begin(), cells.end(), [](const TXlsxPlacedCell &a, const TXlsxPlacedCell &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    });
    std::vector<TXlsxPlacedCell> unique;
    unique.reserve(cells.size());
    for (TXlsxPlacedCell &cell : cells) {
        if (!unique.empty() && unique.back().Row == cell.Row && unique.back().Column == cell.Column)
            unique.back() = std::move(cell);
        else
            unique.push_back(std::move(cell));
    }
    cells = std::move(unique);
}

} // namespace

struct TXlsxReader::TState
{
    QString FileName;
    zip_t *Archive = nullptr;
    QStringList SheetNames;
    // Sheet name to package path; the path is empty when the sheet's relationship has no target.
    QHash<QString, QString> SheetEntries;
    QStringList SharedStrings;
    // Indexed by the position of the format in cellXfs, which is what IsDateStyle is asked for.
    QList<bool> DateStyles;
    bool Date1904 = false;

    ~TState()
    {
        // Discarding closes the archive without writing. It also happens when the constructor
        // throws after opening, because m_state is a complete member by then.
        if (Archive)
            zip_discard(Archive);
    }
};

TXlsxReader::TXlsxReader(const QString &fileName) : m_state(std::make_unique<TState>())
{
    // Set before anything is read, since the errors of ReadEntry name the file.
    m_state->FileName = fileName;
    int error = 0;
    m_state->Archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!m_state->Archive)
        throw EXlsxError(QStringLiteral("\"%1\" is not an Excel workbook").arg(fileName));

    // The relationships come first because a sheet element carries just a relationship id, which
    // this map turns into a path such as "xl/worksheets/sheet1.xml".
    QHash<QString, QString> targets;
    const TXlsxXmlPart rels(ReadEntry(QStringLiteral("xl/_rels/workbook.xml.rels")), fileName);
    for (xmlNode *rel : XmlChildren(rels.Root(), "Relationship"))
        targets.insert(XmlAttribute(rel, "Id"), ResolveTarget(XmlAttribute(rel, "Target")));

    const TXlsxXmlPart workbook(ReadEntry(QStringLiteral("xl/workbook.xml")), fileName);
    if (xmlNode *properties = XmlChild(workbook.Root(), "workbookPr")) {
        const QString flag = XmlAttribute(properties, "date1904");
        m_state->Date1904 = flag == QStringLiteral("1") || flag == QStringLiteral("true");
    }
    for (xmlNode *sheet : XmlChildren(XmlChild(workbook.Root(), "sheets"), "sheet")) {
        const QString name = XmlAttribute(sheet, "name");
        m_state->SheetNames << name;
        m_state->SheetEntries.insert(name, targets.value(XmlRelationshipId(sheet)));
    }

    // The shared strings and the styles are optional parts; without this test ReadEntry would
    // raise for a workbook that lacks them.
    if (zip_name_locate(m_state->Archive, "xl/sharedStrings.xml", 0) >= 0) {
        const TXlsxXmlPart strings(ReadEntry(QStringLiteral("xl/sharedStrings.xml")), fileName);
        // Document order is kept, as SharedString finds a text by its position.
        for (xmlNode *item : XmlChildren(strings.Root(), "si"))
            m_state->SharedStrings << XmlStringItemText(item);
    }
    if (zip_name_locate(m_state->Archive, "xl/styles.xml", 0) >= 0) {
        const TXlsxXmlPart styles(ReadEntry(QStringLiteral("xl/styles.xml")), fileName);
        QHash<int, bool> customDates;
        for (xmlNode *format : XmlChildren(XmlChild(styles.Root(), "numFmts"), "numFmt"))
            customDates.insert(XmlAttribute(format, "numFmtId").toInt(), IsDateFormatCode(XmlAttribute(format, "formatCode")));
        for (xmlNode *xf : XmlChildren(XmlChild(styles.Root(), "cellXfs"), "xf")) {
            const int id = XmlAttribute(xf, "numFmtId").toInt();
            // A format defined in the workbook outranks the built-in table: if it defines id 14 as
            // "0.00", cells of that style are numbers. One entry is added per xf, dates or not, so
            // that positions match the style indexes.
            m_state->DateStyles << (customDates.contains(id) ? customDates.value(id) : IsBuiltInDateFormat(id));
        }
    }
}

// Defined here because the unique_ptr needs the complete TState to delete it.
TXlsxReader::~TXlsxReader() = default;

QStringList TXlsxReader::SheetNames() const
{
    return m_state->SheetNames;
}

bool TXlsxReader::HasSheet(const QString &sheetName) const
{
    return !SheetEntry(sheetName).isEmpty();
}

bool TXlsxReader::Date1904() const
{
    return m_state->Date1904;
}

QString TXlsxReader::SheetEntry(const QString &sheetName) const
{
    if (m_state->SheetEntries.contains(sheetName))
        return m_state->SheetEntries.value(sheetName);
    // When no name matches exactly, the first in workbook order that differs only in case is
    // taken.
    for (const QString &name : m_state->SheetNames) {
        if (name.compare(sheetName, Qt::CaseInsensitive) == 0)
            return m_state->SheetEntries.value(name);
    }
    return QString();
}

QStringList TXlsxReader::EntryNames() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_state->Archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(m_state->Archive, zip_uint64_t(i), 0));
    return names;
}

QByteArray TXlsxReader::ReadEntry(const QString &entryName) const
{
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_name_locate(m_state->Archive, name.constData(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_state->Archive, zip_uint64_t(index), 0, &stat) != 0)
        throw EXlsxError(QStringLiteral("\"%1\" has no part \"%2\"").arg(m_state->FileName, entryName));
    // The size is the declared unpacked one, and it decides the allocation below, so an entry
    // without a known size is refused too.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(MaxEntrySize))
        throw EXlsxError(QStringLiteral("Part \"%1\" of \"%2\" is too large").arg(entryName, m_state->FileName));
    zip_file_t *file = zip_fopen_index(m_state->Archive, zip_uint64_t(index), 0);
    if (!file)
        throw EXlsxError(QStringLiteral("Cannot read part \"%1\" of \"%2\"").arg(entryName, m_state->FileName));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    // The buffer was not initialised, so a short read must raise rather than return bytes that
    // were never filled. The entry is already closed at this point.
    if (read < 0 || zip_uint64_t(read) != stat.size)
        throw EXlsxError(QStringLiteral("Cannot read part \"%1\" of \"%2\"").arg(entryName, m_state->FileName));
    return bytes;
}

QString TXlsxReader::SharedString(int index) const
{
    return index >= 0 && index < m_state->SharedStrings.size() ? m_state->SharedStrings.at(index) : QString();
}

bool TXlsxReader::IsDateStyle(int styleIndex) const
{
    return styleIndex >= 0 && styleIndex < m_state->DateStyles.size() && m_state->DateStyles.at(styleIndex);
}

QString TXlsxReader::CheckedSheetEntry(const QString &sheetName) const
{
    const QString entry = SheetEntry(sheetName);
    // An unknown sheet and one whose relationship leads nowhere both end here.
    if (entry.isEmpty())
        throw EXlsxError(QStringLiteral("Sheet \"%1\" not found in \"%2\"").arg(sheetName, m_state->FileName));
    return entry;
}

QList<TXlsxRow> TXlsxReader::ReadSheet(const QString &sheetName) const
{
    return ReadSheetXml(ReadEntry(CheckedSheetEntry(sheetName)));
}

QList<TXlsxRow> TXlsxReader::ReadSheetXml(const QByteArray &xml) const
{
    const TXlsxSheetCells sheet = ReadSheetCellsXml(xml);
    // Relies on the cells being ordered by row: a cell is the last of its row when the next one
    // names another row or there is none.
    const auto lastOfRow = [&sheet](size_t i) {
        return i + 1 == sheet.Cells.size() || sheet.Cells[i + 1].Row != sheet.Cells[i].Row;
    };
    // Each row is as long as its last cell: the whole padding is counted before any row is
    // made, so that a small file of far cells is refused before it takes any memory.
    qint64 spanned = 0;
    for (size_t i = 0; i < sheet.Cells.size(); ++i) {
        if (!lastOfRow(i))
            continue;
        const TXlsxPlacedCell &placed = sheet.Cells[i];
        // 256 rows that each end at column XFD span 256 * 16384 = 4194304 cells, exactly the
        // limit; the 257th such row is refused.
        spanned += placed.Column + 1;
        if (spanned > XlsxMaxSheetCells)
            XlsxSheetTooLarge(m_state->FileName, placed.Column, placed.Row);
    }
    // RowCount includes rows without cells, so these stay as empty lists and indexes match the
    // sheet's rows.
    QList<TXlsxRow> rows(sheet.RowCount);
    for (size_t i = 0; i < sheet.Cells.size(); ++i) {
        if (lastOfRow(i))
            rows[sheet.Cells[i].Row].resize(sheet.Cells[i].Column + 1);
    }
    // Places the document does not name keep the default cell, which is ckEmpty.
    for (const TXlsxPlacedCell &placed : sheet.Cells)
        rows[placed.Row][placed.Column] = placed.Cell;
    return rows;
}

TXlsxSheetCells TXlsxReader::ReadSheetCells(const QString &sheetName) const
{
    return ReadSheetCellsXml(ReadEntry(CheckedSheetEntry(sheetName)));
}

TXlsxSheetCells TXlsxReader::ReadSheetCellsXml(const QByteArray &xml) const
{
    const TXlsxXmlPart document(xml, m_state->FileName);
    TXlsxSheetCells sheet;
    int nextRow = 0;
    bool ordered = true;
    for (xmlNode *rowNode : XmlChildren(XmlChild(document.Root(), "sheetData"), "row")) {
        bool ok = false;
        const int rowNumber = XmlAttribute(rowNode, "r").toInt(&ok);
        // A row without a usable number follows the one before it: after row 5 (index 4) it gets
        // index 5.
        const int rowIndex = ok && rowNumber >= 1 ? rowNumber - 1 : nextRow;
        if (rowIndex >= 1048576)
            throw EXlsxError(QStringLiteral("Row %1 of \"%2\" is out of range").arg(rowNumber).arg(m_state->FileName));
        // Counted before the cells are read, so that a row without any still extends the sheet.
        sheet.RowCount = std::max(sheet.RowCount, rowIndex + 1);
        int nextColumn = 0;
        for (xmlNode *cellNode : XmlChildren(rowNode, "c")) {
            // Starts as the place after the previous cell and stays so when the cell has no
            // reference. The row within a reference is ignored: "B7" inside row 3 is stored at row
            // 2, column 1.
            int column = nextColumn;
            int ignoredRow = 0;
            const QString reference = XmlAttribute(cellNode, "r");
            if (!reference.isEmpty() && !XlsxParseReference(reference, column, ignoredRow))
                throw EXlsxError(QStringLiteral("Bad cell reference \"%1\" in \"%2\"").arg(reference, m_state->FileName));
            // A parsed reference cannot get this far; the test catches cells without one that
            // follow a cell at XFD.
            if (column >= XlsxMaxColumns)
                throw EXlsxError(QStringLiteral("A cell of row %1 of \"%2\" lies beyond column XFD")
                                     .arg(rowIndex + 1)
                                     .arg(m_state->FileName));
            nextColumn = column + 1;
            if (!sheet.Cells.empty()) {
                const TXlsxPlacedCell &last = sheet.Cells.back();
                // The comparison is strict, so a repeated place also clears the flag and reaches
                // SortCells, which drops the earlier cell.
                ordered = ordered && (last.Row < rowIndex || (last.Row == rowIndex && last.Column < column));
            }
            sheet.Cells.push_back({rowIndex, column, XmlCellValue(cellNode, *this)});
        }
        nextRow = rowIndex + 1;
    }
    // Callers depend on ascending, unique places; a document already in order skips the cost of
    // sorting.
    if (!ordered)
        SortCells(sheet.Cells);
    return sheet;
}
