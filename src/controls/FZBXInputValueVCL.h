#pragma once

// The small modal window that asks for one value to add to a list: a text, a whole number,
// a decimal number or a date. Each Input... function creates the window, shows it with the
// one editor its kind needs and frees it; the value is given back only on OK.

#include "Forms.h"

#include "DateUtils.h"

class TZBXButton;
class TZBXButtonEdit;
class TZBXCurrencyEdit;
class TZBXMaskEdit;
class TZBXPanel;

class TfmInputValue : public TForm
{
    Q_OBJECT

public:
    explicit TfmInputValue(TComponentCore *owner);

    TZBXPanel *paBottom = nullptr;
    TZBXPanel *paButtons = nullptr;
    TZBXButton *bbOK = nullptr;
    TZBXButton *bbCancel = nullptr;
    TZBXPanel *paClient = nullptr;
    TZBXMaskEdit *MaskEdit = nullptr;
    TZBXCurrencyEdit *MoneyEdit = nullptr;
    TZBXButtonEdit *EditSearch = nullptr;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);

private:
    void BuildButtonBar();
    void BuildEditors();
};

bool InputTextValue(const QString &Caption, const QString &Prompt, QString &Value, const QString &EditMask,
                    bool UpperCase);
// The number is shown without decimals and with the locale's thousands separator; OK gives
// back its whole part.
bool InputIntegerValue(const QString &Caption, const QString &Prompt, int &Value);
bool InputFloatValue(const QString &Caption, const QString &Prompt, double &Value, int Decimals);
// The date is read back with the locale's settings after OK: a text that is no date raises
// the conversion error and leaves Value as it was.
bool InputDateValue(const QString &Caption, const QString &Prompt, TDateTime &Value);
