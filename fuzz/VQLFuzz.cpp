// The VQL reader and writer: a text that reads as a command is written back, and that text
// must read again and write back the same. A refused text is what the reader should do.

#include "FuzzTarget.h"

#include "VorantCommand.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void RoundTrip(const QByteArray &bytes)
{
    TVorantVQLCommand command;
    command.SetText(QString::fromUtf8(bytes));
    const QString written = command.Text();
    TVorantVQLCommand again;
    again.SetText(written);
    const QString rewritten = again.Text();
    if (rewritten != written) {
        std::fprintf(stderr, "written:   %s\nrewritten: %s\n", qPrintable(written), qPrintable(rewritten));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {RoundTrip});
    return 0;
}
