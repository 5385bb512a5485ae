/*
 * Reads, keeps and writes the "{VOMETADATA ...}" comment block that describes a persistent class.
 * A block owns its attributes: each one enters the block's list when constructed and leaves it
 * when destroyed, while the values themselves sit in class and attribute metadata objects made on
 * first use. Reading takes the tag, then class words or attribute statements up to the closing
 * brace, and each attribute remembers its own source text. Writing first checks that the whole
 * block could be read back, then writes the tag, the class part and the statements. The
 * attribute's members in the host class are found by names derived from the attribute name, and
 * the member settings are left to a tailor made on demand.
 */
#include "VorantCodeMetadata.h"

#include "PascalReservedNames.h"
#include "VorantCodeAttributeTailor.h"
#include "VorantCodeClass.h"
#include "VorantCodeProject.h"
#include "VorantCodeTypeProcessors.h"
#include "VorantMetadataQuoting.h"
#include "VorantPersistence.h"

#include "SysUtils.h"

#include <QMetaEnum>
#include <QScopeGuard>

namespace {

// Used both to match and to write the tag, trailing space included, so a change here alters what
// is accepted as well as what is produced.
QString STag() { return QStringLiteral("{VOMETADATA "); }
QString STagIn() { return QStringLiteral("'{VOMETADATA ' tag in %1"); }
QString SUnknownType() { return QStringLiteral("Unknown type: %1"); }
QString SUnknownParameter() { return QStringLiteral("Unknown parameter: %1"); }
QString SNotWritable()
{
    return QStringLiteral("The metadata block of class %1 cannot hold attribute %2 with the value %3");
}

// The block reader takes these words at the start of a statement as the class part, in any case,
// so an attribute named "Stored" could not be read back as an attribute.
bool IsClassPartWord(const QString &word)
{
    return SameText(word, QStringLiteral("stored")) || SameText(word, QStringLiteral("embedded"));
}

// Recognises a block by an opening brace, optional blanks and the tag word. The name comes back
// empty whatever the result, and the position is not restored here after the brace has been read.
bool TestBlockInstance(TClass, TVorantCodeReader &reader, QString &name)
{
    name.clear();
    if (reader.NextChar() != QLatin1Char('{'))
        return false;
    reader.ReadTextChar();
    reader.SkipBlanks();
    return reader.ReadMatching(QStringLiteral("VOMETADATA"));
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantCodeAttribute

TVorantCodeAttribute::TVorantCodeAttribute(const TInstanceArg &owner) : TVorantCodeObject(owner)
{
    // The base constructor has set the owner by now, so Block() can answer. With any other owner,
    // or none, the attribute stands alone and joins no list.
    if (TVorantCodeMetadataInfo *block = Block())
        block->InsertAttribute(this);
    // Made now, so that the class metadata lists every attribute of the block.
    Metadata();
}

TVorantCodeAttribute::~TVorantCodeAttribute()
{
    // The owner is still known here because the base destructor has not run yet. Deleting an
    // attribute is therefore enough to take it out of its block.
    if (TVorantCodeMetadataInfo *block = Block())
        block->RemoveAttribute(this);
    // An attribute that leaves its block leaves the class metadata with it: a statement
    // that failed to read must not stay in the model.
    delete m_metadata;
}

void TVorantCodeAttribute::Assign(const TPersistent *source)
{
    TVorantCodeObject::Assign(source);
    const auto *other = qobject_cast<const TVorantCodeAttribute *>(source);
    if (!other)
        return;
    Metadata()->Assign(other->Metadata());
    // The source text and the form it was compared with travel as a pair, so a copy writes the
    // same original wording as long as its values still give that form.
    m_visibility = other->m_visibility;
    m_readText = other->m_readText;
    m_readForm = other->m_readForm;
    SetIsDefault(other->IsDefault());
}

void TVorantCodeAttribute::SetName(const QString &name)
{
    // The comparison is exact, so a change of case alone counts as a rename.
    if (name == TVorantCodeObject::Name())
        return;
    TVorantCodeObject::SetName(name);
    // Uses the pointer and not Metadata(), so a rename does not make metadata; metadata made later
    // takes the name current at that time. The tailor is told last, when both names agree.
    if (m_metadata)
        m_metadata->SetName(name);
    if (m_tailor)
        m_tailor->TailorChanged();
}

TVorantAttributeMetadata *TVorantCodeAttribute::Metadata() const
{
    if (m_metadata)
        return m_metadata;
    TVorantCodeMetadataInfo *block = Block();
    // In a block the metadata is added to the class metadata's list, otherwise it stands alone.
    // The destructor deletes it in both cases.
    m_metadata = block ? block->Metadata()->AttributeMetadatas()->Add() : new TVorantAttributeMetadata();
    m_metadata->SetAttributeType(atString);
    m_metadata->SetName(TVorantCodeObject::Name());
    return m_metadata;
}

TVorantCodeMetadataInfo *TVorantCodeAttribute::Block() const
{
    return qobject_cast<TVorantCodeMetadataInfo *>(Owner());
}

TVorantCodeClass *TVorantCodeAttribute::HostClass() const
{
    const TVorantCodeMetadataInfo *block = Block();
    return block ? block->HostClass() : nullptr;
}

void TVorantCodeAttribute::SetAttributeType(TVorantAttributeType attributeType)
{
    // Has to be asked before the type changes, as the answer comes from the metadata's current
    // category.
    const bool wasContainer = IsContainer();
    Metadata()->SetAttributeType(attributeType);
    ApplyTypeChange(wasContainer);
}

void TVorantCodeAttribute::SetAttributeTypeName(const QString &typeName)
{
    const bool wasContainer = IsContainer();
    Metadata()->SetAttributeTypeName(typeName);
    ApplyTypeChange(wasContainer);
}

// Visibility moves only when the attribute becomes or stops being a container. A new attribute is
// a published string: given a container type it turns public, and given a plain type again it
// turns published. A change between two plain types leaves a public attribute public, and
// visibilities other than public and published are kept.
void TVorantCodeAttribute::ApplyTypeChange(bool wasContainer)
{
    const bool container = IsContainer();
    if (m_tailor)
        m_tailor->SetIsArray(container);
    if (container == wasContainer || (m_visibility != viPublic && m_visibility != viPublished))
        return;
    m_visibility = container ? viPublic : viPublished;
}

void TVorantCodeAttribute::SetVisibility(TVorantCodeVisibility visibility)
{
    if (visibility == m_visibility)
        return;
    m_visibility = visibility;
    if (m_tailor)
        m_tailor->TailorChanged();
}

TVorantCodeAttributeTailor *TVorantCodeAttribute::Tailor() const
{
    if (!m_tailor) {
        m_tailor = std::make_unique<TVorantCodeAttributeTailor>(const_cast<TVorantCodeAttribute *>(this));
        // Type changes made before the tailor existed were not passed on, so it is given the
        // current state here; later ones reach it through ApplyTypeChange.
        m_tailor->SetIsArray(IsContainer());
    }
    return m_tailor.get();
}

void TVorantCodeAttribute::Realize()
{
    Tailor()->Apply();
}

void TVorantCodeAttribute::Delete()
{
    // All three are looked up by derived name in the host class, and a missing one is null and
    // skipped. With a singular name of "Item", the count property looked for is "ItemCount".
    // Without a host class nothing is found and nothing happens.
    TVorantCodeObject *members[] = {FindField(), FindValueProp(), FindCountProp()};
    for (TVorantCodeObject *member : members) {
        if (!member)
            continue;
        member->Delete();
        delete member;
    }
}

QString TVorantCodeAttribute::FieldName() const
{
    return VorantAttributeFieldPrefix() + Name();
}

QString TVorantCodeAttribute::SingularName() const
{
    return m_singularName.isEmpty() ? VorantCodeSingularName(Name()) : m_singularName;
}

void TVorantCodeAttribute::SetSingularName(const QString &name)
{
    // A name equal to the current answer is not stored, so a derived singular name keeps following
    // later renames. Setting an empty name drops a stored one and brings the derived one back.
    if (name != SingularName())
        m_singularName = name;
}

QString TVorantCodeAttribute::PropTypeName() const
{
    const QString typeName = PropTypeNameOf(AttributeType());
    if (!typeName.isEmpty())
        return typeName;
    return IsEnum() ? Metadata()->EnumName() : ObjectClassName();
}

void TVorantCodeAttribute::SetPropTypeName(const QString &typeName)
{
    const TVorantAttributeType attributeType = AttributeTypeOfTypeName(typeName);
    if (attributeType != atUnknown)
        SetAttributeType(attributeType);
}

QString TVorantCodeAttribute::ContainerMethodName(TVorantCodeContainerMethodType methodType) const
{
    return VorantCodeContainerMethodPrefix(methodType) + (methodType == mtClear ? Name() : SingularName());
}

// The tailor holds the set, so even asking for it makes the tailor.
TVorantCodeContainerMethodTypes TVorantCodeAttribute::MethodTypes() const
{
    return Tailor()->MethodTypes();
}

void TVorantCodeAttribute::SetMethodTypes(TVorantCodeContainerMethodTypes methodTypes)
{
    Tailor()->SetMethodTypes(methodTypes);
}

void TVorantCodeAttribute::IncludeMethodTypes(TVorantCodeContainerMethodTypes methodTypes, bool include)
{
    // Changes just the given flags: excluding mtAdd from {mtAdd, mtRemove} leaves {mtRemove}, and
    // including it again restores both.
    SetMethodTypes(include ? MethodTypes() | methodTypes : MethodTypes() & ~methodTypes);
}

bool TVorantCodeAttribute::ReadOnly() const
{
    return Tailor()->ReadOnly();
}

void TVorantCodeAttribute::SetReadOnly(bool readOnly)
{
    Tailor()->SetReadOnly(readOnly);
}

QString TVorantCodeAttribute::ValueGetterCode() const
{
    return Tailor()->ValueGetterCode();
}

QString TVorantCodeAttribute::ValueSetterCode() const
{
    return Tailor()->ValueSetterCode();
}

TVorantCodeField *TVorantCodeAttribute::FindField() const
{
    const TVorantCodeClass *host = HostClass();
    return host ? host->FindField(FieldName()) : nullptr;
}

TVorantCodeProperty *TVorantCodeAttribute::FindValueProp() const
{
    const TVorantCodeClass *host = HostClass();
    return host ? host->FindProperty(ValuePropName()) : nullptr;
}

TVorantCodeProperty *TVorantCodeAttribute::FindCountProp() const
{
    const TVorantCodeClass *host = HostClass();
    return host ? host->FindProperty(CountPropName()) : nullptr;
}

TVorantCodeMethod *TVorantCodeAttribute::FindMethod(TVorantCodeContainerMethodType methodType) const
{
    const TVorantCodeClass *host = HostClass();
    return host ? host->FindMethod(ContainerMethodName(methodType)) : nullptr;
}

// Replaces earlier choices for the listed types by what the class has now. Outside a class no
// method is found, so each of those types is switched off.
void TVorantCodeAttribute::DetectMethodTypes()
{
    for (const TVorantCodeContainerMethodType methodType : VorantCodeContainerMethodTypes)
        IncludeMethodTypes(methodType, FindMethod(methodType) != nullptr);
}

QString TVorantCodeAttribute::AttributeTypeText() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    switch (metadata->AttributeType()) {
    case atUnknown:
        return QString();
    case atPart:
    case atReference:
    case atParts:
    case atReferences:
        // The parentheses are written even around an empty class name; CheckWritable refuses such
        // a name before a block is written.
        return QStringLiteral("%1(%2)").arg(AttributeTypeName(), metadata->ObjectClassName());
    case atString:
    case atMemo:
        // A size below 1 counts as no size: 40 gives "String(40)", 0 gives plain "String".
        if (metadata->Size() >= 1)
            return QStringLiteral("%1(%2)").arg(AttributeTypeName()).arg(metadata->Size());
        break;
    case atEnum:
        // Empty parentheses would not read back; a bare word reads as no name.
        if (!metadata->EnumName().isEmpty())
            return QStringLiteral("%1(%2)").arg(AttributeTypeName(), metadata->EnumName());
        break;
    default:
        break;
    }
    return AttributeTypeName();
}

TVorantCodeClass *TVorantCodeAttribute::ObjectClass() const
{
    const TVorantCodeProject *project = Project();
    return project ? project->FindClass(ObjectClassName()) : nullptr;
}

bool TVorantCodeAttribute::IsComplex() const
{
    const TVorantAttributeCategory category = Metadata()->Category();
    return category == acElement || category == acContainer;
}

bool TVorantCodeAttribute::IsContainer() const
{
    return Metadata()->Category() == acContainer;
}

bool TVorantCodeAttribute::IsEnum() const
{
    return AttributeType() == atEnum;
}

bool TVorantCodeAttribute::CanHaveStorageName() const
{
    // A part may have a storage name in any storage kind, which is why StatementText can write
    // "stored" ahead of "external" for it.
    return StorageKind() == skEmbedded || AttributeType() == atPart;
}

bool TVorantCodeAttribute::CanBeExternal() const
{
    const TVorantAttributeType type = AttributeType();
    return type == atPart || type == atParts || type == atReferences;
}

// Works through the parts of the statement and throws at the first one that fails, so the message
// names a single value. The block calls it for its attributes before writing anything.
void TVorantCodeAttribute::CheckWritable() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    const QString className = Block() ? Block()->Name() : QString();
    const auto refuse = [&](const QString &value) {
        // The three values go in with one arg call, so a "%1" inside a name or value is not taken
        // as a place to fill.
        throw EVorantError(SNotWritable().arg(className, Name(), value));
    };
    if (!IsValidIdent(Name()) || IsClassPartWord(Name()) || IsReservedPascalName(Name()))
        refuse(Name());
    if (metadata->AttributeType() == atUnknown)
        refuse(AttributeTypeName());
    if (IsComplex() && !IsValidIdent(metadata->ObjectClassName()))
        refuse(metadata->ObjectClassName());
    // An enumeration without a name is accepted, since AttributeTypeText then writes the bare type
    // word.
    if (IsEnum() && !metadata->EnumName().isEmpty() && !IsValidIdent(metadata->EnumName()))
        refuse(metadata->EnumName());
    // External and virtual storage are limited to the types CanBeExternal lists. The message shows
    // the enumerator's own name, such as skExternal.
    if (metadata->StorageKind() != skEmbedded && !CanBeExternal())
        refuse(QString::fromLatin1(QMetaEnum::fromType<TVorantStorageKind>().valueToKey(metadata->StorageKind())));
    // These are free texts written in quotes, so they need not be identifiers, but each must pass
    // the test for quoted values.
    for (const QString &value : {metadata->StorageName(), metadata->ExternalStorageName(), metadata->DefaultValue(),
                                 metadata->EditMask(), metadata->ValidCharsString(), metadata->DisplayLabel(),
                                 metadata->IndexName()}) {
        if (!IsWritableMetadataValue(value))
            refuse(value);
    }
}

