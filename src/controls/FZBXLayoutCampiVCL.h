#pragma once

// The small dialog in which the user reorders the fields of a layout-driven editor's
// dataset and unticks the ones to hide; OK applies the choice to the dataset's fields.

#include "Forms.h"

class TAction;
class TDataSet;
class TDmActionResources;
class TToolBar;
class TToolButton;
class TZBXActionList;
class TZBXButton;
class TZBXCheckListBox;
class TZBXPanel;

class TfmZBXLayoutCampi : public TForm
{
    Q_OBJECT

public:
    explicit TfmZBXLayoutCampi(TComponentCore *owner);

    TDmActionResources *DmActionResources = nullptr;
    TZBXCheckListBox *clb = nullptr;
    TToolBar *toolbar = nullptr;
    TToolButton *btDowm = nullptr;
    TToolButton *btUp = nullptr;
    TZBXPanel *paBottom = nullptr;
    TZBXButton *btPost = nullptr;
    TZBXButton *btCancel = nullptr;
    // The commands, with the icons of the dialog's action resources.
    TZBXActionList *ZBXActionList = nullptr;
    TAction *acOK = nullptr;
    TAction *acCancel = nullptr;
    TAction *acUp = nullptr;
    TAction *acDown = nullptr;

    // Lists the dataset's fields, all ticked, but for the excluded ones (a ";"-list of
    // whole names, compared ignoring case).
    void SetSource(TDataSet *dataSet, const QString &excludedFields);

    void MoveUp();
    void MoveDown();
    // Exchanges the item at source with the one at target; a target past the last item
    // (or -1) stands for the last one.
    void DropOn(int source, int target);
    // Numbers the listed fields in list order and drops the unticked ones from a closed
    // dataset's field list (their owner still frees them); an open dataset's are hidden.
    void acOKExecute();

private:
    void BuildActions();
    void BuildButtons();
    void Exchange(int first, int second);
    void UpdateButtons();

    TDataSet *FSourceDataSet = nullptr;
};

// Runs the dialog at (x, y) over the dataset's fields; true when it closed with OK.
bool ChangeFieldsLayout(TDataSet *DataSet, int X, int Y, const QString &ExcludedFields);
