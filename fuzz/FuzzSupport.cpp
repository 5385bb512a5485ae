#include "FuzzTarget.h"

#include "DateUtils.h"
#include "Exceptions.h"

#include <QCoreApplication>

#include <clocale>

void EnsureFuzzApplication()
{
    // Never destroyed: the fuzzer ends the process from inside exit handlers, where Qt's
    // own statics may already be gone.
    static QCoreApplication *application = nullptr;
    if (application)
        return;
    static int argc = 1;
    static char name[] = "hv_fuzz";
    static char *argv[] = {name, nullptr};
    application = new QCoreApplication(argc, argv);
    std::setlocale(LC_ALL, "C");
    RegisterRtlMetaTypes();
}

void RunReaders(const uint8_t *data, size_t size, std::initializer_list<TFuzzReader> readers)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const TFuzzReader read : readers) {
        try {
            read(bytes);
        } catch (const Exception &) {
        }
    }
}
