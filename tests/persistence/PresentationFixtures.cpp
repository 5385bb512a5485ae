/*
 * Sets up the models, class registrations and objects for the accessor and exposer tests. The
 * model functions return scopes that the fixture holds as members, so the models are in place
 * before a test creates an item or holder through the connector.
 */
#include "PresentationFixtures.h"

#include "VorantPersistence.h"

#include "Classes.h"

std::unique_ptr<TModelClassScope> AddPresItemModel()
{
    auto scope = std::make_unique<TModelClassScope>("TPresItem", std::initializer_list<TTestAttributeSpec>{
                                                                     {"Name", atString},
                                                                     {"Code", atInteger},
                                                                     {"Notes", atMemo},
                                                                 });
    // The attribute list gives only names and types; size, display settings and the index are set
    // on the metadata afterwards.
    TVorantAttributeMetadata *name = scope->Attribute("Name");
    name->SetSize(200);
    name->SetDisplayWidth(30);
    name->SetDisplayLabel(QStringLiteral("Nome"));
    scope->Attribute("Code")->SetIsIndexed(true);
    return scope;
}

std::unique_ptr<TModelClassScope> AddPresHolderModel()
{
    // The list is filled by position, so the empty and false values only lead up to the last one,
    // the class of the parts.
    auto scope = std::make_unique<TModelClassScope>(
        "TPresHolder", std::initializer_list<TTestAttributeSpec>{{"Items", atParts, "", false, "", false, "TPresItem"}});
    scope->Metadata()->SetDefaultContainerName(QStringLiteral("Items"));
    return scope;
}

std::unique_ptr<TModelClassScope> AddPresRecordModel()
{
    // Kind is kept as an integer: TPresRecordItem converts it to and from TPresKind, so pkLarge is
    // stored as 2 and read back as pkLarge.
    return std::make_unique<TModelClassScope>("TPresRecordItem", std::initializer_list<TTestAttributeSpec>{
                                                                     {"Text", atString},
                                                                     {"Ratio", atFloat},
                                                                     {"Price", atCurrency},
                                                                     {"Born", atDateTime},
                                                                     {"Kind", atEnum},
                                                                     {"Flag", atBoolean},
                                                                 });
}

void RegisterPresentationFixtures()
{
    // Plain objects go through RegisterClass and descendants of TVorantObject through
    // VorantRegisterClass; a new fixture class needs the call that fits its base.
    RegisterClass<TPresPlain>();
    RegisterClass<TPresTitle>();
    RegisterClass<TPresFields>();
    RegisterClass<TPresA>();
    RegisterClass<TPresB>();
    RegisterClass<TPresRecord>();
    RegisterClass<TPresOther>();
    RegisterClass<TPresEntry>();
    VorantRegisterClass<TPresItem>();
    VorantRegisterClass<TPresHolder>();
    VorantRegisterClass<TPresKeyed>();
    VorantRegisterClass<TPresRecordItem>();
    RegisterClass<TTestExposer>();
}

TVorantRef<TPresItem> VorantPresentationFixture::Item(const QString &name, int code)
{
    TVorantRef<TPresItem> item = VorantCreate<TPresItem>(&Connector);
    // The setters write through the attribute pointers, which start null, so creation must have
    // filled them by now.
    item->SetName(name);
    item->SetCode(code);
    return item;
}

TVorantRef<TPresHolder> VorantPresentationFixture::Holder()
{
    return VorantCreate<TPresHolder>(&Connector);
}
