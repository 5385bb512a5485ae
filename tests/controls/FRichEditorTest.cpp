// The rich-text editor window: content editing through EditRichText, files, commands,
// the status bar, formatting, the ruler, drops and printing.

#include "FRichEditor.h"

#include "AppInfo.h"
#include "EditorTestSupport.h"
#include "ExtCtrls.h"
#include "PdfTestSupport.h"
#include "RichEdit.h"
#include "RtfReader.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ToolBars.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Tests work on the editor in two ways: through EditRichText, which runs it as a modal window, or
// on a form from NewEditor that they drive directly. A modal call returns only when its window
// closes, so the answers to windows and boxes are queued before the call, in the order in which
// they will appear. The base fixture's TearDown fails the test if an answer is left over.
class RichEditorTest : public EditorWindowTest
{
protected:
    // The form has no owner, so the returned pointer alone deletes it. It is not shown yet; tests
    // that need focus or key input show it themselves.
    static std::unique_ptr<TfmRichEditor> NewEditor()
    {
        return std::unique_ptr<TfmRichEditor>(CreateForm<TfmRichEditor>(nullptr));
    }
};

// The plain text of an RTF text.
QString PlainTextOf(const QString &rtf)
{
    QTextDocument document;
    // Reading the RTF back lets tests compare text without depending on the exact markup the
    // editor writes.
    TRtfReader::Load(document, rtf);
    return document.toPlainText();
}

// Types text at the end of the editor, as the user would.
void TypeAtEnd(TRichEdit &editor, const QString &text)
{
    editor.SetSelStart(int(editor.Text().size()));
    // Nothing is selected after the caret moves, so this inserts the text; it also marks the
    // document as modified, which the closing tests rely on.
    editor.SetSelText(text);
}

// Reads as "First bold line" and "Second line", with a final line break from the last \par. The
// word "bold" takes positions 6 to 9, and the bold ends with its group.
const QString SampleRtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                                         "\\f0\\fs20 First {\\b bold} line\\par Second line\\par}");

TEST_F(RichEditorTest, ExitOnAnUnchangedTextAnswersFalseAndLeavesTheText)
{
    QString text = SampleRtf;
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmRichEditor &>(form);
        EXPECT_EQ(editor.Caption(), QStringLiteral("Table help"));
        EXPECT_TRUE(editor.paBottom->Visible());
        EXPECT_EQ(editor.Editor->Text(), QStringLiteral("First bold line\nSecond line\n"));
        EXPECT_FALSE(editor.Modified());
        // No answer is queued for a message box, because leaving an unchanged text must not ask.
        editor.FileExitCmd->Execute();
    });
    EXPECT_FALSE(EditRichText(text, QStringLiteral("Table help")));
    // The caller's RTF has to stay identical, markup included, not merely equal in its text.
    EXPECT_EQ(text, SampleRtf);
}

TEST_F(RichEditorTest, ClosingAModifiedTextAsksAndYesHandsTheEditedTextBack)
{
    struct TCase
    {
        TMsgDlgBtn Answer;
        bool Confirmed;
    };
    for (const TCase &c : {TCase{mbYes, true}, TCase{mbNo, false}}) {
        QString text = SampleRtf;
        QString question;
        // This handler is still running when the exit command brings up the question, so the box
        // takes the answer queued after it.
        AnswerNextModalForm([](TCustomForm &form) {
            auto &editor = dynamic_cast<TfmRichEditor &>(form);
            TypeAtEnd(*editor.Editor, QStringLiteral("Third"));
            editor.FileExitCmd->Execute();
        });
        AnswerBox(c.Answer, &question);
        EXPECT_EQ(EditRichText(text, QStringLiteral("Help")), c.Confirmed);
        EXPECT_TRUE(question.contains(QStringLiteral("Save the changes in Untitled.rtf?"))) << question.toStdString();
        // After Yes the RTF has been written anew, so only its text is compared; after No the
        // original string has to be untouched. The sample ends in a line break, which puts "Third"
        // on a line of its own.
        if (c.Confirmed)
            EXPECT_EQ(PlainTextOf(text), QStringLiteral("First bold line\nSecond line\nThird"));
        else
            EXPECT_EQ(text, SampleRtf);
    }
}

