// The editor's life and the creation of its controls: one control per field, set up by
// its class, with the field's caption on its bound label.

#include "ZBXLayoutControls.h"

#include "DataSet.h"
#include "FZBXLayoutCampiVCL.h"
#include "Fields.h"
#include "ImageList.h"
#include "ZBDBNumberBox.h"
#include "ZBDbBlob.h"
#include "ZBDbMultiValue.h"
#include "ZBDbReferenceButtons.h"
#include "ZBFields.h"
#include "ZBXButtonEdit.h"
#include "ZBXCurrencyEdit.h"
#include "ZBXDBEdits.h"
#include "ZBXDBMemos.h"
#include "ZBXMenus.h"
#include "ZBLibMessages.h"
#include "ZBXTypes.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>

#include <algorithm>
#include <memory>

namespace {

const QString EditCaptionProperty = QStringLiteral("EditCaption");
// The Delete key's virtual key code.
constexpr quint16 VirtualKeyDelete = 0x2E;

// Every control the editor makes publishes its link as DataSource and DataField.
void BindControl(QObject *control, TDataSource *source, const QString &fieldName)
{
    // DataFieldOf reads this name back to find a control's field. It is set before the source, so
    // that the control knows its field when the source arrives.
    control->setProperty("DataField", fieldName);
    control->setProperty("DataSource", QVariant::fromValue(source));
}

// A property the control's class publishes; nothing for a class without it.
void SetPublished(const TControl *control, const char *name, const QVariant &value)
{
    QWidget *widget = control->Widget();
    // Without this test setProperty would quietly add a dynamic property to a class that does not
    // publish the name.
    if (widget->metaObject()->indexOfProperty(name) >= 0)
        widget->setProperty(name, value);
}

// Controls are tied to their fields by this name and not by a pointer, so they find the field
// again after the dataset has made new field objects.
QString DataFieldOf(const TControl *control)
{
    return control->Widget()->property("DataField").toString();
}

// The classes whose focus changes the editor reports; the rich-text edit and the panels
// of blobs and image links keep their own.
bool ReportsFocus(const QObject *control)
{
    // inherits compares class names as text, so renaming one of these classes has to be followed
    // here without help from the compiler.
    return !qobject_cast<const TZBXDBRichEdit *>(control) && !control->inherits("TZBDbBlob")
        && !control->inherits("TZBXDbImageLink");
}

// The edit mask is compared whole and mostly decides before the data type: a time field with a
// date-and-time mask gets besDateHHMM, one without a known mask gets besTime. Whatever matches
// nothing is a plain date.
TButtonEditStyle DateButtonStyle(const TField *field)
{
    const QString mask = field->EditMask();
    if (mask == QLatin1String("!99/99/9999 99:99;1; "))
        return besDateHHMM;
    if (mask == QLatin1String("!99/99/9999 99:99:99;1; "))
        return besDateHHMMSS;
    if (mask == QLatin1String("!99:99;1; ") || field->DataType() == ftTime)
        return besTime;
    return besDate;
}

// The first match wins, so a date field that is also required still gets its date button; being
// required matters only for fields of no special kind.
TButtonEditStyle ButtonStyleFor(const TField *field)
{
    if (IsDateField(field))
        return DateButtonStyle(field);
    if (IsColorField(field))
        return besColor;
    if (IsFileNameField(field))
        return besFile;
    if (IsDirectoryField(field))
        return besFolder;
    return field->Required() ? besFind : besEllipsis;
}

void SetupEdit(TZBXDBEdit *edit, const TField *field)
{
    const int displayWidth = GetFieldDisplayWidth(field);
    if (IsPasswordField(field))
        edit->setEchoMode(QLineEdit::Password);
    // A display width of 0 means that no width is known, and the edit keeps the limit it has.
    if (displayWidth != 0)
        edit->SetMaxLength(displayWidth);
}

void SetupButtonEdit(TZBXDBButtonEdit *edit, const TField *field)
{
    const TButtonEditStyle style = ButtonStyleFor(field);
    edit->SetButtonEditStyle(style);
    // Only these two styles take their length from the field; date, colour, file and folder edits
    // keep their own.
    if (style == besFind || style == besEllipsis)
        edit->SetMaxLength(GetFieldDisplayWidth(field));
}

void SetupCurrencyEdit(TZBXDBCurrencyEdit *edit, const TField *field)
{
    const int displayWidth = GetFieldDisplayWidth(field);
    // One character more than the display width is allowed: a width of 10 accepts 11.
    if (displayWidth != 0)
        edit->SetMaxLength(displayWidth + 1);
    edit->SetNumberValues(TNumberValues(nvNegative | nvPositive));
}

void SetupMultiValue(TZBDbMultiValue *panel, const TField *field)
{
    if (IsZBStringField(field))
        panel->SetContentType(GetMultiValueContentType(field));
}

// The settings that depend on the control's class.
void SetupByClass(TControl *control, const TField *field)
{
    QWidget *widget = control->Widget();
    if (auto *edit = qobject_cast<TZBXDBButtonEdit *>(widget))
        SetupButtonEdit(edit, field);
    else if (auto *currency = qobject_cast<TZBXDBCurrencyEdit *>(widget))
        SetupCurrencyEdit(currency, field);
    else if (auto *plain = qobject_cast<TZBXDBEdit *>(widget))
        SetupEdit(plain, field);
    else if (auto *multiValue = qobject_cast<TZBDbMultiValue *>(widget))
        SetupMultiValue(multiValue, field);
    else if (auto *memo = qobject_cast<TZBXDBMemo *>(widget)) {
        // With the bar always shown, the width left for the text does not change as the text
        // grows.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(memo))
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else if (auto *image = qobject_cast<TZBXDBImage *>(widget)) {
        image->SetCenter(true);
        image->SetStretch(false);
    }
}

} // namespace

TZBXDBCustomMultiEdit::TZBXDBCustomMultiEdit(TComponentCore *owner)
    : TZBXDBMultiControls(owner), FCustomLayout(std::make_unique<TZBCustomLayout>())
{
    FPopupMenu = new TZBXPopupMenu(this);
    FLayoutCampiItem = new TZBXMenuItem(this);
    FLayoutCampiItem->SetName(QStringLiteral("miLayoutCampi"));
    FLayoutCampiItem->SetCaption(ZBLibMessages::LAYOUT_CAMPI());
    FLayoutCampiItem->SetShortCut(ShortCut(VirtualKeyDelete, ssCtrl));
    // The handler captures the editor, which owns the menu item. A click on the item brings no
    // position, so the dialog is given the cursor's.
    FLayoutCampiItem->OnClick = [this](QObject *) { ChangeLayout(QCursor::pos()); };
    FPopupMenu->Items()->Add(FLayoutCampiItem);
}

TZBXDBCustomMultiEdit::~TZBXDBCustomMultiEdit()
{
    // Done here and not left to the base classes, because controls may still ask the editor while
    // they are destroyed and need its members alive.
    ClearControls();
}

void TZBXDBCustomMultiEdit::SetLayout(TZBXMultiEditLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    // The custom mode keeps the existing controls and only moves them. The other modes drop the
    // layout lines, which also influence the control classes and captions, so everything is
    // rebuilt.
    if (value == meCustomLayout) {
        ArrangeControls();
        return;
    }
    FCustomLayout->Clear();
    RecreateControls();
}

void TZBXDBCustomMultiEdit::SetCustomLayout(const TStrings &layout)
{
    if (OnAssignCustomLayout) {
        // The handler works on a copy of the text; the caller's list stays as it was.
        QString text = layout.Text();
        OnAssignCustomLayout(this, text);
        TStringList changed;
        changed.SetText(text);
        FCustomLayout->Assign(changed);
    } else {
        FCustomLayout->Assign(layout);
    }
    // The mode is set directly, because SetLayout would first arrange the old controls, which the
    // rebuild below replaces anyway. A blank layout leaves the mode unchanged.
    if (!FCustomLayout->Text().trimmed().isEmpty())
        FLayout = meCustomLayout;
    RecreateControls();
}

void TZBXDBCustomMultiEdit::SetDisplayCaptions(bool value)
{
    if (value == FDisplayCaptions)
        return;
    FDisplayCaptions = value;
    // The controls can stay, as only their captions change. The arrangement must follow, since
    // captions above the controls take a grid row of their own.
    for (TControl *control : FControlList)
        ApplyCaption(control, FieldOfControl(control));
    ArrangeControls();
}

void TZBXDBCustomMultiEdit::SetUseReferenceButtons(bool value)
{
    if (value == FUseReferenceButtons)
        return;
    FUseReferenceButtons = value;
    RecreateControls();
}

void TZBXDBCustomMultiEdit::SetIconFontsImageList(TImageList *list)
{
    // Kept as well as handed out, because SetupControl gives it to blob controls created later.
    FIconFontsImageList = list;
    for (TControl *control : FControlList) {
        if (auto *blob = qobject_cast<TZBDbBlob *>(control->Widget()))
            blob->SetIconFontsImageList(list);
    }
}

void TZBXDBCustomMultiEdit::SetNumberBoxEditorOptions(TNumberBoxEditorOptions value)
{
    FNumberBoxEditorOptions = value;
    ArrangeControls();
}

const TZBLayoutInfo *TZBXDBCustomMultiEdit::LayoutItemOf(const TField *field) const
{
    return field ? FCustomLayout->GetLayoutInfo(field->FieldName()) : nullptr;
}

const QMetaObject *TZBXDBCustomMultiEdit::EditorClassForField(const TField *field) const
{
    bool declaredReference = false;
    if (OnIsReferenceField)
        OnIsReferenceField(const_cast<TZBXDBCustomMultiEdit *>(this), const_cast<TField *>(field), declaredReference);
    // The leading :: selects the free function, which picks the class; without it the name would
    // mean this method.
    return ::EditorClassForField(
        {field, LayoutItemOf(field), declaredReference, FUseReferenceButtons, FNumberBoxEditorOptions});
}

// Replaces every control, so pointers obtained earlier from GetEditControl are invalid afterwards.
// The guard's destructor arranges the new controls and then restores the editor's visibility.
void TZBXDBCustomMultiEdit::RecreateControls()
{
    if (IsBusy())
        return;
    ClearControls();
    // Has to come before Hide: created later, it would remember the editor as hidden and leave it
    // so.
    TUpdatingGuard guard(this, true);
    Hide();
    CreateControls();
}

// The updating switch is a plain flag and not a counter, so guards must not be nested.
// RecreateControls and ArrangeControls keep to this by returning while the editor is busy.
TZBXDBCustomMultiEdit::TUpdatingGuard::TUpdatingGuard(TZBXDBCustomMultiEdit *editor, bool arrangeAfter)
    : m_editor(editor), m_arrangeAfter(arrangeAfter), m_visible(editor->Visible())
{
    m_editor->SetUpdatingControls(true);
}

TZBXDBCustomMultiEdit::TUpdatingGuard::~TUpdatingGuard()
{
    // Switched off before arranging, because ArrangeControls does nothing while the switch is on.
    // The visibility comes last, so that the controls appear already in place.
    m_editor->SetUpdatingControls(false);
    if (m_arrangeAfter)
        m_editor->ArrangeControls();
    m_editor->SetVisible(m_visible);
}

void TZBXDBCustomMultiEdit::CreateControls()
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || dataSet->FieldCount() == 0)
        return;
    // CreateControlForField appends to this list, so each build has to start with an empty one.
    FExcludedFields.clear();
    if (FLayout == meCustomLayout) {
        // The order of the layout lines becomes the order of FControlList, which
        // SetFocusEditControl follows. A line whose field the dataset lacks is skipped.
        for (int i = 0; i < FCustomLayout->ItemCount(); ++i) {
            if (TField *field = dataSet->FindField(FCustomLayout->GetLayoutItem(i)->FieldName))
                CreateControlForField(field);
        }
        // The fields the layout leaves out are offered too, so that they are listed as
        // excluded for the fields layout dialog.
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            TField *field = dataSet->Fields().Fields(i);
            if (!LayoutItemOf(field))
                CreateControlForField(field);
        }
        return;
    }
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        CreateControlForField(dataSet->Fields().Fields(i));
}

