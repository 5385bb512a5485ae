/*
 * Forms the common frame of a document editor window: actions, menu, tool bars, status bar, file
 * handling and font controls around a text widget supplied through SetEditor. The constructor
 * builds the parts, and Created later adds icons, captions and the default file name. Commands
 * that would discard the text first go through CheckFileSave, which raises EAbort to stop them.
 * The document's own modified mark drives both that question and the status bar. FUpdating
 * separates font values shown by the program from those chosen by the user, and FContendEditing
 * turns saving into closing with a result instead of writing a file.
 */
#include "FDocumentEditor.h"

#include "AppInfo.h"
#include "DZBXActionResourcesVCL.h"
#include "ExceptionGuard.h"
#include "FileDialogs.h"
#include "FileDrop.h"
#include "FilePaths.h"
#include "FontDialogs.h"
#include "Format.h"
#include "PrintDialogs.h"
#include "ShortCuts.h"
#include "SysUtils.h"
#include "ToolBars.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBXButtons.h"
#include "PlacedControl.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Runs the step on the editor widget, a rich edit or a plain-text memo.
template <typename Step>
auto OnTextWidget(QWidget *widget, Step &&step)
{
    // The two Qt classes offer the same editing calls but share no base class that declares them,
    // so a generic step is compiled once for each. Both versions must return the same type.
    if (auto *rich = qobject_cast<QTextEdit *>(widget))
        return step(*rich);
    // The cast is not tested: a widget that is neither of the two classes would be a null
    // dereference, so SetEditor must be given one of them.
    return step(*qobject_cast<QPlainTextEdit *>(widget));
}

// The texts of the commands: each action's caption and hint.
struct TCommandText
{
    // Must equal the name given in BuildActions, since Created finds the action by it.
    const char *Action;
    // Called in Created rather than stored as text, so the wording is fetched when the window is
    // made.
    QString (*Text)();
};

// Has a row for each of the eleven actions; one added without a row would get no caption or hint
// from Created.
const TCommandText CommandTexts[] = {
    {"FileNewCmd", ZBCommonMessages::FILE_NEW},
    {"FileOpenCmd", ZBCommonMessages::FILE_OPEN},
    {"FileSaveCmd", ZBCommonMessages::SAVE_CAPTION},
    {"FileSaveAsCmd", ZBCommonMessages::FILE_SAVE_AS},
    {"FilePrintCmd", ZBCommonMessages::FILE_PRINT},
    {"FileExitCmd", ZBLibMessages::STR_EXIT},
    {"EditUndoCmd", ZBCommonMessages::EDITOR_UNDO},
    {"EditCutCmd", ZBCommonMessages::EDITOR_CUT},
    {"EditCopyCmd", ZBCommonMessages::EDITOR_COPY},
    {"EditPasteCmd", ZBCommonMessages::EDITOR_PASTE},
    {"EditFontCmd", ZBCommonMessages::EDITOR_CHANGE_FONT},
};

// Limits the up and down buttons only; a size typed into the field does not pass through this
// check.
constexpr int MinimumFontSize = 6;

struct TPanelLayout
{
    int Width;
    TAlignment Alignment;
};

// The caret's row and column, the modified mark, and room to spare.
constexpr TPanelLayout StatusPanelLayouts[] = {{120, taLeftJustify}, {60, taCenter}, {50, taLeftJustify}};

} // namespace

QString DocumentEditorStartFolder()
{
    return ProgramFolder();
}

