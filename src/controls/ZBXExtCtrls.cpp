/*
 * Gives the platform's panels, splitter, radio group, check box and group box the library's
 * defaults in their constructors, and keeps what depends on font, parent or frame up to date
 * afterwards. That later work hangs largely on Qt change events: each changeEvent override lets
 * its base class react first and then does its own part. The title also filters its parent's
 * events, while the sub-panel turns its own font and Ctl3D changes into callbacks.
 */
#include "ZBXExtCtrls.h"

#include "ZBAppearanceSettings.h"

#include "Forms.h"

#include <QEvent>

// ---------------------------------------------------------------------------------------
// TZBXPanel

TZBXPanel::TZBXPanel(TComponentCore *owner) : TZBXSuppressibleFrame<TPanel>(owner)
{
    SetCaptionFollowsName(false);
    SetCaption(QString());
    SetParentBackground(false);
    SetBevelInner(bvNone);
    SetBevelOuter(bvRaised);
    SetFrameBorderStyle(bsNone);
}

// ---------------------------------------------------------------------------------------
// TZBXTitle

TZBXTitle::TZBXTitle(TComponentCore *owner) : TZBXPanel(owner)
{
    SetParentBackground(false);
    SetColor(StyleMappedColor(clHighlight));
}

void TZBXTitle::Loaded()
{
    TZBXPanel::Loaded();
    // Loading may have brought in another colour or font, so the highlight colours and the bold
    // style are put on again once the stored properties are in.
    SetColor(StyleMappedColor(clHighlight));
    ApplyTitleFont();
}

void TZBXTitle::ApplyTitleFont()
{
    TFont &font = Font();
    font.SetColor(StyleMappedColor(clHighlightText));
    font.SetStyle(font.Style() | fsBold);
}

// Qt passes a parent's font on only to children that set none of their own, and the title
// sets its own: it watches the parent instead.
void TZBXTitle::ParentFontChanged()
{
    TControl *parent = ParentControl();
    const bool takesFont = parent && (dynamic_cast<TPanel *>(parent) || dynamic_cast<TCustomForm *>(parent) ||
                                      parent->Widget()->inherits("TTabSheet"));
    if (takesFont)
        Font().Assign(parent->Font());
    // Assign brings the parent's colour and style along, so the title's own colour and boldness
    // have to go back on after it.
    ApplyTitleFont();
}

void TZBXTitle::WatchParent()
{
    if (m_watchedParent == parentWidget())
        return;
    // The old parent may already be destroyed; the QPointer is then null and there is no filter
    // left to remove.
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

bool TZBXTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::FontChange)
        ParentFontChanged();
    return TZBXPanel::eventFilter(watched, event);
}

void TZBXTitle::changeEvent(QEvent *event)
{
    TZBXPanel::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        WatchParent();
}

// ---------------------------------------------------------------------------------------
// TZBXSubPanel

TZBXSubPanel::TZBXSubPanel(TComponentCore *owner) : TZBXSuppressibleFrame<TPanel>(owner)
{
    SetName(QStringLiteral("SubPanel"));
    SetCaptionFollowsName(false);
    SetCaption(QString());
    SetParentBackground(false);
    if (TControl *control = TControl::ControlOf(owner ? owner->ComponentObject() : nullptr))
        SetParent(control->Widget());
    SetBevelInner(bvNone);
    SetBevelOuter(bvLowered);
    SetFrameBorderStyle(bsNone);
    SetBevelWidth(1);
    SetBorderWidth(0);
    m_lastCtl3D = Ctl3D();
}

void TZBXSubPanel::changeEvent(QEvent *event)
{
    TPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange && OnFontChange)
        OnFontChange(this);
}

void TZBXSubPanel::FrameChanged()
{
    TPanel::FrameChanged();
    if (Ctl3D() == m_lastCtl3D)
        return;
    // Stored before the callback, so a further frame change made by the handler with the same
    // Ctl3D is not reported again.
    m_lastCtl3D = Ctl3D();
    if (OnCtl3DChange)
        OnCtl3DChange(this);
}

