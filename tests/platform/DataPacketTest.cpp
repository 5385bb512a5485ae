// The XML data packet: every field type through both written forms, null against empty
// text, texts and bytes that need escaping, files of the original platform, change logs
// and the errors for input that is not a readable packet.

#include "ClientDataSet.h"
#include "DataPacket.h"
#include "DateUtils.h"
#include "Streams.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace {

struct TTypeCase
{
    TFieldType Type;
    int Size;
    QVariant Value;
};

// One field per type the packet format carries, with a value that is not trivial for it.
QList<TTypeCase> TypeCases()
{
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    return {
        {ftString, 30, QStringLiteral("Rossi & <Bianchi> \"x\"")},
        {ftFixedChar, 3, QStringLiteral("ABC")},
        {ftWideString, 30, QStringLiteral("caf\u00e9 \u20ac \U0001F600")},
        {ftFixedWideChar, 2, QStringLiteral("\u00e8\u00e9")},
        {ftGuid, 38, QStringLiteral("{6761A690-F137-4E36-815F-5E545518A888}")},
        {ftSmallint, 0, -32768},
        {ftInteger, 0, 2147483647},
        {ftLargeint, 0, qlonglong(-9007199254740993LL)},
        {ftShortint, 0, -128},
        {ftByte, 0, 255},
        {ftWord, 0, 65535},
        {ftLongWord, 0, qlonglong(4294967295LL)},
        {ftAutoInc, 0, 17},
        {ftBoolean, 0, true},
        {ftFloat, 0, 0.1 + 0.2},
        {ftSingle, 0, 1.5},
        {ftCurrency, 0, -1234.5678},
        {ftBCD, 4, QVariant::fromValue(Currency::FromRaw(-123456789))},
        {ftFMTBcd, 6, 3.141592},
        {ftDate, 0, QVariant::fromValue(EncodeDate(1850, 2, 28))},
        {ftTime, 0, QVariant::fromValue(EncodeTime(13, 45, 30, 250))},
        {ftDateTime, 0, QVariant::fromValue(EncodeDateTime(2024, 12, 31, 23, 59, 59, 999))},
        {ftTimeStamp, 0, QVariant::fromValue(EncodeDateTime(2000, 1, 1, 0, 0, 0, 1))},
        {ftMemo, 0, QStringLiteral("first line\r\nseconda riga \u00e0\u00e8\u00ec\u00f2\u00f9\tend\x01")},
        {ftWideMemo, 0, QStringLiteral("\u4e2d\u6587\r\n\u00e9")},
        {ftFmtMemo, 0, QStringLiteral("{\\rtf1 x}")},
        {ftBlob, 0, allBytes},
        {ftGraphic, 0, QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {ftBytes, 4, QByteArray("\x00\x01\x02\x03", 4)},
        {ftVarBytes, 10, QByteArray("\xff\xfe", 2)},
    };
}

QString FieldName(const TTypeCase &test)
{
    return QStringLiteral("F_") + FieldTypeName(test.Type).mid(2);
}

std::unique_ptr<TClientDataSet> MakeEveryType()
{
    auto dataSet = std::make_unique<TClientDataSet>();
    for (const TTypeCase &test : TypeCases())
        dataSet->FieldDefs().Add(FieldName(test), test.Type, test.Size);
    dataSet->CreateDataSet();
    dataSet->Append();
    for (const TTypeCase &test : TypeCases())
        dataSet->FieldByName(FieldName(test))->SetAsVariant(test.Value);
    dataSet->Post();
    // A second record: every field without value, the texts empty.
    dataSet->Append();
    dataSet->FieldByName("F_String")->SetAsString(QString());
    dataSet->FieldByName("F_Memo")->SetAsString(QString());
    dataSet->Post();
    return dataSet;
}

void ExpectEveryTypeRecords(TClientDataSet &dataSet)
{
    ASSERT_EQ(dataSet.RecordCount(), 2);
    dataSet.First();
    for (const TTypeCase &test : TypeCases()) {
        TField *field = dataSet.FieldByName(FieldName(test));
        SCOPED_TRACE(FieldName(test).toStdString());
        EXPECT_EQ(field->DataType(), test.Type);
        if (test.Size > 0) {
            EXPECT_EQ(field->Size(), test.Size);
        }
        const QVariant value = field->AsVariant();
        if (test.Value.typeId() == QMetaType::Double)
            EXPECT_EQ(value.toDouble(), test.Value.toDouble());
        else if (test.Value.metaType() == QMetaType::fromType<TDateTime>())
            EXPECT_EQ(DateTimeToMSecs(VarToDateTime(value)), DateTimeToMSecs(test.Value.value<TDateTime>()));
        else if (test.Value.metaType() == QMetaType::fromType<Currency>())
            EXPECT_EQ(field->AsCurrency(), test.Value.value<Currency>());
        else
            EXPECT_EQ(value, test.Value) << VarToStr(value).toStdString();
    }
    dataSet.Next();
    EXPECT_FALSE(dataSet.FieldByName("F_String")->IsNull());
    EXPECT_EQ(dataSet.FieldByName("F_String")->AsString(), "");
    EXPECT_FALSE(dataSet.FieldByName("F_Memo")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_WideString")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_Integer")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_Blob")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_Date")->IsNull());
}

