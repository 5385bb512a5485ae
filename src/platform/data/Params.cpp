/*
 * Holds the parameters of a statement and finds them in its SQL text. ParseSQL replaces each named
 * marker by "?" and can create the parameters; callers then fill them by name, from fields or from
 * another list. A parameter keeps a type, a value and a bound flag, where an invalid variant
 * stands for null. TParams owns its parameters, so the pointers it returns end with Delete,
 * RemoveParam, Clear or a parse that creates parameters anew.
 */
#include "Params.h"

#include "DBConsts.h"
#include "Fields.h"
#include "IndexDefs.h"
#include "Variants.h"

namespace {

// Unsigned types go to the next wider field type, as their upper half would not fit: a 16-bit
// 60000 becomes ftInteger, a 32-bit one ftLargeint. A value that matches nothing gives ftUnknown,
// which leaves the type open for the next SetValue.
TFieldType TypeOfVariant(const QVariant &value)
{
    switch (VarType(value)) {
    case varSmallint: case varShortInt: case varByte: return ftSmallint;
    case varInteger: case varWord: return ftInteger;
    case varLongWord: case varInt64: case varUInt64: return ftLargeint;
    case varSingle: case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varUString: case varString: return ftWideString;
    default: return value.typeId() == QMetaType::QByteArray ? ftBlob : ftUnknown;
    }
}

// Letters of any script belong to a name; a space, comma, point or parenthesis ends it.
bool IsParamNameChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$') || ch == QLatin1Char('#');
}

} // namespace

TParam::TParam(TParams *collection, const QString &name, TFieldType dataType, TParamType paramType)
    : m_collection(collection), m_name(name), m_dataType(dataType), m_paramType(paramType)
{
}

// Callers get Null() for a missing value, not the invalid variant used inside.
QVariant TParam::Value() const
{
    return m_value.isValid() ? m_value : Null();
}

// The type is derived from the value just while it is unknown: after 5 has made it ftInteger,
// setting a text leaves it ftInteger. A null is stored as an invalid variant but still marks the
// parameter as bound.
void TParam::SetValue(const QVariant &value)
{
    if (m_dataType == ftUnknown)
        m_dataType = TypeOfVariant(value);
    m_value = VarIsNullOrEmpty(value) ? QVariant() : value;
    m_bound = true;
}

// Unlike SetValue it replaces the type at each call and stores the value as given, so an empty
// string set through SetAsString is not null.
void TParam::SetTypedValue(TFieldType type, const QVariant &value)
{
    m_dataType = type;
    m_value = value;
    m_bound = true;
}

bool TParam::IsNull() const
{
    return !m_value.isValid();
}

// Type and bound flag stay, so a later SetValue does not derive a known type again.
void TParam::Clear()
{
    m_value = QVariant();
}

QString TParam::AsString() const { return VarToStr(m_value); }
void TParam::SetAsString(const QString &value) { SetTypedValue(ftString, value); }
// Here and in the numeric, boolean and date getters below, null is answered first with zero, false
// or an empty date, and the conversion never sees it.
int TParam::AsInteger() const { return IsNull() ? 0 : VarAsInteger(m_value); }
void TParam::SetAsInteger(int value) { SetTypedValue(ftInteger, value); }
qint64 TParam::AsLargeInt() const { return IsNull() ? 0 : VarAsInt64(m_value); }
void TParam::SetAsLargeInt(qint64 value) { SetTypedValue(ftLargeint, qlonglong(value)); }
double TParam::AsFloat() const { return IsNull() ? 0.0 : VarAsFloat(m_value); }
void TParam::SetAsFloat(double value) { SetTypedValue(ftFloat, value); }
Currency TParam::AsCurrency() const { return IsNull() ? Currency() : VarAsCurrency(m_value); }
void TParam::SetAsCurrency(Currency value) { SetTypedValue(ftCurrency, VarFromCurrency(value)); }
bool TParam::AsBoolean() const { return !IsNull() && VarAsBoolean(m_value); }
void TParam::SetAsBoolean(bool value) { SetTypedValue(ftBoolean, value); }
TDateTime TParam::AsDateTime() const { return IsNull() ? TDateTime() : VarToDateTime(m_value); }
void TParam::SetAsDateTime(TDateTime value) { SetTypedValue(ftDateTime, VarFromDateTime(value)); }
// The time of day is cut off here and the date in SetAsTime, so the stored value agrees with the
// type.
void TParam::SetAsDate(TDateTime value) { SetTypedValue(ftDate, VarFromDateTime(DateOf(value))); }
void TParam::SetAsTime(TDateTime value) { SetTypedValue(ftTime, VarFromDateTime(TimeOf(value))); }
void TParam::SetAsBlob(const QByteArray &value) { SetTypedValue(ftBlob, value); }
void TParam::SetAsMemo(const QString &value) { SetTypedValue(ftMemo, value); }

