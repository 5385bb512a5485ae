/*
 * Turns the description of one class into Delphi source: its declaration lines, its method bodies
 * and the caption lines that go with them. GetDeclaration and GetImplementation both ask Override
 * for each class-level method and get its signature, its condition and its body from one place, so
 * that the two halves agree. Text that belongs to a single attribute comes from the attribute
 * list, in list order. Nothing is cached: each call builds its text from the current fields. The
 * collection at the end holds the classes and leads each one to the unit maker for its settings.
 */
#include "ZBVOClass.h"

#include "SysUtils.h"
#include "VorantMetadataQuoting.h"
#include "ZBUnitMaker.h"

#include <array>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString DeclarationIndent = QStringLiteral("    ");
const QString ObjectRootClass = QStringLiteral("TZBVorantObject");
const QString SelectRootClass = QStringLiteral("TZBSelectObject");

// The class-level overrides; the declaration and the implementation list them in the
// orders below.
enum TOverrideId {
    // GetDisplayLabel, GetEditCaption and GetColumnTitle must stay adjacent and in the order of
    // TDescPropertyType, because Override computes the caption kind by subtraction.
    oBeforeCreateAttributes,
    oBeforeDispose,
    oAfterAssign,
    oAfterCreateAttributes,
    oCheckValues,
    oBeforeContentChange,
    oAfterContentChange,
    oGetReferenceToMaster,
    oReferenceToMasterCount,
    oGetReferenceToMasterName,
    oDetailReferencesCount,
    oContainerCount,
    oGetDetailReference,
    oGetDetailContainer,
    oGetClassDescription,
    oGetPropHelpContext,
    oGetDisplayLabel,
    oGetEditCaption,
    oGetColumnTitle,
    oGetIDSize,
    oisDictionarySystemClass,
    oGetAttribute,
    oHasMultiLanguageAttributes,
    oHasDescriptionLocalized,
};

// An override has to stand in exactly one of the two declaration lists and also in
// ImplementedOverrides; otherwise the unit declares a method without a body, or the reverse. At
// present 8 protected and 16 public entries match the 24 implemented ones.
constexpr std::array ProtectedOverrides{oBeforeCreateAttributes, oBeforeDispose,       oAfterAssign,
                                        oAfterCreateAttributes,  oCheckValues,         oBeforeContentChange,
                                        oAfterContentChange,     oGetReferenceToMaster};

constexpr std::array PublicOverrides{
    oReferenceToMasterCount, oGetReferenceToMasterName, oDetailReferencesCount, oContainerCount,
    oGetDetailReference,     oGetDetailContainer,       oGetClassDescription,   oGetPropHelpContext,
    oGetDisplayLabel,        oGetEditCaption,           oGetColumnTitle,        oGetIDSize,
    oisDictionarySystemClass, oGetAttribute,            oHasMultiLanguageAttributes, oHasDescriptionLocalized};

constexpr std::array ImplementedOverrides{
    oDetailReferencesCount, oContainerCount,        oGetDetailReference,      oGetDetailContainer,
    oGetClassDescription,   oGetPropHelpContext,    oGetDisplayLabel,         oGetEditCaption,
    oGetColumnTitle,        oGetIDSize,             oisDictionarySystemClass, oGetAttribute,
    oHasMultiLanguageAttributes, oHasDescriptionLocalized, oBeforeCreateAttributes, oBeforeDispose,
    oAfterAssign,           oAfterCreateAttributes, oCheckValues,             oBeforeContentChange,
    oAfterContentChange,    oGetReferenceToMaster,  oReferenceToMasterCount,  oGetReferenceToMasterName};

// A container's count getter follows its getter.
constexpr std::array<TAttributeMethod, 8> BodyMethodOrder{amAddMethod,     amClearMethod,  amDeleteMethod,
                                                          amReadMethod,    amIndexOfMethod, amInsertMethod,
                                                          amRemoveMethod,  amWriteMethod};

// The methods declared in the public section. The read and write accessors are absent because
// GetDeclaration puts them in the protected section.
constexpr std::array<TAttributeMethod, 6> ContainerMethodOrder{amAddMethod,     amClearMethod,  amDeleteMethod,
                                                               amIndexOfMethod, amInsertMethod, amRemoveMethod};

