#pragma once

// The metadata block of a persistent class declaration, "{VOMETADATA stored; Name:
// String(40) required; }": whether the class is stored, and one statement per attribute.
// The values live in the persistence framework's class and attribute metadata, so a read
// block is a ready piece of model.

#include "VorantCodeObject.h"

#include "VorantMetadata.h"

#include <QList>

#include <memory>

class TVorantCodeAttributeTailor;
class TVorantCodeClass;
class TVorantCodeField;
class TVorantCodeMetadataInfo;
class TVorantCodeMethod;
class TVorantCodeProperty;

// One attribute statement of a block.
class TVorantCodeAttribute : public TVorantCodeObject
{
    Q_OBJECT
    Q_PROPERTY(QString AttributeTypeName READ AttributeTypeName WRITE SetAttributeTypeName)
    Q_PROPERTY(VorantCodeTypes::TVorantCodeVisibility Visibility READ Visibility WRITE SetVisibility)
    Q_PROPERTY(QString SingularName READ SingularName WRITE SetSingularName)
    Q_PROPERTY(QString PropTypeName READ PropTypeName WRITE SetPropTypeName)
    Q_PROPERTY(VorantCodeTypes::TVorantCodeContainerMethodTypes MethodTypes READ MethodTypes WRITE SetMethodTypes)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool IncludeAddMethod READ IncludeAddMethod WRITE SetIncludeAddMethod)
    Q_PROPERTY(bool IncludeClearMethod READ IncludeClearMethod WRITE SetIncludeClearMethod)
    Q_PROPERTY(bool IncludeDeleteMethod READ IncludeDeleteMethod WRITE SetIncludeDeleteMethod)
    Q_PROPERTY(bool IncludeIndexOfMethod READ IncludeIndexOfMethod WRITE SetIncludeIndexOfMethod)
    Q_PROPERTY(bool IncludeInsertMethod READ IncludeInsertMethod WRITE SetIncludeInsertMethod)
    Q_PROPERTY(bool IncludeRemoveMethod READ IncludeRemoveMethod WRITE SetIncludeRemoveMethod)

