/*
 * Runs a window that lists the connections of an ini file, opens the chosen database and offers
 * commands on its structure. Tables of definitions drive the construction: the actions are made
 * first, and menus, buttons, the update pass and the option boxes then work by component name. The
 * data module holds the connection and the data sets, which reach the grids through data sources.
 * OpenDBExecute and CloseDBExecute both end in ApplyConnectedState, which attaches or removes the
 * structure page, while OperationArgs gathers the option boxes into one set of arguments.
 */
#include "FDBStructureEnt.h"

#include "ActnList.h"
#include "ClassRegistry.h"
#include "DHVWorkbench.h"
#include "DataSource.h"
#include "FDConnectionDefs.h"
#include "FLogin.h"
#include "FileDialogs.h"
#include "IniFiles.h"
#include "PageControl.h"
#include "PlacedControl.h"
#include "PvxGlobalMessages.h"
#include "SVGIconImageList.h"
#include "ShortCuts.h"
#include "StdActns.h"
#include "StringList.h"
#include "TDictModule.h"
#include "TDictTable.h"
#include "ToolBars.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBXActnList.h"
#include "ZBXComCtrls.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXGrids.h"
#include "VorantXML.h"
#include "ZBXMenus.h"


namespace {

const QString ConnectionFileName = QStringLiteral("FDconnections.ini");

QString Text(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// A new TDBActionKind needs a case here: BuildCommands uses the result at once, without testing
// for null.
TCustomAction *MakeAction(TDBActionKind kind, TComponentCore *owner)
{
    switch (kind) {
    case TDBActionKind::Action: return new TZBAction(owner);
    case TDBActionKind::WindowClose: return new TWindowClose(owner);
    case TDBActionKind::DataSetSearch: return new TZBDataSetSearch(owner);
    }
    return nullptr;
}

TTabSheet *MakePage(TComponentCore *owner, TPageControl *pages, const char *name, const QString &caption)
{
    auto *page = new TTabSheet(owner);
    page->SetName(QLatin1String(name));
    page->SetPageControl(pages);
    page->SetCaption(caption);
    return page;
}

TZBXDbGrid *MakeGrid(TComponentCore *owner, QWidget *parent, const char *name, TDataSource *source, TAlign align)
{
    auto *grid = PlaceAlignedControl<TZBXDbGrid>(owner, parent, name, align);
    grid->SetDataSource(source);
    grid->SetReadOnly(true);
    return grid;
}

// The source is named before it is inserted, so it enters its owner under its final name.
TDataSource *MakeSource(TComponentCore *owner, const char *name)
{
    auto *source = new TDataSource(nullptr);
    source->SetName(QLatin1String(name));
    owner->InsertComponent(source);
    return source;
}

// A parameter line's name and value.
void SplitParameter(const QString &line, QString &name, QString &value)
{
    // Only the first "=" divides: "Params=a=b" gives "Params" and "a=b", and a line without one is
    // all name with an empty value.
    const qsizetype at = line.indexOf(QLatin1Char('='));
    name = at < 0 ? line : line.left(at);
    value = at < 0 ? QString() : line.mid(at + 1);
}

} // namespace

// ---- Construction

TfmDBStructureEnt::TfmDBStructureEnt(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetCaption(QStringLiteral("Gestione Database"));
    SetClientWidth(1066);
    SetClientHeight(734);
    SetPosition(poMainFormCenter);
    SetKeyPreview(true);
    FConnectionIniFileName = ConnectionFileName;
    // The order of these steps matters. BuildFrame looks up the actions that BuildCommands makes,
    // and BindDataModule joins the module created here to the data sources that BuildFrame makes
    // on the way through BuildPages.
    CreateDataModule();
    BuildCommands();
    BuildFrame();
    BuildDialogs();
    BindDataModule();
    InstallCommands();
    OnShow = [this](QObject *sender) { FormShow(sender); };
    OnClose = [this](QObject *sender, TCloseAction &action) { FormClose(sender, action); };
    OnKeyPress = [this](QObject *sender, QChar &key) { FormKeyPress(sender, key); };
    ReadState(QStringLiteral("fmDBStructureEnt"));
}

TfmDBStructureEnt::~TfmDBStructureEnt()
{
    // The pages leave their controls while the window goes: nothing may react to that.
    pcDettagli->OnChange = {};
    pcDatabase->OnChange = {};
    if (dmHVDbManager) {
        // The callback captures this window and works on its grids, so it is dropped before Close,
        // which might otherwise call back into a window being destroyed.
        dmHVDbManager->OnCallBackEvent = {};
        dmHVDbManager->SQLMetaData->Close();
    }
}

void TfmDBStructureEnt::CreateDataModule()
{
    QObject *module = ConstructClass(GetDBManagerClass(), TInstanceArg(this));
    dmHVDbManager = qobject_cast<TdmHVDBManagerFireDAC *>(module);
    // The cast gives null both for no object and for an object of another class. Deleting null
    // does nothing, so one path serves both cases.
    if (!dmHVDbManager) {
        delete module;
        throw EInvalidOperation(QStringLiteral("No database structure module is registered"));
    }
    dmHVDbManager->OnCallBackEvent = [this](int value) { GridLayoutCallBack(value); };
}

void TfmDBStructureEnt::BuildCommands()
{
    ilActions = new TSVGIconImageList(this);
    ilActions->SetName(QStringLiteral("ilActions"));
    // Without the global settings the icons are 24 pixels and keep their own colours.
    ilActions->SetSize(PvxGlobalsAvailable() && PvxGlobals().LargeIcon ? 32 : 24);
    if (PvxGlobalsAvailable() && !PvxGlobals().ColorIcon)
        ilActions->SetFixedColor(clBtnText);
    alDBStructure = new TZBXActionList(this);
    alDBStructure->SetName(QStringLiteral("alDBStructure"));
    alDBStructure->SetImages(ilActions);
    for (const TDBActionDef &def : DBActionTable()) {
        const QString image = QLatin1String(def.ImageName);
        // Actions that share a picture share one list entry: the second finds the index of the
        // first and adds nothing.
        if (!image.isEmpty() && ilActions->IndexOf(image) < 0)
            ilActions->Add(image, IconSetSvg(image));
        TCustomAction *action = MakeAction(def.Kind, this);
        action->SetName(QLatin1String(def.Name));
        action->SetCaption(Text(def.Caption));
        action->SetHint(Text(def.Hint));
        action->SetCategory(QLatin1String(def.Category));
        action->SetShortCut(TextToShortCut(QLatin1String(def.ShortCut)));
        action->SetImageName(image);
        if (!image.isEmpty())
            action->SetImageIndex(ilActions->IndexOf(image));
        // Action() searches this list, so an action can be found by name only from here on.
        action->SetActionList(alDBStructure);
    }
}

void TfmDBStructureEnt::BuildFrame()
{
    mmDBStructure = new TZBXMainMenu(this);
    mmDBStructure->SetName(QStringLiteral("mmDBStructure"));
    mmDBStructure->SetImages(ilActions);
    const auto addMenu = [this](const char *name, const QString &caption, std::span<const char *const> entries) {
        auto *menu = new TZBXMenuItem(this);
        menu->SetName(QLatin1String(name));
        menu->SetCaption(caption);
        mmDBStructure->Items()->Add(menu);
        int separators = 0;
        for (const char *entry : entries) {
            auto *item = new TZBXMenuItem(this);
            if (QLatin1String(entry) == QLatin1String("-")) {
                // The counter keeps the component names distinct: the second separator of
                // miDatabase is named "miDatabaseN2".
                item->SetName(QStringLiteral("%1N%2").arg(QLatin1String(name)).arg(++separators));
                item->SetCaption(QStringLiteral("-"));
            } else {
                item->SetName(QStringLiteral("mi") + QLatin1String(entry));
                // A menu entry has to equal, letter for letter, the Name of a row in
                // DBActionTable; Action gives null for anything else. The tool bar entries below
                // follow the same rule.
                item->SetAction(Action(QLatin1String(entry)));
            }
            menu->Add(item);
        }
    };
    addMenu("miDatabase", QStringLiteral("Database"), DBDatabaseMenuTable());
    addMenu("miStrutture", QStringLiteral("Strutture dati"), DBStructureMenuTable());
    mmDBStructure->PlaceOn(this);

    tbDBStructure = new TToolBar(this);
    tbDBStructure->SetName(QStringLiteral("tbDBStructure"));
    tbDBStructure->SetParent(this);
    tbDBStructure->SetAlign(alTop);
    tbDBStructure->SetImages(ilActions);
    // Icons of 24 pixels give a bar of 32, icons of 32 a bar of 40.
    tbDBStructure->SetHeight(ilActions->Size() + 8);
    int separators = 0;
    for (const char *entry : DBToolBarTable()) {
        auto *button = new TToolButton(this);
        if (QLatin1String(entry) == QLatin1String("|")) {
            button->SetName(QStringLiteral("tbSeparator%1").arg(++separators));
            button->SetStyle(tbsSeparator);
            button->SetParent(tbDBStructure);
            continue;
        }
        button->SetName(QStringLiteral("tb") + QLatin1String(entry));
        button->SetParent(tbDBStructure);
        button->SetAction(Action(QLatin1String(entry)));
    }
    pmDBStructure = new TZBXPopupMenu(this);
    pmDBStructure->SetName(QStringLiteral("pmDBStructure"));
    pmDBStructure->OnPopup = [this](QObject *) {
        // The menu is rebuilt from the tool bar at each opening. Without the clearing, the buttons
        // would be added again every time.
        pmDBStructure->Items()->Clear();
        pmDBStructure->AddToolBarButtons(tbDBStructure);
    };
    // The controls pass their context-menu requests up to the window.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The request arrives in the window's own coordinates, while the menu opens at a screen
        // position.
        const QPoint global = mapToGlobal(at);
        pmDBStructure->Popup(global.x(), global.y());
    });
    // The page control fills what remains, so it is built after the bottom options and the
    // left-hand list have taken their edges.
    BuildOptions();
    BuildConnectionList();
    BuildPages();
}

