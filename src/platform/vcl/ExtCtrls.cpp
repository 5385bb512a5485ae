/*
 * Implements a timer and several visual controls on top of Qt. Setters store a field and then
 * refresh what depends on it (the timer's state, the child layout or the picture on screen), and
 * painting reads the stored fields later. Panel and bevel share the ring helpers, and the panel's
 * margins must match the frames it paints. The radio group keeps its buttons, their group ids and
 * the item index in step with the item list. The splitter notes its neighbour's size at the press
 * and derives each dragged size from it.
 */
#include "ExtCtrls.h"

#include "ExceptionGuard.h"
#include "SysUtils.h"

#include <QButtonGroup>
#include <QEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

TTimer::TTimer(TComponentCore *owner) : TComponent(owner), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (m_onTimer)
                m_onTimer(this);
        });
    });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(int milliseconds)
{
    m_interval = milliseconds;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    m_onTimer = std::move(handler);
    UpdateTimer();
}

// The one place that starts or stops the QTimer, so each setter ends here. Starting a running
// QTimer restarts it, so setting even an unchanged value begins the interval anew. An interval of
// 0 or less, or an empty handler, keeps the timer stopped while Enabled stays true.
void TTimer::UpdateTimer()
{
    if (m_enabled && m_interval > 0 && m_onTimer)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}

// ---------------------------------------------------------------------------------------
// Frames

