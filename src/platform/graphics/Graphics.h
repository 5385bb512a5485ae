#pragma once

// Picture classes in the original's shape over QImage: a graphic loads and saves itself
// from a stream in one named format (no content sniffing), a picture holds one graphic.
// Only bitmaps and icons load; other formats are recognised elsewhere but not decoded.

#include "Colors.h"
#include "Exceptions.h"

#include <QImage>
#include <QString>

#include <memory>

class TStream;

HV_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

class TGraphic;

// A graphic class reference: its name and how to make one.
struct TGraphicClassInfo
{
    const char *ClassName;
    std::unique_ptr<TGraphic> (*Create)();
};
using TGraphicClass = const TGraphicClassInfo *;

class TGraphic
{
public:
    virtual ~TGraphic();

    virtual TGraphicClass ClassType() const = 0;
    QString ClassName() const { return QString::fromLatin1(ClassType()->ClassName); }

    // Reads from the stream's position to its end; raises EInvalidGraphic for bad data.
    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream) const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool Empty() const { return m_image.isNull(); }
    const QImage &Image() const { return m_image; }
    void SetImage(const QImage &image) { m_image = image; }
    virtual void Assign(const TGraphic &source);

protected:
    // The Qt image format name the class reads and writes ("BMP", "ICO").
    virtual const char *FormatName() const = 0;
    virtual QString InvalidText() const = 0;

    QImage m_image;
};

class TBitmap : public TGraphic
{
public:
    static TGraphicClass Class();
    TGraphicClass ClassType() const override { return Class(); }
    void SetSize(int width, int height);
    // This bitmap drawn stretched to the given size.
    void Stretch(int width, int height);

protected:
    const char *FormatName() const override { return "BMP"; }
    QString InvalidText() const override { return QStringLiteral("Bitmap image is not valid"); }
};

class TIcon : public TGraphic
{
public:
    static TGraphicClass Class();
    TGraphicClass ClassType() const override { return Class(); }

protected:
    const char *FormatName() const override { return "ICO"; }
    QString InvalidText() const override { return QStringLiteral("Icon image is not valid"); }
};

// Holds one graphic of any class; Assign copies it.
class TPicture
{
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture &) = delete;
    TPicture &operator=(const TPicture &) = delete;

    TGraphic *Graphic() const { return m_graphic.get(); }
    void SetGraphic(const TGraphic *graphic);
    void Assign(const TGraphic *graphic) { SetGraphic(graphic); }
    void Assign(const TPicture &source) { SetGraphic(source.Graphic()); }
    // Loads by the file's extension: ".bmp" or ".ico".
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    void Clear() { m_graphic.reset(); }
    int Width() const { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const { return m_graphic ? m_graphic->Height() : 0; }
    // The graphic as a bitmap, made one when it is not.
    TBitmap &Bitmap();

private:
    std::unique_ptr<TGraphic> m_graphic;
};
