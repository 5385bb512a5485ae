#include "ExtCtrls.h"

#include "ExceptionGuard.h"

#include <QTimer>

TTimer::TTimer(TComponentCore *owner) : TComponent(owner), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (m_onTimer)
                m_onTimer(this);
        });
    });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(int milliseconds)
{
    m_interval = milliseconds;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    m_onTimer = std::move(handler);
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (m_enabled && m_interval > 0 && m_onTimer)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}
