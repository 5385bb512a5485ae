/*
 * Keeps a client dataset in a UTF-8 XML file that only SaveReformatXMLUTF8 writes. When a session
 * user name is set, the first edit, insert or delete takes a lock file next to the data file;
 * saving, cancelling, closing or destroying the dataset gives it back. Counters travel in a
 * comment near the top of the file, so they can be read without opening the dataset. Subclasses
 * read and write them through the two statistics hooks, which do nothing here.
 */
#include "TrxClientDataSet.h"

#include "DateText.h"
#include "DateUtils.h"
#include "FilePaths.h"
#include "Format.h"
#include "Streams.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "ZBMultiLanguage.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString StatBegin = QStringLiteral("<!--stat:");
const QString StatEnd = QStringLiteral(":stat-->");
// LoadStatistics reads no further than this, so a statistics comment must end within these lines
// to be read whole.
constexpr int StatisticsLineCount = 21;

// One element per line, every line ending in CR LF. A "><" is broken only between two tags,
// never inside a quoted attribute value, so no value changes on the way.
QString OneElementPerLine(const QString &packet)
{
    QString text;
    text.reserve(packet.size() + packet.size() / 8);
    const qsizetype size = packet.size();
    qsizetype runStart = 0;
    // Copies the stretch scanned since runStart in one piece and starts the next one at end.
    const auto flush = [&](qsizetype end) {
        text += QStringView(packet).mid(runStart, end - runStart);
        runStart = end;
    };
    bool inTag = false;
    QChar quote;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = packet.at(i);
        // While a value is open only its own quote character counts; "<", ">", line breaks and the
        // other kind of quote pass through unchanged.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // Line breaks between elements become CR LF, whatever form they had.
            flush(i);
            // CR LF is one line break, so its LF is skipped and does not produce a second one.
            if (ch == QLatin1Char('\r') && i + 1 < size && packet.at(i + 1) == QLatin1Char('\n'))
                ++i;
            runStart = i + 1;
            text += QLatin1String("\r\n");
        } else if (inTag && (ch == QLatin1Char('"') || ch == QLatin1Char('\''))) {
            // Quotes count only inside a tag; an apostrophe in the text between tags must not open
            // a value.
            quote = ch;
        } else if (ch == QLatin1Char('<')) {
            inTag = true;
        } else if (ch == QLatin1Char('>')) {
            inTag = false;
            // With ">" at position 3 and "<" at 4, flush(4) copies up to and including the ">",
            // and the "<" begins the next line.
            if (i + 1 < size && packet.at(i + 1) == QLatin1Char('<')) {
                flush(i + 1);
                text += QLatin1String("\r\n");
            }
        }
    }
    flush(size);
    if (!text.endsWith(QLatin1String("\r\n")))
        text += QLatin1String("\r\n");
    return text;
}

} // namespace

QString TrxStatusLetterAt(int status)
{
    // The caller must pass a status from 0 to 4; 2, for example, gives "*".
    return QString(QChar(TrxStatusLetters[status]));
}

int TrxStatusIndex(const QString &letter, int count)
{
    // With a count of 4, "@" answers 3, while "0" lies outside the range and answers 4, the same
    // as an unknown letter.
    for (int i = 0; i < count; ++i) {
        if (letter.size() == 1 && letter.at(0) == QChar(TrxStatusLetters[i]))
            return i;
    }
    return count;
}

TFilterSuspension::TFilterSuspension(TDataSet *dataSet)
    : m_dataSet(dataSet), m_filtered(dataSet->Filtered())
{
    if (m_filtered)
        m_dataSet->SetFiltered(false);
}

TFilterSuspension::~TFilterSuspension()
{
    // A dataset that was closed in the meantime is not touched, so its filter stays off.
    if (!m_filtered || !m_dataSet->Active())
        return;
    try {
        m_dataSet->SetFiltered(true);
    } catch (const Exception &) {
        // The filter text was accepted when it was set; a failure here leaves all records shown.
    }
}

TTrxClientDataSet::TTrxClientDataSet(TComponent *owner)
    : TClientDataSet(owner)
{
}

TTrxClientDataSet::~TTrxClientDataSet()
{
    // Closed here, while the close of this class still applies: the client dataset would
    // otherwise write its file on the way out.
    try {
        Close();
    } catch (const Exception &) {
        // Closing only discards data; nothing is left to report at destruction.
    }
    // Does nothing when the close has already released the lock; it matters when Close failed
    // before getting that far.
    UnlockFile();
}

