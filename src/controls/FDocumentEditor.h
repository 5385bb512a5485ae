#pragma once

// What the plain-text and the rich-text editor windows share: the tool bars, font panel,
// status bar, menu and commands, the file dialogs, and the life of a document (new, open,
// save, save as, the "save changes?" question before it is dropped, files dropped on the
// window). A window edits either files or, in content-editing mode, a text its caller
// hands over and takes back when the user confirms with Save. The editor control and
// what differs between plain and rich text are the subclass's.

#include "ActnList.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "Menus.h"

#include <QPointer>

class QTextDocument;
class TDmActionResources;
class TEdit;
class TFont;
class TFontDialog;
class TOpenDialog;
class TPrintDialog;
class TSaveDialog;
class TToolBar;
class TToolButton;
class TZBXButton;
class TZBXComboBox;
class TZBXPanel;

class TfmDocumentEditor : public TForm
{
    Q_OBJECT

public:
    // The room the text keeps from the editor's left and right edges, in pixels.
    static constexpr int EditorGutter = 6;

    // The messages of the window's own unit.
    struct TTexts
    {
        QString (*Caption)();
        QString (*DefaultFileName)();
        QString (*SaveChanges)();
        QString (*ConfirmOverwrite)();
        QString (*Modified)();
    };

    QString FileName() const { return FFileName; }
    // Takes the name and shows "<name without folder> - <application title>" as caption.
    void SetFileName(const QString &FileName);
    bool ContentEditing() const { return FContendEditing; }
    // Save then confirms the window instead of writing a file; the bottom buttons show.
    void SetContentEditing(bool value);
    bool Modified() const;
    void SetModified(bool value);
    bool ReadOnly() const;

    // Asks whether to save a modified text: Yes saves, No goes on; Cancel, or a save that
    // did not happen, ends the operation with the silent abort.
    void CheckFileSave();
    // Loads the file into the editor and takes its name; the text is unmodified after.
    void OpenFile(const QString &fileName);
    // Writes the editor's content to the file and takes its name.
    void SaveFile(const QString &fileName);

    void FileNew(QObject *Sender);
    void FileOpen(QObject *Sender);
    void FileSave(QObject *Sender);
    void FileSaveAs(QObject *Sender);
    void FilePrint(QObject *Sender);
    void FileExit(QObject *Sender);
    void EditUndo(QObject *Sender);
    void EditCut(QObject *Sender);
    void EditCopy(QObject *Sender);
    void EditPaste(QObject *Sender);
    void EditFont(QObject *Sender);
    void FontNameChange(QObject *Sender);
    // EConvertError for a size that is no number; the font stays as it was.
    void FontSizeChange(QObject *Sender);
    // One point up or down from the size shown; never below 6.
    void UpDownClick(QObject *Sender, TUDBtnType Button);
    void FormDropFiles(const QStringList &Paths);

    TZBXPanel *paTop = nullptr;
    TToolBar *FileToolBar = nullptr;
    TZBXPanel *paFont = nullptr;
    TZBXComboBox *FontName = nullptr;
    TEdit *FontSize = nullptr;
    TUpDown *UpDown1 = nullptr;
    TToolBar *FontToolBar = nullptr;
    TStatusBar *StatusBar = nullptr;
    TZBXPanel *paBottom = nullptr;
    TZBXButton *btGetContent = nullptr;
    TZBXButton *btClose = nullptr;
    Vcl::TMainMenu *MainMenu = nullptr;
    TActionList *FileActions = nullptr;
    TActionList *EditActions = nullptr;
    TAction *FileNewCmd = nullptr;
    TAction *FileOpenCmd = nullptr;
    TAction *FileSaveCmd = nullptr;
    TAction *FileSaveAsCmd = nullptr;
    TAction *FilePrintCmd = nullptr;
    TAction *FileExitCmd = nullptr;
    TAction *EditUndoCmd = nullptr;
    TAction *EditCutCmd = nullptr;
    TAction *EditCopyCmd = nullptr;
    TAction *EditPasteCmd = nullptr;
    TAction *EditFontCmd = nullptr;
    TOpenDialog *OpenDialog = nullptr;
    TSaveDialog *SaveDialog = nullptr;
    TPrintDialog *PrintDialog = nullptr;
    TFontDialog *FontDialog = nullptr;
    TDmActionResources *DmActionResources = nullptr;

protected:
    TfmDocumentEditor(TComponentCore *owner, const TTexts &texts);

    // The subclass's constructor makes its editor and hands it over with the document it
    // shows: named "Editor", it fills the client area in Arial with both scroll bars.
    void SetEditor(TControl *editor, QTextDocument *document);
    TControl *EditorControl() const { return m_editor; }

    // What differs between plain and rich text.
    virtual void LoadEditorFile(const QString &fileName) = 0;
    virtual void SaveEditorFile(const QString &fileName) = 0;
    virtual void PrintDocument() = 0;
    virtual void ApplyFontName(const QString &name) = 0;
    virtual void ApplyFontSize(int size) = 0;
    // The font the font dialog starts from, and the one it chose.
    virtual void GetDialogFont(TFont &font) const = 0;
    virtual void ApplyDialogFont(const TFont &font) = 0;
    // After every change of the text, and after every move of the caret.
    virtual void EditorChanged();
    virtual void SelectionChanged() {}

    // The window's caption and the action texts; the file name; the font list.
    void Created() override;
    // Unmodified, open to dropped files, the editor focused; outside content editing the
    // program's first argument opens when it names an existing file.
    void DoShow() override;
    void Resize() override;
    // The font panel shows a font without telling the change handlers.
    void ShowFontInPanel(const QString &name, int size);
    bool Updating() const { return FUpdating; }

    bool FContendEditing = false;
    QString FFileName;
    bool FUpdating = false;

private:
    void BuildTopPanel();
    void BuildFontPanel();
    void BuildBottomPanel();
    void BuildActions();
    void BuildMenu();
    void BuildDialogs();
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void UpdateEditActions();
    TAction *MakeAction(TActionList *list, const char *name, const char *shortCut, const char *iconName,
                        void (TfmDocumentEditor::*command)(QObject *));
    void AddMenuItems(Vcl::TMenuItem *menu, std::initializer_list<TAction *> actions);
    void AddToolButtons(std::initializer_list<TAction *> actions);
    void AddSecondShortcut(const char *key, TAction *action);
    bool EditorHasSelection() const;

    TTexts m_texts;
    TControl *m_editor = nullptr;
    QTextDocument *m_document = nullptr;
    TZBXPanel *m_menuBarHost = nullptr;
};

// The program's folder, where the file dialogs start.
QString DocumentEditorStartFolder();
