// The program attribute classes: required and range checks, letter case and cutting,
// translations and the settings Assign copies.

#include "ModelFixtures.h"
#include "ZBVorantAttributes.h"
#include "ZBVorantPersistence.h"

#include "DateText.h"
#include "FormatSettings.h"
#include "StringList.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Each test gets a fresh fixture and so a fresh model. The tests share no attributes, but inside
// one test several attributes may hang on the same metadata, so a size set on the metadata reaches
// all of them.
class ZBVorantAttributesTest : public ::testing::Test
{
protected:
    // Model is a member, so it is built before this body runs and is still alive when the
    // destructor body closes the languages. Tests below switch the message language or the data
    // languages and do not switch back. They rely on this pair to start the next test with Italian
    // messages.
    ZBVorantAttributesTest() { InitializeMultiLanguage(); }
    ~ZBVorantAttributesTest() override { FinalizeMultiLanguage(); }

    // Builds an attribute without an owner and ties it to the model's metadata of the given name.
    // The name must already be in Model; the German test adds its extra entry there before asking
    // for it. The caller owns the result.
    template <typename T>
    std::unique_ptr<T> Made(const char *name)
    {
        auto attribute = std::make_unique<T>();
        attribute->SetMetadata(Model.Attribute(name));
        return attribute;
    }

    // The lines CheckValid adds, joined by "|".
    static QString Lines(TZBVorantSettings &attribute, const QString &description)
    {
        // An empty result means the value is valid, because CheckValid only adds lines for faults.
        // With an empty description the message falls back to the metadata name, so tests passing
        // QString() still expect "Qty" or "Born" in the text.
        TStringList errors;
        attribute.CheckValid(&errors, description);
        QStringList lines;
        for (int i = 0; i < errors.Count(); ++i)
            lines << errors.Strings(i);
        return lines.join(QLatin1Char('|'));
    }

    // Hour and Born have the same type and differ only in the edit mask, which is what makes one a
    // time and the other a date in the empty-value test. Items also names the class of its parts.
    TModelClassScope Model{"TZBAttributeHolder",
                           {{"Qty", atInteger},
                            {"Peso", atFloat},
                            {"Flag", atBoolean},
                            {"Hour", atDateTime, "", false, "!99:99;1; "},
                            {"Born", atDateTime},
                            {"Code", atString},
                            {"Note", atMemo},
                            {"Items", atParts, "", false, "", false, "TTestPart"}},
                           peEmbedded};
};

TEST_F(ZBVorantAttributesTest, RequiredAndRangeChecksAddOneLinePerFault)
{
    Model.Attribute("Code")->SetSize(5);
    auto qty = Made<TZBVorantInteger>("Qty");
    qty->SetRequired(true);
    qty->SetMinValue(1);
    qty->SetMaxValue(10);
    // The value was never set, so one attribute breaks both rules: it is empty, and its 0 lies
    // below the minimum of 1. The required line comes first and the range line second.
    EXPECT_EQ(Lines(*qty, QStringLiteral("Qty")),
              QStringLiteral("Il campo \"Qty\" è obbligatorio!|Il campo \"Qty\" eccede i limiti! Valore minimo: 1; "
                             "Valore massimo: 10"));
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(Lines(*qty, QString()),
              QStringLiteral("Field \"Qty\" is required!|Field \"Qty\" exceed limits! Min value: 1; Max value: 10"));
    // 5 is not empty and lies within 1 to 10, so both lines disappear.
    qty->SetValue(5);
    EXPECT_EQ(Lines(*qty, QStringLiteral("Qty")), QString());
}

TEST_F(ZBVorantAttributesTest, FloatBoundsUseTheLocalesNumberForm)
{
    // The messages format numbers with the current settings, so the C locale is held for the whole
    // test to fix the decimal point whatever machine runs it.
    const TFormatSettingsScope scope{QLocale::c()};
    auto peso = Made<TZBVorantFloat>("Peso");
    // 3 exceeds the upper bound of 2.5. The bounds print with two decimals padded to eight
    // columns: "1.50" gets four spaces in front, plus the one that already follows the colon in
    // the message.
    peso->SetValue(3);
    peso->SetMinValue(1.5);
    peso->SetMaxValue(2.5);
    EXPECT_EQ(Lines(*peso, QStringLiteral("Peso")),
              QStringLiteral("Il campo \"Peso\" eccede i limiti! Valore minimo:     1.50; Valore massimo:     2.50"));
}

