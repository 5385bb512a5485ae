/*
 * Walks the objects of a loaded list, together with the parts they contain, and logs a warning for
 * a reference whose target is neither in the list nor retrievable through the connector. One
 * checker serves the whole list, and it gathers the keys of all listed objects before the first
 * reference is looked at, so the order of the list does not matter. Two sets live as long as the
 * checker: the targets known to exist, which spares repeated retrievals, and the warnings already
 * given.
 */
#include "DictReferenceCheck.h"

#include "PvxGlobalMessages.h"

#include "Format.h"
#include "SysUtils.h"
#include "VorantConnector.h"
#include "VorantContainers.h"
#include "VorantElements.h"
#include "VorantMetadata.h"
#include "VorantObject.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"

#include <QSet>

namespace {

// Class and id as the store matches them: letter case ignored.
QString ObjectKey(const QString &className, const QString &objectId)
{
    // The separator keeps pairs apart that would otherwise run together: class "AB" with id "C"
    // and class "A" with id "BC" get different keys.
    return UpperCase(className) + QChar(u'\x1f') + UpperCase(objectId);
}

// Walks the loaded objects' references: the objects of the list are known at once, any
// other target is looked for in the repository once.
class TReferenceCheck
{
public:
    TReferenceCheck(TVorantConnector *connector, const TDictObjectList &list) : m_connector(connector)
    {
        for (TVorantObject *object : list)
            m_known.insert(ObjectKey(object->ClassName(), object->Id()));
    }

    // holder: the object whose file holds object (itself, or the one it is a part of).
    void Check(TVorantObject *holder, TVorantObject *object)
    {
        // The metadata decides what is followed: references are checked, parts are entered through
        // CheckParts, which calls back here with the same holder, and other attribute kinds are
        // passed over.
        const TVorantAttributeMetadatas *declared = object->Metadata()->AttributeMetadatas();
        for (int i = 0; i < declared->Count(); ++i) {
            const TVorantAttributeMetadata *metadata = declared->Items(i);
            if (metadata->AttributeType() == atReference)
                CheckReference(holder, VorantAttributeCast<TVorantReference>(object->FindAttribute(metadata->Name())));
            else if (metadata->AttributeType() == atParts)
                CheckParts(holder, VorantAttributeCast<TVorantContainer>(object->FindAttribute(metadata->Name())));
        }
    }

private:
    void CheckReference(TVorantObject *holder, TVorantReference *reference)
    {
        // Null and empty references drop out before Exists, which may have to query the
        // repository.
        if (!reference || !reference->HasReference() || Exists(reference->ObjectClassName(), reference->ObjectId()))
            return;
        const QString fileName = FileOf(holder);
        // The key leaves out which part holds the reference, so many parts of one file that miss
        // the same id through the same attribute give a single line.
        const QString warned = fileName + QChar(u'\x1f') + reference->Name() + QChar(u'\x1f') + reference->ObjectId();
        if (m_warned.contains(warned))
            return;
        m_warned.insert(warned);
        qWarning("%s", qPrintable(Format(PvxGlobal::WARN_RIFERIMENTO_INESISTENTE(),
                                         {fileName, reference->Name(), reference->ObjectClassName(),
                                          reference->ObjectId()})));
    }

    void CheckParts(TVorantObject *holder, TVorantContainer *parts)
    {
        if (!parts)
            return;
        for (int j = 0; j < parts->Count(); ++j) {
            if (TVorantObject *part = parts->GetInstance(j))
                Check(holder, part);
        }
    }

    bool Exists(const QString &className, const QString &objectId)
    {
        const QString key = ObjectKey(className, objectId);
        if (m_known.contains(key))
            return true;
        // A class name that resolves to no class counts as missing without a retrieval.
        const TClass targetClass = VorantFindClass(className);
        TVorantObject *found =
            targetClass ? TVorantObject::Retrieve(targetClass, objectId, false, false, m_connector) : nullptr;
        if (!found)
            return false;
        // Only the existence matters, so the object is released at once and its key is kept
        // instead. A target that was not found is not remembered.
        found->Free();
        m_known.insert(key);
        return true;
    }

    QString FileOf(TVorantObject *holder) const
    {
        auto *xmlConnector = qobject_cast<TVorantXMLConnector *>(m_connector);
        auto *accessor = xmlConnector && xmlConnector->HasConnection()
                             ? qobject_cast<TXMLFilesAccessor *>(xmlConnector->Connection())
                             : nullptr;
        // Without an XML files connection there is no file to name, so class and id stand in for
        // it, joined by a dot.
        if (!accessor)
            return holder->ClassName() + QLatin1Char('.') + holder->Id();
        return accessor->ExistingObjectFile(holder->Metadata()->TableName(), holder->ClassName(), holder->Id());
    }

    TVorantConnector *m_connector;
    QSet<QString> m_known;
    QSet<QString> m_warned;
};

} // namespace

void WarnMissingReferences(TVorantConnector *connector, const TDictObjectList &list)
{
    TReferenceCheck check(connector, list);
    for (TVorantObject *object : list)
        check.Check(object, object);
}

