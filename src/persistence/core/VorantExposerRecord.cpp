// The exposer's record data: values of an object's properties carried into a record
// buffer and back, field errors, enumeration names, and the field values of blobs.

#include "VorantCustomExposer.h"

#include "VorantBlobAttributes.h"
#include "VorantClasses.h"
#include "VorantExposerFields.h"
#include "VorantMetadata.h"
#include "VorantObject.h"
#include "VorantRtti.h"

#include "ClassRegistry.h"
#include "StringList.h"
#include "TypInfo.h"
#include "Variants.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

bool IsEmptyValue(const QVariant &value)
{
    return !value.isValid() || VarIsNull(value);
}

bool IsDateTimeType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

// Fields whose value the record does not carry.
bool IsRecordless(const TField *field)
{
    return !field->IsDataField() || field->IsBlob() || field->DataType() == ftDataSet;
}

// A time field at midnight holds a value when it is required: the attribute's own check
// accepts midnight, and a post must not lose it. Other dates keep 0 as no value.
bool MidnightIsAValue(const TField *field)
{
    if (!field->Required())
        return false;
    if (field->DataType() == ftTime)
        return true;
    // A date-time field counts as a time field only by its edit mask, compared character for
    // character with these two.
    return field->DataType() == ftDateTime
        && (field->EditMask() == QLatin1String("!99:99:99;1; ") || field->EditMask() == QLatin1String("!99:99;1; "));
}

// A blob's attribute, found by its own name without splitting a path that has one step:
// every read of a memo's text asks for it.
TVorantAttribute *BlobAttributeOf(const QString &fieldName, TVorantObject *object)
{
    // Only a dotted or empty name needs the path search; a plain name is asked of the object
    // directly.
    if (fieldName.isEmpty() || fieldName.contains(QLatin1Char('.')))
        return VorantFindAttributePath(fieldName, object);
    return object->FindAttribute(fieldName);
}

// StoredValue asks this for integer fields, whose value may be an object pointer that must not go
// through a number conversion.
bool HoldsObject(const QVariant &value)
{
    return value.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

} // namespace

void TVorantCustomExposer::CheckObjectClass(QObject *object)
{
    // A null object passes, and so does an object of a class derived from the expected one.
    const TClass objectClass = ObjectClass();
    if (object && !object->metaObject()->inherits(objectClass))
        throw Exception(QStringLiteral("Classe %1 inattesa. Prevista classe %2")
                            .arg(QString::fromLatin1(object->metaObject()->className()), ::ClassName(objectClass)));
}

// Fills the buffer from the object, field by field. For a persistent object the attribute's
// metadata is applied to the field first, even when the record does not carry the field's value,
// so blob fields get their mask and valid characters here too.
void TVorantCustomExposer::ReadRecordData(QObject *object, TRecordBuffer buffer)
{
    CheckObjectClass(object);
    // A property read may change its object or the subject (a text brought up to date as
    // it is read). The change notices that follow must not refresh this dataset while the
    // record is read: the refresh would refill the buffer window in the middle of a fetch.
    const QScopedValueRollback<bool> reading(m_readingRecord, true);
    const bool persistent = qobject_cast<TVorantObject *>(object) != nullptr;
    for (TField *field : Fields()) {
        // The reading found for the metadata serves the value too: one look-up per field.
        const std::shared_ptr<const TVorantPropertyPath> path =
            persistent ? ApplyReadingMetadata(FieldReading(field, object), field) : nullptr;
        if (IsRecordless(field))
            continue;
        // Field numbers start at 1, so field 3 uses Values[2]. A field numbered 0 or below gives a
        // negative slot and is skipped.
        const int slot = field->FieldNo() - 1;
        if (slot >= 0 && slot < buffer->Values.size())
            buffer->Values[slot] = RecordValue(field, object, path.get());
    }
}

