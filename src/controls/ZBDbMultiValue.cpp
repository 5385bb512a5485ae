/*
 * Keeps a list of values in step with one text field: loading splits the text at ";" and gives
 * each part a typed, a stored and a shown form, and a change joins the stored forms back into the
 * field. Buttons, menu items and keys end in the same click methods; those that change the list
 * first put the dataset in edit state, then alter m_values and hand the earlier list to
 * CommitChange, which restores it if the write fails. The list box is refilled from m_values in
 * the same order, so one index serves both. m_updatingField blocks reloading during the panel's
 * own write, while m_oldValue and m_loaded let LoadFromField skip an unchanged text. Code that
 * changes how the parts are read has to reset those two before it reloads.
 */
#include "ZBDbMultiValue.h"

#include "Currency.h"
#include "DataSet.h"
#include "DateText.h"
#include "Exceptions.h"
#include "FZBXInputValueVCL.h"
#include "FloatText.h"
#include "Forms.h"
#include "Guids.h"
#include "SysUtils.h"
#include "Variants.h"
#include "ZBCommonMessages.h"
#include "ZBFields.h"
#include "ZBLibMessages.h"
#include "ZBStrUtils.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXGlyphButton.h"

#include <QContextMenuEvent>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace MultiValueForms {

namespace {

// DescribeReference writes the same two characters as a literal, so both places have to change
// together.
const QString ReferenceSeparator = QStringLiteral(": ");

// Cuts at the first separator only and upper-cases the rest: "ab12: Main office" gives "AB12", and
// a text without a separator is taken whole as the id.
QString ReferenceId(const QString &text)
{
    const QString upper = text.toUpper();
    const int separator = upper.indexOf(ReferenceSeparator);
    return separator < 0 ? upper : upper.left(separator);
}

bool IsHexGuid(const QString &id)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(id).hasMatch();
}

bool IsGuidId(const QString &id)
{
    TGUID guid;
    return IsHexGuid(id) || TryStringToGUID(id, guid);
}

// An amount travels in the variant as Currency's raw integer, not as the amount itself, so it has
// to come back through here before it is formatted.
Currency TypedCurrency(const QVariant &typed)
{
    return Currency::FromRaw(typed.toLongLong());
}

} // namespace

// The variant's type follows the content type: QString for references and strings, double for
// dates and floats, int for integers and a 64-bit raw number for amounts. Compare and StoredText
// rely on this pairing.
QVariant TypedValue(TMultiValueContentType type, const QString &stored)
{
    if (stored.isEmpty())
        return {};
    // A conversion that raises ends as an invalid variant, so one bad part does not stop the rest
    // of the field from loading.
    try {
        switch (type) {
        case mcReference:
            return stored.toUpper();
        case mcString:
            return stored;
        case mcDate: {
            const QVariant date = YYYYMMDDToDate(stored);
            return VarIsNull(date) ? QVariant() : QVariant(VarToDateTime(date).Value);
        }
        case mcInteger: {
            bool ok = false;
            // The whole trimmed text has to be a number: " 007 " gives 7, while "12a" gives an
            // invalid variant.
            const int value = stored.trimmed().toInt(&ok);
            return ok ? QVariant(value) : QVariant();
        }
        case mcCurrency:
            return QVariant(DotStrToCurr(stored).Raw());
        case mcFloat:
            return QVariant(DotStrToFloat(stored));
        }
    } catch (const Exception &) {
    }
    return {};
}

QString StoredText(TMultiValueContentType type, const QVariant &typed)
{
    switch (type) {
    case mcReference:
        return ReferenceId(typed.toString());
    case mcString:
        return typed.toString();
    case mcDate:
        return DateToYYYYMMDD(VarFromDateTime(TDateTime(typed.toDouble())));
    case mcInteger:
        return QString::number(typed.toInt());
    case mcCurrency:
        // The separators are given explicitly, so the stored amount does not follow the user's
        // locale as DisplayText does.
        return FormatCurrSeparators(u'.', u' ', TypedCurrency(typed));
    case mcFloat:
        return FloatToDotStr(typed.toDouble());
    }
    return typed.toString();
}

