#pragma once

// The configuration's three pluggable services, each chosen by id: the authenticator, which
// knows the current user; the access controller, which answers whether that user may use a
// resource in a mode; and the database router, which names the database of a caller. The
// framework brings one of each: the "Null" authenticator (everybody is "PUBLIC"), the "Null"
// access controller (the six standard modes are granted) and the "Static" router.

#include "BrantleTypes.h"

#include "QFComponent.h"
#include "QFTree.h"

#include <QString>
#include <QVariant>

#include <memory>

HV_DECLARE_EXCEPTION(EBAccessDeniedError, EBError)

// ---------------------------------------------------------------------------------------
// Authentication

class TBAuthenticator : public TQFComponent
{
    QF_CLASS(TBAuthenticator, TQFComponent)

public:
    TBAuthenticator();
    ~TBAuthenticator() override;

    void AfterConstruction() override;

    // Copies the data in, asks the descendant, and logs out again when it refuses or fails.
    bool Authenticate(TQFNode *authData);
    virtual void Logout();
    // The nodes the authenticator expects, with the values of "Defaults/<name>".
    void DefineAuthData(TQFNode *authData);

    virtual bool IsAuthenticated() const { return m_isAuthenticated; }
    virtual bool IsBCrypted() const { return m_isBCrypted; }
    virtual bool IsClearPassword() const { return true; }
    virtual QString UserName() const;
    virtual QString Password() const { return QString(); }
    virtual void SetPassword(const QString &) {}
    virtual QString SecretCode() const { return QString(); }
    virtual bool MustChangePassword() const;
    virtual bool MustConfirmAccess() const;
    virtual bool GetMustInputPin() const;
    virtual void ResetPassword(TQFNode *params);
    virtual void QRGenerate(TQFNode *params);
    virtual bool IsPasswordMatching(const QString &suppliedPasswordHash, const QString &storedPasswordHash);
    virtual bool CanBypassURLParam(const QString &paramName) const;

    TQFNode *AuthData() const { return m_authData.get(); }
    // "%Auth:<path>%" of the authentication data.
    TQFTreeMacroExpander *MacroExpander() const { return m_macroExpander; }
    // Hands the expander to a macro engine, which owns it from then on; MacroExpander still
    // answers it.
    std::unique_ptr<TQFTreeMacroExpander> ReleaseMacroExpander();

protected:
    virtual void BeforeAuthenticate(TQFNode *authData);
    virtual void AfterAuthenticate(TQFNode *authData);
    virtual bool InternalAuthenticate(TQFNode *authData);
    virtual void InternalDefineAuthData(TQFNode *authData);
    virtual void ApplyDefaultAuthData(TQFNode *authData);

    void SetAuthenticated(bool value) { m_isAuthenticated = value; }

private:
    std::unique_ptr<TQFNode> m_authData;
    std::unique_ptr<TQFTreeMacroExpander> m_ownedMacroExpander;
    TQFTreeMacroExpander *m_macroExpander = nullptr;
    bool m_isAuthenticated = false;
    bool m_isBCrypted = false;
};

// Everybody is authenticated, as "PUBLIC".
class TBNullAuthenticator : public TBAuthenticator
{
    QF_CLASS(TBNullAuthenticator, TBAuthenticator)

public:
    bool IsAuthenticated() const override { return true; }

protected:
    bool InternalAuthenticate(TQFNode *authData) override;
    void InternalDefineAuthData(TQFNode *authData) override;
};

// ---------------------------------------------------------------------------------------
// Access control

class TBAccessLog;

// A grant value is 1 for granted, Null for not specified, anything else for refused. Every
// answer can be logged to a file that "Log/FileName" names.
class TBAccessController : public TQFComponent
{
    QF_CLASS(TBAccessController, TQFComponent)

public:
    TBAccessController();
    ~TBAccessController() override;

