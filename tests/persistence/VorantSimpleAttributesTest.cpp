/*
 * Exercises the typed attributes: conversions between kinds, change marks, defaults, nulls,
 * display texts and string storage. Attributes appear either as members of an item from NewItem(),
 * with the metadata of the fixture's model, or standing alone, where SetMetadata attaches metadata
 * built by MetadataOf and loads the initial value from it. The conversion table runs through
 * Outcome, so a raised error and a plain result are compared as the same kind of text. Several
 * tests call Unchanged() between two writes, so that a change mark seen afterwards can come from
 * the later write alone.
 */
#include "ObjectFixtures.h"

#include "DateText.h"
#include "FloatText.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include "Variants.h"

#include <functional>
#include <vector>

namespace {

using VorantSimpleAttributes = VorantObjectFixture;

// Metadata of one attribute, in no class.
std::unique_ptr<TVorantAttributeMetadata> MetadataOf(const char *name, TVorantAttributeType type,
                                                     const char *defaultValue = "", const char *editMask = "",
                                                     bool useNull = false)
{
    // The caller owns the result. SetMetadata gets just the raw pointer, and the attribute hands
    // that same pointer back from Metadata(), so the returned object has to stay alive for as long
    // as an attribute uses it.
    auto metadata = std::make_unique<TVorantAttributeMetadata>();
    metadata->SetName(QString::fromLatin1(name));
    metadata->SetAttributeType(type);
    metadata->SetDefaultValue(QString::fromUtf8(defaultValue));
    metadata->SetEditMask(QString::fromUtf8(editMask));
    metadata->SetUseNull(useNull);
    return metadata;
}

// Keeps the day in the text even for a pure time, so a missing day shows as 1899-12-30, the zero
// of TDateTime. Minutes are "nn" because "mm" is the month. Seconds are left out, so comparisons
// are exact to the minute.
QString Stamp(TDateTime value)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), value);
}

// Day and month differ and are both below 13, so a swapped order shows in the text: 03/05/2024
// against 05/03/2024. The time is not midnight, so cutting either the time or the day off is
// visible too.
const TDateTime March5At1030 = EncodeDateTime(2024, 3, 5, 10, 30, 0, 0);

// A write or read on a fresh item, answering a text of the outcome: the error message
// when it raises.
struct TConversionCase
{
    // Also read by the test loop, which picks the cases to skip by the start of this text;
    // renaming a case can change where it runs.
    const char *Name;
    std::function<QString(TTestItem &)> Run;
    // Expected text where the decimal separator is a point, used for both C and en_US. Like Comma
    // it is UTF-8, since some messages hold an accented letter.
    const char *Dot;
    // Expected text under it_IT. It differs from Dot where a number or date is written or parsed:
    // "2,5" is refused as a float under a point locale and accepted here.
    const char *Comma;
};

