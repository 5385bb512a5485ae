#pragma once

// The data-aware controls: each shows one field of a data source's current record and
// writes the user's change back through its field data link. They share the link's editing
// protocol: a key or click that would change the content first asks the link to edit (the
// data source's AutoEdit decides whether a browsing dataset enters edit state), the change
// is marked Modified, and leaving the control (or an immediate update) writes it into the
// field; Esc shows the field's value again. A read-only control never edits.

#include "DataSet.h"
#include "DataSource.h"
#include "ExtCtrls.h"
#include "Mask.h"
#include "Memo.h"
#include "StdLists.h"

#include <memory>

class TField;

// What every data-aware control carries beside its widget class: the field data link,
// with the data source and the field's name, and the source's removal heard by the control.
class TFieldLinkOwner
{
public:
    TFieldLinkOwner(const TFieldLinkOwner &) = delete;
    TFieldLinkOwner &operator=(const TFieldLinkOwner &) = delete;

    TDataSource *DataSource() const { return m_dataLink->DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return m_dataLink->FieldName(); }
    void SetDataField(const QString &name) { m_dataLink->SetFieldName(name); }
    TField *Field() const { return m_dataLink->Field(); }
    TFieldDataLink &DataLink() const { return *m_dataLink; }

protected:
    explicit TFieldLinkOwner(TComponentCore *control);
    virtual ~TFieldLinkOwner();

    // The link's notifications, each run by the control.
    virtual void DataChange() = 0;
    virtual void EditingChange() {}
    virtual void UpdateData() = 0;
    virtual void ActiveChange() {}

    // For the control's Notification: a data source that goes is dropped.
    void SourceNotification(TComponentCore *component, TOperation operation);
    // Writes the pending change as the control is left; on failure the control keeps the
    // focus and the error goes on.
    void UpdateRecordOnExit(TControl *control);

private:
    TComponentCore *m_control;
    std::unique_ptr<TFieldDataLink> m_dataLink;
};

// The published link properties of a data-aware control (moc reads them from here).
#define HV_DATA_FIELD_PROPERTIES                                                        \
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)             \
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)

// A mask edit on the field's edit text; the mask is the field's EditMask. While it has
// the focus and the field may change, it shows the edit text, otherwise the display text.
class TDBEdit : public TMaskEdit, public TFieldLinkOwner
{
    Q_OBJECT
    HV_DATA_FIELD_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    Q_INVOKABLE explicit TDBEdit(TComponentCore *owner = nullptr);

    bool ReadOnly() const { return DataLink().ReadOnly(); }
    void SetReadOnly(bool value);

protected:
    void DataChange() override;
    void EditingChange() override;
    void UpdateData() override;
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    void TextEdited();

    bool m_focused = false;
};

// A label showing the field's display text.
class TDBText : public TLabel, public TFieldLinkOwner
{
    Q_OBJECT
    HV_DATA_FIELD_PROPERTIES

public:
    Q_INVOKABLE explicit TDBText(TComponentCore *owner = nullptr);

protected:
    void DataChange() override;
    void UpdateData() override {}
    void Notification(TComponentCore *component, TOperation operation) override;
};

// A check box on a Boolean field, or on a text field holding ValueChecked or
// ValueUnchecked (each a list separated by ";", the first written, any one read, case
// ignored). A null value, or a text that is neither, shows greyed.
class TDBCheckBox : public TCheckBox, public TFieldLinkOwner
{
    Q_OBJECT
    HV_DATA_FIELD_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)

public:
    Q_INVOKABLE explicit TDBCheckBox(TComponentCore *owner = nullptr);

    // Whether the user's clicks pass through the grey state; a null field shows grey
    // either way.
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value) { m_allowGrayed = value; }

    bool ReadOnly() const { return DataLink().ReadOnly(); }
    void SetReadOnly(bool value) { DataLink().SetReadOnly(value); }
    QString ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString &value);
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString &value);

protected:
    // The user's toggle: it happens only when the link edits, and marks the change.
    virtual void Toggle();
    void nextCheckState() override;
    void DataChange() override;
    void UpdateData() override;
    void KeyPress(QChar &key) override;
    void DoExit() override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    TCheckBoxState FieldState() const;
    void ShowState(TCheckBoxState state);

    QString m_valueChecked;
    QString m_valueUnchecked;
    bool m_allowGrayed = false;
};

// A combo box on the field's text. Its text is read and shown through ComboText and
// SetComboText, which a descendant may map.
class TDBComboBox : public TComboBox, public TFieldLinkOwner
{
    Q_OBJECT
    HV_DATA_FIELD_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    Q_INVOKABLE explicit TDBComboBox(TComponentCore *owner = nullptr);

    bool ReadOnly() const { return DataLink().ReadOnly(); }
    void SetReadOnly(bool value);
    // The text the control shows: the edit text for csDropDown and csSimple, otherwise the
    // selected item or empty.
    virtual QString ComboText() const;
    // Shows a text that differs from the shown one: the list styles select its item (none
    // for an empty text or no match); the edit styles select a matching item or show the
    // text itself.
    virtual void SetComboText(const QString &text);

protected:
    // The position of a text among the items: the first equal one, else a search without
    // case; -1 when none.
    int IndexOfText(const QString &text) const;
    void DataChange() override;
    void EditingChange() override;
    void UpdateData() override;
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DoExit() override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    // The user picked an item or typed: kept when the link edits, undone when not.
    void UserChange();
};

// A radio group whose items stand for the field's values: Values[i] for item i, or the
// item's caption where Values has no entry.
class TDBRadioGroup : public TRadioGroup, public TFieldLinkOwner
{
    Q_OBJECT
    HV_DATA_FIELD_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    Q_INVOKABLE explicit TDBRadioGroup(TComponentCore *owner = nullptr);

    bool ReadOnly() const { return DataLink().ReadOnly(); }
    void SetReadOnly(bool value) { DataLink().SetReadOnly(value); }
    TStrings &Values() { return m_values; }
    // The value of the checked item, empty when none.
    QString Value() const { return m_value; }
    // Checks the item of the value (none when no item stands for it).
    void SetValue(const QString &value);
    // A click: taken when the link edits, undone when not.
    void Click() override;

protected:
    // While the field's value is being shown, which is no click of the user's.
    bool SettingValue() const { return m_settingValue; }
    void DataChange() override;
    void UpdateData() override;
    void DoExit() override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    QString ButtonValue(int index) const;

    TStringList m_values;
    QString m_value;
    bool m_settingValue = false;
};

// A memo on the field's text (a memo field's whole content).
class TDBMemo : public TMemo, public TFieldLinkOwner
{
    Q_OBJECT
    HV_DATA_FIELD_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    Q_INVOKABLE explicit TDBMemo(TComponentCore *owner = nullptr);

    bool ReadOnly() const { return DataLink().ReadOnly(); }
    void SetReadOnly(bool value);

protected:
    void DataChange() override;
    void EditingChange() override;
    void UpdateData() override;
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DoExit() override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    bool m_showing = false;
};

// The text a text-like control shows of a field: a blob's whole content, else its edit
// or display text.
QString FieldControlText(const TField *field, bool editing);
// Writes a control's text into a field: a blob's whole content, else its edit text.
void SetFieldControlText(TField *field, const QString &text);
