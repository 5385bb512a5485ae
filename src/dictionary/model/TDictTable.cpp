/*
 * Implements a dictionary table: its naming rules, its kind flags, look-ups among its parts and
 * the inheritance of fields and layouts from a parent class. Setting the class name can also fill
 * the physical name, the description and the parent, and it sets the id last. Inheritance is
 * resolved in BeforeStore, which merges the parent's fields, then takes its layouts, and only then
 * reports the table to its module. Look-ups by physical name try the connector's name index first
 * and walk the stored tables when the index cannot settle the answer.
 */
#include "TDictTable.h"

#include "DictModules.h"

#include "DictNameIndex.h"
#include "DictNames.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"

#include "Format.h"
#include "SysUtils.h"
#include "VorantRef.h"
#include "ZBMultiLanguage.h"

namespace {

// Answers null when the part at that index is not a T.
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
    // Trimmed before the comparison, so " TCustomer " is no change for a table already named
    // "TCustomer".
    const QString name = Trim(value);
    if (name == TabLgName())
        return;
    // A class name error is raised again as a dictionary error with the same message.
    try {
        ValidateClassName(name);
    } catch (const Exception &error) {
        RaiseDictionaryError(error.Message());
    }
    CheckUniqueDictionaryName(Connector(), name, this);
    // Checked before anything is stored, so that a refused name leaves the table as it was.
    const bool takesRoot = !name.isEmpty() && PvxGlobals().VorantObjectSupport && ParentClassName().isEmpty()
                           && QString::compare(name, DictVorantRootClass(), Qt::CaseInsensitive) != 0;
    // SetParentClassName would refuse a missing root too, but only after the name had been
    // written. The root class itself is left out above, so it does not become its own parent.
    if (takesRoot && !VorantRetrieve<TDictTable>(DictVorantRootClass(), false, false, Connector()))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {DictVorantRootClass()});
    // The first character is dropped: "TCustomer" gives "Customer", which also goes through
    // CamelCaseToUpperUnderscore when STORAGEWITHUNDERSCORES is set. The limit below is compared
    // with the length in UTF-8 bytes, so an accented letter counts for more than one.
    const QString physical = PvxGlobals().STORAGEWITHUNDERSCORES ? CamelCaseToUpperUnderscore(name.mid(1)) : name.mid(1);
    // A physical name past the limit is not derived: the table waits for one of its own.
    const bool derivesPhysical = !name.isEmpty() && TabPhName().isEmpty()
                                 && DictStorageName(physical).toUtf8().size() <= DictTableNameLimit();
    // SetTabPhName repeats this check, but a refusal there would come after TabLgName had been
    // stored.
    if (derivesPhysical)
        CheckDictIdentifier(DictStorageName(physical), true);

    // Stored before the physical name, because SetTabPhName passes TabLgName to its length check.
    // The values filled in below go only into attributes that are still empty, so renaming a table
    // keeps its physical name, description and parent.
    _TabLgName->SetValue(name);
    if (!name.isEmpty()) {
        if (derivesPhysical)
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
    // Refused whole rather than cut to what the attribute holds.
    CheckDictTableNameLength(TabLgName(), DictStorageName(value));
    // The identifier check sees the value as given; the length check sees the storage form, which
    // is the one kept.
    _TabPhName->SetValue(DictStorageName(value));
}

// At most one of the kind flags is set; a table that stops being read-only loses its
// predefined records.
void TDictTable::SetTabCache(bool value)
{
    // The calls with false do not come back here, since the other flags are cleared only when a
    // value is true. SetTabReadonly(false) also empties TimRecords, so making a table cached drops
    // its predefined records.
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
    // Passing false empties TimRecords even when the flag was already false, so records must be
    // set after the flag, not before.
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
    // Both flags set together give 0, the same as neither; TabReadonly plays no part.
    if (TabCache() && !TabInMem())
        return 1;
    if (TabInMem() && !TabCache())
        return 2;
    return 0;
}

