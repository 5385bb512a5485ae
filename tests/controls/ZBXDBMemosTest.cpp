/*
 * Tests what memos and rich edits do with their content beyond typing: loading it from a file,
 * saving, deleting, and editing it in a modal editor; an image control and the navigator follow.
 * No real dialog needs a user: the fixture installs a function that answers file dialogs from
 * m_answer and keeps the request for checking, while editor forms and message boxes get their
 * answers queued beforehand. Such an answer must be queued before the call that opens the form,
 * because that call returns only once the form is closed. The navigator tests have a fixture of
 * their own, with three records and no files or texts.
 */
#include "ControlsFixture.h"

#include "ClientDataSet.h"
#include "DZBXActionResourcesVCL.h"
#include "EditorTestSupport.h"
#include "FRichEditor.h"
#include "FTextEditor.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Fields.h"
#include "FileDialogs.h"
#include "TextFiles.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"
#include "ZBXDBCtrls.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One record of a note and a rich note, bound through a data source, under English texts;
// the file dialogs answer with a name of a temporary folder and note what they were asked.
class ZBXDBMemosTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The language is chosen before the action resources are set up, and TearDown takes both
        // down in the opposite order. Captions and error messages are compared in English below.
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        InitializeDZBXActionResourcesVCL();
        m_data.FieldDefs().Add("NOTE", ftMemo);
        m_data.FieldDefs().Add("RICH", ftMemo);
        m_data.CreateDataSet();
        // NOTE gets a label and RICH does not, which lets the editor tests see both captions:
        // "Note" from the label and "RICH" from the bare field name.
        qobject_cast<TField *>(m_data.FieldByName("NOTE"))->SetDisplayLabel("Note");
        // In the RTF, \'e9 is the byte E9 of the Windows-1252 code page, an e with acute accent,
        // so the rich edit's plain text is "bold café".
        m_data.AppendRecord({"caf\u00e9", "{\\rtf1\\ansi {\\b bold} caf\\'e9}"});
        m_source.SetDataSet(&m_data);
        // The function captures this fixture, so it must be taken out again before the fixture
        // dies; TearDown does so by setting nullptr.
        SetFileDialogExecutor([this](const TFileDialogRequest &request) {
            m_request = request;
            TFileDialogAnswer answer;
            answer.Accepted = !m_answer.isEmpty();
            // The chosen name is returned exactly as given, with no extension added. A test that
            // answers "saved" and finds "saved.txt" therefore proves that the control supplied the
            // suffix.
            if (answer.Accepted)
                answer.Files = {m_dir.filePath(m_answer)};
            return answer;
        });
    }
    void TearDown() override
    {
        // An answer left in the queue means that a form or box a test expected never opened, which
        // would otherwise pass unnoticed.
        EXPECT_EQ(PendingModalAnswers(), 0);
        SetFileDialogExecutor(nullptr);
        FinalizeDZBXActionResourcesVCL();
        FinalizeMultiLanguage();
        ControlsTest::TearDown();
    }

    template <typename Control>
    std::unique_ptr<Control> Bound(const char *field)
    {
        auto control = std::make_unique<Control>();
        control->SetDataSource(&m_source);
        control->SetDataField(QString::fromLatin1(field));
        return control;
    }
    TField *Field(const char *name) { return m_data.FieldByName(QString::fromLatin1(name)); }
    // Returns the bare name and not the path, ready to be assigned to m_answer; the dialog
    // function puts the folder in front of it.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        WriteFileBytes(m_dir.filePath(name), bytes);
        return name;
    }
    QByteArray Read(const QString &name) { return ReadFileBytes(m_dir.filePath(name)); }

    TClientDataSet m_data;
    TDataSource m_source;
    // googletest builds a new fixture for each test, so every test starts with an empty folder,
    // and the folder is removed along with it.
    QTemporaryDir m_dir;
    // The file the dialogs choose; empty: they are cancelled.
    QString m_answer;
    // Holds just the latest request; after several dialogs only the last one can be checked.
    TFileDialogRequest m_request;
};

