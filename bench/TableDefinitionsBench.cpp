// Times the physical table definitions, "definitions-2000": a dictionary of the dict-2k
// shape (2,000 tables of 20 fields, 3 indexes and 2 relations), written with its stored
// values set directly, as files read back hold them (the writers' repository-wide name
// checks would make building it quadratic), with its fields typed as a framework dictionary
// has them (the inherited ID, DX and UPDTIMESTAMP
// first, then integers, texts, a localised text every five fields, dates, floats, and two
// stored references to other tables), every table loaded into the connector's cache;
// BuildTableDefinition with ForVorantObjects and Multilanguage ("ITA;ENG") for each
// table, references resolved through the cache. The baseline, measured in the same run:
// retrieving each table from the cache and reading the name, type and size of each field,
// which any build does.

#include "BenchDictTables.h"
#include "BenchTiming.h"

#include "DictModel.h"
#include "DictTableDefinitions.h"
#include "PvxGlobal.h"
#include "TDictTable.h"

#include "FieldDefs.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using namespace BenchDict;

constexpr int TypeCodes[] = {1, 3, 6, 11, 28};

QString ClassName(int t)
{
    return QStringLiteral("TTable%1").arg(t % TableCount, 4, 10, QLatin1Char('0'));
}

// The stored field types by code, held while the tables are typed.
using TFieldTypes = QMap<int, TVorantRef<TDictFieldType>>;

void AddInheritedField(TDictTable *table, int position, const QString &name, TDictFieldType *type, int length)
{
    TVorantRef<TDictField> field = VorantCreate<TDictField>(table->Connector());
    field->SetFldLgName(name);
    field->SetFldPhName(name.toUpper());
    field->SetFldType(type);
    field->SetFldLen(length);
    field->SetFldInherited(true);
    table->InsertDictField(position, field.Get());
    field.Detach();
}

// The generated fields typed by position; the framework's root as parent, known to the
// framework and not to the dictionary, and the references set past the writers, which
// would look each class up while the tables are being written.
void TypeFields(TDictTable *table, int t, const TFieldTypes &types)
{
    for (int f = 0; f < table->DictFieldCount(); ++f) {
        TDictField *field = table->GetDictFields(f);
        if (f >= FieldCount - 2) {
            field->SetFldType(types.value(28).Get());
            field->_FldLkClass->SetValue(ClassName(t + f));
            continue;
        }
        static constexpr int ByPosition[] = {3, 1, 1, 11, 6};
        field->SetFldType(types.value(ByPosition[f % 5]).Get());
        field->SetFldLocalized(f % 5 == 2);
    }
    table->_ParentClassName->SetValue(QStringLiteral("TZBVorantObject"));
    AddInheritedField(table, 0, QStringLiteral("Id"), types.value(1).Get(), 32);
    AddInheritedField(table, 1, QStringLiteral("Dx"), types.value(1).Get(), 0);
    AddInheritedField(table, 2, QStringLiteral("UpdTimeStamp"), types.value(11).Get(), 0);
}

// The dict-2k table shape with its stored values set directly.
void FillRawTable(TDictTable *table, int t, TVorantConnector *connector)
{
    const QString name = ClassName(t);
    table->_TabLgName->SetValue(name);
    table->_TabPhName->SetValue(name.mid(1).toUpper());
    table->SetId(name);
    table->SetDescription(QStringLiteral("Tabella %1").arg(t));
    for (int f = 0; f < FieldCount; ++f)
        AddBenchPart<TDictField>(connector, table->_DictFields, [&](TDictField *field) {
            field->_FldLgName->SetValue(QStringLiteral("Field%1").arg(f));
            field->_FldPhName->SetValue(QStringLiteral("FIELD_%1").arg(f));
            field->_FldLen->SetValue(f % 5 == 0 ? 0 : 10 + f);
            field->_FldRqd->SetValue(f == 0);
        });
    for (int i = 0; i < IndexCount; ++i)
        AddBenchPart<TDictIndex>(connector, table->_DictIndexes, [&](TDictIndex *index) {
            index->_KeyLgName->SetValue(QStringLiteral("IX_%1_%2").arg(t).arg(i));
            index->_KeyFlds->SetValue(QStringLiteral("FIELD_%1;FIELD_%2").arg(i).arg(FieldCount - 1 - i));
            index->_KeyPrimary->SetValue(i == 0);
        });
    for (int r = 0; r < RelationCount; ++r)
        AddBenchPart<TDictRelation>(connector, table->_DictRelations, [&](TDictRelation *relation) {
            relation->_RelName->SetValue(QStringLiteral("FK_%1_%2").arg(t).arg(r));
            relation->_RelLookTab->SetValue(ClassName(t + r + 1).mid(1).toUpper());
        });
}