TEST_F(ZBVorantAttributesTest, WhatCountsAsEmptyForARequiredValue)
{
    // A boolean that was never set reads as false, and false is a proper answer, so the required
    // check has nothing to report.
    auto flag = Made<TZBVorantBoolean>("Flag");
    flag->SetRequired(true);
    EXPECT_EQ(Lines(*flag, QString()), QString());

    // A required time accepts midnight; without Required, midnight is empty.
    auto hour = Made<TZBVorantDateTime>("Hour");
    hour->SetRequired(true);
    EXPECT_EQ(Lines(*hour, QString()), QString());
    // The value is the same zero as before; only the required flag changed, so emptiness of a time
    // depends on that setting and not on the value alone.
    hour->SetRequired(false);
    EXPECT_TRUE(hour->isNull());

    // Without a time mask a zero date is empty even when required, unlike Hour above.
    auto born = Made<TZBVorantDateTime>("Born");
    born->SetRequired(true);
    EXPECT_EQ(Lines(*born, QString()), QStringLiteral("Il campo \"Born\" è obbligatorio!"));

    // A list counts as empty while it holds no parts. The description given here, "Righe",
    // replaces the metadata name in the message.
    auto items = Made<TZBVorantParts>("Items");
    items->SetRequired(true);
    EXPECT_EQ(Lines(*items, QStringLiteral("Righe")), QStringLiteral("Il campo \"Righe\" è obbligatorio!"));
}

TEST_F(ZBVorantAttributesTest, EveryValueFailsAnUpsideDownRange)
{
    // With a minimum of 1 and a maximum of 0 nothing can pass: -1 and 0 fall below the minimum, 1
    // and 2 lie above the maximum. A maximum of 0 must therefore still act as a limit here and not
    // as "no limit".
    auto qty = Made<TZBVorantInteger>("Qty");
    qty->SetMinValue(1);
    qty->SetMaxValue(0);
    for (int value : {-1, 0, 1, 2}) {
        qty->SetValue(value);
        EXPECT_FALSE(Lines(*qty, QString()).isEmpty()) << value;
    }
}

TEST_F(ZBVorantAttributesTest, DateBoundsAreShownAsShortDates)
{
    // The value, 1 March 2025, lies past the upper bound of 31 December 2024. The expected text is
    // built with DateToStr, so the test follows the current short date format instead of fixing
    // one.
    auto born = Made<TZBVorantDateTime>("Born");
    born->SetMinValue(EncodeDate(2024, 1, 1));
    born->SetMaxValue(EncodeDate(2024, 12, 31));
    born->SetValue(EncodeDate(2025, 3, 1));
    EXPECT_EQ(Lines(*born, QString()),
              QStringLiteral("Il campo \"Born\" eccede i limiti! Data minima: %1; Data massima: %2")
                  .arg(DateToStr(EncodeDate(2024, 1, 1)), DateToStr(EncodeDate(2024, 12, 31))));
}

TEST_F(ZBVorantAttributesTest, LetterCaseAndSizeShapeTheWrittenText)
{
    // One row: the letter case and size in force, the text written and the text that must be read
    // back. The texts are UTF-16 literals so that accented letters do not depend on the source
    // encoding of narrow strings.
    struct TCase
    {
        TZBCharCase CharCase;
        int Size;
        const char16_t *Written;
        const char16_t *Held;
    };
    // Size 0 means no cutting, so "abcdefg" stays whole in the second row. In the first row size 5
    // keeps five letters, giving "ABCDE". The accented rows show that case conversion goes beyond
    // ASCII, and the last that a text shorter than its size is left at its length.
    const TCase cases[] = {
        {ccUpperCase, 5, u"abcdefg", u"ABCDE"},
        {ccNormal, 0, u"abcdefg", u"abcdefg"},
        {ccLowerCase, 0, u"ÀbC", u"àbc"},
        {ccUpperCase, 3, u"àb", u"ÀB"},
    };
    for (const TCase &item : cases) {
        // The size belongs to the metadata and the letter case to the attribute. Both are set
        // before the value, because they shape the text as it is written.
        Model.Attribute("Code")->SetSize(item.Size);
        auto code = Made<TZBVorantString>("Code");
        code->SetCharCase(item.CharCase);
        code->SetValue(QString::fromUtf16(item.Written));
        EXPECT_EQ(code->Value(), QString::fromUtf16(item.Held));
    }
    // A memo is never cut.
    Model.Attribute("Note")->SetSize(2);
    auto note = Made<TZBVorantMemo>("Note");
    // The letter case still applies to a memo: all seven letters are raised although the size is
    // 2.
    note->SetCharCase(ccUpperCase);
    note->SetValue(QStringLiteral("abcdefg"));
    EXPECT_EQ(note->Value(), QStringLiteral("ABCDEFG"));
}

