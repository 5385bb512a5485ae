/*
 * Keeps one process-wide slot for a show handler and one for a print handler, and passes requests
 * on to whatever they hold. A request that meets an empty slot is dropped silently, so a caller
 * that must know asks the matching Has function first.
 */
#include "HVPDFUtils.h"

#include "Streams.h"

namespace {

TShowDocumentHandler &ShowHandler()
{
    static TShowDocumentHandler handler;
    return handler;
}

TPrintDocumentHandler &PrintHandler()
{
    static TPrintDocumentHandler handler;
    return handler;
}

} // namespace

void RegisterShowDocumentHandler(TShowDocumentHandler AHandler, bool Force)
{
    if (Force || !ShowHandler())
        ShowHandler() = std::move(AHandler);
}

bool HasShowDocumentHandler()
{
    return bool(ShowHandler());
}

void ShowPDFDocument(const QString &FileName)
{
    // A copy: the handler may register another one while it runs.
    const TShowDocumentHandler handler = ShowHandler();
    if (handler)
        handler(FileName);
}

void RegisterPrintDocumentHandler(TPrintDocumentHandler AHandler)
{
    PrintHandler() = std::move(AHandler);
}

bool HasPrintPDFHandler()
{
    return bool(PrintHandler());
}

void PrintPDFDocument(const QString &FileName, const QString &PrinterName, int Copies, int Param1, int Param2)
{
    // Copied for the same reason as in ShowPDFDocument.
    const TPrintDocumentHandler handler = PrintHandler();
    if (handler)
        handler(FileName, PrinterName, Copies, Param1, Param2);
}

bool IsPDFStream(TStream *AStream)
{
    if (!AStream)
        return false;
    // The test covers the start of the stream, wherever the caller had left the position.
    AStream->SetPosition(0);
    const QByteArray head = AStream->ReadBytes(4);
    AStream->SetPosition(0);
    return head == QByteArrayLiteral("%PDF");
}
