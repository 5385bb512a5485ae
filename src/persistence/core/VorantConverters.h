#pragma once

// The two converters between the binary object stream and its XML text form. An object
// record is an element named after its class holding the content; the content of a
// named collection is its item elements, that of a named item one element per published
// property, and a streamable class converts its own content (its class-level
// ConvertToText and ConvertToBinary), for which the persistent object's content (an
// "Id" element and one element per attribute record) is offered here.
//
// Number texts are written with "." whatever the locale; "." and the locale's decimal
// separator are both read.

#include "VorantClasses.h"
#include "VorantStreams.h"
#include "VorantValueList.h"
#include "VorantXMLText.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class TVorantConverter
{
public:
    // The deepest nesting of object records a converter accepts.
    static constexpr int MaxNesting = TReader::MaxNesting;

    virtual ~TVorantConverter();

    virtual TStream &InputStream() = 0;
    virtual TStream &OutputStream() = 0;
    // One object record.
    virtual void Convert() = 0;
    // The published properties of the current object.
    virtual void ConvertProperties() = 0;

    // The class of the object being converted (top of the stack); nullptr when none.
    TClass ObjectClass() const;
    QString ObjectClassName() const;

protected:
    // Pushes a class while it lives; EVorantStreamError beyond MaxNesting.
    class TObjectClassScope
    {
    public:
        TObjectClassScope(TVorantConverter &converter, TClass aClass);
        ~TObjectClassScope();
        TObjectClassScope(const TObjectClassScope &) = delete;
        TObjectClassScope &operator=(const TObjectClassScope &) = delete;

    private:
        TVorantConverter &m_converter;
    };

private:
    QList<TClass> m_objectClassList;
};

class TVorantBinaryToTextConverter : public TVorantConverter
{
public:
    TVorantBinaryToTextConverter(TStream &input, TStream &output);

    TStream &InputStream() override { return m_input; }
    TStream &OutputStream() override { return m_output; }
    TVorantReader &Reader() { return m_reader; }
    TVorantXMLProducer &Producer() { return m_producer; }

    void Convert() override;
    // Until the end marker: an element per property (integers, floats, currency, texts,
    // identifiers, booleans "TRUE"/"FALSE", sets as names joined by ", ", dates as
    // "yyyymmddhhnnsszzz"); then the end marker.
    void ConvertProperties() override;

    // A persistent object's content: an "Id" element unless the id is empty, then per
    // attribute record an element holding the value's text (a nested object element for
    // an identifier value, the object elements of a collection value), then the end marker.
    void ConvertObjectContent();

private:
    void ConvertAttributeValue();
    void WriteScalarValue(TValueType value);

    TStream &m_input;
    TStream &m_output;
    TVorantReader m_reader;
    TVorantXMLProducer m_producer;
};

class TVorantValueListWriter;
class TVorantConversionPlan;
struct TVorantPlannedRecord;

class TVorantTextToBinaryConverter : public TVorantConverter
{
public:
    // What the lookup tells of an element of a persistent object's content: the attribute's
    // kind (atUnknown skips it), and a hint the object reading the values may take to find
    // the attribute again without searching it by name (nil for none).
    struct TAttributeElement
    {
        TVorantAttributeType Kind = atUnknown;
        const void *Hint = nullptr;
    };
    using TAttributeKindLookup = std::function<TAttributeElement(const QString &elementName)>;

    TVorantTextToBinaryConverter(TStream &input, TStream &output);
    // Writes through writer (not owned), e.g. one that keeps the values as a list.
    TVorantTextToBinaryConverter(TStream &input, TVorantWriter &writer);
    ~TVorantTextToBinaryConverter() override;

    TStream &InputStream() override { return m_input; }
    TStream &OutputStream() override { return m_writer.Stream(); }
    TVorantXMLProcessor &Processor() { return m_processor; }
    TVorantWriter &Writer() { return m_writer; }

    void Convert() override;
    void ConvertProperties() override;
    // Until the tag named stopTag (an end tag's name starts with "/"): each element naming
    // a published property of the current class, or of an object it holds ("Inner.Count"),
    // becomes that property's value by the property's kind; other elements are skipped.
    // Then the end marker.
    void ConvertProperties(const QString &stopTag);
    // Each element naming a published property of the current class, up to the first tag
    // that names none (an end tag included), which stays unread; then the end marker.
    // Answers that tag's name, for an object whose properties something else follows.
    QString ConvertLeadingProperties();

    // A persistent object's content: the "Id" element (an empty id without one), then
    // each element until the object's end tag as an attribute record of the kind lookup
    // gives it, then the end marker. Lookups given the same lookupKey answer alike for a
    // name (the key stands for what they search, which it keeps alive): the converter then
    // asks once per tag name met, not once per element. Nil asks for every element.
    void ConvertObjectContent(const TAttributeKindLookup &lookup, const std::shared_ptr<const void> &lookupKey = {});

