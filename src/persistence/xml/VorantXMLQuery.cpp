/*
 * Answers object queries over the XML store by listing files, since there is no database engine to
 * run them. The translator turns the queried class into storage folders and class names, which
 * must be set before opening. Opening lists the matching files as references, loads the objects
 * when a condition or an order needs their values, then filters and sorts. The result is a list of
 * references that load their objects on access, and the add, remove and lookup methods work on
 * that same list. Closing ends the read plan and drops the references.
 */
#include "VorantXMLQuery.h"

#include "VorantAttribute.h"
#include "VorantCommand.h"
#include "VorantMetadata.h"
#include "VorantObject.h"
#include "VorantObjectReference.h"
#include "VorantPersistence.h"
#include "VorantUtils.h"
#include "VorantXML.h"
#include "VorantXMLCondition.h"

#include "Params.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

QString SNotPersistent() { return QStringLiteral("L'oggetto non è un oggetto persistente"); }
QString SListedFileGone() { return QStringLiteral("il file elencato non c'è più"); }

// A reference that counts the object, as the references of the listed files count the
// objects they retrieve: the query keeps an object added to it alive and frees it with the
// reference. An uncounted one left an object added by an exposer with no holder at all.
std::unique_ptr<TVorantObjectReference> CountedReference(QObject *object)
{
    auto *persistent = qobject_cast<TVorantObject *>(object);
    if (!persistent)
        throw EVorantError(SNotPersistent());
    return std::make_unique<TVorantObjectReference>(persistent, true);
}

// Keeps the list sorted and free of duplicates, the first spelling winning: with "Person" present,
// adding "person" ignoring case changes nothing. The binary search for the place relies on the
// list having been built with the same sensitivity, so one list must not mix the two.
void AddSorted(QStringList &list, const QString &value, Qt::CaseSensitivity sensitivity)
{
    for (const QString &present : list) {
        if (present.compare(value, sensitivity) == 0)
            return;
    }
    list.insert(std::lower_bound(list.begin(), list.end(), value,
                                 [sensitivity](const QString &a, const QString &b) {
                                     return a.compare(b, sensitivity) < 0;
                                 }),
                value);
}

// The class name as listed, ignoring case; empty when it is not listed.
QString ListedClassName(const QStringList &classNames, const QString &className)
{
    for (const QString &listed : classNames) {
        if (SameText(listed, className))
            return listed;
    }
    return QString();
}

// The value at the path, null when the walk met a nil reference.
QVariant PathValue(TVorantObject *object, const QString &path)
{
    TVorantAttribute *attribute = VorantFindAttributePath(path, object, true);
    return attribute ? attribute->AsVariant() : QVariant();
}

} // namespace

TVorantXMLQuery::TVorantXMLQuery(TVorantConnector *connector) : TVorantCustomRelationalQuery(connector) {}

TVorantXMLQuery::~TVorantXMLQuery() = default;

TVorantXMLConnector *TVorantXMLQuery::XMLConnector() const
{
    // Null for a connector of another kind; opening a query relies on it being an XML one.
    return qobject_cast<TVorantXMLConnector *>(Connector());
}

void TVorantXMLQuery::SetStorageNames(const QStringList &value)
{
    m_storageNames.clear();
    for (const QString &name : value)
        AddSorted(m_storageNames, name, Qt::CaseSensitive);
}

void TVorantXMLQuery::SetObjectClassNames(const QStringList &value)
{
    // Class names ignore case, as ListedClassName does when it matches files against them; storage
    // names keep theirs, so two spellings of a folder stay two entries.
    m_objectClassNames.clear();
    for (const QString &name : value)
        AddSorted(m_objectClassNames, name, Qt::CaseInsensitive);
}

void TVorantXMLQuery::AddStorage(const QString &storageName, const QString &objectClassName)
{
    AddSorted(m_storageNames, storageName, Qt::CaseSensitive);
    AddSorted(m_objectClassNames, objectClassName, Qt::CaseInsensitive);
}