// The answer is assigned only if run returns, so a step that raises leaves it empty and the error
// text takes its place. A case can therefore expect a failure simply by listing its message.
QString Outcome(const std::function<QString(TTestItem &)> &run, TTestItem &item)
{
    QString answer;
    const QString error = ErrorMessageOf([&] { answer = run(item); });
    return error.isEmpty() ? answer : error;
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. 3e9 exceeds the
// 32-bit limit of 2147483647 and raises. Currency keeps four decimals, so raw 25000 is 2.5 and
// 1.23456 becomes 1.2346. Booleans show as "Vero" and "False" and read either word in another
// letter case, but "Falso" and an empty text are refused. Cases expecting "False" from a write set
// true first, because a new Flag is already false. An unsupported kind raises a message naming
// that kind, and bad text fails with one message through AsString and another through AsVariant.
const TConversionCase ConversionCases[] = {
    {"integer AsFloat 2.5", [](TTestItem &i) { i._Count->SetAsFloat(2.5); return i._Count->AsString(); }, "2", "2"},
    {"integer AsFloat 3.5", [](TTestItem &i) { i._Count->SetAsFloat(3.5); return i._Count->AsString(); }, "4", "4"},
    {"integer AsFloat -2.5", [](TTestItem &i) { i._Count->SetAsFloat(-2.5); return i._Count->AsString(); }, "-2", "-2"},
    {"integer AsFloat beyond 32 bits",
     [](TTestItem &i) { i._Count->SetAsFloat(3e9); return i._Count->AsString(); },
     "Errore nel convertire il valore per l'attributo TVorantInteger('Count'): \"Floating point value out of integer "
     "range\"",
     "Errore nel convertire il valore per l'attributo TVorantInteger('Count'): \"Floating point value out of integer "
     "range\""},
    {"integer AsCurrency 2.5", [](TTestItem &i) { i._Count->SetAsCurrency(Currency::FromRaw(25000)); return i._Count->AsString(); }, "2", "2"},
    {"integer AsString x",
     [](TTestItem &i) { i._Count->SetAsString(QStringLiteral("x")); return i._Count->AsString(); },
     "Errore nel convertire il valore per l'attributo TVorantInteger('Count'): \"'x' is not a valid integer value\"",
     "Errore nel convertire il valore per l'attributo TVorantInteger('Count'): \"'x' is not a valid integer value\""},
    {"integer AsDate", [](TTestItem &i) { return Stamp(i._Count->AsDate()); },
     "Non \u00E8 possibile accedere all'attributo TVorantInteger('Count') come tipo: Date",
     "Non \u00E8 possibile accedere all'attributo TVorantInteger('Count') come tipo: Date"},
    {"integer AsVariant abc",
     [](TTestItem &i) { i._Count->SetAsVariant(QStringLiteral("abc")); return i._Count->AsString(); },
     "Valore non valido \"abc\" per l'attributo TVorantInteger('Count')",
     "Valore non valido \"abc\" per l'attributo TVorantInteger('Count')"},
    {"float 1/3 AsString", [](TTestItem &i) { i._Ratio->SetValue(1.0 / 3); return i._Ratio->AsString(); },
     "0.333333333333333", "0,333333333333333"},
    {"float 1.23456 AsCurrency",
     [](TTestItem &i) { i._Ratio->SetValue(1.23456); return CurrToStr(i._Ratio->AsCurrency()); }, "1.2346", "1,2346"},
    {"float AsInteger beyond 32 bits", [](TTestItem &i) { i._Ratio->SetValue(-3e9); return IntToStr(i._Ratio->AsInteger()); },
     "Errore nel convertire il valore per l'attributo TVorantFloat('Ratio'): \"Floating point value out of integer "
     "range\"",
     "Errore nel convertire il valore per l'attributo TVorantFloat('Ratio'): \"Floating point value out of integer "
     "range\""},
    {"float AsBoolean 0.4", [](TTestItem &i) { i._Ratio->SetValue(0.4); return BoolToStr(i._Ratio->AsBoolean(), true); },
     "False", "False"},
    {"float AsString 2,5", [](TTestItem &i) { i._Ratio->SetAsString(QStringLiteral("2,5")); return i._Ratio->AsString(); },
     "Errore nel convertire il valore per l'attributo TVorantFloat('Ratio'): \"'2,5' is not a valid floating point "
     "value\"",
     "2,5"},
    {"currency AsString", [](TTestItem &i) { i._Price->SetAsFloat(1234.5); return i._Price->AsString(); }, "1234.5",
     "1234,5"},
    {"currency AsInteger 2.5", [](TTestItem &i) { i._Price->SetAsFloat(2.5); return IntToStr(i._Price->AsInteger()); },
     "2", "2"},
    {"currency AsFloat rounds to 4 decimals",
     [](TTestItem &i) { i._Price->SetAsFloat(0.123456); return i._Price->AsString(); }, "0.1235", "0,1235"},
    {"boolean AsInteger 256", [](TTestItem &i) { i._Flag->SetAsInteger(256); return i._Flag->AsString(); }, "Vero", "Vero"},
    {"boolean AsInteger 0", [](TTestItem &i) { i._Flag->SetValue(true); i._Flag->SetAsInteger(0); return i._Flag->AsString(); },
     "False", "False"},
    {"boolean AsString vero", [](TTestItem &i) { i._Flag->SetAsString(QStringLiteral("vero")); return i._Flag->AsString(); },
     "Vero", "Vero"},
    {"boolean AsString FALSE",
     [](TTestItem &i) { i._Flag->SetValue(true); i._Flag->SetAsString(QStringLiteral("FALSE")); return i._Flag->AsString(); },
     "False", "False"},
    {"boolean AsString Falso",
     [](TTestItem &i) { i._Flag->SetAsString(QStringLiteral("Falso")); return i._Flag->AsString(); },
     "Errore nel convertire il valore per l'attributo TVorantBoolean('Flag'): \"\"",
     "Errore nel convertire il valore per l'attributo TVorantBoolean('Flag'): \"\""},
    {"boolean AsString empty", [](TTestItem &i) { i._Flag->SetAsString(QString()); return i._Flag->AsString(); },
     "Errore nel convertire il valore per l'attributo TVorantBoolean('Flag'): \"\"",
     "Errore nel convertire il valore per l'attributo TVorantBoolean('Flag'): \"\""},
    {"boolean AsDateTime", [](TTestItem &i) { return Stamp(i._Flag->AsDateTime()); },
     "Non \u00E8 possibile accedere all'attributo TVorantBoolean('Flag') come tipo: DateTime",
     "Non \u00E8 possibile accedere all'attributo TVorantBoolean('Flag') come tipo: DateTime"},
    {"string AsObject", [](TTestItem &i) { return i._Name->AsObject() ? QStringLiteral("object") : QString(); },
     "Non \u00E8 possibile accedere all'attributo TVorantString('Name') come tipo: Object",
     "Non \u00E8 possibile accedere all'attributo TVorantString('Name') come tipo: Object"},
    {"string AsBoolean VERO",
     [](TTestItem &i) { i._Name->SetValue(QStringLiteral("VERO")); return BoolToStr(i._Name->AsBoolean(), true); },
     "True", "True"},
    {"string AsBoolean written", [](TTestItem &i) { i._Name->SetAsBoolean(false); return i._Name->AsString(); }, "False",
     "False"},
    {"string AsFloat 1.5", [](TTestItem &i) { i._Name->SetValue(QStringLiteral("1.5")); return FloatToStr(i._Name->AsFloat()); },
     "1.5",
     "Errore nel convertire il valore per l'attributo TVorantString('Name'): \"'1.5' is not a valid floating point "
     "value\""},
    {"string AsFloat written", [](TTestItem &i) { i._Name->SetAsFloat(0.25); return i._Name->AsString(); }, "0.25", "0,25"},
    {"string AsCurrency", [](TTestItem &i) { i._Name->SetAsFloat(1.23456); return CurrToStr(i._Name->AsCurrency()); },
     "1.2346", "1,2346"},
    {"string AsInteger written", [](TTestItem &i) { i._Name->SetAsInteger(-12); return i._Name->AsString(); }, "-12", "-12"},
    {"date-time AsDate 5 March 10:30",
     [](TTestItem &i) { i._Born->SetAsDate(March5At1030); return Stamp(i._Born->Value()); }, "2024-03-05 00:00",
     "2024-03-05 00:00"},
    {"date-time AsTime 5 March 10:30",
     [](TTestItem &i) { i._Born->SetAsTime(March5At1030); return Stamp(i._Born->Value()); }, "1899-12-30 10:30",
     "1899-12-30 10:30"},
    {"date-time AsCurrency", [](TTestItem &i) { return CurrToStr(i._Born->AsCurrency()); },
     "Non \u00E8 possibile accedere all'attributo TVorantDateTime('Born') come tipo: Float",
     "Non \u00E8 possibile accedere all'attributo TVorantDateTime('Born') come tipo: Float"},
    {"date-time AsString", [](TTestItem &i) { i._Born->SetValue(March5At1030); return i._Born->AsString(); },
     "03/05/2024 10:30:00", "05/03/2024 10:30:00"},
    {"date-time AsString at midnight",
     [](TTestItem &i) { i._Born->SetValue(EncodeDate(2024, 3, 5)); return i._Born->AsString(); }, "03/05/2024",
     "05/03/2024"},
    {"date AsTime", [](TTestItem &i) { return Stamp(i._Day->AsTime()); },
     "Non \u00E8 possibile accedere all'attributo TVorantDate('Day') come tipo: Time",
     "Non \u00E8 possibile accedere all'attributo TVorantDate('Day') come tipo: Time"},
    {"date written with a time", [](TTestItem &i) { i._Day->SetValue(March5At1030); return Stamp(i._Day->Value()); },
     "2024-03-05 00:00", "2024-03-05 00:00"},
    {"time written with a date", [](TTestItem &i) { i._Hour->SetValue(March5At1030); return i._Hour->AsString(); },
     "10:30:00", "10:30:00"},
    {"time AsDate", [](TTestItem &i) { return Stamp(i._Hour->AsDate()); },
     "Non \u00E8 possibile accedere all'attributo TVorantTime('Hour') come tipo: Date",
     "Non \u00E8 possibile accedere all'attributo TVorantTime('Hour') come tipo: Date"},
    {"date-time AsVariant", [](TTestItem &i) { i._Born->SetAsVariant(VarFromDateTime(March5At1030)); return Stamp(i._Born->AsDateTime()); },
     "2024-03-05 10:30", "2024-03-05 10:30"},
};

} // namespace

