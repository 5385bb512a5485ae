// The process-wide procedures, the inclusion options, and the shared steps that decide
// which fields appear and how a typed reference id reaches the object.

#include "ZBVorantPresentation.h"

#include "ZBVorantPersistence.h"

#include "VorantEditBuffers.h"
#include "VorantPersistence.h"

#include "ClassRegistry.h"
#include "FieldsObject.h"
#include "SysUtils.h"
#include "ZBClasses.h"
#include "ZBFields.h"
#include "ZBMultiLanguage.h"

namespace {

// Controls the fields of both model datasets and turns an id typed into a reference field into a
// link to the object it names. A changed inclusion option rebuilds the owner's field definitions,
// and PassSettingsDown carries the settings into nested datasets. On an edit, ApplyFieldChange
// lets the framework write first, then sets the reference and reloads the fields; an undo sets the
// references back before the framework's own undo runs. Two application-supplied procedures are
// held once per process and reached through G().
struct TPresentationGlobals
{
    TZBFieldSecurityProc FieldSecurity;
    TZBSelectorActivationProc SelectorActivation;
};

TPresentationGlobals &G()
{
    // Built on the first call, so a procedure can be set even from another file's static
    // initialisation.
    static TPresentationGlobals globals;
    return globals;
}

bool IsProgramDataSet(const TDataSet *dataSet)
{
    return qobject_cast<const TZBVorantExposer *>(dataSet) || qobject_cast<const TZBVorantSelector *>(dataSet);
}

TZBPresentationSteps *StepsOf(TDataSet *dataSet)
{
    if (auto *exposer = qobject_cast<TZBVorantExposer *>(dataSet))
        return &exposer->Steps();
    if (auto *selector = qobject_cast<TZBVorantSelector *>(dataSet))
        return &selector->Steps();
    // Callers have to expect null here: a dataset of another class has no steps.
    return nullptr;
}

// "Id", "Description" or a translated description name.
bool IsShownReferencePart(const QString &part)
{
    return SameText(part, QStringLiteral("Id")) || SameText(part, QStringLiteral("Description"))
        || IsTranslatedDescriptionName(part);
}

} // namespace

void SetZBFieldSecurityProc(TZBFieldSecurityProc proc)
{
    G().FieldSecurity = std::move(proc);
}

const TZBFieldSecurityProc &ZBFieldSecurityProc()
{
    return G().FieldSecurity;
}

void SetZBSelectorActivationProc(TZBSelectorActivationProc proc)
{
    G().SelectorActivation = std::move(proc);
}

const TZBSelectorActivationProc &ZBSelectorActivationProc()
{
    return G().SelectorActivation;
}

bool IsTranslatedDescriptionName(const QString &name)
{
    // Three characters of language code plus the 12 of "_Description" make 15, so the size check
    // guarantees that left(3) and mid(3) split the name exactly.
    return name.size() == 15 && SameText(name.mid(3), QStringLiteral("_Description"))
        && IsDataLanguageCodeEnabled(name.left(3));
}

// ---------------------------------------------------------------------------------------
// TZBIncludeFieldOptions

TZBIncludeFieldOptions::TZBIncludeFieldOptions(TVorantCustomExposer *ownerExposer)
    : TComponent(ownerExposer), m_ownerExposer(ownerExposer)
{
    SetName(QStringLiteral("IncludeFieldOptions"));
}

void TZBIncludeFieldOptions::SetAllDetailFields(bool value)
{
    // PassSettingsDown calls this each time it runs; without the check, equal values would rebuild
    // the field definitions every time.
    if (value == m_allDetailFields)
        return;
    m_allDetailFields = value;
    OwnerChanged();
}

void TZBIncludeFieldOptions::SetReferenceStopLevel(int value)
{
    if (value == m_referenceStopLevel)
        return;
    m_referenceStopLevel = value;
    OwnerChanged();
}

