/*
 * These tests type into a currency edit under Italian format settings, where the comma separates
 * decimals and the point groups thousands, and check the text, the caret and the numeric value
 * after each step. Without the focus the edit shows its currency sign; with it, the bare number is
 * edited in place. The fixture builds the form unshown, and tests that need key input call Enter
 * first. Caret positions count every character shown, separators included.
 */
#include "ControlsFixture.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "ZBMultiLanguage.h"
#include "ZBXCurrencyEdit.h"

#include "FormTestSupport.h"

#include <QTest>

#include <memory>

namespace {

// An Italian-locale window holding a currency edit and a second edit to leave it for.
class CurrencyEdit : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        // The settings are in force before the edit is created, since the expected texts use the
        // Italian separators from the very first one.
        m_locale = std::make_unique<TFormatSettingsScope>(QLocale(QStringLiteral("it_IT")));
        m_form.reset(CreateForm<TForm>(nullptr));
        m_form->SetBounds(0, 0, 300, 120);
        m_other = new TEdit(m_form.get());
        m_other->SetParent(m_form.get());
        m_edit = new TZBXCurrencyEdit(m_form.get());
        m_edit->SetParent(m_form.get());
        m_edit->SetBounds(10, 40, 150, 21);
    }
    // Takes things down in reverse order, so the form and its edits are gone before the Italian
    // settings and the language support end.
    void TearDown() override
    {
        m_form.reset();
        m_locale.reset();
        FinalizeMultiLanguage();
        ControlsTest::TearDown();
    }

    // Shows the window with the focus on the other edit, then enters the currency edit.
    void Enter()
    {
        ASSERT_TRUE(ShowActive(*m_form));
        // The focus starts on the other edit, so that moving it to the currency edit really is an
        // entry, which drops the sign and positions the caret.
        m_other->SetFocus();
        m_edit->SetFocus();
        ASSERT_TRUE(m_edit->Focused());
    }
    void Type(const char *keys) { QTest::keyClicks(m_edit, QString::fromLatin1(keys)); }
    void Key(Qt::Key key) { QTest::keyClick(m_edit, key); }
    int Caret() const { return m_edit->cursorPosition(); }

    std::unique_ptr<TFormatSettingsScope> m_locale;
    std::unique_ptr<TForm> m_form;
    // Both edits are owned by the form and go with it.
    TEdit *m_other = nullptr;
    TZBXCurrencyEdit *m_edit = nullptr;
};

} // namespace

TEST_F(CurrencyEdit, ANewEditShowsZeroWithItsDecimalsAndTheSignWhileUnfocused)
{
    EXPECT_EQ(m_edit->Text(), "0,00");
    EXPECT_TRUE(m_edit->IsEmpty());
    // The format string is written with "," for grouping and "." for decimals whatever the locale;
    // only the displayed text uses the local separators.
    EXPECT_EQ(m_edit->FormatString(), "#,##0.00");
    EXPECT_EQ(m_edit->MaxLength(), 15);
    EXPECT_EQ(m_edit->maxLength(), 32767) << "the widget's own limit stays unset";
    EXPECT_EQ(m_edit->NumberValues(), TNumberValues(nvPositive));
    EXPECT_FALSE(m_edit->AutoSelect());
    EXPECT_EQ(m_edit->Alignment(), taRightJustify);
    m_edit->SetSigla(QStringLiteral("€"));
    EXPECT_EQ(m_edit->Text(), "€ 0,00");
    EXPECT_TRUE(m_edit->IsEmpty());
    m_edit->SetSigla(QStringLiteral("$"));
    EXPECT_EQ(m_edit->Text(), "$ 0,00") << "the old sign goes";
}

TEST_F(CurrencyEdit, EnteringDropsTheSignAndTheFirstDigitReplacesTheValue)
{
    m_edit->SetSigla(QStringLiteral("€"));
    m_edit->SetTextAsFloat(1234.56);
    EXPECT_EQ(m_edit->Text(), "€ 1.234,56");
    Enter();
    EXPECT_EQ(m_edit->Text(), "1.234,56");
    // In "1.234,56" the comma has index 5, so the caret stands behind the last integer digit.
    EXPECT_EQ(Caret(), 5) << "in front of the decimal separator";
    EXPECT_FALSE(m_edit->hasSelectedText());
    // Only the first digit after entering starts a new value. The 8 that follows is inserted at
    // the caret, giving 78.
    Type("7");
    EXPECT_EQ(m_edit->Text(), "7,00");
    EXPECT_EQ(Caret(), 1);
    Type("8");
    EXPECT_EQ(m_edit->Text(), "78,00");
    Type("123");
    EXPECT_EQ(m_edit->Text(), "78.123,00") << "the integer part grows, grouped";
    EXPECT_EQ(Caret(), 6);
    m_other->SetFocus();
    EXPECT_EQ(m_edit->Text(), "€ 78.123,00");
    // The sign shown in the text does not disturb reading the number.
    EXPECT_DOUBLE_EQ(m_edit->TextAsFloat(), 78123);
}

