/*
 * Import into a dataset is checked from three sides: copying from another dataset, reading text,
 * CSV and XML files, and saving and loading rules in ini files. The copy tests drive
 * TZBDataSetFromCustomImport directly, with its mappings, events, progress callback and error
 * handling. The file tests use its text, CSV and XML relatives, partly on files written by the
 * matching exporters, so that both directions must agree on the format. A destination has to be
 * set before an import, and field definitions have to be found or given before a text or CSV file
 * can be split into columns.
 */
#include "ExchangeTestSupport.h"

#include "DateUtils.h"
#include "IniFiles.h"
#include "TextFiles.h"
#include "Variants.h"
#include "ZBExport.h"
#include "ZBImport.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The lower-case "code" differs from the "CODE" of the destinations, so copying it relies on names
// being matched without regard to case. QTY runs 1, 2, 3, which lets the event handlers pick out a
// record by its number.
std::unique_ptr<TClientDataSet> SourceRows()
{
    auto source = NewDataSet({{"code", ftString, 10}, {"QTY", ftInteger}});
    source->AppendRecord({QStringLiteral("a"), 1});
    source->AppendRecord({QStringLiteral("b"), 2});
    source->AppendRecord({QStringLiteral("c"), 3});
    return source;
}

// Reads the whole column from the first record and leaves the cursor at the end, so a caller that
// then looks at single fields has to call First again. A null field appears as an empty string.
QStringList ColumnTexts(TDataSet &data, const char *fieldName)
{
    QStringList texts;
    for (data.First(); !data.Eof(); data.Next())
        texts << data.FieldByName(QString::fromUtf8(fieldName))->AsString();
    return texts;
}

} // namespace

class ZBImportCopyTest : public ExchangeTest
{
protected:
    // ID and STAMP exist only in the destination: without a mapping, nothing in the source can
    // fill them.
    std::unique_ptr<TClientDataSet> m_source = SourceRows();
    std::unique_ptr<TClientDataSet> m_dest =
        NewDataSet({{"CODE", ftString, 10}, {"QTY", ftInteger}, {"ID", ftString, 40}, {"STAMP", ftDateTime}});
    // Declared after the datasets, so it is destroyed before them and never outlives the
    // destination it points to.
    TZBDataSetFromCustomImport m_import;

    void SetUp() override
    {
        ExchangeTest::SetUp();
        m_import.SetDataset(m_dest.get());
    }

    // Each line reads source=destination. A bare source is a field name, one in double quotes a
    // constant, and one between @ signs a special value. Assign replaces the earlier lines.
    void Map(const QStringList &lines) { m_import.FieldMappings().Assign(lines); }
};

