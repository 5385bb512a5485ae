/*
 * Drives a console window that opens a database connection from a definitions file, browses its
 * tables and runs typed SQL. A file's sections fill the alias list; connecting applies the chosen
 * definition, opens the table list, and from there each move to a table or index reloads the lists
 * that depend on it. Statements go from the editor to a runner, which calls back to detach or
 * attach the result set and move the gauge. Whether dsQuery has a data set is the shared sign that
 * results exist. One update rule derives commands and visible pages from the connection, editor,
 * transaction and pending edits.
 */
#include "FDbManagerFireDAC.h"

#include "ActnList.h"
#include "DHVDbManagerFireDAC.h"
#include "DZBXActionResourcesVCL.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "FDConnectionDefs.h"
#include "FDbManagerFireDACMessages.h"
#include "FileDialogs.h"
#include "Format.h"
#include "Fields.h"
#include "IniFiles.h"
#include "PageControl.h"
#include "PlacedControl.h"
#include "ShortCuts.h"
#include "SqlStatementRunner.h"
#include "StdActns.h"
#include "StringList.h"
#include "SynEdit.h"
#include "TextFiles.h"
#include "ToolBars.h"
#include "ZBDB.h"
#include "ZBExProgressBar.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBWin32.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXDBMemos.h"
#include "ZBXDBNavigator.h"
#include "ZBXExtCtrls.h"
#include "ZBXGrids.h"
#include "ZBXMenus.h"
#include "ZBXMessage.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

// Both the table list and the index list carry this column: the first names the table to show, the
// second the table an index belongs to.
const QString TableNameField = QStringLiteral("TABLE_NAME");
using namespace FDbManagerFireDACMessages;

QString AliasNotFound(const QString &alias, const QString &fileName)
{
    return Format(ALIAS_NON_TROVATO(), {alias, fileName});
}

QString DatabaseNotFound(const QString &alias, const QString &fileName)
{
    return QStringLiteral("Database della connessione %1 non trovato: %2").arg(alias, fileName);
}

// An empty name leaves the list closed rather than opening it without a filter, so an empty table
// list shows no columns or indexes. The list is closed before its object name changes.
void OpenListOfObject(TZBFDMetadata &list, const QString &objectName)
{
    list.Close();
    if (objectName.isEmpty())
        return;
    list.SetObjectName(objectName);
    list.Open();
}

// The focused widget when it has the editing slot (edits, memos, the SQL editor).
QWidget *EditTarget(const char *slot)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return nullptr;
    // Qt looks methods up by their full signature, so "paste" becomes "paste()" before the search.
    // An index below zero means the focused widget has no such slot, and the caller gets nullptr
    // just as when nothing has the focus.
    const QByteArray signature = QByteArray(slot) + "()";
    return focused->metaObject()->indexOfMethod(signature.constData()) >= 0 ? focused : nullptr;
}

// A null field counts as no memo. ShowMemoField relies on this, because it reads the selected
// field's name without testing the pointer again.
bool IsMemoField(const TField *field)
{
    return field && (field->DataType() == ftMemo || field->DataType() == ftWideMemo || field->DataType() == ftFmtMemo);
}

// Hides the gauge however the script ends.
// Shows the messages of a run in the memo however the run ends.
class TMessagesScope
{
public:
    // Keeps a reference to the list and a bare pointer to the memo, so both must outlive the
    // scope. The text is read when the scope ends, not here, so whatever the run adds in between
    // is included.
    TMessagesScope(const TStringList &messages, TZBXMemo *memo) : m_messages(messages), m_memo(memo) {}
    ~TMessagesScope()
    {
        QStringList lines;
        lines.reserve(m_messages.Count());
        for (int i = 0; i < m_messages.Count(); ++i)
            lines.append(m_messages[i]);
        // The memo's text is set once, with the lines already joined, and this replaces what an
        // earlier run left there.
        m_memo->SetText(lines.join(QLatin1Char('\n')));
    }
    TMessagesScope(const TMessagesScope &) = delete;
    TMessagesScope &operator=(const TMessagesScope &) = delete;

private:
    const TStringList &m_messages;
    TZBXMemo *m_memo;
};

class TGaugeScope
{
public:
    // Shows the panel on entry and hides it in the destructor, which also runs when an exception
    // leaves the block. The panel is not owned.
    explicit TGaugeScope(TZBXPanel *panel) : m_panel(panel) { m_panel->SetVisible(true); }
    ~TGaugeScope() { m_panel->SetVisible(false); }
    TGaugeScope(const TGaugeScope &) = delete;
    TGaugeScope &operator=(const TGaugeScope &) = delete;

private:
    TZBXPanel *m_panel;
};

} // namespace

// ---- Building

TfmDbManagerFireDAC::TfmDbManagerFireDAC(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmDbManagerFireDAC"));
    SetCaption(QStringLiteral("Corvane Database Manager"));
    SetPosition(poScreenCenter);
    SetShowHint(true);
    // The resources' own actions carry the library's shortcuts (F10, Ctrl+F5...): held apart
    // from the window, they make no shortcut of it, so the window's commands own those keys.
    FResourcesHolder = std::make_unique<TComponent>();
    FResourcesHolder->SetName(QStringLiteral("DbManager"));
    // The image list has to exist before the actions, menus and tool bars are built, since each of
    // them takes its pictures from it.
    DmActionResources = TDmActionResources::CreateAndInit(FResourcesHolder.get());
    // The build order follows the dependencies: menus and tool bars point at actions, grids at
    // data sources, and the runner at the connection and the query data set. Moving a step ahead
    // of what it uses would hand over a pointer that is not set yet.
    BuildDataComponents();
    BuildActions();
    BuildMenus();
    // The client area lies below the menu bar.
    SetClientWidth(981);
    SetClientHeight(670);
    BuildToolBars();
    BuildAliasList();
    BuildPages();
    BuildRunner();
    OnCloseQuery = [this](QObject *, bool &canClose) { FormCloseQuery(canClose); };
    OnClose = [this](QObject *, TCloseAction &) { Disconnect(); };
    ReadState(QStringLiteral("fmDbManagerFireDAC"));
}

TfmDbManagerFireDAC::~TfmDbManagerFireDAC()
{
    // Whatever the statements left open is rolled back with the connection, before the
    // grids and data sets go.
    Disconnect();
    // The runner was built on the connection, the query data set and the message list, and its
    // callbacks capture this window, so it goes while all of these still exist.
    FRunner.reset();
    // The controls go after this level: none may call back into it on the way.
    pcDatabase->OnChange = {};
    dbgQuery->OnEnter = {};
    dbgQuery->OnColEnter = {};
    dbgQuery->OnExit = {};
    tbTabelle->AfterScroll = {};
    tbIndiciTabella->AfterScroll = {};
    alMain->OnUpdate = {};
    // The resources' pictures go before the window's controls.
    alMain->SetImages(nullptr);
    mmMain->SetImages(nullptr);
    pmQuery->SetImages(nullptr);
    toFile->SetImages(nullptr);
    toQuery->SetImages(nullptr);
}

