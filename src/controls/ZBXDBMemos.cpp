#include "ZBXDBMemos.h"

#include "ZBXDBEdits.h"

#include "Fields.h"

TZBXDBMemo::TZBXDBMemo(TComponentCore *owner) : TZBXBoundControl(owner) {}

bool TZBXDBMemo::IsEmpty() const
{
    return FieldTextIsEmpty(Field());
}

void TZBXDBMemo::KeyPress(QChar &key)
{
    if (m_charCase == ecUpperCase)
        key = key.toUpper();
    else if (m_charCase == ecLowerCase)
        key = key.toLower();
    TZBXBoundControl::KeyPress(key);
}
