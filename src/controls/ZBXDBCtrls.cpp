/*
 * Implements a data grid that builds its columns from a layout or the dataset's fields, paints its
 * cells itself, sorts on title clicks and searches while the user types. InternalLayout fills an
 * empty column list through RefreshLayout and AddLayoutColumn before the plain grid lays itself
 * out. DrawCell notes which row is being drawn, and the colour code that runs under it reads that
 * note. KeyPress hands characters to SearchKey, which shows the text in the column title and
 * restarts a timer; RunSearch then locates the record. Check-box columns refuse the in-place
 * editor and change only through ToggleBooleanValue. The functions at the end set up columns and
 * data sources for forms.
 */
#include "ZBXDBCtrls.h"

#include "ZBAppearanceSettings.h"
#include "ZBDbLib.h"
#include "ZBFields.h"
#include "ZBWin32.h"

#include "DataSet.h"
#include "DataSource.h"
#include "DateText.h"
#include "Fields.h"
#include "Themes.h"

#include <QApplication>
#include <QHeaderView>
#include <QMetaProperty>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <optional>

namespace {

// Limits only the width taken from the field; a width given by a layout item may be larger. The
// lower limit holds for both.
constexpr int MaxLayoutColumnChars = 40;
constexpr int MinLayoutColumnChars = 3;
// SetGridColumnsLayout takes a column of exactly this width as one whose width was not set.
constexpr int PlainGridDefaultWidth = 64;
constexpr int DefaultSearchDelay = 700;
const QString ColumnTitleProperty = QStringLiteral("ColumnTitle");
// Closes the search prefix in a column title, as in "[ab]-Name"; ShowSearchText looks for it to
// get the bare caption back.
const QString SearchTitleMark = QStringLiteral("]-");

// One colour shared by all grids. It stays empty until it is first set or read, so the style is
// not asked before a grid needs it.
std::optional<TColor> &AlternateColorSlot()
{
    static std::optional<TColor> color;
    return color;
}

// ";"-separated names, the name compared without case.
bool NameInList(const QString &name, const QString &list)
{
    // The added separators make only whole names match: "Id" is found in "Id;Name" but not in
    // "Paid;Name". Blanks around a name in the list count as part of it.
    return (';' + list + ';').contains(';' + name + ';', Qt::CaseInsensitive);
}

bool IsUnsortableType(TFieldType type)
{
    return type == ftBlob || type == ftMemo || type == ftFmtMemo || type == ftWideMemo;
}

// Types the grid never edits in place unless the field converts texts itself.
bool IsUneditableType(TFieldType type)
{
    switch (type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo:
    case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftCursor: case ftADT: case ftArray:
    case ftReference: case ftDataSet: case ftOraBlob: case ftOraClob: case ftWideMemo:
        return true;
    default:
        return false;
    }
}

// Backspace (8) counts as a search character because SearchKey shortens the text with it, while a
// character refused here clears the text. Codes 128 to 255 let accented Latin letters through;
// anything above is refused.
bool IsSearchCharacter(QChar key)
{
    const char16_t c = key.unicode();
    return c == 8 || c == ' ' || c == ',' || c == '-' || c == '.' || c == '/' || (c >= '0' && c <= '9')
        || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 255);
}

bool IsDataLinkEditing(TDataSet *dataSet)
{
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// Finds properties declared with Q_PROPERTY, inherited ones included, but not dynamic ones set at
// run time.
bool HasPublishedProperty(const QObject *object, const char *name)
{
    return object && object->metaObject()->indexOfProperty(name) >= 0;
}

} // namespace

TZBXDbGrid::TZBXDbGrid(TComponentCore *owner)
    : TDBGrid(owner), TZBXBoundLabelOwner(this), m_customLayout(std::make_unique<TZBCustomLayout>()),
      m_searchTimer(std::make_unique<TTimer>(nullptr))
{
    // dgEditing is not among the starting options, so cells are read-only and KeyPress is free to
    // search until a form adds it.
    SetOptions(TDBGridOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgConfirmDelete));
    ApplyLibraryStyle(this);
    m_searchTimer->SetInterval(DefaultSearchDelay);
    // The timer works as a single shot: SearchKey starts it and RunSearch stops it again.
    m_searchTimer->SetEnabled(false);
    m_searchTimer->SetOnTimer([this](QObject *) { RunSearch(); });
    SetBorderStyle(bsNone);
    // Qt reports moves without a pressed button only to widgets that track the mouse. MouseMove
    // needs them for the hand cursor, over the cells as well as over the titles.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    for (auto *header : findChildren<QHeaderView *>())
        header->setMouseTracking(true);
}

TZBXDbGrid::~TZBXDbGrid() = default;

// RowCount includes the title row, so that is taken off before the data rows are judged.
bool TZBXDbGrid::IsEmpty() const { return RowCount() - TitleOffset() <= 0; }

void TZBXDbGrid::SetBounds(int left, int top, int width, int height)
{
    AdjustBoundsForLabel(left, top, width, height);
    TDBGrid::SetBounds(left, top, width, height);
}

void TZBXDbGrid::SetBorderStyle(TFormBorderStyle style)
{
    TDBGrid::SetBorderStyle(SuppressBorders() ? bsNone : style);
}