// Goes over the statement twice: first to parse it, then from the same start to collect its raw
// characters up to the offset where parsing ended.
void TVorantCodeAttribute::ReadContent(TVorantCodeReader &reader)
{
    const TVorantTextPos start = reader.Position();
    ReadStatement(reader);
    const TVorantTextPos end = reader.Position();
    // The statement as it stands in the unit, kept to be written again while it says the same.
    reader.SetPosition(start);
    QString text;
    while (reader.Position().Offset < end.Offset && !reader.Eof())
        text += reader.ReadTextChar();
    reader.SetPosition(end);
    // A statement spread over several lines is not kept as text and will be written in the form
    // StatementText gives.
    const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    m_readText = oneLine ? text : QString();
    // Taken straight after reading, as the mark to compare with later. For "Code: String(10)
    // required unique;" the form is "Code: String(10) unique required;". While StatementText still
    // answers that, the original order is written; once the size becomes 20, the new form is
    // written instead.
    m_readForm = oneLine ? StatementText() : QString();
}

void TVorantCodeAttribute::ReadStatement(TVorantCodeReader &reader)
{
    SetName(reader.ReadToken());
    reader.ReadTokenMatching(QStringLiteral(":"));
    const QString typeWord = reader.ReadToken();
    TTypeProcessor *processor = FindTypeProcessor(typeWord);
    // An unknown type has to end the read here, as the processor is used below without another
    // test. The block sets the severity to esFatal before it reads its attributes.
    if (!processor)
        reader.ErrorMessage(SUnknownType().arg(typeWord));
    // Goes through the setter so that the visibility rule applies, and comes before the processor
    // reads whatever belongs to the type into the metadata.
    SetAttributeTypeName(typeWord);
    TVorantAttributeMetadata *metadata = Metadata();
    processor->Read(reader, metadata);
    while (!reader.Finished()) {
        reader.SkipSpace();
        if (reader.NextChar() == QLatin1Char(';')) {
            // The semicolon is consumed as part of the statement, so the kept text ends with it
            // just as StatementText does.
            reader.ReadChar();
            return;
        }
        const QString token = reader.ReadToken();
        if (token.isEmpty())
            return;
        // Lower case from here on, so option words are matched in any case.
        const QString word = token.toLower();
        if (word == QLatin1String("stored"))
            metadata->SetStorageName(reader.ReadStringValue());
        else if (word == QLatin1String("default"))
            metadata->SetDefaultValue(reader.ReadStringValue());
        else if (!VorantCodeApplyOptionWord(reader, metadata, word))
            reader.ErrorMessage(SUnknownParameter().arg(word));
    }
}