// Numbered fields keep their reading in a vector at number - 1, the others in a container keyed by
// the field's address. Asking for number 3 when the vector holds one entry grows it to three. That
// growth may move the entries, so a returned reference must not be held across a call that can ask
// for another field's slot.
TVorantCustomExposer::TFieldReading &TVorantCustomExposer::FieldReadingSlot(const TField *field)
{
    const int number = field->FieldNo();
    if (number <= 0)
        return m_otherFieldReadings[field];
    if (std::size_t(number) > m_fieldReadings.size())
        m_fieldReadings.resize(std::size_t(number));
    return m_fieldReadings[std::size_t(number) - 1];
}

// Drops the readings that found no metadata, or whose metadata has gone, so that the next read
// searches again. Without this a failed search would be kept, since FieldReading counts an entry
// as current by class, name and name generation. Readings of fields without a number are dropped
// whether found or not.
void TVorantCustomExposer::ForgetUnfoundReadings()
{
    m_otherFieldReadings.clear();
    for (TFieldReading &reading : m_fieldReadings)
        if (!reading.HasMetadata || reading.Metadata.isNull())
            reading = TFieldReading();
}

// Returns the field's cached path and metadata, searching again when the object's class, the
// field's name or the name generation has changed, or when the metadata it once had is gone. The
// object must not be null, as its class is read at once.
TVorantCustomExposer::TFieldReading &TVorantCustomExposer::FieldReading(TField *field, QObject *object)
{
    TFieldReading &reading = FieldReadingSlot(field);
    const TClass objectClass = object->metaObject();
    // HasMetadata tells metadata that was found and later destroyed from metadata that was never
    // found; only the first makes the entry stale.
    const bool metadataGone = reading.HasMetadata && reading.Metadata.isNull();
    const unsigned nameGeneration = VorantAttributeNameGeneration();
    const QString &fieldName = field->FieldName();
    if (reading.Class == objectClass && !metadataGone && reading.NameGeneration == nameGeneration) {
        // Two strings sharing one buffer are equal without comparing characters. When only the
        // text is equal, the entry takes over the field's string, so the next call passes this
        // quick test.
        if (reading.FieldName.isSharedWith(fieldName))
            return reading;
        if (reading.FieldName == fieldName) {
            reading.FieldName = fieldName;
            return reading;
        }
    }
    reading.Class = objectClass;
    reading.NameGeneration = nameGeneration;
    reading.FieldName = fieldName;
    reading.Path = VorantSharedPropertyPath(objectClass, reading.FieldName);
    reading.Metadata = qobject_cast<TVorantObject *>(object) ? FindAttributeMetadata(objectClass, reading.FieldName)
                                                             : nullptr;
    reading.HasMetadata = !reading.Metadata.isNull();
    // The parsed ranges belong to the former metadata; clearing them makes ApplyReadingMetadata
    // parse the new attribute's text.
    reading.ValidChars.clear();
    reading.Ranges.reset();
    return reading;
}

QVariant TVorantCustomExposer::RecordValue(TField *field, QObject *object, const TVorantPropertyPath *path)
{
    return StoredValue(field, object, FieldValue(field, object, path));
}

// Reads the property's value before conversion to the field's type. An error that the handler
// accepts becomes an invalid value, which StoredValue then turns into the type's empty value: 0
// for an integer field, an empty text for a string field.
QVariant TVorantCustomExposer::FieldValue(TField *field, QObject *object, const TVorantPropertyPath *path)
{
    // Self is read outside the try, so it is not translated and its errors do not pass through
    // HandleFieldError.
    if (field->FieldName() == QLatin1String("Self"))
        return VorantReadProperty(object, QStringLiteral("Self"));
    try {
        if (path)
            return ReadPathValue(field, object, path);
        QVariant value;
        // Without a path from the caller, the path is looked up through FieldReading.
        ReadPropertyValue(field, object, value);
        return value;
    } catch (const Exception &error) {
        if (!HandleFieldError(error, field, false, Null()))
            throw;
        return QVariant();
    }
}

