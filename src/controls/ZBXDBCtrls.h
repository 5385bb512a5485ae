#pragma once

// The library's data grid: every list of the program. Over the plain data grid it builds
// its columns from a field layout, sorts by a click on a title (with an arrow in the
// sorted title), finds a record while the user types, shows booleans as check boxes,
// tints alternate and current rows and opens the files named by file-name cells. The
// unit's other data-aware controls live in their own headers, included here.

#include "ZBXDBEdits.h"
#include "ZBXDBMemos.h"
#include "ZBXDBNavigator.h"
#include "ZBXTypes.h"

#include "DBGrids.h"
#include "DataSet.h"
#include "DataSource.h"
#include "ExtCtrls.h"
#include "Forms.h"

#include <functional>
#include <memory>

class TZBXDbGrid;

enum TZBSortOrder { soNone, soDescending, soAscending };
enum TZBXColumnsLayout { clCustomLayout, clDelphiLayout };

using TZBSortedFieldEvent = std::function<void(TZBXDbGrid *Sender, TField *Field, TZBSortOrder &Sorted)>;
using TZBBkCellColorAssign = std::function<void(TColumn *Column, bool DrawingCurrentRecord, TColor &CellColor)>;
using TZBCanEditColumn = std::function<void(TColumn *Column, bool &CanEdit)>;
using TZBCheckBoxedColumnEvent = std::function<void(TColumn *Column, bool &IsCheckBoxedColumn)>;
using TColumnNotifyEvent = std::function<void(TColumn *Column)>;

// The three looks of a check box: False, True and Null.
enum class TZBCheckBoxState { Unchecked, Checked, Mixed };

class TZBXDbGrid : public TDBGrid, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString LayoutName READ LayoutName WRITE SetLayoutName)
    Q_PROPERTY(bool HighlightCurrRow READ HighlightCurrRow WRITE SetHighlightCurrRow)
    Q_PROPERTY(bool AlternateRowColor READ AlternateRowColor WRITE SetAlternateRowColor)
    Q_PROPERTY(bool ShowSortOrder READ ShowSortOrder WRITE SetShowSortOrder)
    Q_PROPERTY(QString UnsortableFields READ UnsortableFields WRITE SetUnsortableFields)
    Q_PROPERTY(QString CheckBoxedFields READ CheckBoxedFields WRITE SetCheckBoxedFields)
    Q_PROPERTY(bool DrawCheckBoxImages READ DrawCheckBoxImages WRITE SetDrawCheckBoxImages)
    Q_PROPERTY(bool IncrementalSearch READ IncrementalSearch WRITE SetIncrementalSearch)
    Q_PROPERTY(int IncrementalSearchDelay READ IncrementalSearchDelay WRITE SetIncrementalSearchDelay)
    Q_PROPERTY(int LinesPerRow READ LinesPerRow WRITE SetLinesPerRow)
    Q_PROPERTY(int RowMargin READ RowMargin WRITE SetRowMargin)

public:
    Q_INVOKABLE explicit TZBXDbGrid(TComponentCore *owner = nullptr);
    ~TZBXDbGrid() override;

    bool IsEmpty() const override;
    // A client-aligned grid leaves room for its bound label.
    void SetBounds(int left, int top, int width, int height) override;
    // While the library suppresses borders every grid stays without one.
    void SetBorderStyle(TFormBorderStyle style);

    TZBCustomLayout &CustomLayout() { return *m_customLayout; }
    // Copies the layout; with clCustomLayout the columns are built from it again.
    void SetCustomLayout(const TStrings &layout);
    TZBXColumnsLayout Layout() const { return m_layout; }
    void SetLayout(TZBXColumnsLayout layout);
    QString LayoutName() const { return m_layoutName; }
    void SetLayoutName(const QString &name) { m_layoutName = name; }
    bool HighlightCurrRow() const { return m_highlightCurrRow; }
    void SetHighlightCurrRow(bool value);
    bool AlternateRowColor() const { return m_alternateRowColor; }
    void SetAlternateRowColor(bool value);
    bool ShowSortOrder() const { return m_showSortOrder; }
    void SetShowSortOrder(bool value);
    QString UnsortableFields() const { return m_unsortableFields; }
    void SetUnsortableFields(const QString &names) { m_unsortableFields = names; }
    QString CheckBoxedFields() const { return m_checkBoxedFields; }
    void SetCheckBoxedFields(const QString &names);
    bool DrawCheckBoxImages() const { return m_drawCheckBoxImages; }
    void SetDrawCheckBoxImages(bool value);
    bool IncrementalSearch() const { return m_incrementalSearch; }
    void SetIncrementalSearch(bool value) { m_incrementalSearch = value; }
    int IncrementalSearchDelay() const { return m_searchTimer->Interval(); }
    void SetIncrementalSearchDelay(int milliseconds) { m_searchTimer->SetInterval(milliseconds); }
    // Kept as settings only: Qt lays the rows out.
    int LinesPerRow() const { return m_linesPerRow; }
    void SetLinesPerRow(int lines);
    int RowMargin() const { return m_rowMargin; }
    void SetRowMargin(int margin);
    // The cursor shown over the grid; any cursor but crDefault is the user's and stays.
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    bool DrawingCurrentRecord() const { return m_drawingCurrentRecord; }
    // The text typed so far for the incremental search.
    QString SearchText() const { return m_searchText; }

    void StandardTitleClick(TColumn *column);
    // Rebuilds CustomLayout from every field of the dataset, then the columns.
    void CreateStandardLayout();
    void CreateStandardLayoutForFields(const QString &fieldList, QChar delimiter);
    void RefreshLayout();
    void UpdateColumnTitles();
    void UpdateColumnVisibility();
    bool FindColumnByField(const TField *field, TColumn *&column) const;
    bool FindColumnByFieldName(const QString &fieldName, TColumn *&column) const;
    void ShowColumnByField(const TField *field, bool visible);
    int GetVisibleColumnsWidth() const;
    TColumn *ColumnByFieldName(const QString &fieldName) const;
    int ColumnIndexByFieldName(const QString &fieldName) const;
    bool ChangeColumnFieldName(const QString &oldFieldName, const QString &newFieldName);
    TField *GetMouseOverField(int x, int y) const;
    void OpenFileNameOfField();

    bool IsCheckBoxedColumn(TColumn *column) const;
    // The look of the field's value as a check box.
    static TZBCheckBoxState CheckBoxStateOf(const TField *field);
    // The box of a check-box cell: a square of the cell's height less one, placed by the
    // column's alignment.
    static QRect CheckBoxRect(const QRect &cell, TAlignment alignment);
    // The background of a data cell of the record being read, before the current-row and
    // selection colours.
    TColor CellBackgroundColor(TColumn *column) const;
    // How the dataset is sorted by the field, for the arrow.
    TZBSortOrder SortOrderOf(TField *field);

    TNotifyEvent OnColWidthsChanged;
    TZBSortedFieldEvent OnSortedField;
    TZBCheckBoxedColumnEvent OnIsCheckBoxedColumn;
    TZBBkCellColorAssign OnBkCellColorAssign;
    TZBCanEditColumn CanEditColumn;
    TColumnNotifyEvent AfterCreateColumnByLayout;

