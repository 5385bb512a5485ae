// The generator commands of the central data module. The dictionary core links no
// generator: the generators library registers its drivers when it starts, and these
// methods hand them the module, its repository connector and its result log.

#include "DHVWorkbench.h"

#include "DictModel.h"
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
    return driver(*this, {*FLogResult, FErrors, FWarnings}, ProgressEvent, VOChildClassPrefix, DictionaryDir,
                  DBLanguages);
}

bool TdmHVWorkbench::GeneraModelsBrantle(const TZBProgressEvent &ProgressEvent, const QString &LBrantleDirectory)
{
    const auto &driver = RegisteredGenerators().ModelsBrantle;
    if (!driver)
        RaiseNoGenerator("model generator");
    return driver(vcDictXML, {*FLogResult, FErrors, FWarnings}, ProgressEvent, LBrantleDirectory);
}

void TdmHVWorkbench::AllowModelForTable(const QString &ATableName, bool &AAllow)
{
    const auto &rule = RegisteredGenerators().AllowModelForTable;
    if (!rule)
        RaiseNoGenerator("model generator");
    rule(vcDictXML, ATableName, AAllow);
}
