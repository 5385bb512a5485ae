// The binary object stream reader: an object record of any registered class, the model in
// its binary form and as a resource file, and the conversion of a record to its XML text.

#include "FuzzTarget.h"
#include "PersistenceFuzz.h"

#include "Streams.h"
#include "VorantMetadata.h"
#include "VorantStreams.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsurePersistenceClasses();
    return 0;
}

namespace {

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
    RunReaders(data, size,
               {[](const QByteArray &bytes) { ReadOneObject(bytes, sfBinary); },
                [](const QByteArray &bytes) { ReadModel(bytes, sfBinary); }, ReadResourceFile, ConvertToText});
    return 0;
}
