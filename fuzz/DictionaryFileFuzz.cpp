// Dictionary object files as the XML store reads them. The input's first line names the
// file ("<class>.<id>.<count>.xml": the store takes the class, the id and the count from
// the name), the rest is its content. The file joins a copy of the demo dictionary in the
// storage folder of its class, and a query over the class reads every object of that
// folder, with its read-ahead, and writes each back.

#include "DictionaryFuzz.h"
#include "FuzzTarget.h"

#include "ClassRegistry.h"
#include "Streams.h"
#include "VorantClasses.h"
#include "TDictTable.h"
#include "VorantBrokers.h"
#include "VorantMetadata.h"
#include "VorantObject.h"

#include <QDir>
#include <QFile>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureDemoDictionary();
    return 0;
}

namespace {

// The dictionary class the file name starts with; TDictTable for any other.
TClass FileClass(const QString &fileName)
{
    const TClass named = FindClass(fileName.section(QLatin1Char('.'), 0, 0));
    if (named && named != &TVorantObject::staticMetaObject && InheritsFrom(named, &TVorantObject::staticMetaObject)
        && TVorantObject::Metadata(named)->IsStored())
        return named;
    return &TDictTable::staticMetaObject;
}

void ReadThroughQuery(const QByteArray &bytes)
{
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        return;
    QString fileName = QString::fromUtf8(bytes.left(lineEnd)).trimmed();
    if (!IsPlainFileName(fileName))
        fileName = QStringLiteral("TDictTable.TFuzz.1.xml");
    const TClass objectClass = FileClass(fileName);
    const QString folder = DemoDictionaryRoot() + TVorantObject::Metadata(objectClass)->TableName();
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + fileName;
    {
        QFile out(file);
        FuzzCheck(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the object file cannot be written");
        out.write(bytes.mid(lineEnd + 1));
    }
    struct TRemove
    {
        QString File;
        ~TRemove() { QFile::remove(File); }
    } remove{file};

    TDemoDictionaryStore store;
    const std::unique_ptr<TVorantQuery> query = store.Query(QStringLiteral("SELECT * FROM ANY ") + ClassName(objectClass));
    query->Open();
    for (int i = 0; i < query->ObjectCount(); ++i) {
        auto *object = qobject_cast<TVorantObject *>(query->Objects(i));
        if (!object)
            continue;
        // Written back whole: every attribute read, the details and references with it.
        TMemoryStream stream;
        VorantWriteObject(&stream, sfXML, object);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ReadThroughQuery});
    return 0;
}
