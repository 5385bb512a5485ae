// The detail area of the object explorer: the exposer that both views stand on, the
// content grid of a container or query, and the editor of an object's properties.

#include "VorantExplorer.h"

#include "DBCtrls.h"
#include "DataSource.h"
#include "Fields.h"
#include "ScrollBox.h"
#include "StdCtrls.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "VorantConnector.h"
#include "VorantContainers.h"
#include "VorantExposer.h"
#include "VorantRtti.h"

#include "ExceptionGuard.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// Where the object editor places its labels and controls.
constexpr int EditorLabelLeft = 8;
constexpr int EditorLabelWidth = 128;
// Labels span 8 to 8 + 128 = 136, which leaves a gap of 4 before the controls at 140, so these
// widths have to change together.
constexpr int EditorControlLeft = 140;
constexpr int EditorRightMargin = 8;

// Blobs and nested datasets still get a grid column; SetupContentEditor makes it invisible instead
// of leaving it out.
bool HiddenInContent(const TField *field)
{
    return field->IsBlob() || field->DataType() == ftDataSet;
}

// A control of the object editor bound to the property's field; read-only, in the
// button face's colour, when the property cannot be written.
template <typename Control>
Control *NewFieldControl(TComponentCore *owner, TScrollBox *box, TDataSource *dataSource, const TPropInfo &property,
                         int top)
{
    auto *control = new Control(owner);
    control->SetParent(box);
    control->SetTop(top);
    control->SetDataSource(dataSource);
    control->SetDataField(property.Name());
    if (!property.IsWritable()) {
        control->SetReadOnly(true);
        control->SetColor(clBtnFace);
    }
    return control;
}

// Edits, memos and combo boxes take the box's width and follow it.
void StretchInBox(TControl *control, TScrollBox *box)
{
    control->SetConstraints({24, 0, 0, 0});
    // In a box 400 wide the control gets 400 - 140 - 8 = 252. The right anchor, set after the
    // bounds, then keeps the margin of 8 while the box is resized.
    control->SetBounds(EditorControlLeft, control->Top(), box->Width() - EditorControlLeft - EditorRightMargin,
                       control->Height());
    control->SetAnchors(akLeft | akTop | akRight);
}

} // namespace

// Takes eoAutoApply out of the default options, leaves the others as they are, and empties the
// field options. An override that builds its own exposer has to repeat this if it wants the same
// behaviour.
std::unique_ptr<TVorantExposer> TVorantExplorer::CreateObjectExposer()
{
    auto exposer = std::make_unique<TVorantExposer>();
    exposer->SetOptions(exposer->Options() & ~TVorantExposerOptions(eoAutoApply));
    exposer->SetFieldOptions(TVorantExposerFieldOptions());
    return exposer;
}

TVorantExplorerContentEditor *TVorantExplorer::CreateContentEditor(TComponentCore *owner, TDataSource *dataSource)
{
    auto *editor = new TVorantExplorerContentEditor(owner);
    editor->SetDataSource(dataSource);
    return editor;
}

TControl *TVorantExplorer::ObjectEditor() const
{
    return TControl::ControlOf(m_objectEditor.data());
}

// The widget is kept through a QPointer, which turns null by itself when the widget is deleted
// elsewhere, so ObjectEditor and FreeObjectEditor never meet a dangling pointer.
void TVorantExplorer::AdoptObjectEditor(TControl *editor)
{
    m_objectEditor = editor ? editor->Widget() : nullptr;
}

// The subject is dropped first, so that the bound controls lose their object before they are
// destroyed. Without an editor the subject stays untouched: ShowContainer and ShowQuery rely on
// that to recognise content that is already shown.
void TVorantExplorer::FreeObjectEditor()
{
    if (!m_objectEditor)
        return;
    m_exposer->SetSubject(nullptr);
    delete m_objectEditor.data();
}

// The former view is only hidden, never freed, as the object and content views take turns here.
// With nullptr the detail area is left without a view.
void TVorantExplorer::SetDetailView(TControl *view)
{
    if (m_detailView)
        m_detailView->Hide();
    m_detailView = view;
    if (!view)
        return;
    view->SetAlign(alClient);
    view->Show();
}

