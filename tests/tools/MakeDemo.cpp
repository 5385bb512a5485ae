// Writes the demo dictionary into the folder given as the only argument (examples/Demo of
// the source tree when none is given), replacing an earlier demo there.

#include "DemoDictionary.h"
#include "DictionaryFolder.h"

#include "PvxGlobal.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The process-wide settings live while the demo is written.
class TSettingsScope
{
public:
    TSettingsScope() { PvxGlobalInitialize(); }
    ~TSettingsScope() { PvxGlobalFinalize(); }
    TSettingsScope(const TSettingsScope &) = delete;
    TSettingsScope &operator=(const TSettingsScope &) = delete;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() > 2) {
        QTextStream(stderr) << "usage: hv_make_demo [folder]\n";
        return 2;
    }
    const QString folder = arguments.size() == 2 ? arguments.at(1) : QStringLiteral(HV_DEMO_FOLDER);
    try {
        TDictModelScope layers;
        TSettingsScope settings;
        MakeDemoFolder(folder);
    } catch (const Exception &error) {
        QTextStream(stderr) << "hv_make_demo: " << error.Message() << '\n';
        return 1;
    }
    QTextStream(stdout) << DemoFilesUnder(folder).size() << " files written to " << folder << '\n';
    return 0;
}
