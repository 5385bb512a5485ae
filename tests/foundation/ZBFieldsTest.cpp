/*
 * Exercises the library's field classes and the free functions that answer questions about any
 * TField. A case starts with a fresh open dataset and one appended, still empty record, so values
 * written to a field are read back from that record without a post. Cases fetch a field by name
 * and class, change its properties, write through SetAsString, SetText or the typed setters, and
 * compare AsString, Text, DisplayText and the typed getters. Messages and typed numbers depend on
 * the current language and format settings, so cases that compare them set those first.
 */
#include "MultiLanguageFixture.h"
#include "ZBFieldsFixture.h"

#include "DataSource.h"
#include "FieldClasses.h"
#include "Filer.h"
#include "Streams.h"
#include "Variants.h"
#include "ZBClasses.h"
#include "ZBStrUtils.h"

#include <QLocale>

#include <memory>

namespace {

class FieldsTest : public TMultiLanguageTest
{
protected:
    // An open dataset with one field of each kind the cases use, in an empty appended record.
    void SetUp() override
    {
        // The override hides the base SetUp, so the base part runs only because it is called here.
        TMultiLanguageTest::SetUp();
        m_dataSet = std::make_unique<TZBTestDataSet>();
        // The definitions have to be complete before CreateDataSet, which builds the fields from
        // them with the classes that GetFieldClass returns: ftString gives a TZBStringField, ftBCD
        // a TZBBCDField.
        m_dataSet->FieldDefs().Add(QStringLiteral("Code"), ftString, 20);
        m_dataSet->FieldDefs().Add(QStringLiteral("Wide"), ftWideString, 20);
        m_dataSet->FieldDefs().Add(QStringLiteral("Number"), ftInteger);
        m_dataSet->FieldDefs().Add(QStringLiteral("Small"), ftSmallint);
        m_dataSet->FieldDefs().Add(QStringLiteral("Amount"), ftFloat);
        m_dataSet->FieldDefs().Add(QStringLiteral("Flag"), ftBoolean);
        m_dataSet->FieldDefs().Add(QStringLiteral("Stamp"), ftDateTime);
        m_dataSet->FieldDefs().Add(QStringLiteral("Notes"), ftMemo);
        // For ftBCD the size is the number of decimals, so Price keeps four places.
        m_dataSet->FieldDefs().Add(QStringLiteral("Price"), ftBCD, 4);
        m_dataSet->CreateDataSet();
        // Puts the dataset in insert state; without a record being edited the field setters would
        // raise.
        m_dataSet->Append();
    }

    // Finds the field by name and casts it to the class a case needs; TField itself serves where
    // only the base is wanted. The check is an EXPECT because the fatal ASSERT macros cannot stand
    // in a function that returns a value.
    template <class T>
    T *Field(const char *name)
    {
        auto *field = qobject_cast<T *>(m_dataSet->FieldByName(QString::fromLatin1(name)));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }

    // Owns the fields as well, so the pointers that Field() returns are never deleted by a case
    // and must not outlive it.
    std::unique_ptr<TZBTestDataSet> m_dataSet;
};

// Counts the layout changes a data link is told of.
class TLayoutCounter : public TDataLink
{
public:
    // Still zero after the link is attached: the caption case expects exactly 1 after its first
    // change.
    int Changes = 0;

protected:
    // Replaces the base handling, so a change is counted and nothing else follows from it.
    void LayoutChanged() override { ++Changes; }
};

} // namespace

// With xftComboBox and OnlyAllowed a text must be in the allowed list, compared without regard to
// case. It is stored as typed, so "a" stays "a" although the list holds "A", and a refused text
// leaves the old value in place.
TEST_F(FieldsTest, ComboBoxValuesAreCheckedIgnoringCase)
{
    // The refusal below is compared with its English wording.
    SetCurrentLanguage(mlEnglish);
    auto *field = Field<TZBStringField>("Code");
    // The message names the field by this label, hence "Kind" and not "Code".
    field->SetDisplayLabel(QStringLiteral("Kind"));
    field->SetExtFieldType(xftComboBox);
    field->SetAllowedValueList({"A", "B"});
    // No line of this case turns the flag on, so it has to be on already.
    EXPECT_TRUE(field->OnlyAllowed());
    field->SetAsString(QStringLiteral("a"));
    EXPECT_EQ(field->AsString(), QStringLiteral("a"));
    EXPECT_EQ(ErrorMessageOf([&] { field->SetAsString(QStringLiteral("C")); }),
              QStringLiteral("Value \"C\" of field \"Kind\" is wrong!"));
    EXPECT_THROW(field->SetAsString(QStringLiteral("C")), EDatabaseError);
    EXPECT_EQ(field->AsString(), QStringLiteral("a"));
    // An empty text passes although the list has no such entry, so a value can be taken out again
    // while the check is on.
    field->SetAsString(QString());
    EXPECT_EQ(field->AsString(), QString());
    // With the flag off, the same "C" that was refused above is stored.
    field->SetOnlyAllowed(false);
    field->SetAsString(QStringLiteral("C"));
    EXPECT_EQ(field->AsString(), QStringLiteral("C"));
    // The list check depends on the extended type: as a colour box the field takes a text outside
    // the list even with the flag on.
    field->SetExtFieldType(xftColorBox);
    field->SetOnlyAllowed(true);
    EXPECT_NO_THROW(field->SetAsString(QStringLiteral("anything")));
}

