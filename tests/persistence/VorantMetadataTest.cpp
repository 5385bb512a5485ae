/*
 * Tests the metadata model that describes persistent classes and their attributes: lookup by name,
 * inheritance, storage maps, and the XML, binary and resource forms. The fixture loads a new test
 * model for each test, so a test may rename, delete or re-parent its classes without touching the
 * next one. Most checks start from a class found by name and follow it to its attributes or to the
 * maps derived from them. The stream and file tests turn the whole model into XML text and compare
 * that with the text of the test model. The class registry is shared beyond the fixture, so a test
 * that changes it has to put it back.
 */
#include "ModelFixtures.h"
#include "VorantMetadata.h"
#include "VorantSimpleAttributes.h"
#include "VorantStreams.h"

#include "Classes.h"
#include "ReadOnlyFolder.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray Written(TVorantStreamFormat format, TPersistent *object)
{
    TMemoryStream stream;
    VorantWriteObject(&stream, format, object);
    return stream.Bytes();
}

// Gives the model as XML bytes, so that one comparison covers every value the text form carries.
// The load, merge and save tests use it as their measure of equality.
QByteArray ModelText(const TVorantModel &model)
{
    TMemoryStream stream;
    model.SaveToStream(stream, sfXML);
    return stream.Bytes();
}

// A short string of the binary object stream: its length byte and its bytes.
QByteArray Str(const char *text)
{
    const QByteArray bytes(text);
    // The length is a single byte, so this only suits texts of up to 255 bytes. For example,
    // "Name" becomes 04 followed by its four letters.
    return char(bytes.size()) + bytes;
}

class VorantMetadata : public ::testing::Test
{
protected:
    // Looks the name up afresh at each call, so a test sees the effect of a rename or a removal.
    // An unknown name gives null, which several tests rely on.
    TVorantClassMetadata *Class(const char *name) const
    {
        return Model->ClassMetadatas()->Find(QString::fromLatin1(name));
    }
    // The class must exist, since its result is used without a check; only an unknown attribute
    // name can come back to the caller.
    TVorantAttributeMetadata *Attribute(const char *className, const char *name) const
    {
        return Class(className)->AttributeMetadatas()->Find(QString::fromLatin1(name));
    }

    // GoogleTest builds a fixture object for each test, so this initialiser runs each time and the
    // model is freed when the test ends.
    std::unique_ptr<TVorantModel> Model = LoadTestModel();
};

} // namespace

// ---------------------------------------------------------------------------------------
// Class metadata and maps

TEST_F(VorantMetadata, MemberMapListsOwnAttributesFirstAndARedeclaredOneOnce)
{
    // TDictTable declares three attributes and TZBVorantObject two. Description is in both, so the
    // map has 3 + 2 - 1 = 4 entries, and the inherited UpdateTimeStamp comes last.
    const TVorantAttributeMap *members = Class("TDictTable")->MemberMap();
    EXPECT_EQ(MapNames(members), QStringList({"Description", "TableName", "Fields", "UpdateTimeStamp"}));
    // The lookup ignores case and answers the redeclared attribute of TDictTable, not the one it
    // hides in the parent. The size of 100 on the next line belongs to that redeclaration.
    EXPECT_EQ(members->Find(QStringLiteral("DESCRIPTION")), Attribute("TDictTable", "Description"));
    EXPECT_EQ(members->Find(QStringLiteral("DESCRIPTION"))->Size(), 100);
    EXPECT_EQ(members->ClassMetadata(), Class("TDictTable"));
    EXPECT_EQ(MapNames(Class("THVMenuItem")->MemberMap()).size(), 11);
}

TEST_F(VorantMetadata, ClassWithoutItsParentInTheModelHasOnlyItsOwnMembers)
{
    // A parent name that matches no class is kept as text and raises nothing; the class simply
    // inherits no members.
    TVorantClassMetadata *orphan = Class("TOrphan");
    EXPECT_EQ(orphan->Parent(), nullptr);
    EXPECT_EQ(orphan->ParentName(), QStringLiteral("TMissing"));
    EXPECT_EQ(MapNames(orphan->MemberMap()), QStringList({"Code"}));

    // A class in no collection finds no parent; once in one, it does.
    TVorantClassMetadata loose;
    loose.SetParentName(QStringLiteral("TZBVorantObject"));
    EXPECT_EQ(loose.Parent(), nullptr);
    // Parents are looked up in the collection that holds the class, so joining it is enough to
    // resolve a name set earlier.
    loose.SetCollection(Model->ClassMetadatas());
    EXPECT_EQ(loose.Parent(), Class("TZBVorantObject"));
    // The object is on the stack, so it is taken out of the model's list before it goes out of
    // scope.
    loose.SetCollection(nullptr);
}

