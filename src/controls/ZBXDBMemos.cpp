/*
 * Gives the memo and the rich edit one set of content operations, reached from a popup menu and a
 * double click. A menu item calls its operation through the shared interface: loading and saving
 * run in the common base, while showing and clearing are each control's own. Loading and clearing
 * first pass EditContent, which raises when the record cannot be edited. Text from the editor
 * window comes back through TakeEditedText instead, which silently drops it when the control or
 * dataset takes no change. Loading and the editor window write to the field; saving reads the
 * control.
 */
#include "ZBXDBMemos.h"

#include "DZBXActionResourcesVCL.h"
#include "FRichEditor.h"
#include "FTextEditor.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBWin32.h"
#include "ZBXDBEdits.h"

#include "Fields.h"
#include "RtfWriter.h"
#include "SVGIconImageList.h"
#include "TextFiles.h"

namespace {

using TContentOperation = void (IEditorContentOperations::*)(QObject *);

// One row of the menu table: the caption is a function, called when a menu is built, and the
// operation is a member pointer, so a single loop can wire every item.
struct TEditorMenuItem
{
    QString (*Caption)();
    int ImageIndex;
    TContentOperation Operation;
};

// The editor menu's items in their order; the images are the action resources'
// "folder-open", "content-save", "file-find" and "file-remove".
const TEditorMenuItem EditorMenuItems[] = {
    {ZBCommonMessages::LOAD_FROM_FILE, 46, &IEditorContentOperations::LoadContentFromFile},
    {ZBCommonMessages::SAVE_TO_FILE, 13, &IEditorContentOperations::SaveContentToFile},
    {ZBCommonMessages::SHOW_CONTENT, 14, &IEditorContentOperations::ShowContent},
    {ZBCommonMessages::DELETE_CONTENT, 122, &IEditorContentOperations::DeleteContent},
};

// Puts the all-files filter behind the control's own, so the specific type comes first in both
// file dialogs.
QString FilterPair(const QString &filter)
{
    return filter + QLatin1Char('|') + ZBCommonMessages::ALL_FILES_FILTER();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TZBXEditorPopUpMenu

TZBXEditorPopUpMenu::TZBXEditorPopUpMenu(TComponentCore *owner) : Vcl::TPopupMenu(owner)
{
    SetImages(ActionResourcesImageList());
    // The cast crosses from the component to a sibling base class. It succeeds because the menu is
    // made in the constructor body of the most derived control; a null owner, or one without the
    // operations, leaves the menu without items.
    auto *operations = dynamic_cast<IEditorContentOperations *>(owner);
    if (!operations)
        return;
    for (const TEditorMenuItem &entry : EditorMenuItems) {
        auto *item = new Vcl::TMenuItem(this);
        item->SetCaption(entry.Caption());
        if (Images())
            item->SetImageIndex(entry.ImageIndex);
        const TContentOperation operation = entry.Operation;
        // The call through the member pointer is virtual, so the memo and the rich edit each run
        // their own ShowContent and DeleteContent from the same table.
        item->OnClick = [operations, operation](QObject *sender) { (operations->*operation)(sender); };
        Items()->Add(item);
    }
}

// ---------------------------------------------------------------------------------------
// TZBXEditorContent

TZBXEditorContent::TZBXEditorContent(TControl *control, TFieldLinkOwner *link, QString dialogFilters,
                                     QString defaultExt)
    : m_control(control), m_link(link),
      m_saveDialogOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing),
      m_openDialogOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing),
      m_dialogFilters(std::move(dialogFilters)), m_defaultExt(std::move(defaultExt))
{
}

// A popup menu the holder already has stays in place; the editor menu is still made and can be
// reached through EditorPopUpMenu. The double click is bound in either case.
void TZBXEditorContent::CreateEditorMenu(TPopupMenuHolder *holder)
{
    m_editorPopUpMenu = new TZBXEditorPopUpMenu(m_control);
    if (!holder->PopupMenu())
        holder->SetPopupMenu(m_editorPopUpMenu);
    m_control->OnDblClick = [this](QObject *sender) { ShowContent(sender); };
}

QString TZBXEditorContent::InitialDir() const
{
    return m_initialDir.isEmpty() ? GetDefaultInitialDir() : m_initialDir;
}

TField *TZBXEditorContent::ContentField() const
{
    return m_link->Field();
}

QString TZBXEditorContent::EditorCaption() const
{
    const TField *field = ContentField();
    return field ? field->DisplayLabel() : QString();
}

// Two kinds of refusal are kept apart: a record that could never take the text returns quietly,
// while one that should but fails to enter edit state raises, because the user's edited text would
// otherwise vanish without a word.
void TZBXEditorContent::TakeEditedText(const QString &text)
{
    const TDataSet *dataSet = m_link->DataLink().DataSet();
    // Only looked at: a record that cannot change takes nothing.
    if (!ContentField() || !dataSet || !dataSet->CanModify() || ContentReadOnly())
        return;
    if (!m_link->DataLink().Edit())
        DatabaseError(ZBLibMessages::ERR_NO_EDITING_DATASET());
    ContentField()->SetAsString(text);
}