QString Fixture(const QString &name)
{
    return QStringLiteral(HV_TEST_FIXTURES "/platform/") + name;
}

QString LoadError(const QByteArray &bytes)
{
    try {
        ReadDataPacket(bytes, QStringLiteral("test.xml"));
    } catch (const EDatabaseError &error) {
        return error.Message();
    }
    return QString();
}

} // namespace

TEST(DataPacket, EveryFieldTypeSurvivesBothFormsEqual)
{
    for (TDataPacketFormat format : {dfXMLUTF8, dfXML}) {
        SCOPED_TRACE(int(format));
        TTestFolder folder;
        auto dataSet = MakeEveryType();
        dataSet->SaveToFile(folder.File("every.xml"), format);
        TClientDataSet loaded;
        loaded.LoadFromFile(folder.File("every.xml"));
        ExpectEveryTypeRecords(loaded);
    }
}

TEST(DataPacket, FormsDifferInDeclarationAndCharacters)
{
    auto dataSet = MakeEveryType();
    TMemoryStream utf8;
    dataSet->SaveToStream(utf8, dfXMLUTF8);
    TMemoryStream escaped;
    dataSet->SaveToStream(escaped, dfXML);

    EXPECT_TRUE(utf8.Bytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(utf8.Bytes().contains("seconda riga \xc3\xa0"));
    EXPECT_TRUE(escaped.Bytes().startsWith("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET"));
    EXPECT_TRUE(escaped.Bytes().contains("seconda riga &#224;&#232;"));
    EXPECT_TRUE(escaped.Bytes().contains("&#128512;"));
    for (const char ch : escaped.Bytes())
        ASSERT_GE(int(static_cast<unsigned char>(ch)), 32) << "control byte in the escaped form";
    EXPECT_FALSE(escaped.Bytes().contains('\n'));
    EXPECT_TRUE(escaped.Bytes().contains("first line&#13;&#10;seconda"));
    EXPECT_TRUE(utf8.Bytes().contains("<FIELD attrname=\"F_WideString\" fieldtype=\"string.uni\" WIDTH=\"60\"/>"));
    EXPECT_TRUE(utf8.Bytes().contains("F_Date=\"18500228\""));
    EXPECT_TRUE(utf8.Bytes().contains("F_Time=\"13:45:30250\""));
    EXPECT_TRUE(utf8.Bytes().contains("F_DateTime=\"20241231T23:59:59999\""));
    EXPECT_TRUE(utf8.Bytes().contains("F_Boolean=\"TRUE\""));
}

TEST(DataPacket, FileOfTheOriginalPlatformLoads)
{
    TClientDataSet dataSet;
    dataSet.LoadFromFile(Fixture("translation-escaped.xml"));
    ASSERT_EQ(dataSet.RecordCount(), 2);
    EXPECT_EQ(dataSet.FieldByName("ComponentName")->Size(), 100);
    EXPECT_TRUE(dataSet.FieldByName("ComponentName")->Required());
    EXPECT_EQ(dataSet.FieldByName("Status")->Size(), 1);
    EXPECT_EQ(dataSet.FieldByName("OriginalValue")->DataType(), ftMemo);
    EXPECT_EQ(dataSet.FieldByName("OriginalValue")->AsString(), QStringLiteral("Citt\u00e0 \u00e8 bella\r\nseconda \u20ac riga"));
    EXPECT_FALSE(dataSet.FieldByName("Deleted")->AsBoolean());
    EXPECT_EQ(dataSet.FieldByName("Amount")->AsFloat(), 12.5);
    EXPECT_EQ(dataSet.FieldByName("Amount")->DataType(), ftCurrency);
    EXPECT_EQ(DateTimeToMSecs(dataSet.FieldByName("Changed")->AsDateTime()),
              DateTimeToMSecs(EncodeDateTime(2024, 12, 31, 13, 45, 30, 250)));
    dataSet.Next();
    EXPECT_EQ(dataSet.FieldByName("OriginalValue")->AsString(), "");
    EXPECT_FALSE(dataSet.FieldByName("OriginalValue")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("Amount")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("Deleted")->AsBoolean());
    EXPECT_EQ(dataSet.PacketParams().size(), 3);

    TMemoryStream saved;
    dataSet.SaveToStream(saved, dfXML);
    EXPECT_TRUE(saved.Bytes().contains("<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1040\"/>"));
}

TEST(DataPacket, ChangeLogYieldsTheCurrentRows)
{
    const QByteArray packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"K\" fieldtype=\"string\" WIDTH=\"5\"/><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"1\"/>"
        "</FIELDS><PARAMS CHANGE_LOG=\"4 1 8 3 0 2 5 0 4\"/></METADATA><ROWDATA>"
        "<ROW K=\"A\" S=\"!\"/><ROW K=\"B\" S=\"!\"/><ROW RowState=\"2\" K=\"C\" S=\"!\"/>"
        "<ROW RowState=\"8\" S=\"*\"/><ROW RowState=\"4\" K=\"E\" S=\"?\"/></ROWDATA></DATAPACKET>";
    const TDataPacket read = ReadDataPacket(packet);
    EXPECT_TRUE(read.HadChangeLog);
    ASSERT_EQ(read.Rows.size(), 3u);
    EXPECT_EQ(read.Rows[0], QVector<QVariant>({"A", "*"}));
    EXPECT_EQ(read.Rows[1], QVector<QVariant>({"B", "!"}));
    EXPECT_EQ(read.Rows[2], QVector<QVariant>({"E", "?"}));
}

TEST(DataPacket, SavedChangeLogReadsBackAsTheCurrentRecords)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("K", ftString, 5);
    dataSet.CreateDataSet();
    for (const char *key : {"A", "B", "C"})
        dataSet.AppendRecord({key});
    dataSet.MergeChangeLog();
    dataSet.First();
    dataSet.Edit();
    dataSet.FieldByName("K")->SetAsString("A2");
    dataSet.Post();
    dataSet.Next();
    dataSet.Delete();
    dataSet.AppendRecord({"D"});
    dataSet.SetSaveChangeLog(true);
    const QString xml = dataSet.XMLData();
    EXPECT_TRUE(xml.contains("CHANGE_LOG=\"")) << xml.toStdString();

    TClientDataSet loaded;
    loaded.SetXMLData(xml);
    QStringList keys;
    for (loaded.First(); !loaded.Eof(); loaded.Next())
        keys << loaded.FieldByName("K")->AsString();
    EXPECT_EQ(keys, QStringList({"A2", "C", "D"}));
}

