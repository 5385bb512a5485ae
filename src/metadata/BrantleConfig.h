#pragma once

// The configuration of one application of the framework: its home folder with the folder
// "Metadata" and the configuration file in it, the catalogs of its metadata, its database
// connections by name, its macros, its authenticator and access controller, the look-up of
// its resource files and URLs, and the user's date and time formats. The framework keeps one
// process-wide instance (ConfigInstance); a run may make instances of its own.

#include "BrantleTypes.h"

#include "QFComponent.h"
#include "QFMacros.h"
#include "QFTree.h"

#include "FormatSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

class TBAccessController;
class TBAuthenticator;
class TBConfig;
class TBModels;
class TBViews;
class TQFDBConnection;

// "%Config:<path>%" of the configuration tree, the home and upload paths ("%HOME_PATH%",
// "%UPLOAD_PATH%" and their quoted "%Q%" forms) and "%IMAGE(<name>)%" as the image's URL.
class TBConfigMacroExpander : public TQFTreeMacroExpander
{
    QF_CLASS(TBConfigMacroExpander, TQFTreeMacroExpander)

public:
    explicit TBConfigMacroExpander(TBConfig *config);
    TBConfig *Config() const { return m_config; }

protected:
    void DoExpand(QString &text) override;

private:
    void ExpandImages(QString &text) const;

    TBConfig *m_config;
};

class TBConfig : public TQFComponent
{
    QF_CLASS(TBConfig, TQFComponent)

public:
    // A resource folder (with its trailing delimiter) and the URL it is published under.
    struct TPathURL
    {
        TPathURL(const QString &path, const QString &url) : Path(path), URL(url) {}
        QString Path;
        QString URL;
    };

    TBConfig();
    ~TBConfig() override;

    // A configuration set up as the framework sets up the ones it makes.
    static std::unique_ptr<TBConfig> Create();
    // Reads the user's formats from the configuration file; everything the framework formats
    // follows them from now on, and nothing else of the program does.
    void AfterConstruction() override;

    // The home: the "home" switch of the command line (under the program's folder when it
    // is relative), else the program's folder; always with a trailing delimiter.
    static QString AppHomePath();
    // Another value rebuilds the resource list and frees the process-wide instance, so the
    // next ConfigInstance reads the new home's configuration. The empty value makes the
    // next read compute the home again.
    static void SetAppHomePath(const QString &value);
    // The framework's own home beside the program, or the application's home.
    static QString SystemHomePath();
    // The program's file name without extension.
    static QString AppName();
    static QString GetMetadataPath();
    static void SetConfigClass(TQFClass value);
    static void DestroyInstance();

    // The catalog of the folder "Models" of the metadata folder, opened at first use: every
    // model file is loaded then. The configuration passes on its notifications.
    TBModels *Models();
    // The catalog of the folder "Views" with its layouts, opened at first use (the models
    // first); the configuration passes on the notifications of both.
    TBViews *Views();
    // Frees the catalogs; the next use opens them again.
    void InvalidateCatalogs();

    // Databases
    QStringList DBConnectionNames();
    QString DatabaseName();
    TQFDBConnection *DefaultDBConnection();
    // Made by the adapter the configuration names and kept until the configuration goes.
    TQFDBConnection *GetDBConnection(const QString &databaseName);

    // Settings
    QString AppTitle();
    QString AppIcon();
    QString GetHomeURL();
    QString MultiFieldSeparator();
    bool LanguagePerSession();
    QString FOPEnginePath();
    QString UploadPath();
    QString UploadURL();
    void GetHelpSupport(bool &showLink, QString &hRef, QString &hrefStyle, QString &shortText, QString &longText);
    const TFormatSettings &UserFormatSettings() const { return m_userFormatSettings; }

    // Macros and access
    TQFMacroExpansionEngine *MacroExpansionEngine();
    TBAuthenticator *Authenticator();
    TBAccessController *AC();
    virtual QVariant GetAccessGrantValue(const QString &acURI, const QString &mode, const QVariant &defaultValue);
    bool IsAccessGranted(const QString &acURI, const QString &mode);
    // Raises EBAccessDeniedError when the mode is not granted.
    void CheckAccessGranted(const QString &resourceURI, const QString &mode);

    // Resources: the first folder of the resource list that holds the file. The Get forms
    // raise EBError "Resource %s not found.".
    QString FindResourcePathName(const QString &resourceFileName) const;
    QString GetResourcePathName(const QString &resourceFileName) const;
    // The language's variant ("logo_it.png") first, unless the language is English or none.
    QString FindResourceURL(const QString &resourceFileName);
    QString GetResourceURL(const QString &resourceFileName);
    // "<name><suffix>.png", the suffix going before a trailing "_16", "_24", "_32" or "_48".
    QString FindImagePath(const QString &resourceName, const QString &suffix) const;
    QString FindImageURL(const QString &resourceName, const QString &suffix);
    QString GetImageURL(const QString &resourceName, const QString &suffix);

    // Passes the notifications of its catalogs on to its own observers.
    void UpdateObserver(IQFSubject *subject, const QString &context) override;

protected:
    QString GetConfigFileName() const override;

private:
    QString FindURLInList(const QString &resourceFileName) const;

    TFormatSettings m_userFormatSettings;
    std::unique_ptr<TBModels> m_models;
    // Freed before the models, which its views refer to.
    std::unique_ptr<TBViews> m_views;
    std::map<QString, std::unique_ptr<TQFDBConnection>> m_connections;
    std::unique_ptr<TQFMacroExpansionEngine> m_macroExpansionEngine;
    std::unique_ptr<TBAuthenticator> m_authenticator;
    std::unique_ptr<TBAccessController> m_accessController;
};

// The process-wide configuration, made with the configuration class at first use.
TBConfig *ConfigInstance();
// "Config_<application name>.yaml" when the start-up home's metadata folder holds it,
// otherwise "Config.yaml"; chosen once when the framework starts.
QString BaseConfigFileName();
// The application's resource folder, then the framework's, where they exist.
QList<TBConfig::TPathURL> ResourceSearchList();
// "." decimals, "," thousands, "yyyy/mm/dd" and "hh:nn:ss": the settings of JSON values.
const TFormatSettings &ConfigJSONFormatSettings();

void BrantleConfigInitialize();
void BrantleConfigFinalize();
