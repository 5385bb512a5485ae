/*
 * Checks a client dataset that keeps its rows in an XML packet file: saving, closing, filling from
 * default lines or a database table, and the XSL engine that saving depends on. Two builders in
 * the fixture prepare datasets, and the tests then compare the written text row by row or read the
 * fields back. Files go into the folder inherited from the base fixture. The XSL engine is global
 * state, started after the base set-up and ended before the base tear-down. A test that turns its
 * MSXML option off makes saving fail until the option is turned on again.
 */
#include "MultiLanguageFixture.h"

#include "ZBDBClient.h"

#include "DateUtils.h"
#include "FDTable.h"
#include "FirebirdTestDatabase.h"
#include "FormatSettings.h"
#include "ReadOnlyFolder.h"
#include "StringList.h"
#include "Variants.h"
#include "ZBFields.h"
#include "ZBXXslUtils.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

class ZBDBClientTest : public TMultiLanguageTest
{
protected:
    void SetUp() override
    {
        TMultiLanguageTest::SetUp();
        // Several expectations compare whole English messages, so the language is fixed before the
        // test body runs.
        SetCurrentLanguage(mlEnglish);
        InitializeZBXXslUtils();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the XSL utilities end while the base fixture is still up.
        FinalizeZBXXslUtils();
        TMultiLanguageTest::TearDown();
    }

    // Name (text) and Num (integer), with the rows (b,2), (a,10), (a,9) in that order.
    std::unique_ptr<TZBClientDataSet> NamesAndNumbers(const QString &fileName = QString())
    {
        auto dataSet = std::make_unique<TZBClientDataSet>();
        dataSet->setObjectName(QStringLiteral("cdsTest"));
        dataSet->FieldDefs().Add(QStringLiteral("Name"), ftString, 10);
        dataSet->FieldDefs().Add(QStringLiteral("Num"), ftInteger, 0);
        dataSet->CreateDataSet();
        dataSet->AppendRecord({QStringLiteral("b"), 2});
        dataSet->AppendRecord({QStringLiteral("a"), 10});
        dataSet->AppendRecord({QStringLiteral("a"), 9});
        // The index comes after the rows, so the stored order stays (b,2), (a,10), (a,9) while the
        // index order is (a,9), (a,10), (b,2). Tests tell a sorted packet from an unsorted one by
        // this difference.
        dataSet->SetIndexFieldNames(QStringLiteral("Name;Num"));
        // The rows are unsaved changes at this point. With a name, Close writes them to that file;
        // with the empty default, Close writes nothing and ApplyUpdates raises.
        dataSet->SetFileName(fileName);
        return dataSet;
    }

    // A dataset living in memory with the given fields and default lines.
    std::unique_ptr<TZBClientDataSet> MemTable(const QList<QPair<QString, TFieldType>> &fields, const QStringList &lines)
    {
        auto dataSet = std::make_unique<TZBClientDataSet>();
        dataSet->setObjectName(QStringLiteral("cdsTest"));
        // Text fields get 20 characters; the other types are defined with size 0.
        for (const auto &[name, type] : fields)
            dataSet->FieldDefs().Add(name, type, type == ftString ? 20 : 0);
        TStringList defaults;
        defaults.Assign(lines);
        // The lines are just stored here. They become rows when the test calls Open, which is also
        // where a wrong line raises.
        dataSet->SetDefaultRecords(defaults);
        return dataSet;
    }

    // Picks the row elements out of a packet with their indentation kept, so comparisons cover the
    // layout too. The blank after "<ROW" matters: without it a "<ROWDATA" line would match as
    // well. A file with bare line feeds would not split into lines here.
    static QStringList RowLines(const QString &text)
    {
        QStringList rows;
        for (const QString &line : text.split(QStringLiteral("\r\n"))) {
            if (line.trimmed().startsWith(QLatin1String("<ROW ")))
                rows << line;
        }
        return rows;
    }

    // Decodes without touching line ends, so tests can still see whether a carriage return stands
    // before a line feed.
    static QString Text(const QByteArray &bytes) { return QString::fromUtf8(bytes); }
};

} // namespace