void TVorantCodeAttribute::WriteContent(TVorantCodeWriter &writer)
{
    // A statement that says what it said when read keeps its own order, quotes and spacing.
    const QString text = StatementText();
    // The kept text is empty for an attribute made in code or read from several lines; those get
    // the built statement.
    writer.Write(!m_readText.isEmpty() && text == m_readForm ? m_readText : text);
}

// Builds the statement in a fixed order: name, type, storage, then options. It also decides
// whether the text as read may be reused, so a value left out here could change without the old
// text being replaced. An indexed, unique and required string of size 10 named Code gives "Code:
// String(10) index unique required;".
QString TVorantCodeAttribute::StatementText() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    QString text = Name() + QStringLiteral(": ") + AttributeTypeText();

    const QString storageName = metadata->StorageName();
    const QString externalName = metadata->ExternalStorageName();
    const auto writeQuoted = [&text](const char *word, const QString &value) {
        text += QLatin1Char(' ') + QLatin1String(word) + QLatin1Char(' ') + QuoteMetadataValue(value);
    };
    // An external part may carry two names, its own after "stored" and the other after "external".
    // For other external types and for virtual storage the storage name is not written, and
    // without an external name the kind stands as a bare word.
    switch (metadata->StorageKind()) {
    case skExternal:
        if (metadata->AttributeType() == atPart && !storageName.isEmpty())
            writeQuoted("stored", storageName);
        text += QStringLiteral(" external");
        if (!externalName.isEmpty())
            text += QLatin1Char(' ') + QuoteMetadataValue(externalName);
        break;
    case skVirtual:
        text += QStringLiteral(" virtual");
        if (!externalName.isEmpty())
            text += QLatin1Char(' ') + QuoteMetadataValue(externalName);
        break;
    case skEmbedded:
        if (!storageName.isEmpty())
            writeQuoted("stored", storageName);
        break;
    }

    if (!metadata->DefaultValue().isEmpty())
        writeQuoted("default", metadata->DefaultValue());
    if (!metadata->EditMask().isEmpty())
        writeQuoted("mask", metadata->EditMask());
    if (metadata->HasValidChars())
        writeQuoted("valid", metadata->ValidCharsString());
    // Zero stands for no width and is left out.
    if (metadata->DisplayWidth() != 0)
        text += QStringLiteral(" width %1").arg(metadata->DisplayWidth());
    if (metadata->HasDisplayLabel())
        writeQuoted("label", metadata->DisplayLabel());
    // The word alone marks the attribute as indexed; a name follows only if the metadata has one.
    if (metadata->IsIndexed()) {
        text += QStringLiteral(" index");
        if (metadata->HasIndexName())
            text += QLatin1Char(' ') + QuoteMetadataValue(metadata->IndexName());
    }
    if (metadata->IsUnique())
        text += QStringLiteral(" unique");
    if (metadata->IsRequired())
        text += QStringLiteral(" required");
    if (metadata->IsLocalized())
        text += QStringLiteral(" localized");
    if (metadata->UseNull())
        text += QStringLiteral(" usenull");
    if (metadata->IsDefault())
        text += QStringLiteral(" default");
    return text + QLatin1Char(';');
}

