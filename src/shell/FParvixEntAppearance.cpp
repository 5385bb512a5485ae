/*
 * Controls how the main window looks and how it opens its help: icon kind and size, fonts, style
 * and help contexts. InstallParvixAppearance creates one TParvixAppearance for the window, and its
 * Install wires the commands and applies the stored options. After that the commands' events drive
 * it. The Set methods apply a choice and pass it on as an option, while the Apply methods only
 * change the window, which is why start-up uses those. The window's components, pages and menu
 * must exist before Install runs.
 */
#include "FParvixEntAppearance.h"

#include "ActnList.h"
#include "AppInfo.h"
#include "DZBXActionResourcesVCL.h"
#include "FAboutParvix.h"
#include "FParvixEnt.h"
#include "FParvixEntPages.h"
#include "FVCLThemeSelector.h"
#include "FZBXSelectFont.h"
#include "ListView.h"
#include "Menus.h"
#include "PvxGlobal.h"
#include "SVGIconImageList.h"
#include "Shell.h"
#include "Themes.h"
#include "ToolBars.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXForms.h"
#include "ZBXMessage.h"
#include "ZBXTypes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>

#include <cmath>

namespace {

// Room above and below the tool bar's buttons.
constexpr int ToolBarMargin = 8;

// Scales and rounds to the nearest integer: 24 at 120 dpi gives 24 * 120 / 96 = 30. The product is
// formed in double, so it cannot overflow an int; the denominator must not be zero.
int MulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

// Rounds halves away from zero and keeps the sign, so negative font heights work too: -13 * 1.25 =
// -16.25 becomes -16.
int Scaled(int value, double factor)
{
    return int(std::lround(value * factor));
}

// Styles whose button text would be too pale or too dark for single-colour pictures.
struct TMonochromeRule
{
    // Compared exactly, case included, with the name of the active style.
    const char *StyleName;
    TColor Color;
};

// Styles not listed here get their own button text colour from MonochromeIconColor.
constexpr TMonochromeRule MonochromeRules[] = {
    {"Windows", TColor(0xD77800)},
    {"Windows10", TColor(0xD77800)},
    {"Windows10 SlateGray", clWhite},
};

struct THelpPage
{
    const char *Page;
    int Context;
};

// SetHelpContexts skips a page the window does not have. The numbers must be above zero, because
// ShowContextHelp treats zero as "no context here".
constexpr THelpPage HelpPages[] = {
    {"tsTables", 70},   {"tsFields", 80},   {"tsRelations", 90}, {"tsIndex", 100},
    {"tsTriggers", 102}, {"tsScripts", 103}, {"tsStoredProc", 104}, {"tsModels", 105},
    {"tsViews", 107},   {"tsLayouts", 120},
};

// Gives null both when no component has the name and when it has another type, so one check by the
// caller covers both.
template <typename T>
T *Named(const TComponentCore &owner, const QString &name)
{
    TComponentCore *component = owner.FindComponent(name);
    return component ? dynamic_cast<T *>(component) : nullptr;
}

} // namespace

// ---- Sizes and colours

TParvixIconSizes IconSizesForPPI(int newPPI)
{
    // The base sizes are meant for 96 dpi and come out unchanged there.
    return {MulDiv(BaseSmallIconSize, newPPI, 96), MulDiv(BaseLargeIconSize, newPPI, 96)};
}

// The side bar shows its pictures larger than the tool bar: 24 becomes 33.6, rounded to 34, and 32
// becomes 45.
int SideBarIconSize(int iconSize)
{
    return Scaled(iconSize, 1.4);
}

// A window font height of -16 gives -22 with large icons and -19 with small ones.
int SideBarFontHeight(int windowFontHeight, bool largeIcons)
{
    return Scaled(windowFontHeight, largeIcons ? 1.4 : 1.2);
}

TColor MonochromeIconColor(const QString &styleName)
{
    for (const TMonochromeRule &rule : MonochromeRules) {
        if (styleName == QLatin1String(rule.StyleName))
            return rule.Color;
    }
    return QColorToColor(TStyleManager::PaletteOfStyle(styleName).color(QPalette::ButtonText));
}