TEST_F(VorantMetadata, StoredClassesSharingATableGiveOneStorageMap)
{
    const TVorantClassMetadata *item = Class("THVMenuItem");
    EXPECT_EQ(item->Parent(), Class("TMenuItem"));
    // THVMenuItem adds no attribute of its own and its parent is already stored, so its own map is
    // empty. The 11 entries are in the map of TMenuItem.
    EXPECT_EQ(item->StorageMap()->Count(), 0);
    EXPECT_EQ(Class("TMenuItem")->StorageMap()->Count(), 11);

    // StorageMaps gathers the maps along the line of ancestors and joins those of the same table.
    // Here 0 and 11 entries, both for MENUITEM, become one map of 11, which is then also the root
    // map.
    const TVorantAttributeMaps *maps = item->StorageMaps();
    ASSERT_EQ(maps->Count(), 1);
    EXPECT_EQ(maps->Items(0)->Name(), QStringLiteral("MENUITEM"));
    EXPECT_EQ(maps->Items(0)->Count(), 11);
    EXPECT_EQ(maps->RootMap(), maps->Items(0));
    EXPECT_TRUE(maps->Items(0)->IsRootMap());
    // FindMap is given an attribute name, not a table name, and answers the map that holds that
    // attribute, in any case of letters. An unknown attribute gives null.
    EXPECT_EQ(maps->FindMap(QStringLiteral("updatetimestamp")), maps->Items(0));
    EXPECT_EQ(maps->FindMap(QStringLiteral("Nothing")), nullptr);
}

TEST_F(VorantMetadata, StorageMapStopsAtTheFirstStoredAncestor)
{
    // The parent TZBVorantObject is not stored, so it has no table to hold its attributes. They go
    // into the map of the stored class below it, which is why UpdateTimeStamp is listed here.
    EXPECT_EQ(MapNames(Class("TDictTable")->StorageMap()),
              QStringList({"Description", "TableName", "Fields", "UpdateTimeStamp"}));
    const TVorantClassMetadata *embedded = Class("TZBVorantObject");
    // A class that is not stored answers null for both storage calls, not an empty map, so callers
    // must test for it. Its member map exists all the same.
    EXPECT_EQ(embedded->StorageMap(), nullptr);
    EXPECT_EQ(embedded->StorageMaps(), nullptr);
    EXPECT_EQ(embedded->MemberMap()->Count(), 2);
}

TEST_F(VorantMetadata, TableNameFollowsStorageNameOrTheNameWithoutPrefix)
{
    TVorantClassMetadata *table = Class("TDictTable");
    EXPECT_EQ(table->TableName(), QStringLiteral("XMLClasses"));
    // A table name equal to the class name without its T is the default, so it is not kept:
    // StorageName becomes empty and TableName derives the same text again.
    table->SetTableName(QStringLiteral("DictTable"));
    EXPECT_EQ(table->StorageName(), QString());
    EXPECT_EQ(table->TableName(), QStringLiteral("DictTable"));
    // The comparison with the default heeds case. "dicttable" differs from "DictTable" and is
    // therefore kept as an explicit storage name.
    table->SetTableName(QStringLiteral("dicttable"));
    EXPECT_EQ(table->StorageName(), QStringLiteral("dicttable"));
    EXPECT_EQ(Class("TOrphan")->TableName(), QStringLiteral("Orphan"));
}

TEST_F(VorantMetadata, DerivedStatesOfAClass)
{
    EXPECT_TRUE(Class("TMenuItem")->IsStored());
    EXPECT_FALSE(Class("TZBVorantObject")->IsStored());
    // Being embedded does not make a class empty, as it still has a name and attributes.
    EXPECT_FALSE(Class("TZBVorantObject")->IsEmpty());
    TVorantClassMetadata *empty = Model->ClassMetadatas()->Add();
    EXPECT_TRUE(empty->IsEmpty());
    // A storage name alone is enough to end the empty state, even while the class has no name.
    empty->SetStorageName(QStringLiteral("X"));
    EXPECT_FALSE(empty->IsEmpty());
}

TEST_F(VorantMetadata, ParentIsResolvedByNameAndKeptByName)
{
    TVorantClassMetadata *menu = Class("THVMenuItem");
    // Setting a parent object stores its name, and setting a name changes the object that Parent
    // answers. The two are one value seen from both sides.
    menu->SetParent(Class("TDictTable"));
    EXPECT_EQ(menu->ParentName(), QStringLiteral("TDictTable"));
    menu->SetParentName(QStringLiteral("TMenuItem"));
    EXPECT_EQ(menu->Parent(), Class("TMenuItem"));

    // Freeing the parent leaves its name, and no dangling parent.
    delete Class("TMenuItem");
    EXPECT_EQ(menu->Parent(), nullptr);
    EXPECT_EQ(menu->ParentName(), QStringLiteral("TMenuItem"));
    // THVMenuItem declares nothing itself, so once the parent is gone no member is left, not even
    // those the parent had inherited.
    EXPECT_EQ(MapNames(menu->MemberMap()), QStringList());
}

