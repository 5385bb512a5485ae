/*
 * Tests the configuration object against real files: it finds the application home, reads the YAML
 * there, and serves formats, databases, resources, macros and access checks from it. Most tests
 * write a configuration into a temporary home, make that home current and create a fresh TBConfig,
 * which ConfigOf does in one call. The home path, the configuration file name and the resource
 * list are state shared by the whole process, so the files have to be in place before the home is
 * entered. The tests of the home itself use MetadataInitialize to repeat the choice made at
 * program start.
 */
#include "BrantleAuth.h"
#include "BrantleConfig.h"
#include "Metadata.h"
#include "MetadataTestSupport.h"

#include "QFDB.h"
#include "QFMacros.h"
#include "QFUtils.h"
#include "QFYAML.h"

#include "DateUtils.h"
#include "FilePaths.h"
#include "FormatSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Makes real test connections, which lets the configuration tests follow a connection from its
// settings to Open.
class TTestAdapter : public TQFDBAdapter
{
    QF_CLASS(TTestAdapter, TQFDBAdapter)

protected:
    std::unique_ptr<TQFDBConnection> DoCreateDBConnection() override
    {
        auto connection = std::make_unique<TTestConnection>();
        // Called by hand, since make_unique runs only the C++ constructor.
        connection->AfterConstruction();
        return connection;
    }
};

// An application home in a folder of its own, with its configuration and resources.
class THome
{
public:
    QString Path() const { return m_folder.Path(); }
    void WriteConfig(const QByteArray &text, const QString &fileName = QStringLiteral("Config.yaml")) const
    {
        // The text is written after a UTF-8 byte order mark, so the reader has to skip the mark
        // before the first key.
        m_folder.Write(QStringLiteral("Metadata/") + fileName, QByteArray("\xEF\xBB\xBF") + text);
    }
    QString WriteResource(const QString &name) const
    {
        // The content does not matter, as the tests look up paths and URLs. The returned path lets
        // a test delete the file later.
        return m_folder.Write(QStringLiteral("Resources/") + name, QByteArray("resource"));
    }
    // The home as the framework's configuration and its resource list see it.
    void Enter() const { TBConfig::SetAppHomePath(Path()); }

private:
    TTestFolder m_folder;
};

// Writes the file, enters the home and only then reads it. A test may call this again with the
// same home: the file is replaced, and Create() gives a new object that reads the new text, while
// ConfigInstance() may keep the earlier one when the path has not changed.
std::unique_ptr<TBConfig> ConfigOf(const THome &home, const QByteArray &text)
{
    home.WriteConfig(text);
    home.Enter();
    return TBConfig::Create();
}

// Expand works in place, so the text is taken by value and the changed copy is returned.
QString Expanded(TBConfig *config, QString text)
{
    config->MacroExpansionEngine()->Expand(text);
    return text;
}

// The name with the application in it, which the start-up code prefers to Config.yaml when the
// home has such a file.
QString ConfigFileOfApp()
{
    return QStringLiteral("Config_") + TBConfig::AppName() + QStringLiteral(".yaml");
}

