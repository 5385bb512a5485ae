// Automatic triggers: where template files are found and how long they are kept, the three
// texts built from small templates, and the trigger type written on a trigger of a table.

#include "DictModelFixture.h"

#include "DictTriggerTemplates.h"

#include "AppInfo.h"
#include "Exceptions.h"
#include "TestSupport.h"
#include "ZBDbLib.h"

#include <QDir>

namespace {

// Checks how trigger texts come from template files and how a trigger type fills in a trigger. The
// tests write small templates whose placeholders show which value was put where, then call the
// file look-up, the three builders, or SetTrgAuto, which yields the builders' text for the four
// database kinds listed here. Template texts are kept between calls and settings live in
// PvxGlobals, so both are shared beyond one table or trigger. For that reason the fixture clears
// the kept texts before and after each test.
constexpr std::array<TSQLType, 4> BodyKinds = {TSQLFirebird, TSQLMsSQL, TSQLOracle, TSQLDb2};

// Sets up in the constructor, which runs after that of the base class, so Dictionary is already
// there when its root and look-ups are used.
class DictTriggerTemplatesTest : public DictModelTest
{
protected:
    DictTriggerTemplatesTest()
    {
        // Program templates are looked for in "../Templates/" from the program folder. The
        // override therefore points one level below the test folder's root, and bin is created so
        // that the path through it resolves.
        QDir().mkpath(Program.File(QStringLiteral("bin")));
        SetProgramFolderOverride(Program.File(QStringLiteral("bin")));
        // The same root under which DictionaryTemplate writes its files.
        PvxGlobals().DictionaryFolder = Dictionary.Root();
        // This prefix goes in after the T of a class name, so TCustomer appears as 'THVCustomer'
        // in the generated texts.
        PvxGlobals().CHILDPREFIX = QStringLiteral("HV");
        // Texts kept from an earlier test would otherwise be answered instead of the files written
        // by this one.
        ClearTriggerTemplates();
        Types28 = Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("28"), QStringLiteral("Reference"));
        // The returned references are dropped: type 1 and kind 0 just have to be in the
        // dictionary, as a new field starts with them.
        Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("1"), QStringLiteral("Character"));
        Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("0"), QStringLiteral("Read/write"));
    }
    // The body runs before the members are destroyed, so the kept texts and the folder override
    // are dealt with while Program still exists.
    ~DictTriggerTemplatesTest() override
    {
        ClearTriggerTemplates();
        SetProgramFolderOverride(QString());
    }

    // A template next to the program ("../Templates/" from its folder).
    void ProgramTemplate(const QString &fileName, const QString &text)
    {
        Program.Write(QStringLiteral("Templates/") + fileName, text.toUtf8());
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. The file is closed
    // when the function ends, which flushes the text before a look-up reads it.
    void DictionaryTemplate(const QString &fileName, const QString &text)
    {
        const QString path = Dictionary.Root() + QStringLiteral("Templates/");
        QDir().mkpath(path);
        QFile file(path + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // The templates of all three triggers for the kind, next to the program; the kind's name
    // opens each outer text, so that every kind's body differs.
    void AllTemplates(TSQLType kind)
    {
        const QString name = SQLTypeEnumName(kind);
        // <BODY> is followed directly by END, because each field block brings its own line end.
        ProgramTemplate(name + QStringLiteral("_AutoClassFields_Template.txt"),
                        name + QStringLiteral(" ACF <Position>\r\n<BODY>END\r\n"));
        ProgramTemplate(name + QStringLiteral("_AutoClassField.txt"),
                        QStringLiteral("SET <FIELD_ID>,<FIELD_CLASS>=<FIELD_CLASS_DEFAULTVALUE>;\r\n"));
        // Holds <POSITION> twice on purpose: the first one is replaced, the last stays in the
        // result, and the expected texts include it.
        ProgramTemplate(name + QStringLiteral("_ServerSideAudit_Template.txt"),
                        name + QStringLiteral(" SSA <POSITION>|<CREATIONAUDIT_BODY>|<LASTUPDATEAUDIT_BODY>|<POSITION>\r\n"));
        // Creation and last update use the same text, so the value of <OPERATION> and the column
        // names show which part was built.
        ProgramTemplate(name + QStringLiteral("_ServerSideAudit_creation.txt"),
                        QStringLiteral("<OPERATION>:<TIMESTAMP_FIELD>,<USERID_FIELD>"));
        ProgramTemplate(name + QStringLiteral("_ServerSideAudit_lastUpdate.txt"),
                        QStringLiteral("<OPERATION>:<TIMESTAMP_FIELD>,<USERID_FIELD>"));
        // Insert prints the id column, update the class column and delete neither, so a body put
        // in the wrong place would be seen.
        ProgramTemplate(name + QStringLiteral("_AutoContainers_Template.txt"),
                        name + QStringLiteral(" AMC|<BODY_AFTERINSERT>|<BODY_AFTERUPDATE>|<BODY_AFTERDELETE>\r\n"));
        ProgramTemplate(name + QStringLiteral("_AutoContainer_insert.txt"),
                        QStringLiteral("I <OWNER_TABLE>.<OWNER_CONTAINER> <FIELD_ID>"));
        ProgramTemplate(name + QStringLiteral("_AutoContainer_update.txt"),
                        QStringLiteral("U <OWNER_TABLE>.<OWNER_CONTAINER> <FIELD_CLASS>"));
        ProgramTemplate(name + QStringLiteral("_AutoContainer_delete.txt"), QStringLiteral("D <OWNER_TABLE>"));
    }
    void AllKindsTemplates()
    {
        for (const TSQLType kind : BodyKinds)
            AllTemplates(kind);
    }

    // The required flag matters to the builders: an optional reference gets an AutoClass block and
    // a required one does not.
    TDictField *AddReference(TDictTable *table, const QString &name, const QString &className, bool required)
    {
        TDictField *field = Dictionary.AddField(table, name, name);
        field->SetFldType(Types28.Get());
        field->SetFldLkClass(className);
        field->SetFldRqd(required);
        return field;
    }
    // ORDERS with the optional stored references CUSTOMER and AGENT and the required SUPPLIER.
    TVorantRef<TDictTable> Orders()
    {
        // The classes are stored before the references name them; the container texts later need
        // their table names, such as CUSTOMER.
        for (const char *name : {"TCustomer", "TAgent", "TSupplier"})
            Dictionary.NewTable(QString::fromLatin1(name), QStringLiteral("x"))->Store();
        // Returned without being stored, which is enough because the builders work on the object
        // in memory.
        auto table = Dictionary.NewTable(QStringLiteral("TOrders"), QStringLiteral("Orders"));
        AddReference(table.Get(), QStringLiteral("Customer"), QStringLiteral("TCustomer"), false);
        AddReference(table.Get(), QStringLiteral("Agent"), QStringLiteral("TAgent"), false);
        AddReference(table.Get(), QStringLiteral("Supplier"), QStringLiteral("TSupplier"), true);
        return table;
    }
    // Gives each database kind a text of its own, so a test can tell a kept body from a rebuilt
    // one and from that of another kind.
    TDictTrigger *NewTrigger(TDictTable *table)
    {
        TDictTrigger *trigger = Dictionary.AddTrigger(table, QStringLiteral("TR_HAND"), QStringLiteral("HAND IB"));
        trigger->SetTrgMsSql(QStringLiteral("HAND MSSQL"));
        trigger->SetTrgOracle(QStringLiteral("HAND ORACLE"));
        trigger->SetTrgDb2(QStringLiteral("HAND DB2"));
        return trigger;
    }
    // The id decides what SetTrgAuto generates and is also the ending of the trigger's new name;
    // the caption serves as description when the trigger has none.
    TVorantRef<TDictTriggerType> TriggerType(const QString &id, const QString &caption)
    {
        return Dictionary.StoredLookup<TDictTriggerType>(id, caption);
    }
    // Sets the column names but not AddTriggersForAudit, which the tests switch themselves where
    // it matters.
    void SetAuditSettings()
    {
        PvxGlobals().AuditCreationTimeStampField = QStringLiteral("CREATED_AT");
        PvxGlobals().AuditCreationUserIdField = QStringLiteral("CREATED_BY");
        PvxGlobals().AuditLastUpdateTimeStampField = QStringLiteral("UPDATED_AT");
        PvxGlobals().AuditLastUpdateUserIdField = QStringLiteral("UPDATED_BY");
    }

    TTestFolder Program;
    TVorantRef<TDictFieldType> Types28;
};

// The outer AutoClass template for Firebird, the file that most look-up tests ask for.
const QString AcfFile = QStringLiteral("TSQLFirebird_AutoClassFields_Template.txt");

} // namespace

// ---------------------------------------------------------------------------------------
// Template files

TEST_F(DictTriggerTemplatesTest, TheDictionaryTemplateWinsOverTheProgramOne)
{
    ProgramTemplate(AcfFile, QStringLiteral("program"));
    DictionaryTemplate(AcfFile, QStringLiteral("dictionary"));
    // A text without a line end at its close gets one when read, so "dictionary" comes back as
    // "dictionary\r\n".
    EXPECT_EQ(FindTemplateFile(AcfFile, true), QStringLiteral("dictionary\r\n"));
}

TEST_F(DictTriggerTemplatesTest, OnlyTheProgramTemplateIsRead)
{
    // With no file in the dictionary's folder the look-up falls back to the program's, even when
    // asked to raise.
    ProgramTemplate(AcfFile, QStringLiteral("program"));
    EXPECT_EQ(FindTemplateFile(AcfFile, true), QStringLiteral("program\r\n"));
}

TEST_F(DictTriggerTemplatesTest, ANameDiffersInCaseOnlyFromTheFile)
{
    // On a file system that minds case, opening the file by the requested name would miss this
    // one, so the look-up has to compare names itself.
    DictionaryTemplate(QStringLiteral("tsqlfirebird_autoclassfields_template.TXT"), QStringLiteral("lower"));
    EXPECT_EQ(FindTemplateFile(AcfFile, false), QStringLiteral("lower\r\n"));
}

TEST_F(DictTriggerTemplatesTest, AMissingTemplateRaisesOnlyWhenAsked)
{
    SetCurrentLanguage(mlEnglish);
    // When both places lack the file, the message names the path next to the program and not the
    // one in the dictionary.
    const QString expected = QStringLiteral("File \"") + ProgramFolder() + QStringLiteral("../Templates/") + AcfFile
                             + QStringLiteral("\" not found");
    EXPECT_EQ(MessageOf<EInOutError>([&] { FindTemplateFile(AcfFile, true); }), expected);
    // Without the raise flag a missing file simply gives an empty text.
    EXPECT_EQ(FindTemplateFile(AcfFile, false), QString());
    // A builder asked to raise reports the outer template first.
    EXPECT_EQ(MessageOf<EInOutError>([&] {
                  const auto table = Orders();
                  AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 0, true);
              }),
              expected);
}