TEST_F(ZBXDBMemosTest, TheEditorMenuHasItsFourItemsWithTheirImages)
{
    TZBXDBMemo memo;
    TZBXEditorPopUpMenu *menu = memo.EditorPopUpMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(memo.PopupMenu(), menu);
    EXPECT_EQ(menu->Images(), ActionResourcesImageList());
    const QString captions[] = {"Load from file...", "Save to file...", "Show content", "Delete content"};
    // The three arrays run in parallel with the menu items. Each image is checked by its index and
    // by the name the shared list has at that index, so a shift in the list is noticed too.
    const int images[] = {46, 13, 14, 122};
    const char *icons[] = {"folder-open", "content-save", "file-find", "file-remove"};
    ASSERT_EQ(menu->Items()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->Items()->Items(i)->Caption(), captions[i]);
        EXPECT_EQ(menu->Items()->Items(i)->ImageIndex(), images[i]);
        EXPECT_EQ(ActionResourcesImageList()->Names(images[i]), icons[i]);
    }
}

TEST_F(ZBXDBMemosTest, AMenuWhoseOwnerHasNoOperationsStaysEmpty)
{
    // The menu takes its items from what its owner can do; a plain edit has no content to load,
    // save, show or delete.
    TZBXDBEdit edit;
    TZBXEditorPopUpMenu menu(&edit);
    EXPECT_EQ(menu.Items()->Count(), 0);
}

TEST_F(ZBXDBMemosTest, AMemoGivenAPopupMenuLaterShowsThatMenuAndStillOpensTheEditor)
{
    TZBXDBMemo memo;
    Vcl::TPopupMenu menu;
    memo.SetPopupMenu(&menu);
    EXPECT_EQ(memo.PopupMenu(), &menu);
    // Replacing the popup menu must leave the double-click handler set, as it is then the
    // remaining way for a user to reach the editor.
    EXPECT_TRUE(bool(memo.OnDblClick)) << "the double click still shows the content";
}

TEST_F(ZBXDBMemosTest, TheDialogSettingsOfMemoAndRichEdit)
{
    TZBXDBMemo memo;
    EXPECT_EQ(memo.DialogFilters(), "Text files (*.txt)|*.txt|All files|*.*");
    EXPECT_EQ(memo.OpenDialogOptions(), ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing);
    EXPECT_EQ(memo.SaveDialogOptions(), ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing);
    TZBXDBRichEdit rich;
    EXPECT_EQ(rich.DialogFilters(), "RTF files (*.rtf)|*.rtf|All files|*.*");
    EXPECT_EQ(memo.InitialDir(), GetDefaultInitialDir()) << "empty reads back as the library's folder";
    memo.SetInitialDir("/somewhere");
    EXPECT_EQ(memo.InitialDir(), "/somewhere");
}

TEST_F(ZBXDBMemosTest, LoadingIntoAReadOnlyMemoRaises)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    memo->SetReadOnly(true);
    // The file really exists, so the error can come only from the memo being read-only. Catching
    // it by hand, instead of using EXPECT_THROW, allows its message to be compared.
    m_answer = Write("any.txt", "text");
    try {
        memo->LoadContentFromFile(memo.get());
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Cannot edit a read-only field");
    }
}

TEST_F(ZBXDBMemosTest, LoadingWhileTheDatasetCannotEditRaises)
{
    // The memo itself is writable here; it is the dataset that may not start editing. The
    // different message tells this case from the read-only one.
    m_source.SetAutoEdit(false);
    auto memo = Bound<TZBXDBMemo>("NOTE");
    m_answer = Write("any.txt", "text");
    try {
        memo->LoadContentFromFile(memo.get());
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Cannot edit field if you aren't in edit state");
    }
    EXPECT_EQ(Field("NOTE")->AsString(), "caf\u00e9");
}