// Compares field by field, including the 12 month and 7 day names, so that a failure names the
// setting that differs.
void ExpectSameSettings(const TFormatSettings &a, const TFormatSettings &b)
{
    EXPECT_EQ(a.DecimalSeparator, b.DecimalSeparator);
    EXPECT_EQ(a.ThousandSeparator, b.ThousandSeparator);
    EXPECT_EQ(a.DateSeparator, b.DateSeparator);
    EXPECT_EQ(a.TimeSeparator, b.TimeSeparator);
    EXPECT_EQ(a.ListSeparator, b.ListSeparator);
    EXPECT_EQ(a.CurrencyString, b.CurrencyString);
    EXPECT_EQ(a.CurrencyFormat, b.CurrencyFormat);
    EXPECT_EQ(a.NegCurrFormat, b.NegCurrFormat);
    EXPECT_EQ(a.CurrencyDecimals, b.CurrencyDecimals);
    EXPECT_EQ(a.ShortDateFormat, b.ShortDateFormat);
    EXPECT_EQ(a.LongDateFormat, b.LongDateFormat);
    EXPECT_EQ(a.ShortTimeFormat, b.ShortTimeFormat);
    EXPECT_EQ(a.LongTimeFormat, b.LongTimeFormat);
    EXPECT_EQ(a.TimeAMString, b.TimeAMString);
    EXPECT_EQ(a.TimePMString, b.TimePMString);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a.ShortMonthNames[i], b.ShortMonthNames[i]);
        EXPECT_EQ(a.LongMonthNames[i], b.LongMonthNames[i]);
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(a.ShortDayNames[i], b.ShortDayNames[i]);
        EXPECT_EQ(a.LongDayNames[i], b.LongDayNames[i]);
    }
    EXPECT_EQ(a.TwoDigitYearCenturyWindow, b.TwoDigitYearCenturyWindow);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Home and configuration file

TEST(BrantleConfigHomeTest, HomeComesFromTheCommandLineOrTheProgramFolder)
{
    struct TCase
    {
        QStringList Arguments;
        QString Expected;
    };
    // Without a switch the home is the program folder. A relative value is joined to that folder,
    // an absolute one is used as it is, and both get a closing slash. The switch is found in
    // capitals too, and /home without a value changes nothing.
    const TCase cases[] = {
        {{}, ProgramFolder()},
        {{QStringLiteral("-home"), QStringLiteral("rel")}, ProgramFolder() + QStringLiteral("rel/")},
        {{QStringLiteral("-HOME"), QStringLiteral("/abs/dir")}, QStringLiteral("/abs/dir/")},
        {{QStringLiteral("/home")}, ProgramFolder()},
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.Arguments.join(QLatin1Char(' ')).toStdString());
        TCommandLineScope commandLine(row.Arguments);
        // Has to run while the command line scope is alive, because this is where the home switch
        // is read.
        MetadataInitialize();
        EXPECT_EQ(TBConfig::AppHomePath(), row.Expected);
    }
}

TEST(BrantleConfigHomeTest, SetHomeGivesTheMetadataFolder)
{
    TBConfig::SetAppHomePath(QStringLiteral("/p"));
    EXPECT_EQ(TBConfig::AppHomePath(), QStringLiteral("/p/"));
    // The folder /p need not exist; the metadata path is then built with the standard spelling.
    EXPECT_EQ(TBConfig::GetMetadataPath(), QStringLiteral("/p/Metadata/"));
    TBConfig *instance = ConfigInstance();
    TBConfig::SetAppHomePath(QStringLiteral("/p"));
    // Entering the same home again keeps the existing instance, so pointers to it stay good.
    EXPECT_EQ(ConfigInstance(), instance);
    // An empty path means the program folder, not an empty home.
    TBConfig::SetAppHomePath(QString());
    EXPECT_EQ(TBConfig::AppHomePath(), ProgramFolder());
}

TEST(BrantleConfigHomeTest, AnotherHomeServesItsOwnConfigurationAndResources)
{
    THome first;
    first.WriteConfig("AppTitle: First\r\n");
    first.WriteResource(QStringLiteral("logo.png"));
    THome second;
    second.WriteConfig("AppTitle: Second\r\n");
    first.Enter();
    EXPECT_EQ(ConfigInstance()->AppTitle(), QStringLiteral("First"));
    // The list holds folders, not files: one Resources folder gives one entry.
    ASSERT_EQ(ResourceSearchList().size(), 1);
    EXPECT_EQ(ResourceSearchList().first().Path, first.Path() + QStringLiteral("/Resources/"));
    second.Enter();
    EXPECT_EQ(ConfigInstance()->AppTitle(), QStringLiteral("Second"));
    // The second home has no Resources folder, and the first home's entry must not be left over.
    EXPECT_TRUE(ResourceSearchList().isEmpty());
}

