/*
 * Checks the blob, memo and graphic attributes of a test owner from the fixture: text conversion,
 * buffer access, both stream forms, assignment, defaults and pictures. A typical test writes
 * through one accessor and reads back through another, so the stored bytes and their reading as
 * text or picture are checked against each other. The owner keeps a changed flag, and Unchanged()
 * clears what the setup left in it, so that a later IsChanged() speaks of the step under test
 * alone. Tests that alter the shared model attributes put them back before they end.
 */
#include "PartFixtures.h"

#include "Graphics.h"
#include "Streams.h"
#include "TestSupport.h"

#include <QtEndian>

namespace {

using VorantBlobAttributes = VorantPartsFixture;

// Mixes characters of one, two and three UTF-8 bytes, so a wrong conversion shows in the size as
// well as in the text: 11 UTF-16 units, which make 19 bytes in UTF-8 and 22 in UTF-16.
const QString Greeting = QStringLiteral("Gr\u00FC\u00DFe, \u6F22\u5B57 \u20AC");

// The owner read back from the form it was written in, into a fresh owner.
TVorantRef<TTestOwner> ReadBack(TVorantStreamFormat format, TTestOwner *written, TVorantConnector *connector)
{
    TMemoryStream stream(Written(format, written));
    TVorantRef<TTestOwner> read = VorantCreate<TTestOwner>(connector);
    VorantReadObject(&stream, format, read.Get());
    return read;
}

// The bytes behind the 8-byte graphic header: count 1, type 0100h, data size.
QByteArray WithGraphicHeader(const QByteArray &data)
{
    // The length is given because the literal holds null bytes, at which a plain C string would
    // end. Both words are little-endian: 01 00 is the count and 00 01 the type 0100h.
    QByteArray header("\x01\x00\x00\x01\x00\x00\x00\x00", 8);
    // Fills the last four bytes in little-endian order on any host, so 70 bytes of data give 46 00
    // 00 00.
    qToLittleEndian<quint32>(quint32(data.size()), header.data() + 4);
    return header + data;
}

// A picture holding a 1x1 bitmap, to see that failing loads leave it alone.
void HoldMarker(TPicture &picture)
{
    // The marker is gone when this returns while the callers go on using the picture, so the
    // helper relies on Assign not keeping a pointer to it.
    TBitmap marker;
    marker.SetSize(1, 1);
    picture.Assign(&marker);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Text and the Unicode mode

TEST_F(VorantBlobAttributes, MemoSizeFollowsTheUnicodeMode)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Notes->SetValue(QStringLiteral("abc"));
    EXPECT_EQ(owner->_Notes->Size(), 3);
    EXPECT_EQ(owner->_Notes->Value(), QStringLiteral("abc"));
    Connector.SetUseUnicode(true);
    // The text is written again after the switch, so the size of 6 belongs to text stored in the
    // new mode, with two bytes per character and the low byte first.
    owner->_Notes->SetValue(QStringLiteral("abc"));
    EXPECT_EQ(owner->_Notes->Size(), 6);
    EXPECT_EQ(owner->_Notes->Bytes(), QByteArray("a\0b\0c\0", 6));
    EXPECT_EQ(owner->_Notes->Value(), QStringLiteral("abc"));
}

TEST_F(VorantBlobAttributes, WithoutOwnerTheDefaultConnectorDecidesTheUnicodeMode)
{
    TVorantMemo memo;
    memo.SetValue(QStringLiteral("abc"));
    EXPECT_EQ(memo.Size(), 3);
    Connector.SetUseUnicode(true);
    // The memo has no owner to lead it to a connector, so the Unicode mode can reach it only
    // through the connector marked as default.
    Connector.SetIsDefault(true);
    memo.SetValue(QStringLiteral("abc"));
    EXPECT_EQ(memo.Size(), 6);
    // The default connector is state shared beyond this memo, so the mark is taken back before the
    // test ends.
    Connector.SetIsDefault(false);
}

TEST_F(VorantBlobAttributes, MemoTextOutsideAsciiRoundTripsThroughValueAndBothForms)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    owner->_Notes->SetValue(Greeting);
    EXPECT_EQ(owner->_Notes->Value(), Greeting);
    EXPECT_EQ(owner->_Notes->Size(), Greeting.toUtf8().size());
    // A string value: UTF-8 behind its 4-byte length.
    const QByteArray utf8 = Greeting.toUtf8();
    // Builds the bytes of the whole property: name length 5, the name, the type byte 14h, then the
    // text length. The 19 bytes of Greeting give 13 00 00 00; writing the length as one byte and
    // three zeros holds only for texts below 256 bytes.
    QByteArray expected = QByteArray(1, char(5)) + "Notes" + QByteArray(1, char(0x14));
    expected += QByteArray(1, char(utf8.size())) + QByteArray(3, '\0') + utf8;
    EXPECT_TRUE(Written(sfBinary, owner.Get()).contains(expected));
    for (const TVorantStreamFormat format : {sfBinary, sfXML}) {
        TVorantRef<TTestOwner> read = ReadBack(format, owner.Get(), &Connector);
        EXPECT_EQ(read->_Notes->Value(), Greeting) << int(format);
        // Loading sets the attributes too, but must not leave the fresh owner looking edited.
        EXPECT_FALSE(read->IsChanged());
    }
}