TEST_F(ZBVorantAttributesTest, ATranslationOfALanguageNotEnabledCannotBeShown)
{
    auto main = Made<TZBVorantString>("Code");
    main->SetIsMultiLanguage(true);
    // The model has no German entry of its own, so one is added before Made looks it up by name.
    // The name is the language code followed by the main attribute's name.
    TVorantAttributeMetadata *german = Model.Metadata()->AttributeMetadatas()->Add();
    german->SetName(QStringLiteral("DEUCode"));
    german->SetAttributeType(atString);
    auto translation = Made<TZBVorantString>("DEUCode");
    translation->SetIsTranslation(true);
    // The link is made in both directions: the translation knows its main attribute, and the main
    // attribute finds the translation by language. The main one's isNull below needs the second
    // direction.
    translation->SetOwnerMultiLangAttr(main.get());
    main->SetMultiLangTrxAttributes(mlGerman, translation.get());

    // German is not among the data languages yet, so the request to show the translation has no
    // effect and the attribute stays hidden.
    translation->SetShowTrx(true);
    EXPECT_FALSE(translation->ShowTrx());
    EXPECT_FALSE(translation->Visible());

    // Once DEU is listed, the same request succeeds and the translation becomes visible as well.
    SetDataLanguageList(QStringLiteral("DEU"));
    translation->SetShowTrx(true);
    EXPECT_TRUE(translation->ShowTrx());
    EXPECT_TRUE(translation->Visible());
    // With the language enabled the main text no longer counts: the translation does.
    main->SetValue(QStringLiteral("x"));
    EXPECT_TRUE(main->isNull());
    translation->SetValue(QStringLiteral("y"));
    EXPECT_FALSE(main->isNull());
}

TEST_F(ZBVorantAttributesTest, MultiLanguageValuesReachTheEnabledTranslations)
{
    // Only English is listed, yet the Italian attribute below receives the values too, so Italian
    // takes part without being named here.
    SetDataLanguageList(QStringLiteral("ENG"));
    // All three share the metadata of Code. What makes them main text and translations is only the
    // links set below, not their names.
    auto main = Made<TZBVorantString>("Code");
    auto english = Made<TZBVorantString>("Code");
    auto italian = Made<TZBVorantString>("Code");
    main->SetIsMultiLanguage(true);
    main->SetMultiLangTrxAttributes(mlEnglish, english.get());
    main->SetMultiLangTrxAttributes(mlItalian, italian.get());

    // Without the append argument the text replaces the value of the main attribute and of the
    // linked translations alike.
    main->AssignMultiLanguageValue(QStringLiteral("ciao"));
    EXPECT_EQ(main->Value(), QStringLiteral("ciao"));
    EXPECT_EQ(english->Value(), QStringLiteral("ciao"));
    // With the last argument true the text is appended to the translations, "ciao" + "!" giving
    // "ciao!", while the main attribute ends up holding just the added piece "!".
    main->AssignMultiLanguageValue(QStringLiteral("!"), {}, true);
    EXPECT_EQ(english->Value(), QStringLiteral("ciao!"));
    EXPECT_EQ(italian->Value(), QStringLiteral("ciao!"));
    EXPECT_EQ(main->Value(), QStringLiteral("!"));

    // A second multi-language attribute serves as the source. Only its English translation has a
    // text, so what arrives in english must come from there and not from the main value.
    auto other = Made<TZBVorantString>("Code");
    auto otherEnglish = Made<TZBVorantString>("Code");
    other->SetIsMultiLanguage(true);
    other->SetMultiLangTrxAttributes(mlEnglish, otherEnglish.get());
    otherEnglish->SetValue(QStringLiteral("b"));
    // The joined text is built per language: the existing "ciao!", the separator ", ", then the
    // source's "b" between the prefix and suffix, giving "ciao!, <b>".
    main->SmartConcantMultiLanguage({other.get()}, QStringLiteral(", "), QStringLiteral("<"), QStringLiteral(">"));
    EXPECT_EQ(english->Value(), QStringLiteral("ciao!, <b>"));
    EXPECT_FALSE(main->AutoTrxAttributes(true));
}