void TVorantExplorer::UpdateDetail(bool refresh)
{
    if (!refresh) {
        // Pending edits are posted while the exposer still stands on the old subject. A post can
        // rebuild the tree, and the rebuild has then shown its own selection; the changed count
        // reveals this, and going on would show the node a second time.
        const int rebuilds = m_rebuildCount;
        m_exposer->PostChanges(false);
        if (rebuilds != m_rebuildCount)
            return;
    }
    if (m_layout == loTreeOnly) {
        m_exposer->SetSubject(nullptr);
        return;
    }
    const TVorantExplorerNodeData *data = CurrentNodeData();
    // The order of the tests matters: a query is an object as well, so it has to be caught before
    // the plain object case, which would open a property editor for it.
    if (data && data->Container()) {
        ShowContainer(data->Container(), refresh);
    } else if (data && data->Query()) {
        ShowQuery(data->Query());
    } else if (data && data->Object()) {
        ShowObject(data->Object());
    } else {
        m_exposer->SetSubject(nullptr);
        SetDetailView(nullptr);
    }
    update();
}

void TVorantExplorer::ShowContainer(TVorantContainer *container, bool refresh)
{
    FreeObjectEditor();
    TVorantObject *owner = container->Owner();
    // The name is compared too, because one owner can have several containers.
    const bool shown = m_exposer->Subject() == owner && m_exposer->ContainerName() == container->Name();
    if (!shown) {
        m_exposer->Close();
        // The subject is taken away before the mode and container name change and set last, so the
        // exposer never pairs the old object with the new container's name.
        m_exposer->SetSubject(nullptr);
        m_exposer->SetMode(amContent);
        m_exposer->SetContainerName(container->Name());
        m_exposer->SetSubject(owner);
    } else if (refresh) {
        owner->Refresh();
    }
    ShowContentView(!shown);
}

void TVorantExplorer::ShowQuery(TVorantQuery *query)
{
    FreeObjectEditor();
    // A query counts as shown only while the exposer's container name also equals the class name
    // of its objects; otherwise the subject is set again and the columns are rebuilt.
    const bool shown = m_exposer->Subject() == query && m_exposer->ContainerName() == query->ObjectClassName();
    if (!shown) {
        m_exposer->SetSubject(nullptr);
        m_exposer->SetMode(amContent);
        m_exposer->SetSubject(query);
    }
    ShowContentView(!shown);
}

void TVorantExplorer::ShowContentView(bool contentChanged)
{
    // Another container or query has other fields: its columns are built again even while
    // the content view stays.
    if (m_detailView == m_contentView && !contentChanged)
        return;
    // The view is put in place first, since SetupContentEditor ends by fitting the last column
    // into the grid's width.
    SetDetailView(m_contentView);
    SetupContentEditor();
}

// Builds a new editor on every call, even for the object already shown, because the rows depend on
// the object's class and on what the event handlers answer. While the explorer has no parent, no
// editor is created.
void TVorantExplorer::ShowObject(QObject *object)
{
    FreeObjectEditor();
    m_exposer->SetSubject(nullptr);
    m_exposer->SetMode(amObject);
    m_exposer->SetContainerName(QString());
    m_exposer->SetSubject(object);
    if (!m_objectEditor && Parent())
        AdoptObjectEditor(CreateObjectEditor(this, m_objectSource.get()));
    SetDetailView(m_objectView);
}

// The handler may add, drop or reorder names, and grid columns and editor rows follow the
// resulting order. In the object editor a name without a matching property gives no row, and a
// name listed twice gives two.
void TVorantExplorer::GetFieldNames(TStrings &fieldNames)
{
    const TFields &fields = m_exposer->Fields();
    for (int index = 0; index < fields.Count(); ++index)
        fieldNames.Add(fields[index]->FieldName());
    if (OnGetFieldNames)
        OnGetFieldNames(this, m_exposer->CurrentObject(), &fieldNames);
}

void TVorantExplorer::SetupContentEditor()
{
    TDBGrid *grid = m_contentEditor->Grid();
    TDBGridColumns &columns = grid->Columns();
    TStringList fieldNames;
    GetFieldNames(fieldNames);
    columns.Clear();
    for (int index = 0; index < fieldNames.Count(); ++index)
        columns.Add()->SetFieldName(fieldNames.Strings(index));
    for (int index = 0; index < columns.Count(); ++index) {
        TColumn *column = columns[index];
        TField *field = column->Field();
        // A name the handler added may have no field behind it; its column stays, without caption
        // or pick list set here.
        if (!field)
            continue;
        column->Title().SetCaption(CaptionFromIdentifier(field->DisplayLabel()));
        column->PickList().clear();
        if (field->DataType() == ftBoolean) {
            column->PickList() << BoolToStr(true, true) << BoolToStr(false, true);
        } else if (OnGetAllowedValues) {
            TStringList allowedValues;
            OnGetAllowedValues(this, m_exposer->CurrentObject(), field->FieldName(), &allowedValues);
            column->PickList() = allowedValues.ToStringList();
        }
        // Three values give 3 rows, 25 give 10, and an empty list gives 0.
        column->SetDropDownRows(std::min<int>(int(column->PickList().size()), 10));
        if (HiddenInContent(field))
            column->SetVisible(false);
    }
    m_contentEditor->Setup();
}