// Adds the delimiters only and doubles no quote inside the text, so it suits identifiers such as
// attribute names. Free text has to pass through DoubledQuotes first.
QString Quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The result becomes part of generated method names, as in GetEditCaption, so these words must
// match the names used in the overrides.
QString CaptionKindName(TDescPropertyType kind)
{
    switch (kind) {
    case dpDisplayLabel:
        return QStringLiteral("DisplayLabel");
    case dpEditCaption:
        return QStringLiteral("EditCaption");
    case dpColumnTitle:
        return QStringLiteral("ColumnTitle");
    }
    return QString();
}

// The lines must arrive indented and ending in a line break, because the closing end is appended
// directly behind them.
QString ContentChangeBody(const QString &changeType, const QString &lines)
{
    return QStringLiteral("  inherited;") + CRLF + QStringLiteral("  if ChangeType = ") + changeType + QStringLiteral(" then") +
           CRLF + QStringLiteral("  begin") + CRLF + lines + QStringLiteral("  end;") + CRLF;
}

// Both content-change overrides share this parameter list. The gap is the text placed right after
// the opening bracket: one space for BeforeContentChange, nothing for AfterContentChange.
QString ContentChangeText(const QString &name, const QString &gap)
{
    return name + QStringLiteral("(") + gap + QStringLiteral("Container: TVorantContainer;") + CRLF +
           QStringLiteral("  ChangeType: TVorantContentChangeType; Index: Integer; AObject: TVorantObject);");
}

} // namespace

// One class-level method in pieces. The kind word is kept apart from the signature because the
// implementation inserts the class name between them: "procedure " and "BeforeDispose;" become
// "procedure TCustomer.BeforeDispose;", while the declaration simply joins the two.
struct TZBVOClass::TOverride
{
    QString KindWord;
    QString Text;
    // False keeps the method out of both the declaration and the implementation, even though its
    // text and body may be filled in.
    bool Written = false;
    QString Body;
};

// The list receives this class as its owner, which is how an attribute finds its way back to the
// class.
TZBVOClass::TZBVOClass(TCollection *collection) : TCollectionItem(collection), FAttributeList(new TZBVOAttributes(this)) {}

TZBVOClass::~TZBVOClass()
{
    delete FAttributeList;
}

// Copies the fields directly and rebuilds the attribute list from copies, so the two classes share
// no attribute. A source of another type is handed to the base class.
void TZBVOClass::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TZBVOClass *>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    FVOClassName = other->FVOClassName;
    FVOClassDesc = other->VOClassDesc();
    FVOClassDesc2 = other->VOClassDesc2();
    FBaseClass = other->FBaseClass;
    FStorageName = other->FStorageName;
    FChildUnitPrefix = other->FChildUnitPrefix;
    // Takes the resolved name through the getter. A unit name that the source derives from its
    // class name therefore becomes a stored one here and no longer follows a later rename.
    FChildUnitName = other->ChildUnitName();
    FConstValues = other->FConstValues;
    FIsSystemClass = other->FIsSystemClass;
    FHasMultiLangAttr = other->FHasMultiLangAttr;
    FHasDescriptionLocalized = other->FHasDescriptionLocalized;
    // The old attributes must go first, or the copied ones would be appended to them.
    FAttributeList->Clear();
    for (int i = 0; i < other->FAttributeList->Count(); ++i)
        FAttributeList->Add()->Assign(other->FAttributeList->Items(i));
    Changed(false);
}

// An empty base class means the object root class. GetsCheckValues relies on the same
// substitution, so a class without a base is treated there as a direct child of the root.
QString TZBVOClass::DeclaredBaseClass() const
{
    return FBaseClass.isEmpty() ? ObjectRootClass : FBaseClass;
}

QString TZBVOClass::ChildUnitName() const
{
    // Without a stored name, the first letter of the class name gives way to the prefix: with the
    // prefix "Child", TCustomer yields ChildCustomer. A name of one letter would leave nothing
    // behind the prefix, so the stored empty name is returned instead.
    if (FChildUnitName.isEmpty() && FVOClassName.size() > 1)
        return FChildUnitPrefix + FVOClassName.mid(1);
    return FChildUnitName;
}

// Ends every line with a line break, the last one too; SetConstValues removes the empty entry this
// causes when the text is read back.
QString TZBVOClass::ConstValues() const
{
    QString text;
    for (const QString &line : FConstValues)
        text += line + CRLF;
    return text;
}