void TfmDbManagerFireDAC::BuildDataComponents()
{
    DataComponents = new TComponent(this);
    DataComponents->SetName(QStringLiteral("DataComponents"));
    SQLMetadata = new TZBFDConnection(DataComponents);
    SQLMetadata->SetName(QStringLiteral("SQLMetadata"));
    // With macro creation and expansion off, FireDAC leaves characters such as & and ! in typed
    // SQL as they are instead of treating them as macro markers.
    SQLMetadata->ResourceOptions().MacroCreate = false;
    SQLMetadata->ResourceOptions().MacroExpand = false;
    SQLMetadata->ResourceOptions().DirectExecute = true;
    SQLMetadata->ResourceOptions().Persistent = true;
    SQLMetadata->ResourceOptions().AutoConnect = false;
    SQLMetadata->SetLoginPrompt(false);
    // The metadata lists must exist before the table of sources below is filled: its rows copy the
    // data set pointers at that moment, and a list created later would leave its source without
    // data.
    BuildMetadataLists();
    tbDati = new TZBFDTable(DataComponents);
    tbDati->SetName(QStringLiteral("tbDati"));
    tbDati->SetConnection(SQLMetadata);
    // Edits in the data grid stay in memory until acClientDataSetApplyExecute sends them, which is
    // what gives ChangeCount and the undo command something to work on.
    tbDati->SetCachedUpdates(true);
    tbQuery = new TZBFDSimpleDataSet(DataComponents);
    tbQuery->SetName(QStringLiteral("tbQuery"));
    tbQuery->SetConnection(SQLMetadata);
    // Each row gives the member to fill, the component's name, its data set and whether typing in
    // a grid starts an edit. The three structure lists and the index fields refuse that. dsQuery
    // starts with no data set, which the rest of the window reads as "no results".
    const struct
    {
        TZBDataSource *TfmDbManagerFireDAC::*Source;
        const char *Name;
        TDataSet *DataSet;
        bool AutoEdit;
    } sources[] = {{&TfmDbManagerFireDAC::dsTabelle, "dsTabelle", tbTabelle, false},
                   {&TfmDbManagerFireDAC::dsCampiTabella, "dsCampiTabella", tbCampiTabella, false},
                   {&TfmDbManagerFireDAC::dsIndiciTabella, "dsIndiciTabella", tbIndiciTabella, false},
                   {&TfmDbManagerFireDAC::dsCampiIndici, "dsCampiIndici", tbCampiIndici, false},
                   {&TfmDbManagerFireDAC::dsDati, "dsDati", tbDati, true},
                   {&TfmDbManagerFireDAC::dsQuery, "dsQuery", nullptr, true}};
    for (const auto &source : sources) {
        auto *dataSource = new TZBDataSource(DataComponents);
        dataSource->SetName(QLatin1String(source.Name));
        dataSource->SetDataSet(source.DataSet);
        dataSource->SetAutoEdit(source.AutoEdit);
        this->*source.Source = dataSource;
    }
}

void TfmDbManagerFireDAC::BuildMetadataLists()
{
    // The lists differ in the kind of metadata they ask for and share one connection. The member
    // pointer lets one loop create each object and store it in its own field.
    const struct
    {
        TZBFDMetadata *TfmDbManagerFireDAC::*List;
        const char *Name;
        TFDPhysMetaInfoKind Kind;
    } lists[] = {{&TfmDbManagerFireDAC::tbTabelle, "tbTabelle", mkTables},
                 {&TfmDbManagerFireDAC::tbCampiTabella, "tbCampiTabella", mkTableFields},
                 {&TfmDbManagerFireDAC::tbIndiciTabella, "tbIndiciTabella", mkIndexes},
                 {&TfmDbManagerFireDAC::tbCampiIndici, "tbCampiIndici", mkIndexFields}};
    for (const auto &list : lists) {
        auto *metadata = new TZBFDMetadata(DataComponents);
        metadata->SetName(QLatin1String(list.Name));
        metadata->SetConnection(SQLMetadata);
        metadata->SetMetaInfoKind(list.Kind);
        this->*list.List = metadata;
    }
    // These two handlers form a chain: a move in the table list reloads columns, indexes and data,
    // and a move in the index list reloads the fields of that index.
    tbTabelle->AfterScroll = [this](TDataSet *) { ShowTableDetails(); };
    tbIndiciTabella->AfterScroll = [this](TDataSet *) { tbIndiciTabellaAfterScroll(); };
}

// The handler is a member function pointer, wrapped so that it runs on this window. A null handler
// leaves OnExecute unset, for callers that assign their own afterwards, as the exit and edit
// commands do.
TAction *TfmDbManagerFireDAC::MakeAction(const char *name, const QString &caption, const QString &hint,
                                         const QString &category, void (TfmDbManagerFireDAC::*execute)(QObject *))
{
    auto *action = new TAction(this);
    action->SetName(QLatin1String(name));
    action->SetCaption(caption);
    action->SetHint(hint);
    action->SetCategory(category);
    if (execute)
        action->OnExecute = [this, execute](QObject *sender) { (this->*execute)(sender); };
    action->SetActionList(alMain);
    return action;
}