void TZBIncludeFieldOptions::Assign(const TPersistent *source)
{
    if (const auto *options = qobject_cast<const TZBIncludeFieldOptions *>(source)) {
        // Going through the setters rebuilds the owner's definitions once for each option that
        // differs, and not at all when both are equal.
        SetAllDetailFields(options->AllDetailFields());
        SetReferenceStopLevel(options->ReferenceStopLevel());
        return;
    }
    TComponent::Assign(source);
}

void TZBIncludeFieldOptions::OwnerChanged()
{
    if (auto *exposer = qobject_cast<TZBVorantExposer *>(m_ownerExposer))
        exposer->RebuildFieldDefs();
    else if (auto *selector = qobject_cast<TZBVorantSelector *>(m_ownerExposer))
        selector->RebuildFieldDefs();
}

// ---------------------------------------------------------------------------------------
// TZBPresentationSteps: lifecycle

TZBPresentationSteps::TZBPresentationSteps(TVorantCustomExposer &dataSet, std::function<void()> layoutChanged,
                                           std::function<TClass()> exposedClass)
    : m_dataSet(dataSet), m_layoutChanged(std::move(layoutChanged)), m_exposedClass(std::move(exposedClass)),
      m_includeFieldOptions(new TZBIncludeFieldOptions(&dataSet))
{
}

QString TZBPresentationSteps::DisplayedContentDescription() const
{
    QString text = ContentDescription;
    // Works on a copy, so the stored text keeps its line breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
}

void TZBPresentationSteps::Construct(TComponent *owner, bool copyIncludeHandler)
{
    // Object-valued properties get fields too: a reference shows as its hidden object
    // field and the id field beside it.
    m_dataSet.SetFieldOptions(m_dataSet.FieldOptions() | foObjects);
    if (auto *field = qobject_cast<TDataSetField *>(owner))
        NestedUnder(field, copyIncludeHandler);
    // A deleted reference leaves its target and file alone: other objects share it.
    m_dataSet.SetOptions(TVorantExposerOptions(eoAutoApply | eoSyncEdit | eoNotDisposeReferences));
}

void TZBPresentationSteps::NestedUnder(TDataSetField *field, bool copyIncludeHandler)
{
    // At level 0 a name with a dot is left out unless an OnIncludeField handler decides. Set
    // before the master is checked, so it holds under any kind of master; PassSettingsDown may
    // later replace it with the master's level.
    m_includeFieldOptions->SetReferenceStopLevel(0);
    auto *master = qobject_cast<TVorantCustomExposer *>(field->DataSet());
    if (!master)
        return;
    // Replaces the options set so far, including the foObjects that Construct has just added, with
    // the master's.
    m_dataSet.SetFieldOptions(master->FieldOptions() & ~TVorantExposerFieldOptions(foRecurseNesting));
    if (copyIncludeHandler && IsProgramDataSet(master) && master->OnIncludeField)
        m_dataSet.OnIncludeField = master->OnIncludeField;
}

void TZBPresentationSteps::FieldsCreated(bool hadFields)
{
    if (m_dataSet.State() != dsInactive)
        PassSettingsDown();
    if (GetDictionaryAttributes) {
        DictionaryAttrUpdated = false;
        LoadDictionaryAttributes();
    }
    if (AfterCreateFields)
        AfterCreateFields(&m_dataSet);
    // Fields that existed before this call get their security settings in BeforeOpen instead. This
    // step comes last, after the dictionary settings and the AfterCreateFields handler.
    if (!hadFields && m_dataSet.FieldCount() > 0)
        SetFieldSecurityAttributes();
}

