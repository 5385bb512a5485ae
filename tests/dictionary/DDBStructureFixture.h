/*
 * Builds a small dictionary repository and a Firebird database beside it, and runs one structure
 * manager against both. The builder methods create dictionary objects through the connector of
 * Dictionary and store them; BuildRepository combines them into the common set. OpenManager then
 * writes the connection file, creates the database if needed and leaves the opened manager in
 * Manager. The query and script helpers read through that member, so they need OpenManager first.
 * Statements sent after opening collect in Trace, which a test compares or clears itself.
 */
#pragma once

// The structure module's cases: a temporary XML repository beside an empty embedded
// Firebird database, whose connection file in the repository's folder names
// "{DictionaryPath}..\db\x.fdb". The repository holds modules of the companies "ACME",
// "acme" and none; framework tables with references (ORDERS refers to CUSTOMER and AGENT),
// an embedded and a system table; views; procedures with and without "HVF$"; BCD, BCT,
// ACT and ACD scripts; and a dictionary trigger.

#include "DDBStructureFireDAC.h"

#include "DHVDbManagerFixture.h"
#include "DictionaryFolder.h"
#include "DictLoading.h"
#include "DictModel.h"
#include "FDConnection.h"
#include "FirebirdDatabase.h"
#include "PvxGlobal.h"
#include "TDictModule.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictView.h"
#include "VorantRef.h"
#include "ZBFireDAC.h"
#include "ZBVorantPersistence.h"

#include "DataTypes.h"

#include <QDir>
#include <QStringList>

#include <memory>

class DDBStructureTest : public DHVDbManagerTest
{
protected:
    // Type and Script retrieve their lookup records and never create them, so the lookups are
    // seeded before a test builds anything. The database folder is made here because Firebird does
    // not create missing directories for a new database file.
    void SetUp() override
    {
        DHVDbManagerTest::SetUp();
        PvxGlobalInitialize();
        DictModelPresetSettings();
        SeedDictionaryLookups(Connector());
        QDir().mkpath(DatabaseFolder());
    }

    // The manager goes first, while the globals, the connector and the folder it works with still
    // exist; the base class is torn down last. The empty clock replaces any clock a test has set,
    // so that it does not reach the next one.
    void TearDown() override
    {
        Manager.reset();
        PvxGlobalFinalize();
        SetZBVorantClock({});
        DHVDbManagerTest::TearDown();
    }

    TVorantConnector *Connector() { return Dictionary.Connector(); }
    // The folder is a sibling of the repository's own. This path and the file name below must
    // agree with the Database entry that Define writes, or the manager would look for another file
    // than the one created here.
    QString DatabaseFolder() const { return Dictionary.Root() + QStringLiteral("../db"); }
    QString DatabaseFile() const { return DatabaseFolder() + QStringLiteral("/x.fdb"); }

    // ---- the repository

    TVorantRef<TDictModule> Module(const QString &name, const QString &company)
    {
        TVorantRef<TDictModule> module = Dictionary.NewModule(name);
        module->SetCompany(company);
        module->Store();
        return module;
    }

    // Returns a plain pointer, so the reference is kept in FTypes to hold the object for as long
    // as the fixture lives. The key is the code as decimal text: 28 is looked up as "28".
    TDictFieldType *Type(int code)
    {
        FTypes.append(VorantRetrieve<TDictFieldType>(QString::number(code), false, false, Connector()));
        return FTypes.last().Get();
    }

    // The table is not stored here, so the caller stores it after its last field. A length of 0
    // leaves the field's length as it was created.
    TDictField *Field(TDictTable *table, const QString &name, int type, int length = 0)
    {
        TDictField *field = Dictionary.AddField(table, name, name);
        field->SetFldType(Type(type));
        if (length > 0)
            field->SetFldLen(length);
        return field;
    }

    // A table of the persistence framework: keyed by CLASS and ID, with the framework's own
    // fields as a table derived from its root holds them.
    TVorantRef<TDictTable> FrameworkTable(const QString &className, const QString &physicalName,
                                          const QString &module)
    {
        // The logical name is the class name without its first letter, so "TOrders" gives
        // "Orders". The table comes back unstored, because callers still add fields, relations,
        // triggers or flags before they store it.
        TVorantRef<TDictTable> table = Dictionary.NewTable(className, className.mid(1));
        table->SetTabPhName(physicalName);
        table->_ParentClassName->SetValue(QStringLiteral("TZBVorantObject"));
        // The first entry names std::tuple to fix the element type, and the later braces convert
        // to it. Just Id gets a length, 32, and is required; the zeros of the other two leave
        // their lengths alone.
        for (const auto &[name, type, length] : {std::tuple{"Id", int(ftString), 32}, {"Dx", int(ftString), 0},
                                                 {"UpdTimeStamp", int(ftDateTime), 0}}) {
            TDictField *field = Field(table.Get(), QLatin1String(name), type, length);
            field->SetFldInherited(true);
            if (QLatin1String(name) == QLatin1String("Id"))
                field->SetFldRqd(true);
        }
        // An empty name leaves the table without a module, as with EMBEDDED and SYSTEMT.
        if (!module.isEmpty())
            table->SetModuleName(module);
        return table;
    }

