#pragma once

// The simple attribute kinds: one scalar value of a persistent object (integer,
// enumeration, float, currency, boolean, string, date-time, date, time). Each kind takes
// its initial value from the metadata's DefaultValue, converts between its value and the
// other accessors, shows a display text, knows when it is at its default or null, and
// writes its value into the object stream.
//
// Texts of numbers and dates follow the process's format settings; the object stream
// holds binary values. Booleans read and write the texts "Vero" and "False" (ASCII case
// ignored). Writing Value stores a different value and marks the attribute changed; an
// equal value changes nothing (a string is validated all the same).

#include "VorantAttribute.h"
#include "VorantPackedText.h"

#include "Currency.h"
#include "DateUtils.h"

class TVorantNumeric : public TVorantSimple
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantSimple::TVorantSimple;
};

class TVorantInteger : public TVorantNumeric
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(int Value READ Value WRITE SetValue)

public:
    using TVorantNumeric::TVorantNumeric;

    TVorantAttributeType AttributeType() const override { return atInteger; }
    virtual int Value() const { return m_value; }
    virtual void SetValue(int value);

    bool AsBoolean() const override { return m_value != 0; }
    Currency AsCurrency() const override { return Currency(m_value); }
    TDateTime AsDateTime() const override { return TDateTime(m_value); }
    double AsFloat() const override { return m_value; }
    int AsInteger() const override { return m_value; }
    QString AsString() const override;
    QVariant AsVariant() const override { return m_value; }
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;
    // Rounded to the nearest integer, ties to even; outside 32 bits the conversion error.
    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    QString DisplayText() const override;
    bool IsDefault() const override;
    bool IsNull() const override;
    void Reset() override;
    void Assign(const TVorantAbstractAttribute *source) override;
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    void Initialize() override;

private:
    int m_value = 0;
};

// An integer with the metadata of an enumeration: made through that metadata it works
// as an integer, but it refuses enumeration metadata given later.
class TVorantEnum : public TVorantInteger
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantInteger::TVorantInteger;
};

class TVorantFloat : public TVorantNumeric
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    using TVorantNumeric::TVorantNumeric;

    TVorantAttributeType AttributeType() const override { return atFloat; }
    virtual double Value() const { return m_value; }
    virtual void SetValue(double value);

    bool AsBoolean() const override { return AsInteger() != 0; }
    TDateTime AsDateTime() const override { return TDateTime(m_value); }
    double AsFloat() const override { return m_value; }
    // Rounded, ties to even; outside 32 bits the conversion error.
    int AsInteger() const override;
    // 15 significant digits.
    QString AsString() const override;
    QVariant AsVariant() const override { return m_value; }
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;
    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    QString DisplayText() const override;
    bool IsDefault() const override;
    bool IsNull() const override;
    void Reset() override;
    void Assign(const TVorantAbstractAttribute *source) override;
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    // A DefaultValue reads with the locale's decimal separator or with ".".
    void Initialize() override;

private:
    double m_value = 0;
};

class TVorantCurrency : public TVorantNumeric
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(Currency Value READ Value WRITE SetValue)

public:
    using TVorantNumeric::TVorantNumeric;

    TVorantAttributeType AttributeType() const override { return atCurrency; }
    virtual Currency Value() const { return m_value; }
    virtual void SetValue(Currency value);

    bool AsBoolean() const override { return m_value.Raw() != 0; }
    Currency AsCurrency() const override { return m_value; }
    TDateTime AsDateTime() const override { return TDateTime(m_value.ToDouble()); }
    double AsFloat() const override { return m_value.ToDouble(); }
    int AsInteger() const override;
    QString AsString() const override;
    QVariant AsVariant() const override;
    void SetAsBoolean(bool value) override;
    void SetAsCurrency(Currency value) override;
    void SetAsDateTime(TDateTime value) override;
    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    QString DisplayText() const override;
    bool IsDefault() const override;
    bool IsNull() const override;
    void Reset() override;
    void Assign(const TVorantAbstractAttribute *source) override;
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    // A DefaultValue reads with the locale's decimal separator or with ".".
    void Initialize() override;

private:
    Currency m_value;
};

class TVorantBoolean : public TVorantSimple
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(bool Value READ Value WRITE SetValue)

