// The log viewer: when it shows, the warning filter on the lent log and on a loaded file,
// where the save dialog starts and what it proposes, what saving and loading write and
// read, and the printed lines.

#include "FLogResult.h"

#include "DHVDbManagerFireDAC.h"
#include "FileDialogs.h"
#include "FormTestSupport.h"
#include "Printers.h"
#include "ReadOnlyFolder.h"
#include "ShellWindowTest.h"
#include "StringList.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "ZBMultiLanguage.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the memo itself, so what gets compared is what the window shows, not the list behind it.
// The empty text is handled apart because split would turn it into a list holding one empty
// string. Blank lines inside the text survive as empty entries: "a\n\nb" gives three.
QStringList LinesOf(const TfmLogResult &viewer)
{
    const QString text = viewer.meVerifyResult->Text();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Adds after whatever the list already holds; the tests call it once on the fixture's log, which
// starts empty because every test gets a fixture object of its own.
void Fill(TStringList &list, const QStringList &lines)
{
    for (const QString &line : lines)
        list.Add(line);
}

// The viewer under test is the base fixture's window, reached by ShowLogResult through the global
// fmLogResult. That call blocks while the viewer is open, so each test installs its answers first
// (the modal answer, a file dialog executor, an error box executor) and reads the viewer inside
// the callback.
class LogViewer : public TShellWindowTest<TfmLogResult, fmLogResult>
{
protected:
    // The executors are held outside the fixture, and the lambdas put there refer to locals of the
    // test body (error lists, recorded requests, counters) that are gone by now. Clearing them
    // keeps a later test from calling into dead variables.
    void TearDown() override
    {
        SetFileDialogExecutor({});
        Application->SetErrorBoxExecutor({});
        TShellWindowTest::TearDown();
    }

    // Shows the log and runs the action on the open viewer.
    void Show(const QString &database, const QString &action, const std::function<void(TfmLogResult &)> &act)
    {
        // Registered before ShowLogResult, which does not return until the viewer closes. The
        // callback runs the test's action first and sets the modal result last, so checks made in
        // the action still see the viewer open.
        AnswerNextModalForm([act](TCustomForm &form) {
            // The cast is to a reference, so a form of another class throws instead of handing the
            // action a null viewer.
            act(dynamic_cast<TfmLogResult &>(form));
            form.SetModalResult(mrCancel);
        });
        // Lends the fixture's own list, not a copy, which lets tests check afterwards that the
        // viewer left it as it was.
        ShowLogResult(database, folder.Path(), action, &log);
    }

    // Answers the next file dialog with the file, recording what it was asked.
    void AnswerFileDialog(const QString &fileName, TFileDialogRequest *asked = nullptr)
    {
        // The executor stays installed until it is replaced, so one call answers several dialogs
        // in a row. It keeps the bare pointer to the request, which must therefore outlive every
        // dialog it answers; with several dialogs the last request wins.
        SetFileDialogExecutor([fileName, asked](const TFileDialogRequest &request) {
            if (asked)
                *asked = request;
            TFileDialogAnswer answer;
            // An empty file name stands for the user cancelling the dialog.
            answer.Accepted = !fileName.isEmpty();
            if (answer.Accepted)
                answer.Files = {fileName};
            return answer;
        });
    }

    // Serves both as the folder handed to the viewer and as the place where the tests write and
    // look for files.
    TTestFolder folder;
    TStringList log;
};

TEST_F(LogViewer, AnEmptyLogShowsNoWindow)
{
    // No modal answer is registered here: an empty list and a null list must both return before
    // any window opens.
    ShowLogResult(QStringLiteral("FB"), folder.Path(), QStringLiteral("Verifica"), &log);
    ShowLogResult(QStringLiteral("FB"), folder.Path(), QStringLiteral("Verifica"), nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(LogViewer, ALogWithoutTheViewerIsAnErrorNotASilentSkip)
{
    Fill(log, {QStringLiteral("a")});
    // The log holds a line, so there is something to show and no window to show it in. Only the
    // global pointer is cleared; the form still exists and is destroyed at the end of the body.
    fmLogResult = nullptr;
    EXPECT_THROW(ShowLogResult(QString(), QString(), QStringLiteral("x"), &log), EInvalidOperation);
    window.reset();
}

TEST_F(LogViewer, ShowsTheLinesWithTheActionAsCaption)
{
    Fill(log, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    // Filled inside the callback, because these are states of the open viewer and the call has
    // closed it by the time the expectations run.
    QStringList shown;
    QString caption;
    bool ticked = false;
    bool logFocused = false;
    Show(QStringLiteral("FB"), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        shown = LinesOf(form);
        caption = form.Caption();
        ticked = form.cbWarning->Checked();
        logFocused = form.ActiveControl() == form.meVerifyResult;
    });
    EXPECT_EQ(shown, QStringList({"one", "two", "three"}));
    EXPECT_EQ(caption, QStringLiteral("Verifica"));
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(logFocused);
    EXPECT_EQ(window->LogResult, nullptr) << "the lent list is given back";
    // Showing must not consume or change the lent lines.
    EXPECT_EQ(log.Count(), 3);
}

TEST_F(LogViewer, ClearingTheBoxHidesWarningLinesAndTickingShowsTheLogAgain)
{
    // Built from the prefix the database manager really uses, so the filter is tried on a genuine
    // warning line.
    const QString warning = DHVDbManagerFireDAC::WARNING_PREFIX() + QStringLiteral(": missing index");
    // Ties that prefix to the literal word. The other tests write "ATTENTION" by hand and would
    // stop testing the filter if the prefix changed.
    ASSERT_TRUE(warning.startsWith(QLatin1String("ATTENTION")));
    // The last line is no warning but begins with the same nine letters. It is expected to go as
    // well: the filter compares the start of the line and does not look for a word's end, so four
    // lines become two.
    Fill(log, {QStringLiteral("table A"), warning, QStringLiteral("table B"), QStringLiteral("ATTENTIONAL line")});
    QStringList filtered;
    QStringList whole;
    Show(QString(), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        form.cbWarning->SetChecked(false);
        filtered = LinesOf(form);
        // The hidden lines are no longer in the memo, so ticking has to fetch them from the lent
        // log again, in their old order.
        form.cbWarning->SetChecked(true);
        whole = LinesOf(form);
    });
    EXPECT_EQ(filtered, QStringList({"table A", "table B"}));
    EXPECT_EQ(whole, QStringList({"table A", warning, "table B", "ATTENTIONAL line"}));
}

TEST_F(LogViewer, TheBoxLeftClearedByTheLastLogIsTickedForTheNext)
{
    Fill(log, {QStringLiteral("ATTENTION: a"), QStringLiteral("b")});
    // Both calls use the same window object, so a box left cleared here would hide the first line
    // of the next log unless showing resets it.
    Show(QString(), QStringLiteral("One"), [](TfmLogResult &form) { form.cbWarning->SetChecked(false); });
    QStringList shown;
    Show(QString(), QStringLiteral("Two"), [&](TfmLogResult &form) { shown = LinesOf(form); });
    EXPECT_EQ(shown, QStringList({"ATTENTION: a", "b"}));
}

TEST_F(LogViewer, SaveProposalsFollowTheDatabaseName)
{
    // One proposal: the database and action given to the viewer, then the folder and file name the
    // save dialog should start with.
    struct TCase
    {
        const char *Database;
        const char *Action;
        QString Folder;
        const char *Proposed;
    };
    // A plain name such as "FB" keeps the viewer's folder and goes into the file name. A name with
    // a slash, backslash or colon gives the folder up to and including the last of these, and
    // "Database" replaces the name: "server:alias" starts in "server:" with
    // "Verifica_Database.txt". In the action, slashes and quotes become underscores, so the
    // closing quote of "Demo" plus the joining underscore makes "_Demo__FB". An empty name leaves
    // the joining underscore: "Verifica_.txt".
    const TCase cases[] = {
        {"FB", "Verifica", folder.Path(), "Verifica_FB.txt"},
        {"/data/db/TEST.FDB", "Verifica", QStringLiteral("/data/db/"), "Verifica_Database.txt"},
        {"C:\\Dati\\TEST.FDB", "Verifica", QStringLiteral("C:\\Dati\\"), "Verifica_Database.txt"},
        {"server:alias", "Verifica", QStringLiteral("server:"), "Verifica_Database.txt"},
        {"FB", "Creazione/aggiornamento database \"Demo\"", folder.Path(),
         "Creazione_aggiornamento database _Demo__FB.txt"},
        {"", "Verifica", folder.Path(), "Verifica_.txt"},
    };
    Fill(log, {QStringLiteral("line")});
    for (const TCase &item : cases) {
        // A new request for each case, so a dialog that never opened cannot pass on the values of
        // the case before.
        TFileDialogRequest asked;
        // The dialog is cancelled: only the request matters, and nothing may be written to folders
        // such as "/data/db/" that need not exist.
        AnswerFileDialog(QString(), &asked);
        Show(QString::fromUtf8(item.Database), QString::fromUtf8(item.Action),
             [](TfmLogResult &form) { form.btSalva->Click(); });
        EXPECT_TRUE(asked.Save) << item.Database;
        EXPECT_EQ(asked.Directory, item.Folder) << item.Database;
        EXPECT_EQ(asked.FileName, QString::fromUtf8(item.Proposed)) << item.Database;
        EXPECT_FALSE(asked.FileName.contains(QLatin1Char('/')));
        EXPECT_FALSE(asked.FileName.contains(QLatin1Char('"')));
        EXPECT_EQ(asked.Title, QStringLiteral("Save the log"));
        EXPECT_EQ(asked.DefaultSuffix, QStringLiteral("txt"));
        EXPECT_TRUE(asked.ConfirmOverwrite);
    }
}

TEST_F(LogViewer, SavesTheShownLinesAsUtf8AndLoadsThemBack)
{
    // Holds an accented letter, a character beyond 16 bits (a surrogate pair in QString) and a
    // private-use code point, so an encoding that loses any of them shows up.
    const QString unusual = QStringLiteral("città \U0001F600 \uE000 end");
    // The empty line in the middle must survive both saving and loading.
    Fill(log, {QStringLiteral("ATTENTION: w"), unusual, QString(), QStringLiteral("last")});
    const QString fileName = folder.File(QStringLiteral("saved.txt"));
    TFileDialogRequest loadAsked;
    QStringList loaded;
    Show(QStringLiteral("FB"), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        // Hides the warning before saving, so the file shows whether the visible lines or the
        // whole log were written.
        form.cbWarning->SetChecked(false);
        AnswerFileDialog(fileName);
        form.btSalva->Click();
        // Brings all four lines back before loading. Without this the memo would already hold the
        // expected three, and a load that did nothing would pass.
        form.cbWarning->SetChecked(true);
        AnswerFileDialog(fileName, &loadAsked);
        form.btCarica->Click();
        loaded = LinesOf(form);
    });
    const TDecodedText saved = LoadTextFile(fileName);
    EXPECT_EQ(saved.Encoding, TTextEncoding::UTF8);
    // Every line ends in a newline, the last one too: the character line, the empty line and
    // "last" give two newlines in the middle and one at the end. The warning is absent.
    EXPECT_EQ(saved.Text, unusual + QStringLiteral("\n\nlast\n"));
    // The final newline must not come back as a fourth, empty line.
    EXPECT_EQ(loaded, QStringList({unusual, QString(), QStringLiteral("last")}));
    EXPECT_FALSE(loadAsked.Save);
    EXPECT_EQ(loadAsked.Directory, folder.Path());
    EXPECT_EQ(loadAsked.Title, QStringLiteral("Load a saved log"));
}

TEST_F(LogViewer, ALoadedFileShowsWholeWithTheBoxClearedAndLeavesTheLentLogAlone)
{
    // Written with Windows line ends; the carriage returns must not show up in the loaded lines.
    // The warning in the middle tells whether loading filters.
    const QString fileName =
        folder.Write(QStringLiteral("old.txt"), QByteArray("first\r\nATTENTION: kept\r\nthird\r\n"));
    Fill(log, {QStringLiteral("mine"), QStringLiteral("ATTENTION: mine")});
    QStringList loaded;
    QStringList refiltered;
    QStringList ticked;
    Show(QStringLiteral("FB"), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        // With the box cleared, the file's warning line would vanish if the filter ran on loading;
        // it is expected to stay.
        form.cbWarning->SetChecked(false);
        AnswerFileDialog(fileName);
        form.btCarica->Click();
        loaded = LinesOf(form);
        // The filter works on what the memo shows, so it applies to the file too.
        form.cbWarning->SetChecked(true);
        // Taken after the tick, while the loaded text was still in the memo.
        ticked = LinesOf(form);
    });
    EXPECT_EQ(loaded, QStringList({"first", "ATTENTION: kept", "third"}));
    // Ticking shows the lent log again in place of the loaded file: the two lines are the log's
    // own, not the file's three.
    EXPECT_EQ(ticked, QStringList({"mine", "ATTENTION: mine"}));
    EXPECT_EQ(log.Count(), 2);
    EXPECT_EQ(log.Strings(0), QStringLiteral("mine"));
}

