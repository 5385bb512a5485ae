/*
 * Turns a filter text into a tree of conditions and tests records against it. The parser splits
 * the text into tokens when constructed, then descends from OR through AND and NOT to single
 * comparisons, asking the resolver for the field names it meets. The finished tree holds field
 * slots and literal values, so evaluation needs only a list of values laid out by those slots.
 * Evaluation brings each literal to the type of the field facing it and leaves the ordering to
 * CompareStoredValues. Syntax errors and unknown names surface while the expression is built; a
 * comparison that cannot be made later is simply false.
 */
#include "FilterExpression.h"

#include "ClientDataStore.h"
#include "DBConsts.h"
#include "DateText.h"
#include "FloatText.h"
#include "FmtBcd.h"
#include "SysUtils.h"
#include "Variants.h"

#include <QPair>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <vector>

// Kind decides which members count: Terms for Or and And, Left alone for Not and the null tests,
// Left, Right and Operator for Compare, FieldRef for Field and Value for Literal.
struct TFilterExpression::TNode
{
    enum TKind { Or, And, Not, Compare, IsNull, IsNotNull, Field, Literal };
    enum TOperator { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

    TKind Kind;
    TOperator Operator = Equal;
    std::unique_ptr<TNode> Left;
    std::unique_ptr<TNode> Right;
    // The terms of an Or or an And, in their order: a long run of them stays one level deep.
    std::vector<std::unique_ptr<TNode>> Terms;
    TFilterField FieldRef{-1, ftUnknown};
    QVariant Value;
};

namespace {

QString SFilterNestedTooDeeply() { return QStringLiteral("nested deeper than %1 levels at line %2, column %3"); }

using TNode = TFilterExpression::TNode;

struct TToken
{
    enum TKind { End, Name, Quoted, Number, Operator, LeftParen, RightParen };
    TKind Kind = End;
    QString Text;
    int Position = 0;
};

class TFilterParser
{
public:
    TFilterParser(const QString &text, const TFilterFieldResolver &resolver) : m_text(text), m_resolver(resolver)
    {
        Tokenize();
    }

    // Parentheses and NOTs nest at most this deep: each level is a few calls of the parser.
    static constexpr int MaxNestingDepth = 500;

    // A tree is returned only if it used up the whole text: in "A = 1 B" the leftover B raises an
    // error.
    std::unique_ptr<TNode> Parse()
    {
        auto root = ParseOr();
        if (Current().Kind != TToken::End)
            Fail(QStringLiteral("unexpected '%1'").arg(Current().Text));
        return root;
    }

private:
    [[noreturn]] void Fail(const QString &message) const
    {
        DatabaseError(SFilterExpressionError().arg(QStringLiteral("%1 at position %2 of \"%3\"")
                                                       .arg(message)
                                                       .arg(Current().Position + 1)
                                                       .arg(m_text)));
    }

    // The current token's line and column, from 1.
    QPair<int, int> LineAndColumn() const
    {
        const int position = std::min(Current().Position, int(m_text.size()));
        const QStringView before = QStringView(m_text).left(position);
        const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
        return {int(before.count(QLatin1Char('\n'))) + 1, int(position - lineStart) + 1};
    }

    const TToken &Current() const { return m_tokens[m_index]; }
    // The End token is last and is not passed, so Current stays valid however often this is
    // called.
    void Advance() { if (m_index + 1 < m_tokens.size()) ++m_index; }

