#pragma once

// Actions: commands with a caption, hint, state and shortcut that menus, buttons and tool
// buttons show through action links. Executing one updates it first, then runs it only
// when enabled: the list's OnExecute (Handled stops), the action's OnExecute, else the
// first of the focused control, its parents and the form that the action handles as a
// target. Updating runs the list's OnUpdate, then unless handled the action's own, else
// the same target search. The application updates the actions of every visible form after
// ActionUpdateDelay ms of a quiet event queue.

#include "Controls.h"

#include <QPointer>

#include <functional>
#include <vector>

class QShortcut;
class TActionLink;
class TImageList;
class TCustomActionList;

class TBasicAction : public TComponent
{
    Q_OBJECT

public:
    explicit TBasicAction(TComponentCore *owner = nullptr);
    ~TBasicAction() override;

    // Answers whether something ran the action.
    virtual bool Execute();
    // Answers whether something updated the action.
    virtual bool Update();
    // Whether the action acts on the target (a control, a form); none here.
    virtual bool HandlesTarget(QObject *target);
    virtual void ExecuteTarget(QObject *target);
    virtual void UpdateTarget(QObject *target);

    // The client that triggered the running execution.
    QObject *ActionComponent() const { return m_actionComponent; }
    void SetActionComponent(QObject *component) { m_actionComponent = component; }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    // Tells every link that a property changed.
    void Change();

private:
    friend class TActionLink;
    std::vector<TActionLink *> m_links;
    QPointer<QObject> m_actionComponent;
};

// An action that belongs to an action list.
class TContainedAction : public TBasicAction
{
    Q_OBJECT

public:
    explicit TContainedAction(TComponentCore *owner = nullptr);
    ~TContainedAction() override;

    TCustomActionList *ActionList() const { return m_actionList; }
    virtual void SetActionList(TCustomActionList *list);
    QString Category() const { return m_category; }
    void SetCategory(const QString &category) { m_category = category; }
    // The position in the list, -1 without one.
    int Index() const;

    bool Execute() override;
    bool Update() override;

protected:
    // The focused control, its parents and its form, for the target search.
    static std::vector<QObject *> TargetCandidates();

private:
    TCustomActionList *m_actionList = nullptr;
    QString m_category;
};

// The published properties of an action class (moc reads them from here).
#define HV_ACTION_PROPERTIES                                                              \
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)                              \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                                       \
    Q_PROPERTY(QString Category READ Category WRITE SetCategory)                           \
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)                                 \
    Q_PROPERTY(bool AutoCheck READ AutoCheck WRITE SetAutoCheck)                           \
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)                         \
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)                                 \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                                 \
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)                         \
    Q_PROPERTY(QString ImageName READ ImageName WRITE SetImageName)                        \
    Q_PROPERTY(int ShortCut READ ShortCutValue WRITE SetShortCutValue)                     \
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)

class TCustomAction : public TContainedAction
{
    Q_OBJECT

public:
    explicit TCustomAction(TComponentCore *owner = nullptr);
    ~TCustomAction() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    virtual QString Hint() const { return m_hint; }
    virtual void SetHint(const QString &hint);
    bool Checked() const { return m_checked; }
    // Checking an action of a group (GroupIndex above 0) unchecks the others of its list.
    void SetChecked(bool checked);
    bool AutoCheck() const { return m_autoCheck; }
    void SetAutoCheck(bool value) { m_autoCheck = value; }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    QString ImageName() const { return m_imageName; }
    void SetImageName(const QString &name);
    TShortCut ShortCut() const { return m_shortCut; }
    // Acts window-wide on the form that holds the action's list.
    void SetShortCut(TShortCut shortCut);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int helpContext);
    // Without any handler or target the update disables the action (unless it has OnExecute).
    bool DisableIfNoHandler() const { return m_disableIfNoHandler; }
    void SetDisableIfNoHandler(bool value) { m_disableIfNoHandler = value; }

    // Update; then, only when enabled, AutoCheck toggles Checked and the action runs.
    bool Execute() override;
    bool Update() override;
    void SetActionList(TCustomActionList *list) override;
    void Loaded() override;

protected:
    // The shortcut as the number the property stores.
    int ShortCutValue() const { return m_shortCut; }
    void SetShortCutValue(int value) { SetShortCut(TShortCut(value)); }

private:
    void RebuildShortcut();

    QString m_caption;
    QString m_hint;
    bool m_checked = false;
    bool m_autoCheck = false;
    int m_groupIndex = 0;
    bool m_enabled = true;
    bool m_visible = true;
    int m_imageIndex = -1;
    QString m_imageName;
    TShortCut m_shortCut = scNone;
    int m_helpContext = 0;
    bool m_disableIfNoHandler = true;
    QPointer<QShortcut> m_shortcut;
};

class TAction : public TCustomAction
{
    Q_OBJECT
    HV_ACTION_PROPERTIES

public:
    Q_INVOKABLE explicit TAction(TComponentCore *owner = nullptr);
};

using TActionEvent = std::function<void(TBasicAction *Action, bool &Handled)>;

// The actions of a window, in order. It does not own them: their owner frees them, and an
// action going leaves its list.
class TCustomActionList : public TComponent
{
    Q_OBJECT

public:
    explicit TCustomActionList(TComponentCore *owner = nullptr);
    ~TCustomActionList() override;

    int ActionCount() const { return int(m_actions.size()); }
    // EListError outside 0..ActionCount - 1.
    TContainedAction *Actions(int index) const;
    int IndexOfAction(const TContainedAction *action) const;

    // The list's OnExecute; answers whether it handled the action.
    virtual bool ExecuteAction(TBasicAction *action);
    // The list's OnUpdate; answers whether it handled the action.
    virtual bool UpdateAction(TBasicAction *action);
    // Updates every action of the list.
    void UpdateActions();
    // The pictures the actions' ImageIndex points into; nullptr for none.
    TImageList *Images() const;
    void SetImages(TImageList *images);

    TActionEvent OnExecute;
    TActionEvent OnUpdate;

private:
    friend class TContainedAction;
    std::vector<TContainedAction *> m_actions;
    QPointer<TImageList> m_images;
};

class TActionList : public TCustomActionList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TActionList(TComponentCore *owner = nullptr) : TCustomActionList(owner) {}
};

// Joins an action to a client: the client shows the action's properties, and its trigger
// runs the action. The link goes with its client; an action going leaves the link empty.
class TActionLink
{
public:
    TActionLink() = default;
    virtual ~TActionLink();
    TActionLink(const TActionLink &) = delete;
    TActionLink &operator=(const TActionLink &) = delete;

    TBasicAction *Action() const { return m_action; }
    void SetAction(TBasicAction *action);
    // Runs the action for the client; answers whether something ran it.
    bool Execute(QObject *component);
    // Updates the action; answers whether something updated it.
    bool Update();

protected:
    // The action changed: shows its properties on the client.
    virtual void ActionChanged() {}

private:
    friend class TBasicAction;
    TBasicAction *m_action = nullptr;
};

// Shows on a client what every client of an action shows: its caption, hint and whether it
// is enabled and visible.
template <typename Client>
void ShowActionStateOn(Client &client, const TCustomAction &action)
{
    client.SetCaption(action.Caption());
    client.SetHint(action.Hint());
    client.SetEnabled(action.Enabled());
    client.SetVisible(action.Visible());
}

// The link of a control: caption, hint, enabled, visible and help context.
class TControlActionLink : public TActionLink
{
public:
    explicit TControlActionLink(TControl *client) : m_client(client) {}

protected:
    void ActionChanged() override;

private:
    TControl *m_client;
};
