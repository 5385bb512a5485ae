// The dictionary's part of the embedded model, the attribute objects its classes make, and
// the registration of the classes.

#include "DictModelFixture.h"

#include "ClassRegistry.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"
#include "ZBVorantAttributes.h"

#include <QMap>

#include <array>

namespace {

// One expected attribute as test data. The same rows drive three checks: the metadata of the
// loaded model, the order of names within a class, and the attribute objects a newly created
// object holds. A change to a dictionary attribute therefore has to be made here too, in the right
// place among the rows of its class.
struct TAttributeRow
{
    const char *ClassName;
    const char *Name;
    TVorantAttributeType Type;
    // Strings carry their length, such as 200 for Description2. Other types carry 0, except the
    // memos holding SQL text in triggers, procedures and views, with 240, and those in scripts,
    // with 1000.
    int Size;
    const char *StorageName;
    // What the model's metadata answers to IsRequired(). It is kept apart from Required because
    // the two do differ: ParentClassName is required in the model but its attribute object is not
    // marked so, while RelLgTab is the other way round.
    bool ModelRequired;
    // Filled on the reference and parts rows, where it names the class at the other end: FldKind
    // refers to a TDictFieldKind, and DictFields holds TDictField parts.
    const char *ObjectClassName;
    // The class of the attribute object a new object holds, and whether it is marked
    // required for validation.
    const char *AttributeClass;
    // Compared with Required() of the attribute object's settings. A row whose attribute class has
    // no such settings, such as TabReadonly with its plain TVorantBoolean, has to say false here.
    bool Required;
};

// The dictionary's attributes, class by class in the model's order.
constexpr std::array<TAttributeRow, 124> AttributeRows = {{
    {"TDictTable", "Description2", atString, 200, "DX2", false, "", "TZBVorantString", false},
    {"TDictTable", "TabLgName", atString, 50, "TABLGNAME", true, "", "TZBVorantString", true},
    {"TDictTable", "TabPhName", atString, 32, "TABPHNAME", true, "", "TZBVorantString", true},
    {"TDictTable", "ParentClassName", atString, 50, "PARENTCLASSNAME", true, "", "TZBVorantString", false},
    {"TDictTable", "Id_help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictTable", "ModuleName", atString, 32, "MODULENAME", false, "", "TZBVorantString", false},
    {"TDictTable", "TabCache", atBoolean, 0, "TABCACHE", false, "", "TZBVorantBoolean", false},
    {"TDictTable", "TabInMem", atBoolean, 0, "TABINMEM", false, "", "TZBVorantBoolean", false},
    {"TDictTable", "TimRecords", atMemo, 0, "TIMRECORDS", false, "", "TZBVorantMemo", false},
    {"TDictTable", "Note", atMemo, 0, "NOTE", false, "", "TZBVorantMemo", false},
    {"TDictTable", "DictFields", atParts, 0, "", false, "TDictField", "TZBVorantParts", false},
    {"TDictTable", "DictIndexes", atParts, 0, "", false, "TDictIndex", "TZBVorantParts", false},
    {"TDictTable", "DictRelations", atParts, 0, "", false, "TDictRelation", "TZBVorantParts", false},
    {"TDictTable", "DictTriggers", atParts, 0, "", false, "TDictTrigger", "TZBVorantParts", false},
    {"TDictTable", "DictLayouts", atParts, 0, "", false, "TDictLayout", "TZBVorantParts", false},
    {"TDictTable", "TabReadonly", atBoolean, 0, "TABREADONLY", false, "", "TVorantBoolean", false},
    {"TDictField", "FldLgTab", atString, 50, "FLDLGTAB", true, "", "TZBVorantString", false},
    {"TDictField", "FldLgName", atString, 50, "FLDLGNAME", true, "", "TZBVorantString", true},
    {"TDictField", "Id_help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldNumFld", atInteger, 0, "", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldKind", atReference, 0, "FLDKIND", false, "TDictFieldKind", "TZBVorantReference", true},
    {"TDictField", "FldType", atReference, 0, "FLDTYPE", false, "TDictFieldType", "TZBVorantReference", true},
    {"TDictField", "FldLen", atInteger, 0, "FLDLEN", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldDec", atInteger, 0, "FLDDEC", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldEdtMask", atString, 60, "FLDEDTMASK", false, "", "TZBVorantString", false},
    {"TDictField", "FldDspFmt", atString, 60, "FLDDSPFMT", false, "", "TZBVorantString", false},
    {"TDictField", "FldRdOnly", atBoolean, 0, "FLDRDONLY", false, "", "TZBVorantBoolean", false},
    {"TDictField", "FldPrcsn", atInteger, 0, "FLDPRCSN", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldRqd", atBoolean, 0, "FLDRQD", false, "", "TZBVorantBoolean", false},
    {"TDictField", "FldRqdVal", atBoolean, 0, "FLDRQDVAL", false, "", "TZBVorantBoolean", false},
    {"TDictField", "FldDflVal", atString, 60, "FLDDFLVAL", false, "", "TZBVorantString", false},
    {"TDictField", "FldMinVal", atFloat, 0, "FLDMINVAL", false, "", "TZBVorantFloat", false},
    {"TDictField", "FldMaxVal", atFloat, 0, "FLDMAXVAL", false, "", "TZBVorantFloat", false},
    {"TDictField", "Note", atMemo, 0, "NOTE", false, "", "TZBVorantMemo", false},
    {"TDictField", "FldPhName", atString, 30, "FLDPHNAME", true, "", "TZBVorantString", true},
    {"TDictField", "FldHidden", atBoolean, 0, "FLDHIDDEN", false, "", "TZBVorantBoolean", false},
    {"TDictField", "FldLocalized", atBoolean, 0, "FLDLOCALIZED", false, "", "TZBVorantBoolean", false},
    {"TDictField", "FldEditCap", atString, 30, "FLDEDITCAP", false, "", "TZBVorantString", false},
    {"TDictField", "FldColTit", atString, 30, "FLDCOLTIT", false, "", "TZBVorantString", false},
    {"TDictField", "Description2", atString, 200, "DX2", false, "", "TZBVorantString", false},
    {"TDictField", "FldEditCap2", atString, 30, "FLDEDITCAP2", false, "", "TZBVorantString", false},
    {"TDictField", "FldColTit2", atString, 30, "FLDCOLTIT2", false, "", "TZBVorantString", false},
    {"TDictField", "FldDispWidth", atInteger, 0, "FLDDISPWIDTH", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldContentType", atInteger, 0, "FLDCONTTYPE", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldCharCase", atInteger, 0, "FLDCHARCASE", false, "", "TZBVorantInteger", false},
    {"TDictField", "FldContainer", atString, 50, "FLDCONTAINER", false, "", "TZBVorantString", false},
    {"TDictField", "DesType", atString, 30, "DESTYPE", false, "", "TZBVorantString", false},
    {"TDictField", "DesKind", atString, 30, "DESKIND", false, "", "TZBVorantString", false},
    {"TDictField", "FldLkTable", atString, 32, "FLDLKTABLE", false, "", "TZBVorantString", false},
    {"TDictField", "FldLkClass", atString, 50, "FLDLKCLASS", false, "", "TZBVorantString", false},
    {"TDictField", "FldInherited", atBoolean, 0, "FLDINHERITED", false, "", "TZBVorantBoolean", false},
    {"TDictField", "FldNoSerialize", atBoolean, 0, "FLDNOSERIALIZE", false, "", "TZBVorantBoolean", false},
    {"TDictIndex", "KeyLgTab", atString, 30, "KEYLGTAB", true, "", "TZBVorantString", true},
    {"TDictIndex", "KeyLgName", atString, 50, "KEYLGNAME", true, "", "TZBVorantString", true},
    {"TDictIndex", "Id_Help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictIndex", "KeyFlds", atString, 200, "KEYFLDS", false, "", "TZBVorantString", true},
    {"TDictIndex", "KeyPrimary", atBoolean, 0, "KEYPRIMARY", false, "", "TZBVorantBoolean", false},
    {"TDictIndex", "KeyUnique", atBoolean, 0, "KEYUNIQUE", false, "", "TZBVorantBoolean", false},
    {"TDictIndex", "KeyDscndg", atBoolean, 0, "KEYDSCNDG", false, "", "TZBVorantBoolean", false},
    {"TDictIndex", "KeyCaseSen", atBoolean, 0, "KEYCASESEN", false, "", "TZBVorantBoolean", false},
    {"TDictIndex", "Note", atMemo, 0, "NOTE", false, "", "TZBVorantMemo", false},
    {"TDictIndex", "isClustered", atBoolean, 0, "", false, "", "TZBVorantBoolean", false},
    {"TDictRelation", "RelLgTab", atString, 30, "REGLGTAB", false, "", "TZBVorantString", true},
    {"TDictRelation", "RelName", atString, 50, "RELNAME", true, "", "TZBVorantString", true},
    {"TDictRelation", "RelLookTab", atString, 30, "RELLOOKTAB", true, "", "TZBVorantString", true},
    {"TDictRelation", "Id_Help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictRelation", "RelLgTFlds", atString, 200, "RELLGTFLDS", false, "", "TZBVorantString", true},
    {"TDictRelation", "RelLkTFlds", atString, 200, "RELLKTFLDS", false, "", "TZBVorantString", true},
    {"TDictRelation", "RelUpdMode", atString, 1, "RELUPDMODE", false, "", "TZBVorantString", true},
    {"TDictRelation", "RelDelMode", atString, 1, "RELDELMODE", false, "", "TZBVorantString", false},
    {"TDictRelation", "RelActive", atBoolean, 0, "RELACTIVE", false, "", "TZBVorantBoolean", false},
    {"TDictRelation", "Note", atMemo, 0, "NOTE", false, "", "TZBVorantMemo", false},
    {"TDictRelation", "RelWithCheck", atBoolean, 0, "RELWITHCHECK", false, "", "TVorantBoolean", false},
    {"TDictTrigger", "TrgLgTab", atString, 30, "", false, "", "TZBVorantString", true},
    {"TDictTrigger", "TrgName", atString, 50, "TRGNAME", true, "", "TZBVorantString", true},
    {"TDictTrigger", "Id_Help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictTrigger", "TrgAuto", atReference, 0, "TRGAUTO", false, "TDictTriggerType", "TZBVorantReference", false},
    {"TDictTrigger", "TrgStLgTab", atString, 30, "TRGSTLGTAB", false, "", "TZBVorantString", false},
    {"TDictTrigger", "TrgStFld", atString, 50, "", false, "", "TZBVorantString", false},
    {"TDictTrigger", "TrgMsSql", atMemo, 240, "TRGMSSQL", false, "", "TZBVorantMemo", false},
    {"TDictTrigger", "TrgOracle", atMemo, 240, "", false, "", "TZBVorantMemo", false},
    {"TDictTrigger", "TrgDb2", atMemo, 240, "TRGDB2", false, "", "TZBVorantMemo", false},
    {"TDictTrigger", "TrgIb", atMemo, 240, "TRGIB", false, "", "TZBVorantMemo", false},
    {"TDictTrigger", "DesTrgAuto", atString, 50, "DESTRGAUTO", false, "", "TZBVorantString", false},
    {"TDictTrigger", "Position", atInteger, 0, "", false, "", "TVorantInteger", false},
    {"TDictLayout", "LayLgName", atString, 100, "LAYLGNAME", true, "", "TZBVorantString", false},
    {"TDictLayout", "LayLgTab", atString, 30, "LAYLGTAB", false, "", "TZBVorantString", false},
    {"TDictLayout", "LayObject", atString, 1, "LAYOBJECT", true, "", "TZBVorantString", false},
    {"TDictLayout", "LayStdType", atString, 1, "LAYSTDTYPE", true, "", "TZBVorantString", false},
    {"TDictLayout", "LayCustomLayout", atMemo, 0, "LAYCUSTOMLAYOUT", false, "", "TZBVorantMemo", false},
    {"TDictModule", "ModName", atString, 100, "MODNAME", true, "", "TZBVorantString", true},
    {"TDictModule", "SourcePath", atString, 100, "SOURCEPATH", true, "", "TZBVorantString", true},
    {"TDictModule", "ChildUnitPrefix", atString, 1, "CHILDUNITPREFIX", true, "", "TZBVorantString", true},
    {"TDictModule", "Id_Help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictModule", "InterfUses", atMemo, 0, "INTERFUSES", false, "", "TZBVorantMemo", false},
    {"TDictModule", "InterfConsts", atMemo, 0, "INTERFCONSTS", false, "", "TZBVorantMemo", false},
    {"TDictModule", "ImplemUses", atMemo, 0, "IMPLEMUSES", false, "", "TZBVorantMemo", false},
    {"TDictModule", "ResStrings", atMemo, 0, "RESSTRINGS", false, "", "TZBVorantMemo", false},
    {"TDictModule", "DictClassList", atParts, 0, "", false, "TDictObjectIdentifier", "TZBVorantParts", false},
    {"TDictModule", "RepositoryPath", atString, 100, "REPOSITORYPATH", false, "", "TZBVorantString", false},
    {"TDictModule", "Company", atString, 100, "COMPANY", false, "", "TZBVorantString", false},
    {"TDictStoredProc", "SpLgName", atString, 50, "SPLGNAME", false, "", "TZBVorantString", true},
    {"TDictStoredProc", "Id_Help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictStoredProc", "ModuleName", atString, 32, "MODULENAME", false, "", "TZBVorantString", true},
    {"TDictStoredProc", "SpMsSql", atMemo, 240, "SPMSSQL", false, "", "TZBVorantMemo", false},
    {"TDictStoredProc", "SpOracle", atMemo, 240, "SPORACLE", false, "", "TZBVorantMemo", false},
    {"TDictStoredProc", "SpDb2", atMemo, 240, "SPDB2", false, "", "TZBVorantMemo", false},
    {"TDictStoredProc", "SpIB", atMemo, 240, "SPIB", false, "", "TZBVorantMemo", false},
    {"TDictView", "ViLgName", atString, 50, "VILGNAME", true, "", "TZBVorantString", true},
    {"TDictView", "Id_Help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictView", "ViMsSql", atMemo, 240, "VIMSSQL", false, "", "TZBVorantMemo", false},
    {"TDictView", "ViOracle", atMemo, 240, "VIORACLE", false, "", "TZBVorantMemo", false},
    {"TDictView", "ViDb2", atMemo, 240, "VIDB2", false, "", "TZBVorantMemo", false},
    {"TDictView", "ViIb", atMemo, 240, "VIIB", false, "", "TZBVorantMemo", false},
    {"TDictView", "ModuleName", atString, 32, "MODULENAME", false, "", "TZBVorantString", false},
    {"TDictScript", "ScLgName", atString, 50, "SCLGNAME", false, "", "TZBVorantString", true},
    {"TDictScript", "Id_Help", atInteger, 0, "ID_HELP", false, "", "TZBVorantInteger", false},
    {"TDictScript", "ScMsSql", atMemo, 1000, "SCMSSQL", false, "", "TZBVorantMemo", false},
    {"TDictScript", "ScOracle", atMemo, 1000, "SCORACLE", false, "", "TZBVorantMemo", false},
    {"TDictScript", "ScDb2", atMemo, 1000, "SCDB2", false, "", "TZBVorantMemo", false},
    {"TDictScript", "ScIB", atMemo, 1000, "SCIB", false, "", "TZBVorantMemo", false},
    {"TDictScript", "ScriptType", atReference, 0, "SCRIPTTYPE", false, "TDictScriptType", "TZBVorantReference", false},
    {"TDictScript", "ScriptObject", atString, 30, "SCRIPTOBJECT", true, "", "TZBVorantString", false},
    {"TDictScript", "ModuleName", atString, 32, "MODULENAME", false, "", "TZBVorantString", false},
}};

// The classes that have to be registered and known to the model. Five of them (TDictFieldKind,
// TDictFieldType, TDictObjectIdentifier, TDictScriptType and TDictTriggerType) have no row above,
// which states that they declare no attributes of their own. The order of this list does not
// matter, since each class is looked up by name.
constexpr std::array<const char *, 15> DictClassNames = {
    "TDictField",  "TDictFieldKind", "TDictFieldType",  "TDictIndex",  "TDictLayout",
    "TDictModule", "TDictObjectIdentifier", "TDictRelation", "TDictScript", "TDictScriptType",
    "TDictStoredProc", "TDictTable", "TDictTrigger", "TDictTriggerType", "TDictView",
};

// Turns the tables' plain characters into a QString for lookups and comparisons. Latin-1 is enough
// because class, attribute and storage names here are ASCII.
QString Text(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

// Walks from the rows to the model, so it proves that each declared attribute exists with the
// right settings. It would not notice an attribute the model has in addition; the next test covers
// that direction.
TEST_F(DictModelTest, EveryDictionaryAttributeOfTheLoadedModelIsAsDeclared)
{
    for (const TAttributeRow &row : AttributeRows) {
        // The loop runs over 124 rows with the same expectations, so the trace is what tells which
        // one failed, for example "TDictField.FldKind".
        SCOPED_TRACE(std::string(row.ClassName) + "." + row.Name);
        TVorantClassMetadata *classMetadata = VorantFindClassMetadata(Text(row.ClassName));
        // ASSERT rather than EXPECT, because the next line goes through this pointer. A missing
        // class ends the whole test at its first row, whereas a wrong setting further down is
        // reported and the loop goes on.
        ASSERT_NE(classMetadata, nullptr);
        TVorantAttributeMetadata *metadata = classMetadata->AttributeMetadatas()->Find(Text(row.Name));
        ASSERT_NE(metadata, nullptr);
        // Compares the name the metadata itself holds with the row, so the spelling is checked too
        // and not just that the lookup found something.
        EXPECT_EQ(metadata->Name(), Text(row.Name));
        EXPECT_EQ(metadata->AttributeType(), row.Type);
        EXPECT_EQ(metadata->Size(), row.Size);
        EXPECT_EQ(metadata->StorageName(), Text(row.StorageName));
        EXPECT_EQ(metadata->IsRequired(), row.ModelRequired);
        EXPECT_EQ(metadata->ObjectClassName(), Text(row.ObjectClassName));
    }
}

// Goes from the model to the rows. Because whole lists are compared, an attribute that is added,
// dropped or moved within its class fails here, even when the attributes that do have rows are all
// still correct.
TEST_F(DictModelTest, TheModelDeclaresTheDictionaryAttributesInTheirOrderAndTotals)
{
    // Groups the names by class while keeping row order, which is what makes the order of
    // AttributeRows significant. A class without rows gets no key, and value() further down then
    // gives an empty list for it.
    QMap<QString, QStringList> declared;
    for (const TAttributeRow &row : AttributeRows)
        declared[Text(row.ClassName)].append(Text(row.Name));
    // Counts by type over all the classes together. A key not seen before starts at 0 when the
    // increment below first touches it.
    QMap<TVorantAttributeType, int> totals;
    for (const char *className : DictClassNames) {
        TVorantAttributeMetadatas *attributes = VorantFindClassMetadata(Text(className))->AttributeMetadatas();
        QStringList names;
        // Index order is the model's own order, so names can be compared directly with the rows
        // and must not be sorted first.
        for (int i = 0; i < attributes->Count(); ++i) {
            names.append(attributes->Items(i)->Name());
            ++totals[attributes->Items(i)->AttributeType()];
        }
        // For TDictFieldKind, for example, both sides have to be empty. The class name is streamed
        // because this loop has no trace of its own.
        EXPECT_EQ(names, declared.value(Text(className))) << className;
    }
    // The figures add up to the number of rows: 52 + 26 + 17 + 17 + 6 + 4 + 2 = 124. When an
    // attribute is added, its type's figure here, the array's size and its row have to change
    // together.
    const QMap<TVorantAttributeType, int> expected = {{atString, 52},   {atMemo, 26},  {atInteger, 17}, {atBoolean, 17},
                                                      {atParts, 6},     {atReference, 4}, {atFloat, 2}};
    EXPECT_EQ(totals, expected);
}

// Checks live objects rather than metadata: which class of attribute object each row gets, and
// whether that object is marked as required. The objects are created but not stored, so missing
// required values do not matter here.
TEST_F(DictModelTest, NewObjectsHoldTheirAttributesAsTheirClassesAndRequiredOnTheValidatedRows)
{
    // One object per class, shared by the rows of that class. The map is local, so its references
    // are released before the fixture takes the dictionary and its connector down.
    QMap<QString, TVorantRef<TVorantObject>> objects;
    for (const TAttributeRow &row : AttributeRows) {
        SCOPED_TRACE(std::string(row.ClassName) + "." + row.Name);
        // A reference into the map, so the object created below is kept for the following rows of
        // the same class. operator[] puts an empty reference there on first use, which is the case
        // the next line tests for.
        TVorantRef<TVorantObject> &object = objects[Text(row.ClassName)];
        if (!object)
            object = TVorantRef<TVorantObject>::Adopt(
                TVorantObject::Create(VorantGetClass(Text(row.ClassName)), Dictionary.Connector()));
        TVorantAttribute *attribute = object->FindAttribute(Text(row.Name));
        ASSERT_NE(attribute, nullptr);
        // Compares the exact class name, not descent: a TZBVorantBoolean where the row says
        // TVorantBoolean fails. STREQ is needed because both sides are character pointers, and
        // equal names need not share an address.
        EXPECT_STREQ(attribute->ClassType()->className(), row.AttributeClass);
        // The settings are reached by a cast across from the attribute, which yields null for the
        // plain classes. The expectation below tests the pointer first, so such an attribute
        // counts as not required.
        const auto *settings = dynamic_cast<const TZBVorantSettings *>(attribute);
        EXPECT_EQ(settings && settings->Required(), row.Required);
    }
}

// Contrasts a plain attribute, TabReadonly, with one of the extended classes, FldLkClass, through
// the typed members of the classes instead of a lookup by name.
TEST_F(DictModelTest, ThePlainAttributesComeFromTheModel)
{
    const auto table = VorantCreate<TDictTable>(Dictionary.Connector());
    // A null cast shows that the attribute is not of the extended class; the next line then names
    // the class it does have.
    EXPECT_EQ(VorantAttributeCast<TZBVorantBoolean>(table->_TabReadonly), nullptr);
    EXPECT_STREQ(table->_TabReadonly->ClassType()->className(), "TVorantBoolean");
    const auto field = VorantCreate<TDictField>(Dictionary.Connector());
    EXPECT_NE(VorantAttributeCast<TZBVorantString>(field->_FldLkClass), nullptr);
    // Writes through the typed setter and reads through the Qt property of the same name, so both
    // have to reach the same value.
    table->SetTabReadonly(true);
    EXPECT_TRUE(table->property("TabReadonly").toBool());
}

// Takes the registration down and puts it up again inside one test. The registration belongs to
// the whole run and not to this case, so the test has to leave it in place for those that follow.
TEST_F(DictModelTest, TheClassesAreFoundOnlyAfterTheStart)
{
    DictModelFinalize();
    // EXPECT is needed between the finalize and the initialize. An ASSERT that failed here would
    // leave the test before DictModelInitialize() and the later cases would find no dictionary
    // classes.
    for (const char *className : DictClassNames)
        EXPECT_EQ(VorantFindClass(Text(className)), nullptr) << className;
    DictModelInitialize();
    for (const char *className : DictClassNames) {
        const TClass found = VorantFindClass(Text(className));
        // Stopping is acceptable from here on, since the classes are registered again; the pointer
        // is used on the next line.
        ASSERT_NE(found, nullptr) << className;
        EXPECT_STREQ(found->className(), className);
    }
    // A class name typed in another case is found too.
    EXPECT_EQ(VorantFindClass(QStringLiteral("tdicttable")), &TDictTable::staticMetaObject);
    // Collects the registered classes that descend from TZBVorantObject. Each dictionary class has
    // to be among them, but other classes may be in the list as well, hence contains() and not a
    // comparison of the whole list.
    QList<TClass> persistent;
    VorantGetClasses(&persistent, &TZBVorantObject::staticMetaObject);
    for (const char *className : DictClassNames)
        EXPECT_TRUE(persistent.contains(VorantFindClass(Text(className)))) << className;
}

// The id of a field type or field kind is text that holds a number. The test covers the conversion
// of a missing lookup, of a numeric id and of one that is no number.
TEST_F(DictModelTest, LookupCodesAsNumbers)
{
    // A missing lookup does not raise but gives a default, and the two defaults differ: 0 for a
    // type and 3 for a kind.
    EXPECT_EQ(FieldTypeToOrdinal(nullptr), 0);
    EXPECT_EQ(FieldKindToOrdinal(nullptr), 3);
    // The first argument becomes the id and is what gets converted; "7" gives 7 below. The second
    // is a text that plays no part in the number.
    const auto type = Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("7"), QStringLiteral("Integer"));
    const auto kind = Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("1"), QStringLiteral("Virtual"));
    EXPECT_EQ(FieldTypeToOrdinal(type.Get()), 7);
    EXPECT_EQ(FieldKindToOrdinal(kind.Get()), 1);
    // A new field has neither lookup set, so its own methods have to give the same defaults as the
    // free functions give for null: 0 and 3.
    const auto field = VorantCreate<TDictField>(Dictionary.Connector());
    EXPECT_EQ(field->FieldTypeOrdinal(), 0);
    EXPECT_EQ(field->FieldKindOrdinal(), 3);
    // Once the references are set, the field answers with their ids, 7 and 1, in place of the
    // defaults.
    field->SetFldType(type.Get());
    field->SetFldKind(kind.Get());
    EXPECT_EQ(field->FieldTypeOrdinal(), 7);
    EXPECT_EQ(field->FieldKindOrdinal(), 1);

    // Built in memory and not stored, as the conversion needs nothing but the id. An id that is no
    // number raises instead of falling back to the default 0, so it cannot be mistaken for a
    // missing type.
    const auto bad = VorantCreate<TDictFieldType>(Dictionary.Connector());
    bad->SetId(QStringLiteral("x"));
    EXPECT_THROW(FieldTypeToOrdinal(bad.Get()), EConvertError);
    EXPECT_EQ(ErrorMessageOf([&] { FieldTypeToOrdinal(bad.Get()); }), QStringLiteral("'x' is not a valid integer value"));
}

// The plain form passes its text on unchanged, while the Fmt form puts its arguments into the
// placeholders: "Il nome %s" with "x" becomes "Il nome x".
TEST_F(DictModelTest, DictionaryErrorsCarryTheirText)
{
    EXPECT_EQ(ErrorMessageOf([] { RaiseDictionaryError(QStringLiteral("nome")); }), QStringLiteral("nome"));
    // Checks the class of the error. The line after it raises the same error again for its text,
    // since one call yields either the class or the message.
    EXPECT_THROW(RaiseDictionaryErrorFmt(QStringLiteral("Il nome %s"), {QStringLiteral("x")}), EDictionaryError);
    EXPECT_EQ(ErrorMessageOf([] { RaiseDictionaryErrorFmt(QStringLiteral("Il nome %s"), {QStringLiteral("x")}); }),
              QStringLiteral("Il nome x"));
}
