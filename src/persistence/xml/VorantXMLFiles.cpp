#include "VorantXMLFiles.h"

#include "VorantClasses.h"
#include "VorantObject.h"
#include "VorantPersistence.h"

#include "FilePaths.h"
#include "Streams.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

QString SLoadFileError() { return QStringLiteral("Errore nel caricamento del file \"%1\": %2"); }
QString SInvalidUtf8InFile()
{
    return QStringLiteral("File \"%1\": byte non UTF-8 alla riga %2 letti come Windows-1252");
}
QString SSaveFileError() { return QStringLiteral("Errore nel salvataggio del file \"%1\""); }
QString SRootFolderNotSet() { return QStringLiteral("Cartella radice non impostata"); }
QString SInvalidStorageFolder() { return QStringLiteral("Cartella di archiviazione non valida: '%1'"); }
QString SInvalidObjectId() { return QStringLiteral("Id non valido ('%1') per l'oggetto della classe %2"); }
QString SCannotCreateDirectory() { return QStringLiteral("Cannot create directory %1"); }
QString SObjectFileTaken() { return QStringLiteral("L'oggetto %1('%2') esiste già"); }

constexpr char XMLDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
const QString DefaultFilePattern = QStringLiteral("*.xml");
const QString UnsetRoot = QStringLiteral("\\");

// The middle of "<Class>.<middle>.xml": between the first and the last ".".
QString MiddleOfFileName(const QString &fileName)
{
    const qsizetype first = fileName.indexOf(QLatin1Char('.'));
    const qsizetype last = fileName.lastIndexOf(QLatin1Char('.'));
    if (first < 0 || last <= first)
        return QString();
    return fileName.mid(first + 1, last - first - 1);
}

// Creates one folder level; a missing parent fails it.
void CreateFolder(const QString &folder)
{
    if (!QDir().mkdir(folder) && !DirectoryExists(folder))
        throw EInOutError(SCannotCreateDirectory().arg(folder));
}

// Whether a name matches a listing pattern, letter case ignored. "*" followed by a plain
// ASCII suffix ("*.xml", the store's own pattern) is a suffix test; any other pattern goes
// through the wildcard expression, as a folder search reads it.
class TFileNameMatcher
{
public:
    explicit TFileNameMatcher(const QString &pattern)
    {
        const QString mask = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
        const QString suffix = mask.mid(1);
        const bool plainSuffix = mask.startsWith(QLatin1Char('*')) &&
                                 std::all_of(suffix.begin(), suffix.end(), [](QChar ch) {
                                     return ch.unicode() > 32 && ch.unicode() < 127 && ch != QLatin1Char('*') &&
                                            ch != QLatin1Char('?') && ch != QLatin1Char('[') &&
                                            ch != QLatin1Char(']') && ch != QLatin1Char('\\');
                                 });
        if (plainSuffix)
            m_suffix = suffix;
        else
            m_expression = QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                                              QRegularExpression::CaseInsensitiveOption);
    }

    bool Matches(const QString &name) const
    {
        if (m_expression.pattern().isEmpty())
            return name.endsWith(m_suffix, Qt::CaseInsensitive);
        return m_expression.match(name).hasMatch();
    }

private:
    QString m_suffix;
    QRegularExpression m_expression;
};

#ifdef Q_OS_UNIX
// "<class>.<id>.<update count>.xml", as the store names the files it writes.
bool IsObjectFileName(const QString &name)
{
    if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return false;
    const QString middle = MiddleOfFileName(name);
    const qsizetype last = middle.lastIndexOf(QLatin1Char('.'));
    bool counted = false;
    if (last > 0)
        middle.mid(last + 1).toInt(&counted, 10);
    return counted;
}

// A listed name as the file system's encoding reads it; ASCII names, nearly all of a
// store's, are taken as they are.
QString DecodedEntryName(const char *name)
{
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return QFile::decodeName(QByteArray(name, qsizetype(length)));
    }
    return QString::fromLatin1(name, qsizetype(length));
}

