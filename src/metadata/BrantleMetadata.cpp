#include "BrantleMetadata.h"

#include "BrantleConfig.h"

#include "QFUtils.h"
#include "QFYAML.h"

#include "FilePaths.h"
#include "Format.h"

#include <algorithm>
#include <set>

namespace {

QString SObjectNotFound() { return QStringLiteral("Object %s not found."); }
QString SDuplicateObject() { return QStringLiteral("Duplicate object %s."); }
QString SInvalidObjectName() { return QStringLiteral("Object name \"%s\" is not valid."); }
QString SNotASubclass() { return QStringLiteral("Cannot register class %s (Id %s). Class is not a %s subclass."); }
QString SCatalogClosed() { return QStringLiteral("The catalog is not open"); }
QString SCatalogOpen() { return QStringLiteral("The catalog is open already"); }
QString SNoObject() { return QStringLiteral("An object must be given"); }
QString SNoObjectName() { return QStringLiteral("The object needs a name"); }
QString SNoCatalog() { return QStringLiteral("The object belongs to no catalog"); }
QString SNoPredicate() { return QStringLiteral("A predicate must be given"); }
QString SNoNode() { return QStringLiteral("A node must be given"); }
QString SOtherObjectIndexed() { return QStringLiteral("The index holds another object of that name"); }
QString SNotIndexed() { return QStringLiteral("The object is not in the index"); }
QString SIndexOutOfRange() { return QStringLiteral("List index out of bounds (%1)"); }

const QString YamlExtension = QStringLiteral(".yaml");
const QString SystemPrefix = QStringLiteral("Sys$");
const QString NilName = QStringLiteral("<nil>");

int CompareNames(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

[[noreturn]] void RaiseObjectNotFound(const QString &name)
{
    throw EBError(Format(TranslateText(SObjectNotFound()), {name}));
}

bool IsSafeObjectName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(u'\0'));
}

// The metadata URI of a kind and name; the empty name gives the empty URI.
QString MetadataURI(const QString &kindName, const QString &name)
{
    return name.isEmpty() ? QString() : QStringLiteral("metadata://") + kindName + QLatin1Char('/') + name;
}

QString NodeValueOr(TQFTree *tree, const QStringList &names, const QString &fallback)
{
    for (const QString &name : names) {
        if (TQFNode *node = tree->FindNode(name, false))
            return node->AsString();
    }
    return fallback;
}

template <typename T>
std::unique_ptr<T> AsMetadata(std::unique_ptr<TQFObject> object)
{
    return std::unique_ptr<T>(static_cast<T *>(object.release()));
}

} // namespace

// ---------------------------------------------------------------------------------------
// TBMetadata

QString TBMetadata::KindName() const
{
    return RemovePrefix(ClassName(), QStringLiteral("TB"));
}

QString TBMetadata::GetResourceURI()
{
    return MetadataURI(KindName(), NodeValueOr(this, {QStringLiteral("ResourceName")}, PersistentName()));
}

QString TBMetadata::GetACURI()
{
    return MetadataURI(KindName(),
                       NodeValueOr(this, {QStringLiteral("ACName"), QStringLiteral("ResourceName")}, PersistentName()));
}

bool TBMetadata::IsAccessGranted(const QString &mode)
{
    return ConfigInstance()->IsAccessGranted(GetACURI(), mode);
}

void TBMetadata::CheckAccessGranted(const QString &mode)
{
    ConfigInstance()->CheckAccessGranted(GetACURI(), mode);
}

void TBMetadata::Assign(const TQFTree *source, const TAssignNodeProc &proc)
{
    TQFPersistentTree::Assign(source, proc);
    if (const auto *metadata = dynamic_cast<const TBMetadata *>(source))
        m_catalog = metadata->m_catalog;
}

QString TBMetadata::PersistentFileName() const
{
    Assert(m_catalog != nullptr, SNoCatalog());
    return m_catalog->GetFullFileName(PersistentName());
}