TEST_F(LogViewer, ACancelledDialogChangesNothing)
{
    Fill(log, {QStringLiteral("a")});
    QStringList shown;
    Show(QStringLiteral("FB"), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        // One cancelling executor answers both dialogs, the load and then the save.
        AnswerFileDialog(QString());
        form.btCarica->Click();
        form.btSalva->Click();
        shown = LinesOf(form);
    });
    EXPECT_EQ(shown, QStringList({"a"}));
    // A cancelled save must not leave even an empty file behind.
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LogViewer, AFailedSaveReachesTheErrorBoxKeepsTheOldFileAndTheViewerOpen)
{
    // Written before the folder is locked, since afterwards the test could not create it either.
    const QString fileName = folder.Write(QStringLiteral("locked/log.txt"), QByteArray("old\n"));
    TReadOnlyFolder locked(folder.File(QStringLiteral("locked")));
    // Some accounts, such as root, can write in spite of the folder's permissions. The save would
    // then succeed and there would be no failure to test.
    if (!locked.Effective())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    QStringList errors;
    Application->SetErrorBoxExecutor([&errors](const QString &, const QString &text) { errors.append(text); });
    Fill(log, {QStringLiteral("new")});
    bool openAfter = false;
    Show(QStringLiteral("FB"), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        AnswerFileDialog(fileName);
        // Through the window system, as the user's click: its errors reach the error box.
        QTest::mouseClick(form.btSalva, Qt::LeftButton);
        // Read inside the callback, because Show closes the viewer right after it.
        openAfter = form.isVisible() && form.Modal();
    });
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(openAfter);
    // The old content must be whole, neither cut short nor replaced by the new line.
    EXPECT_EQ(folder.Read(QStringLiteral("locked/log.txt")), QByteArray("old\n"));
}

