#pragma once

// The names a connector's repository may hold, so that checking a new name does not walk
// the whole repository each time. The index answers "certainly not there"; any other
// answer is settled by the walk of the repository, which stays the only judge of a
// clash and of its message. So the index may hold more names than the repository (names
// since renamed or disposed), never fewer: it learns every name a walk would meet from
// the stores, retrievals, refreshes and changes the objects report, and the objects whose
// unsaved names differ from their files hand the stored names back when they go.
//
// A walk that is needed anyway rebuilds it from what it meets, so stale names cost one
// walk each. Files written by another program while the connector is open are not seen,
// as the store sees none either; those of another connector on the same folder are.

#include "VorantRef.h"
#include "VorantTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class TDictTable;
class TDictNameNotifier;
class TVorantConnector;
class TVorantObject;

class TDictNameIndex : public QObject
{
    Q_OBJECT

public:
    // The connector's index, made (as its child) on first use.
    static TDictNameIndex *Of(TVorantConnector *connector);

    ~TDictNameIndex() override;

    // False when no table, index, relation, trigger, procedure, view or script of the
    // repository can have the name, in any case; True when the walk must decide.
    bool MayHoldName(const QString &name);
    // Whether the index settled the look-up of a table by physical name (in any case):
    // found is then the table, or empty when none has it; False when the walk must decide
    // (more than one table may have it).
    bool FindTableByPhName(const QString &physicalName, TVorantRef<TDictTable> &found);

private:
    friend class TDictNameNotifier;

    struct TStoredKey
    {
        const QMetaObject *Class = nullptr;
        QString Id;
    };

    explicit TDictNameIndex(TVorantConnector *connector);

    void Subscribe();
    void NotifierGone() { m_notifier = nullptr; m_built = false; }
    // An object (or a part of one) reported a change, a retrieval, a refresh or a store.
    void Note(TVorantObject *object, TVorantObjectNotification notification);
    bool Concerns(TVorantObject *object, bool stored) const;

    // Built, and every reported object folded in; True when that took a walk.
    bool MakeCurrent();
    // From a walk of the repository, forgetting the names it no longer meets.
    void Rebuild();
    void FoldPending();
    void FoldObject(TVorantObject *object);
    void AddName(const QString &name) { m_names.insert(name.toCaseFolded()); }
    // An object whose unsaved names may differ from its file's: when it goes, the walk
    // reads the file again, so the index reads it too.
    void WatchUnsaved(TVorantObject *object);
    void ReadStoredAgain(const TStoredKey &key);

    TVorantConnector *m_connector;
    TDictNameNotifier *m_notifier = nullptr;
    bool m_built = false;
    bool m_busy = false;
    // The folder the index was built from: another one is another repository.
    QString m_repository;
    QSet<QString> m_names;
    // Case-folded physical name → ids of the tables that may have it.
    QHash<QString, QSet<QString>> m_physicalNames;
    // Keyed by address; the guard tells a reused address from the object noted there.
    QHash<const TVorantObject *, QPointer<TVorantObject>> m_pending;
    QHash<const QObject *, TStoredKey> m_watched;
    QList<TStoredKey> m_goneUnsaved;
};
