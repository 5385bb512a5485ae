// Timings of the dictionary's naming and table rules, workload "names-1000": a repository of
// 1,000 tables (3 indexes, 2 relations and 2 triggers each) and 300 procedures, 300 views
// and 300 scripts, read once by the connector. Timed: one CheckUniqueDictionaryName of a
// free name (it walks everything), one FindDictTableByPhName of the last table, and the
// store of a child that takes over a 30-field parent. The baselines, measured in the same
// run: DictTableCount (the bare walk of the tables) for the two look-ups, and the store of a
// table that already holds the same 30 fields for the child's store.

#include "BenchDictLayers.h"
#include "BenchDictParts.h"
#include "BenchTiming.h"

#include "DictModel.h"
#include "DictNames.h"
#include "PvxGlobal.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictView.h"

#include "VorantCommand.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int TableCount = 1000;
constexpr int IndexCount = 3;
constexpr int RelationCount = 2;
constexpr int TriggerCount = 2;
constexpr int OtherCount = 300;
constexpr int ParentFieldCount = 30;
constexpr int Rounds = 5;

// The parts' stored values are set directly, as a file read back holds them: the
// repository is built without the writers' look-ups, which are what is timed.
void StoreRawTable(TVorantConnector *connector, int t)
{
    const QString name = QStringLiteral("TTable%1").arg(t, 4, 10, QLatin1Char('0'));
    TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
    table->_TabLgName->SetValue(name);
    table->_TabPhName->SetValue(name.mid(1).toUpper());
    table->SetId(name);
    for (int i = 0; i < IndexCount; ++i)
        AddBenchPart<TDictIndex>(connector, table->_DictIndexes, [&](TDictIndex *index) {
            index->_KeyLgName->SetValue(QStringLiteral("IX_%1_%2").arg(t).arg(i));
        });
    for (int r = 0; r < RelationCount; ++r)
        AddBenchPart<TDictRelation>(connector, table->_DictRelations, [&](TDictRelation *relation) {
            relation->_RelName->SetValue(QStringLiteral("FK_%1_%2").arg(t).arg(r));
        });
    for (int r = 0; r < TriggerCount; ++r)
        AddBenchPart<TDictTrigger>(connector, table->_DictTriggers, [&](TDictTrigger *trigger) {
            trigger->_TrgName->SetValue(QStringLiteral("TR_%1_%2").arg(t).arg(r));
        });
    table->Store();
}

template <typename T>
void StoreRawObjects(TVorantConnector *connector, const char *prefix, TVorantAttributeHandle<TZBVorantString> T::*nameAttribute)
{
    for (int i = 0; i < OtherCount; ++i) {
        TVorantRef<T> object = VorantCreate<T>(connector);
        const QString name = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
        (object.Get()->*nameAttribute)->SetValue(name.toUpper());
        object->SetId(name);
        object->Store();
    }
}

// A table with the parent's 30 character fields through the writers, unstored.
TVorantRef<TDictTable> TableWithFields(TVorantConnector *connector, const QString &name)
{
    TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
    table->_TabLgName->SetValue(name);
    table->_TabPhName->SetValue(name.mid(1).toUpper());
    table->SetId(name);
    for (int f = 0; f < ParentFieldCount; ++f) {
        TVorantRef<TDictField> field = VorantCreate<TDictField>(connector);
        field->SetFldLgName(QStringLiteral("Field%1").arg(f));
        field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
        field->SetFldLen(10 + f);
        field->SetDescription(QStringLiteral("Campo %1").arg(f));
        table->AddDictField(field.Get());
        field.Detach();
    }
    return table;
}

void BuildRepository(TVorantConnector *connector)
{
    // The character type and read-write kind every new field takes.
    TVorantRef<TDictFieldType> type = VorantCreate<TDictFieldType>(connector);
    type->SetId(QStringLiteral("1"));
    type->Store();
    TVorantRef<TDictFieldKind> kind = VorantCreate<TDictFieldKind>(connector);
    kind->SetId(QStringLiteral("0"));
    kind->Store();
    for (int t = 0; t < TableCount; ++t)
        StoreRawTable(connector, t);
    StoreRawObjects<TDictStoredProc>(connector, "spProc", &TDictStoredProc::_SpLgName);
    StoreRawObjects<TDictView>(connector, "vView", &TDictView::_ViLgName);
    StoreRawObjects<TDictScript>(connector, "scScript", &TDictScript::_ScLgName);
    TableWithFields(connector, QStringLiteral("TParent"))->Store();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDict::TDictLayers layers;

    QTemporaryDir folder;
    {
        TZBXMLFilesAccessor accessor;
        accessor.SetRootFolder(folder.path());
        TVorantXMLConnector connector;
        connector.SetConnection(&accessor);
        BuildRepository(&connector);
    }

    TZBXMLFilesAccessor accessor;
    accessor.SetRootFolder(folder.path());
    TVorantXMLConnector connector;
    connector.SetConnection(&accessor);
    int tables = DictTableCount(&connector); // the repository read once

    bool unique = false;
    const double walkMs = BestOfRounds(Rounds, [&] { tables = DictTableCount(&connector); });
    const double uniqueMs = BestOfRounds(Rounds, [&] {
        try {
            CheckUniqueDictionaryName(&connector, QStringLiteral("FREE_NAME"), nullptr);
            unique = true;
        } catch (const Exception &) {
            unique = false;
        }
    });
    bool found = false;
    const double findMs = BestOfRounds(Rounds, [&] {
        found = bool(FindDictTableByPhName(&connector, QStringLiteral("TABLE%1").arg(TableCount - 1, 4, 10, QLatin1Char('0'))));
    });

    // The same check while an open query holds every table in memory.
    double heldMs = 0;
    {
        std::unique_ptr<TVorantQuery> held(connector.CreateQuery());
        held->SetCommand(QStringLiteral("SELECT * FROM TDictTable"));
        held->Open();
        for (int i = 0; i < held->ObjectCount(); ++i)
            held->Objects(i);
        heldMs = BestOfRounds(Rounds, [&] { CheckUniqueDictionaryName(&connector, QStringLiteral("FREE_NAME"), nullptr); });
        held->Close();
    }

    int round = 0;
    int inherited = 0;
    const double childMs = BestOfRounds(Rounds, [&] {
        TVorantRef<TDictTable> child = VorantCreate<TDictTable>(&connector);
        const QString name = QStringLiteral("TChild%1").arg(round++);
        child->_TabLgName->SetValue(name);
        child->_TabPhName->SetValue(name.mid(1).toUpper());
        child->SetId(name);
        child->SetParentClassName(QStringLiteral("TParent"));
        child->Store();
        inherited = child->DictFieldCount();
    });
    round = 0;
    const double ownMs = BestOfRounds(Rounds, [&] {
        TableWithFields(&connector, QStringLiteral("TOwn%1").arg(round++))->Store();
    });

    std::printf("names-1000  %d tables, %d procedures, views and scripts each; free name %s, last table %s, "
                "child took over %d of %d fields\n",
                tables, OtherCount, unique ? "unique" : "REFUSED", found ? "found" : "MISSING", inherited,
                ParentFieldCount);
    ReportAgainstBaseline("names-1000 CheckUniqueDictionaryName vs table walk", uniqueMs, walkMs);
    ReportAgainstBaseline("names-1000 FindDictTableByPhName vs table walk", findMs, walkMs);
    ReportAgainstBaseline("names-1000 CheckUnique..., tables held vs table walk", heldMs, walkMs);
    ReportAgainstBaseline("names-1000 store child of 30-field parent vs own", childMs, ownMs);

    return 0;
}
