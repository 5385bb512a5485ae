#pragma once

// A bar showing how far a task has gone, or with the marquee style that it is busy.

#include "Controls.h"

#include <QProgressBar>

enum TProgressBarStyle { pbstNormal, pbstMarquee };

class TProgressBar : public TControlOf<QProgressBar>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Step READ Step WRITE SetStep)

public:
    Q_INVOKABLE explicit TProgressBar(TComponentCore *owner = nullptr);

    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    // Kept between Min and Max.
    int Position() const { return m_position; }
    void SetPosition(int value);
    int Step() const { return m_step; }
    void SetStep(int value) { m_step = value; }
    // Advances the position by Step.
    void StepIt() { SetPosition(m_position + m_step); }
    // The marquee style shows Qt's busy bar, which moves without a position.
    TProgressBarStyle Style() const { return m_style; }
    void SetStyle(TProgressBarStyle style);

private:
    void ShowRange();

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_step = 10;
    TProgressBarStyle m_style = pbstNormal;
};
