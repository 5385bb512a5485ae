// The attribute tables of the ten framework classes.

#include "MFrameworkTables.h"

#include "SysUtils.h"

#include <QString>

#include <array>

namespace {

using K = TFrameworkAttributeKind;

// The values of a row are, in order: name, kind, position, display size, required, hidden, label,
// edit caption and column title. A null edit caption or column title means that the caption
// functions below fall back to another text.
constexpr TFrameworkAttribute IdRow(const char *label, const char *editCaption = nullptr)
{
    return {"Id", K::Id, 0, 0, true, false, label, editCaption, nullptr};
}

// Description belongs to the persistence base class, hence the kind Inherited: TFrameworkObject
// makes no attribute object for it and leaves its check to the base. Size, required flag and
// captions still come from this row, so each class can choose its own.
constexpr TFrameworkAttribute DescriptionRow(int displaySize, const char *label, const char *editCaption = nullptr)
{
    return {"Description", K::Inherited, 1, displaySize, true, false, label, editCaption, nullptr};
}

// Optional and hidden, and placed at position 2 in each table, so the rows a class adds itself
// begin at position 3.
constexpr TFrameworkAttribute UpdateTimeStampRow{"UpdateTimeStamp", K::Inherited, 2, 19, false, true,
                                                 "Update TimeStamp", nullptr, nullptr};

// A part needs no id.
constexpr TFrameworkAttribute PartIdRow{"Id", K::Id, 0, 0, false, false, "Id", nullptr, nullptr};

// A row's name must match a "_" field in the class, or no attribute object is made for it, and its
// kind must match the class of that field. Positions are written out by hand and feed the help
// contexts, so inserting a row in the middle shifts the help context of those renumbered after it.
// The order of the three Parts rows also fixes their container indexes: FilterPages 0, Roles 1,
// DetailPages 2.
constexpr std::array FunctionRows{
    IdRow("Function Id"),
    DescriptionRow(100, "Function description", "Description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"ExtendedDescription", K::Memo, 3, 200, false, false, "Extended description", nullptr, nullptr},
    TFrameworkAttribute{"FormClass", K::String, 4, 50, false, false, "Management form", nullptr, nullptr},
    TFrameworkAttribute{"EditFormClass", K::String, 5, 50, false, false, "Alternative form, for insert/edit",
                        "Edit form class", nullptr},
    TFrameworkAttribute{"InsertFormClass", K::String, 6, 50, false, false, "Alternative form, for insert",
                        "Insert form class", nullptr},
    TFrameworkAttribute{"VOClassName", K::String, 7, 50, false, false, "VorantObject class to manage",
                        "VorantObject class", nullptr},
    TFrameworkAttribute{"FirstAction", K::String, 8, 40, false, false, "Name of the first action after showing the form",
                        "First action", nullptr},
    TFrameworkAttribute{"CustomParameters", K::Memo, 9, 100, false, false, "Optional parameters", nullptr, nullptr},
    TFrameworkAttribute{"Flag_Menu", K::Boolean, 10, 5, true, false, "Visible in tree view", nullptr, nullptr},
    TFrameworkAttribute{"ImageIndex", K::Integer, 11, 10, true, false, "Image index", nullptr, nullptr},
    TFrameworkAttribute{"WhereCond", K::Memo, 12, 100, false, false, "Global filter", nullptr, nullptr},
    TFrameworkAttribute{"WhereCondDesc", K::String, 13, 50, false, false, "Global filter description", nullptr, nullptr},
    TFrameworkAttribute{"OrderBy", K::String, 14, 100, false, false, "Order by", nullptr, nullptr},
    TFrameworkAttribute{"RefreshFields", K::Memo, 15, 40, false, false, "Fields for the autorefresh of the map",
                        "Auto refresh fields", nullptr},
    TFrameworkAttribute{"PermanentWhereCond", K::Boolean, 16, 5, false, false, "Global permanent filter",
                        "Permament filter", "Permanent filter"},
    TFrameworkAttribute{"ConfigMode", K::Boolean, 17, 5, false, false, "Config mode (XML)", nullptr, nullptr},
    TFrameworkAttribute{"ModalForm", K::Boolean, 18, 5, false, false, "Modal form", nullptr, nullptr},
    TFrameworkAttribute{"ModalEdit", K::Boolean, 19, 5, false, false, "Modal form, for insert/edit", "Modal edit form",
                        nullptr},
    TFrameworkAttribute{"ModalInsert", K::Boolean, 20, 5, false, false, "Modal form for insert", "Modal insert form",
                        nullptr},
    TFrameworkAttribute{"ActiveFilterPage", K::Integer, 21, 3, false, false, "Active filter page", nullptr, nullptr},
    TFrameworkAttribute{"ActiveRole", K::Integer, 22, 3, false, false, "Active role", nullptr, nullptr},
    TFrameworkAttribute{"ReferenceStopLevel", K::Integer, 23, 3, false, false, "Reference stop level for exposer",
                        "Reference stop level", nullptr},
    TFrameworkAttribute{"AllDetailFields", K::Boolean, 24, 5, false, false, "Show all reference fields", nullptr, nullptr},
    TFrameworkAttribute{"LargeTable", K::Boolean, 25, 5, false, false, "Large table management (many data)",
                        "Large table management", nullptr},
    TFrameworkAttribute{"FilterPages", K::Parts, 26, 0, false, false, "Page filters", nullptr, nullptr},
    TFrameworkAttribute{"Roles", K::Parts, 27, 0, false, false, "Roles", nullptr, nullptr},
    TFrameworkAttribute{"HelpContext", K::Integer, 28, 10, false, false, "Help page", nullptr, nullptr},
    TFrameworkAttribute{"RequestedLoadMode", K::String, 29, 15, false, false, "Requested Load Mode for main selector",
                        "Requested Load Mode", nullptr},
    TFrameworkAttribute{"DetailPages", K::Parts, 30, 0, false, false, "Detail Pages", nullptr, nullptr},
    TFrameworkAttribute{"ActiveDetailPage", K::Integer, 31, 3, false, false, "Active Detail Page", nullptr, nullptr},
};

// SubItems is the only list here and so is container 0, although its position is 8. The reference
// to the user is hidden, while the one to the function is shown.
constexpr std::array MenuItemRows{
    IdRow("ID", "Codice"),
    DescriptionRow(100, "Menu item description", "Menu item"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"RootIndex", K::Integer, 3, 10, false, false, "Root index", nullptr, nullptr},
    TFrameworkAttribute{"Hint", K::String, 4, 200, false, false, "Hint", nullptr, nullptr},
    TFrameworkAttribute{"ShortCut", K::String, 5, 20, false, false, "Keyboard Shortcut", nullptr, nullptr},
    TFrameworkAttribute{"User", K::Reference, 6, 0, false, true, "User", nullptr, nullptr},
    TFrameworkAttribute{"ID_Function", K::Reference, 7, 0, false, false, "Function to execute", nullptr, nullptr},
    TFrameworkAttribute{"SubItems", K::References, 8, 0, false, false, "Menu Sub items", nullptr, nullptr},
    TFrameworkAttribute{"Favorites", K::Boolean, 9, 5, true, false, "Favourite Item", "Favourite", nullptr},
    TFrameworkAttribute{"TreeHide", K::Boolean, 10, 5, false, false, "Hidden in then treeview of menu windows",
                        "Hidden in treeview", nullptr},
    TFrameworkAttribute{"Parameters", K::Boolean, 11, 5, false, false, "Parameters", nullptr, nullptr},
};

// AccessRoles is of kind References, not Parts as the lists of a function are, so
// BeforeCreateAttributes builds a TZBVorantReferences for it, the type of its field in TProfile.
constexpr std::array ProfileRows{
    IdRow("Id profile", "Id"),
    DescriptionRow(100, "Profile description", "Description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"ExtendedDescription", K::Memo, 3, 50, false, false, "Extended description", nullptr, nullptr},
    TFrameworkAttribute{"AccessRoles", K::References, 4, 0, false, false, "Access Roles", nullptr, nullptr},
};

// Of the rows the class adds, Profile is the only required one. There is no list row, so the
// container count is 0 and GetDetailContainer passes each index on to the base class.
constexpr std::array UserRows{
    IdRow("User Id"),
    DescriptionRow(40, "Last Name and First Name"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"Password", K::String, 3, 40, false, false, "Password", nullptr, nullptr},
    TFrameworkAttribute{"Profile", K::Reference, 4, 0, true, false, "User profile", "Profile", nullptr},
    TFrameworkAttribute{"Language", K::Reference, 5, 0, false, false, "Language", nullptr, nullptr},
    TFrameworkAttribute{"Administrator", K::Boolean, 6, 5, false, false, "Administrator", nullptr, nullptr},
    TFrameworkAttribute{"System", K::Boolean, 7, 5, false, true, "System management", nullptr, nullptr},
    TFrameworkAttribute{"LastName", K::String, 8, 40, false, false, "Last Name", nullptr, nullptr},
    TFrameworkAttribute{"FirstName", K::String, 9, 40, false, false, "First Name", nullptr, nullptr},
    TFrameworkAttribute{"Email", K::String, 10, 50, false, false, "E-mail", nullptr, nullptr},
    TFrameworkAttribute{"PhoneNumber", K::String, 11, 15, false, false, "Phone number", nullptr, nullptr},
    TFrameworkAttribute{"AccessDenied", K::Boolean, 12, 5, false, false, "Access denied", nullptr, nullptr},
    TFrameworkAttribute{"MustChangePassword", K::Boolean, 13, 5, false, false, "Password expired", nullptr, nullptr},
    TFrameworkAttribute{"PrivacyConfirm", K::Boolean, 14, 5, false, false, "Privacy confirm", nullptr, nullptr},
    TFrameworkAttribute{"CreationDate", K::DateTime, 15, 19, false, false, "Creation date/time", nullptr, nullptr},
    TFrameworkAttribute{"IPAddress", K::String, 16, 50, false, false, "IP Address", nullptr, nullptr},
    TFrameworkAttribute{"Photo", K::Blob, 17, 100, false, false, "Foto del profilo", nullptr, nullptr},
    TFrameworkAttribute{"FiscalId", K::String, 18, 50, false, false, "Fiscal Id", nullptr, nullptr},
};

// The smallest of the tables without a list: one row of its own after the three common ones.
constexpr std::array LanguageRows{
    IdRow("Language Id", "Id"),
    DescriptionRow(20, "Language description", "Description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"SeqNumber", K::Integer, 3, 10, false, false, "Seq Number", nullptr, nullptr},
};

// The name AccessPrivileges is repeated as a string in TAccessPrivilege::GetReferenceToMaster, so
// a change here has to be made there as well.
constexpr std::array AccessRoleRows{
    IdRow("Id"),
    DescriptionRow(100, "Description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"AccessPrivileges", K::References, 3, 0, false, false, "Access Privileges", nullptr, nullptr},
};

// AccessRole is both required and hidden: a user does not see it, and TAccessRole fills it when
// the privilege is added to its list. GrantModes and AccessDenied set only a column title, so a
// grid shows the short text while the edit caption falls back to the label.
constexpr std::array AccessPrivilegeRows{
    IdRow("Id"),
    DescriptionRow(100, "Description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"ResourceURI", K::String, 3, 200, true, false, "Resource URI", nullptr, nullptr},
    TFrameworkAttribute{"GrantModes", K::String, 4, 20, true, false, "Grant Modes", nullptr, "Modes"},
    TFrameworkAttribute{"AccessDenied", K::Boolean, 5, 5, false, false, "Access Denied", nullptr, "Denied"},
    TFrameworkAttribute{"AccessRole", K::Reference, 6, 0, true, true, "Access Role", nullptr, nullptr},
};

// Description names the page and FilterDescription the filter, which moves FilterExpression to
// position 4; in the role table the same attribute is at 3.
constexpr std::array FuncFilterRows{
    PartIdRow,
    DescriptionRow(40, "Page description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"FilterDescription", K::String, 3, 40, false, false, "Filter description", nullptr, nullptr},
    TFrameworkAttribute{"FilterExpression", K::String, 4, 2048, false, false, "Filter expression", nullptr, nullptr},
    TFrameworkAttribute{"ImageIndex", K::Integer, 5, 3, false, false, "Image index", nullptr, nullptr},
};

// Positions count per class, so equal names can have different help contexts: ImageIndex gives
// 120000 + 4 + 1 = 120005 here and 110000 + 5 + 1 = 110006 in the filter table.
constexpr std::array FuncRoleRows{
    PartIdRow,
    DescriptionRow(40, "Role description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"FilterExpression", K::String, 3, 2048, false, false, "Filter expression", nullptr, nullptr},
    TFrameworkAttribute{"ImageIndex", K::Integer, 4, 3, false, false, "Image index", nullptr, nullptr},
};

// Containers is a plain String row despite its name, so it does not add to the container count of
// the class.
constexpr std::array FuncDetailsRows{
    PartIdRow,
    DescriptionRow(40, "Page description"),
    UpdateTimeStampRow,
    TFrameworkAttribute{"Containers", K::String, 3, 2048, false, false, "Containers to include", nullptr, nullptr},
    TFrameworkAttribute{"ImageIndex", K::Integer, 4, 3, false, false, "Image index", nullptr, nullptr},
};

} // namespace

namespace FrameworkTables {

// The values are the class name, its description, the base of its help contexts, the id size and
// the rows. The bases lie at least 10000 apart, and the largest offset in use is 32, for
// ActiveDetailPage, so the ranges of two classes do not meet.
const TFrameworkClass Function{"TFunction", "Functions of the application", 10000, 32, FunctionRows};
const TFrameworkClass MenuItem{"TMenuItem", "Menu items", 30000, 32, MenuItemRows};
const TFrameworkClass Profile{"TProfile", "Users profiles for Access Controls", 40000, 32, ProfileRows};
const TFrameworkClass User{"TUser", "Users list", 70000, 32, UserRows};
// The id size is given per class and is what the class-level GetIDSize answers: 2 for a language,
// against 32 for a function or a user.
const TFrameworkClass Language{"TLanguage", "Users Language", 130000, 2, LanguageRows};
const TFrameworkClass AccessRole{"TAccessRole", "Roles for Access Control", 140000, 32, AccessRoleRows};
const TFrameworkClass AccessPrivilege{"TAccessPrivilege", "Access Privileges", 150000, 0, AccessPrivilegeRows};
const TFrameworkClass FuncFilter{"TFuncFilter", "Filters options for function", 110000, 32, FuncFilterRows};
const TFrameworkClass FuncRole{"TFuncRole", "Groups for function", 120000, 32, FuncRoleRows};
const TFrameworkClass FuncDetails{"TFuncDetails", "Details of function", 160000, 32, FuncDetailsRows};

} // namespace FrameworkTables

// ---------------------------------------------------------------------------------------
// Look-ups over the rows

const TFrameworkAttribute *FindFrameworkAttribute(const TFrameworkClass &info, const QString &name)
{
    // The first row whose name matches without regard to case wins, so "resourceuri" finds
    // ResourceURI. An unknown name, or an empty one, gives nullptr, and the callers then turn to
    // the parent class or to their own default.
    for (const TFrameworkAttribute &row : info.Attributes) {
        if (SameText(name, QLatin1String(row.Name)))
            return &row;
    }
    return nullptr;
}

QString FrameworkLabel(const TFrameworkAttribute &row)
{
    // The label is the end of the fallback chain, so a row has to carry one; the other two
    // captions may be null.
    return QString::fromUtf8(row.Label);
}

QString FrameworkEditCaption(const TFrameworkAttribute &row)
{
    // Favorites of a menu item has the edit caption "Favourite" beside the label "Favourite Item",
    // while Hint has none and shows its label.
    return row.EditCaption ? QString::fromUtf8(row.EditCaption) : FrameworkLabel(row);
}

QString FrameworkColumnTitle(const TFrameworkAttribute &row)
{
    // Falls back to the edit caption before the label: the column of Favorites reads "Favourite",
    // not "Favourite Item". With neither of the two set, the label is used.
    return row.ColumnTitle ? QString::fromUtf8(row.ColumnTitle) : FrameworkEditCaption(row);
}

int FrameworkHelpContext(const TFrameworkClass &info, const QString &propertyName)
{
    // An empty name asks for the help page of the class itself.
    if (propertyName.isEmpty())
        return info.HelpContext;
    const TFrameworkAttribute *row = FindFrameworkAttribute(info, propertyName);
    // The added 1 keeps the attribute at position 0 apart from the class's own context. For TUser
    // the class is 70000, Id is 70001 and Profile, at position 4, is 70005. The -1 tells the
    // caller that the name is unknown here.
    return row ? info.HelpContext + row->Position + 1 : -1;
}

bool IsOwnFrameworkAttribute(const TFrameworkAttribute &row)
{
    // Decides which rows TFrameworkObject creates, checks and looks up itself; Id and Inherited
    // rows are left to the persistence base class.
    return row.Kind != TFrameworkAttributeKind::Id && row.Kind != TFrameworkAttributeKind::Inherited;
}

bool IsFrameworkList(const TFrameworkAttribute &row)
{
    // A single Reference is not a list. A new list kind must be added here, or neither the
    // container count nor the container index would take it into account.
    return row.Kind == TFrameworkAttributeKind::References || row.Kind == TFrameworkAttributeKind::Parts;
}

int FrameworkContainerCount(const TFrameworkClass &info)
{
    int count = 0;
    // Uses the same test as FrameworkContainerRow, so count and numbering agree: 3 for TFunction,
    // 1 for TMenuItem, 0 for TUser.
    for (const TFrameworkAttribute &row : info.Attributes)
        count += IsFrameworkList(row) ? 1 : 0;
    return count;
}

// Finds the list row with the given number, counting from 0 and passing over the rows that are not
// lists.
const TFrameworkAttribute *FrameworkContainerRow(const TFrameworkClass &info, int index)
{
    for (const TFrameworkAttribute &row : info.Attributes) {
        if (!IsFrameworkList(row))
            continue;
        if (index == 0)
            return &row;
        // The index is a local copy that counts down at each list passed. For TFunction and index
        // 1, FilterPages lowers it to 0 and Roles is returned.
        --index;
    }
    // Reached when the index is at or beyond the number of lists, and also for a negative one,
    // which never counts down to 0.
    return nullptr;
}
