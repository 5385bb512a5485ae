/*
 * Maps an object class onto dataset fields and keeps the settings of the accessor that delivers
 * the objects. Settings are stored here and also passed to a live accessor, so an accessor made
 * later starts with the same values. Field definitions come from a recursive walk over the class's
 * properties: nested ones get dotted names, the type follows from the property kind and sometimes
 * the attribute metadata, and the result is sorted by name. The same metadata later dresses the
 * created fields. Handlers can refuse, stop or adjust definitions along the way, and the
 * accessor's change notices lead back to a rebuild or a refresh.
 */
#include "VorantCustomExposer.h"

#include "VorantBlobStream.h"
#include "VorantClasses.h"
#include "VorantExposerFields.h"
#include "VorantConnector.h"
#include "VorantEditBuffers.h"
#include "VorantObjectNotifier.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"
#include "VorantRtti.h"

#include "ClassRegistry.h"
#include "FieldsNumeric.h"
#include "FieldsObject.h"
#include "TypInfo.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------
// Construction and settings

TVorantCustomExposer::TVorantCustomExposer(TComponent *owner)
    : TDataSet(owner), m_notifier(std::make_unique<TVorantObjectNotifier>(nullptr, true))
{
    // Must match the {RecNo, Instance} pair: FromBytes turns bytes of another length into a zero
    // bookmark.
    BookmarkSize = int(sizeof(TVorantBookmark));
    SetObjectView(true);
    // The handler holds this, so the notifier must not outlive the exposer. A change and a refresh
    // are treated alike.
    const auto changed = [this](TVorantObject *object) { ObjectChanged(object); };
    m_notifier->OnObjectChanged = changed;
    m_notifier->OnObjectRefreshed = changed;
}

TVorantCustomExposer::~TVorantCustomExposer()
{
    // Closing here, while this class's steps still exist.
    if (Active()) {
        // An exception leaving a destructor would end the program, so a framework error while
        // closing is logged and the teardown goes on.
        try {
            Close();
        } catch (const Exception &error) {
            qCritical("%s", qUtf8Printable(error.Message()));
        }
    }
    // The notifier goes first, so that freeing the buffers and the accessor cannot call back into
    // ObjectChanged through it.
    m_notifier.reset();
    m_editBuffer.reset();
    m_contentBuffer.reset();
    m_accessor.reset();
}

void TVorantCustomExposer::SetFieldOptions(TVorantExposerFieldOptions value)
{
    // Reset closes and reopens an open dataset, which an equal value must not cause.
    if (value == m_fieldOptions)
        return;
    m_fieldOptions = value;
    Reset();
}

bool TVorantCustomExposer::Limited()
{
    return Accessor()->Limited();
}

void TVorantCustomExposer::SetLimited(bool value)
{
    // PassSetting compares with the stored value, not the accessor's, and does nothing when they
    // are equal. Without an accessor the value waits here until MakeAccessor hands it over.
    PassSetting(m_limited, value, [&value](TVorantAccessor *accessor) { accessor->SetLimited(value); });
}

bool TVorantCustomExposer::Sorted() const
{
    // Being const, this cannot make the accessor on demand as Limited does; until there is one,
    // the stored setting answers.
    return m_accessor ? m_accessor->Sorted() : m_sorted;
}

void TVorantCustomExposer::SetSorted(bool value)
{
    PassSetting(m_sorted, value, [&value](TVorantAccessor *accessor) { accessor->SetSorted(value); });
}

TClass TVorantCustomExposer::ObjectClass()
{
    return Accessor()->ObjectClass();
}

void TVorantCustomExposer::SetObjectClass(TClass value)
{
    PassSetting(m_objectClass, value, [&value](TVorantAccessor *accessor) { accessor->SetObjectClass(value); });
}

QString TVorantCustomExposer::ObjectClassName()
{
    return Accessor()->ObjectClassName();
}

void TVorantCustomExposer::SetObjectClassName(const QString &value)
{
    PassSetting(m_objectClassName, value, [&value](TVorantAccessor *accessor) { accessor->SetObjectClassName(value); });
}