QString SqlTextFontName()
{
    // The font layer shows "Consolas" in the desktop's fixed-pitch family where it is not
    // installed, so the stored name stays the one every dictionary window uses.
    return QStringLiteral("Consolas");
}

// ---- Help

QString ParvixHelpFileName()
{
    // The parts are joined without a slash, so ProgramFolder() has to end with one. cleanPath then
    // folds the "..": a folder C:/HV/Bin/ gives C:/HV/Help/HVWorkbench.chm.
    return QDir::cleanPath(ProgramFolder() + QStringLiteral("../Help/HVWorkbench.chm"));
}

// Installed as the application's help hook, hence the number parameter. The number has no effect
// here: whichever context is asked for, the same document is opened.
bool ShowParvixHelp(int)
{
    const QString fileName = ParvixHelpFileName();
    if (!QFileInfo::exists(fileName)) {
        ShowMessageDlg(QStringLiteral("Il file della guida \"%1\" non esiste.").arg(QDir::toNativeSeparators(fileName)),
                       mtError, {mbOK});
        return false;
    }
    return ShellOpenDocument(fileName);
}

// ---- The window's appearance

TParvixAppearance::TParvixAppearance(TfmParvixEnt &window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("ParvixAppearance"));
    // Starts with the colour lists, because Install calls SetMonochromeColor, and through it
    // ShowSideBarIcons, before ApplyIconKind chooses the lists.
    m_sideBarImages = window.SVGIconImageSideBar;
    m_pagesImages = window.SVGIconImagePages;
}

int TParvixAppearance::ScreenPPI() const
{
    return Screen->PixelsPerInch();
}

double TParvixAppearance::ScaleFactor() const
{
    return ScreenPPI() / 96.0;
}

// Only stores the two sizes in the window; ApplyIconSize is what puts them to use.
void TParvixAppearance::ScaleForPPI(int newPPI)
{
    const TParvixIconSizes sizes = IconSizesForPPI(newPPI);
    m_window.FSmallIconSize = sizes.Small;
    m_window.FLargeIconSize = sizes.Large;
}

void TParvixAppearance::CambiaFontExecute()
{
    TCustomAction *command = m_window.Action(QStringLiteral("CambiaFont"));
    QString name = m_window.Font().Name();
    // The dialog and the stored option work with the height at 96 dpi, the window with the scaled
    // one. At 120 dpi a window height of -15 is offered as -12, and a chosen -16 is shown as -20.
    int height = Scaled(m_window.Font().Height(), 1.0 / ScaleFactor());
    if (!SelectFont(command ? command->Caption() : QString(), name, height))
        return;
    // Starts from a copy of the current font so that its other fields survive; only name and
    // height are replaced.
    TAppearanceFont font = PvxGlobals().AppFont;
    font.Name = name;
    font.Height = height;
    SetAppFont(font, true);
    m_window.Font().SetName(name);
    m_window.Font().SetHeight(Scaled(height, ScaleFactor()));
    ApplyScreenFonts(&m_window, m_window.Font());
    // The side bar's font height derives from the window font, so it is worked out again.
    // SetAppFont has to come earlier, because ApplyIconSize reads the font name from PvxGlobals().
    ApplyIconSize(m_largeIcons);
    SetSqlTextFonts();
}

void TParvixAppearance::SetSqlTextFonts()
{
    const QString family = SqlTextFontName();
    for (const TParvixBodyPageDef &def : ParvixBodyPageTable()) {
        if (auto *memo = Named<TControl>(m_window, QLatin1String(def.MemoName))) {
            // Detaches the memo from its parent's font, so that a later change of the window font
            // does not replace the family set next.
            memo->SetParentFont(false);
            memo->Font().SetName(family);
        }
    }
}

void TParvixAppearance::StyleSelectionExecute()
{
    QString styleName = TStyleManager::ActiveStyleName();
    if (!SelectVCLTheme(styleName, true, 4, 2))
        return;
    SetVclStyle(styleName, true);
    // Reads the active style's name, so it must follow SetVclStyle.
    SetMonochromeColor();
}

