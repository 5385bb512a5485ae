// The product's user: description and id from the names, validation, rights from the
// signed-in user, and a password that no trace or error text shows.

#include "MFrameworkFixtures.h"

#include "MProfile.h"
#include "MUser.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Collects what the trace category writes while it lives.
class TTraceCapture
{
public:
    // Old lines are cleared first because the list is shared by all captures. The handler has to
    // be a plain function pointer, so its lambda cannot capture this object and writes to the
    // static Lines() instead. While the capture lives, messages of other categories are dropped.
    TTraceCapture()
    {
        Lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("hv.trace.debug=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (QLatin1String(context.category) == QLatin1String("hv.trace"))
                Lines() << message;
        });
    }
    // Puts the earlier handler back and empties the filter rules. The collected lines remain until
    // the next capture clears them.
    ~TTraceCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    // The handler that was installed before this one, kept so that the destructor can restore it.
    QtMessageHandler m_previous = nullptr;
};

// Only creates the user with its two flags; nobody is signed in until the caller passes the result
// to SetCurrentUser. The caller has to hold the reference for as long as that user is current.
TVorantRef<THVUser> SignedInUser(TVorantConnector *connector, bool administrator, bool system)
{
    auto user = VorantCreate<THVUser>(connector);
    user->SetAdministrator(administrator);
    user->SetSystem(system);
    return user;
}

} // namespace

TEST_F(FrameworkTest, UserDescriptionAndIdComeFromTheNames)
{
    auto user = VorantCreate<THVUser>(&Connector);
    EXPECT_TRUE(user->Id().isEmpty());
    user->SetLastName(QStringLiteral("De Luca"));
    EXPECT_EQ(user->GetDescription(), QStringLiteral("De Luca"));
    // The id is made from the last name in capitals, with the space turned into an underscore.
    EXPECT_EQ(user->Id(), QStringLiteral("DE_LUCA"));
    user->SetFirstName(QStringLiteral("Mario"));
    EXPECT_EQ(user->GetDescription(), QStringLiteral("De Luca Mario"));
    // A first name that arrives later extends the description, but an id that is already filled
    // stays as it is.
    EXPECT_EQ(user->Id(), QStringLiteral("DE_LUCA"));

    auto other = VorantCreate<THVUser>(&Connector);
    // A first name alone is enough for both values, and the blanks around it are trimmed before
    // they are built.
    other->SetFirstName(QStringLiteral("  Anna "));
    EXPECT_EQ(other->GetDescription(), QStringLiteral("Anna"));
    EXPECT_EQ(other->Id(), QStringLiteral("ANNA"));
}

TEST_F(FrameworkTest, AFreshUserNamesEveryMissingValueInOrder)
{
    auto user = VorantCreate<THVUser>(&Connector);
    try {
        user->ValidateValues();
        FAIL() << "no error";
    } catch (const EVorantError &error) {
        // Validation does not stop at the first missing value: one error carries a line for each
        // of the four, every line ending in CR LF. The last name comes after the profile, so the
        // order of the checks is part of the expectation.
        EXPECT_EQ(error.Message(), QStringLiteral("Field \"User Id\" is required!\r\n"
                                                  "Field \"Last Name and First Name\" is required!\r\n"
                                                  "Field \"User profile\" is required!\r\n"
                                                  "Field \"Last Name\" is required!\r\n"));
    }
    EXPECT_TRUE(user->_LastName->Required());
    // The plain TUser does not require the last name; the product's class adds that rule, which is
    // why the table test makes an exception for it.
    EXPECT_FALSE(VorantCreate<TUser>(&Connector)->_LastName->Required());
}

TEST_F(FrameworkTest, AFunctionNeedsAnImageIndexButNeverItsBooleans)
{
    auto function = VorantCreate<THVFunction>(&Connector);
    function->SetId(QStringLiteral("F1"));
    function->SetDescription(QStringLiteral("Customers"));
    EXPECT_EQ(function->GetImageIndex(), 0);
    EXPECT_FALSE(function->GetFlag_Menu());
    EXPECT_EQ(function->GetReferenceStopLevel(), 1);
    // An image index of 0 counts as missing, while a Boolean that is false counts as a value, so
    // only one line is reported.
    EXPECT_EQ(ErrorMessageOf([&] { function->ValidateValues(); }),
              QStringLiteral("Field \"Image index\" is required!\r\n"));
    function->SetImageIndex(4);
    // No expectation is needed: an error thrown here would fail the test by itself.
    function->ValidateValues();

    auto item = VorantCreate<THVMenuItem>(&Connector);
    item->SetId(QStringLiteral("M1"));
    item->SetDescription(QStringLiteral("Menu"));
    item->ValidateValues();
    // A page inside its function needs no id, only a description.
    auto page = VorantCreate<THVFuncFilter>(&Connector);
    // Detach on the next line empties the local reference, so a raw pointer is kept. It stays
    // usable because the function holds the page.
    THVFuncFilter *held = page.Get();
    function->AddFilterPage(page.Detach());
    EXPECT_EQ(ErrorMessageOf([&] { held->ValidateValues(); }), QStringLiteral("Field \"Page description\" is required!\r\n"));
}

