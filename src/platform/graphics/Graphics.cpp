/*
 * Loads, saves, resizes and copies pictures held as a QImage. File methods go through a memory
 * stream to the stream methods, which ask the derived class for its format name and error text.
 * TPicture owns a single graphic and makes new ones either through the class record or by file
 * extension. Loads and copies are completed in a local object first, so a failure leaves the
 * earlier content in place.
 */
#include "Graphics.h"
#include "FilePaths.h"
#include "Streams.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <QBuffer>
#include <QPainter>

namespace {

std::unique_ptr<TGraphic> CreateBitmap()
{
    return std::make_unique<TBitmap>();
}

std::unique_ptr<TGraphic> CreateIcon()
{
    return std::make_unique<TIcon>();
}

// A class is identified by the address of its record, so there must be one record per class.
const TGraphicClassInfo BitmapClass{"TBitmap", &CreateBitmap};
const TGraphicClassInfo IconClass{"TIcon", &CreateIcon};

} // namespace

TGraphic::~TGraphic() = default;

void TGraphic::LoadFromStream(TStream &stream)
{
    const QByteArray bytes = stream.ReadAll();
    QImage image;
    // The format name is passed on, so data in another format is not tried as such.
    if (!image.loadFromData(bytes, FormatName()))
        throw EInvalidGraphic(InvalidText());
    m_image = image;
}

void TGraphic::SaveToStream(TStream &stream) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty graphic skips the encoder and writes no bytes; reading that empty result back
    // raises EInvalidGraphic.
    if (!m_image.isNull() && !m_image.save(&buffer, FormatName()))
        throw EInvalidGraphic(InvalidText());
    stream.WriteBytes(bytes);
}

void TGraphic::LoadFromFile(const QString &fileName)
{
    TMemoryStream stream(ReadFileBytes(fileName));
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const QString &fileName) const
{
    TMemoryStream stream;
    SaveToStream(stream);
    WriteFileBytes(fileName, stream.Bytes());
}

void TGraphic::Assign(const TGraphic &source)
{
    m_image = source.m_image;
}

TGraphicClass TBitmap::Class()
{
    return &BitmapClass;
}

// Keeps the picture unscaled at the top left and fills new area with white: going from 10x10 to
// 20x5 keeps the upper 5 rows and adds 10 white columns.
void TBitmap::SetSize(int width, int height)
{
    QImage resized(qMax(0, width), qMax(0, height), QImage::Format_RGB32);
    resized.fill(Qt::white);
    if (!m_image.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, m_image);
    }
    m_image = resized;
}

void TBitmap::Stretch(int width, int height)
{
    // With nothing to scale, or no size to scale to, SetSize takes over and a null image becomes a
    // white one.
    if (m_image.isNull() || width <= 0 || height <= 0) {
        SetSize(width, height);
        return;
    }
    m_image = m_image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TGraphicClass TIcon::Class()
{
    return &IconClass;
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic *graphic)
{
    if (!graphic) {
        m_graphic.reset();
        return;
    }
    // The copy is made before the old graphic is released, so the picture's own graphic may be
    // passed in.
    std::unique_ptr<TGraphic> copy = graphic->ClassType()->Create();
    copy->Assign(*graphic);
    m_graphic = std::move(copy);
}

void TPicture::LoadFromFile(const QString &fileName)
{
    // Lower case makes ".BMP" and ".bmp" equal; a file with no extension is refused.
    const QString extension = LowerCase(ExtractFileExt(fileName));
    std::unique_ptr<TGraphic> graphic;
    if (extension == QLatin1String(".bmp"))
        graphic = std::make_unique<TBitmap>();
    else if (extension == QLatin1String(".ico"))
        graphic = std::make_unique<TIcon>();
    else
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (%1)").arg(extension));
    graphic->LoadFromFile(fileName);
    m_graphic = std::move(graphic);
}

void TPicture::SaveToFile(const QString &fileName) const
{
    if (m_graphic)
        m_graphic->SaveToFile(fileName);
}

// Converting replaces the held graphic, so pointers from an earlier Graphic() call become invalid.
// An empty picture gets an empty bitmap.
TBitmap &TPicture::Bitmap()
{
    if (!m_graphic || m_graphic->ClassType() != TBitmap::Class()) {
        auto bitmap = std::make_unique<TBitmap>();
        if (m_graphic)
            bitmap->SetImage(m_graphic->Image());
        m_graphic = std::move(bitmap);
    }
    // The class check above makes this cast valid.
    return static_cast<TBitmap &>(*m_graphic);
}
