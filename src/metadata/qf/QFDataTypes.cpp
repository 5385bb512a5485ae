/*
 * Moves values between typed nodes and database fields, SQL parameters, YAML, JSON and XML text,
 * with one stateless converter object per data type. The public operations of TQFDataType check
 * their arguments, mostly settle null themselves, and then hand over to an Internal method that a
 * type may override; the base versions either convert generically or raise. Converters are found
 * by name: a registry maps names to classes, and a factory creates each converter at first request
 * and keeps it. Both are process-wide, filled by QFDataTypesInitialize before names can be
 * resolved and freed by QFDataTypesFinalize.
 */
#include "QFDataTypes.h"

#include "QFTree.h"
#include "QFUtils.h"

#include "DateText.h"
#include "Fields.h"
#include "FloatText.h"
#include "Format.h"
#include "Params.h"
#include "SysUtils.h"
#include "Variants.h"

#include <QXmlStreamReader>

#include <array>
#include <cmath>
#include <limits>

namespace {

QString SFieldTypeNotSupported()
{
    // The %s placeholder is filled by Format after translation, whereas the '%1' texts below are
    // filled by QString::arg; the two kinds cannot be exchanged.
    return QStringLiteral("TQFDataType.InternalFieldValueToNode: Field data type %s not supported.");
}
QString SUnsupportedCall(const char *operation)
{
    // The operation name goes in before the text is translated, so each operation makes a separate
    // text to translate; %s stays open for the class name.
    return QStringLiteral("%s.") + QLatin1String(operation) + QStringLiteral(": Unsupported call.");
}
QString SNotAnInteger() { return QStringLiteral("'%1' is not a valid integer value"); }
QString SNotAJSDate() { return QStringLiteral("'%1' is not a valid date text"); }
QString SNoNode() { return QStringLiteral("A node must be given"); }
QString SNoField() { return QStringLiteral("A field must be given"); }
QString SNoParam() { return QStringLiteral("A parameter must be given"); }

std::unique_ptr<TQFDataTypeRegistry> &RegistrySlot()
{
    // Handing out a reference to the slot lets the accessor fill it and QFDataTypesFinalize empty
    // it. Being local, the slot is built at first call and does not depend on the initialization
    // order of other statics.
    static std::unique_ptr<TQFDataTypeRegistry> registry;
    return registry;
}

std::unique_ptr<TQFDataTypeFactory> &FactorySlot()
{
    static std::unique_ptr<TQFDataTypeFactory> factory;
    return factory;
}

// The twelve types in the order they register.
const std::array<TQFDataTypeClass, 12> &StandardTypes()
{
    // Built at first call, so StaticClass is not called during static initialization.
    // QFDataTypesInitialize and QFDataTypesFinalize both walk this list, which keeps registering
    // and unregistering in step.
    static const std::array<TQFDataTypeClass, 12> classes = {
        TQFStringDataType::StaticClass(),   TQFMemoDataType::StaticClass(),    TQFBlobDataType::StaticClass(),
        TQFIntegerDataType::StaticClass(),  TQFDateDataType::StaticClass(),    TQFTimeDataType::StaticClass(),
        TQFDateTimeDataType::StaticClass(), TQFBooleanDataType::StaticClass(), TQFFloatDataType::StaticClass(),
        TQFCurrencyDataType::StaticClass(), TQFDecimalDataType::StaticClass(), TQFObjectDataType::StaticClass(),
    };
    return classes;
}

// Names model files carry for a type registered under another name: the dictionary writes
// its wide memo fields as "WideMemo", and every text here is Unicode already.
struct TDataTypeAlias
{
    const char *Name;
    // A function pointer rather than the class itself: StaticClass then runs only when the alias
    // is registered.
    TQFDataTypeClass (*DataTypeClass)();
};

const TDataTypeAlias DataTypeAliases[] = {
    {"WideMemo", &TQFMemoDataType::StaticClass},
};

double WholeDays(double value)
{
    // Truncates toward zero, so for a negative value the day and the fraction both carry the sign:
    // -1.25 gives -1 here and -0.25 from DayFraction.
    return std::trunc(value);
}

double DayFraction(double value)
{
    return value - std::trunc(value);
}

bool IsTextVariant(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// The framework's settings with the fixed patterns of stored date texts.
TFormatSettings StoredDateSettings()
{
    // A copy, so the framework's own settings stay untouched; whatever is not replaced below still
    // follows them.
    TFormatSettings settings = FrameworkFormatSettings();
    settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    settings.DateSeparator = QLatin1Char('-');
    settings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    settings.TimeSeparator = QLatin1Char(':');
    return settings;
}

// A number with a KB or MB suffix right after it.
int SuffixedInteger(const QString &text, qsizetype suffixLength, qint64 unit)
{
    // For "10MB" with a suffix length of 2 the number is "10", and the result is 10 * 1048576 =
    // 10485760.
    const QString number = text.left(text.size() - suffixLength);
    qint64 value = 0;
    // The number must touch its suffix: "MB" alone and "10 MB" are both refused.
    if (number.isEmpty() || number.back().isSpace() || !TryStrToInt64(number, value))
        throw EConvertError(SNotAnInteger().arg(text));
    // The limits are divided by the unit before anything is multiplied, so the product is known to
    // fit an int. For MB the accepted range is -2048 to 2047; "2048MB" raises.
    if (value > std::numeric_limits<int>::max() / unit || value < std::numeric_limits<int>::min() / unit)
        throw EConvertError(SNotAnInteger().arg(text));
    return int(value * unit);
}

QString WithoutThousandSeparators(const QString &text, const TFormatSettings &settings)
{
    QString result = text;
    // Works on the copy made above: with "," as separator "1,234,567" becomes "1234567". The
    // positions of the separators are not checked.
    return result.remove(settings.ThousandSeparator);
}


// One element and nothing else but blanks, comments and processing instructions.
bool IsOneWellFormedElement(const QString &text)
{
    QXmlStreamReader reader(text);
    // Without namespace processing a prefix that is not declared is no error, since such a
    // fragment may use prefixes declared elsewhere.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int roots = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Only an element opened at depth 0 counts as a root; nested ones just raise the
            // depth.
            roots += depth == 0 ? 1 : 0;
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text inside the element is fine; outside it only blanks are.
            if (depth == 0 && !reader.isWhitespace())
                return false;
            break;
        case QXmlStreamReader::DTD:
        // A document type cannot stand inside another document, and an entity left unresolved
        // would depend on declarations that are not carried along.
        case QXmlStreamReader::EntityReference:
            return false;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, such as an element left open, so reaching the end is
    // not proof enough. Empty text fails as well.
    return !reader.hasError() && roots == 1;
}

bool IsTextField(TFieldType type)
{
    // Memo types are left out; TQFBooleanDataType passes those on to the base conversion.
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftFixedWideChar;
}

// The name of the type a value gives an unlocked node.
QString DataTypeNameForValue(const QVariant &value)
{
    // An invalid variant has no type of its own and is treated as unknown, which ends up as
    // "String". The names returned here must be registered ones, as DataTypeForValue looks them
    // up.
    switch (value.isValid() ? value.typeId() : QMetaType::UnknownType) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return QStringLiteral("Integer");
    case QMetaType::Bool:
        return QStringLiteral("Boolean");
    case QMetaType::Double: case QMetaType::Float:
        return QStringLiteral("Float");
    case QMetaType::QByteArray: case QMetaType::QVariantList:
        return QStringLiteral("Blob");
    case QMetaType::QString: case QMetaType::Nullptr: case QMetaType::UnknownType:
        return QStringLiteral("String");
    default:
        break;
    }
    // Dates and currency are not among the built-in metatypes above, so they are told apart by
    // their variant type.
    const int varType = VarType(value);
    if (varType == varDate) {
        const double dateTime = VarAsDateTime(value);
        // The fraction is tested first: 45000.0 is a Date, 0.5 a Time and 45000.5 a DateTime. The
        // value 0, midnight on day zero, therefore counts as a Date and not as a Time.
        if (DayFraction(dateTime) == 0)
            return QStringLiteral("Date");
        return WholeDays(dateTime) == 0 ? QStringLiteral("Time") : QStringLiteral("DateTime");
    }
    if (varType == varCurrency)
        return QStringLiteral("Currency");
    // Only a variant holding exactly a TQFObject pointer matches. A pointer stored under a derived
    // class's type falls through to "String"; ObjectToValue stores the expected type.
    if (value.metaType() == QMetaType::fromType<TQFObject *>())
        return QStringLiteral("Object");
    return QStringLiteral("String");
}

} // namespace

