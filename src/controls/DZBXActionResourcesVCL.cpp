/*
 * Builds a data module of ready-made actions and two parallel icon lists from static tables. The
 * constructor walks ActionRows by position, fills both lists and then runs the creation step,
 * which replaces stored texts with library messages where a row names them. CreateAndInit adds the
 * size, colour and name that suit one owner, while ActionResourcesImageList serves a single
 * ownerless module kept in the process-wide state. Which list a caller gets depends on one flag
 * read at the moment of asking, so a list already handed out does not follow a later change of the
 * flag.
 */
#include "DZBXActionResourcesVCL.h"

#include "Exceptions.h"
#include "ZBLibMessages.h"
#include "ZBXTypes.h"

#include <array>
#include <memory>

namespace {

// The size FillIcons gives both lists; CreateAndInit overrides it, the shared module keeps it.
constexpr int StoredIconSize = 24;
// The density at which ScaledIconSize returns the style's icon size unchanged.
constexpr int DesignPixelsPerInch = 96;

// The icons by index in the coloured list.
constexpr std::array<const char *, 144> IconNames = {
    "arrow-left-circle", "arrow-right-circle", "star", "star-circle", "newspaper", "content-cut",
    "content-copy", "content-paste", "undo", "redo", "window-close", "note-outline",
    "folder-download", "content-save", "file-find", "file-check", "help-circle-outline", "magnify",
    "magnify-plus-cursor", "printer", "view-grid", "card-bulleted-settings", "view-comfy", "card-text",
    "sort-alphabetical-variant", "sort-descending", "sort-numeric-variant", "sort-descending", "folder-upload", "desktop-tower",
    "desktop-tower", "folder-star", "view-comfy", "file-import", "file-export", "cellphone",
    "cell_phone", "file-remove", "file-restore", "case-sensitive-alt", "home", "content-duplicate",
    "content-duplicate", "folder-multiple", "folder-move", "folder-star", "folder-open", "alphabetical",
    "calendar-edit", "wrench", "alarm-note", "reload", "email-open", "open-in-new",
    "file-multiple", "alpha", "power-cycle", "key-variant", "cancel", "file-pdf",
    "disc-player", "power", "printer-alert", "format-font-size-increase", "format-font-size-decrease", "book-alphabet",
    "arrow-down-drop-circle", "arrow-up-drop-circle", "skip-previous-circle", "skip-next-circle", "cancel", "check",
    "door-open", "card-bulleted-settings", "card-text", "card-bulleted-settings-outline", "magnify-minus", "magnify-plus",
    "skip-previous-circle-outline", "arrow-left-drop-circle-outline", "arrow-right-drop-circle-outline", "skip-next-circle-outline", "file-question", "check-bold",
    "close", "arrow-up-bold", "arrow-down-bold", "check-bold", "note", "folder-download",
    "printer", "undo", "content-cut", "content-copy", "content-paste", "format-bold",
    "format-italic", "format-underline", "format-align-left", "format-align-center", "format-align-right", "format-list-bulleted-square",
    "printer-alert", "cog", "hand-right", "cog-box", "broom", "arrow-left-bold",
    "arrow-right-bold", "plus-box", "arrow-left-bold-box-outline", "arrow-right-bold-box-outline", "checkbox-marked-outline", "close-box-outline",
    "arrow-left-bold-circle", "table-large", "arrow-left-bold-box", "table-edit", "help-circle-outline", "power-cycle",
    "newspaper", "file-multiple", "file-remove", "key-variant", "undo-variant", "redo-variant",
    "close-octagon", "flash", "file-table", "move-resize-variant", "refresh", "reply",
    "printer-settings", "file-swap", "file-word", "file-pdf", "whole-page", "page-width",
    "dashboard", "file-excel", "file", "web", "web-box", "image",};

// The monochrome list holds these names from index 139 on.
constexpr int MonoSwapFirst = 139;
// These overwrite indexes 139 to 142, where the coloured list has file-excel, file, web, web-box.
// Index 143 stays "image" in both lists. An index inside this range therefore shows a different
// icon in each list, while any index below it means the same icon in both.
constexpr std::array<const char *, 4> MonoSwapNames = {"web", "web-box", "file", "file-excel"};

using TMessage = QString (*)();

// One action as plain constant data; strings are converted and message functions called only when
// a module is built.
struct TActionRow
{
    // Also the lookup key of DataModuleCreate, which finds the finished action by this name.
    const char *Name;
    const char *Category;
    const char *Caption;
    const char *Hint;
    // The library's messages that replace the stored texts; nullptr keeps them.
    TMessage CaptionMessage;
    // Called whenever CaptionMessage is set, without a test of its own, so a row gives both
    // functions or neither.
    TMessage HintMessage;
    int ShortCut;
    // An index into IconNames, used for the image index and the image name alike, so it must lie
    // between 0 and 143.
    int Icon;
};

namespace M = ZBLibMessages;

// In the order of the module's fields.
const TActionRow ActionRows[] = {
    {"ZBDataSetSearch", "ZBDataSet", "Search", "Search in table", M::STR_SEARCH, M::STR_SEARCH_HINT, 4146, 17},
    {"ZBDataSetFirst", "ZBDataSet", "First", "First record", M::NAVIGATOR_FIRST, M::NAVIGATOR_FIRST_HINT, 0, 68},
    {"ZBDataSetPrior", "ZBDataSet", "Prior", "Prior record", M::NAVIGATOR_PREV, M::NAVIGATOR_PREV_HINT, 0, 0},
    {"ZBDataSetNext", "ZBDataSet", "Next", "Next record", M::NAVIGATOR_SUCC, M::NAVIGATOR_SUCC_HINT, 0, 1},
    {"ZBDataSetLast", "ZBDataSet", "Last", "Last record", M::NAVIGATOR_LAST, M::NAVIGATOR_LAST_HINT, 0, 69},
    {"ZBDataSetInsert", "ZBDataSet", "New", "New record", M::NAVIGATOR_NEW, M::NAVIGATOR_NEW_HINT, 4148, 11},
    {"ZBDataSetDelete", "ZBDataSet", "Delete", "Delete current record", M::NAVIGATOR_DELETE,
     M::NAVIGATOR_DELETE_HINT, 4150, 37},
    {"ZBDataSetEdit", "ZBDataSet", "Edit", "Edit current record", M::NAVIGATOR_EDIT, M::NAVIGATOR_EDIT_HINT, 4149,
     15},
    {"ZBDataSetPost", "ZBDataSet", "Post", "Post changes", M::NAVIGATOR_POST, M::NAVIGATOR_POST_HINT, 0, 13},
    {"ZBDataSetCancel", "ZBDataSet", "Cancel", "Cancel edits", M::NAVIGATOR_CANCEL, M::NAVIGATOR_CANCEL_HINT, 0, 10},
    {"ZBDataSetRefresh", "ZBDataSet", "Refresh", "Refresh data", M::NAVIGATOR_REFRESH, M::NAVIGATOR_REFRESH_HINT, 0,
     41},
    {"ZBClientDataSetApplyUpdates", "ZBClientDataSet", "Apply changes", "Apply changes permanently",
     M::APPLY_UPDATES, M::APPLY_UPDATES_HINT, 0, 9},
    {"ZBClientDataSetCancelUpdates", "ZBClientDataSet", "Cancel changes",
     "Cancel changes e return to previous values", M::CANCEL_UPDATES, M::CANCEL_UPDATES_HINT, 0, 8},
    {"ZBClientDataSetSaveToFile", "ZBClientDataSet", "Save", "Save to file", M::SAVE_TO_FILE, M::SAVE_TO_FILE_HINT,
     0, 13},
    {"ZBCreate", "ZBAction", "New", "New", nullptr, nullptr, 16500, 11},
    {"ZBDelete", "ZBAction", "Delete", "Delete", nullptr, nullptr, 118, 37},
    {"ZBSearch", "ZBAction", "Search", "Search", nullptr, nullptr, 114, 17},
    {"ZBStore", "ZBAction", "Store", "Store", nullptr, nullptr, 121, 13},
    {"ZBModalResultOK", "ZBAction", "OK", "Confirm and close", nullptr, nullptr, 0, 2},
    {"ZBModalResultCancel", "ZBAction", "Cancel", "Cancel and exit", nullptr, nullptr, 0, 10},
};

// The process-wide values the unit keeps.
struct TUnitState
{
    bool ColorIcons = true;
    // Filled by ActionResourcesImageList and emptied by FinalizeDZBXActionResourcesVCL. The module
    // has no owner component, so this pointer alone frees it.
    std::unique_ptr<TDmActionResources> Shared;
};

TUnitState &UnitState()
{
    // Constructed on the first call, so the state is ready even for code that runs during static
    // initialization. Without the finalizing call, the shared module would live until static
    // objects are destroyed at process exit.
    static TUnitState state;
    return state;
}

} // namespace

