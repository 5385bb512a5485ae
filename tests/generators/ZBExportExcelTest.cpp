/*
 * Checks how a data set becomes an .xlsx workbook, by exporting small in-memory data sets into a
 * test folder and reading the result back with TXlsxReader. The fixtures build on ExchangeTest and
 * fill their data before the test body runs; the exporter gets a plain pointer to that data, so
 * the data set has to outlive the export. New workbooks, filled templates and saved rules are
 * covered in turn. The last fixture runs the text, XML and Excel exporters over the same records
 * and compares the old target's bytes and the folder's contents after a failed export.
 */
#include "ExchangeTestSupport.h"

#include "DateUtils.h"
#include "ReadOnlyFolder.h"
#include "TextFiles.h"
#include "Variants.h"
#include "XlsxReader.h"
#include "ZBExportExcel.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString TemplateFixture(const char *name)
{
    // HV_TEST_FIXTURES has to be a string literal: it is joined to the path at compile time,
    // inside QStringLiteral.
    return QStringLiteral(HV_TEST_FIXTURES "/generators/exchange/") + QString::fromUtf8(name);
}

// A number, date or boolean gives an empty string, so a cell of the wrong kind shows up as a
// missing text in the comparison.
QString CellText(const TXlsxCell &cell)
{
    return cell.Kind == TXlsxCell::ckText ? cell.Text : QString();
}

// Adds one entry per cell, empty ones included, so an index in the list is still the column's
// index in the row.
QStringList RowTexts(const TXlsxRow &row)
{
    QStringList texts;
    for (const TXlsxCell &cell : row)
        texts << CellText(cell);
    return texts;
}

} // namespace

TEST(ZBExportExcel, ColumnNames)
{
    auto data = NewDataSet({{"Unit Price", ftFloat}, {"A.B", ftInteger}, {"Total(EUR)", ftCurrency}, {"x!=\\y", ftString, 5}});
    const QStringList expected = {QStringLiteral("Unit_Price"), QStringLiteral("A_B"), QStringLiteral("TotalEUR"),
                                  QStringLiteral("xy")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ExcelColumnName(data->Fields()[i]), expected.at(i));
}

TEST(ZBExportExcel, ColumnTypes)
{
    struct Case { TFieldType type; int size; int expected; };
    // The size decides only for strings: ftString gives 202 at size 20 but 203 at size 300, the
    // value that memos have.
    const Case cases[] = {
        {ftSmallint, 0, 2}, {ftWord, 0, 2}, {ftInteger, 0, 3}, {ftAutoInc, 0, 3}, {ftBoolean, 0, 11},
        {ftFloat, 0, 5}, {ftBCD, 4, 5}, {ftFMTBcd, 4, 5}, {ftCurrency, 0, 6}, {ftDate, 0, 7}, {ftTime, 0, 7},
        {ftDateTime, 0, 7}, {ftTimeStamp, 0, 7}, {ftMemo, 0, 203}, {ftWideMemo, 0, 203}, {ftLargeint, 0, 20},
        {ftString, 20, 202}, {ftWideString, 20, 202}, {ftString, 300, 203}, {ftGuid, 38, 202},
    };
    for (const Case &c : cases) {
        auto data = NewDataSet({{"F", c.type, c.size}});
        // The type is printed as a number on failure, since the loop would otherwise not tell
        // which case broke.
        EXPECT_EQ(ExcelColumnType(data->Fields()[0]), c.expected) << int(c.type);
    }
}

class ZBExportExcelTest : public ExchangeTest
{
protected:
    // One column for each kind of cell the reader is asked about: number, boolean, date and text.
    // NOTE is declared as wide as m_long, 300 characters, so the text is stored whole.
    std::unique_ptr<TClientDataSet> m_data =
        NewDataSet({{"QTY", ftInteger}, {"DONE", ftBoolean}, {"DAY", ftDate}, {"NOTE", ftString, 300}});
    QString m_long = QString(300, QLatin1Char('n'));

