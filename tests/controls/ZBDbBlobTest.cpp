/*
 * Exercises a blob panel bound to a dataset field: which viewer it picks for the content, and how
 * loading, saving, showing and deleting move bytes between the field and files. The fixture
 * replaces the file dialog and the desktop's opener with handlers, so a test sets m_answer before
 * an operation and afterwards inspects m_request, m_opened or the field itself. Viewer
 * registrations and file types are held by the classes rather than by a panel, so tests that
 * change them affect panels created later. The blob unit is initialised before a panel is built
 * and finalised when the test ends.
 */
#include "ControlsFixture.h"

#include "ApplicationErrors.h"
#include "ClientDataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Fields.h"
#include "FieldsBlob.h"
#include "FileDialogs.h"
#include "SVGIconImageList.h"
#include "Shell.h"
#include "TextFiles.h"
#include "ZBDbBlob.h"
#include "ZBMultiLanguage.h"

#include <QBuffer>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes a 20 by 10 picture of one colour in memory. Calling it again with the same colour gives
// the same bytes, which lets tests compare a saved file with a fresh call.
QByteArray PngBytes(QColor colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The length is explicit and must follow the text: 4 control bytes and 26 characters make 30, and
// the 31st byte is the literal's closing zero. Comparisons with this value therefore cover a null
// byte as well.
const QByteArray Unknown("\x01\x02\x03\x04 not a known format at all", 31);

// One record with a blob, a memo and a string field, in edit state, bound through a data
// source; the panels sit on a shown host. The file dialogs answer m_answer; the desktop's
// opener records what it is given.
class ZBDbBlobTest : public ControlsTest
{
protected:
    // TearDown undoes these steps in reverse order, so a step added here needs its counterpart at
    // the matching place there.
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        InitializeZBDbBlob();
        m_data.FieldDefs().Add("DATA", ftBlob);
        m_data.FieldDefs().Add("NOTE", ftMemo);
        m_data.FieldDefs().Add("NAME", ftString, 20);
        m_data.CreateDataSet();
        m_data.AppendRecord({QVariant(), QVariant(), "x"});
        // Edit state lets the tests assign blob bytes to the field directly.
        m_data.Edit();
        m_source.SetDataSet(&m_data);
        m_host.resize(400, 300);
        m_host.show();
        SetFileDialogExecutor([this](const TFileDialogRequest &request) {
            // The request is kept so that tests can check the proposed name, the filters and the
            // suffix the panel asked for.
            m_request = request;
            TFileDialogAnswer answer;
            // An empty m_answer plays a cancelled dialog; any other text is returned as the one
            // chosen file.
            answer.Accepted = !m_answer.isEmpty();
            answer.Files = {m_answer};
            return answer;
        });
        // The handler it replaces is kept, because TearDown has to put it back for whatever runs
        // next.
        m_previousOpener = SetShellOpenHandler([this](const QString &fileName) {
            m_opened.append(fileName);
            return true;
        });
    }
    void TearDown() override
    {
        SetShellOpenHandler(m_previousOpener);
        SetFileDialogExecutor(nullptr);
        FinalizeZBDbBlob();
        FinalizeMultiLanguage();
        ControlsTest::TearDown();
    }

    // The caller owns the panel. As a local of the test body it is destroyed before the host, the
    // data source and the dataset, which are fixture members. If binding raises, the unique_ptr
    // frees the panel on the way out.
    std::unique_ptr<TZBDbBlob> Panel(const char *field, bool parented = true)
    {
        auto panel = std::make_unique<TZBDbBlob>();
        if (parented) {
            panel->SetParent(&m_host);
            panel->SetBounds(0, 0, 200, 100);
        }
        panel->SetDataSource(&m_source);
        panel->SetDataField(QString::fromLatin1(field));
        return panel;
    }
    TBlobField *Blob() { return qobject_cast<TBlobField *>(m_data.FieldByName("DATA")); }
    QString FileOf(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    // Returns the first viewer of the wanted class, or null when the panel has none. The cast also
    // accepts classes derived from Viewer.
    template <typename Viewer>
    Viewer *Find(TZBDbBlob &panel)
    {
        for (int i = 0; i < panel.ViewerCount(); ++i) {
            if (auto *viewer = qobject_cast<Viewer *>(panel.Viewers(i)))
                return viewer;
        }
        return nullptr;
    }
    // Keys go to the control holding the focus.
    void PressKey(TZBDbBlob &panel, Qt::Key key)
    {
        // Qt reports a focus widget only inside the active window, so the host is activated before
        // the panel takes the focus.
        QApplication::setActiveWindow(&m_host);
        panel.Widget()->setFocus();
        // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
        // later checks too.
        ASSERT_EQ(QApplication::focusWidget(), panel.Widget());
        QTest::keyClick(panel.Widget(), key);
    }
    // Runs the action and returns the message of the error it raises. An exception of another type
    // passes through and fails the test, and an action that raises nothing yields a marker text
    // that matches none of the expected messages.
    template <typename Error, typename Action>
    QString MessageOf(Action action)
    {
        try {
            action();
        } catch (const Error &error) {
            return error.Message();
        }
        return QStringLiteral("<nothing raised>");
    }

    TClientDataSet m_data;
    TDataSource m_source;
    QWidget m_host;
    QTemporaryDir m_dir;
    QString m_answer;
    TFileDialogRequest m_request;
    QStringList m_opened;
    TShellOpenHandler m_previousOpener;
};

TEST_F(ZBDbBlobTest, TheRegistriesListTheImageViewerFirstAndForgetEmptiedLists)
{
    EXPECT_EQ(TZBDbBlob::RegisteredViewers(TZBDbBlob::BlobRegistry),
              QStringList({"TZBDbBlobImageViewer", "TZBDbBlobGenericViewer"}));
    EXPECT_TRUE(TZBDbBlob::IsTextViewerRegistered());
    EXPECT_FALSE(TZBDbBlob::IsHTMLViewerRegistered());
    TZBDbBlob::RegisterViewerClass<TZBDbBlobImageViewer>();
    EXPECT_EQ(TZBDbBlob::RegisteredViewers(TZBDbBlob::BlobRegistry).size(), 2) << "a name is there once";
    // Names are matched without regard to case. Once the second name is gone too, the list is
    // empty and counts as not registered.
    TZBDbBlob::UnregisterViewerClass("tzbdbblobimageviewer");
    TZBDbBlob::UnregisterViewerClass("TZBDbBlobGenericViewer");
    EXPECT_FALSE(TZBDbBlob::IsBlobViewerRegistered());
}

TEST_F(ZBDbBlobTest, TheMenuOffersLoadSaveShowAndDeleteAndItsDeleteFiresTheEvents)
{
    Blob()->SetAsBytes(Unknown);
    auto panel = Panel("DATA");
    TBlobViewerPopUpMenu *menu = panel->BlobViewerPopUpMenu();
    EXPECT_EQ(panel->PopupMenu(), menu);
    const QString captions[] = {"Load from file...", "Save to file...", "Show content", "Delete content"};
    ASSERT_EQ(menu->Items()->Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu->Items()->Items(i)->Caption(), captions[i]);
    int deletes = 0;
    panel->OnBlobFileOperation = [&](TZBDbBlob *, TBlobFileOperation operation, QString &) {
        // The comparison adds 1 for the event before and 1 for the event after the deletion, so a
        // single click must bring the count to 2.
        deletes += operation == boBeforeDelete || operation == boAfterDelete;
    };
    menu->Items()->Items(3)->Click();
    EXPECT_TRUE(Blob()->IsNull());
    EXPECT_EQ(deletes, 2);
}

TEST_F(ZBDbBlobTest, WithoutViewersThePanelReadsNullAndNotNull)
{
    // Finalising empties the registries, so the panel built next gets no viewers and falls back to
    // its caption. TearDown finalises once more, so the call has to bear being repeated.
    FinalizeZBDbBlob();
    auto panel = Panel("DATA");
    EXPECT_EQ(panel->ViewerCount(), 0);
    EXPECT_EQ(panel->Caption(), "NULL");
    EXPECT_TRUE(panel->IsEmpty());
    m_answer = FileOf("some.bin", Unknown);
    // Loading works without a viewer, and the caption follows the new content without binding
    // again.
    panel->LoadBlobFromFile(nullptr);
    EXPECT_EQ(Blob()->AsBytes(), Unknown);
    EXPECT_EQ(panel->Caption(), "NOT NULL");
    EXPECT_FALSE(panel->IsEmpty());
}

TEST_F(ZBDbBlobTest, APngBlobShowsInTheImageViewerAndSavesAndShowsAsPng)
{
    Blob()->SetAsBytes(PngBytes(Qt::red));
    auto panel = Panel("DATA");
    auto *viewer = Find<TZBDbBlobImageViewer>(*panel);
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(panel->CurrentViewer(), viewer);
    EXPECT_EQ(panel->Caption(), "");
    EXPECT_TRUE(viewer->Viewer()->Visible());
    EXPECT_FALSE(Find<TZBDbBlobGenericViewer>(*panel)->Viewer()->Visible());
    // Grabbing the widget proves that the picture is really painted; the centre pixel is taken
    // because it lies within the image wherever its edges fall.
    const QImage shown = panel->Widget()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    QString extension;
    QString filter;
    viewer->SaveInformation(extension, filter);
    EXPECT_EQ(filter, "png file types|*.png");
    EXPECT_EQ(extension, ".png");
    // The chosen name has no extension, and the file is expected as saved.png, so the panel has to
    // supply the viewer's extension.
    m_answer = m_dir.filePath("saved");
    panel->SaveBlobToFile(nullptr);
    EXPECT_EQ(m_request.NameFilters, QStringList({"png file types (*.png)"}));
    EXPECT_EQ(m_request.DefaultSuffix, "png");
    EXPECT_EQ(ReadFileBytes(m_dir.filePath("saved.png")), PngBytes(Qt::red));

    panel->ShowBlobContent(nullptr);
    ASSERT_EQ(m_opened.size(), 1);
    const QFileInfo opened(m_opened.first());
    // The copy is named by 14 digits followed by the extension of the viewer that recognised the
    // content.
    EXPECT_TRUE(QRegularExpression("^\\d{14}\\.png$").match(opened.fileName()).hasMatch()) << opened.fileName().toStdString();
    EXPECT_EQ(opened.absolutePath(), QFileInfo(BlobShowFolder()).absoluteFilePath());
    EXPECT_EQ(ReadFileBytes(opened.filePath()), PngBytes(Qt::red));
    // The mask 0x0077 covers the group and other bits of Qt's permission flags, so the result is 0
    // only when neither has any access to the folder.
    EXPECT_EQ(QFile::permissions(BlobShowFolder()) & 0x0077, 0) << "only the user reads the copies";
}

TEST_F(ZBDbBlobTest, AnUnknownBinaryFallsToTheGenericViewerAndNeedsAnExtensionToShow)
{
    Blob()->SetAsBytes(Unknown);
    auto panel = Panel("DATA");
    auto *generic = Find<TZBDbBlobGenericViewer>(*panel);
    ASSERT_EQ(panel->CurrentViewer(), generic);
    EXPECT_FALSE(Find<TZBDbBlobImageViewer>(*panel)->Viewer()->Visible());
    // No viewer knows an extension for these bytes and no event supplies one, so the call raises
    // before the opener is reached.
    EXPECT_EQ(MessageOf<EComponentError>([&] { panel->ShowBlobContent(nullptr); }), "Unsupported file format");
    EXPECT_TRUE(m_opened.isEmpty());

    QList<TBlobFileOperation> fired;
    panel->OnBlobFileOperation = [&](TZBDbBlob *, TBlobFileOperation operation, QString &fileName) {
        fired.append(operation);
        // The name is passed by reference, so the handler can answer it. The test relies on its
        // extension alone: the opened file must end in .pdf while its content stays the unknown
        // bytes.
        if (operation == boBeforeShow)
            fileName = "report.pdf";
    };
    panel->ShowBlobContent(nullptr);
    EXPECT_EQ(fired, QList<TBlobFileOperation>({boBeforeShow, boAfterShow}));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened.first().endsWith(".pdf"));
    EXPECT_EQ(ReadFileBytes(m_opened.first()), Unknown);
}

