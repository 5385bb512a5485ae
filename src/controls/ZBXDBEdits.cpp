/*
 * Gives the data-aware edit, check box, combo box, radio group, image and lookup combo their
 * behaviour over the base controls. Values travel both ways between field and control: the combo
 * box translates between stored values and shown items, while the check box and the radio group
 * can write a change to the record at once. When such a write throws, the control undoes its
 * change and passes the exception on.
 */
#include "ZBXDBEdits.h"

#include "DataSet.h"
#include "Fields.h"

#include <QEvent>

namespace {

constexpr quint16 VkDelete = 0x2E;
constexpr int CheckBoxRoom = 16;

// The first entry equal to the text, else one equal without case; -1 when none.
int IndexOfValue(const TStrings &list, const QString &text)
{
    // An exact match anywhere wins over an earlier one that differs in case: with "a", "A" in the
    // list, "A" gives 1, not 0.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i) == text)
            return i;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

bool FieldTextIsEmpty(const TField *field)
{
    // A null field counts as empty, so callers need no check of their own.
    return !field || field->AsString().isEmpty();
}

// ---------------------------------------------------------------------------------------
// TZBXDBEdit

void TZBXDBEdit::KeyDown(quint16 &key, TShiftState shift)
{
    const TDataSource *source = DataSource();
    // With AutoEdit off, Delete in a browsing dataset is swallowed here: the key is zeroed and the
    // base class never sees it.
    if (key == VkDelete && source && source->State() == dsBrowse && !source->AutoEdit()) {
        key = 0;
        return;
    }
    TZBXBoundControl::KeyDown(key, shift);
}

void TZBXDBEdit::KeyPress(QChar &key)
{
    ApplyCharCase(m_charCase, key);
    TZBXBoundControl::KeyPress(key);
}

// ---------------------------------------------------------------------------------------
// TZBXDBCheckBox

TZBXDBCheckBox::TZBXDBCheckBox(TComponentCore *owner) : TDBCheckBox(owner)
{
    SetTransparent(true);
}

void TZBXDBCheckBox::SetAutoSize(bool value)
{
    m_autoSize = value;
    AdjustSize();
}

void TZBXDBCheckBox::SetTransparent(bool value)
{
    m_transparent = value;
    setAutoFillBackground(!value);
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
}

void TZBXDBCheckBox::SetAlignment(TAlignment alignment)
{
    TDBCheckBox::SetAlignment(alignment);
    AdjustSize();
}

void TZBXDBCheckBox::Loaded()
{
    TDBCheckBox::Loaded();
    AdjustSize();
}

void TZBXDBCheckBox::SetCaptionText(const QString &caption)
{
    TDBCheckBox::SetCaptionText(caption);
    AdjustSize();
}

bool TZBXDBCheckBox::BaseEvent(QEvent *event)
{
    // The base class handles the font change first; the caption is measured after that.
    const bool handled = TDBCheckBox::BaseEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustSize();
    return handled;
}

void TZBXDBCheckBox::AdjustSize()
{
    // Without a parent or during loading nothing is resized; Loaded calls this again.
    if (!m_autoSize || !Parent() || ComponentState().testFlag(csLoading))
        return;
    const int width = MeasureCaptionRect(QRect(), Caption(), Font()).width() + CheckBoxRoom;
    // A left-justified box keeps its right edge: at left 100 and width 80, a new width of 60 moves
    // left to 120, so the edge stays at 180.
    const int left = Alignment() == taLeftJustify ? Left() + Width() - width : Left();
    SetBounds(left, Top(), width, Height());
}

void TZBXDBCheckBox::Toggle()
{
    TDBCheckBox::Toggle();
    if (!m_immediateUpdate)
        return;
    try {
        DataLink().UpdateRecord();
    } catch (...) {
        DataLink().Reset();
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// TZBXDBComboBox

void TZBXDBComboBox::DataChange()
{
    // While the list is open the shown text is left alone, except in the csSimple style.
    if (view()->isVisible() && Style() != csSimple)
        return;
    const TField *field = Field();
    if (!field) {
        SetComboText(QString());
        return;
    }
    const QString text = field->DisplayText();
    // Values and items are paired by position: with values "M", "F" and items "Male", "Female", a
    // field holding "F" shows "Female". A value without a matching item is shown as it is.
    const int index = IndexOfValue(m_values, text);
    SetComboText(index >= 0 && index < Items().Count() ? Items().Strings(index) : text);
}

void TZBXDBComboBox::UpdateData()
{
    // The reverse of DataChange: the item's position picks the value to store, and text with no
    // paired value is stored as typed.
    const QString text = ComboText();
    const int index = IndexOfText(text);
    Field()->SetText(index >= 0 && index < m_values.Count() ? m_values.Strings(index) : text);
}

bool TZBXDBComboBox::CanEnterEdit() const
{
    const TFieldDataLink &link = DataLink();
    if (link.Editing())
        return true;
    const TDataSource *source = DataSource();
    return link.CanModify() && source && source->AutoEdit() && source->State() == dsBrowse
        && link.DataSet()->CanModify();
}

void TZBXDBComboBox::DoExit()
{
    const TField *field = Field();
    // Text that could not be stored is replaced by the field's own.
    if (field && !CanEnterEdit() && ComboText() != field->AsString()) {
        SetComboText(field->AsString());
        return;
    }
    TZBXBoundControl::DoExit();
}

// ---------------------------------------------------------------------------------------
// TZBXDBRadioGroup

void TZBXDBRadioGroup::Click()
{
    TField *field = Field();
    if (!m_immediateUpdate || !field || SettingValue()) {
        TDBRadioGroup::Click();
        return;
    }
    // Read before the base class handles the click, so that a failed update can put the old value
    // back.
    const QVariant former = field->AsVariant();
    TDBRadioGroup::Click();
    try {
        DataLink().UpdateRecord();
    } catch (...) {
        field->SetAsVariant(former);
        SetFocus();
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// TZBXDBImage

TZBXDBImage::TZBXDBImage(TComponentCore *owner) : TDBImage(owner), TZBXBoundLabelOwner(this)
{
    SetStretch(true);
}

void TZBXDBImage::SetBounds(int left, int top, int width, int height)
{
    AdjustBoundsForLabel(left, top, width, height);
    TDBImage::SetBounds(left, top, width, height);
}

// ---------------------------------------------------------------------------------------
// TZBXDBLookupComboBox

TZBXDBLookupComboBox::TZBXDBLookupComboBox(TComponentCore *owner) : TZBXBoundControl(owner)
{
    SetDropDownRows(15);
}
