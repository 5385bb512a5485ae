#include "Generators.h"

#include "BrantleModelsDriver.h"
#include "DHVWorkbench.h"
#include "VOUnitsDriver.h"
#include "ZBVorantPresentation.h"

#include "TDictModule.h"
#include "TDictTable.h"
#include "VorantXML.h"

#include <QList>

namespace {

// The objects of a list in its order (its filter, if any, applies).
template <typename T>
QList<T *> ListObjects(TZBVorantSelector &list)
{
    QList<T *> objects;
    if (!list.Active())
        return objects;
    list.First();
    while (!list.Eof()) {
        if (T *object = qobject_cast<T *>(list.CurrentObject()))
            objects << object;
        list.Next();
    }
    return objects;
}

// While the units are written the lists' controls rest, and the table list shows every
// table: a unit filled through a filter would lose the classes the filter hides. Everything
// comes back, also after a failure.
class TUnitRunScope
{
public:
    explicit TUnitRunScope(TdmHVWorkbench &module)
        : m_module(module), m_tableFilter(module.TableFilter()), m_moduleFilter(module.ModuleFilterEnabled())
    {
        m_module.FullDisableControls();
        m_module.SetTableFilter(QString());
        m_module.SetModuleFilterEnabled(false);
    }
    ~TUnitRunScope()
    {
        try {
            m_module.SetModuleFilterEnabled(m_moduleFilter);
            m_module.SetTableFilter(m_tableFilter);
            if (m_module.tbTables->Active())
                m_module.tbTables->First();
        } catch (...) {
            // The run's own outcome or failure is what the caller must see.
        }
        m_module.FullEnableControls();
    }
    TUnitRunScope(const TUnitRunScope &) = delete;
    TUnitRunScope &operator=(const TUnitRunScope &) = delete;

private:
    TdmHVWorkbench &m_module;
    QString m_tableFilter;
    bool m_moduleFilter;
};

bool GeneraVOUnits(TdmHVWorkbench &module, const TGeneratorLogResult &log, const TZBProgressEvent &ProgressEvent,
                   const QString &VOChildClassPrefix, const QString &DictionaryDir, const QString &DBLanguages)
{
    const TUnitRunScope scope(module);
    TVOUnitsDriver driver(module.vcDictXML, log);
    return driver.Execute(ListObjects<TDictModule>(*module.tbModels), ListObjects<TDictTable>(*module.tbTables),
                          ProgressEvent, VOChildClassPrefix, DictionaryDir, DBLanguages);
}

} // namespace

void GeneratorsInitialize()
{
    TWorkbenchGenerators generators;
    generators.VOUnits = GeneraVOUnits;
    generators.ModelsBrantle = [](TVorantConnector *connector, const TGeneratorLogResult &log,
                                  const TZBProgressEvent &progress, const QString &folder) {
        return GeneraModelsBrantle(connector, progress, folder, log);
    };
    generators.AllowModelForTable = AllowModelForTable;
    SetWorkbenchGenerators(std::move(generators));
}

void GeneratorsFinalize()
{
    SetWorkbenchGenerators({});
}