// ---------------------------------------------------------------------------------------
// TVorantCodeMetadataInfo

TVorantCodeMetadataInfo::TVorantCodeMetadataInfo(const TInstanceArg &owner) : TVorantCodeObject(owner) {}

// The children have to go here and not in the base destructor: each attribute casts its owner to
// this class and calls RemoveAttribute, which needs this part of the object and its list alive.
TVorantCodeMetadataInfo::~TVorantCodeMetadataInfo()
{
    // The attributes leave the list and their metadata the class metadata first.
    FreeChildren();
    delete m_metadata;
}

void TVorantCodeMetadataInfo::Assign(const TPersistent *source)
{
    TVorantCodeObject::Assign(source);
    const auto *other = qobject_cast<const TVorantCodeMetadataInfo *>(source);
    if (!other)
        return;
    SetPersistence(other->Persistence());
    // Copies the metadata's own storage name. StorageName() would give the table name of a stored
    // class and nothing for an embedded one.
    Metadata()->SetStorageName(other->Metadata()->StorageName());
    AssignAttributes(other->m_attributes);
}

QString TVorantCodeMetadataInfo::Name() const
{
    return Metadata()->Name();
}

void TVorantCodeMetadataInfo::SetName(const QString &name)
{
    Metadata()->SetName(name);
}

