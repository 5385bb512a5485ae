#include "SVGIconImageList.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QSet>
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

// A picture painted in a single colour (or in none, which SVG paints black), without
// gradients: a symbolic icon.
bool IsOneColourSvg(const QByteArray &svg)
{
    if (svg.contains("Gradient"))
        return false;
    static const QRegularExpression colour(QStringLiteral("#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})(?![0-9a-fA-F])"));
    QSet<QRgb> colours;
    for (auto it = colour.globalMatch(QString::fromUtf8(svg)); it.hasNext();)
        colours.insert(QColor(it.next().captured(0)).rgb());
    return colours.size() <= 1;
}

// The colour an icon is drawn in: the fixed one, else the theme's text colour of the moment
// for a one-colour picture, else none (its own colours).
QColor InkOf(const QColor &fixed, bool oneColour)
{
    if (fixed.isValid() || !oneColour)
        return fixed;
    return QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText);
}

// An icon that draws its SVG text at each size asked for, sharp on dense screens.
class TSvgIconEngine : public QIconEngine
{
public:
    TSvgIconEngine(QByteArray svg, QColor color, bool oneColour)
        : m_svg(std::move(svg)), m_color(color), m_oneColour(oneColour)
    {
    }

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

    QIconEngine *clone() const override { return new TSvgIconEngine(m_svg, m_color, m_oneColour); }

private:
    QImage Render(const QSize &size, QIcon::Mode mode) const
    {
        // A disabled icon shows faded, as the style would fade a bitmap.
        return RenderSvg(m_svg, size, InkOf(m_color, m_oneColour), mode == QIcon::Disabled ? 0.4 : 1.0);
    }

    QByteArray m_svg;
    QColor m_color;
    bool m_oneColour = false;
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
    m_icons.push_back({name, svgText, IsOneColourSvg(svgText)});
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
    const TIcon &icon = m_icons[size_t(index)];
    return RenderSvg(icon.Svg, QSize(width, height), InkOf(FixedQColor(m_fixedColor), icon.OneColour));
}

QIcon TSVGIconImageList::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return QIcon();
    const TIcon &icon = m_icons[size_t(index)];
    return QIcon(new TSvgIconEngine(icon.Svg, FixedQColor(m_fixedColor), icon.OneColour));
}

QIcon SvgIcon(const QByteArray &svg)
{
    return QIcon(new TSvgIconEngine(svg, QColor(), IsOneColourSvg(svg)));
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