// The name in upper case, as the listing sorts; ASCII letters are shifted in place.
QString UpperCased(const QString &name)
{
    QString upper(name.size(), Qt::Uninitialized);
    char16_t *target = reinterpret_cast<char16_t *>(upper.data());
    const QChar *source = name.constData();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t code = source[i].unicode();
        if (code >= 0x80)
            return name.toUpper();
        target[i] = code >= 'a' && code <= 'z' ? char16_t(code - 'a' + 'A') : code;
    }
    return upper;
}
#endif

// VorantDecodeXMLText into text, whose buffer serves again when it is not shared: a reader
// of many files that keeps one string writes no new memory for each file's text.
void DecodeXMLTextInto(const QByteArray &bytes, QString &text, int &invalidLine)
{
    constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const qsizetype skipped = bytes.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + skipped, bytes.size() - skipped);
    if (body.isEmpty() || !IsValidUtf8(body)) {
        text = VorantDecodeXMLText(bytes, &invalidLine);
        return;
    }
    // Valid UTF-8 decodes to at most as many UTF-16 units as it has bytes; the stateless
    // decoder reads it as QString::fromUtf8 does (a second byte-order mark dropped too).
    text.resize(body.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(text.data(), body);
    text.truncate(end - text.constData());
    invalidLine = 0;
}

// The plain files of a folder whose names match the pattern, without hidden ones (a
// leading "."), sorted by name ignoring case (upper-cased, then as written), as a folder
// search lists them. On Unix the entry types come with the listing, so that a folder of
// thousands of objects costs no file information per entry; a link is followed.
QStringList ListObjectFiles(const QString &folder, const QString &pattern)
{
#ifdef Q_OS_UNIX
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return QStringList();
    const TFileNameMatcher matcher(pattern);
    std::vector<std::pair<QString, QString>> listed;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QString name = DecodedEntryName(entry->d_name);
        if (!matcher.Matches(name))
            continue;
        // A folder under an object file's name is listed, for its read to refuse it by path
        // instead of the object going missing unseen.
        if (entry->d_type != DT_REG && !IsObjectFileName(name)
            && QFileInfo(IncludeTrailingPathDelimiter(folder) + name).isDir())
            continue;
        listed.emplace_back(UpperCased(name), name);
    }
    closedir(dir);
    std::sort(listed.begin(), listed.end());
    QStringList names;
    names.reserve(qsizetype(listed.size()));
    for (auto &entry : listed)
        names << std::move(entry.second);
    return names;
#else
    return SearchFolder(folder, pattern, 0);
#endif
}