// ---------------------------------------------------------------------------------------
// TBMetadataItem

QString TBMetadataItem::KindName() const
{
    return RemovePrefix(ClassName(), QStringLiteral("TB"));
}

QString TBMetadataItem::GetResourceURI()
{
    if (auto *owner = dynamic_cast<TBMetadata *>(Parent()))
        return owner->GetResourceURI() + QLatin1Char('/') + KindName();
    return QStringLiteral("metadata://") + KindName();
}

QString TBMetadataItem::GetACURI()
{
    return GetResourceURI();
}

bool TBMetadataItem::IsAccessGranted(const QString &mode)
{
    return ConfigInstance()->IsAccessGranted(GetACURI(), mode);
}

void TBMetadataItem::CheckAccessGranted(const QString &mode)
{
    ConfigInstance()->CheckAccessGranted(GetACURI(), mode);
}

// ---------------------------------------------------------------------------------------
// TBMetadataRegistry

TQFClass TBMetadataRegistry::FindClass(const QString &id1, const QString &id2) const
{
    for (const QString &id : {id1, id2}) {
        if (!id.isEmpty()) {
            if (TQFClass found = TQFRegistry::FindClass(id))
                return found;
        }
    }
    for (const QString &id : {id1, id2}) {
        if (TQFClass found = TQFRegistry::FindClass(SystemPrefix + id))
            return found;
    }
    return nullptr;
}

TQFClass TBMetadataRegistry::GetClass(const QString &id1, const QString &id2) const
{
    if (TQFClass found = FindClass(id1, id2))
        return found;
    return TQFRegistry::GetClass(id1.isEmpty() ? id2 : id1);
}

void TBMetadataRegistry::BeforeRegisterClass(const QString &id, TQFClass aClass)
{
    TQFRegistry::BeforeRegisterClass(id, aClass);
    const TQFClass required = RequiredClass();
    if (!aClass || !aClass->InheritsFrom(required))
        throw EBError(Format(TranslateText(SNotASubclass()),
                             {aClass ? aClass->ClassName() : QString(), id, required->ClassName()}));
}

TQFClass TBMetadataRegistry::RequiredClass() const
{
    return TBMetadata::StaticClass();
}

// ---------------------------------------------------------------------------------------
// TBMetadataCatalog: state

bool TBMetadataCatalog::TNameLess::operator()(const QString &a, const QString &b) const
{
    return CompareNames(a, b) < 0;
}

TBMetadataCatalog::TBMetadataCatalog() = default;

TBMetadataCatalog::~TBMetadataCatalog()
{
    if (IsOpen())
        Close();
}

void TBMetadataCatalog::SetPath(const QString &path)
{
    m_path = path;
}

void TBMetadataCatalog::Open()
{
    Assert(!IsOpen(), SCatalogOpen());
    const std::vector<TFoundFile> files = ListFolder();
    m_index = std::make_unique<TIndex>();
    MergeFolder(files);
}

void TBMetadataCatalog::Refresh()
{
    CheckOpen();
    MergeFolder(ListFolder());
}

void TBMetadataCatalog::Close()
{
    CheckOpen();
    m_nonpersistent.clear();
    m_dynamic.clear();
    while (!m_disposed.empty())
        m_disposed.pop_back();
    for (auto entry = m_index->rbegin(); entry != m_index->rend(); ++entry)
        entry->Object.reset();
    m_index.reset();
}

void TBMetadataCatalog::CheckOpen() const
{
    Assert(IsOpen(), SCatalogClosed());
}

