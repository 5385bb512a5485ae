/*
 * Builds the about window in code, fills in its texts and picture, and opens the maker's web page
 * from the logo. The constructor places the controls with starting captions and hooks up the
 * handlers; FormCreate swaps in the library's messages, and ShowVersion turns the version label's
 * text from a format into the finished line. FormShow may exchange the picture. LogoWebAddress is
 * shared state: it decides both how the logo looks and whether a click does anything.
 */
#include "FZBXAboutVCL.h"

#include "AppInfo.h"
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Shell.h"
#include "StdCtrls.h"
#include "ZBLibMessages.h"
#include "ZBXExtCtrls.h"
#include "PlacedControl.h"

#include <QFileInfo>

#ifndef HV_MAKER_NOTICE
// The setting has to be a quoted string literal, because MakerNotice hands it to QStringLiteral,
// which accepts nothing else.
#define HV_MAKER_NOTICE ""
#endif
#ifndef HV_MAKER_URL
#define HV_MAKER_URL ""
#endif

namespace {

const QString StoredPicture = QStringLiteral(":/pictures/HVWORKBENCH.png");
const QString StoredLogo = QStringLiteral(":/pictures/HVLOGO.png");
// Pictures beside the program take the stored one's place; the later one wins.
const char *const ReplacementPictures[] = {"Splash.png", "Splash.jpg"};

void MakeBold(TControl &control)
{
    control.Font().SetStyle(control.Font().Style() | fsBold);
}

bool IsHttpsAddress(const QString &address)
{
    return address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) && address.length() > 8;
}

} // namespace

TfmZBAbout::TfmZBAbout(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmZBAbout"));
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetShowHint(true);
    SetClientWidth(397);
    SetClientHeight(391);
    SetCaption(QStringLiteral("About"));
    BuildPicture();
    BuildTexts();
    SetActiveControl(OKButton);
    LogoWebAddress = MakerWebAddress();
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmZBAbout"));
}

QString TfmZBAbout::MakerNotice()
{
    return QStringLiteral(HV_MAKER_NOTICE);
}

QString TfmZBAbout::MakerWebAddress()
{
    return QStringLiteral(HV_MAKER_URL);
}

void TfmZBAbout::BuildPicture()
{
    paImage = PlaceControl<TZBXPanel>(this, this, "paImage", {46, 8, 304, 204});
    paImage->SetBevelOuter(bvLowered);
    paImage->SetCaption(QString());
    // The image leaves 2 pixels of the panel free on each side (2 + 300 + 2 = 304 and 2 + 200 + 2
    // = 204), which keeps the lowered bevel visible.
    Image = PlaceControl<TImage>(this, paImage, "Image", {2, 2, 300, 200});
    Image->SetCenter(true);
    Image->SetProportional(true);
    Image->SetStretch(true);
    Image->SetTransparent(true);
    Image->SetPicture(QImage(StoredPicture));
}

void TfmZBAbout::BuildTexts()
{
    lbAppName = PlaceControl<TLabel>(this, this, "lbAppName", {8, 220, 381, 40});
    lbAppName->SetAutoSize(false);
    lbAppName->SetWordWrap(true);
    lbAppName->SetAlignment(taRightJustify);
    lbVersion = PlaceControl<TLabel>(this, this, "lbVersion", {8, 264, 381, 16});
    lbVersion->SetAutoSize(false);
    lbVersion->SetAlignment(taRightJustify);
    lbVersion->SetCaption(QStringLiteral("Version %d.%d (Build %d.%d)"));
    Bevel1 = PlaceControl<TBevel>(this, this, "Bevel1", {8, 290, 381, 2});
    Bevel1->SetShape(bsTopLine);
    lbCopyright = PlaceControl<TLabel>(this, this, "lbCopyright", {8, 300, 309, 48});
    lbCopyright->SetAutoSize(false);
    lbCopyright->SetWordWrap(true);
    lbCopyright->SetCaption(MakerNotice());
    ImageLogo = PlaceControl<TImage>(this, this, "ImageLogo", {333, 298, 56, 56});
    ImageLogo->SetProportional(true);
    ImageLogo->SetStretch(true);
    ImageLogo->SetPicture(QImage(StoredLogo));
    ImageLogo->OnClick = [this](QObject *sender) { ImageLogoClick(sender); };
    OKButton = PlaceControl<TBitBtn>(this, this, "OKButton", {161, 358, 75, 25});
    OKButton->SetCaption(QStringLiteral("OK"));
    OKButton->SetDefault(true);
    OKButton->SetCancel(true);
    OKButton->SetModalResult(mrOk);
}

// Puts the version format into the label again, so ShowVersion has to run after this handler or
// its numbers are overwritten.
void TfmZBAbout::FormCreate(QObject *)
{
    SetParentFont(false);
    SetCaption(ZBLibMessages::STR_ABOUT());
    lbVersion->SetCaption(ZBLibMessages::STR_VERSION());
    MakeBold(*lbAppName);
    MakeBold(*lbVersion);
    MakeBold(*lbCopyright);
    ShowLogoAsLink();
}

// Only a logo that leads somewhere looks like a link.
void TfmZBAbout::ShowLogoAsLink()
{
    if (IsHttpsAddress(LogoWebAddress))
        ImageLogo->setCursor(Qt::PointingHandCursor);
    else
        ImageLogo->unsetCursor();
}

void TfmZBAbout::FormShow(QObject *)
{
    // LogoWebAddress is public and may have changed since FormCreate, so the cursor is worked out
    // again.
    ShowLogoAsLink();
    for (const char *name : ReplacementPictures) {
        const QString fileName = ProgramFolder() + QLatin1String(name);
        if (QFileInfo::exists(fileName))
            Image->LoadFromFile(fileName);
    }
}

void TfmZBAbout::PrepareToShow(int Major, int Minor, int Release, int Build, int HelpContext)
{
    ShowVersion(Major, Minor, Release, Build);
    lbAppName->Font().SetStyle(lbAppName->Font().Style() | fsBold);
    lbAppName->SetCaption(Application->Title());
    if (HelpContext != 0)
        SetHelpContext(HelpContext);
}

// Takes the label's caption as the format and overwrites it with the result: "Version %d.%d (Build
// %d.%d)" with 2, 1, 0 and 57 becomes "Version 2.1 (Build 0.57)". The placeholders are then gone,
// so another call needs the format set again first.
void TfmZBAbout::ShowVersion(int Major, int Minor, int Release, int Build)
{
    lbVersion->SetCaption(Format(lbVersion->Caption(), {Major, Minor, Release, Build}));
}

void TfmZBAbout::ImageLogoClick(QObject *)
{
    // The address is tested again at the click, so one that is not https does not reach the shell,
    // whatever cursor the logo shows.
    if (IsHttpsAddress(LogoWebAddress))
        ShellOpenWebAddress(LogoWebAddress);
}