QString JSONStringContent(const QString &text)
{
    // Returns the content without surrounding quotes; NodeToJSONValue adds them. Line ends are
    // unified on the way: CR LF, a lone CR and a lone LF each come out as one \n escape.
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        switch (ch) {
        case u'\r':
            // Skips the LF of a pair, which would otherwise give a second line break.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result += QStringLiteral("\\n");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        default:
            if (ch < 0x20)
                result += QStringLiteral("\\u%1").arg(int(ch), 4, 16, QLatin1Char('0'));
            else
                result += QChar(ch);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// TQFDataType: the non-virtual operations

void TQFDataType::FieldValueToNode(TField *field, TQFNode *node)
{
    Assert(node != nullptr, SNoNode());
    Assert(field != nullptr, SNoField());
    // Held until the method returns, so storing the value does not give the node another data type
    // according to the kind of value.
    TQFDataTypeLockGuard lock(node);
    // Null is settled here, so the type-specific conversions can read the field without testing
    // for it.
    if (field->IsNull())
        node->SetToNull(false);
    else
        InternalFieldValueToNode(field, node);
}

void TQFDataType::NodeToField(TQFNode *node, TField *field)
{
    Assert(node != nullptr, SNoNode());
    Assert(field != nullptr, SNoField());
    // A null node clears the field; otherwise the getters in InternalNodeToField would turn null
    // into some ordinary value.
    if (node->IsNull())
        field->Clear();
    else
        InternalNodeToField(node, field);
}

void TQFDataType::NodeToParam(TQFNode *node, TParam *param)
{
    Assert(node != nullptr, SNoNode());
    Assert(param != nullptr, SNoParam());
    if (!node->IsNull()) {
        InternalNodeToParam(node, param);
        return;
    }
    param->Clear();
    // A parameter that already has a type keeps it. One without a type takes this data type's
    // field type, so that the null still goes to the database with a type.
    if (param->DataType() == ftUnknown) {
        param->SetDataType(GetFieldType());
        param->SetValue(Null());
    }
}

void TQFDataType::YamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &settings)
{
    Assert(node != nullptr, SNoNode());
    // Unlike JSONValueToNode, empty text or "null" is not turned into a null node here; each
    // type's own conversion decides what to make of it.
    InternalYamlValueToNode(yamlValue, node, settings);
}

QString TQFDataType::NodeToJSONValue(bool forDisplay, TQFNode *node, const TFormatSettings &jsSettings, bool quote,
                                     bool emptyNulls)
{
    Assert(node != nullptr, SNoNode());
    // Null is written bare even when quoting is asked for, since "null" in quotes would be a
    // string. With emptyNulls the result is no text at all, and the caller has to cope with the
    // missing value.
    if (node->IsNull())
        return emptyNulls ? QString() : QStringLiteral("null");
    const QString text = InternalFormatNodeValue(forDisplay, node, jsSettings);
    // Quoting changes the escaping too: only quoted text goes through JSONStringContent, where a"b
    // becomes "a\"b". Unquoted text, meant for numbers and the like, only has its line breaks
    // escaped.
    if (!quote)
        return EscapeLineBreaks(text);
    return QLatin1Char('"') + JSONStringContent(text) + QLatin1Char('"');
}

QString TQFDataType::NodeToXMLValue(bool forDisplay, TQFNode *node, const TFormatSettings &settings, bool emptyNulls)
{
    Assert(node != nullptr, SNoNode());
    // There is no separate test for null: a null node is formatted like any other, and emptyNulls
    // further down looks at the resulting text.
    QString text = InternalFormatNodeValue(forDisplay, node, settings);
    if (FindXMLHeader(text) == 0) {
        text = XMLEscape(text);
    } else {
        // Only a whole document is embedded: anything else could break the one it goes in.
        QString document = text;
        // The header and document type must go before the check: neither may appear inside another
        // document, and IsOneWellFormedElement refuses a document type.
        StripXMLHeader(document);
        StripXMLDoctype(document);
        if (IsOneWellFormedElement(document)) {
            StripXMLNamespaces(document);
            text = document;
        } else {
            // Escapes the original text, header included, because the copy has already lost parts
            // of it.
            text = XMLEscape(text);
        }
    }
    // Decided by the text, so a string node holding an empty string is left out as well. Without
    // emptyNulls it gives an element with empty content.
    if (text.isEmpty() && emptyNulls)
        return QString();
    const QString name = node->Name();
    return QLatin1Char('<') + name + QLatin1Char('>') + text + QStringLiteral("</") + name + QLatin1Char('>');
}

void TQFDataType::JSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                  const TFormatSettings &jsSettings)
{
    Assert(node != nullptr, SNoNode());
    // The word counts in any letter case and for every type, so a string node also becomes null
    // from "NULL" or from empty text. The overrides thus never see either.
    if (value.isEmpty() || SameText(value, QStringLiteral("null")))
        node->SetToNull(false);
    else
        InternalJSONValueToNode(node, value, useJSDateFormat, jsSettings);
}

