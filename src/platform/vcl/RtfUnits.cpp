/*
 * Converts lengths between RTF's whole twips and half points and the fractional pixels and points
 * of the document. Conversions towards RTF round and clamp through one helper; those back are
 * plain divisions that keep fractions.
 */
#include "RtfUnits.h"

#include <cmath>

namespace {

// Rounds a length to an integer within the range, checking the double before converting.
int BoundedRound(qreal value, int lowest, int highest)
{
    if (std::isnan(value))
        return 0;
    if (value <= lowest)
        return lowest;
    if (value >= highest)
        return highest;
    return int(std::lround(value));
}

} // namespace

qreal TwipsToPixels(int twips)
{
    return qreal(twips) / TwipsPerPixel;
}

int PixelsToTwips(qreal pixels)
{
    return BoundedRound(pixels * TwipsPerPixel, -MaxRtfTwips, MaxRtfTwips);
}

qreal TwipsToPoints(int twips)
{
    return qreal(twips) / TwipsPerPoint;
}

int PointsToTwips(qreal points)
{
    return BoundedRound(points * TwipsPerPoint, -MaxRtfTwips, MaxRtfTwips);
}

qreal HalfPointsToPoints(int halfPoints)
{
    return qreal(halfPoints) / 2;
}

int PointsToHalfPoints(qreal points)
{
    const int halfPoints = BoundedRound(points * 2, MinRtfHalfPoints, MaxRtfHalfPoints);
    // Just NaN arrives here as 0, since the clamp starts at 2; it becomes the smallest size.
    return halfPoints == 0 ? MinRtfHalfPoints : halfPoints;
}