// Runs the whole table once per locale, giving each case an item of its own, so a value written by
// one case cannot reach the next.
TEST_F(VorantSimpleAttributes, ConversionsUnderDotAndCommaLocales)
{
    // Comma selects the expected column. The case "float 1/3 AsString" must give 0.333333333333333
    // under C and en_US, and 0,333333333333333 under it_IT.
    const struct
    {
        const char *Locale;
        bool Comma;
    } locales[] = {{"C", false}, {"en_US", false}, {"it_IT", true}};
    for (const auto &locale : locales) {
        // Declared inside the outer loop, so the scope object lives for one locale's pass and must
        // exist before the cases run: they parse and format with the current settings.
        const TFormatSettingsScope scope(QLocale(QString::fromLatin1(locale.Locale)));
        for (const TConversionCase &c : ConversionCases) {
            // Date and time texts are the locale's own: only C and it_IT are listed.
            const QByteArray name(c.Name);
            // The match is by prefix, so "date-time AsString" also covers the midnight case, while
            // "date written with a time" still runs: its text comes from Stamp, which has a
            // pattern of its own.
            if (QByteArray(locale.Locale) == "en_US" && (name.startsWith("date-time AsString") || name.startsWith("time written")))
                continue;
            // One EXPECT line serves the whole table, so a failure can be placed only through the
            // locale and case name given here.
            SCOPED_TRACE(std::string(locale.Locale) + ": " + c.Name);
            TVorantRef<TTestItem> item = NewItem();
            EXPECT_EQ(Outcome(c.Run, *item), QString::fromUtf8(locale.Comma ? c.Comma : c.Dot));
        }
    }
}

