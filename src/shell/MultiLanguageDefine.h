#pragma once

// The interface language at start-up: read once, before the first window exists, from the
// user's stored choice (English when there is none). Any language but Italian, the one the
// program is written in, sets up the translation engine on the translation repository
// beside the program's folder, registers the translatable properties and brings the message
// catalogues' translation files in step.

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

class Exception;

// One translatable property of the start-up: component class, property, translation kind.
struct TTrxPropertyRow
{
    const char *ClassName;
    const char *PropertyName;
    int TrxKind;
};

// The rows registered with the engine, in registration order.
std::span<const TTrxPropertyRow> StartupTrxProperties();

// The maker's name under which the per-user choices are kept.
QString MakerName();
// The application part of the language's key: the program's full path without extension.
QString LanguageAppName();
// The translation repository: the program's folder, then "../TrxRepository".
QString TranslationRepositoryFolder();

// The stored interface language, read with English current so that nothing stored gives
// English; the current language is restored whether or not the read succeeds. A stored code
// the engine does not know raises the engine's error.
TAppLanguage ReadAppUILanguage();
// The engine on the repository in update mode, with the language current and Italian the
// base; the start-up's properties and classes registered; the library catalogues' files
// brought in step.
void InitTranslationEngine(TAppLanguage language);
// The same steps on another repository folder (the seed of the shipped repository).
void SetupTranslationEngine(const QString &repositoryFolder, TAppLanguage language);
// Italian first; then the stored language (English, after a box naming the error, when the
// stored code is unknown) and, for any language but Italian, the engine and the persistence
// layer's display language; then, in every case, the application's catalogues.
void InitMultiLanguage();

// The library units' catalogue registrations of the engine's set-up, in order.
void RegisterLibraryMessages();
// The catalogue registrations that run in every case, in order.
void RegisterApplicationMessages();

// A start-up error the user cannot mend without a window: one box naming it; the start goes
// on after it.
void ShowStartupError(const Exception &error);
