#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// Runs every test of one executable: a Qt application (offscreen), the C locale, a
// private per-user config folder, and the subsystem's own set-up and tear-down around.
int RunHVTests(int argc, char **argv,
               const std::function<void()> &initialize = {},
               const std::function<void()> &finalize = {});

// A temporary folder that is removed with everything in it when the test ends.
class TTestFolder
{
public:
    TTestFolder();
    QString Path() const { return m_dir.path(); }
    // The path of a name inside the folder.
    QString File(const QString &name) const;
    // Writes bytes to a file inside the folder, creating sub-folders, and answers its path.
    QString Write(const QString &name, const QByteArray &bytes) const;
    QByteArray Read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// Lets GoogleTest print QString values in failure messages.
void PrintTo(const QString &text, std::ostream *os);
