// TZBVorantObject: its two attributes, ids, texts, validation, translations and the hooks
// of the persistent object's life cycle.

#include "ZBVorantPersistence.h"

#include "ZBVorantMessages.h"

#include "Format.h"
#include "SysUtils.h"
#include "VorantPersistence.h"
#include "ZBDebug.h"
#include "ZBStrUtils.h"

#include <QMetaProperty>

#include <utility>

namespace {

// Shared by the traces before a store and before a disposal, so both name class, id and
// description in the same form.
QString TraceText(const char *step, const TZBVorantObject *object)
{
    return Format(QStringLiteral("TZBVorantObject.%s: %s - %s: %s"),
                  {QString::fromLatin1(step), object->ClassName(), object->Id(), object->GetDescription()});
}

} // namespace

TZBVorantObject::TZBVorantObject(TVorantConnector *connector) : TVorantObject(connector) {}

TZBVorantObject::~TZBVorantObject()
{
    // The lists live outside the object, keyed by its address, so the entry must go with it. An
    // object that never made lists skips the lookup.
    if (std::exchange(m_hasLists, false))
        TKeptLists::Process().Take(this);
}

// Answers an empty time while the attribute has not been made yet. The setter has no such check
// and needs the attributes to exist.
TDateTime TZBVorantObject::UpdateTimeStamp() const
{
    return _UpdateTimeStamp ? _UpdateTimeStamp->Value() : TDateTime();
}

void TZBVorantObject::SetUpdateTimeStamp(TDateTime value)
{
    _UpdateTimeStamp->SetValue(value);
}

// Makes the lists on first use, so an object without errors or remembered details carries only a
// flag. The flag is set after Keep has succeeded; set earlier, a failing Keep would send MadeLists
// looking for an entry that is not there.
TZBVorantObject::TLists &TZBVorantObject::Lists()
{
    if (TLists *made = MadeLists())
        return *made;
    TLists &made = TKeptLists::Process().Keep(this, TLists());
    m_hasLists = true;
    return made;
}

// Answers nil rather than making lists. AfterRefresh, AfterStore and Finalize use it because
// without lists they have nothing to work through.
TZBVorantObject::TLists *TZBVorantObject::MadeLists()
{
    return m_hasLists ? &TKeptLists::Process().At(this) : nullptr;
}

// Made on first request and owned by the object. The pointer must not be kept beyond Finalize,
// which destroys the list once the count is zero.
TStringList *TZBVorantObject::ErrorList()
{
    std::unique_ptr<TStringList> &errors = Lists().Errors;
    if (!errors)
        errors = std::make_unique<TStringList>();
    return errors.get();
}

// Made on first request like the error list. EmptyDetails clears the contents but leaves the list
// itself in place.
QList<TZBVorantObject *> &TZBVorantObject::DetailsToDispose()
{
    std::unique_ptr<QList<TZBVorantObject *>> &details = Lists().DetailsToDispose;
    if (!details)
        details = std::make_unique<QList<TZBVorantObject *>>();
    return *details;
}

QList<TZBVorantObject *> &TZBVorantObject::DetailsToStore()
{
    std::unique_ptr<QList<TZBVorantObject *>> &details = Lists().DetailsToStore;
    if (!details)
        details = std::make_unique<QList<TZBVorantObject *>>();
    return *details;
}

// ---------------------------------------------------------------------------------------
// Identity and texts

void TZBVorantObject::SetId(const QString &value)
{
    // Upper case is applied first, so the reformatting function, which also receives the class,
    // sees "AB1" for a given "ab1". Assign and AfterCreate set their ids through here too.
    TVorantObject::SetId(VorantReformatID()(ClassType(), AnsiUpperCase(value)));
}

QString TZBVorantObject::GetDescription() const
{
    return _Description ? _Description->Value() : QString();
}

void TZBVorantObject::SetDescription(const QString &value)
{
    // Trimmed on the way in, so a description of blanks only is stored as empty and CheckValues
    // reports it when the attribute is required.
    _Description->SetValue(Trim(value));
}

QString TZBVorantObject::GetCaption() const
{
    const QString description = GetDescription();
    return description.isEmpty() ? Id() : description;
}

