#pragma once

// The library's data-aware edits, labels, check boxes, combo boxes, radio groups, images
// and look-up combo boxes: the platform's data-aware controls with the bound label and the
// library's style where the family carries them, stored values behind a combo box's items,
// and immediate updates for the check box and the radio group.

#include "ZBXCtrls.h"
#include "ZBXTypes.h"

#include "DBCtrls.h"
#include "DBLookup.h"

// The field's text is empty, or there is no field.
bool FieldTextIsEmpty(const TField *field);

class TZBXDBEdit : public TZBXBoundControl<TDBEdit, false, false>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE SetCharCase)

public:
    Q_INVOKABLE explicit TZBXDBEdit(TComponentCore *owner = nullptr) : TZBXBoundControl(owner) {}

    bool IsEmpty() const override { return FieldTextIsEmpty(Field()); }
    // The case of typed letters.
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase value) { m_charCase = value; }

protected:
    // Delete changes nothing while the data source browses without AutoEdit.
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;

private:
    TEditCharCase m_charCase = ecNormal;
};

class TZBXDBText : public TDBText
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXDBText(TComponentCore *owner = nullptr) : TDBText(owner) {}
};

// A check box that writes each toggle at once and takes the width of its caption.
class TZBXDBCheckBox : public TDBCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool ImmediateUpdate READ ImmediateUpdate WRITE SetImmediateUpdate)

public:
    Q_INVOKABLE explicit TZBXDBCheckBox(TComponentCore *owner = nullptr);

    // The width of "W" and the caption in the control's font plus 16 pixels; with the
    // caption left of the box the right edge stays. Applied with a parent, once loaded.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    // A transparent box lets its parent's background show.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool ImmediateUpdate() const { return m_immediateUpdate; }
    void SetImmediateUpdate(bool value) { m_immediateUpdate = value; }

    void SetAlignment(TAlignment alignment) override;
    void Loaded() override;

protected:
    // With ImmediateUpdate the toggle is written at once; a write the dataset rejects
    // shows the field's value again and the error goes on.
    void Toggle() override;
    void SetCaptionText(const QString &caption) override;
    bool BaseEvent(QEvent *event) override;

private:
    void AdjustSize();

    bool m_autoSize = true;
    bool m_transparent = true;
    bool m_immediateUpdate = true;
};

// A combo box whose Items show the field's values listed in Values: Items[i] stands for
// Values[i]. A value missing from Values shows as it is, and a text missing from Items is
// written as it is.
class TZBXDBComboBox : public TZBXBoundControl<TDBComboBox, false, false>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXDBComboBox(TComponentCore *owner = nullptr) : TZBXBoundControl(owner) {}

    bool IsEmpty() const override { return FieldTextIsEmpty(Field()); }
    TStrings &Values() { return m_values; }
    const TStrings &Values() const { return m_values; }

protected:
    void DataChange() override;
    void UpdateData() override;
    // Left while the dataset cannot be edited, a shown text other than the field's gives
    // way to the field's own text, and nothing is written.
    void DoExit() override;

private:
    // Whether the link is editing or would start to on a change, asked without starting.
    bool CanEnterEdit() const;

    TStringList m_values;
};

// A radio group that writes each click at once.
class TZBXDBRadioGroup : public TDBRadioGroup
{
    Q_OBJECT
    Q_PROPERTY(bool ImmediateUpdate READ ImmediateUpdate WRITE SetImmediateUpdate)

public:
    Q_INVOKABLE explicit TZBXDBRadioGroup(TComponentCore *owner = nullptr) : TDBRadioGroup(owner) {}

    bool ImmediateUpdate() const { return m_immediateUpdate; }
    void SetImmediateUpdate(bool value) { m_immediateUpdate = value; }

    // With ImmediateUpdate the click is written at once; a write the dataset rejects puts
    // the field's former value back, the group takes the focus and the error goes on.
    void Click() override;

private:
    bool m_immediateUpdate = true;
};

// An image with its bound label, stretched to the control's size.
class TZBXDBImage : public TDBImage, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXDBImage(TComponentCore *owner = nullptr);

    bool IsEmpty() const override { return Picture().isNull(); }
    // A client-aligned image leaves room for its bound label.
    void SetBounds(int left, int top, int width, int height) override;
};

class TZBXDBLookupComboBox : public TZBXBoundControl<TDBLookupComboBox, false, false>
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXDBLookupComboBox(TComponentCore *owner = nullptr);

    bool IsEmpty() const override { return !Field() || Text().isEmpty(); }
};
