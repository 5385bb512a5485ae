#pragma once

// A one-line edit of a number: whole numbers, floats with up to Decimal decimals, or
// currency amounts with exactly Decimal decimals and the currency string. Only characters
// that can make a number are typed in; the text becomes the Value when the edit is left
// (or Enter pressed) and is shown again in the mode's format. Up, Down, Page Up and Page
// Down and the optional spin buttons step the value.

#include "Controls.h"
#include "Currency.h"
#include "DataTypes.h"

#include <QLineEdit>

class QToolButton;

enum TNumberBoxMode { nbmInteger, nbmFloat, nbmCurrency };
enum TNumberBoxSpinButtonPlacement { nbspNone, nbspCompact, nbspInline };

class TNumberBox : public TControlOf<QLineEdit>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int Decimal READ Decimal WRITE SetDecimal)
    Q_PROPERTY(int CurrencyFormat READ CurrencyFormat WRITE SetCurrencyFormat)
    Q_PROPERTY(QString CurrencyString READ CurrencyString WRITE SetCurrencyString)
    Q_PROPERTY(bool UseUpDownKeys READ UseUpDownKeys WRITE SetUseUpDownKeys)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    Q_INVOKABLE explicit TNumberBox(TComponentCore *owner = nullptr);

    TNumberBoxMode Mode() const { return m_mode; }
    void SetMode(TNumberBoxMode mode);
    // The decimals a float shows at most and a currency amount always.
    int Decimal() const { return m_decimal; }
    void SetDecimal(int decimal);
    // Where the currency string goes: 0 before, 1 after, 2 before and a blank, 3 a blank
    // and after.
    int CurrencyFormat() const { return m_currencyFormat; }
    void SetCurrencyFormat(int format);
    QString CurrencyString() const { return m_currencyString; }
    void SetCurrencyString(const QString &text);
    // 0 for both leaves the value unbounded.
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double SmallStep() const { return m_smallStep; }
    void SetSmallStep(double step) { m_smallStep = step; }
    double LargeStep() const { return m_largeStep; }
    void SetLargeStep(double step) { m_largeStep = step; }
    bool UseUpDownKeys() const { return m_useUpDownKeys; }
    void SetUseUpDownKeys(bool value) { m_useUpDownKeys = value; }
    TNumberBoxSpinButtonPlacement SpinButtonPlacement() const { return m_placement; }
    void SetSpinButtonPlacement(TNumberBoxSpinButtonPlacement placement);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool ReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool value);
    bool Modified() const { return isModified(); }
    void SetModified(bool value) { setModified(value); }

    // The value, rounded to a whole number in integer mode, kept within the limits.
    double Value() const { return m_value; }
    void SetValue(double value);
    qint64 ValueInt() const { return qRound64(m_value); }
    void SetValueInt(qint64 value) { SetValue(double(value)); }
    double ValueFloat() const { return m_value; }
    void SetValueFloat(double value) { SetValue(value); }
    Currency ValueCurrency() const { return Currency::FromDouble(m_value); }
    void SetValueCurrency(Currency value) { SetValue(value.ToDouble()); }
    QString Text() const { return text(); }
    void SetText(const QString &text);
    // The value in the mode's format, as the edit shows it.
    QString FormattedValue() const;

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }
    // Takes the typed text as the value and shows it in the mode's format again.
    void ValidateText();
    // Steps the value by the amount, from the text typed so far.
    void Step(double amount);

    TNotifyEvent OnChange;
    TNotifyEvent OnChangeValue;

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DoExit() override;
    void Resize() override;
    // The mode, decimals or currency string changed: shows the value in the new format.
    virtual void FormatChanged();
    // Whether the character may go into the text at all.
    virtual bool IsNumberChar(QChar key) const;

private:
    double Limited(double value) const;
    // The number the text holds; false for none.
    bool ParseText(const QString &text, double &value) const;
    void PlaceButtons();

    TNumberBoxMode m_mode = nbmInteger;
    int m_decimal = 2;
    int m_currencyFormat = 0;
    QString m_currencyString;
    double m_value = 0;
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_smallStep = 1;
    double m_largeStep = 10;
    bool m_useUpDownKeys = true;
    TNumberBoxSpinButtonPlacement m_placement = nbspNone;
    TAlignment m_alignment = taLeftJustify;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