void TfmDbManagerFireDAC::BuildActions()
{
    alMain = new TZBXActionList(this);
    alMain->SetName(QStringLiteral("alMain"));
    alMain->SetImages(DmActionResources->ImageList());
    using T = TfmDbManagerFireDAC;
    const QString file = QStringLiteral("File");
    const QString database = QStringLiteral("Database");
    const QString query = QStringLiteral("Query");
    const QString edit = QStringLiteral("Edit");
    const QString dataset = QStringLiteral("Dataset");
    acOpenConfig = MakeAction("acOpenConfig", CAP_OPEN_CONFIG(), HINT_OPEN_CONFIG(), file, &T::acOpenConfigExecute);
    acConnect = MakeAction("acConnect", CAP_CONNECT(), QString(), database, &T::acConnectExecute);
    acDisconnect = MakeAction("acDisconnect", CAP_DISCONNECT(), QString(), database, &T::acDisconnectExecute);
    acFileExit = MakeAction("acFileExit", CAP_EXIT(), HINT_EXIT(), file, nullptr);
    // Leaving goes through Close, so the question about pending data changes in FormCloseQuery is
    // asked here as well.
    acFileExit->OnExecute = [this](QObject *) { Close(); };
    actnExecuteQuery = MakeAction("actnExecuteQuery", CAP_EXECUTE_QUERY(), HINT_EXECUTE_QUERY(), query,
                                  &T::actnExecuteQueryExecute);
    actnExecuteQuery->SetShortCut(TextToShortCut(QStringLiteral("F5")));
    acExecuteScript = MakeAction("acExecuteScript", CAP_EXECUTE_SCRIPT(), HINT_EXECUTE_SCRIPT(), query,
                                 &T::acExecuteScriptExecute);
    acExecuteScript->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+F5")));
    actnCommit = MakeAction("actnCommit", CAP_COMMIT(), HINT_COMMIT(), query, &T::actnCommitExecute);
    actnCommit->SetShortCut(TextToShortCut(QStringLiteral("F10")));
    actnRollBack = MakeAction("actnRollBack", CAP_ROLLBACK(), HINT_ROLLBACK(), query, &T::actnRollBackExecute);
    actnRollBack->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+U")));
    actnCloseQuery = MakeAction("actnCloseQuery", CAP_CLOSE_RESULTS(), QString(), query, &T::actnCloseQueryExecute);
    BuildFileActions();
    // The last column is the name of a Qt slot, not of a method of this window: the command is
    // sent to whichever widget has the focus when it runs.
    const struct
    {
        TAction *T::*Action;
        const char *Name;
        QString (*Caption)();
        const char *ShortCut;
        const char *Slot;
    } edits[] = {{&T::actnEditCut, "actnEditCut", CAP_CUT, "Ctrl+X", "cut"},
                 {&T::actnEditCopy, "actnEditCopy", CAP_COPY, "Ctrl+C", "copy"},
                 {&T::actnEditPaste, "actnEditPaste", CAP_PASTE, "Ctrl+V", "paste"},
                 {&T::actnEditUndo, "actnEditUndo", CAP_UNDO, "Ctrl+Z", "undo"}};
    for (const auto &def : edits) {
        TAction *action = MakeAction(def.Name, def.Caption(), QString(), edit, nullptr);
        action->SetShortCut(TextToShortCut(QLatin1String(def.ShortCut)));
        // The lambda outlives this function while the table of definitions does not, so it
        // captures the pointer to the string literal by value instead of a reference to the table
        // row.
        const char *slot = def.Slot;
        action->OnExecute = [slot](QObject *) {
            if (QWidget *target = EditTarget(slot))
                QMetaObject::invokeMethod(target, slot);
        };
        this->*def.Action = action;
    }
    acClientDataSetApply = MakeAction("acClientDataSetApply", CAP_APPLY_UPDATES(), QString(), dataset,
                                      &T::acClientDataSetApplyExecute);
    acClientDataSetUndo =
        MakeAction("acClientDataSetUndo", CAP_UNDO_UPDATES(), QString(), dataset, &T::acClientDataSetUndoExecute);
    // One rule sets every command from the window's state, whichever command asks.
    alMain->OnUpdate = [this](TBasicAction *, bool &handled) {
        alMainUpdate();
        handled = true;
    };
    odConfig = new TOpenDialog(this);
    odConfig->SetName(QStringLiteral("odConfig"));
    odConfig->SetDefaultExt(QStringLiteral("*.ini"));
    odConfig->SetFilter(FILTER_CONFIG());
}

void TfmDbManagerFireDAC::BuildFileActions()
{
    actnFileOpen = new TFileOpen(this);
    actnFileOpen->SetName(QStringLiteral("actnFileOpen"));
    actnFileOpen->SetCaption(CAP_OPEN_SCRIPT());
    actnFileOpen->SetHint(HINT_OPEN_SCRIPT());
    actnFileOpen->SetCategory(QStringLiteral("File"));
    actnFileOpen->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+O")));
    actnFileSaveAs = new TFileSaveAs(this);
    actnFileSaveAs->SetName(QStringLiteral("actnFileSaveAs"));
    actnFileSaveAs->SetCaption(CAP_SAVE_SCRIPT_AS());
    actnFileSaveAs->SetHint(HINT_SAVE_SCRIPT_AS());
    actnFileSaveAs->SetCategory(QStringLiteral("File"));
    // The two actions have different classes, so the casts give the list the common base type that
    // the loop works with.
    for (TFileAction *action : {static_cast<TFileAction *>(actnFileOpen), static_cast<TFileAction *>(actnFileSaveAs)}) {
        action->Dialog()->SetDefaultExt(QStringLiteral("*.sql"));
        action->Dialog()->SetFilter(FILTER_SCRIPT());
        // Before the dialog opens it is given the last script's name and, when there is one, its
        // folder. With no script opened yet the name is empty and the initial folder is left
        // alone.
        action->BeforeExecute = [this, action](QObject *) {
            action->Dialog()->SetFileName(FSQLScriptFileName);
            if (!FSQLScriptFileName.isEmpty())
                action->Dialog()->SetInitialDir(QFileInfo(FSQLScriptFileName).absolutePath());
        };
        action->SetActionList(alMain);
    }
    actnFileOpen->OnAccept = [this](QObject *) { ScriptFileOpen(); };
    actnFileSaveAs->OnAccept = [this](QObject *) { ScriptFileSaveAs(); };
}

void TfmDbManagerFireDAC::BuildMenus()
{
    mmMain = new TZBXMainMenu(this);
    mmMain->SetName(QStringLiteral("mmMain"));
    mmMain->SetImages(DmActionResources->ImageList());
    // Each menu lists its actions in display order. An item takes its caption, state and handler
    // from the action, so changes to a command belong in BuildActions.
    const struct
    {
        const char *Name;
        QString Caption;
        std::vector<TBasicAction *> Items;
    } menus[] = {{"miDatabase", CAP_MENU_DATABASE(),
                  {acOpenConfig, acConnect, acDisconnect, actnCommit, actnRollBack, acFileExit}},
                 {"miSQLScript", CAP_MENU_SQL_SCRIPT(),
                  {actnFileOpen, actnFileSaveAs, actnExecuteQuery, acExecuteScript, actnCloseQuery}}};
    for (const auto &def : menus) {
        auto *menu = new TZBXMenuItem(this);
        menu->SetName(QLatin1String(def.Name));
        menu->SetCaption(def.Caption);
        mmMain->Items()->Add(menu);
        for (TBasicAction *action : def.Items) {
            auto *item = new TZBXMenuItem(this);
            // The menu's name is put before the action's, as in "miDatabaseacConnect", so the item
            // does not share the component name of the action, which has the same owner.
            item->SetName(QLatin1String(def.Name) + action->Name());
            item->SetAction(action);
            menu->Add(item);
        }
    }
    mmMain->PlaceOn(this);
    pmQuery = new TZBXPopupMenu(this);
    pmQuery->SetName(QStringLiteral("pmQuery"));
    pmQuery->SetImages(DmActionResources->ImageList());
    // The popup is emptied and refilled from the query tool bar at each opening, so it follows the
    // bar without a list of its own. The bar is created later, in BuildSQLPage, which works
    // because the pointer is read when the menu opens, not here.
    pmQuery->OnPopup = [this](QObject *) {
        pmQuery->Items()->Clear();
        pmQuery->AddToolBarButtons(toQuery);
    };
}

