/*
 * Checks reading, converting, writing and listing of object properties by name, where a dotted
 * path such as Item.Caption steps from a holder to the object it links to. Reading has two routes
 * that must agree in value and type: the general VorantReadProperty, and TVorantPropertyPath,
 * which is resolved once for a class and then applied to its objects. Writes take the same paths
 * and convert names and empty texts to the property's type, raising when they can't. The holders
 * keep plain pointers to items that live on the stack of the test.
 */
#include "StreamFixtures.h"
#include "VorantRtti.h"

#include "StringList.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

TEST(VorantRtti, ReadsPropertiesByDottedPath)
{
    TFooItem item;
    item.Caption = QStringLiteral("inner");
    item.Color = TFooItem::clGreen;
    item.Options = TFooItem::opItalic | TFooItem::opUnderline;
    TFooHolder holder;
    holder.Item = &item;
    TFooHolder empty;
    struct Case { const char *what; TFooHolder *object; const char *path; QVariant expected; };
    // A missing object, whether the root or the link in the middle, gives an invalid variant,
    // while a name that can't be resolved gives Null(). Names ignore case, as item.options shows,
    // and a set reads as its names joined by commas without brackets.
    const Case cases[] = {
        {"direct", &holder, "Title", QString()},
        {"nested", &holder, "Item.Caption", QStringLiteral("inner")},
        {"enumeration as name", &holder, "Item.Color", QStringLiteral("clGreen")},
        {"set as names", &holder, "item.options", QStringLiteral("opItalic,opUnderline")},
        {"nil middle object", &empty, "Item.Caption", QVariant()},
        {"unknown name", &holder, "Nope", Null()},
        {"unknown nested name", &holder, "Item.Nope", Null()},
        {"path through a non-object", &holder, "Title.Length", Null()},
        {"no object", nullptr, "Title", QVariant()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VorantReadProperty(c.object, QString::fromLatin1(c.path)), c.expected) << c.what;
        // Resolved once for the class, the path reads the same from any of its objects.
        const TVorantPropertyPath path(&TFooHolder::staticMetaObject, QString::fromLatin1(c.path));
        EXPECT_EQ(path.Read(c.object), c.expected) << c.what << " through the resolved path";
        // The path object resolved once is reused on other instances, one with an item and one
        // without, to show that it holds nothing of the object read first.
        EXPECT_EQ(path.Read(&holder), VorantReadProperty(&holder, QString::fromLatin1(c.path))) << c.what;
        EXPECT_EQ(path.Read(&empty), VorantReadProperty(&empty, QString::fromLatin1(c.path))) << c.what;
    }
    // The name self isn't followed to another object: it answers the object being read, on both
    // routes.
    EXPECT_EQ(VarToObject(VorantReadProperty(&holder, QStringLiteral("self"))), &holder);
    EXPECT_EQ(VarToObject(VorantReadProperty(&holder, QStringLiteral("Item"))), &item);
    EXPECT_EQ(VarToObject(TVorantPropertyPath(&TFooHolder::staticMetaObject, QStringLiteral("self")).Read(&holder)),
              &holder);
    EXPECT_EQ(VarToObject(TVorantPropertyPath(&TFooHolder::staticMetaObject, QStringLiteral("Item")).Read(&holder)),
              &item);
}

