/*
 * Holds the interface language, the repository of translation files and the caches built on them,
 * and answers message texts from these. GetMsgMultiLanguage chooses between the built-in Italian
 * and English texts and a stored translation; TMessageTranslator finds the latter in one XML file
 * per unit and language, opened on first use. RegisterMessageTable runs a unit's messages through
 * the same lookup, which in update mode adds the missing ones, and then saves the file.
 * InitializeMultiLanguage must come first, then SetupMultiLanguage. Without an engine, readers
 * answer defaults and setters raise.
 */
#include "ZBMultiLanguage.h"

#include "CDSTranslator.h"
#include "CDSTrxPropList.h"
#include "FilePaths.h"
#include "Format.h"
#include "Registry.h"
#include "ZBMultiLanguageMessages.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <array>
#include <unistd.h>

namespace {

// The code names the language in the repository's folders and in the registry.
struct TLanguageInfo
{
    const char16_t *Code;
    const char16_t *ServiceCode;
    const char16_t *ItalianName;
    const char16_t *EnglishName;
};

// The rows must stand in the order of TAppLanguage: Info uses the enum value as an index, and
// LanguageFromCode turns the index back into the enum.
constexpr std::array<TLanguageInfo, AppLanguageCount> Languages{{
    {u"ITA", u"it", u"Italiano", u"Italian"},
    {u"ENG", u"en", u"Inglese", u"English"},
    {u"DEU", u"de", u"Tedesco", u"German"},
    {u"ESP", u"es", u"Spagnolo", u"Spanish"},
    {u"FRA", u"fr", u"Francese", u"French"},
    {u"PTG", u"pt", u"Portoghese", u"Portuguese"},
}};

const TLanguageInfo &Info(TAppLanguage language)
{
    // A value outside the table raises std::out_of_range here.
    return Languages.at(std::size_t(language));
}

// The engine's process-wide state. It exists only between InitializeMultiLanguage and
// FinalizeMultiLanguage; before and after, readers see the initial state.
struct TEngineState
{
    TAppLanguage BaseLanguage = mlItalian;
    TAppLanguage CurrentLanguage = mlItalian;
    TAppLanguage DefaultDataLanguage = mlItalian;
    // Either empty or ending in a delimiter, as SetRepositoryPath leaves it, so names can be
    // appended directly.
    QString RepositoryPath;
    bool UpdateMode = false;
    bool RepositoryWritable = true;
    QString LanguageList;
    QString GUILanguageList;
    QString DataLanguageList;
    QString DescriptionLanguageList;
    // Null until SetupMultiLanguage has opened the list, and when it was given no repository.
    std::unique_ptr<TCDSTrxPropList> PropList;
    // One slot for each pair of repository type and language, numbered as in GlossarySlot.
    std::array<std::unique_ptr<TTrxClientDataSet>, ReposTypeCount * AppLanguageCount> Glossaries;
    std::unique_ptr<TMessageTranslator> Translator;
};

constinit TEngineState *Engine = nullptr;

// For code that changes the state: it raises without an engine, where the readers fall back to
// defaults.
TEngineState &WritableState()
{
    if (!Engine)
        throw EMultiLanguageException(QStringLiteral("Translation Error! The translation engine is not initialised."));
    return *Engine;
}

// Takes a pointer to the member, so the four language lists share one test for a missing engine.
QString StateText(QString TEngineState::*text)
{
    return Engine ? Engine->*text : QString();
}

// True when a file could be created in the folder, or in the nearest existing folder above
// it (from which the missing ones would be created).
bool CanWriteBelow(const QString &folder)
{
    QString probe = ExcludeTrailingPathDelimiter(folder);
    // Climbs until a folder exists: for "/opt/app/lang" with only "/opt" present it tries all
    // three and stops at "/opt". The root is its own parent, which ends the climb there.
    while (!probe.isEmpty() && !QFileInfo(probe).isDir()) {
        const QString parent = ExtractFileDir(probe);
        if (parent == probe)
            break;
        probe = parent;
    }
    // A relative path of which nothing exists ends up empty and would be created below the current
    // folder.
    if (probe.isEmpty())
        probe = QStringLiteral(".");
    // Creating an entry in a folder takes both the write and the search permission on it.
    return ::access(QFile::encodeName(probe).constData(), W_OK | X_OK) == 0;
}

QString RegistryKey(const QString &companyName, const QString &appName)
{
    return Format(QStringLiteral("\\Software\\%s\\%s"), {companyName, appName});
}

} // namespace

