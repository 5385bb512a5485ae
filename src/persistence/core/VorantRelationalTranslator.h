#pragma once

// The translation of a VQL command into a statement over tables and columns: a context per
// command and per subquery works out the tables ("table paths": storage map names joined
// by ".") the command needs, gives each an alias, joins them, and collects the criteria
// that keep rows to the queried class; the translator rewrites specifiers, class
// references, the WHERE clauses, attribute paths, constants and subqueries in those terms.

#include "VorantCommandTranslator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TVorantAttributeMetadata;
class TVorantClassMetadata;
class TVorantCustomRelationalBroker;
class TVorantCustomRelationalQuery;
class TVorantQuery;
class TVorantRelationalConnector;

// One table path and the clauses that join it to an earlier one.
class TVorantTablePath
{
public:
    explicit TVorantTablePath(const QString &name) : m_name(name) {}

    QString Name() const { return m_name; }
    bool IsOuterJoin() const { return m_isOuterJoin; }
    void SetIsOuterJoin(bool value) { m_isOuterJoin = value; }
    // Each clause once, ASCII case ignored.
    void AddJoinClause(const QString &joinClause);
    int Count() const { return int(m_joinClauses.size()); }
    QString GetJoinClause(int index) const { return m_joinClauses.at(index); }
    QStringList JoinClauses() const { return m_joinClauses; }

private:
    QString m_name;
    bool m_isOuterJoin = false;
    QStringList m_joinClauses;
};

// The table paths in the order added.
class TVorantTablePathList
{
public:
    // The index of the path of exactly that name, appended when missing.
    int Add(const QString &tablePathName);
    // Adds the path when missing and the clause to it; the last call decides the join kind.
    void AddJoinClause(const QString &tablePathName, const QString &joinClause, bool isOuterJoin);
    // -1 when none.
    int IndexOfName(const QString &tablePathName) const;
    TVorantTablePath *GetPath(int index) const { return m_paths.at(index).get(); }
    int Count() const { return int(m_paths.size()); }
    void Clear() { m_paths.clear(); }

private:
    std::vector<std::unique_ptr<TVorantTablePath>> m_paths;
};

// The translation of one command or subquery; the contexts of its subqueries are its
// children, which it owns.
class TVorantTranslationContext
{
public:
    // The statement is a command or a subquery. With a parent, the context is its last child.
    TVorantTranslationContext(TVorantVQLObject *statement, const QString &quote, const QString &delimiters,
                              TVorantDataType idDataType, TVorantLoadMode requestedLoadMode,
                              TVorantTranslationContext *parentContext);
    ~TVorantTranslationContext();
    TVorantTranslationContext(const TVorantTranslationContext &) = delete;
    TVorantTranslationContext &operator=(const TVorantTranslationContext &) = delete;

    // A child for a subquery, with the same quote, delimiters and id type, keys first.
    TVorantTranslationContext *CreateChildContext(TVorantVQLObject *statement);
    TVorantTranslationContext *ChildContext(int index) const { return m_childContexts.at(index).get(); }
    int ChildContextCount() const { return int(m_childContexts.size()); }
    // The position among the parent's children; -1 for the command's context.
    int ChildContextIndex() const;
    // -1 for the command's context, one more for each subquery level.
    int ChildContextLevel() const;
    TVorantTranslationContext *ParentContext() const { return m_parentContext; }
    // The context of the subquery among the descendants, depth first; nil when none.
    TVorantTranslationContext *GetSubqueryContext(const TVorantVQLObject *subquery) const;

    TVorantVQLObject *Statement() const { return m_statement; }
    TVorantVQLClassRef *ClassRef() const { return m_classRef; }
    TVorantVQLSpecifier *Specifier() const { return m_specifier; }
    // The statement's WHERE clause; nil without one.
    TVorantVQLClause *StatementClause() const;
    QString ObjectClassName() const { return m_objectClassName; }
    TVorantClassMetadata *ObjectClassMetadata() const { return m_objectClassMetadata; }
    QString Quote() const { return m_quote; }
    QString Delimiters() const { return m_delimiters; }
    TVorantDataType IdDataType() const { return m_idDataType; }
    TVorantLoadMode RequestedBurstLoadMode() const { return m_requestedLoadMode; }
    TVorantLoadMode ActualLoadMode() const { return m_actualLoadMode; }
    QString TableWithNoLockDirective() const { return m_tableWithNoLockDirective; }
    void SetTableWithNoLockDirective(const QString &value) { m_tableWithNoLockDirective = value; }

    int CriteriaCount() const { return int(m_criterias.size()); }
    QString Criterias(int index) const { return m_criterias.at(index); }
    int TablePathCount() const { return m_tablePaths.Count(); }
    TVorantTablePath *TablePaths(int index) const { return m_tablePaths.GetPath(index); }
    // "t1"… in the command's context, "l1s1t1"… in a subquery's; empty past the list.
    QString TablePathAliases(int index) const;
    // EVorantError "Table path %s non trovato" for a path not in the list.
    QString GetTablePathAlias(const QString &tablePath) const;
    // The object class metadata's table name.
    QString TableName() const;
    QString TableAlias() const { return GetTablePathAlias(TableName()); }
    // The first table path.
    QString ClassTablePath() const;

    // The alias, ".", and the field in the delimiters.
    QString Qualify(const QString &tablePath, const QString &fieldName) const;
    QString QualifyPath(const QString &pathText) const;
    // In the quote character, inner ones doubled.
    QString QuoteString(const QString &text) const;
    // The metadata at the end of a dotted path, stepping into each element's class;
    // EVorantError "Attributo '%s' non trovato per la classe %s " for a name not found.
    TVorantAttributeMetadata *FindAttributeMetadata(const QString &pathText) const;

