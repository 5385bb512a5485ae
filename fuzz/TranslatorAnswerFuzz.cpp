// The machine-translation service's answers: the input is the body of an answer to a
// translation request. Read as text it is also cut into request parts, each of which must
// fit its limit, and made into the request body.

#include "FuzzTarget.h"

#include "ZBMSAzureTranslator.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void ReadAnswer(const QByteArray &bytes)
{
    AzureTranslationOfAnswer(bytes);
}

void CutIntoParts(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    for (const int limit : {2, 7, 1000}) {
        QStringList parts;
        SplitTextForTranslation(text, limit, parts);
        qsizetype total = 0;
        for (const QString &part : parts) {
            FuzzCheck(part.size() <= limit, "a part passes its limit");
            total += part.size();
            AzureRequestBody(part);
        }
        FuzzCheck(total == text.size(), "the parts do not make up the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ReadAnswer, CutIntoParts});
    return 0;
}