std::vector<TBMetadataCatalog::TFoundFile> TBMetadataCatalog::ListFolder() const
{
    std::vector<TFoundFile> files;
    for (const QString &fileName : SearchFolder(m_path, QStringLiteral("*") + YamlExtension, 0))
        files.push_back({fileName.left(fileName.size() - YamlExtension.size()), fileName});
    // The folder lists exact case first, so of two names alike the second is the later one.
    std::stable_sort(files.begin(), files.end(),
                     [](const TFoundFile &a, const TFoundFile &b) { return CompareNames(a.Name, b.Name) < 0; });
    const auto twin = std::adjacent_find(files.begin(), files.end(), [](const TFoundFile &a, const TFoundFile &b) {
        return CompareNames(a.Name, b.Name) == 0;
    });
    if (twin != files.end())
        throw EBError(Format(TranslateText(SDuplicateObject()), {std::next(twin)->Name}));
    return files;
}

void TBMetadataCatalog::MergeFolder(const std::vector<TFoundFile> &files)
{
    for (const TFoundFile &file : files) {
        const int index = IndexOfEntry(file.Name);
        if (index >= 0) {
            TIndexEntry &entry = (*m_index)[size_t(index)];
            entry.FileName = file.FileName;
            if (entry.Object)
                Reader()->LoadTreeFromFile(entry.Object.get(), EntryFileName(entry));
            else
                LoadEntry(index);
            continue;
        }
        const auto position = std::lower_bound(m_index->begin(), m_index->end(), file.Name,
                                               [](const TIndexEntry &entry, const QString &name) {
                                                   return CompareNames(entry.Name, name) < 0;
                                               });
        m_index->insert(position, TIndexEntry{file.Name, file.FileName, nullptr});
        Notify("ObjectAdded", file.Name);
    }
    std::set<QString, TNameLess> present;
    for (const TFoundFile &file : files)
        present.insert(file.Name);
    for (int index = ObjectCount() - 1; index >= 0; --index) {
        const TIndexEntry &entry = (*m_index)[size_t(index)];
        if (entry.FileName.isEmpty())
            continue;
        if (present.count(entry.Name) == 0) {
            const QString fileName = EntryFileName(entry);
            DropEntry(index);
            Notify("ObjectRemoved", fileName);
        } else if (!entry.Object) {
            LoadEntry(index);
        }
    }
}

// ---------------------------------------------------------------------------------------
// TBMetadataCatalog: index

TBMetadataCatalog::TIndex::iterator TBMetadataCatalog::FindEntry(const QString &name) const
{
    const auto position = std::lower_bound(m_index->begin(), m_index->end(), name,
                                           [](const TIndexEntry &entry, const QString &wanted) {
                                               return CompareNames(entry.Name, wanted) < 0;
                                           });
    if (position != m_index->end() && CompareNames(position->Name, name) == 0)
        return position;
    return m_index->end();
}

int TBMetadataCatalog::IndexOfEntry(const QString &name) const
{
    const auto entry = FindEntry(name);
    return entry == m_index->end() ? -1 : int(entry - m_index->begin());
}

QString TBMetadataCatalog::ComposeFileName(const QString &name) const
{
    return IncludeTrailingPathDelimiter(m_path) + name + YamlExtension;
}

QString TBMetadataCatalog::EntryFileName(const TIndexEntry &entry) const
{
    return entry.FileName.isEmpty() ? ComposeFileName(entry.Name)
                                    : IncludeTrailingPathDelimiter(m_path) + entry.FileName;
}

QString TBMetadataCatalog::GetFullFileName(const QString &name) const
{
    if (!IsSafeObjectName(name))
        throw EBError(Format(TranslateText(SInvalidObjectName()), {name}));
    if (IsOpen()) {
        const auto entry = FindEntry(name);
        if (entry != m_index->end())
            return EntryFileName(*entry);
    }
    return ComposeFileName(name);
}

int TBMetadataCatalog::ObjectCount() const
{
    CheckOpen();
    return int(m_index->size());
}

TBMetadata *TBMetadataCatalog::GetObject(int index)
{
    CheckOpen();
    if (index < 0 || index >= ObjectCount())
        RaiseObjectNotFound(QString::number(index));
    return LoadEntry(index);
}

