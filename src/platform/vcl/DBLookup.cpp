/*
 * Fills a drop-down list from one dataset and maps its rows to the keys stored in a field of
 * another. A change in the list's dataset reaches RebuildList through the list link, while a
 * change in the bound field reaches DataChange. Both end in ShowKey, which looks up the stored key
 * in m_keys and selects the row at the same index. A pick runs the other way, from row index to
 * key to field. FollowField chooses the dataset the link watches, so it runs before a rebuild that
 * depends on that choice.
 */
#include "DBLookup.h"

#include "DataSet.h"
#include "Fields.h"
#include "TypInfo.h"

#include <QSignalBlocker>

#include <vector>

namespace {

constexpr char16_t Escape = 0x1B;

// Keys compare by value whatever integer or string kind they came in; object references by
// the object, whatever pointer type holds it. A key without a text of its own (an object,
// a list) never matches another through an empty text.
bool SameKey(const QVariant &a, const QVariant &b)
{
    // Two nulls do not match either, so an empty field selects no row even if the list has a row
    // with a null key.
    if (a.isNull() || b.isNull())
        return false;
    if (VarIsObject(a) || VarIsObject(b))
        return VarIsObject(a) && VarIsObject(b) && VarToObject(a) == VarToObject(b);
    if (a == b)
        return true;
    // Variants of different types can be unequal although they stand for one key: the integer 7
    // and the string "7" meet here as text.
    const QString text = a.toString();
    return !text.isEmpty() && text == b.toString();
}

} // namespace

// Hears the list source: any change of its rows builds the list again.
class TDBLookupComboBox::TListLink : public TDataLink
{
public:
    explicit TListLink(TDBLookupComboBox &box) : m_box(box) {}

protected:
    void ActiveChanged() override { m_box.RebuildList(); }
    void DataSetChanged() override { m_box.RebuildList(); }
    void RecordChanged(TField *field) override
    {
        if (field)
            m_box.RebuildList();
    }
    // Moving the list's cursor changes neither rows nor keys, so no rebuild is needed.
    void DataSetScrolled(int distance) override { Q_UNUSED(distance); }

private:
    TDBLookupComboBox &m_box;
};

TDBLookupComboBox::TDBLookupComboBox(TComponentCore *owner)
    : TDataAwareControl(owner), m_listLink(std::make_unique<TListLink>(*this)),
      m_lookupSource(std::make_unique<TDataSource>())
{
    SetStyle(csDropDownList);
    setMaxVisibleItems(7);
    // Qt emits activated for a choice by the user, not for an index set from code, so ShowKey does
    // not write back into the field.
    connect(this, &QComboBox::activated, this, [this](int row) { SelectRow(row); });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    // Gone before the list it fills.
    m_listLink.reset();
}

void TDBLookupComboBox::SetListSource(TDataSource *source)
{
    m_listSource = source;
    m_listSourceObject = source;
    if (source)
        source->FreeNotification(this);
    // FollowField does nothing when the link already has the right source, hence the explicit
    // rebuild after it.
    FollowField();
    RebuildList();
}

TField *TDBLookupComboBox::LookupField() const
{
    TField *field = Field();
    return field && field->Lookup() ? field : nullptr;
}

TField *TDBLookupComboBox::KeyHolder() const
{
    const TField *lookup = LookupField();
    if (!lookup)
        return Field();
    // Null without a dataset; SelectRow then refuses the pick.
    const TDataSet *dataSet = DataLink().DataSet();
    return dataSet ? dataSet->FindField(lookup->KeyFields()) : nullptr;
}

QString TDBLookupComboBox::KeyFieldName() const
{
    const TField *lookup = LookupField();
    return lookup ? lookup->LookupKeyFields() : m_keyField;
}

QString TDBLookupComboBox::ListFieldName() const
{
    const TField *lookup = LookupField();
    return (lookup ? lookup->LookupResultField() : m_listField).section(QLatin1Char(';'), 0, 0);
}

