// The conditions of a query of the XML store, evaluated on each object of a copy of the
// demo dictionary: the input is the WHERE clause (LIKE patterns become regular expressions,
// constants take the type of the attribute they meet). A parameter :P holds a text, :N a
// number.

#include "DictionaryFuzz.h"
#include "FuzzTarget.h"

#include "Params.h"
#include "VorantBrokers.h"
#include "VorantObject.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureDemoDictionary();
    return 0;
}

namespace {

void Query(const QByteArray &bytes)
{
    TDemoDictionaryStore store;
    TParams params;
    params.CreateParam(ftString, QStringLiteral("P"), ptInput)->SetValue(QStringLiteral("Codice"));
    params.CreateParam(ftInteger, QStringLiteral("N"), ptInput)->SetValue(2);
    for (const char *from : {"SELECT * FROM TDictTable WHERE ", "SELECT * FROM ANY TZBVorantObject WHERE "}) {
        const std::unique_ptr<TVorantQuery> query = store.Query(QLatin1String(from) + QString::fromUtf8(bytes));
        query->SetParams(&params);
        query->Open();
        for (int i = 0; i < query->ObjectCount(); ++i)
            query->Objects(i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {Query});
    return 0;
}
