#pragma once

// The binary object stream: the writer and reader of object records, and the stream
// wrapper that tells its owner about each object it reads or writes and writes objects
// as entries of a resource file.

#include "VorantClasses.h"

#include "Filer.h"
#include "Streams.h"

#include <array>
#include <functional>

// The classes of the names one read meets, as GetClass answers them: an object record
// names a few classes again and again (each part, each look-up), and a name read from text
// is mostly the very string met before.
class TVorantClassNames
{
public:
    // GetClass(name): EClassNotFound for a name no class is registered under.
    TClass ClassNamed(const QString &name);
    // ClassName(aClass), made once for a class met.
    QString NameOf(TClass aClass) const;

private:
    struct TEntry
    {
        QString Name;
        TClass Class = nullptr;
        QString ClassName;
    };

    std::array<TEntry, 8> m_entries;
    std::size_t m_next = 0;
};

// Writes object records and published properties.
class TVorantWriter : public TWriter
{
public:
    explicit TVorantWriter(TStream &stream);

    // One object record; EVorantStreamError "La classe %s non è serializzabile: " for an
    // object that is neither streamable, named collection nor named item.
    virtual void WriteObject(TPersistent *object);
    // The published properties, then the end marker.
    void WriteProperties(const QObject *object);
    // A binary value whose bytes writeData puts into a memory stream.
    void WriteBinary(const std::function<void(TStream &)> &writeData);
    using TWriter::WriteBinary;
};

// Reads object records and published properties.
class TVorantReader : public TReader
{
public:
    explicit TVorantReader(TStream &stream);

    // One object record into object, or into a new instance made by its class's
    // CreateInstance(arg); the answer is the object read into. The class must be
    // registered ("Class %s not found") and, with object given, be its class or a
    // descendant ("Classe %s inattesa. Prevista classe %s").
    virtual TPersistent *ReadObject(TPersistent *object, const TInstanceArg &arg = {});
    // The published properties, then the end marker.
    void ReadProperties(QObject *object);
    // Reads a binary value into a memory stream and hands that to readData. Another kind
    // of value is skipped and raises EReadError "Valore della proprietà non valido".
    void ReadBinary(const std::function<void(TStream &)> &readData);
    using TReader::ReadBinary;

private:
    TVorantClassNames m_classNames;
};

// A stream over a source stream, owned or not, that tells OnProcessObject about every
// object record read or written through it.
class TVorantStream : public TStream
{
public:
    explicit TVorantStream(TStream *source = nullptr, bool freeSource = false);
    ~TVorantStream() override;
    TVorantStream(const TVorantStream &) = delete;
    TVorantStream &operator=(const TVorantStream &) = delete;

    // Without a source, a memory stream that the wrapper then owns.
    TStream *Source();
    // Frees the previous source when owned; the new one is not owned.
    void SetSource(TStream *source);
    bool FreeSource() const { return m_freeSource; }
    void SetFreeSource(bool freeSource) { m_freeSource = freeSource; }

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override;
    void SetSize(qint64 size) override;

    // Calls OnProcessObject when assigned.
    virtual void ProcessObject(TPersistent *object);
    TVorantProcessObjectEvent OnProcessObject;

    TPersistent *ReadObject(TPersistent *object, const TInstanceArg &arg = {});
    void WriteObject(TPersistent *object);

    void WriteResourceFileHeader();
    void ReadResourceFileHeader();
    void WriteResourceHeader(const QString &resName, quint32 dataSize);
    void ReadResHeader();
    // The object as one RCDATA entry named resName in upper case, padded to 4 bytes.
    void WriteObjectRes(const QString &resName, TPersistent *object);
    // Skips the entry header, reads the object record, aligns.
    TPersistent *ReadObjectRes(TPersistent *object, const TInstanceArg &arg = {});
    void AlignStream();

private:
    TStream *m_source = nullptr;
    bool m_freeSource = false;
};

// A wrapper over a file stream it owns.
class TVorantFileStream : public TVorantStream
{
public:
    TVorantFileStream(const QString &fileName, unsigned mode);
};

// A string stream in UTF-16, as the text filer reads.
class TVorantStringStream : public TStringStream
{
public:
    explicit TVorantStringStream(const QString &text = QString()) : TStringStream(text, TStreamEncoding::UTF16) {}
};

// A wrapper over the embedded resource ":/" + resName (ASCII case ignored).
class TVorantResourceStream : public TVorantStream
{
public:
    explicit TVorantResourceStream(const QString &resName);
};
