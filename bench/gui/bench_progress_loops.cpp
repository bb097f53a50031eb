// What one step of the progress gauge costs in a long loop: the bar moved to
// the item's value and the event loop turned once (the Cancel check), over
// the started main window as in the program. The range is the loop's count
// of items: the bar moves by a pixel or a percent at every item of a short
// range. With a label, the text changes at every item too, as in the fits'
// evaluation counts and the batch's remaining time.
#include "bench/gui/bench_main_window.h"
#include "widgets/tmygauge.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

namespace {

void BM_GaugeStepAndCheck(benchmark::State &state)
{
    MainWindow &w = BenchMainWindow();
    const int range = int(state.range(0));
    const bool labelled = state.range(1) != 0;
    TMyGauge gauge(&w, "Bench", " ", 0, range);
    gauge.Start();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        i = i % range + 1;
        if (labelled) gauge.SetLabelText(QString("Item # %1").arg(i));
        gauge.SetValue(i);
        benchmark::DoNotOptimize(gauge.CheckCancel());
    }
    gauge.Stop(true);
}
BENCHMARK(BM_GaugeStepAndCheck)
    ->Args({120, 0})
    ->Args({120, 1})
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
