/*
 * Finds the real spelling of a file name by trying the path as asked first, then a lower-case
 * index of the folder. Listed builds that index on the first miss in a folder and keeps it in
 * m_folders, so later misses there cost one hash lookup.
 */
#include "FolderNames.h"

#include "FilePaths.h"

#include <QDir>
#include <QFileInfo>

QString TFolderNames::Find(const QString &folder, const QString &name)
{
    const QString exact = CombinePath(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    const TFolder &listed = Listed(folder);
    const auto match = listed.NamesByLowerCase.constFind(name.toLower());
    // A match is joined to the resolved folder, since the caller's spelling of the folder may
    // differ in case too.
    return match == listed.NamesByLowerCase.constEnd() ? exact : CombinePath(listed.Resolved, *match);
}

const TFolderNames::TFolder &TFolderNames::Listed(const QString &folder)
{
    auto found = m_folders.find(folder);
    if (found != m_folders.end())
        return *found;
    TFolder listed;
    listed.Resolved = ResolvePathCase(folder);
    const QDir dir(listed.Resolved.isEmpty() ? QStringLiteral(".") : listed.Resolved);
    // Of two names differing only in case, the first the listing meets, as a single search
    // of the folder finds it.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString key = entry.toLower();
        if (!listed.NamesByLowerCase.contains(key))
            listed.NamesByLowerCase.insert(key, entry);
    }
    // The reference points into m_folders, so it must be used before another folder is inserted,
    // as Find does.
    return *m_folders.insert(folder, listed);
}