// The name becomes part of a path, so separators, a null character and ".." are refused: with them
// the file could lie outside its folder or its name be cut short.
void CheckRepositoryName(const QString &name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(u'\0'))
        || name.contains(QLatin1String("..")))
        throw EMultiLanguageException(
            Format(QStringLiteral("Translation Error! Invalid name \"%s\" for a translation file."), {name}));
}

// Parts that do not exist at all keep the name given.
QString ResolveRepositoryPath(const QString &path)
{
    const QString resolved = ResolvePathCase(path);
    if (resolved != path || FileExists(path) || DirectoryExists(path))
        return resolved;
    // When neither the path nor a variant of it is found, the folder is resolved in the same way
    // and the last part put back. If "/srv/Lang" resolves to "/srv/lang", a new "/srv/Lang/A.xml"
    // becomes "/srv/lang/A.xml". The recursion ends at the root or at an empty folder.
    const QString folder = ExtractFileDir(path);
    if (folder.isEmpty() || folder == path)
        return path;
    return IncludeTrailingPathDelimiter(ResolveRepositoryPath(folder)) + ExtractFileName(path);
}

// A repository that cannot be written (an installed program's folder) stops nothing: the
// engine saves nothing into it. A save that fails in a repository that was writable raises
// once; the repository then counts as read-only for the rest of the run.
void SaveIntoRepository(TTrxClientDataSet &dataSet)
{
    // Without an engine there is no flag to consult, and the save is tried.
    if (Engine && !Engine->RepositoryWritable)
        return;
    try {
        dataSet.SaveReformatXMLUTF8(false);
    } catch (const Exception &) {
        if (Engine)
            Engine->RepositoryWritable = false;
        throw;
    }
}

ETranslatorLockException::ETranslatorLockException(const QString &lockFileName, const QString &message)
    : EMultiLanguageException(message), m_lockFileName(lockFileName)
{
}

ETranslatorLockException ETranslatorLockException::CreateLckFmt(const QString &lockFileName, const QString &format,
                                                                const QVariantList &args)
{
    return ETranslatorLockException(lockFileName, Format(format, args));
}

QString LanguageCode(TAppLanguage language)
{
    return QString::fromUtf16(Info(language).Code);
}

QString LanguageServiceCode(TAppLanguage language)
{
    return QString::fromUtf16(Info(language).ServiceCode);
}

QString LanguageItalianName(TAppLanguage language)
{
    return QString::fromUtf16(Info(language).ItalianName);
}

QString LanguageEnglishName(TAppLanguage language)
{
    return QString::fromUtf16(Info(language).EnglishName);
}

QString LanguageName(TAppLanguage language)
{
    using TMessageFunction = QString (*)();
    // These go through the message functions and not the table's fixed names. The order must match
    // TAppLanguage here too.
    constexpr std::array<TMessageFunction, AppLanguageCount> names{
        &ZBMultiLanguageMessages::STR_ITA, &ZBMultiLanguageMessages::STR_ENG, &ZBMultiLanguageMessages::STR_DEU,
        &ZBMultiLanguageMessages::STR_ESP, &ZBMultiLanguageMessages::STR_FRA, &ZBMultiLanguageMessages::STR_PTG};
    return names.at(std::size_t(language))();
}

