#pragma once

// Model-sized YAML files for the metadata benchmarks: 30 fields with five settings each,
// comments and one literal block.

#include <QByteArray>
#include <QString>

inline constexpr int BenchModelFieldCount = 30;

inline QByteArray BenchModelText(int model)
{
    QString text;
    text += QStringLiteral("# Model %1, written for the benchmark\r\n").arg(model);
    text += QStringLiteral("PhysicalName: T_MODEL%1\r\n").arg(model);
    text += QStringLiteral("Caption: Model number %1\r\n").arg(model);
    text += QStringLiteral("Notes: |\r\n  First line of the notes of model %1\r\n  Second line, with more words\r\n").arg(model);
    text += QStringLiteral("\r\nFields:\r\n");
    for (int field = 0; field < BenchModelFieldCount; ++field) {
        text += QStringLiteral("  # Field %1 of the model\r\n").arg(field);
        text += QStringLiteral("  Field%1:\r\n").arg(field);
        text += QStringLiteral("    Type: String(%1)\r\n").arg(10 + field);
        text += QStringLiteral("    Caption: Caption of field %1\r\n").arg(field);
        text += QStringLiteral("    Required: %1\r\n").arg(field % 2 ? QStringLiteral("True") : QStringLiteral("False"));
        text += QStringLiteral("    Size: %1\r\n").arg(field * 3);
        text += QStringLiteral("    DefaultValue: 1.5\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
