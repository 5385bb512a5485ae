#pragma once

// The base of every control of the program's windows. A control is the nearest Qt widget
// joined to TControl, the plain part that carries what Qt lacks: the component side
// (owner apart from the parent, Name, Tag, state), alignment of children in the original's
// order with margins and constraints, anchors, colour and font with their parent
// switches, captions and hints, and the virtual steps (KeyDown, KeyPress, DoEnter, DoExit,
// Click, Resize, SetBounds) that raise the std::function events.
//
// A control class is declared as
//     class TButton : public TControlOf<QPushButton>
//     {
//         Q_OBJECT
//         HV_CONTROL_PROPERTIES
//         Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
//     public:
//         explicit TButton(TComponentCore *owner = nullptr);
//     };
// and made as in the original: owner first, then SetParent and SetBounds. Positions are
// device-independent pixels; no Qt layout arranges a window's controls.

#include "Classes.h"
#include "Fonts.h"
#include "ShortCuts.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TActionLink;
class TBasicAction;

// The notification of a component; the same alias serves every layer that declares it.
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TKeyEvent = std::function<void(QObject *Sender, quint16 &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;

namespace ControlsTypes {
Q_NAMESPACE

// The edges a control draws around itself; BorderStyle is the forms' bsNone or bsSingle.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
Q_ENUM_NS(TBevelKind)

} // namespace ControlsTypes

using ControlsTypes::TBevelCut;
using ControlsTypes::TBevelKind;
using enum ControlsTypes::TBevelCut;
using enum ControlsTypes::TBevelKind;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind : unsigned { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

// Space kept around a control aligned with margins, or inside a parent (its padding).
struct TMargins
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TMargins &) const = default;
};

// The smallest and largest size of a control; 0 leaves that side free.
struct TSizeConstraints
{
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

// The published properties every control class declares (moc reads them from here).
#define HV_CONTROL_PROPERTIES                                                          \
    Q_PROPERTY(QString Name READ Name WRITE SetName)                                   \
    Q_PROPERTY(qintptr Tag READ Tag WRITE SetTag)                                      \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                                   \
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)                          \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                             \
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)                             \
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)                                 \
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)                 \
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)                    \
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)                  \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                       \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                          \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                    \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

// The frame properties a bordered control publishes besides HV_CONTROL_PROPERTIES.
#define HV_BEVEL_PROPERTIES                                                             \
    Q_PROPERTY(bool DoubleBuffered READ DoubleBuffered WRITE SetDoubleBuffered)         \
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)                \
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)                \
    Q_PROPERTY(TBevelKind BevelKind READ BevelKind WRITE SetBevelKind)                  \
    Q_PROPERTY(int BorderStyle READ FrameBorderStyle WRITE SetFrameBorderStyle)                 \
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)

class TControl : public TComponentCore
{
public:
    ~TControl() override;

    QWidget *Widget() const { return m_widget; }
    // The control of a widget, nullptr for a widget that is none.
    static TControl *ControlOf(QObject *object);

    QWidget *Parent() const { return m_widget->parentWidget(); }
    // The nearest control among the widget's ancestors.
    TControl *ParentControl() const;
    // Places the control on the widget (nullptr: takes it off); a visible control shows
    // with its parent. On a control the child goes on that control's ChildContainer.
    void SetParent(QWidget *parent);
    // The widget the control's children are placed on: the control's own but for a box
    // that scrolls them.
    virtual QWidget *ChildContainer() { return m_widget; }

