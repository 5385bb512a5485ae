/*
 * Finds the application's home, configuration file and resources, and creates the services of a
 * configuration when they are first asked for. State holds what the process shares: home,
 * configuration class, instance, file name and resource list. BrantleConfigInitialize must fill it
 * before a configuration is read, because the file name comes from there. Inside a TBConfig,
 * catalogs, connections, macro engine, authenticator and access controller are each built on first
 * call, then kept. Access checks run through the authenticator to the access controller; resource
 * look-ups walk the shared list in order.
 */
#include "BrantleConfig.h"

#include "BrantleAuth.h"
#include "BrantleModels.h"
#include "BrantleViews.h"

#include "QFDB.h"
#include "QFUtils.h"
#include "QFYAML.h"

#include "FilePaths.h"
#include "Format.h"
#include "SysUtils.h"

#include <algorithm>
#include <optional>

namespace {

// These texts stay in English here and go through TranslateText where they are used. The
// placeholders take the adapter id first, then the database name.
QString SDBConnectionNotAvailable() { return QStringLiteral("DB connection type \"%s\" for database \"%s\" not available"); }
QString SResourceNotFound() { return QStringLiteral("Resource %s not found."); }
QString SAccessDenied() { return QStringLiteral("Access denied. The user is not allowed to perform this operation."); }
QString SHelpShortText() { return QStringLiteral("Help..."); }
QString SHelpLongText() { return QStringLiteral("Help guide for \"%s\"..."); }

QString SNotAConfigClass() { return QStringLiteral("The configuration class must derive from TBConfig"); }

const QString DefaultDatabaseName = QStringLiteral("Main");

// The framework's own home, tried in this order, each under the program's folder.
constexpr const char16_t *SystemHomeCandidates[] = {
    u"../Externals/Brantle/Home/",
    u"../../ext/Brantle/Home/",
    u"../../Externals/Brantle/Home/",
    u"../../../Home/",
    u"../../../../Brantle/Home/",
    u"%BRANTLE%/Home/",
};

// Image names that end in a size keep the size last.
constexpr const char16_t *ImageSizeSuffixes[] = {u"_16", u"_24", u"_32", u"_48"};

// What the whole process shares of the configuration.
struct TConfigClassState
{
    // Kept as it was given or computed; AppHomePath adds the trailing delimiter on each read.
    // Empty means not known yet.
    QString AppHomePath;
    // Null stands for TBConfig itself, see ConfigInstance.
    TQFClass ConfigClass = nullptr;
    std::unique_ptr<TBConfig> Instance;
    QString BaseConfigFileName;
    // Built when first needed after the framework starts or the home changes.
    std::optional<QList<TBConfig::TPathURL>> ResourceSearchList;
    TFormatSettings ConfigJSONFormatSettings;
};

TConfigClassState &State()
{
    // Being local to the function, the state is constructed at the first call, so code that runs
    // during static initialization can use it too.
    static TConfigClassState state;
    return state;
}

QString ComputeAppHomePath()
{
    const QString home = GetCmdLineParamValue(QStringLiteral("home"), QString());
    if (home.isEmpty())
        return ProgramFolder();
    // A relative home is simply appended, so this relies on ProgramFolder ending in a delimiter:
    // "site" under "/opt/shop/" gives "/opt/shop/site".
    return IsAbsolutePath(home) ? home : ProgramFolder() + home;
}

// Order matters: look-ups take the first match, so a file of the application hides the framework's
// file of the same name. For a program "Shop" the URLs are "/Shop/" and "/Shop-Brantle/". Folders
// that do not exist are left out, and the list may be empty.
QList<TBConfig::TPathURL> BuildResourceSearchList()
{
    QList<TBConfig::TPathURL> list;
    const QString appResources = ResolvePathCase(TBConfig::AppHomePath() + QStringLiteral("Resources"));
    if (DirectoryExists(appResources))
        list.append({IncludeTrailingPathDelimiter(appResources), QLatin1Char('/') + TBConfig::AppName() + QLatin1Char('/')});
    const QString systemResources =
        IncludeTrailingPathDelimiter(ResolvePathCase(TBConfig::SystemHomePath() + QStringLiteral("Resources")));
    // SystemHomePath falls back to the application's home, and then both folders are the same one;
    // this check keeps it from being listed twice.
    const bool listed = std::any_of(list.cbegin(), list.cend(), [&](const TBConfig::TPathURL &entry) {
        return QString::compare(entry.Path, systemResources, Qt::CaseInsensitive) == 0;
    });
    if (DirectoryExists(systemResources) && !listed)
        list.append({systemResources, QLatin1Char('/') + TBConfig::AppName() + QStringLiteral("-Brantle/")});
    return list;
}

// The reference points into the shared state. DestroyInstance and BrantleConfigFinalize destroy
// the list and SetAppHomePath replaces it, so do not hold the reference across them;
// ResourceSearchList gives a copy.
const QList<TBConfig::TPathURL> &SearchList()
{
    std::optional<QList<TBConfig::TPathURL>> &list = State().ResourceSearchList;
    if (!list)
        list = BuildResourceSearchList();
    return *list;
}

QString ChooseBaseConfigFileName()
{
    // A program "Shop" looks for "Config_Shop.yaml". The file is found whatever its letter case,
    // but the name is returned as spelled here; GetConfigFileName resolves the real case later.
    const QString named = Format(QStringLiteral("Config_%s.yaml"), {TBConfig::AppName()});
    if (FileExists(FindFileIgnoringCase(TBConfig::GetMetadataPath(), named)))
        return named;
    return QStringLiteral("Config.yaml");
}

// The resource in a folder of the list, letter case of the name ignored where it must.
QString ResourceIn(const TBConfig::TPathURL &entry, const QString &resourceFileName)
{
    return ResolvePathCase(entry.Path + NormalizePathSeparators(resourceFileName));
}

// With the suffix "_dis", "save_16" becomes "save_dis_16.png" and "save" becomes "save_dis.png".
// Only the listed sizes count: "brantle_128" is treated as a name without a size, so a suffix
// would go after "_128".
QString ImageFileName(const QString &resourceName, const QString &suffix)
{
    for (const char16_t *size : ImageSizeSuffixes) {
        const QStringView sizeText(size);
        if (resourceName.endsWith(sizeText))
            return resourceName.left(resourceName.size() - sizeText.size()) + suffix + sizeText.toString() + QStringLiteral(".png");
    }
    return resourceName + suffix + QStringLiteral(".png");
}

[[noreturn]] void RaiseResourceNotFound(const QString &resourceFileName)
{
    throw EBError(Format(TranslateText(SResourceNotFound()), {resourceFileName}));
}

// Clone is asked for a TQFNode, which is what makes the downcast valid. Ownership moves from the
// copy to the target, and the source tree keeps its own node.
void AppendCopy(TQFTree *target, const TQFNode *source)
{
    std::unique_ptr<TQFTree> copy = TQFTree::Clone(TQFNode::StaticClass(), source);
    target->AddChild(std::unique_ptr<TQFNode>(static_cast<TQFNode *>(copy.release())));
}

// Copies the children without the node that holds them, so a setting "Auth/Defaults/UserName" of
// the configuration is "Defaults/UserName" in the service's own configuration. AppendCopy, in
// contrast, brings the node itself along.
void AppendChildCopies(TQFTree *target, TQFNode *source)
{
    for (int i = 0; i < source->ChildCount(); ++i)
        AppendCopy(target, source->GetChild(i));
}

// The separator a format uses: the first of the candidates it holds, else the last one.
QChar SeparatorOf(const QString &format, std::initializer_list<char> candidates)
{
    // The order of the candidates decides, not the position in the format: with '.', '-', '/' the
    // format "dd/mm/yyyy" gives '/', but "dd/mm-yyyy" gives '-'.
    for (const char candidate : candidates) {
        if (format.contains(QLatin1Char(candidate)))
            return QLatin1Char(candidate);
    }
    // Reached for a format without any candidate, such as "hhnn", which gets ':' from the time
    // candidates. The list must not be empty, since its last element is read here.
    return QLatin1Char(*(candidates.end() - 1));
}

} // namespace