    // Converts through the plan (not owned) alone: each record's class and lookup come from
    // it, and a record of a tag it does not hold fails the conversion with
    // TVorantConversionPlan::TMiss. used (not owned, may be nil) gets each record class
    // converted through, once.
    void SetPlan(const TVorantConversionPlan *plan, std::vector<std::shared_ptr<const TVorantPlannedRecord>> *used);
    // Records whose class converts its content through a lookup a plan may hold are noted
    // in notes (not owned; nil notes nothing), under their tag.
    void SetPlanNotes(TVorantConversionPlan *notes) { m_planNotes = notes; }
    bool NotesPlan() const { return m_planNotes != nullptr; }
    // Called by a class's conversion, before ConvertObjectContent, while notes are taken.
    // lookup must answer on any thread, from what lookupKey keeps alive; stillHolds tells,
    // on this thread, whether values converted through lookup still read as a conversion
    // now would make them.
    void NoteRecordClass(TClass aClass, TAttributeKindLookup lookup, std::shared_ptr<const void> lookupKey,
                         std::function<bool()> stillHolds);

private:
    void ConvertPlanned(const QString &name);
    void ConvertContent(const QString &objectName, const TAttributeKindLookup &lookup,
                        const std::shared_ptr<const void> &lookupKey);
    // The steps every element takes are declared inline and defined in the source: they
    // are made part of their callers there.
    // The lookup's answer for an element, kept by the key and the tag's characters.
    inline TAttributeElement LookUpElement(const TAttributeKindLookup &lookup, const std::shared_ptr<const void> &lookupKey,
                                    const QString &name);
    // The element's text, up to its end tag, which is consumed.
    inline QString ReadElementText(const QString &name);
    inline void ConsumeEndTag(const QString &name);
    inline void ConvertAttributeElement(const QString &name, const TAttributeElement &element);
    // The attribute's name, with the hint when the values are kept as a list.
    inline void WriteAttributeName(const QString &name, const void *hint);
    // path: the property's name, or its dotted path through held objects.
    void ConvertPropertyElement(const TPropInfo &prop, const QString &path, const QString &text);
    inline bool AtEndTagOf(const QString &name);

    TStream &m_input;
    TVorantXMLProcessor m_processor;
    std::unique_ptr<TVorantWriter> m_ownWriter;
    TVorantWriter &m_writer;
    // The writer when it keeps the values as a list, which takes texts in place.
    TVorantValueListWriter *m_listWriter = nullptr;
    TVorantClassNames m_classNames;
    // The lookups' answers by tag, an open-addressed table made at the first keyed lookup.
    // The processor gives a tag name met before as the same string, so an answer is found
    // by the address of the name's characters, which the string kept here holds in place;
    // a record's parts repeat the same few dozen tags.
    struct TKnownElement
    {
        std::shared_ptr<const void> Key;
        QString Name;
        TAttributeElement Element;
    };
    // A file's records hold a hundred different tags or so.
    static constexpr std::size_t KnownElementSlots = 256;
    std::vector<TKnownElement> m_knownElements;
    std::size_t m_knownElementCount = 0;
    const TVorantConversionPlan *m_plan = nullptr;
    std::vector<std::shared_ptr<const TVorantPlannedRecord>> *m_planUsed = nullptr;
    TVorantConversionPlan *m_planNotes = nullptr;
    // The tag of the record whose class's conversion runs, for NoteRecordClass.
    QString m_recordTag;
};

// What converting a record of one class takes, as TVorantConversionPlan holds it.
struct TVorantPlannedRecord
{
    TClass Class = nullptr;
    // The class's name, as the record's end tag is matched against it.
    QString Name;
    TVorantTextToBinaryConverter::TAttributeKindLookup Lookup;
    std::shared_ptr<const void> LookupKey;
    // Only on the thread that noted it.
    std::function<bool()> StillHolds;
};

// Converting records from their XML text to values on another thread than the one the
// classes and their metadata belong to: that thread notes, as it converts records itself,
// what the other needs of each record class, and hands the plan over. The other thread
// reads nothing but the plan, the text and what the plan's records keep alive; a record
// whose tag the plan does not hold fails its conversion there, and the owning thread
// converts it itself.
class TVorantConversionPlan
{
public:
    // What a conversion through a plan throws for a tag the plan does not hold.
    struct TMiss
    {
    };

    bool IsEmpty() const { return m_records.isEmpty(); }
    // The record class of that tag, exactly as written; nil when none.
    const std::shared_ptr<const TVorantPlannedRecord> *Find(const QString &tag) const;
    void Add(const QString &tag, std::shared_ptr<const TVorantPlannedRecord> record);
    // Whether this plan holds each tag of other, through the same lookup key.
    bool Covers(const TVorantConversionPlan &other) const;
    // This plan with other's records, which replace those of the same tag.
    std::shared_ptr<const TVorantConversionPlan> MergedWith(const TVorantConversionPlan &other) const;

private:
    QHash<QString, std::shared_ptr<const TVorantPlannedRecord>> m_records;
};

// One object record's XML text (a leading processing instruction skipped) to values through
// the plan alone, on any thread; used gets the record classes converted through. texts
// (not owned, nil for none) shares equal texts with the records converted before through
// it. Throws as the text fails the conversion, and TVorantConversionPlan::TMiss for a
// record of a tag the plan does not hold.
void VorantConvertXMLTextThroughPlan(const QString &decoded, const TVorantConversionPlan &plan,
                                     TVorantStreamValues &values,
                                     std::vector<std::shared_ptr<const TVorantPlannedRecord>> &used,
                                     TVorantSharedTexts *texts = nullptr);
// VorantReadObjectFromXMLText, noting in notes the record classes a plan may hold.
TPersistent *VorantReadObjectFromXMLText(const QString &decoded, TPersistent *object, TVorantConversionPlan &notes);
// The object of values converted through a plan, on the thread that noted the plan, when
// each record class used still holds: false, with nothing read, when one does not (the
// text is then to be read again).
bool VorantReadObjectFromPlannedValues(const TVorantStreamValues &values,
                                       const std::vector<std::shared_ptr<const TVorantPlannedRecord>> &used,
                                       TPersistent *object);
