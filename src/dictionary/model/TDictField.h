#pragma once

// A field of a dictionary table: an attribute of the class and its column, with type and
// kind, sizes, captions in two languages, edit and display settings and the reference
// settings of a look-up field. A field is a part of its table (DictFields) and has no id;
// it is written in the table's file.
//
// FldLgTab, FldNumFld, DesType and DesKind are read from their source on every read (the
// owning table, the position in it, the type's and the kind's caption); the stored text is
// written only when it differs, so reading an up-to-date field changes nothing.

#include "DictFieldTypes.h"
#include "DictModel.h"

class TDictTable;

class TDictField : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_FldLgTab MEMBER _FldLgTab)
    Q_PROPERTY(TZBVorantString *_FldLgName MEMBER _FldLgName)
    Q_PROPERTY(TZBVorantInteger *_Id_help MEMBER _Id_help)
    Q_PROPERTY(TZBVorantInteger *_FldNumFld MEMBER _FldNumFld)
    Q_PROPERTY(TZBVorantReference *_FldKind MEMBER _FldKind)
    Q_PROPERTY(TZBVorantReference *_FldType MEMBER _FldType)
    Q_PROPERTY(TZBVorantInteger *_FldLen MEMBER _FldLen)
    Q_PROPERTY(TZBVorantInteger *_FldDec MEMBER _FldDec)
    Q_PROPERTY(TZBVorantString *_FldEdtMask MEMBER _FldEdtMask)
    Q_PROPERTY(TZBVorantString *_FldDspFmt MEMBER _FldDspFmt)
    Q_PROPERTY(TZBVorantBoolean *_FldRdOnly MEMBER _FldRdOnly)
    Q_PROPERTY(TZBVorantInteger *_FldPrcsn MEMBER _FldPrcsn)
    Q_PROPERTY(TZBVorantBoolean *_FldRqd MEMBER _FldRqd)
    Q_PROPERTY(TZBVorantBoolean *_FldRqdVal MEMBER _FldRqdVal)
    Q_PROPERTY(TZBVorantString *_FldDflVal MEMBER _FldDflVal)
    Q_PROPERTY(TZBVorantFloat *_FldMinVal MEMBER _FldMinVal)
    Q_PROPERTY(TZBVorantFloat *_FldMaxVal MEMBER _FldMaxVal)
    Q_PROPERTY(TZBVorantMemo *_Note MEMBER _Note)
    Q_PROPERTY(TZBVorantString *_FldPhName MEMBER _FldPhName)
    Q_PROPERTY(TZBVorantBoolean *_FldHidden MEMBER _FldHidden)
    Q_PROPERTY(TZBVorantBoolean *_FldLocalized MEMBER _FldLocalized)
    Q_PROPERTY(TZBVorantString *_FldEditCap MEMBER _FldEditCap)
    Q_PROPERTY(TZBVorantString *_FldColTit MEMBER _FldColTit)
    Q_PROPERTY(TZBVorantString *_Description2 MEMBER _Description2)
    Q_PROPERTY(TZBVorantString *_FldEditCap2 MEMBER _FldEditCap2)
    Q_PROPERTY(TZBVorantString *_FldColTit2 MEMBER _FldColTit2)
    Q_PROPERTY(TZBVorantInteger *_FldDispWidth MEMBER _FldDispWidth)
    Q_PROPERTY(TZBVorantInteger *_FldContentType MEMBER _FldContentType)
    Q_PROPERTY(TZBVorantInteger *_FldCharCase MEMBER _FldCharCase)
    Q_PROPERTY(TZBVorantString *_FldContainer MEMBER _FldContainer)
    Q_PROPERTY(TZBVorantString *_DesType MEMBER _DesType)
    Q_PROPERTY(TZBVorantString *_DesKind MEMBER _DesKind)
    Q_PROPERTY(TZBVorantString *_FldLkTable MEMBER _FldLkTable)
    Q_PROPERTY(TZBVorantString *_FldLkClass MEMBER _FldLkClass)
    Q_PROPERTY(TZBVorantBoolean *_FldInherited MEMBER _FldInherited)
    Q_PROPERTY(TZBVorantBoolean *_FldNoSerialize MEMBER _FldNoSerialize)
    Q_PROPERTY(QString FldLgTab READ FldLgTab)
    Q_PROPERTY(QString FldLgName READ FldLgName WRITE SetFldLgName)
    Q_PROPERTY(int Id_help READ Id_help WRITE SetId_help)
    Q_PROPERTY(int FldNumFld READ FldNumFld)
    Q_PROPERTY(TDictFieldKind *FldKind READ FldKind WRITE SetFldKind)
    Q_PROPERTY(TDictFieldType *FldType READ FldType WRITE SetFldType)
    Q_PROPERTY(int FldLen READ FldLen WRITE SetFldLen)
    Q_PROPERTY(int FldDec READ FldDec WRITE SetFldDec)
    Q_PROPERTY(QString FldEdtMask READ FldEdtMask WRITE SetFldEdtMask)
    Q_PROPERTY(QString FldDspFmt READ FldDspFmt WRITE SetFldDspFmt)
    Q_PROPERTY(bool FldRdOnly READ FldRdOnly WRITE SetFldRdOnly)
    Q_PROPERTY(int FldPrcsn READ FldPrcsn WRITE SetFldPrcsn)
    Q_PROPERTY(bool FldRqd READ FldRqd WRITE SetFldRqd)
    Q_PROPERTY(bool FldRqdVal READ FldRqdVal WRITE SetFldRqdVal)
    Q_PROPERTY(QString FldDflVal READ FldDflVal WRITE SetFldDflVal)
    Q_PROPERTY(double FldMinVal READ FldMinVal WRITE SetFldMinVal)
    Q_PROPERTY(double FldMaxVal READ FldMaxVal WRITE SetFldMaxVal)
    Q_PROPERTY(QString Note READ Note WRITE SetNote)
    Q_PROPERTY(QString FldPhName READ FldPhName WRITE SetFldPhName)
    Q_PROPERTY(bool FldHidden READ FldHidden WRITE SetFldHidden)
    Q_PROPERTY(bool FldLocalized READ FldLocalized WRITE SetFldLocalized)
    Q_PROPERTY(QString FldEditCap READ FldEditCap WRITE SetFldEditCap)
    Q_PROPERTY(QString FldColTit READ FldColTit WRITE SetFldColTit)
    Q_PROPERTY(QString Description2 READ Description2 WRITE SetDescription2)
    Q_PROPERTY(QString FldEditCap2 READ FldEditCap2 WRITE SetFldEditCap2)
    Q_PROPERTY(QString FldColTit2 READ FldColTit2 WRITE SetFldColTit2)
    Q_PROPERTY(int FldDispWidth READ FldDispWidth WRITE SetFldDispWidth)
    Q_PROPERTY(int FldContentType READ FldContentType WRITE SetFldContentType)
    Q_PROPERTY(int FldCharCase READ FldCharCase WRITE SetFldCharCase)
    Q_PROPERTY(QString FldContainer READ FldContainer WRITE SetFldContainer)
    Q_PROPERTY(QString DesType READ DesType)
    Q_PROPERTY(QString DesKind READ DesKind)
    Q_PROPERTY(QString FldLkTable READ FldLkTable WRITE SetFldLkTable)
    Q_PROPERTY(QString FldLkClass READ FldLkClass WRITE SetFldLkClass)
    Q_PROPERTY(bool FldInherited READ FldInherited WRITE SetFldInherited)
    Q_PROPERTY(bool FldNoSerialize READ FldNoSerialize WRITE SetFldNoSerialize)