TEST_F(RichEditorTest, CancelToTheQuestionKeepsTheWindowOpen)
{
    QString text = SampleRtf;
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmRichEditor &>(form);
        TypeAtEnd(*editor.Editor, QStringLiteral("Third"));
        // Uses up the Cancel queued below, and the window has to stay visible and modified.
        EXPECT_FALSE(editor.CloseQuery());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(editor.Modified());
        // A second attempt, answered No, is needed to end the modal call; otherwise EditRichText
        // would not return.
        editor.FileExitCmd->Execute();
    });
    AnswerBox(mbCancel);
    AnswerBox(mbNo);
    EXPECT_FALSE(EditRichText(text, QStringLiteral("Help")));
    EXPECT_EQ(text, SampleRtf);
}

TEST_F(RichEditorTest, EveryCharacterComesBackAndTheRtfIsPlainAscii)
{
    // An unknown destination is skipped, escapes and characters as they are are both read.
    QString text = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\*\\foo x}\\'e0\\u232?") + QString::fromUtf8("π😀")
                   + QStringLiteral("}");
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmRichEditor &>(form);
        EXPECT_EQ(editor.Editor->Text(), QString::fromUtf8("àèπ😀"));
        TypeAtEnd(*editor.Editor, QString::fromUtf8("ü€"));
        // This button confirms the content without a question, so EditRichText answers true and no
        // box answer is queued.
        editor.btGetContent->Click();
    });
    ASSERT_TRUE(EditRichText(text, QStringLiteral("Help")));
    // Goes through UTF-16 units, so the emoji counts as two, and both have to be written as
    // escapes.
    for (const QChar character : text)
        ASSERT_LT(character.unicode(), 128) << text.toStdString();
    EXPECT_EQ(PlainTextOf(text), QString::fromUtf8("àèπ😀ü€"));
}

TEST_F(RichEditorTest, LoadRichEditFromStringsShowsTheListFormatted)
{
    TStringList list;
    list.SetText(SampleRtf);
    TRichEdit edit;
    LoadRichEditFromStrings(list, edit);
    EXPECT_EQ(edit.Text(), QStringLiteral("First bold line\nSecond line\n"));
    // Start 6 and length 4 select the word "bold"; the start is set first and the length counts
    // from it.
    edit.SetSelStart(6);
    edit.SetSelLength(4);
    EXPECT_TRUE(edit.SelAttributes().Style().testFlag(fsBold));
}

TEST_F(RichEditorTest, TheCommandLinesFileOpensOnlyOutsideContentEditingAndOnlyWhenItIsAFile)
{
    TTestFolder folder;
    const QString path = folder.Write(QStringLiteral("argument.rtf"), SampleRtf.toLatin1());
    // The command line is shared by the whole process, so it is copied here and put back at the
    // end. The loop includes ParamCount() because index 0 is the program itself.
    QStringList commandLine;
    for (int i = 0; i <= ParamCount(); ++i)
        commandLine.append(ParamStr(i));
    SetCommandLine({QStringLiteral("hvworkbench"), path});
    QString text = QStringLiteral("{\\rtf1 caller's text}");
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmRichEditor &>(form);
        // The caller's text wins although the command line names a file that exists.
        EXPECT_EQ(editor.Editor->Text(), QStringLiteral("caller's text"));
        editor.btGetContent->Click();
    });
    ASSERT_TRUE(EditRichText(text, QStringLiteral("Help")));
    EXPECT_EQ(PlainTextOf(text), QStringLiteral("caller's text"));
    {
        auto form = NewEditor();
        // The argument's file has to be open by the time the form has been shown.
        form->SetVisible(true);
        EXPECT_EQ(form->FileName(), path);
        EXPECT_EQ(form->Editor->Text(), QStringLiteral("First bold line\nSecond line\n"));
    }
    // The path exists but is a folder, so the editor has to stay on its untitled document.
    SetCommandLine({QStringLiteral("hvworkbench"), folder.Path()});
    {
        auto form = NewEditor();
        form->SetVisible(true);
        EXPECT_EQ(form->FileName(), QStringLiteral("Untitled.rtf"));
    }
    SetCommandLine(commandLine);
}

