#pragma once

// A relational connector that connects to nothing, and a query that keeps the statement it
// is given: enough to translate VQL commands into SQL statements without a database, for
// the query translation benchmark and the VQL-to-SQL fuzz target.

#include "VorantBrokers.h"

#include <memory>
#include <vector>

class TOfflineRelationalBroker : public TVorantCustomRelationalBroker
{
public:
    using TVorantCustomRelationalBroker::TVorantCustomRelationalBroker;

    TVorantCustomResolver *EnsureResolver(TVorantAttributeMap *) override
    {
        m_resolvers.push_back(std::make_unique<TVorantCustomResolver>(this));
        return m_resolvers.back().get();
    }

private:
    std::vector<std::unique_ptr<TVorantCustomResolver>> m_resolvers;
};

class TOfflineRelationalConnector : public TVorantRelationalConnector
{
protected:
    TVorantBroker *CreateBroker() override { return new TOfflineRelationalBroker(this); }
    void InternalConnect() override {}
    void InternalDisconnect() override {}
};

class TStatementKeepingQuery : public TVorantCustomRelationalQuery
{
public:
    using TVorantCustomRelationalQuery::TVorantCustomRelationalQuery;

protected:
    QString GetStatement() const override { return m_statement; }
    void SetStatementValue(const QString &value) override { m_statement = value; }

private:
    QString m_statement;
};