// ---------------------------------------------------------------------------------------
// TQFDataType: description

QString TQFDataType::GetTypeName() const
{
    // TQFStringDataType gives "String". Registration uses this name, so renaming a class changes
    // the name under which it is found and must be matched in DataTypeNameForValue.
    return RemoveSuffix(RemovePrefix(ClassName(), QStringLiteral("TQF")), QStringLiteral("DataType"));
}

int TQFDataType::GetDefaultDisplayWidth(int) const
{
    return 20;
}

bool TQFDataType::IsBlob(int) const
{
    return false;
}

void TQFDataType::RaiseUnsupportedCall(const char *operation) const
{
    // ClassName is that of the actual object, so the message names the type lacking the operation,
    // as in "TQFObjectDataType.InternalFieldValueToNode: Unsupported call."
    throw EQFError(Format(TranslateText(SUnsupportedCall(operation)), {ClassName()}));
}

// ---------------------------------------------------------------------------------------
// TQFDataType: value to kind

QString TQFDataType::ValueToString(const QVariant &value) const
{
    return VariantToText(value);
}

int TQFDataType::ValueToInteger(const QVariant &value) const
{
    if (VarIsNullOrEmpty(value))
        return 0;
    if (IsTextVariant(value)) {
        const QString text = value.toString();
        // Suffixes are recognized in capitals only: "2KB" gives 2048, while "2kb" goes on to the
        // plain integer conversion.
        if (text.endsWith(QStringLiteral("MB")))
            return SuffixedInteger(text, 2, 1024 * 1024);
        if (text.endsWith(QStringLiteral("KB")))
            return SuffixedInteger(text, 2, 1024);
    }
    return VarAsInteger(value);
}

