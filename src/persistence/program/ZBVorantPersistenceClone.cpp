// Cloning a model object, alone or with its details: the clone is a new object of the same
// class on the same connector; each cloned detail is stored pointing at its new master.

#include "ZBVorantPersistence.h"

#include "SysUtils.h"
#include "VorantPersistence.h"

namespace {

// Runs the step on a clone; on failure the clone is freed and nil answered.
TZBVorantObject *Guarded(TZBVorantObject *clone, const std::function<void(TZBVorantObject *)> &step)
{
    // Nil passes straight through, so a failed CloneObject can be handed on here without a check
    // in between.
    if (!clone)
        return nullptr;
    try {
        step(clone);
    } catch (const Exception &) {
        VorantFreeQuietly(clone);
        return nullptr;
    }
    return clone;
}

} // namespace

// The flag is only ever cleared, so a caller has to start with true, as CloneObject and
// CloneDetails do. An attribute passes when it is a single reference or a simple value, and is not
// named VorantIdFieldName in whatever case.
void TZBVorantObject::CanCloneAttribute(TVorantAttribute *attribute, bool &canClone)
{
    const TVorantAttributeType type = attribute->AttributeType();
    const bool simpleOrReference = type == atReference || VorantAttributeCast<TVorantSimple>(attribute) != nullptr;
    if (SameText(attribute->Name(), QStringLiteral("VorantIdFieldName")) || !simpleOrReference)
        canClone = false;
}

// Copies the attributes listed in the parent class's metadata but stores nothing; that is left to
// CloneWithDetails. The caller owns the result, which is nil when a step failed.
TZBVorantObject *TZBVorantObject::CloneObject(TZBVorantObject *newMaster, const QString &masterAttribName)
{
    // Fetched before the clone exists: ParentMetadata throws when it finds nothing, and at this
    // point there is no clone to free.
    TVorantClassMetadata *parent = ParentMetadata();
    auto *clone = qobject_cast<TZBVorantObject *>(TVorantObject::Create(ClassType(), Connector()));
    return Guarded(clone, [&](TZBVorantObject *target) {
        target->SetDescription(GetDescription());
        TVorantAttributeMetadatas *attributes = parent->AttributeMetadatas();
        for (int i = 0; i < attributes->Count(); ++i) {
            TVorantAttribute *attribute = FindAttribute(attributes->Items(i)->Name());
            TVorantAttribute *copy = attribute ? target->FindAttribute(attribute->Name()) : nullptr;
            if (!copy)
                continue;
            bool canClone = true;
            CanCloneAttribute(attribute, canClone);
            if (!canClone)
                continue;
            copy->Assign(attribute);
            // Has to follow Assign, which has just copied the reference to the old master. The
            // name is compared with its case here, unlike in CanCloneAttribute.
            if (newMaster && attribute->AttributeType() == atReference && attribute->Name() == masterAttribName)
                static_cast<TVorantReference *>(copy)->SetValue(newMaster);
        }
    });
}

// Answers the same pointer it was given, or nil after freeing it, so a caller must drop its own
// pointer on nil.
TZBVorantObject *TZBVorantObject::CloneDetails(TZBVorantObject *target)
{
    return Guarded(target, [&](TZBVorantObject *into) {
        TVorantClassMetadata *parent = ParentMetadata();
        TVorantAttributeMetadatas *attributes = parent->AttributeMetadatas();
        for (int i = 0; i < attributes->Count(); ++i) {
            auto *list = VorantAttributeCast<TVorantContainer>(FindAttribute(attributes->Items(i)->Name()));
            if (!list || list->AttributeType() != atReferences)
                continue;
            bool canClone = true;
            CanCloneAttribute(list, canClone);
            if (!canClone)
                continue;
            CloneDetailContainer(list, into->ContainerByName(list->Name()), into);
        }
    });
}

void TZBVorantObject::CloneDetailContainer(TVorantContainer *source, TVorantContainer *target,
                                           TZBVorantObject *targetObject)
{
    QString masterAttribName;
    bool found = false;
    const int count = targetObject->DetailReferencesCount();
    // Stops at the first match, which leaves masterAttribName as that entry filled it. With a
    // match at index 1 of 3, entry 2 is not asked and cannot overwrite the name.
    for (int i = 0; i < count && !found; ++i) {
        TZBVorantReferences *references = nullptr;
        targetObject->GetDetailReference(i, references, masterAttribName);
        found = references == target;
    }
    if (!found)
        throw Exception(QStringLiteral("Errore durante la clonazione: Impossibile determinare il MasterAttribName "
                                       "per il contenitore ") +
                        source->Name());
    for (int i = 0; i < source->Count(); ++i) {
        auto *detail = qobject_cast<TZBVorantObject *>(source->Items(i));
        if (!detail)
            continue;
        // Recursive: the detail brings its own details along, and its master reference already
        // points at targetObject when it is first stored.
        const auto clone = TVorantRef<TZBVorantObject>::Adopt(detail->CloneWithDetails(targetObject, masterAttribName));
        // Guarded has swallowed the cause and left only nil. Throwing again makes the enclosing
        // CloneDetails fail as well, so the failure climbs to the outermost clone instead of
        // leaving out a detail.
        if (!clone)
            throw EVorantError(QStringLiteral("Clonazione del dettaglio %1 fallita").arg(detail->Id()));
        target->Add(clone.Get());
        clone->Store(caFail);
    }
}

// Stores the clone before its details are made, so that they refer to a master already stored, and
// once more when its containers are filled.
TZBVorantObject *TZBVorantObject::CloneWithDetails(TZBVorantObject *newMaster, const QString &masterAttribName)
{
    TZBVorantObject *clone = Guarded(CloneObject(newMaster, masterAttribName),
                                     [](TZBVorantObject *target) { target->Store(caFail); });
    // CloneDetails frees the clone itself when it fails.
    if (!clone || !CloneDetails(clone))
        return nullptr;
    return Guarded(clone, [](TZBVorantObject *target) { target->Store(caFail); });
}