void TZBXEditorContent::EditContent()
{
    // Tested before Edit, so that a read-only control does not put the dataset into edit state.
    if (ContentReadOnly())
        DatabaseError(ZBLibMessages::ERR_READONLY_FIELD());
    if (!m_link->DataLink().Edit())
        DatabaseError(ZBLibMessages::ERR_NO_EDITING_DATASET());
}

void TZBXEditorContent::LoadContentFromFile(QObject *Sender)
{
    Q_UNUSED(Sender);
    // Asked before the dialog opens, so the user does not pick a file in vain. Cancelling the
    // dialog leaves the text alone, but the record stays in edit state.
    EditContent();
    TOpenDialog dialog;
    // With no options set the dialog keeps its own defaults.
    if (m_openDialogOptions)
        dialog.SetOptions(m_openDialogOptions);
    dialog.SetFilter(m_dialogFilters);
    dialog.SetInitialDir(InitialDir());
    if (!dialog.Execute())
        return;
    // Read whole before the field changes: a file that cannot be read changes nothing.
    const QString text = LoadTextFile(dialog.FileName()).Text;
    ContentField()->SetAsString(text);
}

// Needs no edit state, since the record does not change; a read-only control can save too.
void TZBXEditorContent::SaveContentToFile(QObject *Sender)
{
    Q_UNUSED(Sender);
    TSaveDialog dialog;
    if (m_saveDialogOptions)
        dialog.SetOptions(m_saveDialogOptions);
    dialog.SetFilter(m_dialogFilters);
    dialog.SetInitialDir(InitialDir());
    QString extension = m_defaultExt;
    // An unset handler must not be called, as an empty std::function throws. The field handed over
    // is null when the control has none. For a memo, an answer of ".sql" replaces ".txt", and an
    // empty answer keeps ".txt".
    if (OnGetTextFileExt) {
        const QString answered = OnGetTextFileExt(ContentField());
        if (!answered.isEmpty())
            extension = answered;
    }
    dialog.SetDefaultExt(extension);
    if (!dialog.Execute())
        return;
    // The chosen name goes along because the rich edit picks the format by its ending.
    WriteFileBytes(dialog.FileName(), ContentOfFile(dialog.FileName()));
}

// ---------------------------------------------------------------------------------------
// TZBXDBMemo

TZBXDBMemo::TZBXDBMemo(TComponentCore *owner)
    : TZBXBoundControl(owner),
      TZBXEditorContent(this, this, FilterPair(ZBCommonMessages::TEXT_FILTER()), QStringLiteral(".txt"))
{
    CreateEditorMenu(this);
}

bool TZBXDBMemo::IsEmpty() const
{
    return FieldTextIsEmpty(Field());
}

void TZBXDBMemo::KeyPress(QChar &key)
{
    // Runs before the base class, which then receives the key with its case already changed.
    ApplyCharCase(m_charCase, key);
    TZBXBoundControl::KeyPress(key);
}

QByteArray TZBXDBMemo::ContentOfFile(const QString &fileName) const
{
    Q_UNUSED(fileName);
    return EncodeText(Text(), TTextEncoding::UTF8);
}

void TZBXDBMemo::ShowContent(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The window works on this copy, so a cancelled edit leaves the memo as it was.
    QString text = Text();
    if (EditText(text, Font(), EditorCaption(), DialogFilters(), OpenDialogOptions(), SaveDialogOptions()))
        TakeEditedText(text);
}

void TZBXDBMemo::DeleteContent(QObject *Sender)
{
    Q_UNUSED(Sender);
    EditContent();
    Lines().Clear();
}

// ---------------------------------------------------------------------------------------
// TZBXDBRichEdit

TZBXDBRichEdit::TZBXDBRichEdit(TComponentCore *owner)
    : TZBXBoundControl(owner),
      TZBXEditorContent(this, this, FilterPair(ZBCommonMessages::RTF_FILTER()), QStringLiteral(".rtf"))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CreateEditorMenu(this);
}

bool TZBXDBRichEdit::IsEmpty() const
{
    // Asks the shown text, not the field as the memo does: the field can hold RTF source, whose
    // markup is not blank even when no text shows.
    return Text().trimmed().isEmpty();
}

QByteArray TZBXDBRichEdit::ContentOfFile(const QString &fileName) const
{
    // The case of the ending does not matter: "Note.RTF" gets the RTF source, "note.txt" the plain
    // text.
    if (fileName.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        return TRtfWriter::Save(*document()).toLatin1();
    return EncodeText(Text(), TTextEncoding::UTF8);
}

void TZBXDBRichEdit::ShowContent(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The writer's RTF keeps every character, whatever the code page.
    QString rtf = TRtfWriter::Save(*document());
    if (EditRichText(rtf, EditorCaption(), DialogFilters(), OpenDialogOptions(), SaveDialogOptions()))
        TakeEditedText(rtf);
}

void TZBXDBRichEdit::DeleteContent(QObject *Sender)
{
    Q_UNUSED(Sender);
    EditContent();
    // Clears the control's lines, not the field directly.
    Lines().Clear();
}
