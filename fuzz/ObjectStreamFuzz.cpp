// The binary object stream reader: an object record of any registered class, the model in
// its binary form and as a resource file, and the conversion of a record to its XML text.

#include "FuzzTarget.h"

#include "Exceptions.h"
#include "Streams.h"
#include "VorantClasses.h"
#include "VorantMetadata.h"
#include "VorantStreams.h"

#include <QByteArray>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    VorantRegisterStreamClasses();
    VorantRegisterMetadataClasses();
    return 0;
}

namespace {

void ReadOneObject(const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    const std::unique_ptr<TPersistent> object(VorantReadObject(&stream, sfBinary));
}

void ReadModel(const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    TVorantModel model;
    model.LoadFromStream(stream, sfBinary);
}

void ReadResourceFile(const QByteArray &bytes)
{
    TMemoryStream file(bytes);
    TVorantStream stream(&file);
    stream.ReadResourceFileHeader();
    TVorantClassMetadatas metadatas;
    stream.ReadObjectRes(&metadatas);
}

void ConvertToText(const QByteArray &bytes)
{
    TMemoryStream input(bytes);
    TMemoryStream output;
    VorantObjectBinaryToText(input, output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (void (*read)(const QByteArray &) : {ReadOneObject, ReadModel, ReadResourceFile, ConvertToText}) {
        try {
            read(bytes);
        } catch (const Exception &) {
        }
    }
    return 0;
}
