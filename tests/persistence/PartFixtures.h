#pragma once

// The fixture of the tests of blobs, parts, references and containers: TTestOwner, a
// persistent class holding a part, references, parts containers of each storage kind, a
// references container and blobs, whose content-change hooks report to a log; TOther, a
// persistent class the owner's attributes refuse; their models; and an in-memory
// connector with TTestItem's model too.

#include "ObjectFixtures.h"
#include "VorantBlobAttributes.h"
#include "VorantContainers.h"
#include "VorantElements.h"

class TTestOwner : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantPart *_Detail MEMBER _Detail)
    Q_PROPERTY(TVorantReference *_Link MEMBER _Link)
    Q_PROPERTY(TVorantParts *_Items MEMBER _Items)
    Q_PROPERTY(TVorantReferences *_Refs MEMBER _Refs)
    Q_PROPERTY(TVorantParts *_External MEMBER _External)
    Q_PROPERTY(TVorantParts *_Virtual MEMBER _Virtual)
    Q_PROPERTY(TVorantReferences *_VirtualRefs MEMBER _VirtualRefs)
    Q_PROPERTY(TVorantPart *_Whole MEMBER _Whole)
    Q_PROPERTY(TVorantParts *_Anything MEMBER _Anything)
    Q_PROPERTY(TVorantReference *_Fallback MEMBER _Fallback)
    Q_PROPERTY(TVorantMemo *_Notes MEMBER _Notes)
    Q_PROPERTY(TVorantBlob *_Data MEMBER _Data)
    Q_PROPERTY(TVorantGraphic *_Picture MEMBER _Picture)
    Q_PROPERTY(TVorantBlob *_Letters MEMBER _Letters)

public:
    Q_INVOKABLE explicit TTestOwner(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    // "before:" or "after:", then the container's name, the change type, the index and the
    // object's id ("nil" without object), joined by ":".
    static QStringList &Log();

    TVorantString *_Name = nullptr;
    TVorantPart *_Detail = nullptr;
    TVorantReference *_Link = nullptr;
    TVorantParts *_Items = nullptr;
    TVorantReferences *_Refs = nullptr;
    TVorantParts *_External = nullptr;
    TVorantParts *_Virtual = nullptr;
    TVorantReferences *_VirtualRefs = nullptr;
    TVorantPart *_Whole = nullptr;
    TVorantParts *_Anything = nullptr;
    TVorantReference *_Fallback = nullptr;
    TVorantMemo *_Notes = nullptr;
    TVorantBlob *_Data = nullptr;
    TVorantGraphic *_Picture = nullptr;
    TVorantBlob *_Letters = nullptr;

protected:
    void BeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                             TVorantObject *object) override;
    void AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                            TVorantObject *object) override;
};

class TOther : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)

public:
    Q_INVOKABLE explicit TOther(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    TVorantString *_Name = nullptr;
};

// One content change as the log writes it.
QString ContentChangeText(const QString &when, TVorantContainer *container, TVorantContentChangeType changeType,
                          int index, TVorantObject *object);

// TTestOwner (stored, default container Items): Name (string); Detail (part of TTestItem);
// Link (reference to TTestItem); Items (embedded parts of TTestItem); Refs (references to
// TTestItem, external); External, Virtual (parts of TTestItem); VirtualRefs (references,
// virtual); Whole (part of any class); Anything (embedded parts of any class); Fallback
// (reference to TTestItem, default "D1"); Notes (memo); Data (blob); Picture (graphic);
// Letters (blob of the letters "a..z").
std::unique_ptr<TModelClassScope> AddTestOwnerModel();
// TOther (stored): Name.
std::unique_ptr<TModelClassScope> AddOtherModel();

// One reference of the item handed over, as a part's Value and a parts container's Add
// and Insert take it.
TVorantObject *HandOver(const TVorantRef<TTestItem> &item);

// Registers the classes above by name.
void RegisterPartFixtures();

class VorantPartsFixture : public VorantObjectFixture
{
protected:
    VorantPartsFixture() { TTestOwner::Log().clear(); }

    // A new owner, with the id when one is given.
    TVorantRef<TTestOwner> NewOwner(const QString &id = QString());
    // A new item with the id, not stored; its caller holds its reference.
    TVorantRef<TTestItem> Item(const QString &id, const QString &name = QString());

    std::unique_ptr<TModelClassScope> OwnerModel = AddTestOwnerModel();
    std::unique_ptr<TModelClassScope> OtherModel = AddOtherModel();
};
