/*
 * Checks the property layer over Qt's meta-objects: finding and listing properties, their kinds
 * and defaults, and reading and writing values. A lookup by name gives a TPropInfo, which is then
 * passed with an object to the read and write calls. A failed lookup gives an invalid TPropInfo,
 * while a refused write throws EPropertyError. Each test makes its own sample objects, so written
 * values do not carry over, but lookup answers may be kept from one call to the next.
 */
#include "PropertyFixtures.h"
#include "TestSupport.h"
#include "TypInfo.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the list, since several tests compare positions and not just presence.
QStringList NamesOf(const TPropList &props)
{
    QStringList names;
    for (const TPropInfo &prop : props)
        names.append(prop.Name());
    return names;
}

// Searches TSample only, so properties added by a derived class need their own GetPropInfo call.
TPropInfo Prop(const QString &name)
{
    return GetPropInfo(&TSample::staticMetaObject, name);
}

} // namespace

TEST(TypInfo, ListsBaseClassPropertiesFirstInDeclarationOrderWithoutObjectName)
{
    const QStringList names = NamesOf(GetPropInfos(&TDerivedSample::staticMetaObject));
    // Asked of the derived class, the list still starts with an inherited property; "Extra", which
    // TSample does not have, comes at the end.
    EXPECT_EQ(names.first(), QStringLiteral("Count"));
    EXPECT_FALSE(names.contains(QStringLiteral("objectName")));
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList{QStringLiteral("Extra"), QStringLiteral("Level")}));
    // The two must be direct neighbours in this order; sorting by name would put "Big" before
    // "Count".
    EXPECT_EQ(names.indexOf(QStringLiteral("Count")) + 1, names.indexOf(QStringLiteral("Big")));
}

TEST(TypInfo, FindsPropertiesIgnoringAsciiCase)
{
    EXPECT_EQ(GetPropInfo(&TSample::staticMetaObject, QStringLiteral("count")).Name(), QStringLiteral("Count"));
    // QObject really has an objectName property, but the lookup hides it just as the list does.
    EXPECT_FALSE(GetPropInfo(&TSample::staticMetaObject, QStringLiteral("objectName")).IsValid());
    EXPECT_FALSE(GetPropInfo(&TSample::staticMetaObject, QStringLiteral("Nope")).IsValid());
}

TEST(TypInfo, AskedAgainANameGivesTheSameAnswerForEachClass)
{
    // Each answer twice: the first search and the kept one must agree, found or not, for
    // a class and the class derived from it alike.
    struct Case { const QMetaObject *aClass; const char *name; const char *found; };
    // An empty third text means not found. "Extra" is asked of the base class before the derived
    // one, so a kept "not found" for TSample must not answer for TDerivedSample.
    const Case cases[] = {
        {&TSample::staticMetaObject, "Count", "Count"},
        {&TSample::staticMetaObject, "count", "Count"},
        {&TSample::staticMetaObject, "COUNT", "Count"},
        {&TSample::staticMetaObject, "Extra", ""},
        {&TDerivedSample::staticMetaObject, "Extra", "Extra"},
        {&TDerivedSample::staticMetaObject, "count", "Count"},
        {&TSample::staticMetaObject, "objectName", ""},
        {&TFieldSample::staticMetaObject, "_Held", ""},
        {&TFieldSample::staticMetaObject, "after", "After"},
        {&TSample::staticMetaObject, "Nope", ""},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case &test : cases) {
            // Adds the name asked for and the round to a failure message, which tells a wrong
            // first search from a wrong kept answer.
            SCOPED_TRACE(QStringLiteral("%1 round %2").arg(QLatin1String(test.name)).arg(round).toStdString());
            const TPropInfo prop = GetPropInfo(test.aClass, QString::fromLatin1(test.name));
            // A null QString equals an empty one, so rows that expect nothing pass when the result
            // is invalid.
            EXPECT_EQ(prop.IsValid() ? prop.Name() : QString(), QString::fromLatin1(test.found));
            // The owner is the class that was asked, not the one that declares the property:
            // "count" asked of TDerivedSample reports TDerivedSample.
            if (prop.IsValid())
                EXPECT_EQ(prop.OwnerClass(), test.aClass);
        }
    }
}

