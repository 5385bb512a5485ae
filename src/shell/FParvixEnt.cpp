/*
 * Builds the workbench's main window and keeps its pages, titles and commands in step with the
 * repository that dmHVWorkbench holds. The constructor builds the controls and FormCreate binds
 * them to the data module. The repository is not opened until the first action update calls
 * CambiaDir. Choosing a row in the side bar leads through SideBarSelectionChanged and
 * ShowViewPages to pcMainChange. A row's index is also its view number, its icon index and its row
 * in ViewTable. Because the application and the data module hold handlers that capture the window,
 * the destructor takes those handlers back.
 */
#include "FParvixEnt.h"

#include "AppInfo.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "ExceptionGuard.h"
#include "FParvixEntActions.h"
#include "FParvixEntAppearance.h"
#include "FParvixEntCommands.h"
#include "FParvixEntNavigation.h"
#include "FParvixEntPages.h"
#include "FSplash.h"
#include "FilePaths.h"
#include "Format.h"
#include "PlacedControl.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "SVGIconImageList.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "ToolBars.h"
#include "ZBCommonMessages.h"
#include "ZBDB.h"
#include "ZBError.h"
#include "ZBHintBalloon.h"
#include "ZBMultiLanguageMessages.h"
#include "ZBVorantPresentation.h"
#include "ZBWin32.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXDBEdits.h"
#include "ZBVorantExplorer.h"
#include "DBGrids.h"
#include "ZBXExtCtrls.h"
#include "ZBXMenus.h"
#include "ZBXMessage.h"
#include "ZBXTypes.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FileDialogs.h"
#include "StdActns.h"
#include "VorantXML.h"
#include "ZBVorantXML.h"
#include "ZBXForms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

TfmParvixEnt *fmParvixEnt = nullptr;

namespace {

constexpr int MinimumWidth = 800;
constexpr int MinimumHeight = 600;

// The side bar's views: caption, and the pages each shows (the table's parts only while a
// current table exists).
struct TViewDef
{
    // A function rather than a string, so the caption is fetched at each use and not fixed when
    // the static table is built.
    QString (*Caption)();
    const char *FirstPage;
    const char *Icon;
};

// The row number is the view number: SelectedView indexes this table, and FillSideBar uses the
// same number for the item and its icon. Adding or moving a row means changing the TView values to
// match.
const TViewDef ViewTable[] = {
    {PvxGlobal::STR_MODULI, "tsModels", "folder-multiple"},
    {PvxGlobal::STR_TABELLE, "tsTables", "table-large"},
    {PvxGlobal::STR_PROCEDURE, "tsStoredProc", "cog"},
    {PvxGlobal::STR_VISTE, "tsViews", "view-grid"},
    {PvxGlobal::STR_SCRIPTS, "tsScripts", "file-table"},
};

// The pages of each view, by view index.
bool PageOfView(const QString &page, int view, bool currentTable)
{
    // These pages belong to the tables view but describe a single table. Without a current table a
    // name such as "tsFields" still matches below, yet gives false, which leaves "tsTables" as the
    // only page of that view.
    static const char *const tableParts[] = {"tsFields", "tsIndex", "tsLayouts", "tsRelations", "tsTriggers"};
    if (view == TfmParvixEnt::vwTables) {
        if (page == QLatin1String("tsTables"))
            return true;
        for (const char *part : tableParts) {
            if (page == QLatin1String(part))
                return currentTable;
        }
        return false;
    }
    // Each of the other views has exactly one page. The view must be a valid row of ViewTable, as
    // the index is not checked here.
    return page == QLatin1String(ViewTable[view].FirstPage);
}

// Translates a database kind into the matching flag of the globals, so the answer can change when
// the settings do.
bool DatabaseSupported(TParvixDatabaseKind kind)
{
    const TPvxGlobals &globals = PvxGlobals();
    switch (kind) {
    case TParvixDatabaseKind::Firebird: return globals.Firebird;
    case TParvixDatabaseKind::MSSQL: return globals.MSSQL;
    case TParvixDatabaseKind::Oracle: return globals.Oracle;
    case TParvixDatabaseKind::DB2: return globals.DB2;
    }
    // Reached only by a value outside the four cases, which counts as not supported.
    return false;
}

// Adds the icons in the order of the names, so that an icon's index equals its name's position.
// FillSideBar relies on this when it asks for Icon(i).
void FillIcons(TSVGIconImageList *images, const QStringList &names)
{
    for (const QString &name : names)
        images->Add(name, IconSetSvg(name));
}

} // namespace

// Adjusts one direction at most. On a 1920 x 1080 screen the width becomes 900 and the left edge
// 960 - 450 = 510, while top and height stay as they were. The size is set before the move,
// because setting it keeps the left or top edge and moving keeps the size.
QRect MainWindowPlacement(const QSize &screen, const QRect &current)
{
    QRect placed = current;
    if (screen.width() >= 1024) {
        placed.setWidth(900);
        placed.moveLeft(screen.width() / 2 - 450);
    } else if (screen.height() >= 800) {
        // Only screens narrower than 1024 get here: one of 800 x 1280 gives a height of 700 and a
        // top of 640 - 350 = 290. A screen that is both narrow and low leaves the rectangle
        // unchanged.
        placed.setHeight(700);
        placed.moveTop(screen.height() / 2 - 350);
    }
    return placed;
}

