#pragma once

// The model generation run over a whole dictionary: the model files of a metadata-framework
// project brought in line with every module's tables, first models and fields, then detail
// references, each pass saving the models it changed. The central data module forwards to
// these with its repository connector and its result log.

#include "BrantleModelCreator.h"
#include "DHVWorkbenchGenerators.h"
#include "ZBClasses.h"

#include <QString>

class TStrings;
class TVorantConnector;

using TModelsLogResult = TGeneratorLogResult;

// Empties the log and its counters, refuses a project folder that is empty or not absolute
// (EDictionaryError ERR_HOMEFOLDER_NON_VALIDO, before anything is touched), then runs both
// passes. Every action text goes to the log, sub-actions two blanks further in; the skipped
// details count as warnings. False when the progress answers False: a stop in the first pass
// writes nothing, a stop in the second keeps the models the first one wrote. A model both
// passes save counts as one file written.
bool GeneraModelsBrantle(TVorantConnector *connector, const TZBProgressEvent &ProgressEvent,
                         const QString &LBrantleDirectory, const TModelsLogResult &logResult);

// The options of the first or the second pass.
TModelUpdateOptions InitModelUpdateOptions(TVorantConnector *connector, bool secondPass);

// Models are kept for tables the dictionary holds unless embedded or held in memory; a name
// the dictionary does not know is allowed.
void AllowModelForTable(TVorantConnector *connector, const QString &ATableName, bool &AAllow);
