#pragma once

// The data types of tree nodes: shared, stateless objects, one per registered name, that
// convert a node's value to and from the other kinds, display, JSON, XML and YAML texts,
// and dataset fields and query parameters, and answer what the user interface and the SQL
// layer ask of a type.

#include "QFTypes.h"

#include "Currency.h"
#include "DataTypes.h"
#include "DateUtils.h"
#include "FormatSettings.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TField;
class TParam;
class TQFNode;

// Objects are held in a value as a pointer of this type, never as a number.
Q_DECLARE_METATYPE(TQFObject *)

class TQFDataType : public TQFObject
{
    QF_CLASS(TQFDataType, TQFObject)

public:
    // A Null field makes the node Null; the node's data type stays as it is meanwhile.
    void FieldValueToNode(TField *field, TQFNode *node);
    // A Null node clears the field.
    void NodeToField(TQFNode *node, TField *field);
    // A Null node clears the parameter and types an untyped one.
    void NodeToParam(TQFNode *node, TParam *param);
    void YamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings);
    // "null" (or "" with emptyNulls) for a Null node; quoted, a valid JSON string.
    QString NodeToJSONValue(bool forDisplay, TQFNode *node, const TFormatSettings &jsSettings, bool quote,
                            bool emptyNulls);
    // "<name>text</name>"; a value holding one whole XML document is embedded as its root.
    QString NodeToXMLValue(bool forDisplay, TQFNode *node, const TFormatSettings &settings, bool emptyNulls);

    // The class name without "TQF" and "DataType": "String" for TQFStringDataType.
    virtual QString GetTypeName() const;
    virtual bool HasSize() const { return false; }
    virtual bool HasScale() const { return false; }
    virtual TFieldType GetFieldType() const { return ftUnknown; }
    virtual bool NeedsQuotes() const { return true; }
    virtual int GetDefaultDisplayWidth(int size) const;
    virtual QString GetDefaultColumnAlignment() const { return QStringLiteral("left"); }
    virtual bool SupportsEmptyAsNull() const { return false; }
    virtual bool GetDefaultEmptyAsNull() const { return false; }
    virtual bool SupportsJSON() const { return true; }
    virtual bool SupportsXML() const { return true; }
    virtual bool IsBlob(int size) const;
    virtual bool IsText() const { return false; }
    virtual bool IsBoolean() const { return false; }
    // "" or "null" makes the node Null; any other text is read by the type.
    virtual void JSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                 const TFormatSettings &jsSettings);
    virtual QString GetJSTypeName() const { return QStringLiteral("auto"); }

    // Value to kind. Null and Empty give the neutral value except where a kind says.
    virtual QString ValueToString(const QVariant &value) const;
    // "<n>KB" and "<n>MB" count kilobytes and megabytes.
    virtual int ValueToInteger(const QVariant &value) const;
    // Only an object stored as an object answers it.
    virtual TQFObject *ValueToObject(const QVariant &value) const;
    virtual bool ValueToBoolean(const QVariant &value) const;
    virtual QStringList ValueToStringArray(const QVariant &value) const;
    virtual TQFPairs ValueToPairs(const QVariant &value) const;
    virtual TDateTime ValueToDate(const QVariant &value) const;
    virtual TDateTime ValueToTime(const QVariant &value) const;
    virtual TDateTime ValueToDateTime(const QVariant &value) const;
    virtual QChar ValueToChar(const QVariant &value) const;
    virtual Currency ValueToCurrency(const QVariant &value) const;
    virtual double ValueToFloat(const QVariant &value) const;
    virtual double ValueToDecimal(const QVariant &value) const;
    virtual QByteArray ValueToBytes(const QVariant &value) const;

    // Kind to value.
    virtual QVariant StringToValue(const QString &value) const;
    virtual QVariant IntegerToValue(int value) const;
    virtual QVariant ObjectToValue(TQFObject *value) const;
    virtual QVariant BooleanToValue(bool value) const;
    virtual QVariant StringArrayToValue(const QStringList &value) const;
    virtual QVariant PairsToValue(const TQFPairs &value) const;
    virtual QVariant DateToValue(TDateTime value) const;
    virtual QVariant TimeToValue(TDateTime value) const;
    virtual QVariant DateTimeToValue(TDateTime value) const;
    virtual QVariant CurrencyToValue(Currency value) const;
    virtual QVariant FloatToValue(double value) const;
    virtual QVariant DecimalToValue(double value) const;
    virtual QVariant BytesToValue(const QByteArray &value) const;
    virtual QVariant CharToValue(QChar value) const;

protected:
    virtual void InternalNodeToParam(TQFNode *node, TParam *param);
    virtual void InternalFieldValueToNode(TField *field, TQFNode *node);
    virtual void InternalNodeToField(TQFNode *node, TField *field);
    // Types that read YAML text override it; the base refuses.
    virtual void InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings);
    virtual QString InternalFormatNodeValue(bool forDisplay, TQFNode *node, const TFormatSettings &settings);
    virtual void InternalJSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                         const TFormatSettings &jsSettings);

    [[noreturn]] void RaiseUnsupportedCall(const char *operation) const;
};

