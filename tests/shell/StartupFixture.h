#pragma once

// The start-up's cases: the program's folder moved to "<temp>/bin" (so the translation
// repository is "<temp>/TrxRepository"), no choice stored for this program, and the steps of
// the start recorded in order. A seeded English repository is made once per executable and
// copied into the case's folder on request.

#include "StartupTrace.h"

#include "ProgramTestSupport.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

// Deletes everything stored under the maker's name.
void ClearStoredChoices();
// Stores a text value under the key of this program's language or appearance.
void StoreLanguageValue(const QString &value);
void StoreAppearanceText(const QString &name, const QString &value);

// The layers this executable keeps started for the main window's cases (the persistence
// framework, the XML store, the program layer and the dictionary classes) end while a case
// runs the program's own start, which starts them itself, and start again after it.
class TSuspendedDictionaryLayers
{
public:
    TSuspendedDictionaryLayers();
    ~TSuspendedDictionaryLayers();
    TSuspendedDictionaryLayers(const TSuspendedDictionaryLayers &) = delete;
    TSuspendedDictionaryLayers &operator=(const TSuspendedDictionaryLayers &) = delete;
};

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString ProgramFolder() const { return Folder.Path() + QStringLiteral("/bin/"); }
    QString Repository() const { return Folder.Path() + QStringLiteral("/TrxRepository/"); }
    void CopySeed() { CopyFolder(SeededRepository(), Repository()); }
    // The recorded steps that begin with the prefix.
    QStringList StepsStartingWith(const QString &prefix) const;

    TTestFolder Folder;
    QStringList Steps;

private:
    std::unique_ptr<TSuspendedDictionaryLayers> m_layers;
    TStartupTraceHook m_previousTrace;
};