// Classes are found through an index of their names: it must follow every change of the
// list and of a name, and a name held twice still answers its first holder.
TEST_F(VorantMetadata, FindFollowsRenamesAdditionsRemovalsAndDuplicateNames)
{
    // The steps build on each other: each change is followed by a lookup, so an index that missed
    // one kind of change fails right after it.
    TVorantClassMetadatas *classes = Model->ClassMetadatas();
    TVorantClassMetadata *table = Class("TDictTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Class("tdicttable"), table);
    EXPECT_EQ(Class("TNoSuchClass"), nullptr);

    // A rename has to do two things to the index: drop the old name and enter the new one.
    table->SetName(QStringLiteral("TRenamedTable"));
    EXPECT_EQ(Class("TDictTable"), nullptr);
    EXPECT_EQ(Class("TRENAMEDTABLE"), table);

    TVorantClassMetadata *added = classes->Add();
    // The lookup before the naming is deliberate. It makes the index answer a miss, which must not
    // survive the SetName that follows.
    EXPECT_EQ(Class("TAddedClass"), nullptr);
    added->SetName(QStringLiteral("TAddedClass"));
    EXPECT_EQ(Class("taddedclass"), added);

    // A second holder of a name: the first in the list answers, also after a move.
    TVorantClassMetadata *twin = classes->Add();
    twin->SetName(QStringLiteral("TADDEDCLASS"));
    EXPECT_EQ(Class("TAddedClass"), added);
    // The move puts the twin before the older holder. List order decides who answers, not the
    // order in which the names were given.
    twin->SetIndex(0);
    EXPECT_EQ(Class("TAddedClass"), twin);
    // Removing the first holder must uncover the second one, so an index cannot simply erase the
    // name with the class.
    delete twin;
    EXPECT_EQ(Class("TAddedClass"), added);

    // A class taken out is found no more; freed, it leaves nothing behind.
    added->SetCollection(nullptr);
    EXPECT_EQ(Class("TAddedClass"), nullptr);
    added->SetCollection(classes);
    EXPECT_EQ(Class("TAddedClass"), added);
    delete added;
    EXPECT_EQ(Class("TAddedClass"), nullptr);
    // The class renamed at the start is still found after all the changes around it.
    EXPECT_EQ(Class("TRenamedTable"), table);
}

TEST_F(VorantMetadata, FindByClassFollowsRenamesAndRemovals)
{
    TVorantClassMetadatas *classes = Model->ClassMetadatas();
    // The lookup goes by the name of the Qt meta object, so a metadata entry called QObject stands
    // for this class.
    const TClass aClass = &QObject::staticMetaObject;
    // The miss comes first, so that a remembered null would show up as soon as the entry is added.
    EXPECT_EQ(classes->FindByClass(aClass), nullptr);
    TVorantClassMetadata *named = classes->Add();
    named->SetName(QStringLiteral("QObject"));
    EXPECT_EQ(classes->FindByClass(aClass), named);
    // The second call checks that a repeated lookup gives the same answer as the first.
    EXPECT_EQ(classes->FindByClass(aClass), named);

    // The entry stays in the list and only its name changes, so an answer kept from the earlier
    // calls would now be wrong.
    named->SetName(QStringLiteral("TNotQObject"));
    EXPECT_EQ(classes->FindByClass(aClass), nullptr);
    TVorantClassMetadata *other = classes->Add();
    // The class name is matched without regard to case, as in Find.
    other->SetName(QStringLiteral("QOBJECT"));
    EXPECT_EQ(classes->FindByClass(aClass), other);
    delete other;
    EXPECT_EQ(classes->FindByClass(aClass), nullptr);
    // The name returns to the first entry after a lookup that found nothing, so neither the old
    // hit nor the last miss may be reused.
    named->SetName(QStringLiteral("QObject"));
    EXPECT_EQ(classes->FindByClass(aClass), named);
    delete named;
    EXPECT_EQ(classes->FindByClass(aClass), nullptr);
}

TEST_F(VorantMetadata, ParentsInACycleEndTheWalk)
{
    // TDictTable already has TZBVorantObject as its parent, so this closes a loop of two. The walk
    // goes from TDictTable to TZBVorantObject and ends on meeting TDictTable again, which gives
    // the same four members as without the loop.
    Class("TZBVorantObject")->SetParentName(QStringLiteral("TDictTable"));
    EXPECT_EQ(MapNames(Class("TDictTable")->MemberMap()),
              QStringList({"Description", "TableName", "Fields", "UpdateTimeStamp"}));
    EXPECT_EQ(Class("TDictTable")->StorageMaps()->Count(), 1);
}

TEST_F(VorantMetadata, AttributeChangesDropTheMapsOfEveryClassThatListsThem)
{
    TVorantClassMetadata *menu = Class("TMenuItem");
    // Asking for the map before the change matters: it makes the descendant build it, so that a
    // map kept too long would be noticed below.
    EXPECT_EQ(Class("THVMenuItem")->MemberMap()->Count(), 11);
    TVorantAttributeMetadata *added = menu->AttributeMetadatas()->Add();
    added->SetName(QStringLiteral("Hint"));
    // TMenuItem has nine attributes of its own at indexes 0 to 8. The new one takes index 9, ahead
    // of the two inherited ones, and the descendant goes from 11 to 12.
    EXPECT_EQ(MapNames(menu->MemberMap()).at(9), QStringLiteral("Hint"));
    EXPECT_EQ(Class("THVMenuItem")->MemberMap()->Count(), 12);
    EXPECT_EQ(Class("THVMenuItem")->StorageMaps()->Items(0)->Count(), 12);

    menu->AttributeMetadatas()->Remove(added);
    EXPECT_EQ(Class("THVMenuItem")->MemberMap()->Find(QStringLiteral("Hint")), nullptr);
    // With the attributes of TMenuItem gone, its descendant lists only the two that TMenuItem
    // itself inherits.
    menu->AttributeMetadatas()->Clear();
    EXPECT_EQ(MapNames(Class("THVMenuItem")->MemberMap()), QStringList({"Description", "UpdateTimeStamp"}));
}

TEST_F(VorantMetadata, AssignCopiesTheClassAndItsAttributes)
{
    TVorantClassMetadata copy;
    // The source is in a model and the copy is in none, so values such as the parent are carried
    // over as names.
    copy.Assign(Class("TDictTable"));
    EXPECT_EQ(copy.Name(), QStringLiteral("TDictTable"));
    EXPECT_EQ(copy.ParentName(), QStringLiteral("TZBVorantObject"));
    EXPECT_EQ(copy.StorageName(), QStringLiteral("XMLClasses"));
    EXPECT_EQ(copy.DefaultContainerName(), QStringLiteral("Fields"));
    EXPECT_EQ(copy.Persistence(), peStored);
    ASSERT_EQ(copy.AttributeMetadataCount(), 3);
    // The attributes are new objects that belong to the copy. The checks on owner and class show
    // that none of them still points back to the source.
    EXPECT_NE(copy.AttributeMetadatas()->Items(0), Attribute("TDictTable", "Description"));
    EXPECT_EQ(copy.AttributeMetadatas()->Items(0)->Size(), 100);
    EXPECT_EQ(copy.AttributeMetadatas()->Owner(), &copy);
    EXPECT_EQ(copy.AttributeMetadatas()->Items(2)->ClassMetadata(), &copy);
}

// ---------------------------------------------------------------------------------------
// Attribute metadata

TEST_F(VorantMetadata, AttributeTypeNameReadsAndWritesTheTypeWithoutPrefix)
{
    TVorantAttributeMetadata attribute;
    EXPECT_EQ(attribute.AttributeTypeName(), QStringLiteral("Unknown"));
    attribute.SetAttributeTypeName(QStringLiteral("String"));
    EXPECT_EQ(attribute.AttributeType(), atString);
    // An empty name is ignored and the type stays as it was.
    attribute.SetAttributeTypeName(QString());
    EXPECT_EQ(attribute.AttributeType(), atString);
    attribute.SetAttributeTypeName(QStringLiteral("references"));
    EXPECT_EQ(attribute.AttributeType(), atReferences);
    // An unknown name raises and leaves the earlier type in place, so a failed call changes
    // nothing.
    EXPECT_EQ(ErrorMessageOf([&] { attribute.SetAttributeTypeName(QStringLiteral("Foo")); }),
              QStringLiteral("Tipo non supportato: Foo"));
    EXPECT_EQ(attribute.AttributeType(), atReferences);
}

TEST_F(VorantMetadata, AttributeInNoCollectionHasNoClass)
{
    TVorantAttributeMetadata attribute;
    attribute.SetName(QStringLiteral("Loose"));
    EXPECT_EQ(attribute.ClassMetadata(), nullptr);
    EXPECT_EQ(attribute.ClassMetadataName(), QStringLiteral("[Non assegnato]"));
    EXPECT_EQ(attribute.TableName(), QString());
    EXPECT_FALSE(attribute.IsDefault());
    // The default mark is held by the class, as the name of its default container. Without a class
    // there is nowhere to store it, and the call has no effect and raises no error.
    attribute.SetIsDefault(true);
    EXPECT_FALSE(attribute.IsDefault());
}

TEST_F(VorantMetadata, FieldNameAndDefaultContainer)
{
    TVorantAttributeMetadata *description = Attribute("TZBVorantObject", "Description");
    EXPECT_EQ(description->FieldName(), QStringLiteral("DX"));
    // The attribute's own name is the default field name, so setting it empties StorageName, just
    // as SetTableName does for a class.
    description->SetFieldName(QStringLiteral("Description"));
    EXPECT_EQ(description->StorageName(), QString());
    EXPECT_EQ(description->FieldName(), QStringLiteral("Description"));
    description->SetFieldName(QStringLiteral("DESCR"));
    EXPECT_EQ(description->StorageName(), QStringLiteral("DESCR"));

    TVorantAttributeMetadata *fields = Attribute("TDictTable", "Fields");
    EXPECT_TRUE(fields->IsDefault());
    EXPECT_EQ(fields->TableName(), QStringLiteral("XMLClasses"));
    // IsDefault is derived by comparing with the class's DefaultContainerName. Clearing it
    // therefore empties that name, and setting it on another attribute writes that attribute's
    // name there.
    fields->SetIsDefault(false);
    EXPECT_EQ(Class("TDictTable")->DefaultContainerName(), QString());
    Attribute("TDictTable", "TableName")->SetIsDefault(true);
    EXPECT_EQ(Class("TDictTable")->DefaultContainerName(), QStringLiteral("TableName"));
}

TEST_F(VorantMetadata, AttributeClassTableGivesClassNameAndCategory)
{
    struct TCase
    {
        TVorantAttributeType Type;
        const char *ClassName;
        TVorantAttributeCategory Category;
    };
    // Each row is a type with the attribute class and category it must give. The unknown type has
    // an empty class name and a category of its own.
    const TCase cases[] = {
        {atUnknown, "", acUnknown},
        {atInteger, "TVorantInteger", acSimple},
        {atString, "TVorantString", acSimple},
        {atGraphic, "TVorantGraphic", acSimple},
        {atPart, "TVorantPart", acElement},
        {atReference, "TVorantReference", acElement},
        {atParts, "TVorantParts", acContainer},
        {atReferences, "TVorantReferences", acContainer},
        {atEnum, "TVorantEnum", acSimple},
    };
    TVorantAttributeMetadata attribute;
    for (const TCase &expected : cases) {
        attribute.SetAttributeType(expected.Type);
        EXPECT_EQ(attribute.AttributeClassName(), QString::fromLatin1(expected.ClassName));
        EXPECT_EQ(attribute.Category(), expected.Category) << expected.ClassName;
    }
    // The way back from class name to type ignores case. A name outside the table gives atUnknown
    // without raising, unlike SetAttributeTypeName.
    attribute.SetAttributeClassName(QStringLiteral("tvorantparts"));
    EXPECT_EQ(attribute.AttributeType(), atParts);
    attribute.SetAttributeClassName(QStringLiteral("TNoAttribute"));
    EXPECT_EQ(attribute.AttributeType(), atUnknown);
    // The test attribute is a real class but not in the table, so passing it resets the type and
    // AttributeClass answers null.
    attribute.SetAttributeClass(&TTestAttribute::staticMetaObject);
    EXPECT_EQ(attribute.AttributeType(), atUnknown);
    EXPECT_EQ(attribute.AttributeClass(), nullptr);
}

TEST_F(VorantMetadata, AttributeClassFollowsTheTypeAndTheClassRegistry)
{
    TVorantAttributeMetadata attribute;
    attribute.SetAttributeType(atString);
    EXPECT_EQ(attribute.AttributeClass(), &TVorantString::staticMetaObject);
    attribute.SetAttributeType(atInteger);
    EXPECT_EQ(attribute.AttributeClass(), &TVorantInteger::staticMetaObject);
    // Removed from the registry, the class is no longer found; registered again, it is.
    UnRegisterClass(&TVorantInteger::staticMetaObject);
    // The type is still atInteger here. Only the step from class name to class fails, so the error
    // from CreateAttribute can still name the type.
    EXPECT_EQ(attribute.AttributeClass(), nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { attribute.CreateAttribute(nullptr); }), QStringLiteral("Tipo non supportato: Integer"));
    // The registry outlives this test, so the class must be put back. The checks above are EXPECT
    // and not ASSERT, which lets the test reach this line even when one of them fails.
    RegisterClass<TVorantInteger>();
    EXPECT_EQ(attribute.AttributeClass(), &TVorantInteger::staticMetaObject);
    attribute.SetAttributeType(atUnknown);
    EXPECT_EQ(attribute.AttributeClass(), nullptr);
}

