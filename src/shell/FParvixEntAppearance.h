#pragma once

// How the main window looks and where its help leads: the window font, the theme, coloured
// or monochrome icons, large or small icons, the icon sizes for the screen's density, the
// about box and the help commands. Every choice applies at once and is stored in the
// user's settings; the window's creation plugs the handlers in and restores the stored
// icon kind and size (InstallParvixAppearance).

#include "Colors.h"
#include "Forms.h"

#include <QObject>
#include <QString>

class QWidget;
class TfmParvixEnt;
class TSVGIconImageList;

// The icon sizes of the main window at 96 pixels per inch.
constexpr int BaseSmallIconSize = 24;
constexpr int BaseLargeIconSize = 32;
// The help context of the window itself.
constexpr int ParvixWindowHelpContext = 10;

struct TParvixIconSizes
{
    int Small = BaseSmallIconSize;
    int Large = BaseLargeIconSize;
    bool operator==(const TParvixIconSizes &) const = default;
};

// The sizes for a screen of that density.
TParvixIconSizes IconSizesForPPI(int newPPI);
// The side bar's pictures are larger than the other icons by two fifths.
int SideBarIconSize(int iconSize);
// The side bar's font grows with the icons: by two fifths for large ones, one fifth for small.
int SideBarFontHeight(int windowFontHeight, bool largeIcons);
// The single colour of monochrome icons under the style of that name.
TColor MonochromeIconColor(const QString &styleName);
// The font family of the SQL texts: "Consolas" where installed, else the desktop's
// fixed-pitch font.
QString SqlTextFontName();

// The help file: "<program folder>/../Help/HVWorkbench.chm".
QString ParvixHelpFileName();
// The default help viewer: opens the help file when it exists (the desktop cannot be told
// the topic, so only the file opens), else says which file is missing. Answers whether the
// file opened.
bool ShowParvixHelp(int helpContext);

// The appearance commands of one main window; made by InstallParvixAppearance as a child of
// the window, found by its object name "ParvixAppearance".
class TParvixAppearance : public QObject
{
    Q_OBJECT

public:
    explicit TParvixAppearance(TfmParvixEnt &window);

    // The lists the side bar and the pages draw from now.
    TSVGIconImageList *SideBarImages() const { return m_sideBarImages; }
    TSVGIconImageList *PagesImages() const { return m_pagesImages; }
    bool LargeIcons() const { return m_largeIcons; }
    bool ColorIcons() const { return m_colorIcons; }

    // The icon sizes for a screen of that density, as the window's creation sets them.
    void ScaleForPPI(int newPPI);
    // The window font's height as the user sees it on a 96-pixel screen.
    double ScaleFactor() const;

    // Connects the handlers, sets the help contexts and the application's help viewer,
    // scales the icon sizes for the screen and shows the stored icon kind and size.
    void Install();

    void CambiaFontExecute();
    void StyleSelectionExecute();
    // The commands: apply the choice and store it.
    void SetIconKind(bool colorIcons);
    void SetIconSize(bool largeIcons);
    void SetMonochromeColor();
    void ShowAbout();
    // The help of the focused control's context, else of the window's.
    void ShowContextHelp();

private:
    void ApplyIconKind(bool colorIcons);
    void ApplyIconSize(bool largeIcons);
    void ConnectActions();
    void SetHelpContexts();
    void ShowSideBarIcons();
    void SetSqlTextFonts();
    void RefreshButtonGlyphs();
    int ScreenPPI() const;

    TfmParvixEnt &m_window;
    TSVGIconImageList *m_sideBarImages = nullptr;
    TSVGIconImageList *m_pagesImages = nullptr;
    bool m_largeIcons = false;
    bool m_colorIcons = true;
};

// Connects the appearance and help handlers to the window's commands by name, sets the
// help contexts and the application's help viewer, scales the icon sizes for the screen and
// restores the stored icon kind and size.
TParvixAppearance *InstallParvixAppearance(TfmParvixEnt &window);