// A value that is not a byte array, such as a memo text, is delivered as the UTF-8 bytes of its
// string form.
QByteArray TParam::AsBlob() const
{
    if (m_value.typeId() == QMetaType::QByteArray)
        return m_value.toByteArray();
    return AsString().toUtf8();
}

// A name already given is kept, so a parameter can take its value from a field of another name. A
// null field changes nothing.
void TParam::AssignField(const TField *field)
{
    if (!field)
        return;
    if (m_name.isEmpty())
        m_name = field->FieldName();
    m_size = field->Size();
    AssignFieldValue(field, field->AsVariant());
}

void TParam::AssignFieldValue(const TField *field, const QVariant &value)
{
    if (!field)
        return;
    // A parameter carries the number of a counter field as a plain integer. The type follows the
    // field even when the parameter had another one.
    m_dataType = field->DataType() == ftAutoInc ? ftInteger : field->DataType();
    m_value = VarIsNullOrEmpty(value) ? QVariant() : value;
    m_bound = true;
}

// The owning list is not copied: the parameter stays where it is, whatever list the source belongs
// to.
void TParam::Assign(const TParam &source)
{
    m_name = source.m_name;
    m_dataType = source.m_dataType;
    m_paramType = source.m_paramType;
    m_size = source.m_size;
    m_precision = source.m_precision;
    m_numericScale = source.m_numericScale;
    m_bound = source.m_bound;
    m_value = source.m_value;
}

TParam *TParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(SFieldIndexError());
    return m_items[std::size_t(index)].get();
}

TParam *TParams::AddParameter()
{
    m_items.push_back(std::make_unique<TParam>(this));
    return m_items.back().get();
}

// Names are not checked for duplicates; a second parameter of the same name would be hidden from
// IndexOf, which stops at the first.
TParam *TParams::CreateParam(TFieldType dataType, const QString &name, TParamType paramType)
{
    m_items.push_back(std::make_unique<TParam>(this, name, dataType, paramType));
    return m_items.back().get();
}

void TParams::Delete(int index)
{
    // Throws on a bad index before erase is reached.
    Items(index);
    m_items.erase(m_items.begin() + index);
}

// Compares addresses, so a pointer from another list removes nothing. A parameter that is found
// gets destroyed, and the pointer passed in must not be used afterwards.
void TParams::RemoveParam(const TParam *param)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [param](const auto &item) { return item.get() == param; }),
                  m_items.end());
}

void TParams::Clear()
{
    m_items.clear();
}

int TParams::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[std::size_t(i)]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TParam *TParams::FindParam(const QString &name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : m_items[std::size_t(index)].get();
}

// For names that must exist: where FindParam returns nullptr, this reports an error with the name.
TParam *TParams::ParamByName(const QString &name) const
{
    TParam *param = FindParam(name);
    if (!param)
        DatabaseError(SParameterNotFound().arg(name));
    return param;
}

// One name gives the bare value, several give a list in the order of the names, and no name gives
// an empty list.
QVariant TParams::ParamValues(const QString &names) const
{
    const QStringList list = SplitFieldNames(names);
    if (list.size() == 1)
        return ParamByName(list.first())->Value();
    QVariantList values;
    for (const QString &name : list)
        values << ParamByName(name)->Value();
    return values;
}

