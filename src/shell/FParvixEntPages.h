#pragma once

// The pages of the main window, built in code from one constant table per page: the page
// with its grid and the central data module's data source and dataset, the inner pages of
// SQL bodies per database kind, and the edit controls of each page (component name,
// library control class, data field, caption). Component names never change: translation
// files key their records by them.

#include "Controls.h"

#include <QString>

#include <span>

class QWidget;
class TfmParvixEnt;
class TZBXPageControl;

// The library control an entry of a page makes.
enum class TParvixControlKind {
    Edit,         // TZBXDBEdit
    Memo,         // TZBXDBMemo
    CheckBox,     // TZBXDBCheckBox, "T" ticked and "F" not
    RadioGroup,   // TZBXDBRadioGroup: Items and Values separated by "|"
    Lookup,       // TZBXDBLookupComboBox over ListSource, key "Self", list "Description"
    ComboBox,     // TZBXDBComboBox
    CurrencyEdit, // TZBXDBCurrencyEdit
    ButtonEdit,   // TZBXDBButtonEdit
    Image,        // TImage: a language picture
    ListBox,      // TZBXListBox: a field list shown by the window
    Button,       // TZBXButton running the action named in Items
    Explorer,     // TZBVorantExplorer: a read-only tree beside the edits, titled by Caption
};

enum TParvixControlFlag : unsigned {
    pcfNone = 0,
    pcfDisabled = 1,
    pcfHidden = 2,
    // Upper-case while the setting STORAGEUPPERCASE is on.
    pcfStorageCase = 4,
    pcfUpperCase = 8,
    // A typed blank is swallowed.
    pcfNameKeys = 16,
    // On the page's second-language panel.
    pcfSecondLanguage = 32,
    // The fixed-pitch font of SQL and layout texts.
    pcfFixedFont = 64,
};

struct TParvixControlDef
{
    const char *Name;
    TParvixControlKind Kind;
    const char *Field;
    const char16_t *Caption;
    unsigned Flags;
    const char16_t *Items;
    const char *Values;
    const char *ListSource;
};

struct TParvixPageDef
{
    const char *Name;
    const char16_t *Caption;
    const char *GridName;
    // Components of the central data module.
    const char *DataSource;
    const char *DataSet;
    std::span<const TParvixControlDef> Controls;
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

// The owner's component of that name as the class asked for; nullptr when there is none or
// it is of another class.
template <typename T>
T *NamedComponent(const TComponentCore *owner, const QString &name)
{
    TComponentCore *component = owner->FindComponent(name);
    return component ? qobject_cast<T *>(component->ComponentObject()) : nullptr;
}

// The owner's control of that name; nullptr when there is none.
inline TControl *NamedControl(const TComponentCore *owner, const QString &name)
{
    TComponentCore *component = owner->FindComponent(name);
    return component ? TControl::ControlOf(component->ComponentObject()) : nullptr;
}

// The main window's component of that name, through the names it remembers.
TComponentCore *WindowComponent(const TfmParvixEnt *window, const QString &name);

// The same for the main window.
template <typename T>
T *NamedComponent(const TfmParvixEnt *window, const QString &name)
{
    TComponentCore *component = WindowComponent(window, name);
    return component ? qobject_cast<T *>(component->ComponentObject()) : nullptr;
}

inline TControl *NamedControl(const TfmParvixEnt *window, const QString &name)
{
    TComponentCore *component = WindowComponent(window, name);
    return component ? TControl::ControlOf(component->ComponentObject()) : nullptr;
}

// The entry of that name in a table of definitions with a Name member; nullptr when none.
template <typename Def>
const Def *FindDefinition(std::span<const Def> definitions, const QString &name)
{
    for (const Def &definition : definitions) {
        if (name == QLatin1String(definition.Name))
            return &definition;
    }
    return nullptr;
}

// The pages of the main page control, in tab order.
std::span<const TParvixPageDef> ParvixPageTable();
std::span<const TParvixBodyPageDef> ParvixBodyPageTable();
const TParvixPageDef *FindParvixPage(const QString &name);

// Builds every page on the page control: the page, its grid in the upper half, the edit
// area below and the inner pages. Every component is owned by the owner.
void BuildParvixPages(TComponentCore *owner, TZBXPageControl *pcMain);

// The entry of the control of that name on any page; nullptr when none.
const TParvixControlDef *FindParvixControl(const QString &name);
// The controls that the setting STORAGEUPPERCASE turns to upper case (the name edits of
// physical names), and those that are always upper case, follow the setting.
void ApplyStorageCase(TComponentCore *owner, bool storageUpperCase);

// Shows or hides the page's tab (a hidden page cannot be made active).
void SetTabVisible(QWidget *page, bool visible);
bool TabVisible(QWidget *page);
