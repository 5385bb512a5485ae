#include "DBLookup.h"

#include "DataSet.h"
#include "Fields.h"

#include <QSignalBlocker>

namespace {

constexpr char16_t Escape = 0x1B;

// Keys compare by value whatever integer or string kind they came in.
bool SameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    return a == b || a.toString() == b.toString();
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
    void DataSetScrolled(int distance) override { Q_UNUSED(distance); }

private:
    TDBLookupComboBox &m_box;
};

TDBLookupComboBox::TDBLookupComboBox(TComponentCore *owner)
    : TComboBox(owner), TFieldLinkOwner(this), m_listLink(std::make_unique<TListLink>(*this))
{
    SetStyle(csDropDownList);
    setMaxVisibleItems(7);
    connect(this, &QComboBox::activated, this, [this](int row) { SelectRow(row); });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    // Gone before the list it fills.
    m_listLink.reset();
}

TDataSource *TDBLookupComboBox::ListSource() const
{
    return m_listLink ? m_listLink->DataSource() : nullptr;
}

void TDBLookupComboBox::SetListSource(TDataSource *source)
{
    m_listLink->SetDataSource(source);
    if (source)
        source->FreeNotification(this);
    RebuildList();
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
    m_keys.clear();
    TDataSet *dataSet = m_listLink->Active() ? m_listLink->DataSet() : nullptr;
    TField *keyField = dataSet ? dataSet->FindField(m_keyField) : nullptr;
    TField *listField = dataSet ? dataSet->FindField(m_listField.section(QLatin1Char(';'), 0, 0)) : nullptr;
    if (keyField && listField) {
        const int count = dataSet->RecordCount();
        for (int recNo = 1; recNo <= count; ++recNo)
            dataSet->ReadRecordAt(recNo, [&] {
                m_keys.push_back(keyField->AsVariant());
                texts.append(listField->DisplayText());
            });
    }
    const QSignalBlocker blocker(this);
    clear();
    addItems(texts);
    ShowKey();
}

void TDBLookupComboBox::ShowKey()
{
    int row = -1;
    for (size_t i = 0; i < m_keys.size() && row < 0; ++i)
        if (SameKey(m_keys[i], m_keyValue))
            row = int(i);
    const QSignalBlocker blocker(this);
    SetItemIndex(row);
}

void TDBLookupComboBox::DataChange()
{
    m_keyValue = Field() && !Field()->IsNull() ? Field()->AsVariant() : QVariant();
    ShowKey();
}

void TDBLookupComboBox::SelectRow(int row)
{
    if (row < 0 || row >= int(m_keys.size()) || !DataLink().Edit()) {
        ShowKey();
        return;
    }
    Field()->SetAsVariant(m_keys[size_t(row)]);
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
    TComboBox::Notification(component, operation);
    SourceNotification(component, operation);
    if (operation == opRemove && component && ListSource() && component->ComponentObject() == ListSource())
        m_listLink->SetDataSource(nullptr);
}