TVorantAccessMode TVorantCustomExposer::Mode()
{
    return Accessor()->Mode();
}

void TVorantCustomExposer::SetMode(TVorantAccessMode value)
{
    PassSetting(m_mode, value, [&value](TVorantAccessor *accessor) { accessor->SetMode(value); });
}

void TVorantCustomExposer::SetContainerName(const QString &value)
{
    PassSetting(m_containerName, value, [&value](TVorantAccessor *accessor) { accessor->SetContainerName(value); });
}

const TVorantCompareObjectsEvent &TVorantCustomExposer::OnCompare() const
{
    return m_accessor ? m_accessor->OnCompare() : m_onCompare;
}

void TVorantCustomExposer::SetOnCompare(const TVorantCompareObjectsEvent &value)
{
    // Compares with the handler in force, which is the accessor's when there is one, and then
    // keeps both copies in step.
    if (VorantSameHandler(value, OnCompare()))
        return;
    m_onCompare = value;
    if (m_accessor)
        m_accessor->SetOnCompare(value);
}

const TVorantLimitObjectsEvent &TVorantCustomExposer::OnLimit() const
{
    return m_accessor ? m_accessor->OnLimit() : m_onLimit;
}

void TVorantCustomExposer::SetOnLimit(const TVorantLimitObjectsEvent &value)
{
    if (VorantSameHandler(value, OnLimit()))
        return;
    m_onLimit = value;
    if (m_accessor)
        m_accessor->SetOnLimit(value);
}

const TVorantProgressEvent &TVorantCustomExposer::OnProgress() const
{
    return m_accessor ? m_accessor->OnProgress() : m_onProgress;
}

void TVorantCustomExposer::SetOnProgress(const TVorantProgressEvent &value)
{
    if (VorantSameHandler(value, OnProgress()))
        return;
    m_onProgress = value;
    if (m_accessor)
        m_accessor->SetOnProgress(value);
}

namespace {

// The connector the exposer's objects live in: the accessor's, else the default one. A
// framework error while finding it counts as none.
TVorantConnector *ExposerConnector(TVorantAccessor *accessor)
{
    try {
        TVorantConnector *connector = accessor ? accessor->Connector() : nullptr;
        return connector ? connector : VorantDefaultConnector();
    } catch (const EVorantError &) {
        return nullptr;
    }
}

} // namespace

bool TVorantCustomExposer::UseUnicode()
{
    // The connector's answer is remembered, so that the last known setting still holds when no
    // connector can be found.
    if (TVorantConnector *connector = ExposerConnector(m_accessor.get()))
        m_useUnicode = connector->UseUnicode();
    return m_useUnicode;
}

void TVorantCustomExposer::SetUseUnicode(bool value)
{
    TVorantConnector *connector = ExposerConnector(m_accessor.get());
    // A connector in use dictates the setting. Without one, any value is accepted and stands until
    // a connector is found, when UseUnicode overwrites it.
    if (connector && connector->UseUnicode() != value)
        throw EVorantError(QStringLiteral("Errore: Unicode dell'exposer non corrisponde a Unicode del connector in uso."));
    m_useUnicode = value;
}

// ---------------------------------------------------------------------------------------
// The accessor

TVorantAccessor *TVorantCustomExposer::Accessor()
{
    if (!m_accessor)
        m_accessor.reset(MakeAccessor());
    return m_accessor.get();
}

void TVorantCustomExposer::FreeAccessor()
{
    // The stored settings stay behind and are given to the next accessor.
    m_accessor.reset();
}