// A loaded file becomes the field's text whether it is UTF-8 or Windows-1252.
TEST_F(ZBXDBMemosTest, ALoadedFileBecomesTheFieldsText)
{
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } files[] = {
        {"utf8.txt", QByteArray("perch\xc3\xa9 \xc3\xa0")},
        {"bom.txt", QByteArray("\xef\xbb\xbfperch\xc3\xa9 \xc3\xa0")},
        {"ansi.txt", QByteArray("perch\xe9 \xe0")},
    };
    for (const auto &file : files) {
        auto memo = Bound<TZBXDBMemo>("NOTE");
        m_answer = Write(file.Name, file.Bytes);
        memo->LoadContentFromFile(memo.get());
        EXPECT_EQ(Field("NOTE")->AsString(), "perch\u00e9 \u00e0") << file.Name;
        EXPECT_EQ(memo->Text(), "perch\u00e9 \u00e0") << file.Name;
        // Brings the field back to its stored text, so the next round cannot pass on what the last
        // one loaded.
        m_data.Cancel();
    }
    // The filter string holds two pairs of description and pattern, hence two name filters. The
    // request seen here is that of the third file.
    EXPECT_EQ(m_request.NameFilters.size(), 2);
    EXPECT_TRUE(m_request.FileName.isEmpty());
    EXPECT_TRUE(m_request.FileMustExist);
}

TEST_F(ZBXDBMemosTest, AFileThatCannotBeReadLeavesTheField)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    // The dialog accepts this name although no such file was written, so the failure happens while
    // reading, and the field must still be untouched by then.
    m_answer = "missing.txt";
    EXPECT_THROW(memo->LoadContentFromFile(memo.get()), Exception);
    EXPECT_EQ(Field("NOTE")->AsString(), "caf\u00e9");
}

TEST_F(ZBXDBMemosTest, ACancelledLoadChangesNothing)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    // m_answer is empty, so the dialog reports a cancel. That is no error: the call returns
    // normally.
    memo->LoadContentFromFile(memo.get());
    EXPECT_EQ(Field("NOTE")->AsString(), "caf\u00e9");
}

TEST_F(ZBXDBMemosTest, SavingAMemoWritesPlainUtf8WithoutBom)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    m_answer = "saved";
    memo->SaveContentToFile(memo.get());
    EXPECT_EQ(m_request.DefaultSuffix, "txt");
    EXPECT_TRUE(m_request.Save);
    EXPECT_TRUE(m_request.ConfirmOverwrite);
    // The é is stored as the two bytes C3 A9, and comparing the whole content rules out a byte
    // order mark in front.
    EXPECT_EQ(Read("saved.txt"), QByteArray("caf\xc3\xa9"));
}

TEST_F(ZBXDBMemosTest, OnGetTextFileExtChangesTheExtension)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    TField *asked = nullptr;
    // The handler gives the extension with its dot, ".xml", while the dialog is asked for the
    // suffix "xml" without it. It is also told which field is being saved.
    memo->OnGetTextFileExt = [&asked](TField *field) {
        asked = field;
        return QStringLiteral(".xml");
    };
    m_answer = "saved";
    memo->SaveContentToFile(memo.get());
    EXPECT_EQ(asked, Field("NOTE"));
    EXPECT_EQ(m_request.DefaultSuffix, "xml");
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("saved.xml")));
}

// The rich edit keeps its formatting in a file named ".rtf", any other gets plain text.
TEST_F(ZBXDBMemosTest, SavingARichEditWritesRtfToAnRtfFile)
{
    auto rich = Bound<TZBXDBRichEdit>("RICH");
    EXPECT_EQ(rich->Text(), "bold caf\u00e9");
    m_answer = "saved";
    rich->SaveContentToFile(rich.get());
    EXPECT_EQ(m_request.DefaultSuffix, "rtf");
    const QByteArray rtf = Read("saved.rtf");
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.toStdString();
    // A second rich edit without any field reads the file back. The header check alone would also
    // accept a broken body.
    TZBXDBRichEdit reread;
    reread.Lines().LoadFromFile(m_dir.filePath("saved.rtf"));
    EXPECT_EQ(reread.Text(), "bold caf\u00e9");

    // The extension is compared without regard to case, so "UPPER.RTF" still gets RTF; "plain.txt"
    // below gets the bare text in UTF-8.
    m_answer = "UPPER.RTF";
    rich->SaveContentToFile(rich.get());
    EXPECT_TRUE(Read("UPPER.RTF").startsWith("{\\rtf"));
    m_answer = "plain.txt";
    rich->SaveContentToFile(rich.get());
    EXPECT_EQ(Read("plain.txt"), QByteArray("bold caf\xc3\xa9"));
}

