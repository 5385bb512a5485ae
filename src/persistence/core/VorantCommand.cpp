/*
 * Parses VQL text into a tree of nodes and writes such a tree back as text. A node's Read empties
 * it and goes through TVorantVQLReader::ReadObject to its ReadContent, which looks ahead with the
 * MatchesAt tests of the possible children and reads the one that fits; writing runs through
 * TVorantVQLWriter::WriteObject to WriteContent. Conditions are read by TVorantVQLGrouping, which
 * sorts operators by precedence and hangs the finished chain under the node being read. A child is
 * owned by its parent's m_objects list, while typed fields such as m_clause are plain pointers to
 * the same nodes, so both must change together.
 */
#include "VorantCommand.h"

#include "VorantPersistence.h"
#include "VorantStreams.h"

#include "SysUtils.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

QString SUnexpectedToken() { return QStringLiteral("Token '%1' inatteso. Previsto token '%2'"); }
QString SInvalidToken() { return QStringLiteral("Token non valido '%1'"); }
QString SSpecifierMissing() { return QStringLiteral("Specifica non definita"); }
QString SClassRefMissing() { return QStringLiteral("Riferimento alla classe mancante"); }
QString SSubqueryMissing() { return QStringLiteral("Subquery mancante"); }
QString SNestedTooDeeply()
{
    return QStringLiteral("Annidamento troppo profondo (oltre %1 livelli) alla riga %2, colonna %3");
}
QString SUsingAttributeMissing() { return QStringLiteral("Attributo USING mancante"); }
QString SUsingAttributeMetadata()
{
    return QStringLiteral("Impossibile ottenere i metadati per l'attributo USING ('%1')");
}

// Read and written texts of the operators, in the order of the enumeration.
struct TOperatorText
{
    TVorantVQLOperatorType Type;
    const char *Read;
    const char *Written;
};

// NOT_IN is the one-word spelling. The two words NOT IN are joined in ReadOperator, and both
// spellings are written back as NOT IN.
constexpr TOperatorText OperatorTexts[] = {
    {otEQ, "=", "="},        {otGT, ">", ">"},       {otLT, "<", "<"},        {otNE, "<>", "<>"},
    {otEN, "><", "><"},      {otEG, "=>", "=>"},     {otGE, ">=", ">="},      {otLE, "<=", "<="},
    {otEL, "=<", "=<"},      {otLike, "LIKE", "LIKE"}, {otIs, "IS", "IS"},    {otIn, "IN", "IN"},
    {otNotIn, "NOT_IN", "NOT IN"}, {otAdd, "+", "+"}, {otSub, "-", "-"},      {otOr, "OR", "OR"},
    {otXor, "XOR", "XOR"},   {otMul, "*", "*"},      {otDiv, "DIV", "DIV"},   {otFDiv, "/", "/"},
    {otMod, "MOD", "MOD"},   {otAnd, "AND", "AND"},
};
// VorantVQLOperatorText indexes the table by the enumeration value, so otAnd has to stay the last
// value. The check counts the entries but does not notice two that are swapped.
static_assert(std::size(OperatorTexts) == otAnd + 1);

// NULL, SELF and the other words here are also valid identifiers, so a reader that accepts both
// constants and paths decides by which one it tries first.
constexpr const char *ConstantKeywords[] = {"SELF", "*", "NIL", "NULL", "TRUE", "FALSE"};
constexpr const char *SubqueryFunctionNames[] = {"EXISTS"};

// Two tokens of a bracketed constant that stand together without a blank.
const char *const JoinedSymbols = "><>>=<=!==";

// AND is read by the same operator class as * and DIV, and OR and XOR by the same class as + and
// -. These masks split each of the two classes into a tight and a loose precedence level.
constexpr TVorantVQLOperatorTypes MultiplicativeTypes = VorantVQLOperatorBit(otMul) | VorantVQLOperatorBit(otDiv) |
                                                        VorantVQLOperatorBit(otFDiv) | VorantVQLOperatorBit(otMod);
constexpr TVorantVQLOperatorTypes AdditiveTypes = VorantVQLOperatorBit(otAdd) | VorantVQLOperatorBit(otSub);
constexpr TVorantVQLOperatorTypes AndTypes = VorantVQLOperatorBit(otAnd);
constexpr TVorantVQLOperatorTypes OrTypes = VorantVQLOperatorBit(otOr) | VorantVQLOperatorBit(otXor);

// The token equals the keyword, ASCII letters compared ignoring case.
bool IsKeyword(const QString &token, const char *keyword)
{
    const std::size_t length = std::strlen(keyword);
    if (std::size_t(token.size()) != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char16_t code = token.at(qsizetype(i)).unicode();
        if (code >= 'a' && code <= 'z')
            code = char16_t(code - 'a' + 'A');
        char expected = keyword[i];
        if (expected >= 'a' && expected <= 'z')
            expected = char(expected - 'a' + 'A');
        if (code != char16_t(expected))
            return false;
    }
    return true;
}

template <std::size_t Count>
bool IsOneOf(const QString &token, const char *const (&names)[Count])
{
    for (const char *name : names) {
        if (IsKeyword(token, name))
            return true;
    }
    return false;
}

// Tries only the operators in the mask and leaves type untouched when none fits, so a caller must
// test the result before it uses type.
bool FindOperator(const QString &text, TVorantVQLOperatorTypes types, TVorantVQLOperatorType &type)
{
    for (const TOperatorText &entry : OperatorTexts) {
        if ((types & VorantVQLOperatorBit(entry.Type)) && IsKeyword(text, entry.Read)) {
            type = entry.Type;
            return true;
        }
    }
    return false;
}

// Puts the reader back where it was when the scope ends, also after an error.
class TPositionGuard
{
public:
    explicit TPositionGuard(TVorantTextReader &reader) : m_reader(reader), m_position(reader.Position()) {}
    ~TPositionGuard() { m_reader.SetPosition(m_position); }
    TPositionGuard(const TPositionGuard &) = delete;
    TPositionGuard &operator=(const TPositionGuard &) = delete;

private:
    TVorantTextReader &m_reader;
    TVorantTextPos m_position;
};

[[noreturn]] void RaiseInvalidToken(const QString &token)
{
    throw EVorantError(SInvalidToken().arg(token));
}

// Consumes the token even when it is the wrong one, because the error ends the read. Both texts go
// into one arg call, so a token that itself contains "%2" is not replaced a second time.
void RequireToken(TVorantVQLReader &reader, const char *expected)
{
    const QString token = reader.ReadToken();
    if (!IsKeyword(token, expected))
        throw EVorantError(SUnexpectedToken().arg(token, QLatin1String(expected)));
}

// Reads the next token when it is the keyword; otherwise consumes nothing.
bool ReadOptionalKeyword(TVorantVQLReader &reader, const char *keyword)
{
    const TVorantTextPos start = reader.Position();
    if (IsKeyword(reader.ReadToken(), keyword))
        return true;
    reader.SetPosition(start);
    return false;
}

