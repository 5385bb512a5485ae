#pragma once

// The program's main window. It shows the open data dictionary through the central data
// module: a side bar chooses one of five views, the page control shows that view's pages,
// and each page pairs a grid with the edit controls of the current object. The window
// opens the dictionary folder on its first action update, keeps the window title, refuses
// edits of read-only modules and deletion of inherited fields, keeps the field-list boxes
// of the index and relation pages in step, and turns every error no command handled into
// one error box.
//
// Construction builds the command table (FParvixEntActions), the frame (FParvixEnt.cpp)
// and the pages from their tables (FParvixEntPages); the guards and data reactions live in
// FParvixEntEditing.cpp.

#include "FTrxBase.h"
#include "ZBHelpScribble.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class TActionList;
class TBasicAction;
class TCustomAction;
class TDataSet;
class TLabel;
class TListItem;
class TPageControl;
class TSplashForm;
class TStatusBar;
class TSVGIconImageList;
class TTabSheet;
class TToolBar;
class TZBXButton;
class TZBXDbGrid;
class TZBXDBText;
class TZBXListView;
class TZBXPageControl;
class TZBXPanel;
class TZBXTitle;
class TZBXPopupMenu;
namespace Vcl {
class TMainMenu;
class TPopupMenu;
} // namespace Vcl

// The folder dialog of "choose the dictionary folder": answers True with the chosen folder
// in Folder, False when the user cancelled. Folder comes in as the current folder.
using TDictionaryFolderChooser = std::function<bool(const QString &Caption, QString &Folder)>;

// Where the window goes on a screen of that size: at least 1024 pixels wide, width 900
// centred horizontally; otherwise, at least 800 pixels high, height 700 centred vertically;
// otherwise where it is.
QRect MainWindowPlacement(const QSize &screen, const QRect &current);

// The access-violation text of the error box in the interface language, formatted with the
// error's message.
QString AccessViolationText(const QString &message);

class TfmParvixEnt : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TfmParvixEnt(TComponentCore *owner);
    ~TfmParvixEnt() override;

    // ---- Views of the side bar, in item order
    enum TView { vwModules, vwTables, vwProcedures, vwViews, vwScripts };

    // ---- Folder
    QString DictionaryDir() const;
    // Expands the path macros, hands the folder to the data module (which reads its settings)
    // and shows the body pages of the databases the settings support.
    void SetDictionaryDir(const QString &Value);
    QString ProjectName() const;
    // Chooses and opens a dictionary folder: the first argument on the first call, else the
    // folder dialog.
    void CambiaDir(bool FirstTime);
    // Closes and reopens the repository of the current folder.
    void Reconnect();

    // ---- Titles
    void SetWindowTitle();
    void SetPageTitle();
    // Shows the pages of the selected view, the first of them active.
    void ShowViewPages();
    TView SelectedView() const;

    // ---- Reactions (FParvixEntEditing.cpp)
    void CheckControls(QObject *Sender);
    void dsStateChange(QObject *Sender);
    void DataSetAfterScroll(TDataSet *DataSet);
    void DataSetAfterPost(TDataSet *DataSet);
    void DataSetAfterDelete(TDataSet *DataSet);
    void DataSetBeforeDelete(TDataSet *DataSet);
    void DataSetAfterCancel(TDataSet *DataSet);
    void AggiornaListBoxes(TDataSet *DataSet);
    void pcMainChange(QObject *Sender);
    void AttachModuleTree();
    void DetachModuleTree();
    void btRiparaModuloClick(QObject *Sender);

    // ---- The error box of every error no command handled
    void AppException(QObject *Sender, const Exception &E);

    // ---- Commands built here
    TCustomAction *Action(const QString &Name) const;
    // The update of the whole list: its first call opens the dictionary folder.
    void ActionsUpdate(TBasicAction *Action);

    // Replaceable for tests: the folder dialog, and what the Abort answer of the error box
    // runs (ends the message loop).
    TDictionaryFolderChooser FolderChooser;
    std::function<void()> TerminateApplication;

    // ---- Components
    TSVGIconImageList *SVGIconImageAction = nullptr;
    TSVGIconImageList *SVGIconImageActionMono = nullptr;
    TSVGIconImageList *SVGIconImagePages = nullptr;
    TSVGIconImageList *SVGIconImagePagesMono = nullptr;
    TSVGIconImageList *SVGIconImageSideBar = nullptr;
    TSVGIconImageList *SVGIconImageSideBarMono = nullptr;
    TActionList *Actions = nullptr;
    Vcl::TMainMenu *mmMain = nullptr;
    TZBXPopupMenu *pmActions = nullptr;
    TToolBar *toFile = nullptr;
    TZBXPanel *paSideBar = nullptr;
    TZBXListView *IconView = nullptr;
    TZBXPanel *paMain = nullptr;
    TZBXTitle *paTitle = nullptr;
    TLabel *lbTitle = nullptr;
    TZBXDBText *dtTabella = nullptr;
    TZBXPageControl *pcMain = nullptr;
    TZBXPanel *paButtons = nullptr;
    TZBXButton *btConferma = nullptr;
    TZBXButton *btAnnulla = nullptr;
    TStatusBar *sb = nullptr;

    bool FirstTime = false;
    // The program's help file, beside the program's folder.
    QString HelpFile;
    int IDDrag = 0;
    QStringList JumpList;
    int JumpPosition = -1;
    int FSmallIconSize = 24;
    int FLargeIconSize = 32;
    // The help project the help generation reads from its template and writes; empty
    // between runs.
    THelpPrjOptions HelpPrjOptions;

    // The page, grid or control of that component name; nullptr when none.
    TTabSheet *Page(const QString &Name) const;
    TZBXDbGrid *Grid(const QString &Name) const;
    // The owned component of that name (ASCII case ignored), nullptr when none. The
    // reactions to every step of a list ask for dozens of controls by name: a found one is
    // remembered until a component leaves the window.
    TComponentCore *Named(const QString &Name) const;
    // The same for a name spelled out in the program's text, remembered by where it lies.
    TComponentCore *NamedLiteral(const char *Name) const;

protected:
    void Loaded() override;
    void Notification(TComponentCore *component, TOperation operation) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildFrame();
    void BuildSideBar();
    void BuildButtonBar();
    void FormCreate();
    void FormShow();
    void BindDataModule();
    void InstallCommands();
    void InstallGridReactions();
    void FillSideBar();
    void SideBarSelectionChanged();
    void PlaceOnScreen();
    void ShowBodyPages();
    void FillCompanies();
    bool ChooseFolder(bool &NewRepository);
    bool CheckNewRepository(const QString &Folder);
    void ShowLanguagePictures();
    void OpenRepository(bool NewRepository);
    void SetBusy(bool Busy);
    void UpdateControlsState();

    mutable QHash<QString, TComponentCore *> m_named;
    mutable QHash<const char *, TComponentCore *> m_namedLiterals;
    int m_oldItem = 0;
    bool m_firstUpdateDone = false;
    bool m_created = false;
};

// The process's main window, set by the program's start.
extern TfmParvixEnt *fmParvixEnt;