// Even asking for the block's name makes the metadata. The parent name is taken from the host
// class once, at that moment; AttachTo can set a parent later.
TVorantClassMetadata *TVorantCodeMetadataInfo::Metadata() const
{
    if (m_metadata)
        return m_metadata;
    TVorantCodeProject *project = Project();
    m_metadata = project ? project->CreateClassMetadata() : new TVorantClassMetadata();
    if (const TVorantCodeClass *host = HostClass())
        m_metadata->SetParentName(host->BaseClassName());
    return m_metadata;
}

TVorantCodeClass *TVorantCodeMetadataInfo::HostClass() const
{
    return qobject_cast<TVorantCodeClass *>(Owner());
}

QString TVorantCodeMetadataInfo::StorageName() const
{
    return IsStored() ? Metadata()->TableName() : QString();
}

TVorantCodeAttribute *TVorantCodeMetadataInfo::AddAttribute()
{
    // The constructor enters the attribute in the list, so the caller must not insert it again.
    // The block is its owner and frees it.
    return new TVorantCodeAttribute(this);
}

void TVorantCodeMetadataInfo::InsertAttribute(TVorantCodeAttribute *attribute)
{
    // Null and an attribute already in the list are ignored, so inserting twice does no harm.
    if (attribute && !m_attributes.contains(attribute))
        m_attributes.append(attribute);
}