TQFObject *TQFDataType::ValueToObject(const QVariant &value) const
{
    // Any other kind of value gives a null pointer instead of an error. The object stays owned by
    // whoever owned it before.
    if (value.metaType() != QMetaType::fromType<TQFObject *>())
        return nullptr;
    return value.value<TQFObject *>();
}

bool TQFDataType::ValueToBoolean(const QVariant &value) const
{
    return VariantToBoolean(value);
}

QStringList TQFDataType::ValueToStringArray(const QVariant &value) const
{
    return SplitText(VarAsString(value), QStringLiteral(" "));
}

TQFPairs TQFDataType::ValueToPairs(const QVariant &value) const
{
    TQFPairs pairs;
    for (const QString &item : SplitText(VarAsString(value), QStringLiteral(" "))) {
        // Splits at the first equals sign only, and an item without one becomes a name with an
        // empty value: "a=1 b c=x=y" gives (a, 1), (b, empty) and (c, x=y).
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            pairs.append({item, QString()});
        else
            pairs.append({item.left(equals), item.mid(equals + 1)});
    }
    return pairs;
}

TDateTime TQFDataType::ValueToDate(const QVariant &value) const
{
    // Null becomes day zero, so a caller that must tell the two apart has to test the value
    // beforehand.
    if (VarIsNull(value))
        return TDateTime(0);
    // Texts are read with the fixed pattern, "2024-03-05", not with the date format of the user's
    // locale.
    if (IsTextVariant(value))
        return StrToDate(value.toString(), StoredDateSettings());
    return VarAsDateTime(value);
}

TDateTime TQFDataType::ValueToTime(const QVariant &value) const
{
    if (VarIsNullOrEmpty(value))
        return TDateTime(0);
    // Read as date and time, after which the day is dropped: "2024-03-05 12:00:00" gives 0.5.
    if (IsTextVariant(value))
        return DayFraction(StrToDateTime(value.toString(), StoredDateSettings()));
    return DayFraction(VarAsDateTime(value));
}

TDateTime TQFDataType::ValueToDateTime(const QVariant &value) const
{
    if (VarIsNull(value))
        return TDateTime(0);
    if (IsTextVariant(value))
        return StrToDateTime(value.toString(), StoredDateSettings());
    return VarAsDateTime(value);
}

QChar TQFDataType::ValueToChar(const QVariant &value) const
{
    const QString text = ValueToString(value);
    // Only the first UTF-16 unit is taken. Empty text gives the null character, which CharToValue
    // turns back into Null.
    return text.isEmpty() ? QChar() : text.front();
}

Currency TQFDataType::ValueToCurrency(const QVariant &value) const
{
    return VariantToCurrency(value);
}

double TQFDataType::ValueToFloat(const QVariant &value) const
{
    return VariantToFloat(value);
}

double TQFDataType::ValueToDecimal(const QVariant &value) const
{
    return VarIsNull(value) ? 0.0 : VarAsFloat(value);
}

QByteArray TQFDataType::ValueToBytes(const QVariant &value) const
{
    if (VarIsNullOrEmpty(value))
        return QByteArray();
    // For a text value Qt returns its UTF-8 bytes.
    return value.toByteArray();
}

// ---------------------------------------------------------------------------------------
// TQFDataType: kind to value

QVariant TQFDataType::StringToValue(const QString &value) const
{
    return QVariant(value);
}

QVariant TQFDataType::IntegerToValue(int value) const
{
    return QVariant(value);
}

QVariant TQFDataType::ObjectToValue(TQFObject *value) const
{
    // The parameter's static type makes the variant hold a plain TQFObject pointer whatever the
    // actual class, which is the exact type ValueToObject tests for.
    return QVariant::fromValue(value);
}

QVariant TQFDataType::BooleanToValue(bool value) const
{
    return QVariant(value);
}

QVariant TQFDataType::StringArrayToValue(const QStringList &value) const
{
    // The counterpart of ValueToStringArray. Items are not quoted, so one that contains a blank
    // comes back as several.
    return QVariant(JoinTexts(value, QStringLiteral(" ")));
}

QVariant TQFDataType::PairsToValue(const TQFPairs &value) const
{
    return QVariant(PairsToText(value, QStringLiteral(" ")));
}

QVariant TQFDataType::DateToValue(TDateTime value) const
{
    // The time of day is dropped: 45000.75 is stored as 45000. TimeToValue keeps the other part,
    // 0.75.
    return VarFromDateTime(WholeDays(value));
}

QVariant TQFDataType::TimeToValue(TDateTime value) const
{
    return VarFromDateTime(DayFraction(value));
}

QVariant TQFDataType::DateTimeToValue(TDateTime value) const
{
    return VarFromDateTime(value);
}

QVariant TQFDataType::CurrencyToValue(Currency value) const
{
    return VarFromCurrency(value);
}

QVariant TQFDataType::FloatToValue(double value) const
{
    return QVariant(value);
}

QVariant TQFDataType::DecimalToValue(double value) const
{
    return QVariant(value);
}

QVariant TQFDataType::BytesToValue(const QByteArray &value) const
{
    return QVariant(value);
}

QVariant TQFDataType::CharToValue(QChar value) const
{
    return value.isNull() ? Null() : QVariant(QString(value));
}

