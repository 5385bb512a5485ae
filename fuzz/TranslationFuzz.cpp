// Translation files: a translation dataset loaded from the bytes, every record read, and
// the statistics comment such files carry.

#include "FuzzTarget.h"

#include "TrxClientDataSet.h"

#include "Fields.h"
#include "Streams.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void LoadTranslations(const QByteArray &bytes)
{
    TTrxClientDataSet dataSet;
    TMemoryStream stream(bytes);
    dataSet.LoadFromStream(stream);
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            dataSet.Fields().Fields(i)->AsString();
    }
}

void ReadStatistics(const QByteArray &bytes)
{
    const QString comment = TTrxClientDataSet::StatisticsCommentText(QString::fromUtf8(bytes));
    TTrxClientDataSet::StatisticsCount(TTrxClientDataSet::StatisticsValues(comment), QStringLiteral("Total"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {LoadTranslations, ReadStatistics});
    return 0;
}