void TfmDBStructureEnt::BuildConnectionList()
{
    paLeft = PlaceAlignedControl<TZBXPanel>(this, this, "paLeft", alLeft);
    paLeft->SetWidth(200);
    paLeft->SetBevelOuter(bvNone);
    paLeft->SetCaption(QString());
    ttDatabase = PlaceAlignedControl<TZBXTitle>(this, paLeft, "ttDatabase", alTop);
    ttDatabase->SetHeight(24);
    ttDatabase->SetCaption(QStringLiteral("Elenco database"));
    lbAlias = PlaceAlignedControl<TZBXListBox>(this, paLeft, "lbAlias", alClient);
    lbAlias->OnClick = [this](QObject *sender) { lbAliasClick(sender); };
    // A double click takes the same path as the OpenDB command. ApplyConnectedState disables the
    // list while connected, so it is meant for the closed state only.
    lbAlias->OnDblClick = [this](QObject *) { ActionExecute(QStringLiteral("OpenDB")); };
}

void TfmDBStructureEnt::BuildPages()
{
    // The sources come first because MakeGrid takes them; they stay without a data set until
    // BindDataModule.
    dsTabelle = MakeSource(this, "dsTabelle");
    dsColonne = MakeSource(this, "dsColonne");
    dsIndici = MakeSource(this, "dsIndici");
    dsIndiciCampi = MakeSource(this, "dsIndiciCampi");
    dsDati = MakeSource(this, "dsDati");
    pcDatabase = PlaceAlignedControl<TZBXPageControl>(this, this, "pcDatabase", alClient);
    tsRiepilogo = MakePage(this, pcDatabase, "tsRiepilogo", QStringLiteral("Riepilogo"));
    sgRiepilogo = PlaceAlignedControl<TZBXStringGrid>(this, tsRiepilogo, "sgRiepilogo", alClient);
    sgRiepilogo->SetColCount(2);
    sgRiepilogo->setColumnWidth(0, 250);
    sgRiepilogo->setColumnWidth(1, 250);
    sgRiepilogo->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgRiepilogo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tsStrutture = MakePage(this, pcDatabase, "tsStrutture", QStringLiteral("Strutture dati"));
    BuildStructurePage();
    pcDatabase->SetActivePage(tsRiepilogo);
}

