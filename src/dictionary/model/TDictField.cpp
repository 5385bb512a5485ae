/*
 * Keeps a field's attributes consistent with one another while they are written: the writers
 * refuse bad values and pass an accepted value on to the attributes that depend on it. The type
 * drives much of this, so it has to be set before decimals and precision, whose writers ask it
 * whether they apply. A logical name flows on to the column name, the description and the
 * captions, filling those that are empty. Copying another field uses the same writers, so its
 * order of calls decides which derived values survive. The owning table supplies the position, the
 * sibling names to compare with and, for copied types and kinds, the repository.
 */
#include "TDictField.h"

#include "TDictTable.h"

#include "DictNames.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"

#include "Format.h"
#include "VorantRef.h"
#include "ZBMultiLanguage.h"

// ---------------------------------------------------------------------------------------
// Refreshing readers

QString TDictField::FldLgTab()
{
    return DictRefreshedText(_FldLgTab, DictOwnerTableName(this));
}

int TDictField::FldNumFld()
{
    TDictTable *table = OwnerTable();
    const int index = table ? table->IndexOfDictField(this) : -1;
    // The position counts from 1: index 4 gives 5. A field without a table, or not found in it,
    // also gives 1.
    const int number = index < 0 ? 1 : index + 1;
    if (_FldNumFld->Value() != number)
        _FldNumFld->SetValue(number);
    return number;
}

QString TDictField::DesType()
{
    const TDictFieldType *type = FldType();
    return DictRefreshedText(_DesType, type ? type->GetDescription() : QString());
}

QString TDictField::DesKind()
{
    const TDictFieldKind *kind = FldKind();
    return DictRefreshedText(_DesKind, kind ? kind->GetDescription() : QString());
}

// ---------------------------------------------------------------------------------------
// Writers

void TDictField::SetFldType(TDictFieldType *value)
{
    // A refused type raises before anything is stored, so the previous type and its sizes stay.
    // Null passes the test: it removes the type and leaves the other attributes as they are.
    if (value && !IsAdmittedFieldType(FieldTypeToOrdinal(value)))
        throw EVorantError(Format(PvxGlobal::ERR_TIPO_CAMPO_NON_AMMESSO(), {DictFieldTypeName(value)}));
    _FldType->SetValue(value);
    if (value)
        ApplyTypeRules();
}

// Every test here reads the current type, so the type must already be stored. Clearing comes first
// and defaults second, so a default fills a value that the new type does take.
void TDictField::ApplyTypeRules()
{
    if (!HasLength())
        SetFldLen(0);
    if (!IsNumericType()) {
        SetFldMinVal(0);
        SetFldMaxVal(0);
    }
    if (!HasDecimals())
        SetFldDec(0);
    if (!HasPrecision())
        SetFldPrcsn(0);
    if (!IsTextType())
        SetFldLocalized(false);
    // Needs its own step, because SetFldLen(0) above does not touch the display width.
    if (!HasDisplayWidth())
        SetFldDispWidth(0);
    if (!HasLookupClass()) {
        SetFldLkClass(QString());
        SetFldLkTable(QString());
    }
    if (!IsObjectType())
        SetFldContainer(QString());

    // A picture's length becomes 100 whatever it was, while the currency decimals and the default
    // lengths below only replace a 0: a currency with 4 decimals keeps them, one with 0 gets 2.
    if (IsPicture())
        SetFldLen(100);
    if (IsCurrency() && FldDec() == 0)
        SetFldDec(2);
    const int code = FieldTypeOrdinal();
    for (const TDictDefaultLength &entry : DictDefaultLengths) {
        if (entry.Code == code && FldLen() == 0)
            SetFldLen(entry.Length);
    }
}

void TDictField::SetFldKind(TDictFieldKind *value)
{
    if (value && !IsAdmittedFieldKind(FieldKindToOrdinal(value)))
        throw EVorantError(Format(PvxGlobal::ERR_TIPOLOGIA_CAMPO_NON_AMMESSA(), {DictFieldKindName(value)}));
    _FldKind->SetValue(value);
}

void TDictField::SetFldLen(int value)
{
    if (value < 0)
        throw EVorantError(PvxGlobal::ERR_LEN_CAMPO_MINORE_DI_ZERO());
    // Read before the write, to tell a real change from a repeated value. Going from 20 to 50 sets
    // the display width to 50 as well; writing 50 again keeps a width chosen by hand, and so does
    // writing 0.
    const int previous = FldLen();
    _FldLen->SetValue(value);
    if (value != previous && value > 0)
        SetFldDispWidth(value);
}

