#pragma once

// Class declarations of a unit, "Name = class(Base) {VOMETADATA ...} ... end;", with their
// visibility divisions, member indexes, base and sub-classes and metadata block; and the
// other declarations opened by "class", "interface" or "dispinterface", which are told
// apart from classes and passed over.

#include "VorantCodeMembers.h"
#include "VorantCodeMetadata.h"

#include <QList>
#include <QPointer>

#include <memory>

class TVorantCodeBaseClassLink;

// The members of one visibility keyword, or of none before the first keyword.
class TVorantCodeDivision : public TVorantCodeMembers
{
    Q_OBJECT
    Q_PROPERTY(VorantCodeTypes::TVorantCodeVisibility Visibility READ Visibility WRITE SetVisibility)

public:
    explicit TVorantCodeDivision(const TInstanceArg &owner = {});

    TVorantCodeVisibility Visibility() const { return m_visibility; }
    void SetVisibility(TVorantCodeVisibility visibility) { m_visibility = visibility; }
    // A division without members writes nothing.
    bool IsEmpty() const override { return Count() == 0; }
    // The visibility keyword; empty before the first keyword.
    QString Name() const override;
    TVorantCodeClass *HostClass() const;

    // A new member of the division's visibility.
    TVorantCodeField *AddField();
    TVorantCodeMethod *AddMethod();
    TVorantCodeProperty *AddProperty();

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    TVorantCodeVisibility m_visibility = viDefault;
};

// A link to a class of the owner's unit.
class TVorantCodeClassLink : public TVorantCodeTypeLink
{
public:
    using TVorantCodeTypeLink::TVorantCodeTypeLink;

protected:
    TVorantCodeObject *FindLinkTarget(const QString &name) const override;
};

// A class declaration.
class TVorantCodeClass : public TVorantCodeType
{
    Q_OBJECT
    Q_PROPERTY(QString BaseClassName READ BaseClassName WRITE SetBaseClassName)
    Q_PROPERTY(VorantTypes::TVorantPersistence Persistence READ Persistence WRITE SetPersistence)
    Q_PROPERTY(QString StorageName READ StorageName WRITE SetStorageName)
    Q_PROPERTY(QString PascalUnitName READ PascalUnitName WRITE SetPascalUnitName)

public:
    explicit TVorantCodeClass(const TInstanceArg &owner = {});
    // Sub-classes take this class's base; the class leaves its base, unit and project.
    ~TVorantCodeClass() override;

    // Renames the metadata block and the routines of the methods too.
    void SetName(const QString &name) override;

    QString BaseClassName() const;
    void SetBaseClassName(const QString &name);
    // The base class, looked up by name in the unit on first use; nil when unresolved.
    TVorantCodeClass *BaseClass();
    // The base class resolved so far, without a look-up.
    TVorantCodeClass *ResolvedBaseClass() const;
    // A class that derives from this one is refused.
    void SetBaseClass(TVorantCodeClass *baseClass);
    TVorantPersistence Persistence() const { return m_metadataInfo->Persistence(); }
    void SetPersistence(TVorantPersistence persistence) { m_metadataInfo->SetPersistence(persistence); }
    QString StorageName() const { return m_metadataInfo->StorageName(); }
    void SetStorageName(const QString &name) { m_metadataInfo->SetStorageName(name); }
    // The unit name of the class's module; writing moves the class into the interface of
    // the project's module of that name.
    QString PascalUnitName() const;
    void SetPascalUnitName(const QString &name);

    TVorantCodeMetadataInfo *MetadataInfo() const { return m_metadataInfo; }
    TVorantClassMetadata *Metadata() const { return m_metadataInfo->Metadata(); }
    bool IsStored() const { return m_metadataInfo->IsStored(); }
    // "{ Name }".
    QString ImplementationComment() const;
    // The routines of the methods, each between line ends.
    QString ImplementationString();

    int AttributeCount() const { return m_metadataInfo->AttributeCount(); }
    TVorantCodeAttribute *Attributes(int index) const { return m_metadataInfo->Attributes(index); }
    TVorantCodeAttribute *AddAttribute() { return m_metadataInfo->AddAttribute(); }
    void AssignAttributes(const QList<TVorantCodeAttribute *> &attributes) { m_metadataInfo->AssignAttributes(attributes); }
    void CloneAttributes(QList<TVorantCodeAttribute *> &attributes) const { m_metadataInfo->CloneAttributes(attributes); }
    TVorantCodeAttribute *FindAttribute(const QString &name) const { return m_metadataInfo->FindAttribute(name); }

    int DivisionCount() const;
    TVorantCodeDivision *Divisions(int index) const;
    QList<TVorantCodeDivision *> DivisionList() const;
    int MemberCount() const { return int(m_members.size()); }
    TVorantCodeMember *Members(int index) const { return m_members.at(index); }
    int FieldCount() const { return int(m_fields.size()); }
    TVorantCodeField *Fields(int index) const { return m_fields.at(index); }
    int MethodCount() const { return int(m_methods.size()); }
    TVorantCodeMethod *Methods(int index) const { return m_methods.at(index); }
    int PropertyCount() const { return int(m_properties.size()); }
    TVorantCodeProperty *Properties(int index) const { return m_properties.at(index); }
    int SubClassCount() const { return int(m_subClasses.size()); }
    TVorantCodeClass *SubClasses(int index) const { return m_subClasses.at(index); }
    TVorantCodeClass *GetSubClass(int index) const { return SubClasses(index); }
    void SetSubClass(int index, TVorantCodeClass *subClass);
    void RemoveSubClass(TVorantCodeClass *subClass);

