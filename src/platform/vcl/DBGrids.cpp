/*
 * Shows a dataset as a table view whose columns are the grid's own and whose rows are those of a
 * dataset model. Column changes go through a counted layout lock: the outermost BeginLayout opens
 * a model reset, EndLayout rebuilds or relinks the columns, closes the reset and then applies
 * widths and visibility. The current row runs both ways between view and dataset, with m_following
 * marking the moves that come from the dataset. Painting of cells, titles and indicator meets in
 * PaintCell, and mouse events are turned into grid coordinates before the grid's steps see them.
 * Code that can throw under a Qt callback runs inside Guarded.
 */
#include "DBGrids.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DataSource.h"
#include "ExceptionGuard.h"
#include "Fields.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The indicator's width and a cell's text margin, in pixels, as the original draws them.
constexpr int IndicatorColumnWidth = 11;
constexpr int CellMargin = 2;
constexpr int DefaultColumnWidth = 64;

TTextFormat AlignmentFormat(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return tfRight;
    case taCenter: return tfCenter;
    case taLeftJustify: break;
    }
    return tfLeft;
}

// The buttons are those still held after the event, as Qt reports them, so on a release the
// released button is missing from the shift state; MouseUp gets it as its own argument.
TShiftState MouseShift(const QMouseEvent *event)
{
    TShiftState shift = ModifiersToShiftState(event->modifiers());
    if (event->buttons() & Qt::LeftButton)
        shift |= ssLeft;
    if (event->buttons() & Qt::RightButton)
        shift |= ssRight;
    return shift;
}

}

