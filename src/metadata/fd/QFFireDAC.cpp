/*
 * Runs the framework's connections, commands and queries on FireDAC objects. RegisterFDAdapter
 * puts the adapter in the shared registry; the adapter makes connections, and a connection makes
 * commands and queries bound to itself. Each command or query holds a TQFFDStatement, which keeps
 * the text and parameters until a run and then loads them into its own TFDQuery through
 * PreparedQuery, opening the connection if needed. The connection keys are taken from the
 * component's configuration at each real open.
 */
#include "QFFireDAC.h"

#include "FDConnection.h"
#include "FDDataSet.h"

#include "QFUtils.h"

#include "Exceptions.h"

namespace {

const QString AdapterId = QStringLiteral("FireDAC");
const QString ConnectionNode = QStringLiteral("Connection");
const QString DriverIdKey = QStringLiteral("DriverID");
const QString PasswordKey = QStringLiteral("Password");

QString SHiddenPassword() { return QStringLiteral("********"); }

// Runs the step; an error whose text would show the password shows a mask instead.
template <typename TStep>
auto WithoutPassword(const QString &password, TStep step) -> decltype(step())
{
    try {
        return step();
    } catch (Exception &error) {
        // An empty password is left out because contains() finds an empty string in every text,
        // and replace() would then scatter the mask between the characters.
        if (!password.isEmpty() && error.Message().contains(password)) {
            QString message = error.Message();
            message.replace(password, SHiddenPassword());
            error.SetMessage(message);
        }
        // A bare throw passes on the caught object with its own type and the changed message;
        // throwing error by name would cut it down to Exception.
        throw;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TQFFDEngineType

QString TQFFDEngineType::ExpandCommandText(const QString &commandText)
{
    QString text = commandText;
    // This has to run before the base expansion, which would turn the same macro into FROM DUAL
    // and leave nothing to replace here.
    text.replace(QStringLiteral("%DB.FROM_DUAL%"), QStringLiteral("FROM RDB$DATABASE"), Qt::CaseInsensitive);
    return TQFDBEngineType::ExpandCommandText(text);
}

// ---------------------------------------------------------------------------------------
// TQFFDConnection

TQFFDConnection::TQFFDConnection() : m_connection(std::make_unique<TFDConnection>())
{
}

TQFFDConnection::~TQFFDConnection()
{
    // The closing is done here because a base destructor could no longer reach this class's IsOpen
    // and DoClose, and m_connection is still alive.
    CloseIfOpen();
}

bool TQFFDConnection::IsOpen()
{
    return m_connection->Connected();
}

QString TQFFDConnection::Password()
{
    return Config()->GetString(ConnectionNode + QStringLiteral("/") + PasswordKey);
}

void TQFFDConnection::ApplyConnectionKeys()
{
    // Clearing first keeps keys of an earlier open from staying in the list when the connection is
    // opened again.
    m_connection->Params().Clear();
    TQFNode *keys = Config()->FindNode(ConnectionNode);
    if (!keys)
        return;
    for (int i = 0; i < keys->ChildCount(); ++i) {
        TQFNode *key = keys->GetChild(i);
        if (TCaseInsEqualityComparer::Equals(key->Name(), DriverIdKey))
            m_connection->SetDriverName(key->AsExpandedString());
        else
            m_connection->Params().Add(key->Name() + QStringLiteral("=") + key->AsExpandedString());
    }
}

void TQFFDConnection::DoOpen()
{
    if (m_connection->Connected())
        return;
    ApplyConnectionKeys();
    WithoutPassword(Password(), [this] { m_connection->Open(); });
}

void TQFFDConnection::DoClose()
{
    m_connection->Close();
}

std::unique_ptr<TQFDBEngineType> TQFFDConnection::CreateDBEngineType()
{
    auto engineType = std::make_unique<TQFFDEngineType>();
    engineType->AfterConstruction();
    return engineType;
}

void TQFFDConnection::DoStartTransaction()
{
    m_connection->StartTransaction();
}

void TQFFDConnection::DoCommitTransaction()
{
    m_connection->Commit();
}

void TQFFDConnection::DoRollbackTransaction()
{
    m_connection->Rollback();
}

bool TQFFDConnection::IsInTransaction()
{
    return m_connection->InTransaction();
}

void TQFFDConnection::ExecuteImmediate(const QString &statement)
{
    if (!IsOpen())
        Open();
    m_connection->ExecSQL(statement);
}

std::unique_ptr<TQFDBCommand> TQFFDConnection::CreateDBCommand()
{
    auto command = std::make_unique<TQFFDCommand>();
    command->AfterConstruction();
    command->SetConnection(this);
    return command;
}

std::unique_ptr<TQFDBQuery> TQFFDConnection::CreateDBQuery()
{
    auto query = std::make_unique<TQFFDQuery>();
    query->AfterConstruction();
    query->SetConnection(this);
    return query;
}

QObject *TQFFDConnection::GetConnection()
{
    return m_connection.get();
}

// ---------------------------------------------------------------------------------------
// TQFFDStatement

TQFFDStatement::TQFFDStatement() : Params(std::make_unique<TParams>()), m_query(std::make_unique<TFDQuery>())
{
}

TQFFDStatement::~TQFFDStatement() = default;

void TQFFDStatement::AssignParams(const TParams *value)
{
    Params->Clear();
    if (value)
        Params->Assign(*value);
}

TFDQuery *TQFFDStatement::PreparedQuery(TQFDBCommand *owner)
{
    auto *connection = dynamic_cast<TQFFDConnection *>(owner->Connection());
    Assert(connection != nullptr, QStringLiteral("The statement has no connection of the adapter"));
    if (!connection->IsOpen())
        connection->Open();
    // An open result is closed before the connection and text under it change, so rows fetched by
    // an earlier run end here.
    m_query->Close();
    m_query->SetConnection(connection->FDConnection());
    m_query->SQL().SetText(Text);
    TParams &target = m_query->Params();
    // The loop follows the parameters of the query, not those of the statement: a given value with
    // no match by name is ignored, and a parameter without a given value is cleared so that none
    // is left from an earlier run.
    for (int i = 0; i < target.Count(); ++i) {
        TParam *param = target.Items(i);
        if (const TParam *given = Params->FindParam(param->Name()))
            param->Assign(*given);
        else
            param->Clear();
    }
    return m_query.get();
}

// ---------------------------------------------------------------------------------------
// TQFFDCommand and TQFFDQuery

int TQFFDCommand::Execute()
{
    TFDQuery *query = m_statement.PreparedQuery(this);
    query->ExecSQL();
    return query->RowsAffected();
}

void TQFFDQuery::SetCommandText(const QString &value)
{
    // The comparison must come before the assignment; setting the same text again leaves an open
    // result open.
    if (value != m_statement.Text)
        Close();
    m_statement.Text = value;
}

int TQFFDQuery::Execute()
{
    TFDQuery *query = m_statement.PreparedQuery(this);
    query->ExecSQL();
    return query->RowsAffected();
}

void TQFFDQuery::SetMasterSource(TDataSource *value)
{
    Assert(value == nullptr, QStringLiteral("The queries of the FireDAC adapter have no master source"));
}

TDataSet *TQFFDQuery::DataSet() const
{
    // The query object exists from construction, so this pointer is not null even while the query
    // is closed.
    return m_statement.Query();
}

void TQFFDQuery::Open()
{
    m_statement.PreparedQuery(this)->Open();
}

void TQFFDQuery::Close()
{
    m_statement.Query()->Close();
}

bool TQFFDQuery::IsOpen() const
{
    return m_statement.Query()->Active();
}

// ---------------------------------------------------------------------------------------
// Adapter

std::unique_ptr<TQFDBConnection> TQFFDAdapter::DoCreateDBConnection()
{
    auto connection = std::make_unique<TQFFDConnection>();
    connection->AfterConstruction();
    return connection;
}

void RegisterFDAdapter()
{
    auto adapter = std::make_unique<TQFFDAdapter>();
    adapter->AfterConstruction();
    // A second call without QFDBFinalize in between raises, since the id is then already taken.
    SharedDBAdapterRegistry()->RegisterDBAdapter(AdapterId, std::move(adapter));
}