QString AccessViolationText(const QString &message)
{
    return Format(PvxGlobal::ERR_INATTESO(), {message});
}

TfmParvixEnt::TfmParvixEnt(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetName(QStringLiteral("fmParvixEnt"));
    SetCaption(QStringLiteral("HVWorkbench"));
    SetClientWidth(892);
    SetClientHeight(640);
    SetShowHint(true);
    // This and FolderChooser are replaceable function members holding defaults. Their callers test
    // them first, so an empty one means that nothing is ended and no folder is chosen.
    TerminateApplication = [] { QCoreApplication::quit(); };
    FolderChooser = [](const QString &caption, QString &folder) { return SelectDirectory(caption, QString(), folder); };
    // The frame comes before the handlers below, since FormCreate and FormShow use its controls
    // without testing them for null.
    BuildFrame();
    OnCreate = [this](QObject *) { FormCreate(); };
    OnShow = [this](QObject *) { FormShow(); };
    ReadState(QStringLiteral("fmParvixEnt"));
}

TfmParvixEnt::~TfmParvixEnt()
{
    // Another window may have taken the global pointer since, so it is cleared only if it still
    // names this one.
    if (fmParvixEnt == this)
        fmParvixEnt = nullptr;
    // The pages and the side bar go after this level: they must not call back into it.
    pcMain->OnChange = {};
    // The search also reaches page controls nested inside the pages, not just direct children.
    for (QWidget *widget : findChildren<TZBXPageControl *>())
        static_cast<TZBXPageControl *>(widget)->OnChange = {};
    QObject::disconnect(IconView, nullptr, this, nullptr);
    // The application and the data module can outlive this window, and their handlers captured its
    // pointer. What FormCreate and BindDataModule installed there is emptied here, or the next
    // scroll, post or error would call into a destroyed object.
    if (Application && Application->OnException)
        Application->OnException = {};
    if (dmHVWorkbench) {
        dmHVWorkbench->SetNotifyDataSetScroll({});
        dmHVWorkbench->SetNotifyDataSetPost({});
        dmHVWorkbench->SetNotifyDataSetDelete({});
        for (const TParvixPageDef &def : ParvixPageTable()) {
            if (auto *source = NamedComponent<TDataSource>(dmHVWorkbench, QLatin1String(def.DataSource)))
                source->OnStateChange = {};
            if (auto *dataSet = NamedComponent<TDataSet>(dmHVWorkbench, QLatin1String(def.DataSet))) {
                dataSet->BeforeDelete = {};
                dataSet->AfterCancel = {};
            }
        }
    }
}