TEST_F(RichEditorTest, SavingANewDocumentAsksForANameAndAnExistingFileBeforeOverwriting)
{
    TTestFolder folder;
    auto form = NewEditor();
    EXPECT_EQ(form->Caption(), QStringLiteral("Untitled.rtf - Workbench"));
    TypeAtEnd(*form->Editor, QStringLiteral("hello"));
    const QString path = folder.File(QStringLiteral("doc.rtf"));
    // Queued before the command, since the save dialog is answered while the command runs.
    ChooseFile(path);
    form->FileSaveCmd->Execute();
    ASSERT_EQ(FileRequests.size(), 1u);
    EXPECT_TRUE(FileRequests[0].Save);
    // A document without a file of its own starts the dialog in the program's folder.
    EXPECT_EQ(FileRequests[0].Directory, ProgramFolder());
    EXPECT_EQ(FileRequests[0].NameFilters,
              (QStringList{QStringLiteral("Rich Text Files (*.RTF)"), QStringLiteral("Text Files (*.TXT)")}));
    EXPECT_EQ(PlainTextOf(QString::fromLatin1(folder.Read(QStringLiteral("doc.rtf")))), QStringLiteral("hello"));
    EXPECT_EQ(form->Caption(), QStringLiteral("doc.rtf - Workbench"));
    EXPECT_FALSE(form->Modified());

    // Saving again writes the file without asking.
    TypeAtEnd(*form->Editor, QStringLiteral(" again"));
    form->FileSaveCmd->Execute();
    // The fixture records each request, even a refused one, so an unchanged count proves that no
    // dialog was opened.
    EXPECT_EQ(FileRequests.size(), 1u);
    EXPECT_EQ(PlainTextOf(QString::fromLatin1(folder.Read(QStringLiteral("doc.rtf")))), QStringLiteral("hello again"));

    const QString other = folder.Write(QStringLiteral("other.rtf"), "old");
    QString question;
    ChooseFile(other);
    // The file already exists, so choosing it brings up the overwrite question. No has to leave
    // both the file and the editor's current name as they were.
    AnswerBox(mbNo, &question);
    form->FileSaveAsCmd->Execute();
    EXPECT_TRUE(question.contains(QStringLiteral("Confirm overwriting of ") + other + QLatin1Char('?')))
        << question.toStdString();
    EXPECT_EQ(folder.Read(QStringLiteral("other.rtf")), QByteArray("old"));
    EXPECT_EQ(form->FileName(), path);
    ChooseFile(other);
    AnswerBox(mbYes);
    form->FileSaveAsCmd->Execute();
    EXPECT_EQ(PlainTextOf(QString::fromLatin1(folder.Read(QStringLiteral("other.rtf")))), QStringLiteral("hello again"));
    EXPECT_EQ(form->FileName(), other);
}

TEST_F(RichEditorTest, ASaveCalledOffKeepsTheModifiedWindowOpen)
{
    auto form = NewEditor();
    TypeAtEnd(*form->Editor, QStringLiteral("unsaved"));
    // Yes to the question, then no file chosen: closing would drop the text.
    AnswerBox(mbYes);
    // No file is queued, so the fixture refuses the save dialog. The save then fails, and closing
    // has to be denied with the text still marked as modified.
    EXPECT_FALSE(form->CloseQuery());
    EXPECT_EQ(FileRequests.size(), 1u);
    EXPECT_TRUE(form->Modified());
}

