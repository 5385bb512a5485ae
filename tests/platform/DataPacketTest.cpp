// The XML data packet: every field type through both written forms, null against empty
// text, texts and bytes that need escaping, files of the original platform, declared
// encodings, change logs, exact decimals, names and values the writer refuses, and the
// errors for input that is not a readable packet.

#include "ClientDataSet.h"
#include "DataPacket.h"
#include "DateUtils.h"
#include "FloatText.h"
#include "ReadOnlyFolder.h"
#include "Streams.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "Variants.h"
#include "XslTransform.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Size goes into the field definition as it stands. The meta type of Value later decides how
// ExpectEveryTypeRecords compares the loaded field.
struct TTypeCase
{
    TFieldType Type;
    int Size;
    QVariant Value;
};

// One field per type the packet format carries, with a value that is not trivial for it.
QList<TTypeCase> TypeCases()
{
    // Holds each byte value from 0 to 255 once, so the blob contains zero bytes, quotes and bytes
    // that no XML text could carry as they are.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    // Most of the integers sit at an end of their range. The ftLargeint value is one beyond 2^53
    // in size, so a detour through a double would round it, and 0.1 + 0.2 needs 17 significant
    // digits to come back as the same double. The byte arrays are given with their lengths because
    // one of them starts with a zero byte, where a plain literal would end.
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

// Drops the first two letters of the type's name, so ftString gives F_String, the name the checks
// below look up. The result also has to be a legal XML name, or the writer would refuse the whole
// dataset.
QString FieldName(const TTypeCase &test)
{
    return QStringLiteral("F_") + FieldTypeName(test.Type).mid(2);
}

// Returns an open dataset with two posted records: the first holds the values of TypeCases, the
// second just two empty texts. TypeCases builds its list anew on each call, so the loops agree on
// the fields because they get equal lists.
std::unique_ptr<TClientDataSet> MakeEveryType()
{
    auto dataSet = std::make_unique<TClientDataSet>();
    for (const TTypeCase &test : TypeCases())
        dataSet->FieldDefs().Add(FieldName(test), test.Type, test.Size);
    // The definitions must be complete by now, since the fields looked up below are made from
    // them.
    dataSet->CreateDataSet();
    dataSet->Append();
    for (const TTypeCase &test : TypeCases())
        dataSet->FieldByName(FieldName(test))->SetAsVariant(test.Value);
    dataSet->Post();
    // A second record: every field without value, the texts empty.
    dataSet->Append();
    // A QString without content still counts as an empty text once it is set. The untouched fields
    // of this record stay null, and ExpectEveryTypeRecords tells the two states apart.
    dataSet->FieldByName("F_String")->SetAsString(QString());
    dataSet->FieldByName("F_Memo")->SetAsString(QString());
    dataSet->Post();
    return dataSet;
}

// Checks a loaded copy of the dataset from MakeEveryType. ASSERT_EQ leaves just this function when
// the count is wrong, so no field is read from a missing record, but the calling test goes on.
void ExpectEveryTypeRecords(TClientDataSet &dataSet)
{
    ASSERT_EQ(dataSet.RecordCount(), 2);
    dataSet.First();
    for (const TTypeCase &test : TypeCases()) {
        TField *field = dataSet.FieldByName(FieldName(test));
        SCOPED_TRACE(FieldName(test).toStdString());
        EXPECT_EQ(field->DataType(), test.Type);
        // A size of 0 in the table means that the type has no size worth comparing.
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
    // The empty texts must come back as values and the fields that were not set must come back
    // null, so the written row has to keep the two apart.
    EXPECT_FALSE(dataSet.FieldByName("F_String")->IsNull());
    EXPECT_EQ(dataSet.FieldByName("F_String")->AsString(), "");
    EXPECT_FALSE(dataSet.FieldByName("F_Memo")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_WideString")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_Integer")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_Blob")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("F_Date")->IsNull());
}

// HV_TEST_FIXTURES has to expand to a string literal, because the compiler joins it with the
// literal beside it inside QStringLiteral.
QString Fixture(const QString &name)
{
    return QStringLiteral(HV_TEST_FIXTURES "/platform/") + name;
}

// --- round trips: a dataset saved in a form and loaded back

struct TRoundTrip
{
    // Shown in the failure trace together with the form. Make and Expect are called once for each
    // form, with a fresh dataset each time, so they must not rely on anything left from an earlier
    // call.
    const char *Name;
    // The dataset to save, open.
    std::function<void(TClientDataSet &)> Make;
    // What the loaded dataset must show.
    std::function<void(TClientDataSet &)> Expect;
};

// Puts the same text into a wide string field and a memo, so one case covers both kinds of text
// field. The text has to fit the 40 characters of T.
void MakeTextRecord(TClientDataSet &dataSet, const QString &text)
{
    dataSet.FieldDefs().Add("T", ftWideString, 40);
    dataSet.FieldDefs().Add("M", ftMemo);
    dataSet.CreateDataSet();
    dataSet.AppendRecord({text, text});
}

// Stops at a wrong record count, so the fields are not read from a dataset without records.
void ExpectTextRecord(TClientDataSet &dataSet, const QString &text)
{
    ASSERT_EQ(dataSet.RecordCount(), 1);
    EXPECT_EQ(dataSet.FieldByName("T")->AsString(), text);
    EXPECT_EQ(dataSet.FieldByName("M")->AsString(), text);
}

// A file of the original platform in an encoding it declares, with the text "caffè".
void LoadDeclaredFile(TClientDataSet &dataSet, const QByteArray &bytes)
{
    // The folder object ends with this function, so the dataset must have taken in the whole file
    // by then.
    TTestFolder folder;
    dataSet.LoadFromFile(folder.Write("declared.xml", bytes));
}

// The encoding is just named in the declaration: nothing is converted here. The value goes in byte
// for byte, so the caller must supply it in that encoding and already escaped, as with "caff\xe8"
// for ISO-8859-1.
QByteArray DeclaredPacket(const char *encoding, const QByteArray &value)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
           "<METADATA><FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA>"
           "<ROWDATA><ROW T=\"" + value + "\"/></ROWDATA></DATAPACKET>";
}

// Turns each Latin-1 byte into one UTF-16 unit, so 0xE8 becomes U+00E8. The mark FF FE announces
// little-endian order while the units are copied in the machine's own order, so the two agree on a
// little-endian machine.
QByteArray Utf16WithMark(const QByteArray &latin)
{
    const QString text = QString::fromLatin1(latin);
    QByteArray bytes("\xFF\xFE", 2);
    // The size counts 16-bit units, hence twice as many bytes; the terminating zero is left out.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

// ValuesRoundTripInBothForms runs each case in both forms. The last three cases fill the source
// from a file with a declared encoding, so they test that encoding first and the round trip after
// it. The private-use text ends with U+F721, one past the block that its name gives, so both sides
// of that limit are covered.
QList<TRoundTrip> RoundTrips()
{
    // The lambdas are called after this function has returned, so they capture the text by copy.
    const QString caffe = QStringLiteral("caff\u00e8");
    return {
        {"a field cleared to null in a logged modification",
         [](TClientDataSet &dataSet) {
             dataSet.FieldDefs().Add("K", ftString, 5);
             dataSet.FieldDefs().Add("V", ftString, 5);
             dataSet.FieldDefs().Add("N", ftInteger);
             dataSet.CreateDataSet();
             dataSet.AppendRecord({"A", "x", 5});
             dataSet.AppendRecord({"B", "y", 6});
             // Clears the two insertions from the log, so the edit below is logged as the
             // modification of a record that was already there.
             dataSet.MergeChangeLog();
             dataSet.First();
             dataSet.Edit();
             // This is the hard part of the case. A value missing from a modification row can mean
             // "unchanged", and then V would come back as x and N as 5. The saved log has to say
             // that its rows are whole for the nulls to survive.
             dataSet.FieldByName("V")->Clear();
             dataSet.FieldByName("N")->Clear();
             dataSet.Post();
             // Asks for the log in the saved file, so the cleared fields travel in a modification
             // row and not just as a plain current row.
             dataSet.SetSaveChangeLog(true);
         },
         [](TClientDataSet &dataSet) {
             ASSERT_EQ(dataSet.RecordCount(), 2);
             dataSet.First();
             EXPECT_EQ(dataSet.FieldByName("K")->AsString(), "A");
             EXPECT_TRUE(dataSet.FieldByName("V")->IsNull());
             EXPECT_TRUE(dataSet.FieldByName("N")->IsNull());
             // The neighbouring record must keep its value: the nulls belong to the first one
             // alone.
             dataSet.Next();
             EXPECT_EQ(dataSet.FieldByName("V")->AsString(), "y");
         }},
        {"FMT BCD values of 26 digits and of one millionth",
         [](TClientDataSet &dataSet) {
             // Built step by step because the precision is set as well as the size. 32 digits with
             // 6 decimals leave room for the 20 digits before the point of the first value.
             TFieldDef *def = dataSet.FieldDefs().AddFieldDef();
             def->SetName("D");
             def->SetDataType(ftFMTBcd);
             def->SetSize(6);
             def->SetPrecision(32);
             dataSet.CreateDataSet();
             // Passed as text, since a double holds about 17 significant digits and would change
             // the tail of these 26.
             dataSet.AppendRecord({QStringLiteral("12345678901234567890.123456")});
             dataSet.Append();
             dataSet.FieldByName("D")->SetAsString(QStringLiteral("-0.000001"));
             dataSet.Post();
         },
         [](TClientDataSet &dataSet) {
             ASSERT_EQ(dataSet.RecordCount(), 2);
             TField *field = dataSet.FieldByName("D");
             EXPECT_EQ(field->DataType(), ftFMTBcd);
             EXPECT_EQ(field->Size(), 6);
             dataSet.First();
             EXPECT_EQ(field->AsString(), "12345678901234567890.123456");
             // The variant has to be text too. A double here would lose digits for code that
             // copies values through variants.
             EXPECT_EQ(field->AsVariant(), QVariant(QStringLiteral("12345678901234567890.123456")));
             dataSet.Next();
             EXPECT_EQ(field->AsString(), "-0.000001");
             // The small value must stay in plain decimal notation and not turn into an exponent
             // form such as -1E-6.
             EXPECT_EQ(field->AsVariant(), QVariant(QStringLiteral("-0.000001")));
             EXPECT_EQ(field->AsFloat(), -0.000001);
         }},
        {"characters of the private-use block U+F700..U+F720",
         [](TClientDataSet &dataSet) { MakeTextRecord(dataSet, QStringLiteral("x\uF700y\uF70Az\uF71F\uF720\uF721")); },
         [](TClientDataSet &dataSet) { ExpectTextRecord(dataSet, QStringLiteral("x\uF700y\uF70Az\uF71F\uF720\uF721")); }},
        {"control characters",
         [](TClientDataSet &dataSet) { MakeTextRecord(dataSet, QString::fromLatin1("\x01\x1F", 2) + QChar(0) + "\x08"); },
         [](TClientDataSet &dataSet) { ExpectTextRecord(dataSet, QString::fromLatin1("\x01\x1F", 2) + QChar(0) + "\x08"); }},
        {"a Windows-1252 file that declares so",
         [](TClientDataSet &dataSet) { LoadDeclaredFile(dataSet, DeclaredPacket("windows-1252", "caff\xe8 \x80")); },
         [caffe](TClientDataSet &dataSet) { EXPECT_EQ(dataSet.FieldByName("T")->AsString(), caffe + QStringLiteral(" \u20ac")); }},
        {"an ISO-8859-1 file that declares so",
         [](TClientDataSet &dataSet) { LoadDeclaredFile(dataSet, DeclaredPacket("ISO-8859-1", "caff\xe8")); },
         [caffe](TClientDataSet &dataSet) { EXPECT_EQ(dataSet.FieldByName("T")->AsString(), caffe); }},
        {"a UTF-16 file with its byte-order mark that declares so",
         [](TClientDataSet &dataSet) { LoadDeclaredFile(dataSet, Utf16WithMark(DeclaredPacket("UTF-16", "caff\xe8"))); },
         [caffe](TClientDataSet &dataSet) { EXPECT_EQ(dataSet.FieldByName("T")->AsString(), caffe); }},
    };
}

// Re-sorts the rows by T, copying everything else: the stylesheet of sorted saves.
const char *SortByTXsl = R"XSL(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>
  <xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>
  <xsl:template match="ROWDATA">
    <xsl:copy><xsl:for-each select="ROW"><xsl:sort select="@T"/><xsl:copy-of select="."/></xsl:for-each></xsl:copy>
  </xsl:template>
</xsl:stylesheet>)XSL";

// Packets that are not readable, with a part of the message that says where.
struct TMalformedCase
{
    // Raw bytes and not text, because some cases start with a byte-order mark or are no valid text
    // at all.
    QByteArray Bytes;
    // Looked for as a substring, so a case can leave out the file name and the wording around it.
    // It also labels the case in the traces of the stream reader's test.
    const char *Expected;
};

// Two tests share this list. One reads the packets whole and looks for Expected in the message;
// the other compares the stream reader's message with the whole reader's. A case must therefore
// fail in the whole reader, or both tests fail. Two expected texts name test.xml, the name
// LoadError passes.
std::vector<TMalformedCase> MalformedCases()
{
    // Rows are counted from 1, so the value x1 in the second ROW is reported as row 2. The numeric
    // cases lie outside their type: 40000 for i2 after a valid 32767, -1 for ui1, and 2147483648,
    // one too many for i4. Fields named A and a count as one name declared twice. In the cycle
    // case the log "1 2 8 2 1 8" makes each of the two rows the original of the other, so
    // following the chain would not end.
    return {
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
        {"", "The data packet is empty: test.xml"},
        {"\xEF\xBB\xBF \r\n", "The data packet is empty: test.xml"},
        {"\x96\x19\xE0\xBD", "not supported"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
         "Nested datasets are not supported"},
        {"<DATAPACKET><METADATA><PARAMS CHANGE_LOG=\"9 0 4\"/></METADATA><ROWDATA/></DATAPACKET>", "change log names row 9"},
        // A change log after the rows: the rows were read without it.
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW A=\"1\"/><ROW A=\"2\"/></ROWDATA><METADATA><PARAMS CHANGE_LOG=\"2 1 8\"/></METADATA></DATAPACKET>",
         "line 1: a second METADATA element"},
        {"<DATAPACKET><ROWDATA><ROW A=\"1\"/></ROWDATA><METADATA><PARAMS CHANGE_LOG=\"1 0 8\"/></METADATA></DATAPACKET>",
         "ROWDATA comes before METADATA"},
        {"<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA/><ROWDATA/></DATAPACKET>", "a second ROWDATA element"},
        {"<DATAPACKET><METADATA><PARAMS/><PARAMS CHANGE_LOG=\"1 0 4\"/></METADATA><ROWDATA/></DATAPACKET>",
         "a second PARAMS element"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><PARAMS CHANGE_LOG=\"1 2 8 2 1 8\"/>"
         "</METADATA><ROWDATA><ROW A=\"1\"/><ROW A=\"2\"/></ROWDATA></DATAPACKET>",
         "the change log's chain of original records through row 1 is a cycle"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><PARAMS CHANGE_LOG=\"1 1 8\"/>"
         "</METADATA><ROWDATA><ROW A=\"1\"/></ROWDATA></DATAPACKET>",
         "the change log has row 1 modify itself"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><PARAMS CHANGE_LOG=\"2 1 8 3 1 8\"/>"
         "</METADATA><ROWDATA><ROW A=\"1\"/><ROW A=\"2\"/><ROW A=\"3\"/></ROWDATA></DATAPACKET>",
         "the change log has row 1 modified by rows 2 and 3"},
        {"<DATAPACKET><METADATA><PARAMS CHANGE_LOG=\"1 0\"/></METADATA><ROWDATA><ROW/></ROWDATA></DATAPACKET>",
         "the change log holds 2 numbers, not groups of three"},
        {"<DATAPACKET><METADATA><PARAMS CHANGE_LOG=\"1 x 4\"/></METADATA><ROWDATA/></DATAPACKET>",
         "the change log holds 'x', not a number"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"i2\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW S=\"32767\"/><ROW S=\"40000\"/></ROWDATA></DATAPACKET>",
         "Invalid value '40000' of field 'S' in row 2"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"B\" fieldtype=\"ui1\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW B=\"-1\"/></ROWDATA></DATAPACKET>",
         "Invalid value '-1' of field 'B' in row 1"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"I\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW I=\"2147483648\"/></ROWDATA></DATAPACKET>",
         "Invalid value '2147483648' of field 'I' in row 1"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"a\" fieldtype=\"i4\"/>"
         "</FIELDS></METADATA></DATAPACKET>",
         "field 'a' is declared twice"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"-4\"/></FIELDS></METADATA></DATAPACKET>",
         "field 'S' has WIDTH '-4', not a whole number"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW A=\"1\" A=\"2\"/></ROWDATA></DATAPACKET>",
         "Attribute A redefined"},
        {"<!DOCTYPE DATAPACKET [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><DATAPACKET><METADATA><FIELDS>"
         "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"9\"/></FIELDS></METADATA><ROWDATA><ROW A=\"&x;\"/></ROWDATA></DATAPACKET>",
         "a data packet has no document type"},
        {"<?xml version=\"1.0\" encoding=\"X-NO-SUCH-ENCODING\"?><DATAPACKET/>", "encoding"},
    };
}