[[noreturn]] void RaiseInOutError(const QString &message, const Exception &inner)
{
    EInOutError error(message);
    error.SetInnerException(inner);
    throw error;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TXMLReadAhead

// Reads the planned files in their order in a worker thread, a few ahead of the reader:
// file bytes to text is pure text work, taken off the thread that makes the objects. The
// worker touches nothing but the files and its own results (no object, class or metadata,
// no log); a file it could not read is left to the reader, who reads it again and meets
// the error as without the plan, at that file and in that order. The reader gives each
// text back once its object is read, and the worker decodes the next files into those
// strings: a fresh page for every file's text costs more than its decoding.
class TXMLReadAhead
{
public:
    TXMLReadAhead(std::vector<QString> paths, std::vector<QString> spareTexts)
        : m_paths(std::move(paths)), m_spareTexts(std::move(spareTexts))
    {
        for (std::size_t i = 0; i < m_paths.size(); ++i)
            m_indexes.insert(m_paths[i], i);
        m_thread = std::thread([this] { Run(); });
    }
    ~TXMLReadAhead() { Stop(); }
    TXMLReadAhead(const TXMLReadAhead &) = delete;
    TXMLReadAhead &operator=(const TXMLReadAhead &) = delete;

    // The text of path when it is still ahead in the plan (the files planned before it are
    // dropped); false when it is not, or when its read ahead failed.
    bool Take(const QString &path, QString &text, int &invalidLine)
    {
        const auto found = m_indexes.constFind(path);
        std::unique_lock lock(m_mutex);
        if (found == m_indexes.cend() || found.value() < m_wanted)
            return false;
        const std::size_t index = found.value();
        m_wanted = index + 1;
        for (;;) {
            while (!m_ready.empty() && m_ready.front().Index < index) {
                KeepSpare(std::move(m_ready.front().Text));
                m_ready.pop_front();
            }
            if (!m_ready.empty())
                break;
            // The room made wakes the worker.
            m_changed.notify_all();
            m_changed.wait(lock);
        }
        TRead read = std::move(m_ready.front());
        m_ready.pop_front();
        // The worker is woken for a few files at once: each wake-up costs the reader more
        // than a file's decoding.
        if (m_ready.size() <= Refill)
            m_changed.notify_all();
        lock.unlock();
        if (read.Index != index || !read.Done)
            return false;
        text = std::move(read.Text);
        invalidLine = read.InvalidLine;
        return true;
    }

    // A text taken, its object read: its string serves a file still to be read.
    void GiveBack(QString &&text)
    {
        const std::lock_guard lock(m_mutex);
        KeepSpare(std::move(text));
    }

    // The strings kept for texts, for the worker of the next folder; the worker is stopped.
    std::vector<QString> TakeSpareTexts()
    {
        Stop();
        return std::move(m_spareTexts);
    }

private:
    // At most this many files wait read: memory stays a few files' texts.
    static constexpr std::size_t Capacity = 8;
    // A full worker waits until the reader has taken the files down to this many.
    static constexpr std::size_t Refill = Capacity / 2;
    // The strings in use at once: those waiting read, the one the reader holds and the one
    // being decoded.
    static constexpr std::size_t SpareTexts = Capacity + 2;

    struct TRead
    {
        std::size_t Index = 0;
        bool Done = false;
        QString Text;
        int InvalidLine = 0;
    };

    static TRead ReadFile(std::size_t index, const QString &path, QString spareText)
    {
        TRead read;
        read.Index = index;
        read.Text = std::move(spareText);
        try {
            DecodeXMLTextInto(ReadFileBytes(path), read.Text, read.InvalidLine);
            read.Done = true;
        } catch (...) {
            read.Text = QString();
        }
        return read;
    }

    // Under the lock. A string that is shared elsewhere would be copied when written: it
    // is let go.
    void KeepSpare(QString &&text)
    {
        if (text.isDetached() && m_spareTexts.size() < SpareTexts)
            m_spareTexts.push_back(std::move(text));
    }

    void Run()
    {
        std::size_t next = 0;
        for (;;) {
            QString spareText;
            {
                std::unique_lock lock(m_mutex);
                if (m_ready.size() >= Capacity)
                    m_changed.wait(lock, [this] { return m_stopped || m_ready.size() <= Refill; });
                // Files the reader went past are not read at all.
                next = std::max(next, m_wanted > 0 ? m_wanted - 1 : 0);
                if (m_stopped || next >= m_paths.size())
                    return;
                if (!m_spareTexts.empty()) {
                    spareText = std::move(m_spareTexts.back());
                    m_spareTexts.pop_back();
                }
            }
            TRead read = ReadFile(next, m_paths[next], std::move(spareText));
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopped)
                    return;
                m_ready.push_back(std::move(read));
            }
            m_changed.notify_all();
            ++next;
        }
    }

    void Stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    const std::vector<QString> m_paths;
    QHash<QString, std::size_t> m_indexes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<TRead> m_ready;
    std::vector<QString> m_spareTexts;
    // One past the index the reader last asked for.
    std::size_t m_wanted = 0;
    bool m_stopped = false;
    std::thread m_thread;
};

// ---------------------------------------------------------------------------------------
// TXMLReadPlan

void TXMLReadPlan::Begin(TXMLFilesAccessor *accessor, const QStringList &fileNames)
{
    End();
    if (accessor && accessor->BeginReadPlan(fileNames))
        m_accessor = accessor;
}

void TXMLReadPlan::End()
{
    if (m_accessor)
        m_accessor->EndReadPlan();
    m_accessor = nullptr;
}

// ---------------------------------------------------------------------------------------
// Names

QString XMLFileClassName(const QString &fileName)
{
    const qsizetype first = fileName.indexOf(QLatin1Char('.'));
    return first < 0 ? fileName : fileName.left(first);
}

