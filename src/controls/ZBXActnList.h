#pragma once

// The library's actions. Windows put them in their action lists so that tool buttons and
// menu items search, navigate and edit datasets, apply or undo the changes of client
// datasets, and carry the standard new, delete, search, store, OK and cancel commands.
// Captions, hints, shortcuts, categories and icons are the window's (or the shared action
// resources') to set: the classes leave them empty.

#include "DBActns.h"
#include "DataTypes.h"

#include <QVariant>

#include <functional>
#include <vector>

class TClientDataSet;

// What runs before a dataset action acts on its target (the data source).
using TTargetNotifyEvent = std::function<void(QObject *Sender, QObject *Target)>;

class TZBXActionList : public TActionList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXActionList(TComponentCore *owner = nullptr) : TActionList(owner) {}
};

// Kept with the action for the application's access layer; nothing here acts on them.
class TZBActionAccessControlOptions : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool ManageVisible READ ManageVisible WRITE SetManageVisible)
    Q_PROPERTY(bool ManageEnabled READ ManageEnabled WRITE SetManageEnabled)

public:
    Q_INVOKABLE explicit TZBActionAccessControlOptions(QObject *parent = nullptr) : TPersistent(parent) {}

    bool ManageVisible() const { return m_manageVisible; }
    void SetManageVisible(bool value) { m_manageVisible = value; }
    bool ManageEnabled() const { return m_manageEnabled; }
    void SetManageEnabled(bool value) { m_manageEnabled = value; }

    void Assign(const TPersistent *source) override;

private:
    bool m_manageVisible = false;
    bool m_manageEnabled = false;
};

// A command whose behaviour the window gives through OnExecute. Without a hint of its own
// it answers "Caption Description" (the caption alone without a description).
class TZBAction : public TAction
{
    Q_OBJECT
    Q_PROPERTY(QString FunctionName READ FunctionName WRITE SetFunctionName)
    Q_PROPERTY(QString Parameters READ Parameters WRITE SetParameters)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)

public:
    Q_INVOKABLE explicit TZBAction(TComponentCore *owner = nullptr);

    QString FunctionName() const { return m_functionName; }
    void SetFunctionName(const QString &name) { m_functionName = name; }
    QString Parameters() const { return m_parameters; }
    void SetParameters(const QString &parameters) { m_parameters = parameters; }
    QString Description() const { return m_description; }
    void SetDescription(const QString &description);
    QString Hint() const override;
    TZBActionAccessControlOptions *AccessControlOptions() const { return m_accessControlOptions; }
    // Copies the options given.
    void SetAccessControlOptions(const TZBActionAccessControlOptions *options);
    QObject *MenuLink() const { return m_menuLink; }
    void SetMenuLink(QObject *link) { m_menuLink = link; }

private:
    QString m_functionName;
    QString m_parameters;
    QString m_description;
    QObject *m_menuLink = nullptr;
    TZBActionAccessControlOptions *m_accessControlOptions;
};

// The command kinds: the window gives their behaviour through OnExecute.
class TZBCreate : public TZBAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBCreate(TComponentCore *owner = nullptr) : TZBAction(owner) {}
};

class TZBDelete : public TZBAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDelete(TComponentCore *owner = nullptr) : TZBAction(owner) {}
};

class TZBSearch : public TZBAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBSearch(TComponentCore *owner = nullptr) : TZBAction(owner) {}
};

class TZBStore : public TZBAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBStore(TComponentCore *owner = nullptr) : TZBAction(owner) {}
};

class TZBModalResultOK : public TZBAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBModalResultOK(TComponentCore *owner = nullptr) : TZBAction(owner) {}
};

class TZBModalResultCancel : public TZBAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBModalResultCancel(TComponentCore *owner = nullptr) : TZBAction(owner) {}
};


// Positions its dataset on a key value. With ShowParamDialog the user chooses field, value
// and options first, and a value no record matches is an error; without it the action
// searches with KeyFields, KeyValues and Options as they stand and only sets Found.
class TZBDataSetSearch : public TDataSetAction
{
    Q_OBJECT
    Q_PROPERTY(bool ShowParamDialog READ ShowParamDialog WRITE SetShowParamDialog)

public:
    Q_INVOKABLE explicit TZBDataSetSearch(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}

    bool ShowParamDialog() const { return m_showParamDialog; }
    void SetShowParamDialog(bool value) { m_showParamDialog = value; }

    bool Found = false;
    QString KeyFields;
    QVariant KeyValues;
    TLocateOptions Options = TLocateOptions(loCaseInsensitive) | loPartialKey;

    void ExecuteTarget(QObject *target) override;
    // Enabled on an open dataset that is not being edited.
    void UpdateTarget(QObject *target) override;

protected:
    // Lets the user choose field, value and options in the search dialog, preset with
    // KeyFields, KeyValues and Options and writing them back on confirm; false on cancel.
    virtual bool AskSearchParameters(TDataSet *dataSet);

private:
    bool m_showParamDialog = true;
};

