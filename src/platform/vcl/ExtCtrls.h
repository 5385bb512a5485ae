#pragma once

// The timer, panels, bevels, radio groups, splitters and images.

#include "Controls.h"
#include "StdCtrls.h"
#include "StringList.h"

#include <QImage>

class QButtonGroup;
class QTimer;
class QPainter;
class QRadioButton;

// Runs OnTimer every Interval ms while Enabled; an error of OnTimer stops at the guard and
// the timer runs on.
class TTimer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)

public:
    Q_INVOKABLE explicit TTimer(TComponentCore *owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);
    // Setting it starts the timer when enabled.
    void SetOnTimer(TNotifyEvent handler);

private:
    void UpdateTimer();

    bool m_enabled = true;
    int m_interval = 1000;
    TNotifyEvent m_onTimer;
    QTimer *m_timer = nullptr;
};

// ---------------------------------------------------------------------------------------
// Panels, bevels, radio groups, splitters and images


// Draws a frame of the given cut and width inside the rectangle in the original's colours
// (shadow above and left for a lowered cut, below and right for a raised one) and shrinks
// the rectangle by the room it takes. bvNone takes none; bvSpace takes room but draws none.
void DrawBevelFrame(QPainter &painter, QRect &rect, TBevelCut cut, int width);

// A container drawn as the original's panel: from outside in, the single border, the outer
// bevel, BorderWidth of its colour, the inner bevel; its aligned children sit inside all of
// them. The caption is drawn in what remains. A new panel named from code takes its name as
// caption while the caption still equals the old name, as the original's do.
class TPanel : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)

public:
    Q_INVOKABLE explicit TPanel(TComponentCore *owner = nullptr);

    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    bool ParentBackground() const { return m_parentBackground; }
    void SetParentBackground(bool value) { m_parentBackground = value; }
    // The room the frames take on each side.
    int FrameWidth() const;

    void SetName(const QString &name) override;

protected:
    // Whether a new name becomes the caption (the original's set-caption style).
    void SetCaptionFollowsName(bool value) { m_captionFollowsName = value; }
    QString GetCaptionText() const override { return m_caption; }
    void SetCaptionText(const QString &caption) override;
    void FrameChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    bool m_showCaption = true;
    bool m_parentBackground = true;
    bool m_captionFollowsName = true;
    TAlignment m_alignment = taCenter;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A drawn edge: a box, an etched frame or one line at a side; a spacer draws nothing.
class TBevel : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TBevel(TComponentCore *owner = nullptr);

    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
};

// A group box of radio buttons, one per line of Items, in Columns columns filled top to
// bottom. ItemIndex is the checked one (-1: none); a change from a click or from code runs
// Click. The arrow keys move the check while the group has the focus.
class TRadioGroup : public TGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

public:
    Q_INVOKABLE explicit TRadioGroup(TComponentCore *owner = nullptr);
    ~TRadioGroup() override;

    TStrings &Items() { return m_items; }
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    // At least 1.
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    // The button of an item, nullptr out of range.
    QRadioButton *Buttons(int index) const;
    int ButtonCount() const { return int(m_buttons.size()); }

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    void Resize() override;
    void changeEvent(QEvent *event) override;

private:
    void RebuildButtons();
    void ArrangeButtons();
    void CheckButton();

    TStringList m_items;
    std::vector<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    int m_itemIndex = -1;
    int m_columns = 1;
};

using TCanResizeEvent = std::function<void(QObject *Sender, int &NewSize, bool &Accept)>;

// A thin bar aligned beside another control: dragging it resizes the control aligned before
// it on the same side (left of a left-aligned splitter, above a top-aligned one). A size
// under MinSize snaps to 0 with AutoSnap, else stays at MinSize; CanResize and OnCanResize
// may refuse a size, and OnMoved follows a drag.
class TSplitter : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)
    Q_PROPERTY(bool AutoSnap READ AutoSnap WRITE SetAutoSnap)

public:
    Q_INVOKABLE explicit TSplitter(TComponentCore *owner = nullptr);

    int MinSize() const { return m_minSize; }
    void SetMinSize(int value) { m_minSize = std::max(1, value); }
    bool AutoSnap() const { return m_autoSnap; }
    void SetAutoSnap(bool value) { m_autoSnap = value; }
    // Whether the proposed size of the resized control is taken; it may change the size.
    virtual bool CanResize(int &newSize);
    // The control the splitter resizes, nullptr when none lies before it.
    TControl *ResizedControl() const;
    // Gives the resized control that size as a drag does; answers whether it was taken.
    bool MoveTo(int newSize);

    TCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void AlignChanged() override;

private:
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
    int ControlSize(const TControl *control) const;
    void UpdateCursor();

    int m_minSize = 30;
    bool m_autoSnap = true;
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_startSize = 0;
};

// A picture. Center puts it in the middle, Stretch fills the control, Proportional keeps the
// ratio while shrinking a picture too large (or, with Stretch, while filling). A transparent
// image lets the background show through the picture's clear parts; otherwise they show
// the control's colour.
class TImage : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    Q_INVOKABLE explicit TImage(TComponentCore *owner = nullptr);

    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);
    // Reads any picture format Qt reads; Exception naming the file and the reason when it
    // cannot, the old picture kept.
    void LoadFromFile(const QString &fileName);
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    // Where the picture is drawn in the control.
    QRect DestRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Changed();

    QImage m_picture;
    bool m_center = false;
    bool m_proportional = false;
    bool m_stretch = false;
    bool m_transparent = false;
};