protected:
    void InternalLayout() override;
    void DrawCell(int col, int row, const QRect &rect, TGridDrawState state) override;
    void DrawColumnCell(const QRect &rect, int dataCol, TColumn *column, TGridDrawState state) override;
    void TitleClick(TColumn *column) override;
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void KeyUp(quint16 &key, TShiftState shift) override;
    void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DblClick() override;
    void ColExit() override;
    bool CanEditShow() override;
    bool CanEditModify() override;
    void ColWidthsChanged() override;
    // A sorted column's arrow covers the right end of its title.
    int TitleTextRoom(int dataCol) const override;

private:
    TDBGridColumns &ColumnsOf() const;
    TColumn *SelectedColumn() const;
    bool NeedsLayoutColumns();
    void AddLayoutColumn(TField *field, const TZBLayoutInfo *item, int aveCharWidth);
    bool IsSortableColumn(TColumn *column) const;
    bool IsEditableCell(const TGridCoord &cell) const;
    TColumn *DataColumnAt(const TGridCoord &cell) const;
    bool IsInsideCheckBox(const TGridCoord &cell, int x, int y) const;
    bool IsFileNameCell(const TGridCoord &cell) const;
    void SelectCell(const TGridCoord &cell);
    void ToggleBooleanValue();
    void DrawSortArrow(const QRect &rect, TColumn *column);
    void DrawCheckBox(const QRect &rect, TColumn *column, TGridDrawState state);
    void PaintCellBackground(TColumn *column, TGridDrawState state);
    void SearchKey(QChar key);
    void ShowSearchText(const QString &text);
    void RunSearch();
    void ShowCursor(TCursor cursor);

    std::unique_ptr<TZBCustomLayout> m_customLayout;
    std::unique_ptr<TTimer> m_searchTimer;
    TZBXColumnsLayout m_layout = clCustomLayout;
    QString m_layoutName;
    QString m_searchText;
    QString m_checkBoxedFields;
    QString m_unsortableFields;
    TCursor m_cursor = crDefault;
    bool m_cursorIsDefault = true;
    bool m_showSortOrder = false;
    bool m_drawingCurrentRecord = false;
    int m_drawingDataRow = -1;
    bool m_highlightCurrRow = true;
    bool m_incrementalSearch = false;
    bool m_alternateRowColor = true;
    bool m_drawCheckBoxImages = true;
    bool m_buildingColumns = false;
    int m_searchColumn = -1;
    int m_linesPerRow = 1;
    int m_rowMargin = 2;
};

// Gives wide columns, and those of the plain grid's default width 64, MaxWidth; hides the
// columns whose field name followed by ";" occurs in HiddenFields + ";" and shows the
// others; centres Boolean columns.
void SetGridColumnsLayout(TDBGridColumns *columns, int maxWidth, const QString &hiddenFields);
// The colour of odd records in every grid.
void SetDbGridAlternateRowColor(TColor color);
TColor DbGridAlternateRowColor();
// Gives every control nested in the control that publishes a DataSource the data source;
// labels, which have no window in the original, are passed over.
void SetDataSourceRecursive(QWidget *control, TDataSource *dataSource);
