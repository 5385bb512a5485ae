/*
 * Checks the helpers that split command lines, open documents and web addresses, find folders, run
 * programs and show a busy cursor. Opening and the busy cursor go through replaceable handlers, so
 * the tests record what would reach the desktop instead of starting anything. Those handlers
 * capture local variables by reference, so each test puts the previous handler back before its
 * variables go away. The tests that run programs start a real shell and read its exit code, error
 * output or the file it wrote.
 */
#include "Shell.h"
#include "TestSupport.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(Shell, SplitsCommandLinesAtBlanksOutsideDoubleQuotes)
{
    EXPECT_EQ(SplitCommandLine(QStringLiteral("/bin/sh -c \"exit 3\"")),
              (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exit 3")}));
    // Runs of blanks count as one separator, an empty pair of quotes makes an empty argument, and
    // quotes inside a word join it: b\"c d\"e becomes the single word bc de.
    EXPECT_EQ(SplitCommandLine(QStringLiteral("  a  \"\"  b\"c d\"e ")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("bc de")}));
    EXPECT_TRUE(SplitCommandLine(QStringLiteral("   ")).isEmpty());
}

TEST(Shell, NeverHandsAProgramOrALauncherToTheDesktop)
{
    QStringList opened;
    // Returns true for everything, so a false result below comes from ShellOpenDocument itself and
    // not from the handler.
    const TShellOpenHandler previous = SetShellOpenHandler([&](const QString &fileName) {
        opened << fileName;
        return true;
    });
    TTestFolder folder;
    const QString document = folder.Write(QStringLiteral("notes.txt"), "text");
    const QString script = folder.Write(QStringLiteral("run.sh"), "#!/bin/sh\n");
    // The execute permission marks the script as a program. The launcher below is given no such
    // permission by the test and must be refused all the same.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    const QString launcher = folder.Write(QStringLiteral("app.desktop"), "[Desktop Entry]\n");
    EXPECT_TRUE(ShellOpenDocument(document));
    EXPECT_FALSE(ShellOpenDocument(script));
    EXPECT_FALSE(ShellOpenDocument(launcher));
    EXPECT_FALSE(ShellOpenDocument(folder.File(QStringLiteral("missing.txt"))));
    SetShellOpenHandler(previous);
    // Only the document reached the handler; the other three were turned down before it was
    // called.
    EXPECT_EQ(opened, QStringList{document});
}

TEST(Shell, HandsOnlyWebAddressesToTheBrowser)
{
    QStringList opened;
    const TShellWebOpenHandler previous = SetShellWebOpenHandler([&](const QString &address) {
        opened.append(address);
        return true;
    });
    EXPECT_TRUE(ShellOpenWebAddress(QStringLiteral("https://example.org/a")));
    EXPECT_TRUE(ShellOpenWebAddress(QStringLiteral("HTTP://example.org")));
    // Covers other schemes, a plain path, an empty text and an https address that names no host.
    for (const char *refused : {"file:///bin/sh", "javascript:alert(1)", "/etc/passwd", "ftp://example.org/x",
                                "https://", "", "mailto:a@example.org"})
        EXPECT_FALSE(ShellOpenWebAddress(QString::fromLatin1(refused))) << refused;
    SetShellWebOpenHandler(previous);
    // The capital HTTP is accepted, and the handler receives the scheme in lower case.
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://example.org/a"), QStringLiteral("http://example.org")}));
}

TEST(Shell, ShellFoldersWithoutAPlaceHereAreEmpty)
{
    EXPECT_TRUE(ShellFolderPath(17).isEmpty()); // drives
    EXPECT_TRUE(ShellFolderPath(4).isEmpty());  // printers
    EXPECT_FALSE(ShellFolderPath(26).isEmpty()); // application data
    // The path comes without a closing slash, so a caller has to put one before a file name.
    EXPECT_FALSE(ShellFolderPath(26).endsWith(QLatin1Char('/')));
}

TEST(Shell, RunsAProgramWithEachArgumentAsOneWordInItsFolder)
{
    TTestFolder folder;
    const QString words = folder.File(QStringLiteral("words.txt"));
    // With -c, the shell takes the first argument after its script as $0 and the rest as $@. So
    // words names the output file, and the last two entries are the arguments under test.
    const QStringList arguments{QStringLiteral("-c"),
                                QStringLiteral("pwd > \"$0\"; printf '%s\\n' \"$@\" >> \"$0\""),
                                words,
                                QStringLiteral("a b"),
                                QStringLiteral("\"q\" & 50% ; $(touch hacked)")};
    EXPECT_EQ(RunProgramAndWait(QStringLiteral("/bin/sh"), arguments, folder.Path()), 0);
    // The first line is the working folder written by pwd; each argument follows unchanged on a
    // line of its own.
    EXPECT_EQ(QString::fromUtf8(folder.Read(QStringLiteral("words.txt"))),
              folder.Path() + QStringLiteral("\na b\n\"q\" & 50% ; $(touch hacked)\n"));
    // Had a shell expanded the last argument, touch would have created this file in the working
    // folder.
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("hacked"))));
}

TEST(Shell, ExitCodesAndTheErrorOutputOfAWaitedProgram)
{
    // Starts with old content to show that a run replaces the buffer instead of adding to it.
    QByteArray errors("stale");
    EXPECT_EQ(RunProgramAndWait(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("echo shown; echo bad >&2; exit 3")}, QString(),
                                &errors),
              3);
    // Only the error stream is collected; the word shown went to standard output and must not
    // appear here.
    EXPECT_EQ(errors, QByteArray("bad\n"));
    // A program that cannot be started gives 1 and leaves the error text empty.
    EXPECT_EQ(RunProgramAndWait(QStringLiteral("/nonexistent/program"), {}, QString(), &errors), 1);
    EXPECT_TRUE(errors.isEmpty());
    // A killed program never passes for a success.
    EXPECT_EQ(RunProgramAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, QString()),
              1);
}

TEST(Shell, TheBusyCursorGuardRestoresOnceAndOnlyWhenShown)
{
    QStringList calls;
    const TBusyCursorHook previous =
        SetBusyCursorHook([&](bool busy) { calls << (busy ? QStringLiteral("busy") : QStringLiteral("normal")); });
    {
        // A guard made with false reports neither busy nor normal.
        TBusyCursor hidden(false);
    }
    {
        // Two calls of Restore and the destructor would make three resets, but only the first may
        // report normal.
        TBusyCursor cursor;
        cursor.Restore();
        cursor.Restore();
    }
    // Leaving the block by an exception destroys the guard, so the normal cursor returns on this
    // path as well.
    try {
        TBusyCursor cursor;
        throw 1;
    } catch (int) {
    }
    SetBusyCursorHook(previous);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("busy"), QStringLiteral("normal"), QStringLiteral("busy"),
                                  QStringLiteral("normal")}));
}

TEST(Shell, TheOverrideBusyCursorIsTheApplicationsWaitCursor)
{
    const TBusyCursorHook previous = SetBusyCursorHook({});
    UseOverrideBusyCursor();
    {
        TBusyCursor cursor;
        // Override cursors belong to a QGuiApplication, so the shape is checked only when the test
        // program runs one.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetBusyCursorHook(previous);
}
