#pragma once

// What the targets over the dictionary share: the layers the dictionary model stands on,
// started once, and a repository root holding a copy of the demo dictionary.

#include <QString>

class TVorantXMLConnector;

// The translation engine, the persistence framework, the XML store, the program layer and
// the dictionary classes, once.
void EnsureDictionaryModel();
// A root inside the temporary folder holding the demo dictionary's object files, made once
// per process; with a trailing "/".
QString DemoDictionaryRoot();
// A file name safe to make inside a storage folder: the line itself when it is one
// ("<class>.<id>.<count>.xml", letters, digits, "_", "-", "." and spaces, no "..").
bool IsPlainFileName(const QString &line);