TEST_F(ZBDbBlobTest, CopiesOfOneSecondGetTheirOwnNamesAndAnAnsweredExtensionIsCleaned)
{
    Blob()->SetAsBytes(Unknown);
    auto panel = Panel("DATA");
    // The answer holds path characters and a space. Reduced to xy it can no longer lead out of the
    // show folder, which the loop below checks for both copies.
    panel->OnGetBlobFileExt = [](TField *) { return QStringLiteral("../x y"); };
    panel->ShowBlobContent(nullptr);
    panel->ShowBlobContent(nullptr);
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_NE(m_opened[0], m_opened[1]);
    for (const QString &opened : m_opened) {
        EXPECT_TRUE(opened.endsWith(".xy")) << opened.toStdString();
        EXPECT_EQ(QFileInfo(opened).absolutePath(), QFileInfo(BlobShowFolder()).absoluteFilePath());
        EXPECT_EQ(ReadFileBytes(opened), Unknown);
    }
    // The two calls may fall on either side of a change of second. Only when the first 14 digits
    // agree is the second copy expected to carry the -2 suffix.
    if (QFileInfo(m_opened[0]).baseName().left(14) == QFileInfo(m_opened[1]).baseName().left(14))
        EXPECT_TRUE(QFileInfo(m_opened[1]).fileName().contains("-2.xy")) << m_opened[1].toStdString();
    const QString folder = BlobShowFolder();
    FinalizeZBDbBlob();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the unit's end removes the copies";
    EXPECT_FALSE(QFileInfo::exists(m_opened[0]));
    // Starts the unit again after the early end above, so that TearDown finalises an initialised
    // unit.
    InitializeZBDbBlob();
}