void TfmDBStructureEnt::BuildStructurePage()
{
    dgTabelle = MakeGrid(this, tsStrutture, "dgTabelle", dsTabelle, alTop);
    dgTabelle->SetHeight(300);
    // The flags are added to the grid's existing options, so its defaults stay in force.
    dgTabelle->SetOptions(dgTabelle->Options() | dgMultiSelect | dgRowSelect);
    dgTabelle->SetIncrementalSearch(true);
    dgTabelle->SetShowSortOrder(true);
    pcDettagli = PlaceAlignedControl<TZBXPageControl>(this, tsStrutture, "pcDettagli", alClient);
    tsColonne = MakePage(this, pcDettagli, "tsColonne", QStringLiteral("Colonne"));
    tsIndici = MakePage(this, pcDettagli, "tsIndici", QStringLiteral("Indici"));
    tsDati = MakePage(this, pcDettagli, "tsDati", QStringLiteral("Dati"));
    dgColonne = MakeGrid(this, tsColonne, "dgColonne", dsColonne, alClient);
    dgIndici = MakeGrid(this, tsIndici, "dgIndici", dsIndici, alTop);
    dgIndici->SetHeight(120);
    dgIndiciCampi = MakeGrid(this, tsIndici, "dgIndiciCampi", dsIndiciCampi, alClient);
    dgDati = MakeGrid(this, tsDati, "dgDati", dsDati, alClient);
    // The first page is chosen before OnChange is set, so building the window does not run
    // ShowCurrentTableData.
    pcDettagli->SetActivePage(tsColonne);
    pcDettagli->OnChange = [this](QObject *sender) { pcDettagliChange(sender); };
}

