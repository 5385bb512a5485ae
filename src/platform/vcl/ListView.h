#pragma once

// A list of items with captions and sub-items. In the report view the columns show as a
// header, the caption in the first column and the sub-items in the next ones. The items
// and their rows are kept by the list view; a TListItem is a handle on one row.

#include "Controls.h"
#include "ListColumns.h"

#include <QTreeWidget>

#include <memory>

class QMouseEvent;
class TListView;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TListItem
{
public:
    QString Caption() const;
    void SetCaption(const QString &caption);
    QStringList SubItems() const;
    void SetSubItems(const QStringList &subItems);
    bool Selected() const;
    void SetSelected(bool value);
    int Index() const;
    void *Data() const { return m_data; }
    void SetData(void *data) { m_data = data; }
    QTreeWidgetItem *Row() const { return m_row; }

private:
    friend class TListView;
    explicit TListItem(QTreeWidgetItem *row) : m_row(row) {}

    QTreeWidgetItem *m_row;
    void *m_data = nullptr;
};

class TListView : public TControlOf<QTreeWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool RowSelect READ RowSelect WRITE SetRowSelect)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    Q_INVOKABLE explicit TListView(TComponentCore *owner = nullptr);
    ~TListView() override;

    TListColumns &Columns();
    TViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool value);
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value) { m_rowSelect = value; }

    int ItemCount() const { return int(m_items.size()); }
    // EListError outside 0..ItemCount - 1.
    TListItem *Items(int index) const;
    TListItem *AddItem(const QString &caption, const QStringList &subItems = {});
    void DeleteItem(int index);
    void ClearItems();
    // The first selected item; nullptr for none.
    TListItem *Selected() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The item at the point of the client area; nullptr on the empty area.
    TListItem *GetItemAt(int x, int y) const;

protected:
    // A mouse press, release or double click on the list's area: answers true when the
    // control handled it whole and the list does not see it.
    virtual bool ListMouse(QMouseEvent *event);
    bool viewportEvent(QEvent *event) override;
    void FrameChanged() override;

private:
    class TColumns;
    void ColumnsChanged();
    TListItem *ItemOfRow(const QTreeWidgetItem *row) const;

    std::unique_ptr<TColumns> m_columns;
    std::vector<std::unique_ptr<TListItem>> m_items;
    TViewStyle m_viewStyle = vsIcon;
    bool m_rowSelect = false;
};