// A radio group stores the zero-based index of the chosen item as text, not the item. Three items
// make 0 to 2 valid and -1 is accepted too; 3 lies past the end and "x" is no number, so both
// raise.
TEST_F(FieldsTest, RadioGroupValuesAreIndexesOfTheAllowedValues)
{
    auto *field = Field<TZBWideStringField>("Wide");
    field->SetExtFieldType(xftRadioGroup);
    field->SetAllowedValueList({"one", "two", "three"});
    for (const char *accepted : {"0", "2", "-1"}) {
        EXPECT_NO_THROW(field->SetAsString(QString::fromLatin1(accepted))) << accepted;
        EXPECT_EQ(field->AsString(), QString::fromLatin1(accepted));
    }
    for (const char *refused : {"3", "x"}) {
        EXPECT_THROW(field->SetAsString(QString::fromLatin1(refused)), EDatabaseError) << refused;
        // "-1" was the last accepted text, so finding it again shows that the refused write
        // changed nothing.
        EXPECT_EQ(field->AsString(), QStringLiteral("-1"));
    }
}

// Upper case is applied on writing and covers letters beyond ASCII: U+00E0 becomes U+00C0. Lower
// case is only kept as a property that can be asked for; the text stays as written, so "AB" is
// still "AB".
TEST_F(FieldsTest, UpperCaseIsFullUnicodeOnTextAndMemoFields)
{
    auto *text = Field<TZBStringField>("Code");
    text->SetCharCase(ccUpperCase);
    text->SetAsString(QStringLiteral("\u00E0b"));
    EXPECT_EQ(text->AsString(), QStringLiteral("\u00C0B"));
    text->SetCharCase(ccLowerCase);
    text->SetAsString(QStringLiteral("AB"));
    EXPECT_EQ(text->AsString(), QStringLiteral("AB"));
    EXPECT_EQ(GetFieldCharCase(text), ccLowerCase);

    auto *memo = Field<TZBMemoField>("Notes");
    memo->SetCharCase(ccUpperCase);
    memo->SetAsString(QStringLiteral("citt\u00E0"));
    EXPECT_EQ(memo->AsString(), QStringLiteral("CITT\u00C0"));
    EXPECT_EQ(GetFieldCharCase(memo), ccUpperCase);
    // The integer field has no character case to report, and the function answers ccNormal instead
    // of raising.
    EXPECT_EQ(GetFieldCharCase(Field<TField>("Number")), ccNormal);
}

// Writing a boolean stores 1 or 0 in the field's own type. Reading differs: numbers are true when
// not zero, while texts are matched against known words.
TEST_F(FieldsTest, BooleansPerClass)
{
    auto *text = Field<TZBStringField>("Code");
    text->SetAsBoolean(true);
    EXPECT_EQ(text->AsString(), QStringLiteral("1"));
    EXPECT_TRUE(text->AsBoolean());
    text->SetAsBoolean(false);
    EXPECT_EQ(text->AsString(), QStringLiteral("0"));
    EXPECT_FALSE(text->AsBoolean());
    // "2" reads as false: a text is not judged as a number, where anything but zero would be true.
    // An empty text is false as well.
    const struct
    {
        const char *Text;
        bool Value;
    } texts[] = {{"Yes", true}, {"true", true}, {"y", true}, {"No", false}, {"0", false}, {"", false}, {"2", false}};
    for (const auto &c : texts) {
        text->SetAsString(QString::fromLatin1(c.Text));
        EXPECT_EQ(text->AsBoolean(), c.Value) << c.Text;
    }

    auto *integer = Field<TZBIntegerField>("Number");
    integer->SetAsBoolean(true);
    EXPECT_EQ(integer->AsInteger(), 1);
    EXPECT_TRUE(integer->AsBoolean());
    auto *small = Field<TZBSmallintField>("Small");
    small->SetAsBoolean(false);
    EXPECT_EQ(small->AsInteger(), 0);
    EXPECT_FALSE(small->AsBoolean());
    auto *amount = Field<TZBFloatField>("Amount");
    amount->SetAsBoolean(true);
    EXPECT_EQ(amount->AsFloat(), 1.0);
    EXPECT_TRUE(amount->AsBoolean());
    auto *price = Field<TZBBCDField>("Price");
    // One half shows that the value is compared with zero as it is; cut to an integer first, it
    // would be 0 and read as false.
    price->SetAsFloat(0.5);
    EXPECT_TRUE(price->AsBoolean());
}

