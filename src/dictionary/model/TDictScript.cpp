/*
 * Implements the setters and life cycle of a dictionary script whose name can follow from its type
 * and its object. SetScriptType and SetScriptObject both end in RebuildName, which goes through
 * SetScLgName, so a built name passes the same identifier and uniqueness checks as a typed one and
 * also becomes the id. BeforeStore and BeforeDispose report the script to its module through
 * ModuleName.
 */
#include "TDictScript.h"

#include "DictModules.h"
#include "PvxGlobalMessages.h"
#include "TDictTable.h"

#include "Format.h"
#include "SysUtils.h"


#include "DictNames.h"

// The id is the name as received.
void TDictScript::SetScLgName(const QString &value)
{
    if (value == ScLgName())
        return;
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _ScLgName->SetValue(DictStorageName(value));
    SetId(value);
}

// Equal to the module's id, which is its name in upper case.
void TDictScript::SetModuleName(const QString &value)
{
    _ModuleName->SetValue(AnsiUpperCase(value));
}

// ---------------------------------------------------------------------------------------
// Type, object and automatic name

bool TDictScript::ScriptTypeNeedsObject()
{
    // A script without a type needs no object.
    TDictScriptType *type = ScriptType();
    return type && (type->Id() == QLatin1String("BCT") || type->Id() == QLatin1String("ACT"));
}

void TDictScript::SetScriptType(TDictScriptType *value)
{
    if (value == ScriptType())
        return;
    _ScriptType->SetValue(value);
    // Emptying the object makes RebuildName do nothing, so the script keeps the name it had under
    // the former type.
    if (!ScriptTypeNeedsObject())
        SetScriptObject(QString());
    RebuildName();
}

void TDictScript::SetScriptObject(const QString &value)
{
    // An object must be the physical name of a stored table; an empty value skips the look-up and
    // clears it.
    if (!value.isEmpty() && !FindDictTableByPhName(Connector(), value))
        throw EVorantError(Format(PvxGlobal::ERR_TABELLA_LOOKUP_REL_NON_ESISTE(), {value, ScLgName()}));
    _ScriptObject->SetValue(value);
    RebuildName();
}

void TDictScript::RebuildName()
{
    // Type "BCT" with object "Customers" gives "BCT_CUSTOMERS".
    if (ScriptType() && !ScriptObject().isEmpty())
        SetScLgName(AnsiUpperCase(ScriptType()->Id() + QLatin1Char('_') + ScriptObject()));
}

QString TDictScript::GetCaption() const
{
    return ScLgName() + QLatin1Char('|') + GetDescription();
}

void TDictScript::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictScript::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_ScLgName);
    MakeAttribute(_Id_Help);
    MakeAttribute(_ScMsSql);
    MakeAttribute(_ScOracle);
    MakeAttribute(_ScDb2);
    MakeAttribute(_ScIB);
    MakeAttribute(_ScriptType);
    MakeAttribute(_ScriptObject);
    MakeAttribute(_ModuleName);
}

void TDictScript::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _ScLgName->SetRequired(true);
}

void TDictScript::AfterCreate()
{
    TZBVorantObject::AfterCreate();
    // A help id that is already set is kept; otherwise a highest id of 120 gives 130.
    if (Id_Help() == 0)
        SetId_Help(MaxScriptHelpId(Connector()) + 10);
}

void TDictScript::BeforeDispose()
{
    TZBVorantObject::BeforeDispose();
    DictModuleMemberDisposed(this, ModuleName());
}

void TDictScript::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
    DictModuleMemberStored(this, ModuleName());
}
