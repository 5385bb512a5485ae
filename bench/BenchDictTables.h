#pragma once

// The generated dictionary of the dictionary benchmarks: "dict-2k" tables of 20 fields,
// 3 indexes and 2 relations each, every part in its table's file, after a seed table that
// the first relations refer to.

#include "BenchDictLayers.h"
#include "BenchDictParts.h"

#include "DictModel.h"
#include "PvxGlobal.h"
#include "TDictTable.h"

#include "VorantContainers.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"

#include <QString>

namespace BenchDict {

constexpr int TableCount = 2000;
constexpr int FieldCount = 20;
constexpr int IndexCount = 3;
constexpr int RelationCount = 2;

inline QString PhysicalName(int t)
{
    return t < 0 ? QStringLiteral("SEED") : QStringLiteral("TABLE%1").arg(t, 4, 10, QLatin1Char('0'));
}

// The table the first relations refer to, with the columns FIELD_0 and FIELD_1.
inline void StoreSeed(TVorantConnector *connector)
{
    TVorantRef<TDictTable> seed = VorantCreate<TDictTable>(connector);
    seed->SetTabLgName(QStringLiteral("TSeed"));
    seed->SetTabPhName(PhysicalName(-1));
    for (int f = 0; f < RelationCount; ++f)
        AddBenchPart<TDictField>(connector, seed->_DictFields, [&](TDictField *field) {
            field->SetFldLgName(QStringLiteral("Field%1").arg(f));
            field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
        });
    seed->Store();
}

// How the generated names reach the objects: through the writers, which check each name
// against the whole repository (what a store of the dictionary pays), or set directly, for
// the benchmarks that only read the dictionary back; those names are unique by
// construction, and the checks would make the set-up grow with the square of the count.
enum class TNameWriting { Writers, Direct };

inline void FillTable(TDictTable *table, int t, TVorantConnector *connector,
                      TNameWriting names = TNameWriting::Writers)
{
    const bool direct = names == TNameWriting::Direct;
    const QString name = QStringLiteral("TTable%1").arg(t, 4, 10, QLatin1Char('0'));
    if (direct) {
        table->_TabLgName->SetValue(name);
        table->SetId(name);
    } else {
        table->SetTabLgName(name);
    }
    table->SetTabPhName(name.mid(1).toUpper());
    table->SetDescription(QStringLiteral("Tabella n\u00B0 %1 \u00E8 <pi\u00F9> & altro").arg(t));
    table->SetNote(QStringLiteral("Perch\u00E9 questa tabella:\r\n- prima riga\r\n- seconda riga"));
    for (int f = 0; f < FieldCount; ++f)
        AddBenchPart<TDictField>(connector, table->_DictFields, [&](TDictField *field) {
            field->SetFldLgName(QStringLiteral("Field%1").arg(f));
            field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
            field->SetDescription(QStringLiteral("Campo %1").arg(f));
            field->SetFldLen(f % 5 == 0 ? 0 : 10 + f);
            field->SetFldRqd(f == 0);
            field->SetFldEditCap(QStringLiteral("Campo %1").arg(f));
            field->SetFldColTit(QStringLiteral("Campo %1").arg(f));
        });
    for (int i = 0; i < IndexCount; ++i)
        AddBenchPart<TDictIndex>(connector, table->_DictIndexes, [&](TDictIndex *index) {
            const QString fields = QStringLiteral("FIELD_%1;FIELD_%2").arg(i).arg(i + 1);
            if (direct) {
                index->_KeyLgName->SetValue(i == 0 ? QStringLiteral("PK_") + name
                                                   : QStringLiteral("IX_%1_%2").arg(t).arg(i));
                index->_KeyFlds->SetValue(fields);
                index->_KeyPrimary->SetValue(i == 0);
                index->_KeyUnique->SetValue(i == 0);
            } else {
                index->SetKeyLgName(QStringLiteral("IX_%1_%2").arg(t).arg(i));
                index->SetKeyFlds(fields);
                index->SetKeyPrimary(i == 0);
            }
            index->SetDescription(QStringLiteral("Indice %1").arg(i));
        });
    for (int r = 0; r < RelationCount; ++r)
        AddBenchPart<TDictRelation>(connector, table->_DictRelations, [&](TDictRelation *relation) {
            const QString own = QStringLiteral("FIELD_%1").arg(r + 1);
            const QString referenced = QStringLiteral("FIELD_%1").arg(r);
            if (direct) {
                relation->_RelName->SetValue(QStringLiteral("FK_%1_%2").arg(PhysicalName(t)).arg(r));
                relation->_RelLookTab->SetValue(PhysicalName(t - 1));
                relation->_RelLgTFlds->SetValue(own);
                relation->_RelLkTFlds->SetValue(referenced);
            } else {
                relation->SetRelLookTab(PhysicalName(t - 1));
                relation->SetRelLgTFlds(own);
                relation->SetRelLkTFlds(referenced);
            }
            relation->SetDescription(QStringLiteral("Relazione %1").arg(r));
        });
}

} // namespace BenchDict