// The first check runs on a field that was never written: null shows "0" just as false does, so
// the display text cannot tell the two apart.
TEST_F(FieldsTest, BooleanFieldShowsOneAndZero)
{
    auto *flag = Field<TZBBooleanField>("Flag");
    EXPECT_EQ(flag->DisplayText(), QStringLiteral("0"));
    flag->SetAsBoolean(true);
    EXPECT_EQ(flag->DisplayText(), QStringLiteral("1"));
    flag->SetAsBoolean(false);
    EXPECT_EQ(flag->DisplayText(), QStringLiteral("0"));
    // An OnGetText handler comes before the one-or-zero rule and decides the text alone.
    flag->OnGetText = [](TField *, QString &text, bool) { text = QStringLiteral("handler"); };
    EXPECT_EQ(flag->DisplayText(), QStringLiteral("handler"));
}

// The thousands separators of the current format settings are taken out before the conversion. In
// Italian the point groups thousands, so "1.234" is 1234 and not a little over one.
TEST_F(FieldsTest, TypedNumbersLoseTheLocaleThousandsSeparators)
{
    // The settings are in force while the scope object lives. The American scope below is built on
    // top of this one, and the two end in reverse order when the case returns.
    TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    Field<TZBFloatField>("Amount")->SetAsString(QStringLiteral("1.234"));
    EXPECT_EQ(Field<TZBFloatField>("Amount")->AsFloat(), 1234.0);
    // SetText is the way in for typed input and has to drop the separators just as SetAsString
    // does.
    Field<TZBFloatField>("Amount")->SetText(QStringLiteral("1.234,5"));
    EXPECT_EQ(Field<TZBFloatField>("Amount")->AsFloat(), 1234.5);
    Field<TZBIntegerField>("Number")->SetAsString(QStringLiteral("1.234"));
    EXPECT_EQ(Field<TZBIntegerField>("Number")->AsInteger(), 1234);
    Field<TZBBCDField>("Price")->SetAsString(QStringLiteral("2.000,25"));
    // Currency counts ten-thousandths: 2000.25 times 10000 is 20002500.
    EXPECT_EQ(Field<TZBBCDField>("Price")->AsCurrency(), Currency::FromRaw(20002500));

    // Comma and point now change roles, so "1,234.5" gives the number that "1.234,5" gave before.
    TFormatSettingsScope american(QLocale(QStringLiteral("en_US")));
    Field<TZBFloatField>("Amount")->SetAsString(QStringLiteral("1,234.5"));
    EXPECT_EQ(Field<TZBFloatField>("Amount")->AsFloat(), 1234.5);
}