// The order matters: the actions need their image list, the menu, tool bar and button bar need the
// actions, and the grid reactions and named lookups at the end need the pages that
// BuildParvixPages makes.
void TfmParvixEnt::BuildFrame()
{
    SVGIconImageAction = new TSVGIconImageList(this);
    SVGIconImageAction->SetName(QStringLiteral("SVGIconImageAction"));
    SVGIconImageActionMono = new TSVGIconImageList(this);
    SVGIconImageActionMono->SetName(QStringLiteral("SVGIconImageActionMono"));
    for (TSVGIconImageList *images : {SVGIconImageAction, SVGIconImageActionMono}) {
        images->SetSize(FSmallIconSize);
        FillParvixActionIcons(images);
    }
    SVGIconImageActionMono->SetFixedColor(clBtnText);
    QStringList viewIcons;
    for (const TViewDef &view : ViewTable)
        viewIcons.append(QLatin1String(view.Icon));
    SVGIconImageSideBar = new TSVGIconImageList(this);
    SVGIconImageSideBar->SetName(QStringLiteral("SVGIconImageSideBar"));
    SVGIconImageSideBarMono = new TSVGIconImageList(this);
    SVGIconImageSideBarMono->SetName(QStringLiteral("SVGIconImageSideBarMono"));
    SVGIconImagePages = new TSVGIconImageList(this);
    SVGIconImagePages->SetName(QStringLiteral("SVGIconImagePages"));
    SVGIconImagePagesMono = new TSVGIconImageList(this);
    SVGIconImagePagesMono->SetName(QStringLiteral("SVGIconImagePagesMono"));
    // All four lists get the same icons in the same order, so one view index fits any of them and
    // the coloured and single-colour lists can stand in for each other.
    for (TSVGIconImageList *images : {SVGIconImageSideBar, SVGIconImageSideBarMono, SVGIconImagePages,
                                      SVGIconImagePagesMono}) {
        images->SetSize(FLargeIconSize);
        FillIcons(images, viewIcons);
    }
    SVGIconImageSideBarMono->SetFixedColor(clBtnText);
    SVGIconImagePagesMono->SetFixedColor(clBtnText);

    Actions = CreateParvixActions(this, SVGIconImageAction);
    mmMain = CreateParvixMainMenu(this, Actions);
    mmMain->PlaceOn(this);
    toFile = CreateParvixToolBar(this, this, Actions);
    toFile->SetAlign(alTop);
    toFile->SetHeight(FSmallIconSize + 8);
    pmActions = new TZBXPopupMenu(this);
    pmActions->SetName(QStringLiteral("pmActions"));
    // The menu is refilled each time it opens, from the tool bar's buttons at that moment. Without
    // the Clear the entries would pile up with every opening.
    pmActions->OnPopup = [this](QObject *) {
        pmActions->Items()->Clear();
        pmActions->AddToolBarButtons(toFile, QStringLiteral("ZBDataSet"));
        pmActions->AddToolBarButtons(toFile, QStringLiteral("Moduli"));
    };
    BuildButtonBar();
    BuildSideBar();
    paMain = PlaceAlignedControl<TZBXPanel>(this, this, "paMain", alClient);
    paMain->SetBevelOuter(bvNone);
    paTitle = PlaceAlignedControl<TZBXTitle>(this, paMain, "paTitle", alTop);
    paTitle->SetHeight(26);
    dtTabella = PlaceAlignedControl<TZBXDBText>(this, paTitle, "dtTabella", alRight);
    dtTabella->SetWidth(300);
    // Only the field name is known here; the data source follows in BindDataModule, once there is
    // a data module.
    dtTabella->SetDataField(QStringLiteral("TABLGNAME"));
    dtTabella->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbTitle = PlaceAlignedControl<TLabel>(this, paTitle, "lbTitle", alClient);
    pcMain = PlaceAlignedControl<TZBXPageControl>(this, paMain, "pcMain", alClient);
    BuildParvixPages(this, pcMain);
    // Set after the pages are built, so that adding them does not already run pcMainChange.
    pcMain->OnChange = [this](QObject *sender) { pcMainChange(sender); };
    InstallCommands();
    InstallGridReactions();
    if (auto *tree = NamedComponent<TZBVorantExplorer>(this, QStringLiteral("veDictClassList"))) {
        // The module's own values are on the page: the tree lists its objects only.
        tree->SetShowRoot(false);
        tree->SetNodeTypes({ntObject, ntContainer});
        tree->OnIncludeNode = [](QObject *, TVorantExplorerNodeData *node, bool &include) {
            // Nodes other than containers pass whatever their name; of the containers only
            // DictClassList does, and the handler below gives it a translated caption.
            include = node->NodeType() != ntContainer || node->Name() == QLatin1String("DictClassList");
        };
        tree->OnGetNodeText = [](QObject *, TVorantExplorerNodeData *node, QString &text) {
            if (node->Name() == QLatin1String("DictClassList"))
                text = PvxGlobal::STR_OGGETTI();
        };
    }
    if (auto *repair = NamedComponent<TZBXButton>(this, QStringLiteral("btRiparaModulo")))
        repair->OnClick = [this](QObject *sender) { btRiparaModuloClick(sender); };
}

