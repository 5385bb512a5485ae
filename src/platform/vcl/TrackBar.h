#pragma once

// A bar with a thumb the user slides to pick a whole number between Min and Max.

#include "Controls.h"

#include <QSlider>

enum TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TControlOf<QSlider>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Frequency READ Frequency WRITE SetFrequency)

public:
    Q_INVOKABLE explicit TTrackBar(TComponentCore *owner = nullptr);

    int Min() const { return minimum(); }
    // Max follows a Min above it, and the position stays inside.
    void SetMin(int value);
    int Max() const { return maximum(); }
    void SetMax(int value);
    // Kept between Min and Max; a change, from the user or from code, runs OnChange.
    int Position() const { return value(); }
    void SetPosition(int value) { setValue(value); }
    // The distance between tick marks.
    int Frequency() const { return tickInterval(); }
    void SetFrequency(int value) { setTickInterval(value); }
    TTrackBarOrientation Orientation() const;
    void SetOrientation(TTrackBarOrientation orientation);

    TNotifyEvent OnChange;

protected:
    virtual void Changed();
};