void TDictField::SetFldDec(int value)
{
    if (value < 0)
        throw EVorantError(PvxGlobal::ERR_DEC_CAMPO_MINORE_DI_ZERO());
    // A negative value raises whatever the type; a positive one is stored as 0 when the type takes
    // no decimals. Setting the decimals before the type can therefore lose them.
    _FldDec->SetValue(HasDecimals() ? value : 0);
}

void TDictField::SetFldPrcsn(int value)
{
    if (value < 0)
        throw EVorantError(PvxGlobal::ERR_PREC_CAMPO_MINORE_DI_ZERO());
    _FldPrcsn->SetValue(HasPrecision() ? value : 0);
}

// A content type other than 0 excludes a look-up reference, so both of its parts are cleared.
// Going back to 0 does not restore them.
void TDictField::SetFldContentType(int value)
{
    _FldContentType->SetValue(value);
    if (value != 0) {
        SetFldLkTable(QString());
        SetFldLkClass(QString());
    }
}

void TDictField::SetFldLkClass(const QString &value)
{
    if (value.isEmpty()) {
        SetFldLkTable(QString());
    } else {
        // The class name is the id by which its table is retrieved. The look-up comes before both
        // writes, so an unknown class leaves the old class and table in place.
        const auto table = VorantRetrieve<TDictTable>(value, false, false, Connector());
        if (!table)
            RaiseDictionaryErrorFmt(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {value});
        SetFldLkTable(table->TabPhName());
    }
    _FldLkClass->SetValue(value);
}