// The view's model: one column per grid column, the cells read through the dataset model
// so that its row cache and cursor rules hold.
class TDBGrid::TGridModel : public QAbstractTableModel
{
public:
    // Rows match the source's one to one, so row signals are passed on with their numbers
    // unchanged, each begin paired with its end. Columns do not match: the grid may order, repeat
    // or leave out fields.
    TGridModel(TDBGrid &grid, TDataSetModel &source) : m_grid(grid), m_source(source)
    {
        connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // The end of a source reset goes through the grid, which rebuilds its columns before it
        // closes this model's reset. Closing it here would let the view read columns still tied to
        // the old fields.
        connect(&source, &QAbstractItemModel::modelReset, this, [this] { m_grid.SourceReset(); });
        connect(&source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        connect(&source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(&source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
        connect(&source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(&source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
        connect(&source, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
        connect(&source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    // The source's column numbers mean nothing here, so the whole changed rows are
                    // reported. Without columns there is no valid index to report.
                    if (columnCount() > 0)
                        emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
                });
    }

    // Column changes of the grid's own, outside a reset of the dataset model.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void TitlesChanged()
    {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_source.rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_grid.m_columns.Count();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        TField *field = FieldOf(index);
        if (!field)
            return QVariant();
        // The index counts grid columns while the source counts its own, so the field is the link
        // between the two: grid column 0 may well be source column 3.
        const int column = m_source.ColumnOfField(field);
        if (column >= 0)
            return m_source.data(m_source.index(index.row(), column), role);
        // A field the dataset model does not show (not Visible) is read from its record.
        QVariant result;
        m_source.ReadRow(index.row(), [&] {
            if (role == Qt::DisplayRole)
                result = field->DisplayText();
            else if (role == Qt::EditRole)
                result = field->Text();
        });
        return result;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section >= columnCount())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_grid.m_columns[section]->Title().Caption();
        if (role == Qt::ToolTipRole) {
            const QString hint = m_grid.TitleHint(section);
            return hint.isEmpty() ? QVariant() : QVariant(hint);
        }
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TField *field = FieldOf(index);
        const int column = field ? m_source.ColumnOfField(field) : -1;
        // A cell is editable only when the source allows it and neither the grid nor the column
        // forbids it. A field the source does not show has no source column, so it stays read-only
        // here although data() can display it.
        if (column >= 0 && (m_source.flags(m_source.index(index.row(), column)) & Qt::ItemIsEditable)
            && (m_grid.m_options & dgEditing) && !m_grid.m_readOnly && !m_grid.m_columns[index.column()]->ReadOnly())
            result |= Qt::ItemIsEditable;
        return result;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        TField *field = FieldOf(index);
        const int column = field ? m_source.ColumnOfField(field) : -1;
        return column >= 0 && m_source.setData(m_source.index(index.row(), column), value, role);
    }

    // The view submits whenever its current row changes; a change that follows the
    // dataset's cursor (onto a record being inserted, say) is no reason to post.
    bool submit() override { return m_grid.m_following || m_source.submit(); }
    void revert() override { m_source.revert(); }

private:
    TField *FieldOf(const QModelIndex &index) const
    {
        // Null both for an index outside the columns and for a column whose name is not linked to
        // a field; the callers treat the two alike.
        if (!index.isValid() || index.column() >= columnCount())
            return nullptr;
        return m_grid.m_columns[index.column()]->Field();
    }

    TDBGrid &m_grid;
    TDataSetModel &m_source;
};

// The title row and the indicator column: painted through the grid's DrawCell and passing
// the mouse to the grid's steps. A press and release on one title, with no resize between,
// is a title click; Qt's own section clicks are off so that a title never selects a column.
class TDBGrid::THeader : public QHeaderView
{
public:
    THeader(Qt::Orientation orientation, TDBGrid &grid) : QHeaderView(orientation, &grid), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setMouseTracking(true);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Header sections count from the first data column or row, while DrawCell expects grid
        // coordinates that include the fixed ones. With an indicator offset of 1, section 2 is
        // painted as grid column 3.
        if (orientation() == Qt::Horizontal)
            m_grid.PaintCell(*painter, logicalIndex + m_grid.IndicatorOffset(), 0, rect, gdFixed);
        else
            m_grid.PaintCell(*painter, 0, logicalIndex + m_grid.TitleOffset(), rect, gdFixed);
    }

    // The view reads only the header's depth, which the grid fixes: Qt's own hint would
    // measure every title's text again at each layout, and a reset dataset lays out again.
    QSize sizeHint() const override
    {
        if (orientation() == Qt::Vertical)
            return {m_grid.IndicatorWidth(), length()};
        return {length(), m_grid.DefaultRowHeight()};
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_grid.HeaderMouse(this, event);
        m_pressed = logicalIndexAt(event->position().toPoint());
        // The size is noted before Qt starts a possible resize. A title pressed at 64 pixels and
        // released at 80 was dragged, not clicked, even if the mouse is still over the same
        // section.
        m_pressedSize = m_pressed >= 0 ? sectionSize(m_pressed) : -1;
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_grid.HeaderMouse(this, event);
        QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt finishes its resize first, so that the size compared below is the final one.
        QHeaderView::mouseReleaseEvent(event);
        m_grid.HeaderMouse(this, event);
        const int section = logicalIndexAt(event->position().toPoint());
        const bool click = event->button() == Qt::LeftButton && section >= 0 && section == m_pressed
                           && sectionSize(section) == m_pressedSize;
        // Forgotten before the click handler runs, so one press can give no more than one title
        // click.
        m_pressed = -1;
        if (click && orientation() == Qt::Horizontal && section < m_grid.m_columns.Count())
            Guarded([&] { m_grid.TitleClick(m_grid.m_columns[section]); });
    }

private:
    TDBGrid &m_grid;
    int m_pressed = -1;
    int m_pressedSize = -1;
};

// Paints data cells through the grid and gives columns with a pick list a drop-down editor.
class TDBGrid::TDelegate : public QStyledItemDelegate
{
public:
    // The view does not take ownership of its delegate; the grid as parent is what deletes it.
    explicit TDelegate(TDBGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TGridDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= gdSelected;
        if (index == m_grid.currentIndex() && m_grid.hasFocus())
            state |= gdFocused;
        m_grid.PaintCell(*painter, index.column() + m_grid.IndicatorOffset(), index.row() + m_grid.TitleOffset(),
                         option.rect, state);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TColumn *column = index.column() < m_grid.m_columns.Count() ? m_grid.m_columns[index.column()] : nullptr;
        // Only a non-empty pick list changes the editor. The box is editable, so the list offers
        // values without limiting the user to them.
        if (!column || column->PickList().isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(column->PickList());
        box->setMaxVisibleItems(qMax(1, column->DropDownRows()));
        return box;
    }

private:
    TDBGrid &m_grid;
};

// ---- TColumnTitle, TColumn -----------------------------------------------------------

QString TColumnTitle::Caption() const
{
    // An empty caption means none was set: the title then shows the field's label, or the field
    // name while no field is linked. The text is worked out at each call, so it follows a relinked
    // field without being stored.
    if (!m_caption.isEmpty())
        return m_caption;
    if (TField *field = m_column.Field())
        return field->DisplayLabel();
    return m_column.FieldName();
}

void TColumnTitle::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_column.Changed();
}

void TColumnTitle::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    m_column.Changed();
}

// A new column starts with the grid's title font and cell font, so those must be reachable through
// the collection's grid when it is created.
TColumn::TColumn(TDBGridColumns &collection) : m_collection(collection), m_title(*this)
{
    TDBGrid &grid = collection.Grid();
    m_title.Font().Assign(grid.TitleFont());
    m_font.Assign(grid.Font());
}

TDBGrid *TColumn::Grid() const { return &m_collection.Grid(); }

int TColumn::Index() const { return m_collection.IndexOf(this); }

TField *TColumn::Field() const { return m_field; }

void TColumn::SetField(TField *field)
{
    m_field = field;
    // The name is kept with the field because a layout of customized columns links them again by
    // name; a column with a field but no name would lose it there.
    m_fieldName = field ? field->FieldName() : QString();
    m_collection.Grid().ColumnsChanged();
}

void TColumn::SetFieldName(const QString &name)
{
    m_fieldName = name;
    // Linked at once because ColumnsChanged does nothing inside a running layout; Field() is
    // therefore right even before the outer EndLayout.
    LinkField();
    m_collection.Grid().ColumnsChanged();
}

void TColumn::LinkField()
{
    TDataSet *dataSet = m_collection.Grid().DataSet();
    // The field pointer is only a cached lookup. It becomes null when there is no active dataset,
    // the name is empty or no such field is found, and every layout of customized columns looks it
    // up again.
    m_field = dataSet && dataSet->Active() && !m_fieldName.isEmpty() ? dataSet->FindField(m_fieldName) : nullptr;
}

int TColumn::Width() const
{
    // A width of zero or more was set or dragged and wins; a negative one means automatic. For a
    // field of 10 characters at 7 pixels each, the text needs 10 * 7 + 2 * 2 = 74 pixels; a
    // caption of 90 pixels needs 94, so the column gets 94. Without a field the default of 64 is
    // used.
    if (m_width >= 0)
        return m_width;
    if (!m_field)
        return DefaultColumnWidth;
    const QFontMetrics metrics(m_font.ToQFont());
    const int text = m_field->DisplayWidth() * metrics.averageCharWidth() + 2 * CellMargin;
    return qMax(text, QFontMetrics(m_title.Font().ToQFont()).horizontalAdvance(m_title.Caption()) + 2 * CellMargin);
}

void TColumn::SetWidth(int width)
{
    // Clamped, since a negative number would switch the column back to its automatic width.
    m_width = qMax(0, width);
    Changed();
}

void TColumn::SetVisible(bool visible)
{
    m_visible = visible;
    Changed();
}

TAlignment TColumn::Alignment() const
{
    // An alignment set explicitly hides the field's, even when both are equal; until then the
    // column follows whichever field is linked.
    if (m_alignmentSet || !m_field)
        return m_alignment;
    return m_field->Alignment();
}

void TColumn::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    m_alignmentSet = true;
    Changed();
}

TColor TColumn::Color() const
{
    // clDefault is resolved at each call, so such a column follows a later change of the grid's
    // color.
    return m_color == clDefault ? m_collection.Grid().Color() : m_color;
}

void TColumn::SetColor(TColor color)
{
    m_color = color;
    Changed();
}

void TColumn::Changed()
{
    // Enough for a change of looks: widths, visibility and titles are applied and the view
    // repainted, without a model reset or a new link to the fields.
    m_collection.Grid().ApplyColumns();
}

// ---- TDBGridColumns ------------------------------------------------------------------

TColumn *TDBGridColumns::AddColumn()
{
    m_items.push_back(std::make_unique<TColumn>(*this));
    return m_items.back().get();
}

TColumn *TDBGridColumns::Add()
{
    // The first persistent column replaces the grid's own ones.
    if (m_state == csDefault) {
        m_items.clear();
        // The state has to change before ColumnsChanged: a layout in csDefault rebuilds the
        // columns from the dataset's fields and would delete the column about to be returned.
        // Pointers to the former default columns are invalid from here on.
        m_state = csCustomized;
    }
    TColumn *column = AddColumn();
    m_grid.ColumnsChanged();
    return column;
}

// The state is kept, which decides the result: in csCustomized the grid is left without columns,
// while in csDefault the layout that follows fills the collection again from the dataset's fields.
void TDBGridColumns::Clear()
{
    m_items.clear();
    m_grid.ColumnsChanged();
}

void TDBGridColumns::SetState(TDBGridColumnsState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // Going to csDefault throws the present columns away and builds new ones. Going to
    // csCustomized needs no layout: the columns shown stay as they are and are merely no longer
    // rebuilt.
    if (state == csDefault)
        m_grid.ColumnsChanged();
}

int TDBGridColumns::IndexOf(const TColumn *column) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i) == column)
            return i;
    return -1;
}

