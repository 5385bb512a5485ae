#pragma once

// VQL, the query language over persistent objects: SELECT [DISTINCT] specifier FROM [ANY]
// class [WHERE clause] [ORDER BY keys]. A text parses into a tree of nodes and a tree
// writes back as canonical text: upper-case keywords separated by single blanks.
//
// Precedence, loosest first: OR and XOR; AND; NOT; the comparisons; "+" and "-"; "*",
// "/", DIV and MOD; a sign. Each clause, expression or term chain holds operators of one
// level only and groups left to right ("10 - 2 - 3" is (10 - 2) - 3). A group the text
// does not put in parentheses is a clause factor flagged implicit, which writes none. So
// evaluating the tree node by node gives the usual precedence, the writers give the text
// back, and a depth-first walk meets the nodes in the order of the text.

#include "VorantClasses.h"
#include "VorantTextFiler.h"

#include <QString>
#include <QStringList>

#include <vector>

class TVorantVQLReader;
class TVorantVQLWriter;
class TVorantVQLSubquery;

// A malformed command.
HV_DECLARE_EXCEPTION(EVorantVQLError, EVorantError)

enum TVorantVQLOperatorType {
    otEQ, otGT, otLT, otNE, otEN, otEG, otGE, otLE, otEL, otLike, otIs, otIn, otNotIn,
    otAdd, otSub, otOr, otXor,
    otMul, otDiv, otFDiv, otMod, otAnd
};

// A set of operator types, one bit per type.
using TVorantVQLOperatorTypes = quint32;
constexpr TVorantVQLOperatorTypes VorantVQLOperatorBit(TVorantVQLOperatorType type)
{
    return TVorantVQLOperatorTypes(1) << type;
}

// The text an operator is written as ("NOT IN" for otNotIn).
QString VorantVQLOperatorText(TVorantVQLOperatorType type);

enum TVorantVQLOrderDirection { odAsc, odDesc };

// A node of a command tree. A node belongs to its owner, whose child list frees it; a
// freed node leaves that list, and the owner's field that named it reads nil.
class TVorantVQLObject
{
public:
    explicit TVorantVQLObject(TVorantVQLObject *owner = nullptr);
    virtual ~TVorantVQLObject();
    TVorantVQLObject(const TVorantVQLObject &) = delete;
    TVorantVQLObject &operator=(const TVorantVQLObject &) = delete;

    TVorantVQLObject *Owner() const { return m_owner; }
    // The topmost owner; the node itself when it has none.
    TVorantVQLObject *Root();
    int ObjectCount() const { return int(m_objects.size()); }
    TVorantVQLObject *Objects(int index) const { return m_objects.at(index); }

    // Frees every child and clears the node's own fields.
    void Clear();
    // Clear, then the node's content from the reader unless only blanks are left.
    void Read(TVorantVQLReader *reader);
    void Write(TVorantVQLWriter *writer);
    // The node written as VQL; SetText parses a text into the node.
    QString Text();
    void SetText(const QString &text);

    // Whether the text at the reader's position begins a node of this class. Each class
    // hides it with its own test; AtInstance runs one with the position restored.
    static bool MatchesAt(TVorantVQLReader &) { return false; }
    static bool AtInstance(TVorantVQLReader *reader, bool (*matchesAt)(TVorantVQLReader &));

    virtual void ReadContent(TVorantVQLReader &reader);
    virtual void WriteContent(TVorantVQLWriter &writer);

protected:
    virtual void ResetContent() {}
    // Clears the fields that name a child being freed.
    virtual void ForgetChild(const TVorantVQLObject *) {}
    // The child may be half destroyed: only its address is compared.
    template <typename T>
    static void Forget(T *&field, const TVorantVQLObject *child)
    {
        if (static_cast<const void *>(field) == static_cast<const void *>(child))
            field = nullptr;
    }
    // Takes a node made without owner into the child list, as the last child.
    void Adopt(TVorantVQLObject *child);
    // Moves every child of another node to the end of this node's list, in order.
    void AdoptChildrenOf(TVorantVQLObject &other);

private:
    void Detach(TVorantVQLObject *child);

    TVorantVQLObject *m_owner = nullptr;
    std::vector<TVorantVQLObject *> m_objects;
};

