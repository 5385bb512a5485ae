/*
 * Builds the models, objects and change log that the tests of parts, references and containers
 * work on. Both content-change hooks format their arguments through ContentChangeText and append
 * to one log, so a test can check the order of before and after entries. New owners and items come
 * unstored from the fixture's connector.
 */
#include "PartFixtures.h"

#include <QMetaEnum>

QStringList &TTestOwner::Log()
{
    // One list serves all owners in the process, so entries outlive the objects that made them;
    // VorantPartsFixture clears it before each test.
    static QStringList log;
    return log;
}

QString ContentChangeText(const QString &when, TVorantContainer *container, TVorantContentChangeType changeType,
                          int index, TVorantObject *object)
{
    // valueToKey gives null for a value outside the enumeration, which leaves an empty field
    // between its colons. With index 0 and no object, the text ends in ":0:nil".
    const char *type = QMetaEnum::fromType<VorantTypes::TVorantContentChangeType>().valueToKey(changeType);
    return QStringList({when, container->Name(), QString::fromLatin1(type), QString::number(index),
                        object ? object->Id() : QStringLiteral("nil")})
        .join(QLatin1Char(':'));
}

void TTestOwner::BeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                     TVorantObject *object)
{
    Log().append(ContentChangeText(QStringLiteral("before"), container, changeType, index, object));
}

void TTestOwner::AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                    TVorantObject *object)
{
    Log().append(ContentChangeText(QStringLiteral("after"), container, changeType, index, object));
}

std::unique_ptr<TModelClassScope> AddTestOwnerModel()
{
    // Each attribute has the name of a TTestOwner member without the leading underscore. Whole and
    // Anything name no object class, which leaves them open to any class.
    auto scope = std::make_unique<TModelClassScope>(
        "TTestOwner",
        std::initializer_list<TTestAttributeSpec>{
            {.Name = "Name", .Type = atString},
            {.Name = "Detail", .Type = atPart, .ObjectClassName = "TTestItem"},
            {.Name = "Link", .Type = atReference, .ObjectClassName = "TTestItem"},
            {.Name = "Items", .Type = atParts, .ObjectClassName = "TTestItem"},
            {.Name = "Refs", .Type = atReferences, .ObjectClassName = "TTestItem", .StorageKind = skExternal},
            {.Name = "External", .Type = atParts, .ObjectClassName = "TTestItem", .StorageKind = skExternal},
            {.Name = "Virtual", .Type = atParts, .ObjectClassName = "TTestItem", .StorageKind = skVirtual},
            {.Name = "VirtualRefs", .Type = atReferences, .ObjectClassName = "TTestItem", .StorageKind = skVirtual},
            {.Name = "Whole", .Type = atPart},
            {.Name = "Anything", .Type = atParts},
            {.Name = "Fallback", .Type = atReference, .DefaultValue = "D1", .ObjectClassName = "TTestItem"},
            {.Name = "Notes", .Type = atMemo},
            {.Name = "Data", .Type = atBlob},
            {.Name = "Picture", .Type = atGraphic},
            {.Name = "Letters", .Type = atBlob, .ValidChars = "a..z"},
        });
    scope->Metadata()->SetDefaultContainerName(QStringLiteral("Items"));
    return scope;
}

std::unique_ptr<TModelClassScope> AddOtherModel()
{
    return std::make_unique<TModelClassScope>("TOther",
                                              std::initializer_list<TTestAttributeSpec>{{"Name", atString}});
}

TVorantObject *HandOver(const TVorantRef<TTestItem> &item)
{
    // Detaches a copy, so the item keeps its own reference and the caller gets a second one, which
    // leaks unless something takes it over.
    return TVorantRef<TTestItem>(item).Detach();
}

void RegisterPartFixtures()
{
    VorantRegisterClass<TTestOwner>();
    VorantRegisterClass<TOther>();
}

TVorantRef<TTestOwner> VorantPartsFixture::NewOwner(const QString &id)
{
    TVorantRef<TTestOwner> owner = VorantCreate<TTestOwner>(&Connector);
    // Without an id the owner keeps the one it was created with.
    if (!id.isEmpty())
        owner->SetId(id);
    return owner;
}

TVorantRef<TTestItem> VorantPartsFixture::Item(const QString &id, const QString &name)
{
    TVorantRef<TTestItem> item = NewItem();
    item->SetId(id);
    if (!name.isEmpty())
        item->_Name->SetValue(name);
    return item;
}