namespace {

// The side bar is as wide as its longest caption beside its icon, whatever the language,
// font and icon size, and each caption is also its item's tooltip: no view's name is cut.
class TSideBarFit : public QObject
{
public:
    TSideBarFit(TZBXPanel *bar, TZBXListView *view) : QObject(view), m_bar(bar), m_view(view)
    {
        // Font and style changes arrive as events, while icon size, new rows and changed texts
        // arrive as signals; all of them lead to Fit. The view is the parent of this object, so
        // the filter and the connections end with it.
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::iconSizeChanged, this, [this] { Fit(); });
        connect(view->model(), &QAbstractItemModel::rowsInserted, this, [this] { Fit(); });
        connect(view->model(), &QAbstractItemModel::dataChanged, this, [this] { Fit(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            Fit();
        // False lets the view handle the event as well; this filter only watches.
        return false;
    }

private:
    void Fit()
    {
        // Setting a tooltip changes the item's data, which raises dataChanged and would call Fit
        // again from inside its own loop. The flag stops that second entry.
        if (m_fitting)
            return;
        m_fitting = true;
        const QFontMetrics metrics = m_view->fontMetrics();
        int widest = 0;
        for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_view->topLevelItem(i);
            widest = std::max(widest, metrics.horizontalAdvance(item->text(0)));
            if (item->toolTip(0) != item->text(0))
                item->setToolTip(0, item->text(0));
        }
        const int indent = m_view->rootIsDecorated() ? m_view->indentation() : 0;
        // Room for the item's margins, the icon's gap and a vertical scroll bar in a low window.
        const int room = m_view->iconSize().width() + indent + 2 * m_view->frameWidth() + 24
                         + m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
        // With a widest caption of 90, icons of 32, no indent, a frame of 1 and a scroll bar of
        // 16, the room is 32 + 2 + 24 + 16 = 74 and the bar 164 wide. A caption of 20 would give
        // 94 and is raised to 120; one of 300 would give 374 and is held at 320.
        m_bar->SetWidth(std::clamp(widest + room, 120, 320));
        m_fitting = false;
    }

    TZBXPanel *m_bar;
    TZBXListView *m_view;
    bool m_fitting = false;
};

} // namespace

void TfmParvixEnt::BuildSideBar()
{
    paSideBar = PlaceAlignedControl<TZBXPanel>(this, this, "paSideBar", alLeft);
    paSideBar->SetWidth(120);
    paSideBar->SetBevelOuter(bvNone);
    IconView = PlaceAlignedControl<TZBXListView>(this, paSideBar, "IconView", alClient);
    IconView->setHeaderHidden(true);
    IconView->setIconSize(QSize(FLargeIconSize, FLargeIconSize));
    // No pointer is kept: IconView owns the object and deletes it.
    new TSideBarFit(paSideBar, IconView);
    QObject::connect(IconView, &QTreeWidget::itemSelectionChanged, this, [this] { SideBarSelectionChanged(); });
}

void TfmParvixEnt::BuildButtonBar()
{
    sb = PlaceAlignedControl<TStatusBar>(this, this, "sb", alBottom);
    paButtons = PlaceAlignedControl<TZBXPanel>(this, this, "paButtons", alBottom);
    paButtons->SetHeight(36);
    paButtons->SetBevelOuter(bvNone);
    btAnnulla = PlaceAlignedControl<TZBXButton>(this, paButtons, "btAnnulla", alRight);
    btAnnulla->SetWidth(90);
    // The button takes its command from the action, so BuildButtonBar may run only after Actions
    // exists.
    btAnnulla->SetAction(Action(QStringLiteral("ZBDataSetCancel")));
    btConferma = PlaceAlignedControl<TZBXButton>(this, paButtons, "btConferma", alRight);
    btConferma->SetWidth(90);
    btConferma->SetAction(Action(QStringLiteral("ZBDataSetPost")));
    // The data commands act on the list of the focused control: a click that took the focus
    // would leave them no list, and the record being edited would stay unposted.
    for (TZBXButton *button : {btAnnulla, btConferma})
        button->setFocusPolicy(Qt::TabFocus);
}

void TfmParvixEnt::InstallCommands()
{
    // This handler belongs to the whole list and is called for each action, which is how
    // ActionsUpdate can recognise the start of a round.
    Actions->OnUpdate = [this](TBasicAction *action, bool &) { ActionsUpdate(action); };
    TCustomAction *cambiaDirectory = Action(QStringLiteral("CambiaDirectory"));
    cambiaDirectory->OnExecute = [this](QObject *) { CambiaDir(false); };
    // Changing folder closes the open repository, so the command is off while updates are pending.
    // Without a data module there is nothing to lose and it stays on.
    cambiaDirectory->OnUpdate = [cambiaDirectory](QObject *) {
        cambiaDirectory->SetEnabled(!dmHVWorkbench || !dmHVWorkbench->isUpdatesPending());
    };
    TCustomAction *esci = Action(QStringLiteral("Esci"));
    esci->OnExecute = [this](QObject *) { Close(); };
    esci->OnUpdate = [esci](QObject *) { esci->SetEnabled(true); };
    // The file commands run their own dialog: without the handler of their result they stay
    // off, and a class is imported only into an open repository.
    auto *exportExcel = qobject_cast<TFileAction *>(Action(QStringLiteral("acExportExcel")));
    // OnAccept is tested at each update, not once here, so a handler installed later, for instance
    // by InstallParvixCommands below, still turns the command on.
    exportExcel->OnUpdate = [exportExcel](QObject *) { exportExcel->SetEnabled(bool(exportExcel->OnAccept)); };
    auto *importClass = qobject_cast<TFileAction *>(Action(QStringLiteral("acImportClass")));
    importClass->OnUpdate = [importClass](QObject *) {
        importClass->SetEnabled(importClass->OnAccept && dmHVWorkbench && dmHVWorkbench->Connected());
    };
    ConnectNavigationCommands(this);
    InstallParvixCommands(*this);
}

TCustomAction *TfmParvixEnt::Action(const QString &Name) const
{
    return FindActionByName(Actions, Name);
}

TTabSheet *TfmParvixEnt::Page(const QString &Name) const
{
    return NamedComponent<TTabSheet>(this, Name);
}

TZBXDbGrid *TfmParvixEnt::Grid(const QString &Name) const
{
    return NamedComponent<TZBXDbGrid>(this, Name);
}

// Finds a component by name through a cache, as the same names are asked for over and over.
TComponentCore *TfmParvixEnt::Named(const QString &Name) const
{
    // A remembered component is still owned here (any removal forgets them all); a rename
    // since is caught by asking its name again.
    if (TComponentCore *known = m_named.value(Name); known && SameText(known->Name(), Name))
        return known;
    TComponentCore *component = FindComponent(Name);
    // A miss is not stored, so a component created later under this name is still found.
    if (component)
        m_named.insert(Name, component);
    return component;
}

// The cache key is the address of the text, not its content. The comparison is exact where Named
// ignores case: a name written in another case misses here each time but still gets its answer
// from Named.
TComponentCore *TfmParvixEnt::NamedLiteral(const char *Name) const
{
    // No string is made or hashed for the names each step asks for again; the name is
    // compared all the same, since another text may come to lie where one did.
    if (TComponentCore *known = m_namedLiterals.value(Name); known && known->Name() == QLatin1StringView(Name))
        return known;
    TComponentCore *component = Named(QString::fromLatin1(Name));
    if (component)
        m_namedLiterals.insert(Name, component);
    return component;
}

TComponentCore *WindowComponent(const TfmParvixEnt *window, const QString &name)
{
    return window->Named(name);
}

void TfmParvixEnt::Notification(TComponentCore *component, TOperation operation)
{
    // Both caches must be emptied before the component is gone: Named and NamedLiteral call Name()
    // on the stored pointer, which would otherwise be a deleted object.
    if (operation == opRemove) {
        m_named.clear();
        m_namedLiterals.clear();
    }
    TfmTrxBase::Notification(component, operation);
}

void TfmParvixEnt::Loaded()
{
    // An empty font name or a height of 0 in the globals means that the form's own value stays;
    // the two are judged separately. The font is settled before ApplyScreenFonts hands it on at
    // the end.
    SetParentFont(false);
    const TAppearanceFont &appFont = PvxGlobals().AppFont;
    if (!appFont.Name.isEmpty())
        Font().SetName(appFont.Name);
    if (appFont.Height != 0)
        Font().SetHeight(appFont.Height);
    TfmTrxBase::Loaded();
    ApplyScreenFonts(this, Font());
}

// ---- Creation

void TfmParvixEnt::FormCreate()
{
    SetMinFormWidth(MinimumWidth);
    SetMinFormHeight(MinimumHeight);
    // From here on resizeEvent enforces the minimum size; resizes during construction pass without
    // that check.
    m_created = true;
    Application->OnException = [this](QObject *sender, const Exception &error) { AppException(sender, error); };
    // Must be saved before the first SetWindowTitle, which overwrites the application's title.
    // Read later, it would already contain the "[name]" prefix and the suffix, and each new title
    // would add them again.
    PvxGlobals().AppTitle = Application->Title();
    Application->SetShowHint(false);
    Application->SetHintWindowClass([] { return std::make_unique<TZBHintBalloonWindow>(); });
    Application->SetShowHint(true);
    // The program folder must end in a separator for this to work. From "C:/App/Bin/" the result
    // is "C:/App/Help/HVWorkbench.chm".
    HelpFile = QDir::cleanPath(ProgramFolder() + QStringLiteral("../Help/HVWorkbench.chm"));
    JumpList.clear();
    // -1 stands for no position, as the list is empty.
    JumpPosition = -1;
    FillSideBar();
    // Only a passing state: ShowViewPages below activates the first page of the selected view,
    // which is "tsModels" after FillSideBar.
    pcMain->SetActivePage(Page(QStringLiteral("tsTables")));
    for (const char *page : {"tsIB", "tsProcIB", "tsViewIB", "tsScriptIB"}) {
        TTabSheet *sheet = Page(QLatin1String(page));
        sheet->PageControl()->SetActivePage(sheet);
    }
    PlaceOnScreen();
    BindDataModule();
    QFont titleFont = paTitle->font();
    // The title's text follows the bar's height: 26 gives 22 pixels, and a very low bar still gets
    // 8.
    titleFont.setPixelSize(std::max(8, paTitle->Height() - 4));
    titleFont.setBold(true);
    lbTitle->setFont(titleFont);
    ShowViewPages();
    InstallParvixAppearance(*this);
}

void TfmParvixEnt::FillSideBar()
{
    IconView->ClearItems();
    for (int i = 0; i < int(std::size(ViewTable)); ++i) {
        TListItem *item = IconView->AddItem(ViewTable[i].Caption());
        item->Row()->setIcon(0, SVGIconImageSideBar->Icon(i));
    }
    IconView->SetItemIndex(vwModules);
    // SideBarSelectionChanged returns to this view whenever the selection is lost, so it must name
    // a valid row from the start.
    m_oldItem = vwModules;
}

void TfmParvixEnt::PlaceOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The placement counts from the corner of the primary screen. Without a screen the window
    // keeps its bounds.
    const QRect placed = MainWindowPlacement(screen->geometry().size(), geometry());
    SetBounds(placed.x(), placed.y(), placed.width(), placed.height());
}