public:
    using TVorantSimple::TVorantSimple;

    TVorantAttributeType AttributeType() const override { return atBoolean; }
    virtual bool Value() const { return m_value; }
    virtual void SetValue(bool value);

    bool AsBoolean() const override { return m_value; }
    Currency AsCurrency() const override { return Currency(m_value ? 1 : 0); }
    double AsFloat() const override { return m_value ? 1 : 0; }
    int AsInteger() const override { return m_value ? 1 : 0; }
    QString AsString() const override;
    QVariant AsVariant() const override { return m_value; }
    void SetAsBoolean(bool value) override;
    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    // Never without metadata, so that the object stream always carries it.
    bool IsDefault() const override;
    bool IsNull() const override;
    void Reset() override;
    void Assign(const TVorantAbstractAttribute *source) override;
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    void Initialize() override;

private:
    bool m_value = false;
};

class TVorantString : public TVorantSimple
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    using TVorantSimple::TVorantSimple;

    TVorantAttributeType AttributeType() const override { return atString; }
    virtual QString Value() const { return m_value.ToString(); }
    // Validates every text, an unchanged one too.
    virtual void SetValue(const QString &value);

    bool AsBoolean() const override;
    TDateTime AsDateTime() const override;
    double AsFloat() const override;
    int AsInteger() const override;
    QString AsString() const override { return m_value.ToString(); }
    QVariant AsVariant() const override { return m_value.ToString(); }
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;
    void SetAsFloat(double value) override;
    void SetAsInteger(int value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    void Reset() override;
    void Assign(const TVorantAbstractAttribute *source) override;
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    void Initialize() override;

private:
    TVorantPackedText m_value;
};

// The date-time kinds. The default value is computed again at every call: "NOW", "DATE",
// "TIME" (ASCII case ignored) or a "yyyymmdd", "hhnnsszzz" or "yyyymmddhhnnsszzz" text.
class TVorantCustomDateTime : public TVorantSimple
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(TDateTime Value READ Value WRITE SetValue)

public:
    using TVorantSimple::TVorantSimple;

    virtual TDateTime Value() const { return m_value; }
    virtual void SetValue(TDateTime value);

    TDateTime AsDateTime() const override { return m_value; }
    // The short date, a blank and the long time; no time at midnight.
    QString AsString() const override;
    QVariant AsVariant() const override;
    void SetAsDateTime(TDateTime value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    // Empty for 0.
    QString DisplayText() const override;
    bool IsDefault() const override;
    bool IsNull() const override;
    void Reset() override;
    void Assign(const TVorantAbstractAttribute *source) override;
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    // The default value, stored as it is (a date with the default "NOW" holds the time
    // too until its value is next written).
    void Initialize() override;
    TDateTime DefaultDateTime() const;
    // The value written by the Value write of the kind.
    void StoreValue(TDateTime value, TDateTime stored);

private:
    TDateTime m_value;
};

class TVorantDateTime : public TVorantCustomDateTime
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantCustomDateTime::TVorantCustomDateTime;

    TVorantAttributeType AttributeType() const override { return atDateTime; }
    TDateTime AsDate() const override;
    TDateTime AsTime() const override;
    // The date part (midnight), or the time part (date 0).
    void SetAsDate(TDateTime value) override;
    void SetAsTime(TDateTime value) override;
};

// Holds a date with no time part once written.
class TVorantDate : public TVorantCustomDateTime
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantCustomDateTime::TVorantCustomDateTime;

    TVorantAttributeType AttributeType() const override { return atDate; }
    // Compares the value given, then stores its date part.
    void SetValue(TDateTime value) override;
    TDateTime AsDate() const override { return Value(); }
    void SetAsDate(TDateTime value) override;
};

// Holds a time with a zero date part once written.
class TVorantTime : public TVorantCustomDateTime
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantCustomDateTime::TVorantCustomDateTime;

    TVorantAttributeType AttributeType() const override { return atTime; }
    // Compares the value given, then stores its time part.
    void SetValue(TDateTime value) override;
    // The long time alone.
    QString AsString() const override;
    TDateTime AsTime() const override { return Value(); }
    void SetAsTime(TDateTime value) override;
};

// Registers the simple attribute classes by name with the streaming registry, which the
// model's attribute class table finds them in (safe to call more than once).
void VorantRegisterSimpleAttributeClasses();
