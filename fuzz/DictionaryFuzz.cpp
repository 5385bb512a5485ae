/*
 * Prepares what the dictionary targets read: the program layers, started once per process, and a
 * copy of the demo dictionary in the temporary folder. EnsureDemoDictionary does both before the
 * first input. Each TDemoDictionaryStore then opens its own accessor and connector over that
 * shared copy, so files a target adds there stay visible to later stores until removed.
 */
#include "DictionaryFuzz.h"

#include "FuzzTarget.h"

#include "DictModel.h"
#include "VorantBrokers.h"
#include "VorantPersistence.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

void EnsureDictionaryModel()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EnsureFuzzApplication();
    InitializeMultiLanguage();
    VorantPersistenceInitialize();
    VorantXMLInitialize();
    ZBVorantPersistenceInitialize();
    DictModelInitialize();
}

QString DemoDictionaryRoot()
{
    static QString root;
    if (!root.isEmpty())
        return root;
    root = QDir::temp().filePath(QStringLiteral("hv_fuzz_dictionary_%1/").arg(::getpid()));
    const QDir demo(QStringLiteral(HV_FUZZ_DEMO_DICTIONARY));
    QDirIterator files(demo.path(), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Only the last folder and the file name are kept: "A/TDictTable/x.xml" lands in root as
        // "TDictTable/x.xml".
        const QString relative = demo.relativeFilePath(file);
        // The modules' own folders sit beside the shared ones: one root holds them all.
        const QString target = root + relative.section(QLatin1Char('/'), -2);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so of two files with the same folder and name the first
        // one found stays.
        QFile::copy(file, target);
    }
    return root;
}

void EnsureDemoDictionary()
{
    EnsureDictionaryModel();
    DemoDictionaryRoot();
}

TDemoDictionaryStore::TDemoDictionaryStore()
{
    m_accessor.SetRootFolder(DemoDictionaryRoot());
    m_connector.SetConnection(&m_accessor);
}

std::unique_ptr<TVorantQuery> TDemoDictionaryStore::Query(const QString &command)
{
    std::unique_ptr<TVorantQuery> query(m_connector.CreateQuery());
    query->SetCommand(command);
    return query;
}

bool IsPlainFileName(const QString &line)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_ .-]{1,120}$"));
    // The pattern lets dots through, so ".." needs its own test.
    return plain.match(line).hasMatch() && !line.contains(QStringLiteral(".."));
}