TEST_F(ZBImportCopyTest, WithoutMappingsNamesMatchWithoutRegardToCase)
{
    m_import.ImportFileFromDataSet(m_source.get());
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(ColumnTexts(*m_dest, "QTY"), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // ColumnTexts left the cursor at the end, so it is moved back before a field is read directly.
    m_dest->First();
    EXPECT_TRUE(m_dest->FieldByName(QStringLiteral("ID"))->IsNull());
    // The importer lets go of the source once the copy is over, so its caller may free it.
    EXPECT_EQ(m_import.SourceDataSet(), nullptr);
}

TEST_F(ZBImportCopyTest, ColumnNamesDropTheCharactersAHeaderMayCarry)
{
    // The second name is A=\!B once the C++ escape is resolved. Parentheses, equals sign,
    // backslash and exclamation mark are dropped, and the remainder is then matched without regard
    // to case, so "AB" finds "ab".
    auto source = NewDataSet({{"Total(EUR)", ftFloat}, {"A=\\!B", ftInteger}});
    EXPECT_EQ(ValidColumnName(source->Fields()[0]), QStringLiteral("TotalEUR"));
    EXPECT_EQ(ValidColumnName(source->Fields()[1]), QStringLiteral("AB"));
    source->AppendRecord({12.5, 7});
    auto dest = NewDataSet({{"TOTALEUR", ftFloat}, {"ab", ftInteger}});
    m_import.SetDataset(dest.get());
    m_import.ImportFileFromDataSet(source.get());
    EXPECT_EQ(dest->FieldByName(QStringLiteral("TOTALEUR"))->AsFloat(), 12.5);
    EXPECT_EQ(dest->FieldByName(QStringLiteral("ab"))->AsInteger(), 7);
}

TEST_F(ZBImportCopyTest, MappingsGiveSourcesConstantsAndSpecialValues)
{
    // The last two lines are incomplete pairs: one names a destination field that does not exist,
    // the other has no source. Neither raises an error. Once mappings are given, matching by name
    // is off, so QTY stays null although the source has a field of that name.
    Map({QStringLiteral("\"X\"=Code"), QStringLiteral("@GUID@=Id"), QStringLiteral("@CURRENT_TIMESTAMP@=Stamp"),
         QStringLiteral("Code=QTY_NOT_THERE"), QStringLiteral("=QTY")});
    // The clock is read on both sides of the import, so that the stamps must fall between the two
    // readings.
    const double before = Now().Value;
    m_import.ImportFileFromDataSet(m_source.get());
    const double after = Now().Value;
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), (QStringList{QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X")}));
    const QStringList ids = ColumnTexts(*m_dest, "ID");
    // Three different values for three records show that the identifier is made anew for each
    // record, not once per import.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
    // The identifier is 32 upper-case hex digits, without braces or hyphens.
    for (const QString &id : ids)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(id).hasMatch()) << id.toStdString();
    for (m_dest->First(); !m_dest->Eof(); m_dest->Next()) {
        const double stamp = m_dest->FieldByName(QStringLiteral("STAMP"))->AsDateTime().Value;
        // Date values count in days, so the tolerance of 1e-6 is about 0.09 seconds.
        EXPECT_GE(stamp, before - 1e-6);
        EXPECT_LE(stamp, after + 1e-6);
        // "=QTY" names no source: the field keeps its default.
        EXPECT_TRUE(m_dest->FieldByName(QStringLiteral("QTY"))->IsNull());
    }
}

TEST_F(ZBImportCopyTest, MappedSourceFieldAndOtherSpecialValues)
{
    // "qty" fills CODE, so an integer is turned into text on the way. "@OTHER@" is no special
    // value the importer knows, and with no handler set it leaves ID empty.
    Map({QStringLiteral("qty=Code"), QStringLiteral("@OTHER@=Id"), QStringLiteral("@OTHER@=Stamp")});
    m_import.ImportFileFromDataSet(m_source.get());
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(ColumnTexts(*m_dest, "ID"), (QStringList{QString(), QString(), QString()}));

    // This destination has only ID, so the lines for Code and Stamp find no field and are passed
    // over.
    auto dest = NewDataSet({{"ID", ftString, 40}});
    m_import.SetDataset(dest.get());
    // The handler receives the special value with its @ signs, and what it returns goes into the
    // field.
    m_import.OnConvertSpecialValue = [](const QString &value) { return QVariant(value + QStringLiteral("!")); };
    m_import.ImportFileFromDataSet(m_source.get());
    EXPECT_EQ(ColumnTexts(*dest, "ID").first(), QStringLiteral("@OTHER@!"));
}

TEST_F(ZBImportCopyTest, EventsRefuseRecordsAndFieldsAndChangeValues)
{
    // This record is the current one when the import starts, so it is the one overwritten when the
    // handler turns append off.
    m_dest->AppendRecord({QStringLiteral("old"), 99});
    m_import.OnAcceptRecord = [](TDataSet *source, bool &accept, bool &append) {
        // QTY decides: 1 gives accept without append, 2 is refused, 3 is accepted and appended.
        accept = source->FieldByName(QStringLiteral("QTY"))->AsInteger() != 2;
        append = source->FieldByName(QStringLiteral("QTY"))->AsInteger() != 1;
    };
    m_import.OnAcceptField = [](QObject *, const QString &, TField *field, bool &include) {
        include = field->FieldName() != QStringLiteral("QTY");
    };
    m_import.OnGetFieldValue = [](TField *field, QVariant &value) {
        if (field->FieldName() == QStringLiteral("CODE"))
            value = value.toString().toUpper();
    };
    int after = 0;
    m_import.AfterImportRecord = [&](TDataSet *) { ++after; };
    m_import.ImportFileFromDataSet(m_source.get());
    // "a" overwrote the current record, "b" was refused, "c" was appended.
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // QTY was refused as a field, so the overwritten record keeps its old 99 and the appended one
    // has no value.
    EXPECT_EQ(ColumnTexts(*m_dest, "QTY"), (QStringList{QStringLiteral("99"), QString()}));
    // The event fires for the two records written, not for the refused one.
    EXPECT_EQ(after, 2);
}

TEST_F(ZBImportCopyTest, AFailedPostEndsTheImportUnlessIgnored)
{
    // The exception comes from inside Post, when the record has been filled but not yet stored.
    m_dest->BeforePost = [](TDataSet *data) {
        if (data->FieldByName(QStringLiteral("CODE"))->AsString() == QStringLiteral("b"))
            throw EDatabaseError(QStringLiteral("refused b"));
    };
    EXPECT_EQ(ErrorMessageOf([&] { m_import.ImportFileFromDataSet(m_source.get()); }), QStringLiteral("refused b"));
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), QStringList{QStringLiteral("a")});
    // The failed insert has been cancelled: the dataset is back to browsing and can take the next
    // import.
    EXPECT_EQ(m_dest->State(), dsBrowse);

    QList<int> failed;
    m_import.OnDatabaseError = [&](const Exception &error, int recordNumber, bool &ignore) {
        EXPECT_EQ(error.Message(), QStringLiteral("refused b"));
        // Record numbers count from 1, so "b" is reported as 2.
        failed << recordNumber;
        ignore = true;
    };
    m_import.ImportFileFromDataSet(m_source.get());
    EXPECT_EQ(failed, QList<int>{2});
    // The first "a" remains from the import that failed. The second run appends after it and
    // leaves out only "b".
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"),
              (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("c")}));
}