// No editor exists yet when this ends; SetEditor supplies it, which is why many methods test
// m_editor or m_document first.
TfmDocumentEditor::TfmDocumentEditor(TComponentCore *owner, const TTexts &texts) : TForm(owner), m_texts(texts)
{
    SetName(QStringLiteral("fmDocumentEditor"));
    SetPosition(poScreenCenter);
    SetShowHint(true);
    SetClientWidth(897);
    SetClientHeight(596);
    // Actions come first because the menu and the tool bar take their pointers while being built.
    BuildActions();
    BuildDialogs();
    BuildMenu();
    BuildTopPanel();
    StatusBar = PlaceControl<TStatusBar>(this, this, "StatusBar", {0, 577, 897, 19});
    StatusBar->SetAlign(alBottom);
    // The order gives the panels their indexes, and EditorChanged writes the modified mark into
    // index 1.
    for (const TPanelLayout &layout : StatusPanelLayouts) {
        TStatusPanel *panel = StatusBar->Panels().Add();
        panel->SetWidth(layout.Width);
        panel->SetAlignment(layout.Alignment);
    }
    BuildBottomPanel();
    OnCloseQuery = [this](QObject *sender, bool &canClose) { FormCloseQuery(sender, canClose); };
    ReadState(QStringLiteral("fmDocumentEditor"));
}

// The command is a member function pointer bound to this window. A null shortCut leaves the action
// without a key, as for Save As and Font.
TAction *TfmDocumentEditor::MakeAction(TActionList *list, const char *name, const char *shortCut, const char *iconName,
                                       void (TfmDocumentEditor::*command)(QObject *))
{
    auto *action = new TAction(this);
    action->SetName(QLatin1String(name));
    action->SetActionList(list);
    if (shortCut)
        action->SetShortCut(TextToShortCut(QLatin1String(shortCut)));
    // Takes the first match, so "undo" gives 8 although it appears again at 91; an unknown name
    // gives -1. The coloured names serve both lists as long as the icon's index is the same in
    // each.
    action->SetImageIndex(int(ActionIconNames(false).indexOf(QLatin1String(iconName))));
    action->OnExecute = [this, command](QObject *sender) { (this->*command)(sender); };
    return action;
}

void TfmDocumentEditor::BuildActions()
{
    FileActions = new TActionList(this);
    FileActions->SetName(QStringLiteral("FileActions"));
    EditActions = new TActionList(this);
    EditActions->SetName(QStringLiteral("EditActions"));
    using T = TfmDocumentEditor;
    FileNewCmd = MakeAction(FileActions, "FileNewCmd", "Ctrl+N", "note-outline", &T::FileNew);
    FileOpenCmd = MakeAction(FileActions, "FileOpenCmd", "Ctrl+O", "folder-open", &T::FileOpen);
    FileSaveCmd = MakeAction(FileActions, "FileSaveCmd", "Ctrl+S", "content-save", &T::FileSave);
    FileSaveAsCmd = MakeAction(FileActions, "FileSaveAsCmd", nullptr, "file-export", &T::FileSaveAs);
    FilePrintCmd = MakeAction(FileActions, "FilePrintCmd", "Ctrl+P", "printer", &T::FilePrint);
    FileExitCmd = MakeAction(FileActions, "FileExitCmd", "Alt+X", "door-open", &T::FileExit);
    EditUndoCmd = MakeAction(EditActions, "EditUndoCmd", "Ctrl+Z", "undo", &T::EditUndo);
    EditCutCmd = MakeAction(EditActions, "EditCutCmd", "Ctrl+X", "content-cut", &T::EditCut);
    EditCopyCmd = MakeAction(EditActions, "EditCopyCmd", "Ctrl+C", "content-copy", &T::EditCopy);
    EditPasteCmd = MakeAction(EditActions, "EditPasteCmd", "Ctrl+V", "content-paste", &T::EditPaste);
    EditFontCmd = MakeAction(EditActions, "EditFontCmd", nullptr, "alpha", &T::EditFont);
    // Shared by two actions, so it works on the sender rather than on a fixed field. Opening a
    // file read-only thereby disables Save and Save As.
    const auto writable = [this](QObject *sender) {
        qobject_cast<TAction *>(sender)->SetEnabled(m_editor && !ReadOnly());
    };
    FileSaveCmd->OnUpdate = writable;
    FileSaveAsCmd->OnUpdate = writable;
    // Asks the document, which holds the undo history for either kind of widget.
    EditUndoCmd->OnUpdate = [this](QObject *) { EditUndoCmd->SetEnabled(m_document && m_document->isUndoAvailable()); };
    const auto selected = [this](QObject *sender) { qobject_cast<TAction *>(sender)->SetEnabled(EditorHasSelection()); };
    EditCutCmd->OnUpdate = selected;
    EditCopyCmd->OnUpdate = selected;
    // Evaluated at each update, since the answer also depends on what the clipboard holds at that
    // moment.
    EditPasteCmd->OnUpdate = [this](QObject *) {
        EditPasteCmd->SetEnabled(m_editor && !ReadOnly()
                                 && OnTextWidget(m_editor->Widget(), [](auto &edit) { return edit.canPaste(); }));
    };
}

