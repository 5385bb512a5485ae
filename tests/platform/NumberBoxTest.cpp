/*
 * Drives a number box through its setters, its keyboard and its spin buttons, and compares the
 * value with the text shown. Mode, decimals and currency settings turn the value into text, and
 * ValidateText turns typed text back into a value and formats it again. Stepping by key or button
 * changes the value directly, within the limits and unless the box is read-only.
 */
#include "NumberBox.h"

#include "FormatSettings.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    TNumberBoxMode mode;
    int decimals;
    double value;
    const char *currency;
    int currencyFormat;
    const char *shown;
};

TEST(NumberBox, ShowsTheValueInItsModesFormat)
{
    // Float mode drops trailing zeros, so 2 with three decimals shows "2", while currency mode
    // keeps them and 1.5 shows "1.50". Integer mode ignores the decimals and rounds 12.6 to "13".
    // Currency formats 0 to 3 put the currency before, after, before with a space and after with a
    // space.
    const FormatCase cases[] = {
        {nbmInteger, 2, 12.6, "", 0, "13"},
        {nbmInteger, 2, -4, "", 0, "-4"},
        {nbmFloat, 3, 1.5, "", 0, "1.5"},
        {nbmFloat, 3, 2, "", 0, "2"},
        {nbmFloat, 2, 1.23456, "", 0, "1.23"},
        {nbmCurrency, 2, 1.5, "", 0, "1.50"},
        {nbmCurrency, 2, 1.5, "EUR", 0, "EUR1.50"},
        {nbmCurrency, 2, 1.5, "EUR", 1, "1.50EUR"},
        {nbmCurrency, 2, 1.5, "EUR", 2, "EUR 1.50"},
        {nbmCurrency, 0, 1.5, "EUR", 3, "2 EUR"},
    };
    for (const FormatCase &c : cases) {
        // Names the row in a failure message, since all rows share the same expectation.
        SCOPED_TRACE(c.shown);
        TNumberBox box;
        box.SetMode(c.mode);
        box.SetDecimal(c.decimals);
        box.SetCurrencyString(QString::fromLatin1(c.currency));
        box.SetCurrencyFormat(c.currencyFormat);
        box.SetValue(c.value);
        EXPECT_EQ(box.Text(), c.shown);
    }
}

TEST(NumberBox, TypedTextBecomesTheValueWhenValidated)
{
    TNumberBox box;
    box.SetMode(nbmCurrency);
    box.SetCurrencyString(QStringLiteral("EUR"));
    box.SetCurrencyFormat(3);
    // The currency text has to be stripped before the number can be read. Validating then rewrites
    // 12.5 with two decimals.
    box.SetText(QStringLiteral("12.5 EUR"));
    box.ValidateText();
    EXPECT_DOUBLE_EQ(box.Value(), 12.5);
    EXPECT_EQ(box.Text(), "12.50 EUR");
    EXPECT_EQ(box.ValueCurrency(), Currency::FromDouble(12.5));

    box.SetText(QStringLiteral("nonsense"));
    box.ValidateText();
    EXPECT_DOUBLE_EQ(box.Value(), 12.5) << "text that is no number leaves the value";
    EXPECT_EQ(box.Text(), "12.50 EUR");
}

TEST(NumberBox, KeysTypeOnlyNumbersAndStepTheValue)
{
    TNumberBox box;
    box.SetMaxValue(15);
    box.show();
    box.setFocus();
    // With everything selected, the first typed digit replaces the text already shown.
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("1x2.a"));
    EXPECT_EQ(box.Text(), "12") << "an integer takes no decimal separator";
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(box.Value(), 13);
    QTest::keyClick(&box, Qt::Key_PageUp);
    // A page step is 10: from 13 it would reach 23 and stops at 15, and PageDown then leads from
    // 15 to 5.
    EXPECT_DOUBLE_EQ(box.Value(), 15) << "kept within the limits";
    QTest::keyClick(&box, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(box.Value(), 5);

    box.SetUseUpDownKeys(false);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(box.Value(), 5);
}

TEST(NumberBox, SpinButtonsShowWithAPlacementAndStep)
{
    TNumberBox box;
    box.SetMode(nbmFloat);
    box.SetSmallStep(0.5);
    box.show();
    EXPECT_FALSE(box.UpButton()->isVisible());
    box.SetSpinButtonPlacement(nbspCompact);
    EXPECT_TRUE(box.UpButton()->isVisible());
    EXPECT_LT(box.UpButton()->geometry().bottom(), box.DownButton()->geometry().top());
    // Two steps up and one down from 0 give 0.5 + 0.5 - 0.5 = 0.5.
    box.UpButton()->click();
    box.UpButton()->click();
    box.DownButton()->click();
    EXPECT_DOUBLE_EQ(box.Value(), 0.5);
    EXPECT_TRUE(box.Modified());

    box.SetReadOnly(true);
    box.UpButton()->click();
    EXPECT_DOUBLE_EQ(box.Value(), 0.5);
}

} // namespace