void TfmDBStructureEnt::BuildOptions()
{
    gbOpzioni = PlaceAlignedControl<TZBXGroupBox>(this, this, "gbOpzioni", alBottom);
    gbOpzioni->SetHeight(90);
    gbOpzioni->SetCaption(QStringLiteral("Opzioni di aggiornamento database"));
    // The boxes have no fields of their own; OptionBox finds them by these names. Its result is
    // used without a null test here, in OperationArgs and in FormShow, so a name changed in the
    // table must be changed there as well.
    for (const TDBOptionBoxDef &def : DBOptionBoxTable()) {
        auto *box = PlaceControl<TZBXCheckBox>(this, gbOpzioni, def.Name, {def.Left, def.Top, def.Width, 17});
        box->SetCaption(Text(def.Caption));
        box->SetChecked(def.Checked);
        box->SetEnabled(def.Enabled);
    }
    lbFiltroAttivo = PlaceControl<TZBXLabel>(this, gbOpzioni, "lbFiltroAttivo", {740, 21, 300, 15});
    lbModulo = PlaceControl<TZBXLabel>(this, gbOpzioni, "lbModulo", {740, 41, 300, 15});
    for (TZBXLabel *label : {lbFiltroAttivo, lbModulo})
        label->SetCaption(QString());
    OptionBox(QStringLiteral("cbUsaFiltroAttivo"))->OnClick = [this](QObject *s) { cbUsaFiltroAttivoClick(s); };
    OptionBox(QStringLiteral("cbUsaFiltroModuli"))->OnClick = [this](QObject *s) { cbUsaFiltroModuliClick(s); };
}

void TfmDBStructureEnt::BuildDialogs()
{
    const QString filter = QStringLiteral("ClientDataSet XML (*.xml)|*.xml|ClientDataSet (*.cds)|*.cds");
    sdXML = new TSaveDialog(this);
    sdXML->SetName(QStringLiteral("sdXML"));
    sdXML->SetOptions(sdXML->Options() | ofOverwritePrompt);
    odXML = new TOpenDialog(this);
    odXML->SetName(QStringLiteral("odXML"));
    // The cast gives both elements one pointer type, which the braced list needs for the loop.
    for (TOpenDialog *dialog : {static_cast<TOpenDialog *>(sdXML), odXML}) {
        dialog->SetFilter(filter);
        dialog->SetDefaultExt(QStringLiteral("*.xml"));
    }
}

void TfmDBStructureEnt::BindDataModule()
{
    dsTabelle->SetDataSet(dmHVDbManager->tbTabelle);
    dsColonne->SetDataSet(dmHVDbManager->tbCampiTabella);
    dsIndici->SetDataSet(dmHVDbManager->tbIndiciTabella);
    dsIndiciCampi->SetDataSet(dmHVDbManager->tbIndiciTabellaCampi);
    dsDati->SetDataSet(dmHVDbManager->tbDati);
}

