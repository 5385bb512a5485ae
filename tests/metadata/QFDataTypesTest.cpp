/*
 * Tests the data types that nodes use to convert their values: to and from integers, dates, JSON,
 * XML, YAML, dataset fields and query parameters. The type objects come from one shared factory,
 * and a node hands the work to the type it currently has. Some cases let a setter choose the
 * node's type, others set it first, because the same text is read differently by each type.
 * Formats are passed in as settings where the call takes them and are otherwise read from the
 * framework's shared settings.
 */
#include "QFDataTypes.h"
#include "QFTree.h"
#include "QFUtils.h"

#include "ClientDataSet.h"
#include "DateUtils.h"
#include "Fields.h"
#include "Params.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The object belongs to the factory and is shared between callers, so cases compare types by
// pointer.
TQFDataType *Type(const char *name)
{
    return SharedDataTypeFactory()->GetDataType(QString::fromLatin1(name));
}

std::unique_ptr<TQFNode> StringNode(const char *name, const QString &value)
{
    auto node = std::make_unique<TQFNode>(QString::fromLatin1(name));
    node->SetAsString(value);
    return node;
}

} // namespace

TEST(QFDataTypesTest, TwelveTypesRegisteredByTheirNames)
{
    const char *names[] = {"String", "Memo",     "Blob",  "Integer",  "Date",    "Time",
                           "DateTime", "Boolean", "Float", "Currency", "Decimal", "Object"};
    // The framework's own twelve, then another name of the memo type that generated model
    // files use; the models add the type of reference fields, the data views their file
    // references and HTML memos.
    EXPECT_EQ(SharedDataTypeRegistry()->GetClassIds().mid(12),
              QStringList({"WideMemo", "Reference", "FileReference", "HTMLMemo"}));
    EXPECT_EQ(SharedDataTypeRegistry()->GetClass(QStringLiteral("WideMemo")), TQFMemoDataType::StaticClass());
    // Two names lead to the memo class; the search from class to name gives the one registered
    // first.
    EXPECT_EQ(SharedDataTypeRegistry()->FindClassId(TQFMemoDataType::StaticClass()), QStringLiteral("Memo"));
    // The order of the names above is checked too, since it is the order in which the types are
    // registered.
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        EXPECT_EQ(SharedDataTypeRegistry()->GetClassIds().at(i), name);
        TQFDataTypeClass dataTypeClass = SharedDataTypeRegistry()->GetClass(name);
        EXPECT_EQ(TypeNameOfDataTypeClass(dataTypeClass), name);
        EXPECT_EQ(SharedDataTypeFactory()->GetDataType(dataTypeClass)->GetTypeName(), name);
    }
    // The factory keeps one object for each spelling of a name. The lower-case name finds the same
    // class but gets an object of its own, so types are not to be compared by pointer across
    // spellings.
    EXPECT_EQ(Type("Integer"), Type("Integer"));
    EXPECT_NE(Type("integer"), Type("Integer"));
    EXPECT_EQ(Type("integer")->ClassName(), QStringLiteral("TQFIntegerDataType"));
    EXPECT_EQ(ErrorMessageOf([] { Type("Nope"); }), QStringLiteral("Class Nope not found."));
}

