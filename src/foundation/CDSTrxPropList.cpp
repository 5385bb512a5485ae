/*
 * Keeps a keyed table of class name, property name and kind, and answers which components a row
 * applies to. A caller walks the rows, turns each class name into a class with RegisteredClass and
 * tests a component with IsInstanceOf. The field pointers are set only while the table is open.
 */
#include "CDSTrxPropList.h"

#include "Classes.h"
#include "Fields.h"
#include "SysUtils.h"

TCDSTrxPropList::TCDSTrxPropList(TComponent *owner)
    : TTrxClientDataSet(owner)
{
    FieldDefs().Add(QStringLiteral("ComponentClassName"), ftString, 50, true);
    FieldDefs().Add(QStringLiteral("PropertyName"), ftString, 50, true);
    FieldDefs().Add(QStringLiteral("PropertyTrxKind"), ftInteger, 0, true);
}

TCDSTrxPropList::~TCDSTrxPropList() = default;

void TCDSTrxPropList::OpenCDS()
{
    TTrxClientDataSet::OpenCDS();
    if (IndexDefs().IndexOf(QStringLiteral("PK")) < 0)
        AddIndex(QStringLiteral("PK"), QStringLiteral("ComponentClassName;PropertyName"),
                 TIndexOptions(ixPrimary | ixUnique));
    SetIndexName(QStringLiteral("PK"));
    First();
}

bool TCDSTrxPropList::AddProperty(const QString &componentClassName, const QString &propertyName, int trxKind)
{
    if (!Active())
        OpenCDS();
    SetIndexName(QStringLiteral("PK"));
    // The key is the class and property pair, so a second call for the same pair returns false and
    // leaves the stored kind as it was.
    if (FindKey({componentClassName, propertyName}))
        return false;
    AppendRecord({componentClassName, propertyName, trxKind});
    return true;
}

TClass TCDSTrxPropList::RegisteredClass(const QString &componentClassName)
{
    const QString key = UpperCase(componentClassName);
    const auto found = m_registeredClassList.find(key);
    if (found != m_registeredClassList.end())
        return found->second;
    const TClass registered = FindClass(componentClassName);
    // A miss is not remembered, so a class registered later is still found by the next call.
    if (registered)
        m_registeredClassList.emplace(key, registered);
    return registered;
}

bool TCDSTrxPropList::IsInstanceOf(const QObject *component, TClass rowClass)
{
    // A row whose class is not registered arrives here with a nullptr class and matches nothing.
    if (!component || !rowClass)
        return false;
    return rowClass == &TComponent::staticMetaObject || component->metaObject()->inherits(rowClass);
}

void TCDSTrxPropList::DoAfterOpen()
{
    m_fieldComponentClassName = FieldByName(QStringLiteral("ComponentClassName"));
    m_fieldPropertyName = FieldByName(QStringLiteral("PropertyName"));
    m_fieldTrxKind = FieldByName(QStringLiteral("PropertyTrxKind"));
    TTrxClientDataSet::DoAfterOpen();
}

void TCDSTrxPropList::DoAfterClose()
{
    m_fieldComponentClassName = m_fieldPropertyName = m_fieldTrxKind = nullptr;
    TTrxClientDataSet::DoAfterClose();
}