namespace {

constexpr quint16 VkLeft = 0x25;
constexpr quint16 VkUp = 0x26;
constexpr quint16 VkRight = 0x27;
constexpr quint16 VkDown = 0x28;

// One ring of a frame: the top and left edges in one colour, the bottom and right in the other.
void DrawFrameRing(QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    // The second colour is drawn last and so takes the two corners both colours share, bottom left
    // and top right.
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

void DrawBevelFrame(QPainter &painter, QRect &rect, TBevelCut cut, int width)
{
    if (cut == bvNone || width <= 0)
        return;
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor highlight = ColorToQColor(clBtnHighlight);
    // The rectangle shrinks after each ring, so the next one lies inside it: width 2 turns 100 by
    // 40 into 96 by 36. A cut that is neither lowered nor raised skips the drawing but still
    // shrinks.
    for (int ring = 0; ring < width; ++ring) {
        if (cut == bvLowered)
            DrawFrameRing(painter, rect, shadow, highlight);
        else if (cut == bvRaised)
            DrawFrameRing(painter, rect, highlight, shadow);
        rect.adjust(1, 1, -1, -1);
    }
}

// ---------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponentCore *owner) : TControlOf<QWidget>(owner)
{
    SetFrameBorderStyle(bsNone);
    SetBounds(0, 0, 185, 41);
}

// Adds up the same layers paintEvent draws, so a change to one must be made in the other. With a
// single border, both bevels 2 wide and a border width of 3, the sum is 1 + 2 + 3 + 2 = 8 pixels
// on each side.
int TPanel::FrameWidth() const
{
    const int single = FrameBorderStyle() != bsNone ? 1 : 0;
    const int outer = BevelOuter() != bvNone ? m_bevelWidth : 0;
    const int inner = BevelInner() != bvNone ? m_bevelWidth : 0;
    return single + outer + m_borderWidth + inner;
}

void TPanel::SetBevelWidth(int value)
{
    m_bevelWidth = std::max(1, value);
    FrameChanged();
}

void TPanel::SetBorderWidth(int value)
{
    m_borderWidth = std::max(0, value);
    FrameChanged();
}

void TPanel::SetShowCaption(bool value)
{
    m_showCaption = value;
    update();
}

void TPanel::SetAlignment(TAlignment value)
{
    m_alignment = value;
    update();
}

void TPanel::SetName(const QString &name)
{
    // Decided before the base class takes the new name, because the comparison needs the old one.
    // A caption that was set to something else no longer equals the name and stays as it is, and
    // so does the caption during loading.
    const bool follows = m_captionFollowsName && !(ComponentState() & csLoading) && m_caption == Name();
    TControlOf<QWidget>::SetName(name);
    if (follows)
        SetCaptionText(name);
}

void TPanel::SetCaptionText(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::FrameChanged()
{
    const int frame = FrameWidth();
    // The margins are set before Realign, so that a layout that goes by them finds the new frame.
    setContentsMargins(frame, frame, frame, frame);
    Realign();
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect rect = this->rect();
    if (FrameBorderStyle() != bsNone) {
        painter.setPen(ColorToQColor(clWindowFrame));
        // A one-pixel pen draws drawRect's right and bottom edges one pixel beyond the rectangle's
        // size, so it is made smaller by one to keep them inside the panel.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    DrawBevelFrame(painter, rect, BevelOuter(), m_bevelWidth);
    rect.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    DrawBevelFrame(painter, rect, BevelInner(), m_bevelWidth);
    if (!m_showCaption || m_caption.isEmpty())
        return;
    // Indexed by the TAlignment value, so the order of the entries must follow that enum: left,
    // right, centre.
    static constexpr Qt::Alignment Horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect, int(Horizontal[m_alignment] | Qt::AlignVCenter | Qt::TextSingleLine), m_caption);
}

// ---------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponentCore *owner) : TControlOf<QWidget>(owner)
{
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape shape)
{
    m_shape = shape;
    update();
}

void TBevel::SetStyle(TBevelStyle style)
{
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor highlight = ColorToQColor(clBtnHighlight);
    // Lowered puts the shadow colour first and raised the highlight; the line shapes draw the
    // first colour above or to the left of the second.
    const QColor first = m_style == bsLowered ? shadow : highlight;
    const QColor second = m_style == bsLowered ? highlight : shadow;
    const QRect r = rect();
    switch (m_shape) {
    case bsBox: {
        QRect box = r;
        DrawBevelFrame(painter, box, m_style == bsLowered ? bvLowered : bvRaised, 1);
        break;
    }
    case bsFrame:
        // An etched line: the two colours one pixel apart.
        DrawFrameRing(painter, r.adjusted(0, 0, -1, -1), first, first);
        DrawFrameRing(painter, r.adjusted(1, 1, 0, 0), second, second);
        break;
    case bsTopLine:
    case bsBottomLine: {
        // QRect's bottom is the last row inside, so the pair starts one row above it: at a height
        // of 50 the lines lie on rows 48 and 49. The right line does the same with columns.
        const int y = m_shape == bsTopLine ? r.top() : r.bottom() - 1;
        painter.setPen(first);
        painter.drawLine(r.left(), y, r.right(), y);
        painter.setPen(second);
        painter.drawLine(r.left(), y + 1, r.right(), y + 1);
        break;
    }
    case bsLeftLine:
    case bsRightLine: {
        const int x = m_shape == bsLeftLine ? r.left() : r.right() - 1;
        painter.setPen(first);
        painter.drawLine(x, r.top(), x, r.bottom());
        painter.setPen(second);
        painter.drawLine(x + 1, r.top(), x + 1, r.bottom());
        break;
    }
    case bsSpacer:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// TRadioGroup

TRadioGroup::TRadioGroup(TComponentCore *owner) : TGroupBox(owner), m_group(new QButtonGroup(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_items.OnChange = [this] { RebuildButtons(); };
    // idClicked comes from a click and not from setChecked, so CheckButton does not come back
    // here. Qt has already checked the button by then, which leaves only the index to store before
    // Click runs.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        if (index == m_itemIndex)
            return;
        m_itemIndex = index;
        Click();
    });
}

TRadioGroup::~TRadioGroup()
{
    // The callback holds this object, so it is cut before the members are torn down and no late
    // change of the list can rebuild buttons.
    m_items.OnChange = nullptr;
}

QRadioButton *TRadioGroup::Buttons(int index) const
{
    return index >= 0 && index < ButtonCount() ? m_buttons[size_t(index)] : nullptr;
}

// An index out of range counts as -1, none checked. The index is stored and the buttons updated
// before Click, so a handler reads the new state, and an unchanged index does not run Click.
void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= m_items.Count())
        index = -1;
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    CheckButton();
    Click();
}

void TRadioGroup::SetColumns(int columns)
{
    // The lower bound also matters to ArrangeButtons, which divides by the number of columns.
    m_columns = std::clamp(columns, 1, 16);
    ArrangeButtons();
}

// Replaces the whole set of buttons whenever the items change. The item index survives if it still
// lies in the list and otherwise becomes -1, in both cases without running Click.
void TRadioGroup::RebuildButtons()
{
    // A deleted button leaves its QButtonGroup by itself, so the ids can be given out again from
    // 0.
    for (QRadioButton *button : m_buttons)
        delete button;
    m_buttons.clear();
    for (int i = 0; i < m_items.Count(); ++i) {
        auto *button = new QRadioButton(m_items.Strings(i), this);
        // The buttons take no focus, so it stays with the group, whose KeyDown handles the arrows.
        button->setFocusPolicy(Qt::NoFocus);
        // The id is the item's index, which is what the idClicked handler stores.
        m_group->addButton(button, i);
        // A child created after its parent was shown stays hidden until it is shown itself.
        button->show();
        m_buttons.push_back(button);
    }
    if (m_itemIndex >= m_items.Count())
        m_itemIndex = -1;
    CheckButton();
    ArrangeButtons();
}

// Columns side by side, filled top to bottom, each row an equal share of the height.
void TRadioGroup::ArrangeButtons()
{
    if (m_buttons.empty())
        return;
    const QRect area = contentsRect();
    const int count = ButtonCount();
    // Rounds up so that the last items find a place: 5 items in 2 columns give 3 rows, items 0 to
    // 2 in the first column and 3 and 4 in the second.
    const int rows = (count + m_columns - 1) / m_columns;
    const int columnWidth = area.width() / m_columns;
    const int rowHeight = std::max(1, area.height() / rows);
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        m_buttons[size_t(i)]->setGeometry(area.left() + column * columnWidth + 4, area.top() + row * rowHeight,
                                          columnWidth - 4, rowHeight);
    }
}

void TRadioGroup::CheckButton()
{
    // Qt keeps one button of an exclusive group checked: none checked needs it open.
    m_group->setExclusive(false);
    for (int i = 0; i < ButtonCount(); ++i)
        m_buttons[size_t(i)]->setChecked(i == m_itemIndex);
    m_group->setExclusive(true);
}

void TRadioGroup::KeyDown(quint16 &key, TShiftState shift)
{
    // The base class goes first and gets the key by reference, so a key it sets to 0 is no longer
    // taken for an arrow.
    TGroupBox::KeyDown(key, shift);
    const bool back = key == VkUp || key == VkLeft;
    if (!(back || key == VkDown || key == VkRight) || m_items.Count() == 0)
        return;
    const int step = back ? -1 : 1;
    // The clamp stops the move at both ends without wrapping round. From -1 either direction gives
    // item 0, and at an end the index stays the same, so Click does not run.
    SetItemIndex(std::clamp(m_itemIndex + step, 0, m_items.Count() - 1));
    // A zero key marks the arrow as used, even where the check did not move.
    key = 0;
}

void TRadioGroup::Resize()
{
    TGroupBox::Resize();
    ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent *event)
{
    TGroupBox::changeEvent(event);
    // A new font can change the height of the group's title and with it the area the buttons
    // share.
    if (event->type() == QEvent::FontChange)
        ArrangeButtons();
}

// ---------------------------------------------------------------------------------------
// TSplitter

TSplitter::TSplitter(TComponentCore *owner) : TControlOf<QWidget>(owner)
{
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    UpdateCursor();
}

// Without a handler each size is taken. The handler gets the size by reference, and MoveTo goes on
// with the value it leaves.
bool TSplitter::CanResize(int &newSize)
{
    bool accept = true;
    if (OnCanResize)
        OnCanResize(this, newSize, accept);
    return accept;
}

// Searches the siblings anew on each call and returns the first visible one with the same
// alignment whose edge meets the splitter's. The edges are computed as left plus width because
// QRect's own right() lies one pixel less.
TControl *TSplitter::ResizedControl() const
{
    const QWidget *parent = Parent();
    if (!parent)
        return nullptr;
    for (QObject *child : parent->children()) {
        TControl *control = ControlOf(child);
        if (!control || control == this || !control->Visible() || control->Align() != Align())
            continue;
        const QRect b = control->BoundsRect();
        const bool touches = (Align() == alLeft && b.left() + b.width() == Left()) ||
                             (Align() == alRight && b.left() == Left() + Width()) ||
                             (Align() == alTop && b.top() + b.height() == Top()) ||
                             (Align() == alBottom && b.top() == Top() + Height());
        if (touches)
            return control;
    }
    return nullptr;
}

int TSplitter::ControlSize(const TControl *control) const
{
    return Horizontal() ? control->Height() : control->Width();
}

// Limits the size to the room, asks CanResize, then applies the minimum, so a size the handler
// lowers still snaps. With MinSize 30, a size of 20 becomes 0 with AutoSnap and 30 without.
bool TSplitter::MoveTo(int newSize)
{
    TControl *control = ResizedControl();
    if (!control)
        return false;
    // The control may take the parent's whole side but for the splitter itself.
    const TControl *parent = ParentControl();
    // A parent 200 wide and a splitter of 3 leave room for 197. Without a parent the proposed size
    // is its own upper limit.
    const int room = parent ? (Horizontal() ? parent->ClientHeight() - Height() : parent->ClientWidth() - Width())
                            : newSize;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    newSize = std::clamp(newSize, 0, std::max(0, room));
    if (!CanResize(newSize))
        return false;
    if (newSize < m_minSize)
        newSize = m_autoSnap ? 0 : m_minSize;
    if (Horizontal())
        control->SetHeight(newSize);
    else
        control->SetWidth(newSize);
    return true;
}

void TSplitter::mousePressEvent(QMouseEvent *event)
{
    const TControl *control = ResizedControl();
    if (event->button() != Qt::LeftButton || !control)
        return;
    m_dragging = true;
    // Global coordinates are used because the splitter itself moves during the drag, which would
    // shift local ones.
    m_dragStart = event->globalPosition().toPoint();
    m_startSize = ControlSize(control);
}

void TSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint moved = event->globalPosition().toPoint() - m_dragStart;
    const int delta = Horizontal() ? moved.y() : moved.x();
    // The control before a left or top splitter grows as the splitter moves away from it.
    const bool before = Align() == alLeft || Align() == alTop;
    // Each step counts from the size at the press, so a refused step leaves no error behind. From
    // 150, a move of 20 to the right gives 170 beside a left splitter and 130 beside a right one.
    MoveTo(m_startSize + (before ? delta : -delta));
}

void TSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // The drag is ended before OnMoved, which runs once at the release and not for each step.
    m_dragging = false;
    if (OnMoved)
        OnMoved(this);
}

// A splitter lies across its side, thin in the direction it resizes: one shaped for the other
// sides (a new one stands 3 wide and 100 high) turns, so that at the top or bottom it keeps
// its thin size as its height instead of leaving a band of 100 pixels.
void TSplitter::AlignChanged()
{
    const bool side = Align() == alLeft || Align() == alRight;
    if ((Horizontal() && Height() > Width()) || (side && Width() > Height()))
        SetBounds(Left(), Top(), Height(), Width());
    UpdateCursor();
}

// The side may have changed since the last visit: the cursor follows it.
void TSplitter::enterEvent(QEnterEvent *event)
{
    UpdateCursor();
    TControlOf<QWidget>::enterEvent(event);
}

void TSplitter::UpdateCursor()
{
    setCursor(Horizontal() ? Qt::SplitVCursor : Qt::SplitHCursor);
}

// ---------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponentCore *owner) : TControlOf<QWidget>(owner)
{
    SetBounds(0, 0, 105, 105);
}

void TImage::SetPicture(const QImage &picture)
{
    m_picture = picture;
    Changed();
}

void TImage::LoadFromFile(const QString &fileName)
{
    QImageReader reader(fileName);
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        throw Exception(QStringLiteral("Cannot read the picture \"%1\": %2").arg(fileName, reader.errorString()));
    SetPicture(picture);
}