TEST(BrantleConfigHomeTest, ConfigurationFileNameIsChosenOnceAtStart)
{
    THome start;
    // This home has only the file named after the application, the later one only Config.yaml.
    start.WriteConfig("AppTitle: Named\r\n", ConfigFileOfApp());
    THome later;
    later.WriteConfig("AppTitle: Plain\r\n");
    {
        TCommandLineScope commandLine({QStringLiteral("-home"), start.Path()});
        // Chooses the file name by looking into the home from the command line; the switch is gone
        // when the block ends.
        MetadataInitialize();
    }
    EXPECT_EQ(BaseConfigFileName(), ConfigFileOfApp());
    EXPECT_EQ(ConfigInstance()->AppTitle(), QStringLiteral("Named"));
    later.Enter();
    EXPECT_EQ(BaseConfigFileName(), ConfigFileOfApp());
    // The chosen name is kept, and the later home has no file of that name. Its Config.yaml is
    // passed over, which leaves the default title and a configuration without nodes.
    EXPECT_EQ(ConfigInstance()->AppTitle(), QStringLiteral("Brantle"));
    EXPECT_EQ(ConfigInstance()->Config()->ChildCount(), 0);

    MetadataInitialize();
    // A new initialization chooses again, this time without the home switch, and ends at the plain
    // name.
    EXPECT_EQ(BaseConfigFileName(), QStringLiteral("Config.yaml"));
}

TEST(BrantleConfigHomeTest, MetadataFolderAndFileAreFoundIgnoringCase)
{
    TTestFolder home;
    home.Write(QStringLiteral("metadata/config.YAML"), QByteArray("AppTitle: Lower\r\n"));
    TBConfig::SetAppHomePath(home.Path());
    // The path carries the spelling found on disk, which matters on file systems that tell case
    // apart.
    EXPECT_EQ(TBConfig::GetMetadataPath(), home.Path() + QStringLiteral("/metadata/"));
    EXPECT_EQ(TBConfig::Create()->AppTitle(), QStringLiteral("Lower"));
}

TEST(BrantleConfigHomeTest, SystemHomeFromTheEnvironmentAddsTheFrameworkResources)
{
    TTestFolder system;
    system.Write(QStringLiteral("Home/Resources/brantle.png"), QByteArray("png"));
    THome home;
    home.WriteResource(QStringLiteral("logo.png"));
    // Set before the home is entered, so that the framework's folder can take its place in the
    // resource list.
    TEnvironmentScope variable("BRANTLE", system.Path().toUtf8());
    EXPECT_EQ(TBConfig::SystemHomePath(), system.Path() + QStringLiteral("/Home/"));
    home.Enter();
    const QList<TBConfig::TPathURL> list = ResourceSearchList();
    // The application's own folder comes first, so its URL is entry 0 and the framework's is entry
    // 1.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].URL, QLatin1Char('/') + TBConfig::AppName() + QLatin1Char('/'));
    EXPECT_EQ(list[1].Path, system.Path() + QStringLiteral("/Home/Resources/"));
    EXPECT_EQ(list[1].URL, QLatin1Char('/') + TBConfig::AppName() + QStringLiteral("-Brantle/"));
    const std::unique_ptr<TBConfig> config = TBConfig::Create();
    // The file exists only in the framework's folder, so the lookup goes past the first entry and
    // the URL gets the prefix of the second.
    EXPECT_EQ(config->FindResourceURL(QStringLiteral("brantle.png")),
              QLatin1Char('/') + TBConfig::AppName() + QStringLiteral("-Brantle/brantle.png"));
    EXPECT_EQ(config->UploadURL(), list[0].URL);
}

// ---------------------------------------------------------------------------------------
// Settings and formats

