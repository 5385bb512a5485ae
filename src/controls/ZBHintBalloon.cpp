/*
 * Turns a hint into a small top-level balloon window. ActivateHintData picks title and text from
 * the control behind the hint, works out a point and position from the part of the monitor the
 * hint rectangle starts in, and passes them to ShowBalloon. The hint window keeps one balloon for
 * its lifetime, so a new hint replaces the texts of the last.
 */
#include "ZBHintBalloon.h"

#include "Forms.h"
#include "ZBClasses.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The balloon keeps this far from the screen's top and left edges.
constexpr int EdgeMargin = 10;

// A point outside the screens falls back to the primary one, and with no screen at all to a fixed
// rectangle, so the caller can still compute halves.
QRect MonitorOf(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TZBBalloon

TZBBalloon::TZBBalloon()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_title(new QLabel(this)), m_text(new QLabel(this)), m_hideTimer(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // Plain text keeps QLabel from interpreting markup in a hint.
    m_title->setTextFormat(Qt::PlainText);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // The balloon is a window of its own, not a form: a layout sizes it to its texts.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(HideAfter);
    QObject::connect(m_hideTimer, &QTimer::timeout, this, [this] { hide(); });
}

QString TZBBalloon::Title() const
{
    return m_title->text();
}

QString TZBBalloon::Text() const
{
    return m_text->text();
}

void TZBBalloon::ShowAt(const QPoint &point, const QString &title, const QString &text)
{
    m_title->setText(title);
    m_text->setText(text);
    // An empty text hides its label so that the layout sizes the balloon to the title alone; this
    // has to precede adjustSize.
    m_text->setVisible(!text.isEmpty());
    adjustSize();
    move(point);
    show();
    // Starting a running timer restarts it, so the latest hint gets its full time.
    m_hideTimer->start();
}

// ---------------------------------------------------------------------------------------
// TZBHintBalloonWindow

TZBHintBalloonWindow::TZBHintBalloonWindow(TComponentCore *owner) : THintWindow(owner), m_balloon(new TZBBalloon)
{
    setFont(Screen->HintFont().ToQFont());
}

TZBHintBalloonWindow::~TZBHintBalloonWindow()
{
    // The balloon has no parent to delete it; the QPointer is null if it is already gone, and
    // deleting null does nothing.
    delete m_balloon.data();
}

void TZBHintBalloonWindow::ActivateHint(const QRect &, const QString &) {}

void TZBHintBalloonWindow::ActivateHintData(const QRect &rect, const QString &hint, QObject *data)
{
    if (hint.isEmpty())
        return;
    QString title = hint;
    QString text;
    if (TControl *control = TControl::ControlOf(data)) {
        const QString boundCaption = GetPublishedStrProp(data, QStringLiteral("BoundCaption"));
        if (!boundCaption.isEmpty()) {
            title = boundCaption;
            text = hint;
        } else if (!control->Hint().isEmpty()) {
            title = GetShortHint(control->Hint());
            text = GetLongHint(control->Hint());
        }
        // When the short and long parts are the same, the string is shown once, as title.
        if (text == title)
            text.clear();
    }
    const QRect monitor = MonitorOf(rect.topLeft());
    // On a monitor of 1920 by 1080 at the origin the halves meet at 960 and 540. A rectangle at
    // 1500, 200 is right and upper, so top becomes 190. One at 300, 900 with height 20 is lower,
    // so top becomes 880 and the position blnArrowTopRight.
    const bool right = rect.left() > monitor.left() + monitor.width() / 2;
    const bool lower = rect.top() > monitor.top() + monitor.height() / 2;
    int top = rect.top();
    TZBHintBalloonWindowPosition position = blnArrowBottomRight;
    if (right && !lower) {
        position = blnArrowBottomLeft;
        top -= 10;
    } else if (lower) {
        position = right ? blnArrowTopLeft : blnArrowTopRight;
        top -= rect.height();
    }
    const QPoint point(std::max(rect.left(), EdgeMargin), std::max(top, EdgeMargin));
    ShowBalloon(point, title, text, blnInfo, position);
}

void TZBHintBalloonWindow::ShowBalloon(const QPoint &point, const QString &title, const QString &text,
                                       TZBHintBalloonWindowType, TZBHintBalloonWindowPosition position)
{
    m_lastPosition = position;
    if (m_balloon)
        m_balloon->ShowAt(point, title, text);
}
