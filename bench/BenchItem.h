/*
 * Exposes plain public fields to Qt's meta-object system, so code that knows only property names
 * can read and write an item. Options passes through its accessor pair; the other properties reach
 * their fields directly, with no setter to check a value.
 */
#pragma once

// A named collection item with twelve published properties of the kinds the model
// metadata and connection definitions stream.

#include "VorantClasses.h"

#include "Currency.h"
#include "DateUtils.h"

class TBenchItem : public TVorantCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Size MEMBER Size)
    Q_PROPERTY(TKind Kind MEMBER Kind)
    Q_PROPERTY(bool IsIndexed MEMBER IsIndexed)
    Q_PROPERTY(QString DisplayLabel MEMBER DisplayLabel)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(Currency Price MEMBER Price)
    Q_PROPERTY(TOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(TDateTime Stamp MEMBER Stamp)
    Q_PROPERTY(QString StorageName MEMBER StorageName)
    Q_PROPERTY(qint64 Counter MEMBER Counter)
    Q_PROPERTY(bool IsRequired MEMBER IsRequired)
    Q_CLASSINFO("Default:Kind", "kdFirst")

public:
    enum TKind { kdFirst, kdSecond, kdThird };
    Q_ENUM(TKind)
    enum TOption { opRequired = 0x1, opIndexed = 0x2, opUnique = 0x4 };
    // Each option holds its own bit, so one value carries several: opRequired with opUnique is 0x1
    // | 0x4 = 0x5.
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

    using TVorantCollectionItem::TVorantCollectionItem;

    TOptions GetOptions() const { return Options; }
    void SetOptions(TOptions value) { Options = value; }

    int Size = 0;
    // Must agree with the class info entry Default:Kind, which repeats this initial value as text.
    TKind Kind = kdFirst;
    bool IsIndexed = false;
    QString DisplayLabel;
    double Ratio = 0;
    Currency Price;
    TOptions Options;
    TDateTime Stamp;
    QString StorageName;
    qint64 Counter = 0;
    bool IsRequired = false;
};