TControl *TZBXDBCustomMultiEdit::CreateControlForField(TField *field)
{
    // In the custom layout a field without a line gets no control. Its name joins a list separated
    // by semicolons, such as "A;B", which ChangeLayout hands to the dialog.
    if (FLayout == meCustomLayout && !LayoutItemOf(field)) {
        if (!FExcludedFields.isEmpty())
            FExcludedFields += u';';
        FExcludedFields += field->FieldName();
        return nullptr;
    }
    // newInstance works only for a class whose constructor taking a TComponentCore * is marked
    // Q_INVOKABLE; otherwise it returns null.
    QObject *object = EditorClassForField(field)->newInstance(Q_ARG(TComponentCore *, this));
    // Owns the widget until it is in the list, so that an exception during the setup does not leak
    // it. After the release ClearControls is what deletes it.
    std::unique_ptr<QWidget> widget(qobject_cast<QWidget *>(object));
    TControl *control = TControl::ControlOf(widget.get());
    Q_ASSERT(control);
    SetupControl(control, field);
    FControlList.append(control);
    widget.release();
    return control;
}

void TZBXDBCustomMultiEdit::SetupControl(TControl *control, TField *field)
{
    // Stays hidden until ArrangeEach shows it according to its field's visibility.
    control->Hide();
    control->SetParent(this);
    if (ReportsFocus(control->Widget())) {
        control->OnEnter = [this](QObject *sender) { ControlEntered(sender); };
        control->OnExit = [this](QObject *sender) { ControlExited(sender); };
    }
    control->SetHint(field->DisplayName());
    BindControl(control->Widget(), DataSource(), field->FieldName());
    control->SetWidth(0);
    control->SetEnabled(true);
    SetupByClass(control, field);
    if (auto *blob = qobject_cast<TZBDbBlob *>(control->Widget()))
        blob->SetIconFontsImageList(FIconFontsImageList);
    // Must follow SetupByClass, which sets the button style that the hook examines.
    HookButtonClick(control);
    ApplyCaption(control, field);
    // Runs last, so that the handler can override the setup. The control is not in FControlList
    // yet, so GetEditControlByField does not find it here, and the later arrangement still sets
    // its bounds and attributes.
    if (OnAfterSetupControl)
        OnAfterSetupControl(this, control, field);
}