// Works in whole numbers: 18 from 96 to 120 gives 2160, plus 48 is 2208, divided by 96 is 23
// (exactly 22.5). The mirrored input -18 gives -23.
int ScaledIconSize(int size, int newDpi, int oldDpi)
{
    // An unknown old density leaves the size as it is and avoids a division by zero.
    if (oldDpi <= 0)
        return size;
    // Widened before multiplying, so that the product cannot overflow an int.
    const qint64 product = qint64(size) * newDpi;
    // Rounded half away from zero, as the original's integer scaling does.
    const qint64 half = oldDpi / 2;
    // Integer division cuts toward zero, so the half must be added with the sign of the product.
    return int(product >= 0 ? (product + half) / oldDpi : (product - half) / oldDpi);
}

// A name's position in the result is its image index. Some names occur twice, such as "undo" at 8
// and 91, so a search by name finds the lower index.
QStringList ActionIconNames(bool monochrome)
{
    QStringList names;
    for (const char *name : IconNames)
        names.append(QString::fromLatin1(name));
    if (monochrome) {
        // Replaced in place, so both variants keep the same length and the other indexes do not
        // move.
        for (int i = 0; i < int(MonoSwapNames.size()); ++i)
            names[MonoSwapFirst + i] = QString::fromLatin1(MonoSwapNames[size_t(i)]);
    }
    return names;
}

