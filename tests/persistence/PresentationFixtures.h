#pragma once

// Fixtures of the accessor and exposer tests: plain objects with published properties,
// classes that refer to each other, a record of one property of each kind, and
// persistent items with their holder.

#include "ObjectFixtures.h"
#include "VorantBlobAttributes.h"
#include "VorantContainers.h"
#include "VorantCustomExposer.h"
#include "VorantSimpleAttributes.h"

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
    Q_PROPERTY(QString alias MEMBER alias)

public:
    Q_INVOKABLE TPresFields() = default;
    QString alias;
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

// A persistent item that also publishes ClassId: with Id, a key of its own.
class TPresKeyed : public TPresItem
{
    Q_OBJECT
    Q_PROPERTY(QString ClassId READ ClassId)

public:
    Q_INVOKABLE explicit TPresKeyed(TVorantConnector *connector = nullptr) : TPresItem(connector) {}
};

// A persistent object with a published property of each kind a record carries, each kept
// in its attribute: Text, Ratio, Price, Born, Kind (enumeration), Flag.
class TPresRecordItem : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Text MEMBER _Text)
    Q_PROPERTY(TVorantFloat *_Ratio MEMBER _Ratio)
    Q_PROPERTY(TVorantCurrency *_Price MEMBER _Price)
    Q_PROPERTY(TVorantDateTime *_Born MEMBER _Born)
    Q_PROPERTY(TVorantEnum *_Kind MEMBER _Kind)
    Q_PROPERTY(TVorantBoolean *_Flag MEMBER _Flag)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(Currency Price READ Price WRITE SetPrice)
    Q_PROPERTY(TDateTime Born READ Born WRITE SetBorn)
    Q_PROPERTY(TPresRecord::TPresKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)

public:
    Q_INVOKABLE explicit TPresRecordItem(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    QString Text() const { return _Text->Value(); }
    void SetText(const QString &value) { _Text->SetValue(value); }
    double Ratio() const { return _Ratio->Value(); }
    void SetRatio(double value) { _Ratio->SetValue(value); }
    Currency Price() const { return _Price->Value(); }
    void SetPrice(Currency value) { _Price->SetValue(value); }
    TDateTime Born() const { return _Born->Value(); }
    void SetBorn(TDateTime value) { _Born->SetValue(value); }
    TPresRecord::TPresKind Kind() const { return TPresRecord::TPresKind(_Kind->Value()); }
    void SetKind(TPresRecord::TPresKind value) { _Kind->SetValue(int(value)); }
    bool Flag() const { return _Flag->Value(); }
    void SetFlag(bool value) { _Flag->SetValue(value); }

    TVorantString *_Text = nullptr;
    TVorantFloat *_Ratio = nullptr;
    TVorantCurrency *_Price = nullptr;
    TVorantDateTime *_Born = nullptr;
    TVorantEnum *_Kind = nullptr;
    TVorantBoolean *_Flag = nullptr;
};

// An exposer whose subject is set by the test.
class TTestExposer : public TVorantCustomExposer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTestExposer(TComponent *owner = nullptr) : TVorantCustomExposer(owner) {}

    QObject *Subject() const override { return m_subject; }
    // A new subject: the accessor is made again on next use.
    void SetSubject(QObject *subject)
    {
        m_subject = subject;
        FreeAccessor();
    }

    // The value the record holds for the field; false when it has none.
    bool FieldData(TField *field, QVariant &value) const { return GetFieldData(field, value); }
    TRecordBuffer Current() const { return ActiveBuffer(); }
    using TVorantCustomExposer::CurrentRecNo;
    using TVorantCustomExposer::ReadRecord;

private:
    QObject *m_subject = nullptr;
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
// TPresRecordItem: Text (string), Ratio (float), Price (currency), Born (date-time),
// Kind (enumeration), Flag (boolean).
std::unique_ptr<TModelClassScope> AddPresRecordModel();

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
    std::unique_ptr<TModelClassScope> RecordModel = AddPresRecordModel();
};
