/*
 * Holds the one set of application settings and fills it from two sources: the ini file of the
 * open dictionary folder and the user's stored appearance. PvxGlobalInitialize creates the set,
 * and the functions that reach it through PvxGlobals raise an exception until then and again after
 * PvxGlobalFinalize. Opening or closing a folder builds a complete block of dictionary settings
 * and swaps it in, then passes the language lists on, while appearance and version stay as they
 * were. StartupGlobals loads the appearance, and the appearance setters change the set and can
 * write it back as a whole.
 */
#include "PvxGlobal.h"

#include "AppInfo.h"
#include "Exceptions.h"
#include "FilePaths.h"
#include "Format.h"
#include "IniFiles.h"
#include "PvxGlobalMessages.h"
#include "ZBClasses.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <iterator>
#include <memory>

namespace {

// Sole owner of the settings; null outside the life cycle, which is what PvxGlobalsAvailable
// tests.
std::unique_ptr<TPvxGlobals> Globals;
// The hooks live apart from Globals, so they can be set before initialisation, and finalisation
// does not clear them.
TVclStyleHook StyleHook;
std::function<TAppearanceFont()> IconFontHook;

const QString AppearanceCompany = QStringLiteral("Corvane");

// Boolean keys hold integers: 0 is False, any other integer True, anything else the default.
struct TBoolKey
{
    const char16_t *Section;
    const char16_t *Key;
    bool TDictionarySettings::*Member;
    bool Default;
};

// The pointer to member lets one loop fill fields of the same type, so a new key with a fixed
// default needs only a field and a table row.
struct TStringKey
{
    const char16_t *Section;
    const char16_t *Key;
    QString TDictionarySettings::*Member;
    const char16_t *Default;
};

using S = TDictionarySettings;

// The keys whose default is fixed; NAME, HOMEFOLDER, the language lists and the two
// foreign-key formats are read apart, their defaults or effects depending on other values.
constexpr TStringKey StringKeys[] = {
    {u"VORANTOBJECT", u"CHILDPREFIX", &S::CHILDPREFIX, u"HV"},
    {u"SENDRIX", u"HELPFILE", &S::HELPFILE, u"ApplicationHelp.chm"},
    {u"SENDRIX", u"HELPDOC", &S::HELPDOC, u"ModelHelp.chm"},
    {u"SENDRIX", u"READONLYMODULES", &S::READONLYMODULES, u"MFramework;MFrameworkSelect;MMultiLanguage"},
    {u"SENDRIX", u"DEFAULTCLASSORDER", &S::DEFAULTCLASSORDER, u"Id_Help"},
    {u"DBCustomization", u"AuditCreationTimeStampField", &S::AuditCreationTimeStampField, u""},
    {u"DBCustomization", u"AuditCreationUserIdField", &S::AuditCreationUserIdField, u""},
    {u"DBCustomization", u"AuditLastUpdateTimeStampField", &S::AuditLastUpdateTimeStampField, u""},
    {u"DBCustomization", u"AuditLastUpdateUserIdField", &S::AuditLastUpdateUserIdField, u""},
    {u"AzureAccount", u"SubscriptionKey", &S::SubscriptionKey, u""},
};

// These defaults apply once a folder is read or cleared; until then the member initialisers hold.
// STORAGEUPPERCASE, for example, is False after PvxGlobalInitialize and True after reading a file
// without that key.
constexpr TBoolKey BoolKeys[] = {
    {u"SENDRIX", u"STORAGEUPPERCASE", &S::STORAGEUPPERCASE, true},
    {u"SENDRIX", u"USEBLOBSTORAGENAMES", &S::USEBLOBSTORAGENAMES, false},
    {u"SENDRIX", u"STORAGEWITHUNDERSCORES", &S::STORAGEWITHUNDERSCORES, false},
    {u"SENDRIX", u"SPACEDFIELDDESCRIPTION", &S::SPACEDFIELDDESCRIPTION, false},
    {u"SENDRIX", u"FILTEREDBYMODULE", &S::FILTEREDBYMODULE, true},
    {u"SENDRIX", u"HELPNOFIELDS", &S::HELPNOFIELDS, false},
    {u"DBCustomization", u"AutoClassFields", &S::AutoClassFields, false},
    {u"DBCustomization", u"AddTriggersForAutoContainers", &S::AddTriggersForAutoContainers, false},
    {u"DBCustomization", u"AddTriggersForAudit", &S::AddTriggersForAudit, false},
    {u"DBUpgrade", u"VorantObjectSupport", &S::VorantObjectSupport, true},
    {u"DBUpgrade", u"DropCreateView", &S::DropCreateView, true},
    {u"DBUpgrade", u"DropCreateTriggers", &S::DropCreateTriggers, true},
    {u"DBUpgrade", u"DropCreateRelations", &S::DropCreateRelations, false},
    {u"DBUpgrade", u"DropCreateStoredProc", &S::DropCreateStoredProc, true},
    {u"DBUpgrade", u"ExecScriptSQL", &S::ExecScriptSQL, true},
    {u"VORANTOBJECT", u"StorageNameForBaseClasses", &S::StorageNameForBaseClasses, false},
    {u"VORANTOBJECT", u"NeonSupport", &S::NeonSupport, false},
    {u"DBSupport", u"Firebird", &S::Firebird, true},
    {u"DBSupport", u"MSSQL", &S::MSSQL, true},
    {u"DBSupport", u"Oracle", &S::Oracle, true},
    {u"DBSupport", u"DB2", &S::DB2, true},
};

QString Str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

bool ReadIntegerBool(const TMemIniFile &ini, const QString &section, const QString &key, bool defaultValue)
{
    return ini.ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Starts from a fresh block rather than the current settings, so no value of the previous folder
// survives in a key the new file lacks.
TDictionarySettings ReadSettingsFile(const TMemIniFile &ini)
{
    TDictionarySettings settings;
    const QString sendrix = QStringLiteral("SENDRIX");
    settings.NAME = ini.ReadString(sendrix, QStringLiteral("NAME"), PvxGlobal::DEFAULT_DICTIONARY_NAME());
    settings.HOMEFOLDER = ini.ReadString(QStringLiteral("BRANTLE"), QStringLiteral("HOMEFOLDER"), QString());
    // The expansion uses the path macros as they stand now, so callers set the dictionary path
    // first.
    if (!settings.HOMEFOLDER.isEmpty())
        settings.HOMEFOLDER = ExpandPathMacros(0, settings.HOMEFOLDER);
    settings.LANGUAGES = ini.ReadString(QStringLiteral("MULTILANGUAGE"), QStringLiteral("LANGUAGES"), QString());
    settings.GUI_LANGUAGES = ini.ReadString(QStringLiteral("MULTILANGUAGE"), QStringLiteral("GUI_LANGUAGES"), QString());
    settings.FOREIGNKEYFORMAT = ini.ReadString(sendrix, QStringLiteral("FOREIGNKEYFORMAT"), QStringLiteral("%s_%s"));
    // Must follow the read of FOREIGNKEYFORMAT, whose result is the default here: a file holding
    // only FOREIGNKEYFORMAT=FK_%s_%s gives both settings that value.
    settings.DETAILFOREIGNKEYFORMAT =
        ini.ReadString(sendrix, QStringLiteral("DETAILFOREIGNKEYFORMAT"), settings.FOREIGNKEYFORMAT);
    for (const TStringKey &key : StringKeys)
        settings.*key.Member = ini.ReadString(Str(key.Section), Str(key.Key), Str(key.Default));
    for (const TBoolKey &key : BoolKeys)
        settings.*key.Member = ReadIntegerBool(ini, Str(key.Section), Str(key.Key), key.Default);
    return settings;
}

QString AppearanceAppName()
{
    return ExtractFileName(ProgramFileName());
}

// A text shorter than three characters comes back whole; "ITA;ENG" gives "ITA".
QString LanguagePrefix(const QString &codes)
{
    return codes.left(3);
}

} // namespace

void SetVclStyleHook(TVclStyleHook hook)
{
    StyleHook = std::move(hook);
}

void SetIconFontHook(std::function<TAppearanceFont()> hook)
{
    IconFontHook = std::move(hook);
}

void PvxGlobalInitialize()
{
    // Comes first because SetAppFont below reaches the settings through PvxGlobals. A second call
    // replaces the set, so references taken earlier no longer hold.
    Globals = std::make_unique<TPvxGlobals>();
    SetSuppressBevels(false);
    SetSuppressBorders(false);
    SetAppFont(IconFontHook ? IconFontHook() : TAppearanceFont(), false);
}

void PvxGlobalFinalize()
{
    Globals.reset();
}

bool PvxGlobalsAvailable()
{
    return Globals != nullptr;
}

TPvxGlobals &PvxGlobals()
{
    if (!Globals)
        throw EInvalidOperation(QStringLiteral("The application settings are not initialised."));
    return *Globals;
}

QString DictionarySettingsFileName(const QString &folder)
{
    const QString path = IncludeTrailingPathDelimiter(folder);
    const QString workbench = FindFileIgnoringCase(path, QStringLiteral("HVWorkbench.ini"));
    if (QFileInfo(workbench).isFile())
        return workbench;
    return FindFileIgnoringCase(path, QStringLiteral("Sendrix.ini"));
}

void ReadDictionarySettings(const QString &folder)
{
    TPvxGlobals &globals = PvxGlobals();
    const QString path = IncludeTrailingPathDelimiter(folder);
    const TMemIniFile ini(DictionarySettingsFileName(path));
    // Set before the settings are read, so that macros in HOMEFOLDER resolve against the new
    // folder and not the previous one.
    SetDictionaryPath(path);
    // The cast limits the assignment to the base part: DictionaryFolder, version, style, font and
    // icon options keep their values.
    static_cast<TDictionarySettings &>(globals) = ReadSettingsFile(ini);
    SetDataLanguageList(globals.LANGUAGES);
    SetGUILanguageList(globals.GUI_LANGUAGES);
    globals.ModulesList.Clear();
    ini.ReadSectionValues(QStringLiteral("MODULES"), globals.ModulesList);
}

void ClearDictionarySettings()
{
    TPvxGlobals &globals = PvxGlobals();
    // An ini object without a file name has no keys, so the same reading code yields the defaults,
    // such as "HV" for CHILDPREFIX.
    const TMemIniFile none{QString()};
    SetDictionaryPath(QString());
    static_cast<TDictionarySettings &>(globals) = ReadSettingsFile(none);
    SetDataLanguageList(globals.LANGUAGES);
    SetGUILanguageList(globals.GUI_LANGUAGES);
    globals.ModulesList.Clear();
}

void StartupGlobals()
{
    TPvxGlobals &globals = PvxGlobals();
    ReadAppearanceSettings(AppearanceCompany, AppearanceAppName(), globals.AppStyle, &globals.AppFont,
                           globals.ColorIcon, globals.LargeIcon, false);
    // Not saved, since the name was just read. Without styling the call returns early and AppStyle
    // keeps the name that was read.
    SetVclStyle(globals.AppStyle, false);
    ReadFileVersionInfo(ProgramFileName(), globals.VersionMajor, globals.VersionMinor, globals.VersionRelease,
                        globals.VersionBuild);
    // The build number is left out: 2, 5, 1 and build 340 give "2.5.1".
    globals.VersionText =
        Format(QStringLiteral("%d.%d.%d"), {globals.VersionMajor, globals.VersionMinor, globals.VersionRelease});
}

bool IsReadOnlyModule(const QString &moduleName)
{
    const QString name = moduleName.trimmed();
    // Needed because the split below keeps empty parts: a list such as "A;;B" would otherwise
    // match an empty name.
    if (name.isEmpty())
        return false;
    const QStringList listed = PvxGlobals().READONLYMODULES.split(QRegularExpression(QStringLiteral("[;,]")));
    for (const QString &entry : listed)
        if (entry.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CheckModuleWritable(const QString &moduleName)
{
    // The comparison trims the name, but the message shows it as it was passed.
    if (IsReadOnlyModule(moduleName))
        throw EDatabaseError(Format(PvxGlobal::MODULO_READONLY(), {moduleName}));
}

QString ChildClassName(const QString &className)
{
    // With the prefix "HV", "TCustomer" becomes "THVCustomer"; an empty class name gives the
    // prefix alone.
    return className.left(1) + PvxGlobals().CHILDPREFIX + className.mid(1);
}

QString DictObjectKindCaption(int kind)
{
    using TCaption = QString (*)();
    // The position in the array is the kind number, so the order must not change. Storing
    // functions instead of texts means the caption is fetched at each call.
    static constexpr TCaption Captions[] = {PvxGlobal::STR_MODULI, PvxGlobal::STR_TABELLE, PvxGlobal::STR_PROCEDURE,
                                            PvxGlobal::STR_VISTE, PvxGlobal::STR_SCRIPTS};
    return kind >= 0 && kind < int(std::size(Captions)) ? Captions[kind]() : QString();
}

QString TableKindCaption(int kind)
{
    using TCaption = QString (*)();
    // Indexed by kind as well: 0 is the first entry and 2 the last.
    static constexpr TCaption Captions[] = {PvxGlobal::STR_ARCHIVIO, PvxGlobal::STR_TABELLA_IN_MEMORIA,
                                            PvxGlobal::STR_TABELLA_DI_SISTEMA};
    return kind >= 0 && kind < int(std::size(Captions)) ? Captions[kind]() : QString();
}

bool IsItalianGui()
{
    const TPvxGlobals &globals = PvxGlobals();
    const QString italian = QStringLiteral("ITA");
    // Either list is enough: GUI_LANGUAGES "ENG" with LANGUAGES "ITA;ENG" still answers True. Only
    // the start counts, so "ENG;ITA" in both answers False.
    return LanguagePrefix(globals.GUI_LANGUAGES).compare(italian, Qt::CaseInsensitive) == 0
           || LanguagePrefix(globals.LANGUAGES).compare(italian, Qt::CaseInsensitive) == 0;
}

void SetVclStyle(const QString &styleName, bool save)
{
    // Both functions must be set before Available is called, as calling an empty std::function
    // throws.
    if (!StyleHook.Available || !StyleHook.Apply || !StyleHook.Available())
        return;
    // Stored before the switch, whose answer is ignored, so a refused name is also what gets
    // saved.
    PvxGlobals().AppStyle = styleName;
    StyleHook.Apply(styleName);
    if (save)
        SaveAppearanceSettings();
}

void SetAppFont(const TAppearanceFont &font, bool save)
{
    TAppearanceFont &appFont = PvxGlobals().AppFont;
    appFont.Name = font.Name;
    appFont.Height = font.Height;
    if (save)
        SaveAppearanceSettings();
}

// Unlike the style and font setters this one always saves; StartupGlobals fills the field directly
// and so writes nothing.
void SetColorIconOption(bool value)
{
    PvxGlobals().ColorIcon = value;
    SaveAppearanceSettings();
}

void SetLargeIconOption(bool value)
{
    PvxGlobals().LargeIcon = value;
    SaveAppearanceSettings();
}

void SaveAppearanceSettings()
{
    // Style, font and both icon options are written together, so a save made before StartupGlobals
    // has loaded them would store the initial values.
    const TPvxGlobals &globals = PvxGlobals();
    WriteAppearanceSettings(AppearanceCompany, AppearanceAppName(), globals.AppStyle, &globals.AppFont,
                            globals.ColorIcon, globals.LargeIcon);
}
