// What the dictionary classes add to the program layer's objects: time stamps, defaults of
// new objects, captions, the refreshing readers, the part accessors and the owner.

#include "DictModelFixture.h"

#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictView.h"

#include "ZBMultiLanguage.h"

namespace {

// Not zero, so a stamp taken from the clock cannot pass for the zero stamp. The fraction is
// exactly one half, which a double holds without rounding, so the tests can compare stamps with
// plain equality.
const TDateTime ClockTime(46000.5);

} // namespace

// The parts are changed and stored one by one after the table's first store, then the table is
// stored again. The stamps are checked twice: on the objects in memory, and on a copy read back
// over another connection.
TEST_F(DictModelTest, TablesFieldsAndLayoutsAreWrittenWithTheZeroStampIndexesWithTheirOwn)
{
    // Set before the first Store, so that a class which does take its stamp from the clock would
    // show 46000.5 and not some real time.
    SetZBVorantClock([] { return ClockTime; });
    auto table = Dictionary.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    table->Store();
    // Plain pointers to parts that belong to the table; they are good only while the table is held
    // and keeps these parts.
    TDictField *field = table->GetDictFields(0);
    TDictLayout *layout = table->GetDictLayouts(0);
    TDictIndex *index = table->GetDictIndexes(0);
    // One change to each part, so that the stores below have something new to write.
    field->SetFldDspFmt(QStringLiteral("0.00"));
    layout->SetLayCustomLayout(QStringLiteral("Code=2"));
    index->SetKeyUnique(true);
    field->Store();
    layout->Store();
    index->Store();
    EXPECT_EQ(field->UpdateTimeStamp().Value, 0.0);
    EXPECT_EQ(layout->UpdateTimeStamp().Value, 0.0);
    // The index is the exception: under the same clock and the same kind of store it takes
    // 46000.5, while field and layout stay at zero.
    EXPECT_EQ(index->UpdateTimeStamp().Value, ClockTime.Value);
    table->Store();
    EXPECT_EQ(table->UpdateTimeStamp().Value, 0.0);

    // A second connection makes the retrieve build new objects from what was stored, not hand back
    // the table already in memory.
    const auto fresh = Dictionary.FreshConnection();
    const auto read = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, fresh->Connector());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->UpdateTimeStamp().Value, 0.0);
    EXPECT_EQ(read->GetDictFields(0)->UpdateTimeStamp().Value, 0.0);
    EXPECT_EQ(read->GetDictLayouts(0)->UpdateTimeStamp().Value, 0.0);
    EXPECT_EQ(read->GetDictIndexes(0)->UpdateTimeStamp().Value, ClockTime.Value);
    // These values were set after the table's first store, so finding them here shows that the
    // later stores reached the file.
    EXPECT_EQ(read->GetDictFields(0)->FldDspFmt(), QStringLiteral("0.00"));
    EXPECT_TRUE(read->GetDictIndexes(0)->KeyUnique());
}

TEST_F(DictModelTest, StoredModulesProceduresViewsAndScriptsHoldTheZeroStamp)
{
    SetZBVorantClock([] { return ClockTime; });
    const auto module = Dictionary.NewModule(QStringLiteral("Sales"));
    // Only the name is given to the procedure, the view and the script, never an id. The ids used
    // for the retrieve below must therefore come from the names.
    const auto procedure = VorantCreate<TDictStoredProc>(Dictionary.Connector());
    procedure->SetSpLgName(QStringLiteral("spTotals"));
    const auto view = VorantCreate<TDictView>(Dictionary.Connector());
    view->SetViLgName(QStringLiteral("vOrders"));
    const auto script = VorantCreate<TDictScript>(Dictionary.Connector());
    script->SetScLgName(QStringLiteral("scSeed"));
    // The list holds plain pointers. The four references above own the objects and must outlive
    // both loops.
    const QList<TZBVorantObject *> objects = {module.Get(), procedure.Get(), view.Get(), script.Get()};
    // Round 0 stores new objects, round 1 stores the same objects again with another description.
    // A first store and a later one must both leave the stamp at zero.
    for (int round = 0; round < 2; ++round) {
        for (TZBVorantObject *object : objects) {
            object->SetDescription(QStringLiteral("Round %1").arg(round));
            object->Store();
            // The class name goes into the failure message, because the loop runs the same line
            // for four classes.
            EXPECT_EQ(object->UpdateTimeStamp().Value, 0.0) << object->ClassName().toStdString();
        }
    }
    EXPECT_EQ(procedure->Id(), QStringLiteral("spTotals"));
    EXPECT_EQ(script->Id(), QStringLiteral("scSeed"));
    const auto fresh = Dictionary.FreshConnection();
    for (TZBVorantObject *object : objects) {
        // The loop knows the class only at run time, so it retrieves by the object's class and its
        // id. Adopt hands the returned object to a reference, which then looks after it.
        const auto read = TVorantRef<TVorantObject>::Adopt(
            TVorantObject::Retrieve(object->ClassType(), object->Id(), false, false, fresh->Connector()));
        // An assertion that ends the test, since the lines below use the object that was read.
        ASSERT_TRUE(read) << object->ClassName().toStdString();
        EXPECT_EQ(qobject_cast<TZBVorantObject *>(read.Get())->UpdateTimeStamp().Value, 0.0);
        // The text of the second round, so the second store replaced what the first had written.
        EXPECT_EQ(qobject_cast<TZBVorantObject *>(read.Get())->GetDescription(), QStringLiteral("Round 1"));
    }
}

