// VQL commands translated into SQL statements over the dictionary's classes, as a
// relational store does, for each SQL dialect. A command that reads must translate or be
// refused with an error; never anything else.

#include "DictionaryFuzz.h"
#include "FuzzTarget.h"

#include "VorantBrokers.h"
#include "VorantRelationalTranslator.h"

#include <memory>
#include <vector>

namespace {

class TFuzzBroker : public TVorantCustomRelationalBroker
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

class TFuzzConnector : public TVorantRelationalConnector
{
protected:
    TVorantBroker *CreateBroker() override { return new TFuzzBroker(this); }
    void InternalConnect() override {}
    void InternalDisconnect() override {}
};

class TFuzzQuery : public TVorantCustomRelationalQuery
{
public:
    using TVorantCustomRelationalQuery::TVorantCustomRelationalQuery;

protected:
    QString GetStatement() const override { return m_statement; }
    void SetStatementValue(const QString &value) override { m_statement = value; }

private:
    QString m_statement;
};

void Translate(const QByteArray &bytes)
{
    const QString command = QString::fromUtf8(bytes);
    for (const TVorantSQLEngine engine : {seGenericSQL, seMSSQL, seFirebird}) {
        TFuzzConnector connector;
        connector.SetSQLEngine(engine);
        TFuzzQuery query(&connector);
        try {
            query.SetCommand(command);
            query.Open();
            query.Statement();
        } catch (const Exception &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureDictionaryModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {Translate});
    return 0;
}