// Reads the operator at the reader's position: tokens joined while together they name an
// operator of the types, so a sign after an operator stays with the operand that follows.
// False, with tokens consumed, when no operator of the types is there.
bool ReadOperator(TVorantVQLReader &reader, TVorantVQLOperatorTypes types, TVorantVQLOperatorType &type,
                  QString &text)
{
    text = reader.ReadToken();
    // NOT alone is not in the table, so the two-word operator has to be caught before
    // FindOperator. When IN does not follow, text still holds "NOT", which is the token the error
    // then names.
    if ((types & VorantVQLOperatorBit(otNotIn)) && IsKeyword(text, "NOT")) {
        if (!IsKeyword(reader.ReadToken(), "IN"))
            return false;
        type = otNotIn;
        return true;
    }
    if (!FindOperator(text, types, type))
        return false;
    // Example with comparison types and the tokens "<", "=", "-", "1": "<" is found, "<=" is found
    // too and replaces it, "<=-" is not, so the reader goes back before "-" and the result is
    // otLE.
    for (;;) {
        const TVorantTextPos before = reader.Position();
        const QString next = reader.ReadToken();
        TVorantVQLOperatorType joined;
        // The test for an empty token ends the loop at the end of the text: an empty next would
        // leave text unchanged, FindOperator would find the same operator again and the loop would
        // never stop.
        if (next.isEmpty() || !FindOperator(text + next, types, joined)) {
            reader.SetPosition(before);
            return true;
        }
        text += next;
        type = joined;
    }
}

// Whether a quoted token ends with the quote that closes it, doubled quotes inside.
bool IsClosedQuote(const QString &token)
{
    // The token must not be empty; the caller has already checked with IsQuoted that it begins
    // with a quote. In 'it''s' the pair at 3 and 4 is skipped and the quote at 6 is the last
    // character, so the result is true. A single quote alone never enters the loop and gives
    // false.
    const QChar quote = token.at(0);
    for (int i = 1; i < token.size(); ++i) {
        if (token.at(i) != quote)
            continue;
        if (i + 1 < token.size() && token.at(i + 1) == quote)
            ++i;
        else
            return i == token.size() - 1;
    }
    return false;
}

bool IsQuoted(const QString &token)
{
    return token.startsWith(QLatin1Char('"')) || token.startsWith(QLatin1Char('\''));
}

// The tokens up to "]", each after one blank unless it joins the one before into a
// comparison symbol.
QString ReadBracketedConstant(TVorantVQLReader &reader)
{
    // The caller has already consumed the opening bracket, so it is put back into the value here.
    QString value = QStringLiteral("[");
    QString previous = value;
    for (;;) {
        const QString token = reader.ReadToken();
        // An empty token means that the text ended before "]". Without this check the loop would
        // go on forever.
        if (token.isEmpty())
            throw EVorantError(SUnexpectedToken().arg(QString(), QStringLiteral("]")));
        // With the tokens a, <, =, b and ] the value grows to "[ a <= b ]": "<=" occurs in
        // JoinedSymbols, so "=" gets no blank, while "a<" and "=b" do not occur there.
        if (!QLatin1String(JoinedSymbols).contains(previous + token))
            value += QLatin1Char(' ');
        value += token;
        if (token == QLatin1String("]"))
            return value;
        previous = token;
    }
}

// Reads a child of the class when the text begins one: made with the owner, then read.
template <typename T>
T *ReadChildOf(TVorantVQLObject &owner, TVorantVQLReader &reader)
{
    if (!TVorantVQLObject::AtInstance(&reader, &T::MatchesAt))
        return nullptr;
    // The child enters the owner's list before it is read. When Read throws, the owner still frees
    // it, although the typed field for it has not been set yet.
    auto *child = new T(&owner);
    child->Read(&reader);
    return child;
}

// The same for a node without owner yet, which a group adopts later.
template <typename T>
std::unique_ptr<T> ReadOrphanOf(TVorantVQLReader &reader)
{
    if (!TVorantVQLObject::AtInstance(&reader, &T::MatchesAt))
        return nullptr;
    // No owner exists yet, so the unique_ptr frees the node when Read throws.
    auto child = std::make_unique<T>();
    child->Read(&reader);
    return child;
}

// The rest of a comma-separated list: a list node of the same class after ",", else nil
// with the token put back.
template <typename T>
T *ReadListRest(TVorantVQLObject &owner, TVorantVQLReader &reader)
{
    const TVorantTextPos before = reader.Position();
    // The next item is read inside the current one, so the length of a list counts towards
    // MaxNestingDepth, unlike the length of an operator chain.
    if (reader.ReadToken() == QLatin1String(","))
        return ReadChildOf<T>(owner, reader);
    reader.SetPosition(before);
    return nullptr;
}

// One item of a comma-separated list, then ", " and the rest.
void WriteListItem(TVorantVQLWriter &writer, TVorantVQLObject *item, TVorantVQLObject *rest)
{
    writer.WriteObject(item);
    if (!rest)
        return;
    writer.WriteString(QStringLiteral(", "));
    writer.WriteObject(rest);
}

// The first part; then, when it was written, the operator; then, when that was written,
// the rest, each after one blank.
void WriteChain(TVorantVQLWriter &writer, TVorantVQLObject *first, TVorantVQLObject *op, TVorantVQLObject *rest)
{
    if (!first)
        return;
    // The rest writes its own operator and rest in turn, so a single call on the first link writes
    // the complete chain.
    writer.WriteObject(first);
    if (!op)
        return;
    writer.WriteSpace(1);
    writer.WriteObject(op);
    if (!rest)
        return;
    writer.WriteSpace(1);
    writer.WriteObject(rest);
}

// "SELECT [DISTINCT] specifier FROM class", shared by commands and subqueries.
struct TSelectHead
{
    // The pointers own nothing: the nodes already belong to the owner given to ReadSelectHead,
    // which has to store them in its own fields.
    bool Distinct = false;
    TVorantVQLSpecifier *Specifier = nullptr;
    TVorantVQLClassRef *ClassRef = nullptr;
};

TSelectHead ReadSelectHead(TVorantVQLObject &owner, TVorantVQLReader &reader)
{
    TSelectHead head;
    RequireToken(reader, "SELECT");
    // Tested before the specifier, because DISTINCT is also a valid identifier and would otherwise
    // be read as an attribute path.
    head.Distinct = ReadOptionalKeyword(reader, "DISTINCT");
    head.Specifier = ReadChildOf<TVorantVQLSpecifier>(owner, reader);
    if (!head.Specifier)
        throw EVorantVQLError(SSpecifierMissing());
    RequireToken(reader, "FROM");
    head.ClassRef = ReadChildOf<TVorantVQLClassRef>(owner, reader);
    if (!head.ClassRef)
        throw EVorantVQLError(SClassRefMissing());
    return head;
}

// WriteKeyword puts a blank after its word and WriteObject does not, hence the explicit blank
// before FROM. Nothing follows the class name, so the callers write a blank before WHERE, AND or
// ORDER.
void WriteSelectHead(TVorantVQLWriter &writer, const TSelectHead &head)
{
    writer.WriteKeyword(QStringLiteral("SELECT"));
    if (head.Distinct)
        writer.WriteKeyword(QStringLiteral("DISTINCT"));
    writer.WriteObject(head.Specifier);
    writer.WriteSpace(1);
    writer.WriteKeyword(QStringLiteral("FROM"));
    writer.WriteObject(head.ClassRef);
}

} // namespace

QString VorantVQLOperatorText(TVorantVQLOperatorType type)
{
    return QLatin1String(OperatorTexts[type].Written);
}

// ---------------------------------------------------------------------------------------
// Grouping by precedence

namespace {

// Sets whether comparisons may be read while it lives.
class TComparisonsScope
{
public:
    // Restoring the saved value lets reads nest: a clause in parentheses inside a function
    // parameter turns comparisons on, and the parameter finds them off again afterwards, also when
    // an error passes through.
    TComparisonsScope(bool &comparisons, bool allowed) : m_comparisons(comparisons), m_saved(comparisons)
    {
        m_comparisons = allowed;
    }
    ~TComparisonsScope() { m_comparisons = m_saved; }
    TComparisonsScope(const TComparisonsScope &) = delete;
    TComparisonsScope &operator=(const TComparisonsScope &) = delete;

private:
    bool &m_comparisons;
    bool m_saved;
};

} // namespace

