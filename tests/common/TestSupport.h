#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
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

// The warnings passed to qWarning while it lives (one capture at a time).
class TWarningCapture
{
public:
    TWarningCapture();
    ~TWarningCapture();
    TWarningCapture(const TWarningCapture &) = delete;
    TWarningCapture &operator=(const TWarningCapture &) = delete;

    QStringList Messages() const;

private:
    QtMessageHandler m_previous;
};

// The message of the error (an Exception) the action raises; empty when it raises none.
QString ErrorMessageOf(const std::function<void()> &action);

// A picture of one orange colour, encoded in a Qt image format ("BMP", "PNG", "ICO").
QByteArray EncodedImage(const char *format, int width = 3, int height = 2);

// Lets GoogleTest print QString values in failure messages.
void PrintTo(const QString &text, std::ostream *os);