QString XMLFileObjectId(const QString &fileName)
{
    const QString middle = MiddleOfFileName(fileName);
    const qsizetype last = middle.lastIndexOf(QLatin1Char('.'));
    return last < 0 ? middle : middle.left(last);
}

int XMLFileUpdateCount(const QString &fileName)
{
    const QString middle = MiddleOfFileName(fileName);
    bool ok = false;
    const int count = middle.mid(middle.lastIndexOf(QLatin1Char('.')) + 1).toInt(&ok, 10);
    return ok ? count : 0;
}

QString VorantXMLCheckStorageName(const QString &storageName)
{
    const QString name = QString(storageName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Asked for every object read: the parts are looked at in place, not split off.
    const auto hasParentPart = [&name] {
        for (const QStringView part : QStringView(name).tokenize(u'/')) {
            if (part == u"..")
                return true;
        }
        return false;
    };
    const bool unsafe = name.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(name) ||
                        name.contains(QChar(u'\0')) || hasParentPart();
    if (unsafe)
        throw EVorantError(SInvalidStorageFolder().arg(storageName));
    return name;
}

void VorantXMLRaiseLoadError(const QString &fileName, const Exception &error)
{
    RaiseInOutError(SLoadFileError().arg(fileName, error.Message()), error);
}

void VorantXMLWarnInvalidUtf8(const QString &fileName, int invalidLine)
{
    if (invalidLine > 0)
        qWarning("%s", qPrintable(SInvalidUtf8InFile().arg(fileName).arg(invalidLine)));
}

QString VorantXMLDecodeFile(const QString &fileName, const QByteArray &bytes)
{
    int invalidLine = 0;
    QString text = VorantDecodeXMLText(bytes, &invalidLine);
    VorantXMLWarnInvalidUtf8(fileName, invalidLine);
    return text;
}

void VorantXMLCheckObjectId(const QString &objectId, const QString &objectClassName)
{
    const bool unsafe = objectId.contains(QLatin1Char('/')) || objectId.contains(QLatin1Char('\\')) ||
                        objectId.contains(QChar(u'\0')) || objectId == QLatin1String(".") ||
                        objectId == QLatin1String("..");
    if (unsafe)
        throw EVorantError(SInvalidObjectId().arg(objectId, objectClassName));
}

// ---------------------------------------------------------------------------------------
// TXMLFilesAccessor

TXMLFilesAccessor::TXMLFilesAccessor(TComponent *owner) : TCustomConnection(owner) {}

TXMLFilesAccessor::~TXMLFilesAccessor() = default;

QString TXMLFilesAccessor::RootFolder() const
{
    if (m_rootFolder.isEmpty())
        return UnsetRoot;
    return IncludeTrailingPathDelimiter(m_rootFolder);
}

void TXMLFilesAccessor::SetRootFolder(const QString &value)
{
    if (value == m_rootFolder)
        return;
    m_rootFolder = value;
    m_folderIndexes.clear();
}

QString TXMLFilesAccessor::CheckedRootFolder() const
{
    const QString root = NormalizePathSeparators(m_rootFolder);
    if (root.isEmpty() || root == QLatin1String("/") || m_rootFolder == UnsetRoot)
        throw EInOutError(SRootFolderNotSet());
    return IncludeTrailingPathDelimiter(root);
}

bool TXMLFilesAccessor::BeginReadPlan(const QStringList &fileNames)
{
    if (m_readPlanned)
        return false;
    m_readPlanned = true;
    m_plannedNames = fileNames;
    m_plannedFrom = 0;
    for (qsizetype i = fileNames.size() - 1; i >= 0; --i)
        m_plannedIndexes.insert(fileNames.at(i), i);
    return true;
}

void TXMLFilesAccessor::EndReadPlan()
{
    DropReadAhead();
    m_readPlanned = false;
}

bool TXMLFilesAccessor::TakeReadAhead(const QString &fileName, QString &text, int &invalidLine)
{
    if (m_readAhead && m_readAhead->Take(fileName, text, invalidLine))
        return true;
    if (m_plannedIndexes.isEmpty())
        return false;
    // A planned file read in its turn tells the folder of the files after it (a query lists
    // folder after folder); this one is read as without the plan.
    const QString name = ExtractFileName(fileName);
    const QString folder = fileName.left(fileName.size() - name.size());
    const auto found = m_plannedIndexes.constFind(name);
    if (found == m_plannedIndexes.cend() || found.value() < m_plannedFrom || (m_readAhead && folder == m_readFolder))
        return false;
    std::vector<QString> spareTexts;
    if (m_readAhead)
        spareTexts = m_readAhead->TakeSpareTexts();
    m_readAhead.reset();
    m_readFolder = folder;
    m_plannedFrom = found.value() + 1;
    std::vector<QString> paths;
    paths.reserve(std::size_t(m_plannedNames.size() - m_plannedFrom));
    for (qsizetype i = m_plannedFrom; i < m_plannedNames.size(); ++i)
        paths.push_back(folder + m_plannedNames.at(i));
    if (paths.empty())
        return false;
    try {
        m_readAhead = std::make_unique<TXMLReadAhead>(std::move(paths), std::move(spareTexts));
    } catch (const std::system_error &) {
        // No thread to be had: every file is read in its turn.
    }
    return false;
}

void TXMLFilesAccessor::DropReadAhead()
{
    // A file written or deleted may be one read ahead: the rest is read in its turn.
    m_readAhead.reset();
    m_plannedNames.clear();
    m_plannedIndexes.clear();
}

QString TXMLFilesAccessor::StorageFolder(const QString &storageName) const
{
    const QString name = VorantXMLCheckStorageName(storageName);
    return CheckedRootFolder() + name;
}

void TXMLFilesAccessor::DoConnect()
{
    const QString root = ExcludeTrailingPathDelimiter(CheckedRootFolder());
    if (!DirectoryExists(root))
        CreateFolder(root);
    m_connected = true;
}

void TXMLFilesAccessor::DoDisconnect()
{
    m_connected = false;
}

// ---------------------------------------------------------------------------------------
// Paths

const QHash<QString, QString> &TXMLFilesAccessor::FolderIndex(const QString &folder)
{
    auto found = m_folderIndexes.find(folder);
    if (found != m_folderIndexes.end())
        return found.value();
    QHash<QString, QString> index;
    for (const QString &name : SearchFolder(folder, QStringLiteral("*"), faAnyFile))
        index.insert(name.toUpper(), name);
    return m_folderIndexes.insert(folder, index).value();
}

QString TXMLFilesAccessor::ExistingPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QString folder = ExcludeTrailingPathDelimiter(info.path());
    const QString existingFolder = DirectoryExists(folder) ? folder : ExistingPath(folder);
    if (!DirectoryExists(existingFolder))
        return path;
    const QString name = FolderIndex(existingFolder).value(info.fileName().toUpper());
    if (name.isEmpty())
        return IncludeTrailingPathDelimiter(existingFolder) + info.fileName();
    return IncludeTrailingPathDelimiter(existingFolder) + name;
}

