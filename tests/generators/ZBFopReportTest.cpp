/*
 * Drives the FO report runner against a shell script that stands in for the formatter, so the
 * arguments, working folder and FO input of a run can be read back from text files. A test
 * installs the script with one behaviour, names the input and output, calls Build, Preview or
 * Print, then compares the recordings, the files left behind and the log. Cursor changes and
 * report events go into one shared log, which is how the order of calls is proved. The PATH, the
 * current folder and the document handlers belong to the whole process, so whatever a test changes
 * there has to be put back.
 */
#include "ExchangeTestSupport.h"
#include "HVPDFUtils.h"
#include "Shell.h"
#include "TestSupport.h"
#include "ZBFopReport.h"
#include "ZBMultiLanguage.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the fake formatter does after recording its folder, arguments and FO input.
enum class TFakeFormatter { WritesOutput, Fails, WritesNothing };

// Each case runs with English messages, a fake formatter in its own FOPPath, a recorded busy
// cursor and empty document hooks.
class FopReportTest : public ::testing::Test
{
protected:
    // The cursor hook logs from here on, so a test that never calls LogEvents still finds "busy"
    // and "normal" in m_log. No script exists yet: FOPPath already points at its folder, but a
    // test that needs a formatter has to call InstallFormatter itself.
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        m_previousCursor = SetBusyCursorHook([this](bool busy) { Log(busy ? "busy" : "normal"); });
        RegisterShowDocumentHandler({}, true);
        RegisterPrintDocumentHandler({});
        QDir().mkpath(Work());
        m_report.SetFOPPath(FormatterFolder());
    }

    // The cursor hook captures this fixture, and handlers registered by tests capture their local
    // variables. They have to go before the next test starts, or a later cursor change or document
    // request would write to objects that no longer exist.
    void TearDown() override
    {
        RegisterShowDocumentHandler({}, true);
        RegisterPrintDocumentHandler({});
        SetBusyCursorHook(m_previousCursor);
        FinalizeMultiLanguage();
    }

    // Kept apart from Work() so that the recorded working folder tells whether the formatter was
    // started in its own folder or in that of the output.
    QString FormatterFolder() const { return m_folder.File(QStringLiteral("formatter")); }
    QString Work() const { return m_folder.File(QStringLiteral("work")); }
    QString WorkFile(const QString &name) const { return Work() + QLatin1Char('/') + name; }
    QString Recorded(const char *name) const
    {
        QFile file(FormatterFolder() + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
    }
    // The arguments the formatter received, one a line.
    QStringList Arguments() const
    {
        QStringList lines = Recorded("args.txt").split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    // May be called again within a test to change the behaviour under the same name. Recordings of
    // an earlier run stay in the folder until the script runs again.
    void InstallFormatter(TFakeFormatter behaviour, const QString &name = QStringLiteral("fop"))
    {
        // The loop shifts each argument through p1, p2 and fo, which end up holding the last, the
        // second last and the third last. For "-d FO -pdf OUT" that leaves fo=FO and p1=OUT, the
        // same as without "-d". The recordings go next to the script, found through $0, because
        // the current folder is itself under test. args.txt is emptied first so that a second run
        // does not add to the first.
        QByteArray script = "#!/bin/sh\n"
                            "here=\"$(dirname \"$0\")\"\n"
                            "pwd > \"$here/cwd.txt\"\n"
                            ": > \"$here/args.txt\"\n"
                            "fo=; p2=; p1=\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/args.txt\"; fo=\"$p2\"; p2=\"$p1\"; p1=\"$a\"; done\n"
                            "cat \"$fo\" > \"$here/fo.txt\"\n"
                            "ls \"$(dirname \"$fo\")\" > \"$here/fo-folder.txt\"\n";
        switch (behaviour) {
        case TFakeFormatter::WritesOutput:
            // printf turns the doubled percent sign into one, so the file starts with "%PDF-1.4".
            // The last argument is used as the output whatever type was asked for.
            script += "printf '%%PDF-1.4 fake\\n' > \"$p1\"\n";
            break;
        case TFakeFormatter::Fails:
            // The error lines are numbered so that a test can tell which part of a long error
            // output reaches the message.
            script += "echo 'progress chatter'\n"
                      "i=1; while [ $i -le 25 ]; do echo \"SEVERE: problem $i\" >&2; i=$((i+1)); done\n"
                      "exit 3\n";
            break;
        // The script ends with the status of its last command, a plain ls, so a run looks
        // successful and only the missing output gives it away.
        case TFakeFormatter::WritesNothing:
            break;
        }
        // The execute bit is added to the permissions the new file already has. Without it the
        // script could not be started as a program.
        const QString path = m_folder.Write(QStringLiteral("formatter/") + name, script);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

    // A one-page FO input in the work folder.
    QString WriteFO(const QString &name = QStringLiteral("r.fo"))
    {
        // With no output name set, the report derives one from this name in the same folder:
        // work/r.fo gives work/r.pdf.
        return m_folder.Write(QStringLiteral("work/") + name, OnePageFO());
    }

    // The fake formatter merely copies this text, but the test with an installed formatter renders
    // it, so it has to remain a complete FO document with a page master and a flow.
    static QByteArray OnePageFO()
    {
        return "<?xml version=\"1.0\"?>\n"
               "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
               "<fo:layout-master-set><fo:simple-page-master master-name=\"A4\" page-height=\"29.7cm\" "
               "page-width=\"21cm\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
               "<fo:page-sequence master-reference=\"A4\"><fo:flow flow-name=\"xsl-region-body\">"
               "<fo:block>Hello</fo:block></fo:flow></fo:page-sequence></fo:root>\n";
    }

    // Two rows are used so that the transformed text shows both repetition and order. No output
    // name is set, so it follows the data file: data.xml gives data.pdf.
    void WriteXmlAndStylesheet()
    {
        m_folder.Write(QStringLiteral("work/data.xml"), "<rows><row>Uno</row><row>Due</row></rows>");
        // Leaving out the XML declaration lets a test compare the whole transformed text, which
        // then begins with the root element.
        m_folder.Write(QStringLiteral("work/table.xsl"),
                       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                       "xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
                       "<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/>"
                       "<xsl:template match=\"/rows\"><fo:root><xsl:for-each select=\"row\">"
                       "<fo:block><xsl:value-of select=\".\"/></fo:block></xsl:for-each></fo:root>"
                       "</xsl:template></xsl:stylesheet>");
        m_report.SetXMLDataFile(WorkFile(QStringLiteral("data.xml")));
        m_report.SetXSLReportFile(WorkFile(QStringLiteral("table.xsl")));
    }

    void Log(const char *what) { m_log << QLatin1String(what); }
    // Each handler is assigned, not added, so calling this again in a loop does not log an event
    // twice. OnPrintDocument stays unset, which leaves printing to the process-wide handler.
    void LogEvents()
    {
        m_report.BeforeGenerateXML = [this](QObject *) { Log("BeforeGenerateXML"); };
        m_report.OnGenerateXML = [this](QObject *) { Log("OnGenerateXML"); };
        m_report.BeforeCreatePDF = [this](QObject *) { Log("BeforeCreatePDF"); };
        m_report.AfterCreatePDF = [this](QObject *) { Log("AfterCreatePDF"); };
        m_report.BeforePreview = [this](QObject *) { Log("BeforePreview"); };
        m_report.AfterPreview = [this](QObject *) { Log("AfterPreview"); };
        m_report.BeforePrint = [this](QObject *) { Log("BeforePrint"); };
        m_report.AfterPrint = [this](QObject *) { Log("AfterPrint"); };
        // While this is set, the report passes its file here instead of to the process-wide
        // viewer. The flag is logged as a number, giving entries such as "show /path/r.pdf 1".
        m_report.OnShowDocument = [this](const QString &file, bool deleteAfter) {
            m_log << QStringLiteral("show %1 %2").arg(file).arg(deleteAfter);
        };
    }
    // Looks for any FO file, since the name of the temporary one is chosen by the report.
    QStringList FoFilesIn(const QString &folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*.fo")}, QDir::Files);
    }

    TTestFolder m_folder;
    TZBFopReport m_report;
    // Shared by the cursor hook, the event handlers and the show handler, so its order is the
    // order in which they were called. Tests that run the report more than once clear it in
    // between.
    QStringList m_log;
    // The hook in force before SetUp, given back in TearDown.
    TBusyCursorHook m_previousCursor;
};

// One report object is built four times, so a case also shows that the arguments of the run before
// do not linger. The option follows the extension regardless of case: "R.TXT" gives "-txt", while
// the file name keeps its capitals.
TEST_F(FopReportTest, AnFOInputReachesTheFormatterAsFullPathsInItsFolder)
{
    struct Case
    {
        bool DebugMode;
        const char *Output;
        QStringList Expected; // "FO" and "OUT" stand for the full paths
    };
    const Case cases[] = {
        {false, "r.pdf", {"FO", "-pdf", "OUT"}},
        {true, "r.pdf", {"-d", "FO", "-pdf", "OUT"}},
        {false, "r.rtf", {"FO", "-rtf", "OUT"}},
        {false, "R.TXT", {"FO", "-txt", "OUT"}},
    };
    InstallFormatter(TFakeFormatter::WritesOutput);
    const QString fo = WriteFO();
    for (const Case &c : cases) {
        const QString output = WorkFile(QLatin1String(c.Output));
        m_report.SetDebugMode(c.DebugMode);
        m_report.SetXSL_FOFile(fo);
        m_report.SetOutputFile(output);
        m_report.Build();
        QStringList expected = c.Expected;
        // Both replacements search inside every string, so the second also looks through the path
        // put in by the first. This works as long as the FO path does not itself contain "OUT".
        expected.replaceInStrings(QStringLiteral("FO"), fo).replaceInStrings(QStringLiteral("OUT"), output);
        EXPECT_EQ(Arguments(), expected) << c.Output;
        // With FOPPath set, the formatter starts in its own folder and not in that of the output.
        // The line break comes from pwd.
        EXPECT_EQ(Recorded("cwd.txt"), FormatterFolder() + QLatin1Char('\n'));
        EXPECT_TRUE(QFile::exists(output));
    }
}

// With an empty FOPPath the program is looked up on the PATH and started in the output's folder.
// The output name is not set either, so both it and the input have to be completed from the
// current folder.
TEST_F(FopReportTest, RelativeNamesBecomeFullPathsAndThePathFormatterWorksInTheOutputFolder)
{
    InstallFormatter(TFakeFormatter::WritesOutput);
    WriteFO();
    const QString previousFolder = QDir::currentPath();
    const QByteArray previousPath = qgetenv("PATH");
    QDir::setCurrent(Work());
    // The script's folder goes in front of the old PATH so that it wins over an installed
    // formatter. The old entries stay because the script itself calls dirname, cat and ls.
    qputenv("PATH", FormatterFolder().toLocal8Bit() + ':' + previousPath);
    m_report.SetFOPPath(QString());
    m_report.SetXSL_FOFile(QStringLiteral("r.fo"));
    m_report.Build();
    // Both settings are put back before the checks, as they apply to the whole process.
    qputenv("PATH", previousPath);
    QDir::setCurrent(previousFolder);
    EXPECT_EQ(Arguments(), (QStringList{WorkFile(QStringLiteral("r.fo")), QStringLiteral("-pdf"),
                                        WorkFile(QStringLiteral("r.pdf"))}));
    EXPECT_EQ(Recorded("cwd.txt"), Work() + QLatin1Char('\n'));
}

// Runs once with success and once with failure, because the temporary FO file has to disappear on
// both ways out of Build.
TEST_F(FopReportTest, XmlDataIsTransformedIntoATemporaryFOFileThatIsAlwaysRemoved)
{
    for (const TFakeFormatter behaviour : {TFakeFormatter::WritesOutput, TFakeFormatter::Fails}) {
        InstallFormatter(behaviour);
        WriteXmlAndStylesheet();
        const QString output = WorkFile(QStringLiteral("data.pdf"));
        if (behaviour == TFakeFormatter::WritesOutput)
            m_report.Build();
        else
            EXPECT_THROW(m_report.Build(), Exception);
        const QStringList arguments = Arguments();
        // Stops the test here if the count is wrong, since the lines below index into the list.
        ASSERT_EQ(arguments.size(), 3);
        EXPECT_EQ(QFileInfo(arguments[0]).absolutePath(), Work());
        EXPECT_TRUE(arguments[0].endsWith(QStringLiteral(".fo")));
        EXPECT_EQ(arguments[2], output);
        EXPECT_EQ(Recorded("fo.txt"),
                  QStringLiteral("<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:block>Uno</fo:block>"
                                 "<fo:block>Due</fo:block></fo:root>\n"));
        // The formatter saw its FO file; afterwards it is gone.
        EXPECT_TRUE(Recorded("fo-folder.txt").contains(QFileInfo(arguments[0]).fileName()));
        EXPECT_FALSE(QFile::exists(arguments[0]));
        EXPECT_TRUE(FoFilesIn(Work()).isEmpty());
    }
}

// The stylesheet is cut off in the middle of its first tag after the report has been given its
// name, so the error arises while Build reads it. Only the end of the message is compared, which
// leaves the parser's own wording open.
TEST_F(FopReportTest, AStylesheetErrorNamesTheFileAndStartsNoFormatter)
{
    InstallFormatter(TFakeFormatter::WritesOutput);
    WriteXmlAndStylesheet();
    m_folder.Write(QStringLiteral("work/table.xsl"), "<xsl:stylesheet version=\"1.0\"");
    const QString message = ErrorMessageOf([&] { m_report.Build(); });
    EXPECT_TRUE(message.endsWith(QStringLiteral(" in file ") + WorkFile(QStringLiteral("table.xsl")))) << message.toStdString();
    EXPECT_EQ(Recorded("args.txt"), QStringLiteral("<none>"));
    EXPECT_TRUE(FoFilesIn(Work()).isEmpty());
}

// A shell that interpreted this name would split it at the blanks and the semicolon and run the
// touch command. The intact name among the arguments and the absence of a file called "hacked"
// together show that no shell did so.
TEST_F(FopReportTest, NamesWithShellCharactersArriveUnchangedAndRunNothing)
{
    InstallFormatter(TFakeFormatter::WritesOutput);
    const QString name = QStringLiteral("r \"x\" & 50% ; $(touch hacked)");
    const QString fo = WriteFO(name + QStringLiteral(".fo"));
    m_report.SetXSL_FOFile(fo);
    m_report.Build();
    EXPECT_EQ(Arguments(), (QStringList{fo, QStringLiteral("-pdf"), WorkFile(name + QStringLiteral(".pdf"))}));
    EXPECT_TRUE(QFile::exists(WorkFile(name + QStringLiteral(".pdf"))));
    // A stray command would work in whatever folder was current for it: that of the output, that
    // of the formatter or that of the test process.
    for (const QString &folder : {Work(), FormatterFolder(), QDir::currentPath()})
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/hacked"))) << folder.toStdString();
}

// Uses a report of its own, because the one in the fixture has already been given a FOPPath and no
// longer shows that default.
TEST_F(FopReportTest, PropertiesFollowTheirRules)
{
    TZBFopReport report;
    EXPECT_EQ(report.FOPBatch(), QStringLiteral("fop"));
    EXPECT_EQ(report.FOPPath(), QString());
    EXPECT_TRUE(report.ShowProgress());
    EXPECT_EQ(report.NumCopies(), 1);
    EXPECT_EQ(report.FOPOutputType(), otPdf);
    EXPECT_EQ(report.GetOutputFileName(), QString());

    // An extension that stands for no output type leaves the type alone, so "x.doc" keeps otPdf. A
    // known one selects its type in any case, and the extension is then reported in lower case.
    report.SetOutputFile(QStringLiteral("x.doc"));
    EXPECT_EQ(report.FOPOutputType(), otPdf);
    report.SetOutputFile(QStringLiteral("X.PS"));
    EXPECT_EQ(report.FOPOutputType(), otPs);
    EXPECT_EQ(report.GetOutputFileExt(), QStringLiteral(".ps"));

    // The two kinds of input exclude each other: naming the data file clears the FO file, and
    // naming the FO file clears both data and stylesheet. The output is emptied first so that its
    // name has to be derived, here "a.txt" from "a.fo" and otTxt.
    report.SetOutputFile(QString());
    report.SetXSL_FOFile(QStringLiteral("a.fo"));
    report.SetXMLDataFile(QStringLiteral("d.xml"));
    EXPECT_EQ(report.XSL_FOFile(), QString());
    EXPECT_EQ(report.XMLDataFile(), QStringLiteral("d.xml"));
    report.SetXSLReportFile(QStringLiteral("s.xsl"));
    report.SetXSL_FOFile(QStringLiteral("a.fo"));
    EXPECT_EQ(report.XMLDataFile(), QString());
    EXPECT_EQ(report.XSLReportFile(), QString());
    report.SetFOPOutputType(otTxt);
    EXPECT_EQ(report.GetOutputFileName(), QStringLiteral("a.txt"));

    // A stored folder uses forward slashes and ends in exactly one. The empty path must stay
    // empty, since it selects the search on the PATH, and adding a slash would turn it into the
    // root folder.
    const struct
    {
        const char *Set;
        const char *Stored;
    } paths[] = {{"", ""}, {"/opt/f", "/opt/f/"}, {"/opt/f/", "/opt/f/"}, {"C:\\Fop\\bin", "C:/Fop/bin/"}};
    for (const auto &path : paths) {
        report.SetFOPPath(QLatin1String(path.Set));
        EXPECT_EQ(report.FOPPath(), QLatin1String(path.Stored));
    }
}

// Goes through Preview, so that a failure in an earlier step can be seen to stop before the
// viewer. A pass starts with a working formatter and no input, and Arrange then sets up the
// failure.
TEST_F(FopReportTest, EachFailureHasItsExactTextRestoresTheCursorAndShowsNothing)
{
    struct Case
    {
        // More than a label: names beginning with "the formatter" get an FO file as input, and
        // "the formatter fails" has its message taken apart.
        const char *Name;
        std::function<void()> Arrange;
        QString Expected; // OUT stands for the output's full path
    };
    const QString fo = WriteFO();
    const QString output = WorkFile(QStringLiteral("r.pdf"));
    // The first two cases have no input either, yet report the formatter, so the command is
    // checked before the input. The next two differ only in whether an output is named, which
    // changes the text.
    const Case cases[] = {
        {"no formatter command", [&] { m_report.SetFOPBatch(QString()); }, QStringLiteral("FOP engine command not specified.")},
        {"formatter folder without it", [&] { m_report.SetFOPPath(QStringLiteral("/nonexistent/")); },
         QStringLiteral("Batch Files \"/nonexistent/fop\" for starting FOP Engine not found.")},
        {"no input, no output", [] {}, QStringLiteral("FO file or XML file not specified")},
        {"an output without input", [&] { m_report.SetOutputFile(output); },
         QStringLiteral("FO file or XML file or XSL file not specified")},
        {"the formatter fails", [&] { InstallFormatter(TFakeFormatter::Fails); },
         QStringLiteral("Error in PDF creator engine execution (FOP)")},
        {"the formatter writes nothing", [&] { InstallFormatter(TFakeFormatter::WritesNothing); },
         QStringLiteral("Error. Cannot create file for print preview: OUT")},
    };
    for (const Case &c : cases) {
        InstallFormatter(TFakeFormatter::WritesOutput);
        m_report.SetFOPBatch(QStringLiteral("fop"));
        m_report.SetFOPPath(FormatterFolder());
        m_report.SetOutputFile(QString());
        m_report.SetXMLDataFile(QString());
        if (QLatin1String(c.Name).startsWith(QLatin1String("the formatter")))
            m_report.SetXSL_FOFile(fo);
        c.Arrange();
        m_log.clear();
        LogEvents();
        QString expected = c.Expected;
        expected.replace(QStringLiteral("OUT"), output);
        QString message = ErrorMessageOf([&] { m_report.Preview(); });
        if (QLatin1String(c.Name) == QLatin1String("the formatter fails")) {
            QStringList lines = message.split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 21) << message.toStdString();
            EXPECT_EQ(lines[1], QStringLiteral("SEVERE: problem 6"));
            EXPECT_EQ(lines[20], QStringLiteral("SEVERE: problem 25"));
            message = lines[0];
        }
        EXPECT_EQ(message, expected) << c.Name;
        EXPECT_EQ(m_log.first(), QStringLiteral("busy")) << c.Name;
        EXPECT_EQ(m_log.last(), QStringLiteral("normal")) << c.Name;
        // A single "normal" means the cursor is restored once on the way out, not again by an
        // outer step.
        EXPECT_EQ(m_log.count(QStringLiteral("normal")), 1) << c.Name;
        EXPECT_FALSE(m_log.contains(QStringLiteral("AfterCreatePDF"))) << c.Name;
        EXPECT_TRUE(m_log.filter(QStringLiteral("show")).isEmpty()) << c.Name;
    }
}

// The PATH is replaced as a whole by a folder without a "fop" in it, so a formatter installed on
// the machine cannot change the result.
TEST_F(FopReportTest, WithoutAFormatterOnThePathTheUserIsToldWhatToInstall)
{
    const QByteArray previousPath = qgetenv("PATH");
    qputenv("PATH", m_folder.Path().toLocal8Bit());
    m_report.SetFOPPath(QString());
    m_report.SetXSL_FOFile(WriteFO());
    const QString message = ErrorMessageOf([&] { m_report.Build(); });
    qputenv("PATH", previousPath);
    EXPECT_EQ(message, QStringLiteral("Program \"fop\" not found on the PATH: install the XSL-FO formatter (package "
                                      "\"fop\") or set FOPPath."));
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("busy"), QStringLiteral("normal")}));
}

