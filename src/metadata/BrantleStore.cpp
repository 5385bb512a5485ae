/*
 * Keeps database rows in memory as a tree: a store holds a header and a list of records, and the
 * fields of a record take name and data type from the header fields they point to. Rows come in
 * from a query, a node tree or JSON key values, and go out as JSON or XML. A field change travels
 * from the field up to its record, which may refuse or replace the value and tracks whether it is
 * new, clean or dirty. Reads take a backup first so that a failure can be rolled back. The header
 * must be filled before records are appended.
 */
#include "BrantleStore.h"

#include <QScopedValueRollback>

#include "BrantleConfig.h"

#include "QFDB.h"
#include "QFDataTypes.h"
#include "QFMacros.h"
#include "QFUtils.h"

#include "DataSet.h"
#include "Fields.h"
#include "FloatText.h"
#include "Format.h"
#include "StringList.h"
#include "Variants.h"

#include <QJsonValue>

namespace {

// These are patterns, not finished messages. Where a text is translated, TranslateText runs before
// Format, so the lookup sees the text with its %s still in place.
QString SFieldNotFound() { return QStringLiteral("Field %s not found."); }
QString SRecordNotFound() { return QStringLiteral("Record not found for predicate {%s}."); }
QString SNoHeaderField() { return QStringLiteral("The field has no header field"); }
QString SNoBackup() { return QStringLiteral("The record has no backup"); }
QString SMissingArgument() { return QStringLiteral("Missing argument"); }
QString SFieldCountMismatch() { return QStringLiteral("Header and record differ in field count"); }
QString SNoDetailStore() { return QStringLiteral("The record has no detail store %d"); }
QString SEmptyKey() { return QStringLiteral("A key needs at least one field"); }
QString SEmptyMember() { return QStringLiteral("Empty JSON member name"); }

const QString HeaderName = QStringLiteral("Header");
// TBStore::GetChildClass compares against HeaderName and RecordsName to choose the node type, so
// the static_casts in Header() and Records() depend on these two names. They are also node names,
// and GetXMLTagName returns the node name as the XML tag.
const QString RecordsName = QStringLiteral("Records");
const QString RecordName = QStringLiteral("Record");
const QString XMLElement = QStringLiteral("<%s>%s</%s>");

QString MultiFieldSeparator()
{
    return ConfigInstance()->MultiFieldSeparator();
}

// Puts the body in unchanged, so it must already be finished markup. With "Record" and "x" the
// result is <Record>x</Record>.
QString XMLElementOf(const QString &name, const QString &body)
{
    return Format(XMLElement, {name, body, name});
}

// Keeps the calling thread's macro expansion off for its lifetime.
class TMacroExpansionOff
{
public:
    TMacroExpansionOff() { TQFMacroExpansionEngine::DisableForCurrentThread(); }
    ~TMacroExpansionOff() { TQFMacroExpansionEngine::EnableForCurrentThread(); }
    // The destructor of a copy would switch expansion back on while the first object still needs
    // it off.
    TMacroExpansionOff(const TMacroExpansionOff &) = delete;
    TMacroExpansionOff &operator=(const TMacroExpansionOff &) = delete;
};

// Integers stay integers; Null makes the sum Null.
QVariant AddValues(const QVariant &a, const QVariant &b)
{
    if (VarIsNull(a) || VarIsNull(b))
        return Null();
    // Adding as 64-bit integers keeps large values exact, where a double starts rounding above
    // 2^53. One operand that is not ordinal is enough to move the sum to floating point: 2 + 0.5
    // gives 2.5.
    if (VarIsOrdinal(a) && VarIsOrdinal(b))
        return QVariant(VarAsInt64(a) + VarAsInt64(b));
    return QVariant(VarAsFloat(a) + VarAsFloat(b));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Texts

QString JoinCompositeParts(const QStringList &parts, const QString &separator)
{
    // One part with text is enough to keep all positions, so with "~" the parts "1" and "" give
    // "1~". If every part is empty the result is empty rather than a bare separator, and a
    // composite without values reads as empty.
    for (const QString &part : parts) {
        if (!part.isEmpty())
            return parts.join(separator);
    }
    return QString();
}

// Accepts a narrower set than the XML standard: a colon is refused, for instance. "_id" passes,
// while "9a" fails on its first character and "A~B" on the tilde.
bool IsXMLElementName(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0);
    if (!first.isLetter() && first != u'_')
        return false;
    for (const QChar ch : name) {
        if (!ch.isLetterOrNumber() && ch != u'_' && ch != u'-' && ch != u'.')
            return false;
    }
    // The XML standard reserves names that begin with "xml" in any case, so "XmlData" is refused
    // too.
    return !name.startsWith(QStringLiteral("xml"), Qt::CaseInsensitive);
}

// A missing member, null, an array and an object all end in the default branch and give an empty
// text, so a caller cannot tell them from an empty string.
QString JSONMemberAsText(const QJsonObject &json, const QString &name)
{
    const QJsonValue value = json.value(name);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return FloatToInvariantStr(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// Fills the existing children of the node; JSON members without a matching child are ignored. The
// translator, if given, turns a child's name into the member name and must not return an empty
// one. A child whose member is missing or empty keeps its value, except a Boolean, which becomes
// false.
void AssignChildValuesFromJSON(TQFNode *node, const QJsonObject &json, bool useJSDateFormat, int valueIndex,
                               const TNameTranslator &translator, const TFormatSettings &formatSettings)
{
    Assert(node != nullptr, SMissingArgument());
    for (int i = 0; i < node->ChildCount(); ++i) {
        TQFNode *child = node->GetChild(i);
        const QString memberName = translator ? translator(child->Name()) : child->Name();
        Assert(!memberName.isEmpty(), SEmptyMember());
        QString text = JSONMemberAsText(json, memberName);
        if (!text.isEmpty()) {
            // An index of zero or more picks one entry of a comma-separated text: "7,8" with index
            // 1 gives "8". With index 2 an empty text is passed on to the child, which differs
            // from a missing member, where the child is left alone. A negative index uses the
            // whole text.
            if (valueIndex >= 0) {
                const QStringList parts = SplitText(text, QStringLiteral(","));
                text = valueIndex < parts.size() ? parts.at(valueIndex) : QString();
            }
            child->SetAsJSONValue(text, useJSDateFormat, formatSettings);
        } else if (child->DataType()->IsBoolean()) {
            child->SetAsBoolean(false);
        }
    }
}

// ---------------------------------------------------------------------------------------
// TBHeader, TBKey

TQFClass TBHeader::GetChildClass(const QString &) const
{
    // Fixing the child class here is what makes the static_casts in AddField and Fields valid. The
    // key, record and record list classes follow the same pattern.
    return TBHeaderField::StaticClass();
}

TBHeaderField *TBHeader::AddField(const QString &fieldName)
{
    return static_cast<TBHeaderField *>(AddChild(fieldName));
}

// Ignores case and returns the first match in header order, or null. FieldByName is the variant
// for callers that cannot go on without the field: it throws.
TBHeaderField *TBHeader::FindField(const QString &fieldName) const
{
    for (int i = 0; i < ChildCount(); ++i) {
        if (TCaseInsEqualityComparer::Equals(GetChild(i)->Name(), fieldName))
            return Fields(i);
    }
    return nullptr;
}

TBHeaderField *TBHeader::FieldByName(const QString &fieldName) const
{
    TBHeaderField *field = FindField(fieldName);
    if (!field)
        throw EBError(Format(TranslateText(SFieldNotFound()), {fieldName}));
    return field;
}

TBHeaderField *TBHeader::Fields(int index) const
{
    return static_cast<TBHeaderField *>(GetChild(index));
}

void TBHeader::GetFieldNames(TStrings *list) const
{
    list->Clear();
    for (int i = 0; i < ChildCount(); ++i)
        list->Add(GetChild(i)->Name());
}

// Discards the fields the record had, with their values, and rebuilds them in header order.
// Reading by index relies on that order. The new fields keep plain pointers to the header fields,
// so these must outlive the record's use of them.
void TBHeader::Apply(TBRecord *record)
{
    Assert(record != nullptr, SMissingArgument());
    record->ClearChildren();
    for (int i = 0; i < FieldCount(); ++i)
        record->AddField(Fields(i));
}

// Gives null when the field has no parent or its parent is not a key.
TBKey *TBKeyField::Key() const
{
    return dynamic_cast<TBKey *>(Parent());
}

TQFClass TBKey::GetChildClass(const QString &) const
{
    return TBKeyField::StaticClass();
}

TBKeyField *TBKey::Fields(int index) const
{
    return static_cast<TBKeyField *>(GetChild(index));
}

QStringList TBKey::GetFieldNames() const
{
    QStringList names;
    for (int i = 0; i < ChildCount(); ++i)
        names.append(GetChild(i)->Name());
    return names;
}

void TBKey::SetFieldNames(const QStringList &fieldNames)
{
    // Checked before the old fields are cleared, so an empty list does not cost the key its
    // present fields.
    Assert(!fieldNames.isEmpty(), SEmptyKey());
    ClearChildren();
    for (const QString &name : fieldNames)
        AddChild(name);
}

// ---------------------------------------------------------------------------------------
// TBField

QString TBField::GetName() const
{
    // The header's name wins over the node's own, so all lookups by FieldName follow the header
    // field once it is set.
    return m_headerField ? m_headerField->Name() : TQFNode::GetName();
}

TBRecord *TBField::ParentRecord() const
{
    return dynamic_cast<TBRecord *>(Parent());
}

TQFDataType *TBField::GetDataType() const
{
    // The type is held by the header field alone. A field made without TBRecord::AddField or
    // Assign has none, and the JSON and XML methods cannot work on it.
    Assert(m_headerField != nullptr, SNoHeaderField());
    return m_headerField->DataType();
}

// False for a field outside a record and for a record outside a store, so detached data can be
// changed without raising events.
bool TBField::NotificationsOn() const
{
    TBRecord *record = ParentRecord();
    if (!record)
        return false;
    TBStore *store = record->Store();
    return store && store->ChangeNotificationsEnabled();
}

// Decides beforehand whether the value differs and leaves the answer in m_markOnChange, which
// ValueChanged consumes once the base class has stored the value. Arrays are not compared and
// count as different. A step between Null and a value counts as a change whatever VarSameValue
// makes of the two.
void TBField::SetValue(const QVariant &value)
{
    // The field counts as modified only once the change is stored: a change that the record
    // refuses leaves it (and the record) as it was.
    const bool differs = VarIsArray(value) || VarIsArray(Value()) || !VarSameValue(Value(), value) ||
                         VarIsNull(Value()) != VarIsNull(value);
    m_markOnChange = differs;
    try {
        TQFNode::SetValue(value);
    } catch (...) {
        // Without this reset a flag left over from the failed call could mark the field at a
        // later, unrelated change.
        m_markOnChange = false;
        throw;
    }
    m_markOnChange = false;
}

// With forceChangeNotification the field and its record are marked even if the field is already
// Null; otherwise a Null field stays unmarked.
void TBField::SetToNull(bool forceChangeNotification)
{
    if (forceChangeNotification || !IsNull()) {
        m_isModified = true;
        if (TBRecord *record = ParentRecord())
            record->MarkAsModified();
    }
    TQFNode::SetToNull(forceChangeNotification);
}

void TBField::ValueChanging(const QVariant &oldValue, const QVariant &newValue, bool &doIt)
{
    TQFNode::ValueChanging(oldValue, newValue, doIt);
    // NotificationsOn also proves that ParentRecord() is not null, which the call below relies on.
    // The third test is true during the nested SetValue further down and ends the recursion there.
    if (!doIt || !NotificationsOn() || m_storingChangedValue)
        return;
    // FieldChanging works on a copy, so the requested value stays available for comparison.
    // Example: a field holds 5, 12 is requested and the record changes it to 10. The nested
    // SetValue stores 10 and marks the field, and doIt = false makes the outer call drop the 12.
    QVariant changed = newValue;
    ParentRecord()->FieldChanging(this, oldValue, changed, doIt);
    if (doIt && !VarSameValue(changed, newValue)) {
        // The record asked for another value: that one is stored instead, without asking the
        // rules again (a rule that always changes the value would be asked without end).
        doIt = false;
        const QScopedValueRollback<bool> storing(m_storingChangedValue, true);
        SetValue(changed);
    }
}

void TBField::ValueChanged(const QVariant &oldValue, const QVariant &newValue)
{
    // Marking does not depend on NotificationsOn, so changes are tracked while events are off. It
    // comes before the event, so an OnFieldChange handler already sees the field and the record as
    // modified.
    if (m_markOnChange) {
        m_markOnChange = false;
        m_isModified = true;
        if (TBRecord *record = ParentRecord())
            record->MarkAsModified();
    }
    TQFNode::ValueChanged(oldValue, newValue);
    if (NotificationsOn())
        ParentRecord()->FieldChanged(this, oldValue, newValue);
}

void TBField::Assign(const TQFTree *source, const TAssignNodeProc &proc)
{
    // Copies the pointer, not the header field, so both fields then share one. It is set before
    // the base class copies, so name and data type already come from the source's header field
    // during that step.
    if (const auto *field = dynamic_cast<const TBField *>(source))
        m_headerField = field->m_headerField;
    TQFNode::Assign(source, proc);
}

int TBField::ValueDecimalPrecision() const
{
    return 2;
}

// Returns the whole member, name and value, or an empty text if the data type has no JSON form;
// TBRecord::GetAsJSON leaves empty texts out. For display the value is quoted whatever its type.
QString TBField::GetAsJSON(bool forDisplay)
{
    TQFDataType *dataType = DataType();
    if (!dataType->SupportsJSON())
        return QString();
    const bool quote = forDisplay || dataType->NeedsQuotes();
    QString text = QLatin1Char('"') + JSONStringContent(FieldName()) + QStringLiteral("\":") +
                   GetAsJSONValue(forDisplay, quote, false);
    if (forDisplay) {
        // The pair must be replaced first: handled one by one, "\r\n" would turn into two breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
        text.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        text.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
    }
    return text;
}

QString TBField::GetAsJSONValue(bool forDisplay, bool quote, bool emptyNulls)
{
    const TFormatSettings &json = ConfigJSONFormatSettings();
    const int precision = ValueDecimalPrecision();
    // The shared settings are used directly when their currency decimals already fit. Otherwise a
    // local copy is adjusted, so that the configuration everyone else reads stays unchanged.
    if (json.CurrencyDecimals == precision)
        return DataType()->NodeToJSONValue(forDisplay, this, json, quote, emptyNulls);
    TFormatSettings settings = json;
    settings.CurrencyDecimals = precision;
    return DataType()->NodeToJSONValue(forDisplay, this, settings, quote, emptyNulls);
}

QString TBField::GetAsXML(bool forDisplay)
{
    // A name that is no XML name (the joined "A~B" of a composite) would break the document;
    // its parts are there under their own names.
    if (!DataType()->SupportsXML() || !IsXMLElementName(FieldName()))
        return QString();
    return GetAsXMLValue(forDisplay, false);
}

QString TBField::GetAsXMLValue(bool forDisplay, bool emptyNulls)
{
    return DataType()->NodeToXMLValue(forDisplay, this, ConfigInstance()->UserFormatSettings(), emptyNulls);
}

bool TBField::IsCompositeField() const
{
    return FieldName().contains(MultiFieldSeparator());
}

bool TBField::IsAutoAddField() const
{
    return FieldName().contains(QLatin1Char('.'));
}

// Looks through the names of all fields in the record, split at the separator and compared without
// case. With a field "A~B" present, the fields A and B answer true, while "A~B" itself does not. A
// field outside a record answers false.
bool TBField::IsPartOfCompositeField() const
{
    TBRecord *record = ParentRecord();
    if (!record)
        return false;
    const QString separator = MultiFieldSeparator();
    const QString name = FieldName();
    for (int i = 0; i < record->FieldCount(); ++i) {
        const QString other = record->Fields(i)->FieldName();
        if (!other.contains(separator))
            continue;
        for (const QString &part : other.split(separator)) {
            if (TCaseInsEqualityComparer::Equals(part, name))
                return true;
        }
    }
    return false;
}

// Does nothing for a field without a record, since the record holds the callback that receives the
// property.
void TBField::SetTransientProperty(const QString &propertyName, const QVariant &value)
{
    if (TBRecord *record = ParentRecord())
        record->SetTransientProperty(QStringLiteral("Field"), FieldName(), propertyName, value);
}

// ---------------------------------------------------------------------------------------
// TBRecord

TBRecord::TBRecord() = default;

TBRecord::~TBRecord()
{
    m_detailStores.clear();
    m_backup.reset();
}

void TBRecord::AfterConstruction()
{
    TQFNode::AfterConstruction();
    // A record counts as new until ReadFromFields sets it to clean. Being new also makes
    // ChangesPending true.
    SetState(rsNew);
}

TQFClass TBRecord::GetChildClass(const QString &) const
{
    return TBField::StaticClass();
}

TBRecords *TBRecord::Records() const
{
    return dynamic_cast<TBRecords *>(Parent());
}

TBStore *TBRecord::Store() const
{
    TBRecords *records = Records();
    return records ? records->Store() : nullptr;
}

TBKey *TBRecord::Key() const
{
    TBRecords *records = Records();
    return records ? records->Key() : nullptr;
}

TBField *TBRecord::Fields(int index) const
{
    return static_cast<TBField *>(GetChild(index));
}

// The record keeps ownership; the pointer is valid only as long as the record holds the store.
TBStore *TBRecord::DetailStores(int index) const
{
    Assert(index >= 0 && index < DetailStoreCount(), Format(SNoDetailStore(), {index}));
    return m_detailStores.at(size_t(index)).get();
}

// Remembers one step back only. Setting the same state twice leaves both members equal, and the
// state before that is gone.
void TBRecord::SetState(TBRecordState state)
{
    m_previousState = m_state;
    m_state = state;
}

void TBRecord::MarkAsModified()
{
    // A new record stays new however often its fields change, so it is not mistaken for an
    // existing row with edits.
    if (m_state == rsClean || m_state == rsDirty)
        SetState(rsDirty);
}

TBField *TBRecord::AddField(TBHeaderField *headerField)
{
    Assert(headerField != nullptr, SMissingArgument());
    auto *field = static_cast<TBField *>(AddChild(headerField->Name()));
    field->SetHeaderField(headerField);
    return field;
}

// Compares by FieldName, which follows the header field, ignoring case. The first match wins if
// names repeat.
TBField *TBRecord::FindField(const QString &fieldName) const
{
    for (int i = 0; i < ChildCount(); ++i) {
        TBField *field = Fields(i);
        if (TCaseInsEqualityComparer::Equals(field->FieldName(), fieldName))
            return field;
    }
    return nullptr;
}

TBField *TBRecord::FieldByName(const QString &fieldName) const
{
    TBField *field = FindField(fieldName);
    if (!field)
        throw EBError(Format(TranslateText(SFieldNotFound()), {fieldName}));
    return field;
}

// The callback returns true to continue and false to stop at the current field.
void TBRecord::EnumFields(const std::function<bool(TBField *field)> &proc)
{
    if (!proc)
        return;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!proc(Fields(i)))
            break;
    }
}

// Builds the value of a composite from its parts: for "A~B" with A = 1 and B = 2 it stores "1~2".
// Each part name goes through TranslateFieldName on its own before the lookup. The field is
// unmarked afterwards, because a value just read is no edit.
void TBRecord::ReadCompositeField(TBField *field, TFields *fields)
{
    QStringList values;
    for (const QString &part : SplitText(field->FieldName(), MultiFieldSeparator()))
        values.append(fields->FieldByName(TranslateFieldName(part))->AsString());
    field->SetAsString(JoinCompositeParts(values, MultiFieldSeparator()));
    field->MarkAsUnmodified();
}

// Loads one row and leaves the record clean. By index, field and source are paired purely by
// position, hence the equal counts. By name, a field without a source keeps its value unless it is
// a composite that can be built from its parts.
void TBRecord::ReadFromFields(TFields *fields, bool byIndex)
{
    Assert(fields != nullptr, SMissingArgument());
    Assert(!byIndex || fields->Count() == FieldCount(), SFieldCountMismatch());
    Backup();
    try {
        const QString separator = MultiFieldSeparator();
        for (int i = 0; i < FieldCount(); ++i) {
            TBField *field = Fields(i);
            TField *source = nullptr;
            if (byIndex) {
                source = fields->Fields(i);
            } else {
                // The same position is tried first because query and header often share their
                // order, which saves a search. It compares the untranslated name; only the search
                // in the other branch translates.
                if (i < fields->Count() && TCaseInsEqualityComparer::Equals(fields->Fields(i)->FieldName(),
                                                                            field->FieldName()))
                    source = fields->Fields(i);
                else
                    source = fields->FindField(TranslateFieldName(field->FieldName()));
            }
            if (source) {
                field->AssignFieldValue(source);
                field->MarkAsUnmodified();
            } else if (field->FieldName().contains(separator)) {
                ReadCompositeField(field, fields);
            }
        }
        // Must follow the loop, since storing values can itself mark the record as modified.
        SetState(rsClean);
    } catch (...) {
        Restore();
        throw;
    }
}

// Takes over the fields that have a node of the same name and leaves the others alone. A later
// failure, also one in AfterReadFromNode, puts the backed-up values back and passes the exception
// on.
void TBRecord::ReadFromNode(TQFNode *node)
{
    Assert(node != nullptr, SMissingArgument());
    Backup();
    try {
        for (int i = 0; i < FieldCount(); ++i) {
            TBField *field = Fields(i);
            if (TQFNode *source = node->FindNode(field->FieldName()))
                field->AssignValue(source);
        }
        AfterReadFromNode();
        // A clean record ends dirty even if no value differed. A new one remains new, which
        // AppendRecord relies on.
        if (m_state == rsClean)
            SetState(rsDirty);
    } catch (...) {
        // Putting the old values back is no user change, so the record's rules and events must not
        // run for it.
        TBChangeNotificationsOff off(Store());
        Restore();
        throw;
    }
}

// All children of the node must match, so a node without children matches any record. A name the
// record does not have throws instead of counting as no match.
bool TBRecord::MatchesValues(TQFNode *values)
{
    Assert(values != nullptr, SMissingArgument());
    for (int i = 0; i < values->ChildCount(); ++i) {
        TQFNode *value = values->GetChild(i);
        if (!FieldByName(value->Name())->EqualsValue(value->Value()))
            return false;
    }
    return true;
}

QVariant TBRecord::GetFieldValues(const QStringList &fieldNames) const
{
    QVariantList values;
    for (const QString &name : fieldNames)
        values.append(FieldByName(name)->Value());
    // The result is an array even for a single name; an unknown name throws.
    return VarArrayOf(values);
}

QString TBRecord::GetFieldValuesAsString(const QStringList &fieldNames, const QString &separator) const
{
    QStringList values;
    for (const QString &name : fieldNames)
        values.append(FieldByName(name)->AsString());
    return values.join(separator);
}

QString TBRecord::GetAsJSON(bool forDisplay, const TBFieldFilterFunc &filter)
{
    QStringList texts;
    for (int i = 0; i < FieldCount(); ++i) {
        TBField *field = Fields(i);
        if (filter && !filter(field))
            continue;
        const QString text = field->GetAsJSON(forDisplay);
        if (!text.isEmpty())
            texts.append(text);
    }
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString TBRecord::GetAsXML(bool forDisplay)
{
    QStringList texts;
    for (int i = 0; i < FieldCount(); ++i) {
        const QString text = Fields(i)->GetAsXML(forDisplay);
        if (!text.isEmpty())
            texts.append(text);
    }
    QString body = texts.join(QStringLiteral("\r\n"));
    // Detail stores go inside the record's element, after its fields. The zeros mean from the
    // first record and without a limit.
    for (const std::unique_ptr<TBStore> &store : m_detailStores)
        body += store->GetAsXML(forDisplay, 0, 0);
    return XMLElementOf(GetXMLTagName(), body);
}

// There is one backup per record, and each call overwrites the last. The copies are plain nodes in
// field order, so they take no part in the record's notifications, and Restore finds them by
// position.
void TBRecord::Backup()
{
    if (!m_backup)
        m_backup = std::make_unique<TQFNode>();
    m_backup->ClearChildren();
    for (int i = 0; i < FieldCount(); ++i) {
        TBField *field = Fields(i);
        TQFNode *copy = m_backup->AddChild(field->FieldName(), field->Value());
        // The modified flag rides along in the copy's attributes.
        copy->SetValueAttributes(field->IsModified() ? QStringLiteral("M") : QString());
    }
}

void TBRecord::Restore()
{
    Assert(m_backup != nullptr, SNoBackup());
    for (int i = 0; i < FieldCount() && i < m_backup->ChildCount(); ++i) {
        TBField *field = Fields(i);
        TQFNode *saved = m_backup->GetChild(i);
        // Naming the base class skips TBField::SetValue, so m_markOnChange is not set and putting
        // a value back does not mark the field as modified.
        field->TQFNode::SetValue(saved->Value());
        if (saved->ValueAttributes().isEmpty())
            field->MarkAsUnmodified();
    }
}

// Anything but clean counts, a new record included. A clean record still answers true if a detail
// store at any depth has changes, because the store's check comes back here for its own records.
bool TBRecord::ChangesPending() const
{
    if (m_state != rsClean)
        return true;
    for (const std::unique_ptr<TBStore> &store : m_detailStores) {
        if (store->ChangesPending())
            return true;
    }
    return false;
}

// Takes ownership. The returned pointer stays good when more stores are added, because the vector
// moves the owning pointers and not the stores.
TBStore *TBRecord::AddDetailStore(std::unique_ptr<TBStore> store)
{
    m_detailStores.push_back(std::move(store));
    return m_detailStores.back().get();
}

// Sets the fields to Null whose "Sys/SetToNull" entry is true; a missing entry counts as false. A
// field that is already Null is not marked as modified.
void TBRecord::HandleSetToNullInstructions()
{
    for (int i = 0; i < FieldCount(); ++i) {
        TBField *field = Fields(i);
        if (field->GetBoolean(QStringLiteral("Sys/SetToNull"), false))
            field->SetToNull(false);
    }
}

void TBRecord::SetTransientProperty(const QString &subjectType, const QString &subjectName,
                                    const QString &propertyName, const QVariant &value)
{
    if (OnSetTransientProperty)
        OnSetTransientProperty(subjectType, subjectName, propertyName, value);
}

void TBRecord::AfterReadFromNode()
{
}

QString TBRecord::TranslateFieldName(const QString &fieldName)
{
    return fieldName;
}

QString TBRecord::GetXMLTagName()
{
    return Name();
}

// Does nothing by itself. An override can refuse a change by clearing the last argument, or
// replace it by assigning to the new value; TBField::ValueChanging acts on both.
void TBRecord::FieldChanging(TBField *, const QVariant &, QVariant &, bool &)
{
}

void TBRecord::FieldChanged(TBField *field, const QVariant &oldValue, const QVariant &newValue)
{
    if (OnFieldChange)
        OnFieldChange(field, oldValue, newValue);
}

// Replaces field names in braces by the field's text: with Qty = 5, "{Qty} * 2" becomes "5 * 2".
// Names in braces that match no field stay as they are.
void TBRecord::ExpandExpression(QString &expression)
{
    for (int i = 0; i < FieldCount(); ++i) {
        TBField *field = Fields(i);
        ReplaceEvery(expression, QLatin1Char('{') + field->FieldName() + QLatin1Char('}'), field->AsString());
    }
}

// ---------------------------------------------------------------------------------------
// TBRecords

TBRecords::TBRecords() = default;

TBRecords::~TBRecords()
{
    // Clearing here lets the children go while this is still a TBRecords. In the base destructor
    // the dynamic_cast from a record to its parent would already give null.
    ClearChildren();
}

void TBRecords::AfterConstruction()
{
    TQFNode::AfterConstruction();
    // The key is a member and not a child, because the children are counted and cast as records.
    // CreateNode hands out a base class pointer, so ownership is released and taken up again under
    // the real type.
    std::unique_ptr<TQFNode> key = TQFNode::CreateNode(TBKey::StaticClass(), QStringLiteral("Key"));
    m_key.reset(static_cast<TBKey *>(key.release()));
}

TQFClass TBRecords::GetChildClass(const QString &) const
{
    return TBRecord::StaticClass();
}

void TBRecords::Clear()
{
    ClearChildren();
}

TBStore *TBRecords::Store() const
{
    return dynamic_cast<TBStore *>(Parent());
}

TBRecord *TBRecords::Records(int index) const
{
    return static_cast<TBRecord *>(GetChild(index));
}

TBRecord *TBRecords::Append()
{
    return static_cast<TBRecord *>(AddChild(RecordName));
}

// Works only inside a store, since the fields come from its header. The final check guards the
// rule that record and header have the same number of fields.
TBRecord *TBRecords::AppendAndInitialize()
{
    TBRecord *record = Append();
    TBStore *store = Store();
    Assert(store != nullptr, SMissingArgument());
    store->Header()->Apply(record);
    Assert(record->FieldCount() == store->Header()->FieldCount(), SFieldCountMismatch());
    return record;
}

void TBRecords::Remove(TBRecord *record)
{
    RemoveChild(record);
}

// A linear search that returns the first match, so records with equal key values hide those behind
// them. Returns null if nothing matches, where GetRecord throws.
TBRecord *TBRecords::FindRecord(TQFNode *values)
{
    Assert(values != nullptr, SMissingArgument());
    for (int i = 0; i < RecordCount(); ++i) {
        if (Records(i)->MatchesValues(values))
            return Records(i);
    }
    return nullptr;
}

TBRecord *TBRecords::GetRecord(TQFNode *values)
{
    TBRecord *record = FindRecord(values);
    if (!record)
        throw EBError(
            Format(TranslateText(SRecordNotFound()), {values->GetChildStrings(QStringLiteral(" and "), QStringLiteral("="))}));
    return record;
}

// An empty predicate counts every record, deleted ones too.
int TBRecords::GetRecordCount(const TBRecordPredicate &predicate) const
{
    int count = 0;
    for (int i = 0; i < RecordCount(); ++i) {
        if (!predicate || predicate(Records(i)))
            ++count;
    }
    return count;
}

// The start is a position in the whole list, while forCount counts only accepted records. With
// five records, number 2 deleted, from = 1 and forCount = 2, the records at 1 and 3 are passed. A
// negative start becomes 0, and a forCount of zero or less means no limit.
void TBRecords::EnumRecords(int from, int forCount, const TBRecordPredicate &predicate,
                            const TBRecordProc &proc) const
{
    // Counts the records passed rather than computing the last position up front: a record
    // before the start that the predicate refuses must not shorten the page.
    int passed = 0;
    for (int position = std::max(from, 0); position < RecordCount(); ++position) {
        TBRecord *record = Records(position);
        if (predicate && !predicate(record))
            continue;
        if (proc)
            proc(record);
        if (forCount > 0 && ++passed >= forCount)
            break;
    }
}

bool TBRecords::EnumAllRecords(TBRecord *)
{
    return true;
}

bool TBRecords::EnumNonDeletedRecords(TBRecord *record)
{
    return !record->IsDeleted();
}

// Visits deleted records as well. The callback should not add or remove records, because the loop
// runs by index over the live list.
void TBRecords::ForEach(const TBRecordProc &proc) const
{
    if (!proc)
        return;
    for (int i = 0; i < RecordCount(); ++i)
        proc(Records(i));
}

// Leaves deleted records out, though they still take up positions for the start. Without records
// the result is "[]".
QString TBRecords::GetAsJSON(bool forDisplay, int from, int forCount, const TBFieldFilterFunc &filter)
{
    QStringList texts;
    EnumRecords(from, forCount, &TBRecords::EnumNonDeletedRecords,
                [&](TBRecord *record) { texts.append(record->GetAsJSON(forDisplay, filter)); });
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString TBRecords::GetAsXML(bool forDisplay, int from, int forCount)
{
    QString body;
    EnumRecords(from, forCount, &TBRecords::EnumNonDeletedRecords,
                [&](TBRecord *record) { body += record->GetAsXML(forDisplay); });
    return XMLElementOf(GetXMLTagName(), body);
}

QString TBRecords::GetXMLTagName()
{
    return Name();
}

void TBRecords::Sort(const std::function<int(TBRecord *a, TBRecord *b)> &compareFunc)
{
    TQFTree::Sort([&](TQFNode *a, TQFNode *b) {
        return compareFunc(static_cast<TBRecord *>(a), static_cast<TBRecord *>(b));
    });
}

void TBRecords::MarkAsClean()
{
    ForEach([](TBRecord *record) { record->MarkAsClean(); });
}

// ---------------------------------------------------------------------------------------
// TBStore

TBStore::TBStore() = default;

TBStore::~TBStore()
{
    ClearChildren();
}

TQFClass TBStore::GetChildClass(const QString &name) const
{
    if (TCaseInsEqualityComparer::Equals(name, HeaderName))
        return TBHeader::StaticClass();
    if (TCaseInsEqualityComparer::Equals(name, RecordsName))
        return TBRecords::StaticClass();
    return TQFTree::GetChildClass(name);
}

TBHeader *TBStore::Header()
{
    return static_cast<TBHeader *>(FindChild(HeaderName, true));
}

TBRecords *TBStore::Records()
{
    return static_cast<TBRecords *>(FindChild(RecordsName, true));
}

TBKey *TBStore::Key()
{
    return Records()->Key();
}

// Copies the content into the store's own key, so the caller keeps the object it passed.
void TBStore::SetKey(TBKey *key)
{
    Records()->Key()->Assign(key);
}

// Reads from the data set's current position to its end; a query that is already open is not
// rewound. Unless append is set, the present records go first. Notifications stay off for the
// whole load, also while forEachRecord runs.
void TBStore::Load(TQFDBQuery *query, bool append, bool fieldsByIndex, const TBRecordProc &forEachRecord)
{
    Assert(query != nullptr, SMissingArgument());
    TBChangeNotificationsOff off(this);
    if (!append)
        Records()->Clear();
    if (!query->IsOpen())
        query->Open();
    // Declared after the query is opened, so opening still runs with the thread's expansion as it
    // was.
    TMacroExpansionOff noMacros;
    TDataSet *dataSet = query->DataSet();
    while (!dataSet->Eof()) {
        TBRecord *record = Records()->AppendAndInitialize();
        record->ReadFromFields(&dataSet->Fields(), fieldsByIndex);
        if (forEachRecord)
            forEachRecord(record);
        dataSet->Next();
    }
}

void TBStore::Load(TQFDBConnection *connection, const QString &commandText, bool append,
                   const TBRecordProc &forEachRecord)
{
    Assert(connection != nullptr && !commandText.isEmpty(), SMissingArgument());
    std::unique_ptr<TQFDBQuery> query = connection->CreateDBQuery();
    query->SetCommandText(commandText);
    query->Open();
    try {
        Load(query.get(), append, false, forEachRecord);
    } catch (...) {
        // The query is opened here, so it is closed here on failure too, before the exception goes
        // on to the caller.
        query->Close();
        throw;
    }
    query->Close();
}

// Without values the record gets its fields from the header and nothing is read into them. The
// record's rules and events do not run while the values are stored.
TBRecord *TBStore::AppendRecord(TQFNode *values)
{
    TBChangeNotificationsOff off(this);
    TBRecord *record = Records()->AppendAndInitialize();
    if (values)
        record->ReadFromNode(values);
    return record;
}

// Takes the record out of the list. A record that is merely marked as deleted stays there and is
// skipped by the exports and sums.
void TBStore::RemoveRecord(TBRecord *record)
{
    Records()->Remove(record);
}

// Works on a copy of the key, so a lookup never alters the store's own. A key field missing from
// the JSON keeps the value it got from that copy, except a Boolean, which becomes false.
std::unique_ptr<TQFNode> TBStore::KeyValues(const QJsonObject &key, const TFormatSettings &formatSettings,
                                            const TNameTranslator &translator, int valueIndex)
{
    auto values = std::make_unique<TQFNode>();
    values->Assign(Key());
    AssignChildValuesFromJSON(values.get(), key, true, valueIndex, translator, formatSettings);
    return values;
}

TBRecord *TBStore::GetRecord(const QJsonObject &key, const TFormatSettings &formatSettings,
                             const TNameTranslator &translator, int valueIndex)
{
    // The temporary node lives until the whole expression is done, long enough for the search and
    // for the error text. The record returned belongs to the store.
    return Records()->GetRecord(KeyValues(key, formatSettings, translator, valueIndex).get());
}

TBRecord *TBStore::FindRecord(const QJsonObject &key, const TFormatSettings &formatSettings,
                              const TNameTranslator &translator, int valueIndex)
{
    return Records()->FindRecord(KeyValues(key, formatSettings, translator, valueIndex).get());
}

QString TBStore::GetAsJSON(bool forDisplay, int from, int forCount, const TBFieldFilterFunc &filter)
{
    return Records()->GetAsJSON(forDisplay, from, forCount, filter);
}

QString TBStore::GetAsXML(bool forDisplay, int from, int forCount)
{
    return Records()->GetAsXML(forDisplay, from, forCount);
}

bool TBStore::ChangesPending()
{
    TBRecords *records = Records();
    for (int i = 0; i < records->RecordCount(); ++i) {
        if (records->Records(i)->ChangesPending())
            return true;
    }
    return false;
}

// A record must pass all predicates, tested in order up to the first refusal. An empty list lets
// every record through, deleted ones too. Each entry must be callable; unlike in EnumRecords, an
// empty one is not skipped.
void TBStore::Iterate(const TBRecordProc &proc, const std::vector<TBRecordPredicate> &predicates)
{
    if (!proc)
        return;
    Records()->ForEach([&](TBRecord *record) {
        for (const TBRecordPredicate &predicate : predicates) {
            if (!predicate(record))
                return;
        }
        proc(record);
    });
}

TBRecordPredicate TBStore::All()
{
    return [](TBRecord *) { return true; };
}

TBRecordPredicate TBStore::ExcludeDeleted()
{
    return [](TBRecord *record) { return !record->IsDeleted(); };
}

int TBStore::Count(const std::vector<TBRecordPredicate> &predicates)
{
    int count = 0;
    Iterate([&](TBRecord *) { ++count; }, predicates);
    return count;
}

int TBStore::Count(const QString &fieldName, const QVariant &value)
{
    // Capturing by reference is fine because the count finishes before this method returns.
    // Deleted records are refused first, so their field is not looked up.
    return Count({ExcludeDeleted(), [&](TBRecord *record) {
                      return VarSameValue(record->FieldByName(fieldName)->Value(), value);
                  }});
}

QVariant TBStore::Sum(const QString &fieldName)
{
    // Starting from an integer zero keeps the sum of an integer field an integer, and no records
    // give 0. One Null value turns the result into Null, and the remaining records are then passed
    // over.
    QVariant sum = 0;
    Iterate(
        [&](TBRecord *record) {
            if (!VarIsNull(sum))
                sum = AddValues(sum, record->FieldByName(fieldName)->Value());
        },
        {ExcludeDeleted()});
    return sum;
}

// A Null value is not skipped but makes the whole average Null. The division is done in floating
// point, so 1 and 2 give 1.5 although their sum is an integer.
QVariant TBStore::Avg(const QString &fieldName)
{
    QVariant sum = 0;
    int count = 0;
    Iterate(
        [&](TBRecord *record) {
            if (!VarIsNull(sum)) {
                sum = AddValues(sum, record->FieldByName(fieldName)->Value());
                ++count;
            }
        },
        {ExcludeDeleted()});
    // No value, no average: dividing by no record answered an error or infinity.
    if (count == 0 || VarIsNull(sum))
        return Null();
    return QVariant(VarAsFloat(sum) / count);
}

// The first record that is not deleted supplies the starting value, and later ones replace it only
// if greater: 3, 7, 5 ends at 7. Without such records the result is Null.
QVariant TBStore::Max(const QString &fieldName)
{
    QVariant result = Null();
    Iterate(
        [&](TBRecord *record) {
            const QVariant value = record->FieldByName(fieldName)->Value();
            if (VarIsNull(result) || VarCompareValue(result, value) == vrLessThan)
                result = value;
        },
        {ExcludeDeleted()});
    return result;
}

// The mirror of Max: a value replaces the result only if the result is greater, so 3, 7, 2 ends at
// 2.
QVariant TBStore::Min(const QString &fieldName)
{
    QVariant result = Null();
    Iterate(
        [&](TBRecord *record) {
            const QVariant value = record->FieldByName(fieldName)->Value();
            if (VarIsNull(result) || VarCompareValue(result, value) == vrGreaterThan)
                result = value;
        },
        {ExcludeDeleted()});
    return result;
}

void TBStore::Sort(const std::function<int(TBRecord *a, TBRecord *b)> &compareFunc)
{
    Records()->Sort(compareFunc);
}