QString DisplayText(TMultiValueContentType type, const QVariant &typed)
{
    switch (type) {
    case mcReference:
        return typed.toString().toUpper();
    case mcString:
        return typed.toString();
    case mcDate:
        return DateToStr(TDateTime(typed.toDouble()));
    case mcInteger:
        return QString::number(typed.toInt());
    case mcCurrency:
        return FormatCurr(QStringLiteral("#,##0.00"), TypedCurrency(typed));
    case mcFloat:
        return FloatToStr(typed.toDouble());
    }
    return typed.toString();
}

// Unlike TypedValue, this lets conversion errors out to the caller, so AddValue fails before the
// list is touched. A reference keeps its description here; StoredText cuts it off later.
QVariant TypedFromDisplay(TMultiValueContentType type, const QString &display)
{
    switch (type) {
    case mcReference:
        return display.toUpper();
    case mcString:
        return display;
    case mcDate:
        return StrToDate(display).Value;
    case mcInteger:
        return StrToInt(display);
    case mcCurrency:
    case mcFloat: {
        // Grouping characters are removed before parsing: with a comma as the thousand separator,
        // "1,234.50" is read as "1234.50". Floats take the same route through Currency, so they
        // keep no more decimals than Currency holds.
        const QString plain = RemoveChar(display, FormatSettings().ThousandSeparator);
        const Currency value = StrToCurr(plain);
        return type == mcCurrency ? QVariant(value.Raw()) : QVariant(value.ToDouble());
    }
    }
    return display;
}

TMultiValueItem LoadedItem(TMultiValueContentType type, const QString &stored)
{
    const QVariant typed = TypedValue(type, stored);
    // The raw part serves as both shown and stored text, so a value that cannot be read is written
    // back unchanged with the next edit instead of being lost.
    if (!typed.isValid())
        return {stored, stored, typed};
    // The stored form is rebuilt from the typed value, not copied: an integer part "007" becomes
    // "7", and the field receives that form at the next write. Loading itself writes nothing.
    return {DisplayText(type, typed), StoredText(type, typed), typed};
}

TMultiValueItem NewItem(TMultiValueContentType type, const QVariant &typed)
{
    const QString display = type == mcCurrency ? CurrToStr(TypedCurrency(typed)) : DisplayText(type, typed);
    return {display, StoredText(type, typed), typed};
}

// Both values must come from the same content type, because only the left one's type selects the
// comparison.
int Compare(const QVariant &left, const QVariant &right)
{
    // With only the left value invalid this gives 0 - 1 = -1, and with both invalid it gives 0, so
    // unreadable parts gather at the top of a sorted list.
    if (!left.isValid() || !right.isValid())
        return int(left.isValid()) - int(right.isValid());
    if (left.typeId() == QMetaType::QString)
        return left.toString().compare(right.toString());
    if (left.typeId() == QMetaType::Double) {
        const double a = left.toDouble();
        const double b = right.toDouble();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // Integers and raw amounts are compared as whole numbers, so amounts need no rounding or
    // tolerance.
    const qlonglong a = left.toLongLong();
    const qlonglong b = right.toLongLong();
    return a < b ? -1 : (b < a ? 1 : 0);
}

QStringList SplitStored(const QString &text)
{
    // An empty text has no separators, so the count below would still give one slot and the list
    // would show a blank value.
    if (text.isEmpty())
        return {};
    // The split fills only the slots it is given: the parts are counted first.
    QStringList parts(CountChar(u';', text) + 1);
    // Empty parts count too: "A;B;" has two separators and therefore three slots, the last of them
    // empty.
    SplitByChar(u';', text, std::span<QString>(parts.data(), size_t(parts.size())));
    return parts;
}

// An id that is not a GUID stays visible: "AB12: Main office" is returned whole, while 32
// hexadecimal digits followed by ": Main office" give "Main office". Only the first separator
// matters, so a description may contain another.
QString ShownReference(const QString &display)
{
    const int separator = display.indexOf(ReferenceSeparator);
    if (separator < 0 || !IsGuidId(display.left(separator)))
        return display;
    return display.mid(separator + ReferenceSeparator.size());
}

} // namespace MultiValueForms

using namespace MultiValueForms;

// ---------------------------------------------------------------------------------------
// TZBDbMultiValue

