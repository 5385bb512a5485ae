#pragma once

// The files accessor the program's dictionary uses: extra folders (a module's own
// repository path) listed along with the root, an event that may move any object into
// another storage folder when its file name is made, and a class-name prefix that may
// differ between memory and disk.

#include "VorantXMLFiles.h"

// The handler may replace the storage name (a path relative to the root).
using TVorantXMLStorageInfo =
    std::function<void(const QString &className, const QString &objectId, QString &storageName)>;

class TZBXMLFilesAccessor : public TXMLFilesAccessor
{
    Q_OBJECT
    Q_PROPERTY(QStringList ClassFolderList READ ClassFolderList WRITE SetClassFolderList)
    Q_PROPERTY(QString OriginClassNamePrefix READ OriginClassNamePrefix WRITE SetOriginClassNamePrefix)
    Q_PROPERTY(QString ClassNamePrefix READ ClassNamePrefix WRITE SetClassNamePrefix)

public:
    explicit TZBXMLFilesAccessor(TComponent *owner = nullptr);

    // Entries are folders relative to the root with a trailing "/", optionally "name=path".
    QStringList ClassFolderList() const { return m_extraFolders; }
    void SetClassFolderList(const QStringList &value) { m_extraFolders = value; }
    QString OriginClassNamePrefix() const { return m_originClassNamePrefix; }
    void SetOriginClassNamePrefix(const QString &value) { m_originClassNamePrefix = value; }
    QString ClassNamePrefix() const { return m_classNamePrefix; }
    void SetClassNamePrefix(const QString &value) { m_classNamePrefix = value; }

    // The folder with a trailing "/" ("\" read as "/"), once whatever its case; a folder
    // that leaves the root is refused as a storage name is.
    void RegisterExtraFolder(const QString &folder);
    void UnregisterExtraFolder(const QString &folder);

    TVorantXMLStorageInfo XMLStorageInfo;

    // The storage the event answers, made at once (one level), then the path; the prefix
    // on disk replaces the one in memory when both are set.
    QString GetObjectFileName(const QString &storageName, const QString &objectClassName,
                              const QString &objectId) override;
    // The root's folders, then each extra folder's, storage by storage.
    void LoadFileList(QStringList &fileList, const QStringList &storageNames, const QString &filterWildCard) override;

protected:
    // The prefix in memory replaces the one on disk in the text when both are set.
    bool LoadObjectFromFile(TVorantObject *object, const QString &objectId, const QString &fileName) override;

private:
    bool SwapsPrefixes() const { return !m_originClassNamePrefix.isEmpty() && !m_classNamePrefix.isEmpty(); }
    int ExtraFolderIndex(const QString &folder) const;

    QStringList m_extraFolders;
    QString m_originClassNamePrefix;
    QString m_classNamePrefix;
};