void TZBXDbGrid::SetCustomLayout(const TStrings &layout)
{
    m_customLayout->Assign(layout);
    // An empty column list is what NeedsLayoutColumns waits for, so the next InternalLayout builds
    // the columns from the new layout.
    if (m_layout == clCustomLayout)
        Columns().Clear();
}

void TZBXDbGrid::SetLayout(TZBXColumnsLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    // Only the change to the custom layout drops the columns; a change away from it leaves them as
    // they are.
    if (layout == clCustomLayout) {
        Columns().Clear();
        Columns().SetState(csCustomized);
    }
}

void TZBXDbGrid::SetHighlightCurrRow(bool value)
{
    m_highlightCurrRow = value;
    viewport()->update();
}

void TZBXDbGrid::SetAlternateRowColor(bool value)
{
    m_alternateRowColor = value;
    viewport()->update();
}

void TZBXDbGrid::SetShowSortOrder(bool value)
{
    m_showSortOrder = value;
    update();
}

void TZBXDbGrid::SetCheckBoxedFields(const QString &names)
{
    m_checkBoxedFields = names;
    viewport()->update();
}

void TZBXDbGrid::SetDrawCheckBoxImages(bool value)
{
    m_drawCheckBoxImages = value;
    viewport()->update();
}

void TZBXDbGrid::SetLinesPerRow(int lines)
{
    if (lines <= 0)
        throw Exception(QStringLiteral("TZBXDbGrid.LinesPerRow must be grather than zero!"));
    m_linesPerRow = lines;
}

void TZBXDbGrid::SetRowMargin(int margin)
{
    if (margin < 0)
        throw Exception(QStringLiteral("TZBXDbGrid.RowMargin cannot be lower than zero!"));
    if (margin == m_rowMargin)
        return;
    m_rowMargin = margin;
    BeginLayout();
    EndLayout();
}

void TZBXDbGrid::SetCursor(TCursor cursor)
{
    // Remembers the form's own choice apart from the shown cursor. MouseMove goes through
    // ShowCursor instead, so its hand does not overwrite that choice.
    m_cursorIsDefault = cursor == crDefault;
    ShowCursor(cursor);
}

void TZBXDbGrid::ShowCursor(TCursor cursor)
{
    m_cursor = cursor;
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShape(cursor));
}

// ---------------------------------------------------------------------------------------
// Columns from the layout

bool TZBXDbGrid::NeedsLayoutColumns()
{
    // While RefreshLayout is at work this answers false; otherwise a layout run started from
    // there, with no column added yet, would begin building again.
    if (m_layout != clCustomLayout || m_buildingColumns)
        return false;
    const int count = Columns().Count();
    // A single column without a field counts as a placeholder, not as a column set up by the form.
    return count == 0 || (count == 1 && !Columns()[0]->Field());
}

void TZBXDbGrid::InternalLayout()
{
    // Without fields there is nothing to build from, so the columns wait for a later layout run.
    if (NeedsLayoutColumns() && DataSet() && DataSet()->FieldCount() > 0) {
        if (m_customLayout->isEmpty())
            CreateStandardLayout();
        RefreshLayout();
    }
    TDBGrid::InternalLayout();
    // Comes last, so that the fields' ColumnTitle texts win over the captions taken from the
    // layout.
    UpdateColumnTitles();
}

void TZBXDbGrid::CreateStandardLayout()
{
    if (!DataSource())
        return;
    // No data dictionary serves this program's grids: the layout is the dataset's fields.
    m_customLayout->CreateLayoutFromDataSet(DataSet(), lpTopLeft, ColumnTitleProperty, taLeftJustify, 20);
    Columns().Clear();
}

// Replaces the stored layout by one for the named fields. Clearing the columns leaves it to the
// next InternalLayout to build them, provided the grid uses the custom layout.
void TZBXDbGrid::CreateStandardLayoutForFields(const QString &fieldList, QChar delimiter)
{
    if (!DataSource())
        return;
    m_customLayout->CreateLayoutFromFieldList(DataSet(), fieldList, delimiter, lpTopLeft, ColumnTitleProperty,
                                              taLeftJustify, 20);
    Columns().Clear();
}

// Rebuilds the columns from scratch, so widths or captions changed on the old columns are lost. A
// missing dataset or one without fields leaves the present columns alone.
void TZBXDbGrid::RefreshLayout()
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || dataSet->FieldCount() == 0)
        return;
    // Must be set before the columns are cleared and stay set past EndLayout, because
    // NeedsLayoutColumns would otherwise ask for another build in between.
    m_buildingColumns = true;
    BeginLayout();
    Columns().Clear();
    int aveCharWidth = 0;
    int height = 0;
    GetEditMetrics(Font(), true, aveCharWidth, height);
    if (m_layout == clCustomLayout) {
        if (m_customLayout->isEmpty()) {
            // With no stored layout each field gets a column, except multi-line ones.
            for (TField *field : dataSet->Fields())
                if (!IsMultiLineField(field))
                    AddLayoutColumn(field, nullptr, aveCharWidth);
        } else {
            for (int i = 0; i < m_customLayout->ItemCount(); ++i) {
                const TZBLayoutInfo *item = m_customLayout->GetLayoutItem(i);
                // A layout may name fields the dataset lacks; those items are passed over.
                if (TField *field = dataSet->FindField(item->FieldName))
                    AddLayoutColumn(field, item, aveCharWidth);
            }
        }
    }
    EndLayout();
    m_buildingColumns = false;
}

