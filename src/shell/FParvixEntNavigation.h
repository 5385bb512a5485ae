#pragma once

// The main window's editing and navigation commands: the read-only guard of the data-set
// actions, the module and table filters, stepping through modules and tables, record
// moves, the class jump history with its drop-down menus, moving and cloning classes,
// refreshing, and the pickers behind the pages' buttons.

#include <QString>

class TfmParvixEnt;
class TZBXDBEdit;

// Gives the window's actions of these commands their behaviour, found by action name, and
// makes the module picker the central data module's hook.
void ConnectNavigationCommands(TfmParvixEnt *window);

// Jumps to the class and, when the data module found it, records it at the end of the
// history as the current entry; the data module's error otherwise, the history unchanged.
bool JumpToClass(TfmParvixEnt *window, const QString &ClassName);
// Jumps to the history entry at that position; it becomes current only when the jump succeeds.
bool JumpToHistoryEntry(TfmParvixEnt *window, int position);
// Starts a jump from the current table: the entries after the current one go, an empty
// history gets the current class; then the jump.
bool JumpFromCurrentTable(TfmParvixEnt *window, const QString &ClassName);
// Rebuilds pmJumpPrior (the entries before the current one, nearest first) and pmJumpNext.
void RebuildJumpMenus(TfmParvixEnt *window);
// Whether the current record of the tables or fields page can move up or down.
bool CheckRecordMove(TfmParvixEnt *window, bool Up);
// Moves the current object of the selected view to the module picked; nothing when the
// picked module is its own (case ignored).
void MoveCurrentObjectToModule(TfmParvixEnt *window);
// The button-edit handlers of the pages: the class, table and container pickers.
bool PickParentClass(TZBXDBEdit *Edit);
bool PickReferencedTable(TZBXDBEdit *Edit);
bool PickContainerField(TZBXDBEdit *Edit);
// The index and relation field pickers behind the pages' buttons; True after OK.
bool DefineIndexFields(TfmParvixEnt *window);
bool DefineRelationFields(TfmParvixEnt *window, bool Lookup);
