#pragma once

// One attribute of a class that the unit maker writes, and every piece of generated text
// that belongs to it alone: its statement in the class's metadata block, its field, its
// accessors and list methods, its property, its creation and settings lines, its
// validation line, its caption lines and keys, and the case lines the class-level
// overrides assemble. Each producer gives an empty text when its condition does not hold.

#include "Classes.h"
#include "ZBClasses.h"
#include "ZBMultiLanguage.h"

#include <QString>
#include <QStringList>

namespace ZBUnitMakerTypes {
Q_NAMESPACE

// Scoped: the persistence framework's attribute types use the same value names.
enum class TVOAttributeType {
    atUnknown,
    atInteger,
    atFloat,
    atCurrency,
    atBoolean,
    atString,
    atDateTime,
    atBlob,
    atMemo,
    atGraphic,
    atPart,
    atReference,
    atParts,
    atReferences,
};
Q_ENUM_NS(TVOAttributeType)

enum TAttributeTranslate { atNone, atMasterField, atTranslateField };
Q_ENUM_NS(TAttributeTranslate)

enum TAttributeMethod {
    amReadMethod,
    amReadCountMethod,
    amWriteMethod,
    amAddMethod,
    amClearMethod,
    amDeleteMethod,
    amIndexOfMethod,
    amInsertMethod,
    amRemoveMethod,
};
Q_ENUM_NS(TAttributeMethod)

enum TDescPropertyType { dpDisplayLabel, dpEditCaption, dpColumnTitle };
Q_ENUM_NS(TDescPropertyType)

enum TContentOperation { coAdd, coRemove, coDispose, coAssign };
Q_ENUM_NS(TContentOperation)

} // namespace ZBUnitMakerTypes

using ZBUnitMakerTypes::TAttributeMethod;
using ZBUnitMakerTypes::TAttributeTranslate;
using ZBUnitMakerTypes::TContentOperation;
using ZBUnitMakerTypes::TDescPropertyType;
using ZBUnitMakerTypes::TVOAttributeType;
using enum ZBUnitMakerTypes::TAttributeMethod;
using enum ZBUnitMakerTypes::TAttributeTranslate;
using enum ZBUnitMakerTypes::TContentOperation;
using enum ZBUnitMakerTypes::TDescPropertyType;

class TZBVOAttributes;
class TZBVOClass;

// The name the metadata block and the field class give a kind ("String").
QString VOAttributeTypeName(TVOAttributeType attributeType);
// The text with each single quote doubled, as it stands inside a Pascal string.
QString DoubledQuotes(const QString &text);
// The Delphi identifier of a language ("mlEnglish").
QString AppLanguageIdentifier(TAppLanguage language);
// A Pascal identifier that a property of a generated class may take (IsReservedPascalName).
bool IsValidAttributeIdentifier(const QString &name);