// Adds one column, with caption, title alignment and width from the layout item if there is one,
// else from the field. With an average character width of 7, an item width of 20 gives 140 pixels
// and a width of 1 is raised to 3 characters, 21 pixels. Without a positive item width, a field
// default of 200 characters is cut to 40, 280 pixels.
void TZBXDbGrid::AddLayoutColumn(TField *field, const TZBLayoutInfo *item, int aveCharWidth)
{
    TColumn *column = Columns().Add();
    column->SetFieldName(field->FieldName());
    column->SetAlignment(DefaultFieldAlignment(field->DataType()));
    column->SetVisible(field->Visible());
    int chars = 0;
    if (item) {
        column->Title().SetCaption(GetFieldCaption(field, item, ColumnTitleProperty));
        column->Title().SetAlignment(item->CaptionAlignment);
        chars = item->Width;
    } else {
        column->Title().SetAlignment(column->Alignment());
    }
    if (chars <= 0)
        chars = qMin(DefaultDisplayWidth(field->DataType(), field->DisplayWidth()), MaxLayoutColumnChars);
    chars = qMax(chars, MinLayoutColumnChars);
    column->SetWidth(int(std::lround(double(aveCharWidth) * chars)));
    // Called after everything is set, so the handler can change any of it.
    if (AfterCreateColumnByLayout)
        AfterCreateColumnByLayout(column);
}

// Copies each field's ColumnTitle property into its column title; an empty property leaves the
// caption alone. A caption showing search text differs from the title too, so a layout run removes
// the prefix until the next search key puts it back.
void TZBXDbGrid::UpdateColumnTitles()
{
    for (int i = 0; i < Columns().Count(); ++i) {
        TColumn *column = Columns()[i];
        if (!column->Field())
            continue;
        const QString title = GetPublishedStrProp(column->Field(), ColumnTitleProperty);
        if (!title.isEmpty() && column->Title().Caption() != title)
            column->Title().SetCaption(title);
    }
}

// Takes over the fields' Visible flags inside one layout bracket. Columns without a field keep
// their state.
void TZBXDbGrid::UpdateColumnVisibility()
{
    BeginLayout();
    for (int i = 0; i < Columns().Count(); ++i)
        if (TField *field = Columns()[i]->Field())
            Columns()[i]->SetVisible(field->Visible());
    EndLayout();
}

bool TZBXDbGrid::FindColumnByField(const TField *field, TColumn *&column) const
{
    auto &columns = ColumnsOf();
    for (int i = 0; i < columns.Count(); ++i)
        if (columns[i]->Field() == field) {
            column = columns[i];
            return true;
        }
    column = nullptr;
    return false;
}