void TZBXSubPanel::paintEvent(QPaintEvent *event)
{
    // Only the painting is skipped; nothing here repaints when the flag is cleared, so whoever
    // clears it has to ask for an update.
    if (!UpdatingControls)
        TPanel::paintEvent(event);
}

// ---------------------------------------------------------------------------------------
// TZBXSplitter

TZBXSplitter::TZBXSplitter(TComponentCore *owner) : TSplitter(owner)
{
    SetAutoSnap(false);
}

bool TZBXSplitter::CanResize(int &newSize)
{
    // With a MinSize of 30, a newSize of 30 is refused here and 31 goes on to the base class,
    // which may still refuse it.
    if (newSize < MinSize() + 1)
        return false;
    return TSplitter::CanResize(newSize);
}

// ---------------------------------------------------------------------------------------
// TZBXRadioGroup

TZBXRadioGroup::TZBXRadioGroup(TComponentCore *owner) : TRadioGroup(owner), TZBXBoundLabelOwner(this)
{
    SetParentColor(false);
    SetTabStop(true);
    ApplyLibraryStyle(this);
}

void TZBXRadioGroup::SetBounds(int left, int top, int width, int height)
{
    AdjustBoundsForLabel(left, top, width, height);
    TRadioGroup::SetBounds(left, top, width, height);
}

void TZBXRadioGroup::changeEvent(QEvent *event)
{
    TRadioGroup::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // Unchanged bounds move nothing, so the label is placed here rather than by its
    // control's move.
    SetBounds(Left(), Top(), Width(), Height());
    if (BoundLabel())
        BoundLabel()->AdjustPosition(this);
}

// ---------------------------------------------------------------------------------------
// TZBXCheckBox

TZBXCheckBox::TZBXCheckBox(TComponentCore *owner) : TCheckBox(owner)
{
    SetTransparent(true);
}

void TZBXCheckBox::SetAutoSize(bool value)
{
    m_autoSize = value;
    AdjustSize();
}

void TZBXCheckBox::SetTransparent(bool value)
{
    m_transparent = value;
    setAttribute(Qt::WA_NoSystemBackground, value);
    // The widget fills its background only when it is neither transparent nor taking its parent's
    // colour.
    setAutoFillBackground(!value && !ParentColor());
}

void TZBXCheckBox::AdjustSize()
{
    // Without a parent, or while properties are still being read, the size stays as it is; Loaded
    // measures again at the end.
    if (!Parent() || !m_autoSize || (ComponentState() & (csLoading | csReading)))
        return;
    TFont &font = Font();
    const QRect measured = MeasureCaptionRect(ClientRect(), Caption(), font);
    // The formula expects a negative font height: -13 gives 26 pixels for the box, so a caption
    // measured at x 8 and 60 wide makes a width of 94.
    const int boxRoom = -font.Height() * 2;
    const int width = boxRoom + measured.x() + measured.width();
    const int height = measured.y() + measured.height();
    // A caption left of the box keeps the box, at the right edge, in place.
    const int left = Alignment() == taLeftJustify ? Left() + Width() - width : Left();
    // With Left 100, Width 120 and a new width of 94, a caption left of the box gives left 126, so
    // the right edge stays at 220.
    SetBounds(left, Top(), width, height);
}

void TZBXCheckBox::Loaded()
{
    TCheckBox::Loaded();
    AdjustSize();
}

void TZBXCheckBox::SetCaptionText(const QString &caption)
{
    TCheckBox::SetCaptionText(caption);
    AdjustSize();
}

void TZBXCheckBox::changeEvent(QEvent *event)
{
    TCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustSize();
}

// ---------------------------------------------------------------------------------------
// TZBXGroupBox

TZBXGroupBox::TZBXGroupBox(TComponentCore *owner) : TGroupBox(owner)
{
    SetParentBackground(false);
}
