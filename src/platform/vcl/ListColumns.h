#pragma once

// The column list of a list view, as far as the program's windows read and write its
// texts.

#include "CollectionItems.h"

class TListColumn : public TCaptionedItem
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    explicit TListColumn(TCollection *collection = nullptr) : TCaptionedItem(collection) {}

    int Width() const { return m_width; }
    void SetWidth(int width) { ChangeValue(m_width, width); }

private:
    int m_width = 50;
};

class TListColumns : public TTypedCollection<TListColumn>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;
};

