#pragma once

// The action manager's bars: each item of its ActionBars points to an action bar and holds
// the client items that bar shows. A menu bar (TCustomActionMenuBar) shows the captions of
// its client items as its menus.

#include "CollectionItems.h"
#include "Controls.h"

#include <QPointer>

class QMenuBar;
class TActionClients;

class TActionClientItem : public TCaptionedItem
{
    Q_OBJECT

public:
    explicit TActionClientItem(TCollection *collection = nullptr) : TCaptionedItem(collection) {}
};

class TActionClients : public TTypedCollection<TActionClientItem>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;

    // After any change of the items.
    std::function<void()> OnChange;

protected:
    void Update(TCollectionItem *item) override;
};

// A bar that shows the client items of its action bar item.
class TCustomActionBar : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES

public:
    explicit TCustomActionBar(TComponentCore *owner = nullptr);
    ~TCustomActionBar() override;

    TActionClients *ActionClient() const { return m_clients; }
    void SetActionClient(TActionClients *clients);

protected:
    // The client items changed: the bar shows them anew.
    virtual void ClientsChanged() {}

private:
    QPointer<TActionClients> m_clients;
};

class TCustomActionMenuBar : public TCustomActionBar
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES

public:
    explicit TCustomActionMenuBar(TComponentCore *owner = nullptr);

    QMenuBar *MenuBar() const { return m_menuBar; }

protected:
    void ClientsChanged() override;
    void Resize() override;

private:
    QMenuBar *m_menuBar;
};

class TActionMainMenuBar : public TCustomActionMenuBar
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TActionMainMenuBar(TComponentCore *owner = nullptr) : TCustomActionMenuBar(owner) {}
};

class TActionToolBar : public TCustomActionBar
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TActionToolBar(TComponentCore *owner = nullptr) : TCustomActionBar(owner) {}
};

// One bar of the manager: the bar and the client items it shows.
class TActionBarItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TCustomActionBar *ActionBar READ ActionBar WRITE SetActionBar)

public:
    explicit TActionBarItem(TCollection *collection = nullptr);

    TCustomActionBar *ActionBar() const { return m_actionBar; }
    void SetActionBar(TCustomActionBar *bar);
    TActionClients *Items() const { return m_items; }

private:
    QPointer<TCustomActionBar> m_actionBar;
    TActionClients *m_items;
};

class TActionBars : public TTypedCollection<TActionBarItem>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;
};

class TActionManager : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TActionBars *ActionBars READ ActionBars)

public:
    Q_INVOKABLE explicit TActionManager(TComponentCore *owner = nullptr);

    TActionBars *ActionBars() const { return m_actionBars; }

private:
    TActionBars *m_actionBars;
};