void TVorantCodeMetadataInfo::RemoveAttribute(TVorantCodeAttribute *attribute)
{
    // Takes the attribute off the list without freeing it; this is called from the attribute's own
    // destructor.
    m_attributes.removeAll(attribute);
}

TVorantCodeAttribute *TVorantCodeMetadataInfo::FindAttribute(const QString &name) const
{
    for (TVorantCodeAttribute *attribute : m_attributes) {
        // Names match in any case, and with duplicates the first in list order wins.
        if (SameText(attribute->Name(), name))
            return attribute;
    }
    return nullptr;
}

bool TVorantCodeMetadataInfo::FindNearestAttributes(TVorantCodeAttribute *instance, TVorantCodeAttribute *&prior,
                                                    TVorantCodeAttribute *&next) const
{
    // The shared search works on plain code objects. Casting its results back is valid because the
    // list handed over holds nothing but attributes; a side without a neighbour can stay null.
    const TVorantCodeObjectList attributes(m_attributes.cbegin(), m_attributes.cend());
    TVorantCodeObject *priorObject = nullptr;
    TVorantCodeObject *nextObject = nullptr;
    const bool found = FindNearestObjects(attributes, instance, nullptr, nullptr, priorObject, nextObject);
    prior = static_cast<TVorantCodeAttribute *>(priorObject);
    next = static_cast<TVorantCodeAttribute *>(nextObject);
    return found;
}