TEST(QFDataTypesTest, DescriptionsOfTheTypes)
{
    struct TCase
    {
        const char *Name;
        TFieldType FieldType;
        int Width;
        const char *Alignment;
        const char *Script;
        bool NeedsQuotes;
    };
    // Width is the default display width for a size of 30. String and Memo take over the size,
    // while the others have a fixed width and ignore it.
    constexpr TCase cases[] = {
        {"String", ftWideString, 30, "left", "string", true}, {"Memo", ftWideString, 30, "left", "string", true},
        {"Blob", ftBlob, 20, "left", "auto", true},           {"Integer", ftInteger, 5, "right", "int", false},
        {"Date", ftDate, 10, "left", "date", true},           {"Time", ftTime, 6, "left", "auto", true},
        {"DateTime", ftDateTime, 15, "left", "date", true},   {"Boolean", ftBoolean, 8, "left", "boolean", false},
        {"Float", ftFloat, 10, "right", "float", false},      {"Currency", ftCurrency, 12, "right", "float", false},
        {"Decimal", ftFMTBcd, 10, "right", "float", false},   {"Object", ftUnknown, 10, "left", "auto", true},
    };
    for (const TCase &c : cases) {
        TQFDataType *type = Type(c.Name);
        EXPECT_EQ(type->GetFieldType(), c.FieldType) << c.Name;
        EXPECT_EQ(type->GetDefaultDisplayWidth(30), c.Width) << c.Name;
        EXPECT_EQ(type->GetDefaultColumnAlignment(), QString::fromLatin1(c.Alignment)) << c.Name;
        EXPECT_EQ(type->GetJSTypeName(), QString::fromLatin1(c.Script)) << c.Name;
        EXPECT_EQ(type->NeedsQuotes(), c.NeedsQuotes) << c.Name;
    }
    // The width of a string stops at 80, however large its size.
    EXPECT_EQ(Type("String")->GetDefaultDisplayWidth(200), 80);
    // A string without a size has no upper length and counts as a blob; with a size of 10 it does
    // not. A memo is one even with a size.
    EXPECT_TRUE(Type("String")->IsBlob(0));
    EXPECT_FALSE(Type("String")->IsBlob(10));
    EXPECT_TRUE(Type("Memo")->IsBlob(10));
    EXPECT_FALSE(Type("Blob")->SupportsJSON());
    EXPECT_TRUE(Type("Decimal")->HasSize() && Type("Decimal")->HasScale());
}

TEST(QFDataTypesTest, ValueToIntegerReadsSizes)
{
    TQFDataType *type = Type("Integer");
    struct TCase
    {
        const char *Text;
        int Value;
    };
    // KB stands for 1024 and MB for 1024 * 1024, so 512KB is 512 * 1024 = 524288. A sign is
    // allowed.
    constexpr TCase good[] = {{"512KB", 524288}, {"2MB", 2097152}, {"12", 12}, {"10MB", 10485760}, {"-1KB", -1024}};
    for (const TCase &c : good)
        EXPECT_EQ(type->ValueToInteger(QString::fromLatin1(c.Text)), c.Value) << c.Text;
    // The suffix must be in capitals and directly after the digits. 4096MB is 4294967296, which no
    // longer fits a 32-bit integer, and an overflow is an error rather than a wrapped number.
    for (const char *text : {"2mb", "10 MB", "4096MB", "MB", "99999999KB", "x"})
        EXPECT_THROW(type->ValueToInteger(QString::fromLatin1(text)), Exception) << text;
    EXPECT_EQ(type->ValueToInteger(Null()), 0);
}

