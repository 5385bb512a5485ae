/*
 * Checks how a validator built from a text of allowed characters splits that text into pieces,
 * accepts or refuses values by them, and words its refusal. The first tests use the validator
 * directly; the later ones reach it through the metadata, which raise on a bad value, and through
 * VorantCreateValidator.
 */
#include "ModelFixtures.h"
#include "VorantStandardValidators.h"
#include "VorantValidation.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TVorantCharSetValidator> ValidatorFor(const QString &validChars)
{
    auto validator = std::make_unique<TVorantCharSetValidator>();
    validator->SetValidCharsString(validChars);
    return validator;
}

// Keeps the order of the items, since the tests compare the lists piece by piece.
QStringList PiecesOf(const TVorantCharSetValidator &validator)
{
    QStringList pieces;
    for (int i = 0; i < validator.Count(); ++i)
        pieces.append(validator.Items(i)->ValidCharsAsString());
    return pieces;
}

} // namespace

// Backspace, line feed and carriage return pass even when not listed, and so does an empty value.
// A reversed range such as "z..a" works like "a..z". Dots with no character on one side, as in
// "..a", are ordinary allowed characters.
TEST(VorantStandardValidators, ValidCharsAcceptAndRefuseValues)
{
    struct TCase
    {
        const char *ValidChars;
        const char *Value;
        bool Valid;
    };
    const TCase cases[] = {
        {"0123456789", "1234", true},
        {"0123456789", "", true},
        {"0123456789", "12a4", false},
        {"a..z", "ab\rc\nd\be", true},
        {"a..z", "abC", false},
        {"z..a", "mnop", true},
        {"z..a", "A", false},
        {"a..zA..Z0..9_", "Ab_9", true},
        {"a..zA..Z0..9_", "Ab-9", false},
        {"a_a..c", "_b", true},
        {"a_a..c", "d", false},
        {"a..c..e", "\r", true},
        {"a..c..e", "ce", true},
        {"..a", ".a", true},
        {"..a", "b", false},
        {"a..", "a.", true},
        {"a..", "b", false},
    };
    for (const TCase &test : cases) {
        QString error;
        EXPECT_EQ(ValidatorFor(QString::fromLatin1(test.ValidChars))->IsValid(nullptr, QString::fromLatin1(test.Value), error),
                  test.Valid)
            << test.ValidChars << " / " << test.Value;
        // The error text is filled exactly when the value is refused.
        EXPECT_EQ(error.isEmpty(), test.Valid);
    }
}

// The first piece gathers the three control characters and the single ones; ranges come after it
// in their written order. In "a..zA..Z0..9_" the underscore comes last but lands in the first
// piece.
TEST(VorantStandardValidators, RangesFollowTheSingleCharacters)
{
    EXPECT_EQ(PiecesOf(*ValidatorFor(QStringLiteral("a..zA..Z0..9_"))),
              QStringList({QStringLiteral("\b\n\r_"), "a..z", "A..Z", "0..9"}));
    EXPECT_EQ(PiecesOf(*ValidatorFor(QStringLiteral("z..a"))), QStringList({QStringLiteral("\b\n\r"), "a..z"}));
    // A range's first character that was there already stays, and the others too.
    EXPECT_EQ(PiecesOf(*ValidatorFor(QStringLiteral("a_a..c"))), QStringList({QStringLiteral("\b\n\ra_"), "a..c"}));
    // The middle c both ends the first range and starts the second.
    EXPECT_EQ(PiecesOf(*ValidatorFor(QStringLiteral("a..c..e"))),
              QStringList({QStringLiteral("\b\n\r"), "a..c", "c..e"}));
}

TEST(VorantStandardValidators, RefusalNamesValueAttributeCharacterAndAllowedCharacters)
{
    auto model = LoadTestModel();
    TVorantAttributeMetadata *code = model->ClassMetadatas()->Find(QStringLiteral("TMenuItem"))->AttributeMetadatas()->Find(
        QStringLiteral("Code"));
    // Has no metadata of its own, so the 'Code' in the message comes from the metadata doing the
    // validation.
    TTestAttribute attribute;
    try {
        code->ValidateAttribute(&attribute, QStringLiteral("12a4"));
        // FAIL returns from the test and throws nothing, so the catch below does not see it.
        FAIL() << "no error";
    } catch (const EVorantValidationError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Valore non valido \"12a4\" per l'attributo TTestAttribute('Code')\r\n"
                                                  "Carattere non valido 'a' (#97). Caratteri validi sono '0123456789'"));
    }
    EXPECT_NO_THROW(code->ValidateAttribute(&attribute, QStringLiteral("1234")));
    EXPECT_NO_THROW(code->ValidateAttribute(&attribute, QString()));
}

// With no metadata, or with metadata that list no characters, the result is null, so callers must
// expect that.
TEST(VorantStandardValidators, CreatedOnlyForMetadataWithValidChars)
{
    TVorantAttributeMetadata metadata;
    const TClass charSet = &TVorantCharSetValidator::staticMetaObject;
    EXPECT_EQ(VorantCreateValidator()(charSet, nullptr), nullptr);
    EXPECT_EQ(VorantCreateValidator()(charSet, &metadata), nullptr);
    metadata.SetValidCharsString(QStringLiteral("ab"));
    // The caller owns the created validator, which keeps a pointer to the metadata; declared after
    // them, it is destroyed first.
    std::unique_ptr<TVorantValidator> made(VorantCreateValidator()(charSet, &metadata));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Metadata(), &metadata);
    EXPECT_EQ(PiecesOf(*qobject_cast<TVorantCharSetValidator *>(made.get())), QStringList({QStringLiteral("\b\n\rab")}));
}