void TVorantXMLQuery::SetFilterWildCard(const QString &value)
{
    // The pattern is used only while listing, so an open query has to list its files again for a
    // new one to count.
    m_filterWildCard = value;
    if (Active()) {
        Close();
        InternalOpen();
    }
}

TParams *TVorantXMLQuery::GetParams()
{
    // Made on first use, so that conditions get a parameter list even when the caller set none.
    if (!m_params)
        m_params = std::make_unique<TParams>();
    return m_params.get();
}

void TVorantXMLQuery::SetParamsValue(TParams *value)
{
    TVorantCustomRelationalQuery::SetParamsValue(value);
    // Copied into the query's own list; null leaves the present parameters as they are.
    if (value)
        GetParams()->Assign(*value);
}

// ---------------------------------------------------------------------------------------
// Opening

void TVorantXMLQuery::InternalOpen()
{
    TVorantCustomRelationalQuery::InternalOpen();
    if (!m_vqlCommand)
        m_vqlCommand = std::make_unique<TVorantVQLCommand>();
    // The clause and the order read further down come from this text, so it is set before
    // filtering and sorting.
    m_vqlCommand->SetText(Command());
    TReferences references;
    QStringList plannedFiles;
    ListReferences(references, plannedFiles);
    // The references are read in listing order by the condition, and by most callers.
    m_readPlan.Begin(XMLConnector()->XMLConnection(), plannedFiles);
    // Filtering comes before sorting, so that sort keys are worked out only for objects that stay.
    KeepMatching(references);
    SortReferences(references);
    // Handed over last: an error while listing, loading or sorting leaves the previous list
    // untouched.
    m_references = std::move(references);
}

void TVorantXMLQuery::ListReferences(TReferences &references, QStringList &plannedFiles)
{
    TXMLFilesAccessor *accessor = XMLConnector()->XMLConnection();
    accessor->Open();
    QStringList files;
    accessor->LoadFileList(files, m_storageNames, m_filterWildCard);
    for (const QString &file : files) {
        // A folder may hold files of several classes, so those of classes not asked for are passed
        // over. The listed spelling goes into the reference, not the one in the file name.
        const QString className = ListedClassName(m_objectClassNames, XMLFileClassName(file));
        if (className.isEmpty())
            continue;
        // "Person.12.1.xml" gives "12", and "Person.A.B.1.xml" gives "A.B".
        const QString objectId = XMLFileObjectId(file);
        // Refused here, by the file's name: later the id alone would tell nothing of where.
        try {
            VorantXMLCheckObjectId(objectId, className);
        } catch (const Exception &error) {
            VorantXMLRaiseLoadError(file, error);
        }
        auto reference = std::make_unique<TVorantObjectReference>();
        reference->ReferenceObject(className, objectId);
        references.push_back(std::move(reference));
        // Added together with its reference, so the plan holds the same files in the same order as
        // the references and no skipped file is read ahead.
        plannedFiles.append(file);
    }
}

void TVorantXMLQuery::KeepMatching(TReferences &references)
{
    // Without a condition all references stay, and no object is loaded here.
    TVorantVQLClause *clause = m_vqlCommand->Clause();
    if (!clause)
        return;
    TReferences kept;
    for (auto &reference : references) {
        // A listed file that has gone raises here and stops the opening; it does not count as a
        // mismatch.
        TVorantObject *object = Dereferenced(reference.get());
        if (object && VorantXMLConditionHolds(clause, object, GetParams()))
            kept.push_back(std::move(reference));
    }
    references = std::move(kept);
}

