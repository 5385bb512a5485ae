#pragma once

// The fixed description of each application framework class: its class texts, help
// context and id length, and one row per attribute (the object id, Description and
// UpdateTimeStamp first, then the class's own attributes in their order) with the kind,
// display position and size, required and hidden flags and the three captions. One
// generic implementation over these rows makes the attribute objects, sets their display
// settings, checks the values and answers the caption and help look-ups of every class.
// The texts are the applications' own and do not follow the interface language.

#include <cstddef>
#include <span>

class QString;

enum class TFrameworkAttributeKind
{
    Id,        // the object id: captions only
    Inherited, // Description and UpdateTimeStamp: made by the base class
    String,
    Memo,
    Integer,
    Boolean,
    DateTime,
    Blob,
    Reference,
    References,
    Parts,
};

struct TFrameworkAttribute
{
    const char *Name;
    TFrameworkAttributeKind Kind;
    int Position;     // 0 for the id
    int DisplaySize;  // 0: not set
    bool Required;
    bool Hidden;
    const char *Label;
    const char *EditCaption; // nullptr: the label
    const char *ColumnTitle; // nullptr: the edit caption
};

struct TFrameworkClass
{
    const char *ClassName;
    const char *Description;
    int HelpContext;
    int IdSize;
    std::span<const TFrameworkAttribute> Attributes;
};

namespace FrameworkTables {

extern const TFrameworkClass Function;
extern const TFrameworkClass MenuItem;
extern const TFrameworkClass Profile;
extern const TFrameworkClass User;
extern const TFrameworkClass Language;
extern const TFrameworkClass AccessRole;
extern const TFrameworkClass AccessPrivilege;
extern const TFrameworkClass FuncFilter;
extern const TFrameworkClass FuncRole;
extern const TFrameworkClass FuncDetails;

} // namespace FrameworkTables

// ---- The generic implementation

// The row of that name, ASCII case ignored, in row order; nullptr when none.
const TFrameworkAttribute *FindFrameworkAttribute(const TFrameworkClass &info, const QString &name);
QString FrameworkLabel(const TFrameworkAttribute &row);
QString FrameworkEditCaption(const TFrameworkAttribute &row);
QString FrameworkColumnTitle(const TFrameworkAttribute &row);
// The class's base for the empty name, base + 1 for the id, base + position + 1 for the
// others; -1 for a name the class does not know.
int FrameworkHelpContext(const TFrameworkClass &info, const QString &propertyName);
// Whether the row has an attribute object of the class's own.
bool IsOwnFrameworkAttribute(const TFrameworkAttribute &row);
bool IsFrameworkList(const TFrameworkAttribute &row);
// The class's list attributes, in row order.
int FrameworkContainerCount(const TFrameworkClass &info);
const TFrameworkAttribute *FrameworkContainerRow(const TFrameworkClass &info, int index);