TVorantAccessor *TVorantCustomExposer::MakeAccessor()
{
    // The subject's runtime class selects the accessor class; without a subject a plain accessor
    // stands in. The smart pointer frees it if one of the steps below throws.
    QObject *subject = Subject();
    std::unique_ptr<TVorantAccessor> accessor(subject ? VorantGetAccessorClass(subject->metaObject()).Create(subject)
                                                      : new TVorantAccessor());
    // Changes are held while the settings go in, since each of them could otherwise report a
    // change to the handler set next.
    accessor->DisableChanges();
    accessor->OnChange = [this](QObject *, TVorantChangeType changeType) {
        // A change of appearance affects the fields themselves and needs a rebuild. Other changes
        // concern the records, so an open dataset is refreshed and a closed one has nothing to do.
        if (changeType == ctAppearance) {
            Reset();
        } else if (Active()) {
            Refresh();
            DoAfterScroll();
        }
    };
    accessor->SetOnCompare(m_onCompare);
    // The order object is shared with the accessors made before and after this one, so it survives
    // their replacement.
    accessor->SetSortedOrder(m_sortedOrder);
    accessor->SetOnLimit(m_onLimit);
    accessor->SetOnProgress(m_onProgress);
    accessor->SetContainerName(m_containerName);
    accessor->SetMode(m_mode);
    accessor->SetLimited(m_limited);
    accessor->SetSorted(m_sorted);
    // Name and class are stored apart, and setting one does not clear the other. Unset ones are
    // skipped; when both are set, the class is applied last.
    if (!m_objectClassName.isEmpty())
        accessor->SetObjectClassName(m_objectClassName);
    if (m_objectClass)
        accessor->SetObjectClass(m_objectClass);
    accessor->EnableChanges();
    return accessor.release();
}

int TVorantCustomExposer::ObjectCount()
{
    // Without a subject this answers 0 and makes no accessor.
    return HasSubject() ? Accessor()->ObjectCount() : 0;
}

bool TVorantCustomExposer::IsDefaultFields() const
{
    // Fields are never created exclusively from declared ones here: the dataset makes its
    // own fields exactly when none are declared.
    return FieldCount() == 0 || DefaultFields();
}

// ---------------------------------------------------------------------------------------
// Field definitions

namespace {

// The string property kinds a field can show as text.
bool IsStringKind(TTypeKind kind)
{
    switch (kind) {
    case tkString: case tkLString: case tkWString: case tkUString: case tkChar: case tkWChar:
        return true;
    default:
        return false;
    }
}

// Restores the recursion guard's entry when the property step ends, also on failure.
class TGuardEntry
{
public:
    // The guard list is held by reference and must outlive the entry. A key may be in it more than
    // once when a recursion was asked for; equal entries are interchangeable, so removing the
    // first one is enough.
    TGuardEntry(QStringList &guard, const QString &key) : m_guard(guard), m_key(key) { m_guard.append(key); }
    ~TGuardEntry() { m_guard.removeOne(m_key); }
    TGuardEntry(const TGuardEntry &) = delete;
    TGuardEntry &operator=(const TGuardEntry &) = delete;

private:
    QStringList &m_guard;
    QString m_key;
};

} // namespace

void TVorantCustomExposer::BuildFieldDefs()
{
    FieldDefs().Clear();
    // Declared fields decide the definitions themselves, so the class is not walked.
    if (FieldCount() > 0 && !DefaultFields()) {
        InitFieldDefsFromFields();
        return;
    }
    // This definition bypasses AddFieldDef, so OnInitFieldDef is not called for it.
    if (m_fieldOptions.testFlag(foObjects) && IncludeField(QStringLiteral("Self"), true)) {
        TFieldDef *self = FieldDefs().AddFieldDef();
        self->SetName(QStringLiteral("Self"));
        self->SetDataType(ftInteger);
        // The count already includes the new definition, so numbers start at 1.
        self->SetFieldNo(FieldDefs().Count());
    }
    m_classGuard.clear();
    AddClassFieldDefs(ObjectClass(), QString());
    SortFieldDefsByName();
}