    int Left() const { return m_widget->x(); }
    int Top() const { return m_widget->y(); }
    int Width() const { return m_widget->width(); }
    int Height() const { return m_widget->height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    QRect BoundsRect() const { return m_widget->geometry(); }
    // Moves and sizes the control within its constraints. Set from outside, the new
    // bounds are those its anchors keep; an aligned control asks its parent to align again.
    virtual void SetBounds(int left, int top, int width, int height);
    // The rectangle the aligned children share: the contents less the padding.
    QRect ClientRect() const;
    int ClientWidth() const { return ClientRect().width(); }
    int ClientHeight() const { return ClientRect().height(); }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors anchors);
    bool AlignWithMargins() const { return m_alignWithMargins; }
    void SetAlignWithMargins(bool value);
    TMargins Margins() const { return m_margins; }
    void SetMargins(const TMargins &margins);
    TMargins Padding() const { return m_padding; }
    void SetPadding(const TMargins &padding);
    TSizeConstraints Constraints() const { return m_constraints; }
    void SetConstraints(const TSizeConstraints &constraints);

    // Arranges the aligned children in the original's order (top, bottom, left, right,
    // client) and keeps the anchored ones' edges. Resizes and child changes call it; it
    // waits while the control loads or DisableAlign holds.
    void Realign();
    void DisableAlign();
    void EnableAlign();

    // The property, not whether the widget shows now (its parent may be hidden).
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return m_widget->isEnabled(); }
    void SetEnabled(bool enabled) { m_widget->setEnabled(enabled); }

    QString Caption() const { return GetCaptionText(); }
    void SetCaption(const QString &caption) { SetCaptionText(caption); }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    // Whether the hint shows: the own switch, or with ParentShowHint the parent's.
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool value) { m_parentShowHint = value; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int helpContext) { m_helpContext = helpContext; }

    // With ParentColor the parent's colour (clBtnFace at the top).
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);
    // With ParentFont a copy of the parent's font; changing it clears ParentFont.
    TFont &Font();
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value);

    bool Focused() const { return m_widget->hasFocus(); }
    // Shown (its parents too), enabled and taking the focus at all.
    bool CanFocus() const;
    void SetFocus();
    // Whether Tab stops at the control; a control that takes no focus is never a tab stop.
    bool TabStop() const { return m_widget->focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool value);
    // The place among the parent's child controls in the window's tab order, counted from
    // the parent; -1 without a parent. Setting it moves the control there; Qt's chain is a
    // ring, so an order that only turns the ring round (the last to the front) stays.
    int TabOrder() const;
    void SetTabOrder(int order);

    // The frame: only the controls that draw one publish these (HV_BEVEL_PROPERTIES).
    bool DoubleBuffered() const { return m_doubleBuffered; }
    void SetDoubleBuffered(bool value) { m_doubleBuffered = value; }
    virtual TBevelCut BevelOuter() const { return m_bevelOuter; }
    virtual void SetBevelOuter(TBevelCut value);
    virtual TBevelCut BevelInner() const { return m_bevelInner; }
    virtual void SetBevelInner(TBevelCut value);
    TBevelKind BevelKind() const { return m_bevelKind; }
    void SetBevelKind(TBevelKind value);
    // bsNone or bsSingle of the forms' border styles (a form's own BorderStyle is its window's).
    int FrameBorderStyle() const { return m_borderStyle; }
    virtual void SetFrameBorderStyle(int style);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Runs the control's click step, as a click of the mouse does: OnClick, or without one
    // the linked action.
    virtual void Click();

    // The action the control shows and runs on a click; nullptr for none.
    TBasicAction *Action() const;
    void SetAction(TBasicAction *action);
    TActionLink *ActionLink() const { return m_actionLink.get(); }

    void Loaded() override;