namespace {

// The size at 96 pixels per inch; LayoutButtons scales it.
constexpr int ButtonSize = 22;

// The keys of the panel: the main keyboard's and the number pad's plus and minus.
constexpr quint16 VkOemPlus = 0xBB;
constexpr quint16 VkAdd = 0x6B;
constexpr quint16 VkOemMinus = 0xBD;
constexpr quint16 VkSubtract = 0x6D;

} // namespace

// The order of the build steps matters. UpdateButtons copies button states to the menu items and
// asks the data link whether the field can be modified, so the menu and the link must exist before
// BuildButtons runs. The list box comes last, which is why UpdateButtons tests it for null.
TZBDbMultiValue::TZBDbMultiValue(TComponentCore *owner) : TPanel(owner), TZBXBoundLabelOwner(this)
{
    SetCaption(QString());
    BuildMenu();
    m_dataLink = std::make_unique<TZBMultiDataLink>(this);
    BuildButtons();
    BuildListBox();
    SetParentColor(true);
    SetBevelOuter(bvNone);
    SetTabStop(true);
}

TZBDbMultiValue::~TZBDbMultiValue()
{
    // The link goes first, so that no notification reaches a half-destroyed panel.
    m_dataLink.reset();
}

void TZBDbMultiValue::BuildMenu()
{
    m_popupMenu = new TMultiValueViewerPopUpMenu(this);
    m_addMenuItem = AddMenuItem(ZBCommonMessages::ADD_ELEMENT(), [this] { AddClick(); });
    m_deleteMenuItem = AddMenuItem(ZBCommonMessages::REMOVE_ELEMENT(), [this] { DeleteClick(); });
    m_lookupMenuItem = AddMenuItem(ZBCommonMessages::OPEN_SELECTION(), [this] { LookupClick(); });
    m_deleteAllMenuItem = AddMenuItem(ZBCommonMessages::DELETE_ALL(), [this] { DeleteAllClick(); });
}

Vcl::TMenuItem *TZBDbMultiValue::AddMenuItem(const QString &caption, std::function<void()> onClick)
{
    auto *item = new Vcl::TMenuItem(this);
    item->SetCaption(caption);
    item->OnClick = [onClick = std::move(onClick)](QObject *) { onClick(); };
    m_popupMenu->Items()->Add(item);
    return item;
}

void TZBDbMultiValue::BuildButtons()
{
    m_buttonsPanel = new TZBXPanel(this);
    m_buttonsPanel->SetParent(this);
    m_buttonsPanel->SetAlign(alTop);
    m_buttonsPanel->SetHeight(ButtonSize);
    m_buttonsPanel->SetBevelOuter(bvNone);
    m_buttonsPanel->SetParentBackground(true);
    m_buttonsPanel->SetCaption(QString());
    m_buttonsPanel->OnResize = [this](QObject *) { LayoutButtons(); };
    if (TZBXBoundLabel *label = BoundLabel())
        label->TopOffSet = ButtonSize;
    m_addButton = CreateButton(ZBCommonMessages::ADD_ELEMENT(), QStringLiteral("BTN_PLUS"), [this] { AddClick(); });
    m_deleteButton =
        CreateButton(ZBCommonMessages::REMOVE_ELEMENT(), QStringLiteral("BTN_MINUS"), [this] { DeleteClick(); });
    m_lookupButton =
        CreateButton(ZBCommonMessages::OPEN_SELECTION(), QStringLiteral("BTN_ELLIPSIS"), [this] { LookupClick(); });
    // This button is created last because UpdateButtons and LayoutButtons take its pointer as the
    // sign that the whole row exists; until then they return at once.
    m_deleteAllButton =
        CreateButton(ZBCommonMessages::DELETE_ALL(), QStringLiteral("BTN_CLEAN"), [this] { DeleteAllClick(); });
    UpdateButtons();
    LayoutButtons();
}

// During construction the call resolves to this class's version, since a derived class's override
// is not yet in effect.
TZBXGlyphButton *TZBDbMultiValue::CreateButton(const QString &hint, const QString &glyphResource,
                                               std::function<void()> onClick)
{
    TZBXGlyphButton *button = MakeGlyphButton(this, m_buttonsPanel, hint, glyphResource, std::move(onClick));
    button->SetBounds(0, 0, ButtonSize, ButtonSize);
    return button;
}