// Returns an empty string when the packet loads. No Expected text is empty, so a packet that is
// wrongly accepted fails the test. An exception of an unrelated type is not caught here and fails
// the test as well.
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

// The reader is not told which form it gets and has to find out from the bytes. Dataset and folder
// are made anew for each form, so the second pass cannot succeed on the file of the first.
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

// Looks at the bytes and not at loaded values, so a change in the written form shows up even if
// this reader could still load the result.
TEST(DataPacket, FormsDifferInDeclarationAndCharacters)
{
    auto dataSet = MakeEveryType();
    TMemoryStream utf8;
    dataSet->SaveToStream(utf8, dfXMLUTF8);
    TMemoryStream escaped;
    dataSet->SaveToStream(escaped, dfXML);

    EXPECT_TRUE(utf8.Bytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(utf8.Bytes().contains("seconda riga \xc3\xa0"));
    // The escaped form names no encoding. Its characters beyond ASCII are written as numeric
    // references, which mean the same whatever encoding a reader assumes.
    EXPECT_TRUE(escaped.Bytes().startsWith("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET"));
    EXPECT_TRUE(escaped.Bytes().contains("seconda riga &#224;&#232;"));
    // One reference for the whole code point: U+1F600 is 128512. References to the two surrogates
    // of its UTF-16 form would not be legal XML.
    EXPECT_TRUE(escaped.Bytes().contains("&#128512;"));
    // The cast is needed where char is signed, because a byte above 127 would otherwise turn
    // negative and be taken for a control byte.
    for (const char ch : escaped.Bytes())
        ASSERT_GE(int(static_cast<unsigned char>(ch)), 32) << "control byte in the escaped form";
    EXPECT_FALSE(escaped.Bytes().contains('\n'));
    // The line break has to be written as references, since an XML parser turns a raw one inside
    // an attribute value into a space.
    EXPECT_TRUE(escaped.Bytes().contains("first line&#13;&#10;seconda"));
    // WIDTH of a wide string counts two bytes for each character: the size 30 is written as 60,
    // and loading has to halve it again to give the 30 that ExpectEveryTypeRecords checks.
    EXPECT_TRUE(utf8.Bytes().contains("<FIELD attrname=\"F_WideString\" fieldtype=\"string.uni\" WIDTH=\"60\"/>"));
    EXPECT_TRUE(utf8.Bytes().contains("F_Date=\"18500228\""));
    // The milliseconds follow the seconds without a separator, so 30 seconds and 250 milliseconds
    // become 30250.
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
    // Mixes Latin-1 letters, a line break and the euro sign, which lies beyond Latin-1, so
    // references of each kind have to be decoded.
    EXPECT_EQ(dataSet.FieldByName("OriginalValue")->AsString(), QStringLiteral("Citt\u00e0 \u00e8 bella\r\nseconda \u20ac riga"));
    EXPECT_FALSE(dataSet.FieldByName("Deleted")->AsBoolean());
    EXPECT_EQ(dataSet.FieldByName("Amount")->AsFloat(), 12.5);
    // The type has to come from the field's declaration, since the value 12.5 would look the same
    // in a plain float field.
    EXPECT_EQ(dataSet.FieldByName("Amount")->DataType(), ftCurrency);
    EXPECT_EQ(DateTimeToMSecs(dataSet.FieldByName("Changed")->AsDateTime()),
              DateTimeToMSecs(EncodeDateTime(2024, 12, 31, 13, 45, 30, 250)));
    dataSet.Next();
    // An empty text and a null must stay apart in a file that this writer did not produce.
    EXPECT_EQ(dataSet.FieldByName("OriginalValue")->AsString(), "");
    EXPECT_FALSE(dataSet.FieldByName("OriginalValue")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("Amount")->IsNull());
    EXPECT_TRUE(dataSet.FieldByName("Deleted")->AsBoolean());
    // The dataset keeps the packet's properties after loading, because the save below has to write
    // them back with the same values.
    EXPECT_EQ(dataSet.PacketParams().size(), 3);

    TMemoryStream saved;
    dataSet.SaveToStream(saved, dfXML);
    EXPECT_TRUE(saved.Bytes().contains("<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1040\"/>"));
}

TEST(DataPacket, ChangeLogYieldsTheCurrentRows)
{
    // The log is read in groups of three: a row, its original row, and the kind of change. "4 1 8"
    // has row 4 modify row 1; row 4 gives just S, so K stays A and S becomes *. "3 0 2" deletes
    // row 3, and "5 0 4" inserts row 5. What remains is A with *, B with ! and E with ?, the
    // modified record standing in the place of its original.
    const QByteArray packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"K\" fieldtype=\"string\" WIDTH=\"5\"/><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"1\"/>"
        "</FIELDS><PARAMS CHANGE_LOG=\"4 1 8 3 0 2 5 0 4\"/></METADATA><ROWDATA>"
        "<ROW K=\"A\" S=\"!\"/><ROW K=\"B\" S=\"!\"/><ROW RowState=\"2\" K=\"C\" S=\"!\"/>"
        "<ROW RowState=\"8\" S=\"*\"/><ROW RowState=\"4\" K=\"E\" S=\"?\"/></ROWDATA></DATAPACKET>";
    const TDataPacket read = ReadDataPacket(packet);
    EXPECT_TRUE(read.HadChangeLog);
    // Asserted, because the lines below index three rows and would run past the end of a shorter
    // list.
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
    // The three records count as original from here on, so the edit, the deletion and the
    // insertion below each leave a log entry of their own kind.
    dataSet.MergeChangeLog();
    dataSet.First();
    dataSet.Edit();
    dataSet.FieldByName("K")->SetAsString("A2");
    dataSet.Post();
    // Moves from the edited record to B, which is then deleted.
    dataSet.Next();
    dataSet.Delete();
    dataSet.AppendRecord({"D"});
    dataSet.SetSaveChangeLog(true);
    const QString xml = dataSet.XMLData();
    // Without this check the test would prove little: a packet that held just the current records
    // would give the same three keys below.
    EXPECT_TRUE(xml.contains("CHANGE_LOG=\"")) << xml.toStdString();

    TClientDataSet loaded;
    loaded.SetXMLData(xml);
    QStringList keys;
    for (loaded.First(); !loaded.Eof(); loaded.Next())
        keys << loaded.FieldByName("K")->AsString();
    // The deleted B must be gone, and A2 must appear once, not beside its original A.
    EXPECT_EQ(keys, QStringList({"A2", "C", "D"}));
}

TEST(DataPacket, BinaryPacketIsRefusedWithAClearError)
{
    TTestFolder folder;
    // The length is given because the data contains zero bytes. MalformedCases has the same first
    // four bytes refused under the name test.xml, so it is not the extension that decides.
    const QString fileName = folder.Write("old.cds", QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8));
    TClientDataSet dataSet;
    try {
        dataSet.LoadFromFile(fileName);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Binary client dataset files (.cds) are not supported: " + fileName);
    }
    // A refused load has to leave the dataset closed, not open without records.
    EXPECT_FALSE(dataSet.Active());
}

