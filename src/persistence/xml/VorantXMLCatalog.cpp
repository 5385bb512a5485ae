/*
 * Presents the folders under the connector's database folder as tables, rebuilding the given list
 * from scratch on each call.
 */
#include "VorantXMLCatalog.h"

#include "VorantConnector.h"
#include "VorantScheme.h"

#include "FilePaths.h"

TVorantCatalogFeatures TVorantXMLCatalog::Features() const
{
    return cfReadTableInfo;
}

void TVorantXMLCatalog::InitTableMetadatas(TVorantTableMetadatas *tableMetadatas)
{
    tableMetadatas->Clear();
    const QString root = ExcludeTrailingPathDelimiter(Broker()->Connector()->DatabaseName());
    if (root.isEmpty() || !DirectoryExists(root))
        return;
    // Hidden folders are listed too: a table is any folder of the root.
    for (const QString &folder : SearchFolder(root, QStringLiteral("*"), faDirectory | faHidden)) {
        // Each entry found is tested again, so one that is no folder does not become a table.
        if (DirectoryExists(IncludeTrailingPathDelimiter(root) + folder))
            tableMetadatas->Add(folder);
    }
}
