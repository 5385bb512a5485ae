/*
 * Turns the description of one class attribute into the fragments of Delphi source that declare,
 * create, configure, validate and access it. Each fragment is a string, and an empty string means
 * that it does not apply, so callers can join the answers without tests of their own. The
 * fragments meet by name: an attribute X has a field _X and accessors GetX and SetX, so a changed
 * spelling must be changed in all the producers. The collection joins fragments over its
 * attributes and numbers the case branches. An attribute finds its class through the collection's
 * owner, and the unit maker's options through that class.
 */
#include "ZBVOAttribute.h"

#include "FloatText.h"
#include "PascalReservedNames.h"
#include "SysUtils.h"
#include "ZBUnitMaker.h"
#include "VorantMetadataQuoting.h"
#include "ZBVOClass.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>

using enum ZBUnitMakerTypes::TVOAttributeType;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// What the generator needs to know of an attribute type. The table below is indexed by the enum
// value, so a new type needs its row at the matching position.
struct TAttributeTypeInfo
{
    // The type word of the metadata line, as in "Code: String(20)".
    const char16_t *MetadataName;
    // The Delphi type of the property value. It is empty for the four object types, whose type is
    // the attribute's reference class.
    const char16_t *ValueType;
    // True for the string-valued types, whose setter takes "const Value".
    bool ConstParameter;
};

// In the order of TVOAttributeType.
constexpr std::array<TAttributeTypeInfo, 14> AttributeTypeInfos{{
    {u"Unknown", u"", false},
    {u"Integer", u"Integer", false},
    {u"Float", u"Double", false},
    {u"Currency", u"Currency", false},
    {u"Boolean", u"Boolean", false},
    {u"String", u"string", true},
    {u"DateTime", u"TDateTime", false},
    {u"Blob", u"string", true},
    {u"Memo", u"string", true},
    {u"Graphic", u"string", true},
    {u"Part", u"", false},
    {u"Reference", u"", false},
    {u"Parts", u"", false},
    {u"References", u"", false},
}};

// The checked at() throws std::out_of_range for an enum value without a row, where a plain index
// would read past the table.
const TAttributeTypeInfo &TypeInfo(TVOAttributeType attributeType)
{
    return AttributeTypeInfos.at(size_t(attributeType));
}

// Indexed by TAppLanguage, so the order must be that of the enum. A language added to the count
// without an entry here would leave a null pointer at the end.
constexpr std::array<const char16_t *, AppLanguageCount> LanguageIdentifiers{
    u"mlItalian", u"mlEnglish", u"mlGerman", u"mlSpanish", u"mlFrench", u"mlPortuguese"};

// The comparison ignores letter case, as Pascal does. These two names stay as they are when a
// child prefix is put into class names in the metadata.
bool IsFrameworkRootClass(const QString &name)
{
    return SameText(name, QStringLiteral("TZBVorantObject")) || SameText(name, QStringLiteral("TZBSelectObject"));
}

// The text goes into Delphi source, where the decimal separator must be a point whatever the
// user's locale. At most two decimals are kept: 1.5 gives "1.5" and 10 gives "10".
QString FormatBound(double value)
{
    return FormatFloat(QStringLiteral("0.##"), value, TFormatSettings::Invariant());
}

// "procedure " + text, with the class name and a point before the method name in a body.
QString Qualified(const QString &kindWord, const QString &text, const QString &className, bool isBody)
{
    return kindWord + (isBody ? className + QLatin1Char('.') : QString()) + text;
}

// The statements must bring their own closing line break, because "end;" is put directly behind
// them.
QString BodyOf(const QString &signature, const QString &statements)
{
    return signature + CRLF + QStringLiteral("begin") + CRLF + statements + QStringLiteral("end;");
}

} // namespace

QString VOAttributeTypeName(TVOAttributeType attributeType)
{
    return QString::fromUtf16(TypeInfo(attributeType).MetadataName);
}