TEST(DataPacket, MalformedInputRaisesErrorsThatNameWhereItIs)
{
    for (const TMalformedCase &test : MalformedCases()) {
        const QString message = LoadError(test.Bytes);
        // An expectation and not an assertion, so one wrong message does not hide the cases after
        // it.
        EXPECT_TRUE(message.contains(QLatin1String(test.Expected))) << message.toStdString() << " / " << test.Expected;
    }
}

TEST(DataPacket, WindowsCodePageFileWithoutDeclaredEncodingLoads)
{
    // In UTF-8 the byte 0xE8 opens a three-byte sequence, and here a quote follows it, so the text
    // is not valid UTF-8. XML's default encoding therefore fails, and the reader has to fall back
    // on the Windows code page, where the byte is an e with a grave accent.
    const QByteArray bytes = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"9\"/>"
                             "</FIELDS></METADATA><ROWDATA><ROW T=\"perch\xe8\"/></ROWDATA></DATAPACKET>";
    const TDataPacket packet = ReadDataPacket(bytes);
    ASSERT_EQ(packet.Rows.size(), 1u);
    EXPECT_EQ(packet.Rows[0][0].toString(), QStringLiteral("perch\u00e8"));
}

TEST(DataPacket, FieldTypeWithoutPacketFormIsRefusedOnSave)
{
    TClientDataSet dataSet;
    // Creating a dataset with such a field is allowed; the type becomes a problem when the packet
    // is written.
    dataSet.FieldDefs().Add("V", ftVariant);
    dataSet.CreateDataSet();
    TMemoryStream stream;
    EXPECT_THROW(dataSet.SaveToStream(stream), EDatabaseError);
    // The refusal has to come before the first byte, or the caller's stream would be left with
    // half a packet.
    EXPECT_EQ(stream.Size(), 0);
}