void TfmDocumentEditor::BuildDialogs()
{
    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName(QStringLiteral("OpenDialog"));
    // The user may open a file read-only.
    OpenDialog->SetOptions(OpenDialog->Options() & ~TOpenOptions(ofHideReadOnly));
    SaveDialog = new TSaveDialog(this);
    SaveDialog->SetName(QStringLiteral("SaveDialog"));
    PrintDialog = new TPrintDialog(this);
    PrintDialog->SetName(QStringLiteral("PrintDialog"));
    FontDialog = new TFontDialog(this);
    FontDialog->SetName(QStringLiteral("FontDialog"));
}

// A null entry in the list stands for a separator, made as an item with the caption "-".
void TfmDocumentEditor::AddMenuItems(Vcl::TMenuItem *menu, std::initializer_list<TAction *> actions)
{
    for (TAction *action : actions) {
        auto *item = new Vcl::TMenuItem(this);
        if (action)
            item->SetAction(action);
        else
            item->SetCaption(QStringLiteral("-"));
        menu->Add(item);
    }
}

void TfmDocumentEditor::BuildMenu()
{
    MainMenu = new Vcl::TMainMenu(this);
    MainMenu->SetName(QStringLiteral("MainMenu"));
    auto *fileMenu = new Vcl::TMenuItem(this);
    fileMenu->SetName(QStringLiteral("FileMenu"));
    fileMenu->SetCaption(QStringLiteral("&File"));
    MainMenu->Items()->Add(fileMenu);
    AddMenuItems(fileMenu, {FileNewCmd, FileOpenCmd, FileSaveCmd, FileSaveAsCmd, nullptr, FilePrintCmd, nullptr,
                            FileExitCmd});
    auto *editMenu = new Vcl::TMenuItem(this);
    editMenu->SetName(QStringLiteral("EditMenu"));
    editMenu->SetCaption(QStringLiteral("&Edit"));
    MainMenu->Items()->Add(editMenu);
    // The closing null puts a separator before the font item, which is made by hand below because
    // it needs a name of its own.
    AddMenuItems(editMenu, {EditUndoCmd, nullptr, EditCutCmd, EditCopyCmd, EditPasteCmd, nullptr});
    auto *fontItem = new Vcl::TMenuItem(this);
    fontItem->SetName(QStringLiteral("FormatFont"));
    fontItem->SetAction(EditFontCmd);
    editMenu->Add(fontItem);
    // Three commands have a second key on the menu.
    AddSecondShortcut("Ctrl+F12", FileOpenCmd);
    AddSecondShortcut("Shift+F12", FileSaveCmd);
    AddSecondShortcut("Ctrl+Shift+F12", FilePrintCmd);
    // Fetched after the menus are filled, so that its size hint, used as the height of the host
    // panel, reflects their contents.
    QMenuBar *bar = MainMenu->MenuBar();
    m_menuBarHost = PlaceControl<TZBXPanel>(this, this, "paMenu", {0, 0, 897, bar->sizeHint().height()});
    m_menuBarHost->SetAlign(alTop);
    m_menuBarHost->SetBevelOuter(bvNone);
    // The bar sits inside an aligned panel, so it takes its place among the form's other panels.
    // No layout manages it there, hence the explicit geometry here and again in Resize.
    bar->setParent(m_menuBarHost);
    bar->setGeometry(m_menuBarHost->rect());
}

