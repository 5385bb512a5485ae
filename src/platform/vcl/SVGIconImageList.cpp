#include "SVGIconImageList.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

// The resource of the icon set lives in this static library: its registration is asked for
// by name, so that the linker keeps it.
static void InitIconSetResource()
{
    Q_INIT_RESOURCE(action_icons);
}

namespace {

QString SInvalidSvgIcon() { return QStringLiteral("The icon \"%1\" is no valid SVG picture"); }
QString SIconIndexError() { return QStringLiteral("List index out of bounds (%1)"); }

// Draws the SVG text at the size; a valid colour paints every drawn pixel in it.
QImage RenderSvg(const QByteArray &svg, const QSize &size, const QColor &color, qreal opacity = 1.0)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    painter.setOpacity(opacity);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    if (color.isValid()) {
        painter.setOpacity(1.0);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    return image;
}

// An icon that draws its SVG text at each size asked for, sharp on dense screens.
class TSvgIconEngine : public QIconEngine
{
public:
    TSvgIconEngine(QByteArray svg, QColor color) : m_svg(std::move(svg)), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image = Render(rect.size() * ratio, mode);
        image.setDevicePixelRatio(ratio);
        painter->drawImage(rect, image);
        Q_UNUSED(state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return QPixmap::fromImage(Render(size, mode));
    }

    QIconEngine *clone() const override { return new TSvgIconEngine(m_svg, m_color); }

private:
    QImage Render(const QSize &size, QIcon::Mode mode) const
    {
        // A disabled icon shows faded, as the style would fade a bitmap.
        return RenderSvg(m_svg, size, m_color, mode == QIcon::Disabled ? 0.4 : 1.0);
    }

    QByteArray m_svg;
    QColor m_color;
};

QColor FixedQColor(TColor color)
{
    return color == clDefault || color == clNone ? QColor() : ColorToQColor(color);
}

// The table of the icon set: name to theme icon, in the table's order.
struct TIconSetTable
{
    QStringList Names;
    QHash<QString, QString> ThemeIcon;
};

const TIconSetTable &IconSetTable()
{
    static const TIconSetTable table = [] {
        InitIconSetResource();
        TIconSetTable read;
        QFile file(QStringLiteral(":/icons/action-icons.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return read;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() != 2 || read.ThemeIcon.contains(fields[0]))
                continue;
            read.Names.append(fields[0]);
            read.ThemeIcon.insert(fields[0], fields[1]);
        }
        return read;
    }();
    return table;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TSVGIconImageList

TSVGIconImageList::TSVGIconImageList(TComponentCore *owner) : TImageList(owner)
{
    SetSize(16);
}

void TSVGIconImageList::SetSize(int size)
{
    SetWidth(size);
    SetHeight(size);
}

int TSVGIconImageList::Add(const QString &name, const QByteArray &svgText)
{
    if (!QSvgRenderer(svgText).isValid())
        throw EInvalidArgument(SInvalidSvgIcon().arg(name));
    m_icons.push_back({name, svgText});
    return Count() - 1;
}

void TSVGIconImageList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(SIconIndexError().arg(index));
}

void TSVGIconImageList::Delete(int index)
{
    CheckIndex(index);
    m_icons.erase(m_icons.begin() + index);
}

int TSVGIconImageList::IndexOf(const QString &name) const
{
    for (int index = 0; index < Count(); ++index)
        if (m_icons[size_t(index)].Name == name)
            return index;
    return -1;
}

QString TSVGIconImageList::Names(int index) const
{
    CheckIndex(index);
    return m_icons[size_t(index)].Name;
}

QImage TSVGIconImageList::Image(int index) const
{
    return Draw(index, Width(), Height());
}

QImage TSVGIconImageList::Draw(int index, int width, int height) const
{
    if (index < 0 || index >= Count() || width <= 0 || height <= 0)
        return QImage();
    return RenderSvg(m_icons[size_t(index)].Svg, QSize(width, height), FixedQColor(m_fixedColor));
}

QIcon TSVGIconImageList::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return QIcon();
    return QIcon(new TSvgIconEngine(m_icons[size_t(index)].Svg, FixedQColor(m_fixedColor)));
}

// ---------------------------------------------------------------------------------------
// The icon set

QByteArray IconSetSvg(const QString &name)
{
    const QString themeIcon = IconSetTable().ThemeIcon.value(name);
    if (themeIcon.isEmpty())
        return QByteArray();
    QFile file(QStringLiteral(":/icons/adwaita/%1.svg").arg(themeIcon));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList IconSetNames()
{
    return IconSetTable().Names;
}
