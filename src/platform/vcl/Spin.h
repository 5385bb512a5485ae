/*
 * Wraps a QSpinBox so that value, step and read-only state live in Qt, while the limits are stored
 * here and turned into Qt's range whenever either is set.
 */
#pragma once

// A whole-number edit with up and down buttons, kept between MinValue and MaxValue
// (both 0: no limits).

#include "StdCtrls.h"

#include <QSpinBox>

class TSpinEdit : public TControlOf<QSpinBox>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    Q_INVOKABLE explicit TSpinEdit(TComponentCore *owner = nullptr);

    int Value() const { return value(); }
    void SetValue(int value) { setValue(value); }
    int MinValue() const { return m_minValue; }
    // Takes effect at once, even before the maximum is given: with MaxValue still 0, a minimum of
    // 1 makes the range 1 to 1 and pulls the value to 1.
    void SetMinValue(int value);
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value);
    int Increment() const { return singleStep(); }
    void SetIncrement(int value) { setSingleStep(value); }
    // The text in the edit, as typed.
    QString Text() const;
    void SetText(const QString &text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }

    TNotifyEvent OnChange;

private:
    void ApplyRange();

    // Kept apart from Qt's range, because two zeros open that range to all of int while the
    // getters must still return 0.
    int m_minValue = 0;
    int m_maxValue = 0;
};
