#pragma once

// The font families the screen offers, as the font chooser lists them: the platform's
// ScreenFontNames (one definition for the whole program).

#include "FontDialogs.h"
