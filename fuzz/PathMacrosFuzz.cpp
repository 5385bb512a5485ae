// Path macros, as folder settings hold them: the input is a path, expanded, compressed, and
// compressed again after its expansion. A path that compresses must expand back to the path
// it came from (with "/" and a trailing delimiter) when it names no macro itself.

#include "FuzzTarget.h"

#include "ZBWin32.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    InitializeZBWin32();
    SetDictionaryPath(QStringLiteral("/w/Dict"));
    return 0;
}

namespace {

void CheckCompressed(const QString &path)
{
    QString compressed = path;
    CompressPathMacros(0, compressed);
    // Another macro further on would be the one the expansion replaces (one per call).
    if (compressed == path || path.contains(QLatin1Char('{')))
        return;
    QString normalized = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!normalized.endsWith(QLatin1Char('/')))
        normalized += QLatin1Char('/');
    const QString expanded = ExpandPathMacros(0, compressed);
    if (expanded != normalized) {
        std::fprintf(stderr, "path: %s\ncompressed: %s\nexpanded: %s\n", qPrintable(path), qPrintable(compressed),
                     qPrintable(expanded));
        std::abort();
    }
}

void Paths(const QByteArray &bytes)
{
    const QString path = QString::fromUtf8(bytes);
    const QString expanded = ExpandPathMacros(0, path);
    CheckCompressed(path);
    CheckCompressed(expanded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {Paths});
    return 0;
}