// ---------------------------------------------------------------------------------------
// TQFDataType: conversions each type refines

void TQFDataType::InternalNodeToParam(TQFNode *, TParam *)
{
    // A type that can be a statement parameter must override this. NodeToParam gets here only for
    // nodes that are not null, so a null node never raises.
    RaiseUnsupportedCall("InternalNodeToParam");
}

void TQFDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    // The field's type picks the setter, not the node's, so this serves any data type without an
    // override. InternalNodeToField mirrors the cases; a field type added to one belongs in the
    // other too.
    switch (field->DataType()) {
    case ftString: case ftMemo: case ftFixedChar: case ftWideString: case ftWideMemo:
        node->SetAsString(field->AsString());
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        node->SetAsInteger(field->AsInteger());
        break;
    case ftBoolean:
        node->SetAsBoolean(field->AsBoolean());
        break;
    case ftFloat:
        node->SetAsFloat(field->AsFloat());
        break;
    case ftCurrency:
        node->SetAsCurrency(field->AsCurrency());
        break;
    case ftBCD: case ftFMTBcd:
        // Decimals travel as double here and in the opposite direction, so digits beyond its
        // precision of about 15 to 17 are lost.
        node->SetAsDecimal(field->AsFloat());
        break;
    case ftDate:
        node->SetAsDate(field->AsDateTime());
        break;
    case ftTime:
        node->SetAsTime(field->AsDateTime());
        break;
    case ftDateTime: case ftTimeStamp:
        node->SetAsDateTime(field->AsDateTime());
        break;
    case ftBlob:
        node->SetAsBytes(field->AsBytes());
        break;
    default:
        // Raises rather than skipping the field, so a column of an unlisted type is noticed at
        // once; the message names that type.
        throw EQFError(Format(TranslateText(SFieldTypeNotSupported()), {FieldTypeName(field->DataType())}));
    }
}

void TQFDataType::InternalNodeToField(TQFNode *node, TField *field)
{
    // The field's type picks the getter, and the node converts its value to that kind. NodeToField
    // has dealt with null nodes already.
    switch (field->DataType()) {
    case ftString: case ftMemo: case ftFixedChar: case ftWideString: case ftWideMemo:
        field->SetAsString(node->AsString());
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        field->SetAsInteger(node->AsInteger());
        break;
    case ftBoolean:
        field->SetAsBoolean(node->AsBoolean());
        break;
    case ftFloat:
        field->SetAsFloat(node->AsFloat());
        break;
    case ftCurrency:
        field->SetAsCurrency(node->AsCurrency());
        break;
    case ftBCD: case ftFMTBcd:
        field->SetAsFloat(node->AsDecimal());
        break;
    case ftDate:
        field->SetAsDateTime(node->AsDate());
        break;
    case ftTime:
        field->SetAsDateTime(node->AsTime());
        break;
    case ftDateTime: case ftTimeStamp:
        field->SetAsDateTime(node->AsDateTime());
        break;
    case ftBlob:
        field->SetAsBytes(node->AsBytes());
        break;
    default:
        throw EQFError(Format(TranslateText(SFieldTypeNotSupported()), {FieldTypeName(field->DataType())}));
    }
}

void TQFDataType::InternalYamlValueToNode(const QString &, TQFNode *, const TFormatSettings &)
{
    RaiseUnsupportedCall("InternalYamlValueToNode");
}

QString TQFDataType::InternalFormatNodeValue(bool, TQFNode *node, const TFormatSettings &)
{
    // The base ignores the settings and the display flag; types whose text depends on them
    // override this.
    return node->AsString();
}

void TQFDataType::InternalJSONValueToNode(TQFNode *node, const QString &value, bool, const TFormatSettings &)
{
    node->SetAsString(value);
}

// ---------------------------------------------------------------------------------------
// String, Memo, Blob

int TQFStringDataType::GetDefaultDisplayWidth(int size) const
{
    // The field size up to a cap of 80: size 30 gives 30, size 200 gives 80, and size 0 gives 0.
    return std::min(size, 80);
}

void TQFStringDataType::InternalNodeToParam(TQFNode *node, TParam *param)
{
    param->SetAsString(node->AsString());
}

void TQFStringDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    // Asks for text whatever the field's type, so the base's choice by field type, and its error
    // for unlisted types, do not apply to string nodes.
    node->SetAsString(field->AsString());
}

void TQFStringDataType::InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &)
{
    node->SetAsString(yamlValue);
}

void TQFBlobDataType::InternalNodeToParam(TQFNode *node, TParam *param)
{
    param->SetAsBlob(node->AsBytes());
}

// ---------------------------------------------------------------------------------------
// Date, Time, DateTime

QString TQFDateTimeDataTypeBase::ValueToString(const QVariant &value) const
{
    if (VarIsNullOrEmpty(value))
        return QString();
    TDateTime dateTime;
    try {
        dateTime = VarAsDateTime(value);
    } catch (const Exception &) {
        // A value that cannot be read as a date is returned as its plain text, so asking for the
        // text does not fail on it.
        return TQFDataType::ValueToString(value);
    }
    switch (DateKind()) {
    case dkDate:
        return DateToStr(dateTime, FrameworkFormatSettings());
    case dkTime:
        return TimeToStr(dateTime, FrameworkFormatSettings());
    case dkDateTime:
        // Leaves the switch for the return below, which also covers the compiler's view that an
        // enum may hold some other value. The methods below follow the same shape.
        break;
    }
    return DateTimeToStr(dateTime, FrameworkFormatSettings());
}