QString TZBVorantObject::GetHTMLDescription() const
{
    return Format(QStringLiteral("<html>\r\n<body>\r\n  <h1>%s: %s</h1>\r\n  <p>%s: %s</p>\r\n</body>\r\n</html>\r\n"),
                  {GetDisplayLabel(QStringLiteral("Id")), Id(), GetDisplayLabel(QStringLiteral("Description")),
                   GetDescription()});
}

QString TZBVorantObject::GetShortDescription() const
{
    // Looks the property up on the object's actual class, so a derived class takes part just by
    // declaring it. Without the property the caption is used; with the property present but empty
    // the answer is the id, not the description.
    const int index = metaObject()->indexOfProperty("ShortDescription");
    if (index < 0)
        return GetCaption();
    const QString shortDescription = metaObject()->property(index).read(this).toString();
    return shortDescription.isEmpty() ? Id() : shortDescription;
}

QString TZBVorantObject::GetShortClassName() const
{
    return ShortClassName(ClassName());
}

void TZBVorantObject::GetImportExportTexts(std::array<QString, 5> &texts) const
{
    texts = {ZBVorantMessages::IMPORT_TITLE(), ZBVorantMessages::FILTER_XML(), ZBVorantMessages::EXPORT_TITLE(),
             ZBVorantMessages::FILTER_XML(), QStringLiteral("*.xml")};
}

bool TZBVorantObject::IsActionAllowed(const QString &) const
{
    return true;
}

void TZBVorantObject::GetObjectKeySuffix(TVorantObject *object, QString &suffix) const
{
    // An object with id A1 gives "_A1"; without an object the suffix is empty.
    suffix = object ? QLatin1Char('_') + object->Id() : QString();
}

void TZBVorantObject::GetSelectDataName(QString &name) const
{
    name = QStringLiteral("SELECTDATASTDEX");
}

QString TZBVorantObject::GetURL(const QStringList &paramNames, const QStringList &paramValues) const
{
    // The model URL already holds a query ("?Id=..."), also for an empty id: the further
    // parameters always continue it with "&".
    return ZBVorantClassMethods().GetModelURL(ClassType(), {QStringLiteral("Id")}, {Id()}) +
           BuildURLParams(paramNames, paramValues, true);
}

void TZBVorantObject::GetObjectDescription(TVorantConnector *connector, TClass aClass, const QString &id,
                                           QString &description)
{
    // Cleared first, so an unknown id or an object of another family leaves an empty text instead
    // of the caller's old one.
    description.clear();
    const auto found = TVorantRef<TVorantObject>::Adopt(TVorantObject::Retrieve(aClass, id, false, false, connector));
    if (auto *object = qobject_cast<TZBVorantObject *>(found.Get()))
        description = object->GetDescription();
}

void TZBVorantObject::PrepareGroupNodeAction(int groupIndex, void *node, QObject *action)
{
    // The class's own preparation runs first, so the group index set afterwards is the one that
    // stays on the action.
    ZBVorantClassMethods().PrepareNodeAction(ClassType(), node, action);
    action->setProperty("GroupIndex", groupIndex);
}

// ---------------------------------------------------------------------------------------
// Attributes and validation

TVorantAttribute *TZBVorantObject::GetAttribute(const QString &propertyName)
{
    // Names match in any case. Nil means that the name is neither of the two attributes kept here.
    if (SameText(propertyName, QStringLiteral("Description")))
        return _Description;
    if (SameText(propertyName, QStringLiteral("UpdateTimeStamp")))
        return _UpdateTimeStamp;
    return nullptr;
}

// Collects messages instead of throwing, so that all missing fields can be reported together;
// ValidateValues turns them into an exception. Each message carries this object with it.
void TZBVorantObject::CheckValues(TStrings *errorList)
{
    const auto required = [&](const char *propertyName) {
        errorList->AddObject(Format(ZBVorantMessages::ERR_FIELD_REQUIRED(),
                                    {GetDisplayLabel(QString::fromLatin1(propertyName))}),
                             this);
    };
    // An owned object may go without an id; Assign likewise leaves an owned object's id alone.
    if (Id().isEmpty() && !IsOwned())
        required("Id");
    if (GetDescription().isEmpty() && _Description->Required())
        required("Description");
    UpdateAttributes();
}

