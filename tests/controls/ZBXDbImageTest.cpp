/*
 * Exercises a picture control bound to a text field: the field holds a file name, and the control
 * finds, shows, copies or refuses the file behind it. The fixture builds a one-record dataset and
 * a temporary folder tree, and swaps the picture dialog for a function that returns m_answer and
 * keeps the request it was given. Tests write solid-colour PNG files, trigger a load or change the
 * field, then compare the stored text, the files on disk and the colour of one pixel. The dialog
 * hook must be in place before a load and removed before the fixture goes away.
 */
#include "ControlsFixture.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "ExtDlgs.h"
#include "Exceptions.h"
#include "Fields.h"
#include "ZBMultiLanguage.h"
#include "ZBStrUtils.h"
#include "ZBXDbImage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every pixel has the same colour, so the tests can tell which picture was loaded from pixel (0,
// 0) alone.
QImage Filled(QColor colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One record whose PICTURE field names a picture; an images folder and another folder of
// pictures; the picture dialog answers with the file set in m_answer.
class ZBXDbImageTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitializeMultiLanguage();
        // The tests compare captions and error messages with literal English text, so the language
        // is fixed here.
        SetCurrentLanguage(mlEnglish);
        m_data.FieldDefs().Add("PICTURE", ftString, 200);
        m_data.CreateDataSet();
        m_data.FieldByName("PICTURE")->SetDisplayLabel("Picture");
        // The record starts with an empty name; the tests for the empty caption and for the
        // refused edit rely on that.
        m_data.AppendRecord({QString()});
        m_source.SetDataSet(&m_data);
        QDir(m_root.path()).mkpath("images");
        QDir(m_root.path()).mkpath("other");
        // An empty m_answer plays the user cancelling the dialog. The lambda reads the fixture at
        // call time, so a test can change m_answer between two loads.
        SetFileDialogExecutor([this](const TFileDialogRequest &request) {
            m_request = request;
            TFileDialogAnswer answer;
            answer.Accepted = !m_answer.isEmpty();
            answer.Files = {m_answer};
            return answer;
        });
    }
    void TearDown() override
    {
        // The installed lambda holds this, so it must not outlive the fixture.
        SetFileDialogExecutor(nullptr);
        FinalizeMultiLanguage();
        ControlsTest::TearDown();
    }

    // The folder is set before the field is bound. Without a folder the link keeps whatever path
    // it was constructed with, which may be a default one. The link points at m_source, so it has
    // to die before the fixture, as a local of the test does.
    std::unique_ptr<TZBXDbImageLink> Link(bool withFolder)
    {
        auto link = std::make_unique<TZBXDbImageLink>();
        if (withFolder)
            link->SetImagesPath(Images());
        link->SetDataSource(&m_source);
        link->SetDataField("PICTURE");
        return link;
    }
    QString Images() const { return m_root.filePath("images"); }
    // The folder must be one that SetUp made, since QImage::save creates no directories. Calling
    // it again with the same name overwrites the file.
    QString Picture(const QString &folder, const QString &name, QColor colour)
    {
        const QString path = m_root.filePath(folder + "/" + name);
        Filled(colour).save(path, "PNG");
        return path;
    }
    QString Stored() { return m_data.FieldByName("PICTURE")->AsString(); }
    void Store(const QString &text)
    {
        m_data.Edit();
        m_data.FieldByName("PICTURE")->SetAsString(text);
        m_data.Post();
    }

    QTemporaryDir m_root;
    // Declared before m_source, which refers to it, so that the data source is destroyed first.
    TClientDataSet m_data;
    TDataSource m_source;
    QString m_answer;
    TFileDialogRequest m_request;
};

TEST_F(ZBXDbImageTest, ThePictureDialogListsThePictureFormatsQtReads)
{
    const QString filter = PictureFilesFilter();
    EXPECT_TRUE(filter.startsWith("All pictures (")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.png")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.jpg")) << filter.toStdString();
    TOpenPictureDialog dialog;
    EXPECT_EQ(dialog.Filter(), filter);
}

