/*
 * Workbooks are written to a test folder, read through TZBDataSetFromExcel into an in-memory
 * dataset, and compared with what went in. Round-trip tests let TZBDatasetToExcel write the file
 * from one dataset and import it into a second one. Tests of headers, errors and refused values
 * build their sheet cell by cell with TXlsxWriter. In both cases the destination is set on the
 * importer before ImportFile, and the checks then read the destination's records or the text of
 * the error raised.
 */
#include "ExchangeTestSupport.h"

#include "DateUtils.h"
#include "Variants.h"
#include "XlsxWriter.h"
#include "ZBExportExcel.h"
#include "ZBImportExcel.h"

class ZBImportExcelTest : public ExchangeTest
{
protected:
    // A workbook of one sheet "Foglio1" with the rows, the first one the header.
    QString Workbook(const char *name, const QList<TXlsxRow> &rows)
    {
        const QString file = m_folder.File(QString::fromUtf8(name));
        TXlsxWriter writer(file, QStringLiteral("Foglio1"));
        for (int r = 0; r < rows.size(); ++r)
            writer.WriteRow(r, rows.at(r));
        // Commit comes before the path is returned, so a caller can import the file at once.
        writer.Commit();
        return file;
    }

    static TXlsxCell Text(const char *text) { return TXlsxCell::FromText(QString::fromUtf8(text)); }
};

TEST_F(ZBImportExcelTest, ExportedWorkbookImportsWithoutMappings)
{
    auto original = NewDataSet({{"Code", ftString, 10}, {"Description", ftString, 40}});
    original->AppendRecord({QStringLiteral("A1"), QStringLiteral("First")});
    original->AppendRecord({QStringLiteral("B2"), QString::fromUtf8("Seconda è")});
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(original.get());
    const QString file = m_folder.File(QStringLiteral("codes.xlsx"));
    exporter.ExportFile(file);

    // The field names differ from the exported headers only in case, which is enough to pair them
    // when no mappings are given.
    auto dest = NewDataSet({{"CODE", ftString, 10}, {"DESCRIPTION", ftString, 40}});
    TZBDataSetFromExcel import;
    EXPECT_EQ(import.DefaultExt(), QStringLiteral("*.xlsx"));
    import.SetDataset(dest.get());
    import.ImportFile(file);
    ASSERT_EQ(dest->RecordCount(), 2);
    // The last record holds the accented text, so this checks row order and character encoding
    // together.
    dest->Last();
    EXPECT_EQ(dest->FieldByName(QStringLiteral("CODE"))->AsString(), QStringLiteral("B2"));
    EXPECT_EQ(dest->FieldByName(QStringLiteral("DESCRIPTION"))->AsString(), QString::fromUtf8("Seconda è"));
    EXPECT_EQ(import.ConnectionString(), ExcelConnectionString(file));
}

TEST_F(ZBImportExcelTest, TypedValuesArriveTypedAndWhole)
{
    // 303 characters in all: a value cut short on the way would lose the closing "end" and fail
    // the comparison.
    const QString longText = QString(300, QLatin1Char('n')) + QStringLiteral("end");
    auto original = NewDataSet({{"QTY", ftInteger}, {"DONE", ftBoolean}, {"DAY", ftDate}, {"AT", ftDateTime},
                                {"RATE", ftFloat}, {"NOTE", ftString, 400}});
    // 0.1 has no exact binary form and 1e-7 is usually printed with an exponent, so both show
    // whether a float is stored with full precision.
    original->AppendRecord({12, true, VarFromDateTime(EncodeDate(2024, 3, 5)),
                            VarFromDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), 0.1, longText});
    original->AppendRecord({-3, false, VarFromDateTime(EncodeDate(1999, 12, 31)),
                            VarFromDateTime(EncodeDateTime(2000, 1, 1, 0, 0, 1, 0)), 1e-7, QStringLiteral("x")});
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(original.get());
    const QString file = m_folder.File(QStringLiteral("typed.xlsx"));
    exporter.ExportFile(file);

    auto dest = NewDataSet({{"QTY", ftInteger}, {"DONE", ftBoolean}, {"DAY", ftDate}, {"AT", ftDateTime},
                            {"RATE", ftFloat}, {"NOTE", ftString, 400}});
    TZBDataSetFromExcel import;
    import.SetDataset(dest.get());
    // Set by the handler below. Without the later check for null, a handler that never ran would
    // skip its expectations and the test would still pass.
    TDataSet *seen = nullptr;
    import.OnAcceptRecord = [&](TDataSet *source, bool &, bool &) {
        seen = source;
        // The source types come from the sheet, not from the exported dataset: an integer is seen
        // as a float, a date as a date and time, a string as a wide string. The values take the
        // destination's types when they are copied.
        EXPECT_EQ(source->FieldByName(QStringLiteral("QTY"))->DataType(), ftFloat);
        EXPECT_EQ(source->FieldByName(QStringLiteral("DONE"))->DataType(), ftBoolean);
        EXPECT_EQ(source->FieldByName(QStringLiteral("DAY"))->DataType(), ftDateTime);
        EXPECT_EQ(source->FieldByName(QStringLiteral("NOTE"))->DataType(), ftWideString);
    };
    import.ImportFile(file);
    EXPECT_NE(seen, nullptr);
    ASSERT_EQ(dest->RecordCount(), 2);
    // Only the original's end stops the loop, so the record count has to be asserted first. Both
    // cursors must advance together for the rows to pair up.
    for (original->First(), dest->First(); !original->Eof(); original->Next(), dest->Next()) {
        for (TField *field : original->Fields())
            EXPECT_EQ(dest->FieldByName(field->FieldName())->Value(), field->Value()) << field->FieldName().toStdString();
    }
}

