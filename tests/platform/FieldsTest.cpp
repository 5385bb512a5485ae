// The field family: type ordinals, conversions between forms, refused values that name the
// field and leave the record alone, texts and formats, blob streams, and a dataset that
// makes its own field class for memo fields.

#include "ClientDataSet.h"
#include "FieldClasses.h"
#include "FieldsBlob.h"
#include "FieldsDateTime.h"
#include "FieldsNumeric.h"
#include "FieldsText.h"
#include "Streams.h"
#include "TestSupport.h"
#include "Variants.h"

#include <QHash>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A memo field that shows its text on one line, as a descendant library would declare.
class TOneLineMemoField : public TMemoField
{
    Q_OBJECT
public:
    // GetFieldClass hands over only a meta-object, and Qt can construct an object from one only
    // through a constructor marked Q_INVOKABLE.
    Q_INVOKABLE explicit TOneLineMemoField(TComponent *owner = nullptr) : TMemoField(owner) {}

protected:
    void GetText(QString &text, bool displayText) const override
    {
        // The edit text keeps its line breaks, so editing doesn't write the separator back into
        // the memo. Only the pair \r\n is replaced: "a\r\nb" displays as "a | b", while a lone \n
        // stays as it is.
        text = AsString();
        if (displayText)
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    }
};

class TOneLineMemoDataSet : public TClientDataSet
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TOneLineMemoDataSet(TComponent *owner = nullptr) : TClientDataSet(owner) {}

protected:
    // Types that are not memos must go on to the base class, or the dataset would lose its usual
    // fields for them. The returned meta-object is static, so nobody has to free it.
    TFieldClass GetFieldClass(TFieldType fieldType) const override
    {
        if (IsMemoFieldType(fieldType))
            return &TOneLineMemoField::staticMetaObject;
        return TClientDataSet::GetFieldClass(fieldType);
    }
};

// A dataset whose answer for every cell the test sets: whether it has one, and the variant it
// leaves behind either way.
class TScriptedCellDataSet : public TClientDataSet
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TScriptedCellDataSet(TComponent *owner = nullptr) : TClientDataSet(owner) {}

    // Answer and Left are independent, so a test can claim there is no cell and still leave a
    // value in the variant.
    bool Answer = true;
    QVariant Left;

    bool GetFieldData(TField *, QVariant &value) const override
    {
        // The value is written even when the answer is false. That is the case the caller has to
        // clean up after, so this assignment must not depend on Answer.
        value = Left;
        return Answer;
    }
};

// Builds a dataset with one blank record still being inserted, so callers can write to fields at
// once. A test that needs a stored record has to call Post itself. The caller owns the result and
// must keep it alive while it uses the fields.
std::unique_ptr<TClientDataSet> MakeOneOfEach()
{
    auto dataSet = std::make_unique<TClientDataSet>();
    // The size of 5 is relied on elsewhere: "abcdefg" is cut to "abcde", and the default display
    // width is expected to be 5.
    dataSet->FieldDefs().Add("S", ftString, 5);
    dataSet->FieldDefs().Add("I", ftInteger);
    dataSet->FieldDefs().Add("W", ftWord);
    dataSet->FieldDefs().Add("F", ftFloat);
    // For this type the size is the number of decimals: 3.14159 is kept as 3.14.
    dataSet->FieldDefs().Add("C", ftBCD, 2);
    dataSet->FieldDefs().Add("B", ftBoolean);
    dataSet->FieldDefs().Add("D", ftDate);
    dataSet->FieldDefs().Add("T", ftDateTime);
    dataSet->FieldDefs().Add("M", ftMemo);
    dataSet->FieldDefs().Add("X", ftBlob);
    // A GUID in text form has 36 characters, and the two braces make 38.
    dataSet->FieldDefs().Add("G", ftGuid, 38);
    dataSet->CreateDataSet();
    dataSet->Append();
    return dataSet;
}

} // namespace

