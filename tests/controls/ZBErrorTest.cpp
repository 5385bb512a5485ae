// Error box titles named after the kind of error, and the raise functions.

#include "ZBError.h"

#include "ExceptionGuard.h"
#include "Forms.h"
#include "VorantClasses.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One row of the caption table. The flag is separate from the name, because the rule function
// takes both and either can decide the title.
struct TCaptionCase
{
    const char *ClassName;
    bool IsAccessViolation;
    const char *Caption;
};

// Names are looked up first, and the flag counts only when none matches. That is why
// "EAccessViolation" without the flag gets the plain "Errore", while "EDatabaseError" keeps its
// title even with it.
const TCaptionCase CaptionCases[] = {
    {"EVorantValidationError", false, "Errore nei dati"},
    {"EDatabaseError", false, "Errore nei dati"},
    {"EFilerError", false, "Errore nell'input/output dei files"},
    {"EAccessViolation", true, "Errore non previsto nel programma"},
    {"EOpenOfficeError", false, "Errore nell'interfacciamento con OpenOffice"},
    {"ELibreOfficeError", false, "Errore nell'interfacciamento con LibreOffice"},
    {"EConvertError", false, "Errore"},
    // The rules compare case-sensitively.
    {"edatabaseerror", false, "Errore"},
    // A rule that matches wins over the unforeseen fault.
    {"EDatabaseError", true, "Errore nei dati"},
    {"EAccessViolation", false, "Errore"},
};

class ErrorCaptionTest : public ::testing::TestWithParam<TCaptionCase>
{
};

TEST_P(ErrorCaptionTest, CaptionFollowsTheClassName)
{
    const TCaptionCase &c = GetParam();
    EXPECT_EQ(ErrorCaptionForClassName(QString::fromLatin1(c.ClassName), c.IsAccessViolation),
              QString::fromUtf8(c.Caption));
}

// Turns each row into a test of its own, so one wrong caption does not hide the others.
INSTANTIATE_TEST_SUITE_P(Table, ErrorCaptionTest, ::testing::ValuesIn(CaptionCases));

TEST(ErrorCaptionForExceptionTest, UsesTheDynamicClassAndTheFaultOfTheProgram)
{
    EXPECT_EQ(ErrorCaptionForException(EVorantValidationError(QStringLiteral("x"))), QStringLiteral("Errore nei dati"));
    // In the VCL the reading, writing and class-not-found errors descend from EFilerError, yet
    // they get the plain title. The exact class name is compared and not the ancestry.
    EXPECT_EQ(ErrorCaptionForException(EReadError(QStringLiteral("x"))), QStringLiteral("Errore"));
    EXPECT_EQ(ErrorCaptionForException(EClassNotFound(QStringLiteral("x"))), QStringLiteral("Errore"));
    // Binding the temporary to a const reference keeps it alive until the end of the test, so the
    // cast below refers to a live object.
    const EWriteError &asBase = EWriteError(QStringLiteral("x"));
    EXPECT_EQ(ErrorCaptionForException(static_cast<const Exception &>(asBase)), QStringLiteral("Errore"));
    EXPECT_EQ(ErrorCaptionForException(EFilerError(QStringLiteral("x"))),
              QStringLiteral("Errore nell'input/output dei files"));
    // No flag is passed here, so the function has to recognise the access violation from the
    // exception itself.
    EXPECT_EQ(ErrorCaptionForException(EAccessViolation(QStringLiteral("x"))),
              QStringLiteral("Errore non previsto nel programma"));
}

TEST(RaiseErrorTest, RaisesWithMessageAndHelpContext)
{
    try {
        RaiseDatabaseError(QStringLiteral("x"), 12);
        FAIL() << "no error raised";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("x"));
        EXPECT_EQ(error.HelpContext(), 12);
    }
    try {
        RaiseGeneralError(QStringLiteral("y"));
        FAIL() << "no error raised";
    } catch (const Exception &error) {
        // The handler would catch derived classes as well, so the name check is what proves that
        // the base class itself was raised.
        EXPECT_EQ(error.ClassName(), QStringLiteral("Exception"));
        EXPECT_EQ(error.Message(), QStringLiteral("y"));
        // Zero is the help context when the caller gives none.
        EXPECT_EQ(error.HelpContext(), 0);
    }
}

// The application's plain error box is titled after the error once the rule is installed;
// an error that no layer of the program raised is an unforeseen fault.
TEST(ErrorBoxTitleTest, PlainBoxIsTitledByTheErrorCaption)
{
    QStringList titles;
    // Takes the place of the real box, so nothing modal opens and the titles arrive in the order
    // of the errors.
    Application->SetErrorBoxExecutor([&titles](const QString &title, const QString &) { titles.append(title); });
    InstallErrorCaptions();
    Guarded([] { RaiseDatabaseError(QStringLiteral("x")); });
    Guarded([] { throw std::runtime_error("broken"); });
    // Abort is the silent exception: three blocks throw, but only two titles are expected.
    Guarded([] { Abort(); });
    Application->SetErrorCaptionRule({});
    // The application object outlives the test and the executor refers to the local list, so it
    // must be removed before the test returns. The caption rule goes as well, so that later tests
    // start without it.
    Application->SetErrorBoxExecutor({});
    EXPECT_EQ(titles, QStringList({QStringLiteral("Errore nei dati"), QStringLiteral("Errore non previsto nel programma")}));
}

} // namespace
