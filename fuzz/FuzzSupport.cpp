/*
 * Gives the fuzz targets their common ground: the process-wide Qt application, the loop that hands
 * one input to several readers, and the way a broken rule ends the process. An Exception ends only
 * the reader that raised it; the next one still gets the same bytes.
 */
#include "FuzzTarget.h"

#include "DateUtils.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

void EnsureFuzzApplication()
{
    // Never destroyed: the fuzzer ends the process from inside exit handlers, where Qt's
    // own statics may already be gone.
    static QCoreApplication *application = nullptr;
    if (application)
        return;
    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "hv_fuzz";
    static char *argv[] = {name, nullptr};
    application = new QCoreApplication(argc, argv);
    // Set after the application is made, since Qt's constructor takes the locale from the
    // environment on Unix.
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

void FuzzCheck(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

QString FuzzInputFile(const QByteArray &bytes, const char *suffix)
{
    const QString fileName =
        QDir::temp().filePath(QStringLiteral("hv_fuzz_%1%2").arg(::getpid()).arg(QString::fromLatin1(suffix)));
    QFile file(fileName);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
              "the input file cannot be written");
    return fileName;
}