namespace {

// A tool bar of the actions in order; nullptr stands for a separator.
TToolBar *MakeToolBar(TComponentCore *owner, QWidget *parent, const char *name, TImageList *images,
                      std::initializer_list<TBasicAction *> actions)
{
    auto *toolBar = PlaceControl<TToolBar>(owner, parent, name, {0, 0, parent->width(), 26});
    toolBar->SetAlign(alTop);
    toolBar->SetImages(images);
    toolBar->SetShowCaptions(true);
    // Separators have no action to take a name from, so they are numbered: the query bar's three
    // nullptr entries become toQuerySeparator1, toQuerySeparator2 and toQuerySeparator3.
    int separators = 0;
    for (TBasicAction *action : actions) {
        auto *button = new TToolButton(owner);
        button->SetParent(toolBar);
        if (!action) {
            button->SetName(QStringLiteral("%1Separator%2").arg(QLatin1String(name)).arg(++separators));
            button->SetStyle(tbsSeparator);
            continue;
        }
        button->SetName(QLatin1String(name) + action->Name());
        button->SetAction(action);
    }
    return toolBar;
}

// A page at the end of the control's pages.
TTabSheet *AddPage(TComponentCore *owner, TPageControl *pages, const char *name, const QString &caption)
{
    auto *page = PlaceControl<TTabSheet>(owner, pages, name, {0, 0, pages->width(), pages->height()});
    page->SetPageControl(pages);
    page->SetCaption(caption);
    return page;
}

} // namespace

void TfmDbManagerFireDAC::BuildToolBars()
{
    toFile = MakeToolBar(this, this, "toFile", DmActionResources->ImageList(),
                         {acOpenConfig, nullptr, acConnect, acDisconnect, acFileExit});
}

void TfmDbManagerFireDAC::BuildAliasList()
{
    // The starting sizes add up to the client area of 981 by 670: 185 for this panel, 4 for the
    // splitter and 792 for the pages, with 670 - 26 = 644 of height left under the tool bar. A
    // change to one of them should be carried to the others.
    paAlias = PlaceControl<TZBXPanel>(this, this, "paAlias", {0, 26, 185, 644});
    paAlias->SetAlign(alLeft);
    paAlias->SetCaption(QString());
    tiAlias = PlaceControl<TZBXTitle>(this, paAlias, "tiAlias", {0, 0, 185, 22});
    tiAlias->SetAlign(alTop);
    tiAlias->SetCaption(CAP_DATABASE_LIST());
    lbAlias = PlaceControl<TZBXListBox>(this, paAlias, "lbAlias", {0, 22, 185, 622});
    lbAlias->SetAlign(alClient);
    lbAlias->OnClick = [this](QObject *sender) { lbAliasClick(sender); };
    lbAlias->OnDblClick = [this](QObject *sender) { acConnectExecute(sender); };
    spAlias = PlaceControl<TSplitter>(this, this, "spAlias", {185, 26, 4, 644});
    spAlias->SetAlign(alLeft);
}

void TfmDbManagerFireDAC::BuildPages()
{
    pcDatabase = PlaceControl<TZBXPageControl>(this, this, "pcDatabase", {189, 26, 792, 644});
    pcDatabase->SetAlign(alClient);
    tsSummary = AddPage(this, pcDatabase, "tsSummary", CAP_SUMMARY());
    sgSummary = PlaceControl<TZBXStringGrid>(this, tsSummary, "sgSummary", {0, 0, 784, 616});
    sgSummary->SetAlign(alClient);
    sgSummary->SetColCount(2);
    sgSummary->SetRowCount(1);
    sgSummary->setColumnWidth(0, 250);
    sgSummary->setColumnWidth(1, 250);
    sgSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BuildStructurePage();
    BuildSQLPage();
    pcDatabase->SetActivePage(tsSummary);
    // Coming to the structure page puts its details back on the first page, the columns, whichever
    // detail page was open before.
    pcDatabase->OnChange = [this](QObject *) {
        if (pcDatabase->ActivePage() == tsStructure)
            pcDetails->SetActivePageIndex(0);
    };
}

void TfmDbManagerFireDAC::BuildStructurePage()
{
    tsStructure = AddPage(this, pcDatabase, "tsStructure", CAP_DATA_STRUCTURE());
    cbShowDetails = PlaceControl<TZBXCheckBox>(this, tsStructure, "cbShowDetails", {0, 0, 784, 22});
    cbShowDetails->SetAlign(alTop);
    cbShowDetails->SetCaption(CAP_SHOW_DETAILS());
    cbShowDetails->SetChecked(true);
    cbShowDetails->OnClick = [this](QObject *sender) { cbShowDetailsClick(sender); };
    dbgTabelle = PlaceControl<TZBXDbGrid>(this, tsStructure, "dbgTabelle", {0, 22, 784, 200});
    dbgTabelle->SetAlign(alTop);
    dbgTabelle->SetDataSource(dsTabelle);
    // Rows are selected whole and several at a time, and editing is taken out of the option set
    // because the list holds metadata, not table rows.
    dbgTabelle->SetOptions((dbgTabelle->Options() | dgRowSelect | dgMultiSelect) & ~TDBGridOptions(dgEditing));
    dbgTabelle->SetIncrementalSearch(true);
    dbgTabelle->SetShowSortOrder(true);
    spTabelle = PlaceControl<TSplitter>(this, tsStructure, "spTabelle", {0, 222, 784, 4});
    spTabelle->SetAlign(alTop);
    pcDetails = PlaceControl<TZBXPageControl>(this, tsStructure, "pcDetails", {0, 226, 784, 390});
    pcDetails->SetAlign(alClient);
    BuildDetailPages();
}