void TVorantCodeMetadataInfo::AssignAttributes(const QList<TVorantCodeAttribute *> &attributes)
{
    // The copies are made before the old attributes go, so the list may hold them.
    const QList<TVorantCodeAttribute *> old = m_attributes;
    // The list may be m_attributes itself. The old list then shares its buffer, so the first
    // append moves m_attributes to a new one, and this loop goes on over the original entries
    // without meeting the copies.
    for (const TVorantCodeAttribute *attribute : attributes)
        AddAttribute()->Assign(attribute);
    // Each destructor removes its attribute from m_attributes, so the loop runs over the separate
    // old list.
    for (TVorantCodeAttribute *attribute : old)
        delete attribute;
}

void TVorantCodeMetadataInfo::CloneAttributes(QList<TVorantCodeAttribute *> &attributes) const
{
    // Earlier entries are dropped from the list, not freed.
    attributes.clear();
    for (const TVorantCodeAttribute *attribute : m_attributes) {
        // Made without an owner, so the copy enters no block and has metadata of its own.
        auto *copy = new TVorantCodeAttribute();
        copy->Assign(attribute);
        attributes.append(copy);
    }
}

void TVorantCodeMetadataInfo::AttachTo(TVorantCodeMetadataInfo *other)
{
    // Null detaches the class metadata from its parent.
    Metadata()->SetParent(other ? other->Metadata() : nullptr);
}

void TVorantCodeMetadataInfo::Sort()
{
    TVorantCodeObject::Sort();
    // The base sort does not touch this separate list, so it is ordered here as well. Attributes
    // whose names compare equal keep their order.
    std::stable_sort(m_attributes.begin(), m_attributes.end(), [](TVorantCodeAttribute *a, TVorantCodeAttribute *b) {
        return CompareText(a->Name(), b->Name()) < 0;
    });
}

QString TVorantCodeMetadataInfo::BlockClassText() const
{
    if (IsStored()) {
        const QString storageName = Metadata()->StorageName();
        return storageName.isEmpty() ? QStringLiteral("stored;") : QStringLiteral("stored %1;").arg(QuoteMetadataValue(storageName));
    }
    // Embedded is what the reader assumes when no class word appears, so the word is needed only
    // where the block would otherwise be empty.
    return m_attributes.isEmpty() ? QStringLiteral("embedded;") : QString();
}

void TVorantCodeMetadataInfo::CheckWritable() const
{
    const QString storageName = Metadata()->StorageName();
    // An embedded class's storage name is not tested, as BlockClassText does not write it. The
    // attribute's place in the message stays empty.
    if (IsStored() && !IsWritableMetadataValue(storageName))
        throw EVorantError(SNotWritable().arg(Name(), QString(), storageName));
    for (const TVorantCodeAttribute *attribute : m_attributes)
        attribute->CheckWritable();
}

