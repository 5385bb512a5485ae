#pragma once

// Parameter lists of commands and queries: named, typed values with a direction, found by
// name without regard to case, filled from fields and parsed out of SQL texts (":name").

#include "Currency.h"
#include "DataTypes.h"
#include "DateUtils.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TField;
class TParams;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam
{
public:
    explicit TParam(TParams *collection = nullptr, const QString &name = QString(), TFieldType dataType = ftUnknown,
                    TParamType paramType = ptUnknown);

    TParams *Collection() const { return m_collection; }
    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    QString DisplayName() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    int NumericScale() const { return m_numericScale; }
    void SetNumericScale(int scale) { m_numericScale = scale; }
    // A value was assigned (Null included).
    bool Bound() const { return m_bound; }
    void SetBound(bool value) { m_bound = value; }

    // Null when no value is set. Setting a value of a parameter without type takes the
    // type from the value.
    QVariant Value() const;
    void SetValue(const QVariant &value);
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void SetAsString(const QString &value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    QByteArray AsBlob() const;
    void SetAsBlob(const QByteArray &value);
    void SetAsMemo(const QString &value);

    // Takes the field's type, size and value (and its name when the parameter has none).
    void AssignField(const TField *field);
    // Takes the field's type and the given value.
    void AssignFieldValue(const TField *field, const QVariant &value);
    void Assign(const TParam &source);

private:
    void SetTypedValue(TFieldType type, const QVariant &value);

    TParams *m_collection;
    QString m_name;
    TFieldType m_dataType;
    TParamType m_paramType;
    int m_size = 0;
    int m_precision = 0;
    int m_numericScale = 0;
    bool m_bound = false;
    QVariant m_value;
};

class TParams
{
public:
    TParams() = default;
    TParams(const TParams &) = delete;
    TParams &operator=(const TParams &) = delete;

    int Count() const { return int(m_items.size()); }
    TParam *Items(int index) const;
    TParam *operator[](int index) const { return Items(index); }
    TParam *AddParameter();
    TParam *CreateParam(TFieldType dataType, const QString &name, TParamType paramType);
    void Delete(int index);
    void RemoveParam(const TParam *param);
    void Clear();
    int IndexOf(const QString &name) const;
    TParam *FindParam(const QString &name) const;
    // Raises EDatabaseError "Parameter 'X' not found".
    TParam *ParamByName(const QString &name) const;
    // The values of the named parameters (";"-separated), a list for several.
    QVariant ParamValues(const QString &names) const;
    void SetParamValues(const QString &names, const QVariant &values);
    // Copies every parameter.
    void Assign(const TParams &source);
    // Copies the values of the parameters that the source has by the same name.
    void AssignValues(const TParams &source);
    bool IsEqual(const TParams &other) const;
    // The SQL text with each ":name" parameter (outside quotes; "::" stays a colon) turned
    // into "?"; with doCreate the list is rebuilt with one parameter per name, in order.
    // occurrences, when given, receives the name of each "?" in order.
    QString ParseSQL(const QString &sql, bool doCreate, QStringList *occurrences = nullptr);

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};