    // Only Name tokens qualify, so the quoted text 'and' stays a value.
    bool IsKeyword(const char *word) const
    {
        return Current().Kind == TToken::Name && Current().Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void Tokenize()
    {
        int i = 0;
        const int length = int(m_text.size());
        while (i < length) {
            const QChar ch = m_text[i];
            if (ch.isSpace()) {
                ++i;
                continue;
            }
            TToken token;
            token.Position = i;
            if (ch == QLatin1Char('(') || ch == QLatin1Char(')')) {
                token.Kind = ch == QLatin1Char('(') ? TToken::LeftParen : TToken::RightParen;
                token.Text = ch;
                ++i;
            } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                token.Kind = TToken::Quoted;
                const QChar quote = ch;
                ++i;
                bool closed = false;
                while (i < length) {
                    if (m_text[i] == quote) {
                        // A doubled quote stands for one quote inside the text: 'it''s' yields
                        // it's.
                        if (i + 1 < length && m_text[i + 1] == quote) {
                            token.Text += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    token.Text += m_text[i++];
                }
                if (!closed) {
                    // Fail reports the position of the current token, so the unfinished one is
                    // stored and made current first.
                    m_tokens.push_back(token);
                    m_index = m_tokens.size() - 1;
                    Fail(QStringLiteral("unterminated text"));
                }
            } else if (ch == QLatin1Char('[')) {
                token.Kind = TToken::Name;
                const int end = int(m_text.indexOf(QLatin1Char(']'), i));
                if (end < 0) {
                    m_tokens.push_back(token);
                    m_index = m_tokens.size() - 1;
                    Fail(QStringLiteral("missing ']'"));
                }
                // Brackets let a name hold spaces: [Unit Price] gives Unit Price.
                token.Text = m_text.mid(i + 1, end - i - 1);
                i = end + 1;
            } else if (QStringLiteral("=<>!").contains(ch)) {
                token.Kind = TToken::Operator;
                token.Text = ch;
                ++i;
                // An = never takes a second character, so >= is one token while == becomes two.
                // Odd pairs such as >> get through here and are refused by ParseComparison.
                if (i < length && (m_text[i] == QLatin1Char('=') || m_text[i] == QLatin1Char('>')) && ch != QLatin1Char('=')) {
                    token.Text += m_text[i];
                    ++i;
                }
            } else if (ch.isDigit() || ((ch == QLatin1Char('-') || ch == QLatin1Char('.')) && i + 1 < length && m_text[i + 1].isDigit())) {
                token.Kind = TToken::Number;
                token.Text += ch;
                ++i;
                // A sign is taken only straight after e or E, so 1e-5 is one number while 1-5
                // splits into 1 and -5.
                while (i < length && (m_text[i].isDigit() || m_text[i] == QLatin1Char('.') || m_text[i] == QLatin1Char('e')
                                      || m_text[i] == QLatin1Char('E')
                                      || ((m_text[i] == QLatin1Char('-') || m_text[i] == QLatin1Char('+'))
                                          && (m_text[i - 1] == QLatin1Char('e') || m_text[i - 1] == QLatin1Char('E')))))
                    token.Text += m_text[i++];
            } else if (ch.isLetter() || ch == QLatin1Char('_')) {
                token.Kind = TToken::Name;
                while (i < length && (m_text[i].isLetterOrNumber() || m_text[i] == QLatin1Char('_') || m_text[i] == QLatin1Char('.')))
                    token.Text += m_text[i++];
            } else {
                token.Kind = TToken::Operator;
                token.Text = ch;
                m_tokens.push_back(token);
                m_index = m_tokens.size() - 1;
                Fail(QStringLiteral("unexpected character '%1'").arg(ch));
            }
            m_tokens.push_back(token);
        }
        // Placed after the last character, so the missing operand in "Qty >" is reported at
        // position 6.
        TToken end;
        end.Position = length;
        m_tokens.push_back(end);
    }

    std::unique_ptr<TNode> MakeBinary(TNode::TKind kind, std::unique_ptr<TNode> left, std::unique_ptr<TNode> right)
    {
        auto node = std::make_unique<TNode>();
        node->Kind = kind;
        node->Left = std::move(left);
        node->Right = std::move(right);
        return node;
    }

    // The terms of a run of one operator; a single term stands for itself.
    template <typename ParseTerm>
    std::unique_ptr<TNode> ParseRun(TNode::TKind kind, const char *keyword, ParseTerm parseTerm)
    {
        // A and B and C become one And with three terms rather than nested pairs, so a long filter
        // adds no recursion depth in parsing, evaluation or destruction. A run node has at least
        // two terms.
        auto first = parseTerm();
        if (!IsKeyword(keyword))
            return first;
        auto run = MakeBinary(kind, nullptr, nullptr);
        run->Terms.push_back(std::move(first));
        while (IsKeyword(keyword)) {
            Advance();
            run->Terms.push_back(parseTerm());
        }
        return run;
    }

    // OR is the loosest level and AND binds tighter: A = 1 or B = 2 and C = 3 becomes an Or of A =
    // 1 and an And of the other two.
    std::unique_ptr<TNode> ParseOr()
    {
        return ParseRun(TNode::Or, "or", [this] { return ParseAnd(); });
    }

    std::unique_ptr<TNode> ParseAnd()
    {
        return ParseRun(TNode::And, "and", [this] { return ParseNot(); });
    }

    // Nested levels pass through here whether NOT or a parenthesis opened them, so this one check
    // bounds the recursion of the parser and of the tree walk. The innermost comparison counts as
    // a level too: 499 parentheses around it pass, 500 do not.
    std::unique_ptr<TNode> ParseNot()
    {
        if (m_depth >= MaxNestingDepth) {
            const QPair<int, int> at = LineAndColumn();
            DatabaseError(SFilterExpressionError().arg(SFilterNestedTooDeeply().arg(MaxNestingDepth).arg(at.first).arg(at.second)));
        }
        // The depth is restored on every way out, so parentheses side by side do not add up.
        const QScopedValueRollback<int> deeper(m_depth, m_depth + 1);
        if (IsKeyword("not")) {
            Advance();
            return MakeBinary(TNode::Not, ParseNot(), nullptr);
        }
        // Parentheses group conditions, not operands: "(A) = 1" fails at the closing parenthesis,
        // where a comparison operator is expected.
        if (Current().Kind == TToken::LeftParen) {
            Advance();
            auto inner = ParseOr();
            if (Current().Kind != TToken::RightParen)
                Fail(QStringLiteral("missing ')'"));
            Advance();
            return inner;
        }
        return ParseComparison();
    }

    std::unique_ptr<TNode> ParseComparison()
    {
        auto left = ParseOperand();
        if (IsKeyword("is")) {
            Advance();
            bool negated = false;
            if (IsKeyword("not")) {
                negated = true;
                Advance();
            }
            if (!IsKeyword("null"))
                Fail(QStringLiteral("NULL expected"));
            Advance();
            return MakeBinary(negated ? TNode::IsNotNull : TNode::IsNull, std::move(left), nullptr);
        }
        if (Current().Kind != TToken::Operator)
            Fail(QStringLiteral("comparison operator expected"));
        static const QList<QPair<QString, TNode::TOperator>> operators{
            {QStringLiteral("="), TNode::Equal},      {QStringLiteral("<>"), TNode::NotEqual},
            {QStringLiteral("!="), TNode::NotEqual},  {QStringLiteral("<"), TNode::Less},
            {QStringLiteral(">"), TNode::Greater},    {QStringLiteral("<="), TNode::LessEqual},
            {QStringLiteral(">="), TNode::GreaterEqual},
        };
        TNode::TOperator op = TNode::Equal;
        bool known = false;
        for (const auto &entry : operators) {
            if (entry.first == Current().Text) {
                op = entry.second;
                known = true;
            }
        }
        if (!known)
            Fail(QStringLiteral("unknown operator '%1'").arg(Current().Text));
        Advance();
        auto node = MakeBinary(TNode::Compare, std::move(left), ParseOperand());
        node->Operator = op;
        return node;
    }

    std::unique_ptr<TNode> ParseOperand()
    {
        const TToken token = Current();
        auto node = std::make_unique<TNode>();
        switch (token.Kind) {
        case TToken::Quoted:
            node->Kind = TNode::Literal;
            node->Value = token.Text;
            break;
        case TToken::Number: {
            double number = 0;
            if (!TryInvariantStrToFloat(token.Text, number))
                Fail(QStringLiteral("invalid number '%1'").arg(token.Text));
            node->Kind = TNode::Literal;
            node->Value = number;
            break;
        }
        case TToken::Name:
            // These words are matched before the resolver is asked, so it never sees true, false
            // or null as a field name.
            if (token.Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || token.Text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                node->Kind = TNode::Literal;
                node->Value = token.Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                break;
            }
            if (token.Text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                node->Kind = TNode::Literal;
                break;
            }
            {
                const std::optional<TFilterField> field = m_resolver(token.Text);
                if (!field)
                    DatabaseError(SFilterUnknownField().arg(token.Text));
                node->Kind = TNode::Field;
                node->FieldRef = *field;
            }
            break;
        default:
            Fail(token.Kind == TToken::End ? QStringLiteral("operand expected") : QStringLiteral("unexpected '%1'").arg(token.Text));
        }
        Advance();
        return node;
    }

    QString m_text;
    // Held by reference, so the resolver has to outlive the parser.
    const TFilterFieldResolver &m_resolver;
    std::vector<TToken> m_tokens;
    std::size_t m_index = 0;
    int m_depth = 0;
};

// A slot beyond the list reads as an invalid value, the same as a field without one.
QVariant OperandValue(const TNode &node, const QVector<QVariant> &values)
{
    if (node.Kind == TNode::Field)
        return node.FieldRef.Slot < values.size() ? values[node.FieldRef.Slot] : QVariant();
    return node.Value;
}

// A field's type outranks a literal's on either side, so 5 < Qty compares as Qty's type. Between
// two fields the first one decides, and between two literals the first one's own type.
TFieldType OperandType(const TNode &node, const TNode &other)
{
    if (node.Kind == TNode::Field)
        return node.FieldRef.DataType;
    if (other.Kind == TNode::Field)
        return other.FieldRef.DataType;
    switch (node.Value.typeId()) {
    case QMetaType::Double: return ftFloat;
    case QMetaType::Bool: return ftBoolean;
    default: return ftString;
    }
}

// Brings a literal to the stored type of the field it is compared with.
bool CoerceLiteral(const QVariant &literal, TFieldType type, QVariant &result)
{
    // Compare passes one variable as both literal and result, so each path has to finish reading
    // literal before it assigns result. False means the literal cannot take the field's type; NULL
    // always ends here.
    if (!literal.isValid())
        return false;
    if (IsStringFieldType(type) || IsMemoFieldType(type)) {
        result = VarToStr(literal);
        return true;
    }
    if (IsDateTimeFieldType(type)) {
        TDateTime value;
        if (literal.typeId() == QMetaType::QString) {
            if (!TryStrToDateTime(literal.toString(), value))
                return false;
        } else {
            // A bare number is taken as the numeric value of the date itself.
            value = literal.toDouble();
        }
        result = QVariant::fromValue(value);
        return true;
    }
    if (type == ftBoolean) {
        if (literal.typeId() == QMetaType::Bool || literal.typeId() == QMetaType::Double) {
            result = literal.toBool();
            return true;
        }
        bool value = false;
        if (!TryStrToBool(literal.toString(), value))
            return false;
        result = value;
        return true;
    }
    if (FieldStorage(type) == TFieldStorage::FmtBcd) {
        QString decimal;
        if (!TryBcdTextOf(literal, decimal))
            return false;
        result = decimal;
        return true;
    }
    if (type == ftBCD) {
        double number = 0;
        if (literal.typeId() == QMetaType::Double)
            number = literal.toDouble();
        else if (!TryStrToFloat(literal.toString(), number) && !TryInvariantStrToFloat(literal.toString(), number))
            return false;
        result = QVariant::fromValue(Currency::FromDouble(number));
        return true;
    }
    double number = 0;
    if (literal.typeId() == QMetaType::Double)
        number = literal.toDouble();
    else if (!TryInvariantStrToFloat(literal.toString(), number) && !TryStrToFloat(literal.toString(), number))
        return false;
    // A whole number past the 64-bit range stays a float: converting it is undefined.
    constexpr double IntegerLimit = 9223372036854775808.0; // 2^63
    // The lower limit itself is allowed because -2^63 fits qlonglong, whereas 2^63 is one too
    // many. NaN fails the range test as well.
    const bool whole = number >= -IntegerLimit && number < IntegerLimit && std::trunc(number) == number;
    // For an integer field 5 becomes an integer, while 2.5 stays a double and makes Compare switch
    // to a float comparison.
    result = IsIntegerFieldType(type) && whole ? QVariant(qlonglong(number)) : QVariant(number);
    return true;
}

// Missing or unconvertible values make the result false under each operator. With no value in Qty,
// both Qty = 5 and Qty <> 5 are false, while not Qty = 5 is true.
bool Compare(const TNode &node, const QVector<QVariant> &values, TFilterOptions options)
{
    const TNode &left = *node.Left;
    const TNode &right = *node.Right;
    const TFieldType type = OperandType(left, right);
    QVariant a = OperandValue(left, values);
    QVariant b = OperandValue(right, values);
    if (left.Kind == TNode::Literal && !CoerceLiteral(a, type, a))
        return false;
    if (right.Kind == TNode::Literal && !CoerceLiteral(b, type, b))
        return false;
    if (!a.isValid() || !b.isValid())
        return false;
    const bool caseInsensitive = options.testFlag(foCaseInsensitive);
    const bool isText = IsStringFieldType(type) || IsMemoFieldType(type);
    // Only = with a literal on the right reads a closing * as a prefix match: Name = 'Sm*' accepts
    // Smith. With <> or the foNoPartialCompare option the star stays part of the text compared.
    if (isText && node.Operator == TNode::Equal && right.Kind == TNode::Literal && !options.testFlag(foNoPartialCompare)) {
        const QString pattern = b.toString();
        if (pattern.endsWith(QLatin1Char('*')))
            return a.toString().startsWith(pattern.chopped(1), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    // A literal with a fraction must not be cut to fit an integer field: Qty > 2.5 has to hold for
    // 3 and fail for 2, which needs a float comparison.
    TFieldType compareType = type;
    if (!isText && (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) && IsIntegerFieldType(type))
        compareType = ftFloat;
    const int result = CompareStoredValues(a, b, compareType, caseInsensitive);
    switch (node.Operator) {
    case TNode::Equal: return result == 0;
    case TNode::NotEqual: return result != 0;
    case TNode::Less: return result < 0;
    case TNode::Greater: return result > 0;
    case TNode::LessEqual: return result <= 0;
    case TNode::GreaterEqual: return result >= 0;
    }
    return false;
}

bool EvaluateNode(const TNode &node, const QVector<QVariant> &values, TFilterOptions options)
{
    switch (node.Kind) {
    case TNode::Or:
        return std::any_of(node.Terms.begin(), node.Terms.end(),
                           [&](const std::unique_ptr<TNode> &term) { return EvaluateNode(*term, values, options); });
    case TNode::And:
        return std::all_of(node.Terms.begin(), node.Terms.end(),
                           [&](const std::unique_ptr<TNode> &term) { return EvaluateNode(*term, values, options); });
    case TNode::Not:
        return !EvaluateNode(*node.Left, values, options);
    case TNode::Compare:
        return Compare(node, values, options);
    case TNode::IsNull:
        return !OperandValue(*node.Left, values).isValid();
    case TNode::IsNotNull:
        return OperandValue(*node.Left, values).isValid();
    case TNode::Literal:
        return node.Value.toBool();
    case TNode::Field:
        return OperandValue(node, values).toBool();
    }
    return false;
}

} // namespace

TFilterExpression::TFilterExpression(const QString &text, const TFilterFieldResolver &resolver)
{
    // The parser is needed only during construction. An error in the text leaves as an exception,
    // so no half-built expression exists.
    TFilterParser parser(text, resolver);
    m_root = parser.Parse();
}

// Defaulted here, where TNode is a complete type, because destroying the tree needs its full
// definition.
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression &&) noexcept = default;
TFilterExpression &TFilterExpression::operator=(TFilterExpression &&) noexcept = default;

// The values have to follow the slots the resolver gave out at construction. Without a tree, as
// after a move, no record passes.
bool TFilterExpression::Evaluate(const QVector<QVariant> &values, TFilterOptions options) const
{
    return m_root && EvaluateNode(*m_root, values, options);
}