void TfmParvixEnt::BindDataModule()
{
    if (!dmHVWorkbench)
        return;
    // The page table drives the binding. Each row must name a data source and a data set that
    // exist in the data module, since both are used here without a null test.
    for (const TParvixPageDef &def : ParvixPageTable()) {
        auto *source = NamedComponent<TDataSource>(dmHVWorkbench, QLatin1String(def.DataSource));
        SetDataSourceRecursive(Page(QLatin1String(def.Name)), source);
        source->OnStateChange = [this](QObject *sender) { dsStateChange(sender); };
        auto *dataSet = NamedComponent<TDataSet>(dmHVWorkbench, QLatin1String(def.DataSet));
        dataSet->BeforeDelete = [this](TDataSet *deleted) { DataSetBeforeDelete(deleted); };
    }
    dtTabella->SetDataSource(dmHVWorkbench->dsTables);
    for (const TParvixPageDef &page : ParvixPageTable()) {
        for (const TParvixControlDef &def : page.Controls) {
            if (!def.ListSource)
                continue;
            // Lookup boxes need a second source for the rows they offer, besides the one that
            // SetDataSourceRecursive gave them for the record being edited.
            if (auto *lookup = NamedComponent<TDBLookupComboBox>(this, QLatin1String(def.Name)))
                lookup->SetListSource(NamedComponent<TDataSource>(dmHVWorkbench, QLatin1String(def.ListSource)));
        }
    }
    // The casts give both elements the same type, which a braced list in a range loop needs.
    for (TDataSet *dataSet : {static_cast<TDataSet *>(dmHVWorkbench->tbIndex),
                              static_cast<TDataSet *>(dmHVWorkbench->tbRelations)})
        dataSet->AfterCancel = [this](TDataSet *cancelled) { DataSetAfterCancel(cancelled); };
    dmHVWorkbench->SetNotifyDataSetScroll([this](TDataSet *dataSet) { DataSetAfterScroll(dataSet); });
    dmHVWorkbench->SetNotifyDataSetPost([this](TDataSet *dataSet) { DataSetAfterPost(dataSet); });
    dmHVWorkbench->SetNotifyDataSetDelete([this](TDataSet *dataSet) { DataSetAfterDelete(dataSet); });
}

