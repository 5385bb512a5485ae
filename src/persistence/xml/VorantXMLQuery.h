#pragma once

// The query of the XML store: it lists the object files of the storage folders its
// translator named, keeps those of the queried classes that meet the WHERE clause and
// sorts them by the ORDER BY clause. Results are references, read from their files on
// first use.

#include "VorantBrokers.h"
#include "VorantRelationalTranslator.h"
#include "VorantXMLFiles.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TParams;
class TVorantObjectReference;
class TVorantVQLCommand;
class TVorantXMLConnector;

class TVorantXMLQuery : public TVorantCustomRelationalQuery
{
    Q_OBJECT

public:
    explicit TVorantXMLQuery(TVorantConnector *connector = nullptr);
    ~TVorantXMLQuery() override;

    TVorantXMLConnector *XMLConnector() const;
    // Sorted, without duplicates; the class names are found ignoring case.
    QStringList StorageNames() const { return m_storageNames; }
    void SetStorageNames(const QStringList &value);
    QStringList ObjectClassNames() const { return m_objectClassNames; }
    void SetObjectClassNames(const QStringList &value);
    void AddStorage(const QString &storageName, const QString &objectClassName);
    QString FilterWildCard() const { return m_filterWildCard; }
    // An open query opens again with the new pattern.
    void SetFilterWildCard(const QString &value);

protected:
    bool GetActive() const override { return m_references.has_value(); }
    TParams *GetParams() override;
    void SetParamsValue(TParams *value) override;
    QString GetStatement() const override { return m_statement; }
    void SetStatementValue(const QString &value) override { m_statement = value; }
    void InternalOpen() override;
    void InternalClose() override;
    int InternalAddObject(QObject *object) override;
    void InternalInsertObject(int index, QObject *object) override;
    int InternalGetObjectCount() override;
    QObject *InternalGetObjects(int index) override;
    int InternalIndexOfObject(QObject *object) override;
    void InternalReleaseObject(QObject *object) override;
    int InternalRemoveObject(QObject *object) override;
    bool ObjectFetched(int index) override;
    void CollectObjects(QList<TVorantObjectSignature> &signatures) override;
    QString InternalGetObjectReferenceId(int index) override;

private:
    using TReferences = std::vector<std::unique_ptr<TVorantObjectReference>>;

    TReferences &References();
    // EInOutError naming the file when the reference's object cannot be read.
    TVorantObject *Dereferenced(TVorantObjectReference *reference);
    [[noreturn]] void RaiseFileGone(const TVorantObjectReference &reference);
    // plannedFiles: the listed files of the references, in their order.
    void ListReferences(TReferences &references, QStringList &plannedFiles);
    void KeepMatching(TReferences &references);
    void SortReferences(TReferences &references);

    std::optional<TReferences> m_references;
    QString m_statement;
    std::unique_ptr<TParams> m_params;
    QStringList m_storageNames;
    QStringList m_objectClassNames;
    std::unique_ptr<TVorantVQLCommand> m_vqlCommand;
    QString m_filterWildCard;
    // The files of the references read ahead while the query is open.
    TXMLReadPlan m_readPlan;
};

// Names the query's folders and classes: the queried class's own storage, and with ANY
// those of each registered class derived from it.
class TVorantXMLTranslator : public TVorantRelationalTranslator
{
    Q_OBJECT

public:
    using TVorantRelationalTranslator::TVorantRelationalTranslator;

protected:
    bool TranslateClassRef(TVorantVQLClassRef *classRef, TVorantVQLWriter &writer) override;
};

// Registers the query's translator class (called by the store's start function).
void VorantXMLRegisterQuery();
