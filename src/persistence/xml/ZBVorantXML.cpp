/*
 * Lets the plain accessor work with extra folders, a storage-redirecting event and a class-name
 * prefix that differs on disk. File names and file texts are swapped in opposite directions:
 * GetObjectFileName puts the disk prefix into the name, LoadObjectFromFile puts the memory prefix
 * back into the text. Listing runs the base class for the root, then once more for each extra
 * folder with that folder set before the storage names.
 */
#include "ZBVorantXML.h"

#include "VorantClasses.h"
#include "VorantObject.h"

#include "FilePaths.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "Streams.h"

#include <QFileInfo>

namespace {

QString FolderEntry(const QString &folder)
{
    return IncludeTrailingPathDelimiter(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

// The path of an entry: the text after its first "=", or the whole entry.
QString EntryPath(const QString &entry)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    return equals < 0 ? entry : entry.mid(equals + 1);
}

} // namespace

TZBXMLFilesAccessor::TZBXMLFilesAccessor(TComponent *owner) : TXMLFilesAccessor(owner) {}

int TZBXMLFilesAccessor::ExtraFolderIndex(const QString &folder) const
{
    for (int i = 0; i < m_extraFolders.size(); ++i) {
        if (SameText(m_extraFolders.at(i), folder))
            return i;
    }
    return -1;
}

void TZBXMLFilesAccessor::RegisterExtraFolder(const QString &folder)
{
    // The folder is checked before the list is touched. Slashes are evened out first, so
    // "Mod\Data" and "mod/data/" make one entry.
    const QString entry = FolderEntry(VorantXMLCheckStorageName(folder));
    if (ExtraFolderIndex(entry) < 0)
        m_extraFolders.append(entry);
}

void TZBXMLFilesAccessor::UnregisterExtraFolder(const QString &folder)
{
    // An entry is compared as a whole, so one kept as "name=path" is not found by its path alone.
    // An unknown folder is ignored.
    const int index = ExtraFolderIndex(FolderEntry(folder));
    if (index >= 0)
        m_extraFolders.removeAt(index);
}

QString TZBXMLFilesAccessor::GetObjectFileName(const QString &storageName, const QString &objectClassName,
                                               const QString &objectId)
{
    VorantXMLCheckObjectId(objectId, objectClassName);
    QString storage = storageName;
    if (XMLStorageInfo) {
        // The handler changes a local copy, and both the folder made and the path built below use
        // its answer.
        XMLStorageInfo(objectClassName, objectId, storage);
        EnsureStorageFolder(storage);
    }
    QString path = TXMLFilesAccessor::GetObjectFileName(storage, objectClassName, objectId);
    if (!SwapsPrefixes())
        return path;
    // The file's own name only: a folder that happens to hold the prefix stays where it is.
    const qsizetype nameAt = path.lastIndexOf(QLatin1Char('/')) + 1;
    // With "TA" in memory and "TB" on disk, "TA/TAItem.xml" becomes "TA/TBItem.xml". A path
    // without a slash is all name, since nameAt is then 0.
    return path.left(nameAt) + path.mid(nameAt).replace(m_originClassNamePrefix, m_classNamePrefix);
}

void TZBXMLFilesAccessor::LoadFileList(QStringList &fileList, const QStringList &storageNames,
                                       const QString &filterWildCard)
{
    TXMLFilesAccessor::LoadFileList(fileList, storageNames, filterWildCard);
    for (const QString &entry : m_extraFolders) {
        // SetClassFolderList stores entries as given, so each is checked and gets its slash here
        // again.
        const QString folder = FolderEntry(VorantXMLCheckStorageName(EntryPath(entry)));
        QStringList storages;
        for (const QString &storageName : storageNames)
            storages.append(folder + VorantXMLCheckStorageName(storageName));
        QStringList extra;
        TXMLFilesAccessor::LoadFileList(extra, storages, filterWildCard);
        fileList += extra;
    }
}

bool TZBXMLFilesAccessor::LoadObjectFromFile(TVorantObject *object, const QString &objectId, const QString &fileName)
{
    if (!SwapsPrefixes())
        return TXMLFilesAccessor::LoadObjectFromFile(object, objectId, fileName);
    const QFileInfo info(fileName);
    // A link whose target is gone does not "exist" for QFileInfo. It still goes on to the read
    // instead of answering false like an absent file.
    if (!info.exists() && !info.isSymLink())
        return false;
    try {
        // The handler runs inside the try, so an Exception from it is reported with the file name
        // too.
        if (OnCustomLoadXMLFile && OnCustomLoadXMLFile(object, objectId, fileName))
            return true;
        QString text = VorantXMLDecodeFile(fileName, ReadFileBytes(fileName));
        // The text is swapped before it is parsed, so the reader meets the class names used in
        // memory.
        text.replace(m_classNamePrefix, m_originClassNamePrefix);
        VorantReadObjectFromXMLText(text, object);
        return true;
    } catch (const Exception &error) {
        VorantXMLRaiseLoadError(fileName, error);
    }
}