TEST(BrantleConfigTest, DefaultsWithoutKeys)
{
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "");
    EXPECT_EQ(config->AppTitle(), QStringLiteral("Brantle"));
    EXPECT_EQ(config->AppIcon(), QStringLiteral("brantle_128"));
    EXPECT_EQ(config->GetHomeURL(), QStringLiteral("http://localhost/brantle/") + TBConfig::AppName().toLower());
    EXPECT_EQ(config->MultiFieldSeparator(), QStringLiteral("~"));
    EXPECT_FALSE(config->LanguagePerSession());
    // This home has no Resources folder, hence no first entry to take the upload URL from.
    EXPECT_EQ(config->UploadURL(), QString());
    // Starts as true, so the false expected below shows that the call really sets it.
    bool showLink = true;
    QString hRef, style, shortText, longText;
    config->GetHelpSupport(showLink, hRef, style, shortText, longText);
    EXPECT_FALSE(showLink);
    EXPECT_EQ(style, QStringLiteral("font-size: small"));
    EXPECT_EQ(shortText, QStringLiteral("Help..."));
    EXPECT_EQ(longText, QStringLiteral("Help guide for \"%s\"..."));
}

TEST(BrantleConfigTest, UserFormatsGiveTheirSeparators)
{
    struct TCase
    {
        const char *Key;
        const char *Format;
        char Separator;
    };
    // The separator is taken from the format itself: dd-mm-yyyy gives '-', hh.nn gives '.'. In
    // these formats nn stands for minutes, since mm is the month.
    const TCase cases[] = {
        {"Date", "dd.mm.yyyy", '.'}, {"Date", "dd-mm-yyyy", '-'}, {"Date", "dd/mm/yyyy", '/'},
        {"Time", "hh.nn", '.'},      {"Time", "hh:nn", ':'},
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.Format);
        THome home;
        const std::unique_ptr<TBConfig> config =
            ConfigOf(home, QByteArray("UserFormats:\r\n  ") + row.Key + ": " + row.Format + "\r\n");
        const TFormatSettings &user = config->UserFormatSettings();
        // The keys are Date and Time, so the first letter tells which pair of settings to compare.
        const bool isDate = row.Key[0] == 'D';
        EXPECT_EQ(isDate ? user.ShortDateFormat : user.ShortTimeFormat, QString::fromLatin1(row.Format));
        EXPECT_EQ(isDate ? user.DateSeparator : user.TimeSeparator, QLatin1Char(row.Separator));
    }
}

TEST(BrantleConfigTest, OnlyTheFrameworkFormatsFollowTheConfiguration)
{
    // A copy from before the configuration exists, to compare with the global settings afterwards.
    const TFormatSettings before = FormatSettings();
    SetFrameworkClock([] { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0); });
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "UserFormats:\r\n  Date: dd.mm.yyyy\r\n");
    ExpectSameSettings(FormatSettings(), before);
    EXPECT_EQ(FrameworkFormatSettings().ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    // The stopped clock stands at 5 March 2024, which dd.mm.yyyy turns into 05.03.2024.
    EXPECT_EQ(Expanded(config.get(), QStringLiteral("%DATE%")), QStringLiteral("05.03.2024"));
    QString text = QStringLiteral("%DATE%");
    // The default engine belongs to no configuration, yet it follows the framework formats that
    // this configuration has set.
    DefaultMacroEngine()->Expand(text);
    EXPECT_EQ(text, QStringLiteral("05.03.2024"));
}

TEST(BrantleConfigTest, YamlAndJsonSettingsAreFixed)
{
    // Files must read the same whatever the user's formats are, so both sets are compared with
    // constants.
    for (const TFormatSettings &settings : {ConfigJSONFormatSettings(), YamlFormatSettings()}) {
        EXPECT_EQ(settings.DecimalSeparator, QLatin1Char('.'));
        EXPECT_EQ(settings.ThousandSeparator, QLatin1Char(','));
        EXPECT_EQ(settings.ShortDateFormat, QStringLiteral("yyyy/mm/dd"));
        EXPECT_EQ(settings.ShortTimeFormat, QStringLiteral("hh:nn:ss"));
        EXPECT_EQ(settings.DateSeparator, QLatin1Char('/'));
        EXPECT_EQ(settings.TimeSeparator, QLatin1Char(':'));
    }
}