void TDBGridColumns::RebuildDefault(TDataSet *dataSet)
{
    // Default columns are made anew each time, so a width dragged by the user or any other setting
    // on them does not outlive a layout. With no active dataset the grid has no columns.
    m_items.clear();
    if (!dataSet || !dataSet->Active())
        return;
    for (TField *field : dataSet->Fields())
        if (field->Visible()) {
            TColumn *column = AddColumn();
            // Written directly, as SetField would ask the grid for a layout for each column.
            column->m_fieldName = field->FieldName();
            column->m_field = field;
        }
}

void TDBGridColumns::LinkFields()
{
    for (const auto &column : m_items)
        column->LinkField();
}

// ---- TDBGrid -------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponentCore *owner)
    : TControlOf<QTableView>(owner), m_source(std::make_unique<TDataSetModel>()), m_columns(*this)
{
    SetColor(clWindow);
    // The dataset model must exist first, since the grid's model keeps a reference to it and
    // connects to its signals.
    m_model = std::make_unique<TGridModel>(*this, *m_source);
    m_titles = new THeader(Qt::Horizontal, *this);
    m_indicator = new THeader(Qt::Vertical, *this);
    setHorizontalHeader(m_titles);
    setVerticalHeader(m_indicator);
    setModel(m_model.get());
    setItemDelegate(new TDelegate(*this));
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setMouseTracking(true);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
    // Qt's own minimum comes from the style and would keep rows taller than a small
    // DefaultRowHeight asks for.
    m_indicator->setMinimumSectionSize(1);
    connect(m_titles, &QHeaderView::sectionResized, this,
            [this](int section, int oldSize, int newSize) { SectionResized(section, oldSize, newSize); });
    connect(m_source.get(), &TDataSetModel::CurrentRowChanged, this, [this](int row) { FollowDataSet(row); });
    ApplyOptions();
}

