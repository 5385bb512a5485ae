/*
 * Checks the VQL reader and writer by turning command texts into node trees and back into text.
 * Expected strings fix the canonical spelling, the error class and message, and the position
 * reported for deep nesting. Walk and NamesOf gather nodes of one class from a tree, while
 * Bracketed writes a tree through TBracketingWriter, whose extra parentheses show how the
 * operators were grouped. The fixture registers TDictTable and TDictView before each test, because
 * the expected spelling of class names depends on it. Node pointers taken from a command point
 * into its tree, so the command has to outlive them.
 */
#include "VorantCommand.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Persistent classes that the commands name, registered by the fixture.
class TDictTable : public TVorantObject
{
    Q_OBJECT
public:
    using TVorantObject::TVorantObject;
};

// Both persistent classes need Q_OBJECT for a staticMetaObject of their own, which SetUp hands to
// VorantRegisterClass. As they are declared in a .cpp file, the moc output has to be included at
// the end, or their meta-object code would be undefined when linking.
class TDictView : public TVorantObject
{
    Q_OBJECT
public:
    using TVorantObject::TVorantObject;
};

namespace {

class VorantCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Googletest runs SetUp before each test, so the same two classes are registered again and
        // again in one run, and registration has to tolerate repeats.
        VorantRegisterClass(&TDictTable::staticMetaObject);
        VorantRegisterClass(&TDictView::staticMetaObject);
    }

    // The command read from the text.
    static std::unique_ptr<TVorantVQLCommand> Parse(const QString &text)
    {
        // The caller owns the command, and with it the nodes reached through it. Calling
        // Parse(text)->Text() works because the temporary lives until the end of the full
        // expression; a node pointer kept from such a temporary would dangle.
        auto command = std::make_unique<TVorantVQLCommand>();
        command->SetText(text);
        return command;
    }

    // What comes back is rebuilt from the tree, not the stored input, so A<=1 returns as A <= 1.
    static QString RoundTrip(const QString &text) { return Parse(text)->Text(); }
};

// The class and message of the error reading the text raises.
QString ReadError(const QString &text)
{
    // Catching the base class by reference keeps the real type, so ClassName can tell EVorantError
    // from EVorantVQLError. Text that reads without error gives an empty string, so a case that
    // stops failing shows up as a mismatch.
    try {
        TVorantVQLCommand command;
        command.SetText(text);
    } catch (const Exception &error) {
        return error.ClassName() + QStringLiteral(": ") + error.Message();
    }
    return QString();
}

// Every node of the tree, parents before their children, in list order.
void Walk(TVorantVQLObject *node, const std::function<void(TVorantVQLObject *)> &visit)
{
    // Visiting before descending is what puts parents first. The child count is read again on each
    // pass, so a visitor that added or freed children would change the walk under way.
    visit(node);
    for (int i = 0; i < node->ObjectCount(); ++i)
        Walk(node->Objects(i), visit);
}

// T has to be named at the call, since it cannot be deduced from a lambda through std::function.
// Names come in walk order and repeats are kept.
template <typename T>
QStringList NamesOf(TVorantVQLObject *root, const std::function<QString(T *)> &nameOf)
{
    QStringList names;
    Walk(root, [&](TVorantVQLObject *node) {
        if (auto *found = dynamic_cast<T *>(node))
            names.append(nameOf(found));
    });
    return names;
}

