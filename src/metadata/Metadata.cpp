#include "Metadata.h"

#include "QFDataTypes.h"
#include "QFLogger.h"
#include "QFMacros.h"
#include "QFTypes.h"
#include "QFUtils.h"
#include "QFYAML.h"

void MetadataInitialize()
{
    MetadataFinalize();
    QFUtilsInitialize();
    QFTypesInitialize();
    QFMacrosInitialize();
    QFDataTypesInitialize();
    QFYAMLInitialize();
    QFLoggerInitialize();
}

void MetadataFinalize()
{
    QFLoggerFinalize();
    QFDataTypesFinalize();
    QFMacrosFinalize();
    QFTypesFinalize();
    QFUtilsFinalize();
}