void TfmDBStructureEnt::InstallCommands()
{
    for (const TDBActionDef &def : DBActionTable()) {
        TCustomAction *action = Action(QLatin1String(def.Name));
        // The name is copied into the handler, which outlives this loop and finds its command in
        // ActionExecute by that name.
        const QString name = action->Name();
        // The other kinds, window closing and data set search, keep the behaviour of their own
        // classes.
        if (def.Kind == TDBActionKind::Action)
            action->OnExecute = [this, name](QObject *) { ActionExecute(name); };
        // One handler serves them all: whichever action asks for an update, ActionsUpdate
        // refreshes every action that has such a rule.
        if (def.Rule != TDBActionRule::Library && def.Rule != TDBActionRule::Always)
            action->OnUpdate = [this](QObject *) { ActionsUpdate(); };
    }
}

// ---- Lookups

TCustomAction *TfmDBStructureEnt::Action(const QString &Name) const
{
    for (int i = 0; i < alDBStructure->ActionCount(); ++i) {
        auto *action = qobject_cast<TCustomAction *>(alDBStructure->Actions(i));
        if (action && action->Name() == Name)
            return action;
    }
    return nullptr;
}

TZBXCheckBox *TfmDBStructureEnt::OptionBox(const QString &Name) const
{
    TComponentCore *found = FindComponent(Name);
    // Null comes back both for an unknown name and for a component that is not a check box.
    return found ? qobject_cast<TZBXCheckBox *>(found->ComponentObject()) : nullptr;
}

bool TfmDBStructureEnt::Connected() const
{
    return dmHVDbManager->SQLMetaData->Connected();
}

QString TfmDBStructureEnt::Alias() const
{
    // Having no selection gives an empty name, which ActionsUpdate reads as no connection chosen.
    const int index = lbAlias->ItemIndex();
    return index >= 0 && index < lbAlias->Items().Count() ? lbAlias->Items().Strings(index) : QString();
}

QString TfmDBStructureEnt::DataPumpPath() const
{
    return dmHVDbManager->DictionaryDir() + QStringLiteral("DataPump/");
}

// The page belongs to pcDatabase only while a database is open, so its owner tells which state the
// window currently shows.
bool TfmDBStructureEnt::StructurePageShown() const
{
    return tsStrutture->PageControl() == pcDatabase;
}

TDBOperationArgs TfmDBStructureEnt::OperationArgs() const
{
    const auto ticked = [this](const char *name) { return OptionBox(QLatin1String(name))->Checked(); };
    TDBOperationArgs args;
    args.VorantObjects = ticked("cbVO");
    args.MultiLanguage = ticked("cbMultiLanguage");
    args.BlobStreamingXML = ticked("cbBlobXml");
    args.UpdateViews = ticked("cbUpdateViews");
    args.UpdateTriggers = ticked("cbUpdateTriggers");
    args.UpdateStoredProcs = ticked("cbUpdateSP");
    args.UpdateRelations = ticked("cbUpdateRelations");
    args.UseAlterTable = ticked("cbUseAlterTable");
    args.ExecuteScripts = ticked("cbExecuteScripts");
    // The box is the inverse of the argument: ticking cbScript turns immediate execution off.
    args.ExecuteImmediate = !ticked("cbScript");
    // The filter's value is the label beside the box. A ticked box with an empty label therefore
    // gives the same argument as an unticked one.
    args.OnlyTable = ticked("cbUsaFiltroAttivo") ? lbFiltroAttivo->Caption() : QString();
    args.OnlyModule = ticked("cbUsaFiltroModuli") ? lbModulo->Caption() : QString();
    // This comes from the connection's ini section and is reset whenever ShowSummary runs.
    args.ActiveCompany = FActiveCompany;
    args.DataPumpPath = DataPumpPath();
    return args;
}

TDBObjectCounts TfmDBStructureEnt::ObjectCounts() const
{
    TDBObjectCounts counts;
    counts.Tables = dmHVDbManager->GetTablesCount();
    counts.Views = dmHVDbManager->GetViewsCount();
    counts.Procedures = dmHVDbManager->GetStoredProcCount();
    counts.Scripts = dmHVDbManager->GetScriptsCount();
    // The record count is asked only of an open table list; a closed one counts as 0.
    counts.TableListRecords = dmHVDbManager->tbTabelle->Active() ? dmHVDbManager->tbTabelle->RecordCount() : 0;
    return counts;
}

