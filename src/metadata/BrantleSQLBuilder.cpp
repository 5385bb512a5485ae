/*
 * Assembles SQL text from the metadata of models and view tables, and writes it with its
 * parameters into the command the caller hands over. The statements over a view table share the
 * builder's state: ResetBuilder picks the table and empties the lists, BuildSelectTerms collects
 * the terms and notes which references occur, and GetFromClause turns those references into joins,
 * so the calls must keep this order. The look-up, derived and change statements do without that
 * state and pass their text from step to step. Metadata texts hold "{Q}" where a table name or
 * alias belongs, and ApplyQualification fills it in for the place where the text is used.
 */
#include "BrantleSQLBuilder.h"

#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleViewFields.h"
#include "BrantleViewTableStore.h"

#include "QFDB.h"
#include "QFMacros.h"
#include "QFSQLLexer.h"
#include "QFSQLUtils.h"
#include "QFUtils.h"

#include "FDIdentifiers.h"
#include "FloatText.h"
#include "Format.h"
#include "Params.h"
#include "Variants.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QString SNotPlainName() { return QStringLiteral("%s is no plain SQL name."); }
QString SUnsafeValue() { return QStringLiteral("Value of field %s cannot be used in an SQL text."); }
QString SMissingArgument() { return QStringLiteral("Missing argument"); }
QString SNotAReference() { return QStringLiteral("The view field %s is no reference"); }
QString SKeyMismatch() { return QStringLiteral("Reference fields and key columns differ in number"); }
QString SNoMasterValues() { return QStringLiteral("The detail query needs master values"); }

// Names the parameter both in the look-up's text and in its parameter list; it must be a plain
// identifier itself, since AddParam checks it.
const QString LookupSearchParam = QStringLiteral("LookupSearchValue");
const QString Comma = QStringLiteral(", ");
const QString And = QStringLiteral(" and ");
const QString Qualifier = QStringLiteral("{Q}");

// Works on a copy because the macro engine changes its argument in place. Meant for texts from the
// metadata; a caller's filter, sort or search must not pass through here.
QString Expanded(const QString &text)
{
    QString result = text;
    DefaultMacroEngine()->Expand(result);
    return result;
}

// A name asked for twice yields the one parameter, so a column that occurs in two conditions is
// bound once and both places share its value. A new parameter starts without a type.
TParam *AddParam(TParams *params, const QString &name)
{
    CheckSQLName(name);
    if (TParam *existing = params->FindParam(name))
        return existing;
    return params->CreateParam(ftUnknown, name, ptInput);
}

// A column of the model's own: its name must be plain unless the field is an expression.
QString CheckedColumn(TBModelField *field)
{
    const QString column = field->DBColumnName();
    // An expression is SQL of its own and could not pass as an identifier, so the name check is
    // left out for it.
    if (field->Expression().isEmpty())
        CheckSQLName(column);
    return column;
}

// The column (or expression) under the field's name when the two differ; both checked.
QString AliasedTerm(TBModelField *field)
{
    CheckedColumn(field);
    CheckSQLName(field->FieldName());
    return field->AliasedDBColumnNameOrExpression();
}

// Lets callers treat both kinds of field alike: a reference gives its key parts in order, any
// other field a list holding just itself.
std::vector<TBModelField *> SubFieldsOf(TBModelField *field)
{
    if (field->IsReference())
        return field->GetReferenceFields();
    return {field};
}

