/*
 * Turns constant tables into the window's actions, main menu and tool bar. The tables refer to
 * each other by text: menu and tool-bar rows name an action, and FindActionByName resolves that
 * name in the list CreateParvixActions has filled. This sets the order of calls:
 * FillParvixActionIcons first, so that icon names have indexes, then CreateParvixActions, then
 * CreateParvixMainMenu and CreateParvixToolBar, which also take their pictures from the action
 * list. The components made here belong to the owner passed in and carry a fixed or table-derived
 * name, by which later code finds them.
 */
#include "FParvixEntActions.h"

#include "SVGIconImageList.h"
#include "ShortCuts.h"
#include "StdActns.h"
#include "ToolBars.h"
#include "ZBXActnList.h"
#include "ZBXMenus.h"

#include <array>

namespace {

using K = TParvixActionKind;

// The order is the action list's: it decides which of two actions sharing a key would run
// first in the original. Qt runs neither of two shortcuts bound to one key, so F8 stays
// with acFiltraOggetti, the first of the two, and ZBDataSetFirst has no key.
constexpr std::array<TParvixActionDef, 48> ActionTable{{
    {"CambiaDirectory", K::ZBAction, u"Cartella dati...", u"Imposta la cartella dei dati", "", "", "folder-open"},
    {"Esci", K::WindowClose, u"Esci", u"Uscita dall'applicazione", "", "Window", "door-open"},
    {"acFiltraOggetti", K::ZBAction, u"Attiva/Disattiva filtro", u"Attiva/Disattiva filtro modulo corrente", "F8",
     "Moduli", "view-grid"},
    {"CambiaFont", K::ZBAction, u"Cambia font", u"Cambia il tipo di carattere", "", "Settings", "format-font-size-increase"},
    {"ZBDataSetSearch", K::DataSetSearch, u"Ricerca", u"Ricerca in tabella", "F7", "ZBDataSet", "magnify"},
    {"ZBDataSetInsert", K::DataSetInsert, u"Nuovo", u"Inserimento nuovo record", "F4", "ZBDataSet", "plus-box"},
    {"ZBDataSetDelete", K::DataSetDelete, u"Cancella", u"Cancella il record corrente", "F6", "ZBDataSet", "file-remove"},
    {"ZBDataSetEdit", K::DataSetEdit, u"Modifica", u"Modifica il record corrente", "F5", "ZBDataSet", "table-edit"},
    {"ZBDataSetPost", K::DataSetPost, u"Conferma", u"Conferma dati immessi", "", "ZBDataSet", "check-bold"},
    {"ZBDataSetCancel", K::DataSetCancel, u"Annulla", u"Annulla dati immessi", "", "ZBDataSet", "close"},
    {"ViewLog", K::ZBAction, u"Visualizza log file", u"Visualizza i messaggi generati dall'ultima operazione", "", "",
     "note"},
    {"AggHelp", K::ZBAction, u"Aggiorna Help file", u"Aggiorna Help file di tipo HelpScribble", "", "Generate",
     "help-circle-outline"},
    {"VOGenerate", K::ZBAction, u"Genera classi VorantObject",
     u"Generazione automatica sorgenti con classi VorantObject", "", "Generate", "cog"},
    {"Print", K::ZBAction, u"Stampa...", u"Stampa struttura tabella corrente", "", "", "printer"},
    {"DBStruct", K::ZBAction, u"Gestione strutture dati", u"Gestione strutture dati di un database esistente", "",
     "Generate", "table-large"},
    {"Defindice", K::ZBAction, u"Definizione indice", u"Definizione dei campi indice", "", "", "key-variant"},
    {"DefCampiSorgenti", K::ZBAction, u"Definizione campi sorgenti", u"Definizione campi sorgenti", "", "",
     "format-list-bulleted-square"},
    {"DefCampiLookup", K::ZBAction, u"Definizione campi lookup", u"Definizione campi lookup", "", "",
     "format-list-bulleted-square"},
    {"RecordDown", K::ZBAction, u"Sposta giù", u"Sposta giù il record corrente", "Ctrl+Down", "", "arrow-down-bold"},
    {"RecordUp", K::ZBAction, u"Sposta sù", u"Sposta sù il record corrente", "Ctrl+Up", "", "arrow-up-bold"},
    {"JumpToReference", K::ZBAction, u"Vai alla tabella referenziata", u"Vai alla tabella referenziata", "", "",
     "open-in-new"},
    {"JumpPrior", K::ZBAction, u"Indietro", u"Vai al riferimento precedente", "", "", "arrow-left-circle"},
    {"JumpNext", K::ZBAction, u"Avanti", u"Vai al riferimento successivo", "", "", "arrow-right-circle"},
    {"ActnJump", K::ZBAction, u"Vai a", u"Vai alla classe", "", "", ""},
    {"ActnGotoInherited", K::ZBAction, u"Risali", u"Risali alla classe da cui eradita", "", "Classi",
     "arrow-up-drop-circle"},
    {"actnHelp", K::ZBAction, u"Aiuto...", u"Guida inlinea", "", "", "help-circle-outline"},
    {"actnMoveClass", K::ZBAction, u"Sposta in modulo...", u"Sposta classe in un altro modulo", "", "Classi",
     "folder-move"},
    {"actnClone", K::ZBAction, u"Duplica Classe/Tabella", u"Duplica la Classe/Tabella corrente e tutti i suoi attributi",
     "", "Classi", "content-duplicate"},
    {"acExportExcel", K::FileSaveAs, u"Esporta in Excel", u"Esporta in Excel via ADO", "", "", "file-excel"},
    {"acImportClass", K::FileOpen, u"Importa Classe", u"Importa il file XML della classe di un altro repository", "",
     "Classi", "file-import"},
    {"ZBDataSetFirst", K::DataSetFirst, u"Primo record", u"Primo record", "", "ZBDataSet", "skip-previous-circle"},
    {"ZBDataSetPrior", K::DataSetPrior, u"Record precedente", u"Record precedente", "F9", "ZBDataSet",
     "arrow-left-drop-circle-outline"},
    {"ZBDataSetNext", K::DataSetNext, u"Record successivo", u"Record successivo", "F10", "ZBDataSet",
     "arrow-right-drop-circle-outline"},
    {"ZBDataSetLast", K::DataSetLast, u"Ultimo record", u"Ultimo record", "F11", "ZBDataSet", "skip-next-circle"},
    {"actnModuloPrec", K::ZBAction, u"Tabella/Modulo precedente", u"Tabella/Modulo precedente", "", "Moduli",
     "arrow-left-bold-box-outline"},
    {"actnModuloSucc", K::ZBAction, u"Tabella/Modulo successivo", u"Tabella/Modulo successivo", "", "Moduli",
     "arrow-right-bold-box-outline"},
    {"acDbManager", K::ZBAction, u"Gestione dati/scripting SQL", u"Gestione dati/scripting SQL", "", "", "desktop-tower"},
    {"actnTrxForm", K::ZBAction, u"Cambia lingua", u"Cambia la lingua dell'applicazione", "", "Traduzione", "web"},
    {"acFilterTable", K::ZBAction, u"Filtra tabella/classe...", u"Filtra tabella/classe...", "", "", "magnify-minus"},
    {"acRefresh", K::ZBAction, u"Aggiorna", u"Aggiorna dati", "", "Classi", "refresh"},
    {"acStyleSelection", K::ZBAction, u"Cambia tema (chiaro o scuro)", u"Cambia tema (chiaro o scuro)", "", "Settings",
     "dashboard"},
    {"acUpdateVirtualContainers", K::ZBAction, u"Trasforma in contenitori virtuali...",
     u"Trasforma in contenitori virtuali...", "", "Utility", "wrench"},
    {"acSetColorIcon", K::ZBAction, u"Icone colorate", u"", "", "Settings", "image"},
    {"acSetIconFont", K::ZBAction, u"Icone monocromatiche", u"", "", "Settings", "format-bold"},
    {"acSetBigIcons", K::ZBAction, u"Icone grandi", u"", "", "Settings", "magnify-plus"},
    {"acSetSmallIcons", K::ZBAction, u"Icone piccole", u"", "", "Settings", "magnify-minus"},
    {"acUpdateTranslations", K::ZBAction, u"Traduci le descrizioni dei campi", u"Translate fields descriptions", "",
     "Utility", "web-box"},
    {"AddUpdateBrantlePrj", K::ZBAction, u"Genera Model di Brantle",
     u"Generazione automatica file dei model per Brantle...", "", "Generate", "cog-box"},
}};

// Shared row for a menu line. AddMenuEntry recognises it by the text "-", so no action may have
// that name.
constexpr TParvixMenuItemDef Separator{"-", nullptr};

// A null caption means the item is linked to its action and shows the action's caption. The array
// sizes are written by hand: a row too many does not compile, while a row too few leaves an entry
// with a null name, so change the count with the rows.
constexpr std::array<TParvixMenuItemDef, 2> FileMenu{{{"CambiaDirectory", nullptr}, {"Esci", nullptr}}};
constexpr std::array<TParvixMenuItemDef, 10> OperazioniMenu{{
    {"ViewLog", nullptr},
    {"AggHelp", nullptr},
    Separator,
    {"AddUpdateBrantlePrj", nullptr},
    {"VOGenerate", nullptr},
    {"DBStruct", nullptr},
    Separator,
    {"acDbManager", nullptr},
    {"acUpdateVirtualContainers", nullptr},
    {"acUpdateTranslations", nullptr},
}};
constexpr std::array<TParvixMenuItemDef, 14> DatiMenu{{
    {"ZBDataSetInsert", nullptr},
    {"ZBDataSetEdit", nullptr},
    {"ZBDataSetDelete", nullptr},
    {"acRefresh", nullptr},
    Separator,
    {"Print", nullptr},
    {"ZBDataSetSearch", nullptr},
    {"acFilterTable", nullptr},
    Separator,
    {"acFiltraOggetti", nullptr},
    {"actnModuloPrec", nullptr},
    {"actnModuloSucc", nullptr},
    Separator,
    {"acExportExcel", nullptr},
}};
constexpr std::array<TParvixMenuItemDef, 5> RecordMenu{{
    {"actnMoveClass", nullptr},
    {"actnClone", nullptr},
    Separator,
    {"RecordDown", nullptr},
    {"RecordUp", nullptr},
}};
// The last two groups are either-or pairs. TParvixAppearance::ConnectActions enables only the
// command of a pair that would change the present state, so with large icons shown acSetBigIcons
// is disabled and acSetSmallIcons enabled.
constexpr std::array<TParvixMenuItemDef, 9> ImpostazioniMenu{{
    {"CambiaFont", nullptr},
    {"acStyleSelection", nullptr},
    {"actnTrxForm", nullptr},
    Separator,
    {"acSetColorIcon", nullptr},
    {"acSetIconFont", nullptr},
    Separator,
    {"acSetBigIcons", nullptr},
    {"acSetSmallIcons", nullptr},
}};
// The three captions here take different paths in AddMenuEntry. actnHelp is an action shown under
// another caption; the two "mi" names match no action, so they become plain items under exactly
// these names. TParvixAppearance::ConnectActions looks up miInformazioni by that name to give it
// its click handler, so renaming the row means renaming it there too.
constexpr std::array<TParvixMenuItemDef, 4> AiutoMenu{{
    {"actnHelp", u"Guida di HVWorkbench e Halverin..."},
    {"miInformazioni", u"Informazioni ..."},
    Separator,
    {"miImportaDizionario", u"Importa Dizionario vecchio"},
}};

// Each entry holds a span over one of the arrays above, not a copy. The arrays live as long as the
// program, so the spans stay valid.
const std::array<TParvixMenuDef, 6> MenuTable{{
    {"mnFile", u"File", FileMenu},
    {"mnOperazioni", u"Operazioni", OperazioniMenu},
    {"mnDati", u"Dati", DatiMenu},
    {"mnRecord", u"Record", RecordMenu},
    {"mnImpostazioni", u"Impostazioni", ImpostazioniMenu},
    {"mnAiuto", u"Aiuto", AiutoMenu},
}};

// The tool bar marks its separators with this text, the menus with "-"; the two marks are not
// interchangeable.
constexpr const char *Bar = "|";

// The second field names a popup menu and is set for JumpPrior and JumpNext alone; the other
// buttons are plain. The same rule for the written count holds as for the menu arrays.
constexpr std::array<TParvixToolDef, 39> ToolBarTable{{
    {"CambiaDirectory", nullptr},
    {Bar, nullptr},
    {"acStyleSelection", nullptr},
    {"CambiaFont", nullptr},
    {"ViewLog", nullptr},
    {"AddUpdateBrantlePrj", nullptr},
    {"VOGenerate", nullptr},
    {"DBStruct", nullptr},
    {"acDbManager", nullptr},
    {"AggHelp", nullptr},
    {Bar, nullptr},
    {"Print", nullptr},
    {"acFilterTable", nullptr},
    {Bar, nullptr},
    {"ZBDataSetSearch", nullptr},
    {"ZBDataSetInsert", nullptr},
    {"ZBDataSetEdit", nullptr},
    {"ZBDataSetDelete", nullptr},
    {"acRefresh", nullptr},
    {Bar, nullptr},
    {"actnClone", nullptr},
    {"actnMoveClass", nullptr},
    {"acImportClass", nullptr},
    {"RecordDown", nullptr},
    {"RecordUp", nullptr},
    {Bar, nullptr},
    {"ActnGotoInherited", nullptr},
    {"JumpToReference", nullptr},
    {"JumpPrior", "pmJumpPrior"},
    {"JumpNext", "pmJumpNext"},
    {Bar, nullptr},
    {"acFiltraOggetti", nullptr},
    {"actnModuloPrec", nullptr},
    {"actnModuloSucc", nullptr},
    {Bar, nullptr},
    {"ZBDataSetFirst", nullptr},
    {"ZBDataSetPrior", nullptr},
    {"ZBDataSetNext", nullptr},
    {"ZBDataSetLast", nullptr},
}};

// Null gives an empty string, so a menu row without a caption can be passed on unchecked. Other
// text is read up to its terminating zero.
QString Text(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Maps the table's kind to a new action owned by the owner. The switch has no default, and the
// null at the end is reached only by a kind without a case. CreateParvixActions hands the result
// straight to Describe, which dereferences it, so a new enumerator needs its case here before a
// row uses it.
TCustomAction *MakeAction(TParvixActionKind kind, TComponentCore *owner)
{
    switch (kind) {
    case K::ZBAction: return new TZBAction(owner);
    case K::Action: return new TAction(owner);
    case K::WindowClose: return new TWindowClose(owner);
    case K::FileSaveAs: return new TFileSaveAs(owner);
    case K::FileOpen: return new TFileOpen(owner);
    case K::DataSetSearch: return new TZBDataSetSearch(owner);
    case K::DataSetInsert: {
        auto *insert = new TZBDataSetInsert(owner);
        // The table has no column for this setting, so the insert action gets it here, before
        // anyone else sees the action.
        insert->SetAppendRecord(true);
        return insert;
    }
    case K::DataSetDelete: return new TZBDataSetDelete(owner);
    case K::DataSetEdit: return new TZBDataSetEdit(owner);
    case K::DataSetPost: return new TZBDataSetPost(owner);
    case K::DataSetCancel: return new TZBDataSetCancel(owner);
    case K::DataSetFirst: return new TZBDataSetFirst(owner);
    case K::DataSetPrior: return new TZBDataSetPrior(owner);
    case K::DataSetNext: return new TZBDataSetNext(owner);
    case K::DataSetLast: return new TZBDataSetLast(owner);
    }
    return nullptr;
}

// Copies one table row into the action. Name, Category, ShortCut and ImageName are expected to be
// non-null, with "" for none; Caption and Hint may be null because they go through Text.
void Describe(TCustomAction *action, const TParvixActionDef &def, const TSVGIconImageList *images)
{
    action->SetName(QLatin1String(def.Name));
    action->SetCaption(Text(def.Caption));
    action->SetHint(Text(def.Hint));
    action->SetCategory(QLatin1String(def.Category));
    action->SetShortCut(TextToShortCut(QLatin1String(def.ShortCut)));
    action->SetImageName(QLatin1String(def.ImageName));
    // The index is looked up once, at this moment, so the list must already hold the icon.
    // ActnJump has an empty icon name and keeps the index it was created with; without an image
    // list no action gets an index.
    if (images && *def.ImageName)
        action->SetImageIndex(images->IndexOf(QLatin1String(def.ImageName)));
}

// The item is owned but not yet in a menu; the caller adds it. The name must be unique within the
// owner, since later code finds items by it.
Vcl::TMenuItem *MakeMenuItem(TComponentCore *owner, const QString &name)
{
    auto *item = new TZBXMenuItem(owner);
    item->SetName(name);
    return item;
}

// Adds one row to the menu in one of four ways: a separator, a plain item when no action has the
// name, an item linked to the action, or an item with its own caption that runs the action.
// separatorCount is both read and raised, and the caller keeps it across all menus.
void AddMenuEntry(Vcl::TMenuItem *menu, TComponentCore *owner, const TActionList *actions,
                  const TParvixMenuItemDef &def, int &separatorCount)
{
    const QString name = QLatin1String(def.Name);
    if (name == QLatin1String("-")) {
        // The count is raised before use, so the first separator is N1. The two lines of
        // mnOperazioni are N1 and N2, and mnDati goes on with N3.
        Vcl::TMenuItem *line = MakeMenuItem(owner, QStringLiteral("N%1").arg(++separatorCount));
        line->SetCaption(name);
        menu->Add(line);
        return;
    }
    // Decides the component name as well: the action Print gives the item miPrint, while
    // miInformazioni, which is no action, keeps its name unchanged. A misspelt action name does
    // not fail here; it yields a plain item with the row's caption, empty if the row has none.
    TCustomAction *action = FindActionByName(actions, name);
    Vcl::TMenuItem *item = MakeMenuItem(owner, action ? QStringLiteral("mi") + name : name);
    menu->Add(item);
    if (!action) {
        item->SetCaption(Text(def.Caption));
        return;
    }
    if (!def.Caption) {
        // The link makes the item follow the action, so nothing else needs to be copied to it.
        item->SetAction(action);
        return;
    }
    // A linked item would show the action's caption: this one keeps its own and runs the
    // action when clicked.
    item->SetCaption(Text(def.Caption));
    // The hint is copied once, at build time; a later change of the action's hint does not reach
    // this item through this line.
    item->SetHint(action->Hint());
    // The handler keeps only the pointer, so the action has to live as long as the item can be
    // clicked. Giving actions and menu the same owner meets this.
    item->OnClick = [action](QObject *) { action->Execute(); };
}

// Finds or creates the popup menu of a drop-down button. A null name gives no menu, and so does a
// name already taken by a component that is not a popup menu; the button then stays plain. A new
// menu starts empty and is found later by its name, for instance pmJumpPrior.
Vcl::TPopupMenu *DropdownMenu(TComponentCore *owner, const char *name)
{
    if (!name)
        return nullptr;
    // Looking first lets a menu the owner already has be used, and avoids a second component of
    // the same name.
    if (auto *existing = owner->FindComponent(QLatin1String(name)))
        return qobject_cast<Vcl::TPopupMenu *>(existing->ComponentObject());
    auto *menu = new TZBXPopupMenu(owner);
    menu->SetName(QLatin1String(name));
    return menu;
}

} // namespace

// The span looks into the static table, so callers may keep it, and pointers to its entries, for
// the life of the program.
std::span<const TParvixActionDef> ParvixActionTable()
{
    return ActionTable;
}

std::span<const TParvixMenuDef> ParvixMenuTable()
{
    return MenuTable;
}

std::span<const TParvixToolDef> ParvixToolBarTable()
{
    return ToolBarTable;
}

// Searches the table, not a built list, so it works before any action exists. The comparison is
// case-sensitive, unlike FindActionByName: "print" finds nothing here, but finds the action Print
// there.
const TParvixActionDef *FindParvixAction(const QString &name)
{
    for (const TParvixActionDef &def : ActionTable) {
        if (name == QLatin1String(def.Name))
            return &def;
    }
    return nullptr;
}

// Walks the list in order and returns the first match, ignoring case. The list pointer itself must
// not be null.
TCustomAction *FindActionByName(const TActionList *actions, const QString &name)
{
    for (int i = 0; i < actions->ActionCount(); ++i) {
        // Entries that are not a TCustomAction come out of the cast as null and are passed over.
        auto *action = qobject_cast<TCustomAction *>(actions->Actions(i));
        if (action && action->Name().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

void FillParvixActionIcons(TSVGIconImageList *images)
{
    for (const TParvixActionDef &def : ActionTable) {
        const QString name = QLatin1String(def.ImageName);
        // The lookup before adding keeps the names distinct: magnify-minus serves both
        // acFilterTable and acSetSmallIcons but is added once. It also makes a second call on the
        // same list add nothing. Two lists that start empty end up with the same icon at the same
        // index.
        if (!name.isEmpty() && images->IndexOf(name) < 0)
            images->Add(name, IconSetSvg(name));
    }
}

// Creates, describes and then enlists one action per row. The icons must already be in the images,
// because Describe looks up their indexes while this runs.
TActionList *CreateParvixActions(TComponentCore *owner, TSVGIconImageList *images)
{
    auto *list = new TZBXActionList(owner);
    list->SetName(QStringLiteral("Actions"));
    list->SetImages(images);
    for (const TParvixActionDef &def : ActionTable) {
        TCustomAction *action = MakeAction(def.Kind, owner);
        Describe(action, def, images);
        // Joining the list is the last step, so an action enters it fully described. The rows are
        // taken in table order, which becomes the order of the list.
        action->SetActionList(list);
    }
    return list;
}

// Needs the finished action list, since both the pictures and the linked actions come from it. An
// action missing from the list would turn its row into a plain item.
Vcl::TMainMenu *CreateParvixMainMenu(TComponentCore *owner, const TActionList *actions)
{
    auto *mainMenu = new TZBXMainMenu(owner);
    mainMenu->SetName(QStringLiteral("mmMain"));
    mainMenu->SetImages(actions->Images());
    // Declared outside the loop so that numbering runs on through all menus. Restarting it for
    // each menu would give several components the name N1.
    int separatorCount = 0;
    for (const TParvixMenuDef &menuDef : MenuTable) {
        Vcl::TMenuItem *menu = MakeMenuItem(owner, QLatin1String(menuDef.Name));
        menu->SetCaption(Text(menuDef.Caption));
        mainMenu->Items()->Add(menu);
        for (const TParvixMenuItemDef &itemDef : menuDef.Items)
            AddMenuEntry(menu, owner, actions, itemDef, separatorCount);
    }
    return mainMenu;
}

// Builds one button per row, separators included. The owner manages the lifetime of bar and
// buttons, while the parent is the widget the bar is shown on.
TToolBar *CreateParvixToolBar(TComponentCore *owner, QWidget *parent, const TActionList *actions)
{
    auto *toolBar = new TToolBar(owner);
    toolBar->SetName(QStringLiteral("toFile"));
    toolBar->SetParent(parent);
    toolBar->SetImages(actions->Images());
    int separatorCount = 0;
    for (const TParvixToolDef &def : ToolBarTable) {
        auto *button = new TToolButton(owner);
        const QString name = QLatin1String(def.Name);
        // The row is compared by its text, not by the address of Bar, so a literal "|" in the
        // table would work as well.
        if (name == QLatin1String(Bar)) {
            // Separators are numbered on their own, apart from those of the menu: the table's
            // seven become tbSeparator1 to tbSeparator7.
            button->SetName(QStringLiteral("tbSeparator%1").arg(++separatorCount));
            button->SetStyle(tbsSeparator);
            button->SetParent(toolBar);
            continue;
        }
        button->SetName(QStringLiteral("tb") + name);
        button->SetParent(toolBar);
        // The button gets its action by name; a name the list does not know assigns null and
        // leaves a button without a command.
        button->SetAction(FindActionByName(actions, name));
        // Only a button that really has a menu becomes a drop-down. For JumpPrior this call
        // creates pmJumpPrior unless the owner already has it.
        if (Vcl::TPopupMenu *menu = DropdownMenu(owner, def.DropdownMenu)) {
            button->SetStyle(tbsDropDown);
            button->SetDropdownMenu(menu);
        }
    }
    return toolBar;
}
