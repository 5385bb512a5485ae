#pragma once

// Edit masks: a text formatted through the mask that edit controls and display texts use.
//
// A mask has up to three fields separated by ";": the mask characters, whether the value
// keeps the literal characters ("0": it does not; anything else or no field: it does),
// and the blank character of an edit control. Mask characters:
//   L l  a letter (required, optional)        A a  a letter or digit
//   C c  any character                        0 9  a digit          #  a digit or sign
//   >    upper case for what follows          <    lower case       <>  case as typed
//   !    missing optional characters lead instead of trailing
//   \    the next character as a literal      _    a blank
//   :    the time separator                   /    the date separator
// Every other character is a literal.

#include <QList>
#include <QString>

enum class TEditMaskCase { AsTyped, Upper, Lower };

// One position of the formatted text: a literal, or a place for one character of the value
// with the mask character that says which characters it takes.
struct TEditMaskPosition
{
    bool IsInput = false;
    QChar MaskChar;
    QChar Literal;
    TEditMaskCase Case = TEditMaskCase::AsTyped;
};

// A mask read into its three fields; an edit control builds its input from this.
struct TEditMask
{
    QList<TEditMaskPosition> Positions;
    bool KeepsLiterals = true;
    bool LeadingBlanks = false;
    int InputCount = 0;
    // The third field's first character, "_" without one.
    QChar Blank = QLatin1Char('_');
};

TEditMask ParseEditMask(const QString &editMask);

// The value placed into the mask: literals from the mask, the value's characters in the
// input positions (converted to the mask's case), blanks where the value runs out. A
// value that keeps its literals is read position by position, a literal of the value
// being taken where the mask has one; characters beyond the mask are dropped. An empty
// mask gives the value unchanged.
QString FormatMaskText(const QString &editMask, const QString &value);
