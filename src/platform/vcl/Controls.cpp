/*
 * Places controls within their parents, resolves inherited colours and fonts, and turns Qt events
 * into the virtual steps that raise the handlers. An event enters at GuardedEvent, passes
 * ControlEvent and, unless handled there, reaches the widget class through BaseEvent. Geometry
 * starts at SetBounds, which moves the widget, records its anchors and asks the parent to Realign;
 * the parent's TAlignRun then calls SetBounds on its children. The parent's m_aligning tells such
 * a call from one made from outside, and m_alignedSize spares a second arrangement when Qt's
 * resize event follows.
 */
#include "Controls.h"

#include "ActnList.h"
#include "ExceptionGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

#include <algorithm>
#include <array>

namespace {

// The edges left to share while the aligned children are placed; right and bottom are
// exclusive.
struct TFreeRect
{
    int Left;
    int Top;
    int Right;
    int Bottom;
};

// Top and bottom come first and span the full width; left and right share the height that remains,
// and client takes the rest. alNone and alCustom are absent, so Place does not touch such
// children.
constexpr std::array<TAlign, 5> AlignOrder = {alTop, alBottom, alLeft, alRight, alClient};

} // namespace

// One pass of a parent over its aligned children.
class TAlignRun
{
public:
    explicit TAlignRun(TControl &parent) : m_parent(parent)
    {
        const QRect client = parent.ClientRect();
        m_free = {client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
        // Visible() is the property, so children of a parent that is still hidden are placed too.
        // Child windows keep their own position on the screen and stay out.
        for (QObject *child : parent.Widget()->children()) {
            TControl *control = TControl::ControlOf(child);
            if (control && control->Visible() && control->Widget()->isWindow() == false)
                m_children.push_back(control);
        }
    }

    void Run()
    {
        for (TAlign align : AlignOrder)
            Place(align);
        // Anchors follow the whole client area, not what the aligned children left free, so the
        // size is taken afresh instead of from m_free.
        const QSize clientSize = m_parent.ClientRect().size();
        for (TControl *child : m_children) {
            if (child->Align() == alNone)
                child->ApplyAnchors(clientSize);
        }
    }

private:
    // Children of one alignment in the original's order: top ones from the top down,
    // bottom ones from the bottom up, and so on; ties keep their creation order.
    std::vector<TControl *> Ordered(TAlign align) const
    {
        std::vector<TControl *> controls;
        std::copy_if(m_children.begin(), m_children.end(), std::back_inserter(controls),
                     [align](const TControl *child) { return child->Align() == align; });
        // Far edges are negated so that the outermost child sorts first: bottoms at 300 and 280
        // give -300 and -280, and the one at 300 is placed first. The default key of 0 leaves
        // client children in the order they were collected.
        const auto key = [align](const TControl *child) {
            switch (align) {
            case alTop: return child->Top();
            case alBottom: return -(child->Top() + child->Height());
            case alLeft: return child->Left();
            case alRight: return -(child->Left() + child->Width());
            default: return 0;
            }
        };
        std::stable_sort(controls.begin(), controls.end(),
                         [&key](const TControl *a, const TControl *b) { return key(a) < key(b); });
        return controls;
    }

    void Place(TAlign align)
    {
        // Ordered returns a finished list, so moving the children in this loop cannot disturb the
        // sort.
        for (TControl *child : Ordered(align)) {
            const TMargins margins = child->AlignWithMargins() ? child->Margins() : TMargins{};
            const int left = m_free.Left + margins.Left;
            const int top = m_free.Top + margins.Top;
            // Margins wider than the free space give a size of 0, not a negative one.
            const int width = std::max(0, m_free.Right - m_free.Left - margins.Left - margins.Right);
            const int height = std::max(0, m_free.Bottom - m_free.Top - margins.Top - margins.Bottom);
            switch (align) {
            case alTop:
                child->SetBounds(left, top, width, child->Height());
                // The height is read back after SetBounds, because constraints may have changed
                // it. With the free top at 0, margins of 3 and a height of 20 the child sits at 3
                // and the next free top is 26; the limit keeps the rectangle from turning inside
                // out.
                m_free.Top = std::min(m_free.Bottom, top + child->Height() + margins.Bottom);
                break;
            case alBottom:
                child->SetBounds(left, m_free.Bottom - margins.Bottom - child->Height(), width, child->Height());
                // With the free bottom at 100, margins of 3 and a height of 20 the child lands at
                // 77, and the free bottom becomes 74.
                m_free.Bottom = std::max(m_free.Top, child->Top() - margins.Top);
                break;
            case alLeft:
                child->SetBounds(left, top, child->Width(), height);
                m_free.Left = std::min(m_free.Right, left + child->Width() + margins.Right);
                break;
            case alRight:
                child->SetBounds(m_free.Right - margins.Right - child->Width(), top, child->Width(), height);
                m_free.Right = std::max(m_free.Left, child->Left() - margins.Left);
                break;
            default:
                // The free rectangle is not reduced here, so several client children get the same
                // area and lie over each other.
                child->SetBounds(left, top, width, height);
                break;
            }
        }
    }

    TControl &m_parent;
    TFreeRect m_free{};
    std::vector<TControl *> m_children;
};

TControl::TControl(QWidget *self, TComponentCore *owner) : TComponentCore(self, owner), m_widget(self)
{
    // A change made through Font() ends in FontChanged, which detaches the control from its
    // parent's font.
    m_font.OnChange = [this] { FontChanged(); };
}

// Defined here because the header only declares TActionLink, and the unique_ptr member needs the
// complete type to delete it.
TControl::~TControl() = default;

// Runs from the destructor of TControlOf, while the widget part still exists. csDestroying is set
// first, so that from then on ControlEvent leaves events to the widget class and Realign does
// nothing, even when the owned components go.
void TControl::DestroyOwned()
{
    IncludeState(csDestroying);
    // The count is read again on each turn, since freeing one component may free others. The loop
    // relies on a deleted component leaving its owner's list.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1)->ComponentObject();
    // The parent arranges its other children without this one.
    m_visible = false;
    RequestParentAlign();
}

TControl *TControl::ControlOf(QObject *object)
{
    // A cross-cast from the QObject side to the TControl side; nullptr gives nullptr. A widget
    // already down to its QWidget destructor is no longer a control here.
    return dynamic_cast<TControl *>(object);
}

TControl *TControl::ParentControl() const
{
    // Plain widgets on the way up are passed over, so a child placed on a ChildContainer still
    // finds the control around it.
    for (QWidget *parent = m_widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (TControl *control = ControlOf(parent))
            return control;
    }
    return nullptr;
}

void TControl::SetParent(QWidget *parent)
{
    if (TControl *container = ControlOf(parent))
        parent = container->ChildContainer();
    if (parent == m_widget->parentWidget())
        return;
    // Taken before the move, because afterwards the ancestors are those of the new parent. The old
    // one realigns below to close the gap.
    TControl *oldParent = ParentControl();
    // Qt hides a widget that changes its parent: the property says whether it shows again.
    const bool visible = m_visible;
    // Qt may send HideToParent during this call, and ControlEvent would then clear m_visible;
    // hence the saved value is written back.
    m_widget->setParent(parent);
    m_visible = visible;
    // Without a parent, show() would open the control as a window of its own.
    if (parent && visible)
        m_widget->show();
    if (oldParent)
        oldParent->Realign();
    ParentChanged();
}

void TControl::ParentChanged()
{
    ApplyFont();
    ApplyPalette();
    // The anchors must be measured in the new parent before it aligns; otherwise ApplyAnchors
    // would take the difference between the two parents' sizes for a resize.
    CaptureAnchors();
    RequestParentAlign();
}

QSize TControl::Constrained(int width, int height) const
{
    // The minimum is applied last and wins over a smaller maximum: 45 with a minimum of 50 and a
    // maximum of 40 becomes 40, then 50.
    const auto limit = [](int value, int minimum, int maximum) {
        if (maximum > 0)
            value = std::min(value, maximum);
        return std::max(value, minimum);
    };
    return QSize(limit(width, m_constraints.MinWidth, m_constraints.MaxWidth),
                 limit(height, m_constraints.MinHeight, m_constraints.MaxHeight));
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const QSize size = Constrained(std::max(0, width), std::max(0, height));
    const QRect bounds(left, top, size.width(), size.height());
    const QRect old = m_widget->geometry();
    if (bounds != old) {
        m_widget->setGeometry(bounds);
        // Qt keeps a hidden widget's moves until it shows: what follows the control (its
        // caption label) hears of them at once, as it does of a shown one's.
        if (!m_widget->isVisible())
            NotifyHiddenMove(old);
    }
    TControl *parent = ParentControl();
    // While the parent aligns, this call is its own placing: capturing the anchors now would
    // replace the bounds they are measured from. A call from outside sets new anchor bounds, and
    // an aligned control is put back in its row by the parent.
    if (!parent || !parent->m_aligning) {
        CaptureAnchors();
        if (m_align != alNone)
            RequestParentAlign();
    }
    // Hidden widgets get no resize event until shown: the children follow at once.
    if (m_widget->size() != m_alignedSize)
        Realign();
}

void TControl::NotifyHiddenMove(const QRect &old)
{
    // Read back from the widget, whose own minimum and maximum size can make the result differ
    // from the bounds asked for.
    const QRect now = m_widget->geometry();
    if (now.topLeft() != old.topLeft()) {
        QMoveEvent move(now.topLeft(), old.topLeft());
        QCoreApplication::sendEvent(m_widget, &move);
    }
    if (now.size() != old.size()) {
        // This reaches ControlEvent, so Resize runs at once. When Qt sends its own resize event on
        // showing, Resize can run again, but m_alignedSize keeps the children from being arranged
        // twice.
        QResizeEvent resize(now.size(), old.size());
        QCoreApplication::sendEvent(m_widget, &resize);
    }
}

QRect TControl::ClientRect() const
{
    const QRect contents = m_widget->contentsRect();
    return contents.adjusted(m_padding.Left, m_padding.Top, -m_padding.Right, -m_padding.Bottom);
}

void TControl::SetClientWidth(int width)
{
    // Width() less ClientWidth() is what frame and padding take. At a width of 200 with 190
    // inside, asking for 300 sets 310.
    SetWidth(width + Width() - ClientWidth());
}

void TControl::SetClientHeight(int height)
{
    SetHeight(height + Height() - ClientHeight());
}

void TControl::SetAlign(TAlign align)
{
    if (align == m_align)
        return;
    m_align = align;
    AlignChanged();
    RequestParentAlign();
    // From now on the anchors hold the control, starting from the bounds it has at this point.
    if (align == alNone)
        CaptureAnchors();
}

void TControl::SetAnchors(TAnchors anchors)
{
    m_anchors = anchors;
    CaptureAnchors();
}

void TControl::SetAlignWithMargins(bool value)
{
    if (value == m_alignWithMargins)
        return;
    m_alignWithMargins = value;
    RequestParentAlign();
}

void TControl::SetMargins(const TMargins &margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    // Margins count only with AlignWithMargins; until then the new values are just stored.
    if (m_alignWithMargins)
        RequestParentAlign();
}

void TControl::SetPadding(const TMargins &padding)
{
    if (padding == m_padding)
        return;
    m_padding = padding;
    Realign();
}

void TControl::SetConstraints(const TSizeConstraints &constraints)
{
    m_constraints = constraints;
    // A window's limits are also the ones the window manager keeps to.
    if (m_widget->isWindow()) {
        m_widget->setMinimumSize(std::max(0, constraints.MinWidth), std::max(0, constraints.MinHeight));
        // A maximum of 0 means no limit here, while Qt would take it as a size of 0, so Qt's
        // largest size stands in.
        m_widget->setMaximumSize(constraints.MaxWidth > 0 ? constraints.MaxWidth : QWIDGETSIZE_MAX,
                                 constraints.MaxHeight > 0 ? constraints.MaxHeight : QWIDGETSIZE_MAX);
    }
    // Setting the present bounds again brings the control within the new limits.
    SetBounds(Left(), Top(), Width(), Height());
}

void TControl::RequestParentAlign()
{
    if (TControl *parent = ParentControl())
        parent->Realign();
}

void TControl::CaptureAnchors()
{
    m_anchorBounds = m_widget->geometry();
    const TControl *parent = ParentControl();
    // Without a parent the size is invalid, which makes ApplyAnchors leave the control alone.
    m_anchorParentSize = parent ? parent->ClientRect().size() : QSize();
}

// Works from the captured bounds, not the present ones, so rounding does not add up over many
// resizes. For a control at 10, 80 wide, captured in a client width of 200 that is now 300, the
// delta is 100: both edges give a width of 180, the right edge alone a position of 110, neither a
// position of 60.
void TControl::ApplyAnchors(const QSize &clientSize)
{
    if (m_anchors == (akLeft | akTop) || !m_anchorParentSize.isValid())
        return;
    // Along one axis: both edges anchored stretches, the far edge alone moves, neither
    // keeps the control where it was in proportion.
    const auto axis = [](bool nearEdge, bool farEdge, int position, int size, int delta, int &newPosition,
                         int &newSize) {
        newPosition = position;
        newSize = size;
        if (nearEdge && farEdge)
            newSize = size + delta;
        else if (farEdge)
            newPosition = position + delta;
        else if (!nearEdge)
            newPosition = position + delta / 2;
    };
    int left = 0;
    int width = 0;
    int top = 0;
    int height = 0;
    axis(m_anchors.testFlag(akLeft), m_anchors.testFlag(akRight), m_anchorBounds.left(), m_anchorBounds.width(),
         clientSize.width() - m_anchorParentSize.width(), left, width);
    axis(m_anchors.testFlag(akTop), m_anchors.testFlag(akBottom), m_anchorBounds.top(), m_anchorBounds.height(),
         clientSize.height() - m_anchorParentSize.height(), top, height);
    SetBounds(left, top, width, height);
}

void TControl::Realign()
{
    // A request that comes while alignment is held is dropped, not queued; EnableAlign and Loaded
    // make up for it with a call of their own. m_aligning stops the requests that children raise
    // while they are being placed.
    if (m_alignDisabled > 0 || m_aligning || ComponentState().testAnyFlags(csLoading | csDestroying))
        return;
    // Noted even without children, so that SetBounds and the resize event can tell that this size
    // has been dealt with.
    m_alignedSize = m_widget->size();
    if (m_widget->children().isEmpty())
        return;
    m_aligning = true;
    TAlignRun(*this).Run();
    m_aligning = false;
}

void TControl::DisableAlign()
{
    ++m_alignDisabled;
}

void TControl::EnableAlign()
{
    // Calls nest, and the last EnableAlign realigns. One without a matching DisableAlign does
    // nothing.
    if (m_alignDisabled > 0 && --m_alignDisabled == 0)
        Realign();
}

void TControl::Loaded()
{
    // The base step goes first, as Realign does nothing while csLoading is set.
    TComponentCore::Loaded();
    Realign();
}

void TControl::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // A control without a parent only keeps the property, since showing it would open a window;
    // SetParent shows it later.
    if (m_widget->parentWidget() || !visible)
        m_widget->setVisible(visible);
    // An aligned control takes or gives back space either way. One with alNone needs the parent
    // only on showing, because a hidden child is skipped when anchors are applied.
    if (m_align != alNone || visible)
        RequestParentAlign();
}

