/*
 * Turns a stream's detected format into a loaded picture, and a format's extension into masks and
 * dialog filters. LoadPictureFromStream detects first and then asks the format for its graphic
 * class; GraphicFilesFilter asks the same question of each listed format, so the dialogs offer
 * what the loader can take. The one piece of shared state is the custom colour list.
 */
#include "ZBGraphicUtils.h"

#include "ZBCommonMessages.h"

#include "Format.h"
#include "StringList.h"
#include "SysUtils.h"

#include <QStringList>

#include <memory>

namespace {

// The order here is the order of the entries in the filter of GraphicFilesFilter.
constexpr TGraphicFileFormat AllFormats[] = {gffUnknown, gffBmp, gffTiff, gffJpeg, gffPng,
                                             gffDcx,     gffPcx, gffEmf,  gffGif,  gffIco};

// The "$" prefix makes StrToInt read hexadecimal: "1F" gives 31.
int HexByte(const QString &pair)
{
    return StrToInt(QStringLiteral("$") + pair);
}

} // namespace

TGraphicFileFormat GraphicStreamFormat(TStream *stream)
{
    return DetectGraphicFileFormat(stream);
}

TGraphicFileFormat LoadPictureFromStream(TStream *stream, TPicture &picture, bool raiseError)
{
    const TGraphicFileFormat format = GraphicStreamFormat(stream);
    if (format == gffUnknown) {
        if (raiseError)
            throw EComponentError(ZBCommonMessages::UNSUPPORTED_FILE());
        return format;
    }
    if (const TGraphicClass graphicClass = GraphicFileFormatClass(format)) {
        const std::unique_ptr<TGraphic> graphic = graphicClass->Create();
        // Loading into a separate graphic means that an error raised here comes before Assign has
        // touched the picture.
        graphic->LoadFromStream(*stream);
        picture.Assign(graphic.get());
    }
    return format;
}

QString GraphicFileExt(TGraphicFileFormat format)
{
    return QLatin1Char('.') + GraphicFileFormatExtension(format);
}

QString GraphicFileFilter(TGraphicFileFormat format)
{
    const QString extension = GraphicFileFormatExtension(format);
    return Format(ZBCommonMessages::EXT_FILES_FILTER(), {extension, extension});
}

QString GraphicFileMask(TGraphicFileFormat format)
{
    return QStringLiteral("*.") + GraphicFileFormatExtension(format);
}

QString GraphicFilesFilter(bool allImages)
{
    QStringList filters;
    QStringList masks;
    for (const TGraphicFileFormat format : AllFormats) {
        if (!GraphicFileFormatClass(format))
            continue;
        filters.append(GraphicFileFilter(format));
        masks.append(GraphicFileMask(format));
    }
    const QString joined = filters.join(QLatin1Char('|'));
    if (!allImages)
        return joined;
    // The mask list, such as "*.bmp;*.ico", goes in twice: once as the text shown and once as the
    // pattern.
    const QString maskList = masks.join(QLatin1Char(';'));
    return Format(ZBCommonMessages::ALL_IMAGES_FILTER(), {maskList, maskList}) + QLatin1Char('|') + joined;
}

QString ColorToHexString(TColor color)
{
    // Red is the lowest byte, so 0x0080FF gives "FF8000"; bits above the third byte are dropped.
    const auto value = quint32(color);
    return QStringLiteral("%1%2%3")
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

TColor HexStringToColor(const QString &text)
{
    const QString digits = Trim(text);
    if (digits.size() != 6)
        return 0;
    const int red = HexByte(digits.mid(0, 2));
    const int green = HexByte(digits.mid(2, 2));
    const int blue = HexByte(digits.mid(4, 2));
    // "FF8000" gives 255 + 128 * 256 + 0 = 33023, which is 0x0080FF.
    return TColor(red + green * 256 + blue * 65536);
}

void ResizeBitmap(TBitmap &bitmap, int width, int height)
{
    bitmap.Stretch(width, height);
}

TStrings &GetCustomColors()
{
    static TStringList customColors;
    return customColors;
}
