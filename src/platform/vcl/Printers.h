#pragma once

// The printer the program prints on, over QPrinter: a document with a title, pages drawn
// on its canvas, to the system's printer or to a PDF file; and the writer that prints
// text line by line, as a text file sent to the printer.

#include "Exceptions.h"
#include "Fonts.h"

#include <QString>

#include <memory>

class QPainter;
class QPrinter;

HV_DECLARE_EXCEPTION(EPrinter, Exception)

class TPrinter
{
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter &) = delete;
    TPrinter &operator=(const TPrinter &) = delete;

    QPrinter &Handle() { return *m_printer; }
    // The print job's title (a PDF's title).
    QString Title() const;
    void SetTitle(const QString &title);
    // A file the pages go to as PDF; empty for the system's printer.
    QString FileName() const;
    void SetFileName(const QString &fileName);

    // EPrinter when a document is already open or the printer cannot start one.
    void BeginDoc();
    void EndDoc();
    // Drops the document begun.
    void Abort();
    // EPrinter outside BeginDoc/EndDoc.
    void NewPage();
    bool Printing() const { return m_painter != nullptr; }
    int PageNumber() const { return m_pageNumber; }
    // The painter of the page; EPrinter outside BeginDoc/EndDoc.
    QPainter &Canvas();
    // The printable area in the printer's device pixels.
    int PageWidth() const;
    int PageHeight() const;

private:
    void CheckPrinting() const;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_pageNumber = 0;
};

// The process's printer, made on first use.
TPrinter &Printer();

// Prints text as lines of a text file: each WriteLine is one printed line in the font,
// below the last one, on a new page when the page is full; a line wider than the page
// is cut at its edge. The document opens with the writer and closes with it.
class TPrinterTextWriter
{
public:
    TPrinterTextWriter(TPrinter &printer, const TFont &font);
    ~TPrinterTextWriter();
    TPrinterTextWriter(const TPrinterTextWriter &) = delete;
    TPrinterTextWriter &operator=(const TPrinterTextWriter &) = delete;

    void WriteLine(const QString &line);
    // The top of the next line on the page, in device pixels.
    int Y() const { return m_y; }
    int LineHeight() const { return m_lineHeight; }

private:
    void ApplyFont();

    TPrinter &m_printer;
    QFont m_font;
    int m_lineHeight = 0;
    int m_y = 0;
};

QString SPrinting();
QString SNotPrinting();
QString SPrinterCannotStart();