void TImage::SetCenter(bool value)
{
    m_center = value;
    Changed();
}

void TImage::SetProportional(bool value)
{
    m_proportional = value;
    Changed();
}

void TImage::SetStretch(bool value)
{
    m_stretch = value;
    Changed();
}

void TImage::SetTransparent(bool value)
{
    m_transparent = value;
    Changed();
}

// Works out the size first and the position second. In a control of 105 by 105, a proportional
// picture of 210 by 100 becomes 105 by 50, and centring puts it at 0, 27. A smaller one keeps its
// size unless Stretch is set.
QRect TImage::DestRect() const
{
    const QSize client = size();
    QSize picture = m_picture.size();
    const bool tooLarge = picture.width() > client.width() || picture.height() > client.height();
    if (m_proportional && !picture.isEmpty() && (m_stretch || tooLarge))
        picture = picture.scaled(client, Qt::KeepAspectRatio);
    else if (m_stretch)
        picture = client;
    QRect dest(QPoint(0, 0), picture);
    if (m_center)
        dest.moveTopLeft(QPoint((client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2));
    return dest;
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const QRect dest = DestRect();
    // The colour goes under the picture only where clear parts could show it, and only within the
    // picture's own rectangle.
    if (!m_transparent && m_picture.hasAlphaChannel())
        painter.fillRect(dest, ColorToQColor(Color()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(dest, m_picture);
}

void TImage::Changed()
{
    update();
}
