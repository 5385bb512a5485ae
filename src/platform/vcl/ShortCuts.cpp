/*
 * Translates shortcuts between packed numbers, Qt key combinations and portable text. Constant
 * tables pair the codes and are searched from either side, so one row serves both directions. A
 * number becomes text by splitting off the key and shift state, finding the Qt key and building a
 * QKeySequence; text goes back through the mirrored steps. Failure travels as a value such as
 * Qt::Key_unknown, 0, an empty sequence or scNone, and nothing is remembered between calls.
 */
#include "ShortCuts.h"

#include <array>

namespace {

struct TKeyMapping
{
    quint16 VirtualKey;
    Qt::Key QtKey;
};

// The virtual keys whose Qt keys do not follow from their codes. Letters and digits share
// their codes with Qt's; function keys and the number pad are counted.
constexpr std::array<TKeyMapping, 34> KeyMappings = {{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},       {0x0D, Qt::Key_Return},  {0x13, Qt::Key_Pause},
    {0x14, Qt::Key_CapsLock},  {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},   {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},  {0x23, Qt::Key_End},       {0x24, Qt::Key_Home},    {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},        {0x27, Qt::Key_Right},     {0x28, Qt::Key_Down},    {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},    {0x2E, Qt::Key_Delete},    {0x2F, Qt::Key_Help},    {0x5D, Qt::Key_Menu},
    {0x90, Qt::Key_NumLock},   {0x91, Qt::Key_ScrollLock}, {0xBA, Qt::Key_Semicolon}, {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},     {0xBE, Qt::Key_Period},  {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_QuoteLeft}, {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash},
    {0xDD, Qt::Key_BracketRight}, {0xDE, Qt::Key_Apostrophe}, {0x0C, Qt::Key_Clear},
}};

struct TPadMapping
{
    quint16 VirtualKey;
    Qt::Key QtKey;
};

// The number pad's operators; its digits are VK_NUMPAD0 ($60) to VK_NUMPAD9.
constexpr std::array<TPadMapping, 5> PadMappings = {{
    {0x6A, Qt::Key_Asterisk}, {0x6B, Qt::Key_Plus}, {0x6D, Qt::Key_Minus}, {0x6E, Qt::Key_Period},
    {0x6F, Qt::Key_Slash},
}};

constexpr quint16 VkNumPad0 = 0x60;
constexpr quint16 VkF1 = 0x70;
constexpr int FunctionKeyCount = 24;

// One modifier in its forms: the bit in a packed shortcut, the shift state flag and Qt's modifier.
// A modifier added to the table below is picked up by all the loops that convert.
struct TModifierMapping
{
    TShortCut ShortCutBit;
    TShiftStateFlag Shift;
    Qt::KeyboardModifier Modifier;
};

constexpr std::array<TModifierMapping, 4> ModifierMappings = {{
    {scShift, ssShift, Qt::ShiftModifier},
    {scCtrl, ssCtrl, Qt::ControlModifier},
    {scAlt, ssAlt, Qt::AltModifier},
    {scMeta, ssMeta, Qt::MetaModifier},
}};

} // namespace

TShortCut ShortCut(quint16 key, TShiftState shift)
{
    // A key above 0xFF would spill into the modifier bits: 0x2041 would read back as Shift with
    // key 0x41.
    if (key & 0xFF00)
        return scNone;
    TShortCut result = key;
    // Flags without a row, such as ssLeft or ssDouble, are dropped. Key 0x4E with ssCtrl gives
    // 0x404E.
    for (const TModifierMapping &mapping : ModifierMappings) {
        if (shift.testFlag(mapping.Shift))
            result |= mapping.ShortCutBit;
    }
    return result;
}

void ShortCutToKey(TShortCut shortCut, quint16 &key, TShiftState &shift)
{
    // Bits 0x0F00 belong neither to the key nor to a modifier and are ignored.
    key = shortCut & 0xFF;
    shift = {};
    for (const TModifierMapping &mapping : ModifierMappings) {
        if (shortCut & mapping.ShortCutBit)
            shift |= mapping.Shift;
    }
}

