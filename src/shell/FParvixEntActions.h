#pragma once

// The command table of the main window: every action with its kind, caption, hint,
// shortcut, category and icon, the main menu and the tool bar in their order. The window
// builds its action list, menu bar, tool bar and icon lists from these tables; the
// behaviour of each command is plugged in afterwards through the action's events, and an
// action without behaviour stays disabled.
//
// Captions and hints are the window's Italian defaults: translation files key their
// records by the component names, which never change.

#include <QString>

#include <span>

class TActionList;
class TComponentCore;
class TCustomAction;
class TSVGIconImageList;
class TToolBar;
class QWidget;
namespace Vcl {
class TMainMenu;
class TPopupMenu;
} // namespace Vcl

enum class TParvixActionKind {
    ZBAction,
    Action,
    WindowClose,
    FileSaveAs,
    FileOpen,
    DataSetSearch,
    DataSetInsert,
    DataSetDelete,
    DataSetEdit,
    DataSetPost,
    DataSetCancel,
    DataSetFirst,
    DataSetPrior,
    DataSetNext,
    DataSetLast,
};

struct TParvixActionDef
{
    const char *Name;
    TParvixActionKind Kind;
    const char16_t *Caption;
    const char16_t *Hint;
    // Portable key text ("F8", "Ctrl+Down"); empty for none.
    const char *ShortCut;
    const char *Category;
    // A name of the program's icon set; empty for none.
    const char *ImageName;
};

// A main-menu entry: an action by name, a separator ("-"), or an item of its own (a name
// that is no action's, with its caption). An action item with a caption shows that caption
// instead of the action's.
struct TParvixMenuItemDef
{
    const char *Name;
    const char16_t *Caption;
};

struct TParvixMenuDef
{
    const char *Name;
    const char16_t *Caption;
    std::span<const TParvixMenuItemDef> Items;
};

// A tool-bar entry: an action by name or a separator ("|"); a drop-down menu by name.
struct TParvixToolDef
{
    const char *Name;
    const char *DropdownMenu;
};

// In the order of the action list.
std::span<const TParvixActionDef> ParvixActionTable();
// The menus of the menu bar, left to right.
std::span<const TParvixMenuDef> ParvixMenuTable();
// The tool bar, left to right.
std::span<const TParvixToolDef> ParvixToolBarTable();
// The entry of the action of that name; nullptr when the table has none.
const TParvixActionDef *FindParvixAction(const QString &name);

// The action list "Actions" with every action of the table, owned by the owner. The
// actions point into the images by their icon names (FillParvixActionIcons).
TActionList *CreateParvixActions(TComponentCore *owner, TSVGIconImageList *images);
// One icon per distinct icon name of the table, in table order.
void FillParvixActionIcons(TSVGIconImageList *images);
// The main menu "mmMain" built from the menu table over the actions.
Vcl::TMainMenu *CreateParvixMainMenu(TComponentCore *owner, const TActionList *actions);
// The tool bar "toFile" built from the tool-bar table over the actions, on the parent; its
// drop-down buttons open the owner's popup menus of the table's names.
TToolBar *CreateParvixToolBar(TComponentCore *owner, QWidget *parent, const TActionList *actions);
// The action of that name in the list; nullptr when none.
TCustomAction *FindActionByName(const TActionList *actions, const QString &name);
