#pragma once

// The standard controls: the label, the one-line edit and the push button.

#include "DataTypes.h"
#include "Forms.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// TAlignment is the one the fields use (DataTypes.h), so that labels, columns and fields
// share it.

// A caption; with AutoSize it takes the size of its text. Its FocusControl takes the focus
// for the label's accelerator.
class TLabel : public TControlOf<QLabel>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    Q_INVOKABLE explicit TLabel(TComponentCore *owner = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    // A transparent label shows what lies behind it; otherwise it fills with its colour.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool value);
    TControl *FocusControl() const { return ControlOf(buddy()); }
    void SetFocusControl(TControl *control) { setBuddy(control ? control->Widget() : nullptr); }

protected:
    QString GetCaptionText() const override { return text(); }
    void SetCaptionText(const QString &caption) override;
    // A new font, its own or the one it takes from its parent, sizes the label again.
    void changeEvent(QEvent *event) override;

private:
    void AdjustSize();

    bool m_autoSize = true;
    bool m_transparent = false;
    TAlignment m_alignment = taLeftJustify;
};

// A one-line edit: its Text, read-only switch and length limit; OnChange after every
// change of the text.
class TCustomEdit : public TControlOf<QLineEdit>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)

public:
    Q_INVOKABLE explicit TCustomEdit(TComponentCore *owner = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString &value) { setText(value); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value);

    TNotifyEvent OnChange;

protected:
    void FrameChanged() override;

private:
    int m_maxLength = 0;
};

class TEdit : public TCustomEdit
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TEdit(TComponentCore *owner = nullptr) : TCustomEdit(owner) {}
};

// A push button. Clicked, it runs OnClick and then gives its ModalResult to its form;
// Default takes Enter on the form, Cancel Esc.
class TButton : public TControlOf<QPushButton>, public TDialogKeyTarget
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)

public:
    Q_INVOKABLE explicit TButton(TComponentCore *owner = nullptr);

    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }
    bool Default() const { return m_default; }
    void SetDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }

    void Click() override;

    bool WantsDialogKey(quint16 key) const override;
    void TakeDialogKey(quint16 key) override;

protected:
    QString GetCaptionText() const override { return text(); }
    void SetCaptionText(const QString &caption) override { setText(caption); }

private:
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
    bool m_cancel = false;
};

// ---------------------------------------------------------------------------------------
// Check box and group box

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box. A click toggles it (through the grey state when AllowGrayed) and runs
// Click; setting Checked from code runs Click too when it changes, as the original does.
// Alignment taRightJustify puts the caption right of the box, taLeftJustify left of it.
class TCheckBox : public TControlOf<QCheckBox>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)

public:
    Q_INVOKABLE explicit TCheckBox(TComponentCore *owner = nullptr);

    bool Checked() const { return checkState() == Qt::Checked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool value) { setTristate(value); }
    TAlignment Alignment() const { return m_alignment; }
    virtual void SetAlignment(TAlignment alignment);

protected:
    QString GetCaptionText() const override { return text(); }
    void SetCaptionText(const QString &caption) override { setText(caption); }

private:
    TAlignment m_alignment = taRightJustify;
};

// A framed box with its caption in the top edge; its children sit inside the frame.
class TGroupBox : public TControlOf<QGroupBox>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)

public:
    Q_INVOKABLE explicit TGroupBox(TComponentCore *owner = nullptr);

    // Whether the box lets its parent's background show instead of filling with its colour.
    bool ParentBackground() const { return m_parentBackground; }
    void SetParentBackground(bool value);

protected:
    QString GetCaptionText() const override { return title(); }
    void SetCaptionText(const QString &caption) override { setTitle(caption); }
    void changeEvent(QEvent *event) override;

private:
    void UpdateFrameMargins();

    bool m_parentBackground = true;
};
