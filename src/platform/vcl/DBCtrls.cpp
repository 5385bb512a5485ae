/*
 * These controls show a dataset field and write it back through a TFieldDataLink that each of them
 * owns by way of TFieldLinkOwner. The link's events drive the display: DataChange shows the field,
 * EditingChange follows the editing state, and UpdateData stores what the control holds. User
 * input goes the other way: a control calls Edit() first and drops the input when that is refused,
 * then calls Modified() to mark a pending change. Starting to edit may show the record again, so a
 * pick made by the user is saved before Edit() and put back after it. Escape calls Reset() to give
 * up the change.
 */
#include "DBCtrls.h"

#include "DataSet.h"
#include "Fields.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Key codes as KeyDown gets them, not characters: 0x2E is the Delete key here, while as a
// character it is a full stop. KeyDown and KeyPress must not share these constants.
constexpr quint16 VkEscape = 0x1B;
constexpr quint16 VkInsert = 0x2D;
constexpr quint16 VkDelete = 0x2E;

constexpr quint16 VkC = 0x43;
constexpr quint16 VkV = 0x56;
constexpr quint16 VkX = 0x58;

// Characters as KeyPress gets them. Ctrl with a letter gives the letter's place in the alphabet: A
// is 1, V is 22 (0x16), X is 24 (0x18).
constexpr char16_t CtrlA = 0x01;
constexpr char16_t Backspace = 0x08;
constexpr char16_t LineFeed = 0x0A;
constexpr char16_t Return = 0x0D;
constexpr char16_t CtrlV = 0x16;
constexpr char16_t CtrlX = 0x18;
constexpr char16_t Escape = 0x1B;

// Delete and Shift+Insert change the text without a character of their own.
bool IsDeletingKey(quint16 key, TShiftState shift)
{
    // Delete counts with any modifier, so Shift+Delete is covered too; Insert without Shift
    // changes no text.
    return key == VkDelete || (key == VkInsert && shift.testFlag(ssShift));
}

// A character that changes the text of an edit: printable ones, Backspace, paste and cut.
bool IsEditingChar(char16_t code)
{
    // Return and line feed are left out because they add nothing to a single line; TextEditingKey
    // adds them for longer texts. Ctrl+C is not among them either, so copying never starts an
    // edit.
    return code >= 32 || code == Backspace || code == CtrlV || code == CtrlX;
}

// A printable character the field does not take is dropped with a beep; answers whether
// it was.
bool RejectInvalidChar(const TField *field, QChar &key)
{
    // Control characters pass unchecked, as does every character when there is no field to judge
    // it.
    if (key.unicode() < 32 || !field || field->IsValidChar(key))
        return false;
    QApplication::beep();
    key = QChar();
    return true;
}

