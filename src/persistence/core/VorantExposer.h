#pragma once

// The two datasets over objects that the windows use. TVorantExposer shows an object
// given from outside, or one of its containers; its subject can follow the current record
// of a master exposer (optionally through a property of the master's object), or be the
// container behind a nested dataset field. TVorantSelector shows the objects a VQL
// command answers over a connector, with parameters bound by name.

#include "VorantCustomExposer.h"

#include "DataSource.h"
#include "Params.h"
#include "StringList.h"

#include <QPointer>

#include <memory>

class TVorantConnector;
class TVorantQuery;

// The link of an exposer to its master's current record.
class TVorantExposerLink : public TDetailDataLink
{
public:
    explicit TVorantExposerLink(TVorantCustomExposer *detailExposer) : m_detailExposer(detailExposer) {}

    TVorantCustomExposer *DetailExposer() const { return m_detailExposer; }
    TDataSet *DetailDataSet() const override { return m_detailExposer; }
    QString MasterProperty() const { return m_masterProperty; }
    void SetMasterProperty(const QString &value) { m_masterProperty = value; }
    // The master dataset; EVorantError "Master dataset non valido, classe %s. Classe %s
    // richiesta." for a dataset that is no exposer.
    TVorantCustomExposer *MasterExposer() const;
    // The master's current object, or the object its MasterProperty holds; EVorantError
    // "%s non è una proprietà pubblicata dell'oggetto" when that holds no object.
    QObject *Subject() const;

    TDataLinkNotifyEvent OnMasterChange;

protected:
    void ActiveChanged() override { FireMasterChange(); }
    void RecordChanged(TField *field) override;
    void DataEvent(TDataEvent event, qintptr info) override;

private:
    void FireMasterChange();

    TVorantCustomExposer *m_detailExposer;
    QString m_masterProperty;
};

class TVorantExposer : public TVorantCustomExposer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TVorantExposer(TComponent *owner = nullptr);
    ~TVorantExposer() override;

    QObject *Subject() const override { return m_subject; }
    // A new subject undoes the field changes of an edit, drops the accessor and then
    // shows the subject (opening a closed exposer).
    virtual void SetSubject(QObject *value);
    // Whether ReshowSubject keeps this exposer open for the subject: open in browse mode,
    // with nothing pending, no master or nested datasets, over a subject of the class shown now.
    bool CanReshowInPlace(const QObject *value) const;
    // Shows the subject from its first record as a close and an open would. In place where
    // CanReshowInPlace: the fields stay and the controls see one data change, not a close
    // and an open; the records and AfterScroll are those of an open.
    virtual void ReshowSubject(QObject *value);

    TVorantExposerLink *MasterLink();
    TDataSource *MasterSource() const { return m_masterLink ? m_masterLink->DataSource() : nullptr; }
    void SetMasterSource(TDataSource *value);
    QString MasterProperty() const { return m_masterLink ? m_masterLink->MasterProperty() : QString(); }
    void SetMasterProperty(const QString &value);
    TDataSource *GetDataSource() const override { return MasterSource(); }
    // Binds to the container behind the field before the dataset takes the field.
    void SetDataSetField(TDataSetField *field) override;

protected:
    virtual void SubjectChanged();
    void DataEvent(TDataEvent event, qintptr info) override;

private:
    void MasterChanged();
    void BindToField(TDataSetField *field);

    QPointer<QObject> m_subject;
    std::unique_ptr<TVorantExposerLink> m_masterLink;
};

class TVorantSelector : public TVorantCustomExposer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TVorantSelector(TComponent *owner = nullptr);
    ~TVorantSelector() override;

    QObject *Subject() const override;

    bool AutoOpen() const { return m_autoOpen; }
    void SetAutoOpen(bool value) { m_autoOpen = value; }
    // The command's lines; a change runs the command again.
    TStringList *Command();
    // Takes the lines when their text differs.
    void SetCommand(const TStrings &value);
    // The stored connector, else the default one.
    TVorantConnector *Connector() const;
    void SetConnector(TVorantConnector *value);
    int MaxCount() const { return m_maxCount; }
    void SetMaxCount(int value);
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value) { m_paramCheck = value; }
    TParams *Params();
    // Copies the values of the parameters of equal names.
    void SetParams(const TParams &value);
    // Made on first use: the connector's query, or one without connector that cannot open.
    TVorantQuery *Query();
    TVorantLoadMode RequestedLoadMode() const { return m_requestedLoadMode; }
    void SetRequestedLoadMode(TVorantLoadMode value) { m_requestedLoadMode = value; }
    TVorantLoadMode ActualLoadMode();
    // The parameters of the current command, keeping the values of those that stay.
    virtual void RebuildParams();

    // The owner sets the properties inside the loading state, then calls Loaded: the
    // command runs then, and the selector opens when AutoOpen asks and a connector exists.
    void BeginLoading() { m_loading = true; }
    bool Loading() const { return m_loading; }
    virtual void Loaded();

    void SetActive(bool value) override;

    void PSSetCommandText(const QString &commandText) override;
    TParams *PSGetParams() override { return Params(); }
    void PSSetParams(const TParams &params) override;
    void PSStartTransaction() override;
    void PSEndTransaction(bool commit) override;
    bool PSInTransaction() const override;

protected:
    bool RevertDisposesInserts() const override { return true; }
    // Without a connector, EVorantError "Connettore non assegnato".
    void InternalOpen() override;
    void InternalClose() override;
    TDataSet *CreateNestedDataSet(TDataSetField *field) override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    void CommandChanged();
    void DropQuery();

    bool m_autoOpen = false;
    std::unique_ptr<TStringList> m_command;
    TVorantConnector *m_connector = nullptr;
    int m_maxCount = 0;
    bool m_paramCheck = true;
    std::unique_ptr<TParams> m_params;
    std::unique_ptr<TVorantQuery> m_query;
    bool m_queryWithoutConnector = false;
    TVorantLoadMode m_requestedLoadMode = lmKeysFirst;
    bool m_loading = false;
};
