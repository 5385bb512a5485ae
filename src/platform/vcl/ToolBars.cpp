/*
 * Lays out buttons in rows inside a bar and keeps each button's look in step with the bar's
 * settings. The bar stores no list of buttons: it reads its child widgets afresh when it needs
 * them, so the order of the children is the order of the layout. A button whose style, caption or
 * visibility changes asks its bar to place the buttons again, while a change to the bar's captions
 * or images goes out to the buttons through RefreshButtons. Both paths end in ArrangeButtons,
 * which also sets the bar's height when buttons wrap.
 */
#include "ToolBars.h"

#include "ComponentReference.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {

QString SToolButtonIndexError() { return QStringLiteral("List index out of bounds (%1)"); }

// The width a button takes when it becomes a separator or divider, and the fallback in the layout
// when its own width is 0.
constexpr int SeparatorWidth = 8;
// Room around the text of a button that shows its caption.
constexpr int CaptionMargin = 8;
// The rows a wrapping bar shows, and its height for one row.
constexpr const char *RowsProperty = "hvToolBarRows";
constexpr const char *OneRowHeightProperty = "hvToolBarOneRowHeight";

// The bar's height for that many rows: its own height for one row, a button's height more
// for each further row.
void ShowRows(TToolBar &bar, int rows, int buttonHeight)
{
    // A bar that has never wrapped has no such property yet and counts as showing one row.
    const QVariant shownRows = bar.property(RowsProperty);
    const int shown = shownRows.isValid() ? shownRows.toInt() : 1;
    if (rows == shown)
        return;
    // The height is only remembered on leaving one row; later on Height() already includes the
    // further rows and would make the bar grow with each change.
    if (shown == 1)
        bar.setProperty(OneRowHeightProperty, bar.Height());
    const int oneRow = bar.property(OneRowHeightProperty).toInt();
    bar.setProperty(RowsProperty, rows);
    // With a height of 29 for one row and buttons 22 high, three rows give 29 + 2 * 22 = 73, and
    // going back to one row gives 29 again.
    bar.SetHeight(oneRow + (rows - 1) * buttonHeight);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponentCore *owner) : TControlOf<QWidget>(owner)
{
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

TToolBar::~TToolBar()
{
    SetComponentReference<TImageList>(this, m_images, nullptr);
}

std::vector<TToolButton *> TToolBar::ButtonList() const
{
    std::vector<TToolButton *> buttons;
    // Only direct children count, and the cast passes over children that are not tool buttons.
    for (QObject *child : children())
        if (auto *button = qobject_cast<TToolButton *>(child))
            buttons.push_back(button);
    return buttons;
}

int TToolBar::ButtonCount() const
{
    return int(ButtonList().size());
}

TToolButton *TToolBar::Buttons(int index) const
{
    const std::vector<TToolButton *> buttons = ButtonList();
    if (index < 0 || index >= int(buttons.size()))
        throw EListError(SToolButtonIndexError().arg(index));
    return buttons[size_t(index)];
}

void TToolBar::SetShowCaptions(bool value)
{
    m_showCaptions = value;
    RefreshButtons();
}

void TToolBar::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int height)
{
    m_buttonHeight = height;
    ArrangeButtons();
}

void TToolBar::SetImages(TImageList *images)
{
    if (SetComponentReference(this, m_images, images))
        RefreshButtons();
}

void TToolBar::Notification(TComponentCore *component, TOperation operation)
{
    TControlOf<QWidget>::Notification(component, operation);
    // The pointer is cleared before the refresh, because RefreshLook reads it through Images(). A
    // bar that is itself being destroyed leaves its buttons alone.
    if (operation == opRemove && component == m_images) {
        m_images = nullptr;
        if (!ComponentState().testFlag(csDestroying))
            RefreshButtons();
    }
}

void TToolBar::RefreshButtons()
{
    // Looks come before places: the layout measures sizeHint(), which depends on the icon and the
    // text mode set by RefreshLook.
    for (TToolButton *button : ButtonList())
        button->RefreshLook();
    ArrangeButtons();
}