void TfmDocumentEditor::AddSecondShortcut(const char *key, TAction *action)
{
    // MakeAction gives an action a single key, so the extra one is a separate Qt shortcut that
    // runs the same action.
    auto *shortcut = new QShortcut(QKeySequence(QLatin1String(key)), this);
    shortcut->setContext(Qt::WindowShortcut);
    // Qt does not support exceptions leaving a slot, so the action runs inside Guarded, as do the
    // other signal handlers of this form.
    connect(shortcut, &QShortcut::activated, this, [action] { Guarded([action] { action->Execute(); }); });
}

// As in the menus, a null entry makes a separator.
void TfmDocumentEditor::AddToolButtons(std::initializer_list<TAction *> actions)
{
    for (TAction *action : actions) {
        auto *button = new TToolButton(this);
        button->SetParent(FileToolBar);
        if (action)
            button->SetAction(action);
        else
            button->SetStyle(tbsSeparator);
    }
}

void TfmDocumentEditor::BuildTopPanel()
{
    paTop = PlaceControl<TZBXPanel>(this, this, "paTop", {0, 0, 897, 30});
    paTop->SetAlign(alTop);
    paTop->SetBevelOuter(bvNone);
    FileToolBar = PlaceControl<TToolBar>(this, paTop, "FileToolBar", {0, 2, 250, 26});
    AddToolButtons({FileNewCmd, FileOpenCmd, FileSaveCmd, FilePrintCmd, FileExitCmd, nullptr, EditCutCmd,
                    EditCopyCmd, EditPasteCmd, EditUndoCmd});
    // Needs paTop as its parent, so it cannot run before the panel is made.
    BuildFontPanel();
    FontToolBar = PlaceControl<TToolBar>(this, paTop, "FontToolBar", {520, 2, 370, 26});
}

void TfmDocumentEditor::BuildFontPanel()
{
    paFont = PlaceControl<TZBXPanel>(this, paTop, "paFont", {254, 2, 262, 26});
    paFont->SetBevelOuter(bvNone);
    FontName = PlaceControl<TZBXComboBox>(this, paFont, "FontName", {2, 2, 180, 21});
    FontName->setMaxVisibleItems(10);
    FontName->OnChange = [this](QObject *sender) { Guarded([this, sender] { FontNameChange(sender); }); };
    FontSize = PlaceControl<TEdit>(this, paFont, "FontSize", {188, 2, 36, 21});
    // Restricts typing to digits. The pattern also accepts an empty field, so the user can clear
    // it before entering a new size.
    FontSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FontSize));
    // Set before OnChange is assigned, so this starting value is not sent to an editor that does
    // not exist yet.
    FontSize->SetText(QStringLiteral("10"));
    FontSize->OnChange = [this](QObject *sender) { Guarded([this, sender] { FontSizeChange(sender); }); };
    UpDown1 = PlaceControl<TUpDown>(this, paFont, "UpDown1", {224, 2, 16, 21});
    // A wide range, because the control's own position is not used: UpDownClick computes the size
    // from the text field.
    UpDown1->SetMin(-32767);
    UpDown1->SetMax(32767);
    UpDown1->OnClick = [this](QObject *sender, TUDBtnType button) { UpDownClick(sender, button); };
}

void TfmDocumentEditor::BuildBottomPanel()
{
    paBottom = PlaceControl<TZBXPanel>(this, this, "paBottom", {0, 536, 897, 41});
    paBottom->SetAlign(alBottom);
    paBottom->SetBevelOuter(bvNone);
    // Stays hidden until SetContentEditing(true) shows it.
    paBottom->SetVisible(false);
    btGetContent = PlaceControl<TZBXButton>(this, paBottom, "btGetContent", {712, 8, 85, 25});
    // Anchored to the right edge, so both buttons follow it when the window is widened.
    btGetContent->SetAnchors(TAnchors(akTop) | akRight);
    btClose = PlaceControl<TZBXButton>(this, paBottom, "btClose", {804, 8, 85, 25});
    btClose->SetAnchors(TAnchors(akTop) | akRight);
}