void TVorantCodeMetadataInfo::ReadContent(TVorantCodeReader &reader)
{
    {
        // The block is itself a brace comment, so comment skipping must be off while the tag is
        // matched, or the reader would pass over it.
        TVorantCommentSkipping textOnly(reader, false);
        if (!reader.ReadMatching(STag()))
            reader.ErrorExpected(STagIn().arg(Name()), false);
    }
    // Sets the default before any statement, so a block without a class word ends up embedded even
    // if this object was stored before.
    SetPersistence(peEmbedded);
    const TVorantCodeErrorSeverity severity = reader.ErrorSeverity();
    // Puts the caller's severity back on every way out: the closing brace, the end of the text or
    // an exception.
    const auto restoreSeverity = qScopeGuard([&reader, severity] { reader.SetErrorSeverity(severity); });
    reader.SetErrorSeverity(esFatal);
    while (!reader.Finished()) {
        reader.SkipSpace();
        // Noted so that a token that is no class word can be given back: the attribute reads its
        // own name from here.
        const TVorantTextPos before = reader.Position();
        const QString token = reader.ReadToken();
        if (token.isEmpty())
            break;
        if (token == QLatin1String("}"))
            return;
        if (SameText(token, QStringLiteral("embedded"))) {
            SetPersistence(peEmbedded);
            reader.ReadEndOfStatement(true);
        } else if (SameText(token, QStringLiteral("stored"))) {
            // Class words are accepted between attribute statements too, and the last one read
            // decides.
            SetPersistence(peStored);
            SetStorageName(reader.ReadStringValue());
            reader.ReadEndOfStatement(true);
        } else {
            reader.SetPosition(before);
            // Held here while it is read: if reading throws, the attribute is deleted, which also
            // takes it out of the block and the class metadata. After success the block alone owns
            // it.
            std::unique_ptr<TVorantCodeAttribute> attribute(AddAttribute());
            attribute->Read(reader);
            attribute.release();
        }
    }
    // A block that the text ends inside would have taken the rest of the unit with it.
    reader.ErrorExpected(QStringLiteral("}"), true);
}

void TVorantCodeMetadataInfo::WriteContent(TVorantCodeWriter &writer)
{
    // Comes before the first character, so a refused block leaves nothing half written.
    CheckWritable();
    writer.Write(STag());
    // Writes the closing brace on each exit below, including the early return when no attributes
    // are left.
    const auto closeBlock = qScopeGuard([&writer] { writer.Write(QStringLiteral(" }")); });
    // Index of the first attribute still to be written. It stays 0 after a class text and becomes
    // 1 when the first attribute shares the tag's line. Embedded with A and B puts A after the tag
    // and B on the next line; stored with A puts "stored;" after the tag and A below it.
    int next = 0;
    const QString classText = BlockClassText();
    if (!classText.isEmpty())
        writer.Write(classText);
    else if (!m_attributes.isEmpty())
        m_attributes.at(next++)->Write(writer);
    if (next >= m_attributes.size())
        return;
    writer.WriteLn();
    TVorantCodeIndent indent(writer);
    for (int i = next; i < m_attributes.size(); ++i) {
        // Line breaks go between statements and not after the last, so the closing brace ends up
        // on the last statement's line.
        if (i > next)
            writer.WriteLn();
        m_attributes.at(i)->Write(writer);
    }
}

void VorantCodeRegisterMetadataClasses()
{
    RegisterClass<TVorantCodeAttribute>();
    RegisterClass<TVorantCodeMetadataInfo>();
    // Makes TestBlockInstance the test for the block class, so a block is recognised by its tag.
    VorantCodeTestInstance().Override(&TVorantCodeMetadataInfo::staticMetaObject, TestBlockInstance);
}
