#pragma once

// One persistent class that the unit maker writes: its caption lines, its declaration
// (header, metadata block, fields, accessor and override declarations, properties) and its
// implementation part. Which class-level overrides it gets follows from its attributes and
// flags.

#include "ZBVOAttribute.h"

#include <QStringList>

class TZBUnitMaker;

// One line of the unit's caption work list with the class or attribute that gave it.
struct TVOCaptionLine
{
    QString Line;
    const TZBVOAttribute *Attribute = nullptr; // nullptr: the class's own line
    TDescPropertyType Kind = dpDisplayLabel;
};

class TZBVOClass : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString VOClassName READ VOClassName WRITE SetVOClassName)
    Q_PROPERTY(QString VOClassDesc READ VOClassDesc WRITE SetVOClassDesc)
    Q_PROPERTY(QString VOClassDesc2 READ VOClassDesc2 WRITE SetVOClassDesc2)
    Q_PROPERTY(QString BaseClass READ BaseClass WRITE SetBaseClass)
    Q_PROPERTY(QString StorageName READ StorageName WRITE SetStorageName)
    Q_PROPERTY(QString ChildUnitPrefix READ ChildUnitPrefix WRITE SetChildUnitPrefix)
    Q_PROPERTY(QString ChildUnitName READ ChildUnitName WRITE SetChildUnitName)
    Q_PROPERTY(QString ConstValues READ ConstValues WRITE SetConstValues)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(bool isSystemClass READ isSystemClass WRITE SetisSystemClass)
    Q_PROPERTY(bool HasMultiLangAttr READ HasMultiLangAttr WRITE SetHasMultiLangAttr)
    Q_PROPERTY(bool HasDescriptionLocalized READ HasDescriptionLocalized WRITE SetHasDescriptionLocalized)

public:
    explicit TZBVOClass(TCollection *collection = nullptr);
    ~TZBVOClass() override;

    // Every property but the help context, the attributes included.
    void Assign(const TPersistent *source) override;

    QString VOClassName() const { return FVOClassName; }
    void SetVOClassName(const QString &value) { Set(FVOClassName, value); }
    // The class name when no description is set.
    QString VOClassDesc() const { return FVOClassDesc.isEmpty() ? FVOClassName : FVOClassDesc; }
    void SetVOClassDesc(const QString &value) { Set(FVOClassDesc, value); }
    // The stored first description when no second one is set.
    QString VOClassDesc2() const { return FVOClassDesc2.isEmpty() ? FVOClassDesc : FVOClassDesc2; }
    void SetVOClassDesc2(const QString &value) { Set(FVOClassDesc2, value); }
    QString BaseClass() const { return FBaseClass; }
    void SetBaseClass(const QString &value) { Set(FBaseClass, value); }
    // The ancestor written in the declaration: the framework's object class when none is set.
    QString DeclaredBaseClass() const;
    QString StorageName() const { return FStorageName; }
    void SetStorageName(const QString &value) { Set(FStorageName, value); }
    TZBVOAttributes *AttributeList() const { return FAttributeList; }
    QString ChildUnitPrefix() const { return FChildUnitPrefix; }
    void SetChildUnitPrefix(const QString &value) { Set(FChildUnitPrefix, value); }
    // The prefix and the class name without its first letter when no name is set.
    QString ChildUnitName() const;
    void SetChildUnitName(const QString &value) { FChildUnitName = value; }
    // One predefined value a line, fields separated by "|".
    QString ConstValues() const;
    void SetConstValues(const QString &value);
    QStringList ConstValueLines() const { return FConstValues; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { Set(FHelpContext, value); }
    bool isSystemClass() const { return FIsSystemClass; }
    void SetisSystemClass(bool value) { Set(FIsSystemClass, value); }
    bool HasMultiLangAttr() const { return FHasMultiLangAttr; }
    void SetHasMultiLangAttr(bool value) { Set(FHasMultiLangAttr, value); }
    bool HasDescriptionLocalized() const { return FHasDescriptionLocalized; }
    void SetHasDescriptionLocalized(bool value) { Set(FHasDescriptionLocalized, value); }

    // The maker whose classes hold this class; nullptr outside one.
    TZBUnitMaker *UnitMaker() const;

    QString CaptionKey() const;
    // The class's own caption line, then those of its attributes.
    QList<TVOCaptionLine> CaptionLines(bool messageForm) const;
    // The declaration's lines and blocks, each written as it stands.
    QStringList GetDeclaration() const;
    // The implementation's blocks; none for a class without attributes.
    QStringList GetImplementation() const;

protected:
    QString GetDisplayName() const override;

private:
    struct TOverride;
    template <typename T>
    void Set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Changed(false);
    }
    QString ChildPrefix() const;
    QString MetadataBlock() const;
    bool AnyOwnAttribute() const;
    bool GetsCheckValues() const;
    TOverride Override(int which) const;
    QString PropHelpContextBody() const;
    QString CaptionFunctionBody(TDescPropertyType kind) const;
    QString GetAttributeBody() const;
    QString CreateAttributesBody() const;
    QString AfterCreateAttributesBody() const;
    QString CheckValuesBody() const;
    QString IDSizeBody() const;
    void AddAttributeMethods(QStringList &blocks, TAttributeMethod method, bool isBody) const;

    QString FVOClassName;
    QString FVOClassDesc;
    QString FVOClassDesc2;
    QString FBaseClass;
    QString FStorageName;
    TZBVOAttributes *FAttributeList = nullptr;
    QString FChildUnitPrefix;
    QString FChildUnitName;
    QStringList FConstValues;
    int FHelpContext = 0;
    bool FIsSystemClass = false;
    bool FHasMultiLangAttr = false;
    bool FHasDescriptionLocalized = false;
};

// The classes of a unit maker, in output order.
class TZBVOClasses : public TOwnedCollection
{
    Q_OBJECT

public:
    explicit TZBVOClasses(TZBUnitMaker *owner);

    TZBVOClass *Add();
    TZBVOClass *Items(int index) const;
    TZBUnitMaker *UnitMaker() const;
    // The first class of exactly that name.
    bool GetVOClassPos(const QString &name, int &index) const;
};
