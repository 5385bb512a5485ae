#pragma once

// Menus: the main menu, popup menus and their items. An item shows as a Qt action, an item
// with sub-items as a Qt menu; a caption of "-" makes a separator line. An entry whose
// caption marks no mnemonic gets the first letter free in its menu. An item linked to
// an action takes its caption, hint, state, shortcut and picture from it and runs it when
// clicked without an OnClick of its own. Shortcuts show beside the caption; the action's
// own shortcut is what acts on them, so that one key never has two owners.
//
// The item lives in namespace Vcl because the dictionary framework has a persistent class
// of the same name; ClassName still answers "TMenuItem", which translation files record.
// It stays out of the class registry, which keeps the framework's class under that name.

#include "ActnList.h"
#include "ImageList.h"

#include <QPointer>
#include <QtContainerFwd>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace Vcl {

class TMenu;

class TMenuItem : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ShortCut READ ShortCutValue WRITE SetShortCutValue)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    Q_INVOKABLE explicit TMenuItem(TComponentCore *owner = nullptr);
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    TShortCut ShortCut() const { return m_shortCut; }
    void SetShortCut(TShortCut shortCut);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    // A caption of "-" draws a separator line.
    bool IsLine() const { return m_caption == QLatin1String("-"); }

    int Count() const { return int(m_items.size()); }
    // EListError outside 0..Count - 1.
    TMenuItem *Items(int index) const;
    int IndexOf(const TMenuItem *item) const;
    // Appends a sub-item; EMenuError for an item that has a parent item already, or for
    // the item itself or one of its parents.
    void Add(TMenuItem *item);
    void Insert(int index, TMenuItem *item);
    // Takes the sub-item out without freeing it.
    void Remove(TMenuItem *item);
    // Frees every sub-item.
    void Clear();
    TMenuItem *Parent() const { return m_parent; }
    // The menu the item shows in, through its parents; nullptr when none.
    TMenu *GetParentMenu() const;

    TBasicAction *Action() const;
    void SetAction(TBasicAction *action);
    TActionLink *ActionLink() const { return m_actionLink.get(); }

    // What a click of the item runs: OnClick, or without one the linked action.
    virtual void Click();
    TNotifyEvent OnClick;

    // The Qt action that shows the item; its menu holds the sub-items.
    QAction *QtAction() const { return m_qtAction; }
    // The Qt menu of the sub-items, made on first use.
    QMenu *SubMenu();
    // Updates the linked actions of the item and its sub-items.
    void UpdateItems();
    // Shows the picture of the menu's image list again (the list or the index changed).
    void RefreshImages();

private:
    friend class TMenu;
    class TMenuActionLink;

    int ShortCutValue() const { return m_shortCut; }
    void SetShortCutValue(int value) { SetShortCut(TShortCut(value)); }
    void ShowText();
    // Shows the sub-items' texts, each with a mnemonic of its own within this menu.
    void ShowItemTexts();
    void ShowTextWith(QSet<QChar> &used);
    void UpdateSubItems();
    void ShowSubItems();
    void AttachTo(QMenu *menu);
    void InsertItem(int index, TMenuItem *item);

    QString m_caption;
    QString m_hint;
    TShortCut m_shortCut = scNone;
    int m_imageIndex = -1;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    TMenuItem *m_parent = nullptr;
    TMenu *m_menu = nullptr;
    std::vector<TMenuItem *> m_items;
    QAction *m_qtAction = nullptr;
    std::unique_ptr<QMenu> m_subMenu;
    std::unique_ptr<TActionLink> m_actionLink;
};

// A menu: a root item without caption whose sub-items are the menu's entries, and the
// image list its items draw their pictures from.
class TMenu : public TComponent
{
    Q_OBJECT

public:
    ~TMenu() override;

    TMenuItem *Items() const { return m_items; }
    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *images);

protected:
    explicit TMenu(TComponentCore *owner);
    void Notification(TComponentCore *component, TOperation operation) override;
    // The entries of the root item changed.
    virtual void ItemsChanged() {}

private:
    friend class TMenuItem;
    TMenuItem *m_items = nullptr;
    TImageList *m_images = nullptr;
};

// The menu bar of a window: its items show as the bar's menus.
class TMainMenu : public TMenu
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMainMenu(TComponentCore *owner = nullptr);
    ~TMainMenu() override;

    // The bar that shows the menu, made on first use; the window places it. Placed on a
    // widget, the bar goes with that widget; otherwise with the menu.
    QMenuBar *MenuBar();
    // Places the bar at the top of the window, across its width, and keeps the window's top
    // margin equal to the bar's height (more than one row when the window is too narrow for
    // its menus), so that the window's aligned controls start below the bar.
    void PlaceOn(QWidget *window);

protected:
    void ItemsChanged() override;

private:
    QPointer<QMenuBar> m_menuBar;
};

// A context menu. Popup runs OnPopup, updates the items' actions and shows the menu at
// the screen point; the chosen item runs from the event loop.
class TPopupMenu : public TMenu
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPopupMenu(TComponentCore *owner = nullptr);

    virtual void Popup(int x, int y);
    // The Qt menu that Popup shows.
    QMenu *QtMenu() { return Items()->SubMenu(); }
    // The control that was right-clicked, or set by the caller before Popup.
    QObject *PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(QObject *component) { m_popupComponent = component; }

    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup();

private:
    QPointer<QObject> m_popupComponent;
};

} // namespace Vcl

// "Menu inserted twice" and the other errors of building menus.
HV_DECLARE_EXCEPTION(EMenuError, Exception)