// Both pointers must be non-null and belong together: the document has to be the one the widget
// shows, since undo and the modified mark are read from it. They are only stored here, not
// deleted.
void TfmDocumentEditor::SetEditor(TControl *editor, QTextDocument *document)
{
    m_editor = editor;
    m_document = document;
    editor->SetName(QStringLiteral("Editor"));
    editor->SetParent(this);
    editor->SetAlign(alClient);
    editor->Font().SetName(QStringLiteral("Arial"));
    editor->Font().SetHeight(-13);
    auto *scrollArea = qobject_cast<QAbstractScrollArea *>(editor->Widget());
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text keeps clear of the editor's left and right edges, where the ruler starts.
    document->setDocumentMargin(EditorGutter);
    // Changing the font and margin is not the user's work, so the undo history and the modified
    // mark are cleared. The signals are connected afterwards, which keeps this setup from calling
    // the handlers.
    document->clearUndoRedoStacks();
    document->setModified(false);
    connect(document, &QTextDocument::contentsChanged, this, [this] { Guarded([this] { EditorChanged(); }); });
    connect(document, &QTextDocument::modificationChanged, this, [this] { Guarded([this] { EditorChanged(); }); });
    const auto selectionChanged = [this] { Guarded([this] { SelectionChanged(); }); };
    // The signals belong to the concrete widget class, so its type is derived from the argument;
    // decltype yields a reference, which must be stripped before a member can be named.
    OnTextWidget(editor->Widget(), [this, &selectionChanged](auto &edit) {
        using TEditWidget = std::remove_reference_t<decltype(edit)>;
        connect(&edit, &TEditWidget::cursorPositionChanged, this, selectionChanged);
        connect(&edit, &TEditWidget::selectionChanged, this, selectionChanged);
    });
}

void TfmDocumentEditor::Created()
{
    TForm::Created();
    // The form's name, set in the constructor, becomes part of the module's name.
    DmActionResources = TDmActionResources::CreateAndInit(this);
    // Chosen once for the life of the window; a later SetColorIcons does not change these lists.
    TImageList *images = DmActionResources->ImageList();
    FileActions->SetImages(images);
    EditActions->SetImages(images);
    MainMenu->SetImages(images);
    FileToolBar->SetImages(images);
    FontToolBar->SetImages(images);
    SetCaption(m_texts.Caption());
    for (const TCommandText &command : CommandTexts) {
        // Used without a test for null, so each name in CommandTexts must exist as a component of
        // this form.
        auto *action = qobject_cast<TAction *>(FindComponent(QLatin1String(command.Action))->ComponentObject());
        action->SetCaption(command.Text());
        action->SetHint(command.Text());
    }
    // The panel's buttons reuse the file actions; FileSave itself decides whether to write a file
    // or hand the content back.
    btGetContent->SetAction(FileSaveCmd);
    btClose->SetAction(FileExitCmd);
    OpenDialog->SetInitialDir(DocumentEditorStartFolder());
    SaveDialog->SetInitialDir(DocumentEditorStartFolder());
    // This name also marks a document that has no file yet: FileSave compares against it and asks
    // for a file name when they are equal.
    SetFileName(m_texts.DefaultFileName());
    // Filling the list may change the combo's text, and the flag stops FontNameChange from
    // applying that to the editor. The former value is put back, so nested uses do not clear the
    // flag too early.
    const bool updating = std::exchange(FUpdating, true);
    FontName->Items().SetText(ScreenFontNames().join(QLatin1Char('\n')));
    FUpdating = updating;
}

void TfmDocumentEditor::DoShow()
{
    // The text present when the window appears counts as unchanged.
    SetModified(false);
    DragAcceptFiles(*this, [this](const QStringList &paths) { FormDropFiles(paths); });
    if (m_editor && m_editor->CanFocus())
        m_editor->SetFocus();
    // The first command line argument is opened only if it names an existing file, and not while
    // editing content for a caller. No question about saving is needed, as the mark was cleared
    // just above.
    if (!FContendEditing && ParamCount() >= 1 && QFileInfo(ParamStr(1)).isFile())
        OpenFile(ParamStr(1));
    TForm::DoShow();
}

void TfmDocumentEditor::Resize()
{
    TForm::Resize();
    // The constructor sets the client size before BuildMenu runs, so a resize may arrive before
    // either object exists.
    if (MainMenu && m_menuBarHost)
        MainMenu->MenuBar()->setGeometry(m_menuBarHost->rect());
}