TEST_F(VorantMetadata, CreateAttributeWithoutAttributeClassRaises)
{
    TVorantAttributeMetadata attribute;
    // The type of a new attribute is unknown, so the call raises before any use of the null owner
    // could matter to the result.
    EXPECT_EQ(ErrorMessageOf([&] { attribute.CreateAttribute(nullptr); }), QStringLiteral("Tipo non supportato: Unknown"));
}

TEST_F(VorantMetadata, AttributeClassConstructorStoresOwnerAndInitialisesOnce)
{
    // Declared before the attribute, the owner is destroyed after it, so the attribute's owner
    // pointer stays valid for its whole life.
    TTestPart owner;
    TVorantAttributeMetadata *code = Attribute("TMenuItem", "Code");
    std::unique_ptr<TVorantAbstractAttribute> attribute(
        VorantCreateAttribute()(&TTestAttribute::staticMetaObject, &owner, code));
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->Owner(), &owner);
    EXPECT_EQ(attribute->Metadata(), code);
    // The count shows that creation through the meta object runs the initialisation exactly once,
    // neither skipped nor repeated.
    EXPECT_EQ(static_cast<TTestAttribute *>(attribute.get())->InitializeCount, 1);
}

TEST_F(VorantMetadata, ChecksNameAttributeAndClass)
{
    const TVorantAttributeMetadata *caption = Attribute("TMenuItem", "Caption");
    // A null class means that nothing particular is expected, so the check passes.
    EXPECT_NO_THROW(caption->CheckAttributeClass(nullptr));
    // The message names the attribute's actual class first and the class that was asked for last.
    // The category message below follows the same order.
    EXPECT_EQ(ErrorMessageOf([&] { caption->CheckAttributeClass(&TTestAttribute::staticMetaObject); }),
              QStringLiteral("Classe inaspettata per l'attributo TVorantString('Caption') nella classe TMenuItem. "
                             "Avrebbe dovuto essere TTestAttribute"));
    EXPECT_NO_THROW(caption->CheckCategory(acSimple));
    EXPECT_EQ(ErrorMessageOf([&] { caption->CheckCategory(acContainer); }),
              QStringLiteral("Categoria dell'attributo acSimple inaspettata per TVorantString('Caption') nella "
                             "classe TMenuItem. Avrebbe dovuto essere acContainer"));
    EXPECT_NO_THROW(Attribute("TMenuItem", "Code")->CheckIsIndexed());
    EXPECT_EQ(ErrorMessageOf([&] { caption->CheckIsIndexed(); }),
              QStringLiteral("L'attributo TVorantString('Caption') nella classe TMenuItem non \u00E8 indicizzato"));
}