TEST(TypInfo, HiddenFieldsAreNeitherListedNorFound)
{
    const QStringList names = NamesOf(GetPropInfos(&TFieldSample::staticMetaObject));
    // Takes the last two names, so a listed "_Held" between or after them would break the
    // comparison.
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList{QStringLiteral("Before"), QStringLiteral("After")}));
    EXPECT_FALSE(GetPropInfo(&TFieldSample::staticMetaObject, QStringLiteral("_Held")).IsValid());
    EXPECT_EQ(GetPropInfo(&TFieldSample::staticMetaObject, QStringLiteral("After")).Name(), QStringLiteral("After"));
    EXPECT_EQ(GetPropInfo(&TFieldSample::staticMetaObject, QStringLiteral("after")).Name(), QStringLiteral("After"));
}

TEST(TypInfo, KindsFollowTheDeclaredTypes)
{
    struct Case { const char *name; TTypeKind kind; const char *typeName; };
    // Several types share a kind: bool is an enumeration, and Currency and TDateTime are floats
    // like double. Code that must tell them apart needs the type name or a check such as
    // IsCurrency.
    const Case cases[] = {
        {"Count", tkInteger, "int"},          {"Big", tkInt64, "qlonglong"},
        {"Active", tkEnumeration, "bool"},    {"Color", tkEnumeration, "TColor"},
        {"Options", tkSet, "TOptions"},       {"Ratio", tkFloat, "double"},
        {"Price", tkFloat, "Currency"},       {"Born", tkFloat, "TDateTime"},
        {"Text", tkUString, "QString"},       {"Shade", tkEnumeration, "TShade"},
        {"Data", tkDynArray, "QByteArray"},   {"Next", tkClass, "TSample*"},
        {"Initial", tkWChar, "QChar"},
    };
    for (const Case &c : cases) {
        const TPropInfo prop = Prop(QString::fromLatin1(c.name));
        EXPECT_EQ(prop.Kind(), c.kind) << c.name;
        EXPECT_EQ(prop.TypeName(), QString::fromLatin1(c.typeName)) << c.name;
    }
    EXPECT_EQ(TypeKindName(tkUString), QStringLiteral("tkUString"));
    EXPECT_TRUE(Prop(QStringLiteral("Price")).IsCurrency());
    EXPECT_TRUE(Prop(QStringLiteral("Born")).IsDateTime());
    // The type name is that of the pointer, "TSample*", but ClassType gives the meta-object of the
    // class pointed to.
    EXPECT_EQ(Prop(QStringLiteral("Next")).ClassType(), &TSample::staticMetaObject);
    EXPECT_FALSE(Prop(QStringLiteral("Fixed")).IsWritable());
    EXPECT_FALSE(Prop(QStringLiteral("Hidden")).IsStored());
}

TEST(TypInfo, EnumerationsAndSetsReadAndWriteByName)
{
    TSample sample;
    // Names are matched without case on writing and come back as declared: "clblue" is read as
    // "clBlue".
    SetPropValue(&sample, Prop(QStringLiteral("Color")), QStringLiteral("clblue"));
    EXPECT_EQ(sample.Color, TSample::clBlue);
    EXPECT_EQ(GetPropValue(&sample, Prop(QStringLiteral("Color"))), QVariant(QStringLiteral("clBlue")));
    // False as the third argument asks for the number in place of the name, as a qint64: clBlue
    // gives 2.
    EXPECT_EQ(GetPropValue(&sample, Prop(QStringLiteral("Color")), false), QVariant(qint64(2)));

    // Writing accepts the brackets and the space after the comma. Reading gives the names joined
    // by a bare comma, and GetSetProp adds brackets when its last argument is true.
    SetPropValue(&sample, Prop(QStringLiteral("Options")), QStringLiteral("[opBold, opUnderline]"));
    EXPECT_EQ(sample.Options, TSample::opBold | TSample::opUnderline);
    EXPECT_EQ(GetPropValue(&sample, Prop(QStringLiteral("Options"))), QVariant(QStringLiteral("opBold,opUnderline")));
    EXPECT_EQ(GetSetProp(&sample, Prop(QStringLiteral("Options")), true), QStringLiteral("[opBold,opUnderline]"));

    SetPropValue(&sample, Prop(QStringLiteral("Shade")), QStringLiteral("shDark"));
    EXPECT_EQ(sample.Shade, TestKinds::shDark);
    // Writes by number, past the names: 1 is clGreen.
    SetOrdProp(&sample, Prop(QStringLiteral("Color")), 1);
    EXPECT_EQ(sample.Color, TSample::clGreen);
    EXPECT_EQ(GetEnumNames(Prop(QStringLiteral("Color"))),
              (QStringList{QStringLiteral("clRed"), QStringLiteral("clGreen"), QStringLiteral("clBlue")}));
}

