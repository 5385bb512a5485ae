#pragma once

// The lengths of rich text: RTF counts in twips (1/20 point) and half points, the text
// document in pixels at 96 per inch (15 twips), as the editor's ruler does.

#include <QtGlobal>

constexpr int TwipsPerPoint = 20;
constexpr int TwipsPerPixel = 15;
// The largest length, in twips, that a document keeps (about 728 inches); RTF numbers
// beyond it are taken as this.
constexpr int MaxRtfTwips = 1 << 20;
// Font sizes a document keeps, in half points (1 to 1638 points).
constexpr int MinRtfHalfPoints = 2;
constexpr int MaxRtfHalfPoints = 3276;

qreal TwipsToPixels(int twips);
// Rounded to the nearest twip and held within MaxRtfTwips; NaN is 0.
int PixelsToTwips(qreal pixels);
qreal TwipsToPoints(int twips);
int PointsToTwips(qreal points);
qreal HalfPointsToPoints(int halfPoints);
// Rounded to the nearest half point and held within the sizes a document keeps.
int PointsToHalfPoints(qreal points);