void TZBPresentationSteps::PassSettingsDown()
{
    for (TDataSet *nested : m_dataSet.NestedDataSets()) {
        TZBPresentationSteps *steps = StepsOf(nested);
        if (!steps)
            continue;
        steps->GetDictionaryAttributes = GetDictionaryAttributes;
        // The cast holds because StepsOf answers non-null only for the two dataset classes, which
        // both build on TVorantCustomExposer.
        auto *nestedExposer = static_cast<TVorantCustomExposer *>(nested);
        // StopClassFieldDef ignores the stop level once a handler is set, so either the handler or
        // the options are passed, not both.
        if (m_dataSet.OnIncludeField) {
            nestedExposer->OnIncludeField = m_dataSet.OnIncludeField;
        } else {
            steps->IncludeFieldOptions()->SetAllDetailFields(m_includeFieldOptions->AllDetailFields());
            steps->IncludeFieldOptions()->SetReferenceStopLevel(m_includeFieldOptions->ReferenceStopLevel());
        }
        // Recursion reaches deeper levels, but a nested dataset without steps was skipped above
        // together with everything below it.
        steps->PassSettingsDown();
    }
}

void TZBPresentationSteps::BeforeOpen()
{
    // With no fields yet there is nothing to set; FieldsCreated does the same work once they
    // exist.
    if (m_dataSet.FieldCount() == 0)
        return;
    if (GetDictionaryAttributes)
        LoadDictionaryAttributes();
    SetFieldSecurityAttributes();
}

void TZBPresentationSteps::AfterCancel()
{
    auto *object = qobject_cast<TVorantObject *>(m_dataSet.CurrentObject());
    // A new object is left out, as it has no stored state to go back to.
    if (object && object->IsPersistent() && object->IsChanged())
        object->Refresh();
    if (RefreshList().isEmpty())
        return;
    // The attributes are brought up to date first, because the field update that follows reads its
    // settings from them.
    if (TZBVorantObject *model = CurrentModelObject())
        model->UpdateAttributes();
    ExposerFieldsUpdate();
}

void TZBPresentationSteps::AfterScroll()
{
    if (!RefreshList().isEmpty())
        ExposerFieldsUpdate();
}

void TZBPresentationSteps::BeforePost()
{
    // Nothing is caught here, so an exception from the validation reaches the code that is
    // posting.
    if (TZBVorantObject *model = CurrentModelObject())
        model->ValidateValues();
}

void TZBPresentationSteps::AfterPostField(TField *field)
{
    // Both sides are upper-cased, so case does not matter, but blanks are not trimmed: "Status;
    // Kind" does not match a field "Kind". Empty parts are skipped because RefreshList starts with
    // ";" when only the class supplies names.
    const QStringList names = RefreshList().toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.contains(field->FieldName().toUpper()))
        ExposerFieldsUpdate();
}

void TZBPresentationSteps::NestedDataSetCreated(TDataSet *dataSet)
{
    if (OnCreateNestedDataSet)
        OnCreateNestedDataSet(dataSet);
}

TZBVorantObject *TZBPresentationSteps::CurrentModelObject() const
{
    return qobject_cast<TZBVorantObject *>(m_dataSet.CurrentObject());
}

QString TZBPresentationSteps::RefreshList() const
{
    QString list = RefreshLayoutFields;
    // The class part depends on the current object, so the list can change from one record to the
    // next.
    if (TZBVorantObject *model = CurrentModelObject()) {
        QString own;
        ZBVorantClassMethods().GetRefreshLayoutFields(model->metaObject(), own);
        if (!own.isEmpty())
            list += QLatin1Char(';') + own;
    }
    return list;
}

int TZBPresentationSteps::ChangeCount() const
{
    // Construct switches eoAutoApply on, so the count stays 0 until that option is taken away,
    // even if objects are changed.
    if (m_dataSet.Options().testFlag(eoAutoApply))
        return 0;
    int count = 0;
    const int total = m_dataSet.ObjectCount();
    for (int i = 0; i < total; ++i) {
        auto *object = qobject_cast<TVorantObject *>(m_dataSet.GetObjects(i));
        if (object && object->IsChanged())
            ++count;
    }
    return count;
}