TEST_F(ZBVorantAttributesTest, AssignCopiesTheSettingsOfTheSameClass)
{
    auto note = Made<TZBVorantMemo>("Note");
    note->SetCharCase(ccUpperCase);
    note->SetRequired(true);
    auto copy = Made<TZBVorantMemo>("Note");
    // Assign must carry the settings of the program class as well as what the base attribute
    // holds; otherwise the letter case and the required flag would be lost on a copy.
    copy->Assign(note.get());
    EXPECT_EQ(copy->CharCase(), ccUpperCase);
    EXPECT_TRUE(copy->Required());

    auto qty = Made<TZBVorantInteger>("Qty");
    qty->SetMinValue(2);
    qty->SetMaxValue(9);
    // Position and visibility differ from their defaults of 0 and true, so the checks on the copy
    // cannot pass by accident.
    qty->SetPosition(4);
    qty->SetVisible(false);
    auto qtyCopy = Made<TZBVorantInteger>("Qty");
    qtyCopy->Assign(qty.get());
    EXPECT_EQ(qtyCopy->MinValue(), 2);
    EXPECT_EQ(qtyCopy->MaxValue(), 9);
    EXPECT_EQ(qtyCopy->Position(), 4);
    EXPECT_FALSE(qtyCopy->Visible());
}

// The settings kept apart from the attribute read back, go back to their defaults, and
// travel with Assign over a copy that had settings of its own.
TEST_F(ZBVorantAttributesTest, SettingsKeptApartReadBackReturnToDefaultsAndTravel)
{
    // A new attribute answers with defaults before anything was stored for it: 0, 0 and an empty
    // text.
    auto code = Made<TZBVorantString>("Code");
    EXPECT_EQ(code->Position(), 0);
    EXPECT_EQ(code->DisplaySize(), 0);
    EXPECT_TRUE(code->DefaultValue().isEmpty());
    code->SetPosition(3);
    code->SetDisplaySize(12);
    code->SetDefaultValue(QStringLiteral("abc"));
    auto copy = Made<TZBVorantString>("Code");
    // The copy starts with values of its own, 7 and "old", to prove that Assign replaces settings
    // rather than filling in the missing ones.
    copy->SetPosition(7);
    copy->SetDefaultValue(QStringLiteral("old"));
    copy->Assign(code.get());
    EXPECT_EQ(copy->Position(), 3);
    EXPECT_EQ(copy->DisplaySize(), 12);
    EXPECT_EQ(copy->DefaultValue(), QStringLiteral("abc"));
    // Writing the default back must read as the default, the same as never having set it.
    code->SetPosition(0);
    code->SetDisplaySize(0);
    code->SetDefaultValue(QString());
    EXPECT_EQ(code->Position(), 0);
    EXPECT_TRUE(code->DefaultValue().isEmpty());
    // Copying defaults matters as much as copying values. If Assign passed over settings at their
    // default, the copy would keep 3, 12 and "abc" from the first Assign.
    copy->Assign(code.get());
    EXPECT_EQ(copy->Position(), 0);
    EXPECT_EQ(copy->DisplaySize(), 0);
    EXPECT_TRUE(copy->DefaultValue().isEmpty());

    auto peso = Made<TZBVorantFloat>("Peso");
    EXPECT_TRUE(peso->DisplayFormat().isEmpty());
    peso->SetDisplayFormat(QStringLiteral("0.00"));
    // -0.0 compares equal to 0.0, so a store that dropped values equal to the default would
    // silently lose the sign. That is why signbit is tested instead of equality.
    peso->SetMinValue(-0.0);
    peso->SetDefaultValue(2.5);
    EXPECT_EQ(peso->DisplayFormat(), QStringLiteral("0.00"));
    EXPECT_TRUE(std::signbit(peso->MinValue()));
    EXPECT_EQ(peso->DefaultValue(), 2.5);
    peso->SetDefaultValue(0);
    EXPECT_EQ(peso->DefaultValue(), 0.0);

    auto born = Made<TZBVorantDateTime>("Born");
    // Only the upper bound is set, so the copy must get that one and still report 0 for the lower
    // bound.
    born->SetMaxValue(EncodeDate(2030, 1, 1));
    auto bornCopy = Made<TZBVorantDateTime>("Born");
    bornCopy->Assign(born.get());
    EXPECT_EQ(double(bornCopy->MaxValue()), double(EncodeDate(2030, 1, 1)));
    EXPECT_EQ(double(bornCopy->MinValue()), 0.0);

    auto main = Made<TZBVorantString>("Code");
    auto english = Made<TZBVorantString>("Code");
    EXPECT_EQ(main->MultiLangTrxAttributes(mlEnglish), nullptr);
    // The links are plain pointers and take no ownership here; the unique_ptrs still free both
    // attributes.
    main->SetMultiLangTrxAttributes(mlEnglish, english.get());
    english->SetOwnerMultiLangAttr(main.get());
    EXPECT_EQ(main->MultiLangTrxAttributes(mlEnglish), english.get());
    EXPECT_EQ(english->OwnerMultiLangAttr(), main.get());
    // Passing null removes the link for that language, and the lookup answers null again as it did
    // before the link was made.
    main->SetMultiLangTrxAttributes(mlEnglish, nullptr);
    EXPECT_EQ(main->MultiLangTrxAttributes(mlEnglish), nullptr);
}

