#include "Menus.h"

#include "ComponentReference.h"
#include "ExceptionGuard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStyle>

#include <algorithm>

namespace Vcl {

namespace {

QString SMenuReinserted() { return QStringLiteral("Menu inserted twice"); }
QString SMenuIndexError() { return QStringLiteral("Menu index out of range"); }

// The letter a caption marks with "&" ("&&" is a plain ampersand); a null character when none.
QChar MarkedMnemonic(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        ++i;
    }
    return QChar();
}

// The caption with a mnemonic: its own when it marks one, otherwise the first letter or
// digit no earlier entry of the same menu uses, a word's first letter before the others,
// so that every entry is reachable from the keyboard. The letter goes into used.
QString WithMnemonic(const QString &caption, QSet<QChar> &used)
{
    const QChar marked = MarkedMnemonic(caption);
    if (!marked.isNull()) {
        used.insert(marked);
        return caption;
    }
    const auto isFree = [&](qsizetype i) {
        return caption[i].isLetterOrNumber() && !used.contains(caption[i].toLower());
    };
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i)
        if (isFree(i) && (i == 0 || !caption[i - 1].isLetterOrNumber()))
            chosen = i;
    for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i)
        if (isFree(i))
            chosen = i;
    if (chosen < 0)
        return caption;
    used.insert(caption[chosen].toLower());
    return caption.left(chosen) + QLatin1Char('&') + caption.mid(chosen);
}

// Alt alone and F10 reach the menu bar of the active window, so that every menu opens from
// the keyboard in any style. F10 only when no command of the window takes it (a command's
// shortcut consumes the key before it gets here); Alt alone only where the style does not
// do it itself.
class TMenuBarKeys : public QObject
{
public:
    static void Install()
    {
        static TMenuBarKeys *keys = nullptr;
        if (!keys && qApp) {
            keys = new TMenuBarKeys(qApp);
            qApp->installEventFilter(keys);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key that a command's shortcut takes never arrives as a press, only its override
        // does: Alt was not alone then, and its release must leave the menu bar.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Alt)
            m_altAlone = false;
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::KeyPress)
            return KeyPressed(*static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyRelease)
            return KeyReleased(*static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusOut)
            m_altAlone = false;
        return false;
    }

private:
    explicit TMenuBarKeys(QObject *parent) : QObject(parent) {}

    bool KeyPressed(const QKeyEvent &key)
    {
        if (key.isAutoRepeat())
            return false;
        // Whether the Alt of its own press counts among the modifiers depends on the platform.
        m_altAlone = key.key() == Qt::Key_Alt && (key.modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        if (key.key() != Qt::Key_F10 || key.modifiers() != Qt::NoModifier)
            return false;
        return OpenMenuBar();
    }

    bool KeyReleased(const QKeyEvent &key)
    {
        if (key.isAutoRepeat() || key.key() != Qt::Key_Alt || !m_altAlone)
            return false;
        m_altAlone = false;
        QMenuBar *bar = ActiveMenuBar();
        if (!bar || bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar))
            return false;
        return OpenMenuBar();
    }

    static QMenuBar *ActiveMenuBar()
    {
        QWidget *window = QApplication::activeWindow();
        if (!window || QApplication::activePopupWidget())
            return nullptr;
        for (QMenuBar *bar : window->findChildren<QMenuBar *>())
            if (bar->isVisible() && bar->window() == window && !bar->actions().isEmpty())
                return bar;
        return nullptr;
    }

    static bool OpenMenuBar()
    {
        QMenuBar *bar = ActiveMenuBar();
        if (!bar)
            return false;
        for (QAction *menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu);
                return true;
            }
        }
        return false;
    }

    bool m_altAlone = false;
};

// Keeps a menu bar across the top of its window and the window's top margin its height:
// the bar's height is known only once it is polished with its font and items, and it grows
// a row when the window narrows.
class TMenuBarPlacer : public QObject
{
public:
    TMenuBarPlacer(QWidget *window, QMenuBar *bar) : QObject(bar), m_window(window), m_bar(bar)
    {
        window->installEventFilter(this);
        bar->installEventFilter(this);
        Place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (Moves(watched, event->type()))
            Place();
        return false;
    }

private:
    bool Moves(QObject *watched, QEvent::Type type) const
    {
        if (watched == m_window)
            return type == QEvent::Resize || type == QEvent::Show;
        switch (type) {
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
            return true;
        default:
            return false;
        }
    }

    void Place()
    {
        if (m_placing || !m_window || !m_bar)
            return;
        m_placing = true;
        const int width = m_window->width();
        const int byWidth = m_bar->heightForWidth(width);
        const int height = byWidth > 0 ? byWidth : m_bar->sizeHint().height();
        if (m_bar->geometry() != QRect(0, 0, width, height))
            m_bar->setGeometry(0, 0, width, height);
        QMargins margins = m_window->contentsMargins();
        if (margins.top() != height) {
            margins.setTop(height);
            m_window->setContentsMargins(margins);
        }
        m_placing = false;
    }

    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_bar;
    bool m_placing = false;
};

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
    // A mnemonic depends on the entries before it: the whole menu shows its texts again.
    if (m_parent) {
        m_parent->ShowItemTexts();
        return;
    }
    QSet<QChar> used;
    ShowTextWith(used);
}

void TMenuItem::ShowItemTexts()
{
    QSet<QChar> used;
    for (TMenuItem *item : m_items)
        item->ShowTextWith(used);
}

void TMenuItem::ShowTextWith(QSet<QChar> &used)
{
    // A separator shows no text: some styles draw a separator's text as a heading.
    if (IsLine()) {
        m_qtAction->setText(QString());
        return;
    }
    QString text = m_visible ? WithMnemonic(m_caption, used) : m_caption;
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
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_qtAction->setVisible(visible);
    ShowText();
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
    ShowItemTexts();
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
    ShowItemTexts();
    item->ShowText();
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
        TMenuBarKeys::Install();
    }
    return m_menuBar.data();
}

void TMainMenu::PlaceOn(QWidget *window)
{
    QMenuBar *bar = MenuBar();
    bar->setParent(window);
    new TMenuBarPlacer(window, bar);
    bar->show();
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