std::unique_ptr<TBMetadata> TBMetadataCatalog::NewObject() const
{
    return AsMetadata<TBMetadata>(ObjectClassType()->CreateInstance());
}

std::unique_ptr<TBMetadata> TBMetadataCatalog::ApplyObjectClass(std::unique_ptr<TBMetadata> object) const
{
    const QString typeName = object->GetString(QStringLiteral("Type"), DefaultObjectTypeName());
    const TQFClass objectClass = ObjectRegistry()->FindClass(typeName, object->PersistentName());
    if (!objectClass || objectClass == object->ClassType())
        return object;
    return AsMetadata<TBMetadata>(TQFTree::Clone(objectClass, object.get()));
}

TBMetadata *TBMetadataCatalog::LoadEntry(int index)
{
    const TIndexEntry &entry = (*m_index)[size_t(index)];
    if (entry.Object)
        return entry.Object.get();
    const QString name = entry.Name;
    const QString fileName = EntryFileName(entry);
    if (entry.FileName.isEmpty() || !FileExists(fileName))
        RaiseObjectNotFound(name);
    std::unique_ptr<TBMetadata> object = NewObject();
    object->SetPersistentName(name);
    Reader()->LoadTreeFromFile(object.get(), fileName);
    object = ApplyObjectClass(std::move(object));
    SetObjectCatalog(object.get());
    object->AfterLoad();
    // The hook may have changed the index: the entry is looked up again.
    const auto stored = FindEntry(name);
    Assert(stored != m_index->end() && !stored->Object, SOtherObjectIndexed());
    stored->Object = std::move(object);
    return stored->Object.get();
}

void TBMetadataCatalog::DropEntry(int index)
{
    std::unique_ptr<TBMetadata> object = std::move((*m_index)[size_t(index)].Object);
    m_index->erase(m_index->begin() + index);
}

void TBMetadataCatalog::Notify(const char *keyword, const QString &detail)
{
    NotifyObservers(QString::fromLatin1(keyword) + QLatin1Char('\t') + detail);
}

// ---------------------------------------------------------------------------------------
// TBMetadataCatalog: finding

TBMetadata *TBMetadataCatalog::FindObject(const QString &name)
{
    CheckOpen();
    const int index = IndexOfEntry(name);
    if (index >= 0)
        return LoadEntry(index);
    if (TBMetadata *dynamic = FindDynamicObject(name))
        return dynamic;
    const TQFClass objectClass = ObjectRegistry()->FindClass(name, QString());
    if (!objectClass)
        return nullptr;
    std::unique_ptr<TBMetadata> object = AsMetadata<TBMetadata>(objectClass->CreateInstance());
    object->SetPersistentName(name);
    return AddDynamicObject(std::move(object), name);
}

TBMetadata *TBMetadataCatalog::FindObject(const QStringList &names)
{
    for (const QString &name : names) {
        if (TBMetadata *found = FindObject(name))
            return found;
    }
    return nullptr;
}

TBMetadata *TBMetadataCatalog::ObjectByName(const QString &name)
{
    TBMetadata *found = FindObject(name);
    if (!found)
        RaiseObjectNotFound(name);
    return found;
}

TBMetadata *TBMetadataCatalog::ObjectByName(const QStringList &names)
{
    TBMetadata *found = FindObject(names);
    if (!found)
        RaiseObjectNotFound(names.join(QLatin1Char('|')));
    return found;
}

TBMetadata *TBMetadataCatalog::FindObjectByNode(TQFNode *node)
{
    if (!node)
        return nullptr;
    if (TBMetadata *registered = FindNonpersistentObject(node))
        return registered;
    const QString value = node->AsExpandedString();
    if (!value.isEmpty())
        return FindObject(value);
    if (node->ChildCount() == 0)
        return nullptr;
    std::unique_ptr<TBMetadata> object = NewObject();
    object->Assign(node);
    return AddNonpersistentObject(ApplyObjectClass(std::move(object)), node);
}