void TZBVOClass::SetConstValues(const QString &value)
{
    // Text that ends in a line break splits into one extra empty entry, and empty text splits into
    // a single empty entry. Dropping that last entry lets ConstValues and this setter round-trip
    // without growing, and turns empty text into an empty list. Only one entry is dropped, so
    // further blank lines at the end survive.
    FConstValues = AdjustLineBreaks(value).split(CRLF);
    if (!FConstValues.isEmpty() && FConstValues.last().isEmpty())
        FConstValues.removeLast();
}

// Null when the class belongs to no TZBVOClasses collection or that collection's owner is no unit
// maker; callers have to check.
TZBUnitMaker *TZBVOClass::UnitMaker() const
{
    const auto *classes = qobject_cast<const TZBVOClasses *>(Collection());
    return classes ? classes->UnitMaker() : nullptr;
}

QString TZBVOClass::ChildPrefix() const
{
    const TZBUnitMaker *maker = UnitMaker();
    return maker ? maker->ChildPrefix() : QString();
}

QString TZBVOClass::GetDisplayName() const
{
    const QString text = FVOClassName + QStringLiteral(" - ") + FBaseClass + QStringLiteral(" - ") + FStorageName;
    // The compared text is what remains when class name, base class and storage name are all
    // empty; only then does the base class supply the name.
    return text == QStringLiteral(" -  - ") ? TCollectionItem::GetDisplayName() : text;
}

// Drops the first letter of the class name: TCustomer gives CUSTOMER_CLASS_DESCRIPTION.
// GetClassDescription returns this key as a bare identifier, so the caption lines must define it
// under exactly the same name.
QString TZBVOClass::CaptionKey() const
{
    return UpperCase(FVOClassName.mid(1)) + QStringLiteral("_CLASS_DESCRIPTION");
}

// The class description comes first, then up to three lines for each attribute. The message form
// carries both languages in one line, as in "KEY = first|||second"; the other form is a Pascal
// constant with the first language only. Each attribute line keeps a pointer into the attribute
// list, so the result must not outlive those attributes.
QList<TVOCaptionLine> TZBVOClass::CaptionLines(bool messageForm) const
{
    QList<TVOCaptionLine> lines;
    // The class line has no attribute, which the null pointer marks; its display-label kind merely
    // fills the field.
    if (messageForm)
        lines.append({CaptionKey() + QStringLiteral(" = ") + DoubledQuotes(VOClassDesc()) + QStringLiteral("|||") +
                          DoubledQuotes(VOClassDesc2()),
                      nullptr, dpDisplayLabel});
    else
        lines.append({CaptionKey() + QStringLiteral(" = '") + DoubledQuotes(VOClassDesc()) + QStringLiteral("';"), nullptr,
                      dpDisplayLabel});
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        for (const TDescPropertyType kind : {dpDisplayLabel, dpEditCaption, dpColumnTitle}) {
            const QString line = attribute->CaptionLine(kind, messageForm);
            if (!line.isEmpty())
                lines.append({line, attribute, kind});
        }
    }
    return lines;
}

QString TZBVOClass::MetadataBlock() const
{
    const QString tag = QStringLiteral("  {VOMETADATA");
    QString block = tag;
    if (!FStorageName.isEmpty())
        block += QStringLiteral(" stored ") + QuoteMetadataValue(FStorageName, QLatin1Char('\'')) + QLatin1Char(';');
    const QString childPrefix = ChildPrefix();
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const QString text = FAttributeList->Items(i)->GetMetadata(childPrefix);
        // Attributes without metadata are skipped so that they leave no blank line in the block.
        if (Trim(text).isEmpty())
            continue;
        // While the block still equals its opening tag, nothing has been written and the first
        // entry follows on the same line after a space. Once a stored clause or an entry is there,
        // each further entry starts on a new indented line.
        block += (block == tag ? QStringLiteral(" ") : CRLF + DeclarationIndent) + text;
    }
    return block + QStringLiteral(" }");
}

// Decides whether BeforeCreateAttributes and GetAttribute are written; a class whose attributes
// are all inherited needs neither.
bool TZBVOClass::AnyOwnAttribute() const
{
    for (int i = 0; i < FAttributeList->Count(); ++i)
        if (!FAttributeList->Items(i)->AttributeInherited())
            return true;
    return false;
}

