#pragma once

// The per-user registry of the original, kept in an ini file "registry.ini" of the user's
// config folder. Key paths keep their original form ("\Software\Corvane\HVWorkbench");
// "\" and "/" both separate levels, empty levels are dropped and names ignore case.
// Values are typed (text or integer) as in the original.

#include "Exceptions.h"

#include <QString>
#include <QStringList>

#include <memory>

class TStrings;
class TMemIniFile;

enum class TRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
inline constexpr TRootKey HKEY_CURRENT_USER = TRootKey::HKEY_CURRENT_USER;
inline constexpr TRootKey HKEY_LOCAL_MACHINE = TRootKey::HKEY_LOCAL_MACHINE;

enum class TRegDataType { rdUnknown, rdString, rdInteger };

class TRegistry
{
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    TRootKey RootKey = HKEY_CURRENT_USER;

    // A key that begins with a separator is absolute, any other is below the open key.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();
    QString CurrentPath() const { return m_currentPath; }
    bool KeyExists(const QString &key) const;
    bool DeleteKey(const QString &key);
    void GetKeyNames(TStrings &names) const;

    bool ValueExists(const QString &name) const;
    TRegDataType GetDataType(const QString &name) const;
    void GetValueNames(TStrings &names) const;
    bool DeleteValue(const QString &name);

    // A missing value reads as "".
    QString ReadString(const QString &name) const;
    // A missing value, or one of another type, raises ERegistryException.
    int ReadInteger(const QString &name) const;
    bool ReadBool(const QString &name) const;
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);

    // The file the values are kept in.
    static QString StoreFileName();

private:
    QString SectionOf(const QString &path) const;
    QString ResolveKey(const QString &key) const;
    void CheckOpen() const;
    void CheckWritable() const;
    QString RawValue(const QString &name, bool &found) const;
    void WriteRaw(const QString &name, const QString &raw);

    std::unique_ptr<TMemIniFile> m_store;
    QString m_currentPath;
    bool m_open = false;
    bool m_readOnly = false;
};