TAppLanguage LanguageFromCode(const QString &code)
{
    // An empty code means English, not the base language; callers who want another default test
    // for it first, as ReadUILanguage does.
    if (code.isEmpty())
        return mlEnglish;
    for (int i = 0; i < AppLanguageCount; ++i) {
        // The comparison respects case: "ITA" is found, "ita" raises.
        if (code == QStringView(Languages[std::size_t(i)].Code))
            return TAppLanguage(i);
    }
    throw EMultiLanguageException(
        Format(QStringLiteral("Translator Error! Language corresponding to %s not allowed."), {code}));
}

void InitializeMultiLanguage()
{
    // Ends an engine that is still running, which may save its property list, before a new one
    // replaces it.
    FinalizeMultiLanguage();
    Engine = new TEngineState;
    Engine->DefaultDataLanguage = Engine->BaseLanguage;
    Engine->Translator = std::make_unique<TMessageTranslator>();
}

void FinalizeMultiLanguage()
{
    if (!Engine)
        return;
    // The engine ends whatever the save raises: the state is freed and the error passes on.
    const std::unique_ptr<TEngineState> state(Engine);
    // The engine stays reachable during the save, because SaveIntoRepository reads and sets its
    // writable flag. Being declared after the state, the guard runs first, so the pointer is null
    // before the state is freed.
    const auto endEngine = qScopeGuard([] { Engine = nullptr; });
    if (state->PropList && state->PropList->Active())
        SaveIntoRepository(*state->PropList);
}

void SetupMultiLanguage(const QString &repositoryPath, TAppLanguage currentLanguage, bool updateMode,
                        TAppLanguage baseLanguage)
{
    TEngineState &state = WritableState();
    state.BaseLanguage = baseLanguage;
    // The two setters empty the translator's cache when the language or the folder really changes.
    SetCurrentLanguage(currentLanguage);
    SetRepositoryPath(repositoryPath);
    state.UpdateMode = updateMode;
    state.PropList.reset();
    if (state.RepositoryPath.isEmpty())
        return;
    auto propList = std::make_unique<TCDSTrxPropList>();
    propList->SetFileName(ResolveRepositoryPath(state.RepositoryPath + QStringLiteral("TrxDefine.xml")));
    propList->OpenCDS();
    // The list is handed over only once it is open; if opening raises, the engine is left without
    // one.
    state.PropList = std::move(propList);
}

TAppLanguage BaseLanguage()
{
    return Engine ? Engine->BaseLanguage : mlItalian;
}

TAppLanguage CurrentLanguage()
{
    return Engine ? Engine->CurrentLanguage : mlItalian;
}

void SetCurrentLanguage(TAppLanguage language)
{
    TEngineState &state = WritableState();
    if (state.CurrentLanguage == language)
        return;
    state.CurrentLanguage = language;
    // The cached translators belong to the files of the former language.
    if (state.Translator)
        state.Translator->EmptyCache();
}

void SetRepositoryPath(const QString &path)
{
    TEngineState &state = WritableState();
    // An empty text clears the repository: with a delimiter added it would name the root folder.
    const QString folder = path.isEmpty() ? QString() : IncludeTrailingPathDelimiter(NormalizePathSeparators(path));
    // Setting the same folder again leaves the writable flag alone, so a repository that a failed
    // save made read-only stays so.
    if (folder == state.RepositoryPath)
        return;
    state.RepositoryPath = folder;
    // An empty folder must not reach CanWriteBelow, which would test the current folder in its
    // place.
    state.RepositoryWritable = folder.isEmpty() || CanWriteBelow(folder);
    if (state.Translator)
        state.Translator->EmptyCache();
}

QString RepositoryPath()
{
    return Engine ? Engine->RepositoryPath : QString();
}

bool UpdateMode()
{
    return Engine && Engine->UpdateMode;
}

bool IsRepositoryWritable()
{
    // Without an engine this answers true, in line with SaveIntoRepository, which then tries to
    // save.
    return !Engine || Engine->RepositoryWritable;
}

TAppLanguage DefaultDataLanguage()
{
    return Engine ? Engine->DefaultDataLanguage : mlItalian;
}

