/*
 * Fits Qt's label, line edit, button, check box and group box to the control interface. Qt signals
 * are routed into Click or OnChange, so user input and calls from code meet in the same handlers.
 * Values Qt cannot hold in the same form are kept in fields and translated when set. Labels and
 * group boxes also follow font changes, because their size or margins are worked out from the
 * font.
 */
#include "StdCtrls.h"

#include <QEvent>

#include <algorithm>

namespace {

constexpr quint16 VkReturn = 0x0D;
constexpr quint16 VkEscape = 0x1B;

} // namespace

// ---------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponentCore *owner) : TControlOf<QLabel>(owner)
{
    // A caption that holds markup characters shows as written instead of being taken for rich
    // text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaptionText(const QString &caption)
{
    setText(caption);
    AdjustSize();
}

void TLabel::SetAutoSize(bool value)
{
    m_autoSize = value;
    AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    // Indexed by the alignment's value, so the entries must keep the order of the enum.
    static constexpr Qt::Alignment Horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    setAlignment(Horizontal[alignment] | Qt::AlignTop);
}

void TLabel::SetTransparent(bool value)
{
    m_transparent = value;
    setAttribute(Qt::WA_NoSystemBackground, value);
    // The label paints its own background only when it is opaque and does not use its parent's
    // colour.
    setAutoFillBackground(!value && !ParentColor());
}

void TLabel::SetWordWrap(bool value)
{
    setWordWrap(value);
    AdjustSize();
}

void TLabel::changeEvent(QEvent *event)
{
    TControlOf<QLabel>::changeEvent(event);
    // A window built in one font and shown in another would otherwise cut every caption
    // that the change of font left as it was.
    if (event->type() == QEvent::FontChange)
        AdjustSize();
}

void TLabel::AdjustSize()
{
    // A label aligned to the client area leaves its size to the alignment.
    if (!m_autoSize || Align() == alClient)
        return;
    const QSize hint = sizeHint();
    // Wrapped text keeps the width it was given and changes only the height. With a hint of 80 by
    // 16, a label 200 wide shrinks to 80, or stays at 200 when it wraps.
    SetBounds(Left(), Top(), wordWrap() ? Width() : hint.width(), hint.height());
}

// ---------------------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponentCore *owner) : TControlOf<QLineEdit>(owner)
{
    SetBevelOuter(bvLowered);
    SetBevelInner(bvRaised);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    SetBounds(0, 0, 121, 21);
}

void TCustomEdit::SetMaxLength(int value)
{
    m_maxLength = std::max(0, value);
    // Qt has no value for "no limit", so 0 becomes 32767, the line edit's usual maximum. Negative
    // values were turned into 0 above.
    setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TCustomEdit::FrameChanged()
{
    setFrame(FrameBorderStyle() != bsNone);
}

// ---------------------------------------------------------------------------------------
// TButton

TButton::TButton(TComponentCore *owner) : TControlOf<QPushButton>(owner)
{
    // Click is tied to Qt's clicked signal below, which the keyboard and click() raise as well as
    // the mouse.
    SetClickOnMouse(false);
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool value)
{
    m_default = value;
    setDefault(value);
}

void TButton::Click()
{
    // Runs before the modal result is read, so a handler can still change it; mrNone then leaves
    // the form alone.
    TControl::Click();
    if (m_modalResult == mrNone)
        return;
    if (TCustomForm *form = GetParentForm(this))
        form->SetModalResult(m_modalResult);
}

bool TButton::WantsDialogKey(quint16 key) const
{
    if (!isVisible() || !isEnabled())
        return false;
    // Return goes to the default button, but also to another one while it has the focus.
    if (key == VkReturn)
        return m_default || hasFocus();
    return key == VkEscape && m_cancel;
}

void TButton::TakeDialogKey(quint16)
{
    // Qt's click(), not Click(): it raises clicked, which in turn runs Click once.
    click();
}

// ---------------------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TComponentCore *owner) : TControlOf<QCheckBox>(owner)
{
    SetClickOnMouse(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
    SetBounds(0, 0, 97, 17);
}

TCheckBoxState TCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState state)
{
    // Without this test, setting the state already shown would run Click.
    if (state == State())
        return;
    static constexpr Qt::CheckState QtStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    // The grey state also makes the Qt box tristate, so AllowGrayed reads true afterwards.
    setCheckState(QtStates[state]);
    // Qt raises clicked for a user's click but not for setCheckState, so Click has to be called
    // here.
    Click();
}

void TCheckBox::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    // Qt draws the box at the leading edge: right to left puts the caption before it.
    setLayoutDirection(alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

// ---------------------------------------------------------------------------------------
// TGroupBox

TGroupBox::TGroupBox(TComponentCore *owner) : TControlOf<QGroupBox>(owner)
{
    UpdateFrameMargins();
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::SetParentBackground(bool value)
{
    m_parentBackground = value;
    setAutoFillBackground(!value);
}

void TGroupBox::changeEvent(QEvent *event)
{
    TControlOf<QGroupBox>::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateFrameMargins();
}

// The aligned children keep clear of the frame and the caption in its top edge.
void TGroupBox::UpdateFrameMargins()
{
    const int frame = 2;
    // A font 15 pixels high gives a top margin of 17 and 2 on the other sides.
    setContentsMargins(frame, fontMetrics().height() + frame, frame, frame);
}
