#pragma once

// The database structure manager: connects to one database of the dictionary folder's
// connection file and runs the dictionary-driven structure operations of the structure
// data module on it, each under the progress window and ending in the log or script
// viewer; it also moves single tables to and from XML files and browses the live tables,
// columns, indexes and rows.
//
// Construction and connections live in FDBStructureEnt.cpp, the whole-database
// operations in FDBStructureEntOperations.cpp, the commands on one table in
// FDBStructureEntTables.cpp; the tables they all read are in FDBStructureEntCommands.h.

#include "FDBStructureEntCommands.h"
#include "FTrxBase.h"

#include <QStringList>

#include <functional>
#include <memory>

class TCustomAction;
class TDataSource;
class TMemIniFile;
class TOpenDialog;
class TSaveDialog;
class TSVGIconImageList;
class TTabSheet;
class TToolBar;
class TZBXActionList;
class TZBXCheckBox;
class TZBXDbGrid;
class TZBXGroupBox;
class TZBXLabel;
class TZBXListBox;
class TZBXMainMenu;
class TZBXPageControl;
class TZBXPanel;
class TZBXPopupMenu;
class TZBXStringGrid;
class TZBXTitle;

// Asks how table rows are imported: True with the mode chosen, False when cancelled.
using TImportModeChooser = std::function<bool(TZBAppendMode &Mode)>;

class TfmDBStructureEnt : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TfmDBStructureEnt(TComponentCore *owner);
    ~TfmDBStructureEnt() override;

    // ---- State
    std::unique_ptr<TMemIniFile> ConnIni;
    TdmHVDBManagerFireDAC *dmHVDbManager = nullptr;
    QString FConnectionIniFileName;
    QString FActiveCompany;

    bool Connected() const;
    // The selected connection's name; empty when none.
    QString Alias() const;
    // "<dictionary folder>/DataPump/".
    QString DataPumpPath() const;
    bool StructurePageShown() const;
    TDBOperationArgs OperationArgs() const;
    TDBObjectCounts ObjectCounts() const;
    TCustomAction *Action(const QString &Name) const;
    TZBXCheckBox *OptionBox(const QString &Name) const;

    // The import-mode question; the option dialog unless replaced.
    TImportModeChooser ImportModeChooser;

    // ---- Controls
    TZBXPanel *paLeft = nullptr;
    TZBXTitle *ttDatabase = nullptr;
    TZBXListBox *lbAlias = nullptr;
    TZBXPageControl *pcDatabase = nullptr;
    TTabSheet *tsRiepilogo = nullptr;
    TTabSheet *tsStrutture = nullptr;
    TZBXStringGrid *sgRiepilogo = nullptr;
    TZBXDbGrid *dgTabelle = nullptr;
    TZBXPageControl *pcDettagli = nullptr;
    TTabSheet *tsColonne = nullptr;
    TTabSheet *tsIndici = nullptr;
    TTabSheet *tsDati = nullptr;
    TZBXDbGrid *dgColonne = nullptr;
    TZBXDbGrid *dgIndici = nullptr;
    TZBXDbGrid *dgIndiciCampi = nullptr;
    TZBXDbGrid *dgDati = nullptr;
    TZBXGroupBox *gbOpzioni = nullptr;
    TZBXLabel *lbFiltroAttivo = nullptr;
    TZBXLabel *lbModulo = nullptr;
    TDataSource *dsTabelle = nullptr;
    TDataSource *dsColonne = nullptr;
    TDataSource *dsIndici = nullptr;
    TDataSource *dsIndiciCampi = nullptr;
    TDataSource *dsDati = nullptr;
    TSVGIconImageList *ilActions = nullptr;
    TZBXActionList *alDBStructure = nullptr;
    TZBXMainMenu *mmDBStructure = nullptr;
    TToolBar *tbDBStructure = nullptr;
    TZBXPopupMenu *pmDBStructure = nullptr;
    TSaveDialog *sdXML = nullptr;
    TOpenDialog *odXML = nullptr;

    // ---- Window and connections (FDBStructureEnt.cpp)
    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    void FormKeyPress(QObject *Sender, QChar &Key);
    void DBConnectionsExecute(QObject *Sender);
    void lbAliasClick(QObject *Sender);
    void OpenDBExecute(QObject *Sender);
    void CloseDBExecute(QObject *Sender);
    void cbUsaFiltroAttivoClick(QObject *Sender);
    void cbUsaFiltroModuliClick(QObject *Sender);
    void pcDettagliChange(QObject *Sender);
    // The data table open on the current table while the page "Dati" is active, else closed.
    void ShowCurrentTableData();
    void GridLayoutCallBack(int Value);
    void ActionsUpdate();

    // ---- Whole-database operations (FDBStructureEntOperations.cpp)
    // The table's operation with the window's state and counts; the import first asks the
    // import mode.
    void RunOperation(TDBOperation Operation);
    void ViewLogExecute(QObject *Sender);
    void ViewScriptExecute(QObject *Sender);

    // ---- Commands of the page "Strutture dati" (FDBStructureEntTables.cpp)
    QString CurrentTableName() const;
    void EmptyTable();
    void DeleteTable();
    void ExportTable();
    void ImportTable();
    void ImportaTabelleExecute(QObject *Sender);
    // The selected rows of the tables grid in selection order, as record numbers.
    QList<int> SelectedTableRecords() const;

protected:

private:
    void BuildCommands();
    void BuildFrame();
    void BuildConnectionList();
    void BuildPages();
    void BuildStructurePage();
    void BuildOptions();
    void BuildDialogs();
    void BindDataModule();
    void CreateDataModule();
    void InstallCommands();
    void ActionExecute(const QString &Name);
    void ApplyConnectedState();
    void ShowSummary(const QString &Section);
    void GiveDictionaryParams();
    bool ChooseImportMode(TZBAppendMode &Mode);
    // The end of every operation: the script when asked, else the log.
    void ShowResults(const QString &Operation);
    void ShowScript();
};

// Creates the window, ticks "Supporto VorantObjects" and "Supporto Multilingua" from the
// arguments, shows it modally and frees it.
void ShowDBStructureManager(bool VorantSupport, bool MultiLanguage);

// The option dialog of the import mode: True with the mode chosen, False when cancelled.
bool SelectImportMode(TZBAppendMode &Mode, const TFont *Font);