void TQFDateTimeDataTypeBase::StoreDateTime(TQFNode *node, TDateTime value) const
{
    // Each kind uses its own setter; field, YAML and JSON input all end here, so they agree on how
    // a date, a time or both are stored.
    switch (DateKind()) {
    case dkDate:
        node->SetAsDate(value);
        return;
    case dkTime:
        node->SetAsTime(value);
        return;
    case dkDateTime:
        break;
    }
    node->SetAsDateTime(value);
}

TDateTime TQFDateTimeDataTypeBase::ParseText(const QString &text, const TFormatSettings &settings) const
{
    // The kind decides which form is expected and the settings supply the patterns and separators,
    // so the caller must pass the settings the text was written with.
    switch (DateKind()) {
    case dkDate:
        return StrToDate(text, settings);
    case dkTime:
        return StrToTime(text, settings);
    case dkDateTime:
        break;
    }
    return StrToDateTime(text, settings);
}

void TQFDateTimeDataTypeBase::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    StoreDateTime(node, field->AsDateTime());
}

void TQFDateTimeDataTypeBase::InternalNodeToParam(TQFNode *node, TParam *param)
{
    switch (DateKind()) {
    case dkDate:
        param->SetAsDate(node->AsDate());
        return;
    case dkTime:
        param->SetAsTime(node->AsTime());
        return;
    case dkDateTime:
        break;
    }
    param->SetAsDateTime(node->AsDateTime());
}

void TQFDateTimeDataTypeBase::InternalYamlValueToNode(const QString &yamlValue, TQFNode *node,
                                                      const TFormatSettings &settings)
{
    StoreDateTime(node, ParseText(yamlValue, settings));
}

QString TQFDateTimeDataTypeBase::InternalFormatNodeValue(bool, TQFNode *node, const TFormatSettings &settings)
{
    switch (DateKind()) {
    case dkDate:
        return FormatDateTime(settings.ShortDateFormat, node->AsDate(), settings);
    case dkTime:
        // A time alone uses the short pattern while a date with time uses the long one below, so
        // seconds may appear in one and not in the other.
        return FormatDateTime(settings.ShortTimeFormat, node->AsTime(), settings);
    case dkDateTime:
        break;
    }
    // Built from two parts so that the time is written even at midnight. With "yyyy-mm-dd" and
    // "hh:nn:ss" the result looks like "2024-03-05 14:07:09".
    return FormatDateTime(settings.ShortDateFormat, node->AsDate(), settings) + QLatin1Char(' ')
           + FormatDateTime(settings.LongTimeFormat, node->AsTime(), settings);
}

void TQFDateTimeDataTypeBase::InternalJSONValueToNode(TQFNode *node, const QString &value, bool useJSDateFormat,
                                                      const TFormatSettings &jsSettings)
{
    // The flag applies to all three kinds: even a date or a time alone must then arrive as a full
    // JavaScript date text, and jsSettings is not used.
    StoreDateTime(node, useJSDateFormat ? ParseJSDateString(value) : ParseText(value, jsSettings));
}

// ---------------------------------------------------------------------------------------
// Boolean

void TQFBooleanDataType::InternalNodeToParam(TQFNode *node, TParam *param)
{
    param->SetAsBoolean(node->AsBoolean());
}

void TQFBooleanDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    static const QStringList trueTexts = {QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("y"),
                                          QStringLiteral("yes"), QStringLiteral("on")};
    const TFieldType type = field->DataType();
    // Compared ignoring case; any other text, "1" and the empty text included, gives false without
    // an error.
    if (IsTextField(type))
        node->SetAsBoolean(trueTexts.contains(field->AsString(), Qt::CaseInsensitive));
    else if (type == ftSmallint || type == ftInteger)
        node->SetAsBoolean(field->AsInteger() == 1);
    else if (type == ftBoolean)
        node->SetAsBoolean(field->AsBoolean());
    else
        TQFDataType::InternalFieldValueToNode(field, node);
}

void TQFBooleanDataType::InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &)
{
    node->SetAsBoolean(StrToBool(yamlValue));
}

QString TQFBooleanDataType::InternalFormatNodeValue(bool, TQFNode *node, const TFormatSettings &)
{
    // Fixed lower-case words independent of the locale. Unquoted in NodeToJSONValue they are
    // proper JSON booleans.
    return node->AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
}

void TQFBooleanDataType::InternalJSONValueToNode(TQFNode *node, const QString &value, bool, const TFormatSettings &)
{
    // Browsers send "on" for a ticked checkbox without a value. Anything else is false; empty text
    // has already become null in JSONValueToNode.
    node->SetAsBoolean(SameText(value, QStringLiteral("on")) || SameText(value, QStringLiteral("true")));
}

// ---------------------------------------------------------------------------------------
// Integer