void TZBVorantObject::ValidateValues()
{
    TStringList *errors = ErrorList();
    // Emptied first, or messages of an earlier validation would make a corrected object fail
    // again.
    errors->Clear();
    CheckValues(errors);
    if (errors->Count() == 0)
        return;
    // Each message ends with a line break, so "a" and "b" become "a\r\nb\r\n". The list keeps its
    // entries after the throw, and a caller can still read them one by one through ErrorList.
    QString message;
    for (int i = 0; i < errors->Count(); ++i)
        message += errors->Strings(i) + QStringLiteral("\r\n");
    throw EVorantError(message);
}

bool TZBVorantObject::IsMultiLanguageActive() const
{
    return HasMultipleDataLanguages() && HasMultiLanguageAttributes();
}

// Takes the metadata of the direct superclass of the object's actual class. For C derived from B
// derived from TZBVorantObject that is B's. A plain TZBVorantObject has a superclass outside the
// family and ends in the exception, so the answer is never nil.
TVorantClassMetadata *TZBVorantObject::ParentMetadata() const
{
    const TClass parent = metaObject()->superClass();
    TVorantClassMetadata *metadata = nullptr;
    if (parent && parent->inherits(&TZBVorantObject::staticMetaObject))
        metadata = VorantFindClassMetadata(QString::fromLatin1(parent->className()));
    if (!metadata)
        throw Exception(QStringLiteral("[LoadParentMetadata]: Failed to load MetaData"));
    return metadata;
}