TEST_F(ZBXDBMemosTest, LoadingARichEditTakesAWindows1252File)
{
    auto rich = Bound<TZBXDBRichEdit>("RICH");
    // A lone E9 at the end is not valid UTF-8, so the file is taken as Windows-1252. It holds no
    // RTF either, and the field receives the plain text without markup.
    m_answer = Write("ansi.txt", QByteArray("perch\xe9"));
    rich->LoadContentFromFile(rich.get());
    EXPECT_EQ(Field("RICH")->AsString(), "perch\u00e9");
    EXPECT_EQ(rich->Text(), "perch\u00e9");
}

TEST_F(ZBXDBMemosTest, DeleteContentClearsTheLinesOfAnEditableRecord)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    // Index 3 is "Delete content", the last of the four menu items.
    memo->EditorPopUpMenu()->Items()->Items(3)->Click();
    EXPECT_EQ(memo->Lines().Count(), 0);
    EXPECT_EQ(m_data.State(), dsEdit);
    // Deleting clears the lines and starts editing. UpdateRecord then hands the empty text to the
    // field, as the test never leaves the memo.
    memo->DataLink().UpdateRecord();
    EXPECT_EQ(Field("NOTE")->AsString(), "");

    // Cancel brings the stored text back. With AutoEdit off the delete has to raise before it
    // clears anything, so the memo still shows that text.
    m_data.Cancel();
    m_source.SetAutoEdit(false);
    EXPECT_THROW(memo->DeleteContent(memo.get()), EDatabaseError);
    EXPECT_EQ(memo->Text(), "caf\u00e9");
}

TEST_F(ZBXDBMemosTest, IsEmptyOfMemoAndRichEdit)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    auto rich = Bound<TZBXDBRichEdit>("RICH");
    EXPECT_FALSE(memo->IsEmpty());
    EXPECT_FALSE(rich->IsEmpty());
    m_data.Edit();
    Field("NOTE")->Clear();
    // A rich edit holding nothing but spaces and line breaks counts as empty; the memo is checked
    // with a field that was cleared.
    Field("RICH")->SetAsString(" \n ");
    EXPECT_TRUE(memo->IsEmpty());
    EXPECT_TRUE(rich->IsEmpty()) << "blanks alone";
}

TEST_F(ZBXDBMemosTest, TheImageStretchesAndCarriesABoundLabel)
{
    TWinControl window;
    auto *image = new TZBXDBImage(&window);
    EXPECT_TRUE(image->Stretch());
    EXPECT_TRUE(image->IsEmpty());
    image->SetBoundCaption("Picture");
    ASSERT_NE(image->BoundLabel(), nullptr);
    EXPECT_EQ(image->BoundLabel()->Caption(), "Picture");
}

TEST_F(ZBXDBMemosTest, ShowContentEditsTheMemoInTheTextEditorAndTheRecordTakesIt)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    // The handler runs once the editor is open, and the queued mbYes answers the question asked on
    // leaving with a changed text. Both have to be in place before the menu click, which blocks
    // until the editor closes.
    AnswerNextModalForm([](TCustomForm &form) {
        // The cast to a reference throws if any other kind of form opens, so a wrong editor cannot
        // slip through.
        auto &editor = dynamic_cast<TfmTextEditor &>(form);
        EXPECT_EQ(editor.Caption(), "Note");
        EXPECT_EQ(editor.Editor->Text(), "caf\u00e9");
        EXPECT_EQ(editor.OpenDialog->Filter(), "Text files (*.txt)|*.txt|All files|*.*");
        editor.Editor->moveCursor(QTextCursor::End);
        editor.Editor->insertPlainText(" au lait");
        editor.FileExitCmd->Execute();
    });
    AnswerBox(mbYes);
    memo->EditorPopUpMenu()->Items()->Items(2)->Click();
    // The field has the new text, but nothing is posted: the dataset stays in edit state, and a
    // Cancel could still undo the change.
    EXPECT_EQ(m_data.State(), dsEdit);
    EXPECT_EQ(Field("NOTE")->AsString(), "caf\u00e9 au lait");
    EXPECT_EQ(memo->Text(), "caf\u00e9 au lait");
}