void TToolBar::ArrangeButtons()
{
    // Placing buttons and changing the bar's height can raise events that lead back here; the flag
    // ends such nested calls at once.
    if (m_arranging || ComponentState().testFlag(csDestroying))
        return;
    m_arranging = true;
    // A bar across its window wraps the buttons that pass its width onto another row and
    // grows by that row, so that a narrow window cuts none of them off.
    // Only a shown bar has its real width; the window sets its height for one row before.
    const bool wraps = (Align() == alTop || Align() == alBottom) && width() > 0 && isVisible();
    int left = 0;
    int top = 0;
    for (TToolButton *button : ButtonList()) {
        // Hidden buttons take no room, though they still count in ButtonCount and Index.
        if (!button->Visible())
            continue;
        int width = m_buttonWidth;
        switch (button->Style()) {
        case tbsSeparator:
        case tbsDivider:
            // Separators keep their own width, so a gap can be made wider or narrower than the
            // default; ButtonWidth does not apply to them.
            width = button->Width() > 0 ? button->Width() : SeparatorWidth;
            break;
        case tbsTextButton:
            width = button->fontMetrics().horizontalAdvance(button->Caption()) + CaptionMargin;
            break;
        default:
            // With captions shown, ButtonWidth is the least width, and a longer caption widens its
            // button.
            if (m_showCaptions && !button->Caption().isEmpty())
                width = std::max(width, button->sizeHint().width());
            break;
        }
        const bool line = button->Style() == tbsSeparator || button->Style() == tbsDivider;
        // In a bar 60 wide, buttons of 23 go to 0 and 23; the third would end at 69 and starts the
        // next row. A button wider than the bar stays on its row if it is the first there, so no
        // empty row appears. Separators never start a row.
        if (wraps && left > 0 && left + width > this->width() && !line) {
            left = 0;
            top += m_buttonHeight;
        }
        button->SetBounds(left, top, width, m_buttonHeight);
        left += width;
    }
    // top is a multiple of the button height, so 22 / 22 + 1 makes two rows. The lower limit of 1
    // avoids a division by zero when the button height is 0.
    ShowRows(*this, wraps ? top / std::max(1, m_buttonHeight) + 1 : 1, m_buttonHeight);
    m_arranging = false;
}


bool TToolBar::event(QEvent *event)
{
    const bool handled = TControlOf<QWidget>::event(event);
    // Only a new width can change the wrapping; a change of height alone, such as the one ShowRows
    // makes, needs no new layout. Show counts too, since a bar that is not visible does not wrap.
    if ((event->type() == QEvent::Resize && static_cast<QResizeEvent *>(event)->oldSize().width() != width()) ||
        event->type() == QEvent::Show)
        ArrangeButtons();
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        // A button that has just joined or left the bar takes its images and caption setting from
        // a different parent. The cast gives nullptr for a child that is no longer, or not yet, a
        // TToolButton.
        if (auto *button = qobject_cast<TToolButton *>(static_cast<QChildEvent *>(event)->child()))
            button->RefreshLook();
        ArrangeButtons();
    }
    return handled;
}

// ---------------------------------------------------------------------------------------
// The link of a tool button: the control's part, the picture and the check mark.

class TToolButton::TToolButtonActionLink : public TControlActionLink
{
public:
    explicit TToolButtonActionLink(TToolButton *client) : TControlActionLink(client), m_button(client) {}

protected:
    void ActionChanged() override
    {
        TControlActionLink::ActionChanged();
        const auto *action = qobject_cast<TCustomAction *>(Action());
        if (!action)
            return;
        m_button->SetImageIndex(action->ImageIndex());
        // SetDown(true) makes a button checkable, so an action's check mark is passed on only to a
        // button that already is.
        if (m_button->isCheckable())
            m_button->SetDown(action->Checked());
    }

private:
    TToolButton *m_button;
};

