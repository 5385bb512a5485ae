#include "VorantXMLFiles.h"

#include "VorantClasses.h"
#include "VorantConverters.h"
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
#include <map>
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
QString STwinFolders()
{
    return QStringLiteral("Le cartelle \"%1\" e \"%2\" differiscono solo per maiuscole e minuscole");
}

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

// A file as the worker read it: its text, and its records' values when the worker could
// convert them through the conversion plan it had.
struct TXMLFileRead
{
    QString Text;
    int InvalidLine = 0;
    bool Converted = false;
    TVorantStreamValues Values;
    std::vector<std::shared_ptr<const TVorantPlannedRecord>> Used;
};

// Reads the planned files in their order in a worker thread, a few ahead of the reader:
// file bytes to text, and text to the records' values, is work taken off the thread that
// makes the objects. The worker touches nothing but the files, its own results and the
// conversion plan the reader hands it (no object, class registry or log): a record the
// plan does not cover is left as text, which the reader converts itself, noting for the
// plan what the next ones of its class take. A file the worker could not read is left to
// the reader, who reads it again and meets the error as without the plan, at that file
// and in that order. The reader gives each text and list of values back once its object
// is read, and the worker reads the next files into them: a fresh page for every file's
// text costs more than its decoding.
class TXMLReadAhead
{
public:
    using TSharedTexts = std::vector<std::unique_ptr<TVorantSharedTexts>>;

    // What a folder's read ahead hands on to the next folder's: the strings and lists kept
    // for reads, the workers' tables of equal texts, and the plan.
    struct TCarried
    {
        std::vector<TXMLFileRead> SpareReads;
        TSharedTexts Texts;
        std::shared_ptr<const TVorantConversionPlan> Plan;
    };

    TXMLReadAhead(std::vector<QString> paths, TCarried carried)
        : m_paths(std::move(paths)), m_spareReads(std::move(carried.SpareReads)), m_plan(std::move(carried.Plan)),
          m_texts(std::move(carried.Texts))
    {
        for (std::size_t i = 0; i < m_paths.size(); ++i)
            m_indexes.insert(m_paths[i], i);
        // Converting a file takes about as long as making its objects: a second worker
        // keeps the reader from waiting where the machine has cores to spare.
        const std::size_t count = std::thread::hardware_concurrency() >= 4 ? 2 : 1;
        while (m_texts.size() < count)
            m_texts.push_back(std::make_unique<TVorantSharedTexts>(SharedTextsKept));
        for (std::size_t i = 0; i < count; ++i) {
            try {
                m_threads.emplace_back([this, texts = m_texts[i].get()] { Run(*texts); });
            } catch (const std::system_error &) {
                // One worker is enough to have one.
                if (i == 0) {
                    Stop();
                    throw;
                }
                break;
            }
        }
    }
    ~TXMLReadAhead() { Stop(); }
    TXMLReadAhead(const TXMLReadAhead &) = delete;
    TXMLReadAhead &operator=(const TXMLReadAhead &) = delete;

    // The read of path when it is still ahead in the plan (the files planned before it are
    // dropped); false when it is not, or when its read ahead failed.
    bool Take(const QString &path, TXMLFileRead &read)
    {
        const auto found = m_indexes.constFind(path);
        std::unique_lock lock(m_mutex);
        if (found == m_indexes.cend() || found.value() < m_wanted)
            return false;
        const std::size_t index = found.value();
        m_wanted = index + 1;
        for (;;) {
            while (!m_ready.empty() && m_ready.begin()->first < index) {
                KeepSpare(std::move(m_ready.begin()->second.Read));
                m_ready.erase(m_ready.begin());
            }
            if (!m_ready.empty() && m_ready.begin()->first == index)
                break;
            // The room made wakes the workers.
            m_changed.notify_all();
            m_changed.wait(lock);
        }
        TReady ready = std::move(m_ready.begin()->second);
        m_ready.erase(m_ready.begin());
        // The workers are woken for a few files at once: each wake-up costs the reader
        // more than a file's decoding.
        if (InFlight() <= Refill)
            m_changed.notify_all();
        lock.unlock();
        if (!ready.Done)
            return false;
        read = std::move(ready.Read);
        return true;
    }

