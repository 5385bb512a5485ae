#pragma once

// The data grid: a table view over a data source whose columns (TColumn) name the fields
// they show, following the dataset's cursor both ways. Grid coordinates are the
// original's: with dgIndicator column 0 is the indicator, with dgTitles row 0 the titles;
// data rows follow in record order. Every cell is painted through a TCanvas by the
// virtual steps DrawCell, DefaultDrawColumnCell and DrawColumnCell, so that a derived
// grid recolours and draws over cells as the original's descendants do.

#include "Canvas.h"
#include "Controls.h"
#include "DataTypes.h"
#include "Forms.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <memory>
#include <vector>

class TDataSet;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TDBGridColumns;
class TField;

enum TDBGridOption : unsigned {
    dgEditing = 0x1,
    dgAlwaysShowEditor = 0x2,
    dgTitles = 0x4,
    dgIndicator = 0x8,
    dgColumnResize = 0x10,
    dgColLines = 0x20,
    dgRowLines = 0x40,
    dgTabs = 0x80,
    dgRowSelect = 0x100,
    dgAlwaysShowSelection = 0x200,
    dgConfirmDelete = 0x400,
    dgCancelOnExit = 0x800,
    dgMultiSelect = 0x1000,
    dgTitleClick = 0x2000,
    dgTitleHotTrack = 0x4000,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

// What a new grid has.
constexpr TDBGridOptions DefaultDBGridOptions =
    TDBGridOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs
                   | dgConfirmDelete | dgCancelOnExit | dgTitleClick | dgTitleHotTrack);

enum TGridDrawStateFlag : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// A cell in grid coordinates; -1, -1 outside the cells.
struct TGridCoord
{
    int X = -1;
    int Y = -1;
    bool operator==(const TGridCoord &) const = default;
};

class TColumn;

// The title cell of a column.
class TColumnTitle
{
public:
    explicit TColumnTitle(TColumn &column) : m_column(column) {}

    // The caption set, or without one the field's display label (the field name when the
    // column has no field).
    QString Caption() const;
    void SetCaption(const QString &caption);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TFont &Font() { return m_font; }
    const TFont &Font() const { return m_font; }

private:
    TColumn &m_column;
    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    TFont m_font;
};

class TColumn
{
public:
    explicit TColumn(TDBGridColumns &collection);

    TDBGridColumns &Collection() const { return m_collection; }
    TDBGrid *Grid() const;
    int Index() const;

    // The field of FieldName in the grid's dataset; nullptr while none is open.
    TField *Field() const;
    void SetField(TField *field);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TColumnTitle &Title() { return m_title; }
    // Pixels; until one is set, wide enough for the field's DisplayWidth (64 without field).
    int Width() const;
    void SetWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    // The field's alignment until one is set.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    // The grid's colour until one is set.
    TColor Color() const;
    void SetColor(TColor color);
    // With items the in-place editor is a drop-down list of them.
    QStringList &PickList() { return m_pickList; }
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int rows) { m_dropDownRows = rows; }
    TFont &Font() { return m_font; }

private:
    friend class TDBGridColumns;
    friend class TColumnTitle;
    friend class TDBGrid;
    void Changed();
    void LinkField();

    TDBGridColumns &m_collection;
    QString m_fieldName;
    QPointer<TField> m_field;
    TColumnTitle m_title;
    int m_width = -1;
    bool m_visible = true;
    bool m_alignmentSet = false;
    TAlignment m_alignment = taLeftJustify;
    bool m_readOnly = false;
    TColor m_color = clDefault;
    QStringList m_pickList;
    int m_dropDownRows = 7;
    TFont m_font;
};

// csDefault columns are the grid's own, one per visible field, made again whenever the
// dataset's fields change; adding a column makes them csCustomized (persistent), kept as
// they are and linked to their fields by name.
enum TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns
{
public:
    explicit TDBGridColumns(TDBGrid &grid) : m_grid(grid) {}

    TDBGrid &Grid() const { return m_grid; }
    int Count() const { return int(m_items.size()); }
    TColumn *Items(int index) const { return m_items.at(size_t(index)).get(); }
    TColumn *operator[](int index) const { return Items(index); }
    // A new persistent column at the end.
    TColumn *Add();
    void Clear();
    TDBGridColumnsState State() const { return m_state; }
    void SetState(TDBGridColumnsState state);
    int IndexOf(const TColumn *column) const;

private:
    friend class TDBGrid;
    friend class TColumn;
    TColumn *AddColumn();
    // The default columns of the dataset's visible fields.
    void RebuildDefault(TDataSet *dataSet);
    void LinkFields();

    TDBGrid &m_grid;
    std::vector<std::unique_ptr<TColumn>> m_items;
    TDBGridColumnsState m_state = csDefault;
};

using TDrawColumnCellEvent =
    std::function<void(QObject *Sender, const QRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)>;
using TDBGridClickEvent = std::function<void(TColumn *Column)>;