// ---------------------------------------------------------------------------------------
// Databases

TEST(BrantleConfigTest, WithoutKeysTheDatabaseIsMain)
{
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "AppTitle: x\r\n");
    EXPECT_EQ(config->DatabaseName(), QStringLiteral("Main"));
    // Main is only a name to fall back on; it does not appear as a configured connection.
    EXPECT_TRUE(config->DBConnectionNames().isEmpty());
}

TEST(BrantleConfigTest, RouterAndDefaultNameGiveTheDatabase)
{
    THome home;
    EXPECT_EQ(ConfigOf(home, "DefaultDatabaseName: Stock\r\n")->DatabaseName(), QStringLiteral("Stock"));
    // The value names the router and the nodes below it are its parameters, so DatabaseName
    // reaches the static router.
    EXPECT_EQ(ConfigOf(home, "DatabaseRouter: Static\r\n  DatabaseName: Other\r\n")->DatabaseName(),
              QStringLiteral("Other"));
    // A router key without a value gives no router parameters, and the name falls back to Main.
    EXPECT_EQ(ConfigOf(home, "DatabaseRouter:\r\n")->DatabaseName(), QStringLiteral("Main"));
}

TEST(BrantleConfigTest, UnknownAdapterIsNotAvailable)
{
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "Databases:\r\n  Main: X\r\n");
    // The names come straight from the configuration, so listing them works even for an adapter
    // that is not registered. The error comes when the connection is asked for.
    EXPECT_EQ(config->DBConnectionNames(), QStringList{QStringLiteral("Main")});
    EXPECT_EQ(ErrorMessageOf([&] { config->DefaultDBConnection(); }),
              QStringLiteral("DB connection type \"X\" for database \"Main\" not available"));
}

TEST(BrantleConfigTest, ConnectionNeedsItsConnectionNode)
{
    // The registry refuses a second adapter with the same id, so "Test" has to be free when the
    // test begins.
    SharedDBAdapterRegistry()->RegisterDBAdapter(QStringLiteral("Test"), std::make_unique<TTestAdapter>());
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "Databases:\r\n  Main: Test\r\n");
    // Asks twice, because a failed attempt must not leave a half-made connection that the second
    // call would return.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(ErrorMessageOf([&] { config->GetDBConnection(QStringLiteral("Main")); }),
                  QStringLiteral("Node Databases/Main/Connection not found."));
    }
}

TEST(BrantleConfigTest, ConnectionIsMadeOnceWithItsSettings)
{
    SharedDBAdapterRegistry()->RegisterDBAdapter(QStringLiteral("Test"), std::make_unique<TTestAdapter>());
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home,
                                                      "Databases:\r\n"
                                                      "  Main: Test\r\n"
                                                      "    Connection:\r\n"
                                                      "      Server: db.example\r\n"
                                                      "    Config:\r\n"
                                                      "      Pool: 3\r\n");
    TQFDBConnection *connection = config->DefaultDBConnection();
    ASSERT_NE(connection, nullptr);
    // The second request returns the same object. The configuration keeps it, so the caller must
    // not delete the pointer.
    EXPECT_EQ(config->GetDBConnection(QStringLiteral("Main")), connection);
    // The connection sees the nodes below Databases/Main as its own configuration, so paths start
    // at Connection or Config.
    EXPECT_EQ(connection->Config()->GetString(QStringLiteral("Connection/Server")), QStringLiteral("db.example"));
    EXPECT_EQ(connection->Config()->GetInteger(QStringLiteral("Config/Pool")), 3);
    // Getting a connection does not replace this step: the caller opens it.
    connection->Open();
    EXPECT_TRUE(connection->IsOpen());
}

// ---------------------------------------------------------------------------------------
// Resources and macros

