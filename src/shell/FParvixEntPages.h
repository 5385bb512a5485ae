#pragma once

// The pages of the main window, built in code from one constant table per page: the page
// with its grid and the central data module's data source and dataset, the inner pages of
// SQL bodies per database kind, and the edit controls of each page (component name,
// library control class, data field, caption). Component names never change: translation
// files key their records by them.

#include <QString>

#include <span>

class QWidget;
class TComponentCore;
class TZBXPageControl;

struct TParvixPageDef
{
    const char *Name;
    const char16_t *Caption;
    const char *GridName;
    // Components of the central data module.
    const char *DataSource;
    const char *DataSet;
};

// The database kinds whose SQL bodies the dictionary keeps, as the settings section
// "DBSupport" names them.
enum class TParvixDatabaseKind { Firebird, MSSQL, Oracle, DB2 };

// An inner page of SQL bodies or of module texts: the page control it sits in (on the
// page of the table above), the page and the memo with its data field.
struct TParvixBodyPageDef
{
    const char *OwnerPage;
    const char *PageControl;
    const char *Name;
    const char16_t *Caption;
    const char *MemoName;
    const char *Field;
    // Shown only while the settings support the kind; the module texts always show.
    bool PerDatabase;
    TParvixDatabaseKind Kind;
};

// The pages of the main page control, in tab order.
std::span<const TParvixPageDef> ParvixPageTable();
std::span<const TParvixBodyPageDef> ParvixBodyPageTable();
const TParvixPageDef *FindParvixPage(const QString &name);

// Builds every page on the page control: the page, its grid in the upper half, the edit
// area below and the inner pages. Every component is owned by the owner.
void BuildParvixPages(TComponentCore *owner, TZBXPageControl *pcMain);

// Shows or hides the page's tab (a hidden page cannot be made active).
void SetTabVisible(QWidget *page, bool visible);
bool TabVisible(QWidget *page);