TEST_F(DictTriggerTemplatesTest, ATemplateIsKeptUntilClearedAndAnEmptyOneIsTriedAgain)
{
    AllTemplates(TSQLFirebird);
    const auto table = Orders();
    const QString first = AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 0, false);
    ASSERT_FALSE(first.isEmpty());
    // The file changes on disk, but the kept text is still used, so the next result equals the
    // first.
    ProgramTemplate(AcfFile, QStringLiteral("CHANGED <BODY>"));
    EXPECT_EQ(AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 0, false), first);
    ClearTriggerTemplates();
    // "CHANGED SET" shows the new outer text with the first field block put in place of <BODY>.
    EXPECT_TRUE(AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 0, false).startsWith(QStringLiteral("CHANGED SET")));

    // Empty, then filled: read again at the next request.
    const QString msFile = QStringLiteral("TSQLMsSQL_AutoClassFields_Template.txt");
    ProgramTemplate(msFile, QString());
    ProgramTemplate(QStringLiteral("TSQLMsSQL_AutoClassField.txt"), QStringLiteral("<FIELD_ID>"));
    // The outer template is empty, so nothing is built although the field template has content.
    EXPECT_EQ(AutoClassFieldsTriggerText(TSQLMsSQL, table.Get(), 0, false), QString());
    ProgramTemplate(msFile, QStringLiteral("MS <BODY>"));
    // The field template is read as "<FIELD_ID>\r\n", so the two references give
    // "CUSTOMERID\r\nAGENTID\r\n". The outer text adds a line end of its own after <BODY>, hence
    // the empty line at the close. No clearing was needed, as an empty text does not count as
    // kept.
    EXPECT_EQ(AutoClassFieldsTriggerText(TSQLMsSQL, table.Get(), 0, false),
              QStringLiteral("MS CUSTOMERID\r\nAGENTID\r\n\r\n"));
}