TEST_F(ZBImportCopyTest, ClosedDatasetsAreClosedAgainAfterwards)
{
    TClientDataSet source;
    source.FieldDefs().Add(QStringLiteral("CODE"), ftString, 10);
    source.CreateDataSet();
    source.AppendRecord({QStringLiteral("z")});
    const QString file = m_folder.File(QStringLiteral("source.xml"));
    source.SaveToFile(file, dfXMLUTF8);
    source.Close();
    // A closed dataset can be opened again only if it knows where its data is, so source and
    // destination are each saved to a file and given its name.
    source.SetFileName(file);
    const QString destFile = m_folder.File(QStringLiteral("dest.xml"));
    m_dest->SaveToFile(destFile, dfXMLUTF8);
    m_dest->Close();
    m_dest->SetFileName(destFile);
    // Posts are counted because the destination is closed again when the import returns, and its
    // records cannot be read then.
    int posted = 0;
    m_dest->AfterPost = [&](TDataSet *) { ++posted; };
    m_import.ImportFileFromDataSet(&source);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(source.Active());
    EXPECT_FALSE(m_dest->Active());
}

TEST_F(ZBImportCopyTest, ProgressReportsEachRecordAndMayStop)
{
    QList<int> steps;
    QStringList texts;
    m_import.ImportFileFromDataSet(m_source.get(), [&](const QString &text, int step) {
        texts << text;
        steps << step;
        return true;
    });
    // Step 0 announces the start, 1 stands for each record and -1 marks the end.
    EXPECT_EQ(steps, (QList<int>{0, 1, 1, 1, -1}));
    EXPECT_EQ(texts.first(), QStringLiteral("Importing file..."));
    steps.clear();
    const QString message = ErrorMessageOf([&] {
        m_import.ImportFileFromDataSet(m_source.get(), [&](const QString &, int step) {
            steps << step;
            // The third call, the one for the second record, is the first to return false, and
            // that stops the import.
            return steps.size() < 3;
        });
    });
    EXPECT_EQ(message, QStringLiteral("Operation aborted"));
    // The closing -1 is still sent after a stop, so a progress display can be taken down in either
    // case.
    EXPECT_EQ(steps, (QList<int>{0, 1, 1, -1}));
}