void TDictField::SetFldLgName(const QString &value)
{
    if (const TDictTable *table = OwnerTable()) {
        for (int i = 0; i < table->DictFieldCount(); ++i) {
            const TDictField *other = const_cast<TDictTable *>(table)->GetDictFields(i);
            // The comparison is case-sensitive, and the field itself is skipped so that its own
            // name can be written again.
            if (other != this && other->FldLgName() == value)
                throw EVorantError(Format(PvxGlobal::ERR_NOME_CAMPO_RIUTILIZZATO(), {other->FldLgName()}));
        }
    }
    const TPvxGlobals &settings = PvxGlobals();
    const QString physical =
        settings.STORAGEUPPERCASE && settings.STORAGEWITHUNDERSCORES ? CamelCaseToUpperUnderscore(value) : value;
    // The column name is derived only while it is empty, so a later change of the logical name
    // leaves it alone. The derived name is checked before the logical name is stored, so a refusal
    // changes neither.
    const bool derivesPhysical = !value.isEmpty() && FldPhName().isEmpty();
    if (derivesPhysical)
        CheckDictIdentifier(DictStorageName(physical));

    _FldLgName->SetValue(value);
    if (value.isEmpty())
        return;
    if (derivesPhysical)
        SetFldPhName(physical);
    // The description is filled before the captions, which copy it. It is written straight to the
    // attribute, so the captions get its full text here and not the 30 characters that
    // SetDescription would give them. Without spaced descriptions, "Order_Date" becomes "Order
    // Date".
    if (GetDescription().isEmpty()) {
        _Description->SetValue(settings.SPACEDFIELDDESCRIPTION ? CamelCaseToSpaced(value)
                                               : QString(value).replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    if (FldColTit().isEmpty())
        SetFldColTit(GetDescription());
    if (FldEditCap().isEmpty())
        SetFldEditCap(GetDescription());
}

void TDictField::SetFldPhName(const QString &value)
{
    // The column name is written unquoted into the database's statements.
    CheckDictIdentifier(value);
    // Reached only with an accepted name, so a refused one leaves the stored column name
    // unchanged.
    _FldPhName->SetValue(DictStorageName(value));
}

namespace {

// A caption follows the description while it is empty or still reads the old one.
void FollowDescription(TZBVorantString *caption, const QString &oldDescription, const QString &newDescription)
{
    // With the old description "Date", a caption "Date" takes the new text, while a caption edited
    // to "Due" is kept.
    if (caption->Value().isEmpty() || caption->Value() == oldDescription)
        caption->SetValue(newDescription.left(30));
}

} // namespace

void TDictField::SetDescription2(const QString &value)
{
    const QString old = Description2();
    _Description2->SetValue(value);
    FollowDescription(_FldColTit2, old, value);
    FollowDescription(_FldEditCap2, old, value);
}

void TDictField::SetDescription(const QString &value)
{
    // The old text has to be read before the base class replaces it, or no caption could be
    // recognised as following it.
    const QString old = GetDescription();
    TZBVorantObject::SetDescription(value);
    FollowDescription(_FldColTit, old, GetDescription());
    FollowDescription(_FldEditCap, old, GetDescription());
}

// ---------------------------------------------------------------------------------------
// Inheritance

void TDictField::CopyTypeAndKindFrom(TDictField *source)
{
    // The entries are looked up by id in the repository of the owning table, so the source may
    // belong to another one. A field without a table uses its own connector.
    TVorantConnector *connector = OwnerTable() ? OwnerTable()->Connector() : Connector();
    if (const TDictFieldType *type = source->FldType()) {
        if (const auto own = VorantRetrieve<TDictFieldType>(type->Id(), false, false, connector))
            SetFldType(own.Get());
    }
    if (const TDictFieldKind *kind = source->FldKind()) {
        if (const auto own = VorantRetrieve<TDictFieldKind>(kind->Id(), false, false, connector))
            SetFldKind(own.Get());
    }
}

void TDictField::CopyFromField(TDictField *source, bool full)
{
    SetFldPhName(source->FldPhName());
    if (full) {
        SetDescription2(source->Description2());
        SetFldEditCap(source->FldEditCap());
        SetFldEditCap2(source->FldEditCap2());
        SetFldColTit(source->FldColTit());
        SetFldColTit2(source->FldColTit2());
        SetDescription(source->GetDescription());
        SetNote(source->Note());
        SetFldLkClass(source->FldLkClass());
        // Comes after the class, whose writer replaces the table name with the one it looks up, or
        // clears it for an empty class.
        SetFldLkTable(source->FldLkTable());
    }
    // The physical name is already copied, so a source that has one keeps it here instead of
    // getting one derived from the logical name.
    SetFldLgName(source->FldLgName());
    CopyTypeAndKindFrom(source);
    // Sizes follow the type: the writers of decimals and precision consult it, and its defaults,
    // such as a picture's length of 100, must give way to the source's values.
    SetFldDec(source->FldDec());
    SetFldPrcsn(source->FldPrcsn());
    SetFldDflVal(source->FldDflVal());
    SetFldDspFmt(source->FldDspFmt());
    SetFldEdtMask(source->FldEdtMask());
    if (TDictFieldKind *kind = source->FldKind())
        SetFldKind(kind);
    // Taken before SetFldLen, which may move the width. With own length and width 30 and a source
    // of length 50 and width 30, the length write makes the width 50 and the next step brings it
    // back to 30.
    const bool widthFollowsLength = FldDispWidth() == FldLen() && FldDispWidth() == source->FldDispWidth();
    SetFldLen(source->FldLen());
    if (widthFollowsLength)
        SetFldDispWidth(source->FldDispWidth());
    SetFldMaxVal(source->FldMaxVal());
    SetFldMinVal(source->FldMinVal());
    if (full) {
        SetFldContainer(source->FldContainer());
        SetFldRdOnly(source->FldRdOnly());
        SetFldRqd(source->FldRqd());
        SetFldRqdVal(source->FldRqdVal());
        SetFldHidden(source->FldHidden());
        SetFldLocalized(source->FldLocalized());
    }
    SetFldInherited(true);
}

// ---------------------------------------------------------------------------------------
// Accessors and texts

TDictTable *TDictField::OwnerTable() const
{
    // The cast also gives null for an owner that is not a dictionary table.
    return qobject_cast<TDictTable *>(Owner());
}

QString TDictField::TranslatedDescription() const
{
    return IsCurrentLanguageItalian() ? GetDescription() : Description2();
}

QString TDictField::GetCaption() const
{
    return FldLgName() + QLatin1Char('|') + GetDescription();
}

bool TDictField::IsVirtualContainer()
{
    // The kind is tested before its code is asked for, so a field without a kind is never a
    // virtual container.
    return FieldTypeOrdinal() == 29 && FldKind() && FieldKindOrdinal() == 1;
}

bool TDictField::IsStoredClass(const QString &className)
{
    int helpId = 0;
    QString description;
    QString tabLgName;
    bool embedded = false;
    // Only the embedded flag is used; the other results are there because the call needs somewhere
    // to put them.
    return !GetTableInfo(Connector(), className, helpId, description, tabLgName, embedded, false) || !embedded;
}

bool TDictField::IsStoredReference()
{
    // The type code is tested first, so the table information is looked up for references alone.
    return FieldTypeOrdinal() == 28 && IsStoredClass(FldLkClass());
}

bool TDictField::IsMasterReference()
{
    return FieldTypeOrdinal() == 28 && !FldContainer().isEmpty() && !IsVirtualContainer()
           && IsStoredClass(FldLkClass());
}

void TDictField::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    // Which sizes are required depends on the type, which may have changed since the last check,
    // so the flags are set again just before the field's own attributes are checked.
    _FldLen->SetRequired(HasLength());
    _FldDec->SetRequired(HasDecimals());
    _FldPrcsn->SetRequired(HasPrecision());
    DictCheckOwnAttributes(this, errorList);
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TDictField::BeforeCreateAttributes()
{
    // Accessors and AfterCreateAttributes use these handles without testing them, so an attribute
    // added to the class needs its line here too.
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_FldLgTab);
    MakeAttribute(_FldLgName);
    MakeAttribute(_Id_help);
    MakeAttribute(_FldNumFld);
    MakeAttribute(_FldKind);
    MakeAttribute(_FldType);
    MakeAttribute(_FldLen);
    MakeAttribute(_FldDec);
    MakeAttribute(_FldEdtMask);
    MakeAttribute(_FldDspFmt);
    MakeAttribute(_FldRdOnly);
    MakeAttribute(_FldPrcsn);
    MakeAttribute(_FldRqd);
    MakeAttribute(_FldRqdVal);
    MakeAttribute(_FldDflVal);
    MakeAttribute(_FldMinVal);
    MakeAttribute(_FldMaxVal);
    MakeAttribute(_Note);
    MakeAttribute(_FldPhName);
    MakeAttribute(_FldHidden);
    MakeAttribute(_FldLocalized);
    MakeAttribute(_FldEditCap);
    MakeAttribute(_FldColTit);
    MakeAttribute(_Description2);
    MakeAttribute(_FldEditCap2);
    MakeAttribute(_FldColTit2);
    MakeAttribute(_FldDispWidth);
    MakeAttribute(_FldContentType);
    MakeAttribute(_FldCharCase);
    MakeAttribute(_FldContainer);
    MakeAttribute(_DesType);
    MakeAttribute(_DesKind);
    MakeAttribute(_FldLkTable);
    MakeAttribute(_FldLkClass);
    MakeAttribute(_FldInherited);
    MakeAttribute(_FldNoSerialize);
}

void TDictField::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    // These four are required for every type; the requirement on the sizes is set in CheckValues.
    _FldLgName->SetRequired(true);
    _FldKind->SetRequired(true);
    _FldType->SetRequired(true);
    _FldPhName->SetRequired(true);
}

