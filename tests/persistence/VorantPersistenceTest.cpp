/*
 * Exercises the class registry, the tables that map attribute types to data types, fields and
 * pictures, and the process-wide model read from an embedded resource. Registry and model are
 * reached through free functions, so the tests share their state: a class registered here stays
 * registered, and a replaced model would be seen by later tests. Tests that load another model
 * therefore run on a fixture that restores it, while others expect the embedded model with its 39
 * classes.
 */
#include "ModelFixtures.h"
#include "VorantPersistence.h"

#include "ResourceStream.h"
#include "TestSupport.h"
#include "Streams.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

// Persistent classes of the registry tests, each registered by its own test.
class TRegAnimal : public TVorantObject
{
    Q_OBJECT
public:
    using TVorantObject::TVorantObject;
};

class TRegDog : public TRegAnimal
{
    Q_OBJECT
public:
    using TRegAnimal::TRegAnimal;
};

class TRegCat : public TRegAnimal
{
    Q_OBJECT
public:
    using TRegAnimal::TRegAnimal;
};

// Derives from TVorantObject directly, so registering it doesn't disturb the exact list expected
// for TRegAnimal.
class TRegOnce : public TVorantObject
{
    Q_OBJECT
public:
    using TVorantObject::TVorantObject;
};

namespace {

// Reloads the embedded model after a test that replaced it.
class VorantPersistenceModel : public ::testing::Test
{
protected:
    // Google Test also runs this after a failed assertion, so an emptied model doesn't reach the
    // tests that count 39 classes.
    void TearDown() override { VorantLoadModelFromResource(); }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Class registry

TEST(VorantPersistence, ClassRegisteredTwiceIsListedOnce)
{
    VorantRegisterClass<TRegOnce>();
    // The repeat must add no second entry. The count below goes by meta-object address, so other
    // registered classes don't matter.
    VorantRegisterClass<TRegOnce>();
    QList<TClass> classes;
    VorantGetClasses(&classes);
    EXPECT_EQ(classes.count(&TRegOnce::staticMetaObject), 1);
    EXPECT_EQ(VorantFindClass(QStringLiteral("tregonce")), &TRegOnce::staticMetaObject);
}

TEST(VorantPersistence, FindsOnlyPersistentClasses)
{
    // A class that has a meta-object but isn't in the registry is answered like an unknown name:
    // null from VorantFindClass. VorantGetClass raises for an unknown name instead.
    EXPECT_EQ(VorantFindClass(QStringLiteral("TVorantClassMetadata")), nullptr);
    EXPECT_EQ(VorantFindClass(QStringLiteral("TNope")), nullptr);
    EXPECT_EQ(ErrorMessageOf([] { VorantGetClass(QStringLiteral("TNope")); }), QStringLiteral("Classe TNope non registrata"));
    EXPECT_EQ(VorantGetClass(QStringLiteral("TTestPart")), &TTestPart::staticMetaObject);
}

TEST(VorantPersistence, ListsClassesOfABaseInRegistrationOrder)
{
    // The derived TRegCat goes before its base, so the expected order matches neither inheritance
    // nor the alphabet and can come from registration alone. The base itself belongs to the
    // result.
    VorantRegisterClasses({&TRegCat::staticMetaObject, &TRegAnimal::staticMetaObject, &TRegDog::staticMetaObject});
    QList<TClass> classes;
    VorantGetClasses(&classes, &TRegAnimal::staticMetaObject);
    EXPECT_EQ(classes, QList<TClass>({&TRegCat::staticMetaObject, &TRegAnimal::staticMetaObject,
                                      &TRegDog::staticMetaObject}));
    // A null list must be accepted; returning normally is the whole check.
    VorantGetClasses(nullptr);
    classes.clear();
    VorantGetClasses(&classes);
    EXPECT_TRUE(classes.contains(&TTestPart::staticMetaObject));
    EXPECT_FALSE(classes.contains(&TVorantClassMetadata::staticMetaObject));
}

// ---------------------------------------------------------------------------------------
// Shared tables

TEST(VorantPersistence, ClassPrefixIsCutIgnoringCase)
{
    EXPECT_EQ(VorantRemoveClassPrefix(QStringLiteral("TDictTable")), QStringLiteral("DictTable"));
    // The cut takes a leading T of either case, and a name without it, such as Dict, comes back
    // whole.
    EXPECT_EQ(VorantRemoveClassPrefix(QStringLiteral("tFoo")), QStringLiteral("Foo"));
    EXPECT_EQ(VorantRemoveClassPrefix(QStringLiteral("Dict")), QStringLiteral("Dict"));
    EXPECT_EQ(VorantRemoveClassPrefix(QString()), QString());
    EXPECT_EQ(VorantAddClassPrefix(QStringLiteral("Foo")), QStringLiteral("TFoo"));
    EXPECT_EQ(VorantAttributeFieldPrefix(), QStringLiteral("_"));
}

TEST(VorantPersistence, DataTypesOfAttributeTypes)
{
    struct TCase
    {
        TVorantAttributeType Type;
        TVorantDataType Binary;
        TVorantDataType XML;
    };
    // The two formats differ for the containers alone: atPart, atParts and atReferences go from
    // dtBlob to dtMemo in XML, while atBlob and atGraphic stay dtBlob in both.
    const TCase cases[] = {
        {atUnknown, dtString, dtString},   {atReference, dtString, dtString}, {atInteger, dtInteger, dtInteger},
        {atCurrency, dtCurrency, dtCurrency}, {atDateTime, dtDateTime, dtDateTime}, {atBlob, dtBlob, dtBlob},
        {atGraphic, dtBlob, dtBlob},       {atMemo, dtMemo, dtMemo},          {atPart, dtBlob, dtMemo},
        {atParts, dtBlob, dtMemo},         {atReferences, dtBlob, dtMemo},    {atTime, dtTime, dtTime},
        {atEnum, dtEnum, dtEnum},
    };
    for (const TCase &test : cases) {
        EXPECT_EQ(VorantAttributeDataType(test.Type, false), test.Binary) << int(test.Type);
        EXPECT_EQ(VorantAttributeDataType(test.Type, true), test.XML) << int(test.Type);
    }
}

TEST(VorantPersistence, FieldTypesOfDataTypes)
{
    EXPECT_EQ(VorantDataTypeToFieldType(dtInteger, false), ftInteger);
    EXPECT_EQ(VorantDataTypeToFieldType(dtString, false), ftString);
    // The flag picks the wide variant for strings and memos; dtTime gives ftTime even with the
    // flag set.
    EXPECT_EQ(VorantDataTypeToFieldType(dtString, true), ftWideString);
    EXPECT_EQ(VorantDataTypeToFieldType(dtMemo, false), ftMemo);
    EXPECT_EQ(VorantDataTypeToFieldType(dtMemo, true), ftWideMemo);
    EXPECT_EQ(VorantDataTypeToFieldType(dtTime, true), ftTime);
    EXPECT_EQ(ErrorMessageOf([] { VorantDataTypeToFieldType(dtEnum, false); }),
              QStringLiteral("Datatype non supportato: dtEnum"));
}

TEST(VorantPersistence, PictureClassesOfFormats)
{
    EXPECT_EQ(VorantGraphicClass(gffBmp), TBitmap::Class());
    EXPECT_EQ(VorantGraphicClass(gffIco), TIcon::Class());
    EXPECT_EQ(VorantGraphicClass(gffEmf), nullptr);
    EXPECT_EQ(VorantGraphicClass(gffPng), nullptr);
    // The length is given because the data ends in zero bytes: measured as a C string it would
    // stop at 8 of its 10 bytes. The format is recognised although it has no picture class above.
    TMemoryStream png(QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
    EXPECT_EQ(VorantGraphicStreamType(&png), gffPng);
    EXPECT_EQ(VorantGraphicStreamType(nullptr), gffUnknown);
}

// ---------------------------------------------------------------------------------------
// Model

TEST(VorantPersistence, EmbeddedModelHoldsTheClassesInStreamOrder)
{
    const TVorantClassMetadatas *classes = VorantModel().ClassMetadatas();
    // Stops the test on a mismatch, since the positions read below reach 38.
    ASSERT_EQ(classes->Count(), 39);
    EXPECT_EQ(classes->Items(0)->Name(), QStringLiteral("EDictionaryError"));
    EXPECT_EQ(classes->Items(15)->Name(), QStringLiteral("TDictTable"));
    EXPECT_EQ(classes->Items(38)->Name(), QStringLiteral("THVFuncRole"));
    EXPECT_EQ(VorantGetClassMetadata(QStringLiteral("TDictTable"))->StorageName(), QStringLiteral("XMLClasses"));
    const TVorantClassMetadata *menu = VorantFindClassMetadata(QStringLiteral("thvmenuitem"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ParentName(), QStringLiteral("TMenuItem"));
    // ParentName is text; Parent must lead to the very metadata object that a lookup of that name
    // finds.
    EXPECT_EQ(menu->Parent(), VorantFindClassMetadata(QStringLiteral("TMenuItem")));
    EXPECT_EQ(MapNames(VorantFindClassMetadata(QStringLiteral("TDictView"))->StorageMaps()->RootMap()),
              QStringList({"ViLgName", "Id_Help", "ViMsSql", "ViOracle", "ViDb2", "ViIb", "ModuleName", "Description",
                           "UpdateTimeStamp"}));
    EXPECT_EQ(ErrorMessageOf([] { VorantGetClassMetadata(QStringLiteral("TNope")); }),
              QStringLiteral("Classe TNope non registrata"));
}

TEST(VorantPersistence, EmbeddedModelConvertsBackToItsSourceText)
{
    TResourceStream resource(QStringLiteral("VorantObjects.Model"));
    TMemoryStream text;
    VorantObjectBinaryToText(resource, text);
    // Compared byte for byte, so indentation and line ends written by the converter must match the
    // source file as well.
    EXPECT_EQ(text.Bytes(), ReadFileBytes(QStringLiteral(HV_RESOURCES_DIR "/VorantObjects.Model.xml")));
}

TEST(VorantPersistence, StorageMapsOfAModelAreMergedByTable)
{
    auto model = LoadTestModel();
    std::unique_ptr<TVorantAttributeMaps> maps = VorantCreateStorageMaps(model->ClassMetadatas());
    ASSERT_EQ(maps->Count(), 3);
    EXPECT_EQ(maps->Items(0)->Name(), QStringLiteral("MENUITEM"));
    EXPECT_EQ(maps->Items(0)->Count(), 11);
    EXPECT_EQ(MapNames(maps->Items(1)), QStringList({"Description", "TableName", "Fields", "UpdateTimeStamp"}));
    EXPECT_EQ(MapNames(maps->Items(2)), QStringList({"Code"}));
    EXPECT_EQ(maps->Items(2)->Name(), QStringLiteral("Orphan"));
    // The merged set spans the tables of several classes and has no root map, unlike the
    // StorageMaps of the single class TDictView above.
    EXPECT_EQ(maps->RootMap(), nullptr);

    std::unique_ptr<TVorantAttributeMaps> embedded = VorantCreateStorageMaps();
    EXPECT_EQ(embedded->Count(), 22);
}

TEST_F(VorantPersistenceModel, MissingModelResourceRaisesAndLeavesTheModelEmpty)
{
    EXPECT_EQ(ErrorMessageOf([] { VorantLoadModelFromResource(QStringLiteral("NoSuchModel")); }),
              QStringLiteral("Modello \"VorantObjects.Model\" non trovato nelle risorse del programma"));
    // The classes loaded before are gone too: a failed load doesn't fall back to the earlier
    // model.
    EXPECT_EQ(VorantModel().ClassMetadatas()->Count(), 0);
}

TEST_F(VorantPersistenceModel, ModelResourceCutShortRaisesAndLeavesTheModelEmpty)
{
    // Caught by hand rather than with ErrorMessageOf, because the inner exception has to be
    // examined: the outer message must be the prefix followed by the inner message.
    try {
        VorantLoadModelFromResource(QStringLiteral("CutModel.bin"));
        FAIL() << "no error";
    } catch (const EVorantError &error) {
        const QString prefix = QStringLiteral("Modello \"VorantObjects.Model\" non leggibile: ");
        EXPECT_TRUE(error.Message().startsWith(prefix)) << error.Message().toStdString();
        ASSERT_NE(error.InnerException(), nullptr);
        EXPECT_FALSE(error.InnerException()->Message().isEmpty());
        EXPECT_EQ(error.Message().mid(prefix.size()), error.InnerException()->Message());
    }
    EXPECT_EQ(VorantModel().ClassMetadatas()->Count(), 0);
}

TEST_F(VorantPersistenceModel, ModelResourceIsFoundIgnoringCase)
{
    VorantLoadModelFromResource(QStringLiteral("VORANTOBJECTS.MODEL"));
    EXPECT_EQ(VorantModel().ClassMetadatas()->Count(), 39);
}

#include "VorantPersistenceTest.moc"
