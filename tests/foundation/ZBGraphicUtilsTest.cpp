/*
 * Checks the graphic helpers: recognising a picture by its first bytes, loading it through the
 * class for its format, building file dialog filters, converting colours and resizing bitmaps.
 * Images of known size are encoded in memory, and the size or class of the picture's graphic then
 * shows what a load did. Error and filter texts are Italian until a case switches the language.
 */
#include "MultiLanguageFixture.h"

#include "ZBGraphicUtils.h"

#include "Streams.h"
#include "StringList.h"

#include <QImage>
#include <QtEndian>

namespace {

// A picture holding a 2 x 2 bitmap, to see whether a load changed it.
void HoldSmallBitmap(TPicture &picture)
{
    // Two pixels wide, unlike the images loaded later, so the width alone shows whether the
    // picture was replaced.
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    picture.Assign(&bitmap);
}

using GraphicUtilsTest = TMultiLanguageTest;

} // namespace

TEST_F(GraphicUtilsTest, LoadsBitmapsAndIconsThroughTheirClasses)
{
    TPicture picture;
    TMemoryStream bitmap(EncodedImage("BMP", 5, 3));
    EXPECT_EQ(LoadPictureFromStream(&bitmap, picture, true), gffBmp);
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_EQ(picture.Graphic()->ClassType(), TBitmap::Class());

    // Goes into the same picture, whose graphic has to change from bitmap to icon.
    TMemoryStream icon(EncodedImage("ICO", 16, 16));
    EXPECT_EQ(LoadPictureFromStream(&icon, picture, true), gffIco);
    EXPECT_EQ(picture.Graphic()->ClassType(), TIcon::Class());
}

// The format found is returned even if no class can load it, so the return value alone does not
// say that the picture changed. Asking for errors makes no difference here.
TEST_F(GraphicUtilsTest, RecognisedFormatWithoutClassLeavesThePicture)
{
    TPicture picture;
    HoldSmallBitmap(picture);
    TMemoryStream png(EncodedImage("PNG", 5, 3));
    EXPECT_EQ(LoadPictureFromStream(&png, picture, true), gffPng);
    EXPECT_EQ(picture.Width(), 2);
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    TMemoryStream emf(QByteArray("\x01\0\0\0\x6C\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(LoadPictureFromStream(&emf, picture, true), gffEmf);
    EXPECT_EQ(picture.Width(), 2);
}

TEST_F(GraphicUtilsTest, BitmapBehindAGraphicHeaderLoadsFromOffsetEight)
{
    const QByteArray bitmap = EncodedImage("BMP", 4, 6);
    QByteArray header("\x01\0\0\x01", 4);
    // Makes room for the bitmap's size, written next as a little-endian number at offset four; the
    // bitmap itself follows at eight.
    header.resize(8);
    qToLittleEndian<quint32>(quint32(bitmap.size()), header.data() + 4);
    TMemoryStream stream(header + bitmap);
    TPicture picture;
    EXPECT_EQ(LoadPictureFromStream(&stream, picture, true), gffBmp);
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 6);
}

TEST_F(GraphicUtilsTest, UnknownContentRaisesOnlyWhenAsked)
{
    TPicture picture;
    HoldSmallBitmap(picture);
    TMemoryStream text(QByteArray("plain text, no picture"));
    EXPECT_EQ(LoadPictureFromStream(&text, picture, false), gffUnknown);
    // A null stream counts as unknown content.
    EXPECT_EQ(LoadPictureFromStream(nullptr, picture, false), gffUnknown);
    // Run once per language on the same stream; an empty result would mean that nothing was
    // raised.
    const auto refusal = [&] {
        try {
            LoadPictureFromStream(&text, picture, true);
        } catch (const EComponentError &error) {
            return error.Message();
        }
        return QString();
    };
    EXPECT_EQ(refusal(), QStringLiteral("Formato file non supportato"));
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(refusal(), QStringLiteral("Unsupported file format"));

    // A bitmap signature over broken data: the graphic's own error, the picture unchanged.
    TMemoryStream broken(QByteArray("BM this is no bitmap at all"));
    EXPECT_THROW(LoadPictureFromStream(&broken, picture, true), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 2);
}

// The filters list only bmp and ico, although jpg has an extension too.
TEST_F(GraphicUtilsTest, FiltersOfTheFormatsThatLoad)
{
    EXPECT_EQ(GraphicFileExt(gffJpeg), QStringLiteral(".jpg"));
    EXPECT_EQ(GraphicFileMask(gffIco), QStringLiteral("*.ico"));
    EXPECT_EQ(GraphicFileFilter(gffBmp), QStringLiteral("File di tipo bmp|*.bmp"));
    EXPECT_EQ(GraphicFilesFilter(false), QStringLiteral("File di tipo bmp|*.bmp|File di tipo ico|*.ico"));
    EXPECT_EQ(GraphicFilesFilter(true), QStringLiteral("Tutte le immagini (*.bmp;*.ico)|*.bmp;*.ico|"
                                                       "File di tipo bmp|*.bmp|File di tipo ico|*.ico"));
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(GraphicFilesFilter(true),
              QStringLiteral("All images files (*.bmp;*.ico)|*.bmp;*.ico|bmp file types|*.bmp|ico file types|*.ico"));
}

// Red sits in the low byte: 0x0080FF has red FF, green 80 and blue 00, written "FF8000". A wrong
// length gives 0, a wrong character raises.
TEST(GraphicUtils, ColoursAsHexadecimalDigitsRedFirst)
{
    EXPECT_EQ(ColorToHexString(0x0080FF), QStringLiteral("FF8000"));
    EXPECT_EQ(ColorToHexString(0), QStringLiteral("000000"));
    EXPECT_EQ(HexStringToColor(QStringLiteral("FF8000")), 0x0080FF);
    EXPECT_EQ(HexStringToColor(QStringLiteral(" ff8000 ")), 0x0080FF);
    EXPECT_EQ(HexStringToColor(QStringLiteral("FF80")), 0);
    EXPECT_EQ(HexStringToColor(QString()), 0);
    EXPECT_THROW(HexStringToColor(QStringLiteral("FFG000")), EConvertError);
    // Read in pairs, this holds "-1", which a number conversion could accept; a sign is no digit.
    EXPECT_THROW(HexStringToColor(QStringLiteral("FF-100")), EConvertError);
}

TEST(GraphicUtils, ResizeStretchesTheBitmap)
{
    TBitmap bitmap;
    TMemoryStream stream(EncodedImage("BMP", 3, 2));
    bitmap.LoadFromStream(stream);
    ResizeBitmap(bitmap, 9, 4);
    EXPECT_EQ(bitmap.Width(), 9);
    EXPECT_EQ(bitmap.Height(), 4);
    // The last pixel of 9 x 4: the stretch has to reach the far corner.
    EXPECT_EQ(bitmap.Image().pixelColor(8, 3), QColor(255, 128, 0));
    EXPECT_EQ(GetCustomColors().Count(), 0);
}