void TfmDbManagerFireDAC::BuildDetailPages()
{
    tsColumns = AddPage(this, pcDetails, "tsColumns", CAP_COLUMNS());
    dbgCampiTabella = PlaceControl<TZBXDbGrid>(this, tsColumns, "dbgCampiTabella", {0, 0, 776, 362});
    dbgCampiTabella->SetAlign(alClient);
    dbgCampiTabella->SetDataSource(dsCampiTabella);
    tsIndexes = AddPage(this, pcDetails, "tsIndexes", CAP_INDEXES());
    dbgIndiciTabella = PlaceControl<TZBXDbGrid>(this, tsIndexes, "dbgIndiciTabella", {0, 0, 776, 180});
    dbgIndiciTabella->SetAlign(alTop);
    dbgIndiciTabella->SetDataSource(dsIndiciTabella);
    dbgCampiIndici = PlaceControl<TZBXDbGrid>(this, tsIndexes, "dbgCampiIndici", {0, 180, 776, 182});
    dbgCampiIndici->SetAlign(alClient);
    dbgCampiIndici->SetDataSource(dsCampiIndici);
    for (TZBXDbGrid *grid : {dbgCampiTabella, dbgIndiciTabella, dbgCampiIndici})
        grid->SetOptions(grid->Options() & ~TDBGridOptions(dgEditing));
    tsData = AddPage(this, pcDetails, "tsData", CAP_DATA());
    paDati = PlaceControl<TZBXPanel>(this, tsData, "paDati", {0, 0, 776, 33});
    paDati->SetAlign(alTop);
    paDati->SetCaption(QString());
    btApplyUpdates = PlaceControl<TZBXButton>(this, paDati, "btApplyUpdates", {4, 4, 110, 25});
    btApplyUpdates->SetAction(acClientDataSetApply);
    btUndo = PlaceControl<TZBXButton>(this, paDati, "btUndo", {118, 4, 110, 25});
    btUndo->SetAction(acClientDataSetUndo);
    // Applying and undoing pending changes are the bar's own buttons.
    nvDati = PlaceControl<TZBXDBNavigator>(this, paDati, "nvDati", {232, 4, 240, 25});
    nvDati->SetDataSource(dsDati);
    // The loop treats the enumerators from nbFirst to nbRefresh as one unbroken range, so it
    // depends on their declared order.
    TNavButtonSet moves;
    for (int button = nbFirst; button <= nbRefresh; ++button)
        moves.set(button);
    nvDati->SetVisibleButtons(moves);
    dbgDati = PlaceControl<TZBXDbGrid>(this, tsData, "dbgDati", {0, 33, 776, 329});
    dbgDati->SetAlign(alClient);
    dbgDati->SetDataSource(dsDati);
    pcDetails->SetActivePage(tsColumns);
}

void TfmDbManagerFireDAC::BuildSQLPage()
{
    tsSQL = AddPage(this, pcDatabase, "tsSQL", CAP_SQL_SCRIPT());
    toQuery = MakeToolBar(this, tsSQL, "toQuery", DmActionResources->ImageList(),
                          {actnFileOpen, actnFileSaveAs, nullptr, actnEditCut, actnEditCopy, actnEditPaste,
                           actnEditUndo, nullptr, actnExecuteQuery, acExecuteScript, nullptr, actnCommit,
                           actnRollBack, actnCloseQuery});
    paGauge = PlaceControl<TZBXPanel>(this, tsSQL, "paGauge", {0, 26, 784, 24});
    paGauge->SetAlign(alTop);
    paGauge->SetCaption(QString());
    // The panel stays hidden until a TGaugeScope shows it for the length of a script.
    paGauge->SetVisible(false);
    pbGauge = PlaceControl<TZBExProgressBar>(this, paGauge, "pbGauge", {0, 0, 784, 24});
    pbGauge->SetAlign(alClient);
    QueryEditor = PlaceControl<TSynEdit>(this, tsSQL, "QueryEditor", {0, 50, 784, 260});
    QueryEditor->SetAlign(alTop);
    QueryEditor->SetOptions(eoAutoIndent | eoTabsToSpaces);
    QueryEditor->SetRightEdge(120);
    // The custom policy makes Qt emit a signal instead of opening the editor's own context menu.
    // The signal's point is relative to the editor, so it is mapped to screen coordinates before
    // the popup is placed.
    QueryEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(QueryEditor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { const QPoint at = QueryEditor->mapToGlobal(pos); pmQuery->Popup(at.x(), at.y()); });
    spQuery = PlaceControl<TSplitter>(this, tsSQL, "spQuery", {0, 310, 784, 4});
    spQuery->SetAlign(alTop);
    BuildResultPages();
}

void TfmDbManagerFireDAC::BuildResultPages()
{
    pcResults = PlaceControl<TZBXPageControl>(this, tsSQL, "pcResults", {0, 314, 784, 302});
    pcResults->SetAlign(alClient);
    tsQueryResults = AddPage(this, pcResults, "tsQueryResults", CAP_QUERY_RESULTS());
    dbmQuery = PlaceControl<TZBXDBMemo>(this, tsQueryResults, "dbmQuery", {576, 0, 200, 274});
    dbmQuery->SetAlign(alRight);
    // The memo and its splitter stay out of sight until the result grid's current column holds
    // memo text; ShowMemoField switches the two together.
    dbmQuery->SetVisible(false);
    spMemo = PlaceControl<TSplitter>(this, tsQueryResults, "spMemo", {572, 0, 4, 274});
    spMemo->SetAlign(alRight);
    spMemo->SetVisible(false);
    dbgQuery = PlaceControl<TZBXDbGrid>(this, tsQueryResults, "dbgQuery", {0, 0, 572, 274});
    dbgQuery->SetAlign(alClient);
    dbgQuery->SetDataSource(dsQuery);
    dbgQuery->OnEnter = [this](QObject *sender) { dbgQueryEnter(sender); };
    // Entering the grid and changing column share one handler, because both can bring a memo
    // column under the cursor or take it away.
    dbgQuery->OnColEnter = [this](QObject *sender) { dbgQueryEnter(sender); };
    dbgQuery->OnExit = [this](QObject *sender) { dbgQueryExit(sender); };
    tsMessages = AddPage(this, pcResults, "tsMessages", CAP_MESSAGES());
    QueryMemo = PlaceControl<TZBXMemo>(this, tsMessages, "QueryMemo", {0, 0, 776, 274});
    QueryMemo->SetAlign(alClient);
    QueryMemo->SetReadOnly(true);
    QueryMemo->SetWordWrap(false);
    pcResults->SetActivePage(tsMessages);
}

void TfmDbManagerFireDAC::BuildRunner()
{
    // The messages gather in a list the memo shows once a run ends: a memo rewrites its whole
    // text for every line added, which a script of thousands of statements would feel.
    FRunner = std::make_unique<TSqlStatementRunner>(*SQLMetadata, *tbQuery, FMessages);
    // These callbacks are how a run reaches the screen: the grid lets go of the old results, takes
    // the new ones, and the gauge follows a script. They capture this window, so the runner must
    // not outlive it.
    FRunner->OnDetachResults = [this] { DetachResults(); };
    FRunner->OnResults = [this](TDataSet *results) { AttachResults(results); };
    FRunner->OnScriptProgress = [this](int step, int count) { SetGaugeStep(step, count); };
}

void TfmDbManagerFireDAC::Created()
{
    TForm::Created();
    // Before a connection exists, the structure and SQL pages have nothing to show. alMainUpdate
    // later keeps the same three tabs in step with the connection and the results.
    SetPageShown(tsStructure, false);
    SetPageShown(tsSQL, false);
    SetPageShown(tsQueryResults, false);
}

// ---- The connection file and the connection