// Writing a file below work/busy.pdf makes busy.pdf a folder with content, which can be neither
// deleted nor overwritten as a file. The error is caught here by its type, which ErrorMessageOf
// would not show.
TEST_F(FopReportTest, AnOutputThatCannotBeReplacedStopsTheRunBeforeTheFormatter)
{
    InstallFormatter(TFakeFormatter::WritesOutput);
    const QString output = WorkFile(QStringLiteral("busy.pdf"));
    m_folder.Write(QStringLiteral("work/busy.pdf/inside.txt"), "x");
    m_report.SetXSL_FOFile(WriteFO());
    m_report.SetOutputFile(output);
    try {
        m_report.Build();
        FAIL() << "no error";
    } catch (const EInOutError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error. Cannot create file %1: probably is already opened").arg(output));
    }
    EXPECT_EQ(Recorded("args.txt"), QStringLiteral("<none>"));
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("busy"), QStringLiteral("normal")}));
}

// The old PDF has to be gone after a failed run, or it could be taken for the new one. The data
// file stays despite the delete setting, because it is needed for another attempt.
TEST_F(FopReportTest, AFailedRunLeavesNoStaleOutputAndKeepsTheData)
{
    InstallFormatter(TFakeFormatter::Fails);
    WriteXmlAndStylesheet();
    m_report.SetDeleteXMLAfterCreate(true);
    m_folder.Write(QStringLiteral("work/data.pdf"), "%PDF old");
    EXPECT_THROW(m_report.Build(), Exception);
    EXPECT_FALSE(QFile::exists(WorkFile(QStringLiteral("data.pdf"))));
    EXPECT_TRUE(QFile::exists(WorkFile(QStringLiteral("data.xml"))));

    // The same report object runs again with its settings unchanged; only this success removes the
    // data file.
    InstallFormatter(TFakeFormatter::WritesOutput);
    m_report.Build();
    EXPECT_TRUE(QFile::exists(WorkFile(QStringLiteral("data.pdf"))));
    EXPECT_FALSE(QFile::exists(WorkFile(QStringLiteral("data.xml"))));
}