void TXMLFilesAccessor::IndexAdded(const QString &path)
{
    const QFileInfo info(path);
    auto found = m_folderIndexes.find(ExcludeTrailingPathDelimiter(info.path()));
    if (found != m_folderIndexes.end())
        found->insert(info.fileName().toUpper(), info.fileName());
}

void TXMLFilesAccessor::IndexRemoved(const QString &path)
{
    const QFileInfo info(path);
    auto found = m_folderIndexes.find(ExcludeTrailingPathDelimiter(info.path()));
    if (found != m_folderIndexes.end() && found->value(info.fileName().toUpper()) == info.fileName())
        found->remove(info.fileName().toUpper());
}

QString TXMLFilesAccessor::GetObjectFileName(const QString &storageName, const QString &objectClassName,
                                             const QString &objectId)
{
    VorantXMLCheckObjectId(objectId, objectClassName);
    // Made at its size: every object read or written asks for its file name.
    const QString folder = StorageFolder(storageName);
    const QLatin1String suffix(".1.xml");
    QString fileName;
    fileName.reserve(folder.size() + objectClassName.size() + objectId.size() + 2 + suffix.size());
    fileName.append(folder).append(QLatin1Char('/')).append(objectClassName).append(QLatin1Char('.'));
    fileName.append(objectId).append(suffix);
    return fileName;
}

