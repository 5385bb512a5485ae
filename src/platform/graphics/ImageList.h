#pragma once

// A list of equally sized pictures that windows show by index (marks, glyphs). Only the
// pictures are held; drawing them is the window's business.

#include "Classes.h"

#include <QIcon>
#include <QImage>
#include <QList>

class TImageList : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    Q_INVOKABLE explicit TImageList(TComponentCore *owner = nullptr) : TComponent(owner) {}

    int Width() const { return m_width; }
    void SetWidth(int value) { m_width = value; }
    int Height() const { return m_height; }
    void SetHeight(int value) { m_height = value; }

    virtual int Count() const { return int(m_images.size()); }
    // Appends the picture scaled to the list's size; answers its index.
    int Add(const QImage &image);
    // A null image for an index out of range.
    virtual QImage Image(int index) const;
    // The picture as menus and buttons show it; a null icon for an index out of range.
    virtual QIcon Icon(int index) const;
    void Clear() { m_images.clear(); }

private:
    int m_width = 16;
    int m_height = 16;
    QList<QImage> m_images;
};