// ---------------------------------------------------------------------------------------
// Texts

TEST_F(DictTriggerTemplatesTest, AutoClassFieldsHaveABlockPerOptionalStoredReference)
{
    AllTemplates(TSQLFirebird);
    const auto table = Orders();
    // Position 3 becomes the words "position 3". Customer gives the columns CUSTOMERID and
    // CUSTOMERCLASS and the default 'THVCustomer'. Supplier is required and has no block.
    EXPECT_EQ(AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 3, false),
              QStringLiteral("TSQLFirebird ACF position 3\r\n"
                             "SET CUSTOMERID,CUSTOMERCLASS='THVCustomer';\r\n"
                             "SET AGENTID,AGENTCLASS='THVAgent';\r\n"
                             "END\r\n"));
    // Position 0 puts nothing in the placeholder's place, which leaves the blank before it at the
    // end of the line.
    EXPECT_EQ(AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 0, false),
              QStringLiteral("TSQLFirebird ACF \r\n"
                             "SET CUSTOMERID,CUSTOMERCLASS='THVCustomer';\r\n"
                             "SET AGENTID,AGENTCLASS='THVAgent';\r\n"
                             "END\r\n"));
    EXPECT_TRUE(HasOptionalStoredReference(table.Get()));
}

TEST_F(DictTriggerTemplatesTest, OnlyRequiredReferencesGiveNoAutoClassText)
{
    // The templates exist, so an empty result can come only from the fields and not from missing
    // files.
    AllTemplates(TSQLFirebird);
    Dictionary.NewTable(QStringLiteral("TSupplier"), QStringLiteral("x"))->Store();
    auto table = Dictionary.NewTable(QStringLiteral("TOrders"), QStringLiteral("Orders"));
    AddReference(table.Get(), QStringLiteral("Supplier"), QStringLiteral("TSupplier"), true);
    // Asked to raise, the builder still answers an empty text: having no optional reference is not
    // an error.
    EXPECT_EQ(AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), 0, true), QString());
    EXPECT_FALSE(HasOptionalStoredReference(table.Get()));
}

