/*
 * Keeps a cell's text and object together in one QTableWidgetItem that is made at the first write:
 * the getters read a missing item as empty or nullptr and create nothing, while both setters go
 * through CellItem, which checks the indexes before it looks for the item.
 */
#include "StringGrid.h"

#include "Classes.h"

#include <QHeaderView>

namespace {

// Where a cell keeps its object.
constexpr int ObjectRole = Qt::UserRole + 1;

} // namespace

TStringGrid::TStringGrid(TComponentCore *owner) : TControlOf<QTableWidget>(owner)
{
    setColumnCount(5);
    setRowCount(5);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    SetBounds(0, 0, 320, 120);
}

QString TStringGrid::Cells(int col, int row) const
{
    const QTableWidgetItem *cell = item(row, col);
    return cell ? cell->text() : QString();
}

QObject *TStringGrid::Objects(int col, int row) const
{
    const QTableWidgetItem *cell = item(row, col);
    return cell ? cell->data(ObjectRole).value<QObject *>() : nullptr;
}

QTableWidgetItem *TStringGrid::CellItem(int col, int row)
{
    if (col < 0 || col >= columnCount())
        ListIndexError(col);
    if (row < 0 || row >= rowCount())
        ListIndexError(row);
    // Qt takes the row first, the grid's own methods the column.
    QTableWidgetItem *cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem();
        // From here on the table owns the item and deletes it.
        setItem(row, col, cell);
    }
    return cell;
}

void TStringGrid::SetCells(int col, int row, const QString &text)
{
    CellItem(col, row)->setText(text);
}

void TStringGrid::SetObjects(int col, int row, QObject *object)
{
    CellItem(col, row)->setData(ObjectRole, QVariant::fromValue(object));
}
