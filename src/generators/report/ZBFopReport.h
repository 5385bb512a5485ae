#pragma once

// The report runner: turns a finished XSL-FO file, or XML data with a stylesheet, into a
// PDF, PCL, PostScript, text or RTF document through an outside XSL-FO formatter ("fop",
// looked up on the PATH unless FOPPath names its folder), then shows or prints it. XML data
// is transformed here into a temporary FO file beside the output, removed after the run.
// Every file name reaches the formatter as one argument of its own: no shell reads them.
//
// The process-wide instance lives between InitializeZBFopReport and FinalizeZBFopReport,
// which the program's start and end call; the start also registers the desktop viewer for
// documents unless another viewer is registered already.

#include "Classes.h"
#include "Exceptions.h"
#include "ZBMultiLanguage.h"

#include <QObject>
#include <QString>

#include <functional>
#include <span>

namespace ZBFopReportTypes {
Q_NAMESPACE

// The formatter's output formats, in the order of their switches and extensions.
enum TFopOutputType { otPdf, otPcl, otPs, otTxt, otRtf };
Q_ENUM_NS(TFopOutputType)
enum TFopDeviceType { dtFOPPreview, dtFOPPrinter };
Q_ENUM_NS(TFopDeviceType)
enum TFopDuplexType { fdNone, fdHorizontal, fdVertical };
Q_ENUM_NS(TFopDuplexType)

} // namespace ZBFopReportTypes

using ZBFopReportTypes::TFopDeviceType;
using ZBFopReportTypes::TFopDuplexType;
using ZBFopReportTypes::TFopOutputType;
using enum ZBFopReportTypes::TFopDeviceType;
using enum ZBFopReportTypes::TFopDuplexType;
using enum ZBFopReportTypes::TFopOutputType;

// The notification of a component; the same alias serves every layer that declares it.
using TNotifyEvent = std::function<void(QObject *Sender)>;
// Shows or prints a document file; DeleteAfterUse asks the handler to delete it afterwards.
using TDocumentEvent = std::function<void(const QString &FileName, bool DeleteAfterUse)>;

HV_DECLARE_EXCEPTION(EFopEngineError, Exception)

class TZBFopReport : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FOPBatch READ FOPBatch WRITE SetFOPBatch)
    Q_PROPERTY(QString FOPPath READ FOPPath WRITE SetFOPPath)
    Q_PROPERTY(bool ShowProgress READ ShowProgress WRITE SetShowProgress)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE SetDebugMode)
    Q_PROPERTY(bool ShowCommand READ ShowCommand WRITE SetShowCommand)
    Q_PROPERTY(QString XSL_FOFile READ XSL_FOFile WRITE SetXSL_FOFile)
    Q_PROPERTY(QString XMLDataFile READ XMLDataFile WRITE SetXMLDataFile)
    Q_PROPERTY(QString XSLReportFile READ XSLReportFile WRITE SetXSLReportFile)
    Q_PROPERTY(QString OutputFile READ OutputFile WRITE SetOutputFile)
    Q_PROPERTY(ZBFopReportTypes::TFopOutputType FOPOutputType READ FOPOutputType WRITE SetFOPOutputType)
    Q_PROPERTY(bool DeleteXMLAfterCreate READ DeleteXMLAfterCreate WRITE SetDeleteXMLAfterCreate)
    Q_PROPERTY(bool DeletePDFAfterShow READ DeletePDFAfterShow WRITE SetDeletePDFAfterShow)
    Q_PROPERTY(bool DeletePDFAfterPrint READ DeletePDFAfterPrint WRITE SetDeletePDFAfterPrint)
    Q_PROPERTY(QString PrinterName READ PrinterName WRITE SetPrinterName)
    Q_PROPERTY(int NumCopies READ NumCopies WRITE SetNumCopies)
    Q_PROPERTY(bool Collation READ Collation WRITE SetCollation)
    Q_PROPERTY(ZBFopReportTypes::TFopDuplexType Duplex READ Duplex WRITE SetDuplex)
    Q_PROPERTY(int PageFrom READ PageFrom WRITE SetPageFrom)
    Q_PROPERTY(int PageTo READ PageTo WRITE SetPageTo)
    Q_CLASSINFO("Default:FOPBatch", "fop")
    Q_CLASSINFO("Default:ShowProgress", "True")
    Q_CLASSINFO("Default:DebugMode", "False")
    Q_CLASSINFO("Default:ShowCommand", "False")
    Q_CLASSINFO("Default:FOPOutputType", "otPdf")
    Q_CLASSINFO("Default:DeleteXMLAfterCreate", "False")
    Q_CLASSINFO("Default:DeletePDFAfterShow", "False")
    Q_CLASSINFO("Default:DeletePDFAfterPrint", "False")
    Q_CLASSINFO("Default:NumCopies", "1")
    Q_CLASSINFO("Default:Collation", "False")
    Q_CLASSINFO("Default:Duplex", "fdNone")
    Q_CLASSINFO("Default:PageFrom", "0")
    Q_CLASSINFO("Default:PageTo", "0")