// Writes each group of operators within parentheses, so the grouping the reader chose shows:
// a chain of one level groups left to right.
class TBracketingWriter : public TVorantVQLWriter
{
public:
    using TVorantVQLWriter::TVorantVQLWriter;

protected:
    // Replaces the content of NOT nodes and of chains with two or more operands. The rest goes to
    // the base writer, so leaves, function calls and parentheses present in the text look as
    // usual.
    void WriteObjectContent(TVorantVQLObject *object) override
    {
        // A NOT node is no chain, so ChainOf would find no operands and the base writer would not
        // show what the NOT covers. Writing its factor as an operand turns NOT A = 1 into NOT (A =
        // 1).
        if (auto *negation = dynamic_cast<TVorantVQLNotFactor *>(object)) {
            WriteKeyword(QStringLiteral("NOT"));
            WriteOperand({nullptr, negation->Factor()});
            return;
        }
        const TChain chain = ChainOf(object);
        // Fewer than two operands means a leaf or a wrapper with nothing to group. Without this
        // exit, one-link clauses, expressions and terms would be taken apart here for no visible
        // grouping.
        if (chain.Operands.size() < 2) {
            TVorantVQLWriter::WriteObjectContent(object);
            return;
        }
        // With n operands, n - 2 parentheses open up front, and one closes after each operand from
        // the second to the last but one, which keeps them balanced. For 10 - 2 - 3 that is a
        // single pair, giving (10 - 2) - 3. The whole chain gets no pair here; WriteOperand adds
        // it when the chain is itself an operand.
        for (int i = 2; i < chain.Operands.size(); ++i)
            WriteChar(QLatin1Char('('));
        WriteOperand(chain.Operands.at(0));
        for (int i = 1; i < chain.Operands.size(); ++i) {
            WriteSpace(1);
            // Operator i - 1 stands between operands i - 1 and i, because ChainOf stores one
            // operator fewer than operands.
            WriteObject(chain.Operators.at(i - 1));
            WriteSpace(1);
            WriteOperand(chain.Operands.at(i));
            if (i < chain.Operands.size() - 1)
                WriteChar(QLatin1Char(')'));
        }
    }

private:
    struct TOperand
    {
        // Null when the operand has no sign; operands of clauses, terms and NOT are always built
        // with null here.
        TVorantVQLObject *Sign;
        TVorantVQLObject *Node;
    };
    // A flat copy of the linked nodes, so that operands can be counted before the first one is
    // written. The pointers are borrowed from the tree and nothing here frees them.
    struct TChain
    {
        QList<TOperand> Operands;
        QList<TVorantVQLObject *> Operators;
    };

    // The operands and operators of a chain node; a single operand when it has no operator.
    static TChain ChainOf(TVorantVQLObject *object)
    {
        // The casts try the three chain kinds, each a linked list whose links carry the operator
        // leading to the next link. The last link has no next, so its operator is not taken. A
        // null node or one of another class gives an empty chain, which IsGroup relies on.
        TChain chain;
        if (auto *clause = dynamic_cast<TVorantVQLClause *>(object)) {
            for (; clause; clause = clause->NextClause()) {
                chain.Operands.append({nullptr, clause->Expression()});
                if (clause->NextClause())
                    chain.Operators.append(clause->RelOp());
            }
        } else if (auto *term = dynamic_cast<TVorantVQLTerm *>(object)) {
            for (; term; term = term->NextTerm()) {
                chain.Operands.append({nullptr, term->Factor()});
                if (term->NextTerm())
                    chain.Operators.append(term->MulOp());
            }
        } else if (auto *expression = dynamic_cast<TVorantVQLExpression *>(object)) {
            for (; expression; expression = expression->NextExpression()) {
                // The sign belongs to the link and not to its term, so it has to travel with the
                // operand or the bracketed text would lose it.
                chain.Operands.append({expression->SignOp(), expression->Term()});
                if (expression->NextExpression())
                    chain.Operators.append(expression->AddOp());
            }
        }
        return chain;
    }

    void WriteOperand(const TOperand &operand)
    {
        // Sign is often null, so WriteObject has to accept null. Writing the sign before the
        // parenthesis keeps it outside the group it applies to.
        WriteObject(operand.Sign);
        const bool group = IsGroup(operand.Node);
        if (group)
            WriteChar(QLatin1Char('('));
        WriteObject(operand.Node);
        if (group)
            WriteChar(QLatin1Char(')'));
    }