TEST_F(VorantMetadata, ObjectClassComesFromTheRegistryAndTheModel)
{
    TVorantAttributeMetadata attribute;
    // Without an object class name the base class TVorantObject is the answer, not null.
    EXPECT_EQ(attribute.ObjectClass(), &TVorantObject::staticMetaObject);
    attribute.SetObjectClassName(QStringLiteral("TTestPart"));
    EXPECT_EQ(attribute.ObjectClass(), &TTestPart::staticMetaObject);
    // The two lookups treat an unknown name differently: ObjectClass raises, while
    // ObjectClassMetadata answers null.
    attribute.SetObjectClassName(QStringLiteral("TNope"));
    EXPECT_EQ(ErrorMessageOf([&] { attribute.ObjectClass(); }), QStringLiteral("Classe TNope non registrata"));
    EXPECT_EQ(attribute.ObjectClassMetadata(), nullptr);
    // This attribute belongs to no class, yet it finds one from the fixture's model, so the lookup
    // does not go through the attribute's own collection. Case is ignored here too.
    attribute.SetObjectClassName(QStringLiteral("tdicttable"));
    ASSERT_NE(attribute.ObjectClassMetadata(), nullptr);
    EXPECT_EQ(attribute.ObjectClassMetadata()->StorageName(), QStringLiteral("XMLClasses"));
}

