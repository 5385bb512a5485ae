#pragma once

// Reading and writing whole files. Text is read as UTF-8 (with or without BOM), UTF-16
// with a BOM, or Windows-1252 when the bytes are not valid UTF-8. Every write goes
// through a temporary file in the target folder and a rename: a failure leaves the old
// file as it was and no half-written file behind.

#include "Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <memory>

enum class TTextEncoding { UTF8, UTF8BOM, UTF16LE, UTF16BE, Windows1252 };

struct TDecodedText
{
    QString Text;
    TTextEncoding Encoding = TTextEncoding::UTF8;
};

bool IsValidUtf8(const QByteArray &bytes);

// Text that is UTF-8 but for some stray bytes: each valid sequence is kept and each byte
// that starts none is taken as its Windows-1252 character. Bytes without one valid
// multi-byte sequence are a single-byte file and decode as Windows-1252 throughout.
struct TMixedUtf8Text
{
    QString Text;
    qsizetype FirstInvalidOffset = -1; // -1: the bytes were valid UTF-8
};
TMixedUtf8Text DecodeMixedUtf8(const QByteArray &bytes);
// The 1-based line of a byte offset.
int LineOfOffset(const QByteArray &bytes, qsizetype offset);
QString DecodeWindows1252(const QByteArray &bytes);
// Characters outside the code page become "?".
QByteArray EncodeWindows1252(const QString &text);
// Every character has a code in Windows-1252, so EncodeWindows1252 loses nothing.
bool FitsWindows1252(const QString &text);
TDecodedText DecodeText(const QByteArray &bytes);
QByteArray EncodeText(const QString &text, TTextEncoding encoding);

// Raise EFOpenError when the file cannot be read or is no regular file (a folder, a FIFO,
// a device).
QByteArray ReadFileBytes(const QString &fileName);
// For a file read a part at a time: OpenFileToRead raises EFOpenError as ReadFileBytes
// does, CheckFileRead EInOutError after a failed read.
void OpenFileToRead(QFile &file, QIODevice::OpenMode extra = {});
void CheckFileRead(const QFile &file);
TDecodedText LoadTextFile(const QString &fileName);

// Raise EFCreateError or EInOutError when the file cannot be written.
void WriteFileBytes(const QString &fileName, const QByteArray &bytes);
void SaveTextFile(const QString &fileName, const QString &text, TTextEncoding encoding);

// Writes a file in parts and puts it in place only on Commit. Destroyed without Commit,
// it discards what was written and leaves the old file untouched.
class TSafeFileWriter
{
public:
    explicit TSafeFileWriter(const QString &fileName);
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter &) = delete;
    TSafeFileWriter &operator=(const TSafeFileWriter &) = delete;

    void Write(const QByteArray &bytes);
    void Commit();
    QString FileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<QSaveFile> m_file;
};