TEST_F(DictTriggerTemplatesTest, AnAuditPartIsEmptyWhenAColumnIsUnset)
{
    AllTemplates(TSQLFirebird);
    // The creation part needs both its columns. The user column is empty, so the whole part falls
    // away although CREATED_AT is given, and "||" remains. The part that is filled ends with the
    // line end added on reading.
    EXPECT_EQ(ServerSideAuditTriggerText(TSQLFirebird, 2, false, QStringLiteral("CREATED_AT"), QString(),
                                         QStringLiteral("UPDATED_AT"), QStringLiteral("UPDATED_BY")),
              QStringLiteral("TSQLFirebird SSA position 2||Updating OR Inserting:UPDATED_AT,UPDATED_BY\r\n|<POSITION>\r\n"));
    // The other way round: creation is filled under the word "Inserting" and the last-update part
    // is empty. Position 0 leaves a blank before the first bar.
    EXPECT_EQ(ServerSideAuditTriggerText(TSQLFirebird, 0, false, QStringLiteral("C_AT"), QStringLiteral("C_BY"),
                                         QString(), QString()),
              QStringLiteral("TSQLFirebird SSA |Inserting:C_AT,C_BY\r\n||<POSITION>\r\n"));
    // Produced even with both parts empty; nothing without templates.
    EXPECT_EQ(ServerSideAuditTriggerText(TSQLFirebird, 0, false, {}, {}, {}, {}),
              QStringLiteral("TSQLFirebird SSA |||<POSITION>\r\n"));
    // Templates were written for Firebird alone, so Oracle gives an empty text and, without the
    // raise flag, no error.
    EXPECT_EQ(ServerSideAuditTriggerText(TSQLOracle, 0, false, {}, {}, {}, {}), QString());
}

