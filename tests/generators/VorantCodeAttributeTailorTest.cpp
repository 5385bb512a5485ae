/*
 * Checks how an attribute declared in a class's metadata block is turned into Pascal members.
 * Realize builds a field, a property with accessors and, for a Parts attribute, a count property
 * and list methods, whose bodies live in routines of the implementation section. The fixture loads
 * one small unit into a project; the tests fetch an attribute by name, set options if needed, call
 * Realize and compare the generated text and counts. Options must be set before Realize, and
 * generated members can be looked up only after it. Names and accessor code can be asked for
 * without realizing.
 */
#include "VorantCodeAttributeTailor.h"
#include "VorantCodeClass.h"
#include "VorantCodeModule.h"
#include "VorantCodeProc.h"
#include "VorantCodeProject.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A unit with one class whose block holds an attribute of each kind the tailor tells apart.
class TailorTest : public ::testing::Test
{
protected:
    // The unit declares attributes but no fields, methods or properties, and its implementation is
    // empty. So whatever members or routines a test counts in them were made by Realize.
    void SetUp() override
    {
        m_module = m_project.LoadModule(
            QStringLiteral("unit U;\r\ninterface\r\ntype\r\n"
                           "  TShop = class(TVorantObject)\r\n"
                           "  {VOMETADATA stored; Name: String(20); Items: Parts(TItem); Country: Reference(TCountry);"
                           " Color: Enum(TColor); Data: Parts(TItem); }\r\n"
                           "  end;\r\n"
                           "implementation\r\nend."),
            QStringLiteral("U.pas"), scImplementation);
        m_class = m_project.FindClass(QStringLiteral("TShop"));
    }

    // The name must be one declared in SetUp, because callers use the result without a null check.
    TVorantCodeAttribute *Attribute(const char *name) const
    {
        return m_class->FindAttribute(QString::fromLatin1(name));
    }

    // A missing method or routine gives an empty string, so the comparison fails with a readable
    // message instead of a null access. Lines are joined with a line feed, so an unexpected second
    // line also breaks a one-line expectation.
    static QString BodyOf(TVorantCodeMethod *method)
    {
        return method && method->Proc() ? method->Proc()->Body()->Lines().join(QLatin1Char('\n')) : QString();
    }

    // The two pointers below come from this project and are not deleted by the fixture. GoogleTest
    // builds a new fixture for each test, so members realized in one test are not seen by the
    // next.
    TVorantCodeProject m_project;
    TVorantCodeModule *m_module = nullptr;
    TVorantCodeClass *m_class = nullptr;
};

QStringList MethodNames(const TVorantCodeClass *aClass)
{
    QStringList names;
    for (int i = 0; i < aClass->MethodCount(); ++i)
        names << aClass->Methods(i)->Name();
    return names;
}

} // namespace

TEST(VorantCodeAttributeTailorNamesTest, SingularNames)
{
    // The rule looks at endings only. "ies" becomes "y", "es" goes after x, ch or sh, and
    // otherwise a final "s" goes. "Graphes" loses just the "s" because "ph" is not one of those
    // endings, "Bus" becomes "Bu" because no dictionary is consulted, and "Data" has no "s" to
    // lose.
    const std::pair<const char *, const char *> cases[] = {
        {"Categories", "Category"}, {"Boxes", "Box"},   {"Matches", "Match"}, {"Dishes", "Dish"},
        {"Items", "Item"},          {"Keys", "Key"},    {"Ids", "Id"},        {"Details", "Detail"},
        {"Data", "Data"},           {"Monkeys", "Monkey"}, {"Graphes", "Graphe"}, {"Bus", "Bu"},
    };
    for (const auto &[plural, singular] : cases)
        EXPECT_EQ(VorantCodeSingularName(QString::fromLatin1(plural)), QString::fromLatin1(singular)) << plural;
}

TEST_F(TailorTest, StringAttributeGetsFieldPropertyAndAccessors)
{
    TVorantCodeAttribute *name = Attribute("Name");
    name->Realize();
    TVorantCodeField *field = m_class->FindField(QStringLiteral("_Name"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->AsString(), QStringLiteral("_Name: TVorantString;"));
    // The field goes to the division without a visibility keyword, while the property is published
    // and its accessors are private.
    EXPECT_EQ(field->Visibility(), viDefault);
    TVorantCodeProperty *property = m_class->FindProperty(QStringLiteral("Name"));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->Visibility(), viPublished);
    EXPECT_EQ(property->AsString(), QStringLiteral("property Name: string read GetName write SetName;"));
    EXPECT_EQ(BodyOf(property->Getter()), QStringLiteral("Result := _Name.Value;"));
    EXPECT_EQ(property->Getter()->Visibility(), viPrivate);
    EXPECT_EQ(property->Getter()->AsString(), QStringLiteral("function GetName: string;"));
    // A string value is passed as const; the enumeration setter tested further down takes a plain
    // Value.
    EXPECT_EQ(property->Setter()->AsString(), QStringLiteral("procedure SetName(const Value: string);"));
    EXPECT_EQ(BodyOf(property->Setter()), QStringLiteral("_Name.Value := Value;"));
    // Compares pointers: the routine found under its qualified name must be the very one the
    // setter holds, not a second copy.
    EXPECT_EQ(m_module->ImplementationSection()->FindProc(QStringLiteral("TShop.SetName")), property->Setter()->Proc());
    // Accessors belong to the property. The tailor counts list methods only, and a String
    // attribute in a class gets none.
    EXPECT_EQ(name->Tailor()->MethodCount(), 0);
}