// Walks the field names outside and the properties inside, so rows stand in the order of the
// names, not of the class. Properties of class or unknown kind get no row.
TControl *TVorantExplorer::CreateObjectEditor(TComponentCore *owner, TDataSource *dataSource)
{
    auto *box = new TScrollBox(owner);
    box->SetFrameBorderStyle(0);
    box->SetParent(m_objectView);
    box->SetAlign(alClient);
    QObject *object = m_exposer->CurrentObject();
    TStringList fieldNames;
    GetFieldNames(fieldNames);
    const TVorantProperties properties(object);
    int top = 4;
    for (int nameIndex = 0; nameIndex < fieldNames.Count(); ++nameIndex) {
        for (int index = 0; index < properties.Count(); ++index) {
            const TPropInfo &property = properties.PropInfos(index);
            if (property.Kind() == tkClass || property.Kind() == tkUnknown ||
                property.Name() != fieldNames.Strings(nameIndex))
                continue;
            // With controls 23 high, the first row starts at 4 + 4 = 8 and ends at 31, and the
            // next starts at 35. The label sits 4 lower than its control to line up with the text.
            top += 4;
            auto *label = new TLabel(owner);
            label->SetParent(box);
            label->SetAutoSize(false);
            label->SetAlignment(taRightJustify);
            label->SetBounds(EditorLabelLeft, top + 4, EditorLabelWidth, label->Height());
            label->SetCaption(CaptionFromIdentifier(property.Name()) + QLatin1Char(':'));
            TControl *control = CreatePropertyControl(owner, box, dataSource, property, top);
            label->SetFocusControl(control);
            top += control->Height();
        }
    }
    return box;
}

// Picks the control by field type: boolean gives a check box, memo types a memo. Anything else, a
// property without a field included, asks OnGetAllowedValues and becomes a combo box when values
// come back, or a plain edit when none do.
TControl *TVorantExplorer::CreatePropertyControl(TComponentCore *owner, TScrollBox *box, TDataSource *dataSource,
                                                 const TPropInfo &property, int top)
{
    const TField *field = m_exposer->FindField(property.Name());
    if (field && field->DataType() == ftBoolean) {
        auto *checkBox = NewFieldControl<TDBCheckBox>(owner, box, dataSource, property, top);
        // Just wide enough for the box itself, as the caption is a separate label; it is therefore
        // not stretched like the others.
        checkBox->SetBounds(EditorControlLeft, top, 16, checkBox->Height());
        return checkBox;
    }
    TControl *control = nullptr;
    if (field && IsMemoFieldType(field->DataType())) {
        control = NewFieldControl<TDBMemo>(owner, box, dataSource, property, top);
    } else {
        TStringList allowedValues;
        if (OnGetAllowedValues)
            OnGetAllowedValues(this, m_exposer->CurrentObject(), property.Name(), &allowedValues);
        if (allowedValues.Count() == 0) {
            control = NewFieldControl<TDBEdit>(owner, box, dataSource, property, top);
        } else {
            auto *comboBox = NewFieldControl<TVorantExplorerDBComboBox>(owner, box, dataSource, property, top);
            comboBox->SetStyle(csDropDownList);
            comboBox->Items().Assign(allowedValues);
            control = comboBox;
        }
    }
    StretchInBox(control, box);
    return control;
}

// ---------------------------------------------------------------------------------------
// TVorantExplorerDBComboBox

TVorantExplorerDBComboBox::TVorantExplorerDBComboBox(TComponentCore *owner) : TDBComboBox(owner)
{
    // After the data-aware combo box has taken the user's change.
    connect(this, &QComboBox::activated, this, [this] { Guarded([this] { WriteField(); }); });
    // The text also changes when the field's own value is displayed, for instance on a new record.
    // Writing only while the link is editing keeps such a change from going back into the field.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (DataLink().Editing())
            Guarded([this] { WriteField(); });
    });
}

void TVorantExplorerDBComboBox::WriteField()
{
    try {
        DataLink().UpdateRecord();
    } catch (...) {
        // A combo box that is not editable, such as a drop-down list, has no line edit; then only
        // the focus returns to it.
        if (QLineEdit *editor = lineEdit())
            editor->selectAll();
        SetFocus();
        throw;
    }
}
