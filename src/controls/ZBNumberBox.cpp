/*
 * Binds a number box to one field of a data source through a field data link. The link's three
 * callbacks load the field into the box, set whether the edit accepts typing, and write the box
 * back. Loading yields the raw value while the control has the focus and can modify the field, and
 * the formatted display text otherwise. Keys and spin buttons ask the link for edit mode before
 * the box is marked modified, because the write-back skips an unmodified box. Leaving the control
 * writes the pending value before the display text returns.
 */
#include "ZBNumberBox.h"

#include "DataSet.h"
#include "DataSource.h"
#include "Fields.h"
#include "FieldsNumeric.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr quint16 VkEscape = 0x1B;
constexpr quint16 VkPrior = 0x21;
constexpr quint16 VkNext = 0x22;
constexpr quint16 VkUp = 0x26;
constexpr quint16 VkDown = 0x28;

constexpr char16_t CtrlA = 0x01;
constexpr char16_t Backspace = 0x08;
constexpr char16_t CtrlV = 0x16;
constexpr char16_t CtrlX = 0x18;
constexpr char16_t Escape = 0x1B;

// Selects the accessors that loading and writing use: large integer, float or currency. Float and
// Extended are handled alike; Other loads as 0 and is written back as a cleared field.
enum class TNumberGroup { Integer, Float, Currency, Extended, Other };

// Single counts among the integers, as the field's value is read as one.
TNumberGroup GroupOf(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBytes:
    case ftVarBytes:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftSingle:
        return TNumberGroup::Integer;
    case ftFloat:
        return TNumberGroup::Float;
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return TNumberGroup::Currency;
    case ftExtended:
        return TNumberGroup::Extended;
    default:
        return TNumberGroup::Other;
    }
}

// The zeros right after the first "." of a display format; 0 without any.
int DecimalsOfFormat(const QString &format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int zeros = 0;
    // Counting stops at the first character that is not a zero: "#,##0.00" gives 2, "0.0#" gives 1
    // and "0.##" gives 0.
    for (qsizetype at = point + 1; at < format.size() && format.at(at) == QLatin1Char('0'); ++at)
        ++zeros;
    return zeros;
}

bool IsStepKey(quint16 key)
{
    return key == VkUp || key == VkDown || key == VkPrior || key == VkNext;
}

} // namespace