TEST(TypInfo, BooleansActAsTheEnumerationFalseTrue)
{
    TSample sample;
    const TPropInfo active = Prop(QStringLiteral("Active"));
    // Qt has no meta-enumeration for bool, so these two names come from the property layer itself.
    EXPECT_EQ(GetEnumNames(active), (QStringList{QStringLiteral("False"), QStringLiteral("True")}));
    SetEnumProp(&sample, active, QStringLiteral("TRUE"));
    EXPECT_TRUE(sample.Active);
    EXPECT_EQ(GetEnumProp(&sample, active), QStringLiteral("True"));
    // Other enumerations read as their name by default, but a boolean stays a bool in the variant.
    EXPECT_EQ(GetPropValue(&sample, active), QVariant(true));
}

TEST(TypInfo, RefusedWritesRaisePropertyErrorNamingPropertyAndValue)
{
    struct Case { const char *property; QVariant value; const char *valueText; };
    // Each row is refused for its own reason: an unknown name, one bad name in a set, text that is
    // no number, 5000000000 above the int limit of 2147483647, a property without write access,
    // and a number where an object is due. For the set, the message has to name the bad element.
    const Case cases[] = {
        {"Color", QStringLiteral("clPink"), "clPink"},
        {"Options", QStringLiteral("[opBold,opNone]"), "opNone"},
        {"Count", QStringLiteral("abc"), "abc"},
        {"Count", QVariant(qint64(5000000000LL)), "5000000000"},
        {"Fixed", QStringLiteral("other"), "other"},
        {"Next", QVariant(42), "42"},
    };
    TSample sample;
    // Differs from the declared default clRed, so a refused write that reset the colour would show
    // at the end.
    sample.Color = TSample::clGreen;
    for (const Case &c : cases) {
        try {
            SetPropValue(&sample, Prop(QString::fromLatin1(c.property)), c.value);
            // Reached only if the write did not throw. ADD_FAILURE records that and lets the
            // remaining rows run.
            ADD_FAILURE() << c.property << " accepted the value";
        } catch (const EPropertyError &error) {
            EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.property))) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.valueText))) << error.Message().toStdString();
        }
    }
    // A refused write must leave the old value: the colour stays clGreen and the count 0.
    EXPECT_EQ(sample.Color, TSample::clGreen);
    EXPECT_EQ(sample.Count, 0);
}

TEST(TypInfo, ClassTypedPropertyTakesNilOrAnObjectOfItsDeclaredClass)
{
    TSample sample;
    TDerivedSample derived;
    TOtherSample other;
    const TPropInfo next = Prop(QStringLiteral("Next"));
    // An object of a derived class is accepted, since it is a TSample too.
    SetPropValue(&sample, next, VarFromObject(&derived));
    EXPECT_EQ(sample.Next, &derived);
    EXPECT_EQ(VarToObject(GetPropValue(&sample, next)), &derived);
    // The other class is refused before anything is stored, so Next still points to the derived
    // object.
    EXPECT_THROW(SetPropValue(&sample, next, VarFromObject(&other)), EPropertyError);
    EXPECT_EQ(sample.Next, &derived);
    // Null is a valid value for a class property and clears the pointer.
    SetObjectProp(&sample, next, nullptr);
    EXPECT_EQ(sample.Next, nullptr);
}

TEST(TypInfo, DatesAndCurrencyKeepTheirOwnTypes)
{
    TSample sample;
    // Both properties are of kind tkFloat, yet their variants must say date and currency, not
    // plain double.
    SetPropValue(&sample, Prop(QStringLiteral("Born")), VarFromDateTime(EncodeDate(2024, 3, 5)));
    SetPropValue(&sample, Prop(QStringLiteral("Price")), QStringLiteral("1.5"));
    EXPECT_EQ(VarType(GetPropValue(&sample, Prop(QStringLiteral("Born")))), varDate);
    EXPECT_EQ(VarType(GetPropValue(&sample, Prop(QStringLiteral("Price")))), varCurrency);
    // Currency counts in ten-thousandths, so 1.5 is 15000 in raw form.
    EXPECT_EQ(sample.Price, Currency::FromRaw(15000));
    EXPECT_DOUBLE_EQ(GetFloatProp(&sample, Prop(QStringLiteral("Born"))), EncodeDate(2024, 3, 5).Value);
}