// Inside a Pascal string literal a quote is written twice: L'anno becomes L''anno. The caller adds
// the enclosing quotes.
QString DoubledQuotes(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString AppLanguageIdentifier(TAppLanguage language)
{
    return QString::fromUtf16(LanguageIdentifiers.at(size_t(language)));
}

// A reserved word such as "begin" has the form of an identifier but could not name a property, so
// both tests are needed.
bool IsValidAttributeIdentifier(const QString &name)
{
    return IsValidIdent(name) && !IsReservedPascalName(name);
}

// ---------------------------------------------------------------------------------------
// TZBVOAttribute

TZBVOAttribute::TZBVOAttribute(TCollection *collection) : TCollectionItem(collection) {}

// Copies the description of another attribute. A source of another type, or null, goes to the base
// class. The fields are set directly, so the storage name is copied as it stands and the renaming
// rule of SetAttributeName plays no part.
void TZBVOAttribute::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TZBVOAttribute *>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    FAttributeName = other->FAttributeName;
    FStorageName = other->FStorageName;
    FAttributeType = other->FAttributeType;
    FAttributeInherited = other->FAttributeInherited;
    FAttributeDesc = other->FAttributeDesc;
    FAttributeDesc2 = other->FAttributeDesc2;
    // The captions and titles are read through the getters, so the copy stores the fallback text
    // as its own. A source with only the description "Name" gives a copy whose edit caption is
    // "Name", and isDescAvailable then answers true for it. Later changes to the copy's
    // description no longer show in these four texts.
    FAttributeEditCaption = other->AttributeEditCaption();
    FAttributeEditCaption2 = other->AttributeEditCaption2();
    FAttributeColumnTitle = other->AttributeColumnTitle();
    FAttributeColumnTitle2 = other->AttributeColumnTitle2();
    FAttributeSize = other->FAttributeSize;
    FAttributePrecision = other->FAttributePrecision;
    FAttributeDisplaySize = other->FAttributeDisplaySize;
    FAttributeRequired = other->FAttributeRequired;
    FAttributeUseNull = other->FAttributeUseNull;
    FAttributeHidden = other->FAttributeHidden;
    FAttributeGetOnly = other->FAttributeGetOnly;
    FAttributeHelpContext = other->FAttributeHelpContext;
    FAttributeEditMask = other->FAttributeEditMask;
    FAttributeValidChars = other->FAttributeValidChars;
    FAttributeDefValue = other->FAttributeDefValue;
    FAttributeMinValue = other->FAttributeMinValue;
    FAttributeMaxValue = other->FAttributeMaxValue;
    FAttributeMasterAttr = other->FAttributeMasterAttr;
    FAttributeMasterField = other->FAttributeMasterField;
    FAttributeContainer = other->FAttributeContainer;
    FReferenceClass = other->FReferenceClass;
    FReferenceContainer = other->FReferenceContainer;
    FAttributeTranslate = other->FAttributeTranslate;
    FAttributeDefaultTrx = other->FAttributeDefaultTrx;
    FAttributeTrxLang = other->FAttributeTrxLang;
    FAttributeCharCase = other->FAttributeCharCase;
    // One notification after all the assignments, so that observers do not see a half-copied item.
    Changed(false);
}

// Renames the attribute and takes the storage name along while the two are still equal. With name
// and storage "Code", renaming to "Key" changes both; with storage "COD" only the name changes.
void TZBVOAttribute::SetAttributeName(const QString &value)
{
    if (FAttributeName == value)
        return;
    // This must run before the name is overwritten, since it compares with the old one. The first
    // name given to an unnamed attribute leaves the storage name alone, even when that is empty
    // too.
    if (!FAttributeName.isEmpty() && FStorageName == FAttributeName)
        FStorageName = value;
    FAttributeName = value;
    Changed(false);
}

// Falls back from the edit caption to the column title and then to the description. It reads the
// title's field and not its getter, because that getter falls back to the edit caption and the two
// would call each other without end.
QString TZBVOAttribute::AttributeEditCaption() const
{
    if (!FAttributeEditCaption.isEmpty())
        return FAttributeEditCaption;
    return FAttributeColumnTitle.isEmpty() ? FAttributeDesc : FAttributeColumnTitle;
}

QString TZBVOAttribute::AttributeEditCaption2() const
{
    if (!FAttributeEditCaption2.isEmpty())
        return FAttributeEditCaption2;
    return FAttributeColumnTitle2.isEmpty() ? FAttributeDesc2 : FAttributeColumnTitle2;
}

// The mirror of the edit caption: own title first, then the edit caption's field, then the
// description.
QString TZBVOAttribute::AttributeColumnTitle() const
{
    if (!FAttributeColumnTitle.isEmpty())
        return FAttributeColumnTitle;
    return FAttributeEditCaption.isEmpty() ? FAttributeDesc : FAttributeEditCaption;
}

QString TZBVOAttribute::AttributeColumnTitle2() const
{
    if (!FAttributeColumnTitle2.isEmpty())
        return FAttributeColumnTitle2;
    return FAttributeEditCaption2.isEmpty() ? FAttributeDesc2 : FAttributeEditCaption2;
}

bool TZBVOAttribute::isContainer() const
{
    return FAttributeType == atParts || FAttributeType == atReferences;
}

bool TZBVOAttribute::isLookup() const
{
    return FAttributeType == atPart || FAttributeType == atReference;
}

// Looks at the stored texts without the fallbacks, so it tells whether a text was set for this
// kind, where the getters may answer with a borrowed one.
bool TZBVOAttribute::isDescAvailable(TDescPropertyType kind) const
{
    switch (kind) {
    case dpDisplayLabel:
        return !FAttributeDesc.isEmpty();
    case dpEditCaption:
        return !FAttributeEditCaption.isEmpty();
    case dpColumnTitle:
        return !FAttributeColumnTitle.isEmpty();
    }
    return false;
}

// The reference class wins over the table whatever the attribute type is. An object type without a
// reference class gives an empty string.
QString TZBVOAttribute::ValueType() const
{
    return FReferenceClass.isEmpty() ? QString::fromUtf16(TypeInfo(FAttributeType).ValueType) : FReferenceClass;
}

// Null when the item is in no collection, or in one of another kind. VOClassName and NeonSupport
// build on this and then answer an empty string and false.
TZBVOClass *TZBVOAttribute::VOClass() const
{
    const auto *attributes = qobject_cast<const TZBVOAttributes *>(Collection());
    return attributes ? attributes->VOClass() : nullptr;
}