void TControl::SetHint(const QString &hint)
{
    m_hint = hint;
    m_widget->setToolTip(hint);
}

bool TControl::ShowHint() const
{
    if (!m_parentShowHint)
        return m_showHint;
    // The question climbs until a control has its own switch; at the top, that control's own value
    // decides.
    const TControl *parent = ParentControl();
    return parent ? parent->ShowHint() : m_showHint;
}

void TControl::SetShowHint(bool value)
{
    m_showHint = value;
    m_parentShowHint = false;
}

TColor TControl::Color() const
{
    if (m_parentColor) {
        if (const TControl *parent = ParentControl())
            return parent->Color();
    }
    // Holds the last colour set on this control, which is not updated while the parent's colour is
    // in use.
    return m_color;
}

void TControl::SetColor(TColor color)
{
    m_color = color;
    m_parentColor = false;
    ApplyPalette();
}

void TControl::SetParentColor(bool value)
{
    if (value == m_parentColor)
        return;
    m_parentColor = value;
    ApplyPalette();
}

// Only what the control sets itself enters its palette: the rest follows the parent.
void TControl::ApplyPalette()
{
    // Built from an empty palette each time, so a colour no longer set here disappears and the
    // role follows the parent again.
    QPalette palette;
    const bool ownColor = !m_parentColor && m_color != clDefault;
    if (ownColor)
        palette.setColor(m_widget->backgroundRole(), ColorToQColor(m_color));
    // The two default colours are left out, so that text follows the theme.
    if (!m_parentFont && m_font.Color() != clWindowText && m_font.Color() != clDefault) {
        // Text is set besides the foreground role because entry fields draw their content with it.
        palette.setColor(m_widget->foregroundRole(), ColorToQColor(m_font.Color()));
        palette.setColor(QPalette::Text, ColorToQColor(m_font.Color()));
    }
    m_widget->setPalette(palette);
    // Qt fills a child's background only when asked to; without a colour of its own the control
    // lets the parent show through.
    m_widget->setAutoFillBackground(ownColor);
}

