/*
 * Maintains one foreign key and derives its name from the referenced table and columns. Setting
 * either of those ends in RebuildName, which goes through SetRelName and its checks. Set the
 * referenced table before its columns: the columns are checked against that table, and without one
 * they are stored unchecked.
 */
#include "TDictRelation.h"

#include "TDictTable.h"

#include "DictNames.h"
#include "PvxGlobalMessages.h"

#include "Format.h"

QString TDictRelation::RelLgTab()
{
    return DictRefreshedText(_RelLgTab, DictOwnerTableName(this));
}

// Also called by RebuildName, so a name set by hand lasts only until the referenced table or
// columns are set again.
void TDictRelation::SetRelName(const QString &value)
{
    // The name is written unquoted into the database's statements.
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _RelName->SetValue(DictStorageName(value));
}

namespace {

// The comparison is exact, so a lower-case "c" is refused.
bool IsRelationMode(const QString &value)
{
    return value == QLatin1String("C") || value == QLatin1String("B");
}

} // namespace

// Returns a counted reference that keeps the table alive for as long as the caller holds it.
TVorantRef<TDictTable> TDictRelation::ReferencedTable(const QString &physicalName) const
{
    auto table = FindDictTableByPhName(Connector(), physicalName);
    if (!table)
        throw EVorantError(Format(PvxGlobal::ERR_TABELLA_LOOKUP_REL_NON_ESISTE(), {physicalName, RelName()}));
    return table;
}

void TDictRelation::SetRelLookTab(const QString &value)
{
    // An empty value clears the reference without a lookup. Otherwise the call serves only to
    // raise when the table does not exist; its result is dropped.
    if (!value.isEmpty())
        ReferencedTable(value);
    _RelLookTab->SetValue(value);
    RebuildName();
}

void TDictRelation::SetRelLgTFlds(const QString &value)
{
    // These are the owning table's own columns. They play no part in the name, so no rebuild
    // follows.
    if (TDictTable *table = OwnerTable())
        table->FieldsOfColumns(value, PvxGlobal::ERR_CAMPO_DELLA_RELAZIONE_NON_ESISTE(), RelName());
    _RelLgTFlds->SetValue(value);
}

// Every column is looked up before any is made required.
void TDictRelation::SetRelLkTFlds(const QString &value)
{
    if (!RelLookTab().isEmpty()) {
        // Held in a local so that the table outlives the field pointers used below.
        const auto referenced = ReferencedTable(RelLookTab());
        const QList<TDictField *> fields =
            referenced->FieldsOfColumns(value, PvxGlobal::ERR_CAMPO_DELLA_RELAZIONE_NON_ESISTE(), RelName());
        // Referenced columns must have a value, so setting them here also changes fields of the
        // other table.
        for (TDictField *field : fields)
            field->SetFldRqd(true);
    }
    _RelLkTFlds->SetValue(value);
    RebuildName();
}

// Joins table and columns with underscores: "CUSTOMER" with "ID;CODE" gives "CUSTOMER_ID_CODE".
// While one side is missing the name is emptied, so no half-built name remains.
void TDictRelation::RebuildName()
{
    if (RelLookTab().isEmpty() || RelLkTFlds().isEmpty())
        SetRelName(QString());
    else
        SetRelName(RelLookTab() + QLatin1Char('_') + QString(RelLkTFlds()).replace(QLatin1Char(';'), QLatin1Char('_')));
}

void TDictRelation::SetRelUpdMode(const QString &value)
{
    if (!IsRelationMode(value))
        throw EVorantError(PvxGlobal::ERR_MOD_AGGIORNAMENTO_RELAZIONE_ERRATA());
    _RelUpdMode->SetValue(value);
}

void TDictRelation::SetRelDelMode(const QString &value)
{
    if (!IsRelationMode(value))
        throw EVorantError(PvxGlobal::ERR_MOD_CANCELLAZIONE_RELAZIONE_ERRATA());
    _RelDelMode->SetValue(value);
}

TDictTable *TDictRelation::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
}

QString TDictRelation::GetCaption() const
{
    return RelName();
}

// Both steps write to the same list, so inherited and own findings are reported together.
void TDictRelation::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictRelation::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_RelLgTab);
    MakeAttribute(_RelName);
    MakeAttribute(_RelLookTab);
    MakeAttribute(_Id_Help);
    MakeAttribute(_RelLgTFlds);
    MakeAttribute(_RelLkTFlds);
    MakeAttribute(_RelUpdMode);
    MakeAttribute(_RelDelMode);
    MakeAttribute(_RelActive);
    MakeAttribute(_Note);
}

void TDictRelation::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _RelLgTab->SetRequired(true);
    _RelName->SetRequired(true);
    _RelLookTab->SetRequired(true);
    _RelLgTFlds->SetRequired(true);
    _RelLkTFlds->SetRequired(true);
    _RelUpdMode->SetRequired(true);
}

// The defaults go through the setters, so the modes pass the same check as later values.
void TDictRelation::AfterCreate()
{
    TZBVorantObject::AfterCreate();
    SetRelUpdMode(QStringLiteral("B"));
    SetRelDelMode(QStringLiteral("C"));
    SetRelActive(false);
}
