/*
 * Reads the connection-definition file into memory and hides passwords in texts meant for display.
 * Loading fills two members together: a list of names in file order, for enumeration, and a hash
 * of parameter lines under upper-cased names, for lookup. Queries answer from these copies, so a
 * change to the file shows after the next load.
 */
#include "FDConnectionDefs.h"

#include "IniFiles.h"

namespace {

const QString PasswordParam = QStringLiteral("Password");
const QString MaskedValue = QStringLiteral("***");

QString DefinitionKey(const QString &name)
{
    return name.toUpper();
}

} // namespace

void TFDManager::LoadConnectionDefFile()
{
    TMemIniFile file(m_fileName);
    TStringList sections;
    file.ReadSections(sections);
    // Cleared after the sections are read, so a file that raises there leaves the earlier
    // definitions in place.
    m_names.clear();
    m_definitions.clear();
    for (int i = 0; i < sections.Count(); ++i) {
        const QString name = sections.Get(i);
        TStringList values;
        file.ReadSectionValues(name, values);
        QStringList lines;
        for (int j = 0; j < values.Count(); ++j)
            lines << values.Get(j);
        m_names << name;
        m_definitions.insert(DefinitionKey(name), lines);
    }
    m_loaded = true;
}

void TFDManager::Open()
{
    if (m_autoLoad && !m_loaded && !m_fileName.isEmpty())
        LoadConnectionDefFile();
    m_active = true;
}

void TFDManager::Close()
{
    m_names.clear();
    m_definitions.clear();
    m_loaded = false;
    m_active = false;
}

bool TFDManager::IsConnectionDef(const QString &name) const
{
    return m_definitions.contains(DefinitionKey(name));
}

void TFDManager::GetConnectionDefParams(const QString &name, TStrings &params) const
{
    params.Clear();
    for (const QString &line : m_definitions.value(DefinitionKey(name)))
        params.Add(line);
}

void TFDManager::GetConnectionNames(TStrings &names) const
{
    names.Clear();
    for (const QString &name : m_names)
        names.Add(name);
}

TFDManager &FDManager()
{
    // Built at the first call and shared by all callers.
    static TFDManager manager;
    return manager;
}

void MaskPasswordLines(const TStrings &params, TStrings &masked)
{
    masked.Clear();
    for (int i = 0; i < params.Count(); ++i) {
        const QString line = params.Get(i);
        // Trimmed and compared without case, so " password = x" becomes "password=***".
        const QString name = line.section(QLatin1Char('='), 0, 0).trimmed();
        masked.Add(name.compare(PasswordParam, Qt::CaseInsensitive) == 0 ? name + QLatin1Char('=') + MaskedValue : line);
    }
}

QString MaskSecret(const QString &text, const QString &secret)
{
    // QString::replace with an empty search text would insert the mask between all characters.
    if (secret.isEmpty())
        return text;
    QString masked = text;
    return masked.replace(secret, MaskedValue);
}