TEST_F(ZBDbBlobTest, OnlyTheGenericViewerShowsAPictureWhenAsked)
{
    Blob()->SetAsBytes(PngBytes(Qt::red));
    auto panel = Panel("DATA");
    ASSERT_EQ(panel->CurrentViewer(), Find<TZBDbBlobImageViewer>(*panel));
    // The switch is made on a panel that is already bound, so it has to choose the viewer again
    // and swap the visible one at once.
    panel->SetUseOnlyGenericViewer(true);
    auto *generic = Find<TZBDbBlobGenericViewer>(*panel);
    EXPECT_EQ(panel->CurrentViewer(), generic);
    EXPECT_TRUE(generic->Viewer()->Visible());
    EXPECT_FALSE(Find<TZBDbBlobImageViewer>(*panel)->Viewer()->Visible());
    EXPECT_TRUE(generic->SaveButton()->Enabled());
}

TEST_F(ZBDbBlobTest, AMemoShowsReadOnlyInTheTextViewerAndSavesAsText)
{
    // The accented letter and the line break check that the text reaches the memo unchanged.
    m_data.FieldByName("NOTE")->SetAsString("caf\u00e9\nline");
    auto panel = Panel("NOTE");
    auto *viewer = Find<TZBDbBlobTextViewer>(*panel);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(panel->ViewerCount(), 1);
    EXPECT_EQ(panel->CurrentViewer(), viewer);
    EXPECT_EQ(viewer->Memo()->Text(), "caf\u00e9\nline");
    EXPECT_TRUE(viewer->Memo()->ReadOnly());
    EXPECT_EQ(panel->OpenDialogFilters(),
              "Text files (*.txt)|*.txt|Configuration files (*.ini)|*.ini|All files|*.*");
    QString extension;
    QString filter;
    viewer->SaveInformation(extension, filter);
    // Loading offers several text types, but saving offers just the plain text one, with its
    // extension.
    EXPECT_EQ(filter, "Text files (*.txt)|*.txt");
    EXPECT_EQ(extension, ".txt");
}