// A check box shows the caption itself; the other controls on their bound label, or as
// their own caption where they have no label.
void TZBXDBCustomMultiEdit::ApplyCaption(TControl *control, TField *field)
{
    if (!field)
        return;
    const TZBLayoutInfo *item = LayoutItemOf(field);
    const QString caption = item ? GetFieldCaption(field, item, EditCaptionProperty) : field->DisplayLabel();
    auto *labelOwner = dynamic_cast<TZBXBoundLabelOwner *>(control);
    const bool isCheckBox = qobject_cast<TZBXDBCheckBox *>(control->Widget()) != nullptr;
    if (isCheckBox || !FDisplayCaptions) {
        // The empty label keeps a check box from showing its caption twice. With captions switched
        // off it also makes PlaceLabel return early, so the caption does not widen the control.
        if (labelOwner)
            labelOwner->SetBoundCaption(QString());
        if (isCheckBox)
            control->SetCaption(GetFieldCaption(field, item, EditCaptionProperty));
        return;
    }
    if (labelOwner)
        labelOwner->SetBoundCaption(caption);
    else
        control->SetCaption(caption);
}

// Does not look at the updating switch; callers that must respect it go through ClearEditControls.
void TZBXDBCustomMultiEdit::ClearControls()
{
    // Taken off the list first: a control's destruction may still ask the editor.
    const QList<TControl *> controls = std::exchange(FControlList, {});
    for (TControl *control : controls)
        delete control->Widget();
}