using TQFDataTypeClass = TQFClass;

class TQFStringDataType : public TQFDataType
{
    QF_CLASS(TQFStringDataType, TQFDataType)

public:
    bool HasSize() const override { return true; }
    TFieldType GetFieldType() const override { return ftWideString; }
    int GetDefaultDisplayWidth(int size) const override;
    bool SupportsEmptyAsNull() const override { return true; }
    bool GetDefaultEmptyAsNull() const override { return true; }
    bool IsBlob(int size) const override { return size == 0; }
    bool IsText() const override { return true; }
    QString GetJSTypeName() const override { return QStringLiteral("string"); }

protected:
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
    void InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings) override;
};

class TQFMemoDataType : public TQFStringDataType
{
    QF_CLASS(TQFMemoDataType, TQFStringDataType)

public:
    bool HasSize() const override { return false; }
    bool IsBlob(int) const override { return true; }
};

class TQFBlobDataType : public TQFDataType
{
    QF_CLASS(TQFBlobDataType, TQFDataType)

public:
    TFieldType GetFieldType() const override { return ftBlob; }
    bool IsBlob(int) const override { return true; }
    bool SupportsJSON() const override { return false; }

protected:
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
};

// Date, Time and DateTime: one behaviour, told apart by the part of the value they keep.
class TQFDateTimeDataTypeBase : public TQFDataType
{
    QF_CLASS(TQFDateTimeDataTypeBase, TQFDataType)

public:
    enum TDateKind { dkDate, dkTime, dkDateTime };

    bool SupportsEmptyAsNull() const override { return true; }
    bool GetDefaultEmptyAsNull() const override { return true; }
    QString ValueToString(const QVariant &value) const override;

protected:
    virtual TDateKind DateKind() const = 0;

    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
    void InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings) override;
    QString InternalFormatNodeValue(bool forDisplay, TQFNode *node, const TFormatSettings &settings) override;
    void InternalJSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                 const TFormatSettings &jsSettings) override;

private:
    // Stores with AsDate, AsTime or AsDateTime by kind.
    void StoreDateTime(TQFNode *node, TDateTime value) const;
    TDateTime ParseText(const QString &text, const TFormatSettings &settings) const;
};

class TQFDateDataType : public TQFDateTimeDataTypeBase
{
    QF_CLASS(TQFDateDataType, TQFDateTimeDataTypeBase)

public:
    TFieldType GetFieldType() const override { return ftDate; }
    int GetDefaultDisplayWidth(int) const override { return 10; }
    QString GetJSTypeName() const override { return QStringLiteral("date"); }

protected:
    TDateKind DateKind() const override { return dkDate; }
};

class TQFTimeDataType : public TQFDateTimeDataTypeBase
{
    QF_CLASS(TQFTimeDataType, TQFDateTimeDataTypeBase)

public:
    TFieldType GetFieldType() const override { return ftTime; }
    int GetDefaultDisplayWidth(int) const override { return 6; }

protected:
    TDateKind DateKind() const override { return dkTime; }
};

class TQFDateTimeDataType : public TQFDateTimeDataTypeBase
{
    QF_CLASS(TQFDateTimeDataType, TQFDateTimeDataTypeBase)

public:
    TFieldType GetFieldType() const override { return ftDateTime; }
    int GetDefaultDisplayWidth(int) const override { return 15; }
    QString GetJSTypeName() const override { return QStringLiteral("date"); }

protected:
    TDateKind DateKind() const override { return dkDateTime; }
};

class TQFBooleanDataType : public TQFDataType
{
    QF_CLASS(TQFBooleanDataType, TQFDataType)

public:
    TFieldType GetFieldType() const override { return ftBoolean; }
    bool NeedsQuotes() const override { return false; }
    int GetDefaultDisplayWidth(int) const override { return 8; }
    bool IsBoolean() const override { return true; }
    QString GetJSTypeName() const override { return QStringLiteral("boolean"); }

protected:
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
    void InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings) override;
    QString InternalFormatNodeValue(bool forDisplay, TQFNode *node, const TFormatSettings &settings) override;
    void InternalJSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                 const TFormatSettings &jsSettings) override;
};

class TQFNumericDataTypeBase : public TQFDataType
{
    QF_CLASS(TQFNumericDataTypeBase, TQFDataType)

public:
    bool NeedsQuotes() const override { return false; }
    QString GetDefaultColumnAlignment() const override { return QStringLiteral("right"); }
};

