#include "DataSetModel.h"

#include "DataSet.h"
#include "DataSource.h"

class TDataSetModel::TLink : public TDataLink
{
public:
    explicit TLink(TDataSetModel *model) : m_model(model) {}

protected:
    void ActiveChanged() override { m_model->ResetModel(); }
    void LayoutChanged() override { m_model->ResetModel(); }
    void DataSetChanged() override { m_model->DataSetChanged(); }
    void DataSetScrolled(int distance) override
    {
        Q_UNUSED(distance);
        m_model->Scrolled();
    }
    void RecordChanged(TField *field) override { m_model->RecordChanged(field); }
    void EditingChanged() override { m_model->EditingChanged(); }

private:
    TDataSetModel *m_model;
};

namespace {

Qt::Alignment QtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

TDataSetModel::TDataSetModel(QObject *parent) : QAbstractTableModel(parent), m_link(std::make_unique<TLink>(this))
{
}

TDataSetModel::~TDataSetModel() = default;

TDataSource *TDataSetModel::DataSource() const
{
    return m_link->DataSource();
}

void TDataSetModel::SetDataSource(TDataSource *dataSource)
{
    m_link->SetDataSource(dataSource);
    ResetModel();
}

TDataSet *TDataSetModel::DataSet() const
{
    return m_link->Active() ? m_link->DataSet() : nullptr;
}

TField *TDataSetModel::ColumnField(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].data() : nullptr;
}

int TDataSetModel::ColumnOfField(const TField *field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i] == field)
            return i;
    }
    return -1;
}

int TDataSetModel::LiveRowCount() const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return 0;
    return std::max(0, dataSet->RecordCount()) + (dataSet->State() == dsInsert ? 1 : 0);
}

int TDataSetModel::CurrentRow() const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || dataSet->IsEmpty())
        return -1;
    if (dataSet->State() == dsInsert)
        return m_insertRow;
    const int recNo = dataSet->RecNo();
    return recNo > 0 ? recNo - 1 : -1;
}

void TDataSetModel::NoteCurrentRow()
{
    TDataSet *dataSet = DataSet();
    if (dataSet && dataSet->State() != dsInsert)
        m_lastCurrentRow = CurrentRow();
}

bool TDataSetModel::ReadRow(int row, const std::function<void()> &reader) const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || row < 0 || row >= m_rowCount)
        return false;
    if (row == CurrentRow()) {
        reader();
        return true;
    }
    return dataSet->ReadRecordAt(RecNoOfRow(row), reader);
}

int TDataSetModel::RecNoOfRow(int row) const
{
    return m_insertRow >= 0 && row > m_insertRow ? row : row + 1;
}

void TDataSetModel::ResetModel()
{
    beginResetModel();
    m_columns.clear();
    m_cachedRow = -1;
    m_insertRow = -1;
    if (TDataSet *dataSet = DataSet()) {
        for (TField *field : dataSet->Fields()) {
            if (field->Visible())
                m_columns << field;
        }
        if (dataSet->State() == dsInsert)
            m_insertRow = dataSet->InsertingAtEnd() ? dataSet->RecordCount() : std::max(0, m_lastCurrentRow);
    }
    m_rowCount = LiveRowCount();
    endResetModel();
    NoteCurrentRow();
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::DataSetChanged()
{
    m_cachedRow = -1;
    if (LiveRowCount() != m_rowCount) {
        ResetModel();
        return;
    }
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
    NoteCurrentRow();
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::RecordChanged(TField *field)
{
    m_cachedRow = -1;
    const int row = CurrentRow();
    if (row < 0 || row >= m_rowCount || m_columns.isEmpty())
        return;
    const int column = field ? ColumnOfField(field) : -1;
    if (column >= 0)
        emit dataChanged(index(row, column), index(row, column));
    else
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void TDataSetModel::Scrolled()
{
    NoteCurrentRow();
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::EditingChanged()
{
    TDataSet *dataSet = DataSet();
    const bool inserting = dataSet && dataSet->State() == dsInsert;
    if (inserting || m_insertRow >= 0) {
        ResetModel();
        return;
    }
    RecordChanged(nullptr);
}

bool TDataSetModel::FillCache(int row) const
{
    if (m_cachedRow == row)
        return true;
    m_cachedRow = -1;
    m_cachedDisplay.clear();
    m_cachedEdit.clear();
    m_cachedValues.clear();
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return false;
    auto readColumns = [this] {
        for (const QPointer<TField> &field : m_columns) {
            m_cachedDisplay << (field ? field->DisplayText() : QString());
            m_cachedEdit << (field ? field->Text() : QString());
            m_cachedValues << (field ? field->AsVariant() : QVariant());
        }
    };
    // The current record is read as the dataset holds it (edits included) and not kept.
    if (row == CurrentRow()) {
        readColumns();
        return true;
    }
    if (!dataSet->ReadRecordAt(RecNoOfRow(row), readColumns))
        return false;
    m_cachedRow = row;
    return true;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return QVariant();
    TField *field = m_columns[index.column()];
    if (!field)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(QtAlignment(field->Alignment()));
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != FieldValueRole)
        return QVariant();
    if (!FillCache(index.row()))
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_cachedDisplay.value(index.column());
    if (role == Qt::EditRole)
        return m_cachedEdit.value(index.column());
    return m_cachedValues.value(index.column());
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    TField *field = ColumnField(section);
    if (!field)
        return QVariant();
    if (role == Qt::DisplayRole)
        return field->DisplayLabel();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(QtAlignment(field->Alignment()));
    return QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    TField *field = ColumnField(index.column());
    if (field && field->CanModify() && !m_link->ReadOnly()
        && (m_link->Editing() || (DataSource() && DataSource()->AutoEdit())))
        result |= Qt::ItemIsEditable;
    return result;
}

void TDataSetModel::SetCurrentRow(int row)
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || row < 0 || row >= m_rowCount || row == CurrentRow())
        return;
    dataSet->CheckBrowseMode();
    dataSet->SetRecNo(RecNoOfRow(row));
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *field = ColumnField(index.column());
    if (!field || role != Qt::EditRole || !index.isValid())
        return false;
    try {
        SetCurrentRow(index.row());
        if (!m_link->Editing() && !m_link->Edit())
            return false;
        if (value.typeId() == QMetaType::QString)
            field->SetText(value.toString());
        else
            field->SetAsVariant(value);
    } catch (const Exception &error) {
        m_lastError = error.Message();
        return false;
    }
    m_lastError.clear();
    return true;
}

bool TDataSetModel::submit()
{
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return false;
    try {
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
            dataSet->Post();
    } catch (const Exception &error) {
        m_lastError = error.Message();
        return false;
    }
    return true;
}

void TDataSetModel::revert()
{
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return;
    try {
        dataSet->Cancel();
    } catch (const Exception &error) {
        m_lastError = error.Message();
    }
}
