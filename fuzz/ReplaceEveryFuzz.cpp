// ReplaceEvery against its rule written plainly. The input is the text, the search and the
// replacement, separated by NUL bytes; each is cut short so that the plain form stays quick.

#include "FuzzTarget.h"

#include "QFUtils.h"
#include "ReplaceEveryModel.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void CompareWithTheRule(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\0');
    const QString text = QString::fromUtf8(parts.value(0)).left(1024);
    const QString search = QString::fromUtf8(parts.value(1)).left(16);
    const QString replacement = QString::fromUtf8(parts.value(2)).left(64);
    QString replaced = text;
    ReplaceEvery(replaced, search, replacement);
    FuzzCheck(replaced == ReplaceEveryByRestarting(text, search, replacement), "ReplaceEvery breaks its rule");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {CompareWithTheRule});
    return 0;
}
