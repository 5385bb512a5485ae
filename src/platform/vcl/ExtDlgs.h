#pragma once

// The picture-open dialog: an open dialog whose filter lists the picture formats Qt's
// image reader decodes, with an entry for all of them first. It runs through the file
// dialogs' executor like every other file dialog.

#include "FileDialogs.h"

// "All pictures (*.png;*.jpg...)|*.png;*.jpg...|PNG pictures (*.png)|*.png|...": the
// formats the installed image plugins read, each under its own entry after the joined one.
QString PictureFilesFilter();
// The masks ("*.png") of the formats Qt's image reader decodes.
QStringList PictureFileMasks();

class TOpenPictureDialog : public TOpenDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TOpenPictureDialog(TComponentCore *owner = nullptr);
};
