#pragma once

// The dataset actions. The target is the action's DataSource when it has one, else the
// DataSource property of the focused control; without a target with a dataset the action
// is disabled. Each action's enabling follows its dataset: not at the start (first, prior),
// not at the end (next, last), can modify (insert, edit, delete), browsing (edit),
// editing (post, cancel). The target handed to ExecuteTarget and UpdateTarget is the
// data source.

#include "ActnList.h"

// Only declared: the data layer's TAlignment must not meet the controls' one in a unit.
class TDataSet;
class TDataSource;

class TDataSetAction : public TCustomAction
{
    Q_OBJECT
    HV_ACTION_PROPERTIES

public:
    Q_INVOKABLE explicit TDataSetAction(TComponentCore *owner = nullptr);
    ~TDataSetAction() override;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource);
    // The data source the action acts on now, nullptr when none has a dataset.
    TDataSource *TargetDataSource() const;
    // The dataset of a target (a data source); nullptr for anything else.
    static TDataSet *GetDataSet(QObject *target);

    // The list's and the action's own handlers first, then the target data source.
    bool Execute() override;
    bool Update() override;
    bool HandlesTarget(QObject *target) override;

protected:
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    TDataSource *m_dataSource = nullptr;
};

class TDataSetFirst : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetFirst(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetPrior : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetPrior(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetNext : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetNext(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetLast : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetLast(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetInsert : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetInsert(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetDelete : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetDelete(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetEdit : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetEdit(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetPost : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetPost(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetCancel : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetCancel(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

class TDataSetRefresh : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetRefresh(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};

// The question the delete action asks before deleting.
QString SDeleteRecordQuestion();
