// The choice of a field's control class: an ordered table of rules, the first that
// applies wins.

#include "ZBXLayoutControls.h"

#include "FieldsBlob.h"
#include "FieldsNumeric.h"
#include "FieldsText.h"
#include "ZBDBNumberBox.h"
#include "ZBDbBlob.h"
#include "ZBDbMultiValue.h"
#include "ZBDbReferenceButtons.h"
#include "ZBFields.h"
#include "ZBXButtonEdit.h"
#include "ZBXCurrencyEdit.h"
#include "ZBXDBEdits.h"
#include "ZBXDBMemos.h"
#include "ZBXDbImage.h"

#include <array>

namespace {

// Either source is enough: the owner's declaration makes a reference of a field that
// IsReferenceField alone would not recognise.
bool IsReference(const TZBXEditorChoice &choice)
{
    return choice.DeclaredReference || IsReferenceField(choice.Field);
}

// Reference buttons need the room of a whole row: they take the place of a button edit
// only where the layout gives the field no width of its own.
const QMetaObject *ReferenceClass(const TZBXEditorChoice &choice)
{
    // A field with no layout line counts the same as one whose line has Width 0. With
    // UseReferenceButtons set, Width 0 gives the buttons and Width 20 gives the button edit.
    const bool noLayoutWidth = !choice.LayoutItem || choice.LayoutItem->Width == 0;
    if (choice.UseReferenceButtons && noLayoutWidth)
        return &TZBDbReferenceButtons::staticMetaObject;
    return &TZBXDBButtonEdit::staticMetaObject;
}

// False does not mean the field isn't numeric: the next rule in the table gives the remaining
// TNumericField classes a currency edit. An ftInteger field with only nbFloat set takes that path.
bool WantsNumberBox(const TZBXEditorChoice &choice)
{
    switch (choice.Field->DataType()) {
    case ftSmallint:
        return choice.NumberBoxOptions.testFlag(nbSmallInt);
    case ftInteger:
        return choice.NumberBoxOptions.testFlag(nbInteger);
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return choice.NumberBoxOptions.testFlag(nbCurrency);
    case ftFloat:
        return choice.NumberBoxOptions.testFlag(nbFloat);
    default:
        return false;
    }
}

// The cast accepts descendants of TMemoField too, whatever their DataType.
bool IsMemo(const TField *field)
{
    return qobject_cast<const TMemoField *>(field) != nullptr;
}

// The settings are tested first, so a field without them matches no memo type and is left to the
// later rules.
bool IsLibraryMemoOf(const TField *field, TExtMemoFieldType type)
{
    return ZBMemoSettingsOf(field) && GetExtMemoFieldType(field) == type;
}

// A string field becomes a memo only when its layout line is more than one row high; Height 1, or
// no line at all, leaves it a plain edit.
bool IsMultiRowString(const TZBXEditorChoice &choice)
{
    return qobject_cast<const TStringField *>(choice.Field) && choice.LayoutItem && choice.LayoutItem->Height > 1;
}

bool HasExtType(const TZBXEditorChoice &choice, TExtFieldType type)
{
    return GetExtFieldType(choice.Field) == type;
}

// Both members are plain function pointers, so a rule's lambda can't capture and has to read what
// it needs from the choice. Class receives the choice as well because the reference rule picks
// between two classes.
struct TEditorRule
{
    bool (*Applies)(const TZBXEditorChoice &choice);
    const QMetaObject *(*Class)(const TZBXEditorChoice &choice);
};

template <class Control>
const QMetaObject *ClassOf(const TZBXEditorChoice &)
{
    return &Control::staticMetaObject;
}

// Order matters, as a field can satisfy several rules. References come before the numeric rules,
// so an integer key gets a look-up control instead of a number editor; the number box comes before
// the general numeric rule, and memos before the blob rule that would also take them. The last
// rule accepts every field and must stay last. The array size has to follow the number of rows.
const std::array<TEditorRule, 20> EditorRules = {{
    {[](const TZBXEditorChoice &c) { return c.Field->Lookup(); }, ClassOf<TZBXDBLookupComboBox>},
    {[](const TZBXEditorChoice &c) { return c.Field->DataType() == ftBoolean; }, ClassOf<TZBXDBCheckBox>},
    {IsReference, ReferenceClass},
    {[](const TZBXEditorChoice &c) { return HasExtType(c, xftComboBox); }, ClassOf<TZBXDBComboBox>},
    {[](const TZBXEditorChoice &c) { return HasExtType(c, xftRadioGroup); }, ClassOf<TZBXDBRadioGroup>},
    {[](const TZBXEditorChoice &c) { return HasExtType(c, xftColorBox); }, ClassOf<TZBXDBComboBox>},
    {[](const TZBXEditorChoice &c) { return HasExtType(c, xftImageLink); }, ClassOf<TZBXDbImageLink>},
    {[](const TZBXEditorChoice &c) { return IsColorField(c.Field); }, ClassOf<TZBXDBButtonEdit>},
    {[](const TZBXEditorChoice &c) { return IsMultiValueReferenceField(c.Field); }, ClassOf<TZBDbMultiValue>},
    {WantsNumberBox, ClassOf<TZBDBNumberBox>},
    {[](const TZBXEditorChoice &c) { return qobject_cast<const TNumericField *>(c.Field) != nullptr; },
     ClassOf<TZBXDBCurrencyEdit>},
    {[](const TZBXEditorChoice &c) { return IsDateField(c.Field); }, ClassOf<TZBXDBButtonEdit>},
    {[](const TZBXEditorChoice &c) { return IsFileNameField(c.Field); }, ClassOf<TZBXDBButtonEdit>},
    {[](const TZBXEditorChoice &c) { return IsDirectoryField(c.Field); }, ClassOf<TZBXDBButtonEdit>},
    // HTML shows in the blob panel only where a viewer for it was registered.
    {[](const TZBXEditorChoice &c) {
         // Without a viewer the field falls through: a TMemoField then gets the plain memo, and
         // another blob field reaches the blob rule further down.
         return IsLibraryMemoOf(c.Field, mftHTML) && TZBDbBlob::IsHTMLViewerRegistered();
     },
     ClassOf<TZBDbBlob>},
    {[](const TZBXEditorChoice &c) { return IsLibraryMemoOf(c.Field, mftRichText); }, ClassOf<TZBXDBRichEdit>},
    {[](const TZBXEditorChoice &c) { return IsMemo(c.Field); }, ClassOf<TZBXDBMemo>},
    {IsMultiRowString, ClassOf<TZBXDBMemo>},
    {[](const TZBXEditorChoice &c) { return c.Field->IsBlob(); }, ClassOf<TZBDbBlob>},
    {[](const TZBXEditorChoice &) { return true; }, ClassOf<TZBXDBEdit>},
}};

} // namespace

// The choice's Field must not be null, since the first rule already dereferences it; LayoutItem
// may be.
const QMetaObject *EditorClassForField(const TZBXEditorChoice &choice)
{
    for (const TEditorRule &rule : EditorRules) {
        if (rule.Applies(choice))
            return rule.Class(choice);
    }
    return &TZBXDBEdit::staticMetaObject;
}
