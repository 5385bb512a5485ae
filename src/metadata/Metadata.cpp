#include "Metadata.h"

#include "QFMacros.h"
#include "QFTypes.h"
#include "QFUtils.h"

void MetadataInitialize()
{
    MetadataFinalize();
    QFUtilsInitialize();
    QFTypesInitialize();
    QFMacrosInitialize();
}

void MetadataFinalize()
{
    QFMacrosFinalize();
    QFTypesFinalize();
    QFUtilsFinalize();
}