void TQFIntegerDataType::InternalNodeToParam(TQFNode *node, TParam *param)
{
    param->SetAsInteger(node->AsInteger());
}

void TQFIntegerDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    node->SetAsInteger(field->AsInteger());
}

void TQFIntegerDataType::InternalYamlValueToNode(const QString &yamlValue, TQFNode *node, const TFormatSettings &)
{
    // Separators are not removed here, unlike in the JSON conversion: YAML input is expected to be
    // plain digits.
    node->SetAsInteger(StrToInt(yamlValue));
}

void TQFIntegerDataType::InternalJSONValueToNode(TQFNode *node, const QString &value, bool,
                                                 const TFormatSettings &jsSettings)
{
    // Accepts numbers as grouped for display: "1,234" is stored as 1234 when "," is the thousand
    // separator.
    node->SetAsInteger(StrToInt(WithoutThousandSeparators(value, jsSettings)));
}

// ---------------------------------------------------------------------------------------
// Float, Currency, Decimal

void TQFDecimalNumericDataTypeBase::InternalYamlValueToNode(const QString &yamlValue, TQFNode *node,
                                                            const TFormatSettings &settings)
{
    // The base handles the text, and each numeric type supplies StoreNumberText and FormatNumber
    // for its own kind of number.
    StoreNumberText(node, yamlValue, settings);
}

QString TQFDecimalNumericDataTypeBase::InternalFormatNodeValue(bool forDisplay, TQFNode *node,
                                                               const TFormatSettings &settings)
{
    // The display form groups thousands. With two decimals the patterns are ",0.00" and "0.00", so
    // 1234.5 reads "1,234.50" or "1234.50"; with none the point is left out too. Float and decimal
    // nodes also follow CurrencyDecimals, so further digits are not written.
    QString pattern = forDisplay ? QStringLiteral(",0") : QStringLiteral("0");
    if (settings.CurrencyDecimals > 0)
        pattern += QLatin1Char('.') + QString(settings.CurrencyDecimals, QLatin1Char('0'));
    return FormatNumber(pattern, node, settings);
}

void TQFDecimalNumericDataTypeBase::InternalJSONValueToNode(TQFNode *node, const QString &value, bool,
                                                            const TFormatSettings &jsSettings)
{
    // Separators go first because the number parsers do not accept them. With "." for thousands
    // and "," for decimals, "1.234,50" is parsed as "1234,50".
    StoreNumberText(node, WithoutThousandSeparators(value, jsSettings), jsSettings);
}

void TQFCurrencyDataType::InternalNodeToParam(TQFNode *node, TParam *param)
{
    param->SetAsCurrency(node->AsCurrency());
}

void TQFCurrencyDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    node->SetAsCurrency(field->AsCurrency());
}

void TQFCurrencyDataType::StoreNumberText(TQFNode *node, const QString &text, const TFormatSettings &settings) const
{
    // Parsed straight into Currency, without a detour through double that could alter the last
    // digits.
    node->SetAsCurrency(StrToCurr(text, settings));
}

QString TQFCurrencyDataType::FormatNumber(const QString &pattern, TQFNode *node, const TFormatSettings &settings) const
{
    return FormatCurr(pattern, node->AsCurrency(), settings);
}

void TQFFloatDataType::InternalNodeToParam(TQFNode *node, TParam *param)
{
    param->SetAsFloat(node->AsFloat());
}

void TQFFloatDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    node->SetAsFloat(field->AsFloat());
}

void TQFFloatDataType::StoreNumberText(TQFNode *node, const QString &text, const TFormatSettings &settings) const
{
    node->SetAsFloat(StrToFloat(text, settings));
}

QString TQFFloatDataType::FormatNumber(const QString &pattern, TQFNode *node, const TFormatSettings &settings) const
{
    return FormatFloat(pattern, node->AsFloat(), settings);
}

void TQFDecimalDataType::InternalNodeToParam(TQFNode *node, TParam *param)
{
    // The node hands over a double, which would not by itself mark the parameter as a decimal, so
    // the type is set explicitly.
    param->SetDataType(ftFMTBcd);
    param->SetValue(node->AsDecimal());
}

void TQFDecimalDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    node->SetAsDecimal(field->AsFloat());
}

void TQFDecimalDataType::StoreNumberText(TQFNode *node, const QString &text, const TFormatSettings &settings) const
{
    node->SetAsDecimal(StrToFloat(text, settings));
}

QString TQFDecimalDataType::FormatNumber(const QString &pattern, TQFNode *node, const TFormatSettings &settings) const
{
    return FormatFloat(pattern, node->AsDecimal(), settings);
}

// ---------------------------------------------------------------------------------------
// Object

void TQFObjectDataType::InternalFieldValueToNode(TField *, TQFNode *)
{
    // Replaces the base's choice by field type, since no column can supply an object. A null field
    // does not get here; FieldValueToNode just sets the node to null.
    RaiseUnsupportedCall("InternalFieldValueToNode");
}

// ---------------------------------------------------------------------------------------
// Registry and factory

TQFDataTypeFactory::TQFDataTypeFactory(TQFDataTypeRegistry *registry) : TQFFactory(registry) {}