// ---------------------------------------------------------------------------------------
// Operators

// An operator of one of the four classes: relational, additive, multiplicative, sign.
class TVorantVQLOperator : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;

    TVorantVQLOperatorType OperatorType() const { return m_operatorType; }
    // The operator types of the node's class.
    virtual TVorantVQLOperatorTypes OperatorTypes() const = 0;

    // Reads operator tokens while together they still name an operator of the class
    // ("<" and "=" give "<="); "NOT IN" is one relational operator.
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override { m_operatorType = otEQ; }
    // Whether the reader is at an operator of one of the types.
    static bool MatchesOperator(TVorantVQLReader &reader, TVorantVQLOperatorTypes types);

private:
    TVorantVQLOperatorType m_operatorType = otEQ;
};

// The comparisons, from otEQ to otNotIn.
class TVorantVQLRelOp : public TVorantVQLOperator
{
public:
    static constexpr TVorantVQLOperatorTypes Types = (VorantVQLOperatorBit(otNotIn) << 1) - 1;
    using TVorantVQLOperator::TVorantVQLOperator;
    TVorantVQLOperatorTypes OperatorTypes() const override { return Types; }
    static bool MatchesAt(TVorantVQLReader &reader) { return MatchesOperator(reader, Types); }
};

// "+", "-", OR and XOR.
class TVorantVQLAddOp : public TVorantVQLOperator
{
public:
    static constexpr TVorantVQLOperatorTypes Types = VorantVQLOperatorBit(otAdd) | VorantVQLOperatorBit(otSub) |
                                                     VorantVQLOperatorBit(otOr) | VorantVQLOperatorBit(otXor);
    using TVorantVQLOperator::TVorantVQLOperator;
    TVorantVQLOperatorTypes OperatorTypes() const override { return Types; }
    static bool MatchesAt(TVorantVQLReader &reader) { return MatchesOperator(reader, Types); }
};

// "*", DIV, "/", MOD and AND.
class TVorantVQLMulOp : public TVorantVQLOperator
{
public:
    static constexpr TVorantVQLOperatorTypes Types = VorantVQLOperatorBit(otMul) | VorantVQLOperatorBit(otDiv) |
                                                     VorantVQLOperatorBit(otFDiv) | VorantVQLOperatorBit(otMod) |
                                                     VorantVQLOperatorBit(otAnd);
    using TVorantVQLOperator::TVorantVQLOperator;
    TVorantVQLOperatorTypes OperatorTypes() const override { return Types; }
    static bool MatchesAt(TVorantVQLReader &reader) { return MatchesOperator(reader, Types); }
};

// The sign before a term: "+" or "-".
class TVorantVQLSignOp : public TVorantVQLOperator
{
public:
    static constexpr TVorantVQLOperatorTypes Types = VorantVQLOperatorBit(otAdd) | VorantVQLOperatorBit(otSub);
    using TVorantVQLOperator::TVorantVQLOperator;
    TVorantVQLOperatorTypes OperatorTypes() const override { return Types; }
    static bool MatchesAt(TVorantVQLReader &reader) { return MatchesOperator(reader, Types); }
};

// ---------------------------------------------------------------------------------------
// Factors and operands

class TVorantVQLFactor : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;
};

class TVorantVQLOperand : public TVorantVQLFactor
{
public:
    using TVorantVQLFactor::TVorantVQLFactor;
};

// Attribute names joined by ".".
class TVorantVQLPath : public TVorantVQLOperand
{
public:
    using TVorantVQLOperand::TVorantVQLOperand;

    int AttributeCount() const { return int(m_attributes.size()); }
    QString Attributes(int index) const { return m_attributes.at(index); }
    bool HasAttributes() const { return !m_attributes.isEmpty(); }
    // The first index + 1 names joined by "."; empty for a negative index.
    QString GetSubPath(int index) const;

    // A valid identifier.
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override { m_attributes.clear(); }

private:
    QStringList m_attributes;
};

// A literal as written: a quoted text, a number, a bracketed list, or one of SELF, "*",
// NIL, NULL, TRUE and FALSE.
class TVorantVQLConstant : public TVorantVQLOperand
{
public:
    using TVorantVQLOperand::TVorantVQLOperand;