TEST(Fields, FieldTypesKeepTheirStoredOrdinals)
{
    EXPECT_EQ(int(ftString), 1);
    EXPECT_EQ(int(ftAutoInc), 14);
    EXPECT_EQ(int(ftMemo), 16);
    EXPECT_EQ(int(ftWideString), 24);
    EXPECT_EQ(int(ftDataSet), 29);
    EXPECT_EQ(int(ftGuid), 35);
    EXPECT_EQ(int(ftWideMemo), 39);
    EXPECT_EQ(int(ftLongWord), 42);
    EXPECT_EQ(int(ftSingle), 51);
    // The count is one past the highest ordinal, here ftSingle at 51, so loops over the types run
    // from 0 to FieldTypeCount - 1.
    EXPECT_EQ(FieldTypeCount, 52);
    EXPECT_EQ(FieldTypeName(ftFMTBcd), "ftFMTBcd");
    // Starting from ftUnknown makes the comparison below prove that the lookup really wrote its
    // result.
    TFieldType type = ftUnknown;
    EXPECT_TRUE(FieldTypeFromName("ftTimeStampOffset", type));
    EXPECT_EQ(type, ftTimeStampOffset);
}

TEST(Fields, OneTableClassifiesEveryFieldTypeForAllItsUsers)
{
    // Remembers the storage last seen for each family. The first member of a family has nothing to
    // be compared with; the later ones are held against the entry before they replace it.
    QHash<int, TFieldStorage> storageOfFamily;
    for (int i = 0; i < FieldTypeCount; ++i) {
        const TFieldType type = TFieldType(i);
        const TFieldTypeInfo &info = FieldTypeInfo(type);
        SCOPED_TRACE(FieldTypeName(type).toStdString());
        EXPECT_EQ(info.Type, type);
        EXPECT_EQ(FieldTypeName(type), QString::fromLatin1(info.Name));
        // A field of one type of a family may show another: they keep their values alike.
        if (info.Family != TFieldFamily::Own) {
            const auto known = storageOfFamily.constFind(int(info.Family));
            if (known != storageOfFamily.constEnd())
                EXPECT_EQ(*known, info.Storage);
            storageOfFamily.insert(int(info.Family), info.Storage);
        }
        // What a packet keeps, a dataset has a field for.
        if (info.PacketType) {
            EXPECT_NE(info.Storage, TFieldStorage::None);
            EXPECT_NE(DefaultFieldClass(type), nullptr);
        }
        // Integer and date checks are equalities, so they hold in both directions. The memo and
        // string checks below go one way only: a memo type must have Memo storage, but a type with
        // Memo storage need not count as a memo type.
        EXPECT_EQ(IsIntegerFieldType(type), info.Storage == TFieldStorage::Int32 || info.Storage == TFieldStorage::Int64);
        EXPECT_EQ(IsDateTimeFieldType(type), info.Storage == TFieldStorage::Date || info.Storage == TFieldStorage::Time
                                                 || info.Storage == TFieldStorage::DateTime);
        if (IsMemoFieldType(type))
            EXPECT_EQ(info.Storage, TFieldStorage::Memo);
        if (IsStringFieldType(type))
            EXPECT_EQ(info.Storage, TFieldStorage::Text);
    }
    // The ordinal just past the end must yield the ftUnknown row rather than a read beyond the
    // table.
    EXPECT_EQ(FieldTypeInfo(TFieldType(FieldTypeCount)).Type, ftUnknown);
}

TEST(Fields, IntegerFieldsTakeTheRangeOfTheirTypeRow)
{
    TClientDataSet dataSet;
    QList<TFieldType> types;
    // Collects the integer types by asking the classifier, so a newly added one is tested without
    // a change here. Each column carries the name of its type, which is how the loop below finds
    // it again.
    for (int i = 0; i < FieldTypeCount; ++i) {
        if (IsIntegerFieldType(TFieldType(i))) {
            types << TFieldType(i);
            dataSet.FieldDefs().Add(FieldTypeName(TFieldType(i)), TFieldType(i));
        }
    }
    dataSet.CreateDataSet();
    dataSet.Append();
    for (const TFieldType type : types) {
        SCOPED_TRACE(FieldTypeName(type).toStdString());
        const TFieldTypeInfo &info = FieldTypeInfo(type);
        TField *field = dataSet.FieldByName(FieldTypeName(type));
        // Both limits are themselves allowed values. For ftWord that means 0 and 65535 are stored,
        // while -1 and 65536 throw.
        field->SetAsLargeInt(info.Max);
        EXPECT_EQ(field->AsLargeInt(), info.Max);
        field->SetAsLargeInt(info.Min);
        EXPECT_EQ(field->AsLargeInt(), info.Min);
        // For a type that reaches the limit of qint64, adding 1 would overflow in the test itself,
        // so that side is skipped. The lower limit is guarded in the same way.
        if (info.Max < std::numeric_limits<qint64>::max())
            EXPECT_THROW(field->SetAsLargeInt(info.Max + 1), EDatabaseError);
        if (info.Min > std::numeric_limits<qint64>::min())
            EXPECT_THROW(field->SetAsLargeInt(info.Min - 1), EDatabaseError);
    }
    dataSet.Cancel();
}

