#pragma once

// The categories of a category button panel, as far as their captions go.

#include "CollectionItems.h"

class TButtonCategory : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TButtonCategory(TCollection *collection = nullptr) : TCollectionItem(collection) {}

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};

class TButtonCategories : public TTypedCollection<TButtonCategory>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;
};