// ---------------------------------------------------------------------------------------
// TBConfigMacroExpander

TBConfigMacroExpander::TBConfigMacroExpander(TBConfig *config)
    : TQFTreeMacroExpander(config->Config(), QStringLiteral("Config")), m_config(config)
{
}

void TBConfigMacroExpander::DoExpand(QString &text)
{
    // The tree's macros go first, so a configuration value that itself contains "%HOME_PATH%" or
    // an image macro is still expanded by the steps below.
    TQFTreeMacroExpander::DoExpand(text);
    const QString home = TBConfig::AppHomePath();
    // The quoted form must be replaced before the plain one: "%Q%HOME_PATH%" ends in
    // "%HOME_PATH%", and the other order would leave a stray "%Q" before an unquoted path.
    ReplaceEvery(text, QStringLiteral("%Q%HOME_PATH%"), QuotedStr(home));
    ReplaceEvery(text, QStringLiteral("%HOME_PATH%"), home);
    // This one test covers both forms, as the quoted macro contains the plain one. The setting is
    // read and expanded only for texts that need it.
    if (text.contains(QStringLiteral("%UPLOAD_PATH%"))) {
        const QString upload = IncludeTrailingPathDelimiter(m_config->UploadPath());
        ReplaceEvery(text, QStringLiteral("%Q%UPLOAD_PATH%"), QuotedStr(upload));
        ReplaceEvery(text, QStringLiteral("%UPLOAD_PATH%"), upload);
    }
    ExpandImages(text);
}