TEST(Fields, EveryTypeWithAClassMakesAFieldOfThatType)
{
    for (int i = 0; i < FieldTypeCount; ++i) {
        const TFieldType type = TFieldType(i);
        const TFieldClass fieldClass = DefaultFieldClass(type);
        if (!fieldClass)
            continue;
        // With no owner passed in, the unique_ptr is what deletes the field.
        std::unique_ptr<TField> field(CreateFieldOfClass(fieldClass, nullptr));
        SCOPED_TRACE(FieldTypeName(type).toStdString());
        // The field is made from its class alone and is never told which type was asked for. Types
        // that share a class with another may therefore report that other type, and those are the
        // ones listed here.
        EXPECT_TRUE(field->DataType() == type || type == ftFixedChar || type == ftFixedWideChar || type == ftFmtMemo
                    || type == ftOraClob || type == ftOraBlob || type == ftParadoxOle || type == ftDBaseOle
                    || type == ftTypedBinary || type == ftOraTimeStamp || type == ftOraInterval);
    }
}

TEST(Fields, ConvertsBetweenForms)
{
    auto dataSet = MakeOneOfEach();
    struct TCase
    {
        const char *Field;
        QVariant Value;
        const char *AsString;
    };
    const TCase cases[] = {
        {"S", QStringLiteral("abcdefg"), "abcde"},
        {"I", QStringLiteral(" 42 "), "42"},
        {"I", 2.5, "2"},
        {"W", 65535, "65535"},
        {"F", QStringLiteral("1.25"), "1.25"},
        {"C", 3.14159, "3.14"},
        {"B", QStringLiteral("yes"), "True"},
        {"B", 0, "False"},
        {"D", QVariant::fromValue(EncodeDateTime(2024, 2, 29, 10, 0, 0, 0)), "02/29/2024"},
        {"T", QStringLiteral("12/31/2024 13:45:00"), "12/31/2024 13:45:00"},
        {"M", QStringLiteral("a\r\nb"), "a\r\nb"},
        {"G", QStringLiteral("{6761a690-f137-4e36-815f-5e545518a888}"), "{6761A690-F137-4E36-815F-5E545518A888}"},
    };
    for (const TCase &test : cases) {
        TField *field = dataSet->FieldByName(test.Field);
        field->SetAsVariant(test.Value);
        SCOPED_TRACE(test.Field);
        EXPECT_EQ(field->AsString(), QString::fromLatin1(test.AsString));
    }
    EXPECT_EQ(dataSet->FieldByName("I")->AsFloat(), 2.0);
    // A raw currency value counts ten-thousandths, so 3.14 is 31400.
    EXPECT_EQ(dataSet->FieldByName("C")->AsCurrency(), Currency::FromRaw(31400));
    // Two decimals of an amount near the top of the range: rounded in whole numbers, halves
    // to even, never through a double.
    TField *amount = dataSet->FieldByName("C");
    // Keeping two decimals means rounding the raw value to a multiple of 100. An ending of 051
    // goes up to 100; the ties 150 and 250 both go to 200, the even neighbour; the maximum, ending
    // in 5807, goes down to 5800. Doubles of this size are 1024 apart and could not hold these
    // results.
    for (const auto &[raw, kept] : {std::pair{qint64(9223372036854770051), qint64(9223372036854770100)},
                                    std::pair{qint64(-9223372036854770150), qint64(-9223372036854770200)},
                                    std::pair{qint64(9223372036854770250), qint64(9223372036854770200)},
                                    std::pair{std::numeric_limits<qint64>::max(), qint64(9223372036854775800)}}) {
        amount->SetAsCurrency(Currency::FromRaw(raw));
        EXPECT_EQ(amount->AsCurrency().Raw(), kept) << raw;
    }
    // The last row wrote the integer 0 into B, yet the field hands back a bool: the variant
    // follows the field's type, not the type that was assigned.
    EXPECT_TRUE(dataSet->FieldByName("B")->AsVariant().typeId() == QMetaType::Bool);
    EXPECT_EQ(YearOf(dataSet->FieldByName("D")->AsDateTime()), 2024);
    EXPECT_EQ(HourOf(dataSet->FieldByName("D")->AsDateTime()), 0) << "a date field keeps the date only";
    dataSet->FieldByName("S")->SetAsInteger(7);
    EXPECT_EQ(dataSet->FieldByName("S")->AsInteger(), 7);
}

