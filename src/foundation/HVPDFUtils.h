#pragma once

// Process-wide hooks through which any part of the program shows or prints a document
// without depending on the unit that knows how, and the test whether a stream holds a PDF
// document. Each hook is one slot, empty until a unit fills it.

#include <QString>

#include <functional>

class TStream;

// Shows a document file.
using TShowDocumentHandler = std::function<void(const QString &FileName)>;
// Prints a document file on a printer, in a number of copies; the two further values are
// passed on unchanged (callers give 0).
using TPrintDocumentHandler =
    std::function<void(const QString &FileName, const QString &PrinterName, int Copies, int Param1, int Param2)>;

// Stores the handler when Force is set or no handler is stored yet; otherwise the stored
// one stays, so the first unit to register without Force wins. An empty handler with Force
// empties the slot.
void RegisterShowDocumentHandler(TShowDocumentHandler AHandler, bool Force);
bool HasShowDocumentHandler();
// Calls the stored show handler; does nothing when none is stored.
void ShowPDFDocument(const QString &FileName);

// Replaces the stored print handler (an empty one empties the slot). The program itself
// registers none.
void RegisterPrintDocumentHandler(TPrintDocumentHandler AHandler);
bool HasPrintPDFHandler();
// Calls the stored print handler; does nothing when none is stored.
void PrintPDFDocument(const QString &FileName, const QString &PrinterName, int Copies, int Param1, int Param2);

// Whether the stream begins with the PDF signature "%PDF"; False for no stream. The stream
// is left at position 0 in every case.
bool IsPDFStream(TStream *AStream);
