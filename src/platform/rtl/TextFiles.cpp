#include "TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unused codes map to
// the C1 controls of the same value, as Windows itself does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar Windows1252Char(unsigned char code)
{
    return (code >= 0x80 && code < 0xA0) ? QChar(Cp1252High[code - 0x80]) : QChar(char16_t(code));
}

bool InCp1252High(char16_t code)
{
    for (const char16_t entry : Cp1252High) {
        if (entry == code)
            return true;
    }
    return false;
}

char EncodeCp1252Char(char16_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return char(code);
    for (int i = 0; i < 32; ++i) {
        if (Cp1252High[i] == code)
            return char(0x80 + i);
    }
    return '?';
}

// The decoders would drop a byte-order mark at the start of what they are given: the one
// that told the encoding is already cut off, so a second one is text and stays.
QString DecodeAfterBom(const QByteArray &bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

// The length of the valid UTF-8 sequence at position (1 for ASCII), or 0 when the bytes
// there are no valid sequence: the range of the second byte excludes overlong forms,
// surrogates and codes beyond U+10FFFF.
int Utf8SequenceLength(const unsigned char *position, const unsigned char *end)
{
    const unsigned lead = *position;
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (end - position < length || position[1] < low || position[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((position[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The offset of the first byte that starts no valid sequence, or -1.
qsizetype FirstInvalidUtf8(const unsigned char *begin, const unsigned char *end)
{
    // Checked in place: files of many megabytes are checked before they are parsed.
    const unsigned char *position = begin;
    while (position < end) {
        while (end - position >= 8) {
            quint64 word = 0;
            std::memcpy(&word, position, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            position += 8;
        }
        if (position == end)
            break;
        const int length = Utf8SequenceLength(position, end);
        if (length == 0)
            return position - begin;
        position += length;
    }
    return -1;
}

const unsigned char *BytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

bool HoldsMultiByteUtf8(const QByteArray &bytes)
{
    const unsigned char *end = BytesOf(bytes) + bytes.size();
    for (const unsigned char *position = BytesOf(bytes); position < end; ++position) {
        if (*position >= 0x80 && Utf8SequenceLength(position, end) > 1)
            return true;
    }
    return false;
}

} // namespace

bool IsValidUtf8(const QByteArray &bytes)
{
    return FirstInvalidUtf8(BytesOf(bytes), BytesOf(bytes) + bytes.size()) < 0;
}

TMixedUtf8Text DecodeMixedUtf8(const QByteArray &bytes)
{
    TMixedUtf8Text decoded;
    const unsigned char *begin = BytesOf(bytes);
    const unsigned char *end = begin + bytes.size();
    decoded.FirstInvalidOffset = FirstInvalidUtf8(begin, end);
    if (decoded.FirstInvalidOffset < 0) {
        decoded.Text = QString::fromUtf8(bytes);
        return decoded;
    }
    // A file without one valid multi-byte sequence is a legacy single-byte copy.
    if (!HoldsMultiByteUtf8(bytes)) {
        decoded.Text = DecodeWindows1252(bytes);
        return decoded;
    }
    decoded.Text.reserve(bytes.size());
    const unsigned char *position = begin;
    while (position < end) {
        // Runs of valid sequences go through the ordinary decoder at once.
        const qsizetype validRun = FirstInvalidUtf8(position, end);
        const unsigned char *runEnd = validRun < 0 ? end : position + validRun;
        decoded.Text += QString::fromUtf8(reinterpret_cast<const char *>(position), runEnd - position);
        if (runEnd == end)
            break;
        decoded.Text += Windows1252Char(*runEnd);
        position = runEnd + 1;
    }
    return decoded;
}

int LineOfOffset(const QByteArray &bytes, qsizetype offset)
{
    return int(QByteArrayView(bytes).first(std::min(offset, bytes.size())).count('\n')) + 1;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        *out++ = Windows1252Char(static_cast<unsigned char>(byte));
    }
    return text;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar ch : text)
        *out++ = EncodeCp1252Char(ch.unicode());
    return bytes;
}

bool FitsWindows1252(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code >= 0x80 && (code < 0xA0 || code > 0xFF) && !InCp1252High(code))
            return false;
    }
    return true;
}

TDecodedText DecodeText(const QByteArray &bytes)
{
    TDecodedText decoded;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        decoded.Encoding = TTextEncoding::UTF8BOM;
        decoded.Text = DecodeAfterBom(bytes.mid(3), QStringConverter::Utf8);
    } else if (bytes.startsWith("\xFF\xFE")) {
        decoded.Encoding = TTextEncoding::UTF16LE;
        decoded.Text = DecodeAfterBom(bytes.mid(2), QStringConverter::Utf16LE);
    } else if (bytes.startsWith("\xFE\xFF")) {
        decoded.Encoding = TTextEncoding::UTF16BE;
        decoded.Text = DecodeAfterBom(bytes.mid(2), QStringConverter::Utf16BE);
    } else if (IsValidUtf8(bytes)) {
        decoded.Encoding = TTextEncoding::UTF8;
        decoded.Text = QString::fromUtf8(bytes);
    } else {
        decoded.Encoding = TTextEncoding::Windows1252;
        decoded.Text = DecodeWindows1252(bytes);
    }
    return decoded;
}

QByteArray EncodeText(const QString &text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::UTF8BOM:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::UTF16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder(text));
    }
    case TTextEncoding::UTF16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(encoder(text));
    }
    case TTextEncoding::Windows1252:
        return EncodeWindows1252(text);
    case TTextEncoding::UTF8:
    default:
        return text.toUtf8();
    }
}