// The cursor is back to normal before BeforePreview, so the viewer opens after the busy phase has
// ended. The 1 in the show entry is the delete setting handed on to the handler.
TEST_F(FopReportTest, PreviewCallsItsEventsAndTheViewerInOrder)
{
    InstallFormatter(TFakeFormatter::WritesOutput);
    m_report.SetXSL_FOFile(WriteFO());
    m_report.SetDeletePDFAfterShow(true);
    LogEvents();
    m_report.Preview();
    const QString output = WorkFile(QStringLiteral("r.pdf"));
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("busy"), QStringLiteral("BeforeGenerateXML"),
                                  QStringLiteral("OnGenerateXML"), QStringLiteral("BeforeCreatePDF"),
                                  QStringLiteral("AfterCreatePDF"), QStringLiteral("normal"),
                                  QStringLiteral("BeforePreview"), QStringLiteral("show %1 1").arg(output),
                                  QStringLiteral("AfterPreview")}));

    // Without its own handler the runner hands the file to the process-wide viewer.
    QStringList viewed;
    RegisterShowDocumentHandler([&](const QString &file) { viewed << file; }, true);
    m_report.OnShowDocument = nullptr;
    // PrintToDevice with this device type ends at the viewer, as ShowOutput does, hence the same
    // file twice.
    m_report.DeviceType = dtFOPPreview;
    m_report.PrintToDevice();
    m_report.ShowOutput();
    EXPECT_EQ(viewed, (QStringList{output, output}));
}