// The text a plain-text editor shows for a text: it breaks lines at CR LF, CR and LF alike
// and gives each break back as LF.
QString PlainTextShown(QString text)
{
    // Most texts have no CR and are returned without any replacing.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    // The pairs must go first: were single CRs replaced before them, "a\r\nb" would end up with
    // two line breaks instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The entries of a list separated by ";".
QStringList ValueList(const QString &values)
{
    // A text without a separator gives a list of one entry, so the result is never empty and its
    // first entry can be taken unchecked.
    return values.split(QLatin1Char(';'));
}

bool ListHasValue(const QString &values, const QString &text)
{
    const QStringList list = ValueList(values);
    // Case is ignored but spaces are not trimmed: "Yes;On" matches "on", while "Yes; On" does not,
    // as its second entry starts with a space.
    return std::any_of(list.cbegin(), list.cend(),
                       [&text](const QString &entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
}

} // namespace

// A blob gives its whole content in either mode. Other fields have two forms, the one to edit and
// the one formatted for display.
QString FieldControlText(const TField *field, bool editing)
{
    if (!field)
        return QString();
    if (field->IsBlob())
        return field->AsString();
    return editing ? field->Text() : field->DisplayText();
}

// The counterpart of FieldControlText for writing. It needs a field, where the reading side
// accepts null.
void SetFieldControlText(TField *field, const QString &text)
{
    if (field->IsBlob())
        field->SetAsString(text);
    else
        field->SetText(text);
}

// Returns the key to go on with, or a null character when it was used up or refused. Edit() is
// called only for characters that change text, so other control characters pass without starting
// an edit.
QChar TextEditingKey(TFieldDataLink &link, QChar key)
{
    const char16_t code = key.unicode();
    if (code == Escape) {
        link.Reset();
        return QChar();
    }
    if ((IsEditingChar(code) || code == Return || code == LineFeed) && !link.Edit())
        return QChar();
    return key;
}


// Returns 0 to swallow a deleting key when the record cannot be edited. For other keys the first
// test fails and Edit() is not called.
quint16 TextEditingKeyDown(TFieldDataLink &link, quint16 key, TShiftState shift)
{
    return IsDeletingKey(key, shift) && !link.Edit() ? 0 : key;
}

// ---------------------------------------------------------------------------------------
// TPopupMenuHolder

bool TPopupMenuHolder::ShowPopupMenu(QObject *control, const QContextMenuEvent *event)
{
    // False tells the caller that no menu was shown.
    if (!m_popupMenu)
        return false;
    // Set before the menu opens, so that its handlers can tell which control it was opened for.
    m_popupMenu->SetPopupComponent(control);
    m_popupMenu->Popup(event->globalPos().x(), event->globalPos().y());
    return true;
}

// ---------------------------------------------------------------------------------------
// TFieldLinkOwner

TFieldLinkOwner::TFieldLinkOwner(TComponentCore *control)
    : m_control(control), m_dataLink(std::make_unique<TFieldDataLink>())
{
    // The handlers capture this, so they must not outlive the object; the destructor takes them
    // off again.
    m_dataLink->SetControl(control->ComponentObject());
    m_dataLink->OnDataChange = [this](TDataLink *) { DataChange(); };
    m_dataLink->OnEditingChange = [this](TDataLink *) { EditingChange(); };
    m_dataLink->OnUpdateData = [this](TDataLink *) { UpdateData(); };
    m_dataLink->OnActiveChange = [this](TDataLink *) { ActiveChange(); };
}

TFieldLinkOwner::~TFieldLinkOwner()
{
    // The link's events reach no control that is going.
    m_dataLink->OnDataChange = nullptr;
    // The link itself is destroyed only after this body, as a member, so its handlers have to be
    // gone before that.
    m_dataLink->OnEditingChange = nullptr;
    m_dataLink->OnUpdateData = nullptr;
    m_dataLink->OnActiveChange = nullptr;
}

void TFieldLinkOwner::SetDataSource(TDataSource *source)
{
    m_dataLink->SetDataSource(source);
    // Asks the source to tell the control when it is freed, even if it has another owner.
    // SourceNotification relies on this.
    if (source)
        source->FreeNotification(m_control);
}

void TFieldLinkOwner::SourceNotification(TComponentCore *component, TOperation operation)
{
    // Compares the objects behind the component and the source, and lets go of the source before
    // it becomes a dangling pointer.
    if (operation == opRemove && component && DataSource() && component->ComponentObject() == DataSource())
        m_dataLink->SetDataSource(nullptr);
}

void TFieldLinkOwner::UpdateRecordOnExit(TControl *control)
{
    // Storing the text can throw, for instance when the field refuses it. The focus then returns
    // to the control so the user can correct the input, and the exception goes on so that the
    // caller does not complete the exit.
    try {
        m_dataLink->UpdateRecord();
    } catch (...) {
        control->SetFocus();
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// TDBEdit

TDBEdit::TDBEdit(TComponentCore *owner) : TDataAwareControl(owner)
{
    // Qt emits textEdited for the user's changes but not for setText, so showing a record does not
    // mark it as modified.
    connect(this, &QLineEdit::textEdited, this, [this] { TextEdited(); });
    // The link reports only later changes, so the initial read-only state is set here.
    EditingChange();
}

void TDBEdit::TextEdited()
{
    if (DataLink().Editing())
        DataLink().Modified();
}

void TDBEdit::DataChange()
{
    TField *field = Field();
    if (!field) {
        // Without a field the mask goes as well, or the former field's mask would stay over an
        // empty text.
        SetEditMask(QString());
        SetText(QString());
        return;
    }
    // The mask comes before the text, so that the text is compared and set under the mask of its
    // own field.
    SetEditMask(field->EditMask());
    // The editable form is shown only to a user who is in the control and may change the field. A
    // field could show 1,234.50 this way and turn to 1234.5 on entry.
    const bool editing = m_focused && DataLink().CanModify();
    // The same text again would move the cursor of the user who starts typing.
    const QString text = FieldControlText(field, editing);
    if (text != Text())
        SetText(text);
    // Also needed when the text was left alone, as it now agrees with the field.
    setModified(false);
}

void TDBEdit::EditingChange()
{
    // The edit takes input only while the link is editing, which is why the key handlers ask for
    // Edit() before a key takes effect.
    TMaskEdit::SetReadOnly(!DataLink().Editing());
}

void TDBEdit::UpdateData()
{
    SetFieldControlText(Field(), Text());
}

void TDBEdit::KeyDown(quint16 &key, TShiftState shift)
{
    // The inherited handler may set the key to 0; that is no deleting key, so it stays 0 and
    // starts no edit.
    TMaskEdit::KeyDown(key, shift);
    key = TextEditingKeyDown(DataLink(), key, shift);
}

void TDBEdit::KeyPress(QChar &key)
{
    TMaskEdit::KeyPress(key);
    // Checked before Edit() is called, so a character the field refuses does not put the record
    // into editing.
    if (key.isNull() || RejectInvalidChar(Field(), key))
        return;
    const char16_t code = key.unicode();
    // Selecting changes nothing, so Ctrl+A works without starting an edit.
    if (code == CtrlA) {
        selectAll();
        key = QChar();
    } else if (code == Escape) {
        DataLink().Reset();
        selectAll();
        key = QChar();
    } else if (IsEditingChar(code) && !DataLink().Edit()) {
        key = QChar();
    }
}

void TDBEdit::DoEnter()
{
    // Set before DataChange runs, as that method reads it to choose between edit and display text.
    m_focused = true;
    TMaskEdit::DoEnter();
    // The edit text, no longer the display text, is what the user changes.
    if (DataLink().CanModify())
        DataChange();
}

void TDBEdit::DoExit()
{
    // On failure m_focused stays true and the inherited DoExit is not reached: the control goes on
    // as if it had not been left, with its text selected for retyping.
    try {
        UpdateRecordOnExit(this);
    } catch (...) {
        selectAll();
        throw;
    }
    // Cleared before DataChange, so that the display text comes back once the value is stored.
    m_focused = false;
    DataChange();
    TMaskEdit::DoExit();
}

// ---------------------------------------------------------------------------------------
// TDBText

TDBText::TDBText(TComponentCore *owner) : TDataAwareControl(owner)
{
    // Keeps the size set for the control, whatever the length of each record's text.
    SetAutoSize(false);
}

void TDBText::DataChange()
{
    SetCaption(FieldControlText(Field(), false));
}

// ---------------------------------------------------------------------------------------
// TDBCheckBox

TDBCheckBox::TDBCheckBox(TComponentCore *owner)
    : TDataAwareControl(owner), m_valueChecked(QStringLiteral("True")),
      m_valueUnchecked(QStringLiteral("False"))
{
    // Qt shows grey only on a three-state box; Toggle decides where a click goes.
    setTristate(true);
    // The same state FieldState gives when there is no field.
    ShowState(cbUnchecked);
}

void TDBCheckBox::SetValueChecked(const QString &value)
{
    // The field may match the new list where it did not match the old one, so the state is worked
    // out again.
    m_valueChecked = value;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const QString &value)
{
    m_valueUnchecked = value;
    DataChange();
}

TCheckBoxState TDBCheckBox::FieldState() const
{
    // The order matters. Null is grey before any value is read, and a boolean field bypasses the
    // value lists. Other fields are matched by text, the checked list first: with "Y;Yes" as
    // checked values, "yes" shows checked, and a text in neither list shows grey.
    const TField *field = Field();
    if (!field)
        return cbUnchecked;
    if (field->IsNull())
        return cbGrayed;
    if (field->DataType() == ftBoolean)
        return field->AsBoolean() ? cbChecked : cbUnchecked;
    const QString text = field->Text();
    if (ListHasValue(m_valueChecked, text))
        return cbChecked;
    if (ListHasValue(m_valueUnchecked, text))
        return cbUnchecked;
    return cbGrayed;
}

// Shows a state without counting it as a click: the field's value is no user's toggle.
void TDBCheckBox::ShowState(TCheckBoxState state)
{
    // Indexed by TCheckBoxState, so the entries must keep the order of that enum: unchecked,
    // checked, grayed.
    static constexpr Qt::CheckState QtStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    setCheckState(QtStates[state]);
}

void TDBCheckBox::DataChange()
{
    ShowState(FieldState());
}

void TDBCheckBox::UpdateData()
{
    TField *field = Field();
    const TCheckBoxState state = State();
    // Grey is stored as null, the reverse of FieldState.
    if (state == cbGrayed) {
        field->Clear();
    } else if (field->DataType() == ftBoolean) {
        field->SetAsBoolean(state == cbChecked);
    } else {
        // Any entry of a list is recognised on reading, but only the first is written: "Y;Yes"
        // stores "Y".
        const QString values = state == cbChecked ? m_valueChecked : m_valueUnchecked;
        field->SetText(ValueList(values).constFirst());
    }
}

void TDBCheckBox::nextCheckState()
{
    // Qt calls this on a click to move to the next state. Overriding it replaces Qt's own cycle
    // with Toggle, which asks for Edit() first.
    Toggle();
}

void TDBCheckBox::Toggle()
{
    if (!DataLink().Edit())
        return;
    // The state is read after Edit(), which may have shown the record again. With grey allowed the
    // cycle is unchecked, grey, checked, unchecked; without it grey is left out, but a box already
    // grey from its field still goes to checked.
    switch (State()) {
    case cbUnchecked:
        ShowState(AllowGrayed() ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        ShowState(cbUnchecked);
        break;
    case cbGrayed:
        ShowState(cbChecked);
        break;
    }
    DataLink().Modified();
}

void TDBCheckBox::KeyPress(QChar &key)
{
    TCheckBox::KeyPress(key);
    if (key == QChar(Escape)) {
        DataLink().Reset();
        key = QChar();
    }
}

// ---------------------------------------------------------------------------------------
// TDBComboBox

TDBComboBox::TDBComboBox(TComponentCore *owner) : TDataAwareControl(owner)
{
    // Qt emits activated when the user picks an item, not when the program changes the index.
    connect(this, &QComboBox::activated, this, [this] { UserChange(); });
    EditingChange();
}

int TDBComboBox::IndexOfText(const QString &text) const
{
    // An exact match wins over one that differs in case: with "ABC" and "abc" in the list, "abc"
    // finds the second. Only then does findText look without regard to case, giving -1 when
    // nothing fits.
    for (int i = 0; i < Items().Count(); ++i)
        if (Items().Strings(i) == text)
            return i;
    return findText(text, Qt::MatchFixedString);
}

QString TDBComboBox::ComboText() const
{
    // These two styles let the user type, so their text need not be an item. The others hold just
    // an item, and no selection means an empty text.
    if (Style() == csDropDown || Style() == csSimple)
        return currentText();
    const int index = ItemIndex();
    return index >= 0 ? Items().Strings(index) : QString();
}

void TDBComboBox::SetComboText(const QString &text)
{
    // Setting the same text again would disturb the cursor and the selection.
    if (text == ComboText())
        return;
    // Listeners should not take the showing of a field's value for a change of the combo box.
    const QSignalBlocker blocker(this);
    const int index = text.isEmpty() ? -1 : IndexOfText(text);
    // A csDropDown combo takes the text directly, without an item being selected. The other styles
    // select the item, and an editable one falls back to the bare text when no item matches.
    if (Style() != csDropDown)
        SetItemIndex(index);
    if (isEditable() && (index < 0 || Style() == csDropDown))
        setEditText(text);
}

void TDBComboBox::DataChange()
{
    // An open list is left alone while the user is choosing from it. csSimple is excepted because
    // its list is part of the control and stays visible.
    if (view()->isVisible() && Style() != csSimple)
        return;
    SetComboText(Field() ? Field()->Text() : QString());
}

void TDBComboBox::EditingChange()
{
    // Combo boxes that are not editable have no line edit.
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(!DataLink().Editing());
}

void TDBComboBox::UpdateData()
{
    Field()->SetText(ComboText());
}

void TDBComboBox::UserChange()
{
    const QString picked = ComboText();
    // Starting to edit shows the record again, so the pick is shown once more after it.
    if (!DataLink().Edit()) {
        // The pick is already visible in the control, so the refused change has to be undone by
        // showing the field again.
        DataLink().Reset();
        return;
    }
    SetComboText(picked);
    DataLink().Modified();
}

void TDBComboBox::KeyDown(quint16 &key, TShiftState shift)
{
    TComboBox::KeyDown(key, shift);
    if (!IsDeletingKey(key, shift))
        return;
    // Only activated is connected in the constructor, so a change made by key is reported from
    // here and from KeyPress.
    if (DataLink().Edit())
        DataLink().Modified();
    else
        key = 0;
}

void TDBComboBox::KeyPress(QChar &key)
{
    TComboBox::KeyPress(key);
    if (key.isNull() || RejectInvalidChar(Field(), key))
        return;
    const char16_t code = key.unicode();
    if (code == Escape) {
        DataLink().Reset();
        key = QChar();
    } else if (IsEditingChar(code)) {
        if (DataLink().Edit())
            DataLink().Modified();
        else
            key = QChar();
    }
}

// ---------------------------------------------------------------------------------------
// TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(TComponentCore *owner) : TDataAwareControl(owner)
{
    // New values can make another button fit the field, so the selection is worked out again.
    m_values.OnChange = [this] { DataChange(); };
}

QString TDBRadioGroup::ButtonValue(int index) const
{
    if (index < 0)
        return QString();
    // A button without a value of its own stands for its caption: with values "M" and items
    // "Male", "Female", button 0 gives "M" and button 1 gives "Female".
    if (index < m_values.Count())
        return m_values.Strings(index);
    auto &items = const_cast<TDBRadioGroup *>(this)->Items();
    return index < items.Count() ? items.Strings(index) : QString();
}

void TDBRadioGroup::SetValue(const QString &value)
{
    // Kept even when no button fits. The index is then -1 and no button is selected, but
    // UpdateData still has the value. When several buttons share a value, the first is taken.
    m_value = value;
    int index = -1;
    for (int i = 0; i < Items().Count() && index < 0; ++i)
        if (ButtonValue(i) == value)
            index = i;
    // Selecting a button by program may call Click, which returns at once while this flag is set.
    // The former value comes back at the end of the scope, also after an exception.
    const QScopedValueRollback setting(m_settingValue, true);
    SetItemIndex(index);
}

void TDBRadioGroup::Click()
{
    if (m_settingValue)
        return;
    // Read before Edit(), since showing the record again would replace the user's choice.
    const int clicked = ItemIndex();
    // Starting to edit shows the record again, the former value's button with it.
    if (!DataLink().Edit()) {
        DataChange();
        return;
    }
    SetValue(ButtonValue(clicked));
    TRadioGroup::Click();
    // Read again because the inherited Click may run a handler that selects another button.
    m_value = ButtonValue(ItemIndex());
    DataLink().Modified();
}

void TDBRadioGroup::DataChange()
{
    SetValue(Field() ? Field()->Text() : QString());
}

void TDBRadioGroup::UpdateData()
{
    Field()->SetText(m_value);
}

// ---------------------------------------------------------------------------------------
// TDBMemo

void TDBMemo::DataChange()
{
    // The same text again would move the cursor of the user who starts typing, and lay the
    // text out again at every event of the record.
    const QString text = FieldControlText(Field(), true);
    // The comparison needs the breaks in the editor's form: a field with "a\r\nb" comes back as
    // "a\nb" and would otherwise look changed each time. The text handed to SetText is the field's
    // own.
    if (PlainTextShown(text) != Text())
        ShowFieldText([this, &text] { SetText(text); });
}

void TDBMemo::UpdateData()
{
    SetFieldControlText(Field(), Text());
}

// ---------------------------------------------------------------------------------------
// TDBImage

TDBImage::TDBImage(TComponentCore *owner) : TDataAwareControl(owner)
{
    // Lets the image take focus by Tab and by click; without focus KeyDown would get no keys.
    setFocusPolicy(Qt::StrongFocus);
}

void TDBImage::DataChange()
{
    const TField *field = Field();
    // fromData recognises the format from the bytes themselves, and data it cannot decode gives a
    // null image, shown like an empty field.
    SetPicture(field && !field->IsNull() ? QImage::fromData(field->AsBytes()) : QImage());
}

void TDBImage::UpdateData()
{
    // No picture is stored as null, the state that DataChange shows as an empty image.
    if (Picture().isNull()) {
        Field()->Clear();
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is stored as PNG, whatever format it was loaded from.
    Picture().save(&buffer, "PNG");
    Field()->SetAsBytes(bytes);
}

void TDBImage::SetUserPicture(const QImage &picture)
{
    // Clearing and pasting both come through here. The picture is set after Edit(), which may show
    // the stored one again, and a refusal leaves the old picture in place.
    if (!DataLink().Edit())
        return;
    SetPicture(picture);
    DataLink().Modified();
}

void TDBImage::ClearPicture()
{
    SetUserPicture(QImage());
}

void TDBImage::CopyToClipboard() const
{
    // An empty image leaves the clipboard's content as it is.
    if (!Picture().isNull())
        QApplication::clipboard()->setImage(Picture());
}

void TDBImage::PasteFromClipboard()
{
    // The image is null when the clipboard holds none, and pasting then does nothing instead of
    // clearing the field.
    const QImage picture = QApplication::clipboard()->image();
    if (!picture.isNull())
        SetUserPicture(picture);
}

void TDBImage::CutToClipboard()
{
    // Copied before it is cleared. If editing is refused, the copy is still made and the picture
    // stays.
    CopyToClipboard();
    ClearPicture();
}

void TDBImage::KeyDown(quint16 &key, TShiftState shift)
{
    TImage::KeyDown(key, shift);
    const bool ctrl = shift.testFlag(ssCtrl);
    if (key == VkDelete) {
        ClearPicture();
    } else if (ctrl && key == VkC) {
        CopyToClipboard();
    } else if (ctrl && key == VkV) {
        PasteFromClipboard();
    } else if (ctrl && key == VkX) {
        CutToClipboard();
    } else if (key == VkEscape) {
        DataLink().Reset();
    } else {
        // A key not handled here keeps its code; those handled above fall through and are set to
        // 0.
        return;
    }
    key = 0;
}

// ---------------------------------------------------------------------------------------
// TDBRichEdit

QString TDBRichEdit::FieldText() const
{
    // The form in which the content is stored. DataChange compares against it and UpdateData
    // writes it, so the two must go on sharing this method.
    return PlainText() ? Text() : TRtfWriter::Save(*document());
}

void TDBRichEdit::DataChange()
{
    const TField *field = Field();
    // Without a field the text is empty and the early return below is skipped, so the former
    // record's content is cleared.
    const QString text = field ? field->AsString() : QString();
    // Showing the same content again would move the cursor of the user who starts typing.
    if (field && text == FieldText())
        return;
    ShowFieldText([this, &text] {
        // In rich mode a field may still hold plain text; it is shown as it is, since only text
        // recognised as RTF goes to the reader.
        if (!PlainText() && TRtfReader::IsRtf(text))
            TRtfReader::Load(*document(), text);
        else
            SetText(text);
    });
}

void TDBRichEdit::UpdateData()
{
    Field()->SetAsString(FieldText());
}
