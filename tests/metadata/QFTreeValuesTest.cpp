/*
 * Checks reading and writing typed values through paths, turning children into strings, pairs and
 * lists and back, and using a tree as a source of macros. Reading a missing path gives a default
 * and leaves the tree alone, while writing creates the levels it needs. The macro tests mostly put
 * an expander over a tree into an engine, then check which names are replaced, how far values that
 * name other values may grow, and what is remembered during one expansion.
 */
#include "QFMacros.h"
#include "QFTree.h"
#include "QFUtils.h"

#include "ClientDataSet.h"
#include "DateUtils.h"
#include "Fields.h"
#include "StringList.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace {

QString TypeOf(const TQFNode *node)
{
    return node->DataType()->GetTypeName();
}

TQFDataType *Type(const char *name)
{
    return SharedDataTypeFactory()->GetDataType(QString::fromLatin1(name));
}

} // namespace

TEST(QFTreeValuesTest, GettersGiveDefaultsAndCreateNothing)
{
    TQFTree tree;
    EXPECT_EQ(tree.GetInteger(QStringLiteral("A/B"), 7), 7);
    // The default comes back with its marks, whereas a stored text has them taken off, as the next
    // test shows.
    EXPECT_EQ(tree.GetString(QStringLiteral("A/B"), QStringLiteral("_(X)")), QStringLiteral("_(X)"));
    EXPECT_TRUE(VarIsNull(tree.GetValue(QStringLiteral("A"))));
    EXPECT_EQ(tree.GetChildrenAsStrings(QStringLiteral("A"), QStringLiteral(","), QStringLiteral("="), QStringLiteral("d")),
              QStringLiteral("d"));
    TStringList lines;
    // The list is emptied even when the path is missing, so old lines can't pass for a result.
    lines.Add(QStringLiteral("stale"));
    EXPECT_EQ(tree.GetChildrenAsStrings(QStringLiteral("A"), &lines), 0);
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(tree.ChildCount(), 0);

    tree.SetInteger(QStringLiteral("A/B"), 5);
    TQFNode *b = tree.FindNode(QStringLiteral("A/B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TypeOf(b), QStringLiteral("Integer"));
    EXPECT_EQ(tree.GetInteger(QStringLiteral("a/b"), 7), 5);
}

TEST(QFTreeValuesTest, TranslatedStringsAndExpandedStrings)
{
    TQFTree tree;
    TQFNode *node = tree.SetString(QStringLiteral("Caption"), QStringLiteral("_(Customers)"));
    EXPECT_EQ(tree.GetString(QStringLiteral("Caption")), QStringLiteral("Customers"));
    // Translation happens in the tree's getter; the node's own AsString gives the stored text,
    // marks included.
    EXPECT_EQ(node->AsString(), QStringLiteral("_(Customers)"));
    tree.SetString(QStringLiteral("Pad"), QStringLiteral("a%SPACE%b"));
    EXPECT_EQ(tree.GetExpandedString(QStringLiteral("Pad")), QStringLiteral("a b"));
    // Macros in the default are expanded too, not just those in stored values.
    EXPECT_EQ(tree.GetExpandedString(QStringLiteral("Missing"), QStringLiteral("%TAB%")), QStringLiteral("\t"));
    EXPECT_EQ(tree.FindNode(QStringLiteral("Pad"))->AsExpandedPair(), (TQFPair{QStringLiteral("Pad"), QStringLiteral("a b")}));
}

TEST(QFTreeValuesTest, BooleansFromTexts)
{
    TQFTree tree;
    tree.SetString(QStringLiteral("yes"), QStringLiteral("true"));
    tree.SetString(QStringLiteral("odd"), QStringLiteral("maybe"));
    EXPECT_TRUE(tree.GetBoolean(QStringLiteral("yes")));
    // A text that is no boolean raises instead of counting as false, and it can still be read as a
    // string afterwards.
    EXPECT_THROW(tree.GetBoolean(QStringLiteral("odd")), Exception);
    EXPECT_EQ(tree.GetString(QStringLiteral("odd")), QStringLiteral("maybe"));
}

TEST(QFTreeValuesTest, TypedSettersAsTable)
{
    TQFNode node(QStringLiteral("n"));
    struct TCase
    {
        const char *What;
        std::function<void(TQFNode &)> Set;
        const char *Type;
    };
    // One unlocked node goes through the rows in turn, so each setter must replace the type left
    // by the row before. SetAsDateTime and SetAsTime go by the value, so 0.25 gives Time and
    // midnight gives Date, but SetAsDate stays with Date even for 45000.75.
    const TCase cases[] = {
        {"decimal", [](TQFNode &n) { n.SetAsDecimal(12.5); }, "Float"},
        {"midnight date-time", [](TQFNode &n) { n.SetAsDateTime(EncodeDate(2024, 3, 5)); }, "Date"},
        {"time below a day", [](TQFNode &n) { n.SetAsDateTime(0.25); }, "Time"},
        {"midnight time", [](TQFNode &n) { n.SetAsTime(EncodeDate(2024, 3, 5)); }, "Date"},
        {"date with time", [](TQFNode &n) { n.SetAsDate(45000.75); }, "Date"},
        {"currency", [](TQFNode &n) { n.SetAsCurrency(Currency(3)); }, "Currency"},
        {"bytes", [](TQFNode &n) { n.SetAsBytes("ab"); }, "Blob"},
        {"pairs", [](TQFNode &n) { n.SetAsPairs({{QStringLiteral("a"), QStringLiteral("1")}}); }, "String"},
        {"object", [](TQFNode &n) { n.SetAsObject(&n); }, "Object"},
        {"boolean", [](TQFNode &n) { n.SetAsBoolean(false); }, "Boolean"},
    };
    for (const TCase &c : cases) {
        c.Set(node);
        EXPECT_EQ(TypeOf(&node), QString::fromLatin1(c.Type)) << c.What;
    }
    node.SetAsDecimal(12.5);
    EXPECT_EQ(node.AsDecimal(), 12.5);
    EXPECT_EQ(node.Value().typeId(), QMetaType::Double);

    // SetAsDecimal picks Float by itself; a locked Decimal holds against it.
    node.SetDataType(Type("Decimal"));
    node.LockDataType();
    node.SetAsDecimal(12.5);
    EXPECT_EQ(TypeOf(&node), QStringLiteral("Decimal"));
    node.UnlockDataType();

    node.SetAsString(QStringLiteral("x"));
    // A null character nulls the value. The text set just before makes that a visible change.
    node.SetAsChar(QChar());
    EXPECT_TRUE(node.IsNull());
    node.SetAsChar(QLatin1Char('q'));
    EXPECT_EQ(node.AsString(), QStringLiteral("q"));
}

TEST(QFTreeValuesTest, ObjectsAreNeverReadFromNumbers)
{
    TQFTree tree;
    tree.SetObject(QStringLiteral("Held"), &tree);
    EXPECT_EQ(tree.GetObject(QStringLiteral("Held")), &tree);
    EXPECT_EQ(TypeOf(tree.FindNode(QStringLiteral("Held"))), QStringLiteral("Object"));
    tree.SetInteger(QStringLiteral("Number"), 12345);
    EXPECT_EQ(tree.GetObject(QStringLiteral("Number")), nullptr);
    TQFNode *number = tree.FindNode(QStringLiteral("Number"));
    // Even under a locked Object type a plain number reads as nullptr. Taken as an address, 12345
    // would give a pointer to no object.
    number->SetDataType(Type("Object"));
    number->LockDataType();
    number->SetValue(12345);
    EXPECT_EQ(number->AsObject(), nullptr);
}

TEST(QFTreeValuesTest, ChildStringsAndPairs)
{
    TQFTree tree;
    TQFNode *parent = tree.FindNode(QStringLiteral("p"), true);
    EXPECT_EQ(parent->GetChildStrings(QStringLiteral(", "), QStringLiteral("=")), QString());
    parent->AddChild(QStringLiteral("a"), 1);
    parent->AddChild(QStringLiteral("b"), 2);
    EXPECT_EQ(parent->GetChildStrings(QStringLiteral(", "), QStringLiteral("=")), QStringLiteral("a=1, b=2"));
    EXPECT_EQ(tree.GetChildrenAsStrings(QStringLiteral("p"), QStringLiteral(";"), QStringLiteral(":")),
              QStringLiteral("a:1;b:2"));
    EXPECT_EQ(parent->GetChildPairs(false),
              (TQFPairs{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}}));

    TStringList lines;
    EXPECT_EQ(tree.GetChildrenAsStrings(QStringLiteral("p"), &lines), 2);
    EXPECT_EQ(lines[1], QStringLiteral("b=2"));
    // These calls refill the list from the start, so lines[0] is 1 and not the a=1 of the call
    // before.
    EXPECT_EQ(parent->GetChildValues(&lines), 2);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(parent->GetChildNames(&lines), 2);
    EXPECT_EQ(lines[1], QStringLiteral("b"));
    EXPECT_THROW(parent->GetChildNames(nullptr), EAssertionFailed);

    TStringList input;
    input.Add(QStringLiteral("x=1"));
    // Nothing after the equals sign still makes a child, with an empty text. A line with no equals
    // sign at all raises, as the end of the test shows.
    input.Add(QStringLiteral("y="));
    tree.SetChildrenAsStrings(QStringLiteral("q"), &input);
    TQFNode *q = tree.FindNode(QStringLiteral("q"));
    ASSERT_EQ(q->ChildCount(), 2);
    EXPECT_EQ(q->GetChild(0)->AsString(), QStringLiteral("1"));
    EXPECT_EQ(TypeOf(q->GetChild(0)), QStringLiteral("String"));
    EXPECT_EQ(q->GetChild(1)->AsString(), QString());
    input.Add(QStringLiteral("no equals"));
    EXPECT_THROW(q->SetChildStrings(&input), EAssertionFailed);
}

TEST(QFTreeValuesTest, FieldsBecomeChildren)
{
    TClientDataSet dataSet;
    // The field definitions must be in place before CreateDataSet, and the record can be added
    // only after it. Field names then become child names, and the record's values become theirs.
    dataSet.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    dataSet.FieldDefs().Add(QStringLiteral("AGE"), ftInteger);
    dataSet.CreateDataSet();
    dataSet.AppendRecord({QStringLiteral("Rossi"), 40});
    TQFTree tree;
    tree.AddFieldsAsChildren(&dataSet.Fields());
    EXPECT_EQ(tree.GetString(QStringLiteral("name")), QStringLiteral("Rossi"));
    EXPECT_EQ(tree.GetInteger(QStringLiteral("AGE")), 40);
    EXPECT_THROW(tree.AddFieldsAsChildren(nullptr), EAssertionFailed);
}

TEST(QFTreeMacroExpanderTest, NamespacedTreeMacros)
{
    TQFTree config;
    config.SetString(QStringLiteral("Name"), QStringLiteral("Demo"));
    config.SetString(QStringLiteral("Databases/Main/Connection"), QStringLiteral("db%SPACE%1"));
    // Building on the default engine brings in %SPACE%, which is how db%SPACE%1 inside a value
    // ends up as db 1.
    TQFMacroExpansionEngine engine(DefaultMacroEngine());
    engine.AddExpander(std::make_unique<TQFTreeMacroExpander>(&config, QStringLiteral("Config")));
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // An unknown name or a foreign namespace leaves the macro in the text as it was.
    constexpr TCase cases[] = {
        {"Title: %Config:Name%", "Title: Demo"},
        {"%Config:Nope%", "%Config:Nope%"},
        {"%Other:Name%", "%Other:Name%"},
        {"%Config:Databases/Main/Connection%", "db 1"},
        {"%Config:Name%-%Config:Name%", "Demo-Demo"},
    };
    for (const TCase &c : cases) {
        QString text = QString::fromLatin1(c.Text);
        engine.Expand(text);
        EXPECT_EQ(text, QString::fromLatin1(c.Expected)) << c.Text;
    }
}

TEST(QFTreeMacroExpanderTest, TwoMacrosInOnePassAndNoNamespace)
{
    TQFTree tree;
    tree.SetString(QStringLiteral("LongName"), QStringLiteral("x"));
    // A blank namespace counts as none, so names need no prefix. Each replacement puts 1 character
    // in place of 10, which must not upset the second macro or the lone percent sign.
    TQFTreeMacroExpander expander(&tree, QStringLiteral("  "));
    QString text = QStringLiteral("%LongName% and %LongName% at 50%");
    expander.Expand(text);
    EXPECT_EQ(text, QStringLiteral("x and x at 50%"));
}

namespace {

// Levels of values, each naming the next one ten times: the text of the first grows ten
// times per level.
void FillNamingLevels(TQFTree &tree, int levels)
{
    for (int level = 1; level <= levels; ++level) {
        QString value;
        // The last level holds ten x and ends the chain. With 3 levels V3 is 10 characters and V2
        // expands to 100.
        for (int i = 0; i < 10; ++i)
            value += level < levels ? QStringLiteral("%Cfg:V%1%").arg(level + 1) : QStringLiteral("x");
        tree.SetString(QStringLiteral("V%1").arg(level), value);
    }
}

} // namespace

TEST(QFTreeMacroExpanderTest, ValuesNamingEachOtherStopAtTheBoundsNamingTheMacro)
{
    TQFTree tree;
    FillNamingLevels(tree, 3);
    TQFMacroExpansionEngine engine(DefaultMacroEngine());
    engine.AddExpander(std::make_unique<TQFTreeMacroExpander>(&tree, QStringLiteral("Cfg")));
    QString small = QStringLiteral("%Cfg:V2%");
    engine.Expand(small);
    EXPECT_EQ(small, QString(100, QLatin1Char('x')));

    // A million values in six levels: the bound stops the sixth.
    FillNamingLevels(tree, 6);
    // V3 now holds names instead of x, and the expander reads the new values. V1 leads to V2 ten
    // times and so on, to V6 10^5 times; with V1 to V5 that makes 111111 macros, over the bound of
    // 100000, which is passed while V6 is being replaced.
    QString huge = QStringLiteral("%Cfg:V1%");
    EXPECT_EQ(ErrorMessageOf([&] { engine.Expand(huge); }),
              QStringLiteral("Macro %Cfg:V6% was expanded more than 100000 times in one expansion."));
    // The count starts again with the next expansion.
    QString again = QStringLiteral("%Cfg:V5%");
    // V5 names V6 ten times, so the result has 100 characters. A count carried over from the
    // failed run would stop it.
    engine.Expand(again);
    EXPECT_EQ(again, QString(100, QLatin1Char('x')));
}

TEST(QFTreeMacroExpanderTest, EachValueIsExpandedOncePerExpansionHoweverOftenItIsNamed)
{
    TQFTree tree;
    tree.SetString(QStringLiteral("Id"), QStringLiteral("%GUID%"));
    // GUID gives a new value when it is expanded again, so equal ids can only come from one
    // expansion of Id that was reused.
    tree.SetString(QStringLiteral("Pair"), QStringLiteral("%T:Id% %T:Id%"));
    // Twenty levels each naming the next twice: V1 holds 2^19 characters.
    for (int level = 1; level <= 20; ++level)
        tree.SetString(QStringLiteral("V%1").arg(level),
                       level < 20 ? QStringLiteral("%T:V%1%").arg(level + 1).repeated(2) : QStringLiteral("x"));
    // Inside the default engine, as a configuration's expander is: values expand nested.
    TQFMacroExpander *added =
        DefaultMacroEngine()->AddExpander(std::make_unique<TQFTreeMacroExpander>(&tree, QStringLiteral("T")));
    const auto expanded = [](const char *text) {
        QString result = QString::fromLatin1(text);
        DefaultMacroEngine()->Expand(result);
        return result;
    };
    const QStringList ids = expanded("%T:Pair% %T:Id%").split(QLatin1Char(' '));
    const QString again = expanded("%T:Id%");
    // Without reuse the levels would take 1 + 2 + 4 and so on up to 2^19, together 1048575
    // expansions.
    const QString levels = expanded("%T:V1%");
    // The default engine is shared and this expander refers to the local tree, so it has to go
    // before the tree does. The checks wait until after the removal because a failing ASSERT_EQ
    // returns at once and would skip it.
    DefaultMacroEngine()->RemoveExpander(added);

    ASSERT_EQ(ids.size(), 3);
    // A percent sign left over would mean that GUID was not expanded, and then equal ids would
    // prove nothing.
    EXPECT_FALSE(ids[0].isEmpty() || ids[0].contains(QLatin1Char('%')));
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
    // Nothing is kept past the expansion.
    EXPECT_NE(again, ids[0]);
    EXPECT_EQ(levels, QString(1 << 19, QLatin1Char('x')));
}