void TXMLFilesAccessor::EnsureStorageFolder(const QString &storageName)
{
    const QString folder = StorageFolder(storageName);
    // Asked before every object read: a folder there as written, the root with it, takes
    // one look at the disk.
    if (DirectoryExists(folder))
        return;
    const QString root = ExcludeTrailingPathDelimiter(CheckedRootFolder());
    if (!DirectoryExists(root))
        CreateFolder(root);
    if (!DirectoryExists(ExistingPath(folder))) {
        CreateFolder(folder);
        IndexAdded(folder);
    }
}

void TXMLFilesAccessor::LoadFileList(QStringList &fileList, const QStringList &storageNames,
                                     const QString &filterWildCard)
{
    fileList.clear();
    const QString pattern = filterWildCard.isEmpty() ? DefaultFilePattern : filterWildCard;
    for (const QString &storageName : storageNames) {
        const QString folder = ExistingPath(ExcludeTrailingPathDelimiter(StorageFolder(storageName)));
        if (DirectoryExists(folder))
            fileList += ListObjectFiles(folder, pattern);
    }
}

// ---------------------------------------------------------------------------------------
// Files

bool TXMLFilesAccessor::LoadObjectFromFile(TVorantObject *object, const QString &objectId, const QString &fileName)
{
    if (OnCustomLoadXMLFile && !FileExists(fileName))
        return false;
    try {
        if (OnCustomLoadXMLFile && OnCustomLoadXMLFile(object, objectId, fileName))
            return true;
        QString text;
        int invalidLine = 0;
        if (!OnCustomLoadXMLFile && TakeReadAhead(fileName, text, invalidLine)) {
            VorantXMLWarnInvalidUtf8(fileName, invalidLine);
            VorantReadObjectFromXMLText(text, object);
            // The read may have begun another folder's worker: the text goes to the one on.
            if (m_readAhead)
                m_readAhead->GiveBack(std::move(text));
            return true;
        }
        QByteArray bytes;
        try {
            bytes = ReadFileBytes(fileName);
        } catch (const Exception &) {
            // Asked only when the read fails: a query reads thousands of files that exist.
            // Only nothing at all under the name is a missing object; a folder, a link to
            // nothing or a file that cannot be read is refused by its path.
            const QFileInfo info(fileName);
            if (!info.exists() && !info.isSymLink())
                return false;
            throw;
        }
        VorantReadObjectFromXMLText(VorantXMLDecodeFile(fileName, bytes), object);
        return true;
    } catch (const Exception &error) {
        VorantXMLRaiseLoadError(fileName, error);
    }
}

bool TXMLFilesAccessor::SaveObjectToFile(TVorantObject *object, const QString &fileName)
{
    if (OnCustomSaveToXMLFile) {
        // The handler's False means nothing was written: passed on as a False answer, the
        // store would mark the object stored and lose its changes.
        if (!OnCustomSaveToXMLFile(object, fileName))
            throw EInOutError(SSaveFileError().arg(fileName));
        return true;
    }
    TBytesStream text;
    text.Write(XMLDeclaration, qint64(sizeof XMLDeclaration - 1));
    VorantWriteObject(&text, sfXML, object);
    try {
        WriteFileBytes(fileName, text.Bytes());
    } catch (const EInOutError &) {
        throw;
    } catch (const Exception &error) {
        // The file stays as it was; the caller learns of it as of any other failed write.
        RaiseInOutError(error.Message(), error);
    }
    IndexAdded(fileName);
    return true;
}

bool TXMLFilesAccessor::ObjectFileExists(const QString &, const QString &, const QString &fileName)
{
    return FileExists(fileName);
}

bool TXMLFilesAccessor::DeleteObjectFile(TVorantObject *, const QString &fileName)
{
    const bool deleted = DeleteFile(fileName);
    if (deleted)
        IndexRemoved(fileName);
    return deleted;
}

