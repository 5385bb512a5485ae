/*
 * Chooses the interface language at start-up and tells the translation engine what it can
 * translate. InitMultiLanguage is the entry: it makes Italian current, reads the stored language
 * and, unless that is Italian, goes through InitTranslationEngine to SetupTranslationEngine, which
 * registers properties, then classes, then the library catalogues. The application catalogues
 * follow on both paths. Both registration tables are run by one loop that traces each entry, and
 * the engine's current language is the state these steps share.
 */
#include "MultiLanguageDefine.h"

#include "StartupTrace.h"

#include "PvxGlobalMessages.h"
#include "ZBCommonMessages.h"
#include "ZBDbLib.h"
#include "ZBError.h"
#include "ZBFopReport.h"
#include "ZBLibMessages.h"
#include "ZBVorantMessages.h"
#include "ZBVorantPersistence.h"
#include "ZBXMessage.h"

#include "ActnList.h"
#include "ActnMan.h"
#include "AppInfo.h"
#include "ClassRegistry.h"
#include "ExtCtrls.h"
#include "Fields.h"
#include "FilePaths.h"
#include "PageControl.h"
#include "StdCtrls.h"

#include <QScopeGuard>

namespace {

// Each class named here also has its meta-object in TrxClasses, so a row for a new class needs an
// entry there too.
constexpr TTrxPropertyRow TrxProperties[] = {
    {"TComponent", "Caption", 0},    {"TComponent", "Hint", 0},       {"TAction", "Caption", 0},
    {"TAction", "Hint", 0},          {"TComponent", "BoundCaption", 0}, {"TTabSheet", "Caption", 0},
    {"TLabel", "Caption", 0},        {"TActionManager", "ActionBars", 6}, {"TRadioGroup", "Items", 1},
    {"TRadioGroup", "Caption", 0},   {"TCheckBox", "Caption", 0},     {"TField", "DisplayLabel", 0},
};

// The classes the translator finds by the names of the property rows.
const QMetaObject *const TrxClasses[] = {
    &TComponent::staticMetaObject,     &TAction::staticMetaObject,    &TTabSheet::staticMetaObject,
    &TLabel::staticMetaObject,         &TActionManager::staticMetaObject, &TRadioGroup::staticMetaObject,
    &TCheckBox::staticMetaObject,      &TField::staticMetaObject,
};

// Name serves the start-up trace alone; Register does the work. RegisterDbLibMessages and ZBDbLib
// stand in both tables, so a start in another language than Italian runs them twice and a
// registration must bear being repeated.
struct TMessageRegistration
{
    const char *Name;
    void (*Register)();
};

// The library units' catalogues, brought in step when the engine is set up.
constexpr TMessageRegistration LibraryRegistrations[] = {
    {"ZBVorantMessages", ZBVorantMessages::RegisterMessages},
    {"ZBCommonMessages", ZBCommonMessages::RegisterMessages},
    {"ZBLibMessages", ZBLibMessages::RegisterMessages},
    {"ZBFopReport", ZBFopReport::RegisterMessages},
    {"RegisterDbLibMessages", RegisterDbLibMessages},
    {"ZBDbLib", ZBDbLib::RegisterMessages},
};

// The catalogues of every start, Italian included (where they change nothing).
constexpr TMessageRegistration ApplicationRegistrations[] = {
    {"RegisterDbLibMessages", RegisterDbLibMessages},
    {"PvxGlobal", PvxGlobal::RegisterMessages},
    {"ZBDbLib", ZBDbLib::RegisterMessages},
};

// The step is traced before its call, so a registration that throws is the last one traced, and
// the entries after it do not run.
void RunRegistrations(std::span<const TMessageRegistration> registrations)
{
    for (const TMessageRegistration &registration : registrations) {
        TraceStartupStep(QStringLiteral("register ") + QLatin1String(registration.Name));
        registration.Register();
    }
}

// Catches the engine's language error alone; any other exception goes on to the caller of
// InitMultiLanguage.
TAppLanguage StoredLanguageOrEnglish()
{
    try {
        return ReadAppUILanguage();
    } catch (const EMultiLanguageException &error) {
        // Ending the program here would leave the user no way to choose another language.
        ShowStartupError(error);
        return mlEnglish;
    }
}

} // namespace

std::span<const TTrxPropertyRow> StartupTrxProperties()
{
    return TrxProperties;
}

QString MakerName()
{
    return QStringLiteral("Corvane");
}

QString LanguageAppName()
{
    return ChangeFileExt(ProgramFileName(), QString());
}

QString TranslationRepositoryFolder()
{
    // Adds no separator of its own, so ProgramFolder has to end with one.
    return ProgramFolder() + QStringLiteral("../TrxRepository");
}

TAppLanguage ReadAppUILanguage()
{
    const TAppLanguage remembered = CurrentLanguage();
    // The guard exists before the language is switched, so an exception from the read below also
    // puts the old language back.
    const auto restore = qScopeGuard([remembered] { SetCurrentLanguage(remembered); });
    SetCurrentLanguage(mlEnglish);
    return ReadUILanguage(MakerName(), LanguageAppName());
}

void InitTranslationEngine(TAppLanguage language)
{
    SetupTranslationEngine(TranslationRepositoryFolder(), language);
}

void SetupTranslationEngine(const QString &repositoryFolder, TAppLanguage language)
{
    SetupMultiLanguage(repositoryFolder, language, true, mlItalian);
    for (const TTrxPropertyRow &row : TrxProperties)
        RegisterTrxProperty(QLatin1String(row.ClassName), QLatin1String(row.PropertyName), row.TrxKind);
    for (const QMetaObject *trxClass : TrxClasses)
        RegisterClass(trxClass);
    RegisterLibraryMessages();
}

void InitMultiLanguage()
{
    SetCurrentLanguage(mlItalian);
    // With an unknown stored code this gives English after the error box, so the branch below
    // still sets up the engine, in English.
    const TAppLanguage language = StoredLanguageOrEnglish();
    if (language != mlItalian) {
        InitTranslationEngine(language);
        SetVOAppLanguage(language);
    }
    RegisterApplicationMessages();
}

void RegisterLibraryMessages()
{
    RunRegistrations(LibraryRegistrations);
}

void RegisterApplicationMessages()
{
    RunRegistrations(ApplicationRegistrations);
}

void ShowStartupError(const Exception &error)
{
    ShowMessageDlgTitle(ErrorCaptionForException(error), error.Message(), mtError, {mbOK});
}
