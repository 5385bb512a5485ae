#pragma once

// The five fields the filter expression tests and the dataset filter fuzz target filter
// over, one of each kind a filter compares: NAME (text), QTY (integer), PRICE (float), DAY
// (date), FLAG (boolean), in that order in a row of values.

#include "FilterExpression.h"

#include <QStringList>

#include <optional>

inline std::optional<TFilterField> ResolveFilterTestField(const QString &name)
{
    static const QStringList names{"NAME", "QTY", "PRICE", "DAY", "FLAG"};
    static const TFieldType types[] = {ftString, ftInteger, ftFloat, ftDate, ftBoolean};
    const qsizetype index = names.indexOf(name.toUpper());
    if (index < 0)
        return std::nullopt;
    return TFilterField{int(index), types[index]};
}
