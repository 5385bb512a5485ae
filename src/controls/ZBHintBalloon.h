#pragma once

// The hint window that shows every hint of the application as a balloon with a title and
// a text. Hovering a control with a bound caption titles the balloon with that caption and
// puts the hint below it; another control's hint gives its short part as title and its
// long part as text. The balloon is a tool window that never takes the focus, shown at the
// computed point and hidden after two seconds.

#include "HintWindow.h"

#include <QPointer>

class QLabel;
class QTimer;

enum TZBHintBalloonWindowType { blnInfo, blnError, blnWarning };
enum TZBHintBalloonWindowPosition { blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft, blnArrowBottomRight };

// The balloon itself: a bold title over a text.
class TZBBalloon : public QWidget
{
public:
    TZBBalloon();

    QString Title() const;
    QString Text() const;
    // Shows the title and text with the top left at the point (screen coordinates); hides
    // again after HideAfter milliseconds.
    void ShowAt(const QPoint &point, const QString &title, const QString &text);
    static constexpr int HideAfter = 2000;

private:
    QLabel *m_title;
    QLabel *m_text;
    QTimer *m_hideTimer;
};

class TZBHintBalloonWindow : public THintWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBHintBalloonWindow(TComponentCore *owner = nullptr);
    ~TZBHintBalloonWindow() override;

    // Hints arrive only with their control: a hint without one shows nothing.
    void ActivateHint(const QRect &rect, const QString &hint) override;
    void ActivateHintData(const QRect &rect, const QString &hint, QObject *data) override;
    // The type and position are taken but, as the balloon has no arrow, change nothing.
    void ShowBalloon(const QPoint &point, const QString &title, const QString &text, TZBHintBalloonWindowType type,
                     TZBHintBalloonWindowPosition position);

    TZBBalloon *Balloon() const { return m_balloon.data(); }
    // The position worked out for the last balloon.
    TZBHintBalloonWindowPosition LastPosition() const { return m_lastPosition; }

private:
    QPointer<TZBBalloon> m_balloon;
    TZBHintBalloonWindowPosition m_lastPosition = blnArrowBottomRight;
};
