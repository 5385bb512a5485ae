#include "HVWorkBenchHelpGen.h"
#include "TestSupport.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBHelpScribble.h"
#include "ZBImport.h"
#include "ZBImportExcel.h"
#include "ZBUnitMaker.h"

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
            ZBImportInitialize();
            ZBImportExcelInitialize();
            ZBUnitMakerInitialize();
        },
        [] {
            HVWorkBenchHelpGenFinalize();
            ZBHelpScribbleFinalize();
            VorantCodeFinalize();
            VorantPersistenceFinalize();
        });
}