// The loop does not stop at a hit, so of several columns with one field name this gives the last,
// while ColumnIndexByFieldName gives the first.
bool TZBXDbGrid::FindColumnByFieldName(const QString &fieldName, TColumn *&column) const
{
    auto &columns = ColumnsOf();
    column = nullptr;
    for (int i = 0; i < columns.Count(); ++i)
        if (columns[i]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            column = columns[i];
    return column != nullptr;
}

void TZBXDbGrid::ShowColumnByField(const TField *field, bool visible)
{
    TColumn *column = nullptr;
    if (FindColumnByField(field, column))
        column->SetVisible(visible);
}

// Adds up the column widths alone; the indicator column and the grid lines are not included.
int TZBXDbGrid::GetVisibleColumnsWidth() const
{
    auto &columns = ColumnsOf();
    int width = 0;
    for (int i = 0; i < columns.Count(); ++i)
        if (columns[i]->Visible())
            width += columns[i]->Width();
    return width;
}

int TZBXDbGrid::ColumnIndexByFieldName(const QString &fieldName) const
{
    auto &columns = ColumnsOf();
    for (int i = 0; i < columns.Count(); ++i)
        if (columns[i]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TColumn *TZBXDbGrid::ColumnByFieldName(const QString &fieldName) const
{
    const int index = ColumnIndexByFieldName(fieldName);
    return index < 0 ? nullptr : ColumnsOf()[index];
}

// Binds the column to another field name; the dataset's field itself is not renamed.
bool TZBXDbGrid::ChangeColumnFieldName(const QString &oldFieldName, const QString &newFieldName)
{
    TColumn *column = nullptr;
    if (!FindColumnByFieldName(oldFieldName, column))
        return false;
    column->SetFieldName(newFieldName);
    return true;
}

TDBGridColumns &TZBXDbGrid::ColumnsOf() const
{
    // The plain grid hands its columns out for change only; reading them changes nothing.
    return const_cast<TZBXDbGrid *>(this)->Columns();
}

TColumn *TZBXDbGrid::SelectedColumn() const
{
    const int index = SelectedIndex();
    return index < ColumnsOf().Count() ? ColumnsOf()[index] : nullptr;
}

TColumn *TZBXDbGrid::DataColumnAt(const TGridCoord &cell) const
{
    // Grid cells count the indicator column, the column list does not: with an indicator, cell 1
    // is column 0 and cell 0 gives -1, hence null.
    const int dataCol = cell.X - IndicatorOffset();
    auto &columns = ColumnsOf();
    if (cell.X < 0 || dataCol < 0 || dataCol >= columns.Count())
        return nullptr;
    return columns[dataCol];
}

// Gives null over titles, over the indicator, outside the columns and while the dataset is closed.
TField *TZBXDbGrid::GetMouseOverField(int x, int y) const
{
    if (!DataSet() || !DataSet()->Active())
        return nullptr;
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.Y < TitleOffset())
        return nullptr;
    TColumn *column = DataColumnAt(cell);
    return column ? column->Field() : nullptr;
}

void TZBXDbGrid::OpenFileNameOfField()
{
    if (TField *field = SelectedField())
        OpenFileWithOpeners(this, 0, field->AsString(), DataSet());
}

// ---------------------------------------------------------------------------------------
// Colours and painting

TColor TZBXDbGrid::CellBackgroundColor(TColumn *column) const
{
    // The first rule that fits wins: a colour field paints its own value, then come the alternate
    // rows, then the column's colour. A column without a field simply fails the cast.
    auto *colorField = qobject_cast<TZBIntegerField *>(column->Field());
    if (colorField && colorField->ForColor())
        return TColor(colorField->AsInteger());
    TDataSet *dataSet = DataSet();
    // Odd rows of the grid as it shows them: a list's RecNo may count records its filter
    // hides, so two neighbouring rows could take one colour.
    if (m_alternateRowColor && dataSet && dataSet->Active() && m_drawingDataRow % 2 == 0)
        return IsCustomStyleActive() ? StyleMappedColor(clBtnFace) : DbGridAlternateRowColor();
    return column->Color();
}

// Chooses the brush colour for the cell. It relies on m_drawingCurrentRecord and m_drawingDataRow,
// which DrawCell sets before the cell is drawn.
void TZBXDbGrid::PaintCellBackground(TColumn *column, TGridDrawState state)
{
    TColor color = CellBackgroundColor(column);
    if (m_drawingCurrentRecord) {
        const bool selectedLook = ((state & gdSelected) && ((state & gdFocused) || (Options() & dgAlwaysShowSelection)))
            || (Options() & (dgRowSelect | dgMultiSelect));
        // A selected cell returns before OnBkCellColorAssign, so a handler cannot recolour the
        // selection.
        if (selectedLook) {
            if (!IsCustomStyleActive())
                Canvas()->Brush().SetColor(clHighlight);
            return;
        }
        if (m_highlightCurrRow && !IsCustomStyleActive())
            color = HighlightColor();
    } else if (((state & gdSelected) && (state & gdFocused)) || (Options() & dgMultiSelect)) {
        // The brush stays as the plain drawing left it, so marked rows still show as marked. With
        // dgMultiSelect this holds for every cell off the current record: alternate colours and
        // the event do not apply there.
        return;
    }
    if (OnBkCellColorAssign)
        OnBkCellColorAssign(column, m_drawingCurrentRecord, color);
    Canvas()->Brush().SetColor(color);
}

void TZBXDbGrid::DrawCell(int col, int row, const QRect &rect, TGridDrawState state)
{
    // Title cells come out negative: with one title row, row 0 gives -1 and row 1 is data row 0.
    const int dataRow = row - TitleOffset();
    m_drawingDataRow = dataRow;
    m_drawingCurrentRecord = col >= IndicatorOffset() && DataSet() && dataRow >= 0 && Row() == row;
    // Both drawing fields must be set before this call, because DrawColumnCell and the colour code
    // run inside it. The sort arrow follows it, so that the title is not painted over the arrow.
    TDBGrid::DrawCell(col, row, rect, state);
    const int dataCol = col - IndicatorOffset();
    if (m_showSortOrder && (state & gdFixed) && dataRow < 0 && dataCol >= 0 && dataCol < Columns().Count()
        && DataSet())
        DrawSortArrow(rect, Columns()[dataCol]);
}

void TZBXDbGrid::DrawColumnCell(const QRect &rect, int dataCol, TColumn *column, TGridDrawState state)
{
    // The plain drawing ran with the plain colours; the cell is drawn again in ours.
    PaintCellBackground(column, state);
    if (DefaultDrawing())
        DefaultDrawColumnCell(rect, dataCol, column, state);
    if (IsCheckBoxedColumn(column) && m_drawCheckBoxImages) {
        // The handler runs first and DrawCheckBox then fills the whole cell, so what the handler
        // painted inside it is covered. The return keeps the plain column drawing from painting on
        // top of the box.
        if (OnDrawColumnCell)
            OnDrawColumnCell(this, rect, dataCol, column, state);
        DrawCheckBox(rect, column, state);
        return;
    }
    TDBGrid::DrawColumnCell(rect, dataCol, column, state);
}

// A handler of OnSortedField decides alone; without one the dataset's OrderByClause is read, then
// its IndexFieldNames. Only a sort by one field is recognised: for the field Name, "NAME" is
// ascending, "Name DESC" descending and "Name;City" none. The descending form has to match
// exactly, as StandardTitleClick writes it.
TZBSortOrder TZBXDbGrid::SortOrderOf(TField *field)
{
    TZBSortOrder order = soNone;
    if (OnSortedField) {
        OnSortedField(this, field, order);
        return order;
    }
    TDataSet *dataSet = DataSet();
    if (!dataSet || !field)
        return soNone;
    QString sort = GetPublishedStrProp(dataSet, QStringLiteral("OrderByClause"));
    if (sort.isEmpty())
        sort = GetPublishedStrProp(dataSet, QStringLiteral("IndexFieldNames"));
    if (sort.isEmpty())
        return soNone;
    if (sort.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
        return soAscending;
    if (sort == field->FieldName() + QStringLiteral(" DESC"))
        return soDescending;
    return soNone;
}

// Takes the arrow's square off the room for the title text: 100 pixels in a title 20 high leave
// 80. The test on width and height must agree with DrawSortArrow, or text and arrow would overlap
// or a gap stay.
int TZBXDbGrid::TitleTextRoom(int dataCol) const
{
    const int room = TDBGrid::TitleTextRoom(dataCol);
    if (!m_showSortOrder || !DataSet() || dataCol < 0 || dataCol >= ColumnsOf().Count())
        return room;
    const QRect title = CellRect(dataCol + IndicatorOffset(), 0);
    TField *field = ColumnsOf()[dataCol]->Field();
    const bool arrow = const_cast<TZBXDbGrid *>(this)->SortOrderOf(field) != soNone && title.width() >= title.height();
    return arrow ? room - title.height() : room;
}

void TZBXDbGrid::DrawSortArrow(const QRect &rect, TColumn *column)
{
    const TZBSortOrder order = SortOrderOf(column->Field());
    if (order == soNone || rect.width() < rect.height())
        return;
    const int side = rect.height();
    // The arrow sits at the end away from the text. QRect's right() is the last pixel inside,
    // hence the + 1: a title from 0 to 99 with side 20 gets the square from 80 to 99.
    const int left = column->Title().Alignment() == taRightJustify ? rect.left() : rect.right() + 1 - side;
    const QRect square(left, rect.top(), side, side);
    TCanvas &canvas = *Canvas();
    // Clears long title text from under the arrow and leaves one pixel above and below for the
    // cell's edge.
    canvas.FillRect(square.adjusted(0, 1, 0, -1));
    // The triangle takes half the square and is centred in it: side 20 gives 10 pixels with a
    // margin of 5.
    const int a = int(std::lround(side / 2.0));
    const int x0 = square.left() + (side - a) / 2;
    const int y0 = square.top() + (side - a) / 2;
    const QPoint topLeft(x0, y0), topRight(x0 + a, y0), bottomLeft(x0, y0 + a), bottomRight(x0 + a, y0 + a);
    const QPoint apexTop(x0 + a / 2, y0), apexBottom(x0 + a / 2, y0 + a);
    const TColor savedPen = canvas.Pen().Color();
    // Two pens give a raised look: one slanted side, or the top and a side, in the shadow colour
    // and the rest in the highlight colour. The pen colour is put back afterwards because later
    // drawing shares the canvas.
    if (order == soAscending) {
        canvas.Pen().SetColor(StyleMappedColor(clBtnShadow));
        canvas.Polyline({bottomLeft, apexTop});
        canvas.Pen().SetColor(StyleMappedColor(clBtnHighlight));
        canvas.Polyline({apexTop, bottomRight, bottomLeft});
    } else {
        canvas.Pen().SetColor(StyleMappedColor(clBtnShadow));
        canvas.Polyline({topRight, topLeft, apexBottom});
        canvas.Pen().SetColor(StyleMappedColor(clBtnHighlight));
        canvas.Polyline({apexBottom, topRight});
    }
    canvas.Pen().SetColor(savedPen);
}

// Boolean fields and those in the list count as boxed, and the event has the last word either way.
// A column of another grid is refused, as is one without a field.
bool TZBXDbGrid::IsCheckBoxedColumn(TColumn *column) const
{
    if (!column || &column->Collection() != &ColumnsOf() || !column->Field())
        return false;
    bool boxed = column->Field()->DataType() == ftBoolean || NameInList(column->Field()->FieldName(), m_checkBoxedFields);
    if (OnIsCheckBoxedColumn)
        OnIsCheckBoxedColumn(column, boxed);
    return boxed;
}

// A missing field and a null value both show the third state, so null can be told from false.
TZBCheckBoxState TZBXDbGrid::CheckBoxStateOf(const TField *field)
{
    if (!field || field->IsNull())
        return TZBCheckBoxState::Mixed;
    return field->AsBoolean() ? TZBCheckBoxState::Checked : TZBCheckBoxState::Unchecked;
}

// Used for drawing and for hit testing alike, so the two stay in step. A cell at 0, 60 wide and 18
// high, gives a side of 17: left-aligned it starts at 0, right-aligned at 60 - 17 = 43, centred at
// 30 - 7 = 23.
QRect TZBXDbGrid::CheckBoxRect(const QRect &cell, TAlignment alignment)
{
    const int side = cell.height() - 1;
    int left = cell.left();
    if (alignment == taRightJustify)
        left = cell.right() + 1 - side;
    else if (alignment == taCenter)
        left = cell.left() + (cell.width() + 1) / 2 - 7;
    return QRect(left, cell.top() + (cell.height() - side) / 2, side, side);
}

void TZBXDbGrid::DrawCheckBox(const QRect &rect, TColumn *column, TGridDrawState state)
{
    TCanvas &canvas = *Canvas();
    if ((state & gdFocused) && IsCustomStyleActive())
        canvas.Brush().SetColor(StyleMappedColor(clHighlight));
    // Wipes out the value text that the plain drawing put into the cell.
    canvas.FillRect(rect);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = CheckBoxRect(rect, column->Alignment());
    // The three check states exclude each other, so all are cleared before one is set.
    option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    switch (CheckBoxStateOf(column->Field())) {
    case TZBCheckBoxState::Unchecked: option.state |= QStyle::State_Off; break;
    case TZBCheckBoxState::Checked: option.state |= QStyle::State_On; break;
    case TZBCheckBoxState::Mixed: option.state |= QStyle::State_NoChange; break;
    }
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    else
        option.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &canvas.Painter(), this);
    canvas.Brush().SetStyle(bsClear);
}

// ---------------------------------------------------------------------------------------
// Sorting

bool TZBXDbGrid::IsSortableColumn(TColumn *column) const
{
    TField *field = column ? column->Field() : nullptr;
    return field && DataSet() && !IsUnsortableType(field->DataType())
        && !NameInList(field->FieldName(), m_unsortableFields);
}

void TZBXDbGrid::TitleClick(TColumn *column)
{
    // A handler replaces the built-in sorting. With dgTitleClick the click is left to the plain
    // grid; without that option the handler is called directly.
    if (!OnTitleClick) {
        StandardTitleClick(column);
        return;
    }
    if (Options() & dgTitleClick)
        TDBGrid::TitleClick(column);
    else
        OnTitleClick(column);
}

void TZBXDbGrid::StandardTitleClick(TColumn *column)
{
    // Clicks sort only while the sort order is shown.
    if (!m_showSortOrder)
        return;
    TScreenCursorGuard hourglass;
    if (!IsSortableColumn(column))
        return;
    TDataSet *dataSet = DataSet();
    const QString name = column->Field()->FieldName();
    if (HasPublishedProperty(dataSet, "OrderByClause")) {
        const QString current = GetPublishedStrProp(dataSet, QStringLiteral("OrderByClause"));
        // Clicks on the same title alternate: "Name" becomes "Name DESC" and then "Name" again.
        // Another column starts ascending.
        const QString next = current.compare(name, Qt::CaseInsensitive) == 0 ? name + QStringLiteral(" DESC") : name;
        SetPublishedStrProp(dataSet, QStringLiteral("OrderByClause"), next);
    } else if (HasPublishedProperty(dataSet, "IndexFieldNames")) {
        // The value is read before the index changes, since the current record may move with it;
        // Locate then looks for a record with that value. Where several share it, another of them
        // may become current.
        const QVariant value = column->Field()->AsVariant();
        SetPublishedStrProp(dataSet, QStringLiteral("IndexFieldNames"), name);
        dataSet->Locate(name, value, {});
    }
    update();
}

// ---------------------------------------------------------------------------------------
// Editing, check boxes and the mouse

bool TZBXDbGrid::IsEditableCell(const TGridCoord &cell) const
{
    TDataSet *dataSet = DataSet();
    if (!(Options() & dgEditing) || ReadOnly() || !dataSet || !dataSet->Active() || !DataSource())
        return false;
    // In the row already being edited a cell needs no AutoEdit; elsewhere the change would first
    // have to start editing.
    const bool editingHere = IsDataLinkEditing(dataSet) && cell.Y == Row();
    if (!editingHere && !DataSource()->AutoEdit())
        return false;
    TColumn *column = DataColumnAt(cell);
    TField *field = column ? column->Field() : nullptr;
    bool editable = field && !column->ReadOnly() && field->CanModify()
        && (!IsUneditableType(field->DataType()) || field->OnSetText);
    // The handler is asked last and can allow or refuse against the rules above, even for a column
    // without a field.
    if (column && CanEditColumn)
        CanEditColumn(column, editable);
    return editable;
}

// The border pixels of the box do not count as inside.
bool TZBXDbGrid::IsInsideCheckBox(const TGridCoord &cell, int x, int y) const
{
    TColumn *column = DataColumnAt(cell);
    if (cell.Y < TitleOffset() || !IsCheckBoxedColumn(column))
        return false;
    const QRect box = CheckBoxRect(CellRect(cell.X, cell.Y), column->Alignment());
    return x > box.left() && x < box.right() && y > box.top() && y < box.bottom();
}

// An editable cell is left to editing, so a click opens a file only where the value cannot be
// changed.
bool TZBXDbGrid::IsFileNameCell(const TGridCoord &cell) const
{
    TColumn *column = cell.Y >= TitleOffset() ? DataColumnAt(cell) : nullptr;
    return column && column->Field() && IsFileNameField(column->Field()) && !IsEditableCell(cell);
}

void TZBXDbGrid::SelectCell(const TGridCoord &cell)
{
    // The model counts neither titles nor the indicator: with both shown, cell X 2, Y 3 is model
    // row 2, column 1.
    const QModelIndex index = GridModel()->index(cell.Y - TitleOffset(), cell.X - IndicatorOffset());
    if (index.isValid() && index != currentIndex())
        setCurrentIndex(index);
}

void TZBXDbGrid::ToggleBooleanValue()
{
    // The check-box column refuses the in-place editor, not the change of its value.
    TField *field = SelectedField();
    TDataSet *dataSet = DataSet();
    // Asks the plain grid's CanEditShow by name, because the override in this class refuses
    // check-box columns.
    if (!field || !dataSet || !TDBGrid::CanEditShow())
        return;
    if (dataSet->State() == dsBrowse)
        DataSource()->Edit();
    // Checked again because the call to Edit may not have brought the dataset into edit state.
    if (IsDataLinkEditing(dataSet))
        field->SetAsBoolean(!field->AsBoolean());
}

bool TZBXDbGrid::CanEditShow()
{
    TColumn *column = SelectedColumn();
    return !IsCheckBoxedColumn(column) && TDBGrid::CanEditShow();
}

bool TZBXDbGrid::CanEditModify()
{
    TColumn *column = SelectedColumn();
    return !IsCheckBoxedColumn(column) && TDBGrid::CanEditModify();
}

void TZBXDbGrid::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y)
{
    TDBGrid::MouseDown(button, shift, x, y);
    // Clicks with Shift, Ctrl or Alt stay with the plain grid's handling and neither toggle nor
    // open anything.
    if (button != Qt::LeftButton || (shift & (ssShift | ssCtrl | ssAlt)))
        return;
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.Y < TitleOffset() || !DataColumnAt(cell))
        return;
    if (IsEditableCell(cell) && IsInsideCheckBox(cell, x, y)) {
        // The cell has to be selected first: ToggleBooleanValue and OpenFileNameOfField work on
        // the selected field, not on the clicked one.
        SelectCell(cell);
        ToggleBooleanValue();
    } else if (IsFileNameCell(cell)) {
        SelectCell(cell);
        OpenFileNameOfField();
    }
}