TEST_F(ZBImportCopyTest, DestinationIsRequiredAndForgottenWhenFreed)
{
    TZBDataSetFromCustomImport import;
    EXPECT_EQ(ErrorMessageOf([&] { import.ImportFileFromDataSet(m_source.get()); }), QStringLiteral("Dataset not specified"));
    {
        // The destination is freed at the end of this block while the importer still refers to it.
        // The importer must then report null and not keep a dangling pointer.
        auto dest = NewDataSet({{"CODE", ftString, 10}});
        import.SetDataset(dest.get());
    }
    EXPECT_EQ(import.Dataset(), nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { import.ImportFile(QStringLiteral("x.txt")); }), QStringLiteral("Dataset not specified"));
}

TEST(ZBImport, ValidFieldsByTypeAndVisibility)
{
    // Strings, memos and GUIDs can be imported; blobs and variants cannot.
    auto data = NewDataSet({{"S", ftString, 5}, {"M", ftMemo}, {"B", ftBlob}, {"G", ftGuid, 38}, {"V", ftVariant}});
    TZBDataSetFromCustomImport import;
    EXPECT_TRUE(import.ValidField(data->Fields()[0]));
    EXPECT_TRUE(import.ValidField(data->Fields()[1]));
    EXPECT_FALSE(import.ValidField(data->Fields()[2]));
    EXPECT_TRUE(import.ValidField(data->Fields()[3]));
    EXPECT_FALSE(import.ValidField(data->Fields()[4]));
    // Hiding a field excludes it whatever its type: this same string field was valid above.
    data->Fields()[0]->SetVisible(false);
    EXPECT_FALSE(import.ValidField(data->Fields()[0]));
}

// ---------------------------------------------------------------------------------------
// Files

class ZBImportFileTest : public ExchangeTest
{
protected:
    std::unique_ptr<TClientDataSet> m_dest = NewDataSet({{"CODE", ftString, 10}, {"QTY", ftInteger}});
};

TEST_F(ZBImportFileTest, FixedWidthFileFindsItsDefinitionsWithoutRegardToCase)
{
    // Each spelling gets a folder of its own, so the two definition files never lie side by side
    // and each must be found by itself.
    for (const char *definitions : {"data.fielddefs.txt", "DATA.FIELDDEFS.TXT"}) {
        TTestFolder folder;
        folder.Write(QString::fromUtf8(definitions), "CODE;string(3)\r\nQTY;integer(4)\r\n");
        // CODE takes the first three characters and QTY the next four: "abc  12" splits into "abc"
        // and "  12", which reads as 12.
        const QString data = folder.Write(QStringLiteral("data.txt"), "abc  12\r\nxy   -3\r\n");
        auto dest = NewDataSet({{"CODE", ftString, 10}, {"QTY", ftInteger}});
        TZBDatasetFromText import;
        import.SetDataset(dest.get());
        import.ImportFile(data);
        // The padding of a string column is kept, so "xy" in three characters comes back as "xy "
        // with its blank.
        EXPECT_EQ(ColumnTexts(*dest, "CODE"), (QStringList{QStringLiteral("abc"), QStringLiteral("xy ")})) << definitions;
        EXPECT_EQ(ColumnTexts(*dest, "QTY"), (QStringList{QStringLiteral("12"), QStringLiteral("-3")})) << definitions;
        // The definitions read from the file stay available after the import, but the dataset that
        // held the text is closed.
        EXPECT_EQ(import.FieldDefs().Count(), 2);
        EXPECT_FALSE(import.TextData().Active());
    }
}

