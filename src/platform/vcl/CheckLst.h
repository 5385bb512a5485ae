#pragma once

// A list box whose items carry check boxes. A descendant may refuse the mouse over the
// boxes (IgnoresMouse).

#include "StdLists.h"

// The check box states (cbUnchecked, cbChecked, cbGrayed) are the check box's own, from StdCtrls.h.

class TCheckListBox : public TListBox
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCheckListBox(TComponentCore *owner = nullptr);

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState state);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    // The width of the check-box area at the item's reading start: from the item's edge to
    // the far side of its box.
    int CheckWidth() const;
    // Whether the point of the list's client area lies on an item's check-box area.
    bool IsOnCheckBox(const QPoint &pos) const;

    TNotifyEvent OnClickCheck;

protected:
    // True drops the mouse event before the list sees it.
    virtual bool IgnoresMouse(QMouseEvent *event);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QListWidgetItem *CheckedItem(int index) const;
    void PrepareItems(const QModelIndex &parent, int first, int last);
};
