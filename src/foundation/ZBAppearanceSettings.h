#pragma once

// The user's appearance choices (style name, interface font, icon kind and size), kept in
// the per-user store under "\Software\<company>\<application>", and the two switches that
// take bevels and borders off the control library's panels and lists. Nothing here needs a
// widget: the font is a plain record that the windows turn into their own font.

#include "Graphics.h"

#include <QString>

// A font as the store keeps it. Height is in pixels; a negative height is a character height.
struct TAppearanceFont
{
    QString Name;
    int Height = 0;
    TColor Color = 0;
    int PixelsPerInch = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// Reads the values that exist. AppStyle becomes "Windows" when missing or empty (or, with
// useWindows10Name, "Windows 10" for a stored "Windows"); colorIcon defaults to True and
// largeIcon to False. The font is filled only when one is given, and only from the values
// stored; a stored False never takes a style off the font. A value of the wrong type raises
// ERegistryException; the values read before it keep what they received.
void ReadAppearanceSettings(const QString &company, const QString &appName, QString &appStyle,
                            TAppearanceFont *font, bool &colorIcon, bool &largeIcon, bool useWindows10Name);
// Writes AppStyle, then the font's values when a font is given, then ColorIcon and LargeIcon.
void WriteAppearanceSettings(const QString &company, const QString &appName, const QString &appStyle,
                             const TAppearanceFont *font, bool colorIcon, bool largeIcon);

// Process-wide switches of the control library, both off at start.
void SetSuppressBevels(bool value);
bool SuppressBevels();
void SetSuppressBorders(bool value);
bool SuppressBorders();
