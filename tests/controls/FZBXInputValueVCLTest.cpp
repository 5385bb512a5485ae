// The input-value window: each kind's editor, what OK gives back and what every other
// close leaves.

#include "FZBXInputValueVCL.h"

#include "ControlsFixture.h"
#include "DateText.h"
#include "Exceptions.h"
#include "FormTestSupport.h"
#include "FormatSettings.h"
#include "ZBXButtonEdit.h"
#include "ZBXButtons.h"
#include "ZBXCurrencyEdit.h"
#include "ZBXMask.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

// Runs each test under Italian settings, so that the decimal comma, the grouping dot and day-first
// dates do not depend on the machine.
class InputValueTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_locale = std::make_unique<TFormatSettingsScope>(QLocale(QStringLiteral("it_IT")));
    }
    void TearDown() override
    {
        // The settings are put back before the base class takes its own part down, in the reverse
        // order of SetUp.
        m_locale.reset();
        ControlsTest::TearDown();
    }

    // The action is captured by value because it runs only later, when the input window opens,
    // after this method has returned.
    static void Answer(std::function<void(TfmInputValue &)> action)
    {
        AnswerNextModalForm([action](TCustomForm &form) { action(dynamic_cast<TfmInputValue &>(form)); });
    }

    // Typed keys reach the editor only in the active window.
    static void Activate(TfmInputValue &dialog, TControl &editor)
    {
        dialog.activateWindow();
        // A failed assertion leaves only this method; the calling lambda goes on and still closes
        // the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        editor.SetFocus();
    }

    std::unique_ptr<TFormatSettingsScope> m_locale;
};

TEST_F(InputValueTest, AWholeNumberShowsTheLocalesGroupingAndComesBackWhole)
{
    int value = 1234;
    QString shown;
    bool moneyShown = false;
    Answer([&](TfmInputValue &dialog) {
        shown = dialog.MoneyEdit->Text();
        // The three editors share the window, and only the one for the requested kind may be
        // visible.
        moneyShown = dialog.MoneyEdit->Visible() && !dialog.MaskEdit->Visible() && !dialog.EditSearch->Visible();
        EXPECT_EQ(dialog.Caption(), "Adding");
        EXPECT_EQ(dialog.MoneyEdit->BoundCaption(), "Count");
        EXPECT_EQ(dialog.MoneyEdit->Decimals(), 0);
        dialog.bbOK->Click();
    });
    EXPECT_TRUE(InputIntegerValue("Adding", "Count", value));
    // The dot is the Italian thousands separator; it must be taken out again when the text is
    // turned back into 1234.
    EXPECT_EQ(shown, "1.234");
    EXPECT_TRUE(moneyShown);
    EXPECT_EQ(value, 1234);
}

TEST_F(InputValueTest, EveryCloseButOkLeavesTheValueAndAnswersFalse)
{
    // The three ways out that are not OK: the cancel button, Escape in the editor and closing the
    // window.
    const std::function<void(TfmInputValue &)> closes[] = {
        [](TfmInputValue &dialog) { dialog.bbCancel->Click(); },
        [](TfmInputValue &dialog) { QTest::keyClick(dialog.MoneyEdit, Qt::Key_Escape); },
        [](TfmInputValue &dialog) { dialog.Close(); },
    };
    for (const auto &close : closes) {
        double value = 2.5;
        Answer([&](TfmInputValue &dialog) {
            // The editor is changed to 7 first; otherwise an unchanged 2.5 could also come from a
            // value written back.
            dialog.MoneyEdit->SetTextAsFloat(7);
            close(dialog);
        });
        EXPECT_FALSE(InputFloatValue("Adding", "Rate", value, 2));
        EXPECT_EQ(value, 2.5);
    }
    // Each registered answer must have been used, which shows that each of the three runs really
    // opened a window.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(InputValueTest, UpperCaseTurnsTypedLettersIntoCapitals)
{
    QString value = QStringLiteral("x");
    Answer([](TfmInputValue &dialog) {
        // The starting "x" is removed so that the result holds only typed characters. The digit
        // passes unchanged: "ab1c" becomes "AB1C".
        dialog.MaskEdit->SetText(QString());
        Activate(dialog, *dialog.MaskEdit);
        QTest::keyClicks(dialog.MaskEdit, "ab1c");
        dialog.bbOK->Click();
    });
    EXPECT_TRUE(InputTextValue("Adding", "Code", value, QString(), true));
    EXPECT_EQ(value, "AB1C");
}

TEST_F(InputValueTest, TextWithoutUpperCaseStaysAsTyped)
{
    QString value = QStringLiteral("keep");
    Answer([](TfmInputValue &dialog) {
        EXPECT_TRUE(dialog.MaskEdit->Visible());
        EXPECT_EQ(dialog.MaskEdit->Text(), "keep");
        Activate(dialog, *dialog.MaskEdit);
        QTest::keyClicks(dialog.MaskEdit, "Ab");
        dialog.bbOK->Click();
    });
    EXPECT_TRUE(InputTextValue("Adding", "Code", value, QString(), false));
    // Only the end is compared, since it depends on the selection at focus whether the typed
    // letters replace "keep" or follow it.
    EXPECT_TRUE(value.endsWith("Ab")) << value.toStdString();
}

TEST_F(InputValueTest, AFloatKeepsTheGivenDecimals)
{
    double value = 3.25;
    int decimals = -1;
    Answer([&](TfmInputValue &dialog) {
        decimals = dialog.MoneyEdit->Decimals();
        // Four decimals pad 3.25 to "3,2500", with the Italian comma.
        EXPECT_EQ(dialog.MoneyEdit->Text(), "3,2500");
        dialog.bbOK->Click();
    });
    EXPECT_TRUE(InputFloatValue("Adding", "Rate", value, 4));
    EXPECT_EQ(decimals, 4);
    EXPECT_DOUBLE_EQ(value, 3.25);
}

TEST_F(InputValueTest, ADateComesBackFromTheLocalesText)
{
    // Read day first, so this is the 1st of March.
    TDateTime value = StrToDate("01/03/2024");
    Answer([](TfmInputValue &dialog) {
        EXPECT_TRUE(dialog.EditSearch->Visible());
        EXPECT_EQ(dialog.EditSearch->ButtonEditStyle(), besDate);
        dialog.EditSearch->SetText("15/07/2025");
        dialog.bbOK->Click();
    });
    EXPECT_TRUE(InputDateValue("Adding", "Day", value));
    EXPECT_EQ(DateToStr(value), "15/07/2025");
}

TEST_F(InputValueTest, ABadDateRaisesAfterOkAndLeavesTheValue)
{
    const TDateTime before = StrToDate("01/03/2024");
    TDateTime value = before;
    Answer([](TfmInputValue &dialog) {
        // February has no 31st day. The window accepts OK all the same; the conversion fails
        // afterwards, so the exception comes out of InputDateValue and the caller's variable must
        // not have been touched.
        dialog.EditSearch->SetText("31/02/2024");
        dialog.bbOK->Click();
    });
    EXPECT_THROW(InputDateValue("Adding", "Day", value), EConvertError);
    EXPECT_EQ(value.Value, before.Value);
}

} // namespace
