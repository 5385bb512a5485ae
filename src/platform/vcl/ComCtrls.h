#pragma once

// The column list of a list view and the panel list of a status bar, as far as the
// program's windows read and write their texts.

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

class TStatusPanel : public TNotifyingItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    explicit TStatusPanel(TCollection *collection = nullptr) : TNotifyingItem(collection) {}

    QString Text() const { return m_text; }
    void SetText(const QString &text) { ChangeValue(m_text, text); }
    int Width() const { return m_width; }
    void SetWidth(int width) { ChangeValue(m_width, width); }

protected:
    QString GetDisplayName() const override { return m_text.isEmpty() ? TNotifyingItem::GetDisplayName() : m_text; }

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
