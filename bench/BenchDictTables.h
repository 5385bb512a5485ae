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

inline void FillTable(TDictTable *table, int t, TVorantConnector *connector)
{
    const QString name = QStringLiteral("TTable%1").arg(t, 4, 10, QLatin1Char('0'));
    table->SetTabLgName(name);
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
            index->SetKeyLgName(QStringLiteral("IX_%1_%2").arg(t).arg(i));
            index->SetKeyFlds(QStringLiteral("FIELD_%1;FIELD_%2").arg(i).arg(i + 1));
            index->SetKeyPrimary(i == 0);
            index->SetDescription(QStringLiteral("Indice %1").arg(i));
        });
    for (int r = 0; r < RelationCount; ++r)
        AddBenchPart<TDictRelation>(connector, table->_DictRelations, [&](TDictRelation *relation) {
            relation->SetRelLookTab(PhysicalName(t - 1));
            relation->SetRelLgTFlds(QStringLiteral("FIELD_%1").arg(r + 1));
            relation->SetRelLkTFlds(QStringLiteral("FIELD_%1").arg(r));
            relation->SetDescription(QStringLiteral("Relazione %1").arg(r));
        });
}

} // namespace BenchDict
