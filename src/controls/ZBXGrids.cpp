/*
 * Blanks a grid's cells from a given row downwards; the rows themselves stay, and the attached
 * objects are detached, not deleted here.
 */
#include "ZBXGrids.h"

#include "Classes.h"

TZBXStringGrid::TZBXStringGrid(TComponentCore *owner) : TStringGrid(owner) {}

void TZBXStringGrid::ClearRows(int row)
{
    if (row < 0)
        ListIndexError(row);
    for (int clear = row; clear < RowCount(); ++clear) {
        for (int col = 0; col < ColCount(); ++col) {
            SetCells(col, clear, QString());
            SetObjects(col, clear, nullptr);
        }
    }
}