// Number fields have a display format from the start: integers without grouping, float and BCD
// with grouping and two decimals. A date-time field has none until its DefaultFormat flag is
// turned on.
TEST_F(FieldsTest, DefaultFormatsPerClass)
{
    EXPECT_EQ(Field<TZBIntegerField>("Number")->DisplayFormat(), QStringLiteral("###0"));
    EXPECT_EQ(Field<TZBSmallintField>("Small")->DisplayFormat(), QStringLiteral("###0"));
    EXPECT_EQ(Field<TZBFloatField>("Amount")->DisplayFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(Field<TZBBCDField>("Price")->DisplayFormat(), QStringLiteral("#,##0.00"));
    auto *stamp = Field<TZBDateTimeField>("Stamp");
    EXPECT_FALSE(stamp->DefaultFormat());
    EXPECT_EQ(stamp->DisplayFormat(), QString());
    EXPECT_EQ(stamp->DisplayWidth(), 19);
    // The short date pattern is fixed by hand, so the mask and format expected below do not hang
    // on what the locale data holds.
    TFormatSettings settings = TFormatSettings::Create(QLocale(QStringLiteral("it_IT")));
    settings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    TFormatSettingsScope italian(settings);
    // With the flag on, mask and format follow the short date pattern: dd/MM/yyyy gives two, two
    // and four digit places in the mask, and a display format with the month in small letters.
    stamp->SetDefaultFormat(true);
    EXPECT_EQ(stamp->EditMask(), QStringLiteral("!99/99/9999;1; "));
    EXPECT_EQ(stamp->DisplayFormat(), QStringLiteral("dd/mm/yyyy"));
    auto *amount = Field<TZBFloatField>("Amount");
    // Turning the flag off must not take away the format the field already has.
    amount->SetDefaultFormat(false);
    EXPECT_EQ(amount->DisplayFormat(), QStringLiteral("#,##0.00"));
}

// A colour is an integer with red in its lowest byte, but it is shown and typed with red first.
// 0x563412 has red 12, green 34 and blue 56 and therefore reads "123456".
TEST_F(FieldsTest, ColourFieldsShowAndTakeSixHexDigits)
{
    auto *colour = Field<TZBIntegerField>("Number");
    EXPECT_FALSE(IsColorField(colour));
    // Makes a colour field of an ordinary integer field. The mask it brings has six optional
    // alphanumeric places, and its ">" turns letters to upper case.
    colour->SetForColor(true);
    EXPECT_TRUE(IsColorField(colour));
    EXPECT_EQ(colour->EditMask(), QStringLiteral(">aaaaaa;1; "));
    EXPECT_EQ(colour->DisplayFormat(), QStringLiteral("$#######0"));

    colour->SetAsInteger(0x563412);
    EXPECT_EQ(colour->DisplayText(), QStringLiteral("123456"));
    EXPECT_EQ(colour->Text(), QStringLiteral("123456"));
    // A leading blank is ignored, "ff0000" is pure red and so 255, and five digits give 0 instead
    // of an error. A blank or empty text makes the field null, which is not the same as black.
    const struct
    {
        const char *Text;
        QVariant Value;
    } cases[] = {
        {"123456", 0x563412}, {" 123456", 0x563412}, {"ff0000", 255}, {"12345", 0}, {"   ", Null()}, {"", Null()},
    };
    for (const auto &c : cases) {
        // Seven is none of the expected results, so a 0 or a null can only come from the text
        // under test.
        colour->SetAsInteger(7);
        colour->SetAsString(QString::fromLatin1(c.Text));
        if (VarIsNull(c.Value))
            EXPECT_TRUE(colour->IsNull()) << c.Text;
        else
            EXPECT_EQ(colour->AsInteger(), c.Value.toInt()) << c.Text;
    }
    // The last row left the field null, which shows as nothing and not as "000000".
    EXPECT_EQ(colour->DisplayText(), QString());
    // Six characters that are no hexadecimal digits raise, unlike a text of the wrong length.
    EXPECT_THROW(colour->SetAsString(QStringLiteral("GGGGGG")), EConvertError);
}

// The empty mask texts make the field null whatever it held, instead of failing as wrong dates.
// The zero times are real values and are stored.
TEST_F(FieldsTest, DateTimeBlankMaskTextsClearAndZeroTimesStoreMidnight)
{
    auto *stamp = Field<TZBDateTimeField>("Stamp");
    for (const QString &blank : {EmptyDateText(), EmptyDateTimeTextHHMM(), EmptyDateTimeTextHHMMSS(),
                                 EmptyTimeTextHHMMSSZZZ(), EmptyTimeTextHHMM(), EmptyTimeTextHHMMSS()}) {
        // A date is stored first, so the null that follows is the work of the text and not of the
        // empty record.
        stamp->SetAsDateTime(EncodeDate(2024, 3, 5));
        stamp->SetAsString(blank);
        EXPECT_TRUE(stamp->IsNull()) << blank.toStdString();
    }
    for (const QString &zero : {ZeroTimeTextHHMM(), ZeroTimeTextHHMMSS()}) {
        // Starts from null, so the value found below was written by the text.
        stamp->Clear();
        stamp->SetAsString(zero);
        EXPECT_FALSE(stamp->IsNull());
        // A date-time counts days, with the time as the fraction, so midnight alone is 0.0. Only
        // IsNull tells it from a missing value.
        EXPECT_EQ(stamp->AsDateTime().Value, 0.0);
    }
}

// A required time field without a value offers zeros for editing, in the shape of its mask. No
// value is written in this case, so the zeros come from the mask and the Required flag.
TEST_F(FieldsTest, RequiredTimeWithoutValueEditsAsZeros)
{
    auto *stamp = Field<TZBDateTimeField>("Stamp");
    stamp->SetRequired(true);
    // In the mask a 9 is an optional digit, the 1 keeps the literal colons in the text, and the
    // last part is the character shown for an open place.
    stamp->SetEditMask(QStringLiteral("!99:99;1; "));
    EXPECT_EQ(stamp->Text(), QStringLiteral("00:00"));
    stamp->SetEditMask(QStringLiteral("!99:99:99;1; "));
    EXPECT_EQ(stamp->Text(), QStringLiteral("00:00:00"));
    // The display text follows the display format while editing follows the mask, so one shows
    // "00:00" although the other has seconds.
    stamp->SetDisplayFormat(QStringLiteral("hh:mm"));
    EXPECT_EQ(stamp->DisplayText(), QStringLiteral("00:00"));
    // Without Required the same null field edits as an empty text.
    stamp->SetRequired(false);
    EXPECT_EQ(stamp->Text(), QString());
}

// The mask decides what the edit text holds. With places for hours and minutes, a date at midnight
// still gets "00:00" to fill them; seconds have no place, so 14:07:09 becomes "14:07".
TEST_F(FieldsTest, DateTimeMaskWithMinutesCompletesADateAlone)
{
    TFormatSettings settings = TFormatSettings::Create(QLocale(QStringLiteral("it_IT")));
    settings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    TFormatSettingsScope italian(settings);
    auto *stamp = Field<TZBDateTimeField>("Stamp");
    stamp->SetEditMask(QStringLiteral("!99/99/9999 99:99;1; "));
    stamp->SetAsDateTime(EncodeDate(2024, 3, 5));
    EXPECT_EQ(stamp->Text(), QStringLiteral("05/03/2024 00:00"));
    stamp->SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    EXPECT_EQ(stamp->Text(), QStringLiteral("05/03/2024 14:07"));
}

// A run of one, two or three year letters is filled up to four, and the rest of the pattern stays.
// The added letters are small and follow those already there, so "YY" becomes "YYyy"; a pattern
// without a year is returned unchanged.
TEST_F(FieldsTest, FourDigitYearWidening)
{
    const struct
    {
        const char *Format;
        const char *Widened;
    } cases[] = {
        {"dd/MM/yy", "dd/MM/yyyy"}, {"d.M.y", "d.M.yyyy"}, {"yyy-MM-dd", "yyyy-MM-dd"},
        {"yyyy-MM-dd", "yyyy-MM-dd"}, {"dd/MM", "dd/MM"},  {"YY.MM.dd", "YYyy.MM.dd"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FourDigitYearDateFormat(QString::fromLatin1(c.Format)), QString::fromLatin1(c.Widened)) << c.Format;
    TFormatSettings settings = TFormatSettings::Create(QLocale(QStringLiteral("it_IT")));
    settings.ShortDateFormat = QStringLiteral("dd/MM/yy");
    // Applies the same widening in place, to the settings object passed in.
    WidenShortDateYear(settings);
    EXPECT_EQ(settings.ShortDateFormat, QStringLiteral("dd/MM/yyyy"));
}

// ColumnTitle and EditCaption answer the display label until they get a text of their own, and
// only a text that differs from the label counts as stored.
TEST_F(FieldsTest, CaptionsFallBackOnTheDisplayLabelAndAreWrittenOnlyWhenTheirOwn)
{
    auto *field = Field<TZBStringField>("Code");
    field->SetDisplayLabel(QStringLiteral("Codice"));
    EXPECT_EQ(field->ColumnTitle(), QStringLiteral("Codice"));
    EXPECT_EQ(field->EditCaption(), QStringLiteral("Codice"));
    EXPECT_FALSE(IsStoredProp(field, GetPropInfo(field, QStringLiteral("EditCaption"))));
    // A caption equal to the label still counts as not its own.
    field->SetEditCaption(QStringLiteral("Codice"));
    EXPECT_FALSE(IsStoredProp(field, GetPropInfo(field, QStringLiteral("EditCaption"))));
    field->SetColumnTitle(QStringLiteral("Cod."));
    EXPECT_TRUE(IsStoredProp(field, GetPropInfo(field, QStringLiteral("ColumnTitle"))));
    EXPECT_EQ(GetPublishedStrProp(field, QStringLiteral("ColumnTitle")), QStringLiteral("Cod."));

    // Streams the field to see the rule in the output: ColumnTitle differs from the label and is
    // written, EditCaption equals it and is left out, and so is CharCase, which was never changed.
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteProperties(field);
    const QByteArray written = stream.Bytes();
    EXPECT_TRUE(written.contains("ColumnTitle"));
    EXPECT_FALSE(written.contains("EditCaption"));
    EXPECT_FALSE(written.contains("CharCase"));
}

// Data links hear of a caption only when its text really changes; setting the same text again must
// not make them lay out anew.
TEST_F(FieldsTest, ChangingACaptionOfAnOpenDataSetChangesTheLayoutOnce)
{
    // Declared before the link, so that the link is destroyed first, while the source it points to
    // still exists. Both are gone before the fixture drops the dataset.
    TDataSource source;
    source.SetDataSet(m_dataSet.get());
    TLayoutCounter link;
    link.SetDataSource(&source);
    auto *field = Field<TZBStringField>("Code");
    field->SetEditCaption(QStringLiteral("Caption"));
    EXPECT_EQ(link.Changes, 1);
    field->SetEditCaption(QStringLiteral("Caption"));
    EXPECT_EQ(link.Changes, 1);
    field->SetColumnTitle(QStringLiteral("Title"));
    EXPECT_EQ(link.Changes, 2);
}

// A field is editable when its own flag is on and it is not read-only; either one is enough to bar
// editing.
TEST_F(FieldsTest, EditabilityFollowsTheFlagAndReadOnly)
{
    auto *field = Field<TZBStringField>("Code");
    EXPECT_TRUE(field->Editable());
    EXPECT_TRUE(IsFieldEditable(field));
    field->SetReadOnly(true);
    EXPECT_FALSE(field->Editable());
    EXPECT_FALSE(IsFieldEditable(field));
    // Read-only is taken back, so the next answers depend on the flag alone.
    field->SetReadOnly(false);
    SetFieldEditable(field, false);
    EXPECT_FALSE(field->Editable());
    EXPECT_FALSE(IsFieldEditable(field));

    // This class has no such flag: setting it does nothing and the field goes on counting as
    // editable. A null field, in contrast, is never editable.
    TLongWordField plain;
    EXPECT_TRUE(IsFieldEditable(&plain));
    SetFieldEditable(&plain, false);
    EXPECT_TRUE(IsFieldEditable(&plain));
    EXPECT_FALSE(IsFieldEditable(nullptr));
}

// The wide field keeps its values sorted and without duplicates, so b, a, b becomes a, b. The
// descriptions, and the values of the plain string field, stay in the order given.
TEST_F(FieldsTest, AllowedValuesOfTheWideFieldAreSorted)
{
    auto *wide = Field<TZBWideStringField>("Wide");
    wide->SetAllowedValueList({"b", "a", "b"});
    wide->SetAllowedValueDescriptionList({"Bee", "Ay"});
    EXPECT_EQ(wide->AllowedValues()->ToStringList(), QStringList({"a", "b"}));
    EXPECT_EQ(wide->AllowedValueDescriptions()->ToStringList(), QStringList({"Bee", "Ay"}));
    auto *text = Field<TZBStringField>("Code");
    text->SetAllowedValueList({"b", "a"});
    EXPECT_EQ(GetFieldAllowedValues(text)->ToStringList(), QStringList({"b", "a"}));
    // Null, not an empty list, says that the field has no allowed values, so callers have to test
    // the pointer before they use it.
    EXPECT_EQ(GetFieldAllowedValues(Field<TField>("Number")), nullptr);
}

// The display text of a memo is a preview cut at 100 characters, while Text gives the whole
// content.
TEST_F(FieldsTest, MemoPreviewsItsFirstHundredCharacters)
{
    auto *memo = Field<TZBMemoField>("Notes");
    memo->SetAsString(QString(150, QLatin1Char('x')));
    EXPECT_EQ(memo->DisplayText(), QString(100, QLatin1Char('x')));
    EXPECT_EQ(memo->Text(), QString(150, QLatin1Char('x')));
    // Carriage return and line feed each become one blank, hence the two blanks between the words.
    memo->SetAsString(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(memo->DisplayText(), QStringLiteral("one  two"));
    // Each line break is replaced before the text is cut: "one<br>two" cut after five characters
    // leaves "one<b", and the dots mark the cut. The display text above, cut at 100, gets no dots.
    EXPECT_EQ(MemoPreviewText(memo, 5, QStringLiteral("<br>")), QStringLiteral("one<b..."));
    memo->Clear();
    // A cleared memo has to read as null and not as an empty string.
    EXPECT_TRUE(VarIsNull(memo->AsVariant()));
}

TEST_F(FieldsTest, EveryFieldTypeHasItsClass)
{
    // Rows stand in the order of the TFieldType values, because the loop compares row i with
    // TFieldType(i); a new type needs its row at the same place. Null marks the types that have no
    // field class.
    const struct
    {
        TFieldType Type;
        const QMetaObject *Class;
    } expected[] = {
        {ftUnknown, nullptr},
        {ftString, &TZBStringField::staticMetaObject},
        {ftSmallint, &TZBSmallintField::staticMetaObject},
        {ftInteger, &TZBIntegerField::staticMetaObject},
        {ftWord, &TZBWordField::staticMetaObject},
        {ftBoolean, &TZBBooleanField::staticMetaObject},
        {ftFloat, &TZBFloatField::staticMetaObject},
        {ftCurrency, &TZBCurrencyField::staticMetaObject},
        {ftBCD, &TZBBCDField::staticMetaObject},
        {ftDate, &TZBDateField::staticMetaObject},
        {ftTime, &TZBTimeField::staticMetaObject},
        {ftDateTime, &TZBDateTimeField::staticMetaObject},
        {ftBytes, &TZBBytesField::staticMetaObject},
        {ftVarBytes, &TZBVarBytesField::staticMetaObject},
        {ftAutoInc, &TZBAutoIncField::staticMetaObject},
        {ftBlob, &TZBBlobField::staticMetaObject},
        {ftMemo, &TZBMemoField::staticMetaObject},
        {ftGraphic, &TZBGraphicField::staticMetaObject},
        {ftFmtMemo, &TZBMemoField::staticMetaObject},
        {ftParadoxOle, &TZBBlobField::staticMetaObject},
        {ftDBaseOle, &TZBBlobField::staticMetaObject},
        {ftTypedBinary, &TZBBlobField::staticMetaObject},
        {ftCursor, nullptr},
        {ftFixedChar, &TZBStringField::staticMetaObject},
        {ftWideString, &TZBWideStringField::staticMetaObject},
        {ftLargeint, &TZBLargeIntField::staticMetaObject},
        {ftADT, &TZBADTField::staticMetaObject},
        {ftArray, &TZBArrayField::staticMetaObject},
        {ftReference, &TZBReferenceField::staticMetaObject},
        {ftDataSet, &TZBDataSetField::staticMetaObject},
        {ftOraBlob, &TZBBlobField::staticMetaObject},
        {ftOraClob, &TZBWideMemoField::staticMetaObject},
        {ftVariant, &TZBVariantField::staticMetaObject},
        {ftInterface, &TZBInterfaceField::staticMetaObject},
        {ftIDispatch, &TZBIDispatchField::staticMetaObject},
        {ftGuid, &TZBGuidField::staticMetaObject},
        {ftTimeStamp, &TZBSQLTimeStampField::staticMetaObject},
        {ftFMTBcd, &TZBFMTBCDField::staticMetaObject},
        {ftFixedWideChar, &TZBWideStringField::staticMetaObject},
        {ftWideMemo, &TZBWideMemoField::staticMetaObject},
        {ftOraTimeStamp, &TZBSQLTimeStampField::staticMetaObject},
        {ftOraInterval, &TZBStringField::staticMetaObject},
        {ftLongWord, &TLongWordField::staticMetaObject},
        {ftShortint, &TShortintField::staticMetaObject},
        {ftByte, &TByteField::staticMetaObject},
        {ftExtended, &TExtendedField::staticMetaObject},
        {ftConnection, nullptr},
        {ftParams, nullptr},
        {ftStream, nullptr},
        {ftTimeStampOffset, nullptr},
        {ftObject, nullptr},
        {ftSingle, nullptr},
    };
    // Fatal on purpose of the loop: with a row missing or too many, comparing by position would
    // say nothing useful.
    ASSERT_EQ(std::size(expected), std::size_t(FieldTypeCount));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i].Type, TFieldType(i));
        // A class has one static meta object, so comparing addresses asks for exactly this class;
        // a derived or base class would not pass.
        EXPECT_EQ(ZBFieldClasses(expected[i].Type), expected[i].Class) << ::FieldTypeName(expected[i].Type).toStdString();
    }
    // The dataset has to have used this mapping when it built its fields from the definitions.
    EXPECT_STREQ(m_dataSet->FieldByName(QStringLiteral("Code"))->metaObject()->className(), "TZBStringField");
    EXPECT_STREQ(m_dataSet->FieldByName(QStringLiteral("Price"))->metaObject()->className(), "TZBBCDField");
    EXPECT_STREQ(m_dataSet->FieldByName(QStringLiteral("Notes"))->metaObject()->className(), "TZBMemoField");
}

