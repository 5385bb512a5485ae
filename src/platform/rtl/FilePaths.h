#pragma once

// File names and folders. Paths we build use "/"; names read from settings files and stored
// texts may use "\" (dictionaries come from Windows machines), so the name functions accept
// both separators and NormalizePathSeparators turns "\" into "/".

#include <QString>
#include <QStringList>

inline constexpr char16_t PathDelim = u'/';

bool IsPathDelimiter(QChar ch);
QString NormalizePathSeparators(const QString &path);

QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
// The folder part, with its trailing delimiter ("" when the name has no folder).
QString ExtractFilePath(const QString &fileName);
// The folder part without its trailing delimiter.
QString ExtractFileDir(const QString &fileName);
QString ExtractFileName(const QString &fileName);
// The extension with its dot, "" when there is none.
QString ExtractFileExt(const QString &fileName);
QString ChangeFileExt(const QString &fileName, const QString &extension);
// An absolute, cleaned path; a relative one is taken from the current folder.
QString ExpandFileName(const QString &fileName);
// A name joined to a folder, unless it is already absolute.
QString CombinePath(const QString &folder, const QString &name);

bool FileExists(const QString &fileName);
bool DirectoryExists(const QString &path);
bool ForceDirectories(const QString &path);
bool DeleteFile(const QString &fileName);
bool RenameFile(const QString &oldName, const QString &newName);

// The path as it exists on disk: each part that is missing under its exact name is matched
// without regard to case in its folder. Without a match the path comes back as given.
QString ResolvePathCase(const QString &path);
// ResolvePathCase for a file or folder name inside a folder.
QString FindFileIgnoringCase(const QString &folder, const QString &name);

// File names of a folder that match a wildcard mask ("*.xml"), sorted, without the folder.
QStringList FileNamesInFolder(const QString &folder, const QString &mask = QStringLiteral("*"));

// File attributes as a folder search asks for them: plain files are always listed, the
// other kinds only when their bit is asked for.
inline constexpr int faReadOnly = 0x00000001;
inline constexpr int faHidden = 0x00000002;
inline constexpr int faSysFile = 0x00000004;
inline constexpr int faVolumeID = 0x00000008;
inline constexpr int faDirectory = 0x00000010;
inline constexpr int faArchive = 0x00000020;
inline constexpr int faNormal = 0x00000080;
inline constexpr int faSymLink = 0x00000400;
inline constexpr int faAnyFile = 0x000001FF;

// The names (without folder) of a folder's entries that match a wildcard mask, ignoring
// case ("*.*" matches every name), sorted by their upper-cased text as Windows lists them.
// Folders are listed only with faDirectory, names beginning with "." only with faHidden;
// "." and ".." never.
QStringList SearchFolder(const QString &folder, const QString &mask, int attributes);