// Saving sorts the rows by the index fields and puts one element on a line, with CRLF line ends.
// The upper-case extension shows that "XML" is accepted like "xml".
TEST_F(ZBDBClientTest, SavesSortedOneElementPerLine)
{
    const QString fileName = m_folder.File(QStringLiteral("t.XML"));
    auto dataSet = NamesAndNumbers(fileName);
    EXPECT_EQ(dataSet->ApplyUpdates(0), 0);
    const QString text = Text(m_folder.Read(QStringLiteral("t.XML")));
    EXPECT_TRUE(text.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<DATAPACKET")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("</DATAPACKET>\r\n")));
    // Finds a line feed that follows anything but a carriage return.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    // Two elements on the same line would leave "><" in the text.
    EXPECT_FALSE(text.contains(QLatin1String("><")));
    EXPECT_TRUE(text.contains(QLatin1String("\r\n  <METADATA>\r\n    <FIELDS>\r\n      <FIELD ")));
    // Num sorts as a number: 9 comes before 10, where a text sort would put "10" before "9".
    EXPECT_EQ(RowLines(text), (QStringList{QStringLiteral("    <ROW Name=\"a\" Num=\"9\"/>"),
                                           QStringLiteral("    <ROW Name=\"a\" Num=\"10\"/>"),
                                           QStringLiteral("    <ROW Name=\"b\" Num=\"2\"/>")}));
    // The file reads back.
    TZBClientDataSet reader;
    reader.LoadFromFile(fileName);
    EXPECT_EQ(reader.RecordCount(), 3);
}

// A packet with a change log must not be sorted. The log refers to rows by their number, so moving
// the rows would make its entries point at other ones. The index on Name;Num is set, yet the rows
// stay in the order they were appended.
TEST_F(ZBDBClientTest, APacketWithPendingChangesKeepsItsOrder)
{
    auto dataSet = NamesAndNumbers();
    QString packet = dataSet->XMLData();
    // Without this element the replacement below would change nothing, and the test would look at
    // a packet that has no log.
    ASSERT_TRUE(packet.contains(QLatin1String("<PARAMS")));
    // Puts the log into the packet text by hand, as an attribute of the existing PARAMS element,
    // so the reformatting step sees a packet with pending changes.
    packet.replace(QLatin1String("<PARAMS"), QLatin1String("<PARAMS CHANGE_LOG=\"1 0 4\""));
    const QString text = dataSet->ReformatPacketText(packet, dfXMLUTF8);
    EXPECT_EQ(RowLines(text), (QStringList{QStringLiteral("    <ROW Name=\"b\" Num=\"2\"/>"),
                                           QStringLiteral("    <ROW Name=\"a\" Num=\"10\"/>"),
                                           QStringLiteral("    <ROW Name=\"a\" Num=\"9\"/>")}));
    EXPECT_TRUE(text.contains(QLatin1String("CHANGE_LOG")));
}

TEST_F(ZBDBClientTest, ClosingAChangedDataSetWritesItsFile)
{
    const QString fileName = m_folder.File(QStringLiteral("t.xml"));
    auto dataSet = NamesAndNumbers(fileName);
    // No ApplyUpdates went before: Close itself saves the appended rows, sorted, so (a,9) is the
    // first row in the file.
    dataSet->Close();
    EXPECT_EQ(RowLines(Text(m_folder.Read(QStringLiteral("t.xml")))).first(), QStringLiteral("    <ROW Name=\"a\" Num=\"9\"/>"));
    // Opened from the file and closed unchanged: the file stays as it is.
    dataSet->Open();
    EXPECT_EQ(dataSet->RecordCount(), 3);
    // The extra blank marks the file after the dataset has read it. A rewrite would end in
    // "</DATAPACKET>" and CRLF without the blank, so finding it after Close shows that nothing was
    // written.
    m_folder.Write(QStringLiteral("t.xml"), m_folder.Read(QStringLiteral("t.xml")) + " ");
    dataSet->Close();
    EXPECT_TRUE(Text(m_folder.Read(QStringLiteral("t.xml"))).endsWith(QLatin1String("\r\n ")));
}

// Two separate causes lead to a refusal: a file name with the "dat" extension, and the binary
// packet format even under an "xml" name. In both cases the disk stays as it was: the old file
// keeps its bytes and no new file appears.
TEST_F(ZBDBClientTest, BinaryFilesAreRefusedAndLeftAlone)
{
    const QString fileName = m_folder.Write(QStringLiteral("t.dat"), "old");
    auto dataSet = NamesAndNumbers(fileName);
    const QString message = ErrorMessageOf([&] { dataSet->ApplyUpdates(0); });
    EXPECT_TRUE(message.contains(fileName)) << message.toStdString();
    dataSet->SetFileName(m_folder.File(QStringLiteral("t.xml")));
    dataSet->SetDataPacketFormat(dfBinary);
    EXPECT_FALSE(ErrorMessageOf([&] { dataSet->ApplyUpdates(0); }).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_folder.File(QStringLiteral("t.xml"))));
    EXPECT_EQ(m_folder.Read(QStringLiteral("t.dat")), QByteArray("old"));
    // The dataset still holds unsaved rows and a refused format. Taking the name away leaves Close
    // no file to write.
    dataSet->SetFileName(QString());
}