TEST(DataPacket, ValuesRoundTripInBothForms)
{
    for (const TRoundTrip &test : RoundTrips()) {
        for (TDataPacketFormat format : {dfXMLUTF8, dfXML}) {
            SCOPED_TRACE(std::string(test.Name) + (format == dfXML ? " (escaped form)" : " (UTF-8 form)"));
            TTestFolder folder;
            TClientDataSet source;
            // Where this loads a declared file, the save below writes the text anew in the form
            // under test, so the second load no longer meets the declared encoding.
            test.Make(source);
            source.SaveToFile(folder.File("saved.xml"), format);
            TClientDataSet loaded;
            loaded.LoadFromFile(folder.File("saved.xml"));
            test.Expect(loaded);
        }
    }
}

TEST(DataPacket, ControlCharactersPassThroughAStylesheetAndLoadBack)
{
    // Appended in the order b, a, c, so a transform that sorted nothing would be noticed. The
    // first text holds real control characters and the second characters of the private-use block,
    // and they must still be told apart after the transform.
    const QString texts[] = {QString::fromLatin1("b\x01\x1F", 3), QStringLiteral("a\uF701\uF720"), QStringLiteral("c")};
    TXslTransform transform;
    transform.LoadFromText(QString::fromUtf8(SortByTXsl));
    for (TDataPacketFormat format : {dfXMLUTF8, dfXML}) {
        SCOPED_TRACE(int(format));
        TClientDataSet dataSet;
        dataSet.FieldDefs().Add("T", ftString, 10);
        dataSet.CreateDataSet();
        for (const QString &text : texts)
            dataSet.AppendRecord({text});
        TMemoryStream saved;
        dataSet.SaveToStream(saved, format);
        // XML 1.0 allows no reference to U+0001, and a parser that keeps to it would reject the
        // packet. The writer has to carry the character in another way for the stylesheet to work
        // on it.
        EXPECT_FALSE(saved.Bytes().contains("&#1;"));

        const QString sorted = transform.TransformText(QString::fromUtf8(saved.Bytes()));
        TClientDataSet loaded;
        // Loading the transformed text shows that whatever carries the control characters survives
        // a foreign XML tool, not just this program's own writer and reader.
        loaded.SetXMLData(sorted);
        QStringList rows;
        for (loaded.First(); !loaded.Eof(); loaded.Next())
            rows << loaded.FieldByName("T")->AsString();
        EXPECT_EQ(rows, QStringList({texts[1], texts[0], texts[2]}));
    }
}

