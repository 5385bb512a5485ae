/*
 * Keeps case-folded sets of the names met in a repository and answers from them whether a name can
 * be there, walking the repository only when the sets cannot settle it. A notifier passes object
 * reports to Note, which folds stored and freshly read objects in at once and leaves changed ones
 * pending. Each question first calls MakeCurrent, which folds in what is pending, or rebuilds when
 * there is no valid index for the present folder. Folding only adds names; Rebuild alone forgets
 * them. The m_busy flag, held by TBusy, keeps the index from reacting to its own reads.
 */
#include "DictNameIndex.h"

#include "DictModel.h"
#include "TDictIndex.h"
#include "TDictRelation.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictTrigger.h"
#include "TDictView.h"

#include "VorantBrokers.h"
#include "VorantConnector.h"
#include "VorantObject.h"
#include "VorantObjectNotifier.h"
#include "VorantXMLFiles.h"

#include <array>
#include <utility>

namespace {

constexpr const char *IndexProperty = "hvDictNameIndex";

// The classes whose names a walk of the repository meets, in the order it meets them.
const std::array<const QMetaObject *, 4> &NamedClasses()
{
    static const std::array<const QMetaObject *, 4> classes = {
        &TDictTable::staticMetaObject, &TDictStoredProc::staticMetaObject, &TDictView::staticMetaObject,
        &TDictScript::staticMetaObject};
    return classes;
}

bool IsNamedClass(const QMetaObject *meta)
{
    // The match is exact: an object of a class derived from one of these is not counted.
    for (const QMetaObject *named : NamedClasses()) {
        if (meta == named)
            return true;
    }
    return false;
}

TVorantObject *TopOwner(TVorantObject *object)
{
    // A part such as an index or a trigger leads to its table, whose names are then all folded in
    // together.
    while (object->Owner())
        object = object->Owner();
    return object;
}

// The folder a connector's repository lives in; empty when it has none.
QString RepositoryOf(TVorantConnector *connector)
{
    auto *based = qobject_cast<TVorantConnectionBasedConnector *>(connector);
    if (!based || !based->HasConnection())
        return QString();
    auto *accessor = qobject_cast<TXMLFilesAccessor *>(based->Connection());
    return accessor ? accessor->RootFolder() : QString();
}

// A walk's own reads and the index's are no news to the index.
class TBusy
{
public:
    explicit TBusy(bool &busy) : m_busy(busy), m_was(busy) { m_busy = true; }
    // Puts the former value back rather than False, so that the end of an inner guard leaves an
    // outer one in force.
    ~TBusy() { m_busy = m_was; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    bool &m_busy;
    bool m_was;
};

} // namespace

// Hears every persistent object, parts included; the index picks its repository's.
class TDictNameNotifier : public TVorantObjectNotifier
{
public:
    explicit TDictNameNotifier(TDictNameIndex *index) : TVorantObjectNotifier(nullptr, true), m_index(index)
    {
        OnNotify = [this](TVorantObject *object, TVorantObjectNotification notification) {
            // A disposal needs no action: the name merely stays as a stale one, which the next
            // look-up that meets it settles by a rebuild.
            if (m_index && notification != onDisposed)
                m_index->Note(object, notification);
        };
    }
    ~TDictNameNotifier() override
    {
        // If the notifier goes first, reports would be missed from then on, so the index counts as
        // unbuilt and the next question subscribes and walks again.
        if (m_index)
            m_index->NotifierGone();
    }
    TDictNameNotifier(const TDictNameNotifier &) = delete;
    TDictNameNotifier &operator=(const TDictNameNotifier &) = delete;

