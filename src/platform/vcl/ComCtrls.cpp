#include "ComCtrls.h"

void TListColumn::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Changed(false);
}

void TListColumn::SetWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    Changed(false);
}

QString TListColumn::GetDisplayName() const
{
    return m_caption.isEmpty() ? TCollectionItem::GetDisplayName() : m_caption;
}

void TStatusPanel::SetText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Changed(false);
}

void TStatusPanel::SetWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    Changed(false);
}

QString TStatusPanel::GetDisplayName() const
{
    return m_text.isEmpty() ? TCollectionItem::GetDisplayName() : m_text;
}