TEST_F(LogViewer, ExitClosesTheWindow)
{
    Fill(log, {QStringLiteral("a")});
    // Does not go through Show, which sets the cancel result itself and would hide a button that
    // did nothing.
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmLogResult &>(form).btEsci->Click(); });
    ShowLogResult(QString(), QString(), QStringLiteral("x"), &log);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->ModalResult(), mrCancel);
}

// Enter on the opened viewer presses no button (it opened the load dialog before); Esc
// closes it like "Esci".
TEST_F(LogViewer, EnterPressesNothingAndEscCloses)
{
    Fill(log, {QStringLiteral("a")});
    int dialogs = 0;
    // Counts every file dialog, whichever button opened it; Enter must open none.
    SetFileDialogExecutor([&dialogs](const TFileDialogRequest &) {
        ++dialogs;
        return TFileDialogAnswer();
    });
    bool stillOpen = false;
    AnswerNextModalForm([&stillOpen](TCustomForm &form) {
        auto &viewer = dynamic_cast<TfmLogResult &>(form);
        // The keys go to the memo, which has the focus when the viewer opens, so this is what a
        // user's first key press meets.
        QWidget *focused = viewer.meVerifyResult;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
        // No modal result yet means the viewer is still running, so Enter did not close it either.
        // This must be read before Escape sets one.
        stillOpen = viewer.ModalResult() == mrNone;
        QTest::keyClick(focused, Qt::Key_Escape);
    });
    ShowLogResult(QString(), QString(), QStringLiteral("x"), &log);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(window->ModalResult(), mrCancel);
    EXPECT_FALSE(window->isVisible());
}