    void Detach() { m_index = nullptr; }

private:
    TDictNameIndex *m_index;
};

TDictNameIndex *TDictNameIndex::Of(TVorantConnector *connector)
{
    if (auto *index = qobject_cast<TDictNameIndex *>(connector->property(IndexProperty).value<QObject *>()))
        return index;
    // The connector owns the index as its parent, so the pointer kept in the property lasts as
    // long as the connector does.
    auto *index = new TDictNameIndex(connector);
    connector->setProperty(IndexProperty, QVariant::fromValue<QObject *>(index));
    return index;
}

TDictNameIndex::TDictNameIndex(TVorantConnector *connector) : QObject(connector), m_connector(connector) {}

TDictNameIndex::~TDictNameIndex()
{
    if (m_notifier) {
        // Detached first, or the notifier's destructor would call back into an index that is being
        // destroyed.
        m_notifier->Detach();
        delete m_notifier;
    }
}

void TDictNameIndex::Subscribe()
{
    if (!m_notifier)
        m_notifier = new TDictNameNotifier(this);
}

bool TDictNameIndex::Concerns(TVorantObject *object, bool stored) const
{
    TVorantConnector *connector = object->Connector();
    if (connector == m_connector)
        return true;
    // Another connector's store writes into this repository when both share the folder.
    return stored && connector && !m_repository.isEmpty() && RepositoryOf(connector) == m_repository;
}

void TDictNameIndex::Note(TVorantObject *object, TVorantObjectNotification notification)
{
    // Before the index is built a report can be dropped, because the first question reads the
    // whole repository anyway.
    if (m_busy || !m_built || !object)
        return;
    TVorantObject *top = TopOwner(object);
    // An object never stored is met by no walk; its store reports it again.
    if (!IsNamedClass(top->metaObject()) || !top->IsPersistent() || !Concerns(top, notification == onStored))
        return;
    // What was just read or written is what its file holds, and the object may go before
    // the next look-up; changes, many to one look-up, wait for it.
    if (notification == onStored || notification == onRetrieved || notification == onRefreshed) {
        const TBusy busy(m_busy);
        FoldObject(top);
        return;
    }
    // The slot is empty when it is new or when the object noted at this address has gone; in both
    // cases it takes the present object. Repeated changes to one object share a single slot.
    QPointer<TVorantObject> &slot = m_pending[top];
    if (!slot)
        slot = top;
}

void TDictNameIndex::WatchUnsaved(TVorantObject *object)
{
    if (object->Connector() != m_connector)
        return;
    const bool known = m_watched.contains(object);
    // Class and id are copied now because the destroyed signal comes when the object can no longer
    // be asked for them. Watching again refreshes the stored id but must not connect a second
    // time, hence the early return.
    m_watched.insert(object, {object->metaObject(), object->PersistentId()});
    if (known)
        return;
    connect(object, &QObject::destroyed, this, [this](QObject *gone) {
        const auto found = m_watched.constFind(gone);
        if (found == m_watched.constEnd())
            return;
        // What the index's own reads made live and let go again held no unsaved names.
        if (!m_busy)
            m_goneUnsaved.append(found.value());
        // The entry has to go, since a new object at the same address would otherwise pass for one
        // already connected.
        m_watched.erase(found);
    });
}

void TDictNameIndex::FoldObject(TVorantObject *object)
{
    if (!object->IsPersistent())
        return;
    // Suppose a table stored as ART is renamed ARTICLES but not saved, and a rebuild meets the
    // live object: only ARTICLES is learnt. If the object then goes, its file still says ART, so
    // the watch makes the index read it again.
    if (object->IsChanged())
        WatchUnsaved(object);
    if (auto *table = qobject_cast<TDictTable *>(object)) {
        AddName(table->TabLgName());
        for (int i = 0; i < table->DictIndexeCount(); ++i)
            AddName(table->GetDictIndexes(i)->KeyLgName());
        for (int i = 0; i < table->DictRelationCount(); ++i)
            AddName(table->GetDictRelations(i)->RelName());
        for (int i = 0; i < table->DictTriggerCount(); ++i)
            AddName(table->GetDictTriggers(i)->TrgName());
        // Ids are collected in a set because several tables may share a physical name, and a
        // renamed table stays under its old name until a rebuild. It is the stored id, by which
        // FindTableByPhName retrieves the table.
        m_physicalNames[table->TabPhName().toCaseFolded()].insert(table->PersistentId());
    } else if (auto *procedure = qobject_cast<TDictStoredProc *>(object)) {
        AddName(procedure->SpLgName());
    } else if (auto *view = qobject_cast<TDictView *>(object)) {
        AddName(view->ViLgName());
    } else if (auto *script = qobject_cast<TDictScript *>(object)) {
        AddName(script->ScLgName());
    }
}

void TDictNameIndex::ReadStoredAgain(const TStoredKey &key)
{
    TVorantObject *object = TVorantObject::Retrieve(key.Class, key.Id, false, false, m_connector);
    if (!object)
        return;
    try {
        FoldObject(object);
    } catch (...) {
        object->Release();
        throw;
    }
    // The retrieved reference belongs to this method, which gives it back on the normal path and
    // on the error path alike.
    object->Release();
}

void TDictNameIndex::FoldPending()
{
    const TBusy busy(m_busy);
    // The lists are taken out before folding, so the loops run over copies that nothing else
    // alters.
    const auto pending = std::exchange(m_pending, {});
    for (const QPointer<TVorantObject> &object : pending) {
        if (object)
            FoldObject(object);
    }
    const auto gone = std::exchange(m_goneUnsaved, {});
    for (const TStoredKey &key : gone)
        ReadStoredAgain(key);
}

void TDictNameIndex::Rebuild()
{
    const TBusy busy(m_busy);
    Subscribe();
    // Stays False until the walk is complete, so an error leaves no half-filled index in use.
    // m_watched is deliberately not cleared: its objects are still alive and connected.
    m_built = false;
    m_names.clear();
    m_physicalNames.clear();
    m_pending.clear();
    m_goneUnsaved.clear();
    m_repository = RepositoryOf(m_connector);
    for (const QMetaObject *named : NamedClasses()) {
        DictVisitStored(m_connector, QString::fromLatin1(named->className()), [&](TVorantObject *object) {
            FoldObject(object);
            return true;
        });
    }
    m_built = true;
}

bool TDictNameIndex::MakeCurrent()
{
    // A connector moved to another folder fails the last test, and the names of the old repository
    // are dropped by the rebuild.
    if (m_built && m_notifier && RepositoryOf(m_connector) == m_repository) {
        FoldPending();
        return false;
    }
    Rebuild();
    return true;
}

bool TDictNameIndex::MayHoldName(const QString &name)
{
    const bool fresh = MakeCurrent();
    const QString key = name.toCaseFolded();
    if (!m_names.contains(key))
        return false;
    if (fresh)
        return true;
    // Perhaps a name since dropped: the walk that settles it forgets those.
    Rebuild();
    return m_names.contains(key);
}

bool TDictNameIndex::FindTableByPhName(const QString &physicalName, TVorantRef<TDictTable> &found)
{
    found = TVorantRef<TDictTable>();
    const bool fresh = MakeCurrent();
    const QString key = physicalName.toCaseFolded();
    // A fresh index gets one pass, as another walk would find the same; an older one gets a
    // rebuild between its two passes. Two ids for a name may thus shrink to one when the other was
    // stale, while two that remain after the rebuild give False.
    for (int pass = fresh ? 1 : 0; pass < 2; ++pass) {
        const QSet<QString> ids = m_physicalNames.value(key);
        if (ids.isEmpty())
            return true;
        if (ids.size() == 1) {
            const TBusy busy(m_busy);
            auto table = VorantRetrieve<TDictTable>(*ids.constBegin(), false, false, m_connector);
            // The id may be a stale entry, so the table's present name decides.
            if (table && QString::compare(table->TabPhName(), physicalName, Qt::CaseInsensitive) == 0) {
                found = table;
                return true;
            }
        }
        if (pass == 0)
            Rebuild();
    }
    return false;
}