void TParams::SetParamValues(const QString &names, const QVariant &values)
{
    const QStringList list = SplitFieldNames(names);
    if (list.size() == 1) {
        ParamByName(list.first())->SetValue(values);
        return;
    }
    const QVariantList items = values.toList();
    // A short list is filled up with nulls and surplus values are ignored: "A;B;C" with two values
    // sets C to null.
    for (int i = 0; i < list.size(); ++i)
        ParamByName(list[i])->SetValue(i < items.size() ? items[i] : Null());
}

void TParams::Assign(const TParams &source)
{
    // Clear would otherwise empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (const auto &item : source.m_items)
        AddParameter()->Assign(*item);
}

// Takes over type, direction and size along with the value. Parameters without a namesake in the
// source stay untouched.
void TParams::AssignValues(const TParams &source)
{
    for (const auto &item : m_items) {
        if (const TParam *other = source.FindParam(item->Name())) {
            // The lookup ignores letter case but Assign copies the name too, so the own spelling
            // is put back: "ID" does not turn into "id".
            const QString name = item->Name();
            item->Assign(*other);
            item->SetName(name);
        }
    }
}

// Position counts, and names must agree in letter case here, unlike in IndexOf.
bool TParams::IsEqual(const TParams &other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TParam *a = Items(i);
        const TParam *b = other.Items(i);
        if (a->Name() != b->Name() || a->DataType() != b->DataType() || a->ParamType() != b->ParamType()
            || !VarSameValue(a->Value(), b->Value()))
            return false;
    }
    return true;
}

// Copies the text character by character and swaps markers for "?". "A=:a and B=':x' or C=:A"
// becomes "A=? and B=':x' or C=?", with one parameter a and the occurrences a and A. Without
// doCreate the existing parameters are left alone.
QString TParams::ParseSQL(const QString &sql, bool doCreate, QStringList *occurrences)
{
    if (doCreate)
        Clear();
    if (occurrences)
        occurrences->clear();
    QString result;
    result.reserve(sql.size());
    // Null outside quotes, otherwise the character that ends the quoted text. A doubled quote
    // closes and reopens at once, so a colon after it is still inside.
    QChar quote;
    const int length = int(sql.size());
    for (int i = 0; i < length; ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            result += ch;
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            result += ch;
            continue;
        }
        if (ch != QLatin1Char(':')) {
            result += ch;
            continue;
        }
        // A doubled colon stands for a single one and starts no parameter: "a::b" comes out as
        // "a:b".
        if (i + 1 < length && sql[i + 1] == QLatin1Char(':')) {
            result += ch;
            ++i;
            continue;
        }
        int end = i + 1;
        QString name;
        // Names in quotes or brackets may hold spaces and other characters, as in :[Order No].
        // Without a closing sign the name stays empty.
        if (end < length && (sql[end] == QLatin1Char('"') || sql[end] == QLatin1Char('['))) {
            const QChar closing = sql[end] == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int close = int(sql.indexOf(closing, end + 1));
            if (close > end) {
                name = sql.mid(end + 1, close - end - 1);
                end = close + 1;
            }
        } else {
            while (end < length && IsParamNameChar(sql[end]))
                ++end;
            name = sql.mid(i + 1, end - i - 1);
        }
        // A colon without a name is ordinary text. The position has not moved, so the characters
        // behind it are scanned as usual.
        if (name.isEmpty()) {
            result += ch;
            continue;
        }
        // A repeated name shares one parameter, yet each marker adds its own "?" and occurrence,
        // so the occurrences tell which parameter belongs to which "?".
        if (doCreate && !FindParam(name))
            CreateParam(ftUnknown, name, ptInput);
        if (occurrences)
            occurrences->append(name);
        result += QLatin1Char('?');
        // The loop adds one, so scanning goes on with the first character after the name.
        i = end - 1;
    }
    return result;
}