// Reads a condition level by level, loosest first, and builds chains of one level each.
// Nodes are made without owner and adopted by the group that holds them, in the order of
// the text; a group that a looser chain holds as a factor or term is wrapped in an
// implicit clause factor.
class TVorantVQLGrouping
{
public:
    using TNode = std::unique_ptr<TVorantVQLObject>;

    explicit TVorantVQLGrouping(TVorantVQLReader &reader) : m_reader(reader) {}

    // The target already exists, made by its parent or used through SetText. It must be empty,
    // which Read ensures, because the parsed children are added to its list and its fields are
    // overwritten.
    void ReadInto(TVorantVQLClause &target);
    void ReadInto(TVorantVQLExpression &target);
    void ReadInto(TVorantVQLTerm &target);
    void ReadNot(TVorantVQLNotFactor &target);

private:
    // A level of chains: its node class, the part each link holds (read by the next
    // tighter level), its operator and the link after it.
    template <typename TChain, typename TPart, typename TOperator>
    struct TChainLevel
    {
        TPart *TChain::*Part;
        TOperator *TChain::*Operator;
        TChain *TChain::*Next;
        // Turns what the tighter level returned into the class this level's links hold, wrapping
        // it when it is of another class.
        std::unique_ptr<TPart> (*AsPart)(TNode);
        // The operators of TOperator that belong to this level; another operator of the same class
        // ends the chain and is left for a looser level.
        TVorantVQLOperatorTypes Subset;
        // Reads the part after an operator. It may differ from the function that read the first
        // part: the multiplicative level takes a sign here but not at the start.
        TNode (TVorantVQLGrouping::*ParseNext)();
    };
    // The first part and, while an operator of the level follows, the next ones, as one
    // chain; the first part alone when none follows.
    template <typename TChain, typename TPart, typename TOperator>
    TNode ParseChain(TNode first, const TChainLevel<TChain, TPart, TOperator> &level);

    TNode ParseOr();
    TNode ParseAnd();
    TNode ParseNot();
    TNode ParseComparison();
    TNode ParseAdditive();
    TNode ParseMultiplicative();
    TNode ParseSignedFactor();
    TNode ParsePrimary();
    // Whether an operator of the subset of the class's types follows.
    bool OperatorFollows(TVorantVQLOperatorTypes classTypes, TVorantVQLOperatorTypes subset);
    template <typename TOperator>
    TOperator *ReadOperatorInto(TVorantVQLObject &owner);

    // These four need a node that is not null. They pass a node they cannot take on to one another
    // until one of them recognises its class, and a null node would never be recognised.
    static std::unique_ptr<TVorantVQLFactor> AsFactor(TNode node);
    static std::unique_ptr<TVorantVQLTerm> AsTerm(TNode node);
    static std::unique_ptr<TVorantVQLExpression> AsExpression(TNode node);
    static std::unique_ptr<TVorantVQLClause> AsClause(TNode node);
    // Adopts the child and points the field at it.
    template <typename TOwner, typename TField, typename TChild>
    static void Attach(TOwner &owner, TField *&field, std::unique_ptr<TChild> child);

    TVorantVQLReader &m_reader;
};

template <typename TOwner, typename TField, typename TChild>
void TVorantVQLGrouping::Attach(TOwner &owner, TField *&field, std::unique_ptr<TChild> child)
{
    // A missing child is normal, for example an absent sign, and leaves the field as it was.
    if (!child)
        return;
    TChild *adopted = child.release();
    owner.Adopt(adopted);
    field = adopted;
}

// Looks ahead without consuming, so the operator is read a second time by ReadOperatorInto. In "A
// + B OR C" the additive level sees OR after B: it belongs to the class but not to the subset, so
// the answer is false and ParseOr picks it up.
bool TVorantVQLGrouping::OperatorFollows(TVorantVQLOperatorTypes classTypes, TVorantVQLOperatorTypes subset)
{
    TPositionGuard guard(m_reader);
    TVorantVQLOperatorType type;
    QString text;
    return !m_reader.SkipSpace() && ReadOperator(m_reader, classTypes, type, text) &&
           (subset & VorantVQLOperatorBit(type));
}

template <typename TOperator>
TOperator *TVorantVQLGrouping::ReadOperatorInto(TVorantVQLObject &owner)
{
    auto *op = new TOperator(&owner);
    op->Read(&m_reader);
    return op;
}

// For "A = 1 AND B = 2" ParseOr returns a term with two factors joined by AND, each an implicit
// group around one comparison. AsClause puts an expression and a clause around that term, and the
// target then takes over the contents of this temporary clause.
void TVorantVQLGrouping::ReadInto(TVorantVQLClause &target)
{
    TComparisonsScope scope(m_reader.m_comparisons, true);
    TNode node = ParseOr();
    if (!node)
        return;
    std::unique_ptr<TVorantVQLClause> clause = AsClause(std::move(node));
    // Taking the children empties the list of the temporary clause, so its destructor does not
    // free them. Its fields stay set meanwhile, which is why they can still be copied below.
    target.AdoptChildrenOf(*clause);
    target.m_expression = clause->m_expression;
    target.m_relOp = clause->m_relOp;
    target.m_nextClause = clause->m_nextClause;
}

void TVorantVQLGrouping::ReadInto(TVorantVQLExpression &target)
{
    // Function parameters and sort expressions come through here: a comparison operator on their
    // own level is left unread, and the parent then rejects it. AND and OR are still read, and
    // parentheses allow comparisons again.
    TComparisonsScope scope(m_reader.m_comparisons, false);
    TNode node = ParseOr();
    if (!node)
        return;
    std::unique_ptr<TVorantVQLExpression> expression = AsExpression(std::move(node));
    target.AdoptChildrenOf(*expression);
    // The sign sits on the first link itself, so "-A + B" would lose its minus if only term,
    // operator and next link were copied.
    target.m_signOp = expression->m_signOp;
    target.m_term = expression->m_term;
    target.m_addOp = expression->m_addOp;
    target.m_nextExpression = expression->m_nextExpression;
}

void TVorantVQLGrouping::ReadInto(TVorantVQLTerm &target)
{
    // Keeps the current setting for comparisons, unlike the clause and expression variants.
    TNode node = ParseOr();
    if (!node)
        return;
    std::unique_ptr<TVorantVQLTerm> term = AsTerm(std::move(node));
    target.AdoptChildrenOf(*term);
    target.m_factor = term->m_factor;
    target.m_mulOp = term->m_mulOp;
    target.m_nextTerm = term->m_nextTerm;
}

void TVorantVQLGrouping::ReadNot(TVorantVQLNotFactor &target)
{
    RequireToken(m_reader, "NOT");
    // Reading the operand with ParseNot makes NOT looser than a comparison and tighter than AND:
    // "NOT A = 1 AND B" negates A = 1 alone. It also allows NOT NOT A.
    if (TNode operand = ParseNot())
        Attach(target, target.m_factor, AsFactor(std::move(operand)));
}

