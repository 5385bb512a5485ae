// The XML text form reader of object streams: an object of any registered class, the model
// in its XML form, and the conversion of the text to the binary form.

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
    const std::unique_ptr<TPersistent> object(VorantReadObject(&stream, sfXML));
}

void ReadModel(const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    TVorantModel model;
    model.LoadFromStream(stream, sfXML);
}

void ConvertToBinary(const QByteArray &bytes)
{
    TVorantStringStream input(QString::fromUtf8(bytes));
    TMemoryStream output;
    VorantObjectTextToBinary(input, output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (void (*read)(const QByteArray &) : {ReadOneObject, ReadModel, ConvertToBinary}) {
        try {
            read(bytes);
        } catch (const Exception &) {
        }
    }
    return 0;
}