protected:
    TControl(QWidget *self, TComponentCore *owner);

    // A key went down on the focused control (a form with KeyPreview first): a key set to 0
    // goes no further, a changed one goes on changed.
    virtual void KeyDown(quint16 &key, TShiftState shift);
    virtual void KeyUp(quint16 &key, TShiftState shift);
    // The character of the key: 0 drops it, a changed one reaches the widget changed.
    virtual void KeyPress(QChar &key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void DblClick();
    virtual void Resize();
    virtual QString GetCaptionText() const { return m_caption; }
    virtual void SetCaptionText(const QString &caption) { m_caption = caption; }
    // The font of a control with ParentFont and no parent control; none here.
    virtual const TFont *DefaultParentFont() const { return nullptr; }
    // Whether a form's KeyDown and KeyPress see its controls' keys first.
    virtual bool KeyPreviewing() const { return false; }

    // The Qt event reaches the control first, then the widget class unless the control
    // handled it whole; errors stop at the guard.
    bool GuardedEvent(QEvent *event);
    // True when the control handled the event whole.
    bool ControlEvent(QEvent *event);
    // The widget class's own handling of an event.
    virtual bool BaseEvent(QEvent *event) = 0;
    // Frees the owned components; the control's own steps see no more events.
    void DestroyOwned();
    // The link a control of this class makes for its action.
    virtual std::unique_ptr<TActionLink> CreateActionLink();
    // Puts the font the control follows on its widget.
    void ApplyFont();
    // The frame properties changed: a control that draws a frame shows them.
    virtual void FrameChanged() {}
    // Align took a new value, before the parent places its children again.
    virtual void AlignChanged() {}
    // Buttons click through Qt's own signal; other controls on a mouse release inside.
    void SetClickOnMouse(bool value) { m_clickOnMouse = value; }

private:
    friend class TAlignRun;

    bool KeyEvent(QKeyEvent *event);
    bool IsKeyTarget() const;
    void MouseEvent(QEvent *event);
    void ParentChanged();
    void RequestParentAlign();
    void CaptureAnchors();
    void ApplyAnchors(const QSize &clientSize);
    void ApplyPalette();
    void FontChanged();
    QSize Constrained(int width, int height) const;
    void NotifyHiddenMove(const QRect &old);
    template <typename T>
    void SetFrameValue(T &field, T value)
    {
        field = value;
        FrameChanged();
    }

    QWidget *m_widget = nullptr;
    TAlign m_align = alNone;
    TAnchors m_anchors = akLeft | akTop;
    bool m_alignWithMargins = false;
    TMargins m_margins{3, 3, 3, 3};
    TMargins m_padding;
    TSizeConstraints m_constraints;
    // The bounds the anchors keep and the parent's client size they were set in.
    QRect m_anchorBounds;
    QSize m_anchorParentSize;
    QSize m_alignedSize{-1, -1};
    int m_alignDisabled = 0;
    bool m_aligning = false;
    bool m_visible = true;
    bool m_clickOnMouse = true;
    bool m_mousePressed = false;
    bool m_parentColor = true;
    bool m_parentFont = true;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    TColor m_color = clBtnFace;
    TFont m_font;
    QString m_caption;
    QString m_hint;
    int m_helpContext = 0;
    std::unique_ptr<TActionLink> m_actionLink;
    bool m_doubleBuffered = false;
    TBevelCut m_bevelOuter = bvRaised;
    TBevelCut m_bevelInner = bvNone;
    TBevelKind m_bevelKind = bkNone;
    int m_borderStyle = 1;
    bool m_ctl3D = true;
};

// The controls inside the parent, nested ones too, in the window's tab order (Qt's focus
// chain).
std::vector<TControl *> GetTabOrderList(const QWidget *parent);

// Joins a Qt widget class to TControl: every event passes the control first.
template <typename QtWidget>
class TControlOf : public QtWidget, public TControl
{
public:
    explicit TControlOf(TComponentCore *owner) : QtWidget(nullptr), TControl(this, owner) {}
    // The owned components go while the widget still takes its events.
    ~TControlOf() override { DestroyOwned(); }

protected:
    bool event(QEvent *event) override { return GuardedEvent(event); }
    bool BaseEvent(QEvent *event) override { return QtWidget::event(event); }
};

// A bare control on a plain widget: a container, or a base for a control drawn by itself.
class TWinControl : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TWinControl(TComponentCore *owner = nullptr);
};
