/*
 * Checks how rule implementations get their ids, are made by the shared factory, take their
 * parameters and report errors. A TBRule node holds the rule's name and parameters; SetRule hands
 * it to an implementation, which checks the parameters at once, and RaiseError later builds its
 * message from the node, from a given text or from a default. The tests make such nodes by hand,
 * so no model or record is needed.
 */
#include "BrantleModelFields.h"
#include "BrantleRules.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to its base and so shows the base's own behaviour: the derived id and the general
// error message.
class TFoo : public TBRuleImpl
{
    QF_CLASS(TFoo, TBRuleImpl)
};

// Counts calls of the two common hooks. It overrides nothing else, so a count can rise only if the
// base's own add and update hooks pass the call on.
class TBCounting : public TBRuleImpl
{
    QF_CLASS(TBCounting, TBRuleImpl)

public:
    void BeforeAddOrUpdate(TBRecord *) override { ++Before; }
    void AfterAddOrUpdate(TBRecord *) override { ++After; }
    int Before = 0;
    int After = 0;
};

// A class that can be registered but is no TBRuleImpl, for the factory to refuse.
class TNotARule : public TQFObject
{
    QF_CLASS(TNotARule, TQFObject)
};

// A rule node with its parameters as "name: value" children.
std::unique_ptr<TBRule> RuleOf(const QString &name, const std::vector<std::pair<const char *, QVariant>> &params)
{
    auto rule = std::make_unique<TBRule>(name);
    for (const auto &[param, value] : params)
        rule->SetValue(QString::fromLatin1(param), value);
    return rule;
}

} // namespace

TEST(BrantleRulesTest, ImplementationIdsComeFromTheClassName)
{
    // The id is the class name without its T or TB prefix, so TBEnforceRange gives EnforceRange
    // and TFoo gives Foo.
    EXPECT_EQ(TBRuleImpl::RuleImplIdOf(TBEnforceRange::StaticClass()), QStringLiteral("EnforceRange"));
    EXPECT_EQ(TFoo().GetRuleImplId(), QStringLiteral("Foo"));
    EXPECT_EQ(TBCounting().GetRuleImplId(), QStringLiteral("Counting"));
    EXPECT_EQ(TBRuleImpl().GetDefaultErrorMessage(), QStringLiteral("Rule RuleImpl failed."));
    EXPECT_FALSE(TBRuleImpl().IsClientSide());
}

TEST(BrantleRulesTest, FactoryMakesRegisteredImplementations)
{
    // Ids are matched in any case.
    auto range = SharedRuleImplFactory()->CreateObject(QStringLiteral("enforcerange"));
    EXPECT_EQ(range->ClassType(), TBEnforceRange::StaticClass());
    EXPECT_EQ(ErrorMessageOf([] { SharedRuleImplFactory()->CreateObject(QStringLiteral("Wizard")); }),
              QStringLiteral("Class Wizard not found."));
    // The registry takes this class without complaint; it is the factory that refuses it when an
    // object is asked for.
    SharedRuleImplRegistry()->RegisterClass(QStringLiteral("Odd"), TNotARule::StaticClass());
    EXPECT_EQ(ErrorMessageOf([] { SharedRuleImplFactory()->CreateObject(QStringLiteral("Odd")); }),
              QStringLiteral("Class TNotARule is not a rule implementation."));
}

TEST(BrantleRulesTest, AddAndUpdateHooksShareTheirCommonHook)
{
    TBCounting rule;
    // The two Before calls for add and update reach the same hook and make 2, AfterAdd alone makes
    // 1, and the delete hooks add to neither. Null will do as the record because the counting
    // hooks never look at it.
    rule.BeforeAdd(nullptr);
    rule.BeforeUpdate(nullptr);
    rule.AfterAdd(nullptr);
    rule.BeforeDelete(nullptr);
    rule.AfterDelete(nullptr);
    EXPECT_EQ(rule.Before, 2);
    EXPECT_EQ(rule.After, 1);
}

TEST(BrantleRulesTest, RangeNeedsItsParametersAtOnce)
{
    struct TCase
    {
        std::vector<std::pair<const char *, QVariant>> Params;
        const char *Error;
    };
    // An empty text and a Null count as missing, just like a parameter that is not there. The last
    // row has both and must raise nothing.
    const TCase cases[] = {
        {{{"To", QStringLiteral("End")}}, "Missing parameter From in rule EnforceRange"},
        {{{"From", QStringLiteral("Start")}}, "Missing parameter To in rule EnforceRange"},
        {{{"From", QStringLiteral("")}, {"To", QStringLiteral("End")}}, "Missing parameter From in rule EnforceRange"},
        {{{"From", QVariant()}, {"To", QStringLiteral("End")}}, "Missing parameter From in rule EnforceRange"},
        {{{"From", QStringLiteral("Start")}, {"To", QStringLiteral("End")}}, ""},
    };
    for (const TCase &row : cases) {
        auto rule = RuleOf(QStringLiteral("EnforceRange"), row.Params);
        TBEnforceRange range;
        const QString error = ErrorMessageOf([&] { range.SetRule(rule.get()); });
        EXPECT_EQ(error, QString::fromLatin1(row.Error));
        if (!error.isEmpty()) {
            // The message alone does not tell the exception's class, so SetRule is called again to
            // check it.
            EXPECT_THROW(range.SetRule(rule.get()), EBRuleError);
        }
    }
}

TEST(BrantleRulesTest, ErrorsAreFormattedWithTheirArguments)
{
    // The placeholders are filled in this order, so "%s before %s" reads "End before Start".
    const QVariantList labels{QStringLiteral("End"), QStringLiteral("Start")};
    struct TCase
    {
        const char *Message;
        const char *Expected;
    };
    // Null stands for a rule without an ErrorMessage parameter, which falls back on the rule's own
    // text. A message without placeholders is used as it is, and the labels are ignored.
    const TCase cases[] = {
        {nullptr, "End must be greater than or equal to Start."},
        {"%s before %s", "End before Start"},
        {"Dates out of order", "Dates out of order"},
    };
    for (const TCase &row : cases) {
        std::vector<std::pair<const char *, QVariant>> params{{"From", QStringLiteral("Start")},
                                                              {"To", QStringLiteral("End")}};
        if (row.Message)
            params.push_back({"ErrorMessage", QString::fromLatin1(row.Message)});
        auto rule = RuleOf(QStringLiteral("EnforceRange"), params);
        TBEnforceRange range;
        range.SetRule(rule.get());
        EXPECT_EQ(ErrorMessageOf([&] { range.RaiseError(labels); }), QString::fromLatin1(row.Expected));
        // Refused data raises another class than a bad parameter does, so a caller can tell a
        // wrong rule from a wrong record.
        EXPECT_THROW(range.RaiseError(labels), EBValidationError);
    }
    TFoo foo;
    auto rule = RuleOf(QStringLiteral("Foo"), {});
    foo.SetRule(rule.get());
    EXPECT_EQ(ErrorMessageOf([&] { foo.RaiseError({}); }), QStringLiteral("Rule Foo failed."));
    // A text passed in the call is formatted the same way: %d takes the 7.
    EXPECT_EQ(ErrorMessageOf([&] { foo.RaiseError({7}, QStringLiteral("Given %d")); }), QStringLiteral("Given 7"));
}