TEST(DataPacket, ControlCharacterReferencesOfEarlierFilesLoad)
{
    // References to U+0000, U+0001 and U+001F are not well-formed XML 1.0, so a strict parser
    // would stop at them. The reader has to accept them all the same, in decimal and in
    // hexadecimal.
    const QByteArray bytes = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"9\"/>"
                             "</FIELDS></METADATA><ROWDATA><ROW T=\"a&#1;b&#x1F;c&#0;&#9;\"/></ROWDATA></DATAPACKET>";
    const TDataPacket packet = ReadDataPacket(bytes);
    ASSERT_EQ(packet.Rows.size(), 1u);
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow:
    // "\x01b" would be one character and not two.
    EXPECT_EQ(packet.Rows[0][0].toString(), QString::fromLatin1("a\x01" "b\x1F" "c", 5) + QChar(0) + "\t");
}

TEST(DataPacket, FixedValuesReadAsTheRunTimeLayerReadsThem)
{
    // Covers the edges of a 64-bit number with four decimals: 922337203685477.5807 is the largest
    // 64-bit integer divided by 10000. 1.23456 has more decimals than fit, and the last two texts
    // bring an exponent and surrounding blanks.
    for (const char *text : {"12.5", "-0.0001", "0", "-7", "99999999999999.9999", "-922337203685477.5807", "1.23456",
                             "1.2E3", " 3 "}) {
        SCOPED_TRACE(text);
        const QByteArray bytes = QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"C\" fieldtype=\"fixed\" DECIMALS=\"4\" "
                                            "WIDTH=\"19\"/></FIELDS></METADATA><ROWDATA><ROW C=\"")
                                 + text + "\"/></ROWDATA></DATAPACKET>";
        Currency expected;
        // The expected value comes from the run-time conversion and not from a constant, so both
        // sides must treat the fifth decimal of 1.23456 alike. This conversion is given trimmed
        // text while the packet keeps the blanks around 3, so the reader has to drop them itself.
        ASSERT_TRUE(TryInvariantStrToCurr(QString::fromLatin1(text).trimmed(), expected));
        EXPECT_EQ(ReadDataPacket(bytes).Rows[0][0].value<Currency>(), expected);
    }
}

TEST(DataPacket, DatasetPropertiesKeepEveryCharacter)
{
    // Combines a control character, a private-use character, markup, an accented letter and a line
    // break, which an XML attribute cannot all carry as they are.
    const QString note = QString::fromLatin1("a\x01", 2) + QStringLiteral("\uF700 & \u00e8\r\n");
    TDataPacket packet;
    // One field and no rows are enough here, since the properties are what is tested.
    packet.Fields.push_back({QStringLiteral("F"), ftInteger, 0, 0, false, false});
    packet.Params = {{QStringLiteral("LCID"), QStringLiteral("1040")}, {QStringLiteral("NOTE"), note}};
    for (TDataPacketFormat format : {dfXMLUTF8, dfXML}) {
        const TDataPacket read = ReadDataPacket(WriteDataPacket(packet, format));
        EXPECT_EQ(read.Params, packet.Params);
    }
}

TEST(DataPacket, ModificationRowsWithoutWholeRowsLeaveMissingValuesUnchanged)
{
    // Both packets below share this head and the same rows, so the CHANGE_LOG_WHOLE_ROWS attribute
    // is the one difference between them. Row 2 modifies row 1 and gives a value for S alone.
    const QByteArray head = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"K\" fieldtype=\"string\" WIDTH=\"5\"/>"
                            "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"1\"/></FIELDS>";
    const QByteArray rows = "</METADATA><ROWDATA><ROW K=\"A\" S=\"!\"/><ROW RowState=\"8\" S=\"*\"/></ROWDATA></DATAPACKET>";
    const TDataPacket older = ReadDataPacket(head + "<PARAMS CHANGE_LOG=\"2 1 8\"/>" + rows);
    ASSERT_EQ(older.Rows.size(), 1u);
    // Without the attribute a missing K means "not changed", so A is taken over from row 1.
    EXPECT_EQ(older.Rows[0], QVector<QVariant>({"A", "*"}));
    const TDataPacket whole = ReadDataPacket(head + "<PARAMS CHANGE_LOG=\"2 1 8\" CHANGE_LOG_WHOLE_ROWS=\"TRUE\"/>" + rows);
    ASSERT_EQ(whole.Rows.size(), 1u);
    // With the attribute the row is complete, so a missing K means null. This is how a field
    // cleared in a logged edit can be told from one that was left alone.
    EXPECT_FALSE(whole.Rows[0][0].isValid());
    EXPECT_EQ(whole.Rows[0][1], QVariant("*"));
    // The reader uses up both change log attributes. Handed on as dataset properties, they would
    // be written again by a later save, next to rows they no longer describe.
    EXPECT_TRUE(whole.Params.isEmpty());
}