// ---- Showing and closing

void ShowDBStructureManager(bool VorantSupport, bool MultiLanguage)
{
    std::unique_ptr<TfmDBStructureEnt> window(CreateForm<TfmDBStructureEnt>(nullptr));
    // The caller's choices are set before the window shows. FormShow runs later and, where global
    // settings exist, overwrites each box whose table row has a SettingsKey.
    window->OptionBox(QStringLiteral("cbVO"))->SetChecked(VorantSupport);
    window->OptionBox(QStringLiteral("cbMultiLanguage"))->SetChecked(MultiLanguage);
    window->ShowModal();
}

void TfmDBStructureEnt::FormShow(QObject *)
{
    if (PvxGlobalsAvailable()) {
        for (const TDBOptionBoxDef &def : DBOptionBoxTable()) {
            // SettingsKey is a pointer to a member of the global settings. Boxes with a null key
            // keep the state they already have.
            if (def.SettingsKey)
                OptionBox(QLatin1String(def.Name))->SetChecked(PvxGlobals().*def.SettingsKey);
        }
    }
    // The data module must know the folder and file name first, because DBConnectionsExecute asks
    // it for the ini file to read.
    GiveDictionaryParams();
    DBConnectionsExecute(this);
    const bool moduleFilter = dmHVWorkbench && dmHVWorkbench->ModuleFilterEnabled();
    OptionBox(QStringLiteral("cbUsaFiltroModuli"))->SetChecked(moduleFilter);
    // Called directly so that lbModulo matches the box whether or not SetChecked raises a click.
    cbUsaFiltroModuliClick(this);
    const bool tableFilter = dmHVWorkbench && !dmHVWorkbench->TableFilter().isEmpty();
    OptionBox(QStringLiteral("cbUsaFiltroAttivo"))->SetChecked(tableFilter);
    // Set after the box, so that this text stands even if ticking it ran the click handler. On
    // opening, the label shows the workbench's table filter; a later click puts the current
    // table's TabPhName there.
    lbFiltroAttivo->SetCaption(tableFilter ? dmHVWorkbench->TableFilter() : QString());
    ApplyConnectedState();
}

void TfmDBStructureEnt::FormClose(QObject *, TCloseAction &)
{
    CloseDBExecute(this);
}

void TfmDBStructureEnt::FormKeyPress(QObject *, QChar &Key)
{
    // 27 is Escape. The key is cleared to mark it as handled before the window closes.
    if (Key == QChar(27)) {
        Key = QChar();
        Close();
    }
}

void TfmDBStructureEnt::cbUsaFiltroAttivoClick(QObject *)
{
    const bool ticked = OptionBox(QStringLiteral("cbUsaFiltroAttivo"))->Checked();
    // The label is emptied when the box is unticked, when there is no workbench module or when no
    // table is current.
    TDictTable *table = ticked && dmHVWorkbench ? dmHVWorkbench->CurrentTable() : nullptr;
    lbFiltroAttivo->SetCaption(table ? table->TabPhName() : QString());
}

void TfmDBStructureEnt::cbUsaFiltroModuliClick(QObject *)
{
    const bool ticked = OptionBox(QStringLiteral("cbUsaFiltroModuli"))->Checked();
    TDictModule *module = ticked && dmHVWorkbench ? dmHVWorkbench->CurrentModule() : nullptr;
    lbModulo->SetCaption(module ? module->ModName() : QString());
}

// ---- Connections

void TfmDBStructureEnt::GiveDictionaryParams()
{
    // Without the workbench module the data module's own dictionary folder is passed back to it,
    // and the connector is null.
    const QString folder = dmHVWorkbench ? dmHVWorkbench->DictionaryDir() : dmHVDbManager->DictionaryDir();
    QObject *connector = dmHVWorkbench ? static_cast<QObject *>(dmHVWorkbench->vcDictXML) : nullptr;
    dmHVDbManager->SetDictionaryParams(folder, FConnectionIniFileName, connector);
}

