/*
 * Decides who is signed in, what a user may do with a resource, and which database a request goes
 * to. Each of these jobs has a base class whose public methods fix the order of steps and leave
 * the actual answer to Internal methods that subclasses supply. Objects are made by class id
 * through factories, which share one process-wide set of slots with their registries.
 * BrantleAuthInitialize has to run before the built-in ids can be used, and BrantleAuthFinalize
 * empties the slots again.
 */
#include "BrantleAuth.h"

#include "QFUtils.h"

#include "DateText.h"
#include "Exceptions.h"
#include "FilePaths.h"
#include "Variants.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

QString SNoAuthData() { return QStringLiteral("Authentication data must be given"); }
QString SNoMode() { return QStringLiteral("An access mode must be given"); }

const QString PublicUserName = QStringLiteral("PUBLIC");
// Not itself one of the standard modes, so asking for it directly triggers no second lookup.
const QString AllMode = QStringLiteral("ALL");
// Serves both as the registration id and as the fallback for an empty class id, so the two cannot
// drift apart.
const QString StaticRouterId = QStringLiteral("Static");
const QString DefaultDatabaseName = QStringLiteral("Main");

constexpr const char16_t *StandardModes[] = {u"VIEW", u"RUN", u"READ", u"ADD", u"MODIFY", u"DELETE"};
// The order must match the field list that GetAccessGrantValue passes to WriteLine.
constexpr const char16_t *LogHeader[] = {u"DateTime", u"UserId", u"ResourceURI", u"Mode", u"DefaultValue", u"Result"};

// In these messages %1 is the file name and %2 the system's error text. Both are filled by one arg
// call, so a "%2" inside a file name is not replaced.
QString SLogNotCreated() { return QStringLiteral("Cannot create file \"%1\". %2"); }
QString SLogNotOpened() { return QStringLiteral("Cannot open file \"%1\". %2"); }
QString SLogNotWritten() { return QStringLiteral("Cannot write file \"%1\". %2"); }

// Members are destroyed in reverse order, so each factory, declared after its registry, goes
// before the registry it was given.
struct TAuthSlots
{
    std::unique_ptr<TBAuthenticatorRegistry> AuthenticatorRegistry;
    std::unique_ptr<TBAuthenticatorFactory> AuthenticatorFactory;
    std::unique_ptr<TBAccessControllerRegistry> AccessControllerRegistry;
    std::unique_ptr<TBAccessControllerFactory> AccessControllerFactory;
    std::unique_ptr<TBDatabaseRouterRegistry> DatabaseRouterRegistry;
    std::unique_ptr<TBDatabaseRouterFactory> DatabaseRouterFactory;
};

TAuthSlots &Slots()
{
    // Built on the first call, so the slots can be used whatever the order of static
    // initialisation.
    static TAuthSlots held;
    return held;
}

// The factory's object as the kind it makes; every class of these registries is of it.
template <typename T>
std::unique_ptr<T> Downcast(std::unique_ptr<TQFObject> object)
{
    // Ownership moves with release(). The cast is unchecked, so registering a class of another
    // kind would be undefined behaviour.
    return std::unique_ptr<T>(static_cast<T *>(object.release()));
}

// Tells whether the "ALL" entry may still change a mode's own answer. Any other value, such as 0,
// is final.
bool IsOneOrNull(const QVariant &value)
{
    return VarIsNull(value) || IsGrantValue(value);
}

QString LogValueText(const QVariant &value)
{
    return VarIsNullOrEmpty(value) ? QStringLiteral("<null>") : VariantToText(value);
}

} // namespace

// The lines of an access controller's log: appended to the file (a log is never rewritten),
// UTF-8 without byte order mark, CR LF, each line on disk once written.
class TBAccessLog
{
public:
    TBAccessLog(const QString &fileName, const QString &separator, const QString &delimiter, bool includeHeader);
    TBAccessLog(const TBAccessLog &) = delete;
    TBAccessLog &operator=(const TBAccessLog &) = delete;

