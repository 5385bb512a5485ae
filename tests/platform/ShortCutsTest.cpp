/*
 * Checks the conversion between shortcut numbers, their texts and Qt key sequences, and between
 * virtual keys and Qt keys. A number holds the key in its low byte and the modifiers in the bits
 * above.
 */
#include "ShortCuts.h"

#include <gtest/gtest.h>

namespace {

struct TShortCutCase
{
    TShortCut Number;
    const char *Text;
};

// For example, 16462 is 0x4000 for Ctrl plus 78, the code of N, and 8305 is 0x2000 for Shift plus
// 113 for F2.
constexpr TShortCutCase ShortCutCases[] = {
    {114, "F3"},        {115, "F4"},        {46, "Delete"},  {16462, "Ctrl+N"},     {16500, "Ctrl+F5"},
    {32856, "Alt+X"},   {4146, "Meta+2"},   {8305, "Shift+F2"}, {16397, "Ctrl+Return"}, {8237, "Shift+Ins"},
};

} // namespace

TEST(ShortCuts, NumbersAndKeySequencesBothWays)
{
    for (const TShortCutCase &testCase : ShortCutCases) {
        const QString text = QString::fromLatin1(testCase.Text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextToShortCut(text), testCase.Number);
        EXPECT_EQ(KeySequenceToShortCut(QKeySequence::fromString(text)), testCase.Number);
        EXPECT_EQ(ShortCutToKeySequence(testCase.Number), QKeySequence::fromString(text));
    }
}

TEST(ShortCuts, ModifierBitsAndKeyByte)
{
    EXPECT_EQ(ShortCut('N', ssCtrl), 16462);
    EXPECT_EQ(ShortCut('X', ssAlt | ssShift), 0x8000 | 0x2000 | 'X');
    EXPECT_EQ(ShortCut('2', ssMeta), 4146);
    quint16 key = 0;
    TShiftState shift;
    ShortCutToKey(32856, key, shift);
    EXPECT_EQ(key, 'X');
    EXPECT_EQ(shift, TShiftState(ssAlt));
}

TEST(ShortCuts, NothingForUnknownKeysAndEmptyTexts)
{
    EXPECT_EQ(TextToShortCut(QString()), scNone);
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Nonsense")), scNone);
    EXPECT_TRUE(ShortCutToKeySequence(scNone).isEmpty());
    // A key code without a Qt counterpart gives an empty sequence, just as scNone does.
    EXPECT_TRUE(ShortCutToKeySequence(0x07).isEmpty());
    EXPECT_EQ(ShortCutToText(16462), QStringLiteral("Ctrl+N"));
}

TEST(ShortCuts, NumberPadKeysCarryTheKeypadModifier)
{
    EXPECT_EQ(VirtualKeyToQtKey(0x6B), QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus));
    // The keypad modifier alone separates the two sevens: 0x67 with it, the digit's character code
    // without it.
    EXPECT_EQ(QtKeyToVirtualKey(QKeyCombination(Qt::KeypadModifier, Qt::Key_7)), 0x67);
    EXPECT_EQ(QtKeyToVirtualKey(QKeyCombination(Qt::Key_7)), '7');
    // Enter gives 13, the same key code that Ctrl+Return carries in the table above.
    EXPECT_EQ(QtKeyToVirtualKey(QKeyCombination(Qt::Key_Enter)), 0x0D);
}
