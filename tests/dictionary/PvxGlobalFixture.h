#pragma once

#include "PvxGlobal.h"
#include "Registry.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"

#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

// Points the per-user store at a folder of its own while it lives.
class TConfigFolderScope
{
public:
    explicit TConfigFolderScope(const QString &folder) : m_previous(qgetenv(Variable))
    {
        qputenv(Variable, folder.toUtf8());
    }
    ~TConfigFolderScope() { qputenv(Variable, m_previous); }
    TConfigFolderScope(const TConfigFolderScope &) = delete;
    TConfigFolderScope &operator=(const TConfigFolderScope &) = delete;

private:
    static constexpr const char *Variable = "HVWORKBENCH_CONFIG_DIR";
    QByteArray m_previous;
};

// The value names stored under a key of the per-user store; empty when the key is missing.
inline QStringList StoredValueNames(const QString &key)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key))
        return {};
    TStringList names;
    registry.GetValueNames(names);
    return names.ToStringList();
}

// Each case starts from the initial state of the settings, the translation engine and the
// path macros, with an empty per-user store, and leaves nothing behind.
class TPvxGlobalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        InitializeZBWin32();
        PvxGlobalInitialize();
    }
    void TearDown() override
    {
        PvxGlobalFinalize();
        SetVclStyleHook({});
        SetIconFontHook({});
        FinalizeZBWin32();
        FinalizeMultiLanguage();
    }

    // A dictionary folder inside the case's folder, with its trailing "/", holding the files.
    QString Folder(const QString &name, const QList<std::pair<QString, QByteArray>> &files = {}) const
    {
        const QString folder = m_folder.Path() + QLatin1Char('/') + name + QLatin1Char('/');
        QDir().mkpath(folder);
        for (const auto &[fileName, bytes] : files)
            m_folder.Write(name + QLatin1Char('/') + fileName, bytes);
        return folder;
    }

    TTestFolder m_folder;
    TTestFolder m_config;
    TConfigFolderScope m_configScope{m_config.Path()};
};
