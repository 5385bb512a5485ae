#pragma once

// What the central data module's generator commands hand over: the dictionary core links
// no generator, so the generators library registers its drivers here when it starts, and
// each command lends its driver the module's result log with its counters.

#include "ZBClasses.h"

#include <QString>

#include <functional>

class TdmHVWorkbench;
class TStrings;
class TVorantConnector;

// The result log of a generator run and its counters.
struct TGeneratorLogResult
{
    TStrings &Lines;
    int &Errors;
    int &Warnings;
    // Each file the run wrote counts once, however many of its passes wrote it.
    int &FilesWritten;
};

struct TWorkbenchGenerators
{
    std::function<bool(TdmHVWorkbench &Module, const TGeneratorLogResult &Log, const TZBProgressEvent &ProgressEvent,
                       const QString &VOChildClassPrefix, const QString &DictionaryDir, const QString &DBLanguages)>
        VOUnits;
    std::function<bool(TVorantConnector *Connector, const TGeneratorLogResult &Log,
                       const TZBProgressEvent &ProgressEvent, const QString &LBrantleDirectory)>
        ModelsBrantle;
    std::function<void(TVorantConnector *Connector, const QString &ATableName, bool &AAllow)> AllowModelForTable;
};

// Replaces the registered drivers; empty members leave their commands without a driver.
void SetWorkbenchGenerators(TWorkbenchGenerators Generators);