TEST(Fields, RefusedValuesNameFieldAndValueAndChangeNothing)
{
    auto dataSet = MakeOneOfEach();
    // Known values go in first, so the checks at the end can tell an untouched field from one that
    // was cleared or half written. D is left null for the same purpose.
    dataSet->FieldByName("I")->SetAsInteger(5);
    dataSet->FieldByName("B")->SetAsBoolean(true);
    struct TCase
    {
        const char *Field;
        QVariant Value;
        const char *Message;
    };
    // The number 1e12 has to appear in the message as plain digits, and the range shown is that of
    // the field's type. The list value has no conversion to an integer, so it gets the general
    // message.
    const TCase cases[] = {
        {"I", QStringLiteral("12x"), "'12x' is not a valid integer value for field 'I'"},
        {"I", 1e12, "1000000000000 is not a valid value for field 'I'. The allowed range is -2147483648 to 2147483647"},
        {"W", -1, "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
        {"F", QStringLiteral("1,5,6"), "'1,5,6' is not a valid floating point value for field 'F'"},
        {"B", QStringLiteral("maybe"), "'maybe' is not a valid boolean value for field 'B'"},
        {"D", QStringLiteral("31/31/2024"), "'31/31/2024' is not a valid date and time value for field 'D'"},
        {"G", QStringLiteral("{nope}"), "'{nope}' is not a valid GUID value for field 'G'"},
        {"I", QVariant::fromValue(QStringList{"a"}), "Value 'a' cannot be assigned to field 'I'"},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Field);
        try {
            dataSet->FieldByName(test.Field)->SetAsVariant(test.Value);
            // Records the failure and lets the loop go on to the remaining rows, where FAIL would
            // leave the test.
            ADD_FAILURE() << "no error for " << test.Field;
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(test.Message));
        }
    }
    EXPECT_EQ(dataSet->FieldByName("I")->AsInteger(), 5);
    EXPECT_TRUE(dataSet->FieldByName("B")->AsBoolean());
    EXPECT_TRUE(dataSet->FieldByName("D")->IsNull());
}

TEST(Fields, NullIsApartFromEmptyTextAndZero)
{
    auto dataSet = MakeOneOfEach();
    TField *text = dataSet->FieldByName("S");
    TField *number = dataSet->FieldByName("I");
    EXPECT_TRUE(text->IsNull());
    EXPECT_TRUE(VarIsNull(text->Value()));
    // A null integer reads as 0, so the value alone can't tell null from zero; only IsNull can.
    EXPECT_EQ(number->AsInteger(), 0);
    text->SetAsString("");
    EXPECT_FALSE(text->IsNull());
    number->SetAsInteger(0);
    EXPECT_FALSE(number->IsNull());
    // Empty text means different things by field: a string field stores it as a value, while an
    // integer field has no number to take from it and becomes null.
    number->SetAsString("");
    EXPECT_TRUE(number->IsNull());
    text->Clear();
    EXPECT_TRUE(text->IsNull());
}

