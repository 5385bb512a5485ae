// The SQL script splitter, with each kind of terminator.

#include "FuzzTarget.h"

#include "ZBDbLib.h"

#include "StringList.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void SplitWithEveryTerminator(const QByteArray &bytes)
{
    const QString script = QString::fromUtf8(bytes);
    // The same script is split four times, so for "a;b^c" the terminator passed is ";" first and
    // "^" next. The statements are not checked; only a failure inside the splitter shows.
    for (const char *terminator : {";", "^", "GO", "SET TERM"}) {
        TStringList statements;
        SplitSQLScript(script, QString::fromLatin1(terminator), statements);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {SplitWithEveryTerminator});
    return 0;
}
