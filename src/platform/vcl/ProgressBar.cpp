/*
 * Keeps range, position and style in fields of its own and pushes them to the Qt bar after each
 * change, so leaving the marquee style brings back the last position.
 */
#include "ProgressBar.h"

#include <algorithm>

TProgressBar::TProgressBar(TComponentCore *owner) : TControlOf<QProgressBar>(owner)
{
    setTextVisible(false);
    ShowRange();
    SetBounds(0, 0, 150, 17);
}

void TProgressBar::SetMin(int value)
{
    m_min = value;
    // std::clamp needs ordered bounds, so the other end gives way: SetMin(120) on 0..100 makes
    // 120..120.
    m_max = std::max(m_max, m_min);
    SetPosition(m_position);
}

void TProgressBar::SetMax(int value)
{
    m_max = value;
    m_min = std::min(m_min, m_max);
    SetPosition(m_position);
}

void TProgressBar::SetPosition(int value)
{
    m_position = std::clamp(value, m_min, m_max);
    ShowRange();
}

void TProgressBar::SetStyle(TProgressBarStyle style)
{
    m_style = style;
    ShowRange();
}

void TProgressBar::ShowRange()
{
    if (m_style == pbstMarquee) {
        // Qt shows a busy bar for an empty range.
        setRange(0, 0);
        return;
    }
    setRange(m_min, m_max);
    setValue(m_position);
}