void TDictTable::SetParentClassName(const QString &value)
{
    // An empty parent and "TVorantObject" are accepted without a look-up; another name must belong
    // to a stored table.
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
// Look-ups

QStringList DictColumnList(const QString &columns)
{
    // A blank list gives no parts, but empty parts inside a list are kept: "A; B" gives "A" and
    // "B", while "A;;B" gives "A", "" and "B". FieldsOfColumns then looks for a column with an
    // empty name.
    if (columns.trimmed().isEmpty())
        return {};
    QStringList parts = columns.split(QLatin1Char(';'));
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

TDictField *TDictTable::FindFieldByPhName(const QString &columnName)
{
    // A linear search in field order, so the first match wins if two fields share a column name.
    for (int i = 0; i < DictFieldCount(); ++i) {
        TDictField *field = GetDictFields(i);
        if (QString::compare(field->FldPhName(), columnName, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TDictField *TDictTable::FindFieldByLgName(const QString &attributeName)
{
    for (int i = 0; i < DictFieldCount(); ++i) {
        TDictField *field = GetDictFields(i);
        if (QString::compare(field->FldLgName(), attributeName, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

QList<TDictField *> TDictTable::FieldsOfColumns(const QString &columns, const QString &message,
                                                const QString &partName)
{
    QList<TDictField *> fields;
    // A blank list gives an empty result without an error. The pointers answered are to the
    // table's own fields, so they must not outlive them.
    for (const QString &column : DictColumnList(columns)) {
        TDictField *field = FindFieldByPhName(column);
        if (!field)
            throw EVorantError(Format(message, {column, partName, TabLgName()}));
        fields.append(field);
    }
    return fields;
}

TDictTrigger *FindTriggerByName(TDictTable *table, const QString &triggerName)
{
    // The table must not be null.
    for (int i = 0; i < table->DictTriggerCount(); ++i) {
        TDictTrigger *trigger = table->GetDictTriggers(i);
        if (QString::compare(trigger->TrgName(), triggerName, Qt::CaseInsensitive) == 0)
            return trigger;
    }
    return nullptr;
}

TVorantRef<TDictTable> FindDictTableByPhName(TVorantConnector *connector, const QString &physicalName)
{
    // A true answer from the index is final, even when it leaves the result null; only a false one
    // leads to the walk below.
    TVorantRef<TDictTable> found;
    // The walk settles it when more than one table may have the name: the first it meets.
    if (connector && TDictNameIndex::Of(connector)->FindTableByPhName(physicalName, found))
        return found;
    DictVisitStored(connector, "TDictTable", [&](TVorantObject *object) {
        auto *table = qobject_cast<TDictTable *>(object);
        if (table && QString::compare(table->TabPhName(), physicalName, Qt::CaseInsensitive) == 0)
            found = TVorantRef<TDictTable>(table);
        // Answering false ends the walk at the first match.
        return !found;
    });
    return found;
}

int DictTableCount(TVorantConnector *connector)
{
    // Counted by visiting the stored tables one by one, so the cost grows with the repository; the
    // visitor answers true to go on to the next.
    int count = 0;
    DictVisitStored(connector, "TDictTable", [&](TVorantObject *) {
        ++count;
        return true;
    });
    return count;
}

void TDictTable::FindMasterAttribute(const QString &ownerClassName, const QString &detailClassName,
                                     const QString &containerName, QString &columnName, QString &attributeName)
{
    // Cleared first, so that the early return and a search without a match both leave the two
    // results empty.
    columnName.clear();
    attributeName.clear();
    const auto owner = VorantRetrieve<TDictTable>(ownerClassName, false, false, Connector());
    const auto detail = VorantRetrieve<TDictTable>(detailClassName, false, false, Connector());
    if (!owner || !detail)
        return;
    // A field matches when it names the container and its look-up table is the owner's physical
    // table. The test for an empty FldContainer keeps an empty containerName from matching
    // ordinary fields.
    for (int i = 0; i < detail->DictFieldCount(); ++i) {
        TDictField *field = detail->GetDictFields(i);
        if (!field->FldContainer().isEmpty()
            && QString::compare(field->FldContainer(), containerName, Qt::CaseInsensitive) == 0
            && QString::compare(field->FldLkTable(), owner->TabPhName(), Qt::CaseInsensitive) == 0) {
            columnName = field->FldPhName();
            attributeName = field->FldLgName();
            return;
        }
    }
}

QString TDictTable::FindReferenceAttribute(const QString &className, const QString &columnName,
                                           const QString &referencedClassName)
{
    const auto table = VorantRetrieve<TDictTable>(className, false, false, Connector());
    // A missing class, a missing column and a column that refers to another class all end in the
    // same empty answer.
    TDictField *field = table ? table->FindFieldByPhName(columnName) : nullptr;
    if (field && QString::compare(field->FldLkClass(), referencedClassName, Qt::CaseInsensitive) == 0)
        return field->FldLgName();
    return QString();
}

// ---------------------------------------------------------------------------------------
// Help ids

void TDictTable::AssignHelpIds()
{
    // With Id_help 12 the base is 120000: field number 3 gets 120003, the first index 120900, the
    // first relation 120950 and the first trigger 129900. The ranges stay apart while field
    // numbers are below 900 and there are at most 50 indexes.
    const int base = Id_help() * 10000;
    for (int i = 0; i < DictFieldCount(); ++i) {
        TDictField *field = GetDictFields(i);
        if (base != 0 && field->OwnerTable())
            field->SetId_help(base + field->FldNumFld());
        // Called for the fields even while the base is 0, which is why the early return comes
        // after this loop.
        field->DesKind();
        field->DesType();
    }
    if (base == 0)
        return;
    for (int i = 0; i < DictIndexeCount(); ++i)
        GetDictIndexes(i)->SetId_Help(base + 900 + i);
    for (int i = 0; i < DictRelationCount(); ++i)
        GetDictRelations(i)->SetId_Help(base + 950 + i);
    for (int i = 0; i < DictTriggerCount(); ++i)
        GetDictTriggers(i)->SetId_Help(base + 9900 + i);
}

// ---------------------------------------------------------------------------------------
// Inheritance

void TDictTable::AddBaseField(const QString &columnName, const QString &attributeName, const QString &description,
                              int length, bool inherited)
{
    TVorantRef<TDictField> field = VorantCreate<TDictField>(Connector());
    field->SetFldLgName(attributeName);
    field->SetFldPhName(columnName);
    field->SetFldLen(length);
    field->SetDescription(description);
    field->SetFldRqd(true);
    field->SetFldInherited(inherited);
    // The reference is given up only after the table has taken the field; detached earlier, the
    // field would have no owner if adding it raised an error.
    AddDictField(field.Get());
    field.Detach();
}

void TDictTable::TakeOverParentFields()
{
    // A root class without fields gets its two base fields and is done; one that already has
    // fields keeps them and goes on to the parent step.
    if (QString::compare(TabLgName(), DictVorantRootClass(), Qt::CaseInsensitive) == 0 && DictFieldCount() == 0) {
        AddBaseField(QStringLiteral("ID"), QStringLiteral("Id"), PvxGlobal::STR_CODICE(), 32, true);
        AddBaseField(QStringLiteral("DX"), QStringLiteral("Description"), QStringLiteral("Description"), 200, false);
        return;
    }
    if (ParentClassName().isEmpty())
        return;
    const auto parent = VorantRetrieve<TDictTable>(ParentClassName(), false, false, Connector());
    if (!parent)
        return;
    for (int i = 0; i < parent->DictFieldCount(); ++i) {
        TDictField *source = parent->GetDictFields(i);
        // Matching by attribute name makes repeated stores update the existing field instead of
        // adding a second one.
        if (TDictField *own = FindFieldByLgName(source->FldLgName())) {
            own->CopyFromField(source, false);
            continue;
        }
        TVorantRef<TDictField> field = VorantCreate<TDictField>(Connector());
        // FldNumFld counts from 1 and the container from 0: the parent's field number 3 goes to
        // index 2. It is appended when the table has exactly two fields so far, and inserted
        // before the field now at that index when it has more.
        const int position = source->FldNumFld() - 1;
        if (position == DictFieldCount())
            AddDictField(field.Get());
        else
            InsertDictField(position, field.Get());
        // The table owns the field by now, so the pointer stays valid after the reference is
        // detached, and the copy is made with the field already in its place.
        field.Detach()->CopyFromField(source, true);
    }
    // The flag is worked out again for the whole table, so a field whose attribute is no longer in
    // the parent stops being inherited.
    for (int i = 0; i < DictFieldCount(); ++i) {
        TDictField *field = GetDictFields(i);
        bool inherited = false;
        for (int p = 0; p < parent->DictFieldCount() && !inherited; ++p)
            inherited = parent->GetDictFields(p)->FldLgName() == field->FldLgName();
        field->SetFldInherited(inherited);
    }
}

void TDictTable::TakeOverParentLayouts()
{
    // Layouts are taken over only by a table that has none. Once it has some, later stores leave
    // them alone, and changes to the parent's layouts no longer reach it.
    if (DictLayoutCount() != 0 || ParentClassName().isEmpty())
        return;
    const auto parent = VorantRetrieve<TDictTable>(ParentClassName(), false, false, Connector());
    if (!parent || parent->DictLayoutCount() == 0)
        return;
    _DictLayouts->Assign(parent->_DictLayouts);
    for (int i = 0; i < DictLayoutCount(); ++i) {
        TDictLayout *layout = GetDictLayouts(i);
        // A layout bearing the standard name for the parent class gets the standard name for this
        // class; one with a name of its own keeps it.
        if (QString::compare(layout->LayLgName(), DictLayoutStandardName(parent->TabLgName(), layout->LayObject()),
                             Qt::CaseInsensitive) == 0)
            layout->SetLayLgName(DictLayoutStandardName(TabLgName(), layout->LayObject()));
    }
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
    // Both steps add to the same list, so the caller sees the errors of the base class and of the
    // attributes together.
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
    // Required as well, because SetTabLgName leaves the physical name empty when the derived one
    // would be too long.
    _TabPhName->SetRequired(true);
}

void TDictTable::AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                    TVorantObject *object)
{
    TZBVorantObject::AfterContentChange(container, changeType, index, object);
    // The cast gives null for a null object or a part of another class, so such changes are passed
    // over.
    auto *field = qobject_cast<TDictField *>(object);
    if (container == _DictFields && changeType == ctAdd && field)
        field->FldNumFld();
}

void TDictTable::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
    // The merge happens on each store, so a field changed in the parent reaches this table when
    // the table itself is next stored. It needs the parent to be retrievable; without it the
    // fields stay as they are and no error is raised.
    TakeOverParentFields();
    TakeOverParentLayouts();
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
    // Reported while the table still exists, so its ModuleName can still be read.
    DictModuleMemberDisposed(this, ModuleName());
}
