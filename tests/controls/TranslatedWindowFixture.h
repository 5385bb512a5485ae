#pragma once

// The translation engine around each test of a translated window: a repository in a
// temporary folder, a fresh run in a chosen language, and the English text of a stored
// property written into a level's translation file.

#include "CDSTranslator.h"
#include "ClassRegistry.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"

#include <gtest/gtest.h>

#include <memory>

class TranslatedWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        if (!IsClassRegistered(&TComponent::staticMetaObject)) {
            RegisterClass(&TComponent::staticMetaObject);
            m_registered = true;
        }
    }
    void TearDown() override
    {
        FinalizeMultiLanguage();
        if (m_registered)
            UnRegisterClass(&TComponent::staticMetaObject);
    }

    QString Repository() const { return m_folder.Path() + QStringLiteral("/TrxRepository/"); }
    QString LevelFile(const QString &level) const
    {
        return Repository() + QStringLiteral("ENG/Forms/") + level + QStringLiteral(".xml");
    }

    // Starts the engine again in the language, recording stored texts; captions are plain
    // translated strings.
    virtual void NewRun(TAppLanguage language)
    {
        FinalizeMultiLanguage();
        InitializeMultiLanguage();
        SetupMultiLanguage(Repository(), language, true);
        RegisterTrxProperty(QStringLiteral("TComponent"), QStringLiteral("Caption"), 0);
    }

    void SetTranslation(const QString &level, const QString &component, const QString &property,
                        const QString &translation)
    {
        std::unique_ptr<TCDSTranslator> file(TCDSTranslator::CreateCDSTranslator(nullptr, LevelFile(level), mlEnglish));
        file->OpenCDS();
        QString current;
        ASSERT_TRUE(file->FindTranslation(component, property, current));
        file->Edit();
        file->TrxField()->SetAsString(translation);
        file->Post();
        file->SaveReformatXMLUTF8(true);
    }

    TTestFolder m_folder;

private:
    bool m_registered = false;
};
