/*
 * Converts object records in both directions between the tagged binary stream and its XML text.
 * Each Convert reads a class name, pushes the class on the stack, then either recurses over a
 * collection's items or hands over to the class's own conversion, for which ConvertProperties and
 * ConvertObjectContent are the building blocks. Binary to text follows the value type met in the
 * stream, while text to binary takes the type from the published property or the attribute lookup.
 * Both sides work strictly in sequence, so names, values, end tags and list ends must be taken and
 * written in record order. Text can also be converted through a plan of noted record classes,
 * which then replaces the search for classes by name.
 */
#include "VorantConverters.h"

#include "VorantUtils.h"
#include "VorantValueList.h"

#include "FloatText.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

// The expected name goes in without its slash, which the message supplies itself.
QString SUnexpectedTag() { return QStringLiteral("Tag '<%1>' inatteso. Previsto '</%2>'"); }
QString SInvalidHex() { return QStringLiteral("Dati esadecimali non validi: '%1'"); }
QString SNestingTooDeep() { return QStringLiteral("Oggetti annidati oltre %1 livelli"); }
QString SDateWithoutText() { return QStringLiteral("La data della proprietà %1 non è scrivibile: %2"); }
const QString IdTag = QStringLiteral("Id");

// Being noreturn, it can close a switch in a function that returns a value, as in
// TextValueOfProperty.
[[noreturn]] void RaiseInvalidValueType(const QString &typeName)
{
    throw EVorantStreamError(SVorantInvalidValueType().arg(typeName));
}

// Only a to z change: 'b' becomes 'B', while an accented letter stays as it is and matches only
// itself.
char16_t FoldAscii(QChar ch)
{
    const char16_t code = ch.unicode();
    return code >= 'a' && code <= 'z' ? char16_t(code - 'a' + 'A') : code;
}

// The test for empty comes first because front() may not be called on an empty string.
bool IsEndTagName(const QString &tag)
{
    return !tag.isEmpty() && tag.front() == QLatin1Char('/');
}

// Whether tag is "/" + name, ASCII case ignored as SameText does; asked at every element,
// so no string is made for it.
bool IsEndTagOf(const QString &tag, const QString &name)
{
    // The size test also keeps the loop in range: for a name of 4 characters the tag must have 5,
    // so tag.at(i + 1) reaches index 4 at most.
    if (tag.size() != name.size() + 1 || !IsEndTagName(tag))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (FoldAscii(tag.at(i + 1)) != FoldAscii(name.at(i)))
            return false;
    }
    return true;
}

const TFormatSettings &InvariantSettings()
{
    // Built at the first call and then shared; C++ guarantees that this initialization runs once
    // even when converters on several threads get here together.
    static const TFormatSettings settings = TFormatSettings::Invariant();
    return settings;
}

QString FloatToText(double value)
{
    return FloatToStr(value, InvariantSettings());
}

QString CurrencyToText(Currency value)
{
    return CurrToStr(value, InvariantSettings());
}

// A file's number whatever locale wrote it (TryFileStrToFloat), then the locale's own
// separator; the locale's conversion error names a text that is none of them.
double TextToFloat(const QString &text)
{
    double value = 0;
    if (TryFileStrToFloat(text, value))
        return value;
    return StrToFloat(text);
}

Currency TextToCurrency(const QString &text)
{
    Currency value;
    if (TryFileStrToCurr(text, value))
        return value;
    return StrToCurr(text);
}

// Two upper-case digits per byte: the bytes 10 and 255 give "0AFF", and no bytes give an empty
// text.
QString BytesToHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray HexToBytes(const QString &text)
{
    const auto isHexDigit = [](QChar ch) {
        return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))
            || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'));
    };
    // fromHex skips characters that are not hex digits without complaint, so the text is checked
    // first. "0AF" (odd length) and "0A FF" (a space) are refused; an empty text passes and gives
    // no bytes.
    if (text.size() % 2 != 0 || !std::all_of(text.begin(), text.end(), isHexDigit))
        throw EVorantStreamError(SInvalidHex().arg(text));
    return QByteArray::fromHex(text.toLatin1());
}

