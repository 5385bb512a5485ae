// The structure module's answers that need no database: texts per kind, the repository
// connector, companies, which tables are processed, counts and the class registration.

#include "DDBStructureFixture.h"
#include "DictModelFixture.h"

#include "ApplicationErrors.h"
#include "ClassRegistry.h"
#include "Exceptions.h"
#include "TDictTrigger.h"

namespace {

// A module whose whole-database loop can be opened and closed by the test.
class TWalkingModule : public TdmDBStructureFireDAC
{
public:
    using TdmDBStructureFireDAC::BeginTablesWalk;
    using TdmDBStructureFireDAC::EndTablesWalk;
};

} // namespace

// Sets all four texts on unsaved objects and asks for each kind in turn, so a text function that
// reads a neighbouring property shows up as a foreign suffix, for example "vi-ms" where "vi-ora"
// is due.
TEST_F(DDBStructureTest, EachKindTakesItsOwnTextAndNexusDBRunsNoScripts)
{
    struct TCase
    {
        TSQLType Kind;
        const char *Expected; // view, procedure, trigger, script, joined by "/"
    };
    // NexusDB shares the "-ib" texts with Firebird but has no script text. Its expected string
    // therefore ends in a slash: joining "vi-ib", "sp-ib", "trg-ib" and an empty string still
    // writes the last separator.
    const TCase cases[] = {
        {TSQLNexusDB, "vi-ib/sp-ib/trg-ib/"},
        {TSQLFirebird, "vi-ib/sp-ib/trg-ib/sc-ib"},
        {TSQLMsSQL, "vi-ms/sp-ms/trg-ms/sc-ms"},
        {TSQLOracle, "vi-ora/sp-ora/trg-ora/sc-ora"},
        {TSQLDb2, "vi-db2/sp-db2/trg-db2/sc-db2"},
    };
    auto viewRef = VorantCreate<TDictView>(Connector());
    auto procedureRef = VorantCreate<TDictStoredProc>(Connector());
    auto triggerRef = VorantCreate<TDictTrigger>(Connector());
    auto scriptRef = VorantCreate<TDictScript>(Connector());
    TDictView &view = *viewRef;
    TDictStoredProc &procedure = *procedureRef;
    TDictTrigger &trigger = *triggerRef;
    TDictScript &script = *scriptRef;
    view.SetViIb(QStringLiteral("vi-ib"));
    view.SetViMsSql(QStringLiteral("vi-ms"));
    view.SetViOracle(QStringLiteral("vi-ora"));
    view.SetViDb2(QStringLiteral("vi-db2"));
    procedure.SetSpIB(QStringLiteral("sp-ib"));
    procedure.SetSpMsSql(QStringLiteral("sp-ms"));
    procedure.SetSpOracle(QStringLiteral("sp-ora"));
    procedure.SetSpDb2(QStringLiteral("sp-db2"));
    trigger.SetTrgIb(QStringLiteral("trg-ib"));
    trigger.SetTrgMsSql(QStringLiteral("trg-ms"));
    trigger.SetTrgOracle(QStringLiteral("trg-ora"));
    trigger.SetTrgDb2(QStringLiteral("trg-db2"));
    script.SetScIB(QStringLiteral("sc-ib"));
    script.SetScMsSql(QStringLiteral("sc-ms"));
    script.SetScOracle(QStringLiteral("sc-ora"));
    script.SetScDb2(QStringLiteral("sc-db2"));
    for (const TCase &testCase : cases) {
        SCOPED_TRACE(testCase.Kind);
        const QStringList texts = {DictViewText(&view, testCase.Kind), DictStoredProcText(&procedure, testCase.Kind),
                                   DictTriggerText(&trigger, testCase.Kind), DictScriptText(&script, testCase.Kind)};
        EXPECT_EQ(texts.join(u'/'), QLatin1String(testCase.Expected));
    }
    // The marker "HVF$" counts in the middle of a name too, not just at its start, and its case
    // matters: the lower-case name is an ordinary procedure.
    EXPECT_TRUE(IsSystemStoredProc(QStringLiteral("X_HVF$NEXT")));
    EXPECT_FALSE(IsSystemStoredProc(QStringLiteral("hvf$next")));
}

TEST_F(DDBStructureTest, TheConnectorIsTheRepositorysAndNothingElse)
{
    TdmDBStructureFireDAC manager;
    manager.SetDictionaryParams(Dictionary.Root(), QStringLiteral("FDconnections.ini"), Connector());
    EXPECT_EQ(manager.DictionaryConnector(), Connector());
    // Null is a valid connector and replaces the one set before, so a manager can be detached from
    // its repository again.
    manager.SetDictionaryParams(Dictionary.Root(), QStringLiteral("FDconnections.ini"), nullptr);
    EXPECT_EQ(manager.DictionaryConnector(), nullptr);
    // An object of another class is refused with an exception; it is not silently treated as null.
    QObject other;
    EXPECT_EQ(MessageOf<EInvalidCast>([&] {
                  manager.SetDictionaryParams(Dictionary.Root(), QStringLiteral("FDconnections.ini"), &other);
              }),
              QStringLiteral("Invalid class typecast"));
    // The import raises instead of returning a status. The table name is quoted in the message,
    // and the blank at its end is part of the expected text.
    EXPECT_EQ(MessageOf<Exception>([&] { manager.ImportaTabella(QStringLiteral("ORDERS"), QStringLiteral("M")); }),
              QStringLiteral("Import Table \"ORDERS\" not available "));
}