TEST(QFDataTypesTest, PairsArraysAndChars)
{
    TQFDataType *type = Type("String");
    // Pairs are split at spaces, then each at its first equals sign: "c=3=4" gives c with the
    // value "3=4", and "b" alone gets an empty value.
    EXPECT_EQ(type->ValueToPairs(QStringLiteral("a=1 b c=3=4")),
              (TQFPairs{{QStringLiteral("a"), QStringLiteral("1")},
                        {QStringLiteral("b"), QString()},
                        {QStringLiteral("c"), QStringLiteral("3=4")}}));
    // Null and unassigned differ here: null is an error, unassigned gives an empty list.
    EXPECT_THROW(type->ValueToPairs(Null()), EVariantError);
    EXPECT_TRUE(type->ValueToPairs(Unassigned()).isEmpty());
    EXPECT_EQ(type->ValueToStringArray(QStringLiteral("a b")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The empty first item is left out, so the text has no leading space.
    EXPECT_EQ(type->StringArrayToValue({QString(), QStringLiteral("a"), QStringLiteral("b")}).toString(),
              QStringLiteral("a b"));
    EXPECT_EQ(type->ValueToChar(QStringLiteral("xyz")), QLatin1Char('x'));
    // An empty text and the null character stand for each other, and the way back gives null
    // instead of a text with a zero character.
    EXPECT_TRUE(type->ValueToChar(QString()).isNull());
    EXPECT_TRUE(VarIsNull(type->CharToValue(QChar())));
}

TEST(QFDataTypesTest, DatesFromTextsAndToTexts)
{
    TQFDataType *date = Type("Date");
    EXPECT_EQ(double(date->ValueToDate(QStringLiteral("2013-05-01"))), double(EncodeDate(2013, 5, 1)));
    // The Date type also reads a text with a time; ValueToTime takes the time part of it.
    EXPECT_TRUE(SameDateTime(date->ValueToTime(QStringLiteral("2013-05-01 14:30:15")), EncodeTime(14, 30, 15, 0)));
    // A text that is no date is returned unchanged, without an error.
    EXPECT_EQ(date->ValueToString(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(double(date->ValueToDate(Null())), 0.0);

    // ValueToString takes no settings, so the formats are set in the framework's shared ones.
    FrameworkFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FrameworkFormatSettings().LongTimeFormat = QStringLiteral("hh:nn:ss");
    const QVariant moment = VarFromDateTime(EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));
    // The same moment gives date and time through DateTime but only the date through Date.
    EXPECT_EQ(Type("DateTime")->ValueToString(moment), QStringLiteral("05/03/2024 14:30:15"));
    EXPECT_EQ(date->ValueToString(moment), QStringLiteral("05/03/2024"));
    // Only the text drops the time. ValueToDate keeps it, so callers that need a whole day have to
    // cut it themselves.
    EXPECT_TRUE(SameDateTime(date->ValueToDate(moment), EncodeDateTime(2024, 3, 5, 14, 30, 15, 0)))
        << "not truncated to whole days";
}

TEST(QFDataTypesTest, DisplayFormats)
{
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.CurrencyDecimals = 2;
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    TQFNode node(QStringLiteral("amount"));
    node.SetAsCurrency(Currency::FromDouble(1234.5));
    // The first argument changes the grouping of thousands: "1,234.50" with true and "1234.50"
    // with false. The decimals are the same.
    EXPECT_EQ(node.DataType()->NodeToJSONValue(true, &node, settings, false, false), QStringLiteral("1,234.50"));
    EXPECT_EQ(node.DataType()->NodeToJSONValue(false, &node, settings, false, false), QStringLiteral("1234.50"));
    node.SetAsFloat(2.5);
    EXPECT_EQ(node.DataType()->NodeToJSONValue(false, &node, settings, false, false), QStringLiteral("2.50"));
    node.SetAsBoolean(true);
    EXPECT_EQ(node.DataType()->NodeToJSONValue(false, &node, settings, false, false), QStringLiteral("true"));
    node.SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));
    // The fourth argument puts the text in quotes, which a date needs in JSON. The numbers and the
    // boolean above are asked for without them.
    EXPECT_EQ(node.DataType()->NodeToJSONValue(false, &node, settings, true, false),
              QStringLiteral("\"05/03/2024 14:30:15\""));
}

TEST(QFDataTypesTest, JSONTextOfNodes)
{
    const TFormatSettings settings = FrameworkFormatSettings();
    std::unique_ptr<TQFNode> owned = StringNode("n", QStringLiteral("say \"hi\"\r\nbye"));
    TQFNode &node = *owned;
    // Quotes are escaped, and the line break of two characters becomes a single \n.
    EXPECT_EQ(node.DataType()->NodeToJSONValue(false, &node, settings, true, false),
              QStringLiteral("\"say \\\"hi\\\"\\nbye\""));
    // Holds a backslash, a tab and a control character, all of which JSON requires to be escaped.
    // The literal is split because d is a hex digit and would extend the escape before it.
    const QString awkward = QStringLiteral("a\\b\tc\x01" "d");
    node.SetAsString(awkward);
    const QString json = node.DataType()->NodeToJSONValue(false, &node, settings, true, false);
    // Qt's own parser checks the result, so the case does not depend on how each character was
    // escaped. The brackets make a document of it, as the parser wants an array or object at the
    // top.
    const QJsonDocument document = QJsonDocument::fromJson(("[" + json + "]").toUtf8());
    ASSERT_TRUE(document.isArray()) << json.toStdString();
    EXPECT_EQ(document.array().at(0).toString(), awkward);

    node.SetToNull();
    EXPECT_EQ(node.DataType()->NodeToJSONValue(false, &node, settings, true, false), QStringLiteral("null"));
    // With the last argument true, null gives an empty text in place of the word null.
    EXPECT_EQ(node.DataType()->NodeToJSONValue(false, &node, settings, true, true), QString());
}

TEST(QFDataTypesTest, JSONTextIntoNodes)
{
    TFormatSettings settings = TFormatSettings::Invariant();
    // The node starts with 5, so being null afterwards is the work of the call. The word null is
    // read in any case.
    TQFNode node(QStringLiteral("n"), 5);
    node.SetAsJSONValue(QStringLiteral("NULL"), false, settings);
    EXPECT_TRUE(node.IsNull());

    TQFNode flag(QStringLiteral("f"));
    flag.SetDataType(Type("Boolean"));
    // "yes" is not one of the words for true in this form, while "ON" is, in any case. An unknown
    // word gives false and no error.
    flag.SetAsJSONValue(QStringLiteral("yes"), false, settings);
    EXPECT_FALSE(flag.AsBoolean());
    flag.SetAsJSONValue(QStringLiteral("ON"), false, settings);
    EXPECT_TRUE(flag.AsBoolean());

    TQFNode number(QStringLiteral("i"));
    number.SetDataType(Type("Integer"));
    // The grouping comma is removed before the number is read.
    number.SetAsJSONValue(QStringLiteral("1,234"), false, settings);
    EXPECT_EQ(number.AsInteger(), 1234);

    TQFNode when(QStringLiteral("d"));
    when.SetDataType(Type("DateTime"));
    // The text is a date as JavaScript prints it. Its offset of one hour is not applied, and the
    // node holds 14:30 as written.
    when.SetAsJSONValue(QStringLiteral("Tue Mar 05 2013 14:30:00 GMT+0100"), true, settings);
    EXPECT_TRUE(SameDateTime(when.AsDateTime(), EncodeDateTime(2013, 3, 5, 14, 30, 0, 0)));
}

TEST(QFDataTypesTest, ParsesScriptDates)
{
    EXPECT_TRUE(SameDateTime(ParseJSDateString(QStringLiteral("Tue Mar 05 2013 14:30:00 GMT+0100")),
                             EncodeDateTime(2013, 3, 5, 14, 30, 0, 0)));
    // Names of months must have their exact case, and a text that ends too early gives the same
    // kind of error.
    EXPECT_THROW(ParseJSDateString(QStringLiteral("Tue mar 05 2013 14:30:00 GMT+0100")), EConvertError);
    EXPECT_THROW(ParseJSDateString(QStringLiteral("Tue")), EConvertError);
}

TEST(QFDataTypesTest, XMLTextOfNodes)
{
    const TFormatSettings settings = FrameworkFormatSettings();
    struct TCase
    {
        QString Value;
        QString Expected;
    };
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    // A value that starts with the declaration and is well-formed goes in as markup, without the
    // declaration, DOCTYPE and xmlns; the space before the removed xmlns remains. Anything else is
    // escaped as text. The last value has more than one root and an end tag for note: put in as
    // markup, it would close the element around it too early.
    const TCase cases[] = {
        {QStringLiteral("a<b"), QStringLiteral("<note>a&lt;b</note>")},
        {declaration + QStringLiteral("<doc xmlns=\"urn:x\"><p>1</p></doc>"), QStringLiteral("<note><doc ><p>1</p></doc></note>")},
        {declaration + QStringLiteral("<!DOCTYPE doc><doc/>"), QStringLiteral("<note><doc/></note>")},
        {declaration + QStringLiteral("<doc><p></doc>"),
         QStringLiteral("<note>&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot; ?&gt;&lt;doc&gt;&lt;p&gt;&lt;/doc&gt;</note>")},
        {declaration + QStringLiteral("<a/></note><evil/>"),
         QStringLiteral("<note>&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot; ?&gt;&lt;a/&gt;&lt;/note&gt;&lt;evil/&gt;</note>")},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TQFNode> node = StringNode("note", c.Value);
        EXPECT_EQ(node->DataType()->NodeToXMLValue(false, node.get(), settings, false), c.Expected)
            << c.Value.toStdString();
    }
    std::unique_ptr<TQFNode> empty = StringNode("note", QString());
    // The last argument decides what an empty value becomes: no text at all with true, an empty
    // element with false.
    EXPECT_EQ(empty->DataType()->NodeToXMLValue(false, empty.get(), settings, true), QString());
    EXPECT_EQ(empty->DataType()->NodeToXMLValue(false, empty.get(), settings, false), QStringLiteral("<note></note>"));
}

TEST(QFDataTypesTest, YamlTextIntoNodes)
{
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    TQFNode node(QStringLiteral("n"));
    node.SetDataType(Type("Integer"));
    // YAML integers may be hexadecimal: 0x10 is 16.
    node.SetAsYamlValue(QStringLiteral("0x10"), settings);
    EXPECT_EQ(node.AsInteger(), 16);
    node.SetDataType(Type("Date"));
    // Dates are read by the ShortDateFormat of the settings passed in, which is why it was set to
    // the form with slashes.
    node.SetAsYamlValue(QStringLiteral("2013/05/01"), settings);
    EXPECT_EQ(double(node.AsDate()), double(EncodeDate(2013, 5, 1)));
    node.SetDataType(Type("Boolean"));
    node.SetAsYamlValue(QStringLiteral("TRUE"), settings);
    EXPECT_TRUE(node.AsBoolean());
    node.SetDataType(Type("Float"));
    // The invariant settings use a point for decimals, so the comma is an error. The node is then
    // null and does not keep the true it held before.
    EXPECT_THROW(node.SetAsYamlValue(QStringLiteral("1,5"), settings), EConvertError);
    EXPECT_TRUE(node.IsNull());
    node.SetDataType(Type("Object"));
    // The message names the class and the method that refused, which shows the type that was
    // active. The Blob type below cannot be read from YAML either.
    EXPECT_EQ(ErrorMessageOf([&] { node.SetAsYamlValue(QStringLiteral("x"), settings); }),
              QStringLiteral("TQFObjectDataType.InternalYamlValueToNode: Unsupported call."));
    node.SetDataType(Type("Blob"));
    EXPECT_THROW(node.SetAsYamlValue(QStringLiteral("x"), settings), EQFError);
}

TEST(QFDataTypesFieldTest, BaseConversionsGoFieldToNodeToField)
{
    // Types and values belong together by position, 18 of each; a new type needs its value at the
    // same place. The value for ftWord, 65000, is above the signed 16-bit range, and the byte
    // array is given its length because its first byte is zero.
    const TFieldType types[] = {ftString, ftWideString, ftFixedChar, ftMemo,  ftWideMemo, ftSmallint,
                                ftInteger, ftWord,      ftBoolean,   ftFloat, ftCurrency, ftBCD,
                                ftFMTBcd,  ftDate,      ftTime,      ftDateTime, ftTimeStamp, ftBlob};
    const QVariant values[] = {
        QStringLiteral("text"), QStringLiteral("wide"), QStringLiteral("fix"), QStringLiteral("memo"),
        QStringLiteral("wide memo"), 12, 123456, 65000, true, 2.5, VarFromCurrency(Currency::FromDouble(12.34)), 7.25,
        8.5, VarFromDateTime(EncodeDate(2024, 3, 5)), VarFromDateTime(EncodeTime(14, 30, 0, 0)),
        VarFromDateTime(EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)), VarFromDateTime(EncodeDateTime(2020, 1, 2, 3, 4, 5, 0)),
        QByteArray("\x00\x01\xFF", 3)};
    TClientDataSet source;
    TClientDataSet target;
    // Both datasets get the same fields, so that a value can go from a field to the one at the
    // same place. Only string types take a size. Append opens a new record, without which the
    // fields could not be set.
    for (TClientDataSet *dataSet : {&source, &target}) {
        for (size_t i = 0; i < std::size(types); ++i)
            dataSet->FieldDefs().Add(QStringLiteral("F%1").arg(i), types[i], IsStringFieldType(types[i]) ? 20 : 0);
        dataSet->CreateDataSet();
        dataSet->Append();
    }
    for (size_t i = 0; i < std::size(types); ++i)
        source.Fields()[int(i)]->SetValue(values[i]);
    for (size_t i = 0; i < std::size(types); ++i) {
        TField *from = source.Fields()[int(i)];
        TQFNode node(QStringLiteral("n"));
        // The Blob type keeps the base conversions, by the field's type.
        node.SetDataType(Type("Blob"));
        node.AssignFieldValue(from);
        // Taking over a field's value must not change the type the node was given.
        EXPECT_EQ(node.DataType(), Type("Blob"));
        TField *to = target.Fields()[int(i)];
        node.AssignValueToField(to);
        // The source and target fields are compared with each other, not with the list above, so a
        // change made by the source field itself does not count against the node.
        EXPECT_TRUE(VarSameValue(from->Value(), to->Value()))
            << FieldTypeName(types[i]).toStdString() << ": " << VarToStr(to->Value()).toStdString();
    }
}