TEST_F(RichEditorTest, OpeningReadOnlyMakesTheEditorReadOnlyAndDisablesSaving)
{
    TTestFolder folder;
    const QString path = folder.Write(QStringLiteral("topic.rtf"), SampleRtf.toLatin1());
    auto form = NewEditor();
    // The second argument ticks the dialog's read-only box.
    ChooseFile(path, true);
    form->FileOpenCmd->Execute();
    ASSERT_EQ(FileRequests.size(), 1u);
    EXPECT_FALSE(FileRequests[0].Save);
    EXPECT_TRUE(FileRequests[0].ShowReadOnly);
    EXPECT_EQ(form->Editor->Text(), QStringLiteral("First bold line\nSecond line\n"));
    EXPECT_EQ(form->Caption(), QStringLiteral("topic.rtf - Workbench"));
    EXPECT_TRUE(form->Editor->ReadOnly());
    // Command states are refreshed by UpdateActions, so it is called before Enabled() is read.
    form->UpdateActions();
    EXPECT_FALSE(form->FileSaveCmd->Enabled());
    EXPECT_FALSE(form->FileSaveAsCmd->Enabled());
    EXPECT_FALSE(form->Modified());

    // Opening the same file without the tick has to lift the read-only state again, not just leave
    // it from the last open.
    ChooseFile(path, false);
    form->FileOpenCmd->Execute();
    EXPECT_FALSE(form->Editor->ReadOnly());
    form->UpdateActions();
    EXPECT_TRUE(form->FileSaveCmd->Enabled());
    EXPECT_TRUE(form->FileSaveAsCmd->Enabled());
}

TEST_F(RichEditorTest, NewAsksForAModifiedTextAndCancelKeepsIt)
{
    auto form = NewEditor();
    TypeAtEnd(*form->Editor, QStringLiteral("draft"));
    AnswerBox(mbCancel);
    // Cancel ends the command with EAbort. Execute is called directly here, so the exception
    // reaches the test.
    EXPECT_THROW(form->FileNewCmd->Execute(), EAbort);
    EXPECT_EQ(form->Editor->Text(), QStringLiteral("draft"));
    AnswerBox(mbNo);
    form->FileNewCmd->Execute();
    EXPECT_EQ(form->Editor->Text(), QString());
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(form->FileName(), QStringLiteral("Untitled.rtf"));
}

TEST_F(RichEditorTest, CutAndCopyNeedASelection)
{
    auto form = NewEditor();
    form->Editor->SetText(QStringLiteral("some text"));
    form->UpdateActions();
    EXPECT_FALSE(form->EditCutCmd->Enabled());
    EXPECT_FALSE(form->EditCopyCmd->Enabled());
    // Text set by code does not count as a step to undo; the cut below does.
    EXPECT_FALSE(form->EditUndoCmd->Enabled());
    form->Editor->SetSelStart(0);
    form->Editor->SetSelLength(4);
    form->UpdateActions();
    EXPECT_TRUE(form->EditCutCmd->Enabled());
    EXPECT_TRUE(form->EditCopyCmd->Enabled());
    form->EditCutCmd->Execute();
    // The first four characters, "some", are cut, and the space after them stays.
    EXPECT_EQ(form->Editor->Text(), QStringLiteral(" text"));
    form->UpdateActions();
    EXPECT_TRUE(form->EditUndoCmd->Enabled());
    form->EditUndoCmd->Execute();
    EXPECT_EQ(form->Editor->Text(), QStringLiteral("some text"));
}