// With ParentFont the copy is refreshed on each call, and the parent refreshes its own first, so
// the font comes down from the nearest ancestor that has one of its own.
TFont &TControl::Font()
{
    if (m_parentFont) {
        TControl *parent = ParentControl();
        const TFont *parentless = DefaultParentFont();
        const TFont &source = parent ? parent->Font() : parentless ? *parentless : TFont();
        // A copy of the parent's font is no change of this control's.
        const auto onChange = std::move(m_font.OnChange);
        m_font.Assign(source);
        m_font.OnChange = onChange;
    }
    return m_font;
}

void TControl::SetParentFont(bool value)
{
    if (value == m_parentFont)
        return;
    m_parentFont = value;
    ApplyFont();
    ApplyPalette();
}

void TControl::FontChanged()
{
    // Cleared first, since both calls below treat the font as the control's own only when the flag
    // is off.
    m_parentFont = false;
    ApplyFont();
    ApplyPalette();
}

void TControl::ApplyFont()
{
    const TFont *parentless = DefaultParentFont();
    // An empty QFont makes the widget inherit from its Qt parent. With ParentFont but neither a
    // parent nor a default font, the widget keeps the font it has.
    if (m_parentFont && ParentControl())
        m_widget->setFont(QFont());
    else if (m_parentFont && parentless)
        m_widget->setFont(parentless->ToQFont());
    else if (!m_parentFont)
        m_widget->setFont(m_font.ToQFont());
}

