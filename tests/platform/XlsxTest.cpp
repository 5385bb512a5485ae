/*
 * Exercises writing and reading Excel workbooks and loading a sheet into a dataset. Some tests
 * send cells through the writer and back through the reader; others build packages by hand with
 * WritePackage, to control the exact XML the reader meets. The constant parts for relationships,
 * styles and strings are shared between tests: a cell's s attribute is a zero-based index into the
 * cellXfs of Styles, and the value of a t="s" cell is an index into the string table, so
 * reordering either changes what several tests expect. Refused input is checked by its full
 * message.
 */
#include "ClientDataSet.h"
#include "DateUtils.h"
#include "TestSupport.h"
#include "XlsxReader.h"
#include "XlsxSheetLoader.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <zip.h>

namespace {

struct TEntry
{
    const char *Name;
    QByteArray Data;
};

// A stored (uncompressed) package of the entries.
void WritePackage(const QString &fileName, const std::vector<TEntry> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE empties a package that already exists, so a second one written under the same
    // name, as SheetFile does, keeps no entries of the first.
    zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT leaves only this function, not the calling test, which goes on to its own
    // checks. It also requires the function to return void.
    ASSERT_NE(archive, nullptr);
    for (const TEntry &entry : entries) {
        // The final 0 leaves the bytes in the ownership of the entry. libzip reads them only in
        // zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, entry.Data.constData(), zip_uint64_t(entry.Data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.Name, source, 0);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The target is relative to the xl folder and so means xl/worksheets/sheet1.xml. The sheet
// elements of the workbooks below point here through r:id="rId1".
const QByteArray Rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
const QByteArray Workbook1904 =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<workbookPr date1904=\"1\"/><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Cell style 0 is general, 1 a day/month/year date, 2 a number with a quoted letter d before it,
// and 3 the built-in date and time format 22. Style 2 is there because a search for date letters
// that ignored the quotes would take it for a date.
const QByteArray Styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
                          "<numFmt numFmtId=\"165\" formatCode=\"&quot;d&quot;0.00\"/></numFmts>"
                          "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"22\"/></cellXfs>"
                          "</styleSheet>";
// String 0 is a single text. String 1 is split into two formatted runs, which the reader has to
// join into "rich".
const QByteArray Strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<si><t>plain</t></si><si><r><t>ri</t></r><r><t>ch</t></r></si></sst>";

} // namespace

TEST(Xlsx, ColumnLettersAndReferences)
{
    // Columns count from 0, and the letters have no zero digit: Z at 25 is followed by AA at 26.
    // XFD is 24 * 676 + 6 * 26 + 4 = 16384, hence index 16383.
    EXPECT_EQ(XlsxColumnLetters(0), QStringLiteral("A"));
    EXPECT_EQ(XlsxColumnLetters(25), QStringLiteral("Z"));
    EXPECT_EQ(XlsxColumnLetters(26), QStringLiteral("AA"));
    EXPECT_EQ(XlsxColumnLetters(16383), QStringLiteral("XFD"));
    int column = -1, row = -1;
    // AB is 1 * 26 + 2 = 28, so index 27; row 12 becomes index 11.
    EXPECT_TRUE(XlsxParseReference(QStringLiteral("AB12"), column, row));
    EXPECT_EQ(column, 27);
    EXPECT_EQ(row, 11);
    // In order: no letters, row zero, four letters, the column after XFD, the row after 1048576,
    // and no row number.
    for (const char *bad : {"12", "A0", "ABCD1", "XFE1", "A1048577", "A"})
        EXPECT_FALSE(XlsxParseReference(QString::fromUtf8(bad), column, row)) << bad;
}

TEST(Xlsx, WrittenCellsReadBackTyped)
{
    TTestFolder folder;
    const QString file = folder.File(QStringLiteral("w.xlsx"));
    {
        // The inner scope destroys the writer before the reader opens the file.
        TXlsxWriter writer(file, QStringLiteral("Foglio1"));
        writer.WriteRow(0, {TXlsxCell::FromText(QStringLiteral("A")), TXlsxCell::FromText(QStringLiteral("B"))});
        // The second argument is the number format: 4 reads back as a plain number, 22 as a date.
        // The default cell between them keeps its place, so the row still has five cells.
        writer.WriteRow(1, {TXlsxCell::FromNumber(1.5, 4), TXlsxCell::FromBoolean(true), TXlsxCell(),
                            TXlsxCell::FromNumber(45356.25, 22), TXlsxCell::FromText(QString::fromUtf8("è <&>"))});
        writer.Commit();
    }
    TXlsxReader reader(file);
    // The sheet was written as "Foglio1": names are matched without regard to case.
    const QList<TXlsxRow> rows = reader.ReadSheet(QStringLiteral("foglio1"));
    ASSERT_EQ(rows.size(), 2);
    const TXlsxRow &row = rows.at(1);
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row.at(0).Number, 1.5);
    EXPECT_FALSE(row.at(0).IsDate);
    EXPECT_TRUE(row.at(1).Boolean);
    EXPECT_EQ(row.at(2).Kind, TXlsxCell::ckEmpty);
    EXPECT_TRUE(row.at(3).IsDate);
    EXPECT_EQ(row.at(3).Number, 45356.25);
    EXPECT_EQ(row.at(4).Text, QString::fromUtf8("è <&>"));
}

// What another program writes: escapes of the characters XML cannot carry (and of a
// literal "_x"), and serials of the 1900 system, which counts a 29 February 1900.
TEST(Xlsx, ReaderDecodesEscapesAndEarlySerials)
{
    TTestFolder folder;
    const QString file = folder.File(QStringLiteral("e.xlsx"));
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<si><t>a_x000D_b_x0001_c</t></si><si><t>_x005F_x0041_ _x00e8_ _x12_</t></si></sst>";
    const QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>x_x0009_y</t></is></c>"
        "<c r=\"D1\" s=\"1\"><v>59</v></c><c r=\"E1\" s=\"1\"><v>61</v></c><c r=\"F1\" s=\"3\"><v>0.25</v></c>"
        "<c r=\"G1\" s=\"1\"><v>1</v></c></row></sheetData></worksheet>";
    WritePackage(file, {{"xl/_rels/workbook.xml.rels", Rels}, {"xl/workbook.xml", workbook},
                        {"xl/styles.xml", Styles}, {"xl/sharedStrings.xml", strings}, {"xl/worksheets/sheet1.xml", sheet}});
    // If no row were read, value(0) would give an empty row, and the size check below would fail
    // instead of an index going out of range.
    const TXlsxRow row = TXlsxReader(file).ReadSheet(QStringLiteral("Data")).value(0);
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(row.at(0).Text, QStringLiteral("a\rb\u0001c"));
    // _x005F_ gives the underscore and decoding goes on behind it, so the x0041_ that follows
    // stays text. Lower-case hex digits decode as well, while _x12_ is kept as it stands because
    // an escape has four digits.
    EXPECT_EQ(row.at(1).Text, QString::fromUtf8("_x0041_ \u00e8 _x12_"));
    EXPECT_EQ(row.at(2).Text, QStringLiteral("x\ty"));
    // EncodeDate counts real days, and 1 March 1900 is day 61 in both counts. Serials before the
    // 29 February that never was are therefore one short: 59 has to become 60, and 1 has to become
    // 2, while 61 stays. A value below 1 holds no day and is not shifted.
    EXPECT_EQ(row.at(3).Number, EncodeDate(1900, 2, 28).Value);
    EXPECT_EQ(row.at(4).Number, EncodeDate(1900, 3, 1).Value);
    EXPECT_EQ(row.at(5).Number, 0.25); // a time alone
    EXPECT_EQ(row.at(6).Number, EncodeDate(1900, 1, 1).Value);
}

TEST(Xlsx, WrittenTextsEscapeWhatXmlCannotCarry)
{
    TTestFolder folder;
    const QString file = folder.File(QStringLiteral("t.xlsx"));
    // Characters that XML forbids or alters, a text that looks like an escape, two that only
    // resemble one (five digits, no digits), and a control character next to a tab and a line
    // feed.
    const QString texts[] = {QStringLiteral("a\rb\u0001c"), QStringLiteral("_x0041_"), QStringLiteral("_X00411_ _x_"),
                             QStringLiteral("\u001f\t\n")};
    {
        TXlsxWriter writer(file, QStringLiteral("S"));
        for (int r = 0; r < 4; ++r)
            writer.WriteRow(r, {TXlsxCell::FromText(texts[r])});
        writer.Commit();
    }
    const QList<TXlsxRow> rows = TXlsxReader(file).ReadSheet(QStringLiteral("S"));
    ASSERT_EQ(rows.size(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows.at(r).value(0).Text, texts[r]) << r;
    // The underscore that opens the look-alike becomes _x005F_, so that a reader gives the text
    // back instead of decoding it to "A"; the carriage return becomes _x000D_.
    EXPECT_EQ(XlsxEscapeText(QStringLiteral("_x0041_\r")), QStringLiteral("_x005F_x0041__x000D_"));
}

TEST(Xlsx, UnfinishedWorkbookLeavesNoFile)
{
    TTestFolder folder;
    {
        // Commit is not called, so the destructor has to discard the workbook. The listing below
        // includes hidden files, which also catches a temporary file left under a dot name.
        TXlsxWriter writer(folder.File(QStringLiteral("gone.xlsx")), QStringLiteral("S"));
        writer.WriteRow(0, {TXlsxCell::FromNumber(1)});
    }
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Xlsx, ReaderKnowsSharedStringsDateStylesAnd1904)
{
    TTestFolder folder;
    const QString file = folder.File(QStringLiteral("r.xlsx"));
    // Cell B1 and row 2 are absent, and G3 has a formula without a stored result. The reader fills
    // such gaps with empty cells and an empty row, so that list positions still match the sheet's
    // columns and rows.
    const QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>0</v></c><c r=\"B3\" s=\"2\"><v>2</v></c><c r=\"C3\" s=\"3\"><v>1.5</v></c>"
        "<c r=\"D3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"E3\" t=\"str\"><f>A1</f><v>calc</v></c>"
        "<c r=\"F3\" t=\"inlineStr\"><is><t>in</t></is></c><c r=\"G3\"><f>1+1</f></c></row></sheetData></worksheet>";
    WritePackage(file, {{"xl/_rels/workbook.xml.rels", Rels}, {"xl/workbook.xml", Workbook1904},
                        {"xl/styles.xml", Styles}, {"xl/sharedStrings.xml", Strings}, {"xl/worksheets/sheet1.xml", sheet}});
    TXlsxReader reader(file);
    EXPECT_TRUE(reader.Date1904());
    const QList<TXlsxRow> rows = reader.ReadSheet(QStringLiteral("Data"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).at(0).Text, QStringLiteral("plain"));
    EXPECT_EQ(rows.at(0).at(1).Kind, TXlsxCell::ckEmpty);
    EXPECT_EQ(rows.at(0).at(2).Text, QStringLiteral("rich"));
    EXPECT_TRUE(rows.at(1).isEmpty());
    const TXlsxRow &row = rows.at(2);
    EXPECT_TRUE(row.at(0).IsDate);
    EXPECT_EQ(row.at(0).Number, 1462); // 1 January 1904 in the 1900 day count
    EXPECT_FALSE(row.at(1).IsDate);    // a quoted "d" is no date letter
    EXPECT_TRUE(row.at(2).IsDate);
    EXPECT_EQ(row.at(3).Kind, TXlsxCell::ckError);
    EXPECT_EQ(row.at(4).Text, QStringLiteral("calc"));
    EXPECT_EQ(row.at(5).Text, QStringLiteral("in"));
    EXPECT_EQ(row.at(6).Kind, TXlsxCell::ckEmpty);
    EXPECT_EQ(ErrorMessageOf([&] { reader.ReadSheet(QStringLiteral("Foglio1")); }),
              QStringLiteral("Sheet \"Foglio1\" not found in \"%1\"").arg(file));
}

TEST(Xlsx, UnsafeOrBrokenPackagesAreRefused)
{
    TTestFolder folder;
    const QString notZip = folder.Write(QStringLiteral("text.xlsx"), "just text");
    EXPECT_EQ(ErrorMessageOf([&] { TXlsxReader reader(notZip); }),
              QStringLiteral("\"%1\" is not an Excel workbook").arg(notZip));

    const QString entity = folder.File(QStringLiteral("entity.xlsx"));
    // The declaration alone makes the constructor raise. TXmlDocument differs: it loads such a
    // document and leaves the external entity unexpanded.
    WritePackage(entity, {{"xl/_rels/workbook.xml.rels", Rels},
                          {"xl/workbook.xml", "<!DOCTYPE w [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><workbook>&e;</workbook>"}});
    EXPECT_EQ(ErrorMessageOf([&] { TXlsxReader reader(entity); }),
              QStringLiteral("\"%1\" holds a part with a document type declaration").arg(entity));

    // An entry that declares more than the limit is refused before a byte is read.
    const QString huge = folder.File(QStringLiteral("huge.xlsx"));
    WritePackage(huge, {{"xl/_rels/workbook.xml.rels", Rels}, {"xl/workbook.xml", Workbook1904}});
    QFile package(huge);
    ASSERT_TRUE(package.open(QIODevice::ReadWrite));
    QByteArray bytes = package.readAll();
    // The last central directory record belongs to xl/workbook.xml, the second entry written. Its
    // uncompressed size lies 24 bytes in, low byte first: 300 MiB is 0x12C00000, written as 00 00
    // C0 12. The entry's real data is left as it was.
    const qsizetype central = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    const quint32 declared = 300u * 1024 * 1024;
    for (int i = 0; i < 4; ++i)
        bytes[central + 24 + i] = char((declared >> (8 * i)) & 0xFF);
    package.seek(0);
    package.write(bytes);
    package.close();
    EXPECT_EQ(ErrorMessageOf([&] { TXlsxReader reader(huge); }),
              QStringLiteral("Part \"xl/workbook.xml\" of \"%1\" is too large").arg(huge));
}

TEST(XlsxSheetLoader, ColumnsAreTypedByWhatTheirCellsHold)
{
    TTestFolder folder;
    const QString file = folder.File(QStringLiteral("load.xlsx"));
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // B1 is absent and C1 repeats "Num" in another case, so both columns are named by their
    // position, F2 and F3. Row 3 is empty and gives no record, which leaves two.
    const QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Num</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>num</t></is></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>Flag</t></is></c><c r=\"E1\" t=\"s\"><v>0</v></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>Mixed</t></is></c><c r=\"G1\" t=\"inlineStr\"><is><t>Calc</t></is></c>"
        "<c r=\"H1\" t=\"inlineStr\"><is><t>Err</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1.5</v></c><c r=\"C2\"><v>2</v></c><c r=\"D2\" t=\"b\"><v>1</v></c>"
        "<c r=\"E2\" s=\"1\"><v>45356</v></c><c r=\"F2\" t=\"inlineStr\"><is><t>x</t></is></c>"
        "<c r=\"G2\"><f>A2*2</f><v>3</v></c><c r=\"H2\" t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"3\"/>"
        "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c r=\"D4\" t=\"b\"><v>0</v></c><c r=\"E4\" s=\"1\"><v>45357.5</v></c>"
        "<c r=\"F4\"><v>42</v></c><c r=\"G4\"><f>C4+1</f><v>4</v></c><c r=\"H4\" t=\"e\"><v>#REF!</v></c></row>"
        "</sheetData></worksheet>";
    WritePackage(file, {{"xl/_rels/workbook.xml.rels", Rels}, {"xl/workbook.xml", workbook},
                        {"xl/styles.xml", Styles}, {"xl/sharedStrings.xml", Strings}, {"xl/worksheets/sheet1.xml", sheet}});
    TClientDataSet data;
    LoadXlsxSheet(file, QStringLiteral("Foglio1"), data);
    // A formula counts by its stored result, so Calc is a float. Mixed holds a text and a number
    // and falls back to text. F2 has no cells and Err only error values, which load as null; both
    // become text columns too.
    struct Column { const char *Name; TFieldType Type; };
    const Column columns[] = {{"Num", ftFloat},  {"F2", ftWideString}, {"F3", ftFloat},      {"Flag", ftBoolean},
                              {"plain", ftDateTime}, {"Mixed", ftWideString}, {"Calc", ftFloat}, {"Err", ftWideString}};
    ASSERT_EQ(data.FieldCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(data.Fields()[i]->FieldName(), QString::fromUtf8(columns[i].Name));
        EXPECT_EQ(data.Fields()[i]->DataType(), columns[i].Type) << columns[i].Name;
    }
    ASSERT_EQ(data.RecordCount(), 2);
    data.First();
    EXPECT_EQ(data.Fields()[0]->AsFloat(), 1.5);
    EXPECT_TRUE(data.Fields()[1]->IsNull());
    EXPECT_TRUE(data.Fields()[3]->AsBoolean());
    EXPECT_EQ(data.Fields()[4]->AsDateTime().Value, EncodeDate(2024, 3, 5).Value);
    EXPECT_EQ(data.Fields()[5]->AsString(), QStringLiteral("x"));
    EXPECT_EQ(data.Fields()[6]->AsFloat(), 3);
    EXPECT_TRUE(data.Fields()[7]->IsNull());
    data.Next();
    EXPECT_TRUE(data.Fields()[0]->IsNull());
    EXPECT_EQ(data.Fields()[2]->AsFloat(), 3);
    EXPECT_FALSE(data.Fields()[3]->AsBoolean());
    // Serial 45357 is 6 March 2024, and the half day makes it noon.
    EXPECT_EQ(data.Fields()[4]->AsDateTime().Value, EncodeDateTime(2024, 3, 6, 12, 0, 0, 0).Value);
    EXPECT_EQ(data.Fields()[5]->AsString(), QStringLiteral("42"));
    EXPECT_EQ(data.Fields()[6]->AsFloat(), 4);

    // A missing sheet is reported before the dataset is touched.
    EXPECT_EQ(ErrorMessageOf([&] { LoadXlsxSheet(file, QStringLiteral("Nope"), data); }),
              QStringLiteral("Sheet \"Nope\" not found in \"%1\"").arg(file));
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.RecordCount(), 2);
}

namespace {

const QByteArray SheetWorkbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                 "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// A workbook of one sheet "S" holding the row elements.
QString SheetFile(TTestFolder &folder, const QByteArray &rows)
{
    // The name is fixed, so a second call in the same folder replaces the first workbook. The
    // package has no styles or shared strings, which the reader must accept.
    const QString file = folder.File(QStringLiteral("sheet.xlsx"));
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                             + rows + "</sheetData></worksheet>";
    WritePackage(file, {{"xl/_rels/workbook.xml.rels", Rels}, {"xl/workbook.xml", SheetWorkbook},
                        {"xl/worksheets/sheet1.xml", sheet}});
    return file;
}

// Gives rows 1 to rowCount, each with a single cell whose value is its row number. With a far
// column, little XML describes a very wide grid.
QByteArray RowsWithOneCellAt(const char *column, int rowCount)
{
    QByteArray rows;
    for (int row = 1; row <= rowCount; ++row)
        rows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"" + column + QByteArray::number(row) + "\"><v>"
                + QByteArray::number(row) + "</v></c></row>";
    return rows;
}

} // namespace

TEST(XlsxSheetLoader, AHeaderCellAtTheLastColumnGivesEveryField)
{
    TTestFolder folder;
    // XFD2 comes before B2, so the values land in the right fields only if cells are placed by
    // their reference and not by their order.
    const QString file = SheetFile(folder, "<row r=\"1\"><c r=\"XFD1\" t=\"inlineStr\"><is><t>Last</t></is></c></row>"
                                           "<row r=\"2\"><c r=\"XFD2\"><v>7</v></c><c r=\"B2\" t=\"b\"><v>1</v></c></row>");
    TClientDataSet data;
    LoadXlsxSheet(file, QStringLiteral("S"), data);
    ASSERT_EQ(data.FieldCount(), 16384);
    EXPECT_EQ(data.Fields()[0]->FieldName(), QStringLiteral("F1"));
    EXPECT_EQ(data.Fields()[16383]->FieldName(), QStringLiteral("Last"));
    EXPECT_EQ(data.FieldByName(QStringLiteral("last")), data.Fields()[16383]);
    ASSERT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(data.Fields()[16383]->AsFloat(), 7);
    EXPECT_TRUE(data.Fields()[1]->AsBoolean());
    EXPECT_TRUE(data.Fields()[2]->IsNull());
}

TEST(XlsxSheetLoader, ASheetBeyondTheCellLimitIsRefusedNamingTheCell)
{
    TTestFolder folder;
    // The file holds 3000 cells, but the grid they span has 3000 * 16384 = 49152000 places.
    const QString file = SheetFile(folder, RowsWithOneCellAt("XFD", 3000));
    TClientDataSet data;
    // 256 records of 16,384 fields reach the limit: the next record's row passes it.
    EXPECT_EQ(ErrorMessageOf([&] { LoadXlsxSheet(file, QStringLiteral("S"), data); }),
              QStringLiteral("A sheet of \"%1\" is too large: cell XFD258 takes it beyond 4194304 cells").arg(file));
    EXPECT_FALSE(data.Active());
    // ReadSheet counts the first row as well: rows 1 to 256 fill 256 * 16384 = 4194304 places, so
    // it stops at row 257. The loader sets the header row apart and stops one row later.
    EXPECT_EQ(ErrorMessageOf([&] { TXlsxReader(file).ReadSheet(QStringLiteral("S")); }),
              QStringLiteral("A sheet of \"%1\" is too large: cell XFD257 takes it beyond 4194304 cells").arg(file));
    // ReadSheetCells returns only the cells present, so the gaps do not count towards the limit.
    EXPECT_EQ(TXlsxReader(file).ReadSheetCells(QStringLiteral("S")).Cells.size(), 3000u);
}

TEST(Xlsx, CellsOutOfOrderReadInPlaceAndTheLastOfAPlaceWins)
{
    TTestFolder folder;
    // Row 3 appears twice, and before row 1. B3 is first 1 and then 4, while A3 from the first
    // appearance must survive the second.
    const QString file = SheetFile(folder, "<row r=\"3\"><c r=\"B3\"><v>1</v></c><c r=\"A3\"><v>2</v></c></row>"
                                           "<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>"
                                           "<row r=\"3\"><c r=\"B3\"><v>4</v></c></row>");
    const QList<TXlsxRow> rows = TXlsxReader(file).ReadSheet(QStringLiteral("S"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).at(0).Number, 3);
    EXPECT_TRUE(rows.at(1).isEmpty());
    ASSERT_EQ(rows.at(2).size(), 2);
    EXPECT_EQ(rows.at(2).at(0).Number, 2);
    EXPECT_EQ(rows.at(2).at(1).Number, 4);
    // A cell without a reference takes the column after its predecessor, and after XFD there is
    // none.
    const QString beyond = SheetFile(folder, "<row r=\"1\"><c r=\"XFD1\"/><c/></row>");
    EXPECT_EQ(ErrorMessageOf([&] { TXlsxReader(beyond).ReadSheet(QStringLiteral("S")); }),
              QStringLiteral("A cell of row 1 of \"%1\" lies beyond column XFD").arg(beyond));
}