public:
    Q_INVOKABLE explicit TDictField(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TVorantAttributeHandle<TZBVorantString> _FldLgTab;
    TVorantAttributeHandle<TZBVorantString> _FldLgName;
    TVorantAttributeHandle<TZBVorantInteger> _Id_help;
    TVorantAttributeHandle<TZBVorantInteger> _FldNumFld;
    TVorantAttributeHandle<TZBVorantReference> _FldKind;
    TVorantAttributeHandle<TZBVorantReference> _FldType;
    TVorantAttributeHandle<TZBVorantInteger> _FldLen;
    TVorantAttributeHandle<TZBVorantInteger> _FldDec;
    TVorantAttributeHandle<TZBVorantString> _FldEdtMask;
    TVorantAttributeHandle<TZBVorantString> _FldDspFmt;
    TVorantAttributeHandle<TZBVorantBoolean> _FldRdOnly;
    TVorantAttributeHandle<TZBVorantInteger> _FldPrcsn;
    TVorantAttributeHandle<TZBVorantBoolean> _FldRqd;
    TVorantAttributeHandle<TZBVorantBoolean> _FldRqdVal;
    TVorantAttributeHandle<TZBVorantString> _FldDflVal;
    TVorantAttributeHandle<TZBVorantFloat> _FldMinVal;
    TVorantAttributeHandle<TZBVorantFloat> _FldMaxVal;
    TVorantAttributeHandle<TZBVorantMemo> _Note;
    TVorantAttributeHandle<TZBVorantString> _FldPhName;
    TVorantAttributeHandle<TZBVorantBoolean> _FldHidden;
    TVorantAttributeHandle<TZBVorantBoolean> _FldLocalized;
    TVorantAttributeHandle<TZBVorantString> _FldEditCap;
    TVorantAttributeHandle<TZBVorantString> _FldColTit;
    TVorantAttributeHandle<TZBVorantString> _Description2;
    TVorantAttributeHandle<TZBVorantString> _FldEditCap2;
    TVorantAttributeHandle<TZBVorantString> _FldColTit2;
    TVorantAttributeHandle<TZBVorantInteger> _FldDispWidth;
    TVorantAttributeHandle<TZBVorantInteger> _FldContentType;
    TVorantAttributeHandle<TZBVorantInteger> _FldCharCase;
    TVorantAttributeHandle<TZBVorantString> _FldContainer;
    TVorantAttributeHandle<TZBVorantString> _DesType;
    TVorantAttributeHandle<TZBVorantString> _DesKind;
    TVorantAttributeHandle<TZBVorantString> _FldLkTable;
    TVorantAttributeHandle<TZBVorantString> _FldLkClass;
    TVorantAttributeHandle<TZBVorantBoolean> _FldInherited;
    TVorantAttributeHandle<TZBVorantBoolean> _FldNoSerialize;

    QString FldLgTab();
    QString FldLgName() const { return _FldLgName->Value(); }
    void SetFldLgName(const QString &value);
    int Id_help() const { return _Id_help->Value(); }
    void SetId_help(int value) { _Id_help->SetValue(value); }
    int FldNumFld();
    TDictFieldKind *FldKind() { return qobject_cast<TDictFieldKind *>(_FldKind->Value()); }
    void SetFldKind(TDictFieldKind *value);
    TDictFieldType *FldType() { return qobject_cast<TDictFieldType *>(_FldType->Value()); }
    void SetFldType(TDictFieldType *value);
    int FldLen() const { return _FldLen->Value(); }
    void SetFldLen(int value);
    int FldDec() const { return _FldDec->Value(); }
    void SetFldDec(int value);
    QString FldEdtMask() const { return _FldEdtMask->Value(); }
    void SetFldEdtMask(const QString &value) { _FldEdtMask->SetValue(value); }
    QString FldDspFmt() const { return _FldDspFmt->Value(); }
    void SetFldDspFmt(const QString &value) { _FldDspFmt->SetValue(value); }
    bool FldRdOnly() const { return _FldRdOnly->Value(); }
    void SetFldRdOnly(bool value) { _FldRdOnly->SetValue(value); }
    int FldPrcsn() const { return _FldPrcsn->Value(); }
    void SetFldPrcsn(int value);
    bool FldRqd() const { return _FldRqd->Value(); }
    void SetFldRqd(bool value) { _FldRqd->SetValue(value); }
    bool FldRqdVal() const { return _FldRqdVal->Value(); }
    void SetFldRqdVal(bool value) { _FldRqdVal->SetValue(value); }
    QString FldDflVal() const { return _FldDflVal->Value(); }
    void SetFldDflVal(const QString &value) { _FldDflVal->SetValue(value); }
    double FldMinVal() const { return _FldMinVal->Value(); }
    void SetFldMinVal(double value) { _FldMinVal->SetValue(value); }
    double FldMaxVal() const { return _FldMaxVal->Value(); }
    void SetFldMaxVal(double value) { _FldMaxVal->SetValue(value); }
    QString Note() const { return _Note->Value(); }
    void SetNote(const QString &value) { _Note->SetValue(value); }
    QString FldPhName() const { return _FldPhName->Value(); }
    void SetFldPhName(const QString &value);
    bool FldHidden() const { return _FldHidden->Value(); }
    void SetFldHidden(bool value) { _FldHidden->SetValue(value); }
    bool FldLocalized() const { return _FldLocalized->Value(); }
    void SetFldLocalized(bool value) { _FldLocalized->SetValue(value); }
    QString FldEditCap() const { return _FldEditCap->Value(); }
    void SetFldEditCap(const QString &value) { _FldEditCap->SetValue(value); }
    QString FldColTit() const { return _FldColTit->Value(); }
    void SetFldColTit(const QString &value) { _FldColTit->SetValue(value); }
    QString Description2() const { return _Description2->Value(); }
    void SetDescription2(const QString &value);
    QString FldEditCap2() const { return _FldEditCap2->Value(); }
    void SetFldEditCap2(const QString &value) { _FldEditCap2->SetValue(value); }
    QString FldColTit2() const { return _FldColTit2->Value(); }
    void SetFldColTit2(const QString &value) { _FldColTit2->SetValue(value); }
    int FldDispWidth() const { return _FldDispWidth->Value(); }
    void SetFldDispWidth(int value) { _FldDispWidth->SetValue(value); }
    int FldContentType() const { return _FldContentType->Value(); }
    void SetFldContentType(int value);
    int FldCharCase() const { return _FldCharCase->Value(); }
    void SetFldCharCase(int value) { _FldCharCase->SetValue(value); }
    QString FldContainer() const { return _FldContainer->Value(); }
    void SetFldContainer(const QString &value) { _FldContainer->SetValue(value); }
    QString DesType();
    QString DesKind();
    QString FldLkTable() const { return _FldLkTable->Value(); }
    void SetFldLkTable(const QString &value) { _FldLkTable->SetValue(value); }
    QString FldLkClass() const { return _FldLkClass->Value(); }
    void SetFldLkClass(const QString &value);
    bool FldInherited() const { return _FldInherited->Value(); }
    void SetFldInherited(bool value) { _FldInherited->SetValue(value); }
    bool FldNoSerialize() const { return _FldNoSerialize->Value(); }
    void SetFldNoSerialize(bool value) { _FldNoSerialize->SetValue(value); }

    // The owning table; nil while the field belongs to none.
    TDictTable *OwnerTable() const;
    // Description in Italian, Description2 in every other interface language.
    QString TranslatedDescription() const;
    int FieldTypeOrdinal() { return FieldTypeToOrdinal(FldType()); }
    int FieldKindOrdinal() { return FieldKindToOrdinal(FldKind()); }

    // Whether the field's own type code is in the set of that name (DictFieldTypes); a
    // field without a type is in none.
    bool HasLength() { return InTypeSet(DictTypeSet::HasLength); }
    bool IsNumericType() { return InTypeSet(DictTypeSet::IsNumericType); }
    bool HasDecimals() { return InTypeSet(DictTypeSet::HasDecimals); }
    bool HasPrecision() { return InTypeSet(DictTypeSet::HasPrecision); }
    bool IsTextType() { return InTypeSet(DictTypeSet::IsTextType); }
    bool HasDisplayWidth() { return InTypeSet(DictTypeSet::HasDisplayWidth); }
    bool HasLookupClass() { return InTypeSet(DictTypeSet::HasLookupClass); }
    bool IsObjectType() { return InTypeSet(DictTypeSet::IsObjectType); }
    bool HasDisplayFormat() { return InTypeSet(DictTypeSet::HasDisplayFormat); }
    bool IsMultiValue() { return InTypeSet(DictTypeSet::IsMultiValue); }
    bool HasCharCase() { return InTypeSet(DictTypeSet::HasCharCase); }
    bool HasEditMask() { return InTypeSet(DictTypeSet::HasEditMask); }
    bool IsPicture() { return InTypeSet(DictTypeSet::IsPicture); }
    bool IsCurrency() { return InTypeSet(DictTypeSet::IsCurrency); }
    bool IsContainer() { return InTypeSet(DictTypeSet::IsContainer); }
    // A container (29) whose kind is read-only (1).
    bool IsVirtualContainer();
    // A reference (28) whose class is not embedded; a class the repository does not hold
    // counts as stored.
    bool IsStoredReference();
    // A stored reference with a container name that is no virtual container: a detail's
    // reference back to its master's container.
    bool IsMasterReference();

    // Takes over the source's definition through the writers: name, type, kind and sizes
    // always; captions, descriptions, references and flags only when full. The field is
    // then inherited.
    void CopyFromField(TDictField *source, bool full);

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    void SetDescription(const QString &value) override;
    void CheckValues(TStrings *errorList) override;

protected:
    void AfterCreate() override;
    void AfterCreateAttributes() override;
    void BeforeCreateAttributes() override;
    // Fields are always written with the zero time stamp.
    void BeforeStore() override;
    // FldLgName + "|" + Description.
    QString GetCaption() const override;

private:
    bool InTypeSet(std::uint64_t set) { return DictCodeInSet(set, FieldTypeOrdinal()); }
    // Clears, through their writers, the attributes the field's type does not take, then
    // fills the type's defaults.
    void ApplyTypeRules();
    // The source's type and kind, retrieved from the owning table's repository; a source
    // without them leaves the field's own.
    void CopyTypeAndKindFrom(TDictField *source);
    // Raises EDictionaryError when the class is not in the field's repository.
    bool IsStoredClass(const QString &className);
};
