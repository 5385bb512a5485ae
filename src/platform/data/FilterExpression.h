#pragma once

// The filter expressions of datasets: comparisons of fields with literals or other fields
// (=, <>, <, >, <=, >=), IS NULL and IS NOT NULL, combined with AND, OR, NOT and
// parentheses. Texts are in single quotes (a doubled quote stands for one); a text ending
// in "*" compared with = matches as a prefix unless partial comparison is switched off.
// Field names may be written in square brackets. Example: Status='!' or Status='?'.

#include "DataTypes.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

struct TFilterField
{
    int Slot;
    TFieldType DataType;
};

// Resolves a field name to its slot in the value lists the expression is evaluated on.
using TFilterFieldResolver = std::function<std::optional<TFilterField>(const QString &name)>;

class TFilterExpression
{
public:
    // Parses the text; raises EDatabaseError naming the fault and its position, or an
    // unknown field.
    TFilterExpression(const QString &text, const TFilterFieldResolver &resolver);
    ~TFilterExpression();
    TFilterExpression(TFilterExpression &&) noexcept;
    TFilterExpression &operator=(TFilterExpression &&) noexcept;

    bool Evaluate(const QVector<QVariant> &values, TFilterOptions options) const;

    struct TNode;

private:
    std::unique_ptr<TNode> m_root;
};