class TDBGrid : public TControlOf<QTableView>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)

public:
    Q_INVOKABLE explicit TDBGrid(TComponentCore *owner = nullptr);
    ~TDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *dataSource);
    TDataSet *DataSet() const;
    TDBGridColumns &Columns() { return m_columns; }
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    TFont &TitleFont() { return m_titleFont; }
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    // bsSingle (the default) draws the frame, bsNone none; the other form styles are taken
    // as bsSingle.
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) { m_defaultDrawing = value; }

    // The selected column (0 for the first column, whatever the indicator).
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    TField *SelectedField() const;
    void SetSelectedField(TField *field);
    // Grid rows: the title row, when shown, then one per record.
    int Row() const;
    int RowCount() const;
    // The grid column of the leftmost data column in view.
    int LeftCol() const;
    // The width of the indicator column.
    int IndicatorWidth() const;
    int TitleOffset() const { return m_options & dgTitles ? 1 : 0; }
    int IndicatorOffset() const { return m_options & dgIndicator ? 1 : 0; }

    // Opens the in-place editor on the selected cell when CanEditShow and CanEditModify
    // allow it; answers whether it is open.
    bool ShowEditor();
    bool EditorMode() const { return state() == EditingState; }

    // The cell at a point of the grid (control coordinates).
    TGridCoord MouseCoord(int x, int y) const;
    // The cell's rectangle in control coordinates; empty when it is not in view.
    QRect CellRect(int col, int row) const;
    // The canvas of the cell being painted; nullptr outside painting.
    TCanvas *Canvas() const { return m_canvas; }
    // The whole title of a data column (0 for the first) when its column cuts it, shown
    // as the title's tooltip; empty when it fits.
    QString TitleHint(int dataCol) const;

    // The step that makes the columns follow the dataset's fields; BeginLayout/EndLayout
    // hold it back and run it once at the end.
    void BeginLayout();
    void EndLayout();
    bool InLayout() const { return m_layoutLock > 0; }

    TDrawColumnCellEvent OnDrawColumnCell;
    TDBGridClickEvent OnTitleClick;
    TDBGridClickEvent OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;

    // The model the view shows; tests and derived grids read cells through it.
    QAbstractItemModel *GridModel() const;

protected:
    // Paints one cell (grid coordinates) on Canvas(): titles, indicator and data cells,
    // whose field shows the row's record meanwhile.
    virtual void DrawCell(int col, int row, const QRect &rect, TGridDrawState state);
    // Fires OnDrawColumnCell after the default drawing.
    virtual void DrawColumnCell(const QRect &rect, int dataCol, TColumn *column, TGridDrawState state);
public:
    // The cell's text in the column's alignment on the canvas's brush and font.
    void DefaultDrawColumnCell(const QRect &rect, int dataCol, TColumn *column, TGridDrawState state);
protected:
    virtual void TitleClick(TColumn *column);
    virtual void CellClick(TColumn *column);
    virtual void ColEnter();
    virtual void ColExit();
    // Whether the in-place editor may show on the selected cell.
    virtual bool CanEditShow();
    // Whether the selected cell may change; puts the dataset in edit state when it may.
    virtual bool CanEditModify();
    // The user resized a column; its Width has been taken.
    virtual void ColWidthsChanged();
    // The pixels a title's text has in its column, beside what the grid draws there.
    virtual int TitleTextRoom(int dataCol) const;
    // Makes the columns follow the dataset: default columns again from the visible fields,
    // persistent ones linked to their fields by name.
    virtual void InternalLayout();
    // The mouse in control coordinates, over the titles as over the cells.
    virtual void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The cells' double clicks reach DblClick (the view takes them on its viewport).
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    class TGridModel;
    class THeader;
    class TDelegate;
    friend class TColumn;
    friend class TDBGridColumns;
    friend class THeader;
    friend class TDelegate;

    void ColumnsChanged();
    void ApplyColumns();
    void ApplyOptions();
    void SourceReset();
    void FollowDataSet(int row);
    void PaintCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state);
    void DrawTitle(const QRect &rect, TColumn *column);
    void DrawIndicator(const QRect &rect, int dataRow);
    void HeaderMouse(QWidget *header, QMouseEvent *event);
    void SectionResized(int section, int oldSize, int newSize);
    QPoint ControlPoint(QWidget *from, const QPoint &point) const;

    std::unique_ptr<TDataSetModel> m_source;
    std::unique_ptr<TGridModel> m_model;
    TDBGridColumns m_columns;
    THeader *m_titles = nullptr;
    THeader *m_indicator = nullptr;
    TDBGridOptions m_options = DefaultDBGridOptions;
    TFont m_titleFont;
    TCanvas *m_canvas = nullptr;
    TFormBorderStyle m_borderStyle = bsSingle;
    bool m_readOnly = false;
    bool m_defaultDrawing = true;
    bool m_following = false;
    bool m_applying = false;
    int m_layoutLock = 0;
    int m_rowHeight = -1;
};