TEST_F(VorantBlobAttributes, BlobInUnicodeModeReadsBackTheTextWritten)
{
    Connector.SetUseUnicode(true);
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Data->SetValue(Greeting);
    // QString counts UTF-16 units, so the 11 units of Greeting take 22 bytes.
    EXPECT_EQ(owner->_Data->Size(), Greeting.size() * 2);
    EXPECT_EQ(owner->_Data->Value(), Greeting);
}

TEST_F(VorantBlobAttributes, BytesThatAreNoUtf8ReadAsTheWindowsCodePage)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    // E0h opens a three-byte UTF-8 sequence but a space follows, and 80h cannot stand alone, so
    // the bytes fail as UTF-8. The euro sign expected for 80h tells Windows-1252 from Latin-1,
    // where that byte is a control character.
    owner->_Data->SetBytes(QByteArray("Citt\xE0 \x80", 7));
    EXPECT_EQ(owner->_Data->Value(), QStringLiteral("Citt\u00E0 \u20AC"));
}

TEST_F(VorantBlobAttributes, RewritingTheCurrentTextMarksTheBlobChanged)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Data->SetValue(QStringLiteral("same"));
    owner->Unchanged();
    // SetValue does not compare with the text held, so even an equal text counts as a change.
    // WriteBuffer behaves differently and leaves the blob unchanged when the bytes are the same.
    owner->_Data->SetValue(QStringLiteral("same"));
    EXPECT_TRUE(owner->_Data->IsChanged());
    EXPECT_TRUE(owner->IsChanged());
}

TEST_F(VorantBlobAttributes, EmptyTextOrBytesClearTheBlob)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Data->SetValue(QStringLiteral("abc"));
    // A null string and, below, a null byte array both empty the blob instead of being ignored.
    owner->_Data->SetValue(QString());
    EXPECT_EQ(owner->_Data->Size(), 0);
    owner->_Data->SetBytes(QByteArray("x"));
    owner->_Data->SetBytes(QByteArray());
    EXPECT_EQ(owner->_Data->Size(), 0);
    owner->_Data->SetAsVariant(QStringLiteral("v"));
    EXPECT_EQ(owner->_Data->AsVariant().toString(), QStringLiteral("v"));
}

// ---------------------------------------------------------------------------------------
// Buffers

TEST_F(VorantBlobAttributes, WriteBufferOfTheBytesHeldWritesNothingAndLeavesTheBlobUnchanged)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantBlob *data = owner->_Data;
    data->SetBytes(QByteArray("abcdef"));
    EXPECT_TRUE(data->IsChanged());
    // The arguments are the data, the offset and the count. Bytes 2 and 3 already hold "cd", so
    // the result is 0 bytes written. The flag set by SetBytes is cleared as well: after this call
    // it tells whether this write changed anything.
    EXPECT_EQ(data->WriteBuffer("cd", 2, 2), 0);
    EXPECT_FALSE(data->IsChanged());
    EXPECT_EQ(data->Bytes(), QByteArray("abcdef"));

    owner->Unchanged();
    // The first two bytes match what is held at offset 4 and the last two extend the blob from 6
    // to 8 bytes. One difference is enough for the full count of 4 to be returned.
    EXPECT_EQ(data->WriteBuffer("efgh", 4, 4), 4);
    EXPECT_TRUE(data->IsChanged());
    EXPECT_TRUE(owner->IsChanged());
    EXPECT_EQ(data->Bytes(), QByteArray("abcdefgh"));
    // Past the end: the gap holds zero bytes.
    EXPECT_EQ(data->WriteBuffer("z", 10, 1), 1);
    // The blob held 8 bytes and the write went to offset 10, so bytes 8 and 9 are filled with
    // zeros and the size becomes 11.
    EXPECT_EQ(data->Bytes(), QByteArray("abcdefgh\0\0z", 11));

    char buffer[8] = {};
    // Eight bytes are asked for from offset 6, but only 11 - 6 = 5 are there; the result is the
    // count really read, not an error.
    EXPECT_EQ(data->ReadBuffer(buffer, 6, 8), 5);
    EXPECT_EQ(QByteArray(buffer, 5), QByteArray("gh\0\0z", 5));
}