// Without a handler the failure comes late: the PDF exists and BeforePrint has been called, but
// AfterPrint has not. Unlike a preview, printing happens under the busy cursor, so "normal" is the
// last entry here and in the successful run below.
TEST_F(FopReportTest, PrintingNeedsAHandlerWhichGetsThePrinterAndCopies)
{
    InstallFormatter(TFakeFormatter::WritesOutput);
    m_report.SetXSL_FOFile(WriteFO());
    const QString output = WorkFile(QStringLiteral("r.pdf"));
    LogEvents();
    EXPECT_EQ(ErrorMessageOf([&] { m_report.Print(); }), QStringLiteral("PDF direct printing is not allowed"));
    EXPECT_TRUE(QFile::exists(output));
    EXPECT_TRUE(m_log.contains(QStringLiteral("BeforePrint")));
    EXPECT_FALSE(m_log.contains(QStringLiteral("AfterPrint")));
    EXPECT_EQ(m_log.last(), QStringLiteral("normal"));

    QString printed;
    RegisterPrintDocumentHandler([&](const QString &file, const QString &printer, int copies, int a, int b) {
        printed = QStringLiteral("%1|%2|%3|%4|%5").arg(file, printer).arg(copies).arg(a).arg(b);
    });
    m_report.SetPrinterName(QStringLiteral("Office"));
    m_report.SetNumCopies(2);
    m_report.DeviceType = dtFOPPrinter;
    m_log.clear();
    m_report.PrintToDevice();
    EXPECT_EQ(printed, QStringLiteral("%1|Office|2|0|0").arg(output));
    EXPECT_EQ(m_log.mid(m_log.size() - 3), (QStringList{QStringLiteral("BeforePrint"), QStringLiteral("AfterPrint"),
                                                        QStringLiteral("normal")}));

    // A handler set on the report itself gets the file and the delete setting, but neither printer
    // nor copies.
    bool asked = false;
    m_report.SetDeletePDFAfterPrint(true);
    m_report.OnPrintDocument = [&](const QString &file, bool deleteAfter) { asked = file == output && deleteAfter; };
    m_report.Print();
    EXPECT_TRUE(asked);
}