TEST_F(DictTriggerTemplatesTest, AutoContainersHaveThreeBodies)
{
    AllTemplates(TSQLFirebird);
    auto table = Orders();
    // The references have no container yet, so there is no master and no text, even with the raise
    // flag set.
    EXPECT_EQ(AutoContainersTriggerText(TSQLFirebird, table.Get(), 0, true), QString());
    EXPECT_FALSE(HasMasterReference(table.Get()));
    // A container name turns the Customer reference into one to a master. Agent and Supplier stay
    // without, so each body has a single block.
    table->GetDictFields(0)->SetFldContainer(QStringLiteral("Orders"));
    EXPECT_TRUE(HasMasterReference(table.Get()));
    // The owner's table is written as CUSTOMER, while the container keeps its spelling "Orders".
    // Each body ends with a line end of its own; after the delete body that of the outer template
    // follows, which gives two in a row.
    EXPECT_EQ(AutoContainersTriggerText(TSQLFirebird, table.Get(), 0, true),
              QStringLiteral("TSQLFirebird AMC|I CUSTOMER.Orders CUSTOMERID\r\n|U CUSTOMER.Orders CUSTOMERCLASS\r\n"
                             "|D CUSTOMER\r\n\r\n"));
}

TEST_F(DictTriggerTemplatesTest, AuditFieldsFollowTheSettings)
{
    SetAuditSettings();
    auto table = Dictionary.NewTable(QStringLiteral("TOrders"), QStringLiteral("Orders"));
    // Mixed case on purpose: the names have to match the settings CREATED_AT and CREATED_BY
    // without regard to case.
    Dictionary.AddField(table.Get(), QStringLiteral("Created_At"), QStringLiteral("x"));
    Dictionary.AddField(table.Get(), QStringLiteral("Created_By"), QStringLiteral("x"));
    // Creation columns count only while AddTriggersForAudit is on, so the same table changes its
    // answer with the setting.
    EXPECT_FALSE(HasAuditFields(table.Get()));
    PvxGlobals().AddTriggersForAudit = true;
    EXPECT_TRUE(HasAuditFields(table.Get()));
    // The last-update columns count whatever the setting says.
    PvxGlobals().AddTriggersForAudit = false;
    auto other = Dictionary.NewTable(QStringLiteral("TLines"), QStringLiteral("Lines"));
    Dictionary.AddField(other.Get(), QStringLiteral("updated_at"), QStringLiteral("x"));
    Dictionary.AddField(other.Get(), QStringLiteral("updated_by"), QStringLiteral("x"));
    EXPECT_TRUE(HasAuditFields(other.Get()));
}

// ---------------------------------------------------------------------------------------
// The trigger type written on a trigger

TEST_F(DictTriggerTemplatesTest, AutoClassTypeNamesTheTriggerAndFillsFourBodies)
{
    AllKindsTemplates();
    auto table = Orders();
    TDictTrigger *trigger = NewTrigger(table.Get());
    // Set before the type, because the texts are generated inside SetTrgAuto with the position the
    // trigger has at that moment.
    trigger->SetPosition(1);
    const auto type = TriggerType(QStringLiteral("ACF"), QStringLiteral("AutoClass fields"));
    trigger->SetTrgAuto(type.Get());
    EXPECT_EQ(trigger->TrgAuto(), type.Get());
    // The new name is the table's physical name, an underscore and the type's id; it replaces
    // TR_HAND.
    EXPECT_EQ(trigger->TrgName(), QStringLiteral("ORDERS_ACF"));
    // The trigger had no description, so the caption of the type was taken.
    EXPECT_EQ(trigger->GetDescription(), QStringLiteral("AutoClass fields"));
    QStringList bodies;
    for (const TSQLType kind : BodyKinds) {
        EXPECT_EQ(trigger->GetTrgSql(kind), AutoClassFieldsTriggerText(kind, table.Get(), 1, false));
        bodies << trigger->GetTrgSql(kind);
    }
    // Each outer template starts with the name of its kind, so four different texts remaining show
    // that no kind received another's.
    bodies.removeDuplicates();
    EXPECT_EQ(bodies.size(), 4);
    EXPECT_TRUE(trigger->TrgIb().startsWith(QStringLiteral("TSQLFirebird ACF position 1")));
    // NexusDB is not among the four kinds with a body and answers an empty text.
    EXPECT_EQ(trigger->GetTrgSql(TSQLNexusDB), QString());
    // A description of its own is kept.
    trigger->SetDescription(QStringLiteral("Mine"));
    // Writing the same type again runs the whole step once more, but a description that is already
    // there is not replaced.
    trigger->SetTrgAuto(type.Get());
    EXPECT_EQ(trigger->GetDescription(), QStringLiteral("Mine"));
}

