#pragma once

// Looks into the PDF files Qt's printer writes.

#include <QByteArray>
#include <QString>

// The number of pages of a PDF Qt wrote: one page object each.
inline int PdfPageCount(const QByteArray &pdf)
{
    return int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page\r")) + int(pdf.count("/Type /Page "));
}

// The title of the PDF's information dictionary, as Qt writes it: UTF-16 with a byte order mark.
inline bool PdfHasTitle(const QByteArray &pdf, const QString &title)
{
    QByteArray utf16("\xfe\xff", 2);
    for (QChar character : title) {
        utf16.append(char(character.unicode() >> 8));
        utf16.append(char(character.unicode() & 0xFF));
    }
    return pdf.contains("/Title") && pdf.contains(utf16);
}
