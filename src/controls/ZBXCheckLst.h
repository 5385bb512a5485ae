#pragma once

// The library's check list box: a caption label, and a read-only mode in which the boxes
// keep their state against the mouse and the space bar while the items stay selectable.

#include "ZBXCtrls.h"

#include "CheckLst.h"

class TZBXCheckListBox : public TZBXBoundControl<TCheckListBox, true, true>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    Q_INVOKABLE explicit TZBXCheckListBox(TComponentCore *owner = nullptr) : TZBXBoundControl(owner) {}

    // The check list box never says it is empty.
    bool IsEmpty() const override { return false; }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    // Every item, enabled or not.
    void CheckAll() { SetAllChecked(true); }
    void UncheckAll() { SetAllChecked(false); }

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    bool IgnoresMouse(QMouseEvent *event) override;

private:
    void SetAllChecked(bool checked);

    bool m_readOnly = false;
};