TEST_F(ZBDbBlobTest, AnEmptyBlobLeavesOnlyLoadEnabled)
{
    auto panel = Panel("DATA");
    auto *generic = Find<TZBDbBlobGenericViewer>(*panel);
    // The image viewer comes first in the registry, yet a null blob gives it nothing to show, so
    // the generic viewer is chosen.
    ASSERT_EQ(panel->CurrentViewer(), generic);
    EXPECT_TRUE(generic->Viewer()->Visible());
    EXPECT_TRUE(generic->LoadButton()->Enabled());
    EXPECT_FALSE(generic->SaveButton()->Enabled());
    EXPECT_FALSE(generic->ViewButton()->Enabled());
    EXPECT_FALSE(generic->EmptyButton()->Enabled());
    EXPECT_EQ(generic->LoadButton()->Caption(), "Load");
    EXPECT_EQ(generic->EmptyButton()->Hint(), "Delete content");
    EXPECT_FALSE(generic->LoadButton()->Glyph().isNull()) << "the project's own bitmap";
}

TEST_F(ZBDbBlobTest, GlyphsComeFromTheIconListWhenItHoldsTheName)
{
    // The list is declared before the panels that refer to it, so it is destroyed after them.
    TSVGIconImageList icons;
    icons.SetSize(16);
    icons.Add("BTN_SAVE_FILE", IconSetSvg(IconSetNames().first()));
    auto panel = Panel("DATA");
    auto *generic = Find<TZBDbBlobGenericViewer>(*panel);
    const QImage bitmap = generic->SaveButton()->Glyph();
    EXPECT_EQ(bitmap, QImage(":/blob/BTN_SAVE_FILE.png"));
    // Assigning the list must refresh the glyphs already set. The name it holds comes from the
    // list, and the other one keeps the bitmap from the resources.
    panel->SetIconFontsImageList(&icons);
    EXPECT_EQ(generic->SaveButton()->Glyph(), icons.ImageByName("BTN_SAVE_FILE"));
    EXPECT_EQ(generic->LoadButton()->Glyph(), QImage(":/blob/BTN_LOAD_FILE.png")) << "a name the list lacks";

    // This registers a default for the class, which a panel picks up when it is constructed.
    TZBDbBlob::RegisterBlobViewerImageList(&icons);
    TZBDbBlob later;
    EXPECT_EQ(later.IconFontsImageList(), &icons);
    // The default has to be cleared here, since the list is local and a later panel would
    // otherwise get a dangling pointer.
    TZBDbBlob::RegisterBlobViewerImageList(nullptr);
}

