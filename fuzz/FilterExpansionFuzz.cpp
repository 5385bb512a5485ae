// The record values a store puts into a filter text. The input's first line is the value of
// the field Name, its second that of Id, the rest the filter. Whatever the values, the
// expanded text must hold the same run of literals, quoted names and comments as the
// filter: a value never changes the statement's tokens. A value refused is what it should be.

#include "FuzzTarget.h"

#include "BrantleSQLBuilder.h"
#include "BrantleStore.h"
#include "Metadata.h"
#include "QFDataTypes.h"
#include "QFSQLLexer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    MetadataInitialize();
    return 0;
}

namespace {

std::vector<TSQLSpanKind> KindsOf(const QString &text)
{
    std::vector<TSQLSpanKind> kinds;
    for (const TSQLSpan &span : SQLSpans(text))
        kinds.push_back(span.Kind);
    return kinds;
}

void Expand(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3)
        return;
    TBStore store;
    for (const char *name : {"Name", "Id"})
        store.Header()->AddField(QString::fromLatin1(name))->SetDataType(
            SharedDataTypeFactory()->GetDataType(QStringLiteral("String")));
    TBRecord *record = store.AppendRecord();
    record->FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromUtf8(lines.at(0)));
    record->FieldByName(QStringLiteral("Id"))->SetAsString(QString::fromUtf8(lines.at(1)));
    const QString filter = QString::fromUtf8(bytes.mid(lines.at(0).size() + lines.at(1).size() + 2));
    const QString expanded = ExpandRecordValues(filter, record);
    if (KindsOf(expanded) != KindsOf(filter)) {
        std::fprintf(stderr, "filter:   %s\nexpanded: %s\n", qPrintable(filter), qPrintable(expanded));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {Expand});
    return 0;
}