void TfmDocumentEditor::SetFileName(const QString &FileName)
{
    FFileName = FileName;
    SetCaption(Format(QStringLiteral("%s - %s"), {ExtractFileName(FileName), Application->Title()}));
}

void TfmDocumentEditor::SetContentEditing(bool value)
{
    // With this on, FileSave ends the window with mrOk and DoShow ignores the command line.
    FContendEditing = value;
    paBottom->SetVisible(value);
}

bool TfmDocumentEditor::Modified() const
{
    return m_document && m_document->isModified();
}

void TfmDocumentEditor::SetModified(bool value)
{
    if (m_document)
        m_document->setModified(value);
    // Called directly because Qt signals a change of the mark only when its value differs, and the
    // status bar must also be right when it does not.
    EditorChanged();
}

bool TfmDocumentEditor::ReadOnly() const
{
    // Read as a Qt property by name, which works for both widget classes without a cast.
    return m_editor && m_editor->Widget()->property("readOnly").toBool();
}

bool TfmDocumentEditor::EditorHasSelection() const
{
    return m_editor && OnTextWidget(m_editor->Widget(), [](auto &edit) { return edit.textCursor().hasSelection(); });
}

void TfmDocumentEditor::EditorChanged()
{
    // May be called before the second panel has been added, so the count is tested first.
    if (StatusBar && StatusBar->Panels().Count() > 1)
        StatusBar->Panels()[1]->SetText(Modified() ? m_texts.Modified() : QString());
}

void TfmDocumentEditor::ShowFontInPanel(const QString &name, int size)
{
    // Shows the values without applying them; otherwise the two change handlers would write them
    // back into the text as if the user had picked them.
    const bool updating = std::exchange(FUpdating, true);
    FontName->SetText(name);
    FontSize->SetText(IntToStr(size));
    FUpdating = updating;
}

// ---------------------------------------------------------------------------------------
// Documents

void TfmDocumentEditor::CheckFileSave()
{
    // Returns normally only if the text may be dropped: it is unchanged, the user answered No, or
    // the save succeeded. In any other case Abort raises EAbort, which ends the calling command
    // before it touches the document.
    if (!Modified())
        return;
    const TModalResult answer = ShowMessageDlg(Format(m_texts.SaveChanges(), {FFileName}), mtConfirmation,
                                               TMsgDlgButtons{mbYes, mbNo, mbCancel});
    if (answer == mrNo)
        return;
    if (answer == mrYes)
        FileSave(this);
    // A save the user called off (no file chosen, no overwriting) would lose the text.
    if (answer != mrYes || Modified())
        Abort();
}

void TfmDocumentEditor::OpenFile(const QString &fileName)
{
    // Comes first, so if loading throws, the window keeps the old file name. Unsaved text is not
    // asked about here; the callers do that with CheckFileSave.
    LoadEditorFile(fileName);
    SetFileName(fileName);
    if (isVisible() && m_editor && m_editor->CanFocus())
        m_editor->SetFocus();
    // Loading can itself set the modified mark, so it is cleared last.
    SetModified(false);
}

void TfmDocumentEditor::SaveFile(const QString &fileName)
{
    // If writing throws, the name and the modified mark stay as they were, and the text still
    // counts as unsaved.
    SaveEditorFile(fileName);
    SetFileName(fileName);
    SetModified(false);
}

void TfmDocumentEditor::FileNew(QObject *)
{
    CheckFileSave();
    SetFileName(m_texts.DefaultFileName());
    // Clearing also empties the widget's undo history, so the former text cannot be brought back
    // with Undo.
    OnTextWidget(m_editor->Widget(), [](auto &edit) { edit.clear(); });
    SetModified(false);
}

void TfmDocumentEditor::FileOpen(QObject *)
{
    CheckFileSave();
    if (!OpenDialog->Execute())
        return;
    OpenFile(OpenDialog->FileName());
    // Set after every opening, in both directions, so a normal file opened after a read-only one
    // can be edited again.
    m_editor->Widget()->setProperty("readOnly", OpenDialog->Options().testFlag(ofReadOnly));
}