template <typename TChain, typename TPart, typename TOperator>
TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseChain(TNode first, const TChainLevel<TChain, TPart, TOperator> &level)
{
    // Without an operator the part goes up as it is, so a lone path passes through the levels
    // without a wrapper from each.
    if (!first || !OperatorFollows(TOperator::Types, level.Subset))
        return first;
    auto chain = std::make_unique<TChain>();
    Attach(*chain, chain.get()->*level.Part, level.AsPart(std::move(first)));
    TChain *last = chain.get();
    // A loop instead of recursion: a long chain costs neither stack nor nesting depth while it is
    // read. For "A * B * C" the link of A owns the link of B, which owns the link of C, each
    // holding the operator that follows it.
    while (OperatorFollows(TOperator::Types, level.Subset)) {
        last->*level.Operator = ReadOperatorInto<TOperator>(*last);
        TNode next = (this->*level.ParseNext)();
        // The operator has been consumed but no operand follows. The chain ends with a link that
        // has an operator and no next link, a form WriteChain can write.
        if (!next)
            break;
        auto *link = new TChain(last);
        last->*level.Next = link;
        Attach(*link, link->*level.Part, level.AsPart(std::move(next)));
        last = link;
    }
    return chain;
}

// OR and XOR bind loosest. In "A OR B AND C" ParseAnd returns the path A and then the term B AND
// C, which becomes the second link unchanged. A sum such as A + 1 uses the same node class as an
// OR chain, so AsTerm wraps it in an implicit group to keep the levels apart.
TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseOr()
{
    static constexpr TChainLevel<TVorantVQLExpression, TVorantVQLTerm, TVorantVQLAddOp> Or{
        &TVorantVQLExpression::m_term, &TVorantVQLExpression::m_addOp, &TVorantVQLExpression::m_nextExpression,
        &AsTerm, OrTypes, &TVorantVQLGrouping::ParseAnd};
    return ParseChain(ParseAnd(), Or);
}

// A product before AND, as in "A * B AND C", is already a term, but of the tighter level. AsFactor
// puts it into an implicit group so that * and AND do not end up in one chain.
TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseAnd()
{
    static constexpr TChainLevel<TVorantVQLTerm, TVorantVQLFactor, TVorantVQLMulOp> And{
        &TVorantVQLTerm::m_factor, &TVorantVQLTerm::m_mulOp, &TVorantVQLTerm::m_nextTerm,
        &AsFactor, AndTypes, &TVorantVQLGrouping::ParseNot};
    return ParseChain(ParseNot(), And);
}

TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseNot()
{
    // Leads back here through TVorantVQLNotFactor::ReadContent and ReadNot, so a row of NOTs nests
    // one node for each and counts towards the depth limit.
    if (TNode negation = ReadOrphanOf<TVorantVQLNotFactor>(m_reader))
        return negation;
    return ParseComparison();
}

TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseComparison()
{
    static constexpr TChainLevel<TVorantVQLClause, TVorantVQLExpression, TVorantVQLRelOp> Comparison{
        &TVorantVQLClause::m_expression, &TVorantVQLClause::m_relOp, &TVorantVQLClause::m_nextClause,
        &AsExpression, TVorantVQLRelOp::Types, &TVorantVQLGrouping::ParseAdditive};
    TNode first = ParseAdditive();
    // With comparisons off, the operator stays unread for the caller to deal with.
    if (!m_reader.m_comparisons)
        return first;
    return ParseChain(std::move(first), Comparison);
}

// Does not use ParseChain because a link may begin with its own sign. "-A + -B * 2" gives a link
// with sign -, term A and operator +, and a next link with sign - and the term B * 2: the sign
// covers the whole product.
TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseAdditive()
{
    std::unique_ptr<TVorantVQLSignOp> sign = ReadOrphanOf<TVorantVQLSignOp>(m_reader);
    TNode first = ParseMultiplicative();
    // A sign alone already needs an expression to hold it, even when no additive operator follows.
    if (!sign && (!first || !OperatorFollows(TVorantVQLAddOp::Types, AdditiveTypes)))
        return first;
    auto chain = std::make_unique<TVorantVQLExpression>();
    TVorantVQLExpression *last = chain.get();
    for (;;) {
        Attach(*last, last->m_signOp, std::move(sign));
        if (!first)
            break;
        Attach(*last, last->m_term, AsTerm(std::move(first)));
        if (!OperatorFollows(TVorantVQLAddOp::Types, AdditiveTypes))
            break;
        last->m_addOp = ReadOperatorInto<TVorantVQLAddOp>(*last);
        sign = ReadOrphanOf<TVorantVQLSignOp>(m_reader);
        first = ParseMultiplicative();
        // Neither sign nor operand after the operator: stops before an empty link is made.
        if (!sign && !first)
            break;
        auto *nextExpression = new TVorantVQLExpression(last);
        last->m_nextExpression = nextExpression;
        last = nextExpression;
    }
    return chain;
}

TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseMultiplicative()
{
    static constexpr TChainLevel<TVorantVQLTerm, TVorantVQLFactor, TVorantVQLMulOp> Multiplicative{
        &TVorantVQLTerm::m_factor, &TVorantVQLTerm::m_mulOp, &TVorantVQLTerm::m_nextTerm,
        &AsFactor, MultiplicativeTypes, &TVorantVQLGrouping::ParseSignedFactor};
    // The first factor is read without a sign, because ParseAdditive has already taken it for the
    // whole term.
    return ParseChain(ParsePrimary(), Multiplicative);
}

// A factor after a multiplicative operator, which may carry its own sign ("A * -1").
TVorantVQLGrouping::TNode TVorantVQLGrouping::ParseSignedFactor()
{
    std::unique_ptr<TVorantVQLSignOp> sign = ReadOrphanOf<TVorantVQLSignOp>(m_reader);
    if (!sign)
        return ParsePrimary();
    // A sign needs an expression node, which AsFactor then wraps in an implicit group. In "A * -1
    // + B" it covers only the 1, and the text is written back without parentheses.
    auto signedFactor = std::make_unique<TVorantVQLExpression>();
    Attach(*signedFactor, signedFactor->m_signOp, std::move(sign));
    if (TNode factor = ParsePrimary())
        Attach(*signedFactor, signedFactor->m_term, AsTerm(std::move(factor)));
    return signedFactor;
}

// The order matters where tests overlap. NOT is a valid identifier, EXISTS( also looks like an
// ordinary function, a function begins like a path, and NULL or TRUE would pass as a path, so the
// narrower test comes first in each case.
TVorantVQLGrouping::TNode TVorantVQLGrouping::ParsePrimary()
{
    if (TVorantVQLObject::AtInstance(&m_reader, &TVorantVQLNotFactor::MatchesAt))
        return ParseNot();
    if (TNode node = ReadOrphanOf<TVorantVQLSubqueryFunction>(m_reader))
        return node;
    if (TNode node = ReadOrphanOf<TVorantVQLFunction>(m_reader))
        return node;
    if (TNode node = ReadOrphanOf<TVorantVQLConstant>(m_reader))
        return node;
    if (TNode node = ReadOrphanOf<TVorantVQLPath>(m_reader))
        return node;
    if (TNode node = ReadOrphanOf<TVorantVQLParam>(m_reader))
        return node;
    return ReadOrphanOf<TVorantVQLClauseFactor>(m_reader);
}

std::unique_ptr<TVorantVQLFactor> TVorantVQLGrouping::AsFactor(TNode node)
{
    // When the cast succeeds the same object is handed on, so release must come before the new
    // unique_ptr takes it, or it would be freed twice.
    if (auto *factor = dynamic_cast<TVorantVQLFactor *>(node.get())) {
        node.release();
        return std::unique_ptr<TVorantVQLFactor>(factor);
    }
    auto group = std::make_unique<TVorantVQLClauseFactor>();
    // Marks a group that stands for precedence and not for parentheses in the text, so
    // WriteContent writes none.
    group->m_implicit = true;
    Attach(*group, group->m_clause, AsClause(std::move(node)));
    return group;
}