// Texts, integers and booleans are read apart from the other kinds: each answers the value
// and the type the general read answers, at the end of a path and on the object itself.
TEST(VorantRtti, APathReadsEveryKindAsTheGeneralReadDoes)
{
    TFooItem item;
    item.Count = -42;
    item.Active = true;
    item.Caption = QStringLiteral("caption");
    item.Ratio = 1.25;
    item.Color = TFooItem::clBlue;
    TFooHolder holder;
    holder.Item = &item;
    holder.Title = QStringLiteral("title");
    // Options, Price, Born and Link keep the values of a new item, so the comparison covers unset
    // properties as well as those filled above.
    for (const char *name : {"Count", "Active", "Caption", "Ratio", "Color", "Options", "Price", "Born", "Link"}) {
        const QString path = QStringLiteral("Item.") + QLatin1String(name);
        const QVariant general = VorantReadProperty(&holder, path);
        const QVariant read = TVorantPropertyPath(&TFooHolder::staticMetaObject, path).Read(&holder);
        // The types are compared apart from the values because QVariant equality converts between
        // numeric types: an int 5 equals a qint64 5.
        EXPECT_EQ(read.metaType(), general.metaType()) << name;
        EXPECT_EQ(read, general) << name;
        const QVariant direct = TVorantPropertyPath(&TFooItem::staticMetaObject, QLatin1String(name)).Read(&item);
        EXPECT_EQ(direct.metaType(), general.metaType()) << name;
        EXPECT_EQ(direct, general) << name;
    }
    // Pins the type as well: an integer property is answered as a qint64.
    EXPECT_EQ(TVorantPropertyPath(&TFooItem::staticMetaObject, QStringLiteral("Count")).Read(&item), QVariant(qint64(-42)));
    EXPECT_EQ(TVorantPropertyPath(&TFooItem::staticMetaObject, QStringLiteral("Active")).Read(&item), QVariant(true));
    EXPECT_EQ(TVorantPropertyPath(&TFooHolder::staticMetaObject, QStringLiteral("Title")).Read(&holder),
              QVariant(QStringLiteral("title")));
}

TEST(VorantRtti, FindPropInfoFollowsTheDeclaredClassAndReplacesTheInstance)
{
    TFooItem item;
    TFooHolder holder;
    holder.Item = &item;
    // Passed by address and changed by the call: it goes in as the holder and comes out as the
    // item that owns Count.
    QObject *instance = &holder;
    const TPropInfo prop = VorantFindPropInfo(&TFooHolder::staticMetaObject, QStringLiteral("Item.Count"), &instance);
    EXPECT_EQ(VorantPropName(prop), QStringLiteral("Count"));
    EXPECT_EQ(instance, &item);
    // Without an instance the search follows the class declared for the Item property, so no item
    // has to exist. Title is a text and leads nowhere, hence the invalid result below.
    EXPECT_TRUE(VorantFindPropInfo(&TFooHolder::staticMetaObject, QStringLiteral("Item.Count")).IsValid());
    EXPECT_FALSE(VorantFindPropInfo(&TFooHolder::staticMetaObject, QStringLiteral("Title.Count")).IsValid());
}

TEST(VorantRtti, WritesConvertNamesAndEmptyTexts)
{
    TFooItem item;
    TFooHolder holder;
    holder.Item = &item;
    EXPECT_EQ(VorantPropertyValue(&holder, QStringLiteral("Item.Color"), QStringLiteral("clBlue")),
              QVariant(QStringLiteral("clBlue")));
    // Brackets are accepted around the names of a set when writing, although reading answers them
    // without.
    VorantWriteProperty(&holder, QStringLiteral("Item.Options"), QStringLiteral("[opBold]"));
    EXPECT_EQ(item.Options, TFooItem::opBold);
    // An empty text resets a property instead of being refused: here to clRed, and further down to
    // an empty set and to false. Null() does the same for an integer, giving 0.
    VorantWriteProperty(&holder, QStringLiteral("Item.Color"), QString());
    EXPECT_EQ(item.Color, TFooItem::clRed);
    VorantWriteProperty(&holder, QStringLiteral("Item.Options"), QString());
    EXPECT_EQ(item.Options, TFooItem::TOptions());
    VorantWriteProperty(&holder, QStringLiteral("Item.Active"), QString());
    EXPECT_FALSE(item.Active);
    VorantWriteProperty(&holder, QStringLiteral("Item.Count"), Null());
    EXPECT_EQ(item.Count, 0);
}

