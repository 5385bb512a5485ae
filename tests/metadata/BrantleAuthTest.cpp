/*
 * Tests access control, sign-in, database routing and the adapter registry through small
 * subclasses that override the protected hooks. The public calls, such as GetAccessGrantValue and
 * Authenticate, run the framework's logic and reach the subclass for the answer. The log tests
 * share a fixture with a temporary folder and a stopped clock, so that whole log lines can be
 * compared byte by byte. Controllers there must be configured before Init, which takes up the log
 * settings. Some tests use shared factories and registries, others build their objects directly.
 */
#include "BrantleAuth.h"

#include "QFDB.h"

#include "MetadataTestSupport.h"
#include "QFUtils.h"

#include "DateText.h"
#include "DateUtils.h"
#include "ReadOnlyFolder.h"
#include "TextFiles.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

namespace {

// Answers what its table holds for a mode, Null for any other.
class TBTableAccessController : public TBAccessController
{
    QF_CLASS(TBTableAccessController, TBAccessController)

public:
    // Keyed by mode alone; the user and the resource play no part in the answer.
    QHash<QString, QVariant> Answers;
    // Counts the calls that reach the override, so a test can tell an answer from the table from
    // one given without asking.
    int Questions = 0;

protected:
    QVariant InternalGetAccessGrantValue(const QString &, const QString &, const QString &mode) override
    {
        ++Questions;
        // Null means "not specified" to the caller, which then goes on to the answer for ALL or to
        // the default value. A stored 0 is a real refusal and must stay distinct from it.
        return Answers.value(mode, Null());
    }
};

// Accepts the password "secret" and refuses every other.
class TBPasswordAuthenticator : public TBAuthenticator
{
    QF_CLASS(TBPasswordAuthenticator, TBAuthenticator)

protected:
    bool InternalAuthenticate(TQFNode *authData) override
    {
        return authData->GetString(QStringLiteral("PASSWORD")) == QStringLiteral("secret");
    }
    void InternalDefineAuthData(TQFNode *authData) override
    {
        // Both fields are defined as null, so they exist before a sign-in and after a sign-out.
        // The tests look up PASSWORD after a refusal and dereference the node directly.
        authData->SetValue(QStringLiteral("PASSWORD"), Null());
        authData->SetValue(QStringLiteral("MUST_CHANGE_PASSWORD"), Null());
    }
};

// Signs in, then fails in its last step.
class TBFailingAfterAuthenticator : public TBPasswordAuthenticator
{
    QF_CLASS(TBFailingAfterAuthenticator, TBPasswordAuthenticator)

protected:
    // Runs once the inherited password check has succeeded, so the failure comes when the user is
    // already accepted.
    void AfterAuthenticate(TQFNode *) override { throw EQFError(QStringLiteral("Profile not loaded")); }
};

// Ignores its parameters, so the answer "Named" shows that this class was chosen and not the
// static router.
class TBNamedRouter : public TBDatabaseRouter
{
    QF_CLASS(TBNamedRouter, TBDatabaseRouter)

protected:
    QString InternalGetDatabaseName(TQFObject *, TQFNode *) override { return QStringLiteral("Named"); }
};

// Creates no connection, because the registry tests compare and count adapters without opening a
// database.
class TTestAdapter : public TQFDBAdapter
{
    QF_CLASS(TTestAdapter, TQFDBAdapter)

protected:
    std::unique_ptr<TQFDBConnection> DoCreateDBConnection() override { return nullptr; }
};

// A controller that logs to a file of a temporary folder, the framework's clock stopped.
class BrantleAccessLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Stops the clock at 5 March 2024, 14:07:09, so the time in a log line equals what
        // Moment() gives later in the test.
        SetFrameworkClock([] { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0); });
    }
    // Passes an empty function, so that the stopped clock does not stay installed after the test.
    void TearDown() override { SetFrameworkClock({}); }

    // Neither "logs" nor "access" exists at first, so Init has to create both folders.
    QString LogFileName() const { return m_folder.filePath(QStringLiteral("logs/access/access.log")); }

    // Builds a controller that grants READ and logs to LogFileName(). The delimiter and header
    // keys are written only when they differ from the defaults, so the plain call also tests how
    // Init behaves without them.
    std::unique_ptr<TBTableAccessController> NewController(const QString &delimiter = QString(), bool includeHeader = true)
    {
        auto controller = std::make_unique<TBTableAccessController>();
        controller->AfterConstruction();
        controller->Answers.insert(QStringLiteral("READ"), 1);
        controller->Config()->SetString(QStringLiteral("Log/FileName"), LogFileName());
        if (!delimiter.isEmpty())
            controller->Config()->SetString(QStringLiteral("Log/FieldDelimiter"), delimiter);
        if (!includeHeader)
            controller->Config()->SetBoolean(QStringLiteral("Log/IncludeHeader"), false);
        // Comes after the settings, because Init opens the log from what the configuration holds
        // at that moment.
        controller->Init();
        return controller;
    }

    QByteArray LogBytes() const { return ReadFileBytes(LogFileName()); }
    // Formats the stopped time with the framework's settings, as the expected log lines need, not
    // with the program's global ones.
    static QByteArray Moment() { return DateTimeToStr(FrameworkNow(), FrameworkFormatSettings()).toUtf8(); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(BrantleAccessLogTest, LinesAreAppendedAfterOneHeader)
{
    const QByteArray header = "DateTime\tUserId\tResourceURI\tMode\tDefaultValue\tResult\r\n";
    {
        // The block ends this controller's life before the second one opens the same file.
        const auto controller = NewController();
        EXPECT_TRUE(QDir(m_folder.filePath(QStringLiteral("logs/access"))).exists());
        EXPECT_EQ(LogBytes(), QByteArray()) << "the header waits for the first line";
        EXPECT_EQ(controller->GetAccessGrantValue(QStringLiteral("ann"), QStringLiteral("metadata://View/Home"),
                                                  QStringLiteral("READ"), Null()),
                  QVariant(1));
        // The null default is written as <null>, and the table's answer 1 is the result.
        EXPECT_EQ(LogBytes(), header + Moment() + "\tann\tmetadata://View/Home\tREAD\t<null>\t1\r\n")
            << "each line is on disk as soon as it is written";
    }
    // A second controller on the same file appends, without a header.
    const auto second = NewController();
    // FOO is not in the table, so the default 0 is also the result and appears in the last two
    // fields.
    second->GetAccessGrantValue(QStringLiteral("bob"), QStringLiteral("r"), QStringLiteral("FOO"), 0);
    const QList<QByteArray> lines = LogBytes().split('\n');
    // Header, ann's line and bob's line make three, and the text after the last line feed adds an
    // empty fourth.
    ASSERT_EQ(lines.size(), 4);
    // The split takes away the line feed only, so the carriage return is still there.
    EXPECT_EQ(lines.at(2), Moment() + "\tbob\tr\tFOO\t0\t0\r");
    // The file starts with the header itself, without a UTF-8 byte order mark.
    EXPECT_FALSE(LogBytes().startsWith("\xEF\xBB\xBF"));
}

TEST_F(BrantleAccessLogTest, DelimitedFieldsDoubleTheDelimiter)
{
    const auto controller = NewController(QStringLiteral("\""), false);
    controller->GetAccessGrantValue(QStringLiteral("ann"), QStringLiteral("say \"hi\""), QStringLiteral("ÄDD"), Null());
    // With a quote as delimiter, say "hi" becomes "say ""hi""", and <null> is quoted like other
    // values. The literal is split after \x84 because a hex escape would otherwise take the
    // letters DD as further hex digits.
    EXPECT_EQ(LogBytes(), "\"" + Moment() + "\"\t\"ann\"\t\"say \"\"hi\"\"\"\t\"\xC3\x84" "DD\"\t\"<null>\"\t\"<null>\"\r\n");
}

TEST_F(BrantleAccessLogTest, UserWithoutIdIsLoggedAndEmptyResourceIsNot)
{
    const auto controller = NewController(QString(), false);
    controller->GetAccessGrantValue(QString(), QStringLiteral("r"), QStringLiteral("READ"), Null());
    // The empty user id keeps its place as an empty field, which gives two tabs in a row and
    // leaves the columns aligned.
    EXPECT_EQ(LogBytes(), Moment() + "\t\tr\tREAD\t<null>\t1\r\n");
    controller->GetAccessGrantValue(QStringLiteral("ann"), QString(), QStringLiteral("READ"), Null());
    // An empty resource is answered before the log is reached, so the count stays at one line.
    EXPECT_EQ(LogBytes().count('\n'), 1);

    // Init again without a file name closes the log.
    controller->Config()->SetString(QStringLiteral("Log/FileName"), QString());
    // Init can be called again and takes up the changed settings; the request after it is answered
    // without adding a line.
    controller->Init();
    controller->GetAccessGrantValue(QStringLiteral("ann"), QStringLiteral("r"), QStringLiteral("READ"), Null());
    EXPECT_EQ(LogBytes().count('\n'), 1);
}

TEST_F(BrantleAccessLogTest, LogThatCannotBeCreatedRaisesFromInit)
{
    const QString folder = m_folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const TReadOnlyFolder readOnly(folder);
    // Some accounts can write in spite of the folder's permissions, and then the failure expected
    // below would not occur.
    if (!readOnly.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    TBTableAccessController controller;
    controller.AfterConstruction();
    controller.Answers.insert(QStringLiteral("READ"), 1);
    controller.Config()->SetString(QStringLiteral("Log/FileName"), folder + QStringLiteral("/access.log"));
    EXPECT_THROW(controller.Init(), EFCreateError);
    // The failed Init costs the log but not the answers: the controller still returns the table's
    // value.
    EXPECT_EQ(controller.GetAccessGrantValue(QStringLiteral("ann"), QStringLiteral("r"), QStringLiteral("READ"), Null()),
              QVariant(1));
}

TEST(BrantleAuthTest, NullControllerGrantsTheStandardModes)
{
    std::unique_ptr<TBAccessController> controller = SharedAccessControllerFactory()->CreateObject(QStringLiteral("Null"));
    EXPECT_EQ(controller->GetClassId(), QStringLiteral("Null"));
    // The default of 7 tells a real grant, which is 1, from a mode that fell through to the
    // default.
    EXPECT_EQ(controller->GetAccessGrantValue(QStringLiteral("u"), QStringLiteral("r"), QStringLiteral("VIEW"), 7), QVariant(1));
    // Modes are compared with regard to case, so "view" is not a standard mode and gets the
    // default.
    EXPECT_EQ(controller->GetAccessGrantValue(QStringLiteral("u"), QStringLiteral("r"), QStringLiteral("view"), 7), QVariant(7));
    EXPECT_TRUE(VarIsNull(
        controller->GetAccessGrantValue(QStringLiteral("u"), QStringLiteral("r"), QStringLiteral("view"), Null())));
    // A mode without an answer counts as refused when a yes or no is asked for.
    EXPECT_FALSE(controller->IsAccessGranted(QStringLiteral("u"), QStringLiteral("r"), QStringLiteral("FOO")));
}

TEST(BrantleAuthTest, AnswerForAllOverridesGrantedOrUnspecifiedModes)
{
    struct TCase
    {
        QVariant Read;
        QVariant All;
        QVariant Expected;
    };
    // Read is the answer for the mode, All the one for ALL. A 0 for the mode stands even against 1
    // for ALL, while 1 or null for the mode gives way to 0 for ALL. Null for ALL leaves 1 alone,
    // and two nulls lead to the default.
    const TCase cases[] = {
        {0, 1, 0},
        {Null(), 0, 0},
        {1, 0, 0},
        {1, Null(), 1},
        {Null(), Null(), QStringLiteral("default")},
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(VarToStr(row.Read).toStdString() + "/" + VarToStr(row.All).toStdString());
        TBTableAccessController controller;
        controller.Answers.insert(QStringLiteral("READ"), row.Read);
        controller.Answers.insert(QStringLiteral("ALL"), row.All);
        const QVariant value = controller.GetAccessGrantValue(QStringLiteral("u"), QStringLiteral("r"),
                                                              QStringLiteral("READ"), QStringLiteral("default"));
        // Compared as text, since the expected values mix numbers and a string.
        EXPECT_EQ(VarToStr(value), VarToStr(row.Expected));
    }
}

TEST(BrantleAuthTest, EmptyResourceIsGrantedWithoutAsking)
{
    TBTableAccessController controller;
    EXPECT_EQ(controller.GetAccessGrantValue(QStringLiteral("u"), QString(), QStringLiteral("FOO"), Null()), QVariant(1));
    // The grant for an empty resource comes before the override is called, so even the unknown
    // mode FOO is granted.
    EXPECT_EQ(controller.Questions, 0);
    // With a resource the base class has to ask its own hook, which has no implementation there
    // and raises.
    EXPECT_EQ(ErrorMessageOf([&] { TBAccessController().IsAccessGranted(QStringLiteral("u"), QStringLiteral("r"),
                                                                       QStringLiteral("READ")); }),
              QStringLiteral("Abstract Error"));
}

TEST(BrantleAuthTest, UserWithoutIdIsAskedAboutLikeAnyOther)
{
    TBTableAccessController controller;
    controller.Answers.insert(QStringLiteral("FOO"), 0);
    EXPECT_EQ(controller.GetAccessGrantValue(QString(), QStringLiteral("r"), QStringLiteral("FOO"), 1), QVariant(0));
    // One question for FOO is enough: its 0 settles the matter, so ALL is not asked about.
    EXPECT_EQ(controller.Questions, 1);
    EXPECT_FALSE(controller.IsAccessGranted(QString(), QStringLiteral("r"), QStringLiteral("BAR")));
}

TEST(BrantleAuthTest, FailureAfterSignInSignsOut)
{
    TBFailingAfterAuthenticator authenticator;
    authenticator.AfterConstruction();
    TQFNode data;
    data.SetString(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    // The error from the last step reaches the caller with its own message, and the sign-out
    // happens on the way.
    EXPECT_EQ(ErrorMessageOf([&] { authenticator.Authenticate(&data); }), QStringLiteral("Profile not loaded"));
    EXPECT_FALSE(authenticator.IsAuthenticated());
    // The accepted password must not remain in the data after the failure; the field is back to
    // null but still there.
    EXPECT_TRUE(authenticator.AuthData()->FindNode(QStringLiteral("PASSWORD"), false)->IsNull());
}

TEST(BrantleAuthTest, AuthenticatorLogsOutWhenRefused)
{
    TBPasswordAuthenticator authenticator;
    authenticator.AfterConstruction();
    EXPECT_FALSE(authenticator.IsAuthenticated());
    EXPECT_EQ(authenticator.UserName(), QStringLiteral("PUBLIC"));
    TQFNode data;
    data.SetString(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    // Passed in along with the password; MustChangePassword() reports it from the authenticator's
    // data after the sign-in.
    data.SetInteger(QStringLiteral("MUST_CHANGE_PASSWORD"), 1);
    EXPECT_TRUE(authenticator.Authenticate(&data));
    EXPECT_TRUE(authenticator.IsAuthenticated());
    EXPECT_TRUE(authenticator.MustChangePassword());
    // The caller's node still holds MUST_CHANGE_PASSWORD = 1. The false expected below therefore
    // shows that a refusal resets the authenticator's own data and takes nothing over from the
    // refused attempt.
    data.SetString(QStringLiteral("PASSWORD"), QStringLiteral("wrong"));
    EXPECT_FALSE(authenticator.Authenticate(&data));
    EXPECT_FALSE(authenticator.IsAuthenticated());
    EXPECT_FALSE(authenticator.MustChangePassword());
    EXPECT_TRUE(authenticator.AuthData()->FindNode(QStringLiteral("PASSWORD"), false)->IsNull());
    // The test class does not override the password reset, so the call ends in the base class's
    // error.
    EXPECT_EQ(ErrorMessageOf([&] { authenticator.ResetPassword(nullptr); }), QStringLiteral("Abstract Error"));
}

TEST(BrantleAuthTest, NullAuthenticatorIsAlwaysAuthenticated)
{
    // The id is given in lower case and still finds the null authenticator.
    std::unique_ptr<TBAuthenticator> authenticator = SharedAuthenticatorFactory()->CreateObject(QStringLiteral("null"));
    EXPECT_TRUE(authenticator->IsAuthenticated());
    EXPECT_TRUE(authenticator->IsClearPassword());
    authenticator->SetPassword(QStringLiteral("kept nowhere"));
    // Setting a password raises no error, but nothing is stored.
    EXPECT_EQ(authenticator->Password(), QString());
    EXPECT_EQ(ErrorMessageOf([&] { SharedAuthenticatorFactory()->CreateObject(QStringLiteral("Ldap")); }),
              QStringLiteral("Class Ldap not found."));
}

TEST(BrantleAuthTest, StaticRouterAnswersItsParameterOrMain)
{
    TBDatabaseRouterFactory *factory = SharedDatabaseRouterFactory();
    TQFNode params(QStringLiteral("DatabaseRouter"), QStringLiteral("Static"));
    // The parameters hold no DatabaseName yet, so the static router falls back to Main.
    EXPECT_EQ(factory->GetDatabaseName(QStringLiteral("Static"), nullptr, &params), QStringLiteral("Main"));
    params.SetString(QStringLiteral("DatabaseName"), QStringLiteral("Stock"));
    // An empty router name still leads to the static router's answer, now taken from the
    // parameter.
    EXPECT_EQ(factory->GetDatabaseName(QString(), nullptr, &params), QStringLiteral("Stock"));
    SharedDatabaseRouterRegistry()->RegisterClass(QStringLiteral("Named"), TBNamedRouter::StaticClass());
    // The parameters still say Stock, so "Named" can come only from the newly registered class.
    EXPECT_EQ(factory->GetDatabaseName(QStringLiteral("Named"), nullptr, &params), QStringLiteral("Named"));
}

TEST(BrantleAuthTest, AdapterRegistryKeepsTheFirstAsDefault)
{
    // A registry of its own, so the counts and the default do not depend on adapters registered
    // elsewhere.
    TQFDBAdapterRegistry registry;
    EXPECT_EQ(ErrorMessageOf([&] { registry.GetDBAdapter(QString()); }), QStringLiteral("Item not found"));
    auto first = std::make_unique<TTestAdapter>();
    // Taken before the move, because the registry owns the adapter afterwards and the unique_ptr
    // is empty.
    TQFDBAdapter *firstAdapter = first.get();
    registry.RegisterDBAdapter(QStringLiteral("One"), std::move(first));
    registry.RegisterDBAdapter(QStringLiteral("Two"), std::make_unique<TTestAdapter>());
    EXPECT_EQ(registry.DBAdapterCount(), 2);
    // An empty id stands for the default, here the adapter registered first.
    EXPECT_EQ(registry.GetDBAdapter(QString()), firstAdapter);
    EXPECT_EQ(registry.GetDBAdapterByIndex(0), firstAdapter);
    EXPECT_EQ(ErrorMessageOf([&] { registry.RegisterDBAdapter(QStringLiteral("One"), std::make_unique<TTestAdapter>()); }),
              QStringLiteral("Duplicates not allowed"));
    EXPECT_EQ(ErrorMessageOf([&] { registry.GetDBAdapter(QStringLiteral("Three")); }), QStringLiteral("Item not found"));
    registry.UnregisterDBAdapter(QStringLiteral("One"));
    EXPECT_EQ(registry.DBAdapterCount(), 1);
    // "Two" is still registered but does not move up as the default, so an empty id finds nothing
    // once "One" is gone.
    EXPECT_EQ(ErrorMessageOf([&] { registry.GetDBAdapter(QString()); }), QStringLiteral("Item not found"));
}
