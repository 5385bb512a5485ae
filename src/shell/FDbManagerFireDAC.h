#pragma once

// The database manager and SQL console: it lists the connection definitions of a connection
// file, shows one's parameters, connects, browses tables, columns, indexes and rows (edited
// with cached updates), and runs statements or whole scripts in an SQL editor. What the
// statements change stays in an open transaction until the user commits or rolls back;
// disconnecting or closing the window rolls it back, never commits unasked. The form
// translator leaves it alone: its texts come from its own messages in the interface language.

#include "FDConnection.h"
#include "Classes.h"
#include "Forms.h"
#include "StringList.h"

#include <QString>

#include <memory>

class TAction;
class TActionList;
class TComponent;
class TDataSet;
class TDmActionResources;
class TFileOpen;
class TFileSaveAs;
class TFont;
class TIniFile;
class TLabel;
class TOpenDialog;
class TSplitter;
class TSqlStatementRunner;
class TSynEdit;
class TTabSheet;
class TToolBar;
class TZBDataSource;
class TZBExProgressBar;
class TZBFDConnection;
class TZBFDMetadata;
class TZBFDSimpleDataSet;
class TZBFDTable;
class TZBXButton;
class TZBXCheckBox;
class TZBXDBMemo;
class TZBXDBNavigator;
class TZBXDbGrid;
class TZBXListBox;
class TZBXMainMenu;
class TZBXMemo;
class TZBXPageControl;
class TZBXPanel;
class TZBXPopupMenu;
class TZBXStringGrid;
class TZBXTitle;

class TfmDbManagerFireDAC : public TForm
{
    Q_OBJECT

public:
    explicit TfmDbManagerFireDAC(TComponentCore *owner);
    ~TfmDbManagerFireDAC() override;

    QString ConnectionIniFileName() const { return FConnectionIniFileName; }
    // Lists the file's connections and makes its definitions the process's; an empty name
    // only forgets the previous file. EIniFileException when the file cannot be read.
    void SetConnectionIniFileName(const QString &Value);
    QString SQLScriptSeparator() const { return FSQLScriptSeparator; }
    QString SQLScriptFileName() const { return FSQLScriptFileName; }
    TSqlStatementRunner &Runner() const { return *FRunner; }

    // --- data
    TComponent *DataComponents = nullptr;
    TZBFDConnection *SQLMetadata = nullptr;
    TZBFDMetadata *tbTabelle = nullptr;
    TZBFDMetadata *tbCampiTabella = nullptr;
    TZBFDMetadata *tbIndiciTabella = nullptr;
    TZBFDMetadata *tbCampiIndici = nullptr;
    TZBFDTable *tbDati = nullptr;
    TZBFDSimpleDataSet *tbQuery = nullptr;
    TZBDataSource *dsTabelle = nullptr;
    TZBDataSource *dsCampiTabella = nullptr;
    TZBDataSource *dsIndiciTabella = nullptr;
    TZBDataSource *dsCampiIndici = nullptr;
    TZBDataSource *dsDati = nullptr;
    TZBDataSource *dsQuery = nullptr;

    // --- commands
    TDmActionResources *DmActionResources = nullptr;
    TActionList *alMain = nullptr;
    TAction *acOpenConfig = nullptr;
    TAction *acConnect = nullptr;
    TAction *acDisconnect = nullptr;
    TAction *acFileExit = nullptr;
    TAction *actnExecuteQuery = nullptr;
    TAction *acExecuteScript = nullptr;
    TAction *actnCommit = nullptr;
    TAction *actnRollBack = nullptr;
    TAction *actnCloseQuery = nullptr;
    TFileOpen *actnFileOpen = nullptr;
    TFileSaveAs *actnFileSaveAs = nullptr;
    TAction *actnEditCut = nullptr;
    TAction *actnEditCopy = nullptr;
    TAction *actnEditPaste = nullptr;
    TAction *actnEditUndo = nullptr;
    TAction *acClientDataSetApply = nullptr;
    TAction *acClientDataSetUndo = nullptr;
    TZBXMainMenu *mmMain = nullptr;
    TZBXPopupMenu *pmQuery = nullptr;
    TToolBar *toFile = nullptr;
    TToolBar *toQuery = nullptr;