TEST(Fields, ACellReadsNullWhenTheDataSetHasNoneOrANullAndLeavesNothingBehind)
{
    TScriptedCellDataSet dataSet;
    dataSet.FieldDefs().Add("S", ftString, 20);
    dataSet.CreateDataSet();
    dataSet.Append();
    TField *field = dataSet.FieldByName("S");
    struct TCase
    {
        const char *Name;
        bool Answer;
        QVariant Left;
        bool Found;
    };
    // A cell counts as found only if the dataset answers true and the variant holds something
    // other than null. A default QString still counts as a text, whereas a variant without a value
    // does not.
    const TCase cases[] = {
        {"a text", true, QStringLiteral("abc"), true},
        {"an empty text", true, QString(), true},
        {"zero", true, 0, true},
        {"a null", true, Null(), false},
        {"nothing", true, QVariant(), false},
        {"no cell, something left", false, QStringLiteral("left"), false},
        {"no cell, a null left", false, Null(), false},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        // The dataset looks at these two members on each call, so changing them changes the cell
        // under the same field without a write.
        dataSet.Answer = test.Answer;
        dataSet.Left = test.Left;
        // The variant passed in holds something already, as a caller's reused one does.
        QVariant value = QStringLiteral("before");
        EXPECT_EQ(field->GetData(value), test.Found);
        if (test.Found) {
            EXPECT_EQ(value, test.Left);
        } else {
            // Neither the caller's "before" nor the dataset's "left" may survive when there is no
            // value; the variant must come back invalid.
            EXPECT_FALSE(value.isValid());
        }
        EXPECT_EQ(field->IsNull(), !test.Found);
    }
}

TEST(Fields, DisplayAndEditTextsFollowFormatsAndEvents)
{
    auto dataSet = MakeOneOfEach();
    auto *amount = qobject_cast<TFloatField *>(dataSet->FieldByName("F"));
    amount->SetAsFloat(1234.5);
    amount->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(amount->DisplayText(), "1,234.50");
    // The display format leaves the edit text alone: 1234.5 displays as 1,234.50 but is still
    // edited as 1234.5. Only the edit format set next turns it into 1234.500.
    EXPECT_EQ(amount->Text(), "1234.5");
    amount->SetEditFormat("0.000");
    EXPECT_EQ(amount->Text(), "1234.500");

    auto *flag = qobject_cast<TBooleanField *>(dataSet->FieldByName("B"));
    // The text for true comes first, then the one for false. Input is matched against them without
    // regard to case, so "si" sets true and still displays as "Si".
    flag->SetDisplayValues("Si;No");
    flag->SetAsString("si");
    EXPECT_EQ(flag->DisplayText(), "Si");
    flag->SetAsString("No");
    EXPECT_FALSE(flag->AsBoolean());

    auto *when = qobject_cast<TDateTimeField *>(dataSet->FieldByName("T"));
    when->SetAsDateTime(EncodeDateTime(2024, 1, 2, 3, 4, 5, 0));
    // Minutes are written nn because mm already stands for the month. The format has no seconds,
    // so the 5 seconds of the value don't appear.
    when->SetDisplayFormat("yyyy-mm-dd hh:nn");
    EXPECT_EQ(when->DisplayText(), "2024-01-02 03:04");

    TField *text = dataSet->FieldByName("S");
    // The handler supplies both texts and tells them apart by displayText. It must read the value
    // through AsString, since DisplayText and Text would call it again.
    text->OnGetText = [](TField *sender, QString &result, bool displayText) {
        result = (displayText ? "[" : "(") + sender->AsString() + (displayText ? "]" : ")");
    };
    // The handler takes over the storing, so without its own SetAsString the text would be lost.
    // Calling SetText here would lead straight back into the handler.
    text->OnSetText = [](TField *sender, const QString &value) { sender->SetAsString(value.toUpper()); };
    text->SetText("ab");
    EXPECT_EQ(text->DisplayText(), "[AB]");
    EXPECT_EQ(text->Text(), "(AB)");

    // A memo displays a placeholder instead of its content, in small letters while it is null and
    // in capitals once it holds text. The content itself comes from Text.
    EXPECT_EQ(dataSet->FieldByName("M")->DisplayText(), "(memo)");
    dataSet->FieldByName("M")->SetAsString("x");
    EXPECT_EQ(dataSet->FieldByName("M")->DisplayText(), "(MEMO)");
    EXPECT_EQ(dataSet->FieldByName("M")->Text(), "x");
}