TEST_F(ZBDbBlobTest, TheGenericViewerSplitsItsPanelIntoFourButtons)
{
    auto panel = Panel("DATA");
    auto *generic = Find<TZBDbBlobGenericViewer>(*panel);
    // Without alNone the alignment could override the bounds set next, and the expected numbers
    // hold only for 200 by 100.
    generic->ButtonsPanel()->SetAlign(alNone);
    generic->ButtonsPanel()->SetBounds(0, 0, 200, 100);
    ASSERT_EQ(generic->ButtonsPanel()->ClientWidth(), 200);
    // Each button gets half of the width and height, 100 by 50. The second column and row start
    // one pixel after the first, at 101 and 51.
    const QRect expected[] = {{0, 0, 100, 50}, {101, 0, 100, 50}, {0, 51, 100, 50}, {101, 51, 100, 50}};
    TBitBtn *buttons[] = {generic->LoadButton(), generic->SaveButton(), generic->ViewButton(), generic->EmptyButton()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QRect(buttons[i]->Left(), buttons[i]->Top(), buttons[i]->Width(), buttons[i]->Height()), expected[i]) << i;
}

TEST_F(ZBDbBlobTest, APdfContentIsRecognisedOnceItsTypeIsAdded)
{
    // The type is added before the panel is bound, and its position in the list, 0, is what
    // CurrentFileType reports for matching content.
    TZBDbBlobGenericViewer::AddFileType(".pdf", "PDF documents|*.pdf");
    Blob()->SetAsBytes("%PDF-1.4 something");
    auto panel = Panel("DATA");
    auto *generic = Find<TZBDbBlobGenericViewer>(*panel);
    EXPECT_EQ(generic->CurrentFileType(), 0);
    EXPECT_EQ(generic->ViewButton()->ImageName(), "PDF");
    EXPECT_FALSE(generic->LoadButton()->Enabled());
    QString extension;
    QString filter;
    generic->SaveInformation(extension, filter);
    EXPECT_EQ(extension, ".pdf");
    EXPECT_EQ(filter, "PDF documents|*.pdf");
    TZBDbBlobGenericViewer::AddFileType(".doc", "Word documents|*.doc");
    // With two types the filter opens with a combined entry holding both patterns, followed by the
    // single entries in the order they were added.
    EXPECT_EQ(generic->OpenFilter(),
              "All documents (*.pdf;*.doc)|*.pdf;*.doc|PDF documents|*.pdf|Word documents|*.doc");
    // Types are removed without regard to case. Both must go, as the list belongs to the class and
    // not to this panel.
    TZBDbBlobGenericViewer::RemoveFileType(".PDF");
    TZBDbBlobGenericViewer::RemoveFileType(".doc");
    EXPECT_EQ(generic->OpenFilter(), "All files|*.*");
    Blob()->SetAsBytes("%PDF-1.5");
    // The content is still a PDF by its header, but with no type listed the index becomes -1 and
    // the button returns to its ordinary image.
    EXPECT_EQ(generic->CurrentFileType(), -1);
    EXPECT_EQ(generic->ViewButton()->ImageName(), "BTN_VIEW");
}

