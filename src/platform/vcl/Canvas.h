#pragma once

// The original's drawing surface over QPainter: a brush that fills, a pen that draws lines
// and a font that writes, with the drawing operations the program's owner-drawn controls
// use. A canvas draws on a painter it is given (a control's paint event) or on one it opens
// itself over a paint device (an image, in tests and off-screen renders). Drawing is not
// antialiased, so that a pixel lands where the sums put it.

#include "Fonts.h"

#include <QFlags>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class TGraphic;

enum TBrushStyle { bsSolid, bsClear };

class TBrush
{
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle style) { m_style = style; }

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psClear };

class TPen
{
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }
    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width < 1 ? 1 : width; }
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle style) { m_style = style; }

private:
    TColor m_color = clBlack;
    int m_width = 1;
    TPenStyle m_style = psSolid;
};

// The flags of TextRect, as the original names them.
enum TTextFormatFlag : unsigned {
    tfLeft = 0x0,
    tfTop = 0x0,
    tfCenter = 0x1,
    tfRight = 0x2,
    tfVerticalCenter = 0x4,
    tfBottom = 0x8,
    tfWordBreak = 0x10,
    tfSingleLine = 0x20,
    tfNoClip = 0x100,
    tfCalcRect = 0x400,
    tfNoPrefix = 0x800,
    tfEndEllipsis = 0x8000,
};
Q_DECLARE_FLAGS(TTextFormat, TTextFormatFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTextFormat)

class TCanvas
{
public:
    // Draws through a painter someone else opened and closes (a paint event's).
    explicit TCanvas(QPainter &painter);
    // Opens its own painter over the device until the canvas goes.
    explicit TCanvas(QPaintDevice *device);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TBrush &Brush() { return m_brush; }
    TPen &Pen() { return m_pen; }
    TFont &Font() { return m_font; }
    QPainter &Painter() { return *m_painter; }

    QPoint PenPos() const { return m_penPos; }
    void MoveTo(int x, int y) { m_penPos = QPoint(x, y); }
    // A line from the pen position to the point, which becomes the pen position.
    void LineTo(int x, int y);

    // The rectangle in the brush; nothing with a clear brush.
    void FillRect(const QRect &rect);
    // A rectangle outlined with the pen and filled with the brush.
    void Rectangle(const QRect &rect);
    // The text with its top left at the point, on the brush colour unless the brush is
    // clear; the pen position moves to the text's top right.
    void TextOut(int x, int y, const QString &text);
    // The text at the point, clipped to the rectangle, which the brush fills first.
    void TextRect(const QRect &rect, int x, int y, const QString &text);
    // The text laid out in the rectangle by the flags. With tfCalcRect nothing is drawn
    // and the rectangle becomes the text's bounds (its left and top kept). Without
    // tfNoPrefix "&" underlines the next character and "&&" writes one "&".
    void TextRect(QRect &rect, const QString &text, TTextFormat format);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    // The graphic with its top left at the point.
    void Draw(int x, int y, const TGraphic &graphic);
    // Lines joining the points in turn, in the pen.
    void Polyline(const std::vector<QPoint> &points);

private:
    void UsePen();
    void UseFont();
    bool FillsBrush() const { return m_brush.Style() != bsClear; }

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter *m_painter;
    TBrush m_brush;
    TPen m_pen;
    TFont m_font;
    QPoint m_penPos;
};