void TDBLookupComboBox::FollowField()
{
    // The destructor empties this pointer, so a call during teardown stops here.
    if (!m_listLink)
        return;
    TDataSource *source = m_listSource;
    if (const TField *lookup = LookupField()) {
        m_lookupSource->SetDataSet(lookup->LookupDataSet());
        source = m_lookupSource.get();
    }
    // DataChange comes through here each time; an unchanged source is not set again.
    if (m_listLink->DataSource() != source)
        m_listLink->SetDataSource(source);
}

void TDBLookupComboBox::SetKeyField(const QString &name)
{
    m_keyField = name;
    RebuildList();
}

void TDBLookupComboBox::SetListField(const QString &names)
{
    m_listField = names;
    RebuildList();
}

QString TDBLookupComboBox::Text() const
{
    const int row = ItemIndex();
    return row >= 0 ? Items().Strings(row) : QString();
}

void TDBLookupComboBox::RebuildList()
{
    QStringList texts;
    // Cleared before the checks, so an inactive dataset or an unknown field name leaves an empty
    // list, not stale keys.
    m_keys.clear();
    TDataSet *dataSet = m_listLink->Active() ? m_listLink->DataSet() : nullptr;
    TField *keyField = dataSet ? dataSet->FindField(KeyFieldName()) : nullptr;
    TField *listField = dataSet ? dataSet->FindField(ListFieldName()) : nullptr;
    if (keyField && listField) {
        // The records the list yields: a list may count those its filter refuses.
        std::vector<TBookmark> rows;
        dataSet->ReadBookmarks([&rows](const TBookmark &bookmark) { rows.push_back(bookmark); });
        for (const TBookmark &row : rows)
            dataSet->ReadRecordOf(row, [&] {
                // Key and text are added in the same callback, which keeps index i on the same row
                // in m_keys and in the box.
                m_keys.push_back(keyField->AsVariant());
                texts.append(listField->DisplayText());
            });
    }
    // Emptying and refilling the box moves its current index; listeners should not see those
    // passing values.
    const QSignalBlocker blocker(this);
    clear();
    addItems(texts);
    ShowKey();
}

void TDBLookupComboBox::ShowKey()
{
    int row = -1;
    // The search stops at the first match, so of two rows with the same key the upper one is
    // shown.
    for (size_t i = 0; i < m_keys.size() && row < 0; ++i)
        if (SameKey(m_keys[i], m_keyValue))
            row = int(i);
    const QSignalBlocker blocker(this);
    SetItemIndex(row);
    // A key the list does not hold shows as it is, never as another row.
    setPlaceholderText(row < 0 && !m_keyValue.isNull() ? m_keyText : QString());
}

void TDBLookupComboBox::DataChange()
{
    FollowField();
    const TField *holder = KeyHolder();
    m_keyValue = holder && !holder->IsNull() ? holder->AsVariant() : QVariant();
    // A non-null key value implies a holder, which makes this dereference valid.
    m_keyText = m_keyValue.isNull() ? QString() : holder->DisplayText();
    ShowKey();
}

void TDBLookupComboBox::SelectRow(int row)
{
    // Edit stands last because it acts on the dataset: a bad row or a missing key field must not
    // start an edit. On refusal ShowKey puts the box back from the picked row to the stored key.
    if (row < 0 || row >= int(m_keys.size()) || !KeyHolder() || !DataLink().Edit()) {
        ShowKey();
        return;
    }
    // A lookup field's link hears no change of the key field: the key is shown here.
    KeyHolder()->SetAsVariant(m_keys[size_t(row)]);
    m_keyValue = m_keys[size_t(row)];
    m_keyText = Items().Strings(row);
    ShowKey();
}

void TDBLookupComboBox::KeyPress(QChar &key)
{
    TComboBox::KeyPress(key);
    if (key == QChar(Escape)) {
        DataLink().Reset();
        key = QChar();
    }
}

void TDBLookupComboBox::Notification(TComponentCore *component, TOperation operation)
{
    TDataAwareControl::Notification(component, operation);
    if (operation == opRemove && component && m_listSourceObject
        && component->ComponentObject() == m_listSourceObject) {
        m_listSource = nullptr;
        m_listSourceObject = nullptr;
        // With m_listSource now null, the link is detached unless a lookup field supplies its own
        // dataset.
        FollowField();
    }
}
