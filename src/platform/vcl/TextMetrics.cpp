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
    return QRect(start.topLeft(), bounds.size());
}