void TTrxClientDataSet::OpenCDS()
{
    if (FileName().isEmpty())
        throw EMultiLanguageException(QStringLiteral("Translator Error! FileName property not assigned."));
    SetIndexFieldNames(QString());
    if (FileExists(FileName())) {
        LoadFromFile(FileName());
    } else {
        CreateDataSet();
    }
    // Without a log no changes are counted, so an unforced save then has nothing to write.
    if (!UpdateMode())
        SetLogChanges(false);
}

void TTrxClientDataSet::SaveReformatXMLUTF8(bool force)
{
    // Releases the lock on every way out, early returns and exceptions included.
    struct TUnlockAtEnd
    {
        TTrxClientDataSet *DataSet;
        ~TUnlockAtEnd() { DataSet->UnlockFile(); }
    } unlockAtEnd{this};

    if (FileName().isEmpty() || !(force || ChangeCount() > 0))
        return;
    // Merged before saving so that the packet holds the final records and not a log of changes to
    // them.
    MergeChangeLog();
    TMemoryStream packet;
    SaveToStream(packet, dfXMLUTF8);
    QString text = OneElementPerLine(QString::fromUtf8(packet.Bytes()));
    // Runs after the line breaking, so the comment keeps its own lines, and before the comparison,
    // so changed counters alone are enough to cause a write.
    WriteStatisticsHook(text);
    const QByteArray bytes = text.toUtf8();
    // Reviving every record of a registration logs changes that end where they began:
    // an unforced save leaves a file that would not change untouched.
    if (!force && FileExists(FileName()) && ReadFileBytes(FileName()) == bytes)
        return;
    const QString folder = ExtractFileDir(FileName());
    // A file name without a folder needs no directory.
    if (!folder.isEmpty() && !ForceDirectories(folder))
        throw EMultiLanguageException(Format(QStringLiteral("Translation Error! Cannot create directory %s"), {folder}));
    WriteFileBytes(FileName(), bytes);
}

void TTrxClientDataSet::ReloadData()
{
    // Closing discards unsaved changes. If the file cannot be opened, LoadStatistics raises and
    // the dataset stays closed, so OpenCDS does not put an empty one in its place.
    Close();
    LoadStatistics();
    OpenCDS();
}

void TTrxClientDataSet::CancelUpdates()
{
    TClientDataSet::CancelUpdates();
    UnlockFile();
}

void TTrxClientDataSet::LoadStatistics()
{
    QFile file(FileName());
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(Format(QStringLiteral("Cannot open file \"%s\". %s"), {FileName(), file.errorString()}));
    QByteArray head;
    for (int line = 0; line < StatisticsLineCount && !file.atEnd(); ++line) {
        QByteArray text = file.readLine();
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        head += text + "\r\n";
    }
    file.close();
    ReadStatisticsHook(DecodeText(head).Text);
}

void TTrxClientDataSet::ReadStatistics()
{
    if (!Active())
        LoadStatistics();
}

int TTrxClientDataSet::WalkAllRecords(const std::function<void()> &visit)
{
    TFilterSuspension allRecords(this);
    // Counted with the filter off and before the first visit, so records that a visit adds or
    // deletes do not alter the answer.
    const int count = RecordCount();
    DisableControls();
    try {
        for (First(); !Eof(); Next())
            visit();
        First();
    } catch (...) {
        // Each DisableControls needs its EnableControls, or the controls would stay frozen after a
        // failed visit.
        EnableControls();
        throw;
    }
    EnableControls();
    return count;
}

void TTrxClientDataSet::PutStatisticsComment(QString &text, const QString &statistics)
{
    const QString comment = StatBegin + statistics + StatEnd;
    const qsizetype begin = text.indexOf(StatBegin);
    if (begin < 0) {
        // A text without a declaration is left unchanged. Otherwise the comment goes on a new line
        // right after the "?>", and the line break that followed the declaration now follows the
        // comment.
        const qsizetype declarationEnd = text.indexOf(QLatin1String("?>"));
        if (declarationEnd >= 0)
            text.insert(declarationEnd + 2, QLatin1String("\r\n") + comment);
        return;
    }
    const qsizetype end = text.indexOf(StatEnd, begin);
    // Replaces the comment with both its markers: with begin 40, end 100 and an end marker of 8
    // characters, 68 characters go. A comment without an end marker is left as it is.
    if (end >= 0)
        text.replace(begin, end + StatEnd.size() - begin, comment);
}

