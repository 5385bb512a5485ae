#pragma once

// The XML store's files: a root folder with one folder per storage name, every stored
// object one UTF-8 file "<Class>.<Id>.1.xml" in the folder of its class's storage. The
// accessor names, writes, reads, finds, deletes and lists those files; everything else of
// the store does its file work through it.

#include "CustomConnection.h"

#include "Exceptions.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class TVorantObject;
class TXMLReadAhead;
struct TXMLFileRead;

namespace VorantXMLTypes {
Q_NAMESPACE

// Kept with the connection for its editor; every file is written and read as UTF-8.
enum TXMLFileFormat { xffUtf8, xffIso };
Q_ENUM_NS(TXMLFileFormat)

} // namespace VorantXMLTypes

using VorantXMLTypes::TXMLFileFormat;
using enum VorantXMLTypes::TXMLFileFormat;

// Answers True when the handler loaded the object itself.
using TXMLFileOpenEvent = std::function<bool(TVorantObject *object, const QString &objectId, const QString &fileName)>;
// Answers the answer of the save; the accessor then writes nothing.
using TXMLFileSaveEvent = std::function<bool(TVorantObject *object, const QString &fileName)>;

// The parts of a bare object file name "<Class>.<Id>.<UpdateCount>.xml".
QString XMLFileClassName(const QString &fileName);
// The text between the first and the last "."; when it holds a "." itself, that last part
// (the update count) is dropped, so ids may hold dots.
QString XMLFileObjectId(const QString &fileName);
// 0 when the name holds no number there.
int XMLFileUpdateCount(const QString &fileName);

class TXMLFilesAccessor : public TCustomConnection
{
    Q_OBJECT
    Q_PROPERTY(QString RootFolder READ RootFolder WRITE SetRootFolder)
    Q_PROPERTY(VorantXMLTypes::TXMLFileFormat XMLFileFormat READ XMLFileFormat WRITE SetXMLFileFormat)

public:
    explicit TXMLFilesAccessor(TComponent *owner = nullptr);
    ~TXMLFilesAccessor() override;

    // The root as set with a trailing "/"; an unset root reads "\", which names no folder:
    // file work under it raises EInOutError "Cartella radice non impostata".
    QString RootFolder() const;
    void SetRootFolder(const QString &value);
    TXMLFileFormat XMLFileFormat() const { return m_xmlFileFormat; }
    void SetXMLFileFormat(TXMLFileFormat value) { m_xmlFileFormat = value; }

    TXMLFileOpenEvent OnCustomLoadXMLFile;
    // Writes the object in place of the accessor; its False (nothing written) fails the
    // write with EInOutError "Errore nel salvataggio del file \"%s\"".
    TXMLFileSaveEvent OnCustomSaveToXMLFile;

    // False when the object's file is missing; EInOutError "Errore nel caricamento del file
    // \"%s\": %s" when it cannot be read.
    bool ReadVorantObject(TVorantObject *object, const QString &storageName, const QString &objectId,
                          int &objectUpdateCount);
    // Writes the file of the object's Id, then, for a changed id, deletes the file of the
    // persistent id: a failed write leaves the stored object as it was.
    bool WriteVorantObject(TVorantObject *object, const QString &storageName, int &objectUpdateCount);
    bool LocateVorantObject(const QString &storageName, const QString &objectClassName, const QString &objectId);
    // Deletes the file of the object's persistent id (its Id while it is new).
    bool DeleteVorantObject(TVorantObject *object, const QString &storageName);
    // The store does not notice files changed by others: always False.
    bool CheckConflict(TVorantObject *object, const QString &storageName, const QString &objectId) const;

    // The object's file path; an unsafe id or storage name is refused here, before any
    // file or folder is touched.
    virtual QString GetObjectFileName(const QString &storageName, const QString &objectClassName,
                                      const QString &objectId);
    // The bare names of the object files of each storage folder in turn, each folder's
    // sorted by name ignoring case; folders and missing folders add nothing. The pattern
    // ("*.xml" when empty) ignores case.
    virtual void LoadFileList(QStringList &fileList, const QStringList &storageNames, const QString &filterWildCard);
    // Makes the root and the storage folder when missing (one level each).
    virtual void EnsureStorageFolder(const QString &storageName);
    // The root folder with a trailing "/"; EInOutError "Cartella radice non impostata" when
    // it is unset.
    QString CheckedRootFolder() const;
    // The storage folder as the disk spells it, without a trailing "/": each level missing
    // under its exact case is matched ignoring case (a copy made on Windows); the name as
    // given when no spelling of the folder exists. EInOutError naming both when a level is
    // found in two spellings: which of them holds the objects cannot be told.
    QString ExistingStorageFolder(const QString &storageName);
    // Makes the storage folder with every missing level, unless a spelling of it exists; a
    // level that exists in another case is used as it is.
    void ForceStorageFolder(const QString &storageName);
    // The path of the object's file as the disk spells it (its folder and name matched
    // ignoring case), the path as named when there is no such file.
    QString ExistingObjectFile(const QString &storageName, const QString &objectClassName, const QString &objectId);

