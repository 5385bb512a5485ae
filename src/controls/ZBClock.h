#pragma once

// An analogue clock of 100 x 100 pixels: a face picture (its transparent colour replaced
// by the control's colour) and three hands. Angle 0 points up and angles grow clockwise.

#include "Controls.h"
#include "DateUtils.h"
#include "Graphics.h"

class TZBClock;

// One hand: the tail beyond the centre (BackOffset), the length (Radius), the pen width.
// Every change repaints the clock.
class TClockIndicator
{
public:
    explicit TClockIndicator(TZBClock *parent);

    int BackOffset() const { return m_backOffset; }
    void SetBackOffset(int value) { Set(m_backOffset, value); }
    TColor Color() const { return m_color; }
    void SetColor(TColor value) { Set(m_color, value); }
    int Radius() const { return m_radius; }
    void SetRadius(int value) { Set(m_radius, value); }
    int Width() const { return m_width; }
    void SetWidth(int value) { Set(m_width, value); }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { Set(m_visible, value); }
    TZBClock *Parent() const { return m_parent; }

private:
    template <typename T>
    void Set(T &field, T value)
    {
        field = value;
        Changed();
    }
    void Changed();

    TZBClock *m_parent;
    int m_backOffset = 10;
    TColor m_color = clRed;
    int m_radius = 80;
    int m_width = 4;
    bool m_visible = true;
};

class TZBClock : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int Hour READ Hour WRITE SetHour)
    Q_PROPERTY(int Minutes READ Minutes WRITE SetMinutes)
    Q_PROPERTY(int Seconds READ Seconds WRITE SetSeconds)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TColor TransparentColor READ TransparentColor WRITE SetTransparentColor)

public:
    Q_INVOKABLE explicit TZBClock(TComponentCore *owner = nullptr);

    TClockIndicator &HoursIndicator() { return m_hoursIndicator; }
    TClockIndicator &MinutesIndicator() { return m_minutesIndicator; }
    TClockIndicator &SecondsIndicator() { return m_secondsIndicator; }
    const TPicture &Picture() const { return m_picture; }
    // A face that is not a bitmap switches Transparent off.
    void SetPicture(const TGraphic *graphic);
    bool Transparent() const { return m_transparent; }
    // Switches only while the face is a bitmap.
    void SetTransparent(bool value);
    TColor TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(TColor color);

    int Hour() const { return m_hour; }
    int Minutes() const { return m_minutes; }
    int Seconds() const { return m_seconds; }
    // Each sets the time from the new part and the other two; EConvertError out of range.
    void SetHour(int hour) { SetTime(EncodeTime(hour, m_minutes, m_seconds, 0)); }
    void SetMinutes(int minutes) { SetTime(EncodeTime(m_hour, minutes, m_seconds, 0)); }
    void SetSeconds(int seconds) { SetTime(EncodeTime(m_hour, m_minutes, seconds, 0)); }
    TDateTime Time() const { return EncodeTime(m_hour, m_minutes, m_seconds, 0); }
    // Takes the time of day, repaints and tells OnTimeChanged.
    void SetTime(TDateTime value);
    QPoint Center() const { return {m_centerX, m_centerY}; }

    // Keeps the position; the size is always 100 x 100.
    void SetBounds(int left, int top, int width, int height) override;
    // The face and hands as painted.
    QImage Render() const;

    TNotifyEvent OnTimeChanged;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void DrawHand(QPainter &painter, const TClockIndicator &hand, double angle) const;

    int m_centerX = 50;
    int m_centerY = 50;
    TClockIndicator m_hoursIndicator;
    TClockIndicator m_minutesIndicator;
    TClockIndicator m_secondsIndicator;
    TPicture m_picture;
    bool m_transparent = true;
    TColor m_transparentColor = 0xFF00FF;
    int m_hour = 0;
    int m_minutes = 0;
    int m_seconds = 0;
};

