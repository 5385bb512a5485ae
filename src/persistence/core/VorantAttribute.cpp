/*
 * Supplies what the attribute kinds share, so that a kind overrides only the conversions it
 * supports. The typed accessors raise an access error by default, except the currency pair, which
 * goes through the float accessors. Name, flags, default value, null rule and edit mask are read
 * from the metadata at each call, and the tests built on them compare the text that AsString
 * gives. A change is reported to the owning object before the attribute's own flag is set. Errors
 * name the attribute by its class and its metadata's name.
 */
#include "VorantAttribute.h"

#include "VorantPersistence.h"
#include "VorantStreams.h"
#include "VorantUtils.h"

#include "EditMask.h"
#include "Variants.h"

namespace {

// In these texts the class and the name come first, except in SInvalidValue, where the value is
// %1; the raising methods must pass their arguments in the matching order.
QString SAccessError() { return QStringLiteral("Non \u00E8 possibile accedere all'attributo %1('%2') come tipo: %3"); }
QString SConversionError() { return QStringLiteral("Errore nel convertire il valore per l'attributo %1('%2'): \"%3\""); }
QString SInvalidValue() { return QStringLiteral("Valore non valido \"%1\" per l'attributo %2('%3')"); }
QString SMetadataMismatch() { return QStringLiteral("Disallineamento dei metadata per l'attributo %1('%2')"); }
QString SMetadataMissing() { return QStringLiteral("Metadata non assegnato per l'attributo %1('%2')"); }

// The item as attribute metadata; nil for nil or another kind. Asked at every value read
// and written: the model's own class is told apart by its meta-object before the walk up
// the class chain.
TVorantAttributeMetadata *AsAttributeMetadata(TVorantCollectionItem *metadata)
{
    if (metadata && metadata->metaObject() == &TVorantAttributeMetadata::staticMetaObject)
        return static_cast<TVorantAttributeMetadata *>(metadata);
    return qobject_cast<TVorantAttributeMetadata *>(metadata);
}

} // namespace

TVorantAttribute::TVorantAttribute(const TInstanceArg &arg) : TVorantAbstractAttribute(arg)
{
    // Owner() casts without a check and relies on this test. A null owner is allowed.
    if (arg.Object && !VorantOwnerCast<TVorantObject>(arg.Object))
        Assert(false, QStringLiteral("The owner of an attribute is a persistent object"));
}

QString TVorantAttribute::Name() const
{
    // Asks the base for its metadata, since any collection item has a name and no cast to
    // attribute metadata is needed.
    const TVorantCollectionItem *metadata = TVorantAbstractAttribute::Metadata();
    return metadata ? metadata->Name() : QString();
}

TVorantAttributeMetadata *TVorantAttribute::Metadata() const
{
    return AsAttributeMetadata(TVorantAbstractAttribute::Metadata());
}

void TVorantAttribute::SetMetadata(TVorantCollectionItem *metadata)
{
    const auto *attributeMetadata = AsAttributeMetadata(metadata);
    if (metadata && !attributeMetadata)
        Assert(false, QStringLiteral("The metadata of an attribute is attribute metadata"));
    // AttributeType() is virtual and pure in this class, so metadata must be set after the
    // concrete attribute is constructed, not from this class's constructor. Both tests come before
    // the store, which keeps the old metadata when one fails. Null metadata passes both and goes
    // on to the base.
    if (attributeMetadata && attributeMetadata->AttributeType() != AttributeType())
        throw EVorantError(SMetadataMismatch().arg(ClassName(), Name()));
    TVorantAbstractAttribute::SetMetadata(metadata);
}

void TVorantAttribute::CheckHasMetadata() const
{
    if (!Metadata())
        throw EVorantError(SMetadataMissing().arg(ClassName(), Name()));
}

TVorantObject *TVorantAttribute::Owner() const
{
    return static_cast<TVorantObject *>(TVorantAbstractAttribute::Owner());
}

void TVorantAttribute::SetOwner(TVorantObject *owner)
{
    SetAbstractOwner(owner);
}

bool TVorantAttribute::IsIndexed() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    return metadata && metadata->IsIndexed();
}

bool TVorantAttribute::IsRequired() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    return metadata && metadata->IsRequired();
}

bool TVorantAttribute::IsUnique() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    return metadata && metadata->IsUnique();
}

// ---------------------------------------------------------------------------------------
// The accessors a kind does not override

bool TVorantAttribute::AsBoolean() const
{
    // RaiseAccessError is declared noreturn, which is why the accessors that end in it need no
    // return value.
    RaiseAccessError("Boolean");
}

Currency TVorantAttribute::AsCurrency() const
{
    // AsFloat is called outside Converted on purpose of error kind: a kind without a float value
    // raises its access error unchanged, naming Float, and only a failure of FromDouble becomes a
    // conversion error.
    const double value = AsFloat();
    return Converted([value] { return Currency::FromDouble(value); });
}

