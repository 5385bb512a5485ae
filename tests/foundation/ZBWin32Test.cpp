/*
 * Checks path macros, the chain of file openers and the running of programs. The fixture sets a
 * known dictionary folder and replaces the shell handler, so opening a document adds a line to
 * m_events instead of starting a program. Recording openers write to the same list, which
 * therefore shows who was asked and in what order. The process tests do start real programs and
 * need /bin/sh, /bin/echo and /bin/sleep.
 */
#include "AppInfo.h"
#include "FilePaths.h"
#include "Shell.h"
#include "TestSupport.h"
#include "ZBWin32.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The macro folder and the shell handler are state outside the fixture, so they are set before
// each test and TearDown puts the handler back.
class ZBWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeZBWin32();
        SetDictionaryPath(QStringLiteral("/w/Dict/"));
        // The handler captures this, so it must not stay installed after the fixture is gone; the
        // previous one is kept for TearDown.
        m_previousHandler = SetShellOpenHandler([this](const QString &fileName) {
            m_events << QStringLiteral("shell:") + fileName;
            return true;
        });
    }
    void TearDown() override
    {
        SetShellOpenHandler(m_previousHandler);
        FinalizeZBWin32();
    }

    QStringList m_events;
    TShellOpenHandler m_previousHandler;
};

// Notes each request and gives a fixed answer: false passes the file on to the next opener, true
// ends the chain.
class TRecordingOpener : public IFileOpener
{
public:
    TRecordingOpener(QStringList &events, bool answer) : m_events(events), m_answer(answer) {}
    bool OpenFile(QObject *, quintptr, const QString &AFileName, TComponent *) override
    {
        m_events << QStringLiteral("opener:") + AFileName;
        return m_answer;
    }

private:
    // A reference to the fixture's list, which must still exist whenever this opener is called.
    QStringList &m_events;
    bool m_answer;
};

QString AppFolder()
{
    return ExcludeTrailingPathDelimiter(ProgramFolder());
}

} // namespace

TEST_F(ZBWin32Test, ExpandsOneMacroPerCall)
{
    // Only the first macro is replaced, in any letter case, and backslashes become slashes. A
    // macro without a folder becomes empty, which leaves "/x". The dictionary folder was set with
    // a final slash, yet the result has no double one.
    const struct
    {
        QString Path;
        QString Expected;
    } cases[] = {
        {QStringLiteral("{app}/../TrxRepository"), AppFolder() + QStringLiteral("/../TrxRepository")},
        {QStringLiteral("{app}\\x\\{Dictionary}"), AppFolder() + QStringLiteral("/x/{Dictionary}")},
        {QStringLiteral("{DICTIONARYPATH}/T"), QStringLiteral("/w/Dict/T")},
        {QStringLiteral("{DictionaryPath}\\Templates"), QStringLiteral("/w/Dict/Templates")},
        {QStringLiteral("{Dictionary}/a/{Dictionary}"), QStringLiteral("/w/Dict/a/{Dictionary}")},
        {QStringLiteral("{drives}/x"), QStringLiteral("/x")},
        {QStringLiteral("{StoragePath}/x"), QStringLiteral("/x")},
        {QStringLiteral("{UserTemp}/x"), QDir::tempPath() + QStringLiteral("/x")},
        {QStringLiteral("/plain/path"), QStringLiteral("/plain/path")},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ExpandPathMacros(0, test.Path), test.Expected) << test.Path.toStdString();
}

TEST_F(ZBWin32Test, UnknownPathsGoToTheHook)
{
    // The hook gets the path with its unknown macro still in it and fills the result. A known
    // macro is expanded without the hook, so the second check has no "!".
    SetExpandPathMacrosHook([](quintptr, const QString &path, QString &result) { result = path + QStringLiteral("!"); });
    EXPECT_EQ(ExpandPathMacros(0, QStringLiteral("{other}/x")), QStringLiteral("{other}/x!"));
    EXPECT_EQ(ExpandPathMacros(0, QStringLiteral("{Dictionary}")), QStringLiteral("/w/Dict"));
}