TEST(DataPacket, BinaryPacketIsRefusedWithAClearError)
{
    TTestFolder folder;
    const QString fileName = folder.Write("old.cds", QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8));
    TClientDataSet dataSet;
    try {
        dataSet.LoadFromFile(fileName);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Binary client dataset files (.cds) are not supported: " + fileName);
    }
    EXPECT_FALSE(dataSet.Active());
}

TEST(DataPacket, MalformedInputRaisesErrorsThatNameWhereItIs)
{
    struct TCase
    {
        QByteArray Bytes;
        const char *Expected;
    };
    const TCase cases[] = {
        {"<?xml version=\"1.0\"?>\n<DATAPACKET>\n<METADATA><FIELDS>\n<FIELD attrname=\"A\" fieldtype=\"i4\"></FIELDS>",
         "line 4"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"complex\"/></FIELDS></METADATA></DATAPACKET>",
         "Field 'A' has a data packet type that is not supported: complex"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW A=\"1\"/><ROW A=\"x1\"/></ROWDATA></DATAPACKET>",
         "Invalid value 'x1' of field 'A' in row 2"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"B\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW B=\"**\"/></ROWDATA></DATAPACKET>",
         "of field 'B' in row 1"},
        {"<OTHER/>", "not DATAPACKET"},
        {"", "not supported"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
         "Nested datasets are not supported"},
        {"<DATAPACKET><METADATA><PARAMS CHANGE_LOG=\"9 0 4\"/></METADATA><ROWDATA/></DATAPACKET>", "change log names row 9"},
    };
    for (const TCase &test : cases) {
        const QString message = LoadError(test.Bytes);
        EXPECT_TRUE(message.contains(QLatin1String(test.Expected))) << message.toStdString() << " / " << test.Expected;
    }
}

TEST(DataPacket, WindowsCodePageFileWithoutDeclaredEncodingLoads)
{
    const QByteArray bytes = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"9\"/>"
                             "</FIELDS></METADATA><ROWDATA><ROW T=\"perch\xe8\"/></ROWDATA></DATAPACKET>";
    const TDataPacket packet = ReadDataPacket(bytes);
    ASSERT_EQ(packet.Rows.size(), 1u);
    EXPECT_EQ(packet.Rows[0][0].toString(), QStringLiteral("perch\u00e8"));
}

TEST(DataPacket, FieldTypeWithoutPacketFormIsRefusedOnSave)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("V", ftVariant);
    dataSet.CreateDataSet();
    TMemoryStream stream;
    EXPECT_THROW(dataSet.SaveToStream(stream), EDatabaseError);
    EXPECT_EQ(stream.Size(), 0);
}
