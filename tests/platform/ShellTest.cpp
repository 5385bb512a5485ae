#include "Shell.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(Shell, SplitsCommandLinesAtBlanksOutsideDoubleQuotes)
{
    EXPECT_EQ(SplitCommandLine(QStringLiteral("/bin/sh -c \"exit 3\"")),
              (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exit 3")}));
    EXPECT_EQ(SplitCommandLine(QStringLiteral("  a  \"\"  b\"c d\"e ")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("bc de")}));
    EXPECT_TRUE(SplitCommandLine(QStringLiteral("   ")).isEmpty());
}

TEST(Shell, NeverHandsAProgramOrALauncherToTheDesktop)
{
    QStringList opened;
    const TShellOpenHandler previous = SetShellOpenHandler([&](const QString &fileName) {
        opened << fileName;
        return true;
    });
    TTestFolder folder;
    const QString document = folder.Write(QStringLiteral("notes.txt"), "text");
    const QString script = folder.Write(QStringLiteral("run.sh"), "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    const QString launcher = folder.Write(QStringLiteral("app.desktop"), "[Desktop Entry]\n");
    EXPECT_TRUE(ShellOpenDocument(document));
    EXPECT_FALSE(ShellOpenDocument(script));
    EXPECT_FALSE(ShellOpenDocument(launcher));
    EXPECT_FALSE(ShellOpenDocument(folder.File(QStringLiteral("missing.txt"))));
    SetShellOpenHandler(previous);
    EXPECT_EQ(opened, QStringList{document});
}

TEST(Shell, ShellFoldersWithoutAPlaceHereAreEmpty)
{
    EXPECT_TRUE(ShellFolderPath(17).isEmpty()); // drives
    EXPECT_TRUE(ShellFolderPath(4).isEmpty());  // printers
    EXPECT_FALSE(ShellFolderPath(26).isEmpty()); // application data
    EXPECT_FALSE(ShellFolderPath(26).endsWith(QLatin1Char('/')));
}
