/*
 * Holds the framework's process-wide state behind accessor functions that make each part when it
 * is first asked for. A registered class goes into two places: the streaming registry, which
 * answers look-ups by name, and a list kept here, which answers which classes derive from a given
 * one. The model supplies class metadata by name and the storage maps merged from it. Start-up
 * fills the registers in a fixed order, and shut-down empties them.
 */
#include "VorantPersistence.h"

#include "VorantBlobAttributes.h"
#include "VorantContainers.h"
#include "VorantElements.h"
#include "VorantSimpleAttributes.h"
#include "VorantStandardValidators.h"
#include "VorantValidation.h"

#include "ResourceStream.h"
#include "SysUtils.h"

#include <QMetaEnum>

#include <array>

namespace {

QString SClassNotRegistered() { return QStringLiteral("Classe %1 non registrata"); }
QString SModelNotFound()
{
    return QStringLiteral("Modello \"VorantObjects.Model\" non trovato nelle risorse del programma");
}
QString SUnsupportedDataType() { return QStringLiteral("Datatype non supportato: %1"); }
QString SModelUnreadable() { return QStringLiteral("Modello \"VorantObjects.Model\" non leggibile: %1"); }

// The registers that live from start-up to shut-down (each also made on first use).
struct TVorantRegisters
{
    std::unique_ptr<QList<TClass>> Classes;
    std::unique_ptr<TVorantModel> Model;
    std::unique_ptr<TVorantObjectNotifiers> Notifiers;
};

TVorantRegisters &Registers()
{
    // Built on the first call, so nothing depends on the order in which source units are loaded.
    // The struct itself outlives VorantPersistenceFinalize, which only empties its pointers.
    static TVorantRegisters registers;
    return registers;
}

QList<TClass> &RegisteredClasses()
{
    std::unique_ptr<QList<TClass>> &classes = Registers().Classes;
    if (!classes)
        classes = std::make_unique<QList<TClass>>();
    return *classes;
}

// The data type of each attribute type: with blobs in binary form, and as XML text.
struct TDataTypeEntry
{
    TVorantDataType Binary;
    TVorantDataType XML;
};

// Indexed by the attribute type's ordinal, so the rows must keep the order of the enum. The
// columns differ only for atPart, atParts and atReferences: atPart gives dtBlob in binary form and
// dtMemo as XML.
constexpr std::array<TDataTypeEntry, 17> AttributeDataTypes{{
    {dtString, dtString},     // atUnknown
    {dtInteger, dtInteger},   // atInteger
    {dtFloat, dtFloat},       // atFloat
    {dtCurrency, dtCurrency}, // atCurrency
    {dtBoolean, dtBoolean},   // atBoolean
    {dtString, dtString},     // atString
    {dtDateTime, dtDateTime}, // atDateTime
    {dtBlob, dtBlob},         // atBlob
    {dtMemo, dtMemo},         // atMemo
    {dtBlob, dtBlob},         // atGraphic
    {dtBlob, dtMemo},         // atPart
    {dtString, dtString},     // atReference
    {dtBlob, dtMemo},         // atParts
    {dtBlob, dtMemo},         // atReferences
    {dtDate, dtDate},         // atDate
    {dtTime, dtTime},         // atTime
    {dtEnum, dtEnum},         // atEnum
}};

// Checks the number of rows, not their order: two swapped rows would still compile. It measures
// against atEnum, so a type added after that one needs a row and a change here too.
static_assert(AttributeDataTypes.size() == std::size_t(atEnum) + 1, "one entry per attribute type");

} // namespace

// ---------------------------------------------------------------------------------------
// Class registry

void VorantRegisterClass(TClass aClass, TClassConstructor constructor)
{
    if (!aClass)
        return;
    RegisterClass(aClass, std::move(constructor));
    QList<TClass> &classes = RegisteredClasses();
    // RegisterClass runs on every call, but the list takes a class once, so registering it again
    // does not make VorantGetClasses answer it twice.
    if (!classes.contains(aClass))
        classes.append(aClass);
}

void VorantRegisterClasses(std::initializer_list<TClass> classes)
{
    // No constructor is passed along here, unlike in the template form, which supplies
    // ClassConstructorOf for its type.
    for (const TClass aClass : classes)
        VorantRegisterClass(aClass);
}

TClass VorantFindClass(const QString &className)
{
    const TClass found = FindClass(className);
    // The streaming registry is not limited to persistent classes, so a name that belongs to
    // another kind of class is answered with nil.
    return InheritsFrom(found, &TVorantObject::staticMetaObject) ? found : nullptr;
}

TClass VorantGetClass(const QString &className)
{
    const TClass found = VorantFindClass(className);
    if (!found)
        throw EVorantError(SClassNotRegistered().arg(className));
    return found;
}

void VorantGetClasses(QList<TClass> *list, TClass baseClass)
{
    if (!list)
        return;
    const TClass base = baseClass ? baseClass : &TVorantObject::staticMetaObject;
    for (const TClass aClass : RegisteredClasses()) {
        // The caller's list is not emptied first; two calls with the same list repeat the classes.
        if (InheritsFrom(aClass, base))
            list->append(aClass);
    }
}

// ---------------------------------------------------------------------------------------
// Model

TVorantModel &VorantModel()
{
    std::unique_ptr<TVorantModel> &model = Registers().Model;
    if (!model)
        model = std::make_unique<TVorantModel>();
    // The reference is good until VorantPersistenceFinalize frees the model; a later call makes a
    // new, empty one.
    return *model;
}