// An explicit save without a file name is an error, unlike Close, which accepts a dataset without
// a file. The message uses the object name, since no table name is set.
TEST_F(ZBDBClientTest, WithoutAFileApplyUpdatesRaisesNamingTheDataSet)
{
    auto dataSet = NamesAndNumbers();
    EXPECT_TRUE(ErrorMessageOf([&] { dataSet->ApplyUpdates(0); }).contains(QLatin1String("cdsTest")));
}

// A save whose sorting step fails must neither damage the file nor lose the rows in memory. The
// test saves three rows, adds a fourth, breaks the XSL engine, and then repairs it to show that
// the fourth row can still be saved.
TEST_F(ZBDBClientTest, AFailedSortLeavesTheOldFileWhole)
{
    const QString fileName = m_folder.File(QStringLiteral("t.xml"));
    auto dataSet = NamesAndNumbers(fileName);
    dataSet->ApplyUpdates(0);
    const QByteArray before = m_folder.Read(QStringLiteral("t.xml"));
    dataSet->AppendRecord({QStringLiteral("c"), 1});
    // Sorting goes through the XSL engine, so turning MSXML off makes the save raise before the
    // file is replaced.
    GlobalXslRendering()->SetUseMSXML(false);
    EXPECT_EQ(ErrorMessageOf([&] { dataSet->ApplyUpdates(0); }),
              QStringLiteral("IBXML2 support is not included into the application"));
    EXPECT_EQ(m_folder.Read(QStringLiteral("t.xml")), before);
    // Close meets the same error and leaves the dataset open. Had it closed, the unsaved row (c,1)
    // would be gone.
    EXPECT_FALSE(ErrorMessageOf([&] { dataSet->Close(); }).isEmpty());
    EXPECT_TRUE(dataSet->Active());
    // This must come before the last Close, which has to sort again. The file then holds the three
    // old rows and the new one, four in all.
    GlobalXslRendering()->SetUseMSXML(true);
    dataSet->Close();
    EXPECT_EQ(RowLines(Text(m_folder.Read(QStringLiteral("t.xml")))).size(), 4);
}

// Here the sort works and the writing fails, because the folder accepts no changes. The old bytes
// must survive that too.
TEST_F(ZBDBClientTest, AFailedWriteLeavesTheOldFileWhole)
{
    const QString fileName = m_folder.File(QStringLiteral("t.xml"));
    auto dataSet = NamesAndNumbers(fileName);
    dataSet->ApplyUpdates(0);
    const QByteArray before = m_folder.Read(QStringLiteral("t.xml"));
    dataSet->AppendRecord({QStringLiteral("c"), 1});
    {
        // The block ends the life of this object before the final Close, which needs a writable
        // folder to save the row still pending.
        TReadOnlyFolder readOnly(m_folder.Path());
        // Where the read-only setting has no effect the save would succeed, so the test is skipped
        // instead of failing.
        if (!readOnly.Effective())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        EXPECT_FALSE(ErrorMessageOf([&] { dataSet->ApplyUpdates(0); }).isEmpty());
        EXPECT_EQ(m_folder.Read(QStringLiteral("t.xml")), before);
    }
    dataSet->Close();
}

