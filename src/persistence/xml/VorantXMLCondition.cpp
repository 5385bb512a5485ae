/*
 * Judges a parsed condition against one object in memory. The evaluator descends from clause to
 * expression, term and factor; operands travel back up, and the last one is reduced to true or
 * false. An operand remembers whether it came from an attribute, because a comparison converts the
 * other side to the attribute's type. Syntax that cannot be judged raises EVorantError with the
 * text of the node, so it is not mistaken for a condition that does not hold.
 */
#include "VorantXMLCondition.h"

#include "VorantAttribute.h"
#include "VorantClasses.h"
#include "VorantCommand.h"
#include "VorantObject.h"
#include "VorantTextFiler.h"
#include "VorantUtils.h"

#include "Params.h"

#include <QRegularExpression>

namespace {

QString SUnsupportedCondition() { return QStringLiteral("Condizione non supportata dall'archivio XML: %1"); }

// Marked noreturn so that functions may end in this call without returning a value.
[[noreturn]] void Unsupported(TVorantVQLObject *node)
{
    throw EVorantError(SUnsupportedCondition().arg(node->Text()));
}

bool IsWord(const QString &text, const char *word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A value met while evaluating: a plain value, the value of an attribute (whose type the
// other side takes), a constant text still to be converted, or a list of constants.
struct TOperand
{
    QVariant Value;
    bool FromAttribute = false;
    bool IsList = false;
    QList<QVariant> Items;
};

TOperand Plain(const QVariant &value)
{
    TOperand operand;
    operand.Value = value;
    return operand;
}

TOperand OfAttribute(const QVariant &value)
{
    TOperand operand = Plain(value);
    operand.FromAttribute = true;
    return operand;
}

bool IsNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// There is no third state as in SQL: null counts as false, so NOT over null is true. A list has no
// plain value and is false too. Numbers are true unless zero, and text is read as a number, so '2'
// is true and 'abc' false.
bool Truth(const TOperand &operand)
{
    const QVariant &value = operand.Value;
    if (IsNullValue(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toDouble() != 0;
}

// Expects at least the two quotes, which the caller has checked. A doubled quote inside stands for
// one: 'it''s' becomes it's.
QString Unquoted(const QString &text)
{
    const QChar quote = text.at(0);
    QString inner = text.mid(1, text.size() - 2);
    return inner.replace(QString(2, quote), QString(quote));
}

// The words are tested on the raw text, so a quoted 'NULL' keeps its quotes at that point and
// remains ordinary text. SELF and * stand for the id of the object being judged.
QVariant ConstantValue(const QString &text, TVorantObject *object)
{
    if (IsWord(text, "NULL") || IsWord(text, "NIL"))
        return QVariant();
    if (IsWord(text, "TRUE"))
        return true;
    if (IsWord(text, "FALSE"))
        return false;
    if (IsWord(text, "SELF") || text == QLatin1String("*"))
        return object->Id();
    if (text.size() >= 2 && (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"'))))
        return Unquoted(text);
    bool whole = false;
    // Whole numbers are tried first, so 12 stays an integer and only something like 1.5 becomes a
    // double.
    const qlonglong integer = text.toLongLong(&whole);
    if (whole)
        return integer;
    return text.toDouble();
}

// The items of "[ a , b ]", each a constant.
QList<QVariant> ListItems(const QString &text, TVorantObject *object)
{
    TVorantTextReader reader(text.mid(1, text.size() - 2));
    QList<QVariant> items;
    // The brackets are already cut off and commas are skipped, so "[1, 'a']" yields the integer 1
    // and the text a. An empty token marks the end.
    for (QString token = reader.ReadToken(); !token.isEmpty(); token = reader.ReadToken()) {
        if (token != QLatin1String(","))
            items.append(ConstantValue(token, object));
    }
    return items;
}

// The value converted to the type of the attribute value it is compared with.
QVariant ConvertedTo(const QVariant &value, const TOperand &typed)
{
    // Only an attribute's value sets a type, and null on either side leaves nothing to convert.
    // Thus the text '12' compared with an integer attribute becomes the number 12.
    if (!typed.FromAttribute || IsNullValue(value) || IsNullValue(typed.Value))
        return value;
    QVariant converted = value;
    // Handled before the general conversion: against a boolean attribute only the texts TRUE, in
    // any case, and 1 mean true.
    if (value.typeId() == QMetaType::QString && typed.Value.typeId() == QMetaType::Bool)
        return IsWord(value.toString(), "TRUE") || value.toString() == QLatin1String("1");
    if (converted.convert(typed.Value.metaType()))
        return converted;
    // A failed convert has already spoilt the copy, so the untouched value is returned.
    return value;
}

// Translates the pattern into a regular expression and matches the whole text, respecting case.
// "A_c%" becomes "A.c.*", which accepts "Abcd" but not "xAbc". Other characters are escaped, so a
// dot in the pattern means just a dot, and % also runs across line breaks.
bool Like(const QString &text, const QString &pattern)
{
    QString expression;
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('%'))
            expression += QStringLiteral(".*");
        else if (ch == QLatin1Char('_'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(ch));
    }
    const QRegularExpression regex(QRegularExpression::anchoredPattern(expression),
                                   QRegularExpression::DotMatchesEverythingOption);
    return regex.match(text).hasMatch();
}

// Evaluates one condition for one object; object and parameters are borrowed and must outlive it.
// A fresh evaluator is needed per condition, because the first clause seen is remembered.
class TEvaluator
{
public:
    TEvaluator(TVorantObject *object, TParams *params) : m_object(object), m_params(params) {}

    TOperand Clause(TVorantVQLClause *clause)
    {
        // Nested clauses leave the outermost one in place. It supplies the error text where an
        // operand is missing and there is no node to quote.
        if (!m_root)
            m_root = clause;
        TOperand left = Expression(clause->Expression());
        // Comparisons chain from left to right: a = b = c compares the result of a = b with c.
        // Compare evaluates just the expression of the next clause, whose own operator is taken in
        // the following round.
        for (TVorantVQLClause *link = clause; link->RelOp() && link->NextClause(); link = link->NextClause())
            left = Compare(left, link->RelOp(), link->NextClause());
        return left;
    }

private:
    // Joins terms by OR and XOR from left to right with equal rank: true OR true XOR true is (true
    // OR true) XOR true, which is false. A single term is returned unchanged, so a plain value or
    // list keeps its type for a comparison.
    TOperand Expression(TVorantVQLExpression *expression)
    {
        if (!expression)
            return Plain(QVariant());
        TOperand left = Signed(expression);
        for (TVorantVQLExpression *link = expression; link->AddOp() && link->NextExpression();
             link = link->NextExpression()) {
            const TVorantVQLOperatorType type = link->AddOp()->OperatorType();
            if (type != otOr && type != otXor)
                Unsupported(expression);
            // The right side is evaluated even when the left already decides the result, so
            // unsupported syntax there raises for every object.
            const bool right = Truth(Signed(link->NextExpression()));
            left = Plain(type == otOr ? Truth(left) || right : Truth(left) != right);
        }
        return left;
    }

    // A sign is taken on number constants only.
    TOperand Signed(TVorantVQLExpression *expression)
    {
        TOperand value = Term(expression->Term());
        if (!expression->SignOp())
            return value;
        const bool number = value.Value.typeId() == QMetaType::LongLong || value.Value.typeId() == QMetaType::Double;
        if (value.FromAttribute || !number)
            Unsupported(expression);
        // A plus sign changes nothing. Integers and doubles are negated separately, so -5 stays an
        // integer.
        if (expression->SignOp()->OperatorType() == otSub)
            value.Value = value.Value.typeId() == QMetaType::LongLong ? QVariant(-value.Value.toLongLong())
                                                                     : QVariant(-value.Value.toDouble());
        return value;
    }

    // Joins factors by AND. Because terms are resolved before expressions combine them, AND binds
    // more tightly than OR.
    TOperand Term(TVorantVQLTerm *term)
    {
        if (!term)
            Unsupported(m_root);
        TOperand left = Factor(term->Factor());
        for (TVorantVQLTerm *link = term; link->MulOp() && link->NextTerm(); link = link->NextTerm()) {
            if (link->MulOp()->OperatorType() != otAnd)
                Unsupported(term);
            // Computed before the AND, so as with OR the right side is not skipped.
            const bool right = Truth(Factor(link->NextTerm()->Factor()));
            left = Plain(Truth(left) && right);
        }
        return left;
    }

    // The parser leaves out an operand that is not there ("NOT" at the end): the condition
    // cannot be judged.
    TOperand Factor(TVorantVQLFactor *factor)
    {
        if (!factor)
            Unsupported(m_root);
        // A clause used as a factor is evaluated from the top again, which is how nested
        // conditions are resolved.
        if (auto *clauseFactor = dynamic_cast<TVorantVQLClauseFactor *>(factor))
            return Clause(clauseFactor->Clause());
        if (auto *notFactor = dynamic_cast<TVorantVQLNotFactor *>(factor))
            return Plain(!Truth(Factor(notFactor->Factor())));
        if (auto *path = dynamic_cast<TVorantVQLPath *>(factor))
            return Path(path->Text());
        if (auto *param = dynamic_cast<TVorantVQLParam *>(factor)) {
            TParam *found = m_params ? m_params->ParamByName(param->ParamName()) : nullptr;
            if (!found)
                TParams().ParamByName(param->ParamName());
            return Plain(found->IsNull() ? QVariant() : found->Value());
        }
        if (auto *constant = dynamic_cast<TVorantVQLConstant *>(factor)) {
            if (constant->Value().startsWith(QLatin1Char('[')))
                {
                TOperand list;
                list.IsList = true;
                list.Items = ListItems(constant->Value(), m_object);
                return list;
            }
            return Plain(ConstantValue(constant->Value(), m_object));
        }
        Unsupported(factor);
    }

    TOperand Path(const QString &path)
    {
        if (IsWord(path, "Class"))
            return OfAttribute(m_object->ClassName());
        // The id is text, so in Id = 12 the number is converted to '12' before the comparison.
        if (IsWord(path, "Id"))
            return OfAttribute(m_object->Id());
        TVorantAttribute *attribute = VorantFindAttributePath(path, m_object, true);
        // A walk that ended early met a nil reference: the value is null.
        const qsizetype depth = path.count(QLatin1Char('.'));
        // For "Customer.Name" with a nil Customer the walk stops at the attribute Customer. Its
        // name differs from the last part, Name, so the result is null and not the reference's own
        // value. A path without a dot needs no such test.
        if (!attribute || (depth > 0 && attribute->Name().compare(path.section(QLatin1Char('.'), -1),
                                                                  Qt::CaseInsensitive) != 0))
            return OfAttribute(QVariant());
        return OfAttribute(attribute->IsNull() ? QVariant() : attribute->AsVariant());
    }

    TOperand Compare(const TOperand &left, TVorantVQLRelOp *relOp, TVorantVQLClause *rightClause)
    {
        const TVorantVQLOperatorType type = relOp->OperatorType();
        // Has to come before the right side is evaluated: as an ordinary value NOT NULL would just
        // be true, and the test would be lost.
        if (type == otIs)
            return Plain(IsNullTest(left, rightClause));
        const TOperand right = Expression(rightClause->Expression());
        if (type == otIn || type == otNotIn) {
            if (!right.IsList)
                Unsupported(rightClause);
            bool found = false;
            // Each item is converted to the type of the left side if that is an attribute. An
            // empty list makes IN false and NOT IN true.
            for (const QVariant &item : right.Items)
                found = found || VorantCompareValues(left.Value, ConvertedTo(item, left)) == 0;
            return Plain(type == otIn ? found : !found);
        }
        const QVariant a = ConvertedTo(left.Value, right);
        const QVariant b = ConvertedTo(right.Value, left);
        // A null on the left matches no pattern, not even '%'.
        if (type == otLike)
            return Plain(!IsNullValue(a) && Like(a.toString(), b.toString()));
        const int order = VorantCompareValues(a, b);
        switch (type) {
        case otEQ:
            return Plain(order == 0);
        case otNE:
        case otEN:
            return Plain(order != 0);
        case otGT:
            return Plain(order > 0);
        case otLT:
            return Plain(order < 0);
        case otGE:
        case otEG:
            return Plain(order >= 0);
        case otLE:
        case otEL:
            return Plain(order <= 0);
        default:
            Unsupported(rightClause);
        }
    }

    // "IS NULL" or "IS NOT NULL".
    bool IsNullTest(const TOperand &left, TVorantVQLClause *rightClause)
    {
        // Runs of blanks are folded first, so NOT and NULL may be separated by several spaces or a
        // line break.
        const QString right = rightClause->Text().simplified();
        if (IsWord(right, "NULL") || IsWord(right, "NIL"))
            return IsNullValue(left.Value);
        if (IsWord(right, "NOT NULL") || IsWord(right, "NOT NIL"))
            return !IsNullValue(left.Value);
        Unsupported(rightClause);
    }

    TVorantObject *m_object;
    TParams *m_params;
    TVorantVQLClause *m_root = nullptr;
};

} // namespace

// No clause means no restriction, so the object is accepted. A condition that evaluates to null
// rejects it, as Truth counts null as false.
bool VorantXMLConditionHolds(TVorantVQLClause *clause, TVorantObject *object, TParams *params)
{
    if (!clause)
        return true;
    return Truth(TEvaluator(object, params).Clause(clause));
}
