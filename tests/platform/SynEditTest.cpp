/*
 * Checks an SQL editor built on QScintilla through real key presses, the clipboard and calls from
 * code. The fixture shows a window with a focused editor and a button after it; each test then
 * changes the editor and compares its text, selection, styles or undo state. The text can be
 * reached whole through Text, where lines are parted by a single line feed, or by line through
 * Lines, whose joined text uses CR LF. Positions are counted in characters, although Scintilla
 * itself works in bytes.
 */
#include "ActnList.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SynEdit.h"

#include "FormTestSupport.h"

#include <Qsci/qscilexersql.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a fresh form, editor and button. The form is held by the smart pointer; the two
// controls are created with the form as their owner, so the fixture does not delete them.
class SqlEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 500, 300);
        editor = new TSynEdit(form.get());
        editor->SetParent(form.get());
        editor->SetBounds(10, 10, 400, 200);
        // Something after the editor that a Tab moving the focus would reach.
        next = new TButton(form.get());
        next->SetParent(form.get());
        next->SetBounds(10, 220, 75, 25);
        // Keys and shortcuts need an active window with the focus in the editor. If either
        // assertion fails, the test body is not run, so no test types into the wrong place.
        ASSERT_TRUE(ShowActive(*form));
        editor->SetFocus();
        ASSERT_TRUE(editor->hasFocus());
    }

    // Puts the caret after the last character before typing. With an empty text it only moves the
    // caret.
    void TypeAtEnd(const QString &text)
    {
        editor->SetSelStart(int(editor->Text().size()));
        QTest::keyClicks(editor, text);
    }

    std::unique_ptr<TForm> form;
    TSynEdit *editor = nullptr;
    TButton *next = nullptr;
};

} // namespace

TEST_F(SqlEditor, TypedKeysPassTheControlStepsAndTellOnChange)
{
    QList<quint16> keys;
    int changes = 0;
    // Handlers receive the key by reference, so setting it to 0 swallows it. The code 0x2E is the
    // Delete key, which is used at the end of this test.
    editor->OnKeyDown = [&keys](QObject *, quint16 &key, TShiftState) {
        keys.append(key);
        if (key == 0x2E)
            key = 0;
    };
    // This step sees characters instead of key codes: a null character drops the typed one, and
    // another value takes its place.
    editor->OnKeyPress = [](QObject *, QChar &key) {
        if (key == u'x')
            key = QChar();
        else if (key == u'q')
            key = u'*';
    };
    editor->OnChange = [&changes](QObject *) { ++changes; };
    QTest::keyClicks(editor, QStringLiteral("select q fromx"));
    EXPECT_EQ(editor->Text(), QStringLiteral("select * from"));
    // The key step reports the key's code, so typing a small s gives the capital letter.
    EXPECT_EQ(keys.front(), quint16('S'));
    // Fourteen keys were typed and the final x was dropped, so 13 characters arrived, with one
    // notice for each.
    EXPECT_EQ(changes, 13);
    // At the start of the text an unhandled Delete would remove the s, so the unchanged text shows
    // that the key handler stopped it.
    editor->SetSelStart(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Text(), QStringLiteral("select * from"));
}

TEST_F(SqlEditor, SelectionCountsCharactersNotBytes)
{
    editor->SetText(QStringLiteral("città più\nwhere"));
    // The p is character 6 but byte 7, because à takes two bytes in UTF-8. Passing positions on
    // without converting them would select the wrong text.
    editor->SetSelStart(6);
    editor->SetSelLength(3);
    EXPECT_EQ(editor->SelText(), QStringLiteral("più"));
    EXPECT_EQ(editor->SelStart(), 6);
    EXPECT_EQ(editor->SelLength(), 3);

    // A selection made backwards starts at its left end.
    editor->SetSelStart(9);
    // From 9 the caret goes back to 7 while the anchor stays at 9; the start must be reported as
    // 7, not as the anchor.
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor->SelStart(), 7);
    EXPECT_EQ(editor->SelLength(), 2);
    EXPECT_EQ(editor->SelText(), QStringLiteral("iù"));

    editor->SetSelText(QStringLiteral("IÙ"));
    EXPECT_EQ(editor->Text(), QStringLiteral("città pIÙ\nwhere"));
    // A position beyond the text is brought back to its end and leaves nothing selected.
    editor->SetSelStart(1000);
    EXPECT_EQ(editor->SelStart(), int(editor->Text().size()));
    EXPECT_EQ(editor->SelLength(), 0);
}

