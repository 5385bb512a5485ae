#pragma once

// Helpers of the main window's editing guards, shared by its pages and reactions.

#include <QObject>

class QWidget;
class TDataSet;
class TDictField;
class TfmParvixEnt;

// The field the fields exposer stands on; nullptr when it is closed or empty.
TDictField *CurrentDictField();
// Gives the focus to the first editor of the window that can take it; unless inserting,
// only when the focus was (focused) nowhere, on the side bar, a grid, the page control or a
// button.
void FocusFirstEditor(TfmParvixEnt *window, bool inserting, QWidget *focused);
// Shows the index fields of the index exposer, or the source and look-up fields of the
// relation exposer, in their list boxes.
void UpdateFieldListBoxes(TfmParvixEnt *window, TDataSet *dataSet);

// The dynamic property that makes an edit under the key filter upper-case what is typed.
inline constexpr const char *UpperCaseProperty = "hvUpperCase";

// The key filter of the name edits: a typed blank is swallowed with a beep, and an edit
// with UpperCaseProperty set gets its letters in upper case.
class TNameKeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit TNameKeyFilter(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