void TVorantXMLQuery::SortReferences(TReferences &references)
{
    TVorantVQLOrder *order = m_vqlCommand->Order();
    if (!order)
        return;
    struct TKeyed
    {
        std::unique_ptr<TVorantObjectReference> Reference;
        QList<QVariant> Keys;
    };
    // In the order written: a later spec decides only between objects equal under those before it.
    QList<TVorantVQLOrderSpec *> specs;
    for (TVorantVQLOrder *item = order; item; item = item->NextOrder())
        specs.append(item->OrderSpec());
    std::vector<TKeyed> keyed;
    keyed.reserve(references.size());
    for (auto &reference : references) {
        // The entry takes over the reference, leaving an empty pointer in the list until it is
        // refilled after the sort.
        TKeyed entry{std::move(reference), {}};
        TVorantObject *object = Dereferenced(entry.Reference.get());
        // Keys are read once per object, so the comparisons walk no attribute paths. A path broken
        // by a nil reference gives a null key, which keeps the keys in step with the specs.
        for (TVorantVQLOrderSpec *spec : specs)
            entry.Keys.append(object ? PathValue(object, spec->Expression()->Text()) : QVariant());
        keyed.push_back(std::move(entry));
    }
    // The comparison is no strict weak order for every pair of kinds: a stable sort keeps
    // equal keys in listing order and never leaves the range.
    std::stable_sort(keyed.begin(), keyed.end(), [&specs](const TKeyed &a, const TKeyed &b) {
        for (int i = 0; i < specs.size(); ++i) {
            int result = VorantCompareValues(a.Keys.at(i), b.Keys.at(i));
            // Keys 3 and 5 compare below zero; descending turns that positive, so 3 no longer goes
            // before 5 and 5 comes first.
            if (specs.at(i)->OrderDirection() == odDesc)
                result = -result;
            if (result != 0)
                return result < 0;
        }
        return false;
    });
    references.clear();
    for (TKeyed &entry : keyed)
        references.push_back(std::move(entry.Reference));
}

void TVorantXMLQuery::InternalClose()
{
    // Joins the worker before the references go, and frees the accessor for another query's plan,
    // as it takes one at a time.
    m_readPlan.End();
    m_references.reset();
    TVorantCustomRelationalQuery::InternalClose();
}

// ---------------------------------------------------------------------------------------
// Results

TVorantXMLQuery::TReferences &TVorantXMLQuery::References()
{
    // Created on demand, so objects can be added before the query has listed anything.
    if (!m_references)
        m_references.emplace();
    return *m_references;
}

TVorantObject *TVorantXMLQuery::Dereferenced(TVorantObjectReference *reference)
{
    // Turns a failed load into an exception, so callers get an object or an error naming the file.
    TVorantObject *object = reference->Dereference(Connector(), true, false);
    if (!object)
        RaiseFileGone(*reference);
    return object;
}

void TVorantXMLQuery::RaiseFileGone(const TVorantObjectReference &reference)
{
    // The object was listed by its file: one gone since (or never readable under the name
    // listed) is named, rather than left out of what the caller counts on.
    const TClass objectClass = VorantGetClass(reference.ObjectClassName());
    // A class without metadata gives an empty storage name; the error is still raised, with the
    // path that results.
    TVorantClassMetadata *metadata = TVorantObject::Metadata(objectClass);
    const QString storageName = metadata ? metadata->TableName() : QString();
    const QString fileName =
        XMLConnector()->XMLConnection()->ExistingObjectFile(storageName, reference.ObjectClassName(), reference.ObjectId());
    VorantXMLRaiseLoadError(fileName, EInOutError(SListedFileGone()));
}

int TVorantXMLQuery::InternalAddObject(QObject *object)
{
    References().push_back(CountedReference(object));
    return int(References().size()) - 1;
}

void TVorantXMLQuery::InternalInsertObject(int index, QObject *object)
{
    // Made first, so an object that is not persistent is refused before the list is touched.
    auto reference = CountedReference(object);
    TReferences &references = References();
    // Out of range indexes are pulled to the ends: with 3 entries, 9 inserts at 3 and -1 at 0.
    const auto position = references.begin() + std::clamp<qsizetype>(index, 0, qsizetype(references.size()));
    references.insert(position, std::move(reference));
}

int TVorantXMLQuery::InternalGetObjectCount()
{
    return m_references ? int(m_references->size()) : 0;
}

QObject *TVorantXMLQuery::InternalGetObjects(int index)
{
    // A bad index or a closed query answers null, while a valid index whose file has gone raises.
    if (!m_references || index < 0 || index >= int(m_references->size()))
        return nullptr;
    return Dereferenced(m_references->at(size_t(index)).get());
}

