/*
 * Declares classes whose properties are reached by name through Qt's meta-object. TSample carries
 * plain values, an enum, a set, binary data and a reference; its subclasses add properties after
 * the inherited ones, and TSampleHolder nests a collection of TSampleItem and a TSample. Most
 * properties name a public member directly, so a test can set a member and read the property, or
 * the other way round.
 */
#pragma once

// Small published classes for the tests of property access and component streaming.

#include "Classes.h"
#include "Currency.h"
#include "DateUtils.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace TestKinds {
// Gives the namespace a meta-object, which Q_ENUM_NS needs to register an enum declared outside a
// class.
Q_NAMESPACE
enum TShade { shLight, shDark };
Q_ENUM_NS(TShade)
} // namespace TestKinds

// One published property of every kind the streams know, and a few they refuse.
class TSample : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(TOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(Currency Price MEMBER Price)
    Q_PROPERTY(TDateTime Born MEMBER Born)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(TestKinds::TShade Shade MEMBER Shade)
    Q_PROPERTY(QByteArray Data MEMBER Data)
    Q_PROPERTY(QChar Initial MEMBER Initial)
    Q_PROPERTY(TSample *Next MEMBER Next)
    Q_PROPERTY(QString Fixed READ Fixed)
    Q_PROPERTY(QString Hidden MEMBER Hidden STORED false)
    Q_CLASSINFO("Default:Count", "0")
    Q_CLASSINFO("Default:Color", "clRed")
    Q_CLASSINFO("Default:Options", "[]")
    Q_CLASSINFO("Default:Shade", "shLight")

public:
    // The properties above may name these types before they are declared, because Q_PROPERTY
    // expands to nothing for the compiler and moc reads the whole class.
    enum TColor { clRed, clGreen, clBlue };
    Q_ENUM(TColor)
    enum TOption { opBold = 0x1, opItalic = 0x2, opUnderline = 0x4 };
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

    using TPersistent::TPersistent;

    // Without WRITE or MEMBER the property can be read but not set.
    QString Fixed() const { return QStringLiteral("fixed"); }
    TOptions GetOptions() const { return Options; }
    // Options is the one writable property here that goes through a setter; the others are written
    // straight into their members.
    void SetOptions(TOptions value) { Options = value; }

    // The initial values of Count, Color, Options and Shade equal the Default entries above, so a
    // new object is at its defaults. Change both together.
    int Count = 0;
    qint64 Big = 0;
    bool Active = false;
    TColor Color = clRed;
    TOptions Options;
    double Ratio = 0;
    Currency Price;
    TDateTime Born;
    QString Text;
    TestKinds::TShade Shade = TestKinds::shLight;
    QByteArray Data;
    QChar Initial = QLatin1Char('-');
    // A plain reference that this class never deletes.
    TSample *Next = nullptr;
    // STORED false leaves the property readable and writable but marks it as not to be saved.
    QString Hidden;
};

// Lets two options be joined with | into a TOptions. It has to follow the class, since it needs
// the complete flag type.
Q_DECLARE_OPERATORS_FOR_FLAGS(TSample::TOptions)

// Adds properties of its own after those of TSample.
class TDerivedSample : public TSample
{
    Q_OBJECT
    Q_PROPERTY(QString Extra MEMBER Extra)
    Q_PROPERTY(int Level MEMBER Level)

public:
    using TSample::TSample;

    QString Extra;
    int Level = 0;
};

// A hidden field ("_" first) between two published properties.
class TFieldSample : public TSample
{
    Q_OBJECT
    Q_PROPERTY(int Before MEMBER Before)
    Q_PROPERTY(TSample *_Held MEMBER Held)
    Q_PROPERTY(int After MEMBER After)

public:
    using TSample::TSample;

    int Before = 0;
    // The member is called Held while its property is called _Held, so looking it up by name needs
    // the underscore.
    TSample *Held = nullptr;
    int After = 0;
};

// Has no properties of its own and is no TSample, so a cast to TSample gives null.
class TOtherSample : public TPersistent
{
    Q_OBJECT

public:
    using TPersistent::TPersistent;
};

// A collection item with a name and a value.
class TSampleItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int Value MEMBER Value)

public:
    using TCollectionItem::TCollectionItem;

    void Assign(const TPersistent *source) override
    {
        // The cast gives null for any other class, and also for a null source; both cases are left
        // to the base class.
        if (const auto *other = qobject_cast<const TSampleItem *>(source)) {
            Caption = other->Caption;
            Value = other->Value;
            return;
        }
        TCollectionItem::Assign(source);
    }

    QString Caption;
    int Value = 0;

protected:
    // An item without a caption falls back to the name the base class gives it.
    QString GetDisplayName() const override { return Caption.isEmpty() ? TCollectionItem::GetDisplayName() : Caption; }
};

// Holds a collection and a nested object as published properties.
class TSampleHolder : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(TOwnedCollection *Items READ Items)
    Q_PROPERTY(TSample *Inner READ Inner)

public:
    // The collection gets the holder as its owner and TSampleItem's meta-object as the class of
    // its items.
    TSampleHolder() : m_items(this, &TSampleItem::staticMetaObject) {}

    // Both objects are read-only properties, so a caller can fill them but not replace them. They
    // live inside the holder and end with it.
    TOwnedCollection *Items() { return &m_items; }
    TSample *Inner() { return &m_inner; }

    QString Title;

private:
    TOwnedCollection m_items;
    TSample m_inner;
};