TEST_F(RichEditorTest, ShortcutsRunTheirCommands)
{
    auto form = NewEditor();
    // Shortcuts are dispatched to the active window, so the form has to be shown and active before
    // keys are sent.
    ASSERT_TRUE(ShowActive(*form));
    struct TCase
    {
        TAction *Action;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    };
    // Open, save and print appear twice because they have two shortcuts.
    const TCase cases[] = {
        {form->FileNewCmd, Qt::Key_N, Qt::ControlModifier}, {form->FileOpenCmd, Qt::Key_O, Qt::ControlModifier},
        {form->FileSaveCmd, Qt::Key_S, Qt::ControlModifier}, {form->FilePrintCmd, Qt::Key_P, Qt::ControlModifier},
        {form->FileExitCmd, Qt::Key_X, Qt::AltModifier}, {form->FileOpenCmd, Qt::Key_F12, Qt::ControlModifier},
        {form->FileSaveCmd, Qt::Key_F12, Qt::ShiftModifier},
        {form->FilePrintCmd, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const TCase &c : cases) {
        int runs = 0;
        const TNotifyEvent command = c.Action->OnExecute;
        // A counter stands in for the command, so no dialog opens and the form doesn't close. The
        // real handler is put back after each case, as a later row may use the same action.
        c.Action->OnExecute = [&runs](QObject *) { ++runs; };
        QTest::keyClick(form->Editor, c.Key, c.Modifiers);
        EXPECT_EQ(runs, 1) << c.Action->Name().toStdString();
        c.Action->OnExecute = command;
    }
    QTest::keyClicks(form->Editor, QStringLiteral("abc"));
    // Undo is handled by the editor and takes back the three typed letters in one step.
    QTest::keyClick(form->Editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Editor->Text(), QString());
    // Leaves no modified text behind that the form could ask about when it goes.
    form->Editor->document()->setModified(false);
}

TEST_F(RichEditorTest, StatusBarShowsRowColumnAndTheModifiedMark)
{
    auto form = NewEditor();
    form->Editor->SetText(QStringLiteral("one\ntwo\nthree"));
    form->SetModified(false);
    // LineIndex counts lines from 0 and gives the position of a line's first character, while the
    // status bar counts from 1: line index 2 at its start shows as row 3, column 1.
    form->Editor->SetSelStart(form->Editor->LineIndex(2));
    EXPECT_EQ(form->StatusBar->Panels()[0]->Text(), QStringLiteral("Row:   3  Column:   1"));
    // Two characters into "two" is column 3 of row 2.
    form->Editor->SetSelStart(form->Editor->LineIndex(1) + 2);
    EXPECT_EQ(form->StatusBar->Panels()[0]->Text(), QStringLiteral("Row:   2  Column:   3"));
    EXPECT_EQ(form->StatusBar->Panels()[1]->Text(), QString());
    form->Editor->SetSelText(QStringLiteral("x"));
    EXPECT_EQ(form->StatusBar->Panels()[1]->Text(), QStringLiteral("Modified"));
    form->SetModified(false);
    EXPECT_EQ(form->StatusBar->Panels()[1]->Text(), QString());
}

TEST_F(RichEditorTest, SizeSpinStopsAtSixAndABadSizeIsAnErrorThatKeepsTheFont)
{
    auto form = NewEditor();
    form->FontSize->SetText(QStringLiteral("7"));
    // The first step takes 7 to 6; the next one finds the size at its lower limit and leaves it
    // there.
    form->UpDown1->ClickButton(btPrev);
    EXPECT_EQ(form->FontSize->Text(), QStringLiteral("6"));
    EXPECT_EQ(form->CurrText().Size(), 6);
    form->UpDown1->ClickButton(btPrev);
    EXPECT_EQ(form->FontSize->Text(), QStringLiteral("6"));
    form->UpDown1->ClickButton(btNext);
    EXPECT_EQ(form->FontSize->Text(), QStringLiteral("7"));
    EXPECT_EQ(form->CurrText().Size(), 7);

    QStringList errors;
    // An error in the size box's change handler goes to the application's handler and is not
    // thrown out of SetText, so it is collected there. Another exception type would be recorded by
    // its message and fail the comparison.
    Application->OnException = [&errors](QObject *, const Exception &error) {
        errors.append(dynamic_cast<const EConvertError *>(&error) ? QStringLiteral("EConvertError") : error.Message());
    };
    form->FontSize->SetText(QStringLiteral("x"));
    Application->OnException = nullptr;
    EXPECT_EQ(errors, QStringList{QStringLiteral("EConvertError")});
    // The failed conversion has to leave the size set before it.
    EXPECT_EQ(form->CurrText().Size(), 7);
}

TEST_F(RichEditorTest, FormattingButtonsFollowTheSelectionAndSetIt)
{
    auto form = NewEditor();
    form->Editor->SetText(QStringLiteral("plain bold"));
    form->Editor->SetSelStart(6);
    form->Editor->SetSelLength(4);
    form->Editor->SelAttributes().SetStyle(fsBold);
    // Selecting "plain" moves off the bold word, so the button has to come up by itself; going
    // back to the word has to press it again.
    form->Editor->SetSelStart(0);
    form->Editor->SetSelLength(5);
    EXPECT_FALSE(form->BoldButton->Down());
    form->Editor->SetSelStart(6);
    form->Editor->SetSelLength(4);
    EXPECT_TRUE(form->BoldButton->Down());
    EXPECT_FALSE(form->ItalicButton->Down());

    form->Editor->SetSelStart(0);
    form->Editor->SetSelLength(5);
    form->ItalicButton->click();
    form->UnderlineButton->click();
    EXPECT_EQ(form->Editor->SelAttributes().Style(), TFontStyles(fsItalic) | fsUnderline);
    // A second click takes the style off again and leaves the underline alone.
    form->ItalicButton->click();
    EXPECT_EQ(form->Editor->SelAttributes().Style(), TFontStyles(fsUnderline));

    struct TCase
    {
        TToolButton *Button;
        qintptr Tag;
        TAlignment Alignment;
    };
    // Left comes last, when the paragraph is centred, so that button also has a change to make.
    for (const TCase &c : {TCase{form->RightAlign, 1, taRightJustify}, TCase{form->CenterAlign, 2, taCenter},
                           TCase{form->LeftAlign, 0, taLeftJustify}}) {
        EXPECT_EQ(c.Button->Tag(), c.Tag);
        c.Button->click();
        EXPECT_EQ(form->Editor->Paragraph().Alignment(), c.Alignment) << c.Tag;
        EXPECT_TRUE(c.Button->Down()) << c.Tag;
    }
    form->BulletsButton->click();
    EXPECT_EQ(form->Editor->Paragraph().Numbering(), nsBullet);
}

TEST_F(RichEditorTest, DraggingTheLeftIndentMarkerSetsTheIndent)
{
    auto form = NewEditor();
    ASSERT_TRUE(ShowActive(*form));
    form->Editor->SetText(QStringLiteral("a paragraph"));
    form->Editor->Paragraph().SetFirstIndent(9);
    // Called directly so that the ruler takes over the indent just set by code.
    form->SelectionChange(form.get());
    // The markers stand where the ruler's sums put them.
    EXPECT_EQ(form->FirstInd->Left(), int(9 * 4.0 / 3.0) + 2);
    // The left marker stands at the first indent plus the left indent, which is still 0, so both
    // markers are at int(9 * 4 / 3) + 2 = 14.
    EXPECT_EQ(form->LeftInd->Left(), int(9 * 4.0 / 3.0) + 2);
    TLabel *marker = form->LeftInd;
    const int offset = marker->Width() / 2;
    const int start = marker->Left();
    // Pressed at the middle of the marker and released 31 pixels further right, so the marker
    // moves by exactly that distance.
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(offset, 3));
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(offset + 31, 3));
    // The drop point is turned back into indent units, and the first indent is taken off because
    // the left indent counts from it. With start 14 and a marker 12 wide, offset is 6 and (14 + 31
    // + 6 - 6) / (4 / 3) = 33.75, cut to 33, which gives 24.
    const int expected = int((start + 31 + offset - 6) / (4.0 / 3.0)) - 9;
    EXPECT_EQ(form->Editor->Paragraph().LeftIndent(), expected);
    EXPECT_EQ(form->Editor->Paragraph().FirstIndent(), 9);
}

