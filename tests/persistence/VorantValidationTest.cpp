/*
 * Checks how lists of validators reach a verdict and a refusal text, and how such lists come out
 * of factories and attribute metadata. The list tests build their validators through ListOf and
 * read the answer through Check, which keeps the returned flag and the text together. The later
 * tests go from a metadata object to a list, first through a factory and then through
 * ValidateAttribute, which keeps the validator between calls.
 */
#include "ModelFixtures.h"
#include "VorantStandardValidators.h"
#include "VorantValidation.h"

#include <gtest/gtest.h>

namespace {

// Accepts values that start with its letter, refusing the others with a text naming it.
class TLetterValidator : public TVorantValidator
{
public:
    explicit TLetterValidator(QChar letter) : m_letter(letter) {}

    bool IsValid(TVorantAbstractAttribute *, const QString &value, QString &validationErrorText) override
    {
        if (value.startsWith(m_letter))
            return true;
        validationErrorText = QStringLiteral("not ") + m_letter;
        return false;
    }

private:
    QChar m_letter;
};

// Adds one validator per character, in the order of the letters, and then a null. The null must
// leave no entry behind: "aa" has to give a Count of 2, not 3.
std::unique_ptr<TVorantValidatorList> ListOf(TVorantValidatorListValidationMode mode, const QString &letters)
{
    auto list = std::make_unique<TVorantValidatorList>();
    list->SetConcatMode(mode);
    for (const QChar letter : letters)
        list->Add(std::make_unique<TLetterValidator>(letter));
    list->Add(nullptr);
    return list;
}

struct TVerdict
{
    bool Valid;
    QString Text;
};

TVerdict Check(TVorantValidator &validator, const QString &value)
{
    TVerdict verdict;
    // Text that is there before the call must be gone after an acceptance, so a list that merely
    // left it alone would be caught.
    verdict.Text = QStringLiteral("stale");
    verdict.Valid = validator.IsValid(nullptr, value, verdict.Text);
    return verdict;
}

} // namespace

TEST(VorantValidation, AllModeFailsOnTheFirstRefusal)
{
    auto list = ListOf(vmAll, QStringLiteral("aa"));
    EXPECT_EQ(list->ConcatMode(), vmAll);
    EXPECT_EQ(list->Count(), 2);
    const TVerdict accepted = Check(*list, QStringLiteral("abc"));
    EXPECT_TRUE(accepted.Valid);
    EXPECT_EQ(accepted.Text, QString());
    // "abc" passes the validator for 'a' and is refused by the one for 'b', whose text becomes the
    // list's text.
    const TVerdict refused = Check(*ListOf(vmAll, QStringLiteral("ab")), QStringLiteral("abc"));
    EXPECT_FALSE(refused.Valid);
    EXPECT_EQ(refused.Text, QStringLiteral("not b"));
    EXPECT_TRUE(Check(*ListOf(vmAll, QString()), QStringLiteral("x")).Valid);
}

TEST(VorantValidation, AnyModeNeedsOneAcceptanceAndJoinsTheRefusals)
{
    EXPECT_TRUE(Check(*ListOf(vmAny, QStringLiteral("xa")), QStringLiteral("abc")).Valid);
    // Both letters refuse "abc", so both texts appear in list order with a CR LF between them and
    // none after the last.
    const TVerdict refused = Check(*ListOf(vmAny, QStringLiteral("xy")), QStringLiteral("abc"));
    EXPECT_FALSE(refused.Valid);
    EXPECT_EQ(refused.Text, QStringLiteral("not x\r\nnot y"));
    // With no validator there is no acceptance to be had, so any mode refuses, and without a text.
    // All mode accepts the same empty list.
    const TVerdict empty = Check(*ListOf(vmAny, QString()), QStringLiteral("abc"));
    EXPECT_FALSE(empty.Valid);
    EXPECT_EQ(empty.Text, QString());
}

TEST(VorantValidation, ValidateRaisesTheRefusalText)
{
    auto list = ListOf(vmAll, QStringLiteral("q"));
    EXPECT_NO_THROW(list->Validate(nullptr, QStringLiteral("quick")));
    try {
        list->Validate(nullptr, QStringLiteral("slow"));
        FAIL() << "no error";
    } catch (const EVorantValidationError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("not q"));
    }
}

TEST(VorantValidation, FactoryBuildsOneListFromTheRegisteredClasses)
{
    TVorantAttributeMetadata metadata;
    std::unique_ptr<TVorantValidatorList> none = VorantValidatorFactory().CreateValidator(&metadata);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(none->ConcatMode(), vmAll);
    EXPECT_EQ(none->Metadata(), &metadata);

    metadata.SetValidCharsString(QStringLiteral("0..9"));
    std::unique_ptr<TVorantValidatorList> list = VorantValidatorFactory().CreateValidator(&metadata);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->metaObject(), &TVorantCharSetValidator::staticMetaObject);

    // A new factory has no classes, so it gives an empty list even for metadata that has valid
    // characters. The same class added twice yields two validators, and one removal takes away one
    // of the two entries.
    TVorantValidatorFactory factory;
    EXPECT_EQ(factory.CreateValidator(&metadata)->Count(), 0);
    factory.AddValidatorClass(&TVorantCharSetValidator::staticMetaObject);
    factory.AddValidatorClass(&TVorantCharSetValidator::staticMetaObject);
    EXPECT_EQ(factory.CreateValidator(&metadata)->Count(), 2);
    factory.RemoveValidatorClass(&TVorantCharSetValidator::staticMetaObject);
    EXPECT_EQ(factory.Count(), 1);
}

TEST(VorantValidation, MetadataKeepsItsValidatorUntilItsValidCharsChange)
{
    TVorantAttributeMetadata metadata;
    EXPECT_NO_THROW(metadata.ValidateAttribute(nullptr, QStringLiteral("anything at all")));
    // The first validation has made the validator. The same address after the second one shows
    // that it was reused.
    const TVorantValidator *kept = metadata.Validator();
    ASSERT_NE(kept, nullptr);
    metadata.ValidateAttribute(nullptr, QStringLiteral("again"));
    EXPECT_EQ(metadata.Validator(), kept);

    // New valid characters drop the kept validator, and the next validation builds one that
    // refuses "x". Setting the same text once more changes nothing, so that validator stays.
    metadata.SetValidCharsString(QStringLiteral("0..9"));
    EXPECT_EQ(metadata.Validator(), nullptr);
    EXPECT_THROW(metadata.ValidateAttribute(nullptr, QStringLiteral("x")), EVorantValidationError);
    metadata.SetValidCharsString(QStringLiteral("0..9"));
    EXPECT_NE(metadata.Validator(), nullptr);
}
