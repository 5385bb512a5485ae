#include "TDictTable.h"

#include "DictModules.h"

#include "DictNames.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"

#include "SysUtils.h"
#include "VorantRef.h"
#include "ZBMultiLanguage.h"

namespace {

template <typename T>
T *PartAt(TZBVorantParts *parts, int index)
{
    return qobject_cast<T *>(parts->Items(index));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Writers

void TDictTable::SetTabLgName(const QString &value)
{
    const QString name = Trim(value);
    if (name == TabLgName())
        return;
    try {
        ValidateClassName(name);
    } catch (const Exception &error) {
        RaiseDictionaryError(error.Message());
    }
    CheckUniqueDictionaryName(Connector(), name, this);
    // Checked before anything is stored, so that a refused name leaves the table as it was.
    const bool takesRoot = !name.isEmpty() && PvxGlobals().VorantObjectSupport && ParentClassName().isEmpty()
                           && QString::compare(name, DictVorantRootClass(), Qt::CaseInsensitive) != 0;
    if (takesRoot && !VorantRetrieve<TDictTable>(DictVorantRootClass(), false, false, Connector()))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {DictVorantRootClass()});
    const QString physical = PvxGlobals().STORAGEWITHUNDERSCORES ? CamelCaseToUpperUnderscore(name.mid(1)) : name.mid(1);
    if (!name.isEmpty() && TabPhName().isEmpty())
        CheckDictIdentifier(DictStorageName(physical), true);

    _TabLgName->SetValue(name);
    if (!name.isEmpty()) {
        if (TabPhName().isEmpty())
            SetTabPhName(physical);
        if (GetDescription().isEmpty())
            SetDescription(name.mid(1));
        if (takesRoot)
            SetParentClassName(DictVorantRootClass());
    }
    SetId(name);
}

void TDictTable::SetTabPhName(const QString &value)
{
    // A schema may qualify the name; it is written unquoted into the database's statements.
    CheckDictIdentifier(value, true);
    _TabPhName->SetValue(DictStorageName(value));
}

// At most one of the kind flags is set; a table that stops being read-only loses its
// predefined records.
void TDictTable::SetTabCache(bool value)
{
    _TabCache->SetValue(value);
    if (value) {
        SetTabInMem(false);
        SetTabReadonly(false);
    }
}

void TDictTable::SetTabInMem(bool value)
{
    _TabInMem->SetValue(value);
    if (value) {
        SetTabCache(false);
        SetTabReadonly(false);
    }
}

void TDictTable::SetTabReadonly(bool value)
{
    _TabReadonly->SetValue(value);
    if (value) {
        SetTabCache(false);
        SetTabInMem(false);
    } else {
        SetTimRecords(QString());
    }
}

int TDictTable::TableKind() const
{
    if (TabCache() && !TabInMem())
        return 1;
    if (TabInMem() && !TabCache())
        return 2;
    return 0;
}

void TDictTable::SetParentClassName(const QString &value)
{
    if (!value.isEmpty() && QString::compare(value, QStringLiteral("TVorantObject"), Qt::CaseInsensitive) != 0
        && !VorantRetrieve<TDictTable>(value, false, false, Connector()))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {value});
    _ParentClassName->SetValue(value);
}

// Equal to the module's id, which is its name in upper case.
void TDictTable::SetModuleName(const QString &value)
{
    _ModuleName->SetValue(AnsiUpperCase(value));
}

// ---------------------------------------------------------------------------------------
// Parts

TDictField *TDictTable::GetDictFields(int index)
{
    return PartAt<TDictField>(_DictFields, index);
}

void TDictTable::SetDictFields(int index, TDictField *value)
{
    _DictFields->SetItems(index, value);
}

TDictIndex *TDictTable::GetDictIndexes(int index)
{
    return PartAt<TDictIndex>(_DictIndexes, index);
}

void TDictTable::SetDictIndexes(int index, TDictIndex *value)
{
    _DictIndexes->SetItems(index, value);
}

TDictLayout *TDictTable::GetDictLayouts(int index)
{
    return PartAt<TDictLayout>(_DictLayouts, index);
}

void TDictTable::SetDictLayouts(int index, TDictLayout *value)
{
    _DictLayouts->SetItems(index, value);
}

TDictRelation *TDictTable::GetDictRelations(int index)
{
    return PartAt<TDictRelation>(_DictRelations, index);
}

void TDictTable::SetDictRelations(int index, TDictRelation *value)
{
    _DictRelations->SetItems(index, value);
}

TDictTrigger *TDictTable::GetDictTriggers(int index)
{
    return PartAt<TDictTrigger>(_DictTriggers, index);
}

void TDictTable::SetDictTriggers(int index, TDictTrigger *value)
{
    _DictTriggers->SetItems(index, value);
}

int TDictTable::AddDictField(TDictField *field)
{
    return _DictFields->Add(field);
}

void TDictTable::InsertDictField(int index, TDictField *field)
{
    _DictFields->Insert(index, field);
}

int TDictTable::IndexOfDictField(TDictField *field)
{
    return _DictFields->IndexOf(field);
}

// ---------------------------------------------------------------------------------------
// Texts and checks

QString TDictTable::TranslatedDescription() const
{
    return IsCurrentLanguageItalian() ? GetDescription() : Description2();
}

QString TDictTable::GetDescription() const
{
    return TZBVorantObject::GetDescription();
}

QString TDictTable::GetCaption() const
{
    return TabLgName() + QLatin1Char('|') + GetDescription();
}

void TDictTable::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TDictTable::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_Description2);
    MakeAttribute(_TabLgName);
    MakeAttribute(_TabPhName);
    MakeAttribute(_ParentClassName);
    MakeAttribute(_Id_help);
    MakeAttribute(_ModuleName);
    MakeAttribute(_TabCache);
    MakeAttribute(_TabInMem);
    MakeAttribute(_TimRecords);
    MakeAttribute(_Note);
    MakeAttribute(_DictFields);
    MakeAttribute(_DictIndexes);
    MakeAttribute(_DictRelations);
    MakeAttribute(_DictTriggers);
    MakeAttribute(_DictLayouts);
}

void TDictTable::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _TabLgName->SetRequired(true);
    _TabPhName->SetRequired(true);
}

void TDictTable::AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                    TVorantObject *object)
{
    TZBVorantObject::AfterContentChange(container, changeType, index, object);
    auto *field = qobject_cast<TDictField *>(object);
    if (container == _DictFields && changeType == ctAdd && field)
        field->FldNumFld();
}

void TDictTable::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
    // Last, once the table is complete.
    DictModuleMemberStored(this, ModuleName());
}

void TDictTable::AfterStore()
{
    TZBVorantObject::AfterStore();
}

void TDictTable::BeforeDispose()
{
    TZBVorantObject::BeforeDispose();
    DictModuleMemberDisposed(this, ModuleName());
}
