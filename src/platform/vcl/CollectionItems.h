#pragma once

// Typed collections of the controls' property classes.

#include "Classes.h"

// An item that tells its collection of each change of its values.
class TNotifyingItem : public TCollectionItem
{
public:
    explicit TNotifyingItem(TCollection *collection = nullptr) : TCollectionItem(collection) {}

protected:
    template <typename T>
    void ChangeValue(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Changed(false);
    }
};

// An item shown by its caption.
class TCaptionedItem : public TNotifyingItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TCaptionedItem(TCollection *collection = nullptr) : TNotifyingItem(collection) {}

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { ChangeValue(m_caption, caption); }

protected:
    QString GetDisplayName() const override;

private:
    QString m_caption;
};

// A collection whose items are all of class Item.
template <typename Item>
class TTypedCollection : public TCollection
{
public:
    explicit TTypedCollection(QObject *parent = nullptr) : TCollection(&Item::staticMetaObject, parent) {}

    // The item joins the collection once it is whole, so that a handler of the change
    // sees a complete item.
    Item *Add()
    {
        auto *item = new Item();
        item->SetCollection(this);
        return item;
    }
    Item *Items(int index) const { return static_cast<Item *>(TCollection::Items(index)); }
};