TEST(Fields, PresentationPropertiesHaveTheirDefaults)
{
    auto dataSet = MakeOneOfEach();
    TField *text = dataSet->FieldByName("S");
    EXPECT_EQ(text->DisplayLabel(), "S");
    // The label starts out as the field name, and once it is set DisplayName follows it.
    text->SetDisplayLabel("Short");
    EXPECT_EQ(text->DisplayName(), "Short");
    EXPECT_EQ(text->DisplayWidth(), 5);
    EXPECT_EQ(text->Alignment(), taLeftJustify);
    EXPECT_EQ(dataSet->FieldByName("I")->Alignment(), taRightJustify);
    EXPECT_TRUE(dataSet->FieldByName("I")->IsValidChar(QLatin1Char('7')));
    EXPECT_FALSE(dataSet->FieldByName("I")->IsValidChar(QLatin1Char('x')));
    // Reads the label through Qt's property system, which fails if the property is no longer
    // declared under this name.
    EXPECT_EQ(text->property("DisplayLabel").toString(), "Short");
    EXPECT_EQ(text->FieldKind(), fkData);
    EXPECT_TRUE(dataSet->FieldByName("X")->IsBlob());
}

TEST(Fields, ReadOnlyFieldRefusesWrites)
{
    auto dataSet = MakeOneOfEach();
    dataSet->FieldByName("S")->SetReadOnly(true);
    // The record is still being inserted, so it is the field's own flag that forbids the write,
    // not the state of the dataset.
    EXPECT_FALSE(dataSet->FieldByName("S")->CanModify());
    try {
        dataSet->FieldByName("S")->SetAsString("x");
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Field 'S' cannot be modified");
    }
}

TEST(Fields, BlobStreamsReadAndWriteTheContent)
{
    auto dataSet = MakeOneOfEach();
    TField *blob = dataSet->FieldByName("X");
    {
        auto stream = dataSet->CreateBlobStream(blob, bmWrite);
        // The length is given explicitly because the first byte is zero; without it the array
        // would be built as an empty string.
        stream->WriteBytes(QByteArray("\x00\x01\xff", 3));
    }
    EXPECT_EQ(blob->AsBytes(), QByteArray("\x00\x01\xff", 3));
    // After Post the record is no longer being edited. Reading through a stream still works then,
    // but asking for a write stream throws.
    dataSet->Post();
    {
        auto stream = dataSet->CreateBlobStream(blob, bmRead);
        EXPECT_EQ(stream->ReadAll(), QByteArray("\x00\x01\xff", 3));
    }
    EXPECT_THROW(dataSet->CreateBlobStream(blob, bmWrite), EDatabaseError);
    // An integer field has no blob content, so even a read stream is refused.
    EXPECT_THROW(dataSet->CreateBlobStream(dataSet->FieldByName("I"), bmRead), EDatabaseError);

    TTestFolder folder;
    auto *blobField = qobject_cast<TBlobField *>(blob);
    blobField->SaveToFile(folder.File("blob.bin"));
    EXPECT_EQ(folder.Read("blob.bin"), QByteArray("\x00\x01\xff", 3));
}

TEST(Fields, DataSetMayChooseItsOwnMemoFieldClass)
{
    TOneLineMemoDataSet dataSet;
    dataSet.FieldDefs().Add("NOTE", ftWideMemo);
    dataSet.FieldDefs().Add("NAME", ftString, 10);
    dataSet.CreateDataSet();
    // Only the first column gets a value; NAME is left without one.
    dataSet.AppendRecord({QStringLiteral("a\r\nb")});
    TField *note = dataSet.FieldByName("NOTE");
    ASSERT_NE(qobject_cast<TOneLineMemoField *>(note), nullptr);
    // The type comes from the field definition and not from the class, so the replacement class
    // still reports ftWideMemo.
    EXPECT_EQ(note->DataType(), ftWideMemo);
    EXPECT_EQ(note->DisplayText(), "a | b");
    // The string column shows that the override passes other types on to the base class.
    EXPECT_NE(qobject_cast<TStringField *>(dataSet.FieldByName("NAME")), nullptr);
}

#include "FieldsTest.moc"
