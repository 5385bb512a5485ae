#pragma once

// Helpers of the main window's editing guards, shared by its pages and reactions.

class QWidget;
class TDataSet;
class TDictField;
class TfmParvixEnt;

// The field the fields exposer stands on; nullptr when it is closed or empty.
TDictField *CurrentDictField();
// Gives the focus to the first editor of the window that can take it; unless inserting,
// only when the focus is nowhere, on the side bar, a grid, the page control or a button.
void FocusFirstEditor(TfmParvixEnt *window, bool inserting);
// Shows the index fields of the index exposer, or the source and look-up fields of the
// relation exposer, in their list boxes.
void UpdateFieldListBoxes(TfmParvixEnt *window, TDataSet *dataSet);
