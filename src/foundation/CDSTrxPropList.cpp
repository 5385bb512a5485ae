#include "CDSTrxPropList.h"

#include "Fields.h"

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
    if (FindKey({componentClassName, propertyName}))
        return false;
    AppendRecord({componentClassName, propertyName, trxKind});
    return true;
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
