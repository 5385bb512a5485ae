/*
 * Computes MD5 digests of bytes written to a stream and, built on that, the hexadecimal digest of
 * a whole file. Written bytes are gathered in a 64-byte block, or taken directly from the caller
 * when a whole block is at hand, and each full block is mixed into the four state words A to D.
 * Digest pads the last block, reads the state and resets the stream, so one object can serve
 * several messages in turn.
 */
#include "ZBUMd5.h"

#include "FilePaths.h"
#include "Format.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 InitialA = 0x67452301;
constexpr quint32 InitialB = 0xEFCDAB89;
constexpr quint32 InitialC = 0x98BADCFE;
constexpr quint32 InitialD = 0x10325476;

constexpr int BlockSize = 64;
// A multiple of BlockSize, so pieces of this size leave no partial block behind and take the
// direct path in Write.
constexpr qint64 FilePieceSize = 1048576;

// The sine-derived constants of the 64 steps.
constexpr quint32 StepConstants[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// One row for each round; the four amounts of a row repeat through its 16 steps.
constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr quint32 RotateLeft(quint32 value, int bits)
{
    // Valid for 1 to 31 bits only: 0 would shift right by the full width of 32, which is
    // undefined.
    return (value << bits) | (value >> (32 - bits));
}

// One step changes only a. The round picks the mixing function at compile time, and the sums wrap
// modulo 2^32, as the algorithm requires.
template <int Round>
inline void Step(quint32 &a, quint32 b, quint32 c, quint32 d, quint32 word, int step)
{
    quint32 f;
    if constexpr (Round == 0)
        f = (b & c) | (~b & d);
    else if constexpr (Round == 1)
        f = (b & d) | (c & ~d);
    else if constexpr (Round == 2)
        f = b ^ c ^ d;
    else
        f = c ^ (b | ~d);
    a = b + RotateLeft(a + f + word + StepConstants[step], Shifts[Round][step % 4]);
}

// The word each step of a round reads.
constexpr int WordOf(int round, int i)
{
    // Each round reads all 16 words once, because 5, 3 and 7 have no common factor with 16. Round
    // 1 begins with words 1, 6, 11, 0.
    switch (round) {
    case 0: return i;
    case 1: return (5 * i + 1) % 16;
    case 2: return (3 * i + 5) % 16;
    default: return (7 * i) % 16;
    }
}

// The values are not moved between the variables after each step; the arguments rotate instead,
// and after four steps the roles are back where they began. That is why the loop advances by four.
template <int Round>
inline void RunRound(quint32 &a, quint32 &b, quint32 &c, quint32 &d, const quint32 words[16])
{
    for (int i = 0; i < 16; i += 4) {
        const int base = Round * 16 + i;
        Step<Round>(a, b, c, d, words[WordOf(Round, i)], base);
        Step<Round>(d, a, b, c, words[WordOf(Round, i + 1)], base + 1);
        Step<Round>(c, d, a, b, words[WordOf(Round, i + 2)], base + 2);
        Step<Round>(b, c, d, a, words[WordOf(Round, i + 3)], base + 3);
    }
}

void LoadWords(const uchar *bytes, quint32 words[16])
{
    // Reads little-endian on any processor, which gives the same words as AddByte packs into
    // Buffer.
    for (int i = 0; i < 16; ++i)
        words[i] = qFromLittleEndian<quint32>(bytes + 4 * i);
}

} // namespace

TZBMd5Stream::TZBMd5Stream()
{
    Reset();
}

qint64 TZBMd5Stream::Read(void *, qint64)
{
    return 0;
}

// With 10 bytes waiting, a write of 200 first adds 54 to fill the block, then takes two whole
// blocks directly and leaves 18 in Buffer.
qint64 TZBMd5Stream::Write(const void *buffer, qint64 count)
{
    const auto *bytes = static_cast<const uchar *>(buffer);
    qint64 done = 0;
    while (done < count) {
        // Whole blocks straight from the caller's bytes: the same state and counters as
        // adding them one by one, without the copy into the block.
        if (BufCount == 0 && count - done >= BlockSize) {
            quint32 words[16];
            LoadWords(bytes + done, words);
            TransformWords(words);
            done += BlockSize;
            continue;
        }
        AddByte(bytes[done]);
        ++done;
    }
    return count;
}

