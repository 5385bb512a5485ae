// The about box: the version line in each language, the picture beside the program, the
// descendant class it is made of and the maker's settings.

#include "FZBXAboutVCL.h"

#include "AppInfo.h"
#include "Buttons.h"
#include "ChooserFixture.h"
#include "ExtCtrls.h"
#include "FormTestSupport.h"
#include "Shell.h"
#include "StdCtrls.h"
#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A program's own about window, as the shell derives one.
class TfmProgramAbout : public TfmZBAbout
{
public:
    // Takes the name and then reads the stored state under that same name, which gives the
    // descendant the labels and the size that the tests expect.
    explicit TfmProgramAbout(TComponentCore *owner) : TfmZBAbout(owner)
    {
        SetName(QStringLiteral("fmAbout"));
        ReadState(QStringLiteral("fmAbout"));
    }
};

// Keeps the tests away from the real browser: web addresses go to m_opened instead. The handler
// and the title are shared by the whole program, so both are saved before a test and put back
// after it.
class AboutTest : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        // The handler captures this fixture, so it must be replaced again before the fixture is
        // destroyed.
        m_savedOpen = SetShellWebOpenHandler([this](const QString &address) {
            m_opened << address;
            return true;
        });
        m_savedTitle = Application->Title();
        Application->SetTitle(QStringLiteral("HVWorkbench"));
    }
    void TearDown() override
    {
        SetShellWebOpenHandler(m_savedOpen);
        // An empty folder ends the override, which may still point into this test's own folder.
        SetProgramFolderOverride(QString());
        Application->SetTitle(m_savedTitle);
        ChooserTest::TearDown();
    }

    // Opens the box as class T, lets the test look at it while it is open and then closes it with
    // mrOk. The numbers 7, 5, 0, 123 come out as "7.5 (Build 0.123)".
    template <typename T = TfmZBAbout>
    void Show(std::function<void(TfmZBAbout &)> look, int helpContext = 0)
    {
        AnswerNextModalForm([&](TCustomForm &form) {
            look(dynamic_cast<TfmZBAbout &>(form));
            form.SetModalResult(mrOk);
        });
        ShowAboutBox<T>(7, 5, 0, 123, helpContext);
    }

    // Qt picks the file format from the name's extension, so the same method writes the PNG and
    // the JPEG.
    void WritePicture(const QString &name, const QColor &color)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(m_folder.File(name)));
    }

    // Reads one pixel from the middle, (20, 15) in a 40 by 30 picture; the pictures written here
    // have a single colour, so one is enough.
    static QColor CentreColour(const TImage &image)
    {
        const QImage &picture = image.Picture();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }

    TTestFolder m_folder;
    QStringList m_opened;

private:
    TShellWebOpenHandler m_savedOpen;
    QString m_savedTitle;
};

TEST_F(AboutTest, TheVersionLineSpeaksTheInterfaceLanguage)
{
    struct Case
    {
        TAppLanguage Language;
        const char *Caption;
        const char *Line;
    };
    const Case cases[] = {{mlEnglish, "About", "Version 7.5 (Build 0.123)"},
                          {mlItalian, "Informazioni", "Versione 7.5 (Build 0.123)"}};
    for (const Case &c : cases) {
        // The language has to be set before the window is built, since the caption and the version
        // line are read as soon as it opens.
        SetCurrentLanguage(c.Language);
        Show([&](TfmZBAbout &about) {
            EXPECT_EQ(about.lbVersion->Caption(), QLatin1String(c.Line));
            EXPECT_EQ(about.Caption(), QLatin1String(c.Caption));
        });
    }
}

TEST_F(AboutTest, ShowsTheTitleBoldAndTheDescendantClassWithItsHelpContext)
{
    bool programWindow = false;
    // The class is passed as the template argument, and the cast inside the lambda shows that the
    // window really is the descendant and not the base.
    Show<TfmProgramAbout>(
        [&](TfmZBAbout &about) {
            programWindow = dynamic_cast<TfmProgramAbout *>(&about) != nullptr;
            EXPECT_EQ(about.Name(), QStringLiteral("fmAbout"));
            EXPECT_EQ(about.lbAppName->Caption(), QStringLiteral("HVWorkbench"));
            for (TLabel *label : {about.lbAppName, about.lbVersion, about.lbCopyright})
                EXPECT_TRUE(label->Font().Style().testFlag(fsBold)) << label->Name().toStdString();
            EXPECT_EQ(about.HelpContext(), 77);
            EXPECT_EQ(about.ActiveControl(), about.OKButton);
            EXPECT_EQ(about.ClientWidth(), 397);
            EXPECT_EQ(about.ClientHeight(), 391);
        },
        77);
    EXPECT_TRUE(programWindow);
}