QKeyCombination VirtualKeyToQtKey(quint16 key)
{
    // Lower-case character codes are not letters here: 0x61 falls in the number pad's range and
    // gives its 1, and 0x70 gives F1.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QKeyCombination(Qt::Key(key));
    // Counted from F1: 0x74 lies 4 above 0x70 and gives F5. The range ends before 0x88.
    if (key >= VkF1 && key < VkF1 + FunctionKeyCount)
        return QKeyCombination(Qt::Key(Qt::Key_F1 + (key - VkF1)));
    if (key >= VkNumPad0 && key <= VkNumPad0 + 9)
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (key - VkNumPad0)));
    // The keypad modifier is what tells 0x6D from 0xBD, since both give Qt::Key_Minus.
    for (const TPadMapping &mapping : PadMappings) {
        if (mapping.VirtualKey == key)
            return QKeyCombination(Qt::KeypadModifier, mapping.QtKey);
    }
    for (const TKeyMapping &mapping : KeyMappings) {
        if (mapping.VirtualKey == key)
            return QKeyCombination(mapping.QtKey);
    }
    return QKeyCombination(Qt::Key_unknown);
}

quint16 QtKeyToVirtualKey(QKeyCombination combination)
{
    const int key = combination.key();
    const bool keypad = combination.keyboardModifiers().testFlag(Qt::KeypadModifier);
    // The same Qt digit has two codes: 5 gives 0x65 with the keypad modifier and 0x35 without it.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16(keypad ? VkNumPad0 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint16(key);
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + FunctionKeyCount)
        return quint16(VkF1 + (key - Qt::Key_F1));
    // Enter has no row in the tables. It shares the code of Return, so a trip there and back ends
    // at Qt::Key_Return.
    if (key == Qt::Key_Enter)
        return 0x0D;
    // The pad's table must come first, or the pad's minus would be found as 0xBD. A pad key
    // without a row there, such as Home, goes on to the general table.
    if (keypad) {
        for (const TPadMapping &mapping : PadMappings) {
            if (mapping.QtKey == key)
                return mapping.VirtualKey;
        }
    }
    for (const TKeyMapping &mapping : KeyMappings) {
        if (mapping.QtKey == key)
            return mapping.VirtualKey;
    }
    return 0;
}

Qt::KeyboardModifiers ShiftStateToModifiers(TShiftState shift)
{
    Qt::KeyboardModifiers modifiers;
    for (const TModifierMapping &mapping : ModifierMappings) {
        if (shift.testFlag(mapping.Shift))
            modifiers |= mapping.Modifier;
    }
    return modifiers;
}

TShiftState ModifiersToShiftState(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift;
    // Qt's keypad modifier has no row and drops out here; in a packed shortcut the key code itself
    // carries it.
    for (const TModifierMapping &mapping : ModifierMappings) {
        if (modifiers.testFlag(mapping.Modifier))
            shift |= mapping.Shift;
    }
    return shift;
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    quint16 key = 0;
    TShiftState shift;
    ShortCutToKey(shortCut, key, shift);
    const QKeyCombination qtKey = VirtualKeyToQtKey(key);
    // Modifiers alone, such as 0x4000, have key 0 and so give an empty sequence.
    if (key == 0 || qtKey.key() == Qt::Key_unknown)
        return QKeySequence();
    // The key's own modifiers must be kept beside those of the shift state: 0x406B becomes Ctrl
    // and the keypad modifier with Plus.
    return QKeySequence(QKeyCombination(qtKey.keyboardModifiers() | ShiftStateToModifiers(shift), qtKey.key()));
}

TShortCut KeySequenceToShortCut(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return scNone;
    // Later strokes are lost: a sequence of Ctrl+K, Ctrl+C becomes Ctrl+K.
    const QKeyCombination combination = sequence[0];
    const quint16 key = QtKeyToVirtualKey(combination);
    if (key == 0)
        return scNone;
    return ShortCut(key, ModifiersToShiftState(combination.keyboardModifiers()));
}

QString ShortCutToText(TShortCut shortCut)
{
    return ShortCutToKeySequence(shortCut).toString(QKeySequence::PortableText);
}

TShortCut TextToShortCut(const QString &text)
{
    return KeySequenceToShortCut(QKeySequence::fromString(text, QKeySequence::PortableText));
}
