/*
 * Tests a rich edit control as a user and as a program would handle it: typing, selecting,
 * formatting, editing by line, and loading and saving. Attribute and paragraph calls act on the
 * current selection or caret, so most tests place that first and then check both the control's own
 * answer and the underlying QTextDocument. The saving tests load the result into a second edit or
 * a bare document to show that nothing was lost.
 */
#include "RichEdit.h"

#include "Forms.h"
#include "RtfReader.h"
#include "RtfTestSupport.h"
#include "Streams.h"
#include "TestSupport.h"

#include "FormTestSupport.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RichEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test gets a new form and a new edit. The edits are made with the form as owner, so
        // no test deletes them.
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 300);
        edit = MakeEdit();
    }

    TRichEdit *MakeEdit()
    {
        auto *made = new TRichEdit(form.get());
        made->SetParent(form.get());
        made->SetBounds(10, 10, 300, 200);
        return made;
    }

    void ShowAndFocus()
    {
        // A failed ASSERT leaves only this helper, so the test goes on without the focus being
        // set.
        ASSERT_TRUE(ShowActive(*form));
        edit->SetFocus();
    }

    // The format of the character at the position.
    QTextCharFormat CharAt(int position) const
    {
        QTextCursor cursor(edit->document());
        // A cursor reports the format of the character before it, so it has to stand one past the
        // position asked for.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    void Select(int start, int length)
    {
        // The start goes first, because the length is counted from it.
        edit->SetSelStart(start);
        edit->SetSelLength(length);
    }

    std::unique_ptr<TForm> form;
    TRichEdit *edit = nullptr;
};

TEST_F(RichEdit, TypingMarksModifiedTellsChangesAndCanBeUndone)
{
    ShowAndFocus();
    int changes = 0;
    edit->OnChange = [&changes](QObject *) { ++changes; };
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->CanUndo());

    QTest::keyClicks(edit, QStringLiteral("hello"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("world"));

    EXPECT_EQ(edit->Text(), QStringLiteral("hello\nworld"));
    EXPECT_TRUE(edit->Modified());
    EXPECT_TRUE(edit->CanUndo());
    // Five letters, the Return key and five letters make 11 changes, one for each key. The line
    // break counts as one character, so the caret is at 11 too.
    EXPECT_EQ(changes, 11);
    EXPECT_EQ(edit->SelStart(), 11);
    EXPECT_EQ(edit->LineFromChar(edit->SelStart()), 1);
    // The second line starts after "hello" and its break, at 5 + 1 = 6. A line that does not exist
    // answers -1.
    EXPECT_EQ(edit->LineIndex(1), 6);
    EXPECT_EQ(edit->LineIndex(2), -1);

    // Clears only the mark; the undo steps remain.
    edit->SetModified(false);
    EXPECT_FALSE(edit->Modified());
    // Undone in a loop because how many keys share one undo step is not fixed here.
    while (edit->CanUndo())
        edit->Undo();
    EXPECT_EQ(edit->Text(), QString());
}

TEST_F(RichEdit, ReadOnlyIgnoresTyping)
{
    // Setting the text does not mark the edit as modified, so the last check tells about the
    // typing alone.
    edit->SetText(QStringLiteral("kept"));
    edit->SetReadOnly(true);
    ShowAndFocus();
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    EXPECT_EQ(edit->Text(), QStringLiteral("kept"));
    EXPECT_FALSE(edit->Modified());
}

