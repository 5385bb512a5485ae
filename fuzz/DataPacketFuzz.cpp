// The data packet reader: the packet parser, then a client dataset that loads the bytes,
// walks every record and field, and writes the packet back in both forms.

#include "FuzzTarget.h"

#include "ClientDataSet.h"
#include "DataPacket.h"
#include "Exceptions.h"
#include "Fields.h"
#include "Streams.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void WalkDataSet(TClientDataSet &dataSet)
{
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            TField *field = dataSet.Fields().Fields(i);
            field->AsString();
            field->AsVariant();
        }
    }
    TMemoryStream utf8;
    dataSet.SaveToStream(utf8, dfXMLUTF8);
    TMemoryStream escaped;
    dataSet.SaveToStream(escaped, dfXML);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ReadDataPacket(bytes, QStringLiteral("fuzz"));
    } catch (const Exception &) {
    }
    try {
        TClientDataSet dataSet;
        TMemoryStream stream(bytes);
        dataSet.LoadFromStream(stream);
        WalkDataSet(dataSet);
    } catch (const Exception &) {
    }
    return 0;
}
