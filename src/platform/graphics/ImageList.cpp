/*
 * Stores pictures fitted to the list's size and gives them back by index. The size is applied in
 * Add, so changing Width or Height later leaves stored pictures as they are.
 */
#include "ImageList.h"

#include <QPixmap>

int TImageList::Add(const QImage &image)
{
    if (image.width() == m_width && image.height() == m_height)
        m_images.append(image);
    else
        m_images.append(image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return int(m_images.size()) - 1;
}

QImage TImageList::Image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QImage();
}

QIcon TImageList::Icon(int index) const
{
    // Goes through the virtual Image, so an override there also supplies the icons.
    const QImage image = Image(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