void TBConfigMacroExpander::ExpandImages(QString &text) const
{
    ReplaceDelimited(text, QStringLiteral("%IMAGE("), QStringLiteral(")%"),
                     [this](const QString &name) -> std::optional<QString> {
                         // GetImageURL raises EBError for an image that no resource folder holds,
                         // so an unknown name is an error here and does not turn into an empty
                         // URL.
                         return m_config->GetImageURL(name, QString());
                     });
}

// ---------------------------------------------------------------------------------------
// TBConfig: class level

TBConfig::TBConfig() = default;

// The order follows who refers to whom. The catalogs go first, views before models. The
// authenticator's expander belongs to the engine but serves the authenticator's data, so it is
// taken out of the engine before the authenticator is freed. The engine goes last.
TBConfig::~TBConfig()
{
    InvalidateConfig();
    InvalidateCatalogs();
    if (m_authenticator && m_macroExpansionEngine)
        m_macroExpansionEngine->RemoveExpander(m_authenticator->MacroExpander());
    m_authenticator.reset();
    m_accessController.reset();
    m_connections.clear();
    m_macroExpansionEngine.reset();
}

std::unique_ptr<TBConfig> TBConfig::Create()
{
    auto config = std::make_unique<TBConfig>();
    // Called after the constructor has finished, because virtual calls made inside a constructor
    // would not reach a descendant's overrides. Create makes a plain TBConfig, whatever class
    // SetConfigClass has set.
    config->AfterConstruction();
    return config;
}

QString TBConfig::AppHomePath()
{
    QString &home = State().AppHomePath;
    if (home.isEmpty())
        home = ComputeAppHomePath();
    return IncludeTrailingPathDelimiter(home);
}

void TBConfig::SetAppHomePath(const QString &value)
{
    TConfigClassState &state = State();
    // Compares the stored text, not the folder: the same path with and without its trailing
    // delimiter counts as a change and frees the instance.
    if (value == state.AppHomePath)
        return;
    state.AppHomePath = value;
    // Must follow the assignment above, since the list is built from AppHomePath. For an empty
    // value this call is also what computes the home again. The configuration file name chosen at
    // start-up is not chosen anew.
    state.ResourceSearchList = BuildResourceSearchList();
    // Pointers obtained earlier from ConfigInstance, and from its catalogs and connections, are no
    // longer valid after this.
    state.Instance.reset();
}

QString TBConfig::SystemHomePath()
{
    for (const char16_t *candidate : SystemHomeCandidates) {
        QString folder = QString::fromUtf16(candidate);
        ExpandEnvironmentMacros(folder);
        // The candidates are relative to the program's folder, not to the current directory, and
        // the first that exists wins.
        folder = IncludeTrailingPathDelimiter(ExpandFileName(CombinePath(ProgramFolder(), folder)));
        if (DirectoryExists(folder))
            return folder;
    }
    return AppHomePath();
}

QString TBConfig::AppName()
{
    // "/opt/shop/Shop.exe" gives "Shop". The name goes into the resource URLs, the default home
    // URL and the name of the configuration file, so renaming the program changes all of them.
    return ChangeFileExt(ExtractFileName(ProgramFileName()), QString());
}

QString TBConfig::GetMetadataPath()
{
    return IncludeTrailingPathDelimiter(ResolvePathCase(AppHomePath() + QStringLiteral("Metadata")));
}