    QString Value() const { return m_value; }
    // SELF (letter case ignored) or "*".
    bool IsSelf() const;

    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override { m_value.clear(); }

private:
    QString m_value;
};

// A named parameter, ":" and its name.
class TVorantVQLParam : public TVorantVQLOperand
{
public:
    using TVorantVQLOperand::TVorantVQLOperand;

    QString ParamName() const { return m_paramName; }

    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override { m_paramName.clear(); }

private:
    QString m_paramName;
};

class TVorantVQLBaseFunction : public TVorantVQLOperand
{
public:
    using TVorantVQLOperand::TVorantVQLOperand;

    QString FunctionName() const { return m_functionName; }

protected:
    void ResetContent() override { m_functionName.clear(); }
    void SetFunctionName(const QString &name) { m_functionName = name; }

private:
    QString m_functionName;
};

// ---------------------------------------------------------------------------------------
// Chains: a term is factors joined by operators of one level, an expression terms, a
// clause expressions. Each chain node holds its first part, the operator and the rest.

class TVorantVQLCondition : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;
};

// Factor [operator term]: "*", "/", DIV, MOD, or AND.
class TVorantVQLTerm : public TVorantVQLCondition
{
    friend class TVorantVQLGrouping;

public:
    using TVorantVQLCondition::TVorantVQLCondition;

    TVorantVQLFactor *Factor() const { return m_factor; }
    TVorantVQLMulOp *MulOp() const { return m_mulOp; }
    TVorantVQLTerm *NextTerm() const { return m_nextTerm; }

    // Any factor.
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLFactor *m_factor = nullptr;
    TVorantVQLMulOp *m_mulOp = nullptr;
    TVorantVQLTerm *m_nextTerm = nullptr;
};

// [sign] term [operator expression]: "+", "-", or OR and XOR.
class TVorantVQLExpression : public TVorantVQLCondition
{
    friend class TVorantVQLGrouping;

public:
    using TVorantVQLCondition::TVorantVQLCondition;

    TVorantVQLAddOp *AddOp() const { return m_addOp; }
    TVorantVQLExpression *NextExpression() const { return m_nextExpression; }
    TVorantVQLSignOp *SignOp() const { return m_signOp; }
    TVorantVQLTerm *Term() const { return m_term; }

    // A sign, a term or "(".
    static bool MatchesAt(TVorantVQLReader &reader);
    // Reads an expression without comparisons: a function argument or a sort key.
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLAddOp *m_addOp = nullptr;
    TVorantVQLExpression *m_nextExpression = nullptr;
    TVorantVQLSignOp *m_signOp = nullptr;
    TVorantVQLTerm *m_term = nullptr;
};

// Expression [comparison clause].
class TVorantVQLClause : public TVorantVQLCondition
{
    friend class TVorantVQLGrouping;

public:
    using TVorantVQLCondition::TVorantVQLCondition;

    TVorantVQLExpression *Expression() const { return m_expression; }
    TVorantVQLClause *NextClause() const { return m_nextClause; }
    TVorantVQLRelOp *RelOp() const { return m_relOp; }

    // An expression.
    static bool MatchesAt(TVorantVQLReader &reader);
    // Reads a whole condition, grouped by precedence.
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLExpression *m_expression = nullptr;
    TVorantVQLClause *m_nextClause = nullptr;
    TVorantVQLRelOp *m_relOp = nullptr;
};

// A clause as a factor: in parentheses as written, or an implicit group of the
// precedence, written without them.
class TVorantVQLClauseFactor : public TVorantVQLFactor
{
    friend class TVorantVQLGrouping;

public:
    using TVorantVQLFactor::TVorantVQLFactor;

    TVorantVQLClause *Clause() const { return m_clause; }
    bool IsImplicit() const { return m_implicit; }

    // "(".
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLClause *m_clause = nullptr;
    bool m_implicit = false;
};

// NOT and the comparison (or tighter group) it negates.
class TVorantVQLNotFactor : public TVorantVQLFactor
{
    friend class TVorantVQLGrouping;

public:
    using TVorantVQLFactor::TVorantVQLFactor;

    TVorantVQLFactor *Factor() const { return m_factor; }

