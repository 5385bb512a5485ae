/*
 * Checks the binary layout of Windows resource files byte by byte, then reads back what was
 * written. An entry is a header, its data and padding up to a multiple of four, and a reader must
 * take the same steps in the same order as the writer. The last test opens resources embedded in
 * the program by name.
 */
#include "ResourceStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *text)
{
    // Spaces only group the digits for reading and are dropped first.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

TEST(ResourceStream, HeaderSizeCoversTheNameWithItsZeroAndPadding)
{
    // Two sizes take 8 bytes, the type 4, the name with its zero 2 bytes a character padded to
    // four, and the fixed tail 16. "ABCDE" gives 8 + 4 + 12 + 16 = 40; "ABCDEF" needs 14, padded
    // to 16, and gives 44.
    EXPECT_EQ(ResourceHeaderSize(QStringLiteral("ABCDE")), 40u);
    EXPECT_EQ(ResourceHeaderSize(QStringLiteral("ABCDEF")), 44u);
    EXPECT_EQ(ResourceHeaderSize(QStringLiteral("VorantObjects.Model")), 68u);
}

TEST(ResourceStream, FileHeaderAndEntryHeaderHaveTheResourceFileLayout)
{
    TMemoryStream stream;
    WriteResourceFileHeader(stream);
    // The file header is an empty entry: data size 0 and header size 0x20, which is its own 32
    // bytes.
    EXPECT_EQ(stream.Bytes(), Hex("00000000 20000000 FFFF0000 FFFF0000") + QByteArray(16, '\0'));
    TMemoryStream entry;
    WriteResourceHeader(entry, QStringLiteral("abcde"), 5);
    // The name is written in capitals as UTF-16. The header size 0x28 is the 40 bytes worked out
    // for a five-letter name.
    EXPECT_EQ(entry.Bytes().toHex(' '),
              Hex("05000000 28000000 FFFF0A00 4100420043004400450000 00 00000000 3000 0604 00000000 00000000")
                  .toHex(' '));
}

TEST(ResourceStream, EntryReadsBackAndEndsOnAFourByteBoundary)
{
    TMemoryStream stream;
    WriteResourceFileHeader(stream);
    WriteResourceHeader(stream, QStringLiteral("VorantObjects.Model"), 5);
    stream.WriteBytes("12345");
    // 32 + 68 + 5 bytes make 105, so three bytes of padding bring the stream to 108. Aligning
    // while reading skips the same three.
    AlignStream(stream);
    EXPECT_EQ(stream.Size() % 4, 0);

    stream.SetPosition(0);
    ReadResourceFileHeader(stream);
    EXPECT_EQ(ReadResourceHeader(stream), 5u);
    EXPECT_EQ(stream.ReadBytes(5), QByteArray("12345"));
    AlignStream(stream);
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(ResourceStream, HeaderThatDoesNotFitTheStreamRaisesReadError)
{
    // Claims a header of 255 bytes where only 12 exist. The next stream is too short even for the
    // two sizes.
    TMemoryStream shortHeader(Hex("05000000 FF000000 FFFF0A00"));
    EXPECT_THROW(ReadResourceHeader(shortHeader), EReadError);
    TMemoryStream tiny(Hex("0500"));
    EXPECT_THROW(ReadResourceHeader(tiny), EReadError);
    TMemoryStream empty;
    EXPECT_THROW(ReadResourceFileHeader(empty), EReadError);
}

TEST(ResourceStream, OpensEmbeddedResourcesIgnoringAsciiCase)
{
    TResourceStream stream(QStringLiteral("sample.RESOURCE"));
    EXPECT_EQ(stream.ReadAll(), QByteArray("hello"));
    // The answer keeps the spelling under which the resource is stored, not the one asked for.
    EXPECT_EQ(TResourceStream::FindResource(QStringLiteral("SAMPLE.resource")), QStringLiteral(":/Sample.Resource"));
    EXPECT_THROW(stream.WriteBytes("x"), EStreamError);
    try {
        TResourceStream missing(QStringLiteral("Nope"));
        FAIL() << "no error";
    } catch (const EResNotFound &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Resource Nope not found"));
    }
}
