// The program's selector: the shared steps, the command built from a class, a condition
// and an order, the master's fields as parameters, forward-only walking and storing all
// its objects.

#include "ZBVorantPresentation.h"

#include "ZBVorantMessages.h"
#include "ZBVorantPersistence.h"

#include "VorantConnector.h"
#include "VorantPersistence.h"

#include "FieldDefs.h"
#include "Format.h"
#include "Params.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "ZBDebug.h"
#include "ZBFields.h"

namespace {

const QString DescendingMark = QStringLiteral(" DESC");

} // namespace

TZBVorantSelector::TZBVorantSelector(TComponent *owner)
    : TVorantSelector(owner),
      m_steps(*this, [this] { TVorantSelector::DataEvent(deLayoutChange, 0); },
              [this] { return VorantFindClass(ObjectClassName()); })
{
    m_steps.Construct(owner, false);
}

TZBVorantSelector::~TZBVorantSelector()
{
    if (Active()) {
        try {
            Close();
        } catch (const Exception &error) {
            qCritical("%s", qUtf8Printable(error.Message()));
        }
    }
    m_masterLink.reset();
}

void TZBVorantSelector::SetGetDictionaryAttributes(bool value)
{
    if (value == m_steps.GetDictionaryAttributes)
        return;
    m_steps.GetDictionaryAttributes = value;
    m_steps.PassSettingsDown();
}

QString TZBVorantSelector::ZBClassName()
{
    return ObjectClassName();
}

// ---------------------------------------------------------------------------------------
// Command

void TZBVorantSelector::SetWhereCondition(const QString &value)
{
    if (value == m_whereCondition)
        return;
    m_whereCondition = value;
    RebuildCommand(true);
}

void TZBVorantSelector::SetOrderByClause(const QString &value)
{
    if (value == m_orderByClause)
        return;
    m_orderByClause = value;
    RebuildCommand(true);
}

void TZBVorantSelector::SetAutoCommand(const QString &whereCond, const QString &orderBy, const QString &contentDesc)
{
    m_whereCondition = whereCond;
    m_orderByClause = orderBy;
    if (!contentDesc.isEmpty())
        SetContentDescription(contentDesc);
    RebuildCommand(true);
}

