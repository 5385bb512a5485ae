/*
 * Presents a dataset as table rows by collecting one bookmark per record and reading field texts
 * only when a view asks for a cell. Dataset events arrive through a private link, whose callbacks
 * reread the rows, repaint cells or just announce the cursor. While bookmarks are being collected
 * m_reading is set, and the change, scroll and edit handlers ignore events that arrive meanwhile.
 * Edits go the other way: the row is made current, the link enters edit mode, and the field takes
 * the value.
 */
#include "DataSetModel.h"

#include "DataSet.h"
#include "DataSource.h"

#include <QScopedValueRollback>

#include <algorithm>

// Turns the link's protected callbacks into calls on the model. Activation and layout changes both
// lead to a full reset, since either can alter the set of visible fields.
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
        // The model keeps a row for each record it read, not a window of buffers, so the distance
        // the window moved does not matter.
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

// Defaulted here rather than in the header because the unique_ptr needs the complete TLink to
// delete it.
TDataSetModel::~TDataSetModel() = default;

TDataSource *TDataSetModel::DataSource() const
{
    return m_link->DataSource();
}

void TDataSetModel::SetDataSource(TDataSource *dataSource)
{
    m_link->SetDataSource(dataSource);
    // The link reports ActiveChanged only when its active flag flips, so a switch from one open
    // source to another would otherwise keep the old columns and rows.
    ResetModel();
}

// Gives null while the link is inactive, so a closed dataset or a disabled source looks to callers
// like no dataset.
TDataSet *TDataSetModel::DataSet() const
{
    return m_link->Active() ? m_link->DataSet() : nullptr;
}

// Gives null for a column out of range and also for one whose field was destroyed, because the
// columns are held as QPointer.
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

// Builds a fresh list without touching m_rows, so DataSetChanged can compare sizes before it
// chooses between a repaint and a reset. The inserted record gets an empty bookmark and is left
// out of RowOfBookmark.
TDataSetModel::TRows TDataSetModel::ReadRows() const
{
    TRows rows;
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return rows;
    // Restores the flag on an exception too; left set, it would make the handlers ignore later
    // events.
    const QScopedValueRollback<bool> reading(m_reading, true);
    const bool inserting = dataSet->State() == dsInsert;
    dataSet->ReadBookmarks([&](const TBookmark &bookmark) {
        if (inserting && rows.InsertRow < 0 && dataSet->IsBeingInserted(bookmark)) {
            rows.InsertRow = int(rows.Bookmarks.size());
            rows.Bookmarks << TBookmark();
        } else {
            rows.Bookmarks << bookmark;
        }
    });
    // A record the dataset keeps out of its set until the post stands where it goes in:
    // before the record that was current, or at the end for an append.
    if (inserting && rows.InsertRow < 0) {
        const int count = int(rows.Bookmarks.size());
        // With 5 bookmarks and a last current row of 2, the new row becomes 2 and the old row 2
        // moves to 3. The clamp turns a noted row of -1 into 0.
        rows.InsertRow = dataSet->InsertingAtEnd() ? count : std::clamp(m_lastCurrentRow, 0, count);
        rows.Bookmarks.insert(rows.InsertRow, TBookmark());
    }
    rows.RowOfBookmark.reserve(rows.Bookmarks.size());
    for (int row = 0; row < rows.Bookmarks.size(); ++row) {
        if (row != rows.InsertRow)
            rows.RowOfBookmark.insert(rows.Bookmarks[row], row);
    }
    return rows;
}

int TDataSetModel::CurrentRow() const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || dataSet->IsEmpty())
        return -1;
    // No bookmark maps to the inserted record, so its row comes from the placeholder.
    if (dataSet->State() == dsInsert)
        return m_rows.InsertRow;
    return m_rows.RowOfBookmark.value(dataSet->GetBookmark(), -1);
}

// Whether the dataset's current record has its row: a record the rows do not hold means
// the set changed without the dataset saying so.
bool TDataSetModel::ShowsCurrentRecord() const
{
    TDataSet *dataSet = DataSet();
    // Outside browse state the answer is true without a lookup, so scrolling then causes no
    // reread.
    if (!dataSet || dataSet->IsEmpty() || dataSet->State() != dsBrowse)
        return true;
    const TBookmark bookmark = dataSet->GetBookmark();
    return bookmark.isEmpty() || m_rows.RowOfBookmark.contains(bookmark);
}

// Skipped during an insert, so that m_lastCurrentRow still tells ReadRows where the cursor stood
// before the insert began.
void TDataSetModel::NoteCurrentRow()
{
    TDataSet *dataSet = DataSet();
    if (dataSet && dataSet->State() != dsInsert)
        m_lastCurrentRow = CurrentRow();
}