void TVorantCustomExposer::AddClassFieldDefs(TClass aClass, const QString &prefix)
{
    if (!aClass)
        return;
    // The dot is added once per level: for a property Address, the call with prefix "Address"
    // makes "Address.", and its City becomes "Address.City".
    const QString dotted = prefix.isEmpty() ? QString() : prefix + QLatin1Char('.');
    for (const TPropInfo &prop : GetPropInfos(aClass)) {
        if (prop.Kind() == tkClass)
            AddObjectPropertyFieldDef(aClass, dotted, prop);
        else
            AddPropertyFieldDef(dotted, prop);
    }
    // Containers come from the model's metadata, which is looked up for persistent classes alone.
    if (!::InheritsFrom(aClass, &TVorantObject::staticMetaObject))
        return;
    // In a nested dataset the containers stop here unless asked for; a class that contains its own
    // kind could otherwise nest without end.
    if (DataSetField() && !m_fieldOptions.testFlag(foRecurseNesting))
        return;
    TVorantClassMetadata *metadata = VorantFindClassMetadata(::ClassName(aClass));
    TVorantAttributeMap *map = metadata ? metadata->MemberMap() : nullptr;
    for (int i = 0; map && i < map->Count(); ++i) {
        const TVorantAttributeMetadata *attribute = map->Items(i);
        if (attribute->AttributeType() == atParts || attribute->AttributeType() == atReferences)
            AddFieldDef(dotted + attribute->Name(), ftDataSet, {});
    }
}

void TVorantCustomExposer::AddObjectPropertyFieldDef(TClass aClass, const QString &prefix, const TPropInfo &prop)
{
    // The key names the class being walked and the property, not the path, so the same property is
    // recognised at any depth.
    const QString key = ::ClassName(aClass) + QLatin1Char('.') + prop.Name();
    const QString path = prefix + prop.Name();
    // A handler that answers true drops the property together with everything below it.
    if (DoAddClassFieldDef(path))
        return;
    // Stops endless recursion. With a TPerson whose Spouse is a TPerson, "Spouse" enters the guard
    // as "TPerson.Spouse"; "Spouse.Spouse" gives the same key and is skipped unless a handler
    // includes it. The default is therefore false here, unlike in AddFieldDef.
    if (m_classGuard.contains(key) && !IncludeField(path, false))
        return;
    TGuardEntry entry(m_classGuard, key);
    AddPropertyFieldDef(prefix, prop);
}

void TVorantCustomExposer::AddPropertyFieldDef(const QString &prefix, const TPropInfo &prop)
{
    const QString name = prefix + prop.Name();
    const TFieldAttributes attributes = prop.IsWritable() ? TFieldAttributes() : TFieldAttributes(faReadonly);
    const TVorantAttributeMetadata *attribute = nullptr;
    // Looks the metadata up on demand, as just enumerations and strings need it. The name is the
    // full path, so the search starts from the exposer's own class.
    const auto attributeType = [&]() {
        if (!attribute)
            attribute = FindAttributeMetadata(ObjectClass(), name);
        return attribute ? attribute->AttributeType() : atUnknown;
    };
    TFieldType type = ftUnknown;
    switch (prop.Kind()) {
    case tkInteger:
        type = ftInteger;
        break;
    case tkClass:
        // The object itself and its properties are independent choices: either, both or neither
        // may be defined. Returning here keeps the shared AddFieldDef at the end from adding a
        // field of unknown type.
        if (m_fieldOptions.testFlag(foObjects))
            AddFieldDef(name, ftInteger, attributes);
        if (m_fieldOptions.testFlag(foThorough))
            AddClassFieldDefs(prop.ClassType(), name);
        return;
    case tkEnumeration:
        // The model outranks the property's declared type. Without a known attribute type, a
        // boolean property gives a boolean field and other enumerations show as text.
        switch (attributeType()) {
        case atBoolean: type = ftBoolean; break;
        case atEnum: type = ftInteger; break;
        case atUnknown: type = prop.IsBoolean() ? ftBoolean : StringType(); break;
        default: type = StringType(); break;
        }
        break;
    case tkFloat: {
        const QString typeName = prop.TypeName();
        // Time and date are told apart by type name before the general date-time test gets its
        // turn.
        if (typeName == QLatin1String("TTime"))
            type = ftTime;
        else if (typeName == QLatin1String("TDate"))
            type = ftDate;
        else if (prop.IsCurrency())
            type = ftBCD;
        else if (prop.IsDateTime())
            type = ftDateTime;
        else
            type = ftFloat;
        break;
    }
    case tkSet:
        type = StringType();
        break;
    default:
        // Kinds that no case covers and that hold no text get no field.
        if (!IsStringKind(prop.Kind()))
            return;
        switch (attributeType()) {
        case atBlob: type = ftBlob; break;
        case atMemo: type = UseUnicode() ? ftWideMemo : ftMemo; break;
        case atGraphic: type = ftGraphic; break;
        default: type = StringType(); break;
        }
    }
    AddFieldDef(name, type, attributes);
}