QString TZBVOAttribute::VOClassName() const
{
    const TZBVOClass *voClass = VOClass();
    return voClass ? voClass->VOClassName() : QString();
}

bool TZBVOAttribute::NeonSupport() const
{
    const TZBVOClass *voClass = VOClass();
    const TZBUnitMaker *maker = voClass ? voClass->UnitMaker() : nullptr;
    return maker && maker->NeonSupport();
}

// Drops a four-character prefix: "XYZ_Title" gives "Title". The generated getter builds the name
// of a translation from a language id, an underscore and the master's name, so the two agree for
// ids of three characters. A name of four characters or fewer gives an empty string.
QString TZBVOAttribute::MasterName() const
{
    return FAttributeName.mid(4);
}

// Shows the metadata line without a child prefix. Inherited and unnamed attributes have no such
// line and show the base class's text.
QString TZBVOAttribute::GetDisplayName() const
{
    const QString text = GetMetadata(QString());
    return text.isEmpty() ? TCollectionItem::GetDisplayName() : text;
}

// Builds the attribute's line of the metadata block, its clauses in a fixed order. A string
// attribute Code of size 20, stored as COD, with display size 10 and required, gives: Code:
// String(20) stored 'COD' width 10 required;
QString TZBVOAttribute::GetMetadata(const QString &childPrefix) const
{
    if (FAttributeInherited || FAttributeName.isEmpty())
        return QString();
    QString text = FAttributeName + QStringLiteral(": ") + MetadataTypeName();
    if (!FReferenceClass.isEmpty()) {
        QString referenced = FReferenceClass;
        // The prefix goes behind the first letter of the class name: TCustomer with prefix My
        // becomes TMyCustomer, the naming of the child classes.
        if (!childPrefix.isEmpty() && !IsFrameworkRootClass(referenced))
            referenced.insert(1, childPrefix);
        text += QLatin1Char('(') + referenced + QLatin1Char(')');
    }
    // A size of 0 means none, and an integer gets no size even when one is set.
    if (FAttributeSize != 0 && FAttributeType != atInteger)
        text += QLatin1Char('(') + QString::number(FAttributeSize) + QLatin1Char(')');
    const QChar single = QLatin1Char('\'');
    // A read-only list of references has a "virtual" clause in place of "stored", naming the
    // container and the two columns that lead back to the master. Container Orders with master
    // field OWNER gives Orders;OWNERCLASS;OWNERID. A storage name on such an attribute is not
    // written.
    if (FAttributeType == atReferences && FAttributeGetOnly)
        text += QStringLiteral(" virtual ") +
                QuoteMetadataValue(FAttributeContainer + QLatin1Char(';') + FAttributeMasterField +
                                       QStringLiteral("CLASS;") + FAttributeMasterField + QStringLiteral("ID"),
                                   single);
    else if (!FStorageName.isEmpty())
        text += QStringLiteral(" stored ") + QuoteMetadataValue(FStorageName, single);
    if (!FAttributeEditMask.isEmpty())
        text += QStringLiteral(" mask ") + QuoteMetadataValue(FAttributeEditMask, single);
    if (!FAttributeValidChars.isEmpty())
        text += QStringLiteral(" valid ") + QuoteMetadataValue(FAttributeValidChars, single);
    if (FAttributeDisplaySize != 0)
        text += QStringLiteral(" width ") + QString::number(FAttributeDisplaySize);
    // The default value is quoted with double quotes, unlike the single quotes of the other
    // clauses.
    if (!FAttributeDefValue.isEmpty())
        text += QStringLiteral(" default ") + QuoteMetadataValue(FAttributeDefValue, QLatin1Char('"'));
    if (FAttributeRequired)
        text += QStringLiteral(" required");
    if (FAttributeUseNull)
        text += QStringLiteral(" usenull");
    // The mark is for the master of a multilanguage text; its translation attributes do not carry
    // it.
    if (FAttributeTranslate == atMasterField)
        text += QStringLiteral(" localized");
    return text + QLatin1Char(';');
}

// An inherited attribute has its field in the ancestor class, so declaring it again would hide
// that one.
QString TZBVOAttribute::GetFieldDeclaration() const
{
    if (FAttributeInherited)
        return QString();
    return QLatin1Char('_') + FAttributeName + QStringLiteral(": TZBVorant") + MetadataTypeName() + QLatin1Char(';');
}

// Only own attributes that hold objects, single or in lists, need the explicit inclusion, and only
// while the unit maker has Neon support on and the attribute is not kept out of serialization.
QString TZBVOAttribute::GetNeonInclude() const
{
    if (FAttributeInherited || FAttributeNoSerialize || !NeonSupport() || !(isLookup() || isContainer()))
        return QString();
    return QStringLiteral("[NeonInclude, NeonProperty('%1')]").arg(FAttributeName);
}

QString TZBVOAttribute::Signature(const QString &kindWord, const QString &text, bool isBody) const
{
    return Qualified(kindWord, text, VOClassName(), isBody);
}

