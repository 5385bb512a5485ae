// ZBStrUtils: names, files, the command line and GUIDs.

#include "ZBStrUtils.h"

#include "AppInfo.h"
#include "FilePaths.h"
#include "Format.h"
#include "Guids.h"
#include "Streams.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "ZBCommonMessages.h"
#include "ZBUMd5.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Bounds the memory of a copy: larger files pass through one buffer of this many bytes, piece by
// piece.
constexpr qint64 CopyPieceSize = 1048576;

struct TCharReplacement
{
    char16_t From;
    char16_t To;
};

// Each entry matches one precomposed character; a plain letter followed by a separate combining
// accent is not matched.
constexpr TCharReplacement GraveAccents[] = {
    {u'à', u'a'}, {u'è', u'e'}, {u'ì', u'i'}, {u'ò', u'o'}, {u'ù', u'u'},
    {u'À', u'A'}, {u'È', u'E'}, {u'Ì', u'I'}, {u'Ò', u'O'}, {u'Ù', u'U'},
};

// Characters no Windows file name may hold, and the degree sign.
constexpr char16_t FileNameChars[] = u"\\/:*?\"<>|\u00B0";
// MakeValidName replaces these on top of FileNameChars, since a file name may hold them but an
// identifier may not.
constexpr char16_t NameSeparatorChars[] = u"()'-";

// Takes chars up to its terminating zero, one whole pass over the text for each. Every hit becomes
// one replaceCh, so the length stays the same and neighbouring hits give a run of replacements.
QString ReplaceEach(const QString &text, const char16_t *chars, QChar replaceCh)
{
    QString result = text;
    for (const char16_t *ch = chars; *ch; ++ch)
        result.replace(QChar(*ch), replaceCh);
    return result;
}

// "__" becomes "_" in one pass from the left, so three in a row become two.
QString CollapseDoubleUnderscores(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text.at(i);
        if (text.at(i) == QLatin1Char('_') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('_'))
            ++i;
    }
    return result;
}

// A parameter beginning with "/" is an absolute path on this system when it names one.
bool IsSwitch(const QString &parameter)
{
    if (parameter.startsWith(QLatin1Char('-')))
        return true;
    // The answer depends on the disk at the time of the call: "/tmp" is a parameter where that
    // folder exists and a switch where it does not.
    return parameter.startsWith(QLatin1Char('/')) && !QFileInfo::exists(parameter);
}

// Brings different spellings of one path to one text. The case of the path is resolved only when
// the name as given finds nothing. canonicalFilePath also follows symbolic links, but is empty for
// a path that does not exist, and then the expanded name stands in.
QString CanonicalName(const QString &fileName)
{
    QString full = ExpandFileName(fileName);
    if (!QFileInfo::exists(full))
        full = ResolvePathCase(full);
    const QString canonical = QFileInfo(full).canonicalFilePath();
    return canonical.isEmpty() ? full : canonical;
}

bool SameContent(const QString &source, const QString &target)
{
    // Both existence tests must come before the digests: FileMD5Hex answers an empty text for a
    // missing file, so two missing files would otherwise compare equal. The names are compared
    // first, which spares reading both files when they differ.
    return FileExists(source) && FileExists(target) && AnsiSameText(ExtractFileName(source), ExtractFileName(target))
        && FileMD5Hex(source) == FileMD5Hex(target);
}