void TfmDBStructureEnt::DBConnectionsExecute(QObject *)
{
    // A new object reads the file afresh, so running the command again picks up connections
    // changed since.
    ConnIni = std::make_unique<TMemIniFile>(dmHVDbManager->ConnectionIniFileName());
    TStringList sections;
    ConnIni->ReadSections(sections);
    sections.SetSorted(true);
    lbAlias->Items().Assign(sections);
    // The summary is blanked first, so that an ini file without sections leaves no rows of an
    // earlier connection behind.
    sgRiepilogo->SetRowCount(1);
    sgRiepilogo->ClearRows(0);
    if (lbAlias->Items().Count() > 0) {
        lbAlias->SetItemIndex(0);
        // Called directly so that the summary fills without waiting for the user to click.
        lbAliasClick(lbAlias);
    }
}

void TfmDBStructureEnt::lbAliasClick(QObject *)
{
    ShowSummary(Alias());
}

void TfmDBStructureEnt::ShowSummary(const QString &Section)
{
    // Cleared first, so that a section without an ActiveCompany line does not inherit the value of
    // the one shown before.
    FActiveCompany.clear();
    TStringList params;
    if (ConnIni && !Section.isEmpty())
        ConnIni->ReadSectionValues(Section, params);
    // A stored password never stands on screen.
    TStringList shown;
    MaskPasswordLines(params, shown);
    // Row 0 holds the headings, so parameter i stands in row i + 1: five parameters need six rows.
    // An empty section name leaves the headings alone.
    sgRiepilogo->SetRowCount(shown.Count() + 1);
    sgRiepilogo->SetCells(0, 0, PvxGlobal::STR_PARAMETRO());
    sgRiepilogo->SetCells(1, 0, PvxGlobal::STR_VALORE());
    TZBXCheckBox *blobXml = OptionBox(QStringLiteral("cbBlobXml"));
    // The box starts unticked and only a line such as "BlobStreamFormat=sfXML" ticks it, in any
    // letter case; a section without that line leaves it off.
    blobXml->SetChecked(false);
    for (int i = 0; i < shown.Count(); ++i) {
        QString name;
        QString value;
        SplitParameter(shown.Strings(i), name, value);
        sgRiepilogo->SetCells(0, i + 1, name);
        sgRiepilogo->SetCells(1, i + 1, value);
        if (name.compare(QLatin1String("BlobStreamFormat"), Qt::CaseInsensitive) == 0)
            blobXml->SetChecked(value.compare(QLatin1String("sfXML"), Qt::CaseInsensitive) == 0);
        else if (name.compare(QLatin1String("ActiveCompany"), Qt::CaseInsensitive) == 0)
            FActiveCompany = value;
    }
}

void TfmDBStructureEnt::OpenDBExecute(QObject *)
{
    GiveDictionaryParams();
    bool blobStreamingXML = false;
    bool useAlterTable = false;
    // The two flags return what the connection uses and are then copied to their boxes. If OpenDB
    // throws, neither the boxes nor the pages change.
    dmHVDbManager->OpenDB(Alias(), blobStreamingXML, useAlterTable, FActiveCompany, LoginDialogEvent());
    OptionBox(QStringLiteral("cbBlobXml"))->SetChecked(blobStreamingXML);
    OptionBox(QStringLiteral("cbUseAlterTable"))->SetChecked(useAlterTable);
    ApplyConnectedState();
}

void TfmDBStructureEnt::CloseDBExecute(QObject *)
{
    dmHVDbManager->SQLMetaData->Close();
    ApplyConnectedState();
}

void TfmDBStructureEnt::ApplyConnectedState()
{
    const bool connected = Connected();
    // Locking the list keeps Alias() naming the connection that is open.
    lbAlias->SetEnabled(!connected);
    // The page is moved only when its place disagrees with the connection, so repeated calls are
    // harmless to the layout.
    if (connected && !StructurePageShown()) {
        tsStrutture->SetPageControl(pcDatabase);
    } else if (!connected && StructurePageShown()) {
        // The summary becomes the active page before the structure page is detached, so the
        // control never loses the page it is showing. The detached page keeps its grids for the
        // next opening and is hidden, since no page control governs it any more.
        pcDatabase->SetActivePage(tsRiepilogo);
        tsStrutture->SetPageControl(nullptr);
        tsStrutture->hide();
    }
    if (connected)
        pcDatabase->SetActivePage(tsStrutture);
}