// Gives the declaration of one accessor, or with isBody its implementation, qualified with the
// class name and without directives. An empty answer means that the attribute has no such method.
// Both forms pass the same tests, so a declared method also has a body.
QString TZBVOAttribute::GetMethod(TAttributeMethod method, bool isBody) const
{
    const QString &n = FAttributeName;
    // An inherited attribute normally uses its ancestor's accessors. A multilanguage master is the
    // exception: its accessors are written again as overrides, because they work with the
    // translation properties.
    const bool ownOrMaster = !FAttributeInherited || FAttributeTranslate == atMasterField;
    switch (method) {
    case amReadMethod: {
        if (!ownOrMaster)
            return QString();
        const QString text = QStringLiteral("Get") + n + (isContainer() ? QStringLiteral("(Index: Integer)") : QString()) +
                             QStringLiteral(": ") + ValueType() + QLatin1Char(';');
        const QString signature = Signature(QStringLiteral("function "), text, isBody);
        if (isBody)
            return signature + GetterBody();
        // DetailDescription is written as an override even when the attribute is the class's own.
        const bool overrides = FAttributeInherited || SameText(n, QStringLiteral("DetailDescription"));
        return signature + (overrides ? QStringLiteral(" override;") : QStringLiteral(" virtual;"));
    }
    // The count function is neither virtual nor written for inherited lists.
    case amReadCountMethod: {
        if (!isContainer() || FAttributeInherited)
            return QString();
        const QString signature = Signature(QStringLiteral("function "), QStringLiteral("Get") + n + QStringLiteral("Count: Integer;"), isBody);
        return isBody ? BodyOf(signature, QStringLiteral("  Result := _") + n + QStringLiteral(".Count;") + CRLF) : signature;
    }
    case amWriteMethod: {
        // This must agree with GetProperty, which leaves out the write clause for a read-only
        // attribute.
        if (!ownOrMaster || FAttributeGetOnly)
            return QString();
        // A string attribute Code gives "SetCode(const Value: string);". A list setter takes
        // "Index: Integer; " before the value.
        const QString text = QStringLiteral("Set") + n + QLatin1Char('(') +
                             (TypeInfo(FAttributeType).ConstParameter ? QStringLiteral("const ") : QString()) +
                             (isContainer() ? QStringLiteral("Index: Integer; ") : QString()) + QStringLiteral("Value: ") +
                             ValueType() + QStringLiteral(");");
        const QString signature = Signature(QStringLiteral("procedure "), text, isBody);
        if (isBody)
            return signature + SetterBody();
        return signature + (FAttributeInherited ? QStringLiteral(" override;") : QStringLiteral(" virtual;"));
    }
    case amAddMethod:
    case amClearMethod:
    case amDeleteMethod:
    case amIndexOfMethod:
    case amInsertMethod:
    case amRemoveMethod:
        return ContainerMethodText(method, isBody);
    }
    return QString();
}

// Builds the text from the line break after the signature to "end;". Lists and lookups need an
// "as" cast to the reference class, since the declared result is that class; the other types
// return the field's value.
QString TZBVOAttribute::GetterBody() const
{
    const QString &n = FAttributeName;
    QString body = CRLF + QStringLiteral("begin") + CRLF;
    if (isContainer())
        return body + QStringLiteral("  Result := _") + n + QStringLiteral("[Index] as ") + FReferenceClass +
               QLatin1Char(';') + CRLF + QStringLiteral("end;");
    if (isLookup())
        return body + QStringLiteral("  Result := _") + n + QStringLiteral(".Value as ") + FReferenceClass +
               QLatin1Char(';') + CRLF + QStringLiteral("end;");
    // When the application language differs from the database language, the generated code reads
    // the translation by its property name, put together at run time. Otherwise it takes the
    // stored text, through the inherited getter if the attribute is inherited.
    if (FAttributeTranslate == atMasterField) {
        const QString base = FAttributeInherited ? QStringLiteral("inherited Get") + n : QLatin1Char('_') + n + QStringLiteral(".Value");
        body += QStringLiteral("  if VOAppLanguage <> VODbLanguage then") + CRLF + QStringLiteral("  begin") + CRLF +
                QStringLiteral("    Result := GetStrProp(self, AAppLanguageID[VOAppLanguage]+'_") + n + QStringLiteral("');") + CRLF;
        // A missing translation is shown as the database text in brackets: "Red" becomes "[Red]".
        // An empty database text would give "[]", so the second line turns that back into an empty
        // string.
        if (FAttributeDefaultTrx)
            body += QStringLiteral("    if Result = '' then Result := Format('[%s]',[") + base + QStringLiteral("]);") + CRLF +
                    QStringLiteral("    if Result = '[]' then Result := '';") + CRLF;
        body += QStringLiteral("  end") + CRLF + QStringLiteral("  else begin") + CRLF + QStringLiteral("    Result := ") + base +
                QLatin1Char(';') + CRLF + QStringLiteral("  end;") + CRLF;
    } else {
        body += QStringLiteral("  Result := _") + n + QStringLiteral(".Value;") + CRLF;
    }
    // An object without a detail description shows its Id. The test stands after the value has
    // been fetched, so it also covers an empty translation.
    if (SameText(n, QStringLiteral("DetailDescription")))
        body += QStringLiteral("  if Result = '' then") + CRLF + QStringLiteral("    Result := Id;") + CRLF;
    return body + QStringLiteral("end;");
}