// ---------------------------------------------------------------------------------------
// TDmActionResources

template <typename TAct>
TAct *TDmActionResources::MakeAction(int row)
{
    // The row is not range-checked, and nothing but the caller's order ties the class TAct to the
    // row's data.
    const TActionRow &data = ActionRows[row];
    auto *action = new TAct(this);
    action->SetName(QString::fromLatin1(data.Name));
    action->SetCategory(QString::fromLatin1(data.Category));
    action->SetCaption(QString::fromLatin1(data.Caption));
    action->SetHint(QString::fromLatin1(data.Hint));
    action->SetShortCut(TShortCut(data.ShortCut));
    action->SetImageIndex(data.Icon);
    action->SetImageName(QString::fromLatin1(IconNames[size_t(data.Icon)]));
    // ActionList must already exist, which is why the constructor makes it before the first
    // action.
    action->SetActionList(ActionList);
    return action;
}

TDmActionResources::TDmActionResources(TComponentCore *owner) : TDataModule(owner)
{
    ActionList = new TActionList(this);
    ActionList->SetName(QStringLiteral("ActionList"));
    // Each call below takes the next row, so these lines must keep the order of ActionRows.
    // Swapping two of them would give one class the name, texts and shortcut of the other.
    int row = 0;
    ZBDataSetSearch = MakeAction<TZBDataSetSearch>(row++);
    ZBDataSetFirst = MakeAction<TZBDataSetFirst>(row++);
    ZBDataSetPrior = MakeAction<TZBDataSetPrior>(row++);
    ZBDataSetNext = MakeAction<TZBDataSetNext>(row++);
    ZBDataSetLast = MakeAction<TZBDataSetLast>(row++);
    ZBDataSetInsert = MakeAction<TZBDataSetInsert>(row++);
    ZBDataSetDelete = MakeAction<TZBDataSetDelete>(row++);
    ZBDataSetEdit = MakeAction<TZBDataSetEdit>(row++);
    ZBDataSetPost = MakeAction<TZBDataSetPost>(row++);
    ZBDataSetCancel = MakeAction<TZBDataSetCancel>(row++);
    ZBDataSetRefresh = MakeAction<TZBDataSetRefresh>(row++);
    ZBClientDataSetApplyUpdates = MakeAction<TZBClientDataSetApplyUpdates>(row++);
    ZBClientDataSetCancelUpdates = MakeAction<TZBClientDataSetCancelUpdates>(row++);
    ZBClientDataSetSaveToFile = MakeAction<TZBClientDataSetSaveToFile>(row++);
    ZBCreate = MakeAction<TZBCreate>(row++);
    ZBDelete = MakeAction<TZBDelete>(row++);
    ZBSearch = MakeAction<TZBSearch>(row++);
    ZBStore = MakeAction<TZBStore>(row++);
    ZBModalResultOK = MakeAction<TZBModalResultOK>(row++);
    ZBModalResultCancel = MakeAction<TZBModalResultCancel>(row++);
    // Catches a row without an action or the reverse, in builds with assertions on; it cannot
    // notice two entries in the wrong order.
    Q_ASSERT(row == int(std::size(ActionRows)));

    ImagesSVG = new TSVGIconImageList(this);
    ImagesSVG->SetName(QStringLiteral("ImagesSVG"));
    ImagesSVGMono = new TSVGIconImageList(this);
    ImagesSVGMono->SetName(QStringLiteral("ImagesSVGMono"));
    // A default for modules made directly; CreateAndInit replaces it with the style's colour.
    ImagesSVGMono->SetFixedColor(clBtnText);
    FillIcons();

    // Connected only now, because the creation step looks the actions up by name and needs all of
    // them in place.
    OnCreate = [this](QObject *sender) { DataModuleCreate(sender); };
    DoCreate();
}

