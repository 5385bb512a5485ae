#pragma once

// The list controls: the combo box and the list box, their items a string list that reads
// and changes the control itself. A list box can leave the drawing of its items to its
// owner (OnDrawItem on a TCanvas), with one height for all items or one per item.

#include "Canvas.h"
#include "StdCtrls.h"
#include "StringList.h"

#include <QComboBox>
#include <QListWidget>


// The rows of a one-column item model (a list widget's, a combo box's) as a string list;
// an item's object rides in its data.
class TItemModelStrings : public TStrings
{
public:
    explicit TItemModelStrings(QAbstractItemModel &model) : m_model(model) {}

    int Count() const override { return m_model.rowCount(); }
    QString Get(int index) const override;
    void Put(int index, const QString &text) override;
    void *GetObject(int index) const override;
    void PutObject(int index, void *object) override;
    void Insert(int index, const QString &text) override;
    void Delete(int index) override;
    void Clear() override;

private:
    QModelIndex Row(int index) const;

    QAbstractItemModel &m_model;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// A combo box: csDropDown and csSimple take typed text, csDropDownList picks an item only.
class TComboBox : public TControlOf<QComboBox>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    Q_INVOKABLE explicit TComboBox(TComponentCore *owner = nullptr);

    TStrings &Items() { return m_items; }
    const TStrings &Items() const { return m_items; }
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);
    QString Text() const { return currentText(); }
    void SetText(const QString &text);
    // -1: none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }

    TNotifyEvent OnChange;

private:
    TItemModelStrings m_items{*model()};
    TComboBoxStyle m_style = csDropDown;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

enum TOwnerDrawStateFlag : unsigned { odSelected = 0x1, odDisabled = 0x4, odFocused = 0x10 };
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

class TListBox;
using TDrawItemEvent =
    std::function<void(TListBox *Control, int Index, const QRect &Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TListBox *Control, int Index, int &Height)>;

// A list of texts. The owner-drawn styles paint each item through DrawItem on Canvas();
// lbOwnerDrawVariable asks OnMeasureItem for each item's height, the others use ItemHeight.
class TListBox : public TControlOf<QListWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)

public:
    Q_INVOKABLE explicit TListBox(TComponentCore *owner = nullptr);
    ~TListBox() override;

    TStrings &Items() { return m_items; }
    const TStrings &Items() const { return m_items; }
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }
    int Count() const { return count(); }
    TListBoxStyle Style() const { return m_style; }
    void SetStyle(TListBoxStyle style);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    // The item at the point of the list's client area; -1 for none.
    int ItemAtPos(const QPoint &pos) const;
    QRect ItemRect(int index) const;
    // The canvas of the item being drawn; valid only inside DrawItem.
    TCanvas &Canvas();

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // The item's standard look: the highlight behind a selected item, its text at the left.
    void DrawStandardItem(int index, const QRect &rect, TOwnerDrawState state);

protected:
    friend class TListBoxDelegate;
    bool BaseEvent(QEvent *event) override;
    // OnDrawItem when one is assigned, the standard look otherwise.
    virtual void DrawItem(int index, const QRect &rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int &height);
    void PaintItem(QPainter &painter, int index, const QRect &rect, TOwnerDrawState state);

private:
    TItemModelStrings m_items{*model()};
    TListBoxStyle m_style = lbStandard;
    int m_itemHeight = 13;
    TCanvas *m_canvas = nullptr;
};