    TVorantRef<TDictTable> StoredTable(const QString &className, const QString &physicalName, const QString &module)
    {
        TVorantRef<TDictTable> table = FrameworkTable(className, physicalName, module);
        Field(table.Get(), QStringLiteral("Name"), ftString, 40);
        table->Store();
        return table;
    }

    // The text is the whole CREATE VIEW statement, and it is set as the Firebird text alone, so
    // the other database kinds have no text for this view.
    void View(const QString &name, const QString &module, const QString &text)
    {
        auto view = VorantCreate<TDictView>(Connector());
        view->SetViLgName(name);
        view->SetViIb(text);
        view->SetModuleName(module);
        view->Store();
    }

    // Unlike a view's text, the body starts after the procedure's name, with its parameters,
    // RETURNS or AS.
    void Procedure(const QString &name, const QString &module, const QString &body)
    {
        auto procedure = VorantCreate<TDictStoredProc>(Connector());
        procedure->SetSpLgName(name);
        procedure->SetSpIB(body);
        procedure->SetModuleName(module);
        procedure->Store();
    }

    void Script(const QString &name, const QString &type, const QString &object, const QString &text,
                const QString &module = QString())
    {
        auto script = VorantCreate<TDictScript>(Connector());
        script->SetScLgName(name);
        // An empty type leaves the script without one; otherwise the type must be among the seeded
        // lookups.
        if (!type.isEmpty()) {
            const auto scriptType = VorantRetrieve<TDictScriptType>(type, false, false, Connector());
            script->SetScriptType(scriptType.Get());
        }
        script->SetScriptObject(object);
        script->SetScIB(text);
        script->SetModuleName(module);
        script->Store();
    }

    // The whole fixture repository.
    void BuildRepository()
    {
        // The companies differ in case alone, so a comparison that ignored case would mix up MACME
        // and MLOWER.
        Module(QStringLiteral("MACME"), QStringLiteral("ACME"));
        Module(QStringLiteral("MLOWER"), QStringLiteral("acme"));
        Module(QStringLiteral("MNONE"), QString());
        StoredTable(QStringLiteral("TCustomer"), QStringLiteral("CUSTOMER"), QStringLiteral("MACME"));
        StoredTable(QStringLiteral("TAgent"), QStringLiteral("AGENT"), QStringLiteral("MNONE"));
        StoredTable(QStringLiteral("TLower"), QStringLiteral("LOWERT"), QStringLiteral("MLOWER"));
        {
            TVorantRef<TDictTable> orders = FrameworkTable(QStringLiteral("TOrders"), QStringLiteral("ORDERS"),
                                                           QStringLiteral("MNONE"));
            // A reference names the class of its target, "TCustomer", and not the physical table
            // CUSTOMER. Both targets are stored before ORDERS, and the relation and trigger are
            // added before the Store that writes them.
            Field(orders.Get(), QStringLiteral("Customer"), ftReference)->SetFldLkClass(QStringLiteral("TCustomer"));
            Field(orders.Get(), QStringLiteral("Agent"), ftReference)->SetFldLkClass(QStringLiteral("TAgent"));
            Dictionary.AddRelation(orders.Get(), QStringLiteral("FK_ORDERS_SELECT"), QStringLiteral("zbselect"));
            Dictionary.AddTrigger(orders.Get(), QStringLiteral("TR_ORDERS"),
                                  QStringLiteral("ACTIVE BEFORE INSERT POSITION 0\r\nAS\r\nBEGIN\r\nEND"));
            orders->Store();
        }
        TVorantRef<TDictTable> embedded = FrameworkTable(QStringLiteral("TEmbedded"), QStringLiteral("EMBEDDED"), {});
        // This flag makes the table an embedded one and the in-memory flag below makes a system
        // one; IsTableProcessed answers false for both.
        embedded->SetTabCache(true);
        embedded->Store();
        TVorantRef<TDictTable> system = FrameworkTable(QStringLiteral("TSystem"), QStringLiteral("SYSTEMT"), {});
        system->SetTabInMem(true);
        system->Store();
        View(QStringLiteral("VACME"), QStringLiteral("MACME"),
             QStringLiteral("CREATE VIEW VACME (X) AS SELECT 1 FROM RDB$DATABASE"));
        View(QStringLiteral("VNONE"), QStringLiteral("MNONE"),
             QStringLiteral("CREATE VIEW VNONE (X) AS SELECT 2 FROM RDB$DATABASE"));
        Procedure(QStringLiteral("HVF$NEXT"), QStringLiteral("MNONE"), QStringLiteral("AS\r\nBEGIN\r\nEND"));
        Procedure(QStringLiteral("PACME"), QStringLiteral("MACME"), QStringLiteral("AS\r\nBEGIN\r\nEND"));
        Procedure(QStringLiteral("PNONE"), QStringLiteral("MNONE"), QStringLiteral("AS\r\nBEGIN\r\nEND"));
        // Four of the five scripts overwrite the same database comment, so after a run it shows
        // which of them came last. SACT comments on the table ORDERS instead and can run only once
        // that table exists.
        Script(QStringLiteral("SBCD"), QStringLiteral("BCD"), QString(), QStringLiteral("COMMENT ON DATABASE IS 'BCD'"));
        Script(QStringLiteral("SBCT"), QStringLiteral("BCT"), QStringLiteral("ORDERS"),
               QStringLiteral("COMMENT ON DATABASE IS 'BCT ORDERS'"));
        Script(QStringLiteral("SBCTCUST"), QStringLiteral("BCT"), QStringLiteral("CUSTOMER"),
               QStringLiteral("COMMENT ON DATABASE IS 'BCT CUSTOMER'"));
        Script(QStringLiteral("SACT"), QStringLiteral("ACT"), QStringLiteral("ORDERS"),
               QStringLiteral("COMMENT ON TABLE ORDERS IS 'ACT'"));
        Script(QStringLiteral("SACD"), QStringLiteral("ACD"), QString(), QStringLiteral("COMMENT ON DATABASE IS 'ACD'"));
    }

