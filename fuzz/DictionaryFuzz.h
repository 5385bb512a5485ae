#pragma once

// What the targets over the dictionary share: the layers the dictionary model stands on,
// started once, and a repository root holding a copy of the demo dictionary.

#include "VorantXML.h"
#include "ZBVorantXML.h"

#include <QString>

#include <memory>

class TVorantQuery;

// The translation engine, the persistence framework, the XML store, the program layer and
// the dictionary classes, once.
void EnsureDictionaryModel();
// A root inside the temporary folder holding the demo dictionary's object files, made once
// per process; with a trailing "/".
QString DemoDictionaryRoot();
// The dictionary model and the copy of the demo dictionary, once: what a target that reads
// the dictionary's files prepares before its first input.
void EnsureDemoDictionary();

// The XML store over the copy of the demo dictionary, as the program opens a dictionary
// folder: one per input, so that nothing read stays between inputs.
class TDemoDictionaryStore
{
public:
    TDemoDictionaryStore();

    TVorantXMLConnector &Connector() { return m_connector; }
    // A query of the store given its command, not yet open.
    std::unique_ptr<TVorantQuery> Query(const QString &command);

private:
    TZBXMLFilesAccessor m_accessor;
    TVorantXMLConnector m_connector;
};
// A file name safe to make inside a storage folder: the line itself when it is one
// ("<class>.<id>.<count>.xml", letters, digits, "_", "-", "." and spaces, no "..").
bool IsPlainFileName(const QString &line);
