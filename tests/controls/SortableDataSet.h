#pragma once

// A client dataset that publishes an order-by clause, as the program's SQL selectors do;
// the clause is recorded only, the records keep their order.

#include "ClientDataSet.h"

class TOrderByDataSet : public TClientDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString OrderByClause READ OrderByClause WRITE SetOrderByClause)

public:
    using TClientDataSet::TClientDataSet;
    QString OrderByClause() const { return m_orderByClause; }
    void SetOrderByClause(const QString &value) { m_orderByClause = value; }

private:
    QString m_orderByClause;
};