TEST(TypInfo, DeclaredDefaultsAreReadFromClassInfo)
{
    TSample sample;
    // The default is given as the number in a qint64, not as the enumeration name that a plain
    // read returns.
    EXPECT_EQ(Prop(QStringLiteral("Color")).DefaultValue(), QVariant(qint64(TSample::clRed)));
    EXPECT_TRUE(IsDefaultPropValue(&sample, Prop(QStringLiteral("Color"))));
    sample.Color = TSample::clBlue;
    EXPECT_FALSE(IsDefaultPropValue(&sample, Prop(QStringLiteral("Color"))));
    EXPECT_TRUE(IsDefaultPropValue(&sample, Prop(QStringLiteral("Options"))));
    // Without a declared default the answer is false, even for a property that still has its
    // initial value.
    EXPECT_FALSE(Prop(QStringLiteral("Active")).HasDefault());
    EXPECT_FALSE(IsDefaultPropValue(&sample, Prop(QStringLiteral("Active"))));
}

// Reads go straight to the class that declares the property: what they answer must be what
// Qt's own read answers, for properties of the class asked and of its ancestors, by member
// and by getter, on an object of a derived class.
TEST(TypInfo, ReadsAnswerAsQtsOwnReadForEveryDeclaringClass)
{
    TDerivedSample sample;
    // The values set here are not zero or empty, so a read that found nothing would not match by
    // chance.
    sample.Count = 7;
    // Needs more than 32 bits, so a read that cuts the value down to an int would be noticed.
    sample.Big = 1234567890123;
    sample.Active = true;
    sample.Ratio = 2.5;
    sample.Text = QStringLiteral("text");
    sample.Extra = QStringLiteral("extra");
    sample.Level = 3;
    TSample next;
    sample.Next = &next;
    sample.Color = TSample::clBlue;
    sample.Initial = QLatin1Char('Z');
    for (const TPropInfo &prop : GetPropInfos(&TDerivedSample::staticMetaObject)) {
        // Qt's own QMetaProperty read is the reference for the read on the next line.
        const QVariant own = prop.Property().read(&sample);
        const QVariant read = GetPropValue(&sample, prop, false);
        // The two variants may hold different types for one value, so each kind is compared in a
        // common form: objects as QObject pointers, integers widened to 64 bits, texts and byte
        // arrays as they are.
        switch (prop.Kind()) {
        case tkClass:
            EXPECT_EQ(VarToObject(read), own.value<QObject *>()) << prop.Name().toStdString();
            break;
        case tkInteger:
        case tkInt64:
            EXPECT_EQ(read.toLongLong(), own.toLongLong()) << prop.Name().toStdString();
            break;
        case tkUString:
        case tkDynArray:
            EXPECT_EQ(read, own) << prop.Name().toStdString();
            break;
        // The remaining kinds are not compared in this loop; Active, Color, Initial and Ratio are
        // checked by value below.
        default:
            break;
        }
    }
    // Looks names up in the derived class, so inherited properties such as "Active" are read
    // through it as well.
    const auto named = [](const char *name) { return GetPropInfo(&TDerivedSample::staticMetaObject, QLatin1String(name)); };
    EXPECT_EQ(GetOrdProp(&sample, named("Active")), 1);
    EXPECT_EQ(GetEnumProp(&sample, named("Color")), QStringLiteral("clBlue"));
    // A character property has an ordinal too, its character code: 'Z' is 90.
    EXPECT_EQ(GetOrdProp(&sample, named("Initial")), 'Z');
    EXPECT_EQ(GetFloatProp(&sample, named("Ratio")), 2.5);
    EXPECT_EQ(GetOrdProp(&sample, GetPropInfo(&TDerivedSample::staticMetaObject, QStringLiteral("Level"))), 3);
    EXPECT_EQ(GetStrProp(&sample, GetPropInfo(&TDerivedSample::staticMetaObject, QStringLiteral("Extra"))),
              QStringLiteral("extra"));
    // The same typed read serves an inherited property, here with the 7 stored at the start.
    EXPECT_EQ(GetOrdProp(&sample, GetPropInfo(&TDerivedSample::staticMetaObject, QStringLiteral("Count"))), 7);
}
