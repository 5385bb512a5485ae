#include "TestSupport.h"

#include "DateUtils.h"
#include "FormatSettings.h"

#include <QApplication>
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray TTestFolder::Read(const QString &name) const
{
    QFile file(QFileInfo(name).isAbsolute() ? name : File(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