// Brings a value to the form the buffer holds for the field's type. An empty value becomes the
// type's zero, not a null, while a type outside the cases gives an invalid value, which
// GetFieldData reports as no value.
QVariant TVorantCustomExposer::StoredValue(TField *field, QObject *object, QVariant value) const
{
    // A text, the value most fields read, is taken before anything is asked of it.
    const TFieldType type = field->DataType();
    if ((type == ftString || type == ftWideString) && value.typeId() == QMetaType::QString)
        return value;
    const bool empty = IsEmptyValue(value);
    switch (type) {
    case ftString:
    case ftWideString:
        // The whole text: the field's Size limits typing, never what the object holds. A
        // text is taken as it is (above), as the conversion would give it back.
        return empty ? QString() : VarToStr(value);
    case ftInteger: {
        if (empty)
            return 0;
        if (HoldsObject(value))
            return value;
        // A text in an integer field is taken as an enumeration name and stored as its number. If
        // the object has no property of exactly the field's name, 0 is stored.
        if (VarIsStr(value)) {
            const TPropInfo prop = GetPropInfo(object, field->FieldName());
            if (!prop || prop.Property().name() != field->FieldName().toLatin1())
                return 0;
            return int(GetEnumValue(prop, value.toString()));
        }
        return VarAsInteger(value);
    }
    case ftBoolean:
        return empty ? false : VarAsBoolean(value);
    case ftFloat:
        return empty ? 0.0 : VarAsFloat(value);
    case ftBCD:
        return VarFromCurrency(empty ? Currency() : VarAsCurrency(value));
    case ftDate:
    case ftTime:
    case ftDateTime:
        return VarFromDateTime(empty ? TDateTime() : VarAsDateTime(value));
    default:
        return QVariant();
    }
}

// The way back from StoredValue: turns a buffer value into what the property is given. Booleans
// travel as the texts True and False, and an empty value becomes the type's zero again.
QVariant TVorantCustomExposer::PropertyValue(TField *field, const QVariant &stored) const
{
    switch (field->DataType()) {
    case ftString:
    case ftWideString:
        return VarToStr(stored);
    case ftInteger:
        // What the record holds goes back as it is: the property converts it or refuses it.
        return IsEmptyValue(stored) ? QVariant(0) : stored;
    case ftBoolean:
        return !IsEmptyValue(stored) && VarAsBoolean(stored) ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat:
        return IsEmptyValue(stored) ? 0.0 : VarAsFloat(stored);
    case ftBCD:
        return VarFromCurrency(IsEmptyValue(stored) ? Currency() : VarAsCurrency(stored));
    case ftDate:
    case ftTime:
    case ftDateTime:
        return VarFromDateTime(IsEmptyValue(stored) ? TDateTime() : VarAsDateTime(stored));
    default:
        return QVariant();
    }
}

// Writes the fields in the order of Fields(). An error that is not handled leaves the loop, and
// the fields before it have by then been written to the object.
void TVorantCustomExposer::SaveRecord(TRecordBuffer buffer, QObject *object)
{
    CheckObjectClass(object);
    for (TField *field : Fields())
        SaveField(buffer, object, field);
}

void TVorantCustomExposer::SaveField(TRecordBuffer buffer, QObject *object, TField *field)
{
    if (IsRecordless(field) || field->FieldName() == QLatin1String("Self"))
        return;
    const int slot = field->FieldNo() - 1;
    if (slot < 0 || slot >= buffer->Values.size())
        return;
    // The conversion stands before the try, so only errors of the write itself reach
    // HandleFieldError.
    const QVariant value = PropertyValue(field, buffer->Values[slot]);
    try {
        WritePropertyValue(field, object, value);
    } catch (const Exception &error) {
        if (!HandleFieldError(error, field, true, value))
            throw;
    }
}