// A write is compared with the current value before it marks anything. The three writes repeat
// what a new item holds: Count starts at 7, Flag at false and Born at the zero date.
TEST_F(VorantSimpleAttributes, EqualValueChangesNothing)
{
    TVorantRef<TTestItem> item = NewItem();
    item->_Count->SetValue(7);
    item->_Flag->SetAsString(QStringLiteral("false"));
    item->_Born->SetValue(TDateTime());
    EXPECT_FALSE(item->IsChanged());
    // 8 differs from the starting 7, so Count is marked. Flag stays unmarked, which shows that
    // marks are kept per attribute.
    item->_Count->SetValue(8);
    EXPECT_TRUE(item->_Count->IsChanged());
    EXPECT_FALSE(item->_Flag->IsChanged());
}

// Validation comes before the comparison with the current text, so rewriting an equal text can
// still raise once the allowed characters have changed.
TEST_F(VorantSimpleAttributes, StringIsValidatedEvenWithItsCurrentText)
{
    TVorantRef<TTestItem> item = NewItem();
    TVorantAttributeMetadata *code = Model->Attribute("Code");
    code->SetValidCharsString(QStringLiteral("AB"));
    item->_Code->SetValue(QStringLiteral("AB"));
    // Clears the marks left by storing "AB"; without it the final checks would see that first
    // write.
    item->Unchanged();
    // The item's attribute reads the model's metadata, so the new character set applies to its
    // next write, while the stored "AB" stays as it is.
    code->SetValidCharsString(QStringLiteral("XY"));
    EXPECT_THROW(item->_Code->SetValue(QStringLiteral("AB")), EVorantValidationError);
    // With "AB" allowed again the same write passes validation, is found equal and leaves both the
    // attribute and the item unmarked.
    code->SetValidCharsString(QStringLiteral("AB"));
    item->_Code->SetValue(QStringLiteral("AB"));
    EXPECT_FALSE(item->_Code->IsChanged());
    EXPECT_FALSE(item->IsChanged());
}

// Unlike the integer in EqualValueChangesNothing, a date is marked even though the stored day ends
// up the same. Stored is 45356, written is 45356.4375 (10:30 is 0.4375 of a day); the fraction is
// dropped on storing, yet the mark is set.
TEST_F(VorantSimpleAttributes, DateWrittenWithItsOwnDayIsMarkedChangedAndKeepsMidnight)
{
    TVorantRef<TTestItem> item = NewItem();
    item->_Day->SetValue(EncodeDate(2024, 3, 5));
    item->Unchanged();
    item->_Day->SetValue(March5At1030);
    EXPECT_TRUE(item->_Day->IsChanged());
    EXPECT_EQ(Stamp(item->_Day->Value()), QStringLiteral("2024-03-05 00:00"));
}