void TfmDBStructureEnt::pcDettagliChange(QObject *)
{
    ShowCurrentTableData();
}

void TfmDBStructureEnt::ShowCurrentTableData()
{
    TDataSet *rows = dmHVDbManager->tbDati;
    const QString table = CurrentTableName();
    // Rows are kept open only while the data page is in front and a table is current; otherwise
    // the data set is closed and nothing is fetched.
    if (pcDettagli->ActivePage() != tsDati || table.isEmpty()) {
        rows->Close();
        return;
    }
    // The data module keeps the data table as open or closed as it was: the page opens it,
    // and the table list's moves then keep it on the current table.
    dmHVDbManager->SetDataTable(table);
    rows->Open();
}

void TfmDBStructureEnt::GridLayoutCallBack(int Value)
{
    static const QString TableFields = QStringLiteral("CATALOG_NAME;SCHEMA_NAME;TABLE_NAME");
    // The number says which grid to lay out: 0 tables, 1 columns, 2 indexes, 3 index fields. Other
    // values are ignored. The table grid's field list leaves out TABLE_NAME, which the three
    // detail grids include.
    switch (Value) {
    case 0: SetGridColumnsLayout(&dgTabelle->Columns(), 150, QStringLiteral("CATALOG_NAME;SCHEMA_NAME")); break;
    case 1: SetGridColumnsLayout(&dgColonne->Columns(), 100, TableFields); break;
    case 2: SetGridColumnsLayout(&dgIndici->Columns(), 150, TableFields); break;
    case 3: SetGridColumnsLayout(&dgIndiciCampi->Columns(), 150, TableFields); break;
    default: break;
    }
}

// ---- Commands

void TfmDBStructureEnt::ActionsUpdate()
{
    TDBActionState state;
    state.Connected = Connected();
    state.ConnectionSelected = !Alias().isEmpty();
    state.TablesOpen = dmHVDbManager->tbTabelle->Active();
    // A closed table list counts as empty, and the test order means IsEmpty is asked only of an
    // open one.
    state.TablesEmpty = !state.TablesOpen || dmHVDbManager->tbTabelle->IsEmpty();
    state.LogHasLines = dmHVDbManager->LogResult().Count() > 0;
    state.ScriptHasLines = dmHVDbManager->SQLScript().Count() > 0;
    for (const TDBActionDef &def : DBActionTable()) {
        // The condition must match the one in InstallCommands: actions left out there have no
        // update handler, and their enabled state is not touched here.
        if (def.Rule != TDBActionRule::Library && def.Rule != TDBActionRule::Always)
            Action(QLatin1String(def.Name))->SetEnabled(DBActionEnabled(def.Rule, state));
    }
}

void TfmDBStructureEnt::ActionExecute(const QString &Name)
{
    // The four table commands act on the structure page, so they run only while it is in front
    // with a connection open. Otherwise their names fall through to the last test, which asks
    // whether the name stands for a database operation; a name that matches nothing does nothing.
    const bool tablePage = Connected() && pcDatabase->ActivePage() == tsStrutture;
    if (Name == QLatin1String("DBConnections"))
        DBConnectionsExecute(this);
    else if (Name == QLatin1String("OpenDB"))
        OpenDBExecute(this);
    else if (Name == QLatin1String("CloseDB"))
        CloseDBExecute(this);
    else if (Name == QLatin1String("ViewLog"))
        ViewLogExecute(this);
    else if (Name == QLatin1String("ViewScript"))
        ViewScriptExecute(this);
    else if (Name == QLatin1String("ImportaTabelle"))
        ImportaTabelleExecute(this);
    else if (tablePage && Name == QLatin1String("acEmptyDB"))
        EmptyTable();
    else if (tablePage && Name == QLatin1String("actbDeleteTable"))
        DeleteTable();
    else if (tablePage && Name == QLatin1String("actnExportTable"))
        ExportTable();
    else if (tablePage && Name == QLatin1String("actnImportTable"))
        ImportTable();
    else if (TDBOperation operation; DatabaseOperationOfAction(Name, operation))
        RunOperation(operation);
}
