// VQL commands translated into SQL statements over the dictionary's classes, as a
// relational store does, for each SQL dialect. A command that reads must translate or be
// refused with an error; never anything else.

#include "DictionaryFuzz.h"
#include "FuzzTarget.h"
#include "OfflineRelationalConnector.h"

#include "VorantRelationalTranslator.h"

namespace {

void Translate(const QByteArray &bytes)
{
    const QString command = QString::fromUtf8(bytes);
    for (const TVorantSQLEngine engine : {seGenericSQL, seMSSQL, seFirebird}) {
        TOfflineRelationalConnector connector;
        connector.SetSQLEngine(engine);
        TStatementKeepingQuery query(&connector);
        try {
            query.SetCommand(command);
            query.Open();
            query.Statement();
        } catch (const Exception &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureDictionaryModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {Translate});
    return 0;
}