// The unit start installs its own viewer only if none is registered. The first half has one and
// keeps it; the second clears it first, so the document reaches the shell handler.
TEST_F(FopReportTest, TheUnitStartKeepsAnEarlierViewerAndOtherwiseUsesTheDesktop)
{
    QStringList calls;
    RegisterShowDocumentHandler([&](const QString &file) { calls << QStringLiteral("test ") + file; }, true);
    InitializeZBFopReport();
    ASSERT_NE(GlobalFopReport(), nullptr);
    EXPECT_EQ(GlobalFopReport()->Owner(), nullptr);
    const QString document = m_folder.Write(QStringLiteral("work/r.pdf"), "%PDF");
    ShowPDFDocument(document);
    FinalizeZBFopReport();
    EXPECT_EQ(GlobalFopReport(), nullptr);

    RegisterShowDocumentHandler({}, true);
    // Replaces the call to the desktop so that no program is opened during the test. It captures a
    // local list and is therefore put back before the test ends.
    const TShellOpenHandler previous = SetShellOpenHandler([&](const QString &file) {
        calls << QStringLiteral("desktop ") + file;
        return true;
    });
    InitializeZBFopReport();
    ShowPDFDocument(document);
    FinalizeZBFopReport();
    SetShellOpenHandler(previous);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("test ") + document, QStringLiteral("desktop ") + document}));
}