TEST(BrantleConfigTest, ImageNamesKeepTheirSizeLast)
{
    struct TCase
    {
        const char *Name;
        const char *Suffix;
        const char *FileName;
    };
    // A size of digits at the end stays last, so save_24 with _off becomes save_off_24. In
    // save_24x the ending is not a number, and the suffix simply goes to the end.
    const TCase cases[] = {
        {"save_24", "_off", "save_off_24.png"},
        {"save_24x", "_off", "save_24x_off.png"},
        {"customer_16", "_disabled", "customer_disabled_16.png"},
        {"customer", "", "customer.png"},
    };
    THome home;
    // Written first, so that the Resources folder exists when ConfigOf enters the home.
    for (const TCase &row : cases)
        home.WriteResource(QString::fromLatin1(row.FileName));
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "");
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.FileName);
        const QString name = QString::fromLatin1(row.Name);
        const QString suffix = QString::fromLatin1(row.Suffix);
        EXPECT_EQ(config->FindImagePath(name, suffix), home.Path() + QStringLiteral("/Resources/") + row.FileName);
        EXPECT_EQ(config->GetImageURL(name, suffix), QLatin1Char('/') + TBConfig::AppName() + QLatin1Char('/') + row.FileName);
    }
    // The Find call reports a missing image with an empty string, while the Get call below raises
    // an error.
    EXPECT_EQ(config->FindImagePath(QStringLiteral("missing"), QString()), QString());
    EXPECT_EQ(ErrorMessageOf([&] { config->GetResourcePathName(QStringLiteral("x.png")); }),
              QStringLiteral("Resource x.png not found."));
}

TEST(BrantleConfigTest, LanguageVariantIsLookedUpFirst)
{
    THome home;
    home.WriteResource(QStringLiteral("help.html"));
    // The path is kept because the file is removed halfway through the test.
    const QString italian = home.WriteResource(QStringLiteral("help_it.html"));
    const QString url = QLatin1Char('/') + TBConfig::AppName() + QLatin1Char('/');
    EXPECT_EQ(ConfigOf(home, "LanguageId: it\r\n")->FindResourceURL(QStringLiteral("help.html")),
              url + QStringLiteral("help_it.html"));
    // There is no help_en.html, so the lookup goes on to the name without a language.
    EXPECT_EQ(ConfigOf(home, "LanguageId: EN\r\n")->FindResourceURL(QStringLiteral("help.html")),
              url + QStringLiteral("help.html"));
    QFile::remove(italian);
    // With the Italian file gone, the same configuration text now leads to the plain file; the
    // earlier result is not remembered.
    EXPECT_EQ(ConfigOf(home, "LanguageId: it\r\n")->FindResourceURL(QStringLiteral("help.html")),
              url + QStringLiteral("help.html"));
}

TEST(BrantleConfigTest, ImageMacrosAreReplacedLeftToRight)
{
    THome home;
    home.WriteResource(QStringLiteral("a.png"));
    home.WriteResource(QStringLiteral("b.png"));
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "");
    const QString url = QLatin1Char('/') + TBConfig::AppName() + QLatin1Char('/');
    // Two macros in one text, with plain characters around them, show that the search goes on
    // after the first replacement and leaves the rest untouched. The macro names the image without
    // .png, which the lookup adds.
    EXPECT_EQ(Expanded(config.get(), QStringLiteral("<%IMAGE(a)%|%IMAGE(b)%>")),
              QLatin1Char('<') + url + QStringLiteral("a.png|") + url + QStringLiteral("b.png>"));
    EXPECT_EQ(ErrorMessageOf([&] { Expanded(config.get(), QStringLiteral("%IMAGE(x)%")); }),
              QStringLiteral("Resource x.png not found."));
}

