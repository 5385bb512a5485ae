/*
 * Presents Qt item models as string lists and adapts the combo box and the list box to them.
 * Strings and their attached objects live in the model itself, under separate roles, so no second
 * copy has to be kept in step. For owner-drawn lists a delegate sends measuring and painting back
 * to the list box, which lends out a canvas for the length of one item and then runs the handler
 * or the standard drawing.
 */
#include "StdLists.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Separate from the display role, so changing a text leaves its object in place.
constexpr int ObjectRole = Qt::UserRole + 1;

void *ObjectOf(const QVariant &data)
{
    // A row that was given no object holds no number, which reads as 0 and so as a null pointer.
    return reinterpret_cast<void *>(data.value<quintptr>());
}

QVariant ObjectData(void *object)
{
    // Only the address is stored; removing the row does not delete the object.
    return QVariant::fromValue(reinterpret_cast<quintptr>(object));
}

} // namespace

// ---------------------------------------------------------------------------------------
// TItemModelStrings

QModelIndex TItemModelStrings::Row(int index) const
{
    // Reading, writing and deleting by index all pass through this check.
    if (index < 0 || index >= Count())
        IndexError(index);
    return m_model.index(index, 0);
}

QString TItemModelStrings::Get(int index) const
{
    return Row(index).data(Qt::DisplayRole).toString();
}

void TItemModelStrings::Put(int index, const QString &text)
{
    m_model.setData(Row(index), text, Qt::DisplayRole);
}

void *TItemModelStrings::GetObject(int index) const
{
    return ObjectOf(Row(index).data(ObjectRole));
}

void TItemModelStrings::PutObject(int index, void *object)
{
    m_model.setData(Row(index), ObjectData(object), ObjectRole);
}

void TItemModelStrings::Insert(int index, const QString &text)
{
    // Unlike in Row, an index equal to Count is allowed and appends.
    if (index < 0 || index > Count())
        IndexError(index);
    // The row has to exist before it can take a text, so the model reports an empty row first and
    // then its data.
    m_model.insertRows(index, 1);
    m_model.setData(m_model.index(index, 0), text, Qt::DisplayRole);
}

void TItemModelStrings::Delete(int index)
{
    // Called for its range check alone; the result is not needed.
    Row(index);
    m_model.removeRows(index, 1);
}

void TItemModelStrings::Clear()
{
    m_model.removeRows(0, Count());
}

// ---------------------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(TComponentCore *owner) : TControlOf<QComboBox>(owner)
{
    SetStyle(csDropDown);
    // Runs for typed text and chosen items, and also when the program changes the text.
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    SetBounds(0, 0, 145, 21);
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style != csDropDownList);
}

void TComboBox::SetText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // A fixed list can show only its own items: a text not found gives -1, which clears the
    // choice.
    setCurrentIndex(findText(text));
}

// ---------------------------------------------------------------------------------------
// TListBox

// Hands the painting and measuring of the items to their list box.
class TListBoxDelegate : public QStyledItemDelegate
{
public:
    // The list is the delegate's parent and destroys it, as setItemDelegate takes no ownership;
    // the reference therefore lasts as long as it is needed.
    explicit TListBoxDelegate(TListBox &list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_list.Style() == lbStandard) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Translates Qt's style flags. Disabled is the inverse case: it is set when Qt's enabled
        // flag is missing.
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        m_list.PaintItem(*painter, index.row(), option.rect, state);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_list.Style() == lbStandard)
            return QStyledItemDelegate::sizeHint(option, index);
        // Every owner-drawn item starts from the common height; in the variable style the handler
        // may replace it.
        int height = m_list.ItemHeight();
        if (m_list.Style() == lbOwnerDrawVariable)
            m_list.MeasureItem(index.row(), height);
        return QSize(option.rect.width(), height);
    }

private:
    TListBox &m_list;
};

TListBox::TListBox(TComponentCore *owner) : TControlOf<QListWidget>(owner)
{
    setItemDelegate(new TListBoxDelegate(*this));
    setUniformItemSizes(false);
    SetBounds(0, 0, 121, 97);
    // The mouse reaches the viewport, which the control's own mouse handling never sees.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &) { Click(); });
}

bool TListBox::BaseEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TControlOf::BaseEvent(event);
    // An item chosen with the keys is a click too; one set by the program is not.
    const int before = currentRow();
    // The base moves the current row in here, so the comparison must follow. Down on the last item
    // moves nothing and runs no Click.
    const bool handled = TControlOf::BaseEvent(event);
    if (currentRow() != before)
        Click();
    return handled;
}

TListBox::~TListBox() = default;

void TListBox::SetStyle(TListBoxStyle style)
{
    m_style = style;
    // Lays the items out again, because the delegate's size hints depend on the style.
    doItemsLayout();
}

void TListBox::SetItemHeight(int height)
{
    if (height <= 0)
        return;
    m_itemHeight = height;
    doItemsLayout();
}

int TListBox::ItemAtPos(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

QRect TListBox::ItemRect(int index) const
{
    // An index outside the list gives an empty rectangle.
    return visualRect(model()->index(index, 0));
}

TCanvas &TListBox::Canvas()
{
    // The pointer is set only while PaintItem runs, so the canvas can be used just from the
    // drawing of an item.
    if (!m_canvas)
        throw Exception(QStringLiteral("The list box's canvas is used outside its drawing"));
    return *m_canvas;
}

void TListBox::PaintItem(QPainter &painter, int index, const QRect &rect, TOwnerDrawState state)
{
    painter.save();
    TCanvas canvas(painter);
    canvas.Font().Assign(Font());
    canvas.Brush().SetColor(Color());
    m_canvas = &canvas;
    // Cleans up even when a handler throws. Declared after the canvas, it is destroyed first, so
    // the pointer is cleared before the canvas it points to is gone, and the painter is restored
    // for the next item.
    struct TReset
    {
        TCanvas *&Canvas;
        QPainter &Painter;
        ~TReset()
        {
            Canvas = nullptr;
            Painter.restore();
        }
    } reset{m_canvas, painter};
    DrawItem(index, rect, state);
}

void TListBox::DrawItem(int index, const QRect &rect, TOwnerDrawState state)
{
    // A handler replaces the standard drawing entirely, background included.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    DrawStandardItem(index, rect, state);
}

void TListBox::DrawStandardItem(int index, const QRect &rect, TOwnerDrawState state)
{
    TCanvas &canvas = Canvas();
    // The colours must be set before the fill and the text that use them.
    if (state.testFlag(odSelected)) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    }
    canvas.FillRect(rect);
    // An index out of range leaves just the filled background, where Get would report an index
    // error.
    if (index >= 0 && index < Count())
        canvas.TextOut(rect.left() + 2, rect.top(), Items().Get(index));
}

void TListBox::MeasureItem(int index, int &height)
{
    // Without a handler the height stays as the caller passed it in.
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}