void OpenFileToRead(QFile &file, QIODevice::OpenMode extra)
{
    // A FIFO would wait for a writer for ever: only regular files (and resources) are read.
    const QFileInfo info(file.fileName());
    if (!file.fileName().startsWith(QLatin1Char(':')) && info.exists() && !info.isFile())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". It is not a regular file").arg(file.fileName()));
    if (!file.open(QIODevice::ReadOnly | extra))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

void CheckFileRead(const QFile &file)
{
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

namespace {

[[noreturn]] void RaiseOpenError(const QString &fileName, const QString &reason)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
}

// Opens a regular file only: a FIFO would wait for a writer for ever and a device or a
// folder holds no file's bytes. Opened without waiting, then checked on the open handle.
void OpenRegularFile(QFile &file, const QString &fileName)
{
#ifdef Q_OS_UNIX
    // The program's own resources are no files of the system and are read whole by Qt.
    if (fileName.startsWith(QLatin1Char(':'))) {
        file.setFileName(fileName);
        if (!file.open(QIODevice::ReadOnly))
            RaiseOpenError(fileName, file.errorString());
        return;
    }
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        RaiseOpenError(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        RaiseOpenError(fileName, QStringLiteral("It is not a regular file"));
    }
    // Read whole at once: the device's own buffer would copy every byte a second time.
    if (!file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        RaiseOpenError(fileName, file.errorString());
    }
#else
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        RaiseOpenError(fileName, file.errorString());
#endif
}

} // namespace

QByteArray ReadFileBytes(const QString &fileName)
{
    QFile file;
    OpenRegularFile(file, fileName);
    QByteArray bytes = file.readAll();
    CheckFileRead(file);
    return bytes;
}

TDecodedText LoadTextFile(const QString &fileName)
{
    return DecodeText(ReadFileBytes(fileName));
}

void WriteFileBytes(const QString &fileName, const QByteArray &bytes)
{
    TSafeFileWriter writer(fileName);
    writer.Write(bytes);
    writer.Commit();
}

void SaveTextFile(const QString &fileName, const QString &text, TTextEncoding encoding)
{
    WriteFileBytes(fileName, EncodeText(text, encoding));
}

TSafeFileWriter::TSafeFileWriter(const QString &fileName)
    : m_fileName(fileName), m_file(std::make_unique<QSaveFile>(fileName))
{
    if (QFileInfo(fileName).isDir())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". It is a folder").arg(fileName));
    if (!m_file->open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, m_file->errorString()));
}

TSafeFileWriter::~TSafeFileWriter()
{
    if (m_file)
        m_file->cancelWriting();
}

void TSafeFileWriter::Write(const QByteArray &bytes)
{
    if (!m_file)
        throw EInOutError(QStringLiteral("File \"%1\" is already closed").arg(m_fileName));
    if (m_file->write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, m_file->errorString()));
}

void TSafeFileWriter::Commit()
{
    if (!m_file)
        throw EInOutError(QStringLiteral("File \"%1\" is already closed").arg(m_fileName));
    const bool committed = m_file->commit();
    const QString error = m_file->errorString();
    m_file.reset();
    if (!committed)
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, error));
}