TDBGrid::~TDBGrid()
{
    // The view lets go of the models before they go.
    setModel(nullptr);
}

TDataSource *TDBGrid::DataSource() const { return m_source->DataSource(); }

void TDBGrid::SetDataSource(TDataSource *dataSource) { m_source->SetDataSource(dataSource); }

TDataSet *TDBGrid::DataSet() const
{
    TDataSource *source = DataSource();
    return source ? source->DataSet() : nullptr;
}

QAbstractItemModel *TDBGrid::GridModel() const { return m_model.get(); }

void TDBGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    ApplyOptions();
    viewport()->update();
}

void TDBGrid::SetBorderStyle(TFormBorderStyle style)
{
    // Two looks are supported, so every style other than bsNone is stored as bsSingle.
    m_borderStyle = style == bsNone ? bsNone : bsSingle;
    setFrameShape(m_borderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TDBGrid::SetReadOnly(bool value)
{
    m_readOnly = value;
    ApplyOptions();
}

int TDBGrid::DefaultRowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    // Without an explicit height the rows follow the grid's font: a font 13 pixels high gives rows
    // of 16. The title row uses the same height.
    return QFontMetrics(const_cast<TDBGrid *>(this)->Font().ToQFont()).height() + 3;
}

void TDBGrid::SetDefaultRowHeight(int height)
{
    m_rowHeight = qMax(1, height);
    ApplyOptions();
}

int TDBGrid::IndicatorWidth() const { return IndicatorColumnWidth; }

// Brings the view in line with the options, the read-only flag and the row height together. It can
// be called again at any time, as each setting is derived afresh and none depends on its former
// value.
void TDBGrid::ApplyOptions()
{
    m_titles->setVisible(m_options & dgTitles);
    m_indicator->setVisible(m_options & dgIndicator);
    m_indicator->setDefaultSectionSize(DefaultRowHeight());
    m_titles->setFixedHeight(DefaultRowHeight());
    m_indicator->setFixedWidth(IndicatorWidth());
    m_titles->setSectionResizeMode((m_options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // The view has a single switch for its grid lines, so either option turns on both directions.
    setShowGrid(m_options & (dgColLines | dgRowLines));
    setSelectionBehavior((m_options & dgRowSelect) ? SelectRows : SelectItems);
    setSelectionMode((m_options & dgMultiSelect) ? ExtendedSelection : SingleSelection);
    setTabKeyNavigation(m_options & dgTabs);
    // Row selection rules out editing, as in CanEditShow. The two conditions must agree, or the
    // view would offer an edit that edit() then refuses.
    const bool editing = (m_options & dgEditing) && !(m_options & dgRowSelect) && !m_readOnly;
    setEditTriggers(editing ? EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked)
                            : NoEditTriggers);
}

void TDBGrid::BeginLayout()
{
    // Only the outermost call opens the reset; nested ones just count. Each call needs its
    // EndLayout, otherwise the model stays in reset and the view shows nothing new.
    if (m_layoutLock++ == 0)
        m_model->BeginReset();
}

void TDBGrid::EndLayout()
{
    // An inner end only counts down. Two columns added between one BeginLayout and EndLayout thus
    // cost a single layout.
    if (m_layoutLock > 1) {
        --m_layoutLock;
        return;
    }
    // Held while the columns follow the fields, so that their changes do not lay out again.
    try {
        InternalLayout();
    } catch (...) {
        // The reset is closed even when the layout fails, so that view and model do not stay stuck
        // in it; the error then goes on to the caller.
        --m_layoutLock;
        m_model->EndReset();
        throw;
    }
    // The order matters: ApplyColumns returns early while the lock is held, and widths can only be
    // given to sections the view knows after the reset. The reset also drops the view's current
    // cell, so the dataset's row is selected again last.
    --m_layoutLock;
    m_model->EndReset();
    ApplyColumns();
    FollowDataSet(m_source->CurrentRow());
}

void TDBGrid::SourceReset()
{
    // The model's reset was already opened by the source's modelAboutToBeReset, so the lock is
    // raised by hand instead of through BeginLayout, which would open a second one. An error is
    // caught here because the caller is a signal, and the reset is closed in either case.
    ++m_layoutLock;
    Guarded([this] { InternalLayout(); });
    --m_layoutLock;
    m_model->EndReset();
    ApplyColumns();
}

void TDBGrid::InternalLayout()
{
    // Default columns mirror the dataset's visible fields and are replaced; customized ones are
    // kept and only find their fields again.
    if (m_columns.State() == csDefault)
        m_columns.RebuildDefault(DataSet());
    else
        m_columns.LinkFields();
}

void TDBGrid::ColumnsChanged()
{
    // The layout under way, or the EndLayout still to come, takes in this change as well.
    if (InLayout())
        return;
    BeginLayout();
    EndLayout();
}

void TDBGrid::ApplyColumns()
{
    if (m_applying || InLayout())
        return;
    // Setting a width makes the header report a resize. Without this flag SectionResized would
    // store each automatic width as if the user had dragged it, and the column would stop
    // following its field and caption.
    m_applying = true;
    for (int i = 0; i < m_columns.Count(); ++i) {
        setColumnWidth(i, m_columns[i]->Width());
        setColumnHidden(i, !m_columns[i]->Visible());
    }
    m_applying = false;
    m_model->TitlesChanged();
    viewport()->update();
}

void TDBGrid::SectionResized(int section, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    // Hiding a section is reported as a resize to 0; taking that over would lose the width the
    // column needs when it is shown again.
    if (m_applying || section >= m_columns.Count() || newSize == 0)
        return;
    // Stored directly, because the header already has this size and SetWidth would apply all
    // columns again in the middle of a drag.
    m_columns[section]->m_width = newSize;
    Guarded([this] { ColWidthsChanged(); });
}

void TDBGrid::ColWidthsChanged() {}

void TDBGrid::FollowDataSet(int row)
{
    if (m_following)
        return;
    // While this is set, currentChanged does not move the dataset and the model's submit does not
    // post, so following the cursor cannot feed back into it.
    m_following = true;
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        // The user's column is kept where possible. No current cell gives column -1, which becomes
        // 0; column 5 in a grid that now has 4 columns becomes 3.
        const int column = qBound(0, currentIndex().column(), m_model->columnCount() - 1);
        const QModelIndex index = m_model->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    m_following = false;
    m_indicator->viewport()->update();
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only a row change made in the view moves the dataset's cursor; a move along the same row
    // leaves the record alone.
    if (!m_following && current.isValid() && current.row() != previous.row()) {
        // A refused move (an edit that does not post) leaves the grid on the dataset's row.
        if (!Guarded([&] { m_source->SetCurrentRow(current.row()); }))
            FollowDataSet(m_source->CurrentRow());
    }
    // Leaving is told before entering. The first cell to become current and a cleared selection
    // cause neither, as one of the two indexes is then invalid. Each handler is guarded by itself,
    // so an error in the first does not keep the second from running.
    if (current.column() != previous.column() && previous.isValid() && current.isValid()) {
        Guarded([this] { ColExit(); });
        Guarded([this] { ColEnter(); });
    }
    m_indicator->viewport()->update();
}

void TDBGrid::ColEnter()
{
    if (OnColEnter)
        OnColEnter(this);
}

void TDBGrid::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

// With no current cell this is 0, not -1, so a caller must still compare it with the column count:
// in a grid without columns, 0 is out of range.
int TDBGrid::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void TDBGrid::SetSelectedIndex(int index)
{
    if (index < 0 || index >= m_columns.Count())
        return;
    // Without a current record the first row is taken; in an empty grid the call has no effect.
    const int row = qMax(0, m_source->CurrentRow());
    if (row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, index));
}

TField *TDBGrid::SelectedField() const
{
    const int index = SelectedIndex();
    return index < m_columns.Count() ? m_columns[index]->Field() : nullptr;
}

void TDBGrid::SetSelectedField(TField *field)
{
    for (int i = 0; i < m_columns.Count(); ++i)
        if (m_columns[i]->Field() == field) {
            SetSelectedIndex(i);
            return;
        }
}

// Counted in grid coordinates: with a title offset of 1, the dataset model's row 4 is row 5 here.
// No current record counts as the first data row.
int TDBGrid::Row() const { return qMax(0, m_source->CurrentRow()) + TitleOffset(); }

int TDBGrid::RowCount() const { return m_model->rowCount() + TitleOffset(); }

int TDBGrid::LeftCol() const { return qMax(0, columnAt(0)) + IndicatorOffset(); }

QPoint TDBGrid::ControlPoint(QWidget *from, const QPoint &point) const { return from->mapTo(this, point); }

// Takes a point in the grid's own coordinates and gives a cell that counts the title row and
// indicator column. The corner is tested first because it belongs to neither header. The 1 added
// to bottom and right makes up for QRect's inclusive edges: a header at y 0 with height 16 has
// bottom 15, and 16 is the first pixel outside.
TGridCoord TDBGrid::MouseCoord(int x, int y) const
{
    const QPoint point(x, y);
    const bool titles = !m_titles->isHidden();
    const bool indicator = !m_indicator->isHidden();
    if (titles && indicator && point.y() >= m_titles->y() && point.y() < m_titles->geometry().bottom() + 1
        && point.x() >= m_indicator->x() && point.x() < m_indicator->geometry().right() + 1)
        return {0, 0};
    if (titles && m_titles->geometry().contains(point)) {
        const int section = m_titles->logicalIndexAt(point.x() - m_titles->x());
        return section < 0 ? TGridCoord() : TGridCoord{section + IndicatorOffset(), 0};
    }
    if (indicator && m_indicator->geometry().contains(point)) {
        const int section = m_indicator->logicalIndexAt(point.y() - m_indicator->y());
        return section < 0 ? TGridCoord() : TGridCoord{0, section + TitleOffset()};
    }
    if (!viewport()->geometry().contains(point))
        return {};
    // rowAt and columnAt expect viewport coordinates, which start below the titles and right of
    // the indicator.
    const QPoint inner = point - viewport()->pos();
    const int row = rowAt(inner.y());
    const int column = columnAt(inner.x());
    if (row < 0 || column < 0)
        return {};
    return {column + IndicatorOffset(), row + TitleOffset()};
}

// The way back from MouseCoord: a grid cell to its rectangle in the grid's coordinates. The header
// positions take scrolling into account, so a cell scrolled partly out can start left of or above
// the visible area. Data columns past the end and hidden ones give an empty rectangle.
QRect TDBGrid::CellRect(int col, int row) const
{
    const int dataCol = col - IndicatorOffset();
    const int dataRow = row - TitleOffset();
    if (dataCol < 0 && dataRow < 0)
        return QRect(m_indicator->x(), m_titles->y(), m_indicator->width(), m_titles->height());
    if (dataRow < 0) {
        if (dataCol >= m_columns.Count() || isColumnHidden(dataCol))
            return {};
        return QRect(m_titles->x() + m_titles->sectionViewportPosition(dataCol), m_titles->y(),
                     m_titles->sectionSize(dataCol), m_titles->height());
    }
    if (dataCol < 0) {
        if (dataRow >= m_model->rowCount())
            return {};
        return QRect(m_indicator->x(), m_indicator->y() + m_indicator->sectionViewportPosition(dataRow),
                     m_indicator->width(), m_indicator->sectionSize(dataRow));
    }
    const QRect rect = visualRect(m_model->index(dataRow, dataCol));
    return rect.isValid() ? rect.translated(viewport()->pos()) : QRect();
}

void TDBGrid::PaintCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    TCanvas canvas(painter);
    canvas.Font().Assign(Font());
    // Canvas() is usable only during this call. The grid's drawing methods and the
    // OnDrawColumnCell handler share this one canvas, which is gone when the cell is done.
    m_canvas = &canvas;
    painter.save();
    // An error in drawing is caught here, so that the painter's state is always restored and the
    // pen, brush or clipping of one cell does not carry over to the next.
    Guarded([&] { DrawCell(col, row, rect, state); });
    painter.restore();
    m_canvas = nullptr;
}

