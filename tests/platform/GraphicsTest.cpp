/*
 * Checks that pictures load from memory streams, save to them and are copied correctly. A graphic
 * class accepts only its own format: other data throws EInvalidGraphic and leaves the loaded
 * picture alone. TPicture holds one graphic of changing class and works on a copy of what it is
 * given.
 */
#include "Graphics.h"
#include "Streams.h"

#include "TestSupport.h"


#include <gtest/gtest.h>

TEST(Graphics, LoadsOnlyTheFormatOfTheClass)
{
    TBitmap bitmap;
    TMemoryStream bmp(EncodedImage("BMP"));
    bitmap.LoadFromStream(bmp);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);

    TMemoryStream png(EncodedImage("PNG"));
    EXPECT_THROW(bitmap.LoadFromStream(png), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 3) << "a failed load keeps the old picture";

    TIcon icon;
    TMemoryStream ico(EncodedImage("ICO", 16, 16));
    icon.LoadFromStream(ico);
    EXPECT_EQ(icon.Width(), 16);
    TMemoryStream bmpAsIcon(EncodedImage("BMP"));
    EXPECT_THROW(icon.LoadFromStream(bmpAsIcon), EInvalidGraphic);
}

TEST(Graphics, SavesAndReloadsThroughStreams)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 5);
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    EXPECT_TRUE(stream.Bytes().startsWith("BM"));
    // Saving has moved the position to the end, so the stream is rewound before it is read back.
    stream.SetPosition(0);
    TBitmap copy;
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_EQ(copy.Height(), 5);
}

TEST(Graphics, PictureCopiesWhatItIsGiven)
{
    TIcon icon;
    TMemoryStream ico(EncodedImage("ICO", 16, 16));
    icon.LoadFromStream(ico);
    TPicture picture;
    picture.Assign(&icon);
    ASSERT_NE(picture.Graphic(), nullptr);
    // The picture must own a separate object, so that the icon can change or go away without it.
    EXPECT_NE(picture.Graphic(), &icon);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TIcon");
    EXPECT_EQ(picture.Width(), 16);
    // Asking an icon-holding picture for its Bitmap() swaps the icon for a bitmap, which is then
    // resized.
    picture.Bitmap().Stretch(8, 4);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_EQ(picture.Height(), 4);
    picture.Assign(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
}
