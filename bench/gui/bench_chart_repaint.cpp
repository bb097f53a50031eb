// Forced full repaints of the chart of nuclides (every cell paints again, as
// after a calculation or an option change) rendered into a 1600 x 1000
// viewport: the whole chart in view with an empty result table and with
// about 5000 result rows, the starting scale 0.85 with the rows, one wheel
// step, and building the scene. Runs headless with the installed decay-mode
// map.
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "transmission/result_table.h"
#include "views/tisotable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWheelEvent>

#include <cstring>
#include <memory>

namespace {

constexpr int ResultRows = 5000;

bool PrepareGlobals()
{
    static bool ready = false;
    if (ready) return true;
    if (LoadChartMapFile(DecayModeMap, QCoreApplication::applicationDirPath() + "/wavocfg/table2016.iso") < 0)
        return false;
    std::memcpy(DecayFontColours, DefaultDecayFontColours, sizeof DecayFontColours);
    std::memcpy(DecayBackgroundColours, DefaultDecayBackgroundColours, sizeof DecayBackgroundColours);
    std::memcpy(DecayLabelColours, DefaultDecayLabelColours, sizeof DecayLabelColours);
    OptionsRecord = new OptionsRecordType();
    ResultColumnsLayout = new ResultColumns();
    Projectile = new Cproj(92, 146, 92, 1000.0, 1.0, 1);
    SettingFragment = new Creglage(50, 82, 50);
    CurrentFragment = new Creglage(50, 70, 50);
    ready = true;
    return true;
}

// About ResultRows rows: one per nucleus of the chart from the heaviest down,
// and a second one (another mechanism) for every other nucleus.
void FillResults(int rows)
{
    ClearResultTable();
    for (int z = 120; z >= 1 && ResultTableLast + 1 < rows; --z)
        for (int n = 0; n <= 200 && ResultTableLast + 1 < rows; ++n) {
            if (DecayModeCode(z, n) <= 0) continue;
            for (int k = 0; k < 1 + (n % 2); ++k) {
                auto *row = new Ccalc(z, n);
                row->values[Ccalc::RateColumn] = 1e-3 * (z + n) * (k + 1);
                row->values[Ccalc::AllReactionsColumn] = row->values[Ccalc::RateColumn];
                row->values[Ccalc::ReactionColumn] = k;
                row->values[Ccalc::TotalTransmissionColumn] = 0.01 * (n % 100);
                AppendToResultTable(row);
            }
        }
}

// A chart view whose viewport is 1600 x 1000 pixels.
std::unique_ptr<TIsoTable> MakeView()
{
    auto view = std::make_unique<TIsoTable>();
    view->show();
    view->resize(1600, 1000);
    QApplication::processEvents();
    const QSize frame = view->size() - view->viewport()->size();
    view->resize(QSize(1600, 1000) + frame);
    QApplication::processEvents();
    return view;
}

void Repaint(TIsoTable &view, QImage &image)
{
    view.RepaintAllItems();
    view.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
}

// Forced repaints with rows results in view: the whole chart fitted into the
// viewport, or the starting scale 0.85 around the current fragment.
void ChartRepaint(benchmark::State &state, int rows, bool wholeChart)
{
    if (!PrepareGlobals()) {
        state.SkipWithError("decay-mode map not found next to the program");
        return;
    }
    FillResults(rows);
    auto view = MakeView();
    if (wholeChart)
        view->fitInView(view->sceneRect(), Qt::KeepAspectRatio);
    else
        view->locateAff();
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) Repaint(*view, image);
    state.counters["rows"] = ResultTableLast + 1;
    state.counters["scale"] = view->transform().m11();
    ClearResultTable();
}

void BM_ChartRepaintWholeChart(benchmark::State &state)
{
    ChartRepaint(state, int(state.range(0)), true);
}
BENCHMARK(BM_ChartRepaintWholeChart)->Arg(0)->Arg(ResultRows)->Unit(benchmark::kMillisecond);

void BM_ChartRepaintStartingScale(benchmark::State &state)
{
    ChartRepaint(state, ResultRows, false);
}
BENCHMARK(BM_ChartRepaintStartingScale)->Unit(benchmark::kMillisecond);

// One wheel step (alternately in and out) and the repaint that follows.
void BM_ChartWheelStep(benchmark::State &state)
{
    if (!PrepareGlobals()) {
        state.SkipWithError("decay-mode map not found next to the program");
        return;
    }
    FillResults(ResultRows);
    auto view = MakeView();
    view->locateAff();
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    const QPointF centre(800, 500);
    int delta = -120;
    for (auto _ : state) {
        delta = -delta;
        QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    ClearResultTable();
}
BENCHMARK(BM_ChartWheelStep)->Unit(benchmark::kMillisecond);

void BM_ChartBuildScene(benchmark::State &state)
{
    if (!PrepareGlobals()) {
        state.SkipWithError("decay-mode map not found next to the program");
        return;
    }
    auto view = MakeView();
    for (auto _ : state) view->Rebuild();
}
BENCHMARK(BM_ChartBuildScene)->Unit(benchmark::kMillisecond);

} // namespace