// Takes effect when the next instance is made; an existing one keeps its class. The check also
// backs the downcast in ConfigInstance.
void TBConfig::SetConfigClass(TQFClass value)
{
    Assert(value && value->InheritsFrom(TBConfig::StaticClass()), SNotAConfigClass());
    State().ConfigClass = value;
}

void TBConfig::DestroyInstance()
{
    TConfigClassState &state = State();
    // The home path, the class and the file name are kept, so the next ConfigInstance reads the
    // same configuration file again.
    state.ResourceSearchList.reset();
    state.Instance.reset();
}

// ---------------------------------------------------------------------------------------
// TBConfig: construction

void TBConfig::AfterConstruction()
{
    TQFComponent::AfterConstruction();
    // The program's settings are the starting point, and the configuration overrides only the
    // formats it names. The separators are then derived from the resulting formats: "dd.mm.yyyy"
    // sets the date separator to '.'. FrameworkFormatSettings is shared by the process, so the
    // configuration constructed last decides it.
    m_userFormatSettings = FormatSettings();
    TQFComponentConfig *config = Config();
    TFormatSettings &user = m_userFormatSettings;
    user.ShortTimeFormat = config->GetString(QStringLiteral("UserFormats/Time"), user.ShortTimeFormat);
    user.TimeSeparator = SeparatorOf(user.ShortTimeFormat, {'.', ':'});
    user.ShortDateFormat = config->GetString(QStringLiteral("UserFormats/Date"), user.ShortDateFormat);
    user.DateSeparator = SeparatorOf(user.ShortDateFormat, {'.', '-', '/'});
    // Only what the framework formats follows the configuration; the program's own
    // settings, which every window and generated file uses, stay the user's.
    FrameworkFormatSettings() = m_userFormatSettings;
}

QString TBConfig::GetConfigFileName() const
{
    // The base name is empty before BrantleConfigInitialize and after BrantleConfigFinalize; the
    // result would then name only the metadata folder.
    return ResolvePathCase(GetMetadataPath() + BaseConfigFileName());
}

// ---------------------------------------------------------------------------------------
// TBConfig: catalogs

TBModels *TBConfig::Models()
{
    if (m_models)
        return m_models.get();
    // The catalog stays in a local variable until Open has succeeded. If loading raises, m_models
    // is still null and the next call starts afresh. The observer is attached before Open, so
    // notifications sent while loading are passed on as well.
    auto models = std::make_unique<TBModels>();
    models->AfterConstruction();
    models->AttachObserver(this);
    models->SetPath(ResolvePathCase(GetMetadataPath() + QStringLiteral("Models")));
    models->Open();
    m_models = std::move(models);
    return m_models.get();
}

TBViews *TBConfig::Views()
{
    if (m_views)
        return m_views.get();
    // Calling Models here opens the models first; the views keep referring to that catalog, which
    // therefore must outlive them.
    auto views = std::make_unique<TBViews>(Models());
    views->AfterConstruction();
    views->AttachObserver(this);
    views->Layouts()->AttachObserver(this);
    views->SetPath(ResolvePathCase(GetMetadataPath() + QStringLiteral("Views")));
    // The layouts' path is read back only after the views' own path has been set, and then gets
    // the letter case found on disk.
    views->Layouts()->SetPath(ResolvePathCase(views->Layouts()->Path()));
    views->Open();
    m_views = std::move(views);
    return m_views.get();
}

void TBConfig::InvalidateCatalogs()
{
    // Views before models, because the views refer to the models. Pointers returned earlier by
    // Views and Models become invalid.
    m_views.reset();
    m_models.reset();
}

// ---------------------------------------------------------------------------------------
// TBConfig: databases

QStringList TBConfig::DBConnectionNames()
{
    TQFNode *databases = Config()->FindNode(QStringLiteral("Databases"), false);
    return databases ? databases->GetChildNames() : QStringList();
}

QString TBConfig::DatabaseName()
{
    // A "DatabaseRouter" node takes precedence, and "DefaultDatabaseName" is then not read here.
    // The node's value is the router's id, and the node itself is passed as the parameters, so a
    // static router finds its "DatabaseName" among the children.
    if (TQFNode *router = Config()->FindNode(QStringLiteral("DatabaseRouter"), false))
        return SharedDatabaseRouterFactory()->GetDatabaseName(router->AsString(), this, router);
    return Config()->GetExpandedString(QStringLiteral("DefaultDatabaseName"), DefaultDatabaseName);
}