TEST_F(DictModelTest, NewRelationsAndModulesHaveTheirDefaults)
{
    // Nothing is set or stored in this test: the values come from creation alone.
    const auto relation = VorantCreate<TDictRelation>(Dictionary.Connector());
    EXPECT_EQ(relation->RelUpdMode(), QStringLiteral("B"));
    EXPECT_EQ(relation->RelDelMode(), QStringLiteral("C"));
    EXPECT_FALSE(relation->RelActive());
    const auto module = VorantCreate<TDictModule>(Dictionary.Connector());
    // The doubled backslashes are C++ escapes. The text itself has seven characters, with one
    // backslash before src and one after it.
    EXPECT_EQ(module->SourcePath(), QStringLiteral("..\\src\\"));
    // Qt counts a null string and an empty one as equal, so either would pass here.
    EXPECT_EQ(module->RepositoryPath(), QString());
    EXPECT_EQ(module->ChildUnitPrefix(), QStringLiteral("M"));
}

TEST_F(DictModelTest, EachClassCaptionsItsObjects)
{
    const auto table = Dictionary.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    // Table captions join name and description with a bar.
    EXPECT_EQ(table->Caption(), QStringLiteral("TCustomer|Customers"));
    EXPECT_EQ(table->GetDictFields(0)->Caption(), QStringLiteral("Code|Codice"));
    EXPECT_EQ(table->GetDictIndexes(0)->Caption(), QStringLiteral("IX_CUSTOMER"));
    EXPECT_EQ(table->GetDictRelations(0)->Caption(), QStringLiteral("FK_CUSTOMER"));
    // The description is set first, as it makes up the part of the trigger's caption after the
    // bar.
    table->GetDictTriggers(0)->SetDescription(QStringLiteral("Stamp"));
    EXPECT_EQ(table->GetDictTriggers(0)->Caption(), QStringLiteral("TR_CUSTOMER|Stamp"));
    // A layout does not join its texts: it shows Standard until it has a description, and then the
    // description alone, with no bar.
    EXPECT_EQ(table->GetDictLayouts(0)->Caption(), QStringLiteral("Standard"));
    table->GetDictLayouts(0)->SetDescription(QStringLiteral("Elenco"));
    EXPECT_EQ(table->GetDictLayouts(0)->Caption(), QStringLiteral("Elenco"));

    // With an empty description the caption falls back to the code, so a look-up never shows as a
    // blank entry here; with one, as in the next pair, the code is left out.
    const auto noCaption = Dictionary.StoredLookup<TDictScriptType>(QStringLiteral("BCD"), QString());
    EXPECT_EQ(noCaption->Caption(), QStringLiteral("BCD"));
    const auto captioned = Dictionary.StoredLookup<TDictScriptType>(QStringLiteral("ACD"), QStringLiteral("Dopo"));
    EXPECT_EQ(captioned->Caption(), QStringLiteral("Dopo"));

    const auto module = Dictionary.NewModule(QStringLiteral("Sales"));
    EXPECT_EQ(module->Caption(), QStringLiteral("Sales"));
    // The member is not added to the module: its caption needs only its own two texts. Description
    // carries the class name and Id the object's id, joined by a space.
    auto member = VorantCreate<TDictObjectIdentifier>(Dictionary.Connector());
    member->SetDescription(QStringLiteral("TDictTable"));
    member->SetId(QStringLiteral("TCustomer"));
    EXPECT_EQ(member->Caption(), QStringLiteral("TDictTable TCustomer"));

    const auto view = VorantCreate<TDictView>(Dictionary.Connector());
    view->SetViLgName(QStringLiteral("vOrders"));
    view->SetDescription(QStringLiteral("Ordini"));
    EXPECT_EQ(view->Caption(), QStringLiteral("vOrders|Ordini"));
}

