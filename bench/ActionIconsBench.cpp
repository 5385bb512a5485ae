// Times the action resources, workload "icons-144": a window's CreateAndInit (the twenty
// actions and both lists of 144 icons) and drawing every icon at 24 and 36 pixels in the
// coloured and the monochrome list. The baseline draws the same 144 SVG texts at the same
// sizes with Qt's renderer alone, twice (one per list), in the same run.

#include "BenchTiming.h"

#include "DZBXActionResourcesVCL.h"
#include "Forms.h"
#include "ZBXTypes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace {

constexpr int Rounds = 5;
constexpr int Sizes[] = {24, 36};

// Keeps the compiler from dropping the drawing.
qint64 Checksum = 0;

void DrawList(TSVGIconImageList *list)
{
    for (int i = 0; i < list->Count(); ++i)
        Checksum += list->Image(i).pixel(list->Size() / 2, list->Size() / 2);
}

void ModuleWork()
{
    std::unique_ptr<TForm> window(CreateForm<TForm>(nullptr));
    window->SetName(QStringLiteral("fmBench"));
    TDmActionResources *module = TDmActionResources::CreateAndInit(window.get());
    for (const int size : Sizes) {
        module->ImagesSVG->SetSize(size);
        module->ImagesSVGMono->SetSize(size);
        DrawList(module->ImagesSVG);
        DrawList(module->ImagesSVGMono);
    }
}

void BaselineWork(const std::vector<QByteArray> &svgTexts)
{
    for (const int size : Sizes) {
        for (int list = 0; list < 2; ++list) {
            for (const QByteArray &svg : svgTexts) {
                QSvgRenderer renderer(svg);
                QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                renderer.render(&painter);
                painter.end();
                Checksum += image.pixel(size / 2, size / 2);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeZBXTypes();
    InitializeDZBXActionResourcesVCL();
    std::vector<QByteArray> svgTexts;
    for (const QString &name : ActionIconNames(false))
        svgTexts.push_back(IconSetSvg(name));

    const double baseline = BestOfRounds(Rounds, [&] { BaselineWork(svgTexts); });
    const double module = BestOfRounds(Rounds, ModuleWork);
    ReportAgainstBaseline("icons-144: CreateAndInit + 2 lists x 144 x {24,36}", module, baseline);
    std::printf("(checksum %lld)\n", static_cast<long long>(Checksum));
    FinalizeDZBXActionResourcesVCL();
    FinalizeZBXTypes();
    return 0;
}
