// The XML text form reader of object streams: an object of any registered class, the model
// in its XML form, and the conversion of the text to the binary form.

#include "FuzzTarget.h"
#include "PersistenceFuzz.h"

#include "Streams.h"
#include "VorantStreams.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsurePersistenceClasses();
    return 0;
}

namespace {

void ConvertToBinary(const QByteArray &bytes)
{
    TVorantStringStream input(QString::fromUtf8(bytes));
    TMemoryStream output;
    VorantObjectTextToBinary(input, output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size,
               {[](const QByteArray &bytes) { ReadOneObject(bytes, sfXML); },
                [](const QByteArray &bytes) { ReadModel(bytes, sfXML); }, ConvertToBinary});
    return 0;
}
