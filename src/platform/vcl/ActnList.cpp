/*
 * Runs and updates actions, and keeps actions, lists and links pointing at each other correctly. A
 * trigger passes from TActionLink::Execute or the shortcut to the action, which updates itself,
 * checks that it is enabled and then offers itself to the list, its own handler and the focus
 * targets in turn. State flows the other way: a setter that changes a value calls Change, which
 * tells the registered links to show it on their clients. These pointers are raw, so each side
 * unregisters itself on destruction.
 */
#include "ActnList.h"

#include "ExceptionGuard.h"
#include "Forms.h"
#include "ImageList.h"

#include <QApplication>
#include <QShortcut>

#include <algorithm>

// ---------------------------------------------------------------------------------------
// TBasicAction

TBasicAction::TBasicAction(TComponentCore *owner) : TComponent(owner) {}

// Empties the links that still point here; otherwise a link's later SetAction would reach into
// m_links of a freed action.
TBasicAction::~TBasicAction()
{
    for (TActionLink *link : m_links)
        link->m_action = nullptr;
}

// An assigned handler counts as having run the action, whatever it did; unlike the list's handler,
// it has no way to decline.
bool TBasicAction::Execute()
{
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

bool TBasicAction::HandlesTarget(QObject *)
{
    return false;
}

void TBasicAction::ExecuteTarget(QObject *) {}

void TBasicAction::UpdateTarget(QObject *) {}

void TBasicAction::Change()
{
    // A link may let go of the action while it is told: a copy serves.
    const std::vector<TActionLink *> links = m_links;
    for (TActionLink *link : links)
        link->ActionChanged();
}

// ---------------------------------------------------------------------------------------
// TContainedAction

TContainedAction::TContainedAction(TComponentCore *owner) : TBasicAction(owner) {}

TContainedAction::~TContainedAction()
{
    // Within a destructor the call resolves to this class's version: it takes the action out of
    // the list's vector and does not reach TCustomAction's shortcut rebuilding.
    SetActionList(nullptr);
}

// Keeps both sides in step: the action leaves the old list's vector before it is appended to the
// new one, so it is in at most one list, and once.
void TContainedAction::SetActionList(TCustomActionList *list)
{
    if (list == m_actionList)
        return;
    if (m_actionList) {
        auto &actions = m_actionList->m_actions;
        actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
    }
    m_actionList = list;
    if (list)
        list->m_actions.push_back(this);
}

int TContainedAction::Index() const
{
    return m_actionList ? m_actionList->IndexOfAction(this) : -1;
}

// Nearest first: the focused widget, its ancestors, then the window if the walk did not already
// add it. Without a focus widget only the active window can be a candidate. Widgets that ControlOf
// does not recognise are skipped.
std::vector<QObject *> TContainedAction::TargetCandidates()
{
    std::vector<QObject *> candidates;
    QWidget *focus = QApplication::focusWidget();
    QWidget *window = focus ? focus->window() : QApplication::activeWindow();
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (TControl::ControlOf(widget))
            candidates.push_back(widget);
    }
    if (window && std::find(candidates.begin(), candidates.end(), window) == candidates.end()
        && TControl::ControlOf(window))
        candidates.push_back(window);
    return candidates;
}

bool TContainedAction::Execute()
{
    if (m_actionList && m_actionList->ExecuteAction(this))
        return true;
    if (TBasicAction::Execute())
        return true;
    // Reached only when neither handler took the action. The first candidate accepted by
    // HandlesTarget ends the search, so a focused control goes before its form.
    for (QObject *target : TargetCandidates()) {
        if (HandlesTarget(target)) {
            ExecuteTarget(target);
            return true;
        }
    }
    return false;
}

bool TContainedAction::Update()
{
    if (m_actionList && m_actionList->UpdateAction(this))
        return true;
    if (TBasicAction::Update())
        return true;
    for (QObject *target : TargetCandidates()) {
        if (HandlesTarget(target)) {
            UpdateTarget(target);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// TCustomAction

TCustomAction::TCustomAction(TComponentCore *owner) : TContainedAction(owner) {}

TCustomAction::~TCustomAction()
{
    delete m_shortcut.data();
}

void TCustomAction::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Change();
}

void TCustomAction::SetHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    Change();
}

void TCustomAction::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    // m_checked is already set here, and the nested calls pass false and so skip this block; the
    // recursion ends after one level. The others tell their links before this action does.
    if (checked && m_groupIndex > 0 && ActionList()) {
        for (int i = 0; i < ActionList()->ActionCount(); ++i) {
            auto *other = qobject_cast<TCustomAction *>(ActionList()->Actions(i));
            if (other && other != this && other->m_groupIndex == m_groupIndex)
                other->SetChecked(false);
        }
    }
    Change();
}

void TCustomAction::SetGroupIndex(int index)
{
    m_groupIndex = index;
    if (m_checked) {
        // Checked again, it unchecks the others of its new group.
        m_checked = false;
        // m_checked was cleared first because SetChecked returns at once when the value is
        // unchanged.
        SetChecked(true);
    }
}

void TCustomAction::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Change();
}

void TCustomAction::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Change();
}

void TCustomAction::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    Change();
}

void TCustomAction::SetImageName(const QString &name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    Change();
}

void TCustomAction::SetHelpContext(int helpContext)
{
    if (helpContext == m_helpContext)
        return;
    m_helpContext = helpContext;
    Change();
}