// CheckValues is written only for a class directly below one of the two root classes, and only if
// at least one attribute has a validation line. A class with any other base gets no override,
// whatever its attributes hold.
bool TZBVOClass::GetsCheckValues() const
{
    const QString base = DeclaredBaseClass();
    if (base != ObjectRootClass && base != SelectRootClass)
        return false;
    for (int i = 0; i < FAttributeList->Count(); ++i)
        if (!FAttributeList->Items(i)->GetValidationLine().isEmpty())
            return true;
    return false;
}

// The single source for every class-level method: kind word, signature, condition and body. Body
// and signature are built even when the condition is false, so the helpers called here must cope
// with an empty list or missing settings. Line breaks inside a signature are kept as they are;
// GetDeclaration adds its own indent to them.
TZBVOClass::TOverride TZBVOClass::Override(int which) const
{
    const TZBVOAttributes &attributes = *FAttributeList;
    const QString procedure = QStringLiteral("procedure ");
    const QString function = QStringLiteral("function ");
    const QString classFunction = QStringLiteral("class function ");
    const QString inherited = QStringLiteral("  inherited;") + CRLF;
    const QString caseOf = QStringLiteral("  case Index of") + CRLF;
    const QString endCase = QStringLiteral("  end;") + CRLF;
    const auto result = [](const QString &value) { return QStringLiteral("  Result := ") + value + QLatin1Char(';') + CRLF; };
    const QString resultTrue = result(QStringLiteral("True"));
    switch (which) {
    case oBeforeCreateAttributes:
        return {procedure, QStringLiteral("BeforeCreateAttributes;"), AnyOwnAttribute(), CreateAttributesBody()};
    case oBeforeDispose: {
        const QString lines = attributes.GetMasterAttributes(coDispose);
        return {procedure, QStringLiteral("BeforeDispose;"), !lines.isEmpty(), inherited + lines};
    }
    case oAfterAssign: {
        const QString lines = attributes.GetMasterAttributes(coAssign);
        return {procedure, QStringLiteral("AfterAssign;"), !lines.isEmpty(), inherited + lines};
    }
    case oAfterCreateAttributes:
        // Written without a condition, so with no settings lines the body is just the inherited
        // call.
        return {procedure, QStringLiteral("AfterCreateAttributes;"), true, AfterCreateAttributesBody()};
    case oCheckValues:
        return {procedure, QStringLiteral("CheckValues( ErrorList : TStringList );"), GetsCheckValues(), CheckValuesBody()};
    case oBeforeContentChange: {
        const QString lines = attributes.GetMasterAttributes(coRemove);
        // References are removed before the content changes and added after it, each guarded by
        // its change type, so the two methods act on opposite operations.
        return {procedure, ContentChangeText(QStringLiteral("BeforeContentChange"), QStringLiteral(" ")), !lines.isEmpty(),
                ContentChangeBody(QStringLiteral("ctRemove"), lines)};
    }
    case oAfterContentChange: {
        const QString lines = attributes.GetMasterAttributes(coAdd);
        return {procedure, ContentChangeText(QStringLiteral("AfterContentChange"), QString()), !lines.isEmpty(),
                ContentChangeBody(QStringLiteral("ctAdd"), lines)};
    }
    case oGetReferenceToMaster:
        // This method, ReferenceToMasterCount and GetReferenceToMasterName share one condition and
        // appear together or not at all. The else branch sets both out parameters, so an index
        // outside the numbered cases still gives defined results.
        return {procedure,
                QStringLiteral("GetReferenceToMaster(Index: integer;") + CRLF +
                    QStringLiteral("  out MasterReference : TZBVorantReference; out MasterContainerName : string);"),
                attributes.ReferenceContainerCount() > 0,
                caseOf + attributes.GetReferencesToMaster() +
                    QStringLiteral("  else begin MasterReference := nil; MasterContainerName := ''; end;") + CRLF + endCase};
    case oReferenceToMasterCount:
        return {classFunction, QStringLiteral("ReferenceToMasterCount : integer;"), attributes.ReferenceContainerCount() > 0,
                result(QString::number(attributes.ReferenceContainerCount()))};
    case oGetReferenceToMasterName:
        return {QStringLiteral("class procedure "),
                QStringLiteral("GetReferenceToMasterName(Index: integer; out AClassName: string; out AAttributeName: string);"),
                attributes.ReferenceContainerCount() > 0,
                caseOf + attributes.GetReferencesToMasterName(ChildPrefix()) + CRLF + QStringLiteral("    else begin") + CRLF +
                    QStringLiteral("      AClassName := '';") + CRLF + QStringLiteral("      AAttributeName := '';") + CRLF +
                    QStringLiteral("    end;") + CRLF + endCase};
    case oDetailReferencesCount:
        return {classFunction, QStringLiteral("DetailReferencesCount: integer;"), attributes.AttributeDetailsCount() > 0,
                QStringLiteral("  Result := ") + QString::number(attributes.AttributeDetailsCount()) + CRLF};
    case oContainerCount:
        return {classFunction, QStringLiteral("ContainerCount: integer;"), attributes.AttributeContainerCount() > 0,
                result(QString::number(attributes.AttributeContainerCount()))};
    case oGetDetailReference:
        // Depends on the same attribute count as DetailReferencesCount, so the count and the
        // indexed method are written together; the container pair below works in the same way.
        return {procedure,
                QStringLiteral("GetDetailReference(Index: integer;") + CRLF +
                    QStringLiteral("  out References: TZBVorantReferences; out MasterAttribName: string);"),
                attributes.AttributeDetailsCount() > 0,
                caseOf + attributes.GetDetailReferences() + QStringLiteral("  else References := nil") + CRLF + endCase};
    case oGetDetailContainer:
        return {function, QStringLiteral("GetDetailContainer(Index: integer) : TVorantContainer;"),
                attributes.AttributeContainerCount() > 0,
                caseOf + attributes.GetDetailContainers() + QStringLiteral("  else Result := nil") + CRLF + endCase};
    case oGetClassDescription:
        // The key is written without quotes: the generated function returns the constant of that
        // name, not the key's text.
        return {classFunction, QStringLiteral("GetClassDescription : string;"), true, result(CaptionKey())};
    case oGetPropHelpContext:
        return {classFunction, QStringLiteral("GetPropHelpContext(const PropertyName : string) : integer;"), true,
                PropHelpContextBody()};
    case oGetDisplayLabel:
    case oGetEditCaption:
    case oGetColumnTitle: {
        // Maps the override to its caption kind by distance: GetDisplayLabel gives 0,
        // GetEditCaption 1 and GetColumnTitle 2, the values of dpDisplayLabel, dpEditCaption and
        // dpColumnTitle.
        const auto kind = TDescPropertyType(which - oGetDisplayLabel);
        return {classFunction, QStringLiteral("Get") + CaptionKindName(kind) + QStringLiteral("(const PropertyName: string): string;"),
                true, CaptionFunctionBody(kind)};
    }
    case oGetIDSize: {
        const QString body = IDSizeBody();
        return {classFunction, QStringLiteral("GetIDSize : integer;"), !body.isEmpty(), body};
    }
    case oisDictionarySystemClass:
        return {classFunction, QStringLiteral("isDictionarySystemClass : boolean;"), FIsSystemClass, resultTrue};
    case oGetAttribute:
        return {function, QStringLiteral("GetAttribute(const PropertyName : string) : TVorantAttribute;"), AnyOwnAttribute(),
                GetAttributeBody()};
    case oHasMultiLanguageAttributes:
        return {classFunction, QStringLiteral("HasMultiLanguageAttributes : boolean;"), FHasMultiLangAttr, resultTrue};
    case oHasDescriptionLocalized:
        return {classFunction, QStringLiteral("HasDescriptionLocalized : boolean;"), FHasDescriptionLocalized, resultTrue};
    }
    // An unknown id gives an empty entry whose Written is false, so callers skip it.
    return {};
}