// The shortest leading folder that is a macro's folder wins: a build that lives under the
// temporary folder compresses to "{UserTemp}" before its program folder is reached.
static QString AppFolderCompressed()
{
    const QString temp = GetUserTempPath();
    const QString app = AppFolder() + QLatin1Char('/');
    // With "/tmp/" and "/tmp/b/" the rest is "b/", and dropping its last slash gives
    // "{UserTemp}/b".
    if (app.startsWith(temp))
        return QStringLiteral("{UserTemp}/") + app.mid(temp.size()).chopped(1);
    return QStringLiteral("{app}");
}

TEST_F(ZBWin32Test, CompressesTheLeadingFolderThatIsExactlyAMacrosFolder)
{
    // Whole folder names are compared, so "/w/Dictionary" does not match "/w/Dict". After a match
    // the path has forward slashes and ends with one, even behind a file name such as "a.txt/".
    // Without a match it comes back unchanged.
    const struct
    {
        QString Path;
        QString Expected;
    } cases[] = {
        {QStringLiteral("/w/Dict/Templates/"), QStringLiteral("{Dictionary}/Templates/")},
        {QStringLiteral("\\w\\Dict\\Templates\\a.txt"), QStringLiteral("{Dictionary}/Templates/a.txt/")},
        {AppFolder() + QStringLiteral("/x"), AppFolderCompressed() + QStringLiteral("/x/")},
        // Letter case counts, and macros without a folder (StoragePath) match nothing.
        {QStringLiteral("/W/DICT/x/"), QStringLiteral("/W/DICT/x/")},
        {QStringLiteral("/etc/x"), QStringLiteral("/etc/x")},
        {QStringLiteral("/w/Dictionary/x"), QStringLiteral("/w/Dictionary/x")},
        // Empty folders count as folders; a path of many folders keeps every one after the macro's.
        {QStringLiteral("/w/Dict//x//"), QStringLiteral("{Dictionary}//x//")},
        {QStringLiteral("/w/Dict/") + QStringLiteral("d/").repeated(100) + QStringLiteral("f.txt"),
         QStringLiteral("{Dictionary}/") + QStringLiteral("d/").repeated(100) + QStringLiteral("f.txt/")},
        {QStringLiteral("/w/") + QStringLiteral("d/").repeated(100), QStringLiteral("/w/") + QStringLiteral("d/").repeated(100)},
    };
    for (const auto &test : cases) {
        // CompressPathMacros rewrites its argument, so it works on a copy and the table row stays
        // available for the message.
        QString path = test.Path;
        CompressPathMacros(0, path);
        EXPECT_EQ(path, test.Expected) << test.Path.toStdString();
    }
}

TEST_F(ZBWin32Test, OpenersAddedBeforeTheEndComeBeforeTheShellOpener)
{
    TTestFolder folder;
    const QString document = folder.Write(QStringLiteral("doc.txt"), "x");
    RegisterFileOpener(std::make_shared<TRecordingOpener>(m_events, false), false);
    // The result is false although the shell handler ran and answered true, so false does not mean
    // that nothing was opened.
    EXPECT_FALSE(OpenFileWithOpeners(nullptr, 0, document, nullptr));
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("opener:") + document, QStringLiteral("shell:") + document}));

    m_events.clear();
    // The new opener is placed after the first recorder and before the shell opener. The first
    // refuses and the second accepts, which gives two "opener:" lines and no "shell:" line.
    RegisterFileOpener(std::make_shared<TRecordingOpener>(m_events, true), false);
    EXPECT_TRUE(OpenFileWithOpeners(nullptr, 0, document, nullptr));
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("opener:") + document, QStringLiteral("opener:") + document}));
}