// Recolours the single-colour lists even while coloured icons are shown, so a later switch finds
// them ready. The side bar and the two buttons are then given their pictures again.
void TParvixAppearance::SetMonochromeColor()
{
    const TColor color = MonochromeIconColor(TStyleManager::ActiveStyleName());
    for (TSVGIconImageList *images :
         {m_window.SVGIconImageActionMono, m_window.SVGIconImagePagesMono, m_window.SVGIconImageSideBarMono})
        images->SetFixedColor(color);
    TZBStyleAttributes *attributes = GetStyleAttributes();
    attributes->Icons_Size = 24;
    attributes->Icons_Color = color;
    ShowSideBarIcons();
    RefreshButtonGlyphs();
}

// A button draws its action's picture when the action is assigned.
void TParvixAppearance::RefreshButtonGlyphs()
{
    for (TZBXButton *button : {m_window.btConferma, m_window.btAnnulla}) {
        TBasicAction *action = button->Action();
        button->SetAction(nullptr);
        button->SetAction(action);
    }
}

void TParvixAppearance::ShowSideBarIcons()
{
    // Row i takes picture i, so the side bar lists must hold their pictures in the order of the
    // items. The icon size is read from the list, which callers therefore resize first.
    TZBXListView *sideBar = m_window.IconView;
    for (int i = 0; i < sideBar->ItemCount(); ++i)
        sideBar->Items(i)->Row()->setIcon(0, m_sideBarImages->Icon(i));
    sideBar->setIconSize(QSize(m_sideBarImages->Width(), m_sideBarImages->Height()));
}

void TParvixAppearance::SetIconKind(bool colorIcons)
{
    ApplyIconKind(colorIcons);
    SetColorIconOption(colorIcons);
}

void TParvixAppearance::ApplyIconKind(bool colorIcons)
{
    // The update handlers of acSetColorIcon and acSetIconFont read this flag to decide which of
    // the two is enabled.
    m_colorIcons = colorIcons;
    m_sideBarImages = colorIcons ? m_window.SVGIconImageSideBar : m_window.SVGIconImageSideBarMono;
    m_pagesImages = colorIcons ? m_window.SVGIconImagePages : m_window.SVGIconImagePagesMono;
    TSVGIconImageList *actionImages = colorIcons ? m_window.SVGIconImageAction : m_window.SVGIconImageActionMono;
    m_window.toFile->SetImages(actionImages);
    m_window.Actions->SetImages(actionImages);
    m_window.mmMain->SetImages(actionImages);
    ::SetColorIcons(colorIcons);
    ShowSideBarIcons();
    RefreshButtonGlyphs();
}

void TParvixAppearance::SetIconSize(bool largeIcons)
{
    ApplyIconSize(largeIcons);
    SetLargeIconOption(largeIcons);
}

// Resizes the coloured and the single-colour lists together, so that changing the icon kind keeps
// the size.
void TParvixAppearance::ApplyIconSize(bool largeIcons)
{
    m_largeIcons = largeIcons;
    const int size = largeIcons ? m_window.FLargeIconSize : m_window.FSmallIconSize;
    m_window.paSideBar->Font().SetName(PvxGlobals().AppFont.Name);
    m_window.paSideBar->Font().SetHeight(SideBarFontHeight(m_window.Font().Height(), largeIcons));
    for (TSVGIconImageList *images : {m_window.SVGIconImageAction, m_window.SVGIconImageActionMono,
                                      m_window.SVGIconImagePages, m_window.SVGIconImagePagesMono})
        images->SetSize(size);
    for (TSVGIconImageList *images : {m_window.SVGIconImageSideBar, m_window.SVGIconImageSideBarMono})
        images->SetSize(SideBarIconSize(size));
    // Buttons take the width the action images really have, and the computed size only when the
    // list has no images. A width of 24 makes the bar 24 + 8 = 32 high.
    const int buttonSize = m_window.Actions->Images() ? m_window.Actions->Images()->Width() : size;
    m_window.toFile->SetButtonHeight(buttonSize);
    m_window.toFile->SetButtonWidth(buttonSize);
    // The bar keeps the margin around its buttons the window gave it.
    m_window.toFile->SetHeight(buttonSize + ToolBarMargin);
    ShowSideBarIcons();
}