// Moves nothing and ignores its arguments: the answer is the number of bytes taken in since the
// last reset.
qint64 TZBMd5Stream::Seek(qint64, TSeekOrigin)
{
    return qint64(BlockCount * BlockSize + BufCount);
}

void TZBMd5Stream::AddByte(quint8 value)
{
    // The first byte goes into the lowest bits: with BufCount 6, the byte lands in word 1, shifted
    // by 16. The OR relies on the word having been zero there.
    Buffer[BufCount / 4] |= quint32(value) << (8 * (BufCount % 4));
    ++BufCount;
    if (BufCount == BlockSize)
        Transform();
}

TMd5Digest TZBMd5Stream::Digest()
{
    // Must be taken before the padding, which goes through AddByte and changes both counters.
    const quint64 bitLength = 512 * BlockCount + 8 * quint64(BufCount);
    AddByte(0x80);
    // The length needs the last 8 bytes of a block. Past 56 there is no room, so eight zeros push
    // the count over the block's end; from 57, seven complete the block and one starts the next.
    if (BufCount > 56) {
        for (int i = 0; i < 8; ++i)
            AddByte(0);
    }
    while (BufCount < 56)
        AddByte(0);
    // Lowest byte first. The eighth byte fills the block and triggers Transform, so the state read
    // below is final.
    for (int i = 0; i < 8; ++i)
        AddByte(quint8(bitLength >> (8 * i)));

    TMd5Digest digest;
    const quint32 state[4] = {A, B, C, D};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(state[i], digest.data() + 4 * i);
    // A second call without new data therefore gives the digest of an empty message.
    Reset();
    return digest;
}

// One character per digest byte, with codes 0 to 255: raw bytes in a text, not hexadecimal digits.
QString TZBMd5Stream::DigestString()
{
    const TMd5Digest digest = Digest();
    QString text(int(digest.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < digest.size(); ++i)
        text[int(i)] = QChar(digest[i]);
    return text;
}

void TZBMd5Stream::Reset()
{
    BlockCount = 0;
    BufCount = 0;
    std::memset(Buffer, 0, sizeof(Buffer));
    A = InitialA;
    B = InitialB;
    C = InitialC;
    D = InitialD;
}

void TZBMd5Stream::Transform()
{
    TransformWords(Buffer);
    BufCount = 0;
    // AddByte only ORs bits in, so leftovers of this block would spoil the next one.
    std::memset(Buffer, 0, sizeof(Buffer));
}

void TZBMd5Stream::TransformWords(const quint32 words[16])
{
    // Counted here so that blocks from Buffer and blocks taken directly by Write both enter the
    // message length.
    ++BlockCount;
    quint32 a = A, b = B, c = C, d = D;
    RunRound<0>(a, b, c, d, words);
    RunRound<1>(a, b, c, d, words);
    RunRound<2>(a, b, c, d, words);
    RunRound<3>(a, b, c, d, words);
    // Added to the old state rather than replacing it, so each block's result depends on all
    // blocks before it.
    A += a;
    B += b;
    C += c;
    D += d;
}

QString Md5DigestToHex(const TMd5Digest &digest)
{
    const QByteArray bytes(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size()));
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

QString FileMD5Hex(const QString &fileName)
{
    // A missing file gives an empty text, while an existing empty file gives the digest of no
    // bytes.
    if (fileName.isEmpty() || !FileExists(fileName))
        return QString();
    try {
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        TZBMd5Stream md5;
        std::vector<char> piece(FilePieceSize);
        // Read to the known size, so that a read that fails part-way raises instead of
        // passing for the end of the file.
        for (qint64 remaining = file.Size(); remaining > 0;) {
            const qint64 count = std::min(remaining, FilePieceSize);
            file.ReadBuffer(piece.data(), count);
            md5.WriteBuffer(piece.data(), count);
            remaining -= count;
        }
        return Md5DigestToHex(md5.Digest());
    } catch (const Exception &error) {
        // Adds the file name to the message; the caller gets a plain Exception, whatever type was
        // raised.
        throw Exception(Format(QStringLiteral("%s (%s)"), {error.Message(), fileName}));
    }
}
