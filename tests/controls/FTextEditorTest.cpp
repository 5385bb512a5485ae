// The plain-text editor window: content editing through EditText, the caller's font,
// filter and options, text files, the font panel and printing line by line.

#include "FTextEditor.h"

#include "EditorTestSupport.h"
#include "Memo.h"
#include "PdfTestSupport.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "ToolBars.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <memory>

namespace {

// Drives the editor both as a modal dialog through EditText and as a free window from NewEditor.
// EditText returns only after its form closes, so the form's callback and the answer to the save
// question are prepared before the call; the callback inspects or edits the form and ends it with
// FileExitCmd. The other tests run the form's commands directly, with prepared answers in place of
// the file and print dialogs, and compare the memo, the caption and the files in a test folder.
class TextEditorTest : public EditorWindowTest
{
protected:
    static std::unique_ptr<TfmTextEditor> NewEditor()
    {
        // Without an owner the form belongs to the returned pointer alone.
        return std::unique_ptr<TfmTextEditor>(CreateForm<TfmTextEditor>(nullptr));
    }
};

TEST_F(TextEditorTest, ContentEditingTakesTheCallersFontFilterAndOptions)
{
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    font.SetHeight(-17);
    const QString filter = QStringLiteral("SQL scripts (*.sql)|*.sql");
    QString text = QStringLiteral("select 1\r\nfrom dual");
    AnswerNextModalForm([&font](TCustomForm &form) {
        // A cast to a reference throws if some other form opens, so the checks cannot run on the
        // wrong window.
        auto &editor = dynamic_cast<TfmTextEditor &>(form);
        EXPECT_EQ(editor.Caption(), QStringLiteral("Script"));
        EXPECT_TRUE(editor.paBottom->Visible());
        EXPECT_EQ(editor.Editor->Font(), font);
        EXPECT_EQ(editor.OpenDialog->Filter(), QStringLiteral("SQL scripts (*.sql)|*.sql"));
        EXPECT_EQ(editor.SaveDialog->Filter(), QStringLiteral("SQL scripts (*.sql)|*.sql"));
        EXPECT_EQ(editor.OpenDialog->Options(), TOpenOptions(ofFileMustExist));
        EXPECT_EQ(editor.SaveDialog->Options(), TOpenOptions(ofOverwritePrompt) | ofPathMustExist);
        // The memo holds bare line feeds where the caller's text has CR LF. That conversion does
        // not count as a modification, so the exit below asks nothing.
        EXPECT_EQ(editor.Editor->Text(), QStringLiteral("select 1\nfrom dual"));
        EXPECT_FALSE(editor.Modified());
        editor.FileExitCmd->Execute();
    });
    // False means nothing was taken over, and the caller's text keeps its CR LF.
    EXPECT_FALSE(EditText(text, font, QStringLiteral("Script"), filter, ofFileMustExist,
                          TOpenOptions(ofOverwritePrompt) | ofPathMustExist));
    EXPECT_EQ(text, QStringLiteral("select 1\r\nfrom dual"));

    QString question;
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmTextEditor &>(form);
        // Text is inserted at the cursor, so it is moved to the end to add a third line.
        editor.Editor->moveCursor(QTextCursor::End);
        editor.Editor->insertPlainText(QStringLiteral("\nwhere 1 = 1"));
        editor.FileExitCmd->Execute();
    });
    // Leaving with unsaved changes raises the question; Yes accepts them, and the message is kept
    // for the check below.
    AnswerBox(mbYes, &question);
    ASSERT_TRUE(EditText(text, font, QStringLiteral("Script")));
    EXPECT_TRUE(question.contains(QStringLiteral("Save the changes in Untitled.txt?"))) << question.toStdString();
    // Every line feed goes back to CR LF, the typed one included.
    EXPECT_EQ(text, QStringLiteral("select 1\r\nfrom dual\r\nwhere 1 = 1"));
}

TEST_F(TextEditorTest, NoAndTheWindowsOwnFilterWithoutTheCallers)
{
    QString text = QStringLiteral("line");
    AnswerNextModalForm([](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmTextEditor &>(form);
        EXPECT_EQ(editor.OpenDialog->Filter(), QStringLiteral("Text Files (*.txt)|*.txt"));
        editor.Editor->insertPlainText(QStringLiteral("more "));
        editor.FileExitCmd->Execute();
    });
    // With No, EditText returns false and leaves the caller's string alone although the memo was
    // changed.
    AnswerBox(mbNo);
    EXPECT_FALSE(EditText(text, TFont(), QStringLiteral("Text")));
    EXPECT_EQ(text, QStringLiteral("line"));
}