    // A read taken, its object read: its text and values serve files still to be read.
    void GiveBack(TXMLFileRead &&read)
    {
        const std::lock_guard lock(m_mutex);
        KeepSpare(std::move(read));
    }

    // What the reader noted converting records itself: the files read from now on are
    // converted through it too, unless the plan had it all.
    void AddToPlan(const TVorantConversionPlan &notes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_plan && m_plan->Covers(notes))
            return;
        // A plan replaced is kept until the read ahead ends, on the reader's thread: what
        // its records hold (a class's field table) is then never let go last by a worker.
        if (m_plan)
            m_retiredPlans.push_back(m_plan);
        m_plan = m_plan ? m_plan->MergedWith(notes) : std::make_shared<TVorantConversionPlan>(notes);
    }

    // What the next folder's read ahead takes on; the workers are stopped.
    TCarried TakeCarried()
    {
        Stop();
        // The record classes a read was converted through belong to this read ahead's
        // plans: they are let go here, on the reader's thread.
        for (TXMLFileRead &read : m_spareReads)
            read.Used.clear();
        return TCarried{std::move(m_spareReads), std::move(m_texts), m_plan};
    }

private:
    // At most this many files wait read: memory stays a few files' texts.
    static constexpr std::size_t Capacity = 8;
    // A full worker waits until the reader has taken the files down to this many.
    static constexpr std::size_t Refill = Capacity / 2;
    // The reads in use at once: those waiting, the one the reader holds and the one being
    // made.
    static constexpr std::size_t SpareReads = Capacity + 2;
    // The different texts each worker keeps to share with the next files: the captions,
    // types and names an open dictionary repeats from table to table, a few hundred
    // kilobytes of table against megabytes of texts held once.
    static constexpr std::size_t SharedTextsKept = 8192;

    struct TReady
    {
        bool Done = false;
        TXMLFileRead Read;
    };

    // Under the lock: the files read and not taken, and those being read.
    std::size_t InFlight() const { return m_ready.size() + m_reading; }

    static TReady ReadFile(const QString &path, TXMLFileRead spare, const TVorantConversionPlan *plan,
                           TVorantSharedTexts &texts)
    {
        TReady ready;
        ready.Read = std::move(spare);
        TXMLFileRead &read = ready.Read;
        read.InvalidLine = 0;
        read.Converted = false;
        read.Values.clear();
        read.Used.clear();
        try {
            DecodeXMLTextInto(ReadFileBytes(path), read.Text, read.InvalidLine);
            ready.Done = true;
        } catch (...) {
            read.Text = QString();
            return ready;
        }
        if (plan && !plan->IsEmpty()) {
            try {
                VorantConvertXMLTextThroughPlan(read.Text, *plan, read.Values, read.Used, &texts);
                read.Converted = true;
            } catch (...) {
                // Not converted here, for whatever reason: the reader converts the text.
                read.Used.clear();
            }
        }
        return ready;
    }

    // Under the lock. A string that is shared elsewhere would be copied when written: it
    // is let go. The values are let go by the worker that takes the read next, off the
    // reader's thread.
    void KeepSpare(TXMLFileRead &&read)
    {
        if (m_spareReads.size() >= SpareReads)
            return;
        if (!read.Text.isDetached())
            read.Text = QString();
        m_spareReads.push_back(std::move(read));
    }

    // texts: the worker's own.
    void Run(TVorantSharedTexts &texts)
    {
        for (;;) {
            TXMLFileRead spare;
            std::shared_ptr<const TVorantConversionPlan> plan;
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                if (InFlight() >= Capacity)
                    m_changed.wait(lock, [this] { return m_stopped || InFlight() <= Refill; });
                // Files the reader went past are not read at all.
                m_next = std::max(m_next, m_wanted > 0 ? m_wanted - 1 : 0);
                if (m_stopped || m_next >= m_paths.size())
                    return;
                index = m_next++;
                ++m_reading;
                if (!m_spareReads.empty()) {
                    spare = std::move(m_spareReads.back());
                    m_spareReads.pop_back();
                }
                plan = m_plan;
            }
            TReady ready = ReadFile(m_paths[index], std::move(spare), plan.get(), texts);
            {
                const std::lock_guard lock(m_mutex);
                --m_reading;
                if (m_stopped)
                    return;
                // A file the reader went past meanwhile is not kept.
                if (index + 1 >= m_wanted)
                    m_ready.emplace(index, std::move(ready));
                else
                    KeepSpare(std::move(ready.Read));
            }
            m_changed.notify_all();
        }
    }

    void Stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        for (std::thread &thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

    const std::vector<QString> m_paths;
    QHash<QString, std::size_t> m_indexes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // By index in the plan.
    std::map<std::size_t, TReady> m_ready;
    std::vector<TXMLFileRead> m_spareReads;
    std::shared_ptr<const TVorantConversionPlan> m_plan;
    std::vector<std::shared_ptr<const TVorantConversionPlan>> m_retiredPlans;
    // One per worker, the worker's alone while it runs.
    TSharedTexts m_texts;
    // One past the index the reader last asked for.
    std::size_t m_wanted = 0;
    // The next file a worker reads, and the files being read.
    std::size_t m_next = 0;
    std::size_t m_reading = 0;
    bool m_stopped = false;
    std::vector<std::thread> m_threads;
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
    ForgetFolderSpellings();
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

bool TXMLFilesAccessor::TakeReadAhead(const QString &fileName, TXMLFileRead &read)
{
    if (m_readAhead && m_readAhead->Take(fileName, read))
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
    TXMLReadAhead::TCarried carried;
    if (m_readAhead)
        carried = m_readAhead->TakeCarried();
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
        m_readAhead = std::make_unique<TXMLReadAhead>(std::move(paths), std::move(carried));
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
    // Each connection looks at the folders afresh: a copy may have been replaced meanwhile.
    ForgetFolderSpellings();
    m_connected = true;
}

void TXMLFilesAccessor::DoDisconnect()
{
    m_connected = false;
    ForgetFolderSpellings();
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

QString TXMLFilesAccessor::SpelledAsOnDisk(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString parent = ExcludeTrailingPathDelimiter(info.path());
    if (parent.isEmpty() || parent == path || parent == QLatin1String("."))
        return path;
    const QString existingParent = SpelledAsOnDisk(parent);
    const QString name = info.fileName();
    if (!DirectoryExists(existingParent))
        return IncludeTrailingPathDelimiter(existingParent) + name;
    return IncludeTrailingPathDelimiter(existingParent) + FolderIndex(existingParent).value(name.toUpper(), name);
}

void TXMLFilesAccessor::CheckSingleSpelling(const QString &folder)
{
    const QString root = CheckedRootFolder();
    if (!folder.startsWith(root))
        return;
    QString parent = ExcludeTrailingPathDelimiter(root);
    for (const QString &level : folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QStringList names =
            QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            if (name != level && name.compare(level, Qt::CaseInsensitive) == 0)
                throw EInOutError(STwinFolders().arg(parent + QLatin1Char('/') + level, parent + QLatin1Char('/') + name));
        }
        parent += QLatin1Char('/') + level;
    }
}

QString TXMLFilesAccessor::ExistingFolder(const QString &folder)
{
    const auto found = m_existingFolders.constFind(folder);
    if (found != m_existingFolders.cend())
        return found.value();
    const QString existing = SpelledAsOnDisk(folder);
    if (!DirectoryExists(existing))
        return folder;
    CheckSingleSpelling(existing);
    m_existingFolders.insert(folder, existing);
    return existing;
}

void TXMLFilesAccessor::ForgetFolderSpellings()
{
    m_folderIndexes.clear();
    m_existingFolders.clear();
}

QString TXMLFilesAccessor::ExistingStorageFolder(const QString &storageName)
{
    return ExistingFolder(ExcludeTrailingPathDelimiter(StorageFolder(storageName)));
}

void TXMLFilesAccessor::ForceStorageFolder(const QString &storageName)
{
    const QString folder = ExcludeTrailingPathDelimiter(StorageFolder(storageName));
    if (DirectoryExists(ExistingFolder(folder)))
        return;
    const QString made = SpelledAsOnDisk(folder);
    if (!ForceDirectories(made))
        throw EInOutError(SCannotCreateDirectory().arg(made));
    ForgetFolderSpellings();
}

QString TXMLFilesAccessor::ExistingObjectFile(const QString &storageName, const QString &objectClassName,
                                              const QString &objectId)
{
    return ExistingPath(GetObjectFileName(storageName, objectClassName, objectId));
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
    // Made at its size: every object read or written asks for its file name. The folder is
    // named as the disk spells it, so that the read ahead and the exact read find it.
    const QString folder = ExistingFolder(ExcludeTrailingPathDelimiter(StorageFolder(storageName)));
    const QLatin1String suffix(".1.xml");
    QString fileName;
    fileName.reserve(folder.size() + objectClassName.size() + objectId.size() + 2 + suffix.size());
    fileName.append(folder).append(QLatin1Char('/')).append(objectClassName).append(QLatin1Char('.'));
    fileName.append(objectId).append(suffix);
    return fileName;
}

void TXMLFilesAccessor::EnsureStorageFolder(const QString &storageName)
{
    const QString folder = ExcludeTrailingPathDelimiter(StorageFolder(storageName));
    // Asked before every object read: a folder found once, the root with it, takes one look
    // at the disk.
    if (DirectoryExists(ExistingFolder(folder)))
        return;
    const QString root = ExcludeTrailingPathDelimiter(CheckedRootFolder());
    if (!DirectoryExists(root))
        CreateFolder(root);
    // Made inside the parent the disk has, whatever its case.
    const QString made = SpelledAsOnDisk(folder);
    CreateFolder(made);
    IndexAdded(made);
}

void TXMLFilesAccessor::LoadFileList(QStringList &fileList, const QStringList &storageNames,
                                     const QString &filterWildCard)
{
    fileList.clear();
    const QString pattern = filterWildCard.isEmpty() ? DefaultFilePattern : filterWildCard;
    for (const QString &storageName : storageNames) {
        const QString folder = ExistingStorageFolder(storageName);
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
        TXMLFileRead read;
        if (!OnCustomLoadXMLFile && TakeReadAhead(fileName, read)) {
            VorantXMLWarnInvalidUtf8(fileName, read.InvalidLine);
            // Values the worker made are read unless a class they were made through has
            // changed since: then, as for a record it could not convert, from the text.
            if (!read.Converted || !VorantReadObjectFromPlannedValues(read.Values, read.Used, object))
                ReadObjectFromText(read.Text, object);
            // The read may have begun another folder's worker: the text goes to the one on.
            if (m_readAhead)
                m_readAhead->GiveBack(std::move(read));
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
        ReadObjectFromText(VorantXMLDecodeFile(fileName, bytes), object);
        return true;
    } catch (const Exception &error) {
        VorantXMLRaiseLoadError(fileName, error);
    }
}

void TXMLFilesAccessor::ReadObjectFromText(const QString &text, TVorantObject *object)
{
    if (!m_readAhead) {
        VorantReadObjectFromXMLText(text, object);
        return;
    }
    TVorantConversionPlan notes;
    VorantReadObjectFromXMLText(text, object, notes);
    // The object read, the read may have ended the worker.
    if (m_readAhead && !notes.IsEmpty())
        m_readAhead->AddToPlan(notes);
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
