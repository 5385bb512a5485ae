#pragma once

// Typed collections of the controls' property classes.

#include "Classes.h"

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