TEST_F(RichEdit, SelectionIsClampedAndItsTextReplaced)
{
    edit->SetText(QStringLiteral("one two\nthree"));
    // The text has 13 characters, so a selection from 4 is cut to 13 - 4 = 9.
    Select(4, 100);
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->SelLength(), 9);
    EXPECT_EQ(edit->SelText(), QStringLiteral("two\nthree"));
    // A negative start becomes 0, and the three characters are counted from there.
    Select(-5, 3);
    EXPECT_EQ(edit->SelText(), QStringLiteral("one"));
    edit->SetSelText(QStringLiteral("1"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1 two\nthree"));
    // After the replacement nothing is selected any more.
    EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(RichEdit, SelAttributesFormatTheSelectionOnly)
{
    edit->SetText(QStringLiteral("one two three"));
    // Positions 4 to 6 hold "two". The loops below check its first and last character and the
    // neighbours on both sides.
    Select(4, 3);
    edit->SelAttributes().SetStyle(fsBold | fsUnderline);
    edit->SelAttributes().SetSize(15);
    edit->SelAttributes().SetColor(clRed);
    // Each setter changes one attribute and must leave the ones set before it, as the four reads
    // below confirm.
    edit->SelAttributes().SetName(QStringLiteral("DejaVu Serif"));

    EXPECT_EQ(edit->SelAttributes().Style(), fsBold | fsUnderline);
    EXPECT_EQ(edit->SelAttributes().Size(), 15);
    EXPECT_EQ(edit->SelAttributes().Color(), clRed);
    EXPECT_EQ(edit->SelAttributes().Name(), QStringLiteral("DejaVu Serif"));
    for (int position : {4, 6})
        EXPECT_EQ(CharAt(position).fontWeight(), QFont::Bold) << position;
    for (int position : {3, 7, 8})
        EXPECT_NE(CharAt(position).fontWeight(), QFont::Bold) << position;
    EXPECT_TRUE(edit->Modified());

    // The caret inside the bold word reads the word's attributes.
    Select(5, 0);
    EXPECT_EQ(edit->SelAttributes().Style(), fsBold | fsUnderline);
    Select(9, 0);
    EXPECT_EQ(edit->SelAttributes().Style(), TFontStyles());
}

TEST_F(RichEdit, AttributesSetWithoutSelectionApplyToTheTextTypedNext)
{
    ShowAndFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    // Nothing is selected, so no existing character changes; the style waits at the caret. "ab" at
    // 0 and 1 stays upright, "cd" at 2 and 3 becomes italic.
    edit->SelAttributes().SetStyle(fsItalic);
    QTest::keyClicks(edit, QStringLiteral("cd"));
    EXPECT_FALSE(CharAt(1).fontItalic());
    EXPECT_TRUE(CharAt(2).fontItalic());
    EXPECT_TRUE(CharAt(3).fontItalic());
}

TEST_F(RichEdit, DefAttributesSetTheWholeTextsDefault)
{
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans Mono"));
    font.SetSize(13);
    font.SetStyle(fsBold);
    // The default is set before there is any text, and the text set afterwards must take it.
    edit->DefAttributes().Assign(font);
    edit->SetText(QStringLiteral("plain"));

    TFont read;
    edit->DefAttributes().AssignTo(read);
    EXPECT_EQ(read.Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(read.Size(), 13);
    EXPECT_EQ(read.Style(), TFontStyles(fsBold));
    EXPECT_EQ(edit->document()->defaultFont().family(), QStringLiteral("DejaVu Sans Mono"));
    // The text has no size of its own, so the caret reads the default one.
    Select(2, 0);
    EXPECT_EQ(edit->SelAttributes().Size(), 13);
}

TEST_F(RichEdit, ControlFontBecomesAPointSizedDefault)
{
    // A negative height is the character height in pixels. At 96 pixels an inch, 16 pixels are 16
    // * 72 / 96 = 12 points.
    edit->Font().SetHeight(-16);
    EXPECT_DOUBLE_EQ(edit->document()->defaultFont().pointSizeF(), 12.0);
    EXPECT_EQ(edit->DefAttributes().Size(), 12);
}

TEST_F(RichEdit, ParagraphAlignmentFollowsTheTable)
{
    struct TCase
    {
        TAlignment Alignment;
        Qt::Alignment Qt;
    };
    // Left comes last so that it has to undo the centring before it; as the first case it could
    // pass without doing anything.
    const TCase cases[] = {{taRightJustify, Qt::AlignRight}, {taCenter, Qt::AlignHCenter},
                           {taLeftJustify, Qt::AlignLeft}};
    edit->SetText(QStringLiteral("first\nsecond\nthird"));
    // Taken before any change, so the third paragraph is compared with its own earlier state and
    // not with an assumed default.
    const Qt::Alignment untouched = edit->document()->findBlockByNumber(2).blockFormat().alignment();
    for (const TCase &item : cases) {
        Select(2, 7); // the first two paragraphs
        edit->Paragraph().SetAlignment(item.Alignment);
        EXPECT_EQ(edit->Paragraph().Alignment(), item.Alignment);
        // The mask removes vertical flags, which a block's alignment may also carry.
        EXPECT_EQ(edit->document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  item.Qt);
        EXPECT_EQ(edit->document()->findBlockByNumber(2).blockFormat().alignment(), untouched);
    }
}

TEST_F(RichEdit, IndentsAreRulerPointsWithTheLeftOneAfterTheFirstLine)
{
    edit->SetText(QStringLiteral("first\nsecond"));
    // A caret is enough to choose a paragraph, and only the first one may change.
    Select(0, 0);
    edit->Paragraph().SetFirstIndent(30);
    edit->Paragraph().SetLeftIndent(12);
    edit->Paragraph().SetRightIndent(9);
    EXPECT_EQ(edit->Paragraph().FirstIndent(), 30);
    EXPECT_EQ(edit->Paragraph().LeftIndent(), 12);
    EXPECT_EQ(edit->Paragraph().RightIndent(), 9);

    // 4/3 pixels a point: the other lines start at 42 points, the first 12 points before.
    const QTextBlockFormat format = edit->document()->firstBlock().blockFormat();
    // 30 + 12 = 42 points are 56 pixels. The first line goes back 12 points, or -16 pixels, and
    // the right indent of 9 points is 12 pixels.
    EXPECT_DOUBLE_EQ(format.leftMargin(), 56.0);
    EXPECT_DOUBLE_EQ(format.textIndent(), -16.0);
    EXPECT_DOUBLE_EQ(format.rightMargin(), 12.0);
    EXPECT_DOUBLE_EQ(edit->document()->lastBlock().blockFormat().leftMargin(), 0.0);

    // Setting the first indent keeps the left one.
    edit->Paragraph().SetFirstIndent(6);
    // The margin of the other lines is the sum of both indents, so it has to go from 42 to 18
    // points for the left indent to stay 12.
    EXPECT_EQ(edit->Paragraph().FirstIndent(), 6);
    EXPECT_EQ(edit->Paragraph().LeftIndent(), 12);
}

TEST_F(RichEdit, BulletsMakeOneListOfTheSelectedParagraphs)
{
    edit->SetText(QStringLiteral("a\nb\nc"));
    // Three characters reach from "a" over the break to the end of "b", so two of the three
    // paragraphs are selected.
    Select(0, 3);
    edit->Paragraph().SetNumbering(nsBullet);
    EXPECT_EQ(edit->Paragraph().Numbering(), nsBullet);
    QTextDocument *document = edit->document();
    ASSERT_NE(document->firstBlock().textList(), nullptr);
    // Equal pointers mean that both paragraphs belong to one list and not to two lists that look
    // alike.
    EXPECT_EQ(document->firstBlock().textList(), document->findBlockByNumber(1).textList());
    EXPECT_EQ(document->lastBlock().textList(), nullptr);

    Select(0, 0);
    edit->Paragraph().SetNumbering(nsNone);
    EXPECT_EQ(edit->Paragraph().Numbering(), nsNone);
    EXPECT_EQ(document->firstBlock().textList(), nullptr);
    // Taking the first paragraph out leaves the other one in the list.
    EXPECT_NE(document->findBlockByNumber(1).textList(), nullptr);
}

TEST_F(RichEdit, LinesReadAndChangeTheParagraphs)
{
    TRichEditStrings &lines = edit->Lines();
    // A QTextDocument holds one block even when empty, so the count has to treat empty text as no
    // lines.
    EXPECT_EQ(lines.Count(), 0);
    lines.Add(QStringLiteral("a"));
    lines.Add(QStringLiteral("b"));
    lines.Insert(0, QStringLiteral("z"));
    // The lines are z, a, b at this point, so "m" at 2 goes between "a" and "b".
    lines.Insert(2, QStringLiteral("m"));
    EXPECT_EQ(lines.ToStringList(), (QStringList{"z", "a", "m", "b"}));
    lines.Put(1, QStringLiteral("q"));
    // The higher position is deleted first, so the deletion at 0 does not shift it. From z, q, m,
    // b this leaves q, m.
    lines.Delete(3);
    lines.Delete(0);
    EXPECT_EQ(lines.ToStringList(), (QStringList{"q", "m"}));
    EXPECT_EQ(edit->Text(), QStringLiteral("q\nm"));
    lines.Delete(1);
    lines.Delete(0);
    EXPECT_EQ(lines.Count(), 0);
    // Any exception type will do here; what matters is that a position outside the empty list
    // raises.
    EXPECT_ANY_THROW(lines.Get(0));
    EXPECT_ANY_THROW(lines.Delete(0));
    EXPECT_ANY_THROW(lines.Insert(2, QStringLiteral("x")));

    // The final line break ends "y" and does not open a third, empty line.
    lines.SetText(QStringLiteral("x\r\ny\r\n"));
    EXPECT_EQ(lines.ToStringList(), (QStringList{"x", "y"}));
}

TEST_F(RichEdit, RtfRoundTripKeepsFormattingAndEveryCharacter)
{
    // Mixes accented letters, a Greek letter and an emoji, which takes two UTF-16 units, so each
    // way of escaping a character gets used.
    const QString text = QStringLiteral("Title àèπ😀\nsecond\nthird");
    edit->SetText(text);
    Select(0, 5);
    edit->SelAttributes().SetStyle(fsBold | fsItalic);
    edit->SelAttributes().SetColor(clBlue);
    edit->SelAttributes().SetSize(18);
    edit->Paragraph().SetAlignment(taCenter);
    // Asking LineIndex for the start avoids counting the first line's units by hand.
    Select(edit->LineIndex(1), 0);
    edit->Paragraph().SetFirstIndent(24);
    edit->Paragraph().SetLeftIndent(18);
    Select(edit->LineIndex(2), 0);
    edit->Paragraph().SetNumbering(nsBullet);

    TMemoryStream stream;
    edit->Lines().SaveToStream(stream);
    const QString rtf = QString::fromLatin1(stream.Bytes());
    // Checks the written RTF by itself first, so a writer error is not hidden by a reader that
    // shares it.
    EXPECT_EQ(CheckRtf({rtf}).Error, QString()) << rtf.toStdString();

    TRichEdit *copy = MakeEdit();
    // Saving left the position at the end, so the stream has to be rewound before it is loaded.
    stream.SetPosition(0);
    copy->Lines().LoadFromStream(stream);
    EXPECT_EQ(copy->Text(), text);
    // Loading starts a fresh text: it counts as no edit and leaves nothing to undo.
    EXPECT_FALSE(copy->Modified());
    EXPECT_FALSE(copy->CanUndo());
    copy->SetSelStart(2);
    EXPECT_EQ(copy->SelAttributes().Style(), fsBold | fsItalic);
    EXPECT_EQ(copy->SelAttributes().Color(), clBlue);
    EXPECT_EQ(copy->SelAttributes().Size(), 18);
    EXPECT_EQ(copy->Paragraph().Alignment(), taCenter);
    copy->SetSelStart(copy->LineIndex(1));
    EXPECT_EQ(copy->Paragraph().FirstIndent(), 24);
    EXPECT_EQ(copy->Paragraph().LeftIndent(), 18);
    // The title's bold italic must not carry over into the second line.
    EXPECT_EQ(copy->SelAttributes().Style(), TFontStyles());
    copy->SetSelStart(copy->LineIndex(2));
    EXPECT_EQ(copy->Paragraph().Numbering(), nsBullet);
}

TEST_F(RichEdit, FilesLoadRtfFormattedAndOtherTextPlain)
{
    TTestFolder folder;
    // The escape \'e9 is the byte for é in the ANSI code page. The group opened with \* names a
    // destination the reader does not know, so "hidden" must not appear, and \par becomes a line
    // break.
    const QString rtfFile = folder.Write(QStringLiteral("a.rtf"),
                                         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9 {\\b bold}"
                                         "{\\*\\foo hidden}\\par end}");
    edit->Lines().LoadFromFile(rtfFile);
    EXPECT_EQ(edit->Text(), QStringLiteral("café bold\nend"));
    // "bold" starts at 5 in "café bold", so a caret at 6 follows its first letter.
    edit->SetSelStart(6);
    EXPECT_EQ(edit->SelAttributes().Style(), TFontStyles(fsBold));

    const QString textFile = folder.Write(QStringLiteral("a.txt"), "line {\\b 1}\r\nline 2\r\n");
    edit->Lines().LoadFromFile(textFile);
    // The file does not start as RTF, so its braces stay text. Unlike setting the text of the
    // lines, loading keeps an empty last line after the final break.
    EXPECT_EQ(edit->Lines().ToStringList(), (QStringList{"line {\\b 1}", "line 2", ""}));

    // Saved as RTF, and read back the same.
    edit->Lines().SaveToFile(folder.File(QStringLiteral("b.rtf")));
    EXPECT_TRUE(folder.Read(QStringLiteral("b.rtf")).startsWith("{\\rtf1"));
    TRichEdit *copy = MakeEdit();
    copy->Lines().LoadFromFile(folder.File(QStringLiteral("b.rtf")));
    // The text holds braces and a backslash, so it comes back equal only if saving escapes them.
    EXPECT_EQ(copy->Text(), edit->Text());
}

TEST_F(RichEdit, PlainTextReadsAndWritesTextAsItIs)
{
    // Has to be set before loading, because it decides whether text that starts like RTF is parsed
    // or shown.
    edit->SetPlainText(true);
    TMemoryStream in(QByteArray("{\\rtf1 not formatted}\r\nsecond"));
    edit->Lines().LoadFromStream(in);
    EXPECT_EQ(edit->Text(), QStringLiteral("{\\rtf1 not formatted}\nsecond"));

    edit->Lines().Add(QStringLiteral("π"));
    TMemoryStream out;
    edit->Lines().SaveToStream(out);
    // Lines are written with a carriage return and a line feed between them and none after the
    // last. The added π is the UTF-8 pair CF 80.
    EXPECT_EQ(out.Bytes(), QByteArray("{\\rtf1 not formatted}\r\nsecond\r\n\xcf\x80"));
}

TEST_F(RichEdit, PlainTextInTheAnsiCodePageStaysThereUnlessItCannotHoldTheText)
{
    edit->SetPlainText(true);
    // The single byte E9 is not valid UTF-8, so it is read in the ANSI code page, and saving must
    // give the same byte back.
    TMemoryStream in(QByteArray("caf\xe9"));
    edit->Lines().LoadFromStream(in);
    EXPECT_EQ(edit->Text(), QStringLiteral("café"));
    TMemoryStream same;
    edit->Lines().SaveToStream(same);
    EXPECT_EQ(same.Bytes(), QByteArray("caf\xe9"));

    edit->SetSelStart(4);
    edit->SetSelText(QStringLiteral(" π"));
    TMemoryStream widened;
    edit->Lines().SaveToStream(widened);
    // The π does not fit the ANSI code page, so the whole text is saved as UTF-8 and é grows from
    // one byte to C3 A9.
    EXPECT_EQ(widened.Bytes(), QByteArray("caf\xc3\xa9 \xcf\x80"));
}

TEST_F(RichEdit, TextsHeldInMemoryLoadEveryCharacterAndSaveAsPlainAscii)
{
    // Characters as they are and escapes in the declared code page, side by side.
    edit->SetText(QStringLiteral("old"));
    edit->LoadFromText(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 {\\b \\'e0}") + QString::fromUtf8("π😀") + QLatin1Char('}'));
    // The escape \'e0 is à in code page 1252, while π and the emoji stand in the text unescaped;
    // all of them must come out in order.
    EXPECT_EQ(edit->Text(), QString::fromUtf8("àπ😀"));
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->CanUndo());
    const QString saved = edit->SaveToText();
    // Characters beyond ASCII have to be written as escapes, so the saved text survives being
    // stored in any ASCII-based encoding.
    for (const QChar character : saved)
        ASSERT_LT(character.unicode(), 128) << saved.toStdString();
    const TRtfCheck check = CheckRtf({saved});
    EXPECT_EQ(check.Error, QString());
    EXPECT_EQ(check.Text, QString::fromUtf8("àπ😀"));
    QTextDocument reloaded;
    // Loads into a bare document through the reader, so the result does not depend on the edit
    // control.
    TRtfReader::Load(reloaded, saved);
    EXPECT_EQ(reloaded.toPlainText(), QString::fromUtf8("àπ😀"));

    // Text that is no RTF shows as it is; with PlainText on, RTF does too.
    edit->LoadFromText(QString::fromUtf8("just π"));
    EXPECT_EQ(edit->Text(), QString::fromUtf8("just π"));
    edit->SetPlainText(true);
    edit->LoadFromText(QStringLiteral("{\\rtf1 kept}\nline"));
    EXPECT_EQ(edit->Text(), QStringLiteral("{\\rtf1 kept}\nline"));
    // The break is a lone line feed in the editor and becomes a carriage return and line feed when
    // saved.
    EXPECT_EQ(edit->SaveToText(), QStringLiteral("{\\rtf1 kept}\r\nline"));
}

TEST_F(RichEdit, SelectionChangesAreTold)
{
    edit->SetText(QStringLiteral("abc"));
    int told = 0;
    // Attached after the text is set, so only the selecting below can be counted.
    edit->OnSelectionChange = [&told](QObject *) { ++told; };
    Select(1, 1);
    // Select sets the start and then the length, so the event may come more than once; only its
    // arrival is required.
    EXPECT_GT(told, 0);
}

} // namespace
