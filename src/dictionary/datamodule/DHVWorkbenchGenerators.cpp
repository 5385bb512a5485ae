// The generator commands of the central data module. The dictionary core links no
// generator: the generators library registers its drivers when it starts, and these
// methods hand them the module, its repository connector and its result log.

#include "DHVWorkbench.h"

#include "DictModel.h"
#include "Format.h"
#include "PvxGlobalMessages.h"
#include "VorantXML.h"

namespace {

TWorkbenchGenerators &RegisteredGenerators()
{
    static TWorkbenchGenerators generators;
    return generators;
}

[[noreturn]] void RaiseNoGenerator(const char *what)
{
    RaiseDictionaryError(QStringLiteral("No %1 is registered.").arg(QLatin1String(what)));
}

// A run that ends with no error or warning would otherwise leave an empty log, which does
// not tell whether anything was written.
void AppendFilesWritten(TStrings &Log, const QString &Operation, int FilesWritten)
{
    Log.Add(Format(PvxGlobal::FILE_SCRITTI(), {Operation, FilesWritten}));
}

} // namespace

void SetWorkbenchGenerators(TWorkbenchGenerators Generators)
{
    RegisteredGenerators() = std::move(Generators);
}

bool TdmHVWorkbench::GeneraVOUnits(const TZBProgressEvent &ProgressEvent, const QString &VOChildClassPrefix,
                                   const QString &DictionaryDir, const QString &DBLanguages)
{
    const auto &driver = RegisteredGenerators().VOUnits;
    if (!driver)
        RaiseNoGenerator("unit generator");
    int filesWritten = 0;
    const bool done = driver(*this, {*FLogResult, FErrors, FWarnings, filesWritten}, ProgressEvent,
                             VOChildClassPrefix, DictionaryDir, DBLanguages);
    AppendFilesWritten(*FLogResult, PvxGlobal::GENERAZIONE_SORGENTI_VO(), filesWritten);
    return done;
}

bool TdmHVWorkbench::GeneraModelsBrantle(const TZBProgressEvent &ProgressEvent, const QString &LBrantleDirectory)
{
    const auto &driver = RegisteredGenerators().ModelsBrantle;
    if (!driver)
        RaiseNoGenerator("model generator");
    int filesWritten = 0;
    const bool done = driver(vcDictXML, {*FLogResult, FErrors, FWarnings, filesWritten}, ProgressEvent,
                             LBrantleDirectory);
    AppendFilesWritten(*FLogResult, PvxGlobal::GENERAZIONE_MODELS_BRANTLE(), filesWritten);
    return done;
}

void TdmHVWorkbench::AllowModelForTable(const QString &ATableName, bool &AAllow)
{
    const auto &rule = RegisteredGenerators().AllowModelForTable;
    if (!rule)
        RaiseNoGenerator("model generator");
    rule(vcDictXML, ATableName, AAllow);
}