void TZBVorantSelector::RebuildCommand(bool anyClass)
{
    const QString className = ObjectClassName();
    if (className.isEmpty())
        return;
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = anyClass && RequestedLoadMode() == lmKeysFirst ? QStringLiteral("SELECT * FROM ANY ")
                                                                   : QStringLiteral("SELECT * FROM ");
    text += className + lineBreak;
    if (!m_whereCondition.isEmpty())
        text += QStringLiteral(" WHERE ") + m_whereCondition + lineBreak;
    if (!m_orderByClause.isEmpty())
        text += QStringLiteral(" ORDER BY ") + m_orderByClause + lineBreak;
    const bool wasActive = Active();
    Close();
    const auto reopen = [&] {
        if (wasActive)
            Open();
    };
    try {
        TStringList lines;
        lines.SetText(text);
        SetCommand(lines);
        UpdateParamsFromClass();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

void TZBVorantSelector::UpdateParamsFromClass()
{
    if (Params()->Count() == 0)
        return;
    m_hiddenParams.clear();
    const TClass aClass = VorantFindClass(ObjectClassName());
    if (aClass && aClass->inherits(&TZBVorantObject::staticMetaObject))
        ZBVorantClassMethods().AssignParamValues(aClass, Params(), m_hiddenParams);
}

bool TZBVorantSelector::IsOrderDescending() const
{
    return m_orderByClause.contains(DescendingMark);
}

QString TZBVorantSelector::OrderPropName()
{
    QString name = m_orderByClause;
    if (IsOrderDescending())
        name = name.left(name.indexOf(DescendingMark));
    const TClass aClass = VorantFindClass(ObjectClassName());
    return aClass && IsPublishedProp(aClass, name) ? name : QString();
}

// ---------------------------------------------------------------------------------------
// Master

TVorantExposerLink *TZBVorantSelector::MasterLink()
{
    if (!m_masterLink) {
        m_masterLink = std::make_unique<TVorantExposerLink>(this);
        m_masterLink->OnMasterChange = [this](TDataLink *) { MasterChanged(); };
    }
    return m_masterLink.get();
}

TDataSource *TZBVorantSelector::DataSource() const
{
    return m_masterLink ? m_masterLink->DataSource() : nullptr;
}

void TZBVorantSelector::SetDataSource(TDataSource *value)
{
    if (value == DataSource())
        return;
    MasterLink()->SetDataSource(value);
    Reset();
}

void TZBVorantSelector::MasterChanged()
{
    TDataSet *master = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!master)
        return;
    const bool reopen = Active() && master->Active();
    Close();
    const auto finish = [&] {
        if (reopen)
            Open();
    };
    try {
        if (master->Active()) {
            TParams *params = Params();
            for (int i = 0; i < params->Count(); ++i) {
                TParam *param = params->Items(i);
                if (TField *field = master->FindField(param->Name())) {
                    param->SetDataType(field->DataType());
                    param->SetValue(field->Value());
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// ---------------------------------------------------------------------------------------
// Forward only

void TZBVorantSelector::SetUniDirectional(bool value)
{
    if (value == m_uniDirectional)
        return;
    if (Active())
        Close();
    m_uniDirectional = value;
}

int TZBVorantSelector::MoveBy(int distance)
{
    if (m_uniDirectional && distance < 0)
        DatabaseError(ZBVorantMessages::ERR_UNIDIR_DATASET(), this);
    return TVorantSelector::MoveBy(distance);
}

TGetResult TZBVorantSelector::ReadRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck)
{
    if (!m_uniDirectional)
        return TVorantSelector::ReadRecord(buffer, getMode, doCheck);
    if (getMode == gmPrior)
        DatabaseError(ZBVorantMessages::ERR_UNIDIR_DATASET(), this);
    auto *passed = getMode == gmNext ? qobject_cast<TVorantObject *>(CurrentObject()) : nullptr;
    const TGetResult result = TVorantSelector::ReadRecord(buffer, getMode, doCheck);
    // An object passed is never shown again: the query lets it go.
    if (passed && result == grOK)
        ReleaseObject(passed);
    return result;
}

// ---------------------------------------------------------------------------------------
// Storing

void TZBVorantSelector::StoreAllObjects()
{
    QList<TVorantObject *> objects;
    const int count = ObjectCount();
    for (int i = 0; i < count; ++i)
        if (auto *object = qobject_cast<TVorantObject *>(GetObjects(i)))
            objects.append(object);
    if (!objects.isEmpty())
        DebugTrace(QStringLiteral("TZBVorantSelector.StoreAllObjects"), this);
    TVorantConnector *connector = Connector();
    connector->StartTransaction();
    if (!connector->InTransaction()) {
        StoreWithoutTransaction(objects);
        return;
    }
    try {
        for (TVorantObject *object : objects)
            object->Store(caFail);
        connector->CommitTransaction();
    } catch (...) {
        connector->RollbackTransaction();
        throw;
    }
}

void TZBVorantSelector::StoreWithoutTransaction(const QList<TVorantObject *> &objects)
{
    int stored = 0;
    for (TVorantObject *object : objects) {
        try {
            object->Store(caFail);
        } catch (const Exception &failure) {
            EVorantError error(Format(ZBVorantMessages::ERR_STORE_INCOMPLETE(),
                                      {stored, int(objects.size()), failure.Message()}));
            error.SetInnerException(failure);
            throw error;
        }
        ++stored;
    }
}

// ---------------------------------------------------------------------------------------
// Activation

void TZBVorantSelector::SetActive(bool value)
{
    if (!value || Active()) {
        TVorantSelector::SetActive(value);
        return;
    }
    const TZBSelectorActivationProc &activation = ZBSelectorActivationProc();
    if (activation)
        activation(true);
    try {
        if (Params()->Count() > 0 && OnGetParamValues)
            OnGetParamValues(this);
        TVorantSelector::SetActive(value);
    } catch (...) {
        if (activation)
            activation(false);
        throw;
    }
    if (activation)
        activation(false);
}

// ---------------------------------------------------------------------------------------
// The shared steps

void TZBVorantSelector::CreateFields()
{
    const bool hadFields = FieldCount() > 0;
    TVorantSelector::CreateFields();
    m_steps.FieldsCreated(hadFields);
}

TDataSet *TZBVorantSelector::CreateNestedDataSet(TDataSetField *field)
{
    // Owned by this dataset, as the platform's nested datasets are.
    auto *dataSet = new TZBVorantExposer(this);
    dataSet->Steps().NestedUnder(field, false);
    m_steps.NestedDataSetCreated(dataSet);
    return dataSet;
}

void TZBVorantSelector::DataEvent(TDataEvent event, qintptr info)
{
    if (m_steps.UpdatingFieldsAttributes)
        return;
    TVorantSelector::DataEvent(event, info);
}

void TZBVorantSelector::DoAfterCancel()
{
    TVorantSelector::DoAfterCancel();
    m_steps.AfterCancel();
}

void TZBVorantSelector::DoAfterScroll()
{
    TVorantSelector::DoAfterScroll();
    m_steps.AfterScroll();
}

void TZBVorantSelector::DoBeforeOpen()
{
    m_steps.BeforeOpen();
    DebugTrace(QStringLiteral("TZBVorantSelector.DoBeforeOpen"), this);
    DebugTraceValue(QStringLiteral("Command"), Command()->Text());
    TVorantSelector::DoBeforeOpen();
}

void TZBVorantSelector::DoBeforePost()
{
    TVorantSelector::DoBeforePost();
    m_steps.BeforePost();
}

TFieldClass TZBVorantSelector::GetFieldClass(TFieldType fieldType) const
{
    if (TFieldClass fieldClass = ZBFieldClasses(fieldType))
        return fieldClass;
    return TVorantSelector::GetFieldClass(fieldType);
}

void TZBVorantSelector::DoAfterPostField(TField *field)
{
    m_steps.AfterPostField(field);
    TVorantSelector::DoAfterPostField(field);
}

void TZBVorantSelector::DoIncludeField(const QString &fieldName, bool &include)
{
    if (OnIncludeField)
        TVorantSelector::DoIncludeField(fieldName, include);
    else
        m_steps.DoIncludeField(fieldName, include);
}

void TZBVorantSelector::InitField(TField *field)
{
    TVorantSelector::InitField(field);
    m_steps.InitField(field);
}

void TZBVorantSelector::InitFieldDef(TFieldDef *fieldDef)
{
    TVorantSelector::InitFieldDef(fieldDef);
    if (SameText(fieldDef->Name(), QStringLiteral("Id")))
        fieldDef->SetSize(32);
}

void TZBVorantSelector::ApplyFieldChange(TField *field)
{
    m_steps.ApplyFieldChange(field, [this, field] { TVorantSelector::ApplyFieldChange(field); }, Connector());
}

void TZBVorantSelector::ReloadField(QObject *object, TField *field)
{
    if (!m_steps.IsHeldField(field))
        TVorantSelector::ReloadField(object, field);
}

void TZBVorantSelector::UndoRecordBuffer(TVorantRecordBuffer &buffer)
{
    m_steps.UndoRecordBuffer(buffer, [this, &buffer] { TVorantSelector::UndoRecordBuffer(buffer); });
}

void TZBVorantSelector::WritePropertyValue(TField *field, QObject *object, const QVariant &value)
{
    if (!m_steps.SkipPropertyWrite(field))
        TVorantSelector::WritePropertyValue(field, object, value);
}

bool TZBVorantSelector::DoAddClassFieldDef(const QString &fieldName)
{
    return TVorantSelector::DoAddClassFieldDef(fieldName) || m_steps.StopClassFieldDef(fieldName);
}

std::unique_ptr<TStream> TZBVorantSelector::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    return std::make_unique<TZBVorantBlobStream>(field, mode);
}