std::unique_ptr<TVorantVQLTerm> TVorantVQLGrouping::AsTerm(TNode node)
{
    if (auto *term = dynamic_cast<TVorantVQLTerm *>(node.get())) {
        node.release();
        return std::unique_ptr<TVorantVQLTerm>(term);
    }
    auto term = std::make_unique<TVorantVQLTerm>();
    Attach(*term, term->m_factor, AsFactor(std::move(node)));
    return term;
}

std::unique_ptr<TVorantVQLExpression> TVorantVQLGrouping::AsExpression(TNode node)
{
    if (auto *expression = dynamic_cast<TVorantVQLExpression *>(node.get())) {
        node.release();
        return std::unique_ptr<TVorantVQLExpression>(expression);
    }
    auto expression = std::make_unique<TVorantVQLExpression>();
    Attach(*expression, expression->m_term, AsTerm(std::move(node)));
    return expression;
}

// Builds up the missing layers from the inside: a lone path becomes a term, then an expression,
// then a clause, while a term coming in needs just the last two.
std::unique_ptr<TVorantVQLClause> TVorantVQLGrouping::AsClause(TNode node)
{
    if (auto *clause = dynamic_cast<TVorantVQLClause *>(node.get())) {
        node.release();
        return std::unique_ptr<TVorantVQLClause>(clause);
    }
    auto clause = std::make_unique<TVorantVQLClause>();
    Attach(*clause, clause->m_expression, AsExpression(std::move(node)));
    return clause;
}

// ---------------------------------------------------------------------------------------
// TVorantVQLObject

TVorantVQLObject::TVorantVQLObject(TVorantVQLObject *owner) : m_owner(owner)
{
    // Registering with the owner hands over ownership: the owner's Clear deletes the node.
    if (m_owner)
        m_owner->m_objects.push_back(this);
}

TVorantVQLObject::~TVorantVQLObject()
{
    Clear();
    // Null when Clear is deleting this node, because it cut the link beforehand. A node deleted
    // directly takes itself out of its parent's list and typed field.
    if (m_owner)
        m_owner->Detach(this);
}

TVorantVQLObject *TVorantVQLObject::Root()
{
    TVorantVQLObject *root = this;
    while (root->m_owner)
        root = root->m_owner;
    return root;
}

void TVorantVQLObject::Clear()
{
    // Without recursion: a chain of a million links is a million nodes deep. Each node is
    // freed after its children are taken from it, so its own destructor frees nothing more.
    std::vector<TVorantVQLObject *> pending;
    pending.swap(m_objects);
    // Sets the typed fields to null before the nodes they point to are deleted.
    ResetContent();
    while (!pending.empty()) {
        TVorantVQLObject *node = pending.back();
        pending.pop_back();
        // The parent may already be freed at this point, so the node's destructor must not call
        // Detach on it.
        node->m_owner = nullptr;
        pending.insert(pending.end(), node->m_objects.begin(), node->m_objects.end());
        node->m_objects.clear();
        delete node;
    }
}

void TVorantVQLObject::Read(TVorantVQLReader *reader)
{
    // Clears first, so a null reader or an empty text leaves an empty node and not the old
    // content.
    Clear();
    if (reader && !reader->SkipSpace())
        reader->ReadObject(this);
}

void TVorantVQLObject::Write(TVorantVQLWriter *writer)
{
    if (writer)
        writer->WriteObject(this);
}

// Uses the plain writer, whose WriteSubqueryLink throws. A tree with a subquery that has a USING
// attribute therefore raises an error here.
QString TVorantVQLObject::Text()
{
    TVorantStringStream stream;
    TVorantVQLWriter writer(&stream, false);
    Write(&writer);
    return stream.DataString();
}

// Text left over after the node is not checked here. TVorantVQLCommand refuses it in its own
// ReadContent.
void TVorantVQLObject::SetText(const QString &text)
{
    TVorantVQLReader reader(text);
    Read(&reader);
}

// The MatchesAt tests consume tokens freely and rely on the guard here to put the reader back, so
// a lookahead should go through this method.
bool TVorantVQLObject::AtInstance(TVorantVQLReader *reader, bool (*matchesAt)(TVorantVQLReader &))
{
    if (!reader)
        return false;
    TPositionGuard guard(*reader);
    return !reader->SkipSpace() && matchesAt(*reader);
}

void TVorantVQLObject::ReadContent(TVorantVQLReader &) {}

void TVorantVQLObject::WriteContent(TVorantVQLWriter &) {}

void TVorantVQLObject::Adopt(TVorantVQLObject *child)
{
    // A child in two lists would be deleted twice, so it leaves its former owner first.
    if (child->m_owner)
        child->m_owner->Detach(child);
    child->m_owner = this;
    m_objects.push_back(child);
}

// Skips Detach and ForgetChild on purpose of the callers: the typed fields of other still point at
// the moved nodes, and the caller copies them before other is destroyed.
void TVorantVQLObject::AdoptChildrenOf(TVorantVQLObject &other)
{
    for (TVorantVQLObject *child : other.m_objects) {
        child->m_owner = this;
        m_objects.push_back(child);
    }
    other.m_objects.clear();
}

void TVorantVQLObject::Detach(TVorantVQLObject *child)
{
    const auto found = std::find(m_objects.rbegin(), m_objects.rend(), child);
    if (found != m_objects.rend())
        m_objects.erase(std::next(found).base());
    // Clears the typed field that points at the child. It compares addresses only, which matters
    // because the child may be in its destructor.
    ForgetChild(child);
}

// ---------------------------------------------------------------------------------------
// Operators

bool TVorantVQLOperator::MatchesOperator(TVorantVQLReader &reader, TVorantVQLOperatorTypes types)
{
    TVorantVQLOperatorType type;
    QString text;
    return ReadOperator(reader, types, type, text);
}

void TVorantVQLOperator::ReadContent(TVorantVQLReader &reader)
{
    QString text;
    // On failure text holds the first token read, which the message then names.
    if (!ReadOperator(reader, OperatorTypes(), m_operatorType, text))
        RaiseInvalidToken(text);
}

void TVorantVQLOperator::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteString(VorantVQLOperatorText(m_operatorType));
}

// ---------------------------------------------------------------------------------------
// Operands

QString TVorantVQLPath::GetSubPath(int index) const
{
    // The index is inclusive: for A.B.C index 1 gives "A.B". An index past the end gives the full
    // path, a negative one an empty string.
    return index < 0 ? QString() : m_attributes.mid(0, index + 1).join(QLatin1Char('.'));
}

bool TVorantVQLPath::MatchesAt(TVorantVQLReader &reader)
{
    return IsValidIdent(reader.ReadToken());
}

void TVorantVQLPath::ReadContent(TVorantVQLReader &reader)
{
    for (;;) {
        const QString name = reader.ReadToken();
        if (!IsValidIdent(name))
            RaiseInvalidToken(name);
        // After a dot the loop comes back and demands an identifier, so "A." is refused.
        m_attributes.append(name);
        if (reader.Eof())
            return;
        const TVorantTextPos before = reader.Position();
        if (reader.ReadToken() != QLatin1String(".")) {
            reader.SetPosition(before);
            return;
        }
    }
}

void TVorantVQLPath::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteString(m_attributes.join(QLatin1Char('.')));
}

bool TVorantVQLConstant::IsSelf() const
{
    return IsKeyword(m_value, "SELF") || m_value == QLatin1String("*");
}

// Looks only at how the token begins. An unclosed quote or bracket still counts as a constant here
// and is refused with an error in ReadContent.
bool TVorantVQLConstant::MatchesAt(TVorantVQLReader &reader)
{
    const QString token = reader.ReadToken();
    return IsOneOf(token, ConstantKeywords) || VorantIsNumericText(token) || IsQuoted(token) || token.startsWith(QLatin1Char('['));
}

