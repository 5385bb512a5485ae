#pragma once

// A dictionary repository in a folder for the benchmarks: the XML files accessor and its
// connector, optionally placing each object under the folder of the module that lists it.

#include "DictModules.h"
#include "TDictModule.h"
#include "VorantRef.h"
#include "VorantConnector.h"
#include "VorantXML.h"
#include "ZBVorantXML.h"

#include <QString>

namespace BenchDict {

class TRepository
{
public:
    explicit TRepository(const QString &root, bool routed = true)
    {
        m_accessor.SetRootFolder(root);
        m_connector.SetConnection(&m_accessor);
        if (routed) {
            TVorantConnector *connector = &m_connector;
            m_accessor.XMLStorageInfo = [connector](const QString &className, const QString &objectId,
                                                    QString &storage) {
                GetModuleStorageFolder(connector, className, objectId, storage);
            };
        }
    }
    TRepository(const TRepository &) = delete;
    TRepository &operator=(const TRepository &) = delete;

    TVorantConnector *Connector() { return &m_connector; }

private:
    TZBXMLFilesAccessor m_accessor;
    TVorantXMLConnector m_connector;
};

// "Mod00", "Mod01", ...
inline QString ModuleName(int m)
{
    return QStringLiteral("Mod%1").arg(m, 2, 10, QLatin1Char('0'));
}

// count modules, the first withPath of them with a repository folder of their own.
inline void StoreModules(TVorantConnector *connector, int count, int withPath)
{
    for (int m = 0; m < count; ++m) {
        TVorantRef<TDictModule> module = VorantCreate<TDictModule>(connector);
        module->SetModName(ModuleName(m));
        module->SetDescription(ModuleName(m));
        if (m < withPath)
            module->SetRepositoryPath(ModuleName(m) + QLatin1Char('\\'));
        module->ValidateValues();
        module->Store();
    }
}

} // namespace BenchDict