TQFDBConnection *TBConfig::DefaultDBConnection()
{
    return GetDBConnection(DatabaseName());
}

TQFDBConnection *TBConfig::GetDBConnection(const QString &databaseName)
{
    // The key is the name exactly as given, so two spellings that differ in letter case are cached
    // as separate entries.
    const auto cached = m_connections.find(databaseName);
    if (cached != m_connections.end())
        return cached->second.get();
    const QString path = QStringLiteral("Databases/") + databaseName;
    QString adapterId;
    TQFDBAdapter *adapter = nullptr;
    // Both steps, reading the adapter id and finding the adapter, end in the same message. The id
    // in it is empty when reading the setting was what failed.
    try {
        adapterId = Config()->GetExpandedString(path);
        adapter = SharedDBAdapterRegistry()->GetDBAdapter(adapterId);
    } catch (const Exception &) {
        throw EBError(Format(TranslateText(SDBConnectionNotAvailable()), {adapterId, databaseName}));
    }
    std::unique_ptr<TQFDBConnection> connection = adapter->CreateDBConnection();
    // The connection gets copies, so it does not depend on the configuration's tree. "Connection"
    // is expected to exist, while "Config" may be missing.
    AppendCopy(connection->Config(), Config()->GetNode(path + QStringLiteral("/Connection")));
    if (TQFNode *extra = Config()->FindNode(path + QStringLiteral("/Config"), false))
        AppendCopy(connection->Config(), extra);
    // Taken before the move below, which empties the local pointer. The connection enters the
    // cache only once it is fully set up, so a failure above leaves no entry behind.
    TQFDBConnection *made = connection.get();
    m_connections.emplace(databaseName, std::move(connection));
    return made;
}

// ---------------------------------------------------------------------------------------
// TBConfig: settings

QString TBConfig::AppTitle()
{
    return Config()->GetString(QStringLiteral("AppTitle"), QStringLiteral("Brantle"));
}

QString TBConfig::AppIcon()
{
    return Config()->GetString(QStringLiteral("AppIcon"), QStringLiteral("brantle_128"));
}

QString TBConfig::GetHomeURL()
{
    // Only the default is lower-cased as a whole, ending in "brantle/shop" for a program "Shop"; a
    // configured URL keeps its spelling.
    return Config()->GetString(QStringLiteral("HomeUrl"),
                               (QStringLiteral("http://localhost/brantle/") + AppName()).toLower());
}

QString TBConfig::MultiFieldSeparator()
{
    return Config()->GetString(QStringLiteral("MultiFieldSeparator"), QStringLiteral("~"));
}

bool TBConfig::LanguagePerSession()
{
    return Config()->GetBoolean(QStringLiteral("LanguagePerSession"), false);
}

QString TBConfig::FOPEnginePath()
{
    return Config()->GetExpandedString(QStringLiteral("FOPEnginePath"));
}

QString TBConfig::UploadPath()
{
    return Config()->GetExpandedString(QStringLiteral("UploadPath"));
}

QString TBConfig::UploadURL()
{
    const QList<TPathURL> &list = SearchList();
    // The default is the URL of the first resource folder: the application's if it has one,
    // otherwise the framework's, and empty when neither exists.
    return Config()->GetExpandedString(QStringLiteral("UploadURL"), list.isEmpty() ? QString() : list.first().URL);
}

void TBConfig::GetHelpSupport(bool &showLink, QString &hRef, QString &hrefStyle, QString &shortText,
                              QString &longText)
{
    TQFComponentConfig *config = Config();
    hRef = config->GetExpandedString(QStringLiteral("Defaults/Help/HRef"));
    hrefStyle = config->GetExpandedString(QStringLiteral("Defaults/Help/HrefStyle"), QStringLiteral("font-size: small"));
    shortText = config->GetExpandedString(QStringLiteral("Defaults/Help/ShortText"), TranslateText(SHelpShortText()));
    longText = config->GetExpandedString(QStringLiteral("Defaults/Help/LongText"), TranslateText(SHelpLongText()));
    // Only the link target decides whether help is shown; the style and both texts are filled in
    // either way.
    showLink = !hRef.isEmpty();
}

