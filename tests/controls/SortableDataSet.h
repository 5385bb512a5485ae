#pragma once

// A client dataset that publishes an order-by clause, as the program's SQL selectors do;
// the clause is recorded only, the records keep their order.

#include "ClientDataSet.h"
#include "ZBFields.h"

class TOrderByDataSet : public TClientDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString OrderByClause READ OrderByClause WRITE SetOrderByClause)

public:
    using TClientDataSet::TClientDataSet;
    QString OrderByClause() const { return m_orderByClause; }
    void SetOrderByClause(const QString &value) { m_orderByClause = value; }

    // The library's field classes instead of the plain ones, for the cases that need them.
    bool LibraryFields = false;

protected:
    TFieldClass GetFieldClass(TFieldType fieldType) const override
    {
        return LibraryFields ? ZBFieldClasses(fieldType) : TClientDataSet::GetFieldClass(fieldType);
    }

private:
    QString m_orderByClause;
};
