#pragma once

// The dictionary of the model and unit generator benchmarks: tables "TTable0000"... of
// fieldCount fields (every fifth an integer, the others texts of growing length) spread
// over moduleCount modules "Module0"..., stored through an XML connector over a root.

#include "BenchDictionary.h"

#include "TDictModule.h"
#include "TDictTable.h"
#include "VorantRef.h"

#include <QString>

template <typename T>
void StoreBenchLookup(TVorantConnector *connector, const QString &code, const QString &caption)
{
    TVorantRef<T> lookup = VorantCreate<T>(connector);
    lookup->SetId(code);
    lookup->SetDescription(caption);
    lookup->Store();
}

inline QString ModuleTableName(int t)
{
    return QStringLiteral("TTable%1").arg(t, 4, 10, QLatin1Char('0'));
}

// Table t joins module t modulo moduleCount. With typedTexts the text fields name their
// type and the tables their module, as a unit generation needs them.
inline void StoreModuleDictionary(const QString &root, int tableCount, int fieldCount, int moduleCount,
                                  bool typedTexts = false)
{
    TBenchConnection connection(root);
    TVorantConnector *connector = connection.Connector();
    StoreBenchLookup<TDictFieldType>(connector, QStringLiteral("1"), QStringLiteral("String"));
    StoreBenchLookup<TDictFieldType>(connector, QStringLiteral("3"), QStringLiteral("Integer"));
    StoreBenchLookup<TDictFieldKind>(connector, QStringLiteral("0"), QStringLiteral("Data"));
    const auto integerType = VorantRetrieve<TDictFieldType>(QStringLiteral("3"), false, false, connector);
    const auto textType = VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, connector);
    // A table names its module, which must be stored first.
    for (int m = 0; m < moduleCount; ++m) {
        TVorantRef<TDictModule> module = VorantCreate<TDictModule>(connector);
        module->SetModName(QStringLiteral("Module%1").arg(m));
        module->SetDescription(QStringLiteral("Module %1").arg(m));
        for (int t = m; t < tableCount; t += moduleCount) {
            TVorantRef<TDictObjectIdentifier> item = VorantCreate<TDictObjectIdentifier>(connector);
            item->SetDescription(QStringLiteral("TDictTable"));
            item->SetId(ModuleTableName(t));
            module->AddDictClassItem(item.Detach());
        }
        module->Store();
    }
    for (int t = 0; t < tableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        table->SetTabLgName(ModuleTableName(t));
        table->SetTabPhName(ModuleTableName(t).mid(1).toUpper());
        table->SetDescription(QStringLiteral("Tabella %1").arg(t));
        table->SetDescription2(QStringLiteral("Table %1").arg(t));
        if (typedTexts)
            table->SetModuleName(QStringLiteral("Module%1").arg(t % moduleCount));
        for (int f = 0; f < fieldCount; ++f) {
            TVorantRef<TDictField> field = VorantCreate<TDictField>(connector);
            field->SetFldLgName(QStringLiteral("Field%1").arg(f));
            field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
            field->SetDescription(QStringLiteral("Campo numero %1 della tabella").arg(f));
            field->SetFldEditCap(QStringLiteral("Campo %1").arg(f));
            field->SetFldColTit(QStringLiteral("C%1").arg(f));
            field->SetDescription2(QStringLiteral("Field number %1 of the table").arg(f));
            field->SetFldEditCap2(QStringLiteral("Field %1").arg(f));
            if (f % 5 == 0) {
                field->SetFldType(integerType.Get());
            } else {
                if (typedTexts)
                    field->SetFldType(textType.Get());
                field->SetFldLen(10 + f);
            }
            table->AddDictField(field.Get());
            field.Detach();
        }
        table->Store();
    }
}