TEST_F(ZBImportFileTest, MissingInputOrDefinitionsAreNamed)
{
    TZBDatasetFromText text;
    text.SetDataset(m_dest.get());
    // The input file is checked before its definitions: neither exists here, and the message names
    // the input.
    const QString missing = m_folder.File(QStringLiteral("none.txt"));
    EXPECT_EQ(ErrorMessageOf([&] { text.ImportFile(missing); }), QStringLiteral("File \"%1\" not found").arg(missing));
    const QString data = m_folder.Write(QStringLiteral("nodefs.txt"), "abc\r\n");
    // The definitions' name is made from the data file's, with ".fielddefs" put before the
    // extension, and the message gives the full path that was tried.
    EXPECT_EQ(ErrorMessageOf([&] { text.ImportFile(data); }),
              QStringLiteral("File \"%1\" not found").arg(m_folder.File(QStringLiteral("nodefs.fielddefs.txt"))));
    EXPECT_EQ(m_dest->RecordCount(), 0);
    TZBDatasetFromXML xml;
    xml.SetDataset(m_dest.get());
    EXPECT_EQ(ErrorMessageOf([&] { xml.ImportFile(QString()); }), QStringLiteral("File \"\" not found"));
}

TEST_F(ZBImportFileTest, ABlankDefinitionLineIsRefusedByTheClientDataset)
{
    // Definitions are checked when they are set, so a wrong line fails here without a destination
    // or an input file. A string of width 0 is refused by a message that quotes the line.
    TZBDatasetFromText import;
    EXPECT_FALSE(ErrorMessageOf([&] { import.SetFieldDefs({QStringLiteral("A;string(3)"), QStringLiteral(" ")}); })
                     .isEmpty());
    EXPECT_EQ(ErrorMessageOf([&] { import.SetFieldDefs({QStringLiteral("A;string(0)")}); }),
              QStringLiteral("Field definition \"A;string(0)\" is wrong"));
}

TEST_F(ZBImportFileTest, ABadValueNamesRowAndFieldAndLeavesNoHalfRecord)
{
    // CODE covers positions 1 to 3 and QTY 4 to 5, so the second line, "xyz4x", gives QTY the text
    // "4x", which is no integer.
    m_folder.Write(QStringLiteral("bad.fielddefs.txt"), "CODE;string(3)\nQTY;integer(2)\n");
    const QString data = m_folder.Write(QStringLiteral("bad.txt"), "abc12\nxyz4x\n");
    TZBDatasetFromText import;
    import.SetDataset(m_dest.get());
    const QString message = ErrorMessageOf([&] { import.ImportFile(data); });
    // Rows count from 0 here, so the second line is row 1, while positions count from 1. Only the
    // start of the message is compared.
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Error reading Field \"QTY\" value: \"4x\" from row 1, position 4 and length 2:\r\n")))
        << message.toStdString();
    // Not even the good first row reaches the destination, since the text is read before copying
    // begins.
    EXPECT_EQ(m_dest->RecordCount(), 0);
}

TEST_F(ZBImportFileTest, DelimitedFileWithQuotesAndExplicitDefinitions)
{
    // The first value holds the delimiter inside quotes and the second a doubled quote, which
    // stands for one. The header line yields no record.
    const QString data = m_folder.Write(QStringLiteral("d.csv"), "CODE|QTY\r\n'a|b'|4\r\n'it''s'|5\r\n");
    TZBDatasetFromCSV import;
    EXPECT_EQ(import.DefaultExt(), QStringLiteral("*.txt"));
    import.SetDataset(m_dest.get());
    import.SetFieldDefs({QStringLiteral("CODE;string(10)"), QStringLiteral("QTY;integer(3)")});
    import.SetDelimiter(QLatin1Char('|'));
    import.SetQuotechar(QLatin1Char('\''));
    import.ImportFile(data);
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), (QStringList{QStringLiteral("a|b"), QStringLiteral("it's")}));
    // Unquoted, every delimiter splits and the quotes stay.
    import.SetQuoted(false);
    // An import adds to what is there, so the records of the first file are removed before the
    // second is read.
    m_dest->EmptyDataSet();
    import.ImportFile(m_folder.Write(QStringLiteral("u.csv"), "CODE|QTY\r\n'it''s'|5\r\n"));
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), QStringList{QStringLiteral("'it''s'")});
}