    void SetUp() override
    {
        ExchangeTest::SetUp();
        // Gives the records 10/true/1 March, 20/false/2 March and 30/true/3 March. The middle one
        // differs in its boolean and is the one the tests look at or refuse.
        for (int i = 1; i <= 3; ++i)
            m_data->AppendRecord({i * 10, i % 2 == 1, VarFromDateTime(EncodeDate(2024, 3, i)), m_long});
    }
};

TEST_F(ZBExportExcelTest, NewWorkbookHasHeaderAndTypedRows)
{
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(m_data.get());
    EXPECT_EQ(exporter.DefaultExt(), QStringLiteral("*.xlsx"));
    const QString file = m_folder.File(QStringLiteral("new.xlsx"));
    exporter.ExportFile(file);
    TXlsxReader reader(file);
    EXPECT_EQ(reader.SheetNames(), QStringList{QStringLiteral("Foglio1")});
    const QList<TXlsxRow> rows = reader.ReadSheet(QStringLiteral("Foglio1"));
    // One header row and three records.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(RowTexts(rows.at(0)), (QStringList{QStringLiteral("QTY"), QStringLiteral("DONE"), QStringLiteral("DAY"),
                                                  QStringLiteral("NOTE")}));
    // Row 0 is the header, so index 2 is the second record: 20, false, 2 March 2024.
    const TXlsxRow &second = rows.at(2);
    ASSERT_EQ(second.size(), 4);
    EXPECT_EQ(second.at(0).Kind, TXlsxCell::ckNumber);
    EXPECT_EQ(second.at(0).Number, 20);
    EXPECT_EQ(second.at(1).Kind, TXlsxCell::ckBoolean);
    EXPECT_FALSE(second.at(1).Boolean);
    EXPECT_TRUE(second.at(2).IsDate);
    // A date cell holds a number, which has to equal the TDateTime value itself; IsDate above is
    // what sets it apart from a plain number.
    EXPECT_EQ(second.at(2).Number, EncodeDate(2024, 3, 2).Value);
    EXPECT_EQ(second.at(3).Text, m_long);
    // The target is the sole entry: an export that works leaves no working file beside it.
    EXPECT_EQ(FolderEntries(m_folder.Path()), QStringList{QStringLiteral("new.xlsx")});
}

TEST_F(ZBExportExcelTest, RefusedRecordLeavesNoRow)
{
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(m_data.get());
    // The handler reads the current record through the data set it is handed, so the exporter has
    // to call it while standing on that record.
    exporter.OnAcceptRecord = [](TDataSet *dataSet, bool &accept) {
        accept = dataSet->FieldByName(QStringLiteral("QTY"))->AsInteger() != 20;
    };
    const QString file = m_folder.File(QStringLiteral("refused.xlsx"));
    exporter.ExportFile(file);
    const QList<TXlsxRow> rows = TXlsxReader(file).ReadSheet(QStringLiteral("Foglio1"));
    // The header, 10 and 30 remain. The record after the refused one moves up, so no blank row is
    // left where 20 would have been.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).at(0).Number, 10);
    EXPECT_EQ(rows.at(2).at(0).Number, 30);
}

TEST_F(ZBExportExcelTest, TextLongerThanACellIsRefused)
{
    m_data->Edit();
    m_data->FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("short"));
    m_data->Post();
    auto memo = NewDataSet({{"BODY", ftMemo}});
    // 40000 characters are over the 32767 that the message names. The text is refused as a whole,
    // not cut to fit.
    memo->AppendRecord({QString(40000, QLatin1Char('x'))});
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(memo.get());
    // Without this the memo column is left out, and the long text would never reach the length
    // check.
    exporter.SetExportMemoFields(true);
    const QString file = m_folder.File(QStringLiteral("long.xlsx"));
    EXPECT_EQ(ErrorMessageOf([&] { exporter.ExportFile(file); }),
              QStringLiteral("The text of field \"BODY\" at record 1 exceeds the 32767 characters a cell holds"));
    // Neither a target nor a half-written working file may remain after the error.
    EXPECT_TRUE(FolderEntries(m_folder.Path()).isEmpty());
}

