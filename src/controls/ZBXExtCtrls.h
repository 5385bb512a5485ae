#pragma once

// The library's panels, title bar, sub-panel, splitter, radio group, check box and group
// box: the platform's controls with the program's defaults. Panels and sub-panels drop
// their bevels and borders while the process-wide suppress switches are on.

#include "ZBXTypes.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"

// A panel without caption (its name never becomes one) and with its own background; the
// outer bevel is raised unless bevels are suppressed.
class TZBXPanel : public TZBXSuppressibleFrame<TPanel>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXPanel(TComponentCore *owner = nullptr);
};

// A title bar in the style's highlight colours with a bold caption font. It takes its
// parent's font again whenever that changes, keeping its colour and boldness.
class TZBXTitle : public TZBXPanel
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXTitle(TComponentCore *owner = nullptr);

    void Loaded() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyTitleFont();
    void ParentFontChanged();
    void WatchParent();

    QPointer<QWidget> m_watchedParent;
};

// A panel living inside its owner as a part of it, named "SubPanel". UpdatingControls
// holds its painting while the owner rebuilds the controls inside it.
class TZBXSubPanel : public TZBXSuppressibleFrame<TPanel>
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left)
    Q_PROPERTY(int Top READ Top)
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)

public:
    Q_INVOKABLE explicit TZBXSubPanel(TComponentCore *owner = nullptr);

    bool UpdatingControls = false;
    TNotifyEvent OnFontChange;
    TNotifyEvent OnCtl3DChange;

protected:
    void changeEvent(QEvent *event) override;
    void FrameChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_lastCtl3D = true;
};

// A splitter that refuses sizes up to and including MinSize and does not snap.
class TZBXSplitter : public TSplitter
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXSplitter(TComponentCore *owner = nullptr);

    bool CanResize(int &newSize) override;
};

// A radio group with a caption label beside it; it is a tab stop with its own colour. The
// label follows the focus by itself (see TZBXBoundLabel).
class TZBXRadioGroup : public TRadioGroup, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXRadioGroup(TComponentCore *owner = nullptr);

    // No item chosen.
    bool IsEmpty() const override { return ItemIndex() < 0; }
    void SetBounds(int left, int top, int width, int height) override;

protected:
    // The label is placed again after a font change, the bounds kept.
    void changeEvent(QEvent *event) override;
};

// A check box that sizes itself to its caption and lets its parent's background show.
class TZBXCheckBox : public TCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    Q_INVOKABLE explicit TZBXCheckBox(TComponentCore *owner = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    // The width of "W" and the caption plus room for the box (twice the character height);
    // a caption left of the box keeps the right edge where it was.
    void AdjustSize();

    void Loaded() override;

protected:
    void SetCaptionText(const QString &caption) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_autoSize = true;
    bool m_transparent = true;
};

// A group box that fills with its own colour.
class TZBXGroupBox : public TGroupBox
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXGroupBox(TComponentCore *owner = nullptr);
};