TEST_F(ZBImportFileTest, QuotedCsvOfTheExporterImportsBackEqual)
{
    auto original = NewDataSet({{"CODE", ftString, 20}, {"QTY", ftInteger}});
    // The values hold the delimiter, quotes and accented text, the things the exporter has to
    // quote, double or encode for the importer to get them back.
    original->AppendRecord({QStringLiteral("a;\"b\""), 1});
    original->AppendRecord({QStringLiteral("\"\";;"), 2});
    original->AppendRecord({QString::fromUtf8("perché"), 3});
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(original.get());
    const QString file = m_folder.File(QStringLiteral("round.csv"));
    exporter.ExportFile(file);
    // The extension is carried over from the data file, so the definitions of a .csv end in
    // ".fielddefs.csv".
    m_folder.Write(QStringLiteral("round.fielddefs.csv"), "CODE;string(20)\r\nQTY;integer(5)\r\n");
    TZBDatasetFromCSV import;
    import.SetDataset(m_dest.get());
    import.ImportFile(file);
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), ColumnTexts(*original, "CODE"));
    EXPECT_EQ(ColumnTexts(*m_dest, "QTY"), ColumnTexts(*original, "QTY"));
}

TEST_F(ZBImportFileTest, FixedWidthFileOfTheExporterImportsBackEqual)
{
    auto original = NewDataSet({{"CODE", ftString, 6}, {"QTY", ftInteger}, {"DONE", ftBoolean}, {"DAY", ftDate},
                                {"AT", ftDateTime}, {"RATE", ftFloat}, {"PRICE", ftCurrency}});
    original->AppendRecord({QStringLiteral("ab"), -42, true, VarFromDateTime(EncodeDate(2024, 3, 5)),
                            VarFromDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), 1.5, 12.34});
    original->AppendRecord({QStringLiteral("cdefgh"), 7, false, VarFromDateTime(EncodeDate(1999, 12, 31)),
                            VarFromDateTime(EncodeDateTime(2000, 1, 1, 0, 0, 1, 0)), 15.0, 0.05});
    TZBDatasetToText exporter;
    exporter.SetDataSet(original.get());
    const QString file = m_folder.File(QStringLiteral("fixed.txt"));
    exporter.ExportFile(file);
    // The RATE width is worked out from the file: the first line's length less the other six
    // columns, 54 characters together. A line of 74 would leave 20. Changing any width in the
    // definitions below means changing it here too.
    const int rateWidth = int(ReadFileBytes(file).indexOf("\r\n")) - 6 - 11 - 1 - 8 - 17 - 11;
    m_folder.Write(QStringLiteral("fixed.fielddefs.txt"),
                   QStringLiteral("CODE;string(6)\r\nQTY;integer(11)\r\nDONE;boolean(1)\r\nDAY;date(8)\r\n"
                                  "AT;datetime(17)\r\nRATE;float(%1)\r\nPRICE;currency(11)\r\n")
                       .arg(rateWidth)
                       .toUtf8());
    auto dest = NewDataSet({{"CODE", ftString, 6}, {"QTY", ftInteger}, {"DONE", ftBoolean}, {"DAY", ftDate},
                            {"AT", ftDateTime}, {"RATE", ftFloat}, {"PRICE", ftCurrency}});
    TZBDatasetFromText import;
    import.SetDataset(dest.get());
    import.ImportFile(file);
    ASSERT_EQ(dest->RecordCount(), 2);
    for (original->First(), dest->First(); !original->Eof(); original->Next(), dest->Next()) {
        for (TField *field : original->Fields()) {
            TField *back = dest->FieldByName(field->FieldName());
            // Strings come back padded to their column, "ab" with four blanks after it, so the
            // blanks are trimmed before comparing. Values are compared as text.
            EXPECT_EQ(back->AsString().trimmed(), field->AsString()) << field->FieldName().toStdString();
        }
    }
}