class TZBDataSetFirst : public TDataSetFirst
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetFirst(TComponentCore *owner = nullptr) : TDataSetFirst(owner) {}
};

class TZBDataSetPrior : public TDataSetPrior
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetPrior(TComponentCore *owner = nullptr) : TDataSetPrior(owner) {}
};

class TZBDataSetNext : public TDataSetNext
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetNext(TComponentCore *owner = nullptr) : TDataSetNext(owner) {}
};

class TZBDataSetLast : public TDataSetLast
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetLast(TComponentCore *owner = nullptr) : TDataSetLast(owner) {}
};

class TZBDataSetRefresh : public TDataSetRefresh
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetRefresh(TComponentCore *owner = nullptr) : TDataSetRefresh(owner) {}
};

// Inserts at the current record, or appends at the end with AppendRecord.
class TZBDataSetInsert : public TDataSetInsert
{
    Q_OBJECT
    Q_PROPERTY(bool AppendRecord READ AppendRecord WRITE SetAppendRecord)

public:
    Q_INVOKABLE explicit TZBDataSetInsert(TComponentCore *owner = nullptr) : TDataSetInsert(owner) {}

    bool AppendRecord() const { return m_appendRecord; }
    void SetAppendRecord(bool value) { m_appendRecord = value; }
    void ExecuteTarget(QObject *target) override;

    TTargetNotifyEvent BeforeExecute;

private:
    bool m_appendRecord = false;
};

// The platform's delete, edit, post and cancel with BeforeExecute run first.
template <typename TBase>
class TZBBeforeExecuteAction : public TBase
{
public:
    using TBase::TBase;

    void ExecuteTarget(QObject *target) override
    {
        if (BeforeExecute)
            BeforeExecute(this, target);
        TBase::ExecuteTarget(target);
    }

    TTargetNotifyEvent BeforeExecute;
};

class TZBDataSetDelete : public TZBBeforeExecuteAction<TDataSetDelete>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetDelete(TComponentCore *owner = nullptr) : TZBBeforeExecuteAction(owner) {}
};

class TZBDataSetEdit : public TZBBeforeExecuteAction<TDataSetEdit>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetEdit(TComponentCore *owner = nullptr) : TZBBeforeExecuteAction(owner) {}
};

class TZBDataSetPost : public TZBBeforeExecuteAction<TDataSetPost>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetPost(TComponentCore *owner = nullptr) : TZBBeforeExecuteAction(owner) {}
};

class TZBDataSetCancel : public TZBBeforeExecuteAction<TDataSetCancel>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetCancel(TComponentCore *owner = nullptr) : TZBBeforeExecuteAction(owner) {}
};

// An action on client datasets: a target whose dataset is no client dataset is refused.
// With AllDataSets it works on every client dataset of the target dataset's owner.
class TZBClientDataSetAction : public TDataSetAction
{
    Q_OBJECT
    Q_PROPERTY(bool AllDataSets READ AllDataSets WRITE SetAllDataSets)

public:
    explicit TZBClientDataSetAction(TComponentCore *owner = nullptr) : TDataSetAction(owner) {}

    bool AllDataSets() const { return m_allDataSets; }
    void SetAllDataSets(bool value) { m_allDataSets = value; }
    bool HandlesTarget(QObject *target) override;
    // The target's client dataset; nullptr for any other target.
    virtual TClientDataSet *GetClientDataSet(QObject *target) const;
    // Browsing, with changes logged and somewhere to send them (a provider or a file).
    static bool HasPendingChanges(const TClientDataSet *dataSet);
    // Enabled while some dataset of the action's set has pending changes.
    void UpdateTarget(QObject *target) override;

    TTargetNotifyEvent BeforeExecute;

protected:
    // The client datasets the action works on, for the target.
    std::vector<TClientDataSet *> DataSetsOf(QObject *target) const;
    std::vector<TClientDataSet *> PendingDataSetsOf(QObject *target) const;

private:
    bool m_allDataSets = false;
};

// Sends the changes of every dataset of its set that has some, with no error limit.
class TZBClientDataSetApplyUpdates : public TZBClientDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBClientDataSetApplyUpdates(TComponentCore *owner = nullptr)
        : TZBClientDataSetAction(owner)
    {
    }
    void ExecuteTarget(QObject *target) override;
};

// Drops the changes of every dataset of its set that has some, once the user says Yes.
class TZBClientDataSetCancelUpdates : public TZBClientDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBClientDataSetCancelUpdates(TComponentCore *owner = nullptr)
        : TZBClientDataSetAction(owner)
    {
    }
    void ExecuteTarget(QObject *target) override;
};

// Writes the target to its file: an XML packet when the full name holds "XML" in any case,
// else the binary format, which the client dataset refuses with its error, writing nothing.
class TZBClientDataSetSaveToFile : public TZBClientDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBClientDataSetSaveToFile(TComponentCore *owner = nullptr)
        : TZBClientDataSetAction(owner)
    {
    }
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};