TEST_F(DictModelTest, ALooseFieldHasNoTableAndNumberOne)
{
    const auto field = VorantCreate<TDictField>(Dictionary.Connector());
    EXPECT_EQ(field->OwnerTable(), nullptr);
    // A number without a table is 1, not 0, the same as for a first field. The number alone cannot
    // tell a loose field; OwnerTable can.
    EXPECT_EQ(field->FldNumFld(), 1);
    EXPECT_EQ(field->FldLgTab(), QString());
    // This read goes through Qt's property system, so it also fails if the property is renamed or
    // no longer declared.
    EXPECT_EQ(field->property("FldNumFld").toInt(), 1);
    // The temporary reference lives to the end of the full expression, so the object is still
    // there when OwnerTable is called.
    EXPECT_EQ(VorantCreate<TDictIndex>(Dictionary.Connector())->OwnerTable(), nullptr);
    EXPECT_EQ(VorantCreate<TDictRelation>(Dictionary.Connector())->OwnerTable(), nullptr);
    EXPECT_EQ(VorantCreate<TDictTrigger>(Dictionary.Connector())->OwnerTable(), nullptr);
    const auto layout = VorantCreate<TDictLayout>(Dictionary.Connector());
    EXPECT_EQ(layout->OwnerTable(), nullptr);
    EXPECT_EQ(layout->LayLgTab(), QString());
}

// Positions are followed through add, insert and replace. Indexes count from 0 and FldNumFld from
// 1, so a field at index n reads n + 1.
TEST_F(DictModelTest, PartsReadTheirTableAndFieldsTheirPosition)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    TDictField *first = Dictionary.AddField(table.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
    auto second = VorantCreate<TDictField>(Dictionary.Connector());
    second->SetFldLgName(QStringLiteral("Name"));
    // The second field goes to index 1, which is what the add returns, and reads as number 2
    // below.
    EXPECT_EQ(table->AddDictField(second.Get()), 1);
    // Once the table has the field, the reference must let go of it, or both would hold it as
    // their own. The plain pointer returned serves for the checks that follow.
    TDictField *added = second.Detach();
    // The add read the position at once.
    EXPECT_EQ(added->_FldNumFld->Value(), 2);
    EXPECT_EQ(added->OwnerTable(), table.Get());
    EXPECT_EQ(added->FldLgTab(), QStringLiteral("TCustomer"));
    table->Store();
    // The store gives a clean start. The reads of number and table name that follow refresh
    // values, and the second check shows that this does not mark the table as changed.
    EXPECT_FALSE(table->IsChanged());
    EXPECT_EQ(added->FldNumFld(), 2);
    EXPECT_EQ(added->FldLgTab(), QStringLiteral("TCustomer"));
    EXPECT_FALSE(table->IsChanged());

    auto inserted = VorantCreate<TDictField>(Dictionary.Connector());
    inserted->SetFldLgName(QStringLiteral("Id"));
    // Inserting at 0 moves the others up: Code goes from index 0 to 1 and reads 2, Name goes from
    // 1 to 2 and reads 3.
    table->InsertDictField(0, inserted.Get());
    TDictField *insertedField = inserted.Detach();
    EXPECT_EQ(table->IndexOfDictField(insertedField), 0);
    EXPECT_EQ(table->IndexOfDictField(first), 1);
    EXPECT_EQ(first->FldNumFld(), 2);
    EXPECT_EQ(added->FldNumFld(), 3);

    auto replacement = VorantCreate<TDictField>(Dictionary.Connector());
    replacement->SetFldLgName(QStringLiteral("Key"));
    // This replaces and does not insert, so the count stays at 3. The pointer to the replaced
    // field is not used again after this.
    table->SetDictFields(0, replacement.Get());
    TDictField *replacing = replacement.Detach();
    EXPECT_EQ(table->GetDictFields(0), replacing);
    EXPECT_EQ(table->DictFieldCount(), 3);

    const auto foreignTable = Dictionary.NewTable(QStringLiteral("TOrder"), QStringLiteral("Orders"));
    // Same name and description as the table's own Code field, which still sits at index 1. The -1
    // below therefore shows that fields are looked up by identity, not by name.
    TDictField *foreign = Dictionary.AddField(foreignTable.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
    EXPECT_EQ(table->IndexOfDictField(foreign), -1);

    // With three fields the valid indexes are 0 to 2. The message is compared as a whole, in
    // Italian and with the refused index in brackets.
    EXPECT_EQ(ErrorMessageOf([&] { table->GetDictFields(7); }), QStringLiteral("Indice fuori dai limiti (7)"));

    TDictIndex *index = Dictionary.AddIndex(table.Get(), QStringLiteral("IX"), QStringLiteral("CODE"));
    TDictRelation *relation = Dictionary.AddRelation(table.Get(), QStringLiteral("FK"), QStringLiteral("ORDERS"));
    TDictTrigger *trigger = Dictionary.AddTrigger(table.Get(), QStringLiteral("TR"), QString());
    TDictLayout *layout = Dictionary.AddLayout(table.Get(), QStringLiteral("L"), QString());
    EXPECT_EQ(index->OwnerTable(), table.Get());
    EXPECT_EQ(index->KeyLgTab(), QStringLiteral("TCustomer"));
    EXPECT_EQ(relation->RelLgTab(), QStringLiteral("TCustomer"));
    EXPECT_EQ(trigger->TrgLgTab(), QStringLiteral("TCustomer"));
    EXPECT_EQ(layout->LayLgTab(), QStringLiteral("TCustomer"));
    // Each kind of part has its own count; the three fields do not add to these.
    EXPECT_EQ(table->DictIndexeCount(), 1);
    EXPECT_EQ(table->DictRelationCount(), 1);
    EXPECT_EQ(table->DictTriggerCount(), 1);
    EXPECT_EQ(table->DictLayoutCount(), 1);
}

TEST_F(DictModelTest, TypeAndKindCaptionsAreReadFromTheirLookups)
{
    // Made before the look-ups exist, the field starts without type and kind.
    const auto field = VorantCreate<TDictField>(Dictionary.Connector());
    const auto type = Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("1"), QStringLiteral("Stringa"));
    const auto kind = Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("0"), QStringLiteral("Lettura/scrittura"));
    // A field without type and kind answers with empty texts, not with an error.
    EXPECT_EQ(field->DesType(), QString());
    EXPECT_EQ(field->DesKind(), QString());
    field->SetFldType(type.Get());
    field->SetFldKind(kind.Get());
    EXPECT_EQ(field->DesType(), QStringLiteral("Stringa"));
    EXPECT_EQ(field->property("DesKind").toString(), QStringLiteral("Lettura/scrittura"));
    // Only the look-up changes; the field is not given its type again. The new text must therefore
    // be fetched at each read and not kept from SetFldType.
    type->SetDescription(QStringLiteral("Testo"));
    EXPECT_EQ(field->DesType(), QStringLiteral("Testo"));
    // The getter ran on the line before, so this shows that the attribute holds the refreshed text
    // as well.
    EXPECT_EQ(field->_DesType->Value(), QStringLiteral("Testo"));
}

