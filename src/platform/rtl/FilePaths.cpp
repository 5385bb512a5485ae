/*
 * Takes paths apart and joins them as text, accepting both slash and backslash, and wraps the file
 * system calls that work on them. On top of that it finds files whose names differ from the
 * request only in letter case: ResolvePathCase corrects a path folder by folder and
 * FindFileIgnoringCase uses it for the folder before matching the name. SearchFolder lists a
 * folder by wildcard, also ignoring case.
 */
#include "FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>
#include <vector>

#include <algorithm>

namespace {

// Answers -1 without a delimiter, so callers that add 1 get the start of the name in either case.
int LastDelimiterIndex(const QString &path)
{
    for (int i = int(path.size()) - 1; i >= 0; --i) {
        if (IsPathDelimiter(path.at(i)))
            return i;
    }
    return -1;
}

// Gives the name as spelled on disk, or an empty string. It compares single entries, so a name
// containing a folder part finds nothing. An empty folder means the current one.
QString MatchInFolder(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

} // namespace

bool IsPathDelimiter(QChar ch)
{
    return ch == QLatin1Char('/') || ch == QLatin1Char('\\');
}

QString NormalizePathSeparators(const QString &path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

// An empty path becomes the bare delimiter, so callers for whom empty means the current folder
// must test for that first, as CombinePath and ResolvePathCase do.
QString IncludeTrailingPathDelimiter(const QString &path)
{
    if (!path.isEmpty() && IsPathDelimiter(path.back()))
        return path;
    return path + QChar(PathDelim);
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    QString result = path;
    // The last character is kept, so the root "/" doesn't turn into an empty path.
    while (result.size() > 1 && IsPathDelimiter(result.back()))
        result.chop(1);
    return result;
}

QString ExtractFilePath(const QString &fileName)
{
    return fileName.left(LastDelimiterIndex(fileName) + 1);
}

QString ExtractFileDir(const QString &fileName)
{
    const int index = LastDelimiterIndex(fileName);
    if (index < 0)
        return QString();
    // A delimiter at the very start is the root and stays: "/a" gives "/", while "b/a" gives "b".
    return index == 0 ? fileName.left(1) : fileName.left(index);
}

QString ExtractFileName(const QString &fileName)
{
    return fileName.mid(LastDelimiterIndex(fileName) + 1);
}

// The extension includes its dot, and only the last one counts: "a.tar.gz" gives ".gz". Searching
// just the name keeps a dot in a folder from being taken for one.
QString ExtractFileExt(const QString &fileName)
{
    const QString name = ExtractFileName(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : QString();
}

QString ChangeFileExt(const QString &fileName, const QString &extension)
{
    const int nameStart = LastDelimiterIndex(fileName) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the name belongs to a folder: for "/data.d/file" the dot is at 5 and the name
    // starts at 8, so the extension is appended. The extension must bring its own dot.
    if (dot >= nameStart)
        return fileName.left(dot) + extension;
    return fileName + extension;
}

QString ExpandFileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(NormalizePathSeparators(fileName)).absoluteFilePath());
}

// An absolute name wins and the folder is ignored.
QString CombinePath(const QString &folder, const QString &name)
{
    const QString normalised = NormalizePathSeparators(name);
    if (folder.isEmpty() || QFileInfo(normalised).isAbsolute())
        return normalised;
    return IncludeTrailingPathDelimiter(NormalizePathSeparators(folder)) + normalised;
}

bool FileExists(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool ForceDirectories(const QString &path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

bool DeleteFile(const QString &fileName)
{
    return QFile::remove(fileName);
}

// QFile::rename doesn't overwrite: an existing newName makes it answer false.
bool RenameFile(const QString &oldName, const QString &newName)
{
    return QFile::rename(oldName, newName);
}

// An exact hit saves listing the folder. If nothing matches, the exact path comes back anyway, so
// a non-empty result doesn't prove that the file exists.
QString FindFileIgnoringCase(const QString &folder, const QString &name)
{
    const QString exact = CombinePath(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QString resolvedFolder = ResolvePathCase(folder);
    const QString match = MatchInFolder(resolvedFolder, name);
    return match.isEmpty() ? exact : CombinePath(resolvedFolder, match);
}

// Rebuilds the path from the left, listing a folder only where the given spelling doesn't exist.
// If a part has no match at all, the whole path returns as given apart from its separators, not
// half corrected.
QString ResolvePathCase(const QString &path)
{
    const QString normalised = NormalizePathSeparators(path);
    if (normalised.isEmpty() || QFileInfo::exists(normalised))
        return normalised;
    const bool absolute = normalised.startsWith(QLatin1Char('/'));
    const QStringList parts = normalised.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QString exact = current.isEmpty() ? part : IncludeTrailingPathDelimiter(current) + part;
        // "." and ".." are taken as they are, since MatchInFolder leaves them out of its listing.
        if (QFileInfo::exists(exact) || part == QLatin1String(".") || part == QLatin1String("..")) {
            current = exact;
            continue;
        }
        const QString match = MatchInFolder(current, part);
        if (match.isEmpty())
            return normalised;
        current = current.isEmpty() ? match : IncludeTrailingPathDelimiter(current) + match;
    }
    // Splitting dropped the empty last part, so a trailing slash is put back.
    if (normalised.endsWith(QLatin1Char('/')))
        current = IncludeTrailingPathDelimiter(current);
    return current;
}

// Files only. Here "*.*" goes to QDir as it is, unlike in SearchFolder.
QStringList FileNamesInFolder(const QString &folder, const QString &mask)
{
    QDir dir(folder);
    return dir.entryList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

namespace {

QRegularExpression MaskExpression(const QString &mask)
{
    // Windows reads "*.*" as every name, with or without an extension.
    const QString pattern = mask.isEmpty() || mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

// Attributes only widen the listing: folders and names starting with a dot are left out unless
// their flag is set, and plain files are always in.
bool IsListed(const QFileInfo &entry, int attributes)
{
    if (entry.isDir() && !(attributes & faDirectory))
        return false;
    if (entry.fileName().startsWith(QLatin1Char('.')) && !(attributes & faHidden))
        return false;
    return true;
}

} // namespace

QStringList SearchFolder(const QString &folder, const QString &mask, int attributes)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QRegularExpression expression = MaskExpression(mask);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::NoSort);
    // Each name beside its upper-cased form, made once rather than at every comparison.
    std::vector<std::pair<QString, QString>> listed;
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (expression.match(name).hasMatch() && IsListed(entry, attributes))
            listed.emplace_back(name.toUpper(), name);
    }
    // Pairs compare by the upper-cased name first and by the real spelling on a tie, so "A.txt"
    // and "a.txt" have a fixed order.
    std::sort(listed.begin(), listed.end());
    QStringList names;
    names.reserve(qsizetype(listed.size()));
    for (auto &entry : listed)
        names << std::move(entry.second);
    return names;
}
