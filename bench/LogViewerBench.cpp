// Times the log viewer, workload "log-100k": a 100,000-line result log, one line in three a
// warning ("ATTENTION: ..."). It shows the log (ShowLogResult until the window is up with
// the text) and clears the warning box (the warnings filtered out). The baseline, measured
// in the same run on the same lines: a plain QPlainTextEdit given the joined text, and the
// same lines filtered as a QStringList and given to it again.

#include "BenchTiming.h"

#include "FLogResult.h"
#include "Forms.h"
#include "StringList.h"
#include "ZBMultiLanguage.h"
#include "ZBXExtCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int LineCount = 100000;
constexpr int Rounds = 5;

QStringList LogLines()
{
    QStringList lines;
    lines.reserve(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        lines.append(i % 3 == 0 ? QStringLiteral("ATTENTION: table T%1 has no index on its key fields").arg(i)
                                : QStringLiteral("Table T%1 verified: 12 fields, 3 indexes, 2 foreign keys").arg(i));
    }
    return lines;
}

struct TViewerTimes
{
    double Show = 0;
    double Filter = 0;
};

TViewerTimes TimeViewer(TStringList &log)
{
    TViewerTimes best{1e300, 1e300};
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        TViewerTimes times;
        Application->OnModalFormShown = [&](TCustomForm *form) {
            times.Show = double(timer.nsecsElapsed()) / 1e6;
            QElapsedTimer filterTimer;
            filterTimer.start();
            fmLogResult->cbWarning->SetChecked(false);
            times.Filter = double(filterTimer.nsecsElapsed()) / 1e6;
            form->SetModalResult(mrCancel);
        };
        timer.start();
        ShowLogResult(QStringLiteral("FB"), QString(), QStringLiteral("Verifica"), &log);
        best.Show = std::min(best.Show, times.Show);
        best.Filter = std::min(best.Filter, times.Filter);
    }
    Application->OnModalFormShown = nullptr;
    return best;
}

TViewerTimes TimePlainEdit(const QStringList &lines)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.show();
    TViewerTimes times;
    times.Show = BestOfRounds(Rounds, [&] {
        edit.clear();
        edit.setPlainText(lines.join(QLatin1Char('\n')));
    });
    times.Filter = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        edit.setPlainText(lines.join(QLatin1Char('\n')));
        QElapsedTimer timer;
        timer.start();
        QStringList kept = edit.toPlainText().split(QLatin1Char('\n'));
        kept.removeIf([](const QString &line) { return line.startsWith(QLatin1String("ATTENTION")); });
        edit.setPlainText(kept.join(QLatin1Char('\n')));
        times.Filter = std::min(times.Filter, double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    const QStringList lines = LogLines();
    TStringList log;
    for (const QString &line : lines)
        log.Add(line);
    std::unique_ptr<TfmLogResult> viewer(CreateForm<TfmLogResult>(nullptr));
    fmLogResult = viewer.get();
    const TViewerTimes plain = TimePlainEdit(lines);
    const TViewerTimes shown = TimeViewer(log);
    std::printf("log-100k: %d lines, one in three a warning; best of %d rounds\n", LineCount, Rounds);
    ReportAgainstBaseline("log-100k show, filter off (viewer vs plain edit)", shown.Show, plain.Show);
    ReportAgainstBaseline("log-100k clear the box, filter on (viewer vs plain edit)", shown.Filter, plain.Filter);
    viewer.reset();
    FinalizeMultiLanguage();
    return 0;
}