void TVorantVQLConstant::ReadContent(TVorantVQLReader &reader)
{
    const QString token = reader.ReadToken();
    if (token.startsWith(QLatin1Char('['))) {
        m_value = ReadBracketedConstant(reader);
        return;
    }
    if (IsQuoted(token) && !IsClosedQuote(token))
        RaiseInvalidToken(token);
    // Kept as it stands in the text, with its quotes and doubled inner quotes, so writing gives
    // back the same constant.
    m_value = token;
}

void TVorantVQLConstant::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteString(m_value);
}

bool TVorantVQLParam::MatchesAt(TVorantVQLReader &reader)
{
    return reader.ReadToken() == QLatin1String(":");
}

void TVorantVQLParam::ReadContent(TVorantVQLReader &reader)
{
    RequireToken(reader, ":");
    m_paramName = reader.ReadToken();
}

void TVorantVQLParam::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteChar(QLatin1Char(':'));
    writer.WriteString(m_paramName);
}

// ---------------------------------------------------------------------------------------
// Chains

bool TVorantVQLTerm::MatchesAt(TVorantVQLReader &reader)
{
    // Has to name the same classes as ParsePrimary: parents test with this before they read, so a
    // condition that begins with a class missing here would not be read at all. The order is free,
    // since the answer is only yes or no.
    static bool (*const factorTests[])(TVorantVQLReader &) = {
        &TVorantVQLNotFactor::MatchesAt, &TVorantVQLSubqueryFunction::MatchesAt, &TVorantVQLFunction::MatchesAt,
        &TVorantVQLConstant::MatchesAt,  &TVorantVQLPath::MatchesAt,             &TVorantVQLParam::MatchesAt,
        &TVorantVQLClauseFactor::MatchesAt};
    for (const auto test : factorTests) {
        if (AtInstance(&reader, test))
            return true;
    }
    return false;
}

void TVorantVQLTerm::ReadContent(TVorantVQLReader &reader)
{
    TVorantVQLGrouping(reader).ReadInto(*this);
}

void TVorantVQLTerm::WriteContent(TVorantVQLWriter &writer)
{
    WriteChain(writer, m_factor, m_mulOp, m_nextTerm);
}

// Drops pointers and frees nothing, since Clear deletes the nodes from m_objects. A new child
// field must be added both here and in ForgetChild, or it would point at freed memory.
void TVorantVQLTerm::ResetContent()
{
    m_factor = nullptr;
    m_mulOp = nullptr;
    m_nextTerm = nullptr;
}

void TVorantVQLTerm::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_factor, child);
    Forget(m_mulOp, child);
    Forget(m_nextTerm, child);
}

bool TVorantVQLExpression::MatchesAt(TVorantVQLReader &reader)
{
    return AtInstance(&reader, &TVorantVQLSignOp::MatchesAt) || AtInstance(&reader, &TVorantVQLTerm::MatchesAt) ||
           reader.ReadToken() == QLatin1String("(");
}

void TVorantVQLExpression::ReadContent(TVorantVQLReader &reader)
{
    TVorantVQLGrouping(reader).ReadInto(*this);
}

void TVorantVQLExpression::WriteContent(TVorantVQLWriter &writer)
{
    // No blank follows the sign, so it stands directly before its term, as in "-A".
    writer.WriteObject(m_signOp);
    WriteChain(writer, m_term, m_addOp, m_nextExpression);
}

void TVorantVQLExpression::ResetContent()
{
    m_addOp = nullptr;
    m_nextExpression = nullptr;
    m_signOp = nullptr;
    m_term = nullptr;
}

void TVorantVQLExpression::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_addOp, child);
    Forget(m_nextExpression, child);
    Forget(m_signOp, child);
    Forget(m_term, child);
}

bool TVorantVQLClause::MatchesAt(TVorantVQLReader &reader)
{
    // A clause begins with its first expression, so the same test serves both.
    return TVorantVQLExpression::MatchesAt(reader);
}

void TVorantVQLClause::ReadContent(TVorantVQLReader &reader)
{
    TVorantVQLGrouping(reader).ReadInto(*this);
}

void TVorantVQLClause::WriteContent(TVorantVQLWriter &writer)
{
    WriteChain(writer, m_expression, m_relOp, m_nextClause);
}

void TVorantVQLClause::ResetContent()
{
    m_expression = nullptr;
    m_nextClause = nullptr;
    m_relOp = nullptr;
}

void TVorantVQLClause::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_expression, child);
    Forget(m_nextClause, child);
    Forget(m_relOp, child);
}

bool TVorantVQLClauseFactor::MatchesAt(TVorantVQLReader &reader)
{
    return reader.ReadToken() == QLatin1String("(");
}

void TVorantVQLClauseFactor::ReadContent(TVorantVQLReader &reader)
{
    RequireToken(reader, "(");
    // Reading a full clause turns comparisons on inside the parentheses, even within a function
    // parameter.
    m_clause = ReadChildOf<TVorantVQLClause>(*this, reader);
    RequireToken(reader, ")");
}

void TVorantVQLClauseFactor::WriteContent(TVorantVQLWriter &writer)
{
    // "A = 1 AND B = 2" comes back without parentheses although both comparisons sit in groups;
    // only parentheses that were in the text are written.
    if (m_implicit) {
        writer.WriteObject(m_clause);
        return;
    }
    writer.WriteChar(QLatin1Char('('));
    writer.WriteObject(m_clause);
    writer.WriteChar(QLatin1Char(')'));
}

void TVorantVQLClauseFactor::ResetContent()
{
    m_clause = nullptr;
    // A group that is read again gets its content from real parentheses, so the mark from AsFactor
    // must not survive.
    m_implicit = false;
}

void TVorantVQLClauseFactor::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_clause, child);
}

void TVorantVQLNotFactor::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_factor, child);
}

bool TVorantVQLNotFactor::MatchesAt(TVorantVQLReader &reader)
{
    return IsKeyword(reader.ReadToken(), "NOT");
}

void TVorantVQLNotFactor::ReadContent(TVorantVQLReader &reader)
{
    TVorantVQLGrouping(reader).ReadNot(*this);
}

void TVorantVQLNotFactor::WriteContent(TVorantVQLWriter &writer)
{
    // WriteKeyword adds the blank that separates NOT from its operand.
    writer.WriteKeyword(QStringLiteral("NOT"));
    writer.WriteObject(m_factor);
}

// ---------------------------------------------------------------------------------------
// Functions

void TVorantVQLParameters::ReadContent(TVorantVQLReader &reader)
{
    m_expression = ReadChildOf<TVorantVQLExpression>(*this, reader);
    if (!m_expression)
        return;
    // Each node holds one parameter and the node for the rest, so F(A, B) gives A with a next node
    // that holds B.
    m_nextParameters = ReadListRest<TVorantVQLParameters>(*this, reader);
}

void TVorantVQLParameters::WriteContent(TVorantVQLWriter &writer)
{
    WriteListItem(writer, m_expression, m_nextParameters);
}

void TVorantVQLParameters::ResetContent()
{
    m_expression = nullptr;
    m_nextParameters = nullptr;
}

void TVorantVQLParameters::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_expression, child);
    Forget(m_nextParameters, child);
}

bool TVorantVQLFunction::MatchesAt(TVorantVQLReader &reader)
{
    // The bracket after the name is what tells a function from a path.
    return IsValidIdent(reader.ReadToken()) && reader.ReadToken() == QLatin1String("(");
}

