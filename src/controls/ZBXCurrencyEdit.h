#pragma once

// Numeric edits that keep their text formatted in the user's locale and take digits as a
// cash register does: digits fill the integer part in front of the decimal separator and
// overwrite the decimals, the first digit after entering replaces the value, Backspace and
// Delete step over thousands separators and zero the decimals, "+" and "-" set the sign.
// TZBXCurrencyEdit keeps its value in its text and may show a currency sign while it does
// not have the focus; TZBXDBCurrencyEdit edits a field, with the decimals of its format.

#include "ZBXCtrls.h"
#include "ZBXDBEdits.h"

namespace CurrencyEditTypes {
Q_NAMESPACE

enum TNumberValue : unsigned { nvNegative = 0x1, nvPositive = 0x2 };
Q_DECLARE_FLAGS(TNumberValues, TNumberValue)
Q_FLAG_NS(TNumberValues)

} // namespace CurrencyEditTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(CurrencyEditTypes::TNumberValues)

using CurrencyEditTypes::TNumberValue;
using CurrencyEditTypes::TNumberValues;
using enum CurrencyEditTypes::TNumberValue;

// The number layout the typing rules work on: how many decimals, the width of the decimal
// separator (1 with decimals, 0 without), the length up to which digits and "-" are taken,
// and the signs allowed.
struct TCurrencyLayout
{
    int Decimals = 2;
    int DecimalOffset = 1;
    int MaxLength = 15;
    TNumberValues NumberValues = nvPositive;

    // The caret place in front of the decimal separator in a text of that length.
    int DecimalPoint(int length) const { return length - Decimals - DecimalOffset; }
};

// The text and the caret's distance from its end, as the typing rules change them.
struct TCurrencyTyping
{
    QString Text;
    int Right = 0;
};

// The key-press table: applies one character (the decimal separator already made the
// locale's) to the text and the caret's distance from its end.
void TypeCurrencyChar(TCurrencyTyping &typing, QChar key, const TCurrencyLayout &layout);
// Delete without a selection: in the integer part the digit right of the caret goes (the
// one after a thousands separator), among the decimals the digit turns to "0".
void DeleteCurrencyChar(TCurrencyTyping &typing, const TCurrencyLayout &layout);
// The sign rule of reformatting: "-" anywhere, or a layout without the positive sign,
// makes the value negative; the text is given without any "-", "0" when empty.
QString StripCurrencySign(const QString &text, const TCurrencyLayout &layout, bool &negative);
// The FormatFloat mask of a layout's decimals: "#,##0" or "#,##0.00...".
QString CurrencyFormatString(int decimals);
// The value of a text without currency sign: separators dropped and the decimal separator
// put back before the last decimals digits; 0 for a text that is no number.
double CurrencyTextValue(const QString &text, int decimals);
bool IsCurrencyDigitKey(quint16 key);
// The layout's length; EComponentError for less than 1.
void SetCurrencyMaxLength(TCurrencyLayout &layout, int value);
// The layout's signs; EComponentError for none. An unchanged value does nothing.
void SetCurrencyNumberValues(TCurrencyLayout &layout, TNumberValues values);
// Where the selection starts (the caret without one), and how many characters lie right
// of the caret or the selection's end.
int CurrencySelStart(const QLineEdit &edit);
int CurrencyRightOfCaret(const QLineEdit &edit);
// Clears the selection and puts the caret there, within the text.
void SetCurrencyCaret(QLineEdit &edit, int position);
// Runs the widget's focus-in and keeps the caret placed on entering, which the widget would
// replace by a selection of the whole text when tabbed into.
template <typename BaseEvent>
bool FocusInKeepingCaret(QLineEdit &edit, BaseEvent baseEvent)
{
    const int caret = edit.cursorPosition();
    const bool handled = baseEvent();
    SetCurrencyCaret(edit, caret);
    return handled;
}

class TZBXCurrencyEdit : public TZBXEdit
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(TNumberValues NumberValues READ NumberValues WRITE SetNumberValues)
    Q_PROPERTY(double TextAsFloat READ TextAsFloat WRITE SetTextAsFloat)
    Q_PROPERTY(QString Sigla READ Sigla WRITE SetSigla)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)

public:
    Q_INVOKABLE explicit TZBXCurrencyEdit(TComponentCore *owner = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    // The edit's own limit for digits and "-"; the widget's length limit stays unset.
    int MaxLength() const { return m_layout.MaxLength; }
    void SetMaxLength(int value);
    TNumberValues NumberValues() const { return m_layout.NumberValues; }
    void SetNumberValues(TNumberValues values);
    double TextAsFloat() const;
    void SetTextAsFloat(double value);
    QString Sigla() const { return m_sigla; }
    void SetSigla(const QString &sigla);
    int Decimals() const { return m_layout.Decimals; }
    // 0 to MaxLength - 2; any other value is ignored.
    void SetDecimals(int decimals);
    QString FormatString() const { return m_formatString; }

    // Empty, or a value of 0.
    bool IsEmpty() const override;

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DoEnter() override;
    void DoExit() override;
    bool BaseEvent(QEvent *event) override;

private:
    void Reformat();
    // The text without the currency sign; removed tells whether the sign was there.
    QString WithoutSigla(const QString &text, bool *removed = nullptr) const;
    bool FirstDigit(quint16 key);
    bool TypeOverSelection(quint16 &key, TShiftState shift);

    bool m_deleteBuffer = false;
    TCurrencyLayout m_layout;
    QString m_formatString;
    QString m_sigla;
    TAlignment m_alignment = taRightJustify;
    bool m_autoSelect = false;
};

// The currency edit on a dataset field: the decimals and the mask come from the field's
// edit mask or format when its editing begins; the text is always right-aligned.
class TZBXDBCurrencyEdit : public TZBXDBEdit
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(TNumberValues NumberValues READ NumberValues WRITE SetNumberValues)
    Q_PROPERTY(double TextAsFloat READ TextAsFloat)

public:
    Q_INVOKABLE explicit TZBXDBCurrencyEdit(TComponentCore *owner = nullptr);

    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    int MaxLength() const { return m_layout.MaxLength; }
    void SetMaxLength(int value);
    TNumberValues NumberValues() const { return m_layout.NumberValues; }
    void SetNumberValues(TNumberValues values);
    double TextAsFloat() const { return CurrencyTextValue(text(), m_layout.Decimals); }
    int Decimals() const { return m_layout.Decimals; }
    // The FormatFloat mask taken from the field.
    QString FormatFloat() const { return m_formatFloat; }
    // Drops the thousands separators, so that the field reads the number.
    void ValidateEdit();

protected:
    void KeyDown(quint16 &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DoEnter() override;
    void EditingChange() override;
    void UpdateData() override;
    bool BaseEvent(QEvent *event) override;

private:
    bool CanModifyField() const;
    // Puts the dataset into edit state through the link; false when it cannot.
    bool BeginFieldEdit();
    // The field's format and the caret, without touching the record's state.
    void PrepareFieldEdit();
    void SetUpFormat();
    void Reformat();
    void ApplyTyping(const TCurrencyTyping &typing);

    bool m_deleteBuffer = false;
    TCurrencyLayout m_layout;
    QString m_formatFloat;
    bool m_autoSelect = false;
};