bool TControl::CanFocus() const
{
    return m_widget->isVisible() && m_widget->isEnabled() && m_widget->focusPolicy() != Qt::NoFocus;
}

void TControl::SetFocus()
{
    m_widget->setFocus(Qt::OtherFocusReason);
}

void TControl::KeyDown(quint16 &key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(m_widget, key, shift);
}

void TControl::KeyUp(quint16 &key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(m_widget, key, shift);
}

void TControl::KeyPress(QChar &key)
{
    if (OnKeyPress)
        OnKeyPress(m_widget, key);
}

void TControl::DoEnter()
{
    if (OnEnter)
        OnEnter(m_widget);
}

void TControl::DoExit()
{
    if (OnExit)
        OnExit(m_widget);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(m_widget);
    else if (m_actionLink)
        m_actionLink->Execute(m_widget);
}

TBasicAction *TControl::Action() const
{
    return m_actionLink ? m_actionLink->Action() : nullptr;
}

void TControl::SetAction(TBasicAction *action)
{
    if (!action) {
        m_actionLink.reset();
        return;
    }
    // The link is made once and then reused for later actions; it comes from a virtual method, so
    // a class can supply its own kind.
    if (!m_actionLink)
        m_actionLink = CreateActionLink();
    m_actionLink->SetAction(action);
}

