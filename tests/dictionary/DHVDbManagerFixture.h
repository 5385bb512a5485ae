#pragma once

#include <QString>

#include <initializer_list>

#include <gtest/gtest.h>

// The start and end every database manager test shares: English messages, path macros,
// and no connection definitions left behind for the next test.
class DHVDbManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a connection-definition file with CR LF line ends and answers its path.
    static QString WriteDefinitions(const QString &folder, const QString &fileName, const QString &text);
    // Runs the statements on an embedded Firebird file through a connection of their own,
    // closed afterwards, so that the manager's connection is the only one on the file.
    static void RunOnDatabase(const QString &databaseFile, std::initializer_list<const char *> statements);
};