void TDBGrid::DrawCell(int col, int row, const QRect &rect, TGridDrawState state)
{
    const int dataCol = col - IndicatorOffset();
    const int dataRow = row - TitleOffset();
    if (state & gdFixed) {
        if (dataCol < 0)
            DrawIndicator(rect, dataRow);
        else
            DrawTitle(rect, m_columns[dataCol]);
        return;
    }
    TColumn *column = m_columns[dataCol];
    Canvas()->Font().Assign(column->Font());
    // A selected cell loses its highlight when it is not the focused one, unless
    // dgAlwaysShowSelection or dgRowSelect is set; row selection needs this because only one cell
    // of the row can have the focus.
    const bool highlighted =
        (state & gdSelected) && ((state & gdFocused) || (m_options & (dgAlwaysShowSelection | dgRowSelect)));
    Canvas()->Brush().SetColor(highlighted ? clHighlight : column->Color());
    if (highlighted)
        Canvas()->Font().SetColor(clHighlightText);
    // The fields give this row's values only inside ReadRow, so the default drawing and the
    // handler both run there. The handler comes second and paints over the default text, with font
    // and brush set as above unless the default drawing is what last used them.
    m_source->ReadRow(dataRow, [&] {
        if (m_defaultDrawing)
            DefaultDrawColumnCell(rect, dataCol, column, state);
        DrawColumnCell(rect, dataCol, column, state);
    });
}

