/*
 * Prints to PDF files in a temporary folder and checks the documents by page count and title, so
 * no real printer is needed. A printer goes from BeginDoc to EndDoc or Abort, and steps outside
 * that order raise EPrinter; the text writer and the rich edit open and close the document
 * themselves. The rest covers the print dialog's answer and files dropped on a window, both driven
 * by events the tests supply.
 */
#include "Printers.h"

#include "FileDrop.h"
#include "Forms.h"
#include "PdfTestSupport.h"
#include "PrintDialogs.h"
#include "RichEdit.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Printers, TextWriterPrintsOneLineATextLineAndTurnsPages)
{
    TTestFolder folder;
    TPrinter printer;
    printer.SetFileName(folder.File(QStringLiteral("lines.pdf")));
    printer.SetTitle(QStringLiteral("Lines"));
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    font.SetHeight(-13);
    int linesOnFirstPage = 0;
    {
        // The writer begins the document when it is made and ends it when it goes out of scope.
        // The inner block is therefore needed before the file can be read below.
        TPrinterTextWriter writer(printer, font);
        ASSERT_TRUE(printer.Printing());
        EXPECT_EQ(printer.Canvas().font().family(), QtFontFamily(QStringLiteral("Courier New")));
        writer.WriteLine(QStringLiteral("first"));
        // An empty line takes a full line's height, so Y stands at two lines.
        writer.WriteLine(QString());
        EXPECT_EQ(writer.Y(), 2 * writer.LineHeight());
        // WriteLine turns the page by itself, so the loop ends with the line that has already gone
        // to page two.
        while (printer.PageNumber() == 1) {
            writer.WriteLine(QStringLiteral("more"));
            ++linesOnFirstPage;
        }
        // The line that did not fit opened the second page at its top.
        EXPECT_EQ(writer.Y(), writer.LineHeight());
        // The first page held the two lines and all but the last "more": as many as fit.
        const int firstPageLines = linesOnFirstPage + 1;
        // The two bounds together fix the break exactly: these lines fit, and one more would not.
        EXPECT_LE(firstPageLines * writer.LineHeight(), printer.PageHeight());
        EXPECT_GT((firstPageLines + 1) * writer.LineHeight(), printer.PageHeight());
    }
    EXPECT_FALSE(printer.Printing());
    const QByteArray pdf = folder.Read(QStringLiteral("lines.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_TRUE(PdfHasTitle(pdf, QStringLiteral("Lines")));
}

TEST(Printers, PrinterRefusesStepsOutOfOrder)
{
    TTestFolder folder;
    TPrinter printer;
    // Outside a document there is no page to turn, no canvas to draw on and nothing to end.
    EXPECT_THROW(printer.NewPage(), EPrinter);
    EXPECT_THROW(printer.Canvas(), EPrinter);
    EXPECT_THROW(printer.EndDoc(), EPrinter);
    printer.SetFileName(folder.File(QStringLiteral("a.pdf")));
    printer.BeginDoc();
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    printer.EndDoc();

    // The folder does not exist, so the file cannot be created. The message carries the document's
    // title, which is empty here because none was set, and the printer must not be left in the
    // printing state.
    printer.SetFileName(folder.File(QStringLiteral("missing/folder/a.pdf")));
    EXPECT_EQ(ErrorMessageOf([&printer] { printer.BeginDoc(); }), SPrinterCannotStart().arg(QString()));
    EXPECT_FALSE(printer.Printing());
}

TEST(Printers, RichEditPrintsToAPdfTitledWithTheGivenTitle)
{
    TTestFolder folder;
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    auto *edit = new TRichEdit(form.get());
    edit->SetParent(form.get());
    edit->SetText(QStringLiteral("Printed text"));
    TPrinter printer;
    printer.SetFileName(folder.File(QStringLiteral("rich.pdf")));
    // Print runs a whole document on the printer, which must therefore be idle, and uses the given
    // text as the PDF title.
    edit->Print(QStringLiteral("notes.rtf"), printer);
    const QByteArray pdf = folder.Read(QStringLiteral("rich.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_TRUE(PdfHasTitle(pdf, QStringLiteral("notes.rtf")));

    printer.BeginDoc();
    EXPECT_THROW(edit->Print(QStringLiteral("busy"), printer), EPrinter);
    // Ends the document opened above. Otherwise the next Print would fail because the printer is
    // busy and not because of the missing folder.
    printer.Abort();

    printer.SetFileName(folder.File(QStringLiteral("missing/rich.pdf")));
    EXPECT_EQ(ErrorMessageOf([edit, &printer] { edit->Print(QStringLiteral("lost.rtf"), printer); }),
              SPrinterCannotStart().arg(QStringLiteral("lost.rtf")));
}

TEST(Printers, PrintDialogAnswersWhetherTheUserConfirmed)
{
    TTestFolder folder;
    TPrinter printer;
    printer.SetFileName(folder.File(QStringLiteral("dialog.pdf")));
    TPrintDialog dialog;
    for (const bool confirm : {false, true}) {
        // Execute blocks until the dialog closes, so the answer is queued beforehand and runs
        // inside the dialog's own event loop.
        QTimer::singleShot(0, [confirm] {
            if (auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                confirm ? shown->accept() : shown->reject();
        });
        EXPECT_EQ(dialog.Execute(printer), confirm);
    }
}

// Sends a drag of the data onto the widget, then its drop; answers whether the drop was taken.
bool DropOn(QWidget &widget, const QMimeData &data)
{
    const QPointF point(widget.width() / 2.0, widget.height() / 2.0);
    // The enter event has to come first, because Qt hands a drop to the widget that accepted the
    // drag's entry.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
    return drop.isAccepted();
}

TEST(FileDrop, WindowTellsTheLocalPathsOfFilesDroppedOnItOrOnTheRichEdit)
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetBounds(0, 0, 300, 200);
    auto *edit = new TRichEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(0, 0, 300, 200);
    QStringList dropped;
    // The handler appends, so the list is cleared before the next drop is checked.
    DragAcceptFiles(*form, [&dropped](const QStringList &paths) { dropped += paths; });

    // A path of more than 300 characters with a space and a non-ASCII letter must arrive whole and
    // decoded.
    const QString longPath = QStringLiteral("/tmp/") + QString(300, QLatin1Char('d')) + QStringLiteral("/ä b.rtf");
    QMimeData files;
    // Of the three URLs only the two local files are told, in their order.
    files.setUrls({QUrl::fromLocalFile(longPath), QUrl(QStringLiteral("https://example.org/x")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/second.txt"))});
    // The same drop carries text as well, which must not end up in the editor when files are
    // taken.
    files.setText(QStringLiteral("file:///tmp/not-inserted"));
    // The viewport is the target because it is the part of a scrolling editor that receives the
    // drop.
    EXPECT_TRUE(DropOn(*edit->viewport(), files));
    EXPECT_EQ(dropped, (QStringList{longPath, QStringLiteral("/tmp/second.txt")}));
    EXPECT_EQ(edit->Text(), QString());

    // Plain text still goes into the editor, and never reaches the window.
    dropped.clear();
    QMimeData text;
    text.setText(QStringLiteral("words"));
    DropOn(*edit->viewport(), text);
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_EQ(edit->Text(), QStringLiteral("words"));

    // A null handler ends the acceptance of files.
    DragAcceptFiles(*form, nullptr);
    // No event loop runs here, so objects waiting for deferred deletion are destroyed by hand
    // before the next drop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(DropOn(*form, files));
    EXPECT_TRUE(dropped.isEmpty());
}

} // namespace
