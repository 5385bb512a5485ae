/*
 * Gives a push button a picture, taken from an image list or a single glyph, and places it on any
 * side of the text. Setters that change the picture end in UpdateIcon, which hands the icon and
 * its size to Qt; an attached action feeds the same setters through its link. Qt paints the left
 * and right layouts, while paintEvent lays out top and bottom itself.
 */
#include "Buttons.h"

#include "ActnList.h"
#include "ComponentReference.h"
#include "ImageList.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

// ---------------------------------------------------------------------------------------
// The link of a bitmap button: the control's part and the action's pictures.

class TBitBtn::TBitBtnActionLink : public TControlActionLink
{
public:
    explicit TBitBtnActionLink(TBitBtn *client) : TControlActionLink(client), m_button(client) {}

protected:
    void ActionChanged() override
    {
        TControlActionLink::ActionChanged();
        if (auto *action = qobject_cast<TCustomAction *>(Action()))
            m_button->ActionImagesChanged(action);
    }

private:
    // Held again with its own type, since the base link keeps its client private and only as a
    // TControl.
    TBitBtn *m_button;
};

// ---------------------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TComponentCore *owner) : TButton(owner) {}

TBitBtn::~TBitBtn()
{
    SetComponentReference<TImageList>(this, m_images, nullptr);
}

void TBitBtn::SetImages(TImageList *images)
{
    if (SetComponentReference(this, m_images, images))
        UpdateIcon();
}

void TBitBtn::SetImageIndex(int index)
{
    m_imageIndex = index;
    UpdateIcon();
}

void TBitBtn::SetGlyph(const QImage &glyph)
{
    m_glyph = glyph;
    UpdateIcon();
}

void TBitBtn::SetImageAlignment(TImageAlignment alignment)
{
    m_imageAlignment = alignment;
    // Qt's button draws the picture at the leading edge: right to left puts it after the text.
    setLayoutDirection(alignment == iaRight ? Qt::RightToLeft : Qt::LeftToRight);
    update();
}

void TBitBtn::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

// An index within the image list wins; otherwise the glyph is used, and without one the icon is
// null, which sends paintEvent to the standard drawing.
QIcon TBitBtn::CurrentIcon() const
{
    if (m_images && m_imageIndex >= 0 && m_imageIndex < m_images->Count())
        return m_images->Icon(m_imageIndex);
    return m_glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(m_glyph));
}

void TBitBtn::Notification(TComponentCore *component, TOperation operation)
{
    TButton::Notification(component, operation);
    // The image list is being freed: the pointer is dropped before UpdateIcon, which would read
    // from it.
    if (operation == opRemove && component == m_images) {
        m_images = nullptr;
        UpdateIcon();
    }
}

std::unique_ptr<TActionLink> TBitBtn::CreateActionLink()
{
    return std::make_unique<TBitBtnActionLink>(this);
}

void TBitBtn::ActionImagesChanged(TCustomAction *action)
{
    TCustomActionList *list = action->ActionList();
    // An action without a list or pictures leaves the button's own picture alone.
    if (!list || !list->Images())
        return;
    // Between these two calls the old index may lie beyond the new list; the range check in
    // CurrentIcon covers that.
    SetImages(list->Images());
    SetImageIndex(action->ImageIndex());
}

void TBitBtn::UpdateIcon()
{
    const QIcon icon = CurrentIcon();
    setIcon(icon);
    if (m_images)
        setIconSize(QSize(m_images->Width(), m_images->Height()));
    else if (!m_glyph.isNull())
        setIconSize(m_glyph.size());
}

// Qt's button puts the picture only beside the text: above or below it is drawn here.
void TBitBtn::paintEvent(QPaintEvent *event)
{
    const QIcon icon = CurrentIcon();
    if ((m_imageAlignment != iaTop && m_imageAlignment != iaBottom) || icon.isNull()) {
        TButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are taken out so that the style draws just the button's frame and background;
    // both are painted by hand below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QSize picture = iconSize();
    const int textHeight = text().isEmpty() ? 0 : fontMetrics().height();
    // Picture, gap and text are centred as one block. With height 60, picture 24, spacing 4 and
    // text 16, total is 44 and top is 8: iaTop puts the picture at 8 and the text at 36, iaBottom
    // the text at 8 and the picture at 28. Without text the gap goes too.
    const int total = picture.height() + (textHeight ? m_spacing + textHeight : 0);
    int top = (height() - total) / 2;
    const QRect textRect(0, m_imageAlignment == iaTop ? top + picture.height() + m_spacing : top, width(),
                         textHeight);
    const int pictureTop = m_imageAlignment == iaTop ? top : top + (textHeight ? textHeight + m_spacing : 0);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon.paint(&painter, QRect(QPoint((width() - picture.width()) / 2, pictureTop), picture), Qt::AlignCenter, mode);
    if (textHeight)
        painter.drawText(textRect, int(Qt::AlignCenter | Qt::TextShowMnemonic), text());
}
