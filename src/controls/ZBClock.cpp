/*
 * Paints an analogue clock of fixed size: a face picture with hour, minute and second hands for
 * the time last passed to SetTime. Setters store their value and request a repaint; Render then
 * composes everything in a buffer that paintEvent copies to the widget in one step.
 */
#include "ZBClock.h"

#include <QEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr int ClockSize = 100;

// The face with its transparent colour turned into the background.
QImage FaceWithBackground(const QImage &face, TColor transparentColor, const QColor &background)
{
    QImage image = face.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked out on both sides, so a pixel matches whatever its opacity: for the key
    // 0xFF00FF, both 0xFFFF00FF and 0x00FF00FF are replaced. A colour one shade off stays.
    const QRgb key = ColorToQColor(transparentColor).rgb() & 0xFFFFFF;
    const QRgb replacement = background.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = replacement;
    }
    return image;
}

} // namespace

TClockIndicator::TClockIndicator(TZBClock *parent) : m_parent(parent) {}

void TClockIndicator::Changed()
{
    if (m_parent)
        m_parent->update();
}

TZBClock::TZBClock(TComponentCore *owner)
    : TControlOf(owner), m_hoursIndicator(this), m_minutesIndicator(this), m_secondsIndicator(this)
{
    // Qt no longer erases the background before painting, so Render has to fill the whole buffer
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    TBitmap face;
    face.SetImage(QImage(QStringLiteral(":/SAMPLECLOCK")));
    m_picture.Assign(&face);
    m_secondsIndicator.SetBackOffset(10);
    m_secondsIndicator.SetColor(clRed);
    m_secondsIndicator.SetRadius(40);
    m_secondsIndicator.SetWidth(2);
    m_minutesIndicator.SetBackOffset(6);
    m_minutesIndicator.SetColor(clGray);
    m_minutesIndicator.SetRadius(36);
    m_hoursIndicator.SetBackOffset(6);
    m_hoursIndicator.SetColor(clBlack);
    m_hoursIndicator.SetRadius(28);
    // Has to follow the assignment of the face, because SetTransparent ignores the call unless a
    // bitmap is loaded.
    SetTransparent(true);
    SetTransparentColor(0xFF00FF);
    SetBounds(0, 0, ClockSize, ClockSize);
}

void TZBClock::SetPicture(const TGraphic *graphic)
{
    m_picture.Assign(graphic);
    // Transparency is lost with an empty or non-bitmap picture and does not return with the next
    // bitmap; SetTransparent(true) has to be called again.
    if (!graphic || graphic->ClassType() != TBitmap::Class())
        m_transparent = false;
    update();
}

void TZBClock::SetTransparent(bool value)
{
    if (!m_picture.Graphic() || m_picture.Graphic()->ClassType() != TBitmap::Class())
        return;
    m_transparent = value;
    update();
}

void TZBClock::SetTransparentColor(TColor color)
{
    m_transparentColor = color;
    update();
}

void TZBClock::SetTime(TDateTime value)
{
    int msec = 0;
    // Milliseconds are dropped. OnTimeChanged runs on every call, even when the time is the same.
    DecodeTime(value, m_hour, m_minutes, m_seconds, msec);
    update();
    if (OnTimeChanged)
        OnTimeChanged(this);
}

// The requested width and height are ignored, which puts the centre at (50, 50).
void TZBClock::SetBounds(int left, int top, int, int)
{
    TControlOf::SetBounds(left, top, ClockSize, ClockSize);
    m_centerX = Width() / 2;
    m_centerY = Height() / 2;
}

void TZBClock::DrawHand(QPainter &painter, const TClockIndicator &hand, double angle) const
{
    if (!hand.Visible())
        return;
    painter.setPen(QPen(ColorToQColor(hand.Color(), palette()), hand.Width()));
    // Angle 0 is up: a quarter turn back from the painter's 0, which points right.
    const double c = angle + 3 * std::numbers::pi / 2;
    const QPoint center(m_centerX, m_centerY);
    // At 15 seconds the angle is a quarter turn, so c is a full turn and its cosine 1: the tip,
    // radius 40, lands at (90, 50) and the tail, offset 10, at (40, 50).
    const QPoint tail(m_centerX - int(std::lround(hand.BackOffset() * std::cos(c))),
                      m_centerY - int(std::lround(hand.BackOffset() * std::sin(c))));
    const QPoint tip(m_centerX + int(std::lround(hand.Radius() * std::cos(c))),
                     m_centerY + int(std::lround(hand.Radius() * std::sin(c))));
    painter.drawLine(center, tail);
    painter.drawLine(center, tip);
}

QImage TZBClock::Render() const
{
    QImage buffer(size(), QImage::Format_ARGB32);
    const QColor background = ColorToQColor(Color(), palette());
    buffer.fill(background);
    QPainter painter(&buffer);
    if (const TGraphic *face = m_picture.Graphic()) {
        painter.drawImage(0, 0, m_transparent ? FaceWithBackground(face->Image(), m_transparentColor, background)
                                              : face->Image());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double turn = 2 * std::numbers::pi;
    // Minutes carry the hour hand along: 3:30 gives 3.5 / 12 of a turn, 105 degrees. Hours from 12
    // on need no reduction, as 15:30 only adds a full turn. The second hand is drawn last and lies
    // on top.
    DrawHand(painter, m_hoursIndicator, (m_hour + m_minutes / 60.0) * turn / 12);
    DrawHand(painter, m_minutesIndicator, m_minutes * turn / 60);
    DrawHand(painter, m_secondsIndicator, m_seconds * turn / 60);
    return buffer;
}

void TZBClock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

void TZBClock::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        update();
    TControlOf::changeEvent(event);
}