std::unique_ptr<TActionLink> TControl::CreateActionLink()
{
    return std::make_unique<TControlActionLink>(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(m_widget);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(m_widget);
}

// The control a key goes to: the one holding the focus or holding the inner widget that
// does; the window itself when nothing has the focus.
bool TControl::IsKeyTarget() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return m_widget->isWindow();
    // The first control on the way up decides. A key that Qt passes on to the parent widgets is
    // therefore not handled a second time by the controls there.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (ControlOf(widget))
            return widget == m_widget;
    }
    return false;
}

// Offers a key to the previewing form first and then to the control, as a key code and then as a
// character. Returning true keeps the original event from the widget class, either because a
// handler dropped the key or because a changed event was sent instead.
bool TControl::KeyEvent(QKeyEvent *event)
{
    if (!IsKeyTarget())
        return false;
    auto *form = ControlOf(m_widget->window());
    // A form that holds the focus itself is left out, or its handlers would run twice.
    const bool preview = form && form != this && form->KeyPreviewing();
    const TShiftState shift = ModifiersToShiftState(event->modifiers());
    quint16 key = QtKeyToVirtualKey(event->keyCombination());
    const quint16 originalKey = key;
    if (event->type() == QEvent::KeyRelease) {
        if (key != 0 && preview)
            form->KeyUp(key, shift);
        if (key != 0)
            KeyUp(key, shift);
        // Only a key that a handler set to 0 is dropped; one without a virtual key code starts at
        // 0 and goes on to the widget.
        return originalKey != 0 && key == 0;
    }
    if (key != 0) {
        if (preview)
            form->KeyDown(key, shift);
        if (key != 0)
            KeyDown(key, shift);
        if (key == 0)
            return true;
    }
    const QString text = event->text();
    QChar character = text.isEmpty() ? QChar() : text.front();
    const QChar originalCharacter = character;
    if (!character.isNull()) {
        if (preview)
            form->KeyPress(character);
        if (!character.isNull())
            KeyPress(character);
        if (character.isNull())
            return true;
    }
    // Nothing was changed, so the widget gets the original event with its full text.
    if (key == originalKey && character == originalCharacter)
        return false;
    // A changed key or character goes on as a new event of the widget.
    const QKeyCombination qtKey = key == originalKey ? event->keyCombination() : VirtualKeyToQtKey(key);
    // If a handler turns a comma into a point, the key combination stays and the text becomes the
    // point. If only the key changes, the old character goes along with it.
    QKeyEvent changed(event->type(), qtKey.key(), event->modifiers() | qtKey.keyboardModifiers(),
                      character.isNull() ? QString() : QString(character), event->isAutoRepeat());
    // Goes straight to the widget class; sending it as a normal event would run the handlers again
    // on the changed key.
    BaseEvent(&changed);
    // Qt looks at the original event to decide whether the parent widget gets the key next.
    event->setAccepted(changed.isAccepted());
    return true;
}