    // A resource that is empty is granted every mode; an unspecified answer for a standard
    // mode is replaced by the answer for "ALL", and one still unspecified by the default.
    QVariant GetAccessGrantValue(const QString &userId, const QString &resourceURI, const QString &mode,
                                 const QVariant &defaultValue);
    bool IsAccessGranted(const QString &userId, const QString &resourceURI, const QString &mode);
    // "VIEW", "RUN", "READ", "ADD", "MODIFY" and "DELETE", letter case counting.
    static bool IsStandardMode(const QString &mode);
    // Opens the log the configuration names, closing the one open before.
    void Init();

protected:
    // The class name without "TB" and "AccessController": "Null" for TBNullAccessController.
    QString InternalGetClassId() const override;
    virtual QVariant InternalGetAccessGrantValue(const QString &userId, const QString &resourceURI,
                                                 const QString &mode);
    virtual void InternalInit();

private:
    void CloseLog();
    void OpenLog();

    std::unique_ptr<TBAccessLog> m_log;
};

class TBNullAccessController : public TBAccessController
{
    QF_CLASS(TBNullAccessController, TBAccessController)

protected:
    // 1 for a standard mode, Null for any other.
    QVariant InternalGetAccessGrantValue(const QString &userId, const QString &resourceURI,
                                         const QString &mode) override;
};

// True for a grant value of 1.
bool IsGrantValue(const QVariant &value);

// ---------------------------------------------------------------------------------------
// Database routing

// Lives for one question.
class TBDatabaseRouter : public TQFComponent
{
    QF_CLASS(TBDatabaseRouter, TQFComponent)

public:
    QString GetDatabaseName(TQFObject *callerContext, TQFNode *params);

protected:
    virtual QString InternalGetDatabaseName(TQFObject *callerContext, TQFNode *params);
};

// The expanded "DatabaseName" of the parameters, "Main" without it.
class TBStaticDatabaseRouter : public TBDatabaseRouter
{
    QF_CLASS(TBStaticDatabaseRouter, TBDatabaseRouter)

protected:
    QString InternalGetDatabaseName(TQFObject *callerContext, TQFNode *params) override;
};

// ---------------------------------------------------------------------------------------
// Registries and factories

class TBAuthenticatorRegistry : public TQFRegistry
{
    QF_CLASS(TBAuthenticatorRegistry, TQFRegistry)
};

class TBAuthenticatorFactory : public TQFFactory
{
    QF_CLASS(TBAuthenticatorFactory, TQFFactory)

public:
    using TQFFactory::TQFFactory;
    // Raises the registry's "Class %s not found." for an unknown id.
    std::unique_ptr<TBAuthenticator> CreateObject(const QString &classId);
};

class TBAccessControllerRegistry : public TQFRegistry
{
    QF_CLASS(TBAccessControllerRegistry, TQFRegistry)
};

class TBAccessControllerFactory : public TQFFactory
{
    QF_CLASS(TBAccessControllerFactory, TQFFactory)

public:
    using TQFFactory::TQFFactory;
    std::unique_ptr<TBAccessController> CreateObject(const QString &classId);
};

class TBDatabaseRouterRegistry : public TQFRegistry
{
    QF_CLASS(TBDatabaseRouterRegistry, TQFRegistry)
};

class TBDatabaseRouterFactory : public TQFFactory
{
    QF_CLASS(TBDatabaseRouterFactory, TQFFactory)

public:
    using TQFFactory::TQFFactory;
    std::unique_ptr<TBDatabaseRouter> CreateObject(const QString &classId);
    // Asks a router made for the question, "Static" for the empty id.
    QString GetDatabaseName(const QString &classId, TQFObject *callerContext, TQFNode *params);
};

// The process-wide registries and factories, made at first use and freed when the framework
// ends.
TBAuthenticatorRegistry *SharedAuthenticatorRegistry();
TBAuthenticatorFactory *SharedAuthenticatorFactory();
TBAccessControllerRegistry *SharedAccessControllerRegistry();
TBAccessControllerFactory *SharedAccessControllerFactory();
TBDatabaseRouterRegistry *SharedDatabaseRouterRegistry();
TBDatabaseRouterFactory *SharedDatabaseRouterFactory();

// Registers "Null", "Null" and "Static"; the end removes them and frees the registries.
void BrantleAuthInitialize();
void BrantleAuthFinalize();
