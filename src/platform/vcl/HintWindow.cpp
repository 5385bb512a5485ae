/*
 * Shows a control's hint as plain text in a frameless window that never takes the focus.
 * ShowControlHint finds the control, cuts its hint to the short part, sizes the window with
 * CalcHintRect and shows it through ActivateHintData, which hands on to ActivateHint.
 */
#include "HintWindow.h"

THintWindow::THintWindow(TComponentCore *owner) : TControlOf<QWidget>(owner), m_label(new QLabel(this))
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMargin(2);
    QWidget::setVisible(false);
}

void THintWindow::ActivateHint(const QRect &rect, const QString &hint)
{
    m_label->setText(hint);
    setGeometry(rect);
    m_label->setGeometry(0, 0, rect.width(), rect.height());
    QWidget::setVisible(true);
}

void THintWindow::ActivateHintData(const QRect &rect, const QString &hint, QObject *)
{
    ActivateHint(rect, hint);
}

QRect THintWindow::CalcHintRect(int maxWidth, const QString &hint) const
{
    // The zero height sets no limit: the text wraps at maxWidth and grows downwards. Text of 100
    // by 13 gives 106 by 17, which covers the label's margin of 2 on each side.
    const QRect text = m_label->fontMetrics().boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap, hint);
    return QRect(0, 0, text.width() + 6, text.height() + 4);
}

void THintWindow::ReleaseHandle()
{
    QWidget::setVisible(false);
}

QString GetShortHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString GetLongHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

bool ShowControlHint(THintWindow &window, QWidget *widget, const QPoint &globalPos)
{
    TControl *control = nullptr;
    // The nearest control decides alone: if it shows no hint, controls further up are not tried.
    for (QWidget *at = widget; at && !control; at = at->parentWidget())
        control = TControl::ControlOf(at);
    if (!control || !control->ShowHint() || control->Hint().isEmpty())
        return false;
    const QString hint = GetShortHint(control->Hint());
    QRect rect = window.CalcHintRect(300, hint);
    // Below the mouse pointer, as tool tips show.
    rect.moveTopLeft(globalPos + QPoint(0, 20));
    window.ActivateHintData(rect, hint, control->Widget());
    return true;
}