TEST_F(ZBDbBlobTest, TheDeleteKeyClearsWithoutTheEventsAndTheButtonFiresThem)
{
    Blob()->SetAsBytes(Unknown);
    auto panel = Panel("DATA");
    QList<TBlobFileOperation> fired;
    panel->OnBlobFileOperation = [&](TZBDbBlob *, TBlobFileOperation operation, QString &) { fired.append(operation); };
    PressKey(*panel, Qt::Key_Delete);
    EXPECT_TRUE(Blob()->IsNull());
    EXPECT_TRUE(fired.isEmpty());
    // The first deletion left the field null, so it is filled again to give the button something
    // to delete.
    Blob()->SetAsBytes(Unknown);
    Find<TZBDbBlobGenericViewer>(*panel)->EmptyButton()->Click();
    EXPECT_TRUE(Blob()->IsNull());
    EXPECT_EQ(fired, QList<TBlobFileOperation>({boBeforeDelete, boAfterDelete}));
}

TEST_F(ZBDbBlobTest, LoadingNeedsAWritablePanelAndARecordThatCanBeEdited)
{
    auto panel = Panel("DATA");
    // A usable file is ready, so the refusals below cannot come from a cancelled dialog.
    m_answer = FileOf("some.bin", Unknown);
    panel->SetReadOnly(true);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { panel->LoadBlobFromFile(nullptr); }), "Cannot edit a read-only field");
    panel->SetReadOnly(false);
    // The dataset must leave edit state first; being read-only, it then cannot enter it again for
    // the load or the deletion.
    m_data.Cancel();
    m_data.SetReadOnly(true);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { panel->LoadBlobFromFile(nullptr); }),
              "Cannot edit field if you aren't in edit state");
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { panel->ClearBlobContent(nullptr); }),
              "Cannot edit field if you aren't in edit state");
    EXPECT_TRUE(Blob()->IsNull());
}

TEST_F(ZBDbBlobTest, InsertLoadsAndTheEventsGetTheChosenNames)
{
    auto panel = Panel("DATA");
    // Posting ends the edit state from SetUp, so the load below also shows that the panel starts
    // editing by itself.
    m_data.Post();
    QStringList names;
    panel->OnBlobFileOperation = [&](TZBDbBlob *, TBlobFileOperation operation, QString &fileName) {
        // The name set before loading becomes the dialog's proposal, while the event after loading
        // receives the path that was chosen.
        if (operation == boBeforeLoad)
            fileName = "proposed.bin";
        names.append(QString::number(int(operation)) + ":" + fileName);
    };
    m_answer = FileOf("some.bin", Unknown);
    PressKey(*panel, Qt::Key_Insert);
    EXPECT_EQ(m_request.FileName, "proposed.bin");
    EXPECT_EQ(Blob()->AsBytes(), Unknown);
    // Exactly two events are expected, 0 before and 1 after the load. The 3 checked further down
    // is the one after a save.
    EXPECT_EQ(names, QStringList({"0:proposed.bin", "1:" + m_answer}));
    m_answer = m_dir.filePath("out.bin");
    panel->SaveBlobToFile(nullptr);
    EXPECT_EQ(names.last(), "3:" + m_answer);
    EXPECT_EQ(ReadFileBytes(m_answer), Unknown);
}

TEST_F(ZBDbBlobTest, AFieldOfAnotherKindIsRefused)
{
    // NAME is a string field, neither blob nor memo, so the binding step inside Panel raises.
    EXPECT_THROW(Panel("NAME"), EInvalidCast);
}

} // namespace