// The value as it may stand outside a literal: a number or null, in parentheses so that it
// cannot join the tokens around it (after "-" a negative number would start a comment).
QString BareValue(TBField *field)
{
    // The tests run from the surest type to the loosest. A boolean is kept out of the integer
    // branch and must pass the number pattern as text like any string. With -5 the result is
    // "(-5)", so "a -{X}" becomes "a -(-5)". A text such as "12.50" is taken as it stands, while
    // "1e5" or "abc" raises the error.
    const QVariant value = field->Value();
    QString text;
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    if (VarIsNull(value) || VarIsEmpty(value))
        text = QStringLiteral("null");
    else if (VarIsOrdinal(value) && value.typeId() != QMetaType::Bool)
        text = QString::number(VarAsInt64(value));
    else if (VarIsFloat(value) && !VarIsStr(value))
        text = FloatToInvariantStr(VarAsFloat(value));
    else if (number.match(field->AsString()).hasMatch())
        text = field->AsString();
    else
        throw EBError(Format(SUnsafeValue(), {field->FieldName()}));
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// Doubles the quotes so that the value cannot end the literal around it: O'Neil becomes O''Neil.
// The surrounding quotes are already in the text and are not added here.
QString LiteralValue(TBField *field)
{
    return field->AsString().replace(QLatin1Char('\''), QStringLiteral("''"));
}

TBField *PlaceholderField(TBRecord *record, const QString &name)
{
    static const QString masterPrefix = QStringLiteral("MasterRecord.");
    if (name.startsWith(masterPrefix)) {
        // A master exists only for a record of a view table whose store has one; in the other
        // cases the result is null, as for an unknown field name, and ExpandRecordValues then
        // supplies no value for the placeholder.
        auto *viewRecord = dynamic_cast<TBViewTableRecord *>(record);
        // "MasterRecord.ID" is looked up as "ID" in the master record; the prefix is cut off by
        // its length.
        TBViewTableRecord *master =
            viewRecord && viewRecord->Store() ? viewRecord->Store()->MasterRecord() : nullptr;
        return master ? master->FindField(name.mid(masterPrefix.size())) : nullptr;
    }
    return record->FindField(name);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Texts

void CheckSQLName(const QString &name, bool allowQualified)
{
    if (!IsPlainSQLIdentifier(name, allowQualified))
        throw EBError(Format(SNotPlainName(), {name}));
}

QString ApplyQualification(const QString &text, const QString &qualifier)
{
    // The dot belongs to the prefix, so an empty qualifier leaves no stray one: "{Q}Name = 1"
    // becomes "Orders.Name = 1" with "Orders" and "Name = 1" without a qualifier.
    const QString prefix = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
    return RewriteSQLSpans(
        text, [&](const QString &code) { return QString(code).replace(Qualifier, prefix); }, nullptr);
}

QString ExpandRecordValues(const QString &text, TBRecord *record)
{
    // Without a record the placeholders stay in the text unchanged.
    if (!record)
        return text;
    // Placeholders count in code and in literals only, each span read by the same lexer as
    // the statement: a quote inside a comment or a quoted name flips nothing.
    const auto expandIn = [record](const QString &span, QString (*write)(TBField *)) {
        // The span decides which writer is used: BareValue for code, LiteralValue for literals.
        // The same placeholder can thus appear as (5) in one place and as 5 between quotes in
        // another.
        QString result = span;
        ReplaceDelimited(result, QStringLiteral("{"), QStringLiteral("}"),
                         [&](const QString &name) -> std::optional<QString> {
                             if (TBField *field = PlaceholderField(record, name))
                                 return write(field);
                             return std::nullopt;
                         });
        return result;
    };
    return RewriteSQLSpans(
        text, [&](const QString &code) { return expandIn(code, BareValue); },
        [&](const QString &literal) { return expandIn(literal, LiteralValue); });
}

// ---------------------------------------------------------------------------------------
// Builder state and shared parts

void TBSQLBuilder::CreateAndExecute(const std::function<void(TBSQLBuilder *builder)> &proc)
{
    Assert(bool(proc), SMissingArgument());
    // The builder lives on the stack, so it is freed even when the procedure throws; the pointer
    // must not be kept beyond the call.
    TBSQLBuilder builder;
    builder.AfterConstruction();
    proc(&builder);
}

// Must run before anything that reads m_viewTable. It empties what an earlier statement collected,
// so one builder can serve several statements, and it checks the table name once for the later
// methods that splice TableName() without a check.
void TBSQLBuilder::ResetBuilder(TBViewTable *viewTable)
{
    Assert(viewTable != nullptr, SMissingArgument());
    m_viewTable = viewTable;
    m_selectTerms.clear();
    m_usedReferenceFields.clear();
    CheckSQLName(TableName());
}

QString TBSQLBuilder::TableName()
{
    return m_viewTable->Model()->DBTableName();
}

// The command is unprepared before its parameters go, since a prepared statement is bound to the
// parameters it had. The old text stays until SetCommandText replaces it.
void TBSQLBuilder::ResetCommand(TQFDBCommand *command)
{
    Assert(command != nullptr, SMissingArgument());
    if (command->Prepared())
        command->SetPrepared(false);
    command->Params()->Clear();
}

void TBSQLBuilder::AddSelectTerm(const QString &term)
{
    m_selectTerms = m_selectTerms.isEmpty() ? term : m_selectTerms + Comma + term;
}

// Fills two things at once: the list of terms and, through AddReferenceField, the references that
// GetFromClause joins. Even a statement that does not show the terms needs this call for its
// joins.
void TBSQLBuilder::BuildSelectTerms()
{
    for (int i = 0; i < m_viewTable->FieldCount(); ++i) {
        TBViewField *field = m_viewTable->Fields(i);
        if (field->IsReference()) {
            AddReferenceField(field);
            continue;
        }
        // For a plain column the qualified name is checked, and the aliased name as well when
        // there is an alias or the field came in through a reference. Expressions are SQL and go
        // in unchecked.
        if (field->Expression().isEmpty()) {
            CheckSQLName(field->QualifiedDBName(), true);
            if (!field->Alias().isEmpty() || field->IsAddedFromReference())
                CheckSQLName(field->AliasedDBName());
        }
        AddSelectTerm(field->QualifiedAliasedDBNameOrExpression());
    }
    // Done once at the end for the whole list, with the view's own table. Caption expressions of
    // references are not affected, because AddReferenceField has already put their join alias in
    // place of "{Q}".
    m_selectTerms = ApplyQualification(m_selectTerms, TableName());
}

void TBSQLBuilder::AddReferenceField(TBViewField *viewField)
{
    TBModelField *reference = viewField->ModelField();
    // Two view fields on the same reference share one join; a second join would repeat the alias.
    // The select terms below are still added for each of them.
    if (std::find(m_usedReferenceFields.begin(), m_usedReferenceFields.end(), reference) ==
        m_usedReferenceFields.end())
        m_usedReferenceFields.push_back(reference);
    // The reference's own column name serves as the alias of the joined table, so two references
    // to one table stay apart, and GetJoinClause must derive the alias in the same way. With
    // column CustomerID, field Customer and caption column Name, the term is "CustomerID.Name
    // Customer".
    const QString alias = reference->DBColumnName();
    CheckSQLName(alias);
    CheckSQLName(reference->FieldName());
    TBModelField *caption = reference->ReferencedModel()->CaptionField();
    const QString captionTerm = caption->Expression().isEmpty()
                                    ? alias + QLatin1Char('.') + CheckedColumn(caption)
                                    : ApplyQualification(caption->Expression(), alias);
    AddSelectTerm(captionTerm + QLatin1Char(' ') + reference->FieldName());
    // The key parts come from the view's own table, not from the joined one, so they keep their
    // values even when a left join finds no partner.
    for (TBModelField *subField : reference->GetReferenceFields())
        AddSelectTerm(TableName() + QLatin1Char('.') + CheckedColumn(subField));
}

QString TBSQLBuilder::GetFromClause()
{
    QString clause = TableName();
    for (TBModelField *reference : m_usedReferenceFields)
        clause += QStringLiteral("\r\n") + GetJoinClause(reference);
    return clause;
}

// For table Orders and an optional reference CustomerID to Customers the result is "left join
// Customers CustomerID on (Orders.CustomerID = CustomerID.ID)".
QString TBSQLBuilder::GetJoinClause(TBModelField *referenceField)
{
    TBModel *referenced = referenceField->ReferencedModel();
    const QString alias = referenceField->DBColumnName();
    const QString table = referenced->DBTableName();
    CheckSQLName(table);
    const std::vector<TBModelField *> subFields = referenceField->GetReferenceFields();
    const QStringList keys = referenced->GetKeyDBColumnNames(false, false);
    // Parts and keys are paired by position, so their numbers must agree; an empty list would
    // leave the "on" without a condition.
    Assert(!subFields.empty() && int(subFields.size()) == keys.size(), SKeyMismatch());
    QStringList pairs;
    for (size_t i = 0; i < subFields.size(); ++i) {
        CheckSQLName(keys.at(int(i)));
        pairs.append(TableName() + QLatin1Char('.') + CheckedColumn(subFields[i]) + QStringLiteral(" = ") + alias +
                     QLatin1Char('.') + keys.at(int(i)));
    }
    // A required reference uses an inner join, which drops rows without a partner; an optional one
    // keeps them with a null caption. The parenthesis opened here is closed at the return.
    QString clause = (referenceField->IsRequired() ? QStringLiteral("join ") : QStringLiteral("left join ")) + table +
                     QLatin1Char(' ') + alias + QStringLiteral(" on (") + pairs.join(And);
    // The filters stand in the "on" condition and not in the WHERE clause: under a left join, a
    // referenced row that fails them empties the caption but does not remove the row that refers
    // to it.
    for (const QString &filter : {referenced->DefaultFilter(), referenceField->DefaultFilter()}) {
        if (!filter.isEmpty())
            clause += QStringLiteral(" and (") + ApplyQualification(filter, alias) + QLatin1Char(')');
    }
    return clause + QLatin1Char(')');
}

// Gives an empty text when there is neither a filter nor a master. The default filter has its
// macros expanded here; the caller's filter is only qualified, which is why callers must not
// expand the result again.
QString TBSQLBuilder::GetSelectWhereClause(const QString &filter, TParams *params)
{
    QString where;
    const QString defaultFilter = m_viewTable->DefaultFilter();
    // The leading space matters, as BuildCountQuery appends the clause directly to its from text.
    if (!defaultFilter.isEmpty())
        where = QStringLiteral(" where (") + Expanded(ApplyQualification(defaultFilter, TableName())) + QLatin1Char(')');
    if (!filter.isEmpty())
        where = AddToWhereClause(where, ApplyQualification(filter, TableName()), QStringLiteral("and"));
    if (!m_viewTable->IsDetail())
        return where;
    TBViewTable *master = m_viewTable->MasterTable();
    const QStringList masterKeys = master->Model()->GetKeyFieldNames();
    const QStringList detailColumns = m_viewTable->ModelDetailReference()->ReferenceField()->GetDBColumnNames();
    // Master keys and detail columns are matched by position. A missing key must not pass, since
    // the condition would be empty and details of every master would be selected.
    Assert(!masterKeys.isEmpty() && masterKeys.size() == detailColumns.size(), SKeyMismatch());
    QStringList parts;
    for (int i = 0; i < masterKeys.size(); ++i) {
        // The parameter is named after the master view's field and the column after the detail's:
        // with key ID and column CustomerID the part is "Orders.CustomerID = :ID".
        const QString param = master->ApplyFieldAliasedName(masterKeys.at(i));
        CheckSQLName(detailColumns.at(i));
        parts.append(TableName() + QLatin1Char('.') + detailColumns.at(i) + QStringLiteral(" = :") + param);
        AddParam(params, param);
    }
    // In parentheses of its own: an "or" of a filter never reaches other masters' rows.
    return AddToWhereClause(where, QLatin1Char('(') + parts.join(And) + QLatin1Char(')'), QStringLiteral("and"));
}

void TBSQLBuilder::AssignMasterParams(TQFDBQuery *query, TQFNode *masterValues)
{
    TParams *params = query->Params();
    // Without parameters nothing is needed from a master, so the caller may pass null for
    // masterValues in that case.
    if (params->Count() == 0)
        return;
    Assert(masterValues != nullptr, SNoMasterValues());
    TBModel *model = m_viewTable->Model();
    for (int n = 0; n < params->Count(); ++n) {
        TParam *param = params->Items(n);
        QString name = param->Name();
        if (TBModelField *field = model->FindFieldByPhysicalName(name)) {
            if (field->IsReference())
                name = field->ReferencedModel()->GetField(n)->FieldName();
            else if (field->ParentField() && field->ParentField()->IsReference())
                name = field->ParentField()->ReferencedModel()->GetField(n)->FieldName();
            else
                name = field->FieldName();
        }
        masterValues->GetNode(name)->AssignValueToParam(param);
    }
}

// The text still holds "{Q}" before each column, so the caller has to run ApplyQualification over
// it. Parameters are added in key order, on which AssignKeyValues relies.
QString TBSQLBuilder::GetKeyWhereClause(TBModel *model, TParams *params)
{
    QStringList parts;
    for (const QString &key : model->GetKeyDBColumnNames(false, false)) {
        CheckSQLName(key);
        parts.append(Qualifier + key + QStringLiteral(" = :") + key);
        AddParam(params, key);
    }
    return parts.join(And);
}

void TBSQLBuilder::AssignKeyValues(TParams *params, const QVariant &keyValues)
{
    // A single value counts as an array of one, so a one-column key needs no wrapping. Values are
    // matched by position, and the shorter side ends the loop: with two parameters and one value,
    // the second parameter gets none.
    const QVariantList values = VarIsArray(keyValues) ? keyValues.toList() : QVariantList{keyValues};
    for (int i = 0; i < params->Count() && i < values.size(); ++i)
        params->Items(i)->SetValue(values.at(i));
}

// Matches by name, so a parameter must be called as the record's field is. One without such a
// field is left as it is.
void TBSQLBuilder::AssignRecordValues(TParams *params, TBRecord *record)
{
    for (int i = 0; i < params->Count(); ++i) {
        TParam *param = params->Items(i);
        if (TBField *field = record->FindField(param->Name()))
            field->AssignValueToParam(param);
    }
}

// ---------------------------------------------------------------------------------------
// Selects

void TBSQLBuilder::BuildSelectQuery(TBViewTable *viewTable, const QString &filter, const QString &orderBy,
                                    TQFDBQuery *query, TQFNode *masterValues, int from, int forCount)
{
    Assert(query != nullptr, SMissingArgument());
    ResetBuilder(viewTable);
    ResetCommand(query);
    BuildSelectTerms();
    // Macros are expanded in the statement's own texts, before the caller's filter and sort
    // go in: those are SQL, but a macro in them would read files or the environment.
    const QString select = Expanded(QStringLiteral("select ") + m_selectTerms);
    const QString fromClause = Expanded(QStringLiteral("from ") + GetFromClause());
    const QString where = GetSelectWhereClause(filter, query->Params());
    // The caller's sort replaces the default one completely. Only the default sorting, being
    // metadata, has its macros expanded.
    const QString sort = orderBy.isEmpty() ? Expanded(viewTable->DefaultSorting()) : orderBy;
    const QString order = sort.isEmpty() ? QString() : QStringLiteral("order by ") + ApplyQualification(sort, TableName());
    // The parts are handed over separately because the place and form of a row limit depend on the
    // database engine.
    query->SetCommandText(
        query->Connection()->DBEngineType()->AddLimitClause(select, fromClause, where, order, from, forCount));
    AssignMasterParams(query, masterValues);
}

void TBSQLBuilder::BuildCountQuery(TBViewTable *viewTable, const QString &filter, TQFDBQuery *query,
                                   TQFNode *masterValues)
{
    Assert(query != nullptr, SMissingArgument());
    ResetBuilder(viewTable);
    ResetCommand(query);
    // The terms do not appear in the count, but the joins must: an inner join of a required
    // reference drops rows, and filters may name joined tables. Leaving the call out would let the
    // count differ from the select.
    BuildSelectTerms();
    query->SetCommandText(Expanded(QStringLiteral("select count(*) from ") + GetFromClause()) +
                          GetSelectWhereClause(filter, query->Params()));
    AssignMasterParams(query, masterValues);
}

void TBSQLBuilder::BuildSingletonSelectQuery(TBViewTable *viewTable, TQFDBQuery *query, const QVariant &keyValues)
{
    Assert(query != nullptr, SMissingArgument());
    ResetBuilder(viewTable);
    ResetCommand(query);
    BuildSelectTerms();
    const QString condition = ApplyQualification(GetKeyWhereClause(viewTable->Model(), query->Params()), TableName());
    // The whole statement can be expanded at once, as it contains metadata only; the key values
    // arrive through parameters. The view's default filter is not part of it, so a record is found
    // by key even when that filter would hide it.
    query->SetCommandText(
        Expanded(QStringLiteral("select ") + m_selectTerms + QStringLiteral(" from ") + GetFromClause() +
                 QStringLiteral(" where ") + condition));
    AssignKeyValues(query->Params(), keyValues);
}

void TBSQLBuilder::BuildSingletonSelectQuery(TBModel *model, TQFDBQuery *query, const QVariant &keyValues)
{
    Assert(model != nullptr && query != nullptr, SMissingArgument());
    m_model = model;
    ResetCommand(query);
    const QString table = model->DBTableName();
    CheckSQLName(table);
    QStringList terms;
    // Works from the model alone: there are no joins, and each physical field comes under its
    // field name.
    model->EnumPhysicalFields([&](TBModelField *field) { terms.append(AliasedTerm(field)); });
    const QString statement = QStringLiteral("select ") + terms.join(Comma) + QStringLiteral(" from ") + table +
                              QStringLiteral(" where ") + GetKeyWhereClause(model, query->Params());
    // One pass fills "{Q}" both in the field expressions and in the key condition.
    query->SetCommandText(Expanded(ApplyQualification(statement, table)));
    AssignKeyValues(query->Params(), keyValues);
}

bool TBSQLBuilder::BuildDerivedSelectQuery(TBViewField *viewField, TQFDBQuery *query, const QString &keyValues)
{
    Assert(viewField != nullptr && query != nullptr, SMissingArgument());
    Assert(viewField->IsReference(), Format(SNotAReference(), {viewField->Name()}));
    const std::vector<TBViewField *> derived = viewField->GetDerivedFields();
    Assert(!derived.empty(), SMissingArgument());
    TBModel *referenced = viewField->ModelField()->ReferencedModel();
    const QString table = referenced->DBTableName();
    CheckSQLName(table);
    QStringList terms;
    for (TBViewField *field : derived) {
        // Each result column bears the column name of its derived field's model field, so the
        // caller can find it by that name.
        const QString column = CheckedColumn(field->ModelField());
        // The reference itself stands for the referenced record's caption, given under the
        // reference's column name. With a single table in the statement, "{Q}" is simply removed.
        if (field == viewField)
            terms.append(ApplyQualification(referenced->CaptionField()->DBColumnNameOrExpression(), QString()) +
                         QLatin1Char(' ') + column);
        else
            terms.append(column);
    }
    const QStringList keys = referenced->GetKeyDBColumnNames(false, false);
    Assert(!keys.isEmpty(), SKeyMismatch());
    // With one key column the text is the value as a whole, even if it contains the separator;
    // only a compound key is split. Two key columns and a text without a separator give one value,
    // and the method returns false.
    const QStringList values =
        keys.size() == 1 ? QStringList{keyValues} : keyValues.split(ConfigInstance()->MultiFieldSeparator());
    if (values.size() != keys.size())
        return false;
    QStringList parts;
    for (const QString &key : keys) {
        CheckSQLName(key);
        parts.append(key + QStringLiteral(" = :") + key);
    }
    // Comes after the test of the key values, because a false result promises an untouched query.
    ResetCommand(query);
    const QString statement = QStringLiteral("select ") + terms.join(Comma) + QStringLiteral(" from ") + table;
    query->SetCommandText(Expanded(SetWhereClause(statement, parts.join(And))));
    for (int i = 0; i < keys.size(); ++i)
        AddParam(query->Params(), keys.at(i))->SetAsString(values.at(i));
    return true;
}

void TBSQLBuilder::BuildLookupSelectStatement(TBViewField *viewField, TQFDBQuery *query, const QString &searchString,
                                              TBViewTableRecord *record)
{
    Assert(viewField != nullptr && query != nullptr, SMissingArgument());
    Assert(viewField->IsReference(), Format(SNotAReference(), {viewField->Name()}));
    TBModel *referenced = viewField->ModelField()->ReferencedModel();
    ResetCommand(query);
    TParams *params = query->Params();
    // Each step takes the statement so far and extends its WHERE clause. The sorting follows after
    // them, so that conditions are added to a text that does not yet have an "order by".
    QString statement = GetLookupSelectText(referenced);
    statement = AddLookupFilters(statement, viewField);
    statement = AddLookupSearch(statement, referenced, searchString, params);
    statement = AddFilterByConditions(statement, viewField, params, record);
    statement += QStringLiteral(" order by ") + ApplyQualification(referenced->LookupSorting(), QString());
    // Macros belong to the metadata's own texts; record values go in last, so that none is
    // taken for a macro or reaches the splices above.
    query->SetCommandText(ExpandRecordValues(Expanded(statement), record));
}

QString TBSQLBuilder::GetLookupSelectText(TBModel *referenced)
{
    const QString table = referenced->DBTableName();
    CheckSQLName(table);
    QStringList terms;
    // The keys come first, in key order, each under its field name.
    for (const QString &key : referenced->GetKeyFieldNames())
        terms.append(AliasedTerm(referenced->FieldByName(key)));
    TBModelField *caption = referenced->CaptionField();
    // A caption that is itself a key is already in the list and would otherwise be selected twice.
    if (!caption->IsKey())
        terms.append(ApplyQualification(AliasedTerm(caption), QString()));
    return QStringLiteral("select ") + terms.join(Comma) + QStringLiteral(" from ") + table;
}

QString TBSQLBuilder::AddLookupFilters(const QString &statement, TBViewField *viewField)
{
    TBModel *referenced = viewField->ModelField()->ReferencedModel();
    const QString connector = viewField->DefaultFilterConnector();
    // Only the view field's default filter can choose its connector, for instance "or" to widen
    // the referenced model's filter; without one it is "and".
    const std::pair<QString, QString> filters[] = {
        {referenced->DefaultFilter(), QStringLiteral("and")},
        {viewField->DefaultFilter(), connector.isEmpty() ? QStringLiteral("and") : connector},
        {viewField->LookupFilter(), QStringLiteral("and")},
    };
    QString result = statement;
    for (const auto &[filter, filterConnector] : filters) {
        // The parentheses keep an "or" inside one filter from reaching into the conditions next to
        // it.
        if (!filter.isEmpty())
            result = AddToWhereClause(result, QLatin1Char('(') + ApplyQualification(filter, QString()) + QLatin1Char(')'),
                                      filterConnector);
    }
    return result;
}

// The search goes to a parameter: pasted into the text it could end the literal or be taken
// for a macro.
QString TBSQLBuilder::AddLookupSearch(const QString &statement, TBModel *referenced, const QString &searchString,
                                      TParams *params)
{
    // An empty search adds neither condition nor parameter, so the list is not narrowed.
    if (searchString.isEmpty())
        return statement;
    const QString column = ApplyQualification(referenced->CaptionField()->DBColumnNameOrExpression(), QString());
    // A "%" in the model's pattern decides the comparison. By default "Smi" becomes "%Smi%" with
    // "like"; a pattern without "%" leads to "=" with the search text alone, and the pattern is
    // then ignored.
    const QString pattern = referenced->GetString(QStringLiteral("LookupSearchModel"), QStringLiteral("%{Value}%"));
    const bool like = pattern.contains(QLatin1Char('%'));
    QString searchValue = searchString;
    if (like) {
        searchValue = pattern;
        const qsizetype at = searchValue.indexOf(QStringLiteral("{Value}"), 0, Qt::CaseInsensitive);
        // 7 is the length of "{Value}". A single replacement is made, so the same characters typed
        // in the search are not replaced again.
        if (at >= 0)
            searchValue.replace(at, 7, searchString);
    }
    AddParam(params, LookupSearchParam)->SetAsString(searchValue);
    return AddToWhereClause(statement,
                            QLatin1Char('(') + column + (like ? QStringLiteral(" like :") : QStringLiteral(" = :")) +
                                LookupSearchParam + QLatin1Char(')'),
                            QStringLiteral("and"));
}

QString TBSQLBuilder::AddFilterByConditions(const QString &statement, TBViewField *viewField, TParams *params,
                                            TBViewTableRecord *record)
{
    TBModel *referenced = viewField->ModelField()->ReferencedModel();
    QString result = statement;
    for (const TBFilterByViewField &entry : viewField->GetFilterByFields()) {
        // Either side may be a reference with several key parts; both are broken up and compared
        // part by part, so they must have the same number.
        const std::vector<TBModelField *> foreignParts = SubFieldsOf(referenced->FieldByName(entry.ForeignFieldName));
        const std::vector<TBModelField *> sourceParts = SubFieldsOf(entry.SourceField->ModelField());
        Assert(foreignParts.size() == sourceParts.size(), SKeyMismatch());
        QStringList parts;
        for (size_t i = 0; i < foreignParts.size(); ++i) {
            const QString param = sourceParts[i]->DBColumnName();
            parts.append(ApplyQualification(foreignParts[i]->DBColumnNameOrExpression(), QString()) +
                         QStringLiteral(" = :") + param);
            // Two entries with the same source column share this parameter. Without a record, or
            // when the record lacks the field, it is left without a value, but the condition stays
            // in the text.
            TParam *made = AddParam(params, param);
            if (record) {
                if (TBField *field = record->FindField(sourceParts[i]->FieldName()))
                    field->AssignValueToParam(made);
            }
        }
        result = AddToWhereClause(result, QLatin1Char('(') + parts.join(And) + QLatin1Char(')'), QStringLiteral("and"));
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Changes

void TBSQLBuilder::VisitChangedColumns(TBViewTableRecord *record, const std::function<bool(TBViewField *)> &mayChange,
                                       const std::function<void(const QString &column, const QString &param)> &visit)
{
    TBModel *model = record->ViewTable()->Model();
    std::vector<TBViewField *> references;
    for (int i = 0; i < record->FieldCount(); ++i) {
        TBViewTableField *field = record->Fields(i);
        TBViewField *viewField = field->ViewField();
        // The view field is tested for null before mayChange receives it, so the callbacks need no
        // test of their own.
        if (TBViewField::IsURLFieldName(field->FieldName()) || !viewField || !field->IsModified() ||
            !mayChange(viewField))
            continue;
        if (viewField->IsReference()) {
            // Several fields of the record can belong to one reference. The first modified one
            // brings in all its key parts, changed or not, so that a compound key is written as a
            // unit; the others are passed over.
            if (std::find(references.begin(), references.end(), viewField) != references.end())
                continue;
            references.push_back(viewField);
            for (TBModelField *subField : viewField->ModelField()->GetReferenceFields())
                visit(subField->DBColumnName(), subField->FieldName());
        } else if (viewField->Model() == model) {
            // Only the table's own columns: a column of a referenced model is none of them.
            visit(viewField->ModelField()->DBColumnName(), field->FieldName());
        }
    }
}

void TBSQLBuilder::BuildInsertCommand(TQFDBCommand *command, TBViewTableRecord *record)
{
    Assert(command != nullptr && record != nullptr, SMissingArgument());
    TBViewTable *viewTable = record->ViewTable();
    TBModel *model = viewTable->Model();
    const QString table = model->DBTableName();
    CheckSQLName(table);
    ResetCommand(command);
    TParams *params = command->Params();
    QStringList columns;
    QStringList values;
    // Returns the parameter so that a default can be set on it at once; the pass over changed
    // columns ignores the result and leaves its values to the loop at the end.
    const auto addColumn = [&](const QString &column, const QString &param) -> TParam * {
        CheckSQLName(column);
        columns.append(column);
        values.append(QLatin1Char(':') + param);
        return AddParam(params, param);
    };
    VisitChangedColumns(record, [](TBViewField *viewField) { return viewField->CanInsert(); },
                        [&](const QString &column, const QString &param) { addColumn(column, param); });
    // Defaults are written only for fields the view does not show and whose column is not already
    // listed, since a column may occur only once in an insert. A shown field left unchanged gets
    // no default here.
    model->EnumFields([&](TBModelField *field) {
        const QVariant defaultValue = field->DefaultValue();
        if (!VarIsNull(defaultValue) && !viewTable->FindFieldByModelField(field) && !columns.contains(field->DBColumnName()))
            addColumn(field->DBColumnName(), field->DBColumnName())->SetValue(defaultValue);
    });
    command->SetCommandText(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(Comma) +
                            QStringLiteral(") values (") + values.join(Comma) + QLatin1Char(')'));
    for (int i = 0; i < params->Count(); ++i) {
        TParam *param = params->Items(i);
        // A parameter that already holds a default is skipped, so a record field of the same name
        // cannot overwrite it.
        if (!param->IsNull())
            continue;
        if (TBField *field = record->FindField(param->Name()))
            field->AssignValueToParam(param);
    }
}

QString TBSQLBuilder::GetRecordKeyCondition(TBViewTableRecord *record, TParams *params)
{
    // By the key fields' own names: a field a reference adds may name the same column of
    // another table, and its value would pick another row.
    TBViewTable *viewTable = record->ViewTable();
    QStringList parts;
    TBModel *model = viewTable->Model();
    for (const QString &keyName : model->GetKeyFieldNames()) {
        TBModelField *key = model->FieldByName(keyName);
        const QString column = key->DBColumnName();
        CheckSQLName(column);
        // Uses the name the key has in the view, because AssignRecordValues later looks the value
        // up in the record by this name. The column stays unqualified, as update and delete name a
        // single table.
        const QString param = viewTable->ApplyFieldAliasedName(keyName);
        parts.append(column + QStringLiteral(" = :") + param);
        AddParam(params, param);
    }
    return parts.join(And);
}

void TBSQLBuilder::BuildUpdateCommand(TQFDBCommand *command, TBViewTableRecord *record)
{
    Assert(command != nullptr && record != nullptr, SMissingArgument());
    const QString table = record->ViewTable()->Model()->DBTableName();
    CheckSQLName(table);
    ResetCommand(command);
    QStringList assignments;
    QStringList paramNames;
    // Names are only gathered here; the parameters are made once it is known that there is
    // something to update.
    const auto addAssignment = [&](const QString &column, const QString &param) {
        CheckSQLName(column);
        CheckSQLName(param);
        assignments.append(column + QStringLiteral(" = :") + param);
        paramNames.append(param);
    };
    // Key fields are left out because the record's key values pick the row in the condition; a new
    // key value there would look for a row that does not exist yet.
    VisitChangedColumns(record, [](TBViewField *viewField) { return viewField->CanUpdate() && !viewField->IsKey(); },
                        addAssignment);
    // An update without assignments is no valid SQL. The command has already been reset at this
    // point, so it has no parameters although its text is the old one.
    if (assignments.isEmpty())
        return;
    TParams *params = command->Params();
    for (const QString &name : paramNames)
        AddParam(params, name);
    const QString condition = GetRecordKeyCondition(record, params);
    command->SetCommandText(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments.join(Comma) +
                            QStringLiteral(" where ") + condition);
    // One pass by name fills both the new values and the key condition.
    AssignRecordValues(params, record);
}

void TBSQLBuilder::BuildDeleteCommand(TQFDBCommand *command, TBViewTableRecord *record)
{
    Assert(command != nullptr && record != nullptr, SMissingArgument());
    const QString table = record->ViewTable()->Model()->DBTableName();
    CheckSQLName(table);
    ResetCommand(command);
    // Adds the key parameters, which the last line of the method then fills from the record.
    const QString condition = GetRecordKeyCondition(record, command->Params());
    command->SetCommandText(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + condition);
    AssignRecordValues(command->Params(), record);
}

// Gives the sort term without the words "order by", as BuildSelectQuery expects it in its orderBy
// argument. It reads no state of the builder, so it may be called before any statement is built.
QString TBSQLBuilder::GetSortClause(TBViewField *viewField, bool isDescending)
{
    Assert(viewField != nullptr, SMissingArgument());
    const QString table = viewField->Table()->Model()->DBTableName();
    CheckSQLName(table);
    QString clause;
    const QString expression = viewField->Expression();
    // The order of the cases matters: the view field's own expression wins over its being a
    // reference, and only a field that is none of the special kinds is qualified with the view's
    // table.
    if (!expression.isEmpty()) {
        clause = ApplyQualification(expression, table);
    } else if (viewField->IsReference()) {
        // A reference sorts by the caption shown to the user and not by its key. A caption that is
        // an expression gets the field's DBName in place of "{Q}", so that its columns are read
        // from the joined table.
        const QString captionExpression = viewField->ModelField()->ReferencedModel()->CaptionField()->Expression();
        if (captionExpression.isEmpty()) {
            clause = viewField->QualifiedDBNameOrExpression();
            CheckSQLName(clause, true);
        } else {
            CheckSQLName(viewField->DBName());
            clause = ApplyQualification(captionExpression, viewField->DBName());
        }
    } else if (viewField->IsAddedFromReference()) {
        // The column belongs to a referenced table, so the field's own qualified name is used; the
        // view's table in front would name the wrong one.
        clause = viewField->QualifiedDBName();
        CheckSQLName(clause, true);
    } else {
        const QString column = viewField->DBName();
        CheckSQLName(column);
        clause = table + QLatin1Char('.') + column;
    }
    // Ascending is the default in SQL and needs no word.
    return isDescending ? clause + QStringLiteral(" desc") : clause;
}