// Reads through the cached path. The local shared pointer keeps the path alive if the read itself
// causes the cache entry to be replaced. A null object has no path and gives an invalid value,
// which is still offered to OnTranslate.
void TVorantCustomExposer::ReadPropertyValue(TField *field, QObject *object, QVariant &value)
{
    const std::shared_ptr<const TVorantPropertyPath> path = object ? FieldReading(field, object).Path : nullptr;
    value = ReadPathValue(field, object, path.get());
}

QVariant TVorantCustomExposer::ReadPathValue(TField *field, QObject *object, const TVorantPropertyPath *path)
{
    QVariant value = path ? path->Read(object) : QVariant();
    // The handler may change the value in place; the last argument is false on reading and true on
    // writing.
    if (OnTranslate)
        OnTranslate(this, field, value, false);
    return value;
}

void TVorantCustomExposer::WritePropertyValue(TField *field, QObject *object, const QVariant &value)
{
    // The translation works on a copy, so SaveField still reports the value as it was before
    // translation when the write fails.
    QVariant written = value;
    if (OnTranslate)
        OnTranslate(this, field, written, true);
    VorantWriteProperty(object, field->FieldName(), written);
}

// Called from a catch block. True means OnFieldError dealt with the error and the caller goes on;
// false makes the caller rethrow the original. With no handler set it does not return: it throws
// an EVorantError that names the field and carries the original error.
bool TVorantCustomExposer::HandleFieldError(const Exception &error, TField *field, bool write, const QVariant &value)
{
    // An abort goes back to the caller to be rethrown, without a message and without asking the
    // handler.
    if (dynamic_cast<const EAbort *>(&error))
        return false;
    if (OnFieldError) {
        bool handled = false;
        OnFieldError(this, error, field, value, write, handled);
        return handled;
    }
    if (write)
        throw EVorantError(QStringLiteral("Errore di scrittura del valore '%1' nel campo %2: %3")
                               .arg(VarToStr(value), field->DisplayName(), error.Message()),
                           &error);
    throw EVorantError(
        QStringLiteral("Errore di lettura del valore del campo '%1': %2").arg(field->DisplayName(), error.Message()),
        &error);
}

// Gives the field's value from the active record; false means the field has no value. Fields that
// are not data fields go to the base class, blobs are read live from the object, and the rest come
// from the buffer slot that ReadRecordData filled.
bool TVorantCustomExposer::GetFieldData(TField *field, QVariant &value) const
{
    if (!field->IsDataField())
        return TDataSet::GetFieldData(field, value);
    const TRecordBuffer buffer = ActiveRecordBuffer();
    if (!buffer)
        return false;
    if (field->IsBlob()) {
        // Blobs stay in the object: the record names it in its bookmark.
        auto *object = qobject_cast<TVorantObject *>(TVorantBookmark::FromBytes(buffer->Bookmark).Instance);
        auto *blob = object ? VorantAttributeCast<TVorantBlob>(BlobAttributeOf(field->FieldName(), object)) : nullptr;
        if (!blob)
            return false;
        if (field->DataType() == ftMemo || field->DataType() == ftWideMemo || field->DataType() == ftFmtMemo)
            value = blob->Value();
        else
            value = blob->Bytes();
        return true;
    }
    const int slot = field->FieldNo() - 1;
    if (slot < 0 || slot >= buffer->Values.size())
        return false;
    value = buffer->Values[slot];
    if (!value.isValid())
        return false;
    // Date and time types are decided here and skip the record count test below. A zero in an
    // ftDate field is no value, while a zero in a required ftTime field is midnight and counts.
    if (IsDateTimeType(field->DataType()))
        return VarAsDateTime(value).Value != 0 || MidnightIsAValue(field);
    // While inserting into an empty dataset the record count may be 0, yet the values being typed
    // must be visible, hence the test of the state first.
    return State() == dsEdit || State() == dsInsert || GetRecordCount() > 0;
}