// A new field starts with the type of id "1", whose rules are applied at once, and the kind of id
// "0". One that cannot be retrieved is left unset.
void TDictField::AfterCreate()
{
    TZBVorantObject::AfterCreate();
    // A field being read gets its type and kind from the record (the store always writes
    // both, being required): looking the defaults up would only load them to drop them.
    if (IsCreatedForReading())
        return;
    // The look-ups are held by the connector's cache; the field's reference keeps them.
    if (const auto type = VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, Connector()))
        SetFldType(type.Get());
    if (const auto kind = VorantRetrieve<TDictFieldKind>(QStringLiteral("0"), false, false, Connector()))
        SetFldKind(kind.Get());
}

void TDictField::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    // A field of length 40 and width 0 is stored with width 40. One named "Id", in upper or lower
    // case, keeps its 0.
    if (HasDisplayWidth() && FldDispWidth() == 0 && FldLen() != 0
        && QString::compare(FldLgName(), QStringLiteral("Id"), Qt::CaseInsensitive) != 0)
        SetFldDispWidth(FldLen());
    // With content type 0, a field of type 13 needs both look-up table and class, and storing it
    // without them raises. With another content type both are cleared again, since they may have
    // been written after it.
    if (FieldTypeOrdinal() == 13) {
        if (FldContentType() == 0) {
            if (FldLkTable().isEmpty() || FldLkClass().isEmpty())
                RaiseDictionaryError(PvxGlobal::ERR_REFERENCE_REQUIRED());
        } else {
            SetFldLkTable(QString());
            SetFldLkClass(QString());
        }
    }
    SetUpdateTimeStamp(TDateTime());
}