    // NOT.
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override { m_factor = nullptr; }
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLFactor *m_factor = nullptr;
};

// ---------------------------------------------------------------------------------------
// Functions

// One argument and the rest of the list.
class TVorantVQLParameters : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;

    TVorantVQLExpression *Expression() const { return m_expression; }
    TVorantVQLParameters *NextParameters() const { return m_nextParameters; }

    static bool MatchesAt(TVorantVQLReader &reader) { return TVorantVQLExpression::MatchesAt(reader); }
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLExpression *m_expression = nullptr;
    TVorantVQLParameters *m_nextParameters = nullptr;
};

// A function call: a name, then its arguments in parentheses.
class TVorantVQLFunction : public TVorantVQLBaseFunction
{
public:
    using TVorantVQLBaseFunction::TVorantVQLBaseFunction;

    TVorantVQLParameters *Parameters() const { return m_parameters; }

    // A valid identifier followed by "(".
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLParameters *m_parameters = nullptr;
};

// What a command or subquery selects: a constant such as "*", or a path.
class TVorantVQLSpecifier : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;

    TVorantVQLOperand *Operand() const { return m_operand; }
    bool IsPath() const;

    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override { m_operand = nullptr; }
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLOperand *m_operand = nullptr;
};

// The class after FROM, with ANY for its descendants too.
class TVorantVQLClassRef : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;

    bool Any() const { return m_any; }
    // The name of the registered persistent class (letter case as registered), or the
    // name as written when none is registered under it.
    QString ObjectClassName() const { return m_objectClassName; }

    // A valid identifier.
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;

private:
    bool m_any = false;
    QString m_objectClassName;
};

// The subquery of EXISTS: SELECT ... FROM ... [WHERE ...] USING attribute. Its link to
// the outer row can only be written by a writer that knows the store.
class TVorantVQLSubquery : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;

    TVorantVQLClassRef *ClassRef() const { return m_classRef; }
    TVorantVQLClause *Clause() const { return m_clause; }
    bool Distinct() const { return m_distinct; }
    TVorantVQLSpecifier *Specifier() const { return m_specifier; }
    TVorantVQLOperand *UsingAttribute() const { return m_usingAttribute; }
    bool Any() const { return m_classRef && m_classRef->Any(); }

    // SELECT.
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLClassRef *m_classRef = nullptr;
    TVorantVQLClause *m_clause = nullptr;
    bool m_distinct = false;
    TVorantVQLSpecifier *m_specifier = nullptr;
    TVorantVQLOperand *m_usingAttribute = nullptr;
};

// EXISTS and its subquery.
class TVorantVQLSubqueryFunction : public TVorantVQLBaseFunction
{
public:
    using TVorantVQLBaseFunction::TVorantVQLBaseFunction;

    TVorantVQLSubquery *Subquery() const { return m_subquery; }

    // EXISTS followed by "(".
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLSubquery *m_subquery = nullptr;
};

// ---------------------------------------------------------------------------------------
// Order and command

// One sort key and its direction.
class TVorantVQLOrderSpec : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;

    TVorantVQLExpression *Expression() const { return m_expression; }
    TVorantVQLOrderDirection OrderDirection() const { return m_orderDirection; }

    static bool MatchesAt(TVorantVQLReader &reader) { return TVorantVQLExpression::MatchesAt(reader); }
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLExpression *m_expression = nullptr;
    TVorantVQLOrderDirection m_orderDirection = odAsc;
};

// The sort keys: the first and the rest of the list.
class TVorantVQLOrder : public TVorantVQLObject
{
public:
    using TVorantVQLObject::TVorantVQLObject;

    TVorantVQLOrder *NextOrder() const { return m_nextOrder; }
    TVorantVQLOrderSpec *OrderSpec() const { return m_orderSpec; }

    static bool MatchesAt(TVorantVQLReader &reader) { return TVorantVQLOrderSpec::MatchesAt(reader); }
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLOrder *m_nextOrder = nullptr;
    TVorantVQLOrderSpec *m_orderSpec = nullptr;
};

// A whole command.
class TVorantVQLCommand : public TVorantVQLObject
{
public:
    explicit TVorantVQLCommand(TVorantVQLObject *owner = nullptr) : TVorantVQLObject(owner) {}