// Reset counts as a change, not as an undo: the value returns to its initial one, but attribute
// and item are marked as after a write.
TEST_F(VorantSimpleAttributes, ResetGoesBackToTheInitialValueMarkedChanged)
{
    TVorantRef<TTestItem> item = NewItem();
    item->_Ratio->SetValue(2.5);
    item->_Count->SetValue(1);
    // The marks of the two writes are cleared here, so those checked below can only stem from
    // Reset.
    item->Unchanged();
    item->_Ratio->Reset();
    item->_Count->Reset();
    EXPECT_EQ(item->_Ratio->Value(), 0);
    // Count returns to 7, its default in the model, and not to zero, whereas Ratio goes back to 0.
    EXPECT_EQ(item->_Count->Value(), 7);
    EXPECT_TRUE(item->_Ratio->IsChanged());
    EXPECT_TRUE(item->IsChanged());

    // With no metadata there is no default to return to, and the text becomes empty.
    TVorantString bare;
    bare.SetValue(QStringLiteral("x"));
    bare.Reset();
    EXPECT_EQ(bare.Value(), QString());
    EXPECT_TRUE(bare.IsChanged());
}

// SetMetadata checks the attribute type first. On a mismatch it raises and leaves the metadata
// that was attached before in place.
TEST_F(VorantSimpleAttributes, MetadataOfAnotherTypeIsRefused)
{
    TVorantRef<TTestItem> item = NewItem();
    TVorantAttributeMetadata *kind = Model->Attribute("Kind");
    // The refusal comes even for the metadata the enum attribute already holds, so SetMetadata
    // cannot be used to reattach them here. Metadata() still returns the same pointer afterwards.
    EXPECT_EQ(ErrorMessageOf([&] { item->_Kind->SetMetadata(kind); }),
              QStringLiteral("Disallineamento dei metadata per l'attributo TVorantEnum('Kind')"));
    EXPECT_EQ(item->_Kind->Metadata(), kind);
    // The message names 'Name', the refusing attribute, and not 'Count', because the new metadata
    // never get attached.
    EXPECT_EQ(ErrorMessageOf([&] { item->_Name->SetMetadata(Model->Attribute("Count")); }),
              QStringLiteral("Disallineamento dei metadata per l'attributo TVorantString('Name')"));
    EXPECT_EQ(item->_Name->Metadata(), Model->Attribute("Name"));

    // An attribute takes its name from its metadata, so the message for a bare one has an empty
    // pair of quotes.
    TVorantInteger bare;
    EXPECT_EQ(ErrorMessageOf([&] { bare.CheckHasMetadata(); }),
              QStringLiteral("Metadata non assegnato per l'attributo TVorantInteger('')"));
}

// Default texts belong to the metadata and not to the user's locale, so a point has to be
// understood under it_IT as well, where SetAsString expects a comma.
TEST_F(VorantSimpleAttributes, DefaultValueOfNumbersReadsWithEitherSeparator)
{
    const TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    const auto scale = MetadataOf("Scale", atFloat, "1.5");
    TVorantFloat ratio;
    ratio.SetMetadata(scale.get());
    EXPECT_EQ(ratio.Value(), 1.5);
    scale->SetDefaultValue(QStringLiteral("2,25"));
    // Changing the default text does not touch the attribute. Setting the same metadata again
    // loads the initial value anew, turning 1.5 into 2.25.
    ratio.SetMetadata(scale.get());
    EXPECT_EQ(ratio.Value(), 2.25);

    const auto amount = MetadataOf("Amount", atCurrency, "1.25");
    TVorantCurrency price;
    price.SetMetadata(amount.get());
    // Currency counts ten-thousandths, so 1.25 is raw 12500.
    EXPECT_EQ(price.Value(), Currency::FromRaw(12500));

    // A semicolon is neither separator, so the text fails and is quoted unaltered. The message
    // names 'Wrong', so the new metadata are already attached when their default is converted,
    // unlike after a type mismatch.
    const auto wrong = MetadataOf("Wrong", atFloat, "1;5");
    EXPECT_EQ(ErrorMessageOf([&] { ratio.SetMetadata(wrong.get()); }),
              QStringLiteral("Errore nel convertire il valore per l'attributo TVorantFloat('Wrong'): \"'1;5' is not "
                             "a valid floating point value\""));
}