void TfmDbManagerFireDAC::SetConnectionIniFileName(const QString &Value)
{
    // The name is stored and the old list cleared before the file is checked. A missing file
    // therefore raises with the new name kept and no aliases on show, and an empty name simply
    // leaves the window without a definitions file.
    FConnectionIniFileName = Value;
    ConnIni.reset();
    lbAlias->Items().Clear();
    if (Value.isEmpty())
        return;
    if (!QFileInfo(Value).isFile())
        throw EIniFileException(Format(FILE_CONNESSIONI_NON_TROVATO(), {Value}));
    ConnIni = std::make_unique<TIniFile>(Value);
    TStringList sections;
    ConnIni->ReadSections(sections);
    QStringList names;
    for (int i = 0; i < sections.Count(); ++i)
        names.append(sections[i]);
    // Names are sorted without regard to case, so "archive" comes before "Backup"; plain code
    // order would put the capital first.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &name : names)
        lbAlias->Items().Add(name);
    TFDManager &manager = FDManager();
    // The window reads the file itself for the summary, while the manager resolves connection
    // names from its own loaded copy. A manager already holding a definitions file is closed
    // first, then pointed at this one, so that both work from the same file.
    if (manager.ConnectionDefFileLoaded())
        manager.Close();
    manager.SetConnectionDefFileAutoLoad(false);
    manager.SetConnectionDefFileName(Value);
    manager.LoadConnectionDefFile();
    manager.Open();
}

void TfmDbManagerFireDAC::lbAliasClick(QObject *)
{
    // The grid is cut back to its heading row first, so with no file or no selection only the
    // headings "parameter" and "value" remain and no earlier alias lingers.
    sgSummary->SetRowCount(1);
    sgSummary->SetCells(0, 0, STR_PARAMETRO());
    sgSummary->SetCells(1, 0, STR_VALORE());
    const int index = lbAlias->ItemIndex();
    if (!ConnIni || index < 0)
        return;
    TStringList values;
    ConnIni->ReadSectionValues(lbAlias->Items()[index], values);
    TStringList shown;
    // The grid is filled from the masked copy, not from the values read, so any new display of
    // these parameters should take the same path.
    MaskPasswordLines(values, shown);
    // Row 0 holds the headings, so the grid needs one row more than there are values: 5 parameters
    // give 6 rows, and parameter 0 lands in row 1.
    sgSummary->SetRowCount(shown.Count() + 1);
    for (int i = 0; i < shown.Count(); ++i) {
        sgSummary->SetCells(0, i + 1, shown.Names(i));
        sgSummary->SetCells(1, i + 1, shown.ValueFromIndex(i));
    }
}

void TfmDbManagerFireDAC::acOpenConfigExecute(QObject *)
{
    odConfig->SetFileName(FConnectionIniFileName);
    if (odConfig->Execute())
        SetConnectionIniFileName(odConfig->FileName());
}

void TfmDbManagerFireDAC::acConnectExecute(QObject *)
{
    const int index = lbAlias->ItemIndex();
    if (index < 0)
        return;
    OpenConnection(lbAlias->Items()[index]);
}

void TfmDbManagerFireDAC::OpenConnection(const QString &name)
{
    // Any earlier connection is closed first, results and browsing lists included. This happens
    // before the new definition is checked, so a name that fails leaves the window disconnected,
    // not on the previous database.
    Disconnect();
    const TScreenCursorGuard cursor;
    ApplyDefinition(name);
    try {
        SQLMetadata->Open();
        SQLMetadata->SetLoginPrompt(false);
        // The definition may name its own script separator; without one the semicolon is used. The
        // value goes to RunScript and also decides whether the script command is enabled.
        const QString separator = SQLMetadata->ConnectionParams().Values(QStringLiteral("SQLScriptSeparator"));
        FSQLScriptSeparator = separator.isEmpty() ? QStringLiteral(";") : separator;
        tbTabelle->Open();
    } catch (...) {
        // A failed login or table list must not leave a half-open state: the prompt that
        // ApplyDefinition may have switched on is turned off, everything is closed, and the error
        // goes on to the caller.
        SQLMetadata->SetLoginPrompt(false);
        Disconnect();
        throw;
    }
    SetGridColumnsLayout(&dbgTabelle->Columns(), 150, QStringLiteral("CATALOG_NAME;SCHEMA_NAME"));
    ShowTableDetails();
}

void TfmDbManagerFireDAC::ApplyDefinition(const QString &name)
{
    // The connection is closed and its own parameters cleared before the new name is set, so an
    // override written for the previous alias, such as Database below, cannot carry over.
    SQLMetadata->Close();
    SQLMetadata->Params().Clear();
    SQLMetadata->SetConnectionDefName(name);
    // An alias that yields no parameters at all is taken as one the definitions file does not
    // have.
    const TStringList params = SQLMetadata->ConnectionParams();
    if (params.Count() == 0)
        throw EIniFileException(AliasNotFound(name, FConnectionIniFileName));
    // The console looks at a database; making one is the structure window's work, so a
    // missing file is told, never created.
    const TDBManagerDefinition definition = DBManagerDefinition(params);
    if (definition.LocalFile && !QFileInfo::exists(definition.Database))
        throw EDatabaseError(DatabaseNotFound(name, definition.Database));
    if (!definition.Database.isEmpty())
        SQLMetadata->Params().SetValue(QStringLiteral("Database"), definition.Database);
    // The login prompt is asked for when either credential is missing: a user name with an empty
    // password still prompts, and both present connect without asking.
    SQLMetadata->SetLoginPrompt(params.Values(QStringLiteral("User_Name")).isEmpty()
                                || params.Values(QStringLiteral("Password")).isEmpty());
    SQLMetadata->ResourceOptions().AutoReconnect = true;
    // SQL Server keeps its tables under "dbo"; the other kinds name their own schema.
    const QString schema = DBManagerKindSettings(GetDatabaseKind(SQLMetadata), params).MetadataSchema;
    // The four lists get the schema while they are closed, since OpenConnection disconnects before
    // coming here. They must all agree, or columns and indexes would be looked up in a different
    // schema from the table's.
    for (TZBFDMetadata *list : {tbTabelle, tbCampiTabella, tbIndiciTabella, tbCampiIndici})
        list->SetSchemaName(schema);
}

void TfmDbManagerFireDAC::acDisconnectExecute(QObject *)
{
    Disconnect();
}

void TfmDbManagerFireDAC::Disconnect()
{
    // Disconnect may run several times for one connection, for instance from OnClose and again
    // from the destructor, so it has to accept data sets and a connection that are already closed.
    if (!SQLMetadata)
        return;
    // The grid and the memo are taken off the results before the query data set closes under them.
    DetachResults();
    tbQuery->Close();
    tbTabelle->Close();
    SQLMetadata->Close();
    for (TDataSet *dataSet : std::initializer_list<TDataSet *>{tbCampiTabella, tbIndiciTabella, tbCampiIndici, tbDati})
        dataSet->Close();
}

// ---- Browsing

void TfmDbManagerFireDAC::cbShowDetailsClick(QObject *)
{
    ShowTableDetails();
}