TEST(VorantRtti, RefusedWritesRaiseAndKeepTheValue)
{
    TFooItem item;
    // Starts from a colour other than clRed, the one an empty write leaves, so that a refused
    // write can be told from a reset.
    item.Color = TFooItem::clGreen;
    TFooHolder holder;
    holder.Item = &item;
    EXPECT_THROW(VorantWriteProperty(&item, QStringLiteral("Color"), QStringLiteral("clPink")), EPropertyError);
    EXPECT_EQ(item.Color, TFooItem::clGreen);
    // An object property takes an object variant alone: the address of the right item, passed as
    // an integer, is still refused.
    EXPECT_THROW(VorantWriteProperty(&holder, QStringLiteral("Item"), QVariant(qint64(qintptr(&item)))), EPropertyError);
    EXPECT_EQ(holder.Item, &item);
    TFoo notAnItem;
    EXPECT_THROW(VorantWriteProperty(&holder, QStringLiteral("Item"), VarFromObject(&notAnItem)), EPropertyError);
    TFooItem other;
    VorantWriteProperty(&holder, QStringLiteral("Item"), VarFromObject(&other));
    EXPECT_EQ(holder.Item, &other);
    // A null object is a valid value that clears the link, unlike an object of the wrong class.
    VorantWriteProperty(&holder, QStringLiteral("Item"), VarFromObject(nullptr));
    EXPECT_EQ(holder.Item, nullptr);
}

TEST(VorantRtti, EnumNamesLoseTheirPrefix)
{
    TStringList names;
    // This entry must disappear: the call replaces the contents of the list, otherwise the name at
    // position 0 would be old.
    names.Add(QStringLiteral("old"));
    // The 2 is the number of leading characters cut from each name, so atUnknown becomes Unknown.
    VorantGetEnumNames<TVorantAttributeType>(names, 2);
    EXPECT_EQ(names.Count(), 17);
    EXPECT_EQ(names[0], QStringLiteral("Unknown"));
    EXPECT_EQ(names[5], QStringLiteral("String"));
}

TEST(VorantRtti, PropertiesListIsSortedByNameWithValuesAndTexts)
{
    TFooItem item;
    item.SetName(QStringLiteral("N"));
    item.Price = Currency::FromRaw(15000);
    item.Ratio = 0.5;
    TVorantProperties properties(&item);
    QStringList names;
    for (int i = 0; i < properties.Count(); ++i)
        names.append(properties.Names(i));
    // Positions follow the alphabet and not the declaration, which is why the checks below look up
    // an index by name.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Active"), QStringLiteral("Born"), QStringLiteral("Caption"),
                                  QStringLiteral("Color"), QStringLiteral("Count"), QStringLiteral("Link"),
                                  QStringLiteral("Name"), QStringLiteral("Options"), QStringLiteral("Price"),
                                  QStringLiteral("Ratio")}));
    const int price = int(names.indexOf(QStringLiteral("Price")));
    // The value keeps its currency type although the property's kind is reported as tkFloat.
    EXPECT_EQ(VarType(properties.Values(price)), varCurrency);
    EXPECT_EQ(properties.Types(price), tkFloat);
    EXPECT_EQ(properties.Texts(int(names.indexOf(QStringLiteral("Name")))), QStringLiteral("N"));
    // A date that was not set has an empty text.
    EXPECT_EQ(properties.Texts(int(names.indexOf(QStringLiteral("Born")))), QString());
    EXPECT_EQ(properties.Texts(int(names.indexOf(QStringLiteral("Ratio")))), QStringLiteral("0.5"));
    EXPECT_EQ(properties.Texts(int(names.indexOf(QStringLiteral("Color")))), QStringLiteral("clRed"));
}

TEST(VorantRtti, PropertiesListRaisesForBadIndexAndMissingInstance)
{
    // With a class and no instance the list still knows its properties, but there is nothing to
    // read: Values answers an invalid variant, whereas Texts below raises.
    TVorantProperties properties(&TFooItem::staticMetaObject, nullptr);
    EXPECT_EQ(properties.Values(0), QVariant());
    try {
        // Count() is the first index past the end, so this is the smallest one that must be
        // refused.
        properties.PropInfos(properties.Count());
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("TVorantProperties: Index out of range"));
    }
    try {
        properties.Texts(0);
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("TVorantProperties: Instance unassigned"));
    }
    // A null object gives an empty list instead of an error.
    EXPECT_EQ(TVorantProperties(nullptr).Count(), 0);
}
