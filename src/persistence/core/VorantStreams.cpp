/*
 * Writes objects as records and reads them back, directly or as entries of a resource file. A
 * record is the class name, the body that the object writes itself, and an end marker; the reader
 * resolves the name to a class, fills a given or newly created object and expects the same marker.
 * TVorantStream forwards its input and output to a source stream and starts a fresh reader or
 * writer on itself for each call. Since that reader or writer sees the wrapper as its stream,
 * finished objects are reported to OnProcessObject.
 */
#include "VorantStreams.h"

#include "ResourceStream.h"

#include <memory>

namespace {

void ProcessObjectOf(TStream &stream, TPersistent *object)
{
    // Other kinds of stream have no handler, so with them the object simply goes unreported.
    if (auto *vorantStream = dynamic_cast<TVorantStream *>(&stream))
        vorantStream->ProcessObject(object);
}

[[noreturn]] void RaiseNotSerializable(const QString &className)
{
    throw EVorantStreamError(SVorantClassNotSerializable().arg(className));
}

bool IsStreamingKind(TClass aClass)
{
    return VorantIsStreamable(aClass) || VorantIsCollection(aClass) || VorantIsCollectionItem(aClass);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantClassNames

TClass TVorantClassNames::ClassNamed(const QString &name)
{
    // The first pass compares addresses and lengths without looking at characters. The entry's own
    // QString shares the buffer and keeps it alive, so a matching address means the same text.
    for (const TEntry &entry : m_entries) {
        if (entry.Class && entry.Name.constData() == name.constData() && entry.Name.size() == name.size())
            return entry.Class;
    }
    // The same name may arrive in another buffer, so the characters are compared before GetClass
    // is asked.
    for (const TEntry &entry : m_entries) {
        if (entry.Class && entry.Name == name)
            return entry.Class;
    }
    const TClass found = GetClass(name);
    // The eight entries are used in a ring: the ninth new name replaces the first. If GetClass
    // throws, nothing is stored and m_next stays.
    m_entries[m_next] = TEntry{name, found, ClassName(found)};
    m_next = (m_next + 1) % m_entries.size();
    return found;
}

QString TVorantClassNames::NameOf(TClass aClass) const
{
    // Looks only at classes that ClassNamed has already stored and adds none itself; a null class
    // goes straight to ClassName.
    for (const TEntry &entry : m_entries) {
        if (aClass && entry.Class == aClass)
            return entry.ClassName;
    }
    return ClassName(aClass);
}

// ---------------------------------------------------------------------------------------
// TVorantWriter

TVorantWriter::TVorantWriter(TStream &stream) : TWriter(stream)
{
    VorantRegisterStreamClasses();
}

void TVorantWriter::WriteObject(TPersistent *object)
{
    if (!object)
        RaiseNotSerializable(QStringLiteral("nil"));
    // Tested before the name is written, so a refused object leaves no half-begun record behind.
    if (!IsStreamingKind(object->metaObject()))
        RaiseNotSerializable(object->ClassName());
    WriteStr(object->ClassName());
    if (auto *streamable = qobject_cast<TVorantStreamable *>(object))
        streamable->WriteObject(*this);
    else if (auto *collection = qobject_cast<TVorantCollection *>(object))
        collection->WriteObject(*this);
    else
        qobject_cast<TVorantCollectionItem *>(object)->WriteObject(*this);
    // Closes the record; ReadObject expects this marker right after the object's body. The handler
    // is called afterwards, so an object written through WriteObject from within another's body is
    // reported before the outer one.
    WriteListEnd();
    ProcessObjectOf(Stream(), object);
}

void TVorantWriter::WriteProperties(const QObject *object)
{
    TWriter::WriteProperties(object);
    WriteListEnd();
}

void TVorantWriter::WriteBinary(const std::function<void(TStream &)> &writeData)
{
    // The bytes are gathered first and then passed on as one value; without a writeData function
    // an empty binary value is written.
    TMemoryStream data;
    if (writeData)
        writeData(data);
    WriteBinary(data.Bytes());
}

// ---------------------------------------------------------------------------------------
// TVorantReader

TVorantReader::TVorantReader(TStream &stream) : TReader(stream)
{
    VorantRegisterStreamClasses();
}

TPersistent *TVorantReader::ReadObject(TPersistent *object, const TInstanceArg &arg)
{
    TNesting nesting(*this);
    const QString className = ReadStr();
    const TClass aClass = m_classNames.ClassNamed(className);
    // Owns a new instance until the record is completely read, so an exception on the way frees
    // it. An object passed in stays the caller's and may be left partly filled.
    std::unique_ptr<TPersistent> created;
    if (object) {
        if (!InheritsFrom(aClass, object->metaObject()))
            throw EVorantStreamError(SVorantUnexpectedClass().arg(className, object->ClassName()));
    } else {
        if (!IsStreamingKind(aClass))
            RaiseNotSerializable(className);
        created.reset(VorantCreateInstance()(aClass, arg));
        if (!created)
            RaiseNotSerializable(className);
    }
    TPersistent *target = object ? object : created.get();
    if (auto *streamable = qobject_cast<TVorantStreamable *>(target))
        streamable->ReadObject(*this);
    else if (auto *collection = qobject_cast<TVorantCollection *>(target))
        collection->ReadObject(*this);
    else if (auto *item = qobject_cast<TVorantCollectionItem *>(target))
        item->ReadObject(*this);
    else
        RaiseNotSerializable(target->ClassName());
    ReadListEnd();
    ProcessObjectOf(Stream(), target);
    // Nothing can fail any more after the end marker and the handler, so the new instance is
    // handed to the caller.
    created.release();
    return target;
}

void TVorantReader::ReadProperties(QObject *object)
{
    TReader::ReadProperties(object);
    ReadListEnd();
}

void TVorantReader::ReadBinary(const std::function<void(TStream &)> &readData)
{
    if (NextValue() != vaBinary) {
        // The value is passed over before the error is raised, so a caller that catches it can go
        // on with the next value.
        SkipValue();
        RaiseInvalidValue();
    }
    TMemoryStream data(ReadBinary());
    if (readData)
        readData(data);
}

// ---------------------------------------------------------------------------------------
// TVorantStream

TVorantStream::TVorantStream(TStream *source, bool freeSource) : m_source(source), m_freeSource(freeSource) {}

TVorantStream::~TVorantStream()
{
    if (m_freeSource)
        delete m_source;
}

TStream *TVorantStream::Source()
{
    // Made on first use and marked as owned, so the destructor or a later SetSource frees it.
    if (!m_source) {
        m_source = new TMemoryStream();
        m_freeSource = true;
    }
    return m_source;
}

void TVorantStream::SetSource(TStream *source)
{
    // Without this test, setting an owned source again would delete it and then keep the dangling
    // pointer. As it is, the source and its ownership stay unchanged.
    if (source == m_source)
        return;
    if (m_freeSource)
        delete m_source;
    m_source = source;
    m_freeSource = false;
}

qint64 TVorantStream::Read(void *buffer, qint64 count)
{
    // Goes through Source(), as do the other stream operations, so even a wrapper made without a
    // source can be used at once.
    return Source()->Read(buffer, count);
}

qint64 TVorantStream::Write(const void *buffer, qint64 count)
{
    return Source()->Write(buffer, count);
}

qint64 TVorantStream::Seek(qint64 offset, TSeekOrigin origin)
{
    return Source()->Seek(offset, origin);
}

qint64 TVorantStream::Size()
{
    return Source()->Size();
}

void TVorantStream::SetSize(qint64 size)
{
    Source()->SetSize(size);
}

void TVorantStream::ProcessObject(TPersistent *object)
{
    if (OnProcessObject)
        OnProcessObject(this, object);
}

TPersistent *TVorantStream::ReadObject(TPersistent *object, const TInstanceArg &arg)
{
    // The reader's store of class names lasts for this one call.
    TVorantReader reader(*this);
    return reader.ReadObject(object, arg);
}

void TVorantStream::WriteObject(TPersistent *object)
{
    TVorantWriter writer(*this);
    writer.WriteObject(object);
}

void TVorantStream::WriteResourceFileHeader()
{
    ::WriteResourceFileHeader(*this);
}

void TVorantStream::ReadResourceFileHeader()
{
    ::ReadResourceFileHeader(*this);
}

void TVorantStream::WriteResourceHeader(const QString &resName, quint32 dataSize)
{
    ::WriteResourceHeader(*this, resName, dataSize);
}

void TVorantStream::ReadResHeader()
{
    ::ReadResourceHeader(*this);
}

void TVorantStream::WriteObjectRes(const QString &resName, TPersistent *object)
{
    // The header holds the record's size, so the record is made first.
    TMemoryStream data;
    // The temporary wrapper does not own data, which is declared first and so outlives it.
    TVorantStream record(&data);
    // Passes each object on to this stream's ProcessObject, so the handler gets this stream as the
    // sender and not the temporary one. It is called before the entry's header is written.
    record.OnProcessObject = [this](TVorantStream *, TPersistent *processed) { ProcessObject(processed); };
    record.WriteObject(object);
    // The size counts the record without padding: a record of 13 bytes is announced as 13, and
    // AlignStream adds the filling afterwards.
    WriteResourceHeader(resName, quint32(data.Size()));
    WriteBytes(data.Bytes());
    AlignStream();
}

TPersistent *TVorantStream::ReadObjectRes(TPersistent *object, const TInstanceArg &arg)
{
    // Takes the steps in the order WriteObjectRes wrote them; the final alignment starts from
    // where the record ended and leads to the next entry.
    ReadResHeader();
    TPersistent *result = ReadObject(object, arg);
    AlignStream();
    return result;
}

void TVorantStream::AlignStream()
{
    ::AlignStream(*this);
}

TVorantFileStream::TVorantFileStream(const QString &fileName, unsigned mode)
    : TVorantStream(new TFileStream(fileName, mode), true)
{
}

TVorantResourceStream::TVorantResourceStream(const QString &resName)
    : TVorantStream(new TResourceStream(resName), true)
{
}