void TfmParvixEnt::FormShow()
{
    SetPageTitle();
    SetWindowTitle();
    // Enter then posts the record and Escape cancels it, through the actions of the two buttons.
    btConferma->SetDefault(true);
    btAnnulla->SetCancel(true);
}

void TfmParvixEnt::resizeEvent(QResizeEvent *event)
{
    // Resize events can arrive before BuildFrame has made the menu; these go straight to the base
    // class.
    if (!mmMain) {
        TfmTrxBase::resizeEvent(event);
        return;
    }
    // The resize call raises a new event, so this one is dropped. A window of 700 x 650 is set to
    // 800 x 650, and the second event passes the test and reaches the base class, which ends the
    // recursion.
    if (m_created && (width() < MinimumWidth || height() < MinimumHeight)) {
        resize(std::max(width(), int(MinimumWidth)), std::max(height(), int(MinimumHeight)));
        return;
    }
    TfmTrxBase::resizeEvent(event);
}

// ---- The commands' update

void TfmParvixEnt::ActionsUpdate(TBasicAction *Action)
{
    // Start-up work that needs a running window waits for this first round. The flag is set before
    // CambiaDir because its dialogs process events, and an update arriving meanwhile would
    // otherwise start the folder choice a second time.
    if (!m_firstUpdateDone) {
        m_firstUpdateDone = true;
        FirstTime = true;
        CambiaDir(true);
        SetWindowTitle();
    }
    // The list asks once per action: the window's controls follow once per round.
    if (Action == Actions->Actions(0))
        UpdateControlsState();
}

// ---- Folder

QString TfmParvixEnt::DictionaryDir() const
{
    // The data module holds the folder; an empty string means that no dictionary folder is set.
    return dmHVWorkbench ? dmHVWorkbench->DictionaryDir() : QString();
}

QString TfmParvixEnt::ProjectName() const
{
    return dmHVWorkbench ? dmHVWorkbench->ProjectName() : QString();
}

void TfmParvixEnt::SetDictionaryDir(const QString &Value)
{
    dmHVWorkbench->SetDictionaryDir(ExpandPathMacros(0, Value));
    // The supported databases are settings that can differ between folders, so the tabs are
    // checked again after each change.
    ShowBodyPages();
}

void TfmParvixEnt::ShowBodyPages()
{
    for (const TParvixBodyPageDef &def : ParvixBodyPageTable()) {
        // Pages not tied to a database kind are left as they are.
        if (def.PerDatabase)
            SetTabVisible(Page(QLatin1String(def.Name)), DatabaseSupported(def.Kind));
    }
}

// Chooses a folder and opens its repository. At start-up a folder on the command line replaces the
// dialog; every later call asks the user.
void TfmParvixEnt::CambiaDir(bool AFirstTime)
{
    SetWindowTitle();
    TPvxGlobals &globals = PvxGlobals();
    globals.FolderFromCommandLine = AFirstTime && !ParamStr(1).isEmpty();
    bool newRepository = false;
    if (globals.FolderFromCommandLine) {
        // A folder that is already set wins over the one on the command line.
        if (DictionaryDir().isEmpty())
            SetDictionaryDir(ParamStr(1));
    } else if (!ChooseFolder(newRepository)) {
        // The choice was cancelled or fell on the open folder, so the current repository stays
        // open and untouched.
        return;
    }
    ShowLanguagePictures();
    std::unique_ptr<TSplashForm> splash(CreateForm<TSplashForm>(nullptr));
    splash->Show();
    // Painted at once, because opening the repository keeps the event loop from doing it.
    splash->repaint();
    ApplyStorageCase(this, PvxGlobals().STORAGEUPPERCASE);
    SetWindowTitle();
    FillCompanies();
    try {
        TScreenCursorGuard busy;
        OpenRepository(newRepository);
    } catch (...) {
        // The folder is emptied so that the title no longer shows a repository that failed to
        // open. The exception then goes on to the caller, and the splash window is destroyed with
        // its pointer.
        SetDictionaryDir(QString());
        SetWindowTitle();
        throw;
    }
    splash->Hide();
    // The counterpart of the DetachModuleTree in OpenRepository; it is reached only when the
    // opening succeeded.
    AttachModuleTree();
    ShowViewPages();
    SetPageTitle();
}

