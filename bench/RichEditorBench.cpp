// Timing of the rich editor's RTF: "rtf-1mb" loads a 1 MB RTF document made of the model
// help's table topics into a text document, edits one paragraph through a text cursor and
// saves the document as RTF again. The baseline, measured in the same run on the same
// document: Qt's own HTML reading and writing (setHtml, the same edit, toHtml).
// The same workload runs through the rich-text editor window, shown (offscreen) and given
// the events each step posts: the file opened in the window, the paragraph edited in its
// editor (the window follows the caret and the modified state), the file saved; its
// baseline is a bare QTextEdit of the window's size reading and writing the HTML file.

#include "BenchDictLayers.h"
#include "BenchDictionary.h"
#include "BenchHelpDictionary.h"
#include "BenchTiming.h"

#include "FRichEditor.h"
#include "RichEdit.h"
#include "TextFiles.h"

#include "HVWorkBenchHelpGen.h"
#include "HVWorkBenchHelpModel.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "ZBHelpScribble.h"
#include "ZBMultiLanguage.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int TableCount = 150;
constexpr int FieldCount = 30;
constexpr qsizetype TargetSize = 1024 * 1024;

// The topic's rows after the font and colour tables, without the brace that closes the
// topic's group.
QString TopicBody(const QStringList &rows)
{
    QString body = rows.mid(2).join(QStringLiteral("\r\n"));
    for (qsizetype i = body.size() - 1; i >= 0; --i) {
        if (body.at(i) == QLatin1Char('}') && (i == 0 || body.at(i - 1) != QLatin1Char('\\'))) {
            body.truncate(i);
            break;
        }
    }
    return body;
}

// One document of table topics, repeated until it reaches the target size.
QString HelpTopicsRtf(const QString &root)
{
    TBenchConnection connection(root);
    THelpPrjOptions project;
    HelpProjectInit(project);
    SetHelpForUserGuide(false);
    CreateModelHelp(connection.Connector(), 1000, QStringLiteral("Bench"), {}, project);
    QString rtf = RtfFontTable() + QStringLiteral("\r\n") + RtfColorTable() + QStringLiteral("\r\n");
    while (rtf.size() < TargetSize) {
        for (const THelpTopic &topic : project.Topics) {
            if (topic.ID == 1000)
                continue;
            rtf += TopicBody(topic.Rows) + QStringLiteral("\\par\r\n");
            if (rtf.size() >= TargetSize)
                break;
        }
    }
    HelpProjectDone(project);
    return rtf + QLatin1Char('}');
}