// The PDF Qt writes for the same pages is the same but for its dates and document id.
QByteArray Comparable(QByteArray pdf)
{
    // Latin-1 maps each byte to one character and back, so the binary parts of the PDF pass
    // through the text functions unchanged. Only the two dates and the document id are cut out;
    // every other byte still counts.
    static const QRegularExpression varying(QStringLiteral("/CreationDate \\([^)]*\\)|/ModDate \\([^)]*\\)|/ID \\[[^]]*\\]"));
    return QString::fromLatin1(pdf).remove(varying).toLatin1();
}

// Prints the lines straight through the text writer, without the viewer, and returns the raw PDF
// bytes to compare with what the viewer printed.
QByteArray PrintedReference(const QString &fileName, const QStringList &lines, const TFont &font)
{
    TPrinter printer;
    printer.SetFileName(fileName);
    // Uses the title the shared printer has at this moment, so that a differing title cannot make
    // the documents differ. Call it after the viewer has printed.
    printer.SetTitle(Printer().Title());
    {
        // The inner block destroys the writer before the file is opened for reading below.
        TPrinterTextWriter writer(printer, font);
        for (const QString &line : lines)
            writer.WriteLine(line);
    }
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST_F(LogViewer, PrintsEveryShownLineInOrderInTheMemoFont)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    Fill(log, lines);
    const QString printed = folder.File(QStringLiteral("printed.pdf"));
    // Sends the shared printer's output to a file, so the test needs no real printer.
    Printer().SetFileName(printed);
    TFont memoFont;
    Show(QString(), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        form.meVerifyResult->Font().SetName(QStringLiteral("Courier New"));
        form.meVerifyResult->Font().SetHeight(-13);
        // Copies the font while the viewer is open, so the reference is printed with exactly what
        // the memo used.
        memoFont.Assign(form.meVerifyResult->Font());
        form.btStampa->Click();
    });
    // The shared printer outlives the test; with the name left set, later printing would still go
    // to this file.
    Printer().SetFileName(QString());
    const QByteArray pdf = folder.Read(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(Comparable(pdf), Comparable(PrintedReference(folder.File(QStringLiteral("same.pdf")), lines, memoFont)));
    // The comparison tells order and font apart.
    QStringList swapped = lines;
    swapped.swapItemsAt(0, 1);
    EXPECT_NE(Comparable(pdf), Comparable(PrintedReference(folder.File(QStringLiteral("swapped.pdf")), swapped, memoFont)));
    TFont otherFont;
    otherFont.SetName(QStringLiteral("Times New Roman"));
    otherFont.SetHeight(-20);
    EXPECT_NE(Comparable(pdf), Comparable(PrintedReference(folder.File(QStringLiteral("font.pdf")), lines, otherFont)));
}

TEST_F(LogViewer, PrintingWithoutAPrinterIsAClearError)
{
    // The error can only arise on a system with no printer, so elsewhere the test is skipped.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this system has a printer";
    QStringList errors;
    Application->SetErrorBoxExecutor([&errors](const QString &, const QString &text) { errors.append(text); });
    Fill(log, {QStringLiteral("a")});
    bool openAfter = false;
    Show(QString(), QStringLiteral("Verifica"), [&](TfmLogResult &form) {
        // A real mouse click rather than Click(), so the error travels through event handling to
        // the error box, as with the failed save.
        QTest::mouseClick(form.btStampa, Qt::LeftButton);
        openAfter = form.Modal();
    });
    EXPECT_EQ(errors, QStringList({SNoPrinterInstalled()}));
    EXPECT_TRUE(openAfter);
}

} // namespace