// ---------------------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponentCore *owner) : TControlOf<QToolButton>(owner)
{
    SetClickOnMouse(false);
    setAutoRaise(true);
    // A click leaves the focus where it was: the focused control is the actions' target.
    setFocusPolicy(Qt::NoFocus);
    // Click runs from Qt's own signal, so it comes on release over the button and not on the
    // press.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
    SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton()
{
    SetComponentReference<Vcl::TPopupMenu>(this, m_dropdownMenu, nullptr);
}

TToolBar *TToolButton::ToolBar() const
{
    return qobject_cast<TToolBar *>(parentWidget());
}

int TToolButton::Index() const
{
    const TToolBar *bar = ToolBar();
    if (!bar)
        return -1;
    // Hidden buttons are counted. Buttons() builds the list again on each pass, so the cost grows
    // with the square of the number of buttons.
    for (int index = 0; index < bar->ButtonCount(); ++index)
        if (bar->Buttons(index) == this)
            return index;
    return -1;
}

void TToolButton::SetStyle(TToolButtonStyle style)
{
    m_style = style;
    setCheckable(style == tbsCheck);
    setPopupMode(style == tbsDropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    // The layout keeps a separator's own width, so without this a former button would leave a gap
    // as wide as it was before.
    if (style == tbsSeparator || style == tbsDivider)
        SetBounds(Left(), Top(), SeparatorWidth, Height());
    RefreshLook();
    ArrangeBar();
}

void TToolButton::SetImageIndex(int index)
{
    m_imageIndex = index;
    RefreshLook();
}

void TToolButton::SetDown(bool down)
{
    // Qt ignores setChecked on a button that is not checkable, and drops the checked state when
    // checkable is turned off. That is why it is turned on first and stays on while the button is
    // down.
    const bool checkable = isCheckable();
    // A button of another style shows pressed in too, as the original's did.
    setCheckable(true);
    setChecked(down);
    setCheckable(checkable || down);
}

void TToolButton::SetDropdownMenu(Vcl::TPopupMenu *menu)
{
    SetComponentReference(this, m_dropdownMenu, menu);
    setMenu(menu ? menu->QtMenu() : nullptr);
}

void TToolButton::Notification(TComponentCore *component, TOperation operation)
{
    TControlOf<QToolButton>::Notification(component, operation);
    if (operation == opRemove && component == m_dropdownMenu) {
        // Qt's button holds the menu separately from m_dropdownMenu, so both have to let go of it.
        m_dropdownMenu = nullptr;
        setMenu(nullptr);
    }
}

void TToolButton::Click()
{
    if (m_style == tbsSeparator || m_style == tbsDivider)
        return;
    TControl::Click();
}

void TToolButton::SetCaptionText(const QString &caption)
{
    m_buttonCaption = caption;
    setText(caption);
    RefreshLook();
    ArrangeBar();
}

void TToolButton::RefreshLook()
{
    const TToolBar *bar = ToolBar();
    const TImageList *images = bar ? bar->Images() : nullptr;
    const bool separator = m_style == tbsSeparator || m_style == tbsDivider;
    // An index of -1, a bar without images and a separator all lead to an empty icon.
    const QIcon icon = images && m_imageIndex >= 0 && !separator ? images->Icon(m_imageIndex) : QIcon();
    setIcon(icon);
    if (images)
        setIconSize(QSize(images->Width(), images->Height()));
    // A separator shows no text but keeps m_buttonCaption, so the caption returns when the style
    // changes back.
    setText(separator ? QString() : m_buttonCaption);
    // A text button shows its caption even on a bar that hides captions.
    const bool showCaption = m_style == tbsTextButton || (bar && bar->ShowCaptions());
    if (!showCaption)
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else if (icon.isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

bool TToolButton::event(QEvent *event)
{
    const bool handled = TControlOf<QToolButton>::event(event);
    // These events tell of the button's own visibility within its parent, so they also arrive
    // while the bar is not on screen.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        ArrangeBar();
    return handled;
}

std::unique_ptr<TActionLink> TToolButton::CreateActionLink()
{
    return std::make_unique<TToolButtonActionLink>(this);
}

void TToolButton::ArrangeBar()
{
    if (TToolBar *bar = ToolBar())
        bar->ArrangeButtons();
}