void TZBDbMultiValue::BuildListBox()
{
    m_listBox = new TZBXListBox(this);
    m_listBox->SetParent(this);
    m_listBox->SetAlign(alClient);
    m_listBox->SetBevelKind(bkNone);
    m_listBox->SetBevelOuter(bvLowered);
    // The delete button depends on the selected item, so a click in the list has to refresh the
    // button states.
    m_listBox->OnClick = [this](QObject *) { UpdateButtons(); };
    // While the list box has the focus the keys arrive there, so they are passed to the same
    // handler that the panel's KeyDown uses.
    m_listBox->OnKeyDown = [this](QObject *, quint16 &key, TShiftState) { HandleKey(key); };
    m_listBox->installEventFilter(this);
}

void TZBDbMultiValue::SetDataSource(TDataSource *source)
{
    m_dataLink->SetDataSource(source);
    LoadFromField();
    UpdateButtons();
}

void TZBDbMultiValue::SetDataField(const QString &name)
{
    m_dataLink->SetFieldName(name);
    // Forgetting the last loaded text forces a rebuild even when the new field holds the same text
    // as the old one.
    m_oldValue.clear();
    m_loaded = false;
    LoadFromField();
    UpdateButtons();
}

void TZBDbMultiValue::SetReadOnly(bool value)
{
    m_dataLink->SetReadOnly(value);
    UpdateButtons();
}

void TZBDbMultiValue::SetContentType(TMultiValueContentType type)
{
    m_contentType = type;
    // The same text means something else under another type: "20240105" is a date for mcDate and a
    // plain number for mcInteger. The text alone would look unchanged, so the load state is reset.
    m_oldValue.clear();
    m_loaded = false;
    LoadFromField();
    UpdateButtons();
    // The first button of the row is look-up for references and add for the other types, so the
    // row is laid out again.
    LayoutButtons();
}

void TZBDbMultiValue::SetSorted(bool value)
{
    if (value == m_sorted)
        return;
    m_sorted = value;
    // Switching sorting off leaves the present order alone; it only changes where later values go
    // and how later loads arrange them.
    if (!m_sorted)
        return;
    // The key here is the shown text, whereas LoadFromField sorts by typed value: the integers 9
    // and 10 stand as 10, 9 until the list is next rebuilt.
    std::stable_sort(m_values.begin(), m_values.end(), [](const TMultiValueItem &a, const TMultiValueItem &b) {
        return a.Display < b.Display;
    });
    FillListBox();
}

void TZBDbMultiValue::SetCursor(Qt::CursorShape shape)
{
    setCursor(shape);
    m_buttonsPanel->setCursor(shape);
}

void TZBDbMultiValue::SetListColor(TColor color)
{
    m_listBox->SetColor(color);
}

void TZBDbMultiValue::SetOnGetReferenceValue(TGetReferenceValue handler)
{
    m_onGetReferenceValue = std::move(handler);
    m_oldValue.clear();
    m_loaded = false;
    LoadFromField();
}

bool TZBDbMultiValue::isEmpty() const
{
    // The answer comes from the field, not from m_values.
    return !Field() || Field()->IsNull();
}

// --- the data link's hooks

void TZBDbMultiValue::RecordChanged(TField *)
{
    LoadFromField();
}

void TZBDbMultiValue::ActiveChanged(bool)
{
    UpdateButtons();
}

void TZBDbMultiValue::EditingChanged()
{
    UpdateButtons();
}

// --- loading and writing

void TZBDbMultiValue::LoadFromField()
{
    // Setting the field can notify the link while WriteField is still running; a rebuild at that
    // point would replace the list being written.
    if (m_updatingField)
        return;
    // A closed dataset or a missing field reads as an empty text, which clears the list.
    const QString text = m_dataLink->Active() && Field() ? Field()->AsString() : QString();
    // WriteField does not update m_oldValue. If a value is added to an empty field and the edit is
    // then cancelled, the text is empty again and equals m_oldValue while the list still has an
    // item; the last condition lets that case rebuild.
    if (m_loaded && text == m_oldValue && !(text.isEmpty() && !m_values.empty()))
        return;
    m_values.clear();
    const QStringList parts = SplitStored(text);
    m_values.reserve(size_t(parts.size()));
    // The field's order stands; sorting is stable, so equal values keep it too. No
    // duplicate check here: a field that holds one value twice still loads.
    for (const QString &part : parts) {
        m_values.push_back(LoadedItem(m_contentType, part));
        // The handler is given the stored id, so this has to follow LoadedItem, and it has to
        // precede FillListBox for the description to be seen.
        DescribeReference(m_values.back());
    }
    if (m_sorted) {
        std::stable_sort(m_values.begin(), m_values.end(), [](const TMultiValueItem &a, const TMultiValueItem &b) {
            // This reorders only the list; the field keeps its own order until the next change is
            // written.
            return Compare(a.Typed, b.Typed) < 0;
        });
    }
    FillListBox();
    UpdateButtons();
    // The text is recorded last, so a load interrupted by an exception from the description
    // handler is tried again at the next call.
    m_oldValue = text;
    m_loaded = true;
}