TEST_F(VorantMetadata, AttributeAssignCopiesEveryValueButTheValidator)
{
    TVorantAttributeMetadata *code = Attribute("TMenuItem", "Code");
    // Validating a value is what creates the validator. The ASSERT after it makes sure there is
    // one to leave behind, or the later null check would prove nothing.
    code->ValidateAttribute(nullptr, QStringLiteral("12"));
    ASSERT_NE(code->Validator(), nullptr);
    TVorantAttributeMetadata copy;
    copy.Assign(code);
    EXPECT_EQ(copy.Name(), QStringLiteral("Code"));
    EXPECT_EQ(copy.AttributeType(), atString);
    EXPECT_TRUE(copy.IsIndexed());
    EXPECT_TRUE(copy.IsUnique());
    EXPECT_EQ(copy.Size(), 20);
    EXPECT_EQ(copy.ValidCharsString(), QStringLiteral("0123456789"));
    EXPECT_EQ(copy.Validator(), nullptr);
    const TVorantAttributeMetadata *children = Attribute("TMenuItem", "Children");
    // Assigning over a filled copy must also clear what the new source leaves empty, such as the
    // valid characters taken from Code.
    copy.Assign(children);
    EXPECT_EQ(copy.StorageKind(), skExternal);
    EXPECT_EQ(copy.ExternalStorageName(), QStringLiteral("MENUITEM_CHILDREN"));
    EXPECT_EQ(copy.ObjectClassName(), QStringLiteral("TMenuItem"));
    EXPECT_EQ(copy.ValidCharsString(), QString());
}

// ---------------------------------------------------------------------------------------
// Stream forms