TControl *TZBXDBCustomMultiEdit::GetEditControl(int pos) const
{
    // Positions follow the order of creation; one out of range gives null and not an error.
    return pos >= 0 && pos < FControlList.size() ? FControlList.at(pos) : nullptr;
}

TControl *TZBXDBCustomMultiEdit::GetEditControlByField(const TField *field) const
{
    return field ? GetEditControlByFieldName(field->FieldName()) : nullptr;
}

TControl *TZBXDBCustomMultiEdit::GetEditControlByFieldName(const QString &fieldName) const
{
    for (TControl *control : FControlList) {
        // Field names match without regard to case. If several controls show the same field, the
        // first one is returned.
        if (DataFieldOf(control).compare(fieldName, Qt::CaseInsensitive) == 0)
            return control;
    }
    return nullptr;
}

// The colour lasts until the next arrangement or SetReadOnly call, when SetControlAttributes sets
// the background from the field again, except for check boxes. A lasting colour belongs in
// OnSetControlAttributes.
void TZBXDBCustomMultiEdit::SetEditColorByField(const TField *field, TColor bgColor)
{
    if (TControl *control = GetEditControlByField(field))
        SetPublished(control, "Color", QVariant::fromValue(bgColor));
}

void TZBXDBCustomMultiEdit::SetEditColorByFieldName(const QString &fieldName, TColor bgColor)
{
    if (TControl *control = GetEditControlByFieldName(fieldName))
        SetPublished(control, "Color", QVariant::fromValue(bgColor));
}

