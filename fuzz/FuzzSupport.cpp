#include "FuzzTarget.h"

#include "DateUtils.h"

#include <QCoreApplication>

#include <clocale>
#include <memory>

void EnsureFuzzApplication()
{
    static std::unique_ptr<QCoreApplication> application;
    if (application)
        return;
    static int argc = 1;
    static char name[] = "hv_fuzz";
    static char *argv[] = {name, nullptr};
    application = std::make_unique<QCoreApplication>(argc, argv);
    std::setlocale(LC_ALL, "C");
    RegisterRtlMetaTypes();
}
