#pragma once

// The translation engine: every user-visible text of the program passes through
// GetMsgMultiLanguage, which answers it in the current interface language. Italian is the
// language the program is written in; English comes built in as well; any other language
// comes from the translation repository, whose unit files the engine keeps in step with the
// program's messages while update mode is on.
//
// The engine's state is process-wide and lives between InitializeMultiLanguage and
// FinalizeMultiLanguage, which the program's start and end (and each test) call explicitly.

#include "Exceptions.h"

#include <QString>

#include <memory>
#include <span>

class TCDSTranslator;
class TCDSTrxPropList;
class TTrxClientDataSet;

enum TAppLanguage { mlItalian, mlEnglish, mlGerman, mlSpanish, mlFrench, mlPortuguese };

inline constexpr int AppLanguageCount = 6;

// The kinds of glossary: window texts, message texts and a general one.
enum TReposType { rtForms, rtUnits, rtGeneral };

inline constexpr int ReposTypeCount = 3;

// The engine's error family.
HV_DECLARE_EXCEPTION(EMultiLanguageException, Exception)

// Raised when another session holds the lock file of a translation file.
class ETranslatorLockException : public EMultiLanguageException
{
public:
    ETranslatorLockException(const QString &lockFileName, const QString &message);
    static ETranslatorLockException CreateLckFmt(const QString &lockFileName, const QString &format,
                                                 const QVariantList &args);

    QString LockFileName() const { return m_lockFileName; }

    QString ClassName() const override { return QStringLiteral("ETranslatorLockException"); }
    std::shared_ptr<Exception> Clone() const override
    {
        return std::make_shared<ETranslatorLockException>(*this);
    }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    QString m_lockFileName;
};

// The three-letter code used in the registry and for repository folders ("ITA", "ENG"...).
QString LanguageCode(TAppLanguage language);
// The two-letter code the machine-translation service expects ("it", "en"...).
QString LanguageServiceCode(TAppLanguage language);
QString LanguageItalianName(TAppLanguage language);
QString LanguageEnglishName(TAppLanguage language);
// The language's name in the current interface language.
QString LanguageName(TAppLanguage language);
// "" gives English; a code outside the six (compared exactly) raises EMultiLanguageException.
TAppLanguage LanguageFromCode(const QString &code);

// Unit life cycle: initialisation sets the initial state; finalisation saves the property
// list when rows were added, frees every open file without saving and clears the state.
void InitializeMultiLanguage();
void FinalizeMultiLanguage();

// Start-up: base and current language, repository folder and update mode, then the
// property list "TrxDefine.xml" of the repository is opened (or created in memory).
void SetupMultiLanguage(const QString &repositoryPath, TAppLanguage currentLanguage, bool updateMode,
                        TAppLanguage baseLanguage = mlItalian);

TAppLanguage BaseLanguage();
TAppLanguage CurrentLanguage();
// A change closes every open unit file without saving.
void SetCurrentLanguage(TAppLanguage language);
// The repository folder, always ending in "/" once set; "" clears it. A change closes every
// open unit file without saving.
void SetRepositoryPath(const QString &path);
QString RepositoryPath();
bool UpdateMode();
// False when the repository folder could not be written at set-up, or after a save into it
// failed: the engine then reads what it can and writes nothing.
bool IsRepositoryWritable();
TAppLanguage DefaultDataLanguage();
void SetDefaultDataLanguage(TAppLanguage language);

bool IsTranslationActive();
bool IsCurrentLanguageItalian();
bool IsCurrentLanguageEnglish();

// Language lists: codes separated by ";", filled from the dictionary settings.
QString LanguageList();
void SetLanguageList(const QString &codes);
QString GUILanguageList();
void SetGUILanguageList(const QString &codes);
QString DataLanguageList();
void SetDataLanguageList(const QString &codes);
QString DescriptionLanguageList();
void SetDescriptionLanguageList(const QString &codes);