TEST_F(ZBImportFileTest, ClientDataSetPacketOfTheExporterImportsEqual)
{
    auto original = NewDataSet({{"CODE", ftString, 10}, {"QTY", ftInteger}});
    original->AppendRecord({QString::fromUtf8("perché"), 3});
    original->AppendRecord({QStringLiteral("b"), 4});
    TZBDatasetToXML exporter;
    exporter.SetDataSet(original.get());
    exporter.SetAsClientDataSet(true);
    const QString file = m_folder.File(QStringLiteral("packet.xml"));
    exporter.ExportFile(file);
    // ImportFile is called with an empty name below, so the file comes from the importer's
    // InputFileName.
    TZBDatasetFromXML import;
    EXPECT_EQ(import.DefaultExt(), QStringLiteral("*.xml"));
    import.SetDataset(m_dest.get());
    import.SetInputFileName(file);
    import.ImportFile(QString());
    EXPECT_EQ(ColumnTexts(*m_dest, "CODE"), ColumnTexts(*original, "CODE"));
    EXPECT_EQ(ColumnTexts(*m_dest, "QTY"), ColumnTexts(*original, "QTY"));
    import.SetAsClientDataSet(false);
    EXPECT_EQ(ErrorMessageOf([&] { import.ImportFile(file); }),
              QStringLiteral("TZBDatasetFromXML.ImportAsDataSet not yet implemented"));
}

TEST(ZBImport, XmlNodeNamesAreRequired)
{
    TZBDatasetFromXML import;
    EXPECT_EQ(ErrorMessageOf([&] { import.SetRootNodeName(QString()); }).isEmpty(), false);
    // The setters share one signature, so a list of member pointers puts each of them through the
    // same empty name.
    for (const auto &set : {&TZBDatasetFromXML::SetRootNodeName, &TZBDatasetFromXML::SetRecordNodeName,
                            &TZBDatasetFromXML::SetHeaderRootNodeName, &TZBDatasetFromXML::SetHeaderFieldNodeName})
        EXPECT_FALSE(ErrorMessageOf([&] { (import.*set)(QString()); }).isEmpty());
    // A refused name changes nothing: the root keeps its default.
    EXPECT_EQ(import.RootNodeName(), QStringLiteral("DataSet"));
}

// ---------------------------------------------------------------------------------------
// Rules files

class ZBImportRulesTest : public ExchangeTest
{
};

TEST_F(ZBImportRulesTest, EachImporterReadsBackItsRules)
{
    const QString file = m_folder.File(QStringLiteral("rules.ini"));
    TZBDatasetFromCSV csv;
    // The destination's identifier is saved with the rules and compared when they are loaded.
    csv.SetDestDataId(QStringLiteral("Orders"));
    csv.SetInputFileName(QStringLiteral("in.csv"));
    csv.FieldMappings().Assign(QStringList{QStringLiteral("\"X\"=Code"), QStringLiteral("qty=QTY")});
    csv.SetDelimiter(QLatin1Char('|'));
    csv.SetQuoted(false);
    csv.SetQuotechar(QLatin1Char('\''));
    csv.SaveIniRules(file);
    // The class is read from the file without an importer at hand, so a caller can find out which
    // importer to create before loading.
    EXPECT_EQ(TZBDataSetFromCustomImport::GetIniRulesClass(file), &TZBDatasetFromCSV::staticMetaObject);
    TZBDatasetFromCSV back;
    // The identifier has to be set before loading, since a different one is refused. "orders"
    // matches "Orders", so case does not count.
    back.SetDestDataId(QStringLiteral("orders"));
    back.LoadIniRules(file);
    EXPECT_EQ(back.InputFileName(), QStringLiteral("in.csv"));
    EXPECT_EQ(back.DefaultExt(), QStringLiteral("*.txt"));
    // The quotes around "X" must survive the ini file; without them the constant would be taken
    // for a field name.
    EXPECT_EQ(back.FieldMappings().ToStringList(), csv.FieldMappings().ToStringList());
    EXPECT_EQ(back.Delimiter(), QLatin1Char('|'));
    EXPECT_FALSE(back.Quoted());
    EXPECT_EQ(back.Quotechar(), QLatin1Char('\''));

    const QString textFile = m_folder.File(QStringLiteral("text.ini"));
    TZBDatasetFromText text;
    text.SetInputFileName(QStringLiteral("in.txt"));
    text.SaveIniRules(textFile);
    TZBDatasetFromText textBack;
    textBack.LoadIniRules(textFile);
    EXPECT_EQ(textBack.InputFileName(), QStringLiteral("in.txt"));
    // Rules saved without mappings load as an empty list, which means matching by name.
    EXPECT_TRUE(textBack.FieldMappings().IsEmpty());

    const QString xmlFile = m_folder.File(QStringLiteral("xml.ini"));
    TZBDatasetFromXML xml;
    // The packet import above works without setting this property, so false is not its default and
    // the value checked below must come from the file.
    xml.SetAsClientDataSet(false);
    xml.SetRootNodeName(QStringLiteral("Rows"));
    xml.SetHeaderChildDataSetNodeName(QStringLiteral("Kids"));
    xml.SaveIniRules(xmlFile);
    TZBDatasetFromXML xmlBack;
    xmlBack.LoadIniRules(xmlFile);
    EXPECT_FALSE(xmlBack.AsClientDataSet());
    EXPECT_EQ(xmlBack.RootNodeName(), QStringLiteral("Rows"));
    EXPECT_EQ(xmlBack.HeaderChildDataSetNodeName(), QStringLiteral("Kids"));
}

