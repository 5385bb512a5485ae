/*
 * Falls back to the inherited display name while the caption is empty.
 */
#include "CollectionItems.h"

QString TCaptionedItem::GetDisplayName() const
{
    return m_caption.isEmpty() ? TNotifyingItem::GetDisplayName() : m_caption;
}
