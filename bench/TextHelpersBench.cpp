// Timings of the foundation's file digest and script splitting: "md5-256mb" digests a
// 256 MB file with FileMD5Hex beside QCryptographicHash reading the same file in the same
// pieces; "split-100k" splits a script of 100,000 statements beside a plain split of the
// same text at its line ends.

#include "BenchTiming.h"
#include "StringList.h"
#include "ZBDbLib.h"
#include "ZBUMd5.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// PieceSize divides FileSize exactly, 268,435,456 / 1,048,576 = 256, so the write loop ends on the
// full size. With another piece size the last write would run past FileSize.
constexpr qint64 FileSize = 256LL * 1024 * 1024;
constexpr qint64 PieceSize = 1048576;
constexpr int StatementCount = 100000;

bool WriteBigFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray piece(PieceSize, Qt::Uninitialized);
    // The array starts uninitialized, so each byte is set before the piece is written. The low
    // byte of i * 131 + 7 gives 7, 138, 13 and so on. As 131 is odd, all 256 values occur before
    // the pattern repeats.
    for (qint64 i = 0; i < PieceSize; ++i)
        piece[i] = char((i * 131 + 7) & 0xFF);
    for (qint64 written = 0; written < FileSize; written += PieceSize)
        file.write(piece);
    return true;
}

QString ReferenceHex(const QString &fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reading one piece at a time keeps a single megabyte in memory, not the whole file.
    while (!file.atEnd())
        hash.addData(file.read(PieceSize));
    // toHex gives lower-case digits and Md5Bench compares the two strings case-sensitively, so the
    // case is settled here.
    return QString::fromLatin1(hash.result().toHex()).toUpper();
}

void Md5Bench(const QString &folder)
{
    const QString fileName = folder + QStringLiteral("/big.bin");
    if (!WriteBigFile(fileName)) {
        // Only this workload is skipped: main goes on to SplitBench and still returns 0.
        std::printf("md5-256mb: cannot write the file\n");
        return;
    }
    QString ours;
    QString reference;
    // Both digests are kept outside the timed lambdas so they can be compared afterwards. A ratio
    // above 1 means FileMD5Hex was the slower.
    const double oursMs = BestOfRounds(3, [&] { ours = FileMD5Hex(fileName); });
    const double referenceMs = BestOfRounds(3, [&] { reference = ReferenceHex(fileName); });
    std::printf("md5-256mb   FileMD5Hex %8.1f ms   QCryptographicHash %8.1f ms   ratio %.2f   %s\n", oursMs,
                referenceMs, oursMs / referenceMs, ours == reference ? "same digest" : "DIGESTS DIFFER");
}

QString Script()
{
    QString script;
    for (int i = 0; i < StatementCount; ++i) {
        // Every tenth statement, 10,000 in all, follows a block comment and a line comment that
        // each hold a semicolon, which a plain cut at ";" would take for a statement end.
        if (i % 10 == 0)
            script += QStringLiteral("/* block %1; of comment */\r\n-- line comment; %1\r\n").arg(i);
        // The doubled quote leaves the literal open, so the semicolon after it is still text. The
        // statement ends only at the last one.
        script += QStringLiteral("INSERT INTO ARTICLES (ID, CODE, NOTE)\r\n  VALUES (%1, 'C%1', 'it''s; fine');\r\n").arg(i);
    }
    return script;
}

void SplitBench()
{
    const QString script = Script();
    TStringList statements;
    const double splitMs = BestOfRounds(3, [&] { SplitSQLScript(script, QStringLiteral(";"), statements); });
    qsizetype lines = 0;
    // With 2 line ends per statement and 2 more per comment pair, the script has 220,000, so the
    // split gives 220,001 parts, the last one empty.
    const double linesMs = BestOfRounds(3, [&] { lines = script.split(QStringLiteral("\r\n")).size(); });
    std::printf("split-100k  SplitSQLScript %8.1f ms (%d statements)   QString::split at line ends %8.1f ms (%lld lines)"
                "   ratio %.2f\n",
                splitMs, statements.Count(), linesMs, qlonglong(lines), splitMs / linesMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Md5Bench(folder.path());
    SplitBench();
    return 0;
}