    void WriteLine(const QStringList &fields);

private:
    void WriteRawLine(const QStringList &fields);
    QString Enclosed(const QString &field) const;

    QFile m_file;
    QString m_separator;
    QString m_delimiter;
    // The header waits for the first real line, so a log that receives no entries stays empty.
    bool m_headerPending = false;
};

// Only the first character of the delimiter is kept. An empty delimiter stays empty and turns
// enclosing off.
TBAccessLog::TBAccessLog(const QString &fileName, const QString &separator, const QString &delimiter,
                         bool includeHeader)
    : m_file(fileName), m_separator(separator), m_delimiter(delimiter.left(1))
{
    // Both branches open in append mode. The check decides whether the folder is created and which
    // exception reports a failure.
    if (!FileExists(fileName)) {
        const QString folder = ExtractFilePath(fileName);
        // A bare file name has no folder part, so there is nothing to create.
        if (!folder.isEmpty())
            ForceDirectories(folder);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw EFCreateError(SLogNotCreated().arg(fileName, m_file.errorString()));
    } else if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw EFOpenError(SLogNotOpened().arg(fileName, m_file.errorString()));
    }
    // A file that already holds lines gets no second header when the log is reopened.
    m_headerPending = includeHeader && m_file.size() <= 0;
}

void TBAccessLog::WriteLine(const QStringList &fields)
{
    if (m_headerPending) {
        QStringList header;
        for (const char16_t *name : LogHeader)
            header.append(QString::fromUtf16(name));
        WriteRawLine(header);
        // Cleared only after the write succeeds, so a failed header is tried again with the next
        // line.
        m_headerPending = false;
    }
    WriteRawLine(fields);
}

void TBAccessLog::WriteRawLine(const QStringList &fields)
{
    QStringList enclosed;
    enclosed.reserve(fields.size());
    for (const QString &field : fields)
        enclosed.append(Enclosed(field));
    const QByteArray line = (enclosed.join(m_separator) + QStringLiteral("\r\n")).toUtf8();
    // The flush after each line hands it over at once, and a short write counts as a failure just
    // like a failed flush.
    if (m_file.write(line) != line.size() || !m_file.flush())
        throw EInOutError(SLogNotWritten().arg(m_file.fileName(), m_file.errorString()));
}

QString TBAccessLog::Enclosed(const QString &field) const
{
    if (m_delimiter.isEmpty())
        return field;
    QString text = field;
    // A delimiter inside the text is doubled so that a reader can tell it from the closing one:
    // with the delimiter ", the field a"b becomes "a""b".
    text.replace(m_delimiter, m_delimiter + m_delimiter);
    return m_delimiter + text + m_delimiter;
}

// ---------------------------------------------------------------------------------------
// TBAuthenticator

TBAuthenticator::TBAuthenticator() = default;
TBAuthenticator::~TBAuthenticator() = default;

// This work needs the subclass's InternalDefineAuthData, which a base class constructor could not
// reach.
void TBAuthenticator::AfterConstruction()
{
    TQFComponent::AfterConstruction();
    m_authData = std::make_unique<TQFNode>();
    DefineAuthData(m_authData.get());
    // The expander is given the address of this node. Authenticate and Logout therefore refill the
    // same node and do not replace it.
    m_ownedMacroExpander = std::make_unique<TQFTreeMacroExpander>(m_authData.get(), QStringLiteral("Auth"));
    // A plain pointer is kept as well, because ReleaseMacroExpander can hand the ownership to
    // someone else.
    m_macroExpander = m_ownedMacroExpander.get();
    m_isAuthenticated = false;
    m_isBCrypted = false;
}

