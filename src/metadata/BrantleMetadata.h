#pragma once

// The metadata of an application (its models, views and layouts) is one YAML file per
// object in a folder. A catalog indexes such a folder by object name, loads the objects, takes
// new ones, writes them back and deletes the files of the objects marked as disposed. Beside
// them it keeps objects without a file: dynamic ones, made from a class registered under the
// asked name, and non-persistent ones, described inline by a configuration node.

#include "BrantleTypes.h"

#include "QFObservers.h"
#include "QFTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TBMetadataCatalog;
class TQFYAMLReader;
class TQFYAMLWriter;

// An object of a catalog: the tree of its file, named by the file.
class TBMetadata : public TQFPersistentTree
{
    QF_CLASS(TBMetadata, TQFPersistentTree)

public:
    TBMetadataCatalog *Catalog() const { return m_catalog; }
    void SetCatalog(TBMetadataCatalog *catalog) { m_catalog = catalog; }

    // The class name without its leading "TB".
    virtual QString KindName() const;
    // "metadata://<kind>/<name>", the name from "ResourceName" when that node exists (even
    // empty, which gives the empty URI), else the object's name.
    virtual QString GetResourceURI();
    // The same, with the name from "ACName", else "ResourceName", else the object's name.
    virtual QString GetACURI();
    virtual bool IsAccessGranted(const QString &mode);
    // Raises EBAccessDeniedError when the mode is not granted.
    void CheckAccessGranted(const QString &mode);

    void Assign(const TQFTree *source, const TAssignNodeProc &proc = {}) override;
    // The catalog's file of the object; the object must belong to a catalog.
    QString PersistentFileName() const override;

private:
    TBMetadataCatalog *m_catalog = nullptr;
};

// A node with an identity of its own inside a metadata object: a field, a detail reference,
// a rule.
class TBMetadataItem : public TQFNode
{
    QF_CLASS(TBMetadataItem, TQFNode)

public:
    using TQFNode::TQFNode;

    virtual QString KindName() const;
    // The owning object's URI + "/" + the kind when the parent is the object itself,
    // otherwise "metadata://" + the kind.
    virtual QString GetResourceURI();
    virtual QString GetACURI();
    virtual bool IsAccessGranted(const QString &mode);
    void CheckAccessGranted(const QString &mode);
};

// Metadata classes by id. A look-up by two ids tries each, then each with the prefix "Sys$"
// under which the system's own classes are registered.
class TBMetadataRegistry : public TQFRegistry
{
    QF_CLASS(TBMetadataRegistry, TQFRegistry)

public:
    using TQFRegistry::FindClass;
    using TQFRegistry::GetClass;

    TQFClass FindClass(const QString &id1, const QString &id2) const;
    // Raises "Class %s not found." with the first id, or the second when the first is empty.
    TQFClass GetClass(const QString &id1, const QString &id2) const;

protected:
    // Refuses a class that does not derive from RequiredClass with EBError.
    void BeforeRegisterClass(const QString &id, TQFClass aClass) override;
    virtual TQFClass RequiredClass() const;
};

// The index of a folder of metadata files, and the owner of every object it hands out.
// Observers are told "ObjectAdded", "ObjectRemoved" and "ObjectDisposed", each followed by a
// tab and the object's full file name (the name alone for files found by a scan).
class TBMetadataCatalog : public TQFSubjectAndObserver
{
    QF_CLASS(TBMetadataCatalog, TQFSubjectAndObserver)

public:
    using TPredicate = std::function<bool(TBMetadata *object)>;

    TBMetadataCatalog();
    // Closes the catalog when it is open.
    ~TBMetadataCatalog() override;

    QString Path() const { return m_path; }
    // Used by the next scan, load and save.
    virtual void SetPath(const QString &path);

    // Indexes the folder and loads every file. Raises EBError "Duplicate object %s." when two
    // files differ only in letter case, and stays closed.
    virtual void Open();
    // Reads the folder again: new files are indexed, files read again into their objects,
    // objects whose file is gone dropped. Objects added and not saved yet stay. A folder with
    // names that differ only in letter case raises and leaves the index as it was.
    virtual void Refresh();
    virtual void Close();
    bool IsOpen() const { return m_index != nullptr; }

    // The file of an object name: the one the index found on disk, else the folder + name +
    // ".yaml". Raises EBError "Object name \"%s\" is not valid." for an empty name, "." or
    // "..", or one holding "/", "\" or NUL: no object name reaches outside the folder.
    QString GetFullFileName(const QString &name) const;

    // By position in the index (sorted by name, letter case ignored), loading as needed.
    int ObjectCount() const;
    TBMetadata *GetObject(int index);