// Like the colour, this lasts until SetControlAttributes next runs and derives the state from the
// editor and the field.
void TZBXDBCustomMultiEdit::SetEditReadOnly(TControl *control, bool isReadOnly)
{
    if (control)
        SetPublished(control, "ReadOnly", isReadOnly);
}

void TZBXDBCustomMultiEdit::SetEditReadOnlyByFieldName(const QString &fieldName, bool isReadOnly)
{
    SetEditReadOnly(GetEditControlByFieldName(fieldName), isReadOnly);
}

TField *TZBXDBCustomMultiEdit::FieldOfControl(const TControl *control) const
{
    TDataSet *dataSet = DataSet();
    const QString name = DataFieldOf(control);
    // Null without a dataset, without a stored name or when the dataset has no such field, so
    // callers have to test the result.
    return dataSet && !name.isEmpty() ? dataSet->FindField(name) : nullptr;
}

void TZBXDBCustomMultiEdit::ControlEntered(QObject *sender)
{
    TControl *control = TControl::ControlOf(sender);
    // The handler may receive a null field, for example when the dataset no longer has it.
    if (OnControlEnter && control)
        OnControlEnter(sender, FieldOfControl(control));
}

void TZBXDBCustomMultiEdit::ControlExited(QObject *sender)
{
    TControl *control = TControl::ControlOf(sender);
    if (OnControlExit && control)
        OnControlExit(sender, FieldOfControl(control));
}

void TZBXDBCustomMultiEdit::ActiveChanged(TZBXMultiDataLink *, bool active)
{
    // Without a dataset the layout lines have nothing to refer to, so they go together with the
    // controls.
    if (!DataSet()) {
        ClearLayoutAndControls();
        return;
    }
    if (UpdatingControls())
        return;
    // Controls that exist are kept on opening, since they find their fields by name. On closing
    // they go only if the dataset has lost its fields too.
    if (active && FControlList.isEmpty())
        RecreateControls();
    else if (!active && DataSet()->FieldCount() == 0)
        ClearControls();
    // With an empty custom layout the rebuild above has made no control, as every field counted as
    // excluded. UpdateLayout then generates the standard layout and rebuilds with it.
    if (active)
        UpdateLayout();
}