// Builds the setter's text to match GetterBody. A list writes the indexed item, a multilanguage
// master has a body of its own, and the other attributes write their field.
QString TZBVOAttribute::SetterBody() const
{
    const QString &n = FAttributeName;
    const QString body = CRLF + QStringLiteral("begin") + CRLF;
    if (isContainer())
        return body + QStringLiteral("  _") + n + QStringLiteral("[Index] := Value;") + CRLF + QStringLiteral("end;");
    if (FAttributeTranslate == atMasterField)
        return body + MasterFieldSetterBody() + QStringLiteral("end;");
    QString statements = QStringLiteral("  _") + n + QStringLiteral(".Value := Value;") + CRLF;
    // Writing the translation for the database language also updates the master's field, so that
    // both hold the same text. The line writes the field and not the property: the master's setter
    // writes the translations in turn and would lead back here. The inequality test saves a write
    // when the master already has the value.
    if (FAttributeTranslate == atTranslateField) {
        const QString master = QLatin1Char('_') + MasterName();
        statements += QStringLiteral("  if (VODbLanguage = ") + AppLanguageIdentifier(FAttributeTrxLang) + QStringLiteral(") and (") +
                      master + QStringLiteral(".Value <> Value) then") + CRLF + QStringLiteral("    ") + master +
                      QStringLiteral(".Value := Value;") + CRLF;
    }
    return body + statements + QStringLiteral("end;");
}

// The generated setter has two steps. In the database language it stores the value in the field;
// in another language it touches the field only when that is required and still empty, filling in
// the value in brackets, such as "[Rot]". Then, in either case, it writes the translation property
// of the application language.
QString TZBVOAttribute::MasterFieldSetterBody() const
{
    const QString &n = FAttributeName;
    const QString field = QLatin1Char('_') + n;
    // An inherited attribute goes through its own inherited setter, whatever its name.
    return QStringLiteral("  if (VOAppLanguage = VODbLanguage) then") + CRLF +
           (FAttributeInherited ? QStringLiteral("    inherited") : QStringLiteral("    ") + field + QStringLiteral(".Value := Value")) +
           CRLF + QStringLiteral("  else if ") + field + QStringLiteral(".Required and (") + field +
           QStringLiteral(".Value = '') then") + CRLF +
           (FAttributeInherited ? QStringLiteral("    inherited Set") + n + QStringLiteral("(Format('[%s]',[Value]));")
                                : QStringLiteral("    ") + field + QStringLiteral(".Value := Format('[%s]',[Value]);")) +
           CRLF + QStringLiteral("  SetStrProp(self, AAppLanguageID[VOAppLanguage]+'_") + n + QStringLiteral("', Value);") + CRLF;
}

// Writes the list methods as one-line calls to the field. Attributes that are no list, or whose
// list is inherited, have none of them. A parameter may bear the attribute's name, because the
// body reaches the list by its underscored field.
QString TZBVOAttribute::ContainerMethodText(TAttributeMethod method, bool isBody) const
{
    if (!isContainer() || FAttributeInherited)
        return QString();
    const QString &n = FAttributeName;
    const QString &r = FReferenceClass;
    QString kindWord = QStringLiteral("function ");
    QString text;
    QString statement;
    switch (method) {
    case amAddMethod:
        text = QStringLiteral("Add") + n + QLatin1Char('(') + n + QStringLiteral(": ") + r + QStringLiteral("): Integer;");
        statement = QStringLiteral("  Result := _") + n + QStringLiteral(".Add(") + n + QStringLiteral(");");
        break;
    case amClearMethod:
        kindWord = QStringLiteral("procedure ");
        text = QStringLiteral("Clear") + n + QLatin1Char(';');
        statement = QStringLiteral("  _") + n + QStringLiteral(".Clear;");
        break;
    case amDeleteMethod:
        kindWord = QStringLiteral("procedure ");
        text = QStringLiteral("Delete") + n + QStringLiteral("(Index: Integer);");
        statement = QStringLiteral("  _") + n + QStringLiteral(".Delete(Index);");
        break;
    case amIndexOfMethod:
        text = QStringLiteral("IndexOf") + n + QLatin1Char('(') + n + QStringLiteral(": ") + r + QStringLiteral("): Integer;");
        statement = QStringLiteral("  Result := _") + n + QStringLiteral(".IndexOf(") + n + QStringLiteral(");");
        break;
    case amInsertMethod:
        kindWord = QStringLiteral("procedure ");
        text = QStringLiteral("Insert") + n + QStringLiteral("(Index: Integer; ") + n + QStringLiteral(": ") + r + QStringLiteral(");");
        statement = QStringLiteral("  _") + n + QStringLiteral(".Insert(Index, ") + n + QStringLiteral(");");
        break;
    case amRemoveMethod:
        text = QStringLiteral("Remove") + n + QStringLiteral("(Value : ") + r + QStringLiteral("): Integer;");
        statement = QStringLiteral("  Result := _") + n + QStringLiteral(".Remove(Value);");
        break;
    default:
        return QString();
    }
    const QString signature = Signature(kindWord, text, isBody);
    if (isBody)
        return BodyOf(signature, statement + CRLF);
    // IndexOf is a plain lookup and stays non-virtual; the methods that change the list can be
    // overridden.
    return method == amIndexOfMethod ? signature : signature + QStringLiteral(" virtual;");
}