void TDBGrid::DefaultDrawColumnCell(const QRect &rect, int dataCol, TColumn *column, TGridDrawState state)
{
    Q_UNUSED(dataCol);
    Q_UNUSED(state);
    TCanvas &canvas = *Canvas();
    // The background is painted before the field is checked, so a column without a field still
    // shows as an empty cell rather than leaving old pixels.
    canvas.FillRect(rect);
    TField *field = column ? column->Field() : nullptr;
    if (!field)
        return;
    QRect text = rect.adjusted(CellMargin, 0, -CellMargin, 0);
    canvas.TextRect(text, field->DisplayText(),
                    AlignmentFormat(column->Alignment()) | tfVerticalCenter | tfSingleLine | tfNoPrefix);
}

void TDBGrid::DrawColumnCell(const QRect &rect, int dataCol, TColumn *column, TGridDrawState state)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TDBGrid::DrawTitle(const QRect &rect, TColumn *column)
{
    TCanvas &canvas = *Canvas();
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(rect);
    canvas.Font().Assign(column->Title().Font());
    QRect text = rect.adjusted(CellMargin, 0, -CellMargin, 0);
    canvas.TextRect(text, column->Title().Caption(),
                    AlignmentFormat(column->Title().Alignment()) | tfVerticalCenter | tfSingleLine | tfNoPrefix);
    canvas.Pen().SetColor(clBtnShadow);
    // Only the bottom and right edges are drawn; the neighbouring cells supply the other two.
    canvas.Polyline({rect.bottomLeft(), rect.bottomRight(), rect.topRight()});
}

