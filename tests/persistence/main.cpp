#include "ModelFixtures.h"
#include "PartFixtures.h"
#include "PresentationFixtures.h"
#include "StreamFixtures.h"
#include "TestSupport.h"
#include "VorantPersistence.h"
#include "ZBVorantFixtures.h"

int main(int argc, char **argv)
{
    return RunHVTests(
        argc, argv,
        [] {
            VorantPersistenceInitialize();
            RegisterStreamFixtures();
            RegisterModelFixtures();
            RegisterPartFixtures();
            ZBVorantPersistenceInitialize();
            RegisterZBVorantFixtures();
            RegisterPresentationFixtures();
        },
        [] {
            ZBVorantPersistenceFinalize();
            VorantPersistenceFinalize();
        });
}
