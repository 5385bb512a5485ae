#pragma once

// The font families the screen offers, as the font chooser lists them: the platform's one
// sorted list of families.

#include "FontDialogs.h"
