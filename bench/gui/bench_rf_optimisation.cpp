// The RF-separator optimisation on the default set-up (48Ca at 140 MeV/u on
// beryllium, fragmentation) with an RF separator added at the end of the
// chain and carrying the slits: a 7 x 7 nuclide rectangle (dP = dN = 3)
// around the setting fragment, a grid of 2 phases x 2 slit widths, headless
// with the real engine. The figure is the wall time per grid point.
#include "bench/gui/bench_main_window.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_kicker.h"
#include "plot/tgraph.h"
#include "widgets/list_windows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QPointer>
#include <QTemporaryDir>

namespace {

MainWindow &Window() { return BenchMainWindow(); }

void BM_RFOptimisationPerPoint(benchmark::State &state)
{
    MainWindow &w = Window();
    static QTemporaryDir output;
    auto *rf = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "RF separator", nullptr));
    rf->DriftAfter = 2;
    rf->TuningMode = 0;
    TargetWedgeRecord &tw = *TargetWedgeSettings;
    tw.Tmin = 0;
    tw.Tmax = 90;
    tw.T_N = 2;
    tw.Wmin = 5;
    tw.Wmax = 25;
    tw.W_N = 2;
    tw.dP = tw.dN = 3;
    tw.PrimaryBeam = 0;
    RFOptLogFileName = output.path() + "/bench_RFopt.fit";
    for (auto _ : state) {
        tw.SlitBlock = tw.RFBlock = rf;
        w.CmRFoptimizatonWork();
        tw.SlitBlock = tw.RFBlock = nullptr;
        state.PauseTiming();
        QList<QPointer<QWidget>> windows;
        for (QWidget *x : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(x) || qobject_cast<TListWinFile *>(x)) windows << x;
        for (const QPointer<QWidget> &x : windows) delete x.data();
        state.ResumeTiming();
    }
    state.counters["points"] = tw.T_N * tw.W_N;
    // Table lines written: the points with a rate of the setting fragment.
    QFile log(RFOptLogFileName);
    int lines = 0;
    if (log.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray &l : log.readAll().split('\n'))
            if (!l.isEmpty() && l[0] >= '0' && l[0] <= '9') ++lines;
    state.counters["rows_written"] = lines;
    state.counters["s_per_point"] =
        benchmark::Counter(double(state.iterations() * tw.T_N * tw.W_N), benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
    delete rf;
}

} // namespace

BENCHMARK(BM_RFOptimisationPerPoint)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
