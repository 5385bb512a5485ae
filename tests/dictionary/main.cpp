/*
 * Hands the test runner two callbacks, one that initializes the class layers from basic
 * persistence up to the framework classes and one that finalizes them in exactly the reverse
 * order.
 */
#include "DictModel.h"
#include "HVModel.h"
#include "TestSupport.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBVorantPersistence.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            VorantPersistenceInitialize();
            VorantXMLInitialize();
            ZBVorantPersistenceInitialize();
            DictModelInitialize();
            FrameworkClassesInitialize();
        },
        [] {
            FrameworkClassesFinalize();
            DictModelFinalize();
            ZBVorantPersistenceFinalize();
            VorantXMLFinalize();
            VorantPersistenceFinalize();
        });
}
