/*
 * Shows the picture whose file name a field holds, and stores a newly chosen name in that field.
 * ImageFileName resolves the field's text to a path, and LoadPicture turns it into a picture, a
 * not-found caption or an empty panel. The other way, Insert or a double click opens the dialog,
 * and SetImageField writes the result to the field. With an images folder set, the field gets the
 * bare name, so the file must lie in that folder.
 */
#include "ZBXDbImage.h"

#include "ZBLibMessages.h"
#include "ZBStrUtils.h"
#include "ZBWin32.h"

#include "DataTypes.h"
#include "ExtDlgs.h"
#include "Exceptions.h"
#include "Fields.h"
#include "Format.h"

#include <QEvent>
#include <QFileInfo>

namespace {

constexpr quint16 VkInsert = 0x2D;
constexpr quint16 VkDelete = 0x2E;
// The help topic of the refusal to store a picture of another folder.
constexpr int ChangeDirHelpContext = 2000;

// The folder part of a path, with its trailing "/"; empty for a bare name.
QString FolderOf(const QString &fileName)
{
    // For "/pics/a.png" the last slash is at 5, so the first 6 characters, "/pics/", remain. With
    // no slash, -1 + 1 takes none.
    return fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString NamePart(const QString &fileName)
{
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

// Turns every load failure into false, so that callers can try another file. An empty name or a
// path ending in "/" is refused without a try.
bool TryLoadPicture(const QString &fileName, TImage *image)
{
    if (NamePart(fileName).isEmpty())
        return false;
    try {
        image->LoadFromFile(fileName);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Helpers

void LoadPictureFile(const QString &FileName, TImage *Image, const QString &DefaultFile)
{
    // The default file is tried only when the first fails; when both fail the old picture is
    // cleared.
    if (TryLoadPicture(FileName, Image) || TryLoadPicture(DefaultFile, Image))
        return;
    Image->SetPicture(QImage());
}

// FolderMode decides about a file outside the start folder: 1 raises before FileName or the image
// changes, 2 copies it in, other values take it where it is. Starting from "/img/a.png" in mode 2,
// choosing "/tmp/b.png" yields "/img/b.png". An empty start folder restricts nothing.
bool OpenPictureFile(QString &FileName, TImage *Image, const QString &DefaultFile, int HelpContext,
                     quint8 FolderMode)
{
    TOpenPictureDialog dialog;
    dialog.SetOptions(ofHideReadOnly | ofEnableSizing);
    dialog.SetFileName(NamePart(FileName));
    const QString startFolder = FolderOf(FileName);
    dialog.SetInitialDir(startFolder);
    if (!dialog.Execute())
        return false;
    const QString chosen = dialog.FileName();
    const bool otherFolder = !startFolder.isEmpty() && !IsSameFile(FolderOf(chosen), startFolder);
    if (FolderMode == 1 && otherFolder)
        throw EInOutError(ZBLibMessages::ERR_NO_CHANGE_DIR(), HelpContext);
    if (FolderMode == 2 && otherFolder) {
        const QString target = startFolder + NamePart(chosen);
        CopyFileIfChanged(chosen, target, true);
        FileName = target;
    } else {
        FileName = chosen;
    }
    LoadPictureFile(FileName, Image, DefaultFile);
    return true;
}

// ---------------------------------------------------------------------------------------
// TZBXDbImageLink

TZBXDbImageLink::TZBXDbImageLink(TComponentCore *owner) : TZBXDataPanel(owner)
{
    SetDataLink(std::make_unique<TZBXImageDataLink>(this, this));
    m_image = CreateImage();
    m_image->setCursor(Qt::PointingHandCursor);
    m_image->OnClick = [this](QObject *) { SetFocus(); };
    // The image fills the panel and receives the mouse in its place, so the double click is bound
    // on both.
    m_image->OnDblClick = [this](QObject *) { LoadImageFromFile(); };
    m_image->SetParent(this);
    OnDblClick = [this](QObject *) { LoadImageFromFile(); };
}

TImage *TZBXDbImageLink::CreateImage()
{
    auto *image = new TImage(this);
    image->SetAlign(alClient);
    image->SetCenter(true);
    image->SetProportional(true);
    image->SetStretch(true);
    return image;
}

QString TZBXDbImageLink::ImagesPath() const
{
    return m_imagesPath.isEmpty() ? GetDefaultImagesPath() : m_imagesPath;
}

void TZBXDbImageLink::SetImagesPath(const QString &path)
{
    m_imagesPath = NormalizeFolderPath(path);
}

void TZBXDbImageLink::SetEmptyCaptionStyle(TDbImageLinkEmptyCaptionStyle style)
{
    m_emptyCaptionStyle = style;
    if (IsEmpty())
        SetCaption(EmptyCaption());
}

QString TZBXDbImageLink::ImageFileName() const
{
    const TField *field = Field();
    const QString text = field ? field->AsString() : QString();
    if (text.isEmpty())
        return QString();
    // A text that already names an existing file is used as it stands, ahead of the images folder.
    if (QFileInfo(text).isFile())
        return text;
    const QString folder = ImagesPath();
    // No separator is added, so the folder must end in "/": "/img/" and "a.png" give "/img/a.png".
    return folder.isEmpty() ? text : folder + text;
}

bool TZBXDbImageLink::IsEmpty() const
{
    // A panel whose image is not made yet counts as empty.
    return !m_image || m_image->Picture().isNull();
}

QString TZBXDbImageLink::EmptyCaption() const
{
    switch (m_emptyCaptionStyle) {
    case csDisplayLabel:
        return Field() ? Field()->DisplayLabel() : QString();
    case csSize:
        // The border counts on both sides: a client area of 208 by 108 with a border of 4 gives
        // "200x100".
        return QStringLiteral("%1x%2").arg(ClientWidth() - 2 * BorderWidth()).arg(ClientHeight() - 2 * BorderWidth());
    case csNone:
        break;
    }
    return QString();
}

void TZBXDbImageLink::SetImageField(const QString &FileName)
{
    const QString folder = ImagesPath();
    // Only the bare name is stored when there is a folder, so a file elsewhere could not be found
    // again. An empty name passes, as that clears the field.
    if (!folder.isEmpty() && !FileName.isEmpty() && !IsSameFile(FolderOf(FileName), folder))
        throw EInOutError(ZBLibMessages::ERR_NO_CHANGE_DIR(), ChangeDirHelpContext);
    if (!DataLink().Edit())
        DatabaseError(ZBLibMessages::ERR_NO_EDITING_DATASET());
    if (TField *field = Field())
        field->SetAsString(folder.isEmpty() ? FileName : NamePart(FileName));
    DataLink().Modified();
}

void TZBXDbImageLink::LoadImageFromFile()
{
    if (!DataLink().Edit())
        DatabaseError(ZBLibMessages::ERR_NO_EDITING_DATASET());
    QString fileName = ImageFileName();
    // The folder alone makes the dialog start there with no name proposed, and a picture from
    // elsewhere is copied into it.
    if (fileName.isEmpty())
        fileName = ImagesPath();
    // The dialog step replaces the picture before SetImageField can refuse it, so an error has to
    // bring the former one back.
    const QImage kept = m_image->Picture();
    try {
        if (OpenPictureFile(fileName, m_image, QString(), 0, 2)) {
            SetImageField(fileName);
            UpdateHint();
        }
    } catch (...) {
        m_image->SetPicture(kept);
        throw;
    }
}

void TZBXDbImageLink::ActiveChanged(bool active)
{
    if (active)
        LoadPicture();
    else
        ClearPicture();
}

void TZBXDbImageLink::LoadPicture()
{
    const QString fileName = ImageFileName();
    if (fileName.isEmpty()) {
        ClearPicture();
    } else if (QFileInfo(fileName).isFile() && TryLoadPicture(fileName, m_image)) {
        SetCaption(QString());
    } else {
        // Cleared so that an earlier picture does not stay under the not-found caption.
        m_image->SetPicture(QImage());
        SetCaption(Format(ZBLibMessages::IMAGE_NOT_FOUND(), {NamePart(fileName)}));
    }
    UpdateHint();
}

void TZBXDbImageLink::ClearPicture()
{
    m_image->SetPicture(QImage());
    SetCaption(EmptyCaption());
    UpdateHint();
}

void TZBXDbImageLink::UpdateHint()
{
    const QString fileName = ImageFileName();
    QString hint;
    if (!fileName.isEmpty())
        hint = EmptyCaption() + QLatin1Char('\n') + fileName;
    else if (Field())
        hint = Field()->DisplayLabel();
    SetHint(hint);
    // The image covers the panel, so it needs the same hint.
    m_image->SetHint(hint);
}

void TZBXDbImageLink::ApplyEmptyCaption()
{
    if (IsEmpty())
        SetCaption(EmptyCaption());
}

void TZBXDbImageLink::KeyDown(quint16 &key, TShiftState shift)
{
    // The base class runs first and takes the key by reference, so a key it changes is judged here
    // by its new value.
    TZBXDataPanel::KeyDown(key, shift);
    if (key == VkDelete) {
        // Empties the field only; the picture file stays on disk.
        SetImageField(QString());
    } else if (key == VkInsert) {
        DataLink().Edit();
        LoadImageFromFile();
    }
}

void TZBXDbImageLink::Resize()
{
    TZBXDataPanel::Resize();
    // The csSize caption depends on the client area and must be worked out again.
    ApplyEmptyCaption();
}

bool TZBXDbImageLink::BaseEvent(QEvent *event)
{
    const bool handled = TZBXDataPanel::BaseEvent(event);
    // A caption already there, such as a not-found message, is kept.
    if (event->type() == QEvent::ParentChange && Caption().isEmpty())
        ApplyEmptyCaption();
    return handled;
}