QString TTrxClientDataSet::StatisticsCommentText(const QString &text)
{
    const qsizetype begin = text.indexOf(StatBegin);
    if (begin < 0)
        return QString();
    const qsizetype end = text.indexOf(StatEnd, begin);
    const qsizetype from = begin + StatBegin.size();
    // Without an end marker the rest of the text is taken, as when the comment runs past the lines
    // that LoadStatistics reads.
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

QHash<QString, QString> TTrxClientDataSet::StatisticsValues(const QString &text)
{
    QHash<QString, QString> values;
    // CR LF comes first in the pattern so that the pair splits once and not twice.
    const QStringList lines = StatisticsCommentText(text).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines) {
        // Splits at the first "=" only: "a=b=c" gives the name "a" and the value "b=c". Lines
        // without "=" are skipped, and the last of several equal names wins.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

int TTrxClientDataSet::StatisticsCount(const QHash<QString, QString> &values, const QString &name)
{
    const auto found = values.constFind(name);
    return found == values.constEnd() ? 0 : StrToInt(found.value());
}

void TTrxClientDataSet::ReadStatisticsHook(const QString &)
{
}

void TTrxClientDataSet::WriteStatisticsHook(QString &)
{
}

void TTrxClientDataSet::InternalEdit()
{
    // Locked before the platform acts, here as for insert and delete, so that a refused lock
    // raises while the dataset is still unchanged.
    LockFile();
    TClientDataSet::InternalEdit();
}

void TTrxClientDataSet::InternalInsert()
{
    LockFile();
    TClientDataSet::InternalInsert();
}

void TTrxClientDataSet::InternalDelete()
{
    LockFile();
    TClientDataSet::InternalDelete();
}

void TTrxClientDataSet::CloseCursor()
{
    // Must come before the file name is cleared, because the name of the lock file is derived from
    // it.
    UnlockFile();
    // Closing discards the data: a file is written only by SaveReformatXMLUTF8, so the
    // client dataset's own save on close must not see a file name.
    const QString fileName = FileName();
    SetFileName(QString());
    try {
        TClientDataSet::CloseCursor();
    } catch (...) {
        // The name is put back on failure too, so that the dataset can still find its file.
        SetFileName(fileName);
        throw;
    }
    SetFileName(fileName);
}

void TTrxClientDataSet::LockFile()
{
    // A lock already held is not taken again: the exclusive creation below would fail on this
    // session's own file.
    if (m_sessionUserName.isEmpty() || m_lockedFile)
        return;
    // Only the extension is exchanged, so "x.xml" is guarded by "x.lck", and files that differ
    // only in extension share one lock.
    const QString lockFileName = ChangeFileExt(FileName(), QStringLiteral(".lck"));
    ForceDirectories(ExtractFileDir(lockFileName));
    QFile lock(lockFileName);
    // Created exclusively: of two sessions that try at once, one gets the lock.
    if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // With no lock file there, the creation itself failed, and that is reported as such and
        // not as another session's lock.
        if (!FileExists(lockFileName))
            throw EFCreateError(Format(QStringLiteral("Cannot create file \"%s\". %s"), {lockFileName, lock.errorString()}));
        QFile holder(lockFileName);
        // Stays empty when the lock file cannot be read; the lock error is raised all the same.
        QString holderLine;
        if (holder.open(QIODevice::ReadOnly))
            holderLine = DecodeText(holder.readLine()).Text.trimmed();
        throw ETranslatorLockException::CreateLckFmt(
            lockFileName, QStringLiteral("Lock error: file \"%s\" already in use by another session!\r\n%s"),
            {FileName(), holderLine});
    }
    const QString line = Format(QStringLiteral("User: %s; Date: %s"),
                                {m_sessionUserName, FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Now())});
    lock.write((line + QLatin1String("\r\n")).toUtf8());
    lock.close();
    // Set only once this session has created the file, so UnlockFile does not delete another
    // session's lock.
    m_lockedFile = true;
}

void TTrxClientDataSet::UnlockFile()
{
    if (!m_lockedFile)
        return;
    // The name is derived again from FileName, which therefore must not change while the lock is
    // held.
    DeleteFile(ChangeFileExt(FileName(), QStringLiteral(".lck")));
    m_lockedFile = false;
}