// The creation lines come before the inherited call, the reverse of AfterCreateAttributesBody,
// where the inherited call runs first and the settings lines follow.
QString TZBVOClass::CreateAttributesBody() const
{
    QString body;
    for (int i = 0; i < FAttributeList->Count(); ++i)
        body += FAttributeList->Items(i)->GetCreateLine();
    return body + QStringLiteral("  inherited;") + CRLF;
}

QString TZBVOClass::AfterCreateAttributesBody() const
{
    QString body = QStringLiteral("  inherited;") + CRLF;
    for (int i = 0; i < FAttributeList->Count(); ++i)
        body += FAttributeList->Items(i)->GetSettingsLines();
    return body;
}

QString TZBVOClass::CheckValuesBody() const
{
    QString body = QStringLiteral("  inherited;") + CRLF;
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const QString line = FAttributeList->Items(i)->GetValidationLine();
        // Validation lines arrive without a line break, unlike creation and settings lines, so it
        // is added here.
        if (!line.isEmpty())
            body += line + CRLF;
    }
    return body;
}

// Empty when no attribute is stored as ID or when its display size is 32; Override then leaves
// GetIDSize out and the inherited value holds. A display size of 40 writes "Result := 40;".
QString TZBVOClass::IDSizeBody() const
{
    int displaySize = -1;
    if (!FAttributeList->GetVODisplaySize(QStringLiteral("ID"), displaySize) || displaySize == 32)
        return QString();
    return QStringLiteral("  Result := ") + QString::number(displaySize) + QLatin1Char(';') + CRLF;
}

