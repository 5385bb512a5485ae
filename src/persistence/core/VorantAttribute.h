#pragma once

// The attributes of persistent objects: the common base with its name and metadata, the
// typed accessors (AsBoolean ... AsVariant) with their conversion rules and errors, the
// change flag that reports to the owning object, the tests that decide what the object
// stream writes, and the name-plus-value record in which an attribute travels inside its
// object's stream. TVorantSimple is the base of the value kinds; TVorantComplex, the base
// of the kinds that hold objects, is in VorantElements.h.
//
// An accessor a kind does not support raises EVorantAccessError "Non è possibile accedere
// all'attributo %s('%s') come tipo: %s"; a text or value that does not convert raises
// EVorantConversionError "Errore nel convertire il valore per l'attributo %s('%s'):
// \"%s\"", a variant EVorantError "Valore non valido \"%s\" per l'attributo %s('%s')".

#include "VorantClasses.h"
#include "VorantMetadata.h"
#include "VorantObject.h"

#include "Currency.h"
#include "DateUtils.h"

#include <QString>
#include <QVariant>

class TVorantAttribute : public TVorantAbstractAttribute
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    // The argument's object is the owner: nil or a persistent object.
    explicit TVorantAttribute(const TInstanceArg &arg = {});

    // The kind's attribute type.
    virtual TVorantAttributeType AttributeType() const = 0;

    // The metadata's name; empty without metadata.
    QString Name() const;
    TVorantAttributeMetadata *Metadata() const;
    // EVorantError "Disallineamento dei metadata per l'attributo %s('%s')" for metadata of
    // another attribute type, keeping the old one; otherwise stores it and runs Initialize.
    void SetMetadata(TVorantCollectionItem *metadata) override;
    // EVorantError "Metadata non assegnato per l'attributo %s('%s')" without metadata.
    void CheckHasMetadata() const;

    TVorantObject *Owner() const override;
    virtual void SetOwner(TVorantObject *owner);

    bool IsIndexed() const;
    bool IsRequired() const;
    bool IsUnique() const;

    virtual bool AsBoolean() const;
    virtual Currency AsCurrency() const;
    virtual TDateTime AsDateTime() const;
    virtual TDateTime AsDate() const;
    virtual TDateTime AsTime() const;
    virtual double AsFloat() const;
    virtual int AsInteger() const;
    virtual TVorantObject *AsObject() const;
    virtual QString AsString() const;
    virtual QVariant AsVariant() const;

    // The text shown: AsString through the metadata's edit mask when it has one.
    virtual QString DisplayText() const;
    virtual bool IsChanged() const { return KindFlag(); }
    // AsString equals the metadata's DefaultValue (empty without metadata).
    virtual bool IsDefault() const;
    // The metadata allows null and AsString is empty.
    virtual bool IsNull() const;
    // Required or indexed: the object stream always writes it.
    virtual bool IsMandatory() const;

    virtual void SetAsBoolean(bool value);
    virtual void SetAsCurrency(Currency value);
    virtual void SetAsDateTime(TDateTime value);
    virtual void SetAsDate(TDateTime value);
    virtual void SetAsTime(TDateTime value);
    virtual void SetAsFloat(double value);
    virtual void SetAsInteger(int value);
    virtual void SetAsObject(TVorantObject *value);
    virtual void SetAsString(const QString &value);
    virtual void SetAsVariant(const QVariant &value);

    QVariant Value() const { return AsVariant(); }
    void SetValue(const QVariant &value) { SetAsVariant(value); }

    // True tells the owner first (unless its changes are disabled, when nothing happens).
    virtual void SetIsChanged(bool value);
    // Passes the text to the metadata's validator, which raises on an invalid text.
    virtual void Validate(const QString &value);
    // Back to the initial value, marked changed; nothing here.
    virtual void Reset();
    virtual void Unchanged() { SetIsChanged(false); }
    void Changed() { SetIsChanged(true); }

    // The record: the name as a short string, then the value.
    void ReadObject(TVorantReader &reader) override;
    void WriteObject(TVorantWriter &writer) override;
    // The value alone, in the kind's encoding.
    virtual void ReadValue(TVorantReader &reader) = 0;
    virtual void WriteValue(TVorantWriter &writer) const = 0;

protected:
    void Initialize() override {}

    [[noreturn]] void RaiseAccessError(const char *typeWord) const;
    // The conversion error around the error that the conversion raised; with none, an
    // empty third placeholder.
    [[noreturn]] void RaiseConversionError(const Exception *inner = nullptr) const;
    [[noreturn]] void RaiseInvalidValue(const QVariant &value, const Exception &inner) const;

    // Runs a conversion; its failure becomes the conversion error.
    template <typename Conversion>
    auto Converted(Conversion conversion) const
    {
        try {
            return conversion();
        } catch (const Exception &error) {
            RaiseConversionError(&error);
        }
    }
    // Runs a variant write; its failure becomes the invalid-value error.
    template <typename Write>
    void WriteVariant(const QVariant &value, Write write)
    {
        try {
            write();
        } catch (const Exception &error) {
            RaiseInvalidValue(value, error);
        }
    }
};

// The base of the value kinds.
class TVorantSimple : public TVorantAttribute
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantAttribute::TVorantAttribute;

protected:
    // With metadata Initialize, without it clear (the kind's empty value); then changed.
    template <typename Clear>
    void ResetValue(Clear clear)
    {
        if (Metadata())
            Initialize();
        else
            clear();
        Changed();
    }
};