void TfmParvixEnt::OpenRepository(bool)
{
    // The tree lets go of the repository before it is closed. Attaching it again is left to the
    // caller.
    DetachModuleTree();
    dmHVWorkbench->CloseXMLRepository();
    dmHVWorkbench->OpenXMLRepository(DictionaryDir());
    dmHVWorkbench->SetModuleFilterEnabled(PvxGlobals().FILTEREDBYMODULE);
    // "Importa Dizionario vecchio" does nothing, so a new repository needs no more here.
}

// Returns true only when a different folder has been set; NewRepository then tells whether its
// repository was just created.
bool TfmParvixEnt::ChooseFolder(bool &NewRepository)
{
    QString folder = DictionaryDir();
    if (!FolderChooser || !FolderChooser(ZBMultiLanguageMessages::ROOT_DIR_TITLE(), folder))
        return false;
    // The trailing separator makes the comparison below reliable: without it the open folder,
    // chosen again, could pass for another one.
    folder = IncludeTrailingPathDelimiter(folder);
    const QString previous = DictionaryDir();
    if (folder == previous)
        return false;
    SetDictionaryDir(folder);
    try {
        NewRepository = CheckNewRepository(folder);
    } catch (...) {
        // Refused: the data module goes back to the open folder and its settings, so that
        // window, settings and repository agree again.
        SetDictionaryDir(previous);
        throw;
    }
    return true;
}

bool TfmParvixEnt::CheckNewRepository(const QString &Folder)
{
    // A folder counts as an existing repository when it contains a directory XMLModules, in upper
    // or lower case; a plain file of that name does not count.
    if (QFileInfo(FindFileIgnoringCase(Folder, QStringLiteral("XMLModules"))).isDir())
        return false;
    // A refusal leaves by an exception, which ChooseFolder catches to restore the previous folder.
    // As the question comes before the detach and the close, the open repository is still intact
    // then.
    ConfirmOrAbortFmt(PvxGlobal::CONFERMA_CREAZIONE_REPOSITORY(), {Folder});
    DetachModuleTree();
    dmHVWorkbench->CloseXMLRepository();
    // The root folder is changed only once the old repository is closed, and BuildDatabase then
    // creates the new one in that folder.
    dmHVWorkbench->faDictXML->SetRootFolder(Folder);
    dmHVWorkbench->vcDictXML->BuildDatabase();
    return true;
}

// Closes the repository and opens it again from the same folder. The pages are worked out anew at
// the end, since the current table may no longer be the same.
void TfmParvixEnt::Reconnect()
{
    TScreenCursorGuard busy;
    DetachModuleTree();
    dmHVWorkbench->CloseXMLRepository();
    dmHVWorkbench->OpenXMLRepository(DictionaryDir());
    AttachModuleTree();
    ShowViewPages();
}

void TfmParvixEnt::ShowLanguagePictures()
{
    auto *im1 = NamedComponent<TImage>(this, QStringLiteral("im1"));
    if (!im1 || !dmHVWorkbench->LanguageList)
        return;
    const bool italian = IsItalianGui();
    const auto picture = [](int index) { return dmHVWorkbench->LanguageList->Image(index); };
    // With the Italian interface im1 gets picture 0 and the other two picture 1; with any other
    // language it is the reverse.
    im1->SetPicture(picture(italian ? 0 : 1));
    for (const char *name : {"Im2", "Im3"}) {
        if (auto *image = NamedComponent<TImage>(this, QLatin1String(name)))
            image->SetPicture(picture(italian ? 1 : 0));
    }
}

void TfmParvixEnt::FillCompanies()
{
    auto *companies = NamedComponent<TZBXDBComboBox>(this, QStringLiteral("cbCompany"));
    if (!companies)
        return;
    const TStringList &modules = PvxGlobals().ModulesList;
    companies->Items().Clear();
    companies->Values().Clear();
    for (int i = 0; i < modules.Count(); ++i) {
        // Items and Values run in parallel: the entry "ABC=Accounting" shows Accounting and stores
        // ABC. Both lists must be cleared and filled together, or a choice would store the code of
        // another row.
        companies->Items().Add(modules.ValueFromIndex(i));
        companies->Values().Add(modules.Names(i));
    }
}

void TfmParvixEnt::InstallGridReactions()
{
    for (const TParvixPageDef &def : ParvixPageTable()) {
        TZBXDbGrid *grid = Grid(QLatin1String(def.GridName));
        // The action is looked up and run at the double click, so the grid shares one edit command
        // with the menu and tool bar.
        grid->OnDblClick = [this](QObject *) { Action(QStringLiteral("ZBDataSetEdit"))->Execute(); };
    }
    TZBXDbGrid *tables = Grid(QStringLiteral("dgTables"));
    tables->OnTitleClick = [](TColumn *column) {
        TScreenCursorGuard busy;
        dmHVWorkbench->SetCurrentTableIndexField(column->FieldName());
    };
    tables->OnSortedField = [](TZBXDbGrid *, TField *field, TZBSortOrder &sorted) {
        // Only the column that orders the tables is marked, and only as ascending. A missing field
        // or data module gives no mark.
        sorted = field && dmHVWorkbench &&
                         field->FieldName().compare(dmHVWorkbench->CurrentTableIndexField(), Qt::CaseInsensitive) == 0
                     ? soAscending
                     : soNone;
    };
}

