#include "HVWorkBenchHelpGen.h"
#include "TestSupport.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBHelpScribble.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            VorantPersistenceInitialize();
            VorantCodeInitialize();
            ZBHelpScribbleInitialize();
            HVWorkBenchHelpGenInitialize();
            ZBExportInitialize();
            ZBExportExcelInitialize();
        },
        [] {
            HVWorkBenchHelpGenFinalize();
            ZBHelpScribbleFinalize();
            VorantCodeFinalize();
            VorantPersistenceFinalize();
        });
}
