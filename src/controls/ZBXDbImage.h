#pragma once

// The image link: a panel showing the picture whose file name a string field holds. The
// picture stays on disk. With an images folder the field keeps only the bare name, every
// picture lies in that folder, and one chosen elsewhere is copied there first.

#include "ZBXDataPanel.h"

class TField;

namespace ZBXDbImageTypes {
Q_NAMESPACE

enum TDbImageLinkEmptyCaptionStyle { csDisplayLabel, csSize, csNone };
Q_ENUM_NS(TDbImageLinkEmptyCaptionStyle)

} // namespace ZBXDbImageTypes

using ZBXDbImageTypes::TDbImageLinkEmptyCaptionStyle;
using enum ZBXDbImageTypes::TDbImageLinkEmptyCaptionStyle;

class TZBXImageDataLink : public TZBXPanelDataLink
{
public:
    using TZBXPanelDataLink::TZBXPanelDataLink;
};

// Lets the user pick a picture file with the picture dialog, starting at FileName's folder
// with its name part; on OK FileName becomes the picture's name and the picture shows in
// Image. FolderMode 1 refuses a picture of another folder than the starting one (EInOutError
// ERR_NO_CHANGE_DIR with HelpContext); FolderMode 2 copies it there (a file of that name and
// the same content is used as it is; one of different content raises ERR_COPY_FILE). Answers
// false, changing nothing, when the user cancels.
bool OpenPictureFile(QString &FileName, TImage *Image, const QString &DefaultFile, int HelpContext,
                     quint8 FolderMode);
// Shows FileName in Image; when its name part is empty or it does not load, DefaultFile;
// when neither loads, no picture. Never raises.
void LoadPictureFile(const QString &FileName, TImage *Image, const QString &DefaultFile);

class TZBXDbImageLink : public TZBXDataPanel
{
    Q_OBJECT
    Q_PROPERTY(QString ImagesPath READ ImagesPath WRITE SetImagesPath)
    Q_PROPERTY(TDbImageLinkEmptyCaptionStyle EmptyCaptionStyle READ EmptyCaptionStyle WRITE SetEmptyCaptionStyle)

public:
    Q_INVOKABLE explicit TZBXDbImageLink(TComponentCore *owner = nullptr);

    TZBXImageDataLink &DataLink() const { return static_cast<TZBXImageDataLink &>(PanelLink()); }
    // The images folder, ending in "/"; the library's default images folder when none is set.
    QString ImagesPath() const;
    void SetImagesPath(const QString &path);
    TDbImageLinkEmptyCaptionStyle EmptyCaptionStyle() const { return m_emptyCaptionStyle; }
    void SetEmptyCaptionStyle(TDbImageLinkEmptyCaptionStyle style);
    TImage *Image() const { return m_image; }

    // The picture file the field names: the text itself when it names an existing file,
    // else the images folder and the text; empty for an empty field.
    QString ImageFileName() const;
    // Lets the user pick a picture; the field takes it. ERR_NO_EDITING_DATASET when the
    // record cannot be edited; on any error the picture shown before comes back.
    void LoadImageFromFile();
    // Stores the file in the field: its bare name with an images folder (EInOutError
    // ERR_NO_CHANGE_DIR, help context 2000, for a file of another folder), the name as it
    // is without one. An empty name empties the field.
    void SetImageField(const QString &FileName);
    bool IsEmpty() const override;
    // The caption shown while there is no picture.
    QString EmptyCaption() const;

protected:
    virtual TImage *CreateImage();
    void ActiveChanged(bool active) override;
    void LinkDataEvent() override { LoadPicture(); }
    void KeyDown(quint16 &key, TShiftState shift) override;
    void Resize() override;
    bool BaseEvent(QEvent *event) override;

private:
    void LoadPicture();
    void ClearPicture();
    void UpdateHint();
    void ApplyEmptyCaption();

    TImage *m_image = nullptr;
    QString m_imagesPath;
    TDbImageLinkEmptyCaptionStyle m_emptyCaptionStyle = csDisplayLabel;
};