    // Whether the node, through its wrappers of one part, is a chain of operators or a NOT.
    static bool IsGroup(TVorantVQLObject *node)
    {
        // Each pass peels one wrapper that prints nothing of its own: an implicit clause factor,
        // or a one-link chain without a sign. For A = 1 in A = 1 AND B = 2, the factor is implicit
        // and its clause holds two operands, so the answer is true.
        for (;;) {
            auto *factor = dynamic_cast<TVorantVQLClauseFactor *>(node);
            // A clause factor that is not implicit prints its own parentheses, so the loop does
            // not look inside it. ChainOf finds no operands there and the answer is false, which
            // leaves (A OR B) AND C with one pair instead of two.
            if (factor && factor->IsImplicit()) {
                node = factor->Clause();
                continue;
            }
            const TChain chain = ChainOf(node);
            // A single signed operand ends the search and counts as no group, which is why A * -B
            // stays as it is. A NOT node arrives here with an empty chain and is recognised by the
            // cast.
            if (chain.Operands.size() != 1 || chain.Operands.at(0).Sign)
                return chain.Operands.size() > 1 || dynamic_cast<TVorantVQLNotFactor *>(node);
            node = chain.Operands.at(0).Node;
        }
    }
};

QString Bracketed(TVorantVQLObject &node)
{
    // The writer is given the stream's address, so the stream is declared first and destroyed
    // last.
    TVorantStringStream stream;
    TBracketingWriter writer(&stream, false);
    node.Write(&writer);
    return stream.DataString();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Reading and writing back

TEST_F(VorantCommand, SelectAllOfAClass)
{
    const auto command = Parse(QStringLiteral("SELECT * FROM TDictTable"));
    ASSERT_TRUE(command->Specifier());
    // The asterisk and a path are both operands of the specifier, and the cast tells them apart: *
    // is a constant that answers IsSelf.
    auto *constant = dynamic_cast<TVorantVQLConstant *>(command->Specifier()->Operand());
    ASSERT_TRUE(constant);
    EXPECT_TRUE(constant->IsSelf());
    EXPECT_FALSE(command->Specifier()->IsPath());
    EXPECT_FALSE(command->Distinct());
    EXPECT_FALSE(command->Any());
    EXPECT_EQ(command->ObjectClassName(), QStringLiteral("TDictTable"));
    EXPECT_EQ(command->ResultClassName(), QStringLiteral("TDictTable"));
    // Parts missing from the text are null pointers, not empty nodes, so Clause and Order have to
    // be tested before use.
    EXPECT_FALSE(command->Clause());
    EXPECT_FALSE(command->Order());
    EXPECT_EQ(command->Text(), QStringLiteral("SELECT * FROM TDictTable"));
}

TEST_F(VorantCommand, TextsWrittenBackCanonically)
{
    // A null Written means the text is already canonical and must come back unchanged. The other
    // rows show what is normalised: keywords in capitals, single spaces round operators, NOT_IN
    // spelt NOT IN, ASC dropped because ascending is the default, and a WHERE without a condition
    // left out. The operator => is kept as read and not turned into >=.
    const struct
    {
        const char *Text;
        const char *Written;
    } cases[] = {
        {"SELECT * FROM TDictTable ORDER BY Id_Help", nullptr},
        {"SELECT * FROM ANY TDictView", nullptr},
        {"select distinct Name from any tdicttable where (Name = 'x') order by Name desc",
         "SELECT DISTINCT Name FROM ANY TDictTable WHERE (Name = 'x') ORDER BY Name DESC"},
        {"SELECT * FROM TUnknown", nullptr},
        {"SELECT self FROM TDictTable", nullptr},
        {"SELECT * FROM TDictTable WHERE A NOT_IN B", "SELECT * FROM TDictTable WHERE A NOT IN B"},
        {"SELECT * FROM TDictTable WHERE A not in B", "SELECT * FROM TDictTable WHERE A NOT IN B"},
        {"SELECT * FROM TDictTable WHERE A = : P", "SELECT * FROM TDictTable WHERE A = :P"},
        {"SELECT * FROM TDictTable WHERE A . B = 1", "SELECT * FROM TDictTable WHERE A.B = 1"},
        {"SELECT * FROM TDictTable WHERE A + -1", nullptr},
        {"SELECT * FROM TDictTable WHERE A * -1 = - 2", "SELECT * FROM TDictTable WHERE A * -1 = -2"},
        {"SELECT * FROM TDictTable WHERE A<=1 AND B<>2 OR C=>3", "SELECT * FROM TDictTable WHERE A <= 1 AND B <> 2 OR C => 3"},
        {"SELECT * FROM TDictTable WHERE A = 1 AND B = 2 OR C = 3", nullptr},
        {"SELECT * FROM TDictTable WHERE NOT A = 1 AND NOT (B LIKE 'x%')", nullptr},
        {"SELECT * FROM TDictTable WHERE A IN [1, 2]", "SELECT * FROM TDictTable WHERE A IN [ 1 , 2 ]"},
        {"SELECT * FROM TDictTable WHERE A IN [<>, >=]", "SELECT * FROM TDictTable WHERE A IN [ <> , >= ]"},
        {"SELECT * FROM TDictTable WHERE Upper(Name, 'a''b') = F() AND x IS NULL", nullptr},
        {"SELECT * FROM TDictTable WHERE F((A = 1), B OR C)", nullptr},
        {"SELECT * FROM TDictTable WHERE A DIV 2 MOD 3 / 4.5 XOR B", nullptr},
        {"SELECT * FROM TDictTable WHERE", "SELECT * FROM TDictTable"},
        {"SELECT * FROM TDictTable ORDER BY Name, Module.Code DESC, Id ASC",
         "SELECT * FROM TDictTable ORDER BY Name, Module.Code DESC, Id"},
    };
    for (const auto &test : cases) {
        const QString text = QString::fromUtf8(test.Text);
        EXPECT_EQ(RoundTrip(text), test.Written ? QString::fromUtf8(test.Written) : text) << test.Text;
    }
}

TEST_F(VorantCommand, ClassNameTakesTheRegisteredCase)
{
    // The registered spelling replaces the typed one, so tdicttable becomes TDictTable. A name
    // with no registered class, such as tUnknown, is no error and stays as typed.
    const auto command = Parse(QStringLiteral("SELECT Name FROM any tdicttable"));
    EXPECT_TRUE(command->Any());
    EXPECT_EQ(command->ObjectClassName(), QStringLiteral("TDictTable"));
    EXPECT_TRUE(command->Specifier()->IsPath());
    EXPECT_EQ(Parse(QStringLiteral("SELECT * FROM tUnknown"))->ObjectClassName(), QStringLiteral("tUnknown"));
}

TEST_F(VorantCommand, OrderKeysAndDirections)
{
    // The sort keys form a linked list that starts at Order and goes on through NextOrder, null
    // after the last key. Id_Help has no direction in the text and reads as odAsc.
    const auto command = Parse(QStringLiteral("SELECT * FROM TDictTable ORDER BY Id_Help, Name DESC"));
    TVorantVQLOrder *order = command->Order();
    ASSERT_TRUE(order && order->OrderSpec());
    EXPECT_EQ(order->OrderSpec()->Expression()->Text(), QStringLiteral("Id_Help"));
    EXPECT_EQ(order->OrderSpec()->OrderDirection(), odAsc);
    ASSERT_TRUE(order->NextOrder());
    EXPECT_EQ(order->NextOrder()->OrderSpec()->Expression()->Text(), QStringLiteral("Name"));
    EXPECT_EQ(order->NextOrder()->OrderSpec()->OrderDirection(), odDesc);
    EXPECT_FALSE(order->NextOrder()->NextOrder());
}

TEST_F(VorantCommand, PathsAndParameters)
{
    const auto command = Parse(QStringLiteral("SELECT Module.Owner.Name FROM TDictTable"));
    auto *path = dynamic_cast<TVorantVQLPath *>(command->Specifier()->Operand());
    ASSERT_TRUE(path);
    // Attribute indexes start at 0, and GetSubPath includes the attribute at its index, so 1 gives
    // Module.Owner out of Module.Owner.Name. An index of -1 gives an empty string and raises
    // nothing.
    EXPECT_EQ(path->AttributeCount(), 3);
    EXPECT_EQ(path->Attributes(1), QStringLiteral("Owner"));
    EXPECT_EQ(path->GetSubPath(1), QStringLiteral("Module.Owner"));
    EXPECT_EQ(path->GetSubPath(-1), QString());

    // Neither the colon nor the space after it belongs to the parameter's name.
    const auto withParam = Parse(QStringLiteral("SELECT * FROM TDictTable WHERE Name = : Wanted"));
    EXPECT_EQ(NamesOf<TVorantVQLParam>(withParam.get(), [](TVorantVQLParam *param) { return param->ParamName(); }),
              QStringList({"Wanted"}));
}

TEST_F(VorantCommand, EmptyTextLeavesTheCommandCleared)
{
    const auto command = Parse(QStringLiteral("SELECT * FROM TDictTable ORDER BY Name"));
    // Blank text is no error, unlike a lone SELECT. It has to clear the nodes of the earlier text,
    // which is why the command is filled first.
    command->SetText(QStringLiteral("   "));
    EXPECT_EQ(command->ObjectCount(), 0);
    EXPECT_FALSE(command->Specifier());
    EXPECT_FALSE(command->Order());
    EXPECT_EQ(command->Text(), QString());
}

TEST_F(VorantCommand, ExistsSubqueryReadsButOnlyAStoreWriterLinksIt)
{
    // SetUp does not register TDictField, yet the tree is built in full, so reading a subquery
    // does not depend on its class being known.
    const auto command = Parse(
        QStringLiteral("SELECT * FROM TDictTable WHERE NOT EXISTS(SELECT * FROM TDictField WHERE Name = 'x' USING Table)"));
    const QStringList functions = NamesOf<TVorantVQLSubqueryFunction>(
        command.get(), [](TVorantVQLSubqueryFunction *function) { return function->FunctionName(); });
    EXPECT_EQ(functions, QStringList({"EXISTS"}));
    TVorantVQLSubquery *subquery = nullptr;
    // The visitor overwrites subquery at each match, so the last one would win; this text contains
    // just one.
    Walk(command.get(), [&](TVorantVQLObject *node) {
        if (auto *found = dynamic_cast<TVorantVQLSubquery *>(node))
            subquery = found;
    });
    ASSERT_TRUE(subquery);
    EXPECT_EQ(subquery->ClassRef()->ObjectClassName(), QStringLiteral("TDictField"));
    EXPECT_EQ(subquery->Clause()->Text(), QStringLiteral("Name = 'x'"));
    EXPECT_EQ(subquery->UsingAttribute()->Text(), QStringLiteral("Table"));
    // The failure belongs to writing, not to reading: Text asks for the metadata of the USING
    // attribute and raises when there is none. The parts of the subquery can still be written one
    // by one, as the checks above do.
    EXPECT_EQ(ErrorMessageOf([&] { command->Text(); }),
              QStringLiteral("Impossibile ottenere i metadati per l'attributo USING ('Table')"));
}

TEST_F(VorantCommand, FreedNodeLeavesItsOwner)
{
    const auto command = Parse(QStringLiteral("SELECT * FROM TDictTable WHERE A = 1 ORDER BY Name"));
    // Taken before the deletion, because a destroyed node removes itself from its owner: Order
    // turns null and the count drops by one. The clause left behind must still have the command as
    // both root and owner.
    const int count = command->ObjectCount();
    delete command->Order();
    EXPECT_FALSE(command->Order());
    EXPECT_EQ(command->ObjectCount(), count - 1);
    EXPECT_EQ(command->Text(), QStringLiteral("SELECT * FROM TDictTable WHERE A = 1"));
    EXPECT_EQ(command->Clause()->Root(), command.get());
    EXPECT_EQ(command->Clause()->Owner(), command.get());
}

TEST_F(VorantCommand, NodesOfAnyClassReadTheirOwnText)
{
    // Each node class reads the grammar from its own level, so a clause, an expression or a path
    // can be parsed on the stack without a command around it.
    TVorantVQLClause clause;
    clause.SetText(QStringLiteral("A = 1 OR B"));
    EXPECT_EQ(clause.Text(), QStringLiteral("A = 1 OR B"));
    TVorantVQLExpression expression;
    expression.SetText(QStringLiteral("-A + B * 2"));
    EXPECT_EQ(expression.Text(), QStringLiteral("-A + B * 2"));
    TVorantVQLPath path;
    path.SetText(QStringLiteral("Module . Name"));
    EXPECT_EQ(path.Text(), QStringLiteral("Module.Name"));
}

TEST_F(VorantCommand, WriterMayReplaceKeywords)
{
    // A store's writer drops ANY: it lists the descendants' folders itself.
    class TWithoutAny : public TVorantVQLWriter
    {
    public:
        using TVorantVQLWriter::TVorantVQLWriter;

    protected:
        void WriteKeywordText(const QString &keyword) override
        {
            // Dropping the keyword must not leave two spaces between FROM and TDictView, which the
            // exact comparison below would catch.
            if (keyword != QLatin1String("ANY"))
                TVorantVQLWriter::WriteKeywordText(keyword);
        }
    };
    const auto command = Parse(QStringLiteral("SELECT * FROM ANY TDictView"));
    TVorantStringStream stream;
    TWithoutAny writer(&stream, false);
    command->Write(&writer);
    EXPECT_EQ(stream.DataString(), QStringLiteral("SELECT * FROM TDictView"));
}

TEST_F(VorantCommand, LongConditionReadAndWrittenBack)
{
    QString where;
    // Odd numbers are joined with AND and even ones with OR, giving F0 = 0 AND F1 = 1 OR F2 = 2
    // AND F3 = 3 and so on. One arg call fills both %1 markers.
    for (int i = 0; i < 2000; ++i) {
        if (i > 0)
            where += i % 2 ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        where += QStringLiteral("F%1 = %1").arg(i);
    }
    const QString text = QStringLiteral("SELECT * FROM TDictTable WHERE ") + where;
    const auto command = Parse(text);
    EXPECT_EQ(command->Text(), text);
    // AND binds tighter than OR, so the 2000 comparisons fall into 1000 pairs and the top chain is
    // the one joined by OR.
    EXPECT_EQ(command->Clause()->Expression()->AddOp()->OperatorType(), otOr);
}

// ---------------------------------------------------------------------------------------
// Errors

TEST_F(VorantCommand, MalformedCommandsRaise)
{
    // The rows pin the token at which reading stops. SELECT FROM TDictTable takes FROM as the
    // specifier and then misses the keyword. In 'x'' the doubled quote stands for a quote
    // character, so the string never ends. F(A = 1) fails because a bare comparison is no
    // argument, while F((A = 1), B OR C) reads.
    const struct
    {
        const char *Text;
        const char *Error;
    } cases[] = {
        {"SELECT * FROM TDictTable ORDER Name", "EVorantError: Token non valido 'Name'"},
        {"SELECT FROM TDictTable", "EVorantError: Token 'TDictTable' inatteso. Previsto token 'FROM'"},
        {"SELECT", "EVorantVQLError: Specifica non definita"},
        {"SELECT * FROM", "EVorantVQLError: Riferimento alla classe mancante"},
        {"SELECT * FROM TDictTable WHERE A IN [1, 2", "EVorantError: Token '' inatteso. Previsto token ']'"},
        {"SELECT * FROM TDictTable WHERE A = 'x", "EVorantError: Token non valido ''x'"},
        {"SELECT * FROM TDictTable WHERE A = 'x'' ", "EVorantError: Token non valido ''x'' '"},
        {"DELETE * FROM TDictTable", "EVorantError: Token 'DELETE' inatteso. Previsto token 'SELECT'"},
        {"SELECT * FROM TDictTable GROUP BY Name", "EVorantError: Token non valido 'GROUP'"},
        {"SELECT * FROM TDictTable ORDER BY Name UP", "EVorantError: Token non valido 'UP'"},
        {"SELECT * FROM TDictTable ORDER BY Name WHERE A = 1", "EVorantError: Token non valido 'WHERE'"},
        {"SELECT * FROM TDictTable WHERE A. = 1", "EVorantError: Token non valido '='"},
        {"SELECT * FROM TDictTable WHERE (A = 1", "EVorantError: Token '' inatteso. Previsto token ')'"},
        {"SELECT * FROM TDictTable WHERE F(A = 1)", "EVorantError: Token '=' inatteso. Previsto token ')'"},
        {"SELECT * FROM TDictTable WHERE EXISTS(Name)", "EVorantVQLError: Subquery mancante"},
        {"SELECT * FROM TDictTable WHERE EXISTS(SELECT * FROM TDictTable)",
         "EVorantError: Token ')' inatteso. Previsto token 'USING'"},
        {"SELECT * FROM TDictTable WHERE EXISTS(SELECT * FROM TDictTable USING)",
         "EVorantVQLError: Attributo USING mancante"},
        {"SELECT * FROM TDictTable WHERE EXISTS(SELECT * FROM TDictTable USING A B)",
         "EVorantError: Token non valido 'B'"},
        {"SELECT * FROM TDictTable WHERE A == 1", "EVorantError: Token non valido '='"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ReadError(QString::fromUtf8(test.Text)), QString::fromUtf8(test.Error)) << test.Text;
}

TEST_F(VorantCommand, NestingPastTheLimitIsRefusedWithItsPlace)
{
    const auto nested = [](int depth, const char *open, const char *close) {
        return QStringLiteral("SELECT * FROM TDictTable\nWHERE ") + QString::fromLatin1(open).repeated(depth) +
               QStringLiteral("A = 1") + QString::fromLatin1(close).repeated(depth);
    };
    // Counting columns from 1, column 280 is the 274th parenthesis, 2023 starts the 505th NOT (7 +
    // 504 * 4) and 363 starts the 179th F( (7 + 178 * 2). The limit counts levels of reading, not
    // openings in the text, so each construct uses it up at its own rate.
    const struct
    {
        QString Text;
        const char *Error;
    } cases[] = {
        {nested(100000, "(", ")"),
         "EVorantVQLError: Annidamento troppo profondo (oltre 500 livelli) alla riga 2, colonna 280"},
        {nested(100000, "NOT ", ""),
         "EVorantVQLError: Annidamento troppo profondo (oltre 500 livelli) alla riga 2, colonna 2023"},
        {nested(100000, "F(", ")"),
         "EVorantVQLError: Annidamento troppo profondo (oltre 500 livelli) alla riga 2, colonna 363"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ReadError(test.Text).toStdString(), test.Error) << test.Text.left(40).toStdString();
    // Two hundred parentheses stay within the limit and are all written back. The line break is
    // not kept in the tree and returns as a space.
    const QString fine = nested(200, "(", ")");
    EXPECT_EQ(Parse(fine)->Text(), QString(fine).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

TEST_F(VorantCommand, ALongChainParsesAndIsFreed)
{
    const int LinkCount = 100000;
    // This is the first link and the loop adds 99,999 more. At 9 characters each they fit the
    // reserved space.
    QString where = QStringLiteral("A = 0");
    where.reserve(10 * qsizetype(LinkCount));
    for (int i = 1; i < LinkCount; ++i)
        where += QStringLiteral(" OR A = 1");
    auto command = Parse(QStringLiteral("SELECT * FROM TDictTable WHERE ") + where);
    int links = 0;
    // Links of one chain are siblings reached through NextExpression, so their number does not
    // count against the nesting limit.
    for (TVorantVQLExpression *link = command->Clause()->Expression(); link; link = link->NextExpression())
        ++links;
    EXPECT_EQ(links, LinkCount);
    // Freeing must not nest one destructor call per link, since 100,000 of them could exhaust the
    // stack. The reset makes the destruction an explicit step of the test.
    command.reset();
}

// ---------------------------------------------------------------------------------------
// Precedence

TEST_F(VorantCommand, OperatorsGroupByPrecedence)
{
    // Comparisons bind tighter than AND and OR but looser than arithmetic, so A + 1 * 2 = 3 groups
    // as (A + (1 * 2)) = 3. Operators of equal rank group from the left, as in (A OR B) XOR C.
    const struct
    {
        const char *Where;
        const char *Grouped;
    } cases[] = {
        {"A = 1 AND B = 2 OR C = 3", "((A = 1) AND (B = 2)) OR (C = 3)"},
        {"A = 1 OR B = 2 AND C = 3", "(A = 1) OR ((B = 2) AND (C = 3))"},
        {"NOT A = 1", "NOT (A = 1)"},
        {"NOT A = 1 AND B", "(NOT (A = 1)) AND B"},
        {"A + 1 * 2 = 3", "(A + (1 * 2)) = 3"},
        {"10 - 2 - 3", "(10 - 2) - 3"},
        {"A / B * C", "(A / B) * C"},
        {"A OR B XOR C", "(A OR B) XOR C"},
        {"A * B AND C", "(A * B) AND C"},
        {"A + -1 = 0", "(A + -1) = 0"},
        {"A * -B", "A * -B"},
        {"(A OR B) AND C", "(A OR B) AND C"},
        {"A NOT IN B OR C", "(A NOT IN B) OR C"},
        {"A = B = C", "(A = B) = C"},
    };
    for (const auto &test : cases) {
        TVorantVQLClause clause;
        const QString where = QString::fromUtf8(test.Where);
        clause.SetText(where);
        EXPECT_EQ(Bracketed(clause), QString::fromUtf8(test.Grouped)) << test.Where;
        // The ordinary writer must return the input itself: grouping that the reader inferred may
        // not appear as parentheses.
        EXPECT_EQ(clause.Text(), where) << test.Where;
    }
}

TEST_F(VorantCommand, NotTakesAWholeComparisonOrExists)
{
    TVorantVQLClause clause;
    clause.SetText(QStringLiteral("NOT EXISTS(SELECT * FROM TDictTable USING T) OR NOT A IN [1]"));
    TVorantVQLExpression *orChain = clause.Expression();
    ASSERT_TRUE(orChain && orChain->AddOp() && orChain->NextExpression());
    // The text is an OR chain of two links, each with a NOT as its factor: the first sits on the
    // head link, the second on NextExpression.
    auto *first = dynamic_cast<TVorantVQLNotFactor *>(orChain->Term()->Factor());
    ASSERT_TRUE(first);
    EXPECT_TRUE(dynamic_cast<TVorantVQLSubqueryFunction *>(first->Factor()));
    auto *second = dynamic_cast<TVorantVQLNotFactor *>(orChain->NextExpression()->Term()->Factor());
    ASSERT_TRUE(second);
    // EXISTS is directly the factor of its NOT, whereas A IN [1] comes wrapped in an implicit
    // clause factor, whose clause holds the IN operator.
    auto *comparison = dynamic_cast<TVorantVQLClauseFactor *>(second->Factor());
    ASSERT_TRUE(comparison && comparison->IsImplicit());
    EXPECT_EQ(comparison->Clause()->RelOp()->OperatorType(), otIn);
}

TEST_F(VorantCommand, ChainsHoldOneLevelEach)
{
    TVorantVQLClause clause;
    clause.SetText(QStringLiteral("A = 1 AND B = 2 OR C = 3"));
    // The outer clause has no comparison of its own, so RelOp is null. The way down is clause, OR
    // chain, AND chain, implicit clause factor, and then the inner clause that holds the = of A =
    // 1.
    EXPECT_FALSE(clause.RelOp());
    TVorantVQLExpression *orChain = clause.Expression();
    ASSERT_TRUE(orChain && orChain->AddOp());
    EXPECT_EQ(orChain->AddOp()->OperatorType(), otOr);
    TVorantVQLTerm *andChain = orChain->Term();
    ASSERT_TRUE(andChain && andChain->MulOp());
    EXPECT_EQ(andChain->MulOp()->OperatorType(), otAnd);
    auto *comparison = dynamic_cast<TVorantVQLClauseFactor *>(andChain->Factor());
    ASSERT_TRUE(comparison);
    EXPECT_TRUE(comparison->IsImplicit());
    EXPECT_EQ(comparison->Clause()->RelOp()->OperatorType(), otEQ);
}

TEST_F(VorantCommand, WalkMeetsNodesInTextOrder)
{
    const auto command = Parse(QStringLiteral(
        "SELECT Name FROM TDictTable WHERE A >= :P1 AND A <= :P2 OR NOT B.C = F(D, :P3) ORDER BY E DESC"));
    EXPECT_EQ(NamesOf<TVorantVQLParam>(command.get(), [](TVorantVQLParam *param) { return param->ParamName(); }),
              QStringList({"P1", "P2", "P3"}));
    // A is listed twice because it is compared twice. Name comes from the specifier, D from the
    // function's arguments and E from the order, so the walk has to reach all of these parts.
    EXPECT_EQ(NamesOf<TVorantVQLPath>(command.get(), [](TVorantVQLPath *path) { return path->Text(); }),
              QStringList({"Name", "A", "A", "B.C", "D", "E"}));
}

#include "VorantCommandTest.moc"
