/*
 * Builds a run folder with a configuration and a security database, forks the server binary on it
 * and polls the port until it accepts a connection. The constructor runs Prepare and then
 * LaunchAndWait, while Stop and Start later reuse the same folder, port and password. A positive
 * m_pid means that a server process is held, m_root names the folder the destructor removes, and
 * m_problem keeps the reason of the latest failure. Databases are made and queried by isql
 * processes that log in with the run's password.
 */
#include "FirebirdTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace {

const char ServerBinary[] = "/usr/sbin/firebird";
const char MessageFile[] = "/usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg";
constexpr int StartTimeoutMs = 30000;
constexpr int StopTimeoutMs = 15000;

QString RandomPassword()
{
    // Leaves out l, I, O, 0 and 1, which are easily mistaken for one another.
    static const char Letters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString text = QStringLiteral("Hv");
    // sizeof counts the closing null, hence the minus one below. With the two fixed letters in
    // front the password has 16 characters.
    for (int i = 0; i < 14; ++i)
        text += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return text;
}

} // namespace

// The system's choice for a socket bound to port 0.
int UnusedLocalPort()
{
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Stays 0 when bind or getsockname fails, so 0 means that no port was found.
    int port = 0;
    // getsockname overwrites the address with the port the system picked. The socket is closed
    // before the number is used, so the port is only likely, not certain, to be free later.
    if (::bind(handle, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(handle, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(handle);
    return port;
}

namespace {

// A completed TCP connect counts as an answer; nothing is sent, and the connection is closed at
// once.
bool PortAnswers(int port)
{
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool answered = ::connect(handle, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(handle);
    return answered;
}

bool WriteText(const QString &fileName, const QString &text)
{
    // Truncate matters because Prepare has the same configuration file written twice, and the
    // second text must replace the first.
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// Makes an SQL string literal by doubling the quotes inside: it's becomes 'it''s'.
QString QuotedLiteral(const QString &text)
{
    QString quoted = text;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

TFirebirdTestServer &TFirebirdTestServer::Instance()
{
    // Built on the first call; its destructor runs at normal process exit, which stops the server
    // and removes the run folder.
    static TFirebirdTestServer server;
    return server;
}

bool TFirebirdTestServer::PackageInstalled()
{
    return QFileInfo(QLatin1String(ServerBinary)).isExecutable();
}

TFirebirdTestServer::TFirebirdTestServer() : m_password(RandomPassword())
{
    if (!PackageInstalled()) {
        // m_root stays empty on this path, so Start later answers false and the destructor has no
        // folder to remove.
        m_problem = QStringLiteral("%1 is not installed").arg(QLatin1String(ServerBinary));
        return;
    }
    // A port taken between the look and the server's bind is tried again with another.
    for (int attempt = 0; attempt < 3 && !Running(); ++attempt) {
        if (Prepare())
            LaunchAndWait();
    }
}

TFirebirdTestServer::~TFirebirdTestServer()
{
    Stop();
    // An empty path would make QDir stand for the current folder, so the removal must depend on a
    // folder having been made.
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
}

bool TFirebirdTestServer::Running() const
{
    // Looks only at the stored process id, which Stop and a launch whose child ended set back to
    // 0. It does not ask the system about the process.
    return m_pid > 0;
}

QString TFirebirdTestServer::ServerName() const
{
    return Host() + QLatin1Char('/') + QString::number(m_port);
}

QString TFirebirdTestServer::DataFolder() const
{
    return m_root + QStringLiteral("/data");
}

QString TFirebirdTestServer::DatabasePath(const QString &fileName) const
{
    return DataFolder() + QLatin1Char('/') + fileName;
}

QString TFirebirdTestServer::RefusedFolder() const
{
    return m_root + QStringLiteral("/elsewhere");
}

QString TFirebirdTestServer::Url(const QString &path) const
{
    return ServerName() + QLatin1Char(':') + path;
}

bool TFirebirdTestServer::Prepare()
{
    // A further attempt starts from a new folder, so what the failed one left goes first.
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
    QDir().mkpath(QStringLiteral(HV_TEST_SERVER_ROOT));
    QTemporaryDir folder(QStringLiteral(HV_TEST_SERVER_ROOT "/run-XXXXXX"));
    if (!folder.isValid()) {
        m_problem = QStringLiteral("cannot make a folder under %1").arg(QStringLiteral(HV_TEST_SERVER_ROOT));
        return false;
    }
    // The folder must outlive this local object. Once its path is in m_root, the destructor or the
    // next Prepare removes it.
    folder.setAutoRemove(false);
    m_root = folder.path();
    m_port = UnusedLocalPort();
    QDir root(m_root);
    for (const char *name : {"data", "elsewhere", "lock"})
        root.mkpath(QLatin1String(name));
    // FIREBIRD will point at the run folder, so the engine looks for its message texts there.
    QFile::link(QLatin1String(MessageFile), root.filePath(QStringLiteral("firebird.msg")));
    // The security database is made by the embedded engine, which the data folder's
    // restriction would keep out of the run folder.
    return WriteConfiguration(false) && CreateSecurityDatabase() && WriteConfiguration(true);
}

bool TFirebirdTestServer::WriteConfiguration(bool restricted)
{
    // The first arg fills both places of %1, so the IPC name carries the port too: port 40123
    // gives HVWorkbenchTest40123, which keeps servers on different ports apart.
    QString text = QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                  "IpcName = HVWorkbenchTest%1\n")
                       .arg(m_port)
                       .arg(m_root + QStringLiteral("/security3.fdb"));
    if (restricted)
        text += QStringLiteral("DatabaseAccess = Restrict %1\n").arg(DataFolder());
    if (WriteText(m_root + QStringLiteral("/firebird.conf"), text))
        return true;
    m_problem = QStringLiteral("cannot write %1/firebird.conf").arg(m_root);
    return false;
}

bool TFirebirdTestServer::CreateSecurityDatabase()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With FIREBIRD set to the run folder, isql's embedded engine reads the firebird.conf just
    // written there. The database this script creates is therefore also the security database that
    // CREATE USER writes to.
    environment.insert(QStringLiteral("FIREBIRD"), m_root);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_root + QStringLiteral("/lock"));
    const QString input = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA';\nCREATE USER SYSDBA PASSWORD %2;\nCOMMIT;\n")
                              .arg(QuotedLiteral(m_root + QStringLiteral("/security3.fdb")), QuotedLiteral(m_password));
    // With -bail isql stops at the first failing statement, so no user is attempted when the
    // database could not be created.
    const TIsqlRun run = RunIsqlProcess({QStringLiteral("-q"), QStringLiteral("-bail")}, input, environment);
    if (run.Clean())
        return true;
    m_problem = QStringLiteral("the security database was not made: ") + QString::fromStdString(run.Report());
    return false;
}

// Needs only m_root, m_port and the files Prepare left, which is why Start can call it again after
// Stop.
bool TFirebirdTestServer::LaunchAndWait()
{
    QElapsedTimer clock;
    clock.start();
    // Everything the child needs is made before the fork: after it only exec follows.
    std::vector<QByteArray> environment;
    // Inherited values of the two variables are dropped because the run's own follow; with a name
    // present twice it would be unclear which one the server takes.
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray line(*entry);
        if (!line.startsWith("FIREBIRD=") && !line.startsWith("FIREBIRD_LOCK="))
            environment.push_back(line);
    }
    environment.push_back("FIREBIRD=" + m_root.toUtf8());
    environment.push_back("FIREBIRD_LOCK=" + (m_root + QStringLiteral("/lock")).toUtf8());
    std::vector<char *> environmentPointers;
    // The pointers are taken only once the vector is complete, and environment must not change
    // until execve has used them.
    for (QByteArray &line : environment)
        environmentPointers.push_back(line.data());
    // execve finds the end of the list by this null pointer.
    environmentPointers.push_back(nullptr);
    const QByteArray logName = (m_root + QStringLiteral("/server.out")).toUtf8();
    // A writable copy, since execve takes non-const pointers. It must name the same program as
    // ServerBinary, which PackageInstalled checks.
    char binary[] = "/usr/sbin/firebird";
    char *arguments[] = {binary, nullptr};
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child < 0) {
        m_problem = QStringLiteral("fork failed");
        return false;
    }
    if (child == 0) {
        // The server dies with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no death signal would come; a changed
        // parent id shows that case. _exit leaves without running the exit handlers and static
        // destructors copied from the test process.
        if (::getppid() != parent)
            ::_exit(127);
        // Output and errors of the server go to server.out, which the parent quotes when the
        // server ends during its start.
        const int log = ::open(logName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::close(log);
        }
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            ::dup2(nothing, 0);
        ::execve(binary, arguments, environmentPointers.data());
        ::_exit(127);
    }
    // Stored before the wait, so that Stop can end the child when the time runs out.
    m_pid = child;
    while (clock.elapsed() < StartTimeoutMs) {
        int status = 0;
        // waitpid gives 0 while the child runs and its id once it has ended. The child is reaped
        // by then, so m_pid is cleared and no later signal can reach a reused id. The status shown
        // is the raw one: a failed exec, exit code 127, appears as 32512 (127 * 256).
        if (::waitpid(child, &status, WNOHANG) == child) {
            m_pid = 0;
            QFile log(QString::fromUtf8(logName));
            log.open(QIODevice::ReadOnly);
            m_problem = QStringLiteral("the server ended at its start (status %1): %2")
                            .arg(status)
                            .arg(QString::fromUtf8(log.readAll()));
            return false;
        }
        if (PortAnswers(m_port)) {
            m_startSeconds = clock.elapsed() / 1000.0;
            m_problem.clear();
            // Beside the tests' own output: how long a run waits for its server.
            std::fprintf(stderr, "Firebird test server on port %d answered after %.2f s\n", m_port, m_startSeconds);
            return true;
        }
        QThread::msleep(20);
    }
    // Ends the silent child and sets m_pid to 0, so that the constructor's loop can make another
    // attempt.
    Stop();
    m_problem = QStringLiteral("the server did not answer on port %1 within %2 s").arg(m_port).arg(StartTimeoutMs / 1000);
    return false;
}

void TFirebirdTestServer::Stop()
{
    // More than a shortcut: kill with 0 or a negative id would signal whole groups of processes.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    // Any result but 0 ends the loop, be it the reaped child or an error from waitpid.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        // A server that ignores SIGTERM for 15 seconds is killed; the blocking waitpid then reaps
        // it, so no zombie stays behind.
        if (clock.elapsed() > StopTimeoutMs) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        QThread::msleep(20);
    }
    m_pid = 0;
}

bool TFirebirdTestServer::Start()
{
    if (Running())
        return true;
    // Without a run folder there is no configuration to start from.
    if (m_root.isEmpty())
        return false;
    return LaunchAndWait();
}

bool TFirebirdTestServer::CreateDatabase(const QString &path, QString *error) const
{
    // The server name in front of the path makes isql work through the server and not through the
    // embedded engine. The password stands in the script, not on the command line.
    const QString input = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET UTF8;\n")
                              .arg(QuotedLiteral(Url(path)), QuotedLiteral(UserName()), QuotedLiteral(m_password));
    const TIsqlRun run = RunIsqlProcess({QStringLiteral("-q"), QStringLiteral("-bail")}, input,
                                              QProcessEnvironment::systemEnvironment());
    // On success the caller's error text is left as it was.
    if (!run.Clean() && error)
        *error = QString::fromStdString(run.Report());
    return run.Clean();
}

TIsqlRun TFirebirdTestServer::Isql(const QString &path, const QString &input) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_PASSWORD"), m_password);
    // No -bail here, unlike in CreateDatabase: isql goes on after a failing statement, and the
    // caller reads the messages in Errors.
    return RunIsqlProcess({QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                           UserName(), Url(path)},
                          input, environment);
}