void TDmActionResources::FillIcons()
{
    const auto fill = [](TSVGIconImageList *list, const QStringList &names) {
        // Names are added in index order, repeated ones included; skipping a duplicate would shift
        // every later icon away from its index.
        list->SetSize(StoredIconSize);
        for (const QString &name : names)
            list->Add(name, IconSetSvg(name));
    };
    fill(ImagesSVG, ActionIconNames(false));
    fill(ImagesSVGMono, ActionIconNames(true));
}

void TDmActionResources::DataModuleCreate(QObject *)
{
    for (const TActionRow &row : ActionRows) {
        // Skips the six command actions at the end of the table, which have no message functions.
        if (!row.CaptionMessage)
            continue;
        // The lookup result is used without a test, so a row with messages must have an action of
        // exactly that name in this module.
        auto *action = qobject_cast<TCustomAction *>(FindComponent(QString::fromLatin1(row.Name))->ComponentObject());
        action->SetCaption(row.CaptionMessage());
        action->SetHint(row.HintMessage());
    }
}

TDmActionResources *TDmActionResources::CreateAndInit(TComponentCore *owner)
{
    Assert(owner != nullptr, QStringLiteral("The action resources need a window to own them"));
    auto *module = new TDmActionResources(owner);
    const TZBStyleAttributes *attributes = GetStyleAttributes();
    int size = attributes->Icons_Size;
    // Only an owner that is a control is scaled: a style size of 16 on a 144 pixel screen becomes
    // 24. For any other owner the style size is used as it stands.
    if (TControl::ControlOf(owner->ComponentObject()))
        size = ScaledIconSize(size, Screen->PixelsPerInch(), DesignPixelsPerInch);
    module->ImagesSVGMono->SetSize(size);
    module->ImagesSVGMono->SetFixedColor(attributes->Icons_Color);
    module->ImagesSVG->SetSize(size);
    // An owner named fmDocumentEditor gives dmfmDocumentEditor, so the owner must have its name
    // before this call.
    module->SetName(QStringLiteral("dm") + owner->Name());
    return module;
}

// The module keeps ownership of the list, so the pointer is good only while the module lives.
TSVGIconImageList *TDmActionResources::ImageList() const
{
    return UnitState().ColorIcons ? ImagesSVG : ImagesSVGMono;
}

// ---------------------------------------------------------------------------------------
// The unit's process-wide values

void SetColorIcons(bool value)
{
    UnitState().ColorIcons = value;
}

bool ColorIcons()
{
    return UnitState().ColorIcons;
}

TSVGIconImageList *ActionResourcesImageList()
{
    TUnitState &state = UnitState();
    // This module bypasses CreateAndInit, so its icons take neither the style's size and colour
    // nor any scaling.
    if (!state.Shared)
        state.Shared = std::make_unique<TDmActionResources>();
    return state.Shared->ImageList();
}

void InitializeDZBXActionResourcesVCL()
{
    UnitState().ColorIcons = true;
}

void FinalizeDZBXActionResourcesVCL()
{
    TUnitState &state = UnitState();
    // Deletes the icon lists with the module, so a pointer obtained earlier from
    // ActionResourcesImageList must not be used after this. A later request would build a new
    // module.
    state.Shared.reset();
    state.ColorIcons = true;
}
