/*
 * Checks the MD5 stream and the file digest built for whole files. Known digests and Qt's
 * QCryptographicHash serve as two separate references, and the input is fed whole, split and byte
 * by byte, since the result must not depend on how the writes are cut. Taking a digest also resets
 * the stream, so each digest covers the bytes written since the one before.
 */
#include "MultiLanguageFixture.h"

#include "ZBUMd5.h"

#include <QCryptographicHash>

namespace {

using Md5Test = TMultiLanguageTest;

// Takes the digest and so resets the stream: a second call without new writes gives the digest of
// empty input.
QString HexOf(TZBMd5Stream &stream)
{
    return Md5DigestToHex(stream.Digest());
}

// Qt writes the hex digits in lower case, so they are raised to match Md5DigestToHex.
QString Reference(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
}

// Gives 11, 48, 85 and so on. As 37 is odd, the values repeat only after 256 bytes, so
// neighbouring 64-byte blocks differ and a block hashed twice or out of order would show.
QByteArray Pattern(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 37 + 11) & 0xFF);
    return bytes;
}

} // namespace

TEST_F(Md5Test, RfcSuiteInOneWriteAndByteByByte)
{
    const struct
    {
        const char *Input;
        const char *Digest;
    } suite[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto &entry : suite) {
        SCOPED_TRACE(entry.Input);
        const QByteArray input(entry.Input);
        TZBMd5Stream whole;
        whole.WriteBuffer(input.constData(), input.size());
        EXPECT_EQ(HexOf(whole), QLatin1String(entry.Digest));

        TZBMd5Stream bytewise;
        for (const char byte : input)
            bytewise.Write(&byte, 1);
        EXPECT_EQ(HexOf(bytewise), QLatin1String(entry.Digest));
    }
}

TEST_F(Md5Test, EveryLengthUpTo200MatchesTheReference)
{
    const QByteArray data = Pattern(200);
    // The range crosses the padding limits of MD5, which adds one marker byte and an 8-byte
    // length: 55 bytes still fit one 64-byte block, 56 need a second.
    for (int length = 0; length <= 200; ++length) {
        TZBMd5Stream stream;
        // Split the write so that whole blocks and single bytes meet at every offset.
        const int first = length / 3;
        // A length of 100 is written as 33 and 67 bytes, so the second write has to complete a
        // partly filled block first.
        stream.Write(data.constData(), first);
        stream.Write(data.constData() + first, length - first);
        EXPECT_EQ(HexOf(stream), Reference(data.left(length))) << length;
    }
}

TEST_F(Md5Test, DigestResetsTheStream)
{
    TZBMd5Stream stream;
    stream.WriteBuffer("abc", 3);
    const TMd5Digest first = stream.Digest();
    EXPECT_EQ(Md5DigestToHex(first), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(HexOf(stream), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));

    stream.WriteBuffer("abc", 3);
    const QString text = stream.DigestString();
    ASSERT_EQ(text.size(), 16);
    // DigestString holds one character per digest byte, with the byte's value as its code; it is
    // not hex text.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(text.at(i).unicode(), first[std::size_t(i)]) << i;
}

TEST_F(Md5Test, SeekAnswersTheBytesWrittenAndReadGivesNothing)
{
    TZBMd5Stream stream;
    const QByteArray data = Pattern(130);
    stream.WriteBuffer(data.constData(), 100);
    stream.WriteBuffer(data.constData() + 100, 30);
    // The requested position is ignored: seeking to the beginning still answers 130 and moves
    // nothing.
    EXPECT_EQ(stream.Seek(0, soBeginning), 130);
    EXPECT_EQ(stream.Position(), 130);
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    EXPECT_EQ(stream.Write(buffer, 0), 0);
    stream.Digest();
    // The count of bytes goes back to 0 with the digest.
    EXPECT_EQ(stream.Seek(0, soEnd), 0);
}

TEST_F(Md5Test, FileDigests)
{
    EXPECT_EQ(FileMD5Hex(m_folder.Write(QStringLiteral("empty.bin"), QByteArray())),
              QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    // Larger than one read piece, and not a whole number of blocks.
    const QByteArray big = Pattern(1048576 + 1000) + Pattern(77);
    // The size is 1049653 bytes, which leaves 53 after the last whole block.
    EXPECT_EQ(FileMD5Hex(m_folder.Write(QStringLiteral("big.bin"), big)), Reference(big));
    // A missing file, an empty name and a folder give an empty text, which differs from the digest
    // of an empty file above.
    EXPECT_EQ(FileMD5Hex(m_folder.File(QStringLiteral("missing.bin"))), QString());
    EXPECT_EQ(FileMD5Hex(QString()), QString());
    EXPECT_EQ(FileMD5Hex(m_folder.Path()), QString());
}