    TVorantVQLClassRef *ClassRef() const { return m_classRef; }
    TVorantVQLClause *Clause() const { return m_clause; }
    bool Distinct() const { return m_distinct; }
    TVorantVQLOrder *Order() const { return m_order; }
    TVorantVQLSpecifier *Specifier() const { return m_specifier; }
    bool Any() const { return m_classRef && m_classRef->Any(); }
    QString ObjectClassName() const { return m_classRef ? m_classRef->ObjectClassName() : QString(); }
    // The class of the result objects; here the class after FROM.
    virtual QString ResultClassName() const { return ObjectClassName(); }

    // SELECT.
    static bool MatchesAt(TVorantVQLReader &reader);
    void ReadContent(TVorantVQLReader &reader) override;
    void WriteContent(TVorantVQLWriter &writer) override;

protected:
    void ResetContent() override;
    void ForgetChild(const TVorantVQLObject *child) override;

private:
    TVorantVQLClassRef *m_classRef = nullptr;
    TVorantVQLClause *m_clause = nullptr;
    bool m_distinct = false;
    TVorantVQLOrder *m_order = nullptr;
    TVorantVQLSpecifier *m_specifier = nullptr;
};

// ---------------------------------------------------------------------------------------
// Reader and writer

// Reads nodes from VQL text; the hooks let a descendant follow each node read.
class TVorantVQLReader : public TVorantTextReader
{
    friend class TVorantVQLGrouping;

public:
    using TVorantTextReader::TVorantTextReader;
    ~TVorantVQLReader() override;

    // How many nodes may be read one inside another: a parenthesis holds two, a NOT one,
    // a function argument three, and each further item of a list one more.
    static constexpr int MaxNestingDepth = 500;

    // ObjectReadStart, ReadObjectContent, ObjectReadDone, for an assigned node. A node
    // read deeper than MaxNestingDepth raises EVorantVQLError naming line and column.
    void ReadObject(TVorantVQLObject *object);
    // The text reader's token, remembered for a while: the grammar looks at each token
    // several times before it takes it. The text must not change while it is read.
    QString ReadToken();

protected:
    virtual void ObjectReadDone(TVorantVQLObject *) {}
    virtual void ObjectReadStart(TVorantVQLObject *) {}
    virtual void ReadObjectContent(TVorantVQLObject *object);

private:
    struct TTokenMemo
    {
        TVorantTextPos Start;
        TVorantTextPos TokenPos;
        TVorantTextPos End;
        bool ConstAware = false;
        bool Used = false;
        QString Token;
    };
    static constexpr int TokenMemoCount = 4;

    // Whether the condition being read may hold comparisons: a function argument or a
    // sort key holds none, unless inside parentheses of its own.
    bool m_comparisons = true;
    int m_depth = 0;
    TTokenMemo m_tokenMemos[TokenMemoCount];
    int m_nextMemo = 0;
};

// Writes nodes as VQL text; a descendant may write any keyword or node its own way.
class TVorantVQLWriter : public TVorantTextWriter
{
public:
    using TVorantTextWriter::TVorantTextWriter;
    ~TVorantVQLWriter() override;

    // KeywordStart, WriteKeywordText, KeywordWritten.
    void WriteKeyword(const QString &keyword);
    // ObjectStart, WriteObjectContent, ObjectWritten, for an assigned node.
    void WriteObject(TVorantVQLObject *object);
    // Count blanks; none for 0 or less.
    void WriteSpace(int count);
    // The condition that links a subquery's objects to the outer row through its USING
    // attribute. Only a writer that knows the store's tables can write it: here
    // EVorantVQLError "Impossibile ottenere i metadati per l'attributo USING ('%s')".
    virtual void WriteSubqueryLink(TVorantVQLSubquery &subquery);

protected:
    virtual void KeywordWritten(const QString &) {}
    virtual void ObjectWritten(TVorantVQLObject *) {}
    virtual void KeywordStart(const QString &) {}
    virtual void ObjectStart(TVorantVQLObject *) {}
    // The keyword and one blank.
    virtual void WriteKeywordText(const QString &keyword);
    virtual void WriteObjectContent(TVorantVQLObject *object);
};