// True when the data language list contains the code (as a substring) or the code is the
// default data language's.
bool IsDataLanguageCodeEnabled(const QString &code);
bool IsDataLanguageEnabled(TAppLanguage language);
bool HasMultipleDataLanguages();

// A unit or window name becomes part of a repository file name: one that could leave its
// folder ("/", "\", NUL, "..") raises EMultiLanguageException before any file is touched.
void CheckRepositoryName(const QString &name);
// A repository path as it exists on disk: each missing part matched without regard to case
// where a folder or file of that name exists (repositories come from Windows).
QString ResolveRepositoryPath(const QString &path);
// Writes a repository file when it changed. Nothing is written into a repository that could
// not be written at set-up; a save that fails in a writable one raises, once.
void SaveIntoRepository(TTrxClientDataSet &dataSet);

// The per-user interface language: value "Language" of key "\Software\<company>\<app>".
// A missing or empty value gives the current language; a stored code outside the six raises.
TAppLanguage ReadUILanguage(const QString &companyName, const QString &appName);
void WriteUILanguage(const QString &companyName, const QString &appName, TAppLanguage language);

// The message lookup every message function goes through.
QString GetMsgMultiLanguage(const QString &idFile, const QString &idMessage, const QString &italianText,
                            const QString &englishText);

// The registration bracket of one unit's messages: in update mode the unit's file ends up
// listing exactly the messages looked up between the two calls.
void StartMessagesRegistration(const QString &idFile);
void EndMessagesRegistration(const QString &idFile);

// One message of a catalogue: its key and built-in texts.
struct TMessageText
{
    const char *Key;
    const char16_t *Italian;
    const char16_t *English;
};

// The message-function pattern over a table: the text of one message of a unit, and the
// registration of all of a unit's messages.
QString GetMessageText(const QString &idFile, const TMessageText &message);
void RegisterMessageTable(const QString &idFile, std::span<const TMessageText> messages);

// The per-unit translation files of the messages, opened on first use and kept until the
// language or the repository changes. Closing them never saves.
class TMessageTranslator
{
public:
    TMessageTranslator();
    ~TMessageTranslator();
    TMessageTranslator(const TMessageTranslator &) = delete;
    TMessageTranslator &operator=(const TMessageTranslator &) = delete;

    TAppLanguage CurrentLanguage() const;
    void EmptyCache();
    int CacheCount() const { return int(m_cache.size()); }
    // The open translation file of a unit, or nullptr when none is open.
    TCDSTranslator *CachedTranslator(const QString &idFile) const;

    // Raise "RepositoryPath not set" when there is no repository.
    QString GetRepositoryPath() const;
    QString GetPathOfCurrentLanguage() const;
    QString GetFullFileName(const QString &idFile) const;

    // The stored translation of a message: currentResult while translation is not active,
    // empty when the unit's file has none (in update mode the message is then added to it).
    QString TranslateMessage(const QString &idFile, const QString &idMessage, const QString &originalMessage,
                             const QString &defaultTranslation, const QString &currentResult);

    // The unit's translation file, opened (or in update mode created in memory) on first
    // use; nullptr when there is none to read.
    TCDSTranslator *UnitTranslator(const QString &idFile);

private:
    struct TCacheEntry;
    std::vector<std::unique_ptr<TCacheEntry>> m_cache;
};

// The engine's message translator; nullptr outside InitializeMultiLanguage/FinalizeMultiLanguage.
TMessageTranslator *MessageTranslator();

// The property list "TrxDefine.xml" of the repository; nullptr before the set-up.
TCDSTrxPropList *TrxPropList();
// Adds a (class, property, kind) row to the property list in update mode when it is missing.
// Raises when the engine has not been set up with a repository.
void RegisterTrxProperty(const QString &componentClassName, const QString &propertyName, int trxKind);

// The engine's table of glossaries, one slot per kind and language, freed at finalisation
// without writing.
TTrxClientDataSet *GlossarySlot(TReposType reposType, TAppLanguage language);
void SetGlossarySlot(TReposType reposType, TAppLanguage language, std::unique_ptr<TTrxClientDataSet> glossary);
