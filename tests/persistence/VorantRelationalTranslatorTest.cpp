/*
 * Checks how query commands written over classes and attributes become SQL statements over tables
 * and columns. Most tests pass a command to Statement(), which runs it through a query bound to
 * the recording connector, and compare the whole text, so spacing and parentheses count. The demo
 * model supplies the table and column names, and the connector the wildcard, SQL engine and lock
 * option; tests change these before the command is set, because setting it triggers the
 * translation. The later tests work on translators, contexts and commands directly, without a
 * connector.
 */
#include "RelationalFixtures.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Google Test builds a new fixture for each test, so a wildcard or SQL engine set on the connector
// doesn't carry over to the next one.
class VorantRelationalTranslator : public ::testing::Test
{
protected:
    // The statement of the command translated by a relational query of the connector.
    QString Statement(const QString &command)
    {
        TStatementQuery query(&Connector);
        query.SetCommand(command);
        return query.Statement();
    }

    TDemoModel Model;
    TRecordingConnector Connector;
};

// Start of the expected statements on TDemoTable when keys alone are loaded; t1 is the first table
// of the outermost query.
const QString Head = QStringLiteral("SELECT t1.Class AS Class, t1.Id AS Id FROM XMLClasses t1");

} // namespace

TEST_F(VorantRelationalTranslator, CommandsBecomeStatementsOverTablesAndColumns)
{
    struct TCase
    {
        const char *Command;
        // Shares its name with the fixture method: in the loop below, Statement(...) translates
        // and row.Statement is the expected text.
        QString Statement;
    };
    // A named class adds a criterion on the Class column, and ANY drops it. The command's own
    // condition gets separate parentheses, so an OR inside it can't bypass that criterion.
    // Module.Name needs the join to t2, and two uses of the path share it, whereas Module.Id is
    // answered from the owner's column t1.ModuleId without a join. Selecting Module itself returns
    // the reference's two key columns under the names Class and Id, and leaves out rows whose
    // reference is empty.
    const TCase cases[] = {
        {"SELECT * FROM TDemoTable", Head + " WHERE (t1.Class = \"TDemoTable\")"},
        {"SELECT * FROM TDemoTable WHERE Description = 'x'",
         Head + " WHERE (t1.Class = \"TDemoTable\") AND (t1.DX = 'x')"},
        {"SELECT * FROM ANY TDemoTable", Head},
        {"SELECT * FROM ANY TDemoTable WHERE Description = 'x'", Head + " WHERE (t1.DX = 'x')"},
        {"SELECT * FROM TDemoTable WHERE Module.Name = 'm'",
         Head + " LEFT OUTER JOIN XMLModules t2 ON (t1.ModuleClass = t2.Class AND t1.ModuleId = t2.Id)"
                " WHERE (t1.Class = \"TDemoTable\") AND (t2.Name = 'm')"},
        {"SELECT * FROM TDemoTable WHERE Module.Name = 'm' OR Module.Name = 'n' AND Module = NIL",
         Head + " LEFT OUTER JOIN XMLModules t2 ON (t1.ModuleClass = t2.Class AND t1.ModuleId = t2.Id)"
                " WHERE (t1.Class = \"TDemoTable\") AND (t2.Name = 'm' OR t2.Name = 'n' AND t1.ModuleId = NULL)"},
        {"SELECT * FROM TDemoTable WHERE (Description = 'x') AND NOT (Module.Id = 'y')",
         Head + " WHERE (t1.Class = \"TDemoTable\") AND ((t1.DX = 'x') AND NOT (t1.ModuleId = 'y'))"},
        {"SELECT * FROM TDemoTable WHERE Id = SELF ORDER BY Description DESC",
         Head + " WHERE (t1.Class = \"TDemoTable\") AND (t1.Id = t1.Id) ORDER BY t1.DX DESC"},
        {"SELECT Module FROM TDemoTable",
         "SELECT t1.ModuleClass AS Class, t1.ModuleId AS Id FROM XMLClasses t1"
         " WHERE (t1.Class = \"TDemoTable\" AND t1.ModuleId <> \"\")"},
    };
    for (const TCase &row : cases)
        EXPECT_EQ(Statement(QString::fromLatin1(row.Command)), row.Statement) << row.Command;
}