TEST_F(ZBDBClientTest, ANameThatNoPacketCanHoldIsRefusedBeforeSorting)
{
    auto dataSet = std::make_unique<TZBClientDataSet>();
    // A prefixed name would need a namespace declaration in every row: the packet refuses it
    // with a message naming the field, rather than writing XML no reader accepts.
    dataSet->FieldDefs().Add(QStringLiteral("a:b"), ftString, 10);
    dataSet->FieldDefs().Add(QStringLiteral("Num"), ftInteger, 0);
    dataSet->CreateDataSet();
    dataSet->AppendRecord({QStringLiteral("z"), 2});
    // The index uses the refused name as well, so a sort would meet it too. The exact message
    // below shows that the check of field names speaks first.
    dataSet->SetIndexFieldNames(QStringLiteral("a:b;Num"));
    EXPECT_EQ(ErrorMessageOf([&] { (void)dataSet->XMLData(); }),
              QStringLiteral("Field 'a:b' cannot be written in a data packet: its name is not an XML name"));
}

// Default lines are split at "|" and assigned to the fields in order: "1|abc|T" gives ID 1, Name
// "abc" and Flag true, and the lower-case "n" in the second line gives false. After Open the
// cursor stands on the first row.
TEST_F(ZBDBClientTest, DefaultRecordsFillAMemTable)
{
    auto dataSet = MemTable({{QStringLiteral("ID"), ftInteger}, {QStringLiteral("Name"), ftString}, {QStringLiteral("Flag"), ftBoolean}},
                            {QStringLiteral("1|abc|T"), QStringLiteral("2||n")});
    EXPECT_TRUE(dataSet->AsMemTable());
    dataSet->Open();
    ASSERT_EQ(dataSet->RecordCount(), 2);
    EXPECT_EQ(dataSet->RecNo(), 1);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("abc"));
    EXPECT_TRUE(dataSet->FieldByName(QStringLiteral("Flag"))->AsBoolean());
    // The dataset builds its own string field class for ftString, not the plain one.
    EXPECT_TRUE(qobject_cast<TZBStringField *>(dataSet->FieldByName(QStringLiteral("Name"))));
    dataSet->Next();
    EXPECT_FALSE(dataSet->FieldByName(QStringLiteral("Flag"))->AsBoolean());

    // AsMemTable follows the stored lines: with an empty list it turns false, even though the
    // dataset is still open.
    TStringList none;
    dataSet->SetDefaultRecords(none);
    EXPECT_FALSE(dataSet->AsMemTable());
}

// Rows are checked while they are added, one after another, so an error leaves the rows before it
// in place. Row numbers in the messages count from 1.
TEST_F(ZBDBClientTest, AWrongDefaultLineRaisesAndKeepsTheRowsBeforeIt)
{
    auto wrong = MemTable({{QStringLiteral("ID"), ftInteger}, {QStringLiteral("Name"), ftString}, {QStringLiteral("Flag"), ftBoolean}},
                          {QStringLiteral("1|abc")});
    EXPECT_EQ(ErrorMessageOf([&] { wrong->Open(); }),
              QStringLiteral("The DefaultRecords row numbered 1 of cdsTest has a wrong number of fields"));
    EXPECT_EQ(wrong->RecordCount(), 0);

    auto second = MemTable({{QStringLiteral("ID"), ftInteger}, {QStringLiteral("Name"), ftString}},
                           {QStringLiteral("1|a"), QStringLiteral("2|b|c")});
    // The second line has three values for two fields. Row 1 stays, and the browse state shows
    // that no half-entered record is left behind.
    EXPECT_TRUE(ErrorMessageOf([&] { second->Open(); }).contains(QLatin1String("row numbered 2")));
    EXPECT_EQ(second->RecordCount(), 1);
    EXPECT_EQ(second->State(), dsBrowse);

    // The number of values is right here; the field type itself is what default lines cannot fill.
    auto unsupported = MemTable({{QStringLiteral("Big"), ftLargeint}}, {QStringLiteral("5")});
    EXPECT_EQ(ErrorMessageOf([&] { unsupported->Open(); }), QStringLiteral("Datatype not supported"));
}