// Runs the hooks around InternalAuthenticate. A refusal returns false and an exception is passed
// on, but both go through Logout first, so no data of the failed attempt remains.
bool TBAuthenticator::Authenticate(TQFNode *authData)
{
    Assert(authData != nullptr, SNoAuthData());
    m_authData->Assign(authData);
    bool result = false;
    try {
        BeforeAuthenticate(authData);
        result = InternalAuthenticate(authData);
        // Set before AfterAuthenticate, so that hook already sees the user as signed in.
        m_isAuthenticated = result;
    } catch (...) {
        Logout();
        throw;
    }
    if (!result) {
        Logout();
        return false;
    }
    try {
        AfterAuthenticate(authData);
    } catch (...) {
        // A user whose sign-in failed half way must not stay signed in.
        Logout();
        throw;
    }
    // The hooks work on the caller's node, so it is copied again to pick up whatever they added or
    // changed.
    m_authData->Assign(authData);
    return true;
}

// Clears the data and defines it anew, so the fields exist with their configured defaults, as
// after construction.
void TBAuthenticator::Logout()
{
    m_authData->Clear();
    DefineAuthData(m_authData.get());
    m_isAuthenticated = false;
}

void TBAuthenticator::DefineAuthData(TQFNode *authData)
{
    Assert(authData != nullptr, SNoAuthData());
    // The fields must be defined first, because the defaults are applied only to children that
    // already exist.
    InternalDefineAuthData(authData);
    ApplyDefaultAuthData(authData);
}

QString TBAuthenticator::UserName() const
{
    return PublicUserName;
}

// Read from the current data on each call, so the answer follows Authenticate and Logout. Only the
// value 1 means yes.
bool TBAuthenticator::MustChangePassword() const
{
    return m_authData->GetInteger(QStringLiteral("MUST_CHANGE_PASSWORD")) == 1;
}

bool TBAuthenticator::MustConfirmAccess() const
{
    return m_authData->GetInteger(QStringLiteral("MUST_CONFIRM_ACCESS")) == 1;
}

bool TBAuthenticator::GetMustInputPin() const
{
    return m_authData->GetInteger(QStringLiteral("MUST_INPUT_PIN")) == 1;
}

void TBAuthenticator::ResetPassword(TQFNode *)
{
    RaiseAbstractError();
}

void TBAuthenticator::QRGenerate(TQFNode *)
{
    RaiseAbstractError();
}

bool TBAuthenticator::IsPasswordMatching(const QString &, const QString &)
{
    // There is no return statement because RaiseAbstractError is relied on not to come back.
    RaiseAbstractError();
}

bool TBAuthenticator::CanBypassURLParam(const QString &) const
{
    return false;
}

// After this call m_macroExpander still points to the expander, so the new owner must keep it
// alive while the authenticator uses it. The expander in turn depends on the authenticator's data
// node. A second call returns null.
std::unique_ptr<TQFTreeMacroExpander> TBAuthenticator::ReleaseMacroExpander()
{
    return std::move(m_ownedMacroExpander);
}

void TBAuthenticator::BeforeAuthenticate(TQFNode *) {}
// An override may throw to reject a sign-in that InternalAuthenticate accepted; Authenticate then
// logs the user out.
void TBAuthenticator::AfterAuthenticate(TQFNode *) {}

bool TBAuthenticator::InternalAuthenticate(TQFNode *)
{
    RaiseAbstractError();
}

void TBAuthenticator::InternalDefineAuthData(TQFNode *)
{
    RaiseAbstractError();
}

// The default for a child named X is read from "Defaults/X". A configured default without a
// matching child is ignored.
void TBAuthenticator::ApplyDefaultAuthData(TQFNode *authData)
{
    TQFComponentConfig *config = Config();
    for (int i = 0; i < authData->ChildCount(); ++i) {
        TQFNode *child = authData->GetChild(i);
        child->AssignValue(config->FindNode(QStringLiteral("Defaults/") + child->Name(), false));
    }
}

bool TBNullAuthenticator::InternalAuthenticate(TQFNode *)
{
    return true;
}

void TBNullAuthenticator::InternalDefineAuthData(TQFNode *) {}

// ---------------------------------------------------------------------------------------
// TBAccessController

