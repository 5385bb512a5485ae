/*
 * Draws with a brush, a pen and a font of the canvas's own, which reach the QPainter only when an
 * operation needs them. Lines and outlines load the pen through UsePen, text loads the font
 * through UseFont, and fills take the brush colour directly. Both loaders set the painter's one
 * pen, so an operation must call its loader before it draws and cannot rely on what an earlier one
 * left.
 */
#include "Canvas.h"

#include "Graphics.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

Qt::PenStyle QtPenStyle(TPenStyle style)
{
    switch (style) {
    case psSolid: return Qt::SolidLine;
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psClear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

// Left and top are zero flags and cannot be tested for, so they are what remains when no other
// alignment applies. For example, tfCenter with tfVerticalCenter but without tfSingleLine gives
// AlignHCenter and AlignTop.
int QtTextFlags(TTextFormat format)
{
    int flags = 0;
    if (format & tfCenter)
        flags |= Qt::AlignHCenter;
    else if (format & tfRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // The original centres and bottoms only single lines; several lines start at the top.
    const bool single = format & tfSingleLine;
    if (single && (format & tfVerticalCenter))
        flags |= Qt::AlignVCenter;
    else if (single && (format & tfBottom))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (single)
        flags |= Qt::TextSingleLine;
    else if (format & tfWordBreak)
        flags |= Qt::TextWordWrap;
    if (!(format & tfNoPrefix))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

}

void TBrush::SetColor(TColor color)
{
    m_color = color;
    // A colour set on a clear brush makes it solid again, as the original does.
    if (color != clNone)
        m_style = bsSolid;
}

TCanvas::TCanvas(QPainter &painter) : m_painter(&painter)
{
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
}

// m_ownPainter is declared before m_painter and so is initialised first, which makes get() valid
// here.
TCanvas::TCanvas(QPaintDevice *device)
    : m_ownPainter(std::make_unique<QPainter>(device)), m_painter(m_ownPainter.get())
{
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
}

// Defined here, where QPainter is a complete type, as the unique_ptr needs to delete it.
TCanvas::~TCanvas() = default;

void TCanvas::UsePen()
{
    QPen pen(ColorToQColor(m_pen.Color()));
    pen.setStyle(QtPenStyle(m_pen.Style()));
    // Width 0 is Qt's cosmetic pen, which stays one pixel wide under any scaling of the painter.
    pen.setWidth(m_pen.Width() == 1 ? 0 : m_pen.Width());
    m_painter->setPen(pen);
    // Leaves drawRect with the outline alone; the filling is FillRect's work.
    m_painter->setBrush(Qt::NoBrush);
}

void TCanvas::UseFont()
{
    m_painter->setFont(m_font.ToQFont());
    // Qt writes text in the painter's pen, so the font colour goes there.
    m_painter->setPen(ColorToQColor(m_font.Color()));
}

void TCanvas::LineTo(int x, int y)
{
    UsePen();
    m_painter->drawLine(m_penPos, QPoint(x, y));
    m_penPos = QPoint(x, y);
}

void TCanvas::FillRect(const QRect &rect)
{
    if (FillsBrush())
        m_painter->fillRect(rect, ColorToQColor(m_brush.Color()));
}

void TCanvas::Rectangle(const QRect &rect)
{
    FillRect(rect);
    UsePen();
    // QPainter's outline reaches one pixel past the width and height it is given. A 10 by 10
    // rectangle at 0 is passed as 9 by 9 and so covers pixels 0 to 9.
    m_painter->drawRect(rect.adjusted(0, 0, -1, -1));
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    UseFont();
    const QFontMetrics metrics(m_painter->font());
    const QRect bounds(x, y, metrics.horizontalAdvance(text), metrics.height());
    FillRect(bounds);
    m_painter->drawText(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    m_penPos = QPoint(bounds.x() + bounds.width(), y);
}

void TCanvas::TextRect(const QRect &rect, int x, int y, const QString &text)
{
    FillRect(rect);
    UseFont();
    m_painter->save();
    // Intersecting keeps a clip the painter already had; the restore below brings that clip back.
    m_painter->setClipRect(rect, Qt::IntersectClip);
    const QFontMetrics metrics(m_painter->font());
    m_painter->drawText(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    m_painter->restore();
}

void TCanvas::TextRect(QRect &rect, const QString &text, TTextFormat format)
{
    UseFont();
    const int flags = QtTextFlags(format);
    const QFontMetrics metrics(m_painter->font());
    QString shown = text;
    // Only a single line is shortened, to the width of the rectangle.
    if ((format & tfEndEllipsis) && (format & tfSingleLine))
        shown = metrics.elidedText(text, Qt::ElideRight, rect.width(), flags);
    if (format & tfCalcRect) {
        // The height of 1 << 20 pixels keeps the rectangle's own height from limiting the
        // measurement, while its width still decides where words break.
        const QRect bounds = metrics.boundingRect(QRect(rect.topLeft(), QSize(rect.width(), 1 << 20)),
                                                  flags & ~(Qt::AlignVCenter | Qt::AlignBottom), shown);
        rect = QRect(rect.topLeft(), bounds.size());
        return;
    }
    FillRect(rect);
    m_painter->save();
    if (!(format & tfNoClip))
        m_painter->setClipRect(rect, Qt::IntersectClip);
    m_painter->drawText(rect, flags, shown);
    m_painter->restore();
}

int TCanvas::TextWidth(const QString &text) const
{
    // Measures with the canvas font itself, so the result does not depend on the font last loaded
    // into the painter.
    return QFontMetrics(m_font.ToQFont()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &text) const
{
    Q_UNUSED(text);
    return QFontMetrics(m_font.ToQFont()).height();
}

void TCanvas::Draw(int x, int y, const TGraphic &graphic)
{
    if (!graphic.Empty())
        m_painter->drawImage(QPoint(x, y), graphic.Image());
}

void TCanvas::Polyline(const std::vector<QPoint> &points)
{
    // back() below needs at least one point; an empty list leaves the pen position alone.
    if (points.empty())
        return;
    UsePen();
    m_painter->drawPolyline(points.data(), int(points.size()));
    m_penPos = points.back();
}
