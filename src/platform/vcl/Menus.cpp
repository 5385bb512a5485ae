#include "Menus.h"

#include "ComponentReference.h"
#include "ExceptionGuard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace Vcl {

namespace {

QString SMenuReinserted() { return QStringLiteral("Menu inserted twice"); }
QString SMenuIndexError() { return QStringLiteral("Menu index out of range"); }

} // namespace

// ---------------------------------------------------------------------------------------
// The link of a menu item: the action's caption, hint, state, shortcut and picture.

class TMenuItem::TMenuActionLink : public TActionLink
{
public:
    explicit TMenuActionLink(TMenuItem *client) : m_client(client) {}

protected:
    void ActionChanged() override
    {
        const auto *action = qobject_cast<TCustomAction *>(Action());
        if (!action)
            return;
        ShowActionStateOn(*m_client, *action);
        m_client->SetChecked(action->Checked());
        m_client->SetShortCut(action->ShortCut());
        m_client->SetImageIndex(action->ImageIndex());
    }

private:
    TMenuItem *m_client;
};

// ---------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponentCore *owner) : TComponent(owner), m_qtAction(new QAction(this))
{
    connect(m_qtAction, &QAction::triggered, this, [this] { Guarded([this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    m_actionLink.reset();
    Clear();
    if (m_parent)
        m_parent->Remove(this);
    delete m_qtAction;
    m_qtAction = nullptr;
}

void TMenuItem::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_qtAction->setSeparator(IsLine());
    ShowText();
}

void TMenuItem::SetHint(const QString &hint)
{
    m_hint = hint;
    m_qtAction->setStatusTip(hint);
    m_qtAction->setToolTip(hint);
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    m_shortCut = shortCut;
    ShowText();
}

void TMenuItem::ShowText()
{
    QString text = m_caption;
    // After a tab QMenu draws the key in its own column without making it a shortcut.
    if (m_shortCut != scNone)
        text += QLatin1Char('\t') + ShortCutToKeySequence(m_shortCut).toString(QKeySequence::NativeText);
    m_qtAction->setText(text);
}

void TMenuItem::SetImageIndex(int index)
{
    m_imageIndex = index;
    RefreshImages();
}

void TMenuItem::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    m_qtAction->setEnabled(enabled);
}

void TMenuItem::SetVisible(bool visible)
{
    m_visible = visible;
    m_qtAction->setVisible(visible);
}

void TMenuItem::SetChecked(bool checked)
{
    m_checked = checked;
    m_qtAction->setCheckable(checked);
    m_qtAction->setChecked(checked);
}

TMenuItem *TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(SMenuIndexError());
    return m_items[size_t(index)];
}

int TMenuItem::IndexOf(const TMenuItem *item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

void TMenuItem::Add(TMenuItem *item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem *item)
{
    if (!item)
        return;
    if (index < 0 || index > Count())
        throw EMenuError(SMenuIndexError());
    for (const TMenuItem *up = this; up; up = up->m_parent)
        if (up == item)
            throw EMenuError(SMenuReinserted());
    if (item->m_parent)
        throw EMenuError(SMenuReinserted());
    InsertItem(index, item);
}

void TMenuItem::InsertItem(int index, TMenuItem *item)
{
    m_items.insert(m_items.begin() + index, item);
    item->m_parent = this;
    ShowSubItems();
    item->RefreshImages();
}

void TMenuItem::Remove(TMenuItem *item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return;
    m_items.erase(m_items.begin() + index);
    item->m_parent = nullptr;
    ShowSubItems();
}

void TMenuItem::Clear()
{
    while (!m_items.empty())
        delete m_items.back();
}

TMenu *TMenuItem::GetParentMenu() const
{
    const TMenuItem *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_menu;
}

TBasicAction *TMenuItem::Action() const
{
    return m_actionLink ? m_actionLink->Action() : nullptr;
}

void TMenuItem::SetAction(TBasicAction *action)
{
    if (!action) {
        m_actionLink.reset();
        return;
    }
    if (!m_actionLink)
        m_actionLink = std::make_unique<TMenuActionLink>(this);
    m_actionLink->SetAction(action);
}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick(this);
    else if (m_actionLink)
        m_actionLink->Execute(this);
}

QMenu *TMenuItem::SubMenu()
{
    if (!m_subMenu) {
        m_subMenu = std::make_unique<QMenu>();
        m_subMenu->setToolTipsVisible(true);
        // The actions of a menu are brought up to date as it opens, each level on its own.
        connect(m_subMenu.get(), &QMenu::aboutToShow, this, [this] { Guarded([this] { UpdateSubItems(); }); });
    }
    return m_subMenu.get();
}

void TMenuItem::ShowSubItems()
{
    QMenu *menu = SubMenu();
    menu->clear();
    for (TMenuItem *item : m_items)
        menu->addAction(item->m_qtAction);
    m_qtAction->setMenu(m_items.empty() ? nullptr : menu);
    if (!m_parent && m_menu)
        m_menu->ItemsChanged();
}

void TMenuItem::UpdateSubItems()
{
    for (TMenuItem *item : m_items)
        if (item->m_actionLink)
            item->m_actionLink->Update();
}

void TMenuItem::UpdateItems()
{
    UpdateSubItems();
    for (TMenuItem *item : m_items)
        item->UpdateItems();
}

void TMenuItem::RefreshImages()
{
    const TMenu *menu = GetParentMenu();
    const TImageList *images = menu ? menu->Images() : nullptr;
    m_qtAction->setIcon(images && m_imageIndex >= 0 ? images->Icon(m_imageIndex) : QIcon());
    for (TMenuItem *item : m_items)
        item->RefreshImages();
}

// ---------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponentCore *owner) : TComponent(owner), m_items(new TMenuItem(this))
{
    m_items->m_menu = this;
}

TMenu::~TMenu()
{
    // The entries go while the menu can still hear of it.
    m_items->m_menu = nullptr;
    delete m_items;
    if (m_images)
        m_images->RemoveFreeNotification(this);
}

void TMenu::SetImages(TImageList *images)
{
    if (SetComponentReference(this, m_images, images))
        m_items->RefreshImages();
}

void TMenu::Notification(TComponentCore *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_images) {
        m_images = nullptr;
        if (!ComponentState().testFlag(csDestroying))
            m_items->RefreshImages();
    }
}

// ---------------------------------------------------------------------------------------
// TMainMenu

TMainMenu::TMainMenu(TComponentCore *owner) : TMenu(owner) {}

TMainMenu::~TMainMenu()
{
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar.data();
}

QMenuBar *TMainMenu::MenuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar;
        ItemsChanged();
    }
    return m_menuBar.data();
}

void TMainMenu::ItemsChanged()
{
    if (!m_menuBar)
        return;
    m_menuBar->clear();
    m_menuBar->addActions(Items()->SubMenu()->actions());
}

// ---------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponentCore *owner) : TMenu(owner) {}

void TPopupMenu::DoPopup()
{
    if (OnPopup)
        OnPopup(this);
}

void TPopupMenu::Popup(int x, int y)
{
    DoPopup();
    // Opening updates the items' actions.
    QtMenu()->popup(QPoint(x, y));
}

} // namespace Vcl
