#pragma once

// An edit whose input follows an edit mask in the original's syntax ("!99/99/9999;1; "),
// read by the run-time library's mask reader and given to Qt as its input mask. EditText is
// what the edit shows, blanks included; Text keeps the literals when the mask says so.

#include "EditMask.h"
#include "StdCtrls.h"

// The Qt input mask of an edit mask: the mask characters mapped, literals escaped, the case
// switches placed where the case changes, the blank character kept. An empty mask gives an
// empty input mask.
QString QtInputMask(const QString &editMask);

class TMaskEdit : public TCustomEdit
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString EditText READ EditText WRITE SetEditText)

public:
    Q_INVOKABLE explicit TMaskEdit(TComponentCore *owner = nullptr);

    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &editMask);
    // The shown text, with the mask's blank character in the empty input positions.
    QString EditText() const;
    void SetEditText(const QString &text);
    // With the literals kept: the shown text with blanks as spaces. Without: the input
    // characters alone, trailing blanks dropped. Without a mask: the text as typed.
    QString Text() const;
    // The value placed into the mask as the mask's reader places it.
    void SetText(const QString &value);
    // Whether every input position is blank.
    bool IsMaskEmpty() const;

private:
    QString m_editMask;
    TEditMask m_mask;
};