TDateTime TVorantAttribute::AsDateTime() const
{
    RaiseAccessError("DateTime");
}

TDateTime TVorantAttribute::AsDate() const
{
    RaiseAccessError("Date");
}

TDateTime TVorantAttribute::AsTime() const
{
    RaiseAccessError("Time");
}

double TVorantAttribute::AsFloat() const
{
    RaiseAccessError("Float");
}

int TVorantAttribute::AsInteger() const
{
    RaiseAccessError("Integer");
}

TVorantObject *TVorantAttribute::AsObject() const
{
    RaiseAccessError("Object");
}

QString TVorantAttribute::AsString() const
{
    RaiseAccessError("string");
}

QVariant TVorantAttribute::AsVariant() const
{
    RaiseAccessError("Variant");
}

void TVorantAttribute::SetAsBoolean(bool)
{
    RaiseAccessError("Boolean");
}

void TVorantAttribute::SetAsCurrency(Currency value)
{
    // A kind that overrides SetAsFloat thereby accepts currency too; for the others the access
    // error names Float.
    SetAsFloat(value.ToDouble());
}

void TVorantAttribute::SetAsDateTime(TDateTime)
{
    RaiseAccessError("DateTime");
}

void TVorantAttribute::SetAsDate(TDateTime)
{
    RaiseAccessError("Date");
}

void TVorantAttribute::SetAsTime(TDateTime)
{
    RaiseAccessError("Time");
}

void TVorantAttribute::SetAsFloat(double)
{
    RaiseAccessError("Float");
}

void TVorantAttribute::SetAsInteger(int)
{
    RaiseAccessError("Integer");
}

void TVorantAttribute::SetAsObject(TVorantObject *)
{
    RaiseAccessError("Object");
}

void TVorantAttribute::SetAsString(const QString &)
{
    RaiseAccessError("string");
}

void TVorantAttribute::SetAsVariant(const QVariant &)
{
    RaiseAccessError("Variant");
}

// ---------------------------------------------------------------------------------------
// Tests and change tracking

QString TVorantAttribute::DisplayText() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    // With an empty mask the text is shown as it is, so the formatter runs only when there is
    // something to apply.
    if (metadata && !metadata->EditMask().isEmpty())
        return FormatMaskText(metadata->EditMask(), AsString());
    return AsString();
}

bool TVorantAttribute::IsDefault() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    // The comparison is between texts: with a default of "0", an attribute whose AsString gives
    // "0" is default and one giving "0.0" is not. A kind that does not override AsString raises
    // here.
    return metadata ? AsString() == metadata->DefaultValue() : AsString().isEmpty();
}

bool TVorantAttribute::IsNull() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    // Without metadata the answer is false even for an empty text. AsString is asked only when
    // null is allowed, so otherwise a kind lacking it does not raise.
    return metadata && metadata->UseNull() && AsString().isEmpty();
}

bool TVorantAttribute::IsMandatory() const
{
    return IsRequired() || IsIndexed();
}

void TVorantAttribute::SetIsChanged(bool value)
{
    if (value) {
        if (TVorantObject *owner = Owner()) {
            // With changes disabled the method leaves before the flag, so the attribute keeps its
            // former state. Clearing the flag skips the owner altogether, and an attribute without
            // an owner just sets it.
            if (owner->ChangesDisabled())
                return;
            owner->NotifyAttributeChange(this);
        }
    }
    SetKindFlag(value);
}

void TVorantAttribute::Validate(const QString &value)
{
    // Without metadata there is no validator, and every text passes.
    if (TVorantAttributeMetadata *metadata = Metadata())
        metadata->ValidateAttribute(this, value);
}

void TVorantAttribute::Reset() {}

void TVorantAttribute::ReadObject(TVorantReader &reader)
{
    // The name is read only to move the reader on to the value; dropping this call would make
    // ReadValue start on the name. The order must match WriteObject.
    reader.ReadStr();
    ReadValue(reader);
}

void TVorantAttribute::WriteObject(TVorantWriter &writer)
{
    writer.WriteStr(Name());
    WriteValue(writer);
}

// ---------------------------------------------------------------------------------------
// Errors

void TVorantAttribute::RaiseAccessError(const char *typeWord) const
{
    throw EVorantAccessError(SAccessError().arg(ClassName(), Name(), QLatin1String(typeWord)));
}

void TVorantAttribute::RaiseConversionError(const Exception *inner) const
{
    // One arg call fills all three places at once, so a "%2" inside the inner message stays text.
    // A null inner error gives an empty third place and is passed on as null.
    throw EVorantConversionError(SConversionError().arg(ClassName(), Name(), inner ? inner->Message() : QString()),
                                 inner);
}

void TVorantAttribute::RaiseInvalidValue(const QVariant &value, const Exception &inner) const
{
    throw EVorantError(SInvalidValue().arg(VarToStr(value), ClassName(), Name()), &inner);
}