// Builds a single if/else chain behind the inherited call. An empty property name asks for the
// help context of the class itself, and since that test is always written, each attribute can
// start with else. The one semicolon is added after the last branch, because Pascal does not allow
// it before else.
QString TZBVOClass::PropHelpContextBody() const
{
    QString body = QStringLiteral("  Result := inherited GetPropHelpContext(PropertyName);") + CRLF +
                   QStringLiteral("  if PropertyName = '' then ") + CRLF + QStringLiteral("    Result := ") +
                   QString::number(FHelpContext);
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        // Zero counts as not set; without a branch the inherited result stands.
        if (attribute->AttributeHelpContext() == 0)
            continue;
        body += CRLF + QStringLiteral("  else if SameText(PropertyName, ") + Quoted(attribute->AttributeName()) +
                QStringLiteral(") then") + CRLF + QStringLiteral("    Result := ") +
                QString::number(attribute->AttributeHelpContext());
    }
    return body + QLatin1Char(';') + CRLF;
}

QString TZBVOClass::CaptionFunctionBody(TDescPropertyType kind) const
{
    QString body = QStringLiteral("  Result := inherited Get") + CaptionKindName(kind) + QStringLiteral("(PropertyName);") + CRLF;
    // There is no fixed first test here, so the flag decides whether a branch opens the chain or
    // continues it with else.
    bool first = true;
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        const QString key = attribute->CaptionKey(kind);
        // An attribute without a caption of this kind gets no branch and keeps the inherited text.
        // If all are skipped, the closing semicolon stands alone as an empty statement, which
        // Pascal accepts.
        if (!attribute->isDescAvailable(kind) || Trim(key).isEmpty())
            continue;
        body += (first ? QStringLiteral("  ") : CRLF + QStringLiteral("  else ")) + QStringLiteral("if SameText(PropertyName, ") +
                Quoted(attribute->AttributeName()) + QStringLiteral(") then") + CRLF + QStringLiteral("    Result := ") + key;
        first = false;
    }
    return body + QLatin1Char(';') + CRLF;
}

// Maps a property name to the field named with a leading underscore: Name leads to _Name. The
// comparison ignores letter case through SameText.
QString TZBVOClass::GetAttributeBody() const
{
    QString body = QStringLiteral("  Result := inherited GetAttribute(PropertyName);") + CRLF;
    bool first = true;
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        // The inherited GetAttribute call above is left to answer for these.
        if (attribute->AttributeInherited())
            continue;
        body += (first ? QStringLiteral("  ") : CRLF + QStringLiteral(" else ")) + QStringLiteral("if SameText(PropertyName, ") +
                Quoted(attribute->AttributeName()) + QStringLiteral(") then") + CRLF + QStringLiteral("    Result := _") +
                attribute->AttributeName();
        first = false;
    }
    return body + QLatin1Char(';') + CRLF;
}

// Appends one kind of method for all attributes, as indented declarations or as full bodies. The
// count getter is fetched here right after each read method, which is why neither method order
// lists it; adding it there would write it twice.
void TZBVOClass::AddAttributeMethods(QStringList &blocks, TAttributeMethod method, bool isBody) const
{
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        const QString text = attribute->GetMethod(method, isBody);
        if (!text.isEmpty())
            blocks.append(isBody ? text : DeclarationIndent + text);
        if (method == amReadMethod) {
            const QString count = attribute->GetMethod(amReadCountMethod, isBody);
            if (!count.isEmpty())
                blocks.append(isBody ? count : DeclarationIndent + count);
        }
    }
}