// A module is inactive in just one situation here: it exists, it has a company, and that company
// differs from the one asked for. MISSING, which the repository lacks, and an empty module name
// both count as active, and so does a module of any company when the company asked for is empty.
// The comparison respects case, so "acme" and "ACME" are two companies.
TEST_F(DDBStructureTest, AModuleIsActiveForItsOwnCompanyExactlyOrWithoutOne)
{
    BuildRepository();
    TdmDBStructureFireDAC manager;
    manager.SetDictionaryParams(Dictionary.Root(), QStringLiteral("FDconnections.ini"), Connector());
    const QString acme = QStringLiteral("ACME");
    EXPECT_TRUE(manager.isModuleActive(QStringLiteral("MACME"), acme));
    EXPECT_FALSE(manager.isModuleActive(QStringLiteral("MLOWER"), acme));
    EXPECT_TRUE(manager.isModuleActive(QStringLiteral("MNONE"), acme));
    EXPECT_TRUE(manager.isModuleActive(QStringLiteral("MISSING"), acme));
    EXPECT_TRUE(manager.isModuleActive(QStringLiteral("MLOWER"), QString()));
    EXPECT_TRUE(manager.isModuleActive(QString(), acme));
    EXPECT_FALSE(manager.isModuleActive(QStringLiteral("MACME"), QStringLiteral("acme")));
}

TEST_F(DDBStructureTest, ProcessedTablesAreTheSameAnswerInsideAWalkAsOutside)
{
    BuildRepository();
    // A table named like a view or a procedure is not the module's to treat.
    StoredTable(QStringLiteral("TVNone"), QStringLiteral("VNONE"), QString());
    StoredTable(QStringLiteral("TPNone"), QStringLiteral("PNONE"), QString());
    TWalkingModule manager;
    manager.SetDictionaryParams(Dictionary.Root(), QStringLiteral("FDconnections.ini"), Connector());
    // Names match without regard to case, as "orders" shows. EMBEDDED and SYSTEMT are real tables
    // that are left out because of their flags, VNONE and PNONE because a view or procedure has
    // the name, VACME and NOTHERE because no table has it.
    const struct
    {
        const char *Name;
        bool Processed;
    } cases[] = {{"ORDERS", true}, {"orders", true},   {"CUSTOMER", true}, {"EMBEDDED", false}, {"SYSTEMT", false},
                 {"VNONE", false}, {"PNONE", false},   {"VACME", false},   {"NOTHERE", false}};
    // The first pass asks before any walk was begun and the second inside one. The same table of
    // answers serves both, so whatever a walk keeps between questions must not change a result.
    for (bool inWalk : {false, true}) {
        if (inWalk)
            manager.BeginTablesWalk();
        for (const auto &testCase : cases)
            EXPECT_EQ(manager.IsTableProcessed(QLatin1String(testCase.Name), nullptr), testCase.Processed)
                << testCase.Name << (inWalk ? " in a walk" : "");
    }
    manager.EndTablesWalk();
    const auto orders = VorantRetrieve<TDictTable>(QStringLiteral("TOrders"), false, false, Connector());
    // With a table object given, the answer comes from that object and the name is not looked at;
    // the null passed in the loop above makes the manager look the name up.
    EXPECT_TRUE(manager.IsTableProcessed(QStringLiteral("ignored"), orders.Get()));
    EXPECT_TRUE(manager.IsSQLView(QStringLiteral("VACME")));
    EXPECT_FALSE(manager.IsSQLView(QStringLiteral("PACME")));
    EXPECT_TRUE(manager.IsSQLStoredProc(QStringLiteral("HVF$NEXT")));
    EXPECT_FALSE(manager.IsSQLStoredProc(QStringLiteral("ORDERS")));
}

// The six tables are CUSTOMER, AGENT, LOWERT, ORDERS, EMBEDDED and SYSTEMT, so the count includes
// tables that IsTableProcessed turns down. The three procedures likewise include HVF$NEXT. An
// object added to BuildRepository changes these numbers.
TEST_F(DDBStructureTest, CountsAreTheRepositorys)
{
    BuildRepository();
    TdmDBStructureFireDAC manager;
    // Without a connector the count is zero and no exception is raised.
    EXPECT_EQ(manager.GetTablesCount(), 0);
    manager.SetDictionaryParams(Dictionary.Root(), QStringLiteral("FDconnections.ini"), Connector());
    EXPECT_EQ(manager.GetTablesCount(), 6);
    EXPECT_EQ(manager.GetViewsCount(), 2);
    EXPECT_EQ(manager.GetStoredProcCount(), 3);
    EXPECT_EQ(manager.GetScriptsCount(), 5);
}

TEST_F(DDBStructureTest, TheStartUpNamesTheStructureModuleForTheWindow)
{
    DDBStructureFireDACInitialize();
    EXPECT_EQ(GetDBManagerClass(), &TdmDBStructureFireDAC::staticMetaObject);
    TComponent window;
    // The window travels as the constructor argument and comes back as the owner. ConstructClass
    // returns a plain QObject, so the cast also proves that the registered class is the structure
    // module.
    QObject *made = ConstructClass(GetDBManagerClass(), TInstanceArg(&window));
    auto *manager = qobject_cast<TdmDBStructureFireDAC *>(made);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner(), &window);
    EXPECT_EQ(manager->Name(), QStringLiteral("dmDBStructureFireDAC"));
    // Finalizing takes the registration back, which also keeps this global state from reaching
    // other tests.
    DDBStructureFireDACFinalize();
    EXPECT_EQ(GetDBManagerClass(), nullptr);
}
