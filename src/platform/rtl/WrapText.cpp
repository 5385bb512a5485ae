/*
 * Breaks over-long lines in one pass over the text, remembering the latest break position and
 * whether a quote is open.
 */
#include "WrapText.h"

QString WrapText(const QString &line, const QString &breakStr, const QString &breakChars, int maxCol)
{
    QString result;
    qsizetype copied = 0;
    qsizetype lineStart = 0;
    qsizetype lastBreak = -1; // just behind the current line's last break character
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            lineStart = i + 1;
            lastBreak = -1;
            quote = QChar();
            continue;
        }
        // The test runs before this character can count as a break, so a break never lands past
        // maxCol. With maxCol 5 and a space as break, "aa bb cc" overflows at index 5 and breaks
        // at 3: "aa ", then "bb cc".
        if (i + 1 - lineStart > maxCol && lastBreak > lineStart) {
            result += QStringView(line).mid(copied, lastBreak - copied);
            result += breakStr;
            copied = lineStart = lastBreak;
            lastBreak = -1;
        }
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (breakChars.contains(ch)) {
            lastBreak = i + 1;
        }
    }
    result += QStringView(line).mid(copied);
    return result;
}