// Default lines have a fixed notation that does not follow the user's locale. "05/03/2024" is 5
// March in both passes, though US English would read 3 May, and both "1.5" and "1,5" give 1.5. The
// trailing "|" of the first line counts as a fourth, empty value, which becomes null.
TEST_F(ZBDBClientTest, DefaultDatesAndFloatsReadAlikeUnderEveryLocale)
{
    for (const char *locale : {"en_US", "it_IT"}) {
        TFormatSettingsScope scope(QLocale(QString::fromUtf8(locale)));
        const QString shortDateFormat = FormatSettings().ShortDateFormat;
        auto dataSet = MemTable({{QStringLiteral("Day"), ftDate}, {QStringLiteral("Amount"), ftFloat},
                                 {QStringLiteral("Other"), ftFloat}, {QStringLiteral("Stamp"), ftDateTime}},
                                {QStringLiteral("05/03/2024|1.5|1,5|"), QStringLiteral("|2|0,25|31/12/2023 13:45:30")});
        dataSet->Open();
        EXPECT_EQ(dataSet->FieldByName(QStringLiteral("Day"))->AsDateTime(), EncodeDate(2024, 3, 5)) << locale;
        EXPECT_DOUBLE_EQ(dataSet->FieldByName(QStringLiteral("Amount"))->AsFloat(), 1.5) << locale;
        EXPECT_DOUBLE_EQ(dataSet->FieldByName(QStringLiteral("Other"))->AsFloat(), 1.5) << locale;
        EXPECT_TRUE(dataSet->FieldByName(QStringLiteral("Stamp"))->IsNull());
        dataSet->Next();
        EXPECT_TRUE(dataSet->FieldByName(QStringLiteral("Day"))->IsNull());
        EXPECT_DOUBLE_EQ(dataSet->FieldByName(QStringLiteral("Other"))->AsFloat(), 0.25) << locale;
        EXPECT_EQ(dataSet->FieldByName(QStringLiteral("Stamp"))->AsDateTime(), EncodeDateTime(2023, 12, 31, 13, 45, 30, 0));
        // Reading the dates must leave the global format settings as they were.
        EXPECT_EQ(FormatSettings().ShortDateFormat, shortDateFormat);
    }
}

// The shape of the result depends on the number of index fields: null for none, the plain value
// for one, and an array with bounds 0 to 1 for two.
TEST_F(ZBDBClientTest, IndexFieldValuesAndIndexes)
{
    auto dataSet = NamesAndNumbers();
    dataSet->SetIndexFieldNames(QString());
    EXPECT_TRUE(VarIsNull(dataSet->GetIndexFieldValues(fvOld)));
    dataSet->SetIndexFieldNames(QStringLiteral("Name"));
    EXPECT_EQ(dataSet->GetIndexFieldValues(fvCurrent).toString(), QStringLiteral("a"));
    dataSet->SetIndexFieldNames(QStringLiteral("Name;Num"));
    const QVariant values = dataSet->GetIndexFieldValues(fvOld);
    ASSERT_EQ(VarArrayDimCount(values), 1);
    EXPECT_EQ(VarArrayLowBound(values), 0);
    EXPECT_EQ(VarArrayHighBound(values), 1);
    dataSet->AddIndex(QStringLiteral("ByNum"), QStringLiteral("Num"), TIndexOptions());
    // Index names are looked up without regard to case: "ByNum" is found as "BYNUM".
    EXPECT_TRUE(dataSet->IndexExists(QStringLiteral("BYNUM")));
    EXPECT_FALSE(dataSet->IndexExists(QStringLiteral("Other")));
    dataSet->Close();
    // Called on a closed dataset; it drops the field definitions and the index field names
    // together.
    dataSet->ResetFieldsAndIndexes();
    EXPECT_EQ(dataSet->FieldDefs().Count(), 0);
    EXPECT_TRUE(dataSet->IndexFieldNames().isEmpty());
}

// The class name is the object name until a table name is set, which then takes precedence. The
// handlers are attached before CreateDataSet because the field-creation event fires during that
// call.
TEST_F(ZBDBClientTest, EventsAndClassName)
{
    TZBClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("cdsTest"));
    EXPECT_EQ(dataSet.ZBClassName(), QStringLiteral("cdsTest"));
    dataSet.SetTableName(QStringLiteral("ORDERS"));
    EXPECT_EQ(dataSet.ZBClassName(), QStringLiteral("ORDERS"));
    int created = 0;
    QStringList changed;
    dataSet.AfterCreateFields = [&](TDataSet *) { ++created; };
    dataSet.OnFieldChange = [&](TField *field) { changed << field->FieldName(); };
    dataSet.FieldDefs().Add(QStringLiteral("Name"), ftString, 10);
    dataSet.CreateDataSet();
    EXPECT_EQ(created, 1);
    dataSet.Append();
    dataSet.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x"));
    dataSet.Post();
    // One assignment reports one change; neither Append nor Post adds another.
    EXPECT_EQ(changed, QStringList{QStringLiteral("Name")});
}

