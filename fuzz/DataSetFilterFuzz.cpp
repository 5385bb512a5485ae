// Filter texts of datasets: the input is read as a filter over five fields of each kind a
// filter compares (NAME text, QTY integer, PRICE float, DAY date, FLAG boolean) and, when
// it reads, evaluated on a row of values and on a row of nulls with each option.

#include "FilterTestFields.h"
#include "FuzzTarget.h"

#include "DateUtils.h"
#include "FilterExpression.h"

#include <QVector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void Filter(const QByteArray &bytes)
{
    const TFilterExpression filter(QString::fromUtf8(bytes), ResolveFilterTestField);
    const QVector<QVariant> row{QStringLiteral("Rossi"), 3, 2.5, QVariant::fromValue(TDateTime(45000.0)), true};
    const QVector<QVariant> nulls(5);
    for (const TFilterOptions options : {TFilterOptions(), TFilterOptions(foCaseInsensitive), TFilterOptions(foNoPartialCompare)}) {
        filter.Evaluate(row, options);
        filter.Evaluate(nulls, options);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {Filter});
    return 0;
}
