#pragma once

// The members of a class declaration: fields, methods, properties and bracketed attribute
// lines, the member lists that read and write them, their order, and the description of
// a class change that the unit modifier applies.

#include "VorantCodePrototype.h"

#include "VorantTypes.h"

#include <QList>
#include <QPair>
#include <QPointer>

#include <memory>

class TVorantCodeAttribute;
class TVorantCodeClass;
class TVorantCodeMembers;
class TVorantCodeModifier;
class TVorantCodeProc;
class TVorantCodeProcLink;

// A member of a class: its visibility and the class it belongs to.
class TVorantCodeMember : public TVorantCodeObject
{
    Q_OBJECT
    Q_PROPERTY(VorantCodeTypes::TVorantCodeVisibility Visibility READ Visibility WRITE SetVisibility)

public:
    explicit TVorantCodeMember(const TInstanceArg &owner = {});
    // Leaves the host class's member indexes.
    ~TVorantCodeMember() override;

    TVorantCodeVisibility Visibility() const { return m_visibility; }
    void SetVisibility(TVorantCodeVisibility visibility) { m_visibility = visibility; }
    // The member list the member stands in.
    TVorantCodeMembers *MemberList() const;
    // The class of that list; nil outside a class.
    TVorantCodeClass *HostClass() const;

protected:
    // Enters the host class's member indexes; every member class runs it when it is made,
    // so that the class sees the member's own kind.
    void EnterHostClass();

private:
    TVorantCodeVisibility m_visibility = viPrivate;
};

using TVorantCodeMemberClass = TClass;

// The members of one part of a class, in text order; they are its children.
class TVorantCodeMembers : public TVorantCodeObject
{
    Q_OBJECT

public:
    using TVorantCodeObject::TVorantCodeObject;

    int Count() const { return ObjectCount(); }
    TVorantCodeMember *Items(int index) const;
    // Fields, then methods, then properties, each by name.
    void Sort() override;

    // The member classes, in the order they are tried.
    static TVorantCodeObjectClasses MemberClasses();
    // A field, method, property or attribute line starts at the reader.
    static bool AtMember(TVorantCodeReader &reader);

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    // The members, a line end between two.
    void WriteContent(TVorantCodeWriter &writer) override;
};

// "Name: TypeName;". A declaration of several names keeps its first name and no type.
class TVorantCodeField : public TVorantCodeMember
{
    Q_OBJECT
    Q_PROPERTY(QString TypeName READ TypeName WRITE SetTypeName)

public:
    explicit TVorantCodeField(const TInstanceArg &owner = {});

    QString Name() const override;
    void SetName(const QString &name) override;
    QString TypeName() const;
    void SetTypeName(const QString &typeName);
    // The variable that holds name and type; a child, made on first use.
    TVorantCodeVar *Variable();
    const TVorantCodeVar *Variable() const;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    mutable QPointer<TVorantCodeVar> m_variable;
};

// A method declaration: a routine header, linked by name to the routine that implements it.
class TVorantCodeMethod : public TVorantCodeMember
{
    Q_OBJECT

public:
    explicit TVorantCodeMethod(const TInstanceArg &owner = {});
    ~TVorantCodeMethod() override;

    QString Name() const override;
    // Renames the header and links the routine of the new qualified name.
    void SetName(const QString &name) override;
    // The host class's name, ".", and the method's name; the bare name outside a class.
    QString QualifiedName() const;
    // The header; a child, made on first use.
    TVorantCodePrototype *Prototype();
    const TVorantCodePrototype *Prototype() const;
    // The implementation's routine of the qualified name, found on first use.
    TVorantCodeProc *Proc();
    void SetProc(TVorantCodeProc *proc);
    // The routine takes the qualified name.
    void UpdateProcName();
    // The header becomes a copy of the routine's header, keeping the method's name.
    void UpdatePrototype();
    // Deletes and frees the routine.
    void Delete() override;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    // The routine's header under the method's name when there is a routine, else its own.
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    mutable QPointer<TVorantCodePrototype> m_prototype;
    std::unique_ptr<TVorantCodeProcLink> m_procLink;
};