    // By name (letter case ignored): an indexed object, a dynamic one, or a new dynamic one of
    // the class registered under the name; none otherwise.
    TBMetadata *FindObject(const QString &name);
    TBMetadata *FindObject(const QStringList &names);
    // Raise "Object %s not found." (the names joined with "|").
    TBMetadata *ObjectByName(const QString &name);
    TBMetadata *ObjectByName(const QStringList &names);
    // The object a node names by its value, or the non-persistent object its children
    // describe (the same one each time it is asked).
    TBMetadata *FindObjectByNode(TQFNode *node);
    TBMetadata *ObjectByNode(TQFNode *node);
    // Visits the index in order, loading as it goes.
    TBMetadata *FindObjectByPredicate(const TPredicate &predicate);

    // The catalog owns the object from now on; nothing is written until it is saved. Raises
    // "Duplicate object %s." when the name is indexed already, leaving the index unchanged.
    TBMetadata *AddObject(std::unique_ptr<TBMetadata> object);
    // Drops the object's entry and hands the object back; empty when the catalog did not hold
    // it.
    std::unique_ptr<TBMetadata> RemoveObject(TBMetadata *object);
    // Frees the object; its file stays, and a later Refresh finds it again.
    void DeleteObject(int index);
    // The object (one of the index) leaves the index; SaveAll deletes its file.
    void MarkObjectAsDisposed(TBMetadata *object);
    // The same for an object the caller owns.
    void MarkObjectAsDisposed(std::unique_ptr<TBMetadata> object);

    void SaveObject(TBMetadata *object);
    // Writes every loaded object (files whose bytes would not change stay untouched), then
    // deletes the files of the disposed objects, except a file that an indexed object of the
    // same name now owns. Every name is checked before anything is written.
    void SaveAll();

    TBMetadata *FindDynamicObject(const QString &name) const;
    TBMetadata *AddDynamicObject(std::unique_ptr<TBMetadata> object, const QString &name);
    void DeleteDynamicObject(const QString &name);

    // Keyed by the node itself: whoever frees a node that has an object deletes the entry.
    TBMetadata *FindNonpersistentObject(TQFNode *node) const;
    TBMetadata *AddNonpersistentObject(std::unique_ptr<TBMetadata> object, TQFNode *node);
    void DeleteNonpersistentObject(TQFNode *node);

protected:
    virtual void SetObjectCatalog(TBMetadata *object);
    // The class of a new or loaded object, before its "Type" is applied.
    virtual TQFClass ObjectClassType() const = 0;
    // The "Type" of an object whose file names none; the base answers the empty text.
    virtual QString DefaultObjectTypeName() const;
    virtual TBMetadataRegistry *ObjectRegistry() const = 0;
    // EBError "Object %s not found."; "<nil>" names no node.
    [[noreturn]] static void RaiseObjectNotFound(const QString &name);
    static QString NilObjectName();

private:
    struct TIndexEntry
    {
        QString Name;
        // The file's name in the folder as found on disk; empty while an added object has
        // never been saved.
        QString FileName;
        std::unique_ptr<TBMetadata> Object;
    };
    struct TFoundFile
    {
        QString Name;
        QString FileName;
    };
    struct TNameLess
    {
        bool operator()(const QString &a, const QString &b) const;
    };
    using TIndex = std::vector<TIndexEntry>;

    void CheckOpen() const;
    std::vector<TFoundFile> ListFolder() const;
    void MergeFolder(const std::vector<TFoundFile> &files);
    // The entry of the name, or the end of the index.
    TIndex::iterator FindEntry(const QString &name) const;
    int IndexOfEntry(const QString &name) const;
    TBMetadata *LoadEntry(int index);
    std::unique_ptr<TBMetadata> NewObject() const;
    // The object as the class its "Type" or name is registered with.
    std::unique_ptr<TBMetadata> ApplyObjectClass(std::unique_ptr<TBMetadata> object) const;
    QString EntryFileName(const TIndexEntry &entry) const;
    // Without the name check: what observers are told.
    QString ComposeFileName(const QString &name) const;
    void DropEntry(int index);
    void Notify(const char *keyword, const QString &detail);
    TQFYAMLReader *Reader();
    TQFYAMLWriter *Writer();

    QString m_path;
    std::unique_ptr<TIndex> m_index;
    std::vector<std::unique_ptr<TBMetadata>> m_disposed;
    std::map<TQFNode *, std::unique_ptr<TBMetadata>> m_nonpersistent;
    std::map<QString, std::unique_ptr<TBMetadata>, TNameLess> m_dynamic;
    std::unique_ptr<TQFYAMLReader> m_reader;
    std::unique_ptr<TQFYAMLWriter> m_writer;
};
