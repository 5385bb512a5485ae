#pragma once

// Fixtures of the framework classes' tests: an application's configuration repository
// ("Config" beside a dictionary folder "Dict") opened through the XML store, the model
// entries an application's own model gives the four product classes with code, the
// translation engine in English, and no signed-in user.

#include "HVModel.h"
#include "MAccessPrivilege.h"
#include "MAccessRole.h"
#include "MProfile.h"
#include "MUser.h"

#include "TestSupport.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class FrameworkTest : public ::testing::Test
{
protected:
    FrameworkTest();
    ~FrameworkTest() override;

    QString DictionaryFolder() const { return Folder.Path() + QStringLiteral("/Dict"); }
    // The configuration repository, reached from the dictionary folder.
    QString ConfigRoot() const { return DictionaryFolder() + QStringLiteral("/../Config"); }
    QString ConfigFile(const QString &relativePath) const;
    // A second connector over the same repository, with an empty cache.
    std::unique_ptr<TVorantXMLConnector> FreshConnector(TXMLFilesAccessor &accessor) const;

    TTestFolder Folder;
    TXMLFilesAccessor Accessor;
    TVorantXMLConnector Connector;

private:
    std::vector<QString> m_modelClasses;
};