// The settings of a freed attribute leave with it: the pool hands the freed attribute's
// place to the next one of its size, which starts at the defaults and keeps only what it
// sets. Attributes of another thread keep their settings too.
TEST_F(ZBVorantAttributesTest, SettingsLeaveWithTheirAttributeAndNeverPassToTheNextInItsPlace)
{
    // The attribute is freed at the end of each round. The first round shows the defaults; the
    // next two would read 9, 40 and false if the old settings had stayed behind.
    for (int round = 0; round < 3; ++round) {
        auto qty = Made<TZBVorantInteger>("Qty");
        EXPECT_EQ(qty->Position(), 0);
        EXPECT_EQ(qty->MaxValue(), 0);
        EXPECT_TRUE(qty->Visible());
        // Storing a single setting must not bring back the others. Position is checked again right
        // after this first write, because that is when leftovers in the same place would show up.
        qty->SetDisplaySize(round + 1);
        EXPECT_EQ(qty->Position(), 0);
        EXPECT_EQ(qty->DisplaySize(), round + 1);
        qty->SetPosition(9);
        qty->SetMaxValue(40);
        qty->SetVisible(false);
    }
    auto kept = Made<TZBVorantString>("Code");
    kept->SetDefaultValue(QStringLiteral("kept"));
    std::vector<std::unique_ptr<TZBVorantString>> others;
    // The attributes get their settings on another thread but are read and freed on this one, so
    // settings must be found whichever thread asks. The join ends the thread before others is
    // touched here, which makes a lock on the vector unnecessary.
    std::thread([&] {
        for (int i = 0; i < 50; ++i) {
            others.push_back(std::make_unique<TZBVorantString>());
            others.back()->SetPosition(i + 1);
        }
    }).join();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(others[std::size_t(i)]->Position(), i + 1);
    // Freeing the fifty must remove their settings and nothing else: kept, made on this thread,
    // still has its default text, and an attribute made afterwards starts empty.
    others.clear();
    EXPECT_EQ(kept->DefaultValue(), QStringLiteral("kept"));
    auto next = Made<TZBVorantString>("Code");
    EXPECT_TRUE(next->DefaultValue().isEmpty());
    EXPECT_EQ(next->Position(), 0);
}

TEST_F(ZBVorantAttributesTest, NoTranslationFunctionMeansNoAutomaticTranslation)
{
    auto code = Made<TZBVorantString>("Code");
    // The attribute is multi-language and has a text to translate, so the missing translation
    // function is the only reason left for the call to return false.
    code->SetIsMultiLanguage(true);
    code->SetValue(QStringLiteral("ciao"));
    EXPECT_FALSE(code->AutoTrxAttributes(true));
    EXPECT_TRUE(code->Visible());
}

