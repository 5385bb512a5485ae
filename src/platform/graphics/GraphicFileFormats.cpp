/*
 * Reads the first bytes of a stream and compares them with a table of signatures, then tries the
 * graphic header if no signature fits. The resulting format value serves as an index into the
 * extension table and selects the graphic class. The position left in the stream matters, since a
 * loader reads on from there.
 */
#include "GraphicFileFormats.h"

#include "Streams.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {

// The furthest rules start at offset 6 and take 4 bytes, which makes 10.
constexpr int SignatureSize = 10;
using TSignature = std::array<unsigned char, SignatureSize>;

// A signature: bytes expected from an offset.
struct TSignatureRule
{
    int Offset;
    const char *Bytes;
    // Given explicitly because several signatures hold zero bytes, where strlen would stop early.
    int Length;
    TGraphicFileFormat Format;
};

// In the order they are tried: the first that matches decides.
constexpr std::array<TSignatureRule, 12> SignatureRules{{
    {0, "BM", 2, gffBmp},
    {0, "II*\x00", 4, gffTiff},
    {0, "MM\x00*", 4, gffTiff},
    {6, "JFIF", 4, gffJpeg},
    {6, "Exif", 4, gffJpeg},
    {0, "\x89PNG\r\n\x1A\n", 8, gffPng},
    {0, "\xB1\x68\xDE\x3A", 4, gffDcx},
    {0, "\x0A", 1, gffPcx},
    {0, "\xD7\xCD\xC6\x9A", 4, gffEmf},
    {0, "\x01\x00\x00\x00", 4, gffEmf},
    {0, "GIF", 3, gffGif},
    {0, "\x00\x00\x01\x00", 4, gffIco},
}};

// There is no bounds check: Offset plus Length of a rule must not exceed SignatureSize.
bool Matches(const TSignature &head, const TSignatureRule &rule)
{
    return std::memcmp(head.data() + rule.Offset, rule.Bytes, std::size_t(rule.Length)) == 0;
}

// Count 1 and type 0100h, then the size of the data that follows the 8 bytes.
bool HasGraphicHeader(const TSignature &head, qint64 streamSize)
{
    static const char marker[] = "\x01\x00\x00\x01";
    if (std::memcmp(head.data(), marker, 4) != 0)
        return false;
    const quint32 dataSize = qFromLittleEndian<quint32>(head.data() + 4);
    // Widened to 64 bits so that adding 8 cannot wrap. A data size of 1078 fits a stream of 1086
    // bytes.
    return qint64(dataSize) + 8 == streamSize;
}

// Indexed by TGraphicFileFormat, so the order must follow the enum, with the empty text for
// gffUnknown first.
constexpr std::array<const char *, 10> Extensions{"", "bmp", "tif", "jpg", "png", "dcx", "pcx", "emf", "gif", "ico"};

} // namespace

TGraphicFileFormat DetectGraphicFileFormat(TStream *stream)
{
    if (!stream)
        return gffUnknown;
    const qint64 size = stream->Size();
    stream->SetPosition(0);
    TSignature head{};
    const qint64 read = stream->Read(head.data(), SignatureSize);
    stream->SetPosition(0);
    if (read < SignatureSize)
        return gffUnknown;
    for (const TSignatureRule &rule : SignatureRules) {
        if (Matches(head, rule))
            return rule.Format;
    }
    if (HasGraphicHeader(head, size)) {
        // Skips the header, so that a load from the current position begins at the bitmap data.
        stream->SetPosition(8);
        return gffBmp;
    }
    return gffUnknown;
}

QString GraphicFileFormatExtension(TGraphicFileFormat format)
{
    const auto index = std::size_t(format);
    return index < Extensions.size() ? QString::fromLatin1(Extensions[index]) : QString();
}

TGraphicClass GraphicFileFormatClass(TGraphicFileFormat format)
{
    switch (format) {
    case gffBmp:
        return TBitmap::Class();
    case gffIco:
        return TIcon::Class();
    default:
        return nullptr;
    }
}