void SetDefaultDataLanguage(TAppLanguage language)
{
    WritableState().DefaultDataLanguage = language;
}

bool IsTranslationActive()
{
    // The base language needs no translation, as its texts are the originals.
    return CurrentLanguage() != BaseLanguage() && !RepositoryPath().isEmpty();
}

bool IsCurrentLanguageItalian()
{
    return CurrentLanguage() == mlItalian;
}

bool IsCurrentLanguageEnglish()
{
    return CurrentLanguage() == mlEnglish;
}

QString LanguageList()
{
    return StateText(&TEngineState::LanguageList);
}

void SetLanguageList(const QString &codes)
{
    WritableState().LanguageList = codes;
}

QString GUILanguageList()
{
    return StateText(&TEngineState::GUILanguageList);
}

void SetGUILanguageList(const QString &codes)
{
    WritableState().GUILanguageList = codes;
}

QString DataLanguageList()
{
    return StateText(&TEngineState::DataLanguageList);
}

void SetDataLanguageList(const QString &codes)
{
    WritableState().DataLanguageList = codes;
}

QString DescriptionLanguageList()
{
    return StateText(&TEngineState::DescriptionLanguageList);
}

void SetDescriptionLanguageList(const QString &codes)
{
    WritableState().DescriptionLanguageList = codes;
}

bool IsDataLanguageCodeEnabled(const QString &code)
{
    // A substring match, as the stored lists have always been read ("ITA;ENG" enables "TA;E").
    return DataLanguageList().contains(code) || code == LanguageCode(DefaultDataLanguage());
}

bool IsDataLanguageEnabled(TAppLanguage language)
{
    return IsDataLanguageCodeEnabled(LanguageCode(language));
}

bool HasMultipleDataLanguages()
{
    // A separator means at least two entries: "ITA" answers false, "ITA;ENG" true.
    return DataLanguageList().contains(QLatin1Char(';'));
}

TAppLanguage ReadUILanguage(const QString &companyName, const QString &appName)
{
    TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    QString code;
    if (registry.OpenKey(RegistryKey(companyName, appName), true))
        code = registry.ReadString(QStringLiteral("Language"));
    // The empty text is caught here because LanguageFromCode would read it as English. A stored
    // code that is unknown raises.
    return code.isEmpty() ? CurrentLanguage() : LanguageFromCode(code);
}

void WriteUILanguage(const QString &companyName, const QString &appName, TAppLanguage language)
{
    TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    // Reading falls back to the current language when the key cannot be opened; writing raises, as
    // the choice would otherwise be lost unnoticed.
    if (!registry.OpenKey(RegistryKey(companyName, appName), true))
        throw ERegistryException(
            Format(QStringLiteral("Cannot open registry key %s"), {RegistryKey(companyName, appName)}));
    registry.WriteString(QStringLiteral("Language"), LanguageCode(language));
}

QString GetMsgMultiLanguage(const QString &idFile, const QString &idMessage, const QString &italianText,
                            const QString &englishText)
{
    // Uses the engine without a test: it is called only when a repository is set, and without an
    // engine RepositoryPath answers an empty text.
    const auto translate = [&](const QString &original, const QString &defaultTranslation, const QString &result) {
        return Engine->Translator->TranslateMessage(idFile, idMessage, original, defaultTranslation, result);
    };
    const bool repositorySet = !RepositoryPath().isEmpty();
    const TAppLanguage current = CurrentLanguage();
    if (current == mlItalian || current == mlEnglish) {
        const bool italian = current == mlItalian;
        const QString &builtIn = italian ? italianText : englishText;
        const QString &other = italian ? englishText : italianText;
        // A built-in text normally wins without a look at the repository: English with "Save"
        // answers "Save" at once. The lookup is made when that text is empty, or in update mode so
        // that missing entries get added. If the current language is also the base,
        // TranslateMessage hands the built-in text straight back.
        if ((builtIn.isEmpty() || UpdateMode()) && repositorySet) {
            const QString result = translate(other, builtIn, builtIn);
            if (!result.isEmpty())
                return result;
        }
        // No stored translation: the built-in text, or the other one when it has none.
        return builtIn.isEmpty() ? other : builtIn;
    }
    // The other languages have no built-in text. German over an Italian base looks "Salva" up and,
    // when no translation or an empty one comes back, shows "Salva" itself.
    const QString &source = BaseLanguage() == mlEnglish ? englishText : italianText;
    QString result;
    if (repositorySet)
        result = translate(source, QString(), result);
    return result.isEmpty() ? source : result;
}

