// Trigger templates: the input, cut at lines "----", gives the nine template files of the
// Firebird kind in their order (the outer templates and their blocks for class fields,
// audit and containers) in the dictionary folder's "Templates/"; each automatic trigger is
// then made for each table of a copy of the demo dictionary.

#include "DictionaryFuzz.h"
#include "FuzzTarget.h"

#include "DictTriggerTemplates.h"
#include "PvxGlobal.h"
#include "TDictTable.h"
#include "VorantRef.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureDemoDictionary();
    // The templates are looked up in the dictionary folder of the program's settings.
    PvxGlobalInitialize();
    PvxGlobals().DictionaryFolder = DemoDictionaryRoot();
    QDir().mkpath(DemoDictionaryRoot() + QStringLiteral("Templates"));
    return 0;
}

namespace {

const char *const TemplateFiles[] = {
    "_AutoClassFields_Template.txt", "_AutoClassField.txt",       "_ServerSideAudit_Template.txt",
    "_ServerSideAudit_creation.txt", "_ServerSideAudit_lastUpdate.txt", "_AutoContainers_Template.txt",
    "_AutoContainer_insert.txt",     "_AutoContainer_update.txt", "_AutoContainer_delete.txt",
};

void MakeTriggers(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\n');
    QByteArray texts[std::size(TemplateFiles)];
    size_t slot = 0;
    for (const QByteArray &line : parts) {
        if (line.trimmed() == "----") {
            if (++slot == std::size(TemplateFiles))
                break;
            continue;
        }
        texts[slot] += line + '\n';
    }
    for (size_t i = 0; i < std::size(TemplateFiles); ++i) {
        QFile file(DemoDictionaryRoot() + QStringLiteral("Templates/TSQLFirebird") + QLatin1String(TemplateFiles[i]));
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "a template cannot be written");
        file.write(texts[i]);
    }
    ClearTriggerTemplates();

    TDemoDictionaryStore store;
    for (const char *id : {"TOrder", "TOrderLine", "TCustomer", "TProduct"}) {
        TVorantRef<TDictTable> table = VorantRetrieve<TDictTable>(QLatin1String(id), false, false, &store.Connector());
        if (!table)
            continue;
        for (const int position : {0, 3}) {
            AutoClassFieldsTriggerText(TSQLFirebird, table.Get(), position, false);
            AutoContainersTriggerText(TSQLFirebird, table.Get(), position, false);
        }
        QString name;
        QString text;
        GetAuditTriggerText(table.Get(), TSQLFirebird, name, text);
    }
    ServerSideAuditTriggerText(TSQLFirebird, 1, false, QStringLiteral("CREATED"), QStringLiteral("CREATOR"),
                               QStringLiteral("UPDATED"), QStringLiteral("UPDATER"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {MakeTriggers});
    return 0;
}