void TVorantVQLFunction::ReadContent(TVorantVQLReader &reader)
{
    const QString name = reader.ReadToken();
    if (!IsValidIdent(name))
        RaiseInvalidToken(name);
    SetFunctionName(name);
    RequireToken(reader, "(");
    // Stays null for empty parentheses, and WriteObject skips null, so F() is written back as F().
    m_parameters = ReadChildOf<TVorantVQLParameters>(*this, reader);
    RequireToken(reader, ")");
}

void TVorantVQLFunction::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteString(FunctionName());
    writer.WriteChar(QLatin1Char('('));
    writer.WriteObject(m_parameters);
    writer.WriteChar(QLatin1Char(')'));
}

void TVorantVQLFunction::ResetContent()
{
    TVorantVQLBaseFunction::ResetContent();
    m_parameters = nullptr;
}

void TVorantVQLFunction::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_parameters, child);
}

void TVorantVQLSpecifier::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_operand, child);
}

bool TVorantVQLSpecifier::IsPath() const
{
    // Also false without an operand, since a cast of null gives null.
    return dynamic_cast<TVorantVQLPath *>(m_operand) != nullptr;
}

bool TVorantVQLSpecifier::MatchesAt(TVorantVQLReader &reader)
{
    return AtInstance(&reader, &TVorantVQLConstant::MatchesAt) || AtInstance(&reader, &TVorantVQLPath::MatchesAt);
}

void TVorantVQLSpecifier::ReadContent(TVorantVQLReader &reader)
{
    // Constant before path, so that SELF or NULL does not become an attribute name.
    m_operand = ReadChildOf<TVorantVQLConstant>(*this, reader);
    if (!m_operand)
        m_operand = ReadChildOf<TVorantVQLPath>(*this, reader);
}

void TVorantVQLSpecifier::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteObject(m_operand);
}

bool TVorantVQLClassRef::MatchesAt(TVorantVQLReader &reader)
{
    return IsValidIdent(reader.ReadToken());
}

void TVorantVQLClassRef::ReadContent(TVorantVQLReader &reader)
{
    QString name = reader.ReadToken();
    // ANY is a prefix and not the class name, which is the next token.
    if (IsKeyword(name, "ANY")) {
        m_any = true;
        name = reader.ReadToken();
    }
    const TClass registered = VorantFindClass(name);
    // A registered class supplies its own spelling of the name. An unknown name is kept as written
    // and raises no error here.
    m_objectClassName = registered ? ::ClassName(registered) : name;
}

void TVorantVQLClassRef::WriteContent(TVorantVQLWriter &writer)
{
    if (m_any)
        writer.WriteKeyword(QStringLiteral("ANY"));
    writer.WriteString(m_objectClassName);
}

void TVorantVQLClassRef::ResetContent()
{
    m_any = false;
    m_objectClassName.clear();
}

bool TVorantVQLSubquery::MatchesAt(TVorantVQLReader &reader)
{
    return IsKeyword(reader.ReadToken(), "SELECT");
}

void TVorantVQLSubquery::ReadContent(TVorantVQLReader &reader)
{
    const TSelectHead head = ReadSelectHead(*this, reader);
    m_distinct = head.Distinct;
    m_specifier = head.Specifier;
    m_classRef = head.ClassRef;
    // The condition ends by itself at USING, because that word is no operator and so no chain goes
    // on with it.
    if (ReadOptionalKeyword(reader, "WHERE"))
        m_clause = ReadChildOf<TVorantVQLClause>(*this, reader);
    RequireToken(reader, "USING");
    // Path before constant, the other way round than in the specifier: SELF is read as a path
    // here, and the constant is left with what is no identifier, such as *.
    m_usingAttribute = ReadChildOf<TVorantVQLPath>(*this, reader);
    if (!m_usingAttribute)
        m_usingAttribute = ReadChildOf<TVorantVQLConstant>(*this, reader);
    if (!m_usingAttribute)
        throw EVorantVQLError(SUsingAttributeMissing());
    // The closing bracket is checked but not consumed, because TVorantVQLSubqueryFunction reads it
    // after the subquery.
    TPositionGuard guard(reader);
    const QString token = reader.ReadToken();
    if (token != QLatin1String(")"))
        RaiseInvalidToken(token);
}

void TVorantVQLSubquery::WriteContent(TVorantVQLWriter &writer)
{
    if (!m_specifier)
        return;
    WriteSelectHead(writer, {m_distinct, m_specifier, m_classRef});
    if (m_clause) {
        writer.WriteSpace(1);
        writer.WriteKeyword(QStringLiteral("WHERE"));
        // The parentheses keep the condition together when the link is added with AND: without
        // them, in A OR B AND link, the link would bind to B alone.
        writer.WriteChar(QLatin1Char('('));
        writer.WriteObject(m_clause);
        writer.WriteChar(QLatin1Char(')'));
    }
    if (m_usingAttribute) {
        writer.WriteSpace(1);
        writer.WriteKeyword(m_clause || !Any() ? QStringLiteral("AND") : QStringLiteral("WHERE"));
        writer.WriteSubqueryLink(*this);
    }
}

void TVorantVQLSubquery::ResetContent()
{
    m_classRef = nullptr;
    m_clause = nullptr;
    m_distinct = false;
    m_specifier = nullptr;
    m_usingAttribute = nullptr;
}

void TVorantVQLSubquery::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_classRef, child);
    Forget(m_clause, child);
    Forget(m_specifier, child);
    Forget(m_usingAttribute, child);
}

bool TVorantVQLSubqueryFunction::MatchesAt(TVorantVQLReader &reader)
{
    return IsOneOf(reader.ReadToken(), SubqueryFunctionNames) && reader.ReadToken() == QLatin1String("(");
}

void TVorantVQLSubqueryFunction::ReadContent(TVorantVQLReader &reader)
{
    const QString name = reader.ReadToken();
    if (!IsOneOf(name, SubqueryFunctionNames)) {
        // Lists the accepted names in the message, separated by "|".
        QStringList allowed;
        for (const char *known : SubqueryFunctionNames)
            allowed.append(QLatin1String(known));
        throw EVorantError(SUnexpectedToken().arg(name, allowed.join(QLatin1Char('|'))));
    }
    SetFunctionName(name);
    RequireToken(reader, "(");
    m_subquery = ReadChildOf<TVorantVQLSubquery>(*this, reader);
    if (!m_subquery)
        throw EVorantVQLError(SSubqueryMissing());
    // Consumes the bracket that the subquery only looked at.
    RequireToken(reader, ")");
}

void TVorantVQLSubqueryFunction::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteString(FunctionName());
    writer.WriteChar(QLatin1Char('('));
    writer.WriteObject(m_subquery);
    writer.WriteChar(QLatin1Char(')'));
}

void TVorantVQLSubqueryFunction::ResetContent()
{
    TVorantVQLBaseFunction::ResetContent();
    m_subquery = nullptr;
}

void TVorantVQLSubqueryFunction::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_subquery, child);
}

// ---------------------------------------------------------------------------------------
// Order and command

void TVorantVQLOrderSpec::ReadContent(TVorantVQLReader &reader)
{
    m_expression = ReadChildOf<TVorantVQLExpression>(*this, reader);
    const TVorantTextPos before = reader.Position();
    const QString token = reader.ReadToken();
    if (token.isEmpty())
        return;
    // The comma is put back for TVorantVQLOrder, whose ReadListRest needs it to go on with the
    // next item.
    if (token == QLatin1String(","))
        reader.SetPosition(before);
    else if (IsKeyword(token, "ASC"))
        m_orderDirection = odAsc;
    else if (IsKeyword(token, "DESC"))
        m_orderDirection = odDesc;
    else
        RaiseInvalidToken(token);
}