// A property declaration with its accessors.
class TVorantCodeProperty : public TVorantCodeMember
{
    Q_OBJECT
    Q_PROPERTY(QString TypeName READ TypeName WRITE SetTypeName)
    Q_PROPERTY(QString GetterName READ GetterName WRITE SetGetterName)
    Q_PROPERTY(QString SetterName READ SetterName WRITE SetSetterName)

public:
    explicit TVorantCodeProperty(const TInstanceArg &owner = {});
    ~TVorantCodeProperty() override;

    QString DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QString &value) { m_defaultValue = value; }
    QString GetterName() const;
    void SetGetterName(const QString &name);
    QString SetterName() const;
    void SetSetterName(const QString &name);
    // The accessor methods of the host class, found by name on first use; nil outside a
    // class. Linking one clears the stored name.
    TVorantCodeMethod *Getter();
    void SetGetter(TVorantCodeMethod *getter);
    TVorantCodeMethod *Setter();
    void SetSetter(TVorantCodeMethod *setter);
    bool IsArray() const { return m_isArray; }
    void SetIsArray(bool isArray) { m_isArray = isArray; }
    // The property is its class's default property.
    bool IsDefault() const { return m_isDefault; }
    void SetIsDefault(bool isDefault) { m_isDefault = isDefault; }
    QString Stored() const { return m_stored; }
    void SetStored(const QString &stored) { m_stored = stored; }
    QString TypeName() const;
    void SetTypeName(const QString &typeName);
    TVorantCodeObject *TypeValue();
    bool ReadOnly() const { return SetterName().isEmpty(); }
    // The host class's metadata attribute of the property's name; nil outside a class.
    TVorantCodeAttribute *FindAttribute() const;
    // The attribute's type; without one, the type the declared type name stands for, a
    // reference for a class of the project, else a string.
    TVorantAttributeType AttributeType() const;
    // Deletes and frees the getter and the setter.
    void Delete() override;

protected:
    void ReadContent(TVorantCodeReader &reader) override;
    void WriteContent(TVorantCodeWriter &writer) override;

private:
    QString m_defaultValue;
    QPointer<TVorantCodeMethod> m_getter;
    QString m_getterName;
    bool m_isArray = false;
    bool m_isDefault = false;
    QPointer<TVorantCodeMethod> m_setter;
    QString m_setterName;
    QString m_stored;
    std::unique_ptr<TVorantCodeTypeLink> m_typeLink;
};

// A bracketed attribute line before a member: read over, never written.
class TVorantCodeMemberRttiAttribute : public TVorantCodeMember
{
    Q_OBJECT

public:
    explicit TVorantCodeMemberRttiAttribute(const TInstanceArg &owner = {});

    bool IsEmpty() const override { return true; }

protected:
    void ReadContent(TVorantCodeReader &reader) override;
};

// The member order: fields before methods before properties (other members count as
// fields), each kind by name (any case).
int CompareMembers(TVorantCodeObject *a, TVorantCodeObject *b);

// One class change for the unit modifier: what happened, to which class, and which
// attributes are new or renamed.
class TVorantCodeClassChangeInfo
{
public:
    TVorantCodeChangeType ChangeType = ctEdit;
    TVorantCodeClass *ChangedClass = nullptr;
    // The class's former name.
    QString OldName;
    QList<TVorantCodeAttribute *> NewAttributes;
    // Each changed attribute with its former name.
    QList<QPair<QString, TVorantCodeAttribute *>> ChangedAttributes;
    TVorantCodeModifier *Modifier = nullptr;

    bool IsNewAttribute(const TVorantCodeAttribute *attribute) const;
    // OldName receives the attribute's former name, empty when it is not a changed one.
    bool IsChangedAttribute(const TVorantCodeAttribute *attribute, QString &oldName) const;
    // For an attribute of the class's former state: the changed class's attribute of that
    // name is a new one, or there is none and the name is no changed attribute's former name.
    bool IsDeletedAttribute(const TVorantCodeAttribute *attribute) const;
};

// Registers the member classes and class operations.
void VorantCodeRegisterMemberClasses();