TEST_F(DictTriggerTemplatesTest, GenericTypeLeavesNameAndBodies)
{
    // Templates are present for the four kinds, so the unchanged bodies are due to the type and
    // not to missing files.
    AllKindsTemplates();
    auto table = Orders();
    TDictTrigger *trigger = NewTrigger(table.Get());
    trigger->SetTrgAuto(TriggerType(QStringLiteral("GEN"), QStringLiteral("Generic")).Get());
    EXPECT_EQ(trigger->TrgName(), QStringLiteral("TR_HAND"));
    EXPECT_EQ(trigger->TrgIb(), QStringLiteral("HAND IB"));
    EXPECT_EQ(trigger->TrgDb2(), QStringLiteral("HAND DB2"));
    EXPECT_EQ(trigger->GetDescription(), QStringLiteral("Generic"));
}

TEST_F(DictTriggerTemplatesTest, ANameUsedByATableIsRefusedAfterTheTypeIsStored)
{
    AllKindsTemplates();
    Dictionary.NewTable(QStringLiteral("TOrders_ACF"), QStringLiteral("x"))->Store();
    auto table = Orders();
    // Spelled like the class, so that the derived name "TOrders_ACF" is exactly the class name of
    // the table stored above.
    table->SetTabPhName(QStringLiteral("TOrders"));
    TDictTrigger *trigger = NewTrigger(table.Get());
    const auto type = TriggerType(QStringLiteral("ACF"), QStringLiteral("AutoClass fields"));
    SetCurrentLanguage(mlEnglish);
    // SetTrgAuto stores the type first and then checks the new name, raising before it touches
    // name or bodies. A caller that catches the error is left with a trigger of the new type and
    // the old texts.
    EXPECT_EQ(MessageOf<EVorantError>([&] { trigger->SetTrgAuto(type.Get()); }),
              QStringLiteral("Name TOrders_ACF already used by another table."));
    EXPECT_EQ(trigger->TrgAuto(), type.Get());
    EXPECT_EQ(trigger->TrgName(), QStringLiteral("TR_HAND"));
    EXPECT_EQ(trigger->TrgIb(), QStringLiteral("HAND IB"));
    EXPECT_EQ(trigger->TrgMsSql(), QStringLiteral("HAND MSSQL"));
}

TEST_F(DictTriggerTemplatesTest, MissingTemplatesKeepTheBodiesOfTheirKinds)
{
    SetAuditSettings();
    auto table = Dictionary.NewTable(QStringLiteral("TOrders"), QStringLiteral("Orders"));
    Dictionary.AddField(table.Get(), QStringLiteral("Updated_At"), QStringLiteral("x"));
    Dictionary.AddField(table.Get(), QStringLiteral("Updated_By"), QStringLiteral("x"));
    TDictTrigger *trigger = NewTrigger(table.Get());
    const auto type = TriggerType(QStringLiteral("SSA"), QStringLiteral("ServerSide audit"));
    trigger->SetTrgAuto(type.Get());
    // The name changes even when no template is found and none of the bodies could be built.
    EXPECT_EQ(trigger->TrgName(), QStringLiteral("ORDERS_SSA"));
    EXPECT_EQ(trigger->TrgIb(), QStringLiteral("HAND IB"));
    EXPECT_EQ(trigger->TrgMsSql(), QStringLiteral("HAND MSSQL"));
    EXPECT_EQ(trigger->TrgOracle(), QStringLiteral("HAND ORACLE"));
    EXPECT_EQ(trigger->TrgDb2(), QStringLiteral("HAND DB2"));

    // A kind whose templates exist is rebuilt; the others keep theirs.
    AllTemplates(TSQLOracle);
    // Writing the same type again picks up the new files without clearing, since a template that
    // was missing is looked for again.
    trigger->SetTrgAuto(type.Get());
    // Both parts are filled although the table has just the last-update columns: the names come
    // from the settings, not from the table's fields.
    EXPECT_EQ(trigger->TrgOracle(),
              QStringLiteral("TSQLOracle SSA |Inserting:CREATED_AT,CREATED_BY\r\n"
                             "|Updating OR Inserting:UPDATED_AT,UPDATED_BY\r\n|<POSITION>\r\n"));
    EXPECT_EQ(trigger->TrgIb(), QStringLiteral("HAND IB"));
}