// Every kind parses the default text in its own way when SetMetadata is called, and IsDefault then
// compares the current value with that default.
TEST_F(VorantSimpleAttributes, InitialValuesComeFromTheDefaultValue)
{
    const auto count = MetadataOf("Count", atInteger, "12");
    TVorantInteger integer;
    integer.SetMetadata(count.get());
    EXPECT_EQ(integer.Value(), 12);
    EXPECT_TRUE(integer.IsDefault());
    // Zero is a written value like any other here: the default is 12, so 0 does not count as
    // default.
    integer.SetValue(0);
    EXPECT_FALSE(integer.IsDefault());

    const auto active = MetadataOf("Active", atBoolean, "true");
    TVorantBoolean boolean;
    boolean.SetMetadata(active.get());
    EXPECT_TRUE(boolean.Value());
    EXPECT_TRUE(boolean.IsDefault());

    const auto title = MetadataOf("Title", atString, "abc");
    TVorantString string;
    string.SetMetadata(title.get());
    EXPECT_EQ(string.Value(), QStringLiteral("abc"));

    // Date-time defaults are digits without separators, from year down to milliseconds: 2024 03 05
    // 10 30 00 000. They therefore read alike under any locale.
    const auto stamp = MetadataOf("Stamp", atDateTime, "20240305103000000");
    TVorantDateTime dateTime;
    dateTime.SetMetadata(stamp.get());
    EXPECT_EQ(Stamp(dateTime.Value()), QStringLiteral("2024-03-05 10:30"));
    EXPECT_TRUE(dateTime.IsDefault());

    // The word "date" is not a fixed value but gives the current day, so the expectation is
    // computed with Date() instead of being written out.
    const auto today = MetadataOf("Today", atDate, "date");
    TVorantDate date;
    date.SetMetadata(today.get());
    EXPECT_EQ(date.Value().Value, Date().Value);

    // Four digits are a year alone, not a full date-time, and raise. The attribute already had a
    // valid value, but the message names 'Broken', the metadata being loaded.
    const auto broken = MetadataOf("Broken", atDateTime, "2024");
    EXPECT_EQ(ErrorMessageOf([&] { dateTime.SetMetadata(broken.get()); }),
              QStringLiteral("Errore nel convertire il valore per l'attributo TVorantDateTime('Broken'): \"Date/time "
                             "non valido: 2024\""));
}

// With no metadata the default is an empty text. An untouched string or integer counts as default,
// but an untouched boolean does not. IsNull and IsMandatory answer false, as there is nothing to
// switch them on.
TEST_F(VorantSimpleAttributes, WithoutMetadataDefaultIsAnEmptyTextAndNothingIsNull)
{
    TVorantString string;
    EXPECT_TRUE(string.IsDefault());
    EXPECT_FALSE(string.IsNull());
    string.SetValue(QStringLiteral("x"));
    EXPECT_FALSE(string.IsDefault());
    TVorantBoolean boolean;
    EXPECT_FALSE(boolean.IsDefault());
    EXPECT_FALSE(boolean.IsNull());
    TVorantInteger integer;
    EXPECT_TRUE(integer.IsDefault());
    EXPECT_FALSE(integer.IsMandatory());
}

// UseNull alone is not enough: the attribute must also hold its empty value. The first IsNull
// check of each attribute comes before any write, and writing 3 or true ends the null state.
TEST_F(VorantSimpleAttributes, NullNeedsUseNullAndAnEmptyValue)
{
    const auto count = MetadataOf("Count", atInteger, "", "", true);
    TVorantInteger integer;
    integer.SetMetadata(count.get());
    EXPECT_TRUE(integer.IsNull());
    integer.SetValue(3);
    EXPECT_FALSE(integer.IsNull());

    // For a date-time the empty value is the zero date, the one Stamp would show as 1899-12-30.
    const auto born = MetadataOf("Born", atDateTime, "", "", true);
    TVorantDateTime dateTime;
    dateTime.SetMetadata(born.get());
    EXPECT_TRUE(dateTime.IsNull());

    const auto flag = MetadataOf("Flag", atBoolean, "", "", true);
    TVorantBoolean boolean;
    boolean.SetMetadata(flag.get());
    EXPECT_TRUE(boolean.IsNull());
    boolean.SetValue(true);
    EXPECT_FALSE(boolean.IsNull());
}

