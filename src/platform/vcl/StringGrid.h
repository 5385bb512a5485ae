#pragma once

// A grid of texts, each cell with an object the window may hang on it. The first
// FixedRows rows and FixedCols columns are titles: they scroll with nothing and are not
// edited.

#include "Controls.h"

#include <QTableWidget>

class TStringGrid : public TControlOf<QTableWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)

public:
    Q_INVOKABLE explicit TStringGrid(TComponentCore *owner = nullptr);

    int ColCount() const { return columnCount(); }
    void SetColCount(int count) { setColumnCount(std::max(1, count)); }
    int RowCount() const { return rowCount(); }
    void SetRowCount(int count) { setRowCount(std::max(1, count)); }

    // Outside the grid a cell reads as empty and nullptr; writing there raises EListError.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    QObject *Objects(int col, int row) const;
    void SetObjects(int col, int row, QObject *object);

private:
    QTableWidgetItem *CellItem(int col, int row);
};