// A field with CalcFieldsOnChange runs the dataset's calculation itself, once and at once, when
// automatic calculation is off. With it on, the field must not add a second run.
TEST_F(FieldsTest, CalculationOnChangeRunsTheHandlerAtOnce)
{
    int calculations = 0;
    // Automatic calculation would run the handler too and blur which of the two caused a call.
    m_dataSet->SetAutoCalcFields(false);
    m_dataSet->OnCalcFields = [&](TDataSet *) { ++calculations; };
    auto *field = Field<TZBIntegerField>("Number");
    field->SetAsInteger(1);
    // Taken after a write without the flag, so whatever that write caused is not counted below.
    const int before = calculations;
    field->SetCalcFieldsOnChange(true);
    field->SetAsInteger(2);
    EXPECT_EQ(calculations, before + 1);
    m_dataSet->SetAutoCalcFields(true);
    const int automatic = calculations;
    field->SetAsInteger(3);
    // Only the dataset's own calculation runs then.
    EXPECT_LE(calculations, automatic + 1);
}

// These functions take any TField. A class without the property in question gets a neutral answer,
// such as mcString, xftNormal or an empty text, and its setter does nothing.
TEST_F(FieldsTest, FreeFunctionsAnswerNeutrallyForOtherFields)
{
    auto *text = Field<TZBStringField>("Code");
    TField *number = Field<TField>("Number");
    text->SetExtFieldType(xftMultiValue);
    text->SetKeyFields(QStringLiteral("Code"));
    EXPECT_TRUE(IsMultiValueField(text));
    // Multi-value together with key fields makes a multi-value reference, which is kept apart from
    // the plain references that IsReferenceField reports.
    EXPECT_TRUE(IsMultiValueReferenceField(text));
    EXPECT_FALSE(IsReferenceField(text));
    // The content type alone turns the answer round; the key fields are still set.
    text->MultiValueContentType = mcDate;
    EXPECT_FALSE(IsMultiValueReferenceField(text));
    EXPECT_EQ(GetMultiValueContentType(number), mcString);
    // Key fields belong to the base class, so an ordinary integer field becomes a reference
    // through them.
    number->SetKeyFields(QStringLiteral("Code"));
    EXPECT_TRUE(IsReferenceField(number));
    EXPECT_EQ(GetExtFieldType(number), xftNormal);
    EXPECT_TRUE(IsZBStringField(Field<TField>("Wide")));
    EXPECT_FALSE(IsZBStringField(number));

    SetFieldDialogFilter(text, QStringLiteral("PDF|*.pdf"));
    EXPECT_EQ(GetFieldDialogFilter(text), QStringLiteral("PDF|*.pdf"));
    SetFieldDialogFilter(number, QStringLiteral("x"));
    EXPECT_EQ(GetFieldDialogFilter(number), QString());
    SetFieldReferenceClassName(text, QStringLiteral("TArticle"));
    EXPECT_EQ(GetFieldReferenceClassName(text), QStringLiteral("TArticle"));
    EXPECT_EQ(GetExtMemoFieldType(Field<TField>("Notes")), mftText);
    Field<TZBMemoField>("Notes")->SetExtMemoFieldType(mftHTML);
    EXPECT_EQ(GetExtMemoFieldType(Field<TField>("Notes")), mftHTML);

    // A field outside any dataset is enough here, since only its name is looked at. A name without
    // a dot, as below, comes back whole.
    TZBStringField dotted;
    dotted.SetFieldName(QStringLiteral("Ref.Code"));
    EXPECT_EQ(FieldNameBeforeDot(&dotted), QStringLiteral("Ref"));
    EXPECT_EQ(FieldNameBeforeDot(text), QStringLiteral("Code"));
}

