#pragma once

// The library's about box: a picture, the application's title, its version and the
// maker's notice. Programs derive their own about window from it and open it with
// ShowAboutBox.

#include "Format.h"
#include "Forms.h"

#include <memory>

class TBevel;
class TBitBtn;
class TImage;
class TLabel;
class TZBXPanel;

class TfmZBAbout : public TForm
{
    Q_OBJECT

public:
    explicit TfmZBAbout(TComponentCore *owner);

    // The build settings HV_MAKER_NOTICE and HV_MAKER_URL; both empty unless the build
    // sets them.
    static QString MakerNotice();
    static QString MakerWebAddress();

    // What a click on the logo opens: the maker's address, taken only when it is "https".
    QString LogoWebAddress;

    TZBXPanel *paImage = nullptr;
    TImage *Image = nullptr;
    TLabel *lbAppName = nullptr;
    TLabel *lbVersion = nullptr;
    TBevel *Bevel1 = nullptr;
    TLabel *lbCopyright = nullptr;
    TImage *ImageLogo = nullptr;
    TBitBtn *OKButton = nullptr;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void ImageLogoClick(QObject *Sender);

    // Shows the version numbers in the version line, whose text is the format.
    void ShowVersion(int Major, int Minor, int Release, int Build);

private:
    void BuildPicture();
    void BuildTexts();
    void ShowLogoAsLink();
};

// Makes a window of the about box's class T (TfmZBAbout or a descendant) without owner,
// shows the version, the application's title and the help context (0 keeps the window's)
// in it, shows it modally and frees it.
template <typename T>
void ShowAboutBox(int Major, int Minor, int Release, int Build, int HelpContext)
{
    static_assert(std::is_base_of_v<TfmZBAbout, T>, "ShowAboutBox shows an about box");
    std::unique_ptr<T> form(CreateForm<T>(nullptr));
    TfmZBAbout &about = *form;
    about.ShowVersion(Major, Minor, Release, Build);
    about.lbAppName->Font().SetStyle(about.lbAppName->Font().Style() | fsBold);
    about.lbAppName->SetCaption(Application->Title());
    if (HelpContext != 0)
        about.SetHelpContext(HelpContext);
    about.ShowModal();
}