TEST_F(VorantMetadata, AttributeStreamCarriesTheFlagsAlwaysAndNoTypeName)
{
    // The piece with an explicit length of 3 holds a zero byte. Built from a plain literal it
    // would end at that zero and lose its last byte.
    const QByteArray expected = Str("TVorantAttributeMetadata") + Str("Name") + "\x06" + Str("Description")
        + Str("AttributeType") + "\x07" + Str("atString") + Str("IsIndexed") + "\x09" + Str("IsRequired") + "\x09"
        + Str("IsUnique") + "\x08" + Str("Size") + QByteArray("\x03\xC8\x00", 3) + Str("StorageName") + "\x06"
        + Str("DX") + QByteArray(2, '\0');
    // Both sides are compared as hex, so a failure prints readable bytes, including the zeros.
    EXPECT_EQ(Written(sfBinary, Attribute("TZBVorantObject", "Description")).toHex(), expected.toHex());
}

TEST_F(VorantMetadata, ClassWithoutAttributesHasNoNestedCollection)
{
    TVorantClassMetadata *empty = Model->ClassMetadatas()->Add();
    empty->SetName(QStringLiteral("TEmpty"));
    // The binary form ends without any trace of the attribute collection, whereas the XML form
    // below still writes an empty AttributeMetadatas element. Readers of the two forms must expect
    // this difference.
    const QByteArray binary = Str("TVorantClassMetadata") + Str("Name") + "\x06" + Str("TEmpty") + Str("Persistence")
        + "\x07" + Str("peEmbedded") + QByteArray(2, '\0');
    EXPECT_EQ(Written(sfBinary, empty).toHex(), binary.toHex());
    EXPECT_EQ(Written(sfXML, empty), QByteArray("<TVorantClassMetadata>\r\n"
                                                "  <Name>TEmpty</Name>\r\n"
                                                "  <Persistence>peEmbedded</Persistence>\r\n"
                                                "  <AttributeMetadatas>\r\n"
                                                "  </AttributeMetadatas>\r\n"
                                                "</TVorantClassMetadata>\r\n"));

    // A class whose attributes were all removed writes the same.
    TVorantClassMetadata *orphan = Class("TOrphan");
    orphan->AttributeMetadatas()->Clear();
    EXPECT_FALSE(Written(sfBinary, orphan).contains("TVorantAttributeMetadatas"));
}

TEST_F(VorantMetadata, TextFormRoundTripsByteForByte)
{
    EXPECT_EQ(ModelText(*Model), TestModelText());
    TMemoryStream binary;
    Model->SaveToStream(binary, sfBinary);
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before the model can be read.
    binary.SetPosition(0);
    TVorantModel reread;
    reread.LoadFromStream(binary, sfBinary);
    // The second model went from text to binary and back to text, so a value lost in either form
    // would show as a difference here.
    EXPECT_EQ(ModelText(reread), TestModelText());
}

TEST_F(VorantMetadata, TextFormRefusesAnElementAfterTheProperties)
{
    // Extra stands where AttributeMetadatas is expected, after the last property. The error must
    // name it, hence the try block in place of EXPECT_THROW.
    const QByteArray text("<TVorantClassMetadatas><TVorantClassMetadata><Name>TA</Name><Persistence>peStored"
                          "</Persistence><Extra>1</Extra><AttributeMetadatas></AttributeMetadatas>"
                          "</TVorantClassMetadata></TVorantClassMetadatas>");
    TMemoryStream stream(text);
    TVorantModel model;
    try {
        model.LoadFromStream(stream, sfXML);
        FAIL() << "no error";
    } catch (const EVorantStreamError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("'Extra'"))) << error.Message().toStdString();
    }

    // Without the element, the class's end tag is named.
    TMemoryStream missing(QByteArray("<TVorantClassMetadatas><TVorantClassMetadata><Name>TA</Name>"
                                     "</TVorantClassMetadata></TVorantClassMetadatas>"));
    EXPECT_THROW(model.LoadFromStream(missing, sfXML), EVorantStreamError);
    // Both loads failed on the same model, and neither left the half-read class TA in it.
    EXPECT_EQ(model.ClassMetadatas()->Count(), 0);
}

TEST_F(VorantMetadata, ResourceFileRoundTrips)
{
    TTestFolder folder;
    const QString fileName = folder.File(QStringLiteral("Model.res"));
    Model->SaveToResFile(fileName);
    const QByteArray bytes = folder.Read(fileName);
    // A 32-bit resource file opens with an empty entry: a data size of 0 and then a header size of
    // 0x20, which is 32, both with the low byte first.
    EXPECT_EQ(bytes.left(8).toHex(), QByteArray("0000000020000000"));
    // Resource names are stored as UTF-16, so the 19 characters take 38 bytes. fromRawData does
    // not copy them, which is fine because the literal's data is static.
    EXPECT_NE(bytes.indexOf(QByteArray::fromRawData(
                  reinterpret_cast<const char *>(QStringLiteral("VORANTOBJECTS.MODEL").utf16()), 38)),
              -1);
    // Entries in a resource file are padded to four bytes, so the file as a whole is a multiple of
    // four.
    EXPECT_EQ(bytes.size() % 4, 0);

    TVorantModel reread;
    reread.LoadFromResFile(fileName);
    EXPECT_EQ(ModelText(reread), TestModelText());
}

