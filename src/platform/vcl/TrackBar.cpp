/*
 * Adapts Qt's slider to the Min, Max and Position interface, passing each change of value through
 * Changed to OnChange.
 */
#include "TrackBar.h"

TTrackBar::TTrackBar(TComponentCore *owner) : TControlOf<QSlider>(owner)
{
    setOrientation(Qt::Horizontal);
    setRange(0, 10);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setPageStep(2);
    connect(this, &QSlider::valueChanged, this, [this](int) { Changed(); });
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::SetMin(int value)
{
    // With a range of 0 to 10, SetMin(15) gives 15 to 15, so the range is never reversed.
    setRange(value, std::max(value, maximum()));
}

void TTrackBar::SetMax(int value)
{
    // Likewise SetMax(-5) pulls a minimum of 0 down to -5.
    setRange(std::min(minimum(), value), value);
}

TTrackBarOrientation TTrackBar::Orientation() const
{
    return orientation() == Qt::Horizontal ? trHorizontal : trVertical;
}

void TTrackBar::SetOrientation(TTrackBarOrientation orientation)
{
    setOrientation(orientation == trHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TTrackBar::Changed()
{
    if (OnChange)
        OnChange(this);
}
