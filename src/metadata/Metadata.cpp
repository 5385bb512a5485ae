/*
 * Brings the framework's units up in one fixed order and takes them down again. Start-up begins
 * with a full shut-down, so a second call first releases what the earlier one set up, and each
 * finalizer must cope with a unit that was not started. QFDB has only a finalizer here, because
 * its adapter registry comes into being on first use.
 */
#include "Metadata.h"

#include "BrantleAuth.h"
#include "BrantleConfig.h"
#include "BrantleMetadataDataView.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleRules.h"
#include "BrantleViews.h"

#include "QFDataTypes.h"
#include "QFDB.h"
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
    BrantleAuthInitialize();
    BrantleConfigInitialize();
    BrantleModelsInitialize();
    BrantleModelFieldsInitialize();
    BrantleRulesInitialize();
    BrantleViewsInitialize();
    BrantleMetadataDataViewInitialize();
}

void MetadataFinalize()
{
    BrantleMetadataDataViewFinalize();
    BrantleViewsFinalize();
    BrantleRulesFinalize();
    BrantleConfigFinalize();
    BrantleModelFieldsFinalize();
    BrantleModelsFinalize();
    BrantleAuthFinalize();
    QFDBFinalize();
    QFLoggerFinalize();
    QFDataTypesFinalize();
    QFMacrosFinalize();
    QFTypesFinalize();
    QFUtilsFinalize();
}