TEST_F(RichEditorTest, AFileDroppedOnAModifiedEditorAsksThenOpens)
{
    TTestFolder folder;
    const QString first = folder.Write(QStringLiteral("dropped.rtf"), SampleRtf.toLatin1());
    const QString second = folder.Write(QStringLiteral("second.rtf"), "{\\rtf1 second}");
    auto form = NewEditor();
    ASSERT_TRUE(ShowActive(*form));
    TypeAtEnd(*form->Editor, QStringLiteral("draft"));
    // Cancel has to leave the draft in place and open neither file.
    AnswerBox(mbCancel);
    DropFilesOn(*form, {first, second});
    EXPECT_EQ(form->Editor->Text(), QStringLiteral("draft"));
    QString question;
    AnswerBox(mbNo, &question);
    DropFilesOn(*form, {first, second});
    EXPECT_TRUE(question.contains(QStringLiteral("Save the changes in Untitled.rtf?")));
    EXPECT_EQ(form->Editor->Text(), QStringLiteral("First bold line\nSecond line\n"));
    // Two files are dropped but the editor holds one document, so the first in the list is opened.
    EXPECT_EQ(form->FileName(), first);
}

TEST_F(RichEditorTest, PrintsToAPdfTitledWithTheFileName)
{
    TTestFolder folder;
    const QString path = folder.Write(QStringLiteral("topic.rtf"), SampleRtf.toLatin1());
    const QString pdf = folder.File(QStringLiteral("topic.pdf"));
    auto form = NewEditor();
    form->OpenFile(path);
    form->FilePrintCmd->Execute();
    // The fixture's print dialog refuses by default, so the first print command must not produce a
    // file.
    EXPECT_FALSE(QFile::exists(pdf));
    // Accepting with a file name set sends the output to that PDF; the fixture's TearDown clears
    // the name again.
    SetPrintDialogExecutor([&pdf](TPrinter &printer) {
        printer.SetFileName(pdf);
        return true;
    });
    form->FilePrintCmd->Execute();
    const QByteArray printed = folder.Read(QStringLiteral("topic.pdf"));
    EXPECT_TRUE(printed.startsWith("%PDF"));
    // The document title is the full path, not just the file's name.
    EXPECT_TRUE(PdfHasTitle(printed, path));
}

