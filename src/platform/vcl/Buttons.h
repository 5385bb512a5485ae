#pragma once

// The push button with a picture.

#include "StdCtrls.h"

#include <QImage>

class TCustomAction;
class TImageList;

enum TImageAlignment { iaLeft, iaRight, iaTop, iaBottom, iaCenter };

// A push button that shows a picture beside its caption: the Glyph, or the picture at
// ImageIndex of Images. ImageAlignment says on which side of the caption it stands. Linked
// to an action of a list with pictures, it shows the action's picture.
class TBitBtn : public TButton
{
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QString ImageName READ ImageName WRITE SetImageName)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)

public:
    Q_INVOKABLE explicit TBitBtn(TComponentCore *owner = nullptr);
    ~TBitBtn() override;

    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *images);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    QString ImageName() const { return m_imageName; }
    void SetImageName(const QString &name) { m_imageName = name; }
    const QImage &Glyph() const { return m_glyph; }
    void SetGlyph(const QImage &glyph);
    TImageAlignment ImageAlignment() const { return m_imageAlignment; }
    void SetImageAlignment(TImageAlignment alignment);
    // Pixels between the picture and the caption.
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    // The picture the button shows now, null for none.
    QIcon CurrentIcon() const;

    void Notification(TComponentCore *component, TOperation operation) override;

protected:
    std::unique_ptr<TActionLink> CreateActionLink() override;
    // Takes the pictures of the linked action: its list's images and its index.
    virtual void ActionImagesChanged(TCustomAction *action);
    void paintEvent(QPaintEvent *event) override;

private:
    class TBitBtnActionLink;
    void UpdateIcon();

    TImageList *m_images = nullptr;
    int m_imageIndex = -1;
    QString m_imageName;
    QImage m_glyph;
    TImageAlignment m_imageAlignment = iaLeft;
    int m_spacing = 4;
};