TEST_F(FopReportTest, RegistrationWritesTheFourteenMessagesInOrder)
{
    const QString repository = m_folder.File(QStringLiteral("TrxRepository/"));
    SetupMultiLanguage(repository, mlEnglish, true);
    ZBFopReport::RegisterMessages();
    const QStringList keys = RegisteredMessageKeys(repository, QStringLiteral("ZBFopReport"));
    // Taken from the unit in its own order and compared with the literal list before sorting. The
    // translation file is sorted, so a check of the file alone would not notice a changed order.
    QStringList expected;
    for (const TMessageText &message : ZBFopReport::Messages())
        expected << QLatin1String(message.Key);
    EXPECT_EQ(expected,
              (QStringList{"FILE_XML_GENERATO", "FILE_XML_NON_GENERATO", "FILE_PDF_NON_GENERATO", "ERR_PDF_BLOCCATO",
                           "GENERAZIONE_FILE", "STAMPA_FILE", "NO_FILE_FO_XML", "NO_FILE_FO_XML_XSL", "NO_FOP_PATH",
                           "NO_FOP_BATCH", "PRINT_NOT_AVAILABLE", "ERR_FOP", "BATCH_NOT_FOUND", "FOP_NOT_INSTALLED"}));
    // The translation file keeps its rows sorted by key: exactly the unit's messages.
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ZBFopReport::GENERAZIONE_FILE(), QStringLiteral("Creating file \"%s\" ..."));
    // Texts are looked up when they are asked for, so a change of language shows at the next call
    // without registering again.
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(ZBFopReport::NO_FOP_PATH(), QStringLiteral("Non \u00E8 stata specificata la directory contenente il programma FOP."));
}

// No script is installed here, so the PATH search finds the real program. Only the start of the
// file is compared, since the rest depends on the formatter.
TEST_F(FopReportTest, TheInstalledFormatterMakesAPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("fop")).isEmpty())
        GTEST_SKIP() << "no XSL-FO formatter on the PATH: install the Debian package \"fop\"";
    m_report.SetFOPPath(QString());
    m_report.SetXSL_FOFile(WriteFO());
    m_report.Build();
    EXPECT_TRUE(m_folder.Read(QStringLiteral("work/r.pdf")).startsWith("%PDF"));
}

} // namespace
