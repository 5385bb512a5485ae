/*
 * Stores a registry-like tree in an ini file: each key is a section named by root and full path,
 * and each value is a line whose text starts with a type prefix. A key must be opened before its
 * values are read or written; the path and the read-only flag set then govern later calls. The
 * store is loaded once, at construction, and keeps changes in memory, so every operation that
 * changes it ends with UpdateFile. Value access goes through RawValue and WriteRaw, which make the
 * state checks.
 */
#include "Registry.h"
#include "AppInfo.h"
#include "IniFiles.h"
#include "StringList.h"
#include "SysUtils.h"

namespace {

const QString StringPrefix = QStringLiteral("sz:");
const QString IntegerPrefix = QStringLiteral("dword:");

QString NormalizeKeyPath(const QString &path)
{
    QString unified = path;
    unified.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Skipping empty parts drops leading, trailing and doubled separators: "/Software//App/"
    // becomes "Software\App". One key thus has one section name.
    const QStringList levels = unified.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return levels.join(QLatin1Char('\\'));
}

QString RootName(TRootKey root)
{
    return root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

// Registry texts may hold line breaks; the ini line must not.
QString EscapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // The backslash is doubled as well, or a text holding a backslash and an "r" would come back
    // as a carriage return.
    for (QChar ch : text) {
        if (ch == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (ch == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (ch == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else
            escaped += ch;
    }
    return escaped;
}

QString UnescapeText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (ch != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += ch;
            continue;
        }
        const QChar next = text.at(++i);
        // Only "r" and "n" have a meaning of their own; any other character stands for itself,
        // which turns a doubled backslash back into one.
        plain += next == QLatin1Char('r') ? QChar(u'\r') : next == QLatin1Char('n') ? QChar(u'\n') : next;
    }
    return plain;
}

} // namespace

TRegistry::TRegistry() : m_store(std::make_unique<TMemIniFile>(StoreFileName()))
{
}

TRegistry::~TRegistry() = default;

QString TRegistry::StoreFileName()
{
    return ConfigFolder() + QStringLiteral("registry.ini");
}

QString TRegistry::SectionOf(const QString &path) const
{
    // RootKey is read at each call, so changing it while a key is open moves later calls to the
    // same path under the other root.
    return path.isEmpty() ? RootName(RootKey) : RootName(RootKey) + QLatin1Char('\\') + path;
}

QString TRegistry::ResolveKey(const QString &key) const
{
    const bool absolute = !key.isEmpty() && (key.front() == QLatin1Char('\\') || key.front() == QLatin1Char('/'));
    // With no key open, a relative key counts from the root.
    if (absolute || !m_open)
        return NormalizeKeyPath(key);
    return NormalizeKeyPath(m_currentPath + QLatin1Char('\\') + key);
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QString path = ResolveKey(key);
    // The path is already resolved; the leading backslash marks it as absolute, so that KeyExists
    // does not put the open key in front again.
    if (!KeyExists(QLatin1Char('\\') + path)) {
        // Returning here leaves the key that was open before still open.
        if (!canCreate)
            return false;
        m_store->AddSection(SectionOf(path));
        m_store->UpdateFile();
    }
    m_currentPath = path;
    m_open = true;
    // A key opened this way is writable, even if the one before it was not.
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    if (!OpenKey(key, false))
        return false;
    // Set after OpenKey, which clears the flag.
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_open = false;
    m_readOnly = false;
    m_currentPath.clear();
}

bool TRegistry::KeyExists(const QString &key) const
{
    const QString path = ResolveKey(key);
    // An empty path is the root, which exists without a section of its own.
    if (path.isEmpty() || m_store->SectionExists(SectionOf(path)))
        return true;
    TStringList sections;
    m_store->ReadSections(sections);
    // A key also exists when only deeper ones have a section: "A\B" implies "A". The trailing
    // backslash keeps "AB" from counting as a child of "A".
    const QString prefix = SectionOf(path) + QLatin1Char('\\');
    for (int i = 0; i < sections.Count(); ++i) {
        if (sections[i].startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QString path = ResolveKey(key);
    // The root itself cannot be deleted.
    if (path.isEmpty())
        return false;
    TStringList sections;
    // The names are copied first, so erasing sections does not disturb the loop. All subkeys go
    // with the key, and the file is saved once at the end.
    m_store->ReadSections(sections);
    const QString section = SectionOf(path);
    bool deleted = false;
    for (int i = 0; i < sections.Count(); ++i) {
        if (SameText(sections[i], section) || sections[i].startsWith(section + QLatin1Char('\\'), Qt::CaseInsensitive)) {
            m_store->EraseSection(sections[i]);
            deleted = true;
        }
    }
    if (deleted)
        m_store->UpdateFile();
    return deleted;
}

void TRegistry::GetKeyNames(TStrings &names) const
{
    TStringsUpdateGuard guard(names);
    names.Clear();
    TStringList sections;
    m_store->ReadSections(sections);
    // With no key open the path is empty and the keys directly below the root are listed.
    const QString prefix = SectionOf(m_currentPath) + QLatin1Char('\\');
    for (int i = 0; i < sections.Count(); ++i) {
        if (!sections[i].startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Only the level right below the open key counts: under "A", the sections "A\B\C" and
        // "A\B\D" both give "B", which is added once.
        const QString child = sections[i].mid(prefix.size()).section(QLatin1Char('\\'), 0, 0);
        if (names.IndexOf(child) < 0)
            names.Add(child);
    }
}

void TRegistry::CheckOpen() const
{
    if (!m_open)
        throw ERegistryException(QStringLiteral("No registry key is open"));
}

void TRegistry::CheckWritable() const
{
    // The open check comes first, so that the read-only message always has a key to name.
    CheckOpen();
    if (m_readOnly)
        throw ERegistryException(QStringLiteral("Registry key %1 is open for reading only").arg(m_currentPath));
}

QString TRegistry::RawValue(const QString &name, bool &found) const
{
    CheckOpen();
    const QString section = SectionOf(m_currentPath);
    // The flag tells a missing value from an empty one, since both return an empty text.
    found = m_store->ValueExists(section, name);
    return found ? m_store->ReadString(section, name, QString()) : QString();
}

void TRegistry::WriteRaw(const QString &name, const QString &raw)
{
    CheckWritable();
    m_store->WriteString(SectionOf(m_currentPath), name, raw);
    m_store->UpdateFile();
}

bool TRegistry::ValueExists(const QString &name) const
{
    bool found = false;
    RawValue(name, found);
    return found;
}

TRegDataType TRegistry::GetDataType(const QString &name) const
{
    bool found = false;
    // A missing value gives an empty text, matches neither prefix and so is reported as rdUnknown.
    const QString raw = RawValue(name, found);
    if (raw.startsWith(StringPrefix))
        return TRegDataType::rdString;
    if (raw.startsWith(IntegerPrefix))
        return TRegDataType::rdInteger;
    return TRegDataType::rdUnknown;
}

void TRegistry::GetValueNames(TStrings &names) const
{
    CheckOpen();
    m_store->ReadSection(SectionOf(m_currentPath), names);
}

bool TRegistry::DeleteValue(const QString &name)
{
    CheckWritable();
    // Nothing is written to disk when there is no such value.
    if (!ValueExists(name))
        return false;
    m_store->DeleteKey(SectionOf(m_currentPath), name);
    m_store->UpdateFile();
    return true;
}

QString TRegistry::ReadString(const QString &name) const
{
    bool found = false;
    const QString raw = RawValue(name, found);
    if (!found)
        return QString();
    if (raw.startsWith(StringPrefix))
        return UnescapeText(raw.mid(StringPrefix.size()));
    // An integer is not converted to text but refused, while a value without a prefix is read as
    // text.
    if (raw.startsWith(IntegerPrefix))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return UnescapeText(raw);
}

int TRegistry::ReadInteger(const QString &name) const
{
    bool found = false;
    const QString raw = RawValue(name, found);
    int value = 0;
    // Text values are refused even if they look like numbers: "sz:5" raises, "dword:5" gives 5.
    if (!found || !raw.startsWith(IntegerPrefix) || !TryStrToInt(raw.mid(IntegerPrefix.size()), value))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value;
}

bool TRegistry::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    WriteRaw(name, StringPrefix + EscapeText(value));
}

void TRegistry::WriteInteger(const QString &name, int value)
{
    WriteRaw(name, IntegerPrefix + QString::number(value));
}

void TRegistry::WriteBool(const QString &name, bool value)
{
    // A Boolean has no type of its own; it is stored as the integer 1 or 0 and reads back with
    // ReadInteger.
    WriteInteger(name, value ? 1 : 0);
}