TEST_F(CurrencyEdit, BackspaceAndDeleteStepOverSeparatorsAndZeroTheDecimals)
{
    struct TCase
    {
        int Caret;
        Qt::Key Key;
        const char *Text;
        int CaretAfter;
    };
    // Carets refer to "1.234,56". Integer digits are removed and the rest is regrouped, while
    // decimals are only set to 0 so that their number stays the same. Backspace at 2 steps over
    // the point and takes the 1, leaving "234,56"; Delete at 6 turns the 5 into 0 and moves on to
    // 7.
    const TCase cases[] = {
        {2, Qt::Key_Backspace, "234,56", 0},     // after the thousands separator
        {6, Qt::Key_Delete, "1.234,06", 7},      // before the 5
        {5, Qt::Key_Delete, "1.234,06", 7},      // before the separator: as after it
        {8, Qt::Key_Delete, "1.234,56", 8},      // at the end: nothing
        {1, Qt::Key_Delete, "134,56", 0},        // a thousands separator: the digit after it
        {0, Qt::Key_Delete, "234,56", 0},
        {6, Qt::Key_Backspace, "123,56", 3},     // just after the separator: the last digit
        {8, Qt::Key_Backspace, "1.234,50", 7},   // at the end: the last decimal turns to 0
        {7, Qt::Key_Backspace, "1.234,06", 6},
        {8, Qt::Key_Escape, "1.234,56", 5},
    };
    m_edit->SetTextAsFloat(1);
    Enter();
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Text);
        // The value is written afresh for each case, because the previous key changed the text
        // that the caret positions count in.
        m_edit->SetTextAsFloat(1234.56);
        m_edit->setCursorPosition(test.Caret);
        Key(test.Key);
        EXPECT_EQ(m_edit->Text(), test.Text);
        EXPECT_EQ(Caret(), test.CaretAfter);
    }
}

TEST_F(CurrencyEdit, DigitsOverwriteTheDecimalsAndStopAtTheEnd)
{
    Enter();
    // Here the value is set after entering, and the first digit typed then edits it instead of
    // replacing it.
    m_edit->SetTextAsFloat(1234.56);
    m_edit->setCursorPosition(6);
    // The 9 overwrites the 5 at index 6 and the 1 overwrites the 6 at index 7. The caret is then
    // at the end, so the 2 is dropped.
    Type("9");
    EXPECT_EQ(m_edit->Text(), "1.234,96");
    Type("1");
    EXPECT_EQ(m_edit->Text(), "1.234,91");
    Type("2");
    EXPECT_EQ(m_edit->Text(), "1.234,91") << "no room right of the last decimal";
    m_edit->setCursorPosition(1);
    Type(",");
    EXPECT_EQ(Caret(), 6) << "a decimal key moves just after the separator";
    // Both the comma and the point act as the decimal key, although only the comma is the Italian
    // decimal separator.
    m_edit->setCursorPosition(1);
    Type(".");
    EXPECT_EQ(Caret(), 6);
    Type("x");
    EXPECT_EQ(m_edit->Text(), "1.234,91");
}

TEST_F(CurrencyEdit, SignsFollowTheAllowedValues)
{
    Enter();
    m_edit->SetTextAsFloat(1234.56);
    Type("-");
    EXPECT_EQ(m_edit->Text(), "1.234,56") << "a positive-only edit";
    m_edit->SetNumberValues(nvPositive | nvNegative);
    Type("-");
    EXPECT_EQ(m_edit->Text(), "-1.234,56");
    EXPECT_DOUBLE_EQ(m_edit->TextAsFloat(), -1234.56);
    // A second minus does not toggle the sign back; only the plus removes it.
    Type("-");
    EXPECT_EQ(m_edit->Text(), "-1.234,56");
    Type("+");
    EXPECT_EQ(m_edit->Text(), "1.234,56");
    // The value is positive before this line and must be negative after the plus. Only the end
    // state is checked, not which of the two steps brings the minus.
    m_edit->SetNumberValues(nvNegative);
    Type("+");
    EXPECT_EQ(m_edit->Text(), "-1.234,56") << "a negative-only edit stays negative";
}

