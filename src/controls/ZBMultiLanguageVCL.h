#pragma once

// The translation kinds of the windows' list properties. The foundation's translator reads
// and writes text (kind 0) and string list (kind 1) properties; these are the object
// properties of the windows' controls:
//   2 a label (its caption)            3 list view columns (captions)
//   4 status bar panels (texts)        5 data grid columns (title captions)
//   6 an action manager's bars (the captions of its menu bar's items)
//   7 none                             8 button categories (captions)
//   9 a toggle switch's state captions (on, then off)
// A list reads as its items' texts, each followed by CR LF (kinds 6 and 8 without the
// first "&"); line i of a text written back goes to item i. A property holding no object
// of the kind's class reads as no text and takes nothing.

// Registers kinds 2-9 with the translator (start-up; again does no harm).
void InitializeMultiLanguageVCL();

enum TTrxKind
{
    tkText = 0,
    tkStrings = 1,
    tkLabel = 2,
    tkListColumns = 3,
    tkStatusPanels = 4,
    tkGridColumns = 5,
    tkActionBars = 6,
    tkNone = 7,
    tkButtonCategories = 8,
    tkToggleSwitchCaptions = 9,
};