TEST_F(VorantBlobAttributes, EmptyBlobIsNullAndOneWithContentNever)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    EXPECT_TRUE(owner->_Data->IsNull());
    EXPECT_TRUE(owner->_Data->IsDefault());
    // A single zero byte is content: null depends on whether the blob holds bytes, not on their
    // values.
    owner->_Data->SetBytes(QByteArray(1, '\0'));
    EXPECT_FALSE(owner->_Data->IsNull());
    // Switching UseNull on makes no difference to a blob with content, and after Clear the blob is
    // null again.
    OwnerModel->Attribute("Data")->SetUseNull(true);
    EXPECT_FALSE(owner->_Data->IsNull());
    owner->_Data->Clear();
    EXPECT_TRUE(owner->_Data->IsNull());
    OwnerModel->Attribute("Data")->SetUseNull(false);
}

TEST_F(VorantBlobAttributes, RefusedBytesRaiseBeforeAnythingIsWritten)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantBlob *letters = owner->_Letters;
    letters->SetValue(QStringLiteral("abc"));
    owner->Unchanged();
    // The placeholder takes the refused text, and 88 is the character code of the X that broke the
    // rule. Both lines, joined by CR LF, must match exactly.
    const QString refused = QStringLiteral("Valore non valido \"%1\" per l'attributo TVorantBlob('Letters')\r\n"
                                           "Carattere non valido 'X' (#88). Caratteri validi sono 'a..z'");
    // The write would have made "aXY", yet the message quotes only the two bytes passed in, and
    // "abc" stays as it was.
    EXPECT_EQ(ErrorMessageOf([&] { letters->WriteBuffer("XY", 1, 2); }), refused.arg(QStringLiteral("XY")));
    EXPECT_EQ(letters->Value(), QStringLiteral("abc"));
    // A refused text leaves the old content, though the write empties the blob first.
    EXPECT_EQ(ErrorMessageOf([&] { letters->SetValue(QStringLiteral("XYZ")); }), refused.arg(QStringLiteral("XYZ")));
    EXPECT_EQ(ErrorMessageOf([&] { letters->SetBytes(QByteArray("XYZ")); }), refused.arg(QStringLiteral("XYZ")));
    EXPECT_EQ(letters->Value(), QStringLiteral("abc"));
    // None of the three refused writes may set the changed flag, as the content is still the one
    // present at Unchanged().
    EXPECT_FALSE(owner->IsChanged());
    // The validator sees the text up to its first null character.
    EXPECT_EQ(letters->WriteBuffer("de\0XY", 3, 5), 5);
}

// ---------------------------------------------------------------------------------------
// Streams, assignment and defaults

TEST_F(VorantBlobAttributes, BlobIsWrittenAsOneBinaryValueAndReadBackInBothForms)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    const QByteArray data("\x00\x01\xFF\x7F text", 9);
    owner->_Data->SetBytes(data);
    // The same layout as for text, but with the type byte 0Ah and the raw bytes behind their
    // length: 09 00 00 00 for 9 bytes.
    const QByteArray expected = QByteArray(1, char(4)) + "Data" + QByteArray("\x0A\x09\x00\x00\x00", 5) + data;
    EXPECT_TRUE(Written(sfBinary, owner.Get()).contains(expected));
    // In XML the bytes become pairs of upper-case hex digits without separators, so the space and
    // "text" end up as 2074657874.
    EXPECT_TRUE(Written(sfXML, owner.Get()).contains("<Data>0001FF7F2074657874</Data>"));
    for (const TVorantStreamFormat format : {sfBinary, sfXML}) {
        TVorantRef<TTestOwner> read = ReadBack(format, owner.Get(), &Connector);
        EXPECT_EQ(read->_Data->Bytes(), data) << int(format);
        EXPECT_FALSE(read->_Data->IsChanged());
    }
}

TEST_F(VorantBlobAttributes, AssignCopiesTheContentOfAnyBlobKind)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Notes->SetValue(QStringLiteral("memo text"));
    owner->_Data->Assign(owner->_Notes);
    EXPECT_EQ(owner->_Data->Value(), QStringLiteral("memo text"));
    TMemoryStream saved;
    // Writes the bare content, with no length or name in front, unlike the property in the
    // object's binary form.
    owner->_Data->SaveDataToStream(&saved);
    EXPECT_EQ(saved.Bytes(), QByteArray("memo text"));
    // The position is moved into the middle on purpose: the load still takes all 9 bytes, so it
    // starts from the beginning of the stream and not from the current position.
    saved.SetPosition(4);
    owner->_Picture->LoadDataFromStream(&saved);
    EXPECT_EQ(owner->_Picture->Bytes(), QByteArray("memo text"));
}

