#include "TDictIndex.h"

#include "TDictTable.h"

#include "DictNames.h"
#include "PvxGlobalMessages.h"
#include "ZBDbLib.h"

QString TDictIndex::KeyLgTab()
{
    return DictRefreshedText(_KeyLgTab, DictOwnerTableName(this));
}


void TDictIndex::SetKeyLgName(const QString &value)
{
    // The name is written unquoted into the database's statements.
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _KeyLgName->SetValue(DictStorageName(value));
    if (!KeyPrimary() && QString::compare(KeyLgName(), PrimaryKeyName(KeyLgTab()), Qt::CaseInsensitive) == 0)
        SetKeyPrimary(true);
}

void TDictIndex::SetKeyFlds(const QString &value)
{
    if (TDictTable *table = OwnerTable())
        table->FieldsOfColumns(value, PvxGlobal::ERR_CAMPO_DELL_INDICE_NON_ESISTE(), KeyLgName());
    _KeyFlds->SetValue(value);
}

QStringList TDictIndex::KeyFieldList() const
{
    return DictColumnList(KeyFlds());
}

// Every key column and the primary key's name are checked before another index loses its
// flag, so that a missing column or a name still held by the old primary index leaves the
// table's primary key where it was.
void TDictIndex::SetKeyPrimary(bool value)
{
    const QString primaryName = PrimaryKeyName(KeyLgTab());
    if (value) {
        if (KeyLgName() != primaryName)
            CheckUniqueDictionaryName(Connector(), primaryName, this);
        TDictTable *table = OwnerTable();
        const QList<TDictField *> keyFields =
            table ? table->FieldsOfColumns(KeyFlds(), PvxGlobal::ERR_CAMPO_DELL_INDICE_NON_ESISTE(), KeyLgName())
                  : QList<TDictField *>();
        // This index keeps its flag: clearing it to set it again would count as a change
        // and give an unchanged post a new time stamp.
        for (int i = 0; table && i < table->DictIndexeCount(); ++i) {
            TDictIndex *index = table->GetDictIndexes(i);
            if (index != this && index->KeyPrimary())
                index->SetKeyPrimary(false);
        }
        for (TDictField *field : keyFields)
            field->SetFldRqd(true);
        SetKeyUnique(true);
    }
    _KeyPrimary->SetValue(value);
    if (value && KeyLgName() != primaryName)
        SetKeyLgName(primaryName);
}

void TDictIndex::SetKeyUnique(bool value)
{
    if (!value && KeyPrimary())
        throw EVorantError(PvxGlobal::ERR_NO_TOGLIERE_UNIQUE_A_PRIMARY_KEY());
    _KeyUnique->SetValue(value);
}

TDictTable *TDictIndex::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
}

QString TDictIndex::GetCaption() const
{
    return KeyLgName();
}

void TDictIndex::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictIndex::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_KeyLgTab);
    MakeAttribute(_KeyLgName);
    MakeAttribute(_Id_Help);
    MakeAttribute(_KeyFlds);
    MakeAttribute(_KeyPrimary);
    MakeAttribute(_KeyUnique);
    MakeAttribute(_KeyDscndg);
    MakeAttribute(_KeyCaseSen);
    MakeAttribute(_Note);
    MakeAttribute(_isClustered);
}

void TDictIndex::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _KeyLgTab->SetRequired(true);
    _KeyLgName->SetRequired(true);
    _KeyFlds->SetRequired(true);
}
