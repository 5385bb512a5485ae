#pragma once

// What the searching pickers share: the incremental search over a table of rules, the
// read-only row-selecting grid with its columns, and the "Seleziona" and "Annulla" buttons.

#include <QRect>
#include <QString>
#include <QStringList>

#include <span>

class TComponentCore;
class TDataSet;
class TDataSource;
class TZBXButton;
class TZBXDbGrid;
class QWidget;

// One search rule: it applies when the search texts of its indexes are all given, and
// locates the fields (";"-separated) with those texts, in that order. Second is -1 for a
// rule of one text.
struct TPickerSearchRule
{
    int First;
    int Second;
    const char *Fields;
};

// Moves the dataset to the first record whose fields begin with the texts, ignoring case,
// by the first rule that applies; nothing when no rule applies or the dataset is closed.
// Answers whether a record was found.
bool PickerSearch(TDataSet *dataSet, std::span<const TPickerSearchRule> rules, const QStringList &texts);

struct TPickerColumn
{
    const char *Field;
    const char16_t *Caption;
    // 0 leaves the grid's width for the field.
    int Width;
};

// A read-only grid with row selection over the data source, with those columns.
TZBXDbGrid *PlacePickerGrid(TComponentCore *owner, QWidget *parent, const char *name, QRect bounds,
                            TDataSource *source, std::span<const TPickerColumn> columns);

// "Seleziona" (default, OK) and "Annulla" (cancel) at the bottom right of the window.
struct TPickerButtons
{
    TZBXButton *btSeleziona = nullptr;
    TZBXButton *btAnnulla = nullptr;
};
TPickerButtons PlacePickerButtons(TComponentCore *owner, QWidget *parent, int clientWidth, int clientHeight);