TEST_F(SqlEditor, CutCopyAndPasteGoThroughTheClipboard)
{
    QClipboard *clipboard = QApplication::clipboard();
    editor->SetText(QStringLiteral("select a from T"));
    editor->SetSelStart(7);
    editor->SetSelLength(1);
    editor->CopyToClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("a"));
    EXPECT_EQ(editor->Text(), QStringLiteral("select a from T"));

    // The T is the last character, at 14. Cutting it leaves the caret at the end, which is where
    // the paste below goes in.
    editor->SetSelStart(14);
    editor->SetSelLength(1);
    editor->CutToClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("T"));
    EXPECT_EQ(editor->Text(), QStringLiteral("select a from "));

    clipboard->setText(QStringLiteral("Clienti"));
    editor->PasteFromClipboard();
    EXPECT_EQ(editor->Text(), QStringLiteral("select a from Clienti"));

    // The keys do the same.
    editor->SelectAll();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("select a from Clienti"));
}

TEST_F(SqlEditor, UndoTakesBackTypingAndTextSetFromCode)
{
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->Modified());
    QTest::keyClicks(editor, QStringLiteral("drop"));
    EXPECT_TRUE(editor->CanUndo());
    EXPECT_TRUE(editor->Modified());
    editor->SetModified(false);
    EXPECT_FALSE(editor->Modified());

    // Replacing the whole text from code counts as a change and can be undone, so it sets the
    // modified mark again.
    editor->SetText(QStringLiteral("select 1"));
    EXPECT_TRUE(editor->Modified());
    editor->Undo();
    EXPECT_EQ(editor->Text(), QStringLiteral("drop"));
    // The four typed letters go back in a single step, after which nothing is left to undo.
    editor->Undo();
    EXPECT_EQ(editor->Text(), QString());
    EXPECT_FALSE(editor->CanUndo());

    QTest::keyClicks(editor, QStringLiteral("x"));
    // Forgets the steps but not the text: there is an x to take back until this call.
    editor->ClearUndo();
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(SqlEditor, LinesAreTheTextsLinesAndLoadAsOneUndoStep)
{
    editor->SetText(QStringLiteral("select *\nfrom T\n"));
    // The line feed at the end closes the second line and does not open a third.
    EXPECT_EQ(editor->Lines().Count(), 2);
    EXPECT_EQ(editor->Lines()[1], QStringLiteral("from T"));
    EXPECT_EQ(editor->Lines().Text(), QStringLiteral("select *\r\nfrom T\r\n"));

    int changes = 0;
    editor->OnChange = [&changes](QObject *) { ++changes; };
    editor->Lines().SetText(QStringLiteral("update T\r\nset A = 1\r\nwhere B = 2\r\n"));
    // The final break of the text given to Lines is not stored, unlike one given to SetText of the
    // editor.
    EXPECT_EQ(editor->Text(), QStringLiteral("update T\nset A = 1\nwhere B = 2"));
    EXPECT_EQ(editor->Lines().Count(), 3);
    editor->Lines().Add(QStringLiteral("and C = 3"));
    editor->Lines().Delete(0);
    editor->Lines().Put(0, QStringLiteral("set A = 9"));
    EXPECT_EQ(editor->Text(), QStringLiteral("set A = 9\nwhere B = 2\nand C = 3"));
    // Three lines remain, so 2 is the last valid index and 3 must throw.
    EXPECT_THROW(editor->Lines().Delete(3), Exception);

    // One undo for each of SetText, Add, Delete and Put. That the first takes only one shows that
    // loading several lines is a single step.
    editor->Undo();
    editor->Undo();
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(editor->Text(), QStringLiteral("select *\nfrom T\n"));
    EXPECT_GT(changes, 0);

    editor->Lines().Clear();
    EXPECT_EQ(editor->Lines().Count(), 0);
    EXPECT_EQ(editor->Text(), QString());
}

