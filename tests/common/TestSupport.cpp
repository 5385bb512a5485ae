/*
 * Sets up the process for a test executable and offers small helpers for files, errors, images and
 * warnings. RunHVTests prepares the environment before the application object, then runs the
 * set-up, the tests and the tear-down while that object exists.
 */
#include "TestSupport.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int RunHVTests(int argc, char **argv, const std::function<void()> &initialize,
               const std::function<void()> &finalize)
{
    // A platform chosen by the caller wins. It must be set before QApplication, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    // Declared before the application, so the folder is removed after the application is gone.
    QTemporaryDir configDir;
    qputenv("HVWORKBENCH_CONFIG_DIR", configDir.path().toUtf8());

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    RegisterRtlMetaTypes();
    FormatSettings() = TFormatSettings::Create(QLocale::c());
    if (initialize)
        initialize();
    const int result = RUN_ALL_TESTS();
    if (finalize)
        finalize();
    return result;
}

TTestFolder::TTestFolder() = default;

QString TTestFolder::File(const QString &name) const
{
    return m_dir.filePath(name);
}

QString TTestFolder::Write(const QString &name, const QByteArray &bytes) const
{
    const QString path = File(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The failure is not fatal: the path is returned even when nothing was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Takes absolute paths as they are. A missing file reads as empty, just like an empty one.
QByteArray TTestFolder::Read(const QString &name) const
{
    QFile file(QFileInfo(name).isAbsolute() ? name : File(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Errors of other types pass through to the caller.
QString ErrorMessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &error) {
        return error.Message();
    }
    return QString();
}

QByteArray EncodedImage(const char *format, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(255, 128, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Shared storage, because a message handler is a plain function and cannot carry the capture
// object. A second capture would clear the first one's messages.
QStringList &CapturedWarnings()
{
    static QStringList messages;
    return messages;
}

// Messages of other types are dropped while a capture lives.
void CaptureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        CapturedWarnings().append(message);
}

} // namespace

TWarningCapture::TWarningCapture()
{
    CapturedWarnings().clear();
    m_previous = qInstallMessageHandler(&CaptureWarning);
}

TWarningCapture::~TWarningCapture()
{
    qInstallMessageHandler(m_previous);
    CapturedWarnings().clear();
}

QStringList TWarningCapture::Messages() const
{
    return CapturedWarnings();
}