// The edit of the workload: the middle paragraph replaced by a bold text.
void EditOneParagraph(QTextDocument &document)
{
    QTextCursor cursor(document.findBlockByNumber(document.blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat bold = cursor.charFormat();
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Edited paragraph \u00e0\u03c0"), bold);
}

struct TRoundTimes
{
    double Load = 0;
    double Edit = 0;
    double Save = 0;
    double Total() const { return Load + Edit + Save; }
};

// The best of the rounds for each phase.
TRoundTimes TimeRounds(int rounds, const std::function<void(QTextDocument &)> &load,
                       const std::function<void(const QTextDocument &)> &save)
{
    TRoundTimes best{1e300, 1e300, 1e300};
    for (int round = 0; round < rounds; ++round) {
        QTextDocument document;
        best.Load = std::min(best.Load, BestOfRounds(1, [&] { load(document); }));
        best.Edit = std::min(best.Edit, BestOfRounds(1, [&] { EditOneParagraph(document); }));
        best.Save = std::min(best.Save, BestOfRounds(1, [&] { save(document); }));
    }
    return best;
}

// The workload through the window, a fresh one each round (made outside the timing).
TRoundTimes TimeWindowRounds(int rounds, const QString &rtfFile, const QString &savedFile)
{
    TRoundTimes best{1e300, 1e300, 1e300};
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<TfmRichEditor> form(CreateForm<TfmRichEditor>(nullptr));
        form->SetVisible(true);
        QCoreApplication::processEvents();
        best.Load = std::min(best.Load, BestOfRounds(1, [&] {
            form->OpenFile(rtfFile);
            QCoreApplication::processEvents();
        }));
        best.Edit = std::min(best.Edit, BestOfRounds(1, [&] {
            EditOneParagraph(*form->Editor->document());
            QCoreApplication::processEvents();
        }));
        best.Save = std::min(best.Save, BestOfRounds(1, [&] { form->SaveFile(savedFile); }));
    }
    return best;
}

// The baseline of the window: a bare QTextEdit reading and writing the HTML file.
TRoundTimes TimeHtmlEditRounds(int rounds, const QString &htmlFile, const QString &savedFile)
{
    TRoundTimes best{1e300, 1e300, 1e300};
    for (int round = 0; round < rounds; ++round) {
        QTextEdit edit;
        edit.resize(897, 596);
        edit.show();
        QCoreApplication::processEvents();
        best.Load = std::min(best.Load, BestOfRounds(1, [&] {
            edit.setHtml(QString::fromUtf8(ReadFileBytes(htmlFile)));
            QCoreApplication::processEvents();
        }));
        best.Edit = std::min(best.Edit, BestOfRounds(1, [&] {
            EditOneParagraph(*edit.document());
            QCoreApplication::processEvents();
        }));
        best.Save = std::min(best.Save, BestOfRounds(1, [&] {
            WriteFileBytes(savedFile, edit.toHtml().toUtf8());
        }));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDict::TDictLayers layers;
    THelpUnits helpUnits;

    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root/"));
    StoreModelHelpDictionary(root, TableCount, FieldCount);
    const QString rtf = HelpTopicsRtf(root);

    QTextDocument loaded;
    TRtfReader::Load(loaded, rtf);
    const QString html = loaded.toHtml();
    QString savedRtf;
    QString savedHtml;

    constexpr int Rounds = 5;
    const TRoundTimes rtfTimes = TimeRounds(
        Rounds, [&](QTextDocument &document) { TRtfReader::Load(document, rtf); },
        [&](const QTextDocument &document) { savedRtf = TRtfWriter::Save(document); });
    const TRoundTimes htmlTimes = TimeRounds(
        Rounds, [&](QTextDocument &document) { document.setHtml(html); },
        [&](const QTextDocument &document) { savedHtml = document.toHtml(); });

    std::printf("rtf-1mb  %lld RTF characters, %lld HTML characters, %d paragraphs; saved %lld RTF, %lld HTML\n",
                qlonglong(rtf.size()), qlonglong(html.size()), loaded.blockCount(), qlonglong(savedRtf.size()),
                qlonglong(savedHtml.size()));
    ReportAgainstBaseline("rtf-1mb load (RTF reader vs Qt setHtml)", rtfTimes.Load, htmlTimes.Load);
    ReportAgainstBaseline("rtf-1mb edit one paragraph (after RTF vs after HTML)", rtfTimes.Edit, htmlTimes.Edit);
    ReportAgainstBaseline("rtf-1mb save (RTF writer vs Qt toHtml)", rtfTimes.Save, htmlTimes.Save);
    ReportAgainstBaseline("rtf-1mb load + edit + save", rtfTimes.Total(), htmlTimes.Total());

    const QString rtfFile = folder.filePath(QStringLiteral("topics.rtf"));
    const QString htmlFile = folder.filePath(QStringLiteral("topics.html"));
    WriteFileBytes(rtfFile, rtf.toLatin1());
    WriteFileBytes(htmlFile, html.toUtf8());
    const TRoundTimes windowTimes = TimeWindowRounds(Rounds, rtfFile, folder.filePath(QStringLiteral("saved.rtf")));
    const TRoundTimes editTimes = TimeHtmlEditRounds(Rounds, htmlFile, folder.filePath(QStringLiteral("saved.html")));
    ReportAgainstBaseline("rtf-1mb window open (rich editor vs QTextEdit HTML file)", windowTimes.Load, editTimes.Load);
    ReportAgainstBaseline("rtf-1mb window edit one paragraph", windowTimes.Edit, editTimes.Edit);
    ReportAgainstBaseline("rtf-1mb window save", windowTimes.Save, editTimes.Save);
    ReportAgainstBaseline("rtf-1mb window open + edit + save", windowTimes.Total(), editTimes.Total());
    ReportAgainstBaseline("rtf-1mb window vs document alone (open + edit + save)", windowTimes.Total(),
                          rtfTimes.Total());
    return 0;
}
