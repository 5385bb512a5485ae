// The rich editor's RTF reader: the input is loaded as the bytes of a file and as text;
// each document is written again, and what is written must load back to the same text and
// write again to the same RTF.

#include "FuzzTarget.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Never destroyed, as the other targets' application. The text document takes its
    // fonts from a GUI application.
    static QGuiApplication *application = nullptr;
    if (!application) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "hv_fuzz_rtf";
        static char *argv[] = {name, nullptr};
        application = new QGuiApplication(argc, argv);
    }
    return 0;
}

namespace {

void ExpectStableRoundTrip(const QTextDocument &document)
{
    const QString written = TRtfWriter::Save(document);
    QTextDocument reloaded;
    TRtfReader::Load(reloaded, written);
    if (reloaded.toRawText() != document.toRawText() || TRtfWriter::Save(reloaded) != written) {
        std::fprintf(stderr, "RTF round trip changed the document:\n%s\n", qPrintable(written));
        std::abort();
    }
}

void LoadBytes(const QByteArray &bytes)
{
    QTextDocument document;
    TRtfReader::Load(document, bytes);
    ExpectStableRoundTrip(document);
}

void LoadText(const QByteArray &bytes)
{
    QTextDocument document;
    TRtfReader::Load(document, QString::fromUtf8(bytes));
    ExpectStableRoundTrip(document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {LoadBytes, LoadText});
    return 0;
}
