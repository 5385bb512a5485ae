#pragma once

// Date, time, date-time and time-stamp fields. The stored value is a TDateTime; a date
// field keeps the date part only, a time field the time part only.

#include "Fields.h"

class TDateTimeField : public TField
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    Q_INVOKABLE explicit TDateTimeField(TComponent *owner = nullptr);
    QString DisplayFormat() const { return m_displayFormat; }
    virtual void SetDisplayFormat(const QString &format);
    int DataSize() const override { return 8; }

    void SetAsDateTime(TDateTime value) override;
    void SetAsFloat(double value) override { SetAsDateTime(value); }
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    TDateTimeField(TComponent *owner, TFieldType type);
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    double GetAsFloat() const override;
    TDateTime GetAsDateTime() const override;
    void GetText(QString &text, bool displayText) const override;
    int GetDefaultWidth() const override;
    // The value as this kind keeps it (date part, time part, or whole).
    TDateTime Normalize(TDateTime value) const;

private:
    QString m_displayFormat;
};

class TDateField : public TDateTimeField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDateField(TComponent *owner = nullptr);
    int DataSize() const override { return 4; }
};

class TTimeField : public TDateTimeField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTimeField(TComponent *owner = nullptr);
    int DataSize() const override { return 4; }
};

class TSQLTimeStampField : public TDateTimeField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSQLTimeStampField(TComponent *owner = nullptr);
    int DataSize() const override { return 16; }
};
