#pragma once

// Small streamable classes for the tests of the object streams: TFoo writes the content
// of a persistent object (an id and attribute records of every kind), TBar nothing at
// all, TFooItem publishes one property of every kind a named item streams.

#include "VorantClasses.h"
#include "VorantConverters.h"
#include "VorantStreams.h"

#include "Currency.h"
#include "DateUtils.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TFoo : public TVorantStreamable
{
    Q_OBJECT

public:
    using TVorantStreamable::TVorantStreamable;

    // The attribute kinds of TFoo's elements: Name, Count, Amount, Price, Active, Born,
    // Data, Child, Children; Ghost is an attribute of unknown kind; anything else none.
    static TVorantAttributeType KindOf(const QString &name);

    void ReadObject(TVorantReader &reader) override;
    void WriteObject(TVorantWriter &writer) override;

    QString Id;
    QString Name;
    std::optional<qint64> Count;
    std::optional<double> Amount;
    std::optional<Currency> Price;
    std::optional<bool> Active;
    std::optional<TDateTime> Born;
    QByteArray Data;
    std::unique_ptr<TFoo> Child;
    std::vector<std::unique_ptr<TFoo>> Children;
};

class TBar : public TVorantStreamable
{
    Q_OBJECT

public:
    using TVorantStreamable::TVorantStreamable;
};

// Not streamable: neither streamable, named collection nor named item.
class TPlain : public TPersistent
{
    Q_OBJECT

public:
    using TPersistent::TPersistent;
};

class TFooItem : public TVorantCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(Currency Price MEMBER Price)
    Q_PROPERTY(TOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(TDateTime Born MEMBER Born)
    Q_PROPERTY(TFoo *Link MEMBER Link STORED false)
    Q_CLASSINFO("Default:Color", "clRed")

public:
    enum TColor { clRed, clGreen, clBlue };
    Q_ENUM(TColor)
    enum TOption { opBold = 0x1, opItalic = 0x2, opUnderline = 0x4 };
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

    using TVorantCollectionItem::TVorantCollectionItem;

    TOptions GetOptions() const { return Options; }
    void SetOptions(TOptions value) { Options = value; }

    int Count = 0;
    TColor Color = clRed;
    bool Active = false;
    QString Caption;
    double Ratio = 0;
    Currency Price;
    TOptions Options;
    TDateTime Born;
    TFoo *Link = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFooItem::TOptions)

// An object a named item holds: its properties stream as "Inner.Count".
class TFooInner : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(QString Caption MEMBER Caption)

public:
    using TPersistent::TPersistent;

    int Count = 0;
    QString Caption;
};

class TFooHolderItem : public TVorantCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Level MEMBER Level)
    Q_PROPERTY(TFooInner *Inner READ Inner)

public:
    using TVorantCollectionItem::TVorantCollectionItem;

    TFooInner *Inner() const { return &m_inner; }

    int Level = 0;

private:
    mutable TFooInner m_inner;
};

// A holder with a nested object, for property paths.
class TFooHolder : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TFooItem *Item MEMBER Item)
    Q_PROPERTY(QString Title MEMBER Title)

public:
    using TPersistent::TPersistent;

    TFooItem *Item = nullptr;
    QString Title;
};

// Registers the classes above and TFoo's content conversions.
void RegisterStreamFixtures();

// A TFoo with a value in every attribute, a part and two parts in a list.
std::unique_ptr<TFoo> MakeFullFoo();
// A collection of two TFooItems with a value in every property.
void FillItems(TVorantCollection &items);
