// The overrides the program's exposer and selector share: each hands over to the shared
// steps around the framework's own behaviour.

#include "ZBVorantPresentation.h"

#include "FieldDefs.h"
#include "SysUtils.h"
#include "ZBFields.h"

// Wraps a framework dataset, chosen by the template parameter, so that its virtual calls also run
// the shared steps in m_steps. The constructor gives the steps two callbacks: one sends a layout
// change straight to the base, past the DataEvent filter below, and the other asks for the exposed
// class. Some overrides run the steps before or after the base call, while others let the steps
// decide whether the base runs at all.
template <class Base>
TZBPresentationDataSet<Base>::TZBPresentationDataSet(TComponent *owner, bool copyIncludeHandler)
    : Base(owner), m_steps(*this, [this] { Base::DataEvent(deLayoutChange, 0); }, [this] { return ExposedClass(); })
{
    m_steps.Construct(owner, copyIncludeHandler);
}

template <class Base>
void TZBPresentationDataSet<Base>::SetGetDictionaryAttributes(bool value)
{
    // An unchanged value ends here, so the settings are passed down only on a real change.
    if (value == m_steps.GetDictionaryAttributes)
        return;
    m_steps.GetDictionaryAttributes = value;
    m_steps.PassSettingsDown();
}

template <class Base>
std::unique_ptr<TStream> TZBPresentationDataSet<Base>::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    return std::make_unique<TZBVorantBlobStream>(field, mode);
}

template <class Base>
void TZBPresentationDataSet<Base>::CreateFields()
{
    // Must be read before the base call, since afterwards fields that were there already can't be
    // told from new ones.
    const bool hadFields = this->FieldCount() > 0;
    Base::CreateFields();
    m_steps.FieldsCreated(hadFields);
}

template <class Base>
TDataSet *TZBPresentationDataSet<Base>::CreateNestedDataSet(TDataSetField *field)
{
    // Owned by this dataset, as the platform's nested datasets are.
    auto *dataSet = new TZBVorantExposer(this);
    // The second argument is true when the master is an exposer and false when it is a selector.
    dataSet->Steps().NestedUnder(field, std::is_same_v<Base, TVorantExposer>);
    m_steps.NestedDataSetCreated(dataSet);
    return dataSet;
}

template <class Base>
void TZBPresentationDataSet<Base>::DataEvent(TDataEvent event, qintptr info)
{
    // Events are dropped while the flag is up. ExposerFieldsUpdate raises it around its loop and
    // sends a single layout change afterwards, in place of one reaction per field.
    if (!m_steps.UpdatingFieldsAttributes)
        Base::DataEvent(event, info);
}

template <class Base>
void TZBPresentationDataSet<Base>::DoAfterCancel()
{
    Base::DoAfterCancel();
    m_steps.AfterCancel();
}

template <class Base>
void TZBPresentationDataSet<Base>::DoAfterScroll()
{
    Base::DoAfterScroll();
    m_steps.AfterScroll();
}

template <class Base>
void TZBPresentationDataSet<Base>::DoBeforeOpen()
{
    m_steps.BeforeOpen();
    Base::DoBeforeOpen();
}

template <class Base>
void TZBPresentationDataSet<Base>::DoBeforePost()
{
    Base::DoBeforePost();
    // Comes after the base call, so an exception thrown there keeps this step from running.
    m_steps.BeforePost();
}

template <class Base>
TFieldClass TZBPresentationDataSet<Base>::GetFieldClass(TFieldType fieldType) const
{
    // The program's own field class wins; the base answers only for types that have none.
    if (TFieldClass fieldClass = ZBFieldClasses(fieldType))
        return fieldClass;
    return Base::GetFieldClass(fieldType);
}

template <class Base>
void TZBPresentationDataSet<Base>::DoAfterPostField(TField *field)
{
    m_steps.AfterPostField(field);
    Base::DoAfterPostField(field);
}

template <class Base>
void TZBPresentationDataSet<Base>::DoIncludeField(const QString &fieldName, bool &include)
{
    // An assigned handler replaces the shared rule entirely; the two are not combined.
    if (this->OnIncludeField)
        Base::DoIncludeField(fieldName, include);
    else
        m_steps.DoIncludeField(fieldName, include);
}

template <class Base>
void TZBPresentationDataSet<Base>::InitField(TField *field)
{
    Base::InitField(field);
    m_steps.InitField(field);
}

template <class Base>
void TZBPresentationDataSet<Base>::InitFieldDef(TFieldDef *fieldDef)
{
    Base::InitFieldDef(fieldDef);
    // Set after the base call so that the base can't overwrite the size. The comparison ignores
    // letter case, so "ID" matches too.
    if (SameText(fieldDef->Name(), QStringLiteral("Id")))
        fieldDef->SetSize(32);
}

template <class Base>
void TZBPresentationDataSet<Base>::ApplyFieldChange(TField *field)
{
    // The base change is passed as a callback, which leaves its place among the other steps to
    // ApplyFieldChange.
    m_steps.ApplyFieldChange(field, [this, field] { Base::ApplyFieldChange(field); }, ReferenceConnector());
}

template <class Base>
void TZBPresentationDataSet<Base>::ReloadField(QObject *object, TField *field)
{
    if (!m_steps.IsHeldField(field))
        Base::ReloadField(object, field);
}

template <class Base>
void TZBPresentationDataSet<Base>::UndoRecordBuffer(TVorantRecordBuffer &buffer)
{
    m_steps.UndoRecordBuffer(buffer, [this, &buffer] { Base::UndoRecordBuffer(buffer); });
}

template <class Base>
void TZBPresentationDataSet<Base>::WritePropertyValue(TField *field, QObject *object, const QVariant &value)
{
    if (!m_steps.SkipPropertyWrite(field))
        Base::WritePropertyValue(field, object, value);
}

template <class Base>
bool TZBPresentationDataSet<Base>::DoAddClassFieldDef(const QString &fieldName)
{
    // The steps are asked only when the base returns false; a true from either is the result.
    return Base::DoAddClassFieldDef(fieldName) || m_steps.StopClassFieldDef(fieldName);
}

// The member definitions are in this source file, so a further base class needs its own
// instantiation here or its users fail to link.
template class TZBPresentationDataSet<TVorantExposer>;
template class TZBPresentationDataSet<TVorantSelector>;
