#pragma once

// The categories of a category button panel, as far as their captions go.

#include "CollectionItems.h"

class TButtonCategory : public TCaptionedItem
{
    Q_OBJECT

public:
    explicit TButtonCategory(TCollection *collection = nullptr) : TCaptionedItem(collection) {}
};

class TButtonCategories : public TTypedCollection<TButtonCategory>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;
};
