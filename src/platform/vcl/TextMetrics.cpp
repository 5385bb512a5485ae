#include "TextMetrics.h"

#include <QFontMetrics>

TTextMetric GetTextMetrics(const TFont &font)
{
    const QFontMetrics metrics(font.ToQFont());
    return {metrics.averageCharWidth(), metrics.height()};
}

QRect CalcTextRect(const QRect &start, const QString &text, const TFont &font)
{
    const QFontMetrics metrics(font.ToQFont());
    const QRect bounds =
        metrics.boundingRect(QRect(start.topLeft(), QSize(0, 0)), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    // Each line is a character cell high, as the screen's text drawing measures it.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    return QRect(start.topLeft(), QSize(bounds.width(), lines * metrics.height()));
}