void TCustomAction::SetShortCut(TShortCut shortCut)
{
    if (shortCut == m_shortCut)
        return;
    m_shortCut = shortCut;
    RebuildShortcut();
    Change();
}

void TCustomAction::SetActionList(TCustomActionList *list)
{
    TContainedAction::SetActionList(list);
    // The list's owner decides which form carries the shortcut, so a change of list can move it to
    // another window.
    RebuildShortcut();
}

void TCustomAction::Loaded()
{
    TContainedAction::Loaded();
    RebuildShortcut();
}

// The shortcut acts on the form holding the action's list, wherever the focus is on it.
void TCustomAction::RebuildShortcut()
{
    // The old shortcut goes first, so the early return below leaves none behind when the key is
    // cleared or no form is found.
    delete m_shortcut.data();
    const QKeySequence sequence = ShortCutToKeySequence(m_shortCut);
    TComponentCore *holder = ActionList() ? ActionList()->Owner() : Owner();
    QWidget *window = nullptr;
    // Climbs the owner chain and stops at the first form, starting from the list's owner if there
    // is a list, else from the action's own.
    for (TComponentCore *owner = holder; owner && !window; owner = owner->Owner())
        window = qobject_cast<TCustomForm *>(owner->ComponentObject());
    if (sequence.isEmpty() || !window)
        return;
    // The window is the parent and may delete the shortcut before the action does; the QPointer
    // then turns null and a later delete does nothing.
    m_shortcut = new QShortcut(sequence, window, nullptr, nullptr, Qt::WindowShortcut);
    QObject::connect(m_shortcut, &QShortcut::activated, this, [this] { Guarded([this] { Execute(); }); });
}

bool TCustomAction::Update()
{
    const bool handled = TContainedAction::Update();
    // This only ever disables. Enabling the action again is left to a handler, a target or other
    // code that calls SetEnabled.
    if (!handled && m_disableIfNoHandler && !OnExecute)
        SetEnabled(false);
    return handled;
}

bool TCustomAction::Execute()
{
    // Updating comes first so that the enabled test sees the present state and not that of the
    // last idle update.
    Update();
    if (!m_enabled)
        return false;
    if (m_autoCheck)
        SetChecked(!m_checked || m_groupIndex > 0);
    return TContainedAction::Execute();
}

TAction::TAction(TComponentCore *owner) : TCustomAction(owner) {}

// ---------------------------------------------------------------------------------------
// TCustomActionList

TCustomActionList::TCustomActionList(TComponentCore *owner) : TComponent(owner) {}

TCustomActionList::~TCustomActionList()
{
    // Each call removes the last action from m_actions, which ends the loop. The call is virtual,
    // so a TCustomAction also rebuilds its shortcut without this list.
    while (!m_actions.empty())
        m_actions.back()->SetActionList(nullptr);
}

TImageList *TCustomActionList::Images() const
{
    return m_images.data();
}

void TCustomActionList::SetImages(TImageList *images)
{
    m_images = images;
}

TContainedAction *TCustomActionList::Actions(int index) const
{
    // Checked before the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= ActionCount())
        ListIndexError(index);
    return m_actions[std::size_t(index)];
}

int TCustomActionList::IndexOfAction(const TContainedAction *action) const
{
    const auto found = std::find(m_actions.begin(), m_actions.end(), action);
    return found == m_actions.end() ? -1 : int(found - m_actions.begin());
}

bool TCustomActionList::ExecuteAction(TBasicAction *action)
{
    // Starts false, so a list handler that leaves it alone lets the action go on to its own
    // handler and the targets.
    bool handled = false;
    if (OnExecute)
        OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction *action)
{
    bool handled = false;
    if (OnUpdate)
        OnUpdate(action, handled);
    return handled;
}

void TCustomActionList::UpdateActions()
{
    // An update may add or free actions: each is looked up again.
    for (int i = 0; i < ActionCount(); ++i)
        Actions(i)->Update();
}

// ---------------------------------------------------------------------------------------
// TActionLink

TActionLink::~TActionLink()
{
    // Unregisters from the action, which would otherwise call a destroyed link at its next Change.
    SetAction(nullptr);
}

void TActionLink::SetAction(TBasicAction *action)
{
    if (action == m_action)
        return;
    if (m_action) {
        auto &links = m_action->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    m_action = action;
    if (action) {
        // Registered first, then shown, so the client takes on the action's state at once. Setting
        // nullptr skips both and leaves the client as it last looked.
        action->m_links.push_back(this);
        ActionChanged();
    }
}

bool TActionLink::Execute(QObject *component)
{
    if (!m_action)
        return false;
    // The handler may free the action, so it is watched through a QPointer. After the call only
    // local variables are used, not the link's members.
    QPointer<TBasicAction> action(m_action);
    action->SetActionComponent(component);
    const bool executed = action->Execute();
    if (action)
        action->SetActionComponent(nullptr);
    return executed;
}

bool TActionLink::Update()
{
    return m_action && m_action->Update();
}

void TControlActionLink::ActionChanged()
{
    // A plain TBasicAction has no caption or state to show, so the client stays unchanged.
    const auto *action = qobject_cast<TCustomAction *>(Action());
    if (!action)
        return;
    ShowActionStateOn(*m_client, *action);
    m_client->SetHelpContext(action->HelpContext());
}
