#pragma once

// Fixtures of the accessor and exposer tests: plain objects with published properties,
// classes that refer to each other, a record of one property of each kind, and
// persistent items with their holder.

#include "ObjectFixtures.h"
#include "VorantBlobAttributes.h"
#include "VorantContainers.h"

#include "Currency.h"
#include "Classes.h"
#include "DateUtils.h"

#include <QObject>

class TPresPlain : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Code MEMBER Code)

public:
    Q_INVOKABLE TPresPlain() = default;
    TPresPlain(const QString &name, int code) : Name(name), Code(code) {}

    QString Name;
    int Code = 0;
};

class TPresTitle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)

public:
    Q_INVOKABLE TPresTitle() = default;
    QString Title;
};

// Name (string), Code (integer) and Owner (object).
class TPresFields : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Code MEMBER Code)
    Q_PROPERTY(TPresTitle *Owner MEMBER Owner)

public:
    Q_INVOKABLE TPresFields() = default;
    QString Name;
    int Code = 0;
    TPresTitle *Owner = nullptr;
};

class TPresB;

// Two classes that refer to each other.
class TPresA : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(TPresB *B MEMBER B)

public:
    Q_INVOKABLE TPresA() = default;
    QString Name;
    TPresB *B = nullptr;
};

class TPresB : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Value MEMBER Value)
    Q_PROPERTY(TPresA *A MEMBER A)

public:
    Q_INVOKABLE TPresB() = default;
    int Value = 0;
    TPresA *A = nullptr;
};

// One published property of each kind a record holds.
class TPresRecord : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(int Code MEMBER Code)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(Currency Price MEMBER Price)
    Q_PROPERTY(TDateTime Born MEMBER Born)
    Q_PROPERTY(TDate Day MEMBER Day)
    Q_PROPERTY(TTime Hour MEMBER Hour)
    Q_PROPERTY(TPresKind Kind MEMBER Kind)
    Q_PROPERTY(bool Flag MEMBER Flag)
    Q_PROPERTY(QString Fixed READ Fixed)

public:
    enum TPresKind { pkNone, pkSmall, pkLarge };
    Q_ENUM(TPresKind)

    Q_INVOKABLE TPresRecord() = default;
    QString Fixed() const { return QStringLiteral("fixed"); }

    QString Text;
    int Code = 0;
    double Ratio = 0;
    Currency Price;
    TDateTime Born;
    TDate Day;
    TTime Hour;
    TPresKind Kind = pkNone;
    bool Flag = false;
};

// A persistent item: Name (string, size 200, display width 30, label "Nome"), Code
// (integer, indexed), Notes (memo, valid characters when asked).
class TPresItem : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantInteger *_Code MEMBER _Code)
    Q_PROPERTY(TVorantMemo *_Notes MEMBER _Notes)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Code READ Code WRITE SetCode)
    Q_PROPERTY(QString Notes READ Notes WRITE SetNotes)

public:
    Q_INVOKABLE explicit TPresItem(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    QString Name() const { return _Name->Value(); }
    void SetName(const QString &value) { _Name->SetValue(value); }
    int Code() const { return _Code->Value(); }
    void SetCode(int value) { _Code->SetValue(value); }
    QString Notes() const { return _Notes->Value(); }
    void SetNotes(const QString &value) { _Notes->SetValue(value); }

    TVorantString *_Name = nullptr;
    TVorantInteger *_Code = nullptr;
    TVorantMemo *_Notes = nullptr;
};

// A persistent holder of items: Items (embedded parts of TPresItem, default container).
class TPresHolder : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantParts *_Items MEMBER _Items)

public:
    Q_INVOKABLE explicit TPresHolder(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    TVorantParts *_Items = nullptr;
};

// An item of a collection.
class TPresEntry : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)

public:
    Q_INVOKABLE explicit TPresEntry(TCollection *collection = nullptr) : TCollectionItem(collection) {}
    QString Name;
};

// Another class, for refused objects.
class TPresOther : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE TPresOther() = default;
};

std::unique_ptr<TModelClassScope> AddPresItemModel();
std::unique_ptr<TModelClassScope> AddPresHolderModel();

// Registers the classes above by name.
void RegisterPresentationFixtures();

class VorantPresentationFixture : public VorantObjectFixture
{
protected:
    // A new item with the name and code; its caller holds its reference.
    TVorantRef<TPresItem> Item(const QString &name, int code = 0);
    TVorantRef<TPresHolder> Holder();

    std::unique_ptr<TModelClassScope> ItemModel = AddPresItemModel();
    std::unique_ptr<TModelClassScope> HolderModel = AddPresHolderModel();
};
