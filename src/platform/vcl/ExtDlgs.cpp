/*
 * Builds the picture dialog's filter from the formats Qt's image reader reports at run time, so
 * the entries follow the installed plugins.
 */
#include "ExtDlgs.h"

#include <QImageReader>

QStringList PictureFileMasks()
{
    QStringList masks;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        masks.append(QStringLiteral("*.") + QString::fromLatin1(format).toLower());
    // Formats that differ only in case give the same mask once lowered.
    masks.removeDuplicates();
    return masks;
}

QString PictureFilesFilter()
{
    const QStringList masks = PictureFileMasks();
    QStringList entries;
    entries << QStringLiteral("All pictures (%1)|%1").arg(masks.join(QLatin1Char(';')));
    for (const QString &mask : masks) {
        // Skips the "*." so that "*.png" gives "PNG".
        const QString name = mask.mid(2).toUpper();
        entries << QStringLiteral("%1 pictures (%2)|%2").arg(name, mask);
    }
    return entries.join(QLatin1Char('|'));
}

TOpenPictureDialog::TOpenPictureDialog(TComponentCore *owner) : TOpenDialog(owner)
{
    SetFilter(PictureFilesFilter());
}
