#pragma once

// What a font measures on the screen, as the original's windows sums ask for it.

#include "Fonts.h"

#include <QRect>
#include <QString>

struct TTextMetric
{
    // The width of an average character and the height of a character cell.
    int AveCharWidth = 0;
    int Height = 0;
};

// The height of a thin window border: the screens here are all read at 96 pixels per inch.
constexpr int SystemBorderHeight = 1;

TTextMetric GetTextMetrics(const TFont &font);
// The rectangle the text needs from the start rectangle's top left corner: tabs expanded,
// "&" drawn as it is, line breaks kept.
QRect CalcTextRect(const QRect &start, const QString &text, const TFont &font);