int TDBGrid::TitleTextRoom(int dataCol) const
{
    return m_titles->sectionSize(dataCol) - 2 * CellMargin;
}

QString TDBGrid::TitleHint(int dataCol) const
{
    if (dataCol < 0 || dataCol >= m_columns.Count())
        return QString();
    TColumnTitle &title = m_columns[dataCol]->Title();
    const QString caption = title.Caption();
    const int needed = QFontMetrics(title.Font().ToQFont()).horizontalAdvance(caption);
    // Only a caption that does not fit gets a hint. A title 64 pixels wide has room for 60: a
    // caption of 75 pixels is shown as a hint, one of exactly 60 is not.
    return needed > TitleTextRoom(dataCol) ? caption : QString();
}

void TDBGrid::DrawIndicator(const QRect &rect, int dataRow)
{
    TCanvas &canvas = *Canvas();
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(rect);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.Polyline({rect.bottomLeft(), rect.bottomRight(), rect.topRight()});
    // Rows other than the current one show just the bare cell. currentChanged and FollowDataSet
    // repaint the whole indicator, since the mark leaves one row and appears in another.
    if (dataRow < 0 || dataRow != m_source->CurrentRow())
        return;
    TDataSet *dataSet = DataSet();
    const TDataSetState state = dataSet ? dataSet->State() : dsInactive;
    const QPoint centre = rect.center();
    if (state == dsEdit || state == dsInsert) {
        // An I-beam for a record being edited, a star for one being inserted.
        QRect mark = rect;
        canvas.Brush().SetStyle(bsClear);
        canvas.Font().SetColor(clBtnText);
        canvas.TextRect(mark, state == dsEdit ? QStringLiteral("I") : QStringLiteral("*"),
                        tfCenter | tfVerticalCenter | tfSingleLine | tfNoPrefix);
        return;
    }
    // The current record's arrow.
    QPainter &painter = canvas.Painter();
    // A triangle pointing right, 4 pixels wide and 8 high, which fits the indicator's 11 pixels.
    const QPoint points[3] = {centre + QPoint(-2, -4), centre + QPoint(2, 0), centre + QPoint(-2, 4)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorToQColor(clBtnText));
    painter.drawPolygon(points, 3);
}

