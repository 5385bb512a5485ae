// One model object as a file of its own: its XML text form or its binary object stream,
// written whole through a temporary file so that a failed write leaves the old file.

#include "ZBVorantPersistence.h"

#include "Format.h"
#include "Streams.h"
#include "TextFiles.h"
#include "VorantClasses.h"

namespace {

QByteArray ObjectBytes(TVorantObject *object, TVorantStreamFormat format)
{
    TMemoryStream stream;
    VorantWriteObject(&stream, format, object);
    return stream.Bytes();
}

void ReadObjectFile(TVorantObject *object, const QString &fileName, TVorantStreamFormat format)
{
    TMemoryStream stream(ReadFileBytes(fileName));
    VorantReadObject(&stream, format, object);
}

// Whole or not at all; a failure names the object.
void WriteObjectFile(const TZBVorantObject *object, const QString &fileName, const QByteArray &bytes)
{
    try {
        WriteFileBytes(fileName, bytes);
    } catch (const Exception &) {
        throw EWriteError(Format(QStringLiteral("Errore durante la memorizzazione dell'oggetto %s('%s'): \"%s\""),
                                 {object->ClassName(), object->Id(), object->GetDescription()}));
    }
}

} // namespace

void TZBVorantObject::WriteXMLFile(const QString &fileName, bool)
{
    // Both forms write UTF-8: an ASCII text would lose every character beyond it.
    WriteObjectFile(this, fileName,
                    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + ObjectBytes(this, sfXML));
}

void TZBVorantObject::ReadXMLFile(const QString &fileName)
{
    ReadObjectFile(this, fileName, sfXML);
}

void TZBVorantObject::SaveToBinaryFile(const QString &fileName)
{
    WriteObjectFile(this, fileName, ObjectBytes(this, sfBinary));
}

void TZBVorantObject::LoadFromBinaryFile(const QString &fileName)
{
    ReadObjectFile(this, fileName, sfBinary);
}