TEST_F(AboutTest, APictureBesideTheProgramReplacesTheStoredOneAndTheJpegWins)
{
    SetProgramFolderOverride(m_folder.Path());
    QImage stored;
    // The folder is still empty, so this first run gives the stored picture for comparison.
    Show([&](TfmZBAbout &about) { stored = about.Image->Picture(); });
    EXPECT_FALSE(stored.isNull());
    EXPECT_EQ(stored, QImage(QStringLiteral(":/pictures/HVWORKBENCH.png")));

    WritePicture(QStringLiteral("Splash.png"), Qt::red);
    QColor shown;
    Show([&](TfmZBAbout &about) { shown = CentreColour(*about.Image); });
    EXPECT_EQ(shown, QColor(Qt::red));

    // The red PNG is still in the folder, so a blue centre shows that the JPEG is preferred when
    // both are present.
    WritePicture(QStringLiteral("Splash.jpg"), Qt::blue);
    Show([&](TfmZBAbout &about) { shown = CentreColour(*about.Image); });
    // A JPEG keeps a plain colour within a step or two.
    EXPECT_LE(shown.red(), 8);
    EXPECT_LE(shown.green(), 8);
    // Full blue is 255, and the same allowance of 8 leaves 247.
    EXPECT_GE(shown.blue(), 247);
}

TEST_F(AboutTest, ABrokenPictureBesideTheProgramIsReportedAndTheStoredOneStays)
{
    SetProgramFolderOverride(m_folder.Path());
    // The name is right but the content cannot be decoded, so the file is found and then fails on
    // loading.
    m_folder.Write(QStringLiteral("Splash.png"), QByteArray("not a picture"));
    QStringList errors;
    // The error must arrive at the application's handler instead of ending ShowAboutBox. The
    // lambda writes to a local list, hence the reset right after the run.
    Application->OnException = [&](QObject *, const Exception &error) { errors << error.Message(); };
    QImage shown;
    Show([&](TfmZBAbout &about) { shown = about.Image->Picture(); });
    Application->OnException = nullptr;
    // Checked with an assertion that stops the test, since first() on an empty list is not
    // allowed.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Splash.png"))) << errors.first().toStdString();
    EXPECT_EQ(shown, QImage(QStringLiteral(":/pictures/HVWORKBENCH.png")));
}

TEST_F(AboutTest, WithTheDefaultBuildSettingsTheNoticeIsEmptyAndTheLogoOpensNothing)
{
    EXPECT_TRUE(TfmZBAbout::MakerNotice().isEmpty());
    EXPECT_TRUE(TfmZBAbout::MakerWebAddress().isEmpty());
    Show([&](TfmZBAbout &about) {
        EXPECT_TRUE(about.lbCopyright->Caption().isEmpty());
        // Qt sets this attribute when a widget is given a cursor of its own, so it tells whether
        // the logo presents itself as a link.
        EXPECT_FALSE(about.ImageLogo->testAttribute(Qt::WA_SetCursor));
        QTest::mouseClick(about.ImageLogo, Qt::LeftButton);
    });
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(AboutTest, TheLogoOpensAnHttpsAddressOnly)
{
    struct Case
    {
        const char *Address;
        bool Opened;
    };
    const Case cases[] = {{"https://example.org/", true},  {"HTTPS://example.org", true}, {"http://example.org", false},
                          {"file:///etc/passwd", false}, {"https://", false},           {"", false}};
    for (const Case &c : cases) {
        m_opened.clear();
        bool linkCursor = false;
        Show([&](TfmZBAbout &about) {
            about.LogoWebAddress = QLatin1String(c.Address);
            // The window is already open when the address is set, so the show handler is called
            // again to bring the logo's cursor in line with it.
            about.FormShow(&about);
            linkCursor = about.ImageLogo->testAttribute(Qt::WA_SetCursor);
            QTest::mouseClick(about.ImageLogo, Qt::LeftButton);
        });
        // A refused address must neither reach the handler nor show the link cursor; the list is
        // cleared for each case so that the count belongs to it alone.
        EXPECT_EQ(m_opened.size(), c.Opened ? 1 : 0) << c.Address;
        EXPECT_EQ(linkCursor, c.Opened) << c.Address;
    }
}

} // namespace
