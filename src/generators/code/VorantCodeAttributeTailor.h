#pragma once

// The members that stand for one attribute of a persistent class: the field holding the
// framework's attribute object, the value property with its private getter and setter,
// and for a list the count property and the list methods, each routine with its one-line
// body in the unit's implementation.

#include "VorantCodeTypes.h"

#include <QList>
#include <QPointer>
#include <QString>

class TVorantCodeAttribute;
class TVorantCodeClass;
class TVorantCodeField;
class TVorantCodeMethod;
class TVorantCodeProc;
class TVorantCodeProperty;

class TVorantCodeAttributeTailor
{
public:
    // All six list methods, not read-only, not an array.
    explicit TVorantCodeAttributeTailor(TVorantCodeAttribute *attribute);
    // Frees the list methods made without a class, which nothing else owns.
    virtual ~TVorantCodeAttributeTailor();
    TVorantCodeAttributeTailor(const TVorantCodeAttributeTailor &) = delete;
    TVorantCodeAttributeTailor &operator=(const TVorantCodeAttributeTailor &) = delete;

    // Replaces the members of the previous application, or the members of the derived
    // names found in the class, by new ones.
    void Apply();
    // The list method of that type, made in the host class.
    TVorantCodeMethod *CreateMethod(TVorantCodeContainerMethodType methodType);
    TVorantCodeMethod *GetMethodByType(TVorantCodeContainerMethodType methodType) const;
    void SetMethodByType(TVorantCodeContainerMethodType methodType, TVorantCodeMethod *method);
    TVorantCodeMethod *MethodByType(TVorantCodeContainerMethodType methodType) const
    {
        return GetMethodByType(methodType);
    }
    // The list methods made by the last application.
    int MethodCount() const { return int(m_methodList.size()); }
    TVorantCodeMethod *Methods(int index) const { return m_methodList.at(index).data(); }

    TVorantCodeAttribute *Attribute() const { return m_attribute; }
    TVorantCodeField *Field() const { return m_field.data(); }
    TVorantCodeProperty *ValueProp() const { return m_valueProp.data(); }
    TVorantCodeProperty *CountProp() const { return m_countProp.data(); }
    // The attribute's class; nil for a standalone attribute.
    TVorantCodeClass *HostClass() const;
    QString FieldName() const;
    // The field's value: its item at Index for a list, else its Value.
    QString FieldValueName() const;
    QString SingularName() const;
    QString CountGetterCode() const;
    QString ValueGetterCode() const;
    QString ValueSetterCode() const;

    bool IsArray() const { return m_isArray; }
    void SetIsArray(bool isArray);
    TVorantCodeContainerMethodTypes MethodTypes() const { return m_methodTypes; }
    void SetMethodTypes(TVorantCodeContainerMethodTypes methodTypes);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    // Runs when the settings, or the attribute's name or visibility, change.
    virtual void TailorChanged() {}

private:
    TVorantCodeField *EnsureField();
    TVorantCodeProperty *EnsureValueProperty();
    TVorantCodeProperty *EnsureCountProperty();
    void BuildContainerMethods();
    // Each member of the previous application deleted with its routines and freed.
    void DiscardMembers();
    // A method of the host class with its routine in the unit's implementation, or a
    // standalone pair without a class; freed both when naming or linking fails.
    TVorantCodeMethod *MakeMethod(const QString &name, TVorantCodeVisibility visibility);
    // The routine's body set, and the method's header taken from the routine's.
    static void FinishMethod(TVorantCodeMethod *method, const QString &body);

    QPointer<TVorantCodeMethod> m_addMethod;
    TVorantCodeAttribute *m_attribute;
    QPointer<TVorantCodeMethod> m_clearMethod;
    QPointer<TVorantCodeProperty> m_countProp;
    QPointer<TVorantCodeMethod> m_deleteMethod;
    QPointer<TVorantCodeField> m_field;
    QPointer<TVorantCodeMethod> m_indexOfMethod;
    QPointer<TVorantCodeMethod> m_insertMethod;
    bool m_isArray = false;
    // Routines made without a unit to hold them; freed with the tailor when still loose.
    QList<QPointer<TVorantCodeProc>> m_looseProcs;
    QList<QPointer<TVorantCodeMethod>> m_methodList;
    TVorantCodeContainerMethodTypes m_methodTypes = TVorantCodeContainerMethodTypes(0x3f);
    bool m_readOnly = false;
    QPointer<TVorantCodeMethod> m_removeMethod;
    QPointer<TVorantCodeProperty> m_valueProp;
};

// The method word of a list method: "Add", "Clear", "Delete", "IndexOf", "Insert", "Remove".
QString VorantCodeContainerMethodPrefix(TVorantCodeContainerMethodType methodType);
// The singular of a plural attribute name: Categories gives Category, Boxes Box, Items Item.
QString VorantCodeSingularName(const QString &name);