// The mask comes from the metadata and shapes DisplayText; with an empty mask the string is shown
// as it is.
TEST_F(VorantSimpleAttributes, DisplayTextFollowsTheEditMask)
{
    // A leading ">" turns the text to upper case, so "ab" shows as "AB" and true as "VERO". With
    // "0.0", 2.25 shows as 2.3, so a half goes up here, where the conversion to integer takes the
    // even neighbour. A date-time never written shows an empty text with or without a mask, not
    // the zero date.
    const struct
    {
        TVorantAttributeType Type;
        const char *Mask;
        // Takes the base class, so one table can serve all kinds; the SetAs calls convert to the
        // kind behind it. The empty functions leave the attribute at its initial value.
        std::function<void(TVorantAttribute &)> Set;
        const char *Shown;
    } cases[] = {
        {atString, ">LL;0", [](TVorantAttribute &a) { a.SetAsString(QStringLiteral("ab")); }, "AB"},
        {atString, "", [](TVorantAttribute &a) { a.SetAsString(QStringLiteral("ab")); }, "ab"},
        {atBoolean, ">cccc;0", [](TVorantAttribute &a) { a.SetAsBoolean(true); }, "VERO"},
        {atInteger, "#,##0.00", [](TVorantAttribute &a) { a.SetAsInteger(1234); }, "1,234.00"},
        {atFloat, "0.0", [](TVorantAttribute &a) { a.SetAsFloat(2.25); }, "2.3"},
        {atCurrency, "#,##0.00", [](TVorantAttribute &a) { a.SetAsFloat(1234.5); }, "1,234.50"},
        {atDateTime, "dd/mm/yyyy", [](TVorantAttribute &a) { a.SetAsDateTime(March5At1030); }, "05/03/2024"},
        {atDateTime, "dd/mm/yyyy", [](TVorantAttribute &) {}, ""},
        {atDateTime, "", [](TVorantAttribute &) {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mask);
        // Declared before the attribute made from it, so it is destroyed after it.
        const auto metadata = MetadataOf("Shown", c.Type, "", c.Mask);
        // The metadata choose the attribute class from their type. The result is a raw pointer the
        // caller has to delete, hence the unique_ptr.
        std::unique_ptr<TVorantAbstractAttribute> made(metadata->CreateAttribute(nullptr));
        auto *attribute = VorantAttributeCast<TVorantAttribute>(made.get());
        // The cast can yield null. ASSERT leaves the test at once, before the pointer is used
        // below.
        ASSERT_TRUE(attribute);
        c.Set(*attribute);
        EXPECT_EQ(attribute->DisplayText(), QString::fromUtf8(c.Shown));
    }
}

// An integer counts as the same kind for the enum attribute Kind, which takes 99 and is marked.
// For the string Name the integer is another kind: it is passed over without an error and the text
// stays empty. A null source does raise.
TEST_F(VorantSimpleAttributes, AssignTakesTheValueOfTheSameKindOnly)
{
    TVorantRef<TTestItem> item = NewItem();
    TVorantInteger other;
    other.SetValue(99);
    item->_Kind->Assign(&other);
    EXPECT_EQ(item->_Kind->Value(), 99);
    EXPECT_TRUE(item->_Kind->IsChanged());
    item->_Name->Assign(&other);
    EXPECT_EQ(item->_Name->Value(), QString());
    EXPECT_THROW(item->_Name->Assign(nullptr), EConvertError);
}

TEST_F(VorantSimpleAttributes, VariantsReadAsTheirKinds)
{
    TVorantRef<TTestItem> item = NewItem();
    item->_Price->SetAsVariant(QVariant(2.5));
    // The variant holds a Currency and not the double that was written, so it is read back as one;
    // 2.5 is raw 25000.
    EXPECT_EQ(item->_Price->AsVariant().value<Currency>(), Currency::FromRaw(25000));
    item->_Flag->SetValue(true);
    EXPECT_EQ(item->_Flag->Value(), true);
    EXPECT_EQ(item->_Flag->AsVariant(), QVariant(true));
    // 7 is Count's starting value; nothing has been written to it in this test.
    EXPECT_EQ(item->_Count->AsVariant(), QVariant(7));
    EXPECT_EQ(item->_Name->AsVariant(), QVariant(QString()));
    // The first 28 characters are the 18 of "Valore non valido ", the 7 of the quoted value and "
    // pe", so the comparison ends before the attribute's name.
    EXPECT_EQ(ErrorMessageOf([&] { item->_Flag->SetAsVariant(QStringLiteral("maybe")); }).left(28),
              QStringLiteral("Valore non valido \"maybe\" pe"));
}

// A string attribute keeps the text it was given, in whatever form the text came: its own
// block, a block shared with other strings, a text cut from the front of its block, a
// static text (at any character's address), an empty or a null one, and texts on either
// side of the longest the attribute keeps in place. The text outlives the string it came
// from, and a string taken from the attribute outlives the attribute.
TEST_F(VorantSimpleAttributes, StringKeepsEveryFormOfTextItIsGiven)
{
    // Static, because fromRawData makes a string that points at these characters without copying
    // them. The lengths 8 and 7 given below leave out the terminating zero.
    static const char16_t RawCharacters[] = u"raw text";
    struct TTextCase
    {
        const char *Label;
        // A function instead of a ready string: a text stored in the table would have the table as
        // a second holder, and "own block" would no longer be one.
        std::function<QString()> Make;
        QString Expected;
        // Needed beside Expected because QString treats a null and an empty text as equal.
        bool IsNull;
    };
    // 65535 and 65536 characters lie on either side of the length limit; 70000 raw characters
    // combine an over-long text with memory the string does not own.
    const std::vector<TTextCase> cases = {
        {"own block", [] { return QString::fromLatin1("heap text"); }, QStringLiteral("heap text"), false},
        {"literal", [] { return QStringLiteral("literal text"); }, QStringLiteral("literal text"), false},
        {"cut from the front",
         [] {
             // Removing the first two characters can leave a text that begins inside its block and
             // not at its start.
             QString text = QString::fromLatin1("xxcut text");
             text.remove(0, 2);
             return text;
         },
         QStringLiteral("cut text"), false},
        {"raw characters",
         [] { return QString::fromRawData(reinterpret_cast<const QChar *>(RawCharacters), 8); },
         QStringLiteral("raw text"), false},
        {"raw characters from the second",
         [] { return QString::fromRawData(reinterpret_cast<const QChar *>(RawCharacters + 1), 7); },
         QStringLiteral("aw text"), false},
        {"empty", [] { return QString(QLatin1String("")); }, QString(QLatin1String("")), false},
        {"null", [] { return QString(); }, QString(), true},
        {"longest kept in place", [] { return QString(65535, QLatin1Char('a')); }, QString(65535, QLatin1Char('a')),
         false},
        {"longer", [] { return QString(65536, QLatin1Char('b')); }, QString(65536, QLatin1Char('b')), false},
        {"longer raw characters",
         [] {
             // Static for the same reason as RawCharacters: the returned string refers to this
             // memory after the function has ended.
             static const std::vector<char16_t> characters(70000, u'c');
             return QString::fromRawData(reinterpret_cast<const QChar *>(characters.data()), 70000);
         },
         QString(70000, QLatin1Char('c')), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        auto attribute = std::make_unique<TVorantString>();
        // Gives the attribute a text to replace, so the empty and null cases prove that the old
        // one is really dropped.
        attribute->SetValue(QStringLiteral("before"));
        {
            QString given = c.Make();
            attribute->SetValue(given);
            // Changes the source after the write and then lets it go at the end of the block; the
            // attribute must show neither the added text nor any dependence on the source.
            given.append(QLatin1String(" changed"));
        }
        EXPECT_EQ(attribute->Value(), c.Expected);
        EXPECT_EQ(attribute->Value().isNull(), c.IsNull);
        EXPECT_EQ(attribute->AsVariant(), QVariant(c.Expected));
        // Taken before the attribute is destroyed and compared after it, so both strings have to
        // hold the text by themselves.
        QString shared = attribute->AsString();
        QString second = attribute->Value();
        attribute.reset();
        EXPECT_EQ(shared, c.Expected);
        EXPECT_EQ(second, c.Expected);
    }
}

// Three attributes are given the same QString, then one is overwritten, one destroyed and one
// reset. Letting go of the shared text once too often, or changing it in place, would damage the
// remaining holders or the original.
TEST_F(VorantSimpleAttributes, StringsSharingOneTextEachKeepIt)
{
    const QString text = QString::fromLatin1("one text");
    std::vector<std::unique_ptr<TVorantString>> strings;
    for (int i = 0; i < 3; ++i) {
        strings.push_back(std::make_unique<TVorantString>());
        strings.back()->SetValue(text);
    }
    strings[1]->SetValue(QString::fromLatin1("another"));
    strings[0].reset();
    // Checked after the other two have let go of the text, so this attribute and the local string
    // are its remaining users.
    EXPECT_EQ(strings[2]->Value(), text);
    strings[2]->Reset();
    // Without metadata Reset leaves a null text and not merely an empty one.
    EXPECT_TRUE(strings[2]->Value().isNull());
    EXPECT_EQ(strings[1]->Value(), QStringLiteral("another"));
    EXPECT_EQ(text, QStringLiteral("one text"));
}
