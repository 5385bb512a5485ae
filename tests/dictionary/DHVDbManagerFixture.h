#pragma once

#include <QString>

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
};