void TZBXDbGrid::MouseMove(TShiftState shift, int x, int y)
{
    TDBGrid::MouseMove(shift, x, y);
    // The cursor stays as it is while a button or modifier key is held, for instance during a
    // drag.
    if (shift != TShiftState() || QApplication::mouseButtons() != Qt::NoButton)
        return;
    const TGridCoord cell = MouseCoord(x, y);
    const bool title = cell.Y >= 0 && cell.Y < TitleOffset();
    const bool hand = (title && m_showSortOrder && IsSortableColumn(DataColumnAt(cell)))
        || (IsEditableCell(cell) && IsInsideCheckBox(cell, x, y)) || IsFileNameCell(cell);
    if (hand) {
        // The hand replaces only the default cursor, and the branch below takes it away only if
        // the form had not chosen a cursor of its own.
        if (m_cursor == crDefault) {
            m_cursorIsDefault = true;
            ShowCursor(crHandPoint);
        }
    } else if (m_cursorIsDefault && m_cursor != crDefault) {
        ShowCursor(crDefault);
    }
}

// The whole cell of a check-box column reacts here, not just the box.
void TZBXDbGrid::DblClick()
{
    TDBGrid::DblClick();
    TColumn *column = SelectedColumn();
    if ((Options() & dgEditing) && IsCheckBoxedColumn(column))
        ToggleBooleanValue();
}