// Reverses the ", " join of WriteScalarValue. Empty parts are dropped, so "a, ,b" gives a and b,
// and an empty text gives the empty set rather than one nameless member.
QStringList SetMembersOf(const QString &text)
{
    QStringList members;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString member = Trim(part);
        if (!member.isEmpty())
            members.append(member);
    }
    return members;
}

// The published property an element names: a property of the class, or a dotted path
// ("Inner.Count") through held objects, each looked up in the class its property
// declares. path gets the names as the classes declare them.
TPropInfo PropertyAtPath(TClass aClass, QString &path)
{
    const QStringList steps = path.split(QLatin1Char('.'));
    QStringList names;
    TPropInfo prop;
    for (const QString &step : steps) {
        // Reached when the step before was not a held object: for "Count.Size" with an integer
        // Count there is no class left to search for Size.
        if (!aClass)
            return TPropInfo();
        prop = GetPropInfo(aClass, step);
        if (!prop.IsValid())
            return prop;
        names.append(prop.Name());
        aClass = prop.Kind() == tkClass ? prop.ClassType() : nullptr;
    }
    // Assigned only once each step is resolved, so a failed search leaves the caller's path as it
    // was.
    path = names.join(QLatin1Char('.'));
    return prop;
}

// What an element's text becomes in the binary form.
enum class TTextValue { Integer, Identifier, Boolean, Float, Currency, Date, Set, Binary, Text };

void WriteTextValue(TVorantWriter &writer, TTextValue kind, const QString &text)
{
    switch (kind) {
    case TTextValue::Integer:
        writer.WriteInteger(StrToInt64(text));
        return;
    case TTextValue::Identifier:
        writer.WriteIdent(text);
        return;
    case TTextValue::Boolean:
        // Any text other than TRUE in some mix of case is written as false, an empty one included.
        writer.WriteBoolean(SameText(text, QStringLiteral("TRUE")));
        return;
    case TTextValue::Float:
        writer.WriteFloat(TextToFloat(text));
        return;
    case TTextValue::Currency:
        writer.WriteCurrency(TextToCurrency(text));
        return;
    case TTextValue::Date:
        writer.WriteDate(VorantStrToDateTime(text));
        return;
    case TTextValue::Set:
        writer.WriteSet(SetMembersOf(text));
        return;
    case TTextValue::Binary:
        writer.WriteBinary(HexToBytes(text));
        return;
    case TTextValue::Text:
        writer.WriteString(text);
        return;
    }
}

// Enumerations (booleans among them) travel as identifiers; a date property as a date.
TTextValue TextValueOfProperty(const TPropInfo &prop)
{
    switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
        return TTextValue::Integer;
    case tkEnumeration:
        return TTextValue::Identifier;
    case tkFloat:
        // Currency and date properties share the kind tkFloat with plain numbers, so they must be
        // told apart here or they would be written as ordinary floats.
        if (prop.IsCurrency())
            return TTextValue::Currency;
        return prop.IsDateTime() ? TTextValue::Date : TTextValue::Float;
    case tkSet:
        return TTextValue::Set;
    case tkDynArray:
        return TTextValue::Binary;
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return TTextValue::Text;
    // A held object itself ends up here: "Inner.Count" takes the kind of Count, but an element
    // "Inner" on its own names a tkClass property and raises.
    default:
        RaiseInvalidValueType(TypeKindName(prop.Kind()));
    }
}