TEST(DataPacket, FieldNamesThatAreNoXmlNamesAreRefusedBeforeAnyByte)
{
    // Field names become attribute names of the rows. A blank, a leading digit or hyphen and a <
    // are illegal there, a colon would mark a namespace prefix, and xmlns would declare a
    // namespace in place of carrying a value.
    for (const char *name : {"FIRST NAME", "2nd", "a:b", "xmlns", "-x", "x<y"}) {
        SCOPED_TRACE(name);
        TTestFolder folder;
        // Known content under the target name shows whether the writer touches the file before it
        // has checked the field names.
        const QString fileName = folder.Write("names.xml", "old content");
        TClientDataSet dataSet;
        dataSet.FieldDefs().Add(QString::fromLatin1(name), ftString, 10);
        dataSet.CreateDataSet();
        dataSet.AppendRecord({"value"});
        const QString message = ErrorMessageOf([&] { dataSet.SaveToFile(fileName); });
        EXPECT_EQ(message, QStringLiteral("Field '%1' cannot be written in a data packet: its name is not an XML name").arg(name));
        EXPECT_EQ(folder.Read("names.xml"), QByteArray("old content"));
        // A refused save must not leave a temporary file behind either.
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"names.xml"}));
        TMemoryStream stream;
        EXPECT_THROW(dataSet.SaveToStream(stream), EDatabaseError);
        EXPECT_EQ(stream.Size(), 0);
    }
    TClientDataSet accepted;
    // The counterpart to the refused names: a letter beyond ASCII, an underscore, and a digit, a
    // dot and a hyphen after the first character are all legal, so the check must let them
    // through.
    accepted.FieldDefs().Add(QStringLiteral("Citt\u00e0_2.x-y"), ftString, 10);
    accepted.CreateDataSet();
    accepted.AppendRecord({"z"});
    TClientDataSet loaded;
    loaded.SetXMLData(accepted.XMLData());
    EXPECT_EQ(loaded.Fields()[0]->FieldName(), QStringLiteral("Citt\u00e0_2.x-y"));
}

TEST(DataPacket, DatesBeyondFourDigitYearsAreRefusedBeforeAnyByte)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("D", ftDateTime);
    dataSet.CreateDataSet();
    // The last day with a four-digit year is still accepted, and the day after it is the first one
    // refused, so the limit is tested from both sides.
    dataSet.AppendRecord({QVariant::fromValue(EncodeDate(9999, 12, 31))});
    dataSet.Append();
    // Adding 1 to the day number reaches the first day of the year 10000 without asking EncodeDate
    // for a five-digit year.
    dataSet.FieldByName("D")->SetAsDateTime(TDateTime(EncodeDate(9999, 12, 31).Value + 1));
    dataSet.Post();
    TMemoryStream stream;
    EXPECT_EQ(ErrorMessageOf([&] { dataSet.SaveToStream(stream); }),
              "Value 2958466 of field 'D' in row 2 cannot be written in a data packet");
    // Row 1 can be written and row 2 cannot, yet nothing may have reached the stream. The whole
    // writer must therefore finish with all rows before it gives out any byte.
    EXPECT_EQ(stream.Size(), 0);
}