TEST_F(ZBExportExcelTest, ConvertedByAnotherReaderWhereOneIsInstalled)
{
    // An independent program opens the workbook here, which catches mistakes that TXlsxReader
    // might share with the exporter.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(m_data.get());
    const QString file = m_folder.File(QStringLiteral("conv.xlsx"));
    exporter.ExportFile(file);
    QProcess process;
    process.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                           QStringLiteral("--outdir"), m_folder.Path(), file});
    // waitForFinished also returns false when the program could not be started, so this covers
    // both that and a conversion longer than two minutes.
    ASSERT_TRUE(process.waitForFinished(120000));
    // The converter names its output after the source file: conv.xlsx becomes conv.csv in the
    // folder given by --outdir.
    const QString csv = QString::fromUtf8(ReadFileBytes(m_folder.File(QStringLiteral("conv.csv"))));
    EXPECT_TRUE(csv.startsWith(QStringLiteral("QTY,DONE,DAY,NOTE"))) << csv.left(80).toStdString();
    // Counting line ends counts rows only because no value holds a line break: one header and
    // three records make 4.
    EXPECT_EQ(csv.count(QLatin1Char('\n')), 4);
}

// The main window hands the tables selector to a default exporter: its visible fields
// become the columns, its rows the records.
TEST_F(ExchangeTest, ExcelExportOfATableListAsTheMainWindowDoesIt)
{
    // Two of the five columns must not reach the sheet: ID because it is hidden below, and Notes
    // because memos are left out unless asked for, even when visible.
    auto tables = NewDataSet({{"ID", ftString, 38}, {"TableName", ftString, 31}, {"Description", ftString, 80},
                              {"Module", ftString, 31}, {"Notes", ftMemo}});
    tables->FieldByName(QStringLiteral("ID"))->SetVisible(false);
    tables->AppendRecord({QStringLiteral("1"), QStringLiteral("CUSTOMERS"), QStringLiteral("Customers"),
                          QStringLiteral("Sales"), QStringLiteral("n")});
    tables->AppendRecord({QStringLiteral("2"), QStringLiteral("ORDERS"), QStringLiteral("Orders"), QStringLiteral("Sales"),
                          QString()});
    tables->AppendRecord({QStringLiteral("3"), QStringLiteral("ITEMS"), QStringLiteral("Items"), QStringLiteral("Stock"),
                          QString()});
    // Leaves the cursor on the second record, as a selector in use would. The export still has to
    // start from CUSTOMERS, not from ORDERS.
    tables->First();
    tables->Next();
    const QString file = m_folder.File(QStringLiteral("HVWorkbenchClasses.xlsx"));
    {
        // The exporter is destroyed at the end of this block, so the workbook is read with no
        // exporter alive.
        auto exporter = std::make_unique<TZBDatasetToExcel>();
        exporter->SetDataSet(tables.get());
        exporter->ExportFile(file);
    }
    const QList<TXlsxRow> rows = TXlsxReader(file).ReadSheet(QStringLiteral("Foglio1"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(RowTexts(rows.at(0)),
              (QStringList{QStringLiteral("TableName"), QStringLiteral("Description"), QStringLiteral("Module")}));
    // First and last records are both checked, which shows that the cursor's position cost no
    // rows.
    EXPECT_EQ(RowTexts(rows.at(1)).first(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(RowTexts(rows.at(3)).first(), QStringLiteral("ITEMS"));
}

// ---------------------------------------------------------------------------------------
// Templates

class ZBExportTemplateTest : public ExchangeTest
{
protected:
    // Declared before m_exporter and so destroyed after it: the exporter's pointer to the data
    // stays valid for its whole life.
    std::unique_ptr<TClientDataSet> m_data =
        NewDataSet({{"CODE", ftString, 10}, {"DESCRIPTION", ftString, 40}, {"NOTE", ftString, 40}});
    TZBDatasetToExcel m_exporter;

    void SetUp() override
    {
        ExchangeTest::SetUp();
        m_data->AppendRecord({QStringLiteral("A1"), QStringLiteral("First"), QStringLiteral("n1")});
        // The empty NOTE shows what a missing value does to the end of a row.
        m_data->AppendRecord({QStringLiteral("B2"), QStringLiteral("Second"), QString()});
        m_exporter.SetDataSet(m_data.get());
        // The default for this fixture; a test that needs another template sets it again before
        // exporting.
        m_exporter.SetTemplateFileName(TemplateFixture("Template.xlsx"));
    }
};

TEST_F(ZBExportTemplateTest, RecordsFillTheSheetAndOtherPartsStayEqual)
{
    // The names go with the template's headings by position: CODE under Codice, DESCRIPTION under
    // Descrizione. The third heading, NOTE, is also the name of a field and is filled without an
    // entry of its own.
    m_exporter.TemplateDataSetMapping().Assign(QStringList{QStringLiteral("CODE"), QStringLiteral("DESCRIPTION")});
    const QString file = m_folder.File(QStringLiteral("filled.xlsx"));
    m_exporter.ExportFile(file);
    TXlsxReader filled(file);
    const QList<TXlsxRow> rows = filled.ReadSheet(QStringLiteral("Foglio1"));
    // The template's heading row stays and the two records follow it.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(RowTexts(rows.at(0)), (QStringList{QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("NOTE")}));
    EXPECT_EQ(RowTexts(rows.at(1)), (QStringList{QStringLiteral("A1"), QStringLiteral("First"), QStringLiteral("n1")}));
    // The row ends after two cells, because the empty NOTE writes no text cell at its end.
    EXPECT_EQ(RowTexts(rows.at(2)), (QStringList{QStringLiteral("B2"), QStringLiteral("Second")}));
    TXlsxReader original(TemplateFixture("Template.xlsx"));
    // These parts are compared byte for byte with the template's. An equal sharedStrings.xml means
    // that the export adds none of its texts there, and an equal styles.xml that it adds no style.
    for (const char *entry : {"xl/worksheets/sheet2.xml", "xl/styles.xml", "xl/sharedStrings.xml", "[Content_Types].xml"})
        EXPECT_EQ(filled.ReadEntry(QString::fromUtf8(entry)), original.ReadEntry(QString::fromUtf8(entry))) << entry;
    EXPECT_EQ(FolderEntries(m_folder.Path()), QStringList{QStringLiteral("filled.xlsx")});
}

TEST_F(ZBExportTemplateTest, TemplateBecomesAWorkbook)
{
    m_exporter.SetTemplateFileName(TemplateFixture("Template.xltx"));
    m_exporter.TemplateDataSetMapping().Assign(QStringList{QStringLiteral("CODE"), QStringLiteral("DESCRIPTION")});
    const QString file = m_folder.File(QStringLiteral("fromtemplate.xlsx"));
    m_exporter.ExportFile(file);
    // The extension alone does not make a workbook: the package also declares the type of its main
    // part in this entry, and that has to change from template to sheet.
    const QByteArray types = TXlsxReader(file).ReadEntry(QStringLiteral("[Content_Types].xml"));
    EXPECT_TRUE(types.contains("spreadsheetml.sheet.main+xml"));
    EXPECT_FALSE(types.contains("spreadsheetml.template.main+xml"));
}

TEST_F(ZBExportTemplateTest, ShortMappingRaisesAndCreatesNoTarget)
{
    // One name is too few for this template, where the test above gives two. The list then raises
    // its own index error, and the empty folder shows that no copy of the template was left
    // behind.
    m_exporter.TemplateDataSetMapping().Assign(QStringList{QStringLiteral("CODE")});
    const QString file = m_folder.File(QStringLiteral("short.xlsx"));
    EXPECT_THROW(m_exporter.ExportFile(file), EListError);
    EXPECT_TRUE(FolderEntries(m_folder.Path()).isEmpty());
}

TEST_F(ZBExportTemplateTest, KeptTargetIsNotCopiedOver)
{
    // The content is not a workbook at all, so any write to the file would show in the byte
    // comparison.
    const QString file = m_folder.Write(QStringLiteral("kept.xlsx"), "old");
    // With replacing turned off, a template export stops at copying the template onto the existing
    // file, and the message names the template first and the target second.
    m_exporter.SetReplaceOutputfile(false);
    EXPECT_EQ(ErrorMessageOf([&] { m_exporter.ExportFile(file); }),
              QStringLiteral("Cannot copy file \"%1\" as \"%2\"").arg(TemplateFixture("Template.xlsx"), file));
    EXPECT_EQ(ReadFileBytes(file), QByteArray("old"));
    // Without a template there is nothing to copy. The existing file itself is then judged, and
    // three bytes of text are reported as not compatible.
    TZBDatasetToExcel plain;
    plain.SetDataSet(m_data.get());
    plain.SetReplaceOutputfile(false);
    EXPECT_EQ(ErrorMessageOf([&] { plain.ExportFile(file); }),
              QStringLiteral("\"%1\" file is not compatible with the requested operation").arg(file));
    EXPECT_EQ(ReadFileBytes(file), QByteArray("old"));
}

TEST_F(ZBExportTemplateTest, OldWorkbookFormatIsRefusedBeforeAnything)
{
    // The name has no folder, so a file created by mistake would land in the current directory,
    // which is where the next check looks.
    EXPECT_EQ(ErrorMessageOf([&] { m_exporter.ExportFile(QStringLiteral("x.xls")); }),
              QStringLiteral("Unsupported file format: x.xls"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("x.xls")));
}

TEST_F(ExchangeTest, ExcelRulesReadBack)
{
    const QString ini = m_folder.File(QStringLiteral("excel.ini"));
    TZBDatasetToExcel exporter;
    exporter.SetExcelVersion(ex2007);
    exporter.SetExcelSheetName(QStringLiteral("Dati"));
    exporter.SetTemplateFileName(QStringLiteral("t.xlsx"));
    exporter.TemplateDataSetMapping().Assign(QStringList{QStringLiteral("A"), QStringLiteral("B")});
    exporter.SaveIniRules(ini);
    // Meta objects exist once per class, so comparing addresses is enough to identify the class
    // named in the rules.
    EXPECT_EQ(TZBDataSetToCustomExport::GetIniRulesClass(ini), &TZBDatasetToExcel::staticMetaObject);
    TZBDatasetToExcel back;
    // Starts from a value other than the saved one. Ending at afAll proves that loading overwrote
    // it and did not just leave a default in place.
    back.SetAcceptFieldType(afOnlyAccepted);
    back.LoadIniRules(ini);
    EXPECT_EQ(back.ExcelVersion(), ex2007);
    EXPECT_EQ(back.ExcelSheetName(), QStringLiteral("Dati"));
    EXPECT_EQ(back.TemplateFileName(), QStringLiteral("t.xlsx"));
    EXPECT_EQ(back.AcceptFieldType(), afAll);
    EXPECT_EQ(back.TemplateDataSetMapping().Count(), 2);
    // Indexes start at 0, so this also checks that the order of the mapping is kept; the order
    // matters because names are matched to headings by position.
    EXPECT_EQ(back.TemplateDataSetMapping().Strings(1), QStringLiteral("B"));
    // The connection string is built from the current properties: this name becomes the Data
    // Source, and the version loaded above leads to the Excel 12.0 Xml part.
    back.SetOutputFileName(QStringLiteral("a.xlsx"));
    EXPECT_EQ(back.ConnectionString(),
              QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=a.xlsx;Extended Properties='Excel 12.0 Xml'"));
}

// ---------------------------------------------------------------------------------------
// Failures leave the previous target

class ZBExportFailureTest : public ExchangeTest
{
protected:
    std::unique_ptr<TClientDataSet> m_data = NewDataSet({{"CODE", ftString, 10}});

    void SetUp() override
    {
        ExchangeTest::SetUp();
        // Three records, so that an abort at the second progress call comes with work still to do.
        for (const char *code : {"a", "b", "c"})
            m_data->AppendRecord({QString::fromUtf8(code)});
    }

    // Every exporter, ready to write into the folder.
    std::vector<std::unique_ptr<TZBDataSetToCustomExport>> Exporters()
    {
        std::vector<std::unique_ptr<TZBDataSetToCustomExport>> all;
        all.push_back(std::make_unique<TZBDatasetToCSV>());
        all.push_back(std::make_unique<TZBDatasetToText>());
        all.push_back(std::make_unique<TZBDatasetToXML>());
        // XML appears twice, as plain records and as a client data set packet, and Excel twice, as
        // a new workbook and as a filled template. Class names in failure messages therefore do
        // not tell these pairs apart; the order in this list does.
        auto packet = std::make_unique<TZBDatasetToXML>();
        packet->SetAsClientDataSet(true);
        all.push_back(std::move(packet));
        all.push_back(std::make_unique<TZBDatasetToExcel>());
        auto filled = std::make_unique<TZBDatasetToExcel>();
        filled->SetTemplateFileName(TemplateFixture("Template.xlsx"));
        all.push_back(std::move(filled));
        // All of them share one data set and own none of it, so the list must not be used after
        // the fixture is gone.
        for (auto &exporter : all)
            exporter->SetDataSet(m_data.get());
        return all;
    }
};

TEST_F(ZBExportFailureTest, AbortLeavesThePreviousTarget)
{
    for (auto &exporter : Exporters()) {
        // Written again for each exporter, so one that damages the file does not make the next one
        // fail too. The .xml name serves Excel as well.
        const QString file = m_folder.Write(QStringLiteral("target.xml"), "previous");
        int calls = 0;
        const TZBProgressEvent progress = [&calls](const QString &operation, int step) {
            EXPECT_EQ(operation, QStringLiteral("Exporting data..."));
            EXPECT_EQ(step, 1);
            // True at the first call (1 < 2) and false at the second (2 < 2), which asks for the
            // abort once the export is under way.
            return ++calls < 2;
        };
        EXPECT_EQ(ErrorMessageOf([&] { exporter->ExportFile(file, progress); }), QStringLiteral("Operation aborted"))
            << exporter->metaObject()->className();
        EXPECT_EQ(ReadFileBytes(file), QByteArray("previous"));
        // No working file may stay beside the target after an abort.
        EXPECT_EQ(FolderEntries(m_folder.Path()), QStringList{QStringLiteral("target.xml")});
    }
}

TEST_F(ZBExportFailureTest, WriteFailureLeavesThePreviousTarget)
{
    const QString folder = m_folder.Path() + QStringLiteral("/locked");
    // The file has to be written before the folder is locked on the next line.
    const QString file = m_folder.Write(QStringLiteral("locked/target.xml"), "previous");
    TReadOnlyFolder locked(folder);
    // If the folder still took changes, the exports would simply succeed and the checks below
    // would say nothing about failure.
    if (!locked.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    for (auto &exporter : Exporters()) {
        // Removing a file needs write access to its folder, so every exporter is stopped at the
        // step that replaces the old target, and reports that step.
        EXPECT_EQ(ErrorMessageOf([&] { exporter->ExportFile(file); }),
                  QStringLiteral("Cannot delete file \"%1\"").arg(file))
            << exporter->metaObject()->className();
        EXPECT_EQ(ReadFileBytes(file), QByteArray("previous"));
        EXPECT_EQ(FolderEntries(folder), QStringList{QStringLiteral("target.xml")});
    }
}