public:
    explicit TZBFopReport(TComponent *owner = nullptr);

    // The formatter program: found on the PATH when FOPPath is empty, else in FOPPath.
    QString FOPBatch() const { return FFOPBatch; }
    void SetFOPBatch(const QString &value) { FFOPBatch = value; }
    // Stored with "/" delimiters and a trailing "/"; empty means "search the PATH".
    QString FOPPath() const { return FFOPPath; }
    void SetFOPPath(const QString &value);
    bool ShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool value) { FShowProgress = value; }
    // Passes "-d" to the formatter and lets its output through to this program's own.
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool value) { FDebugMode = value; }
    // Lets the formatter's output through to this program's own.
    bool ShowCommand() const { return FShowCommand; }
    void SetShowCommand(bool value) { FShowCommand = value; }
    // A finished FO input; setting it clears the XML data and the stylesheet.
    QString XSL_FOFile() const { return FXSL_FOFile; }
    void SetXSL_FOFile(const QString &value);
    // XML data input with its stylesheet; setting either clears the FO input.
    QString XMLDataFile() const { return FXMLDataFile; }
    void SetXMLDataFile(const QString &value);
    QString XSLReportFile() const { return FXSLReportFile; }
    void SetXSLReportFile(const QString &value);
    // A name with one of the formats' extensions (any case) also selects that format.
    QString OutputFile() const { return FOutputFile; }
    void SetOutputFile(const QString &value);
    TFopOutputType FOPOutputType() const { return FFOPOutputType; }
    void SetFOPOutputType(TFopOutputType value) { FFOPOutputType = value; }
    bool DeleteXMLAfterCreate() const { return FDeleteXMLAfterCreate; }
    void SetDeleteXMLAfterCreate(bool value) { FDeleteXMLAfterCreate = value; }
    bool DeletePDFAfterShow() const { return FDeletePDFAfterShow; }
    void SetDeletePDFAfterShow(bool value) { FDeletePDFAfterShow = value; }
    bool DeletePDFAfterPrint() const { return FDeletePDFAfterPrint; }
    void SetDeletePDFAfterPrint(bool value) { FDeletePDFAfterPrint = value; }
    QString PrinterName() const { return FPrinterName; }
    void SetPrinterName(const QString &value) { FPrinterName = value; }
    int NumCopies() const { return FNumCopies; }
    void SetNumCopies(int value) { FNumCopies = value; }
    // Kept for the caller; a run does not use them.
    bool Collation() const { return FCollation; }
    void SetCollation(bool value) { FCollation = value; }
    TFopDuplexType Duplex() const { return FDuplex; }
    void SetDuplex(TFopDuplexType value) { FDuplex = value; }
    int PageFrom() const { return FPageFrom; }
    void SetPageFrom(int value) { FPageFrom = value; }
    int PageTo() const { return FPageTo; }
    void SetPageTo(int value) { FPageTo = value; }

    // What PrintToDevice does.
    TFopDeviceType DeviceType = dtFOPPreview;

    TNotifyEvent BeforeGenerateXML;
    TNotifyEvent OnGenerateXML;
    TNotifyEvent BeforeCreatePDF;
    TNotifyEvent AfterCreatePDF;
    TNotifyEvent BeforePreview;
    TNotifyEvent AfterPreview;
    TNotifyEvent BeforePrint;
    TNotifyEvent AfterPrint;
    // In place of the process-wide viewer and print handler.
    TDocumentEvent OnShowDocument;
    TDocumentEvent OnPrintDocument;

    // The extension of the output format, with its dot.
    QString GetOutputFileExt() const;
    // OutputFile, else the FO input or else the XML data with the output format's extension.
    QString GetOutputFileName() const;

    // Runs the formatter only.
    void Build();
    // Runs the formatter, then shows the output.
    void Preview();
    // Runs the formatter, then prints the output.
    void Print();
    // Preview or Print, as DeviceType says.
    void PrintToDevice();
    // Shows the output named by GetOutputFileName without running anything.
    void ShowOutput();

private:
    enum class TRunAction { Build, Preview, Print };
    void Run(TRunAction action);
    void CallEvent(const TNotifyEvent &event);
    QString FormatterProgram() const;
    QString PrepareOutput() const;
    void CreateDocument(const QString &program, const QString &outputName);
    void RunFormatter(const QString &program, const QString &foFile, const QString &outputName) const;
    void ShowFile(const QString &fileName);
    void PrintFile(const QString &fileName);

    QString FFOPBatch;
    QString FFOPPath;
    bool FShowProgress = true;
    bool FDebugMode = false;
    bool FShowCommand = false;
    QString FXSL_FOFile;
    QString FXMLDataFile;
    QString FXSLReportFile;
    QString FOutputFile;
    TFopOutputType FFOPOutputType = otPdf;
    bool FDeleteXMLAfterCreate = false;
    bool FDeletePDFAfterShow = false;
    bool FDeletePDFAfterPrint = false;
    QString FPrinterName;
    int FNumCopies = 1;
    bool FCollation = false;
    TFopDuplexType FDuplex = fdNone;
    int FPageFrom = 0;
    int FPageTo = 0;
};

void InitializeZBFopReport();
void FinalizeZBFopReport();
// The process-wide runner; nullptr outside the unit's lifetime.
TZBFopReport *GlobalFopReport();

namespace ZBFopReport {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBFopReport.inc"
#undef ZB_MESSAGE

// The unit's messages in registration order: key, Italian text, English text.
std::span<const TMessageText> Messages();
// Makes the unit's translation file list exactly its current messages (update mode, a
// language other than the base language); does nothing under the base language.
void RegisterMessages();

} // namespace ZBFopReport