TEST_F(ZBXDBMemosTest, ADoubleClickOpensTheEditorUnlessAHandlerTookItsPlace)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    bool opened = false;
    AnswerNextModalForm([&opened](TCustomForm &form) {
        opened = true;
        // The editor is left without a change, so no question comes up and no answer is queued for
        // one; a spare answer would fail the check in TearDown.
        dynamic_cast<TfmTextEditor &>(form).FileExitCmd->Execute();
    });
    memo->OnDblClick(memo.get());
    EXPECT_TRUE(opened);
    EXPECT_EQ(m_data.State(), dsBrowse) << "cancelled: nothing taken";
    int own = 0;
    // Assigning a handler replaces the built-in one. No form answer is queued for this second
    // call, as only the counter is meant to run.
    memo->OnDblClick = [&own](QObject *) { ++own; };
    memo->OnDblClick(memo.get());
    EXPECT_EQ(own, 1);
}

TEST_F(ZBXDBMemosTest, AnEditedTextARecordThatCannotChangeDoesNotTake)
{
    auto memo = Bound<TZBXDBMemo>("NOTE");
    // A read-only memo still opens its editor. The text changed there and confirmed with mbYes is
    // dropped without an exception, unlike loading from a file, which raises.
    memo->SetReadOnly(true);
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmTextEditor &>(form);
        editor.Editor->insertPlainText("x");
        editor.FileExitCmd->Execute();
    });
    AnswerBox(mbYes);
    memo->ShowContent(memo.get());
    EXPECT_EQ(Field("NOTE")->AsString(), "caf\u00e9");
    EXPECT_EQ(m_data.State(), dsBrowse);
}

// The rich editor gets the RTF the lossless writer makes: a character outside the code
// page reaches it whole.
TEST_F(ZBXDBMemosTest, ShowContentEditsTheRichTextWithoutLosingCharacters)
{
    m_data.Edit();
    Field("RICH")->SetAsString("{\\rtf1\\ansi {\\b \\u937?mega} caf\\'e9}");
    // Posting returns the dataset to browse state, so the dsEdit checked at the end can only come
    // from taking the edited text.
    m_data.Post();
    auto rich = Bound<TZBXDBRichEdit>("RICH");
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmRichEditor &>(form);
        EXPECT_EQ(editor.Caption(), "RICH");
        // Trimmed because a rich text may end in a paragraph break, which is of no interest here.
        EXPECT_EQ(editor.Editor->Text().trimmed(), "\u03a9mega caf\u00e9");
        editor.Editor->moveCursor(QTextCursor::End);
        editor.Editor->insertPlainText("!");
        editor.FileExitCmd->Execute();
    });
    AnswerBox(mbYes);
    rich->ShowContent(rich.get());
    EXPECT_EQ(m_data.State(), dsEdit);
    EXPECT_TRUE(Field("RICH")->AsString().startsWith("{\\rtf"));
    EXPECT_EQ(rich->Text().trimmed(), "\u03a9mega caf\u00e9!");
}

// Three records of a name for the navigator.
class ZBXDBNavigatorTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_data.FieldDefs().Add("NAME", ftString, 20);
        m_data.CreateDataSet();
        for (const char *name : {"Anna", "Bruno", "Carla"})
            m_data.AppendRecord({QString::fromLatin1(name)});
        // Appending leaves the last record current; the tests expect to start on "Anna".
        m_data.First();
        m_source.SetDataSet(&m_data);
        m_navigator.SetDataSource(&m_source);
    }

    TClientDataSet m_data;
    TDataSource m_source;
    TZBXDBNavigator m_navigator;
};

