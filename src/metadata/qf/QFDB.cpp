#include "QFDB.h"

#include "QFLogger.h"
#include "QFUtils.h"

#include "DateText.h"

#include <algorithm>

namespace {

QString SOpening() { return QStringLiteral("Opening DB connection."); }
QString SClosing() { return QStringLiteral("Closing DB connection."); }
QString SDuplicateAdapter() { return QStringLiteral("Duplicates not allowed"); }
QString SAdapterNotFound() { return QStringLiteral("Item not found"); }
QString SAdapterIndex() { return QStringLiteral("List index out of bounds (%1)"); }
QString SNoAdapter() { return QStringLiteral("An adapter must be given"); }
QString SNoOrderBy() { return QStringLiteral("Cannot add limit clause without order by clause."); }
QString SInnerRollback() { return QStringLiteral("Transaction rolled back by an inner rollback."); }

struct TCommandMacro
{
    const char16_t *Macro;
    const char16_t *Text;
};

constexpr TCommandMacro CommandMacros[] = {
    {u"%DB.CURRENT_DATE%", u"current_date"},
    {u"%DB.FROM_DUAL%", u"FROM DUAL"},
    {u"%DB.CONCAT%", u"||"},
};

constexpr int ConnectionLogLevel = 4;

std::unique_ptr<TQFDBAdapterRegistry> &RegistrySlot()
{
    static std::unique_ptr<TQFDBAdapterRegistry> registry;
    return registry;
}

void LogConnection(const QString &text)
{
    if (TQFLogger *logger = SharedLogger())
        logger->Log(text, ConnectionLogLevel);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TQFDBEngineType

QString TQFDBEngineType::AddLimitClause(const QString &selectClause, const QString &fromClause,
                                        const QString &whereClause, const QString &orderByClause, int from,
                                        int forCount)
{
    const QString text = selectClause + QLatin1Char(' ') + fromClause + QLatin1Char(' ') + whereClause;
    if (from == 0 && forCount == 0)
        return text + QLatin1Char(' ') + orderByClause;
    if (orderByClause.isEmpty())
        throw EQFError(SNoOrderBy());
    return text + QLatin1Char(' ') + orderByClause + QStringLiteral(" rows %1 to %2").arg(from + 1).arg(from + forCount);
}

QString TQFDBEngineType::ExpandCommandText(const QString &commandText)
{
    QString text = commandText;
    for (const TCommandMacro &macro : CommandMacros)
        text.replace(QString::fromUtf16(macro.Macro), QString::fromUtf16(macro.Text), Qt::CaseInsensitive);
    return text;
}

void TQFDBEngineType::BeforeExecute(QString &, TParams *) {}

QString TQFDBEngineType::FormatDateTime(TDateTime value)
{
    if (TimeOf(value) == 0)
        return ::FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd"), value);
    return ::FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd hh':'mm':'ss'.'zzz"), value);
}

// ---------------------------------------------------------------------------------------
// TQFDBConnection

TQFDBConnection::~TQFDBConnection() = default;

void TQFDBConnection::AfterConstruction()
{
    TQFComponent::AfterConstruction();
    m_standardFormatSettings = GetDefaultFormatSettings();
    m_standardFormatSettings.DecimalSeparator = QLatin1Char('.');
    m_standardFormatSettings.DateSeparator = QLatin1Char('-');
    m_standardFormatSettings.TimeSeparator = QLatin1Char(':');
}

void TQFDBConnection::Open()
{
    if (!IsOpen())
        LogConnection(SOpening());
    DoOpen();
}

void TQFDBConnection::Close()
{
    LogConnection(SClosing());
    DoClose();
    m_dbEngineType.reset();
}

TQFDBEngineType *TQFDBConnection::DBEngineType()
{
    if (!IsOpen())
        Open();
    if (!m_dbEngineType)
        m_dbEngineType = CreateDBEngineType();
    return m_dbEngineType.get();
}

std::unique_ptr<TQFDBEngineType> TQFDBConnection::CreateDBEngineType()
{
    auto engineType = std::make_unique<TQFDBEngineType>();
    engineType->AfterConstruction();
    return engineType;
}

void TQFDBConnection::StartTransaction()
{
    if (!IsOpen())
        Open();
    if (IsInTransaction()) {
        ++m_transactionCount;
        return;
    }
    DoStartTransaction();
    m_transactionCount = 1;
    m_rollbackOnly = false;
}

void TQFDBConnection::CommitTransaction()
{
    if (m_transactionCount != 1) {
        --m_transactionCount;
        return;
    }
    m_transactionCount = 0;
    if (m_rollbackOnly) {
        m_rollbackOnly = false;
        if (IsInTransaction())
            DoRollbackTransaction();
        throw EQFError(TranslateText(SInnerRollback()));
    }
    if (IsInTransaction())
        DoCommitTransaction();
}

void TQFDBConnection::RollbackTransaction()
{
    if (m_transactionCount != 1) {
        --m_transactionCount;
        m_rollbackOnly = true;
        return;
    }
    m_transactionCount = 0;
    m_rollbackOnly = false;
    if (IsInTransaction())
        DoRollbackTransaction();
}

bool TQFDBConnection::IsInTransaction()
{
    RaiseAbstractError();
}

void TQFDBConnection::DoStartTransaction()
{
    RaiseAbstractError();
}

void TQFDBConnection::DoCommitTransaction()
{
    RaiseAbstractError();
}

void TQFDBConnection::DoRollbackTransaction()
{
    RaiseAbstractError();
}

void TQFDBConnection::CloseIfOpen()
{
    if (IsOpen())
        Close();
}

// ---------------------------------------------------------------------------------------
// TQFDBAdapter

std::unique_ptr<TQFDBConnection> TQFDBAdapter::CreateDBConnection()
{
    return DoCreateDBConnection();
}

// ---------------------------------------------------------------------------------------
// TQFDBAdapterRegistry

TQFDBAdapterRegistry::TQFDBAdapterRegistry() = default;
TQFDBAdapterRegistry::~TQFDBAdapterRegistry() = default;

void TQFDBAdapterRegistry::RegisterDBAdapter(const QString &id, std::unique_ptr<TQFDBAdapter> adapter)
{
    Assert(adapter != nullptr, SNoAdapter());
    if (m_adapters.count(id) != 0)
        throw EListError(SDuplicateAdapter());
    TQFDBAdapter *registered = adapter.get();
    m_adapters.emplace(id, std::move(adapter));
    m_order.append(id);
    if (!m_defaultAdapter)
        m_defaultAdapter = registered;
}

void TQFDBAdapterRegistry::UnregisterDBAdapter(const QString &id)
{
    const auto found = m_adapters.find(id);
    if (found == m_adapters.end())
        return;
    if (found->second.get() == m_defaultAdapter)
        m_defaultAdapter = nullptr;
    m_adapters.erase(found);
    m_order.removeAll(id);
}

TQFDBAdapter *TQFDBAdapterRegistry::GetDBAdapter(const QString &id) const
{
    if (id.isEmpty() && m_defaultAdapter)
        return m_defaultAdapter;
    const auto found = m_adapters.find(id);
    if (found == m_adapters.end())
        throw EListError(SAdapterNotFound());
    return found->second.get();
}

TQFDBAdapter *TQFDBAdapterRegistry::GetDBAdapterByIndex(int index) const
{
    if (index < 0 || index >= m_order.size())
        throw EListError(SAdapterIndex().arg(index));
    return m_adapters.at(m_order.at(index)).get();
}

TQFDBAdapterRegistry *SharedDBAdapterRegistry()
{
    std::unique_ptr<TQFDBAdapterRegistry> &registry = RegistrySlot();
    if (!registry)
        registry = std::make_unique<TQFDBAdapterRegistry>();
    return registry.get();
}

void QFDBFinalize()
{
    RegistrySlot().reset();
}