class TZBVOAttribute : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString AttributeName READ AttributeName WRITE SetAttributeName)
    Q_PROPERTY(QString StorageName READ StorageName WRITE SetStorageName)
    Q_PROPERTY(ZBUnitMakerTypes::TVOAttributeType AttributeType READ AttributeType WRITE SetAttributeType)
    Q_PROPERTY(bool AttributeInherited READ AttributeInherited WRITE SetAttributeInherited)
    Q_PROPERTY(QString AttributeDesc READ AttributeDesc WRITE SetAttributeDesc)
    Q_PROPERTY(QString AttributeDesc2 READ AttributeDesc2 WRITE SetAttributeDesc2)
    Q_PROPERTY(QString AttributeEditCaption READ AttributeEditCaption WRITE SetAttributeEditCaption)
    Q_PROPERTY(QString AttributeEditCaption2 READ AttributeEditCaption2 WRITE SetAttributeEditCaption2)
    Q_PROPERTY(QString AttributeColumnTitle READ AttributeColumnTitle WRITE SetAttributeColumnTitle)
    Q_PROPERTY(QString AttributeColumnTitle2 READ AttributeColumnTitle2 WRITE SetAttributeColumnTitle2)
    Q_PROPERTY(int AttributeSize READ AttributeSize WRITE SetAttributeSize)
    Q_PROPERTY(int AttributePrecision READ AttributePrecision WRITE SetAttributePrecision)
    Q_PROPERTY(int AttributeDisplaySize READ AttributeDisplaySize WRITE SetAttributeDisplaySize)
    Q_PROPERTY(bool AttributeRequired READ AttributeRequired WRITE SetAttributeRequired)
    Q_PROPERTY(bool AttributeUseNull READ AttributeUseNull WRITE SetAttributeUseNull)
    Q_PROPERTY(bool AttributeHidden READ AttributeHidden WRITE SetAttributeHidden)
    Q_PROPERTY(bool AttributeGetOnly READ AttributeGetOnly WRITE SetAttributeGetOnly)
    Q_PROPERTY(int AttributeHelpContext READ AttributeHelpContext WRITE SetAttributeHelpContext)
    Q_PROPERTY(QString AttributeEditMask READ AttributeEditMask WRITE SetAttributeEditMask)
    Q_PROPERTY(QString AttributeValidChars READ AttributeValidChars WRITE SetAttributeValidChars)
    Q_PROPERTY(QString AttributeDefValue READ AttributeDefValue WRITE SetAttributeDefValue)
    Q_PROPERTY(double AttributeMinValue READ AttributeMinValue WRITE SetAttributeMinValue)
    Q_PROPERTY(double AttributeMaxValue READ AttributeMaxValue WRITE SetAttributeMaxValue)
    Q_PROPERTY(QString AttributeMasterAttr READ AttributeMasterAttr WRITE SetAttributeMasterAttr)
    Q_PROPERTY(QString AttributeMasterField READ AttributeMasterField WRITE SetAttributeMasterField)
    Q_PROPERTY(QString AttributeContainer READ AttributeContainer WRITE SetAttributeContainer)
    Q_PROPERTY(QString ReferenceClass READ ReferenceClass WRITE SetReferenceClass)
    Q_PROPERTY(QString ReferenceContainer READ ReferenceContainer WRITE SetReferenceContainer)
    Q_PROPERTY(bool ReferenceReadOnly READ ReferenceReadOnly WRITE SetReferenceReadOnly)
    Q_PROPERTY(ZBUnitMakerTypes::TAttributeTranslate AttributeTranslate READ AttributeTranslate WRITE SetAttributeTranslate)
    Q_PROPERTY(bool AttributeDefaultTrx READ AttributeDefaultTrx WRITE SetAttributeDefaultTrx)
    Q_PROPERTY(ZBClassesTypes::TZBCharCase AttributeCharCase READ AttributeCharCase WRITE SetAttributeCharCase)
    Q_PROPERTY(bool AttributeNoSerialize READ AttributeNoSerialize WRITE SetAttributeNoSerialize)