void TControl::MouseEvent(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return;
    if (event->type() == QEvent::MouseButtonPress) {
        m_mousePressed = true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // m_mousePressed is not set here, so the release that ends a double click raises no
        // further Click.
        DblClick();
    } else if (m_mousePressed) {
        m_mousePressed = false;
        // A release outside the control cancels the click.
        if (m_clickOnMouse && m_widget->rect().contains(mouse->position().toPoint()))
            Click();
    }
}

bool TControl::GuardedEvent(QEvent *event)
{
    bool handled = false;
    // When Guarded reports a failure the event counts as handled, so Qt does not pass it on.
    if (!Guarded([this, event, &handled] { handled = ControlEvent(event) || BaseEvent(event); }))
        return true;
    return handled;
}

bool TControl::ControlEvent(QEvent *event)
{
    // Handlers must not run on a control that is being freed; the widget class still gets the
    // event.
    if (ComponentState().testFlag(csDestroying))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return KeyEvent(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        // The window becoming active again is not an entry into the control, which kept its focus
        // within the window.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            DoEnter();
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Nor does the control lose its place when the whole window is left or a popup menu opens.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DoExit();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        MouseEvent(event);
        break;
    case QEvent::Resize:
        // SetBounds has often arranged the children for this size already; Resize still runs.
        if (m_widget->size() != m_alignedSize)
            Realign();
        Resize();
        break;
    case QEvent::ContentsRectChange:
        // A margin taken by something the window draws itself (a menu bar) moves the client area.
        Realign();
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Shown or hidden through Qt itself: the property follows.
        m_visible = event->type() == QEvent::ShowToParent;
        break;
    case QEvent::ToolTip:
        // Without ShowHint the hint is not shown.
        return !ShowHint();
    case QEvent::ApplicationPaletteChange:
        // The system colours the control set were resolved in the palette of the theme
        // before: a live theme switch resolves them again in the new one.
        ApplyPalette();
        break;
    default:
        break;
    }
    return false;
}