TEST_F(VorantBlobAttributes, DefaultValueIsTheInitialTextAndWhatResetGivesBack)
{
    // Has to come before NewOwner(), since a new object takes its initial text from the model when
    // it is created.
    OwnerModel->Attribute("Notes")->SetDefaultValue(QStringLiteral("none"));
    TVorantRef<TTestOwner> owner = NewOwner();
    EXPECT_EQ(owner->_Notes->Value(), QStringLiteral("none"));
    EXPECT_TRUE(owner->_Notes->IsDefault());
    owner->_Notes->SetValue(QStringLiteral("other"));
    owner->Unchanged();
    owner->_Notes->Reset();
    EXPECT_EQ(owner->_Notes->Value(), QStringLiteral("none"));
    // Reset counts as an edit although it brings back the default, because the value differs from
    // the one present at Unchanged().
    EXPECT_TRUE(owner->_Notes->IsChanged());
    OwnerModel->Attribute("Notes")->SetDefaultValue(QString());
}

// ---------------------------------------------------------------------------------------
// Pictures

TEST_F(VorantBlobAttributes, EmptyGraphicEmptiesThePicture)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TPicture picture;
    HoldMarker(picture);
    // An empty blob is no error here: it replaces the marker with no graphic at all, whereas
    // content that cannot be loaded leaves the marker in place.
    owner->_Picture->AssignToPicture(picture);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST_F(VorantBlobAttributes, BitmapLoadsAndAssignPictureWritesBytesThatLoadTheSame)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Picture->SetBytes(EncodedImage("BMP", 2, 2));
    TPicture picture;
    owner->_Picture->AssignToPicture(picture);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassName(), QStringLiteral("TBitmap"));
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Height(), 2);

    owner->Unchanged();
    // A plain blob takes and gives pictures just as the graphic attribute does, so the round trip
    // runs through another attribute than the one loaded first.
    owner->_Data->AssignPicture(picture);
    EXPECT_TRUE(owner->_Data->IsChanged());
    TPicture again;
    owner->_Data->AssignToPicture(again);
    ASSERT_NE(again.Graphic(), nullptr);
    // Both images are brought to one pixel format first, so that the comparison is about the
    // pixels and not about how each image stores them.
    EXPECT_EQ(again.Graphic()->Image().convertToFormat(QImage::Format_ARGB32),
              picture.Graphic()->Image().convertToFormat(QImage::Format_ARGB32));

    // A picture without a graphic clears the blob instead of leaving the previous bitmap in it.
    owner->_Data->AssignPicture(TPicture());
    EXPECT_EQ(owner->_Data->Size(), 0);
}

TEST_F(VorantBlobAttributes, BitmapBehindTheGraphicHeaderLoadsFromOffsetEight)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    // The loader has to recognise the header and skip its 8 bytes, because the BMP signature is
    // not at the start of the content.
    owner->_Picture->SetBytes(WithGraphicHeader(EncodedImage("BMP", 2, 2)));
    TPicture picture;
    owner->_Picture->AssignToPicture(picture);
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Height(), 2);
}

TEST_F(VorantBlobAttributes, ContentWithoutPictureClassIsRefusedAndNothingChanges)
{
    struct TCase
    {
        const char *Name;
        QByteArray Content;
        const char *Error;
    };
    // Two refusals are told apart: a format that is recognised but has no picture class, and
    // content whose format is not recognised. The emf bytes also start with a count of 1, but the
    // next word is 0 and not 0100h, so they do not match the graphic header.
    const TCase cases[] = {
        {"png", EncodedImage("PNG"), "Classe grafica non supportata"},
        {"text", QByteArray("hello world"), "Formato file grafico non supportato"},
        {"emf", QByteArray("\x01\x00\x00\x00\x6C\x00\x00\x00\x00\x00\x00\x00", 12), "Classe grafica non supportata"},
    };
    TVorantRef<TTestOwner> owner = NewOwner();
    for (const TCase &testCase : cases) {
        owner->_Picture->SetBytes(testCase.Content);
        TPicture picture;
        HoldMarker(picture);
        EXPECT_EQ(ErrorMessageOf([&] { owner->_Picture->AssignToPicture(picture); }),
                  QString::fromLatin1(testCase.Error))
            << testCase.Name;
        // Width 1 is the marker's, so the failed load neither replaced nor emptied the picture.
        EXPECT_EQ(picture.Width(), 1) << testCase.Name;
        EXPECT_EQ(owner->_Picture->Bytes(), testCase.Content) << testCase.Name;
    }
}
