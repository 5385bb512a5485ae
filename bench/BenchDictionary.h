#pragma once

// A dictionary repository for the benchmarks: an XML connector over a root folder, and the
// read of every table and field that the generators cannot do without.

#include "TDictTable.h"
#include "VorantConnector.h"
#include "ZBVorantXML.h"
#include "VorantXML.h"

#include <QString>

#include <memory>

class TBenchConnection
{
public:
    explicit TBenchConnection(const QString &root)
    {
        m_accessor.SetRootFolder(root);
        m_connector.SetConnection(&m_accessor);
    }
    TVorantConnector *Connector() { return &m_connector; }

private:
    TZBXMLFilesAccessor m_accessor;
    TVorantXMLConnector m_connector;
};

// Opens "SELECT * FROM TDictTable" on a fresh connector and reads every field's name; answers
// the number of named fields.
inline int ReadDictionary(const QString &root)
{
    TBenchConnection connection(root);
    std::unique_ptr<TVorantQuery> query(connection.Connector()->CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM TDictTable"));
    query->Open();
    int fields = 0;
    for (int i = 0; i < query->ObjectCount(); ++i) {
        auto *table = qobject_cast<TDictTable *>(query->Objects(i));
        for (int f = 0; table != nullptr && f < table->DictFieldCount(); ++f)
            fields += table->GetDictFields(f)->FldLgName().isEmpty() ? 0 : 1;
    }
    return fields;
}