void TVorantVQLOrderSpec::WriteContent(TVorantVQLWriter &writer)
{
    writer.WriteObject(m_expression);
    // Ascending is the default set by ResetContent, so ASC in the text is not written back.
    if (m_orderDirection == odDesc)
        writer.WriteString(QStringLiteral(" DESC"));
}

void TVorantVQLOrderSpec::ResetContent()
{
    m_expression = nullptr;
    m_orderDirection = odAsc;
}

void TVorantVQLOrderSpec::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_expression, child);
}

void TVorantVQLOrder::ReadContent(TVorantVQLReader &reader)
{
    // For "A, B DESC" the first node holds A and a next node that holds B with its direction.
    m_orderSpec = ReadChildOf<TVorantVQLOrderSpec>(*this, reader);
    m_nextOrder = ReadListRest<TVorantVQLOrder>(*this, reader);
}

void TVorantVQLOrder::WriteContent(TVorantVQLWriter &writer)
{
    WriteListItem(writer, m_orderSpec, m_nextOrder);
}

void TVorantVQLOrder::ResetContent()
{
    m_nextOrder = nullptr;
    m_orderSpec = nullptr;
}

void TVorantVQLOrder::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_nextOrder, child);
    Forget(m_orderSpec, child);
}

bool TVorantVQLCommand::MatchesAt(TVorantVQLReader &reader)
{
    return IsKeyword(reader.ReadToken(), "SELECT");
}

void TVorantVQLCommand::ReadContent(TVorantVQLReader &reader)
{
    const TSelectHead head = ReadSelectHead(*this, reader);
    m_distinct = head.Distinct;
    m_specifier = head.Specifier;
    m_classRef = head.ClassRef;
    // One token is held ahead: a part that is present replaces it with the token after itself, a
    // part that is absent leaves it for the next test. WHERE must therefore come before ORDER BY,
    // and what remains at the end must be empty.
    QString token = reader.ReadToken();
    if (IsKeyword(token, "WHERE")) {
        m_clause = ReadChildOf<TVorantVQLClause>(*this, reader);
        token = reader.ReadToken();
    }
    if (IsKeyword(token, "ORDER")) {
        const QString by = reader.ReadToken();
        if (!IsKeyword(by, "BY"))
            RaiseInvalidToken(by);
        m_order = ReadChildOf<TVorantVQLOrder>(*this, reader);
        token = reader.ReadToken();
    }
    if (!token.isEmpty())
        RaiseInvalidToken(token);
}

void TVorantVQLCommand::WriteContent(TVorantVQLWriter &writer)
{
    if (!m_specifier)
        return;
    WriteSelectHead(writer, {m_distinct, m_specifier, m_classRef});
    if (m_clause) {
        writer.WriteSpace(1);
        writer.WriteKeyword(QStringLiteral("WHERE"));
        // No parentheses as in the subquery, since nothing is joined to the condition afterwards.
        writer.WriteObject(m_clause);
    }
    if (m_order) {
        writer.WriteSpace(1);
        writer.WriteKeyword(QStringLiteral("ORDER"));
        writer.WriteKeyword(QStringLiteral("BY"));
        writer.WriteObject(m_order);
    }
}

void TVorantVQLCommand::ResetContent()
{
    m_classRef = nullptr;
    m_clause = nullptr;
    m_distinct = false;
    m_order = nullptr;
    m_specifier = nullptr;
}

void TVorantVQLCommand::ForgetChild(const TVorantVQLObject *child)
{
    Forget(m_classRef, child);
    Forget(m_clause, child);
    Forget(m_order, child);
    Forget(m_specifier, child);
}

// ---------------------------------------------------------------------------------------
// Reader and writer

TVorantVQLReader::~TVorantVQLReader() = default;

// The lookahead tests read the same tokens again and again from the same place, so recent results
// are kept and a repeated read is answered from them. This holds as long as the text under the
// reader does not change.
QString TVorantVQLReader::ReadToken()
{
    const TVorantTextPos start = Position();
    for (const TTokenMemo &memo : m_tokenMemos) {
        // ConstAware belongs to the key because a token read under one setting must not be
        // returned under the other.
        if (memo.Used && memo.Start == start && memo.ConstAware == ConstAware()) {
            // Leaves both positions as a real read would, so callers cannot tell the difference.
            SetTokenPos(memo.TokenPos);
            SetPosition(memo.End);
            return memo.Token;
        }
    }
    TTokenMemo &memo = m_tokenMemos[m_nextMemo];
    // The slots are used in a ring, so the oldest entry is the one overwritten.
    m_nextMemo = (m_nextMemo + 1) % TokenMemoCount;
    // Read before the other fields change: if it throws, the slot keeps its former entry, which is
    // still consistent.
    memo.Token = TVorantTextReader::ReadToken();
    memo.Start = start;
    memo.TokenPos = TokenPos();
    memo.End = Position();
    memo.ConstAware = ConstAware();
    memo.Used = true;
    return memo.Token;
}

void TVorantVQLReader::ReadObject(TVorantVQLObject *object)
{
    if (!object)
        return;
    // Every node read inside another is read a few calls deeper: past the limit the text is
    // refused before the stack runs out.
    if (m_depth >= MaxNestingDepth) {
        // One pair of parentheses costs two levels, the group and the clause inside it, while a
        // NOT costs one.
        const TVorantTextPos at = Position();
        throw EVorantVQLError(SNestedTooDeeply().arg(MaxNestingDepth).arg(at.Line).arg(at.Column));
    }
    // Restores the depth also when an error leaves the read, so the reader's count stays right.
    const QScopedValueRollback<int> deeper(m_depth, m_depth + 1);
    ObjectReadStart(object);
    ReadObjectContent(object);
    // Not reached when the content throws, so a start without a matching done means a failed read.
    ObjectReadDone(object);
}

void TVorantVQLReader::ReadObjectContent(TVorantVQLObject *object)
{
    // Calls ReadContent and not Read, which would clear the node and come back to ReadObject.
    object->ReadContent(*this);
}

TVorantVQLWriter::~TVorantVQLWriter() = default;

void TVorantVQLWriter::WriteKeyword(const QString &keyword)
{
    KeywordStart(keyword);
    WriteKeywordText(keyword);
    KeywordWritten(keyword);
}

void TVorantVQLWriter::WriteObject(TVorantVQLObject *object)
{
    // Lets the WriteContent methods pass optional children without testing them first.
    if (!object)
        return;
    ObjectStart(object);
    WriteObjectContent(object);
    ObjectWritten(object);
}

void TVorantVQLWriter::WriteSpace(int count)
{
    for (int i = 0; i < count; ++i)
        WriteChar(QLatin1Char(' '));
}

// This writer has no metadata to turn the USING attribute into a condition, so it raises an error
// that names the attribute, or an empty text when there is none.
void TVorantVQLWriter::WriteSubqueryLink(TVorantVQLSubquery &subquery)
{
    TVorantVQLOperand *usingAttribute = subquery.UsingAttribute();
    throw EVorantVQLError(SUsingAttributeMetadata().arg(usingAttribute ? usingAttribute->Text() : QString()));
}

void TVorantVQLWriter::WriteKeywordText(const QString &keyword)
{
    WriteString(keyword);
    // Callers count on this blank and add none of their own after a keyword.
    WriteChar(QLatin1Char(' '));
}

void TVorantVQLWriter::WriteObjectContent(TVorantVQLObject *object)
{
    object->WriteContent(*this);
}