TEST_F(ZBDBClientTest, XslFileErrorsNameTheFile)
{
    TXslRendering *rendering = GlobalXslRendering();
    ASSERT_TRUE(rendering);
    EXPECT_EQ(ErrorMessageOf([&] { rendering->ApplyXslFileToXml(QStringLiteral("<a/>"), QStringLiteral("missing.xsl"), xoXML); }),
              QStringLiteral("File \"missing.xsl\" not found"));
    // The start tag is not closed, so parsing fails. The message must be the parser's own text
    // followed by the file name, and the size check below makes sure that text is not empty.
    const QString broken = m_folder.Write(QStringLiteral("broken.xsl"), "<xsl:stylesheet version=\"1.0\"");
    const QString message = ErrorMessageOf([&] { rendering->ApplyXslFileToXml(QStringLiteral("<a/>"), broken, xoXML); });
    EXPECT_TRUE(message.endsWith(QStringLiteral(" in file ") + broken)) << message.toStdString();
    EXPECT_GT(message.size(), (QStringLiteral(" in file ") + broken).size());

    const QString lines = m_folder.Write(
        QStringLiteral("lines.xsl"),
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">one&#10;two&#10;</xsl:template></xsl:stylesheet>");
    // The stylesheet emits bare line feeds, and the result carries CRLF instead.
    EXPECT_EQ(rendering->ApplyXslFileToXml(QStringLiteral("<a/>"), lines, xoDefault), QStringLiteral("one\r\ntwo\r\n"));
    rendering->SetUseMSXML(false);
    EXPECT_EQ(ErrorMessageOf([&] { rendering->ApplyXslToXml(QStringLiteral("<a/>"), QStringLiteral("<x/>"), xoXML); }),
              QStringLiteral("IBXML2 support is not included into the application"));
}

// Copies a table into the dataset and compares it field by field with the source. The rows cover
// accented letters, a line break in a memo, a negative number, an empty memo and a row of nulls.
TEST_F(ZBDBClientTest, LoadsTheRowsOfADatabaseTable)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(30), AMOUNT DOUBLE PRECISION, DAY_ DATE, "
                                 "STAMP TIMESTAMP, NOTES BLOB SUB_TYPE TEXT)"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (1, 'Città', 1.25, '2024-03-05', '2024-03-05 10:20:30', 'a\nb')"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (2, 'Über', -2.5, '1999-12-31', '2000-01-01 00:00:00', '')"));
    database.Exec(QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
    TFDTable table;
    table.SetConnection(&database.Connection());
    table.SetTableName(QStringLiteral("T"));

    TZBClientDataSet dataSet;
    // Given beforehand to show that loading clears it, so the copied rows cannot be saved over the
    // file of an earlier content.
    dataSet.SetFileName(m_folder.File(QStringLiteral("old.xml")));
    dataSet.LoadFromFDTable(&table);
    EXPECT_TRUE(dataSet.FileName().isEmpty());
    // The table was closed before the load and is closed again after it.
    EXPECT_FALSE(table.Active());
    ASSERT_EQ(dataSet.RecordCount(), 3);
    table.Open();
    dataSet.First();
    // Both cursors move in step, so the copy must also keep the row order of the table.
    while (!table.Eof()) {
        for (TField *field : table.Fields()) {
            const TField *copy = dataSet.FieldByName(field->FieldName());
            EXPECT_EQ(copy->AsVariant(), field->AsVariant()) << field->FieldName().toStdString() << " row " << table.RecNo();
        }
        table.Next();
        dataSet.Next();
    }
    dataSet.First();
    EXPECT_EQ(dataSet.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Città"));

    // The table is now open and at its end. The load still takes all three rows, replaces the
    // earlier copy instead of adding to it, and leaves the table open.
    dataSet.LoadFromFDTable(&table);
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(dataSet.RecordCount(), 3);
}
