/*
 * Runs the generator tests through RunHVTests, handing it one callback that initializes the units
 * under test and one that finalizes them.
 */
#include "DictModel.h"
#include "Generators.h"
#include "HVModel.h"
#include "HVWorkBenchHelpGen.h"
#include "TestSupport.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBHelpScribble.h"
#include "ZBImport.h"
#include "ZBImportExcel.h"
#include "ZBUnitMaker.h"
#include "ZBVorantPersistence.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            // The persistence and XML units start before the model and framework units, and the
            // generators start last, once the others are ready.
            VorantPersistenceInitialize();
            VorantXMLInitialize();
            ZBVorantPersistenceInitialize();
            DictModelInitialize();
            FrameworkClassesInitialize();
            VorantCodeInitialize();
            ZBHelpScribbleInitialize();
            HVWorkBenchHelpGenInitialize();
            ZBExportInitialize();
            ZBExportExcelInitialize();
            ZBImportInitialize();
            ZBImportExcelInitialize();
            ZBUnitMakerInitialize();
            GeneratorsInitialize();
        },
        [] {
            // Goes through its units in the reverse of the order above, so a unit is finalized
            // before those that were initialized ahead of it.
            GeneratorsFinalize();
            HVWorkBenchHelpGenFinalize();
            ZBHelpScribbleFinalize();
            VorantCodeFinalize();
            FrameworkClassesFinalize();
            DictModelFinalize();
            ZBVorantPersistenceFinalize();
            VorantXMLFinalize();
            VorantPersistenceFinalize();
        });
}