void StoreDictionary(TVorantConnector *connector)
{
    TFieldTypes types;
    for (const int code : TypeCodes) {
        TVorantRef<TDictFieldType> type = VorantCreate<TDictFieldType>(connector);
        type->SetId(QString::number(code));
        type->SetDescription(QStringLiteral("Type %1").arg(code));
        type->Store();
        types.insert(code, type);
    }
    for (int t = 0; t < TableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        FillRawTable(table.Get(), t, connector);
        TypeFields(table.Get(), t, types);
        table->Store();
    }
}

struct TCounts
{
    long long Columns = 0;
    long long Indexes = 0;
};

TCounts BuildAll(TVorantConnector *connector)
{
    TCounts counts;
    TFieldDefs fieldDefs(nullptr);
    TIndexDefs indexDefs;
    TStringList defaults;
    for (int t = 0; t < TableCount; ++t) {
        defaults.Clear();
        BuildTableDefinition(connector, ClassName(t), fieldDefs, indexDefs, defaults, true, true, false);
        counts.Columns += fieldDefs.Count();
        counts.Indexes += indexDefs.Count();
    }
    return counts;
}

long long WalkAll(TVorantConnector *connector)
{
    long long total = 0;
    for (int t = 0; t < TableCount; ++t) {
        const auto table = VorantRetrieve<TDictTable>(ClassName(t), false, false, connector);
        for (int f = 0; f < table->DictFieldCount(); ++f) {
            TDictField *field = table->GetDictFields(f);
            total += field->FldPhName().size() + field->FieldTypeOrdinal() + field->FldLen();
        }
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const TDictLayers layers;
    TPvxGlobals &settings = PvxGlobals();
    settings.STORAGEUPPERCASE = true;
    settings.LANGUAGES = QStringLiteral("ITA;ENG");
    settings.AutoClassFields = true;
    settings.CHILDPREFIX = QStringLiteral("HV");

    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root"));
    {
        TZBXMLFilesAccessor accessor;
        accessor.SetRootFolder(root);
        TVorantXMLConnector connector;
        connector.SetConnection(&accessor);
        StoreDictionary(&connector);
    }

    TZBXMLFilesAccessor accessor;
    accessor.SetRootFolder(root);
    TVorantXMLConnector connector;
    connector.SetConnection(&accessor);
    // Held open so that every table stays in the connector's cache.
    std::unique_ptr<TVorantQuery> loaded(connector.CreateQuery());
    loaded->SetCommand(QStringLiteral("SELECT * FROM TDictTable"));
    loaded->Open();

    TCounts counts;
    long long walked = 0;
    const double buildMs = BestOfRounds(3, [&] { counts = BuildAll(&connector); });
    const double walkMs = BestOfRounds(3, [&] { walked = WalkAll(&connector); });

    std::printf("workload definitions-2000: %d tables loaded, %lld columns and %lld indexes built (walk %lld)\n",
                loaded->ObjectCount(), counts.Columns, counts.Indexes, walked);
    ReportAgainstBaseline("definitions-2000 build vs retrieve and read fields", buildMs, walkMs);
    std::printf("%-52s %9.4f ms\n", "definitions-2000 per table", buildMs / TableCount);

    loaded.reset();
    return 0;
}