void TZBXDbGrid::ColWidthsChanged()
{
    TDBGrid::ColWidthsChanged();
    // Width changes made while the grid lays itself out are not reported.
    if (!InLayout() && OnColWidthsChanged)
        OnColWidthsChanged(this);
}

// ---------------------------------------------------------------------------------------
// Incremental search

void TZBXDbGrid::KeyDown(quint16 &key, TShiftState shift)
{
    TDBGrid::KeyDown(key, shift);
    // Ctrl+Space marks or unmarks the current row; setting the key to 0 shows that it has been
    // used up.
    if (key == ' ' && (shift & ssCtrl) && (Options() & dgMultiSelect)) {
        const QModelIndex index = currentIndex();
        selectionModel()->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        key = 0;
    }
}

void TZBXDbGrid::KeyPress(QChar &key)
{
    TDBGrid::KeyPress(key);
    // A null key was used up by the plain grid or its handler.
    if (key.isNull())
        return;
    TColumn *column = SelectedColumn();
    if (key == ' ' && IsCheckBoxedColumn(column)) {
        ToggleBooleanValue();
        key = QChar();
        return;
    }
    // Searching gives way wherever a character could go into a cell or a record is being edited.
    // Enter is not taken as search text.
    if (!m_incrementalSearch || ((Options() & dgEditing) && CanEditShow()) || IsDataLinkEditing(DataSet())
        || key == '\r' || key == '\n')
        return;
    SearchKey(key);
    key = QChar();
}