TEST_F(ZBImportExcelTest, HeaderCharactersAndMixedColumns)
{
    // The second "Kind" repeats a name already taken, so that column is known by its position, F3.
    // The column before it mixes the number 42 with the text "x", and both must arrive as text.
    const QString file = Workbook("mixed.xlsx", {{Text("Total(EUR)"), Text("Kind"), Text("Kind")},
                                                 {TXlsxCell::FromNumber(12.5), TXlsxCell::FromNumber(42), Text("dup")},
                                                 {TXlsxCell::FromNumber(7), Text("x"), Text("dup2")}});
    auto dest = NewDataSet({{"TotalEUR", ftCurrency}, {"KIND", ftString, 10}, {"F3", ftString, 10}});
    TZBDataSetFromExcel import;
    import.SetDataset(dest.get());
    import.ImportFile(file);
    ASSERT_EQ(dest->RecordCount(), 2);
    dest->First();
    EXPECT_EQ(dest->FieldByName(QStringLiteral("TotalEUR"))->AsFloat(), 12.5);
    EXPECT_EQ(dest->FieldByName(QStringLiteral("KIND"))->AsString(), QStringLiteral("42"));
    EXPECT_EQ(dest->FieldByName(QStringLiteral("F3"))->AsString(), QStringLiteral("dup"));
    dest->Next();
    EXPECT_EQ(dest->FieldByName(QStringLiteral("KIND"))->AsString(), QStringLiteral("x"));
}

TEST_F(ZBImportExcelTest, MissingSheetOrOldFormatChangesNothing)
{
    // The workbook's one sheet is "Foglio1", so asking for "Nope" fails, and the record already in
    // the destination must survive.
    const QString file = Workbook("one.xlsx", {{Text("CODE")}, {Text("new")}});
    auto dest = NewDataSet({{"CODE", ftString, 10}});
    dest->AppendRecord({QStringLiteral("kept")});
    TZBDataSetFromExcel import;
    import.SetDataset(dest.get());
    import.SetExcelSheetName(QStringLiteral("Nope"));
    EXPECT_EQ(ErrorMessageOf([&] { import.ImportFile(file); }),
              QStringLiteral("Sheet \"Nope\" not found in \"%1\"").arg(file));
    EXPECT_EQ(dest->RecordCount(), 1);
    EXPECT_EQ(dest->FieldByName(QStringLiteral("CODE"))->AsString(), QStringLiteral("kept"));
    // No such file is written here, yet the message is about the format: the extension is judged
    // before the file is looked for.
    EXPECT_EQ(ErrorMessageOf([&] { import.ImportFile(QStringLiteral("x.xls")); }),
              QStringLiteral("Unsupported file format: x.xls"));
    EXPECT_EQ(dest->RecordCount(), 1);
}

TEST_F(ZBImportExcelTest, RulesReadBack)
{
    const QString rules = m_folder.File(QStringLiteral("excel.ini"));
    TZBDataSetFromExcel import;
    import.SetExcelVersion(ex2007);
    import.SetExcelSheetName(QStringLiteral("Data"));
    import.FieldMappings().Assign(QStringList{QStringLiteral("Code=CODE")});
    import.SaveIniRules(rules);
    // The class is found from the rules file alone, and each class has one static meta-object, so
    // comparing addresses is enough.
    EXPECT_EQ(TZBDataSetFromCustomImport::GetIniRulesClass(rules), &TZBDataSetFromExcel::staticMetaObject);
    TZBDataSetFromExcel back;
    back.LoadIniRules(rules);
    EXPECT_EQ(back.ExcelVersion(), ex2007);
    EXPECT_EQ(back.ExcelSheetName(), QStringLiteral("Data"));
    EXPECT_EQ(back.FieldMappings().ToStringList(), QStringList{QStringLiteral("Code=CODE")});
}

