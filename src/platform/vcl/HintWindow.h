#pragma once

// The window that shows a control's hint in place of Qt's tool tip, once the application
// has been given a hint window class: each tool-tip event then reaches that window with the
// control under the mouse as data.

#include "Controls.h"

#include <QLabel>

#include <functional>
#include <memory>

class THintWindow : public TControlOf<QWidget>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THintWindow(TComponentCore *owner = nullptr);

    // Shows the hint in the rectangle (screen coordinates).
    virtual void ActivateHint(const QRect &rect, const QString &hint);
    // The hint of a control: data is that control's widget. Shows the hint alone here.
    virtual void ActivateHintData(const QRect &rect, const QString &hint, QObject *data);
    // The size the hint needs, at the top left of the rectangle returned.
    virtual QRect CalcHintRect(int maxWidth, const QString &hint) const;
    // Hides the window.
    virtual void ReleaseHandle();

private:
    QLabel *m_label;
};

// Makes the hint window the application shows hints in.
using THintWindowClass = std::function<std::unique_ptr<THintWindow>()>;

// The part of a hint before "|" (the whole hint without one) and the part after it.
QString GetShortHint(const QString &hint);
QString GetLongHint(const QString &hint);

// Shows the tool tip of the widget through the hint window when the widget or one of its
// parents is a control that shows a hint; false leaves the event to Qt. The application's
// event filter calls it for every tool-tip event once a hint window class is set.
bool ShowControlHint(THintWindow &window, QWidget *widget, const QPoint &globalPos);