TEST_F(FrameworkTest, UserRightsFollowTheSignedInUser)
{
    struct TCase
    {
        const char *SignedIn; // "" none, "admin", "system", "plain"
        bool PersonalReadOnly;
        bool FlagsReadOnly;
        bool MayEdit;
        bool MayDelete;
    };
    // With nobody signed in nothing is read-only, yet neither action is allowed. An administrator
    // may edit a user but not change the two flags or delete; a system user may do all of it.
    const TCase cases[] = {
        {"", false, false, false, false},
        {"plain", true, true, false, false},
        {"admin", false, true, true, false},
        {"system", false, false, true, true},
    };
    for (const TCase &item : cases) {
        SCOPED_TRACE(item.SignedIn);
        const QString kind = QLatin1String(item.SignedIn);
        TVorantRef<THVUser> signedIn;
        if (!kind.isEmpty())
            signedIn = SignedInUser(&Connector, kind == QLatin1String("admin"), kind == QLatin1String("system"));
        // Signing in comes before the user below is created, because its attributes take their
        // read-only state from the user who is current at that time. For the first row the
        // reference is empty and null is passed.
        SetCurrentUser(signedIn.Get());
        auto user = VorantCreate<THVUser>(&Connector);
        EXPECT_EQ(user->_Password->ReadOnly(), item.PersonalReadOnly);
        EXPECT_EQ(user->_Profile->ReadOnly(), item.PersonalReadOnly);
        EXPECT_EQ(user->_Language->ReadOnly(), item.PersonalReadOnly);
        EXPECT_EQ(user->_Administrator->ReadOnly(), item.FlagsReadOnly);
        EXPECT_EQ(user->_System->ReadOnly(), item.FlagsReadOnly);
        // The odd capitals check that action names are compared without regard to case.
        EXPECT_EQ(user->IsActionAllowed(QStringLiteral("eDIT")), item.MayEdit);
        EXPECT_EQ(user->IsActionAllowed(QStringLiteral("Delete")), item.MayDelete);
        // Signs out before signedIn is released at the end of the round, so that no pointer to a
        // released user stays current and the next test starts without one.
        SetCurrentUser(nullptr);
    }
}

TEST_F(FrameworkTest, WithoutASignedInUserTheSettingsStayAsSetUp)
{
    auto user = VorantCreate<THVUser>(&Connector);
    user->_Password->SetReadOnly(true);
    // Without a signed-in user the update leaves the settings alone: the flag set by hand stays
    // true instead of going back to false, and the administrator flag stays false.
    user->UpdateAttributes();
    EXPECT_TRUE(user->_Password->ReadOnly());
    EXPECT_FALSE(user->_Administrator->ReadOnly());
}

TEST_F(FrameworkTest, UsersSelectAndObjectOptions)
{
    // The start value is the opposite of the expected answer, so a call that writes nothing fails.
    // The second call then starts from true and has to turn it to false.
    bool value = false;
    ZBVorantClassMethods().GetSelectOption(&THVUser::staticMetaObject, nullptr, value);
    EXPECT_TRUE(value);
    ZBVorantClassMethods().GetObjectOption(&THVUser::staticMetaObject, nullptr, value);
    EXPECT_FALSE(value);
}

TEST_F(FrameworkTest, APasswordReachesNoTraceAndNoErrorText)
{
    const QString password = QStringLiteral("s3cr3t-Pa55");
    // The capture has to exist before the first object is created, so that the storing of both
    // profile and user is traced.
    TTraceCapture trace;
    auto profile = VorantCreate<THVProfile>(&Connector);
    profile->SetId(QStringLiteral("P1"));
    profile->SetDescription(QStringLiteral("Profile"));
    profile->Store();
    auto user = VorantCreate<THVUser>(&Connector);
    user->SetPassword(password);
    // The password is set while other required values are missing, so validation fails with an
    // error text that can be searched for it.
    QString errorText = ErrorMessageOf([&] { user->ValidateValues(); });
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_FALSE(errorText.contains(password));
    user->SetLastName(QStringLiteral("Rossi"));
    user->SetProfile(profile.Get());
    user->ValidateValues();
    user->Store();
    // Taking the profile away makes a required value missing again, which gives a second error
    // text, this time from a user that has been stored.
    user->SetProfile(nullptr);
    errorText = ErrorMessageOf([&] { user->ValidateValues(); });
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_FALSE(errorText.contains(password));
    // Without any traced line the loop below would pass without checking anything.
    EXPECT_FALSE(TTraceCapture::Lines().isEmpty());
    for (const QString &line : TTraceCapture::Lines())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    // The file keeps it for the application.
    EXPECT_TRUE(Folder.Read(QStringLiteral("Config/APPUSER/THVUser.ROSSI.1.xml")).contains(password.toUtf8()));
}
