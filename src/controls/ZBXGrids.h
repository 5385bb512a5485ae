#pragma once

// The library's string grid, which can empty its lower rows.

#include "StringGrid.h"

class TZBXStringGrid : public TStringGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXStringGrid(TComponentCore *owner = nullptr);

    // Empties the text and clears the object of every cell from the row to the last; a
    // row beyond the last does nothing, a negative one raises EListError.
    void ClearRows(int row);
};
