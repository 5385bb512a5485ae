// The data packet reader: the packet parser, the same bytes read from a file a few bytes at
// a time, then a client dataset that loads the bytes, walks every record and field, and
// writes the packet back in both forms.

#include "FuzzTarget.h"

#include "ClientDataSet.h"
#include "DataPacket.h"
#include "Fields.h"
#include "Streams.h"

#include <QTemporaryFile>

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

void ReadPacket(const QByteArray &bytes)
{
    ReadDataPacket(bytes, QStringLiteral("fuzz"));
}

void StreamPacket(const QByteArray &bytes)
{
    QTemporaryFile file;
    if (!file.open())
        return;
    file.write(bytes);
    file.flush();
    TDataPacketStreamReader reader(file.fileName(), 7);
    QVector<QVariant> values;
    while (reader.ReadRow(values)) {
    }
}

void LoadDataSet(const QByteArray &bytes)
{
    TClientDataSet dataSet;
    TMemoryStream stream(bytes);
    dataSet.LoadFromStream(stream);
    WalkDataSet(dataSet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ReadPacket, StreamPacket, LoadDataSet});
    return 0;
}
