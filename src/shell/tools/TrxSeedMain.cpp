// hv_trxseed [repository folder [hand-kept folder]]: seeds the English translation
// repository (by default the one beside the program's folder) from the program's own
// windows and catalogues and the hand-kept pairs of resources/TrxRepository.

#include "HVWorkbench7.h"
#include "MultiLanguageDefine.h"
#include "TrxSeed.h"

#include "Exceptions.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() > 3) {
        QTextStream(stderr) << "usage: hv_trxseed [repository folder [hand-kept folder]]\n";
        return 2;
    }
    const QString repository = arguments.size() > 1 ? arguments.at(1) : TranslationRepositoryFolder();
    const QString handKept = arguments.size() > 2 ? arguments.at(2) : QStringLiteral(HV_TRX_HAND_KEPT);
    try {
        TUnitStartScope units(UnitStartTable());
        SeedTranslationRepository(repository, handKept);
    } catch (const Exception &error) {
        QTextStream(stderr) << "hv_trxseed: " << error.Message() << '\n';
        return 1;
    }
    return 0;
}
