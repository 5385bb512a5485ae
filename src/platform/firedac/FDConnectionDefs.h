#pragma once

// The connection definitions of the process: one section of a connection-definition file
// ("FDconnections.ini", Windows ini semantics) per definition name, its lines the
// definition's parameters, unknown ones kept. Every connection that names a definition
// takes its parameters from here, so the file loaded last serves the whole process.

#include "StringList.h"

#include <QHash>
#include <QString>

class TFDManager
{
public:
    TFDManager() = default;
    TFDManager(const TFDManager &) = delete;
    TFDManager &operator=(const TFDManager &) = delete;

    QString ConnectionDefFileName() const { return m_fileName; }
    void SetConnectionDefFileName(const QString &fileName) { m_fileName = fileName; }
    bool ConnectionDefFileAutoLoad() const { return m_autoLoad; }
    void SetConnectionDefFileAutoLoad(bool value) { m_autoLoad = value; }
    bool ConnectionDefFileLoaded() const { return m_loaded; }
    // Reads every section of the file, replacing the definitions held; a missing file
    // gives none. Raises EIniFileException when the file cannot be read.
    void LoadConnectionDefFile();

    bool Active() const { return m_active; }
    // Opening loads the file first when auto-loading is on and nothing is loaded yet.
    void Open();
    // Drops the definitions.
    void Close();

    // Definition names are matched without regard to case.
    bool IsConnectionDef(const QString &name) const;
    // The "name=value" lines of the definition; empty for an unknown name.
    void GetConnectionDefParams(const QString &name, TStrings &params) const;
    void GetConnectionNames(TStrings &names) const;

private:
    QString m_fileName;
    bool m_autoLoad = true;
    bool m_loaded = false;
    bool m_active = false;
    QStringList m_names;
    QHash<QString, QStringList> m_definitions;
};

// The process-wide manager.
TFDManager &FDManager();

// The lines with every password value shown as "***", for logs and displays.
void MaskPasswordLines(const TStrings &params, TStrings &masked);
// The text with every occurrence of the secret replaced by "***".
QString MaskSecret(const QString &text, const QString &secret);
