#include "HVModel.h"
#include "TestSupport.h"
#include "VorantPersistence.h"
#include "ZBVorantPersistence.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            VorantPersistenceInitialize();
            ZBVorantPersistenceInitialize();
            FrameworkClassesInitialize();
        },
        [] {
            FrameworkClassesFinalize();
            ZBVorantPersistenceFinalize();
            VorantPersistenceFinalize();
        });
}