bool TZBPresentationSteps::UpdatesPending() const
{
    return !m_dataSet.Options().testFlag(eoAutoApply) && ChangeCount() >= 1;
}

void TZBPresentationSteps::ApplyAllChanges()
{
    // A dataset opened here stays open afterwards.
    if (!m_dataSet.Active())
        m_dataSet.Open();
    m_dataSet.DisableControls();
    const TBookmark position = m_dataSet.GetBookmark();
    // Runs on both the normal and the failing path, so each DisableControls gets its
    // EnableControls. The bookmark is checked because its record may be gone by then.
    const auto restore = [&] {
        if (m_dataSet.BookmarkValid(position))
            m_dataSet.GotoBookmark(position);
        m_dataSet.EnableControls();
    };
    try {
        m_dataSet.First();
        while (!m_dataSet.Eof()) {
            // A failure stops the loop at this record; the changes applied to earlier records are
            // not taken back.
            m_dataSet.ApplyChanges();
            m_dataSet.Next();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---------------------------------------------------------------------------------------
// Which fields appear

void TZBPresentationSteps::DoIncludeField(const QString &fieldName, bool &include) const
{
    if (SameText(fieldName, QStringLiteral("Self"))) {
        include = false;
        return;
    }
    const bool automatic = m_dataSet.FieldCount() == 0 || m_dataSet.DefaultFields();
    int level = 0;
    for (int i = 0; i < fieldName.size(); ++i) {
        if (fieldName.at(i) != QLatin1Char('.'))
            continue;
        ++level;
        if (level > m_includeFieldOptions->ReferenceStopLevel()) {
            include = false;
            return;
        }
        // Decides at the first dot. With stop level 1, "Customer.Id" is shown and "Customer.City"
        // is not. "Customer.Country.Id" is refused even at level 2, because the rest,
        // "Country.Id", is not a shown part. Names without a dot keep the value the caller passed
        // in.
        if (!m_includeFieldOptions->AllDetailFields() && automatic) {
            include = IsShownReferencePart(fieldName.mid(i + 1));
            return;
        }
    }
}

bool TZBPresentationSteps::StopClassFieldDef(const QString &fieldName) const
{
    if (!m_dataSet.OnIncludeField)
        return fieldName.count(QLatin1Char('.')) > m_includeFieldOptions->ReferenceStopLevel();
    // Starts as false, so a handler that does not set it stops the field.
    bool include = false;
    m_dataSet.OnIncludeField(&m_dataSet, fieldName, include);
    return !include;
}

// ---------------------------------------------------------------------------------------
// References shown as ids

void TZBPresentationSteps::InitField(TField *field)
{
    const QString name = field->FieldName();
    const TVorantAttributeMetadata *attribute = m_dataSet.FindAttributeMetadata(m_dataSet.ObjectClass(), name);
    if (attribute && attribute->AttributeType() == atReference && !name.contains(QLatin1Char('.'))) {
        field->SetVisible(false);
        // KeyFields holds the class that a typed id refers to, and ReferenceClassOf and
        // RestoreReferences read it back. It joins the first three letters of the exposed class to
        // the target class without its first letter: "TZBOrder" and "TCustomer" give
        // "TZBCustomer".
        if (TField *idField = m_dataSet.FindField(name + QStringLiteral(".Id")))
            idField->SetKeyFields(ExposedClassName().left(3) + attribute->ObjectClassName().mid(1));
        return;
    }
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0 && !IsShownReferencePart(name.mid(dot + 1)))
        field->SetVisible(false);
}

QString TZBPresentationSteps::ExposedClassName() const
{
    const QString name = m_dataSet.ObjectClassName();
    return name.isEmpty() ? ClassName(m_exposedClass()) : name;
}

bool TZBPresentationSteps::SkipPropertyWrite(TField *field) const
{
    // A reference field's id takes effect through SetReferenceById, not as a property value.
    return UndoInProgress || IsReferenceField(field);
}

QString TZBPresentationSteps::ReferenceClassOf(TField *field) const
{
    if (!CurrentModelObject())
        return QString();
    // A class name set on the field itself wins over the one in KeyFields. An empty answer makes
    // ApplyFieldChange treat the field as an ordinary one.
    const QString referenceClass = GetFieldReferenceClassName(field);
    if (!referenceClass.isEmpty() && !IsMultiValueReferenceField(field))
        return referenceClass;
    return IsReferenceField(field) ? ResolveModelClassName(field->KeyFields()) : QString();
}

void TZBPresentationSteps::ApplyFieldChange(TField *field, const std::function<void()> &inherited,
                                            TVorantConnector *connector)
{
    const QString referenceClass = ReferenceClassOf(field);
    if (referenceClass.isEmpty()) {
        inherited();
        return;
    }
    // The name serves for one change only, so the class has to be read before it is cleared here.
    if (!GetFieldReferenceClassName(field).isEmpty() && !IsMultiValueReferenceField(field))
        SetFieldReferenceClassName(field, QString());
    // IsHeldField answers true for this field only while the inherited write runs; both paths
    // clear the pointer again.
    m_heldField = field;
    try {
        inherited();
    } catch (...) {
        m_heldField = nullptr;
        throw;
    }
    m_heldField = nullptr;
    QString value = field->AsString();
    // Empty text is not reformatted and goes on as an empty id.
    if (!value.isEmpty())
        value = ReformatModelId(value.toUpper(), referenceClass);
    const QString name = field->FieldName();
    // Cutting three characters removes ".Id": "Customer.Id" becomes "Customer". If the call
    // throws, LoadFields is not reached and the fields are not reloaded.
    SetReferenceById(CurrentModelObject(), value, name.left(name.size() - 3), connector, referenceClass);
    m_dataSet.LoadFields();
}

void TZBPresentationSteps::UndoRecordBuffer(TVorantRecordBuffer &buffer, const std::function<void()> &inherited)
{
    // The earlier value is put back rather than false, so an undo started inside another does not
    // end the outer one's state.
    const bool saved = UndoInProgress;
    UndoInProgress = true;
    try {
        // Must come before the inherited undo: it takes the reference ids out of the buffer, which
        // would otherwise be written to the referenced objects.
        RestoreReferences(buffer);
        inherited();
    } catch (...) {
        UndoInProgress = saved;
        throw;
    }
    UndoInProgress = saved;
}

void TZBPresentationSteps::RestoreReferences(TVorantRecordBuffer &buffer)
{
    if (buffer.UpdateStatus() != usModified)
        return;
    auto *object = qobject_cast<TVorantObject *>(buffer.Subject());
    // Counts down so that an entry dropped by ForgetField does not shift those still to be
    // visited.
    for (int i = buffer.FieldBufferCount() - 1; i >= 0; --i) {
        TVorantFieldBuffer *fieldBuffer = buffer.GetFieldBuffer(i);
        TField *field = fieldBuffer->Field;
        if (!field->FieldName().contains(QLatin1Char('.')) || !IsReferenceField(field))
            continue;
        const QString oldValue = fieldBuffer->ClonedAttr ? fieldBuffer->ClonedAttr->AsString()
                                                         : fieldBuffer->PropertyValue.toString();
        const QString referenceClass = ResolveModelClassName(field->KeyFields());
        // The reference is set again only if the id really differs, but the buffer entry is
        // forgotten either way.
        if (object && field->AsString() != oldValue && !referenceClass.isEmpty()) {
            const QString name = field->FieldName();
            SetReferenceById(object, oldValue, name.left(name.size() - 3), object->Connector(), referenceClass);
        }
        // The referenced object's own id must not be written back.
        buffer.ForgetField(field);
    }
}
