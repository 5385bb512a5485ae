#include "Metadata.h"

#include "QFDataTypes.h"
#include "QFMacros.h"
#include "QFTypes.h"
#include "QFUtils.h"

void MetadataInitialize()
{
    MetadataFinalize();
    QFUtilsInitialize();
    QFTypesInitialize();
    QFMacrosInitialize();
    QFDataTypesInitialize();
}

void MetadataFinalize()
{
    QFDataTypesFinalize();
    QFMacrosFinalize();
    QFTypesFinalize();
    QFUtilsFinalize();
}