TEST_F(RichEditorTest, TheFontDialogStartsFromTheSelectionAndFormatsIt)
{
    auto form = NewEditor();
    form->Editor->SetText(QStringLiteral("word"));
    form->Editor->SelectAll();
    form->Editor->SelAttributes().SetSize(12);
    TFont seen;
    SetFontDialogExecutor([&seen](const TFontDialogRequest &request) {
        seen.Assign(request.Font);
        TFontDialogAnswer answer;
        answer.Accepted = true;
        // The answer starts as a copy of the font the dialog was given, so size and style are the
        // only changes the editor gets back.
        answer.Font.Assign(request.Font);
        answer.Font.SetSize(20);
        answer.Font.SetStyle(fsItalic);
        return answer;
    });
    form->EditFontCmd->Execute();
    EXPECT_EQ(seen.Size(), 12);
    EXPECT_EQ(form->Editor->SelAttributes().Size(), 20);
    EXPECT_TRUE(form->Editor->SelAttributes().Style().testFlag(fsItalic));
    // The size box has to follow the new format without a change of selection.
    EXPECT_EQ(form->FontSize->Text(), QStringLiteral("20"));
}

TEST_F(RichEditorTest, TheFontListIsTheScreensFontsSorted)
{
    auto form = NewEditor();
    // The list's text ends each name with a line break, so the empty piece after the last one is
    // dropped.
    const QStringList fonts = form->FontName->Items().Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(fonts, ScreenFontNames());
    // Two empty lists would pass the comparison above, so the list must also contain something.
    EXPECT_FALSE(fonts.isEmpty());
    // Sorting a copy without regard to case has to change nothing, which shows that the list was
    // already in that order.
    QStringList sorted = fonts;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(fonts, sorted);
}

} // namespace
