#pragma once

// A Firebird server of the test process's own, as a team runs one: Debian's server binary
// started on a free local port with a configuration, a security database (SYSDBA with a
// password made for the run) and a lock folder of its own, all in a folder under the build
// folder that goes with it. It is started at the first use, answers only on 127.0.0.1, lets
// databases live only in its data folder, and is stopped when the process ends, also after
// failed tests; a process that dies takes it along. The benchmarks start it too.

#include "IsqlProcess.h"

#include <QString>

// A local port that nothing listens on at the time of the call.
int UnusedLocalPort();

class TFirebirdTestServer
{
public:
    // The process's server, started when first asked for.
    static TFirebirdTestServer &Instance();
    ~TFirebirdTestServer();
    TFirebirdTestServer(const TFirebirdTestServer &) = delete;
    TFirebirdTestServer &operator=(const TFirebirdTestServer &) = delete;

    // Whether the server package is installed at all; without it the tests skip.
    static bool PackageInstalled();
    bool Running() const;
    // Why the server does not run (empty while it does).
    QString Problem() const { return m_problem; }

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return m_port; }
    // "127.0.0.1/<port>", as a definition's "Server" names it.
    QString ServerName() const;
    QString UserName() const { return QStringLiteral("SYSDBA"); }
    QString Password() const { return m_password; }
    // The folder the server keeps databases in, and a path in it.
    QString DataFolder() const;
    QString DatabasePath(const QString &fileName) const;
    // A folder of the run outside the data folder: the server refuses databases there.
    QString RefusedFolder() const;
    // "127.0.0.1/<port>:<path>", the full name of a database on the server.
    QString Url(const QString &path) const;
    // Seconds the last start took, from the process to the answering port.
    double StartSeconds() const { return m_startSeconds; }

    // Makes an empty UTF8 database on the server; false with the reason in Problem-like text.
    bool CreateDatabase(const QString &path, QString *error = nullptr) const;
    // Firebird's isql through the server, as SYSDBA with the run's password.
    TIsqlRun Isql(const QString &path, const QString &input) const;

    // Stops the server process and waits for it to end.
    void Stop();
    // Starts it again on the same port, with the same databases and password.
    bool Start();

private:
    TFirebirdTestServer();
    bool Prepare();
    bool WriteConfiguration(bool restricted);
    bool CreateSecurityDatabase();
    bool LaunchAndWait();

    QString m_root;
    QString m_password;
    QString m_problem;
    int m_port = 0;
    int m_pid = 0;
    double m_startSeconds = 0;
};

// Skips the test, naming the package, where the server is not installed; fails it when the
// server is installed but does not run.
#define HV_REQUIRE_FIREBIRD_SERVER()                                                                                    \
    do {                                                                                                                \
        if (!TFirebirdTestServer::PackageInstalled())                                                                   \
            GTEST_SKIP() << "the Firebird server (/usr/sbin/firebird of Debian's firebird3.0-server) is not installed"; \
        ASSERT_TRUE(TFirebirdTestServer::Instance().Running()) << TFirebirdTestServer::Instance().Problem().toStdString(); \
    } while (false)