int TVorantXMLQuery::InternalIndexOfObject(QObject *object)
{
    auto *persistent = qobject_cast<TVorantObject *>(object);
    if (!persistent || !m_references)
        return -1;
    for (size_t i = 0; i < m_references->size(); ++i) {
        if (m_references->at(i)->Equals(persistent))
            return int(i);
    }
    return -1;
}

void TVorantXMLQuery::InternalReleaseObject(QObject *object)
{
    const int index = InternalIndexOfObject(object);
    // Only the instance goes; the reference keeps its place, so count and indexes stay the same.
    if (index >= 0)
        m_references->at(size_t(index))->DestroyInstance();
}

int TVorantXMLQuery::InternalRemoveObject(QObject *object)
{
    const int index = InternalIndexOfObject(object);
    // Later entries move down by one; the answer is the index the object had, or -1 when it was
    // not listed.
    if (index >= 0)
        m_references->erase(m_references->begin() + index);
    return index;
}

bool TVorantXMLQuery::ObjectFetched(int index)
{
    // Asks the reference only, so testing an entry does not load its object.
    return m_references && index >= 0 && index < int(m_references->size()) &&
           m_references->at(size_t(index))->HasInstance();
}

void TVorantXMLQuery::CollectObjects(QList<TVorantObjectSignature> &signatures)
{
    if (!m_references)
        return;
    for (const auto &reference : *m_references) {
        // Entries not loaded at the moment are left out, not fetched.
        if (TVorantObject *object = reference->Instance())
            signatures.append({object->metaObject(), object->Id()});
    }
}

QString TVorantXMLQuery::InternalGetObjectReferenceId(int index)
{
    QString id;
    // An index out of range leaves the id empty, so the text ends in "[]".
    if (m_references && index >= 0 && index < int(m_references->size()))
        id = m_references->at(size_t(index))->ObjectId();
    return TVorantCustomRelationalQuery::InternalGetObjectReferenceId(index) + QLatin1Char('[') + id +
           QLatin1Char(']');
}

// ---------------------------------------------------------------------------------------
// TVorantXMLTranslator

bool TVorantXMLTranslator::TranslateClassRef(TVorantVQLClassRef *classRef, TVorantVQLWriter &writer)
{
    const bool translated = TVorantRelationalTranslator::TranslateClassRef(classRef, writer);
    auto *query = qobject_cast<TVorantXMLQuery *>(QueryOrNil());
    // A subquery's class reference names no folder of the query.
    if (!query || classRef->Owner() != Command())
        return translated;
    // AddStorage only adds, so without clearing, a new translation would still list the folders of
    // the former class.
    query->SetStorageNames({});
    query->SetObjectClassNames({});
    const TClass queried = VorantGetClass(classRef->ObjectClassName());
    QList<TClass> classes{queried};
    if (classRef->Any()) {
        // The list is emptied so that VorantGetClasses alone fills it, without the queried class
        // being entered beforehand.
        classes.clear();
        VorantGetClasses(&classes, queried);
    }
    for (TClass aClass : classes) {
        // Classes without metadata have no storage to list. Several classes sharing one storage
        // enter it once, so its files are not listed twice.
        if (TVorantClassMetadata *metadata = TVorantObject::Metadata(aClass))
            query->AddStorage(metadata->TableName(), ::ClassName(aClass));
    }
    return translated;
}

void VorantXMLRegisterQuery()
{
    // Two steps: the query class is mapped to its translator class, and that class to the function
    // creating the translator.
    VorantTranslatorClass().Override(&TVorantXMLQuery::staticMetaObject,
                                     [](TClass) -> TClass { return &TVorantXMLTranslator::staticMetaObject; });
    VorantNewTranslator().Override(&TVorantXMLTranslator::staticMetaObject,
                                   [](TClass, TVorantQuery *query) -> TVorantQueryTranslator * {
                                       return new TVorantXMLTranslator(query);
                                   });
}