public:
    explicit TZBVOAttribute(TCollection *collection = nullptr);

    void Assign(const TPersistent *source) override;

    QString AttributeName() const { return FAttributeName; }
    // Renaming carries a storage name that followed the old name.
    void SetAttributeName(const QString &value);
    QString StorageName() const { return FStorageName; }
    void SetStorageName(const QString &value) { Set(FStorageName, value); }
    TVOAttributeType AttributeType() const { return FAttributeType; }
    void SetAttributeType(TVOAttributeType value) { Set(FAttributeType, value); }
    bool AttributeInherited() const { return FAttributeInherited; }
    void SetAttributeInherited(bool value) { Set(FAttributeInherited, value); }
    QString AttributeDesc() const { return FAttributeDesc; }
    void SetAttributeDesc(const QString &value) { Set(FAttributeDesc, value); }
    QString AttributeDesc2() const { return FAttributeDesc2; }
    void SetAttributeDesc2(const QString &value) { Set(FAttributeDesc2, value); }
    // The edit caption, else the column title, else the description of the same language.
    QString AttributeEditCaption() const;
    void SetAttributeEditCaption(const QString &value) { Set(FAttributeEditCaption, value); }
    QString AttributeEditCaption2() const;
    void SetAttributeEditCaption2(const QString &value) { Set(FAttributeEditCaption2, value); }
    // The column title, else the edit caption, else the description of the same language.
    QString AttributeColumnTitle() const;
    void SetAttributeColumnTitle(const QString &value) { Set(FAttributeColumnTitle, value); }
    QString AttributeColumnTitle2() const;
    void SetAttributeColumnTitle2(const QString &value) { Set(FAttributeColumnTitle2, value); }
    int AttributeSize() const { return FAttributeSize; }
    void SetAttributeSize(int value) { Set(FAttributeSize, value); }
    int AttributePrecision() const { return FAttributePrecision; }
    void SetAttributePrecision(int value) { Set(FAttributePrecision, value); }
    int AttributeDisplaySize() const { return FAttributeDisplaySize; }
    void SetAttributeDisplaySize(int value) { Set(FAttributeDisplaySize, value); }
    bool AttributeRequired() const { return FAttributeRequired; }
    void SetAttributeRequired(bool value) { Set(FAttributeRequired, value); }
    bool AttributeUseNull() const { return FAttributeUseNull; }
    void SetAttributeUseNull(bool value) { Set(FAttributeUseNull, value); }
    bool AttributeHidden() const { return FAttributeHidden; }
    void SetAttributeHidden(bool value) { Set(FAttributeHidden, value); }
    bool AttributeGetOnly() const { return FAttributeGetOnly; }
    void SetAttributeGetOnly(bool value) { Set(FAttributeGetOnly, value); }
    int AttributeHelpContext() const { return FAttributeHelpContext; }
    void SetAttributeHelpContext(int value) { Set(FAttributeHelpContext, value); }
    QString AttributeEditMask() const { return FAttributeEditMask; }
    void SetAttributeEditMask(const QString &value) { Set(FAttributeEditMask, value); }
    QString AttributeValidChars() const { return FAttributeValidChars; }
    void SetAttributeValidChars(const QString &value) { Set(FAttributeValidChars, value); }
    QString AttributeDefValue() const { return FAttributeDefValue; }
    void SetAttributeDefValue(const QString &value) { Set(FAttributeDefValue, value); }
    double AttributeMinValue() const { return FAttributeMinValue; }
    void SetAttributeMinValue(double value) { Set(FAttributeMinValue, value); }
    double AttributeMaxValue() const { return FAttributeMaxValue; }
    void SetAttributeMaxValue(double value) { Set(FAttributeMaxValue, value); }
    QString AttributeMasterAttr() const { return FAttributeMasterAttr; }
    void SetAttributeMasterAttr(const QString &value) { Set(FAttributeMasterAttr, value); }
    QString AttributeMasterField() const { return FAttributeMasterField; }
    void SetAttributeMasterField(const QString &value) { Set(FAttributeMasterField, value); }
    QString AttributeContainer() const { return FAttributeContainer; }
    void SetAttributeContainer(const QString &value) { Set(FAttributeContainer, value); }
    QString ReferenceClass() const { return FReferenceClass; }
    void SetReferenceClass(const QString &value) { Set(FReferenceClass, value); }
    QString ReferenceContainer() const { return FReferenceContainer; }
    void SetReferenceContainer(const QString &value) { Set(FReferenceContainer, value); }
    bool ReferenceReadOnly() const { return FReferenceReadOnly; }
    void SetReferenceReadOnly(bool value) { Set(FReferenceReadOnly, value); }
    TAttributeTranslate AttributeTranslate() const { return FAttributeTranslate; }
    void SetAttributeTranslate(TAttributeTranslate value) { Set(FAttributeTranslate, value); }
    bool AttributeDefaultTrx() const { return FAttributeDefaultTrx; }
    void SetAttributeDefaultTrx(bool value) { Set(FAttributeDefaultTrx, value); }
    TAppLanguage AttributeTrxLang() const { return FAttributeTrxLang; }
    void SetAttributeTrxLang(TAppLanguage value) { Set(FAttributeTrxLang, value); }
    TZBCharCase AttributeCharCase() const { return FAttributeCharCase; }
    void SetAttributeCharCase(TZBCharCase value) { Set(FAttributeCharCase, value); }
    bool AttributeNoSerialize() const { return FAttributeNoSerialize; }
    void SetAttributeNoSerialize(bool value) { Set(FAttributeNoSerialize, value); }

    bool isContainer() const;
    bool isLookup() const;
    bool isDescAvailable(TDescPropertyType kind) const;
    // "Unknown", "String"... as the metadata block names the kind.
    QString MetadataTypeName() const { return VOAttributeTypeName(FAttributeType); }
    // The type of accessors and properties: the referenced class when set.
    QString ValueType() const;

    // The class and the unit-maker settings the texts depend on (through the collections).
    TZBVOClass *VOClass() const;
    QString VOClassName() const;
    bool NeonSupport() const;

    QString GetMetadata(const QString &childPrefix) const;
    QString GetFieldDeclaration() const;
    QString GetNeonInclude() const;
    QString GetMethod(TAttributeMethod method, bool isBody) const;
    QString GetProperty() const;
    QString GetCountProperty() const;
    QString GetNeonIgnore() const;
    QString GetCreateLine() const;
    QString GetSettingsLines() const;
    QString GetValidationLine() const;
    QString GetContentOperation(TContentOperation operation) const;

    // The caption key of a kind (display label, edit caption, column title).
    QString CaptionKey(TDescPropertyType kind) const;
    // The caption text of a kind in the first or second language (read accessors).
    QString CaptionText(TDescPropertyType kind, bool secondLanguage) const;
    // The caption line of a kind for the unit's work list; empty without a text.
    QString CaptionLine(TDescPropertyType kind, bool messageForm) const;

    // The case lines, numbered n; empty when the attribute has none of its kind.
    QString GetReferenceToMasterCase(int n) const;
    QString GetReferenceToMasterNameCase(int n, const QString &childPrefix) const;
    QString GetDetailReferenceCase(int n) const;
    QString GetDetailContainerCase(int n) const;

