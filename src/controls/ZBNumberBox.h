#pragma once

// The data-aware number box: a number box showing and writing one field of a data
// source. While it has the focus it edits the field's value; otherwise it shows the field's
// display text, in the mode and decimals the field's type and display format ask for.

#include "NumberBox.h"

#include <memory>

class TDataSource;
class TField;
class TFieldDataLink;

class TCustomDbNumberBox : public TNumberBox
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)

public:
    Q_INVOKABLE explicit TCustomDbNumberBox(TComponentCore *owner = nullptr);
    ~TCustomDbNumberBox() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QString DataField() const;
    void SetDataField(const QString &name);
    TField *Field() const;
    // The data link's read-only switch; the edit is read-only too while it is set.
    bool ReadOnly() const;
    void SetReadOnly(bool value) override;
    // Whether the bound field is null; EDatabaseError without a bound field.
    bool isEmpty() const;
    // Between entering and leaving the control.
    bool IsFocusedState() const { return m_focused; }

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponentCore *component, TOperation operation) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Without a field the box stays empty.
    void FormatChanged() override;

private:
    void DataChange();
    void EditingChange();
    void UpdateData();
    // The typed text (or a step) is to be written on the next update.
    void MarkModified();
    bool CanEdit();

    std::unique_ptr<TFieldDataLink> m_dataLink;
    bool m_focused = false;
};