// Shows or hides the translation attributes of this object and of the objects it visibly refers
// to, answering true if one of them reported true. References may form a circle: with A referring
// to B and B to A, the second call on A finds the flag set and answers false.
bool TZBVorantObject::ShowTrxAttributes(bool show)
{
    if (m_showInProgress)
        return false;
    m_showInProgress = true;
    // Resets the flag also when an attribute throws; otherwise later calls would answer false
    // without doing anything.
    const struct TReset
    {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{m_showInProgress};

    bool result = false;
    if (_Description->IsMultiLanguage())
        result = _Description->ShowTrxAttributes(show);
    TVorantAttributeMetadatas *attributes = ParentMetadata()->AttributeMetadatas();
    for (int i = 0; i < attributes->Count(); ++i) {
        TVorantAttribute *attribute = FindAttribute(attributes->Items(i)->Name());
        if (auto *text = dynamic_cast<TZBVorantMultiLanguage *>(attribute)) {
            // The result is only ever raised to true and does not end the loop, so the remaining
            // attributes are still switched after a first success.
            if (text->IsMultiLanguage() && text->ShowTrxAttributes(show))
                result = true;
        } else if (auto *reference = VorantAttributeCast<TZBVorantReference>(attribute)) {
            auto *referenced = qobject_cast<TZBVorantObject *>(reference->Value());
            // A hidden reference is not followed, so the object behind it keeps its state.
            if (referenced && reference->Visible() && referenced->ShowTrxAttributes(show))
                result = true;
        }
    }
    return result;
}

bool TZBVorantObject::AutoTrxAttributes()
{
    // Unlike ShowTrxAttributes this stays within the object: references are not followed, and so
    // no guard against circles is needed.
    bool result = _Description->AutoTrxAttributes(false);
    TVorantAttributeMetadatas *attributes = ParentMetadata()->AttributeMetadatas();
    for (int i = 0; i < attributes->Count(); ++i) {
        auto *text = dynamic_cast<TZBVorantMultiLanguage *>(FindAttribute(attributes->Items(i)->Name()));
        if (text && text->IsMultiLanguage() && text->AutoTrxAttributes(false))
            result = true;
    }
    return result;
}

void TZBVorantObject::Assign(const TPersistent *source)
{
    TVorantObject::Assign(source);
    // The id is taken over only from another model object and only when this one is not owned. It
    // passes through SetId and so gets this class's own format.
    if (const auto *other = qobject_cast<const TVorantObject *>(source); other && !IsOwned())
        SetId(other->Id());
    UpdateAttributes();
}

void TZBVorantObject::GetDetailsStatementValues(QString &fromClause, QString &sequenceNoFieldName,
                                                QString &orderByClause)
{
    // The inherited call comes first because it receives the same order clause; the value set here
    // is meant to replace its result.
    TVorantObject::GetDetailsStatementValues(fromClause, sequenceNoFieldName, orderByClause);
    orderByClause = QStringLiteral("DX");
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TZBVorantObject::BeforeCreateAttributes()
{
    // Both attributes are made ahead of the inherited step. Before this point their pointers are
    // not usable, which is why the two getters test them.
    MakeAttribute(_Description);
    MakeAttribute(_UpdateTimeStamp);
    TVorantObject::BeforeCreateAttributes();
}

void TZBVorantObject::AfterCreateAttributes()
{
    TVorantObject::AfterCreateAttributes();
    // This flag is what CheckValues reads to decide whether an empty description is an error.
    _Description->SetRequired(true);
    _UpdateTimeStamp->SetVisible(false);
    UpdateAttributes();
}

// Only a class whose id size is 0 gets a generated id. With another size an empty id stays empty,
// and CheckValues reports it unless the object is owned.
void TZBVorantObject::AfterCreate()
{
    TVorantObject::AfterCreate();
    // An object made for an id that was asked for (a retrieval that creates what is
    // missing) keeps that id.
    if (GetIDSize() == 0 && Id().isEmpty())
        SetId(NewGuidHex());
    UpdateAttributes();
}

void TZBVorantObject::AfterRetrieve()
{
    TVorantObject::AfterRetrieve();
    // While capturing is on, each retrieved object is kept with a count of its own, so it stays
    // alive after the code that retrieved it lets go.
    if (ZBRetrieveCapture())
        ZBCapturedObjects().push_back(TVorantRef<TVorantObject>(this));
    UpdateAttributes();
}

void TZBVorantObject::AfterRefresh()
{
    TVorantObject::AfterRefresh();
    // A refresh drops the work still pending: the remembered details are freed, and neither
    // disposed nor stored by the next store.
    if (TLists *lists = MadeLists()) {
        EmptyDetails(lists->DetailsToDispose);
        EmptyDetails(lists->DetailsToStore);
    }
}

void TZBVorantObject::BeforeStore()
{
    TVorantObject::BeforeStore();
    // Only a changed object gets a new time stamp, so storing an unchanged one leaves the old time
    // in place.
    if (IsChanged()) {
        DebugTrace(TraceText("BeforeStore", this), this);
        SetUpdateTimeStamp(ZBVorantNow());
    }
    // Noted before the store, because afterwards a new object could no longer be told from one
    // that was already persistent.
    m_wasPersistent = IsPersistent();
}

// Details to dispose are handled before those to store. If a disposal fails, the second list is
// not started, and what is left in both waits for the next store.
void TZBVorantObject::AfterStore()
{
    TVorantObject::AfterStore();
    TLists *lists = MadeLists();
    if (!lists)
        return;
    if (lists->DetailsToDispose && !lists->DetailsToDispose->isEmpty())
        DisposeRememberedDetails();
    if (lists->DetailsToStore && !lists->DetailsToStore->isEmpty())
        StoreRememberedDetails();
}

void TZBVorantObject::BeforeDispose()
{
    TVorantObject::BeforeDispose();
    DebugTrace(TraceText("BeforeDispose", this), this);
}

void TZBVorantObject::Finalize()
{
    // The lists are emptied only when no count is left; while someone still holds the object, its
    // pending details must survive. The entry itself stays until the destructor takes it out.
    TLists *lists = RefCount() == 0 ? MadeLists() : nullptr;
    if (lists) {
        lists->Errors.reset();
        EmptyDetails(lists->DetailsToDispose);
        EmptyDetails(lists->DetailsToStore);
    }
    TVorantObject::Finalize();
}

void TZBVorantObject::BeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType,
                                          int index, TVorantObject *object)
{
    TVorantObject::BeforeContentChange(container, changeType, index, object);
    // Removing a detail can give back the last counts on this object while its container is still
    // working. The extra count keeps it alive until AfterContentChange, so the two hooks must stay
    // a pair with the same condition.
    if (changeType == ctRemove)
        AddRef();
}

void TZBVorantObject::AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType,
                                         int index, TVorantObject *object)
{
    // The inherited hook runs while the extra count is still held; giving the count back first
    // could leave it working on an object that nobody holds.
    TVorantObject::AfterContentChange(container, changeType, index, object);
    // Released, not freed: the container's operation has not returned yet.
    if (changeType == ctRemove)
        Release();
}
