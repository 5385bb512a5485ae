/*
 * Checks the font and print dialogs without opening a window. The dialog tests install an
 * executor, a callable that answers in place of the system's dialog, then look at what it was
 * asked and what the dialog object did with the answer. An executor is set through a free function
 * and not on one dialog, so each of these tests clears it again with an empty callable. The font
 * list is compared with what Qt's font database reports.
 */
#include "FontDialogs.h"

#include "PrintDialogs.h"
#include "Printers.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

TEST(FontDialog, AsksFromItsFontAndTakesTheChoiceOnlyOnOk)
{
    TFontDialog dialog;
    dialog.SetTitle(QStringLiteral("Font"));
    dialog.Font().SetName(QStringLiteral("Arial"));
    dialog.Font().SetSize(11);
    TFontDialogRequest asked;
    bool accept = false;
    // Captures accept by reference, so the same executor refuses the first run and accepts the
    // second. It fills in a new font both times, which lets the refused run prove that the answer
    // is dropped.
    SetFontDialogExecutor([&](const TFontDialogRequest &request) {
        asked = request;
        TFontDialogAnswer answer;
        answer.Accepted = accept;
        answer.Font.SetName(QStringLiteral("Courier New"));
        answer.Font.SetSize(15);
        answer.Font.SetStyle(fsBold);
        return answer;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(asked.Title, QStringLiteral("Font"));
    EXPECT_EQ(asked.Font.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(asked.Font.Size(), 11);
    EXPECT_EQ(dialog.Font().Name(), QStringLiteral("Arial"));
    accept = true;
    EXPECT_TRUE(dialog.Execute());
    SetFontDialogExecutor({});
    EXPECT_EQ(dialog.Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(dialog.Font().Size(), 15);
    EXPECT_EQ(dialog.Font().Style(), TFontStyles(fsBold));
}

TEST(FontDialog, ScreenFontsAreTheDesktopsFamiliesSortedWithoutCase)
{
    const QStringList names = ScreenFontNames();
    ASSERT_FALSE(names.isEmpty());
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    EXPECT_EQ(names.size(), families.size());
    // Equal neighbours pass, since two names may differ only in case.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LE(names.at(i - 1).compare(names.at(i), Qt::CaseInsensitive), 0) << names.at(i).toStdString();
}

TEST(PrintDialog, AnExecutorAnswersInPlaceOfTheSystemsDialog)
{
    TPrinter printer;
    TPrinter *seen = nullptr;
    SetPrintDialogExecutor([&seen](TPrinter &asked) {
        seen = &asked;
        return true;
    });
    TPrintDialog dialog;
    EXPECT_TRUE(dialog.Execute(printer));
    EXPECT_EQ(seen, &printer);
    EXPECT_TRUE(dialog.Execute());
    // Without an argument, Execute falls back to the printer that Printer() returns, compared here
    // by address.
    EXPECT_EQ(seen, &Printer());
    SetPrintDialogExecutor({});
}

} // namespace