TEST_F(ZBWin32Test, ShellOpenerOpensExistingDocumentsOnly)
{
    TTestFolder folder;
    // Replaces the folder set by the fixture, so that {Dictionary} leads to real files.
    SetDictionaryPath(folder.Path());
    const QString document = folder.Write(QStringLiteral("doc.txt"), "x");
    const QString script = folder.Write(QStringLiteral("run.sh"), "#!/bin/sh\ntouch pwned\n");
    // The script exists and is executable, so it is refused for being a program and not for being
    // absent.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner | QFile::ExeUser);
    folder.Write(QStringLiteral("start.desktop"), "[Desktop Entry]\nExec=touch pwned\n");

    TFileOpenerByShellExecute opener;
    for (const char *name : {"{Dictionary}/doc.txt", "{Dictionary}/missing.txt", "{Dictionary}/run.sh",
                             "{Dictionary}/start.desktop"})
        EXPECT_FALSE(opener.OpenFile(nullptr, 0, QString::fromUtf8(name), nullptr)) << name;
    ShellOpenFile(0, QStringLiteral("{Dictionary}/run.sh"));
    // Of the four names and the direct ShellOpenFile call, only the text document reaches the
    // handler, with its macro already expanded.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("shell:") + document});
}

TEST_F(ZBWin32Test, RunsProgramsWithoutAShell)
{
    TTestFolder folder;
    qint64 handle = -1;
    // The result is the program's exit code. The handle starts at -1 to show that it is set to 0
    // when no process is kept.
    EXPECT_EQ(RunProcessAndWait(QStringLiteral("/bin/sh -c \"exit 3\""), 0, true, false, handle), 3);
    EXPECT_EQ(handle, 0);
    // 1 also stands for a program that could not be started or was killed by a signal, so it
    // cannot be told apart from a real exit code 1.
    EXPECT_EQ(RunProcessAndWait(QStringLiteral("/no/such/program"), 0, true, false, handle), 1);
    EXPECT_EQ(RunProcessAndWait(QString(), 0, true, false, handle), 1);
    EXPECT_EQ(RunProcessAndWait(QStringLiteral("/bin/sh -c \"kill -9 $$\""), 0, true, false, handle), 1);
    // The line is split into arguments without a shell, so echo receives "a;", "touch" and "x" as
    // plain words and no file is made.
    EXPECT_EQ(RunProcessAndWait(QStringLiteral("/bin/echo a; touch x"), 0, true, false, handle, folder.Path()), 0);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("x\""))));
    // No limit on the length of the command line.
    const QString longCommand = QStringLiteral("/bin/sh -c \"exit 4\" ") + QString(600, QLatin1Char('a'));
    // The shell takes the long word after the quoted command as its $0, so it does not change the
    // exit code 4.
    EXPECT_EQ(RunProcessAndWait(longCommand, 0, true, false, handle), 4);
    // Runs in the folder asked for.
    EXPECT_EQ(RunProcessAndWait(QStringLiteral("/bin/sh -c \"test -f marker\""), 0, true, false, handle), 1);
    // "test -f" succeeds only if the file is in the working folder, which is the last argument.
    // The run above names no folder and answers 1.
    folder.Write(QStringLiteral("marker"), "");
    EXPECT_EQ(RunProcessAndWait(QStringLiteral("/bin/sh -c \"test -f marker\""), 0, true, false, handle, folder.Path()), 0);
}

TEST_F(ZBWin32Test, KeepHandleAnswersAtOnceWithTheProcessId)
{
    qint64 handle = 0;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RunProcessAndWait(QStringLiteral("/bin/sleep 30"), 0, true, true, handle), 0);
    // The limit of 10 seconds is far below the 30 of the sleep, so passing it shows that the call
    // did not wait.
    EXPECT_LT(timer.elapsed(), 10000);
    // Has to stop the test here: kill with 0 or a negative number would signal a whole group of
    // processes, perhaps the test itself.
    ASSERT_GT(handle, 0);
    // Ends the sleep so that it does not outlive the test; the 0 also confirms that the handle is
    // a process id.
    EXPECT_EQ(::kill(pid_t(handle), SIGKILL), 0);
}