// Fills the list with the translated names of the field's enumeration and returns the position of
// the field's current text, or -1 when it is not among them. A null field leaves the list
// untouched; a property that is no enumeration leaves it empty.
int TVorantCustomExposer::GetFieldStrings(TField *field, TStrings &strings)
{
    if (!field)
        return -1;
    const TPropInfo prop = VorantFindPropInfo(ObjectClass(), field->FieldName());
    strings.Clear();
    if (!prop || prop.Kind() != tkEnumeration)
        return -1;
    for (const QString &name : GetEnumNames(prop)) {
        QVariant text = name;
        if (OnTranslate)
            OnTranslate(this, field, text, false);
        strings.Add(VarToStr(text));
    }
    return strings.IndexOf(field->AsString());
}

// The cast also stops a null object, which FieldReading could not take.
void TVorantCustomExposer::ApplyFieldMetadata(QObject *object, TField *field)
{
    if (qobject_cast<TVorantObject *>(object))
        ApplyAttributeMetadata(object, field);
}

void TVorantCustomExposer::ApplyAttributeMetadata(QObject *object, TField *field)
{
    ApplyReadingMetadata(FieldReading(field, object), field);
}

// Applies the attribute's edit mask and valid characters to the field and returns the path by
// shared pointer, so the caller can read with it even if the entry was replaced meanwhile.
std::shared_ptr<const TVorantPropertyPath> TVorantCustomExposer::ApplyReadingMetadata(TFieldReading &reading,
                                                                                      TField *field)
{
    // The field's setters may read records again: nothing of the reading is held across them.
    std::shared_ptr<const TVorantPropertyPath> path = reading.Path;
    const TVorantAttributeMetadata *attribute = reading.Metadata.data();
    if (!attribute)
        return path;
    const QString valid = attribute->ValidCharsString();
    // The text is parsed again only when it differs from the one the ranges were made from, as
    // this runs for each field of each record read.
    if (!valid.isEmpty() && (!reading.Ranges || valid != reading.ValidChars)) {
        reading.Ranges = std::make_shared<const TVorantCharRanges>(TVorantCharRanges::FromValidChars(valid));
        reading.ValidChars = valid;
    }
    const std::shared_ptr<const TVorantCharRanges> ranges = valid.isEmpty() ? nullptr : reading.Ranges;
    // An equal mask is not set again, which spares the setter's effects on every record.
    if (field->EditMask() != attribute->EditMask())
        field->SetEditMask(attribute->EditMask());
    if (!ranges)
        return path;
    // The platform's set takes the members below 256 and the wide part takes the full ranges. A
    // field of another class gets the 8-bit set only.
    field->SetValidChars(ranges->Latin1Set());
    if (TVorantWideValidChars *wide = VorantWideValidChars(field))
        wide->SetRanges(*ranges);
    return path;
}

// Metadata goes first, then the buffer value, and the notice last, so that listeners find the new
// value. Blob fields get the notice too, as their value is read from the object.
void TVorantCustomExposer::ReloadField(QObject *object, TField *field)
{
    ApplyFieldMetadata(object, field);
    const TRecordBuffer buffer = ActiveBuffer();
    if (!IsRecordless(field) && buffer) {
        const int slot = field->FieldNo() - 1;
        if (slot >= 0 && slot < buffer->Values.size())
            buffer->Values[slot] = RecordValue(field, object);
    }
    NotifyFieldChange(field);
}

void TVorantCustomExposer::NotifyFieldChange(TField *field)
{
    DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

// Writes straight to the current object, not to the buffer, then reloads all fields, because
// setting one property may change others. If the write throws, nothing is reloaded.
void TVorantCustomExposer::AssignFieldValue(TField *field, const QVariant &value)
{
    QObject *object = CurrentObject();
    if (!object)
        return;
    WritePropertyValue(field, object, value);
    LoadFields();
}

void TVorantCustomExposer::LoadFields()
{
    QObject *object = CurrentObject();
    if (!object)
        return;
    for (TField *field : Fields())
        ReloadField(object, field);
    // Calculated fields come after the loop, since they may depend on any value just reloaded.
    if (ActiveBuffer())
        GetCalcFields(ActiveBuffer());
}