void TParvixAppearance::ShowAbout()
{
    const TPvxGlobals &globals = PvxGlobals();
    ShowAboutBox<TfmAboutHVWorkbench>(globals.VersionMajor, globals.VersionMinor, globals.VersionRelease,
                                      globals.VersionBuild, 0);
    m_window.SetWindowTitle();
}

// Climbs from the focused widget through its parents and uses the first positive HelpContext. A
// widget without that property reads as 0 and is passed over. With no focus, or nothing found up
// to the window, the window's own context is used.
void TParvixAppearance::ShowContextHelp()
{
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const int context = widget->property("HelpContext").toInt();
        if (context > 0) {
            Application->HelpContext(context);
            return;
        }
        if (widget == &m_window)
            break;
    }
    Application->HelpContext(m_window.HelpContext());
}

// ---- Installation

void TParvixAppearance::SetHelpContexts()
{
    m_window.SetHelpContext(ParvixWindowHelpContext);
    for (const THelpPage &page : HelpPages) {
        if (TTabSheet *sheet = m_window.Page(QLatin1String(page.Page)))
            sheet->SetHelpContext(page.Context);
    }
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F1), &m_window);
    shortcut->setContext(Qt::WindowShortcut);
    // Passing this as the context object ends the connection when the appearance object is
    // destroyed.
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { ShowContextHelp(); });
}

void TParvixAppearance::ConnectActions()
{
    // Gives a command its behaviour and its enabled test; a name without an action is silently
    // skipped.
    const auto connect = [this](const char *name, std::function<void()> execute, std::function<bool()> enabled) {
        TCustomAction *action = m_window.Action(QLatin1String(name));
        if (!action)
            return;
        action->OnExecute = [execute = std::move(execute)](QObject *) { execute(); };
        action->OnUpdate = [action, enabled = std::move(enabled)](QObject *) { action->SetEnabled(enabled()); };
    };
    const auto always = [] { return true; };
    connect("CambiaFont", [this] { CambiaFontExecute(); }, always);
    connect("acStyleSelection", [this] { StyleSelectionExecute(); }, always);
    connect("acSetColorIcon", [this] { SetIconKind(true); }, [this] { return !m_colorIcons; });
    connect("acSetIconFont", [this] { SetIconKind(false); }, [this] { return m_colorIcons; });
    connect("acSetBigIcons", [this] { SetIconSize(true); }, [this] { return !m_largeIcons; });
    connect("acSetSmallIcons", [this] { SetIconSize(false); }, [this] { return m_largeIcons; });
    // Uses the window's context whatever has the focus, unlike F1, which starts at the focused
    // widget.
    connect("actnHelp", [this] { Application->HelpContext(m_window.HelpContext()); }, always);
    if (auto *about = Named<Vcl::TMenuItem>(m_window, QStringLiteral("miInformazioni")))
        about->OnClick = [this](QObject *) { ShowAbout(); };
}

// The order matters: the sizes must be stored before ApplyIconSize reads them, and the SQL memos
// get their font after the other settings.
void TParvixAppearance::Install()
{
    ScaleForPPI(ScreenPPI());
    ConnectActions();
    SetHelpContexts();
    Application->SetHelpHook(ShowParvixHelp);
    SetMonochromeColor();
    const TPvxGlobals &globals = PvxGlobals();
    ApplyIconKind(globals.ColorIcon);
    ApplyIconSize(globals.LargeIcon);
    SetSqlTextFonts();
}

TParvixAppearance *InstallParvixAppearance(TfmParvixEnt &window)
{
    // The window is the QObject parent and deletes the object, so the caller must not.
    auto *appearance = new TParvixAppearance(window);
    appearance->Install();
    return appearance;
}