    // Where an attribute path is stored: its table path, its field, and its last attribute
    // (nil for Class and Id by themselves).
    struct TResolvedPath
    {
        QString TablePath;
        QString FieldName;
        TVorantAttributeMetadata *Attribute = nullptr;
    };
    TResolvedPath ResolvePath(const QString &pathText, TVorantClassMetadata *startClass = nullptr) const;

    // The table list; with IncludeWhere the criteria follow " WHERE ". Whether criteria
    // were written.
    void WriteTables(TVorantVQLWriter &writer) const;
    bool WriteCriterias(TVorantVQLWriter &writer, bool includeWhere) const;
    // Drops the criteria and the table paths.
    void Clear();

private:
    void Initialize();
    void CollectPaths(TVorantVQLObject *node, QList<TVorantVQLPath *> &paths) const;
    void AddTablePaths(const QList<TVorantVQLPath *> &paths);
    void AddJoins(const QList<TVorantVQLPath *> &paths);
    void AddCriterias();
    // Adds to b the clause of a's field equal to b's field, with b's join kind.
    void JoinTablePaths(const QString &a, const QString &fieldA, const QString &b, const QString &fieldB,
                        bool isOuterJoin);
    void AddCriteria(const QString &criteria);
    bool IsBurst() const { return m_actualLoadMode == lmPartialBurst || m_actualLoadMode == lmFullBurst; }

    std::vector<std::unique_ptr<TVorantTranslationContext>> m_childContexts;
    TVorantVQLClassRef *m_classRef = nullptr;
    QStringList m_criterias;
    QString m_delimiters;
    QString m_objectClassName;
    TVorantClassMetadata *m_objectClassMetadata = nullptr;
    QString m_quote;
    TVorantVQLSpecifier *m_specifier = nullptr;
    TVorantVQLObject *m_statement = nullptr;
    TVorantTablePathList m_tablePaths;
    TVorantTranslationContext *m_parentContext = nullptr;
    TVorantDataType m_idDataType = dtString;
    TVorantLoadMode m_requestedLoadMode = lmKeysFirst;
    TVorantLoadMode m_actualLoadMode = lmKeysFirst;
    QString m_tableWithNoLockDirective;
};

// The translator of a query: it parses into a query command.
class TVorantQueryTranslator : public TVorantVQLTranslator
{
    Q_OBJECT

public:
    explicit TVorantQueryTranslator(TVorantQuery *query = nullptr);

    // EVorantError "Query non assegnata" without one.
    TVorantQuery *Query() const;

protected:
    QString GetResultClassName() const override;
    TVorantVQLCommand *NewCommand() override;
    TVorantQuery *QueryOrNil() const { return m_query; }

private:
    TVorantQuery *m_query = nullptr;
};

class TVorantRelationalTranslator : public TVorantQueryTranslator
{
    Q_OBJECT

public:
    explicit TVorantRelationalTranslator(TVorantQuery *query = nullptr);
    ~TVorantRelationalTranslator() override;

    TVorantTranslationContext *Context() const { return m_context.get(); }
    TVorantCustomRelationalQuery *RelationalQuery() const;

    // The broker's, when the query has a connector: none, the double quote, "%".
    virtual QString Delimiters() const;
    virtual QString Quote() const;
    virtual QString Wildcard() const;

    // ANY is swallowed.
    bool ReplaceKeyword(const QString &keyword, TVorantVQLWriter &writer) override;
    // Specifiers, class references, WHERE clauses, paths, constants, subqueries and
    // functions are translated.
    bool ReplaceObject(TVorantVQLObject *object, TVorantVQLWriter &writer) override;
    // The subquery's rows whose USING reference points at the outer row, by class and id.
    void WriteSubqueryLink(TVorantVQLSubquery &subquery, TVorantVQLWriter &writer) override;

protected:
    void TranslationStarts() override;
    void ClearTranslation() override;

    // Whether ORDER BY operands are added to the selected columns; False here.
    virtual bool AddsOrderByColumns() const;
    // The command's class metadata; nil when the command is not a query command.
    virtual TVorantClassMetadata *ObjectClassMetadata() const;
    virtual bool TranslateClassRef(TVorantVQLClassRef *classRef, TVorantVQLWriter &writer);
    virtual bool TranslateClause(TVorantVQLClause *clause, TVorantVQLWriter &writer);
    virtual bool TranslateConstant(TVorantVQLConstant *constant, TVorantVQLWriter &writer);
    virtual bool TranslateFunction(TVorantVQLFunction *function, TVorantVQLWriter &writer);
    virtual bool TranslateSubqueryFunction(TVorantVQLSubqueryFunction *function, TVorantVQLWriter &writer);
    // Whether the translator wrote the function's name itself; False here.
    virtual bool TranslateFunctionName(TVorantVQLFunction *function, TVorantVQLWriter &writer);
    virtual bool TranslateSubqueryFunctionName(TVorantVQLSubqueryFunction *function, TVorantVQLWriter &writer);
    virtual bool TranslatePath(TVorantVQLPath *path, TVorantVQLWriter &writer);
    virtual bool TranslateSpecifier(TVorantVQLSpecifier *specifier, TVorantVQLWriter &writer);

    // The context of the node: its subquery's, else the command's.
    TVorantTranslationContext *ContextOf(const TVorantVQLObject *object) const;
    // "%" becomes the wildcard, "%%" a single "%".
    QString TranslateWildcards(const QString &text) const;

private:
    TVorantRelationalConnector *Connector() const;
    TVorantCustomRelationalBroker *Broker() const;
    void WriteBurstColumns(TVorantTranslationContext &context, const QString &idTablePath,
                           TVorantVQLWriter &writer) const;

    std::unique_ptr<TVorantTranslationContext> m_context;
};