TEST_F(SqlEditor, TextKeepsLineFeedsAloneAndAnEmptyLastLineCounts)
{
    struct TCase
    {
        QString text;
        QString stored;
        QStringList lines;
    };
    // All kinds of line break are stored as one line feed. A break ends a line, so a lone line
    // feed is one empty line, while an empty text has no lines.
    const TCase cases[] = {
        {QStringLiteral("a\r\nb\rc"), QStringLiteral("a\nb\nc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a\r\n\r\n"), QStringLiteral("a\n\n"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("\n"), QStringLiteral("\n"), {QString()}},
        {QString(), QString(), {}},
    };
    for (const TCase &test : cases) {
        editor->SetText(test.text);
        EXPECT_EQ(editor->Text(), test.stored) << test.text.toStdString();
        EXPECT_EQ(editor->Lines().ToStringList(), test.lines) << test.text.toStdString();
    }
}

TEST_F(SqlEditor, EnterOnAnIndentedLineKeepsItsIndent)
{
    editor->SetText(QStringLiteral("select *\n    from T"));
    // Typing nothing only brings the caret to the end of the indented line.
    TypeAtEnd(QString());
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("where"));
    EXPECT_EQ(editor->Text(), QStringLiteral("select *\n    from T\n    where"));

    // Clears just this option and keeps the others. The new line then starts at column 0, although
    // the line above it is indented.
    editor->SetOptions(editor->Options() & ~TSynEditorOptions(eoAutoIndent));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("and"));
    EXPECT_EQ(editor->Lines()[3], QStringLiteral("and"));
}

TEST_F(SqlEditor, TabPutsSpacesToTheNextTabStopAndKeepsTheFocus)
{
    editor->SetTabWidth(4);
    // The caret is at column 2 and the next stop at 4, so Tab adds two spaces and not a full width
    // of four.
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, QStringLiteral("c"));
    EXPECT_EQ(editor->Text(), QStringLiteral("ab  c"));
    EXPECT_TRUE(editor->hasFocus());
    // The button is the control a Tab would reach if the editor let the key go.
    EXPECT_FALSE(next->hasFocus());

    // Without this option Tab writes a real tab character, and the spaces already in the text stay
    // as they are.
    editor->SetOptions(editor->Options() & ~TSynEditorOptions(eoTabsToSpaces));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(editor->Text(), QStringLiteral("ab  c\t"));
}

TEST_F(SqlEditor, TheLexerStylesKeywordsApartFromNames)
{
    editor->SetText(QStringLiteral("SELECT nome FROM Clienti -- tutti\nwhere id = 'x'"));
    struct TCase
    {
        int position;
        int style;
    };
    // The positions are the first characters of SELECT, nome, FROM, Clienti, the comment, where
    // and the quoted text. The small where must be a keyword as well, so case plays no part.
    const TCase cases[] = {
        {0, QsciLexerSQL::Keyword},       {7, QsciLexerSQL::Identifier},  {12, QsciLexerSQL::Keyword},
        {17, QsciLexerSQL::Identifier},   {25, QsciLexerSQL::CommentLine}, {34, QsciLexerSQL::Keyword},
        {45, QsciLexerSQL::SingleQuotedString},
    };
    for (const TCase &test : cases)
        EXPECT_EQ(editor->StyleAt(test.position), test.style) << test.position;
    EXPECT_NE(editor->lexer()->color(QsciLexerSQL::Keyword), editor->lexer()->color(QsciLexerSQL::Identifier));
}