// Starting from "ab", the key c gives "abc", Backspace gives "a", and a character such as * clears
// the text.
void TZBXDbGrid::SearchKey(QChar key)
{
    TColumn *column = SelectedColumn();
    if (IsCheckBoxedColumn(column))
        return;
    QString text = m_searchText;
    if (!IsSearchCharacter(key))
        text.clear();
    else if (key.unicode() == 8)
        text.chop(1);
    else
        text += key;
    ShowSearchText(text);
    // Switching off and on restarts the interval, so the search waits for a pause in typing
    // instead of running at each key.
    m_searchTimer->SetEnabled(false);
    m_searchTimer->SetEnabled(true);
}

void TZBXDbGrid::ShowSearchText(const QString &text)
{
    // The text belongs to the column it was typed in, which may no longer be selected.
    const int index = m_searchText.isEmpty() ? SelectedIndex() : m_searchColumn;
    if (index >= 0 && index < Columns().Count()) {
        TColumn *column = Columns()[index];
        // Removes the old prefix before adding the new one: in "[ab]-Name" the mark is at 3 and is
        // 2 long, so the caption from 5 on is "Name", which then becomes "[abc]-Name". A caption
        // of its own must not contain "]-", as the part before it would be cut off.
        QString caption = column->Title().Caption().trimmed();
        const int mark = caption.indexOf(SearchTitleMark);
        if (mark >= 0)
            caption = caption.mid(mark + SearchTitleMark.size());
        if (!text.isEmpty())
            caption = '[' + text + SearchTitleMark + caption;
        if (caption != column->Title().Caption())
            column->Title().SetCaption(caption);
    }
    m_searchText = text;
    // Remembered so that the prefix can be removed from this column after the selection has moved
    // on.
    m_searchColumn = index;
}