    // --- controls
    TZBXPanel *paAlias = nullptr;
    TZBXTitle *tiAlias = nullptr;
    TZBXListBox *lbAlias = nullptr;
    TSplitter *spAlias = nullptr;
    TZBXPageControl *pcDatabase = nullptr;
    TTabSheet *tsSummary = nullptr;
    TZBXStringGrid *sgSummary = nullptr;
    TTabSheet *tsStructure = nullptr;
    TZBXCheckBox *cbShowDetails = nullptr;
    TZBXDbGrid *dbgTabelle = nullptr;
    TSplitter *spTabelle = nullptr;
    TZBXPageControl *pcDetails = nullptr;
    TTabSheet *tsColumns = nullptr;
    TZBXDbGrid *dbgCampiTabella = nullptr;
    TTabSheet *tsIndexes = nullptr;
    TZBXDbGrid *dbgIndiciTabella = nullptr;
    TZBXDbGrid *dbgCampiIndici = nullptr;
    TTabSheet *tsData = nullptr;
    TZBXPanel *paDati = nullptr;
    TZBXButton *btApplyUpdates = nullptr;
    TZBXButton *btUndo = nullptr;
    TZBXDBNavigator *nvDati = nullptr;
    TZBXDbGrid *dbgDati = nullptr;
    TTabSheet *tsSQL = nullptr;
    TZBXPanel *paGauge = nullptr;
    TZBExProgressBar *pbGauge = nullptr;
    TSynEdit *QueryEditor = nullptr;
    TSplitter *spQuery = nullptr;
    TZBXPageControl *pcResults = nullptr;
    TTabSheet *tsQueryResults = nullptr;
    TZBXDbGrid *dbgQuery = nullptr;
    TSplitter *spMemo = nullptr;
    TZBXDBMemo *dbmQuery = nullptr;
    TTabSheet *tsMessages = nullptr;
    TZBXMemo *QueryMemo = nullptr;

    // --- what the commands do
    void lbAliasClick(QObject *Sender);
    void acOpenConfigExecute(QObject *Sender);
    void acConnectExecute(QObject *Sender);
    void acDisconnectExecute(QObject *Sender);
    void actnExecuteQueryExecute(QObject *Sender);
    void acExecuteScriptExecute(QObject *Sender);
    void actnCommitExecute(QObject *Sender);
    void actnRollBackExecute(QObject *Sender);
    void actnCloseQueryExecute(QObject *Sender);
    void acClientDataSetApplyExecute(QObject *Sender);
    void acClientDataSetUndoExecute(QObject *Sender);
    void cbShowDetailsClick(QObject *Sender);
    void dbgQueryEnter(QObject *Sender);
    void dbgQueryExit(QObject *Sender);
    // The enabled and visible states of the commands and pages.
    void alMainUpdate();
    // Whether the data table holds changes not applied yet.
    bool DataChangesPending() const;
    // Shows the tables' details (fields, indexes, rows) of the current table, or closes them.
    void ShowTableDetails();

protected:
    void Created() override;

private:
    void BuildDataComponents();
    void BuildMetadataLists();
    void BuildActions();
    TAction *MakeAction(const char *name, const QString &caption, const QString &hint, const QString &category,
                        void (TfmDbManagerFireDAC::*execute)(QObject *));
    void BuildFileActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildAliasList();
    void BuildPages();
    void BuildStructurePage();
    void BuildDetailPages();
    void BuildSQLPage();
    void BuildResultPages();
    void BuildRunner();
    void UpdateEditCommands();
    void SetPageShown(TTabSheet *page, bool shown);
    bool PageShown(TTabSheet *page) const;
    // Closes the connection with its lists; an open transaction is rolled back.
    void Disconnect();
    void OpenConnection(const QString &name);
    void ApplyDefinition(const QString &name);
    void DetachResults();
    void AttachResults(TDataSet *results);
    void ShowMemoField(bool shown);
    // The selected text of the editor, or all of it.
    QString EditorStatements() const;
    void tbIndiciTabellaAfterScroll();
    void ScriptFileOpen();
    void ScriptFileSaveAs();
    void FormCloseQuery(bool &CanClose);
    void SetGaugeStep(int step, int count);

    QString FConnectionIniFileName;
    std::unique_ptr<TIniFile> ConnIni;
    TOpenDialog *odConfig = nullptr;
    QString FSQLScriptSeparator = QStringLiteral(";");
    QString FSQLScriptFileName;
    TStringList FMessages;
    std::unique_ptr<TSqlStatementRunner> FRunner;
    std::unique_ptr<TComponent> FResourcesHolder;
};

// The window on the connection file, shown modally and freed: the font given (nil: the
// default), maximized when asked, the login handler asked when a definition lacks the user
// or the password.
void ShowDbManager(const QString &ConnectionIniFile, const TFont *Font, bool Maximized,
                   const TFDConnectionLoginEvent &LoginHandler);