QVariant TBAccessController::GetAccessGrantValue(const QString &userId, const QString &resourceURI,
                                                 const QString &mode, const QVariant &defaultValue)
{
    // Checked before the resource, so an empty mode is an error even where no access control
    // applies. The early return below also skips the log.
    Assert(!mode.isEmpty(), SNoMode());
    // A metadata file without a resource name opts out of access control; a user without an
    // id is asked about like any other.
    if (resourceURI.isEmpty())
        return 1;
    QVariant result = InternalGetAccessGrantValue(userId, resourceURI, mode);
    // For a standard mode, an "ALL" entry overrides a 1 or fills in a missing answer. If READ
    // gives null and ALL gives 1, the result is 1; if READ gives 1 and ALL gives 0, it is 0. If
    // READ gives 0, ALL is not asked and 0 stands.
    if (IsStandardMode(mode) && IsOneOrNull(result)) {
        const QVariant all = InternalGetAccessGrantValue(userId, resourceURI, AllMode);
        if (!VarIsNull(all))
            result = all;
    }
    // The caller's default counts only when neither lookup gave an answer.
    if (VarIsNull(result))
        result = defaultValue;
    // Logs the final value, after "ALL" and the default were applied. A failed write raises, so
    // the caller then gets no answer.
    if (m_log) {
        m_log->WriteLine({DateTimeToStr(FrameworkNow(), FrameworkFormatSettings()), userId, resourceURI, mode,
                          LogValueText(defaultValue), LogValueText(result)});
    }
    return result;
}

bool TBAccessController::IsAccessGranted(const QString &userId, const QString &resourceURI, const QString &mode)
{
    // With null as the default, a question that nobody answers is a refusal.
    return IsGrantValue(GetAccessGrantValue(userId, resourceURI, mode, Null()));
}

// The comparison is case-sensitive: "READ" is a standard mode, "read" is not.
bool TBAccessController::IsStandardMode(const QString &mode)
{
    return std::any_of(std::begin(StandardModes), std::end(StandardModes),
                       [&](const char16_t *standard) { return mode == QStringView(standard); });
}

TBAccessController::TBAccessController() = default;
// Defined here because deleting m_log needs the full TBAccessLog type.
TBAccessController::~TBAccessController() = default;

// Until this has run there is no log, and questions are answered without being recorded.
void TBAccessController::Init()
{
    InternalInit();
}

QString TBAccessController::InternalGetClassId() const
{
    // TBNullAccessController becomes "Null", the id it is registered under.
    return RemovePrefixAndSuffix(RemovePrefix(ClassName(), QStringLiteral("T")), QStringLiteral("B"),
                                 QStringLiteral("AccessController"));
}

QVariant TBAccessController::InternalGetAccessGrantValue(const QString &, const QString &, const QString &)
{
    RaiseAbstractError();
}

void TBAccessController::InternalInit()
{
    // Closing first lets Init be called again: the old file is released before the settings are
    // read anew. If no file name is configured any more, logging stops.
    CloseLog();
    OpenLog();
}

void TBAccessController::CloseLog()
{
    m_log.reset();
}

void TBAccessController::OpenLog()
{
    TQFComponentConfig *config = Config();
    const QString fileName = config->GetExpandedString(QStringLiteral("Log/FileName"));
    if (fileName.isEmpty())
        return;
    m_log = std::make_unique<TBAccessLog>(fileName,
                                          config->GetExpandedString(QStringLiteral("Log/FieldSeparator"), QStringLiteral("\t")),
                                          config->GetExpandedString(QStringLiteral("Log/FieldDelimiter")),
                                          config->GetBoolean(QStringLiteral("Log/IncludeHeader"), true));
}

QVariant TBNullAccessController::InternalGetAccessGrantValue(const QString &, const QString &,
                                                             const QString &mode)
{
    // Other modes get null, so the caller's default decides them. "ALL" is among these, so the
    // second lookup in GetAccessGrantValue leaves the 1 for a standard mode unchanged.
    return IsStandardMode(mode) ? QVariant(1) : Null();
}

bool IsGrantValue(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        return false;
    bool isNumber = false;
    // Compares by number, so the text "1" grants as well as the integer 1, while 2, 0 and text
    // that is not a number do not.
    const double number = value.toDouble(&isNumber);
    return isNumber && number == 1;
}

