#include "ZBXCheckLst.h"

#include <QMouseEvent>

namespace {

constexpr quint16 VkSpace = 0x20;

} // namespace

void TZBXCheckListBox::KeyDown(quint16 &key, TShiftState shift)
{
    if (m_readOnly && key == VkSpace) {
        key = 0;
        return;
    }
    TZBXBoundControl::KeyDown(key, shift);
}

// A press on the box of an enabled item would change it; its release and double click
// would too, so all three stay away from the list.
bool TZBXCheckListBox::IgnoresMouse(QMouseEvent *event)
{
    if (!m_readOnly || event->button() != Qt::LeftButton)
        return false;
    const QPoint pos = event->position().toPoint();
    const int index = ItemAtPos(pos);
    return index >= 0 && ItemEnabled(index) && IsOnCheckBox(pos);
}

void TZBXCheckListBox::SetAllChecked(bool checked)
{
    for (int i = 0; i < Count(); ++i)
        SetChecked(i, checked);
}