TEST_F(VorantRelationalTranslator, RequiredReferenceIsAnInnerJoinSharedByItsPaths)
{
    // The flag on the metadata turns LEFT OUTER JOIN into JOIN, so it has to be set before the
    // command is translated.
    Model.Module()->SetIsRequired(true);
    EXPECT_EQ(Statement(QStringLiteral("SELECT * FROM TDemoTable WHERE Module.Name = 'm' AND Module.Name <> 'n'")),
              Head + " JOIN XMLModules t2 ON (t1.ModuleClass = t2.Class AND t1.ModuleId = t2.Id)"
                     " WHERE (t1.Class = \"TDemoTable\") AND (t2.Name = 'm' AND t2.Name <> 'n')");
}

TEST_F(VorantRelationalTranslator, AnyTakesNoCriterionAndLoadsKeysFirst)
{
    TStatementQuery query(&Connector);
    query.SetRequestedLoadMode(lmFullBurst);
    query.SetCommand(QStringLiteral("SELECT * FROM ANY TDemoTable"));
    EXPECT_EQ(query.Statement(), Head);
    // The requested mode is a wish: the same request is honoured for a named class in the burst
    // test below, but with ANY it falls back to keys.
    EXPECT_EQ(query.ActualLoadMode(), lmKeysFirst);
}

TEST_F(VorantRelationalTranslator, DoubleQuotedTextsTakeTheBrokersWildcard)
{
    // In a double-quoted text a single % stands for the broker's wildcard and %% for a literal
    // percent sign: a%b%%c becomes a*b%c. When the wildcard is % itself, as in the second half,
    // the text goes through unchanged with %% still doubled.
    Connector.RecordingBroker()->Wildcard = QStringLiteral("*");
    EXPECT_EQ(Statement(QStringLiteral("SELECT * FROM TDemoTable WHERE Description LIKE \"a%b%%c\"")),
              Head + " WHERE (t1.Class = \"TDemoTable\") AND (t1.DX LIKE \"a*b%c\")");
    Connector.RecordingBroker()->Wildcard = QStringLiteral("%");
    EXPECT_EQ(Statement(QStringLiteral("SELECT * FROM TDemoTable WHERE Description LIKE \"a%b%%c\"")),
              Head + " WHERE (t1.Class = \"TDemoTable\") AND (t1.DX LIKE \"a%b%%c\")");
}

TEST_F(VorantRelationalTranslator, ExistsLinksTheSubqueryToTheOuterRow)
{
    // USING Module ties the subquery to the outer row by two criteria, the outer class name and
    // the outer row's Id. The alias l1s1t1 reads as level 1, subquery 1, table 1, which keeps it
    // distinct from the outer t1.
    EXPECT_EQ(Statement(QStringLiteral("SELECT * FROM TDemoModule WHERE EXISTS(SELECT * FROM TDemoTable USING Module)")),
              "SELECT t1.Class AS Class, t1.Id AS Id FROM XMLModules t1 WHERE (t1.Class = \"TDemoModule\") AND "
              "(EXISTS(SELECT l1s1t1.Class AS Class, l1s1t1.Id AS Id FROM XMLClasses l1s1t1 WHERE "
              "(l1s1t1.Class = \"TDemoTable\") AND ((l1s1t1.ModuleClass = \"TDemoModule\") AND "
              "(l1s1t1.ModuleId = t1.Id))))");
    const QString nested = Statement(QStringLiteral(
        "SELECT * FROM TDemoModule WHERE EXISTS(SELECT * FROM TDemoTable WHERE EXISTS(SELECT * FROM TDemoTable "
        "USING Module) USING Module)"));
    EXPECT_TRUE(nested.contains(QStringLiteral("FROM XMLClasses l2s1t1 WHERE"))) << nested.toStdString();
    // The innermost query links to the query directly around it, l1s1t1, and not to the outermost
    // t1.
    EXPECT_TRUE(nested.contains(QStringLiteral("(l2s1t1.ModuleId = l1s1t1.Id)"))) << nested.toStdString();
}