TEST_F(ZBXDBNavigatorTest, InsertUnderAppendModeAppendsAfterBeforeActionThenClicks)
{
    m_navigator.SetInsertMode(imAppend);
    QStringList calls;
    m_navigator.BeforeAction = [&](QObject *, TNavigateBtn button) {
        // Each entry records the dataset's state at the moment of the call. Browse in the first
        // and insert in the second prove that the append happens between BeforeAction and OnClick.
        calls << QStringLiteral("before %1 state %2").arg(int(button)).arg(int(m_data.State()));
    };
    m_navigator.OnClick = [&](QObject *, TNavigateBtn button) {
        calls << QStringLiteral("click %1 state %2").arg(int(button)).arg(int(m_data.State()));
    };
    m_navigator.BtnClick(nbInsert);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("before %1 state %2").arg(int(nbInsert)).arg(int(dsBrowse)),
                                  QStringLiteral("click %1 state %2").arg(int(nbInsert)).arg(int(dsInsert))}));
    m_data.FieldByName("NAME")->SetAsString("Zoe");
    m_data.Post();
    // The current record was "Anna", the first, so an insert in place would have left "Carla"
    // last. Finding "Zoe" there shows a real append.
    m_data.Last();
    EXPECT_EQ(m_data.FieldByName("NAME")->AsString(), "Zoe") << "appended at the end";
}

TEST_F(ZBXDBNavigatorTest, TheStyleAndModeAreSetByName)
{
    // setProperty returns true only for a declared property that accepts the value, so these lines
    // also check that the enum names are known to Qt's meta-object system.
    EXPECT_TRUE(m_navigator.setProperty("ButtonsStyle", "bsLinux"));
    EXPECT_TRUE(m_navigator.setProperty("InsertMode", "imAppend"));
    EXPECT_EQ(m_navigator.ButtonsStyle(), bsLinux);
    EXPECT_EQ(m_navigator.InsertMode(), imAppend);
    TZBXDBMemo memo;
    EXPECT_TRUE(memo.setProperty("CharCase", "ecLowerCase"));
    EXPECT_EQ(memo.CharCase(), ecLowerCase);
}

TEST_F(ZBXDBNavigatorTest, InsertUnderInsertModeInsertsAtTheCurrentRecord)
{
    // Moves from "Anna" to "Bruno". The new record goes in at that place, so "Carla" remains the
    // last one.
    m_navigator.BtnClick(nbNext);
    m_navigator.BtnClick(nbInsert);
    m_data.FieldByName("NAME")->SetAsString("Zoe");
    m_data.Post();
    m_data.Last();
    EXPECT_EQ(m_data.FieldByName("NAME")->AsString(), "Carla");
}

TEST_F(ZBXDBNavigatorTest, AppendModeWithoutAnActiveDatasetOnlyClicks)
{
    m_navigator.SetInsertMode(imAppend);
    // With the dataset closed there is nothing to append to: BeforeAction is skipped, yet OnClick
    // still runs once.
    m_data.Close();
    int before = 0;
    int clicks = 0;
    m_navigator.BeforeAction = [&before](QObject *, TNavigateBtn) { ++before; };
    m_navigator.OnClick = [&clicks](QObject *, TNavigateBtn) { ++clicks; };
    m_navigator.BtnClick(nbInsert);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ZBXDBNavigatorTest, TheLinuxStyleLoadsTenGlyphsAndTheDefaultStyleTheStandardOnes)
{
    EXPECT_EQ(m_navigator.ButtonsStyle(), bsDefault);
    m_navigator.SetButtonsStyle(bsLinux);
    for (int i = 0; i < NavigateButtonCount; ++i) {
        const auto button = TNavigateBtn(i);
        // Buttons up to and including nbRefresh have a Linux glyph. For later ones LinuxGlyph
        // returns a null image, and the navigator keeps the standard picture.
        const bool own = button <= nbRefresh;
        EXPECT_EQ(TZBXDBNavigator::LinuxGlyph(button).isNull(), !own) << i;
        const QImage expected = own ? TZBXDBNavigator::LinuxGlyph(button) : TDBNavigator::StandardGlyph(button);
        EXPECT_EQ(m_navigator.Glyph(button), expected) << i;
        // Guards against a Linux glyph that is merely a copy of the standard one, which the
        // comparison above would not notice.
        if (own)
            EXPECT_NE(m_navigator.Glyph(button), TDBNavigator::StandardGlyph(button)) << i;
    }
    // Switching back must restore every button, including those whose picture the Linux style had
    // replaced.
    m_navigator.SetButtonsStyle(bsDefault);
    for (int i = 0; i < NavigateButtonCount; ++i)
        EXPECT_EQ(m_navigator.Glyph(TNavigateBtn(i)), TDBNavigator::StandardGlyph(TNavigateBtn(i))) << i;
}

} // namespace