    // In the first division of the visibility, made at the end when there is none.
    TVorantCodeMember *AddMember(TVorantCodeMemberClass memberClass, TVorantCodeVisibility visibility);
    TVorantCodeField *AddField(TVorantCodeVisibility visibility);
    TVorantCodeMethod *AddMethod(TVorantCodeVisibility visibility);
    TVorantCodeProperty *AddProperty(TVorantCodeVisibility visibility);
    TVorantCodeDivision *FindDivision(TVorantCodeVisibility visibility) const;
    TVorantCodeField *FindField(const QString &name) const;
    TVorantCodeMethod *FindMethod(const QString &name) const;
    TVorantCodeProperty *FindProperty(const QString &name) const;
    // The first member of exactly that class and name.
    TVorantCodeMember *FindMember(TVorantCodeMemberClass memberClass, const QString &name) const;

    // Neighbours in the order the class writes its parts, for placing new text.
    bool FindNearestDivisions(TVorantCodeDivision *division, TVorantCodeObject *&prior, TVorantCodeObject *&next) const;
    bool FindNearestFields(TVorantCodeField *field, TVorantCodeObject *&prior, TVorantCodeObject *&next) const;
    bool FindNearestMethods(TVorantCodeMethod *method, TVorantCodeObject *&prior, TVorantCodeObject *&next) const;
    bool FindNearestProperties(TVorantCodeProperty *property, TVorantCodeObject *&prior,
                               TVorantCodeObject *&next) const;
    // Among the list (all members without one) the members of one of the visibilities.
    bool FindNearestMembers(const QList<TVorantCodeMember *> *list, TVorantCodeMember *instance,
                            const QList<TVorantCodeVisibility> &visibilities, TVorantCodeObject *&prior,
                            TVorantCodeObject *&next) const;

    // Applies the class to a unit's text: adds it, changes the class the change describes
    // into it, or deletes it, then sees to the uses clauses the persistent classes need.
    // Without a modifier in the change, the work is done on a copy that replaces source
    // only when every step succeeded; the change's own modifier edits its text in place.
    void ApplyToSource(QString &source, const TVorantCodeClassChangeInfo &changeInfo);

    // The class's or its base class's name (any case), or an ancestor's.
    bool DerivesFrom(const QString &className) const;
    // The class itself or an ancestor resolved so far.
    bool DerivesFrom(const TVorantCodeClass *aClass) const;

    // Kept by the members of the class's divisions as they come and go.
    void InsertMember(TVorantCodeMember *member);
    void RemoveMember(TVorantCodeMember *member);
    // Run by the base-class link when its target changes.
    void AttachToBase(TVorantCodeClass *baseClass);
    void DetachFromBase(TVorantCodeClass *baseClass);

    // The children's fixup, then the base class from the unit.
    void Fixup() override;
    // The children organise themselves, then Sort.
    void Organize() override;
    // Divisions by visibility, members by kind and name, the member indexes by name.
    void Sort() override;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    // The module and the project find classes by name through indexes.
    void InvalidateClassIndexes();

    std::unique_ptr<TVorantCodeBaseClassLink> m_baseClassLink;
    QList<TVorantCodeField *> m_fields;
    QList<TVorantCodeMember *> m_members;
    TVorantCodeMetadataInfo *m_metadataInfo = nullptr;
    QList<TVorantCodeMethod *> m_methods;
    QList<TVorantCodeProperty *> m_properties;
    QList<TVorantCodeClass *> m_subClasses;
};

// The base-class link of a class: attaching and detaching run the class's operations, and
// the class itself or a class that derives from it is refused.
class TVorantCodeBaseClassLink : public TVorantCodeClassLink
{
public:
    explicit TVorantCodeBaseClassLink(TVorantCodeClass *owner) : TVorantCodeClassLink(owner) {}

protected:
    void SetLinkInstance(TVorantCodeObject *instance) override;
    void LinkAttached() override;
    void LinkDetached() override;

private:
    TVorantCodeClass *OwnerClass() const;
};

// "Name = class;".
class TVorantCodeClassForward : public TVorantCodeType
{
    Q_OBJECT

public:
    using TVorantCodeType::TVorantCodeType;

    bool IsLinkable() const override { return false; }

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;
};

// "Name = class of Other;": only the name is kept.
class TVorantCodeClassRef : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeClassRef(const TInstanceArg &owner = {});

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// "Name = interface ... end;": only the name is kept.
class TVorantCodeInterface : public TVorantCodeType
{
    Q_OBJECT

public:
    explicit TVorantCodeInterface(const TInstanceArg &owner = {});

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// "Name = dispinterface ... end;".
class TVorantCodeDispInterface : public TVorantCodeInterface
{
    Q_OBJECT

public:
    using TVorantCodeInterface::TVorantCodeInterface;
};

// Registers the class declarations' classes and class operations.
void VorantCodeRegisterClassClasses();
