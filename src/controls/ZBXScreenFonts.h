#pragma once

// The font families the screen offers, as the font chooser lists them.

#include <QStringList>

// Every family the font database knows, sorted without regard to case; no duplicates.
QStringList ScreenFontNames();