void TZBDbMultiValue::DescribeReference(TMultiValueItem &item) const
{
    // An empty part, such as the middle one of "A;;B", has no id to look up.
    if (m_contentType != mcReference || !m_onGetReferenceValue || item.Stored.isEmpty())
        return;
    QString description;
    // The handler takes a non-const sender, hence the cast. An empty answer leaves the shown text
    // as it was.
    m_onGetReferenceValue(const_cast<TZBDbMultiValue *>(this), item.Stored, description);
    if (!description.isEmpty())
        item.Display = item.Stored + QStringLiteral(": ") + description;
}

// Replaces all the lines, so InsertNew and DeleteClick set the selected index after this has run.
void TZBDbMultiValue::FillListBox()
{
    QStringList shown;
    shown.reserve(qsizetype(m_values.size()));
    for (const TMultiValueItem &item : m_values)
        shown << (m_contentType == mcReference ? ShownReference(item.Display) : item.Display);
    m_listBox->Items().Assign(shown);
}

void TZBDbMultiValue::WriteField()
{
    if (m_updatingField || !m_dataLink->Active() || !Field())
        return;
    QStringList stored;
    stored.reserve(qsizetype(m_values.size()));
    // The stored forms are joined, not the shown ones, so descriptions and locale formats stay out
    // of the field. An empty list writes an empty text.
    for (const TMultiValueItem &item : m_values)
        stored << item.Stored;
    m_updatingField = true;
    try {
        Field()->SetAsString(stored.join(u';'));
    } catch (...) {
        // Without this reset a refused write would leave the flag set, and every later load and
        // write would return early.
        m_updatingField = false;
        throw;
    }
    m_updatingField = false;
}

// --- the operations

void TZBDbMultiValue::CheckEditing()
{
    // Callers run this before they touch m_values, so a refusal leaves the list as it was.
    if (!m_dataLink->Edit())
        DatabaseError(ZBLibMessages::ERR_NO_EDITING_DATASET(), this);
}

// Hands back the value in the same variant type that TypedValue uses, ready for NewItem. On
// cancel, typed is left alone.
bool TZBDbMultiValue::AskValue(QVariant &typed) const
{
    const QString caption = ZBCommonMessages::INPUT_VALUE_CAPTION();
    QString prompt;
    // Only these two field classes supply a prompt; with others it stays empty.
    if (auto *field = qobject_cast<TZBStringField *>(Field()))
        prompt = field->EditCaption();
    else if (auto *wide = qobject_cast<TZBWideStringField *>(Field()))
        prompt = wide->EditCaption();
    switch (m_contentType) {
    case mcReference:
    case mcString: {
        QString text;
        if (!InputTextValue(caption, prompt, text, QString(), m_contentType == mcReference))
            return false;
        typed = text;
        return true;
    }
    case mcDate: {
        TDateTime date = Date();
        if (!InputDateValue(caption, prompt, date))
            return false;
        typed = date.Value;
        return true;
    }
    case mcInteger: {
        int value = 0;
        if (!InputIntegerValue(caption, prompt, value))
            return false;
        typed = value;
        return true;
    }
    case mcCurrency:
    case mcFloat: {
        double value = 0;
        if (!InputFloatValue(caption, prompt, value, m_contentType == mcCurrency ? 2 : 4))
            return false;
        // The float is turned into its stored text and read back, so the typed value used for
        // sorting is the one that text stands for.
        typed = m_contentType == mcCurrency ? QVariant(Currency::FromDouble(value).Raw())
                                            : QVariant(TypedValue(mcFloat, FloatToDotStr(value)));
        return true;
    }
    }
    return false;
}