// ---------------------------------------------------------------------------------------
// TBConfig: macros and access

TQFMacroExpansionEngine *TBConfig::MacroExpansionEngine()
{
    if (m_macroExpansionEngine)
        return m_macroExpansionEngine.get();
    auto engine = std::make_unique<TQFMacroExpansionEngine>();
    // The engine asks for the formats through this callback instead of holding its own copy.
    // Capturing this is sound because the configuration owns the engine and frees it in its
    // destructor.
    engine->OnGetFormatSettings = [this] { return m_userFormatSettings; };
    AddStandardMacroExpanders(engine.get());
    engine->AddExpander(std::make_unique<TBConfigMacroExpander>(this));
    m_macroExpansionEngine = std::move(engine);
    return m_macroExpansionEngine.get();
}

TBAuthenticator *TBConfig::Authenticator()
{
    if (m_authenticator)
        return m_authenticator.get();
    std::unique_ptr<TBAuthenticator> authenticator =
        SharedAuthenticatorFactory()->CreateObject(Config()->GetExpandedString(QStringLiteral("Auth"), QStringLiteral("Null")));
    // The settings below "Auth" are copied in before the authenticator is handed out, so its first
    // caller already finds its defaults there.
    if (TQFNode *settings = Config()->FindNode(QStringLiteral("Auth"), false))
        AppendChildCopies(authenticator->Config(), settings);
    // From here the engine owns the expander while the authenticator still points to it, which is
    // why the destructor removes it explicitly. The call also creates the engine if nobody has
    // used it yet.
    MacroExpansionEngine()->AddExpander(authenticator->ReleaseMacroExpander());
    m_authenticator = std::move(authenticator);
    return m_authenticator.get();
}

TBAccessController *TBConfig::AC()
{
    if (m_accessController)
        return m_accessController.get();
    std::unique_ptr<TBAccessController> controller = SharedAccessControllerFactory()->CreateObject(
        Config()->GetExpandedString(QStringLiteral("AccessControl"), QStringLiteral("Null")));
    if (TQFNode *settings = Config()->FindNode(QStringLiteral("AccessControl"), false)) {
        AppendChildCopies(controller->Config(), settings);
        // Init opens the log named by "Log/FileName", so it has to come after the copying. Without
        // an "AccessControl" node there are no log settings, and Init is not called.
        controller->Init();
    }
    m_accessController = std::move(controller);
    return m_accessController.get();
}

// Answers for the authenticator's current user and creates both services if needed.
// IsAccessGranted and CheckAccessGranted pass through here, so an override changes their answers
// too.
QVariant TBConfig::GetAccessGrantValue(const QString &acURI, const QString &mode, const QVariant &defaultValue)
{
    return AC()->GetAccessGrantValue(Authenticator()->UserName(), acURI, mode, defaultValue);
}

bool TBConfig::IsAccessGranted(const QString &acURI, const QString &mode)
{
    // With Null as the default, whatever stays unspecified is refused. Under the "Null" controller
    // "VIEW" gives 1 and is granted, while a non-standard mode such as "PRINT" on a named resource
    // gives Null and is not.
    return IsGrantValue(GetAccessGrantValue(acURI, mode, Null()));
}

void TBConfig::CheckAccessGranted(const QString &resourceURI, const QString &mode)
{
    if (!IsAccessGranted(resourceURI, mode))
        throw EBAccessDeniedError(TranslateText(SAccessDenied()));
}

// ---------------------------------------------------------------------------------------
// TBConfig: resources

QString TBConfig::FindResourcePathName(const QString &resourceFileName) const
{
    for (const TPathURL &entry : SearchList()) {
        const QString fileName = ResourceIn(entry, resourceFileName);
        if (FileExists(fileName))
            return fileName;
    }
    return QString();
}

QString TBConfig::GetResourcePathName(const QString &resourceFileName) const
{
    const QString fileName = FindResourcePathName(resourceFileName);
    if (fileName.isEmpty())
        RaiseResourceNotFound(resourceFileName);
    return fileName;
}

QString TBConfig::FindURLInList(const QString &resourceFileName) const
{
    for (const TPathURL &entry : SearchList()) {
        if (FileExists(ResourceIn(entry, resourceFileName)))
            return entry.URL + NormalizePathSeparators(resourceFileName);
    }
    return QString();
}