// Writes the sections in the order fields, private, protected, public, published, as Delphi source
// lines. One entry may itself hold several lines, so the number of entries is not the number of
// lines.
QStringList TZBVOClass::GetDeclaration() const
{
    QStringList lines;
    lines.append(QStringLiteral("  ") + FVOClassName + QStringLiteral(" = class(") + DeclaredBaseClass() + QLatin1Char(')'));
    lines.append(MetadataBlock());
    // Without attributes the class is only its header and metadata, with no override at all, not
    // even the unconditional ones. GetImplementation makes the same test and has to keep making
    // it, or bodies would appear without declarations.
    if (FAttributeList->Count() == 0) {
        lines.append(QStringLiteral("  end;"));
        return lines;
    }
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        // The Neon text must stay directly in front of the field it belongs to; the same pairing
        // returns with the properties in the published section.
        for (const QString &text : {attribute->GetNeonInclude(), attribute->GetFieldDeclaration()})
            if (!text.isEmpty())
                lines.append(DeclarationIndent + text);
    }
    // The private section is left empty on purpose of layout: protected follows at once, and
    // Pascal accepts a section without members.
    lines.append(QStringLiteral("  private"));
    lines.append(QStringLiteral("  protected"));
    AddAttributeMethods(lines, amReadMethod, false);
    AddAttributeMethods(lines, amWriteMethod, false);
    const auto declare = [this, &lines](int which) {
        const TOverride item = Override(which);
        // Replace changes a string in place, so it works on a copy of the signature. Continuation
        // lines get the same four spaces as the first: one that starts with two spaces ends up
        // with six.
        if (item.Written)
            lines.append(DeclarationIndent + item.KindWord + QString(item.Text).replace(CRLF, CRLF + DeclarationIndent) +
                         QStringLiteral(" override;"));
    };
    for (const TOverrideId which : ProtectedOverrides)
        declare(which);
    lines.append(QStringLiteral("  public"));
    for (const TOverrideId which : PublicOverrides)
        declare(which);
    for (const TAttributeMethod method : ContainerMethodOrder)
        AddAttributeMethods(lines, method, false);
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        // Containers are listed in the public section with their count property; all other
        // properties go to the published section below.
        if (!attribute->isContainer())
            continue;
        for (const QString &text : {attribute->GetProperty(), attribute->GetCountProperty()})
            if (!text.isEmpty())
                lines.append(DeclarationIndent + text);
    }
    lines.append(QStringLiteral("  published"));
    for (int i = 0; i < FAttributeList->Count(); ++i) {
        const TZBVOAttribute *attribute = FAttributeList->Items(i);
        if (attribute->isContainer())
            continue;
        for (const QString &text : {attribute->GetNeonIgnore(), attribute->GetProperty()})
            if (!text.isEmpty())
                lines.append(DeclarationIndent + text);
    }
    lines.append(QStringLiteral("  end;"));
    return lines;
}

// Returns one block per method, without blank lines between them: a heading comment, the
// overrides, then the attribute methods kind by kind. Since the overrides pass through the same
// Written test as in GetDeclaration, each body has its declaration.
QStringList TZBVOClass::GetImplementation() const
{
    QStringList blocks;
    if (FAttributeList->Count() == 0)
        return blocks;
    blocks.append(QStringLiteral("{ ") + FVOClassName + QStringLiteral(" }"));
    for (const TOverrideId which : ImplementedOverrides) {
        const TOverride item = Override(which);
        if (item.Written)
            blocks.append(item.KindWord + FVOClassName + QLatin1Char('.') + item.Text + CRLF + QStringLiteral("begin") + CRLF +
                          item.Body + QStringLiteral("end;"));
    }
    for (const TAttributeMethod method : BodyMethodOrder)
        AddAttributeMethods(blocks, method, true);
    return blocks;
}

// ---------------------------------------------------------------------------------------
// TZBVOClasses

TZBVOClasses::TZBVOClasses(TZBUnitMaker *owner) : TOwnedCollection(owner, &TZBVOClass::staticMetaObject) {}

// The new class is handed this collection in its constructor; callers fill it afterwards.
TZBVOClass *TZBVOClasses::Add()
{
    return new TZBVOClass(this);
}

TZBVOClass *TZBVOClasses::Items(int index) const
{
    return ItemsAs<TZBVOClass>(index);
}

// Null when the owner is not a unit maker, which TZBVOClass::UnitMaker passes on.
TZBUnitMaker *TZBVOClasses::UnitMaker() const
{
    return qobject_cast<TZBUnitMaker *>(Owner());
}

// Finds the first class with exactly this name, letter case included. On failure the index is set
// to -1, so a value the caller held there before is lost.
bool TZBVOClasses::GetVOClassPos(const QString &name, int &index) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->VOClassName() == name) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}