    // ---- the database

    void Define(const QString &extra = QString()) const
    {
        // The fixed part ends with a line break, so extra text can add further keys to [Main] or
        // open a section of its own.
        WriteDefinitions(Dictionary.Root(), QStringLiteral("FDconnections.ini"),
                         QStringLiteral("[Main]\nDriverID=FB\nDatabase={DictionaryPath}..\\db\\x.fdb\nUser_Name=SYSDBA\n")
                             + extra);
    }

    // A manager on the repository and a new empty database, its statements traced.
    template <typename T = TdmDBStructureFireDAC>
    T &OpenManager()
    {
        // An existing file is kept, so a second call within a test opens the database as the first
        // manager, or isql, left it.
        if (!QFile::exists(DatabaseFile()))
            CreateFirebirdDatabase(DatabaseFile());
        Define();
        auto manager = std::make_unique<T>();
        manager->SetDictionaryParams(Dictionary.Root(), QStringLiteral("FDconnections.ini"), Connector());
        bool blobs = false;
        bool alter = false;
        QString company;
        manager->OpenDB(QStringLiteral("Main"), blobs, alter, company);
        // Tracing starts after OpenDB, so statements sent while opening are not in Trace. The
        // lambda holds this fixture, which is why the manager must not outlive it.
        manager->SQLMetaData->OnTraceStatement = [this](const QString &statement) { Trace << statement; };
        // Moving the pointer leaves the object in place, so the reference stays valid and keeps
        // the type T, while Manager holds the base type. A manager still in Manager is destroyed
        // only now, after the new one has opened the same database.
        T &result = *manager;
        Manager = std::move(manager);
        return result;
    }

    // The whole log of a verify of the connection "Main" that finds nothing.
    static QStringList CleanVerifyLog()
    {
        return {QStringLiteral("Check the database \"Main\": no difference between the dictionary and the database.")};
    }

    QVariant Scalar(const QString &query) { return Manager->SQLMetaData->ExecSQLScalar(query); }
    bool RelationExists(const QString &name)
    {
        // Firebird stores unquoted names in upper case, so the name must be passed that way.
        // RDB$RELATIONS lists views as well as tables, so this answers for both.
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(name))
                   .toInt()
               == 1;
    }
    bool ProcedureExists(const QString &name)
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1'").arg(name))
                   .toInt()
               == 1;
    }

    // The statements of the script, without the separator lines that follow each.
    QStringList ScriptStatements() const
    {
        QStringList statements;
        const TStringList &script = Manager->SQLScript();
        // Each statement takes three entries, itself and two separator lines, so the statements
        // stand at 0, 3, 6 and so on; six entries give two statements.
        for (int i = 0; i < script.Count(); i += 3)
            statements << script[i];
        return statements;
    }

    // The index of the first statement that holds the text; -1 for none.
    static int Position(const QStringList &statements, const QString &text)
    {
        for (int i = 0; i < statements.size(); ++i)
            if (statements[i].contains(text))
                return i;
        return -1;
    }

    // Declared first and so destroyed last: the manager and the field types below are released
    // while the repository still exists.
    TDictionaryFolder Dictionary;
    std::unique_ptr<TdmDBStructureFireDAC> Manager;
    QStringList Trace;

private:
    QList<TVorantRef<TDictFieldType>> FTypes;
};

// Records the progress questions and answers True until the given number was asked.
struct TProgressLog
{
    QStringList Questions;
    // A negative number never stops the process, and 0 stops it at the first question.
    int AnswerTrueTimes = -1;
    TZBProgressEvent Event()
    {
        // The question is recorded before it is counted, so the refused one is in the list too.
        // With AnswerTrueTimes at 2 the answers are True, True, False and three questions are
        // logged. The lambda refers to this object, which must outlive the event.
        return [this](const QString &text, int) {
            Questions << text;
            return AnswerTrueTimes < 0 || Questions.size() <= AnswerTrueTimes;
        };
    }
};