// ---- Titles

void TfmParvixEnt::SetWindowTitle()
{
    // The title is always rebuilt from the saved AppTitle, so repeated calls give the same text.
    // With the name "Demo" it starts with "[Demo] "; the caption adds the version and, when one is
    // set, the folder.
    const QString base = PvxGlobals().AppTitle + QLatin1Char(' ') + ZBCommonMessages::STR_MULTILINGUA();
    const QString name = PvxGlobals().NAME;
    Application->SetTitle(name.isEmpty() ? base : QLatin1Char('[') + name + QStringLiteral("] ") + base);
    QString caption = Application->Title() + QLatin1Char(' ') + PvxGlobals().VersionText;
    if (!DictionaryDir().isEmpty())
        caption += QStringLiteral(" - ") + DictionaryDir();
    SetCaption(caption);
}

TfmParvixEnt::TView TfmParvixEnt::SelectedView() const
{
    const int index = IconView->ItemIndex();
    // With no row selected the last view stands in, so callers can index ViewTable with the
    // result.
    return index < 0 ? TView(m_oldItem) : TView(index);
}

void TfmParvixEnt::SetPageTitle()
{
    const QString name = PvxGlobals().NAME;
    if (name.isEmpty()) {
        lbTitle->SetCaption(QString());
        return;
    }
    QString title = QLatin1Char(' ') + name + QStringLiteral(": ") + ViewTable[SelectedView()].Caption();
    // The models page is not narrowed by the module filter, so it gets no module name. The data
    // set must be active, because the name is read from its current record.
    if (SelectedView() != vwModules && dmHVWorkbench && dmHVWorkbench->ModuleFilterEnabled() &&
        dmHVWorkbench->tbModels->Active())
        title += Format(PvxGlobal::DEL_MODULO(), {dmHVWorkbench->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString()});
    lbTitle->SetCaption(title);
    // A narrow window cuts the title: the whole of it shows under the mouse.
    lbTitle->setToolTip(title.trimmed());
}

void TfmParvixEnt::ShowViewPages()
{
    // Losing the selection is only a passing state; SideBarSelectionChanged selects a row again
    // and comes back here.
    if (IconView->ItemIndex() < 0)
        return;
    const int view = SelectedView();
    const bool currentTable = dmHVWorkbench && dmHVWorkbench->CurrentTable();
    // Hidden while the tabs are switched one by one, so that the steps in between are not drawn.
    pcMain->setVisible(false);
    for (const TParvixPageDef &def : ParvixPageTable())
        SetTabVisible(Page(QLatin1String(def.Name)), PageOfView(QLatin1String(def.Name), view, currentTable));
    // The view's first page is activated each time, so a refresh while "tsFields" is open leads
    // back to "tsTables".
    pcMain->SetActivePage(Page(QLatin1String(ViewTable[view].FirstPage)));
    pcMain->setVisible(true);
    // Called directly so that the page's reactions also run when the active page has not changed
    // and no OnChange is raised.
    pcMainChange(pcMain);
}

void TfmParvixEnt::SideBarSelectionChanged()
{
    if (IconView->ItemIndex() < 0) {
        // Nothing selected: the view that was selected last comes back.
        IconView->SetItemIndex(m_oldItem);
        return;
    }
    m_oldItem = IconView->ItemIndex();
    SetPageTitle();
    ShowViewPages();
}

// ---- The error box

void TfmParvixEnt::AppException(QObject *, const Exception &E)
{
    // EAbort is the silent way to stop a command, such as a refused confirmation, so it shows no
    // box.
    if (dynamic_cast<const EAbort *>(&E))
        return;
    const bool accessViolation = dynamic_cast<const EAccessViolation *>(&E) != nullptr;
    const bool help = E.HelpContext() != 0;
    // Help appears only with a help context, Abort only for an access violation. One without a
    // help context therefore offers OK and Abort, and OK stays the default so that Enter does not
    // end the program.
    const TMsgDlgButtons buttons = help ? (accessViolation ? TMsgDlgButtons{mbOK, mbHelp, mbAbort}
                                                           : TMsgDlgButtons{mbOK, mbHelp})
                                        : (accessViolation ? TMsgDlgButtons{mbOK, mbAbort} : TMsgDlgButtons{mbOK});
    const QString text = accessViolation ? AccessViolationText(E.Message()) : E.Message();
    const TModalResult answer =
        ShowMessageDlgTitleDefault(ErrorCaptionForException(E), text, mtError, buttons, mbOK, E.HelpContext());
    if (answer == mrAbort && TerminateApplication)
        TerminateApplication();
}