TEST_F(CurrencyEdit, DigitsAndMinusBeyondMaxLengthAreDropped)
{
    m_edit->SetMaxLength(6);
    m_edit->SetNumberValues(nvPositive | nvNegative);
    Enter();
    Type("123");
    EXPECT_EQ(m_edit->Text(), "123,00");
    // "123,00" already fills the 6 characters, since separator and decimals count. A further digit
    // would need "1.234,00", which is 8, and a minus would need 7.
    Type("4-");
    EXPECT_EQ(m_edit->Text(), "123,00");
}

TEST_F(CurrencyEdit, TypingOverASelectionRemovesItFirst)
{
    Enter();
    m_edit->SetTextAsFloat(1234.56);
    // The second argument is a length: this selects "1.234". With no integer digits left, a 0 is
    // shown in front of the decimals.
    m_edit->setSelection(0, 5);
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_edit->Text(), "0,56");
    EXPECT_EQ(Caret(), 0) << "where the selection began";
    m_edit->setSelection(0, 4);
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_edit->Text(), "0,00");
    EXPECT_EQ(Caret(), 1) << "a value of 0 leaves the caret at the decimal point";
    m_edit->SetTextAsFloat(1234.56);
    // Selects the "23", whose removal leaves "14,56". The caret keeps index 2, which is now behind
    // the 4, so the 9 gives 149 and not 194.
    m_edit->setSelection(2, 2);
    Type("9");
    EXPECT_EQ(m_edit->Text(), "149,56") << "the digit goes in where the selection began";
}

TEST_F(CurrencyEdit, DecimalsSetTheFormatWithinTheLength)
{
    m_edit->SetTextAsFloat(1234.56);
    // The value itself is rounded, not just its display: raising the decimals again gives
    // "1.235,000", and the 56 hundredths are lost.
    m_edit->SetDecimals(0);
    EXPECT_EQ(m_edit->FormatString(), "#,##0");
    EXPECT_EQ(m_edit->Text(), "1.235");
    EXPECT_DOUBLE_EQ(m_edit->TextAsFloat(), 1235);
    m_edit->SetDecimals(3);
    EXPECT_EQ(m_edit->Text(), "1.235,000");
    // One integer digit, the separator and 14 decimals make 16 characters. 13 decimals make
    // exactly 15 and are accepted below. Unsuitable counts are ignored without an exception.
    m_edit->SetDecimals(14);
    EXPECT_EQ(m_edit->Decimals(), 3) << "14 decimals do not fit 15 characters";
    m_edit->SetDecimals(-1);
    EXPECT_EQ(m_edit->Decimals(), 3);
    m_edit->SetDecimals(13);
    EXPECT_EQ(m_edit->Decimals(), 13);
}

TEST_F(CurrencyEdit, WithoutDecimalsBackspaceDropsTheLastDigit)
{
    m_edit->SetDecimals(0);
    Enter();
    m_edit->SetTextAsFloat(1234);
    // The caret goes behind the last digit of "1.234". As there are no decimals to set to 0, the 4
    // is removed and the grouping point goes with it.
    m_edit->setCursorPosition(5);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(m_edit->Text(), "123");
}

TEST_F(CurrencyEdit, InvalidLengthAndSignsAreRefused)
{
    try {
        m_edit->SetMaxLength(0);
        FAIL() << "no error";
    } catch (const EComponentError &error) {
        EXPECT_EQ(error.Message(), "MaxLength property accepts only positive values");
    }
    try {
        m_edit->SetNumberValues({});
        FAIL() << "no error";
    } catch (const EComponentError &error) {
        EXPECT_EQ(error.Message(), "Cannot set NumberValues without elements");
    }
    // A refused value leaves the earlier setting in place.
    EXPECT_EQ(m_edit->MaxLength(), 15);
    EXPECT_EQ(m_edit->NumberValues(), TNumberValues(nvPositive));
}

TEST_F(CurrencyEdit, TextThatIsNoNumberReadsAsZero)
{
    // Unreadable text raises no exception, either when it is set or when it is read as a number.
    m_edit->SetText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(m_edit->TextAsFloat(), 0);
    EXPECT_TRUE(m_edit->IsEmpty());
    m_edit->SetText(QString());
    EXPECT_TRUE(m_edit->IsEmpty());
}

TEST_F(CurrencyEdit, AReadOnlyEditTakesNoTyping)
{
    m_edit->SetTextAsFloat(12);
    m_edit->SetReadOnly(true);
    Enter();
    // In a writable edit this first digit after entering would have replaced the whole value with
    // "5,00".
    Type("5");
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_edit->Text(), "12,00");
}
