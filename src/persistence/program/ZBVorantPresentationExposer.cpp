// The program's exposer: what it adds to the shared steps.

#include "ZBVorantPresentation.h"

#include "ZBVorantPersistence.h"

#include "VorantConnector.h"
#include "VorantPersistence.h"

#include "FieldsObject.h"
#include "ZBDebug.h"

// Extends the shared dataset behaviour with what depends on the exposer's subject and on the
// dataset it is nested in. It works out the exposed class, announces a new subject before it is
// set, and finds a connector through the subject or the master. CreateFields first copies the
// master's settings, so that the shared field creation already works with them.
TZBVorantExposer::TZBVorantExposer(TComponent *owner) : TZBPresentationDataSet(owner, true) {}

TZBVorantExposer::~TZBVorantExposer() = default;

// Tries the class set directly, then the one registered under the class name. The current object's
// class is the last resort and counts only in amObject mode; otherwise the result is null.
TClass TZBVorantExposer::ExposedClass()
{
    if (TClass aClass = ObjectClass())
        return aClass;
    if (TClass aClass = VorantFindClass(ObjectClassName()))
        return aClass;
    QObject *current = Mode() == amObject ? CurrentObject() : nullptr;
    return current ? current->metaObject() : nullptr;
}

void TZBVorantExposer::SetSubject(QObject *value)
{
    // Called before the base call, so the handler still finds the old subject in place.
    if (OnChangingSubject)
        OnChangingSubject(this, value);
    TVorantExposer::SetSubject(value);
}

void TZBVorantExposer::ReshowSubject(QObject *value)
{
    // Without the in-place step SetSubject tells of the change itself.
    if (OnChangingSubject && CanReshowInPlace(value))
        OnChangingSubject(this, value);
    TVorantExposer::ReshowSubject(value);
}

TVorantConnector *TZBVorantExposer::SubjectConnector() const
{
    // The exposer's own subject comes first; the master's is asked only when that is not a
    // TVorantObject.
    if (auto *subject = qobject_cast<TVorantObject *>(Subject()))
        return subject->Connector();
    auto *self = const_cast<TZBVorantExposer *>(this);
    if (MasterSource())
        if (auto *subject = qobject_cast<TVorantObject *>(self->MasterLink()->Subject()))
            return subject->Connector();
    return nullptr;
}

void TZBVorantExposer::TakeMasterSettings()
{
    TDataSetField *field = DataSetField();
    TDataSet *master = field ? field->DataSet() : nullptr;
    TZBPresentationSteps *steps = nullptr;
    if (auto *exposer = qobject_cast<TZBVorantExposer *>(master))
        steps = &exposer->Steps();
    else if (auto *selector = qobject_cast<TZBVorantSelector *>(master))
        steps = &selector->Steps();
    if (!steps)
        return;
    // Assigned directly rather than through SetGetDictionaryAttributes, so nothing is passed
    // further down from here.
    Steps().GetDictionaryAttributes = steps->GetDictionaryAttributes;
    IncludeFieldOptions()->SetAllDetailFields(steps->IncludeFieldOptions()->AllDetailFields());
    IncludeFieldOptions()->SetReferenceStopLevel(steps->IncludeFieldOptions()->ReferenceStopLevel());
}

void TZBVorantExposer::CreateFields()
{
    TakeMasterSettings();
    TZBPresentationDataSet::CreateFields();
}

void TZBVorantExposer::DoAfterOpen()
{
    TZBPresentationDataSet::DoAfterOpen();
    DebugTrace(QStringLiteral("TZBVorantExposer.DoAfterOpen"), this);
    if (Mode() == amContent)
        DebugTraceValue(QStringLiteral("ObjectCount"), QString::number(ObjectCount()));
}
