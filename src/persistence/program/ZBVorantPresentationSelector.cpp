// The program's selector: the shared steps, the command built from a class, a condition
// and an order, the master's fields as parameters, forward-only walking and storing all
// its objects.

#include "ZBVorantPresentation.h"

#include "ZBVorantMessages.h"
#include "ZBVorantPersistence.h"

#include "VorantConnector.h"
#include "VorantPersistence.h"

#include "Format.h"
#include "Params.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "ZBDebug.h"

namespace {

// Matched exactly, leading space and capitals included, both to detect a descending order and to
// find where the property name ends.
const QString DescendingMark = QStringLiteral(" DESC");

} // namespace

TZBVorantSelector::TZBVorantSelector(TComponent *owner) : TZBPresentationDataSet(owner, false) {}

// The dataset is closed here because virtual calls made from a base destructor would no longer
// reach this class. An Exception from Close is logged and swallowed, since an exception leaving a
// destructor ends the program. The master link goes last but before the members and bases, so its
// callback, which holds this, cannot run on a half-destroyed selector.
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

TClass TZBVorantSelector::ExposedClass()
{
    return VorantFindClass(ObjectClassName());
}

// ---------------------------------------------------------------------------------------
// Command

void TZBVorantSelector::SetWhereCondition(const QString &value)
{
    // An unchanged condition leaves the command alone and so spares an open dataset a close and
    // reopen.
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

// Writes both fields directly instead of going through the two setters, so the command is rebuilt
// once and not twice. There is no test for equal values: the rebuild is requested even when
// nothing changed. An empty description keeps the present one.
void TZBVorantSelector::SetAutoCommand(const QString &whereCond, const QString &orderBy, const QString &contentDesc)
{
    m_whereCondition = whereCond;
    m_orderByClause = orderBy;
    if (!contentDesc.isEmpty())
        SetContentDescription(contentDesc);
    RebuildCommand(true);
}

// Builds the text from the class name and the two stored clauses, then swaps the command while the
// dataset is closed. For class TPerson, condition "Age > 18" and order "Name" the lines are
// "SELECT * FROM TPerson", " WHERE Age > 18" and " ORDER BY Name". Without a class name nothing
// happens, but the clauses stay stored for the next rebuild.
void TZBVorantSelector::RebuildCommand(bool anyClass)
{
    const QString className = ObjectClassName();
    if (className.isEmpty())
        return;
    const QString lineBreak = QStringLiteral("\r\n");
    // ANY needs both the caller's wish and the keys-first load mode; with any other mode the flag
    // has no effect.
    QString text = anyClass && RequestedLoadMode() == lmKeysFirst ? QStringLiteral("SELECT * FROM ANY ")
                                                                   : QStringLiteral("SELECT * FROM ");
    text += className + lineBreak;
    if (!m_whereCondition.isEmpty())
        text += QStringLiteral(" WHERE ") + m_whereCondition + lineBreak;
    if (!m_orderByClause.isEmpty())
        text += QStringLiteral(" ORDER BY ") + m_orderByClause + lineBreak;
    // The state must be read before Close, which would otherwise make every dataset look inactive
    // to the reopen step.
    const bool wasActive = Active();
    Close();
    const auto reopen = [&] {
        if (wasActive)
            Open();
    };
    // A failed command change still reopens a dataset that was open, then passes the error on. The
    // normal reopen stands outside the try, so an error from Open itself does not lead to a second
    // Open.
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

// Must run after the command is set, because it fills the parameters belonging to the current
// command. Values come only from classes that descend from TZBVorantObject.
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

// Cuts the clause at the mark, so "Name DESC" gives "Name". The answer is empty unless the
// remainder is a published property of the class, so a clause of several names such as "Name, Age"
// gives no property.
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
    // The link is made on first use. DataSource only looks at it, so asking a selector for its
    // master never creates one.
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

// Copies the master's current field values into the parameters of the same name; a parameter
// without a matching field keeps its value. The selector is closed first and opened again only if
// it and the master were both active, so an inactive master leaves it closed.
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
        // The reopen runs on the failure path too, so an error while copying does not by itself
        // leave the selector closed.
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
    // The walking mode changes only on a closed dataset, and it is not opened again here: that is
    // left to the caller.
    if (Active())
        Close();
    m_uniDirectional = value;
}

int TZBVorantSelector::MoveBy(int distance)
{
    // Only a negative distance is refused; zero and forward moves go on to the base.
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
    // The current object must be noted before the base reads, because that read moves on to the
    // next one. Only gmNext passes an object; rereading the current record releases nothing.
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
    // The objects are collected before the first one is stored, so the loop that stores them does
    // not depend on the query's list. Entries that are not a TVorantObject are left out.
    QList<TVorantObject *> objects;
    const int count = ObjectCount();
    for (int i = 0; i < count; ++i)
        if (auto *object = qobject_cast<TVorantObject *>(GetObjects(i)))
            objects.append(object);
    if (!objects.isEmpty())
        DebugTrace(QStringLiteral("TZBVorantSelector.StoreAllObjects"), this);
    TVorantConnector *connector = Connector();
    connector->StartTransaction();
    // The connector may still be outside a transaction after the start. Then nothing could be
    // rolled back, and the objects are stored one by one with a count of how far it got.
    if (!connector->InTransaction()) {
        StoreWithoutTransaction(objects);
        return;
    }
    try {
        for (TVorantObject *object : objects)
            object->Store(caFail);
        // The commit lies inside the try, so a failing commit is rolled back like a failing
        // object, and the caller gets the original error.
        connector->CommitTransaction();
    } catch (...) {
        connector->RollbackTransaction();
        throw;
    }
}

// Stops at the first failure, and the objects before it remain stored. If the third of five fails,
// the message receives 2, 5 and the text of the failure, which is also kept as the inner
// exception.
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
    // Closing, or opening what is already open, needs neither parameter values nor the activation
    // hook.
    if (!value || Active()) {
        TVorantSelector::SetActive(value);
        return;
    }
    const TZBSelectorActivationProc &activation = ZBSelectorActivationProc();
    if (activation)
        activation(true);
    // The hook's true call is paired with a false call on success and on failure. Parameter values
    // are asked for inside the try and before the base opens, so the query runs with them and an
    // error in the handler still ends the activation.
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

void TZBVorantSelector::DoBeforeOpen()
{
    DebugTrace(QStringLiteral("TZBVorantSelector.DoBeforeOpen"), this);
    DebugTraceValue(QStringLiteral("Command"), Command()->Text());
    TZBPresentationDataSet::DoBeforeOpen();
}