TEST_F(VorantRelationalTranslator, TranslationErrorsNameWhatIsWrong)
{
    struct TCase
    {
        const char *Command;
        const char *Message;
    };
    // Covers an unknown attribute, a path that continues through a plain attribute, an unknown
    // class and a USING attribute that isn't a reference. The comparison is exact, including the
    // space that ends the first message.
    const TCase cases[] = {
        {"SELECT * FROM TDemoTable WHERE Foo = 1", "Attributo 'Foo' non trovato per la classe TDemoTable "},
        {"SELECT * FROM TDemoTable WHERE Description.Id = 1",
         "Impossibile effettuare una ricerca sull'attributo TDemoTable.Description"},
        {"SELECT * FROM TNowhere", "Classe TNowhere non registrata"},
        {"SELECT * FROM TDemoModule WHERE EXISTS(SELECT * FROM TDemoTable USING Description)",
         "L'attributo ('Description') non è un reference: l'attributo USING deve essere un reference."},
    };
    for (const TCase &row : cases)
        EXPECT_EQ(ErrorMessageOf([&] { Statement(QString::fromLatin1(row.Command)); }), QString::fromUtf8(row.Message))
            << row.Command;
}

TEST_F(VorantRelationalTranslator, FailedTranslationKeepsTheEarlierOne)
{
    TVorantRelationalTranslator translator;
    translator.SetCommandText(QStringLiteral("SELECT * FROM TDemoTable"));
    const QString statement = translator.StatementText();
    // This command fails on its syntax, the next one on an attribute missing from the model. After
    // both, the command text and the statement must still be the earlier pair.
    EXPECT_ANY_THROW(translator.SetCommandText(QStringLiteral("SELECT FROM TDemoTable")));
    EXPECT_ANY_THROW(translator.SetCommandText(QStringLiteral("SELECT * FROM TDemoTable WHERE Foo = 1")));
    EXPECT_EQ(translator.CommandText(), QStringLiteral("SELECT * FROM TDemoTable"));
    EXPECT_EQ(translator.StatementText(), statement);
    EXPECT_EQ(ErrorMessageOf([&] { translator.Query(); }), QStringLiteral("Query non assegnata"));
}

