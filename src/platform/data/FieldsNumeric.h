#pragma once

// Numeric and Boolean fields. Integer kinds store int (qint64 for the 64-bit and unsigned
// 32-bit kinds) and check their range; floats store double; BCD stores Currency; FMT BCD
// stores its decimal text exactly; Boolean stores bool.

#include "Fields.h"

// Base of the numeric fields: display and edit formats, right alignment, numeric keys.
class TNumericField : public TField
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(QString EditFormat READ EditFormat WRITE SetEditFormat)

public:
    Q_INVOKABLE explicit TNumericField(TComponent *owner = nullptr);
    QString DisplayFormat() const { return m_displayFormat; }
    virtual void SetDisplayFormat(const QString &format);
    QString EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString &format);

protected:
    // The format for the display or the edit text; empty for the type's default text.
    QString TextFormat(bool displayText) const;

private:
    QString m_displayFormat;
    QString m_editFormat;
};

// The integer kinds' shared conversions: a whole number within the kind's range, kept as
// int (qint64 for kinds beyond 32 bits).
class TWholeNumberField : public TNumericField
{
    Q_OBJECT

public:
    void SetAsInteger(int value) override { SetAsLargeInt(value); }
    void SetAsLargeInt(qint64 value) override;
    void SetAsFloat(double value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    TWholeNumberField(TComponent *owner, TFieldType type, qint64 typeMin, qint64 typeMax);
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    int GetAsInteger() const override;
    qint64 GetAsLargeInt() const override;
    double GetAsFloat() const override;
    void GetText(QString &text, bool displayText) const override;
    // Raises the range error for a value outside the kind's (or the field's own) range.
    virtual void CheckRange(qint64 value) const;
    qint64 TypeMin() const { return m_typeMin; }
    qint64 TypeMax() const { return m_typeMax; }

private:
    QVariant Stored(qint64 value) const;
    qint64 m_typeMin;
    qint64 m_typeMax;
};

// 32-bit integers and the narrower kinds, which differ in type and range.
class TIntegerField : public TWholeNumberField
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)

public:
    Q_INVOKABLE explicit TIntegerField(TComponent *owner = nullptr);
    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { m_minValue = value; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { m_maxValue = value; }
    int DataSize() const override { return 4; }

protected:
    TIntegerField(TComponent *owner, TFieldType type, qint64 typeMin, qint64 typeMax);
    void CheckRange(qint64 value) const override;
    int GetDefaultWidth() const override { return 11; }

private:
    int m_minValue = 0;
    int m_maxValue = 0;
};

class TSmallintField : public TIntegerField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSmallintField(TComponent *owner = nullptr);
    int DataSize() const override { return 2; }
protected:
    int GetDefaultWidth() const override { return 6; }
};

class TShortintField : public TIntegerField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TShortintField(TComponent *owner = nullptr);
    int DataSize() const override { return 1; }
protected:
    int GetDefaultWidth() const override { return 4; }
};

class TByteField : public TIntegerField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TByteField(TComponent *owner = nullptr);
    int DataSize() const override { return 1; }
protected:
    int GetDefaultWidth() const override { return 3; }
};

class TWordField : public TIntegerField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWordField(TComponent *owner = nullptr);
    int DataSize() const override { return 2; }
protected:
    int GetDefaultWidth() const override { return 5; }
};

class TAutoIncField : public TIntegerField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAutoIncField(TComponent *owner = nullptr);
};

// 64-bit integers; the unsigned 32-bit kind narrows the range.
class TLargeintField : public TWholeNumberField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TLargeintField(TComponent *owner = nullptr);
    int DataSize() const override { return 8; }

protected:
    TLargeintField(TComponent *owner, TFieldType type, qint64 typeMin, qint64 typeMax);
    int GetDefaultWidth() const override { return 15; }
};

class TLongWordField : public TLargeintField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TLongWordField(TComponent *owner = nullptr);
    int DataSize() const override { return 4; }
protected:
    int GetDefaultWidth() const override { return 10; }
};

// The shared conversions of the fields that keep a double.
class TDoubleValueField : public TNumericField
{
    Q_OBJECT
    Q_PROPERTY(bool Currency READ IsCurrency WRITE SetCurrency)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)