TEST_F(VorantMetadata, MergeReplacesClassesOfTheSameNameAndAppendsNewOnes)
{
    TVorantModel other;
    TVorantClassMetadata *menu = other.ClassMetadatas()->Add();
    // The lower-case name checks that a merge matches classes without regard to case. It also
    // replaces the old spelling.
    menu->SetName(QStringLiteral("tmenuitem"));
    menu->SetPersistence(peStored);
    menu->SetStorageName(QStringLiteral("MENU2"));
    menu->AttributeMetadatas()->Add()->SetName(QStringLiteral("Only"));
    other.ClassMetadatas()->Add()->SetName(QStringLiteral("TNew"));
    TTestFolder folder;
    const QString fileName = folder.File(QStringLiteral("Other.res"));
    other.SaveToResFile(fileName);

    TVorantClassMetadata *before = Class("TMenuItem");
    const int count = Model->ClassMetadatas()->Count();
    Model->MergeFromResFile(fileName);
    // The existing object is kept and only its content is replaced, so pointers to the class held
    // elsewhere stay valid after a merge.
    EXPECT_EQ(Class("TMenuItem"), before);
    EXPECT_EQ(before->Name(), QStringLiteral("tmenuitem"));
    EXPECT_EQ(before->StorageName(), QStringLiteral("MENU2"));
    // The merged class names no parent, so both its former attributes and the inherited ones are
    // gone. Nothing of the old content is mixed in.
    EXPECT_EQ(MapNames(before->MemberMap()), QStringList({"Only"}));
    ASSERT_EQ(Model->ClassMetadatas()->Count(), count + 1);
    // New classes go to the end, so the first index past the old count is the added one.
    EXPECT_EQ(Model->ClassMetadatas()->Items(count)->Name(), QStringLiteral("TNew"));
}

TEST_F(VorantMetadata, FailedLoadLeavesTheModelAsItWas)
{
    TTestFolder folder;
    const QByteArray text = TestModelText();
    // Half of the text ends inside the document, so the error comes after some classes may already
    // have been read.
    const QString cut = folder.Write(QStringLiteral("Cut.xml"), text.left(text.size() / 2));
    const QString resFile = folder.File(QStringLiteral("Model.res"));
    Model->SaveToResFile(resFile);
    const QByteArray res = folder.Read(resFile);
    const QString cutRes = folder.Write(QStringLiteral("Cut.res"), res.left(res.size() - 40));

    auto model = LoadTestModel();
    EXPECT_ANY_THROW(model->LoadFromFile(cut, sfXML));
    EXPECT_ANY_THROW(model->LoadFromResFile(cutRes));
    EXPECT_ANY_THROW(model->LoadFromFile(folder.File(QStringLiteral("Missing.xml")), sfXML));
    // One comparison after three failed loads is enough, since damage done by any of them would
    // still be there.
    EXPECT_EQ(ModelText(*model), text);
}

TEST_F(VorantMetadata, SaveReplacesTheFileWhole)
{
    TTestFolder folder;
    const QString fileName = folder.Write(QStringLiteral("Model.xml"), "old");
    Model->SaveToFile(fileName, sfXML);
    EXPECT_EQ(folder.Read(fileName), TestModelText());
}

TEST_F(VorantMetadata, SavesIntoAnUnwritableFolderLeaveTheOldFiles)
{
    TTestFolder folder;
    // The files have to be written before the folder is made read-only, or there would be no old
    // content to keep.
    const QString xmlFile = folder.Write(QStringLiteral("Model.xml"), "old xml");
    const QString binaryFile = folder.Write(QStringLiteral("Model.bin"), "old binary");
    const QString resFile = folder.Write(QStringLiteral("Model.res"), "old res");
    // Declared after the folder, this object is destroyed first, while the folder still exists.
    TReadOnlyFolder readOnly(folder.Path());
    // Where permissions do not stop a write, as for a root user, the saves would succeed and the
    // test would say nothing, so it is skipped.
    if (!readOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    EXPECT_THROW(Model->SaveToFile(xmlFile, sfXML), Exception);
    EXPECT_THROW(Model->SaveToFile(binaryFile, sfBinary), Exception);
    EXPECT_THROW(Model->SaveToResFile(resFile), Exception);
    EXPECT_EQ(folder.Read(xmlFile), QByteArray("old xml"));
    EXPECT_EQ(folder.Read(binaryFile), QByteArray("old binary"));
    EXPECT_EQ(folder.Read(resFile), QByteArray("old res"));
}