TEST(QFDataTypesFieldTest, UnsupportedFieldsAndNullsAndParameters)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("BIG"), ftLargeint);
    dataSet.FieldDefs().Add(QStringLiteral("FLAG"), ftString, 5);
    dataSet.CreateDataSet();
    dataSet.Append();
    TQFNode node(QStringLiteral("n"));
    node.SetDataType(Type("Blob"));
    dataSet.FieldByName(QStringLiteral("BIG"))->SetAsInteger(5);
    // The error comes from the base conversion, which Blob uses and which has no case for large
    // integers. The node locks its type during the assignment and has to release it on this path
    // too, or its type could not be changed later.
    EXPECT_EQ(ErrorMessageOf([&] { node.AssignFieldValue(dataSet.FieldByName(QStringLiteral("BIG"))); }),
              QStringLiteral("TQFDataType.InternalFieldValueToNode: Field data type ftLargeint not supported."));
    EXPECT_FALSE(node.IsDataTypeLocked()) << "the lock is released after the error";

    TQFNode flag(QStringLiteral("flag"));
    flag.SetDataType(Type("Boolean"));
    // A text field may hold a boolean: here "Yes" means true, although "yes" is false when it
    // comes from JSON.
    dataSet.FieldByName(QStringLiteral("FLAG"))->SetAsString(QStringLiteral("Yes"));
    flag.AssignFieldValue(dataSet.FieldByName(QStringLiteral("FLAG")));
    EXPECT_TRUE(flag.AsBoolean());
    // A null field makes the value null and leaves the type alone.
    dataSet.FieldByName(QStringLiteral("FLAG"))->Clear();
    flag.AssignFieldValue(dataSet.FieldByName(QStringLiteral("FLAG")));
    EXPECT_TRUE(flag.IsNull());
    EXPECT_EQ(flag.DataType(), Type("Boolean"));

    TParam untyped;
    TQFNode empty(QStringLiteral("p"));
    empty.SetDataType(Type("Integer"));
    // AssignToParam also gives the parameter the node's name and field type, so a null value
    // arrives with a type.
    empty.AssignToParam(&untyped);
    EXPECT_EQ(untyped.DataType(), ftInteger);
    EXPECT_TRUE(untyped.IsNull());
    EXPECT_EQ(untyped.Name(), QStringLiteral("p"));

    TParam typed(nullptr, QStringLiteral("t"), ftString);
    typed.SetAsString(QStringLiteral("old"));
    // AssignValueToParam changes the value only: the old text is gone, but the parameter is still
    // a string.
    empty.AssignValueToParam(&typed);
    EXPECT_TRUE(typed.IsNull());
    EXPECT_EQ(typed.DataType(), ftString);

    TQFNode object(QStringLiteral("o"));
    // An object reference has no form that a parameter could hold, so the conversion is refused.
    // The node refers to itself only to have an object at hand.
    object.SetAsObject(&object);
    EXPECT_EQ(ErrorMessageOf([&] { object.AssignValueToParam(&typed); }),
              QStringLiteral("TQFObjectDataType.InternalNodeToParam: Unsupported call."));
}

TEST(QFDataTypesFieldTest, NodesToParameters)
{
    TQFNode node(QStringLiteral("n"));
    TParam param;
    node.SetAsInteger(5);
    node.AssignValueToParam(&param);
    EXPECT_EQ(param.AsInteger(), 5);
    // The node is given 10:00 as well, but the parameter gets type ftDate and the whole day, so a
    // comparison in a statement is not disturbed by the time.
    node.SetAsDate(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
    TParam date;
    node.AssignValueToParam(&date);
    EXPECT_EQ(date.DataType(), ftDate);
    EXPECT_EQ(double(date.AsDateTime()), double(EncodeDate(2024, 3, 5)));
    // Each value goes to a new parameter, so that none carries over the type of the one before.
    node.SetAsBytes(QByteArray("ab"));
    TParam blob;
    node.AssignValueToParam(&blob);
    EXPECT_EQ(blob.AsBlob(), QByteArray("ab"));
}