TEST(DataPacket, FailedWriteLeavesTheOldFileByteForByte)
{
    TTestFolder folder;
    const QString fileName = folder.File("kept.xml");
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("K", ftString, 5);
    dataSet.CreateDataSet();
    dataSet.AppendRecord({"A"});
    dataSet.SaveToFile(fileName, dfXMLUTF8);
    const QByteArray before = folder.Read("kept.xml");
    // Makes the new content differ from the old, so a file that was replaced after all would not
    // compare as equal.
    dataSet.AppendRecord({"B"});
    // Made after the first save, which needs a folder it can write to. Being declared after the
    // folder object, it is also destroyed before it.
    TReadOnlyFolder readOnly(folder.Path());
    // Under an account that may write anywhere the failure cannot be brought about, so the test is
    // skipped and does not report a false error.
    if (!readOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    EXPECT_THROW(dataSet.SaveToFile(fileName, dfXMLUTF8), Exception);
    EXPECT_EQ(folder.Read("kept.xml"), before);
    // The listing shows leftovers that comparing the old file's bytes would miss, such as a
    // half-written temporary file.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"kept.xml"}));
}

TEST(DataPacket, EveryPacketTypeReadsBackAsItsTypeOrOneThatKeepsItsValues)
{
    // Goes through the type table by number and not through a list of its own, so a type added to
    // the table is tested without a change here. The cast relies on the enumeration running
    // without gaps from 0.
    for (int i = 0; i < FieldTypeCount; ++i) {
        const TFieldType type = TFieldType(i);
        const TFieldTypeInfo &info = FieldTypeInfo(type);
        // Types without a packet form have nothing to read back: the writer refuses them.
        if (!info.PacketType)
            continue;
        SCOPED_TRACE(FieldTypeName(type).toStdString());
        TDataPacket packet;
        packet.Fields.push_back({QStringLiteral("F"), type, 4, 0, false, false});
        const TDataPacket read = ReadDataPacket(WriteDataPacket(packet, dfXMLUTF8));
        ASSERT_EQ(read.Fields.size(), 1u);
        const TFieldType readType = read.Fields[0].DataType;
        // Works in both directions. A type marked with PacketReads has to come back as itself, and
        // one without the mark has to come back as another type. In that second case the equal
        // storage and family below are what keep its values intact.
        EXPECT_EQ(readType == type, info.PacketReads);
        EXPECT_EQ(FieldTypeInfo(readType).Storage, info.Storage);
        EXPECT_EQ(FieldTypeInfo(readType).Family, info.Family);
    }
}

TEST(DataPacket, RowByRowWritingGivesTheBytesOfTheWholePacket)
{
    for (TDataPacketFormat format : {dfXMLUTF8, dfXML}) {
        SCOPED_TRACE(int(format));
        auto dataSet = MakeEveryType();
        TMemoryStream whole;
        dataSet->SaveToStream(whole, format);
        // Reading the saved packet back gives the fields and rows that the streaming writer needs,
        // as the reader itself would deliver them.
        const TDataPacket packet = ReadDataPacket(whole.Bytes());
        QByteArray streamed;
        // The writer calls the lambda while it works, so the byte array has to outlive it. The
        // pieces may be of any size, because they are simply joined.
        TDataPacketStreamWriter writer(packet.Fields, format,
                                       [&streamed](const char *data, qsizetype size) { streamed.append(data, size); });
        for (const QVector<QVariant> &row : packet.Rows)
            writer.WriteRow(row);
        // Has to follow the last row and come before the comparison, since the end of the packet
        // can be written just when no more rows will come.
        writer.Finish();
        EXPECT_EQ(streamed, WriteDataPacket(packet, format));
        // Ties the streamed bytes to what the dataset itself saved, and not merely to another run
        // of WriteDataPacket on the same packet.
        EXPECT_EQ(streamed, whole.Bytes());
    }
}

TEST(DataPacket, RowByRowWritingRefusesWhatTheWholeWriterRefuses)
{
    QByteArray written;
    // Collects the output of the writers tried here in one array, so a check after each refusal
    // shows whether that writer let anything out.
    const TPacketOutput output = [&written](const char *data, qsizetype size) { written.append(data, size); };
    TPacketField badName;
    badName.Name = QStringLiteral("A B");
    badName.DataType = ftInteger;
    // The fields are checked in the constructor, before a row is given and before the callback
    // gets any data.
    EXPECT_THROW(TDataPacketStreamWriter({badName}, dfXMLUTF8, output), EDatabaseError);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_THROW(TDataPacketStreamWriter({}, dfBinary, output), EDatabaseError);

    TPacketField date;
    date.Name = QStringLiteral("D");
    date.DataType = ftDateTime;
    TDataPacketStreamWriter writer({date}, dfXMLUTF8, output);
    // A valid row first, so that the refused one is row 2 and its message equals the one from
    // saving the whole dataset.
    writer.WriteRow({QVariant::fromValue(EncodeDate(9999, 12, 31))});
    // The bytes written up to here cannot be taken back. Unlike the whole writer, which leaves its
    // output empty, this one can promise no more than that the refused row adds nothing.
    const QByteArray beforeBadRow = written;
    EXPECT_EQ(ErrorMessageOf([&] { writer.WriteRow({QVariant::fromValue(TDateTime(EncodeDate(9999, 12, 31).Value + 1))}); }),
              "Value 2958466 of field 'D' in row 2 cannot be written in a data packet");
    EXPECT_EQ(written, beforeBadRow) << "no byte of the refused row";
}

namespace {

// The parts the stream reader is tried with: a byte, sizes that cut names, values and
// character references anywhere, and the size it reads by itself.
const qsizetype PartSizes[] = {1, 7, 61, 4096, 256 * 1024};

// The packet the stream reader hands over, reading the file in parts of partSize bytes.
TDataPacket StreamRead(const QString &fileName, qsizetype partSize)
{
    TDataPacketStreamReader reader(fileName, partSize);
    // Merely noted as a failure. A reader that declines the file hands over no rows, so the
    // comparison in ExpectSamePacket would then fail as well for a packet that has some.
    EXPECT_TRUE(reader.Streamable());
    TDataPacket packet;
    // Fields and properties can be asked for before the first ReadRow, so the reader has gone
    // through the head of the file by then.
    packet.Fields = reader.Fields();
    packet.Params = reader.Params();
    // One vector serves for all rows. push_back stores a copy, so the next ReadRow cannot change a
    // row that is already kept.
    QVector<QVariant> values;
    while (reader.ReadRow(values))
        packet.Rows.push_back(values);
    EXPECT_FALSE(reader.ReadRow(values)) << "the end stays the end";
    return packet;
}

// The message the stream reader raises reading the whole file; "not streamable" when it
// leaves the file to the whole reader.
QString StreamError(const QString &fileName, qsizetype partSize)
{
    // Starts as true because the constructor may raise the fault itself. Streamable is then not
    // asked, and the message must still be returned.
    bool streamable = true;
    const QString message = ErrorMessageOf([&] {
        TDataPacketStreamReader reader(fileName, partSize);
        streamable = reader.Streamable();
        QVector<QVariant> values;
        // The values are dropped: the loop just drives the reader on to the fault or the end. If
        // no fault comes, the result is an empty string, which no message of the whole reader
        // equals.
        while (reader.ReadRow(values)) {
        }
    });
    return streamable ? message : QStringLiteral("not streamable");
}

// Two packets hold the same fields and values when the writer writes them in the same bytes.
void ExpectSamePacket(const TDataPacket &streamed, const TDataPacket &whole)
{
    // Asserted, because the loop uses the same index for both lists. Comparing the fields one by
    // one names the one that differs, which the byte comparison at the end could not do.
    ASSERT_EQ(streamed.Fields.size(), whole.Fields.size());
    for (std::size_t i = 0; i < whole.Fields.size(); ++i) {
        EXPECT_EQ(streamed.Fields[i].Name, whole.Fields[i].Name);
        EXPECT_EQ(streamed.Fields[i].DataType, whole.Fields[i].DataType);
        EXPECT_EQ(streamed.Fields[i].Size, whole.Fields[i].Size);
        EXPECT_EQ(streamed.Fields[i].Precision, whole.Fields[i].Precision);
        EXPECT_EQ(streamed.Fields[i].Required, whole.Fields[i].Required);
    }
    EXPECT_EQ(streamed.Rows.size(), whole.Rows.size());
    // Covers values, nulls and properties at once. The counts above are checked separately so that
    // a lost row is reported as such and not as two long byte strings.
    EXPECT_EQ(WriteDataPacket(streamed, dfXMLUTF8), WriteDataPacket(whole, dfXMLUTF8));
}

// The declaration may be empty. The texts are inserted as they are, so they must already be
// escaped and in the encoding the declaration names. The line breaks between the rows are white
// space that a reader has to pass over.
QByteArray OneTextFieldPacket(const QByteArray &declaration, const QList<QByteArray> &texts)
{
    QByteArray bytes = declaration + "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" "
                                     "WIDTH=\"40\"/></FIELDS><PARAMS LCID=\"1040\"/></METADATA><ROWDATA>\r\n";
    for (const QByteArray &text : texts)
        bytes += "<ROW T=\"" + text + "\"/>\r\n";
    return bytes + "</ROWDATA></DATAPACKET>";
}

} // namespace

TEST(DataPacket, StreamReadingHandsOverTheRowsOfTheWholeReader)
{
    TTestFolder folder;
    auto everyType = MakeEveryType();
    TMemoryStream utf8;
    everyType->SaveToStream(utf8, dfXMLUTF8);
    TMemoryStream plain;
    everyType->SaveToStream(plain, dfXML);
    // Enough rows for many parts; the byte that is no UTF-8 comes last, far past the head.
    QList<QByteArray> manyTexts;
    // About 38 bytes for each row make some 15 KB: several parts of 4096 bytes, but less than the
    // largest part size, which takes the file in one piece.
    for (int i = 0; i < 400; ++i)
        manyTexts << "riga " + QByteArray::number(i) + " &amp; &#1;&#x1F;";
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"every type, UTF-8", utf8.Bytes()},
        {"every type, character references", plain.Bytes()},
        {"Windows-1252 without declaration", OneTextFieldPacket("", manyTexts + QList<QByteArray>{"perch\xe8"})},
        {"UTF-8 without declaration", OneTextFieldPacket("", manyTexts + QList<QByteArray>{"perch\xc3\xa8 \xf0\x9f\x98\x80"})},
        {"declared Windows-1252", OneTextFieldPacket("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", {"\x80 perch\xe8"})},
        {"declared Latin-1", OneTextFieldPacket("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", {"perch\xe8"})},
        {"declared Latin-9", OneTextFieldPacket("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", {"\xa4 perch\xe8"})},
        {"no rows", OneTextFieldPacket("", {})},
    };
    for (const auto &test : cases) {
        const QString fileName = folder.Write(QStringLiteral("p.xml"), test.Bytes);
        // The whole reader's result is the measure, so this test compares the two readers and
        // leaves the correctness of the values to the tests above.
        const TDataPacket whole = ReadDataPacket(test.Bytes, fileName);
        // The case without a declaration that ends in Windows-1252 is the demanding one. Its first
        // 400 rows are plain ASCII and read alike in both encodings; the 0xE8 of the last row
        // alone shows that the file is not UTF-8, and the stream reader must still give that row
        // the right letter.
        for (const qsizetype partSize : PartSizes) {
            SCOPED_TRACE(std::string(test.Name) + " in parts of " + std::to_string(partSize));
            ExpectSamePacket(StreamRead(fileName, partSize), whole);
        }
    }
}