    // The bare names of the files about to be read one after the other (a query's listing):
    // once the first of them is read, the files after it are read and decoded ahead by a
    // worker thread while the objects are made. False, with nothing planned, when another
    // plan is on. Reads outside the plan, or one whose file could not be read ahead, go as
    // without it.
    bool BeginReadPlan(const QStringList &fileNames);
    // Stops and joins the worker; nothing read ahead is kept.
    void EndReadPlan();

protected:
    virtual bool LoadObjectFromFile(TVorantObject *object, const QString &objectId, const QString &fileName);
    virtual bool SaveObjectToFile(TVorantObject *object, const QString &fileName);
    virtual bool ObjectFileExists(const QString &objectClassName, const QString &objectId, const QString &fileName);
    virtual bool DeleteObjectFile(TVorantObject *object, const QString &fileName);
    virtual bool InternalReadVorantObject(TVorantObject *object, const QString &storageName, const QString &objectId,
                                          int &objectUpdateCount);
    virtual bool InternalWriteVorantObject(TVorantObject *object, const QString &storageName,
                                           int &objectUpdateCount);
    virtual bool InternalLocateVorantObject(const QString &storageName, const QString &objectClassName,
                                            const QString &objectId);
    virtual bool InternalDeleteVorantObject(TVorantObject *object, const QString &storageName);

    bool GetConnected() const override { return m_connected; }
    void DoConnect() override;
    void DoDisconnect() override;

    // The storage folder path under the root, its name checked and "\" read as "/".
    QString StorageFolder(const QString &storageName) const;
    // The path of an existing file or folder, matched ignoring case when the exact name is
    // missing (a copy made on Windows), else the path as given.
    QString ExistingPath(const QString &path);
    // Keeps the known names of a folder in step with a file the accessor added or removed.
    void IndexAdded(const QString &path);
    void IndexRemoved(const QString &path);

private:
    const QHash<QString, QString> &FolderIndex(const QString &folder);
    // The folder's path (no trailing "/") as the disk spells it; checked and kept while
    // connected once it exists.
    QString ExistingFolder(const QString &folder);
    // The path with the levels that exist matched ignoring case, the rest as given.
    QString SpelledAsOnDisk(const QString &path);
    // EInOutError when a level of the folder under the root has a twin differing in case.
    void CheckSingleSpelling(const QString &folder);
    // Folders made or found change what the cached names answer.
    void ForgetFolderSpellings();

    // The file as the plan read it ahead; false when the caller must read it.
    bool TakeReadAhead(const QString &fileName, TXMLFileRead &read);
    // The object of a file's text read on this thread; while a plan reads ahead, what it
    // takes to convert the records met is handed on to the worker.
    void ReadObjectFromText(const QString &text, TVorantObject *object);
    void DropReadAhead();

    bool m_connected = false;
    QString m_rootFolder;
    bool m_readPlanned = false;
    QStringList m_plannedNames;
    // Each planned name's first place in the plan.
    QHash<QString, qsizetype> m_plannedIndexes;
    // The plan's first file not yet read ahead, and the folder the worker reads in.
    qsizetype m_plannedFrom = 0;
    QString m_readFolder;
    std::unique_ptr<TXMLReadAhead> m_readAhead;
    TXMLFileFormat m_xmlFileFormat = xffUtf8;
    // Per folder, the upper-cased names of its entries and the names themselves, so that a
    // name missing under its exact case is matched without listing the folder again.
    QHash<QString, QHash<QString, QString>> m_folderIndexes;
    // Per storage folder path as named, the existing folder it was found as.
    QHash<QString, QString> m_existingFolders;
};

// A read plan begun on an accessor, ended (its worker joined) on End, on a new Begin and
// when it goes; an accessor gone first is left alone.
class TXMLReadPlan
{
public:
    TXMLReadPlan() = default;
    ~TXMLReadPlan() { End(); }
    TXMLReadPlan(const TXMLReadPlan &) = delete;
    TXMLReadPlan &operator=(const TXMLReadPlan &) = delete;

    void Begin(TXMLFilesAccessor *accessor, const QStringList &fileNames);
    void End();

private:
    QPointer<TXMLFilesAccessor> m_accessor;
};

// The refusals of unsafe names, shared with the program accessor's extra folders.
// EVorantError "Cartella di archiviazione non valida: '%s'" for an absolute name, a ".."
// part or a NUL; the answer has "\" read as "/".
QString VorantXMLCheckStorageName(const QString &storageName);
// EVorantError "Id non valido ('%s') per l'oggetto della classe %s".
void VorantXMLCheckObjectId(const QString &objectId, const QString &objectClassName);
// The text of an object file; bytes that are no UTF-8 in an otherwise UTF-8 file are
// logged once with the file and the line of the first.
QString VorantXMLDecodeFile(const QString &fileName, const QByteArray &bytes);
// The warning VorantXMLDecodeFile gives for invalidLine (a line of no UTF-8; 0 for none).
void VorantXMLWarnInvalidUtf8(const QString &fileName, int invalidLine);
// EInOutError "Errore nel caricamento del file \"%s\": %s" with the error as inner one.
[[noreturn]] void VorantXMLRaiseLoadError(const QString &fileName, const Exception &error);