std::unique_ptr<TVorantAttributeMaps> VorantCreateStorageMaps(const TVorantClassMetadatas *classMetadatas)
{
    const TVorantClassMetadatas *classes = classMetadatas ? classMetadatas : VorantModel().ClassMetadatas();
    auto maps = std::make_unique<TVorantAttributeMaps>();
    for (int i = 0; i < classes->Count(); ++i) {
        const TVorantClassMetadata *classMetadata = classes->Items(i);
        if (!classMetadata->IsStored())
            continue;
        const TVorantAttributeMaps *classMaps = classMetadata->StorageMaps();
        for (int m = 0; m < classMaps->Count(); ++m) {
            const TVorantAttributeMap *source = classMaps->Items(m);
            // When two stored classes each have a map of the same name, both end up in one map of
            // the answer. With no stored class the answer is an empty collection, not nil.
            maps->EnsureMap(source->Name())->AddUniqueFrom(*source);
        }
    }
    return maps;
}

TVorantClassMetadata *VorantFindClassMetadata(const QString &className)
{
    return VorantModel().ClassMetadatas()->Find(className);
}

TVorantClassMetadata *VorantGetClassMetadata(const QString &className)
{
    TVorantClassMetadata *found = VorantFindClassMetadata(className);
    if (!found)
        throw EVorantError(SClassNotRegistered().arg(className));
    return found;
}

void VorantLoadModelFromResource(const QString &resourceName)
{
    TVorantModel &model = VorantModel();
    // Emptied before the resource is looked for, so a missing resource does not leave the classes
    // of an earlier load in place.
    model.ClassMetadatas()->Clear();
    if (TResourceStream::FindResource(resourceName).isEmpty())
        throw EVorantError(SModelNotFound());
    try {
        TResourceStream stream(resourceName);
        model.LoadFromStream(stream, sfBinary);
    } catch (const Exception &error) {
        throw EVorantError(SModelUnreadable().arg(error.Message()), &error);
    }
}

// ---------------------------------------------------------------------------------------
// Shared tables and functions

QString VorantClassPrefix()
{
    return QStringLiteral("T");
}

QString VorantAttributeFieldPrefix()
{
    return QStringLiteral("_");
}

QString VorantRemoveClassPrefix(const QString &className)
{
    const QString prefix = VorantClassPrefix();
    // Takes off one prefix and cannot tell it from a name's own first letter: "TTable" gives
    // "Table", but a second call gives "able". Pass class names that still have their prefix.
    return SameText(className.left(prefix.size()), prefix) ? className.mid(prefix.size()) : className;
}

QString VorantAddClassPrefix(const QString &name)
{
    return VorantClassPrefix() + name;
}

TVorantDataType VorantAttributeDataType(TVorantAttributeType attributeType, bool xmlBlobs)
{
    const auto index = std::size_t(attributeType);
    // A value outside the table, including a negative one, which turns into a huge index, is
    // treated as atUnknown and so gives dtString.
    const TDataTypeEntry &entry = index < AttributeDataTypes.size() ? AttributeDataTypes[index] : AttributeDataTypes[0];
    return xmlBlobs ? entry.XML : entry.Binary;
}

TFieldType VorantDataTypeToFieldType(TVorantDataType dataType, bool useUnicode)
{
    switch (dataType) {
    case dtInteger:
        return ftInteger;
    case dtFloat:
        return ftFloat;
    case dtCurrency:
        return ftCurrency;
    case dtBoolean:
        return ftBoolean;
    case dtString:
        return useUnicode ? ftWideString : ftString;
    case dtMemo:
        return useUnicode ? ftWideMemo : ftMemo;
    case dtDateTime:
        return ftDateTime;
    case dtBlob:
        return ftBlob;
    case dtDate:
        return ftDate;
    case dtTime:
        return ftTime;
    default:
        // dtEnum arrives here, so the data type that VorantAttributeDataType gives for atEnum
        // cannot be passed on to this function. A value the enum does not name leaves the name in
        // the message empty.
        throw EVorantError(SUnsupportedDataType().arg(
            QString::fromLatin1(QMetaEnum::fromType<TVorantDataType>().valueToKey(int(dataType)))));
    }
}

TGraphicFileFormat VorantGraphicStreamType(TStream *stream)
{
    return DetectGraphicFileFormat(stream);
}

TGraphicClass VorantGraphicClass(TGraphicFileFormat format)
{
    return GraphicFileFormatClass(format);
}

TVorantObjectNotifiers *VorantObjectNotifiers()
{
    std::unique_ptr<TVorantObjectNotifiers> &notifiers = Registers().Notifiers;
    if (!notifiers)
        notifiers = std::make_unique<TVorantObjectNotifiers>(&TVorantObject::staticMetaObject);
    return notifiers.get();
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

void VorantPersistenceInitialize()
{
    RegisteredClasses();
    VorantRegisterMetadataClasses();
    VorantRegisterObjectClasses();
    VorantRegisterSimpleAttributeClasses();
    VorantRegisterBlobAttributeClasses();
    VorantRegisterElementClasses();
    VorantRegisterContainerClasses();
    VorantRegisterStandardValidators();
    // Comes after the registrations because reading the model from its stream relies on the
    // metadata classes being registered. If it raises, the notifiers are not made here but on
    // their first use.
    VorantLoadModelFromResource();
    VorantObjectNotifiers();
}

void VorantPersistenceFinalize()
{
    TVorantRegisters &registers = Registers();
    // Each accessor tests for nil, so a call after this point makes a fresh, empty register
    // instead of using freed memory. References and pointers obtained earlier are no longer valid.
    registers.Classes.reset();
    registers.Model.reset();
    registers.Notifiers.reset();
    VorantUnregisterStandardValidators();
    VorantFreeValidatorFactory();
}
