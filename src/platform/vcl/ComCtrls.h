#pragma once

// The column list of a list view and the panel list of a status bar, as far as the
// program's windows read and write their texts.

#include "CollectionItems.h"

class TListColumns;
class TStatusPanels;

class TListColumn : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    explicit TListColumn(TCollection *collection = nullptr) : TCollectionItem(collection) {}

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    int Width() const { return m_width; }
    void SetWidth(int width);

protected:
    QString GetDisplayName() const override;

private:
    QString m_caption;
    int m_width = 50;
};

class TListColumns : public TTypedCollection<TListColumn>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;
};

class TStatusPanel : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    explicit TStatusPanel(TCollection *collection = nullptr) : TCollectionItem(collection) {}

    QString Text() const { return m_text; }
    void SetText(const QString &text);
    int Width() const { return m_width; }
    void SetWidth(int width);

protected:
    QString GetDisplayName() const override;

private:
    QString m_text;
    int m_width = 50;
};

class TStatusPanels : public TTypedCollection<TStatusPanel>
{
    Q_OBJECT

public:
    using TTypedCollection::TTypedCollection;
};