protected:
    QString GetDisplayName() const override;

private:
    template <typename T>
    void Set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Changed(false);
    }
    QString Signature(const QString &kindWord, const QString &text, bool isBody) const;
    QString GetterBody() const;
    QString SetterBody() const;
    QString MasterFieldSetterBody() const;
    QString ContainerMethodText(TAttributeMethod method, bool isBody) const;
    // The attribute name without its language prefix ("ENG_").
    QString MasterName() const;

    QString FAttributeName;
    QString FStorageName;
    TVOAttributeType FAttributeType = TVOAttributeType::atUnknown;
    bool FAttributeInherited = false;
    QString FAttributeDesc;
    QString FAttributeDesc2;
    QString FAttributeEditCaption;
    QString FAttributeEditCaption2;
    QString FAttributeColumnTitle;
    QString FAttributeColumnTitle2;
    int FAttributeSize = 0;
    int FAttributePrecision = 0;
    int FAttributeDisplaySize = 0;
    bool FAttributeRequired = false;
    bool FAttributeUseNull = false;
    bool FAttributeHidden = false;
    bool FAttributeGetOnly = false;
    int FAttributeHelpContext = 0;
    QString FAttributeEditMask;
    QString FAttributeValidChars;
    QString FAttributeDefValue;
    double FAttributeMinValue = 0;
    double FAttributeMaxValue = 0;
    QString FAttributeMasterAttr;
    QString FAttributeMasterField;
    QString FAttributeContainer;
    QString FReferenceClass;
    QString FReferenceContainer;
    bool FReferenceReadOnly = false;
    TAttributeTranslate FAttributeTranslate = atNone;
    bool FAttributeDefaultTrx = false;
    TAppLanguage FAttributeTrxLang = mlItalian;
    TZBCharCase FAttributeCharCase = ccNormal;
    bool FAttributeNoSerialize = false;
};

// The attributes of a class, owned by it.
class TZBVOAttributes : public TOwnedCollection
{
    Q_OBJECT

public:
    explicit TZBVOAttributes(TZBVOClass *owner);

    TZBVOAttribute *Add();
    TZBVOAttribute *Items(int index) const;
    TZBVOClass *VOClass() const;

    int AttributeContainerCount() const;
    int ReferenceContainerCount() const;
    // The attributes that write a detail-reference case line.
    int AttributeDetailsCount() const;

    QString GetMasterAttributes(TContentOperation operation) const;
    QString GetReferencesToMaster() const;
    QString GetReferencesToMasterName(const QString &childPrefix) const;
    QString GetDetailReferences() const;
    QString GetDetailContainers() const;

    bool GetVOAttributePos(const QString &storageName, int &index) const;
    bool GetVOSize(const QString &storageName, int &size) const;
    bool GetVODisplaySize(const QString &storageName, int &size) const;

    // Whether an attribute of this name may join: a valid identifier, no reserved word,
    // and no attribute of the class named so already (letter case ignored).
    bool IsAcceptableName(const QString &name) const;
};