TEST_F(DictTriggerTemplatesTest, ATriggerWithoutTableGetsOnlyTypeAndDescription)
{
    AllKindsTemplates();
    // Created directly and not through AddTrigger, so the trigger belongs to no table from which a
    // name or text could be derived.
    TVorantRef<TDictTrigger> trigger = VorantCreate<TDictTrigger>(Dictionary.Connector());
    trigger->SetTrgName(QStringLiteral("TR_LOOSE"));
    const auto type = TriggerType(QStringLiteral("ACF"), QStringLiteral("AutoClass fields"));
    trigger->SetTrgAuto(type.Get());
    EXPECT_EQ(trigger->TrgAuto(), type.Get());
    EXPECT_EQ(trigger->GetDescription(), QStringLiteral("AutoClass fields"));
    // With no table there is no new name to build, so the one set by hand stays, and nothing is
    // raised.
    EXPECT_EQ(trigger->TrgName(), QStringLiteral("TR_LOOSE"));
}

TEST_F(DictTriggerTemplatesTest, ATableTriggerAnswersItsBodyElseTheTextIsGenerated)
{
    AllKindsTemplates();
    SetAuditSettings();
    auto table = Dictionary.NewTable(QStringLiteral("TOrders"), QStringLiteral("Orders"));
    QString name;
    QString text;
    // The table has neither audit columns nor a trigger yet; the name is answered all the same and
    // the text is generated.
    GetAuditTriggerText(table.Get(), TSQLMsSQL, name, text);
    EXPECT_EQ(name, QStringLiteral("ORDERS_SSA"));
    // Generated with position 0 and the four column names from the settings, as there is no
    // trigger to take a position from.
    EXPECT_EQ(text, ServerSideAuditTriggerText(TSQLMsSQL, 0, true, QStringLiteral("CREATED_AT"),
                                               QStringLiteral("CREATED_BY"), QStringLiteral("UPDATED_AT"),
                                               QStringLiteral("UPDATED_BY")));
    // Lower case on purpose: the trigger is matched with the name ORDERS_SSA without regard to
    // case.
    TDictTrigger *trigger = Dictionary.AddTrigger(table.Get(), QStringLiteral("orders_ssa"), QStringLiteral("IB"));
    trigger->SetTrgMsSql(QStringLiteral("STORED MSSQL"));
    GetAuditTriggerText(table.Get(), TSQLMsSQL, name, text);
    // The stored body for the requested kind wins over the templates, and the Firebird text "IB"
    // is not mixed in.
    EXPECT_EQ(text, QStringLiteral("STORED MSSQL"));
    // No trigger of that name and no reference: the name is still filled, and the text from the
    // call before is replaced by an empty one.
    GetAutoClassTriggerText(table.Get(), TSQLMsSQL, name, text);
    EXPECT_EQ(name, QStringLiteral("ORDERS_ACF"));
    EXPECT_EQ(text, QString());
    GetAutoContainersTriggerText(table.Get(), TSQLMsSQL, name, text);
    EXPECT_EQ(name, QStringLiteral("ORDERS_AMC"));
    EXPECT_EQ(text, QString());
}

TEST_F(DictTriggerTemplatesTest, GeneratedAuditAndContainerTextsRaiseForMissingTemplates)
{
    // No template is written in this test, and the table has no fields that would call for a text.
    auto table = Dictionary.NewTable(QStringLiteral("TOrders"), QStringLiteral("Orders"));
    QString name;
    QString text;
    // The AutoClass text tolerates missing templates, while the two calls below raise for them.
    EXPECT_NO_THROW(GetAutoClassTriggerText(table.Get(), TSQLDb2, name, text));
    EXPECT_THROW(GetAuditTriggerText(table.Get(), TSQLDb2, name, text), EInOutError);
    // Raises although the table has no reference to a master, so the lack of such fields does not
    // spare the caller the error.
    EXPECT_THROW(GetAutoContainersTriggerText(table.Get(), TSQLDb2, name, text), EInOutError);
}
