/*
 * Guards the enumerations and sets whose value names are looked up through Qt's meta-object
 * system. Short ones are compared name by name, longer ones by their number of values or their
 * last name. Adding, renaming or moving a value therefore needs a matching change here.
 */
#include "VorantTypes.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

namespace {

// Walks the keys by index, which follows the order of declaration, so comparing two lists also
// compares their order.
QStringList NamesOf(const QMetaEnum &enumerator)
{
    QStringList names;
    for (int i = 0; i < enumerator.keyCount(); ++i)
        names.append(QString::fromLatin1(enumerator.key(i)));
    return names;
}

// The type has to be named by the caller, as there is no argument to deduce it from. An
// enumeration that is not registered with Qt fails to compile here.
template <typename Enum>
QStringList NamesOf()
{
    return NamesOf(QMetaEnum::fromType<Enum>());
}

} // namespace

// The stream forms name the values, so each enumeration must know its names at run time.
TEST(VorantTypes, EnumerationsKnowTheirValueNamesInOrder)
{
    EXPECT_EQ(NamesOf<TVorantStorageKind>(), QStringList({"skEmbedded", "skExternal", "skVirtual"}));
    EXPECT_EQ(NamesOf<TVorantPersistence>(), QStringList({"peEmbedded", "peStored"}));
    EXPECT_EQ(NamesOf<TVorantAttributeType>().size(), 17);
    EXPECT_EQ(NamesOf<TVorantAttributeType>().last(), QStringLiteral("atEnum"));
    EXPECT_EQ(NamesOf<TVorantAttributeCategory>(), QStringList({"acUnknown", "acSimple", "acElement", "acContainer"}));
    EXPECT_EQ(NamesOf<TVorantSQLEngine>().size(), 9);
    EXPECT_EQ(NamesOf<TVorantDataType>().last(), QStringLiteral("dtEnum"));
    EXPECT_EQ(NamesOf<TVorantObjectNotification>(),
              QStringList({"onChanged", "onCreated", "onDisposed", "onRefreshed", "onRetrieved", "onStored"}));
    EXPECT_EQ(NamesOf<TVorantDBBuildCommandType>().size(), 8);
    EXPECT_EQ(NamesOf<TVorantContentChangeType>().size(), 5);
    EXPECT_EQ(NamesOf<TVorantOperationType>().size(), 6);
    EXPECT_EQ(NamesOf<TVorantErrorAction>().size(), 5);
    // Pins the number itself, which a check of names or counts would not notice.
    EXPECT_EQ(int(caFail), 1);
    EXPECT_EQ(NamesOf<TVorantCacheNodeColor>().size(), 2);
    EXPECT_EQ(NamesOf<TVorantLoadMode>().size(), 3);
    EXPECT_EQ(NamesOf<TVorantValidatorListValidationMode>(), QStringList({"vmAll", "vmAny"}));
}

TEST(VorantTypes, SetsNameTheirMembers)
{
    EXPECT_EQ(NamesOf<TVorantFieldOptions>(), QStringList({"foRequired", "foIndexed", "foUnique", "foMultiLanguage"}));
    EXPECT_EQ(NamesOf<TVorantCatalogFeatures>(), QStringList({"cfReadTableInfo", "cfReadColumnInfo", "cfReadIndexInfo"}));
    // The set must offer the same names in the same order as the enumeration its members come
    // from.
    EXPECT_EQ(NamesOf<TVorantDataTypes>(), NamesOf<TVorantDataType>());

    const QMetaEnum dataTypes = QMetaEnum::fromType<TVorantDataTypes>();
    // VorantDataTypeSet turns a single value into a set, and two such sets are joined with the or
    // operator. Both names must come back from the combined number, and a value that was not put
    // in must be reported as absent.
    const TVorantDataTypes pair = VorantDataTypeSet(dtString) | VorantDataTypeSet(dtMemo);
    EXPECT_EQ(QString::fromLatin1(dataTypes.valueToKeys(int(pair))), QStringLiteral("dtString|dtMemo"));
    EXPECT_TRUE(VorantDataTypeIn(dtMemo, pair));
    EXPECT_FALSE(VorantDataTypeIn(dtInteger, pair));
}