// Every value reads back as it was through the importer, and the sheet holds what another
// reader shows right: escapes for what XML cannot carry, a literal "_x" escaped itself,
// integers beyond a double's as text, the 1900 system's serials and older dates as text.
TEST_F(ZBImportExcelTest, ValuesAnotherReaderCouldMisreadComeBackEqual)
{
    // "_x0041_" unescaped would be read back as "A", so its first underscore is stored as
    // "_x005F_". The bare "_x" that ends the third text has no four hex digits after it and stays
    // as it is.
    const QString texts[] = {QStringLiteral("a\rb\u0001c"), QStringLiteral("_x0041_"), QStringLiteral("x_x005f_y _x"),
                             QStringLiteral("tab\tand\nline"), QStringLiteral("plain")};
    // A double holds whole numbers exactly up to 2^53, 9007199254740992. One more,
    // 9007199254740993, would be rounded, so it is expected as text while its neighbour stays a
    // number.
    const qint64 integers[] = {-9223372036854775807LL, 9007199254740993LL, 9007199254740992LL, 1234567890123456LL, 42};
    // Serial 1 is 1 January 1900, so 28 February is 31 + 28 = 59. The 1900 system counts a 29
    // February that never existed as 60, which makes 1 March 61. 1850 lies before the first serial
    // and is kept as text.
    const TDateTime days[] = {EncodeDate(1900, 2, 28), EncodeDate(1850, 6, 15), EncodeDate(1900, 3, 1),
                              EncodeDate(1900, 1, 1), EncodeDate(2024, 3, 5)};
    // The time of day is the fraction of the serial: noon on 28 February 1900 is 59.5.
    const TDateTime moments[] = {EncodeDateTime(1899, 12, 29, 18, 0, 0, 0), EncodeDateTime(1850, 6, 15, 10, 30, 0, 0),
                                 EncodeDateTime(1900, 2, 28, 12, 0, 0, 0), EncodeDateTime(1900, 1, 1, 6, 0, 0, 0),
                                 EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)};
    auto original = NewDataSet({{"NOTE", ftString, 40}, {"BIG", ftLargeint}, {"DAY", ftDate}, {"AT", ftDateTime}});
    // Each row takes one value from each array, so the arrays and this bound must keep the same
    // length.
    for (int i = 0; i < 5; ++i)
        original->AppendRecord({texts[i], integers[i], VarFromDateTime(days[i]), VarFromDateTime(moments[i])});
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(original.get());
    const QString file = m_folder.File(QStringLiteral("edges.xlsx"));
    exporter.ExportFile(file);

    auto dest = NewDataSet({{"NOTE", ftString, 40}, {"BIG", ftLargeint}, {"DAY", ftDate}, {"AT", ftDateTime}});
    TZBDataSetFromExcel import;
    import.SetDataset(dest.get());
    import.ImportFile(file);
    ASSERT_EQ(dest->RecordCount(), 5);
    int row = 0;
    for (original->First(), dest->First(); !original->Eof(); original->Next(), dest->Next(), ++row) {
        for (TField *field : original->Fields())
            EXPECT_EQ(dest->FieldByName(field->FieldName())->Value(), field->Value())
                << field->FieldName().toStdString() << " of row " << row;
    }

    // The round trip has been checked by now, so a skip for want of unzip loses only the look at
    // the raw XML.
    const QByteArray sheet = UnzippedEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheet.isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    // The surrounding ">" and "<" pin down the whole content of an element, so "<v>1</v>" cannot
    // match inside a longer number.
    for (const char *stored : {">a_x000D_b_x0001_c<", ">_x005F_x0041_<", ">x_x005F_x005f_y _x<",
                               ">-9223372036854775807<", ">9007199254740993<", "<v>9007199254740992</v>",
                               "<v>1234567890123456</v>", "<v>59</v>", "<v>1</v>", "<v>61</v>",
                               ">1850-06-15<", ">1899-12-29 18:00:00<", ">1850-06-15 10:30:00<", "<v>59.5</v>"})
        EXPECT_TRUE(sheet.contains(stored)) << stored;
}

TEST_F(ZBImportExcelTest, AValueTheDestinationRefusesNamesFieldRecordAndColumn)
{
    // -1e19 is below the smallest 64-bit integer, about -9.22e18, so the BIG field cannot take it.
    const QString file = Workbook("big.xlsx", {{Text("CODE"), Text("BIG")},
                                               {Text("a"), TXlsxCell::FromNumber(1)},
                                               {Text("b"), TXlsxCell::FromNumber(-1e19)}});
    auto dest = NewDataSet({{"CODE", ftString, 10}, {"BIG", ftLargeint}});
    TZBDataSetFromExcel import;
    import.SetDataset(dest.get());
    const QString message = ErrorMessageOf([&] { import.ImportFile(file); });
    // Records are counted from 1 without the header, so the third sheet row is record 2. Only the
    // start of the message is compared; the detail after the line break is left open.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error reading Field \"BIG\" value: \"-1E19\" from record 2, column B:\r\n")))
        << message.toStdString();
    // The record before the failure stays imported; the failing one leaves nothing behind.
    EXPECT_EQ(dest->RecordCount(), 1);
}