TCustomDbNumberBox::TCustomDbNumberBox(TComponentCore *owner)
    : TNumberBox(owner), m_dataLink(std::make_unique<TFieldDataLink>())
{
    m_dataLink->SetControl(this);
    m_dataLink->OnDataChange = [this](TDataLink *) { DataChange(); };
    m_dataLink->OnEditingChange = [this](TDataLink *) { EditingChange(); };
    m_dataLink->OnUpdateData = [this](TDataLink *) { UpdateData(); };
    // textEdited is emitted for the user's edits but not for setText, so loading a field does not
    // mark the box modified.
    QObject::connect(this, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    UpButton()->installEventFilter(this);
    DownButton()->installEventFilter(this);
    DataChange();
}

TCustomDbNumberBox::~TCustomDbNumberBox()
{
    // The link's events reach no control that is going.
    m_dataLink->OnDataChange = nullptr;
    m_dataLink->OnEditingChange = nullptr;
    m_dataLink->OnUpdateData = nullptr;
}

TDataSource *TCustomDbNumberBox::DataSource() const
{
    return m_dataLink->DataSource();
}

void TCustomDbNumberBox::SetDataSource(TDataSource *source)
{
    // The FreeNotification request below makes the source report its removal to Notification,
    // which then unlinks it.
    m_dataLink->SetDataSource(source);
    if (source)
        source->FreeNotification(this);
}

QString TCustomDbNumberBox::DataField() const
{
    return m_dataLink->FieldName();
}

void TCustomDbNumberBox::SetDataField(const QString &name)
{
    m_dataLink->SetFieldName(name);
}

TField *TCustomDbNumberBox::Field() const
{
    return m_dataLink->Field();
}

bool TCustomDbNumberBox::ReadOnly() const
{
    return m_dataLink->ReadOnly();
}

void TCustomDbNumberBox::SetReadOnly(bool value)
{
    m_dataLink->SetReadOnly(value);
    EditingChange();
}

bool TCustomDbNumberBox::isEmpty() const
{
    if (!Field())
        DatabaseError(QStringLiteral("%1: no field is bound").arg(Name()), this);
    // Looks at the field, so text typed but not yet written does not count.
    return Field()->IsNull();
}

bool TCustomDbNumberBox::CanEdit()
{
    return m_dataLink->Edit();
}

void TCustomDbNumberBox::MarkModified()
{
    SetModified(true);
    m_dataLink->Modified();
}

void TCustomDbNumberBox::EditingChange()
{
    // A link that may write but is not editing yet still gives a read-only edit; DoEnter lifts
    // that for the focused box.
    TNumberBox::SetReadOnly(m_dataLink->ReadOnly() || !m_dataLink->Editing());
}

void TCustomDbNumberBox::DataChange()
{
    TField *field = Field();
    if (!field) {
        SetAlignment(taLeftJustify);
        SetText(QString());
        SetModified(false);
        return;
    }
    SetAlignment(field->Alignment());
    const TNumberGroup group = GroupOf(field->DataType());
    // A focused box whose field cannot be modified falls through to the display text below.
    if (m_focused && m_dataLink->CanModify()) {
        switch (group) {
        case TNumberGroup::Integer:
            SetValueInt(field->AsLargeInt());
            break;
        case TNumberGroup::Float:
        case TNumberGroup::Extended:
            SetValueFloat(field->AsFloat());
            break;
        case TNumberGroup::Currency:
            SetValueCurrency(field->AsCurrency());
            break;
        case TNumberGroup::Other:
            SetValue(0);
            break;
        }
        SetModified(false);
        return;
    }
    if (group == TNumberGroup::Integer) {
        SetMode(nbmInteger);
        SetDecimal(0);
    } else {
        SetMode(group == TNumberGroup::Currency ? nbmCurrency : nbmFloat);
        const auto *numeric = qobject_cast<const TNumericField *>(field);
        const int decimals = numeric ? DecimalsOfFormat(numeric->DisplayFormat()) : 0;
        // A format without zeros after the point leaves the current decimals alone: "#,##0.00"
        // sets 2, "#,##0" changes nothing.
        if (decimals >= 1)
            SetDecimal(decimals);
    }
    // The value behind the display text, so that the text typed later starts from it.
    SetValue(group == TNumberGroup::Other || field->IsNull() ? 0 : field->AsFloat());
    // Comes after SetValue so that the field's own formatting is what stays in the edit.
    SetText(field->DisplayText());
    SetModified(DataSource() && DataSource()->State() == dsEdit);
}

void TCustomDbNumberBox::FormatChanged()
{
    if (Field())
        TNumberBox::FormatChanged();
}

void TCustomDbNumberBox::UpdateData()
{
    // Without this test, merely passing through the control would write to the field.
    if (!Modified())
        return;
    // Has to run first: the typed text must become the box's value before the accessors below read
    // it.
    ValidateText();
    TField *field = Field();
    switch (GroupOf(field->DataType())) {
    case TNumberGroup::Integer:
        field->SetAsLargeInt(ValueInt());
        break;
    case TNumberGroup::Float:
    case TNumberGroup::Extended:
        field->SetAsFloat(ValueFloat());
        break;
    case TNumberGroup::Currency:
        field->SetAsCurrency(ValueCurrency());
        break;
    case TNumberGroup::Other:
        field->Clear();
        break;
    }
}

void TCustomDbNumberBox::KeyDown(quint16 &key, TShiftState shift)
{
    const bool stepKey = IsStepKey(key);
    // CanEdit stands last because it can switch the data set into edit mode, which should happen
    // only for a key that will step.
    const bool spin = stepKey && UseUpDownKeys() && !ReadOnly() && CanEdit();
    if (stepKey && !spin) {
        // No stepping in a box that cannot write its field.
        TControlOf<QLineEdit>::KeyDown(key, shift);
        return;
    }
    TNumberBox::KeyDown(key, shift);
    if (key == VkEscape)
        m_dataLink->Reset();
    else if (spin)
        MarkModified();
}

void TCustomDbNumberBox::KeyPress(QChar &key)
{
    TNumberBox::KeyPress(key);
    if (key.isNull())
        return;
    const char16_t code = key.unicode();
    const bool printable = code >= 32;
    // The character test precedes CanEdit, so a key the field refuses does not start an edit.
    if (printable && Field() && !Field()->IsValidChar(key)) {
        QApplication::beep();
        key = QChar();
    } else if (code == CtrlA) {
        selectAll();
        key = QChar();
    } else if (code == Escape) {
        // Reset reloads the field through DataChange, so the selection that follows covers the
        // restored text.
        m_dataLink->Reset();
        selectAll();
        // Ctrl+C, code 3, matches none of these branches and passes through, so copying needs no
        // edit mode.
        key = QChar();
    } else if ((printable || code == Backspace || code == CtrlV || code == CtrlX) && !CanEdit()) {
        key = QChar();
    }
}

void TCustomDbNumberBox::DoEnter()
{
    // Set before the Reset below, whose DataChange reads this flag to choose the value over the
    // display text.
    m_focused = true;
    TNumberBox::DoEnter();
    // The link is usually not editing yet; opening the edit lets the first key arrive, and
    // KeyPress then starts the editing.
    if (m_dataLink->CanModify())
        TNumberBox::SetReadOnly(false);
    // The value, no longer its display text, is what the user edits.
    m_dataLink->Reset();
}

void TCustomDbNumberBox::DoExit()
{
    try {
        // Calls back into UpdateData while m_focused is still set, and may throw when the value
        // cannot be written.
        m_dataLink->UpdateRecord();
    } catch (...) {
        m_focused = false;
        throw;
    }
    TNumberBox::DoExit();
    // Left, failed or not: the box shows the field's display text again.
    m_focused = false;
    DataChange();
}

void TCustomDbNumberBox::Notification(TComponentCore *component, TOperation operation)
{
    TNumberBox::Notification(component, operation);
    if (operation == opRemove && component && DataSource() && component->ComponentObject() == DataSource())
        m_dataLink->SetDataSource(nullptr);
}

bool TCustomDbNumberBox::eventFilter(QObject *watched, QEvent *event)
{
    // The constructor installs this filter on both buttons. It only marks the box and then hands
    // the event on, so the button still receives its release.
    if ((watched == UpButton() || watched == DownButton()) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && CanEdit())
        MarkModified();
    return TNumberBox::eventFilter(watched, event);
}