int TZBDbMultiValue::InsertValue(TMultiValueItem item)
{
    // Done before the duplicate check, so that the error message can name the value with its
    // description.
    DescribeReference(item);
    for (const TMultiValueItem &listed : m_values) {
        // Values are compared in stored form, so differently typed entries of one value meet: an
        // integer entered as "007" is stored as "7" and clashes with a listed 7.
        if (listed.Stored == item.Stored)
            throw EComponentError(ZBCommonMessages::ERR_VALUE_ALREADY_EXISTS().replace(QStringLiteral("%s"),
                                                                                          item.Display));
    }
    auto position = m_values.begin();
    if (m_sorted) {
        // Inserting 7 into 2, 5, 9 stops at 9 and gives index 2; for 12 nothing is greater, so it
        // goes to the end.
        position = std::find_if(m_values.begin(), m_values.end(), [&item](const TMultiValueItem &listed) {
            return Compare(listed.Typed, item.Typed) > 0;
        });
    }
    const auto inserted = m_values.insert(position, std::move(item));
    // The insertion may move the vector's storage, so the index is taken from the returned
    // iterator and not from position.
    return int(inserted - m_values.begin());
}

void TZBDbMultiValue::CommitChange(std::vector<TMultiValueItem> before)
{
    FillListBox();
    try {
        WriteField();
    } catch (...) {
        // The list box already shows the changed list, so both it and m_values are put back before
        // the error goes on.
        m_values = std::move(before);
        FillListBox();
        throw;
    }
}

void TZBDbMultiValue::InsertNew(TMultiValueItem item)
{
    // The copy must be taken before InsertValue changes the list. A duplicate raises there, before
    // anything has been shown or written.
    std::vector<TMultiValueItem> before = m_values;
    const int index = InsertValue(std::move(item));
    CommitChange(std::move(before));
    m_listBox->SetItemIndex(index);
    // SetFocus raises an error on a control that cannot take the focus, for instance on a hidden
    // form.
    if (m_listBox->CanFocus())
        m_listBox->SetFocus();
    UpdateButtons();
}

void TZBDbMultiValue::AddClick()
{
    // Edit state comes before the dialog, so the user is not asked for a value that could not be
    // entered.
    CheckEditing();
    QVariant typed;
    if (!AskValue(typed))
        return;
    InsertNew(NewItem(m_contentType, typed));
}

void TZBDbMultiValue::AddValue(const QString &text)
{
    CheckEditing();
    TMultiValueItem item = NewItem(m_contentType, TypedFromDisplay(m_contentType, text));
    // NewItem upper-cases the whole reference; this restores the description as given. For "ab12:
    // Main office" the stored id is "AB12", four characters long, so the shown text becomes "AB12"
    // plus ": Main office". A description from the handler still replaces it in InsertValue.
    if (m_contentType == mcReference)
        item.Display = text.toUpper() == item.Stored ? item.Stored : item.Stored + text.mid(item.Stored.size());
    InsertNew(std::move(item));
}

void TZBDbMultiValue::DeleteClick()
{
    const int index = m_listBox->ItemIndex();
    // Tested before CheckEditing, so pressing delete with nothing selected does not put the
    // dataset in edit state.
    if (index < 0 || index >= int(m_values.size()))
        return;
    CheckEditing();
    std::vector<TMultiValueItem> before = m_values;
    m_values.erase(m_values.begin() + index);
    CommitChange(std::move(before));
    // The selection stays at the same place or moves to the new last item: deleting index 2 of
    // three gives min(2, 1) = 1, and deleting the only item gives -1, no selection.
    m_listBox->SetItemIndex(std::min(index, int(m_values.size()) - 1));
    if (m_listBox->CanFocus())
        m_listBox->SetFocus();
    UpdateButtons();
}

void TZBDbMultiValue::LookupClick()
{
    // The conditions are checked here as well as on the button, because the look-up key calls this
    // method directly.
    if (Enabled() && !ReadOnly() && OnButtonClick)
        OnButtonClick(this);
}

void TZBDbMultiValue::DeleteAllClick()
{
    CheckEditing();
    std::vector<TMultiValueItem> before;
    // The swap empties m_values and keeps the old items for CommitChange without copying them.
    before.swap(m_values);
    CommitChange(std::move(before));
    UpdateButtons();
}