TEST_F(TextEditorTest, ANewEditorIsUntitledInConsolasAndHasNoRowPanel)
{
    auto form = NewEditor();
    EXPECT_EQ(form->Caption(), QStringLiteral("Untitled.txt - Workbench"));
    EXPECT_EQ(form->Editor->Font().Name(), QStringLiteral("Consolas"));
    EXPECT_EQ(form->FontName->Text(), QStringLiteral("Consolas"));
    EXPECT_EQ(form->FontToolBar->ButtonCount(), 0);
    EXPECT_FALSE(form->Modified());
    form->Editor->insertPlainText(QStringLiteral("a\nb\nc"));
    EXPECT_EQ(form->StatusBar->Panels()[0]->Text(), QString());
    EXPECT_EQ(form->StatusBar->Panels()[1]->Text(), QStringLiteral("Modified"));

    // The font commands act on the whole memo.
    form->FontSize->SetText(QStringLiteral("14"));
    EXPECT_EQ(form->Editor->Font().Size(), 14);
    form->FontName->SetText(QStringLiteral("Arial"));
    EXPECT_EQ(form->Editor->Font().Name(), QStringLiteral("Arial"));
}

TEST_F(TextEditorTest, SavesAndOpensTextFilesWithoutLosingCharacters)
{
    TTestFolder folder;
    // A file in the ANSI code page that gains a character the code page lacks.
    const QString path = folder.Write(QStringLiteral("notes.txt"), QByteArray("caf\xe9\r\nline two\r\n"));
    auto form = NewEditor();
    // The answer for the open dialog has to be in place before the command runs.
    ChooseFile(path);
    form->FileOpenCmd->Execute();
    // The single byte E9 arrives as é, and the file's final line break does not appear as an empty
    // third line.
    EXPECT_EQ(form->Editor->Text(), QString::fromUtf8("café\nline two"));
    EXPECT_EQ(form->Caption(), QStringLiteral("notes.txt - Workbench"));
    form->Editor->moveCursor(QTextCursor::End);
    form->Editor->insertPlainText(QString::fromUtf8(" π"));
    form->FileSaveCmd->Execute();
    // Both the added π and the final line break, which the memo did not show, are in the saved
    // file. The check reads through LoadTextFile, so it fixes the characters and not the encoding
    // chosen.
    EXPECT_EQ(LoadTextFile(path).Text, QString::fromUtf8("café\r\nline two π\r\n"));
    EXPECT_FALSE(form->Modified());
}

TEST_F(TextEditorTest, AFileDroppedOnTheTextOpensInsteadOfBeingInserted)
{
    TTestFolder folder;
    const QString path = folder.Write(QStringLiteral("dropped.txt"), "dropped text");
    auto form = NewEditor();
    ASSERT_TRUE(ShowActive(*form));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // File managers offer the path as text too.
    data.setText(QUrl::fromLocalFile(path).toString());
    const QPoint point(form->Editor->viewport()->width() / 2, form->Editor->viewport()->height() / 2);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A text edit gets its drag and drop events through the viewport, and the drop has to follow
    // an accepted enter.
    QApplication::sendEvent(form->Editor->viewport(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->Editor->viewport(), &drop);
    // Had the memo handled the drop as plain text, it would contain the file's address instead of
    // its content.
    EXPECT_EQ(form->Editor->Text(), QStringLiteral("dropped text"));
    EXPECT_EQ(form->FileName(), path);
}

TEST_F(TextEditorTest, PrintsOneLineATextLineInTheEditorsFont)
{
    TTestFolder folder;
    auto form = NewEditor();
    // The font is set before the probe so that the count and the real print use the same line
    // height.
    form->Editor->Font().SetHeight(-20);
    // As many lines as the writer puts on one page in that font.
    int linesPerPage = 0;
    {
        TPrinter printer;
        printer.SetFileName(folder.File(QStringLiteral("probe.pdf")));
        TPrinterTextWriter writer(printer, form->Editor->Font());
        // The loop ends with the line that opens page 2, so that line is taken off again: if 50
        // lines fit, the count reaches 51 and becomes 50.
        while (printer.PageNumber() == 1) {
            writer.WriteLine(QStringLiteral("x"));
            ++linesPerPage;
        }
        --linesPerPage;
    }
    ASSERT_GT(linesPerPage, 1);
    const QString pdf = folder.File(QStringLiteral("text.pdf"));
    // Returning true stands for an accepted dialog. Both prints go to the same file, so the second
    // page count is read from the second print.
    SetPrintDialogExecutor([&pdf](TPrinter &printer) {
        printer.SetFileName(pdf);
        return true;
    });
    QStringList lines;
    // The first line is 400 letters wide. If it were wrapped it would take more than one row and
    // push the full page onto a second one.
    for (int i = 0; i < linesPerPage; ++i)
        lines.append(i == 0 ? QString(400, QLatin1Char('w')) : QStringLiteral("line %1").arg(i));
    form->Editor->SetText(lines.join(QLatin1Char('\n')));
    form->FilePrintCmd->Execute();
    EXPECT_EQ(PdfPageCount(folder.Read(QStringLiteral("text.pdf"))), 1);
    // One line more than fits must open page 2.
    form->Editor->SetText(lines.join(QLatin1Char('\n')) + QStringLiteral("\nlast"));
    form->FilePrintCmd->Execute();
    EXPECT_EQ(PdfPageCount(folder.Read(QStringLiteral("text.pdf"))), 2);
}

} // namespace
