/*
 * Turns a report's input files into a document by running an outside formatter program, then shows
 * or prints the result. Build, Preview and Print all go through Run, which raises the events,
 * finds the program, clears the place of the output, creates the document and hands it on. The
 * setters keep the two kinds of input apart, so the last one called decides what CreateDocument
 * works from. Failures leave as exceptions, so a step runs only when those before it succeeded.
 */
#include "ZBFopReport.h"

#include "FilePaths.h"
#include "Format.h"
#include "HVPDFUtils.h"
#include "Shell.h"
#include "XmlDocument.h"
#include "XslTransform.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <iterator>
#include <memory>

namespace ZBFopReport {

#define ZB_MESSAGE_UNIT "ZBFopReport"
#define ZB_MESSAGE_TABLE "ZBFopReport.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBFopReport

using namespace ZBFopReport;

namespace {

// The formatter's switch and the file extension of each output format, in the enumeration's
// order.
constexpr struct
{
    // The enumeration's value is the index here, and SetOutputFile casts an index back to it. A
    // new format must take the same position in both.
    const char *Switch;
    const char *Extension;
} OutputFormats[] = {
    {"-pdf", ".pdf"}, {"-pcl", ".pcl"}, {"-ps", ".ps"}, {"-txt", ".txt"}, {"-rtf", ".rtf"},
};

// How many of the formatter's last error lines an error report carries.
constexpr int ErrorLinesShown = 20;

std::unique_ptr<TZBFopReport> &GlobalReport()
{
    // Being local to the function, the pointer is built at the first call, even one made during
    // program start.
    static std::unique_ptr<TZBFopReport> report;
    return report;
}

// The last lines of a program's error output, without the empty ones at its end.
QString LastLines(const QByteArray &output, int count)
{
    // With a count of 1, "a\r\nb\r\n\r\n" splits into "a", "b" and two empty lines; the empty ones
    // go and "b" is returned.
    QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    // 25 lines with a count of 20 start at index 5; with 3 lines qMax holds the start at 0.
    return lines.mid(qMax(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

// The XML data transformed by the stylesheet, as the stylesheet's output method writes it.
// An error of the stylesheet names its file.
QByteArray TransformData(const QString &xmlFile, const QString &xslFile)
{
    TXmlDocument data;
    // Loaded outside the try block, so an error in the data is not reported under the stylesheet's
    // name.
    data.LoadFromFile(xmlFile);
    try {
        TXslTransform stylesheet;
        stylesheet.LoadFromFile(xslFile);
        return stylesheet.TransformToBytes(data);
    } catch (const EXmlError &error) {
        throw EXmlError(error.Message() + QStringLiteral(" in file ") + xslFile);
    }
}

// A temporary FO file beside the output holding the transformed data; it is removed when
// the object goes.
std::unique_ptr<QTemporaryFile> WriteTemporaryFO(const QString &outputName, const QByteArray &fo)
{
    const QFileInfo output(outputName);
    // QTemporaryFile puts a unique part in place of XXXXXX, so two runs for /out/bill.pdf get
    // different files, such as /out/bill-ab12cd.fo.
    auto file = std::make_unique<QTemporaryFile>(output.absolutePath() + QLatin1Char('/') + output.completeBaseName() +
                                                 QStringLiteral("-XXXXXX.fo"));
    // The flush brings out write errors, such as a full disk, that buffering would hide until
    // later.
    if (!file->open() || file->write(fo) != fo.size() || !file->flush())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(file->fileTemplate(), file->errorString()));
    // Closing lets the formatter open the file; the name stays valid and the file stays on disk
    // while the object lives.
    file->close();
    return file;
}

} // namespace

TZBFopReport::TZBFopReport(TComponent *owner)
    : TComponent(owner)
    , FFOPBatch(QStringLiteral("fop"))
{
}

void TZBFopReport::SetFOPPath(const QString &value)
{
    QString path = value;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty value gets no "/", since that would turn "search the PATH" into the root folder.
    // "C:\fop" becomes "C:/fop/".
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    FFOPPath = path;
}

void TZBFopReport::SetXSL_FOFile(const QString &value)
{
    FXSL_FOFile = value;
    FXMLDataFile.clear();
    FXSLReportFile.clear();
}

void TZBFopReport::SetXMLDataFile(const QString &value)
{
    FXMLDataFile = value;
    FXSL_FOFile.clear();
}

void TZBFopReport::SetXSLReportFile(const QString &value)
{
    FXSLReportFile = value;
    FXSL_FOFile.clear();
}

void TZBFopReport::SetOutputFile(const QString &value)
{
    FOutputFile = value;
    const QString extension = ExtractFileExt(value);
    // "bill.PS" selects otPs. An unknown or absent extension leaves the format as it was.
    for (int type = 0; type < int(std::size(OutputFormats)); ++type) {
        if (extension.compare(QLatin1String(OutputFormats[type].Extension), Qt::CaseInsensitive) == 0)
            FFOPOutputType = TFopOutputType(type);
    }
}

QString TZBFopReport::GetOutputFileExt() const
{
    return QLatin1String(OutputFormats[FFOPOutputType].Extension);
}

QString TZBFopReport::GetOutputFileName() const
{
    if (!FOutputFile.isEmpty())
        return FOutputFile;
    // The name follows the format chosen at the time of the call: data.fo with otPcl gives
    // data.pcl. An empty result makes PrepareOutput throw.
    if (!FXSL_FOFile.isEmpty())
        return ChangeFileExt(FXSL_FOFile, GetOutputFileExt());
    if (!FXMLDataFile.isEmpty())
        return ChangeFileExt(FXMLDataFile, GetOutputFileExt());
    return QString();
}

void TZBFopReport::Build()
{
    Run(TRunAction::Build);
}

void TZBFopReport::Preview()
{
    Run(TRunAction::Preview);
}

void TZBFopReport::Print()
{
    Run(TRunAction::Print);
}

void TZBFopReport::PrintToDevice()
{
    if (DeviceType == dtFOPPrinter)
        Print();
    else
        Preview();
}

void TZBFopReport::ShowOutput()
{
    ShowFile(GetOutputFileName());
}

void TZBFopReport::Run(TRunAction action)
{
    TBusyCursor cursor(FShowProgress);
    // These three events come before any file name is read, so a handler can still write the XML
    // data or set the names.
    CallEvent(BeforeGenerateXML);
    CallEvent(OnGenerateXML);
    CallEvent(BeforeCreatePDF);
    // Looked up before PrepareOutput removes the old output, so a missing formatter leaves that
    // output in place.
    const QString program = FormatterProgram();
    const QString outputName = PrepareOutput();
    CreateDocument(program, outputName);
    // Not reached when CreateDocument throws, so the XML data survives a failed run.
    // AfterCreatePDF comes after the deletion.
    if (FDeleteXMLAfterCreate && !FXMLDataFile.isEmpty() && FileExists(FXMLDataFile))
        DeleteFile(FXMLDataFile);
    CallEvent(AfterCreatePDF);
    if (action == TRunAction::Preview) {
        // Restored before the viewer opens, since the waiting ends here and not with the method.
        cursor.Restore();
        CallEvent(BeforePreview);
        ShowFile(outputName);
        CallEvent(AfterPreview);
    } else if (action == TRunAction::Print) {
        CallEvent(BeforePrint);
        PrintFile(outputName);
        CallEvent(AfterPrint);
    }
}

void TZBFopReport::CallEvent(const TNotifyEvent &event)
{
    if (event)
        event(this);
}

QString TZBFopReport::FormatterProgram() const
{
    if (FFOPBatch.isEmpty())
        throw EFopEngineError(NO_FOP_BATCH());
    if (FFOPPath.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(FFOPBatch);
        if (found.isEmpty())
            throw EFopEngineError(Format(FOP_NOT_INSTALLED(), {FFOPBatch}));
        return found;
    }
    // SetFOPPath has ended the folder with "/", so plain joining gives "C:/fop/fop".
    const QString path = FFOPPath + FFOPBatch;
    const QFileInfo program(path);
    if (!program.isFile() || !program.isExecutable())
        throw EFopEngineError(Format(BATCH_NOT_FOUND(), {path}));
    return path;
}

// The output's full name, so the formatter, working in its own folder, writes where the
// check looks. An old output goes first: a failed run leaves none behind.
QString TZBFopReport::PrepareOutput() const
{
    const QString outputName = GetOutputFileName();
    if (outputName.isEmpty())
        throw EFopEngineError(NO_FILE_FO_XML());
    const QString fullName = ExpandFileName(outputName);
    const QFileInfo output(fullName);
    // exists() follows a link and is false when its target is gone, so isSymLink() is asked too.
    // Removing a link leaves its target alone.
    if ((output.exists() || output.isSymLink()) && !QFile::remove(fullName))
        throw EInOutError(Format(ERR_PDF_BLOCCATO(), {outputName}));
    return fullName;
}

void TZBFopReport::CreateDocument(const QString &program, const QString &outputName)
{
    if (!FXSL_FOFile.isEmpty()) {
        RunFormatter(program, ExpandFileName(FXSL_FOFile), outputName);
    } else if (!FXMLDataFile.isEmpty() && !FXSLReportFile.isEmpty()) {
        // The variable must live until RunFormatter returns, because the temporary file is deleted
        // with it.
        const auto foFile = WriteTemporaryFO(outputName, TransformData(FXMLDataFile, FXSLReportFile));
        RunFormatter(program, foFile->fileName(), outputName);
    } else {
        throw EFopEngineError(NO_FILE_FO_XML_XSL());
    }
    // An exit code of zero is not enough. PrepareOutput removed the old file, so one found here
    // comes from this run.
    if (!FileExists(outputName))
        throw EFopEngineError(Format(FILE_PDF_NON_GENERATO(), {outputName}));
}

void TZBFopReport::RunFormatter(const QString &program, const QString &foFile, const QString &outputName) const
{
    QStringList arguments;
    if (FDebugMode)
        arguments << QStringLiteral("-d");
    // The switch stands before the output name: "-d /out/bill-ab12cd.fo -pdf /out/bill.pdf" in
    // debug mode.
    arguments << foFile << QLatin1String(OutputFormats[FFOPOutputType].Switch) << outputName;
    const QString folder = FFOPPath.isEmpty() ? QFileInfo(outputName).absolutePath() : FFOPPath;
    const bool showOutput = FDebugMode || FShowCommand;
    QByteArray errorOutput;
    // With nullptr nothing is captured, so a failure in that mode carries ERR_FOP without the
    // formatter's last lines.
    if (RunProgramAndWait(program, arguments, folder, showOutput ? nullptr : &errorOutput) == 0)
        return;
    const QString lastLines = LastLines(errorOutput, ErrorLinesShown);
    throw Exception(lastLines.isEmpty() ? ERR_FOP() : ERR_FOP() + QLatin1Char('\n') + lastLines);
}

void TZBFopReport::ShowFile(const QString &fileName)
{
    // The delete flag reaches a component handler only; the process-wide viewer is given just the
    // name.
    if (OnShowDocument)
        OnShowDocument(fileName, FDeletePDFAfterShow);
    else
        ShowPDFDocument(fileName);
}

void TZBFopReport::PrintFile(const QString &fileName)
{
    if (OnPrintDocument)
        OnPrintDocument(fileName, FDeletePDFAfterPrint);
    else if (HasPrintPDFHandler())
        PrintPDFDocument(fileName, FPrinterName, FNumCopies, 0, 0);
    else
        throw EFopEngineError(PRINT_NOT_AVAILABLE());
}

void InitializeZBFopReport()
{
    // A second call replaces the runner and destroys the first, so pointers got from
    // GlobalFopReport before it must not be used afterwards.
    GlobalReport() = std::make_unique<TZBFopReport>();
    RegisterShowDocumentHandler([](const QString &fileName) { ShellOpenDocument(fileName); }, false);
}

void FinalizeZBFopReport()
{
    GlobalReport().reset();
}

TZBFopReport *GlobalFopReport()
{
    return GlobalReport().get();
}