void TZBXDBCustomMultiEdit::UpdateLayout()
{
    if (FLayout != meCustomLayout || !FCustomLayout->isEmpty())
        ArrangeControls();
    else
        CreateStandardLayout(lpLeftMiddle, taRightJustify, DefaultCaptionWidth);
}

// Replaces the layout lines but not the mode: in a flowing mode the new lines affect control
// classes and captions, not positions.
void TZBXDBCustomMultiEdit::CreateStandardLayout(TZBXLabelPosition labelPosition, TAlignment captionAlignment,
                                                 int captionWidth)
{
    if (!DataSource() || !DataSet())
        return;
    if (!LoadDictionaryLayout())
        FCustomLayout->CreateLayoutFromDataSet(DataSet(), labelPosition, EditCaptionProperty, captionAlignment,
                                           captionWidth);
    RecreateControls();
}

void TZBXDBCustomMultiEdit::CreateStandardLayoutForFields(const QString &fieldList, TZBXLabelPosition labelPosition,
                                                          TAlignment captionAlignment, int captionWidth,
                                                          QChar delimiter)
{
    if (!DataSource() || !DataSet())
        return;
    // Only the listed fields get lines; in the custom layout the others end up in FExcludedFields.
    FCustomLayout->CreateLayoutFromFieldList(DataSet(), fieldList, delimiter, labelPosition, EditCaptionProperty,
                                             captionAlignment, captionWidth);
    RecreateControls();
}

void TZBXDBCustomMultiEdit::ClearLayoutAndControls()
{
    ClearEditControls();
    FCustomLayout->Clear();
}

// Stored layouts live in a dictionary the program would make its default one; it makes
// none, so there is never a stored layout to read or a place to store one.
bool TZBXDBCustomMultiEdit::LoadDictionaryLayout()
{
    return false;
}

void TZBXDBCustomMultiEdit::SaveDictionaryLayout() {}

void TZBXDBCustomMultiEdit::SetDataSource(TDataSource *source)
{
    if (source == DataSource())
        return;
    // Goes first, so that DataSource() returns the new source in the loop. The change can already
    // rebuild or clear the controls through ActiveChanged; the loop takes the list as it is then.
    TZBXDBMultiControls::SetDataSource(source);
    for (TControl *control : FControlList) {
        if (control->Widget()->metaObject()->indexOfProperty("DataSource") >= 0)
            control->Widget()->setProperty("DataSource", QVariant::fromValue(DataSource()));
    }
}

void TZBXDBCustomMultiEdit::SetOnButtonEditClick(TControlFieldNotifyEvent handler)
{
    FOnButtonEditClick = std::move(handler);
    // Reaches the controls that already exist; later ones are hooked by SetupControl. The hooks
    // call ButtonClicked, which reads the handler at the moment of the click.
    for (TControl *control : FControlList)
        HookButtonClick(control);
}

// Only while the owner listens: otherwise each control keeps its own button behaviour.
void TZBXDBCustomMultiEdit::HookButtonClick(TControl *control)
{
    if (!FOnButtonEditClick)
        return;
    QWidget *widget = control->Widget();
    const auto clicked = [this](QObject *sender) { ButtonClicked(sender); };
    if (auto *edit = qobject_cast<TZBXDBButtonEdit *>(widget)) {
        const TButtonEditStyle style = edit->ButtonEditStyle();
        // Date, colour, file and folder buttons are left alone, as they have a job of their own.
        if (style == besEllipsis || style == besFind)
            edit->OnButtonEditClick = clicked;
    } else if (auto *buttons = qobject_cast<TZBDbReferenceButtons *>(widget)) {
        buttons->OnLookupButtonClick = clicked;
    } else if (qobject_cast<TZBXDBComboBox *>(widget)) {
        control->OnClick = clicked;
    } else if (auto *multiValue = qobject_cast<TZBDbMultiValue *>(widget)) {
        multiValue->OnButtonClick = clicked;
        // The callback is stored in the control whose pointer it captures. Without a handler the
        // description stays as it was passed in.
        multiValue->SetOnGetReferenceValue([this, multiValue](QObject *, const QString &id, QString &description) {
            if (OnGetReferenceDesc)
                OnGetReferenceDesc(multiValue, multiValue->Field(), id, description);
        });
    }
}