TEST_F(ZBXDbImageTest, APictureChosenElsewhereIsCopiedIntoTheImagesFolderByItsBareName)
{
    auto link = Link(true);
    EXPECT_EQ(link->ImagesPath(), NormalizeFolderPath(Images()));
    EXPECT_TRUE(link->ImagesPath().endsWith('/'));
    m_answer = Picture("other", "red.png", Qt::red);
    link->LoadImageFromFile();
    EXPECT_EQ(m_request.Directory, link->ImagesPath()) << "the dialog starts in the images folder";
    EXPECT_EQ(Stored(), "red.png");
    EXPECT_TRUE(QFileInfo::exists(Images() + "/red.png"));
    EXPECT_FALSE(link->IsEmpty());
    EXPECT_EQ(link->Image()->Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(link->ImageFileName(), link->ImagesPath() + "red.png");
}

TEST_F(ZBXDbImageTest, TheSameFileIsNotCopiedAgainAndADifferentOneOfThatNameStops)
{
    auto link = Link(true);
    const QString inFolder = Picture("images", "red.png", Qt::red);
    // Both files hold the same red picture. An unchanged modification time shows that the load
    // stored the name without writing the file again.
    const QDateTime written = QFileInfo(inFolder).lastModified();
    m_answer = Picture("other", "red.png", Qt::red);
    link->LoadImageFromFile();
    EXPECT_EQ(Stored(), "red.png");
    EXPECT_EQ(QFileInfo(inFolder).lastModified(), written);
    // Ends the edit that the load left open, so that Store starts from a posted record.
    m_data.Post();

    Store("keep.png");
    // Replaces the red file in the other folder with a blue one: same name as the file in the
    // images folder, different content.
    m_answer = Picture("other", "red.png", Qt::blue);
    try {
        link->LoadImageFromFile();
        FAIL() << "a different file of the same name must not replace the one there";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(),
                  QString("Cannot copy file \"%1\" as \"%2\"").arg(m_answer, link->ImagesPath() + "red.png"));
    }
    EXPECT_EQ(Stored(), "keep.png");
    EXPECT_EQ(QImage(inFolder).pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(ZBXDbImageTest, AFileOfAnotherFolderIsRefusedAndThePreviousPictureComesBack)
{
    auto link = Link(true);
    const QString shown = Picture("other", "green.png", Qt::green);
    // A full path outside the images folder is already stored here, unlike in the copying tests,
    // where the field starts empty. In this state choosing another outside file raises instead of
    // copying.
    Store(shown);
    ASSERT_EQ(link->ImageFileName(), shown) << "a full path shows that file";
    EXPECT_EQ(link->Image()->Picture().pixelColor(0, 0), QColor(Qt::green));
    m_answer = Picture("other", "blue.png", Qt::blue);
    try {
        link->LoadImageFromFile();
        FAIL() << "a picture outside the images folder must not be stored";
    } catch (const EInOutError &error) {
        EXPECT_EQ(error.Message(), "Warning: is not possible to save data in a different folder");
        EXPECT_EQ(error.HelpContext(), 2000);
    }
    // Both the field and the shown picture must be back at the green file, so a refused load
    // leaves no trace.
    EXPECT_EQ(Stored(), shown);
    EXPECT_EQ(link->Image()->Picture().pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(ZBXDbImageTest, WithoutAnImagesFolderTheFullNameIsStored)
{
    auto link = Link(false);
    if (!link->ImagesPath().isEmpty())
        GTEST_SKIP() << "a default images folder is set";
    m_answer = Picture("other", "red.png", Qt::red);
    link->LoadImageFromFile();
    EXPECT_EQ(Stored(), m_answer);
}

TEST_F(ZBXDbImageTest, AMissingPictureShowsItsNameBetweenQuestionMarks)
{
    auto link = Link(true);
    // No such file is ever written. The link still resolves the name against the images folder,
    // which the hint shows after the field's display label.
    Store("x.png");
    EXPECT_EQ(link->Caption(), "?\"x.png\"?");
    EXPECT_TRUE(link->IsEmpty());
    EXPECT_EQ(link->Hint(), "Picture\n" + link->ImagesPath() + "x.png");
}

TEST_F(ZBXDbImageTest, TheEmptyCaptionFollowsItsStyle)
{
    auto link = Link(true);
    // The default style takes the caption from the field's display label, set in SetUp.
    EXPECT_EQ(link->Caption(), "Picture");
    link->SetEmptyCaptionStyle(csSize);
    link->SetClientWidth(200);
    link->SetClientHeight(100);
    EXPECT_EQ(link->BorderWidth(), 4);
    // The border is taken off on both sides: 200 - 2 * 4 = 192 and 100 - 2 * 4 = 92.
    EXPECT_EQ(link->Caption(), "192x92");
    link->SetEmptyCaptionStyle(csNone);
    EXPECT_EQ(link->Caption(), "");
}

TEST_F(ZBXDbImageTest, DeleteEmptiesTheFieldAndShowsTheEmptyCaption)
{
    auto link = Link(true);
    Picture("images", "red.png", Qt::red);
    Store("red.png");
    ASSERT_FALSE(link->IsEmpty());
    QTest::keyClick(link.get(), Qt::Key_Delete);
    EXPECT_EQ(Stored(), "");
    EXPECT_TRUE(link->IsEmpty());
    EXPECT_EQ(link->Caption(), "Picture");
}

TEST_F(ZBXDbImageTest, ARecordThatCannotBeEditedRefusesAPicture)
{
    auto link = Link(true);
    // The dataset now refuses to enter edit state, so the load must raise before it changes the
    // field.
    m_data.SetReadOnly(true);
    m_answer = Picture("other", "red.png", Qt::red);
    try {
        link->LoadImageFromFile();
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Cannot edit field if you aren't in edit state");
    }
    EXPECT_EQ(Stored(), "");
}

TEST_F(ZBXDbImageTest, LoadPictureFileFallsBackToTheDefaultAndNeverRaises)
{
    TImage image;
    const QString fallback = Picture("other", "blue.png", Qt::blue);
    LoadPictureFile(m_root.filePath("missing.png"), &image, fallback);
    EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::blue));
    // With neither a file nor a fallback the image is emptied; the blue picture of the previous
    // call must not remain.
    LoadPictureFile("", &image, "");
    EXPECT_TRUE(image.Picture().isNull());
    QString name = Images() + "/";
    m_answer.clear();
    // A cancelled dialog returns false and leaves the name as it was, so callers can keep using
    // it.
    EXPECT_FALSE(OpenPictureFile(name, &image, "", 0, 1));
    EXPECT_EQ(name, Images() + "/");
    m_answer = Picture("other", "red.png", Qt::red);
    // The name still points into the images folder while the chosen file lies in the other one,
    // and here that difference raises.
    EXPECT_THROW(OpenPictureFile(name, &image, "", 7, 1), EInOutError);
}

} // namespace
