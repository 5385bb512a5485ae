#pragma once

// The property list "TrxDefine.xml" of the translation repository: which properties of which
// component classes hold translatable texts, and how each is translated (the kind is read
// by the property access layer; 0 is a plain text property).

#include "ClassRegistry.h"
#include "TrxClientDataSet.h"

#include <map>

class TField;

class TCDSTrxPropList : public TTrxClientDataSet
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCDSTrxPropList(TComponent *owner = nullptr);
    ~TCDSTrxPropList() override;

    // Opens or creates the file with its key index "PK" selected.
    void OpenCDS() override;

    TField *FieldComponentClassName() const { return m_fieldComponentClassName; }
    TField *FieldPropertyName() const { return m_fieldPropertyName; }
    TField *FieldTrxKind() const { return m_fieldTrxKind; }

    // Appends the row unless the class already has the property.
    bool AddProperty(const QString &componentClassName, const QString &propertyName, int trxKind);

    // The class a row names: one looked up before (by upper-cased name), else the class
    // registry's, remembered once found; nullptr while no class of that name is registered.
    TClass RegisteredClass(const QString &componentClassName);
    // A component counts for a row of that class when it is an instance of the class or of a
    // descendant. TComponent stands for every QObject: a Qt window's components derive from
    // Qt classes, not from TComponent.
    static bool IsInstanceOf(const QObject *component, TClass rowClass);

protected:
    void DoAfterOpen() override;
    void DoAfterClose() override;

private:
    TField *m_fieldComponentClassName = nullptr;
    TField *m_fieldPropertyName = nullptr;
    TField *m_fieldTrxKind = nullptr;
    std::map<QString, TClass> m_registeredClassList;
};