// Attributes are gadgets: every registered attribute class must be made by its registered
// constructor, answer its own class, take casts to its bases and none to its siblings.
TEST_F(ZBVorantAttributesTest, EveryRegisteredAttributeClassIsMadeAndCastAsItself)
{
    // The names are looked up in the class registry, so each must match its registered spelling.
    // The "TZB" prefix also decides below which classes are expected to have the program settings.
    const char *const classes[] = {
        "TVorantInteger",    "TVorantEnum",       "TVorantFloat",        "TVorantCurrency",  "TVorantBoolean",
        "TVorantString",     "TVorantDateTime",   "TVorantDate",         "TVorantTime",      "TVorantBlob",
        "TVorantMemo",       "TVorantGraphic",    "TVorantPart",         "TVorantReference", "TVorantParts",
        "TVorantReferences", "TZBVorantString",   "TZBVorantInteger",    "TZBVorantFloat",   "TZBVorantBoolean",
        "TZBVorantDateTime", "TZBVorantMemo",     "TZBVorantReference",  "TZBVorantReferences",
        "TZBVorantBlob",     "TZBVorantParts",
    };
    for (const char *name : classes) {
        SCOPED_TRACE(name);
        const TClass aClass = FindClass(QString::fromLatin1(name));
        // These must be ASSERTs: the lines after them use the class and the object, and a null
        // would crash instead of failing the test.
        ASSERT_NE(aClass, nullptr);
        ASSERT_TRUE(IsGadgetClass(aClass));
        // The creator returns a raw pointer, which the unique_ptr takes over at once. The object
        // is made from the class alone, without an owner.
        std::unique_ptr<TVorantAbstractAttribute> made(
            VorantCreateAttribute()(aClass, nullptr, nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ClassType(), aClass);
        EXPECT_EQ(made->ClassName(), QString::fromLatin1(name));
        EXPECT_EQ(VorantAttributeCast<TVorantAttribute>(made.get()), made.get());
        // Each class must descend from exactly one of the two, never both and never neither, hence
        // the comparison of two flags.
        const bool simple = VorantAttributeCast<TVorantSimple>(made.get()) != nullptr;
        const bool complex = VorantAttributeCast<TVorantComplex>(made.get()) != nullptr;
        EXPECT_NE(simple, complex);
        const bool program = QByteArray(name).startsWith("TZB");
        // The settings are a second base outside the attribute hierarchy, so reaching them from an
        // attribute pointer takes dynamic_cast.
        EXPECT_EQ(dynamic_cast<TZBVorantSettings *>(made.get()) != nullptr, program);
    }
    // Casting null gives null, so callers may cast first and test the result once.
    EXPECT_EQ(VorantAttributeCast<TVorantString>(static_cast<TVorantAbstractAttribute *>(nullptr)), nullptr);
}

// A program kind keeps its settings beside its owner, in the owner's word: each setting
// reads back as set, whatever the others and whoever the owner, and the owner reads back
// whatever the settings.
TEST_F(ZBVorantAttributesTest, EachProgramKindKeepsItsSettingsBesideItsOwner)
{
    const char *const classes[] = {
        "TZBVorantString", "TZBVorantMemo",      "TZBVorantInteger",    "TZBVorantFloat", "TZBVorantBoolean",
        "TZBVorantDateTime", "TZBVorantBlob",    "TZBVorantReference",  "TZBVorantReferences", "TZBVorantParts",
    };
    // One setting, known by its property name, with the value to write so that the test can go
    // through the meta-object for every class alike.
    struct TSetting
    {
        const char *Name;
        QVariant Set;
    };
    // Away from each default, then back; the letter case takes its highest value.
    const std::vector<TSetting> settings = {
        {"Required", true}, {"ReadOnly", true},         {"Visible", false},
        {"CharCase", int(ccLowerCase)}, {"IsMultiLanguage", true},
    };
    // Two owners, declared outside the loop so that they outlive the attributes pointing to them.
    TTestPart first;
    TTestPart second;
    for (const char *name : classes) {
        SCOPED_TRACE(name);
        const TClass aClass = FindClass(QString::fromLatin1(name));
        ASSERT_NE(aClass, nullptr);
        std::unique_ptr<TVorantAbstractAttribute> made(VorantCreateAttribute()(aClass, &first, nullptr));
        ASSERT_NE(made, nullptr);
        // The gadget calls below take an untyped pointer, so the compiler adjusts no address for
        // them. They are given the attribute base, not the settings base.
        auto *attribute = static_cast<TVorantAttribute *>(made.get());
        ASSERT_NE(dynamic_cast<TZBVorantSettings *>(attribute), nullptr);
        std::vector<std::pair<QMetaProperty, QVariant>> kept;
        for (const TSetting &setting : settings) {
            const int index = aClass->indexOfProperty(setting.Name);
            // Not every class has every property; one that lacks CharCase, for example, just skips
            // it.
            if (index < 0)
                continue;
            const QMetaProperty property = aClass->property(index);
            const QVariant before = property.readOnGadget(attribute);
            ASSERT_TRUE(property.writeOnGadget(attribute, setting.Set)) << setting.Name;
            // The value must really change, or the later checks could pass on a setting that was
            // never stored.
            EXPECT_NE(property.readOnGadget(attribute), before) << setting.Name;
            // The value read back is kept rather than the one written, since the property may
            // return a different type, such as the enum where an int was written.
            kept.emplace_back(property, property.readOnGadget(attribute));
        }
        // Guards against the skipping above: without it, a class whose properties were all missing
        // would pass without a check.
        EXPECT_GE(kept.size(), 3u);
        EXPECT_EQ(attribute->Owner(), &first);
        // Changing the owner rewrites the word it shares with the settings, so the settings are
        // all compared again afterwards.
        attribute->SetOwner(&second);
        EXPECT_EQ(attribute->Owner(), &second);
        for (const auto &[property, value] : kept)
            EXPECT_EQ(property.readOnGadget(attribute), value) << property.name();
        // Each setting goes back alone.
        for (const TSetting &setting : settings) {
            const int index = aClass->indexOfProperty(setting.Name);
            if (index < 0)
                continue;
            const QMetaProperty property = aClass->property(index);
            const bool isCase = QByteArray(setting.Name) == "CharCase";
            // The flags return to their default by negation, Visible going from false to true. The
            // letter case is not a flag and goes back to ccNormal.
            property.writeOnGadget(attribute, isCase ? QVariant(int(ccNormal)) : QVariant(!setting.Set.toBool()));
            for (const auto &[other, value] : kept)
                if (QByteArray(other.name()) != setting.Name)
                    EXPECT_EQ(other.readOnGadget(attribute), value) << setting.Name << " then " << other.name();
            // The setting just reset no longer has its kept value, so it leaves the list. Later
            // rounds then compare only the settings still away from their defaults.
            kept.erase(std::remove_if(kept.begin(), kept.end(),
                                      [&](const auto &entry) { return QByteArray(entry.first.name()) == setting.Name; }),
                       kept.end());
        }
        // Clearing the settings one by one must not have disturbed the owner either.
        EXPECT_EQ(attribute->Owner(), &second);
    }
}

// A program attribute's field holds a pointer to its own class, which reaches the other
// settings base; reading and writing the field keeps both bases intact.
TEST_F(ZBVorantAttributesTest, AFieldOfAProgramKindHoldsTheAttributeWithBothBases)
{
    auto code = Made<TZBVorantString>("Code");
    code->SetRequired(true);
    TVorantAttribute *attribute = code.get();
    // The pointer in hand knows only the attribute base. This cast crosses over to the other base
    // of the same object, and the required flag read there must be the one set through code.
    const auto *settings = dynamic_cast<const TZBVorantSettings *>(attribute);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->Required());
    EXPECT_EQ(VorantAttributeCast<TZBVorantString>(attribute), code.get());
    // A string attribute is no memo, so the cast gives null although both are attributes.
    EXPECT_EQ(VorantAttributeCast<TVorantMemo>(attribute), nullptr);
    // The meta-object is taken from the object and not from the pointer's type, so properties of
    // the program class are found through a base pointer.
    const QMetaObject *meta = attribute->ClassType();
    const int required = meta->indexOfProperty("Required");
    ASSERT_GE(required, 0);
    EXPECT_TRUE(meta->property(required).readOnGadget(attribute).toBool());
    // The write goes through the base pointer and the meta-object, and code's own getter must see
    // it: both ways reach the same setting.
    EXPECT_TRUE(meta->property(required).writeOnGadget(attribute, false));
    EXPECT_FALSE(code->Required());
}

} // namespace