// An inherited attribute needs no property, even when its accessors are overridden: the ancestor's
// property calls the virtual methods. A list becomes an indexed property, with its size in the
// separate Count property.
QString TZBVOAttribute::GetProperty() const
{
    if (FAttributeInherited)
        return QString();
    const QString &n = FAttributeName;
    const QString write = FAttributeGetOnly ? QString() : QStringLiteral(" write Set") + n;
    if (isContainer())
        return QStringLiteral("property ") + n + QStringLiteral(" [Index: Integer]: ") + FReferenceClass +
               QStringLiteral(" read Get") + n + write + QLatin1Char(';');
    return QStringLiteral("property ") + n + QStringLiteral(": ") + ValueType() + QStringLiteral(" read Get") + n + write +
           QLatin1Char(';');
}

QString TZBVOAttribute::GetCountProperty() const
{
    if (FAttributeInherited || !isContainer())
        return QString();
    const QString &n = FAttributeName;
    return QStringLiteral("property ") + n + QStringLiteral("Count: Integer read Get") + n + QStringLiteral("Count;");
}

// Asks for a lookup only, not for a list, and does not look at the serialization switch, so a
// lookup without the include attribute is still ignored here.
QString TZBVOAttribute::GetNeonIgnore() const
{
    if (FAttributeInherited || !isLookup() || !NeonSupport())
        return QString();
    return QStringLiteral("[NeonIgnore]");
}

QString TZBVOAttribute::GetCreateLine() const
{
    if (FAttributeInherited)
        return QString();
    return QStringLiteral("  _") + FAttributeName + QStringLiteral(" := TZBVorant") + MetadataTypeName() +
           QStringLiteral(".Create(self);") + CRLF;
}

// Writes the assignments that set up the field. Unlike the declaration and creation lines, these
// are also given for inherited attributes, so a class can reorder or restyle what it inherits.
QString TZBVOAttribute::GetSettingsLines() const
{
    const QString field = QStringLiteral("  _") + FAttributeName;
    const bool isId = SameText(FAttributeName, QStringLiteral("Id"));
    QString lines;
    // The position is the attribute's place in the collection, so reordering the collection
    // reorders the generated class. The Id attribute gets no position, display size or visibility.
    if (!isId)
        lines += field + QStringLiteral(".Position := ") + QString::number(Index()) + QLatin1Char(';') + CRLF;
    if (!FAttributeInherited && FAttributeRequired)
        lines += field + QStringLiteral(".Required := True;") + CRLF;
    // Two zeros mean no bounds. If either differs from zero both are written, so a minimum of 0
    // with a maximum of 100 gives MinValue := 0 and MaxValue := 100.
    if (FAttributeMinValue != 0 || FAttributeMaxValue != 0)
        lines += field + QStringLiteral(".MinValue := ") + FormatBound(FAttributeMinValue) + QLatin1Char(';') + CRLF + field +
                 QStringLiteral(".MaxValue := ") + FormatBound(FAttributeMaxValue) + QLatin1Char(';') + CRLF;
    if (!isId && FAttributeDisplaySize != 0)
        lines += field + QStringLiteral(".DisplaySize := ") + QString::number(FAttributeDisplaySize) + QLatin1Char(';') + CRLF;
    if (!isId && FAttributeHidden)
        lines += field + QStringLiteral(".Visible := False;") + CRLF;
    if (FAttributeCharCase == ccUpperCase)
        lines += field + QStringLiteral(".CharCase := ccUpperCase;") + CRLF;
    else if (FAttributeCharCase == ccLowerCase)
        lines += field + QStringLiteral(".CharCase := ccLowerCase;") + CRLF;
    if (FAttributeTranslate == atMasterField) {
        lines += field + QStringLiteral(".IsMultiLanguage := True;") + CRLF;
    } else if (FAttributeTranslate == atTranslateField) {
        const QString master = QStringLiteral("  _") + MasterName();
        // Links translation and master in both directions: the translation names its owner, and
        // the master files it under its language. The generated lines use both fields, so both
        // objects must have been created before they run.
        lines += field + QStringLiteral(".IsTranslation := True;") + CRLF + field + QStringLiteral(".OwnerMultiLangAttr := _") +
                 MasterName() + QLatin1Char(';') + CRLF + master + QStringLiteral(".MultiLangTrxAttributes[") +
                 AppLanguageIdentifier(FAttributeTrxLang) + QStringLiteral("] := _") + FAttributeName + QLatin1Char(';') + CRLF;
    }
    return lines;
}

// A translation is not validated by itself. The line comes without a line break, unlike the
// creation and settings lines, so the caller must supply it.
QString TZBVOAttribute::GetValidationLine() const
{
    if (FAttributeInherited || FAttributeTranslate == atTranslateField)
        return QString();
    return QStringLiteral("  _") + FAttributeName + QStringLiteral(".CheckValid(ErrorList, GetDisplayLabel('") + FAttributeName +
           QStringLiteral("'));");
}