TEST_F(VorantRelationalTranslator, ContextNamesAliasesByLevelAndPosition)
{
    TVorantQueryCommand command;
    command.SetText(QStringLiteral("SELECT * FROM TDemoModule WHERE EXISTS(SELECT * FROM TDemoTable USING Module)"));
    // The quote mark passed here reappears in the QuoteString result, and the bracket pair around
    // the column name in Qualify.
    TVorantTranslationContext context(&command, QStringLiteral("\""), QStringLiteral("[]"), dtString, lmKeysFirst,
                                      nullptr);
    EXPECT_EQ(context.TablePathAliases(0), QStringLiteral("t1"));
    EXPECT_EQ(context.TablePathAliases(1), QString());
    EXPECT_EQ(context.Qualify(QStringLiteral("XMLModules"), QStringLiteral("Name")), QStringLiteral("t1.[Name]"));
    // XMLClasses is used by the subquery alone, so the outer context has no alias for it and
    // raises.
    EXPECT_EQ(ErrorMessageOf([&] { context.GetTablePathAlias(QStringLiteral("XMLClasses")); }),
              QStringLiteral("Table path XMLClasses non trovato"));
    EXPECT_EQ(context.QuoteString(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // Walks from the WHERE clause to its first factor, which has to be the EXISTS function before
    // its subquery can be taken.
    auto *function = dynamic_cast<TVorantVQLSubqueryFunction *>(command.Clause()->Expression()->Term()->Factor());
    ASSERT_NE(function, nullptr);
    TVorantTranslationContext *first = context.CreateChildContext(function->Subquery());
    // Asking again for the same subquery makes another child with the next number, s2, while the
    // lookup below still answers the first.
    TVorantTranslationContext *second = context.CreateChildContext(function->Subquery());
    EXPECT_EQ(first->TablePathAliases(0), QStringLiteral("l1s1t1"));
    EXPECT_EQ(second->TablePathAliases(0), QStringLiteral("l1s2t1"));
    EXPECT_EQ(context.GetSubqueryContext(function->Subquery()), first);
    // The hint brings its own leading space, so it can follow a table alias directly.
    EXPECT_EQ(VorantTableHint(seMSSQL), QStringLiteral(" WITH(NOLOCK)"));
    EXPECT_EQ(VorantTableHint(seGenericSQL), QString());
}

TEST_F(VorantRelationalTranslator, BaseTranslatorWritesTheCommandBackAndRefusesExists)
{
    TVorantVQLTranslator translator;
    translator.SetCommandText(QStringLiteral("select * from any TDemoTable where (Name = 'x') order by Name desc"));
    // Keywords come back in upper case, while names, texts and parentheses are kept as written.
    EXPECT_EQ(translator.StatementText(),
              QStringLiteral("SELECT * FROM ANY TDemoTable WHERE (Name = 'x') ORDER BY Name DESC"));
    EXPECT_EQ(ErrorMessageOf([&] {
                  translator.SetCommandText(
                      QStringLiteral("SELECT * FROM TDemoModule WHERE EXISTS(SELECT * FROM TDemoTable USING Module)"));
              }),
              QStringLiteral("Impossibile ottenere i metadati per l'attributo USING ('Module')"));
    EXPECT_EQ(ErrorMessageOf([] { TVorantVQLStatementWriter writer(nullptr, nullptr, false); }),
              QStringLiteral("Traduttore non assegnato"));
}

TEST_F(VorantRelationalTranslator, ResultClassFollowsASingleObjectSpecifier)
{
    TVorantQuery query(&Connector);
    query.SetCommand(QStringLiteral("SELECT Module FROM TDemoTable"));
    // Selecting a reference yields the referenced class; a plain attribute or * leaves the class
    // named after FROM.
    EXPECT_EQ(query.ObjectClassName(), QStringLiteral("TDemoModule"));
    query.SetCommand(QStringLiteral("SELECT Description FROM TDemoTable"));
    EXPECT_EQ(query.ObjectClassName(), QStringLiteral("TDemoTable"));
    query.SetCommand(QStringLiteral("SELECT * FROM TDemoTable"));
    EXPECT_EQ(query.ObjectClassName(), QStringLiteral("TDemoTable"));
    TVorantQueryCommand command;
    command.SetText(QStringLiteral("SELECT * FROM TDemoTable"));
    EXPECT_EQ(ErrorMessageOf([&] { command.PathAttributeMetadata(QStringLiteral("Module.Nowhere")); }),
              QStringLiteral("Attributo 'Nowhere' non trovato per la classe TDemoModule "));
    // Changed after the command was set: the path is resolved at the call, so the new class name
    // already shows in the message.
    Model.Module()->SetObjectClassName(QStringLiteral("TGone"));
    EXPECT_EQ(ErrorMessageOf([&] { command.PathAttributeMetadata(QStringLiteral("Module.Name")); }),
              QStringLiteral("Attributo 'Name' non trovato per la classe TGone "));
}

TEST_F(VorantRelationalTranslator, BurstLoadSelectsEveryStoredColumnAndNoLockAddsTheHint)
{
    TStatementQuery query(&Connector);
    query.SetRequestedLoadMode(lmFullBurst);
    query.SetCommand(QStringLiteral("SELECT * FROM TDemoTable"));
    EXPECT_EQ(query.ActualLoadMode(), lmFullBurst);
    // A burst load adds the update counter and the stored columns to the keys, two of them for the
    // reference.
    EXPECT_EQ(query.Statement(), "SELECT t1.Class AS Class, t1.Id AS Id, t1.UpdateCount, t1.DX, t1.ModuleClass, "
                                 "t1.ModuleId FROM XMLClasses t1 WHERE (t1.Class = \"TDemoTable\")");

    // With both settings in place the hint follows the alias of the joined table too, ahead of its
    // ON condition.
    Connector.SetReadObjectListWithNoLock(true);
    Connector.SetSQLEngine(seMSSQL);
    EXPECT_EQ(Statement(QStringLiteral("SELECT * FROM TDemoTable WHERE Module.Name = 'm'")),
              "SELECT t1.Class AS Class, t1.Id AS Id FROM XMLClasses t1 WITH(NOLOCK) LEFT OUTER JOIN XMLModules t2 "
              "WITH(NOLOCK) ON (t1.ModuleClass = t2.Class AND t1.ModuleId = t2.Id) WHERE (t1.Class = \"TDemoTable\") "
              "AND (t2.Name = 'm')");
}
