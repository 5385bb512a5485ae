#pragma once

// The timer component.

#include "Controls.h"

class QTimer;

// Runs OnTimer every Interval ms while Enabled; an error of OnTimer stops at the guard and
// the timer runs on.
class TTimer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)

public:
    Q_INVOKABLE explicit TTimer(TComponentCore *owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);
    // Setting it starts the timer when enabled.
    void SetOnTimer(TNotifyEvent handler);

private:
    void UpdateTimer();

    bool m_enabled = true;
    int m_interval = 1000;
    TNotifyEvent m_onTimer;
    QTimer *m_timer = nullptr;
};
