/*
 * Builds the main window's ten pages and their text sub-pages from constant tables, so a new
 * control is a table row rather than code. BuildParvixPages walks PageTable, giving each page a
 * grid, a splitter and a scrolling edit area that BuildControls fills top to bottom;
 * BuildBodyPages then adds the memo pages listed in BodyPageTable. Components are tied together by
 * name through their owner, so the names in the tables serve as lookup keys and must stay unique.
 * ApplyStorageCase and the tab visibility functions work on the finished pages, so they come after
 * the build.
 */
#include "FParvixEntPages.h"

#include "FParvixEntEditing.h"

#include "ActnList.h"
#include "ExtCtrls.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBEdits.h"
#include "ZBXDBMemos.h"
#include "ZBXButtonEdit.h"
#include "ZBXCurrencyEdit.h"
#include "ZBVorantExplorer.h"

#include "PageControl.h"
#include "ZBXComCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXForms.h"

#include <QEvent>
#include <QTabBar>

#include <algorithm>

#include <array>

namespace {

using DB = TParvixDatabaseKind;

using CK = TParvixControlKind;

// Short names for the flag sets that recur in the tables. Each of the key flags makes
// BuildControls install the shared key filter on the control.
constexpr unsigned Name = pcfNameKeys;
// Adds the storage case to the name keys: ApplyStorageCase switches upper case on or off for these
// controls with its argument, whereas pcfUpperCase rows stay upper case whatever the argument.
constexpr unsigned PhysicalName = pcfNameKeys | pcfStorageCase;
constexpr unsigned Lang2 = pcfSecondLanguage;
// Shared by the update and delete groups of a relation. The order has to agree with their values
// "C|B": swapping the two words here would store B for a choice labelled "In cascata".
constexpr const char16_t *CascadeBlocked = u"In cascata|Bloccata";

// Row order is layout order, because BuildControls stacks the controls as it reads them. The
// explorer row is the exception: PlaceExplorer puts it beside the column, so it takes no height
// there. btRiparaModulo has a caption but no Items, so Describe attaches no action to it.
constexpr TParvixControlDef ModelsControls[] = {
    {"deModName", CK::Edit, "MODNAME", u"Nome Modulo/Unit", Name, nullptr, nullptr, nullptr},
    {"edHint", CK::Edit, "DESCRIPTION", u"Descrizione", 0, nullptr, nullptr, nullptr},
    {"deSourcePath", CK::Edit, "SOURCEPATH", u"Cartella dei sorgenti del modulo", 0, nullptr, nullptr, nullptr},
    {"deChildUnitPrefix", CK::Edit, "CHILDUNITPREFIX", u"Lettera prefisso unit classi", Name, nullptr, nullptr,
     nullptr},
    {"deRepositoryPath", CK::Edit, "REPOSITORYPATH",
     u"Cartella dei files XML del modulo (se vuota è la corrente)", 0, nullptr, nullptr, nullptr},
    {"cbCompany", CK::ComboBox, "Company", u"Società", 0, nullptr, nullptr, nullptr},
    {"btRiparaModulo", CK::Button, nullptr, u"Ripara", 0, nullptr, nullptr, nullptr},
    {"veDictClassList", CK::Explorer, nullptr, u"Elenco oggetti del dizionario gestiti dal questo modulo", 0, nullptr,
     nullptr, nullptr},
};

// The two Lang2 rows leave the main column and go to the panel that SecondLanguagePanel makes, so
// their place among the other rows affects only their order within that panel.
constexpr TParvixControlDef TablesControls[] = {
    {"deTabLgName", CK::Edit, "TABLGNAME", u"Nome Classe VorantObject", Name, nullptr, nullptr, nullptr},
    {"deTabPhName", CK::Edit, "TABPHNAME", u"Nome fisico tabella (storage)", PhysicalName, nullptr, nullptr, nullptr},
    {"cbTabCache", CK::CheckBox, "TABCACHE", u"Embedded", 0, nullptr, nullptr, nullptr},
    {"deTabDesc", CK::Edit, "DESCRIPTION", u"Descrizione Classe", 0, nullptr, nullptr, nullptr},
    {"deIDHelp", CK::CurrencyEdit, "ID_HELP", u"Indice", 0, nullptr, nullptr, nullptr},
    {"deTabModule", CK::Edit, "MODULENAME", u"Modulo di appartenenza", pcfDisabled, nullptr, nullptr, nullptr},
    {"deParentClass", CK::ButtonEdit, "PARENTCLASSNAME", u"Classe da cui eredita", Name, nullptr, nullptr, nullptr},
    {"meTabNote", CK::Memo, "NOTE", u"Note", 0, nullptr, nullptr, nullptr},
    {"deTabDesc2", CK::Edit, "DESCRIPTION2", u"Altra descrizione per la classe", Lang2, nullptr, nullptr, nullptr},
    {"Im3", CK::Image, nullptr, nullptr, Lang2, nullptr, nullptr, nullptr},
    {"cbTabInMem", CK::CheckBox, "TABINMEM",
     u"Classe di sistema (i dati vengono gestiti in formato XML nella cartella CONFIG)", 0, nullptr, nullptr, nullptr},
    {"cbTabReadOnly", CK::CheckBox, "TABREADONLY",
     u"Classe ReadOnly (i dati sono predefiniti nella lista sottostante)", 0, nullptr, nullptr, nullptr},
    {"meTimRecords", CK::Memo, "TIMRECORDS",
     u"Valori preimpostati degli oggetti della classe (per classi ReadOnly)", pcfFixedFont, nullptr, nullptr, nullptr},
};

// In the radio group rows the choices and the stored values are parallel lists matched by
// position: "References" is stored as 0 and "Strings" as 5. Adding a choice means adding a value
// at the same position. The four Lang2 rows at the end share one side panel.
constexpr TParvixControlDef FieldsControls[] = {
    {"deFldLgName", CK::Edit, "FLDLGNAME", u"Nome attributo della classe", Name, nullptr, nullptr, nullptr},
    {"im1", CK::Image, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    {"deFldPhName", CK::Edit, "FLDPHNAME", u"Nome Fisico Campo (storage)", PhysicalName, nullptr, nullptr, nullptr},
    {"cbFldType", CK::Lookup, "FLDTYPE", u"Tipo di dato", 0, nullptr, nullptr, "dsTbType"},
    {"deFldLen", CK::CurrencyEdit, "FLDLEN", u"Lunghezza", 0, nullptr, nullptr, nullptr},
    {"deFldDec", CK::CurrencyEdit, "FLDDEC", u"Decimali", 0, nullptr, nullptr, nullptr},
    {"deFldPrcsn", CK::CurrencyEdit, "FLDPRCSN", u"Precisione", 0, nullptr, nullptr, nullptr},
    {"deFldDspFmt", CK::Edit, "FLDDSPFMT", u"Caratteri validi", 0, nullptr, nullptr, nullptr},
    {"deFldEdtMask", CK::Edit, "FLDEDTMASK", u"Maschera di input", 0, nullptr, nullptr, nullptr},
    {"deFldDesc", CK::Edit, "DESCRIPTION", u"Descrizione estesa per i messaggi e gli Hint", 0, nullptr, nullptr,
     nullptr},
    {"cbFldRdOnly", CK::CheckBox, "FLDRDONLY", u"Non editabile", 0, nullptr, nullptr, nullptr},
    {"cbFldRqd", CK::CheckBox, "FLDRQD", u"Obbligatorio", 0, nullptr, nullptr, nullptr},
    {"deFldDflVal", CK::Edit, "FLDDFLVAL", u"Valore di default", 0, nullptr, nullptr, nullptr},
    {"deFldMinVal", CK::CurrencyEdit, "FLDMINVAL", u"Minimo", 0, nullptr, nullptr, nullptr},
    {"deFldMaxVal", CK::CurrencyEdit, "FLDMAXVAL", u"Massimo", 0, nullptr, nullptr, nullptr},
    {"deFldNumFld", CK::CurrencyEdit, "FLDNUMFLD", u"N°", 0, nullptr, nullptr, nullptr},
    {"deFldLkClass", CK::ButtonEdit, "FLDLKCLASS", u"Classe a cui fa riferimento", Name, nullptr, nullptr, nullptr},
    {"deFldColTit", CK::Edit, "FLDCOLTIT", u"Titolo in elenco", 0, nullptr, nullptr, nullptr},
    {"deFldEditCap", CK::Edit, "FLDEDITCAP", u"Descrizione in mappa", 0, nullptr, nullptr, nullptr},
    {"cbFldHidden", CK::CheckBox, "FLDHIDDEN", u"Nascosto", 0, nullptr, nullptr, nullptr},
    {"cbFldLocalized", CK::CheckBox, "FLDLOCALIZED", u"Multilingua", 0, nullptr, nullptr, nullptr},
    {"deFldDispWidth", CK::Edit, "FLDDISPWIDTH", u"Caratteri in mappa", 0, nullptr, nullptr, nullptr},
    {"deFldContainer", CK::ButtonEdit, "FLDCONTAINER", u"Contenitore", Name, nullptr, nullptr, nullptr},
    {"cbFldKind", CK::Lookup, "FLDKIND", u"Modalità campo", 0, nullptr, nullptr, "dsTbKind"},
    {"deFldLkTable", CK::ButtonEdit, "FLDLKTABLE", u"Tabella a cui fa riferimento", pcfDisabled, nullptr, nullptr,
     nullptr},
    {"rgFldContentType", CK::RadioGroup, "FldContentType", u"Tipo Multivalore", 0,
     u"References|Dates|Integers|Currencies|Floats|Strings", "0|1|2|3|4|5", nullptr},
    {"rgFldCharCase", CK::RadioGroup, "FldCharCase", u"Tipo valore", 0, u"Normal|UpperCase|LowerCase", "0|1|2",
     nullptr},
    {"cbFldNoSerialize", CK::CheckBox, "FLDNOSERIALIZE", u"Non serializzare", 0, nullptr, nullptr, nullptr},
    {"meFldNote", CK::Memo, "NOTE", u"Note", 0, nullptr, nullptr, nullptr},
    {"deFldDesc2", CK::Edit, "DESCRIPTION2", u"Altra descrizione estesa per i messaggi e gli Hint", Lang2, nullptr,
     nullptr, nullptr},
    {"deFldEditCap2", CK::Edit, "FLDEDITCAP2", u"Altra descrizione in mappa", Lang2, nullptr, nullptr, nullptr},
    {"deFldColTit2", CK::Edit, "FLDCOLTIT2", u"Altro titolo in elenco", Lang2, nullptr, nullptr, nullptr},
    {"Im2", CK::Image, nullptr, nullptr, Lang2, nullptr, nullptr, nullptr},
};

// cbPrimary is created but hidden; it still advances the column, so the edits below start lower
// than the first position. For a button row, Items holds the name of an action instead of a list
// of choices, as with "Defindice".
constexpr TParvixControlDef IndexControls[] = {
    {"cbPrimary", CK::CheckBox, "KEYPRIMARY", u"Primary Key", pcfHidden, nullptr, nullptr, nullptr},
    {"deKeyLgName", CK::Edit, "KEYLGNAME", u"Nome Indice", PhysicalName, nullptr, nullptr, nullptr},
    {"deKeyDesc", CK::Edit, "DESCRIPTION", u"Descrizione Indice", 0, nullptr, nullptr, nullptr},
    {"cbKeyUnique", CK::CheckBox, "KEYUNIQUE", u"Unique", 0, nullptr, nullptr, nullptr},
    {"cbKeyDscndg", CK::CheckBox, "KEYDSCNDG", u"Descending", 0, nullptr, nullptr, nullptr},
    {"cbKeyCaseSen", CK::CheckBox, "KEYCASESEN", u"Case Sensitive", 0, nullptr, nullptr, nullptr},
    {"meKeyNote", CK::Memo, "NOTE", u"Note", 0, nullptr, nullptr, nullptr},
    {"lbDefIndice", CK::ListBox, nullptr, u"Campi dell'indice", 0, nullptr, nullptr, nullptr},
    {"btDefIndice", CK::Button, nullptr, nullptr, 0, u"Defindice", nullptr, nullptr},
};

// The groups store letters, not positions: choosing "Elenco" stores E, and "Custom" stores C. The
// captions can therefore be reworded freely, while changing a letter would no longer match records
// already saved.
constexpr TParvixControlDef LayoutsControls[] = {
    {"deLayLgName", CK::Edit, "LAYLGNAME", u"Nome Layout", 0, nullptr, nullptr, nullptr},
    {"rgLayObject", CK::RadioGroup, "LAYOBJECT", u"Oggetto del Layout", 0, u"Mappa|Elenco", "M|E", nullptr},
    {"deLayDesc", CK::Edit, "DESCRIPTION", u"Descrizione", 0, nullptr, nullptr, nullptr},
    {"rgLayStdType", CK::RadioGroup, "LAYSTDTYPE", u"Standard Layout", 0, u"Left-Middle|Top-Left|Custom", "L|T|C",
     nullptr},
    {"meLayCustomLayout", CK::Memo, "LAYCUSTOMLAYOUT", u"Layout", pcfFixedFont, nullptr, nullptr, nullptr},
};

// deRelName combines the storage case flags with pcfDisabled: it gets the key filter and the case
// property like other physical names, but starts disabled.
constexpr TParvixControlDef RelationsControls[] = {
    {"deRelDesc", CK::Edit, "DESCRIPTION", u"Descrizione", 0, nullptr, nullptr, nullptr},
    {"lbRellgtFlds", CK::ListBox, nullptr, u"Campi sorgenti", 0, nullptr, nullptr, nullptr},
    {"btDefCampiSorgenti", CK::Button, nullptr, nullptr, 0, u"DefCampiSorgenti", nullptr, nullptr},
    {"deRelLookTab", CK::ButtonEdit, "RELLOOKTAB", u"Nome Tabella di Lookup o Master", Name, nullptr, nullptr,
     nullptr},
    {"lbRellktFlds", CK::ListBox, nullptr, u"Campi lookup", 0, nullptr, nullptr, nullptr},
    {"btDefCampiLookup", CK::Button, nullptr, nullptr, 0, u"DefCampiLookup", nullptr, nullptr},
    {"meRelNote", CK::Memo, "NOTE", u"Note", 0, nullptr, nullptr, nullptr},
    {"deRelName", CK::Edit, "RELNAME", u"Nome Relazione:", PhysicalName | pcfDisabled, nullptr, nullptr, nullptr},
    {"rgRelUpdMode", CK::RadioGroup, "RELUPDMODE", u"Modifica relazione", 0, CascadeBlocked, "C|B", nullptr},
    {"rgRelDelMode", CK::RadioGroup, "RELDELMODE", u"Cancellazione relazione", 0, CascadeBlocked, "C|B", nullptr},
    {"cbRelActive", CK::CheckBox, "RELACTIVE", u"Attiva", 0, nullptr, nullptr, nullptr},
    {"cbRelWithCheck", CK::CheckBox, "RELWITHCHECK", u"Verifica in creazione", 0, nullptr, nullptr, nullptr},
};

// deTrgPosition uses pcfUpperCase rather than the storage case, so ApplyStorageCase marks it upper
// case even when called with false; deTrgName follows the argument.
constexpr TParvixControlDef TriggersControls[] = {
    {"deTrgName", CK::Edit, "TRGNAME", u"Nome Trigger", PhysicalName, nullptr, nullptr, nullptr},
    {"deTrgDesc", CK::Edit, "DESCRIPTION", u"Descrizione", 0, nullptr, nullptr, nullptr},
    {"cbTrigger", CK::Lookup, "TrgAuto", u"Tipologia trigger", 0, nullptr, nullptr, "dsTpTrigger"},
    {"deTrgPosition", CK::Edit, "POSITION", u"Posizione Trigger", Name | pcfUpperCase, nullptr, nullptr, nullptr},
};

constexpr TParvixControlDef StoredProcControls[] = {
    {"deProcName", CK::Edit, "SPLGNAME", u"Nome Procedura:", PhysicalName, nullptr, nullptr, nullptr},
    {"deProcDesc", CK::Edit, "DESCRIPTION", u"Descrizione", 0, nullptr, nullptr, nullptr},
    {"deProcIDHelp", CK::CurrencyEdit, "ID_HELP", u"Indice", 0, nullptr, nullptr, nullptr},
    {"deProcModule", CK::Edit, "MODULENAME", u"Modulo di appartenenza", pcfDisabled, nullptr, nullptr, nullptr},
};

constexpr TParvixControlDef ViewsControls[] = {
    {"deViewName", CK::Edit, "VILGNAME", u"Nome Vista:", PhysicalName, nullptr, nullptr, nullptr},
    {"deViewDesc", CK::Edit, "DESCRIPTION", u"Descrizione", 0, nullptr, nullptr, nullptr},
    {"deViewIDHelp", CK::CurrencyEdit, "ID_HELP", u"Indice", 0, nullptr, nullptr, nullptr},
    {"deViewModule", CK::Edit, "MODULENAME", u"Modulo di appartenenza", pcfDisabled, nullptr, nullptr, nullptr},
};

// deScriptName is upper case in both storage modes. deScriptObject, unlike the class pickers on
// the tables and fields pages, has no name flag, so it gets no key filter.
constexpr TParvixControlDef ScriptsControls[] = {
    {"deScriptName", CK::Edit, "ScLgName", u"Nome Script:", Name | pcfUpperCase, nullptr, nullptr, nullptr},
    {"deScriptDesc", CK::Edit, "DESCRIPTION", u"Descrizione", 0, nullptr, nullptr, nullptr},
    {"deScriptIDHelp", CK::CurrencyEdit, "Id_Help", u"Ordine", 0, nullptr, nullptr, nullptr},
    {"deScriptModule", CK::Edit, "MODULENAME", u"Modulo di appartenenza", pcfDisabled, nullptr, nullptr, nullptr},
    {"cbScriptType", CK::Lookup, "ScriptType", u"Tipologia script", 0, nullptr, nullptr, "dstpScripts"},
    {"deScriptObject", CK::ButtonEdit, "ScriptObject", u"Tabella a cui fa riferimento", 0, nullptr, nullptr, nullptr},
};

// Row order is the order in which the pages are created. Names need their two-letter prefix, since
// the builders cut it off to name the splitter, the scroll box and the language panel. The array
// size must equal the row count: a larger number would compile and leave empty rows with null
// names.
constexpr std::array<TParvixPageDef, 10> PageTable{{
    {"tsModels", u"Moduli/Units", "dgModels", "dsModels", "tbModels", ModelsControls},
    {"tsTables", u"Classi/Tabelle", "dgTables", "dsTables", "tbTables", TablesControls},
    {"tsFields", u"Attributi/Campi", "dgFields", "dsFields", "tbFields", FieldsControls},
    {"tsIndex", u"Indici SQL aggiuntivi", "dgIndex", "dsIndex", "tbIndex", IndexControls},
    {"tsLayouts", u"Layouts mappe/elenchi", "dgLayouts", "dsLayouts", "tbLayouts", LayoutsControls},
    {"tsRelations", u"Relazioni SQL aggiuntive", "dgRelations", "dsRelations", "tbRelations", RelationsControls},
    {"tsTriggers", u"Triggers SQL", "dgTriggers", "dsTriggers", "tbTriggers", TriggersControls},
    {"tsStoredProc", u"Procedure SQL", "dgStoredProc", "dsStoredProc", "tbStoredProc", StoredProcControls},
    {"tsViews", u"Viste SQL", "dgViews", "dsViews", "tbViews", ViewsControls},
    {"tsScripts", u"Scripts SQL", "dgScripts", "dsScripts", "tbScripts", ScriptsControls},
}};

// Rows naming the same page control share it: the first creates it and later ones find it by name,
// so they should also agree on the owner page, which is read only at creation. The boolean chooses
// the fixed font for the memo. As in PageTable, the array size has to follow the number of rows.
constexpr std::array<TParvixBodyPageDef, 20> BodyPageTable{{
    {"tsModels", "pcModelTexts", "tsInterfUses", u"Interface Uses", "meInterfUses", "INTERFUSES", false, DB::Firebird},
    {"tsModels", "pcModelTexts", "tsInterfConsts", u"Interface Consts", "meInterfConsts", "INTERFCONSTS", false,
     DB::Firebird},
    {"tsModels", "pcModelTexts", "tsResStrings", u"ResourceStrings", "meResStrings", "RESSTRINGS", false,
     DB::Firebird},
    {"tsModels", "pcModelTexts", "tsImplemUses", u"Implementation Uses", "meImplemUses", "IMPLEMUSES", false,
     DB::Firebird},
    {"tsTriggers", "pcTriggers", "tsIB", u"Corpo del Trigger Firebird", "meTrgIB", "TRGIB", true, DB::Firebird},
    {"tsTriggers", "pcTriggers", "tsMSSQL", u"Corpo del Trigger MS-SQL", "meTrgMSSQL", "TRGMSSQL", true, DB::MSSQL},
    {"tsTriggers", "pcTriggers", "tsOracle", u"Corpo del Trigger Oracle", "meTrgOracle", "TRGORACLE", true,
     DB::Oracle},
    {"tsTriggers", "pcTriggers", "tsDB2", u"Corpo del Trigger DB2", "meTrgDB2", "TRGDB2", true, DB::DB2},
    {"tsStoredProc", "pcStoredProc", "tsProcIB", u"Corpo della procedura Firebird", "meProcIB", "SPIB", true,
     DB::Firebird},
    {"tsStoredProc", "pcStoredProc", "tsProcMSSQL", u"Corpo della procedura MS-SQL", "meProcMSSQL", "SPMSSQL", true,
     DB::MSSQL},
    {"tsStoredProc", "pcStoredProc", "tsProcORACLE", u"Corpo della procedura Oracle", "meProcOracle", "SPORACLE",
     true, DB::Oracle},
    {"tsStoredProc", "pcStoredProc", "tsProcDB2", u"Corpo della procedura DB2", "meProcDB2", "SPDB2", true, DB::DB2},
    {"tsViews", "pcViews", "tsViewIB", u"Corpo della Vista Firebird", "meViewIB", "VIIB", true, DB::Firebird},
    {"tsViews", "pcViews", "tsViewMSSQL", u"Corpo della vista MS-SQL", "meViewMSSQL", "VIMSSQL", true, DB::MSSQL},
    {"tsViews", "pcViews", "tsViewORACLE", u"Corpo della vista Oracle", "meViewOracle", "VIORACLE", true, DB::Oracle},
    {"tsViews", "pcViews", "tsViewDB2", u"Corpo della Vista DB2", "meViewDB2", "VIDB2", true, DB::DB2},
    {"tsScripts", "pcScripts", "tsScriptIB", u"Corpo dello script Firebird", "meScriptIB", "ScIB", true,
     DB::Firebird},
    {"tsScripts", "pcScripts", "tsScriptMsSql", u"Corpo dello script MS-SQL", "meScriptMsSql", "ScMsSql", true,
     DB::MSSQL},
    {"tsScripts", "pcScripts", "tsScriptOracle", u"Corpo dello script Oracle", "meScriptOracle", "ScOracle", true,
     DB::Oracle},
    {"tsScripts", "pcScripts", "tsScriptDB2", u"Corpo dello script DB2", "meScriptDB2", "ScDb2", true, DB::DB2},
}};

// Creates a control whose lifetime belongs to the owner while its place on screen belongs to the
// parent. The name is what later FindComponent calls on the same owner rely on, so it must not be
// used twice under one owner.
template <typename T>
T *MakeNamed(TComponentCore *owner, QWidget *parent, const QString &name)
{
    auto *control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

TTabSheet *FindSheet(TComponentCore *owner, const char *name)
{
    return NamedComponent<TTabSheet>(owner, QLatin1String(name));
}

// Joins the sheet to its page control last, when its name and caption are already set. Sheets are
// added in call order, which is the row order of the tables.
TTabSheet *MakePage(TComponentCore *owner, TPageControl *pageControl, const QString &name, const QString &caption)
{
    auto *page = new TTabSheet(owner);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetPageControl(pageControl);
    return page;
}

// Keeps the grid of a page at half the page's height less 2 pixels as the page resizes.
class TGridHalfHeight : public QObject
{
public:
    // The page is the QObject parent, so the filter is deleted along with the page it watches and
    // nobody else has to free it.
    TGridHalfHeight(TTabSheet *page, TZBXDbGrid *grid) : QObject(page), m_grid(grid) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The page already has its new size when the resize event arrives. A height of 401 gives
        // 401 / 2 - 2 = 198; for a page 3 pixels high the result would be -1, which max turns into
        // 0.
        if (event->type() == QEvent::Resize)
            m_grid->SetHeight(std::max(0, static_cast<QWidget *>(watched)->height() / 2 - 2));
        // Returning false passes the event on, so the page still does its own resizing; true would
        // swallow it and leave the aligned controls where they were.
        return false;
    }

private:
    // Not owned; the grid has to exist for as long as the page can receive resize events.
    TZBXDbGrid *m_grid;
};

// The grid fills the upper half of the page; the edit area below it takes the rest.
QWidget *BuildGridAndEditArea(TComponentCore *owner, TTabSheet *page, const TParvixPageDef &def)
{
    // Drops the "ts" prefix: "tsModels" becomes "Models", giving "spModels" and "sbModels".
    // InnerPageControl rebuilds the "sb" name in the same way to find the scroll box, so the two
    // must change together.
    const QString base = QLatin1String(def.Name).mid(2);
    auto *grid = MakeNamed<TZBXDbGrid>(owner, page, QLatin1String(def.GridName));
    grid->SetAlign(alTop);
    // A starting height only; the filter installed next replaces it at the page's first resize.
    grid->SetHeight(200);
    page->installEventFilter(new TGridHalfHeight(page, grid));
    auto *splitter = MakeNamed<TZBXSplitter>(owner, page, QStringLiteral("sp") + base);
    splitter->SetAlign(alTop);
    // A splitter is made upright (3 by 100): lying across the page it kept its 100 pixels,
    // a blank band between the grid and the edits.
    splitter->SetHeight(4);
    auto *area = MakeNamed<TZBXScrollBox>(owner, page, QStringLiteral("sb") + base);
    area->SetAlign(alClient);
    return area;
}

// Where the next control of an edit area goes: one column, top to bottom.
struct TFlow
{
    int Left = 8;
    int Top = 8;
};

constexpr int EditWidth = 320;
// Vertical room left above a control that carries a bound label, so that the label does not
// overlap the control before it.
constexpr int LabelRoom = 16;

// Gives the height BuildControls reserves and sets for a control, without label or gap. A new kind
// taller than a one-line edit needs its own case, or it gets 21 pixels.
int HeightOf(TParvixControlKind kind, const TParvixControlDef &def)
{
    switch (kind) {
    case CK::Memo: return 60;
    case CK::ListBox: return 60;
    case CK::CheckBox: return 17;
    case CK::Image: return 16;
    case CK::Button: return 25;
    case CK::RadioGroup: {
        // Rows are rounded up for the three columns set in MakeKind; changing the column count
        // there means changing the division here. Six choices have five bars, so (6 + 2) / 3 = 2
        // rows and 64 pixels; two or three choices give one row and 44.
        const int items = int(QString::fromUtf16(def.Items).count(QLatin1Char('|'))) + 1;
        return 24 + 20 * ((items + 2) / 3);
    }
    default: return 21;
    }
}

// Turns a table row's kind into a control and sets what depends on the kind alone. Name, parent,
// caption, field and bounds are left to BuildControls and its helpers. There is no default case,
// which lets the compiler warn when a new kind is not handled.
TControl *MakeKind(TComponentCore *owner, const TParvixControlDef &def)
{
    switch (def.Kind) {
    case CK::Edit: return new TZBXDBEdit(owner);
    case CK::Memo: return new TZBXDBMemo(owner);
    case CK::CheckBox: {
        auto *box = new TZBXDBCheckBox(owner);
        // Check box fields hold the letters T and F rather than a boolean, so both values have to
        // be given for the box to read and write them.
        box->SetValueChecked(QStringLiteral("T"));
        box->SetValueUnchecked(QStringLiteral("F"));
        return box;
    }
    case CK::RadioGroup: {
        auto *group = new TZBXDBRadioGroup(owner);
        group->SetColumns(3);
        // Items and Values are filled from two separate strings and matched by index, so both need
        // the same number of parts: "Mappa|Elenco" with "M|E" pairs Mappa with M.
        for (const QString &item : QString::fromUtf16(def.Items).split(QLatin1Char('|')))
            group->Items().Add(item);
        for (const QString &value : QString::fromLatin1(def.Values).split(QLatin1Char('|')))
            group->Values().Add(value);
        return group;
    }
    case CK::Lookup: {
        auto *lookup = new TZBXDBLookupComboBox(owner);
        // The field is matched on Self while the list shows Description, so the user sees a
        // readable text and the record keeps the reference.
        lookup->SetKeyField(QStringLiteral("Self"));
        lookup->SetListField(QStringLiteral("Description"));
        lookup->SetDropDownRows(15);
        return lookup;
    }
    case CK::ComboBox: return new TZBXDBComboBox(owner);
    case CK::Image: return new TImage(owner);
    case CK::ListBox: return new TZBXListBox(owner);
    case CK::Button: return new TZBXButton(owner);
    case CK::Explorer: {
        auto *explorer = new TZBVorantExplorer(owner);
        explorer->SetLayout(loTreeOnly);
        explorer->SetReadOnly(true);
        return explorer;
    }
    case CK::CurrencyEdit: return new TZBXDBCurrencyEdit(owner);
    case CK::ButtonEdit: return new TZBXDBButtonEdit(owner);
    }
    // Reached only for a kind outside the enumeration; BuildControls skips the row when it gets
    // null.
    return nullptr;
}

// The explorer stands beside the edits under its title.
void PlaceExplorer(TComponentCore *owner, QWidget *area, TControl *explorer, const TParvixControlDef &def)
{
    // The edits run from 8 to 328, so a panel starting at 344 leaves a gap of 16 pixels. The panel
    // holds the title at the top and the explorer in the remaining space. As the explorer never
    // passes through Describe, the field and flags of its row have no effect.
    auto *panel = MakeNamed<TZBXPanel>(owner, area, QStringLiteral("pa") + QLatin1String(def.Name));
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(EditWidth + 24, 8, EditWidth, 320);
    auto *title = MakeNamed<TZBXTitle>(owner, panel, QStringLiteral("ti") + QLatin1String(def.Name));
    title->SetAlign(alTop);
    title->SetHeight(20);
    title->SetCaption(QString::fromUtf16(def.Caption));
    explorer->SetParent(panel);
    explorer->SetAlign(alClient);
}

// Applies the caption, field, action and flags of a row to a new control. The kind of control is
// found by casting to the label and field link interfaces, so a new data control that implements
// them needs no change here. The language and key flags are handled in BuildControls.
void Describe(TControl *control, TComponentCore *owner, const TParvixControlDef &def)
{
    const QString caption = def.Caption ? QString::fromUtf16(def.Caption) : QString();
    // The caption goes to the bound label if there is one, otherwise to the control itself. A
    // missing caption clears a label but leaves other controls untouched, which suits the buttons
    // that are described by their action.
    if (auto *labelled = dynamic_cast<TZBXBoundLabelOwner *>(control))
        labelled->SetBoundCaption(caption);
    else if (!caption.isEmpty())
        control->SetCaption(caption);
    if (auto *linked = dynamic_cast<TFieldLinkOwner *>(control); linked && def.Field)
        linked->SetDataField(QLatin1String(def.Field));
    if (def.Kind == CK::Button && def.Items) {
        // The action is looked up by name among the owner's components, so it must exist before
        // the pages are built. If it is not found the button is given no action and nothing
        // reports it.
        TComponentCore *action = owner->FindComponent(QString::fromUtf16(def.Items));
        control->SetAction(action ? qobject_cast<TBasicAction *>(action->ComponentObject()) : nullptr);
    }
    if (def.Flags & pcfDisabled)
        control->SetEnabled(false);
    if (def.Flags & pcfHidden)
        control->SetVisible(false);
    if (def.Flags & pcfFixedFont)
        control->Font().SetName(QStringLiteral("Consolas"));
}

// Returns the side panel for a page's second language controls, creating it at the first such row:
// "tsFields" gives "paLanguageFields". Pages without such rows never get one.
QWidget *SecondLanguagePanel(TComponentCore *owner, QWidget *area, const TParvixPageDef &page, TFlow &panelFlow)
{
    const QString name = QStringLiteral("paLanguage") + QLatin1String(page.Name).mid(2);
    if (TComponentCore *existing = owner->FindComponent(name))
        return qobject_cast<QWidget *>(existing->ComponentObject());
    auto *panel = MakeNamed<TZBXPanel>(owner, area, name);
    panel->SetBevelOuter(bvNone);
    // The height is fixed. On the fields page three labelled edits take 16 + 21 + 6 = 43 pixels
    // each and the image 16, ending at 8 + 129 + 16 = 153 of the 200; further rows may need a
    // taller panel, since what lies beyond its edge is cut off.
    panel->SetBounds(EditWidth + 24, 8, EditWidth + 16, 200);
    panelFlow = TFlow{};
    return panel;
}

// Lays out one page with two independent cursors, one for the main column and one for the language
// panel, so a row on the panel leaves no hole in the column.
void BuildControls(TComponentCore *owner, QWidget *area, const TParvixPageDef &page, QObject *keyFilter)
{
    TFlow flow;
    TFlow panelFlow;
    for (const TParvixControlDef &def : page.Controls) {
        TControl *control = MakeKind(owner, def);
        if (!control)
            continue;
        control->SetName(QLatin1String(def.Name));
        if (def.Kind == CK::Explorer) {
            PlaceExplorer(owner, area, control, def);
            continue;
        }
        Describe(control, owner, def);
        const bool onPanel = def.Flags & pcfSecondLanguage;
        QWidget *parent = onPanel ? SecondLanguagePanel(owner, area, page, panelFlow) : area;
        // A reference, not a copy: the additions to Top below must reach the chosen cursor, or all
        // controls would land on the same spot.
        TFlow &at = onPanel ? panelFlow : flow;
        // The label's room is added before placing the control. The first labelled edit stands at
        // 8 + 16 = 24; with its 21 pixels and the gap of 6 the cursor moves to 51, and the next
        // labelled edit stands at 67.
        if (dynamic_cast<TZBXBoundLabelOwner *>(control))
            at.Top += LabelRoom;
        control->SetParent(parent);
        const int width = def.Kind == CK::Image ? 24 : def.Kind == CK::Button ? 90 : EditWidth;
        const int height = HeightOf(def.Kind, def);
        control->SetBounds(at.Left, at.Top, width, height);
        at.Top += height + 6;
        // These flags include the two that ApplyStorageCase looks for, so a control given the case
        // property also has the filter. Keep both tests in step when adding a key flag.
        if (def.Flags & (pcfNameKeys | pcfUpperCase | pcfStorageCase))
            control->Widget()->installEventFilter(keyFilter);
    }
}

// The lowest edge of the controls placed on the area so far.
int ContentBottom(const QWidget *area)
{
    int bottom = 0;
    for (const QObject *child : area->children()) {
        // QRect::bottom() is the last row inside the rectangle, hence the 1: the explorer's panel,
        // at 8 and 320 high, has its bottom at 327 and its edge at 328. Only direct children
        // count, hidden ones included, and an area without widgets gives 0.
        if (const auto *widget = qobject_cast<const QWidget *>(child))
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
    }
    return bottom;
}

// The texts' pages stand below the edits in the same scrolling area: aligned to the
// area's bottom they covered the edits whenever the window was too low for both.
TZBXPageControl *InnerPageControl(TComponentCore *owner, const TParvixBodyPageDef &def)
{
    // The name decides between reuse and creation: of the four "pcTriggers" rows the first builds
    // the control and the other three get that same one back.
    const QString name = QLatin1String(def.PageControl);
    if (TComponentCore *existing = owner->FindComponent(name))
        return qobject_cast<TZBXPageControl *>(existing->ComponentObject());
    TTabSheet *page = FindSheet(owner, def.OwnerPage);
    auto *area = owner->FindComponent(QStringLiteral("sb") + QLatin1String(def.OwnerPage).mid(2));
    auto *scrollBox = area ? qobject_cast<TZBXScrollBox *>(area->ComponentObject()) : nullptr;
    auto *pageControl = MakeNamed<TZBXPageControl>(owner, scrollBox ? static_cast<QWidget *>(scrollBox) : page, name);
    // Without a scroll box the page control sits directly on the sheet, where a fixed position
    // would not follow the window, so it is aligned to the bottom instead.
    if (!scrollBox) {
        pageControl->SetAlign(alBottom);
        pageControl->SetHeight(220);
        return pageControl;
    }
    // The position is measured once and not updated later, so the edits of the page must already
    // be in place.
    const int top = ContentBottom(scrollBox->ClientArea()) + 8;
    // A width of 2 * 320 + 16 = 656 from 8 ends at 664, level with the right edge of the
    // explorer's panel at 344 + 320.
    pageControl->SetBounds(8, top, 2 * EditWidth + 16, 220);
    return pageControl;
}

// Adds a sheet with one memo filling it for each row. Only the field name is bound here. The
// per-database texts are SQL bodies and get a fixed-width font, while the module texts keep the
// default one.
void BuildBodyPages(TComponentCore *owner)
{
    for (const TParvixBodyPageDef &def : BodyPageTable) {
        TZBXPageControl *pageControl = InnerPageControl(owner, def);
        TTabSheet *page = MakePage(owner, pageControl, QLatin1String(def.Name), QString::fromUtf16(def.Caption));
        auto *memo = MakeNamed<TZBXDBMemo>(owner, page, QLatin1String(def.MemoName));
        memo->SetAlign(alClient);
        memo->SetDataField(QLatin1String(def.Field));
        if (def.PerDatabase)
            memo->Font().SetName(QStringLiteral("Consolas"));
    }
}

} // namespace

// The span points at constant data that lasts as long as the program, so callers may keep it and
// must not free anything.
std::span<const TParvixPageDef> ParvixPageTable()
{
    return PageTable;
}

std::span<const TParvixBodyPageDef> ParvixBodyPageTable()
{
    return BodyPageTable;
}

// The result points into the constant table: it stays valid, and the caller does not own it.
const TParvixPageDef *FindParvixPage(const QString &name)
{
    return FindDefinition(std::span<const TParvixPageDef>(PageTable), name);
}

// Builds everything under the owner and is meant to run once: it creates the sheets without
// looking for existing ones, so a second call would duplicate them. One key filter serves the
// controls of all pages.
void BuildParvixPages(TComponentCore *owner, TZBXPageControl *pcMain)
{
    auto *keyFilter = new TNameKeyFilter(pcMain);
    for (const TParvixPageDef &def : PageTable) {
        TTabSheet *page = MakePage(owner, pcMain, QLatin1String(def.Name), QString::fromUtf16(def.Caption));
        QWidget *area = BuildGridAndEditArea(owner, page, def);
        BuildControls(owner, area, def, keyFilter);
    }
    // Has to follow the loop, because InnerPageControl looks up the sheets and scroll boxes by
    // name and measures the edits already placed on them.
    BuildBodyPages(owner);
}

// Searches page by page and returns the first match, so a control name must be unique across
// pages, not just within one. Grids and the memos of the body pages are not in these lists and
// give null.
const TParvixControlDef *FindParvixControl(const QString &name)
{
    for (const TParvixPageDef &page : PageTable) {
        if (const TParvixControlDef *def = FindDefinition(page.Controls, name))
            return def;
    }
    return nullptr;
}

// Call it after the pages are built, and again whenever the storage case changes: it sets the
// property afresh each time, both on and off. Controls that do not exist under the owner are
// passed over.
void ApplyStorageCase(TComponentCore *owner, bool storageUpperCase)
{
    for (const TParvixPageDef &page : PageTable) {
        for (const TParvixControlDef &def : page.Controls) {
            if (!(def.Flags & (pcfStorageCase | pcfUpperCase)))
                continue;
            TComponentCore *component = owner->FindComponent(QLatin1String(def.Name));
            if (!component)
                continue;
            // With false, deTabPhName is set to false while deTrgPosition stays true; with true,
            // both are true.
            const bool upper = (def.Flags & pcfUpperCase) || storageUpperCase;
            component->ComponentObject()->setProperty(UpperCaseProperty, upper);
        }
    }
}

// Hides the tab without removing the sheet. The page index can be used on the tab bar because a
// hidden tab keeps its index, so later tabs do not shift. A widget that is not a sheet, or a sheet
// without a page control, is ignored.
void SetTabVisible(QWidget *page, bool visible)
{
    auto *sheet = qobject_cast<TTabSheet *>(page);
    if (!sheet || !sheet->PageControl())
        return;
    sheet->PageControl()->TabBar()->setTabVisible(sheet->PageIndex(), visible);
}

// Tells whether the tab is shown, not whether the page is the current one. Null, other widgets and
// sheets without a page control give false, the same answer as a hidden tab.
bool TabVisible(QWidget *page)
{
    auto *sheet = qobject_cast<TTabSheet *>(page);
    return sheet && sheet->PageControl() && sheet->PageControl()->TabBar()->isTabVisible(sheet->PageIndex());
}