TEST_F(SqlEditor, RightEdgeAtColumn120AndNoFolding)
{
    EXPECT_EQ(editor->RightEdge(), 120);
    EXPECT_EQ(editor->edgeColumn(), 120);
    EXPECT_EQ(editor->edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(editor->folding(), QsciScintilla::NoFoldStyle);
    // A right edge of 0 switches the line off, and a positive column switches it on again.
    editor->SetRightEdge(0);
    EXPECT_EQ(editor->edgeMode(), QsciScintilla::EdgeNone);
    editor->SetRightEdge(80);
    EXPECT_EQ(editor->edgeColumn(), 80);
    EXPECT_EQ(editor->edgeMode(), QsciScintilla::EdgeLine);
}

TEST_F(SqlEditor, ReadOnlyRefusesTypingButNotCode)
{
    editor->SetReadOnly(true);
    QTest::keyClicks(editor, QStringLiteral("drop"));
    EXPECT_EQ(editor->Text(), QString());
    // Read-only stops the user's keys, but code can still change the text through Lines.
    editor->Lines().Add(QStringLiteral("select 1"));
    EXPECT_EQ(editor->Text(), QStringLiteral("select 1"));
    EXPECT_TRUE(editor->ReadOnly());
}

TEST_F(SqlEditor, TheFontReachesEveryStyleOfTheLexer)
{
    editor->Font().SetName(QStringLiteral("Courier New"));
    editor->Font().SetSize(14);
    const QFont font = editor->font();
    // The styles take the font in points, the only size the editor draws by; a font given in
    // pixels reaches them at the same height.
    const double pointsPerPixel = 72.0 / std::max(1, editor->logicalDpiY());
    // Qt gives a point size of -1 for a font set in pixels, so that case is converted from the
    // pixel size.
    const double fontPoints = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * pointsPerPixel;
    for (int style : {int(QsciLexerSQL::Default), int(QsciLexerSQL::Keyword), int(QsciLexerSQL::Identifier)}) {
        const QFont styleFont = editor->lexer()->font(style);
        EXPECT_EQ(styleFont.family(), font.family()) << style;
        EXPECT_GT(styleFont.pointSizeF(), 0) << style;
        // A small tolerance allows for rounding when pixels are turned into points.
        EXPECT_NEAR(styleFont.pointSizeF(), fontPoints, 0.01) << style;
    }
}

// A font given in pixels (a window's font copied by height) draws its lines at least that
// high, not a few pixels.
TEST_F(SqlEditor, AFontGivenInPixelsDrawsAtItsHeight)
{
    editor->SetText(QStringLiteral("SELECT * FROM T"));
    for (int pixels : {24, 40}) {
        // A negative height sets the size in pixels, which the assertion below confirms.
        editor->Font().SetHeight(-pixels);
        ASSERT_EQ(editor->font().pixelSize(), pixels) << "the font keeps its size in pixels";
        // Scintilla measures its styles again when it draws.
        editor->grab();
        const long height = editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L);
        EXPECT_GE(height, pixels) << pixels << " pixels";
        // The upper bound catches a size converted twice or in the wrong unit, while leaving room
        // for line spacing.
        EXPECT_LE(height, 2 * pixels) << pixels << " pixels";
    }
}

TEST_F(SqlEditor, TheWindowsShortcutsComeBeforeTheEditorsKeyCommands)
{
    // The action list belongs to the form, so its shortcuts apply while the editor inside that
    // form has the focus.
    auto *list = new TActionList(form.get());
    auto *rollback = new TAction(form.get());
    rollback->SetActionList(list);
    int runs = 0;
    rollback->OnExecute = [&runs](QObject *) { ++runs; };
    rollback->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+U")));
    editor->SetText(QStringLiteral("SELECT 1"));
    editor->SelectAll();
    // Scintilla binds Ctrl+U to lower case; the window's action takes it here.
    QTest::keyClick(editor, Qt::Key_U, Qt::ControlModifier);
    // The action ran once and the capitals remained, so the key did not also reach the editor's
    // own command.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(editor->Text(), QStringLiteral("SELECT 1"));

    // A key no shortcut of the window holds stays the editor's.
    editor->SetSelStart(0);
    // Selects the word SELECT, which Ctrl+X must cut to the clipboard, leaving the blank and the
    // 1.
    editor->SetSelLength(6);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), QStringLiteral(" 1"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SELECT"));
}