void StartMessagesRegistration(const QString &idFile)
{
    // Without an engine both languages read as Italian, so this return also covers the use of the
    // engine below.
    if (CurrentLanguage() == BaseLanguage())
        return;
    // Raises when no repository is set, as the file's path cannot then be formed.
    TCDSTranslator *translator = Engine->Translator->UnitTranslator(idFile);
    if (!translator)
        return;
    translator->First();
    // The marking must come before the messages are looked up, since it applies to the entries the
    // file holds at that moment.
    if (UpdateMode())
        translator->MarkAllDeleted();
}

void EndMessagesRegistration(const QString &idFile)
{
    if (CurrentLanguage() == BaseLanguage())
        return;
    TCDSTranslator *translator = Engine->Translator->UnitTranslator(idFile);
    // This is where entries added by TranslateMessage reach the disk; a read-only repository skips
    // the save.
    if (translator && translator->Active())
        SaveIntoRepository(*translator);
}

QString GetMessageText(const QString &idFile, const TMessageText &message)
{
    return GetMsgMultiLanguage(idFile, QLatin1StringView(message.Key), QString::fromUtf16(message.Italian),
                               QString::fromUtf16(message.English));
}

void RegisterMessageTable(const QString &idFile, std::span<const TMessageText> messages)
{
    StartMessagesRegistration(idFile);
    try {
        // The texts are not used: the call is made for the lookup, which in update mode adds a
        // message that is not yet in the file.
        for (const TMessageText &message : messages)
            GetMessageText(idFile, message);
    } catch (...) {
        // The file is saved on this way out too. It is done in a handler and not in a destructor
        // because the save may itself raise, and that error would then replace the first.
        EndMessagesRegistration(idFile);
        throw;
    }
    EndMessagesRegistration(idFile);
}

struct TMessageTranslator::TCacheEntry
{
    // The unit name, case-folded: unit names compare without regard to case.
    QString Key;
    std::unique_ptr<TCDSTranslator> Translator;
};

// Defined here, where TCacheEntry is a complete type and the cache can delete its entries.
TMessageTranslator::TMessageTranslator() = default;

TMessageTranslator::~TMessageTranslator()
{
    EmptyCache();
}

TAppLanguage TMessageTranslator::CurrentLanguage() const
{
    // The "::" picks the free function; without it the method would call itself.
    return ::CurrentLanguage();
}

void TMessageTranslator::EmptyCache()
{
    m_cache.clear();
}

TCDSTranslator *TMessageTranslator::CachedTranslator(const QString &idFile) const
{
    // The key is folded as it is when stored, so "zblibmessages" finds the entry of
    // "ZBLibMessages". The cache keeps ownership, and the pointer is good until EmptyCache, hence
    // until the next change of language or repository.
    const QString key = idFile.toCaseFolded();
    for (const auto &entry : m_cache) {
        if (entry->Key == key)
            return entry->Translator.get();
    }
    return nullptr;
}

QString TMessageTranslator::GetRepositoryPath() const
{
    const QString path = RepositoryPath();
    if (path.isEmpty())
        throw EMultiLanguageException(QStringLiteral("Translation Error! RepositoryPath not set!"));
    return path;
}

QString TMessageTranslator::GetPathOfCurrentLanguage() const
{
    // The repository path brings its own delimiter: "/data/lang/" and German give
    // "/data/lang/DEU".
    return GetRepositoryPath() + LanguageCode(CurrentLanguage());
}

