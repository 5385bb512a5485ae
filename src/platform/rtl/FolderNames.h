#pragma once

#include <QHash>
#include <QString>

// Finds files ignoring the case of their names, as FindFileIgnoringCase does, listing each
// folder once: a run that writes thousands of files into one folder would otherwise list the
// folder again for each new file. A file the run makes under the name it asked for is found
// under that name; the listing is not refreshed.
class TFolderNames
{
public:
    // The path of name in folder: the entry of that name whatever its case, else folder/name.
    QString Find(const QString &folder, const QString &name);

private:
    struct TFolder
    {
        QString Resolved;
        QHash<QString, QString> NamesByLowerCase;
    };
    const TFolder &Listed(const QString &folder);

    QHash<QString, TFolder> m_folders;
};