public:
    // In a block when the owner is one: it joins the block's attributes.
    explicit TVorantCodeAttribute(const TInstanceArg &owner = {});
    ~TVorantCodeAttribute() override;

    // Name, positions, flags, visibility and the whole attribute metadata.
    void Assign(const TPersistent *source) override;
    // Renames the metadata too.
    void SetName(const QString &name) override;

    // Made with the attribute as a string attribute of its name: in the block's class
    // metadata, else standalone; freed with the attribute.
    TVorantAttributeMetadata *Metadata() const;
    TVorantCodeMetadataInfo *Block() const;
    // The block's class; nil outside a class.
    TVorantCodeClass *HostClass() const;

    TVorantAttributeType AttributeType() const { return Metadata()->AttributeType(); }
    void SetAttributeType(TVorantAttributeType attributeType);
    // The type word ("String"); writing it applies the type change rules.
    QString AttributeTypeName() const { return Metadata()->AttributeTypeName(); }
    void SetAttributeTypeName(const QString &typeName);
    // The type word with its argument: "String(40)", "Parts(TItem)".
    QString AttributeTypeText() const;
    TClass AttributeClass() const { return Metadata()->AttributeClass(); }
    QString AttributeClassName() const { return Metadata()->AttributeClassName(); }

    // The field name: the explicit storage name, else the attribute name.
    QString StorageName() const { return Metadata()->FieldName(); }
    void SetStorageName(const QString &name) { Metadata()->SetFieldName(name); }
    TVorantStorageKind StorageKind() const { return Metadata()->StorageKind(); }
    void SetStorageKind(TVorantStorageKind kind) { Metadata()->SetStorageKind(kind); }
    QString ExternalStorageName() const { return Metadata()->ExternalStorageName(); }
    void SetExternalStorageName(const QString &name) { Metadata()->SetExternalStorageName(name); }
    QString ObjectClassName() const { return Metadata()->ObjectClassName(); }
    void SetObjectClassName(const QString &name) { Metadata()->SetObjectClassName(name); }
    QString IndexName() const { return Metadata()->IndexName(); }
    void SetIndexName(const QString &name) { Metadata()->SetIndexName(name); }
    bool UseNull() const { return Metadata()->UseNull(); }
    void SetUseNull(bool value) { Metadata()->SetUseNull(value); }
    bool IsIndexed() const { return Metadata()->IsIndexed(); }
    void SetIsIndexed(bool value) { Metadata()->SetIsIndexed(value); }
    bool IsRequired() const { return Metadata()->IsRequired(); }
    void SetIsRequired(bool value) { Metadata()->SetIsRequired(value); }
    bool IsLocalized() const { return Metadata()->IsLocalized(); }
    void SetIsLocalized(bool value) { Metadata()->SetIsLocalized(value); }
    bool IsUnique() const { return Metadata()->IsUnique(); }
    void SetIsUnique(bool value) { Metadata()->SetIsUnique(value); }
    // The attribute is its class's default container (only inside a class metadata).
    bool IsDefault() const { return Metadata()->IsDefault(); }
    void SetIsDefault(bool value) { Metadata()->SetIsDefault(value); }

    // The project's class named by ObjectClassName; nil outside a project.
    TVorantCodeClass *ObjectClass() const;
    // Part, reference or container; container; enumeration.
    bool IsComplex() const;
    bool IsContainer() const;
    bool IsEnum() const;
    bool CanHaveStorageName() const;
    bool CanBeExternal() const;

    TVorantCodeVisibility Visibility() const { return m_visibility; }
    void SetVisibility(TVorantCodeVisibility visibility);

    // The members that stand for the attribute in its class; made on first use.
    TVorantCodeAttributeTailor *Tailor() const;
    // Makes the members anew.
    void Realize();
    // Deletes and frees the class's field, value property and count property of the
    // attribute's names; the list methods stay.
    void Delete() override;
    // The framework's attribute field prefix and the name.
    QString FieldName() const;
    QString ValuePropName() const { return Name(); }
    // The one set, else derived from the name.
    QString SingularName() const;
    void SetSingularName(const QString &name);
    QString CountPropName() const { return SingularName() + QStringLiteral("Count"); }
    // The value property's type: the type's own, else the object class or enumeration.
    QString PropTypeName() const;
    // A type name that stands for an attribute type sets it; any other changes nothing.
    void SetPropTypeName(const QString &typeName);
    // "Clear" and the name, else the method word and the singular name.
    QString ContainerMethodName(TVorantCodeContainerMethodType methodType) const;
    TVorantCodeContainerMethodTypes MethodTypes() const;
    void SetMethodTypes(TVorantCodeContainerMethodTypes methodTypes);
    void IncludeMethodTypes(TVorantCodeContainerMethodTypes methodTypes, bool include);
    bool IncludeAddMethod() const { return MethodTypes().testFlag(mtAdd); }
    void SetIncludeAddMethod(bool include) { IncludeMethodTypes(mtAdd, include); }
    bool IncludeClearMethod() const { return MethodTypes().testFlag(mtClear); }
    void SetIncludeClearMethod(bool include) { IncludeMethodTypes(mtClear, include); }
    bool IncludeDeleteMethod() const { return MethodTypes().testFlag(mtDelete); }
    void SetIncludeDeleteMethod(bool include) { IncludeMethodTypes(mtDelete, include); }
    bool IncludeIndexOfMethod() const { return MethodTypes().testFlag(mtIndexOf); }
    void SetIncludeIndexOfMethod(bool include) { IncludeMethodTypes(mtIndexOf, include); }
    bool IncludeInsertMethod() const { return MethodTypes().testFlag(mtInsert); }
    void SetIncludeInsertMethod(bool include) { IncludeMethodTypes(mtInsert, include); }
    bool IncludeRemoveMethod() const { return MethodTypes().testFlag(mtRemove); }
    void SetIncludeRemoveMethod(bool include) { IncludeMethodTypes(mtRemove, include); }
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    QString ValueGetterCode() const;
    QString ValueSetterCode() const;
    // The host class's member of the derived name (any case); nil without one.
    TVorantCodeField *FindField() const;
    TVorantCodeProperty *FindValueProp() const;
    TVorantCodeProperty *FindCountProp() const;
    TVorantCodeMethod *FindMethod(TVorantCodeContainerMethodType methodType) const;
    // Each list method type is wanted exactly when the class has a method of its name.
    void DetectMethodTypes();