// ---------------------------------------------------------------------------------------
// Objects

bool TXMLFilesAccessor::ReadVorantObject(TVorantObject *object, const QString &storageName, const QString &objectId,
                                         int &objectUpdateCount)
{
    return InternalReadVorantObject(object, storageName, objectId, objectUpdateCount);
}

bool TXMLFilesAccessor::WriteVorantObject(TVorantObject *object, const QString &storageName, int &objectUpdateCount)
{
    // The old file is named first, so that an unsafe old id refuses before anything is written.
    const bool renamed = object->IsPersistent() && object->IsIdChanged();
    const QString oldFile =
        renamed ? ExistingPath(GetObjectFileName(storageName, object->ClassName(), object->PersistentId())) : QString();
    // A new id must not take the file of another object. An id that changes its case only
    // finds its own file (names match ignoring case) and writes it again.
    if (!object->IsPersistent() || renamed) {
        const QString newFile = ExistingPath(GetObjectFileName(storageName, object->ClassName(), object->Id()));
        if (newFile != oldFile && FileExists(newFile))
            throw EVorantConflict(SObjectFileTaken().arg(object->ClassName(), object->Id()));
    }
    DropReadAhead();
    const bool written = InternalWriteVorantObject(object, storageName, objectUpdateCount);
    if (written && renamed && FileExists(oldFile) && ExistingPath(oldFile) != ExistingPath(
            GetObjectFileName(storageName, object->ClassName(), object->Id())))
        DeleteObjectFile(object, oldFile);
    return written;
}

bool TXMLFilesAccessor::LocateVorantObject(const QString &storageName, const QString &objectClassName,
                                           const QString &objectId)
{
    return InternalLocateVorantObject(storageName, objectClassName, objectId);
}

bool TXMLFilesAccessor::DeleteVorantObject(TVorantObject *object, const QString &storageName)
{
    DropReadAhead();
    return InternalDeleteVorantObject(object, storageName);
}

bool TXMLFilesAccessor::CheckConflict(TVorantObject *, const QString &, const QString &) const
{
    return false;
}

bool TXMLFilesAccessor::InternalReadVorantObject(TVorantObject *object, const QString &storageName,
                                                 const QString &objectId, int &objectUpdateCount)
{
    // The exact name is read at once, without asking first whether it exists: a query reads
    // thousands of files that do. Only a miss looks for the name in another case.
    const QString exactName = GetObjectFileName(storageName, object->ClassName(), objectId);
    QString fileName = exactName;
    bool read = LoadObjectFromFile(object, objectId, exactName);
    if (!read) {
        fileName = ExistingPath(exactName);
        if (fileName != exactName)
            read = LoadObjectFromFile(object, objectId, fileName);
    }
    objectUpdateCount = XMLFileUpdateCount(ExtractFileName(fileName));
    return read;
}

bool TXMLFilesAccessor::InternalWriteVorantObject(TVorantObject *object, const QString &storageName,
                                                  int &objectUpdateCount)
{
    const QString exactName = GetObjectFileName(storageName, object->ClassName(), object->Id());
    EnsureStorageFolder(storageName);
    const QString fileName = ExistingPath(exactName);
    const bool written = SaveObjectToFile(object, fileName);
    objectUpdateCount = XMLFileUpdateCount(ExtractFileName(fileName));
    return written;
}

bool TXMLFilesAccessor::InternalLocateVorantObject(const QString &storageName, const QString &objectClassName,
                                                   const QString &objectId)
{
    const QString fileName = ExistingPath(GetObjectFileName(storageName, objectClassName, objectId));
    return ObjectFileExists(objectClassName, objectId, fileName);
}

bool TXMLFilesAccessor::InternalDeleteVorantObject(TVorantObject *object, const QString &storageName)
{
    // A persistent object's file is named after the id it was stored under.
    const QString id = object->IsPersistent() ? object->PersistentId() : object->Id();
    const QString fileName = ExistingPath(GetObjectFileName(storageName, object->ClassName(), id));
    return DeleteObjectFile(object, fileName);
}