// Copies through a temporary file beside the target and keeps the source's modification
// time, as the system's copy does. False when the copy cannot be made.
bool CopyWhole(const QString &source, const QString &target, bool failIfExists)
{
    // failIfExists also refuses a folder of the target's name, because QFileInfo::exists accepts
    // any kind of entry.
    if (!FileExists(source) || (failIfExists && QFileInfo::exists(target)))
        return false;
    try {
        TFileStream input(source, fmOpenRead | fmShareDenyWrite);
        TSafeFileWriter output(target);
        std::vector<char> piece(CopyPieceSize);
        // Counts down from the size taken at the start, so the last piece is just the remainder
        // and an empty file writes nothing but is still committed.
        for (qint64 remaining = input.Size(); remaining > 0;) {
            const qint64 count = std::min(remaining, CopyPieceSize);
            input.ReadBuffer(piece.data(), count);
            // fromRawData wraps the buffer without copying it, so these bytes hold only until the
            // next ReadBuffer overwrites piece.
            output.Write(QByteArray::fromRawData(piece.data(), count));
            remaining -= count;
        }
        // Reached only when every piece was read and written; an exception before it goes to the
        // handler below without a commit.
        output.Commit();
    } catch (const Exception &) {
        return false;
    }
    // The time can be set only now that the target is in place. A failure here is ignored: the
    // content is already copied, and the result stays true.
    QFile copied(target);
    if (copied.open(QIODevice::ReadOnly))
        copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace

QString RemoveFileExt(const QString &fileName)
{
    return ChangeFileExt(fileName, QString());
}

QString ExeFileNameNoExt()
{
    // Programs here carry no extension: the full name is the name without one.
    return ProgramFileName();
}

QString MakeValidFileName(const QString &text, QChar replaceCh, bool keepBlanks)
{
    QString result = ReplaceEach(text, FileNameChars, replaceCh);
    if (!keepBlanks)
        result.replace(QLatin1Char(' '), replaceCh);
    return result;
}

// With "_" as replaceCh, "A/B (50%).x" becomes "A_B_(50%).x", then "A_B__50%_.x", then
// "A_B__50Perc_x", and finally "A_B_50Perc_x". Collapsing comes last because the replacements and
// the removal of "." and ";" can both bring underscores together. Only underscores are collapsed,
// not runs of another replaceCh.
QString MakeValidName(const QString &text, QChar replaceCh)
{
    QString result = RemoveAccents(MakeValidFileName(text, replaceCh, false));
    result = ReplaceEach(result, NameSeparatorChars, replaceCh);
    result.replace(QLatin1Char('&'), QLatin1Char('E'));
    result.replace(QLatin1Char('%'), QLatin1String("Perc"));
    result.remove(QLatin1Char('.'));
    result.remove(QLatin1Char(';'));
    return CollapseDoubleUnderscores(result);
}

QString RemoveAccents(const QString &text)
{
    QString result = text;
    for (const TCharReplacement &accent : GraveAccents)
        result.replace(QChar(accent.From), QChar(accent.To));
    return result;
}

QString NormalizeFolderPath(const QString &path)
{
    // A delimiter added to an empty path would turn "no folder" into the root.
    if (path.isEmpty())
        return path;
    return IncludeTrailingPathDelimiter(NormalizePathSeparators(path));
}

void GetFileList(TStrings &list, const QString &mask, int attributes)
{
    const QString normalised = NormalizePathSeparators(mask);
    TStringsUpdateGuard guard(list);
    list.Clear();
    list.AddStrings(SearchFolder(ExtractFilePath(normalised), ExtractFileName(normalised), attributes));
}

// GetFileList leaves bare names, so the mask's folder is put before each one again, normalised in
// the same way, before the name is expanded.
void GetFileListFullPath(TStrings &list, const QString &mask, int attributes)
{
    GetFileList(list, mask, attributes);
    const QString folder = ExtractFilePath(NormalizePathSeparators(mask));
    for (int i = 0; i < list.Count(); ++i)
        list.Put(i, ExpandFileName(CombinePath(folder, list[i])));
}

QString ReadTextFile(const QString &fileName, bool)
{
    const QString text = LoadTextFile(fileName).Text;
    // An empty file stays an empty text; without this test it would come back as one blank line.
    if (text.isEmpty())
        return text;
    QString result = AdjustLineBreaks(text);
    if (!result.endsWith(QLatin1String("\r\n")))
        result += QLatin1String("\r\n");
    return result;
}

void WriteTextFile(const QString &text, const QString &fileName, bool)
{
    SaveTextFile(fileName, text, TTextEncoding::UTF8);
}

void CopyFileIfChanged(const QString &source, const QString &target, bool failIfExists)
{
    // Compared before failIfExists is looked at, so an identical target is accepted silently even
    // when existing targets are to be refused.
    if (SameContent(source, target))
        return;
    if (!CopyWhole(source, target, failIfExists))
        throw EInOutError(Format(ZBCommonMessages::ERR_COPY_FILE(), {source, target}));
}

bool IsSameFile(const QString &fileName1, const QString &fileName2)
{
    return CanonicalName(fileName1) == CanonicalName(fileName2);
}

QString GetCommandLineParam(int n)
{
    if (n < 1)
        return QString();
    int found = 0;
    for (int i = 1; i <= ParamCount(); ++i) {
        const QString parameter = ParamStr(i);
        // The counter moves only for parameters that are not switches: with "-v a.txt b.txt", n =
        // 2 gives "b.txt".
        if (!IsSwitch(parameter) && ++found == n)
            return parameter;
    }
    return QString();
}

void GetCommandLineSwitch(const QString &name, bool &found, QString &value)
{
    for (int i = 1; i <= ParamCount(); ++i) {
        const QString parameter = ParamStr(i);
        // A match on the beginning is enough, so the name "o" also finds "-out" and gives "ut".
        // Any sign between name and value stays in the value: "-port=80" asked for "port" gives
        // "=80".
        if (IsSwitch(parameter) && QStringView(parameter).mid(1).startsWith(name, Qt::CaseInsensitive)) {
            found = true;
            value = parameter.mid(1 + name.size());
            return;
        }
    }
    // Both outputs are set on this path too, so nothing the caller had in them survives a failed
    // search.
    found = false;
    value.clear();
}

QString NewGuidHex()
{
    return GUIDToTextOrderHex(CreateGUID());
}

// Expects 32 digits without braces or dashes and cuts them into groups of 8, 4, 4, 4 and 12. The
// digits are neither checked nor reordered.
QString HexToGuidString(const QString &hex)
{
    return QLatin1Char('{') + Copy(hex, 1, 8) + QLatin1Char('-') + Copy(hex, 9, 4) + QLatin1Char('-')
        + Copy(hex, 13, 4) + QLatin1Char('-') + Copy(hex, 17, 4) + QLatin1Char('-') + Copy(hex, 21, 12)
        + QLatin1Char('}');
}