void TfmDbManagerFireDAC::ShowTableDetails()
{
    // With the details switched off, or no open table list, the dependent sets are closed and
    // nothing is fetched, so moving through the tables costs no further queries.
    if (!cbShowDetails->Checked() || !tbTabelle->Active()) {
        tbCampiTabella->Close();
        tbIndiciTabella->Close();
        tbDati->Close();
        return;
    }
    const TScreenCursorGuard cursor;
    const QString tableName = tbTabelle->IsEmpty() ? QString() : tbTabelle->FieldByName(TableNameField)->AsString();
    OpenListOfObject(*tbCampiTabella, tableName);
    OpenListOfObject(*tbIndiciTabella, tableName);
    tbDati->Close();
    // Field and index definitions belong to the previous table. They are cleared while the data
    // set is closed, so that opening the next table builds its own instead of looking for columns
    // it may not have.
    tbDati->FieldDefs().Clear();
    tbDati->IndexDefs().Clear();
    tbDati->SetTableName(tableName);
    if (!tableName.isEmpty())
        tbDati->Open();
    const QString hidden = QStringLiteral("CATALOG_NAME;SCHEMA_NAME;TABLE_NAME");
    // The layout comes after the opening, once the columns of the new lists are there to be sized.
    // The hidden ones would repeat the same catalog, schema and table on each row.
    SetGridColumnsLayout(&dbgCampiTabella->Columns(), 100, hidden);
    SetGridColumnsLayout(&dbgIndiciTabella->Columns(), 150, hidden);
}

void TfmDbManagerFireDAC::tbIndiciTabellaAfterScroll()
{
    tbCampiIndici->Close();
    tbCampiIndici->FieldDefs().Clear();
    if (tbIndiciTabella->IsEmpty())
        return;
    // For index fields the object is the index and the base object is its table. Both are needed,
    // because some databases allow the same index name on different tables.
    tbCampiIndici->SetObjectName(tbIndiciTabella->FieldByName(QStringLiteral("INDEX_NAME"))->AsString());
    tbCampiIndici->SetBaseObjectName(tbIndiciTabella->FieldByName(TableNameField)->AsString());
    tbCampiIndici->Open();
    SetGridColumnsLayout(&dbgCampiIndici->Columns(), 150, QStringLiteral("CATALOG_NAME;SCHEMA_NAME;TABLE_NAME"));
}

// A row still being edited counts as a change although it has not reached the change count: typing
// in a cell gives dsEdit with a count of 0, and the result is already true. A closed table has
// nothing pending.
bool TfmDbManagerFireDAC::DataChangesPending() const
{
    if (!tbDati->Active())
        return false;
    return tbDati->State() == dsEdit || tbDati->State() == dsInsert || tbDati->ChangeCount() > 0;
}

void TfmDbManagerFireDAC::acClientDataSetApplyExecute(QObject *)
{
    // An open edit is posted first so that it joins the cached changes; otherwise the row on
    // screen would be left out of what is applied.
    if (tbDati->State() == dsEdit || tbDati->State() == dsInsert)
        tbDati->Post();
    // The argument is the number of errors tolerated: in FireDAC, 0 stops at the first row the
    // database refuses.
    tbDati->ApplyUpdates(0);
}

void TfmDbManagerFireDAC::acClientDataSetUndoExecute(QObject *)
{
    // The row being edited is cancelled before the cached changes are dropped, so the undo covers
    // both what was posted and what was still being typed.
    if (tbDati->State() == dsEdit || tbDati->State() == dsInsert)
        tbDati->Cancel();
    tbDati->CancelUpdates();
}

void TfmDbManagerFireDAC::FormCloseQuery(bool &CanClose)
{
    if (!DataChangesPending())
        return;
    // Yes lets the window close without applying the changes; No and Cancel both keep it open.
    // With nothing pending, CanClose keeps the value the caller gave it.
    CanClose = ShowMessageDlg(DATI_NON_MEMORIZZATI(), mtWarning, {mbYes, mbNo, mbCancel}) == mrYes;
}

// ---- Statements

QString TfmDbManagerFireDAC::EditorStatements() const
{
    // A selection narrows the run to the selected text. Both the query and the script command take
    // their statements from here, so they follow the same rule.
    const QString selected = QueryEditor->SelText();
    return selected.isEmpty() ? QueryEditor->Text() : selected;
}

void TfmDbManagerFireDAC::actnExecuteQueryExecute(QObject *)
{
    DetachResults();
    {
        // The inner block ends the scope before a page is chosen, so the memo already holds this
        // run's messages when it comes to the front. If the run throws, the messages are still
        // written but the page does not change.
        const TMessagesScope messages(FMessages, QueryMemo);
        FRunner->Run(EditorStatements(), true);
    }
    if (dsQuery->DataSet()) {
        // The results tab may still be hidden, and alMainUpdate would show it later, so it is made
        // visible here before it is activated.
        SetPageShown(tsQueryResults, true);
        pcResults->SetActivePage(tsQueryResults);
        dbgQuery->setFocus();
    } else {
        pcResults->SetActivePage(tsMessages);
        QueryMemo->setFocus();
    }
}

void TfmDbManagerFireDAC::acExecuteScriptExecute(QObject *)
{
    {
        const TMessagesScope messages(FMessages, QueryMemo);
        // Scopes end in reverse order, so the gauge disappears first and the messages are written
        // next, whether the script finishes or throws.
        const TGaugeScope gauge(paGauge);
        FRunner->RunScript(EditorStatements(), FSQLScriptSeparator);
    }
    // Without a result set the messages are brought forward; with one, the page in front is left
    // as it was.
    if (!dsQuery->DataSet())
        pcResults->SetActivePage(tsMessages);
}

void TfmDbManagerFireDAC::SetGaugeStep(int step, int count)
{
    // Step 0 opens a run and sets the scale; each later call moves the gauge by one, whatever its
    // step number. A count of 40 gives a range from 0 to 40, filled after 40 calls that follow the
    // opening one.
    if (step == 0) {
        pbGauge->SetMin(0);
        pbGauge->SetMax(count);
        pbGauge->SetStep(1);
        pbGauge->SetPosition(0);
        return;
    }
    pbGauge->StepIt();
}

void TfmDbManagerFireDAC::actnCommitExecute(QObject *)
{
    FRunner->Commit();
}

void TfmDbManagerFireDAC::actnRollBackExecute(QObject *)
{
    FRunner->Rollback();
}

void TfmDbManagerFireDAC::actnCloseQueryExecute(QObject *)
{
    // The grid lets go of the data set before it closes. Clearing the source is also what makes
    // alMainUpdate disable this command and hide the results tab.
    DetachResults();
    tbQuery->Close();
}

void TfmDbManagerFireDAC::DetachResults()
{
    // The memo is bound to a field of the results, so it is released before dsQuery loses its data
    // set.
    ShowMemoField(false);
    if (dsQuery)
        dsQuery->SetDataSet(nullptr);
}

void TfmDbManagerFireDAC::AttachResults(TDataSet *results)
{
    // From here on dsQuery has a data set, which the query and script commands test after a run to
    // choose the page to show.
    dsQuery->SetDataSet(results);
    SetGridColumnsLayout(&dbgQuery->Columns(), 200, QString());
}

