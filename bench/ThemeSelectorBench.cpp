// Times the theme chooser, workload "theme-selector-77": building the window over all 77
// registered themes, showing it and painting it once, with each preview kind (the painted
// pictures while the system style is active, the live miniature windows under another
// style). The baseline, in the same run, builds, shows and paints the same window frame
// with one plain button per theme in the two flow columns and no preview.

#include "BenchTiming.h"

#include "ExtCtrls.h"
#include "FVCLThemeSelector.h"
#include "FlowPanel.h"
#include "Forms.h"
#include "Themes.h"
#include "ZBXButtons.h"
#include "ZBXTypes.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <memory>

namespace {

constexpr int Rounds = 3;

qint64 Checksum = 0;

void Paint(QWidget &window)
{
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    Checksum += shot.pixel(shot.width() / 2, shot.height() / 2);
}

void SelectorWork()
{
    std::unique_ptr<TVCLThemeSelectorForm> form(CreateForm<TVCLThemeSelectorForm>(nullptr, false, 3, 4));
    Paint(*form);
}

void BaselineWork(int themeCount)
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetClientWidth(4 * TVCLThemeSelectorForm::CellWidth());
    form->SetClientHeight(3 * TVCLThemeSelectorForm::CellHeight() + 63);
    TFlowPanel *columns[2];
    for (int side = 0; side < 2; ++side) {
        columns[side] = new TFlowPanel(form.get());
        columns[side]->SetParent(form.get());
        columns[side]->SetBounds(side * form->ClientWidth() / 2, 0, form->ClientWidth() / 2, form->ClientHeight());
    }
    for (int i = 0; i < themeCount; ++i) {
        auto *panel = new TPanel(form.get());
        panel->SetParent(columns[i % 2]);
        panel->SetBounds(0, 0, 300, 190);
        auto *button = new TZBXButton(form.get());
        button->SetParent(panel);
        button->SetBounds(0, 0, 300, 25);
        button->SetAlign(alTop);
        button->SetCaption(QStringLiteral("Theme %1").arg(i));
    }
    Paint(*form);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeZBXTypes();
    const int themeCount = int(TStyleManager::StyleNames().size());
    std::printf("registered themes: %d\n", themeCount);

    const double baseline = BestOfRounds(Rounds, [&] { BaselineWork(themeCount); });
    TStyleManager::TrySetStyle(TStyleManager::SystemStyleName);
    const double painted = BestOfRounds(Rounds, SelectorWork);
    TStyleManager::TrySetStyle(QStringLiteral("Windows10"));
    const double live = BestOfRounds(Rounds, SelectorWork);
    TStyleManager::TrySetStyle(TStyleManager::SystemStyleName);

    ReportAgainstBaseline("theme-selector-77: painted previews (Windows active)", painted, baseline);
    ReportAgainstBaseline("theme-selector-77: live preview forms (Windows10)", live, baseline);
    std::printf("(checksum %lld)\n", static_cast<long long>(Checksum));
    FinalizeZBXTypes();
    return 0;
}