QString TBConfig::FindResourceURL(const QString &resourceFileName)
{
    const QString languageId = Config()->GetString(QStringLiteral("LanguageId"));
    if (languageId.isEmpty() || SameText(languageId, QStringLiteral("en")))
        return FindURLInList(resourceFileName);
    const QString extension = ExtractFileExt(resourceFileName);
    // For the language "it", "img/logo.png" becomes "img/logo_it.png". An image's size stays
    // before the language: "save_16.png" becomes "save_16_it.png".
    const QString localized = resourceFileName.left(resourceFileName.size() - extension.size()) + QLatin1Char('_')
                              + languageId + extension;
    // The localized name is tried in all folders before the plain one, so a localized file of the
    // framework wins over an unlocalized file of the application.
    const QString found = FindURLInList(localized);
    return found.isEmpty() ? FindURLInList(resourceFileName) : found;
}

QString TBConfig::GetResourceURL(const QString &resourceFileName)
{
    const QString url = FindResourceURL(resourceFileName);
    if (url.isEmpty())
        RaiseResourceNotFound(resourceFileName);
    return url;
}

QString TBConfig::FindImagePath(const QString &resourceName, const QString &suffix) const
{
    return FindResourcePathName(ImageFileName(resourceName, suffix));
}

QString TBConfig::FindImageURL(const QString &resourceName, const QString &suffix)
{
    return FindResourceURL(ImageFileName(resourceName, suffix));
}

QString TBConfig::GetImageURL(const QString &resourceName, const QString &suffix)
{
    return GetResourceURL(ImageFileName(resourceName, suffix));
}

void TBConfig::UpdateObserver(IQFSubject *subject, const QString &context)
{
    TQFComponent::UpdateObserver(subject, context);
    // Only the context is handed on, not the catalog that sent it.
    NotifyObservers(context);
}

// ---------------------------------------------------------------------------------------
// Process-wide state

TBConfig *ConfigInstance()
{
    TConfigClassState &state = State();
    if (!state.Instance) {
        const TQFClass configClass = state.ConfigClass ? state.ConfigClass : TBConfig::StaticClass();
        std::unique_ptr<TQFObject> made = configClass->CreateInstance();
        // The instance is stored only after CreateInstance returns. Construction code of a
        // configuration class must not call ConfigInstance, as it would still find none and start
        // making another. The downcast holds because SetConfigClass accepts only descendants of
        // TBConfig.
        state.Instance.reset(static_cast<TBConfig *>(made.release()));
    }
    return state.Instance.get();
}

QString BaseConfigFileName()
{
    return State().BaseConfigFileName;
}

QList<TBConfig::TPathURL> ResourceSearchList()
{
    return SearchList();
}

const TFormatSettings &ConfigJSONFormatSettings()
{
    return State().ConfigJSONFormatSettings;
}

void BrantleConfigInitialize()
{
    // Clears what an earlier start left, including a home set by SetAppHomePath, so the file name
    // and resource list below are based on the command line's or the program's folder.
    BrantleConfigFinalize();
    TConfigClassState &state = State();
    state.ConfigClass = TBConfig::StaticClass();
    state.BaseConfigFileName = ChooseBaseConfigFileName();
    state.ResourceSearchList = BuildResourceSearchList();
    TFormatSettings json = FormatSettings();
    json.DecimalSeparator = QLatin1Char('.');
    json.ThousandSeparator = QLatin1Char(',');
    json.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    json.ShortTimeFormat = QStringLiteral("hh:nn:ss");
    json.DateSeparator = QLatin1Char('/');
    json.TimeSeparator = QLatin1Char(':');
    // Stored before the long time format is changed, so that change reaches only the YAML
    // settings; the JSON settings keep the program's long time format.
    state.ConfigJSONFormatSettings = json;
    // The YAML writer puts times in the long format; a locale's own (with AM/PM, say) would
    // not read back.
    json.LongTimeFormat = QStringLiteral("hh:nn:ss");
    YamlFormatSettings() = json;
}

void BrantleConfigFinalize()
{
    TConfigClassState &state = State();
    // The instance goes first, while the rest of the shared state it may refer to is still in
    // place. The JSON format settings are not cleared; the next start overwrites them.
    state.Instance.reset();
    state.ResourceSearchList.reset();
    state.AppHomePath.clear();
    state.BaseConfigFileName.clear();
    state.ConfigClass = nullptr;
}