// Gives the code that keeps a detail's back reference in step with the list. It needs the name of
// the detail's master attribute; without one all four operations are empty.
QString TZBVOAttribute::GetContentOperation(TContentOperation operation) const
{
    if (FAttributeInherited || FAttributeMasterAttr.isEmpty())
        return QString();
    const QString &n = FAttributeName;
    const QString &m = FAttributeMasterAttr;
    const QString item = n + QStringLiteral("[Index].") + m;
    switch (operation) {
    case coAdd:
    case coRemove: {
        // Adding sets the back reference only where it is nil, so a detail that already has
        // another master keeps it. Removing clears it only where it points to this object.
        const bool adding = operation == coAdd;
        return QStringLiteral("    if (Container = _") + n + QStringLiteral(") and (") + n + QStringLiteral("[Index] <> nil) and (") +
               item + (adding ? QStringLiteral("=nil) then") : QStringLiteral("=Self) then")) + CRLF + QStringLiteral("    begin") +
               CRLF + QStringLiteral("      ") + item + (adding ? QStringLiteral(" := Self;") : QStringLiteral(" := nil;")) + CRLF +
               QStringLiteral("    end;") + CRLF;
    }
    case coDispose:
        // A read-only list gets no disposal line, though the other three operations still apply to
        // it.
        return FAttributeGetOnly ? QString() : QStringLiteral("  DisposeReferences(_") + n + QStringLiteral(");") + CRLF;
    case coAssign:
        return QStringLiteral("  _") + n + QStringLiteral(".Clear;") + CRLF;
    }
    return QString();
}

// Leaves out the first letter of the class name: TCustomer with attribute Name gives
// CUSTOMER_NAME, then CUSTOMER_NAME_EDIT and CUSTOMER_NAME_TITLE. The suffixes keep the three
// texts of one attribute apart.
QString TZBVOAttribute::CaptionKey(TDescPropertyType kind) const
{
    const QString k0 = UpperCase(VOClassName().mid(1) + QLatin1Char('_') + FAttributeName);
    switch (kind) {
    case dpDisplayLabel:
        return k0;
    case dpEditCaption:
        return k0 + QStringLiteral("_EDIT");
    case dpColumnTitle:
        return k0 + QStringLiteral("_TITLE");
    }
    return k0;
}

// Edit captions and column titles come with their fallbacks, so this can answer a text for a kind
// that has none of its own.
QString TZBVOAttribute::CaptionText(TDescPropertyType kind, bool secondLanguage) const
{
    switch (kind) {
    case dpDisplayLabel:
        return secondLanguage ? FAttributeDesc2 : FAttributeDesc;
    case dpEditCaption:
        return secondLanguage ? AttributeEditCaption2() : AttributeEditCaption();
    case dpColumnTitle:
        return secondLanguage ? AttributeColumnTitle2() : AttributeColumnTitle();
    }
    return QString();
}

// An empty first text gives no line, even when the second language has one. The message form joins
// both languages, as in KEY = Name|||Nome, and the other form writes a Pascal constant, KEY =
// 'Name';. An empty second text leaves nothing behind the separator.
QString TZBVOAttribute::CaptionLine(TDescPropertyType kind, bool messageForm) const
{
    const QString text = CaptionText(kind, false);
    if (text.isEmpty())
        return QString();
    if (messageForm)
        return CaptionKey(kind) + QStringLiteral(" = ") + DoubledQuotes(text) + QStringLiteral("|||") +
               DoubledQuotes(CaptionText(kind, true));
    return CaptionKey(kind) + QStringLiteral(" = '") + DoubledQuotes(text) + QStringLiteral("';");
}

// With number 0, attribute Customer and container Orders this gives "0 : begin MasterReference :=
// _Customer; MasterContainerName := 'Orders' end;", indented by four spaces.
QString TZBVOAttribute::GetReferenceToMasterCase(int n) const
{
    if (FReferenceContainer.isEmpty())
        return QString();
    return QStringLiteral("    ") + QString::number(n) + QStringLiteral(" : begin MasterReference := _") + FAttributeName +
           QStringLiteral("; MasterContainerName := '") + FReferenceContainer + QStringLiteral("' end;") + CRLF;
}

// Tests the same field as GetReferenceToMasterCase, so one attribute gets the same number in both
// case statements. Changing the test in one place would shift their numbers apart.
QString TZBVOAttribute::GetReferenceToMasterNameCase(int n, const QString &childPrefix) const
{
    if (FReferenceContainer.isEmpty())
        return QString();
    QString referenced = FReferenceClass;
    if (!childPrefix.isEmpty())
        referenced.insert(1, childPrefix);
    return QStringLiteral("    ") + QString::number(n) + QStringLiteral(" : begin") + CRLF + QStringLiteral("      AClassName := '") +
           referenced + QStringLiteral("'; ") + CRLF + QStringLiteral("      AAttributeName := '") + FAttributeName +
           QStringLiteral("'; ") + CRLF + QStringLiteral("    end;") + CRLF;
}

// AttributeDetailsCount calls this with a dummy number to count the branches, so the emptiness of
// the answer must not depend on n.
QString TZBVOAttribute::GetDetailReferenceCase(int n) const
{
    // The case assigns to a list of references: a list of parts is another class.
    if (FAttributeMasterAttr.isEmpty() || FAttributeType == atParts)
        return QString();
    return QStringLiteral("    ") + QString::number(n) + QStringLiteral(" : begin References := _") + FAttributeName +
           QStringLiteral("; MasterAttribName := '") + FAttributeMasterAttr + QStringLiteral("' end;") + CRLF;
}