TEST_F(ZBImportRulesTest, RulesOfAnotherClassOrDestinationAreRefused)
{
    const QString file = m_folder.File(QStringLiteral("csv.ini"));
    TZBDatasetFromCSV csv;
    csv.SetDestDataId(QStringLiteral("Orders"));
    csv.SaveIniRules(file);
    // One message serves both refusals: rules of another importer class, and rules of the same
    // class for another destination.
    const QString refused = QStringLiteral("\"%1\" file is not compatible with the requested operation").arg(file);
    TZBDatasetFromXML xml;
    EXPECT_EQ(ErrorMessageOf([&] { xml.LoadIniRules(file); }), refused);
    TZBDatasetFromCSV other;
    other.SetDestDataId(QStringLiteral("Items"));
    EXPECT_EQ(ErrorMessageOf([&] { other.LoadIniRules(file); }), refused);
    // An exporter's rules also name a class, but not an importer, so looking it up raises an
    // error.
    TZBDatasetToCSV exporter;
    exporter.SaveIniRules(m_folder.File(QStringLiteral("export.ini")));
    EXPECT_FALSE(ErrorMessageOf([&] {
                     TZBDataSetFromCustomImport::GetIniRulesClass(m_folder.File(QStringLiteral("export.ini")));
                 }).isEmpty());
}

TEST_F(ZBImportRulesTest, EmptyCharactersReadAsTheirDefaults)
{
    // Delimiter and Quotechar are present but empty, and Quoted is absent. The mappings stand on
    // one line, separated by semicolons, and the last semicolon adds no empty mapping.
    const QString file = m_folder.Write(QStringLiteral("empty.ini"),
                                        "[Component]\r\nClassName=TZBDatasetFromCSV\r\n[CSV]\r\nDelimiter=\r\n"
                                        "Quotechar=\r\n[ImportRules]\r\nFieldMappings=a=A;b=B;\r\n");
    TZBDatasetFromCSV csv;
    // Set to something other than the default first, so the check shows that loading puts the
    // default back and does not merely leave the property alone.
    csv.SetDelimiter(QLatin1Char('|'));
    csv.LoadIniRules(file);
    EXPECT_EQ(csv.Delimiter(), QLatin1Char(';'));
    EXPECT_EQ(csv.Quotechar(), QLatin1Char('"'));
    EXPECT_TRUE(csv.Quoted());
    EXPECT_EQ(csv.FieldMappings().ToStringList(), (QStringList{QStringLiteral("a=A"), QStringLiteral("b=B")}));
}
