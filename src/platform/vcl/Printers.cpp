/*
 * Wraps a QPrinter in a print job with a fixed order: BeginDoc, then drawing and NewPage, then
 * EndDoc or Abort. The painter exists only during a job, and calls out of order throw EPrinter.
 * The text writer holds one job for its lifetime and breaks lines onto pages.
 */
#include "Printers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

QString SPrinting()
{
    return QStringLiteral("Printing in progress");
}

QString SNotPrinting()
{
    return QStringLiteral("Printer is not currently printing");
}

QString SPrinterCannotStart()
{
    return QStringLiteral("The printer cannot start printing \"%1\"");
}

// ---------------------------------------------------------------------------------------
// TPrinter

TPrinter::TPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrinter::~TPrinter()
{
    if (Printing())
        Abort();
}

QString TPrinter::Title() const
{
    return m_printer->docName();
}

void TPrinter::SetTitle(const QString &title)
{
    m_printer->setDocName(title);
}

QString TPrinter::FileName() const
{
    return m_printer->outputFileName();
}

void TPrinter::SetFileName(const QString &fileName)
{
    m_printer->setOutputFileName(fileName);
    // Setting the format after the name makes any named file a PDF, whatever its suffix.
    if (fileName.isEmpty())
        m_printer->setOutputFormat(QPrinter::NativeFormat);
    else
        m_printer->setOutputFormat(QPrinter::PdfFormat);
}

void TPrinter::BeginDoc()
{
    if (Printing())
        throw EPrinter(SPrinting());
    // The painter is kept only once begin has succeeded, so a failed start leaves no job behind.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get()))
        throw EPrinter(SPrinterCannotStart().arg(Title()));
    m_painter = std::move(painter);
    m_pageNumber = 1;
}

void TPrinter::EndDoc()
{
    CheckPrinting();
    m_painter->end();
    m_painter.reset();
    m_pageNumber = 0;
}

void TPrinter::Abort()
{
    CheckPrinting();
    m_printer->abort();
    m_painter->end();
    m_painter.reset();
    m_pageNumber = 0;
}

void TPrinter::NewPage()
{
    CheckPrinting();
    m_printer->newPage();
    ++m_pageNumber;
}

QPainter &TPrinter::Canvas()
{
    CheckPrinting();
    return *m_painter;
}

int TPrinter::PageWidth() const
{
    return m_printer->width();
}

int TPrinter::PageHeight() const
{
    return m_printer->height();
}

void TPrinter::CheckPrinting() const
{
    if (!Printing())
        throw EPrinter(SNotPrinting());
}

TPrinter &Printer()
{
    static TPrinter printer;
    return printer;
}

// ---------------------------------------------------------------------------------------
// TPrinterTextWriter

TPrinterTextWriter::TPrinterTextWriter(TPrinter &printer, const TFont &font)
    : m_printer(printer), m_font(font.ToQFont())
{
    // Throws if a job is already running; the destructor then does not run and that job goes on.
    m_printer.BeginDoc();
    ApplyFont();
}

TPrinterTextWriter::~TPrinterTextWriter()
{
    // The job may have been aborted meanwhile, and EndDoc would then throw from a destructor.
    if (m_printer.Printing())
        m_printer.EndDoc();
}

void TPrinterTextWriter::ApplyFont()
{
    // The font's pixels are screen pixels: the printer's are as many more as its
    // resolution is finer.
    QFont font = m_font;
    // At 96 screen pixels per inch, 16 pixels become 12 points, which a 600 dpi printer draws as
    // 100 dots. A font given in points has no pixel size and stays as it is.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / ScreenPixelsPerInch);
    QPainter &canvas = m_printer.Canvas();
    canvas.setFont(font);
    m_lineHeight = std::max(1, QFontMetrics(font, canvas.device()).lineSpacing());
}

void TPrinterTextWriter::WriteLine(const QString &line)
{
    // With a page height of 1000 and lines of 300, the fourth line would end at 1200 and starts a
    // new page. The test for m_y keeps a line taller than the page from leaving an empty page
    // before it.
    if (m_y > 0 && m_y + m_lineHeight > m_printer.PageHeight()) {
        m_printer.NewPage();
        m_y = 0;
    }
    QPainter &canvas = m_printer.Canvas();
    canvas.setClipRect(0, 0, m_printer.PageWidth(), m_printer.PageHeight());
    // drawText takes the baseline, hence the ascent. Long lines are clipped, not wrapped.
    canvas.drawText(0, m_y + QFontMetrics(canvas.font(), canvas.device()).ascent(), line);
    m_y += m_lineHeight;
}