QString TZBVOAttribute::GetDetailContainerCase(int n) const
{
    if (FAttributeContainer.isEmpty())
        return QString();
    return QStringLiteral("    ") + QString::number(n) + QStringLiteral(" : Result := _") + FAttributeName + QLatin1Char(';') + CRLF;
}

// ---------------------------------------------------------------------------------------
// TZBVOAttributes

TZBVOAttributes::TZBVOAttributes(TZBVOClass *owner) : TOwnedCollection(owner, &TZBVOAttribute::staticMetaObject) {}

// The new item joins through its constructor, which is given the collection.
TZBVOAttribute *TZBVOAttributes::Add()
{
    return new TZBVOAttribute(this);
}

TZBVOAttribute *TZBVOAttributes::Items(int index) const
{
    return ItemsAs<TZBVOAttribute>(index);
}

TZBVOClass *TZBVOAttributes::VOClass() const
{
    return qobject_cast<TZBVOClass *>(Owner());
}

namespace {

template <typename Predicate>
int CountIf(const TZBVOAttributes &attributes, Predicate predicate)
{
    int count = 0;
    for (int i = 0; i < attributes.Count(); ++i)
        count += predicate(*attributes.Items(i)) ? 1 : 0;
    return count;
}

// The case lines of every attribute, numbered from 0 over those that give one.
template <typename Producer>
QString NumberedCases(const TZBVOAttributes &attributes, Producer producer)
{
    QString text;
    // Counts the branches written and not the attributes visited. If attributes 0 and 2 of three
    // give text, their branches are numbered 0 and 1, so the case labels have no gaps.
    int n = 0;
    for (int i = 0; i < attributes.Count(); ++i) {
        const QString line = producer(*attributes.Items(i), n);
        if (!line.isEmpty()) {
            text += line;
            ++n;
        }
    }
    return text;
}

} // namespace

// Uses the same condition as GetDetailContainerCase, so the count matches the branches of
// GetDetailContainers, numbered from 0 to count minus 1.
int TZBVOAttributes::AttributeContainerCount() const
{
    return CountIf(*this, [](const TZBVOAttribute &a) { return !a.AttributeContainer().isEmpty(); });
}

// Matches the branches of both GetReferencesToMaster and GetReferencesToMasterName.
int TZBVOAttributes::ReferenceContainerCount() const
{
    return CountIf(*this, [](const TZBVOAttribute &a) { return !a.ReferenceContainer().isEmpty(); });
}

// Asks the producer itself, so its exclusion of part lists holds for the count as well.
int TZBVOAttributes::AttributeDetailsCount() const
{
    return CountIf(*this, [](const TZBVOAttribute &a) { return !a.GetDetailReferenceCase(0).isEmpty(); });
}

QString TZBVOAttributes::GetMasterAttributes(TContentOperation operation) const
{
    QString text;
    for (int i = 0; i < Count(); ++i)
        text += Items(i)->GetContentOperation(operation);
    return text;
}

QString TZBVOAttributes::GetReferencesToMaster() const
{
    return NumberedCases(*this, [](const TZBVOAttribute &a, int n) { return a.GetReferenceToMasterCase(n); });
}

QString TZBVOAttributes::GetReferencesToMasterName(const QString &childPrefix) const
{
    return NumberedCases(*this, [&childPrefix](const TZBVOAttribute &a, int n) {
        return a.GetReferenceToMasterNameCase(n, childPrefix);
    });
}

QString TZBVOAttributes::GetDetailReferences() const
{
    return NumberedCases(*this, [](const TZBVOAttribute &a, int n) { return a.GetDetailReferenceCase(n); });
}

QString TZBVOAttributes::GetDetailContainers() const
{
    return NumberedCases(*this, [](const TZBVOAttribute &a, int n) { return a.GetDetailContainerCase(n); });
}

// Finds the first attribute with exactly this storage name, letter case included. On a miss index
// is set to -1, so a caller must look at the answer before using it.
bool TZBVOAttributes::GetVOAttributePos(const QString &storageName, int &index) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->StorageName() == storageName) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

// The size is -1 for an unknown storage name, which differs from the 0 of a known attribute
// without a size.
bool TZBVOAttributes::GetVOSize(const QString &storageName, int &size) const
{
    int index = -1;
    const bool found = GetVOAttributePos(storageName, index);
    size = found ? Items(index)->AttributeSize() : -1;
    return found;
}

bool TZBVOAttributes::GetVODisplaySize(const QString &storageName, int &size) const
{
    int index = -1;
    const bool found = GetVOAttributePos(storageName, index);
    size = found ? Items(index)->AttributeDisplaySize() : -1;
    return found;
}

// Pascal names ignore letter case, so "code" is refused beside "Code". The search does not leave
// out an attribute that is being renamed, so its present name counts as taken too.
bool TZBVOAttributes::IsAcceptableName(const QString &name) const
{
    if (!IsValidAttributeIdentifier(name))
        return false;
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->AttributeName(), name))
            return false;
    return true;
}
