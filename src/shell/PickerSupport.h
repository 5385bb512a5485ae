#pragma once

// What the searching pickers share: the incremental search over a table of rules, the
// read-only row-selecting grid with its columns, and the "Seleziona" and "Annulla" buttons.

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

class TComponent;
class TComponentCore;
class TVorantConnector;
class TZBVorantSelector;
class TZBXEdit;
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

// A search edit at the top of a picker.
struct TPickerSearchEdit
{
    const char *Name;
    const char16_t *Caption;
    QRect Bounds;
};
// The name and description searches of the module and field pickers.
std::span<const TPickerSearchEdit> NameAndDescriptionSearch();
// The search edits, each running the search at every change of its text.
std::vector<TZBXEdit *> PlacePickerSearchEdits(TComponentCore *owner, QWidget *parent,
                                               std::span<const TPickerSearchEdit> edits,
                                               const std::function<void()> &search);

// The selector of the command on the connector, without dictionary attributes.
TZBVorantSelector *CreatePickerSelector(TComponent *owner, const char *name, const char *command,
                                        TVorantConnector *connector);
TDataSource *CreatePickerSource(TComponent *owner, const char *name, TDataSet *dataSet);

// The grid over the data source below the search edits, "Seleziona" (default, OK) and
// "Annulla" (cancel, Abort) at the bottom right; a double click on a row presses
// "Seleziona" while it is enabled.
struct TPickerBody
{
    TZBXDbGrid *Grid = nullptr;
    TZBXButton *btSeleziona = nullptr;
    TZBXButton *btAnnulla = nullptr;
};
TPickerBody PlacePickerBody(TComponentCore *owner, QWidget *form, const char *gridName, TDataSource *source,
                            std::span<const TPickerColumn> columns, int clientWidth, int clientHeight);
