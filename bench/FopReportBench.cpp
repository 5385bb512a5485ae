// Timings of the report runner: "fo-10k" turns an XML file of 10,000 records into FO with a
// table stylesheet and hands it to a fake formatter (a shell script that writes the output).
// Printed: the transformation alone, the formatter's process start alone (an FO input that
// needs no transformation) as the baseline, and the whole run beside it.

#include "BenchTiming.h"
#include "XmlDocument.h"
#include "XslTransform.h"
#include "ZBFopReport.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int RecordCount = 10000;

// A failure is only printed and the run goes on, so figures that follow such a message mean
// little. A short write counts as a failure too.
void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
}

// The %1 mark stands twice and one arg call fills both, so the second call fills %2: row 3 gets
// C3, "Cliente numero 3" and 3.75. The ampersand is written as an entity because a bare one would
// make the XML ill-formed.
QByteArray Records()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>\n";
    for (int i = 0; i < RecordCount; ++i)
        xml += QStringLiteral("<row><code>C%1</code><name>Cliente numero %1 &amp; figli</name><amount>%2</amount></row>\n")
                   .arg(i)
                   .arg(i * 1.25, 0, 'f', 2)
                   .toUtf8();
    return xml + "</rows>\n";
}

// The element names selected here must match those Records writes: an xsl:value-of that selects
// nothing gives an empty cell, not an error.
constexpr char TableStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
    "xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
    "<xsl:output method=\"xml\" encoding=\"UTF-8\"/>"
    "<xsl:template match=\"/rows\"><fo:root><fo:layout-master-set>"
    "<fo:simple-page-master master-name=\"A4\" page-height=\"29.7cm\" page-width=\"21cm\"><fo:region-body/>"
    "</fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"A4\">"
    "<fo:flow flow-name=\"xsl-region-body\"><fo:table><fo:table-body>"
    "<xsl:for-each select=\"row\"><fo:table-row>"
    "<fo:table-cell><fo:block><xsl:value-of select=\"code\"/></fo:block></fo:table-cell>"
    "<fo:table-cell><fo:block><xsl:value-of select=\"name\"/></fo:block></fo:table-cell>"
    "<fo:table-cell><fo:block text-align=\"end\"><xsl:value-of select=\"amount\"/></fo:block></fo:table-cell>"
    "</fo:table-row></xsl:for-each></fo:table-body></fo:table></fo:flow></fo:page-sequence></fo:root>"
    "</xsl:template></xsl:stylesheet>";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    QTemporaryDir folder;
    const QString formatter = folder.filePath(QStringLiteral("fop"));
    // The loop leaves the last argument in "out", so the script relies on the output file coming
    // last on the command line. The doubled percent sign is printf's escape: the file holds the
    // one line %PDF-1.4.
    WriteFile(formatter, "#!/bin/sh\nfor a in \"$@\"; do out=\"$a\"; done\nprintf '%%PDF-1.4\\n' > \"$out\"\n");
    // QFile creates the script without execute permission, and it could not be started that way.
    QFile::setPermissions(formatter, QFile::permissions(formatter) | QFile::ExeOwner);
    const QString data = folder.filePath(QStringLiteral("data.xml"));
    const QString stylesheet = folder.filePath(QStringLiteral("table.xsl"));
    const QString smallFO = folder.filePath(QStringLiteral("small.fo"));
    WriteFile(data, Records());
    WriteFile(stylesheet, TableStylesheet);
    WriteFile(smallFO, "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"/>");

    // One report object serves both measurements, so their order matters: the baseline runs before
    // a data file or stylesheet is set, and nothing here clears them afterwards.
    TZBFopReport report;
    report.SetFOPPath(folder.path());
    report.SetXSL_FOFile(smallFO);
    const double startMs = BestOfRounds(5, [&] { report.Build(); });

    report.SetXMLDataFile(data);
    report.SetXSLReportFile(stylesheet);
    report.SetOutputFile(folder.filePath(QStringLiteral("report.pdf")));
    const double runMs = BestOfRounds(5, [&] { report.Build(); });

    // Both files are loaded and parsed anew in each round, so this figure covers the parsing as
    // well as the transformation. The resulting bytes are dropped and no FO file is written here.
    const double transformMs = BestOfRounds(5, [&] {
        TXmlDocument document;
        document.LoadFromFile(data);
        TXslTransform transform;
        transform.LoadFromFile(stylesheet);
        transform.TransformToBytes(document);
    });

    std::printf("fo-10k  (%d records)\n", RecordCount);
    std::printf("%-52s %9.1f ms\n", "XSL transformation of the data", transformMs);
    std::printf("%-52s %9.1f ms\n", "formatter process start (baseline)", startMs);
    ReportAgainstBaseline("whole run: transform, FO file, formatter", runMs, startMs);
    FinalizeMultiLanguage();
    return 0;
}