TEST_F(TailorTest, ReadOnlyMakesNoSetter)
{
    TVorantCodeAttribute *name = Attribute("Name");
    // Has to precede Realize, which then leaves out both the write clause and the setter method.
    name->SetReadOnly(true);
    name->Realize();
    EXPECT_EQ(m_class->FindProperty(QStringLiteral("Name"))->AsString(), QStringLiteral("property Name: string read GetName;"));
    EXPECT_EQ(MethodNames(m_class), QStringList{"GetName"});
}

TEST_F(TailorTest, PartsAttributeGetsAnArrayPropertyACountAndListMethods)
{
    TVorantCodeAttribute *items = Attribute("Items");
    // Parts attributes are public even before Realize, and the generated property takes over that
    // visibility.
    EXPECT_EQ(items->Visibility(), viPublic);
    items->Realize();
    EXPECT_EQ(m_class->FindField(QStringLiteral("_Items"))->TypeName(), items->AttributeClassName());
    TVorantCodeProperty *property = m_class->FindProperty(QStringLiteral("Items"));
    EXPECT_EQ(property->Visibility(), viPublic);
    EXPECT_EQ(property->AsString(), QStringLiteral("property Items[Index: Integer]: TItem read GetItems write SetItems;"));
    EXPECT_EQ(property->Getter()->AsString(), QStringLiteral("function GetItems(Index: Integer): TItem;"));
    // The getter casts the list element to the declared class; the setter needs no cast to store
    // it.
    EXPECT_EQ(BodyOf(property->Getter()), QStringLiteral("Result := _Items[Index] as TItem;"));
    EXPECT_EQ(BodyOf(property->Setter()), QStringLiteral("_Items[Index] := Value;"));
    // The name is the singular plus "Count": Items gives Item, then ItemCount. It is read-only, so
    // it adds a getter but no setter.
    TVorantCodeProperty *count = m_class->FindProperty(QStringLiteral("ItemCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->AsString(), QStringLiteral("property ItemCount: Integer read GetItemCount;"));
    EXPECT_EQ(BodyOf(count->Getter()), QStringLiteral("Result := _Items.Count;"));

    // The order matters, as the loop below compares by index. Clear keeps the plural name while
    // the index and item methods use the singular.
    const std::pair<const char *, const char *> methods[] = {
        {"function AddItem(Item: TItem): Integer;", "Result := _Items.Add(Item);"},
        {"procedure ClearItems;", "_Items.Clear;"},
        {"procedure DeleteItem(Index: Integer);", "_Items.Delete(Index);"},
        {"function IndexOfItem(Item: TItem): Integer;", "Result := _Items.IndexOf(Item);"},
        {"procedure InsertItem(Index: Integer; Item: TItem);", "_Items.Insert(Index, Item);"},
        {"function RemoveItem(Item: TItem): Integer;", "Result := _Items.Remove(Item);"},
    };
    TVorantCodeAttributeTailor *tailor = items->Tailor();
    // Fatal on a mismatch, because the loop would otherwise index past the methods that exist.
    ASSERT_EQ(tailor->MethodCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tailor->Methods(i)->AsString(), QString::fromLatin1(methods[i].first));
        EXPECT_EQ(BodyOf(tailor->Methods(i)), QString::fromLatin1(methods[i].second));
        EXPECT_EQ(tailor->Methods(i)->Visibility(), viPublic);
    }
    // Lookup by type, through the tailor or the attribute, returns the same objects as the index:
    // 4 is InsertItem and 5 is RemoveItem.
    EXPECT_EQ(tailor->MethodByType(mtInsert), tailor->Methods(4));
    EXPECT_EQ(items->FindMethod(mtRemove), tailor->Methods(5));
}

TEST_F(TailorTest, ReferenceAndEnumerationValues)
{
    TVorantCodeAttribute *country = Attribute("Country");
    EXPECT_EQ(country->ValueGetterCode(), QStringLiteral("Result := _Country.Value as TCountry;"));
    EXPECT_EQ(country->ValueSetterCode(), QStringLiteral("_Country.Value := Value;"));
    TVorantCodeAttribute *color = Attribute("Color");
    EXPECT_EQ(color->PropTypeName(), QStringLiteral("TColor"));
    // An enumeration is stored as its ordinal, so reading casts to TColor and writing goes through
    // Ord.
    EXPECT_EQ(color->ValueGetterCode(), QStringLiteral("Result := TColor(_Color.Value);"));
    EXPECT_EQ(color->ValueSetterCode(), QStringLiteral("_Color.Value := Ord(Value);"));
    color->Realize();
    EXPECT_EQ(m_class->FindProperty(QStringLiteral("Color"))->Setter()->AsString(),
              QStringLiteral("procedure SetColor(Value: TColor);"));

    TVorantCodeAttribute *data = Attribute("Data");
    // "Data" is its own singular, so the add and clear names share one stem. A singular set by
    // hand replaces the derived one, which turns the count name into DatumCount.
    EXPECT_EQ(data->SingularName(), QStringLiteral("Data"));
    EXPECT_EQ(data->ContainerMethodName(mtAdd), QStringLiteral("AddData"));
    EXPECT_EQ(data->ContainerMethodName(mtClear), QStringLiteral("ClearData"));
    data->SetSingularName(QStringLiteral("Datum"));
    EXPECT_EQ(data->CountPropName(), QStringLiteral("DatumCount"));
}

TEST_F(TailorTest, MethodTypesChooseTheListMethods)
{
    TVorantCodeAttribute *items = Attribute("Items");
    // Passing false takes the given types out of the set: six list methods less Clear and Insert
    // leave four.
    items->IncludeMethodTypes(TVorantCodeContainerMethodTypes(mtClear | mtInsert), false);
    EXPECT_FALSE(items->IncludeClearMethod());
    EXPECT_TRUE(items->IncludeAddMethod());
    items->Realize();
    EXPECT_EQ(items->Tailor()->MethodCount(), 4);
    EXPECT_EQ(m_class->FindMethod(QStringLiteral("ClearItems")), nullptr);

    m_project.LoadModule(QStringLiteral("unit V; interface type\r\n"
                                        "  TBox = class {VOMETADATA Items: Parts(TItem); }\r\n"
                                        "  public\r\n    function AddItem(Item: TItem): Integer;\r\n  end;\r\n"
                                        "implementation end."),
                         QStringLiteral("V.pas"), scImplementation);
    TVorantCodeAttribute *boxItems = m_project.FindClass(QStringLiteral("TBox"))->FindAttribute(QStringLiteral("Items"));
    // Detection goes by the methods the class already declares. TBox has only AddItem, so the set
    // shrinks to mtAdd.
    boxItems->DetectMethodTypes();
    EXPECT_EQ(boxItems->MethodTypes(), TVorantCodeContainerMethodTypes(mtAdd));
}

TEST_F(TailorTest, ApplyingTwiceLeavesOneSetOfMembers)
{
    TVorantCodeAttribute *items = Attribute("Items");
    items->Realize();
    const int members = m_class->MemberCount();
    const int procs = m_module->ImplementationSection()->ProcCount();
    // Six list methods plus GetItems, SetItems and GetItemCount make nine routines.
    EXPECT_EQ(procs, 9);
    // A second run must find and reuse the existing members; otherwise these counts would grow.
    items->Realize();
    EXPECT_EQ(m_class->MemberCount(), members);
    EXPECT_EQ(m_module->ImplementationSection()->ProcCount(), procs);
    EXPECT_EQ(m_class->FieldCount(), 1);
    EXPECT_EQ(m_class->PropertyCount(), 2);

    // Takes away the field, both properties and their three accessors, which leaves six of the
    // nine methods.
    items->Delete();
    EXPECT_EQ(m_class->FieldCount(), 0);
    EXPECT_EQ(m_class->PropertyCount(), 0);
    // The list methods stay.
    EXPECT_EQ(m_class->MethodCount(), 6);
}

TEST(VorantCodeAttributeTailorStandaloneTest, StandaloneAttributeGetsOnlyListMethods)
{
    // Without a class there is nowhere to put a field or property, so both types end up with the
    // same six list methods.
    for (const char *type : {"String", "Parts"}) {
        TVorantCodeAttribute attribute;
        attribute.SetName(QStringLiteral("Items"));
        attribute.SetAttributeTypeName(QString::fromLatin1(type));
        attribute.SetObjectClassName(QStringLiteral("TItem"));
        attribute.Realize();
        TVorantCodeAttributeTailor *tailor = attribute.Tailor();
        EXPECT_EQ(tailor->Field(), nullptr) << type;
        EXPECT_EQ(tailor->ValueProp(), nullptr) << type;
        ASSERT_EQ(tailor->MethodCount(), 6) << type;
        // No class owns the method, so its routine carries the bare name AddItem instead of a
        // qualified one such as TShop.AddItem.
        EXPECT_EQ(tailor->Methods(0)->Owner(), nullptr);
        EXPECT_EQ(tailor->Methods(0)->Proc()->Name(), QStringLiteral("AddItem"));
        // The tailor pointer fetched earlier is read again after this call, so realizing anew must
        // keep the tailor and its six methods.
        attribute.Realize();
        EXPECT_EQ(tailor->MethodCount(), 6) << type;
    }
}