TTextValue TextValueOfAttribute(TVorantAttributeType kind)
{
    switch (kind) {
    case atInteger:
    // An enumerated attribute travels as its number, unlike an enumerated property, which travels
    // as an identifier.
    case atEnum:
        return TTextValue::Integer;
    case atFloat:
        return TTextValue::Float;
    case atCurrency:
        return TTextValue::Currency;
    case atBoolean:
        return TTextValue::Boolean;
    case atBlob:
    case atGraphic:
        return TTextValue::Binary;
    case atDateTime:
    case atDate:
    case atTime:
        return TTextValue::Date;
    // Parts and references do not get this far from ConvertAttributeElement, which deals with them
    // before it asks for a text kind.
    default:
        return TTextValue::Text;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantConverter

TVorantConverter::~TVorantConverter() = default;

TClass TVorantConverter::ObjectClass() const
{
    return m_objectClassList.isEmpty() ? nullptr : m_objectClassList.last();
}

QString TVorantConverter::ObjectClassName() const
{
    return ClassName(ObjectClass());
}

TVorantConverter::TObjectClassScope::TObjectClassScope(TVorantConverter &converter, TClass aClass)
    : m_converter(converter)
{
    // Checked before the append: a constructor that throws gets no destructor call, so the stack
    // must still be unchanged at that point.
    if (m_converter.m_objectClassList.size() >= MaxNesting)
        throw EVorantStreamError(SNestingTooDeep().arg(MaxNesting));
    m_converter.m_objectClassList.append(aClass);
}

TVorantConverter::TObjectClassScope::~TObjectClassScope()
{
    // Scopes are locals of nested calls and end in reverse order, also when an exception unwinds
    // them, so the last entry is the one this scope added.
    m_converter.m_objectClassList.removeLast();
}

// ---------------------------------------------------------------------------------------
// TVorantBinaryToTextConverter

TVorantBinaryToTextConverter::TVorantBinaryToTextConverter(TStream &input, TStream &output)
    : m_input(input), m_output(output), m_reader(input), m_producer(output)
{
}

void TVorantBinaryToTextConverter::Convert()
{
    const QString name = m_reader.ReadStr();
    const TClass aClass = GetClass(name);
    TObjectClassScope scope(*this, aClass);
    m_producer.WriteStartTag(name);
    if (VorantIsCollection(aClass)) {
        while (!m_reader.EndOfList())
            Convert();
        // Ends the item list only; the record has an end marker of its own, read below. An empty
        // collection is thus its name followed by two end markers.
        m_reader.ReadListEnd();
    } else if (VorantIsStreamable(aClass) || VorantIsCollectionItem(aClass)) {
        VorantConvertToText()(aClass, *this);
    } else {
        throw EVorantStreamError(SVorantClassNotSerializable().arg(name));
    }
    m_reader.ReadListEnd();
    m_producer.WriteEndTag();
}

void TVorantBinaryToTextConverter::ConvertProperties()
{
    while (!m_reader.EndOfList()) {
        m_producer.WriteStartTag(m_reader.ReadStr());
        // The value type alone decides the text. A nested object list or collection has no scalar
        // form and raises in WriteScalarValue.
        WriteScalarValue(m_reader.NextValue());
        m_producer.WriteEndTag();
    }
    m_reader.ReadListEnd();
}

void TVorantBinaryToTextConverter::ConvertObjectContent()
{
    const QString id = m_reader.ReadStr();
    // Leaving out an empty id loses nothing: ConvertContent writes an empty id when it finds no Id
    // element.
    if (!id.isEmpty()) {
        m_producer.WriteStartTag(IdTag);
        m_producer.WriteEscapedData(id);
        m_producer.WriteEndTag();
    }
    while (!m_reader.EndOfList()) {
        m_producer.WriteStartTag(m_reader.ReadStr());
        ConvertAttributeValue();
        m_producer.WriteEndTag();
    }
    m_reader.ReadListEnd();
}

void TVorantBinaryToTextConverter::ConvertAttributeValue()
{
    // NextValue only looks at the type; the typed read that follows takes the value from the
    // stream.
    switch (const TValueType value = m_reader.NextValue()) {
    case vaIdent:
        // A part or a reference: an empty identifier, then the object record.
        m_reader.ReadIdent();
        Convert();
        return;
    case vaCollection:
        // Takes the collection marker itself, so that the loop starts at the first object record.
        m_reader.ReadValue();
        while (!m_reader.EndOfList())
            Convert();
        m_reader.ReadListEnd();
        return;
    // Sets are refused here, before WriteScalarValue, which would accept them because published
    // properties may hold them.
    case vaSet:
        RaiseInvalidValueType(ValueTypeName(value));
    default:
        WriteScalarValue(value);
        return;
    }
}

void TVorantBinaryToTextConverter::WriteScalarValue(TValueType value)
{
    switch (value) {
    case vaInt8:
    // The integer sizes are all read through ReadInt64, so the stored width does not show in the
    // text.
    case vaInt16:
    case vaInt32:
    case vaInt64:
        m_producer.WriteData(IntToStr(m_reader.ReadInt64()));
        return;
    case vaExtended:
        m_producer.WriteData(FloatToText(m_reader.ReadFloat()));
        return;
    case vaCurrency:
        m_producer.WriteEscapedData(CurrencyToText(m_reader.ReadCurrency()));
        return;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        m_producer.WriteEscapedData(m_reader.ReadString());
        return;
    // Reached for properties only, where an identifier is an enumeration value; in an attribute it
    // announces a nested object and is handled by ConvertAttributeValue.
    case vaIdent:
        m_producer.WriteEscapedData(m_reader.ReadIdent());
        return;
    case vaFalse:
    case vaTrue:
        m_producer.WriteData(m_reader.ReadBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        return;
    case vaSet:
        m_producer.WriteEscapedData(m_reader.ReadSet().join(QStringLiteral(", ")));
        return;
    case vaDate: {
        // The text form holds four-digit years only: what it could not read back is refused.
        const TDateTime date = m_reader.ReadDate();
        // CurrentTag is the element the caller has just opened, so the message names the property
        // or attribute. This relies on the start tag being written before the value.
        if (!VorantDateTimeHasText(date))
            throw EVorantStreamError(SDateWithoutText().arg(m_producer.CurrentTag(), FloatToInvariantStr(date.Value)));
        m_producer.WriteData(VorantDateTimeToStr(date));
        return;
    }
    case vaBinary:
        m_producer.WriteData(BytesToHex(m_reader.ReadBinary()));
        return;
    default:
        RaiseInvalidValueType(ValueTypeName(value));
    }
}

// ---------------------------------------------------------------------------------------
// TVorantTextToBinaryConverter

TVorantTextToBinaryConverter::TVorantTextToBinaryConverter(TStream &input, TStream &output)
    : m_input(input), m_processor(input), m_ownWriter(std::make_unique<TVorantWriter>(output)), m_writer(*m_ownWriter)
{
}

// The writer must outlive the converter, as m_ownWriter stays empty here. m_listWriter is null
// unless the writer keeps a value list, and the code that uses the list's shortcuts tests it
// first.
TVorantTextToBinaryConverter::TVorantTextToBinaryConverter(TStream &input, TVorantWriter &writer)
    : m_input(input), m_processor(input), m_writer(writer),
      m_listWriter(dynamic_cast<TVorantValueListWriter *>(&writer))
{
}

TVorantTextToBinaryConverter::~TVorantTextToBinaryConverter() = default;

// Consumes nothing, so loops can ask before each element. A negative answer from MatchEndTag means
// it could not tell in place, and the tag name is then peeked and compared instead.
bool TVorantTextToBinaryConverter::AtEndTagOf(const QString &name)
{
    // Told in place where it can be: asked after every element.
    const int match = m_processor.MatchEndTag(name, false);
    if (match >= 0)
        return match == 1;
    return IsEndTagOf(m_processor.PeekTagName(), name);
}

void TVorantTextToBinaryConverter::ConsumeEndTag(const QString &name)
{
    if (m_processor.MatchEndTag(name, true) == 1)
        return;
    // Any answer but 1 is settled here by reading the tag: one that differs only in ASCII case
    // still passes, anything else raises with both names.
    const QString tag = m_processor.ReadTagName();
    if (!IsEndTagOf(tag, name))
        throw EVorantStreamError(SUnexpectedTag().arg(tag, name));
}

// The text must be followed directly by the element's end tag; a child element after it raises in
// ConsumeEndTag.
QString TVorantTextToBinaryConverter::ReadElementText(const QString &name)
{
    const QString text = m_processor.ReadData();
    ConsumeEndTag(name);
    return text;
}

void TVorantTextToBinaryConverter::Convert()
{
    const QString name = m_processor.ReadTagName();
    // Must come before the search by class name: a planned conversion may run on a thread that
    // does not own the classes, so everything about them has to come from the plan.
    if (m_plan) {
        ConvertPlanned(name);
        return;
    }
    const TClass aClass = m_classNames.ClassNamed(name);
    TObjectClassScope scope(*this, aClass);
    m_writer.WriteStr(name);
    if (VorantIsCollection(aClass)) {
        while (!AtEndTagOf(name))
            Convert();
        m_writer.WriteListEnd();
    } else if (VorantIsStreamable(aClass) || VorantIsCollectionItem(aClass)) {
        // Set right before the class's conversion because a nested record overwrites it.
        // NoteRecordClass called after nested content was converted would file its note under the
        // wrong tag.
        m_recordTag = name;
        VorantConvertToBinary()(aClass, *this);
    } else {
        throw EVorantStreamError(SVorantClassNotSerializable().arg(name));
    }
    ConsumeEndTag(name);
    m_writer.WriteListEnd();
}

void TVorantTextToBinaryConverter::ConvertProperties()
{
    // The end tag is only peeked at, so it is still there for the ConsumeEndTag at the end of
    // Convert.
    ConvertProperties(QLatin1Char('/') + ObjectClassName());
}

void TVorantTextToBinaryConverter::ConvertProperties(const QString &stopTag)
{
    for (;;) {
        const QString tag = m_processor.PeekTagName();
        if (SameText(tag, stopTag))
            break;
        // Without this test a stray end tag would be taken for an unknown property and skipped,
        // hiding badly nested text.
        if (IsEndTagName(tag))
            throw EVorantStreamError(SUnexpectedTag().arg(tag, stopTag.mid(1)));
        QString path = tag;
        const TPropInfo prop = PropertyAtPath(ObjectClass(), path);
        if (!prop.IsValid()) {
            m_processor.Skip();
            continue;
        }
        m_processor.SkipTag();
        // The tag as written closes the element, while path carries the declared names into the
        // stream: "inner.count" may be read and "Inner.Count" written.
        ConvertPropertyElement(prop, path, ReadElementText(tag));
    }
    m_writer.WriteListEnd();
}

QString TVorantTextToBinaryConverter::ConvertLeadingProperties()
{
    for (;;) {
        const QString tag = m_processor.PeekTagName();
        QString path = tag;
        // An end tag is given an invalid property without a search, so it stops the loop just as
        // an unknown name does.
        const TPropInfo prop = IsEndTagName(tag) ? TPropInfo() : PropertyAtPath(ObjectClass(), path);
        if (!prop.IsValid()) {
            m_writer.WriteListEnd();
            return tag;
        }
        m_processor.SkipTag();
        ConvertPropertyElement(prop, path, ReadElementText(tag));
    }
}

void TVorantTextToBinaryConverter::ConvertPropertyElement(const TPropInfo &prop, const QString &path,
                                                         const QString &text)
{
    // Settled before the name is written, so a property of an unsupported kind raises without
    // leaving a name that has no value.
    const TTextValue kind = TextValueOfProperty(prop);
    m_writer.WriteStr(path);
    WriteTextValue(m_writer, kind, text);
}

TVorantTextToBinaryConverter::TAttributeElement TVorantTextToBinaryConverter::LookUpElement(
    const TAttributeKindLookup &lookup, const std::shared_ptr<const void> &lookupKey, const QString &name)
{
    // Without a lookup the default element has kind atUnknown, and ConvertContent skips each
    // element after the Id.
    if (!lookup)
        return TAttributeElement();
    if (!lookupKey)
        return lookup(name);
    if (m_knownElements.empty())
        m_knownElements.resize(KnownElementSlots);
    const auto address = std::uint64_t(reinterpret_cast<quintptr>(name.constData()));
    // Works as a mask because the number of slots is a power of two: 256 slots give 255, the low
    // eight bits.
    const std::size_t mask = KnownElementSlots - 1;
    // The multiplication spreads addresses that lie close together; bits 32 to 39 of the product
    // then choose the first slot to try.
    std::size_t slot = std::size_t((address * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    // Tries the next slot on a collision and wraps from 255 to 0. It ends because the table holds
    // at most 192 entries, which leaves at least 64 empty slots to stop at.
    for (;; slot = (slot + 1) & mask) {
        const TKnownElement &known = m_knownElements[slot];
        if (!known.Key)
            break;
        // Compares addresses, not characters. The kept Name and Key hold their memory, so neither
        // address can come to mean something else. An equal name stored elsewhere merely misses,
        // asks the lookup and takes a slot of its own.
        if (known.Key == lookupKey && known.Name.constData() == name.constData() && known.Name.size() == name.size())
            return known.Element;
    }
    const TAttributeElement element = lookup(name);
    // True from 192 entries on (192 * 4 = 768 = 256 * 3); the table is then emptied before this
    // entry goes in.
    if (m_knownElementCount * 4 >= KnownElementSlots * 3) {
        // A text of more different tags than the table holds starts it anew.
        std::fill(m_knownElements.begin(), m_knownElements.end(), TKnownElement());
        m_knownElementCount = 0;
        // The slot found above may lie past others that are now empty. Storing there would hide
        // the entry, as a later search stops at the first empty slot, so it goes to its
        // first-choice slot.
        slot = std::size_t((address * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    }
    m_knownElements[slot] = TKnownElement{lookupKey, name, element};
    ++m_knownElementCount;
    return element;
}

void TVorantTextToBinaryConverter::ConvertPlanned(const QString &name)
{
    const std::shared_ptr<const TVorantPlannedRecord> *found = m_plan->Find(name);
    // TMiss is a type of its own, so a caller can tell a tag the plan lacks from text that is
    // malformed.
    if (!found)
        throw TVorantConversionPlan::TMiss();
    const TVorantPlannedRecord &record = **found;
    // Compares the shared pointers, so a class met in many records is listed once.
    if (m_planUsed && std::find(m_planUsed->begin(), m_planUsed->end(), *found) == m_planUsed->end())
        m_planUsed->push_back(*found);
    TObjectClassScope scope(*this, record.Class);
    m_writer.WriteStr(name);
    // record.Name was stored when the note was taken; asking m_classNames here would reach for
    // class data outside the plan.
    ConvertContent(record.Name, record.Lookup, record.LookupKey);
    ConsumeEndTag(name);
    m_writer.WriteListEnd();
}

void TVorantTextToBinaryConverter::SetPlan(const TVorantConversionPlan *plan,
                                           std::vector<std::shared_ptr<const TVorantPlannedRecord>> *used)
{
    m_plan = plan;
    m_planUsed = used;
}

void TVorantTextToBinaryConverter::NoteRecordClass(TClass aClass, TAttributeKindLookup lookup,
                                                   std::shared_ptr<const void> lookupKey,
                                                   std::function<bool()> stillHolds)
{
    // An empty m_recordTag means Convert has not yet handed a record to its class, so there is no
    // tag to file the note under.
    if (!m_planNotes || m_recordTag.isEmpty())
        return;
    auto record = std::make_shared<TVorantPlannedRecord>();
    record->Class = aClass;
    // Resolved now, while still on the thread the classes belong to, since ConvertPlanned needs
    // the name later.
    record->Name = m_classNames.NameOf(aClass);
    record->Lookup = std::move(lookup);
    record->LookupKey = std::move(lookupKey);
    record->StillHolds = std::move(stillHolds);
    m_planNotes->Add(m_recordTag, std::move(record));
}

void TVorantTextToBinaryConverter::ConvertObjectContent(const TAttributeKindLookup &lookup,
                                                        const std::shared_ptr<const void> &lookupKey)
{
    ConvertContent(m_classNames.NameOf(ObjectClass()), lookup, lookupKey);
}

void TVorantTextToBinaryConverter::ConvertContent(const QString &objectName, const TAttributeKindLookup &lookup,
                                                  const std::shared_ptr<const void> &lookupKey)
{
    QString id;
    // Id counts only as the first element and in exactly this case; further on, an element of that
    // name goes through the lookup like any other.
    if (m_processor.PeekTagName() == IdTag) {
        m_processor.SkipTag();
        id = ReadElementText(IdTag);
    }
    // Written even when empty, because the binary reader expects a string here before the
    // attribute records.
    m_writer.WriteStr(id);
    while (!AtEndTagOf(objectName)) {
        const QString tag = m_processor.PeekTagName();
        // The object's own end tag has ended the loop already, so an end tag seen here belongs to
        // something else.
        if (IsEndTagName(tag))
            throw EVorantStreamError(SUnexpectedTag().arg(tag, objectName));
        const TAttributeElement element = LookUpElement(lookup, lookupKey, tag);
        // The tag has only been peeked at, so Skip still has the whole element before it.
        if (element.Kind == atUnknown)
            m_processor.Skip();
        else
            ConvertAttributeElement(tag, element);
    }
    m_writer.WriteListEnd();
}

void TVorantTextToBinaryConverter::ConvertAttributeElement(const QString &name, const TAttributeElement &element)
{
    const TVorantAttributeType kind = element.Kind;
    m_processor.SkipTag();
    switch (kind) {
    case atPart:
    case atReference:
        // An element without an object holds no value: the attribute is left out.
        if (AtEndTagOf(name)) {
            ConsumeEndTag(name);
            return;
        }
        // Written only once an object is known to follow, as a name already written could not be
        // taken back.
        WriteAttributeName(name, element.Hint);
        // The empty identifier tells the binary reader that an object record follows;
        // ConvertAttributeValue takes it off again before it converts the object.
        m_writer.WriteIdent(QString());
        Convert();
        ConsumeEndTag(name);
        return;
    case atParts:
    case atReferences:
        // Unlike a single part, an empty collection is kept: its name, the collection marker and a
        // list end.
        WriteAttributeName(name, element.Hint);
        m_writer.WriteValue(vaCollection);
        while (!AtEndTagOf(name))
            Convert();
        m_writer.WriteListEnd();
        ConsumeEndTag(name);
        return;
    default:
        break;
    }
    const TTextValue textValue = TextValueOfAttribute(kind);
    QStringView plain;
    // ReadPlainData stands last because it consumes the text when it succeeds; the other
    // conditions must hold first. When it answers false, the text is left to ReadElementText
    // below.
    if (textValue == TTextValue::Text && m_listWriter && m_processor.ReadPlainData(plain)) {
        // Most texts of a record: handed over as they stand in the text.
        ConsumeEndTag(name);
        WriteAttributeName(name, element.Hint);
        // plain is a view that owns no characters, so it has to be handed over before the text it
        // points into changes or goes away.
        m_listWriter->WriteText(plain);
        return;
    }
    // Read together with its end tag before the name is written, so a badly closed element raises
    // before anything of it reaches the writer.
    const QString text = ReadElementText(name);
    WriteAttributeName(name, element.Hint);
    WriteTextValue(m_writer, textValue, text);
}

void TVorantTextToBinaryConverter::WriteAttributeName(const QString &name, const void *hint)
{
    // Only the list writer can carry the hint; in a plain stream the name alone is written and the
    // hint is dropped.
    if (m_listWriter)
        m_listWriter->WriteName(name, hint);
    else
        m_writer.WriteStr(name);
}

// ---------------------------------------------------------------------------------------
// TVorantConversionPlan

const std::shared_ptr<const TVorantPlannedRecord> *TVorantConversionPlan::Find(const QString &tag) const
{
    // Case matters here, so "item" does not find "Item". The pointer returned leads into the table
    // and must not be kept across an Add.
    const auto found = m_records.constFind(tag);
    return found == m_records.cend() ? nullptr : &found.value();
}

void TVorantConversionPlan::Add(const QString &tag, std::shared_ptr<const TVorantPlannedRecord> record)
{
    // A later note for the same tag replaces the earlier one.
    m_records.insert(tag, std::move(record));
}

bool TVorantConversionPlan::Covers(const TVorantConversionPlan &other) const
{
    for (auto it = other.m_records.cbegin(); it != other.m_records.cend(); ++it) {
        const auto found = m_records.constFind(it.key());
        // Keys are compared by identity: a lookup renewed under a new key counts as not covered
        // even for the same tag. Extra records in this plan do not matter, and an empty other is
        // covered.
        if (found == m_records.cend() || found.value()->LookupKey != it.value()->LookupKey)
            return false;
    }
    return true;
}

std::shared_ptr<const TVorantConversionPlan> TVorantConversionPlan::MergedWith(const TVorantConversionPlan &other) const
{
    // Works on a copy, so a plan already handed to another thread is not changed under it. A plan
    // with A and B merged with one holding a newer B gives the old A and the newer B.
    auto merged = std::make_shared<TVorantConversionPlan>(*this);
    for (auto it = other.m_records.cbegin(); it != other.m_records.cend(); ++it)
        merged->m_records.insert(it.key(), it.value());
    return merged;
}
