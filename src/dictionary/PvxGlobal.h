#pragma once

// The process-wide settings of the workbench: the values of the open dictionary folder's
// settings file, the dictionary folder, the program's version and the user's appearance
// (style, font, icon kind and size), with the small services built on them. Every part
// that needs a setting reads it directly from PvxGlobals(); the settings file is only read.
//
// The values live between PvxGlobalInitialize and PvxGlobalFinalize, which the program's
// start and end (and each test) call explicitly.

#include "StringList.h"
#include "ZBAppearanceSettings.h"

#include <QString>

#include <functional>

// The keys of the dictionary folder's settings file, one member per key, named by the key.
// Before the first folder every value is empty or False.
struct TDictionarySettings
{
    QString NAME;
    QString CHILDPREFIX;
    QString HOMEFOLDER;
    QString HELPFILE;
    QString HELPDOC;
    QString LANGUAGES;
    QString GUI_LANGUAGES;
    QString READONLYMODULES;
    bool STORAGEUPPERCASE = false;
    bool USEBLOBSTORAGENAMES = false;
    QString FOREIGNKEYFORMAT;
    QString DETAILFOREIGNKEYFORMAT;
    bool STORAGEWITHUNDERSCORES = false;
    bool SPACEDFIELDDESCRIPTION = false;
    bool FILTEREDBYMODULE = false;
    QString DEFAULTCLASSORDER;
    bool HELPNOFIELDS = false;
    bool AutoClassFields = false;
    bool AddTriggersForAutoContainers = false;
    bool AddTriggersForAudit = false;
    QString AuditCreationTimeStampField;
    QString AuditCreationUserIdField;
    QString AuditLastUpdateTimeStampField;
    QString AuditLastUpdateUserIdField;
    bool VorantObjectSupport = false;
    bool DropCreateView = false;
    bool DropCreateTriggers = false;
    bool DropCreateRelations = false;
    bool DropCreateStoredProc = false;
    bool ExecScriptSQL = false;
    bool StorageNameForBaseClasses = false;
    bool NeonSupport = false;
    // The machine-translation key: kept for the translation client only, never logged or shown.
    QString SubscriptionKey;
    bool Firebird = false;
    bool MSSQL = false;
    bool Oracle = false;
    bool DB2 = false;
};

struct TPvxGlobals : TDictionarySettings
{
    // The open dictionary folder, with its trailing delimiter; set by the central data module.
    QString DictionaryFolder;
    // The "name=value" lines of the settings file's section "MODULES", in file order.
    TStringList ModulesList;
    int VersionMajor = 0;
    int VersionMinor = 0;
    int VersionRelease = 0;
    int VersionBuild = 0;
    QString VersionText;
    QString AppTitle;
    bool FolderFromCommandLine = false;
    QString AppStyle;
    TAppearanceFont AppFont;
    bool ColorIcon = true;
    bool LargeIcon = false;
};

// The shell's styling, offered to the settings without a widget: whether styling is
// available, and the switch to a style by name (answering False for a name it does not know).
struct TVclStyleHook
{
    std::function<bool()> Available;
    std::function<bool(const QString &)> Apply;
};
// Set by the shell; an empty hook leaves every style change undone.
void SetVclStyleHook(TVclStyleHook hook);
// The screen's icon font, set by the shell before PvxGlobalInitialize; unset, the initial
// application font has an empty name and height 0 (the desktop's default).
void SetIconFontHook(std::function<TAppearanceFont()> hook);

// Unit life cycle: initialisation empties every value, sets ColorIcon, switches bevel and
// border suppression off and takes the icon font as application font; finalisation frees
// the values.
void PvxGlobalInitialize();
void PvxGlobalFinalize();
// The process-wide values; raises EInvalidOperation outside the life cycle.
TPvxGlobals &PvxGlobals();
// Whether the values live (between PvxGlobalInitialize and PvxGlobalFinalize).
bool PvxGlobalsAvailable();

// The file read for a folder (with its trailing delimiter): "HVWorkbench.ini", else
// "Sendrix.ini", each found by exact name or else in any letter case; the exact
// "Sendrix.ini" path when neither exists.
QString DictionarySettingsFileName(const QString &folder);
// Fills the settings from the folder's settings file (a missing file, section or key gives
// the key's default), points the path macros at the folder and hands the language lists
// to the translation engine. A folder without trailing delimiter gets one.
void ReadDictionarySettings(const QString &folder);
// No folder: every key takes its default without any file being read, the path macros of
// the dictionary are cleared and the language lists follow the defaults.
void ClearDictionarySettings();

// Appearance and version at program start.
void StartupGlobals();

// True when the name, ignoring case and surrounding blanks, is one of the names that
// READONLYMODULES lists separated by ";" or ","; an empty name never is.
bool IsReadOnlyModule(const QString &moduleName);
// Raises EDatabaseError with MODULO_READONLY naming the module when it is read-only.
void CheckModuleWritable(const QString &moduleName);
// The first character of the class name, CHILDPREFIX, then the rest of the name.
QString ChildClassName(const QString &className);
// Kinds 0 to 4 (modules, tables, procedures, views, scripts); "" for any other kind.
QString DictObjectKindCaption(int kind);
// Kinds 0 to 2 (class/table, embedded, system); "" for any other kind.
QString TableKindCaption(int kind);
// True when GUI_LANGUAGES, or else LANGUAGES, begins with "ITA" in any letter case.
bool IsItalianGui();

// With styling available: AppStyle takes the name (also one the shell refuses), the shell
// switches to it, and the appearance is saved when asked. Otherwise nothing happens.
void SetVclStyle(const QString &styleName, bool save);
// AppFont takes the font's name and height; saved when asked.
void SetAppFont(const TAppearanceFont &font, bool save);
void SetColorIconOption(bool value);
void SetLargeIconOption(bool value);
// Writes the appearance under "\Software\Corvane\<program file name>".
void SaveAppearanceSettings();
