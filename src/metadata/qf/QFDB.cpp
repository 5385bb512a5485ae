#include "QFDB.h"

#include "QFLogger.h"
#include "QFUtils.h"

#include <algorithm>

namespace {

QString SOpening() { return QStringLiteral("Opening DB connection."); }
QString SClosing() { return QStringLiteral("Closing DB connection."); }
QString SDuplicateAdapter() { return QStringLiteral("Duplicates not allowed"); }
QString SAdapterNotFound() { return QStringLiteral("Item not found"); }
QString SAdapterIndex() { return QStringLiteral("List index out of bounds (%1)"); }
QString SNoAdapter() { return QStringLiteral("An adapter must be given"); }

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