TEST(BrantleConfigTest, PathAndConfigurationMacros)
{
    TTestFolder root;
    // The apostrophe in the folder name is there for the quoting macro tested below.
    const QString quoted = root.File(QStringLiteral("it's"));
    QDir().mkpath(quoted + QStringLiteral("/Metadata"));
    root.Write(QStringLiteral("it's/Metadata/Config.yaml"), QByteArray("AppTitle: Shop\r\nUploadPath:\r\n"));
    TBConfig::SetAppHomePath(quoted);
    const std::unique_ptr<TBConfig> config = TBConfig::Create();
    // The key UploadPath is present but empty, and the closing slash is added all the same.
    EXPECT_EQ(Expanded(config.get(), QStringLiteral("%UPLOAD_PATH%")), QStringLiteral("/"));
    // The %Q prefix puts the expanded value in single quotes and doubles the quotes inside it, so
    // it's becomes it''s.
    EXPECT_EQ(Expanded(config.get(), QStringLiteral("%Q%HOME_PATH%")), QStringLiteral("'") + root.Path() + QStringLiteral("/it''s/'"));
    // The home path already ends in a slash, so text after the macro continues the path directly.
    EXPECT_EQ(Expanded(config.get(), QStringLiteral("%HOME_PATH%x")), quoted + QStringLiteral("/x"));
    // A macro for a key that does not exist stays in the text as it was written, without an error.
    EXPECT_EQ(Expanded(config.get(), QStringLiteral("%Config:AppTitle% %Config:Missing%")),
              QStringLiteral("Shop %Config:Missing%"));
}

// ---------------------------------------------------------------------------------------
// Access

TEST(BrantleConfigTest, DefaultServicesGrantTheStandardModes)
{
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "");
    const QString uri = QStringLiteral("metadata://Model/Customer");
    EXPECT_TRUE(config->IsAccessGranted(uri, QStringLiteral("VIEW")));
    EXPECT_FALSE(config->IsAccessGranted(uri, QStringLiteral("FOO")));
    // Without a resource there is nothing to protect, so even the mode refused above is granted.
    EXPECT_TRUE(config->IsAccessGranted(QString(), QStringLiteral("FOO")));
    // No one has signed in, so the default authenticator reports its public user.
    EXPECT_EQ(config->Authenticator()->UserName(), QStringLiteral("PUBLIC"));
    // Caught by hand and not with EXPECT_THROW, because the message is checked as well.
    try {
        config->CheckAccessGranted(uri, QStringLiteral("FOO"));
        ADD_FAILURE() << "no error";
    } catch (const EBAccessDeniedError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Access denied. The user is not allowed to perform this operation."));
    }
}

TEST(BrantleConfigTest, AuthenticationDataAreMacrosOfTheConfiguration)
{
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "Auth: Null\r\n  Defaults:\r\n    Realm: shop\r\n");
    TBAuthenticator *authenticator = config->Authenticator();
    // The nodes below Auth become the authenticator's own configuration.
    EXPECT_EQ(authenticator->Config()->GetString(QStringLiteral("Defaults/Realm")), QStringLiteral("shop"));
    // Set after the configuration was created; the macro below must read the current data and not
    // a copy from the start.
    authenticator->AuthData()->SetString(QStringLiteral("Login"), QStringLiteral("anna"));
    EXPECT_EQ(Expanded(config.get(), QStringLiteral("%Auth:Login%")), QStringLiteral("anna"));
}

TEST(BrantleConfigTest, UnknownServiceIdRaisesAndIsAskedAgain)
{
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "AccessControl: Ldap\r\n");
    // The failed lookup is not remembered as an answer, so the second request raises the same
    // error.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(ErrorMessageOf([&] { config->AC(); }), QStringLiteral("Class Ldap not found."));
}

TEST(BrantleConfigTest, CatalogNotificationsArePassedOn)
{
    THome home;
    const std::unique_ptr<TBConfig> config = ConfigOf(home, "");
    TNotificationLog log;
    config->AttachObserver(&log);
    // Called directly, in place of a catalog, with no subject. The context has to arrive at the
    // observer unchanged, including its tab.
    config->UpdateObserver(nullptr, QStringLiteral("ObjectAdded\tCustomer"));
    EXPECT_EQ(log.Contexts, QStringList{QStringLiteral("ObjectAdded\tCustomer")});
}
