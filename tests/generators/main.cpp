#include "TestSupport.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            VorantPersistenceInitialize();
            VorantCodeInitialize();
        },
        [] {
            VorantCodeFinalize();
            VorantPersistenceFinalize();
        });
}