TWinControl::TWinControl(TComponentCore *owner) : TControlOf<QWidget>(owner) {}

// ---------------------------------------------------------------------------------------
// Tab order and frame

void TControl::SetTabStop(bool value)
{
    const Qt::FocusPolicy policy = m_widget->focusPolicy();
    // A control that takes no focus at all is left so, even when asked to be a tab stop.
    if (policy == Qt::NoFocus || value == TabStop())
        return;
    // ClickFocus takes the control out of the Tab order but still lets the mouse focus it.
    m_widget->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

namespace {

std::vector<TControl *> ChildTabOrder(const QWidget *parent)
{
    std::vector<TControl *> children;
    // The full list also holds controls nested deeper; only those directly on this widget count as
    // siblings.
    for (TControl *control : GetTabOrderList(parent))
        if (control->Widget()->parentWidget() == parent)
            children.push_back(control);
    return children;
}

} // namespace

std::vector<TControl *> GetTabOrderList(const QWidget *parent)
{
    std::vector<TControl *> controls;
    if (!parent)
        return controls;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // parent, and widgets outside it are filtered out below.
    for (QWidget *widget = parent->nextInFocusChain(); widget && widget != parent;
         widget = widget->nextInFocusChain()) {
        TControl *control = TControl::ControlOf(widget);
        if (control && parent->isAncestorOf(widget) &&
            std::find(controls.begin(), controls.end(), control) == controls.end())
            controls.push_back(control);
    }
    return controls;
}

int TControl::TabOrder() const
{
    const std::vector<TControl *> siblings = ChildTabOrder(m_widget->parentWidget());
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    return found == siblings.end() ? -1 : int(found - siblings.begin());
}

void TControl::SetTabOrder(int order)
{
    std::vector<TControl *> siblings = ChildTabOrder(m_widget->parentWidget());
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    if (found == siblings.end())
        return;
    siblings.erase(found);
    // Clamped after the control is taken out: among four siblings, 9 becomes 3, the last place,
    // and -2 becomes 0.
    order = std::clamp(order, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + order, this);
    // The whole row is linked again pair by pair. Moving D to 1 in A, B, C, D links A to D, D to B
    // and B to C.
    for (size_t i = 1; i < siblings.size(); ++i)
        QWidget::setTabOrder(siblings[i - 1]->Widget(), siblings[i]->Widget());
}

// This and the setters below go through SetFrameValue, which calls FrameChanged even when the
// value stays the same.
void TControl::SetBevelOuter(TBevelCut value)
{
    SetFrameValue(m_bevelOuter, value);
}

void TControl::SetBevelInner(TBevelCut value)
{
    SetFrameValue(m_bevelInner, value);
}

void TControl::SetBevelKind(TBevelKind value)
{
    SetFrameValue(m_bevelKind, value);
}

void TControl::SetFrameBorderStyle(int style)
{
    SetFrameValue(m_borderStyle, style);
}

void TControl::SetCtl3D(bool value)
{
    SetFrameValue(m_ctl3D, value);
}
