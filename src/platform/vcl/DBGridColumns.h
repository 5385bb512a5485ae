/*
 * Plain value holders for a grid's column layout: a collection of columns, each with a field name
 * and one title object that carries the caption. The setters only store what they are given, so
 * nothing is told of a change.
 */
#pragma once

// The columns of a data grid, as far as their titles go.

#include "CollectionItems.h"

// The title of a grid column.
class TColumnTitle : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TColumnTitle(QObject *parent = nullptr) : TPersistent(parent) {}

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};

class TColumn : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(TColumnTitle *Title READ Title)

public:
    // The title is created with its column, handed the column as parent, and stays the same object
    // for the column's life.
    explicit TColumn(TCollection *collection = nullptr) : TCollectionItem(collection), m_title(new TColumnTitle(this)) {}

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &fieldName) { m_fieldName = fieldName; }
    TColumnTitle *Title() const { return m_title; }

private:
    QString m_fieldName;
    TColumnTitle *m_title;
};

class TDBGridColumns : public TTypedCollection<TColumn>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;
};
