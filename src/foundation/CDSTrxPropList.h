#pragma once

// The property list "TrxDefine.xml" of the translation repository: which properties of which
// component classes hold translatable texts, and how each is translated (the kind is read
// by the property access layer; 0 is a plain text property).

#include "TrxClientDataSet.h"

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

protected:
    void DoAfterOpen() override;
    void DoAfterClose() override;

private:
    TField *m_fieldComponentClassName = nullptr;
    TField *m_fieldPropertyName = nullptr;
    TField *m_fieldTrxKind = nullptr;
};