void TDBGrid::TitleClick(TColumn *column)
{
    if ((m_options & dgTitleClick) && OnTitleClick)
        OnTitleClick(column);
}

void TDBGrid::CellClick(TColumn *column)
{
    if (OnCellClick)
        OnCellClick(column);
}

// Tells whether the selected cell may have an editor, without touching the dataset's state.
// CanEditModify builds on it and is the one that may start an edit.
bool TDBGrid::CanEditShow()
{
    if (!(m_options & dgEditing) || (m_options & dgRowSelect) || m_readOnly)
        return false;
    const int index = SelectedIndex();
    if (index >= m_columns.Count() || m_columns[index]->ReadOnly())
        return false;
    TField *field = m_columns[index]->Field();
    return field && field->CanModify();
}

bool TDBGrid::CanEditModify()
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !CanEditShow())
        return false;
    // A browsing dataset is asked to edit through its data source, which may leave it browsing; so
    // the state is read again below instead of taking the request as granted.
    if (dataSet->State() == dsBrowse)
        DataSource()->Edit();
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

bool TDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Qt calls this for many events that open nothing. The dataset is put into edit state only
    // when the trigger would really open an editor; otherwise a mere click could start an edit.
    // AllEditTriggers marks a call from code, such as ShowEditor, which passes whatever the view's
    // triggers are.
    const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (opens && index.isValid() && state() != EditingState) {
        bool allowed = false;
        if (!Guarded([&] { allowed = CanEditShow() && CanEditModify(); }) || !allowed)
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

bool TDBGrid::ShowEditor()
{
    const QModelIndex index = currentIndex();
    if (index.isValid() && !EditorMode())
        edit(index, AllEditTriggers, nullptr);
    return EditorMode();
}

void TDBGrid::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void TDBGrid::MouseMove(TShiftState shift, int x, int y)
{
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void TDBGrid::MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y)
{
    Q_UNUSED(shift);
    const TGridCoord cell = MouseCoord(x, y);
    // A release of the left button over a data cell counts as a cell click, wherever the press
    // was; titles and indicator lie below the offsets and are left out. With an indicator offset
    // of 1, cell.X 3 is column 2.
    if (button == Qt::LeftButton && cell.X >= IndicatorOffset() && cell.Y >= TitleOffset())
        CellClick(m_columns[cell.X - IndicatorOffset()]);
}

void TDBGrid::HeaderMouse(QWidget *header, QMouseEvent *event)
{
    // The header's coordinates are mapped to the grid's, the same system the viewport events use,
    // so the mouse steps can pass any point to MouseCoord.
    const QPoint point = ControlPoint(header, event->position().toPoint());
    const TShiftState shift = MouseShift(event);
    Guarded([&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress: MouseDown(event->button(), shift, point.x(), point.y()); break;
        case QEvent::MouseMove: MouseMove(shift, point.x(), point.y()); break;
        case QEvent::MouseButtonRelease: MouseUp(event->button(), shift, point.x(), point.y()); break;
        default: break;
        }
    });
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = ControlPoint(viewport(), event->position().toPoint());
    // The grid's step runs before Qt handles the press, so it still sees the former current cell.
    // On release the order is reversed, and a cell click finds the selection already updated.
    Guarded([&] { MouseDown(event->button(), MouseShift(event), point.x(), point.y()); });
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = ControlPoint(viewport(), event->position().toPoint());
    Guarded([&] { MouseMove(MouseShift(event), point.x(), point.y()); });
    QTableView::mouseMoveEvent(event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QPoint point = ControlPoint(viewport(), event->position().toPoint());
    Guarded([&] { MouseUp(event->button(), MouseShift(event), point.x(), point.y()); });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    Guarded([this] { DblClick(); });
}
