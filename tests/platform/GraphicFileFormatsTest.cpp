/*
 * Checks how a graphic's format is recognised from its first bytes, and which extension belongs to
 * it. Detection needs at least 10 bytes and ignores where the stream stood before. It leaves the
 * stream at the start of the picture: at 0, or at 8 when an 8-byte header with the data size comes
 * first. Whatever it does not recognise gives gffUnknown and no error.
 */
#include "GraphicFileFormats.h"
#include "Streams.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The bytes padded with zeros to the 10 that detection reads.
QByteArray Head(const QByteArray &bytes)
{
    return bytes.leftJustified(10, '\0');
}

QByteArray GraphicHeader(quint32 dataSize)
{
    // The length is given because the mark holds zero bytes and would otherwise end at the first.
    // The data size follows as a little-endian number in bytes 4 to 7.
    QByteArray header("\x01\x00\x00\x01", 4);
    header.resize(8);
    qToLittleEndian<quint32>(dataSize, header.data() + 4);
    return header;
}

} // namespace

TEST(GraphicFileFormats, EachSignatureGivesItsFormat)
{
    struct TCase
    {
        QByteArray Bytes;
        TGraphicFileFormat Format;
    };
    // The Exif literal is split because E is a hex digit and would be read as part of the \x10
    // escape.
    const TCase cases[] = {
        {Head("BM"), gffBmp},
        {Head(QByteArray("II*\0", 4)), gffTiff},
        {Head(QByteArray("MM\0*", 4)), gffTiff},
        {Head(QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)), gffJpeg},
        {Head(QByteArray("\xFF\xD8\xFF\xE1\0\x10" "Exif", 10)), gffJpeg},
        {Head("\x89PNG\r\n\x1A\n"), gffPng},
        {Head("\xB1\x68\xDE\x3A"), gffDcx},
        {Head("\x0A\x05\x01\x08"), gffPcx},
        {Head("\xD7\xCD\xC6\x9A"), gffEmf},
        {Head(QByteArray("\x01\0\0\0", 4)), gffEmf},
        {Head("GIF89a"), gffGif},
        {Head(QByteArray("\0\0\x01\0", 4)), gffIco},
        {Head("MZ"), gffUnknown},
        {Head(QByteArray()), gffUnknown},
    };
    for (const TCase &test : cases) {
        TMemoryStream stream(test.Bytes);
        // Starts away from 0 to show that detection goes back to the beginning.
        stream.SetPosition(3);
        EXPECT_EQ(DetectGraphicFileFormat(&stream), test.Format) << test.Bytes.toHex().constData();
        EXPECT_EQ(stream.Position(), 0);
    }
}

TEST(GraphicFileFormats, NineBytesAreTooFewWhateverTheyAre)
{
    TMemoryStream bitmap(QByteArray("BM\0\0\0\0\0\0\0", 9));
    EXPECT_EQ(DetectGraphicFileFormat(&bitmap), gffUnknown);
    TMemoryStream empty;
    EXPECT_EQ(DetectGraphicFileFormat(&empty), gffUnknown);
    EXPECT_EQ(DetectGraphicFileFormat(nullptr), gffUnknown);
}

TEST(GraphicFileFormats, BitmapBehindAGraphicHeaderIsFoundAtOffsetEight)
{
    // Ten bytes and six more make 16, the size that the header has to state.
    const QByteArray bitmap = Head("BMxxxxxxxx") + QByteArray(6, 'p');
    TMemoryStream stream(GraphicHeader(quint32(bitmap.size())) + bitmap);
    EXPECT_EQ(DetectGraphicFileFormat(&stream), gffBmp);
    EXPECT_EQ(stream.Position(), 8);

    // A size that does not make up the rest of the stream is no graphic header.
    TMemoryStream wrongSize(GraphicHeader(quint32(bitmap.size() + 1)) + bitmap);
    EXPECT_EQ(DetectGraphicFileFormat(&wrongSize), gffUnknown);
    EXPECT_EQ(wrongSize.Position(), 0);
    // Adding the 8 header bytes to this size wraps to 0 in 32 bits, and read as signed it is -8;
    // neither may pass for the 16 bytes that follow.
    TMemoryStream hugeSize(GraphicHeader(0xFFFFFFF8u) + bitmap);
    EXPECT_EQ(DetectGraphicFileFormat(&hugeSize), gffUnknown);
}

TEST(GraphicFileFormats, ExtensionsOfTheFormats)
{
    EXPECT_EQ(GraphicFileFormatExtension(gffUnknown), QString());
    EXPECT_EQ(GraphicFileFormatExtension(gffBmp), QStringLiteral("bmp"));
    EXPECT_EQ(GraphicFileFormatExtension(gffTiff), QStringLiteral("tif"));
    EXPECT_EQ(GraphicFileFormatExtension(gffJpeg), QStringLiteral("jpg"));
    EXPECT_EQ(GraphicFileFormatExtension(gffIco), QStringLiteral("ico"));
}