// The caption comes from the named property or, given a layout item, from that item.
TEST_F(FieldsTest, CaptionsFromPropertiesOrLayoutItems)
{
    auto *field = Field<TZBStringField>("Code");
    field->SetDisplayLabel(QStringLiteral("Codice"));
    field->SetEditCaption(QStringLiteral("Codice articolo"));
    EXPECT_EQ(GetFieldCaption(field, nullptr, QStringLiteral("EditCaption")), QStringLiteral("Codice articolo"));
    // A property that the class does not have leads to the display label and raises nothing.
    EXPECT_EQ(GetFieldCaption(field, nullptr, QStringLiteral("Missing")), QStringLiteral("Codice"));
    // The quoted last part of the item is either a property name or a caption. "ColumnTitle" is a
    // property, which has no text of its own here and so answers the label; "Il codice" is none
    // and is taken literally.
    const TZBLayoutInfo byProperty(1, QStringLiteral("Code|10|\"ColumnTitle\""));
    EXPECT_EQ(GetFieldCaption(field, &byProperty, QString()), QStringLiteral("Codice"));
    const TZBLayoutInfo literal(1, QStringLiteral("Code|10|\"Il codice\""));
    EXPECT_EQ(GetFieldCaption(field, &literal, QString()), QStringLiteral("Il codice"));
    EXPECT_EQ(GetFieldCaption(nullptr, nullptr, QString()), QString());
}
