// The message dialog form: its text as plain or linked rich text, its placement, and its
// buttons by name.

#include "Dialogs.h"

#include "FormTestSupport.h"
#include "StdCtrls.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Links are rebuilt with a lower-case tag and an escaped address, and tags inside a link are
// dropped while their text stays. Everything outside a link is escaped, including an opening link
// tag that has no closing one, so stray markup shows as typed.
TEST(Dialogs, RichTextKeepsOnlyTheLinksAsMarkup)
{
    struct TCase
    {
        const char *Text;
        const char *Rich;
    } cases[] = {
        {"See <A HREF=\"https://example.org/a\">page</A> <b>",
         "See <a href=\"https://example.org/a\">page</a> &lt;b&gt;"},
        {"a & b\r\nc", "a &amp; b<br>c"},
        {"<a href=\"x&y\"><i>two</i></a><A HREF=\"z\">3</A>", "<a href=\"x&amp;y\">two</a><a href=\"z\">3</a>"},
        {"<A HREF=\"open\">never closed", "&lt;A HREF=&quot;open&quot;&gt;never closed"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MessageTextToRichText(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Rich)) << c.Text;
}

// Each axis is handled separately, and a negative value of whatever size asks for centring: (800 -
// 201) / 2 gives 299 and (600 - 101) / 2 gives 249. Zero is an ordinary offset from the area's
// corner, not a request to centre.
TEST(Dialogs, ANegativeOffsetCentresTruncatingTowardsZero)
{
    const QRect area(100, 50, 800, 600);
    EXPECT_EQ(MessageDialogPosition(area, {201, 101}, {-1, -1}), QPoint(100 + 299, 50 + 249));
    EXPECT_EQ(MessageDialogPosition(area, {201, 101}, {10, -5}), QPoint(110, 50 + 249));
    // A dialog wider than the area: (800 - 901) / 2 is -50, not -51.
    EXPECT_EQ(MessageDialogPosition(area, {901, 601}, {-1, 0}), QPoint(100 - 50, 50));
}

TEST(Dialogs, ButtonsAreNamedAndTheHelpButtonDoesNotClose)
{
    TMessageDialogSpec spec;
    spec.Type = mtCustom;
    spec.Caption = QStringLiteral("Box");
    spec.Text = QStringLiteral("<b>plain</b>");
    spec.HelpContext = 4;
    int helped = 0;
    spec.OnHelp = [&helped](int context) { helped = context; };
    spec.Buttons = {{mbYes, QStringLiteral("Sure"), mrYes, false},
                    {mbHelp, QStringLiteral("Help"), mrNone, false},
                    {mbNoToAll, QStringLiteral("Never"), mrNoToAll, true}};
    // The answer must be queued before the dialog runs, because ExecuteMessageDialog does not
    // return until the form closes.
    AnswerNextModalForm([](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        EXPECT_FALSE(box.Image()->Visible());
        EXPECT_EQ(box.MessageLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(box.MessageLabel()->text(), QStringLiteral("<b>plain</b>"));
        EXPECT_EQ(box.Button(mbNo), nullptr);
        ASSERT_NE(box.Button(mbNoToAll), nullptr);
        EXPECT_EQ(box.Button(mbNoToAll)->Name(), QStringLiteral("NoToAll"));
        EXPECT_TRUE(box.Button(mbNoToAll)->Default());
        // The button flagged as default also holds the focus when the dialog opens.
        EXPECT_EQ(box.ActiveControl(), box.Button(mbNoToAll));
        // Help carries mrNone, so clicking it calls OnHelp with the spec's context and leaves the
        // form open. The later click on Yes is what ends the dialog.
        box.Button(mbHelp)->Click();
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.ModalResult(), mrNone);
        // The texts stay within the client area and above the buttons.
        EXPECT_LE(box.MessageLabel()->geometry().bottom(), box.Button(mbYes)->Top());
        EXPECT_LE(box.Button(mbNoToAll)->BoundsRect().right(), box.ClientWidth());
        box.Button(mbYes)->Click();
    });
    EXPECT_EQ(ExecuteMessageDialog(spec), mrYes);
    EXPECT_EQ(helped, 4);
}

TEST(Dialogs, RightToLeftMirrorsTheIconAndTheButtons)
{
    TMessageDialogSpec spec;
    spec.Type = mtWarning;
    spec.Text = QStringLiteral("Mirrored");
    spec.Buttons = {{mbYes, QStringLiteral("Yes"), mrYes, true}, {mbNo, QStringLiteral("No"), mrNo, false}};
    // The form is created inside ExecuteMessageDialog, so the direction is set on the application
    // beforehand. It is put back before the result is checked, or later tests would run mirrored.
    Application->SetBiDiMode(bdRightToLeft);
    AnswerNextModalForm([](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        EXPECT_GT(box.Image()->Left(), box.MessageLabel()->Left());
        // QRect::right() is left + width - 1, hence the + 1. The icon ends 12 pixels short of the
        // client edge.
        EXPECT_EQ(box.Image()->BoundsRect().right() + 1, box.ClientWidth() - 12);
        EXPECT_GT(box.Button(mbYes)->Left(), box.Button(mbNo)->Left());
        form.SetModalResult(mrNo);
    });
    const TModalResult result = ExecuteMessageDialog(spec);
    Application->SetBiDiMode(bdLeftToRight);
    EXPECT_EQ(result, mrNo);
}

TEST(Dialogs, ShowsCentredOnTheWorkArea)
{
    TMessageDialogSpec spec;
    spec.Text = QStringLiteral("Centred");
    spec.Buttons = {{mbOK, QStringLiteral("OK"), mrOk, true}};
    QRect shown;
    AnswerNextModalForm([&shown](TCustomForm &form) {
        // The geometry is read while the form is open, and it includes the window frame, so the
        // frame counts in the centring checked below.
        shown = form.frameGeometry();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(ExecuteMessageDialog(spec), mrOk);
    const QRect area = Screen->WorkAreaRect();
    EXPECT_EQ(shown.topLeft(), MessageDialogPosition(area, shown.size(), {-1, -1})) << shown.width() << "x" << shown.height();
}

} // namespace
