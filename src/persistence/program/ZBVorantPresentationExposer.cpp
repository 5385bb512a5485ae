// The program's exposer: the framework exposer with the shared steps hooked in.

#include "ZBVorantPresentation.h"

#include "ZBVorantPersistence.h"

#include "VorantConnector.h"
#include "VorantPersistence.h"

#include "FieldDefs.h"
#include "FieldsObject.h"
#include "SysUtils.h"
#include "ZBDebug.h"
#include "ZBFields.h"

TZBVorantExposer::TZBVorantExposer(TComponent *owner)
    : TVorantExposer(owner),
      m_steps(*this, [this] { TVorantExposer::DataEvent(deLayoutChange, 0); },
              [this]() -> TClass {
                  if (TClass aClass = ObjectClass())
                      return aClass;
                  if (TClass aClass = VorantFindClass(ObjectClassName()))
                      return aClass;
                  QObject *current = Mode() == amObject ? CurrentObject() : nullptr;
                  return current ? current->metaObject() : nullptr;
              })
{
    m_steps.Construct(owner, true);
}

TZBVorantExposer::~TZBVorantExposer() = default;

void TZBVorantExposer::SetGetDictionaryAttributes(bool value)
{
    if (value == m_steps.GetDictionaryAttributes)
        return;
    m_steps.GetDictionaryAttributes = value;
    m_steps.PassSettingsDown();
}

QString TZBVorantExposer::ZBClassName()
{
    return ObjectClassName();
}

void TZBVorantExposer::SetSubject(QObject *value)
{
    if (OnChangingSubject)
        OnChangingSubject(this, value);
    TVorantExposer::SetSubject(value);
}

TVorantConnector *TZBVorantExposer::SubjectConnector() const
{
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
    m_steps.GetDictionaryAttributes = steps->GetDictionaryAttributes;
    IncludeFieldOptions()->SetAllDetailFields(steps->IncludeFieldOptions()->AllDetailFields());
    IncludeFieldOptions()->SetReferenceStopLevel(steps->IncludeFieldOptions()->ReferenceStopLevel());
}

void TZBVorantExposer::CreateFields()
{
    TakeMasterSettings();
    const bool hadFields = FieldCount() > 0;
    TVorantExposer::CreateFields();
    m_steps.FieldsCreated(hadFields);
}

TDataSet *TZBVorantExposer::CreateNestedDataSet(TDataSetField *field)
{
    // Owned by this dataset, as the platform's nested datasets are.
    auto *dataSet = new TZBVorantExposer(this);
    dataSet->Steps().NestedUnder(field, true);
    m_steps.NestedDataSetCreated(dataSet);
    return dataSet;
}

void TZBVorantExposer::DataEvent(TDataEvent event, qintptr info)
{
    if (m_steps.UpdatingFieldsAttributes)
        return;
    TVorantExposer::DataEvent(event, info);
}

void TZBVorantExposer::DoAfterCancel()
{
    TVorantExposer::DoAfterCancel();
    m_steps.AfterCancel();
}

void TZBVorantExposer::DoAfterOpen()
{
    TVorantExposer::DoAfterOpen();
    DebugTrace(QStringLiteral("TZBVorantExposer.DoAfterOpen"), this);
    if (Mode() == amContent)
        DebugTraceValue(QStringLiteral("ObjectCount"), QString::number(ObjectCount()));
}

void TZBVorantExposer::DoAfterScroll()
{
    TVorantExposer::DoAfterScroll();
    m_steps.AfterScroll();
}

void TZBVorantExposer::DoBeforeOpen()
{
    m_steps.BeforeOpen();
    TVorantExposer::DoBeforeOpen();
}

void TZBVorantExposer::DoBeforePost()
{
    TVorantExposer::DoBeforePost();
    m_steps.BeforePost();
}

TFieldClass TZBVorantExposer::GetFieldClass(TFieldType fieldType) const
{
    if (TFieldClass fieldClass = ZBFieldClasses(fieldType))
        return fieldClass;
    return TVorantExposer::GetFieldClass(fieldType);
}

void TZBVorantExposer::DoAfterPostField(TField *field)
{
    m_steps.AfterPostField(field);
    TVorantExposer::DoAfterPostField(field);
}

void TZBVorantExposer::DoIncludeField(const QString &fieldName, bool &include)
{
    if (OnIncludeField)
        TVorantExposer::DoIncludeField(fieldName, include);
    else
        m_steps.DoIncludeField(fieldName, include);
}

void TZBVorantExposer::InitField(TField *field)
{
    TVorantExposer::InitField(field);
    m_steps.InitField(field);
}

void TZBVorantExposer::InitFieldDef(TFieldDef *fieldDef)
{
    TVorantExposer::InitFieldDef(fieldDef);
    if (SameText(fieldDef->Name(), QStringLiteral("Id")))
        fieldDef->SetSize(32);
}

void TZBVorantExposer::ApplyFieldChange(TField *field)
{
    m_steps.ApplyFieldChange(field, [this, field] { TVorantExposer::ApplyFieldChange(field); }, SubjectConnector());
}

void TZBVorantExposer::ReloadField(QObject *object, TField *field)
{
    if (!m_steps.IsHeldField(field))
        TVorantExposer::ReloadField(object, field);
}

void TZBVorantExposer::UndoRecordBuffer(TVorantRecordBuffer &buffer)
{
    m_steps.UndoRecordBuffer(buffer, [this, &buffer] { TVorantExposer::UndoRecordBuffer(buffer); });
}

void TZBVorantExposer::WritePropertyValue(TField *field, QObject *object, const QVariant &value)
{
    if (!m_steps.SkipPropertyWrite(field))
        TVorantExposer::WritePropertyValue(field, object, value);
}

bool TZBVorantExposer::DoAddClassFieldDef(const QString &fieldName)
{
    return TVorantExposer::DoAddClassFieldDef(fieldName) || m_steps.StopClassFieldDef(fieldName);
}

std::unique_ptr<TStream> TZBVorantExposer::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    return std::make_unique<TZBVorantBlobStream>(field, mode);
}