bool TVorantCustomExposer::IncludeField(const QString &name, bool defaultValue)
{
    bool include = defaultValue;
    if (FieldCount() > 0 && !DefaultFields())
        include = FindField(name) != nullptr;
    // The handler has the last word: it receives the proposed answer and may turn it either way.
    DoIncludeField(name, include);
    return include;
}

void TVorantCustomExposer::AddFieldDef(const QString &name, TFieldType type, TFieldAttributes attributes)
{
    // The handler is asked before the duplicate check, so it also hears of names already defined.
    // The first definition of a name wins.
    if (!IncludeField(name, true) || FieldDefs().Contains(name))
        return;
    TFieldDef *def = FieldDefs().AddFieldDef();
    def->SetFieldNo(FieldDefs().Count());
    def->SetName(name);
    def->SetDataType(type);
    if (type == ftBCD) {
        def->SetPrecision(18);
        def->SetSize(4);
    }
    def->SetAttributes(attributes);
    // Comes last, so that OnInitFieldDef sees the complete definition and its changes are not
    // overwritten.
    InitFieldDef(def);
}

void TVorantCustomExposer::InitFieldDef(TFieldDef *fieldDef)
{
    if (fieldDef->DataType() == ftString || fieldDef->DataType() == ftWideString) {
        const TVorantAttributeMetadata *attribute = FindAttributeMetadata(ObjectClass(), fieldDef->Name());
        // A text without a size in the model gets 255.
        fieldDef->SetSize(attribute && attribute->Size() > 0 ? attribute->Size() : 255);
    }
    if (OnInitFieldDef)
        OnInitFieldDef(this, fieldDef);
}

