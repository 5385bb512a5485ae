/*
 * Checks the order in which a connection runs its steps and raises its events. The recording
 * subclass supplies the connecting, disconnecting and state query, and writes steps and events
 * into one log, so the log shows how they interleave.
 */
#include "CustomConnection.h"

#include <gtest/gtest.h>

namespace {

// A connection that records its steps and the events around them.
class TRecordingConnection : public TCustomConnection
{
public:
    TRecordingConnection()
    {
        BeforeConnect = [this](QObject *) { Log.append(QStringLiteral("BeforeConnect")); };
        AfterConnect = [this](QObject *) { Log.append(QStringLiteral("AfterConnect")); };
        BeforeDisconnect = [this](QObject *) { Log.append(QStringLiteral("BeforeDisconnect")); };
        AfterDisconnect = [this](QObject *) { Log.append(QStringLiteral("AfterDisconnect")); };
    }
    QStringList Log;

protected:
    // The base class learns through this whether there is anything to do, so DoConnect and
    // DoDisconnect must keep the flag current.
    bool GetConnected() const override { return m_open; }
    void DoConnect() override
    {
        Log.append(QStringLiteral("DoConnect"));
        m_open = true;
    }
    void DoDisconnect() override
    {
        Log.append(QStringLiteral("DoDisconnect"));
        m_open = false;
    }

private:
    bool m_open = false;
};

} // namespace

TEST(CustomConnection, OpenAndCloseRunTheStepsBetweenTheirEventsOnlyOnAChange)
{
    TRecordingConnection connection;
    EXPECT_FALSE(connection.LoginPrompt());
    // Closing a closed connection leaves no trace, and neither does the second Open below: the log
    // holds one round of six entries.
    connection.Close();
    EXPECT_TRUE(connection.Log.isEmpty());
    connection.Open();
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    connection.SetConnected(false);
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(connection.Log, QStringList({"BeforeConnect", "DoConnect", "AfterConnect", "BeforeDisconnect",
                                           "DoDisconnect", "AfterDisconnect"}));
}

TEST(CustomConnection, BaseConnectionNeverReportsConnected)
{
    TCustomConnection connection;
    // Without overrides nothing records an opening, so Open passes quietly and the state stays
    // false.
    connection.Open();
    EXPECT_FALSE(connection.Connected());
}
