#include "TestSupport.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBUnitMaker.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            VorantPersistenceInitialize();
            VorantCodeInitialize();
            ZBExportInitialize();
            ZBExportExcelInitialize();
            ZBUnitMakerInitialize();
        },
        [] {
            VorantCodeFinalize();
            VorantPersistenceFinalize();
        });
}