TQFDataTypeFactory::~TQFDataTypeFactory() = default;

TQFDataType *TQFDataTypeFactory::GetDataType(const QString &id)
{
    // One converter is kept per id, not per class: "Memo" and its alias "WideMemo" yield two
    // objects of the same class, so types should not be compared by pointer.
    if (TQFDataType *cached = m_dataTypes.value(id))
        return cached;
    std::unique_ptr<TQFObject> object = CreateObject(id);
    auto *dataType = dynamic_cast<TQFDataType *>(object.get());
    // Until this check has passed the local pointer still owns the object, so a failed assertion
    // that throws frees it.
    Assert(dataType != nullptr, QStringLiteral("%1 is not a data type").arg(object->ClassName()));
    object.release();
    // The factory now owns the converter; callers get a plain pointer that they must not delete
    // and that is valid until the factory is freed.
    m_owned.emplace_back(dataType);
    m_dataTypes.insert(id, dataType);
    return dataType;
}

TQFDataType *TQFDataTypeFactory::GetDataType(TQFDataTypeClass dataTypeClass)
{
    // Finding the name creates a temporary object on each call, even when the converter is already
    // kept; the lookup by id avoids that.
    return GetDataType(TypeNameOfDataTypeClass(dataTypeClass));
}

TQFDataTypeRegistry *SharedDataTypeRegistry()
{
    std::unique_ptr<TQFDataTypeRegistry> &registry = RegistrySlot();
    // Made empty at first use; the standard types are in it only after QFDataTypesInitialize.
    if (!registry)
        registry = std::make_unique<TQFDataTypeRegistry>();
    return registry.get();
}

TQFDataTypeFactory *SharedDataTypeFactory()
{
    std::unique_ptr<TQFDataTypeFactory> &factory = FactorySlot();
    if (!factory)
        factory = std::make_unique<TQFDataTypeFactory>(SharedDataTypeRegistry());
    return factory.get();
}

QString TypeNameOfDataTypeClass(TQFDataTypeClass dataTypeClass)
{
    // The name comes from a virtual method, so an instance is needed, just for this call. The cast
    // is not checked: the class must descend from TQFDataType.
    std::unique_ptr<TQFObject> instance = dataTypeClass->CreateInstance();
    return static_cast<TQFDataType *>(instance.get())->GetTypeName();
}

TQFDataType *DataTypeForValue(const QVariant &value)
{
    return SharedDataTypeFactory()->GetDataType(DataTypeNameForValue(value));
}

TDateTime ParseJSDateString(const QString &text)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Positions count from 1. In "Tue Mar 05 2024 14:07:09" the month is at 5, the day at 9, the
    // year at 12, and the hour, minute and second at 17, 20 and 23. A text that is too short
    // yields short or empty parts, which the month search or the number conversion refuses.
    auto part = [&](int from, int length) { return text.mid(from - 1, length); };
    auto number = [&](int from, int length) {
        int value = 0;
        if (!TryStrToInt(part(from, length), value))
            throw EConvertError(SNotAJSDate().arg(text));
        return value;
    };
    // English names in exactly this letter case. The weekday before them is not checked against
    // the date.
    const QString monthName = part(5, 3);
    const auto month = std::find_if(std::begin(months), std::end(months),
                                    [&](const char *name) { return monthName == QLatin1String(name); });
    if (month == std::end(months))
        throw EConvertError(SNotAJSDate().arg(text));
    // "Mar" has index 2 and so gives month 3. Whatever follows the seconds, such as a zone offset,
    // is ignored: the time is kept as written and not converted.
    return EncodeDateTime(number(12, 4), int(month - std::begin(months)) + 1, number(9, 2), number(17, 2),
                          number(20, 2), number(23, 2), 0);
}

void QFDataTypesInitialize()
{
    // Starting from nothing makes a repeated call harmless for the registry, but it frees all
    // converters handed out earlier, so pointers kept from before become invalid.
    QFDataTypesFinalize();
    TQFDataTypeRegistry *registry = SharedDataTypeRegistry();
    for (TQFDataTypeClass dataTypeClass : StandardTypes())
        registry->RegisterClass(TypeNameOfDataTypeClass(dataTypeClass), dataTypeClass);
    // Aliases map to classes registered above and only add names under which these are found.
    for (const TDataTypeAlias &alias : DataTypeAliases)
        registry->RegisterClass(QString::fromLatin1(alias.Name), alias.DataTypeClass());
}

void QFDataTypesFinalize()
{
    // Looks at the slot directly, as SharedDataTypeRegistry would create a registry just to empty
    // it. A second call finds nothing to do.
    if (RegistrySlot()) {
        for (const TDataTypeAlias &alias : DataTypeAliases)
            RegistrySlot()->UnregisterClass(QString::fromLatin1(alias.Name));
        for (TQFDataTypeClass dataTypeClass : StandardTypes())
            RegistrySlot()->UnregisterClass(TypeNameOfDataTypeClass(dataTypeClass));
    }
    // The factory goes first because it was built on the registry; this also deletes every
    // converter it made.
    FactorySlot().reset();
    RegistrySlot().reset();
}