bool TDataSetModel::ReadRow(int row, const std::function<void()> &reader) const
{
    if (!DataSet() || row < 0 || row >= RowCount())
        return false;
    // Reading the current record in place shows its pending edits, and it also serves the insert
    // placeholder, which has no bookmark to read by.
    if (row == CurrentRow()) {
        reader();
        return true;
    }
    return ReadRecordOfRow(row, reader);
}

// Indexes the bookmarks without a check, so callers must pass a row in range.
bool TDataSetModel::ReadRecordOfRow(int row, const std::function<void()> &reader) const
{
    TDataSet *dataSet = DataSet();
    // Not while the rows are being read: the pass owns the dataset's spare buffer.
    if (!dataSet || m_reading)
        return false;
    return dataSet->ReadRecordOf(m_rows.Bookmarks[row], reader);
}

void TDataSetModel::ResetModel()
{
    ResetTo(ReadRows());
}

// Takes rows that were already read, so the pass over the dataset is finished before
// beginResetModel. The cursor is announced after endResetModel, when views can use the new rows.
void TDataSetModel::ResetTo(TRows rows)
{
    beginResetModel();
    m_columns.clear();
    m_cachedRow = -1;
    if (TDataSet *dataSet = DataSet()) {
        for (TField *field : dataSet->Fields()) {
            if (field->Visible())
                m_columns << field;
        }
    }
    m_rows = std::move(rows);
    endResetModel();
    NoteCurrentRow();
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::DataSetChanged()
{
    if (m_reading)
        return;
    m_cachedRow = -1;
    TRows rows = ReadRows();
    // An equal count needs only a repaint, which lets views keep their selection. A different
    // count takes a reset, because the model sends no row insert or remove notices.
    if (rows.Bookmarks.size() != m_rows.Bookmarks.size()) {
        ResetTo(std::move(rows));
        return;
    }
    m_rows = std::move(rows);
    if (RowCount() > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(RowCount() - 1, int(m_columns.size()) - 1));
    NoteCurrentRow();
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::RecordChanged(TField *field)
{
    if (m_reading)
        return;
    m_cachedRow = -1;
    const int row = CurrentRow();
    if (row < 0 || row >= RowCount() || m_columns.isEmpty())
        return;
    // A null field, or one without a visible column, repaints the whole row.
    const int column = field ? ColumnOfField(field) : -1;
    if (column >= 0)
        emit dataChanged(index(row, column), index(row, column));
    else
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void TDataSetModel::Scrolled()
{
    if (m_reading)
        return;
    if (!ShowsCurrentRecord()) {
        DataSetChanged();
        return;
    }
    NoteCurrentRow();
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::EditingChanged()
{
    if (m_reading)
        return;
    TDataSet *dataSet = DataSet();
    const bool inserting = dataSet && dataSet->State() == dsInsert;
    // The second test catches the end of an insert: the state has already left dsInsert, but the
    // placeholder row must still go.
    if (inserting || m_rows.InsertRow >= 0) {
        ResetModel();
        return;
    }
    RecordChanged(nullptr);
}

// Views ask cell by cell and role by role, so one read of the record fills the texts and values of
// the whole row. The three lists share the column index, which is why a destroyed field adds an
// empty entry instead of being skipped.
bool TDataSetModel::FillCache(int row) const
{
    if (m_cachedRow == row)
        return true;
    // Marked empty before the read, so that a failed read is not taken for a cached row on the
    // next call.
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
    if (!ReadRecordOfRow(row, readColumns))
        return false;
    m_cachedRow = row;
    return true;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount() || index.column() >= m_columns.size())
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
    // Row numbers start at 1: section 0 shows 1.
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
    // Outside edit mode a cell counts as editable only if AutoEdit could start the edit, which is
    // what setData relies on.
    if (field && field->CanModify() && !m_link->ReadOnly()
        && (m_link->Editing() || (DataSource() && DataSource()->AutoEdit())))
        result |= Qt::ItemIsEditable;
    return result;
}

void TDataSetModel::SetCurrentRow(int row)
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || row < 0 || row >= RowCount() || row == CurrentRow())
        return;
    // Taken before the post of a pending edit, which may read the rows again.
    const TBookmark bookmark = m_rows.Bookmarks[row];
    dataSet->CheckBrowseMode();
    // The record may be gone after the post; the cursor then stays where the post left it.
    if (dataSet->BookmarkValid(bookmark))
        dataSet->GotoBookmark(bookmark);
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *field = ColumnField(index.column());
    if (!field || role != Qt::EditRole || !index.isValid())
        return false;
    try {
        // Moving comes first because the edit and the field write act on the current record. It
        // may post another row's pending edit, and an exception from that is caught here as well.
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
        // With no edit under way there is nothing to post, and the answer is still true.
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
            dataSet->Post();
    } catch (const Exception &error) {
        m_lastError = error.Message();
        return false;
    }
    return true;
}

// There is no result to return, so a failed cancel shows only in LastError.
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