void TfmDocumentEditor::FileSave(QObject *)
{
    if (FContendEditing) {
        // No file is written in this mode. The mark is cleared before the result is set, so the
        // close query finds nothing to ask about.
        SetModified(false);
        SetModalResult(mrOk);
    } else if (FFileName == m_texts.DefaultFileName()) {
        FileSaveAs(this);
    } else {
        SaveFile(FFileName);
    }
}

void TfmDocumentEditor::FileSaveAs(QObject *)
{
    SaveDialog->SetFileName(FFileName);
    // Leaving here, or at the overwrite question below, keeps the modified mark set, which is how
    // CheckFileSave learns that the save was called off.
    if (!SaveDialog->Execute())
        return;
    const QString fileName = SaveDialog->FileName();
    if (FileExists(fileName)
        && ShowMessageDlg(Format(m_texts.ConfirmOverwrite(), {fileName}), mtConfirmation,
                          TMsgDlgButtons{mbYes, mbNo, mbCancel})
               != mrYes)
        return;
    SaveFile(fileName);
}

void TfmDocumentEditor::FilePrint(QObject *)
{
    PrintDocument();
}

void TfmDocumentEditor::FileExit(QObject *)
{
    Close();
}

void TfmDocumentEditor::FormCloseQuery(QObject *, bool &CanClose)
{
    // Translates a cancelled question into a refusal to close. Only EAbort is handled; another
    // error, such as a failed write, passes on to the caller.
    try {
        CheckFileSave();
    } catch (const EAbort &) {
        CanClose = false;
    }
}

void TfmDocumentEditor::FormDropFiles(const QStringList &Paths)
{
    if (Paths.isEmpty())
        return;
    // The question comes only when something was dropped, and of several files just the first is
    // opened.
    CheckFileSave();
    OpenFile(Paths.first());
}

// ---------------------------------------------------------------------------------------
// Editing and fonts

void TfmDocumentEditor::EditUndo(QObject *)
{
    OnTextWidget(m_editor->Widget(), [](auto &edit) { edit.undo(); });
}

void TfmDocumentEditor::EditCut(QObject *)
{
    OnTextWidget(m_editor->Widget(), [](auto &edit) { edit.cut(); });
}

void TfmDocumentEditor::EditCopy(QObject *)
{
    OnTextWidget(m_editor->Widget(), [](auto &edit) { edit.copy(); });
}

void TfmDocumentEditor::EditPaste(QObject *)
{
    OnTextWidget(m_editor->Widget(), [](auto &edit) { edit.paste(); });
}

void TfmDocumentEditor::EditFont(QObject *)
{
    // Preloads the dialog with the font in use, so accepting it unchanged keeps that font.
    GetDialogFont(FontDialog->Font());
    if (!FontDialog->Execute())
        return;
    ApplyDialogFont(FontDialog->Font());
    // A new font moves neither caret nor selection, so no signal would come and the handler is
    // called directly.
    SelectionChanged();
    if (m_editor && m_editor->CanFocus())
        m_editor->SetFocus();
}

void TfmDocumentEditor::FontNameChange(QObject *)
{
    // The text was set by the program, by ShowFontInPanel or while filling the list, and is not a
    // choice to apply.
    if (FUpdating)
        return;
    ApplyFontName(FontName->Text());
}

void TfmDocumentEditor::FontSizeChange(QObject *)
{
    if (FUpdating)
        return;
    ApplyFontSize(StrToInt(FontSize->Text()));
}

void TfmDocumentEditor::UpDownClick(QObject *, TUDBtnType Button)
{
    // Starts from the text, so a typed size counts: 10 goes to 11 or 9, and 6 stepped down becomes
    // 5 and is raised to 6 again.
    int size = StrToInt(FontSize->Text()) + (Button == btNext ? 1 : -1);
    if (size < MinimumFontSize)
        size = MinimumFontSize;
    // The size reaches the editor through the field's OnChange handler, FontSizeChange, so it is
    // not applied here as well.
    FontSize->SetText(IntToStr(size));
}