TBMetadata *TBMetadataCatalog::ObjectByNode(TQFNode *node)
{
    TBMetadata *found = FindObjectByNode(node);
    if (!found)
        RaiseObjectNotFound(node ? node->Name() + QLatin1Char(':') + node->AsString() : NilName);
    return found;
}

TBMetadata *TBMetadataCatalog::FindObjectByPredicate(const TPredicate &predicate)
{
    CheckOpen();
    Assert(bool(predicate), SNoPredicate());
    for (int index = 0; index < ObjectCount(); ++index) {
        TBMetadata *object = LoadEntry(index);
        if (predicate(object))
            return object;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// TBMetadataCatalog: changing

TBMetadata *TBMetadataCatalog::AddObject(std::unique_ptr<TBMetadata> object)
{
    CheckOpen();
    Assert(object != nullptr, SNoObject());
    const QString name = object->PersistentName();
    const QString fileName = GetFullFileName(name);
    if (IndexOfEntry(name) >= 0)
        throw EBError(Format(TranslateText(SDuplicateObject()), {name}));
    TBMetadata *added = object.get();
    const auto position = std::lower_bound(m_index->begin(), m_index->end(), name,
                                           [](const TIndexEntry &entry, const QString &wanted) {
                                               return CompareNames(entry.Name, wanted) < 0;
                                           });
    m_index->insert(position, TIndexEntry{name, QString(), std::move(object)});
    SetObjectCatalog(added);
    Notify("ObjectAdded", fileName);
    return added;
}

std::unique_ptr<TBMetadata> TBMetadataCatalog::RemoveObject(TBMetadata *object)
{
    CheckOpen();
    Assert(object != nullptr, SNoObject());
    const int index = IndexOfEntry(object->PersistentName());
    if (index < 0)
        return nullptr;
    TIndexEntry &entry = (*m_index)[size_t(index)];
    Assert(!entry.Object || entry.Object.get() == object, SOtherObjectIndexed());
    const QString fileName = EntryFileName(entry);
    std::unique_ptr<TBMetadata> removed = std::move(entry.Object);
    m_index->erase(m_index->begin() + index);
    Notify("ObjectRemoved", fileName);
    return removed;
}

void TBMetadataCatalog::DeleteObject(int index)
{
    CheckOpen();
    if (index < 0 || index >= ObjectCount())
        throw EListError(QString(SIndexOutOfRange()).arg(index));
    const QString fileName = EntryFileName((*m_index)[size_t(index)]);
    DropEntry(index);
    Notify("ObjectRemoved", fileName);
}

void TBMetadataCatalog::MarkObjectAsDisposed(TBMetadata *object)
{
    CheckOpen();
    Assert(object != nullptr, SNoObject());
    const int index = IndexOfEntry(object->PersistentName());
    Assert(index >= 0, SNotIndexed());
    TIndexEntry &entry = (*m_index)[size_t(index)];
    Assert(entry.Object.get() == object, SOtherObjectIndexed());
    const QString fileName = EntryFileName(entry);
    m_disposed.push_back(std::move(entry.Object));
    m_index->erase(m_index->begin() + index);
    Notify("ObjectDisposed", fileName);
}

void TBMetadataCatalog::MarkObjectAsDisposed(std::unique_ptr<TBMetadata> object)
{
    CheckOpen();
    Assert(object != nullptr, SNoObject());
    const int index = IndexOfEntry(object->PersistentName());
    Assert(index < 0 || (*m_index)[size_t(index)].Object != object, SOtherObjectIndexed());
    m_disposed.push_back(std::move(object));
}

// ---------------------------------------------------------------------------------------
// TBMetadataCatalog: saving

void TBMetadataCatalog::SaveObject(TBMetadata *object)
{
    Assert(object != nullptr, SNoObject());
    Assert(!object->PersistentName().isEmpty(), SNoObjectName());
    const QString fileName = GetFullFileName(object->PersistentName());
    Writer()->SaveTreeToFile(object, fileName);
    if (!IsOpen())
        return;
    const auto entry = FindEntry(object->PersistentName());
    if (entry != m_index->end() && entry->Object.get() == object && entry->FileName.isEmpty())
        entry->FileName = ExtractFileName(fileName);
}

void TBMetadataCatalog::SaveAll()
{
    CheckOpen();
    for (const TIndexEntry &entry : *m_index) {
        if (entry.Object)
            GetFullFileName(entry.Object->PersistentName());
    }
    for (const std::unique_ptr<TBMetadata> &object : m_disposed) {
        if (!object->PersistentName().isEmpty())
            GetFullFileName(object->PersistentName());
    }
    for (const TIndexEntry &entry : *m_index) {
        if (entry.Object)
            SaveObject(entry.Object.get());
    }
    while (!m_disposed.empty()) {
        const std::unique_ptr<TBMetadata> &object = m_disposed.back();
        const QString name = object->PersistentName();
        // A new object of the same name owns the file now.
        if (!name.isEmpty() && IndexOfEntry(name) < 0) {
            const QString fileName = GetFullFileName(name);
            if (FileExists(fileName))
                DeleteFile(fileName);
        }
        m_disposed.pop_back();
    }
}

// ---------------------------------------------------------------------------------------
// TBMetadataCatalog: objects without a file

TBMetadata *TBMetadataCatalog::FindDynamicObject(const QString &name) const
{
    const auto found = m_dynamic.find(name);
    return found == m_dynamic.end() ? nullptr : found->second.get();
}

TBMetadata *TBMetadataCatalog::AddDynamicObject(std::unique_ptr<TBMetadata> object, const QString &name)
{
    Assert(object != nullptr, SNoObject());
    TBMetadata *added = object.get();
    m_dynamic[name] = std::move(object);
    SetObjectCatalog(added);
    Notify("ObjectAdded", ComposeFileName(added->PersistentName()));
    return added;
}

void TBMetadataCatalog::DeleteDynamicObject(const QString &name)
{
    m_dynamic.erase(name);
}

TBMetadata *TBMetadataCatalog::FindNonpersistentObject(TQFNode *node) const
{
    const auto found = m_nonpersistent.find(node);
    return found == m_nonpersistent.end() ? nullptr : found->second.get();
}

TBMetadata *TBMetadataCatalog::AddNonpersistentObject(std::unique_ptr<TBMetadata> object, TQFNode *node)
{
    Assert(object != nullptr, SNoObject());
    Assert(node != nullptr, SNoNode());
    TBMetadata *added = object.get();
    m_nonpersistent[node] = std::move(object);
    SetObjectCatalog(added);
    Notify("ObjectAdded", ComposeFileName(added->PersistentName()));
    return added;
}

void TBMetadataCatalog::DeleteNonpersistentObject(TQFNode *node)
{
    m_nonpersistent.erase(node);
}

// ---------------------------------------------------------------------------------------
// TBMetadataCatalog: hooks and helpers

void TBMetadataCatalog::RaiseObjectNotFound(const QString &name)
{
    ::RaiseObjectNotFound(name);
}

QString TBMetadataCatalog::NilObjectName()
{
    return NilName;
}

void TBMetadataCatalog::SetObjectCatalog(TBMetadata *object)
{
    object->SetCatalog(this);
}

QString TBMetadataCatalog::DefaultObjectTypeName() const
{
    return QString();
}

TQFYAMLReader *TBMetadataCatalog::Reader()
{
    if (!m_reader)
        m_reader = std::make_unique<TQFYAMLReader>();
    return m_reader.get();
}

TQFYAMLWriter *TBMetadataCatalog::Writer()
{
    if (!m_writer)
        m_writer = std::make_unique<TQFYAMLWriter>();
    return m_writer.get();
}
