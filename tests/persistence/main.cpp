#include "ModelFixtures.h"
#include "PartFixtures.h"
#include "PresentationFixtures.h"
#include "StreamFixtures.h"
#include "TestSupport.h"
#include "VorantPersistence.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            VorantPersistenceInitialize();
            RegisterStreamFixtures();
            RegisterModelFixtures();
            RegisterPartFixtures();
            RegisterPresentationFixtures();
        },
        [] { VorantPersistenceFinalize(); });
}
