#pragma once

// The library's data-aware memo: the platform's memo with its bound label, room for it
// when client aligned, the library's style and a character case for what is typed.

#include "ZBXCtrls.h"
#include "ZBXTypes.h"

#include "DBCtrls.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TZBXDBMemo : public TZBXBoundControl<TDBMemo, true, false>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(int CharCase READ CharCaseValue WRITE SetCharCaseValue)

public:
    Q_INVOKABLE explicit TZBXDBMemo(TComponentCore *owner = nullptr);

    bool IsEmpty() const override;
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase value) { m_charCase = value; }

protected:
    void KeyPress(QChar &key) override;

private:
    int CharCaseValue() const { return m_charCase; }
    void SetCharCaseValue(int value) { m_charCase = TEditCharCase(value); }

    TEditCharCase m_charCase = ecNormal;
};