// ---------------------------------------------------------------------------------------
// Database routers

QString TBDatabaseRouter::GetDatabaseName(TQFObject *callerContext, TQFNode *params)
{
    return InternalGetDatabaseName(callerContext, params);
}

QString TBDatabaseRouter::InternalGetDatabaseName(TQFObject *, TQFNode *)
{
    RaiseAbstractError();
}

QString TBStaticDatabaseRouter::InternalGetDatabaseName(TQFObject *, TQFNode *params)
{
    // Parameters are optional for this router; without them the default name is used directly.
    if (!params)
        return DefaultDatabaseName;
    return params->GetExpandedString(QStringLiteral("DatabaseName"), DefaultDatabaseName);
}

// ---------------------------------------------------------------------------------------
// Factories

std::unique_ptr<TBAuthenticator> TBAuthenticatorFactory::CreateObject(const QString &classId)
{
    return Downcast<TBAuthenticator>(TQFFactory::CreateObject(classId));
}

std::unique_ptr<TBAccessController> TBAccessControllerFactory::CreateObject(const QString &classId)
{
    return Downcast<TBAccessController>(TQFFactory::CreateObject(classId));
}

std::unique_ptr<TBDatabaseRouter> TBDatabaseRouterFactory::CreateObject(const QString &classId)
{
    return Downcast<TBDatabaseRouter>(TQFFactory::CreateObject(classId));
}

QString TBDatabaseRouterFactory::GetDatabaseName(const QString &classId, TQFObject *callerContext,
                                                 TQFNode *params)
{
    // The router lives only for this call, so it cannot carry state from one request to the next.
    const std::unique_ptr<TBDatabaseRouter> router = CreateObject(classId.isEmpty() ? StaticRouterId : classId);
    return router->GetDatabaseName(callerContext, params);
}

TBAuthenticatorRegistry *SharedAuthenticatorRegistry()
{
    return MadeAtFirstUse(Slots().AuthenticatorRegistry);
}

TBAuthenticatorFactory *SharedAuthenticatorFactory()
{
    // Asking for the registry here means the factory is tied to the shared one, even if nothing
    // has used that registry yet.
    return MadeAtFirstUse(Slots().AuthenticatorFactory, SharedAuthenticatorRegistry());
}

TBAccessControllerRegistry *SharedAccessControllerRegistry()
{
    return MadeAtFirstUse(Slots().AccessControllerRegistry);
}

TBAccessControllerFactory *SharedAccessControllerFactory()
{
    return MadeAtFirstUse(Slots().AccessControllerFactory, SharedAccessControllerRegistry());
}

TBDatabaseRouterRegistry *SharedDatabaseRouterRegistry()
{
    return MadeAtFirstUse(Slots().DatabaseRouterRegistry);
}

TBDatabaseRouterFactory *SharedDatabaseRouterFactory()
{
    return MadeAtFirstUse(Slots().DatabaseRouterFactory, SharedDatabaseRouterRegistry());
}

void BrantleAuthInitialize()
{
    // Starting from empty slots makes a repeated call harmless to the built-in ids, but it also
    // drops classes registered by others, so those must be registered after this call.
    BrantleAuthFinalize();
    SharedAuthenticatorRegistry()->RegisterClass(QStringLiteral("Null"), TBNullAuthenticator::StaticClass());
    SharedAccessControllerRegistry()->RegisterClass(QStringLiteral("Null"), TBNullAccessController::StaticClass());
    SharedDatabaseRouterRegistry()->RegisterClass(StaticRouterId, TBStaticDatabaseRouter::StaticClass());
}

// Pointers obtained earlier from the Shared functions are invalid after this. The factories go
// first because they were made with the registries.
void BrantleAuthFinalize()
{
    TAuthSlots &held = Slots();
    held.AuthenticatorFactory.reset();
    held.AccessControllerFactory.reset();
    held.DatabaseRouterFactory.reset();
    held.AuthenticatorRegistry.reset();
    held.AccessControllerRegistry.reset();
    held.DatabaseRouterRegistry.reset();
}
