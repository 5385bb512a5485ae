// ZBFireDAC: the connection of the database data modules (connecting, its definition's
// parameters, transactions), the transaction wrapper and the query classes.

#include "ZBFireDAC.h"

#include "FDConnectionDefs.h"
#include "FDConsts.h"
#include "Fields.h"
#include "Format.h"
#include "Params.h"
#include "ZBCommonMessages.h"

namespace {

// Searched for in an upper-cased copy of the statement, so this text must itself stay in upper
// case.
const QString OrderBy = QStringLiteral("ORDER BY ");

} // namespace

// --- TZBFDTransaction

TZBFDTransaction::TZBFDTransaction(TFDConnection *AFDConnection) : FFDConnection(AFDConnection)
{
    // The pointer is kept but not owned: the connection must be non-null and outlive this object.
    Q_ASSERT(AFDConnection);
}

void TZBFDTransaction::Start()
{
    if (!FFDConnection->TFDConnection::InTransaction())
        FFDConnection->TFDConnection::StartTransaction();
}

void TZBFDTransaction::Commit()
{
    if (FFDConnection->TFDConnection::InTransaction())
        FFDConnection->TFDConnection::Commit();
}

void TZBFDTransaction::Rollback()
{
    if (FFDConnection->TFDConnection::InTransaction())
        FFDConnection->TFDConnection::Rollback();
}

bool TZBFDTransaction::IsActive() const
{
    // Naming the base class matters: TZBFDConnection::InTransaction itself asks IsActive, so this
    // has to read the state beneath it.
    return FFDConnection->TFDConnection::InTransaction();
}

// --- TZBFDConnection

TZBFDConnection::TZBFDConnection(TComponent *owner) : TFDConnection(owner)
{
    // Statements run as the generators word them: directly, with no macro in them.
    ResourceOptions().DirectExecute = true;
    ResourceOptions().MacroCreate = false;
    ResourceOptions().MacroExpand = false;
}

TZBFDConnection::~TZBFDConnection() = default;

TStringList TZBFDConnection::ConnectionParams() const
{
    TStringList params;
    // Looked up in the manager by definition name, so parameters set on this connection alone do
    // not come from here.
    FDManager().GetConnectionDefParams(ConnectionDefName(), params);
    return params;
}

bool TZBFDConnection::InTransaction() const
{
    return FTransaction && FTransaction->IsActive();
}

void TZBFDConnection::StartTransaction()
{
    CheckConnected();
    TFDConnection::StartTransaction();
}

void TZBFDConnection::Commit()
{
    CheckConnected();
    TFDConnection::Commit();
}

void TZBFDConnection::Rollback()
{
    CheckConnected();
    TFDConnection::Rollback();
}

void TZBFDConnection::DoConnect()
{
    // A server whose certificate is to be trusted says so in its definition's "ODBCAdvanced":
    // nothing switches the check off for every SQL Server connection.
    try {
        TFDConnection::DoConnect();
    } catch (const EAbort &) {
        // Caught ahead of Exception, its base class, so that a silent cancel keeps its type
        // instead of becoming a connection error.
        throw;
    } catch (const Exception &error) {
        throw EDatabaseError(Format(ZBCommonMessages::ERRORE_CONNESSIONE(), {error.Message()}));
    }
}

void TZBFDConnection::DoDisconnect()
{
    TFDConnection::DoDisconnect();
    FTransaction.reset();
    // The next connection may open a database with another page size, so the limit must be read
    // again.
    FIndexKeyLimit = 0;
}

int TZBFDConnection::IndexKeyLimit()
{
    if (!IsFirebird())
        return 0;
    // Zero means not read yet; later calls skip the query until DoDisconnect clears the value.
    if (FIndexKeyLimit == 0) {
        // A quarter of the page, less the engine's own bytes of each key.
        const int pageSize = ExecSQLScalar(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt();
        // A page of 8192 bytes gives 8192 / 4 - 8 = 2040.
        FIndexKeyLimit = pageSize / 4 - 8;
    }
    return FIndexKeyLimit;
}

// --- TZBFDQuery

QString TZBFDQuery::SQLStatement() const
{
    QString text;
    for (int i = 0; i < SQL().Count(); ++i)
        text += SQL().Get(i) + QStringLiteral("\r\n");
    return text;
}

void TZBFDQuery::SetSQLStatement(const QString &Value)
{
    SQL().SetText(Value);
}

QString TZBFDQuery::OrderByClause() const
{
    const QString statement = SQLStatement();
    const qsizetype position = statement.toUpper().indexOf(OrderBy);
    // The result keeps the line break SQLStatement puts after the last line: "SELECT * FROM T
    // ORDER BY A" gives "A" followed by "\r\n".
    return position < 0 ? QString() : statement.mid(position + OrderBy.size());
}

void TZBFDQuery::SetOrderByClause(const QString &Value)
{
    QString statement = SQLStatement();
    const qsizetype position = statement.toUpper().indexOf(OrderBy);
    // Whatever follows the clause's start is dropped, not just the old column list. With no clause
    // and an empty value the text stays as it was.
    if (position >= 0)
        statement = Value.isEmpty() ? statement.left(position) : statement.left(position + OrderBy.size()) + Value;
    else if (!Value.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + Value;
    // Noted before Close, which would lose it; the query is closed before its text changes.
    const bool wasActive = Active();
    Close();
    SetSQLStatement(statement);
    if (wasActive)
        Open();
}

void TZBFDQuery::SetActive(bool value)
{
    // Values are filled only on the step from closed to open, before the base class runs the
    // statement; setting an open query active again does not call the handler.
    if (value && !Active() && Params().Count() > 0 && OnGetParamValues)
        OnGetParamValues(this);
    TFDQuery::SetActive(value);
}

// --- TZBFDSimpleDataSet

TZBFDSimpleDataSet::TZBFDSimpleDataSet(TComponent *owner) : TFDQuery(owner)
{
    // Skipping the failed row lets the remaining ones be applied, while its message waits in
    // FErrorList for ApplyUpdates to raise.
    OnUpdateError = [this](TDataSet *, const EDatabaseError &error, TUpdateStatus, TFDErrorAction &action) {
        FErrorList.Add(error.Message());
        action = eaSkip;
    };
}

int TZBFDSimpleDataSet::ApplyUpdates(int maxErrors)
{
    // Messages of an earlier call would otherwise make this one fail.
    FErrorList.Clear();
    const int errors = TFDQuery::ApplyUpdates(maxErrors);
    // Either sign is enough, so a skipped row missing from the count is still reported through its
    // message. A normal return never carries a positive count.
    if (errors > 0 || FErrorList.Count() > 0)
        throw EDatabaseError(Format(ZBCommonMessages::ERR_UPDATE(), {FErrorList.ToStringList().join(QStringLiteral("\r\n"))}));
    return errors;
}

void AssignParamsFromFields(const TFields &Fields, TParams &Params)
{
    for (const TField *field : Fields) {
        TParam *param = Params.FindParam(field->FieldName());
        if (!param)
            continue;
        // Auto-increment describes how a column is filled; the parameter only carries its number,
        // hence a plain integer. The type is set before the value so that a null is typed too.
        param->SetDataType(field->DataType() == ftAutoInc ? ftInteger : field->DataType());
        param->SetValue(field->IsNull() ? QVariant() : field->AsVariant());
    }
}
