#include "ModelFixtures.h"
#include "PartFixtures.h"
#include "PresentationFixtures.h"
#include "StreamFixtures.h"
#include "TestSupport.h"
#include "VorantAttributePool.h"
#include "VorantPersistence.h"
#include "ZBVorantFixtures.h"

#include <QtGlobal>

namespace {

// Under a region made small for the purpose (HV_ATTRIBUTE_REGION_BYTES), its blocks are
// taken and kept before anything else: the cases then make their attributes and objects
// outside it, as an open dictionary does once it has spent the region.
void SpendAttributeRegion()
{
    if (!qEnvironmentVariableIsSet("HV_ATTRIBUTE_REGION_BYTES"))
        return;
    while (VorantAttributePool::InRegion(VorantAttributePool::Allocate(1024))) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    SpendAttributeRegion();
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