void TfmDbManagerFireDAC::dbgQueryEnter(QObject *)
{
    // The data set is tested first, so the selected field is looked at only while results are
    // attached.
    ShowMemoField(dsQuery->DataSet() && IsMemoField(dbgQuery->SelectedField()));
}

void TfmDbManagerFireDAC::dbgQueryExit(QObject *)
{
    ShowMemoField(false);
}

void TfmDbManagerFireDAC::ShowMemoField(bool shown)
{
    if (!dbmQuery)
        return;
    // Showing needs a selected field that is not null, which dbgQueryEnter has checked through
    // IsMemoField. The source is set before the field name, and hiding undoes them in the opposite
    // order, so a field name is never left without its source.
    if (shown) {
        dbmQuery->SetDataSource(dsQuery);
        dbmQuery->SetDataField(dbgQuery->SelectedField()->FieldName());
    } else {
        dbmQuery->SetDataField(QString());
        dbmQuery->SetDataSource(nullptr);
    }
    dbmQuery->SetVisible(shown);
    spMemo->SetVisible(shown);
    // Both controls align to the right and their horizontal position decides their order, so the
    // splitter is put just left of the memo: with the memo at 576 and a width of 4 it goes to 572.
    // Otherwise it could end up on the memo's far side.
    if (shown)
        spMemo->SetLeft(dbmQuery->Left() - spMemo->Width());
}

// ---- Script files

void TfmDbManagerFireDAC::ScriptFileOpen()
{
    const QString fileName = actnFileOpen->Dialog()->FileName();
    QueryEditor->SetText(LoadTextFile(fileName).Text);
    // The name is kept after the text has loaded, so a file that cannot be read leaves both the
    // editor and the remembered script as they were.
    FSQLScriptFileName = fileName;
}

void TfmDbManagerFireDAC::ScriptFileSaveAs()
{
    QString text = QueryEditor->Text();
    // Line ends become carriage return plus line feed in the file. This relies on the editor
    // handing over bare line feeds: text that already had the pair would get a second carriage
    // return. The whole text is saved, whatever is selected.
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    SaveTextFile(actnFileSaveAs->Dialog()->FileName(), text, TTextEncoding::UTF8);
}

// ---- The commands' state

void TfmDbManagerFireDAC::alMainUpdate()
{
    // This runs whenever an action asks for its state, so it has to stay cheap and give the same
    // result when repeated. It reads the state and sets commands and pages from it; it opens and
    // closes nothing.
    const bool connected = SQLMetadata->Connected();
    const bool hasText = !QueryEditor->Text().trimmed().isEmpty();
    acConnect->SetEnabled(!connected && lbAlias->ItemIndex() >= 0);
    acDisconnect->SetEnabled(connected);
    acFileExit->SetEnabled(isVisible());
    actnExecuteQuery->SetEnabled(hasText);
    // A script needs at least one separator in the editor's whole text: with ";" as separator,
    // "SELECT 1" can run as a query but not as a script.
    acExecuteScript->SetEnabled(hasText && QueryEditor->Text().contains(FSQLScriptSeparator));
    const bool inTransaction = FRunner->InTransaction();
    actnCommit->SetEnabled(inTransaction);
    actnRollBack->SetEnabled(inTransaction);
    actnCloseQuery->SetEnabled(dsQuery->DataSet() != nullptr);
    const bool pending = DataChangesPending();
    acClientDataSetApply->SetEnabled(pending);
    acClientDataSetUndo->SetEnabled(pending);
    UpdateEditCommands();
    SetPageShown(tsQueryResults, dsQuery->DataSet() != nullptr);
    // The alias list is locked while connected, so the selected name keeps matching the open
    // database; choosing another means disconnecting first.
    lbAlias->SetEnabled(!connected);
    SetPageShown(tsStructure, connected);
    SetPageShown(tsSQL, connected);
}

void TfmDbManagerFireDAC::UpdateEditCommands()
{
    // The Scintilla editor can tell whether it has a selection or something to undo. For other
    // widgets the cast gives null, and having the slot is enough: with a plain edit box in focus,
    // cut and copy are enabled even with nothing selected.
    auto *editor = qobject_cast<QsciScintilla *>(QApplication::focusWidget());
    const bool editable = EditTarget("paste") != nullptr;
    actnEditCut->SetEnabled(editable && (!editor || editor->hasSelectedText()));
    actnEditCopy->SetEnabled(EditTarget("copy") != nullptr && (!editor || editor->hasSelectedText()));
    actnEditPaste->SetEnabled(editable);
    actnEditUndo->SetEnabled(EditTarget("undo") != nullptr && (!editor || editor->isUndoAvailable()));
}

bool TfmDbManagerFireDAC::PageShown(TTabSheet *page) const
{
    // A page counts as shown when its tab is visible, which assumes that the page index and the
    // tab bar index are the same.
    return page->PageControl()->TabBar()->isTabVisible(page->PageIndex());
}

void TfmDbManagerFireDAC::SetPageShown(TTabSheet *page, bool shown)
{
    TPageControl *pages = page->PageControl();
    // alMainUpdate asks for the same state again and again, so an unchanged tab returns early and
    // neither the tabs nor the active page are touched.
    if (PageShown(page) == shown)
        return;
    // An active page must be left before its tab is hidden. The first page takes over, or the
    // second when the first is the one going: hiding tsSQL, at index 2, leads to the summary at 0,
    // and hiding tsQueryResults, at 0, leads to the messages at 1.
    if (!shown && pages->ActivePage() == page)
        pages->SetActivePageIndex(page->PageIndex() == 0 ? 1 : 0);
    pages->TabBar()->setTabVisible(page->PageIndex(), shown);
}

// ---- The window

void ShowDbManager(const QString &ConnectionIniFile, const TFont *Font, bool Maximized,
                   const TFDConnectionLoginEvent &LoginHandler)
{
    // The window has no owner and belongs to this pointer, so it is destroyed when the function
    // returns or throws. A definitions file that is not found raises before anything is shown, and
    // the caller gets the exception.
    std::unique_ptr<TfmDbManagerFireDAC> window(CreateForm<TfmDbManagerFireDAC>(nullptr));
    window->SetConnectionIniFileName(ConnectionIniFile);
    if (Font)
        window->Font().Assign(*Font);
    if (Maximized) {
        // Placing the window on the screen as it shows would undo a state set before.
        TfmDbManagerFireDAC *shown = window.get();
        // The bare pointer captured here stays valid because the window lives until ShowModal has
        // returned.
        window->OnShow = [shown](QObject *) { shown->setWindowState(shown->windowState() | Qt::WindowMaximized); };
    }
    // The handler must be in place before the modal loop starts, as connections are opened from
    // inside it and ApplyDefinition may ask for a login.
    window->SQLMetadata->OnLogin = LoginHandler;
    window->ShowModal();
}