QString TMessageTranslator::GetFullFileName(const QString &idFile) const
{
    // Checked before the name enters the path; "ZBLibMessages" then gives
    // "/data/lang/DEU/Units/ZBLibMessages.xml".
    CheckRepositoryName(idFile);
    return GetPathOfCurrentLanguage() + QStringLiteral("/Units/") + idFile + QStringLiteral(".xml");
}

QString TMessageTranslator::TranslateMessage(const QString &idFile, const QString &idMessage,
                                             const QString &originalMessage, const QString &defaultTranslation,
                                             const QString &currentResult)
{
    // The caller's text comes back when translation is off; from here on an empty answer means
    // that none was found, and the caller chooses the fallback.
    if (!IsTranslationActive())
        return currentResult;
    TCDSTranslator *translator = UnitTranslator(idFile);
    if (!translator || originalMessage.isEmpty())
        return QString();
    QString translation;
    if (translator->FindMessage(idMessage, originalMessage, defaultTranslation, translation))
        return translation;
    // The new entry stays in the open translator until EndMessagesRegistration saves it. The
    // answer is still empty this time.
    if (UpdateMode())
        translator->AppendMessage(idMessage, originalMessage, defaultTranslation);
    return QString();
}

TCDSTranslator *TMessageTranslator::UnitTranslator(const QString &idFile)
{
    if (idFile.isEmpty())
        return nullptr;
    if (TCDSTranslator *cached = CachedTranslator(idFile))
        return cached;
    // The folder is created when the file is first saved, so that a lookup never writes.
    const QString fileName = ResolveRepositoryPath(GetFullFileName(idFile));
    // Outside update mode a missing file ends the lookup and is not remembered, so a file added
    // later is found. In update mode a translator is made even so, to have somewhere to append.
    if (!UpdateMode() && !FileExists(fileName))
        return nullptr;
    std::unique_ptr<TCDSTranslator> translator(
        TCDSTranslator::CreateCDSTranslator(nullptr, fileName, ::CurrentLanguage()));
    // Opened before it enters the cache, so a file that fails to open is tried afresh by the next
    // call.
    translator->OpenCDS();
    auto entry = std::make_unique<TCacheEntry>();
    entry->Key = idFile.toCaseFolded();
    entry->Translator = std::move(translator);
    m_cache.push_back(std::move(entry));
    // The translator lives on the heap, so this pointer stays good when the cache grows.
    return m_cache.back()->Translator.get();
}

TMessageTranslator *MessageTranslator()
{
    return Engine ? Engine->Translator.get() : nullptr;
}

TCDSTrxPropList *TrxPropList()
{
    return Engine ? Engine->PropList.get() : nullptr;
}

void RegisterTrxProperty(const QString &componentClassName, const QString &propertyName, int trxKind)
{
    // Needs a SetupMultiLanguage call with a repository, since no list is made otherwise. Outside
    // update mode the list is at most opened, not changed.
    TCDSTrxPropList *propList = TrxPropList();
    if (!propList)
        throw EMultiLanguageException(QStringLiteral("Translation Error! The translation engine is not set up."));
    if (!propList->Active())
        propList->OpenCDS();
    if (UpdateMode())
        propList->AddProperty(componentClassName, propertyName, trxKind);
}

TTrxClientDataSet *GlossarySlot(TReposType reposType, TAppLanguage language)
{
    // The languages of one type lie side by side: with six languages, type 1 and language 2 give
    // slot 8. The engine keeps ownership, and an unfilled slot answers null.
    return Engine ? Engine->Glossaries.at(std::size_t(reposType) * AppLanguageCount + language).get() : nullptr;
}

void SetGlossarySlot(TReposType reposType, TAppLanguage language, std::unique_ptr<TTrxClientDataSet> glossary)
{
    // The glossary that held the slot before is deleted, so pointers taken from GlossarySlot
    // earlier must not be used after this.
    WritableState().Glossaries.at(std::size_t(reposType) * AppLanguageCount + language) = std::move(glossary);
}
