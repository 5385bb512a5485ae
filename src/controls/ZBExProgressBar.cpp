/*
 * Puts marquee switching and palette colours on top of the base progress bar; a running marquee
 * implies that CanMarquee is true, and the setters keep it so.
 */
#include "ZBExProgressBar.h"

#include "Colors.h"

#include <QPalette>

TZBExProgressBar::TZBExProgressBar(TComponentCore *owner) : TProgressBar(owner) {}

void TZBExProgressBar::SetMarqueeDelay(int value)
{
    if (value <= 0 || value == m_delay)
        return;
    m_delay = value;
}

void TZBExProgressBar::SetCanMarquee(bool value)
{
    if (value == m_canMarquee)
        return;
    m_canMarquee = value;
    // Withdrawing the permission also ends a running marquee, so the flag and the style change
    // together.
    if (!value && m_marquee) {
        m_marquee = false;
        SetStyle(pbstNormal);
    }
}

void TZBExProgressBar::SetMarquee(bool value)
{
    if (value == m_marquee)
        return;
    m_marquee = value;
    if (value)
        SetCanMarquee(true);
    SetStyle(value ? pbstMarquee : pbstNormal);
}

void TZBExProgressBar::SetColor(TColor color)
{
    // Works on a copy of the palette and changes one role, so the other colours stay.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, ColorToQColor(color));
    setPalette(palette);
}

void TZBExProgressBar::SetBackgroundColor(TColor color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ColorToQColor(color));
    setPalette(palette);
}