public:
    bool IsCurrency() const { return m_currency; }
    void SetCurrency(bool value);
    int Precision() const { return m_precision; }
    void SetPrecision(int value);
    int DataSize() const override { return 8; }

    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override { SetAsFloat(value); }
    void SetAsLargeInt(qint64 value) override { SetAsFloat(double(value)); }
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    TDoubleValueField(TComponent *owner, TFieldType type, int precision);
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    int GetAsInteger() const override;
    qint64 GetAsLargeInt() const override;
    double GetAsFloat() const override;
    void GetText(QString &text, bool displayText) const override;
    int GetDefaultWidth() const override { return m_precision + 1; }
    // Raises for a finite value the field does not take.
    virtual void CheckValue(double value) const { Q_UNUSED(value); }

private:
    bool m_currency = false;
    int m_precision;
};

class TFloatField : public TDoubleValueField
{
    Q_OBJECT
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)

public:
    Q_INVOKABLE explicit TFloatField(TComponent *owner = nullptr);
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }

protected:
    TFloatField(TComponent *owner, TFieldType type, int precision);
    void CheckValue(double value) const override;

private:
    double m_minValue = 0;
    double m_maxValue = 0;
};

class TSingleField : public TFloatField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSingleField(TComponent *owner = nullptr);
    int DataSize() const override { return 4; }
};

class TExtendedField : public TFloatField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TExtendedField(TComponent *owner = nullptr);
};

class TCurrencyField : public TFloatField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCurrencyField(TComponent *owner = nullptr);
};

// Fixed-point values with up to four decimals (Size), kept as Currency.
class TBCDField : public TNumericField
{
    Q_OBJECT
    Q_PROPERTY(bool Currency READ IsCurrency WRITE SetCurrency)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)

public:
    Q_INVOKABLE explicit TBCDField(TComponent *owner = nullptr);
    bool IsCurrency() const { return m_currency; }
    void SetCurrency(bool value);
    int Precision() const { return m_precision; }
    void SetPrecision(int value) { m_precision = value; }
    int DataSize() const override { return 34; }

    void SetAsCurrency(Currency value) override;
    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override { SetAsCurrency(Currency(value)); }
    void SetAsLargeInt(qint64 value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    int GetAsInteger() const override;
    qint64 GetAsLargeInt() const override;
    double GetAsFloat() const override;
    Currency GetAsCurrency() const override;
    void GetText(QString &text, bool displayText) const override;
    void CheckTypeSize(int size) const override;
    int GetDefaultWidth() const override { return m_precision > 0 ? m_precision + 2 : 10; }

private:
    bool m_currency = false;
    int m_precision = 0;
};

// Decimal values of any precision and scale (Size), kept exactly as decimal text (FmtBcd.h):
// AsString and AsVariant give the text, AsFloat its nearest double.
class TFMTBCDField : public TNumericField
{
    Q_OBJECT
    Q_PROPERTY(bool Currency READ IsCurrency WRITE SetCurrency)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)

public:
    Q_INVOKABLE explicit TFMTBCDField(TComponent *owner = nullptr);
    bool IsCurrency() const { return m_currency; }
    void SetCurrency(bool value);
    int Precision() const { return m_precision; }
    void SetPrecision(int value) { m_precision = value; }
    int DataSize() const override { return 34; }

    void SetAsCurrency(Currency value) override;
    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override { SetAsLargeInt(value); }
    void SetAsLargeInt(qint64 value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    int GetAsInteger() const override;
    qint64 GetAsLargeInt() const override;
    double GetAsFloat() const override;
    Currency GetAsCurrency() const override;
    void GetText(QString &text, bool displayText) const override;
    void CheckTypeSize(int size) const override;
    int GetDefaultWidth() const override { return m_precision > 0 ? m_precision + 2 : 20; }

private:
    // Stores a normal decimal text, rounded to the field's decimals.
    void SetDecimalText(const QString &normalized);
    // The stored text with the decimal separator of the format settings.
    QString LocalText() const;
    bool m_currency = false;
    int m_precision = 15;
};

class TBooleanField : public TField
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayValues READ DisplayValues WRITE SetDisplayValues)

public:
    Q_INVOKABLE explicit TBooleanField(TComponent *owner = nullptr);
    // "true text;false text"; either part may be empty.
    QString DisplayValues() const { return m_displayValues; }
    void SetDisplayValues(const QString &values);
    int DataSize() const override { return 2; }

    void SetAsBoolean(bool value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    bool GetAsBoolean() const override;
    int GetDefaultWidth() const override;

private:
    QString m_displayValues;
    QString m_trueText;
    QString m_falseText;
};
