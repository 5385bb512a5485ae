#pragma once

// The SQL text of every statement the data views run: the select of a view table's records
// (one page of them when asked), their count, the select of one record by key, of a
// reference's derived fields and of a reference's look-up list, and the insert, update and
// delete of a record. Names from model and view files must be plain identifiers; values of
// records and of the user's search never enter the text as they stand: they go to parameters,
// or into a quoted literal with its quotes doubled, or stand as a number.

#include "BrantleTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TBModel;
class TBModelField;
class TBRecord;
class TBViewField;
class TBViewTable;
class TBViewTableRecord;
class TParams;
class TQFDBCommand;
class TQFDBQuery;
class TQFNode;

class TBSQLBuilder : public TQFObject
{
    QF_CLASS(TBSQLBuilder, TQFObject)

public:
    // Makes a builder, runs the procedure with it and frees it.
    static void CreateAndExecute(const std::function<void(TBSQLBuilder *builder)> &proc);

    void BuildSelectQuery(TBViewTable *viewTable, const QString &filter, const QString &orderBy, TQFDBQuery *query,
                          TQFNode *masterValues, int from, int forCount);
    void BuildCountQuery(TBViewTable *viewTable, const QString &filter, TQFDBQuery *query, TQFNode *masterValues);
    // The key values: an array in key order.
    void BuildSingletonSelectQuery(TBViewTable *viewTable, TQFDBQuery *query, const QVariant &keyValues);
    void BuildSingletonSelectQuery(TBModel *model, TQFDBQuery *query, const QVariant &keyValues);
    // False, the query untouched, when the key text does not give one value per key column.
    bool BuildDerivedSelectQuery(TBViewField *viewField, TQFDBQuery *query, const QString &keyValues);
    void BuildLookupSelectStatement(TBViewField *viewField, TQFDBQuery *query, const QString &searchString,
                                    TBViewTableRecord *record);
    void BuildInsertCommand(TQFDBCommand *command, TBViewTableRecord *record);
    // The text stays as it was when the record changed nothing that may be updated.
    void BuildUpdateCommand(TQFDBCommand *command, TBViewTableRecord *record);
    void BuildDeleteCommand(TQFDBCommand *command, TBViewTableRecord *record);
    QString GetSortClause(TBViewField *viewField, bool isDescending);

private:
    void ResetBuilder(TBViewTable *viewTable);
    void BuildSelectTerms();
    void AddSelectTerm(const QString &term);
    void AddReferenceField(TBViewField *viewField);
    QString GetFromClause();
    QString GetJoinClause(TBModelField *referenceField);
    QString GetSelectWhereClause(const QString &filter, TParams *params);
    void AssignMasterParams(TQFDBQuery *query, TQFNode *masterValues);
    QString GetKeyWhereClause(TBModel *model, TParams *params);
    // The look-up's steps: its select, the metadata's filters, the search, the filter-by
    // conditions; each joined to the WHERE clause of the text before it.
    static QString GetLookupSelectText(TBModel *referenced);
    static QString AddLookupFilters(const QString &statement, TBViewField *viewField);
    static QString AddLookupSearch(const QString &statement, TBModel *referenced, const QString &searchString,
                                   TParams *params);
    static QString AddFilterByConditions(const QString &statement, TBViewField *viewField, TParams *params,
                                         TBViewTableRecord *record);
    QString TableName();
    // The command made ready for a new text: not prepared, no parameters.
    static void ResetCommand(TQFDBCommand *command);
    static void AssignKeyValues(TParams *params, const QVariant &keyValues);
    static void AssignRecordValues(TParams *params, TBRecord *record);
    // The columns of the record's modified fields that may change, each with its parameter:
    // a reference's key parts once, other fields only of the table's own model.
    static void VisitChangedColumns(TBViewTableRecord *record, const std::function<bool(TBViewField *)> &mayChange,
                                    const std::function<void(const QString &column, const QString &param)> &visit);
    // The update's and delete's key condition, its parameters named after the view fields.
    QString GetRecordKeyCondition(TBViewTableRecord *record, TParams *params);

    std::vector<TBModelField *> m_usedReferenceFields;
    QString m_selectTerms;
    TBViewTable *m_viewTable = nullptr;
    TBModel *m_model = nullptr;
};

// Raises EBError "%s is no plain SQL name." unless the name is a plain identifier (qualified
// ones joined by "." when allowed).
void CheckSQLName(const QString &name, bool allowQualified = false);
// "{Q}" in code (not in a literal, quoted name or comment) becomes the qualifier and a ".";
// without one it goes.
QString ApplyQualification(const QString &text, const QString &qualifier);
// Each "{Field}" and "{MasterRecord.Field}" of the record becomes the field's value: inside a
// single-quoted literal as text with its quotes doubled, in code only a number or null in
// parentheses, in a quoted name or comment never; any other value raises EBError "Value of
// field %s cannot be used in an SQL text.". A value put in is not searched again.
QString ExpandRecordValues(const QString &text, TBRecord *record);