void TVorantCustomExposer::SortFieldDefsByName()
{
    struct TDefinition
    {
        QString Name;
        TFieldType Type;
        int Size;
        int Precision;
        TFieldAttributes Attributes;
        int FieldNo;
    };
    // The definitions are copied out first because Clear removes the originals, including what
    // OnInitFieldDef changed in them.
    std::vector<TDefinition> definitions;
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        const TFieldDef *def = FieldDefs().Items(i);
        definitions.push_back(
            {def->Name(), def->DataType(), def->Size(), def->Precision(), def->Attributes(), def->FieldNo()});
    }
    // Case is ignored, and names that differ in case alone keep the order in which they were
    // added.
    std::stable_sort(definitions.begin(), definitions.end(), [](const TDefinition &a, const TDefinition &b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    FieldDefs().Clear();
    for (const TDefinition &definition : definitions) {
        TFieldDef *def = FieldDefs().AddFieldDef();
        def->SetName(definition.Name);
        def->SetDataType(definition.Type);
        def->SetSize(definition.Size);
        def->SetPrecision(definition.Precision);
        def->SetAttributes(definition.Attributes);
        // The number from the walk is kept, not the new position: Self 1, Name 2, Age 3 become Age
        // 3, Name 2, Self 1.
        def->SetFieldNo(definition.FieldNo);
    }
}

void TVorantCustomExposer::InitFields()
{
    TClass objectClass = ObjectClass();
    if (::InheritsFrom(objectClass, &TVorantObject::staticMetaObject)) {
        TField *id = FindField(QStringLiteral("Id"));
        TField *classId = FindField(QStringLiteral("ClassId"));
        // Either field may be absent; the one that exists is marked as key on its own.
        for (TField *key : {id, classId}) {
            if (key)
                key->SetProviderFlags(key->ProviderFlags() | pfInKey);
        }
        // Unless both identity fields are there, indexed attributes join the key. Dotted fields
        // belong to nested objects and cannot identify this record; blobs and object fields are
        // left out too.
        if (!id || !classId) {
            for (TField *field : Fields()) {
                if (field->FieldName().contains(QLatin1Char('.')) || field->IsBlob() || qobject_cast<TObjectField *>(field))
                    continue;
                const TVorantAttributeMetadata *attribute = FindAttributeMetadata(objectClass, field->FieldName());
                if (attribute && attribute->IsIndexed())
                    field->SetProviderFlags(field->ProviderFlags() | pfInKey);
            }
        }
    }
    // Runs after the key flags are set, so an OnInitField handler can still change them.
    for (TField *field : Fields())
        InitField(field);
}

void TVorantCustomExposer::InitField(TField *field)
{
    const TVorantAttributeMetadata *attribute = FindAttributeMetadata(ObjectClass(), field->FieldName());
    // The display width is the model's when positive, else 12 characters.
    if (field->DataType() == ftString || field->DataType() == ftWideString)
        field->SetDisplayWidth(attribute && attribute->DisplayWidth() > 0 ? attribute->DisplayWidth() : 12);
    // AddPropertyFieldDef gives the BCD type to currency properties alone, hence the currency
    // format.
    if (auto *bcd = qobject_cast<TBCDField *>(field))
        bcd->SetCurrency(true);
    if (attribute && attribute->HasDisplayLabel())
        field->SetDisplayLabel(attribute->DisplayLabel());
    if (OnInitField)
        OnInitField(this, field);
}

void TVorantCustomExposer::DoIncludeField(const QString &fieldName, bool &include)
{
    if (OnIncludeField)
        OnIncludeField(this, fieldName, include);
}

bool TVorantCustomExposer::DoAddClassFieldDef(const QString &fieldName)
{
    // Without a handler the walk goes on.
    bool breakProcess = false;
    if (OnAddClassFieldDef)
        OnAddClassFieldDef(fieldName, breakProcess);
    return breakProcess;
}

namespace {

// VorantFindClassMetadata of the class's name; the model keeps its answer per class (each
// dataset that opens asks it for every field).
TVorantClassMetadata *ClassMetadataOf(TClass aClass)
{
    // With a design project the lookup goes by name instead of through the model's per-class
    // answer.
    if (VorantDesignProject())
        return VorantFindClassMetadata(::ClassName(aClass));
    return VorantModel().ClassMetadatas()->FindByClass(aClass);
}

} // namespace

TVorantAttributeMetadata *TVorantCustomExposer::FindAttributeMetadata(TClass aClass, const QString &fieldName) const
{
    // Splits at the last dot: "Address.City" gives the path "Address" and the attribute "City"; a
    // plain name is its own attribute.
    const int dot = fieldName.lastIndexOf(QLatin1Char('.'));
    const QString last = dot < 0 ? fieldName : fieldName.mid(dot + 1);
    // Starts at the class itself, so the nearest class that knows the attribute wins. The walk
    // ends at the first class that is not persistent, and a class that is not persistent to begin
    // with finds nothing.
    for (TClass current = aClass; current && ::InheritsFrom(current, &TVorantObject::staticMetaObject);
         current = current->superClass()) {
        TClass owner = current;
        if (dot >= 0) {
            const TPropInfo prop = VorantFindPropInfo(current, fieldName.left(dot));
            // The path must lead to an object-valued property; otherwise the next ancestor is
            // tried.
            if (!prop || prop.Kind() != tkClass)
                continue;
            // The attribute belongs to the nested object's class, so that class's metadata is
            // searched in place of the current one's.
            owner = prop.ClassType();
        }
        TVorantClassMetadata *metadata = ClassMetadataOf(owner);
        if (TVorantAttributeMetadata *found = metadata ? metadata->MemberMap()->Find(last) : nullptr)
            return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Blob streams

std::unique_ptr<TStream> TVorantCustomExposer::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    // A null field is refused with the same error as one that is no blob. The caller owns the
    // stream returned below.
    if (!field || !field->IsBlob())
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return std::make_unique<TVorantBlobStream>(field, mode);
}
