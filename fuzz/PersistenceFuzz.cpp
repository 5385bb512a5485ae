/*
 * Feeds raw bytes through a memory stream into the object reader or into a model, in the format
 * the caller names; whatever gets built is destroyed before the function returns.
 */
#include "PersistenceFuzz.h"

#include "FuzzTarget.h"

#include "Streams.h"
#include "VorantMetadata.h"

#include <memory>

void EnsurePersistenceClasses()
{
    EnsureFuzzApplication();
    VorantRegisterStreamClasses();
    VorantRegisterMetadataClasses();
}

void ReadOneObject(const QByteArray &bytes, TVorantStreamFormat format)
{
    TMemoryStream stream(bytes);
    const std::unique_ptr<TPersistent> object(VorantReadObject(&stream, format));
}

void ReadModel(const QByteArray &bytes, TVorantStreamFormat format)
{
    TMemoryStream stream(bytes);
    TVorantModel model;
    model.LoadFromStream(stream, format);
}
