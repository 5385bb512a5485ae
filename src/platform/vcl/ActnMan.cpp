/*
 * Connects action bars to the client items they show. TActionBarItem::SetActionBar hands its
 * collection to the bar, which hooks the collection's OnChange; from then on a change of the items
 * reaches ClientsChanged, where the menu bar rebuilds its menus. OnChange holds a single callback,
 * so a collection reports to one bar at a time.
 */
#include "ActnMan.h"

#include <QMenuBar>

// ---------------------------------------------------------------------------------------
// TActionClients

void TActionClients::Update(TCollectionItem *item)
{
    TCollection::Update(item);
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------------------
// TCustomActionBar

TCustomActionBar::TCustomActionBar(TComponentCore *owner) : TControlOf<QWidget>(owner) {}

TCustomActionBar::~TCustomActionBar()
{
    // The callback captures this bar, so it must not outlive it.
    if (m_clients)
        m_clients->OnChange = nullptr;
}

void TCustomActionBar::SetActionClient(TActionClients *clients)
{
    // The old collection is unhooked before the pointer moves on; otherwise its changes would
    // still refresh this bar.
    if (m_clients)
        m_clients->OnChange = nullptr;
    m_clients = clients;
    if (m_clients)
        m_clients->OnChange = [this] { ClientsChanged(); };
    ClientsChanged();
}

// ---------------------------------------------------------------------------------------
// TCustomActionMenuBar

TCustomActionMenuBar::TCustomActionMenuBar(TComponentCore *owner)
    : TCustomActionBar(owner), m_menuBar(new QMenuBar(this))
{
    // Keeps the menu bar inside this control on platforms such as macOS, which would otherwise
    // move it to the system's menu bar.
    m_menuBar->setNativeMenuBar(false);
    SetAlign(alTop);
    SetHeight(m_menuBar->sizeHint().height());
}

void TCustomActionMenuBar::ClientsChanged()
{
    m_menuBar->clear();
    if (TActionClients *clients = ActionClient()) {
        for (int i = 0; i < clients->Count(); ++i) {
            if (auto *item = qobject_cast<TActionClientItem *>(clients->TCollection::Items(i)))
                m_menuBar->addMenu(item->Caption());
        }
    }
}

void TCustomActionMenuBar::Resize()
{
    TCustomActionBar::Resize();
    m_menuBar->setGeometry(rect());
}

// ---------------------------------------------------------------------------------------
// TActionBarItem, TActionManager

TActionBarItem::TActionBarItem(TCollection *collection)
    : TCollectionItem(collection), m_items(new TActionClients(this))
{
}

void TActionBarItem::SetActionBar(TCustomActionBar *bar)
{
    // Clears the old bar only if it still shows these items; another item may have given it its
    // own since.
    if (m_actionBar && m_actionBar->ActionClient() == m_items)
        m_actionBar->SetActionClient(nullptr);
    m_actionBar = bar;
    if (m_actionBar)
        m_actionBar->SetActionClient(m_items);
}

TActionManager::TActionManager(TComponentCore *owner) : TComponent(owner), m_actionBars(new TActionBars(this)) {}