void TZBXDbGrid::KeyUp(quint16 &key, TShiftState shift)
{
    TDBGrid::KeyUp(key, shift);
    if (!m_incrementalSearch || key == 0)
        return;
    quint16 code = key;
    // Key codes 96 to 105 are the digits of the number pad; they are turned into the characters:
    // 97 becomes "1".
    if (code >= 96 && code <= 105)
        code = quint16('0' + code - 96);
    TField *field = SelectedField();
    // Escape, or a key the field does not take as a character, ends the search and restores the
    // title.
    if (code == 27 || (field && !field->IsValidChar(QChar(code))))
        ShowSearchText(QString());
}

void TZBXDbGrid::ColExit()
{
    // Text typed for one column must not be searched in the next, so it goes before the column is
    // left.
    ShowSearchText(QString());
    TDBGrid::ColExit();
}

void TZBXDbGrid::RunSearch()
{
    m_searchTimer->SetEnabled(false);
    TField *field = SelectedField();
    TDataSet *dataSet = DataSet();
    if (m_searchText.isEmpty() || !field || !dataSet)
        return;
    TScreenCursorGuard hourglass;
    const QString name = field->FieldName();
    // The text has to suit the field's type: a numeric field is searched only for a whole number,
    // a date field only once the text reads as a full date. Until then the current record stays.
    // Other fields match by their beginning without regard to case, so "ma" finds "Martin".
    if (IsNumericFieldType(field->DataType())) {
        bool ok = false;
        const qlonglong value = m_searchText.toLongLong(&ok);
        if (ok)
            dataSet->Locate(name, value, {});
    } else if (IsDateTimeFieldType(field->DataType())) {
        TDateTime value;
        if (TryStrToDateTime(m_searchText, value))
            dataSet->Locate(name, QVariant::fromValue(value), {});
    } else {
        dataSet->Locate(name, m_searchText, TLocateOptions(loCaseInsensitive | loPartialKey));
    }
}

// ---------------------------------------------------------------------------------------
// Helpers for forms

void SetGridColumnsLayout(TDBGridColumns *columns, int maxWidth, const QString &hiddenFields)
{
    if (!columns)
        return;
    for (int i = 0; i < columns->Count(); ++i) {
        TColumn *column = (*columns)[i];
        // With maxWidth 200, a column of 300 is cut to 200, one of 64 is widened to 200, and one
        // of 120 stays.
        if (column->Width() > maxWidth || column->Width() == PlainGridDefaultWidth)
            column->SetWidth(maxWidth);
        TField *field = column->Field();
        if (!field)
            continue;
        column->SetVisible(!(hiddenFields + ';').contains(field->FieldName() + ';'));
        if (field->DataType() == ftBoolean) {
            column->Title().SetAlignment(taCenter);
            column->SetAlignment(taCenter);
        }
    }
}

TColor DbGridAlternateRowColor()
{
    std::optional<TColor> &color = AlternateColorSlot();
    // The style's window colour is taken once at the first use and kept, so a later change of
    // style does not alter it.
    if (!color)
        color = StyleMappedColor(clWindow);
    return *color;
}

// Grids already on screen are not repainted here; they take the colour when they are next drawn.
void SetDbGridAlternateRowColor(TColor color) { AlternateColorSlot() = color; }

// Gives the data source to the controls below the given one, not to that control itself. Null
// detaches them.
void SetDataSourceRecursive(QWidget *control, TDataSource *dataSource)
{
    if (!control)
        return;
    // Only direct children are listed, as the recursion goes deeper; a skipped label therefore
    // keeps its own children out as well.
    for (QWidget *child : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<TLabel *>(child))
            continue;
        // Looking the property up by name reaches any kind of control that declares a DataSource,
        // without naming its class here.
        const int index = child->metaObject()->indexOfProperty("DataSource");
        if (index >= 0)
            child->metaObject()->property(index).write(child, QVariant::fromValue(dataSource));
        SetDataSourceRecursive(child, dataSource);
    }
}
