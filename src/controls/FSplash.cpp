/*
 * Builds a fixed-size borderless window in code: a white panel with a picture above three text
 * lines stacked at the bottom. The constructor places the controls with their stored texts and
 * ends in ReadState; FormCreate then fills in picture, fonts and title, and FormShow writes the
 * version line. Title and version come through two process-wide hooks, each falling back to a
 * default while it is empty.
 */
#include "FSplash.h"

#include "ExtCtrls.h"
#include "Format.h"
#include "ZBXExtCtrls.h"
#include "PlacedControl.h"

namespace {

const QString SplashPicture = QStringLiteral(":/pictures/HVWORKBENCH.png");
constexpr int LinePanelHeight = 25;

// A function-local static is built on first use, so a hook can be set or read during static
// initialisation in any order.
TSplashTitleHook &TitleHook()
{
    static TSplashTitleHook hook;
    return hook;
}

TSplashVersionHook &VersionHook()
{
    static TSplashVersionHook hook;
    return hook;
}

void AddBold(TFont &font, TColor color)
{
    font.SetColor(color);
    font.SetStyle(font.Style() | fsBold);
}

} // namespace

TSplashTitleHook SetSplashTitleHook(TSplashTitleHook hook)
{
    return std::exchange(TitleHook(), std::move(hook));
}

TSplashVersionHook SetSplashVersionHook(TSplashVersionHook hook)
{
    return std::exchange(VersionHook(), std::move(hook));
}

QString SplashTitle()
{
    return TitleHook() ? TitleHook()() : Application->Title();
}

TVersionInfo SplashVersion()
{
    return VersionHook() ? VersionHook()() : ProgramVersion();
}

TSplashForm::TSplashForm(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(304);
    SetClientHeight(281);
    Font().SetColor(clBlack);

    Panel1 = PlaceControl<TZBXPanel>(this, this, "Panel1", {0, 0, 304, 281});
    Panel1->SetAlign(alClient);
    Panel1->SetBevelInner(bvLowered);
    Panel1->SetColor(clWhite);
    Panel1->SetCaption(QString());

    // The lines sit at the bottom, from the top: title, version, waiting line.
    ZBXPanel1 = MakeLinePanel("ZBXPanel1", 254, QStringLiteral("Caricamento in corso... attendere."));
    paVersion = MakeLinePanel("paVersion", 229, QStringLiteral("Versione %d.%d.%d"));
    // With a height of 25 the tops 204, 229 and 254 follow each other without gaps and end at 279,
    // 2 above the bottom edge.
    paTitle = MakeLinePanel("paTitle", 204, QString());

    Bevel1 = PlaceControl<TBevel>(this, Panel1, "Bevel1", {2, 2, 300, 2});
    Bevel1->SetAlign(alTop);
    Bevel1->SetShape(bsTopLine);

    Image = PlaceControl<TImage>(this, Panel1, "Image", {2, 4, 300, 200});
    Image->SetAlign(alClient);
    Image->SetCenter(true);
    Image->SetProportional(true);
    Image->SetStretch(true);

    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("SplashForm"));
}

TZBXPanel *TSplashForm::MakeLinePanel(const char *name, int top, const QString &caption)
{
    auto *panel = PlaceControl<TZBXPanel>(this, Panel1, name, {2, top, 300, LinePanelHeight});
    panel->SetAlign(alBottom);
    panel->SetBevelOuter(bvLowered);
    panel->SetCaption(caption);
    return panel;
}

void TSplashForm::FormCreate(QObject *)
{
    QImage picture(SplashPicture);
    if (!picture.isNull())
        Image->SetPicture(picture);
    AddBold(paTitle->Font(), clBlue);
    AddBold(paVersion->Font(), clRed);
    paTitle->SetCaption(SplashTitle());
    // By now the caption holds the translated text, because translations are applied before
    // OnCreate.
    m_versionFormat = paVersion->Caption();
}

void TSplashForm::FormShow(QObject *)
{
    SetCaption(QStringLiteral(" "));
    // Asked again at each show, so a version hook set after creation still counts, while the title
    // stays as FormCreate read it.
    const TVersionInfo version = SplashVersion();
    paVersion->SetCaption(Format(m_versionFormat, {version.Major, version.Minor, version.Release}));
}
