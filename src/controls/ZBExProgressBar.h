#pragma once

// The library's progress bar: a marquee that can be switched on and off, and colours set
// from code (the bar in the palette's highlight, the background in its base).

#include "ProgressBar.h"

class TZBExProgressBar : public TProgressBar
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBExProgressBar(TComponentCore *owner = nullptr);

    // Only kept: Qt's busy bar has no speed. Values of 0 or less are ignored.
    int MarqueeDelay() const { return m_delay; }
    void SetMarqueeDelay(int value);
    bool CanMarquee() const { return m_canMarquee; }
    void SetCanMarquee(bool value);
    // On: the bar may run a marquee and runs one; off: it stops.
    bool Marquee() const { return m_marquee; }
    void SetMarquee(bool value);

    // The bar's colour; hides the control's own colour, which the bar does not show.
    void SetColor(TColor color);
    void SetBackgroundColor(TColor color);

private:
    int m_delay = 50;
    bool m_canMarquee = false;
    bool m_marquee = false;
};