protected:
    // "Name: Type storage options;".
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    friend class TVorantCodeMetadataInfo;

    // A container type turns a public or published attribute public, any other type published.
    void ApplyTypeChange(bool wasContainer);
    // EVorantError naming class, attribute and value when the statement would not read back.
    void CheckWritable() const;
    void ReadStatement(TVorantCodeReader &reader);
    // "Name: Type storage options;" in the writer's own order and quotes.
    QString StatementText() const;

    QString m_singularName;
    mutable std::unique_ptr<TVorantCodeAttributeTailor> m_tailor;
    TVorantCodeVisibility m_visibility = viPublished;
    // The statement as read (one line), and what StatementText answered then.
    QString m_readText;
    QString m_readForm;
    // Freed with the attribute, also out of its class metadata.
    mutable TVorantAttributeMetadata *m_metadata = nullptr;
};

// The metadata block of a class: its class part and attribute statements.
class TVorantCodeMetadataInfo : public TVorantCodeObject
{
    Q_OBJECT
    Q_PROPERTY(VorantTypes::TVorantPersistence Persistence READ Persistence WRITE SetPersistence)
    Q_PROPERTY(QString StorageName READ StorageName WRITE SetStorageName)

public:
    explicit TVorantCodeMetadataInfo(const TInstanceArg &owner = {});
    ~TVorantCodeMetadataInfo() override;

    // Name, positions, persistence, storage name and copies of the attributes.
    void Assign(const TPersistent *source) override;

    // The class metadata's name.
    QString Name() const override;
    void SetName(const QString &name) override;
    // Made on first use: in the project's model inside a project, else standalone; its
    // parent is named after the class's base class. Freed with the block.
    TVorantClassMetadata *Metadata() const;
    TVorantPersistence Persistence() const { return Metadata()->Persistence(); }
    void SetPersistence(TVorantPersistence persistence) { Metadata()->SetPersistence(persistence); }
    // The table name of a stored class; empty for an embedded one.
    QString StorageName() const;
    void SetStorageName(const QString &name) { Metadata()->SetTableName(name); }
    bool IsStored() const { return Metadata()->IsStored(); }
    // The class the block belongs to; nil for a block of its own.
    TVorantCodeClass *HostClass() const;
    // A class always writes its block.
    bool IsEmpty() const override { return false; }

    int AttributeCount() const { return int(m_attributes.size()); }
    TVorantCodeAttribute *Attributes(int index) const { return m_attributes.at(index); }
    const QList<TVorantCodeAttribute *> &AttributeList() const { return m_attributes; }
    TVorantCodeAttribute *AddAttribute();
    void InsertAttribute(TVorantCodeAttribute *attribute);
    void RemoveAttribute(TVorantCodeAttribute *attribute);
    TVorantCodeAttribute *FindAttribute(const QString &name) const;
    bool FindNearestAttributes(TVorantCodeAttribute *instance, TVorantCodeAttribute *&prior,
                               TVorantCodeAttribute *&next) const;
    // Frees the block's attributes and adds a copy of each of the list's.
    void AssignAttributes(const QList<TVorantCodeAttribute *> &attributes);
    // Fills the list with standalone copies of the block's attributes; the caller frees them.
    void CloneAttributes(QList<TVorantCodeAttribute *> &attributes) const;
    // The class metadata's parent becomes the other block's class metadata.
    void AttachTo(TVorantCodeMetadataInfo *other);
    void Sort() override;
    // The class part of the written block: "stored;", "stored 'NAME';", "embedded;" or empty.
    QString BlockClassText() const;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    void CheckWritable() const;

    QList<TVorantCodeAttribute *> m_attributes;
    mutable TVorantClassMetadata *m_metadata = nullptr;
};

// Registers the block's classes and class operations.
void VorantCodeRegisterMetadataClasses();