class TQFIntegerDataType : public TQFNumericDataTypeBase
{
    QF_CLASS(TQFIntegerDataType, TQFNumericDataTypeBase)

public:
    TFieldType GetFieldType() const override { return ftInteger; }
    int GetDefaultDisplayWidth(int) const override { return 5; }
    QString GetJSTypeName() const override { return QStringLiteral("int"); }

protected:
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
    void InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings) override;
    void InternalJSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                 const TFormatSettings &jsSettings) override;
};

// Float, Currency and Decimal: numbers with decimals, shown with the currency decimals.
class TQFDecimalNumericDataTypeBase : public TQFNumericDataTypeBase
{
    QF_CLASS(TQFDecimalNumericDataTypeBase, TQFNumericDataTypeBase)

public:
    bool SupportsEmptyAsNull() const override { return true; }
    int GetDefaultDisplayWidth(int) const override { return 10; }
    QString GetJSTypeName() const override { return QStringLiteral("float"); }

protected:
    void InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings) override;
    QString InternalFormatNodeValue(bool forDisplay, TQFNode *node, const TFormatSettings &settings) override;
    void InternalJSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                 const TFormatSettings &jsSettings) override;

    // Reads a number text of the settings into the node as the type's kind.
    virtual void StoreNumberText(TQFNode *node, const QString &text, const TFormatSettings &settings) const = 0;
    virtual QString FormatNumber(const QString &pattern, TQFNode *node, const TFormatSettings &settings) const = 0;
};

class TQFCurrencyDataType : public TQFDecimalNumericDataTypeBase
{
    QF_CLASS(TQFCurrencyDataType, TQFDecimalNumericDataTypeBase)

public:
    TFieldType GetFieldType() const override { return ftCurrency; }
    int GetDefaultDisplayWidth(int) const override { return 12; }
    bool HasScale() const override { return true; }

protected:
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
    void StoreNumberText(TQFNode *node, const QString &text, const TFormatSettings &settings) const override;
    QString FormatNumber(const QString &pattern, TQFNode *node, const TFormatSettings &settings) const override;
};

class TQFFloatDataType : public TQFDecimalNumericDataTypeBase
{
    QF_CLASS(TQFFloatDataType, TQFDecimalNumericDataTypeBase)

public:
    TFieldType GetFieldType() const override { return ftFloat; }

protected:
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
    void StoreNumberText(TQFNode *node, const QString &text, const TFormatSettings &settings) const override;
    QString FormatNumber(const QString &pattern, TQFNode *node, const TFormatSettings &settings) const override;
};

class TQFDecimalDataType : public TQFDecimalNumericDataTypeBase
{
    QF_CLASS(TQFDecimalDataType, TQFDecimalNumericDataTypeBase)

public:
    TFieldType GetFieldType() const override { return ftFMTBcd; }
    bool HasSize() const override { return true; }
    bool HasScale() const override { return true; }

protected:
    void InternalNodeToParam(TQFNode *node, TParam *param) override;
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
    void StoreNumberText(TQFNode *node, const QString &text, const TFormatSettings &settings) const override;
    QString FormatNumber(const QString &pattern, TQFNode *node, const TFormatSettings &settings) const override;
};

class TQFObjectDataType : public TQFDataType
{
    QF_CLASS(TQFObjectDataType, TQFDataType)

public:
    int GetDefaultDisplayWidth(int) const override { return 10; }

protected:
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
};

// Data type classes by type name, letter case ignored.
class TQFDataTypeRegistry : public TQFRegistry
{
    QF_CLASS(TQFDataTypeRegistry, TQFRegistry)
};

// One shared instance per name as asked (letter case counts), owned by the factory.
class TQFDataTypeFactory : public TQFFactory
{
    QF_CLASS(TQFDataTypeFactory, TQFFactory)

public:
    explicit TQFDataTypeFactory(TQFDataTypeRegistry *registry);
    ~TQFDataTypeFactory() override;

    TQFDataType *GetDataType(const QString &id);
    TQFDataType *GetDataType(TQFDataTypeClass dataTypeClass);

private:
    QHash<QString, TQFDataType *> m_dataTypes;
    std::vector<std::unique_ptr<TQFDataType>> m_owned;
};

TQFDataTypeRegistry *SharedDataTypeRegistry();
TQFDataTypeFactory *SharedDataTypeFactory();
// The type name a class registers under.
QString TypeNameOfDataTypeClass(TQFDataTypeClass dataTypeClass);
// The type a node's value gives it while its type is not locked.
TQFDataType *DataTypeForValue(const QVariant &value);
// A JSON string's content: line breaks as "\n", the rest escaped as JSON requires.
QString JSONStringContent(const QString &text);
// A script date's default text ("Tue Mar 05 2013 14:30:00 GMT+0100") read by position.
TDateTime ParseJSDateString(const QString &text);

// Registers the twelve types in their order, then the other names model files may use for
// some of them; the end unregisters them and frees the shared registry and factory.
void QFDataTypesInitialize();
void QFDataTypesFinalize();
