#pragma once

// Keyboard shortcuts in the original's number form: the virtual key code in the low byte,
// $2000 Shift, $4000 Ctrl, $8000 Alt and $1000 Meta (the desktop's Super key, kept where
// the original had none). Conversions to and from Qt's key sequences and their portable
// text ("Ctrl+N", "Delete", "Meta+2").

#include <QKeySequence>
#include <QString>

using TShortCut = quint16;

enum TShiftStateFlag : unsigned { ssShift = 0x1, ssAlt = 0x2, ssCtrl = 0x4, ssLeft = 0x8, ssRight = 0x10,
                                  ssMiddle = 0x20, ssDouble = 0x40, ssMeta = 0x80 };
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scMeta = 0x1000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(quint16 key, TShiftState shift);
// The key code and the modifier keys of the shortcut.
void ShortCutToKey(TShortCut shortCut, quint16 &key, TShiftState &shift);

// The Qt key of a virtual key code (Qt::Key_unknown for a code without one) and back (0).
// Codes of the number pad come with Qt::KeypadModifier.
QKeyCombination VirtualKeyToQtKey(quint16 key);
quint16 QtKeyToVirtualKey(QKeyCombination key);
// The Qt modifiers of a shift state and back.
Qt::KeyboardModifiers ShiftStateToModifiers(TShiftState shift);
TShiftState ModifiersToShiftState(Qt::KeyboardModifiers modifiers);

// An empty sequence for scNone or a key Qt does not know.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);
// The first key of the sequence; scNone for an empty one or a key without a code.
TShortCut KeySequenceToShortCut(const QKeySequence &sequence);
// The portable text of the shortcut ("Ctrl+F5"), "" for scNone; and back (scNone for a
// text that names no shortcut).
QString ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const QString &text);