TEST(DataPacket, StreamReadingRaisesTheMessagesOfTheWholeReader)
{
    TTestFolder folder;
    for (const TMalformedCase &test : MalformedCases()) {
        const QString fileName = folder.Write(QStringLiteral("test.xml"), test.Bytes);
        // The same path goes to both readers, because the messages contain it and are compared as
        // a whole.
        const QString whole = ErrorMessageOf([&] { ReadDataPacket(test.Bytes, fileName); });
        // A case that loads without a fault ends the test here, as two empty messages would
        // otherwise count as agreement.
        ASSERT_FALSE(whole.isEmpty());
        for (const qsizetype partSize : PartSizes) {
            SCOPED_TRACE(test.Expected + std::string(" in parts of ") + std::to_string(partSize));
            // Declining the file is accepted just for packets with a change log, so the stream
            // reader cannot get past another hard case by leaving it to the whole reader.
            const QString streamed = StreamError(fileName, partSize);
            // A change log sends the packet to the whole reader, before its rows are read.
            if (streamed == QLatin1String("not streamable"))
                EXPECT_TRUE(test.Bytes.contains("CHANGE_LOG"));
            else
                EXPECT_EQ(streamed, whole);
        }
    }
}

TEST(DataPacket, AFaultPartWayComesAfterTheRowsBeforeItAndNamesFileRowAndField)
{
    TTestFolder folder;
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET><METADATA><FIELDS>"
                       "<FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"B\" fieldtype=\"i4\"/></FIELDS>"
                       "</METADATA><ROWDATA>\r\n";
    // A is valid in row 1500 and B is not, so the message has to pick the right field as well as
    // the right row.
    for (int row = 1; row <= 2000; ++row)
        bytes += "<ROW A=\"" + QByteArray::number(row) + "\" B=\"" + (row == 1500 ? "x1" : "1") + "\"/>\r\n";
    bytes += "</ROWDATA></DATAPACKET>";
    const QString badValue = folder.Write(QStringLiteral("bad.xml"), bytes);
    // The text up to and including the opening quote has 8 characters, so adding 9 keeps the first
    // digit of 1200. The file ends inside an attribute value, with 1199 complete rows before it.
    const qsizetype truncatedAt = bytes.indexOf("<ROW A=\"1200\"") + 9;
    const QString truncated = folder.Write(QStringLiteral("cut.xml"), bytes.left(truncatedAt));
    for (const qsizetype partSize : {qsizetype(1), qsizetype(1024)}) {
        SCOPED_TRACE(partSize);
        TDataPacketStreamReader reader(badValue, partSize);
        // Counted outside the lambda, so the number of rows handed over is still known once the
        // exception has ended the loop.
        int rows = 0;
        QVector<QVariant> values;
        const QString message = ErrorMessageOf([&] {
            while (reader.ReadRow(values))
                ++rows;
        });
        // The rows before the fault are delivered even when the bad value is already in the part
        // that was read.
        EXPECT_EQ(rows, 1499);
        EXPECT_EQ(message, QStringLiteral("Invalid data packet '%1': Invalid value 'x1' of field 'B' in row 1500 of the "
                                          "data packet").arg(badValue));
        // A further call must neither go on with row 1501 nor report the end, which a caller could
        // take for a file that was read completely.
        EXPECT_EQ(ErrorMessageOf([&] { reader.ReadRow(values); }), message) << "the fault stays";

        TDataPacketStreamReader cut(truncated, partSize);
        rows = 0;
        const QString cutMessage = ErrorMessageOf([&] {
            while (cut.ReadRow(values))
                ++rows;
        });
        EXPECT_EQ(rows, 1199);
        EXPECT_TRUE(cutMessage.startsWith(QStringLiteral("Invalid data packet '%1': line 1201: ").arg(truncated)))
            << cutMessage.toStdString();
    }
}

TEST(DataPacket, PendingChangesAndUtf16AreLeftToTheWholeReader)
{
    TTestFolder folder;
    auto dataSet = MakeEveryType();
    // Keeps the log in the saved packet. With it a later row could still alter an earlier one, so
    // rows cannot be handed over one at a time.
    dataSet->SetSaveChangeLog(true);
    dataSet->First();
    // Removes the first of the two records, so one current record remains. The UTF-16 packet has
    // one row too, which lets the last check of the loop serve both.
    dataSet->Delete();
    TMemoryStream withChanges;
    dataSet->SaveToStream(withChanges, dfXMLUTF8);
    const QString text = QString::fromUtf8(OneTextFieldPacket("", {"perch\xc3\xa8"}));
    // The text has no XML declaration, so the byte-order mark is all that tells the encoding.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    for (const QByteArray &bytes : {withChanges.Bytes(), utf16}) {
        const QString fileName = folder.Write(QStringLiteral("p.xml"), bytes);
        TDataPacketStreamReader reader(fileName);
        EXPECT_FALSE(reader.Streamable());
        QVector<QVariant> values;
        // No row and no error: a caller who does not ask Streamable first would take such a file
        // for an empty packet.
        EXPECT_FALSE(reader.ReadRow(values));
        // The whole reader has to manage both files, since it is the one they are left to.
        EXPECT_EQ(ReadDataPacket(bytes).Rows.size(), 1u);
    }
}