// --- buttons

void TZBDbMultiValue::UpdateButtons()
{
    if (!m_deleteAllButton)
        return;
    const bool canModify = m_dataLink->CanModify();
    const bool reference = m_contentType == mcReference;
    m_addButton->SetEnabled(canModify && !reference);
    m_deleteButton->SetEnabled(canModify && m_listBox && m_listBox->ItemIndex() >= 0);
    m_lookupButton->SetEnabled(canModify && reference);
    m_deleteAllButton->SetEnabled(canModify && !m_values.empty());
    // The menu items copy the button states, so the buttons have to be set first.
    m_addMenuItem->SetEnabled(m_addButton->Enabled());
    m_deleteMenuItem->SetEnabled(m_deleteButton->Enabled());
    m_lookupMenuItem->SetEnabled(m_lookupButton->Enabled());
    m_deleteAllMenuItem->SetEnabled(m_deleteAllButton->Enabled());
}

void TZBDbMultiValue::LayoutButtons()
{
    if (!m_deleteAllButton)
        return;
    const int ppi = Parent() ? Screen->PixelsPerInch() : 96;
    // The scale is rounded to a whole factor: 120 pixels per inch gives 1.25, so 1 and a size of
    // 22; 144 gives 1.5, so 2 and a size of 44.
    const int size = ButtonSize * int(std::lround(ppi / 96.0));
    // A changed height fires the row's OnResize, which calls this method again; the test ends that
    // after one round.
    if (m_buttonsPanel->Height() != size)
        m_buttonsPanel->SetHeight(size);
    const bool reference = m_contentType == mcReference;
    TZBXGlyphButton *first = reference ? m_lookupButton : m_addButton;
    TZBXGlyphButton *hidden = reference ? m_addButton : m_lookupButton;
    const int width = m_buttonsPanel->Width();
    const std::array<TZBXGlyphButton *, 3> shown = {first, m_deleteButton, m_deleteAllButton};
    for (size_t i = 0; i < shown.size(); ++i) {
        // The buttons are placed from the right: with a width of 200 and a size of 22 they start
        // at 135, 157 and 179.
        shown[i]->SetBounds(width - int(shown.size() - i) * size + 1, 0, size, size);
        shown[i]->SetVisible(true);
    }
    hidden->SetVisible(false);
    hidden->SetBounds(0, 0, 0, 0);
    m_addMenuItem->SetVisible(m_addButton->Visible());
    m_deleteMenuItem->SetVisible(m_deleteButton->Visible());
    m_lookupMenuItem->SetVisible(m_lookupButton->Visible());
    m_deleteAllMenuItem->SetVisible(m_deleteAllButton->Visible());
}

// --- keys, clicks and the menu

void TZBDbMultiValue::HandleKey(quint16 key)
{
    if (key == VkOemPlus || key == VkAdd) {
        AddClick();
    } else if (key == VkOemMinus || key == VkSubtract) {
        DeleteClick();
    } else if (key == quint16(m_shortCut)) {
        // For the look-up key a dataset that cannot edit raises its error here, before the owner's
        // selection window opens.
        CheckEditing();
        LookupClick();
    }
}

void TZBDbMultiValue::KeyDown(quint16 &key, TShiftState shift)
{
    TPanel::KeyDown(key, shift);
    // The key is passed by reference, so a handler run by the inherited call can change it and
    // HandleKey sees the result.
    HandleKey(key);
}

void TZBDbMultiValue::Click()
{
    TPanel::Click();
    // A click rebuilds the list even when the text is the same. An amount just added as "1234.5"
    // then takes its grouped form, "1,234.50" in an English locale.
    m_oldValue.clear();
    m_loaded = false;
    LoadFromField();
}

void TZBDbMultiValue::Resize()
{
    TPanel::Resize();
    LayoutButtons();
}

bool TZBDbMultiValue::BaseEvent(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        ShowPopup(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Answering true marks the event as handled, so the inherited processing does not see it.
        return true;
    }
    return TPanel::BaseEvent(event);
}

void TZBDbMultiValue::ShowPopup(const QPoint &globalPos)
{
    m_popupMenu->SetPopupComponent(this);
    m_popupMenu->Popup(globalPos.x(), globalPos.y());
}