TEST_F(DictModelTest, TranslatedDescriptionFollowsTheInterfaceLanguage)
{
    const auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Clienti"));
    table->SetDescription2(QStringLiteral("Customers"));
    const auto field = VorantCreate<TDictField>(Dictionary.Connector());
    field->SetDescription(QStringLiteral("Codice"));
    field->SetDescription2(QStringLiteral("Code"));
    // The language is one setting shared by all objects. Nothing is written to table or field
    // between the checks, so only the setting decides which description comes back.
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(table->TranslatedDescription(), QStringLiteral("Clienti"));
    EXPECT_EQ(field->TranslatedDescription(), QStringLiteral("Codice"));
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(table->TranslatedDescription(), QStringLiteral("Customers"));
    EXPECT_EQ(field->TranslatedDescription(), QStringLiteral("Code"));
    // There are two descriptions for more than two languages: German gets the second one, just as
    // English does.
    SetCurrentLanguage(mlGerman);
    EXPECT_EQ(field->TranslatedDescription(), QStringLiteral("Code"));
}

TEST_F(DictModelTest, TableNamesAreTrimmedIdsAndTheSameNameChangesNothing)
{
    const auto table = VorantCreate<TDictTable>(Dictionary.Connector());
    table->SetTabLgName(QStringLiteral("  TCustomer "));
    EXPECT_EQ(table->TabLgName(), QStringLiteral("TCustomer"));
    EXPECT_EQ(table->Id(), QStringLiteral("TCustomer"));
    table->SetDescription(QStringLiteral("Customers"));
    // The store clears the changed mark, so the check after the next SetTabLgName speaks of that
    // call alone.
    table->Store();
    // Trimmed, this is the name the table already has, so the writer must find it equal and leave
    // the object unchanged.
    table->SetTabLgName(QStringLiteral("TCustomer  "));
    EXPECT_FALSE(table->IsChanged());
    EXPECT_EQ(table->property("TabLgName").toString(), QStringLiteral("TCustomer"));
}
