#pragma once

// Text fields: fixed and variable texts (8-bit in the original, Unicode here alike), wide
// texts and GUID texts. The stored value is a QString; an empty text stays apart from no
// value.

#include "Fields.h"

class TStringField : public TField
{
    Q_OBJECT
    Q_PROPERTY(bool FixedChar READ FixedChar WRITE SetFixedChar)

public:
    Q_INVOKABLE explicit TStringField(TComponent *owner = nullptr);

    bool FixedChar() const { return DataType() == ftFixedChar; }
    void SetFixedChar(bool value);
    int DataSize() const override { return Size() + 1; }
    void SetAsString(const QString &value) override;
    void SetAsInteger(int value) override;
    void SetAsLargeInt(qint64 value) override;
    void SetAsFloat(double value) override;
    void SetAsBoolean(bool value) override;
    void SetAsDateTime(TDateTime value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    int GetAsInteger() const override;
    qint64 GetAsLargeInt() const override;
    double GetAsFloat() const override;
    bool GetAsBoolean() const override;
    TDateTime GetAsDateTime() const override;
    int GetDefaultWidth() const override { return Size() > 0 ? Size() : 20; }
    void CheckTypeSize(int size) const override;
};

class TWideStringField : public TStringField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TWideStringField(TComponent *owner = nullptr);
    int DataSize() const override { return (Size() + 1) * 2; }
};

// A GUID in its braced text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
class TGuidField : public TStringField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TGuidField(TComponent *owner = nullptr);
    void SetAsString(const QString &value) override;

protected:
    void CheckTypeSize(int size) const override;
};