void TZBXDBCustomMultiEdit::ButtonClicked(QObject *sender)
{
    TControl *control = TControl::ControlOf(sender);
    if (FOnButtonEditClick && control)
        FOnButtonEditClick(sender, FieldOfControl(control));
}

TControl *TZBXDBCustomMultiEdit::GetFocusedEditControl() const
{
    for (TControl *control : FControlList) {
        // The focus may sit in an inner widget of a compound control, so descendants count as
        // well. ArrangeControls relies on this to decide whether it may hide the editor.
        if (control->Widget()->hasFocus() || control->Widget()->isAncestorOf(QApplication::focusWidget()))
            return control;
    }
    return nullptr;
}

TField *TZBXDBCustomMultiEdit::GetFocusedField() const
{
    TControl *control = GetFocusedEditControl();
    return control ? FieldOfControl(control) : nullptr;
}

bool TZBXDBCustomMultiEdit::SetFocusEditControl(int firstControlPos, bool noTabStop)
{
    // A negative start counts as 0. With noTabStop set, read-only controls qualify too, although
    // SetControlAttributes has taken away their tab stop.
    for (int i = std::max(firstControlPos, 0); i < FControlList.size(); ++i) {
        TControl *control = FControlList.at(i);
        if (control->CanFocus() && control->Visible() && (noTabStop || control->TabStop())) {
            control->SetFocus();
            return true;
        }
    }
    return false;
}

void TZBXDBCustomMultiEdit::Click()
{
    // The focus moves before the base class handles the click, so that an OnClick handler already
    // finds a control focused.
    if (OnClick && !GetFocusedEditControl())
        SetFocusEditControl(0, true);
    TZBXDBMultiControls::Click();
}

bool TZBXDBCustomMultiEdit::SetFocusByField(TField *field)
{
    if (!field)
        return false;
    bool focused = false;
    // The loop does not stop at the first match: where several controls show the field, the last
    // one able to take the focus keeps it. SelectedField changes only on success.
    for (TControl *control : FControlList) {
        if (DataFieldOf(control).compare(field->FieldName(), Qt::CaseInsensitive) == 0 && control->CanFocus()) {
            control->SetFocus();
            focused = true;
        }
    }
    if (focused)
        SelectedField = field;
    return focused;
}

bool TZBXDBCustomMultiEdit::SetFocusByFieldName(const QString &fieldName)
{
    TDataSet *dataSet = DataSet();
    // An unknown name gives a null field, which SetFocusByField answers with false.
    return dataSet && SetFocusByField(dataSet->FindField(fieldName));
}

void TZBXDBCustomMultiEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu assigned to the editor takes precedence over the built-in one.
    Vcl::TPopupMenu *menu = PopupMenu() ? PopupMenu() : FPopupMenu;
    menu->SetPopupComponent(this);
    menu->Popup(event->globalPos().x(), event->globalPos().y());
    event->accept();
}

void TZBXDBCustomMultiEdit::ChangeLayout(const QPoint &at)
{
    TDataSet *dataSet = DataSet();
    if (!DataSource() || !dataSet)
        return;
    // Pending changes are posted first, because the dialog may leave the dataset closed and
    // closing does not save them.
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
        dataSet->Post();
    const bool wasActive = dataSet->Active();
    // False means there is nothing to apply, so the present controls stay.
    if (!ChangeFieldsLayout(dataSet, at.x(), at.y(), FExcludedFields))
        return;
    // Reopened only if it was open before, and ahead of the rebuild, which needs the dataset's
    // fields.
    if (wasActive && !dataSet->Active())
        dataSet->Open();
    RecreateControls();
    if (AfterLayoutChanged)
        AfterLayoutChanged(this);
}
